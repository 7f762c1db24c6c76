// Modulations along a screw axis or a glide translation, the symmetry given
// by the symbol and by operators: moments of a crystal + magnetic phase
// (Jbt 10, "Magnetic symmetry below") and displacement waves of a modulated
// phase (Jbt 15). Each run's reflection list, shell by shell, equals the
// intensities of the structure written out over a supercell: the moments
// through tests/refinement/run/oracles/magnetic_shells.py with the phase
// each image carries, the displacements through
// tests/refinement/run/oracles/modulated_shells.py, which also tells
// whether the structure has the symmetry its symbol declares (numpy sums,
// periodictable's form factor, gemmi's metric and operators). A structure
// given by its symbol and by its operators lists the same rows both ways,
// and written out atom by atom in P 1 the same shells. A wave or a moment
// whose vector equals its opposite and that an operator cannot keep, or
// operators listed with phases that do not keep the vector, leave the
// satellites unmerged, and the listing names the operators.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "tests/refinement/run/magnetic_run.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

using magnetic_run::det;
using magnetic_run::fixed;
using magnetic_run::json_mat;
using magnetic_run::json_vec;
using magnetic_run::Listing;
using magnetic_run::mat_text;

using Mat = std::array<int, 9>;
using Vec = std::array<double, 3>;

constexpr double scale = 100.0;

// An operator as x,y,z text: its rotation and translation.
struct Op {
  Mat w{};
  Vec t{};
};

Op parse_op(const std::string& text) {
  Op o;
  std::istringstream in(text);
  std::string part;
  for (int r = 0; r < 3 && std::getline(in, part, ','); ++r) {
    int sign = 1;
    for (std::size_t i = 0; i < part.size(); ++i) {
      const char ch = part[i];
      if (ch == '+' || ch == '-') {
        sign = ch == '-' ? -1 : 1;
      } else if (ch == 'x' || ch == 'y' || ch == 'z') {
        o.w[static_cast<std::size_t>(3 * r + (ch - 'x'))] = sign;
      } else if (ch >= '0' && ch <= '9') {
        const std::size_t slash = part.find('/', i);
        o.t[static_cast<std::size_t>(r)] =
            sign * std::stod(part.substr(i, slash - i)) / std::stod(part.substr(slash + 1));
        break;
      }
    }
  }
  return o;
}

// A group and its operators: the whole group, where the program places
// its images (the images through the centre of a centric group at -R x -
// t, t the translation of the operator of the reduced set), or none where
// the oracle takes gemmi's.
struct Group {
  const char* symbol;
  std::array<double, 6> cell;
  std::vector<std::string> ops;
  int reduced;  // operators of the reduced set (the centre left out)
  bool centric;
  int laue;  // the Laue class number of the count line
};

const Group p21 = {"P 1 21 1", {5.0, 6.0, 7.0, 90.0, 100.0, 90.0}, {"x,y,z", "-x,y+1/2,-z"}, 2, false, 2};
const Group p63 = {"P 63",
                   {5.0, 5.0, 7.0, 90.0, 90.0, 120.0},
                   {"x,y,z", "x-y,x,z+1/2", "-y,x-y,z", "-x,-y,z+1/2", "-x+y,-x,z", "y,-x+y,z+1/2"},
                   6,
                   false,
                   11};
const Group pnma = {"P n m a",
                    {5.0, 6.0, 7.0, 90.0, 90.0, 90.0},
                    {"x,y,z", "-x+1/2,-y,z+1/2", "x+1/2,-y+1/2,-z+1/2", "-x,y+1/2,-z", "-x,-y,-z", "x-1/2,y,-z-1/2",
                     "-x-1/2,y-1/2,z-1/2", "x,-y-1/2,z"},
                    4,
                    true,
                    3};
const Group p1 = {"P 1", {5.0, 6.0, 7.0, 90.0, 100.0, 90.0}, {"x,y,z"}, 1, false, 1};
const Group p63mmc = {"P 63/m m c", {5.0, 5.0, 7.0, 90.0, 90.0, 120.0}, {}, 12, true, 12};

