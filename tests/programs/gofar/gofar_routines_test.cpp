// The module routines that a run does not call: G(r) over a box of
// translations against the first calculation, its box and pruning, the
// recalculation and its derivative form, the observed G(r) readers, the
// free-format table reader and the Fourier transform of data.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/runtime/stop.h"
#include "programs/gofar/data_transform.h"
#include "programs/gofar/observed_data.h"
#include "programs/gofar/pdf_calc.h"
#include "programs/gofar/pdf_recalc.h"
#include "tests/programs/gofar/gofar_child.h"
#include "tests/programs/gofar/gofar_structure.h"

namespace {

using namespace gofar;
using namespace gofar_test;

float max_abs(const rt::Array1<float>& y) {
  float m = 0.0f;
  for (int i = 1; i <= y.size(); ++i) m = std::max(m, std::fabs(y(i)));
  return m;
}

float max_diff(const rt::Array1<float>& a, const rt::Array1<float>& b) {
  float m = 0.0f;
  for (int i = 1; i <= a.size(); ++i) m = std::max(m, std::fabs(a(i) - b(i)));
  return m;
}

void expect_same_pairs(const PDF_Pairs& a, const PDF_Pairs& b) {
  ASSERT_EQ(a.nkind, b.nkind);
  for (int k = 1; k <= a.nkind; ++k) {
    SCOPED_TRACE(k);
    ASSERT_EQ(a.PAIRS(k).nd, b.PAIRS(k).nd);
    ASSERT_EQ(a.PAIRS(k).DIST.size(), a.PAIRS(k).nd);
    for (int m = 1; m <= a.PAIRS(k).nd; ++m) {
      EXPECT_FLOAT_EQ(a.PAIRS(k).DIST(m), b.PAIRS(k).DIST(m));
      EXPECT_FLOAT_EQ(a.PAIRS(k).FWHM(m), b.PAIRS(k).FWHM(m));
      EXPECT_EQ(a.PAIRS(k).MULT(m), b.PAIRS(k).MULT(m));
    }
  }
}

std::string grid(float rmin, float rstep, float rmax) {
  std::ostringstream s;
  s << "PDF_R " << rmin << ' ' << rstep << ' ' << rmax << '\n';
  return s.str();
}

TEST(GofarBox, SameProfileAsTheFirstCalculation) {
  // The eight atoms of NaCl listed one by one: the box over the list and the
  // translations of the super-cell enumerate the same pairs.
  Cell_Type cell;
  Cell_Atom_List atoms;
  load_structure(std::string(kNaclP1) + grid(0.5f, 0.01f, 15.0f), cell, atoms);
  Gofar_State& st = state();
  ASSERT_EQ(atoms.count(), 8);
  int32_t n = 0;
  rt::Array2<float> tr;
  get_translations(cell, st.pdf.rmin, st.pdf.rmax, n, tr);
  PDF_Pairs first;
  PDF_CALC(cell, atoms, n, tr, first);
  const rt::Array1<float> g_first = st.pdf.YCALC;
  st.pdf.YCALC.fill(0.0f);
  PDF_Pairs box;
  PDF_CALC_PRIME(cell, box);
  EXPECT_LT(max_diff(st.pdf.YCALC, g_first), 1e-4f * max_abs(g_first));
  // Same distances and weights per kind.
  for (int k = 1; k <= box.nkind; ++k) {
    long wa = 0, wb = 0;
    for (int m = 1; m <= first.PAIRS(k).nd; ++m) wa += first.PAIRS(k).MULT(m);
    for (int m = 1; m <= box.PAIRS(k).nd; ++m) wb += box.PAIRS(k).MULT(m);
    EXPECT_EQ(wa, wb) << k;
    EXPECT_EQ(box.PAIRS(k).kind, k);
  }
  // The kinds of the list in both orders; rows and columns beyond it none.
  EXPECT_EQ(st.PAIR_IJ.rows(), 8);
  EXPECT_EQ(st.PAIR_IJ(5, 1), st.PAIR_IND(5, 1));
  EXPECT_EQ(st.PAIR_IJ(1, 5), st.PAIR_IND(1, 5));
}

TEST(GofarBox, HalfWidthsAndReachOfTheBox) {
  // One atom in a cube of 5 A, rmax 20: half-widths NINT(21 / 5 + 1) = 5;
  // the reach 21 a* = 4.2 cells prunes the components -5 and 5 on each axis.
  Cell_Type cell;
  Cell_Atom_List atoms;
  load_structure(
      "CELL 5 5 5 90 90 90\nSPGR P 1\nATOM A1 Fe 0 0 0 0.5\nCHEM_FORM Fe\n" + grid(0.5f, 0.01f, 20.0f) + "DEBUG\n",
      cell, atoms);
  Gofar_State& st = state();
  ASSERT_TRUE(st.debug);
  ASSERT_EQ(st.debug_unit, 6);
  PDF_Pairs box;
  testing::internal::CaptureStdout();
  PDF_CALC_PRIME(cell, box);
  const std::string out = testing::internal::GetCapturedStdout();
  ASSERT_EQ(box.NA.size(), 11);
  EXPECT_EQ(box.NA(1), -5.0f);
  EXPECT_EQ(box.NA(11), 5.0f);
  EXPECT_EQ(box.NC.size(), 11);
  auto count = [&](const std::string& s) {
    std::size_t c = 0;
    for (std::size_t p = out.find(s); p != std::string::npos; p = out.find(s, p + 1)) ++c;
    return c;
  };
  EXPECT_EQ(count("cycling m"), 2u);
  EXPECT_EQ(count("cycling n"), 2u * 9u);
  EXPECT_EQ(count("cycling o"), 2u * 81u);
  EXPECT_NE(out.find(" natm = "), std::string::npos);
  EXPECT_NE(out.find("for the first time"), std::string::npos);
  EXPECT_NE(out.find(" => CPU-time used to calculate PDF: "), std::string::npos);

  // The same lines to the debug file, natm on the console.
  st.debug_unit = 10;
  st.debug_file = "box_debug.txt";
  st.pdf.YCALC.fill(0.0f);
  testing::internal::CaptureStdout();
  PDF_CALC_PRIME(cell, box);
  const std::string console = testing::internal::GetCapturedStdout();
  EXPECT_NE(console.find(" natm = "), std::string::npos);
  EXPECT_EQ(console.find("cycling"), std::string::npos);
  const std::string file = read_file("box_debug.txt");
  std::filesystem::remove("box_debug.txt");
  EXPECT_NE(file.find("cycling m"), std::string::npos);
  EXPECT_EQ(file.find("natm"), std::string::npos);
}

TEST(GofarBox, ComponentAtItsReachAndDistanceAtTheLimitAreKept) {
  // Cube of 4 A, rmax 7: reach 8 / 4 = 2 cells exactly; the translations
  // (+-2, 0, 0) reach it and give 8 A = rmax + 1, the upper limit itself.
  Cell_Type cell;
  Cell_Atom_List atoms;
  load_structure("CELL 4 4 4 90 90 90\nSPGR P 1\nATOM A1 Fe 0 0 0 0.5\nCHEM_FORM Fe\n" + grid(0.5f, 0.01f, 7.0f), cell,
                 atoms);
  PDF_Pairs box;
  PDF_CALC_PRIME(cell, box);
  const PDF_Pair_Kind& k = box.PAIRS(1);
  ASSERT_GT(k.nd, 0);
  EXPECT_FLOAT_EQ(k.DIST(k.nd), 8.0f);
  EXPECT_EQ(k.MULT(k.nd), 6);  // the six translations of length 2 along the axes
  EXPECT_FLOAT_EQ(k.DIST(1), 4.0f);
  EXPECT_EQ(k.MULT(1), 6);  // an atom with its own images: 1 per translation
}

TEST(GofarBox, SiteMultiplicityWeightsTheFirstAtom) {
  // Two atoms at 2.5 A along a in a cube of 10 A, multiplicities 2 and 1
  // (set by hand): (1, 2) adds 2 and (2, 1) adds 1 at that distance; atom 1
  // with its own images at 10 A adds 2 per translation.
  Cell_Type cell;
  Cell_Atom_List atoms;
  load_structure("CELL 10 10 10 90 90 90\nSPGR P 1\nATOM A1 Fe 0 0 0 0.5\nATOM B1 O 0.25 0 0 0.5\nCHEM_FORM FeO\n" +
                     grid(0.5f, 0.01f, 10.0f),
                 cell, atoms);
  Gofar_State& st = state();
  st.asym_atoms.atoms(1).site_multiplicity = 2;
  PDF_Pairs box;
  PDF_CALC_PRIME(cell, box);
  const PDF_Pair_Kind& cross = box.PAIRS(st.PAIR_IND(1, 2));
  ASSERT_GT(cross.nd, 0);
  EXPECT_FLOAT_EQ(cross.DIST(1), 2.5f);
  EXPECT_EQ(cross.MULT(1), 3);
  const PDF_Pair_Kind& self = box.PAIRS(st.PAIR_IND(1, 1));
  ASSERT_GT(self.nd, 0);
  EXPECT_FLOAT_EQ(self.DIST(1), 10.0f);
  EXPECT_EQ(self.MULT(1), 2 * 6);
  EXPECT_EQ(st.PAIR_IJ.rows(), 3);  // natm = 2 + 1
}

// A fine grid: after a move of 0.01 A the distances that differ at all
// differ by more than a step, so that every enumeration order groups them
// alike.
struct Recalc : ::testing::Test {
  void SetUp() override {
    load_structure(std::string(kNaclP1) + grid(0.5f, 0.001f, 12.0f), cell, atoms);
    PDF_CALC_PRIME(cell, pairs);
    first = state().pdf.YCALC;
    first_pairs = pairs;
    state().pdf.YCALC.fill(0.0f);
  }
  void TearDown() override {
    rt::set_stop_handler({});
    reset_state();
  }
  Cell_Type cell;
  Cell_Atom_List atoms;
  PDF_Pairs pairs, first_pairs;
  rt::Array1<float> first;
};

TEST_F(Recalc, UnchangedPositionsGiveTheFirstCalculation) {
  const Gofar_State& st = state();
  PDF_RECALC(cell, st.asym_atoms, pairs);
  EXPECT_LT(max_diff(st.pdf.YCALC, first), 1e-6f * max_abs(first));
  expect_same_pairs(pairs, first_pairs);
}

TEST_F(Recalc, MovedAtomGivesAFreshCalculation) {
  Gofar_State& st = state();
  st.asym_atoms.atoms(5).coords(1) += 0.01f / cell.lengths(1);  // Cl1 by 0.01 A along a
  PDF_RECALC(cell, st.asym_atoms, pairs);
  const rt::Array1<float> moved = st.pdf.YCALC;
  EXPECT_GT(max_diff(moved, first), 2e-4f * max_abs(first));
  st.pdf.YCALC.fill(0.0f);
  PDF_Pairs fresh;
  PDF_CALC_PRIME(cell, fresh);
  EXPECT_LT(max_diff(moved, st.pdf.YCALC), 1e-5f * max_abs(moved));
  expect_same_pairs(pairs, fresh);
}

TEST_F(Recalc, KindNotFlaggedContributesNothing) {
  Gofar_State& st = state();
  const int k = st.PAIR_IND(1, 5);  // Na1-Cl1
  st.RECALC[std::size_t(k - 1)] = 0;
  PDF_RECALC(cell, st.asym_atoms, pairs);
  EXPECT_EQ(pairs.PAIRS(k).nd, 0);
  EXPECT_EQ(pairs.PAIRS(k).DIST.size(), 0);
  EXPECT_EQ(pairs.PAIRS(k).kind, k);
  const rt::Array1<float> without = st.pdf.YCALC;
  // The same as all kinds with that kind's amplitude 0.
  st.RECALC[std::size_t(k - 1)] = 1;
  st.AMP(k) = 0.0f;
  st.pdf.YCALC.fill(0.0f);
  PDF_RECALC(cell, st.asym_atoms, pairs);
  EXPECT_LT(max_diff(without, st.pdf.YCALC), 1e-6f * max_abs(without));
}

TEST_F(Recalc, PairWithoutKindStops) {
  Gofar_State& st = state();
  st.PAIR_IJ(2, 3) = 0;
  rt::throw_on_stop();
  testing::internal::CaptureStdout();
  EXPECT_THROW(PDF_RECALC(cell, st.asym_atoms, pairs), rt::ProgramStopped);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Error: problem with indexing (pair_index = 0)"),
            std::string::npos);
  // Entries below the diagonal are never read.
  st.PAIR_IJ(2, 3) = st.PAIR_IND(2, 3);
  st.PAIR_IJ(3, 2) = 0;
  st.pdf.YCALC.fill(0.0f);
  PDF_RECALC(cell, st.asym_atoms, pairs);
  EXPECT_LT(max_diff(st.pdf.YCALC, first), 1e-6f * max_abs(first));
}

