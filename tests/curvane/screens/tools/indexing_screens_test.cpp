// The indexing front ends' and Cellmult's dialogs on the screen, filled by
// the driver's hands: what they open with, the file their answers write,
// the questions after it and the start of a program that is missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "curvane/model/exports/exports.h"
#include "curvane/model/shell/process_helpers.h"
#include "curvane/model/tools/cellmult_input.h"
#include "curvane/model/tools/indexing_frontends.h"
#include "curvane/screens/dialogs/guide_windows.h"
#include "curvane/screens/tools/indexing_screens.h"
#include "tests/curvane/screens/plot/plot_screen_fixture.h"
#include "tests/curvane/screens/tools/stand_in.h"
#include "tests/support/files.h"
#include "panelo/services.h"

namespace {

using namespace curvane;
using klvr_gui_test::Modal;

class CurvaneIndexingScreens : public PlotScreenTest {
 protected:
  std::vector<std::string> questions, started;
  void SetUp() override {
    PlotScreenTest::SetUp();
    // 22 peaks of a list whose display was cancelled (pattern Npat + 1).
    Npat = 1, num_file_on_screen = 1, nb_pattern_to_plot = 1, sup = 1;
    for (int k = 1; k <= 22; ++k) X(k, 2) = 10.0f + 2.0f * static_cast<float>(k);
    nombre_de_points(2) = 22;
    peak_search = false;
    npeak = 22;
    data_file(1).title = "nacl.dat";
    longueur_d_onde(1) = 1.540598f;
    legend_main.text = "NaCl";
    X_space = 1;
    peak_search_jobtyp = 1;
    treor_choice = 0;
    cellmult_module = {};
    shell_hooks.box = [this](std::string_view text, std::string_view, int style) {
      questions.emplace_back(text);
      return (style & 0xF) == box_yes_no ? (text.starts_with("Edit") ? answer_no : answer_yes) : answer_ok;
    };
    process_hooks.spawn = [this](std::string_view line, std::string_view) { started.emplace_back(line); };
    treor = "no-such-treor-program";
  }
  void TearDown() override {
    process_hooks = {};
    indexing_hooks = {};
    cellmult_hooks = {};
    PlotScreenTest::TearDown();
  }
};

TEST_F(CurvaneIndexingScreens, TreorDialogWritesTheFileAndNamesAMissingProgram) {
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(m.title(), "Input parameters for TREOR");
    EXPECT_EQ(m.field_text(item(1)), "NaCl");
    EXPECT_EQ(m.radio(item(3)), 2) << "2theta preset";
    EXPECT_EQ(m.field_text(item(8)), "1500");
    m.set_field_text(item(12), "0");  // CEM 0: written 20
    m.set_field_text(item(20), "0");  // MERIT 0: left out
    m.press_button(1);
  });
  save_points_for_treor_command();
  const std::string text = klvr_test::read_file("nacl.inp");
  EXPECT_NE(text.find("\n  CHOICE=3,\n  WAVE= 1.54060,\n  MONO=125.00,\n  VOL=  1500.,\n  CEM=  20.,\n  END*\n"),
            std::string::npos)
      << text;
  ASSERT_EQ(questions.size(), 4u);
  EXPECT_EQ(questions[0], "nacl.inp file has been created");
  EXPECT_EQ(questions[2], "Run Borvan90 ?");
  EXPECT_NE(questions[3].find("no-such-treor-program"), std::string::npos);
  EXPECT_TRUE(started.empty());
}

TEST_F(CurvaneIndexingScreens, DicvolDialogTakesTheTickedSystemsAndTheSpacingType) {
  X_space = 3;  // d: button 3
  selected_points_number = 22;
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(m.title(), "Input parameters for DICVOL");
    EXPECT_EQ(m.field_text(item(3)), "20");
    EXPECT_EQ(m.radio(item(5)), 3);
    EXPECT_TRUE(m.checked(item(48))) << "zero-shift refinement ticked";
    m.set_check(item(10), true);  // cubic
    m.set_check(item(13), true);  // orthorhombic
    m.press_button(1);
  });
  save_points_for_dicvol06_command();
  const std::string text = klvr_test::read_file("nacl.dic");
  EXPECT_NE(text.find("\n  20   3   1   0   0   1   0   0 "), std::string::npos) << text;
}

TEST_F(CurvaneIndexingScreens, CellmultIncommensurateBoxesReachTheirColumns) {
  selected_points_number = 22;
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(m.title(), "Input parameters for Cellmult");
    EXPECT_EQ(m.radio(item(10)), 1) << "2theta";
    EXPECT_EQ(m.radio(item(17)), 1) << "commensurate first";
    m.choose_radio(item(18));  // incommensurate
    m.press_button(1);
  });
  klvr_gui_test::on_next_modal([&](Modal& m) {
    m.set_check(item(16), true);  // "Ky = Kz"
    m.set_check(item(20), true);  // "Kz = 0."
    m.press_button(1);
  });
  klvr_gui_test::on_next_modal([&](Modal& m) {
    ASSERT_TRUE(m.is_file_dialog());
    m.choose_file((std::filesystem::current_path() / "k.sat").string());
  });
  save_points_for_cellmult_command();
  ASSERT_TRUE(std::filesystem::exists("k.sat"));
  EXPECT_NE(klvr_test::read_file("k.sat").find("\n   1 0 1 1 0 0 0 0\n"), std::string::npos);
}

