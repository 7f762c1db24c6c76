// The pieces of gofar on small cases: pattern allocation and time units,
// scattering powers, pair kinds and the translation list, the formula
// parser and the text routines, the peak kernel, the fixed columns of the
// result files, and the keywords of the keyword file.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"
#include "programs/gofar/formula.h"
#include "programs/gofar/keyword_input.h"
#include "programs/gofar/pair_setup.h"
#include "programs/gofar/pdf_calc.h"
#include "programs/gofar/pdf_state.h"
#include "programs/gofar/result_files.h"
#include "programs/gofar/strings.h"

namespace {

namespace cm = klvr_crystal_metrics;
using namespace gofar;

TEST(GofarState, AllocatePatternAndTimeUnits) {
  PDF_Pattern p;
  allocate_pdf_pattern(p, 10);
  p.YCALC(3) = 1.0f;
  allocate_pdf_pattern(p, 5);
  EXPECT_EQ(p.npts, 5);
  EXPECT_EQ(p.YCALC.size(), 5);
  EXPECT_EQ(p.YCALC(3), 0.0f);
  PDF_Pattern q;
  allocate_pdf_pattern(q);  // npts 0: message, nothing allocated
  EXPECT_FALSE(q.YCALC.allocated());

  struct Case {
    float seconds;
    float factor;
    const char* text;
  };
  const Case cases[] = {{59.4f, 1.0f, " seconds"},           {59.5f, 1.0f / 60.0f, " minutes"},
                        {3600.4f, 1.0f / 60.0f, " minutes"}, {3600.5f, 1.0f / 3600.0f, " hours"},
                        {-5.0f, 1.0f, " seconds"},           {90.0f, 1.0f / 60.0f, " minutes"}};
  for (const Case& c : cases) {
    float f = 0.0f;
    std::string t;
    time_units(c.seconds, f, t);
    EXPECT_FLOAT_EQ(f, c.factor) << c.seconds;
    EXPECT_EQ(t, c.text) << c.seconds;
  }
}

TEST(GofarPairs, ScatteringPowers) {
  EXPECT_EQ(GET_B(0, "Fe"), 26.0f);
  EXPECT_EQ(GET_B(0, "Xx"), 0.0f);             // unknown to the table
  EXPECT_NEAR(GET_B(1, "Fe"), 0.945f, 1e-4f);  // 1e-12 cm
  EXPECT_NEAR(GET_B(1, "Na"), 0.363f, 1e-4f);
}

Cell_Type cube(float a) {
  Cell_Type c;
  cm::set_crystal_cell(cm::Vec3f(a, a, a), cm::Vec3f(90, 90, 90), c);
  return c;
}

TEST(GofarPairs, KindsLabelsAndAmplitudes) {
  reset_state();
  Gofar_State& st = state();
  klvr_atom_lists::alloc_atom_site_list(2, st.asym_atoms);
  st.asym_atoms.atoms(1).label = "ABCDEFGHIJ";
  st.asym_atoms.atoms(1).element_symbol = "Fe";
  st.asym_atoms.atoms(2).label = "O1";
  st.asym_atoms.atoms(2).element_symbol = "O";
  st.asym_atoms.atoms(1).aniso = {0.01f, 0.01f, 0.01f, 0, 0, 0};
  st.asym_atoms.atoms(1).occupancy = 1.0f;
  st.asym_atoms.atoms(2).occupancy = 1.0f;
  st.npair_types = 3;
  st.b_avg = 2.0f;
  PDF_INI(cube(5.0f));
  EXPECT_EQ(st.PAIR_IND(1, 1), 1);
  EXPECT_EQ(st.PAIR_IND(1, 2), 2);
  EXPECT_EQ(st.PAIR_IND(2, 1), 2);
  EXPECT_EQ(st.PAIR_IND(2, 2), 3);
  EXPECT_EQ(st.LABEL[0], "ABCDEFGHIJ-ABCDEFGHI");  // 21 characters cut to 20
  EXPECT_EQ(st.LABEL[1], "ABCDEFGHIJ-O1");
  EXPECT_EQ(st.LABEL[2], "O1-O1");
  EXPECT_FLOAT_EQ(st.AMP(3), 8.0f * 8.0f / 4.0f);
  EXPECT_FLOAT_EQ(st.B(2, 1), 26.0f);
  EXPECT_FLOAT_EQ(st.B(2, 2), 8.0f);
  // For a cube F = a^2 S: U11 of the pair along x is U11_i + U11_j.
  EXPECT_NEAR(st.U(1, 1), 25.0f * 0.02f, 1e-5f);
  EXPECT_NEAR(st.U(1, 2), 25.0f * 0.01f, 1e-5f);
  // A pair weighs as much as both its sites are occupied; the listed
  // scattering powers stay those of the elements.
  st.asym_atoms.atoms(2).occupancy = 0.25f;
  PDF_INI(cube(5.0f));
  EXPECT_FLOAT_EQ(st.AMP(3), 0.25f * 0.25f * 8.0f * 8.0f / 4.0f);
  EXPECT_FLOAT_EQ(st.AMP(2), 0.25f * 26.0f * 8.0f / 4.0f);
  EXPECT_FLOAT_EQ(st.B(2, 2), 8.0f);
  reset_state();
}

// Every pair of two positions in [-0.5, 0.5)^3 between rmin and rmax is
// reached by a listed translation: brute force over +-8 cells.
TEST(GofarPairs, TranslationsLoseNoPair) {
  struct Case {
    Cell_Type cell;
    float rmin, rmax;
  };
  Cell_Type tric;
  cm::set_crystal_cell(cm::Vec3f(4, 5, 6), cm::Vec3f(80, 100, 110), tric);
  const Case cases[] = {{cube(5.0f), 0.1f, 20.0f}, {tric, 0.1f, 20.0f}, {cube(5.0f), 30.0f, 32.0f}};
  const float pos[2][3] = {{0.45f, 0.45f, 0.45f}, {-0.45f, -0.45f, -0.45f}};
  for (const Case& c : cases) {
    int32_t n = 0;
    rt::Array2<float> t;
    get_translations(c.cell, c.rmin, c.rmax, n, t);
    ASSERT_GE(n, 1);
    EXPECT_EQ(t(1, 1), 0.0f);
    EXPECT_EQ(t(2, 1), 0.0f);
    EXPECT_EQ(t(3, 1), 0.0f);
    auto dist = [&](const float* f) {
      float x[3] = {0, 0, 0};
      for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) x[r] += c.cell.Cr_Orth_cel(r + 1, k + 1) * f[k];
      return std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
    };
    long brute = 0, listed = 0;
    for (int a = 0; a < 2; ++a)
      for (int b = 0; b < 2; ++b) {
        for (int i = -8; i <= 8; ++i)
          for (int j = -8; j <= 8; ++j)
            for (int k = -8; k <= 8; ++k) {
              const float f[3] = {pos[a][0] - pos[b][0] + i, pos[a][1] - pos[b][1] + j, pos[a][2] - pos[b][2] + k};
              const float d = dist(f);
              if (d >= c.rmin && d <= c.rmax) ++brute;
            }
        for (int m = 1; m <= n; ++m) {
          const float f[3] = {pos[a][0] - pos[b][0] + t(1, m), pos[a][1] - pos[b][1] + t(2, m),
                              pos[a][2] - pos[b][2] + t(3, m)};
          const float d = dist(f);
          if (d >= c.rmin && d <= c.rmax) ++listed;
        }
      }
    EXPECT_EQ(listed, brute);
  }
  // The cube: after (0, 0, 0) the six translations of 5 A, then the twelve of 7.07 A.
  int32_t n = 0;
  rt::Array2<float> t;
  get_translations(cube(5.0f), 0.1f, 20.0f, n, t);
  for (int m = 2; m <= 7; ++m) EXPECT_FLOAT_EQ(std::fabs(t(1, m)) + std::fabs(t(2, m)) + std::fabs(t(3, m)), 1.0f);
  for (int m = 8; m <= 19; ++m) EXPECT_FLOAT_EQ(std::fabs(t(1, m)) + std::fabs(t(2, m)) + std::fabs(t(3, m)), 2.0f);
}

