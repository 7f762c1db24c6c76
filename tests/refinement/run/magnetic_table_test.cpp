// Every phase kind that carries moments (Jbt 1, -1, 10, 15), every way of
// writing its symmetry (the symbol with time reversal, user operators with
// their magnetic matrices and the centre implied (Cen 2) or listed (Cen 1),
// basis functions), with no vector, one vector, two vectors in both orders
// and a vector with its opposite (listed, or added by a negative Nvk), the
// atoms naming theirs by Vek v, -v (with its partner) or 0 (every vector):
// one table. Each run's reflection list, shell by shell, equals the
// intensities of the moments written out over a supercell
// (tests/refinement/run/oracles/magnetic_shells.py, a numpy Fourier sum
// with periodictable's form factor and gemmi's metric); the symmetry
// listing names the group's order and whether the magnetic structure keeps
// the centre.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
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
using magnetic_run::det;
using magnetic_run::fixed;
using magnetic_run::head;
using magnetic_run::json_mat;
using magnetic_run::json_vec;
using magnetic_run::listed;
using magnetic_run::Listing;
using magnetic_run::mat_text;
using magnetic_run::tail;

using Mat = std::array<int, 9>;
using Vec = std::array<double, 3>;

constexpr Mat one{1, 0, 0, 0, 1, 0, 0, 0, 1}, inversion{-1, 0, 0, 0, -1, 0, 0, 0, -1},
    two_y{-1, 0, 0, 0, 1, 0, 0, 0, -1}, mirror_y{1, 0, 0, 0, -1, 0, 0, 0, 1};

// One operator of the whole group: rotation, translation, and per moment
// set the moment matrix and the phase the image adds.
struct Op {
  Mat w;
  Vec t;
  std::vector<std::pair<Mat, double>> sets;
};

struct Atom {
  const char* label;
  Vec x;
  int set;           // moment set, 1 ..
  int vector;        // 0: every vector of the list; v: physical vector v only
  Vec r, i;          // components along the cell edges (Jbt 1, 10, 15)
  Vec r_sph, i_sph;  // modulus, phi, theta (Jbt -1)
  double phase;
};

struct Structure {
  const char* name;
  const char* symbol;  // of the whole group
  std::array<double, 6> cell;
  std::vector<Op> group;  // the whole group, the centred copies last
  std::vector<Atom> atoms;
  std::vector<Vec> vectors;  // physical vectors 1, 2, ...
  int centrings = 1;         // lattice translations, the null one included
};

enum class Way { symbol, operators, basis };

struct Case {
  const Structure* s;
  int jbt;
  Way way;
  int cen;                // operators and basis functions: 1 all listed, 2 the centre implied
  std::array<int, 3> tr;  // symbol: time reversal of 1, 2 and the centre
  std::vector<int> list;  // signed physical vector numbers, in the order listed
  // Nvk given negative: the file lists the vectors, the reader adds their
  // opposites, and an atom names its vector and that opposite by Vek -v.
  bool augmented = false;
  // A vector listed with its opposite after it: its atoms name both by
  // Vek -v (rather than by Vek 0, every vector).
  bool partners = false;
};

// x,y,z form of an operator, its translations in halves and quarters.
std::string op_text(const Op& o) {
  std::string s;
  const std::string rot = mat_text(o.w, "xyz");
  std::size_t from = 0;
  for (int r = 0; r < 3; ++r) {
    const std::size_t to = rot.find(',', from);
    s += (r ? "," : "") + rot.substr(from, to == std::string::npos ? std::string::npos : to - from);
    const int q = static_cast<int>(std::lround(o.t[static_cast<std::size_t>(r)] * 4.0));
    if (q == 2) s += "+1/2";
    else if (q == 1)
      s += "+1/4";
    else if (q == 3)
      s += "+3/4";
    from = to + 1;
  }
  return s;
}

Mat times(const Mat& a, int s) {
  Mat m;
  for (std::size_t k = 0; k < 9; ++k) m[k] = a[k] * s;
  return m;
}

