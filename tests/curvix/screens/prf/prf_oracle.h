// The independent reading of a profile file and of its run's reflection
// list (oracles/prf_points.py, numpy) for the round trips with the
// refinement program.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/oracle.h"

namespace curvix_prf_test {

namespace fs = std::filesystem;

struct Oracle {
  std::vector<std::array<float, 4>> points;
  struct Hkl {
    int phase, h, k, l;
    float tt;  // the list's position column (2theta, or Dtt1 d for time of flight)
    float d;
  };
  std::vector<Hkl> hkl;
};

inline Oracle oracle(const fs::path& prf, const fs::path& hkl) {
  const klvr_test::ProcessResult r =
      klvr_test::run_python("tests/curvix/screens/prf/oracles/prf_points.py", {prf.string(), hkl.string()});
  EXPECT_EQ(r.status, 0) << r.err;
  Oracle o;
  std::istringstream s(r.out);
  for (std::string tag; s >> tag;) {
    if (tag == "P") {
      std::array<float, 4> p{};
      for (float& v : p) {
        std::string w;
        s >> w;
        v = std::stof(w);
      }
      o.points.push_back(p);
    } else {
      Oracle::Hkl h{};
      s >> h.phase >> h.h >> h.k >> h.l >> h.tt >> h.d;
      o.hkl.push_back(h);
    }
  }
  return o;
}

}  // namespace curvix_prf_test