TEST(GofarFormula, Table) {
  struct Case {
    const char* formula;
    std::vector<std::pair<std::string, float>> entries;
    int distinct;
  };
  const Case cases[] = {
      {"Fe2O3", {{"Fe", 2}, {"O ", 3}}, 2},
      {"Ca(OH)2", {{"Ca", 1}, {"O ", 2}, {"H ", 2}}, 3},
      {"Ca3(PO4)2", {{"Ca", 3}, {"P ", 2}, {"O ", 8}}, 3},
      {"Mg2(SiO4)", {{"Mg", 2}, {"Si", 1}, {"O ", 4}}, 3},
      {"H2O(OH)2", {{"H ", 2}, {"O ", 1}, {"O ", 2}, {"H ", 2}}, 2},
      {"(OH)2", {{"O ", 2}, {"H ", 2}}, 2},
      {"2(H2O)", {{"H ", 2}, {"O ", 1}}, 2},
      {"Si8.000O16.000", {{"Si", 8}, {"O ", 16}}, 2},
      {"CO", {{"C ", 1}, {"O ", 1}}, 2},
      {"Co", {{"Co", 1}}, 1},
      {"Fe1.2345678", {{"Fe", 1.2345f}}, 1},
      {"", {}, 0},
      // A multiplier applies to the whole group it follows, nested groups
      // included, and letters after it start a new group.
      {"A(B(C)2)3", {{"A ", 1}, {"B ", 3}, {"C ", 6}}, 3},
      {"Ca5(PO4)3OH", {{"Ca", 5}, {"P ", 3}, {"O ", 12}, {"O ", 1}, {"H ", 1}}, 4},
      {"(NH4)2SO4", {{"N ", 2}, {"H ", 8}, {"S ", 1}, {"O ", 4}}, 4},
      // Blanks between the groups part them and are no element.
      {"Na Cl", {{"Na", 1}, {"Cl", 1}}, 2},
      {"H2 O", {{"H ", 2}, {"O ", 1}}, 2},
      {" Ca (OH) 2 ", {{"Ca", 1}, {"O ", 2}, {"H ", 2}}, 3},
  };
  for (const Case& c : cases) {
    std::vector<std::string> e;
    std::vector<float> k;
    int m = -1, s = -1;
    std::string err;
    ASSERT_TRUE(parse_chemical_formula(c.formula, e, k, m, s, err)) << c.formula << ": " << err;
    ASSERT_EQ(m, static_cast<int>(c.entries.size())) << c.formula;
    for (int i = 0; i < m; ++i) {
      EXPECT_EQ(e[std::size_t(i)], c.entries[std::size_t(i)].first) << c.formula;
      EXPECT_FLOAT_EQ(k[std::size_t(i)], c.entries[std::size_t(i)].second) << c.formula;
    }
    EXPECT_EQ(s, c.distinct) << c.formula;
  }
  for (const char* bad : {"Fe1.2.3", "Ca(OH", "CaOH)2", "HHHHHHHHHHHHHHHHHHHHH"}) {
    std::vector<std::string> e;
    std::vector<float> k;
    int m = 0, s = 0;
    std::string err;
    EXPECT_FALSE(parse_chemical_formula(bad, e, k, m, s, err)) << bad;
    EXPECT_FALSE(err.empty()) << bad;
  }
}

