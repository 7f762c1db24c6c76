// Recovery of a known model: patterns computed by an independent generator
// (make_pattern.py, numpy and gemmi) from a control file of "true" values are
// reproduced by a calculation-only run and refined back from perturbed
// starting values.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/run/run_refinement.h"
#include "refinement/state/global_state.h"
#include "tests/support/files.h"
#include "tests/refinement/recovery/recovery_support.h"
#include "tests/support/oracle.h"

namespace {

using namespace tessaro;
using recovery_test::final_value;
using recovery_test::Refined;
using recovery_test::run_code;

const std::string generator = "tests/refinement/recovery/make_pattern.py";

// Replaces the one occurrence of `from` in `text`.
std::string replace_once(std::string text, const std::string& from, const std::string& to) {
  const std::size_t k = text.find(from);
  EXPECT_NE(k, std::string::npos) << from;
  if (k != std::string::npos) text.replace(k, from.size(), to);
  return text;
}

// Writes `name`.dat from the model `pcr` (noise from `seed` when >= 0).
void generate(const std::string& pcr, const std::string& dat, int seed) {
  const std::string cwd = std::filesystem::current_path().string() + "/";
  std::vector<std::string> args{cwd + pcr, cwd + dat};
  if (seed >= 0) args.insert(args.end(), {"--seed", std::to_string(seed)});
  const klvr_test::ProcessResult r = klvr_test::run_python(generator, args);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
}

// The numbers after the range line of a free-format data file.
std::vector<double> data_values(const std::string& path) {
  std::vector<std::string> lines = klvr_test::read_lines(path);
  std::vector<double> v;
  for (std::size_t i = 2; i < lines.size(); ++i) {
    std::istringstream in(lines[i]);
    double x;
    while (in >> x) v.push_back(x);
  }
  return v;
}

struct Prf_Row {
  double x, yobs, ycal, backg;
};

// The point rows of a tab-separated profile file (after the " 2Theta" head).
std::vector<Prf_Row> prf_rows(const std::string& path) {
  std::vector<Prf_Row> rows;
  bool in_points = false;
  for (const std::string& line : klvr_test::read_lines(path)) {
    if (line.rfind(" 2Theta", 0) == 0) {
      in_points = true;
      continue;
    }
    if (!in_points) continue;
    std::vector<std::string> f;
    std::stringstream ss(line);
    for (std::string t; std::getline(ss, t, '\t');) f.push_back(t);
    if (f.size() < 5 || rt::trim(f[1]).empty()) break;  // reflection rows follow
    rows.push_back(
        {std::atof(f[0].c_str()), std::atof(f[1].c_str()), std::atof(f[2].c_str()), std::atof(f[4].c_str())});
  }
  return rows;
}

// The global Chi2 of every cycle (and of the final pass), in order.
std::vector<double> chi2_values(const std::string& out) {
  const std::string tag = " => Global user-weigthed Chi2 (Bragg contrib.):";
  std::vector<double> v;
  for (std::size_t r = out.find(tag); r != std::string::npos; r = out.find(tag, r + 1))
    v.push_back(std::strtod(out.c_str() + r + tag.size(), nullptr));
  return v;
}

// The true neutron model and its perturbed start (cell +0.3 %, Biso +-30 %,
// scale x1.5, U V W x2).
std::string true_model() {
  return klvr_test::read_file(klvr_test::source_path("tests/refinement/recovery/fixtures/nacl_n_true.pcr"));
}

std::string perturbed(std::string pcr) {
  pcr = replace_once(pcr, "   5.640200   5.640200   5.640200", "   5.657121   5.657121   5.657121");
  pcr = replace_once(pcr, "0.00000  0.60000   0.02083", "0.00000  0.78000   0.02083");
  pcr = replace_once(pcr, "0.50000  0.80000   0.02083", "0.50000  0.56000   0.02083");
  pcr = replace_once(pcr, " 40.0000       0.50000", " 60.0000       0.50000");
  pcr = replace_once(pcr, "   0.300000  -0.250000   0.100000", "   0.600000  -0.500000   0.200000");
  return pcr;
}

// The true X-ray model: Pnma, Pb, S and two O on 4c, one O on 8d (one Biso
// for the three O), the species' f0 coefficients those of gemmi (IT92) and
// their f' and f'' given in the file.
std::string true_xray_model() {
  return klvr_test::read_file(klvr_test::source_path("tests/refinement/recovery/fixtures/pnma_x_true.pcr"));
}

// The calculated profile of the calculation-only run `code` (its control
// file written already, its data file `dat` generated from it) against the
// generator's noise-free pattern of the same model.  Every point above 1 % of
// the maximum and outside the excluded regions must agree to 1e-4 of its
// value, plus half the last digit the profile file prints, plus the slope
// times the position error that single precision allows (1e-6 relative in
// sin^2(theta), a few rounding steps; the slope comes from the generator with
// the zero moved by +-0.001 degrees).
struct Scan {
  double thmin, step;
  std::vector<std::pair<double, double>> excluded;
};

void expect_profile_matches_generator(const std::string& code, const std::string& dat, const Scan& scan) {
  const std::string pcr = klvr_test::read_file(code + ".pcr");
  const std::string zero_line = "\n  0.00000    0.0  0.00000";
  klvr_test::write_file("zp.pcr", replace_once(pcr, zero_line, "\n  0.00100    0.0  0.00000"));
  klvr_test::write_file("zm.pcr", replace_once(pcr, zero_line, "\n -0.00100    0.0  0.00000"));
  generate("zp.pcr", "zp.dat", -1);
  generate("zm.pcr", "zm.dat", -1);
  run_code(code);

  const std::vector<double> expected = data_values(dat);
  const std::vector<double> up = data_values("zp.dat"), down = data_values("zm.dat");
  const std::vector<Prf_Row> rows = prf_rows(code + ".prf");
  ASSERT_EQ(rows.size(), expected.size());
  ASSERT_EQ(up.size(), expected.size());
  ASSERT_EQ(down.size(), expected.size());
  double ymax = 0.0;
  for (double v : expected) ymax = std::max(ymax, v);
  ASSERT_GT(ymax, 1.0e5);  // the profile file then prints whole counts
  ASSERT_LT(ymax, 2.5e6);  // and does not scale them down
  int compared = 0;
  double sum_calc = 0.0, sum_expected = 0.0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const double x = scan.thmin + scan.step * static_cast<double>(i);
    EXPECT_NEAR(rows[i].x, x, 1e-4);
    bool excluded = false;
    for (const auto& [lo, hi] : scan.excluded) excluded = excluded || (x >= lo - 1e-6 && x <= hi + 1e-6);
    if (excluded || expected[i] <= 0.01 * ymax) continue;
    ++compared;
    sum_calc += rows[i].ycal;
    sum_expected += expected[i];
    const double slope = (down[i] - up[i]) / 0.002;
    const double position_error = 1e-6 * std::tan(x * M_PI / 360.0) * 180.0 / M_PI;
    EXPECT_NEAR(rows[i].ycal, expected[i], 1e-4 * expected[i] + 0.5 + std::abs(slope) * position_error)
        << "at 2theta " << x;
  }
  EXPECT_GT(compared, 100);
  EXPECT_NEAR(sum_calc, sum_expected, 1e-4 * sum_expected);
}

