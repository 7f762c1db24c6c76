// Single-crystal intensities read as Laue data (Uni 10), one crystal in
// every description: NaCl in F m -3 m, in P m -3 m (Na 1a + 3c, Cl 1b + 3d)
// and in P 1 (eight atoms), its intensities |F|^2 y with the isotropic
// extinction y = (1 + E 0.001 lambda^3 |F|^2 / sin 2theta)^(-1/2) of
// neutrons and a little noise, at wavelengths of 0.8 to 2.5 A. Refined with
// the isotropic and the anisotropic model, every description ends at the
// same scale, extinction and standard deviations, and so do the scale and
// extinction of F m -3 m coded with multipliers 0.5 and -2 (the Laue path's
// derivatives once left out the multiplier: half the esd at 0.5, a run
// that oscillated at -2).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/refinement/run/nacl_runs.h"

namespace {

namespace fs = std::filesystem;
using run_text::Values;
using tof_example::Edits;

// Neutron scattering lengths (1e-12 cm) and the cell edge.
constexpr double b_na = 0.363, b_cl = 0.9577, edge = 5.64;

// h k l F2 sigma u1 d u2 nu lambda u4 u5 records, sin(theta)/lambda below
// the job's 0.8.
// With `instrument` the intensities carry the factors of a job whose
// spectrum or detector model is on: 4 d^2 / lambda^2 and 1 / cos(nu).
std::string observations(bool instrument = false) {
  std::string t = "NaCl, isotropic extinction E = 30, scale 700\n";
  int k = 0;
  char line[200];
  for (int h = 0; h <= 6; ++h)
    for (int kk = 0; kk <= h; ++kk)
      for (int l = 0; l <= kk; ++l) {
        if (h + kk + l == 0 || (h % 2 != kk % 2) || (kk % 2 != l % 2)) continue;
        const double d = edge / std::sqrt(double(h * h + kk * kk + l * l)), s = 1 / (2 * d);
        if (s > 0.78) continue;
        ++k;
        double lambda = 0.8 + 1.7 * std::fmod(0.37 * k, 1.0);
        if (s * lambda >= 0.95) lambda = 0.9 / s;
        const double f = 4 * (h % 2 == 0 ? b_na + b_cl : b_na - b_cl);
        const double q = f * f * 0.001 * lambda * lambda * lambda / std::sin(2 * std::asin(s * lambda));
        const int nu = 10 + k % 20;
        const double factor = instrument ? 4 * d * d / (lambda * lambda) / std::cos(nu * 3.14159265358979 / 180) : 1.0;
        const double i = 700 * factor * f * f / std::sqrt(1 + 30 * q) * (1 + 0.01 * std::sin(1.3 * k));
        std::snprintf(line, sizeof line, "%d %d %d %.4f %.4f 0.1 %.5f 0.2 %d %.5f 0.4 0.5\n", h, kk, l, i, 0.01 * i, d,
                      nu, lambda);
        t += line;
      }
  return t;
}

const std::string fixture_atoms =
    "Na1    NA      0.00000  0.00000  0.00000  0.00000   0.02083   0   0   0    0\n"
    "                  0.00     0.00     0.00     0.00      0.00\n"
    "Cl1    CL      0.50000  0.50000  0.50000  0.00000   0.02083   0   0   0    0\n"
    "                  0.00     0.00     0.00     0.00      0.00\n";

struct Site {
  const char* label;
  double x, y, z, occ;
};

std::string atoms(const std::vector<Site>& sites) {
  std::string t;
  char line[160];
  for (const Site& s : sites) {
    std::snprintf(line, sizeof line, "%-6s %-2s   %9.5f%9.5f%9.5f  0.00000 %9.5f   0   0   0    0\n", s.label,
                  s.label[0] == 'N' ? "NA" : "CL", s.x, s.y, s.z, s.occ);
    t += line;
    t += "                  0.00     0.00     0.00     0.00      0.00\n";
  }
  return t;
}

struct Description {
  const char* name;
  const char* group;
  std::vector<Site> sites;
};

constexpr double q48 = nacl_runs::general_site;
const std::vector<Description> descriptions = {
    {"F m -3 m", "F m -3 m", {{"Na1", 0, 0, 0, q48}, {"Cl1", 0.5, 0.5, 0.5, q48}}},
    {"P m -3 m",
     "P m -3 m",
     {{"Na1", 0, 0, 0, q48}, {"Na2", 0, 0.5, 0.5, 3 * q48}, {"Cl1", 0.5, 0.5, 0.5, q48}, {"Cl2", 0.5, 0, 0, 3 * q48}}},
    {"P 1",
     "P 1",
     {{"Na1", 0, 0, 0, 48 * q48},
      {"Na2", 0, 0.5, 0.5, 48 * q48},
      {"Na3", 0.5, 0, 0.5, 48 * q48},
      {"Na4", 0.5, 0.5, 0, 48 * q48},
      {"Cl1", 0.5, 0.5, 0.5, 48 * q48},
      {"Cl2", 0.5, 0, 0, 48 * q48},
      {"Cl3", 0, 0.5, 0, 48 * q48},
      {"Cl4", 0, 0, 0.5, 48 * q48}}}};

// The job of a description with extinction model `model` from `ext`, the
// scale coded `scale_code` and Ext1 (model 4: the three diagonal terms,
// tied) `ext_code`.
std::string job(const Description& d, int model, double ext, const std::string& scale_code,
                const std::string& ext_code) {
  std::string pcr = klvr_test::read_file(klvr_test::source_path("tests/refinement/run/fixtures/laue_nacl.pcr"));
  const std::string group(d.group);
  char count[16], values[160];
  std::snprintf(count, sizeof count, "%4zu", d.sites.size());
  const double diagonal = model == 4 ? ext : 0.0;
  std::snprintf(values, sizeof values, " %9.4f  %9.4f  %9.4f      0.000      0.000      0.000      0.000       %d\n",
                ext, diagonal, diagonal, model);
  const std::string codes = "  " + ext_code +
                            (model == 4 ? "  " + ext_code + "  " + ext_code : "       0.00       0.00") +
                            "       0.00       0.00       0.00       0.00\n";
  const Edits edits = {
      {"   2   0   0   0   0   0   0          0.0000", std::string(count) + "   0   0   0   0   0   0          0.0000"},
      {"F m -3 m                 <--", group + std::string(25 - group.size(), ' ') + "<--"},
      {fixture_atoms, atoms(d.sites)},
      {"       11.00        0.00", "    " + scale_code + "        0.00"},
      {" 20.000      0.000      0.000      0.000      0.000      0.000      0.000       1\n"
       "      21.00       0.00       0.00       0.00       0.00       0.00       0.00\n",
       std::string(values) + codes}};
  for (const auto& [from, to] : edits) pcr = run_text::replace_once(pcr, from, to);
  return pcr;
}

std::string code(int n, double m) { return nacl_runs::code(n, m, 8); }

TEST(LaueRuns, EveryDescriptionAndMultiplierEndsAtTheSameScaleAndExtinction) {
  const fs::path dir = tof_example::fresh_dir("laue_runs");
  klvr_test::write_file(dir / "nacl.dat", observations());
  // The anisotropic terms act through H^2 / (4 s^2) = a^2 on the diagonal.
  struct Model {
    int model;
    double start, truth;
  };
  for (const Model& m : {Model{1, 20.0, 30.0}, Model{4, 0.6, 30.0 / (edge * edge)}}) {
    SCOPED_TRACE("Ext-Model " + std::to_string(m.model));
    std::vector<Values> ends;
    for (const Description& d : descriptions) {
      SCOPED_TRACE(d.name);
      ends.push_back(nacl_runs::refine(dir, "run" + std::to_string(ends.size()),
                                       job(d, m.model, m.start, code(1, 1), code(2, 1))));
    }
    for (const double mult : {0.5, -2.0}) {
      SCOPED_TRACE(mult);
      ends.push_back(
          nacl_runs::refine(dir, "run", job(descriptions[0], m.model, m.start, code(1, mult), code(2, mult))));
    }
    const Values& first = ends.front();
    ASSERT_EQ(first.size(), 2u);
    for (const auto& [name, v] : first) {
      EXPECT_GT(v.sigma, 0.0) << name;
      const double want = name.rfind("Scale", 0) == 0 ? 700.0 : m.truth;
      EXPECT_NEAR(v.value, want, 0.05 * want + 5 * v.sigma) << name;
    }
    std::vector<std::string> names;
    for (const Description& d : descriptions) names.push_back(d.name);
    names.push_back("F m -3 m, multiplier 0.5");
    names.push_back("F m -3 m, multiplier -2");
    run_text::expect_same_ends(ends, names);
  }
}

// A Chebyshev spectrum of no coefficients with the detector efficiency of
// twelve zero coefficients (Det_Eff 1) is the job with the plain
// 1 / cos(nu) (Det_Eff 0): the same ends. (The series once replaced the
// factor instead of multiplying it.)
TEST(LaueRuns, DetectorEfficiencyOfZeroCoefficientsIsTheCosineFactor) {
  const fs::path dir = tof_example::fresh_dir("laue_efficiency");
  klvr_test::write_file(dir / "nacl_eff.dat", observations(true));
  klvr_test::write_file(dir / "nacl.dat", observations());  // named, not read
  std::vector<Values> ends;
  for (const int det : {0, 1}) {
    SCOPED_TRACE("Det_Eff " + std::to_string(det));
    std::string pcr = job(descriptions[0], 1, 20.0, code(1, 1), code(2, 1));
    std::string blocks = "        0.70000        2.60000        1.60000\n";
    for (int line = 0; line < 10 + 2 * det; ++line)
      blocks += "     0.00000     0.00000     0.00000     0.00000     0.00000     0.00000\n";
    pcr = run_text::replace_once(pcr, "         1         0         0         0",
                                 "         1         1         0         " + std::to_string(det));
    pcr = run_text::replace_once(pcr, "     nacl.dat\n!NCY", "     nacl_eff.dat\n" + blocks + "!NCY");
    ends.push_back(nacl_runs::refine(dir, "run" + std::to_string(det), pcr));
    ASSERT_EQ(ends.back().size(), 2u);
    EXPECT_NEAR(ends.back().at("Scale1_ph1_pat1").value, 700.0, 0.05 * 700);
  }
  run_text::expect_same_ends(ends, {"Det_Eff 0", "Det_Eff 1"});
}

// Twin fractions cannot be told apart by Laue data, whose reflections all
// belong to domain 1: refining one is refused at the set-up, naming it,
// instead of a run that ends at a fraction and a scale of any size.
TEST(LaueRuns, TwinFractionsAreRefusedByName) {
  const fs::path dir = tof_example::fresh_dir("laue_twins");
  klvr_test::write_file(dir / "nacl.dat", observations());
  std::string pcr = job(descriptions[0], 1, 20.0, code(1, 1), code(2, 1));
  const Edits twins = {{"          0.0000   0   0\n",
                        "          0.0000   0   1\n!Jvi Jdi Hel Sol Mom Ter  N_Domains\n"
                        "   0   0   0   0   0   0   2\n"},
                       {"       2    !Number", "       3    !Number"},
                       {"   600.0       0.000", "   600.0       0.400"},
                       {"        0.00        0.00        0.00        0.00        0.00\n!  Extinction",
                        "       31.00        0.00        0.00        0.00        0.00\n!  Extinction"}};
  for (const auto& [from, to] : twins) pcr = run_text::replace_once(pcr, from, to);
  klvr_test::write_file(dir / "twins.pcr", pcr);
  const klvr_test::ProcessResult r = tof_example::run(dir, "twins");
  EXPECT_NE(r.status, 0);
  const std::string text =
      " Twin fractions of phase 1 cannot be refined from the Laue data of pattern 1, whose reflections carry no "
      "domain: fix the codes of ";
  EXPECT_NE(r.out.find(text), std::string::npos) << r.out;
  EXPECT_NE(klvr_test::read_file(dir / "twins.out").find(" =>" + text), std::string::npos);
  EXPECT_EQ(klvr_test::read_file(dir / "twins.out").find("Convergence reached"), std::string::npos);
}

}  // namespace
