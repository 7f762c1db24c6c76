// One crystal written in two descriptions gives one powder pattern. Each
// row is a structure and other descriptions of it: another setting of the
// same group (the cell, the coordinates and the betas transformed), another
// origin, or a primitive group holding the atoms the centring or the
// symmetry made. The program calculates the pattern of every description
// (no noise); their profiles agree point by point, and their reflection
// lists, the intensities Mult F^2 summed over the reflections of one
// d-spacing and times the scale, agree with each other and with gemmi's
// structure factors of the same atoms (oracles/setting_gemmi.py). The
// preferred orientation is along the equivalent direction of each
// description (h' = P^T h), and one structure refined in two settings ends
// at one model. The scale follows the cell as 1/V^2, so a cell n times
// smaller has a scale n^2 times larger.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/refinement/run/invariance_runs.h"

namespace {

namespace fs = std::filesystem;
using invariance_runs::calculated_counts;

using Vec = std::array<double, 3>;
using Mat = std::array<Vec, 3>;  // rows

Mat mul(const Mat& a, const Mat& b) {
  Mat r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) r[i][j] += a[i][k] * b[k][j];
  return r;
}
Vec mul(const Mat& a, const Vec& v) {
  Vec r{};
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) r[i] += a[i][k] * v[k];
  return r;
}
Mat transposed(const Mat& a) {
  Mat r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i][j] = a[j][i];
  return r;
}
double det(const Mat& a) {
  return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
         a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
}
Mat inverse(const Mat& a) {
  Mat r{};
  const double d = det(a);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
      r[i][j] = (a[i1][j1] * a[i2][j2] - a[i1][j2] * a[i2][j1]) / d;
    }
  return r;
}
double wrapped(double x) {
  x -= std::floor(x);
  return x > 1.0 - 1e-9 ? 0.0 : x;
}

// Whether x and y are one site, cell translations apart.
bool same_site(const Vec& x, const Vec& y) {
  for (int i = 0; i < 3; ++i) {
    const double dx = x[i] - y[i];
    if (std::fabs(dx - std::round(dx)) > 1e-6) return false;
  }
  return true;
}

// A symmetry operator x' = R x + t.
struct Op {
  Mat r{};
  Vec t{};
};

// An operator from its text ("-y,x-y,z+1/2").
Op op_of(const std::string& text) {
  Op op;
  std::stringstream in(text);
  std::string part;
  for (int row = 0; row < 3 && std::getline(in, part, ','); ++row) {
    double sign = 1.0;
    for (std::size_t k = 0; k < part.size(); ++k) {
      const char c = part[k];
      if (c == '+' || c == '-') {
        sign = c == '-' ? -1.0 : 1.0;
      } else if (c >= 'x' && c <= 'z') {
        op.r[row][c - 'x'] = sign;
        sign = 1.0;
      } else if (c >= '0' && c <= '9') {
        const std::size_t slash = part.find('/', k);
        op.t[row] += sign * std::stod(part.substr(k, slash - k)) / std::stod(part.substr(slash + 1, 1));
        k = slash + 1;
        sign = 1.0;
      }
    }
  }
  return op;
}

// The operators of the texts, with their products by the inversion at the
// origin when centric, and by the centring translations.
std::vector<Op> group_of(const std::vector<std::string>& texts, bool centric, const std::vector<Vec>& centring) {
  std::vector<Op> ops;
  for (const Vec& c : centring)
    for (const std::string& s : texts)
      for (int inv = 0; inv < (centric ? 2 : 1); ++inv) {
        Op op = op_of(s);
        for (int i = 0; i < 3; ++i) {
          for (int j = 0; j < 3; ++j) op.r[i][j] *= inv ? -1.0 : 1.0;
          op.t[i] = (inv ? -op.t[i] : op.t[i]) + c[i];
        }
        ops.push_back(op);
      }
  return ops;
}

using Beta = std::array<double, 6>;  // b11 b22 b33 b12 b13 b23
Mat beta_matrix(const Beta& b) { return {{{b[0], b[3], b[4]}, {b[3], b[1], b[5]}, {b[4], b[5], b[2]}}}; }
Beta beta_of(const Mat& m) { return {m[0][0], m[1][1], m[2][2], m[0][1], m[0][2], m[1][2]}; }

struct Atom {
  std::string label, type;
  Vec x;
  double biso = 0.0;
  double occ = 1.0;  // the site's multiplicity over the group's
  bool aniso = false;
  Beta beta{};
  std::array<double, 5> codes{};  // x y z Biso Occ
};

struct Description {
  std::string name, symbol;
  std::array<double, 6> cell;
  std::vector<Atom> atoms;
  double scale = 1.0;
  Vec pref{0.0, 0.0, 1.0};        // the preferred-orientation direction
  double g1 = 0.0;                // its Pref1 (0 none)
  std::string gemmi_symbol = "";  // gemmi's name of the group, when not the symbol
  double scale_code = 0.0;
  std::array<double, 6> cell_codes{};
  int refined = 0;  // the number of refined parameters
};

