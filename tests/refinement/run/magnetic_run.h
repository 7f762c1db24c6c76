// The control file of the magnetic run tests around their phase block: a
// neutron calculation (Job 3) at 2.4 A from 10 to 120 degrees, one phase,
// no refined parameter; and the run of one file in process, which leaves
// its listing.
#pragma once

#include <sstream>
#include <string>

#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/run/run_refinement.h"
#include "refinement/state/global_state.h"
#include "tests/support/files.h"

namespace magnetic_run {

// v right-aligned in w columns with d decimals.
inline std::string fixed(double v, int w, int d) {
  std::ostringstream o;
  o.setf(std::ios::fixed);
  o.precision(d);
  o.width(w);
  o << v;
  return o.str();
}

// Everything before the phase's control line.
inline const std::string head = R"(COMM magnetic phase
! Files => DAT-file: none,  PCR-file: none
!Job Npr Nph Nba Nex Nsc Nor Dum Iwg Ilo Ias Res Ste Nre Cry Uni Cor Opt Aut
   3   5   1   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0
!
!Ipr Ppl Ioc Mat Pcr Ls1 Ls2 Ls3 NLI Prf Ins Rpa Sym Hkl Fou Sho Ana
   0   0   1   0   0   0   4   0   0   1   0   0   0   0   0   0   0
!
! Lambda1  Lambda2    Ratio    Bkpos    Wdt    Cthm     muR   AsyLim   Rpolarz  2nd-muR -> Patt# 1
 2.400000 2.400000  0.00000   40.000  8.0000  0.0000  0.0000    0.00    0.0000  0.0000
!
!NCY  Eps  R_at  R_an  R_pr  R_gl     Thmin       Step       Thmax    PSD    Sent0
  1  0.10  1.00  1.00  1.00  1.00     10.0000   0.050000   120.0000   0.000   0.000
!
!
       0    !Number of refined parameters
!
!  Zero    Code    SyCos    Code   SySin    Code  Lambda     Code MORE ->Patt# 1
  0.00000    0.0  0.00000    0.0  0.00000    0.0 0.000000    0.00   0
!   Background coefficients/codes  for Pattern#  1  (Polynomial of 6th degree)
      10.000       0.000       0.000       0.000       0.000       0.000
        0.00        0.00        0.00        0.00        0.00        0.00
!-------------------------------------------------------------------------------
!  Data for PHASE number:   1  ==> Current R_Bragg for Pattern#  1:     0.00
!-------------------------------------------------------------------------------
Magnetic phase
!
!Nat Dis Ang Pr1 Pr2 Pr3 Jbt Irf Isy Str Furth       ATZ    Nvk Npr More
)";

// The profile block of the phase up to its cell line, with the scale.
inline std::string profile(double scale) {
  return "!-------> Profile Parameters for Pattern #  1\n"
         "!  Scale        Shape1      Bov      Str1      Str2      Str3   Strain-Model\n" +
         fixed(scale, 8, 4) +
         "       0.00000   0.00000   0.00000   0.00000   0.00000       0\n"
         "     0.00000     0.000     0.000     0.000     0.000     0.000\n"
         "!       U         V          W           X          Y        GauSiz   LorSiz Size-Model\n"
         "   0.010000  -0.005000   0.003000   0.000000   0.000000   0.000000   0.000000    0\n"
         "      0.000      0.000      0.000      0.000      0.000      0.000      0.000\n"
         "!     a          b         c        alpha      beta       gamma      #Cell Info\n";
}

// After the cell line, up to the propagation vectors.
inline const std::string tail = R"(    0.00000    0.00000    0.00000    0.00000    0.00000    0.00000
!  Pref1    Pref2      Asy1     Asy2     Asy3     Asy4
  0.00000  0.00000  0.00000  0.00000  0.00000  0.00000
     0.00     0.00     0.00     0.00     0.00     0.00
)";

// Runs code.pcr holding text; returns the listing code.out.
inline std::string run_listing(const std::string& code, const std::string& text) {
  using namespace tessaro;
  klvr_test::write_file(code + ".pcr", text);
  run_identity.file_code = rt::ftext(512, code);
  install_run_modules();
  run_refinement(0);
  rt::close_all_units();
  return klvr_test::read_file(code + ".out");
}

}  // namespace magnetic_run
