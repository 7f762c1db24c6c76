// Bonds and coordination polyhedra read from structure files: the drawn
// segments against a brute-force search over gemmi's images of the atoms,
// the octahedra of rock salt, and the rules that choose a polyhedron's
// bonds.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <sstream>

#include "programs/vistel/model/vistel_model.h"
#include "tests/programs/vistel/model/fixtures.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace fs = std::filesystem;
using namespace vistel;

namespace {

using vistel_test::scratch;

void read_lines(const fs::path& dir, const std::string& text) {
  const fs::path file = dir / "fixture.qvx";
  klvr_test::write_file(file.string(), text);
  reset_model();
  read_viewer_file(file.string());
}

// An unordered pair of Cartesian ends, rounded to 1e-3 angstrom.
using Pair = std::pair<std::array<long, 3>, std::array<long, 3>>;

std::array<long, 3> key(double x, double y, double z) {
  return {std::lround(x * 1000), std::lround(y * 1000), std::lround(z * 1000)};
}

Pair pair_of(const Vec3f& a, const Vec3f& b) {
  auto ka = key(a(1), a(2), a(3)), kb = key(b(1), b(2), b(3));
  return ka < kb ? Pair{ka, kb} : Pair{kb, ka};
}

std::multiset<Pair> drawn(const Bond_Set_Type& s) {
  std::multiset<Pair> r;
  for (const Bond_Segment& b : bond_segments_in_box(s)) r.insert(pair_of(b.from, b.to));
  return r;
}

// Every pair of images of the two atoms (gemmi's operators, whole cells
// around the box) with both ends in the box and a length in the range.
std::multiset<Pair> brute_force(const char* group, const std::array<float, 6>& cell, const Vec3f& a,
                                const Vec3f& b, float minimum, float maximum, const Box_Limits& box) {
  std::ostringstream code;
  code.precision(9);
  code << "import gemmi, numpy as np, itertools\n"
       << "g=gemmi.SpaceGroup('" << group << "'); u=gemmi.UnitCell(" << cell[0] << "," << cell[1] << "," << cell[2]
       << "," << cell[3] << "," << cell[4] << "," << cell[5] << ")\n"
       << "lo=np.array([" << box.xmin << "," << box.ymin << "," << box.zmin << "]); hi=np.array([" << box.xmax << ","
       << box.ymax << "," << box.zmax << "])\n"
       << "def images(p):\n"
       << "  sites=[]\n"
       << "  for op in g.operations():\n"
       << "    q=np.array(op.apply_to_xyz(p))%1.0\n"
       << "    if not any(np.abs((q-s+0.5)%1.0-0.5).sum()<1e-4 for s in sites): sites.append(q)\n"
       << "  out=[]\n"
       << "  for s in sites:\n"
       << "    for t in itertools.product(range(-2,3),repeat=3):\n"
       << "      q=s+np.array(t)\n"
       << "      if np.all(q>=lo-2e-4) and np.all(q<=hi+2e-4): out.append(q)\n"
       << "  return out\n"
       << "A=images([" << a(1) << "," << a(2) << "," << a(3) << "]); B=images([" << b(1) << "," << b(2) << "," << b(3)
       << "])\n"
       << "same=" << (a == b ? "True" : "False") << "\n"
       << "for i,p in enumerate(A):\n"
       << "  for j,q in enumerate(B):\n"
       << "    if same and j<=i: continue\n"
       << "    cp=np.array(u.orthogonalize(gemmi.Fractional(*p)).tolist()); cq=np.array(u.orthogonalize(gemmi.Fractional(*q)).tolist())\n"
       << "    d=np.linalg.norm(cp-cq)\n"
       << "    if " << minimum << "<=d<=" << maximum << " and d>0.01: print(*cp,*cq)\n";
  const klvr_test::ProcessResult r = klvr_test::run_python_code(code.str());
  EXPECT_EQ(r.status, 0) << r.err;
  std::multiset<Pair> out;
  std::istringstream in(r.out);
  double v[6];
  while (in >> v[0] >> v[1] >> v[2] >> v[3] >> v[4] >> v[5]) {
    auto ka = key(v[0], v[1], v[2]), kb = key(v[3], v[4], v[5]);
    out.insert(ka < kb ? Pair{ka, kb} : Pair{kb, ka});
  }
  return out;
}

// Ends that the origin's nudge moved by 0.0001 (in fractions) agree to a
// few thousandths of an angstrom.
bool near(const Pair& x, const Pair& y) {
  for (int i = 0; i < 3; ++i)
    if (std::abs(x.first[static_cast<std::size_t>(i)] - y.first[static_cast<std::size_t>(i)]) > 3 ||
        std::abs(x.second[static_cast<std::size_t>(i)] - y.second[static_cast<std::size_t>(i)]) > 3)
      return false;
  return true;
}

void expect_same_segments(const std::multiset<Pair>& mine, const std::multiset<Pair>& oracle) {
  EXPECT_EQ(mine.size(), oracle.size());
  std::vector<Pair> rest(oracle.begin(), oracle.end());
  for (const Pair& p : mine) {
    const auto it = std::find_if(rest.begin(), rest.end(), [&](const Pair& q) { return near(p, q); });
    if (it == rest.end()) {
      ADD_FAILURE() << "a segment the search does not find: " << p.first[0] << " " << p.first[1] << " "
                    << p.first[2] << " - " << p.second[0] << " " << p.second[1] << " " << p.second[2];
      return;
    }
    rest.erase(it);
  }
}

}  // namespace