// The group a case describes: the symbol's time reversal replaces every
// moment matrix by theta det(W) W.
std::vector<Op> group_of(const Case& c) {
  std::vector<Op> g = c.s->group;
  if (c.way != Way::symbol) return g;
  for (std::size_t k = 0; k < g.size(); ++k) {
    int theta = 1;
    if (g[k].w == two_y) theta = c.tr[1];
    if (g[k].w == inversion) theta = c.tr[2];
    if (g[k].w == mirror_y) theta = c.tr[1] * c.tr[2];
    for (auto& [q, psi] : g[k].sets) {
      q = times(g[k].w, theta * det(g[k].w));
      psi = 0.0;
    }
  }
  return g;
}

bool complex_coefficients(const Structure& s) {
  for (const Atom& a : s.atoms)
    if (a.i != Vec{}) return true;
  return false;
}

int sets_of(const Structure& s) {
  int n = 1;
  for (const Atom& a : s.atoms) n = std::max(n, a.set);
  return n;
}

// True when the atom's vector is listed (an atom of a vector left out of
// the list is left out of the structure).
bool present(const Atom& a, const Case& c) {
  if (a.vector == 0) return true;
  for (int v : c.list)
    if (std::abs(v) == a.vector) return true;
  return false;
}

int atoms_present(const Case& c) {
  int n = 0;
  for (const Atom& a : c.s->atoms) n += present(a, c) ? 1 : 0;
  return n;
}

// Vek of an atom in the listed order: its vector's place v, or with the
// vector's opposite beside it -v (0, every vector, in a list of a vector
// and its opposite without partners).
int vek_of(const Atom& a, const Case& c) {
  if (a.vector == 0) return 0;
  for (std::size_t p = 0; p < c.list.size(); ++p)
    if (c.list[p] == a.vector) {
      const int place = static_cast<int>(p + 1);
      if (c.augmented) return -place;
      const bool partner = p + 1 < c.list.size() && c.list[p + 1] == -a.vector;
      return partner ? (c.partners ? -place : 0) : place;
    }
  return 0;
}

std::string symmetry_block(const Case& c) {
  const Structure& s = *c.s;
  const std::string sym(s.symbol);
  if (c.way == Way::symbol) {
    std::string t = sym + std::string(21 - std::min<std::size_t>(sym.size(), 20), ' ') +
                    "Magnetic symmetry below\n! Time Reversal Operations on Crystal Space Group\n";
    for (int v : c.tr) t += fixed(v, 3, 0);
    return t + "\n";
  }
  const std::vector<Op>& g = s.group;
  // The operators without the centring, without the centre for Cen 2.
  const std::size_t n = g.size() / static_cast<std::size_t>(s.centrings) / (c.cen == 2 ? 2 : 1);
  const int nsets = sets_of(s);
  const bool cplx = c.way == Way::basis && [&] {
    for (const Op& o : g)
      for (const auto& [q, psi] : o.sets)
        if (std::sin(6.283185307179586 * psi) != 0.0) return true;
    return false;
  }();
  const int nbas = complex_coefficients(s) ? 6 : 3;
  std::string t = sym + std::string(25 - std::min<std::size_t>(sym.size(), 24), ' ') + "<--Space group symbol\n";
  if (c.way == Way::operators) {
    if (std::abs(c.jbt) == 15)
      t += "!Nsym Cen Laue DepMat MagMat\n" + fixed(double(n), 4, 0) + fixed(c.cen, 4, 0) + "   1   0" +
           fixed(nsets, 4, 0) + "\n";
    else
      t += "!Nsym Cen Laue MagMat\n" + fixed(double(n), 4, 0) + fixed(c.cen, 4, 0) + "   1" + fixed(nsets, 4, 0) + "\n";
  } else {
    t += "! Nsym   Cen  Laue Ireps N_Bas\n" + fixed(double(n), 6, 0) + fixed(c.cen, 6, 0) + "     1" +
         fixed(cplx ? -nsets : nsets, 6, 0) + fixed(nbas, 6, 0) + "\n! Real(0)-Imaginary(1) indicator for Ci\n" +
         (nbas == 6 ? "  0  0  0  1  1  1\n" : "  0  0  0\n");
  }
  for (std::size_t k = 0; k < n; ++k) {
    const Op& o = g[k];
    t += "SYMM " + op_text(o) + "\n";
    for (const auto& [q, psi] : o.sets) {
      if (c.way == Way::operators) {
        t += "MSYM " + mat_text(q, "uvw") + "," + fixed(psi, 0, 4) + "\n";
        continue;
      }
      // Basis function n: Q e_n exp(-2 pi i psi), for the real and then the
      // imaginary coefficients.
      const double cr = std::cos(6.283185307179586 * psi), ci = -std::sin(6.283185307179586 * psi);
      std::string re = "BASR ", im = "BASI ";
      for (int b = 0; b < nbas; ++b)
        for (int r = 0; r < 3; ++r) {
          const int e = q[static_cast<std::size_t>(3 * r + b % 3)];
          re += " " + fixed(cr * e, 0, 6);
          im += " " + fixed(ci * e, 0, 6);
        }
      t += re + "\n";
      if (cplx) t += im + "\n";
    }
  }
  return t;
}

