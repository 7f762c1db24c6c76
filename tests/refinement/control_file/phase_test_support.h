// Helpers of the phase-section tests: a fragment of a control file read by
// one section reader from unit 1, and a section written to a file of its own.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "library/math/string_utilities.h"
#include "library/tables/symmetry_tables.h"
#include "platform/runtime/units.h"
#include "refinement/control_file/control_file.h"
#include "refinement/global_state.h"
#include "refinement/phase_state.h"
#include "tests/support/files.h"

namespace phase_test {

// Fresh state for one phase of a single-pattern file (Job 0, Npr 5).
inline void fresh_state() {
  tessaro::init_global_state();
  klvr_symmetry_tables::set_spgr_info();
  tessaro::run_dimensions.npatt = 1;
  tessaro::run_control.nph = 1;
  tessaro::run_control.cry = 0;
  tessaro::control_file_head.single_pattern_layout = true;
  tessaro::control_file_head.pattern_use_flag.fill(1);
  tessaro::control_file_head.int_flag.fill(false);
  tessaro::pattern_control.job.fill(0);
  tessaro::pattern_control.npr.fill(5);
  for (auto& m : tessaro::magdom) m = tessaro::Magdom_Type{};
  tessaro::phase_control.magdom_index.fill(0);
  tessaro::integrated_intensities_used = 0;
  tessaro::soft_constraints_present = false;
}

// Writes text to a file, opens it on the control unit with the line counter
// at first_line - 1, runs the reader and closes the unit. Returns the status.
inline int read_fragment(const std::string& text, const std::function<void()>& reader, int first_line = 1) {
  namespace su = klvr_string_utilities;
  klvr_test::write_file("fragment.pcr", text);
  rt::OpenOptions o;
  o.status = rt::OpenStatus::old_;
  EXPECT_EQ(rt::open_unit(tessaro::control_unit, "fragment.pcr", o), 0);
  su::findfmt_status = 0;
  su::init_findfmt(first_line - 1);
  reader();
  rt::close_unit(tessaro::control_unit);
  return su::findfmt_status;
}

// The lines a writer writes, as one text.
inline std::string written(const std::function<void(int)>& writer) {
  constexpr int unit = 42;
  rt::OpenOptions o;
  o.status = rt::OpenStatus::replace;
  EXPECT_EQ(rt::open_unit(unit, "written.pcr", o), 0);
  writer(unit);
  rt::close_unit(unit);
  return klvr_test::read_file("written.pcr");
}

}  // namespace phase_test