TEST(Bonds, RockSaltFromTheRefinementProgram) {
  const fs::path dir = scratch("nacl_bonds");
  ASSERT_TRUE(vistel_test::write_nacl_structure_file(dir));
  std::string text = klvr_test::read_file(dir / "nacl1.qvx");
  text += "CONN Na Cl 0 3.0\nPOLY Na1\n";
  read_lines(dir, text);
  const Viewer_Model& m = model();
  ASSERT_FALSE(m.bond_sets.empty());
  const Bond_Set_Type& conn = m.bond_sets.back();
  ASSERT_TRUE(conn.by_symbol);
  const auto na = atoms_with_symbol("Na"), cl = atoms_with_symbol("Cl");
  ASSERT_EQ(na.size(), 1u);
  ASSERT_EQ(cl.size(), 1u);
  EXPECT_EQ(na[0]->multiplicity, 4);
  const Cell_Display_Type& c = *m.cell_display;
  const std::array<float, 6> cell{c.lengths(1), c.lengths(2), c.lengths(3), c.angles(1), c.angles(2), c.angles(3)};
  const std::multiset<Pair> mine = drawn(conn);
  expect_same_segments(mine, brute_force("F m -3 m", cell, na[0]->position, cl[0]->position, 0.0f, 3.0f,
                                         *m.box_limits));
  EXPECT_FALSE(mine.empty());

  // Every Na is an octahedron of six Cl at a / 2.
  ASSERT_EQ(m.polyhedra_sets.size(), 1u);
  const Polyhedra_Set_Type& set = m.polyhedra_sets[0];
  ASSERT_EQ(set.polyhedra.size(), 1u);
  const Polyhedron_Type& p = set.polyhedra[0];
  ASSERT_EQ(p.hulls.size(), 4u);
  const float half = c.lengths(1) / 2.0f;
  for (std::size_t n = 0; n < p.hulls.size(); ++n) {
    SCOPED_TRACE(n);
    const Hull_Result& h = p.hulls[n];
    EXPECT_FALSE(h.error) << h.message;
    EXPECT_EQ(h.faces.size(), 8u);
    EXPECT_EQ(h.edges.size(), 12u);
    EXPECT_EQ(p.vertices[n].size(), 6u);
    const Vec3f centre = frac_to_cart(p.centres[n]);
    double volume = 0;
    for (const auto& f : h.faces) {
      for (const Vec3f& v : f)
        EXPECT_NEAR(vector_norm(Vec3f(v(1) - centre(1), v(2) - centre(2), v(3) - centre(3))), half, 2e-3f);
      const Vec3f a(f[0](1) - centre(1), f[0](2) - centre(2), f[0](3) - centre(3));
      const Vec3f b(f[1](1) - centre(1), f[1](2) - centre(2), f[1](3) - centre(3));
      const Vec3f d(f[2](1) - centre(1), f[2](2) - centre(2), f[2](3) - centre(3));
      volume += dot_product(a, Vec3f(b(2) * d(3) - b(3) * d(2), b(3) * d(1) - b(1) * d(3), b(1) * d(2) - b(2) * d(1))) / 6;
    }
    EXPECT_NEAR(volume, 4.0 / 3.0 * half * half * half, 1e-2);
  }
  // Placed wherever a centre lies in the default box: the 14 Na sites of
  // the face-centred cell from -0.15 to 1.15.
  EXPECT_EQ(polyhedra_placements(set).size(), 14u);
}