// The scale of the pattern: the listed Icalc over its hundredths.
constexpr double scale = 100.0;

Vec vector_of(const Structure& s, int v) {
  Vec k = s.vectors[static_cast<std::size_t>(std::abs(v) - 1)];
  if (v < 0)
    for (double& c : k) c = -c;
  return k;
}

std::string control_file(const Case& c) {
  const Structure& s = *c.s;
  const int isy = c.way == Way::symbol ? 0 : c.way == Way::operators ? -1 : -2;
  std::string t = head;
  t += fixed(atoms_present(c), 4, 0) + "   0   0 0.0 0.0 1.0" + fixed(c.jbt, 4, 0) + "   0" + fixed(isy, 4, 0) +
       "   0   0          0.000" + fixed((c.augmented ? -1.0 : 1.0) * double(c.list.size()), 4, 0) + "   5   0\n!\n" +
       symmetry_block(c);
  t += "!Atom   Typ    Mag Vek      X         Y         Z       Biso      Occ    N_type  Spc/Fftype\n";
  for (const Atom& a : s.atoms) {
    if (!present(a, c)) continue;
    const Vec& r = c.jbt < 0 ? a.r_sph : a.r;
    const Vec& i = c.jbt < 0 ? a.i_sph : a.i;
    t += std::string(a.label) + std::string(7 - std::string(a.label).size(), ' ') + "MFE3   " + fixed(a.set, 3, 0) +
         fixed(vek_of(a, c), 3, 0) + " " + fixed(a.x[0], 10, 5) + fixed(a.x[1], 10, 5) + fixed(a.x[2], 10, 5) +
         "   0.00000   1.00000";
    if (std::abs(c.jbt) == 1) {
      // A purely magnetic phase: R after the occupation, then I, the betas
      // and the phase.
      for (double v : r) t += fixed(v, 10, 5);
      t += "\n      0.00      0.00      0.00      0.00      0.00      0.00      0.00      0.00\n  ";
      for (double v : i) t += fixed(v, 10, 5);
      t += "   0.00000   0.00000   0.00000" + fixed(a.phase, 10, 5) + "\n";
      t += "      0.00      0.00      0.00      0.00      0.00      0.00      0.00\n";
      continue;
    }
    t += "    1    0\n                            0.00      0.00      0.00      0.00      0.00\n  ";
    for (double v : r) t += fixed(v, 10, 5);
    for (double v : i) t += fixed(v, 10, 5);
    t += fixed(a.phase, 10, 5) + " <-MagPar\n";
    t += "        0.00      0.00      0.00      0.00      0.00      0.00      0.00\n";
  }
  t += magnetic_run::profile(scale);
  for (double x : s.cell) t += fixed(x, 11, 6);
  t += "\n" + tail;
  if (!c.list.empty()) {
    t += "! Propagation vectors:\n";
    for (std::size_t p = 0; p < c.list.size(); ++p) {
      const Vec k = vector_of(s, c.list[p]);
      t += fixed(k[0], 12, 7) + fixed(k[1], 12, 7) + fixed(k[2], 12, 7) + "          Propagation Vector" +
           fixed(double(p + 1), 3, 0) + "\n    0.000000    0.000000    0.000000\n";
    }
  }
  return t;
}

