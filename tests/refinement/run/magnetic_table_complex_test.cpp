// Magnetic structures whose moments are complex (R + i I with a phase,
// helices, cones), written every way the control file allows: the centre
// implied (Cen 2), every operator listed with Cen 1 (operators that send k
// to -k among them), and the whole structure written out atom by atom in
// P 1; vectors equal to their opposite (zone-boundary vectors) for every
// kind that takes one; and vectors along the screws and glides of P n m a
// and P 63/m m c, each image with the phase k'.t that keeps the modulation,
// given by the symbol and on the operators' lines. Each run's reflection
// list, shell by shell, equals the intensities of the moments written out
// over a supercell in real space (tests/refinement/run/oracles/
// magnetic_shells.py with "images": "real": the image of the atom in cell
// L stands at W(x + L) + t with the moment of cell L), and every way of
// writing one structure lists the same shells as the first.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/refinement/run/magnetic_run.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

using magnetic_run::fixed;

using Mat = std::array<int, 9>;  // row by row, x' = W x
using Vec = std::array<double, 3>;

constexpr Mat one{1, 0, 0, 0, 1, 0, 0, 0, 1}, bar{-1, 0, 0, 0, -1, 0, 0, 0, -1};
constexpr Mat two_x{1, 0, 0, 0, -1, 0, 0, 0, -1}, two_y{-1, 0, 0, 0, 1, 0, 0, 0, -1},
    two_z{-1, 0, 0, 0, -1, 0, 0, 0, 1};

Mat neg(const Mat& m) {
  Mat r;
  for (std::size_t k = 0; k < 9; ++k) r[k] = -m[k];
  return r;
}

// An operator with its one moment set: the moment matrix Q (an axial
// moment: det(W) W) and the phase psi (cycles) the image adds.
struct Op {
  Mat w;
  Vec t{};
  Mat q;
  double psi = 0.0;
};
Op axial(const Mat& w) {
  const int det = w[0] * (w[4] * w[8] - w[5] * w[7]) - w[1] * (w[3] * w[8] - w[5] * w[6]) +
                  w[2] * (w[3] * w[7] - w[4] * w[6]);
  return {w, {}, det < 0 ? neg(w) : w, 0.0};
}

// The kinds of moment and how the atom lines hold them: the first line's
// three values a and the second line's first three b.
enum class Kind {
  components,  // Jbt 1: a = R, b = I (along the cell edges)
  spherical,   // Jbt -1: a = |R|, phi, theta; b = |I|, phi, theta
  helix,       // Jbt -1, Hel 2: a = Mr, Mi, Chi; b = Phi, Theta, -
  cone,        // Jbt 5: a = Mom, Phic, Phase; b = Phi, Theta (the axis), -
  crystal,     // Jbt 10: Fe with its nuclei, R and I along the cell edges
  crystal_helix,  // Jbt -10, Hel 2: with its nuclei, a = Mr, Mi, Chi; b = Phi, Theta, -
  modulated,      // Jbt 15 (no wave): with its nuclei, R and I along the cell edges
};

bool with_nuclei(Kind k) { return k == Kind::crystal || k == Kind::crystal_helix || k == Kind::modulated; }
bool helical(Kind k) { return k == Kind::helix || k == Kind::crystal_helix; }

struct Site {
  std::string label;
  Vec x;
  Vec a, b;
  double phase = 0.0;  // MagPh (cone: a[2])
};

// One way of writing a structure: the operators listed (the identity
// first), the centre implied or not, the atoms; or the symbol with every
// time reversal +1 (ops then the operators without the centre, cen 2).
struct Form {
  std::string name;
  std::string symbol;
  std::vector<Op> ops;
  int cen = 1;
  std::vector<Site> sites;
  bool by_symbol = false;
  int centre_time_reversal = 1;  // by the symbol
  // Basis functions (components, MagPh 0): per operator Q e_1, Q e_2, Q e_3
  // for the real coefficients R, and for the imaginary ones I the same or,
  // where the operator sends k to -k, their opposites: the image's
  // component Q (R - i I) written out.
  bool basis = false;
};

struct Structure {
  std::string name;
  Kind kind;
  std::array<double, 6> cell;
  Vec k;
  std::vector<Form> forms;
};

int jbt_of(Kind k) {
  switch (k) {
    case Kind::components: return 1;
    case Kind::spherical:
    case Kind::helix: return -1;
    case Kind::cone: return 5;
    case Kind::crystal: return 10;
    case Kind::crystal_helix: return -10;
    case Kind::modulated: return 15;
  }
  return 1;
}

