// The chemical-element table and its look-ups.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>
#include <string>

#include "library/tables/scattering_tables.h"
#include "tests/library/tables/scatt_oracle.h"

namespace st = klvr_scattering_tables;

namespace {
// Checks the element table by look-ups on symbols, by direct reads of numbered rows, and against
// values a Python script prints from a second library. The table is one global that a look-up
// fills when it is absent, so tests of allocation remove it first, and direct reads come after a
// look-up or an explicit set-up. The small helpers turn a look-up's output argument into a return
// value. They start it at -1, so an expected 0 shows that the look-up really wrote it.
float weight(std::string_view s) {
  float v = -1;
  st::elem_atomic_weight(s, v);
  return v;
}
float cov(std::string_view s) {
  float v = -1;
  st::elem_covalent_radius(s, v);
  return v;
}
float ionic(std::string_view s, int val) {
  float v = -1;
  st::elem_ionic_radius(s, val, v);
  return v;
}
}  // namespace

TEST(ElementTable, LookUpsBySymbol) {
  st::remove_element_table();
  struct W {
    const char* sym;
    float w;
  };
  // Case is ignored and characters after the second don't count, so "Fe3+" weighs as iron. An
  // unknown symbol gives 0, and "C1" is unknown here because this look-up keeps the digit.
  const W weights[] = {{"Fe", 55.847f}, {"fe", 55.847f}, {"FE", 55.847f},   {"F ", 18.9984f}, {"D ", 2.00797f},
                       {"C1", 0.0f},    {"XX", 0.0f},    {"Fe3+", 55.847f}, {"ze", 0.0f},     {"Es", 254.0f}};
  for (const W& c : weights) EXPECT_NEAR(weight(c.sym), c.w, 2e-4f) << c.sym;
  EXPECT_TRUE(st::element_table.allocated());  // filled by the first look-up
  struct R {
    const char* sym;
    float r;
  };
  // Unlike the weight look-up, this one reads "C1" and "C+" as carbon, and an unknown symbol gets
  // 1.4 instead of 0. Ytterbium gives 0, so a 0 here doesn't mean that the symbol is unknown.
  const R radii[] = {{"C1", 0.77f}, {"C+", 0.77f}, {"XX", 1.4f}, {"YB", 0.0f}, {"yb", 0.0f}, {"Fe", 1.17f}};
  for (const R& c : radii) EXPECT_FLOAT_EQ(cov(c.sym), c.r) << c.sym;
  struct I {
    const char* sym;
    int val;
    float r;
  };
  // The charge has to match one listed for the element, sign included: carbon gives 0.15 for -4
  // but 2.6 for 2. An unlisted charge, such as 4 for iron, gives 0, as does an unknown symbol.
  const I ions[] = {{"FE", 3, 0.64f}, {"FE", 4, 0.0f}, {"O ", -2, 1.4f}, {"C ", -4, 0.15f}, {"C ", 2, 2.6f},
                    {"FE", 0, 0.0f},  {"U ", 5, 0.0f}, {"MN", 7, 0.46f}, {"XX", 2, 0.0f},   {"O2", -2, 1.4f}};
  for (const I& c : ions) EXPECT_FLOAT_EQ(ionic(c.sym, c.val), c.r) << c.sym << " " << c.val;
  // A valence of 0 marks an empty slot, so a look-up with charge 0 may match one; it must still
  // give 0 for each row.
  for (int i = 1; i <= 108; ++i) EXPECT_EQ(ionic(st::element_table(i).symbol.view(), 0), 0.0f);
  float b = -1, a = -1, inc = -1, vol = -1;
  st::elem_scatt_length("H ", b);
  EXPECT_FLOAT_EQ(b, -0.3739f);
  st::elem_scatt_length("D ", b);
  EXPECT_FLOAT_EQ(b, 0.6671f);
  // b still holds deuterium's 0.6671 before this call, so the 0 checked next has to come from the
  // look-up.
  st::elem_scatt_length("ZE", b);
  EXPECT_EQ(b, 0.0f);
  st::elem_scatt_length("H1", b);  // the digit is blanked
  EXPECT_FLOAT_EQ(b, -0.3739f);
  st::elem_abs_cross_section("GD", a);
  EXPECT_FLOAT_EQ(a, 49700.0f);
  // Written slips replaced by the compilation's values: Sm b 0.80 fm and
  // Ne absorption 0.039 barn (written ten times too large), Hf absorption
  // 104.1 barn (written as lutetium's 74).
  st::elem_scatt_length("SM", b);
  // Lengths are stored as a tenth of their value in fm, so 0.80 fm is 0.08 here.
  EXPECT_FLOAT_EQ(b, 0.08f);
  st::elem_abs_cross_section("NE", a);
  EXPECT_FLOAT_EQ(a, 0.039f);
  st::elem_abs_cross_section("HF", a);
  EXPECT_FLOAT_EQ(a, 104.1f);
  st::elem_incoh_cross_section("h", inc);
  EXPECT_FLOAT_EQ(inc, 80.26f);
  st::elem_atomic_volume("Fe", vol);
  EXPECT_FLOAT_EQ(vol, 7.1f);
  st::elem_atomic_volume("F1", vol);  // not blanked: no such symbol
  EXPECT_EQ(vol, 0.0f);
}