std::string oracle_case(const Case& c, const Listing& l) {
  const Structure& s = *c.s;
  std::ostringstream o;
  o.precision(17);
  o << "{\"cell\":[";
  for (std::size_t i = 0; i < 6; ++i) o << (i ? "," : "") << s.cell[i];
  o << "],\"lambda\":2.4,\"nuclear\":" << (std::abs(c.jbt) >= 10 ? "true" : "false") << ",\"ops\":[";
  const std::vector<Op> g = group_of(c);
  for (std::size_t k = 0; k < g.size(); ++k) {
    o << (k ? "," : "") << "{\"W\":" << json_mat(g[k].w) << ",\"t\":" << json_vec(g[k].t) << ",\"Q\":[";
    for (std::size_t j = 0; j < g[k].sets.size(); ++j) o << (j ? "," : "") << json_mat(g[k].sets[j].first);
    o << "],\"psi\":[";
    for (std::size_t j = 0; j < g[k].sets.size(); ++j) o << (j ? "," : "") << g[k].sets[j].second;
    o << "]}";
  }
  o << "],\"atoms\":[";
  bool first_atom = true;
  for (const Atom& at : s.atoms) {
    if (!present(at, c)) continue;
    o << (first_atom ? "" : ",") << "{\"x\":" << json_vec(at.x) << ",\"set\":" << at.set
      << ",\"b\":0.945,\"phase\":" << at.phase;
    if (c.jbt < 0) o << ",\"Rsph\":" << json_vec(at.r_sph) << ",\"Isph\":" << json_vec(at.i_sph);
    else
      o << ",\"R\":" << json_vec(at.r) << ",\"I\":" << json_vec(at.i);
    // The vectors the atom is modulated by: its own, or every distinct one
    // of the list (a vector and its opposite are one modulation).
    o << ",\"ks\":[";
    std::vector<int> ks;
    for (int v : c.list)
      if ((at.vector == 0 || at.vector == std::abs(v)) && std::find(ks.begin(), ks.end(), std::abs(v)) == ks.end())
        ks.push_back(std::abs(v));
    for (std::size_t k = 0; k < ks.size(); ++k) o << (k ? "," : "") << json_vec(vector_of(s, ks[k]));
    o << "]}";
    first_atom = false;
  }
  o << "],\"rows\":[";
  bool first = true;
  for (const auto& [key, r] : l.rows) {
    o << (first ? "" : ",") << "{\"H\":" << json_vec(r.first) << ",\"icalc\":" << r.second << "}";
    first = false;
  }
  o << "]}";
  return o.str();
}

std::string case_name(const Case& c) {
  std::string n = std::string(c.s->name) + ", Jbt " + std::to_string(c.jbt) + ", ";
  if (c.way == Way::symbol)
    n += "symbol, time reversal " + std::to_string(c.tr[0]) + " " + std::to_string(c.tr[1]) + " " +
         std::to_string(c.tr[2]);
  else
    n += std::string(c.way == Way::operators ? "operators" : "basis functions") + ", Cen " + std::to_string(c.cen);
  n += ", vectors";
  if (c.list.empty()) n += " none";
  for (int v : c.list) n += " " + std::string(v < 0 ? "-k" : "k") + std::to_string(std::abs(v));
  if (c.augmented) n += " and their opposites (Nvk negative)";
  if (c.partners) n += ", Vek naming the partner";
  return n;
}

// ---------------------------------------------------------------------------
// The structures
// ---------------------------------------------------------------------------