// The rows of m in the letters names, each with its translation t as a
// fraction of a denominator up to 12.
std::string axes_text(const Mat& m, const char* names, const Vec& t = {}) {
  std::string s;
  for (int r = 0; r < 3; ++r) {
    std::string p;
    for (int c = 0; c < 3; ++c) {
      const int v = m[static_cast<std::size_t>(3 * r + c)];
      if (v != 0) p += std::string(v > 0 ? (p.empty() ? "" : "+") : "-") + names[c];
    }
    const double x = t[static_cast<std::size_t>(r)];
    for (int d = 1; d <= 12 && x != 0.0; ++d)
      if (std::abs(x * d - std::round(x * d)) < 1e-9) {
        const long n = std::lround(x * d);
        p += std::string(n > 0 ? "+" : "-") + std::to_string(std::abs(n)) + "/" + std::to_string(d);
        break;
      }
    s += (r ? "," : "") + p;
  }
  return s;
}

bool reverses(const Mat& w, const Vec& k);

std::string control_file(const Structure& s, const Form& f) {
  const bool helix = helical(s.kind);
  std::string t = magnetic_run::head;
  t += fixed(double(f.sites.size()), 4, 0) + "   0   0 0.0 0.0 1.0" + fixed(jbt_of(s.kind), 4, 0) +
       (f.by_symbol ? "   0   0" : f.basis ? "   0  -2" : "   0  -1") + "   0   0          0.000   1   5" + (helix ? "   1" : "   0") + "\n";
  if (helix)
    t += "!Jvi Jdi Hel Sol Mom Ter  Brind   RMua    RMub    RMuc   Jtyp  Nsp_Ref Ph_Shift N_Domains\n"
         "   0   0   2   0   0   0  1.0000  0.0000  0.0000  0.0000    0      0      0      0\n";
  t += "!\n";
  if (f.by_symbol) {
    t += f.symbol + std::string(21 - f.symbol.size(), ' ') +
         "Magnetic symmetry below\n! Time Reversal Operations on Crystal Space Group\n";
    for (std::size_t k = 0; k < f.ops.size(); ++k) t += "  1";
    t += fixed(f.centre_time_reversal, 3, 0) + "\n";
  } else if (f.basis) {
    t += f.symbol + std::string(25 - f.symbol.size(), ' ') + "<--Space group symbol\n! Nsym   Cen  Laue Ireps N_Bas\n" +
         fixed(double(f.ops.size()), 6, 0) + fixed(f.cen, 6, 0) +
         "     1     1     6\n! Real(0)-Imaginary(1) indicator for Ci\n  0  0  0  1  1  1\n";
    for (const Op& o : f.ops) {
      t += "SYMM " + axes_text(o.w, "xyz", o.t) + "\nBASR";
      const int conjugate = reverses(o.w, s.k) ? -1 : 1;
      for (int b = 0; b < 6; ++b)
        for (int r = 0; r < 3; ++r)
          t += " " + std::to_string((b < 3 ? 1 : conjugate) * o.q[static_cast<std::size_t>(3 * r + b % 3)]);
      t += "\n";
    }
  } else {
    // The operators' Laue class: 12 (6/m m m) in a hexagonal cell, whose
    // rotations are then read among the hexagonal ones; 1 otherwise.
    const std::string laue = s.cell[5] == 120.0 ? "  12" : "   1";
    t += f.symbol + std::string(25 - f.symbol.size(), ' ') + "<--Space group symbol\n" +
         (s.kind == Kind::modulated ? "!Nsym Cen Laue DepMat MagMat\n" : "!Nsym Cen Laue MagMat\n") +
         fixed(double(f.ops.size()), 4, 0) + fixed(f.cen, 4, 0) + laue +
         (s.kind == Kind::modulated ? "   0   1\n" : "   1\n");
  }
  for (const Op& o : f.ops) {
    if (f.by_symbol || f.basis) break;
    std::string sym = axes_text(o.w, "xyz", o.t);
    t += "SYMM " + sym + "\nMSYM " + axes_text(o.q, "uvw") + "," + fixed(o.psi, 0, 4) + "\n";
  }
  t += "!Atom   Typ    Mag Vek      X         Y         Z       Biso      Occ    N_type  Spc/Fftype\n";
  for (const Site& a : f.sites) {
    t += a.label + std::string(7 - a.label.size(), ' ') + "MFE3     1  0 " + fixed(a.x[0], 10, 5) +
         fixed(a.x[1], 10, 5) + fixed(a.x[2], 10, 5) + "   0.00000   1.00000";
    if (with_nuclei(s.kind)) {
      t += "    1    0\n                            0.00      0.00      0.00      0.00      0.00\n  ";
      for (double v : a.a) t += fixed(v, 10, 5);
      for (double v : a.b) t += fixed(v, 10, 5);
      t += fixed(a.phase, 10, 5) + " <-MagPar\n        0.00      0.00      0.00      0.00      0.00      0.00      0.00\n";
      continue;
    }
    for (double v : a.a) t += fixed(v, 10, 5);
    t += "\n      0.00      0.00      0.00      0.00      0.00      0.00      0.00      0.00\n  ";
    for (double v : a.b) t += fixed(v, 10, 5);
    t += "   0.00000   0.00000   0.00000" + fixed(s.kind == Kind::cone ? 0.0 : a.phase, 10, 5) + "\n";
    t += "      0.00      0.00      0.00      0.00      0.00      0.00      0.00\n";
  }
  t += magnetic_run::profile(100.0);
  for (double x : s.cell) t += fixed(x, 11, 6);
  t += "\n" + magnetic_run::tail + "! Propagation vectors:\n" + fixed(s.k[0], 12, 7) + fixed(s.k[1], 12, 7) +
       fixed(s.k[2], 12, 7) + "          Propagation Vector  1\n    0.000000    0.000000    0.000000\n";
  return t;
}