TEST(GofarStrings, SqueezeStripSplitCase) {
  std::string t = "\t  a\tb";
  squeeze_blanks(t);
  EXPECT_EQ(t, "a b");
  t = " 1 2\t3";
  strip_blanks(t);
  EXPECT_EQ(t, "123");
  std::vector<std::string> f;
  int n = 0;
  split_fields("Fe2 (O3)", "()", f, n);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(f[0], "Fe2");
  EXPECT_EQ(f[1], "O3");
  split_fields("   ", "()", f, n);
  EXPECT_EQ(n, 0);
  split_fields("a,b,,c", ",", f, n);
  ASSERT_EQ(n, 4);
  EXPECT_EQ(f[2], "");
  EXPECT_EQ(f[3], "c");
  split_fields("a , b", " ,", f, n);
  EXPECT_EQ(n, 2);
  split_fields("x\\,y", ",", f, n);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(f[0], "x,y");
  EXPECT_EQ(uppercase("abc 'def' x  "), "ABC 'def' X");
  EXPECT_EQ(lowercase("QZF"), "qzf");
}

std::vector<Kind_Rows> one_row(float d, float h, int32_t m) {
  Kind_Rows k;
  k.dist = {d};
  k.fwhm = {h};
  k.mult = {m};
  return {k};
}