TEST(RefinementRecovery, CalculationOnlyRunReproducesTheGeneratedPattern) {
  std::string pcr = replace_once(true_model(), "\n   1   5   0   1", "\n   3   5   0   1");
  klvr_test::write_file("calc.pcr", pcr);
  // The reader wants the data file to exist even when it only calculates.
  generate("calc.pcr", "nacl_n.dat", -1);
  expect_profile_matches_generator("calc", "nacl_n.dat", {20.0, 0.02, {}});
}

// X-rays: Pnma with atoms on 4c and 8d, f' and f'' supplied by the control
// file, Cu K-alpha1 and K-alpha2 and an excluded region inside the range
// (where the calculated profile is not compared), in two geometries: Bragg-
// Brentano with a monochromator term (Ilo 0, Cthm 0.8) and Debye-Scherrer
// with a polarisation fraction (Ilo 3, Rpolarz 0.95, where Cthm plays no
// part).
TEST(RefinementRecovery, CalculationOnlyRunReproducesTheGeneratedXrayPattern) {
  const std::string calc = replace_once(true_xray_model(), "\n   0   5   0   2   3", "\n   2   5   0   2   3");
  const std::string flat =
      replace_once(calc, "\n   2   5   0   2   3   0   0   0", "\n   2   5   0   2   3   0   0   3");
  const std::string lambda = " 1.540560 1.544390  0.50000   70.000  8.0000  0.8000  0.0000   50.00    0.0000";
  const std::string cylinder = replace_once(flat, lambda, lambda.substr(0, lambda.size() - 6) + "0.9500");
  for (const std::string& pcr : {calc, cylinder}) {
    SCOPED_TRACE(pcr == calc ? "Ilo 0" : "Ilo 3");
    klvr_test::write_file("xcalc.pcr", pcr);
    generate("xcalc.pcr", "pnma_x.dat", -1);
    expect_profile_matches_generator("xcalc", "pnma_x.dat", {10.0, 0.02, {{54.0, 56.0}}});
  }
}

