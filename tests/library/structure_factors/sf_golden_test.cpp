// The listings of the structure-factor module against goldens written by
// gfortran from the listings' edit descriptors (the script
// tests/programs/lumeno/golden/make_goldens.py):
// the X-ray, electron and neutron tables, by the single-reflection set-up
// and by the list set-up, and the reflection list under every title.
// ctest-labels: golden
#include <gtest/gtest.h>

#include "tests/library/structure_factors/sf_test_support.h"

namespace {

using namespace sf_test;

// Each test sends the module's output to a unit opened by listing, gets the lines back and
// compares them one for one with a stored golden file. The three table tests run two set-up routes
// over the same six atoms and hold both to one golden, so the routes must print identical text.
// The last test fills a reflection list by hand and checks only how it is printed.
std::vector<std::string> golden(const std::string& name) {
  return klvr_test::read_lines(klvr_test::source_path("tests/library/structure_factors/golden/" + name));
}

void expect_lines(const std::vector<std::string>& got, const std::vector<std::string>& want, const std::string& what) {
  // A length mismatch ends this helper at once, so got[k] below stays in range; the calling test
  // still goes on to its next check.
  ASSERT_EQ(got.size(), want.size()) << what;
  // Every differing line is reported, numbered from 1 as in the golden file.
  for (std::size_t k = 0; k < want.size(); ++k) EXPECT_EQ(got[k], want[k]) << what << " line " << k + 1;
}

// Na, Cl, Fe+3, Fe, O, H.
Atom_Site_List_Type golden_atoms() {
  Atom_Site_List_Type atoms;
  // Atoms 3 and 4 share the element Fe and differ only in the scattering symbol, Fe+3 against Fe.
  const char* chem[] = {"Na", "Cl", "Fe", "Fe", "O", "H"};
  const char* scatt[] = {"Na", "Cl", "Fe+3", "Fe", "O", "H"};
  klvr_atom_lists::alloc_atom_site_list(6, atoms);
  // The atom list counts from 1 and the C arrays from 0, hence i - 1.
  for (int i = 1; i <= 6; ++i) {
    atoms.atoms(i).element_symbol = chem[i - 1];
    atoms.atoms(i).scattering_symbol = scatt[i - 1];
    atoms.atoms(i).occupancy = 1.0f;
  }
  return atoms;
}

sym::Spg_Type p1() {
  sym::Spg_Type g;
  sym::set_spacegroup("P 1", g);
  return g;
}

TEST(LumnSfGolden, XrayTable) {
  const Atom_Site_List_Type atoms = golden_atoms();
  const sym::Spg_Type g = p1();
  // No reflections are put in this list, so the list set-up is run for its table alone.
  refl::Reflist_Type none;
  const auto want = golden("xray_table.txt");
  // Both calls write to one unit, so the golden holds the table with the wavelength first, then
  // the one without.
  expect_lines(listing([&](int u) {
                 sfc::setup_scattering_tables(atoms, "XRA", 1.5406f, u);
                 sfc::setup_scattering_tables(atoms, "XRA", std::nullopt, u);
               }),
               want, "single set-up");
  expect_lines(listing([&](int u) {
                 sfc::alloc_sf_tables(none, atoms, g, "XRA", 1.5406f, u);
                 sfc::alloc_sf_tables(none, atoms, g, "XRA", std::nullopt, u);
               }),
               want, "list set-up");
  EXPECT_FALSE(sfc::err_sf_calc);
}

TEST(LumnSfGolden, ElectronTable) {
  const Atom_Site_List_Type atoms = golden_atoms();
  refl::Reflist_Type none;
  const auto want = golden("electron_table.txt");
  expect_lines(listing([&](int u) { sfc::setup_scattering_tables(atoms, "ELE", 1.5406f, u); }), want, "single set-up");
  // These read module state left by the call above, which did pass a wavelength; keep them ahead
  // of the next set-up. Entry 3 is the Fe+3 atom.
  EXPECT_EQ(sfc::afp(3), 0.0f) << "the electron form sets no f'";
  EXPECT_EQ(sfc::afpp(3), 0.0f);
  expect_lines(listing([&](int u) { sfc::alloc_sf_tables(none, atoms, p1(), "ELE", std::nullopt, u); }), want,
               "list set-up");
}

TEST(LumnSfGolden, NeutronTable) {
  const Atom_Site_List_Type atoms = golden_atoms();
  refl::Reflist_Type none;
  const auto want = golden("neutron_table.txt");
  expect_lines(listing([&](int u) { sfc::setup_scattering_tables(atoms, "NUC", std::nullopt, u); }), want,
               "single set-up");
  expect_lines(listing([&](int u) { sfc::alloc_sf_tables(none, atoms, p1(), "NUC", std::nullopt, u); }), want,
               "list set-up");
}

TEST(LumnSfGolden, ReflectionLists) {
  refl::Reflist_Type list;
  refl::init_reflist(list, 5);
  struct Item {
    int h, k, l, mult;
    float stl, fc, phase, re, im;
  };
  // Fields are printed as stored, so modulus, phase and parts are typed in to match: 12.3456 at
  // 180 degrees has real part -12.3456.
  const Item items[] = {{1, 1, 1, 8, 0.15357f, 45.6789f, 0.0f, 45.6789f, 0.0f},
                        {2, 0, 0, 6, 0.1773f, 12.3456f, 180.0f, -12.3456f, 0.0f},
                        {-1, 2, -3, 48, 0.33211f, 3.21f, 237.456f, -1.7f, -2.72f},
                        {0, 0, 0, 1, 0.0f, 123456.7f, 359.99f, 123456.7f, -0.01f},
                        {10, -11, 12, 24, 1.23456f, 0.0f, 0.0f, 0.0f, 0.0f}};
  for (int j = 1; j <= 5; ++j) {
    const Item& it = items[j - 1];
    auto& r = list.items(j);
    r.indices = rt::Vec3<int32_t>(it.h, it.k, it.l);
    r.multiplicity = it.mult;
    r.stl = it.stl;
    r.f_calc = it.fc;
    r.phase = it.phase;
    r.f_real = it.re;
    r.f_imag = it.im;
  }
  // The order of these five calls is the order of the blocks in the golden.
  expect_lines(listing([&](int u) {
                 sfc::list_reflection_sf(u, list, "XRA");
                 sfc::list_reflection_sf(u, list, "NUCLEAR");
                 sfc::list_reflection_sf(u, list);
                 sfc::list_reflection_sf(u, list, "ele");
                 sfc::list_reflection_sf(u, list, "Nuc");
               }),
               golden("reflection_lists.txt"), "lists");
}

}  // namespace
