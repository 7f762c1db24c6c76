// The dispatcher's bookkeeping and the readers' rules: counts, titles,
// sigmas, comment lines, the kinds of the free columns, the buffer file,
// the arrays made anew for raw data, and files refused with their name and
// line while what was loaded before stays as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "curvane/model/files/file_hooks.h"
#include "curvane/model/files/lecture_fichier.h"
#include "curvane/model/files/reflections_file.h"
#include "curvane/model/shell/curvane_params.h"
#include "platform/runtime/format.h"
#include "tests/curvane/model/files/files_fixture.h"
#include "tests/support/number_words.h"

namespace {

using namespace curvane;

// Entry i of the list becomes line i + 1 of the file; the ISIS test below counts on this to know
// the line it spoils.
std::string lines_of(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& l : v) s += l + "\n";
  return s;
}

std::string counts_text(int n, int per_line = 10) {
  std::string s;
  for (int i = 1; i <= n; ++i) s += std::to_string(100 + i) + (i % per_line == 0 || i == n ? "\n" : " ");
  return s;
}

class CurvaneFilesReaders : public CurvaneFilesTest {};

TEST_F(CurvaneFilesReaders, Format2CountsFromItsRangeLine) {
  fresh(15, 3000);
  // The number of points is the range over the step, taken to the nearest whole step, plus one:
  // (150 - 10) / 0.05 + 1 = 2801. A range of 0.04 is 0.8 of a step and gives 2 points; 0.02 is 0.4
  // of a step, which leaves a single point, and the file is refused.
  struct Case {
    std::string range;
    int points;  // 0: refused
  } cases[] = {
      {"10.0 0.05 150.0 Sample A at 300 K", 2801}, {"10 0.05 10.02", 0}, {"10 0.05 10.04", 2}, {"0 0.1 1.0", 11},
      {"10 0.05 9.0", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range);
    fresh(15, 3000);
    boxes.clear();
    // A range to be refused gets three counts all the same, so that a lack of counts cannot be
    // what refuses it.
    const int n = c.points > 0 ? c.points : 3;
    const bool ok = load("f2.dat", 2, "\n\n\n" + c.range + "\n" + counts_text(n));
    EXPECT_EQ(ok, c.points > 0) << all_boxes();
    if (ok) {
      EXPECT_EQ(nombre_de_points(1), c.points);
      EXPECT_EQ(TSX_format(1), 0);
    } else {
      EXPECT_EQ(Npat, 0);
      ASSERT_EQ(boxes.size(), 1u);
    }
  }
  fresh(15, 3000);
  ASSERT_TRUE(load("f2.dat", 2, "10.0 0.05 150.0 Sample A at 300 K\n" + counts_text(2801)));
  EXPECT_EQ(legend_main.text, "Sample A at 300 K");
  EXPECT_EQ(data_file(1).title, "f2.dat");
  boxes.clear();
  fresh(15, 3000);
  // boxes is not cleared between these two loads, so the second message is boxes[1]. A range too
  // short for two points and one that runs backwards have texts of their own.
  EXPECT_FALSE(load("f2.dat", 2, "10 0.05 10.02\n1 2\n"));
  EXPECT_EQ(boxes[0].text, "! Problem with THmin, step & THmax ! (line 1)");
  EXPECT_FALSE(load("f2.dat", 2, "10 0.05 9.0\n1 2\n"));
  EXPECT_EQ(boxes[1].text, "! THmin <= THmax ! (line 1)");
  EXPECT_EQ(boxes[1].caption, "Curvane message:f2.dat") << "the short caption";
}

// Every word of the suite's table of numbers as a count of a format-2
// file: a word that is no finite number refuses the file with a message
// box; a number is read as written (the free-form list takes "4.5-3" in
// the Fortran form, 4.5e-3).
TEST_F(CurvaneFilesReaders, EveryWordOfTheNumberTableAsACount) {
  for (const klvr_test::Number_Word& w : klvr_test::number_words) {
    const std::string word(w.word);
    SCOPED_TRACE(word);
    fresh(15, 3000);
    boxes.clear();
    // An empty value marks a word that must refuse the file; otherwise it is the number the count
    // has to come out as.
    const std::optional<double> read = klvr_test::list_value(w);
    // (11 - 10) / 0.5 + 1 = 3 points, with the word as the middle count. The counts on both sides
    // are plain, so a refusal can come from the word alone.
    const bool ok = load("f2.dat", 2, "10 0.5 11\n100 " + word + " 300\n");
    if (!read) {
      EXPECT_FALSE(ok);
      EXPECT_EQ(Npat, 0);
      EXPECT_EQ(boxes.size(), 1u);
      continue;
    }
    ASSERT_TRUE(ok) << all_boxes();
    EXPECT_FLOAT_EQ(Y(2, 1), static_cast<float>(*read));
  }
}