TEST(ElementTable, SymbolFromLabel) {
  struct Case {
    const char* label;
    const char* sym;
    int z;
  };  // z -99: unchanged
  // Leading blanks are skipped, the first letter is capitalised and the second lowered, and a
  // digit in second place becomes a blank. Other characters stay, so "O(1)" gives "O(", which
  // names no element and leaves z as it was. A caller that must notice an unknown symbol therefore
  // has to preset z.
  const Case cases[] = {{"  fe3+", "Fe", 26}, {"O1", "O ", 8},   {"Cl-", "Cl", 17},   {"D2", "D ", 1},
                        {"Ow1", "Ow", -99},   {"1H", "1h", -99}, {"O(1)", "O(", -99}, {"O", "O ", 8},
                        {"", "  ", -99},      {"Ba.", "Ba", 56}, {"ZE12", "Ze", 1}};
  for (const Case& c : cases) {
    // The asterisks show that the symbol is overwritten even for an empty label, which gives two
    // blanks.
    std::string sym(2, '*');
    int z = -99;
    st::elem_symbol_from_label(c.label, sym, &z);
    EXPECT_EQ(sym, c.sym) << c.label;
    EXPECT_EQ(z, c.z) << c.label;
  }
  // a one-character symbol keeps the first letter; z is that letter's
  std::string one(1, ' ');
  int z = 0;
  st::elem_symbol_from_label("Fe", one, &z);
  EXPECT_EQ(one, "F");
  EXPECT_EQ(z, 9);
  // a longer symbol argument is blank-padded
  std::string six(6, '*');
  st::elem_symbol_from_label("mn2", six);
  EXPECT_EQ(six, "Mn    ");
  // without z the table is neither filled nor read
  st::remove_element_table();
  st::elem_symbol_from_label("Fe", six);
  EXPECT_FALSE(st::element_table.allocated());
}

