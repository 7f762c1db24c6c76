// Connectivity: bonds by distance, the renumbering of atoms and the choice
// of the three references, on small cases and on random atom orders.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "library/molecules/molecules.h"

namespace {

namespace km = klvr_molecules;
using km::Vec3f;
using km::Vec3i;

struct Atom {
  const char* symbol;
  Vec3f x;
};

// Builds a molecule in the Cartesian kind that connectivity demands. The arrays are set up for the
// number of atoms before they are filled. atom_z carries the original number in place of a real
// atomic number, so the tests can follow an atom through the renumbering.
km::Molecule_Desc_Type cartesian(const std::vector<Atom>& atoms) {
  km::Molecule_Desc_Type m;
  km::set_up_molecule(m, static_cast<int32_t>(atoms.size()));
  m.coordinates_type = "C";
  for (std::size_t k = 0; k < atoms.size(); ++k) {
    const int i = static_cast<int>(k) + 1;
    m.atom_name(i) = std::string(atoms[k].symbol) + std::to_string(i);
    m.atom_symbol(i) = atoms[k].symbol;
    m.atom_coor(i) = atoms[k].x;
    m.atom_z(i) = i;  // marks the original atom
  }
  return m;
}

class MoleculesConnectivity : public ::testing::Test {
 protected:
  // The error flag belongs to the namespace and outlives a test, so it is cleared before each one.
  void SetUp() override { km::init_err_molecules(); }
};

TEST_F(MoleculesConnectivity, ChainAndMethaneWorkedCases) {
  // References lie nearest first: atom 3 is 1.49 from atom 2 and 2.44 from atom 1, which gives (2,
  // 1, 0). The first three atoms have fewer than three atoms before them, and zeros fill the
  // remaining places.
  km::Molecule_Desc_Type chain = cartesian(
      {{"C", Vec3f(0, 0, 0)}, {"C", Vec3f(1.5f, 0, 0)}, {"C", Vec3f(2.0f, 1.4f, 0)}, {"C", Vec3f(3.5f, 1.5f, 0.3f)}});
  km::connectivity(chain);
  ASSERT_FALSE(km::err_molecules) << km::err_molecules_mess;
  EXPECT_EQ(chain.atom_conn(1), Vec3i(0, 0, 0));
  EXPECT_EQ(chain.atom_conn(2), Vec3i(1, 0, 0));
  EXPECT_EQ(chain.atom_conn(3), Vec3i(2, 1, 0));
  EXPECT_EQ(chain.atom_conn(4), Vec3i(3, 2, 1));

  // Puts each hydrogen at 1.09 from the carbon, since the point (d, d, d) has the length d times
  // the root of 3.
  const float d = 1.09f / std::sqrt(3.0f);
  km::Molecule_Desc_Type methane = cartesian({{"C", Vec3f(0, 0, 0)},
                                              {"H", Vec3f(d, d, d)},
                                              {"H", Vec3f(-d, -d, d)},
                                              {"H", Vec3f(-d, d, -d)},
                                              {"H", Vec3f(d, -d, -d)}});
  km::connectivity(methane);
  ASSERT_FALSE(km::err_molecules);
  EXPECT_EQ(methane.atom_conn(2), Vec3i(1, 0, 0));
  EXPECT_EQ(methane.atom_conn(3), Vec3i(1, 2, 0));
  EXPECT_EQ(methane.atom_conn(4), Vec3i(1, 2, 3));
  EXPECT_EQ(methane.atom_conn(5), Vec3i(1, 2, 3));
  // A second call on a molecule in good order changes nothing.
  km::connectivity(methane);
  EXPECT_EQ(methane.atom_conn(5), Vec3i(1, 2, 3));
  EXPECT_EQ(methane.atom_z(5), 5);
}

TEST_F(MoleculesConnectivity, BondBoundsAndHydrogenPairs) {
  struct Case {
    const char* a;
    const char* b;
    float d;
    bool bonded;
  };
  // Both default bounds, 0.6 and 3.0, are inclusive. Two hydrogens are never bonded, but the
  // symbol must be exactly H apart from leading blanks: h, H1 and D count as other elements and do
  // bond at 0.74.
  const Case cases[] = {
      {"C", "C", 0.59f, false}, {"C", "C", 0.6f, true},  {"C", "C", 3.0f, true},    {"C", "C", 3.01f, false},
      {"H", "H", 0.74f, false}, {"H", "C", 1.09f, true}, {" H", "H", 0.74f, false}, {"h", "H", 0.74f, true},
      {"H1", "H", 0.74f, true}, {"D", "H", 0.74f, true},
  };
  for (const Case& c : cases) {
    km::init_err_molecules();
    km::Molecule_Desc_Type m = cartesian({{c.a, Vec3f(0, 0, 0)}, {c.b, Vec3f(c.d, 0, 0)}});
    km::connectivity(m);
    // The bond is read from the error flag: with two atoms, a missing bond leaves the second
    // without a partner and the call fails.
    EXPECT_EQ(!km::err_molecules, c.bonded) << c.a << '-' << c.b << ' ' << c.d;
  }
}

TEST_F(MoleculesConnectivity, RefusesOtherKinds) {
  // The kind is compared with its case, so a small c is refused just as Z is.
  for (const char* kind : {"Z", "c"}) {
    km::init_err_molecules();
    km::Molecule_Desc_Type m = cartesian({{"C", Vec3f(0, 0, 0)}, {"C", Vec3f(1.5f, 0, 0)}});
    m.coordinates_type = kind;
    // A recognisable value, to prove that a refused molecule keeps its references.
    m.atom_conn(2) = Vec3i(7, 8, 9);
    km::connectivity(m);
    EXPECT_TRUE(km::err_molecules);
    EXPECT_EQ(rt::trim(km::err_molecules_mess),
              "Error in Connectivity: the input molecule is not in Cartesian coordinates");
    EXPECT_EQ(m.atom_conn(2), Vec3i(7, 8, 9));
  }
}

TEST_F(MoleculesConnectivity, RenumbersAtomsWithoutEarlierPartner) {
  // Atom 2 bonded only to 3, atom 3 to 1.
  km::Molecule_Desc_Type m = cartesian({{"C", Vec3f(0, 0, 0)}, {"O", Vec3f(2.9f, 2.0f, 0)}, {"N", Vec3f(1.5f, 0, 0)}});
  km::connectivity(m);
  ASSERT_FALSE(km::err_molecules) << km::err_molecules_mess;
  EXPECT_EQ(m.atom_z(2), 3);
  EXPECT_EQ(m.atom_z(3), 2);
  EXPECT_EQ(rt::trim(m.atom_symbol(2).view()), "N");
  EXPECT_EQ(m.atom_conn(2), Vec3i(1, 0, 0));
  EXPECT_EQ(m.atom_conn(3)(1), 2);
}

TEST_F(MoleculesConnectivity, ConnectedRingOrderThatTheScanMisses) {
  // Bonds 1-6, 2-4, 4-5, 5-6, 3-6: the scan order 1 6 4 2 5 3 leaves old
  // atom 4 without an earlier partner; breadth-first from atom 1 does not.
  const std::vector<Atom> atoms = {{"C", Vec3f(0, 0, 0)},           {"C", Vec3f(1.5f, 4.5f, 0)},
                                   {"C", Vec3f(-1.0f, 2.0f, 0.8f)}, {"C", Vec3f(1.5f, 3.0f, 0)},
                                   {"C", Vec3f(1.5f, 1.5f, 0)},     {"C", Vec3f(0, 1.5f, 0)}};
  // Check the bond list the case relies on (bounds 1.0 to 1.6).
  km::Molecule_Desc_Type m = cartesian(atoms);
  // The upper bound of 1.6 is needed for the bond list above; the default of 3.0 would add second
  // neighbours such as 1-3 at 2.37.
  km::connectivity(m, 1.0f, 1.6f);
  ASSERT_FALSE(km::err_molecules) << km::err_molecules_mess;
  std::vector<int> order;
  for (int i = 1; i <= 6; ++i) order.push_back(m.atom_z(i));
  // Atom 1 reaches 6, which reaches 3 and 5 in ascending order; 5 then reaches 4, and 4 reaches 2.
  // Each atom thus follows one it is bonded to.
  EXPECT_EQ(order, (std::vector<int>{1, 6, 3, 5, 4, 2}));
  for (int k = 2; k <= 6; ++k) EXPECT_GE(m.atom_conn(k)(1), 1);
}

TEST_F(MoleculesConnectivity, SeparateFragmentsFail) {
  // Two pairs, 1-3 and 2-4, lie about 20 apart, so no order can give the first atom of the second
  // pair an earlier partner.
  km::Molecule_Desc_Type m =
      cartesian({{"C", Vec3f(0, 0, 0)}, {"O", Vec3f(20, 0, 0)}, {"C", Vec3f(1.5f, 0, 0)}, {"O", Vec3f(21.2f, 0, 0)}});
  m.atom_conn(1) = Vec3i(4, 4, 4);
  km::connectivity(m);
  EXPECT_TRUE(km::err_molecules);
  EXPECT_EQ(rt::trim(km::err_molecules_mess), "Error in Connectivity: Some Index are zeros");
  // The new order stays; the references are not written.
  EXPECT_EQ(m.atom_z(2), 3);
  EXPECT_EQ(m.atom_conn(1), Vec3i(4, 4, 4));
}

TEST_F(MoleculesConnectivity, NoBondsAndSingleAtoms) {
  km::Molecule_Desc_Type one = cartesian({{"C", Vec3f(0, 0, 0)}});
  // A single atom counts as success, and its old references are still overwritten with zeros.
  one.atom_conn(1) = Vec3i(1, 2, 3);
  km::connectivity(one);
  EXPECT_FALSE(km::err_molecules);
  EXPECT_EQ(one.atom_conn(1), Vec3i(0, 0, 0));
  km::Molecule_Desc_Type hh = cartesian({{"H", Vec3f(0, 0, 0)}, {"H", Vec3f(0.74f, 0, 0)}, {"H", Vec3f(9, 0, 0)}});
  // The lower bound is above the upper one, so no distance can pass and the call ends in an error.
  km::connectivity(hh, 2.0f, 1.0f);
  EXPECT_TRUE(km::err_molecules);
}

// Octane, hexane and benzene in every one of many random atom orders.
std::vector<Atom> octane_skeleton() {
  std::vector<Atom> a;
  // A zigzag of bare carbons: neighbours are 1.54 apart and second neighbours 2.52, so a bound of
  // 1.6 takes the chain bonds alone.
  for (int k = 0; k < 8; ++k) a.push_back({"C", Vec3f(1.26f * k, (k % 2) * 0.89f, 0)});
  return a;
}
std::vector<Atom> hexane() {
  std::vector<Atom> a;
  for (int k = 0; k < 6; ++k) a.push_back({"C", Vec3f(1.26f * k, (k % 2) * 0.89f, 0)});
  for (int k = 0; k < 6; ++k) {
    // Puts the two hydrogens on the outer side of the zigzag, below the even carbons and above the
    // odd ones, at 1.09 from their carbon. The two atoms added after the loop close the chain
    // ends.
    const float y = (k % 2) ? 0.89f + 0.63f : -0.63f;
    a.push_back({"H", Vec3f(1.26f * k, y, 0.89f)});
    a.push_back({"H", Vec3f(1.26f * k, y, -0.89f)});
  }
  a.push_back({"H", Vec3f(-1.0f, -0.3f, 0)});
  a.push_back({"H", Vec3f(7.3f, 1.2f, 0)});
  return a;
}
std::vector<Atom> benzene() {
  std::vector<Atom> a;
  for (int k = 0; k < 6; ++k) {
    const float t = 3.14159265f * k / 3.0f;
    // In a regular hexagon the side equals the radius, so the ring bonds are 1.39; hydrogens at
    // radius 2.48 lie 1.09 outside their carbons.
    a.push_back({"C", Vec3f(1.39f * std::cos(t), 1.39f * std::sin(t), 0)});
    a.push_back({"H", Vec3f(2.48f * std::cos(t), 2.48f * std::sin(t), 0)});
  }
  return a;
}

TEST_F(MoleculesConnectivity, EveryRandomAtomOrderOfConnectedMoleculesSucceeds) {
  // A fixed seed repeats the same sequence of orders on a given standard library, so a failing
  // order can be found again. The generator is shared by all trials and moves on from one shuffle
  // to the next.
  std::mt19937 gen(2024);
  for (const auto& [name, atoms, dmax] :
       {std::tuple{"octane", octane_skeleton(), 1.6f}, std::tuple{"hexane", hexane(), 1.6f},
        std::tuple{"benzene", benzene(), 1.6f}}) {
    int failures = 0;
    for (int trial = 0; trial < 2000; ++trial) {
      std::vector<Atom> shuffled = atoms;
      std::shuffle(shuffled.begin(), shuffled.end(), gen);
      km::init_err_molecules();
      km::Molecule_Desc_Type m = cartesian(shuffled);
      // The bound of 1.6 replaces the wide default, so the search has to work along real chains
      // and rings with few bonds to choose from.
      km::connectivity(m, 0.6f, dmax);
      // Failures are counted and skipped, because a failed call does not write the references and
      // the checks below would add noise to the total.
      if (km::err_molecules) {
        ++failures;
        continue;
      }
      // References lie before the atom and differ from one another.
      for (int k = 2; k <= m.n_atoms; ++k) {
        const Vec3i c = m.atom_conn(k);
        // Atom 2 needs one reference, atom 3 two, and from atom 4 on three; the places left over
        // must be zero.
        const int needed = std::min(k - 1, 3);
        for (int j = 1; j <= 3; ++j) {
          if (j <= needed) {
            EXPECT_GE(c(j), 1);
            EXPECT_LT(c(j), k);
          } else {
            EXPECT_EQ(c(j), 0);
          }
        }
        // The references are compared once enough earlier atoms exist to fill them. Two equal ones
        // would leave an angle or a torsion undefined.
        if (k >= 3) {
          EXPECT_NE(c(1), c(2));
        }
        if (k >= 4) {
          EXPECT_TRUE(c(3) != c(1) && c(3) != c(2));
        }
      }
    }
    EXPECT_EQ(failures, 0) << name;
  }
}

}  // namespace
