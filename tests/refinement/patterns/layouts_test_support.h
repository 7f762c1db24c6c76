// A small run for the layout tests: arrays of a few patterns, the listing,
// summary and .rpa files in the scratch directory, the stop box and the
// message window captured, and read_pattern_data called as the run set-up
// calls it.
#pragma once

#include <gtest/gtest.h>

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

namespace layouts_test {

using namespace tessaro;

inline std::string stop_text;                  // text of the last stop box
inline std::vector<std::string> window_lines;  // lines of the message window

// Arrays for npatt patterns of maxpoint rows; the run files opened afresh.
inline void start_run(int npatt, int maxpoint = 2000, int rpa = 0) {
  rt::throw_on_stop();
  rt::close_all_units();
  deallocate_refinement_arrays();
  run_dimensions.npatt = npatt;
  run_dimensions.maxpoint = maxpoint;
  run_dimensions.maxreflx = 10;
  run_dimensions.maxparam = 10;
  run_dimensions.maxoverl = 10;
  allocate_refinement_arrays();
  init_global_state();
  reset_pattern_input_state();
  pattern_reader::reset_reader_state();
  run_control.rpa = rpa;
  stop_text.clear();
  window_lines.clear();
  Sink_Bodies b;
  b.stop_warning = [](std::string_view text, std::int32_t) { stop_text = std::string(text); };
  b.message_line = [](std::string_view text) { window_lines.emplace_back(text); };
  install_sink_bodies(b);
  rt::OpenOptions o;
  o.status = rt::OpenStatus::replace;
  o.action = rt::OpenAction::write;
  EXPECT_EQ(rt::open_unit(7, "listing.out", o), 0);
  EXPECT_EQ(rt::open_unit(8, "summary.sum", o), 0);
  EXPECT_EQ(rt::open_unit(2, "run.rpa", o), 0);
}

// Pattern p reads the file `name` + `ext` with the layout instr.
inline void set_pattern(int p, int instr, const std::string& name, const std::string& ext = ".dat", int job = 0) {
  control_file_head.ins(p) = instr;
  pattern_control.job(p) = job;
  run_identity.data_file_name(p) = rt::ftext(512, name);
  run_identity.data_file_ext(p) = rt::ftext(6, ext);
}

// A fixture of the source tree (without its extension).
inline std::string fixture(const std::string& stem) {
  return klvr_test::source_path("tests/refinement/patterns/data/" + stem).string();
}

// A scratch data file `stem` + `ext` holding text; returns the stem.
inline std::string scratch_file(const std::string& stem, const std::string& text, const std::string& ext = ".dat") {
  klvr_test::write_file(stem + ext, text);
  return stem;
}

// Reads pattern p; true when the run went on, false when it stopped.
inline bool read(int p) {
  try {
    read_pattern_data(p);
    return true;
  } catch (const rt::ProgramStopped&) {
    return false;
  }
}

// The records written so far to a run file (unit 7, 8 or 2).
inline std::vector<std::string> records_of(int unit, const char* name) {
  rt::flush_unit(unit);
  return klvr_test::read_lines(name);
}
inline std::vector<std::string> listing() { return records_of(7, "listing.out"); }

// The listing from the line after " => Reading Intensity data  =>>" and the
// empty line that follows it.
inline std::vector<std::string> layout_listing() {
  const auto all = listing();
  std::vector<std::string> out;
  bool on = false;
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i] == " => Reading Intensity data  =>>") {
      out.clear();
      on = true;
      ++i;
      continue;
    }
    if (on) out.push_back(all[i]);
  }
  return out;
}

inline int npts(int p) { return pattern_input.npts(p); }
inline float thmin(int p) { return pattern_control.thmin(p); }
inline float step(int p) { return pattern_control.step(p); }
inline float thmax(int p) { return pattern_control.thmax(p); }
inline float cnorm(int p) { return pattern_input.cnorm(p); }
inline float tsamp(int p) { return pattern_input.tsamp(p); }
inline int numor(int p) { return pattern_input.numor(p); }
inline int const_step(int p) { return pattern_input.const_step(p); }

// Column p of an array over points 1..n.
template <class A>
auto column(A& a, int p, int n) {
  std::vector<std::decay_t<decltype(a(1, p))>> v;
  for (int i = 1; i <= n; ++i) v.push_back(a(i, p));
  return v;
}

// The stop names the file and a line: the listing holds " => File: ...
// line: n" with the line given.
inline bool stop_names_line(int line) {
  const auto l = listing();
  const std::string tail = "  line:" + rt::fmt("(i8)", line);
  for (const auto& s : l)
    if (s.rfind(" => File: ", 0) == 0 && s.size() >= tail.size() &&
        s.compare(s.size() - tail.size(), tail.size(), tail) == 0)
      return true;
  return false;
}

// The stop text of a data file the layout cannot read.
inline const std::string intensity_error = " Error on Intensity file, check your instr parameter! ";

// Pattern 1 of a fresh run of maxpoint rows reads text, as the scratch file
// bad<ext>, with the layout instr: the run stops with the stop text and the
// listing names line (not checked when 0).
inline void expect_stop(int instr, const std::string& text, const std::string& stop, int line, int maxpoint = 2000,
                        const std::string& ext = ".dat") {
  start_run(1, maxpoint);
  set_pattern(1, instr, scratch_file("bad", text, ext), ext);
  EXPECT_FALSE(read(1));
  EXPECT_EQ(stop_text, stop);
  if (line > 0) {
    EXPECT_TRUE(stop_names_line(line));
  }
}

}  // namespace layouts_test