double volume(const std::array<double, 6>& c) {
  const double ca = std::cos(c[3] * M_PI / 180), cb = std::cos(c[4] * M_PI / 180), cg = std::cos(c[5] * M_PI / 180);
  return c[0] * c[1] * c[2] * std::sqrt(1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg);
}
Mat metric(const std::array<double, 6>& c) {
  const double ca = std::cos(c[3] * M_PI / 180), cb = std::cos(c[4] * M_PI / 180), cg = std::cos(c[5] * M_PI / 180);
  return {{{c[0] * c[0], c[0] * c[1] * cg, c[0] * c[2] * cb},
           {c[0] * c[1] * cg, c[1] * c[1], c[1] * c[2] * ca},
           {c[0] * c[2] * cb, c[1] * c[2] * ca, c[2] * c[2]}}};
}
std::array<double, 6> cell_of(const Mat& g) {
  const double a = std::sqrt(g[0][0]), b = std::sqrt(g[1][1]), c = std::sqrt(g[2][2]);
  const auto angle = [](double v) { return std::acos(v) * 180 / M_PI; };
  return {a, b, c, angle(g[1][2] / (b * c)), angle(g[0][2] / (a * c)), angle(g[0][1] / (a * b))};
}

// The betas of every atom averaged over the operators that leave its site
// in place, so that a special position's betas obey its constraints.
Description symmetrized(Description d, const std::vector<Op>& ops) {
  for (Atom& at : d.atoms) {
    if (!at.aniso) continue;
    Mat sum{};
    int n = 0;
    for (const Op& op : ops) {
      const Vec y = mul(op.r, at.x);
      bool fixed = true;
      for (int i = 0; i < 3; ++i) {
        const double dx = y[i] + op.t[i] - at.x[i];
        fixed = fixed && std::fabs(dx - std::round(dx)) < 1e-6;
      }
      if (!fixed) continue;
      const Mat b = mul(mul(op.r, beta_matrix(at.beta)), transposed(op.r));
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) sum[i][j] += b[i][j];
      ++n;
    }
    for (auto& row : sum)
      for (double& v : row) v /= n;
    at.beta = beta_of(sum);
  }
  return d;
}

// The description on the axes a' = a P (the columns of p the new axes in
// the old), origin at o of the old cell: x' = P^-1 (x - o), betas
// P^-1 beta P^-T, a reflection h' = P^T h, the scale by 1/V^2.
Description transformed(const Description& d, const std::string& name, const std::string& symbol, const Mat& p,
                        const Vec& o) {
  Description t = d;
  t.name = name;
  t.symbol = symbol;
  t.gemmi_symbol.clear();
  t.cell = cell_of(mul(mul(transposed(p), metric(d.cell)), p));
  t.scale = d.scale * std::pow(volume(d.cell) / volume(t.cell), 2);
  t.pref = mul(transposed(p), d.pref);
  const Mat q = inverse(p);
  t.atoms.clear();
  for (const Atom& at : d.atoms) {
    Atom n = at;
    const Vec x = mul(q, Vec{at.x[0] - o[0], at.x[1] - o[1], at.x[2] - o[2]});
    for (int i = 0; i < 3; ++i) n.x[i] = wrapped(x[i]);
    n.beta = beta_of(mul(mul(q, beta_matrix(at.beta)), transposed(q)));
    // Atoms the centring of the old cell made are one in a primitive cell.
    const bool again = std::any_of(t.atoms.begin(), t.atoms.end(), [&](const Atom& s) { return same_site(s.x, n.x); });
    if (!again) t.atoms.push_back(n);
  }
  return t;
}

// Every atom's images under ops, each once (cell translations apart), with
// their betas rotated: the atoms of the cell in a group of fewer operators
// (occupancy occ, 1 in P 1).
Description expanded(const Description& d, const std::string& name, const std::string& symbol,
                     const std::vector<Op>& ops, double occ) {
  Description e = d;
  e.name = name;
  e.symbol = symbol;
  e.gemmi_symbol.clear();
  e.atoms.clear();
  for (const Atom& at : d.atoms) {
    std::vector<Vec> seen;
    for (const Op& op : ops) {
      const Vec y = mul(op.r, at.x);
      Vec x{};
      for (int i = 0; i < 3; ++i) x[i] = wrapped(y[i] + op.t[i]);
      const bool again = std::any_of(seen.begin(), seen.end(), [&](const Vec& s) { return same_site(s, x); });
      if (again) continue;
      seen.push_back(x);
      Atom n = at;
      n.label = at.label + "_" + std::to_string(seen.size());
      n.x = x;
      n.occ = occ;
      n.beta = beta_of(mul(mul(op.r, beta_matrix(at.beta)), transposed(op.r)));
      e.atoms.push_back(n);
    }
  }
  return e;
}

