// The Pattern Calculation against an independent powder pattern
// (tests/programs/simudif/oracles/powder_oracle.py: gemmi's reflections,
// multiplicities and structure factors, the powder Lorentz factor and the
// Thompson-Cox-Hastings pseudo-Voigt from the paper): NaCl with neutrons
// from the oracle's kept output, a small P n m a structure and NaCl with X-rays run
// live; the supercell against the plain calculation; the grid, the window
// tails and the pattern file as the library reads it back.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>

#include "library/patterns/pattern_files.h"
#include "platform/runtime/ftext.h"
#include "library/structure_factors/sf_calculation.h"
#include "tests/programs/simudif/model/simudif_test_support.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

using simudif::Simudif_State;

struct Oracle {
  int count = 0, total = 0;
  struct Refl {
    int h, k, l, mult;
    double stl, f2;
  };
  std::vector<Refl> refl;
  std::vector<double> y;
};

Oracle parse_oracle(const std::string& text) {
  Oracle o;
  std::istringstream in(text);
  std::string key;
  while (in >> key) {
    if (key == "count") {
      in >> o.count >> o.total;
    } else if (key == "hkl") {
      Oracle::Refl r{};
      in >> r.h >> r.k >> r.l >> r.mult >> r.stl >> r.f2;
      o.refl.push_back(r);
    } else if (key == "y") {
      double v = 0;
      in >> v;
      o.y.push_back(v);
    }
  }
  return o;
}

// The profile agrees point by point above 1 % of the maximum: within tol
// relative, and within what a peak position known to single precision
// allows on a flank: sin(theta) to 6e-8 puts 2theta near 130 degrees to
// 2e-5 degrees; 5e-5 degrees times the local slope.
void expect_profile(const Simudif_State& s, const std::vector<double>& y, double tol) {
  ASSERT_EQ(static_cast<std::size_t>(s.pattern.npts), y.size());
  const double top = *std::max_element(y.begin(), y.end());
  ASSERT_GT(top, 0.0);
  const double step = s.params.step;
  int compared = 0;
  for (std::size_t i = 1; i + 1 < y.size(); ++i) {
    const double want = y[i];
    if (want < 0.01 * top) continue;
    ++compared;
    const double slope = std::fabs(y[i + 1] - y[i - 1]) / (2.0 * step);
    EXPECT_NEAR(s.pattern.ycalc(static_cast<int>(i) + 1), want, tol * want + 5e-5 * slope)
        << "2theta " << s.pattern.x(static_cast<int>(i) + 1);
  }
  EXPECT_GT(compared, 50);
}
void expect_profile(const Simudif_State& s, const Oracle& o, double tol) { expect_profile(s, o.y, tol); }

int total_multiplicity(const Simudif_State& s) {
  int t = 0;
  for (int i = 1; i <= s.reflections.n_items; ++i) t += s.reflections.items(i).multiplicity;
  return t;
}

TEST(SimudifCalculation, NaclNeutronsAgreeWithTheOracle) {
  Simudif_State& s = simudif_test::read_state("nacl.qzf", simudif_test::nacl_qzf);
  ASSERT_EQ(simudif::calculate_powder_pattern(s), "");
  const Oracle o = parse_oracle(klvr_test::read_file(klvr_test::source_path("tests/programs/simudif/data/nacl_neutrons.out")));
  EXPECT_EQ(s.reflections.n_items, o.count);
  EXPECT_EQ(total_multiplicity(s), o.total);
  // In m -3 m every permutation and sign of h k l is one reflection.
  std::map<std::array<int, 3>, Oracle::Refl> by_key;
  for (const auto& r : o.refl) by_key[{r.h, r.k, r.l}] = r;
  for (int i = 1; i <= s.reflections.n_items; ++i) {
    const auto& r = s.reflections.items(i);
    std::array<int, 3> key{std::abs(r.indices(1)), std::abs(r.indices(2)), std::abs(r.indices(3))};
    std::sort(key.rbegin(), key.rend());
    ASSERT_TRUE(by_key.count(key)) << key[0] << key[1] << key[2];
    const auto& w = by_key[key];
    EXPECT_EQ(r.multiplicity, w.mult);
    EXPECT_NEAR(r.stl, w.stl, 1e-6);
    EXPECT_NEAR(r.f_calc * r.f_calc, w.f2, 1e-4 * w.f2) << key[0] << key[1] << key[2];
  }
  expect_profile(s, o, 1e-4);
}

