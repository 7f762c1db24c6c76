// The module's set-up and list calculation: radiation codes, the centring
// and inversion multipliers of the tables, the tube line chosen by the
// wavelength, species of ions, the messages of missing species and Fermi
// lengths with their blanks, empty lists, lower-case codes, modify_sf_list
// against a full calculation, and the phases of centrosymmetric lists.
#include <gtest/gtest.h>

#include <cmath>

#include "library/tables/scattering_tables.h"
#include "platform/runtime/ftext.h"
#include "tests/library/structure_factors/sf_test_support.h"

namespace {

using namespace sf_test;
namespace st = klvr_scattering_tables;

Atom_Site_List_Type atoms_of(std::initializer_list<std::pair<const char*, const char*>> chem_scatt) {
  Atom_Site_List_Type atoms;
  klvr_atom_lists::alloc_atom_site_list(static_cast<int32_t>(chem_scatt.size()), atoms);
  int i = 0;
  for (const auto& [chem, scatt] : chem_scatt) {
    auto& at = atoms.atoms(++i);
    at.element_symbol = chem;
    at.scattering_symbol = scatt;
    at.occupancy = 1.0f;
  }
  return atoms;
}

std::string message() { return std::string(rt::trim(sfc::err_sf_calc_message)); }

TEST(LumnSfTables, RadiationCodes) {
  const Atom_Site_List_Type atoms = atoms_of({{"Fe", "Fe"}, {"O", "O"}});
  sfc::setup_scattering_tables(atoms, "  xray", 1.5406f);
  EXPECT_FALSE(sfc::err_sf_calc);
  EXPECT_EQ(sfc::n_species, 2);
  EXPECT_NE(sfc::afpp(1), 0.0f) << "leading blanks and lower case still mean X-rays";
  sfc::setup_scattering_tables(atoms, "nuclear");
  EXPECT_NEAR(sfc::afp(1), 0.945f, 1e-6f);
  // "neutrons" gives the code NEU: nothing is filled, no error, and the
  // tables count as set up.
  sfc::n_species = -5;
  sfc::setup_scattering_tables(atoms, "neutrons");
  EXPECT_FALSE(sfc::err_sf_calc);
  EXPECT_TRUE(sfc::tables_ready);
  EXPECT_EQ(sfc::afp(1), 0.0f);
  EXPECT_EQ(sfc::n_species, -5);
  // Absent means X-rays.
  sfc::setup_scattering_tables(atoms);
  EXPECT_EQ(sfc::n_species, 2);
}

// AF0 and AFPP carry 2 for an inversion at the origin times the lattice
// points; for neutrons AFP is scaled in the list tables only; for
// electrons AFPP is zero.
TEST(LumnSfTables, CentringAndInversionMultipliers) {
  struct Case {
    std::size_t structure;
    float multiplier;
  };
  const Case cases[] = {{2, 1.0f}, {1, 2.0f}, {4, 2.0f}, {0, 8.0f}};
  for (const Case& c : cases) {
    Built b = build(structures()[c.structure], 0.5f);
    const char* name = structures()[c.structure].name;
    sfc::setup_scattering_tables(b.atoms, "XRA", 1.5406f);
    const rt::Array1<float> fp = sfc::afp, fpp = sfc::afpp;
    std::vector<float> f0;
    for (int32_t i = 1; i <= b.atoms.n_atoms; ++i) {
      const int s = sfc::atom_species(i);
      std::array<float, 4> a{}, bb{};
      for (int m = 1; m <= 4; ++m) {
        a[static_cast<std::size_t>(m - 1)] = sfc::coef_a(m, s);
        bb[static_cast<std::size_t>(m - 1)] = sfc::coef_b(m, s);
      }
      f0.push_back(sfc::xray_form_factor(b.reflections.items(3).stl, a, bb, sfc::coef_c(s)) + fp(i));
    }
    sfc::alloc_sf_tables(b.reflections, b.atoms, b.group, "XRA", 1.5406f);
    for (int32_t i = 1; i <= b.atoms.n_atoms; ++i) {
      EXPECT_NEAR(sfc::af0(i, 3), c.multiplier * f0[static_cast<std::size_t>(i - 1)], 1e-4f * sfc::af0(i, 3)) << name;
      EXPECT_NEAR(sfc::afpp(i), c.multiplier * fpp(i), 1e-6f) << name;
      EXPECT_NEAR(sfc::afp(i), fp(i), 1e-6f) << name << ": f' is not scaled";
    }
    sfc::setup_scattering_tables(b.atoms, "NUC");
    const rt::Array1<float> b_single = sfc::afp;
    sfc::alloc_sf_tables(b.reflections, b.atoms, b.group, "NUC");
    for (int32_t i = 1; i <= b.atoms.n_atoms; ++i) EXPECT_NEAR(sfc::afp(i), c.multiplier * b_single(i), 1e-6f) << name;
    sfc::alloc_sf_tables(b.reflections, b.atoms, b.group, "ELE");
    for (int32_t i = 1; i <= b.atoms.n_atoms; ++i) EXPECT_EQ(sfc::afpp(i), 0.0f) << name;
  }
}

// The column of f' f'' follows the nearest K-alpha1 line, the earlier one
// on a tie; 1000 A or more from every line is refused.
TEST(LumnSfTables, TubeLineByWavelength) {
  const Atom_Site_List_Type atoms = atoms_of({{"Fe", "Fe"}});
  st::set_anomalous_table();
  const auto fe = st::anomalous_table(26);
  st::remove_anomalous_table();
  struct Case {
    float lambda;
    int column;  // 1 Cr .. 5 Ag
  };
  const Case cases[] = {{1.5406f, 3},
                        {0.7107f, 4},
                        {1.8f, 2},
                        {10.0f, 1},
                        {0.3f, 5},
                        {(1.54059f + 0.70932f) / 2, 3},
                        {(2.28988f + 1.93631f) / 2, 1},
                        {1001.0f, 1}};
  for (const Case& c : cases) {
    sfc::setup_scattering_tables(atoms, "XRA", c.lambda);
    EXPECT_FALSE(sfc::err_sf_calc) << c.lambda;
    EXPECT_EQ(sfc::afp(1), fe.f_prime[static_cast<std::size_t>(c.column - 1)]) << c.lambda;
    EXPECT_EQ(sfc::afpp(1), fe.f_double_prime[static_cast<std::size_t>(c.column - 1)]) << c.lambda;
  }
  refl::Reflist_Type list;
  refl::init_reflist(list, 1);
  list.items(1).stl = 0.2f;
  sym::Spg_Type g;
  sym::set_spacegroup("P 1", g);
  for (float lambda : {1500.0f, -1000.0f, std::nanf("")}) {
    sfc::setup_scattering_tables(atoms, "XRA", lambda);
    EXPECT_TRUE(sfc::err_sf_calc) << lambda;
    EXPECT_NE(message().find("1000 A or more from every X-ray tube line"), std::string::npos) << message();
    EXPECT_EQ(sfc::afpp(1), 0.0f);
    sfc::alloc_sf_tables(list, atoms, g, "XRA", lambda);
    EXPECT_TRUE(sfc::err_sf_calc) << lambda;
    EXPECT_EQ(sfc::af0(1, 1), 0.0f) << "AF0 is left as allocated";
  }
}

TEST(LumnSfTables, SpeciesOfIonsAndCase) {
  const Atom_Site_List_Type atoms =
      atoms_of({{"Fe", "Fe+2"}, {"FE", "FE+3"}, {"fe", "fe+2"}, {"Fe", "Fe"}, {"O", "O-1"}, {"o", "O"}});
  sfc::setup_scattering_tables(atoms, "XRA");
  ASSERT_FALSE(sfc::err_sf_calc) << message();
  EXPECT_EQ(sfc::n_species, 5);
  const int want[] = {1, 2, 1, 3, 4, 5};
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(sfc::atom_species(i), want[i - 1]) << i;
  EXPECT_EQ(sfc::coef_z(2), 26.0f);
  // Neutron species come from the chemical symbols: Fe and O.
  const auto lines = listing([&](int u) { sfc::setup_scattering_tables(atoms, "NUC", std::nullopt, u); });
  ASSERT_GE(lines.size(), 10u);
  EXPECT_EQ(lines[5], "   Number of chemically different species:   2");
  EXPECT_EQ(lines[8], "     FE         0.945000");
  EXPECT_EQ(lines[9], "     O          0.580300");
}

// The message names the first atom without a row, its key lower-cased
// with its blanks; the coefficients of an earlier set-up stay.
TEST(LumnSfTables, MissingSpecies) {
  sfc::setup_scattering_tables(atoms_of({{"O", "O"}}), "XRA");
  struct Case {
    Atom_Site_List_Type atoms;
    const char* message;
  };
  const Case cases[] = {
      {atoms_of({{"Fe", "2+Fe"}}), "The Species 2+fe was not found"},
      {atoms_of({{"Xx", "Xx"}, {"Fe", "Fe"}}), "The Species xx   was not found"},
      {atoms_of({{"Fe", "Fe"}, {"Q", "Q"}, {"Fe", "Fe+9"}}), "The Species q    was not found"},
  };
  for (const Case& c : cases) {
    for (const char* rad : {"XRA", "ELE"}) {
      sfc::setup_scattering_tables(c.atoms, rad);
      EXPECT_TRUE(sfc::err_sf_calc);
      EXPECT_EQ(message(), c.message) << rad;
      EXPECT_EQ(sfc::n_species, 1) << "the earlier coefficients stay";
    }
  }
  // The list set-up fails alike, leaves AF0 zero and still lists what it
  // found.
  refl::Reflist_Type list;
  refl::init_reflist(list, 2);
  list.items(1).stl = 0.1f;
  sym::Spg_Type g;
  sym::set_spacegroup("P 1", g);
  sfc::tables_ready = false;
  const auto lines = listing([&](int u) { sfc::alloc_sf_tables(list, cases[2].atoms, g, "XRA", std::nullopt, u); });
  EXPECT_TRUE(sfc::err_sf_calc);
  EXPECT_FALSE(sfc::tables_ready);
  EXPECT_EQ(message(), "The Species q    was not found");
  EXPECT_EQ(sfc::af0(1, 1), 0.0f);
  EXPECT_EQ(lines[9], "   Number of chemically different species:   1");
}

TEST(LumnSfTables, MissingFermiLength) {
  struct Case {
    Atom_Site_List_Type atoms;
    const char* message;
    int set;  // atoms whose length was set before the failure
  };
  const Case cases[] = {
      {atoms_of({{"O", "O"}, {"Q", "Q"}, {"Fe", "Fe"}}), "The Fermi Length of Species Q    was not found", 1},
      {atoms_of({{"xx", "O"}}), "The Fermi Length of Species XX   was not found", 0},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines;
    lines = listing([&](int u) { sfc::setup_scattering_tables(c.atoms, "NUC", std::nullopt, u); });
    EXPECT_TRUE(sfc::err_sf_calc);
    EXPECT_EQ(message(), c.message);
    EXPECT_TRUE(lines.empty()) << "nothing is written";
    for (int32_t i = 1; i <= c.atoms.n_atoms; ++i) EXPECT_EQ(sfc::afp(i) != 0.0f, i <= c.set) << i;
  }
  // A second character that is no letter: looked up as the one-letter
  // element, listed with the key as written; hydrogen negative.
  const auto lines = listing([&](int u) {
    sfc::setup_scattering_tables(atoms_of({{"C1", "C"}, {"H", "H"}}), "NUC", std::nullopt, u);
  });
  EXPECT_FALSE(sfc::err_sf_calc) << message();
  ASSERT_GE(lines.size(), 10u);
  EXPECT_EQ(lines[8], "     C1         0.664600");
  EXPECT_EQ(lines[9], "     H         -0.373900");
}

TEST(LumnSfTables, EmptyLists) {
  Built b = build(structures()[1], 0.5f);
  Atom_Site_List_Type none;
  klvr_atom_lists::alloc_atom_site_list(0, none);
  const auto lines = listing([&](int u) { sfc::setup_scattering_tables(none, "XRA", std::nullopt, u); });
  EXPECT_FALSE(sfc::err_sf_calc);
  EXPECT_EQ(lines[9], "   Number of chemically different species:   0");
  EXPECT_EQ(lines[11].substr(0, 7), "   Atom");
  EXPECT_EQ(lines.size(), 15u) << "no species lines";
  // No atoms: every item 0.
  for (int32_t j = 1; j <= b.reflections.n_items; ++j) b.reflections.items(j).f_calc = 9.0f;
  for (const char* rad : {"XRA", "NUC", "ELE"}) {
    sfc::alloc_sf_tables(b.reflections, none, b.group, rad);
    EXPECT_FALSE(sfc::err_sf_calc) << rad;
    EXPECT_EQ(sfc::af0.rows(), 0);
    sfc::reflist_structure_factors(none, b.group, b.reflections, rad);
    for (int32_t j = 1; j <= b.reflections.n_items; ++j) {
      const auto& it = b.reflections.items(j);
      EXPECT_EQ(it.f_calc, 0.0f);
      EXPECT_EQ(it.phase, 0.0f);
      EXPECT_EQ(it.f_real, 0.0f);
      EXPECT_EQ(it.f_imag, 0.0f);
    }
  }
  // No reflections: nothing to do, no error; a longer list afterwards
  // gets tables of its size.
  refl::Reflist_Type empty;
  sfc::alloc_sf_tables(empty, b.atoms, b.group, "XRA");
  EXPECT_FALSE(sfc::err_sf_calc);
  sfc::reflist_structure_factors(b.atoms, b.group, empty, "XRA");
  EXPECT_EQ(empty.n_items, 0);
  sfc::alloc_sf_tables(b.reflections, b.atoms, b.group, "XRA");
  EXPECT_EQ(sfc::af0.cols(), b.reflections.n_items);
  EXPECT_EQ(sfc::hr.rows(), sfc::n_reduced_operators(b.group));
  EXPECT_EQ(sfc::hr.cols(), b.reflections.n_items);
}

// The list operations compare the radiation exactly: "xra" sums nothing
// (the tables are still filled).
TEST(LumnSfTables, LowerCaseRadiationSumsNothing) {
  Built b = build(structures()[2], 0.4f);
  sfc::alloc_sf_tables(b.reflections, b.atoms, b.group, "XRA");
  for (int32_t j = 1; j <= b.reflections.n_items; ++j) b.reflections.items(j).f_calc = -1.0f;
  sfc::reflist_structure_factors(b.atoms, b.group, b.reflections, "xra");
  for (int32_t j = 1; j <= b.reflections.n_items; ++j) EXPECT_EQ(b.reflections.items(j).f_calc, -1.0f);
  EXPECT_NE(sfc::aj(1, 1), 0.0f);
  EXPECT_NE(sfc::otf(1, 1), 0.0f);
}

// A set-up that reflist_structure_factors starts itself and that fails
// leaves the items as they were.
TEST(LumnSfTables, FailedOwnSetUpLeavesItems) {
  Built b = build(structures()[0], 0.4f);
  b.atoms.atoms(1).scattering_symbol = "Zz";
  sfc::tables_ready = false;
  for (int32_t j = 1; j <= b.reflections.n_items; ++j) b.reflections.items(j).f_calc = -1.0f;
  sfc::reflist_structure_factors(b.atoms, b.group, b.reflections, "XRA");
  EXPECT_TRUE(sfc::err_sf_calc);
  EXPECT_FALSE(sfc::tables_ready);
  for (int32_t j = 1; j <= b.reflections.n_items; ++j) EXPECT_EQ(b.reflections.items(j).f_calc, -1.0f);
}

std::vector<refl::Reflist_Item_Type> items_of(const refl::Reflist_Type& l) {
  std::vector<refl::Reflist_Item_Type> v;
  for (int32_t j = 1; j <= l.n_items; ++j) v.push_back(l.items(j));
  return v;
}

void expect_same_items(const std::vector<refl::Reflist_Item_Type>& a, const std::vector<refl::Reflist_Item_Type>& b,
                       const std::string& what) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t j = 0; j < a.size(); ++j) {
    EXPECT_EQ(a[j].f_real, b[j].f_real) << what << " " << j;
    EXPECT_EQ(a[j].f_imag, b[j].f_imag) << what << " " << j;
    EXPECT_EQ(a[j].f_calc, b[j].f_calc) << what << " " << j;
  }
}