// The kernel on a grid 1.0, 1.1, ... 2.0.
struct Kernel : ::testing::Test {
  void SetUp() override {
    reset_state();
    PDF_Pattern& p = state().pdf;
    p.rmin = 1.0f;
    p.rstep = 0.1f;
    allocate_pdf_pattern(p, 11);
    for (int i = 1; i <= 11; ++i) p.R(i) = 1.0f + 0.1f * float(i - 1);
    amp.resize(1, 1.0f);
  }
  void TearDown() override { reset_state(); }
  rt::Array1<float> amp;
  int nonzero() const {
    int k = 0;
    for (int i = 1; i <= 11; ++i) k += state().pdf.YCALC(i) != 0.0f ? 1 : 0;
    return k;
  }
};

TEST_F(Kernel, WindowsAtTheGridEnds) {
  add_pair_gaussians(one_row(0.5f, 0.1f, 1), amp);  // wholly below: one value at R(1)
  EXPECT_EQ(nonzero(), 1);
  EXPECT_GT(state().pdf.YCALC(1), 0.0f);
  state().pdf.YCALC.fill(0.0f);
  add_pair_gaussians(one_row(2.5f, 0.1f, 1), amp);  // wholly beyond: one value at R(npts)
  EXPECT_EQ(nonzero(), 1);
  EXPECT_GT(state().pdf.YCALC(11), 0.0f);
  state().pdf.YCALC.fill(0.0f);
  add_pair_gaussians(one_row(1.5f, 0.0f, 3), amp);  // no width: all at the nearest point
  EXPECT_EQ(nonzero(), 1);
  EXPECT_FLOAT_EQ(state().pdf.YCALC(6) * 0.1f, 3.0f);
  state().pdf.YCALC.fill(0.0f);
  add_pair_gaussians(std::vector<Kind_Rows>(1), amp);  // a kind without rows
  EXPECT_EQ(nonzero(), 0);
}

TEST_F(Kernel, UnitAreaAndMultiplicity) {
  PDF_Pattern& p = state().pdf;
  allocate_pdf_pattern(p, 2001);
  for (int i = 1; i <= 2001; ++i) p.R(i) = 0.001f * float(i - 1);
  add_pair_gaussians(one_row(1.0f, 0.1f, 4), amp);
  double area = 0.0;
  for (int i = 1; i <= 2001; ++i) area += p.YCALC(i) * 0.001;
  EXPECT_NEAR(area, 4.0, 1e-3);
  const std::vector<float> g = GAUSS_VAL({0.0f, 0.05f}, 0.1f);
  EXPECT_NEAR(g[1] / g[0], 0.5f, 1e-6f);  // half height at half the width
}

TEST(GofarFiles, FixedColumns) {
  const std::string kind = pair_kind_line("Fe1-O1", 26.0f, 8.0f, 1.2f);
  EXPECT_EQ(kind, "  Fe1-O1     26.000000    8.000000     1.200000");
  EXPECT_EQ(kind.size(), 47u);
  EXPECT_EQ(pair_kind_line("Fe1_long-O1", 26.0f, 8.0f, 1.2f).substr(0, 10), "  Fe1_long");
  const std::string d = pair_distance_line(1, 2.5f, 0.1f, 12);
  EXPECT_EQ(d, "     1    2.500000    0.100000    12");
  EXPECT_EQ(d.size(), 36u);
  const std::string pr = profile_line(1.23456f, 0.5f, 0.0f, 0.5f);
  EXPECT_EQ(pr, "     1.23456    0.500000    0.000000    0.500000");
  EXPECT_EQ(pr.size(), 48u);
  EXPECT_EQ(profile_line(1.0f, 100000.0f, 0.0f, -10000.0f), "     1.00000************    0.000000************");
}