// Each atom once more, moved by the centring vector c, in a group without
// that centring (as many operators less: the occupancies stay).
Description with_centring_atoms(const Description& d, const std::string& name, const std::string& symbol,
                                const Vec& c) {
  Description e = d;
  e.name = name;
  e.symbol = symbol;
  e.gemmi_symbol.clear();
  for (const Atom& at : d.atoms) {
    Atom n = at;
    n.label = at.label + "c";
    for (int i = 0; i < 3; ++i) n.x[i] = wrapped(at.x[i] + c[i]);
    e.atoms.push_back(n);
  }
  return e;
}

// The pattern: one wavelength, 10 to 120 degrees, neutrons (Job 3) or
// X-rays (Job 2), a calculation of one cycle with nothing refined.
constexpr int points = 5501;
const char* const range_line = "  10.0000  0.0200  120.0000";

std::string number(const char* format, double v) {
  char field[64];
  std::snprintf(field, sizeof field, format, std::fabs(v) < 5e-13 ? 0.0 : v);
  return field;
}

std::string codes_line(const double* codes, int n, const char* format) {
  std::string line;
  for (int k = 0; k < n; ++k) line += number(format, codes[k]);
  return line + "\n";
}

// The control file of a calculation (one cycle), or with refine of a
// refinement of the codes to convergence.
std::string control_file(const Description& d, int job, bool refine = false) {
  std::string atoms;
  for (const Atom& at : d.atoms) {
    char label[16];
    std::snprintf(label, sizeof label, "%-6s %-4s", at.label.c_str(), at.type.c_str());
    atoms += std::string(label) + number("%13.8f", at.x[0]) + number("%13.8f", at.x[1]) + number("%13.8f", at.x[2]) +
             number("%10.5f", at.biso) + number("%13.8f", at.occ) + "   0   0   " + (at.aniso ? "2" : "0") + "    0\n";
    atoms += "           " + codes_line(at.codes.data(), 5, "%9.2f");
    if (at.aniso) {
      for (const double b : at.beta) atoms += number("%13.8f", b);
      atoms += "\n         0.00     0.00     0.00     0.00     0.00      0.00\n";
    }
  }
  const std::string cell = number("%12.7f", d.cell[0]) + number("%12.7f", d.cell[1]) + number("%12.7f", d.cell[2]) +
                           number("%12.7f", d.cell[3]) + number("%12.7f", d.cell[4]) + number("%12.7f", d.cell[5]);
  char symbol[32];
  std::snprintf(symbol, sizeof symbol, "%-25s", d.symbol.c_str());
  return std::string("Setting invariance: ") + d.name +
         "\nNPATT      1       1 <- Flags for patterns (1:refined, 0: excluded)\n"
         "W_PAT   1.000\n"
         "!Nph Dum Ias Nre Cry Opt Aut\n   1   0   0   0   0   0   1\n"
         "!Job Npr Nba Nex Nsc Nor Iwg Ilo Res Ste Uni Cor Anm Int\n   " +
         std::to_string(job) +
         "   5   0   0   0   0   0   0   0   0   0   0   0   0  !-> Patt#: 1\n"
         "!\n!File names of data(patterns) files\nflat.dat\n!\n"
         "!Mat Pcr NLI Rpa Sym Sho\n   0   0   0   0   0   0\n"
         "!Ipr Ppl Ioc Ls1 Ls2 Ls3 Prf Ins Hkl Fou Ana\n   0   0   1   0   4   0   3   0   5   0   0  !-> Patt#: 1\n"
         "!\n! Lambda1  Lambda2    Ratio    Bkpos    Wdt    Cthm     muR   AsyLim   Rpolarz  2nd-muR -> Patt# 1\n"
         " 1.540560 1.540560  0.00000   50.000  8.0000  0.0000  0.0000    0.00    0.0000  0.0000\n"
         "!\n!NCY  Eps  R_at  R_an  R_pr  R_gl\n" +
         (refine ? " 60  0.01" : "  1  0.10") +
         "  1.00  1.00  1.00  1.00\n"
         "!     Thmin       Step       Thmax    PSD    Sent0  -> Patt#: 1\n"
         "    10.0000   0.020000   120.0000   0.000   0.000\n"
         "!\n" +
         number("%8.0f", d.refined) +
         "    !Number of refined parameters\n!\n"
         "!  Zero    Code    SyCos    Code   SySin    Code  Lambda     Code MORE ->Patt# 1\n"
         "  0.00000    0.0  0.00000    0.0  0.00000    0.0 0.000000    0.00   0\n"
         "!   Background coefficients/codes  for Pattern#  1  (Polynomial of 6th degree)\n"
         "     100.000       0.000       0.000       0.000       0.000       0.000\n"
         "        0.00        0.00        0.00        0.00        0.00        0.00\n"
         "!-------------------------------------------------------------------------------\n"
         "!  Data for PHASE number:   1  ==> Current R_Bragg for Pattern#  1:     0.00\n"
         "!-------------------------------------------------------------------------------\n" +
         d.name + "\n!\n!Nat Dis Ang Jbt Isy Str Furth        ATZ     Nvk More\n" + number("%4.0f", d.atoms.size()) +
         "   0   0   0   0   0   0          0.0000   0   0\n"
         "!Contributions (0/1) of this phase to the  1 patterns\n 1\n"
         "!Irf Npr Jtyp  Nsp_Ref Ph_Shift for Pattern#  1\n   0   5    0      0      0\n"
         "! Pr1    Pr2    Pr3   Brind.   Rmua   Rmub   Rmuc     for Pattern#  1\n" +
         number("%12.7f", d.pref[0]) + number("%12.7f", d.pref[1]) + number("%12.7f", d.pref[2]) +
         "  1.000  0.000  0.000  0.000\n!\n" + symbol +
         "<--Space group symbol\n"
         "!Atom   Typ       X        Y        Z     Biso       Occ     In Fin N_t Spc /Codes\n" +
         atoms +
         "!-------> Profile Parameters for Pattern #  1\n"
         "!  Scale        Shape1      Bov      Str1      Str2      Str3   Strain-Model\n" +
         number("%14.8g", d.scale) + "       0.50000   0.00000   0.00000   0.00000   0.00000       0\n" +
         number("%12.5f", d.scale_code) +
         "     0.000     0.000     0.000     0.000     0.000\n"
         "!       U         V          W           X          Y        GauSiz   LorSiz Size-Model\n"
         "   0.020000  -0.010000   0.005000   0.000000   0.000000   0.000000   0.000000    0\n"
         "      0.000      0.000      0.000      0.000      0.000      0.000      0.000\n"
         "!     a          b         c        alpha      beta       gamma      #Cell Info\n" +
         cell + "\n" + codes_line(d.cell_codes.data(), 6, "%11.5f") +
         "!  Pref1    Pref2      Asy1     Asy2     Asy3     Asy4\n" + number("%9.5f", d.g1) +
         "  0.00000  0.00000  0.00000  0.00000  0.00000\n"
         "     0.00     0.00     0.00     0.00     0.00     0.00\n";
}