TEST_F(CurvaneFilesReaders, InstrumentFormatRules) {
  fresh(15, 1000);
  // Format 4: 803 points read 81 lines of ten pairs.
  std::string f4 = "l1\n" + std::string(32, ' ') + "title\nl3\n1 2 20.0 4 5 6 7 8 0.1\n 803\n";
  for (int line = 0; line < 81; ++line) {
    for (int k = 0; k < 10 && line * 10 + k < 803; ++k) f4 += " 1" + rt::fmt("(F8.0)", 100.0f + k);
    f4 += "\n";
  }
  ASSERT_TRUE(load("f4.dat", 4, f4)) << all_boxes();
  EXPECT_EQ(nombre_de_points(1), 803);
  EXPECT_FLOAT_EQ(X(803, 1), 20.0f + 802 * 0.1f);
  EXPECT_EQ(legend_main.text, "title");

  // Format 5: a negative count at point 7 takes the count of point 6.
  fresh(15, 100);
  std::string f5 = "1.0 0.1 2.0\n";
  std::string c, s;
  // Counts and sigmas alternate by line: up to ten counts, then the sigmas of the same points. The
  // 11 points from 1.0 to 2.0 make four lines, the last two with one value each.
  for (int i = 1; i <= 11; ++i) {
    c += rt::fmt("(F8.0)", i == 7 ? -5.0f : 10.0f * i);
    s += rt::fmt("(F8.1)", 3.0f);
    if (i % 10 == 0 || i == 11) {
      f5 += c + "\n" + s + "\n";
      c.clear();
      s.clear();
    }
  }
  ASSERT_TRUE(load("f5.dat", 5, f5)) << all_boxes();
  // The replacement stays with point 7: it shows 60 from point 6, and point 8 keeps its own 80.
  EXPECT_EQ(Y(7, 1), 60.0f);
  EXPECT_EQ(Y(8, 1), 80.0f);

  // Format 7: fifty data lines and the -1000 line give 490 points.
  fresh(15, 1000);
  std::string f7 = "title 7\n" + std::string(16, ' ') + "   0.050\n  10.000\n1000.0001000.000\n";
  for (int line = 0; line < 50; ++line) {
    for (int k = 0; k < 10; ++k) f7 += " 2   400";
    f7 += "\n";
  }
  // The count of -1000 marks the end of the data. BadFilesLeaveWhatWasLoaded has a file of this
  // format that stops without it and must be refused.
  f7 += " 0 -1000\n";
  ASSERT_TRUE(load("f7.dat", 7, f7)) << all_boxes();
  EXPECT_EQ(nombre_de_points(1), 490);
  // Each pair is 2 and 400, and the count is divided by the first number before the root is taken:
  // sqrt(400 / 2) = 14.14.
  EXPECT_FLOAT_EQ(sigY(1, 1), std::sqrt(400.0f / 2.0f));
  EXPECT_FLOAT_EQ(nb_det_moy, 2.0f);
}

TEST_F(CurvaneFilesReaders, Format10NormalisedOrRawCounts) {
  // Three pairs of time and count: (1, 10), (1, 10), (2, 40). Normalising brings each count to the
  // mean time, 4/3: 10 / 1 * 4/3 = 13.33 and 40 / 2 * 4/3 = 26.67. Read as raw counts the third
  // point stays 40.
  const std::string f10 = "1\n2\n3\n4\n10.0 0.1 10.2\n" + rt::fmt("(3(F6.0,F10.0))", 1.0f, 10.0f, 1.0f, 10.0f, 2.0f, 40.0f) + "\n";
  std::optional<int> answer = instrm11_normalised;
  // The hook captures answer by reference, so a later change of answer reaches the reader. The
  // zero-time case at the end changes it without setting a new hook.
  file_hooks.instrm11_data_type = [&] { return answer; };
  ASSERT_TRUE(load("f10.dat", 10, f10));
  EXPECT_NEAR(Y(1, 1), 13.333333f, 1e-5f);
  EXPECT_NEAR(Y(2, 1), 13.333333f, 1e-5f);
  EXPECT_NEAR(Y(3, 1), 26.666667f, 1e-5f);
  EXPECT_FLOAT_EQ(sigY(3, 1), std::sqrt(Y(3, 1)));
  EXPECT_EQ(TSX_format(1), 11);

  fresh(15, 100);
  file_hooks.instrm11_data_type = [&] { return answer; };
  answer = instrm11_raw;
  ASSERT_TRUE(load("f10.dat", 10, f10));
  EXPECT_EQ(Y(3, 1), 40.0f);

  fresh(15, 100);
  file_hooks.instrm11_data_type = [&] { return answer; };
  // An empty answer stands for a cancelled question: the load fails, but with no message box and
  // no pattern added.
  answer.reset();
  boxes.clear();
  EXPECT_FALSE(load("f10.dat", 10, f10)) << "cancelled";
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(Npat, 0);

  answer = instrm11_normalised;
  // The second time is 0, and normalising divides by the time. The refusal gives the number of the
  // point instead of a line.
  const std::string zero = "1\n2\n3\n4\n10.0 0.1 10.2\n" + rt::fmt("(3(F6.0,F10.0))", 1.0f, 10.0f, 0.0f, 10.0f, 2.0f, 40.0f) + "\n";
  EXPECT_FALSE(load("f10.dat", 10, zero));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, " ! Zero time at     2point !");
}