// The agreement factors of the summary (all points outside the excluded
// regions) against the same factors recomputed in double precision from the
// profile file: Rp = sum|yo - yc| / sum yo, Rwp = sqrt(sum w (yo - yc)^2 /
// sum w yo^2) with w = 1/yo (counts, floored at 1), Rexp = sqrt((N - P + C)
// / sum w yo^2), Chi2 = (Rwp / Rexp)^2, N the points outside the excluded
// regions (bounds included), P the refined parameters, C = 0 (no
// restraints).  N is the count of points the cycles swept: their point
// windows pass over a region whose end is not above the first abscissa, so
// the first point, which ends the region 0..Thmin, counts in N although the
// sums leave it out.  The summary prints three digits (Rexp two decimals),
// the profile file whole counts: the recomputed values agree to half the
// last printed digit plus 1e-3 of the value.
void expect_summary_agrees_with_profile(const std::string& code, int n_refined) {
  const klvr_test::ProcessResult r =
      klvr_test::run_python("tests/refinement/end_of_run/oracles/prf_reader.py", {"columns", code + ".prf"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::pair<double, double>> excluded;
  std::vector<std::array<double, 3>> points;  // x, yo, yc
  for (const std::string& line : klvr_test::split_lines(r.out)) {
    std::istringstream in(line);
    std::string tag;
    in >> tag;
    if (tag == "excluded") {
      double lo = 0, hi = 0;
      in >> lo >> hi;
      excluded.emplace_back(lo, hi);
    } else if (tag == "point") {
      std::array<double, 3> p{};
      in >> p[0] >> p[1] >> p[2];
      points.push_back(p);
    }
  }
  ASSERT_FALSE(points.empty());
  double sum_dif = 0, sum_yo = 0, residual = 0, sum_wyo2 = 0;
  int n = 0;
  for (const auto& [x, yo, yc] : points) {
    // a point inside a region, bounds included, is out of the fit and of
    // every sum, N among them
    bool out = false;
    for (const auto& [lo, hi] : excluded) out = out || (x >= lo - 1e-6 && x <= hi + 1e-6);
    if (out) continue;
    ++n;
    const double w = 1.0 / (yo > 1e-5 ? yo : 1.0);
    sum_dif += std::abs(yo - yc);
    sum_yo += yo;
    residual += w * (yo - yc) * (yo - yc);
    sum_wyo2 += w * yo * yo;
  }
  const double rp = 100.0 * sum_dif / sum_yo, rwp = 100.0 * std::sqrt(residual / sum_wyo2);
  const double rexp = 100.0 * std::sqrt((n - n_refined) / sum_wyo2), chi2 = (rwp / rexp) * (rwp / rexp);

  const std::string sum = klvr_test::read_file(code + ".sum");
  const std::size_t block = sum.find(" ==> RELIABILITY FACTORS WITH ALL NON-EXCLUDED POINTS FOR PATTERN:");
  ASSERT_NE(block, std::string::npos);
  const auto after = [&](const std::string& tag) {
    const std::size_t k = sum.find(tag, block);
    EXPECT_NE(k, std::string::npos) << tag;
    return k == std::string::npos ? -1.0 : std::strtod(sum.c_str() + k + tag.size(), nullptr);
  };
  EXPECT_EQ(after(" => N-P+C:"), n - n_refined);
  // Half a unit in the third digit of an E10.3 value.
  const auto e_digit = [](double v) { return 0.5e-3 * std::pow(10.0, std::ceil(std::log10(std::abs(v)) + 1e-12)); };
  EXPECT_NEAR(after(" => Rp:"), rp, e_digit(rp) + 1e-3 * rp);
  EXPECT_NEAR(after(" Rwp:"), rwp, e_digit(rwp) + 1e-3 * rwp);
  EXPECT_NEAR(after(" Rexp:"), rexp, 0.005 + 1e-3 * rexp);
  EXPECT_NEAR(after(" Chi2:"), chi2, e_digit(chi2) + 1e-3 * chi2);
}

void expect_true_values(const std::string& out) {
  // Weights from the observed counts pull a least-squares level about one
  // count below the Poisson mean, hence 99 for a background of 100.
  const std::map<std::string, double> expected = {
      {"Cell_A_ph1_pat1", 5.6402}, {"Scale_ph1_pat1", 40.0},  {"U-Cagl_ph1_pat1", 0.30},
      {"V-Cagl_ph1_pat1", -0.25},  {"W-Cagl_ph1_pat1", 0.10}, {"EtaPV_ph1_pat1", 0.5},
      {"Biso_Na1_ph1", 0.6},       {"Biso_Cl1_ph1", 0.8},     {"Bck_0_pat1", 99.0},
  };
  for (const auto& [name, value] : expected) {
    const Refined r = final_value(out, name);
    ASSERT_GT(r.esd, 0.0) << name;
    EXPECT_NEAR(r.value, value, 3.0 * r.esd) << name;
  }
}

// From perturbed starting values to the true ones.  The reflection list, and
// with it each reflection's Lorentz factor, is made once at the set-up from
// the starting cell; from a cell 0.3 % off the first run therefore ends with
// scale and Biso slightly pulled (the cell itself is right).  The rerun of
// the rewritten file builds the list from the refined cell and lands on the
// true values; the run after that starts at its Chi2 and stops at once.
TEST(RefinementRecovery, PerturbedNeutronModelRefinesBackAndTheRewrittenFileRestarts) {
  std::filesystem::remove("start.new");
  const std::string truth = true_model();
  klvr_test::write_file("truth.pcr", truth);
  generate("truth.pcr", "nacl_n.dat", 28);
  klvr_test::write_file("start.pcr", perturbed(truth));
  run_code("start");
  std::string out = klvr_test::read_file("start.out");
  ASSERT_NE(out.find(" => Run finished at: "), std::string::npos);
  const Refined cell = final_value(out, "Cell_A_ph1_pat1");
  EXPECT_NEAR(cell.value, 5.6402, 3.0 * cell.esd);
  std::vector<double> chi2 = chi2_values(out);
  ASSERT_FALSE(chi2.empty());
  EXPECT_NEAR(chi2.back(), 1.0, 0.1);
  EXPECT_FALSE(std::filesystem::exists("start.new"));

  run_code("start");
  out = klvr_test::read_file("start.out");
  expect_true_values(out);
  chi2 = chi2_values(out);
  ASSERT_FALSE(chi2.empty());
  EXPECT_NEAR(chi2.back(), 1.0, 0.1);
  expect_summary_agrees_with_profile("start", 9);

  // The rewritten file records the final Chi2 and starts there.
  const std::string rewritten = klvr_test::read_file("start.pcr");
  const std::string tag = "! Current global Chi2 (Bragg contrib.) =";
  const std::size_t k = rewritten.find(tag);
  ASSERT_NE(k, std::string::npos);
  EXPECT_NEAR(std::strtod(rewritten.c_str() + k + tag.size(), nullptr), chi2.back(), 1e-3 * chi2.back());
  run_code("start");
  const std::string again_out = klvr_test::read_file("start.out");
  const std::vector<double> again = chi2_values(again_out);
  ASSERT_FALSE(again.empty());
  EXPECT_NEAR(again.front(), chi2.back(), 0.01 * chi2.back());
  // One cycle, then the final pass.
  const std::size_t first_cycle = again_out.find(" => Global user-weigthed Chi2");
  const std::size_t converged = again_out.find(" =>  Convergence reached at this CYCLE !!!!");
  ASSERT_NE(converged, std::string::npos);
  EXPECT_GT(converged, first_cycle);
  EXPECT_EQ(again_out.find(" => Global user-weigthed Chi2", first_cycle + 1),
            again_out.rfind(" => Global user-weigthed Chi2"));
  EXPECT_FALSE(std::filesystem::exists("start.new"));

  // A final Chi2 worse than 1.2 times the file's own comment keeps the
  // control file and writes the new values beside it.
  const std::string settled = klvr_test::read_file("start.pcr");
  const std::size_t j = settled.find(tag);
  ASSERT_NE(j, std::string::npos);
  std::string low = settled;
  low.replace(j, low.find('\n', j) - j, tag + "    0.5000");
  klvr_test::write_file("start.pcr", low);
  run_code("start");
  EXPECT_EQ(klvr_test::read_file("start.pcr"), low);
  ASSERT_TRUE(std::filesystem::exists("start.new"));
  const std::string fresh = klvr_test::read_file("start.new");
  EXPECT_NE(fresh.find(tag), std::string::npos);
}

// The X-ray model from cell +0.3 %, Biso +-30 %, scale x1.5 and U V W x2,
// with the positions of Pb (x, z) and of the O on 8d (x, y, z) refined from
// their true values.  As for neutrons the first run ends with scale and
// Biso pulled by the Lorentz factors of the starting cell, and its rerun
// lands on the true values.
TEST(RefinementRecovery, PerturbedXrayModelRefinesBackAndTheRewrittenFileRestarts) {
  std::filesystem::remove("xstart.new");
  const std::string truth = true_xray_model();
  klvr_test::write_file("xtruth.pcr", truth);
  generate("xtruth.pcr", "pnma_x.dat", 30);
  std::string pcr = truth;
  pcr = replace_once(pcr, "   8.480000   5.398000   6.958000", "   8.505440   5.414194   6.978874");
  pcr = replace_once(pcr, "0.16730  1.40000", "0.16730  1.82000");
  pcr = replace_once(pcr, "0.68410  0.40000", "0.68410  0.28000");
  for (const char* o : {"0.59540  1.50000", "0.54310  1.50000", "0.80860  1.50000"})
    pcr = replace_once(pcr, o, std::string(o).substr(0, 9) + "1.95000");
  pcr = replace_once(pcr, " 0.10000E-01   0.50000", " 0.15000E-01   0.50000");
  pcr = replace_once(pcr, "   0.150000  -0.100000   0.050000", "   0.300000  -0.200000   0.100000");
  klvr_test::write_file("xstart.pcr", pcr);
  run_code("xstart");
  std::string out = klvr_test::read_file("xstart.out");
  ASSERT_NE(out.find(" => Run finished at: "), std::string::npos);
  for (const auto& [name, value] : std::map<std::string, double>{
           {"Cell_A_ph1_pat1", 8.480}, {"Cell_B_ph1_pat1", 5.398}, {"Cell_C_ph1_pat1", 6.958}}) {
    const Refined r = final_value(out, name);
    EXPECT_NEAR(r.value, value, 3.0 * r.esd) << name;
  }

  run_code("xstart");
  out = klvr_test::read_file("xstart.out");
  // The background level sits about one count below its true 150 (weights
  // from the observed counts, as for neutrons).
  const std::map<std::string, double> expected = {
      {"Scale_ph1_pat1", 0.01},  {"Bck_0_pat1", 149.0},      {"Biso_Pb1_ph1", 1.40},     {"Biso_S1_ph1", 0.40},
      {"Biso_O1_ph1", 1.50},     {"EtaPV_ph1_pat1", 0.5},    {"U-Cagl_ph1_pat1", 0.15},  {"V-Cagl_ph1_pat1", -0.10},
      {"W-Cagl_ph1_pat1", 0.05}, {"Cell_A_ph1_pat1", 8.480}, {"Cell_B_ph1_pat1", 5.398}, {"Cell_C_ph1_pat1", 6.958},
      {"X_Pb1_ph1", 0.1879},     {"Z_Pb1_ph1", 0.1673},      {"X_O3_ph1", 0.0810},       {"Y_O3_ph1", 0.0272},
      {"Z_O3_ph1", 0.8086},
  };
  for (const auto& [name, value] : expected) {
    const Refined r = final_value(out, name);
    ASSERT_GT(r.esd, 0.0) << name;
    EXPECT_NEAR(r.value, value, 3.0 * r.esd) << name;
  }
  const std::vector<double> chi2 = chi2_values(out);
  ASSERT_FALSE(chi2.empty());
  EXPECT_NEAR(chi2.back(), 1.0, 0.1);
  expect_summary_agrees_with_profile("xstart", 17);

  // The rerun starts at the converged Chi2 and ends there.  It may take a
  // second cycle: the file holds the coordinates to five decimals, which
  // moves Pb's z by about 0.4 of its esd (more than Eps = 0.1 of it).
  run_code("xstart");
  const std::string again_out = klvr_test::read_file("xstart.out");
  const std::vector<double> again = chi2_values(again_out);
  ASSERT_FALSE(again.empty());
  EXPECT_NEAR(again.front(), chi2.back(), 0.01 * chi2.back());
  EXPECT_NEAR(again.back(), chi2.back(), 0.01 * chi2.back());
  EXPECT_NE(again_out.find(" =>  Convergence reached at this CYCLE !!!!"), std::string::npos);
  EXPECT_LE(again.size(), 3u);
  EXPECT_FALSE(std::filesystem::exists("xstart.new"));
}

}  // namespace
