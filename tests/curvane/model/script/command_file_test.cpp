// Command files run without a window: the keyword table with its
// synonyms, FILE and SUBSTRACT with their refusals, the needs-data rule,
// a blank line, the limits of PLOT, the defaults of a keyword without its
// value, and the messages that name the command file and its line.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>

#include "curvane/model/calc/calculation_hooks.h"
#include "curvane/model/files/file_hooks.h"
#include "curvane/model/plot/plot_state.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/macros.h"
#include "tests/curvane/model/script/script_fixture.h"
#include "tests/support/oracle.h"

namespace {

using namespace curvane;
using CurvaneScriptFile = CurvaneScriptTest;

TEST_F(CurvaneScriptFile, KeywordTableWithEverySynonym) {
  struct Row {
    const char* words;
    Script_Command command;
    bool needs_data;
    const char* mode;
  };
  const Row rows[] = {
      {"FILE", Script_Command::file, false, ""},
      {"SUBSTRACT", Script_Command::substract, false, ""},
      {"SAVE_AS_XY", Script_Command::save_as_xy, true, ""},
      {"SAVE_AS_INSTRM_0", Script_Command::save_as_instrm_0, true, ""},
      {"RESET", Script_Command::reset, false, ""},
      {"PLOT", Script_Command::plot, true, ""},
      {"BITMAP BMP CREATE_BITMAP CREATE_BMP EXPORT_AS_BITMAP EXPORT_AS_BMP SAVE_AS_BITMAP SAVE_AS_BMP",
       Script_Command::bitmap, true, ""},
      {"EPS PS POSTSCRIPT CREATE_EPS CREATE_PS CREATE_POSTSCRIPT EXPORT_AS_EPS EXPORT_AS_PS EXPORT_AS_POSTSCRIPT "
       "SAVE_AS_EPS SAVE_AS_PS SAVE_AS_POSTSCRIPT",
       Script_Command::postscript, true, ""},
      {"NORM_UXD UXD_NORMA NORMALISATION_UXD UXD_NORM UXD_NORMALISATION NORM_XRDML XRDML_NORMA "
       "NORMALISATION_XRDML XRDML_NORM XRDML_NORMALISATION",
       Script_Command::normalisation, true, ""},
      {"SHIFT_X", Script_Command::shift_x, false, ""},
      {"SHIFT_Y", Script_Command::shift_y, false, ""},
      {"OFFSET_X", Script_Command::offset_x, false, ""},
      {"OFFSET_Y", Script_Command::offset_y, false, ""},
      {"MULTIPLY_X", Script_Command::multiply_x, false, ""},
      {"MULTIPLY_Y", Script_Command::multiply_y, false, ""},
      {"FIT_SINGLE_PEAK", Script_Command::fit_single_peak, true, "CMD"},
      {"FIT_SINGLE_DOUBLET_CU", Script_Command::fit_single_peak, true, "CMD_CU"},
      {"FIT_SINGLE_DOUBLET_MO", Script_Command::fit_single_peak, true, "CMD_MO"},
      {"FIT_SINGLE_DOUBLET_CO", Script_Command::fit_single_peak, true, "CMD_CO"},
      {"FIT_SINGLE_DOUBLET_FE", Script_Command::fit_single_peak, true, "CMD_FE"},
      {"WAVE", Script_Command::wave, false, ""},
  };
  for (const Row& r : rows) {
    std::istringstream words(r.words);
    for (std::string w; words >> w;)
      for (const std::string& spelling : {w, l_case(w)}) {
        const auto kw = script_keyword(spelling);
        ASSERT_TRUE(kw) << spelling;
        EXPECT_EQ(kw->command, r.command) << spelling;
        EXPECT_EQ(kw->needs_data, r.needs_data) << spelling;
        EXPECT_EQ(kw->mode, r.mode) << spelling;
      }
  }
  for (const char* outside : {"FILES", "SHIFT", "TRANSF", "TRANSF_Q_TO_2THETA", "TRANSF_2THETA_2THETA", "SAVE_AS"})
    EXPECT_FALSE(script_keyword(outside)) << outside;
}

TEST_F(CurvaneScriptFile, TheThirtySixConversions) {
  const std::string names =
      "TRANSF_2THETA_TO_Q TRANSF_2THETA_Q TRANSF_2THETA_TO_D TRANSF_2THETA_D TRANSF_2THETA_TO_STL "
      "TRANSF_2THETA_STL TRANSF_2THETA_TO_S TRANSF_2THETA_S TRANSF_Q_2THETA TRANSF_Q_TO_D TRANSF_Q_D "
      "TRANSF_Q_TO_STL TRANSF_Q_STL TRANSF_Q_TO_S TRANSF_Q_S TRANSF_D_2THETA TRANSF_D_TO_Q TRANSF_D_Q "
      "TRANSF_D_TO_STL TRANSF_D_STL TRANSF_D_TO_S TRANSF_D_S TRANSF_STL_2THETA TRANSF_STL_TO_Q TRANSF_STL_Q "
      "TRANSF_STL_TO_D TRANSF_STL_D TRANSF_STL_TO_S TRANSF_STL_S TRANSF_S_2THETA TRANSF_S_TO_Q TRANSF_S_Q "
      "TRANSF_S_TO_D TRANSF_S_D TRANSF_S_TO_STL TRANSF_S_STL";
  const std::map<std::string, std::string> code{
      {"2THETA", "2theta"}, {"Q", "q"}, {"D", "d"}, {"STL", "stl"}, {"S", "1sd"}};
  std::istringstream words(names);
  for (std::string w; words >> w;) {
    const auto kw = script_keyword(w);
    ASSERT_TRUE(kw) << w;
    EXPECT_EQ(kw->command, Script_Command::transf);
    EXPECT_TRUE(kw->needs_data);
    std::string rest = w.substr(7);
    const std::size_t cut = rest.find('_');
    std::string to = rest.substr(cut + 1);
    if (to.rfind("TO_", 0) == 0) to = to.substr(3);
    EXPECT_EQ(kw->from, code.at(rest.substr(0, cut))) << w;
    EXPECT_EQ(kw->to, code.at(to)) << w;
  }
}

TEST_F(CurvaneScriptFile, FileInEitherOrderLowerCaseAndTheReadPatterns) {
  run("file a.dat 2\nFILE 2 b.dat\nsave_as_xy\n");
  ASSERT_EQ(Npat, 2) << all_boxes();
  EXPECT_EQ(Y(5, 1), 5.0f);
  EXPECT_EQ(Y(5, 2), 50.0f);
  EXPECT_EQ(current_file_name, "b.dat");
  EXPECT_EQ(num_file_on_screen, 2);
  EXPECT_EQ(last_file, 2);
  EXPECT_EQ(Theta_ini, 10.0f);
  EXPECT_EQ(Theta_fin, 14.0f);
  EXPECT_EQ(Theta_step, 1.0f);
  EXPECT_EQ(zoom_Xmin, 10.0f);
  EXPECT_EQ(zoom_Xmax, 14.0f);
  EXPECT_EQ(fichier_reduit, "b.dat");
  EXPECT_EQ(joined_calls(), "xy CMD  1.000000;");
  EXPECT_TRUE(boxes.empty()) << all_boxes();
}

TEST_F(CurvaneScriptFile, FileNamesKeepTheirCase) {
  write("Data/Mixed.DAT", "mixed\n 1.0 1.0 3.0\n 7 8 9\n");
  run("FILE Data\\Mixed.DAT 2\n");
  ASSERT_EQ(Npat, 1) << all_boxes();
  EXPECT_EQ(current_file_name, "Data/Mixed.DAT");
  EXPECT_EQ(data_directory, "Data/");
}

TEST_F(CurvaneScriptFile, ABlankLineEndsTheFileAndAKeywordOutsideTheTableIsSkipped) {
  run("FILE a.dat 2\nSHFT_X 1\nSAVE_AS_XY\n\nSAVE_AS_INSTRM_0\n");
  EXPECT_EQ(joined_calls(), "xy CMD  1.000000;");
  EXPECT_TRUE(boxes.empty()) << all_boxes();
}

TEST_F(CurvaneScriptFile, KeywordsNeedingDataDoNothingBeforeFile) {
  run("SAVE_AS_XY\nBMP\nEPS\nPLOT\nFIT_SINGLE_PEAK\nTRANSF_2THETA_TO_D\nNORM_UXD\nFILE a.dat 2\nSAVE_AS_INSTRM_0\n");
  EXPECT_EQ(joined_calls(), "instrm0 CMD;");
  EXPECT_EQ(X_space, 1);
}

TEST_F(CurvaneScriptFile, MultiplyYActsOnTheLastPatternOnly) {
  run("FILE a.dat 2\nFILE b.dat 2\nMULTIPLY_Y 2\nMULTIPLY_X 0.5\n");
  EXPECT_EQ(Y(3, 1), 3.0f);
  EXPECT_EQ(Y(3, 2), 60.0f);
  EXPECT_EQ(X(3, 1), 12.0f);
  EXPECT_EQ(X(3, 2), 6.0f);
}

TEST_F(CurvaneScriptFile, WaveAndItsCopperDefault) {
  struct Case {
    const char* line;
    float wave;
  };
  for (const Case& c : {Case{"WAVE 0", 1.54060f}, Case{"WAVE 0.7093", 0.7093f}, Case{"WAVE", 1.54060f},
                        Case{"WAVE abc", 1.54060f}, Case{"wave 0.0005", 1.54060f}}) {
    fresh(15, 100);
    run(std::string("FILE a.dat 2\n") + c.line + "\n");
    EXPECT_FLOAT_EQ(longueur_d_onde(1), c.wave) << c.line;
  }
  // No wavelength, nor one the exports' field holds: refused with its line.
  boxes.clear();
  fresh(15, 100);
  run("FILE a.dat 2\nWAVE 0.7093\nWAVE 2147483648\n");
  EXPECT_FLOAT_EQ(longueur_d_onde(1), 0.7093f);
  ASSERT_EQ(boxes.size(), 1u) << all_boxes();
  EXPECT_EQ(boxes[0].text,
            " ! WAVE 2.1475E+09: no wavelength (1000 angstroms or more): the line is refused ! (run.cmd, line 3)");
}

TEST_F(CurvaneScriptFile, ShiftsAndOffsets) {
  run("FILE a.dat 2\nFILE b.dat 2\nSHIFT_Y 100\nOFFSET_X 0.25\n");
  EXPECT_EQ(shift_y, 100.0f);
  EXPECT_EQ(Y(1, 1), 1.0f);
  EXPECT_EQ(Y(1, 2), 110.0f);
  EXPECT_EQ(common_offset_X, 0.25f);
  EXPECT_EQ(X(1, 1), 10.0f);
  EXPECT_EQ(X(1, 2), 10.25f);
}

TEST_F(CurvaneScriptFile, AnIndentedLineReadsTheArgumentsAfterItsKeyword) {
  run("FILE a.dat 2\nFILE b.dat 2\n  SHIFT_X 0.5\n\tMULTIPLY_Y 3\n");
  EXPECT_EQ(shift_x, 0.5f);
  EXPECT_EQ(X(1, 2), 10.5f);
  EXPECT_EQ(Y(1, 2), 30.0f);
}

TEST_F(CurvaneScriptFile, AKeywordWithoutItsValueTakesTheDefaultNotTheLastLinesValue) {
  run("FILE a.dat 2\nFILE b.dat 2\nWAVE 1.2\nSHIFT_X\nOFFSET_Y\nMULTIPLY_Y\n");
  EXPECT_EQ(shift_x, 0.0f);
  EXPECT_EQ(X(1, 2), 10.0f);
  EXPECT_EQ(common_offset_Y, 0.0f);
  // MULTIPLY_Y without its factor multiplies by 999, as the table says.
  EXPECT_EQ(Y(1, 2), 9990.0f);
}

TEST_F(CurvaneScriptFile, ResetKeepsTheRunUnattended) {
  run("FILE a.dat 2\nRESET\nBMP\nFILE b.dat 2\nBMP\n");
  EXPECT_TRUE(run_Curvane_by_command_line);
  EXPECT_TRUE(run_curvane_by_command_file);
  EXPECT_EQ(joined_calls(), "bmp CMD unattended;") << "the reset clears the data file: the first BMP waits";
  EXPECT_EQ(Npat, 1);
  EXPECT_EQ(Y(1, 1), 10.0f);
}

TEST_F(CurvaneScriptFile, PlotLimitsInIncreasingOrderAndTheLinesAfterItAreNotRun) {
  std::string counts;
  for (int i = 0; i < 41; ++i) counts += " 5";
  write("wide.dat", "wide\n 10.0 1.0 50.0\n" + counts + "\n");
  run("FILE wide.dat 2\nPLOT 40 20\nSAVE_AS_XY\n");
  EXPECT_EQ(zoom_Xmin, 20.0f);
  EXPECT_EQ(zoom_Xmax, 40.0f);
  EXPECT_TRUE(focus);
  EXPECT_EQ(joined_calls(), "rw_main;loop;");
}

// A command file draws nothing: the fit's window (the points above
// first_X up to last_X) is the line's limits, a limit not given the
// pattern's own end as it stands then (in d after a conversion).
TEST_F(CurvaneScriptFile, FitLimitsAndModes) {
  struct Case {
    const char* lines;
    const char* calls;
    float low, high;  // the first and last X inside the window
  };
  const Case cases[] = {
      {"FIT_SINGLE_DOUBLET_CO 13.5 11\n", "fit CMD_CO;", 11.0f, 13.5f},
      {"FIT_SINGLE_PEAK 12\n", "fit CMD;", 12.0f, 14.0f},
      {"FIT_SINGLE_PEAK\n", "fit CMD;", 10.0f, 14.0f},
      {"FIT_SINGLE_DOUBLET_FE 11 12\nFIT_SINGLE_DOUBLET_MO\n", "fit CMD_FE;fit CMD_MO;", 10.0f, 14.0f},
  };
  for (const Case& c : cases) {
    calls.clear();
    fresh(15, 100);
    std::vector<std::pair<float, float>> windows;
    script_hooks.fit_single_peak_procedure = [&](std::string_view m) {
      calls.push_back("fit " + std::string(m));
      windows.emplace_back(first_X, last_X);
    };
    run(std::string("FILE a.dat 2\n") + c.lines);
    EXPECT_EQ(joined_calls(), c.calls) << c.lines;
    ASSERT_FALSE(windows.empty()) << c.lines;
    EXPECT_LT(windows.back().first, c.low) << c.lines;
    EXPECT_EQ(std::nextafter(windows.back().first, 1e9f), c.low) << c.lines << ": the low end is in";
    EXPECT_EQ(windows.back().second, c.high) << c.lines;
    EXPECT_EQ(zoom_Xmin, c.low);
    EXPECT_EQ(zoom_Xmax, c.high);
  }
  // A window between two points holds none: the fit is skipped with its
  // line, and the zoom the exports draw stays the pattern's.
  calls.clear();
  boxes.clear();
  fresh(15, 100);
  script_hooks.fit_single_peak_procedure = [&](std::string_view m) { calls.push_back("fit " + std::string(m)); };
  run("FILE a.dat 2\nFIT_SINGLE_PEAK 12\nFIT_SINGLE_PEAK 12.2 12.3\n");
  EXPECT_EQ(joined_calls(), "fit CMD;");
  ASSERT_EQ(boxes.size(), 1u) << all_boxes();
  EXPECT_EQ(boxes[0].text, " ! No point in the plot window: no fit ! (run.cmd, line 3)");
  EXPECT_EQ(zoom_Xmin, 12.0f);
  EXPECT_EQ(zoom_Xmax, 14.0f);
  EXPECT_EQ(last_X, 14.0f);

  // After a conversion the whole pattern is its range in d.
  fresh(15, 100);
  float high = 0.0f;
  script_hooks.fit_single_peak_procedure = [&](std::string_view) { high = last_X; };
  run("FILE a.dat 2\nTRANSF_2THETA_TO_D\nFIT_SINGLE_PEAK\n");
  EXPECT_EQ(high, std::max(X(1, 1), X(5, 1)));
}

TEST_F(CurvaneScriptFile, SubstractWithItsFactorAndItsRefusals) {
  // Its own two files, whatever a FILE line loaded before; after it no
  // pattern is loaded, so the export of one is skipped.
  for (const char* before : {"", "FILE a.dat 2\n", "FILE b.dat 2\nFILE a.dat 2\n"}) {
    calls.clear();
    fresh(15, 100);
    run(std::string(before) + "SUBSTRACT b.dat a.dat 2 2.5\nSAVE_AS_INSTRM_0\n");
    EXPECT_EQ(joined_calls(), "xy CMD SUBSTRACT 2.500000;") << before << all_boxes();
    EXPECT_EQ(Npat, 0);
    EXPECT_EQ(num_file_on_screen, 3);
    EXPECT_EQ(data_file(1).name, "b.dat") << before;
    EXPECT_EQ(data_file(2).name, "a.dat") << before;
    ASSERT_EQ(sup, 1);
    EXPECT_EQ(Y(2, 3), 18.0f) << before;
  }

  struct Case {
    const char* line;
    const char* box;
  };
  const Case refused[] = {
      {"SUBSTRACT b.dat a.dat 14", "! Wrong format (#14) for SUBSTRACT routine !"},
      {"SUBSTRACT b.dat a.dat", " ! \"SUBSTRACT\" keyword needs at least 3 arguments (file_1, file_2, common format) !"},
      {"SUBSTRACT b.dat a.dat x", " ! Error reading 'REMOVE_FILES' argument in run.cmd !"},
      {"SUBSTRACT b.dat a.dat 2 x", " ! Error reading 'REMOVE_FILES' argument in run.cmd !"},
      {"SUBSTRACT b.dat a.dat 30", "! Erroneous Curvane format number !"},
      {"SUBSTRACT c.dat a.dat 2", " ==> c.dat does not exist in the current directory"},
  };
  for (const Case& c : refused) {
    calls.clear();
    boxes.clear();
    fresh(15, 100);
    run(std::string(c.line) + "\nFILE a.dat 2\nSAVE_AS_XY\n");
    ASSERT_EQ(boxes.size(), 1u) << c.line << "\n" << all_boxes();
    EXPECT_EQ(boxes[0].text, std::string(c.box) + " (run.cmd, line 1)") << c.line;
    EXPECT_TRUE(calls.empty()) << c.line << ": the run stops";
  }
}

TEST_F(CurvaneScriptFile, BadInputNamesTheFileAndLineAndNothingIsWrittenAfterIt) {
  write("short.dat", "short\n 10.0 1.0 20.0\n 1 2 3\n");
  struct Case {
    const char* line;
    const char* box;  // the start of the first box
  };
  const Case cases[] = {
      {"FILE missing.dat 2", " ==> missing.dat does not exist in the current directory (run.cmd, line 2)"},
      {"FILE a.dat", " ! Error reading 'FILE' arguments in run.cmd ! (run.cmd, line 2)"},
      {"FILE a.dat b.dat", " ! Error reading 'FILE' arguments in run.cmd ! (run.cmd, line 2)"},
      {"FILE a.dat 17", "! Erroneous Curvane format number ! (run.cmd, line 2)"},
      {"FILE short.dat 2", ""},
      {"SHIFT_X 1 2 3 4 5 6 7 8 9 10 11", " Too much arguments in the commandSHIFT_X !! (run.cmd, line 2)"},
  };
  for (const Case& c : cases) {
    calls.clear();
    boxes.clear();
    fresh(15, 100);
    run(std::string("WAVE 1\n") + c.line + "\nSAVE_AS_XY\nFILE b.dat 2\nSAVE_AS_XY\n");
    ASSERT_FALSE(boxes.empty()) << c.line;
    if (*c.box) {
      EXPECT_EQ(boxes[0].text, c.box) << c.line;
    }
    EXPECT_NE(boxes[0].text.find("(run.cmd, line 2)"), std::string::npos) << boxes[0].text;
    EXPECT_TRUE(calls.empty()) << c.line << ": " << joined_calls();
    EXPECT_TRUE(command_file_stopped) << c.line << ": the program ends with status 1";
  }
  run("FILE a.dat 2\nSAVE_AS_XY\n");
  EXPECT_FALSE(command_file_stopped) << "a run to its end ends with status 0";
}

TEST_F(CurvaneScriptFile, AMissingCommandFile) {
  run_command_file("absent.cmd");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "! absent.cmd command file does not exist !");
  EXPECT_EQ(boxes[0].caption, "Curvane message: ");
  EXPECT_TRUE(command_file_stopped);
}

