// Edits of a structure read from a file: the bonds, polyhedra and moments
// follow a change of the cell, the group, an atom, a bond rule or a
// propagation vector, so that what is drawn is what a reading of the saved
// file draws; and the colours a file gives with three numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "programs/vistel/model/vistel_model.h"
#include "tests/programs/vistel/model/fixtures.h"
#include "tests/support/files.h"

namespace fs = std::filesystem;
using namespace vistel;

namespace {

using vistel_test::scratch;

const char* const rock_salt = R"(TITLE rock salt
CELL 5.640193 5.640193 5.640193 90 90 90
SPACEG F m -3 m
BOX 0 1 0 1 0 1
ATOM NA NA 0 0 0
ATOM CL CL 0.5 0.5 0.5
CONN NA CL 0.000 3.000 RADIUS 0.300
POLY NA COLOR 0.5 0.5 0.9 0.6
)";

void read_text(const fs::path& dir, const std::string& text) {
  const fs::path file = dir / "fixture.qvx";
  klvr_test::write_file(file.string(), text);
  reset_model();
  read_viewer_file(file.string());
}

// The drawn bonds of every set as Cartesian pairs rounded to 1e-3 A, with
// their lengths in hundredths of an angstrom.
struct Drawn {
  std::multiset<std::array<long, 6>> bonds;
  std::set<long> lengths;
  std::size_t hulls = 0;
  float longest = 0.0f, shortest = 1e9f;  // lengths, not compared
  friend bool operator==(const Drawn& a, const Drawn& b) {
    return a.bonds == b.bonds && a.lengths == b.lengths && a.hulls == b.hulls;
  }
};

Drawn drawn() {
  Drawn d;
  for (const Bond_Set_Type& s : model().bond_sets)
    for (const Bond_Segment& b : bond_segments_in_box(s)) {
      std::array<long, 6> k{};
      for (int i = 1; i <= 3; ++i) {
        k[static_cast<std::size_t>(i - 1)] = std::lround(b.from(i) * 1000.0f);
        k[static_cast<std::size_t>(i + 2)] = std::lround(b.to(i) * 1000.0f);
      }
      d.bonds.insert(k);
      const Vec3f v(b.to(1) - b.from(1), b.to(2) - b.from(2), b.to(3) - b.from(3));
      d.lengths.insert(std::lround(vector_norm(v) * 100.0f));
      d.longest = std::max(d.longest, vector_norm(v));
      d.shortest = std::min(d.shortest, vector_norm(v));
    }
  for (const Polyhedra_Set_Type& p : model().polyhedra_sets) d.hulls += polyhedra_placements(p).size();
  return d;
}

// What a save of the model, read again, draws.
Drawn drawn_after_reload(const fs::path& dir) {
  const fs::path file = dir / "saved.qvx";
  save_viewer_file(file.string(), identity_quaternion);
  reset_model();
  read_viewer_file(file.string());
  return drawn();
}

}  // namespace

