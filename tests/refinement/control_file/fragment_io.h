// Reading a fragment of a control file on the control-file unit and
// writing a section to a file of its own, for the tests of single sections.
#pragma once

#include <functional>
#include <string>

#include "library/math/string_utilities.h"
#include "platform/runtime/units.h"
#include "refinement/control_file/control_file.h"
#include "tests/support/files.h"

namespace control_file_test {

// Writes text to frag.pcr, opens it on the control-file unit with the line
// counter at 0, runs read and closes the unit. Returns findfmt_status.
inline int read_fragment(const std::string& text, const std::function<void()>& read) {
  klvr_test::write_file("frag.pcr", text);
  rt::OpenOptions o;
  o.status = rt::OpenStatus::old_;
  if (rt::open_unit(tessaro::control_unit, "frag.pcr", o) != 0) return -999;
  klvr_string_utilities::init_findfmt(0);
  klvr_string_utilities::findfmt_status = 0;
  klvr_string_utilities::findfmt_message = {};
  read();
  rt::close_unit(tessaro::control_unit);
  return klvr_string_utilities::findfmt_status;
}

// Runs write on a unit opened on out.pcr and returns what it wrote.
inline std::string write_fragment(const std::function<void(int)>& write) {
  constexpr int unit = 21;
  rt::OpenOptions o;
  o.status = rt::OpenStatus::replace;
  if (rt::open_unit(unit, "out.pcr", o) != 0) return "<open failed>";
  write(unit);
  rt::close_unit(unit);
  return klvr_test::read_file("out.pcr");
}

}  // namespace control_file_test
