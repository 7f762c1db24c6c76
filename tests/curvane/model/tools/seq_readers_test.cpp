// The readers of a sequential run's results on small files of two phases,
// two distance tables, a missing distance and truncated copies.
#include "curvane/model/tools/seq_readers.h"

#include "tests/curvane/model/shell_fixture.h"

namespace {

using SeqReadersTest = CurvaneModelTest;

// A results file of two phases, one cell parameter and one background
// parameter, three refinements at the same temperature.
std::string two_phase_seq(float parval2 = 300.0f) {
  // NUMPAR counts both parameters, the cell and the background. Without an argument the three
  // refinements have the same temperature; parval2 changes that of the second.
  std::string s = "Sequential refinement\nNUMPAR   2\nNPHASE   2\n";
  for (int j = 1; j <= 3; ++j) {
    s += "NEW_REFINEMENT  pat" + std::to_string(j) + ".dat\n";
    // The first number, 11 to 13, ends up in file_numbers. The second is the temperature that
    // decides whether the curves are drawn against the file order.
    s += "PARVAL " + std::to_string(10 + j) + " " + std::to_string(j == 2 ? parval2 : 300.0f) + "\n";
    s += "GLOBAL_CHI_2 " + std::to_string(1.5 + j) + "\n";
    for (int ph = 1; ph <= 2; ++ph) {
      // The value depends on phase and refinement, 3 * ph + j, so that a curve filled from the
      // wrong phase or point shows up.
      s += " " + std::to_string(ph) + " R_Bragg(%): " + std::to_string(3.0 * ph + j) + " 2.5\n";
      s += " " + std::to_string(ph) + " Unit_Cell_Volume: 179.4 0.02\n";
      s += " " + std::to_string(ph) + " Weight_Fraction: 50.0 0.3\n";
    }
    s += " 9 Cell_A " + std::to_string(5.64 + 0.001 * j) + " 0.0001\n";
    s += " 10 Bck_0 12.0 0.1\n";
  }
  return s;
}

TEST_F(SeqReadersTest, SeqFileGivesACurvePerQuantity) {
  write("n.seq", two_phase_seq());
  const curvane::Seq_Results r = curvane::read_seq_file("n.seq", false, 100, 100);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.phases, 2);
  EXPECT_EQ(r.parameters, 2);
  EXPECT_EQ(r.backgrounds, 1);
  EXPECT_EQ(r.npts, 3);
  // Eleven curves: one for chi squared, four for each of the two phases, and the two parameters.
  // The later checks index this vector, so a wrong count ends the test.
  ASSERT_EQ(r.curves.size(), 11u);
  const std::vector<std::string> legends{"GLOBAL_CHI_2", "RB_1 (%)",           "RF_1 (%)", "Unit_Cell_Volume_1",
                                         "Weight_Fraction_1", "RB_2 (%)",       "RF_2 (%)", "Unit_Cell_Volume_2",
                                         "Weight_Fraction_2", "Cell_A",         "Bck_0"};
  for (std::size_t c = 0; c < legends.size(); ++c) EXPECT_EQ(r.curves[c].legend, legends[c]);
  // The three temperatures are equal and cannot serve as an axis, so the file order is used. One
  // differing value, the 250 near the end of this test, is enough to switch it off.
  EXPECT_TRUE(r.file_order);
  EXPECT_EQ(r.file_numbers, (std::vector<int>{11, 12, 13}));
  // Curve 9 is Cell_A, and its third point is 5.64 + 0.003 = 5.643.
  EXPECT_FLOAT_EQ(r.curves[9].y[2], 5.643f);
  EXPECT_FLOAT_EQ(r.curves[9].sig[0], 0.0001f);
  // Curve 5 is RB_2, and its second point is 3 * 2 + 2 = 8.
  EXPECT_FLOAT_EQ(r.curves[5].y[1], 8.0f);
  EXPECT_FLOAT_EQ(r.curves[0].y[0], 2.5f);
  EXPECT_EQ(r.first_datafile, "pat1.dat");
  EXPECT_EQ(r.last_datafile, "pat3.dat");
  // Skipping the background drops exactly its curve.
  const auto skipped = curvane::read_seq_file("n.seq", true, 100, 100);
  ASSERT_TRUE(skipped.ok);
  // The background is the last of the eleven curves, so ten remain and Cell_A becomes the last.
  EXPECT_EQ(skipped.curves.size(), 10u);
  EXPECT_EQ(skipped.curves.back().legend, "Cell_A");
  write("t.seq", two_phase_seq(250.0f));
  EXPECT_FALSE(curvane::read_seq_file("t.seq", true, 100, 100).file_order);
  EXPECT_TRUE(boxes.empty());
}

