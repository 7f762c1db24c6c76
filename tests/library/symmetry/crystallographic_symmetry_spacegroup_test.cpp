// The space-group constructor: the routes chosen for numbers, symbols,
// generators and complete lists, the fields each route fills, the order of
// the completed operators, and its failures.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "library/symmetry/crystallographic_symmetry.h"
#include "library/tables/symmetry_tables.h"

namespace {

namespace cs = klvr_crystallographic_symmetry;
namespace tab = klvr_symmetry_tables;

// Trailing blanks removed.
std::string trimmed(std::string_view s) { return std::string(rt::trim(s)); }

cs::Spg_Type build(std::string_view symbol, std::optional<std::string_view> mode = std::nullopt) {
  cs::Spg_Type g;
  cs::set_spacegroup(symbol, g, std::nullopt, std::nullopt, mode);
  return g;
}

cs::Spg_Type build_from(const std::vector<std::string>& texts, std::string_view mode, std::string_view symbol = "") {
  cs::Spg_Type g;
  cs::set_spacegroup(symbol, g, rt::View1<const std::string>(texts.data(), static_cast<int>(texts.size())),
                     static_cast<int32_t>(texts.size()), mode.empty() ? std::nullopt : std::optional(mode));
  return g;
}

std::vector<std::string> symbols(const cs::Spg_Type& g) {
  std::vector<std::string> v;
  for (int i = 0; i < g.multiplicity; ++i) v.push_back(trimmed(g.operator_symbols[static_cast<std::size_t>(i)].view()));
  return v;
}

std::string message() { return trimmed(cs::symm_error_message); }

TEST(CrystallographicSymmetrySpacegroup, HermannMauguinSymbolOfTheTable) {
  const cs::Spg_Type g = build("P 21/c");
  ASSERT_FALSE(cs::symm_error) << message();
  EXPECT_EQ(g.number, 14);
  EXPECT_EQ(trimmed(g.hm_symbol.view()), "P 21/c");
  EXPECT_EQ(trimmed(g.hall_symbol.view()), "-P 2ybc");
  EXPECT_EQ(trimmed(g.setting_text.view()), "IT (Generated from Hermann-Mauguin symbol)");
  EXPECT_EQ(g.generator_count, 1);
  EXPECT_EQ(trimmed(g.crystal_system.view()), "Monoclinic");
  EXPECT_EQ(trimmed(g.laue_class.view()), "2/m");
  EXPECT_EQ(trimmed(g.point_group.view()), "2/m");
  EXPECT_EQ(trimmed(g.setting_code.view()), "b1");
  EXPECT_EQ(g.lattice_letter.view(), "P");
  EXPECT_EQ(g.lattice_symbol.view(), "mP");
  EXPECT_EQ(trimmed(g.lattice_text.view()), "  P: { 000 }");
  EXPECT_EQ(g.centring_count, 1);
  EXPECT_EQ(g.centre_code, 2);
  EXPECT_EQ(trimmed(g.centre_text.view()), "Centric (-1 at origin)");
  EXPECT_EQ(g.reduced_count, 2);
  EXPECT_EQ(g.multiplicity, 4);
  EXPECT_EQ(symbols(g), (std::vector<std::string>{"x,y,z", "-x,y+1/2,-z+1/2", "-x,-y,-z", "x,-y+1/2,z+1/2"}));
  EXPECT_FALSE(g.hexagonal);
  // Asymmetric unit: the table's 24ths.
  EXPECT_EQ(g.asym_unit[0], cs::Vec3f(0.0f, 0.0f, 0.0f));
  EXPECT_EQ(g.asym_unit[1], cs::Vec3f(1.0f, 0.25f, 1.0f));
  // Wyckoff positions 2a .. 2d.
  ASSERT_EQ(g.wyckoff.orbit_count, 4);
  const auto& a = g.wyckoff.orbits[0];
  EXPECT_EQ(a.multiplicity, 2);
  ASSERT_EQ(a.position_count, 2);
  EXPECT_EQ(trimmed(a.positions[0].view()), "0,0,0");
  EXPECT_EQ(trimmed(a.positions[1].view()), "0,1/2,1/2");
  EXPECT_EQ(trimmed(a.positions[2].view()), "");
  // Operator texts after the multiplicity keep their initial value.
  EXPECT_EQ(trimmed(g.operator_symbols[4].view()), "?");
}

TEST(CrystallographicSymmetrySpacegroup, NumberIsBuiltFromTheHallSymbolOfItsFirstRow) {
  const cs::Spg_Type g = build("14");
  ASSERT_FALSE(cs::symm_error) << message();
  EXPECT_EQ(g.number, 14);
  EXPECT_EQ(trimmed(g.hm_symbol.view()), "P 1 21/c 1");
  EXPECT_EQ(trimmed(g.setting_text.view()), "Generated from Hall symbol");
  EXPECT_EQ(g.generator_count, 1);
  EXPECT_EQ(g.multiplicity, 4);
  // The Wyckoff table keys this setting as "P 21/C": the orbits are found
  // through the row of the same Hall symbol.
  EXPECT_EQ(g.wyckoff.orbit_count, 4);
  EXPECT_EQ(g.wyckoff.orbits[3].multiplicity, 2);
}

TEST(CrystallographicSymmetrySpacegroup, NumbersOutsideTheTable) {
  for (const char* text : {"0", "231", "-5"}) {
    const cs::Spg_Type g = build(text);
    EXPECT_TRUE(cs::symm_error) << text;
    EXPECT_EQ(message(), " Number of Space Group out of limits");
    EXPECT_EQ(g.number, 0);
    EXPECT_EQ(trimmed(g.hm_symbol.view()), "unknown");
    EXPECT_EQ(g.multiplicity, 0);
    EXPECT_EQ(g.centre_code, -1);
  }
  const cs::Spg_Type g = build("230");
  EXPECT_FALSE(cs::symm_error) << message();
  EXPECT_EQ(g.multiplicity, 96);
  EXPECT_EQ(trimmed(g.hm_symbol.view()), "I a -3 d");
}

TEST(CrystallographicSymmetrySpacegroup, SevenSymbolsAreBuiltFromTheirHallSymbolsUnlessTheModeSaysOtherwise) {
  cs::Spg_Type g = build("P N M 21");
  ASSERT_FALSE(cs::symm_error) << message();
  EXPECT_EQ(trimmed(g.setting_text.view()), "Generated from Hall symbol");
  EXPECT_EQ(g.number, 31);
  g = build("P N M 21", "HMS");
  ASSERT_FALSE(cs::symm_error) << message();
  EXPECT_EQ(trimmed(g.setting_text.view()), "IT (Generated from Hermann-Mauguin symbol)");
  EXPECT_EQ(g.generator_count, 2);
}

TEST(CrystallographicSymmetrySpacegroup, SettingSuffixGoesThroughTheHallSymbol) {
  const cs::Spg_Type g = build("P N N N:1", "HMS");
  ASSERT_FALSE(cs::symm_error) << message();
  EXPECT_EQ(g.number, 48);
  EXPECT_EQ(trimmed(g.setting_text.view()), "Generated from Hall symbol");
  EXPECT_EQ(trimmed(g.hall_symbol.view()), "P 2 2 -1n");
  EXPECT_EQ(trimmed(g.hm_symbol.view()), "P n n n:1");
  EXPECT_EQ(g.generator_count, 2);
  // Inversion centre at (1/4, 1/4, 1/4).
  EXPECT_EQ(g.centre_code, 0);
  EXPECT_EQ(g.centre_origin, cs::Vec3f(0.25f, 0.25f, 0.25f));
  EXPECT_EQ(trimmed(g.centre_text.view()), "Centric (-1 not at origin)  Gen(-1):-x+1/2,-y+1/2,-z+1/2");
  EXPECT_EQ(trimmed(g.operator_symbols[static_cast<std::size_t>(g.reduced_count)].view()), "-x+1/2,-y+1/2,-z+1/2");
  EXPECT_EQ(g.multiplicity, 8);
}

TEST(CrystallographicSymmetrySpacegroup, HallSymbolAndForcedHall) {
  cs::Spg_Type g = build("-p 2ybc");
  ASSERT_FALSE(cs::symm_error) << message();
  EXPECT_EQ(g.number, 14);
  EXPECT_EQ(trimmed(g.setting_text.view()), "Generated from Hall symbol");
  // A Hall symbol outside the table: no number, its own text, Laue class
  // and point group from the operators.
  g = build("P 2c 2 (0 0 1)", "HAL");
  ASSERT_FALSE(cs::symm_error) << message();
  EXPECT_EQ(g.number, 0);
  EXPECT_EQ(trimmed(g.hall_symbol.view()), "P 2C 2 (0 0 1)");
  EXPECT_EQ(trimmed(g.hm_symbol.view()), "unknown");
  EXPECT_EQ(trimmed(g.laue_class.view()), "mmm");
  EXPECT_EQ(trimmed(g.point_group.view()), "222");
  EXPECT_EQ(g.wyckoff.orbit_count, 0);
  // force_hall: a symbol of the table taken through its Hall symbol.
  cs::set_spacegroup("P 21/c", g, std::nullopt, std::nullopt, std::nullopt, true);
  ASSERT_FALSE(cs::symm_error) << message();
  EXPECT_EQ(trimmed(g.setting_text.view()), "Generated from Hall symbol");
  EXPECT_EQ(trimmed(g.hm_symbol.view()), "P 21/c");
}

TEST(CrystallographicSymmetrySpacegroup, TabulatedGenerators) {
  cs::Spg_Type g = build("62", "itc");
  ASSERT_FALSE(cs::symm_error) << message();
  EXPECT_EQ(g.number, 62);
  EXPECT_EQ(trimmed(g.setting_text.view()), "Generated from explicit IT generators");
  EXPECT_EQ(g.multiplicity, 8);
  g = build("P 21/c", "ITC");
  ASSERT_FALSE(cs::symm_error) << message();
  EXPECT_EQ(g.number, 14);
  EXPECT_EQ(g.multiplicity, 4);
  g = build("Q 1", "ITC");
  EXPECT_TRUE(cs::symm_error);
  EXPECT_EQ(message(), " Problems in SpaceGroup: Q 1 => the HM symbol or the number is incorrect");
  EXPECT_EQ(g.multiplicity, 0);
}

TEST(CrystallographicSymmetrySpacegroup, GeneratorsWithoutSymbol) {
  const std::vector<std::string> gens = {"-x,y+1/2,-z+1/2", "-x,-y,-z"};
  for (std::string_view mode : {std::string_view(""), std::string_view("gen"), std::string_view("  GENERATORS")}) {
    const cs::Spg_Type g = build_from(gens, mode);
    ASSERT_FALSE(cs::symm_error) << message() << " mode [" << mode << "]";
    EXPECT_EQ(g.number, 0);
    EXPECT_EQ(trimmed(g.hm_symbol.view()), "unknown");
    EXPECT_EQ(trimmed(g.hall_symbol.view()), "unknown");
    EXPECT_EQ(trimmed(g.setting_text.view()), "Non-Conventional (user-given operators)");
    EXPECT_EQ(trimmed(g.laue_class.view()), "2/m");
    EXPECT_EQ(trimmed(g.point_group.view()), "2/m");
    EXPECT_EQ(g.multiplicity, 4);
    EXPECT_EQ(g.centre_code, 2);
    EXPECT_EQ(g.generator_count, 1);
    EXPECT_EQ(g.wyckoff.orbit_count, 0);
  }
}

TEST(CrystallographicSymmetrySpacegroup, CompleteOperatorListIsKeptAsGiven) {
  const std::vector<std::string> ops = {"x,y,z", "-y,x-y,z", "-x+y,-x,z"};
  const cs::Spg_Type g = build_from(ops, "FIX");
  ASSERT_FALSE(cs::symm_error) << message();
  EXPECT_EQ(g.generator_count, 2);
  EXPECT_EQ(g.reduced_count, 3);
  EXPECT_EQ(g.multiplicity, 3);
  EXPECT_EQ(symbols(g), (std::vector<std::string>{"x,y,z", "-y,x-y,z", "-x+y,-x,z"}));
  EXPECT_TRUE(g.hexagonal);
  EXPECT_TRUE(cs::current_hexagonal);
  EXPECT_EQ(trimmed(g.setting_text.view()), "Non-Conventional (user-given operators)");
  EXPECT_EQ(trimmed(g.crystal_system.view()), "Trigonal");
  EXPECT_EQ(trimmed(g.centre_text.view()), "Acentric");

  // A complete list with its inversion off the origin names that inversion
  // (there is no operator n + 1 in such a list).
  const cs::Spg_Type c = build_from({"x,y,z", "-x+1/2,-y,-z"}, "FIX");
  ASSERT_FALSE(cs::symm_error) << message();
  EXPECT_EQ(c.centre_code, 0);
  EXPECT_EQ(c.multiplicity, 2);
  EXPECT_EQ(trimmed(c.centre_text.view()), "Centric (-1 not at origin)  Gen(-1):-x+1/2,-y,-z");
}

TEST(CrystallographicSymmetrySpacegroup, CentringCopiesFollowTheReducedOperators) {
  const cs::Spg_Type g = build("I 4");
  ASSERT_FALSE(cs::symm_error) << message();
  const int n = g.reduced_count;
  ASSERT_EQ(n, 4);
  EXPECT_EQ(g.multiplicity, 2 * n);
  EXPECT_EQ(g.centre_code, 1);
  for (int k = 0; k < n; ++k) {
    const auto& op = g.operators[static_cast<std::size_t>(k)];
    const auto& cp = g.operators[static_cast<std::size_t>(n + k)];
    EXPECT_EQ(cp.rotation, op.rotation);
    for (int i = 1; i <= 3; ++i) {
      float t = op.translation(i) + 0.5f;
      if (t >= 1.0f) t -= 1.0f;
      EXPECT_FLOAT_EQ(cp.translation(i), t);
    }
  }
  // Centric and F-centred: 24 reduced operators fill all 192.
  const cs::Spg_Type f = build("F m -3 m");
  ASSERT_FALSE(cs::symm_error) << message();
  EXPECT_EQ(f.reduced_count, 24);
  EXPECT_EQ(f.multiplicity, 192);
  EXPECT_NE(trimmed(f.operator_symbols[191].view()), "?");
  // Operator n + 1 of a centric group is the inversion.
  const cs::Spg_Type p = build("-P 1");
  ASSERT_FALSE(cs::symm_error) << message();
  EXPECT_EQ(p.reduced_count, 1);
  EXPECT_EQ(p.multiplicity, 2);
  EXPECT_EQ(p.operators[1].rotation, cs::Mat3i::rows(-1, 0, 0, 0, -1, 0, 0, 0, -1));
  EXPECT_EQ(p.operators[1].translation, cs::Vec3f(0.0f, 0.0f, 0.0f));
}

TEST(CrystallographicSymmetrySpacegroup, EveryCentringVectorOfALargeUnconventionalLatticeTakesPart) {
  // x+1/6,y,z generates five centring vectors: all six cosets are held.
  const cs::Spg_Type g = build_from({"x+1/6,y,z"}, "GEN");
  ASSERT_FALSE(cs::symm_error) << message();
  EXPECT_EQ(g.lattice_letter.view(), "Z");
  ASSERT_EQ(g.centring_count, 6);
  ASSERT_EQ(g.multiplicity, 6);
  std::set<int> sixths;
  for (int k = 0; k < 6; ++k) {
    const auto& op = g.operators[static_cast<std::size_t>(k)];
    EXPECT_EQ(op.rotation, cs::Mat3i::identity());
    sixths.insert(static_cast<int>(std::lround(op.translation(1) * 6.0f)));
    EXPECT_NE(trimmed(g.operator_symbols[static_cast<std::size_t>(k)].view()), "?");
  }
  EXPECT_EQ(sixths, (std::set<int>{0, 1, 2, 3, 4, 5}));
}

TEST(CrystallographicSymmetrySpacegroup, FailuresOfTheGivenOperators) {
  cs::Spg_Type g;
  cs::set_spacegroup("", g, std::nullopt, std::nullopt, "FIX");
  EXPECT_TRUE(cs::symm_error);
  EXPECT_EQ(message(), " Generators should be provided if FIX option is Used");
  cs::set_spacegroup("", g, std::nullopt, std::nullopt, "GEN");
  EXPECT_TRUE(cs::symm_error);
  EXPECT_EQ(message(), " Generators should be provided in GEN calling Set_SpaceGroup");
  EXPECT_EQ(g.multiplicity, 0);

  // A text that cannot be read keeps its message, also when other texts
  // follow it.
  g = build_from({"x,y,q", "-x,-y,z"}, "GEN");
  EXPECT_TRUE(cs::symm_error);
  EXPECT_EQ(message(), " Invalid character... q in operator string");
  EXPECT_EQ(g.multiplicity, 0);
  g = build_from({"x,y,z", "x,0,z"}, "FIX");
  EXPECT_TRUE(cs::symm_error);
  EXPECT_EQ(message(), " The above operator is wrong: x,0,z");

  // More texts than the 48 operator slots.
  const std::vector<std::string> many(49, "x,y,z");
  g = build_from(many, "GEN");
  EXPECT_TRUE(cs::symm_error);
  EXPECT_EQ(g.multiplicity, 0);

  cs::set_spacegroup("P 1", g, std::nullopt, std::nullopt, "XYZ");
  EXPECT_TRUE(cs::symm_error);
  EXPECT_EQ(message(), " Problems in SpaceGroup");
}

TEST(CrystallographicSymmetrySpacegroup, DecoderFailureSurvivesTheTableLookups) {
  // A table row whose Hall symbol the decoder rejects: the error of the
  // decoder must not be cleared by the Laue-class look-up that follows.
  tab::set_spgr_info();
  int row = 0;
  for (int i = 1; i <= tab::num_spgr_info && row == 0; ++i)
    if (tab::spgr_info(i).num == 14) row = i;
  ASSERT_GT(row, 0);
  tab::spgr_info(row).hall = "-Q 2ybc";
  cs::Spg_Type g;
  cs::set_spacegroup("14", g);
  const bool failed = cs::symm_error;
  const std::string mess = message();
  tab::set_spgr_info();
  // The message the decoder itself gives for that symbol.
  int32_t system = 0, centre = 0, lattice = 0, n = 0, generators = 0;
  std::array<cs::Mat3i, 48> rot{};
  std::array<cs::Vec3f, 48> tra{};
  std::string lattice_symbol(2, ' ');
  cs::Vec3f origin;
  cs::get_so_from_hall(system, centre, lattice, n, rt::View1<cs::Mat3i>(rot.data(), 48),
                       rt::View1<cs::Vec3f>(tra.data(), 48), lattice_symbol, origin, generators, "-Q 2ybc");
  ASSERT_TRUE(cs::symm_error);
  EXPECT_TRUE(failed);
  EXPECT_EQ(mess, message());
  EXPECT_EQ(g.multiplicity, 0);
  EXPECT_EQ(g.operators[0].rotation, cs::Mat3i());
}

TEST(CrystallographicSymmetrySpacegroup, LeadingBlanksDoNotCutTheSymbolTheDecoderReads) {
  const cs::Spg_Type plain = build("P 4/n b m");
  const cs::Spg_Type padded = build("                 P 4/n b m");
  ASSERT_FALSE(cs::symm_error) << message();
  EXPECT_EQ(padded.number, 125);
  EXPECT_EQ(symbols(padded), symbols(plain));
}

// A table symbol with some of its blanks left out is the table's group,
// also where the text reads as a Hall symbol of a smaller one (I -43d as
// I -4 with a screw of 8 operators, P 43 2 as P 43 2 2).
TEST(CrystallographicSymmetrySpacegroup, TableSymbolWithSomeBlanksLeftOutIsTheTablesGroup) {
  struct Case {
    const char* text;
    int number;
    int multiplicity;
  };
  const Case cases[] = {{"I -43d", 220, 48}, {"P -42c", 112, 8},  {"F -43c", 219, 96}, {"P 6cc", 184, 12},
                        {"P -3c1", 165, 12}, {"P 32 1", 150, 6},  {"P 43 2", 207, 24}, {"P 42 2", 89, 8},
                        {"P 21/c", 14, 4},   {"P  21/c", 14, 4},  {"Pm-3m", 221, 48}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    cs::Spg_Type g;
    cs::set_spacegroup(c.text, g);
    ASSERT_FALSE(cs::symm_error) << cs::symm_error_message;
    EXPECT_EQ(g.number, c.number);
    EXPECT_EQ(g.multiplicity, c.multiplicity);
  }
  // A blank where the table's symbol has none keeps the Hall reading ("P 4
  // 2" is P 4 2 2, not P 42), and the Hall mode reads the Hall symbol.
  cs::Spg_Type g;
  cs::set_spacegroup("P 4 2", g);
  EXPECT_EQ(g.number, 89);
  cs::set_spacegroup("P 43 2", g, std::nullopt, std::nullopt, "HAL");
  EXPECT_EQ(g.multiplicity, 8);
}

// The closure lists each operator once, however often a term repeats, and
// refuses translations that make a pure translation the lattice lacks.
TEST(CrystallographicSymmetrySpacegroup, HallSymbolWithRepeatedTermsOrTranslationsThatDoNotClose) {
  const std::pair<const char*, int> groups[] = {{"P 2 2 2 2", 4}, {"C 4 2 2", 16}, {"P 3* 3*", 3},
                                                {"-P 2y 2y", 4},  {"-P 2 -2z", 4}, {"P 2 -2z", 4}};
  for (const auto& [text, multiplicity] : groups) {
    SCOPED_TRACE(text);
    cs::Spg_Type g;
    cs::set_spacegroup(text, g, std::nullopt, std::nullopt, "HAL");
    ASSERT_FALSE(cs::symm_error) << cs::symm_error_message;
    EXPECT_EQ(g.multiplicity, multiplicity);
    std::set<std::string> distinct;
    for (int k = 0; k < g.multiplicity; ++k) distinct.insert(g.operator_symbols[static_cast<std::size_t>(k)].str());
    EXPECT_EQ(static_cast<int>(distinct.size()), g.multiplicity);
  }
  // The inversion made by the terms is the group's centre.
  cs::Spg_Type g;
  cs::set_spacegroup("P 2 -2z", g, std::nullopt, std::nullopt, "HAL");
  EXPECT_EQ(g.centre_code, 2);
  // A threefold does not keep the A centring; "-P 4v": the screw and its
  // image through the origin differ by (0, 1/2, 0).
  for (const char* text : {"F 2 2 2a", "P 3d", "P 1a", "P 4 4a", "I 2 2 2c", "A 3", "-P 4v"}) {
    SCOPED_TRACE(text);
    cs::set_spacegroup(text, g, std::nullopt, std::nullopt, "HAL");
    EXPECT_TRUE(cs::symm_error);
    EXPECT_EQ(std::string(rt::trim(cs::symm_error_message)),
              " Translations that do not close on the lattice: the symmetry operators form no group");
  }
  // The same in the automatic mode, and for generators: a screw that does
  // not close, and an inversion made by the generators that is not the
  // one given.
  cs::set_spacegroup("P 3d", g);
  EXPECT_TRUE(cs::symm_error);
  const std::vector<std::string> screw = {"-y,x-y,z+1/4"};
  cs::set_spacegroup(" ", g, rt::View1<const std::string>(screw.data(), 1), 1, "GEN");
  EXPECT_TRUE(cs::symm_error);
  const std::vector<std::string> centres = {"x,y,-z", "-x,y,z", "x,-y,z", "-x,-y,-z+1/2"};
  cs::set_spacegroup(" ", g, rt::View1<const std::string>(centres.data(), 4), 4, "GEN");
  EXPECT_TRUE(cs::symm_error);
  cs::set_spacegroup(" ", g, rt::View1<const std::string>(centres.data(), 3), 3, "GEN");
  EXPECT_FALSE(cs::symm_error);
  EXPECT_EQ(g.multiplicity, 8);
  EXPECT_EQ(g.centre_code, 2);
}

// The symbol is read whole: one longer than the constructor takes is
// refused saying so (a Hall symbol had been cut after 20 characters, and a
// text whose first 12 characters are a table symbol taken as that symbol);
// one within it gives the group of all its characters.
TEST(CrystallographicSymmetrySpacegroup, LongSymbolsAreReadWholeOrRefused) {
  struct Case {
    std::string symbol;
    std::optional<std::string_view> mode;
    std::string refusal;  // empty: built
    int multiplicity;
  };
  const std::vector<Case> cases = {
      {"P 2ac 2ac -1ac", std::nullopt, "", 8},
      {"P 2ac 2ac -1ac", "HAL", "", 8},
      {"I 4bw -1bw (1 0 0)", std::nullopt, "", 16},
      {"F 4d 2 3 -1ad (1 1 1)", "HAL",
       " The Hall symbol F 4D 2 3 -1AD (1 1 1) is longer than the 20 characters the group constructor takes", 0},
      {"P 2ac 2ab (-1 -2 -3)", std::nullopt, "", 4},
      {"P 2ac 2ab (-1 -2 -3 )", std::nullopt,
       " The Hall symbol P 2AC 2AB (-1 -2 -3 ) is longer than the 20 characters the group constructor takes", 0},
      {"P 21 21 21     x", std::nullopt, "", 0},
      {"P 21 21 21 extra text beyond", "HMS",
       " The Hermann-Mauguin symbol P 21 21 21 extra text beyond is longer than the 20 characters the decoder takes", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.symbol);
    const cs::Spg_Type g = build(c.symbol, c.mode);
    if (c.multiplicity > 0) {
      EXPECT_FALSE(cs::symm_error) << message();
      EXPECT_EQ(g.multiplicity, c.multiplicity);
      continue;
    }
    EXPECT_TRUE(cs::symm_error);
    if (!c.refusal.empty()) EXPECT_EQ(message(), c.refusal);
  }
  // The first 12 characters of "P 21 21 21     x" are the table's
  // P 21 21 21: the whole text is not.
  const cs::Spg_Type g = build("P 21 21 21     x");
  EXPECT_NE(g.number, 19);
}

}  // namespace