// The reflections of the listing's last list: H (h plus the vector) and
// Icalc over the scale.
std::vector<std::pair<Vec, double>> listed_rows(const std::string& out) {
  std::vector<std::pair<Vec, double>> rows;
  for (const std::string& line : klvr_test::split_lines(out)) {
    std::istringstream in(line);
    std::vector<std::string> f;
    for (std::string w; in >> w;) f.push_back(w);
    if (f.size() < 15 || !std::isdigit(static_cast<unsigned char>(f[0][0])) || f[1] != "1") continue;
    if (f.size() == 15)  // ... Mult Hw ETA 2theta Icalc Imag Iobs Sigma d CORR
      rows.push_back({Vec{std::stod(f[2]), std::stod(f[3]), std::stod(f[4])}, std::stod(f[9]) / 100.0});
    else if (f.size() == 18)  // ... IVK Mult Hw ETA 2theta Icalc Iobs Sigma H1 H2 H3 d CORR
      rows.push_back({Vec{std::stod(f[13]), std::stod(f[14]), std::stod(f[15])}, std::stod(f[10]) / 100.0});
  }
  return rows;
}

std::string json(const Vec& v) {
  std::ostringstream o;
  o.precision(17);
  o << "[" << v[0] << "," << v[1] << "," << v[2] << "]";
  return o.str();
}
std::string json(const Mat& m) {
  std::ostringstream o;
  o << "[[" << m[0] << "," << m[1] << "," << m[2] << "],[" << m[3] << "," << m[4] << "," << m[5] << "],[" << m[6] << ","
    << m[7] << "," << m[8] << "]]";
  return o.str();
}

// The oracle's case: the whole group of the form (its centre's images
// added for Cen 2), every image built in real space.
std::string oracle_case(const Structure& s, const Form& f, const std::vector<std::pair<Vec, double>>& rows) {
  std::vector<Op> group = f.ops;
  if (f.cen == 2)
    for (const Op& o : f.ops)
      group.push_back({neg(o.w), {-o.t[0], -o.t[1], -o.t[2]}, f.centre_time_reversal < 0 ? neg(o.q) : o.q, o.psi});
  std::ostringstream o;
  o.precision(17);
  o << "{\"cell\":[";
  for (std::size_t i = 0; i < 6; ++i) o << (i ? "," : "") << s.cell[i];
  o << "],\"lambda\":2.4,\"images\":\"real\",\"nuclear\":" << (with_nuclei(s.kind) ? "true" : "false")
    << ",\"main\":" << (s.kind == Kind::cone ? "true" : "false") << ",\"ops\":[";
  for (std::size_t k = 0; k < group.size(); ++k)
    o << (k ? "," : "") << "{\"W\":" << json(group[k].w) << ",\"t\":" << json(group[k].t) << ",\"Q\":["
      << json(group[k].q) << "],\"psi\":[" << group[k].psi << "]}";
  o << "],\"atoms\":[";
  for (std::size_t j = 0; j < f.sites.size(); ++j) {
    const Site& a = f.sites[j];
    o << (j ? "," : "") << "{\"x\":" << json(a.x) << ",\"set\":1,\"b\":0.945,\"ks\":[" << json(s.k) << "],";
    switch (s.kind) {
      case Kind::components:
      case Kind::crystal:
      case Kind::modulated: o << "\"R\":" << json(a.a) << ",\"I\":" << json(a.b) << ",\"phase\":" << a.phase; break;
      case Kind::spherical:
        o << "\"Rsph\":" << json(a.a) << ",\"Isph\":" << json(a.b) << ",\"phase\":" << a.phase;
        break;
      case Kind::helix:
      case Kind::crystal_helix:
        o << "\"helix\":[" << a.a[0] << "," << a.a[1] << "," << a.a[2] << "," << a.b[0] << "," << a.b[1]
          << "],\"phase\":" << a.phase;
        break;
      case Kind::cone:
        o << "\"cone\":[" << a.a[0] << "," << a.a[1] << "," << a.b[0] << "," << a.b[1] << "],\"phase\":" << a.a[2];
        break;
    }
    o << "}";
  }
  o << "],\"rows\":[";
  for (std::size_t r = 0; r < rows.size(); ++r)
    o << (r ? "," : "") << "{\"H\":" << json(rows[r].first) << ",\"icalc\":" << rows[r].second << "}";
  o << "]}";
  return o.str();
}

