// Helpers of the atom-list tests: a fragment of a control file read on the
// control-file unit, the list written back, and the warnings caught.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/math/string_utilities.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/atom_state.h"
#include "refinement/control_file/control_file.h"
#include "refinement/control_file/phase_sections.h"
#include "refinement/global_state.h"
#include "refinement/phase_state.h"
#include "refinement/sinks.h"
#include "tests/support/files.h"

namespace atoms_test {

namespace su = klvr_string_utilities;

// A phase as the control lines leave it.
struct Phase {
  int jbt = 0;
  int nat = 0;
  int jdi = 0;
  int layer_axis = 0;
};

// Fresh state with the given phases; the file's first line is line 1.
inline void set_phases(const std::vector<Phase>& phases) {
  tessaro::init_global_state();
  tessaro::run_control.nph = static_cast<int>(phases.size());
  for (std::size_t i = 0; i < phases.size(); ++i) {
    tessaro::phase_control.jbt[i] = phases[i].jbt;
    tessaro::phase_control.nat[i] = phases[i].nat;
    tessaro::phase_control.jdi[i] = phases[i].jdi;
    tessaro::phase_state.layer_axis[i] = phases[i].layer_axis;
  }
  su::init_findfmt(0);
  su::findfmt_status = 0;
}

// Opens text as the control file at its first line.
inline void open_fragment(const std::string& text) {
  klvr_test::write_file("fragment.pcr", text);
  rt::OpenOptions o;
  o.status = rt::OpenStatus::old_;
  ASSERT_EQ(rt::open_unit(tessaro::control_unit, "fragment.pcr", o), 0);
  su::init_findfmt(0);
}

// Reads the atom lists of phases 1 .. last from text; returns the status.
inline int read_lists(const std::string& text, int last = 1) {
  open_fragment(text);
  for (int p = 1; p <= last; ++p) {
    int q = p;
    tessaro::read_atom_lists(q);
    if (su::findfmt_status != 0) break;
  }
  rt::close_unit(tessaro::control_unit);
  return su::findfmt_status;
}

// The atom lists of phases 1 .. last as the writer writes them.
inline std::string written(int last = 1) {
  constexpr int unit = 31;
  rt::OpenOptions o;
  o.status = rt::OpenStatus::replace;
  EXPECT_EQ(rt::open_unit(unit, "written.pcr", o), 0);
  for (int p = 1; p <= last; ++p) tessaro::write_atom_lists(unit, p);
  rt::close_unit(unit);
  return klvr_test::read_file("written.pcr");
}

// The warning lines written while it lives.
class Warnings {
 public:
  Warnings() {
    tessaro::Sink_Bodies b;
    b.message_line = [this](std::string_view t) { lines.emplace_back(t); };
    tessaro::install_sink_bodies(b);
  }
  ~Warnings() { tessaro::reset_sink_bodies(); }
  Warnings(const Warnings&) = delete;
  Warnings& operator=(const Warnings&) = delete;
  std::vector<std::string> lines;
};

inline float value(int a, int s) { return tessaro::atom_parameters.value(a, s); }
inline float code(int a, int s) { return tessaro::atom_parameters.code(a, s); }

}  // namespace atoms_test
