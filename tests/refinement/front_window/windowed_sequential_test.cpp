// Sequential mode of the windowed program: real series over copies of the
// NaCl data from dialog 101 and from the command line, and the naming
// rules with the runs recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"

#include "refinement/front_window/resources.h"
#include "refinement/front_window/model/sequential_series.h"
#include "tests/refinement/front_window/windowed_fixture.h"

using klvr_gui_test::Modal;

namespace {

class WindowedSequence : public WindowedProgram {
 protected:
  // The NaCl job with pat1.dat to pat3.dat, copies of its data.
  fs::path series() {
    const fs::path dir = nacl_copy("series");
    for (int i = 1; i <= 3; ++i) fs::copy_file(dir / "nacl.dat", dir / ("pat" + std::to_string(i) + ".dat"));
    return dir;
  }
  void expect_series_done(const fs::path& dir) {
    const std::string text = pane();
    for (int i = 1; i <= 3; ++i) {
      const std::string name = "pat" + std::to_string(i);
      EXPECT_NE(text.find("      ## Tessaro processing " + name + ".dat"), std::string::npos) << name;
      EXPECT_TRUE(fs::exists(dir / (name + ".prf"))) << name;
      EXPECT_FALSE(fs::exists(dir / (name + "_1.hkl"))) << name;
    }
    EXPECT_NE(text.find(" => Number of processed files:       3"), std::string::npos) << text;
    EXPECT_NE(text.find(" => Normal end...Details in nacl.log file"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "nacl.out"));
    EXPECT_FALSE(fs::exists(dir / "nacl.sum"));
    const std::vector<std::string> log = klvr_test::read_lines(dir / "nacl.log");
    ASSERT_GT(log.size(), 16u);
    EXPECT_EQ(log[9], "                     L O G   F I L E");
    EXPECT_EQ(log[12], " => Analysis of data files of code: pat");
    EXPECT_EQ(log[13], "    between  numbers    1 and    3");
    EXPECT_EQ(log[14], " => The code of the starting *.pcr file is:nacl");
    int separators = 0;
    for (const std::string& l : log) separators += l == std::string(80, '-');
    EXPECT_EQ(separators, 3);
    EXPECT_EQ(tessaro::sequence_counter, 3);
  }
};

TEST_F(WindowedSequence, DialogRunsTheSeries) {
  const fs::path dir = series();
  const std::string original = klvr_test::read_file(dir / "nacl.pcr");
  ASSERT_TRUE(start(dir, {}));
  klvr_gui_test::click_menu(tessaro::menu_sequential);
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(m.title(), "Tessaro Sequential Options");
    m.set_field_text(tessaro::dialog101::pcr_code, "nacl");
    m.set_field_text(tessaro::dialog101::data_code, "pat");
    m.set_field_text(tessaro::dialog101::extension, "dat");
    m.set_spin(tessaro::dialog101::first, 1);
    m.set_spin(tessaro::dialog101::last, 3);
    m.set_check(tessaro::dialog101::save_prf, true);
    m.press("OK");
  });
  klvr_gui_test::click_menu(tessaro::menu_load);
  ASSERT_TRUE(handle_pending());
  EXPECT_TRUE(tessaro::screen_state.job_loaded);
  expect_series_done(dir);
  // The control file as it was before the series is kept by this form too.
  EXPECT_EQ(klvr_test::read_file(dir / "nacl_init_save.pcr"), original);
}

TEST_F(WindowedSequence, CommandLineRunsTheSeries) {
  const fs::path dir = series();
  const std::string original = klvr_test::read_file(dir / "nacl.pcr");
  ASSERT_TRUE(start(dir, {"seq", "nacl", "pat.dat", "1", "3", "ynnnn"}));
  expect_series_done(dir);
  // The control file as it was before the series is kept.
  EXPECT_EQ(klvr_test::read_file(dir / "nacl_init_save.pcr"), original);
}

