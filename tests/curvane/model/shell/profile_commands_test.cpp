// The commands that read a profile or a fit's data file again, on the
// real readers and the model's reset: the previous/next profile files of
// a folder (sorted by name, read from the folder of the file shown
// whatever the current folder, a deleted neighbour said by name) and of a
// numbered family, the open dialog of a profile file, "&Reload Rietveld
// file" after the file changed on disk (counts not doubled, the X window
// kept), and "&Reload data file" keeping the fit's wavelengths,
// resolution file and excluded ranges across the reset.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "curvane/model/calc/cwl_fit_state.h"
#include "curvane/model/plot/plot_state.h"
#include "curvane/model/shell/command_state.h"
#include "curvane/model/shell/commands.h"
#include "curvane/model/shell/init_param.h"
#include "curvane/model/shell/profile_commands.h"
#include "curvane/model/shell/reading_entry.h"
#include "tests/curvane/model/results/prf_files.h"
#include "tests/curvane/model/results/results_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace curvane;
using curvane_results_test::compact;
using curvane_results_test::Profile;

class CurvaneProfileCommands : public CurvaneResultsTest {
 protected:
  std::vector<std::string> calls;
  std::optional<std::string> chosen;  // the open dialog's answer
  fs::path folder;

  void SetUp() override {
    CurvaneResultsTest::SetUp();
    // The reset reads the settings again: the log option is theirs.
    write("curvane.set", "[OPTIONS]\nwrite_log_file=1\n\n");
    log_file = true;
    log_file_name = "curvane.log";
    old_log_removed = true;
    folder = fs::current_path() / "runs";
    fs::create_directories(folder);
    command_hooks = {};
    command_hooks.reinitialisation = [this] {
      calls.push_back("reset");
      reset_state();
    };
    command_hooks.dessin = [this] { calls.push_back("dessin"); };
    command_hooks.modification_menus = [this] { calls.push_back("menus"); };
    command_hooks.select_open_file = [this](std::string_view, std::string_view title) {
      calls.push_back("open dialog " + std::string(title) + " [" + file_filter[0] + "|" + file_filter[1] + "]");
      return chosen;
    };
    profile_hooks = {};
    profile_hooks.lecture_rietveld_file = [this] {
      calls.push_back("read " + fs::path(current_file_name).filename().string());
      lecture_rietveld_file();
    };
    profile_hooks.lecture_fichier_cif_profile = lecture_fichier_cif_profile;
    profile_hooks.fetcha_file_features = [this] {
      calls.push_back("snapshot");
      fetcha_file_features();
    };
    profile_hooks.read_irf_file = [this] { calls.push_back("irf " + scroll_name.irf); };
    lecture_fichier_hook = [this] {
      calls.push_back("read " + fs::path(current_file_name).filename().string());
      lecture_fichier();
    };
  }
  void TearDown() override {
    command_hooks = {};
    profile_hooks = {};
    lecture_fichier_hook = {};
    CurvaneResultsTest::TearDown();
  }
  std::vector<std::string> log_lines() const {
    std::ifstream in(log_file_name);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  // A profile whose first observed value tells the file.
  static std::string profile_of(float first) {
    Profile p = curvane_results_test::peak_profile(9);
    p.obs[0] = first;
    return compact(p);
  }
  std::string at(const std::string& name) const { return (folder / name).string(); }
};

TEST_F(CurvaneProfileCommands, FolderOfProfilesSteppedBothWays) {
  // Three profiles (and files the listing leaves out) in a folder that is
  // not the current one.
  write(folder / "c_run.prf", profile_of(3.0f));
  write(folder / "a_run.prf", profile_of(1.0f));
  write(folder / "b_run.prf", profile_of(2.0f));
  write(folder / "notes.txt", "not a profile\n");
  write(folder / "old.prf.bak", "not a profile\n");
  ASSERT_TRUE(load_result(at("b_run.prf"), 101)) << all_boxes();
  ASSERT_EQ(prf_file_name, (std::vector<std::string>{"a_run.prf", "b_run.prf", "c_run.prf"}));
  ASSERT_EQ(index_prf, 2);
  ASSERT_TRUE(multi_prf_in_folder);

  struct Step {
    int step;
    int index;
    float first_obs;
    std::vector<std::string> calls;
  };
  const std::vector<std::string> read_and_draw = {"reset", "dessin", "menus"};
  const std::vector<Step> steps = {
      {+1, 3, 3.0f, {"reset", "read c_run.prf", "dessin", "menus"}},
      {+1, 3, 3.0f, {}},  // the last file: nothing
      {-1, 2, 2.0f, {"reset", "read b_run.prf", "dessin", "menus"}},
      {-1, 1, 1.0f, {"reset", "read a_run.prf", "dessin", "menus"}},
      {-1, 1, 1.0f, {}},  // the first file: nothing
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::to_string(s.step) + " to " + std::to_string(s.index));
    calls.clear();
    profile_file_step(s.step);
    EXPECT_EQ(calls, s.calls);
    EXPECT_EQ(index_prf, s.index);
    EXPECT_EQ(nb_prf_in_folder, 3);
    EXPECT_TRUE(multi_prf_in_folder);
    ASSERT_EQ(Npat, 4);
    EXPECT_FLOAT_EQ(Y(1, 1), s.first_obs);
    EXPECT_EQ(Num_file_format, 101);
  }
  EXPECT_TRUE(boxes.empty()) << all_boxes();
  const std::vector<std::string> lines = log_lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), " > Load next PRF file"), 2);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), " > Load previous PRF file"), 3);
}