TEST_F(CurvaneFilesReaders, CommentLinesAndTheKindsOfFreeColumns) {
  // Lines starting with rem in either case, with ! or with # after blanks are passed over, as are
  // blank ones. A line above dashes is a title even if it holds numbers. Of two lines with the
  // same X one point remains, with the later Y: 15, not 10. A comma separates columns as a blank
  // does.
  struct Case {
    std::string name, text;
    int patterns, points;
    float x1, y1;
  } cases[] = {
      {"rem.dat", "rem a remark\n  # hash after blanks\nREM\n! bang\n\n1.0 10\n2.0 20\n", 1, 2, 1.0f, 10.0f},
      {"dashes.dat", "Title line 1.0 2.0\n----------------\n1.0 10\n2.0 20\n", 1, 2, 1.0f, 10.0f},
      {"dup.dat", "1.0 10\n1.0 15\n2.0 20\n", 1, 2, 1.0f, 15.0f},
      {"one.dat", "5\n6\n7\n8\n9\n", 1, 5, 1.0f, 5.0f},
      {"comma.dat", "1.0,10\n2.0,20\n", 1, 2, 1.0f, 10.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh(15, 100);
    ASSERT_TRUE(load(c.name, 1, c.text)) << all_boxes();
    EXPECT_EQ(Npat, c.patterns);
    EXPECT_EQ(nombre_de_points(1), c.points);
    EXPECT_EQ(X(1, 1), c.x1);
    EXPECT_EQ(Y(1, 1), c.y1);
  }
  fresh(15, 100);
  // X is 0 here after fresh, so the 5 found after the load was put there by the reader. A file of
  // one column gives the Y values, and X is the point number: point 5 has X = 5 and Y = 9.
  EXPECT_EQ(X(5, 1), 0.0f);
  ASSERT_TRUE(load("one.dat", 1, "5\n6\n7\n8\n9\n"));
  EXPECT_EQ(X(5, 1), 5.0f);

  // A GENERAL file with another extension is a plain file whose first
  // line is data, and that line does not read.
  fresh(15, 100);
  EXPECT_FALSE(load("general.dat", 1, "GENERAL\n1.5406\n1.0 10\n2.0 20\n"));
  // Only comment lines.
  fresh(15, 100);
  boxes.clear();
  EXPECT_FALSE(load("empty.dat", 1, "! nothing\n# here\n"));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "empty.dat file contains no data !!");
}

TEST_F(CurvaneFilesReaders, ManyColumnsBecomePatternsNamedByTheirColumn) {
  int dialogs = 0;
  file_hooks.select_files = [&] { ++dialogs; };
  std::string text;
  // Four columns are X and three Y columns, so these lines make three patterns of 11 points.
  // Column p + 1 holds p on every line, which is why Y(4, p) must equal p.
  for (int i = 0; i < 11; ++i) text += std::to_string(10 + i) + " 1 2 3\n";
  ASSERT_TRUE(load("many.dat", 1, text));
  EXPECT_EQ(Npat, 3);
  EXPECT_TRUE(file_type.multicolonnes);
  for (int p = 1; p <= 3; ++p) {
    EXPECT_EQ(nombre_de_points(p), 11) << "every data line, the last too";
    EXPECT_EQ(X(11, p), 20.0f);
    EXPECT_EQ(Y(4, p), static_cast<float>(p));
    EXPECT_FALSE(sigma(p)) << "no sigma for the column patterns";
  }
  EXPECT_EQ(data_file(1).title, "column  2");
  EXPECT_EQ(data_file(3).title, "column  4");
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(nb_item, 2 * 3 + 2);

  // 120 Y columns with 200 slots: 120 patterns, no selection dialog.
  fresh(200, 20);
  dialogs = 0;
  file_hooks.select_files = [&] { ++dialogs; };
  text.clear();
  for (int i = 0; i < 4; ++i) {
    text += std::to_string(10 + i);
    for (int c = 0; c < 120; ++c) text += " " + std::to_string(c);
    text += "\n";
  }
  ASSERT_TRUE(load("wide.dat", 1, text));
  EXPECT_EQ(Npat, 120);
  EXPECT_EQ(data_file(1).title, "column  2");
  // Titles count X as column 1, so pattern p is column p + 1. The number is padded to two
  // characters and simply grows beyond them: "column  2", "column 10", "column 121".
  EXPECT_EQ(data_file(9).title, "column 10");
  EXPECT_EQ(data_file(120).title, "column 121");
  EXPECT_EQ(dialogs, 0);
}