// The keyword file read in this process, its stops caught.
struct Keywords : ::testing::Test {
  void SetUp() override {
    reset_state();
    rt::throw_on_stop();
  }
  void TearDown() override {
    if (rt::unit_connected(1)) rt::close_unit(1);
    rt::set_stop_handler({});
    reset_state();
    std::filesystem::remove("kw.qzf");
    std::filesystem::remove("kw_pdf.out");
  }
  // Reads the structure lines and the keyword lines.
  void read(const std::string& keywords, const std::string& structure = std::string(kBase)) {
    reset_state();
    std::ofstream("kw.qzf") << structure << keywords;
    rt::open_unit(1, "kw_pdf.out", {rt::OpenStatus::replace, rt::OpenAction::write});
    atoms = Cell_Atom_List();
    QZF_READ("kw", "QZF", cell, atoms);
    rt::close_unit(1);
  }
  static constexpr const char* kBase = "CELL 5 5 5 90 90 90\nSPGR P 4\nATOM Fe1 Fe 0.2 0.1 0.0 0.5\n";
  Cell_Type cell;
  Cell_Atom_List atoms;
};

TEST_F(Keywords, NoGofarKeyword) {
  read("");
  const Gofar_State& st = state();
  EXPECT_EQ(st.cell_multipliers, (std::array<int32_t, 3>{1, 1, 1}));
  ASSERT_EQ(atoms.count(), 4);
  EXPECT_EQ(atoms.atoms[0].label, "Fe1_001_000000");
  EXPECT_EQ(atoms.atoms[3].label, "Fe1_004_000000");
  EXPECT_FLOAT_EQ(st.rho0, 4.0f / 125.0f);
  EXPECT_EQ(st.radiation, 0);
  EXPECT_FALSE(st.pdf.YCALC.allocated());
  EXPECT_EQ(st.formula, "Fe4.000");
  EXPECT_EQ(st.npair_types, 1);
}