// ---------------------------------------------------------------------------
// The structures
// ---------------------------------------------------------------------------

// True when W sends k to -k (up to a lattice vector) and not to k.
bool reverses(const Mat& w, const Vec& k) {
  bool keeps = true, back = true;
  for (int c = 0; c < 3; ++c) {
    double q = 0.0;
    for (int r = 0; r < 3; ++r) q += k[static_cast<std::size_t>(r)] * w[static_cast<std::size_t>(3 * r + c)];
    const double kc = k[static_cast<std::size_t>(c)];
    keeps = keeps && std::abs(q - kc - std::round(q - kc)) < 1e-9;
    back = back && std::abs(q + kc - std::round(q + kc)) < 1e-9;
  }
  return back && !keeps;
}

// The sites of a structure written out in P 1: each image of each site by
// each operator of the group, the moment carried by Q and, where the
// operator sends k to -k, with the conjugate coefficient and the opposite
// phase. Components: R' = Q R, I' = -Q I; spherical and helix moments are
// written out only for operators whose Q is the identity (-|I|, -Mi).
std::vector<Site> written_out(Kind kind, const Vec& k, const std::vector<Op>& group, const std::vector<Site>& sites) {
  std::vector<Site> out;
  for (const Site& a : sites)
    for (std::size_t g = 0; g < group.size(); ++g) {
      const Op& o = group[g];
      Site b = a;
      b.label = a.label + static_cast<char>('a' + g);
      for (int r = 0; r < 3; ++r) {
        double x = o.t[static_cast<std::size_t>(r)];
        for (int c = 0; c < 3; ++c) x += o.w[static_cast<std::size_t>(3 * r + c)] * a.x[static_cast<std::size_t>(c)];
        b.x[static_cast<std::size_t>(r)] = x;
      }
      const double sign = reverses(o.w, k) ? -1.0 : 1.0;
      if (!helical(kind) && kind != Kind::spherical && kind != Kind::cone) {
        for (int r = 0; r < 3; ++r) {
          double rr = 0.0, ii = 0.0;
          for (int c = 0; c < 3; ++c) {
            rr += o.q[static_cast<std::size_t>(3 * r + c)] * a.a[static_cast<std::size_t>(c)];
            ii += o.q[static_cast<std::size_t>(3 * r + c)] * a.b[static_cast<std::size_t>(c)];
          }
          b.a[static_cast<std::size_t>(r)] = rr;
          b.b[static_cast<std::size_t>(r)] = sign * ii;
        }
      } else if (kind == Kind::spherical) {
        b.b[0] = sign * a.b[0];
      } else if (helical(kind)) {
        b.a[1] = sign * a.a[1];
      }
      b.phase = sign * (a.phase + o.psi);
      out.push_back(b);
    }
  return out;
}

const std::array<double, 6> mono = {5.0, 6.0, 7.0, 90.0, 100.0, 90.0};
const std::array<double, 6> ortho = {5.0, 6.0, 7.0, 90.0, 90.0, 90.0};
const std::array<double, 6> hexa = {5.0, 5.0, 7.0, 90.0, 90.0, 120.0};

// A structure in a centric group: by the symbol (the kinds with nuclei),
// the centre implied (the operators without it, Cen 2), every operator
// listed (Cen 1), and, where its images can be written as atoms of the
// kind, the structure written out in P 1.
// A centre that reverses time (-1) has no Cen 2 form by operators. half
// holds the operators without the centre; the centre's image of {W|t}
// is {-W|-t} with the same phase.
Structure centric_of(std::string name, Kind kind, const std::array<double, 6>& cell, const Vec& k, std::string symbol,
                     const std::vector<Op>& half, const std::vector<Site>& sites, int centre_time_reversal = 1) {
  Structure s{std::move(name), kind, cell, k, {}};
  std::vector<Op> all = half;
  for (const Op& h : half) {
    Op o = axial(neg(h.w));
    o.t = {-h.t[0], -h.t[1], -h.t[2]};
    o.psi = h.psi;
    if (centre_time_reversal < 0) o.q = neg(o.q);
    all.push_back(o);
  }
  if (centre_time_reversal > 0) s.forms.push_back({"the centre implied (Cen 2)", symbol, half, 2, sites});
  s.forms.push_back({"every operator listed (Cen 1)", symbol, all, 1, sites});
  if (with_nuclei(kind)) s.forms.push_back({"by the symbol", symbol, half, 2, sites, true, centre_time_reversal});
  if ((!helical(kind) && kind != Kind::spherical) || half.size() == 1)
    s.forms.push_back({"written out in P 1", "P 1", {axial(one)}, 1, written_out(kind, k, all, sites)});
  return s;
}

