// The command line: the argument forms, the format of a name by its
// extension, the accepted formats, and each refusal with its message and
// the start that follows (the ordinary one, or the window without data).
#include <gtest/gtest.h>

#include "curvane/model/shell/curvane_params.h"
#include "tests/curvane/model/script/script_fixture.h"

namespace {

using namespace curvane;
using CurvaneScriptLine = CurvaneScriptTest;

// The three settable defaults get values that no other extension in the table yields, so the .dat,
// .uxd and .prf rows can pass only if these variables are consulted. Letter case does not matter:
// SCAN.XY and scan.xy both give 1.
TEST_F(CurvaneScriptLine, FormatOfANameByItsExtension) {
  my_cmd_line_default_format_dat = 6;
  my_cmd_line_default_format_uxd = 56;
  my_cmd_line_default_format_prf = 101;
  struct Case {
    const char* name;
    int format;
  };
  // The last dot of the name decides, so a.b.xy is an .xy file, while the dot in the folder job.v2
  // does not count as an extension. An unknown extension gives 999, and so does .buf.
  const Case cases[] = {
      {"scan.xy", 1},          {"C:/Data/SCAN.XY", 1}, {"a.INT", 1},       {"a.sub", 2},     {"a.SIM", 2},
      {"a.dat", 6},            {"a.uxd", 56},          {"a.dql", 9},       {"a.cpi", 12},    {"a.udf", 13},
      {"a.jcp", 13},           {"a.csv", 13},          {"a.XRDML", 13},    {"a.txt", 15},    {"a.asc", 15},
      {"a.spc", 16},           {"a.cnt", 52},          {"a.mpd", 53},      {"a.00", 55},     {"a.pkr", 100},
      {"a.prf", 101},          {"a.pat", 103},         {"a.gra", 104},     {"a.cif", 105},   {"a.plg", 106},
      {"a.mic", 201},          {"a.whp", 202},         {"a.ass", 203},     {"a.pgf", -1},    {"a.xyy", -2},
      {"a.seq", -10},          {"scan1.abc", 999},     {"list.buf", 999},  {"a.b.xy", 1},    {"noext", -5},
      {"job.v2/noext", -5},
  };
  for (const Case& c : cases) {
    // The start value -5 is also the answer expected for a name without an extension, so those
    // rows hold whether the call stores -5 or leaves the variable alone.
    int format = -5;
    get_numero_format(c.name, format);
    EXPECT_EQ(format, c.format) << c.name;
  }
  // These calls follow one another without a reset, since the point is what a later name does to
  // the flags an earlier one raised: scan.csv must lower the UXD flag that scan.UXD set.
  int format = 0;
  get_numero_format("scan.UXD", format);
  EXPECT_TRUE(BAXS_file.UXD);
  get_numero_format("scan.csv", format);
  EXPECT_FALSE(BAXS_file.UXD) << "the other flags of a record are cleared";
  EXPECT_TRUE(PAN_file.CSV);
  get_numero_format("scan.pkr", format);
  EXPECT_TRUE(file_type.PKR);
}

// The sweep covers both sides of the edges of each range, such as 16 and 17 or 58 and 59. It also
// shows that -10, -5 and 999, which a name can yield above, are refused here.
TEST_F(CurvaneScriptLine, AcceptedFormats) {
  for (int f = -12; f <= 1000; ++f) {
    // The flag goes in as true, so a refusal shows only if test_format clears it.
    bool ok = true;
    test_format(f, ok);
    const bool expected =
        f == -2 || f == -1 || (f >= 1 && f <= 16) || (f >= 51 && f <= 58) || (f >= 100 && f <= 106) ||
        (f >= 201 && f <= 204);
    EXPECT_EQ(ok, expected) << f;
  }
}

// Blanks and commas both separate fields, quotes of either kind keep blanks inside one field, and
// a doubled quote within quotes stands for one. Separators alone yield no empty field.
TEST_F(CurvaneScriptLine, FreeFields) {
  EXPECT_EQ(free_fields("  a.dat, 2  'my data.dat' \"it\"\"s\"  "),
            (std::vector<std::string>{"a.dat", "2", "my data.dat", "it\"s"}));
  EXPECT_TRUE(free_fields("  ,  ").empty());
  EXPECT_EQ(integer_field("6"), 6);
  // The whole field must be an integer: neither the leading 6 of 6.5 nor the digit inside
  // scan1.dat is taken.
  EXPECT_FALSE(integer_field("6.5"));
  EXPECT_FALSE(integer_field("scan1.dat"));
  EXPECT_FALSE(real_field("NaN"));
  EXPECT_FALSE(real_field("1/2"));
  EXPECT_EQ(real_field("2.5"), 2.5f);
}

// The files start with different intensities, 1, 4 and 7, so first_y tells which one was read even
// when two share the name Scan1.XY.
TEST_F(CurvaneScriptLine, ArgumentFormsThatPlotAtOnce) {
  write("C:/Data/Scan1.XY", "10 1\n11 2\n12 3\n");
  write("Data/Scan1.XY", "10 4\n11 5\n12 6\n");
  write("scan1.dat", "scan\n 10.0 1.0 12.0\n 7 8 9\n");
  my_cmd_line_default_format_dat = 2;
  struct Case {
    std::vector<std::string> args;
    std::string file;
    int format;
    float first_y;
  };
  // Backslashes come out as slashes in the stored name. The format may stand before or after the
  // file name. Format 0 marks the row that must plot nothing.
  const Case cases[] = {
      {{"C:\\Data\\Scan1.XY"}, "C:/Data/Scan1.XY", 1, 1.0f},
      {{"Data/Scan1.XY"}, "Data/Scan1.XY", 1, 4.0f},
      {{"scan1.dat"}, "scan1.dat", 2, 7.0f},
      {{"scan1.dat", "2"}, "scan1.dat", 2, 7.0f},
      {{"2", "scan1.dat"}, "scan1.dat", 2, 7.0f},
      {{"scan1.dat", "2", "1"}, "scan1.dat", 2, 7.0f},
      {{"Data/Scan1.XY 1"}, "Data/Scan1.XY 1", 0, 0.0f},  // one argument holding a blank: one name
  };
  for (const Case& c : cases) {
    fresh(15, 100);
    calls.clear();
    boxes.clear();
    start(c.args);
    if (c.format == 0) {
      EXPECT_FALSE(run_Curvane_by_command_line) << c.args[0];
      EXPECT_TRUE(calls.empty());
      continue;
    }
    EXPECT_EQ(current_file_name, c.file);
    EXPECT_EQ(Num_file_format, c.format) << c.args[0];
    ASSERT_EQ(Npat, 1) << c.args[0] << "\n" << all_boxes();
    EXPECT_EQ(Y(1, 1), c.first_y);
    EXPECT_EQ(scroll_name.pattern, c.file);
    EXPECT_EQ(scroll_name.selected, c.file);
    EXPECT_TRUE(run_Curvane_by_command_line);
    EXPECT_EQ(joined_calls(), "rw_main;loop;");
    EXPECT_TRUE(boxes.empty()) << all_boxes();
  }
}

TEST_F(CurvaneScriptLine, LastAndCommandFiles) {
  // "last" and every name beginning with it: the plot saved at the close.
  for (const char* arg : {"last", "LAST", "lastscan.dat"}) {
    fresh(15, 100);
    calls.clear();
    boxes.clear();
    start({arg});
    ASSERT_EQ(boxes.size(), 1u) << arg;
    EXPECT_EQ(boxes[0].text, " ==> last.pgf does not exist in the current directory");
    EXPECT_FALSE(run_Curvane_by_command_line);
  }
  write("last.pgf", "plot\n");
  calls.clear();
  // With the file present, the same argument reaches the plot file reader, and the recorded call
  // carries both the mode PGF and the current file name.
  start({"last"});
  EXPECT_EQ(calls.front(), "pgf PGF last.pgf");

  // A command file runs and nothing is shown; with a format it is data.
  write("run.cmd", "FILE scan1.dat 2\nMULTIPLY_Y 2\n");
  write("scan1.dat", "scan\n 10.0 1.0 12.0\n 7 8 9\n");
  fresh(15, 100);
  calls.clear();
  start({"run.cmd"});
  EXPECT_TRUE(run_curvane_by_command_file);
  EXPECT_TRUE(run_Curvane_by_command_line);
  ASSERT_EQ(Npat, 1);
  // The first intensity 7 was doubled by the MULTIPLY_Y line, which shows that the command after
  // FILE ran too.
  EXPECT_EQ(Y(1, 1), 14.0f);
  EXPECT_TRUE(calls.empty());

  fresh(15, 100);
  // start() lowers both flags before the arguments are read, so a false flag here means that the
  // explicit format kept run.cmd from being run as commands.
  start({"run.cmd", "1"});
  EXPECT_FALSE(run_curvane_by_command_file);
  EXPECT_EQ(Num_file_format, 1);
  EXPECT_EQ(data_file(1).name, "run.cmd");
}

TEST_F(CurvaneScriptLine, BufferFiles) {
  write("x1.xy", "1 10\n2 20\n");
  write("x2.xy", "1 30\n2 40\n");
  write("list.buf", "TITLE two scans\nx1.xy\nx2.xy\n");
  start({"list.buf", "1"});
  ASSERT_EQ(Npat, 2) << all_boxes();
  // 40 is the last value of x2.xy, so the files were loaded in the order of the list, and the
  // TITLE line was not taken for a file.
  EXPECT_EQ(Y(2, 2), 40.0f);
  EXPECT_FALSE(fichier_tampon);
  EXPECT_EQ(joined_calls(), "rw_main;loop;");

  fresh(15, 100);
  calls.clear();
  // Without a format the .buf extension gives 999, which is not an accepted number, hence the
  // refusal.
  start({"list.buf"});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "! Erroneous format in command line !");
  EXPECT_FALSE(run_Curvane_by_command_line);
  EXPECT_EQ(Npat, 0);
  EXPECT_EQ(joined_calls(), "rw_main;loop;") << "the window opens without data";
}

