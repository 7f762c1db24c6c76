// A crystal + magnetic phase gives one answer however its control file
// states the symmetry: by its symbol with the time reversal of each
// operator, or by user operators with the centre implied (Cen 2) or listed
// (Cen 1), or by basis functions of the operators (Isy -2, the moment
// given by the coefficients of the three real functions). Three structures (a k = 0 antiferromagnet whose centre reverses
// time, a monoclinic centrosymmetric structure, an antiferromagnet with
// k = (1/2, 0, 0)) are calculated every way; the listing's Icalc and Imag
// agree from way to way and with a numpy sum over the full set of
// operators (tests/refinement/run/oracles/magnetic_intensities.py).
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <cmath>
#include <array>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/run/run_refinement.h"
#include "refinement/state/global_state.h"
#include "tests/refinement/run/magnetic_run.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

using namespace tessaro;

using magnetic_run::fixed;
using magnetic_run::head;
using magnetic_run::tail;

struct Op {
  std::array<int, 9> w;
  std::array<double, 3> t;
  std::array<int, 9> q;
};

struct Structure {
  const char* name;
  std::array<double, 6> cell;
  std::array<double, 3> x, m;
  std::array<double, 3> k;     // (0, 0, 0): none
  std::vector<Op> ops;         // the full set, for the oracle
  std::vector<std::pair<const char*, std::string>> forms;  // Isy and symmetry lines by way
};

std::string control_file(const Structure& s, int isy, const std::string& symmetry) {
  const bool kv = s.k[0] != 0.0 || s.k[1] != 0.0 || s.k[2] != 0.0;
  std::string t = head;
  t += "   1   0   0 0.0 0.0 1.0  10   0" + fixed(isy, 4, 0) + "   0   0          0.000" + (kv ? "   1" : "   0") +
       "   5   0\n!\n" + symmetry;
  t += "!Atom   Typ    Mag Vek      X         Y         Z       Biso      Occ    N_type  Spc/Fftype\n";
  t += std::string("Fe     MFE3      1") + (kv ? "  1 " : "  0 ") + fixed(s.x[0], 10, 5) + fixed(s.x[1], 10, 5) +
       fixed(s.x[2], 10, 5) + "   0.00000   1.00000    1    0\n";
  t += "                            0.00      0.00      0.00      0.00      0.00\n";
  t += "  " + fixed(s.m[0], 10, 5) + fixed(s.m[1], 10, 5) + fixed(s.m[2], 10, 5) +
       "   0.00000   0.00000   0.00000   0.00000 <-MagPar\n";
  t += "        0.00      0.00      0.00      0.00      0.00      0.00      0.00\n";
  t += magnetic_run::profile(1.0);
  for (double c : s.cell) t += fixed(c, 11, 6);
  t += "\n" + tail;
  if (kv)
    t += "! Propagation vectors:\n" + fixed(s.k[0], 12, 7) + fixed(s.k[1], 12, 7) + fixed(s.k[2], 12, 7) +
         "          Propagation Vector  1\n    0.000000    0.000000    0.000000\n";
  return t;
}

// A reflection of the listing's reflection list: h k l and the vector
// number (0 without vectors), then Mult, Icalc, Imag (-1 when the list has
// no such column) and H (h plus the vector).
using Key = std::tuple<int, int, int, int>;
struct Row {
  double mult = 0, icalc = 0, imag = -1;
  std::array<double, 3> h{};
  bool operator==(const Row&) const = default;
};
using Rows = std::map<Key, Row>;

// Every row of every page; a later list (cycle) replaces an earlier one.
Rows listed(const std::string& out) {
  Rows rows;
  for (const std::string& l : klvr_test::split_lines(out)) {
    std::istringstream in(l);
    std::vector<std::string> f;
    for (std::string w; in >> w;) f.push_back(w);
    if (f.size() < 15 || !std::isdigit(static_cast<unsigned char>(f[0][0])) || f[1] != "1") continue;
    Row r;
    const int h = std::stoi(f[2]), k = std::stoi(f[3]), l3 = std::stoi(f[4]);
    if (f.size() == 15) {  // ... Mult Hw ETA 2theta Icalc Imag Iobs Sigma d CORR
      r.mult = std::stod(f[5]);
      r.icalc = std::stod(f[9]);
      r.imag = std::stod(f[10]);
      r.h = {double(h), double(k), double(l3)};
      rows[{h, k, l3, 0}] = r;
    } else if (f.size() == 18) {  // ... IVK Mult Hw ETA 2theta Icalc Iobs Sigma H1 H2 H3 d CORR
      r.mult = std::stod(f[6]);
      r.icalc = std::stod(f[10]);
      r.h = {std::stod(f[13]), std::stod(f[14]), std::stod(f[15])};
      rows[{h, k, l3, std::stoi(f[5])}] = r;
    }
  }
  return rows;
}