TEST_F(CurvaneScriptFile, WithoutAUserTheMessagesNeverWaitForOne) {
  std::vector<std::string> unattended;
  script_hooks.unattended_box = [&](std::string_view text, std::string_view caption, int) {
    unattended.push_back(std::string(caption) + "|" + std::string(text));
    return answer_ok;
  };
  run("FILE a.dat 2\nFILE missing.dat 2\n");
  run_command_file("absent.cmd");
  EXPECT_TRUE(boxes.empty()) << all_boxes();
  EXPECT_EQ(unattended, (std::vector<std::string>{
                            "Curvane WARNING:| ==> missing.dat does not exist in the current directory (run.cmd, line 2)",
                            "Curvane message: |! absent.cmd command file does not exist !"}));
  // Once a PLOT line has handed the plot over, the boxes are the user's.
  unattended.clear();
  script_hooks.panelo_loop = [] { message_box("asked in the loop", "Curvane message:"); };
  run("FILE a.dat 2\nPLOT\n");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "asked in the loop");
  EXPECT_TRUE(unattended.empty());
}

// A command working on the loaded patterns, with none loaded, is skipped
// and said with its file and line (OFFSET_Y used to write past the
// arrays, TRANSF_2THETA_TO_Q to divide by a wavelength of 0).
TEST_F(CurvaneScriptFile, ACommandNeedingAPatternWithNoneLoadedIsSkippedAndSaid) {
  log_file = true;
  log_file_name = "curvane.log";
  const char* lines[] = {"OFFSET_Y 10",   "OFFSET_X 1", "SHIFT_Y 2",  "MULTIPLY_Y 2",     "MULTIPLY_X 2", "WAVE 1.2",
                         "TRANSF_2THETA_TO_Q", "SAVE_AS_XY", "EPS", "FIT_SINGLE_PEAK", "NORM_UXD"};
  std::string text;
  for (const char* l : lines) text += std::string(l) + "\n";
  run(text + "SUBSTRACT b.dat a.dat 2\nOFFSET_Y 10\n");
  EXPECT_EQ(joined_calls(), "xy CMD SUBSTRACT 1.000000;");
  EXPECT_EQ(X_space, 1);
  EXPECT_EQ(Y(1, 1), 10.0f) << "the pattern read by SUBSTRACT is left as it was";
  const std::string log = klvr_test::read_file("curvane.log");
  for (std::size_t k = 0; k <= std::size(lines); ++k) {
    const std::string keyword = k < std::size(lines) ? std::string(lines[k]).substr(0, std::string(lines[k]).find(' '))
                                                     : std::string("OFFSET_Y");
    const int line = k < std::size(lines) ? static_cast<int>(k) + 1 : static_cast<int>(std::size(lines)) + 2;
    EXPECT_NE(log.find("run.cmd, line " + std::to_string(line) + ": " + keyword +
                       " needs a loaded pattern and none is; the line is skipped"),
              std::string::npos)
        << keyword << "\n"
        << log;
  }
}

