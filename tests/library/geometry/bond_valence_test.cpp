// Bond-valence configuration and species, the built-in table, the
// species-by-species parameter tables with user pairs, and the cost
// functions on hand-made neighbour records.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "library/atoms/atom_lists.h"
#include "library/geometry/bond_valence.h"
#include "library/geometry/distances_angles.h"

namespace al = klvr_atom_lists;
namespace bv = klvr_bond_valence;
namespace da = klvr_distances_angles;

namespace {

// One atom as the tests write it down. `occ` goes into the configuration unchanged, so a test that
// passes a general multiplicity gives it per general position, e.g. 0.5 * 4 / 8 for a half-filled
// fourfold site. The defaults of 1 suit tests that look at charges and species alone.
struct AtomEntry {
  std::string label;
  std::string symbol;
  float charge;
  float occ = 1.0f;
  int mult = 1;
};

// A configuration of the given atoms (species set with general_mult when
// it is above 0).
bv::Bv_Atom_Config_Type config_of(const std::vector<AtomEntry>& entries, int general_mult = 0) {
  // The list serves to size `c`; the atoms themselves are filled in afterwards, before the species
  // are set, because set_bv_species reads their symbols, charges, occupancies and multiplicities.
  al::Atom_Site_List_Type list;
  al::alloc_atom_site_list(static_cast<int>(entries.size()), list);
  bv::Bv_Atom_Config_Type c;
  bv::set_up_bv_config(list, c);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    al::Atom_Site_Type& a = c.atoms(static_cast<int>(i) + 1);
    a.label = entries[i].label;
    a.element_symbol = entries[i].symbol;
    a.charge = entries[i].charge;
    a.occupancy = entries[i].occ;
    a.site_multiplicity = entries[i].mult;
  }
  // The error flag and message belong to the namespace, not to `c`. Clearing them here lets a
  // caller read bond_valence_error right after config_of as the outcome of this configuration,
  // even when an earlier one had failed.
  bv::init_err_bond_valence();
  // With a multiplicity M the weight of an atom becomes occ * M / mult; without it the occupancy
  // is used as stored. WeightsAreChemicalOccupancies checks both paths.
  if (general_mult > 0) bv::set_bv_species(c, general_mult);
  else
    bv::set_bv_species(c);
  return c;
}

// Species names in the order of their 1-based index, at their full width of four characters.
// Expected names therefore carry the padding: "O-2 " but "FE+2".
std::vector<std::string> species_of(const bv::Bv_Atom_Config_Type& c) {
  std::vector<std::string> s;
  for (int k = 1; k <= c.n_species; ++k) s.push_back(c.species(k).str());
  return s;
}

// Trailing padding is cut but a leading blank stays, so several expected texts start with a space.
std::string message() { return std::string(rt::trim(bv::bond_valence_message)); }

}  // namespace

// ---------------------------------------------------------------------------
// Configuration and species
// ---------------------------------------------------------------------------

TEST(BondValenceSpecies, CationsSortedFirstThenAnionsWithIndicesAndRadii) {
  // Input order and index order differ on purpose: Fe1 comes first but FE+2 sorts before FE+3, so
  // atom 1 gets index 2 and atom 3 gets index 1. The symbol "fe" shows that case does not matter,
  // and the two O atoms share index 3.
  const auto c = config_of({{"Fe1", "Fe", 3.0f}, {"O1", "O", -2.0f}, {"Fe2", "fe", 2.0f}, {"O2", "O", -2.0f}});
  ASSERT_FALSE(bv::bond_valence_error);
  EXPECT_EQ(species_of(c), (std::vector<std::string>{"FE+2", "FE+3", "O-2 "}));
  EXPECT_EQ(c.n_cations, 2);
  EXPECT_EQ(c.n_anions, 1);
  EXPECT_EQ(c.atoms(1).calc_indices[0], 2);
  EXPECT_EQ(c.atoms(2).calc_indices[0], 3);
  EXPECT_EQ(c.atoms(3).calc_indices[0], 1);
  EXPECT_EQ(c.atoms(4).calc_indices[0], 3);
  EXPECT_FLOAT_EQ(c.radius(3), 1.40f);  // O-2 from the anion radii
  EXPECT_GT(c.radius(1), 0.5f);         // Fe2+ and Fe3+ from the element table
  // The radius follows the charge as well as the element: the ion that has lost fewer electrons is
  // the larger one.
  EXPECT_GT(c.radius(1), c.radius(2));
}

