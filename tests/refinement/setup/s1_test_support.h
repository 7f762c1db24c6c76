// A small run for the tests of the set-up's sequence, pattern and
// background stages: state reset, arrays of a chosen MaxPOINT, listing and
// summary open in the scratch directory, window lines, value lines and stop
// texts captured in the order they were written.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"
#include "refinement/refinement_arrays.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/state/setup_state.h"
#include "tests/support/files.h"

namespace setup_s1_test {

namespace t = tessaro;

inline std::size_t ix(int i) { return static_cast<std::size_t>(i - 1); }

// Every screen line, value line and stop text, in order; stops start with
// "STOP:".
inline std::vector<std::string>& screen() {
  static std::vector<std::string> lines;
  return lines;
}

class SetupRun : public ::testing::Test {
 protected:
  void start(int npatt = 1, int maxpoint = 2000) {
    rt::throw_on_stop();
    rt::close_all_units();
    t::deallocate_refinement_arrays();
    t::init_global_state();
    t::reset_pattern_input_state();
    t::reset_setup_state();
    t::run_dimensions.npatt = npatt;
    t::run_dimensions.maxpoint = maxpoint;
    t::allocate_refinement_arrays();
    t::run_identity.file_code = rt::ftext(512, "run");
    rt::OpenOptions o;
    o.status = rt::OpenStatus::replace;
    o.action = rt::OpenAction::write;
    ASSERT_EQ(rt::open_unit(7, "run.out", o), 0);
    ASSERT_EQ(rt::open_unit(8, "run.sum", o), 0);
    screen().clear();
    t::Sink_Bodies b;
    b.message_line = [](std::string_view s) { screen().emplace_back(s); };
    b.value_line = [](std::string_view s, std::int32_t i, float r, std::int32_t k) {
      screen().push_back(t::value_line_console(s, i, r, k));
    };
    b.stop_warning = [](std::string_view s, std::int32_t) { screen().push_back("STOP:" + std::string(s)); };
    t::install_sink_bodies(b);
  }
  void SetUp() override { start(); }
  void TearDown() override {
    rt::close_all_units();
    t::reset_sink_bodies();
  }

  // Closes the listing (7) or summary (8) and returns its lines.
  static std::vector<std::string> lines_of(int unit) {
    rt::close_unit(unit);
    return klvr_test::read_lines(unit == 7 ? "run.out" : "run.sum");
  }
  static std::string text_of(int unit) {
    std::string all;
    for (const auto& l : lines_of(unit)) all += l + "\n";
    return all;
  }

  // Equally spaced points x = first + (i - 1) step for pattern p.
  static void points(int p, int n, float first, float step) {
    t::pattern_input.npts(p) = n;
    t::pattern_input.const_step(p) = 1;
    t::pattern_control.thmin(p) = first;
    t::pattern_control.step(p) = step;
    for (int i = 1; i <= n; ++i) t::txv(i, p) = first + static_cast<float>(i - 1) * step;
    t::pattern_control.thmax(p) = t::txv(n, p);
    t::setup_state.x_min(p) = t::txv(1, p);
    t::setup_state.x_max(p) = t::txv(n, p);
  }

  // The background code as the control file gives it (signed).
  static void nba(int p, int code) {
    t::pattern_control.nba(p) = code < 0 ? -code : code;
    t::control_file_head.nba_sign(p) = code < 0 ? -1 : 1;
  }
};

// The lines of a section "[name]" of the golden file data/s1_golden.txt
// (made by data/s1_golden.f90), up to the next section.
inline std::vector<std::string> golden_section(const std::string& name) {
  const auto all = klvr_test::read_lines(klvr_test::source_path("tests/refinement/setup/data/s1_golden.txt"));
  std::vector<std::string> r;
  bool in = false;
  for (const auto& l : all) {
    if (!l.empty() && l[0] == '[') {
      in = l == "[" + name + "]";
      continue;
    }
    if (in) r.push_back(l);
  }
  EXPECT_FALSE(r.empty()) << "no golden section " << name;
  return r;
}

// Runs f, which must stop the program; returns the stop text.
template <class F>
std::string stop_text(F&& f) {
  try {
    f();
  } catch (const rt::ProgramStopped&) {
    for (auto it = screen().rbegin(); it != screen().rend(); ++it)
      if (it->rfind("STOP:", 0) == 0) return it->substr(5);
    return "(stopped without a stop box)";
  }
  ADD_FAILURE() << "the program did not stop";
  return {};
}

}  // namespace setup_s1_test
