// Flipping ratios of one crystal, whatever its description: the B2 FeAl
// ferromagnet of examples/flipping in the cell of twice its edge, written
// in P 1 (sixteen atoms), in P m -3 m, in the centred F m -3 m and
// I m -3 m, and in F m -3 m by its 48 operators (Cen 1) and by 24 (Cen 2). The ratios the program calculates for it in P 1 with
// extinction, moved by a little noise, are refined from a displaced moment
// and extinction in each description, with the isotropic and the
// anisotropic model: every description ends at the same moment, extinction
// and standard deviations, and so do the moment and extinction of F m -3 m
// coded with multipliers 0.5 and -2. (The extinction of a centred
// description was once taken on a fraction of its structure factors.)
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

#include "tests/refinement/run/nacl_runs.h"

namespace {

namespace fs = std::filesystem;
using run_text::Values;
using tof_example::Edits;

std::string example(const std::string& name) {
  return klvr_test::read_file(klvr_test::source_path("examples/flipping/" + name));
}

struct Site {
  const char* label;
  bool iron;
  double x, y, z, occ;
};

// The atom lines of the control file: an MPOL iron with its moment `value`
// coded `moment` (the form-factor slot's code), or an aluminium.
std::string atoms(const std::vector<Site>& sites, double value, const std::string& moment) {
  std::string t;
  char line[160];
  for (const Site& s : sites) {
    std::snprintf(line, sizeof line, "%-6s %-4s      %d  0 %10.5f%10.5f%10.5f%10.5f%10.5f    %d    0\n", s.label,
                  s.iron ? "MPOL" : "AL", s.iron ? 1 : 0, s.x, s.y, s.z, s.iron ? 0.35 : 0.55, s.occ, s.iron ? 4 : 0);
    t += line;
    t += "                          0.00      0.00      0.00      0.00      0.00\n";
    if (!s.iron) continue;
    std::snprintf(line, sizeof line, "%10.5f   0.00000   0.00000   0.00000   0.00000   0.00000   0.00000\n", value);
    t += line;
    t += "  " + moment + "      0.00      0.00      0.00      0.00      0.00      0.00\n";
    t += "   0.00000   0.00000   0.00000   0.00000   0.00000   0.00000   0.00000\n";
    t += "      0.00      0.00      0.00      0.00      0.00      0.00      0.00\n";
  }
  return t;
}

const std::string example_atoms =
    "Fe0    MPOL      1  0    0.00000   0.00000   0.00000   0.35000   0.02083    4    0\n"
    "                          0.00      0.00      0.00      0.00      0.00\n"
    "   1.50000   0.00000   0.00000   0.00000   0.00000   0.00000   0.00000\n"
    "     11.00      0.00      0.00      0.00      0.00      0.00      0.00\n"
    "   0.00000   0.00000   0.00000   0.00000   0.00000   0.00000   0.00000\n"
    "      0.00      0.00      0.00      0.00      0.00      0.00      0.00\n"
    "Al1    AL        0  0    0.50000   0.50000   0.50000   0.55000   0.02083    0    0\n"
    "                          0.00      0.00      0.00      0.00      0.00\n";

const std::string extinction_lines =
    "  0.000      0.000      0.000      0.000      0.000      0.000      0.000       0\n"
    "       0.00       0.00       0.00       0.00       0.00       0.00       0.00\n";

// The extinction lines of model `model` with values e and Ext1 (for model
// 4 the three diagonal terms, tied) coded `code`.
std::string extinction(int model, const std::vector<double>& e, const std::string& code) {
  char line[200];
  std::snprintf(line, sizeof line, "  %9.3f  %9.3f  %9.3f  %9.3f  %9.3f  %9.3f      0.000       %d\n", e[0], e[1], e[2],
                e[3], e[4], e[5], model);
  std::string codes = "   " + code;
  for (int k = 1; k < 6; ++k) codes += model == 4 && k < 3 ? "   " + code : std::string("       0.00");
  return line + codes + "       0.00\n";
}

std::string count_field(std::size_t n) {
  char t[16];
  std::snprintf(t, sizeof t, "%4zu", n);
  return t;
}

// A description: its group, its sites and, with `cen` 1 or 2, the group
// given by its operators (nacl_runs::cubic_operators) instead of its
// symbol.
struct Description {
  const char* name;
  const char* group;
  std::vector<Site> sites;
  int cen = 0;
};

constexpr double q48 = nacl_runs::general_site;

// B2 FeAl (a = 2.909) in the cell of twice its edge: iron on the points
// of the small cell's lattice, aluminium at the small cells' centres. The
// iron labels all begin "Fe0", the neutral atom's <j0>.
std::vector<Site> in_p1() {
  std::vector<Site> sites;
  const char* fe[] = {"Fe00", "Fe01", "Fe02", "Fe03", "Fe04", "Fe05", "Fe06", "Fe07"};
  const char* al[] = {"Al0", "Al1", "Al2", "Al3", "Al4", "Al5", "Al6", "Al7"};
  for (const bool iron : {true, false})
    for (int n = 0; n < 8; ++n) {
      const double x = 0.5 * (n & 1), y = 0.5 * ((n >> 1) & 1), z = 0.5 * ((n >> 2) & 1), o = iron ? 0.0 : 0.25;
      sites.push_back({iron ? fe[n] : al[n], iron, x + o, y + o, z + o, 48 * q48});
    }
  return sites;
}

const std::vector<Description> doubled = {
    {"P 1", "P 1", in_p1()},
    {"P m -3 m: Fe 1a 3c 3d 1b, Al 8g",
     "P m -3 m",
     {{"Fe00", true, 0, 0, 0, q48},
      {"Fe01", true, 0, 0.5, 0.5, 3 * q48},
      {"Fe02", true, 0.5, 0, 0, 3 * q48},
      {"Fe03", true, 0.5, 0.5, 0.5, q48},
      {"Al1", false, 0.25, 0.25, 0.25, 8 * q48}}},
    {"F m -3 m: Fe 4a 4b, Al 8c",
     "F m -3 m",
     {{"Fe00", true, 0, 0, 0, q48}, {"Fe01", true, 0.5, 0.5, 0.5, q48}, {"Al1", false, 0.25, 0.25, 0.25, 2 * q48}}},
    {"I m -3 m: Fe 2a 6b, Al 8c",
     "I m -3 m",
     {{"Fe00", true, 0, 0, 0, q48}, {"Fe01", true, 0, 0.5, 0.5, 3 * q48}, {"Al1", false, 0.25, 0.25, 0.25, 4 * q48}}},
    {"F m -3 m by its 48 operators, Cen 1",
     "F m -3 m",
     {{"Fe00", true, 0, 0, 0, q48}, {"Fe01", true, 0.5, 0.5, 0.5, q48}, {"Al1", false, 0.25, 0.25, 0.25, 2 * q48}},
     1},
    {"F m -3 m by 24 operators, Cen 2",
     "F m -3 m",
     {{"Fe00", true, 0, 0, 0, q48}, {"Fe01", true, 0.5, 0.5, 0.5, q48}, {"Al1", false, 0.25, 0.25, 0.25, 2 * q48}},
     2},
};

// The control file of a description refining the moment (from `moment`)
// and Ext1 (number 2) from `data`.
std::string control(const Description& d, int model, const std::vector<double>& e, double moment,
                    const std::string& moment_code, const std::string& ext_code, const std::string& data) {
  std::string pcr = example("feal.pcr");
  const std::string group(d.group);
  const Edits edits = {{"feal.int\n", data + "\n"},
                       {" 20  0.05", " 40  0.01"},
                       {"       1    !Number", "       2    !Number"},
                       {"   2   0   0  10   0", count_field(d.sites.size()) + "   0   0  10" + (d.cen ? "  -1" : "   0")},
                       {"P m -3 m                 <--Space group symbol\n",
                        group + std::string(25 - group.size(), ' ') + "<--Space group symbol\n" +
                            (d.cen ? nacl_runs::cubic_operators(d.cen) : "")},
                       {example_atoms, atoms(d.sites, moment, moment_code)},
                       {extinction_lines, extinction(model, e, ext_code)},
                       {"   2.909000   2.909000   2.909000", "   5.818000   5.818000   5.818000"}};
  for (const auto& [from, to] : edits) pcr = run_text::replace_once(pcr, from, to);
  return pcr;
}

// The example's orientation matrix for the cell of twice the edge.
std::string halved_ub() {
  const double ub[3][3] = {
      {0.332074, -0.088741, -0.004823}, {0.075125, 0.290260, -0.168157}, {0.047481, 0.161386, 0.299786}};
  std::string t;
  char line[80];
  for (const auto& row : ub) {
    std::snprintf(line, sizeof line, "%12.6f%12.6f%12.6f\n", row[0] / 2, row[1] / 2, row[2] / 2);
    t += line;
  }
  return t;
}

// The example's reflections at doubled indices, with the ratios `ratio`
// (the example's own where it has none) and sigmas of 1 %.
std::string doubled_file(const std::vector<double>& ratio) {
  std::string out =
      "FeAl in the cell of twice its edge\n(3i4,2f10.4,i4,5f8.4)\n"
      "! Lambda Itypdata iPow  Polarp  Polarm  UB_mat\n  0.8400   2   0  0.9500  0.9300   1\n" +
      halved_ub();
  std::size_t k = 0;
  char line[160];
  for (const std::string& l : klvr_test::split_lines(example("feal.int"))) {
    std::istringstream in(l);
    int h = 0, kk = 0, ll = 0, cod = 0;
    double r = 0, sig = 0;
    if (l.find('.') == std::string::npos || l.find('!') != std::string::npos ||
        !(in >> h >> kk >> ll >> r >> sig >> cod))
      continue;
    if (std::count(l.begin(), l.end(), '.') < 6) continue;  // the header and the matrix
    if (k < ratio.size()) r = ratio[k];
    ++k;
    std::snprintf(line, sizeof line, "%4d%4d%4d%10.4f%10.4f   1  0.0000  0.0000  0.0000  0.0000  0.0000\n", 2 * h,
                  2 * kk, 2 * ll, r, 0.01 * r);
    out += line;
  }
  return out;
}

// The ratios the program calculates for the crystal (moment 1.8,
// extinction e0) in P 1, each moved by up to 1 %.
std::vector<double> observed_ratios(const fs::path& dir, int model, const std::vector<double>& e0) {
  klvr_test::write_file(dir / "reflections.int", doubled_file({}));
  std::string pcr = control(doubled[0], model, e0, 1.8, "    0.00", "    0.00", "reflections.int");
  const Edits simulation = {
      {"!Nph Dum Ias Nre Cry Opt Aut\n   1   0   0   0   1", "!Nph Dum Ias Nre Cry Opt Aut\n   1   0   0   0   4"},
      {" 40  0.01", "  1  0.10"},
      {"       2    !Number", "       0    !Number"}};
  for (const auto& [from, to] : simulation) pcr = run_text::replace_once(pcr, from, to);
  pcr +=
      "! Parameters for Single X-tal calculations\n! Lambda   itypd    ipow    Polarp    Polarm  UB_mat\n"
      "  0.8400       2       0   0.95000   0.93000    1\n! UB_matrix\n" +
      halved_ub();
  klvr_test::write_file(dir / "truth.pcr", pcr);
  const klvr_test::ProcessResult r = tof_example::run(dir, "truth");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  // The calculation lists its own reflections: the example's are taken
  // from them (or their Friedel mates).
  std::map<std::array<int, 3>, double> calculated;
  for (const std::string& l : klvr_test::split_lines(klvr_test::read_file(dir / "truth.int"))) {
    std::istringstream in(l);
    int h = 0, kk = 0, ll = 0, cod = 0;
    double ratio = 0, sig = 0;
    if (l.find('!') != std::string::npos || std::count(l.begin(), l.end(), '.') < 4 ||
        !(in >> h >> kk >> ll >> ratio >> sig >> cod))
      continue;
    calculated[{h, kk, ll}] = ratio;
  }
  std::vector<double> ratios;
  for (const std::string& l : klvr_test::split_lines(doubled_file({}))) {
    std::istringstream in(l);
    int h = 0, kk = 0, ll = 0;
    if (std::count(l.begin(), l.end(), '.') < 6 || !(in >> h >> kk >> ll)) continue;
    auto at = calculated.find({h, kk, ll});
    if (at == calculated.end()) at = calculated.find({-h, -kk, -ll});
    EXPECT_NE(at, calculated.end()) << h << " " << kk << " " << ll;
    if (at == calculated.end()) continue;
    ratios.push_back(at->second * (1 + 0.01 * std::sin(1.7 * static_cast<double>(ratios.size() + 1))));
  }
  EXPECT_EQ(ratios.size(), 51u);
  return ratios;
}

std::string code(int n, double m) { return nacl_runs::code(n, m, 8); }

TEST(FlippingRuns, EveryDescriptionAndMultiplierEndsAtTheSameMomentAndExtinction) {
  const fs::path dir = tof_example::fresh_dir("flipping_runs");
  struct Model {
    int model;
    std::vector<double> truth, start;
  };
  // The anisotropic terms act through H^2 / (4 s^2) = a^2 on the diagonal.
  const Model models[] = {{1, {300, 0, 0, 0, 0, 0}, {200, 0, 0, 0, 0, 0}}, {4, {9, 9, 9, 0, 0, 0}, {6, 6, 6, 0, 0, 0}}};
  for (const Model& m : models) {
    SCOPED_TRACE("Ext-Model " + std::to_string(m.model));
    klvr_test::write_file(dir / "doubled.int", doubled_file(observed_ratios(dir, m.model, m.truth)));
    std::vector<Values> ends;
    for (const Description& d : doubled) {
      SCOPED_TRACE(d.name);
      ends.push_back(
          nacl_runs::refine(dir, "run", control(d, m.model, m.start, 1.5, code(1, 1), code(2, 1), "doubled.int")));
    }
    // A centred description with the moment and the extinction coded with
    // multipliers 0.5 and -2.
    for (const double mult : {0.5, -2.0}) {
      SCOPED_TRACE(mult);
      ends.push_back(nacl_runs::refine(
          dir, "run", control(doubled[2], m.model, m.start, 1.5, code(1, mult), code(2, mult), "doubled.int")));
    }
    const Values& first = ends.front();
    ASSERT_EQ(first.size(), 2u);
    for (const auto& [name, v] : first) {
      EXPECT_GT(v.sigma, 0.0) << name;
      EXPECT_NEAR(v.value, name == "FF1_Fe00" ? 1.8 : m.truth[0], 5 * v.sigma) << name;
    }
    std::vector<std::string> names;
    for (const Description& d : doubled) names.push_back(d.name);
    names.push_back("F m -3 m, multiplier 0.5");
    names.push_back("F m -3 m, multiplier -2");
    run_text::expect_same_ends(ends, names);
  }
}

}  // namespace
