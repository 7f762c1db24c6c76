// The bundled NaCl example as the run tests use it: its control file
// edited, refined in a folder of a test's own, and a pattern the program
// calculates from a model as the data of the refinement.
#pragma once

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/refinement/run/run_text.h"
#include "tests/refinement/run/tof_example.h"

namespace nacl_runs {

namespace fs = std::filesystem;
using tof_example::Edits;

inline std::string nacl(const Edits& edits) {
  std::string pcr = klvr_test::read_file(klvr_test::source_path("examples/nacl/nacl.pcr"));
  for (const auto& [from, to] : edits) pcr = run_text::replace_once(pcr, from, to);
  return pcr;
}

inline run_text::Values refine(const fs::path& dir, const std::string& code, const std::string& pcr) {
  klvr_test::write_file(dir / (code + ".pcr"), pcr);
  const klvr_test::ProcessResult r = tof_example::run(dir, code);
  EXPECT_EQ(r.status, 0) << code << "\n" << r.out << r.err;
  return run_text::final_values(dir / (code + ".out"));
}

// The single-crystal jobs' NaCl (tests/refinement/run/fixtures/laue_nacl.pcr
// and mono_nacl.pcr): one crystal in several descriptions, its neutron
// intensities calculated here from the physics.

// Neutron scattering lengths (1e-12 cm) and the cell edge.
constexpr double b_na = 0.363, b_cl = 0.9577, edge = 5.64;

// |F|^2 of a reflection of the cubic cell whose indices share the parity of
// h: four Na and four Cl, in phase for even indices and opposed for odd.
inline double f2(int h) {
  const double f = 4 * (h % 2 == 0 ? b_na + b_cl : b_na - b_cl);
  return f * f;
}

// The isotropic extinction of neutrons y = (1 + E 0.001 lambda^3 |F|^2 /
// sin 2theta)^(-1/2) at sin(theta)/lambda s.
inline double isotropic_extinction(double e, double f2, double lambda, double s) {
  return 1 / std::sqrt(1 + e * f2 * 0.001 * lambda * lambda * lambda / std::sin(2 * std::asin(s * lambda)));
}

// Every reflection h >= k >= l >= 0 of the F lattice (indices of one
// parity) with sin(theta)/lambda s up to 0.78, in order of h, k, l.
inline void for_each_reflection(const std::function<void(int h, int k, int l, double s)>& take) {
  for (int h = 0; h <= 6; ++h)
    for (int k = 0; k <= h; ++k)
      for (int l = 0; l <= k; ++l) {
        if (h + k + l == 0 || h % 2 != k % 2 || k % 2 != l % 2) continue;
        const double s = std::sqrt(double(h * h + k * k + l * l)) / (2 * edge);
        if (s <= 0.78) take(h, k, l, s);
      }
}

struct Site {
  const char* label;
  double x, y, z, occ;
};

// The atom lines of the sites (Na or Cl by the label's first letter).
inline std::string atoms(const std::vector<Site>& sites) {
  std::string t;
  char line[160];
  for (const Site& s : sites) {
    std::snprintf(line, sizeof line, "%-6s %-2s   %9.5f%9.5f%9.5f  0.00000 %9.5f   0   0   0    0\n", s.label,
                  s.label[0] == 'N' ? "NA" : "CL", s.x, s.y, s.z, s.occ);
    t += line;
    t += "                  0.00     0.00     0.00     0.00      0.00\n";
  }
  return t;
}

// A description: its space group, and its sites; `operators` when the
// group is given by its operators instead of its symbol: all 48 with Cen 1,
// or with `cen` 2 the 24 rotations that the centre completes.
struct Description {
  const char* name;
  const char* group;
  std::vector<Site> sites;
  bool operators = false;
  int cen = 1;
};

// The occupancy of one site of a cubic group's general position (48 of
// them) as control files write it, 1/48 to five decimals: every description
// of one crystal takes its occupancies from it.
constexpr double general_site = 0.02083;

// F m -3 m, P m -3 m (Na 1a + 3c, Cl 1b + 3d) and P 1 (eight atoms).
inline const std::vector<Description>& descriptions() {
  constexpr double q48 = general_site;
  static const std::vector<Description> all = {
      {"F m -3 m", "F m -3 m", {{"Na1", 0, 0, 0, q48}, {"Cl1", 0.5, 0.5, 0.5, q48}}},
      {"P m -3 m",
       "P m -3 m",
       {{"Na1", 0, 0, 0, q48},
        {"Na2", 0, 0.5, 0.5, 3 * q48},
        {"Cl1", 0.5, 0.5, 0.5, q48},
        {"Cl2", 0.5, 0, 0, 3 * q48}}},
      {"P 1",
       "P 1",
       {{"Na1", 0, 0, 0, 48 * q48},
        {"Na2", 0, 0.5, 0.5, 48 * q48},
        {"Na3", 0.5, 0, 0.5, 48 * q48},
        {"Na4", 0.5, 0.5, 0, 48 * q48},
        {"Cl1", 0.5, 0.5, 0.5, 48 * q48},
        {"Cl2", 0.5, 0, 0, 48 * q48},
        {"Cl3", 0, 0.5, 0, 48 * q48},
        {"Cl4", 0, 0, 0.5, 48 * q48}}}};
  return all;
}
// With `operators` also F m -3 m by its 48 operators (Cen 1) and by 24
// (Cen 2).
inline std::vector<Description> descriptions(bool operators) {
  std::vector<Description> all = descriptions();
  if (!operators) return all;
  for (const int cen : {1, 2}) {
    all.push_back(all.front());
    all.back().name = cen == 1 ? "F m -3 m by its 48 operators, Cen 1" : "F m -3 m by 24 operators, Cen 2";
    all.back().operators = true;
    all.back().cen = cen;
  }
  return all;
}

// The symmetry lines of F m -3 m by its 48 operators (x, y, z permuted,
// every sign), Cen 1, or with `cen` 2 by the 24 proper rotations among them:
// the lattice letter still gives the centring.
inline std::string cubic_operators(int cen = 1) {
  std::string t = cen == 2 ? "!Nsym Cen Laue MagMat\n  24   2  14   0\n" : "!Nsym Cen Laue MagMat\n  48   1  14   0\n";
  const int perms[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  // The sign of a permutation of perms, by its place: even ones first.
  const int parity[6] = {1, -1, -1, 1, 1, -1};
  for (int i = 0; i < 6; ++i)
    for (int signs = 0; signs < 8; ++signs) {
      const auto& p = perms[i];
      const int minus = (signs & 1) + (signs >> 1 & 1) + (signs >> 2 & 1);
      if (cen == 2 && parity[i] * (minus % 2 == 0 ? 1 : -1) < 0) continue;
      t += "SYMM ";
      for (int c = 0; c < 3; ++c) {
        if (signs >> c & 1) t += "-";
        t += "xyz"[p[c]];
        t += c < 2 ? "," : "\n";
      }
    }
  return t;
}

// The NaCl job `pcr` (one of the fixtures) in description d with extinction
// model `model` from `ext`, the scale coded `scale_code` and Ext1 (model 4:
// the three diagonal terms, tied) `ext_code`.
inline std::string crystal_job(std::string pcr, const Description& d, int model, double ext,
                               const std::string& scale_code, const std::string& ext_code) {
  const std::string group(d.group);
  char head[80], values[160];
  std::snprintf(head, sizeof head, "%4zu   0   0   0%4d   0   0          0.0000", d.sites.size(), d.operators ? -1 : 0);
  const double diagonal = model == 4 ? ext : 0.0;
  std::snprintf(values, sizeof values, " %9.4f  %9.4f  %9.4f      0.000      0.000      0.000      0.000       %d\n",
                ext, diagonal, diagonal, model);
  const std::string codes = "  " + ext_code +
                            (model == 4 ? "  " + ext_code + "  " + ext_code : "       0.00       0.00") +
                            "       0.00       0.00       0.00       0.00\n";
  const Edits edits = {{"   2   0   0   0   0   0   0          0.0000", head},
                       {"F m -3 m                 <--Space group symbol\n",
                        group + std::string(25 - group.size(), ' ') + "<--Space group symbol\n" +
                            (d.operators ? cubic_operators(d.cen) : "")},
                       {"Na1    NA      0.00000  0.00000  0.00000  0.00000   0.02083   0   0   0    0\n"
                        "                  0.00     0.00     0.00     0.00      0.00\n"
                        "Cl1    CL      0.50000  0.50000  0.50000  0.00000   0.02083   0   0   0    0\n"
                        "                  0.00     0.00     0.00     0.00      0.00\n",
                        atoms(d.sites)},
                       {"       11.00        0.00", "    " + scale_code + "        0.00"},
                       {" 20.000      0.000      0.000      0.000      0.000      0.000      0.000       1\n"
                        "      21.00       0.00       0.00       0.00       0.00       0.00       0.00\n",
                        std::string(values) + codes}};
  for (const auto& [from, to] : edits) pcr = run_text::replace_once(pcr, from, to);
  return pcr;
}

// A code of number n and multiplier m in the field of `width` characters.
inline std::string code(int n, double m, int width) {
  char text[32];
  std::snprintf(text, sizeof text, "%*.2f", width, (m < 0 ? -1.0 : 1.0) * (10.0 * n + std::fabs(m)));
  return text;
}

// The extinction models of the descriptions' table: isotropic, and
// anisotropic with the three diagonal terms tied, whose terms act through
// H^2 / (4 s^2) = a^2 on the diagonal; each refined from `start` towards
// the truth of the data (E = 30).
struct Extinction_Case {
  int model;
  double start, truth;
};
inline const std::vector<Extinction_Case>& extinction_cases() {
  static const std::vector<Extinction_Case> all = {{1, 20.0, 30.0}, {4, 0.6, 30.0 / (edge * edge)}};
  return all;
}

// The job of description d with the model and start of case m, the scale
// and Ext1 coded with multiplier `multiplier`.
using Job = std::function<std::string(const Description& d, const Extinction_Case& m, double multiplier)>;

// The ends of the runs of one table and what tells each in a failure.
struct Table {
  std::vector<run_text::Values> ends;
  std::vector<std::string> names;
  void add(const run_text::Values& v, const std::string& name) {
    ends.push_back(v);
    names.push_back(name);
  }
};

// Every description refined under case m (control files run0, run1, ...),
// then the first coded with multipliers 0.5 and -2 (control file run).
inline Table description_runs(const fs::path& dir, const Job& job, const std::vector<Description>& all,
                              const Extinction_Case& m) {
  Table t;
  for (const Description& d : all) {
    SCOPED_TRACE(d.name);
    t.add(refine(dir, "run" + std::to_string(t.ends.size()), job(d, m, 1)), d.name);
  }
  for (const double mult : {0.5, -2.0}) {
    SCOPED_TRACE(mult);
    t.add(refine(dir, "run", job(all.front(), m, mult)),
          std::string(all.front().name) + (mult > 0 ? ", multiplier 0.5" : ", multiplier -2"));
  }
  return t;
}

// The first run ends at the scale 700 and the truth of case m, within the
// fraction `within` and five esds, and every other run where it ends.
inline void expect_table(const Table& t, const Extinction_Case& m, double within) {
  ASSERT_FALSE(t.ends.empty());
  const run_text::Values& first = t.ends.front();
  ASSERT_EQ(first.size(), 2u);
  for (const auto& [name, v] : first) {
    EXPECT_GT(v.sigma, 0.0) << name;
    const double want = name.rfind("Scale", 0) == 0 ? 700.0 : m.truth;
    EXPECT_NEAR(v.value, want, within * want + 5 * v.sigma) << name;
  }
  run_text::expect_same_ends(t.ends, t.names);
}

// The observed and calculated counts of every point of a profile file (of
// 2theta or time of flight), as it lists them (it divides its columns by ten until their maximum is below
// a million).
struct Prf_Point {
  double obs = 0.0, calc = 0.0;
};
inline std::vector<Prf_Point> prf_points(const fs::path& prf) {
  std::vector<Prf_Point> points;
  bool on = false;
  for (const std::string& line : klvr_test::split_lines(klvr_test::read_file(prf))) {
    if (line.rfind(" 2Theta", 0) == 0 || line.rfind(" T.O.F.", 0) == 0 || line.rfind(" Energy", 0) == 0) {
      on = true;
      continue;
    }
    if (!on) continue;
    std::vector<std::string> f;
    std::stringstream in(line);
    for (std::string item; std::getline(in, item, '\t');) f.push_back(item);
    // The point rows end where the reflection rows (no counts) begin.
    if (f.size() < 5 || f[1].find_first_not_of(' ') == std::string::npos) break;
    points.push_back({std::stod(f[1]), std::stod(f[2])});
  }
  return points;
}

// The counts of the model pcr on flat counts, calculated by the program and
// rounded (or made counts by `counts`), as the data file of the NaCl example
// (on flat counts of 100 the model's peaks pass a million, and the profile
// file lists a tenth of its counts: the scale and background refined from
// them are a tenth of the model's).
inline std::vector<long> write_calculated_counts(const fs::path& dir, const std::string& pcr,
                                                 const std::function<long(double)>& counts = nullptr) {
  const std::string range = "  20.0000  0.0200  120.0000\n";
  const int points = 5001;
  std::string flat = "Flat counts\n" + range;
  for (int i = 1; i <= points; ++i) flat += std::string("     100") + (i % 10 == 0 || i == points ? "\n" : "");
  klvr_test::write_file(dir / "nacl.dat", flat);
  std::string calc = pcr;
  calc = run_text::replace_once(calc, "Int\n   0", "Int\n   2");
  // One cycle, whatever the model's.
  const std::string ncy = "!NCY  Eps  R_at  R_an  R_pr  R_gl\n";
  const std::size_t at = calc.find(ncy);
  EXPECT_NE(at, std::string::npos);
  if (at != std::string::npos) calc.replace(at + ncy.size(), 4, "  1 ");
  klvr_test::write_file(dir / "calc.pcr", calc);
  const klvr_test::ProcessResult r = tof_example::run(dir, "calc");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  std::vector<long> y;
  for (const Prf_Point& pt : prf_points(dir / "calc.prf")) {
    if (static_cast<int>(y.size()) == points) break;
    y.push_back(counts ? counts(pt.calc) : std::lround(pt.calc));
  }
  EXPECT_EQ(static_cast<int>(y.size()), points);
  std::string data = "Counts of the model\n" + range;
  for (std::size_t i = 0; i < y.size(); ++i) {
    char field[24];
    std::snprintf(field, sizeof field, " %ld", y[i]);
    data += field;
    if ((i + 1) % 10 == 0 || i + 1 == y.size()) data += "\n";
  }
  klvr_test::write_file(dir / "nacl.dat", data);
  return y;
}

}  // namespace nacl_runs