TEST(BondValenceSpecies, ChargesRoundHalvesAwayFromZero) {
  // 2.5 gives +3 and -2.5 gives -3; rounding halves to even would give +2 and -2. B+3 comes first
  // in the result because the cations are sorted by name, not by atom.
  const auto c = config_of({{"A", "Fe", 2.5f}, {"B", "S", -2.5f}, {"C", "B", 2.6f}});
  ASSERT_FALSE(bv::bond_valence_error);
  EXPECT_EQ(species_of(c), (std::vector<std::string>{"B+3 ", "FE+3", "S-3 "}));
}

TEST(BondValenceSpecies, ZeroAndOversizedChargesAreRefused) {
  // 0.4 rounds to 0, which counts as no charge at all. The valid Fe1 ahead of it does not hide the
  // failure, and the message names the atom at fault with its label padded to a fixed width.
  config_of({{"Fe1", "Fe", 3.0f}, {"Xx_long_label", "O", 0.4f}});
  ASSERT_TRUE(bv::bond_valence_error);
  EXPECT_EQ(bv::bond_valence_message, rt::ftext(150, " The Atom Xx_long_label       has not charge"));
  // A species name has room for one digit of charge, as in "FE+3", so 12 cannot be written as one
  // and is refused rather than cut.
  config_of({{"U1", "U", 12.0f}});
  ASSERT_TRUE(bv::bond_valence_error);
  EXPECT_EQ(message(), " The Atom U1                  has a charge beyond 9 in magnitude");
}

TEST(BondValenceSpecies, UnknownRadiusAndUnlistedAnion) {
  // Xenon +1 has no tabulated radius: 0.8. S-1 is no anion column: still a species.
  const auto c = config_of({{"Xe1", "Xe", 1.0f}, {"S1", "S", -1.0f}});
  ASSERT_FALSE(bv::bond_valence_error);
  EXPECT_EQ(species_of(c), (std::vector<std::string>{"XE+1", "S-1 "}));
  EXPECT_FLOAT_EQ(c.radius(1), 0.8f);
}

TEST(BondValenceSpecies, WeightsAreChemicalOccupancies) {
  // Occupancies per general position (occ = chemical x site_mult / M) in a
  // group of multiplicity 8: a half-occupied first atom does not scale the
  // others.
  const auto c = config_of({{"Na1", "Na", 1.0f, 0.5f * 4 / 8, 4},
                            {"Cl1", "Cl", -1.0f, 1.0f * 4 / 8, 4},
                            {"O1", "O", -2.0f, 0.25f * 8 / 8, 8}},
                           8);
  ASSERT_FALSE(bv::bond_valence_error);
  EXPECT_FLOAT_EQ(c.atoms(1).work_values[0], 0.5f);
  EXPECT_FLOAT_EQ(c.atoms(2).work_values[0], 1.0f);
  EXPECT_FLOAT_EQ(c.atoms(3).work_values[0], 0.25f);
  // total_atoms is the sum of site multiplicity times weight, the number of atoms in the cell: 2 +
  // 4 + 2 = 8 here. The cost functions divide by it.
  EXPECT_FLOAT_EQ(c.total_atoms, 4 * 0.5f + 4 * 1.0f + 8 * 0.25f);
  // A fully occupied first atom has the weight 1; without the multiplicity
  // the weights are the occupancies as stored.
  const auto d = config_of({{"Ti1", "Ti", 4.0f, 2.0f / 16, 2}, {"O1", "O", -2.0f, 4.0f / 16, 4}}, 16);
  EXPECT_FLOAT_EQ(d.atoms(1).work_values[0], 1.0f);
  EXPECT_FLOAT_EQ(d.atoms(2).work_values[0], 1.0f);
  EXPECT_FLOAT_EQ(d.total_atoms, 6.0f);
  // Same structure without the multiplicity: the weights stay 0.125 and 0.25, and the total is
  // 0.25 + 1 = 1.25 instead of 6. Ratios between atoms then no longer reflect chemical occupancy.
  const auto e = config_of({{"Ti1", "Ti", 4.0f, 0.125f, 2}, {"O1", "O", -2.0f, 0.25f, 4}});
  EXPECT_FLOAT_EQ(e.atoms(1).work_values[0], 0.125f);
  EXPECT_FLOAT_EQ(e.total_atoms, 2 * 0.125f + 4 * 0.25f);
}

