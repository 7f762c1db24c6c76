// Helpers of the magnetic and modulated atom-list tests: a fragment of
// atom lines read on the control-file unit by one list reader, written
// back by its writer, and the warning lines shown meanwhile.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "library/math/string_utilities.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/control_file/control_file.h"
#include "refinement/global_state.h"
#include "refinement/sinks.h"
#include "tests/support/files.h"

namespace magnetic_atoms_test {

inline std::vector<std::string> warnings;

// The text of a fixture of this folder.
inline std::string fixture(const std::string& name) {
  return klvr_test::read_file(klvr_test::source_path("tests/refinement/control_file/fixtures/" + name));
}

// Reads text with reader(p) from the start of the file (line counter at 0);
// returns findfmt_status.
inline int read_fragment(const std::string& text, void (*reader)(int), int p = 1) {
  klvr_test::write_file("fragment.pcr", text);
  EXPECT_EQ(rt::open_old_readonly(tessaro::control_unit, "fragment.pcr"), 0);
  klvr_string_utilities::init_findfmt(0);
  klvr_string_utilities::findfmt_status = 0;
  reader(p);
  const int st = klvr_string_utilities::findfmt_status;
  rt::close_unit(tessaro::control_unit);
  return st;
}

// What writer(unit, p) writes.
inline std::string written(void (*writer)(int, int), int p = 1) {
  constexpr int unit = 19;
  rt::OpenOptions o;
  o.status = rt::OpenStatus::replace;
  EXPECT_EQ(rt::open_unit(unit, "written.pcr", o), 0);
  writer(unit, p);
  rt::close_unit(unit);
  return klvr_test::read_file("written.pcr");
}

// Fresh state with phase 1 of kind jbt holding nat atoms; the warning
// lines are captured as given (no prefix, trailing blanks cut).
inline void start_phase(int jbt, int nat, int isy = 0, int hel = 0) {
  tessaro::init_global_state();
  auto& pc = tessaro::phase_control;
  pc.jbt[0] = jbt;
  pc.nat[0] = nat;
  pc.isy[0] = isy;
  pc.hel[0] = hel;
  warnings.clear();
  tessaro::Sink_Bodies b;
  b.message_line = [](std::string_view t) { warnings.emplace_back(rt::trim(t)); };
  tessaro::install_sink_bodies(b);
}

// Line n (from 1) of text.
inline std::string line(const std::string& text, int n) {
  const auto lines = klvr_test::split_lines(text);
  return n >= 1 && n <= static_cast<int>(lines.size()) ? lines[static_cast<std::size_t>(n - 1)] : "";
}

// text with its line n (from 1) replaced.
inline std::string with_line(const std::string& text, int n, const std::string& repl) {
  auto lines = klvr_test::split_lines(text);
  lines.at(static_cast<std::size_t>(n - 1)) = repl;
  std::string t;
  for (const auto& l : lines) t += l + "\n";
  return t;
}

// The first n lines of text.
inline std::string first_lines(const std::string& text, int n) {
  const auto lines = klvr_test::split_lines(text);
  std::string t;
  for (int i = 0; i < n && i < static_cast<int>(lines.size()); ++i) t += lines[static_cast<std::size_t>(i)] + "\n";
  return t;
}

}  // namespace magnetic_atoms_test