TEST_F(CurvaneFilesReaders, AFileOfExactlyMaxPointsIsRead) {
  // Two columns, and X with three Y columns (whose last line counts as
  // every other).
  for (const char* ys : {"", " 2 3"}) {
    SCOPED_TRACE(*ys ? "many columns" : "two columns");
    fresh(15, 100);
    boxes.clear();
    std::string text;
    for (int i = 1; i <= 100; ++i) text += std::to_string(i) + ".0 " + std::to_string(i) + ys + "\n";
    ASSERT_TRUE(load("full.dat", 1, text)) << all_boxes();
    EXPECT_EQ(nombre_de_points(1), 100);
    EXPECT_EQ(X(100, 1), 100.0f);
    // Point 100 is the last that fits. With one line more the file is refused as a whole instead
    // of being cut at 100, and Npat stays 0, so no partly filled pattern is left to plot.
    fresh(15, 100);
    boxes.clear();
    EXPECT_FALSE(load("over.dat", 1, text + "101.0 1" + ys + "\n"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "! The file over.dat holds more than 100 points; MaxPoints is 100: please increase MaxPoints in \"curvane.set\" !");
    EXPECT_EQ(Npat, 0);
  }
}

TEST_F(CurvaneFilesReaders, TimeOfFlightAndConstantWavelengthDoNotMix) {
  // Nothing in these files names their kind, so it has to come from the X values: 500 and 510 are
  // taken as time of flight, 35 and 36 as constant wavelength. The first file settles the kind and
  // the X legend, and the second is refused for not agreeing.
  ASSERT_TRUE(load("tof.dat", 1, "500 10\n510 12\n"));
  EXPECT_TRUE(data_tof);
  EXPECT_EQ(legend_X.text, legend_tof);
  boxes.clear();
  EXPECT_FALSE(load("cw.dat", 1, "35 10\n36 12\n"));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "! Constant wavelength data cannot be mixed with time of flight data !");
  EXPECT_EQ(boxes[0].caption, "Curvane message: cw.dat");
  EXPECT_EQ(Npat, 1);
}

TEST_F(CurvaneFilesReaders, LaterSigmasGoToTheirColumnAndTheFirstComesBack) {
  sigma_arrays = true;
  allocate_sigma_arrays();
  // Neither file has a sigma column, so sigma is the square root of Y: 4 and 9 give 2 and 3 in
  // column 1, 16 and 25 give 4 and 5 in column 2. Column 1 is checked after the second load, to
  // see that it was not overwritten.
  ASSERT_TRUE(load("a.dat", 1, "1 4\n2 9\n"));
  ASSERT_TRUE(load("b.dat", 1, "1 16\n2 25\n"));
  EXPECT_EQ(sigY(1, 1), 2.0f);
  EXPECT_EQ(sigY(2, 1), 3.0f);
  EXPECT_EQ(sigY(1, 2), 4.0f);
  EXPECT_EQ(sigY(2, 2), 5.0f);
  EXPECT_TRUE(sigma(2));
}

TEST_F(CurvaneFilesReaders, IsisBanksTitleOnlyThemselves) {
  ASSERT_TRUE(load("scan1.dat", 1, "1 4\n2 9\n"));
  // The two banks take slots 2 and 3, after the scan already loaded, and only these get BANK
  // titles. Sigmas of this format are multiplied by 1000, so the 0.2 of the last line is expected
  // as 200.
  ASSERT_TRUE(load("banks.dat", 14, "title\n1000 1 0.1\nBANK 1\n1000 1 0.1\n1010 2 0.1\nBANK 2\n2000 3 0.1\n2020 4 0.2\n"));
  EXPECT_EQ(Npat, 3);
  EXPECT_EQ(nb_pattern_to_plot, 3);
  EXPECT_EQ(data_file(1).title, "scan1.dat");
  EXPECT_EQ(data_file(2).title, "BANK_1");
  EXPECT_EQ(data_file(3).title, "BANK_2");
  EXPECT_EQ(nombre_de_points(2), 2) << "the line before the first BANK line is passed over";
  EXPECT_EQ(sigY(2, 3), 200.0f);
  EXPECT_EQ(sigY(2, 1), 3.0f) << "the first pattern keeps its sigmas";
  EXPECT_TRUE(data_tof);
}