// X-rays of Cu K-alpha1: a P n m a perovskite (atoms on 4c, 4b and 8d)
// and NaCl, the profile with the Lorentz factor and the polarisation of
// an unpolarised beam. The anomalous terms are the library's tabulated f'
// and f'' at the wavelength (tested against Cromer-Liberman by the table's
// own tests), handed to the oracle, which forms everything else itself.
TEST(SimudifCalculation, XraysAgreeWithTheOracle) {
  struct Case {
    const char* file;
    const char* qzf;
    const char* cell;
    const char* group;
  };
  const Case cases[] = {
      {"pnma.qzf",
       "Title  CaTiO3-like\nCell 5.44 7.64 5.38 90 90 90\nSpgr P n m a\nJobtype   X-rays\nLambda  1.5406\n"
       "UVWX   0.01 -0.005 0.004 0.002\nPattern  10 0.02 100\nSize_LG  800 1500\n"
       "Atom Ca Ca 0.0065 0.25 0.9651 0.55 0.5\nAtom Ti Ti 0 0 0.5 0.35 0.5\n"
       "Atom O1 O 0.5711 0.25 0.9839 0.6 0.5\nAtom O2 O 0.2897 0.0373 0.7103 0.65 1.0\n",
       "5.44 7.64 5.38 90 90 90", "P n m a"},
      {"naclx.qzf",
       "Title  NaCl X-rays\nCell 5.64 5.64 5.64 90 90 90\nSpgr F m -3 m\nJobtype   X-rays\nLambda  1.5406\n"
       "UVWX   0.01 -0.005 0.004 0.002\nPattern  10 0.02 100\nSize_LG  800 1500\n"
       "Atom Na Na 0 0 0 0.6 0.020833\nAtom Cl Cl 0.5 0.5 0.5 0.8 0.020833\n",
       "5.64 5.64 5.64 90 90 90", "F m -3 m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Simudif_State& s = simudif_test::read_state(c.file, c.qzf);
    ASSERT_EQ(simudif::calculate_powder_pattern(s), "");
    ASSERT_GT(s.reflections.n_items, 5);
    std::ostringstream in;
    in << "radiation X\nlambda 1.5406\ncell " << c.cell << "\ngroup " << c.group << "\n";
    for (int i = 1; i <= s.calc_atoms.n_atoms; ++i) {
      const auto& a = s.calc_atoms.atoms(i);
      in << "atom " << a.element_symbol.trimmed() << " " << a.coords(1) << " " << a.coords(2) << " " << a.coords(3)
         << " " << a.b_iso << " " << a.occupancy << " " << klvr_sf_calculation::afp(i) << " "
         << klvr_sf_calculation::afpp(i) << "\n";
    }
    in << "uvwx 0.01 -0.005 0.004 0.002\nsizes 800 1500\nrange 10 0.02 100\nsmax " << s.params.stlmax << "\n";
    for (int i = 1; i <= s.reflections.n_items; ++i) {
      const auto& r = s.reflections.items(i);
      in << "hkl " << r.indices(1) << " " << r.indices(2) << " " << r.indices(3) << "\n";
    }
    const klvr_test::ProcessResult run =
        klvr_test::run_python("tests/programs/simudif/oracles/powder_oracle.py", {}, in.str());
    ASSERT_EQ(run.status, 0) << run.err;
    const Oracle o = parse_oracle(run.out);
    EXPECT_EQ(s.reflections.n_items, o.count);
    EXPECT_EQ(total_multiplicity(s), o.total);
    ASSERT_EQ(o.refl.size(), static_cast<std::size_t>(s.reflections.n_items));
    for (int i = 1; i <= s.reflections.n_items; ++i) {
      const auto& r = s.reflections.items(i);
      const auto& w = o.refl[static_cast<std::size_t>(i - 1)];
      EXPECT_EQ(r.multiplicity, w.mult) << w.h << " " << w.k << " " << w.l;
      EXPECT_NEAR(r.f_calc * r.f_calc, w.f2, 1e-4 * w.f2 + 1e-3) << w.h << " " << w.k << " " << w.l;
    }
    expect_profile(s, o, 1e-4);
  }
}

// The 1 x 1 x 1 supercell with a box of side 0 is the plain pattern, also
// with a half-occupied site (its chemical occupancy carried over).
TEST(SimudifCalculation, UnitSupercellEqualsThePlainPattern) {
  for (const char* na_occ : {"0.020833", "0.0104167"}) {
    std::string text = simudif_test::nacl_qzf;
    text.replace(text.find("0.020833"), 8, na_occ);
    Simudif_State& s = simudif_test::read_state("unit.qzf", text);
    ASSERT_EQ(simudif::calculate_powder_pattern(s), "");
    const std::vector<float> plain(s.pattern.ycalc.data(), s.pattern.ycalc.data() + s.pattern.npts);
    s.supercell = true;
    s.n1 = s.n2 = s.n3 = 1;
    s.box = 0.0f;
    ASSERT_EQ(simudif::calculate_powder_pattern(s), "");
    ASSERT_EQ(s.calc_atoms.n_atoms, 8);  // 4 Na and 4 Cl in the cell
    ASSERT_EQ(static_cast<std::size_t>(s.pattern.npts), plain.size());
    // Single precision: the equivalents that P 1 lists apart take their
    // sin(theta)/lambda each from its own indices.
    expect_profile(s, std::vector<double>(plain.begin(), plain.end()), 2e-6);
    const float want_na = std::string(na_occ) == "0.020833" ? 1.0f : 0.5f;
    EXPECT_NEAR(s.calc_atoms.atoms(1).occupancy, want_na, 1e-4f);
    EXPECT_NEAR(s.calc_atoms.atoms(5).occupancy, 1.0f, 1e-4f);
  }
}

// A supercell of the same crystal is the same crystal: the example's
// pattern from its 2 x 2 x 2 and 2 x 1 x 1 supercells (no displacement)
// was 8 and 2 times the cell's over the same background.
TEST(SimudifCalculation, SupercellsOfTheExampleGiveTheCellsPattern) {
  Simudif_State& s = simudif_test::read_state("example.qzf", klvr_test::read_file(klvr_test::source_path("examples/simudif/nacl.qzf")));
  ASSERT_EQ(simudif::calculate_powder_pattern(s), "");
  const std::vector<float> plain(s.pattern.ycalc.data(), s.pattern.ycalc.data() + s.pattern.npts);
  const float top = *std::max_element(plain.begin(), plain.end()) - s.params.background;
  ASSERT_GT(top, 0.0f);
  for (const auto& m : {std::array<int, 3>{2, 2, 2}, std::array<int, 3>{2, 1, 1}}) {
    SCOPED_TRACE(std::to_string(m[0]) + std::to_string(m[1]) + std::to_string(m[2]));
    s.supercell = true;
    s.n1 = m[0];
    s.n2 = m[1];
    s.n3 = m[2];
    s.box = 0.0f;
    ASSERT_EQ(simudif::calculate_powder_pattern(s), "");
    ASSERT_EQ(static_cast<std::size_t>(s.pattern.npts), plain.size());
    float worst = 0.0f;
    for (int i = 1; i <= s.pattern.npts; ++i)
      worst = std::max(worst, std::fabs(s.pattern.ycalc(i) - plain[static_cast<std::size_t>(i - 1)]));
    EXPECT_LT(worst, 1e-4f * top);
  }
}

TEST(SimudifCalculation, SupercellAtomsStayInTheirBoxes) {
  Simudif_State& s = simudif_test::read_state("box.qzf", simudif_test::nacl_qzf);
  s.supercell = true;
  s.n1 = s.n2 = s.n3 = 3;
  s.box = 0.4f;
  s.params.thmax = 40.0f;
  s.params.stlmax = simudif::max_stl(40.0f, 1.56f);
  ASSERT_EQ(simudif::calculate_powder_pattern(s), "");
  ASSERT_EQ(s.calc_atoms.n_atoms, 27 * 8);
  const std::vector<simudif::Cell_Atom> cell = simudif::expand_cell_atoms(s.atoms, s.spg);
  const float half = 0.2f / 5.64f;
  int n = 0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k)
        for (const auto& c : cell) {
          const auto& a = s.calc_atoms.atoms(++n);
          const int ijk[3] = {i, j, k};
          for (int q = 0; q < 3; ++q) {
            const float ideal = (static_cast<float>(ijk[q]) + c.x[q]) / 3.0f;
            EXPECT_LE(std::fabs(a.coords(q + 1) - ideal), half / 3.0f + 1e-6f);
          }
        }
  EXPECT_EQ(s.calc_atoms.atoms(1).label.trimmed(), "Na_000000");
  EXPECT_EQ(s.calc_atoms.atoms(27 * 8).label.trimmed(), "Cl_020202");
  EXPECT_EQ(s.super_spg.multiplicity, 1);
  // Per cell the structure was given in: 1 / (V_super N).
  EXPECT_NEAR(s.params.scale, 1.0f / (27.0f * 27.0f * 5.64f * 5.64f * 5.64f), 1e-10f);
}

