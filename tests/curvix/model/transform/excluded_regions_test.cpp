// The excluded regions on the profile store without a window: a region
// added to the chosen profiles or refused whole, a full profile passed
// over while the others take it, the removal of one region closing the gap,
// and the administration tree's entries with their labels.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "curvix/model/state/modes.h"
#include "curvix/model/state/profile_records.h"
#include "curvix/model/transform/excluded_regions.h"

namespace {

using Regions = std::vector<std::pair<float, float>>;

// Checks adding, refusing and removing excluded regions on the global profile store, and the tree
// and labels that list them. The fixture sets up three named profiles without regions;
// put_regions() writes regions straight into a record, and regions() reads back the first nexcl
// pairs for comparison. Profiles and regions are numbered from 1 in the calls, while the bound
// arrays in a record start at 0. Slots past nexcl do not show up in regions(), so tests that care
// about them look at the arrays directly.
Regions regions(int p) {
  Regions v;
  const crv::Profile_Info& info = crv::profiles_info(p);
  for (int k = 0; k < info.nexcl; ++k)
    v.emplace_back(info.excl_min[static_cast<std::size_t>(k)], info.excl_max[static_cast<std::size_t>(k)]);
  return v;
}

// Regions k .. k + 0.5 for k = 1 .. n.
void put_regions(int p, int n) {
  // Goes past add_excluded_region(), so a test can start from a nearly full or full profile
  // without relying on the function it checks. With n = 100 the last region, 100 to 100.5, is at
  // index 99.
  crv::Profile_Info& info = crv::profiles_info(p);
  info.nexcl = n;
  for (int k = 0; k < n; ++k) {
    info.excl_min[static_cast<std::size_t>(k)] = static_cast<float>(k + 1);
    info.excl_max[static_cast<std::size_t>(k)] = static_cast<float>(k + 1) + 0.5f;
  }
}

// The store is global, so it is emptied on both sides of a test. Three profiles are in use, which
// makes 0 and 4 numbers of profiles that do not exist.
class CurvixExcludedRegionsModel : public ::testing::Test {
 protected:
  void SetUp() override {
    crv::empty_profile_store();
    crv::nperfiles = 3;
    const char* names[] = {"a.dat", "b.dat", "c.dat"};
    for (int p = 1; p <= 3; ++p) crv::profiles_info(p).filename = names[p - 1];
  }
  void TearDown() override { crv::empty_profile_store(); }
};

TEST_F(CurvixExcludedRegionsModel, AddedToTheTickedProfilesOnly) {
  crv::Excl_Add_Outcome out = crv::add_excluded_region(10.0f, 12.5f, {1, 3});
  ASSERT_FALSE(out.failed) << out.message;
  EXPECT_TRUE(out.full.empty());
  EXPECT_EQ(regions(1), (Regions{{10.0f, 12.5f}}));
  EXPECT_TRUE(regions(2).empty());
  EXPECT_EQ(regions(3), regions(1));
  // A second region goes behind the first one in profiles 1 and 3, while profile 2, not ticked
  // before, gets it as its first.
  out = crv::add_excluded_region(20.0f, 21.0f, {1, 2, 3});
  ASSERT_FALSE(out.failed);
  EXPECT_EQ(regions(1), (Regions{{10.0f, 12.5f}, {20.0f, 21.0f}}));
  EXPECT_EQ(regions(2), (Regions{{20.0f, 21.0f}}));
}

TEST_F(CurvixExcludedRegionsModel, RefusalsChangeNothing) {
  struct Case {
    float lower, upper;
    std::vector<int> ticked;
    const char* message;
  };
  // Equal bounds are refused as well as reversed ones. A comparison with NaN is false, so a plain
  // test for lower >= upper would let it through; the two NaN cases require it to be refused with
  // the same message.
  for (const Case& c : {Case{5.0f, 5.0f, {1}, "ERROR: minimal X value >= maximal X value"},
                        Case{6.0f, 5.0f, {1}, "ERROR: minimal X value >= maximal X value"},
                        Case{NAN, 5.0f, {1}, "ERROR: minimal X value >= maximal X value"},
                        Case{1.0f, NAN, {1}, "ERROR: minimal X value >= maximal X value"},
                        Case{1.0f, 2.0f, {}, "ERROR: No profile selected to add excluded region"}}) {
    const crv::Excl_Add_Outcome out = crv::add_excluded_region(c.lower, c.upper, c.ticked);
    EXPECT_TRUE(out.failed) << c.lower << ' ' << c.upper;
    EXPECT_EQ(out.message, c.message);
    EXPECT_TRUE(regions(1).empty());
  }
}

// 99 regions take one more; a profile with 100 is named and passed over,
// the others still get the region.
TEST_F(CurvixExcludedRegionsModel, AFullProfileIsPassedOver) {
  put_regions(1, 99);
  put_regions(2, 100);
  const crv::Excl_Add_Outcome out = crv::add_excluded_region(40.0f, 41.0f, {1, 2, 3});
  // A full profile is not a failure of the call: it is reported in out.full while the rest is
  // carried out.
  EXPECT_FALSE(out.failed);
  EXPECT_EQ(out.full, (std::vector<int>{2}));
  EXPECT_EQ(crv::profiles_info(1).nexcl, 100);
  EXPECT_EQ(crv::profiles_info(1).excl_min[99], 40.0f);
  EXPECT_EQ(crv::profiles_info(2).nexcl, 100);
  // Still the bound put_regions() wrote for region 100, so the new region did not overwrite the
  // last one.
  EXPECT_EQ(crv::profiles_info(2).excl_min[99], 100.0f);
  EXPECT_EQ(regions(3), (Regions{{40.0f, 41.0f}}));
}

TEST_F(CurvixExcludedRegionsModel, RemovingARegionClosesTheGap) {
  put_regions(1, 3);
  put_regions(3, 100);
  EXPECT_TRUE(crv::remove_excluded_region(1, 2));
  EXPECT_EQ(regions(1), (Regions{{1.0f, 1.5f}, {3.0f, 3.5f}}));
  // Region 3 has moved from index 2 to index 1, and the slot it left is set to zero instead of
  // keeping a second copy.
  EXPECT_EQ(crv::profiles_info(1).excl_min[2], 0.0f);
  EXPECT_EQ(crv::profiles_info(1).excl_max[2], 0.0f);
  // The last of a full profile.
  EXPECT_TRUE(crv::remove_excluded_region(3, 100));
  EXPECT_EQ(crv::profiles_info(3).nexcl, 99);
  EXPECT_EQ(crv::profiles_info(3).excl_max[99], 0.0f);
  // Regions and profiles that are not there.
  for (const auto& [p, k] : std::vector<std::pair<int, int>>{{1, 0}, {1, 3}, {2, 1}, {0, 1}, {4, 1}})
    EXPECT_FALSE(crv::remove_excluded_region(p, k)) << p << ' ' << k;
  // The refused calls changed nothing. Region 3 of profile 1 was among them, because after the
  // removal above only two are left.
  EXPECT_EQ(crv::profiles_info(1).nexcl, 2);
  crv::clear_excluded_regions(1);
  EXPECT_TRUE(regions(1).empty());
  EXPECT_EQ(crv::profiles_info(1).excl_min[0], 0.0f);
  crv::clear_all_excluded_regions();
  EXPECT_EQ(crv::profiles_info(3).nexcl, 0);
  EXPECT_EQ(crv::profiles_info(3).excl_max[50], 0.0f);
}

TEST_F(CurvixExcludedRegionsModel, TreeLabels) {
  // The number in brackets takes as much room as it needs. The lower bound is then set
  // right-aligned in 13 characters and the upper one in 12 after the slash, each with four
  // decimals.
  EXPECT_EQ(crv::excl_region_label(1, 10.5f, 12.0f), "(1)      10.5000 /     12.0000");
  EXPECT_EQ(crv::excl_region_label(12, -1.25f, 0.0f), "(12)      -1.2500 /      0.0000");
}

TEST_F(CurvixExcludedRegionsModel, TreeOfEveryProfile) {
  put_regions(1, 2);
  put_regions(3, 100);
  const std::vector<crv::Excl_Tree_Node> tree = crv::excluded_region_tree();
  ASSERT_EQ(tree.size(), 3u);
  EXPECT_EQ(tree[0].text, "a.dat");
  ASSERT_EQ(tree[0].children.size(), 2u);
  EXPECT_EQ(tree[0].children[1].region, 2);
  EXPECT_EQ(tree[0].children[1].text, "(2)       2.0000 /      2.5000");
  EXPECT_EQ(tree[1].profile, 2);
  ASSERT_EQ(tree[1].children.size(), 1u);
  // A profile without regions still gets one child carrying the text. Its region number 0 matches
  // no real region, and remove_excluded_region() refuses it.
  EXPECT_EQ(tree[1].children[0].region, 0);
  EXPECT_EQ(tree[1].children[0].text, "No excluded regions");
  EXPECT_EQ(tree[2].children.back().text, "(100)     100.0000 /    100.5000");
}

}  // namespace