Rows run_form(const std::string& code, const std::string& text) {
  return listed(magnetic_run::run_listing(code, text));
}

std::string oracle_case(const Structure& s, const Rows& rows) {
  std::ostringstream o;
  o.precision(17);
  o << "{\"cell\":[";
  for (std::size_t i = 0; i < 6; ++i) o << (i ? "," : "") << s.cell[i];
  o << "],\"lambda\":2.4,\"b\":0.945,\"k\":[" << s.k[0] << "," << s.k[1] << "," << s.k[2] << "],\"atoms\":[{\"x\":["
    << s.x[0] << "," << s.x[1] << "," << s.x[2] << "],\"m\":[" << s.m[0] << "," << s.m[1] << "," << s.m[2]
    << "]}],\"ops\":[";
  auto mat = [&o](const std::array<int, 9>& m) {
    o << "[[" << m[0] << "," << m[1] << "," << m[2] << "],[" << m[3] << "," << m[4] << "," << m[5] << "],[" << m[6]
      << "," << m[7] << "," << m[8] << "]]";
  };
  for (std::size_t i = 0; i < s.ops.size(); ++i) {
    o << (i ? "," : "") << "{\"W\":";
    mat(s.ops[i].w);
    o << ",\"t\":[" << s.ops[i].t[0] << "," << s.ops[i].t[1] << "," << s.ops[i].t[2] << "],\"Q\":";
    mat(s.ops[i].q);
    o << "}";
  }
  o << "],\"vek\":" << (s.k == std::array<double, 3>{} ? 0 : 1) << ",\"reflections\":[";
  bool first = true;
  for (const auto& [key, r] : rows) {
    o << (first ? "" : ",") << "{\"H\":[" << r.h[0] << "," << r.h[1] << "," << r.h[2] << "],\"ivk\":" << std::get<3>(key)
      << ",\"m\":" << r.mult << "}";
    first = false;
  }
  o << "]}";
  return o.str();
}

constexpr std::array<int, 9> one{1, 0, 0, 0, 1, 0, 0, 0, 1}, minus_one{-1, 0, 0, 0, -1, 0, 0, 0, -1},
    two_y{-1, 0, 0, 0, 1, 0, 0, 0, -1}, m_y{1, 0, 0, 0, -1, 0, 0, 0, 1};

const std::string p_1_reversing_centre =
    "P -1                 Magnetic symmetry below\n! Time Reversal Operations on Crystal Space Group\n  1 -1\n";
const std::string p_1_cen1 =
    "P -1                     <--Space group symbol\n!Nsym Cen Laue MagMat\n   2   1   1   1\n"
    "SYMM x,y,z\nMSYM u,v,w,0.0\nSYMM -x,-y,-z\nMSYM -u,-v,-w,0.0\n";
const std::string p_1_basis =
    "P -1                     <--Space group symbol\n! Nsym   Cen  Laue Ireps N_Bas\n     2     1     1     1     3\n"
    "! Real(0)-Imaginary(1) indicator for Ci\n  0  0  0\n"
    "SYMM x,y,z\nBASR  1 0 0  0 1 0  0 0 1\nSYMM -x,-y,-z\nBASR  -1 0 0  0 -1 0  0 0 -1\n";

