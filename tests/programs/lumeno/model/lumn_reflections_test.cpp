// The reflection list lumeno generates for a structure (sin(theta)/lambda
// from 0.0001 to 1/d_min, systematic absences left out) against gemmi's
// enumeration and its absence rule, for the structures of the
// structure-factor tests.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <tuple>

#include "tests/library/structure_factors/sf_test_support.h"

namespace {

TEST(LumnReflections, GeneratedListsAgreeWithGemmi) {
  const float d_min = 0.8f;
  for (const sf_test::Structure& s : sf_test::structures()) {
    sf_test::Built b = sf_test::build(s, 0.0f);
    int32_t n = 0;
    klvr_reflections_utilities::hkl_gen_sxtal_list(b.cell, b.group, 0.0001f, 1.0f / d_min, n, b.reflections);
    std::vector<std::string> args{"present"};
    for (float v : s.cell) {
      std::ostringstream w;
      w.precision(9);
      w << v;
      args.push_back(w.str());
    }
    args.push_back("0.0001");
    args.push_back("1.25");
    std::istringstream hall{std::string(rt::trim(b.group.hall_symbol.view()))};
    for (std::string w; hall >> w;) args.push_back(w);
    const auto r = klvr_test::run_python("tests/programs/lumeno/oracles/lumn_frames.py", args);
    ASSERT_EQ(r.status, 0) << r.err;
    std::set<std::tuple<int, int, int>> want, got;
    std::istringstream in(r.out);
    int h, k, l;
    while (in >> h >> k >> l) want.insert({h, k, l});
    for (int32_t j = 1; j <= b.reflections.n_items; ++j) {
      const auto& x = b.reflections.items(j).indices;
      got.insert({x(1), x(2), x(3)});
    }
    EXPECT_EQ(static_cast<std::size_t>(b.reflections.n_items), got.size()) << s.name << ": no reflection twice";
    EXPECT_EQ(got, want) << s.name;
  }
}

}  // namespace
