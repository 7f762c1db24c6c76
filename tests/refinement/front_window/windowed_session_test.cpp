// A working session in one window: jobs loaded one after another, each
// job's every output compared with the console program's on the same job
// in a fresh process (the second job starts clean), and a broken control
// file after them.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/runtime/format.h"
#include "refinement/front_window/resources.h"
#include "refinement/run/run_refinement.h"
#include "tests/refinement/front_window/windowed_fixture.h"

using klvr_gui_test::Modal;

namespace {

// The lines of an output file, the clock lines left out.
std::vector<std::string> lines_without_clock(const fs::path& file) {
  std::vector<std::string> out;
  for (const std::string& l : klvr_test::read_lines(file)) {
    if (l.find("Date:") != std::string::npos || l.find("CPU Time:") != std::string::npos ||
        l.find(" minutes") != std::string::npos)
      continue;
    out.push_back(l);
  }
  return out;
}

std::set<std::string> names_in(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

class WindowedSession : public WindowedProgram {
 protected:
  // A folder holding the job's control file and the NaCl data.
  fs::path job_folder(const std::string& folder, const std::string& job) {
    const fs::path d = home_ / folder;
    fs::create_directories(d);
    fs::copy_file(klvr_test::source_path("examples/nacl/nacl.dat"), d / "nacl.dat");
    const std::string pcr = job == "nacl" ? "examples/nacl/nacl.pcr" : "tests/refinement/front_window/data/" + job + ".pcr";
    fs::copy_file(klvr_test::source_path(pcr), d / (job + ".pcr"));
    return d;
  }

  // The job loaded through the Load item, which runs it.
  void load(const fs::path& dir, const std::string& job) {
    klvr_gui_test::on_next_modal([&](Modal& m) { m.choose_file((dir / (job + ".pcr")).string()); });
    klvr_gui_test::click_menu(tessaro::menu_load);
    ASSERT_TRUE(handle_pending());
  }

  // The job run by the console program in a process of its own.
  fs::path fresh_run(const std::string& folder, const std::string& job) {
    const fs::path d = job_folder(folder, job);
    fs::current_path(d);
    EXPECT_EQ(rt::execute_program(TESSARUN_PROGRAM, {job}, true), 0);
    return d;
  }

  void expect_same_outputs(const fs::path& window, const fs::path& fresh) {
    EXPECT_EQ(names_in(window), names_in(fresh));
    for (const std::string& name : names_in(fresh)) {
      if (name == "nacl.dat") continue;
      SCOPED_TRACE(name);
      EXPECT_EQ(lines_without_clock(window / name), lines_without_clock(fresh / name));
    }
  }
};

TEST_F(WindowedSession, EachJobAfterAnotherAsInAFreshProcess) {
  tessaro::set_window_run(
      [](std::int32_t source, std::optional<std::int32_t> option) { tessaro::run_refinement(source, option); });
  // A refinement, a pattern calculation of another cell, the refinement
  // again, a two-phase job and the refinement again: each pair in both
  // orders.
  const std::vector<std::string> jobs = {"nacl", "kcl_calc", "nacl", "two_phase", "nacl"};
  std::vector<fs::path> fresh;
  for (std::size_t i = 0; i < jobs.size(); ++i) fresh.push_back(fresh_run("fresh" + std::to_string(i), jobs[i]));
  fs::current_path(home_);
  ASSERT_TRUE(start(home_, {}));
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    SCOPED_TRACE(std::to_string(i) + " " + jobs[i]);
    const fs::path dir = job_folder("window" + std::to_string(i), jobs[i]);
    load(dir, jobs[i]);
    expect_same_outputs(dir, fresh[i]);
  }
}

}  // namespace