TEST_F(CurvaneProfileCommands, NextProfileDeletedIsSaidAndLeavesThePlotEmpty) {
  write(folder / "a.prf", profile_of(1.0f));
  write(folder / "b.prf", profile_of(2.0f));
  ASSERT_TRUE(load_result(at("a.prf"), 101)) << all_boxes();
  fs::remove(folder / "b.prf");
  profile_file_step(+1);
  EXPECT_EQ(calls, (std::vector<std::string>{"reset"}));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, " ! The " + at("b.prf") + " doesn't exist !");
  EXPECT_EQ(boxes[0].caption, "Curvane message: ");
  EXPECT_EQ(Npat, 0);
}

// With Jana's profiles the default, both buttons read the neighbour as
// Jana's format.
TEST_F(CurvaneProfileCommands, FolderStepsInTheDefaultProfileFormat) {
  write(folder / "a.prf", profile_of(1.0f));
  write(folder / "b.prf", profile_of(2.0f));
  write(folder / "c.prf", profile_of(3.0f));
  ASSERT_TRUE(load_result(at("b.prf"), 101)) << all_boxes();
  std::vector<int> formats;
  profile_hooks.lecture_rietveld_file = [&] {
    formats.push_back(Num_file_format);
    EXPECT_TRUE(prof_fit_type.JANA2000_2006);
    Lecture_ok = false;
  };
  // The settings the reset reads again.
  write("curvane.set",
        "[OPTIONS]\nwrite_log_file=1\n\n[MY COMMAND LINE DEFAULT FORMATS (.dat, .prf, .uxd)]\n    1  102   56\n\n");
  profile_file_step(-1);
  index_prf = 2;
  multi_prf_in_folder = true;
  profile_file_step(+1);
  EXPECT_EQ(formats, (std::vector<int>{102, 102}));
  my_cmd_line_default_format_prf = 101;
}

TEST_F(CurvaneProfileCommands, NumberedFamilyFromNineToTen) {
  write(folder / "seq_9.prf", profile_of(9.0f));
  write(folder / "seq_10.prf", profile_of(10.0f));
  multi_pattern = true;  // as the refinement run of twelve patterns leaves it
  ASSERT_TRUE(load_result(at("seq_9.prf"), 101)) << all_boxes();
  multi_NPAT = 12;
  index_prf = 9;
  profile_file_step(+1);
  EXPECT_EQ(calls, (std::vector<std::string>{"reset", "read seq_10.prf", "dessin", "menus"}));
  EXPECT_EQ(current_file_name, at("seq_10.prf"));
  EXPECT_FLOAT_EQ(Y(1, 1), 10.0f);
  EXPECT_EQ(index_prf, 10);
  EXPECT_EQ(multi_NPAT, 12);
  EXPECT_TRUE(multi_pattern);

  // The first of the family has no previous one.
  calls.clear();
  index_prf = 1;
  profile_file_step(-1);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(Npat, 4);
}

