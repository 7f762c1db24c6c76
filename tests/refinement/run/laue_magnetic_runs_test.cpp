// A nuclear and magnetic phase (Jbt 10) read as Laue data: P 1 21 1 given
// by its operators with their magnetic operators, one Fe3+ moment
// (2, 1, 0.5) mu_B on an orthogonal cell, no propagation vector. The
// reflections (0 k 0) of odd k, absent for the nuclear part (the screw), carry
// the moments' intensity: each observation of the file takes part, with and
// without one domain of population 1, and the listed magnetic intensities
// are those of the magnetic structure factor, calculated here:
// F_M = 0.2695 f(s) sum_j m_j exp(2 pi i H.r_j), of which the part
// perpendicular to H scatters, with f the <j0> form factor of Fe3+ (Brown's
// coefficients, as periodictable tabulates them). (Those three were dropped
// at the set-up: the generated list kept the nuclear absences.)
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/refinement/run/nacl_runs.h"

namespace {

namespace fs = std::filesystem;
using Complex = std::complex<double>;

constexpr double pi = 3.14159265358979323846;
constexpr double cell[3] = {5.0, 6.0, 7.0};
constexpr double b_fe = 0.945, magnetic_length = 0.2695, scale = 1000.0;
const std::array<double, 3> site = {0.1, 0.2, 0.3}, moment = {2.0, 1.0, 0.5};

// <j0>(s) of Fe3+: A exp(-a s^2) + B exp(-b s^2) + C exp(-c s^2) + D.
double j0(double s) {
  const double s2 = s * s;
  return 0.3972 * std::exp(-13.2442 * s2) + 0.6295 * std::exp(-4.9034 * s2) - 0.0314 * std::exp(-0.3496 * s2) + 0.0044;
}

struct Intensity {
  double nuclear, magnetic, s;
};

// The two atoms of the cell, (x, y, z) with m and (-x, y + 1/2, -z) with the
// moment the screw turns, (-mx, my, -mz).
Intensity intensity(int h, int k, int l) {
  const double hv[3] = {h / cell[0], k / cell[1], l / cell[2]};
  const double q = std::sqrt(hv[0] * hv[0] + hv[1] * hv[1] + hv[2] * hv[2]), s = q / 2;
  const std::array<std::array<double, 3>, 2> r = {{{site[0], site[1], site[2]}, {-site[0], site[1] + 0.5, -site[2]}}};
  const std::array<std::array<double, 3>, 2> m = {{{moment[0], moment[1], moment[2]}, {-moment[0], moment[1], -moment[2]}}};
  Complex fn = 0;
  std::array<Complex, 3> fm = {0.0, 0.0, 0.0};
  for (int j = 0; j < 2; ++j) {
    const Complex e = std::exp(Complex(0, 2 * pi * (h * r[j][0] + k * r[j][1] + l * r[j][2])));
    fn += b_fe * e;
    for (int c = 0; c < 3; ++c) fm[c] += magnetic_length * j0(s) * m[j][c] * e;
  }
  Complex along = 0;
  for (int c = 0; c < 3; ++c) along += fm[c] * hv[c] / q;
  double perpendicular = 0;
  for (int c = 0; c < 3; ++c) perpendicular += std::norm(fm[c] - along * hv[c] / q);
  return {std::norm(fn), perpendicular, s};
}

const std::vector<std::array<int, 3>> rows = {{0, 1, 0}, {0, 3, 0}, {0, 5, 0}, {1, 0, 0}, {0, 2, 0}, {1, 1, 0},
                                              {0, 0, 1}, {1, 1, 1}, {2, 1, 0}, {1, 2, 1}, {0, 1, 2}};

std::string observations() {
  std::string t = "Fe in P 1 21 1, nuclear and magnetic, scale 1000\n";
  for (std::size_t n = 0; n < rows.size(); ++n) {
    const auto [h, k, l] = rows[n];
    const Intensity i = intensity(h, k, l);
    const double total = scale * (i.nuclear + i.magnetic);
    char line[200];
    std::snprintf(line, sizeof line, "%d %d %d %.4f %.4f 0.1 %.5f 0.2 %zu %.5f 0.4 0.5\n", h, k, l, total,
                  0.01 * total + 0.01, 1 / (2 * i.s), 10 + n, 0.9 + 0.1 * static_cast<double>(n));
    t += line;
  }
  return t;
}

// The Laue job of the phase, its scale refined from 900 (no extinction).
std::string job(bool domain) {
  std::string pcr = klvr_test::read_file(klvr_test::source_path("tests/refinement/run/fixtures/laue_nacl.pcr"));
  const tof_example::Edits edits = {
      {"   2   0   0   0   0   0   0          0.0000   0   0\n",
       domain ? "   1   0   0  10  -1   0   0          0.0000   0   1\n!Jvi Jdi Hel Sol Mom Ter  N_Domains\n"
                "   0   0   0   0   0   0   1\n"
              : "   1   0   0  10  -1   0   0          0.0000   0   0\n"},
      {"F m -3 m                 <--Space group symbol\n",
       "P 1 21 1                 <--Space group symbol\n!Nsym Cen Laue MagMat\n   2   1   2   1\n"
       "SYMM x,y,z\nMSYM u,v,w,0.0\nSYMM -x,y+1/2,-z\nMSYM -u,v,-w,0.0\n"},
      {"!Atom   Typ       X        Y        Z     Biso       Occ     In Fin N_t Spc /Codes\n"
       "Na1    NA      0.00000  0.00000  0.00000  0.00000   0.02083   0   0   0    0\n"
       "                  0.00     0.00     0.00     0.00      0.00\n"
       "Cl1    CL      0.50000  0.50000  0.50000  0.00000   0.02083   0   0   0    0\n"
       "                  0.00     0.00     0.00     0.00      0.00\n",
       "!Atom   Typ    Mag Vek      X         Y         Z       Biso      Occ    N_type  Spc/Fftype\n"
       "Fe1    MFE3     1  0    0.10000   0.20000   0.30000   0.00000   1.00000    1    0\n"
       "                            0.00      0.00      0.00      0.00      0.00\n"
       "     2.00000   1.00000   0.50000   0.00000   0.00000   0.00000   0.00000 <-MagPar\n"
       "        0.00      0.00      0.00      0.00      0.00      0.00      0.00\n"},
      {"   5.640000   5.640000   5.640000  90.000000", "   5.000000   6.000000   7.000000  90.000000"},
      {" 20.000      0.000      0.000      0.000      0.000      0.000      0.000       1\n      21.00",
       "  0.000      0.000      0.000      0.000      0.000      0.000      0.000       0\n       0.00"},
      {"       2    !Number", "       1    !Number"},
      {"   600.0       0.000", "   900.0       0.000"}};
  for (const auto& [from, to] : edits) pcr = run_text::replace_once(pcr, from, to);
  return pcr;
}

// The listing's rows of the last agreement table: h k l -> Ical, Ical(mag).
std::map<std::array<int, 3>, std::pair<double, double>> listed_intensities(const std::string& out) {
  std::map<std::array<int, 3>, std::pair<double, double>> got;
  const std::size_t at = out.rfind("   h   k   l ivk   cod      Iobs         Ical       Ical(mag)");
  if (at == std::string::npos) return got;
  std::istringstream in(out.substr(at));
  std::string line;
  std::getline(in, line);
  for (; std::getline(in, line);) {
    std::istringstream f(line);
    int h, k, l, ivk, cod;
    double iobs, ical, imag;
    if (!(f >> h >> k >> l >> ivk >> cod >> iobs >> ical >> imag)) break;
    got[{h, k, l}] = {ical, imag};
  }
  return got;
}

TEST(LaueMagneticRuns, ReflectionsAbsentForTheNuclearPartTakePartWithTheirMagneticIntensities) {
  const fs::path dir = tof_example::fresh_dir("laue_magnetic_absences");
  klvr_test::write_file(dir / "nacl.dat", observations());
  for (const bool domain : {false, true}) {
    SCOPED_TRACE(domain ? "one domain of population 1" : "without domains");
    const std::string code = domain ? "domain" : "plain";
    const run_text::Values v = nacl_runs::refine(dir, code, job(domain));
    const std::string scale_name = domain ? "Scale_ph1_pat1" : "Scale1_ph1_pat1";
    ASSERT_EQ(v.size(), 1u);
    ASSERT_TRUE(v.count(scale_name));
    const double refined = v.at(scale_name).value;
    EXPECT_NEAR(refined, scale, 0.002 * scale);
    const std::string out = klvr_test::read_file(dir / (code + ".out"));
    EXPECT_EQ(out.find("no generated partner"), std::string::npos);
    EXPECT_NE(out.find(" -> Nobserv (I>n*sigma):     11 -> Total Number of reflections:         11"),
              std::string::npos);
    const auto listed = listed_intensities(out);
    ASSERT_EQ(listed.size(), rows.size());
    for (const auto& hkl : rows) {
      SCOPED_TRACE(std::to_string(hkl[0]) + " " + std::to_string(hkl[1]) + " " + std::to_string(hkl[2]));
      ASSERT_TRUE(listed.count(hkl));
      const Intensity i = intensity(hkl[0], hkl[1], hkl[2]);
      const auto [ical, imag] = listed.at(hkl);
      EXPECT_NEAR(ical, refined * (i.nuclear + i.magnetic), 2e-3 * refined * (i.nuclear + i.magnetic));
      EXPECT_NEAR(imag, refined * i.magnetic, 2e-3 * refined * i.magnetic + 1e-3);
    }
    // The three of the screw: magnetic alone, and not small.
    for (const int k : {1, 3, 5}) {
      const Intensity i = intensity(0, k, 0);
      EXPECT_LT(i.nuclear, 1e-12);
      EXPECT_GT(scale * i.magnetic, 90.0);
    }
  }
}

}  // namespace