TEST(MagneticForms, EveryWayOfGivingTheSymmetryGivesTheSumOverAllOperators) {
  const std::vector<Structure> structures = {
      {"P -1 antiferromagnet, the centre reversing time",
       {4, 5, 6, 90, 90, 90},
       {0.25, 0.25, 0.25},
       {0, 0, 3},
       {0, 0, 0},
       {{one, {0, 0, 0}, one}, {minus_one, {0, 0, 0}, minus_one}},
       {{"symbol with time reversal", p_1_reversing_centre},
        {"user operators, Cen 1", p_1_cen1},
        {"basis functions, Cen 1", p_1_basis}}},
      {"P 1 2/m 1, Fe on a general position",
       {5.5, 6.25, 7.125, 90, 103.5, 90},
       {0.13, 0.21, 0.32},
       {1.5, 0.5, 2.0},
       {0, 0, 0},
       {{one, {0, 0, 0}, one}, {two_y, {0, 0, 0}, two_y}, {minus_one, {0, 0, 0}, one}, {m_y, {0, 0, 0}, two_y}},
       {{"symbol with time reversal",
         "P 1 2/m 1            Magnetic symmetry below\n! Time Reversal Operations on Crystal Space Group\n"
         "  1  1  1\n"},
        {"user operators, Cen 2",
         "P 1 2/m 1                <--Space group symbol\n!Nsym Cen Laue MagMat\n   2   2   1   1\n"
         "SYMM x,y,z\nMSYM u,v,w,0.0\nSYMM -x,y,-z\nMSYM -u,v,-w,0.0\n"},
        {"user operators, Cen 1",
         "P 1 2/m 1                <--Space group symbol\n!Nsym Cen Laue MagMat\n   4   1   1   1\n"
         "SYMM x,y,z\nMSYM u,v,w,0.0\nSYMM -x,y,-z\nMSYM -u,v,-w,0.0\nSYMM -x,-y,-z\nMSYM u,v,w,0.0\n"
         "SYMM x,-y,z\nMSYM -u,v,-w,0.0\n"},
        {"basis functions, Cen 2",
         "P 1 2/m 1                <--Space group symbol\n! Nsym   Cen  Laue Ireps N_Bas\n     2     2     1     1     3\n"
         "! Real(0)-Imaginary(1) indicator for Ci\n  0  0  0\n"
         "SYMM x,y,z\nBASR  1 0 0  0 1 0  0 0 1\nSYMM -x,y,-z\nBASR  -1 0 0  0 1 0  0 0 -1\n"},
        {"basis functions, Cen 1",
         "P 1 2/m 1                <--Space group symbol\n! Nsym   Cen  Laue Ireps N_Bas\n     4     1     1     1     3\n"
         "! Real(0)-Imaginary(1) indicator for Ci\n  0  0  0\n"
         "SYMM x,y,z\nBASR  1 0 0  0 1 0  0 0 1\nSYMM -x,y,-z\nBASR  -1 0 0  0 1 0  0 0 -1\n"
         "SYMM -x,-y,-z\nBASR  1 0 0  0 1 0  0 0 1\nSYMM x,-y,z\nBASR  -1 0 0  0 1 0  0 0 -1\n"}}},
      {"P -1 antiferromagnet with k = (1/2, 0, 0), the centre reversing time",
       {4, 5, 6, 90, 90, 90},
       {0.25, 0.25, 0.25},
       {0, 0, 3},
       {0.5, 0, 0},
       {{one, {0, 0, 0}, one}, {minus_one, {0, 0, 0}, minus_one}},
       {{"symbol with time reversal", p_1_reversing_centre},
        {"user operators, Cen 1", p_1_cen1},
        {"basis functions, Cen 1", p_1_basis}}},
  };
  int n = 0;
  for (const Structure& s : structures) {
    SCOPED_TRACE(s.name);
    Rows first;
    for (const auto& [way, lines] : s.forms) {
      SCOPED_TRACE(way);
      const std::string w(way);
      const int isy = w.find("user") == 0 ? -1 : w.find("basis") == 0 ? -2 : 0;
      const Rows rows = run_form("form" + std::to_string(++n), control_file(s, isy, lines));
      ASSERT_GT(rows.size(), 10u);
      if (first.empty()) {
        first = rows;
        continue;
      }
      EXPECT_EQ(rows, first);
    }
    // The numpy sum over every operator, to the listing's rounding.
    const auto res =
        klvr_test::run_python("tests/refinement/run/oracles/magnetic_intensities.py", {}, oracle_case(s, first));
    ASSERT_EQ(res.status, 0) << res.err;
    std::istringstream in(res.out);
    double icalc, imag;
    int compared = 0;
    for (const auto& [key, r] : first) {
      ASSERT_TRUE(in >> icalc >> imag);
      const std::string hkl = std::to_string(std::get<0>(key)) + " " + std::to_string(std::get<1>(key)) + " " +
                              std::to_string(std::get<2>(key)) + " vector " + std::to_string(std::get<3>(key));
      EXPECT_NEAR(r.icalc, icalc, 0.051 + 2e-4 * icalc) << hkl;
      if (r.imag >= 0.0) EXPECT_NEAR(r.imag, imag, 0.051 + 2e-4 * imag) << hkl;
      ++compared;
    }
    EXPECT_EQ(compared, static_cast<int>(first.size()));
  }
}

}  // namespace
