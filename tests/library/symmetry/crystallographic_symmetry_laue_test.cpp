// Laue-class and point-group symbols, rotation types, the reference
// rotations and the classification of reduced operator sets.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "library/symmetry/crystallographic_symmetry.h"

namespace cs = klvr_crystallographic_symmetry;

namespace {

// Checks how rotation matrices are typed, matched against the reference rotations and counted up
// to a point group and Laue class, along with the symbol lookups by number. Operators are written
// as x,y,z texts, which rot() parses into matrices; group() gathers them into a record and
// classify() passes it to get_laue_pg. Failures show in the module-wide symm_error, and rot()
// expects it to be clear after parsing, so a flag seen after a later call comes from that call.
cs::Mat3i rot(std::string_view text) {
  cs::Mat3i r;
  cs::read_xsym(text, 1, r, std::nullopt, false);
  EXPECT_FALSE(cs::symm_error) << text;
  return r;
}

std::string message() { return std::string(rt::trim(cs::symm_error_message)); }

TEST(CrystSymLaueStrings, NumbersToSymbols) {
  // The marker text shows whether a call wrote to its output; a shorter symbol must blank out the
  // rest of it.
  std::string t = rt::ftext(5, "keep");
  cs::get_laue_str(15, t);
  EXPECT_EQ(t, "m3   ");
  cs::get_laue_str(16, t);
  EXPECT_EQ(t, "m3m  ");
  cs::get_laue_str(7, t);
  EXPECT_EQ(t, "-3m R");
  EXPECT_FALSE(cs::symm_error);
  // Valid numbers run from 1 to 16. Outside them the error is raised and the caller's text stays
  // as it was.
  for (int bad : {0, 17, -3}) {
    t = rt::ftext(5, "keep");
    cs::get_laue_str(bad, t);
    EXPECT_TRUE(cs::symm_error) << bad;
    EXPECT_EQ(message(), " Laue Number Incorrect");
    EXPECT_EQ(t, "keep ");
  }
  std::string two(2, ' ');
  cs::get_laue_str(5, two);  // cut to the caller's length
  EXPECT_FALSE(cs::symm_error);
  EXPECT_EQ(two, "4/");

  std::string p(5, ' ');
  cs::get_pointgroup_str(39, p);
  EXPECT_EQ(p, "m-3m ");
  cs::get_pointgroup_str(8, p);
  EXPECT_EQ(p, "m2m  ");
  // Point-group numbers end at 39; the previous m2m has to survive both failures.
  for (int bad : {0, 40}) {
    cs::get_pointgroup_str(bad, p);
    EXPECT_TRUE(cs::symm_error);
    EXPECT_EQ(message(), " Point Group Number Incorrect");
    EXPECT_EQ(p, "m2m  ");
  }
}

TEST(CrystSymLaueAxes, RotationTypes) {
  struct Case {
    const char* text;
    int type;
  };
  // The determinant gives the sign and the trace the order: for proper rotations, traces 3, -1, 0,
  // 1 and 2 mean 1, 2, 3, 4 and 6. So -y,x-y,z, with trace 0 - 1 + 1 = 0, is threefold. An
  // improper matrix gets the type of its negative with a minus sign, as x,y,-z gives -2.
  const Case cases[] = {
      {"x,y,z", 1},     {"-x,-y,z", 2}, {"-y,x-y,z", 3},   {"-y,x,z", 4},   {"x-y,x,z", 6},
      {"-x,-y,-z", -1}, {"x,y,-z", -2}, {"y,-x+y,-z", -3}, {"y,-x,-z", -4}, {"-x+y,-x,-z", -6},
      {"y,x,-z", 2},    {"z,x,y", 3},   {"-x,y,z", -2},
  };
  for (const Case& c : cases) EXPECT_EQ(cs::axes_rotation(rot(c.text)), c.type) << c.text;
  // trace 2, determinant -1; trace 5; determinant 0.
  EXPECT_EQ(cs::axes_rotation(cs::Mat3i::rows(1, 0, 0, 0, 1, 0, 1, 0, 0)), 0);
  // The trace of 2 would suit a sixfold axis, but the determinant is -2, so there is no type.
  EXPECT_EQ(cs::axes_rotation(cs::Mat3i::rows(-1, 0, 0, 0, 1, 0, 0, 0, 2)), 0);
  EXPECT_EQ(cs::axes_rotation(cs::Mat3i::rows(2, 0, 0, 0, 2, 0, 0, 0, 1)), 0);
  // Trace 2 again, now with a singular matrix: the trace alone must not decide.
  EXPECT_EQ(cs::axes_rotation(cs::Mat3i::rows(1, 0, 0, 0, 1, 0, 0, 0, 0)), 0);
}

TEST(CrystSymLaueSearchop, SignedReferenceNumbers) {
  struct Case {
    const char* text;
    int a, b, s;
  };
  // Numbers 1 to 24 and 25 to 36 are two blocks that share some rotations, so the searched range
  // matters: x,y,z is 1 in the full range but 25 in the second block. A negative result means that
  // the inverted matrix matched: y,x,z gives -34 because reference 34 is -y,-x,-z.
  const Case cases[] = {
      {"-x,-y,-z", 1, 24, -1}, {"y,x,z", 25, 36, -34},    {"-y,x-y,z", 1, 36, 26}, {"x,y,z", 1, 36, 1},
      {"x,y,z", 25, 36, 25},   {"-x,-y,z", 1, 36, 2},     {"-x,-y,z", 25, 36, 28}, {"-z,-y,-x", 1, 24, 24},
      {"x,x-y,-z", 1, 36, 36}, {"-x,-x+y,z", 1, 36, -36},
  };
  for (const Case& c : cases) {
    int32_t s = 99;
    cs::searchop(rot(c.text), c.a, c.b, s);
    EXPECT_EQ(s, c.s) << c.text;
    EXPECT_FALSE(cs::symm_error) << c.text;
  }
  // The reference rotations are proper and, within each block, distinct.
  for (int j = 0; j < 36; ++j) {
    EXPECT_GE(cs::axes_rotation(cs::reference_rotations[static_cast<std::size_t>(j)]), 1) << j + 1;
    // Comparison stays inside a block, because the identity, for one, occurs in both.
    for (int k = (j < 24 ? 0 : 24); k < j; ++k)
      EXPECT_FALSE(cs::reference_rotations[static_cast<std::size_t>(j)] ==
                   cs::reference_rotations[static_cast<std::size_t>(k)])
          << j + 1 << " " << k + 1;
  }
}

TEST(CrystSymLaueSearchop, FailuresNameTheRange) {
  const std::string stem = " Try to re-write your S.O. using a rotational part identical to a S.O. of the space group ";
  struct Case {
    const char* text;
    int a, b;
    std::string tail;
  };
  // The two full blocks get a message naming their own group; another range, such as 25 to 30,
  // names both.
  const Case cases[] = {
      {"-y,x-y,z", 1, 24, "P m -3 m"},
      {"z,x,y", 25, 36, "P 6/m m m"},
      {"x,z,y", 25, 30, "P m -3 m or P 6/m m m"},
  };
  for (const Case& c : cases) {
    // A nonzero start shows that a failed search resets the number to 0.
    int32_t s = 5;
    cs::searchop(rot(c.text), c.a, c.b, s);
    EXPECT_EQ(s, 0) << c.text;
    EXPECT_TRUE(cs::symm_error) << c.text;
    EXPECT_EQ(message(), stem + c.tail) << c.text;
  }
  // An empty range keeps a found number, and fails when there is none.
  int32_t s = 7;
  cs::searchop(rot("x,y,z"), 5, 4, s);
  EXPECT_EQ(s, 7);
  EXPECT_FALSE(cs::symm_error);
  // With nothing to search, the incoming value decides the outcome, and 0 counts as not found.
  s = 0;
  cs::searchop(rot("x,y,z"), 5, 4, s);
  EXPECT_EQ(s, 0);
  EXPECT_TRUE(cs::symm_error);
  EXPECT_EQ(message(), stem + "P m -3 m or P 6/m m m");
}

// A group record holding only what the classification reads.
std::unique_ptr<cs::Spg_Type> group(const std::vector<const char*>& ops, int centre_code, bool hexagonal = false) {
  auto g = std::make_unique<cs::Spg_Type>();
  // An empty list gives a count of 0, which the error test uses.
  g->reduced_count = static_cast<int32_t>(ops.size());
  g->centre_code = centre_code;
  g->hexagonal = hexagonal;
  for (std::size_t k = 0; k < ops.size(); ++k) g->operators[k].rotation = rot(ops[k]);
  return g;
}

struct Classified {
  std::string laue, pg;
};

Classified classify(const cs::Spg_Type& g) {
  // Filled with x so that an empty result after trimming proves that the classification blanked
  // both symbols.
  Classified c{std::string(5, 'x'), std::string(5, 'x')};
  cs::get_laue_pg(g, c.laue, c.pg);
  c.laue = std::string(rt::trim(c.laue));
  c.pg = std::string(rt::trim(c.pg));
  return c;
}

TEST(CrystSymLauePg, OrientationOfTheSymbols) {
  struct Case {
    std::vector<const char*> ops;
    int centre;
    bool hexagonal;
    const char* pg;
    const char* laue;
  };
  // Centre codes 0 and 2 both count as centric: x,y,z and -x,y,-z with code 0 make 2/m. The
  // hexagonal flag selects how threefold groups are named. With it, a mirror -y,-x,z gives 3m and
  // y,x,z gives 31m; without it, the threefold axis runs along a cell diagonal and y,x,z gives
  // plain 3m. In the tetragonal rows, mirrors across the cell axes make -4m2 and diagonal ones
  // -42m.
  const Case cases[] = {
      {{"x,y,z"}, 1, false, "1", "-1"},
      {{"x,y,z"}, 2, false, "-1", "-1"},
      {{"x,y,z", "x,-y,z"}, 1, false, "m", "2/m"},
      {{"x,y,z", "-x,y,-z"}, 0, false, "2/m", "2/m"},
      {{"x,y,z", "x,-y,-z", "x,-y,z", "x,y,-z"}, 1, false, "2mm", "mmm"},
      {{"x,y,z", "-x,y,z", "-x,y,-z", "x,y,-z"}, 1, false, "m2m", "mmm"},
      {{"x,y,z", "-x,y,z", "x,-y,z", "-x,-y,z"}, 1, false, "mm2", "mmm"},
      {{"x,y,z", "x,-y,-z", "-x,y,-z", "-x,-y,z"}, 1, false, "222", "mmm"},
      {{"x,y,z", "y,-x,-z", "-x,-y,z", "-y,x,-z", "-x,y,z", "-y,-x,-z", "x,-y,z", "y,x,-z"}, 1, false, "-4m2", "4/mmm"},
      {{"x,y,z", "y,-x,-z", "-x,-y,z", "-y,x,-z", "-y,-x,z", "x,-y,-z", "y,x,z", "-x,y,-z"}, 1, false, "-42m", "4/mmm"},
      {{"x,y,z", "-y,x,z", "-x,-y,z", "y,-x,z", "-x,y,z", "-y,-x,z", "x,-y,z", "y,x,z"}, 1, false, "4mm", "4/mmm"},
      {{"x,y,z", "-y,x,z", "-x,-y,z", "y,-x,z"}, 2, false, "4/m", "4/m"},
      {{"x,y,z", "-y,x-y,z", "-x+y,-x,z"}, 1, true, "3", "-3"},
      {{"x,y,z", "-y,x-y,z", "-x+y,-x,z", "y,x,-z", "x-y,-y,-z", "-x,-x+y,-z"}, 1, true, "32", "-3m"},
      {{"x,y,z", "-y,x-y,z", "-x+y,-x,z", "-y,-x,-z", "-x+y,y,-z", "x,x-y,-z"}, 1, true, "312", "-31m"},
      {{"x,y,z", "-y,x-y,z", "-x+y,-x,z", "-y,-x,z", "-x+y,y,z", "x,x-y,z"}, 1, true, "3m", "-3m"},
      {{"x,y,z", "-y,x-y,z", "-x+y,-x,z", "y,x,z", "x-y,-y,z", "-x,-x+y,z"}, 1, true, "31m", "-31m"},
      {{"x,y,z", "-y,x-y,z", "-x+y,-x,z", "-y,-x,z", "-x+y,y,z", "x,x-y,z"}, 2, true, "-3m", "-3m"},
      {{"x,y,z", "-y,x-y,z", "-x+y,-x,z", "y,x,z", "x-y,-y,z", "-x,-x+y,z"}, 0, true, "-31m", "-31m"},
      {{"x,y,z", "z,x,y", "y,z,x", "y,x,z", "x,z,y", "z,y,x"}, 2, false, "-3m", "-3m"},
      {{"x,y,z", "z,x,y", "y,z,x", "-y,-x,-z", "-x,-z,-y", "-z,-y,-x"}, 1, false, "32", "-3m"},
      {{"x,y,z", "z,x,y", "y,z,x", "y,x,z", "x,z,y", "z,y,x"}, 1, false, "3m", "-3m"},
      {{"x,y,z", "x-y,x,z", "-y,x-y,z", "-x,-y,z", "-x+y,-x,z", "y,-x+y,z"}, 1, true, "6", "6/m"},
      {{"x,y,z", "-y,x-y,z", "-x+y,-x,z", "x,y,-z", "-y,x-y,-z", "-x+y,-x,-z"}, 1, true, "-6", "6/m"},
      {{"x,y,z", "-y,x-y,z", "-x+y,-x,z", "x,y,-z", "-y,x-y,-z", "-x+y,-x,-z", "-y,-x,z", "-x+y,y,z", "x,x-y,z",
        "-y,-x,-z", "-x+y,y,-z", "x,x-y,-z"},
       1,
       true,
       "-6m2",
       "6/mmm"},
      {{"x,y,z", "-y,x-y,z", "-x+y,-x,z", "x,y,-z", "-y,x-y,-z", "-x+y,-x,-z", "y,x,z", "x-y,-y,z", "-x,-x+y,z",
        "y,x,-z", "x-y,-y,-z", "-x,-x+y,-z"},
       1,
       true,
       "-62m",
       "6/mmm"},
  };
  for (const Case& c : cases) {
    const auto g = group(c.ops, c.centre, c.hexagonal);
    const Classified r = classify(*g);
    EXPECT_FALSE(cs::symm_error) << c.pg << message();
    EXPECT_EQ(r.pg, c.pg) << c.ops.size() << " operators, expected " << c.pg;
    EXPECT_EQ(r.laue, c.laue) << c.pg;
  }
}

TEST(CrystSymLauePg, NoClassAndErrors) {
  // Centric trigonal on hexagonal axes without a mirror among the reduced
  // operators: no symbol, no error.
  auto g = group({"x,y,z", "-y,x-y,z", "-x+y,-x,z", "y,x,-z", "x-y,-y,-z", "-x,-x+y,-z"}, 2, true);
  // The same six operators with centre code 1 are the group 32; code 2 needs the mirrors listed
  // instead, as in the -3m row of the table above.
  Classified r = classify(*g);
  EXPECT_FALSE(cs::symm_error);
  EXPECT_EQ(r.pg, "");
  EXPECT_EQ(r.laue, "");
  // Counts that fit no row: five operators with two fourfold axes.
  g = group({"x,y,z", "-y,x,z", "-x,-y,z", "y,-x,z", "x,-y,-z"}, 1);
  // An unmatched count is not an error, so a caller has to test for blank symbols as well as for
  // symm_error.
  r = classify(*g);
  EXPECT_FALSE(cs::symm_error);
  EXPECT_EQ(r.pg, "");
  EXPECT_EQ(r.laue, "");
  // No operators; a rotation that is not crystallographic.
  g = group({}, 1);
  r = classify(*g);
  EXPECT_TRUE(cs::symm_error);
  EXPECT_EQ(message(), " No symmetry operators are given");
  EXPECT_EQ(r.pg, "");
  g = group({"x,y,z", "x,y,z"}, 1);
  // The matrix is replaced after group() has run, so it bypasses the parser. The determinant alone
  // would pass, but no rotation type has trace 4.
  g->operators[1].rotation = cs::Mat3i::rows(2, 1, 0, 1, 1, 0, 0, 0, 1);  // det 1, trace 4
  r = classify(*g);
  EXPECT_TRUE(cs::symm_error);
  EXPECT_EQ(message(), " Rotation Not Determined");
  // The symbols are blank after an error too, not left at the filler.
  EXPECT_EQ(r.laue, "");
}

}  // namespace