TEST_F(Keywords, GridSuperCellAndCorrections) {
  const Gofar_State& st = state();
  read("PDF_R 0.1 0.01\n");
  EXPECT_EQ(st.pdf.npts, 1991);
  EXPECT_FLOAT_EQ(st.pdf.rmax, 20.0f);
  read("PDF_R 0 0.05 10\n");
  EXPECT_EQ(st.pdf.npts, 201);
  // A line that leaves values out takes those it gives, the others at
  // their defaults (a short line had put every value back to its default,
  // and a super-cell without its Y/N had been dropped).
  read("PDF_R 0 0.05\n");
  EXPECT_EQ(st.pdf.npts, 401);
  EXPECT_FLOAT_EQ(st.pdf.rmax, 20.0f);
  read("MODIF 0.9\n");
  EXPECT_FLOAT_EQ(st.modif1, 0.9f);
  EXPECT_FLOAT_EQ(st.modif2, 10.0f);
  read("PDF_RANGE 2\n");
  EXPECT_FLOAT_EQ(st.range_rmin, 2.0f);
  EXPECT_FLOAT_EQ(st.range_rmax, 20.0f);
  read("SUPCEL 2 2 2\n");
  EXPECT_EQ(atoms.count(), 32);
  EXPECT_FLOAT_EQ(cell.lengths(1), 10.0f);
  EXPECT_FALSE(st.write_generated_atoms);
  read("SUPCEL 2\n");
  EXPECT_EQ(atoms.count(), 8);
  EXPECT_FLOAT_EQ(cell.lengths(2), 5.0f);
  read("SUPCEL\n");
  EXPECT_EQ(atoms.count(), 4);
  read("SUPCEL 2 1 1 N\n");
  ASSERT_EQ(atoms.count(), 8);
  EXPECT_FLOAT_EQ(cell.lengths(1), 10.0f);
  EXPECT_EQ(atoms.atoms[0].label, "Fe1_001_000000");
  EXPECT_EQ(atoms.atoms[4].label, "Fe1_001_010000");
  EXPECT_FALSE(st.write_generated_atoms);
  read("SUPCEL 2 1 1 y\n");
  EXPECT_TRUE(st.write_generated_atoms);
  // A later line replaces an earlier one: the super-cell of the file's cell.
  read("SUPCEL 2 2 2\nSUPCEL 2 2 2\n");
  EXPECT_EQ(atoms.count(), 32);
  EXPECT_FLOAT_EQ(cell.lengths(1), 10.0f);
  EXPECT_FLOAT_EQ(st.rho0, 32.0f / 1000.0f);
  read("SUPCEL 3 3 3\nSUPCEL 2 1 1\n");
  EXPECT_EQ(atoms.count(), 8);
  EXPECT_FLOAT_EQ(cell.lengths(1), 10.0f);
  EXPECT_FLOAT_EQ(cell.lengths(2), 5.0f);
  EXPECT_FLOAT_EQ(st.rho0, 8.0f / 250.0f);
  read("QMAX 25\n");
  EXPECT_TRUE(st.use_qmax);
  read("QMAX 3\n");
  EXPECT_FALSE(st.use_qmax);
  read("QMAX 25\nQMAX 2\n");
  EXPECT_TRUE(st.use_qmax);
  EXPECT_FLOAT_EQ(st.qmax, 2.0f);
  read("BROAD 0.02\nPDF_R 0.5 0.01 30\n");
  EXPECT_FLOAT_EQ(st.rcut, 30.0f);
  read("BROAD 0.02\nPDF_R 0.5 0.01 30\nRCUT 12\n");
  EXPECT_FLOAT_EQ(st.rcut, 12.0f);
  read("BROAD 0.02\nPDF_R 0.5 0.01 30\nPDF_RANGE 1 15\n");
  EXPECT_FLOAT_EQ(st.rcut, 15.0f);
  read("BROAD 0.02\n");
  EXPECT_FLOAT_EQ(st.rcut, 20.0f);  // the default grid's end
  read("DELTAS 1.5 0.3\n");
  EXPECT_FLOAT_EQ(st.delta1, 1.5f);
  EXPECT_FLOAT_EQ(st.delta2, 0.3f);
  read("DELTAS 1.5\n");
  EXPECT_FLOAT_EQ(st.delta1, 1.5f);
  EXPECT_FLOAT_EQ(st.delta2, 0.0f);
  read("DELTAS\n");
  EXPECT_FLOAT_EQ(st.delta1, 0.0f);
}

TEST_F(Keywords, RecognisedLinesAndTexts) {
  const Gofar_State& st = state();
  read("   qmax 25\n");
  EXPECT_TRUE(st.use_qmax);
  read("QMAX25\n! QMAX 25\nNOKEY QMAX 25\n");
  EXPECT_FALSE(st.use_qmax);
  read("JOBTYPE neutrons\n");
  EXPECT_EQ(st.radiation, 1);
  read("JOBTYPE Xray\n");
  EXPECT_EQ(st.radiation, 0);
  read("PDFFILE\n");
  EXPECT_EQ(st.pdffile, "pdf_pattern.dat");
  EXPECT_TRUE(st.obs_given);
  EXPECT_FALSE(st.pdfget_format);
  read("PAIRFILE MixedCase.Lst\n");
  EXPECT_EQ(st.pairfile, "MixedCase.Lst");
  EXPECT_TRUE(st.write_pairs);
  read("    PAIRFILE   Indented.lst\n  TITLE  A title\n");
  EXPECT_EQ(st.pairfile, "Indented.lst");
  EXPECT_EQ(st.job_title, "A title");
  read("CHEM_FORM   Fe\n");
  EXPECT_EQ(st.formula, "Fe");
}