// Format 14: a line of a bank that is not X, Y and sigma is refused at its
// line, at the start of a bank, in its middle and as the file's last line;
// the patterns loaded before stay.
TEST_F(CurvaneFilesReaders, IsisLinesThatDoNotReadAreRefusedAtTheirLine) {
  const std::vector<std::string> isis = {
      "ISIS normalised", "BANK 1 6 6 CONST", "1000.0 0.1200 0.00600", "1010.0 0.1300 0.00650",
      "1020.0 0.1491 0.00746", "1030.0 0.1500 0.00750", "1040.0 0.1400 0.00700", "1050.0 0.1300 0.00650",
      "BANK 2 5 5 CONST", "2000.0 0.2200 0.01100", "2020.0 0.2300 0.01150", "2040.0 0.2400 0.01200",
      "2060.0 0.2500 0.01250", "2080.0 0.2600 0.01300"};
  fresh(15, 100);
  ASSERT_TRUE(load("isis.dat", 14, lines_of(isis))) << all_boxes();
  ASSERT_EQ(Npat, 2);
  EXPECT_EQ(nombre_de_points(1), 6);
  EXPECT_EQ(nombre_de_points(2), 5);
  struct Case {
    int line;  // from 1
    std::string text;
  } cases[] = {
      {3, "1000.0 0.1200 abc"},   {5, "1O20.0 0.1491 0.00746"}, {10, "NaN 0.2200 0.01100"},
      {12, "2040.0 ? 0.01200"},   {12, "abc"},                  {14, "2080.0 inf 0.01300"},
      {14, "2080.0 0.2600"},      {6, "end of bank 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " at line " + std::to_string(c.line));
    fresh(15, 100);
    ASSERT_TRUE(load("good1.dat", 1, "10 4\n11 9\n"));
    const std::string before = loaded_state();
    boxes.clear();
    // A fresh copy of the good list with a single line replaced, so the line named in the message
    // can only be the spoilt one.
    auto v = isis;
    v[static_cast<std::size_t>(c.line - 1)] = c.text;
    EXPECT_FALSE(load("isis_bad.dat", 14, lines_of(v)));
    const std::string said = all_boxes();
    EXPECT_NE(said.find("isis_bad.dat"), std::string::npos) << said;
    EXPECT_NE(said.find("(line " + std::to_string(c.line) + ")"), std::string::npos) << said;
    EXPECT_EQ(loaded_state(), before);
  }
}

TEST_F(CurvaneFilesReaders, ExtensionsAreTakenFromTheFileNameOnly) {
  // A reader standing in for the vendor formats, which are read elsewhere;
  // theirs comes back at the end, for the tests that follow.
  const Pattern_Reader vendors = pattern_reader(13);
  set_pattern_reader(13, [] {
    nombre_de_points(Npat) = 2;
    X(1, Npat) = 1.0f;
    X(2, Npat) = 2.0f;
  });
  // The directory has a dot and the file name has none. Searching the whole path for the last dot
  // would give "1/scan1" as the extension, where the file in fact has none.
  write("run.1/scan1", "1 2\n");
  boxes.clear();
  EXPECT_TRUE(load("run.1/scan1", 13)) << all_boxes();
  EXPECT_EQ(data_file(1).title, "scan1");
  EXPECT_EQ(data_directory, "run.1/");
  // Format 13 takes a name without extension, while formats 9 and 15 refuse it. Npat is compared
  // with its value before the load, since a refusal must give back any slot taken for the file.
  for (int format : {9, 15}) {
    boxes.clear();
    const int before = Npat;
    EXPECT_FALSE(load("run.1/scan1", format));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Extension and data file format not compatible");
    EXPECT_EQ(Npat, before);
  }
  boxes.clear();
  // The extension alone refuses this file: the reader in place for format 13 would accept any
  // text, as it never looks at the file.
  EXPECT_FALSE(load("data.UXD", 13, "1 2\n"));
  EXPECT_EQ(boxes[0].text, "Extension and data file format not compatible");
  EXPECT_EQ(Npat, 1);
  set_pattern_reader(13, vendors);
}

TEST_F(CurvaneFilesReaders, RawCounterFilesGetTheirOwnArrays) {
  fresh(40, 100);
  const Pattern_Reader counters = pattern_reader(52);
  set_pattern_reader(52, [] {
    Npat = 3;
    for (int p = 1; p <= 3; ++p) nombre_de_points(p) = 1;
  });
  ASSERT_TRUE(load("raw.cnt", 52, "1 2 3\n"));
  // fresh asked for 40 patterns of 100 points; 80 and 5000 show that the arrays were made anew for
  // the raw format, whatever their size was before.
  EXPECT_EQ(MaxCourbes, 80);
  EXPECT_EQ(MaxPoints, 5000);
  EXPECT_EQ(current_file_name, "raw.cnt");
  EXPECT_EQ(Num_file_format, 52);
  EXPECT_EQ(data_file(1).name, "raw.cnt");
  EXPECT_EQ(data_file(3).title, "counter_3");
  EXPECT_EQ(nb_pattern_to_plot, 3);
  EXPECT_TRUE(file_type.COUNTERS);
  set_pattern_reader(52, counters);
}

TEST_F(CurvaneFilesReaders, BufferFiles) {
  data_directory = "/data/";
  // A blank line ends the list once it is reached: d.dat is left out of the first case, and the
  // third, which opens with a blank line, lists nothing but still counts as read. A quoted name
  // may hold blanks, and what follows the closing quote is dropped. TITLE and COMMENT both give
  // the title.
  struct Case {
    std::string text;
    std::vector<std::string> names;
    std::string title;
  } cases[] = {
      {"! list\nTITLE Two runs\na.dat\n\"b c.dat\" extra\n\nd.dat\n", {"/data/a.dat", "/data/b c.dat"}, "Two runs"},
      {"COMMENT A comment\n  # x\nrun1.dat\n", {"/data/run1.dat"}, "A comment"},
      {"\na.dat\n", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Both are cleared for each case, as the third expects an empty title and 0, where the second
    // leaves "A comment" and 1.
    legend_buf_text.clear();
    num_file_on_screen = 0;
    write("list.buf", c.text);
    current_file_name = "list.buf";
    lecture_fichier_tampon();
    EXPECT_TRUE(Lecture_ok);
    EXPECT_TRUE(fichier_tampon);
    ASSERT_EQ(nb_pattern_to_plot, static_cast<int>(c.names.size()));
    for (std::size_t i = 0; i < c.names.size(); ++i) EXPECT_EQ(data_file(static_cast<int>(i) + 1).name, c.names[i]);
    EXPECT_EQ(legend_buf_text, c.title);
    // A list of one file puts that file on screen at once; with two files, or none, the number
    // stays 0.
    EXPECT_EQ(num_file_on_screen, c.names.size() == 1 ? 1 : 0);
  }
  fichier_tampon = false;
  current_file_name = "missing.buf";
  lecture_fichier_tampon();
  EXPECT_FALSE(Lecture_ok);
  EXPECT_EQ(boxes.back().text, "! ERROR OPENING THE missing.buf FILE !");
}

TEST_F(CurvaneFilesReaders, TheFirstPatternCanBeRestored) {
  ASSERT_TRUE(load("first.dat", 1, "1 4\n2 9\n3 16\n"));
  // The legend is changed after the first load, so the empty text expected at the end shows that
  // it was restored with the pattern and not just left alone.
  legend_main.text = "after";
  ASSERT_TRUE(load("second.dat", 1, "1 1\n2 1\n"));
  ASSERT_TRUE(load("third.dat", 1, "1 1\n"));
  // Everything that belongs to the first file comes back together: its three points, sigmas, title
  // and legend. The two later patterns drop out of the count.
  fetcha_file_features();
  EXPECT_EQ(Npat, 1);
  EXPECT_EQ(nb_pattern_to_plot, 1);
  EXPECT_EQ(nombre_de_points(1), 3);
  EXPECT_EQ(Y(3, 1), 16.0f);
  EXPECT_EQ(sigY(3, 1), 4.0f);
  EXPECT_EQ(data_file(1).title, "first.dat");
  EXPECT_EQ(legend_main.text, "");
}

// Bad input over the formats: the file refused with its name (and its
// line where one is at fault), the patterns loaded before as they were.
TEST_F(CurvaneFilesReaders, BadFilesLeaveWhatWasLoaded) {
  const std::string xrdml = "<?xml version=\"1.0\"?>\n<xrdMeasurements>\n<intensities>1 2 3</intensities>\n";
  // Each head ends just where the data should begin. Alone it makes the "cut after the header"
  // rows, and with a few values added the "cut mid-line" ones. The UDF head promises (10.1 - 10) /
  // 0.02 + 1 = 6 counts and the JCP head 6 points, more than any row gives.
  const std::string xrdml_head = "<xrdMeasurements>\n<kAlpha1 unit=\"Angstrom\">1.54</kAlpha1>\n",
                    xrdml_scan = "<startPosition>10</startPosition>\n<endPosition>11</endPosition>\n"
                                 "<commonCountingTime unit=\"seconds\">1</commonCountingTime>\n",
                    udf_head = "DataAngleRange,  10.0000,  10.1000,/\nScanStepSize,   0.020,/\nRawScan\n",
                    jcp_head = "## FIRSTX=10.000\n## DELTAX=0.020\n## NPOINTS=6\n## XYDATA= X++<Y..Y>\n";
  struct Case {
    std::string what;
    int format;
    std::string text;
    // False where the fault lies in the file as a whole, such as an empty file or one without a
    // BANK line; the message then needs to give the name only.
    bool names_line;
    // Formats 9, 13 and 15 look at the extension, so their rows bring a name of their own;
    // otherwise the extension would refuse the file before the fault under test was met. "badrun"
    // has none, as the old Philips files of format 13 are named.
    std::string name = "bad.dat";
  } cases[] = {
      {"format 1 cut after X", 1, "1.0 10\n2.0 20\n3.0", true},
      {"format 1 ending a line with a slash", 1, "1.0 10\n2.0 /\n", true},
      {"format 1 empty", 1, "", false},
      {"XYDATA header without data", 1, "XYDATA\nINTER 1 1 0\n3\n4\n5\n6\n! x\n", false},
      {"title and dashes without data", 1, "title\n----------\n", false},
      {"chi cut short", 1, "t\nx\ny\n 5\n1 2\n2 3\n", true},
      {"format 2 cut after the header", 2, "10 0.1 11\n", true},
      {"format 2 cut in the counts", 2, "10 0.1 11\n1 2 3 4\n", true},
      {"format 2 given an XRDML file", 2, xrdml, true},
      {"format 2 empty", 2, "", false},
      {"format 3 cut mid-line", 3, "10 0.1 13\n 1   100 1   1", true},
      {"format 3 cut after the header", 3, "10 0.1 13\n", true},
      {"format 4 cut after the header", 4, "a\nb\nc\n1 2 3 4 5 6 7 8 0.1\n  20\n", true},
      {"format 5 cut in the sigmas", 5, "1 0.1 2\n     10.     10.\n", true},
      {"format 5 header of one point", 5, "1 0.1 1.0\n     10.\n     1.0\n", false},
      {"format 6 cut after the header", 6, "t\n2\n3\n     1           0.        0.    0     1000.     1000.\n1 0.1 2\n", true},
      {"format 7 without its marker", 7, "t\n" + std::string(16, ' ') + "   0.050\n  10.000\n   1.000   1.000\n 1   100 1   100\n", true},
      {"format 8 cut in the sigmas", 8, "t\n2\n1 0.5 2\n10 20 30\n1 2\n", true},
      {"format 10 cut mid-line", 10, "1\n2\n3\n4\n1 0.1 1.2\n    1.       10.    1.", true},
      {"format 11 cut after the BANK line", 11, "t\nBANK 1 3 1 CONST 1000 5 0 0 STD\n", true},
      {"format 11 cut mid-line", 11, "t\nBANK 1 12 3 CONST 1000 5 0 0 ESD\n     100    10.0     1", true},
      {"format 11 given a UXD file", 11, "_FILEVERSION=1\n_2THETA=10\n_STEPSIZE=0.02\n_COUNTS\n 10 20 30\n", true},
      {"format 12 cut after the header", 12, "c\n10\n11\n0.5\nCu\n1.54\nSCANDATA\n", true},
      {"format 12 cut mid-line", 12, "c\n10\n11\n0.5\nCu\n1.54\nSCANDATA\n100\n1", true},
      {"format 12 given a UXD file", 12, "_FILEVERSION=1\n_2THETA=10\n_STEPSIZE=0.02\n_COUNTS\n 10 20 30\n", true},
      {"format 15 text cut mid-line", 15, "Step\t0.02\n10\t5\n10.02\t", true, "bad.txt"},
      {"format 15 text cut after the header", 15, "Sample\ta\nStep\t0.02\n", true, "bad.txt"},
      {"format 15 ASC cut mid-line", 15, "*START\t= 10\n*STEP\t= 1\n*COUNT\t= 3\n1 2 ", true, "bad.asc"},
      {"format 15 ASC cut after the header", 15, "*START\t= 10\n*STEP\t= 1\n*COUNT\t= 3\n", true, "bad.asc"},
      {"format 54 cut mid-line", 54, "t\n2\n3\n4\n5\n6\n7\n  1      100      2", true},
      {"format 54 cut after the header", 54, "t\n2\n3\n4\n5\n6\n7\n", true},
      {"format 55 cut mid-line", 55, "FILE\n1\n2\n3\n4\n5\n6\n1000 0 0 0 5\n1010 0 0", true},
      {"format 55 cut after the header", 55, "FILE\n1\n2\n3\n4\n5\n6\n", true},
      {"format 55 given a UXD file", 55, "_FILEVERSION=1\n_2THETA=10\n_STEPSIZE=0.02\n_COUNTS\n 10 20 30\n", true},
      {"format 14 cut mid-line", 14, "t\nBANK 1\n1000 1 0.1\n1010 2", true},
      {"format 14 without a BANK line", 14, "t\n1000 1 0.1\n", false},
      {"format 57 cut in a scan", 57, "FILE a\n2\n5\n4\ntype: 1\n6\n7\n0 0 0 0 1 0 0\n100 200 0 0 10\n", true},
      {"format 57 without a type", 57, "FILE a\n2\n5\n4\nno type\n6\n7\n0 0 0 0 1 0 0\n", true},
      {"XRDML cut after the header", 13, xrdml_head, true, "bad.xrdml"},
      {"XRDML cut mid-line", 13, xrdml_head + xrdml_scan + "<intensities unit=\"counts\">1 2 3", true, "bad.xrdml"},
      {"XRDML scans cut in the second", 58,
       xrdml_head + xrdml_scan + "<intensities unit=\"counts\">1 2 3</intensities>\n" + xrdml_scan, true},
      {"UDF cut after the header", 13, udf_head, true, "bad.udf"},
      {"UDF cut mid-line", 13, udf_head + "     100,     2", true, "bad.udf"},
      {"JCP cut after the header", 13, jcp_head, true, "bad.jcp"},
      {"JCP cut mid-line", 13, jcp_head + "   10.000     100.000     2", true, "bad.jcp"},
      {"JCP without its step", 13, "## FIRSTX=10.000\n## NPOINTS=6\n## XYDATA= X++<Y..Y>\n", true, "bad.jcp"},
      {"CSV cut after the header", 13, "No. of points,3\n[Scan points]\nAngle,Intensity\n", true, "bad.csv"},
      {"CSV cut mid-line", 13, "No. of points,3\n[Scan points]\nAngle,Intensity\n10.00,100\n10.02,", true, "bad.csv"},
      {"old Philips cut mid-block", 13, "3\n1\n500\n100\n200\n10\n", true, "badrun"},
      {"UXD cut after the header", 9, "_START=10\n_STEPSIZE=0.1\n_COUNTS\n", true, "bad.uxd"},
      {"UXD cut mid-line", 9, "_START=10\n_STEPSIZE=0.1\n_2THETACOUNTS\n10.0;1\n10.1;", true, "bad.uxd"},
      {"UXD ranges cut in the second", 56, "_START=10\n_STEPSIZE=0.1\n_COUNTS\n1 2\n; 2\n_START=20\n_COUNTS\n", true},
      {"UXD with a word among the counts", 9, "_START=10\n_STEPSIZE=0.1\n_COUNTS\n1 2 x\n", true, "bad.uxd"},
      {"DQL cut after the header", 9, "[Data]\nAngle,Counts\n", true, "bad.dql"},
      {"DQL cut mid-line", 9, "[Data]\nAngle,Counts\n10.00,12,0\n10.02,1", true, "bad.dql"},
      {"format 9 given an XRDML file", 9, xrdml_head + xrdml_scan, true, "bad.uxd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh(15, 100);
    // Two patterns of unequal length, 2 and 3 points, are loaded first, so a changed count, a slot
    // written over or a shifted pattern shows in the snapshot.
    ASSERT_TRUE(load("good1.dat", 1, "10 4\n11 9\n"));
    ASSERT_TRUE(load("good2.dat", 1, "10 1\n11 2\n12 3\n"));
    const std::string before = loaded_state();
    boxes.clear();
    EXPECT_FALSE(load(c.name, c.format, c.text));
    // Each of these refusals must be explained in a box, unlike the cancelled question of format
    // 10, which fails in silence.
    ASSERT_FALSE(boxes.empty());
    const std::string said = all_boxes();
    EXPECT_NE(said.find(c.name), std::string::npos) << said;
    if (c.names_line) EXPECT_NE(said.find("line "), std::string::npos) << said;
    // The rows cut in a second scan or range are the hardest for this check: their first one is
    // complete, and it must be taken back with the rest.
    EXPECT_EQ(loaded_state(), before);
  }
}

TEST_F(CurvaneFilesReaders, ReflectionLists) {
  ASSERT_TRUE(load("a.dat", 1, "1 4\n2 9\n"));
  ASSERT_TRUE(load("b.dat", 1, "1 4\n2 9\n"));
  write("refl.txt", "! hkl list\n12.5 1 0 0\n  14.25     1 1 0\n15.0\n");
  // read_reflections_file takes the file from current_file_name. The name is set once; the later
  // calls read the same name with new contents.
  current_file_name = "refl.txt";
  read_reflections_file();
  ASSERT_TRUE(Lecture_ok);
  // The reflections go to the column after the last pattern, 3 here, and are not counted as one,
  // so Npat stays 2. The text after the position is kept as hkl without the blanks around it, and
  // may be missing.
  EXPECT_EQ(Npat, 2);
  EXPECT_EQ(nombre_de_points(3), 3);
  EXPECT_EQ(X(2, 3), 14.25f);
  EXPECT_EQ(H_ref(1).hkl, "1 0 0");
  EXPECT_EQ(H_ref(2).hkl, "1 1 0");
  EXPECT_EQ(H_ref(3).hkl, "");
  EXPECT_TRUE(reflexion_file && indices_hkl.write);

  struct Bad {
    std::string text, said;
  } bad[] = {{"12.5 1 0 0\n(1 1 1) 13.0\n", "(line 2)"},
             {"1 a\n2 b\n3 c\n4 d\n5 e\n6 f\n7 g\n8 h\n9 i\n10 j\n11 k\n", "(line 11)"}};
  for (const Bad& b : bad) {
    boxes.clear();
    write("refl.txt", b.text);
    read_reflections_file();
    EXPECT_FALSE(Lecture_ok);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find(b.said), std::string::npos) << boxes[0].text;
    EXPECT_EQ(nombre_de_points(3), 3) << "the list shown before stays";
  }
  // A list with comments only is no error: it reads as zero reflections and replaces the three
  // shown before. A data file with comments only is refused, as the test with empty.dat checks.
  write("refl.txt", "! only a comment\n");
  read_reflections_file();
  EXPECT_TRUE(Lecture_ok);
  EXPECT_EQ(nombre_de_points(3), 0);
}

}  // namespace

namespace {

class CurvaneFilesExamples : public CurvaneFilesTest {};

// The bundled data read as their formats: the powder pattern of
// examples/nacl as format 2, the examples of examples/curvane as formats
// 57 and 10.
TEST_F(CurvaneFilesExamples, TheBundledFilesRead) {
  // Room for 6000 points is needed, as the powder pattern has 5001 and a file with more than
  // MaxPoints is refused.
  fresh(15, 6000);
  // lecture_fichier has no arguments: the path and the format are passed in these two variables,
  // which must both be set before the call.
  current_file_name = klvr_test::source_path("examples/nacl/nacl.dat").string();
  Num_file_format = 2;
  lecture_fichier();
  ASSERT_TRUE(Lecture_ok) << all_boxes();
  EXPECT_EQ(nombre_de_points(1), 5001);
  EXPECT_FLOAT_EQ(X(5001, 1), 120.0f);
  EXPECT_EQ(data_file(1).title, "nacl.dat");

  fresh(15, 6000);
  current_file_name = klvr_test::source_path("examples/curvane/variable_time.dat").string();
  Num_file_format = 10;
  lecture_fichier();
  ASSERT_TRUE(Lecture_ok) << all_boxes();
  EXPECT_EQ(nombre_de_points(1), 121);

  fresh(15, 6000);
  current_file_name = klvr_test::source_path("examples/curvane/scans.009").string();
  Num_file_format = 57;
  lecture_fichier();
  ASSERT_TRUE(Lecture_ok) << all_boxes();
  EXPECT_EQ(Npat, 3);
  // MaxPoints drops from the 6000 of fresh to 122, so reading this format makes the arrays anew,
  // and a size set beforehand does not last.
  EXPECT_EQ(MaxPoints, 122);
  // The title is made of the scan's number and its three indices, each padded to four characters.
  EXPECT_EQ(data_file(2).title, "#2 (   2   0   0)");
  EXPECT_EQ(legend_X.text, legend_omega);
}

}  // namespace
