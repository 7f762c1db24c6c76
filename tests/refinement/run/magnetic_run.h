// The control file of the magnetic run tests around their phase block: a
// neutron calculation (Job 3) at 2.4 A from 10 to 120 degrees, one phase,
// no refined parameter; the run of one file in process, which leaves its
// listing, and the reflection rows of that listing.
#pragma once

#include <array>
#include <cctype>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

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

// The reflections of the last list of a listing: H (h plus the vector)
// and Icalc over the pattern's scale, and the listing's symmetry lines.
struct Listing {
  std::map<std::tuple<int, int, int, int>, std::pair<std::array<double, 3>, double>> rows;
  int order = -1;    // "The multiplicity of the general position is:"
  int centric = -2;  // "The magnetic structure is (non-)centrosymmetric": 1, 0; -2 absent
};

inline Listing listed(const std::string& out, double scale) {
  using Vec = std::array<double, 3>;
  Listing r;
  for (const std::string& l : klvr_test::split_lines(out)) {
    if (l.find(" -> The multiplicity of the general position is:") == 0) r.order = std::stoi(l.substr(49));
    if (l.find(" => The magnetic structure is centrosymmetric") == 0) r.centric = 1;
    if (l.find(" => The magnetic structure is non-centrosymmetric") == 0) r.centric = 0;
    std::istringstream in(l);
    std::vector<std::string> f;
    for (std::string w; in >> w;) f.push_back(w);
    if (f.size() < 15 || !std::isdigit(static_cast<unsigned char>(f[0][0])) || f[1] != "1") continue;
    const int h = std::stoi(f[2]), k = std::stoi(f[3]), l3 = std::stoi(f[4]);
    if (f.size() == 15)  // ... Mult Hw ETA 2theta Icalc Imag Iobs Sigma d CORR
      r.rows[{h, k, l3, 0}] = {Vec{double(h), double(k), double(l3)}, std::stod(f[9]) / scale};
    else if (f.size() == 18)  // ... IVK Mult Hw ETA 2theta Icalc Iobs Sigma H1 H2 H3 d CORR
      r.rows[{h, k, l3, std::stoi(f[5])}] = {Vec{std::stod(f[13]), std::stod(f[14]), std::stod(f[15])},
                                             std::stod(f[10]) / scale};
  }
  return r;
}

// A matrix given row by row as the rows of a symmetry text, in the
// letters names ("xyz" for an operator, "uvw" for a moment matrix).
inline std::string mat_text(const std::array<int, 9>& m, const char* names) {
  std::string s;
  for (int r = 0; r < 3; ++r) {
    std::string p;
    for (int c = 0; c < 3; ++c) {
      const int v = m[static_cast<std::size_t>(3 * r + c)];
      if (v == 0) continue;
      p += (v > 0 ? (p.empty() ? "" : "+") : "-");
      p += names[c];
    }
    s += (r ? "," : "") + p;
  }
  return s;
}

inline int det(const std::array<int, 9>& m) {
  return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) + m[2] * (m[3] * m[7] - m[4] * m[6]);
}

// JSON texts of a vector and of a matrix given row by row.
inline std::string json_vec(const std::array<double, 3>& v) {
  std::ostringstream o;
  o.precision(17);
  o << "[" << v[0] << "," << v[1] << "," << v[2] << "]";
  return o.str();
}

inline std::string json_mat(const std::array<int, 9>& m) {
  std::ostringstream o;
  o << "[[" << m[0] << "," << m[1] << "," << m[2] << "],[" << m[3] << "," << m[4] << "," << m[5] << "],[" << m[6] << ","
    << m[7] << "," << m[8] << "]]";
  return o.str();
}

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