TEST(BondValenceSpecies, FiftySpeciesAtMost) {
  std::vector<AtomEntry> entries;
  const char* symbols[] = {"Li", "Na", "K",  "Rb", "Cs", "Mg", "Ca", "Sr", "Ba", "Al", "Ga", "In", "Sc",
                           "Y",  "La", "Ti", "Zr", "Hf", "V",  "Nb", "Ta", "Cr", "Mo", "W",  "Mn", "Fe",
                           "Co", "Ni", "Cu", "Zn", "Cd", "Hg", "Pb", "Sn", "Ge", "Si", "B",  "Bi", "Sb",
                           "As", "Ce", "Pr", "Nd", "Sm", "Eu", "Gd", "Tb", "Dy", "Ho", "Er", "Tm", "Yb"};
  // 52 different cations, two more than the limit, all of charge +2 so that each symbol makes a
  // species of its own.
  for (const char* s : symbols) entries.push_back({std::string(s) + "1", s, 2.0f});
  entries.push_back({"Bad", "O", 0.0f});  // never examined
  const auto c = config_of(entries);
  // The zero charge of the last atom would be an error if it were reached, so a clear flag proves
  // that the scan stops once the table is full. The atoms left over keep species index 0, which
  // stands for no species.
  EXPECT_FALSE(bv::bond_valence_error);
  EXPECT_EQ(c.n_species, 50);
  EXPECT_EQ(c.atoms(51).calc_indices[0], 0);
  EXPECT_EQ(c.atoms(52).calc_indices[0], 0);
}

TEST(BondValenceSpecies, FreeThenSetUpForAnotherSize) {
  auto c = config_of({{"Fe1", "Fe", 3.0f}, {"O1", "O", -2.0f}});
  // Freeing drops the atoms and their count but leaves the species arrays, so n_atoms, not the
  // size of `species`, tells whether a configuration is in use.
  bv::free_bv_config(c);
  EXPECT_EQ(c.n_atoms, 0);
  EXPECT_FALSE(c.atoms.allocated());
  EXPECT_EQ(c.species.size(), 2);  // kept until the next set_bv_species
  al::Atom_Site_List_Type list;
  al::alloc_atom_site_list(5, list);
  bv::set_up_bv_config(list, c);
  EXPECT_EQ(c.atoms.size(), 5);
  EXPECT_EQ(c.n_atoms, 5);
  EXPECT_FLOAT_EQ(c.tolerance, 20.0f);
  // Nothing to do for an empty configuration.
  bv::Bv_Atom_Config_Type empty;
  // The call returns before it stores its arguments: the tolerance of 10 is ignored and the
  // default of 20 stays.
  bv::set_bv_species(empty, 4, 10.0f);
  EXPECT_EQ(empty.n_species, 0);
  EXPECT_FLOAT_EQ(empty.tolerance, 20.0f);
}

// ---------------------------------------------------------------------------
// Built-in table
// ---------------------------------------------------------------------------

namespace {

// Linear search of the built-in table, which must have been set first. The key is compared at full
// width, so "H+1 " needs its blank. The pointer refers into the table and is dead after
// free_bv_builtin_table; a cation without a row gives null.
const bv::Bv_Par_Type* row_of(std::string_view key) {
  for (int r = 1; r <= bv::bv_par_table.ubound(); ++r)
    if (bv::bv_par_table(r).key.view() == key) return &bv::bv_par_table(r);
  return nullptr;
}

// Zero-based position of an anion, the index into d0, b0 and refnum of a row, unlike the 1-based
// rows. The result -1 must not be used as an index, so callers have to spell the anion with its
// padding, as in "O-1 ".
int column_of(std::string_view anion) {
  for (int l = 0; l < bv::bv_n_anion_keys; ++l)
    if (bv::bv_anion_keys[static_cast<std::size_t>(l)].view() == anion) return l;
  return -1;
}

// Expected content of one table cell. A pair without a parameter is written d0 = 0, b0 = 0.37, ref
// = 0, as for FE+3 with I-1.
struct Cell {
  const char* key;
  const char* anion;
  float d0, b0;
  int ref;
};

}  // namespace

