// A modulated phase (Jbt 15) through a whole neutron calculation (Job 3),
// its listed Icalc against independent sums.
//
// Without displacement waves it is a crystal + magnetic phase: shell by
// shell it gives what the same file with Jbt 10 gives, and both the numpy
// sum over every operator of the nuclear and magnetic structure factors
// (tests/refinement/run/oracles/magnetic_intensities.py), however the
// symmetry is written. With a wave, every way of writing a group whose
// operators reverse k (the inversion, implied by Cen 2 or listed, a 2-fold
// normal to k) gives the numpy sum over an explicit supercell of the
// crystal with the group applied to it
// (tests/refinement/cycles/oracles/modulated_supercell.py).
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/run/run_refinement.h"
#include "refinement/state/global_state.h"
#include "tests/refinement/run/run_text.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

using namespace tessaro;

// The control file of every case: one phase, neutrons at 2.4 A from 10 to
// 120 degrees; @ATOMCOUNT@, @JBT@, @ISY@, @SYMMETRY@, @ATOMS@, @CELL@ and
// @K@ are filled by the case.
std::string control() {
  return klvr_test::read_file(klvr_test::source_path("tests/refinement/cycles/data/modulated_phase/template.pcr"));
}

// v in a field of w characters with d decimals.
std::string fixed(double v, int w, int d) {
  return d == 0 ? rt::fmt("(i" + std::to_string(w) + ")", static_cast<int>(v))
                : rt::fmt("(f" + std::to_string(w) + "." + std::to_string(d) + ")", v);
}

std::string row_of(const std::array<double, 3>& v, int w, int d) {
  return fixed(v[0], w, d) + fixed(v[1], w, d) + fixed(v[2], w, d);
}

struct Form {
  int jbt, isy;
  std::string symmetry, atoms;
  int atom_count = 1;
};

std::string control_file(const Form& f, const std::array<double, 6>& cell, const std::array<double, 3>& k) {
  using run_text::replace_once;
  std::string t = replace_once(control(), "@ATOMCOUNT@", fixed(f.atom_count, 4, 0));
  t = replace_once(t, "@JBT@", fixed(f.jbt, 4, 0));
  t = replace_once(t, "@ISY@", fixed(f.isy, 4, 0));
  t = replace_once(t, "@SYMMETRY@", f.symmetry);
  t = replace_once(t, "@ATOMS@", f.atoms);
  std::string c;
  for (double v : cell) c += fixed(v, 11, 6);
  t = replace_once(t, "@CELL@", c);
  return replace_once(t, "@K@", row_of(k, 12, 7));
}

// The last reflection list of the listing by (h, k, l, vector number):
// multiplicity, Icalc and H = hkl + k.
using Key = std::tuple<int, int, int, int>;
struct Row {
  double mult = 0, icalc = 0;
  std::array<double, 3> h{};
};
using Rows = std::map<Key, Row>;

Rows run_listing(const std::string& code, const std::string& text) {
  klvr_test::write_file(code + ".pcr", text);
  run_identity.file_code = rt::ftext(512, code);
  install_run_modules();
  run_refinement(0);
  rt::close_all_units();
  Rows rows;
  // No. Code H K L IVK Mult Hw ETA 2theta Icalc Iobs Sigma H1 H2 H3 d CORR
  for (const std::string& l : klvr_test::split_lines(klvr_test::read_file(code + ".out"))) {
    std::istringstream in(l);
    std::vector<std::string> f;
    for (std::string w; in >> w;) f.push_back(w);
    if (f.size() != 18 || !std::isdigit(static_cast<unsigned char>(f[0][0])) || f[1] != "1") continue;
    rows[{std::stoi(f[2]), std::stoi(f[3]), std::stoi(f[4]), std::stoi(f[5])}] = {
        std::stod(f[6]), std::stod(f[10]), {std::stod(f[13]), std::stod(f[14]), std::stod(f[15])}};
  }
  return rows;
}

std::string name_of(const Key& key) {
  return std::to_string(std::get<0>(key)) + " " + std::to_string(std::get<1>(key)) + " " +
         std::to_string(std::get<2>(key)) + " vector " + std::to_string(std::get<3>(key));
}

