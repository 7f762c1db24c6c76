// Monochromatic single-crystal intensities (an intensity file of one
// wavelength, Cry 1), one crystal in every description: NaCl in F m -3 m,
// in P m -3 m (Na 1a + 3c, Cl 1b + 3d), in P 1 (eight atoms) and in
// F m -3 m by all its 48 operators with Cen 1 and by 24 with Cen 2, its intensities |F|^2 y of
// neutrons at 1.2 A with the isotropic extinction y and a little noise, each
// reflection with an equivalent of other indices. Refined with the isotropic
// and the anisotropic model, every description ends at the same scale,
// extinction and standard deviations, and so do the scale and extinction of
// F m -3 m coded with multipliers 0.5 and -2; a rerun from the control
// file the run wrote ends there again. The sums of a distance restraint
// and of a linear restraint are listed without a profile to compare them
// with.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/refinement/run/nacl_runs.h"

namespace {

namespace fs = std::filesystem;
using nacl_runs::Description;
using nacl_runs::edge;

constexpr double lambda = 1.2;

// The intensity file: F2 and sigma(F2) of every reflection of the F lattice
// with sin(theta)/lambda up to 0.78, h k l and k -l h.
std::string intensity_file() {
  std::string t = "NaCl at 1.2 A, isotropic extinction E = 30, scale 700\n(3i4,2f14.4,i5,4f8.2)\n  1.2000   0   0\n";
  int n = 0;
  nacl_runs::for_each_reflection([&](int h, int k, int l, double s) {
    const double f2 = nacl_runs::f2(h), y = nacl_runs::isotropic_extinction(30, f2, lambda, s);
    for (const auto& [a, b, c] : {std::array<int, 3>{h, k, l}, std::array<int, 3>{k, -l, h}}) {
      const double i = 700 * f2 * y * (1 + 0.01 * std::sin(1.3 * ++n));
      char line[120];
      std::snprintf(line, sizeof line, "%4d%4d%4d%14.4f%14.4f%5d    0.00    0.00    0.00    0.00\n", a, b, c, i,
                    0.01 * i, 1);
      t += line;
    }
  });
  return t;
}

std::string job(const Description& d, const nacl_runs::Extinction_Case& m, double multiplier) {
  return nacl_runs::crystal_job(
      klvr_test::read_file(klvr_test::source_path("tests/refinement/run/fixtures/mono_nacl.pcr")), d, m.model, m.start,
      nacl_runs::code(1, multiplier, 8), nacl_runs::code(2, multiplier, 8));
}

TEST(IntegratedRuns, EveryDescriptionAndMultiplierEndsAtTheSameScaleAndExtinction) {
  const fs::path dir = tof_example::fresh_dir("integrated_runs");
  klvr_test::write_file(dir / "nacl.int", intensity_file());
  const std::vector<Description> all = nacl_runs::descriptions(true);
  for (const nacl_runs::Extinction_Case& m : nacl_runs::extinction_cases()) {
    SCOPED_TRACE("Ext-Model " + std::to_string(m.model));
    nacl_runs::Table t = nacl_runs::description_runs(dir, job, all, m);
    // The control files the last run (multiplier -2) and those of the
    // operators wrote at their ends, run again.
    for (const std::string& code :
         {std::string("run"), "run" + std::to_string(all.size() - 2), "run" + std::to_string(all.size() - 1)}) {
      SCOPED_TRACE("rerun of " + code);
      t.add(nacl_runs::refine(dir, "rerun", klvr_test::read_file(dir / (code + ".pcr"))), "rerun of " + code);
    }
    nacl_runs::expect_table(t, m, 0.02);
  }
}

// The anisotropic extinction (Ext-Model 4) with its three diagonal terms
// tied to one parameter is the isotropic model on a cubic crystal, its
// terms E / a^2: refined alone (the scale fixed at 700) from 0.6, it ends at
// the isotropic job's end and esd over a^2. (The tied terms once took the
// derivative of the last of them alone, a third of theirs on average: the
// cycles overshot, oscillated and halved a multiplier.)
TEST(IntegratedRuns, TiedDiagonalExtinctionTermsAreTheIsotropicModel) {
  const fs::path dir = tof_example::fresh_dir("integrated_tied_extinction");
  klvr_test::write_file(dir / "nacl.int", intensity_file());
  const Description& d = nacl_runs::descriptions().front();
  std::vector<run_text::Values> ends;
  for (const nacl_runs::Extinction_Case& m : nacl_runs::extinction_cases()) {
    SCOPED_TRACE("Ext-Model " + std::to_string(m.model));
    std::string pcr = nacl_runs::crystal_job(
        klvr_test::read_file(klvr_test::source_path("tests/refinement/run/fixtures/mono_nacl.pcr")), d, m.model,
        m.start, "    0.00", nacl_runs::code(1, 1, 8));
    pcr = run_text::replace_once(pcr, "   600.0       0.000", "   700.0       0.000");
    pcr = run_text::replace_once(pcr, "       2    !Number", "       1    !Number");
    ends.push_back(nacl_runs::refine(dir, "model" + std::to_string(m.model), pcr));
    ASSERT_EQ(ends.back().size(), 1u);
    ASSERT_TRUE(ends.back().count("Ext1"));
  }
  const auto iso = ends[0].at("Ext1"), aniso = ends[1].at("Ext1");
  EXPECT_NEAR(iso.value, 30.0, 0.05 * 30.0);
  EXPECT_NEAR(aniso.value * edge * edge, iso.value, 0.01 * iso.sigma + 1e-4 * iso.value);
  EXPECT_NEAR(aniso.sigma * edge * edge, iso.sigma, 0.01 * iso.sigma);
}

// Two twin domains of populations 0.6 and 0.4, the intensities of each
// equivalent on its own domain (h k l on the first, k -l h on the second)
// at the isotropic extinction E = 30: the population of the first refined
// alone (scale and extinction fixed at the data's) from 0.5 ends at 0.6,
// with an esd that of the derivative of the intensities by the population,
// 700 F^2 y on the first domain and -700 F^2 y on the second, over their
// sigma (1 %).
TEST(IntegratedRuns, ADomainPopulationRefinedAloneEndsAtThatOfTheData) {
  const fs::path dir = tof_example::fresh_dir("integrated_domain_population");
  std::string t = "NaCl at 1.2 A, two domains 0.6 and 0.4, E = 30, scale 700\n(3i4,2f14.4,i5,4f8.2)\n  1.2000   0   0\n";
  double curvature = 0.0;
  nacl_runs::for_each_reflection([&](int h, int k, int l, double s) {
    const double f2 = nacl_runs::f2(h), y = nacl_runs::isotropic_extinction(30, f2, lambda, s);
    for (const auto& [a, b, c, domain] : {std::array<int, 4>{h, k, l, 1}, std::array<int, 4>{k, -l, h, 2}}) {
      const double i = 700 * f2 * y * (domain == 1 ? 0.6 : 0.4);
      char line[120];
      std::snprintf(line, sizeof line, "%4d%4d%4d%14.4f%14.4f%5d    0.00    0.00    0.00    0.00\n", a, b, c, i,
                    0.01 * i, domain);
      t += line;
      const double d = 700 * f2 * y / (0.01 * i);
      curvature += d * d;
    }
  });
  klvr_test::write_file(dir / "nacl.int", t);
  std::string pcr = nacl_runs::crystal_job(
      klvr_test::read_file(klvr_test::source_path("tests/refinement/run/fixtures/mono_nacl.pcr")),
      nacl_runs::descriptions().front(), 1, 30.0, "    0.00", "    0.00");
  const tof_example::Edits edits = {
      {"          0.0000   0   0\n",
       "          0.0000   0   1\n!Jvi Jdi Hel Sol Mom Ter  N_Domains\n   0   0   0   0   0   0   2\n"},
      {"   600.0       0.000", "   700.0       0.500"},
      {"        0.00        0.00        0.00        0.00        0.00        0.00\n!  Extinction",
       "        0.00       11.00        0.00        0.00        0.00        0.00\n!  Extinction"},
      {"       2    !Number", "       1    !Number"}};
  for (const auto& [from, to] : edits) pcr = run_text::replace_once(pcr, from, to);
  const run_text::Values v = nacl_runs::refine(dir, "twins", pcr);
  EXPECT_EQ(klvr_test::read_file(dir / "twins.out").find("Singular"), std::string::npos);
  ASSERT_EQ(v.size(), 1u);
  const auto& [name, fraction] = *v.begin();
  SCOPED_TRACE(name);
  EXPECT_NEAR(fraction.value, 0.6, 1e-4);
  ASSERT_GT(fraction.sigma, 0.0);
  // The data are exact: Chi2 below 1, the esd that of the normal matrix.
  EXPECT_NEAR(fraction.sigma, 1 / std::sqrt(curvature), 0.01 / std::sqrt(curvature));
}

// Integrated intensities have no profile points: the restraint blocks say
// so in place of a ratio to their sum S2, which is 0 (before, SM/S2 and
// LR/S2 were listed as Infinity).
TEST(IntegratedRuns, RestraintSumsAreListedWithoutARatioToTheAbsentProfile) {
  const fs::path dir = tof_example::fresh_dir("integrated_restraints");
  klvr_test::write_file(dir / "nacl.int", intensity_file());
  std::string pcr = klvr_test::read_file(klvr_test::source_path("tests/refinement/run/fixtures/mono_nacl.pcr"));
  pcr = run_text::replace_once(pcr, "!Mat Pcr NLI Rpa Sym Sho\n   0   1   0", "!Mat Pcr NLI Rpa Sym Sho\n   0   1   1");
  pcr = run_text::replace_once(pcr, "   2   0   0   0   0   0   0          0.0000",
                               "   2   1   0   0   0   0   0          0.0000");
  // Na at the origin, Cl at 1/2 0 0 (2.82 A) held to 2.80 A; the scale to 610.
  pcr +=
      "! Soft distance constraints:\n"
      "Na1  Cl1    1    0.00000   -0.50000   -0.50000    2.80000    0.01000\n"
      "!  Set of  1 linear restraints:\n"
      "Scale     1      610.000000        1.000000\n"
      "  1.0000  1\n";
  const run_text::Values end = nacl_runs::refine(dir, "restrained", pcr);
  const std::string out = klvr_test::read_file(dir / "restrained.out");
  EXPECT_EQ(out.find("Infinity"), std::string::npos);
  EXPECT_EQ(out.find("NaN"), std::string::npos);
  for (const char* ratio :
       {" SM/S2: none, the job has no profile points (S2 = 0)", " LR/S2: none, the job has no profile points (S2 = 0)"})
    EXPECT_NE(out.find(ratio), std::string::npos) << ratio;
  // The restraints' own sums are still listed, and are not 0.
  for (const char* sum : {"    SM= Chi2*Sum{W(Dobs-Dcal)**2} =", "    LR= Chi2*Sum{W(Vobs-Vcal)**2} ="}) {
    const std::size_t k = out.rfind(sum);
    ASSERT_NE(k, std::string::npos) << sum;
    EXPECT_GT(std::stod(out.substr(k + std::string(sum).size(), 13)), 0.0) << sum;
  }
  EXPECT_FALSE(end.empty());
}

}  // namespace