TEST(BondValenceBuiltinTable, FixedRowsKeysAndLookups) {
  bv::set_bv_builtin_table();
  ASSERT_EQ(bv::bv_par_table.size(), 246);
  EXPECT_EQ(bv::bv_par_table(1).key.view(), "AC+3");
  EXPECT_EQ(bv::bv_par_table(246).key.view(), "ZR+4");
  // Strictly less, so this checks two things at once: the rows are sorted by key and no key occurs
  // twice.
  for (int r = 2; r <= 246; ++r) EXPECT_LT(bv::bv_par_table(r - 1).key.view(), bv::bv_par_table(r).key.view()) << r;
  EXPECT_EQ(column_of("SE-1"), 13);
  EXPECT_EQ(column_of("O-1 "), 12);
  const Cell cells[] = {
      {"AC+3", "O-2 ", 2.24f, 0.37f, 2},
      {"AC+3", "BR-1", 2.75f, 0.40f, 16},
      {"FE+3", "O-2 ", 1.759f, 0.37f, 1},
      {"FE+3", "F-1 ", 1.679f, 0.37f, 1},
      {"FE+3", "CL-1", 2.09f, 0.37f, 2},
      {"FE+3", "S-2 ", 2.149f, 0.37f, 1},
      {"FE+3", "N-3 ", 1.815f, 0.37f, 10},
      {"FE+3", "I-1 ", 0.0f, 0.37f, 0},
      {"FE+9", "O-2 ", 1.74f, 0.38f, 15},
      {"FE+9", "H-1 ", 1.53f, 0.37f, 2},
      {"H+1 ", "O-2 ", 0.569f, 0.94f, 5},
      {"NH+1", "CL-1", 2.619f, 0.37f, 19},
      {"O+2 ", "O-2 ", 1.5f, 0.35f, 5},
      {"PB+2", "O-2 ", 1.963f, 0.49f, 17},
      {"PB+2", "N-3 ", 2.18f, 0.40f, 5},
      {"U+6 ", "O-2 ", 2.051f, 0.519f, 18},
      {"U+6 ", "N-3 ", 1.93f, 0.35f, 5},
      {"MN+9", "SE-1", 2.32f, 0.37f, 2},
      {"MN+9", "SE-2", 0.0f, 0.37f, 0},
      {"ZR+4", "H-1 ", 1.79f, 0.37f, 2},
      {"ZR+4", "O-1 ", 0.0f, 0.37f, 0},
      // Cells the structures use.
      {"TI+4", "O-2 ", 1.815f, 0.37f, 1},
      {"NA+1", "CL-1", 2.15f, 0.37f, 2},
      {"MG+2", "O-2 ", 1.693f, 0.37f, 1},
  };
  for (const Cell& c : cells) {
    const bv::Bv_Par_Type* row = row_of(c.key);
    ASSERT_NE(row, nullptr) << c.key;
    const auto l = static_cast<std::size_t>(column_of(c.anion));
    EXPECT_FLOAT_EQ(row->d0[l], c.d0) << c.key << " " << c.anion;
    EXPECT_FLOAT_EQ(row->b0[l], c.b0) << c.key << " " << c.anion;
    EXPECT_EQ(row->refnum[l], c.ref) << c.key << " " << c.anion;
  }
  // The fixed rows hold nothing beyond their cells.
  int filled = 0;
  // A reference number other than 0 marks a filled cell, so counting these finds stray entries
  // that the spot checks above would miss. row_of is dereferenced unchecked, so the keys listed
  // must be present.
  for (const char* k : {"AC+3", "FE+3", "FE+9", "H+1 ", "NH+1", "O+2 ", "PB+2", "U+6 ", "MN+9", "ZR+4"})
    for (int32_t r : row_of(k)->refnum) filled += r != 0;
  // The terms follow the order of the keys in the loop; FE+3, for example, has 5: O-2, F-1, CL-1,
  // S-2 and N-3. A change to the table of one of these rows needs its term changed too.
  EXPECT_EQ(filled, 4 + 5 + 10 + 1 + 3 + 1 + 8 + 4 + 10 + 12);
  // The parameter-table tests below depend on this gap: they use FE+5 as the cation that needs
  // user lines.
  EXPECT_EQ(row_of("FE+5"), nullptr);
  EXPECT_NE(row_of("B+3 "), nullptr);
  EXPECT_EQ(bv::bv_reference_texts[0].trimmed(), "Unknown");
  EXPECT_TRUE(bv::bv_reference_texts[1].trimmed().ends_with("(empirical)"));
  EXPECT_TRUE(bv::bv_reference_texts[2].trimmed().ends_with("(extrapolated)"));
  bv::free_bv_builtin_table();
  EXPECT_FALSE(bv::bv_par_table.allocated());
}

