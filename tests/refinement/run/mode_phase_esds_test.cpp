// A phase described by a symmetry mode against the same structure refined
// atom by atom. In P 1, Cl1 moved by one mode of amplitude A along
// (0.5, 0, 1) (coded with multiplier 0.5) while its reference x is refined
// too, is the structure whose Cl1 z is coded 0.5 and whose x is refined on
// its own: the same fit, so every common parameter ends at the same value
// with the same esd, the amplitude with the esd of z, and the distorted
// coordinates of the listing and the summary with the esds of x and z.
// (The amplitude's derivative once took only the sign of its multiplier and
// was cut through the refined reference x, and the distorted coordinates'
// esds added the amplitudes' records as if independent, without their
// covariances or the reference coordinate.)
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/refinement/run/nacl_runs.h"

namespace {

namespace fs = std::filesystem;
using run_text::Values;
using tof_example::Edits;
using namespace nacl_runs;

// NaCl in P 1, every site whole, numbered by the file: the example's nine
// parameters and two of Cl1.
const Edits p1 = {{"F m -3 m", "P 1     "},
                  {"0.60000   0.02083", "0.60000   1.00000"},
                  {"0.80000   0.02083", "0.80000   1.00000"},
                  {" 15  0.10", " 60  0.01"},
                  {"   1   0   0   0   0   0   1\n!Job", "   1   0   0   0   0   0   0\n!Job"},
                  {"       9    !Number", "      11    !Number"}};

Edits with(Edits e, const Edits& more) {
  e.insert(e.end(), more.begin(), more.end());
  return e;
}

// A number with its esd in brackets ("0.62000(18)"): the esd.
double bracket_esd(const std::string& t) {
  const std::size_t open = t.find('('), dot = t.find('.');
  if (open == std::string::npos || dot == std::string::npos || dot > open) return 0.0;
  const int decimals = static_cast<int>(open - dot - 1);
  return std::stod(t.substr(open + 1)) * std::pow(10.0, -decimals);
}

TEST(RunModePhase, AModePhaseListsTheEsdsOfTheSameStructureRefinedAtomByAtom) {
  const fs::path dir = tof_example::fresh_dir("mode_phase");
  write_calculated_counts(dir, nacl(with(p1, {{"0.50000  0.50000  0.50000", "0.56000  0.50000  0.62000"}})));
  const Values atoms = refine(dir, "atoms",
                              nacl(with(p1, {{"0.50000  0.50000  0.50000", "0.55000  0.50000  0.60000"},
                                             {"                  0.00     0.00     0.00    41.00      0.00",
                                              "                111.00     0.00   100.50    41.00      0.00"}})));
  const Values modes =
      refine(dir, "modes",
             nacl(with(p1, {{"!Nat Dis Ang Jbt Isy Str Furth        ATZ     Nvk More\n   2   0   0   0   0   0   0",
                             "!Nat Dis Ang Jbt Isy Str Furth        ATZ     Nvk More\n   2   0   0   6   0   0   1"},
                            {"                  0.00     0.00     0.00    41.00      0.00\n",
                             "                111.00     0.00     0.00    41.00      0.00\n"
                             "! Polarisation Vectors of Symmetry Modes for each atom\n"
                             "V_MODES    1\n"
                             "! Nm  Atm     Irrep               Vx        Vy        Vz         Coeff\n"
                             "   1  Cl1     GM4-            0.500000  0.000000  1.000000    1.000000\n"
                             "! Amplitudes of Symmetry Modes\n"
                             "A_MODES    1     1\n"
                             "      GM4-_1              0.100000    100.500000\n"}})));
  ASSERT_EQ(atoms.size(), 11u);
  ASSERT_EQ(modes.size(), 11u);
  for (const auto& [name, v] : atoms) {
    if (name == "Z_Cl1_ph1" || name == "X_Cl1_ph1") continue;
    SCOPED_TRACE(name);
    ASSERT_TRUE(modes.count(name));
    EXPECT_LT(std::fabs(modes.at(name).value - v.value), 0.01 * v.sigma);
    EXPECT_NEAR(modes.at(name).sigma / v.sigma, 1.0, 0.002);
  }
  const auto& z = atoms.at("Z_Cl1_ph1");
  const auto& x = atoms.at("X_Cl1_ph1");
  const auto& a = modes.at("GM4-_1_ph1_pat1");
  const auto& x_ref = modes.at("X_Cl1_ph1");
  EXPECT_LT(std::fabs(0.5 + a.value - z.value), 0.01 * z.sigma);
  EXPECT_NEAR(a.sigma / z.sigma, 1.0, 0.002);
  EXPECT_LT(std::fabs(x_ref.value + 0.5 * a.value - x.value), 0.01 * x.sigma);

  // The distorted Cl1 of the listing and of the summary: their last atom
  // record of Cl1.
  for (const char* file : {"modes.out", "modes.sum"}) {
    SCOPED_TRACE(file);
    std::string tx, tz;
    for (const std::string& line : klvr_test::split_lines(klvr_test::read_file(dir / file))) {
      std::istringstream in(line);
      std::string atom, label, species, x_text, y_text, z_text;
      if ((in >> atom >> label >> species >> x_text >> y_text >> z_text) && atom == "Atom" && label == "Cl1") {
        tx = x_text;
        tz = z_text;
      }
    }
    ASSERT_FALSE(tx.empty());
    // One unit of the last digit written, and half of it for the rounding.
    const double ux = bracket_esd(tx) / std::stod(tx.substr(tx.find('(') + 1));
    const double uz = bracket_esd(tz) / std::stod(tz.substr(tz.find('(') + 1));
    EXPECT_NEAR(bracket_esd(tx), x.sigma, 0.51 * ux) << tx;
    EXPECT_NEAR(bracket_esd(tz), z.sigma, 0.51 * uz) << tz;
  }
}

}  // namespace