// The reflections as the oracles read them, H = hkl + k in full (the
// listing rounds it to four decimals).
std::string reflections_json(const Rows& rows, const std::array<double, 3>& k) {
  std::ostringstream o;
  o.precision(17);
  o << "[";
  bool first = true;
  for (const auto& [key, r] : rows) {
    const int ivk = std::get<3>(key);
    const std::array<double, 3> h{std::get<0>(key) + (ivk ? k[0] : 0.0), std::get<1>(key) + (ivk ? k[1] : 0.0),
                                  std::get<2>(key) + (ivk ? k[2] : 0.0)};
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(r.h[static_cast<std::size_t>(c)], h[static_cast<std::size_t>(c)], 6e-5);
    o << (first ? "" : ",") << "{\"H\":[" << h[0] << "," << h[1] << "," << h[2] << "],\"ivk\":" << ivk
      << ",\"m\":" << r.mult << "}";
    first = false;
  }
  o << "]";
  return o.str();
}

// The oracle's Icalc (the first number of each line), one a row in the
// order of the rows.
std::vector<double> oracle(const std::string& script, const std::string& input, std::size_t rows) {
  const auto res = klvr_test::run_python(script, {}, input);
  EXPECT_EQ(res.status, 0) << res.err;
  std::vector<double> out;
  std::istringstream in(res.out);
  for (std::string line; std::getline(in, line);) {
    std::istringstream l(line);
    double v;
    if (l >> v) out.push_back(v);
  }
  EXPECT_EQ(out.size(), rows);
  return out;
}

void expect_rows(const Rows& rows, const std::vector<double>& want) {
  std::size_t n = 0;
  for (const auto& [key, r] : rows) {
    if (n >= want.size()) break;
    EXPECT_NEAR(r.icalc, want[n], 0.051 + 2e-4 * want[n]) << name_of(key);
    ++n;
  }
}

struct Op {
  std::array<int, 9> w;
  std::array<int, 9> q;  // the moment's rotation
};

std::string matrix_json(const std::array<int, 9>& m) {
  std::ostringstream o;
  o << "[[" << m[0] << "," << m[1] << "," << m[2] << "],[" << m[3] << "," << m[4] << "," << m[5] << "],[" << m[6] << ","
    << m[7] << "," << m[8] << "]]";
  return o.str();
}

std::string ops_json(const std::vector<Op>& ops) {
  std::string o = "[";
  for (std::size_t i = 0; i < ops.size(); ++i)
    o += std::string(i ? "," : "") + "{\"W\":" + matrix_json(ops[i].w) +
         ",\"t\":[0,0,0],\"Q\":" + matrix_json(ops[i].q) + "}";
  return o + "]";
}

constexpr std::array<int, 9> one{1, 0, 0, 0, 1, 0, 0, 0, 1}, minus_one{-1, 0, 0, 0, -1, 0, 0, 0, -1},
    two_y{-1, 0, 0, 0, 1, 0, 0, 0, -1}, m_y{1, 0, 0, 0, -1, 0, 0, 0, 1};