// Each edit against the reload of its save, and against what the geometry
// says: at a = b = c = 7.0 the Na-Cl distance is 3.5 A, beyond the rule's
// 3.0; in P m -3 m only Na at 0 0 0 and Cl at 1/2 1/2 1/2 are left, 4.885 A
// apart; Cl at 1/4 1/4 1/4 lies 2.442 A from its Na neighbours.
TEST(Edits, BondsAndPolyhedraFollowTheCellTheGroupAndTheAtoms) {
  const fs::path dir = scratch("follow");
  struct Case {
    const char* name;
    void (*edit)();
    std::set<long> lengths;  // of the drawn bonds, in hundredths of an angstrom
  };
  const Case cases[] = {
      {"unedited", [] {}, {282}},
      {"cell a = 7.0", [] { set_cell(Vec3f(7.0f, 5.640193f, 5.640193f), Vec3f(90, 90, 90)); }, {282}},
      {"cubic a = 7.0", [] { set_cell(Vec3f(7.0f, 7.0f, 7.0f), Vec3f(90, 90, 90)); }, {}},
      {"group P m -3 m", [] { set_space_group_symbol("P m -3 m"); }, {}},
      {"Cl to 1/4 1/4 1/4",
       [] {
         Atom_Changes c;
         c.position = Vec3f(0.25f, 0.25f, 0.25f);
         set_atom(2, c);
       },
       {244}},
      {"Cl deleted", [] { delete_atom(2); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    read_text(dir, rock_salt);
    c.edit();
    const Drawn edited = drawn();
    EXPECT_EQ(edited.lengths, c.lengths);
    EXPECT_EQ(edited, drawn_after_reload(dir));
  }
  // In the cell of a = 7.0 along a only, the 3.5 A bonds along a go and
  // those along b and c stay.
  read_text(dir, rock_salt);
  const std::size_t before = drawn().bonds.size();
  set_cell(Vec3f(7.0f, 5.640193f, 5.640193f), Vec3f(90, 90, 90));
  EXPECT_LT(drawn().bonds.size(), before);
  EXPECT_GT(drawn().bonds.size(), 0u);
}

// An edit of an existing bond set is applied and searched again: quartz's
// Si-O bonds (1.604 and 1.613 A) go below a maximum of 1.55, and the save
// holds the new rule.
TEST(Edits, AnEditedBondRuleIsAppliedAndSaved) {
  const fs::path dir = scratch("rule");
  read_text(dir, R"(TITLE quartz
CELL 4.916 4.916 5.405 90 90 120
SPACEG P 32 2 1
ATOM SI SI 0.4697 0 0
ATOM O O 0.4135 0.2669 0.1191
CONN SI O 0.000 1.700 RADIUS 0.200
)");
  EXPECT_NEAR(drawn().shortest, 1.604f, 0.001f);
  EXPECT_NEAR(drawn().longest, 1.613f, 0.001f);
  Bond_Set_Fields f = get_bond_set(1);
  f.maximum = 1.55f;
  set_bond_set(1, f);
  EXPECT_TRUE(drawn().bonds.empty());
  const std::vector<std::string> lines = viewer_file_lines(identity_quaternion);
  bool saved = false;
  for (const std::string& l : lines)
    saved = saved || (l.rfind("CONN ", 0) == 0 && l.find("1.550") != std::string::npos);
  EXPECT_TRUE(saved);
  EXPECT_EQ(drawn(), drawn_after_reload(dir));
  // Back to 1.61: only the shorter bond.
  f.maximum = 1.61f;
  set_bond_set(1, f);
  EXPECT_NEAR(drawn().longest, 1.604f, 0.001f);
}

// A changed propagation vector gives the moments a reading of the saved
// file gives (every coefficient carried to the positions again).
TEST(Edits, MomentsFollowAChangedPropagationVector) {
  const fs::path dir = scratch("kvector");
  const char* text = R"(TITLE Mn C
CELL 5.0 6.0 7.0 90 90 90
SPACEG C m m m
{
LATTICE C
K 0.5 0 0
SYMM x,y,z
MSYM u,v,w,0.0
SYMM -x,y,-z
MSYM -u,v,-w,0.0
SYMM x,-y,z+1/2
MSYM u,-v,w,0.25
MATOM Mn1 MN 0.1 0.2 0.3 SCALE 1.0
SKP 1 1 1.0 0.5 0.0 0.0 0.3 0.0 0.1
}
)";
  auto moments = [] {
    std::vector<long> r;
    for (const Magnetic_Atom_Type& a : model().magnetic.atoms)
      for (const Fourier_Term_Type& t : a.terms)
        for (int n = 1; n <= static_cast<int>(a.positions.size()); ++n)
          for (const std::array<int, 3>& tr : {std::array<int, 3>{0, 0, 0}, std::array<int, 3>{1, 0, 1}}) {
            const Vec3f m = fourier_term_moment(a, t, n, tr);
            for (int i = 1; i <= 3; ++i) r.push_back(std::lround(m(i) * 1e4f));
          }
    return r;
  };
  for (const char* change : {"replace", "add then delete the first"}) {
    SCOPED_TRACE(change);
    read_text(dir, text);
    const std::vector<long> before = moments();
    if (std::string(change) == "replace") {
      replace_kvector(1, Vec3f(0.25f, 0, 0));
    } else {
      add_kvector(Vec3f(0.25f, 0, 0));
      delete_kvector(1);
    }
    const std::vector<long> edited = moments();
    EXPECT_NE(edited, before);
    save_viewer_file((dir / "saved.qvx").string(), identity_quaternion);
    reset_model();
    read_viewer_file((dir / "saved.qvx").string());
    EXPECT_EQ(edited, moments());
  }
}

// COLOR with three numbers is an opaque colour; with four the alpha given.
TEST(Edits, ThreeColourNumbersAreOpaque) {
  const fs::path dir = scratch("colour");
  read_text(dir, R"(CELL 5 5 5 90 90 90
ATOM Fe1 FE 0 0 0 COLOR 0.6 0.3 0.0
ATOM O1 O 0.5 0 0 COLOR 0.1 0.2 0.3 0.4
CONN FE O 0.0 3.0 COLOR 1 0 0
)");
  ASSERT_EQ(model().atoms.size(), 2u);
  EXPECT_EQ(model().atoms[0].colour, (Colour{0.6f, 0.3f, 0.0f, 1.0f}));
  EXPECT_EQ(model().atoms[1].colour, (Colour{0.1f, 0.2f, 0.3f, 0.4f}));
  ASSERT_EQ(model().bond_sets.size(), 1u);
  EXPECT_EQ(get_bond_set(1).colour, (Colour{1, 0, 0, 1}));
}

namespace {

// Fluorite with its Ca-F bonds from a rule of the symbols or of the labels.
std::string fluorite(const std::string& rule) {
  return "TITLE fluorite\nCELL 5.4626 5.4626 5.4626 90 90 90\nSPACEG F m -3 m\nBOX 0 1 0 1 0 1\n"
         "ATOM Ca1 CA 0 0 0\nATOM F1 F 0.25 0.25 0.25\n" +
         rule + " 0.000 2.500 RADIUS 0.200\nPOLY Ca1 COLOR 0.2 0.8 0.2 0.6 EDGE\n";
}

// The BOND and CONN lines of the model's save.
std::vector<std::string> saved_rule_lines(const fs::path& dir) {
  const fs::path file = dir / "rules.qvx";
  save_viewer_file(file.string(), identity_quaternion);
  std::vector<std::string> r;
  for (const std::string& l : klvr_test::read_lines(file))
    if (l.starts_with("BOND") || l.starts_with("CONN")) r.push_back(l);
  return r;
}

// The POLY lines of the model's save.
std::vector<std::string> saved_poly_lines(const fs::path& dir) {
  const fs::path file = dir / "poly.qvx";
  save_viewer_file(file.string(), identity_quaternion);
  std::vector<std::string> r;
  for (const std::string& l : klvr_test::read_lines(file))
    if (l.starts_with("POLY")) r.push_back(l);
  return r;
}

}  // namespace

// Each edit of the cell, the group or an atom that leaves fluorite's
// Ca1 polyhedra set without a polyhedron, and its undoing: the set and the
// bond rule are kept and saved all along, and drawn again as before once
// the bonds return. (At a = 6.5 along a the Ca-F bonds are 2.524 A, beyond
// the rule's 2.5; F at 1/2 1/2 1/2 is 2.731 A from its Ca neighbours;
// renamed, no atom carries the set's label, nor the label rule's.) Saved
// at the edit and read back, the set and the rule are there as well. A
// symbol the library refuses leaves it all as it was.
TEST(Edits, APolyhedraSetLeftEmptyIsKeptSavedAndDrawnAgain) {
  const fs::path dir = scratch("poly_kept");
  for (const std::string rule : {"CONN CA F", "BOND Ca1 F1"}) {
    SCOPED_TRACE(rule);
    read_text(dir, fluorite(rule));
    const Drawn unedited = drawn();
    ASSERT_GT(unedited.hulls, 0u);
    const std::vector<std::string> poly = saved_poly_lines(dir), rules = saved_rule_lines(dir);
    ASSERT_EQ(poly.size(), 1u);
    EXPECT_TRUE(poly[0].starts_with("POLY Ca1        COLOR 0.200 0.800 0.200 0.600 EDGE")) << poly[0];
    ASSERT_EQ(rules.size(), 1u);
    const auto atom_at = [](int n, float x) {
      Atom_Changes c;
      c.position = Vec3f(x, x, x);
      set_atom(n, c);
    };
    const auto label_of = [](int n, const char* label) {
      Atom_Changes c;
      c.label = label;
      set_atom(n, c);
    };
    struct Case {
      const char* name;
      std::function<void()> edit, undo;
      std::size_t hulls;  // drawn after the edit
    };
    const Case cases[] = {
        {"cell a = 6.5", [] { set_cell(Vec3f(6.5f, 5.4626f, 5.4626f), Vec3f(90, 90, 90)); },
         [] { set_cell(Vec3f(5.4626f, 5.4626f, 5.4626f), Vec3f(90, 90, 90)); }, 0},
        {"F1 to 1/2 1/2 1/2", [&] { atom_at(2, 0.5f); }, [&] { atom_at(2, 0.25f); }, 0},
        {"Ca1 renamed Ca2", [&] { label_of(1, "Ca2"); }, [&] { label_of(1, "Ca1"); }, 0},
        {"group P 9 9 refused", [] { EXPECT_FALSE(set_space_group_symbol("P 9 9").empty()); }, [] {},
         unedited.hulls},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      read_text(dir, fluorite(rule));
      c.edit();
      EXPECT_EQ(drawn().hulls, c.hulls);
      ASSERT_EQ(model().polyhedra_sets.size(), 1u) << "the set kept";
      EXPECT_EQ(saved_poly_lines(dir), poly) << "and saved";
      EXPECT_EQ(saved_rule_lines(dir), rules);
      // Its save read back keeps the set and the rule too, and is undone
      // as well.
      EXPECT_EQ(drawn_after_reload(dir).hulls, c.hulls);
      ASSERT_EQ(model().polyhedra_sets.size(), 1u) << "the set read back";
      ASSERT_EQ(model().bond_sets.size(), 1u) << "the rule read back";
      c.undo();
      EXPECT_EQ(drawn(), unedited) << "drawn again";
      EXPECT_EQ(saved_poly_lines(dir), poly);
      EXPECT_EQ(saved_rule_lines(dir), rules);
      EXPECT_EQ(drawn_after_reload(dir), unedited);
    }
  }
  // The refused symbol kept the group and the atoms' images.
  read_text(dir, fluorite("CONN CA F"));
  set_space_group_symbol("P 9 9");
  EXPECT_EQ(model().space_group->multiplicity, 192);
  EXPECT_EQ(model().atoms[1].multiplicity, 8);
}
