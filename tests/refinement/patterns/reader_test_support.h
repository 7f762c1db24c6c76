// A small run for the pattern reader's tests: state reset, arrays of a
// chosen MaxPOINT, the listing and .rpa files open in the scratch
// directory, and the window lines and stop texts captured.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/ftext.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"
#include "refinement/patterns/pattern_data.h"
#include "refinement/patterns/pattern_reader_support.h"
#include "refinement/refinement_arrays.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"
#include "tests/support/files.h"

namespace patterns_test {

namespace t = tessaro;

struct Captured {
  std::vector<std::string> window;
  std::vector<std::string> stops;
};

inline Captured& captured() {
  static Captured c;
  return c;
}

class ReaderRun : public ::testing::Test {
 protected:
  // npatt patterns with maxpoint rows each.
  void start(int npatt = 1, int maxpoint = 1000) {
    rt::throw_on_stop();
    rt::close_all_units();
    t::deallocate_refinement_arrays();
    t::init_global_state();
    t::reset_pattern_input_state();
    t::run_dimensions.npatt = npatt;
    t::run_dimensions.maxpoint = maxpoint;
    t::allocate_refinement_arrays();
    t::run_identity.file_code = rt::ftext(512, "run");
    t::run_control.rpa = 0;
    for (int p = 1; p <= npatt; ++p) {
      t::control_file_head.ins(p) = 0;
      t::pattern_control.ste(p) = 0;
    }
    rt::OpenOptions o;
    o.status = rt::OpenStatus::replace;
    o.action = rt::OpenAction::write;
    ASSERT_EQ(rt::open_unit(7, "run.out", o), 0);
    ASSERT_EQ(rt::open_unit(2, "run.rpa", o), 0);
    captured() = {};
    t::Sink_Bodies b;
    b.message_line = [](std::string_view s) { captured().window.emplace_back(s); };
    b.stop_warning = [](std::string_view s, std::int32_t) { captured().stops.emplace_back(s); };
    t::install_sink_bodies(b);
  }
  void SetUp() override { start(); }
  void TearDown() override {
    rt::close_all_units();
    t::reset_sink_bodies();
  }

  // Pattern p reads the data file `name` (written here with the text).
  static void data_file(int p, const std::string& name, const std::string& text, const std::string& ext = ".dat") {
    klvr_test::write_file(name + ext, text);
    name_pattern(p, name, ext);
  }
  static void name_pattern(int p, const std::string& name, const std::string& ext = ".dat") {
    t::run_identity.data_file_name(p) = rt::ftext(512, name);
    t::run_identity.data_file_ext(p) = rt::ftext(6, ext);
  }
  // Pattern p reads the fixture data/<name><ext> of the source tree.
  static void fixture(int p, const std::string& name, const std::string& ext) {
    name_pattern(p, klvr_test::source_path("tests/refinement/patterns/data/" + name).string(), ext);
  }
  static void instr(int p, int code) { t::control_file_head.ins(p) = code; }

  // Reads pattern p; the stop text when the program stopped, else nullopt.
  static std::optional<std::string> read(int p) {
    try {
      t::read_pattern_data(p);
    } catch (const rt::ProgramStopped&) {
      return captured().stops.empty() ? std::string("(no stop text)") : captured().stops.back();
    }
    return std::nullopt;
  }
  // The window line that names the file and the line of a failure.
  static std::string where() {
    for (auto it = captured().window.rbegin(); it != captured().window.rend(); ++it)
      if (it->find(" => File: ") == 0) return *it;
    return {};
  }
  static std::vector<std::string> listing() {
    rt::flush_unit(7);
    return klvr_test::read_lines("run.out");
  }
  static std::vector<std::string> rpa() {
    rt::flush_unit(2);
    return klvr_test::read_lines("run.rpa");
  }

  static int npts(int p = 1) { return t::pattern_input.npts(p); }
  static float thmin(int p = 1) { return t::pattern_control.thmin(p); }
  static float step(int p = 1) { return t::pattern_control.step(p); }
  static float thmax(int p = 1) { return t::pattern_control.thmax(p); }
  static float cnorm(int p = 1) { return t::pattern_input.cnorm(p); }
  static float tsamp(int p = 1) { return t::pattern_input.tsamp(p); }
};

}  // namespace patterns_test