TEST_F(Recalc, MoreDistancesGiveLongerArrays) {
  // A longer grid on the same box: every kind finds more distances than the
  // first calculation and gets arrays of its new length.
  Gofar_State& st = state();
  PDF_Pattern& p = st.pdf;
  p.rmax = 15.0f;
  allocate_pdf_pattern(p, int32_t((p.rmax - p.rmin) / p.rstep + 1.02f));
  for (int i = 1; i <= p.npts; ++i) p.R(i) = p.rmin + float(i - 1) * p.rstep;
  PDF_RECALC(cell, st.asym_atoms, pairs);
  for (int k = 1; k <= pairs.nkind; ++k) {
    EXPECT_GT(pairs.PAIRS(k).nd, first_pairs.PAIRS(k).nd) << k;
    EXPECT_EQ(pairs.PAIRS(k).DIST.size(), pairs.PAIRS(k).nd);
    EXPECT_EQ(pairs.PAIRS(k).MULT.size(), pairs.PAIRS(k).nd);
    EXPECT_EQ(pairs.PAIRS(k).FWHM.size(), pairs.PAIRS(k).nd);
    EXPECT_GT(pairs.PAIRS(k).DIST(pairs.PAIRS(k).nd), 13.0f);  // beyond the first rmax + 1
    EXPECT_LE(pairs.PAIRS(k).DIST(pairs.PAIRS(k).nd), 16.0f);
  }
}