// The rules of a file are searched with every atom of it: an atom read
// after a rule that found bonds gives the bonds and polyhedra of the rule
// read after it (the reading searches once, at its end).
TEST(Bonds, AnAtomAfterTheRulesGivesWhatItGivesBeforeThem) {
  const fs::path dir = scratch("nacl_atom_after_rules");
  ASSERT_TRUE(vistel_test::write_nacl_structure_file(dir));
  const std::string text = klvr_test::read_file(dir / "nacl1.qvx");
  const std::string rules = "CONN Na Cl 0 3.0\nPOLY Na1\n";
  const std::string atom = "ATOM Cl2     CL      0.25000  0.25000  0.25000\n";
  read_lines(dir, text + atom + rules);
  ASSERT_FALSE(model().bond_sets.empty());
  const std::multiset<Pair> before = drawn(model().bond_sets.back());
  ASSERT_EQ(model().polyhedra_sets.size(), 1u);
  const std::size_t vertices_before = model().polyhedra_sets[0].polyhedra[0].vertices[0].size();
  EXPECT_GT(vertices_before, 6u) << "the Cl at a quarter joins the octahedron's six";
  read_lines(dir, text + rules + atom);
  ASSERT_FALSE(model().bond_sets.empty());
  EXPECT_EQ(drawn(model().bond_sets.back()), before);
  ASSERT_EQ(model().polyhedra_sets.size(), 1u);
  EXPECT_EQ(model().polyhedra_sets[0].polyhedra[0].vertices[0].size(), vertices_before);
}

TEST(Bonds, AMonoclinicStructureAgainstTheSearch) {
  const fs::path dir = scratch("p21c_bonds");
  read_lines(dir,
             "CELL 5.1 6.2 7.3 90 103.5 90\nSPACEG P 21/c\nBOX -0.3 1.2 -0.1 1.4 0 1\n"
             "ATOM Si1 Si 0.13 0.27 0.41\nATOM O1 O 0.31 0.42 0.58\nATOM O2 O 0.85 0.14 0.22\n"
             "BOND Si1 O1 1.0 3.2\nCONN O O 0.0 3.0\n");
  const Viewer_Model& m = model();
  ASSERT_EQ(m.bond_sets.size(), 2u);
  const std::array<float, 6> cell{5.1f, 6.2f, 7.3f, 90, 103.5f, 90};
  const Box_Limits box = *m.box_limits;
  const Vec3f si(0.13f, 0.27f, 0.41f), o1(0.31f, 0.42f, 0.58f), o2(0.85f, 0.14f, 0.22f);
  expect_same_segments(drawn(m.bond_sets[0]), brute_force("P 1 21/c 1", cell, si, o1, 1.0f, 3.2f, box));
  // O-O by symbol: the pairs (O1, O1), (O2, O1), (O2, O2), each bond once.
  const Bond_Set_Type& oo = m.bond_sets[1];
  ASSERT_EQ(oo.bonds.size(), 3u);
  std::multiset<Pair> want = brute_force("P 1 21/c 1", cell, o1, o1, 0.0f, 3.0f, box);
  for (const Pair& p : brute_force("P 1 21/c 1", cell, o2, o1, 0.0f, 3.0f, box)) want.insert(p);
  for (const Pair& p : brute_force("P 1 21/c 1", cell, o2, o2, 0.0f, 3.0f, box)) want.insert(p);
  const std::multiset<Pair> got = drawn(oo);
  // A bond of an atom to its own translate is met from both ends.
  const std::set<Pair> got_once(got.begin(), got.end()), want_once(want.begin(), want.end());
  expect_same_segments(std::multiset<Pair>(got_once.begin(), got_once.end()),
                       std::multiset<Pair>(want_once.begin(), want_once.end()));
}