// A reflection of the file of layout Hkl = 5.
struct Reflection {
  int mult = 0;
  double d = 0.0, f2 = 0.0;
};
std::vector<Reflection> reflections(const fs::path& hkl) {
  std::vector<Reflection> rows;
  const std::vector<std::string> lines = klvr_test::split_lines(klvr_test::read_file(hkl));
  for (std::size_t i = 3; i < lines.size(); ++i) {
    std::istringstream in(lines[i]);
    std::vector<double> v;
    for (double x; in >> x;) v.push_back(x);
    if (v.size() == 9) rows.push_back({static_cast<int>(v[3]), v[6], v[8]});
  }
  return rows;
}

// The scale times Mult F^2 summed over the reflections of one d (within
// 4e-6 of d and the written digit), by d.
std::vector<std::pair<double, double>> by_spacing(std::vector<Reflection> rows, double scale) {
  std::sort(rows.begin(), rows.end(), [](const Reflection& a, const Reflection& b) { return a.d > b.d; });
  std::vector<std::pair<double, double>> shells;
  double most = 0.0;
  for (const Reflection& r : rows) {
    if (shells.empty() || shells.back().first - r.d > 4e-6 * r.d + 1e-6) shells.push_back({r.d, 0.0});
    shells.back().second += scale * r.mult * r.f2;
    most = std::max(most, shells.back().second);
  }
  // A group of fewer operators lists the reflections its atoms extinguish.
  shells.erase(std::remove_if(shells.begin(), shells.end(), [&](const auto& s) { return s.second < 1e-7 * most; }),
               shells.end());
  return shells;
}

struct Pattern {
  std::vector<double> counts;
  std::vector<std::pair<double, double>> shells;
};

Pattern calculate(const Description& d, int job, const std::string& folder) {
  const fs::path dir = tof_example::fresh_dir(folder);
  std::string flat = std::string("Flat counts\n") + range_line + "\n";
  for (int i = 1; i <= points; ++i) flat += std::string("     100") + (i % 10 == 0 || i == points ? "\n" : "");
  klvr_test::write_file(dir / "flat.dat", flat);
  klvr_test::write_file(dir / "calc.pcr", control_file(d, job));
  const klvr_test::ProcessResult r = tof_example::run(dir, "calc");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  Pattern run{calculated_counts(dir / "calc.prf", points), by_spacing(reflections(dir / "calc.hkl"), d.scale)};
  EXPECT_EQ(static_cast<int>(run.counts.size()), points);
  if (job == 3) {
    const klvr_test::ProcessResult o = klvr_test::run_python(
        "tests/refinement/run/oracles/setting_gemmi.py",
        {(dir / "calc.pcr").string(), (dir / "calc.hkl").string(), d.gemmi_symbol.empty() ? d.symbol : d.gemmi_symbol});
    EXPECT_EQ(o.status, 0) << "gemmi against " << d.name << "\n" << o.out << o.err;
  }
  return run;
}