// Sites on the special positions of P 63/m m c (2a, 2d, 4f, 6h, 12k) as
// the suite's keyword-file writer rounds them (1/3 as 0.33333, 2x written
// 1e-4 off twice x): the cell holds each site's multiplicity of atoms, once
// each (a site within rounding of a special position took 24 images).
TEST(SimudifCalculation, SitesWithinRoundingOfSpecialPositionsTakeTheirMultiplicity) {
  Simudif_State& s = simudif_test::read_state(
      "bafe.qzf",
      "Title  BaFe12O19 fragment\nCell 5.8920 5.8920 23.1830 90 90 120\nSpgr P 63/m m c\n"
      "Atom     Ba1  Ba    0.33333       0.66667       0.75000       0.500(20)     0.08333\n"
      "Atom     Fe1  Fe    0.00000       0.00000       0.00000       0.500(20)     0.08333\n"
      "Atom     Fe2  Fe    0.33333       0.66667       0.02752(4)    0.500(20)     0.16667\n"
      "Atom      O1  O     0.1699(3)     0.3397(5)     0.25000       0.500(20)     0.25000\n"
      "Atom      O2  O     0.15413(20)   0.3083(4)     0.05231(10)   0.500(20)     0.50000\n");
  const int multiplicity[] = {2, 2, 4, 6, 12};
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(s.atoms.atoms(i).site_multiplicity, multiplicity[i - 1]) << i;
  const std::vector<simudif::Cell_Atom> cell = simudif::expand_cell_atoms(s.atoms, s.spg);
  EXPECT_EQ(cell.size(), 26u);
  float atoms = 0.0f;
  for (const auto& c : cell) atoms += c.occupancy;
  EXPECT_NEAR(atoms, 26.0f, 1e-3f);
}