// The slot after the last pattern holds the calculated curve and the
// reflection marks that the drawings read: a FILE line that would fill it
// is refused with its line (15 FILE lines and EPS read past the arrays).
TEST_F(CurvaneScriptFile, AFileLinePastTheSlotsIsRefusedWithItsLine) {
  std::string text;
  for (int k = 0; k < 15; ++k) text += "FILE a.dat 2\n";
  run(text + "EPS\n");
  EXPECT_EQ(Npat, 14);
  ASSERT_EQ(boxes.size(), 1u) << all_boxes();
  EXPECT_EQ(boxes[0].text, " ! a.dat: 14 patterns are loaded already, as many as Max_Patterns of curvane.set allows: "
                           "the FILE line is refused ! (run.cmd, line 15)");
  EXPECT_TRUE(calls.empty()) << "the run stops: " << joined_calls();
}

// A factor, offset or shift that would leave a value infinite is refused
// before anything moves, with its line, and the run stops (MULTIPLY_Y 1e38
// wrote Infinity in the XY file and NaN in the PostScript file).
TEST_F(CurvaneScriptFile, AChangeThatLeavesAValueInfiniteIsRefused) {
  struct Case {
    const char* line;
    const char* box;
  };
  const Case cases[] = {
      {"MULTIPLY_Y 1e38", " ! MULTIPLY_Y 1.0000E+38: a value of the pattern would not be finite: the line is refused !"},
      {"MULTIPLY_X -1e38", " ! MULTIPLY_X -1.0000E+38: a value of the pattern would not be finite: the line is refused !"},
      {"OFFSET_Y 3.4e38", " ! OFFSET_Y 3.4000E+38: a value of the pattern would not be finite: the line is refused !"},
      {"SHIFT_Y 3e38", " ! SHIFT_Y 3.0000E+38: a value of the pattern would not be finite: the line is refused !"},
  };
  for (const Case& c : cases) {
    calls.clear();
    boxes.clear();
    fresh(15, 100);
    run(std::string("FILE a.dat 2\nFILE b.dat 2\nMULTIPLY_Y 1e36\n") + c.line + "\nSAVE_AS_XY\n");
    ASSERT_EQ(boxes.size(), 1u) << c.line << all_boxes();
    EXPECT_EQ(boxes[0].text, std::string(c.box) + " (run.cmd, line 4)");
    EXPECT_TRUE(calls.empty()) << c.line;
    for (int i = 1; i <= 5; ++i) {
      EXPECT_EQ(X(i, 2), 9.0f + static_cast<float>(i)) << c.line;
      EXPECT_EQ(Y(i, 2), 10.0f * static_cast<float>(i) * 1e36f) << c.line;
    }
  }
}