struct Case {
  std::string name;
  int job;
  std::vector<Description> descriptions;  // the first and each of the others
};

// Bi2Te3 with an atom more on 18h, in R -3 m on hexagonal axes.
Description r3m_hexagonal() {
  Description d{"R-3m hexagonal", "R -3 m", {4.386, 4.386, 30.497, 90, 90, 120}, {}, 0.02, {0, 0, 1}, 0.3};
  Atom bi{"Bi", "BI", {0, 0, 0.4001}, 0.0, 6.0 / 36, true, {0.004, 0.004, 0.0003, 0.002, 0, 0}};
  Atom te1{"Te1", "TE", {0, 0, 0}, 0.6, 3.0 / 36};
  Atom te2{"Te2", "TE", {0, 0, 0.2095}, 0.7, 6.0 / 36};
  Atom o{"O", "O", {0.15, 0.85, 0.07}, 0.0, 18.0 / 36, true, {0.01, 0.008, 0.0005, 0.003, 0.0004, -0.0002}};
  d.atoms = {bi, te1, te2, o};
  return d;
}
const std::vector<std::string> trigonal_3m1 = {"x,y,z", "-y,x-y,z", "-x+y,-x,z", "y,x,-z", "x-y,-y,-z", "-x,-x+y,-z"};
const Mat obverse = {{{2.0 / 3, -1.0 / 3, -1.0 / 3}, {1.0 / 3, 1.0 / 3, -2.0 / 3}, {1.0 / 3, 1.0 / 3, 1.0 / 3}}};

Case rhombohedral_case() {
  const std::vector<Op> ops =
      group_of(trigonal_3m1, true, {{0, 0, 0}, {2.0 / 3, 1.0 / 3, 1.0 / 3}, {1.0 / 3, 2.0 / 3, 2.0 / 3}});
  const Description hex = symmetrized(r3m_hexagonal(), ops);
  const Description rho = transformed(hex, "R-3m rhombohedral", "R -3 m:R", obverse, {0, 0, 0});
  const Description p1 =
      transformed(expanded(hex, "P1 of R-3m", "P 1", ops, 1.0), "P1 of R-3m", "P 1", obverse, {0, 0, 0});
  return {"r3m", 3, {hex, rho, p1}};
}

// A P 21/c structure (an atom on the centre 2a), in P 1 21/n 1 (c' = c - a)
// and with c the unique axis (a' = c, b' = a, c' = b: P 1 1 21/a).
Case monoclinic_case() {
  Description d{"P21/c", "P 1 21/c 1", {7.1, 9.3, 8.2, 90, 103.5, 90}, {}, 0.5, {0, 1, 0}, 0.3};
  d.atoms = {{"Cu", "CU", {0, 0, 0}, 0.0, 0.5, true, {0.004, 0.003, 0.005, 0.0007, 0.001, -0.0004}},
             {"S", "S", {0.21, 0.13, 0.37}, 0.0, 1.0, true, {0.003, 0.002, 0.004, 0.0005, 0.0011, 0.0003}},
             {"O1", "O", {0.41, 0.27, 0.12}, 0.9},
             {"O2", "O", {0.83, 0.44, 0.29}, 1.1}};
  d = symmetrized(d, group_of({"x,y,z", "-x,y+1/2,-z+1/2"}, true, {{0, 0, 0}}));
  const Description n = transformed(d, "P21/n", "P 1 21/n 1", {{{1, 0, -1}, {0, 1, 0}, {0, 0, 1}}}, {0, 0, 0});
  const Description c = transformed(d, "P1121/a", "P 1 1 21/a", {{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}}, {0, 0, 0});
  return {"monoclinic", 3, {d, n, c}};
}

// PbSO4 in P n m a and in P b n m (a' = c, b' = a, c' = b).
Description pbso4() {
  Description d{"Pnma", "P n m a", {8.48, 5.398, 6.958, 90, 90, 90}, {}, 0.1, {0, 1, 0}, 0.3};
  d.atoms = {{"Pb", "PB", {0.1879, 0.25, 0.1673}, 0.0, 0.5, true, {0.004, 0.009, 0.006, 0.001, 0.0012, 0.002}},
             {"S", "S", {0.065, 0.25, 0.6841}, 0.4, 0.5},
             {"O1", "O", {0.9081, 0.25, 0.5954}, 1.5, 0.5},
             {"O2", "O", {0.1937, 0.25, 0.5431}, 1.5, 0.5},
             {"O3", "O", {0.081, 0.0272, 0.8086}, 0.0, 1.0, true, {0.006, 0.012, 0.008, -0.001, 0.0015, 0.002}}};
  return symmetrized(d,
                     group_of({"x,y,z", "-x+1/2,-y,z+1/2", "-x,y+1/2,-z", "x+1/2,-y+1/2,-z+1/2"}, true, {{0, 0, 0}}));
}
Case orthorhombic_case(int job) {
  const Description d = pbso4();
  return {job == 3 ? "pnma_pbnm" : "pnma_pbnm_xray",
          job,
          {d, transformed(d, "Pbnm", "P b n m", {{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}}, {0, 0, 0})}};
}