TEST(ModulatedPhase, WithoutWavesItIsTheCrystalAndMagneticPhase) {
  // Fe1 at (0.1, 0.2, 0.3) in P 1 2/m 1 with k = (0, 0, 1/2) and no time
  // reversal: the main reflections are nuclear, the satellites magnetic.
  const std::array<double, 6> cell{5, 6, 7, 90, 100, 90};
  const std::array<double, 3> x{0.1, 0.2, 0.3}, m{1.5, 2.0, 0.5}, k{0, 0, 0.5};
  const std::string moment = "  " + row_of(m, 10, 5) + "   0.00000   0.00000   0.00000   0.00000 <-MagPar\n" +
                             "        0.00      0.00      0.00      0.00      0.00      0.00      0.00\n";
  const std::string position = row_of(x, 10, 5) + "   0.00000   1.00000    1";
  const std::string crystal_magnetic =
      "!Atom   Typ    Mag Vek      X         Y         Z       Biso      Occ    N_type  Spc/Fftype\n"
      "Fe1    MFE3      1  1 " +
      position +
      "    0\n"
      "                            0.00      0.00      0.00      0.00      0.00\n" +
      moment;
  const std::string modulated =
      "!Atom   Typ    Mag Vek      X         Y         Z       Biso      Occ    N_type Nki\n"
      "Fe1    MFE3      1  1 " +
      position +
      "    0\n"
      "                            0.00      0.00      0.00      0.00      0.00\n" +
      moment;
  const std::string symbol =
      "P 1 2/m 1            Magnetic symmetry below\n! Time Reversal Operations on Crystal Space Group\n  1  1  1\n";
  const std::string two_operators = "SYMM x,y,z\nMSYM u,v,w,0.0\nSYMM -x,y,-z\nMSYM -u,v,-w,0.0\n";
  const std::string four_operators = two_operators + "SYMM -x,-y,-z\nMSYM u,v,w,0.0\nSYMM x,-y,z\nMSYM -u,v,-w,0.0\n";
  const std::string given = "P 1 2/m 1                <--Space group symbol\n";
  const std::vector<std::pair<const char*, Form>> forms = {
      {"Jbt 10, symbol with time reversal", {10, 0, symbol, crystal_magnetic}},
      {"Jbt 10, operators, Cen 2",
       {10, -1, given + "!Nsym Cen Laue MagMat\n   2   2   1   1\n" + two_operators, crystal_magnetic}},
      {"Jbt 15, symbol with time reversal", {15, 0, symbol, modulated}},
      {"Jbt 15, operators, Cen 2",
       {15, -1, given + "!Nsym Cen Laue DepMat MagMat\n   2   2   1   0   1\n" + two_operators, modulated}},
      {"Jbt 15, operators, Cen 1",
       {15, -1, given + "!Nsym Cen Laue DepMat MagMat\n   4   1   1   0   1\n" + four_operators, modulated}},
  };
  Rows first;
  int n = 0;
  for (const auto& [what, form] : forms) {
    SCOPED_TRACE(what);
    const Rows rows = run_listing("plain" + std::to_string(++n), control_file(form, cell, k));
    ASSERT_GT(rows.size(), 100u);
    if (first.empty()) {
      first = rows;
      continue;
    }
    ASSERT_EQ(rows.size(), first.size());
    for (const auto& [key, r] : first) {
      const auto it = rows.find(key);
      ASSERT_NE(it, rows.end()) << name_of(key);
      EXPECT_NEAR(it->second.icalc, r.icalc, 0.051 + 2e-4 * r.icalc) << name_of(key);
    }
  }
  std::ostringstream in;
  in.precision(17);
  in << "{\"cell\":[5,6,7,90,100,90],\"lambda\":2.4,\"b\":0.945,\"k\":[0,0,0.5],\"atoms\":[{\"x\":[" << x[0] << ","
     << x[1] << "," << x[2] << "],\"m\":[" << m[0] << "," << m[1] << "," << m[2]
     << "]}],\"ops\":" << ops_json({{one, one}, {two_y, two_y}, {minus_one, one}, {m_y, two_y}})
     << ",\"vek\":1,\"reflections\":" << reflections_json(first, k) << "}";
  expect_rows(first, oracle("tests/refinement/run/oracles/magnetic_intensities.py", in.str(), first.size()));
}

