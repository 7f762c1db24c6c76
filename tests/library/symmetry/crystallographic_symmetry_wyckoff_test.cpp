// Wyckoff orbits of a representative position and the listing of the
// Wyckoff positions of a group.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/units.h"
#include "tests/library/symmetry/symmetry_test_support.h"
#include "tests/support/files.h"

namespace {

using klvr_symmetry_test::group;

namespace cs = klvr_crystallographic_symmetry;

std::vector<std::string> orbit(const cs::Spg_Type& g, std::string_view rep, int32_t& n) {
  std::vector<rt::FixedText<40>> texts(cs::max_orbit_positions, rt::FixedText<40>("junk"));
  cs::wyckoff_orbit(g, rep, n, rt::View1<rt::FixedText<40>>(texts.data(), cs::max_orbit_positions));
  std::vector<std::string> v;
  for (const auto& t : texts) v.emplace_back(rt::trim(t.view()));
  return v;
}

TEST(CrystallographicSymmetryWyckoff, OrbitOfARepresentative) {
  const cs::Spg_Type p1 = group("-P 1");
  int32_t n = -1;
  std::vector<std::string> v = orbit(p1, "   ", n);
  EXPECT_EQ(n, 0);
  for (const auto& t : v) EXPECT_EQ(t, "");
  v = orbit(p1, "0,0,0", n);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(v[0], "0,0,0");
  EXPECT_EQ(v[1], "");
  // The representative is stored left-adjusted as given.
  v = orbit(p1, "  x,y,z", n);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(v[0], "x,y,z");
  EXPECT_EQ(v[1], "-x,-y,-z");

  // General position: all operators of a primitive group, the operators
  // without centring copies in a centred one.
  const cs::Spg_Type pm = group("P m m m");
  orbit(pm, "x,y,z", n);
  EXPECT_EQ(n, pm.multiplicity);
  const cs::Spg_Type fm = group("F m -3 m");
  v = orbit(fm, "x,y,z", n);
  EXPECT_EQ(n, fm.multiplicity / fm.centring_count);
  EXPECT_EQ(n, 48);
  // 4b of F m -3 m: one text, the centring images dropped.
  v = orbit(fm, "1/2,1/2,1/2", n);
  EXPECT_EQ(n, 1);
  // 24d: 0,1/4,1/4 gives six texts (twenty-four with the centrings).
  v = orbit(fm, "0,1/4,1/4", n);
  EXPECT_EQ(n, 6);
  // A special position of P 21/c: the image of x,1/4,z.
  v = orbit(group("P 1 21/c 1"), "0,1/2,1/2", n);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(v[1], "0,0,0");
  // The reader's complaint about the singular matrix is not an error: no
  // flag, and no text left for the next caller to show.
  EXPECT_FALSE(cs::symm_error);
  EXPECT_EQ(rt::trim(cs::symm_error_message), "");
}

cs::Wyckoff_Info_Type three_orbits() {
  cs::Wyckoff_Info_Type w;
  w.orbit_count = 3;
  const std::vector<std::vector<std::string>> texts = {
      {"x,y,z", "-x,-y,z", "-x,y,-z", "x,-y,-z"}, {"0,0,z", "0,0,-z"}, {"0,0,0"}};
  for (int j = 0; j < 3; ++j) {
    auto& o = w.orbits[static_cast<std::size_t>(j)];
    o.position_count = static_cast<int32_t>(texts[static_cast<std::size_t>(j)].size());
    o.multiplicity = o.position_count;
    for (int k = 0; k < o.position_count; ++k)
      o.positions[static_cast<std::size_t>(k)] = texts[static_cast<std::size_t>(j)][static_cast<std::size_t>(k)];
  }
  return w;
}

std::string pad(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}

// One listing row: multiplicity and letter, then three texts at columns 30,
// 50 and 70, each 40 characters wide (the next one overwrites the first
// from its column on).
std::string row(std::string head, const std::string& a, const std::string& b, const std::string& c) {
  std::string r = pad(head, 29) + pad(a, 40);
  r = r.substr(0, 49) + pad(b, 40);
  r = r.substr(0, 69) + pad(c, 40);
  return r;
}

std::vector<std::string> listing(const cs::Wyckoff_Info_Type& w, std::optional<bool> sort) {
  EXPECT_EQ(rt::open_unit(21, "wyckoff_listing.txt", {rt::OpenStatus::replace}), 0);
  cs::write_wyckoff(w, "P 2 2 2  ", 21, sort);
  rt::close_unit(21);
  return klvr_test::read_lines("wyckoff_listing.txt");
}

TEST(CrystallographicSymmetryWyckoff, ListingLayout) {
  const std::vector<std::string> head = {
      "", " => Special Wyckoff Positions for P 2 2 2", " ",
      "    Multp     Site        Representative Coordinates (centring translations excluded)"};
  // Sorted: the orbit of four texts first, with letter c; two rows.
  std::vector<std::string> expected = head;
  expected.push_back(row("      4       c", "x,y,z", "-x,-y,z", "-x,y,-z"));
  expected.push_back(row("", "x,-y,-z", "", ""));
  expected.push_back(" ");
  expected.push_back(row("      2       b", "0,0,z", "0,0,-z", ""));
  expected.push_back(" ");
  expected.push_back(row("      1       a", "0,0,0", "", ""));
  expected.push_back(" ");
  EXPECT_EQ(listing(three_orbits(), true), expected);

  // Unsorted: the third orbit is printed first, with letter c.
  const std::vector<std::string> unsorted = listing(three_orbits(), std::nullopt);
  ASSERT_EQ(unsorted.size(), expected.size());
  EXPECT_EQ(unsorted[4], row("      1       c", "0,0,0", "", ""));
  EXPECT_EQ(unsorted[6], row("      2       b", "0,0,z", "0,0,-z", ""));
  EXPECT_EQ(unsorted[8], row("      4       a", "x,y,z", "-x,-y,z", "-x,y,-z"));

  // No orbit, no listing.
  EXPECT_TRUE(listing(cs::Wyckoff_Info_Type{}, true).empty());
}

}  // namespace