// The spinel MgAl2O4 in F d -3 m origin choice 2 and origin choice 1 (the
// origin at -1/8 -1/8 -1/8 of origin 2), the betas of O on 32e (x x x) by its constraints.
Case origin_case() {
  Description d{"Fd-3m origin 2", "F d -3 m", {8.0832, 8.0832, 8.0832, 90, 90, 90}, {}, 0.01};
  d.gemmi_symbol = "F d -3 m:2";
  d.atoms = {
      {"Mg", "MG", {0.125, 0.125, 0.125}, 0.5, 8.0 / 192},
      {"Al", "AL", {0.5, 0.5, 0.5}, 0.4, 16.0 / 192},
      {"O", "O", {0.2624, 0.2624, 0.2624}, 0.0, 32.0 / 192, true, {0.004, 0.004, 0.004, -0.0006, -0.0006, -0.0006}}};
  const Mat one = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  return {"fd3m_origins", 3, {d, transformed(d, "Fd-3m origin 1", "F d -3 m:1", one, {-0.125, -0.125, -0.125})}};
}

// FeSe with an atom more on 8j (x x z) in P 4/n m m origin choice 2 and
// origin choice 1 (the origin at 1/4 -1/4 0 of origin 2).
Case tetragonal_origin_case() {
  Description d{"P4/nmm origin 2", "P 4/n m m", {3.7734, 3.7734, 5.5258, 90, 90, 90}, {}, 0.2, {0, 0, 1}, 0.3};
  d.gemmi_symbol = "P 4/n m m:2";
  d.atoms = {{"Fe", "FE", {0.75, 0.25, 0}, 0.0, 2.0 / 16, true, {0.01, 0.01, 0.006, 0, 0, 0}},
             {"Se", "SE", {0.25, 0.25, 0.2672}, 0.6, 2.0 / 16},
             {"O", "O", {0.1, 0.1, 0.4}, 0.0, 8.0 / 16, true, {0.012, 0.012, 0.007, 0.002, 0.001, 0.001}}};
  d = symmetrized(d, group_of({"x,y,z", "-x+1/2,-y+1/2,z", "-y+1/2,x,z", "y,-x+1/2,z", "-x,y+1/2,-z", "x+1/2,-y,-z",
                               "y+1/2,x+1/2,-z", "-y,-x,-z"},
                              true, {{0, 0, 0}}));
  const Mat one = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  return {"p4nmm_origins", 3, {d, transformed(d, "P4/nmm origin 1", "P 4/n m m:1", one, {0.25, -0.25, 0})}};
}

// A C m c m structure (4c, 8f, 8g) against P 1 with the atoms of its
// primitive cell (a' = (a + b)/2, b' = (b - a)/2).
Case cmcm_case() {
  Description d{"Cmcm", "C m c m", {3.9, 10.5, 7.3, 90, 90, 90}, {}, 0.05, {0, 0, 1}, 0.3};
  d.atoms = {{"Nb", "NB", {0, 0.1, 0.25}, 0.5, 4.0 / 16},
             {"Ti", "TI", {0, 0.3, 0.05}, 0.6, 8.0 / 16},
             {"O", "O", {0.2, 0.4, 0.25}, 0.0, 8.0 / 16, true, {0.01, 0.002, 0.004, 0.0008, 0.0006, 0.0005}}};
  const std::vector<Op> ops =
      group_of({"x,y,z", "-x,-y,z+1/2", "-x,y,-z+1/2", "x,-y,-z"}, true, {{0, 0, 0}, {0.5, 0.5, 0}});
  d = symmetrized(d, ops);
  const Mat primitive = {{{0.5, -0.5, 0}, {0.5, 0.5, 0}, {0, 0, 1}}};
  return {"cmcm_p1",
          3,
          {d, transformed(expanded(d, "P1 of Cmcm", "P 1", ops, 1.0), "P1 of Cmcm", "P 1", primitive, {0, 0, 0})}};
}