TEST(ElementTable, LifecycleAndLayout) {
  st::remove_element_table();
  st::remove_element_table();  // absent: nothing happens
  EXPECT_FALSE(st::element_table.allocated());
  EXPECT_FLOAT_EQ(weight("U "), 238.029f);  // refilled by the look-up
  st::element_table(26).atomic_weight = 1.0f;
  // The second set-up must refill the same storage, so the address may not change, and it must
  // also undo the weight spoiled above.
  const auto* storage = st::element_table.data();
  st::set_element_table();
  EXPECT_EQ(st::element_table.data(), storage);
  EXPECT_FLOAT_EQ(st::element_table(26).atomic_weight, 55.847f);
  ASSERT_EQ(st::element_table.size(), 108);
  std::set<std::string> symbols;
  for (int i = 1; i <= 108; ++i) {
    const auto& e = st::element_table(i);
    symbols.insert(e.symbol.str());
    // Rows 106 to 108 repeat the atomic number of a real element, such as 5 for boron-11, so z
    // equals the row number only up to 105.
    if (i <= 105) {
      EXPECT_EQ(e.z, i);
    }
    // A radius of 0 stands for no value, so the two are compared only when both are present.
    if (e.covalent_radius > 0 && e.second_radius > 0) {
      EXPECT_GT(e.second_radius, e.covalent_radius) << i;
    }
    // Valences fill their five slots from the front, and the first 0 ends the list: 2, 3, 0, 0, 0
    // passes, while 2, 0, 3, 0, 0 fails at the third slot. An empty slot must also have radius 0.
    bool empty = false;
    for (int k = 0; k < 5; ++k) {
      if (e.valences[static_cast<std::size_t>(k)] == 0) {
        empty = true;
        EXPECT_EQ(e.ionic_radii[static_cast<std::size_t>(k)], 0.0f) << i;
      } else {
        EXPECT_FALSE(empty) << "filled slot after an empty one in row " << i;
      }
    }
  }
  // Look-ups go by symbol, so two rows with the same one would be ambiguous; a duplicate leaves
  // the set smaller than 108.
  EXPECT_EQ(symbols.size(), 108u);
  struct Row {
    int row;
    const char* sym;
    const char* name;
    int z;
    float w;
  };
  // Names are compared with their padding, so each is written out to twelve characters, and rows
  // 104 and 105 have a blank name.
  const Row rows[] = {{59, "PR", "Praseodymium", 59, 140.908f}, {91, "PA", "Protactinium", 91, 231.036f},
                      {104, "KU", "            ", 104, 261.0f}, {105, "HA", "            ", 105, 262.0f},
                      {106, "BS", "Boron-11    ", 5, 10.81f},   {107, "ZE", "Zero-scatter", 1, 0.0f},
                      {108, "D ", "Deuterium   ", 1, 2.00797f}, {13, "AL", "Aluminum    ", 13, 26.9815f},
                      {43, "TC", "Technetium  ", 43, 97.0f},    {88, "RA", "Radium      ", 88, 226.0254f}};
  for (const Row& r : rows) {
    const auto& e = st::element_table(r.row);
    EXPECT_EQ(e.symbol.str(), r.sym);
    EXPECT_EQ(e.name.str(), r.name);
    EXPECT_EQ(e.z, r.z);
    EXPECT_NEAR(e.atomic_weight, r.w, 1e-3f) << r.row;
  }
  // special rows
  const auto& bs = st::element_table(106);
  const auto& boron = st::element_table(5);
  EXPECT_EQ(bs.atomic_weight, boron.atomic_weight);
  EXPECT_EQ(bs.covalent_radius, boron.covalent_radius);
  EXPECT_EQ(bs.second_radius, boron.second_radius);
  EXPECT_EQ(bs.atomic_volume, boron.atomic_volume);
  EXPECT_EQ(bs.valences, boron.valences);
  EXPECT_EQ(bs.ionic_radii, boron.ionic_radii);
  EXPECT_FLOAT_EQ(bs.scatt_length, 0.665f);
  EXPECT_FLOAT_EQ(bs.abs_cross_section, st::element_table(5).abs_cross_section);
  EXPECT_FLOAT_EQ(bs.incoh_cross_section, st::element_table(5).incoh_cross_section);
  // The zero scatterer keeps boron's covalent radius and volume, while its weight and neutron
  // values are 0. Its first valence is 0, so by the slot rule above it has none.
  const auto& ze = st::element_table(107);
  EXPECT_EQ(ze.covalent_radius, boron.covalent_radius);
  EXPECT_EQ(ze.atomic_volume, boron.atomic_volume);
  EXPECT_EQ(ze.atomic_weight, 0.0f);
  EXPECT_EQ(ze.valences[0], 0);
  EXPECT_EQ(ze.scatt_length, 0.0f);
  EXPECT_EQ(ze.abs_cross_section, 0.0f);
  // Deuterium takes its radius and valences from hydrogen in row 1, but has neutron values of its
  // own.
  const auto& d = st::element_table(108);
  EXPECT_EQ(d.covalent_radius, st::element_table(1).covalent_radius);
  EXPECT_EQ(d.valences, st::element_table(1).valences);
  EXPECT_EQ(d.incoh_cross_section, 0.0f);
  EXPECT_EQ(st::element_table(104).valences[0], 4);
  for (int i = 99; i <= 105; ++i) {
    const auto& e = st::element_table(i);
    EXPECT_EQ(e.covalent_radius + e.second_radius + e.atomic_volume + e.scatt_length + e.abs_cross_section, 0.0f);
  }
  // The rows without neutron values are exactly 84 to 87, 89, 97 to 105
  // and 107; radium, protactinium and neptunium to curium have theirs.
  const std::set<int> no_neutron = {84, 85, 86, 87, 89, 97, 98, 99, 100, 101, 102, 103, 104, 105, 107};
  // The set is checked in both directions, so giving an element neutron values, or taking them
  // away, means editing it too.
  for (int i = 1; i <= 108; ++i) {
    const auto& e = st::element_table(i);
    if (no_neutron.count(i)) {
      EXPECT_EQ(e.scatt_length, 0.0f) << i;
      EXPECT_EQ(e.incoh_cross_section, 0.0f) << i;
      EXPECT_EQ(e.abs_cross_section, 0.0f) << i;
    } else {
      EXPECT_NE(e.scatt_length, 0.0f) << i;
      if (i <= 106) {
        EXPECT_NE(e.abs_cross_section, 0.0f) << i;  // deuterium's is 0
      }
    }
  }
}

