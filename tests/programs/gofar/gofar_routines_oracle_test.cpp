// The module routines that a run does not call, against numpy: the
// distances and weights of G(r) over a box of translations against a
// brute-force enumeration, the Fourier transform of data against its
// direct sum, the shape of a free-format table against numpy's reader, and
// the summaries of the observed G(r) readers.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "programs/gofar/data_transform.h"
#include "programs/gofar/observed_data.h"
#include "programs/gofar/pdf_recalc.h"
#include "tests/programs/gofar/gofar_child.h"
#include "tests/programs/gofar/gofar_structure.h"

namespace {

using namespace gofar_test;
using namespace gofar;

// Runs the script with stderr folded into its output and keeps the first number after the first
// word of a line. Reading line by line lets a line of another shape, such as a warning, be skipped
// without ending the parse. A key printed twice keeps its last value.
std::map<std::string, double> oracle(const std::string& args) {
  const std::string script = std::string(KLVR_SOURCE_DIR) + "/tests/programs/gofar/gofar_routines_oracle.py";
  const std::string out = capture(std::string(KLVR_PYTHON) + " '" + script + "' " + args + " 2>&1");
  std::map<std::string, double> v;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream l(line);
    std::string key;
    double x;
    if (l >> key >> x) v[key] = x;
  }
  // With nothing parsed, the failure message carries the raw output, including whatever the script
  // wrote to stderr.
  EXPECT_FALSE(v.empty()) << out;
  return v;
}

// Nine significant digits are enough to bring back the same float when read, so the script works
// on the values the routines used and not on rounded ones.
std::string g9(double x) {
  char b[32];
  std::snprintf(b, sizeof b, "%.9g", x);
  return b;
}