// BaFe2As2 in I 4/m m m against P 4/m m m with the atoms moved by the
// centring.
Case body_centred_case() {
  Description d{"I4/mmm", "I 4/m m m", {3.9625, 3.9625, 13.0168, 90, 90, 90}, {}, 0.05, {0, 0, 1}, 0.3};
  d.atoms = {{"Ba", "BA", {0, 0, 0}, 0.0, 2.0 / 32, true, {0.004, 0.004, 0.0006, 0, 0, 0}},
             {"Fe", "FE", {0, 0.5, 0.25}, 0.5, 4.0 / 32},
             {"As", "AS", {0, 0, 0.3545}, 0.0, 4.0 / 32, true, {0.005, 0.005, 0.0004, 0, 0, 0}}};
  return {"i4mmm_p4mmm", 3, {d, with_centring_atoms(d, "P4/mmm", "P 4/m m m", {0.5, 0.5, 0.5})}};
}

// The program works in single precision: its d-spacings of one reflection
// in two cells differ by a few 1e-6 of d (up to 2e-6 for a rhombohedral
// cell of 24 degrees, whose metric loses digits there). Each point may
// differ by its slope times the shift of a peak at 3e-6 of d (2 tan(theta)
// 3e-6 radians), plus 3e-5 of the pattern's top: that shift moves the end
// of a peak's window (its tail cut at Wdt FWHM) across a point.
constexpr double d_rounding = 3e-6;

void expect_same_pattern(const Pattern& a, const Pattern& b) {
  ASSERT_EQ(a.counts.size(), b.counts.size());
  const double top = *std::max_element(a.counts.begin(), a.counts.end());
  for (std::size_t i = 1; i + 1 < a.counts.size(); ++i) {
    const double two_theta = 10.0 + 0.02 * static_cast<double>(i);
    const double slope =
        std::max(std::fabs(a.counts[i + 1] - a.counts[i]), std::fabs(a.counts[i] - a.counts[i - 1])) / 0.02;
    const double shift = 2.0 * std::tan(two_theta * M_PI / 360.0) * d_rounding * 180.0 / M_PI;
    ASSERT_LE(std::fabs(a.counts[i] - b.counts[i]), 3e-5 * top + slope * shift)
        << "at 2theta " << two_theta << ": " << a.counts[i] << " against " << b.counts[i] << " (of " << top << ")";
  }
  EXPECT_EQ(a.shells.size(), b.shells.size());
  if (a.shells.size() != b.shells.size()) return;
  double most = 0.0;
  for (const auto& s : a.shells) most = std::max(most, s.second);
  for (std::size_t i = 0; i < a.shells.size(); ++i) {
    EXPECT_NEAR(a.shells[i].first, b.shells[i].first, 1.5 * d_rounding * a.shells[i].first + 1e-6);
    EXPECT_NEAR(a.shells[i].second, b.shells[i].second, 1e-5 * most + 1e-5 * a.shells[i].second)
        << "d " << a.shells[i].first;
  }
}

TEST(SettingInvariance, OneStructureInTwoDescriptionsGivesOnePattern) {
  const std::vector<Case> cases = {rhombohedral_case(),  monoclinic_case(),  orthorhombic_case(3),
                                   orthorhombic_case(2), origin_case(),      tetragonal_origin_case(),
                                   cmcm_case(),          body_centred_case()};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Pattern> runs;
    for (std::size_t k = 0; k < c.descriptions.size(); ++k)
      runs.push_back(calculate(c.descriptions[k], c.job, c.name + "_" + std::to_string(k)));
    for (std::size_t k = 1; k < runs.size(); ++k) {
      SCOPED_TRACE(c.descriptions[0].name + " against " + c.descriptions[k].name);
      expect_same_pattern(runs[0], runs[k]);
    }
  }
}