TEST(SimudifCalculation, SupercellLabelsOverflowPastNinetyNine) {
  const std::vector<simudif::Cell_Atom> cell{{"Sr", {0.5f, 0.5f, 0.5f}, 0.4f, 1.0f}};
  const float half[3] = {0.0f, 0.0f, 0.0f};
  klvr_atom_lists::Atom_Site_List_Type list;
  klvr_atom_lists::alloc_atom_site_list(101 * 2 * 3, list);
  simudif::generate_supercell_atoms(cell, 101, 2, 3, half, list);
  EXPECT_EQ(list.n_atoms, 606);
  EXPECT_EQ(list.atoms(6).label.trimmed(), "Sr_000102");
  EXPECT_EQ(list.atoms(606).label.trimmed(), "Sr_**0102");
}

// The grid and the pattern file: the default range gives 2781 points and
// 348 data lines (the last with five values); the library's free-format
// reader gives back the range and every value with its background.
TEST(SimudifCalculation, DefaultGridAndThePatternFileReadBack) {
  Simudif_State& s = simudif_test::read_state("grid.qzf", "Cell 5.64 5.64 5.64 90 90 90\nSpgr F m -3 m\n"
                                                          "Atom Na1 Na 0 0 0 0.6 0.020833\n");
  ASSERT_EQ(s.params.thmin, 1.0f);
  ASSERT_EQ(simudif::calculate_powder_pattern(s), "");
  EXPECT_EQ(s.pattern.npts, 2781);
  const auto lines = klvr_test::read_lines("grid_simfa.dat");
  ASSERT_EQ(lines.size(), 350u);
  EXPECT_EQ(lines[0].rfind("!Default Powder Pattern (neutrons)  => lambda,Ls,Gs:  1.5600 4900.0 4900.0", 0), 0u);
  EXPECT_EQ(lines[1], "    1.0000    0.0500  140.0000");
  EXPECT_EQ(lines.back().size(), 5u * 16u);
  klvr_pattern_files::Diffraction_Pattern back;
  klvr_pattern_files::read_pattern_file("grid_simfa.dat", back, "FREE");
  ASSERT_FALSE(klvr_pattern_files::err_pattern_files) << klvr_pattern_files::err_pattern_files_mess;
  ASSERT_EQ(back.npts, 2781);
  EXPECT_FLOAT_EQ(back.x(1), 1.0f);
  EXPECT_NEAR(back.x(2781), 140.0f, 1e-3f);
  for (int i = 1; i <= 2781; i += 97) EXPECT_NEAR(back.y(i), s.pattern.ycalc(i) + 20.0f, 1e-4f * (1.0f + back.y(i)));
  // The listing ends with the conditions, and holds no title.
  const std::string listing = klvr_test::read_file("grid.powder");
  EXPECT_NE(listing.find(" => CALCULATION OF NEUTRON POWDER DIFFRACTION PATTERN"), std::string::npos);
  EXPECT_NE(listing.find(" => Maximum sin(Theta)/Lambda (for generating reflections):    0.61918"), std::string::npos);
  EXPECT_EQ(listing.find("Default Powder Pattern"), std::string::npos);
  EXPECT_EQ(listing.find("LIST OF REFLECTIONS"), std::string::npos);
}

