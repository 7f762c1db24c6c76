// The Fourier file of every kind of single-crystal job, each record against
// the structure factor of its own indices (oracles/fou_phases.py, numpy
// over gemmi's operations): reflections of every octant of a centric group
// whose operators carry translations (P 42/m n m: h + k + l odd gives its
// images the opposite sign) and of an acentric one (P 21 21 21, with
// Friedel mates), in Laue jobs with and without domains and monochromatic
// jobs, twinned or not, and a powder job. (A Laue job without domains once wrote the phase of the
// generated reflection an observation was matched to, without the
// operator's phase shift: a fifth of the rows of the MgF2 type at 180
// degrees from their own.) Then every record of the other list files
// (oracles/list_records.py): the powder job's reflection files, profile
// file and phase contribution file, the integrated-intensity jobs'
// profile files and a flipping-ratio job's reflection file.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/refinement/run/nacl_runs.h"
#include "tests/support/oracle.h"

namespace {

namespace fs = std::filesystem;
using nacl_runs::Description;
using tof_example::Edits;

struct Group {
  Description description;
  std::string symbol;  // gemmi's
};

// The two groups on the fixtures' cubic cell (5.64 A): Na and Cl (the
// types of nacl_runs::atoms) on the sites of the rutile type, and in
// general positions.
const std::vector<Group>& groups() {
  static const std::vector<Group> all = {
      {{"P 42/m n m", "P 42/m n m", {{"Na1", 0, 0, 0, 0.125}, {"Cl1", 0.303, 0.303, 0, 0.25}}}, "P 42/m n m"},
      {{"P 21 21 21", "P 21 21 21", {{"Na1", 0.11, 0.23, 0.37, 1.0}, {"Cl1", 0.41, 0.07, 0.19, 1.0}}},
       "P 21 21 21"}};
  return all;
}

// Every reflection of indices -3 .. 3 up to sin(theta)/lambda 0.55 but
// 000: its h k l and s.
template <class F>
void each_reflection(F&& take) {
  for (int h = -3; h <= 3; ++h)
    for (int k = -3; k <= 3; ++k)
      for (int l = -3; l <= 3; ++l) {
        const double s = std::sqrt(double(h * h + k * k + l * l)) / (2 * nacl_runs::edge);
        if (h * h + k * k + l * l == 0 || s > 0.55) continue;
        take(h, k, l, s);
      }
}

enum class Kind { laue, laue_domains, monochromatic, twinned, powder };

std::string kind_name(Kind kind) {
  return kind == Kind::laue           ? "Laue"
         : kind == Kind::laue_domains ? "Laue, one domain"
         : kind == Kind::twinned      ? "twinned"
         : kind == Kind::powder       ? "powder"
                                      : "monochromatic";
}

// The data file and the job of a kind: every reflection observed at 100
// (sigma 1), nothing refined, one cycle, Fou 4; twinned: monochromatic
// with two domains (0.6 and 0.4), the reflections on either in turn.
void write_job(const fs::path& dir, Kind kind, const Group& g) {
  if (kind == Kind::powder) {
    // The example's pattern and job, nothing refined, in the group, of
    // neutrons.
    klvr_test::write_file(dir / "nacl.dat", klvr_test::read_file(klvr_test::source_path("examples/nacl/nacl.dat")));
    std::string pcr = nacl_runs::nacl(
        {{"   0   0   1   0   4   0   3   0   5   0   0  !-> Patt#: 1",
          "   0   0   1   0   4   0   3   0   5   4   0  !-> Patt#: 1"},
         {" 15  0.10", "  1  0.10"},
         {"   0   5   0   1   0   0   0   0   0   0   0   0   0   0  !-> Patt#: 1",
          "   1   5   0   1   0   0   0   0   0   0   0   0   0   0  !-> Patt#: 1"},
         {"       9    !Number", "       0    !Number"},
         {"F m -3 m                 <--Space group symbol",
          g.description.group + std::string(25 - std::string(g.description.group).size(), ' ') +
              "<--Space group symbol"}});
    const std::size_t from = pcr.find("Na1    NA"), to = pcr.find("!-------> Profile Parameters");
    pcr.replace(from, to - from, nacl_runs::atoms(g.description.sites));
    klvr_test::write_file(dir / "fou.pcr", pcr);
    return;
  }
  std::string data;
  const bool mono = kind == Kind::monochromatic || kind == Kind::twinned;
  if (mono) {
    data = "Intensities\n(3i4,2f14.4,i5,4f8.2)\n  1.2000   0   0\n";
    int n = 0;
    each_reflection([&](int h, int k, int l, double) {
      char line[120];
      std::snprintf(line, sizeof line, "%4d%4d%4d%14.4f%14.4f%5d    0.00    0.00    0.00    0.00\n", h, k, l, 100.0,
                    1.0, kind == Kind::twinned ? 1 + n++ % 2 : 1);
      data += line;
    });
  } else {
    data = "Laue intensities\n";
    each_reflection([&](int h, int k, int l, double s) {
      char line[160];
      std::snprintf(line, sizeof line, "%d %d %d %.4f %.4f 0.1 %.5f 0.2 %d %.5f 0.4 0.5\n", h, k, l, 100.0, 1.0,
                    1 / (2 * s), 20, 1.0);
      data += line;
    });
  }
  klvr_test::write_file(dir / (mono ? "nacl.int" : "nacl.dat"), data);
  const std::string fixture = mono ? "tests/refinement/run/fixtures/mono_nacl.pcr"
                                   : "tests/refinement/run/fixtures/laue_nacl.pcr";
  std::string pcr = nacl_runs::crystal_job(klvr_test::read_file(klvr_test::source_path(fixture)), g.description, 1,
                                           0.0, "    0.00", "   0.00");
  Edits edits = {{"       2    !Number", "       0    !Number"},
                 {" 60  0.001", "  1  0.001"},
                 {mono ? "   0   0   1   0   0   0   1   0   0   0   0  !-> Patt#: 1"
                       : "   0   0   1   0   4   0   1   0   0   0   0  !-> Patt#: 1",
                  mono ? "   0   0   1   0   0   0   1   0   0   4   0  !-> Patt#: 1"
                       : "   0   0   1   0   4   0   1   0   0   4   0  !-> Patt#: 1"}};
  if (kind == Kind::laue_domains || kind == Kind::twinned)
    edits.push_back({"          0.0000   0   0\n", std::string("          0.0000   0   1\n!Jvi Jdi Hel Sol Mom Ter  N_Domains\n") +
                                                    (kind == Kind::twinned ? "   0   0   0   0   0   0   2\n"
                                                                           : "   0   0   0   0   0   0   1\n")});
  if (kind == Kind::twinned) edits.push_back({"   600.0       0.000", "   600.0       0.600"});
  for (const auto& [from, to] : edits) pcr = run_text::replace_once(pcr, from, to);
  klvr_test::write_file(dir / "fou.pcr", pcr);
}

// The oracle's atom arguments: each atom's scattering length (of Na and Cl,
// or those given for the group's two sites), position and occupancy.
std::vector<std::string> atom_arguments(const Group& g, const std::vector<double>& lengths = {}) {
  std::vector<std::string> args;
  for (std::size_t i = 0; i < g.description.sites.size(); ++i) {
    const nacl_runs::Site& s = g.description.sites[i];
    const double b = !lengths.empty() ? lengths[i] : s.label[0] == 'N' ? nacl_runs::b_na : nacl_runs::b_cl;
    for (const double v : {b, s.x, s.y, s.z, s.occ}) {
      char t[32];
      std::snprintf(t, sizeof t, "%.6f", v);
      args.push_back(t);
    }
  }
  return args;
}

TEST(ListFilePhases, EveryFourierRecordHoldsTheStructureFactorOfItsOwnIndices) {
  const fs::path dir = tof_example::fresh_dir("list_file_phases");
  for (const Kind kind : {Kind::laue, Kind::laue_domains, Kind::monochromatic, Kind::twinned, Kind::powder})
    for (const Group& g : groups()) {
      SCOPED_TRACE(kind_name(kind) + ", " + g.symbol);
      fs::remove(dir / "fou.fou");
      write_job(dir, kind, g);
      const klvr_test::ProcessResult r = tof_example::run(dir, "fou");
      ASSERT_EQ(r.status, 0) << r.out << r.err;
      ASSERT_TRUE(fs::exists(dir / "fou.fou"));
      std::vector<std::string> args = {g.symbol, (dir / "fou.fou").string(), "4"};
      for (const std::string& a : atom_arguments(g)) args.push_back(a);
      const klvr_test::ProcessResult o = klvr_test::run_python("tests/refinement/run/oracles/fou_phases.py", args);
      EXPECT_EQ(o.status, 0) << o.out << o.err;
      // Every reflection of the data has its record (the powder job: one
      // of each set of equivalents).
      int records = 0;
      if (kind != Kind::powder) each_reflection([&](int, int, int, double) { ++records; });
      EXPECT_NE(o.out.find("checked "), std::string::npos) << o.out;
      if (o.out.find("checked ") != std::string::npos) {
        EXPECT_GT(std::stoi(o.out.substr(o.out.find("checked ") + 8)), records / 2) << o.out;
      }
    }
}

// Where the records of a job stand: the cell edge, the wavelengths, the
// scattering lengths of the group's sites (none: Na and Cl).
struct Setting {
  double edge = nacl_runs::edge;
  std::string lambda1 = "1.54056", lambda2 = "1.54439";
  std::vector<double> lengths;
};

// Checks the records of file against oracles/list_records.py in layout;
// groups: how many factors Gcal / |F|^2 an integrated-intensity file may
// take.
void check_records(const Group& g, const fs::path& file, const std::string& layout, int groups = 0,
                   const Setting& at = {}) {
  SCOPED_TRACE(file.filename().string() + " as " + layout);
  ASSERT_TRUE(fs::exists(file));
  std::vector<std::string> args = {g.symbol, file.string(), layout, std::to_string(at.edge), at.lambda1, at.lambda2,
                                   std::to_string(groups)};
  for (const std::string& a : atom_arguments(g, at.lengths)) args.push_back(a);
  const klvr_test::ProcessResult o = klvr_test::run_python("tests/refinement/run/oracles/list_records.py", args);
  EXPECT_EQ(o.status, 0) << o.out << o.err;
  EXPECT_NE(o.out.find("checked "), std::string::npos) << o.out;
  if (o.out.find("checked ") != std::string::npos) {
    EXPECT_GT(std::stoi(o.out.substr(o.out.find("checked ") + 8)), 20) << o.out;
  }
}

// The phase contribution file (Ipr 3: the phase and the background, one
// value a point rounded, ten to a line after its header) against the
// profile file's columns: with one phase, Ycal at every point.
void check_contribution(const fs::path& sub, const fs::path& prf) {
  ASSERT_TRUE(fs::exists(sub));
  std::istringstream s(klvr_test::read_file(sub));
  std::string line;
  std::getline(s, line);
  EXPECT_NE(line.find("! Phase No:   1"), std::string::npos) << line;
  std::vector<double> part;
  for (double v; s >> v;) part.push_back(v);
  std::istringstream p(klvr_test::read_file(prf));
  std::vector<double> bragg;
  bool rows = false;
  while (std::getline(p, line)) {
    if (line.rfind(" 2Theta\t", 0) == 0) {
      rows = true;
      continue;
    }
    if (!rows) continue;
    double x, yo, yc, diff, back;
    if (line.find('(') != std::string::npos ||
        std::sscanf(line.c_str(), "%lf\t%lf\t%lf\t%lf\t%lf", &x, &yo, &yc, &diff, &back) != 5)
      break;
    bragg.push_back(yc);
  }
  ASSERT_EQ(part.size(), bragg.size());
  int off = 0;
  for (std::size_t i = 0; i < part.size(); ++i)
    if (std::fabs(part[i] - bragg[i]) > 0.6 + 1e-4 * std::fabs(bragg[i]) && off++ < 5)
      ADD_FAILURE() << "point " << i + 1 << ": " << part[i] << " in the .sub, " << bragg[i] << " in the .prf";
  EXPECT_EQ(off, 0);
}

// The flipping-ratio job of the example (polarised neutrons on a
// ferromagnet of the B2 type) in the group, Fe on the group's first site
// and Al on its second, no displacements, nothing refined, one cycle, and
// a data file of every reflection of indices -3 .. 3 up to
// sin(theta)/lambda 0.55 (ratio 1.5, sigma 0.1).
constexpr double b_fe = 0.945, b_al = 0.3449, flipping_edge = 2.909;

void write_flipping_job(const fs::path& dir, const Group& g) {
  std::string data;
  {
    const std::string example = klvr_test::read_file(klvr_test::source_path("examples/flipping/feal.int"));
    // The title, the format, the wavelength and the UB matrix.
    std::size_t at = 0;
    for (int i = 0; i < 7; ++i) at = example.find('\n', at) + 1;
    data = example.substr(0, at);
  }
  for (int h = -3; h <= 3; ++h)
    for (int k = -3; k <= 3; ++k)
      for (int l = -3; l <= 3; ++l) {
        const double s = std::sqrt(double(h * h + k * k + l * l)) / (2 * flipping_edge);
        if (h * h + k * k + l * l == 0 || s > 0.55) continue;
        char line[120];
        std::snprintf(line, sizeof line, "%4d%4d%4d%10.4f%10.4f%4d  0.0000  0.0000  0.0000  0.0000  0.0000\n", h, k,
                      l, 1.5, 0.1, 1);
        data += line;
      }
  klvr_test::write_file(dir / "feal.int", data);
  const auto site = [](const nacl_runs::Site& s) {
    char t[64];
    std::snprintf(t, sizeof t, "%10.5f%10.5f%10.5f   0.00000%10.5f", s.x, s.y, s.z, s.occ);
    return std::string(t);
  };
  const std::vector<nacl_runs::Site>& sites = g.description.sites;
  std::string pcr = klvr_test::read_file(klvr_test::source_path("examples/flipping/feal.pcr"));
  for (const auto& [from, to] :
       Edits{{"P m -3 m                 <--Space group symbol",
              g.description.group + std::string(25 - std::string(g.description.group).size(), ' ') +
                  "<--Space group symbol"},
             {"   0.00000   0.00000   0.00000   0.35000   0.02083    4", site(sites[0]) + "    4"},
             {"   0.50000   0.50000   0.50000   0.55000   0.02083    0", site(sites[1]) + "    0"},
             {"       1    !Number", "       0    !Number"},
             {" 20  0.05", "  1  0.05"},
             {"\n     11.00      0.00", "\n      0.00      0.00"}})
    pcr = run_text::replace_once(pcr, from, to);
  klvr_test::write_file(dir / "feal.pcr", pcr);
}

// Every reflection record of the other list files, against the values of
// its own indices: the powder job's .hkl in each layout that lists
// structure factors (Hkl 5: |F|, position, d, Q, F^2; 3: A and B, the
// phase with them; 2: sin(theta)/lambda, position, F^2; the multiplicity
// in each), its profile file's ticks (the position of each wavelength) and
// its phase contribution file; the integrated-intensity jobs' profile
// files (sin(theta)/lambda of each record, and Gcal the scale, or the
// domain's share of it, times |F|^2 of its own indices).
TEST(ListFilePhases, EveryReflectionRecordHoldsTheValuesOfItsOwnIndices) {
  const fs::path dir = tof_example::fresh_dir("list_file_records");
  for (const Group& g : groups()) {
    for (const int hkl : {5, 3, 2}) {
      SCOPED_TRACE("powder, Hkl " + std::to_string(hkl) + ", " + g.symbol);
      for (const char* f : {"fou.hkl", "fou.prf", "fou1.sub"}) fs::remove(dir / f);
      write_job(dir, Kind::powder, g);
      std::string pcr = klvr_test::read_file(dir / "fou.pcr");
      pcr = run_text::replace_once(pcr, "   0   0   1   0   4   0   3   0   5   4   0  !-> Patt#: 1",
                                   "   3   0   1   0   4   0   3   0   " + std::to_string(hkl) +
                                       "   4   0  !-> Patt#: 1");
      // Nothing refined: the files hold the values of one calculation.
      for (const auto& [from, to] : Edits{{"       21.00        0.00", "        0.00        0.00"},
                                          {"    11.00000    51.000", "     0.00000     0.000"},
                                          {"     61.000     71.000     81.000", "      0.000      0.000      0.000"},
                                          {"   91.00000   91.00000   91.00000", "    0.00000    0.00000    0.00000"}})
        pcr = run_text::replace_once(pcr, from, to);
      klvr_test::write_file(dir / "fou.pcr", pcr);
      const klvr_test::ProcessResult r = tof_example::run(dir, "fou");
      ASSERT_EQ(r.status, 0) << r.out << r.err;
      check_records(g, dir / "fou.hkl", "hkl" + std::to_string(hkl));
      if (hkl == 5) {
        check_records(g, dir / "fou.prf", "ticks");
        check_contribution(dir / "fou1.sub", dir / "fou.prf");
      }
    }
    for (const Kind kind : {Kind::laue, Kind::laue_domains, Kind::monochromatic, Kind::twinned}) {
      SCOPED_TRACE(kind_name(kind) + ", " + g.symbol);
      fs::remove(dir / "fou.prf");
      write_job(dir, kind, g);
      const klvr_test::ProcessResult r = tof_example::run(dir, "fou");
      ASSERT_EQ(r.status, 0) << r.out << r.err;
      check_records(g, dir / "fou.prf", "gobs",
                    kind == Kind::twinned ? 2 : kind == Kind::monochromatic ? 1 : 0);
    }
    {
      SCOPED_TRACE("flipping ratios, " + g.symbol);
      fs::remove(dir / "feal.hkl");
      write_flipping_job(dir, g);
      const klvr_test::ProcessResult r = tof_example::run(dir, "feal");
      ASSERT_EQ(r.status, 0) << r.out << r.err;
      Setting flipping;
      flipping.edge = flipping_edge;
      flipping.lambda1 = flipping.lambda2 = "0.84";
      flipping.lengths = {b_fe, b_al};
      check_records(g, dir / "feal.hkl", "flip", 0, flipping);
    }
  }
}

}  // namespace
