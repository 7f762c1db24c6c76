// Monochromatic single-crystal intensities (an intensity file of one
// wavelength, Cry 1), one crystal in every description: NaCl in F m -3 m,
// in P m -3 m (Na 1a + 3c, Cl 1b + 3d), in P 1 (eight atoms) and in
// F m -3 m by all its 48 operators with Cen 1, its intensities |F|^2 y of
// neutrons at 1.2 A with the isotropic extinction y and a little noise, each
// reflection with an equivalent of other indices. Refined with the isotropic
// and the anisotropic model, every description ends at the same scale,
// extinction and standard deviations, and so do the scale and extinction of
// F m -3 m coded with multipliers 0.5 and -2; a rerun from the control
// file the run wrote ends there again.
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
  std::vector<Description> all = nacl_runs::descriptions();
  all.push_back(all.front());
  all.back().name = "F m -3 m by its 48 operators, Cen 1";
  all.back().operators = true;
  for (const nacl_runs::Extinction_Case& m : nacl_runs::extinction_cases()) {
    SCOPED_TRACE("Ext-Model " + std::to_string(m.model));
    nacl_runs::Table t = nacl_runs::description_runs(dir, job, all, m);
    // The control files the last run (multiplier -2) and that of the
    // operators wrote at their ends, run again.
    for (const std::string& code : {std::string("run"), "run" + std::to_string(all.size() - 1)}) {
      SCOPED_TRACE("rerun of " + code);
      t.add(nacl_runs::refine(dir, "rerun", klvr_test::read_file(dir / (code + ".pcr"))), "rerun of " + code);
    }
    nacl_runs::expect_table(t, m, 0.02);
  }
}

}  // namespace