TEST(BondValenceBuiltinTable, InvariantsOfTheContents) {
  bv::set_bv_builtin_table();
  int filled = 0;
  std::map<float, int> b0_counts;
  std::set<int> refs;
  for (int r = 1; r <= 246; ++r) {
    const bv::Bv_Par_Type& row = bv::bv_par_table(r);
    const std::string_view key = row.key.view();
    // Each row is a cation: the plus sign follows a symbol of one or two letters, as in "H+1 " or
    // "NH+1".
    EXPECT_TRUE(key[1] == '+' || key[2] == '+') << key;
    for (std::size_t l = 0; l < 14; ++l) {
      refs.insert(row.refnum[l]);
      // d0 and the reference are zero together or not at all, so either one can be tested to tell
      // whether a pair has a parameter.
      EXPECT_EQ(row.d0[l] == 0.0f, row.refnum[l] == 0) << key << " " << l;
      EXPECT_GE(row.refnum[l], 0);
      EXPECT_LE(row.refnum[l], 32);
      if (row.refnum[l] == 0) {
        // Empty cells still hold a usable b0, which keeps exp((d0 - d) / b0) free of a division by
        // zero for pairs without a parameter.
        EXPECT_FLOAT_EQ(row.b0[l], 0.37f) << key << " " << l;
      } else {
        ++filled;
        ++b0_counts[row.b0[l]];
        EXPECT_GT(row.d0[l], 0.5f);
        EXPECT_LT(row.d0[l], 3.6f);
      }
    }
  }
  // The table is extracted from the 2011 compilation, which lacks a few
  // parameters of the original table (see the notes of the generator):
  // 1,300 of the 1,310 cells, 1,171 of the 1,180 cells of b0 0.37.
  EXPECT_GE(filled, 1295);
  EXPECT_LE(filled, 1310);
  EXPECT_GE(b0_counts[0.37f], 1165);
  for (const auto& [b0, n] : b0_counts) {
    // Exact float comparison works here because the table values and these literals round to the
    // same float; a value computed in another way might not be found.
    const std::set<float> known = {0.37f, 0.35f, 0.40f, 0.34f, 0.42f, 0.38f, 0.30f, 0.49f, 0.519f, 0.94f};
    EXPECT_TRUE(known.count(b0)) << b0 << " in " << n << " cells";
  }
  const std::set<int> allowed = {0, 1, 2, 4, 5, 7, 9, 10, 11, 12, 13, 15, 16, 17, 18, 19, 20, 23, 26, 27, 32};
  for (int r : refs) EXPECT_TRUE(allowed.count(r)) << r;
  // Oxidation state 9 rows: mostly reference 2 in the columns BR-1 .. H-1.
  int nine = 0;
  // Keys are trimmed first, since a one-letter element leaves a blank after the 9.
  for (int r = 1; r <= 246; ++r) nine += bv::bv_par_table(r).key.trimmed().ends_with('9');
  EXPECT_EQ(nine, 41);
}

TEST(BondValenceBuiltinTable, RefilledInPlace) {
  bv::set_bv_builtin_table();
  const bv::Bv_Par_Type* first = &bv::bv_par_table(1);
  // Row 71 is FE+3 and column 0 is O-2. Spoiling both a value and a key shows that a second set
  // call rewrites the contents while it keeps the storage, which the unchanged address confirms.
  bv::bv_par_table(71).d0[0] = 9.9f;
  bv::bv_par_table(71).key = "XX+1";
  bv::set_bv_builtin_table();
  EXPECT_EQ(&bv::bv_par_table(1), first);  // no second allocation
  EXPECT_EQ(bv::bv_par_table(71).key.view(), "FE+3");
  EXPECT_FLOAT_EQ(bv::bv_par_table(71).d0[0], 1.759f);
  bv::free_bv_builtin_table();
  bv::free_bv_builtin_table();  // nothing to release
}

// ---------------------------------------------------------------------------
// Parameter tables and user pairs
// ---------------------------------------------------------------------------