// The run commands start the program of the settings through the window
// layer, unwaited, in the chosen file's folder: a stand-in of each first on
// PATH records where and on what.
TEST_F(CurvaneIndexingScreens, RunCommandsStartTheProgramsInTheChosenFilesFolder) {
  namespace fs = std::filesystem;
  process_hooks.spawn = [](std::string_view line, std::string_view directory) {
    panelo::spawn(line, {.directory = directory.empty() ? std::nullopt : std::optional<std::string_view>(directory)});
  };
  const fs::path job = fs::current_path() / "job";
  fs::create_directories(job);
  struct Case {
    void (*command)();
    std::string* program;
    const char* name;
    const char* dialog_title;  // none: no file is chosen
    const char* file;
    bool file_argument;
  };
  const Case cases[] = {{run_dicvol_command, &dicvol, "dicvol", "Select DICVOL input file:", "q.dic", true},
                        {run_treor_command, &treor, "treor", "Select TREOR input file:", "q.inp", true},
                        {run_ito_command, &ito, "ito", "Select ITO input file:", "q.ito", false},
                        {run_cellmult_command, &cellmult, "cellmult", nullptr, nullptr, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const curvane_test::Stand_In stand_in(fs::current_path() / "bin", c.name);
    *c.program = c.name;
    questions.clear();
    std::vector<std::string> expected{fs::current_path().string()};
    const std::string path = c.file ? (job / c.file).string() : std::string();
    if (c.file) {
      std::ofstream(path) << "input of " << c.name << "\n";
      klvr_gui_test::on_next_modal([&](Modal& m) {
        ASSERT_TRUE(m.is_file_dialog());
        EXPECT_EQ(m.title(), c.dialog_title);
        m.choose_file(path);
      });
      expected = {job.string()};
      if (c.file_argument) expected.push_back(path);
    }
    c.command();
    EXPECT_EQ(stand_in.lines(), expected);
    EXPECT_TRUE(questions.empty()) << questions.front();
  }
  EXPECT_EQ(klvr_test::read_file(job / "ito_inp.dat"), "input of ito\n");
}

// With the guides on, DICVOL06's guide stands beside its dialog and goes
// with the command's end.
TEST_F(CurvaneIndexingScreens, TheDicvolGuideStandsBesideItsDialog) {
  namespace fs = std::filesystem;
  fs::create_directories("cvq/docs");
  std::ofstream("cvq/docs/dicvol.ins") << "DICVOL06 input\n";
  curvane_path_name = (fs::current_path() / "cvq").string() + "/";
  help_files = true;
  selected_points_number = 22;
  bool shown = false;
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(m.title(), "Input parameters for DICVOL");
    shown = dicvol_ins_window != 0 && panelo::window_exists(dicvol_ins_window);
    m.press_button(1);
  });
  save_points_for_dicvol06_command();
  help_files = false;
  curvane_path_name = "";
  EXPECT_TRUE(shown);
  EXPECT_EQ(dicvol_ins_window, 0);
  EXPECT_TRUE(fs::exists("nacl.dic"));
}

// An existing .sat file is replaced only after Yes; a No shows the Save-as
// dialog again, whose Cancel writes nothing; the next dialog starts in the
// folder of the file written.
TEST_F(CurvaneIndexingScreens, CellmultAsksBeforeReplacingASatFile) {
  namespace fs = std::filesystem;
  selected_points_number = 22;
  fs::create_directories("sub");
  const std::string sat = (fs::current_path() / "sub" / "k.sat").string();
  std::ofstream(sat) << "old\n";
  // An Open dialog first, as in a session (File > Open, a run command):
  // the window layer's flags are those of the last dialog shown.
  klvr_gui_test::on_next_modal([](Modal& m) { m.cancel(); });
  run_dicvol_command();
  const auto parameters_then_save = [&](const std::function<void(Modal&)>& save) {
    klvr_gui_test::on_next_modal([](Modal& m) { m.press_button(1); });  // parameters: commensurate
    klvr_gui_test::on_next_modal([](Modal& m) { m.press_button(1); });  // multiples
    klvr_gui_test::on_next_modal(save);
  };
  parameters_then_save([&](Modal& m) { m.choose_file(sat); });
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_NE(m.text().find("k.sat already exists"), std::string::npos) << m.text();
    m.press("No");
  });
  klvr_gui_test::on_next_modal([](Modal& m) { m.cancel(); });
  save_points_for_cellmult_command();
  EXPECT_EQ(klvr_test::read_file(sat), "old\n");
  EXPECT_TRUE(questions.empty()) << questions.front();

  parameters_then_save([&](Modal& m) { m.choose_file(sat); });
  klvr_gui_test::on_next_modal([](Modal& m) { m.press("Yes"); });
  save_points_for_cellmult_command();
  EXPECT_NE(klvr_test::read_file(sat), "old\n");
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0], "k.sat has been created");

  std::string folder;
  parameters_then_save([&](Modal& m) {
    folder = m.directory();
    m.cancel();
  });
  save_points_for_cellmult_command();
  EXPECT_EQ(fs::path(folder).lexically_normal(), fs::path(sat).parent_path());
}

}  // namespace
