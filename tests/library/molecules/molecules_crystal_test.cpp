// Chemical formulas and weights of atom lists, molecules and molecular
// crystals.
#include <gtest/gtest.h>

#include "library/molecules/molecules.h"
#include "library/tables/scattering_tables.h"

namespace {

namespace km = klvr_molecules;

// Gives a list whose atoms have just their element symbols set here. Atoms are numbered from 1,
// hence the increment before each use.
km::Atom_Site_List_Type atoms_of(std::initializer_list<const char*> symbols) {
  km::Atom_Site_List_Type list;
  klvr_atom_lists::alloc_atom_site_list(static_cast<int32_t>(symbols.size()), list);
  int i = 0;
  for (const char* s : symbols) list.atoms(++i).element_symbol = s;
  return list;
}

km::Molecule_Desc_Type molecule_of(std::initializer_list<const char*> types) {
  km::Molecule_Desc_Type m;
  km::set_up_molecule(m, static_cast<int32_t>(types.size()));
  int i = 0;
  for (const char* t : types) m.atom_symbol(++i) = t;
  return m;
}

TEST(MoleculesCrystal, FormulaOfAnAtomListInTableOrder) {
  std::string formula(40, ' ');
  float weight = -1.0f;
  // The parts follow the element table and not the list, so H comes before C and D ends up behind
  // Fe. X is in no table entry and adds nothing to either result; the weight is 24.022 + 1.008 +
  // 15.999 + 55.845 + 2.014 = 98.888.
  km::formula_from_atom_list(atoms_of({"C", "C", "H", "O", "Fe", "D", "X"}), formula, &weight);
  EXPECT_EQ(rt::trim(formula), "H1C2O1Fe1D1");
  EXPECT_NEAR(weight, 2 * 12.011f + 1.008f + 15.999f + 55.845f + 2.014f, 0.02f);
  // Upper-case symbols count too; a too short formula is cut.
  std::string shortf(4, ' ');
  // The full text would be "O1Fe1", five characters; a string of four keeps the first four and
  // does not grow. The weight argument may be left out.
  km::formula_from_atom_list(atoms_of({"FE", "o"}), shortf);
  EXPECT_EQ(shortf, "O1Fe");

  // An atom list is matched on the bare element symbol, so "C1" is unknown here although a
  // molecule may use it as an atom type. The results of the first call must be overwritten with
  // blanks and zero.
  km::formula_from_atom_list(atoms_of({"C1", "Xx"}), formula, &weight);
  EXPECT_EQ(formula, std::string(40, ' '));
  EXPECT_EQ(weight, 0.0f);

  // An empty list leaves the element table as it was.
  klvr_scattering_tables::set_element_table();
  km::formula_from_atom_list(km::Atom_Site_List_Type{}, formula, &weight);
  EXPECT_EQ(weight, 0.0f);
  // The table was loaded just above by the test itself, so the early return for an empty list must
  // not release it. The test then frees it to leave nothing behind for later tests.
  EXPECT_TRUE(klvr_scattering_tables::element_table.allocated());
  klvr_scattering_tables::remove_element_table();
}

TEST(MoleculesCrystal, FormulaOfAMoleculeUsesTheElementOfEachType) {
  std::string formula(20, ' ');
  float weight = 0.0f;
  // The charge is dropped before counting: O2- counts as one O and each H1+ as one H, giving 2 *
  // 1.008 + 15.999 = 18.015.
  km::formula_from_molecule(molecule_of({"O2-", "H1+", "H1+"}), formula, &weight);
  EXPECT_EQ(rt::trim(formula), "H2O1");
  EXPECT_NEAR(weight, 18.015f, 0.01f);
  // C1 and lower-case c are the same element here, so they add up to C2 instead of making two
  // entries.
  km::formula_from_molecule(molecule_of({"C1", "c", "FE3+"}), formula);
  EXPECT_EQ(rt::trim(formula), "C2Fe1");
}

TEST(MoleculesCrystal, FormulaOfACrystalCountsEveryMolecule) {
  km::Molecular_Crystal_Type crystal;
  std::string formula(20, ' ');
  float weight = -1.0f;
  // The weight starts at -1 so that the zero of an empty crystal is seen to be written.
  km::formula_from_molecular_crystal(crystal, formula, &weight);
  EXPECT_EQ(formula, std::string(20, ' '));
  EXPECT_EQ(weight, 0.0f);

  crystal.n_free = 1;
  crystal.free_atoms.resize(1);
  crystal.free_atoms(1).element_symbol = "Na";
  crystal.n_mol = 2;
  crystal.molecules.resize(2);
  // Water typed as ions, and an unplaced molecule typed C1: both count.
  crystal.molecules(1) = molecule_of({"O2-", "H1+", "H1+"});
  crystal.molecules(2) = molecule_of({"C1"});
  // Free atoms and molecules go into one count: Na from the free atom, H2O1 from the first
  // molecule and C1 from the second, 53.016 in all.
  km::formula_from_molecular_crystal(crystal, formula, &weight);
  EXPECT_EQ(rt::trim(formula), "H2C1O1Na1");
  EXPECT_NEAR(weight, 18.015f + 12.011f + 22.990f, 0.02f);
}

}  // namespace