// A pattern that cannot be read stops its run, not the series: the file is
// named on the pane and in the log (with the reader's message), no box
// waits for the user, and the next number runs from the control file the
// last good run wrote.
TEST_F(WindowedSequence, UnreadablePatternIsSkippedAndTheSeriesGoesOn) {
  const fs::path dir = nacl_copy("unreadable");
  fs::copy_file(dir / "nacl.dat", dir / "ser1.dat");
  klvr_test::write_file(dir / "ser2.dat", "a title\nno numbers here\n");
  fs::copy_file(dir / "nacl.dat", dir / "ser3.dat");
  const int boxes = klvr_gui_test::modals_handled();
  ASSERT_TRUE(start(dir, {"seq", "nacl", "ser.dat", "1", "3", "ynnnn"}));
  EXPECT_EQ(klvr_gui_test::modals_handled(), boxes);
  const std::string text = pane();
  EXPECT_NE(text.find("      ## Tessaro processing ser1.dat"), std::string::npos) << text;
  EXPECT_NE(text.find(" => ser2.dat could not be processed (see the lines above): skipped"), std::string::npos) << text;
  EXPECT_NE(text.find("      ## Tessaro processing ser3.dat"), std::string::npos) << text;
  EXPECT_NE(text.find(" => Number of processed files:       2"), std::string::npos) << text;
  EXPECT_NE(text.find(" => Files that could not be processed:    1: ser2.dat"), std::string::npos) << text;
  EXPECT_NE(text.find(" => Normal end...Details in nacl.log file"), std::string::npos) << text;
  EXPECT_TRUE(fs::exists(dir / "ser1.prf"));
  EXPECT_FALSE(fs::exists(dir / "ser2.prf"));
  EXPECT_TRUE(fs::exists(dir / "ser3.prf"));
  EXPECT_EQ(tessaro::sequence_counter, 2);
  const std::vector<std::string> log = klvr_test::read_lines(dir / "nacl.log");
  const auto skip = std::find(log.begin(), log.end(), " => ser2.dat could not be processed (see the lines above): skipped");
  ASSERT_NE(skip, log.end());
  EXPECT_NE(std::find(log.begin(), skip, " => End of file *.DAT"), skip);
  bool file_named = false;
  for (auto l = log.begin(); l != skip; ++l) file_named = file_named || l->find("File: ser2.dat") != std::string::npos;
  EXPECT_TRUE(file_named);
  EXPECT_EQ(std::count(log.begin(), log.end(), std::string(80, '-')), 3);
  EXPECT_EQ(log.back(), " => Files that could not be processed:    1: ser2.dat");
}

// A warning waits for no one in a series: it goes to the log and, with the
// file's name, to the pane, and the series goes on. (The singular matrix
// then ends its run as an error does: each file is named as skipped.)
TEST_F(WindowedSequence, WarningGoesToThePaneAndTheLogAndTheSeriesGoesOn) {
  const fs::path dir = nacl_with_zero_derivative("warning");
  for (int i = 1; i <= 3; ++i) fs::copy_file(dir / "nacl.dat", dir / ("ser" + std::to_string(i) + ".dat"));
  const int boxes = klvr_gui_test::modals_handled();
  ASSERT_TRUE(start(dir, {"seq", "nacl", "ser.dat", "1", "3", "ynnnn"}));
  EXPECT_EQ(klvr_gui_test::modals_handled(), boxes);
  const std::string text = pane();
  for (int i = 1; i <= 3; ++i) {
    const std::string name = "ser" + std::to_string(i) + ".dat";
    const std::size_t warned = text.find(" => " + name + ": Singular Matrix!!");
    EXPECT_NE(warned, std::string::npos) << text;
    EXPECT_LT(warned, text.find(" => " + name + " could not be processed (see the lines above): skipped")) << name;
  }
  EXPECT_NE(text.find(" => Files that could not be processed:    3: ser1.dat ser2.dat ser3.dat"), std::string::npos)
      << text;
  const std::vector<std::string> log = klvr_test::read_lines(dir / "nacl.log");
  EXPECT_EQ(std::count(log.begin(), log.end(), " => Singular Matrix!!"), 3);
  EXPECT_EQ(std::count(log.begin(), log.end(), std::string(80, '-')), 3);
}