TEST(GofarRoutinesOracle, BoxOfTranslationsLosesNoPair) {
  struct Case {
    const char* name;
    std::string structure;
  };
  const Case cases[] = {
      {"nacl_asymmetric_unit", read_file(fixture("nacl.qzf")) + "PDF_R 0.5 0.01 20.0\n"},
      {"zno_hexagonal", read_file(fixture("hexagonal.qzf"))},
      // Two atoms in an oblique cell: components along a reach 21 a* = 4.85
      // cells, beyond 21 / a = 4.2.
      {"two_atoms_gamma_120",
       "CELL 5 5 5 90 90 120\nSPGR P 1\nATOM A1 Na 0.1 0.2 0.3 1.0\nATOM B1 Cl 0.6 0.7 0.8 1.0\n"
       "CHEM_FORM NaCl\nPDF_R 0.5 0.01 20.0\n"},
      {"two_atoms_beta_105",
       "CELL 5 6 7 90 105 90\nSPGR P 1\nATOM A1 Na 0.1 0.2 0.3 1.0\nATOM B1 Cl 0.6 0.7 0.8 1.0\n"
       "CHEM_FORM NaCl\nPDF_R 0.5 0.01 20.0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Cell_Type cell;
    Cell_Atom_List atoms;
    load_structure(c.structure, cell, atoms);
    PDF_Pairs pairs;
    // The rows of distances and multiplicities come back in pairs. The grid, the atoms and the
    // kind numbers written below are read from state(), so nothing may reset it before the files
    // are complete.
    PDF_CALC_PRIME(cell, pairs);
    const Gofar_State& st = state();
    const fs::path dir = fresh_dir(c.name);
    std::ofstream s(dir / "structure.txt");
    // structure.txt holds one record a line, named by its first word: cell with lengths then
    // angles, grid with rmin, rmax and rstep, one atom line per site, and one kind line per
    // ordered pair of sites.
    s << "cell";
    for (int i = 1; i <= 3; ++i) s << ' ' << g9(cell.lengths(i));
    for (int i = 1; i <= 3; ++i) s << ' ' << g9(cell.angles(i));
    s << "\ngrid " << g9(st.pdf.rmin) << ' ' << g9(st.pdf.rmax) << ' ' << g9(st.pdf.rstep) << '\n';
    const int nat = st.asym_atoms.n_atoms;
    for (int i = 1; i <= nat; ++i) {
      const auto& a = st.asym_atoms.atoms(i);
      s << "atom " << g9(a.coords(1)) << ' ' << g9(a.coords(2)) << ' ' << g9(a.coords(3)) << ' ' << a.site_multiplicity
        << '\n';
    }
    // Both orders of a pair are written, so the script can look up either one. Two sites give four
    // lines, and kind numbers count from 1 as in pairs.txt.
    for (int i = 1; i <= nat; ++i)
      for (int j = 1; j <= nat; ++j) s << "kind " << i << ' ' << j << ' ' << st.PAIR_IND(i, j) << '\n';
    // The stream is still in scope when the script runs, so it must be closed here to flush its
    // buffer. Otherwise the other process could read a cut-off file.
    s.close();
    std::ofstream p(dir / "pairs.txt");
    for (int k = 1; k <= pairs.nkind; ++k)
      for (int m = 1; m <= pairs.PAIRS(k).nd; ++m)
        p << k << ' ' << g9(pairs.PAIRS(k).DIST(m)) << ' ' << pairs.PAIRS(k).MULT(m) << '\n';
    p.close();
    auto v = oracle("box '" + (dir / "structure.txt").string() + "' '" + (dir / "pairs.txt").string() + "'");
    // A floor on the number of pairs compared: with hardly any pairs, the zero counts below would
    // prove nothing.
    EXPECT_GT(v["total"], 100);
    EXPECT_EQ(v["weight_diff"], 0);
    EXPECT_EQ(v["lost"], 0);
    EXPECT_EQ(v["extra"], 0);
    EXPECT_EQ(v["bad_rows"], 0);
    fs::remove_all(dir);
  }
}

// S of m rows: Q from q0 in steps dq, F(Q) = Q exp(-Q/3) cos(2 Q).
rt::Array2<float> data_in_q(int m, float q0, float dq) {
  rt::Array2<float> S(m, 2, 0.0f);
  for (int i = 1; i <= m; ++i) {
    // Q is computed from the index and not by repeated addition, so rounding does not build up
    // along the rows. With q0 = 0 and dq = 0.05, row 600 is at Q = 29.95.
    const float q = q0 + float(i - 1) * dq;
    S(i, 1) = q;
    S(i, 2) = q * std::exp(-q / 3.0f) * std::cos(2.0f * q);
  }
  return S;
}

// Allocation comes first because it sizes the arrays of the pattern; R is then filled from index
// 1, the first point at r0.
void r_grid(int n, float r0, float dr) {
  PDF_Pattern& p = state().pdf;
  allocate_pdf_pattern(p, n);
  for (int i = 1; i <= n; ++i) p.R(i) = r0 + float(i - 1) * dr;
}

TEST(GofarRoutinesOracle, FourierTransformOfDataIsTheDirectSum) {
  struct Case {
    const char* name;
    bool modif;
    float a, w, r0;
    float q0;  // first Q: 0 puts x = 0 into the modification
  };
  // modif_a1 needs a grid point exactly at its r0 of 2. The grid starts at 0 in steps of 0.05, so
  // point 41 is 40 * 0.05, which rounds to 2 in float.
  const Case cases[] = {{"plain", false, 0, 0, 0, 0.0f},
                        {"modif_start", true, 0.95f, 10.0f, 0.0f, 0.0f},
                        {"modif_a0", true, 0.0f, 3.0f, 4.0f, 0.0f},
                        {"modif_r0", true, 0.95f, 2.0f, 5.0f, 0.3f},
                        {"modif_a1", true, 1.0f, 2.0f, 2.0f, 0.0f}};
  const fs::path dir = fresh_dir("ft_oracle");
  for (const Case& c : cases)
    for (int matrix = 0; matrix < 2; ++matrix) {
      SCOPED_TRACE(std::string(c.name) + (matrix ? " matrix" : " vectors"));
      // The reset comes before the modification and the grid are set, since it would clear them.
      // It also keeps the result of the previous pass out of this one.
      reset_state();
      Gofar_State& st = state();
      st.modif = c.modif;
      st.modif1 = c.a;
      st.modif2 = c.w;
      st.modif3 = c.r0;
      // r = 2 at r0 = 2 with a = 1 gives a width of 0: the modification's limit 1.
      r_grid(300, 0.0f, 0.05f);
      const rt::Array2<float> S = data_in_q(600, c.q0, 0.05f);
      // Both routines get the same S and leave their result in pdf.Y, so one direct sum serves to
      // check either.
      if (matrix) FT_DATA_MATRIX(S);
      else
        FT_DATA(S);
      std::ofstream s(dir / "S.txt"), r(dir / "r.txt"), y(dir / "y.txt");
      for (int i = 1; i <= S.rows(); ++i) s << g9(S(i, 1)) << ' ' << g9(S(i, 2)) << '\n';
      for (int i = 1; i <= st.pdf.npts; ++i) {
        r << g9(st.pdf.R(i)) << '\n';
        y << g9(st.pdf.Y(i)) << '\n';
      }
      s.close();
      r.close();
      y.close();
      std::string args =
          "ft '" + (dir / "S.txt").string() + "' '" + (dir / "r.txt").string() + "' '" + (dir / "y.txt").string() + "'";
      // The three modification parameters are passed only when the modification is on; the plain
      // case gives the script just the three files.
      if (c.modif) args += " " + g9(c.a) + " " + g9(c.w) + " " + g9(c.r0);
      EXPECT_LT(oracle(args)["ftdiff"], 1e-5);
    }
  fs::remove_all(dir);
}

TEST(GofarRoutinesOracle, TableShapeIsThatOfNumpy) {
  struct Case {
    const char* name;
    std::string text;
    const char* delimiter;  // nullptr: blanks
  };
  // Expected shapes, rows by columns: comments 3 by 3 once marked and empty lines are left out,
  // blanks_tabs 2 by 4, comma 2 by 3 and single_column 4 by 1.
  const Case cases[] = {
      {"comments", "# one\n! two\n_ three\n; four\n% five\n\n1 2 3\n4 5 6\n7 8 9\n\n", nullptr},
      {"blanks_tabs", "\n\n  1.5\t 2.5   3.5  4.5\n1 2 3 4\n\n\n", nullptr},
      {"comma", "# x, y\n1.0, 2.0, 3.0\n4.0, 5.0, 6.0\n", ","},
      {"single_column", "1\n2\n3\n4\n", nullptr},
  };
  const fs::path dir = fresh_dir("ascii_oracle");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path f = dir / (std::string(c.name) + ".txt");
    write_file(f, c.text);
    rt::Array2<float> t;
    std::array<float, 2> shape{};
    READ_ASCII(f.string(), t, c.delimiter ? std::optional<std::string_view>(c.delimiter) : std::nullopt, "%", shape);
    std::string args = "loadtxt '" + f.string() + "'";
    if (c.delimiter) args += std::string(" '") + c.delimiter + "'";
    const auto v = oracle(args);
    // at() throws on a missing key, so a script that printed no shape fails the test and is not
    // taken as 0 rows. The shape is held in floats, which are exact for counts this small.
    EXPECT_EQ(shape[0], v.at("rows"));
    EXPECT_EQ(shape[1], v.at("cols"));
    EXPECT_EQ(t.rows(), int(shape[0]));
    EXPECT_EQ(t.cols(), int(shape[1]));
  }
  fs::remove_all(dir);
}