TEST_F(CurvaneScriptLine, RefusalsAndTheStartThatFollows) {
  write("scan1.abc", "1 2\n");
  write("scan1.dat", "scan\n 10.0 1.0 12.0\n 7 8 9\n");
  write("noext", "1 2\n");
  struct Case {
    std::vector<std::string> args;
    int default_dat;
    std::string box, caption;
    bool window;  // the window opens without data (else the ordinary start)
  };
  // The files of the first three rows and scan1.dat exist, so those refusals come from the name,
  // the format or the arguments. gone.xy and missing.cmd are never written, so there it is the
  // file that is absent.
  const Case cases[] = {
      {{"scan1.abc"}, 1, "! Erroneous format in command line !", "Curvane message: ", true},
      {{"scan1.dat"}, 0,
       "!! Undetermined format !! (complete the line [MY COMMAND LINE DEFAULT FORMATS] in curvane.set)",
       "Curvane WARNING:", true},
      {{"noext"}, 1, "! No extension in the data file name !", "Curvane message: ", false},
      {{"gone.xy"}, 1, " ==> gone.xy does not exist in the current directory", "Curvane WARNING:", false},
      {{"scan1.dat", "77"}, 1, "! Erroneous Curvane format number !", "Curvane message: ", false},
      {{"scan1.dat", "0"}, 1, "! Erroneous Curvane format number !", "Curvane message: ", false},
      {{"scan1.dat", "x.dat"}, 1, "! Problem in reading the arguments !", "Curvane message: ", false},
      {{"missing.cmd"}, 1, "! missing.cmd command file does not exist !", "Curvane message: ", false},
  };
  for (const Case& c : cases) {
    fresh(15, 100);
    calls.clear();
    boxes.clear();
    my_cmd_line_default_format_dat = c.default_dat;
    start(c.args);
    ASSERT_EQ(boxes.size(), 1u) << c.args[0] << "\n" << all_boxes();
    EXPECT_EQ(boxes[0].text, c.box);
    EXPECT_EQ(boxes[0].caption, c.caption);
    EXPECT_EQ(Npat, 0);
    EXPECT_EQ(joined_calls(), c.window ? "rw_main;loop;" : "") << c.args[0];
    // For a missing command file this test leaves the state of the flag open.
    if (c.args[0] != "missing.cmd") {
      EXPECT_FALSE(run_Curvane_by_command_line) << c.args[0];
    }
  }
}

TEST_F(CurvaneScriptLine, NoArgumentIsTheOrdinaryStart) {
  // SetUp raises both flags and start() lowers them, so the check shows that a bare program name
  // does not raise the flag again.
  start({});
  EXPECT_FALSE(run_Curvane_by_command_line);
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
