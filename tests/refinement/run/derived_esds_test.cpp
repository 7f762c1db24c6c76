// What the end of a refinement derives from its covariance matrix, against
// the matrix the listing prints (Mat 3) and the formulas themselves: the
// weight fractions' standard deviations through the scales and cells (a
// single phase is 100 % exactly; they once added a term of the fraction's
// own), the correlations of either sign (the negative ones were left out),
// and the value a limit fix leaves listed (the value before the fix was).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/refinement/run/nacl_runs.h"

namespace {

namespace fs = std::filesystem;
using run_text::Values;
using tof_example::Edits;
using namespace nacl_runs;

// Mat 3: the correlations and the covariance matrix listed.
const Edits listed = {{" 15  0.10", " 60  0.01"}, {"!Mat Pcr NLI Rpa Sym Sho\n   0", "!Mat Pcr NLI Rpa Sym Sho\n   3"}};

// The covariance matrix the listing prints, rows and columns from 1.
std::vector<std::vector<double>> printed_covariance(const fs::path& out, int n) {
  std::vector<std::vector<double>> c(static_cast<std::size_t>(n) + 1,
                                     std::vector<double>(static_cast<std::size_t>(n) + 1));
  const std::vector<std::string> lines = klvr_test::split_lines(klvr_test::read_file(out));
  std::size_t at = 0;
  while (at < lines.size() && lines[at].find("Inverse of the LSQ matrix") == std::string::npos) ++at;
  at += 3;  // a blank line and the column numbers
  for (int i = 1; i <= n && at < lines.size(); ++i, ++at) {
    std::istringstream in(lines[at]);
    int row = 0;
    in >> row;
    EXPECT_EQ(row, i) << lines[at];
    for (int j = 1; j <= n; ++j) in >> c[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
  }
  return c;
}

// The two fractions with their deviations from the R-factor block.
std::vector<std::pair<double, double>> fractions(const fs::path& out) {
  std::vector<std::pair<double, double>> w;
  for (const std::string& line : klvr_test::split_lines(klvr_test::read_file(out))) {
    const std::size_t k = line.find("Fract(%):");
    if (k == std::string::npos) continue;
    double v = 0.0, s = 0.0;
    EXPECT_EQ(std::sscanf(line.c_str() + k + 9, " %lf( %lf)", &v, &s), 2) << line;
    w.push_back({v, s});
  }
  return w;
}

std::string second_phase(const std::string& pcr) {
  // KCl beside NaCl: its own scale (10) and cell (11).
  const std::size_t from =
      pcr.find("!-------------------------------------------------------------------------------\n!  Data for PHASE");
  const std::size_t to = pcr.find("! Limits for selected parameters");
  std::string ph = pcr.substr(from, to - from);
  const Edits kcl = {{"NaCl\n", "KCl\n"},
                     {"Na1    NA ", "K1     K  "},
                     {"    31.00      0.00\n", "     0.00      0.00\n"},
                     {"    41.00      0.00\n", "     0.00      0.00\n"},
                     {"  1.0000       0.50000", "  0.5000       0.50000"},
                     {"    11.00000    51.000", "   101.00000     0.000"},
                     {"     61.000     71.000     81.000", "      0.000      0.000      0.000"},
                     {"   5.640000   5.640000   5.640000", "   6.290000   6.290000   6.290000"},
                     {"   91.00000   91.00000   91.00000", "  111.00000  111.00000  111.00000"}};
  for (const auto& [a, b] : kcl) ph = run_text::replace_once(ph, a, b);
  std::string two = pcr.substr(0, to) + ph + pcr.substr(to);
  return run_text::replace_once(two, "!Nph Dum Ias Nre Cry Opt Aut\n   1", "!Nph Dum Ias Nre Cry Opt Aut\n   2");
}

TEST(RunDerivedEsds, WeightFractionsTakeTheirDeviationsFromTheScalesAndCellsCovariance) {
  {
    SCOPED_TRACE("one phase");
    const fs::path dir = tof_example::fresh_dir("fraction_one");
    klvr_test::write_file(dir / "nacl.dat", klvr_test::read_file(klvr_test::source_path("examples/nacl/nacl.dat")));
    refine(dir, "one", nacl(listed));
    const auto w = fractions(dir / "one.out");
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0].first, 100.0);
    EXPECT_EQ(w[0].second, 0.0);
  }
  SCOPED_TRACE("two phases");
  const fs::path dir = tof_example::fresh_dir("fraction_two");
  const std::string truth = second_phase(nacl({}));
  write_calculated_counts(dir, truth);
  std::string start = run_text::replace_once(truth, "  0.5000       0.50000", "  0.5200       0.50000");
  for (const auto& [a, b] : listed) start = run_text::replace_once(start, a, b);
  const Values v = refine(dir, "two", start);
  ASSERT_EQ(v.size(), 11u);
  const auto w = fractions(dir / "two.out");
  ASSERT_EQ(w.size(), 2u);
  const auto c = printed_covariance(dir / "two.out", 11);
  // W1 = 100 S1 V1 Z1 / (S1 V1 Z1 + S2 V2 Z2), V = a^3, Z the formula
  // masses in the cell (4 NaCl, 4 KCl). The cells are refined as the
  // coefficient A = 1 / a^2 of the reciprocal metric (the matrix's unit),
  // so that V = A^(-3/2).
  const double s1 = v.at("Scale_ph1_pat1").value, s2 = v.at("Scale_ph2_pat1").value;
  const double a1 = v.at("Cell_A_ph1_pat1").value, a2 = v.at("Cell_A_ph2_pat1").value;
  const double z1 = 4.0 * (22.98977 + 35.453), z2 = 4.0 * (39.0983 + 35.453);
  const double b1 = s1 * a1 * a1 * a1 * z1, b2 = s2 * a2 * a2 * a2 * z2, t = b1 + b2;
  EXPECT_NEAR(w[0].first, 100.0 * b1 / t, 0.011);
  EXPECT_NEAR(w[1].first, 100.0 * b2 / t, 0.011);
  // The gradient of W1 by parameters 1 (S1), 9 (A1), 10 (S2), 11 (A2).
  std::map<int, double> g = {{1, 100.0 * b2 / (t * t) * b1 / s1},
                             {9, 100.0 * b2 / (t * t) * -1.5 * b1 * a1 * a1},
                             {10, -100.0 * b1 / (t * t) * b2 / s2},
                             {11, -100.0 * b1 / (t * t) * -1.5 * b2 * a2 * a2}};
  double q = 0.0;
  for (const auto& [i, gi] : g)
    for (const auto& [j, gj] : g) q += gi * c[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] * gj;
  const double sigma = std::sqrt(q);
  ASSERT_GT(sigma, 0.005);
  // The fractions add to 100: one deviation for both.
  EXPECT_NEAR(w[0].second, sigma, 0.006 + 0.02 * sigma);
  EXPECT_NEAR(w[1].second, sigma, 0.006 + 0.02 * sigma);
}