TEST(GofarRoutinesOracle, ObservedReadersSummaries) {
  const fs::path dir = fresh_dir("observed_oracle");
  const std::string script = std::string(KLVR_SOURCE_DIR) + "/tests/programs/gofar/gofar_routines_oracle.py";
  // The directory was just emptied, so the data files read below are written by this call, which
  // also prints the values expected from them.
  const std::string out = capture(std::string(KLVR_PYTHON) + " '" + script + "' observed '" + dir.string() + "'");
  std::map<std::string, std::vector<double>> v;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream l(line);
    std::string key;
    l >> key;
    // Each line is a key with a list of numbers. The loop ends at the first word that is not a
    // number, and a key without numbers gets no entry.
    for (double x; l >> x;) v[key].push_back(x);
  }
  ASSERT_EQ(v.count("marker"), 1u) << out;
  struct Case {
    const char* name;
    const char* file;
    bool pdfget;
    float r_low;
  };
  // The name picks the line of expected values and the file picks the data, so marker.gr can be
  // read twice with different lower limits in r.
  const Case cases[] = {{"marker", "marker.gr", true, 0.0f},
                        {"marker_rlow", "marker.gr", true, 1.0f},
                        {"three", "three.dat", false, 0.0f},
                        {"two", "two.dat", false, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset_state();
    bool ok = false;
    if (c.pdfget) read_pdfget_file((dir / c.file).string(), c.r_low, 0.0f, ok);
    else
      read_pdf_file((dir / c.file).string(), ok);
    ASSERT_TRUE(ok);
    const PDF_Pattern& p = state().pdf;
    // In order: number of points, lowest value, highest value and sum.
    const std::vector<double>& e = v[c.name];
    EXPECT_EQ(p.npts, int(e[0]));
    EXPECT_FLOAT_EQ(p.ymin, float(e[1]));
    EXPECT_FLOAT_EQ(p.ymax, float(e[2]));
    // The tolerance scales with the sum: a sum of 200 may be off by 0.002.
    EXPECT_NEAR(p.ysum, e[3], 1e-5 * e[3]);
    if (std::string(c.name) == "two") {
      int lowest = 1;
      // The strict comparison keeps the first of equal minima, and sigma is checked at that point.
      for (int i = 1; i <= p.npts; ++i)
        if (p.Y(i) < p.Y(lowest)) lowest = i;
      EXPECT_NEAR(p.SIGMA(lowest), v["sigma_of_min"][0], 1e-5);
    }
  }
  reset_state();
  // Starts as true so that the false expected below must come from the reader; the cases above
  // start from false for the same reason.
  bool ok = true;
  read_pdf_file((dir / "short.dat").string(), ok);
  EXPECT_FALSE(ok);  // 19 lines after the first data line
  fs::remove_all(dir);
}

}  // namespace