// ---------------------------------------------------------------------------
// The control file
// ---------------------------------------------------------------------------

// The group's symbol or its operators, or the structure written out atom
// by atom in P 1 (each image with its turned moment or wave and the phase
// of its operator; only for groups whose operators all keep k).
enum class Way { symbol, operators, written_out };

struct Case {
  const char* name;
  const Group* g;
  int jbt;  // 10: a moment on Fe1; 15: a displacement wave on Fe1
  Way way;
  Vec k;
  // Per operator of the group, the phase its image carries (what the
  // operator form lists on its MSYM or DSYM line).
  std::vector<double> psi;
  int broken = 0;  // operators of the reduced set the structure cannot keep
  int unkept = 0;  // operators listed with phases that do not keep k
};

const Vec fe_x{0.1, 0.2, 0.3};
const Vec moment{1.5, 0.5, 1.0};
const Vec wave_a{0.05, 0.0, 0.2}, wave_b{0.0, 0.1, 0.0};

// v (components along a, b, c) turned by the matrix q acting on the
// components over the cell edges.
Vec turned(const Mat& q, const Vec& v, const std::array<double, 6>& cell) {
  Vec out{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      out[static_cast<std::size_t>(i)] += cell[static_cast<std::size_t>(i)] * q[static_cast<std::size_t>(3 * i + j)] *
                                          v[static_cast<std::size_t>(j)] / cell[static_cast<std::size_t>(j)];
  return out;
}

std::string control_file(const Case& c) {
  const Group& g = *c.g;
  const bool waves = c.jbt == 15;
  const bool out_p1 = c.way == Way::written_out;
  const int isy = c.way == Way::operators ? -1 : 0;
  const std::size_t nat = out_p1 ? g.ops.size() : 1;
  std::string t = magnetic_run::head + fixed(double(nat), 4, 0) + "   0   0 0.0 0.0 1.0" + fixed(c.jbt, 4, 0) + "   0" +
                  fixed(isy, 4, 0) + "   0   0          0.000   1   5   0\n!\n";
  const std::string sym(out_p1 ? "P 1" : g.symbol);
  if (c.way != Way::operators) {
    if (waves) {
      t += sym + std::string(25 - sym.size(), ' ') + "<--Space group symbol\n";
    } else {
      t += sym + std::string(21 - sym.size(), ' ') +
           "Magnetic symmetry below\n! Time Reversal Operations on Crystal Space Group\n";
      for (int i = 0; i < (out_p1 ? 1 : g.reduced + (g.centric ? 1 : 0)); ++i) t += "  1";
      t += "\n";
    }
  } else {
    t += sym + std::string(25 - sym.size(), ' ') + "<--Space group symbol\n";
    const std::string n = fixed(double(g.ops.size()), 4, 0);
    const std::string laue = fixed(g.laue, 4, 0);
    t += waves ? "!Nsym Cen Laue DepMat MagMat\n" + n + "   1" + laue + "   1   0\n"
               : "!Nsym Cen Laue MagMat\n" + n + "   1" + laue + "   1\n";
    for (std::size_t s = 0; s < g.ops.size(); ++s) {
      const Op o = parse_op(g.ops[s]);
      t += "SYMM " + g.ops[s] + "\n";
      // A displacement turns with the rotation, a moment with det(R) R.
      const Mat m = [&] {
        Mat q = o.w;
        if (!waves)
          for (int& v : q) v *= det(o.w);
        return q;
      }();
      t += std::string(waves ? "DSYM " : "MSYM ") + mat_text(m, "uvw") + "," + fixed(c.psi[s], 0, 4) + "\n";
    }
  }
  t += waves ? "!Atom   Typ    Mag Vek      X         Y         Z       Biso      Occ    N_type Nki\n"
             : "!Atom   Typ    Mag Vek      X         Y         Z       Biso      Occ    N_type  Spc/Fftype\n";
  for (std::size_t s = 0; s < nat; ++s) {
    // Fe1 itself, or its image by operator s with the operator's phase.
    const Op o = out_p1 ? parse_op(g.ops[s]) : parse_op("x,y,z");
    Vec x{};
    for (int i = 0; i < 3; ++i) {
      x[static_cast<std::size_t>(i)] = o.t[static_cast<std::size_t>(i)];
      for (int j = 0; j < 3; ++j)
        x[static_cast<std::size_t>(i)] += o.w[static_cast<std::size_t>(3 * i + j)] * fe_x[static_cast<std::size_t>(j)];
    }
    const double phase = out_p1 ? c.psi[s] : 0.0;
    const std::string label = "Fe" + std::to_string(s + 1);
    const std::string coords = fixed(x[0], 10, 5) + fixed(x[1], 10, 5) + fixed(x[2], 10, 5) + "   0.00000   1.00000";
    if (waves) {
      t += label + "    FE       0  0 " + coords +
           "    0    1\n"
           "                            0.00      0.00      0.00      0.00      0.00\n";
      for (double v : turned(o.w, wave_a, g.cell)) t += fixed(v, 10, 5);
      for (double v : turned(o.w, wave_b, g.cell)) t += fixed(v, 10, 5);
      t += fixed(phase, 10, 5) +
           "    1    1 <-DepPar\n      0.00      0.00      0.00      0.00      0.00      0.00      0.00\n";
    } else {
      Mat q = o.w;
      for (int& v : q) v *= det(o.w);
      t += label + "    MFE3     1  0 " + coords +
           "    1    0\n"
           "                            0.00      0.00      0.00      0.00      0.00\n  ";
      for (double v : turned(q, moment, g.cell)) t += fixed(v, 10, 5);
      t += "   0.00000   0.00000   0.00000" + fixed(phase, 10, 5) +
           " <-MagPar\n"
           "        0.00      0.00      0.00      0.00      0.00      0.00      0.00\n";
    }
  }
  t += magnetic_run::profile(scale);
  for (double v : g.cell) t += fixed(v, 11, 6);
  t += "\n" + magnetic_run::tail + "! Propagation vectors:\n" + fixed(c.k[0], 12, 7) + fixed(c.k[1], 12, 7) +
       fixed(c.k[2], 12, 7) + "          Propagation Vector  1\n    0.000000    0.000000    0.000000\n";
  return t;
}

// ---------------------------------------------------------------------------
// The oracles
// ---------------------------------------------------------------------------

std::string rows_json(const Listing& l) {
  std::string o = "\"rows\":[";
  bool first = true;
  for (const auto& [key, r] : l.rows) {
    std::ostringstream v;
    v.precision(17);
    v << r.second;
    o += std::string(first ? "" : ",") + "{\"H\":" + json_vec(r.first) + ",\"icalc\":" + v.str() + "}";
    first = false;
  }
  return o + "]";
}

std::string cell_json(const Group& g) {
  std::ostringstream o;
  o.precision(17);
  o << "\"cell\":[";
  for (std::size_t i = 0; i < 6; ++i) o << (i ? "," : "") << g.cell[i];
  o << "],\"lambda\":2.4";
  return o.str();
}

// The moments of the whole group written out: each image turned by
// det(R) R (time reversal +1) and carrying its phase.
std::string moment_case(const Case& c, const Listing& l) {
  const Group& g = *c.g;
  std::ostringstream o;
  o.precision(17);
  o << "{" << cell_json(g) << ",\"nuclear\":true,\"ops\":[";
  for (std::size_t s = 0; s < g.ops.size(); ++s) {
    const Op op = parse_op(g.ops[s]);
    Mat q = op.w;
    for (int& v : q) v *= det(op.w);
    o << (s ? "," : "") << "{\"W\":" << json_mat(op.w) << ",\"t\":" << json_vec(op.t) << ",\"Q\":[" << json_mat(q)
      << "],\"psi\":[" << c.psi[s] << "]}";
  }
  o << "],\"atoms\":[{\"x\":" << json_vec(fe_x) << ",\"set\":1,\"b\":0.945,\"phase\":0,\"R\":" << json_vec(moment)
    << ",\"I\":[0,0,0],\"ks\":[" << json_vec(c.k) << "]}]," << rows_json(l) << "}";
  return o.str();
}

std::string wave_case(const Case& c, const Listing& l) {
  std::ostringstream o;
  o << "{" << cell_json(*c.g) << ",\"symbol\":\"" << c.g->symbol << "\"";
  if (!c.g->ops.empty()) {
    o << ",\"ops\":[";
    for (std::size_t s = 0; s < c.g->ops.size(); ++s) {
      const Op op = parse_op(c.g->ops[s]);
      o << (s ? "," : "") << "{\"W\":" << json_mat(op.w) << ",\"t\":" << json_vec(op.t) << "}";
    }
    o << "]";
  }
  o << ",\"atoms\":[{\"x\":" << json_vec(fe_x) << ",\"b\":0.945,\"waves\":[{\"A\":" << json_vec(wave_a)
    << ",\"B\":" << json_vec(wave_b) << ",\"psi\":0,\"k\":" << json_vec(c.k) << "}]}]," << rows_json(l) << "}";
  return o.str();
}

struct Verdict {
  int shells = 0, wrong = 0;
  double asymmetry = -1.0;
  int broken = -1;
};

// The moment oracle's supercell: the fractions of k with denominators up
// to `denominator`.
Verdict compare(const Case& c, const Listing& l, int denominator = 100) {
  const bool waves = c.jbt == 15;
  const auto res = waves ? klvr_test::run_python("tests/refinement/run/oracles/modulated_shells.py", {}, wave_case(c, l))
                         : klvr_test::run_python("tests/refinement/run/oracles/magnetic_shells.py", {},
                                                 "{\"denominator\":" + std::to_string(denominator) + "," +
                                                     moment_case(c, l).substr(1));
  EXPECT_EQ(res.status, 0) << res.err;
  Verdict v;
  std::istringstream in(res.out);
  for (std::string line; std::getline(in, line);) {
    std::istringstream f(line);
    std::string first;
    f >> first;
    if (first == "asymmetry") f >> v.asymmetry;
    if (first == "broken") f >> v.broken;
    if (first == "centric" || first == "order" || first == "asymmetry" || first == "broken") continue;
    double listed = 0, oracle = 0;
    int count = 0;
    f >> listed >> oracle >> count;
    ++v.shells;
    if (std::abs(listed - oracle) > 0.06 / scale * std::max(count, 1) + 5e-4 * oracle) {
      ++v.wrong;
      ADD_FAILURE() << "shell d " << first << ": listed " << listed << ", oracle " << oracle << " (" << count
                    << " rows)";
    }
  }
  return v;
}

int count_containing(const std::string& out, const std::string& text) {
  int n = 0;
  for (const std::string& l : klvr_test::split_lines(out)) n += l.find(text) != std::string::npos ? 1 : 0;
  return n;
}

// The phases k'.t of each operator of a group, worked out by hand.
const std::vector<double> p21_kb = {0.0, 0.15};                                    // k = (0, 0.3, 0)
const std::vector<double> p63_kc = {0.0, 0.15, 0.0, 0.15, 0.0, 0.15};              // k = (0, 0, 0.3)
const std::vector<double> pnma_half_c = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};  // k = (0, 0, 1/2)