// Fe on two moment sets in P 1 2 1 (the group of k1 = (0, 0.3, 0) in
// P 1 2/m 1): Fe1 and Fe3 modulated by k1 with complex coefficients and
// their own phases, Fe2 by k2 = (1/2, 0, 0), a real moment whose image by
// the 2-fold axis is reversed.
const Structure two_vectors_p2 = {
    "P 1 2 1, three atoms on two sets and two vectors",
    "P 1 2 1",
    {5.0, 6.0, 7.0, 90.0, 100.0, 90.0},
    {{one, {0, 0, 0}, {{one, 0.0}, {one, 0.0}}}, {two_y, {0, 0, 0}, {{two_y, 0.0}, {mirror_y, 0.0}}}},
    {{"Fe1", {0.1, 0.2, 0.3}, 1, 1, {1.5, 0.5, 1.0}, {0.0, 1.0, 0.0}, {1.8, 30.0, 60.0}, {1.0, 90.0, 90.0}, 0.1},
     {"Fe2", {0.35, 0.15, 0.7}, 2, 2, {0.5, 2.0, -0.5}, {}, {2.0, 120.0, 45.0}, {}, 0.0},
     {"Fe3", {0.6, 0.45, 0.15}, 1, 1, {-1.0, 0.8, 0.4}, {0.5, 0.0, -0.7}, {1.2, 250.0, 20.0}, {0.8, 10.0, 100.0}, 0.3}},
    {{0.0, 0.3, 0.0}, {0.5, 0.0, 0.0}}};

// The same atoms with a second vector that is not its own opposite,
// k2 = (0, 0.2, 0) (the 2-fold keeps it).
const Structure two_general_vectors_p2 = [] {
  Structure s = two_vectors_p2;
  s.name = "P 1 2 1, three atoms on two sets and two vectors, neither its own opposite";
  s.vectors[1] = {0.0, 0.2, 0.0};
  return s;
}();

// The same atoms with vectors that hold a half: k1 = (0, 0.2, 1/2), which
// the 2-fold keeps up to a lattice vector, and k2 = (1/2, 0.2, 0); each
// with its opposite, the satellites of k and -k share no point.
const Structure half_vectors_p2 = [] {
  Structure s = two_vectors_p2;
  s.name = "P 1 2 1, three atoms on two sets, vectors with a half component";
  s.vectors = {{0.0, 0.2, 0.5}, {0.5, 0.2, 0.0}};
  return s;
}();

// Fe in P 1 2/m 1 on a general position, moments with k = (0, 1/2, 0) and
// (1/2, 0, 0), both their own opposites.
const std::vector<Op> p2m_group = {{one, {0, 0, 0}, {{one, 0.0}}},
                                   {two_y, {0, 0, 0}, {{two_y, 0.0}}},
                                   {inversion, {0, 0, 0}, {{one, 0.0}}},
                                   {mirror_y, {0, 0, 0}, {{two_y, 0.0}}}};
const Structure one_atom_p2m = {"P 1 2/m 1, one atom",
                                "P 1 2/m 1",
                                {5.0, 6.0, 7.0, 90.0, 100.0, 90.0},
                                p2m_group,
                                {{"Fe1", {0.1, 0.2, 0.3}, 1, 0, {1.5, 2.0, 0.5}, {}, {2.0, 40.0, 70.0}, {}, 0.0}},
                                {{0.0, 0.5, 0.0}, {0.5, 0.0, 0.0}}};
const Structure two_atoms_p2m = {"P 1 2/m 1, two atoms on two vectors",
                                 "P 1 2/m 1",
                                 {5.0, 6.0, 7.0, 90.0, 100.0, 90.0},
                                 p2m_group,
                                 {{"Fe1", {0.1, 0.2, 0.3}, 1, 1, {1.5, 2.0, 0.5}, {}, {2.0, 40.0, 70.0}, {}, 0.0},
                                  {"Fe2", {0.3, 0.1, 0.8}, 1, 2, {-0.5, 1.0, 1.5}, {}, {1.5, 200.0, 30.0}, {}, 0.0}},
                                 {{0.0, 0.5, 0.0}, {0.5, 0.0, 0.0}}};

// The same atom with k = (0, 0, 1/2), its own opposite and kept by every
// operator: the satellites G + k are one set under the whole group.
const Structure one_atom_p2m_c = {"P 1 2/m 1, one atom, k along c",
                                  "P 1 2/m 1",
                                  {5.0, 6.0, 7.0, 90.0, 100.0, 90.0},
                                  p2m_group,
                                  {{"Fe1", {0.1, 0.2, 0.3}, 1, 0, {1.5, 2.0, 0.5}, {}, {2.0, 40.0, 70.0}, {}, 0.0}},
                                  {{0.0, 0.0, 0.5}}};