Structure centric(std::string name, Kind kind, const std::array<double, 6>& cell, const Vec& k, std::string symbol,
                  const std::vector<Mat>& proper, const std::vector<Site>& sites, int centre_time_reversal = 1) {
  std::vector<Op> half;
  for (const Mat& w : proper) half.push_back(axial(w));
  return centric_of(std::move(name), kind, cell, k, std::move(symbol), half, sites, centre_time_reversal);
}

// Operator {W|t} of a group whose screws and glides run along k, with the
// phase psi = k'.t (k' = k W^-1, worked out by hand) that keeps the
// modulation: the image of an operator that keeps k is advanced by it, the
// conjugate image of one that sends k to -k as well.
Op along(const Mat& w, const Vec& t, double psi) {
  Op o = axial(w);
  o.t = t;
  o.psi = psi;
  return o;
}

// P n m a (x,y,z; -x+1/2,-y,z+1/2; x+1/2,-y+1/2,-z+1/2; -x,y+1/2,-z, the
// centre at the origin) with the phases of k along b or along c.
std::vector<Op> pnma(const std::array<double, 4>& psi) {
  return {along(one, {}, psi[0]), along(two_z, {0.5, 0.0, 0.5}, psi[1]), along(two_x, {0.5, 0.5, 0.5}, psi[2]),
          along(two_y, {0.0, 0.5, 0.0}, psi[3])};
}

// P 63/m m c, the proper rotations (the centre at the origin), with the
// phases of k = (0, 0, 0.3): 0.15 for the 6_3 and 2_1 along c, 0.85 for
// the 2-folds normal to c whose translation is c/2 (they send k to -k).
std::vector<Op> p63mmc_kc() {
  const Vec half_c{0.0, 0.0, 0.5};
  return {along(one, {}, 0.0),
          along({0, -1, 0, 1, -1, 0, 0, 0, 1}, {}, 0.0),
          along({-1, 1, 0, -1, 0, 0, 0, 0, 1}, {}, 0.0),
          along(two_z, half_c, 0.15),
          along({0, 1, 0, -1, 1, 0, 0, 0, 1}, half_c, 0.15),
          along({1, -1, 0, 1, 0, 0, 0, 0, 1}, half_c, 0.15),
          along({0, 1, 0, 1, 0, 0, 0, 0, -1}, {}, 0.0),
          along({1, -1, 0, 0, -1, 0, 0, 0, -1}, {}, 0.0),
          along({-1, 0, 0, -1, 1, 0, 0, 0, -1}, {}, 0.0),
          along({0, -1, 0, -1, 0, 0, 0, 0, -1}, half_c, 0.85),
          along({-1, 1, 0, 0, 1, 0, 0, 0, -1}, half_c, 0.85),
          along({1, 0, 0, 1, -1, 0, 0, 0, -1}, half_c, 0.85)};
}

// A structure with the identity alone, written once.
Structure single(std::string name, Kind kind, const std::array<double, 6>& cell, const Vec& k,
                 const std::vector<Site>& sites) {
  return {std::move(name), kind, cell, k, {{"P 1", "P 1", {axial(one)}, 1, sites}}};
}

// The same structure with its phases 0 by operators and by basis functions
// of the operators it lists.
Structure by_basis_functions(const Structure& s) {
  Structure b{s.name + ", MagPh 0", s.kind, s.cell, s.k, {}};
  for (const Form& f : s.forms) {
    if (f.by_symbol || f.symbol == "P 1") continue;
    Form o = f;
    for (Site& a : o.sites) a.phase = 0.0;
    b.forms.push_back(o);
    o.name = "basis functions, " + f.name;
    o.basis = true;
    b.forms.push_back(o);
  }
  return b;
}

const Vec general{0.1, 0.2, 0.3};