// A GSAS file asks its kind of a user; a command file has none: the kind
// comes from the first bank, and the log says which was taken.
TEST_F(CurvaneScriptFile, AGsasFileIsReadWithoutAskingItsKind) {
  struct Case {
    const char* bank;
    bool tof;
    const char* said;
  };
  const Case cases[] = {
      {"BANK 1 5 1 CONST 1000.0 2.0 0 0 STD", false, "GSAS data taken as constant wavelength"},
      {"BANK 1 5 1 CONST 100000.0 200.0 0 0 STD", true, "GSAS data taken as time of flight"},
  };
  for (const Case& c : cases) {
    fresh(15, 100);
    file_hooks.gsas_data_kind = [] { ADD_FAILURE() << "the dialog was opened"; };
    log_file = true;
    log_file_name = "curvane.log";
    write("bank.gsa", std::string("Title of a GSAS file\n") + c.bank + "\n   01000   01100   01200   01300   01400\n");
    run("FILE bank.gsa 11\n");
    ASSERT_EQ(Npat, 1) << c.bank << all_boxes();
    EXPECT_EQ(data_tof, c.tof) << c.bank;
    EXPECT_EQ(nombre_de_points(1), 5);
    EXPECT_NE(klvr_test::read_file("curvane.log").find("bank.gsa: " + std::string(c.said)), std::string::npos);
  }
  EXPECT_TRUE(static_cast<bool>(file_hooks.gsas_data_kind)) << "the dialog is the user's again after the run";
}