TEST_F(Keywords, DisplacementsAndOccupancies) {
  const Gofar_State& st = state();
  read("", "CELL 5 5 5 90 90 90\nSPGR P 4\nATOM Fe1 Fe 0.2 0.1 0.0 0.001\nATOM Fe2 Fe 0.3 0.1 0.0 0.0011\n");
  EXPECT_FLOAT_EQ(st.asym_atoms.atoms(1).b_iso, 0.1f);
  EXPECT_FLOAT_EQ(st.asym_atoms.atoms(2).b_iso, 0.0011f);
  EXPECT_NEAR(st.asym_atoms.atoms(1).aniso[0], 0.1f / 78.95683f, 1e-7f);
  // An isotropic atom in a hexagonal cell: U12 = Uiso cos(gamma*).
  read("", "CELL 3 3 5 90 90 120\nSPGR P 1\nATOM Zn1 Zn 0 0 0 0.78956835\n");
  EXPECT_NEAR(st.asym_atoms.atoms(1).aniso[3], 0.01f * 0.5f, 1e-6f);
  EXPECT_NEAR(st.asym_atoms.atoms(1).aniso[4], 0.0f, 1e-6f);
  read("", "CELL 5 5 5 90 90 90\nSPGR P 1\nATOM C1 C 0.1 0.2 0.3\nB_IJ 0.8 1.6 0.8 0 0 0\n");
  EXPECT_NEAR(st.asym_atoms.atoms(1).aniso[1], 1.6f / 78.95683f, 1e-6f);
  // Occupancies as written, 1 for a full site, kept as the share of the
  // 8 general positions (a site of multiplicity 4: 0.5 when full). A share
  // written for a full site (0.5) is a full site; atom 1 no longer sets the
  // scale of the others.
  struct Occ {
    const char* fe;
    const char* o;
    float fe_share, o_share;
  };
  for (const Occ& c : {Occ{"0.5", "1.0", 0.5f, 0.5f}, Occ{"1.0", "1.0", 0.5f, 0.5f}, Occ{"0.5", "0.25", 0.5f, 0.125f},
                       Occ{"0.75", "", 0.375f, 0.5f}}) {
    SCOPED_TRACE(std::string(c.fe) + " " + c.o);
    read("", std::string("CELL 5 5 5 90 90 90\nSPGR P 4/m\nATOM Fe1 Fe 0.2 0.1 0.0 0.5 ") + c.fe +
                 "\nATOM O1 O 0.3 0.1 0.0 0.5 " + c.o + "\n");
    EXPECT_FLOAT_EQ(st.asym_atoms.atoms(1).occupancy, c.fe_share);
    EXPECT_FLOAT_EQ(st.asym_atoms.atoms(2).occupancy, c.o_share);
  }
  // The formula from the atoms counts each site as much as it is occupied.
  read("", "CELL 3.75 3.75 3.75 90 90 90\nSPGR F m -3 m\nATOM Cu1 Cu 0 0 0 0.6 0.75\nATOM Au1 Au 0 0 0 0.6 0.25\n");
  EXPECT_EQ(st.formula, "Cu3.000Au1.000");
  EXPECT_NEAR(st.rho0, 4.0 / (3.75 * 3.75 * 3.75), 1e-6);
}

TEST_F(Keywords, SpeciesCheck) {
  const std::string three = "CELL 5 5 5 90 90 90\nSPGR P 1\nATOM Si1 Si 0 0 0\nATOM O1 O 0.5 0 0\n";
  read("CHEM_FORM SiO2\n", three + "ATOM O2 O 0 0.5 0\n");
  EXPECT_EQ(state().npair_types, 6);
  EXPECT_THROW(read("CHEM_FORM SiO2\n", three + "ATOM Al1 Al 0 0.5 0\n"), rt::ProgramStopped);
  EXPECT_FALSE(std::filesystem::exists("kw_pdf.out"));
}

}  // namespace