TEST(RunDerivedEsds, CorrelationsOfEitherSignAboveHalfAreListed) {
  const fs::path dir = tof_example::fresh_dir("correlations");
  klvr_test::write_file(dir / "nacl.dat", klvr_test::read_file(klvr_test::source_path("examples/nacl/nacl.dat")));
  const Values v = refine(dir, "corr", nacl(listed));
  const int n = static_cast<int>(v.size());
  ASSERT_EQ(n, 9);
  const auto c = printed_covariance(dir / "corr.out", n);
  std::map<std::string, int> listed_pairs;
  for (const std::string& line : klvr_test::split_lines(klvr_test::read_file(dir / "corr.out"))) {
    const std::size_t k = line.find("-> Correlation of parameter:");
    if (k == std::string::npos) continue;
    std::istringstream in(line.substr(k + 28));
    std::string a, with, b, arrow;
    int percent = 0;
    in >> a >> with >> b >> arrow >> percent;
    listed_pairs[a + " " + b] = percent;
  }
  // The names in the order of their numbers.
  std::vector<std::string> names(static_cast<std::size_t>(n) + 1);
  for (const std::string& line : klvr_test::split_lines(klvr_test::read_file(dir / "corr.out"))) {
    int number = 0;
    char name[64] = {};
    const std::size_t k = line.find("->  Parameter number");
    if (k != std::string::npos && std::sscanf(line.c_str() + k + 20, "%d : %63s", &number, name) == 2 && number >= 1 &&
        number <= n)
      names[static_cast<std::size_t>(number)] = name;
  }
  int negative = 0, expected = 0;
  for (int i = 1; i < n; ++i)
    for (int j = i + 1; j <= n; ++j) {
      const auto ui = static_cast<std::size_t>(i), uj = static_cast<std::size_t>(j);
      const double r = 100.0 * c[ui][uj] / std::sqrt(c[ui][ui] * c[uj][uj]);
      const std::string key = names[ui] + " " + names[uj];
      // Three digits printed: pairs within a per cent of the limit are not judged.
      if (std::fabs(std::fabs(r) - 50.0) < 1.0) continue;
      if (std::fabs(r) > 50.0) {
        ++expected;
        if (r < 0) ++negative;
        ASSERT_TRUE(listed_pairs.count(key)) << key << " " << r;
        EXPECT_NEAR(listed_pairs.at(key), r, 1.0) << key;
      } else {
        EXPECT_FALSE(listed_pairs.count(key)) << key << " " << r;
      }
    }
  EXPECT_GT(negative, 0);
  EXPECT_GT(expected, negative);
}

