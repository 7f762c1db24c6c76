// The symmetry merge of the Fourier file against gemmi: the unique list
// holds one reflection per orbit of the group (with Friedel mates unless
// the first pattern's Job is 0).
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "library/reflections/reflections_utilities.h"
#include "platform/runtime/format.h"
#include "tests/refinement/reflections/intensity_lists_support.h"
#include "tests/support/oracle.h"

using namespace tessaro;

namespace {

// Writes every reflection of a small index cube to a Fourier file, merges it and checks the result
// against orbit keys from a Python script run on gemmi. The script gets the same indices on its
// input and must answer with one line per reflection in the same order, since the test pairs them
// by position. The merge rewrites the file in place, so the test reads the merged list back under
// the same name.
class ReflectionsMergeOracle : public reflections_test::Intensity_Fixture {};

TEST_F(ReflectionsMergeOracle, UniqueListHoldsOneReflectionPerGemmiOrbit) {
  struct Case {
    const char* symbol;
    float a, b, c, al, be, ga;
  };
  const Case cases[] = {
      {"P 4", 4.0f, 4.0f, 6.0f, 90.0f, 90.0f, 90.0f},      {"P 6", 4.0f, 4.0f, 6.0f, 90.0f, 90.0f, 120.0f},
      {"P -3", 4.0f, 4.0f, 6.0f, 90.0f, 90.0f, 120.0f},    {"P 2 2 2", 4.0f, 5.0f, 6.0f, 90.0f, 90.0f, 90.0f},
      {"C 1 2 1", 5.0f, 6.0f, 7.0f, 90.0f, 100.0f, 90.0f}, {"P 4 3 2", 4.0f, 4.0f, 4.0f, 90.0f, 90.0f, 90.0f},
  };
  std::vector<std::array<int, 3>> hkls;
  std::string input;
  // The cube goes through unfiltered, so reflections with h + k odd also enter the C 1 2 1 case
  // and must survive the merge as orbits of their own.
  for (int h = -2; h <= 2; ++h)
    for (int k = -2; k <= 2; ++k)
      for (int l = -2; l <= 2; ++l)
        if (h != 0 || k != 0 || l != 0) {
          hkls.push_back({h, k, l});
          input += std::to_string(h) + " " + std::to_string(k) + " " + std::to_string(l) + "\n";
        }
  for (const auto& c : cases) {
    // In P 4, (0 0 1) and (0 0 -1) are two orbits for Job 0 and one for Job 1.
    for (int job : {0, 1}) {
      start();
      reflections_test::set_phase(1, c.a, c.b, c.c, c.al, c.be, c.ga, c.symbol);
      pattern_control.job(1) = job;
      const auto res = klvr_test::run_python("tests/refinement/reflections/oracles/merge_orbits.py",
                                             {c.symbol, job == 0 ? "0" : "1"}, input);
      ASSERT_EQ(res.status, 0) << res.err;
      std::set<std::string> orbits;
      std::map<std::string, std::string> key_of;
      std::istringstream in(res.out);
      std::string line;
      for (const auto& hk : hkls) {
        ASSERT_TRUE(std::getline(in, line));
        orbits.insert(line);
        key_of[std::to_string(hk[0]) + " " + std::to_string(hk[1]) + " " + std::to_string(hk[2])] = line;
      }
      rt::OpenOptions opt;
      opt.status = rt::OpenStatus::replace;
      rt::open_unit(40, "orbits.fou", opt);
      for (const auto& hk : hkls) {
        const float s = klvr_reflections_utilities::hs_r(
            rt::Vec3<float>(static_cast<float>(hk[0]), static_cast<float>(hk[1]), static_cast<float>(hk[2])),
            phase_cells(1));
        // Fcalc, phase, Fobs and sigma are the same in every record, so only the indices and s
        // tell the records apart.
        rt::write_formatted(40, "(3i4,5f14.6)", rt::OutList(hk[0], hk[1], hk[2], 1.0f, 0.0f, 1.0f, 1.0f, s));
      }
      rt::flush_unit(40);
      merge_equivalent_reflections(40, 1);
      rt::close_unit(40);
      std::set<std::string> seen;
      for (const auto& rec : klvr_test::read_lines("orbits.fou")) {
        int h = 0, k = 0, l = 0;
        ASSERT_EQ(rt::read_formatted(rec, "(3i4)", rt::InList(&h, &k, &l)), 0);
        const auto key = key_of[std::to_string(h) + " " + std::to_string(k) + " " + std::to_string(l)];
        EXPECT_TRUE(seen.insert(key).second) << c.symbol << " job " << job << ": orbit " << key << " twice";
      }
      // The insert above catches an orbit listed twice; this comparison catches one that was lost.
      EXPECT_EQ(seen, orbits) << c.symbol << " job " << job;
    }
  }
}

}  // namespace