// After a change of coordinates ("CO") or of B and occupancy ("TH") of a
// few atoms, modify_sf_list gives what a full calculation gives.
TEST(LumnSfTables, ModifyEqualsFullCalculation) {
  for (std::size_t k : {1u, 2u}) {
    for (const char* rad : {"XRA", "NUC"}) {
      Built b = build(structures()[k], 0.6f);
      sfc::alloc_sf_tables(b.reflections, b.atoms, b.group, rad, 1.5406f);
      sfc::reflist_structure_factors(b.atoms, b.group, b.reflections, rad);
      const auto before = items_of(b.reflections);
      rt::Array1<int32_t> which{2};
      b.atoms.atoms(2).coords(1) += 0.013f;
      b.atoms.atoms(2).coords(3) -= 0.021f;
      for (const char* option : {"co", "  CO"}) {
        sfc::modify_sf_list(b.reflections, b.atoms, b.group, which, 1, option, rad);
        Built full = b;
        sfc::reflist_structure_factors(full.atoms, full.group, full.reflections, rad);
        expect_same_items(items_of(b.reflections), items_of(full.reflections), std::string("CO ") + option);
      }
      // Any other option only sums again.
      b.atoms.atoms(2).b_iso += 0.5f;
      b.atoms.atoms(2).occupancy *= 0.5f;
      const auto summed = items_of(b.reflections);
      sfc::modify_sf_list(b.reflections, b.atoms, b.group, which, 1, "xx", rad);
      expect_same_items(items_of(b.reflections), summed, "xx");
      sfc::modify_sf_list(b.reflections, b.atoms, b.group, which, 1, " th", rad);
      Built full = b;
      sfc::reflist_structure_factors(full.atoms, full.group, full.reflections, rad);
      expect_same_items(items_of(b.reflections), items_of(full.reflections), "TH");
      EXPECT_NE(b.reflections.items(2).f_calc, before[1].f_calc);
    }
  }
}