// Three twin domains of fractions 0.5, 0.3 and 0.2 (each equivalent of a
// reflection on its own domain), the first two refined: the closing
// fraction's esd, in the listing and in the summary, is that of
// 1 - f1 - f2 from the printed covariance, sqrt(C11 + C22 + 2 C12) (the
// fractions correlate negatively through the third domain's intensities;
// sqrt(C11 + C22) was listed).
TEST(RunDerivedEsds, TheClosingTwinFractionTakesItsDeviationFromTheCovariance) {
  const fs::path dir = tof_example::fresh_dir("twin_fractions");
  std::string t = "NaCl at 1.2 A, three domains 0.5, 0.3 and 0.2, E = 30, scale 700\n(3i4,2f14.4,i5,4f8.2)\n"
                  "  1.2000   0   0\n";
  nacl_runs::for_each_reflection([&](int h, int k, int l, double s) {
    const double f2 = nacl_runs::f2(h), y = nacl_runs::isotropic_extinction(30, f2, 1.2, s);
    for (const auto& [a, b, c, domain] :
         {std::array<int, 4>{h, k, l, 1}, std::array<int, 4>{k, -l, h, 2}, std::array<int, 4>{l, h, -k, 3}}) {
      const double i = 700 * f2 * y * (domain == 1 ? 0.5 : domain == 2 ? 0.3 : 0.2);
      char line[120];
      std::snprintf(line, sizeof line, "%4d%4d%4d%14.4f%14.4f%5d    0.00    0.00    0.00    0.00\n", a, b, c, i,
                    0.01 * i, domain);
      t += line;
    }
  });
  klvr_test::write_file(dir / "nacl.int", t);
  std::string pcr = nacl_runs::crystal_job(
      klvr_test::read_file(klvr_test::source_path("tests/refinement/run/fixtures/mono_nacl.pcr")),
      nacl_runs::descriptions().front(), 1, 30.0, "    0.00", "    0.00");
  const Edits edits = {
      {"          0.0000   0   0\n",
       "          0.0000   0   1\n!Jvi Jdi Hel Sol Mom Ter  N_Domains\n   0   0   0   0   0   0   3\n"},
      {"   600.0       0.000       0.000", "   700.0       0.450       0.350"},
      {"        0.00        0.00        0.00        0.00        0.00        0.00\n!  Extinction",
       "        0.00       11.00       21.00        0.00        0.00        0.00\n!  Extinction"},
      {"!Mat Pcr NLI Rpa Sym Sho\n   0", "!Mat Pcr NLI Rpa Sym Sho\n   3"}};
  for (const auto& [from, to] : edits) pcr = run_text::replace_once(pcr, from, to);
  const Values v = refine(dir, "twins", pcr);
  ASSERT_EQ(v.size(), 2u);
  const auto c = printed_covariance(dir / "twins.out", 2);
  const double c12 = c[1][2];
  ASSERT_LT(c12 / std::sqrt(c[1][1] * c[2][2]), -0.3);
  const double want = std::sqrt(c[1][1] + c[2][2] + 2 * c12);
  const auto closing = [](const fs::path& file, const std::string& head) {
    std::vector<std::pair<double, double>> found;
    for (const std::string& line : klvr_test::split_lines(klvr_test::read_file(file))) {
      if (line.rfind(head, 0) != 0) continue;
      double value = 0.0, sigma = 0.0;
      EXPECT_EQ(std::sscanf(line.c_str() + head.size(), "%lf %lf", &value, &sigma), 2) << line;
      found.push_back({value, sigma});
    }
    EXPECT_FALSE(found.empty()) << head;
    return found.empty() ? std::pair<double, double>{} : found.back();
  };
  for (const auto& [file, head] : {std::pair<fs::path, std::string>{dir / "twins.out", " => Domain Fraction  (  3): "},
                                   {dir / "twins.sum", " => Domain fraction (  3):  "}}) {
    SCOPED_TRACE(head);
    const auto [value, sigma] = closing(file, head);
    EXPECT_NEAR(value, 0.2, 1e-4);
    EXPECT_NEAR(sigma, want, 0.01 * want + 2e-6);
  }
}