TEST_F(WindowedSequence, NamesOfTheSeries) {
  struct Case {
    const char* name;
    std::vector<std::string> files;
    std::string line;
    std::vector<std::string> runs;
  };
  const std::vector<Case> cases = {
      {"downwards",
       {"pat1.dat", "pat2.dat", "pat3.dat", "pat4.dat", "pat5.dat"},
       "x pat 5 1",
       {"pat5", "pat4", "pat3", "pat2", "pat1"}},
      {"padded to four",
       {"pat0001.dat", "pat0002.dat", "pat0010.dat"},
       "x pat 1 10",
       {"pat0001", "pat0002", "pat0010"}},
      {"other extension", {"s7.xy", "s9.xy"}, "x s.xy 7 9", {"s7", "s9"}},
      {"from zero", {"ser0.dat", "ser1.dat", "ser2.dat"}, "x ser.dat 0 2", {"ser0", "ser1", "ser2"}},
      {"from zero padded", {"ser000.dat", "ser001.dat"}, "x ser 0 1", {"ser000", "ser001"}},
  };
  record_runs();
  ASSERT_TRUE(start(home_, {}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = home_ / c.name;
    fs::create_directories(dir);
    fs::current_path(dir);
    for (const std::string& f : c.files) klvr_test::write_file(dir / f, "");
    runs_.clear();
    std::string line = c.line;
    tessaro::sequential_mode(line);
    std::vector<std::string> names;
    for (const Run_Record& r : runs_) names.push_back(r.data);
    EXPECT_EQ(names, c.runs);
  }
}

TEST_F(WindowedSequence, OptionLettersCounterAndTemperatureFile) {
  record_runs();
  ASSERT_TRUE(start(home_, {}));
  for (const char* f :
       {"pat1.dat", "x.out", "x.sum", "x.prf", "x1.hkl", "x1.mic", "x_strain_1.str", "x_size_1.siz", "x_1.dis"})
    klvr_test::write_file(home_ / f, f);
  klvr_test::write_file(home_ / "temps.dat", "pat1.dat TSAMP 10.5\n");
  tessaro::run_control.nph = 1;
  std::string line = "x pat 1 1 yn y n y 5 -temp temps.dat";
  tessaro::sequential_mode(line);
  ASSERT_EQ(runs_.size(), 1u);
  EXPECT_EQ(tessaro::sequence_counter, 6);  // the preset count goes on
  EXPECT_EQ(runs_[0].temperature, "temps.dat");
  EXPECT_FALSE(tessaro::use_temperature_file);  // the series' own
  EXPECT_TRUE(tessaro::write_calc_file);
  // PRF and MIC/STR/SIZ kept, HKL and DIS not; listing and summary gone.
  EXPECT_EQ(klvr_test::read_file(home_ / "pat1.prf"), "x.prf");
  EXPECT_EQ(klvr_test::read_file(home_ / "pat1_1.mic"), "x1.mic");
  EXPECT_EQ(klvr_test::read_file(home_ / "pat1_strain_1.str"), "x_strain_1.str");
  EXPECT_EQ(klvr_test::read_file(home_ / "pat1_size_1.siz"), "x_size_1.siz");
  EXPECT_FALSE(fs::exists(home_ / "pat1_1.hkl"));
  EXPECT_FALSE(fs::exists(home_ / "pat1_1.dis"));
  EXPECT_FALSE(fs::exists(home_ / "x.out"));
  EXPECT_FALSE(fs::exists(home_ / "x.sum"));
}

TEST_F(WindowedSequence, TemperatureFileWhereverItStands) {
  record_runs();
  ASSERT_TRUE(start(home_, {}));
  klvr_test::write_file(home_ / "pat1.dat", "");
  klvr_test::write_file(home_ / "temps.txt", "pat1.dat TSAMP 10.5\n");
  for (const char* given : {"x pat 1 1 ynnnn -temp temps.txt", "x pat 1 1 -temp temps.txt",
                            "x pat 1 1 y n n n n -temp temps.txt", "x pat 1 1 ynnnn n 0 -temp temps.txt",
                            "x pat 1 1 -temp temps.txt ynnnn"}) {
    SCOPED_TRACE(given);
    tessaro::use_temperature_file = false;
    rt::assign(tessaro::temperature_file, "");
    runs_.clear();
    std::string line = given;
    tessaro::sequential_mode(line);
    ASSERT_EQ(runs_.size(), 1u);
    EXPECT_EQ(runs_[0].temperature, "temps.txt");
  }
  // The next series without "-temp" reads no temperature file (it had
  // read the one before's, skipping every pattern it does not name).
  runs_.clear();
  std::string line = "x pat 1 1 ynnnn";
  tessaro::sequential_mode(line);
  ASSERT_EQ(runs_.size(), 1u);
  EXPECT_EQ(runs_[0].temperature, "");
}

// A normal run loaded after a series with a temperature file reads no
// temperature file it was not given, and the window stays in use: the
// NaCl job of another folder (no temps.txt there, its pattern nacl.dat not
// named in it) had stopped with " => The temperature of nacl.dat cannot be
// read from temps.txt", and the box's OK had ended the program.
TEST_F(WindowedSequence, ANormalRunAfterASeriesReadsNoTemperatureFile) {
  const fs::path dir = series();
  klvr_test::write_file(dir / "temps.txt", "pat1.dat TSAMP 10.0\npat2.dat TSAMP 20.0\npat3.dat TSAMP 30.0\n");
  ASSERT_TRUE(start(dir, {"seq", "nacl", "pat.dat", "1", "3", "ynnnn", "-temp", "temps.txt"}));
  EXPECT_NE(pane().find(" => Number of processed files:       3"), std::string::npos) << pane();
  // The series' runs took their temperatures (the results file's PARVAL).
  EXPECT_NE(klvr_test::read_file(dir / "nacl.seq").find("     30.0000"), std::string::npos);
  const fs::path normal = nacl_copy("normal");
  klvr_gui_test::click_menu(tessaro::menu_normal);
  const int boxes = klvr_gui_test::modals_handled();
  klvr_gui_test::on_next_modal([&](Modal& m) { m.choose_file((normal / "nacl.pcr").string()); });
  klvr_gui_test::click_menu(tessaro::menu_load);
  ASSERT_TRUE(handle_pending());
  EXPECT_EQ(klvr_gui_test::modals_handled(), boxes + 1);  // the file dialog, no stop box
  const std::string listing = klvr_test::read_file(normal / "nacl.out");
  EXPECT_NE(listing.find(" => DAT file code: nacl.dat"), std::string::npos) << listing.substr(0, 2000);
  EXPECT_EQ(listing.find(" => Trying to read temperature in the external file"), std::string::npos);
  EXPECT_EQ(pane().find("cannot be read from temps.txt"), std::string::npos) << pane();
  // Still in use: the job runs again from the menu.
  fs::remove(normal / "nacl.out");
  klvr_gui_test::click_menu(tessaro::menu_run);
  ASSERT_TRUE(handle_pending());
  EXPECT_TRUE(fs::exists(normal / "nacl.out"));
}

// The control file as the user gave it is kept once: a later run of the
// series, which starts from the file the runs rewrote, leaves the copy.
TEST_F(WindowedSequence, BackupOfTheControlFileIsKeptOnce) {
  record_runs();
  ASSERT_TRUE(start(home_, {}));
  klvr_test::write_file(home_ / "pat1.dat", "");
  klvr_test::write_file(home_ / "x.pcr", "as the user wrote it\n");
  std::string line = "x pat 1 1";
  tessaro::sequential_mode(line);
  EXPECT_EQ(klvr_test::read_file(home_ / "x_init_save.pcr"), "as the user wrote it\n");
  klvr_test::write_file(home_ / "x.pcr", "rewritten by the runs\n");
  line = "x pat 1 1";
  tessaro::sequential_mode(line);
  EXPECT_EQ(klvr_test::read_file(home_ / "x_init_save.pcr"), "as the user wrote it\n");
}

// The user's stop request (tessaro.tmp) ends a series where a run that
// stops on an error does not; the log keeps the runs finished and the
// stop, though the program writes its outputs beside their files and a
// stop removes those.
TEST_F(WindowedSequence, StopKeepsTheLogOfTheFinishedRuns) {
  ASSERT_TRUE(start(home_, {}));
  for (const char* f : {"pat1.dat", "pat2.dat", "pat3.dat", "pat4.dat"}) klvr_test::write_file(home_ / f, "");
  int calls = 0;
  tessaro::set_window_run([&](std::int32_t, std::optional<std::int32_t>) {
    ++calls;
    if (calls == 2) tessaro::stop_warning_box(" => Error opening file: pat2.dat", 1);
    if (calls == 3) {
      klvr_test::write_file(home_ / "tessaro.tmp", "TESSARO STOP REQUIRED\n");
      std::int32_t cycle = 1;
      tessaro::check_stop_request(cycle);
    }
  });
  std::string box;
  klvr_gui_test::on_next_modal([&](Modal& m) {
    box = m.text();
    m.press("OK");
  });
  rt::set_outputs_written_beside(true);
  rt::set_stop_keeps_old_files(true);
  std::string line = "x pat 1 4";
  bool stopped = false;
  try {
    tessaro::sequential_mode(line);
  } catch (const rt::ProgramStopped&) {
    stopped = true;
    rt::flush_all_units_for_stop();  // what the stop does before the program ends
  }
  rt::set_stop_keeps_old_files(false);
  rt::set_outputs_written_beside(false);
  EXPECT_TRUE(stopped);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(box, "TESSARO INTERRUPTED");
  const std::vector<std::string> log = klvr_test::read_lines(home_ / "x.log");
  EXPECT_EQ(std::count(log.begin(), log.end(), std::string(80, '-')), 2);
  EXPECT_NE(std::find(log.begin(), log.end(), " => The code of the starting *.pcr file is:x"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), " => pat2.dat could not be processed (see the lines above): skipped"),
            log.end());
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), " => The series was stopped during the run of pat3.dat (1 files processed)");
}

