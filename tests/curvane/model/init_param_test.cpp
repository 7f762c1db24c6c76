// The initial state, the copy of the curve features, the model's part of
// the reset, and the first sections of the settings file.
#include <gtest/gtest.h>

#include "curvane/model/settings/settings_file.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/init_param.h"
#include "tests/curvane/model/shell_fixture.h"

namespace {

using namespace curvane;

// Checks how the global state is set up, reset and refilled from curvane.set. The tests change
// globals directly, call init_param, reset_state, definition_couleurs or read_curvane_set, and
// look at what was overwritten and what was kept. The arrays are allocated before they are
// indexed, and their sizes come from MaxCourbes or from the dimensions section read beforehand.
class CurvaneInitParam : public CurvaneModelTest {};

TEST_F(CurvaneInitParam, LogFileAndProgramFolderFromTheEnvironment) {
  allocate_arrays();
  setenv("CURVANE", "/opt/curvane", 1);
  init_param();
  EXPECT_EQ(log_file_name, "/opt/curvane/curvane.log");
  // A final separator in the variable must not be doubled, so both spellings give the same log
  // file name.
  setenv("CURVANE", "/opt/curvane/", 1);
  init_param();
  EXPECT_EQ(log_file_name, "/opt/curvane/curvane.log");
  // With CURVANE unset, the name falls back to a bare curvane.log, although TESSARO holds a usable
  // folder.
  unsetenv("CURVANE");
  setenv("TESSARO", "/opt/tessaro", 1);
  init_param();
  EXPECT_FALSE(curvane_getenv) << "only CURVANE names the program folder here";
  EXPECT_TRUE(curvane_path_name.empty());
  EXPECT_EQ(log_file_name, "curvane.log");
}

TEST_F(CurvaneInitParam, AFreshStateHoldsNoPattern) {
  // Set before the allocation, because the test indexes a third curve below.
  MaxCourbes = 3;
  allocate_arrays();
  Npat = 2;
  X_space = 3;
  trace_pattern(2) = false;
  coef_mult_Y(3) = 4.0f;
  H_ref(1).F_phase = 0.25f;
  H_ref(1).h = 2;
  p2(1) = 7.0f;
  init_param();
  EXPECT_EQ(Npat, 0);
  EXPECT_EQ(X_space, 1);
  EXPECT_TRUE(trace_pattern(2));
  EXPECT_EQ(coef_mult_Y(3), 1.0f);
  EXPECT_EQ(TSX_format(1), -99);
  EXPECT_EQ(Xmin(3), 1.0e9f);
  EXPECT_EQ(H_ref(1).h, 0);
  // H_ref is reset field by field: h returns to 0 while F_phase keeps its value, and p2 is not
  // touched either.
  EXPECT_EQ(H_ref(1).F_phase, 0.25f) << "kept";
  EXPECT_EQ(p2(1), 7.0f) << "kept";
  EXPECT_EQ(unit_cell.volume, 1000.0f);
}

TEST_F(CurvaneInitParam, CurveFeaturesAreCopiedFourAndFiveWhateverTheSlots) {
  // Two slots are fewer than the four and five features copied, and fifteen are more, so the copy
  // is shown to depend on neither.
  for (const int slots : {2, 15}) {
    MaxCourbes = slots;
    allocate_arrays();
    // The first member is the colour. The offsets 0, 10 and 100 tell the three source tables
    // apart, so a copy from the wrong one shows up.
    for (int i = 1; i <= set_PKR_pattern.size(); ++i) set_PKR_pattern(i) = {i, 1, 1.5f, 1, 1};
    for (int i = 1; i <= set_PRF_pattern.size(); ++i) set_PRF_pattern(i) = {10 + i, 1, 1.5f, 1, 1};
    for (int i = 1; i <= slots; ++i) set_pattern(i) = {100 + i, 4, 1.5f, 1, 1};
    definition_couleurs();
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(PKR_pattern(i).color, i) << slots;
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(PRF_pattern(i).color, 10 + i) << slots;
    if (slots > 5) {
      EXPECT_EQ(PKR_pattern(6).color, 0) << "no sixth fit-result curve";
      EXPECT_EQ(PRF_pattern(5).color, 0);
    }
    EXPECT_EQ(pattern(slots).color, 100 + slots);
  }
}

TEST_F(CurvaneInitParam, ResetTakesTheNewDimensionsOfTheSettings) {
  write("curvane.set", "[DIMENSIONS OF ARRAYS]\n4\n200\n30\n");
  get_dimensions_arrays();
  allocate_arrays();
  // Rewritten after the allocation, so the 6 columns, 300 rows and 40 reflections expected below
  // can only come from reset_state reading the file again.
  write("curvane.set", "[DIMENSIONS OF ARRAYS]\n6\n300\n40\n");
  Npat = 3;
  reset_state();
  EXPECT_EQ(X.rows(), 300);
  EXPECT_EQ(X.cols(), 6);
  EXPECT_EQ(H_ref.size(), 40);
  EXPECT_EQ(Npat, 0);
}

TEST_F(CurvaneInitParam, MainWindowFractionsAndOptionsOfTheSettings) {
  struct Case {
    const char* what;
    const char* lines;
    window_fractions_t w;
  };
  // A start that is too large falls back to 0.1, and a size is cut to what remains: 0.9 and 0.95
  // become 0.1 and 1 - 0.1 = 0.9. A negative size also takes the remainder, 1 - 0.2 = 0.8. A line
  // without four numbers gives 0.1 0.1 0.8 0.8, not the window left by the case before.
  const Case cases[] = {
      {"as given", "0.05 0.1 0.6 0.7", {0.05f, 0.1f, 0.6f, 0.7f}},
      {"too far right and too wide", "0.9 0.2 0.95 0.9", {0.1f, 0.2f, 0.9f, 0.8f}},
      {"negative sizes", "0.2 0.3 -1 -1", {0.2f, 0.3f, 0.8f, 0.7f}},
      {"three fields", "0.2 0.3 0.5", {0.1f, 0.1f, 0.8f, 0.8f}},
      {"letters", "0.2 a 0.5 0.5", {0.1f, 0.1f, 0.8f, 0.8f}},
  };
  allocate_arrays();
  for (const Case& c : cases) {
    // The three options use different spellings of yes and no: a full word, a single letter and a
    // digit.
    write("curvane.set", std::string("[MAIN WINDOW POSITION AND SIZE]\n") + c.lines +
                             "\n\n[OPTIONS]\nWrite_Log_File = Yes\nskip_exit_message=n\nLocked_Cursor = 1\n\n");
    read_curvane_set(false);
    EXPECT_FLOAT_EQ(cvq_window.x, c.w.x) << c.what;
    EXPECT_FLOAT_EQ(cvq_window.y, c.w.y) << c.what;
    EXPECT_FLOAT_EQ(cvq_window.width, c.w.width) << c.what;
    EXPECT_FLOAT_EQ(cvq_window.height, c.w.height) << c.what;
    EXPECT_TRUE(log_file);
    EXPECT_TRUE(locked_cursor);
    EXPECT_FALSE(skip_exit_message);
  }
  write("curvane.set", "[BACKGROUND SCREEN]\nscreen: RGB(  1,  2,  3)\ntext: 255\nplot:\nframe: RGB(x)\n");
  read_curvane_set(false);
  // Red is the lowest byte and blue the highest: 1 + 512 + 196608 = 197121.
  EXPECT_EQ(back_screen_color, 1 + 2 * 256 + 3 * 65536);
  EXPECT_EQ(back_text_color, 255);
  EXPECT_EQ(back_plot_color, 0xFFFFFF) << "a blank value keeps the default";
  // A malformed colour becomes 0, unlike the blank value above.
  EXPECT_EQ(frame_color, 0);
  // The cases above switched the log on. This file has no options section, so the reading puts it
  // back to off.
  EXPECT_FALSE(log_file);
  EXPECT_EQ(sigY.cols(), 1);
}

TEST_F(CurvaneInitParam, TheLogOfAnEarlierRunIsRemovedOnceWhenASettingsFileExists) {
  allocate_arrays();
  write("curvane.log", "old run\n");
  init_param();
  // The first reading finds no settings file. It must not use up the single removal, which the
  // second reading still has to carry out.
  std::filesystem::remove("curvane.set");
  read_curvane_set(false);
  EXPECT_TRUE(std::filesystem::exists("curvane.log")) << "no settings file: nothing removed";
  write("curvane.set", "LOG FILE\ny\n");
  read_curvane_set(false);
  EXPECT_TRUE(log_file);
  EXPECT_FALSE(std::filesystem::exists("curvane.log"));
  write("curvane.log", " > this run\n");
  read_curvane_set(false);
  EXPECT_EQ(klvr_test::read_file("curvane.log"), " > this run\n") << "a later reading keeps the run's log";
}

}  // namespace