// Data whose peaks point down: the scale goes negative, is fixed at 1e-10,
// and the listing gives that value, as the model and the rewritten file hold.
TEST(RunDerivedEsds, AFixedNegativeScaleIsListedAsFixed) {
  const fs::path dir = tof_example::fresh_dir("negative_scale");
  write_calculated_counts(dir, nacl({}), [](double y) { return std::lround(1000.0 - 0.001 * (y - 10.0)); });
  const Values v = refine(dir, "neg", nacl({{" 15  0.10", "  1  0.10"}}));
  ASSERT_TRUE(v.count("Scale_ph1_pat1"));
  EXPECT_EQ(v.at("Scale_ph1_pat1").value, 1.0e-10);
  const std::string out = klvr_test::read_file(dir / "neg.out");
  EXPECT_NE(out.find("Scale factor <0, fixed to 1.E-10"), std::string::npos);
  const std::string pcr = klvr_test::read_file(dir / "neg.new");
  EXPECT_NE(pcr.find("\n 0.10000E-09 "), std::string::npos) << pcr.substr(pcr.find("!  Scale"), 200);
}

}  // namespace

namespace {

// The NaCl example as k patterns of the same data, every parameter shared.
std::string joint_of(int k) {
  std::string s = nacl({{" 15  0.10", " 60  0.01"}});
  const auto repeat = [&](const std::string& from, const std::string& to) {
    const std::size_t i = s.find(from), j = s.find(to, i);
    ASSERT_NE(i, std::string::npos) << from;
    ASSERT_NE(j, std::string::npos) << to;
    std::string part = s.substr(i, j - i), all;
    for (int n = 0; n < k; ++n) all += part;
    s.replace(i, j - i, all);
  };
  std::string flags, weights, contributions;
  for (int n = 0; n < k; ++n) {
    flags += " 1";
    weights += " 1.000";
    contributions += " 1";
  }
  s = run_text::replace_once(s, "NPATT      1       1", "NPATT      " + std::to_string(k) + "     " + flags);
  s = run_text::replace_once(s, "W_PAT   1.000", "W_PAT  " + weights);
  repeat("   0   5   0   1   0   0   0   0   0   0   0   0   0   0  !-> Patt#: 1\n", "!\n!File names");
  repeat("nacl.dat\n", "!\n!Mat");
  repeat("   0   0   1   0   4   0   3   0   5   0   0  !-> Patt#: 1\n", "!\n! Lambda1");
  repeat("! Lambda1", "!\n!NCY");
  repeat("!     Thmin", "!\n! Excluded");
  repeat("! Excluded regions", "! \n!\n");
  repeat("!  Zero    Code",
         "!-------------------------------------------------------------------------------\n!  Data for PHASE");
  s = run_text::replace_once(
      s, "!Contributions (0/1) of this phase to the  1 patterns\n 1\n",
      "!Contributions (0/1) of this phase to the  " + std::to_string(k) + " patterns\n" + contributions + "\n");
  repeat("!Irf Npr Jtyp", "!\nF m -3 m");
  repeat("!-------> Profile Parameters for Pattern #  1", "! Limits for selected");
  return s;
}

// A joint refinement of k patterns that are the same data, every parameter
// shared, is a fit to k times the data: the same values, and every esd that
// of the single pattern over sqrt(k) (the reader's weights, 1/k each, once
// stayed in the covariance: every esd of two patterns sqrt(2) too large).
TEST(RunDerivedEsds, AJointRefinementListsTheEsdsOfItsJointFit) {
  const fs::path dir = tof_example::fresh_dir("joint");
  klvr_test::write_file(dir / "nacl.dat", klvr_test::read_file(klvr_test::source_path("examples/nacl/nacl.dat")));
  const Values one = refine(dir, "one", joint_of(1));
  ASSERT_EQ(one.size(), 9u);
  for (const int k : {2, 3}) {
    SCOPED_TRACE(k);
    const Values joint = refine(dir, "joint" + std::to_string(k), joint_of(k));
    ASSERT_EQ(joint.size(), one.size());
    for (const auto& [name, v] : one) {
      SCOPED_TRACE(name);
      ASSERT_TRUE(joint.count(name));
      EXPECT_LT(std::fabs(joint.at(name).value - v.value), 0.05 * v.sigma);
      EXPECT_NEAR(joint.at(name).sigma * std::sqrt(double(k)) / v.sigma, 1.0, 0.01);
    }
  }
}

// The text with the n-th (from 1) occurrence of from replaced by to.
std::string replace_nth(std::string s, const std::string& from, const std::string& to, int n) {
  std::size_t at = std::string::npos;
  for (int k = 0; k < n; ++k) at = s.find(from, at == std::string::npos ? 0 : at + 1);
  EXPECT_NE(at, std::string::npos) << from << " #" << n;
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

std::string num(double v) {
  char t[32];
  std::snprintf(t, sizeof t, "%.9g", v);
  return t;
}

// The NaCl model of one pattern: the parameters of the joint fit below.
struct Model {
  double scale, b0, eta, u, v, w, a, b_na, b_cl;
};

// The single-pattern control file of the model at wavelength lambda (one
// line; 1.54056 keeps the example's doublet), nothing refined, one cycle:
// its .prf holds the model's counts on the data's points.
std::string model_pcr(const Model& m, const std::string& lambda_line, const std::string& data) {
  std::string s = nacl({{" 15  0.10", "  1  0.10"},
                        {"   1   0   0   0   0   0   1\n!Job", "   1   0   0   0   0   0   0\n!Job"},
                        {"       9    !Number", "       0    !Number"},
                        {"  1.0000       0.50000", " " + num(m.scale) + "  " + num(m.eta)},
                        {"   0.020000  -0.010000   0.005000", " " + num(m.u) + " " + num(m.v) + " " + num(m.w)},
                        {"   5.640000   5.640000   5.640000", " " + num(m.a) + " " + num(m.a) + " " + num(m.a)},
                        {"0.00000  0.60000   0.02083", "0.00000  " + num(m.b_na) + "   0.02083"},
                        {"0.50000  0.80000   0.02083", "0.50000  " + num(m.b_cl) + "   0.02083"},
                        {"     100.000       0.000", " " + num(m.b0) + "       0.000"},
                        {" 1.540560 1.544390  0.50000", lambda_line},
                        {"nacl.dat\n", data + "\n"}});
  return s;
}

struct Counts {
  std::vector<double> obs, calc;
};

Counts model_counts(const fs::path& dir, const std::string& pcr) {
  klvr_test::write_file(dir / "model.pcr", pcr);
  const klvr_test::ProcessResult r = tof_example::run(dir, "model");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  Counts c;
  for (const Prf_Point& pt : prf_points(dir / "model.prf")) {
    c.obs.push_back(pt.obs);
    c.calc.push_back(pt.calc);
  }
  return c;
}

// A Cu K-alpha pattern (the example's data) and one at 1.2 A, then also one
// at 0.9 A (the program's own counts of the model, rounded), refined
// together, each with its own scale and background, the shape, cell and B
// shared: every esd the listing gives against sqrt(diag((J^T W J)^-1)
// max(1, Chi2)), J the numerical Jacobian of the patterns' counts by the
// parameters at the refined values, W the inverse variances of the counts
// (two patterns once listed each esd 1.41 times that).
TEST(RunDerivedEsds, JointRefinementsOfSeveralWavelengthsListTheEsdsOfTheirNumericalJacobian) {
  const fs::path dir = tof_example::fresh_dir("joint_jacobian");
  klvr_test::write_file(dir / "nacl.dat", klvr_test::read_file(klvr_test::source_path("examples/nacl/nacl.dat")));
  const std::vector<std::string> lines = {" 1.540560 1.544390  0.50000", " 1.200000 1.200000  0.00000",
                                          " 0.900000 0.900000  0.00000"};
  const std::vector<std::string> data = {"nacl.dat", "short.dat", "shorter.dat"};
  // The counts of the shorter wavelengths: the model on flat counts.
  for (std::size_t k = 1; k < data.size(); ++k) {
    std::string flat = "Flat counts\n  20.0000  0.0200  120.0000\n";
    for (int i = 1; i <= 5001; ++i) flat += std::string("     100") + (i % 10 == 0 || i == 5001 ? "\n" : "");
    klvr_test::write_file(dir / data[k], flat);
    const Counts c =
        model_counts(dir, model_pcr({0.004, 100.0, 0.5, 0.02, -0.01, 0.005, 5.6402, 0.7, 1.1}, lines[k], data[k]));
    ASSERT_EQ(c.calc.size(), 5001u);
    std::string counts = "Counts of the model\n  20.0000  0.0200  120.0000\n";
    for (std::size_t i = 0; i < c.calc.size(); ++i)
      counts +=
          " " + std::to_string(std::lround(c.calc[i])) + ((i + 1) % 10 == 0 || i + 1 == c.calc.size() ? "\n" : "");
    klvr_test::write_file(dir / data[k], counts);
  }
  // The steps of the central differences.
  const std::map<std::string, double> steps = {{"Scale", 1e-5},           {"Bck", 1.0},
                                               {"Biso_Na1_ph1", 0.02},    {"Biso_Cl1_ph1", 0.02},
                                               {"EtaPV_ph1_pat1", 0.005}, {"Cell_A_ph1_pat1", 2e-5}};
  for (const int npatt : {2, 3}) {
    SCOPED_TRACE(npatt);
    // Pattern k at its wavelength on its data, its scale (number 8 + 2k)
    // and background (9 + 2k) its own: the second of the first pattern's
    // texts left is pattern k's.
    std::string joint = joint_of(npatt);
    for (int k = 2; k <= npatt; ++k) {
      const auto uk = static_cast<std::size_t>(k - 1);
      joint = replace_nth(joint, lines[0], lines[uk], 2);
      joint = replace_nth(joint, "nacl.dat\n", data[uk] + "\n", 2);
      joint = replace_nth(joint, "       21.00        0.00", code(9 + 2 * k, 1.0, 12) + "        0.00", 2);
      joint = replace_nth(joint, "    11.00000    51.000", code(8 + 2 * k, 1.0, 12) + "    51.000", 2);
    }
    // U, V and W fixed: the counts the .prf gives (six figures) leave their
    // numerical derivatives, strongly correlated, too coarse to judge by.
    for (int k = 1; k <= npatt; ++k)
      joint = replace_nth(joint, "     61.000     71.000     81.000", "      0.000      0.000      0.000", 1);
    const Values v = refine(dir, "joint", joint);
    std::vector<std::string> names = {"Biso_Na1_ph1", "Biso_Cl1_ph1", "EtaPV_ph1_pat1", "Cell_A_ph1_pat1"};
    for (int k = 1; k <= npatt; ++k) {
      names.push_back("Scale_ph1_pat" + std::to_string(k));
      names.push_back("Bck_0_pat" + std::to_string(k));
    }
    ASSERT_EQ(v.size(), names.size());
    for (const std::string& n : names) ASSERT_TRUE(v.count(n)) << n;
    const auto step = [&](const std::string& n) {
      return steps.count(n) ? steps.at(n) : steps.at(n.substr(0, n.find('_')));
    };
    // The model of pattern k at the refined values, parameter n moved by h.
    const auto model_of = [&](int k, const std::string& n, double h) {
      const std::string pat = std::to_string(k);
      Model m{v.at("Scale_ph1_pat" + pat).value,
              v.at("Bck_0_pat" + pat).value,
              v.at("EtaPV_ph1_pat1").value,
              0.02,
              -0.01,
              0.005,
              v.at("Cell_A_ph1_pat1").value,
              v.at("Biso_Na1_ph1").value,
              v.at("Biso_Cl1_ph1").value};
      if (n == "Scale_ph1_pat" + pat) m.scale += h;
      if (n == "Bck_0_pat" + pat) m.b0 += h;
      if (n == "EtaPV_ph1_pat1") m.eta += h;
      if (n == "Cell_A_ph1_pat1") m.a += h;
      if (n == "Biso_Na1_ph1") m.b_na += h;
      if (n == "Biso_Cl1_ph1") m.b_cl += h;
      return m;
    };
    const auto np = names.size();
    std::vector<std::vector<double>> normal(np, std::vector<double>(np)), inv(np, std::vector<double>(np));
    double residual = 0.0;
    std::size_t points = 0;
    for (int k = 1; k <= npatt; ++k) {
      const auto uk = static_cast<std::size_t>(k - 1);
      const Counts fit = model_counts(dir, model_pcr(model_of(k, "", 0.0), lines[uk], data[uk]));
      std::vector<std::vector<double>> jac(np, std::vector<double>(fit.calc.size(), 0.0));
      for (std::size_t j = 0; j < np; ++j) {
        const std::string& n = names[j];
        const std::string pat = n.substr(n.size() - 1);
        // Another pattern's own scale or background moves nothing here.
        if ((n.rfind("Scale", 0) == 0 || n.rfind("Bck_0", 0) == 0) && pat != std::to_string(k)) continue;
        const double h = step(n);
        const Counts up = model_counts(dir, model_pcr(model_of(k, n, h), lines[uk], data[uk]));
        const Counts down = model_counts(dir, model_pcr(model_of(k, n, -h), lines[uk], data[uk]));
        ASSERT_EQ(up.calc.size(), fit.calc.size());
        ASSERT_EQ(down.calc.size(), fit.calc.size());
        for (std::size_t i = 0; i < fit.calc.size(); ++i) jac[j][i] = (up.calc[i] - down.calc[i]) / (2.0 * h);
      }
      for (std::size_t i = 0; i < fit.calc.size(); ++i) {
        const double w = 1.0 / std::max(fit.obs[i], 1.0);
        const double r = fit.obs[i] - fit.calc[i];
        residual += w * r * r;
        ++points;
        for (std::size_t a = 0; a < np; ++a)
          for (std::size_t b = 0; b < np; ++b) normal[a][b] += w * jac[a][i] * jac[b][i];
      }
    }
    // The inverse by Gauss-Jordan elimination with partial pivoting.
    for (std::size_t a = 0; a < np; ++a) inv[a][a] = 1.0;
    for (std::size_t c = 0; c < np; ++c) {
      std::size_t pivot = c;
      for (std::size_t r = c + 1; r < np; ++r)
        if (std::fabs(normal[r][c]) > std::fabs(normal[pivot][c])) pivot = r;
      std::swap(normal[c], normal[pivot]);
      std::swap(inv[c], inv[pivot]);
      const double d = normal[c][c];
      for (std::size_t b = 0; b < np; ++b) {
        normal[c][b] /= d;
        inv[c][b] /= d;
      }
      for (std::size_t r = 0; r < np; ++r) {
        if (r == c) continue;
        const double f = normal[r][c];
        for (std::size_t b = 0; b < np; ++b) {
          normal[r][b] -= f * normal[c][b];
          inv[r][b] -= f * inv[c][b];
        }
      }
    }
    const double chi2 = residual / static_cast<double>(points - np);
    for (std::size_t j = 0; j < np; ++j) {
      SCOPED_TRACE(names[j]);
      const double esd = std::sqrt(inv[j][j] * std::max(1.0, chi2));
      EXPECT_NEAR(v.at(names[j]).sigma / esd, 1.0, 0.02) << v.at(names[j]).sigma << " for " << esd << ", Chi2 " << chi2;
    }
  }
}

}  // namespace