TEST_F(WindowedSequence, UnmatchedNamesStopTheSeries) {
  record_runs();
  ASSERT_TRUE(start(home_, {}));
  std::string text;
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(m.title(), "Error Message");
    text = m.text();
    m.press("OK");
  });
  std::string line = "x pat 1 3";
  tessaro::sequential_mode(line);
  EXPECT_TRUE(runs_.empty());
  EXPECT_EQ(text, "Abnormal end... Illegal format of data files' names!: pat1");
  EXPECT_NE(pane().find("  Initial file name: pat1.dat"), std::string::npos) << pane();
}

// A command line without its numbers, and one whose temperature file cannot
// be read (every run of the series would be without its temperature): the
// stop box, before any run and before the log.
TEST_F(WindowedSequence, CommandLinesRefusedBeforeAnyRun) {
  struct Case {
    std::string line, box, pane;
  };
  const std::vector<Case> cases = {
      {"x pat.dat one", "Tessaro stopped!", "==> Error in command line! cmd_line=x pat.dat one"},
      {"x pat 1 3 ynnnn -temp nosuch.txt",
       "The temperature file of -temp does not exist: nosuch.txt (the series is not run)",
       " => The temperature file of -temp does not exist: nosuch.txt"},
  };
  record_runs();
  ASSERT_TRUE(start(home_, {}));
  for (const char* f : {"pat1.dat", "pat2.dat", "pat3.dat"}) klvr_test::write_file(home_ / f, "");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::string text;
    klvr_gui_test::on_next_modal([&](Modal& m) {
      text = m.text();
      m.press("OK");
    });
    std::string line = c.line;
    EXPECT_THROW(tessaro::sequential_mode(line), rt::ProgramStopped);
    EXPECT_TRUE(runs_.empty());
    EXPECT_EQ(text, c.box);
    EXPECT_NE(pane().find(c.pane), std::string::npos) << pane();
    EXPECT_FALSE(fs::exists(home_ / "x.log"));
  }
}

}  // namespace