// Fe in P 1 21 1 with k = (0, 0, 1/2): the screw axis forbids the main
// reflections (0 k 0), k odd, and not the satellites (0 k 0) +- k.
const Structure one_atom_p21 = {"P 1 21 1, one atom",
                                "P 1 21 1",
                                {5.0, 6.0, 7.0, 90.0, 100.0, 90.0},
                                {{one, {0, 0, 0}, {{one, 0.0}}}, {two_y, {0, 0.5, 0}, {{two_y, 0.0}}}},
                                {{"Fe1", {0.1, 0.2, 0.3}, 1, 0, {1.5, 2.0, 0.5}, {}, {2.0, 40.0, 70.0}, {}, 0.0}},
                                {{0.0, 0.0, 0.5}}};

// Fe in C 1 2/m 1 with a moment repeating with the cell.
const Structure one_atom_c2m = [] {
  Structure s{"C 1 2/m 1, one atom", "C 1 2/m 1", {5.0, 6.0, 7.0, 90.0, 100.0, 90.0}, p2m_group, {}, {}};
  for (const Op& o : p2m_group) s.group.push_back({o.w, {0.5, 0.5, 0.0}, o.sets});
  s.centrings = 2;
  s.atoms = {{"Fe1", {0.1, 0.2, 0.3}, 1, 0, {1.5, 2.0, 0.5}, {}, {2.0, 40.0, 70.0}, {}, 0.0}};
  return s;
}();