std::vector<Structure> structures() {
  std::vector<Structure> t;
  // Complex coefficients and phases in centric groups.
  const std::vector<Site> two_components = {{"Fe1", {0.1, 0.2, 0.3}, {1.5, 0.5, 1.0}, {0.0, 1.0, 0.0}, 0.1},
                                            {"Fe2", {0.35, 0.15, 0.7}, {-0.5, 1.2, 0.4}, {0.8, 0.0, -0.6}, 0.3}};
  t.push_back(centric("P -1, R + iI with MagPh, k general", Kind::components, mono, general, "P -1", {one},
                      two_components));
  t.push_back(centric("P -1, spherical R + iI with MagPh", Kind::spherical, mono, general, "P -1", {one},
                      {{"Fe1", {0.1, 0.2, 0.3}, {1.8, 30.0, 60.0}, {1.0, 90.0, 90.0}, 0.1},
                       {"Fe2", {0.35, 0.15, 0.7}, {1.2, 250.0, 20.0}, {0.8, 10.0, 100.0}, 0.3}}));
  t.push_back(centric("P -1, a helix", Kind::helix, mono, {0.0, 0.3, 0.0}, "P -1", {one},
                      {{"Fe1", {0.1, 0.2, 0.3}, {1.5, 1.5, 0.0}, {40.0, 70.0, 0.0}, 0.0}}));
  t.push_back(centric("P -1, an elliptic helix with MagPh, two atoms", Kind::helix, mono, general, "P -1", {one},
                      {{"Fe1", {0.1, 0.2, 0.3}, {1.5, 0.8, 20.0}, {40.0, 70.0, 0.0}, 0.15},
                       {"Fe2", {0.35, 0.15, 0.7}, {1.0, 1.6, 0.0}, {200.0, 30.0, 0.0}, 0.4}}));
  // P 1 2/m 1 with k along b (the 2-fold keeps it, the centre and the
  // mirror send it to -k) and with k normal to b (the 2-fold and the centre
  // send it to -k, the mirror keeps it).
  for (const Vec& k : {Vec{0.0, 0.3, 0.0}, Vec{0.1, 0.0, 0.3}}) {
    const std::string along = k[1] != 0.0 ? "k along b" : "k normal to b";
    t.push_back(centric("P 1 2/m 1, R + iI with MagPh, " + along, Kind::components, mono, k, "P 1 2/m 1",
                        {one, two_y}, two_components));
    t.push_back(centric("P 1 2/m 1, a helix with MagPh, " + along, Kind::helix, mono, k, "P 1 2/m 1", {one, two_y},
                        {{"Fe1", {0.1, 0.2, 0.3}, {1.5, 1.0, 30.0}, {40.0, 70.0, 0.0}, 0.1}}));
  }
  t.push_back(centric("P m m m, a helix, k along c", Kind::helix, ortho, {0.0, 0.0, 0.3}, "P m m m",
                      {one, two_z, two_y, two_x}, {{"Fe1", {0.1, 0.2, 0.3}, {1.5, 1.5, 0.0}, {40.0, 70.0, 0.0}, 0.1}}));
  t.push_back(centric("P m m m, R + iI with its nuclei, k along c", Kind::crystal, ortho, {0.0, 0.0, 0.3}, "P m m m",
                      {one, two_z, two_y, two_x}, two_components));
  // An acentric group whose 2-folds normal to k send it to -k, every
  // operator listed: the merged satellites are their orbits' sums.
  for (Kind kind : {Kind::components, Kind::helix}) {
    Structure s{kind == Kind::helix ? "P 2 2 2, a helix, k along c" : "P 2 2 2, R + iI with MagPh, k along c",
                kind,
                ortho,
                {0.0, 0.0, 0.3},
                {}};
    std::vector<Op> ops;
    for (const Mat& w : {one, two_z, two_y, two_x}) ops.push_back(axial(w));
    const std::vector<Site> sites = kind == Kind::helix
                                        ? std::vector<Site>{{"Fe1", {0.1, 0.2, 0.3}, {1.5, 1.0, 30.0}, {40.0, 70.0, 0.0}, 0.1}}
                                        : two_components;
    s.forms.push_back({"every operator listed (Cen 1)", "P 2 2 2", ops, 1, sites});
    if (kind == Kind::components)
      s.forms.push_back({"written out in P 1", "P 1", {axial(one)}, 1, written_out(kind, s.k, ops, sites)});
    t.push_back(s);
  }
  // Vectors equal to their opposites: the rotating parts of cones and
  // helices, complex coefficients and phases become collinear moments.
  for (double phase : {0.0, 0.1})
    t.push_back(single("P 1, a cone about b, k (0 1/2 0), Phase " + fixed(phase, 0, 1), Kind::cone, mono,
                       {0.0, 0.5, 0.0}, {{"Fe1", {0.1, 0.2, 0.3}, {2.0, 30.0, phase}, {90.0, 90.0, 0.0}, 0.0}}));
  t.push_back(single("P 1, two cones about c, k (0 0 1/2)", Kind::cone, ortho, {0.0, 0.0, 0.5},
                     {{"Fe1", {0.1, 0.2, 0.3}, {2.0, 30.0, 0.1}, {0.0, 0.0, 0.0}, 0.0},
                      {"Fe2", {0.6, 0.45, 0.15}, {1.5, 60.0, 0.35}, {0.0, 0.0, 0.0}, 0.0}}));
  t.push_back(single("P 1, two cones about a general axis, k (1/2 1/2 0)", Kind::cone, mono, {0.5, 0.5, 0.0},
                     {{"Fe1", {0.1, 0.2, 0.3}, {2.0, 40.0, 0.2}, {30.0, 60.0, 0.0}, 0.0},
                      {"Fe2", {0.6, 0.45, 0.15}, {1.5, 70.0, 0.05}, {30.0, 60.0, 0.0}, 0.0}}));
  {
    Structure s{"P 1 2 1, a helix with MagPh, k (0 1/2 0)", Kind::helix, mono, {0.0, 0.5, 0.0}, {}};
    s.forms.push_back({"every operator listed (Cen 1)",
                       "P 1 2 1",
                       {axial(one), axial(two_y)},
                       1,
                       {{"Fe1", {0.1, 0.2, 0.3}, {1.5, 1.0, 30.0}, {40.0, 70.0, 0.0}, 0.1}}});
    t.push_back(s);
  }
  t.push_back(centric("P -1, R + iI with MagPh, k (0 1/2 0)", Kind::components, mono, {0.0, 0.5, 0.0}, "P -1", {one},
                      two_components));
  t.push_back(centric("P -1, spherical R + iI with MagPh, k (1/2 0 1/2)", Kind::spherical, mono, {0.5, 0.0, 0.5},
                      "P -1", {one},
                      {{"Fe1", {0.1, 0.2, 0.3}, {1.8, 30.0, 60.0}, {1.0, 90.0, 90.0}, 0.1}}));
  t.push_back(centric("P -1, a helix with MagPh, k (1/2 0 0)", Kind::helix, mono, {0.5, 0.0, 0.0}, "P -1", {one},
                      {{"Fe1", {0.1, 0.2, 0.3}, {1.5, 1.0, 30.0}, {40.0, 70.0, 0.0}, 0.1}}));
  t.push_back(centric("P 1 2/m 1, R + iI with its nuclei and MagPh, k (0 0 1/2)", Kind::crystal, mono,
                      {0.0, 0.0, 0.5}, "P 1 2/m 1", {one, two_y}, two_components));
  // The phases with nuclei by their symbol as well: helices with their
  // nuclei and the modulated kind's moments.
  const Site helix_site{"Fe1", {0.1, 0.2, 0.3}, {1.5, 1.0, 30.0}, {40.0, 70.0, 0.0}, 0.1};
  t.push_back(centric("P 1 2/m 1, a helix with its nuclei and MagPh, k along b", Kind::crystal_helix, mono,
                      {0.0, 0.3, 0.0}, "P 1 2/m 1", {one, two_y}, {helix_site}));
  t.push_back(centric("P m m m, a helix with its nuclei and MagPh, k along c", Kind::crystal_helix, ortho,
                      {0.0, 0.0, 0.3}, "P m m m", {one, two_z, two_y, two_x}, {helix_site}));
  t.push_back(centric("P 1 2/m 1, a helix with its nuclei and MagPh, k (1/2 0 0)", Kind::crystal_helix, mono,
                      {0.5, 0.0, 0.0}, "P 1 2/m 1", {one, two_y}, {helix_site}));
  t.push_back(centric("P -1, modulated kind, R + iI with MagPh, k general", Kind::modulated, mono, general, "P -1",
                      {one}, two_components));
  t.push_back(centric("P 1 2/m 1, modulated kind, R + iI with MagPh, k (0 0 1/2)", Kind::modulated, mono,
                      {0.0, 0.0, 0.5}, "P 1 2/m 1", {one, two_y}, two_components));
  // Screws and glides along k: each image carries the phase k'.t that
  // keeps the modulation, the images of the operators that send k to -k
  // the conjugate coefficient with the opposite phase (0.85 where a 2-fold
  // normal to k has the translation k/2 is needed, 0.15 where k runs along
  // the screw); a real moment, a complex one with MagPh, and a helix.
  const Site real_site{"Fe1", {0.1, 0.2, 0.3}, {1.5, 0.5, 1.0}, {0.0, 0.0, 0.0}, 0.0};
  const Site complex_site{"Fe1", {0.1, 0.2, 0.3}, {1.5, 0.5, 1.0}, {0.0, 1.0, 0.6}, 0.1};
  struct Along {
    const char* name;
    std::array<double, 6> cell;
    Vec k;
    const char* symbol;
    std::vector<Op> ops;
  };
  for (const Along& g : {Along{"P n m a, k along b", ortho, {0.0, 0.3, 0.0}, "P n m a", pnma({0.0, 0.0, 0.85, 0.15})},
                         Along{"P n m a, k along c", ortho, {0.0, 0.0, 0.3}, "P n m a", pnma({0.0, 0.15, 0.85, 0.0})},
                         Along{"P 63/m m c, k along c", hexa, {0.0, 0.0, 0.3}, "P 63/m m c", p63mmc_kc()}}) {
    t.push_back(centric_of(std::string(g.name) + ", a real moment", Kind::crystal, g.cell, g.k, g.symbol, g.ops,
                           {real_site}));
    t.push_back(centric_of(std::string(g.name) + ", R + iI with MagPh", Kind::crystal, g.cell, g.k, g.symbol, g.ops,
                           {complex_site}));
    t.push_back(centric_of(std::string(g.name) + ", a helix with MagPh", Kind::crystal_helix, g.cell, g.k, g.symbol,
                           g.ops, {helix_site}));
  }
  // The centre reversing time: its image reverses the moment as well.
  t.push_back(centric("P -1', R + iI with its nuclei and MagPh, k general", Kind::crystal, mono, general, "P -1", {one},
                      two_components, -1));
  t.push_back(centric("P 1 2/m' 1, a helix with its nuclei and MagPh, k along b", Kind::crystal_helix, mono,
                      {0.0, 0.3, 0.0}, "P 1 2/m 1", {one, two_y}, {helix_site}, -1));
  t.push_back(centric("P 1 2/m' 1, modulated kind, R + iI with MagPh, k (0 0 1/2)", Kind::modulated, mono,
                      {0.0, 0.0, 0.5}, "P 1 2/m 1", {one, two_y}, two_components, -1));
  // Basis functions of the same operators for each structure of moments by
  // components.
  const std::size_t listed = t.size();
  for (std::size_t k = 0; k < listed; ++k)
    if (t[k].kind == Kind::components) t.push_back(by_basis_functions(t[k]));
  return t;
}