// Against a second library (gemmi): row i is element i with its atomic
// number and symbol, the coherent scattering length of the 1992 compilation
// within one percent (gemmi rounds some of them), and the atomic weight
// within 0.2 percent; an element without stable isotopes carries the mass
// number of one of its long-lived isotopes, within a few units of gemmi's.
TEST(ElementTable, AgreesWithGemmi) {
  // No look-up comes first here to fill the table, and the label test leaves it removed.
  st::set_element_table();
  const klvr_test::ProcessResult r = scatt_oracle::run("scatt_tables_oracle.py", "neutron_gemmi");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const auto lines = scatt_oracle::lines(r.out);
  ASSERT_EQ(lines.size(), 98u);
  int compared_b = 0;
  for (const auto& line : lines) {
    std::istringstream in(line);
    std::string sym;
    int z = 0;
    double b_fm = 0, w = 0;
    in >> sym >> z >> b_fm >> w;
    // The table keeps symbols in capitals and two characters wide: "Fe" is compared as "FE" and
    // "C" as "C ".
    std::string up = sym;
    for (char& ch : up) {
      if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    }
    // z is used directly as a row number; if it can't be read from the line it is 0, and the test
    // stops before using it.
    ASSERT_GE(z, 1);
    const auto& e = st::element_table(z);
    EXPECT_EQ(e.symbol.view(), rt::ftext(2, up)) << z;
    EXPECT_EQ(e.z, z) << sym;
    // A length of 0 from the script is skipped as having no value to compare; the count after the
    // loop makes sure that enough were compared.
    if (b_fm != 0.0) {
      // The fixed 0.005 matters for short lengths: at 0.80 fm one percent is only 0.008, so the
      // margin becomes 0.013.
      EXPECT_NEAR(e.scatt_length * 10.0, b_fm, 0.01 * std::fabs(b_fm) + 0.005) << sym;
      ++compared_b;
    }
    // These elements may carry the mass number of a different isotope in each library, hence 4.5
    // mass units; for iron the relative margin is about 0.11.
    const bool no_stable_isotope = z == 43 || z == 61 || z >= 84;
    EXPECT_NEAR(e.atomic_weight, w, no_stable_isotope ? 4.5 : 2e-3 * w) << sym;
  }
  EXPECT_GT(compared_b, 80);
}