// With one phase the label of the file is kept, colon included. With several, the legend carries
// the phase number, but the last case shows that phase 100 gets the plain RF label again.
TEST_F(SeqReadersTest, OnePhaseKeepsTheFilesLabel) {
  EXPECT_EQ(curvane::rb_legend(1, 1, "R_Bragg(%):"), "R_Bragg(%):");
  EXPECT_EQ(curvane::rf_legend(1, 1), "RF (%):");
  EXPECT_EQ(curvane::rb_legend(12, 20, "R_Bragg(%):"), "RB_12 (%)");
  EXPECT_EQ(curvane::rf_legend(100, 120), "RF (%):");
}

TEST_F(SeqReadersTest, SeqRefusalsNameFileAndLine) {
  const std::string good = two_phase_seq();
  // Spoils the first place where the text occurs, thus one line of the first refinement or of the
  // head. The text must occur in the good file: otherwise find gives npos and replace throws.
  const auto replaced = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  struct Case {
    std::string text;
    const char* message;
    int max_points, max_curves;
  } cases[] = {
      {replaced("NUMPAR   2", "NUMPAR   x"), "Invalid NUMPAR line ! (line 2)", 100, 100},
      {replaced("NPHASE   2", "NPHASE   ?"), "Invalid NPHASE line ! (line 3)", 100, 100},
      {replaced("NPHASE   2", "NPHASE   0"), "Number of phase not defined !!", 100, 100},
      {replaced("PARVAL 11", "PARVAL x"), "Invalid PARVAL line ! (line 5)", 100, 100},
      {replaced("GLOBAL_CHI_2 2.5", "GLOBAL_CHI_2 nan"), "Invalid GLOBAL_CHI_2 line ! (line 6)", 100, 100},
      {replaced(" 2 Unit_Cell_Volume: 179.4 0.02", " 2 Unit_Cell_Volume: big"), "Invalid phase line ! (line 11)", 100,
       100},
      {replaced(" 9 Cell_A", " 9"), "Invalid parameter line ! (line 13)", 100, 100},
      {good.substr(0, good.find(" 2 Weight_Fraction")), "The file ends inside a phase block ! (line 11)", 100, 100},
      {good, "more refinements than the 2 points", 2, 100},
      {good, "11 quantities, more than the 10 curves", 100, 10},
  };
  for (const Case& c : cases) {
    boxes.clear();
    write("bad.seq", c.text);
    // The background is kept here, which makes eleven quantities and lets the limit of 10 curves
    // be passed; without it the ten left would fit.
    EXPECT_FALSE(curvane::read_seq_file("bad.seq", false, c.max_points, c.max_curves).ok) << c.message;
    ASSERT_EQ(boxes.size(), 1u) << c.message;
    EXPECT_NE(boxes[0].text.find(c.message), std::string::npos) << boxes[0].text;
    EXPECT_EQ(boxes[0].caption, "Curvane message: bad.seq");
  }
  boxes.clear();
  // A file that does not exist also fails with a single message.
  EXPECT_FALSE(curvane::read_seq_file("none.seq", false, 100, 100).ok);
  EXPECT_EQ(boxes.size(), 1u);
}