TEST_F(Recalc, DebugTextsAndTheEmptyDebugFile) {
  Gofar_State& st = state();
  st.debug = true;
  st.debug_unit = 10;
  st.debug_file = "recalc_debug.txt";
  testing::internal::CaptureStdout();
  PDF_RECALC(cell, st.asym_atoms, pairs);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find(" => (Re)calculating G(R) ... please be patient!"), std::string::npos);
  EXPECT_NE(out.find(" => CPU-time used to (re)calculate PDF: "), std::string::npos);
  EXPECT_EQ(out.find("first time"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists("recalc_debug.txt"));
  EXPECT_EQ(std::filesystem::file_size("recalc_debug.txt"), 0u);
  std::filesystem::remove("recalc_debug.txt");
}

// The console text without the value of its time line.
std::string without_time(const std::string& out) {
  std::istringstream in(out);
  std::string line, kept;
  while (std::getline(in, line)) kept += line.substr(0, line.find("PDF: ")) + '\n';
  return kept;
}

TEST_F(Recalc, DerivativeFormIsTheRecalculation) {
  Gofar_State& st = state();
  st.debug = true;
  st.broad = 0.0f;
  st.delta1 = 3.0f;  // the warning on negative factors in both
  st.asym_atoms.atoms(2).coords(2) += 0.003f;
  PDF_Pairs again = pairs;
  testing::internal::CaptureStdout();
  PDF_RECALC(cell, st.asym_atoms, pairs);
  const std::string text = testing::internal::GetCapturedStdout();
  const rt::Array1<float> g = st.pdf.YCALC;
  EXPECT_NE(text.find("Warning: Some of the broadening/sharpening coefficients give negative sigmas !!!"),
            std::string::npos);
  for (const bool allocated : {true, false}) {
    SCOPED_TRACE(allocated);
    rt::Array1<float> deriv;
    if (allocated) deriv.resize(7, 1.0f);
    PDF_Pairs list = again;
    st.pdf.YCALC.fill(0.0f);
    testing::internal::CaptureStdout();
    PDF_CALC_WITH_DERIVATIVES(cell, st.asym_atoms, list, deriv);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(deriv.allocated());
    EXPECT_EQ(max_diff(st.pdf.YCALC, g), 0.0f);
    expect_same_pairs(list, pairs);
    EXPECT_EQ(without_time(out), without_time(text));
  }
}