TEST(BondValenceParameterTable, BuiltinPairsDefaultsAndSymmetry) {
  const auto c = config_of({{"Fe1", "Fe", 3.0f}, {"O1", "O", -2.0f}, {"I1", "I", -1.0f}});
  bv::set_bv_parameter_table(c);
  ASSERT_FALSE(bv::bond_valence_error) << message();
  EXPECT_FALSE(bv::bv_par_table.allocated());  // released after the build
  // Species: FE+3, I-1, O-2.
  EXPECT_FLOAT_EQ(bv::Table_d0(1, 3), 1.759f);
  // The table is filled in both directions, so a lookup need not know which species is the cation.
  EXPECT_FLOAT_EQ(bv::Table_d0(3, 1), 1.759f);
  EXPECT_EQ(bv::Table_ref(3, 1), 1);
  EXPECT_FLOAT_EQ(bv::Table_d0(1, 2), 0.0f);  // no parameter for Fe3+-I: no error
  EXPECT_FLOAT_EQ(bv::Table_b0(1, 2), 0.37f);
  EXPECT_EQ(bv::Table_ref(1, 2), 0);
  EXPECT_FLOAT_EQ(bv::Table_d0(1, 1), 0.0f);
  EXPECT_FLOAT_EQ(bv::Table_b0(1, 1), 0.37f);
  EXPECT_FLOAT_EQ(bv::Table_b0(2, 3), 0.37f);
}

TEST(BondValenceParameterTable, Failures) {
  struct Case {
    std::vector<AtomEntry> atoms;
    std::vector<std::string> lines;
    const char* message;
  };
  // The cases cover, in turn, an anion without a column, which a user line does not rescue; a
  // cation without a row and no lines; a line of too few words; a species absent from the atoms; a
  // pair of two anions; and numbers that do not parse or are out of range.
  const Case cases[] = {
      {{{"Fe1", "Fe", 3.0f}, {"S1", "S", -1.0f}}, {"Fe+3 S-1 2.0 0.37"}, " Anion not found on the internal list: S-1"},
      {{{"Fe1", "Fe", 5.0f}, {"O1", "O", -2.0f}}, {}, " Cation not found on the internal list: FE+5"},
      {{{"Fe1", "Fe", 5.0f}, {"O1", "O", -2.0f}}, {"Fe+5 1.9"}, "Cation-Anion d0 and B0 parameters must be provided"},
      {{{"Fe1", "Fe", 5.0f}, {"O1", "O", -2.0f}},
       {"Fe+5 S-2 1.9"},
       "The given Cation or Anion cannot be found in the atom list"},
      {{{"Fe1", "Fe", 5.0f}, {"O1", "O", -2.0f}, {"F1", "F", -1.0f}},
       {"O-2 F-1 1.9"},
       "A given cation is not found in the atom list"},
      {{{"Fe1", "Fe", 5.0f}, {"O1", "O", -2.0f}},
       {"Fe+5 O-2 x1.9"},
       " Bad d0 or B0 in the bond-valence pair line: Fe+5 O-2 x1.9: its d0 x1.9 is no number above 0 and at most "
       "4.0 A"},
      // A d0 or B0 that is no finite number in its range (d0 NaN had given
      // sums of NaN, B0 1e999 a predicted distance of Infinity).
      {{{"Fe1", "Fe", 5.0f}, {"O1", "O", -2.0f}},
       {"Fe+5 O-2 nan"},
       " Bad d0 or B0 in the bond-valence pair line: Fe+5 O-2 nan: its d0 nan is no number above 0 and at most 4.0 A"},
      {{{"Fe1", "Fe", 5.0f}, {"O1", "O", -2.0f}},
       {"Fe+5 O-2 1.9 1e999"},
       " Bad d0 or B0 in the bond-valence pair line: Fe+5 O-2 1.9 1e999: its B0 1e999 is no number from 0.1 to 1.0 "
       "A"},
  };
  for (const Case& k : cases) {
    const auto c = config_of(k.atoms);
    std::vector<std::string> lines = k.lines;
    // Lines are padded to 80 characters, the width the reader is given elsewhere too. The view
    // made below does not own them, so this local copy must live until the call returns.
    for (std::string& l : lines) l = rt::ftext(80, l);
    if (lines.empty()) bv::set_bv_parameter_table(c);
    else
      bv::set_bv_parameter_table(c, static_cast<int>(lines.size()),
                                 rt::View1<const std::string>(lines.data(), static_cast<int>(lines.size())));
    EXPECT_TRUE(bv::bond_valence_error) << k.message;
    EXPECT_EQ(message(), k.message);
  }
  bv::Bv_Atom_Config_Type none;
  bv::init_err_bond_valence();
  bv::set_bv_parameter_table(none);
  EXPECT_EQ(message(), " The number of different species was zero on Table_d0");
  // Leaves no built-in table behind for the tests that check its allocation; releasing it when
  // nothing is held does no harm.
  bv::free_bv_builtin_table();
}