// With the inversion at the origin and no f'', every phase is 0 or 180;
// neutron imaginary parts are 0.
TEST(LumnSfTables, CentrosymmetricPhases) {
  for (const char* rad : {"XRA", "NUC", "ELE"}) {
    Built b = build(structures()[3], 0.8f);
    sfc::alloc_sf_tables(b.reflections, b.atoms, b.group, rad);
    sfc::reflist_structure_factors(b.atoms, b.group, b.reflections, rad);
    for (int32_t j = 1; j <= b.reflections.n_items; ++j) {
      const auto& it = b.reflections.items(j);
      EXPECT_TRUE(it.phase == 0.0f || it.phase == 180.0f) << rad << " " << it.phase;
      EXPECT_EQ(it.f_imag, 0.0f) << rad;
    }
  }
}

// A phase of -180 from the arc tangent (a negative real part and an
// imaginary part of -0) is stored as 180.
TEST(LumnSfTables, PhaseMinus180StoredAs180) {
  refl::Reflist_Type list;
  refl::init_reflist(list, 1);
  Atom_Site_List_Type atoms = atoms_of({{"O", "O"}});
  sym::Spg_Type g;
  sym::set_spacegroup("P 1", g);
  sfc::alloc_sf_tables(list, atoms, g, "XRA");
  sfc::af0(1, 1) = 1.0f;
  sfc::otf(1, 1) = 1.0f;
  sfc::aj(1, 1) = -2.0f;
  sfc::bj(1, 1) = -0.0f;
  sfc::afpp(1) = 0.0f;
  sfc::sum_sf_xray(list, atoms, 1);
  EXPECT_EQ(list.items(1).phase, 180.0f);
  EXPECT_EQ(list.items(1).f_calc, 2.0f);
}

}  // namespace