// The reflections run from sin(theta)/lambda 0 to the limit, whatever the
// lower end of the range; the limit is theta 75 for 2theta max 140 and 90
// from 170 on.
TEST(SimudifCalculation, ReflectionLimitFollowsTheUpperAngle) {
  for (float thmax : {140.0f, 170.0f, 178.0f}) {
    Simudif_State& s = simudif_test::read_state("lim.qzf", simudif_test::nacl_qzf);
    s.params.thmin = 100.0f;
    s.params.thmax = thmax;
    s.params.stlmax = simudif::max_stl(thmax, s.params.lambda);
    ASSERT_EQ(simudif::calculate_powder_pattern(s), "");
    EXPECT_NEAR(s.reflections.items(1).stl, std::sqrt(3.0f) / (2.0f * 5.64f), 1e-5f);
    float top = 0.0f;
    for (int i = 1; i <= s.reflections.n_items; ++i) top = std::max(top, s.reflections.items(i).stl);
    EXPECT_LE(top, s.params.stlmax);
    for (float y : std::vector<float>(s.pattern.ycalc.data(), s.pattern.ycalc.data() + s.pattern.npts))
      EXPECT_TRUE(std::isfinite(y)) << thmax;
    if (thmax >= 170.0f) {
      EXPECT_FLOAT_EQ(s.params.stlmax, 1.0f / 1.56f);
    }
  }
}