TEST(BondValenceParameterTable, UserLinesForCationsWithoutRow) {
  // FE+5 has no row: the user lines give its pairs, in either order and
  // case; a line of three words keeps b0 0.37; a cation-cation pair is
  // accepted; words past the fifth are not read.
  const auto c = config_of({{"Fe1", "Fe", 5.0f}, {"Na1", "Na", 1.0f}, {"O1", "O", -2.0f}});
  // The names in a line may come in either order: "o-2 fe+5" fills the pair (1, 3) and its mirror
  // (3, 1). The blank third line is counted in the 4 but skipped without an error.
  std::vector<std::string> lines = {rt::ftext(80, "o-2 fe+5 1.80 0.40"), rt::ftext(80, "Na+1 Fe+5 3.1"),
                                    rt::ftext(80, ""), rt::ftext(80, "NA+1 O-2 1.9 0.36 a b c")};
  bv::set_bv_parameter_table(c, 4, rt::View1<const std::string>(lines.data(), 4));
  ASSERT_FALSE(bv::bond_valence_error) << message();
  // Species: FE+5, NA+1, O-2.
  EXPECT_FLOAT_EQ(bv::Table_d0(1, 3), 1.80f);
  EXPECT_FLOAT_EQ(bv::Table_b0(3, 1), 0.40f);
  EXPECT_EQ(bv::Table_ref(1, 3), 0);
  EXPECT_FLOAT_EQ(bv::Table_d0(2, 1), 3.1f);
  EXPECT_FLOAT_EQ(bv::Table_b0(1, 2), 0.37f);
  // NA+1 has a row, which the build set; the user line was applied when
  // FE+5 was met, before NA+1's row was read.
  EXPECT_FLOAT_EQ(bv::Table_d0(2, 3), 1.803f);
  // Applying the lines again (as calc_bvs does) overrides the row.
  bv::set_bv_user_pairs(c, 4, rt::View1<const std::string>(lines.data(), 4));
  EXPECT_FLOAT_EQ(bv::Table_d0(2, 3), 1.9f);
  EXPECT_FLOAT_EQ(bv::Table_b0(3, 2), 0.36f);
}

// ---------------------------------------------------------------------------
// Cost functions
// ---------------------------------------------------------------------------

namespace {

// Neighbour record by hand: for atom i, (atom, distance) pairs.
void set_neighbours(const std::vector<std::vector<std::pair<int, float>>>& lists) {
  // Fills the namespace-wide neighbour record that the cost functions read, in place of a distance
  // calculation. Nothing is mirrored: a bond between atoms 1 and 2 must be given in both lists if
  // both sums are to contain it.
  int maxc = 0;
  da::alloc_atom_neighbours(static_cast<int>(lists.size()), 1, 3.0f, maxc);
  for (std::size_t i = 0; i < lists.size(); ++i) {
    const int ii = static_cast<int>(i) + 1;
    da::atom_neighbours.n_neighbours(ii) = static_cast<int>(lists[i].size());
    for (std::size_t k = 0; k < lists[i].size(); ++k) {
      // The first index is the running number of the neighbour, the second the central atom, both
      // from 1.
      da::atom_neighbours.neighbour_atom(static_cast<int>(k) + 1, ii) = lists[i][k].first;
      da::atom_neighbours.neighbour_dist(static_cast<int>(k) + 1, ii) = lists[i][k].second;
    }
  }
}

}  // namespace

TEST(BondValenceCost, SingleBond) {
  float s = 0.0f, sig = 0.0f;
  // s = exp((d0 - d) / b0) and its deviation is s * sigma(d) / b0. At d = d0 the valence is 1;
  // 0.37 farther out, one b0, it falls to exp(-1).
  bv::bond_valence(1.8f, 0.37f, 1.8f, 0.01f, s, sig);
  EXPECT_FLOAT_EQ(s, 1.0f);
  EXPECT_FLOAT_EQ(sig, 0.01f / 0.37f);
  bv::bond_valence(1.8f, 0.37f, 2.17f, 0.0f, s, sig);
  EXPECT_NEAR(s, std::exp(-1.0f), 1e-6f);
  EXPECT_FLOAT_EQ(sig, 0.0f);
}