std::vector<Case> table() {
  std::vector<Case> cases;
  const std::vector<std::vector<int>> orders = {{1}, {1, 2}, {2, 1}, {1, -1}};
  // Purely magnetic phases and the crystal + magnetic phase, by operators
  // and by basis functions, the vectors in every order.
  for (int jbt : {1, -1, 10})
    for (const auto& list : orders) {
      cases.push_back({&two_vectors_p2, jbt, Way::operators, 1, {}, list});
      if (jbt > 0) cases.push_back({&two_vectors_p2, jbt, Way::basis, 1, {}, list});
    }
  cases.push_back({&two_vectors_p2, 15, Way::operators, 1, {}, {1, 2}});
  cases.push_back({&two_vectors_p2, 15, Way::operators, 1, {}, {2, 1}});
  // A centrosymmetric group: the symbol with each time reversal, the
  // operators with the centre implied or listed, basis functions.
  for (int jbt : {10, 15}) {
    for (const std::array<int, 3>& tr : {std::array<int, 3>{1, 1, 1}, {1, -1, 1}, {1, 1, -1}}) {
      if (jbt == 10) cases.push_back({&one_atom_p2m, jbt, Way::symbol, 0, tr, {}});
      cases.push_back({&one_atom_p2m, jbt, Way::symbol, 0, tr, {1}});
      cases.push_back({&two_atoms_p2m, jbt, Way::symbol, 0, tr, {1, 2}});
      cases.push_back({&two_atoms_p2m, jbt, Way::symbol, 0, tr, {2, 1}});
    }
    for (int cen : {1, 2}) {
      if (jbt == 10) cases.push_back({&one_atom_p2m, jbt, Way::operators, cen, {}, {}});
      cases.push_back({&one_atom_p2m, jbt, Way::operators, cen, {}, {1}});
      cases.push_back({&two_atoms_p2m, jbt, Way::operators, cen, {}, {1, 2}});
      cases.push_back({&two_atoms_p2m, jbt, Way::operators, cen, {}, {2, 1}});
    }
  }
  for (int jbt : {1, -1, 10})
    for (int cen : {1, 2}) {
      const Way way = jbt < 0 ? Way::operators : Way::basis;
      cases.push_back({&one_atom_p2m, jbt, way, cen, {}, {1}});
      cases.push_back({&two_atoms_p2m, jbt, way, cen, {}, {1, 2}});
      cases.push_back({&two_atoms_p2m, jbt, way, cen, {}, {2, 1}});
    }
  // A vector kept by the whole group and equal to its opposite; a group
  // with a screw axis.
  for (const std::array<int, 3>& tr : {std::array<int, 3>{1, 1, 1}, {1, -1, 1}, {1, 1, -1}})
    cases.push_back({&one_atom_p2m_c, 10, Way::symbol, 0, tr, {1}});
  for (const std::array<int, 3>& tr : {std::array<int, 3>{1, 1, 1}, {1, -1, 1}})
    cases.push_back({&one_atom_p21, 10, Way::symbol, 0, tr, {1}});
  for (int jbt : {1, 10}) cases.push_back({&one_atom_p21, jbt, Way::operators, 1, {}, {1}});
  // Vek 0 on two vectors: the atom's moment on each, with the nuclear
  // part at the main reflections alone.
  for (int jbt : {10, 15})
    for (const std::vector<int>& list : {std::vector<int>{1, 2}, {2, 1}}) {
      for (const std::array<int, 3>& tr : {std::array<int, 3>{1, 1, 1}, {1, -1, 1}})
        cases.push_back({&one_atom_p2m, jbt, Way::symbol, 0, tr, list});
      for (int cen : {1, 2}) cases.push_back({&one_atom_p2m, jbt, Way::operators, cen, {}, list});
    }
  cases.push_back({&one_atom_p2m, 10, Way::basis, 2, {}, {1, 2}});
  // Vek -v: a vector and its opposite, added by the reader (Nvk given
  // negative) or listed after it.
  for (const std::vector<int>& list : {std::vector<int>{1}, {1, 2}, {2, 1}}) {
    for (int jbt : {1, -1, 10}) {
      cases.push_back({&two_general_vectors_p2, jbt, Way::operators, 1, {}, list, true});
      if (jbt > 0) cases.push_back({&two_general_vectors_p2, jbt, Way::basis, 1, {}, list, true});
    }
    cases.push_back({&two_general_vectors_p2, 15, Way::operators, 1, {}, list, true});
  }
  for (int jbt : {1, 10, 15}) cases.push_back({&two_vectors_p2, jbt, Way::operators, 1, {}, {1, -1}, false, true});
  cases.push_back({&two_vectors_p2, 1, Way::basis, 1, {}, {1, -1}, false, true});
  for (const std::vector<int>& list : {std::vector<int>{1}, {2}, {1, 2}})
    for (int jbt : {1, 10}) cases.push_back({&half_vectors_p2, jbt, Way::operators, 1, {}, list, true});
  cases.push_back({&half_vectors_p2, 1, Way::operators, 1, {}, {1, -1}, false, true});
  // The spherical forms of the crystal + magnetic and modulated phases:
  // moduli and angles in place of components.
  for (int jbt : {-10, -15}) {
    for (const std::array<int, 3>& tr : {std::array<int, 3>{1, 1, 1}, {1, -1, 1}})
      cases.push_back({&two_atoms_p2m, jbt, Way::symbol, 0, tr, {2, 1}});
    for (int cen : {1, 2}) cases.push_back({&two_atoms_p2m, jbt, Way::operators, cen, {}, {1, 2}});
  }
  // A centred lattice: the listing gives the group with its centring.
  for (int cen : {1, 2}) cases.push_back({&one_atom_c2m, 10, Way::operators, cen, {}, {}});
  cases.push_back({&one_atom_c2m, 10, Way::symbol, 0, {1, -1, 1}, {}});
  return cases;
}

Listing run_case(const std::string& code, const std::string& text) {
  return listed(magnetic_run::run_listing(code, text), scale);
}