// The patterns of a powder CIF: read by their number, no reset; the end
// of the file ends the steps, and a pattern that cannot be read (the file
// cut meanwhile) leaves the one shown and its number.
TEST_F(CurvaneProfileCommands, PatternsOfAPowderCif) {
  const auto block = [](char id, int x0) {
    return std::string("data_") + id + "\n_pd_block_id " + id + "\nloop_\n_pd_proc_point_id\n_pd_proc_2theta_corrected\n_pd_proc_intensity_total\n" +
           "_pd_calc_intensity_total\n1 " + std::to_string(x0) + " 100 99\n2 " + std::to_string(x0 + 1) + " 200 198\n\n";
  };
  const std::string head = "data_global\n_pd_block_diffractogram_id\n  a\n  b\n  c\n\n";
  ASSERT_TRUE(load_result(at("three.cif"), 105, head + block('a', 10) + block('b', 20) + block('c', 30))) << all_boxes();
  ASSERT_TRUE(multi_pattern && prof_fit_type.CIF);
  ASSERT_EQ(multi_NPAT, 3);
  ASSERT_FLOAT_EQ(X(1, 1), 10.0f);
  struct Step {
    int step, index;
    float first_x;
    bool read;
  };
  for (const Step& s : std::vector<Step>{{+1, 2, 20.0f, true}, {+1, 3, 30.0f, true}, {+1, 3, 30.0f, false},
                                         {-1, 2, 20.0f, true}}) {
    SCOPED_TRACE(std::to_string(s.step) + " to " + std::to_string(s.index));
    calls.clear();
    profile_file_step(s.step);
    EXPECT_EQ(calls, s.read ? std::vector<std::string>{"dessin"} : std::vector<std::string>{});
    EXPECT_EQ(index_prf, s.index);
    EXPECT_FLOAT_EQ(X(1, 1), s.first_x);
  }
  write(folder / "three.cif", head + block('a', 10));
  calls.clear();
  profile_file_step(+1);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(index_prf, 2);
  EXPECT_FLOAT_EQ(X(1, 1), 20.0f);
}

TEST_F(CurvaneProfileCommands, OpenAProfileFileOrCancel) {
  write(folder / "nacl.prf", profile_of(5.0f));
  ASSERT_TRUE(load("before.dat", 1, "1 10\n2 20\n3 15\n"));
  chosen = std::nullopt;
  open_prf_file();
  EXPECT_EQ(calls, (std::vector<std::string>{"reset", "open dialog Select a Tessaro .PRF file : [101: Tessaro PRF file|*.PRF]"}));
  EXPECT_EQ(Npat, 0) << "a cancel leaves the program reset";

  calls.clear();
  chosen = at("nacl.prf");
  peak_search = true;
  open_prf_file();
  EXPECT_EQ(calls.back(), "menus");
  EXPECT_NE(std::find(calls.begin(), calls.end(), "read nacl.prf"), calls.end());
  EXPECT_EQ(Npat, 4);
  EXPECT_TRUE(prof_fit_type.Tessaro);
  EXPECT_EQ(fichier_reduit, "nacl.prf");
  EXPECT_EQ(data_directory, folder.string() + "/");
  EXPECT_EQ(scroll_name.rietveld, at("nacl.prf"));
  EXPECT_FALSE(peak_search);
}

TEST_F(CurvaneProfileCommands, ReloadRietveldFileReadsTheNewFileInTheSameWindow) {
  write(folder / "run.prf", profile_of(1.0f));
  ASSERT_TRUE(load_result(at("run.prf"), 101)) << all_boxes();
  zoom = true;
  zoom_Xmin = 11.0f;
  zoom_Xmax = 13.0f;
  write(folder / "run.prf", profile_of(7.0f));  // the refinement ran again
  reload_rietveld_file();
  EXPECT_EQ(calls, (std::vector<std::string>{"read run.prf", "dessin"}));
  ASSERT_EQ(Npat, 4);
  EXPECT_EQ(nb_pattern_to_plot, 4);
  EXPECT_FLOAT_EQ(Y(1, 1), 7.0f);
  EXPECT_FLOAT_EQ(zoom_Xmin, 11.0f);
  EXPECT_FLOAT_EQ(zoom_Xmax, 13.0f);
  EXPECT_FALSE(reload_PRF);
  const std::vector<std::string> lines = log_lines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[lines.size() - 3], " > Reload PRF file");
  EXPECT_EQ(lines[lines.size() - 2], "           format   : 101");
  EXPECT_EQ(lines[lines.size() - 1], "           file name: " + at("run.prf"));
}

// A fit result of the data file, of four points and no peak.
std::string fit_result_of(const std::string& data, const std::string& instrm_line = " => Instrm        :    1") {
  std::string s = " => TITLE: Fitted peaks\n => Data file name: " + data + "\n" + instrm_line + "\n";
  s += " => Lambda(1&2)   :   1.54060  1.54439\n => Numb.of.points:        4\n => Numb.of.peaks :        0\n";
  s += "    2Theta     Yobs     Ycalc  Yobs-Ycal    Backg    Bragg     Posr  Intensity   FWHM    Eta\n";
  for (int i = 1; i <= 4; ++i)
    s += curvane_results_test::fmt("%10.4f", 20.0 + i) + "    100.00     99.00    -20.00     90.00\n";
  return s;
}