std::vector<Case> table() {
  return {
      // Moments: the screw 2_1 along b keeps k = (0, 0.3, 0) with the phase
      // 0.15, the 6_3 along c keeps k = (0, 0, 0.3) with 0.15; P n m a with
      // k = (0, 0, 1/2): the 2_1 along a and along c would need 1/4 or 3/4,
      // on which a real moment of this vector vanishes, so its images keep
      // phase 0 and the satellites are merged with their opposites alone.
      {"P 1 21 1, k along the screw, symbol", &p21, 10, Way::symbol, {0.0, 0.3, 0.0}, p21_kb},
      {"P 1 21 1, k along the screw, operators", &p21, 10, Way::operators, {0.0, 0.3, 0.0}, p21_kb},
      {"P 1 21 1, k along the screw, written out", &p21, 10, Way::written_out, {0.0, 0.3, 0.0}, p21_kb},
      // Operators listed with phase 0, which does not keep the modulation
      // along the screw (nor, in P n m a, along the 2-folds normal to k
      // whose translation has a component along it): their structure lacks
      // the group's symmetry, and the satellites are merged only with their
      // opposites.
      {"P 1 21 1, operators with phase 0", &p21, 10, Way::operators, {0.0, 0.3, 0.0}, {0.0, 0.0}, 0, 1},
      {"P 1 21 1, phase 0 written out", &p21, 10, Way::written_out, {0.0, 0.3, 0.0}, {0.0, 0.0}},
      {"P n m a, k along b, operators with phases 0", &pnma, 10, Way::operators, {0.0, 0.3, 0.0}, pnma_half_c, 0, 4},
      {"P n m a, k along b, phases 0 written out", &pnma, 10, Way::written_out, {0.0, 0.3, 0.0}, pnma_half_c},
      {"P 63, k along the screw, symbol", &p63, 10, Way::symbol, {0.0, 0.0, 0.3}, p63_kc},
      {"P 63, k along the screw, operators", &p63, 10, Way::operators, {0.0, 0.0, 0.3}, p63_kc},
      {"P 63, k along the screw, written out", &p63, 10, Way::written_out, {0.0, 0.0, 0.3}, p63_kc},
      {"P n m a, k = (0 0 1/2), symbol", &pnma, 10, Way::symbol, {0.0, 0.0, 0.5}, pnma_half_c, 2},
      // Displacement waves: P 1 by its symbol and by one operator with its
      // displacement matrix; screws and glides along k.
      {"P 1, a wave, symbol", &p1, 15, Way::symbol, {0.0, 0.3, 0.0}, {0.0}},
      {"P 1, a wave, operators", &p1, 15, Way::operators, {0.0, 0.3, 0.0}, {0.0}},
      {"P 1 21 1, a wave along the screw, symbol", &p21, 15, Way::symbol, {0.0, 0.3, 0.0}, p21_kb},
      {"P 1 21 1, a wave along the screw, operators", &p21, 15, Way::operators, {0.0, 0.3, 0.0}, p21_kb},
      {"P 1 21 1, a wave along the screw, written out", &p21, 15, Way::written_out, {0.0, 0.3, 0.0}, p21_kb},
      {"P n m a, a wave along b, symbol", &pnma, 15, Way::symbol, {0.0, 0.3, 0.0}, {}},
      {"P n m a, a wave along c, symbol", &pnma, 15, Way::symbol, {0.0, 0.0, 0.3}, {}},
      {"P n m a, a wave of k = (0 0 1/2), symbol", &pnma, 15, Way::symbol, {0.0, 0.0, 0.5}, {}, 2},
      {"P 63/m m c, a wave along c, symbol", &p63mmc, 15, Way::symbol, {0.0, 0.0, 0.3}, {}},
  };
}

