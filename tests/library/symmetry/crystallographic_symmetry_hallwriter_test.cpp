// The Hall-symbol writer on records of known reduced operators: the symbols
// it writes, the table match, the refusals and what a refusal leaves alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/symmetry/crystallographic_symmetry.h"
#include "library/tables/symmetry_tables.h"

namespace cs = klvr_crystallographic_symmetry;

namespace {

// A record holding the reduced operators as given, completed with their
// inversion partners (centre codes 0 and 2) and centring copies, as the
// constructor completes a decoded group.
cs::Spg_Type make_record(const std::vector<std::string>& ops, const std::string& letter, int code,
                         cs::Vec3f centre = cs::Vec3f(0.0f, 0.0f, 0.0f)) {
  cs::Spg_Type g;
  g.lattice_letter = letter;
  g.centre_code = code;
  g.centre_origin = centre;
  g.reduced_count = static_cast<int32_t>(ops.size());
  for (std::size_t k = 0; k < ops.size(); ++k) {
    cs::read_xsym(rt::ftext(40, ops[k]), 1, g.operators[k].rotation, g.operators[k].translation.view());
    EXPECT_FALSE(cs::symm_error) << ops[k];
  }
  int m = static_cast<int>(ops.size());
  if (code != 1) {
    for (int k = 0; k < m; ++k) {
      cs::Symop_Type& p = g.operators[static_cast<std::size_t>(m + k)];
      for (int q = 0; q < 9; ++q) p.rotation.m[q] = -g.operators[static_cast<std::size_t>(k)].rotation.m[q];
      for (int i = 0; i < 3; ++i)
        p.translation.v[i] = 2.0f * centre.v[i] - g.operators[static_cast<std::size_t>(k)].translation.v[i];
    }
    m *= 2;
  }
  cs::latsym(letter);
  int next = m;
  for (int l = 2; l <= cs::current_lattice_count; ++l)
    for (int k = 0; k < m; ++k) {
      cs::Symop_Type c = g.operators[static_cast<std::size_t>(k)];
      for (int i = 0; i < 3; ++i)
        c.translation.v[i] += cs::current_lattice_vectors[static_cast<std::size_t>(l - 1)].v[i];
      g.operators[static_cast<std::size_t>(next++)] = c;
    }
  g.multiplicity = next;
  g.centring_count = cs::current_lattice_count;
  return g;
}

struct Case {
  const char* name;
  std::vector<std::string> ops;
  const char* letter;
  int code;
  cs::Vec3f centre;
  const char* symbol;  // as stored, 16 characters trimmed on the right
};

TEST(CrystallographicSymmetryHallWriter, SymbolsOfKnownOperatorSets) {
  const cs::Vec3f o(0.0f, 0.0f, 0.0f);
  const std::vector<Case> cases = {
      {"identity", {"x,y,z"}, "P", 1, o, " P 1"},
      {"inversion", {"x,y,z"}, "P", 2, o, "-P 1"},
      {"two-fold y", {"x,y,z", "-x,y,-z"}, "P", 1, o, " P 2y"},
      {"screw y", {"x,y,z", "-x,y+1/2,-z"}, "P", 1, o, " P 2yb"},
      {"P 2 2 2", {"x,y,z", "-x,-y,z", "-x,y,-z", "x,-y,-z"}, "P", 1, o, " P 2 2"},
      {"P 21 21 21", {"x,y,z", "-x+1/2,-y,z+1/2", "-x,y+1/2,-z+1/2", "x+1/2,-y+1/2,-z"}, "P", 1, o, " P 2ac 2ab"},
      {"P m m 2", {"x,y,z", "-x,-y,z", "x,-y,z", "-x,y,z"}, "P", 1, o, " P 2 -2"},
      {"P 31", {"x,y,z", "-y,x-y,z+1/3", "-x+y,-x,z+2/3"}, "P", 1, o, " P 31"},
      {"P 63", {"x,y,z", "-y,x-y,z", "-x+y,-x,z", "-x,-y,z+1/2", "y,-x+y,z+1/2", "x-y,x,z+1/2"}, "P", 1, o, " P 6c"},
      {"P 41", {"x,y,z", "-y,x,z+1/4", "-x,-y,z+1/2", "y,-x,z+3/4"}, "P", 1, o, " P 4w"},
      {"P 43", {"x,y,z", "-y,x,z+3/4", "-x,-y,z+1/2", "y,-x,z+1/4"}, "P", 1, o, " P 4cw"},
      {"P 6 2 2",
       {"x,y,z", "-y,x-y,z", "-x+y,-x,z", "-x,-y,z", "y,-x+y,z", "x-y,x,z", "y,x,-z", "x-y,-y,-z", "-x,-x+y,-z",
        "-y,-x,-z", "-x+y,y,-z", "x,x-y,-z"},
       "P",
       1,
       o,
       " P 6 2"},
      {"P 3 1 2", {"x,y,z", "-y,x-y,z", "-x+y,-x,z", "-y,-x,-z", "-x+y,y,-z", "x,x-y,-z"}, "P", 1, o, " P 3 2"},
      {"P 3 2 1", {"x,y,z", "-y,x-y,z", "-x+y,-x,z", "y,x,-z", "x-y,-y,-z", "-x,-x+y,-z"}, "P", 1, o, " P 3 2\""},
      {"P 2 3",
       {"x,y,z", "-x,-y,z", "-x,y,-z", "x,-y,-z", "z,x,y", "z,-x,-y", "-z,-x,y", "-z,x,-y", "y,z,x", "-y,z,-x",
        "y,-z,-x", "-y,-z,x"},
       "P",
       1,
       o,
       " P 2 2 3"},
      {"I 41", {"x,y,z", "-y,x+1/2,z+1/4", "-x+1/2,-y+1/2,z+1/2", "y+1/2,-x,z+3/4"}, "I", 1, o, " I 4bw"},
      {"C 2/c", {"x,y,z", "-x+1/2,y+1/2,-z+1/2"}, "C", 2, o, "-C 2yc"},
      {"inversion at 1/4,0,0", {"x,y,z"}, "P", 0, cs::Vec3f(0.25f, 0.0f, 0.0f), " P 1 -1a"},
      // A centre given at negative coordinates is the same centre modulo
      // the cell.
      {"inversion at -1/4,0,0", {"x,y,z"}, "P", 0, cs::Vec3f(-0.25f, 0.0f, 0.0f), " P 1 -1a"},
      // Two improper generators of an acentric group keep both signs.
      {"P -4 m 2",
       {"x,y,z", "-x,-y,z", "y,-x,-z", "-y,x,-z", "x,-y,z", "-x,y,z", "y,x,-z", "-y,-x,-z"},
       "P",
       1,
       o,
       " P -4 -2"},
  };
  for (const Case& c : cases) {
    cs::Spg_Type g = make_record(c.ops, c.letter, c.code, c.centre);
    rt::clear_error(cs::symm_error, cs::symm_error_message);
    std::string out(20, '#');
    cs::get_hallsymb_from_gener(g, &out);
    ASSERT_FALSE(cs::symm_error) << c.name << ": " << cs::symm_error_message;
    EXPECT_EQ(std::string(g.hall_symbol.trimmed()), c.symbol) << c.name;
    EXPECT_EQ(out, rt::ftext(20, c.symbol)) << c.name;
  }
}

TEST(CrystallographicSymmetryHallWriter, TableMatchNamesTheGroup) {
  cs::Spg_Type g = make_record({"x,y,z", "-x+1/2,-y,z+1/2", "-x,y+1/2,-z+1/2", "x+1/2,-y+1/2,-z"}, "P", 1);
  cs::get_hallsymb_from_gener(g);
  EXPECT_EQ(g.number, 19);
  EXPECT_EQ(std::string(g.hm_symbol.trimmed()), "P 21 21 21");
  EXPECT_EQ(std::string(g.laue_class.trimmed()), "mmm");
  EXPECT_EQ(std::string(g.point_group.trimmed()), "222");
  EXPECT_FLOAT_EQ(g.asym_unit[1](1), 0.5f);

  // P -4 m 2 keeps its own number: its symbol is not that of P -4 2 m.
  cs::Spg_Type p;
  cs::set_spacegroup("P -4 m 2", p);
  ASSERT_FALSE(cs::symm_error) << cs::symm_error_message;
  p.number = 0;
  cs::get_hallsymb_from_gener(p);
  ASSERT_FALSE(cs::symm_error) << cs::symm_error_message;
  EXPECT_EQ(std::string(p.hall_symbol.trimmed()), " P -4 -2");
  EXPECT_EQ(p.number, 115);

  // A symbol outside the table changes only the Hall symbol.
  cs::Spg_Type q = make_record({"x,y,z"}, "P", 0, cs::Vec3f(0.25f, 0.0f, 0.0f));
  q.number = 7;
  cs::get_hallsymb_from_gener(q);
  EXPECT_EQ(q.number, 7);
  EXPECT_EQ(std::string(q.hm_symbol.trimmed()), "unknown");
}

TEST(CrystallographicSymmetryHallWriter, RefusalsLeaveTheRecordAlone) {
  struct Refusal {
    const char* name;
    cs::Spg_Type g;
    const char* message_start;
  };
  std::vector<Refusal> refusals;
  // Five generator entries: -1 off the origin, the body-diagonal three-fold
  // and three face-diagonal two-folds.
  refusals.push_back({"five generators",
                      make_record({"x,y,z", "z,x,y", "y,z,x", "-y,-x,-z", "-x,-z,-y", "-z,-y,-x"}, "P", 0,
                                  cs::Vec3f(0.25f, 0.25f, 0.25f)),
                      " Error in generators"});
  // A screw translation of 1/8 cannot be written in twelfths.
  refusals.push_back({"eighths", make_record({"x,y,z", "-x,-y,z+1/8"}, "P", 1), " Error in generators: the operators"});
  // An unconventional centring has no Hall letter.
  {
    cs::Spg_Type z = make_record({"x,y,z"}, "P", 1);
    z.lattice_letter = "Z";
    refusals.push_back({"Z lattice", z, " Error in generators: the operators"});
  }
  // More reduced operators than any group needs.
  {
    cs::Spg_Type big = make_record({"x,y,z"}, "P", 1);
    big.reduced_count = 25;
    refusals.push_back({"25 operators", big, " Error in generators: more than 24 reduced operators"});
  }
  // A record never built.
  refusals.push_back({"empty", cs::Spg_Type{}, " Error in generators: the space group holds no operators"});

  for (Refusal& r : refusals) {
    rt::clear_error(cs::symm_error, cs::symm_error_message);
    const cs::Spg_Type before = r.g;
    std::string out = "untouched";
    cs::get_hallsymb_from_gener(r.g, &out);
    EXPECT_TRUE(cs::symm_error) << r.name;
    EXPECT_EQ(cs::symm_error_message.rfind(r.message_start, 0), 0u) << r.name << ": " << cs::symm_error_message;
    EXPECT_EQ(cs::symm_error_message.size(), 150u);
    EXPECT_EQ(out, "untouched") << r.name;
    EXPECT_EQ(std::string(r.g.hall_symbol.view()), std::string(before.hall_symbol.view())) << r.name;
    EXPECT_EQ(r.g.number, before.number) << r.name;
  }
}

// Without a table match the error state is not touched; the check of the
// symbol leaves the current lattice as it was.
TEST(CrystallographicSymmetryHallWriter, KeepsAnEarlierErrorAndTheCurrentLattice) {
  cs::Spg_Type g = make_record({"x,y,z"}, "C", 0, cs::Vec3f(0.25f, 0.0f, 0.0f));
  cs::latsym("F");
  rt::set_error(cs::symm_error, cs::symm_error_message, " earlier failure");
  cs::get_hallsymb_from_gener(g);
  EXPECT_TRUE(cs::symm_error);
  EXPECT_EQ(std::string(rt::trim(cs::symm_error_message)), " earlier failure");
  EXPECT_EQ(std::string(g.hall_symbol.trimmed()), " C 1 -1a");
  EXPECT_EQ(cs::current_lattice_letter, "F");
  EXPECT_EQ(cs::current_lattice_count, 4);
}

}  // namespace