TEST_F(CurvaneScriptFile, AnEmptyRoutineIsSaidInTheLog) {
  script_hooks.create_postscript_file = nullptr;
  log_file = true;
  log_file_name = "curvane.log";
  run("FILE a.dat 2\nEPS\n");
  EXPECT_TRUE(orientation_paysage);
  const std::string log = klvr_test::read_file("curvane.log");
  EXPECT_NE(log.find("EPS is not available in this program"), std::string::npos) << log;
}

// Two instruments' real layouts, read by a command file (no user to ask
// the data kind): a spallation bank of logarithmic bins whose BANK line is
// the 14th (a title, "Monitor:", eleven '#' lines) and whose times of
// flight pass 100,000 microseconds, and a synchrotron bank of BINTYP CONS
// whose BANK line is the 17th. Every point as numpy reads the file.
TEST_F(CurvaneScriptFile, InstrumentGsasLayoutsAreReadWhole) {
  const auto made = klvr_test::run_python("tests/curvane/model/script/oracles/gsas_layouts.py", {"make", "."});
  ASSERT_EQ(made.status, 0) << made.err;
  for (const auto& [file, tof] : {std::pair{"pg3.gsa", true}, std::pair{"11bm.gsa", false}}) {
    SCOPED_TRACE(file);
    fresh(15, 1000);
    run_Curvane_by_command_line = run_curvane_by_command_file = true;
    boxes.clear();
    file_hooks.gsas_data_kind = [] { ADD_FAILURE() << "the dialog was opened"; };
    run(std::string("FILE ") + file + " 11\nSAVE_AS_XY\n");
    ASSERT_EQ(Npat, 1) << all_boxes();
    EXPECT_EQ(data_tof, tof);
    const auto r = klvr_test::run_python("tests/curvane/model/script/oracles/gsas_layouts.py", {"read", file});
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream in(r.out);
    std::string word;
    int i = 0;
    for (double x = 0, y = 0, e = 0; in >> word >> x >> y >> e;) {
      ++i;
      ASSERT_LE(i, nombre_de_points(1));
      EXPECT_NEAR(X(i, 1), x, 1e-6 * std::fabs(x)) << "point " << i;
      EXPECT_NEAR(Y(i, 1), y, 1e-6 * std::fabs(y)) << "point " << i;
      EXPECT_NEAR(sigY(i, 1), e, 1e-6 * std::fabs(e)) << "point " << i;
    }
    EXPECT_EQ(i, nombre_de_points(1));
    EXPECT_GT(i, 250);
    EXPECT_EQ(joined_calls(), "xy CMD  1.000000;") << all_boxes();
    calls.clear();
  }
}