// PbSO4's counts calculated in P n m a, refined from one start in P n m a
// and in P b n m: the scale, the cell, the free coordinates of Pb and the
// B of S (a' = c, b' = a, c' = b; Pb x' = z, y' = x), end at the same
// values and standard deviations.
TEST(SettingInvariance, OneStructureRefinedInTwoSettingsEndsAtOneModel) {
  Description pnma = pbso4();
  Description pbnm = transformed(pnma, "Pbnm", "P b n m", {{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}}, {0, 0, 0});
  const Pattern truth = calculate(pnma, 3, "refined_truth");
  std::string data = std::string("Counts of PbSO4\n") + range_line + "\n";
  for (std::size_t i = 0; i < truth.counts.size(); ++i) {
    data += number("%8.0f", std::round(truth.counts[i]));
    if ((i + 1) % 10 == 0 || i + 1 == truth.counts.size()) data += "\n";
  }
  // The start, off the truth; the codes of each setting.
  const auto start = [](Description d, const std::array<double, 6>& cell_codes, const std::array<double, 5>& pb) {
    d.scale *= 1.1;
    for (int i = 0; i < 3; ++i) d.cell[i] *= 1.0005;
    d.scale_code = 11;
    d.cell_codes = cell_codes;
    d.refined = 7;
    d.atoms[0].codes = pb;
    for (int i = 0; i < 3; ++i)
      if (pb[i] != 0) d.atoms[0].x[i] += 0.002;
    d.atoms[1].biso += 0.2;
    d.atoms[1].codes = {0, 0, 0, 71, 0};
    return d;
  };
  pnma = start(pnma, {21, 31, 41, 0, 0, 0}, {51, 0, 61, 0, 0});
  pbnm = start(pbnm, {41, 21, 31, 0, 0, 0}, {61, 51, 0, 0, 0});
  std::vector<run_text::Values> ends;
  for (const Description* d : {&pnma, &pbnm}) {
    const fs::path dir = tof_example::fresh_dir("refined_" + d->name);
    klvr_test::write_file(dir / "flat.dat", data);
    klvr_test::write_file(dir / "fit.pcr", control_file(*d, 1, true));
    const klvr_test::ProcessResult r = tof_example::run(dir, "fit");
    ASSERT_EQ(r.status, 0) << d->name << "\n" << r.out << r.err;
    ends.push_back(run_text::final_values(dir / "fit.out"));
  }
  // The names in P n m a and the same parameters' in P b n m.
  const std::map<std::string, std::string> same = {{"Scale_ph1_pat1", "Scale_ph1_pat1"},
                                                   {"Cell_A_ph1_pat1", "Cell_B_ph1_pat1"},
                                                   {"Cell_B_ph1_pat1", "Cell_C_ph1_pat1"},
                                                   {"Cell_C_ph1_pat1", "Cell_A_ph1_pat1"},
                                                   {"X_Pb_ph1", "Y_Pb_ph1"},
                                                   {"Z_Pb_ph1", "X_Pb_ph1"},
                                                   {"Biso_S_ph1", "Biso_S_ph1"}};
  ASSERT_EQ(ends[0].size(), same.size());
  ASSERT_EQ(ends[1].size(), same.size());
  for (const auto& [name, other] : same) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(ends[0].count(name) && ends[1].count(other));
    const run_text::Value &v = ends[0].at(name), &w = ends[1].at(other);
    ASSERT_GT(v.sigma, 0.0);
    EXPECT_LT(std::fabs(v.value - w.value), 0.05 * v.sigma) << v.value << " against " << w.value;
    EXPECT_NEAR(v.sigma, w.sigma, 0.01 * v.sigma);
  }
}

// A trigonal group's symbol on one kind of axes with a cell on the other:
// refused at the cell line, saying what to write. Its constraints had made
// another cell of it without a word (R -3 m with the rhombohedral cell of
// 24.17 degrees ran as a hexagonal cell of a = c = 10.48 A, R -3 m:R with
// the hexagonal cell as a cubic one).
TEST(SettingInvariance, ATrigonalCellOnTheOtherAxesOfItsGroupIsRefusedAtItsLine) {
  const Case r3m = rhombohedral_case();
  Description on_rhombohedral = r3m.descriptions[0];
  on_rhombohedral.cell = r3m.descriptions[1].cell;
  Description on_hexagonal = r3m.descriptions[1];
  on_hexagonal.cell = r3m.descriptions[0].cell;
  const struct {
    const Description* d;
    const char* first;
    const char* second;
  } rows[] = {
      {&on_rhombohedral,
       " =>  The cell of phase  1 is on rhombohedral axes (a = b = c, alpha = beta = gamma =  24.1661),",
       " =>  its group R -3 m on hexagonal axes: write the group as R -3 m:R, or the cell on hexagonal axes"},
      {&on_hexagonal, " =>  The cell of phase  1 is on hexagonal axes (alpha = beta = 90, gamma = 120),",
       " =>  its group R -3 m:R on rhombohedral axes: write the group as R -3 m, or the cell on rhombohedral axes"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.d->symbol);
    const fs::path dir = tof_example::fresh_dir("axes_misfit");
    std::string flat = std::string("Flat counts\n") + range_line + "\n";
    for (int i = 1; i <= points; ++i) flat += std::string("     100") + (i % 10 == 0 || i == points ? "\n" : "");
    klvr_test::write_file(dir / "flat.dat", flat);
    const std::string pcr = control_file(*row.d, 3);
    klvr_test::write_file(dir / "calc.pcr", pcr);
    const std::vector<std::string> lines = klvr_test::split_lines(pcr);
    const auto cell_line = std::find_if(lines.begin(), lines.end(),
                                        [](const std::string& l) { return l.rfind("!     a          b", 0) == 0; }) -
                           lines.begin() + 2;
    const klvr_test::ProcessResult r = tof_example::run(dir, "calc");
    EXPECT_EQ(r.status, 1) << r.out;
    char at[64];
    std::snprintf(at, sizeof at, " => Please check your input file at line: %6d !", static_cast<int>(cell_line));
    EXPECT_NE(r.out.find(std::string(row.first) + "\n" + row.second + "\n" + at), std::string::npos) << r.out;
  }
}

}  // namespace
