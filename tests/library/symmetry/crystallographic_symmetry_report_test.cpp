// The space-group report, the operator listing line and the symmetry code,
// compared character by character with golden listings.
// ctest-labels: golden
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/units.h"
#include "tests/library/symmetry/symmetry_test_support.h"
#include "tests/support/files.h"

namespace cs = klvr_crystallographic_symmetry;

namespace {

using klvr_symmetry_test::listing;

// Feeds hand-built or constructed Spg_Type groups to the writers of the symmetry library and
// checks the text they produce, either whole against a golden listing or line by line at fixed
// indexes. The writing tests capture one callback's output at a time through listing() on this
// unit. Because the hand-built groups fill in fields directly, a wrong count or symbol there shows
// up in the listing with no constructor to correct it. The last test needs no unit: it checks a
// fixed-width text code and reads one back.
constexpr int unit = 41;

std::string golden(const std::string& name) { return klvr_symmetry_test::golden("symmetry", name); }

// Overwrites only the first ops.size() symbols and leaves later entries as they were. The numeric
// operators are not touched, so a group filled this way has matching text but no matching
// matrices.
void set_ops(cs::Spg_Type& g, const std::vector<std::string>& ops) {
  for (std::size_t i = 0; i < ops.size(); ++i) g.operator_symbols[i] = ops[i];
}

cs::Spg_Type monoclinic_p() {
  cs::Spg_Type g;
  g.number = 14;
  g.hm_symbol = "P 1 21/c 1";
  g.hall_symbol = "-P 2ybc";
  g.setting_code = "b1";
  g.setting_text = "IT (Generated from Hermann-Mauguin symbol)";
  g.crystal_system = "Monoclinic";
  g.laue_class = "2/m";
  g.point_group = "2/m";
  g.lattice_letter = "P";
  g.lattice_symbol = "mP";
  g.centring_count = 1;
  g.centre_text = "Centric (-1 at origin)";
  g.centre_code = 2;
  g.reduced_count = 2;
  // The counts have to agree by hand: 2 reduced operators x 2 for the centre x 1 lattice point =
  // 4, the number of symbols set below.
  g.multiplicity = 4;
  g.generator_count = 1;
  g.asym_unit[1] = cs::Vec3f(1.0f, 0.25f, 1.0f);
  set_ops(g, {"x,y,z", "-x,y+1/2,-z+1/2", "-x,-y,-z", "x,-y+1/2,z+1/2"});
  return g;
}

cs::Spg_Type monoclinic_c() {
  // Starts from the primitive group, so fields not reassigned here, such as the crystal system,
  // Laue class, centre and setting texts, are shared by both goldens. Changing one in
  // monoclinic_p() changes both listings.
  cs::Spg_Type g = monoclinic_p();
  g.number = 12;
  g.hm_symbol = "C 1 2/m 1";
  g.hall_symbol = "-C 2y";
  g.lattice_letter = "C";
  g.lattice_symbol = "mC";
  g.centring_count = 2;
  g.centring_vectors[1] = cs::Vec3f(0.5f, 0.5f, 0.0f);
  g.multiplicity = 8;
  g.asym_unit[1] = cs::Vec3f(0.5f, 0.5f, 1.0f);
  // The second four are the first four shifted by the centring vector (1/2,1/2,0), giving 2 x 2 x
  // 2 = 8 operators. All four inherited symbols are replaced.
  set_ops(g, {"x,y,z", "-x,y,-z", "-x,-y,-z", "x,-y,z", "x+1/2,y+1/2,z", "-x+1/2,y+1/2,-z", "-x+1/2,-y+1/2,-z",
              "x+1/2,-y+1/2,z"});
  return g;
}

TEST(SymmetryReport, ReducedListing) {
  const cs::Spg_Type g = monoclinic_p();
  EXPECT_EQ(listing(unit, "reduced.txt", [&] { cs::write_spacegroup(g, unit); }),
            golden("symmetry_report_reduced.txt"));
}

TEST(SymmetryReport, FullListingWritesCentringAndEveryOperator) {
  const cs::Spg_Type g = monoclinic_c();
  // Only the presence of the option counts.
  EXPECT_EQ(listing(unit, "full.txt", [&] { cs::write_spacegroup(g, unit, false); }),
            golden("symmetry_report_full.txt"));
}

TEST(SymmetryReport, UnconventionalCentringAndCentreOffTheOrigin) {
  // Number, Hermann-Mauguin symbol and Hall symbol keep their defaults, as for a group known only
  // by its operators.
  cs::Spg_Type g;
  g.setting_code = "";
  g.setting_text = "Non-Conventional (user-given operators)";
  g.crystal_system = "Orthorhombic";
  g.laue_class = "mmm";
  g.point_group = "mmm";
  g.lattice_letter = "Z";
  g.lattice_symbol = "oZ";
  g.centring_count = 3;
  g.centring_vectors[1] = cs::Vec3f(1.0f / 3.0f, 1.0f / 3.0f, 0.0f);
  g.centring_vectors[2] = cs::Vec3f(2.0f / 3.0f, 2.0f / 3.0f, 0.0f);
  g.centre_text = "Centric (-1 not at origin)  Gen(-1): -x+1/2,-y,-z";
  g.centre_code = 0;
  // The inversion -x+1/2,-y,-z leaves a point fixed where x = 1/2 - x, so the centre lies at x =
  // 1/4.
  g.centre_origin = cs::Vec3f(0.25f, 0.0f, 0.0f);
  g.reduced_count = 3;
  // 3 reduced operators x 2 for the centre x 3 lattice points = 18, though only the three reduced
  // symbols are filled in.
  g.multiplicity = 18;
  g.generator_count = 2;
  set_ops(g, {"x,y,z", "-x+1/2,-y,z", "x,-y,-z"});
  EXPECT_EQ(listing(unit, "z.txt", [&] { cs::write_spacegroup(g, unit); }), golden("symmetry_report_centring_z.txt"));
}

TEST(SymmetryReport, CentringBlockLines) {
  // Primitive, full: count 0 and one blank line of 100 characters.
  cs::Spg_Type g = monoclinic_p();
  // With no operators to list, the test looks at the centring block alone.
  g.multiplicity = 0;
  std::vector<std::string> lines =
      klvr_test::split_lines(listing(unit, "p.txt", [&] { cs::write_spacegroup(g, unit, true); }));
  ASSERT_GE(lines.size(), 24u);
  EXPECT_EQ(lines[22], " => Centring vectors:  0");
  EXPECT_EQ(lines[23], std::string(100, ' '));
  // Face-centred: three vectors on two lines.
  g.lattice_letter = "F";
  // The count includes the zero vector at index 0, so 4 here is printed as 3 and the vectors to
  // list start at index 1.
  g.centring_count = 4;
  g.centring_vectors[1] = cs::Vec3f(0.0f, 0.5f, 0.5f);
  g.centring_vectors[2] = cs::Vec3f(0.5f, 0.0f, 0.5f);
  g.centring_vectors[3] = cs::Vec3f(0.5f, 0.5f, 0.0f);
  lines = klvr_test::split_lines(listing(unit, "f.txt", [&] { cs::write_spacegroup(g, unit, true); }));
  ASSERT_GE(lines.size(), 25u);
  EXPECT_EQ(lines[22], " => Centring vectors:  3");
  // Each vector takes a 50-character field, two to a line; an odd last one is padded to the full
  // 100 characters.
  EXPECT_EQ(lines[23].substr(0, 50), rt::ftext(50, " => Latt( 1): ( 0  , 1/2, 1/2)"));
  EXPECT_EQ(lines[23].substr(50), rt::ftext(50, " => Latt( 2): ( 1/2, 0  , 1/2)"));
  EXPECT_EQ(lines[24], rt::ftext(100, " => Latt( 3): ( 1/2, 1/2, 0  )"));
  EXPECT_EQ(lines[25], "");
  // The reduced listing leaves the block out for a conventional lattice.
  lines = klvr_test::split_lines(listing(unit, "f2.txt", [&] { cs::write_spacegroup(g, unit); }));
  ASSERT_GE(lines.size(), 23u);
  // With the block gone, the operator heading moves up to the index where the centring count
  // stood.
  EXPECT_EQ(lines[22], " => List of S.O. without inversion and lattice centring translations");
}

TEST(SymmetryReport, LongOperatorTextIsOverwrittenBySymbol) {
  cs::Spg_Type g = monoclinic_p();
  g.multiplicity = 1;
  // These 38 characters follow a 15-character prefix and would reach column 53, but the symbol
  // label starts after column 49. The final "+1/2" is therefore lost and the text ends in "z".
  g.operator_symbols[0] = "x+1/12+1/24+1/24+1/24+1/24,y+1/2,z+1/2";
  const std::vector<std::string> lines =
      klvr_test::split_lines(listing(unit, "long.txt", [&] { cs::write_spacegroup(g, unit, true); }));
  ASSERT_GE(lines.size(), 28u);
  // A primitive lattice has two centring lines, so the first operator is at 22 + 2 + 3 = 27, one
  // earlier than in the face-centred group below.
  const std::string& op = lines[27];
  EXPECT_EQ(op.substr(0, 49), " => SYMM(  1): x+1/12+1/24+1/24+1/24+1/24,y+1/2,z");
  EXPECT_EQ(op.substr(49, 8), "Symbol: ");
}

// A group from the constructor: the full listing holds every operator and
// ends with the group's Wyckoff listing.
TEST(SymmetryReport, FullListingOfABuiltGroup) {
  cs::Spg_Type g;
  cs::set_spacegroup("F m -3 m", g);
  ASSERT_FALSE(cs::symm_error) << rt::trim(cs::symm_error_message);
  ASSERT_EQ(g.multiplicity, 192);
  const std::vector<std::string> lines =
      klvr_test::split_lines(listing(unit, "fm3m.txt", [&] { cs::write_spacegroup(g, unit, true); }));
  // The Wyckoff listing is written separately so that its length and text give the expected tail
  // of the full report, without a golden file for it.
  const std::string wyckoff =
      listing(unit, "fm3m_w.txt", [&] { cs::write_wyckoff(g.wyckoff, g.hm_symbol.trimmed(), unit); });
  const std::vector<std::string> wlines = klvr_test::split_lines(wyckoff);
  ASSERT_GT(g.wyckoff.orbit_count, 0);
  // 22 heading lines, 3 of centring, 3 around the operator heading.
  ASSERT_EQ(lines.size(), 22u + 3u + 3u + 192u + wlines.size());
  int symbols = 0;
  for (int i = 0; i < 192; ++i) {
    const std::string& l = lines[28 + static_cast<std::size_t>(i)];
    EXPECT_EQ(l.substr(0, 9), " => SYMM(") << l;
    EXPECT_EQ(l.substr(49, 8), "Symbol: ") << l;
    // The text before the symbol takes 49 + 8 = 57 characters, so a longer line is one where
    // something follows the label.
    symbols += l.size() > 57;
  }
  EXPECT_EQ(symbols, 192);
  EXPECT_EQ(lines[28], " => SYMM(  1): x,y,z                             Symbol: 1");
  const std::vector<std::string> tail(lines.end() - static_cast<std::ptrdiff_t>(wlines.size()), lines.end());
  EXPECT_EQ(tail, wlines);
}

TEST(SymmetryReport, OperatorListingLines) {
  // The flag is global, so its value is put back after the listing for the tests that follow. Only
  // EXPECT checks stand in between: an ASSERT would return early and skip the restore if placed in
  // the test body.
  const bool saved = cs::hexagonal_setting;
  const std::string out = listing(unit, "sym.txt", [&] {
    cs::hexagonal_setting = false;
    cs::write_sym(unit, 2, cs::Mat3i::rows(-1, 0, 0, 0, -1, 0, 0, 0, 1), cs::Vec3f(0.0f, 0.0f, 0.0f), 0.0f, false);
    EXPECT_FALSE(cs::symm_error);
    cs::hexagonal_setting = true;
    cs::write_sym(unit, 13, cs::Mat3i::rows(-1, 0, 0, 0, -1, 0, 0, 0, -1), cs::Vec3f(0.0f, 0.0f, 0.5f), 0.5f, true);
    cs::hexagonal_setting = false;
    // 0.1 is none of the tabulated fractions.
    cs::write_sym(unit, 5, cs::Mat3i::rows(0, 0, 1, 1, 0, 0, 0, 1, 0), cs::Vec3f(-0.25f, 0.125f, 0.1f), -1.25f, true);
    // A hexagonal rotation on cubic axes is in neither table of the block.
    cs::write_sym(unit, 7, cs::Mat3i::rows(0, -1, 0, 1, -1, 0, 0, 0, 1), cs::Vec3f(0.0f, 0.0f, 0.0f), 0.0f, false);
    // The error flag is shared by the library's calls, so it is read straight after the call that
    // should fail. That call's output is still part of the golden text.
    EXPECT_TRUE(cs::symm_error);
    EXPECT_EQ(rt::trim(cs::symm_error_message),
              " Try to re-write your S.O. using a rotational part identical to a S.O. of the space group P m -3 m");
  });
  cs::hexagonal_setting = saved;
  EXPECT_EQ(out, golden("symmetry_report_write_sym.txt"));
}

TEST(SymmetryReport, SymmetryCodes) {
  struct Case {
    int n;
    cs::Vec3f t;
    const char* code;
  };
  // Each digit after the point is 5 plus the translation rounded to the nearest integer, halves
  // away from zero: (-0.5, 0.5, 1.49) gives -1, 1, 1 and so 466. A result outside one digit
  // becomes *, as 5 + 5 = 10 and 5 - 6 = -1 do, and so does 2.0e30, which no int can hold. Without
  // a translation only the number remains, and the identity or a number below 1 gives blanks.
  const Case cases[] = {
      {1, {0.0f, 0.0f, 0.0f}, ""},          {1, {1.0f, 0.0f, 0.0f}, "_1.655"},  {3, {0.0f, -1.0f, 0.0f}, "_3.545"},
      {12, {0.0f, 0.0f, 0.0f}, "_12"},      {0, {1.0f, 0.0f, 0.0f}, ""},        {-4, {0.0f, 0.0f, 0.0f}, ""},
      {2, {-0.5f, 0.5f, 1.49f}, "_2.466"},  {2, {5.0f, -6.0f, 0.0f}, "_2.**5"}, {21, {0.0f, 0.0f, 0.0f}, "_21"},
      {1, {2.0e30f, 0.0f, 0.0f}, "_1.*55"},
  };
  for (const Case& c : cases) {
    // The # filling shows that all ten characters are written, including the blanks after a short
    // code.
    std::string code(10, '#');
    cs::write_symtrans_code(c.n, c.t, code);
    EXPECT_EQ(code, rt::ftext(10, c.code)) << c.n;
  }
  // The code reads back.
  std::string code(10, ' ');
  // The code in between is _7.465: 5 - 1, 5 + 1 and 5 + 0.
  cs::write_symtrans_code(7, cs::Vec3f(-1.0f, 1.0f, 0.0f), code);
  int32_t n = 0;
  cs::Vec3f t;
  cs::read_symtrans_code(code, n, t);
  EXPECT_EQ(n, 7);
  EXPECT_EQ(t, cs::Vec3f(-1.0f, 1.0f, 0.0f));
}

}  // namespace
