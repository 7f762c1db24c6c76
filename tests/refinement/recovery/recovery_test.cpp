// Recovery of a known model: patterns computed by an independent generator
// (make_pattern.py, numpy and gemmi) from a control file of "true" values are
// reproduced by a calculation-only run and refined back from perturbed
// starting values.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/global_state.h"
#include "refinement/run_refinement.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

using namespace tessaro;

const std::string generator = "tests/refinement/recovery/make_pattern.py";

// Replaces the one occurrence of `from` in `text`.
std::string replace_once(std::string text, const std::string& from, const std::string& to) {
  const std::size_t k = text.find(from);
  EXPECT_NE(k, std::string::npos) << from;
  if (k != std::string::npos) text.replace(k, from.size(), to);
  return text;
}

void run_code(const std::string& code) {
  run_identity.file_code = rt::ftext(512, code);
  run_refinement(0);
  rt::close_all_units();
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

// Value and esd of a parameter from its line in the final list, e.g.
// "  ->  Parameter number    9 : Cell_A_ph1_pat1   0.56401930E+01( +/-  0.1E-04 )".
struct Refined {
  double value = -1.0, esd = -1.0;
};
Refined final_value(const std::string& out, const std::string& name) {
  Refined r;
  for (const std::string& line : klvr_test::split_lines(out)) {
    const std::size_t k = line.find(" : " + name + " ");
    if (line.find("->  Parameter number") == std::string::npos || k == std::string::npos) continue;
    char* end = nullptr;
    r.value = std::strtod(line.c_str() + k + 3 + name.size(), &end);
    const std::size_t e = line.find("+/-");
    r.esd = e == std::string::npos ? -1.0 : std::strtod(line.c_str() + e + 3, nullptr);
  }
  return r;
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

// The calculated profile of a calculation-only run (Job 3) against the
// generator's noise-free pattern of the same model.  Every point above 1 % of
// the maximum must agree to 1e-4 of its value, plus half the last digit the
// profile file prints, plus the slope times the position error that single
// precision allows (1e-6 relative in sin^2(theta), a few rounding steps; the
// slope comes from the generator with the zero moved by +-0.001 degrees).
TEST(RefinementRecovery, CalculationOnlyRunReproducesTheGeneratedPattern) {
  std::string pcr = replace_once(true_model(), "\n   1   5   0   1", "\n   3   5   0   1");
  klvr_test::write_file("calc.pcr", pcr);
  // The reader wants the data file to exist even when it only calculates.
  generate("calc.pcr", "nacl_n.dat", -1);
  const std::string zero_line = "\n  0.00000    0.0  0.00000";
  klvr_test::write_file("zp.pcr", replace_once(pcr, zero_line, "\n  0.00100    0.0  0.00000"));
  klvr_test::write_file("zm.pcr", replace_once(pcr, zero_line, "\n -0.00100    0.0  0.00000"));
  generate("zp.pcr", "zp.dat", -1);
  generate("zm.pcr", "zm.dat", -1);
  run_code("calc");

  const std::vector<double> expected = data_values("nacl_n.dat");
  const std::vector<double> up = data_values("zp.dat"), down = data_values("zm.dat");
  const std::vector<Prf_Row> rows = prf_rows("calc.prf");
  ASSERT_EQ(rows.size(), expected.size());
  ASSERT_EQ(up.size(), expected.size());
  ASSERT_EQ(down.size(), expected.size());
  double ymax = 0.0;
  for (double v : expected) ymax = std::max(ymax, v);
  ASSERT_GT(ymax, 1.0e5);  // the profile file then prints whole counts
  int compared = 0;
  double sum_calc = 0.0, sum_expected = 0.0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const double x = 20.0 + 0.02 * static_cast<double>(i);
    EXPECT_NEAR(rows[i].x, x, 1e-4);
    if (expected[i] <= 0.01 * ymax) continue;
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

}  // namespace