// A gathered reflection file of two data files and two reflections.
std::string hkl_file(bool vectors, float second_parameter = 20.0f) {
  // The head states two data files, and the loop writes one block for each; the readers rely on
  // this count.
  std::string s = "# Sequential Tessaro: \n# Number of data files:     2\n";
  for (int j = 1; j <= 2; ++j) {
    s += "#\n#  PCR file: nacl.pcr\n#  DAT file: p" + std::to_string(j) + ".dat\n#  HKL file: p_1.hkl\n";
    s += " Pattern# 1 Phase No: 1\n";
    // The line holds the number of reflections, 2, and as its third value the parameter that
    // becomes x: 10 for the first file and second_parameter for the second.
    s += "   2   0 " + std::to_string(j == 1 ? 10.0f : second_parameter) + "\n";
    // A file with propagation vectors has two more lines between the count and the reflections,
    // which the reader has to step over.
    if (vectors) s += " Number of propagation vectors:  1\n  1     0.50000   0.00000   0.00000\n";
    s += "   1   1   1   0    1      1000.000        10.000      27.3800       0.1200\n";
    // The intensity of the second reflection is 500 + j, so 502 can only come from the second
    // block.
    s += "   2   0   0   1    1       " + std::to_string(500 + j) + ".000         5.000      31.7200       0.1300\n";
  }
  return s;
}

// The list view reads the head of the first block: 8 lines, then the list.
std::string hkl_list(bool vectors) {
  std::string s = "#\n#\n#\n#\n#\n#\n#\n 2 0 10.0\n";
  if (vectors) s += " Number of propagation vectors:  1\n  1     0.50000   0.00000   0.00000\n";
  // With vectors each reflection has a fourth index, the number of the vector, and 0 stands for
  // none.
  s += vectors ? "   1   1   1   0\n   2   0   0   1\n" : "   1   1   1\n   2   0   0\n";
  return s;
}