// A command file never waits on a dialog. A free-format file of four
// columns takes its first two (the choice of columns is a dialog); a
// conversion needing a value no pattern holds is skipped with its place;
// a multi-analyser file (format 51), whose reader resets the program, keeps
// the run unattended and writes its points.
TEST_F(CurvaneScriptFile, NoLineWaitsOnADialog) {
  // A fresh start of an unattended run whose dialogs must not open.
  const auto restart = [] {
    fresh(15, 100);
    run_Curvane_by_command_line = run_curvane_by_command_file = true;
    file_hooks.select_files = [] { ADD_FAILURE() << "the choice of columns was opened"; };
    calculation_hooks.select_longueurdonde = [](int) { ADD_FAILURE() << "the wavelength was asked"; };
    calculation_hooks.coefficient_passage = [](int) { ADD_FAILURE() << "the coefficient was asked"; };
  };
  restart();
  log_file = true;
  log_file_name = "curvane.log";
  write("m.dat", "# x and three counters\n10.0 1 100 1000\n10.5 2 200 2000\n11.0 3 300 3000\n");
  run("FILE m.dat 1\nSAVE_AS_XY\n");
  EXPECT_EQ(Npat, 1);
  EXPECT_EQ(num_file_on_screen, 1);
  ASSERT_GE(nombre_de_points(1), 2);
  EXPECT_EQ(Y(2, 1), 2.0f) << "the first y column";
  EXPECT_EQ(joined_calls(), "xy CMD  1.000000;");
  EXPECT_NE(klvr_test::read_file("curvane.log").find("m.dat: 4 columns; a command file takes the first two (x and the first y)"),
            std::string::npos);

  struct Case {
    const char* what;
    std::string file;
    float lambda;
    const char* line;
    const char* said;
  };
  const Case cases[] = {
      {"2theta to d without a wavelength", "FILE a.dat 2", 0.0f, "TRANSF_2THETA_TO_D",
       " ! TRANSF_2THETA_TO_D: pattern 1 has no wavelength (a WAVE line gives one), and a command file asks nothing: "
       "the line is skipped ! (run.cmd, line 2)"},
      {"time of flight to sin(theta)/lambda without its coefficient", "FILE tof.gsa 11", 1.5406f,
       "TRANSF_2THETA_TO_STL",
       " ! TRANSF_2THETA_TO_STL: pattern 1 has no conversion coefficient, and a command file asks nothing: the line is "
       "skipped ! (run.cmd, line 2)"},
  };
  write("tof.gsa", "t\nBANK 1 5 1 CONST 100000.0 200.0 0 0 STD\n   01000   01100   01200   01300   01400\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    boxes.clear();
    calls.clear();
    alpha1 = c.lambda;
    run(c.file + "\n" + c.line + "\nSAVE_AS_XY\n");
    ASSERT_GE(Npat, 1) << all_boxes();
    EXPECT_NE(all_boxes().find(c.said), std::string::npos) << all_boxes();
    EXPECT_EQ(X_space, 1) << "the patterns keep their space";
    EXPECT_EQ(joined_calls(), "xy CMD  1.000000;") << "the lines after it run";
    EXPECT_FALSE(command_file_stopped);
  }

  restart();
  calls.clear();
  bool reset_windows = false;
  shell_hooks.full_reset = [&] { reset_windows = true; };
  write("esrf.dat", "10.0 0 0 1 5 6 0 0\n10.1 0 0 1 7 8 0 0\n10.2 0 0 1 9 10 0 0\n");
  run("FILE esrf.dat 51\nSAVE_AS_XY\n");
  EXPECT_FALSE(reset_windows) << "a command file has no windows to reset";
  EXPECT_TRUE(run_curvane_by_command_file && run_Curvane_by_command_line);
  EXPECT_EQ(Npat, 2) << all_boxes();
  EXPECT_EQ(Y(3, 2), 10.0f);
  EXPECT_EQ(joined_calls(), "xy CMD  1.000000;");
}

}  // namespace
