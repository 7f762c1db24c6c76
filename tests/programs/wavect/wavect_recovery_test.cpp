// Recovery of known propagation vectors from satellites made by an
// independent script (gemmi's cell and absences, numpy): each case runs the
// program on the generated input and checks the vector it puts first.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "tests/programs/wavect/wavect_run.h"

namespace {

using klvr_test::read_file;
using klvr_test::split_lines;
using wavect_test::contains;
using wavect_test::fresh_dir;
using wavect_test::run_wavect;

struct Entry {
  std::array<float, 3> k;
  float r;
};

// The rows of the best list in the listing.
std::vector<Entry> best_list(const std::vector<std::string>& listing) {
  std::vector<Entry> v;
  auto at = std::find(listing.begin(), listing.end(), "       Kx          Ky          Kz         R-factor ");
  if (at == listing.end()) return v;
  for (++at; at != listing.end() && !at->empty(); ++at) {
    std::istringstream s(*at);
    Entry e{};
    s >> e.k[0] >> e.k[1] >> e.k[2] >> e.r;
    v.push_back(e);
  }
  return v;
}

// k equals +-k0 plus a vector of the reciprocal lattice of the centring,
// within tol on each component.
bool equivalent(const std::array<float, 3>& k, const std::array<float, 3>& k0, char lattice, float tol) {
  for (float sign : {1.0f, -1.0f}) {
    std::array<long, 3> n{};
    bool whole = true;
    for (int a = 0; a < 3; ++a) {
      const float d = k[a] - sign * k0[a];
      n[a] = std::lround(d);
      whole = whole && std::fabs(d - static_cast<float>(n[a])) <= tol;
    }
    if (!whole) continue;
    if (lattice == 'C' && (n[0] + n[1]) % 2 != 0) continue;
    return true;
  }
  return false;
}

struct Case {
  std::string name;
  std::vector<std::string> script_args;  // for make_satellites.py
  std::array<float, 3> k;
  char lattice;
  float tol;     // on each component of the first entry
  bool special;  // reported as the probable special vector
};

klvr_test::ProcessResult run_case(const Case& c, std::vector<std::string>& listing, std::vector<std::string>& console) {
  const auto r = klvr_test::run_python("tests/programs/wavect/make_satellites.py", c.script_args);
  EXPECT_EQ(r.status, 0) << c.name << r.err;
  const auto dir = fresh_dir("recovery_" + c.name);
  klvr_test::write_file(dir / (c.name + ".sat"), r.out);
  const auto run = run_wavect(dir, {c.name + ".sat"});
  listing = split_lines(read_file(dir / (c.name + ".kup")));
  console = split_lines(run.out);
  return run;
}

// Arguments of make_satellites.py; tol in degrees 2theta, or microseconds.
std::vector<std::string> args(std::string cell, std::string sg, std::string k, std::string kind, std::string error,
                              std::vector<std::string> lines, std::string tol = "0.05") {
  std::vector<std::string> v{"--sg", sg, "--kind", kind, "--error", error, "--n", "30", "--tol", tol};
  for (auto* group : {&cell, &k}) {
    v.push_back(group == &cell ? "--cell" : "--k");
    std::istringstream s(*group);
    for (std::string w; s >> w;) v.push_back(w);
  }
  for (const auto& l : lines) {
    v.push_back("--line");
    v.push_back(l);
  }
  return v;
}

TEST(WavectRecovery, KnownVectorsComeFirst) {
  const float third = 1.0f / 3.0f;
  const std::vector<Case> cases = {
      {"ortho_2theta",
       args("5.1 6.3 7.7 90 90 90", "P 2 2 2", "0.5 0 0", "2theta", "0", {"K_DIV 20 20 20"}),
       {0.5f, 0, 0},
       'P',
       1e-5f,
       true},
      {"ortho_tof_err",
       args("5.1 6.3 7.7 90 90 90", "P 2 2 2", "0.5 0 0", "tof", "0.4", {"K_DIV 20 20 20"}, "10"),
       {0.5f, 0, 0},
       'P',
       1e-5f,
       true},
      {"c_centred_d",
       args("8.1 9.3 5.2 90 90 90", "C 2 2 2", "0.3333333 0.3333333 0", "d", "0.3", {"SPGR C", "K_DIV 12 12 12"}),
       {third, third, 0},
       'C',
       1e-4f,
       true},
      {"tetragonal_q",
       args("4.2 4.2 6.1 90 90 90", "P 4 2 2", "0 0 0.137", "q", "0.3", {"K_RANGE 0 0 0 0 0 0.5", "K_DIV 1 1 500"}),
       {0, 0, 0.137f},
       'P',
       0.005f,
       false},
      {"monoclinic_dstar",
       args("7.2 5.1 9.4 90 103.5 90", "P 1 2 1", "0.25 0 0.5", "dstar", "0.3", {"K_DIV 8 8 8"}),
       {0.25f, 0, 0.5f},
       'P',
       1e-5f,
       true},
      {"hexagonal_2theta",
       args("5.4 5.4 7.3 90 90 120", "P 6 2 2", "0.3333333 0.3333333 0", "2theta", "0.3", {"K_DIV 6 6 6"}),
       {third, third, 0},
       'P',
       1e-4f,
       true},
  };
  for (const Case& c : cases) {
    std::vector<std::string> listing, console;
    const auto run = run_case(c, listing, console);
    EXPECT_EQ(run.status, 0) << c.name;
    const auto best = best_list(listing);
    ASSERT_FALSE(best.empty()) << c.name << "\n" << run.out;
    EXPECT_TRUE(equivalent(best[0].k, c.k, c.lattice, c.tol))
        << c.name << ": " << best[0].k[0] << " " << best[0].k[1] << " " << best[0].k[2];
    // Errors within 0.4 of the tolerance keep R well below the expected R
    // (the sum of the whole tolerances).
    const auto expected = std::find_if(listing.begin(), listing.end(), [](const std::string& l) {
      return l.rfind(" => The expected maximum R-factor for a solution is: ", 0) == 0;
    });
    ASSERT_NE(expected, listing.end()) << c.name;
    EXPECT_LT(best[0].r, 0.5f * std::stof(expected->substr(53))) << c.name;
    if (c.special) {
      // Found among the special vectors, and reported as the probable one.
      EXPECT_TRUE(contains(listing, " => Special k-vector solutions found! ")) << c.name;
      const auto line = std::find_if(listing.begin(), listing.end(), [](const std::string& l) {
        return l.rfind(" => A probable solution is the special kvector ks =(", 0) == 0;
      });
      ASSERT_NE(line, listing.end()) << c.name;
      std::istringstream s(line->substr(53));
      std::array<float, 3> ks{};
      s >> ks[0] >> ks[1] >> ks[2];
      EXPECT_TRUE(equivalent(ks, c.k, c.lattice, 1e-4f)) << c.name << ": " << *line;
    } else {
      // Incommensurate: the grid's best is ahead of the next solution.
      ASSERT_GE(best.size(), 2u) << c.name;
      EXPECT_LT(best[0].r, best[1].r) << c.name;
    }
  }
}

TEST(WavectRecovery, ExactSatellitesGiveRNearZero) {
  Case c{"ortho_exact", args("5.1 6.3 7.7 90 90 90", "P 2 2 2", "0.5 0 0", "dstar", "0", {"K_COMMENSURATE"}),
         {0.5f, 0, 0},  'P',
         1e-6f,         true};
  std::vector<std::string> listing, console;
  run_case(c, listing, console);
  const auto best = best_list(listing);
  ASSERT_FALSE(best.empty());
  EXPECT_EQ(best[0].k, (std::array<float, 3>{0.5f, 0, 0}));
  // Single-precision positions of exact satellites.
  EXPECT_LT(best[0].r, 0.01f);
}

TEST(WavectRecovery, HarmonicSatellitesNeedTheHarmonicOrder) {
  // Satellites of k and of 2k; the input with and without HARMONIC 2.
  const auto make = [](bool harmonic) {
    std::vector<std::string> lines{"K_RANGE 0 0 0 0 0 0.5", "K_DIV 1 1 500"};
    if (harmonic) lines.push_back("HARMONIC 2");
    auto a = args("4.2 4.2 6.1 90 90 90", "P 4 2 2", "0 0 0.137", "2theta", "0.3", lines);
    a.insert(a.end(), {"--harmonic", "2"});
    return a;
  };
  Case c{"harmonic", make(true), {0, 0, 0.137f}, 'P', 0.005f, false};
  std::vector<std::string> listing, console;
  run_case(c, listing, console);
  const auto best = best_list(listing);
  ASSERT_FALSE(best.empty());
  EXPECT_TRUE(equivalent(best[0].k, c.k, 'P', 0.005f)) << best[0].k[2];
  EXPECT_TRUE(contains(listing, "     and its harmonic of order  2, kn = ("));
  // Some satellites are indexed by the second order.
  int second = 0;
  for (const auto& l : listing) second += l.size() > 16 && l.rfind("   ", 0) == 0 && l.substr(12, 4) == "   2";
  EXPECT_GT(second, 0);
  // Without the harmonic order the second-order satellites stay unindexed.
  Case without{"harmonic_missing", make(false), {0, 0, 0.137f}, 'P', 0.005f, false};
  run_case(without, listing, console);
  EXPECT_TRUE(contains(listing, " => No solution found within the given tolerance"));
}

TEST(WavectRecovery, CommensurateOnlyWithIncommensurateData) {
  Case c{"incommensurate",
         args("4.2 4.2 6.1 90 90 90", "P 4 2 2", "0 0 0.137", "2theta", "0", {"K_COMMENSURATE"}),
         {0, 0, 0.137f},
         'P',
         0,
         false};
  std::vector<std::string> listing, console;
  const auto run = run_case(c, listing, console);
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(contains(console, " => No solutions found! for commensurate special k-vectors"));
  EXPECT_TRUE(contains(listing, " => No solutions found! for commensurate special k-vectors"));
  EXPECT_TRUE(best_list(listing).empty());
}

}  // namespace
