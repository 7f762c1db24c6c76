// The binary space-group record: its byte layout, its size and its round
// trip, and the reader's handling of short and damaged files.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/units.h"
#include "tests/support/files.h"

namespace {

namespace cs = klvr_crystallographic_symmetry;

// write_record and read_record share this one unit number. Each closes the unit after use, so a
// test can write a file and reopen it at once, but the two must never hold it open together.
constexpr int unit = 31;

// Unformatted stream access writes the fields back to back with no record markers between them.
// That is why the fixed byte offsets in the tests can count from the very first byte.
rt::OpenOptions stream(rt::OpenStatus status) {
  rt::OpenOptions o;
  o.status = status;
  o.access = rt::OpenAccess::stream;
  o.form = rt::OpenForm::unformatted;
  return o;
}

// ASSERT_EQ leaves the enclosing function and needs a void return type. A failed open therefore
// skips the writing but does not stop the calling test.
void write_record(const cs::Spg_Type& g, const std::string& file) {
  ASSERT_EQ(rt::open_unit(unit, file, stream(rt::OpenStatus::replace)), 0);
  cs::write_bin_spacegroup(g, unit);
  rt::close_unit(unit);
}

// Uses EXPECT_EQ because a function that returns a value cannot use ASSERT_EQ. The flag starts
// false, and the unit is closed whether or not the reading succeeded, so the next file can be
// opened.
bool read_record(cs::Spg_Type& g, const std::string& file) {
  bool ok = false;
  EXPECT_EQ(rt::open_unit(unit, file, stream(rt::OpenStatus::old_)), 0);
  cs::read_bin_spacegroup(g, unit, ok);
  rt::close_unit(unit);
  return ok;
}

// Copies the bytes instead of casting the pointer, since offsets such as 147 or 453 are not
// multiples of 4. The value is taken in the byte order of the host.
int32_t int_at(const std::string& b, std::size_t off) {
  int32_t v = 0;
  std::memcpy(&v, b.data() + off, 4);
  return v;
}

// A group of multiplicity 4 whose Wyckoff record holds 3 orbits of 1, 2 and
// 4 texts.
cs::Spg_Type sample() {
  cs::Spg_Type g;
  cs::set_spacegroup("P 21/c", g);
  EXPECT_FALSE(cs::symm_error);
  EXPECT_EQ(g.multiplicity, 4);
  // Replaces the Wyckoff record that set_spacegroup left with an empty one, so the file size
  // follows from the counts set below alone.
  g.wyckoff = cs::Wyckoff_Set_Type{};
  g.wyckoff.orbit_count = 3;
  const int counts[3] = {1, 2, 4};
  for (int j = 0; j < 3; ++j) {
    auto& o = g.wyckoff.orbits[static_cast<std::size_t>(j)];
    o.position_count = counts[j];
    o.multiplicity = counts[j];
    o.origin_text = "origin " + std::to_string(j + 1);
    // The number 10 * j + k makes each text unique: orbit 1 holds pos0, orbit 2 pos10 and pos11,
    // orbit 3 pos20 to pos23.
    for (int k = 0; k < counts[j]; ++k) o.positions[static_cast<std::size_t>(k)] = "pos" + std::to_string(10 * j + k);
  }
  g.hexagonal = true;  // a logical that is true, to see its bytes
  return g;
}

TEST(CrystallographicSymmetryBin, LayoutAndSize) {
  const cs::Spg_Type g = sample();
  write_record(g, "group.bin");
  const std::string b = klvr_test::read_file("group.bin");
  // The size adds up as 461 bytes of header, 4 operators of 88, 24 for the asymmetric unit, 4 for
  // the orbit count, 3 orbits of 44 (count and origin text) and 7 texts of 40: 461 + 352 + 24 + 4
  // + 132 + 280 = 1253.
  ASSERT_EQ(b.size(), 1253u);
  EXPECT_EQ(int_at(b, 0), 14);
  EXPECT_EQ(b.substr(4, 20), g.hm_symbol.str());
  EXPECT_EQ(b.substr(24, 16), g.hall_symbol.str());
  EXPECT_EQ(b.substr(62, 5), g.setting_code.str());
  // A true logical fills four bytes and reads back as -1, not 1; the lattice letter follows at 147
  // + 4 = 151.
  EXPECT_EQ(int_at(b, 147), -1);
  EXPECT_EQ(b.substr(151, 1), "P");
  EXPECT_EQ(b.substr(152, 2), "mP");
  EXPECT_EQ(int_at(b, 154), 1);
  EXPECT_EQ(b.substr(302, 51), g.lattice_text.str());
  EXPECT_EQ(int_at(b, 433), 2);
  EXPECT_EQ(int_at(b, 449), 2);
  EXPECT_EQ(int_at(b, 453), 4);
  EXPECT_EQ(int_at(b, 457), 1);
  // Operator 2 (-x,y+1/2,-z+1/2): rotation column by column, translation,
  // text.
  const std::size_t op2 = 461 + 88;
  // One operator takes 36 bytes of rotation, 12 of translation and 40 of text, 88 in all. Offset
  // 36 + 4 = 40 is thus the y translation, and the text begins at 48.
  const int32_t rot[9] = {-1, 0, 0, 0, 1, 0, 0, 0, -1};
  for (int k = 0; k < 9; ++k) EXPECT_EQ(int_at(b, op2 + 4 * static_cast<std::size_t>(k)), rot[k]);
  float t = 0.0f;
  std::memcpy(&t, b.data() + op2 + 40, 4);
  EXPECT_EQ(t, 0.5f);
  EXPECT_EQ(b.substr(op2 + 48, 40), g.operator_symbols[1].str());
  // Asymmetric unit, orbit count, first orbit.
  const std::size_t tail = 461 + 4 * 88;
  // The two corners of the asymmetric unit are three floats each, so the y value of the upper
  // corner lies at 12 + 4 = 16.
  float upper_y = 0.0f;
  std::memcpy(&upper_y, b.data() + tail + 16, 4);
  EXPECT_EQ(upper_y, 0.25f);
  EXPECT_EQ(int_at(b, tail + 24), 3);
  EXPECT_EQ(int_at(b, tail + 28), 1);
  EXPECT_EQ(b.substr(tail + 32, 40), g.wyckoff.orbits[0].origin_text.str());
  EXPECT_EQ(b.substr(tail + 72, 40), g.wyckoff.orbits[0].positions[0].str());
}

TEST(CrystallographicSymmetryBin, RoundTrip) {
  // The three symbols cover a centred cubic group, a hexagonal one and an origin choice whose
  // inversion centre lies off the origin.
  for (const char* symbol : {"F m -3 m", "P 63/m m c", "P n n n:1"}) {
    cs::Spg_Type g;
    cs::set_spacegroup(symbol, g);
    ASSERT_FALSE(cs::symm_error) << symbol;
    write_record(g, "round.bin");
    // A fresh record for each symbol ensures that matching values come from the file and not from
    // an earlier pass.
    cs::Spg_Type r;
    ASSERT_TRUE(read_record(r, "round.bin")) << symbol;
    EXPECT_EQ(r.number, g.number);
    EXPECT_EQ(r.hm_symbol, g.hm_symbol);
    EXPECT_EQ(r.hall_symbol, g.hall_symbol);
    EXPECT_EQ(r.crystal_system, g.crystal_system);
    EXPECT_EQ(r.laue_class, g.laue_class);
    EXPECT_EQ(r.point_group, g.point_group);
    EXPECT_EQ(r.setting_code, g.setting_code);
    EXPECT_EQ(r.setting_text, g.setting_text);
    EXPECT_EQ(r.hexagonal, g.hexagonal);
    EXPECT_EQ(r.lattice_letter, g.lattice_letter);
    EXPECT_EQ(r.lattice_symbol, g.lattice_symbol);
    EXPECT_EQ(r.centring_count, g.centring_count);
    EXPECT_EQ(r.centring_vectors, g.centring_vectors);
    EXPECT_EQ(r.lattice_text, g.lattice_text);
    EXPECT_EQ(r.centre_text, g.centre_text);
    EXPECT_EQ(r.centre_code, g.centre_code);
    EXPECT_EQ(r.centre_origin, g.centre_origin);
    EXPECT_EQ(r.reduced_count, g.reduced_count);
    EXPECT_EQ(r.multiplicity, g.multiplicity);
    EXPECT_EQ(r.generator_count, g.generator_count);
    for (int i = 0; i < g.multiplicity; ++i) {
      EXPECT_EQ(r.operators[static_cast<std::size_t>(i)].rotation, g.operators[static_cast<std::size_t>(i)].rotation);
      EXPECT_EQ(r.operators[static_cast<std::size_t>(i)].translation,
                g.operators[static_cast<std::size_t>(i)].translation);
      EXPECT_EQ(r.operator_symbols[static_cast<std::size_t>(i)], g.operator_symbols[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(r.asym_unit, g.asym_unit);
    // This must stop the test on a mismatch, because the count bounds the loop over the orbits.
    ASSERT_EQ(r.wyckoff.orbit_count, g.wyckoff.orbit_count);
    for (int j = 0; j < g.wyckoff.orbit_count; ++j) {
      const auto& a = r.wyckoff.orbits[static_cast<std::size_t>(j)];
      const auto& e = g.wyckoff.orbits[static_cast<std::size_t>(j)];
      EXPECT_EQ(a.position_count, e.position_count);
      EXPECT_EQ(a.origin_text, e.origin_text);
      EXPECT_EQ(a.positions, e.positions);
    }
  }
}

TEST(CrystallographicSymmetryBin, ShortAndDamagedFiles) {
  const cs::Spg_Type g = sample();
  write_record(g, "full.bin");
  const std::string b = klvr_test::read_file("full.bin");

  // The file ends inside the operators: block 1 is loaded, ok is false.
  klvr_test::write_file("short.bin", b.substr(0, 461 + 100));
  // The cut at 461 + 100 falls 12 bytes into the second operator, so the header with number and
  // multiplicity is complete while the operator list is not.
  cs::Spg_Type r;
  EXPECT_FALSE(read_record(r, "short.bin"));
  EXPECT_EQ(r.number, 14);
  EXPECT_EQ(r.multiplicity, 4);
  // Ends inside the last orbit text.
  klvr_test::write_file("short2.bin", b.substr(0, b.size() - 10));
  EXPECT_FALSE(read_record(r, "short2.bin"));
  // Empty file.
  klvr_test::write_file("empty.bin", "");
  EXPECT_FALSE(read_record(r, "empty.bin"));

  // Counts beyond the record's arrays are refused.
  const auto damaged = [&](std::size_t off, int32_t v) {
    // Patches a copy, so each call starts from the intact bytes. The length stays the same, which
    // leaves the changed integer as the sole difference.
    std::string d = b;
    std::memcpy(d.data() + off, &v, 4);
    klvr_test::write_file("damaged.bin", d);
    cs::Spg_Type x;
    return read_record(x, "damaged.bin");
  };
  // 193 is one more than 192, the size of the largest operator list, that of groups such as F m -3
  // m.
  EXPECT_FALSE(damaged(453, 193));  // multiplicity
  EXPECT_FALSE(damaged(453, -1));
  EXPECT_FALSE(damaged(154, 13));                // centring vectors
  EXPECT_FALSE(damaged(461 + 4 * 88 + 24, 27));  // orbits
  EXPECT_FALSE(damaged(461 + 4 * 88 + 28, 49));  // texts of orbit 1
  EXPECT_TRUE(damaged(457, 7));                  // a plain field
}

}  // namespace