TEST(MagneticTableComplex, EveryWayOfWritingAComplexMomentGivesItsWrittenOutIntensities) {
  int n = 0;
  for (const Structure& s : structures()) {
    std::map<long, double> reference;  // shell (d in 1e-6 A) -> listed, of the first form
    for (std::size_t fi = 0; fi < s.forms.size(); ++fi) {
      const Form& f = s.forms[fi];
      const std::string code = "complex" + std::to_string(++n);
      SCOPED_TRACE(code + ": " + s.name + ", " + f.name);
      const auto rows = listed_rows(magnetic_run::run_listing(code, control_file(s, f)));
      ASSERT_GT(rows.size(), 10u);
      const auto res = klvr_test::run_python("tests/refinement/run/oracles/magnetic_shells.py", {},
                                             oracle_case(s, f, rows));
      ASSERT_EQ(res.status, 0) << res.err;
      std::istringstream in(res.out);
      int shells = 0, wrong = 0, unlike = 0;
      for (std::string line; std::getline(in, line);) {
        std::istringstream fl(line);
        std::string first;
        fl >> first;
        if (first == "centric" || first == "order") continue;
        const double d = std::stod(first);
        double listed = 0, oracle = 0;
        int count = 0;
        fl >> listed >> oracle >> count;
        ++shells;
        const double tolerance = 0.06 / 100.0 * std::max(count, 1) + 5e-4 * oracle;
        if (std::abs(listed - oracle) > tolerance) {
          ++wrong;
          ADD_FAILURE() << "shell d " << d << ": listed " << listed << ", oracle " << oracle << " (" << count
                        << " rows)";
        }
        const long key = std::lround(d * 1e6);
        if (fi == 0) {
          reference[key] = listed;
        } else if (const auto it = reference.find(key);
                   it != reference.end() && std::abs(it->second - listed) > tolerance + 0.06 / 100.0) {
          ++unlike;
          ADD_FAILURE() << "shell d " << d << ": listed " << listed << ", " << s.forms[0].name << " " << it->second;
        }
      }
      EXPECT_GT(shells, 10);
      EXPECT_EQ(wrong, 0) << wrong << " of " << shells << " shells differ from the oracle";
      EXPECT_EQ(unlike, 0) << unlike << " of " << shells << " shells differ from " << s.forms[0].name;
    }
  }
}

}  // namespace