TEST(MagneticTableSymbol, ModulationsAlongScrewsAndGlidesGiveTheIntensitiesOfTheirStructure) {
  int n = 0;
  std::vector<std::pair<std::string, Listing>> runs;
  for (const Case& c : table()) {
    SCOPED_TRACE(c.name);
    const std::string code = "symbol" + std::to_string(++n);
    const std::string out = magnetic_run::run_listing(code, control_file(c));
    const Listing l = magnetic_run::listed(out, scale);
    ASSERT_GT(l.rows.size(), 10u);
    const Verdict v = compare(c, l);
    EXPECT_GT(v.shells, 10);
    EXPECT_EQ(v.wrong, 0) << v.wrong << " of " << v.shells << " shells differ";
    if (c.jbt == 15) {
      // The structure written out has the symmetry of its symbol, but for
      // the operators no phase keeps.
      EXPECT_LT(v.asymmetry, 1e-6);
      EXPECT_EQ(v.broken > 0, c.broken > 0);
    }
    // The listing names each operator of the reduced set that cannot keep
    // the vector.
    EXPECT_EQ(count_containing(out, " => No phase lets operator"), c.way == Way::symbol ? c.broken : 0);
    // And each listed operator whose phases do not keep it.
    EXPECT_EQ(count_containing(out, " do not keep propagation vector"), c.unkept);
    runs.emplace_back(c.name, l);
  }
  // The symbol and the operators with the phases that keep the screw: one
  // structure, one list.
  for (std::size_t i = 0; i + 1 < runs.size(); ++i) {
    const std::string& a = runs[i].first;
    const std::string& b = runs[i + 1].first;
    if (a.size() < 6 || a.substr(a.size() - 6) != "symbol" || b.substr(0, b.size() - 9) != a.substr(0, a.size() - 6))
      continue;
    SCOPED_TRACE(a + " against " + b);
    // A row one of them lists alone (a main reflection the operators' group
    // extinguishes, which the symbol with magnetic symmetry lists) is 0.
    const Listing& x = runs[i].second;
    const Listing& y = runs[i + 1].second;
    int both = 0;
    for (const auto& [key, r] : x.rows) {
      const auto it = y.rows.find(key);
      const double other = it == y.rows.end() ? 0.0 : it->second.second;
      both += it == y.rows.end() ? 0 : 1;
      EXPECT_NEAR(other, r.second, 0.0051 + 1e-5 * r.second)
          << std::get<0>(key) << " " << std::get<1>(key) << " " << std::get<2>(key) << " +k" << std::get<3>(key);
    }
    for (const auto& [key, r] : y.rows) {
      if (x.rows.count(key) == 0) {
        EXPECT_NEAR(r.second, 0.0, 0.0051);
      }
    }
    EXPECT_GT(both, 10);
  }
}