namespace {

const std::string flags_line = "   0   0   1   0   4   0   3   0   5   0   0  !-> Patt#: 1";

std::string flags_with_ls2(int ls2) {
  std::string l = flags_line;
  l.replace(16, 4, rt::fmt("(i4)", ls2));
  return l;
}

// The windowed run plots pattern 1 at each cycle and polls the
// stop-request file whatever its Ls2 (a finish request ends the run at the
// current cycle with the outputs of a finished run), and the
// rewritten control file carries the user's Ls2 (0 becomes 4 as in the
// console program).
TEST_F(WindowedSession, TheUsersLs2IsKeptAndEveryLs2Polls) {
  tessaro::set_window_run(
      [](std::int32_t source, std::optional<std::int32_t> option) { tessaro::run_refinement(source, option); });
  const fs::path suite = home_ / "suite";
  fs::create_directories(suite);
  setenv("TESSARO", suite.c_str(), 1);
  ASSERT_TRUE(start(home_, {}));
  struct Case {
    int ls2, written;
  };
  for (const Case c : {Case{-4, -4}, Case{1, 1}, Case{0, 4}}) {
    SCOPED_TRACE(c.ls2);
    // Each run takes the request: it is written again for the next.
    klvr_test::write_file(suite / "tessaro.tmp", "TESSARO FINISH REQUIRED\n");
    const fs::path dir = job_folder("ls2_" + std::to_string(c.ls2 + 10), "nacl");
    std::string pcr = klvr_test::read_file(dir / "nacl.pcr");
    ASSERT_NE(pcr.find(flags_line), std::string::npos);
    pcr.replace(pcr.find(flags_line), flags_line.size(), flags_with_ls2(c.ls2));
    klvr_test::write_file(dir / "nacl.pcr", pcr);
    const std::size_t before = pane().size();
    load(dir, "nacl");
    const std::string text = pane().substr(before);
    EXPECT_NE(text.find(" => Termination forced by user at cycle       1"), std::string::npos) << text;
    const std::string sum = klvr_test::read_file(dir / "nacl.sum");
    EXPECT_NE(sum.find("BRAGG R-Factors and weight fractions for Pattern #  1"), std::string::npos);
    EXPECT_NE(klvr_test::read_file(dir / "nacl.pcr").find(flags_with_ls2(c.written)), std::string::npos);
    EXPECT_NE(text.find("Writing results for cycle"), std::string::npos);
  }
}

// A control file with a bad value: the stop box carries the reader's
// message with the file, the line and the line's text, and the listing
// and the summary hold the error lines.
TEST_F(WindowedSession, AControlFileErrorKeepsItsMessage) {
  tessaro::set_window_run(
      [](std::int32_t source, std::optional<std::int32_t> option) { tessaro::run_refinement(source, option); });
  ASSERT_TRUE(start(home_, {}));
  const fs::path dir = job_folder("broken", "nacl");
  std::vector<std::string> lines = klvr_test::read_lines(dir / "nacl.pcr");
  ASSERT_EQ(lines[20], " 15  0.10  1.00  1.00  1.00  1.00 ");
  lines[20] = " 15  0.1O  1.00  1.00  1.00  1.00";
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  klvr_test::write_file(dir / "nacl.pcr", text);
  std::string box;
  bool fixed_pitch = false;
  klvr_gui_test::on_next_modal([&](Modal& m) { m.choose_file((dir / "nacl.pcr").string()); });
  klvr_gui_test::on_next_modal([&](Modal& m) {
    box = m.text();
    fixed_pitch = m.fixed_pitch("qt_msgbox_label");  // the toolkit's name of a box's text
    m.press("OK");
  });
  klvr_gui_test::click_menu(tessaro::menu_load);
  EXPECT_THROW(handle_pending(), rt::ProgramStopped);
  // The caret stands under the refused value: the box's lines in columns.
  EXPECT_NE(box.find("^"), std::string::npos) << box;
  EXPECT_TRUE(fixed_pitch);
  EXPECT_NE(box.find("Program interrupted"), std::string::npos) << box;
  EXPECT_NE(box.find("Error reading the PCR file: nacl.pcr"), std::string::npos) << box;
  EXPECT_NE(box.find("Please check your input file at line:     21"), std::string::npos) << box;
  EXPECT_NE(box.find("Line    21: 15  0.1O  1.00  1.00  1.00  1.00"), std::string::npos) << box;
  rt::close_all_units();
  for (const char* f : {"nacl.out", "nacl.sum"}) {
    SCOPED_TRACE(f);
    const std::string listing = klvr_test::read_file(dir / f);
    EXPECT_NE(listing.find(" Error reading the PCR file: nacl.pcr"), std::string::npos) << listing;
    EXPECT_NE(listing.find(" Line    21: 15  0.1O  1.00  1.00  1.00  1.00"), std::string::npos);
  }
}

}  // namespace