// Observed G(r) files that the tests write.
struct Readers : ::testing::Test {
  void SetUp() override { reset_state(); }
  void TearDown() override {
    for (const char* f : {"obs_a.gr", "obs_b.dat"}) std::filesystem::remove(f);
    reset_state();
  }
};

TEST_F(Readers, FailuresLeaveThePattern) {
  struct Case {
    const char* name;
    std::string text;  // empty: no file
    bool pdfget;
  };
  std::string thirty_two_columns;
  for (int i = 1; i <= 40; ++i) thirty_two_columns += std::to_string(i) + " 1.0\n";
  const Case cases[] = {
      {"missing file", "", true},
      {"missing file", "", false},
      {"no marker", "# r G\n1 2 3 4\n2 3 4 5\n", true},
      {"marker without data", "##### start data\n# end\n", true},
      {"comments only", "# a\n! b\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset_state();
    PDF_Pattern& p = state().pdf;
    allocate_pdf_pattern(p, 3);
    p.Y(2) = 7.0f;
    const char* file = c.pdfget ? "obs_a.gr" : "obs_b.dat";
    std::filesystem::remove(file);
    if (!c.text.empty()) write_file(file, c.text);
    bool ok = true;
    testing::internal::CaptureStdout();
    if (c.pdfget) read_pdfget_file(file, 0.0f, 100.0f, ok);
    else
      read_pdf_file(file, ok);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(ok);
    if (c.text.empty()) {
      EXPECT_NE(out.find(file), std::string::npos) << out;
      EXPECT_EQ(p.npts, 3);
    }
    if (c.pdfget) {
      EXPECT_EQ(p.Y(2), 7.0f);
    }
  }
}

TEST_F(Readers, WindowOfTheMarkerLayout) {
  // Points r = 0.5 .. 2.0 in steps of 0.5 after the marker; n = 9 - 1 - 4 = 4.
  write_file("obs_a.gr",
             "##### start data\n0.5 1.0 0 0.1\n1.0 -2.0 0 0.2\n1.5 3.0 0 0.3\n2.0 4.0 0 0.4\n9.9 9.9 0 9.9\n"
             "end\nend\nend\n");
  struct Case {
    float r_low, r_high;
    int npts;
    float rmin, rstep;
  };
  const Case cases[] = {{0.0f, 0.0f, 4, 0.5f, 0.5f},   // no point at or below r_low: from the first
                        {1.2f, 1.5f, 3, 1.0f, 0.5f},   // from the last point at or below 1.2
                        {2.0f, 0.0f, 1, 2.0f, 0.0f}};  // a single point: step 0
  for (const Case& c : cases) {
    SCOPED_TRACE(c.r_low);
    reset_state();
    bool ok = false;
    read_pdfget_file("obs_a.gr", c.r_low, c.r_high, ok);
    ASSERT_TRUE(ok);
    const PDF_Pattern& p = state().pdf;
    EXPECT_EQ(p.npts, c.npts);
    EXPECT_FLOAT_EQ(p.rmin, c.rmin);
    EXPECT_FLOAT_EQ(p.rmax, 2.0f);
    EXPECT_FLOAT_EQ(p.rstep, c.rstep);
    EXPECT_FLOAT_EQ(p.SIGMA(p.npts), 0.4f);
    EXPECT_EQ(p.YCALC.size(), c.npts);
  }
}

TEST_F(Readers, TwoColumnsWithAHeaderAreRefused) {
  // Two columns are read from the first line on: the header stops them.
  std::string text = "# r G\n";
  for (int i = 1; i <= 40; ++i) text += std::to_string(i) + " 1.5\n";
  write_file("obs_b.dat", text);
  bool ok = true;
  testing::internal::CaptureStdout();
  read_pdf_file("obs_b.dat", ok);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_FALSE(ok);
  EXPECT_NE(out.find("'obs_b.dat' (line 1: # r G)"), std::string::npos) << out;
}

TEST_F(Readers, PlainFileStopsAtItsFirstBadLine) {
  std::string text = "! comment\n";
  for (int i = 1; i <= 35; ++i) text += std::to_string(i) + " " + std::to_string(i % 7) + " 0.5\n";
  text += "end of data\n1 2 3\n";
  write_file("obs_b.dat", text);
  bool ok = false;
  read_pdf_file("obs_b.dat", ok);
  ASSERT_TRUE(ok);
  const PDF_Pattern& p = state().pdf;
  EXPECT_EQ(p.npts, 35);
  EXPECT_EQ(p.R.size(), 38);  // the arrays keep the file's line count
  EXPECT_FLOAT_EQ(p.ymax, 6.0f);
  EXPECT_FLOAT_EQ(p.SIGMA(35), 0.5f);
}

struct Ascii : ::testing::Test {
  void TearDown() override { std::filesystem::remove("table.txt"); }
  std::string read(const std::string& text, std::optional<std::string_view> delimiter = std::nullopt,
                   std::optional<std::string_view> comment = std::nullopt) {
    write_file("table.txt", text);
    testing::internal::CaptureStdout();
    READ_ASCII("table.txt  ", table, delimiter, comment, shape);
    return testing::internal::GetCapturedStdout();
  }
  rt::Array2<float> table;
  std::array<float, 2> shape{};
};

TEST_F(Ascii, CommentsBlankLinesAndDelimiters) {
  struct Case {
    const char* name;
    std::string text;
    std::optional<std::string_view> delimiter, comment;
    float rows, cols;
    std::vector<float> row1;  // the first row read
  };
  const Case cases[] = {
      {"markers",
       "# a\n! b\n   # after blanks\n_ c\n; d\n% e\n\n1 2 3\n4 5 6\n7 8 9\n\n",
       std::nullopt,
       "%",
       3,
       3,
       {1, 2, 3}},
      {"blanks and tabs", "\n\n1  \t2\t\t3\n4 5 6\n\n\n", std::nullopt, std::nullopt, 2, 3, {1, 2, 3}},
      {"comma", "1.0, 2.0, 3.0\n4.0, 5.0, 6.0\n", ",", std::nullopt, 2, 3, {1, 2, 3}},
      {"comma at the end", "1,2,3,\n4,5,6,\n", ",", std::nullopt, 2, 3, {1, 2, 3}},
      {"fewer fields repeat the last", "4.0 5.0\n", std::nullopt, std::nullopt, 1, 2, {4, 5}},
      {"empty comment mark", "% 1 2\n1 2 3\n", std::nullopt, "", 2, 3, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = read(c.text, c.delimiter, c.comment);
    EXPECT_EQ(shape[0], c.rows);
    EXPECT_EQ(shape[1], c.cols);
    ASSERT_EQ(table.rows(), int(c.rows));
    for (std::size_t j = 0; j < c.row1.size(); ++j) EXPECT_EQ(table(1, int(j) + 1), c.row1[j]) << j;
    EXPECT_EQ(out.find("Warning"), std::string::npos) << out;
    EXPECT_NE(out.find("   => Finished reading the file 'table.txt'"), std::string::npos) << out;
  }
  // A shorter line than the first repeats its last field.
  read("1 2 3\n4.0 5.0\n");
  EXPECT_EQ(table(2, 3), 5.0f);
}

TEST_F(Ascii, LongLinesAndLongFiles) {
  // A line of 130 characters is read as its first 100: the field that
  // crosses column 100 is cut.
  std::string line;
  for (int i = 0; i < 13; ++i) line += "123456789 ";
  read(line + "\n");
  EXPECT_EQ(shape[1], 10.0f);
  std::string text;
  for (int i = 1; i <= 10002; ++i) text += std::to_string(i) + "\n";
  const std::string out = read(text);
  const std::string warning = "\n   Warning: the file seems to have over 10000 lines !!!\n\n";
  std::size_t n = 0;
  for (std::size_t p = out.find(warning); p != std::string::npos; p = out.find(warning, p + 1)) ++n;
  EXPECT_EQ(n, 2u);
  EXPECT_EQ(shape[0], 10002.0f);
  EXPECT_EQ(table(10002, 1), 10002.0f);
}

TEST_F(Ascii, MissingFileAndBlankMarker) {
  std::filesystem::remove("table.txt");
  testing::internal::CaptureStdout();
  READ_ASCII("table.txt", table, std::nullopt, std::nullopt, shape);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("'table.txt'"), std::string::npos);
  EXPECT_EQ(shape, (std::array<float, 2>{0.0f, 0.0f}));
  EXPECT_FALSE(table.allocated());
  // A blank comment marker makes blank lines comments too: the counts
  // disagree and the reader says so.
  const std::string out = read("\n1 2\n3 4\n", std::nullopt, " ");
  EXPECT_NE(out.find("\n   Warning: mismatch with the number of lines !!!\n\n"), std::string::npos) << out;
}

TEST_F(Ascii, CommentAfterTheDataShiftsTheWindow) {
  // The comment is counted before the data: the window starts one line
  // late, the first data line is not read and the comment is read in its
  // place (its field is no number: 0).
  read("1 2\n# late\n3 4\n");
  ASSERT_EQ(table.rows(), 2);
  EXPECT_EQ(table(1, 1), 0.0f);
  EXPECT_EQ(table(2, 1), 3.0f);
}

TEST(GofarFourier, GaussianTransformAndTheQcutoff) {
  // F(Q) = exp(-Q^2 / 4) on 0 .. 30 in steps of 0.01: G(r) = 4 r exp(-r^2) / sqrt(pi).
  reset_state();
  Gofar_State& st = state();
  PDF_Pattern& p = st.pdf;
  allocate_pdf_pattern(p, 400);
  for (int i = 1; i <= p.npts; ++i) p.R(i) = 0.01f * float(i);
  rt::Array2<float> S(3001, 2, 0.0f);
  for (int i = 1; i <= 3001; ++i) {
    S(i, 1) = 0.01f * float(i - 1);
    S(i, 2) = std::exp(-S(i, 1) * S(i, 1) / 4.0f);
  }
  st.use_qmax = true;
  st.qmax = 0.05f;
  testing::internal::CaptureStdout();
  FT_DATA(S);
  const std::string out = testing::internal::GetCapturedStdout();
  float worst = 0.0f;
  for (int i = 1; i <= p.npts; ++i) {
    const double r = p.R(i);
    worst = std::max(worst, float(std::fabs(p.Y(i) - 4.0 * r * std::exp(-r * r) / std::sqrt(M_PI))));
  }
  EXPECT_LT(worst, 1e-4f);
  EXPECT_FLOAT_EQ(st.qmax, 30.0f);  // the last Q
  EXPECT_NE(out.find(" => Fourier transforming the data... please be patient!"), std::string::npos);
  EXPECT_NE(out.find(" => CPU-time used to calculate FT: "), std::string::npos);
  EXPECT_NE(out.find(" seconds"), std::string::npos);
  // qmax 0.1 itself, or use_qmax off, leaves qmax.
  for (const bool use : {true, false}) {
    st.use_qmax = use;
    st.qmax = use ? 0.1f : 0.05f;
    testing::internal::CaptureStdout();
    FT_DATA_MATRIX(S);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(st.qmax, use ? 0.1f : 0.05f);
  }
}

TEST(GofarFourier, DataTooSmallLeaveY) {
  reset_state();
  PDF_Pattern& p = state().pdf;
  allocate_pdf_pattern(p, 5);
  p.Y.fill(3.0f);
  for (const auto& [rows, cols] : {std::pair{1, 2}, std::pair{4, 1}}) {
    rt::Array2<float> S(rows, cols, 1.0f);
    testing::internal::CaptureStdout();
    FT_DATA(S);
    FT_DATA_MATRIX(S);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Warning"), std::string::npos);
    EXPECT_EQ(p.Y(3), 3.0f);
  }
}

TEST(GofarFourier, OuterProductAndModification) {
  const float u[3] = {1.0f, 2.0f, 3.0f}, v[2] = {0.5f, -1.0f};
  const rt::Array2<float> w = OUTER_PRODUCT(rt::View1<const float>(u, 3), rt::View1<const float>(v, 2));
  ASSERT_EQ(w.rows(), 3);
  ASSERT_EQ(w.cols(), 2);
  EXPECT_EQ(w(3, 1), 1.5f);
  EXPECT_EQ(w(2, 2), -2.0f);
  EXPECT_FALSE(OUTER_PRODUCT(rt::View1<const float>(u, 0), rt::View1<const float>(v, 2)).allocated());
  // The limit 1 at x = 0, and no step where the series meets the formula.
  EXPECT_EQ(modification_value(0.0f), 1.0f);
  for (const float x : {1e-4f, 0.01f, 0.3f, 0.4999f, 0.5f, 0.7f, 2.0f, 10.0f}) {
    const double xd = x;
    const double ref = 3.0 * (std::sin(xd) - xd * std::cos(xd)) / (xd * xd * xd);
    EXPECT_NEAR(modification_value(x), ref, 2e-6) << x;
  }
}

}  // namespace