TEST(MagneticTable, EveryPhaseKindWayAndVectorOrderGivesTheIntensitiesOfItsMoments) {
  int n = 0;
  for (const Case& c : table()) {
    const std::string name = case_name(c);
    const std::string code = "table" + std::to_string(++n);
    SCOPED_TRACE(code + ": " + name);
    const Listing l = run_case(code, control_file(c));
    ASSERT_GT(l.rows.size(), 10u);
    const auto res = klvr_test::run_python("tests/refinement/run/oracles/magnetic_shells.py", {}, oracle_case(c, l));
    ASSERT_EQ(res.status, 0) << res.err;
    std::istringstream in(res.out);
    int shells = 0, wrong = 0;
    for (std::string line; std::getline(in, line);) {
      std::istringstream f(line);
      std::string first;
      f >> first;
      if (first == "centric") {
        int centric = 0;
        f >> centric;
        // The symbol's time reversal: the listing says whether the
        // inversion keeps the moments (a group without it: not
        // centrosymmetric).
        if (c.way == Way::symbol) {
          EXPECT_EQ(l.centric, std::max(centric, 0)) << "magnetic centrosymmetry line";
        }
        continue;
      }
      if (first == "order") {
        int order = 0;
        f >> order;
        EXPECT_EQ(l.order, order) << "multiplicity of the general position";
        continue;
      }
      const double d = std::stod(first);
      double code = 0, oracle = 0;
      int count = 0;
      f >> code >> oracle >> count;
      ++shells;
      if (std::abs(code - oracle) > 0.06 / scale * std::max(count, 1) + 5e-4 * oracle) {
        ++wrong;
        ADD_FAILURE() << "shell d " << d << ": listed " << code << ", oracle " << oracle << " (" << count << " rows)";
      }
    }
    EXPECT_GT(shells, 10);
    EXPECT_EQ(wrong, 0) << wrong << " of " << shells << " shells differ";
  }
}

// The control file the run rewrites (Pcr 1) keeps the negative Nvk and
// every atom's Vek as read, and runs again to the same reflection list.
TEST(MagneticTable, NegativeVekAndNvkReadBackFromTheRewrittenFile) {
  const std::vector<Case> cases = {
      {&two_general_vectors_p2, 10, Way::operators, 1, {}, {1, 2}, true},
      {&two_general_vectors_p2, 1, Way::basis, 1, {}, {2, 1}, true},
      {&two_vectors_p2, 15, Way::operators, 1, {}, {1, -1}, false, true},
  };
  const std::string flags = "   0   0   1   0   0   0   4", rewrite = "   0   0   1   0   1   0   4";
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(case_name(c));
    const std::string code = "reread" + std::to_string(++n);
    std::string text = control_file(c);
    const std::size_t at = text.find(flags);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, flags.size(), rewrite);
    const Listing first = run_case(code, text);
    ASSERT_GT(first.rows.size(), 10u);
    const std::string rewritten = klvr_test::read_file(code + ".pcr");
    ASSERT_NE(rewritten, text);
    const std::vector<std::string> lines = klvr_test::split_lines(rewritten);
    int atoms = 0;
    for (std::size_t k = 0; k < lines.size(); ++k) {
      std::istringstream in(lines[k]);
      std::vector<std::string> f;
      for (std::string w; in >> w;) f.push_back(w);
      if (lines[k].rfind("!Nat Dis", 0) == 0 && k + 1 < lines.size()) {
        std::istringstream next(lines[k + 1]);
        std::vector<std::string> g;
        for (std::string w; next >> w;) g.push_back(w);
        ASSERT_GE(g.size(), 10u);
        EXPECT_EQ(g[g.size() - 3], std::to_string((c.augmented ? -1 : 1) * static_cast<int>(c.list.size())))
            << lines[k + 1];
      }
      for (const Atom& a : c.s->atoms)
        if (present(a, c) && f.size() > 4 && f[0] == a.label && f[1] == "MFE3") {
          EXPECT_EQ(f[3], std::to_string(vek_of(a, c))) << lines[k];
          ++atoms;
        }
    }
    EXPECT_EQ(atoms, atoms_present(c));
    const Listing again = run_case(code, rewritten);
    ASSERT_EQ(again.rows.size(), first.rows.size());
    for (const auto& [key, r] : first.rows) {
      const auto it = again.rows.find(key);
      ASSERT_NE(it, again.rows.end());
      EXPECT_NEAR(it->second.second, r.second, 0.0051)
          << std::get<0>(key) << " " << std::get<1>(key) << " " << std::get<2>(key) << " +k" << std::get<3>(key);
    }
  }
}

}  // namespace