// A vector at, or within a few 1e-5 of, its own opposite (k = (1/2 0 0),
// reversed by the screw of P 1 21 1): the reflection list and the kernels
// take one decision on k = -k, so each run's shells equal the moments
// written out over a supercell that makes k commensurate as given (0.49997
// over 100000 cells: two satellites, k and -k, a few 1e-5 apart, each of
// the intensity of a k off 1/2; at 1/2 one, of both halves of the wave).
TEST(MagneticTableSymbol, AVectorByItsOppositeIsOneOrTwoSatellitesAsItIsOrIsNotThere) {
  int n = 0;
  for (double kx : {0.49997, 0.49999, 0.5, 0.5003}) {
    const Case c{"P 1 21 1, k = (kx 0 0), symbol", &p21, 10, Way::symbol, {kx, 0.0, 0.0}, {0.0, 0.0}};
    SCOPED_TRACE(kx);
    const std::string out = magnetic_run::run_listing("opposite" + std::to_string(++n), control_file(c));
    Listing l = magnetic_run::listed(out, scale);
    ASSERT_GT(l.rows.size(), 10u);
    // H1 H2 H3 are listed to four decimals, which cannot tell 0.49997 from
    // 0.50003: a satellite is h k l + k.
    for (auto& [key, r] : l.rows)
      r.first = {std::get<0>(key) + (std::get<3>(key) == 1 ? kx : 0.0), double(std::get<1>(key)),
                 double(std::get<2>(key))};
    const Verdict v = compare(c, l, 100000);
    EXPECT_GT(v.shells, 10);
    EXPECT_EQ(v.wrong, 0) << v.wrong << " of " << v.shells << " shells differ";
  }
}

}  // namespace