TEST(BondValenceCost, IsolatedAtomAndRepulsion) {
  auto c = config_of({{"Mg1", "Mg", 2.0f}});
  bv::set_bv_parameter_table(c);
  set_neighbours({{}});
  float cost = -1.0f, rep = -1.0f;
  bv::bvs_cost(c, cost, &rep);
  // No bonds, so the valence sum is 0 against a charge of 2: 100 * 2 = 200. The root-mean-square
  // form below gives 100 * sqrt(4), the same, because there is a single atom.
  EXPECT_FLOAT_EQ(cost, 200.0f);
  EXPECT_FLOAT_EQ(rep, 0.0f);
  bv::bvs_cost(c, cost, nullptr, true);
  EXPECT_FLOAT_EQ(cost, 200.0f);

  // Two like-charged O at 0.8 (R + R) and at 0.4 (R + R).
  auto o = config_of({{"Mg1", "Mg", 2.0f}, {"O1", "O", -2.0f}, {"O2", "O", -2.0f}});
  bv::set_bv_parameter_table(o);
  const float rr = 2.0f * 1.40f;
  set_neighbours({{}, {{3, 0.8f * rr}}, {{2, 0.8f * rr}}});
  bv::bvs_cost(o, cost, &rep);
  // Each like-charged contact adds (0.8 (R + R) / d)^18, which is 1 at this distance, and it is
  // counted once from each O. At half the distance the term is 2^18 = 262144.
  EXPECT_NEAR(rep, 2.0f, 1e-4f);
  set_neighbours({{}, {{3, 0.4f * rr}}, {{2, 0.4f * rr}}});
  bv::bvs_cost(o, cost, &rep);
  EXPECT_NEAR(rep, 2.0f * 262144.0f, 20.0f);
  float energy = 0.0f;
  bv::bvs_coulomb_cost(o, cost, energy);
  // Here the repulsion is ((R + R) / d)^18 without the factor 0.8, about 1.46e7 per atom, plus
  // charge product over distance, 4 / 1.12. The sum is near 2.9e7, so the tolerance is about 0.2
  // per cent.
  EXPECT_NEAR(energy, 2.0f * (4.0f / (0.4f * rr) + 1.0f / std::pow(0.4f, 18.0f)), 5e4f);
}

TEST(BondValenceCost, BondsAndEffectiveCoordination) {
  // Mg with six O at the d0 of the pair, half occupied: V = 3, r = 1.
  auto c = config_of({{"Mg1", "Mg", 2.0f, 1.0f, 1}, {"O1", "O", -2.0f, 0.5f, 1}});
  bv::set_bv_parameter_table(c);
  const float d0 = bv::Table_d0(1, 2);
  // The same O is listed six times, as periodic images would be, while O lists its one Mg. The two
  // lists need not match in length.
  set_neighbours({{{2, d0}, {2, d0}, {2, d0}, {2, d0}, {2, d0}, {2, d0}}, {{1, d0}}});
  float cost = 0.0f, rep = 0.0f;
  bv::bvs_cost(c, cost, &rep);
  // Each bond counts with the weight of the neighbour: Mg sums 6 * 1 * 0.5 = 3, O sums 1 * 1 = 1.
  // bvs_cost stores the sums in the atoms, so the configuration cannot be const.
  EXPECT_FLOAT_EQ(c.atoms(1).work_values[2], 3.0f);
  EXPECT_FLOAT_EQ(c.atoms(2).work_values[2], 1.0f);
  // r(Mg) = 3 - 2 = 1 (weight 1), r(O) = 1 - 2 = -1 (weight 0.5): A = 1.5.
  EXPECT_FLOAT_EQ(cost, 100.0f * 1.5f / 1.5f);
  bv::bvs_cost(c, cost, &rep, true);
  // The flag replaces the weighted mean of |r| by the root of the weighted mean of r squared; with
  // |r| = 1 for both atoms the two agree at 100.
  EXPECT_FLOAT_EQ(cost, 100.0f * std::sqrt(1.5f / 1.5f));
  float energy = 1.0f;
  bv::bvs_coulomb_cost(c, cost, energy);
  // Both lists hold opposite charges only, which add nothing to the energy. It starts at 1 so that
  // the zero must come from the call.
  EXPECT_FLOAT_EQ(energy, 0.0f);
  EXPECT_FLOAT_EQ(cost, 100.0f);
  // Empty cell: cost 0, no division by zero.
  c.total_atoms = 0.0f;
  bv::bvs_cost(c, cost);
  EXPECT_FLOAT_EQ(cost, 0.0f);
  da::free_atom_neighbours();
  // Cleared first, so that the flag tested below can come only from calling bvs_cost without a
  // neighbour record.
  bv::init_err_bond_valence();
  bv::bvs_cost(c, cost);
  EXPECT_TRUE(bv::bond_valence_error);
}