TEST_F(SeqReadersTest, ReflectionListAndCurves) {
  write("a_tsxseq.hkl", hkl_list(false));
  const auto list = curvane::read_tsxseq_hkl_list("a_tsxseq.hkl", 10);
  ASSERT_TRUE(list.ok);
  EXPECT_EQ(list.labels, (std::vector<std::string>{"(   1   1   1)", "(   2   0   0)"}));
  write("v_tsxseq.hkl", hkl_list(true));
  const auto with_k = curvane::read_tsxseq_hkl_list("v_tsxseq.hkl", 10);
  ASSERT_TRUE(with_k.ok);
  // The fourth index is shown when it is not 0: the first label stays "(   1   1   1)" and the
  // second gets its 1.
  EXPECT_EQ(with_k.labels, (std::vector<std::string>{"(   1   1   1)", "(   2   0   0   1)"}));

  // y2 and sig2 are the values expected at the second data file, which shows that the reader went
  // past the first block.
  struct Case {
    bool vectors;
    int selected;
    const char* mode;
    float y2, sig2;
    bool sigma;
  } cases[] = {{false, 1, "intensity", 1000.0f, 10.0f, true},
               {false, 2, "intensity", 502.0f, 5.0f, true},
               {true, 2, "position", 31.72f, 0.0f, false},
               {true, 1, "fwhm", 0.12f, 0.0f, false}};
  for (const Case& c : cases) {
    write("s_tsxseq.hkl", hkl_file(c.vectors));
    const auto r = curvane::read_tsxseq_hkl_file("s_tsxseq.hkl", c.selected, c.mode, 100);
    ASSERT_TRUE(r.ok) << c.mode;
    ASSERT_EQ(r.curve.y.size(), 2u);
    EXPECT_NEAR(r.curve.y[1], c.y2, 1e-4) << c.mode;
    EXPECT_NEAR(r.curve.sig[1], c.sig2, 1e-4) << c.mode;
    // Of the three modes tried, intensity comes with deviations. Position and fwhm have none, so
    // sigma is false and the deviation is 0.
    EXPECT_EQ(r.sigma, c.sigma) << c.mode;
    // The parameters 10 and 20 differ, so they are the x values and file_order is false.
    EXPECT_EQ(r.curve.x, (std::vector<float>{10.0f, 20.0f}));
    EXPECT_FALSE(r.file_order);
  }
  write("same_tsxseq.hkl", hkl_file(false, 10.0f));
  const auto same = curvane::read_tsxseq_hkl_file("same_tsxseq.hkl", 1, "intensity", 100);
  EXPECT_TRUE(same.file_order);
  // Both blocks have the parameter 10 here, so x falls back to the numbers 1 and 2 of the files.
  EXPECT_EQ(same.curve.x, (std::vector<float>{1.0f, 2.0f}));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(SeqReadersTest, ReflectionRefusals) {
  const std::string full = hkl_file(false);
  struct Case {
    std::string text;
    int selected, max_refl, max_points;
    const char* message;
    bool list;
  } cases[] = {
      {"#\n#\n#\n", 1, 10, 100, "ends before its list", true},
      {hkl_list(false), 1, 1, 100, "2 reflections, more than the 1", true},
      {hkl_list(false).substr(0, hkl_list(false).size() - 13), 1, 10, 100, "Invalid reflection line ! (line 10)",
       true},
      {"#\n#\n", 1, 10, 100, "\"Number of data files:\" is missing (line 2)", false},
      {full, 1, 10, 1, "More data files than the 1 points", false},
      {full.substr(0, full.rfind(" Pattern#")), 1, 10, 100, "before the block of data file 2", false},
      {full, 3, 10, 100, "lacks reflection 3", false},
  };
  for (const Case& c : cases) {
    boxes.clear();
    write("bad_tsxseq.hkl", c.text);
    const bool ok = c.list ? curvane::read_tsxseq_hkl_list("bad_tsxseq.hkl", c.max_refl).ok
                           : curvane::read_tsxseq_hkl_file("bad_tsxseq.hkl", c.selected, "intensity", c.max_points).ok;
    EXPECT_FALSE(ok) << c.message;
    ASSERT_EQ(boxes.size(), 1u) << c.message;
    EXPECT_NE(boxes[0].text.find(c.message), std::string::npos) << boxes[0].text;
  }
  boxes.clear();
  // A count of 0 can be read but leaves nothing to plot. It has its own text, and its caption is
  // the plain program name without the file.
  write("zero_tsxseq.hkl", "#\n# Number of data files:     0\n");
  EXPECT_FALSE(curvane::read_tsxseq_hkl_file("zero_tsxseq.hkl", 1, "intensity", 10).ok);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Number of data files = 0 !");
  EXPECT_EQ(boxes[0].caption, "Curvane");
}

// A distance line: "(" in column 16, ")" in 30, the value in 32-46, the
// atom labels in 17-21 and 25-29, the translations in 48-49, 53-54, 58-59.
std::string distance_line(const std::string& a1, const std::string& a2, const std::string& value, int t1, int t2,
                          int t3) {
  // The line is 60 blanks that are overwritten in place, and index 15 is column 16. Each piece
  // replaces as many characters as it has, so the columns after it do not move.
  std::string s(60, ' ');
  s[15] = '(';
  s.replace(16, a1.size(), a1);
  s.replace(24, a2.size(), a2);
  s[29] = ')';
  s.replace(31, value.size(), value);
  // Sets a translation to the right in its two columns: for column 48, a 0 goes into column 49 and
  // -1 fills 48 and 49. The number may have two characters at most, or it would leave its field.
  const auto put = [&](std::size_t col, int t) {
    const std::string v = std::to_string(t);
    s.replace(col - 1 + (2 - v.size()), v.size(), v);
  };
  put(48, t1);
  put(53, t2);
  put(58, t3);
  return s + "\n";
}

// Two listings, each of two tables; the second listing lacks the last
// distance of its second table.
std::string dis_file() {
  std::string s = "# Sequential Tessaro: \n# Number of data files:     2\n";
  for (int j = 1; j <= 2; ++j) {
    s += "  PROGRAM VALSUM\n";
    s += "   Distances less than 3.5\n   -------\n";
    // The number in brackets is the deviation in the last digit and differs between the listings:
    // 2.8200(1) in the first and 2.8200(2) in the second.
    s += distance_line("Na1", "Cl1", "2.8200(" + std::to_string(j) + ")", 0, 0, 0);
    s += distance_line("Na1", "Cl1", "2.8300(1)", -1, 0, 1);
    s += "   ==========\n   ----------\n";
    s += "   Distances less than 4.0\n   -------\n";
    // Six letters are more than a label shows, so this atom tests the shortening.
    s += distance_line("Sodium", "Cl1", "3.9800(2)", 0, 0, 0);
    // Written for the first listing alone, with the value 3.9910(3); in the second, table 2 ends
    // after one distance.
    if (j == 1) s += distance_line("Cl1", "Cl1", "3.99" + std::to_string(j) + "0(3)", 0, 1, 0);
    s += "   ==========\n   ----------\n";
  }
  return s;
}

TEST_F(SeqReadersTest, DistanceListNumbersThroughTables) {
  write("d_1_seq.dis", dis_file());
  const auto list = curvane::read_seq_dist_list("d_1_seq.dis");
  ASSERT_TRUE(list.ok);
  // An atom label is cut to four characters, so Sodium reads "Sodi". Five is added to each
  // translation: -1, 0, 1 gives 456 and 0, 1, 0 gives 565.
  EXPECT_EQ(list.labels, (std::vector<std::string>{"(Na1  - Cl1_555)", "(Na1  - Cl1_456)", "(Sodi - Cl1_555)",
                                                   "(Cl1  - Cl1_565)"}));
  // The tables have two distances each, and the entries are numbered on from one table to the
  // next, so entries 3 and 4 belong to table 2.
  EXPECT_EQ(list.table_sizes, (std::vector<int>{2, 2}));
  // Entry 3 is the first distance of table 2 in both views.
  const auto third = curvane::read_seq_dis_file("d_1_seq.dis", 3, 100);
  ASSERT_TRUE(third.ok);
  EXPECT_EQ(third.curve.x, (std::vector<float>{1.0f, 2.0f}));
  EXPECT_NEAR(third.curve.y[0], 3.98f, 1e-5);
  // The bracket counts in the last decimal of the value: 3.9800(2) means 0.0002.
  EXPECT_NEAR(third.curve.sig[0], 0.0002f, 1e-7);
  const auto first = curvane::read_seq_dis_file("d_1_seq.dis", 1, 100);
  // The value is the same in both listings, so it is the deviation that tells them apart: 0.0002
  // belongs to the second, the first has 0.0001.
  EXPECT_NEAR(first.curve.y[1], 2.82f, 1e-5);
  EXPECT_NEAR(first.curve.sig[1], 0.0002f, 1e-7);
  EXPECT_TRUE(first.sigma);
  // The second listing lacks entry 4: that point has no value.
  const auto fourth = curvane::read_seq_dis_file("d_1_seq.dis", 4, 100);
  ASSERT_TRUE(fourth.ok);
  // The gap keeps its place in the curve with a 0 in has_value, so the points still match the data
  // files one to one.
  EXPECT_EQ(fourth.curve.has_value, (std::vector<char>{1, 0}));
  EXPECT_NEAR(fourth.curve.y[0], 3.991f, 1e-5);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(SeqReadersTest, DistanceRefusals) {
  const std::string full = dis_file();
  std::string bad_translation = full;
  bad_translation[bad_translation.find("2.8300(1)") + 16] = 'x';
  struct Case {
    std::string text;
    const char* message;
    bool list;
  } cases[] = {
      {bad_translation, "Invalid translation of a distance line ! (line 7)", true},
      {full.substr(0, full.rfind("  PROGRAM VALSUM")), "before the listing of data file 2", false},
      {"#\n#\n", "\"Number of data files:\" is missing", false},
  };
  for (const Case& c : cases) {
    boxes.clear();
    write("bad_seq.dis", c.text);
    // The bad translation is put to the list reader, the other two files to the curve reader,
    // which needs the count of data files and both listings.
    const bool ok = c.list ? curvane::read_seq_dist_list("bad_seq.dis").ok
                           : curvane::read_seq_dis_file("bad_seq.dis", 1, 100).ok;
    EXPECT_FALSE(ok) << c.message;
    ASSERT_EQ(boxes.size(), 1u) << c.message;
    EXPECT_NE(boxes[0].text.find(c.message), std::string::npos) << boxes[0].text;
  }
  // A list cut inside the first listing keeps what it found.
  write("cut_seq.dis", full.substr(0, full.rfind('\n', full.find("Sodium")) + 1));
  // The file ends just before the Sodium line. Table 2 has its heading but no distance, so the two
  // labels of table 1 remain, and the missing closing lines are no error for the list.
  const auto cut = curvane::read_seq_dist_list("cut_seq.dis");
  EXPECT_TRUE(cut.ok);
  EXPECT_EQ(cut.labels.size(), 2u);
}

}  // namespace