// A reflection wholly below the grid still adds its tail at the first
// point, one wholly above at the last.
TEST(SimudifCalculation, WindowsBeyondTheGridAddAtItsEnds) {
  simudif::Calc_Parameters p;
  p.lambda = 1.56f;
  p.thmin = 60.0f;
  p.thmax = 61.0f;
  p.step = 0.1f;
  p.scale = 1.0f;
  klvr_reflections_utilities::Reflist_Type list;
  list.n_items = 1;
  list.items.resize(1);
  auto& r = list.items(1);
  r.multiplicity = 1;
  r.f_calc = 1.0f;
  r.stl = std::sin(10.0f * 3.14159265f / 180.0f) / 1.56f;  // 2theta 20, far below
  klvr_pattern_files::Diffraction_Pattern pat;
  simudif::calculate_profile(p, list, pat);
  ASSERT_EQ(pat.npts, 11);
  EXPECT_GT(pat.ycalc(1), 0.0f);
  for (int i = 2; i <= 11; ++i) EXPECT_EQ(pat.ycalc(i), 0.0f);
  r.stl = std::sin(60.0f * 3.14159265f / 180.0f) / 1.56f;  // 2theta 120, far above
  simudif::calculate_profile(p, list, pat);
  EXPECT_GT(pat.ycalc(11), 0.0f);
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(pat.ycalc(i), 0.0f);
  // The grid may end up to 0.02 of a step above 2theta max.
  p.thmax = 60.999f;
  simudif::calculate_profile(p, list, pat);
  EXPECT_EQ(pat.npts, 11);
}

TEST(SimudifCalculation, TitleFillsTheRecordExactly) {
  simudif::Calc_Parameters p;
  p.title = std::string(140, 'T');
  klvr_reflections_utilities::Reflist_Type list;
  klvr_pattern_files::Diffraction_Pattern pat;
  simudif::calculate_profile(p, list, pat);
  EXPECT_EQ(pat.title.view().size(), 180u);
  EXPECT_EQ(std::string(pat.title.view().substr(140)), "  => lambda,Ls,Gs:  1.5600 4900.0 4900.0");
}

// Numbers that would make the calculation meaningless are refused with a
// message, and nothing is written.
TEST(SimudifCalculation, MeaninglessNumbersAreRefused) {
  const struct {
    const char* what;
    const char* contains;
  } cases[] = {{"step", "positive step"}, {"range", "Thmax > Thmin"}, {"lambda", "wavelength"},
               {"size", "sizes"},         {"group", "space group"},   {"element", "Species XX"}, {"supercell", "memory"}};
  for (const auto& c : cases) {
    std::filesystem::remove("bad_simfa.dat");
    Simudif_State& s = simudif_test::read_state("bad.qzf", simudif_test::nacl_qzf);
    const std::string w = c.what;
    if (w == "step") s.params.step = 0.0f;
    if (w == "range") s.params.thmax = 5.0f;
    if (w == "lambda") s.params.lambda = 0.0f;
    if (w == "size") s.params.gaussian_size = 0.0f;
    if (w == "group") s.spg = klvr_crystallographic_symmetry::Spg_Type{};
    if (w == "element") s.atoms.atoms(1).element_symbol = "Xx";
    if (w == "supercell") {
      s.supercell = true;
      s.n1 = s.n2 = s.n3 = 200;  // the form's largest: 64 million atoms of the cell's 8
    }
    const std::string m = simudif::calculate_powder_pattern(s);
    EXPECT_EQ(s.flag, 1) << w;
    EXPECT_NE(m.find(c.contains), std::string::npos) << w << ": " << m;
    EXPECT_FALSE(std::filesystem::exists("bad_simfa.dat")) << w;
  }
}

}  // namespace