TEST_F(CurvaneProfileCommands, ReloadDataFileOfAFitResultKeepsTheFitSettings) {
  write(folder / "quartz.dat", "20 100\n21 140\n22 900\n23 120\n24 100\n");
  ASSERT_TRUE(load_result(at("quartz_PF.PKR"), 100, fit_result_of(at("quartz.dat")))) << all_boxes();
  ASSERT_TRUE(file_type.PKR);
  alpha1 = 1.78897f;
  alpha2 = 1.79285f;
  ratio_I = 0.45f;
  IRESO = 1;
  scroll_name.irf = "d1b.irf";
  nombre_de_regions_exclues = 2;
  ALOW(1) = 0.0f, AHIGH(1) = 20.5f, ALOW(2) = 23.5f, AHIGH(2) = 180.0f;
  plot_in_excluded_regions = true;
  reload_data_file();
  EXPECT_EQ(calls, (std::vector<std::string>{"reset", "irf d1b.irf", "read quartz.dat", "dessin", "menus"}));
  ASSERT_EQ(Npat, 1);
  EXPECT_EQ(nombre_de_points(1), 5);
  EXPECT_FLOAT_EQ(Y(3, 1), 900.0f);
  EXPECT_FALSE(file_type.PKR);
  EXPECT_EQ(Num_file_format, 1);
  EXPECT_EQ(fit_file_name, at("quartz.dat"));
  EXPECT_EQ(fit_file_format, 1);
  EXPECT_EQ(fichier_reduit, "quartz.dat");
  EXPECT_FLOAT_EQ(alpha1, 1.78897f);
  EXPECT_FLOAT_EQ(alpha2, 1.79285f);
  EXPECT_FLOAT_EQ(ratio_I, 0.45f);
  EXPECT_EQ(IRESO, 1);
  EXPECT_EQ(scroll_name.irf, "d1b.irf");
  ASSERT_EQ(nombre_de_regions_exclues, 2);
  EXPECT_FLOAT_EQ(AHIGH(1), 20.5f);
  EXPECT_FLOAT_EQ(ALOW(2), 23.5f);
  EXPECT_TRUE(plot_in_excluded_regions);
  const std::vector<std::string> lines = log_lines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[lines.size() - 2], "           format   :   1");
  EXPECT_EQ(lines[lines.size() - 1], "           file name: " + at("quartz.dat"));
}

TEST_F(CurvaneProfileCommands, ReloadDataFileOfAFitInProgressTakesTheSnapshot) {
  // The file read last, then a fit started on it: the snapshot of its
  // read is restored, the file is not read again (it has gone meanwhile).
  ASSERT_TRUE(load(at("quartz.dat"), 1, "20 100\n21 140\n22 900\n23 120\n"));
  fit_file_name = at("quartz.dat");
  fit_file_format = 1;
  pekra_calcul = true;
  Y(3, 1) = -1.0f;  // what the fit's picking may have left
  fs::remove(folder / "quartz.dat");
  reload_data_file();
  EXPECT_EQ(calls, (std::vector<std::string>{"reset", "snapshot", "dessin", "menus"}));
  ASSERT_EQ(Npat, 1);
  EXPECT_FLOAT_EQ(Y(3, 1), 900.0f);
  EXPECT_FALSE(pekra_calcul);
  EXPECT_EQ(data_file(1).name, at("quartz.dat"));
}

TEST_F(CurvaneProfileCommands, ReloadDataFileRefusesAFitResultWithoutItsHeader) {
  struct Case {
    const char* what;
    std::string text;
    const char* said;
  };
  const std::vector<Case> cases = {
      {"no data-file line", " => TITLE: Fitted peaks\n", "(line 2)"},
      {"no colon on the data-file line", " => TITLE\n quartz.dat\n => Instrm :  1\n", "(line 2)"},
      {"no format number", " => TITLE\n => Data file name: quartz.dat\n => Instrm : x\n", "(line 3)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh(15, 100);
    calls.clear();
    boxes.clear();
    ASSERT_TRUE(load("before.dat", 1, "1 10\n2 20\n3 15\n"));
    write("bad.PKR", c.text);
    file_type.PKR = true;
    current_file_name = "bad.PKR";
    reload_data_file();
    EXPECT_TRUE(calls.empty()) << "no reset";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("bad.PKR"), std::string::npos) << boxes[0].text;
    EXPECT_NE(boxes[0].text.find(c.said), std::string::npos) << boxes[0].text;
    EXPECT_EQ(Npat, 1);
  }
}

}  // namespace