TEST(ModulatedPhase, WaveImagesOfOperatorsThatReverseK) {
  // Fe1 at (0.1, 0.2, 0.3) with one wave along k: A = (0.05, 0, 0.2),
  // B = (0, 0.1, 0) angstrom, psi = 0.1 cycles.
  const std::array<double, 6> cell{5, 6, 7, 90, 100, 90};
  const double third = 1.0 / 3.0;
  struct Atom {
    const char* label;
    std::array<double, 3> x, a, b;
    double psi;
  };
  // Mag 1 with Vek 0 marks every vector as one of moments; the atom has
  // none (N_type 0), and its wave still displaces it along k.
  const auto atoms = [](const std::vector<Atom>& list, int mag = 0) {
    std::string t = "!Atom   Typ    Mag Vek      X         Y         Z       Biso      Occ    N_type Nki\n";
    for (const Atom& at : list)
      t += std::string(at.label) + "    FE        " + std::to_string(mag) + "  0 " + row_of(at.x, 10, 5) +
           "   0.00000   1.00000    0    1\n" +
           "                            0.00      0.00      0.00      0.00      0.00\n" + "  " + row_of(at.a, 10, 5) +
           row_of(at.b, 10, 5) + fixed(at.psi, 10, 5) + "    1    1 <-DepPar\n" +
           "        0.00      0.00      0.00      0.00      0.00      0.00      0.00\n";
    return t;
  };
  const Atom fe1{"Fe1", {0.1, 0.2, 0.3}, {0.05, 0, 0.2}, {0, 0.1, 0}, 0.1};
  // The inverted atom written out: at -x, displaced by minus the wave of
  // the cell -n.
  const Atom fe2{"Fe2", {-0.1, -0.2, -0.3}, {-0.05, 0, -0.2}, {0, 0.1, 0}, -0.1};
  const auto operators = [](int n, int cen, const std::string& lines) {
    return "P 1                      <--Space group symbol\n!Nsym Cen Laue DepMat MagMat\n" + fixed(n, 4, 0) +
           fixed(cen, 4, 0) + "   1   1   0\n" + lines;
  };
  const std::string identity = "SYMM x,y,z\nDSYM u,v,w,0.0\n";
  struct Group {
    const char* name;
    std::array<double, 3> k;
    std::vector<std::array<int, 9>> ops;  // the whole group, for the oracle
    std::vector<std::pair<const char*, Form>> forms;
  };
  const std::vector<Group> groups = {
      {"P -1, k = (0, 0, 1/3)",
       {0, 0, third},
       {one, minus_one},
       {{"the centre by Cen 2", {15, -1, operators(1, 2, identity), atoms({fe1})}},
        {"the centre by Cen 2, the atom given Mag 1", {15, -1, operators(1, 2, identity), atoms({fe1}, 1)}},
        {"the inversion listed",
         {15, -1, operators(2, 1, identity + "SYMM -x,-y,-z\nDSYM -u,-v,-w,0.0\n"), atoms({fe1})}},
        {"P 1 with the inverted atom written out", {15, -1, operators(1, 1, identity), atoms({fe1, fe2}), 2}}}},
      {"P 2, k normal to the 2-fold",
       {0, 0, third},
       {one, two_y},
       {{"the 2-fold listed", {15, -1, operators(2, 1, identity + "SYMM -x,y,-z\nDSYM -u,v,-w,0.0\n"), atoms({fe1})}}}},
      {"P 2, k turned by the 2-fold into a vector not listed",
       {0, third, third},
       {one, two_y},
       {{"the 2-fold listed", {15, -1, operators(2, 1, identity + "SYMM -x,y,-z\nDSYM -u,v,-w,0.0\n"), atoms({fe1})}}}},
      {"P 2/m, k normal to the 2-fold, the centre by Cen 2",
       {0, 0, third},
       {one, two_y, minus_one, m_y},
       {{"the 2-fold listed", {15, -1, operators(2, 2, identity + "SYMM -x,y,-z\nDSYM -u,v,-w,0.0\n"), atoms({fe1})}}}},
  };
  int n = 0;
  for (const Group& g : groups) {
    SCOPED_TRACE(g.name);
    for (const auto& [what, form] : g.forms) {
      SCOPED_TRACE(what);
      const Rows rows = run_listing("wave" + std::to_string(++n), control_file(form, cell, g.k));
      ASSERT_GT(rows.size(), 100u);
      std::ostringstream in;
      in.precision(17);
      in << "{\"cell\":[5,6,7,90,100,90],\"lambda\":2.4,\"b\":0.945,\"atoms\":[{\"x\":[0.1,0.2,0.3],"
         << "\"A\":[0.05,0,0.2],\"B\":[0,0.1,0],\"psi\":0.1,\"k\":[" << g.k[0] << "," << g.k[1] << "," << g.k[2]
         << "]}],\"ops\":[";
      for (std::size_t i = 0; i < g.ops.size(); ++i)
        in << (i ? "," : "") << "{\"W\":" << matrix_json(g.ops[i]) << ",\"t\":[0,0,0]}";
      in << "],\"reflections\":" << reflections_json(rows, g.k) << "}";
      expect_rows(rows, oracle("tests/refinement/cycles/oracles/modulated_supercell.py", in.str(), rows.size()));
    }
  }
}

}  // namespace