TEST(Bonds, TheSearchRules) {
  const fs::path dir = scratch("bond_rules");
  // A cubic cell of 4 A: a bond of 4 A to the next cell is found, one of
  // 8 A two cells away is not; a pair without a bond keeps a zero segment,
  // never drawn.
  read_lines(dir,
             "CELL 4 4 4 90 90 90\nSPACEG P 1\nATOM A1 C 0.1 0.1 0.1\nATOM B1 N 0.6 0.6 0.6\n"
             "BOND A1 A1 3.9 4.1\nBOND A1 A1 7.9 8.1\nBOND A1 B1 0.1 0.5\n");
  const Viewer_Model& m = model();
  ASSERT_EQ(m.bond_sets.size(), 3u);
  // The own translates along the three axes, never the atom to itself.
  EXPECT_EQ(m.bond_sets[0].bonds.size(), 1u);
  EXPECT_EQ(m.bond_sets[0].bonds[0].segments.size(), 6u);
  for (const auto& s : m.bond_sets[0].bonds[0].segments)
    EXPECT_GT(std::fabs(s[0] - s[3]) + std::fabs(s[1] - s[4]) + std::fabs(s[2] - s[5]), 0.5f);
  for (int n : {1, 2}) {
    SCOPED_TRACE(n);
    const Bond_Set_Type& s = m.bond_sets[static_cast<std::size_t>(n)];
    ASSERT_EQ(s.bonds.size(), 1u);
    ASSERT_EQ(s.bonds[0].segments.size(), 1u);
    EXPECT_EQ(s.bonds[0].segments[0], (std::array<float, 6>{0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(bond_segments_in_box(s).empty());
  }
}

TEST(Polyhedra, WhichBondRulesServeACentre) {
  const fs::path dir = scratch("poly_rules");
  // Si1 in a tetrahedron of O at 1.73 A, and O5 at 2.2 A, in a P 1 cell
  // large enough to hold them.
  const std::string head =
      "CELL 10 10 10 90 90 90\nSPACEG P 1\nBOX 0 1 0 1 0 1\nATOM Si1 Si 0.5 0.5 0.5\n"
      "ATOM O1 O 0.6 0.6 0.6\nATOM O2 O 0.4 0.4 0.6\nATOM O3 O 0.4 0.6 0.4\nATOM O4 O 0.6 0.4 0.4\n"
      "ATOM O5 O 0.72 0.5 0.5\n";
  struct Case {
    const char* name;
    std::string rules;
    bool made;
  };
  const Case cases[] = {
      {"a CONN rule from the centre's symbol", "CONN Si O 0 1.8\n", true},
      {"a BOND rule from the label", "BOND Si1 O1 0 1.8\nBOND Si1 O2 0 1.8\nBOND Si1 O3 0 1.8\nBOND Si1 O4 0 1.8\n",
       true},
      {"a BOND rule written ligand first", "BOND O1 Si1 0 1.8\n", false},
      {"a rule whose two names are equal", "BOND Si1 Si1 0 20\n", false},
      {"a minimum not below the bound of 1.9", "BOND Si1 O5 2.0 3.0\n", false},
      {"a minimum below a CONN maximum above it", "CONN O O 0 2.5\nBOND Si1 O5 2.0 3.0\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    read_lines(dir, head + c.rules + "POLY Si1\n");
    // The set is kept either way (its bonds may come with an edit).
    ASSERT_EQ(model().polyhedra_sets.size(), 1u);
    EXPECT_EQ(!model().polyhedra_sets[0].polyhedra.empty(), c.made);
  }
  // Four ligands: a tetrahedron.
  read_lines(dir, head + "CONN Si O 0 1.8\nPOLY Si1\n");
  ASSERT_EQ(model().polyhedra_sets.size(), 1u);
  EXPECT_EQ(model().polyhedra_sets[0].polyhedra[0].hulls[0].faces.size(), 4u);
}

// Atoms on one site (a file whose atom lines repeat) met every bond end
// once per centre and per centre of the symbol: 50 repeats took minutes.
// Each centre keeps its vertices in search order, repeats included, up
// to the limit; beyond it the line says so.
TEST(Polyhedra, AtomsRepeatedOnOneSite) {
  const fs::path dir = scratch("poly_repeats");
  const std::string head = "CELL 10 10 10 90 90 90\nSPACEG P 1\nBOX 0 1 0 1 0 1\n";
  const std::string atoms =
      "ATOM Si1 Si 0.5 0.5 0.5\nATOM O1 O 0.6 0.6 0.6\nATOM O2 O 0.4 0.4 0.6\nATOM O3 O 0.4 0.6 0.4\n"
      "ATOM O4 O 0.6 0.4 0.4\n";
  struct Case {
    int repeats;
    std::size_t vertices;  // per centre
    const char* message;   // empty: none
  };
  const Case cases[] = {
      // Two centres on one site, each bonded to two copies of each O, and
      // the symbol's bonds searched once per centre: 2 x 2 x 8 ends.
      {2, 32, ""},
      {50, 1000,
       "fixture.qvx, line 255: POLY Si1: more than 1000 bond ends meet at one centre position; the first 1000 are "
       "its vertices"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.repeats);
    std::string text = head;
    for (int i = 0; i < c.repeats; ++i) text += atoms;
    read_lines(dir, text + "CONN Si O 0 1.8\nPOLY Si1\n");
    const Viewer_Model& m = model();
    const auto& messages = m.structure.read_messages;
    if (std::string(c.message).empty()) {
      EXPECT_TRUE(messages.empty()) << messages.front();
    } else {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_NE(messages[0].find(c.message), std::string::npos) << messages[0];
    }
    ASSERT_EQ(m.polyhedra_sets.size(), 1u);
    const auto& polyhedra = m.polyhedra_sets[0].polyhedra;
    ASSERT_EQ(polyhedra.size(), static_cast<std::size_t>(c.repeats));
    for (const Polyhedron_Type& p : polyhedra) {
      ASSERT_EQ(p.vertices.size(), 1u);
      EXPECT_EQ(p.vertices[0].size(), c.vertices);
      // The hull of the repeated ends is the one tetrahedron.
      EXPECT_FALSE(p.hulls[0].error) << p.hulls[0].message;
      EXPECT_EQ(p.hulls[0].faces.size(), 4u);
    }
  }
}
