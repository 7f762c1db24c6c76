// The atom-list report and the keyword structure-file writer, compared
// character by character with golden listings.
// ctest-labels: golden
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/atoms/atom_lists.h"
#include "library/symmetry/crystal_metrics.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/units.h"
#include "tests/library/atoms/atom_lists_test_support.h"
#include "tests/library/symmetry/symmetry_test_support.h"
#include "tests/support/files.h"

namespace al = klvr_atom_lists;
namespace cm = klvr_crystal_metrics;
namespace cs = klvr_crystallographic_symmetry;

namespace {

using klvr_atom_lists_test::cubic;
using klvr_atom_lists_test::list_of;
using klvr_symmetry_test::listing;

// Each test hands this number both to the listing helper and to the writer inside the lambda; the
// two have to agree for the output to be captured.
constexpr int unit = 45;

std::string golden(const std::string& name) { return klvr_symmetry_test::golden("atoms", name); }

// Fields not named here keep the defaults of the record, among them thermal_kind "isotr", so these
// atoms count as isotropic until aniso() changes them.
al::Atom_Site_Type iso(const std::string& label, const std::string& el, float x, float y, float z, float b, float occ) {
  al::Atom_Site_Type a;
  a.label = label;
  a.element_symbol = el;
  a.coords = al::Vec3f(x, y, z);
  a.b_iso = b;
  a.occupancy = occ;
  return a;
}

// The atom is taken by value, so the caller's own copy stays isotropic. The tensor is stored as
// given: the caller must supply it in the convention that kind names, since nothing is converted
// here.
al::Atom_Site_Type aniso(al::Atom_Site_Type a, const std::string& kind, const al::Tensor6& t) {
  a.thermal_kind = "aniso";
  a.aniso_kind = kind;
  a.aniso = t;
  return a;
}

// Isotropic atoms, one of them inactive, one with a long label and numbers
// too wide for their fields.
al::Atom_Site_List_Type isotropic_list() {
  al::Atom_Site_Type fe = iso("Fe1", "Fe", 0.125f, 0.25f, 0.5f, 0.45f, 1.0f);
  fe.site_multiplicity = 4;
  fe.moment = 4.5f;
  fe.charge = 3.0f;
  fe.info = "octahedral site";
  al::Atom_Site_Type o = iso("O_long_label_17", "O", -0.0125f, 0.3333333f, 0.75f, 1.2f, 0.5f);
  o.active = false;
  o.charge = -2.0f;
  o.site_multiplicity = 8;
  al::Atom_Site_Type w = iso("Wide", "W", 123456.0f, 0.0f, 0.0f, -12.5f, 1.0f);
  // Ten digits, yet still below the 32-bit limit of 2147483647, so the value itself is valid and
  // only its printed width is extreme.
  w.site_multiplicity = 1234567890;
  // Replaces the default text "None" by blanks.
  w.info = "";
  // The order matters to the test of the long layout, which looks for the inactive atom on the
  // line after the first one.
  return list_of({fe, o, w});
}

// One atom of each convention, an unknown convention and a tensor with a
// negative eigenvalue.
al::Atom_Site_List_Type anisotropic_list() {
  // The same cell as in the report test. The betas below are derived from it, so the two edges
  // must change together.
  const cm::Cell_Type cell = cubic(5.0f);
  const al::Tensor6 u_iso = {0.01f, 0.01f, 0.01f, 0.0f, 0.0f, 0.0f};
  // The isotropic value agrees with the tensor: B = 8 * pi^2 * U, and 78.96 * 0.01 is about 0.79.
  al::Atom_Site_Type u = aniso(iso("Cu1", "Cu", 0.0f, 0.0f, 0.0f, 0.79f, 1.0f), "u_ij", u_iso);
  al::Atom_Site_Type b =
      aniso(iso("Mn2", "Mn", 0.5f, 0.5f, 0.0f, 1.0f, 1.0f), "b_ij", {0.8f, 1.0f, 1.2f, 0.1f, -0.05f, 0.02f});
  al::Atom_Site_Type beta = aniso(iso("O3", "O", 0.25f, 0.25f, 0.25f, 1.0f, 1.0f), "beta",
                                  cm::convert_u_betas({0.012f, 0.008f, 0.02f, 0.002f, 0.0f, -0.001f}, cell));
  // The atom is marked anisotropic while its convention stays "none", which is the unknown
  // convention of this list.
  al::Atom_Site_Type odd = aniso(iso("Zr4", "Zr", 0.1f, 0.2f, 0.3f, 0.5f, 1.0f), "none", {1, 2, 3, 4, 5, 6});
  // The axes are orthogonal and the tensor is diagonal, so its eigenvalues have the signs of the
  // diagonal terms, and the third, -0.005, is negative.
  al::Atom_Site_Type neg =
      aniso(iso("Bad5", "Pb", 0.3f, 0.2f, 0.1f, 1.0f, 1.0f), "u_ij", {0.01f, 0.01f, -0.005f, 0.0f, 0.0f, 0.0f});
  al::Atom_Site_Type plain = iso("Ca6", "Ca", 0.7f, 0.7f, 0.7f, 0.6f, 1.0f);
  // The isotropic atom stands second, between anisotropic ones, so the listings also fix how a
  // mixed list is reported.
  return list_of({u, plain, b, beta, odd, neg});
}

}  // namespace

TEST(AtomListsReport, EmptyAndNegativeCounts) {
  al::Atom_Site_List_Type empty;
  EXPECT_EQ(listing(unit, "empty.txt", [&] { al::write_atom_site_list(empty, std::nullopt, unit); }),
            "\n  => No atoms provided!\n\n");
  al::Atom_Site_List_Type negative;
  // The count is set by hand with no array behind it, so the writer must not touch an atom here.
  negative.n_atoms = -1;
  EXPECT_EQ(listing(unit, "negative.txt", [&] { al::write_atom_site_list(negative, 1, unit); }),
            golden("report_negative.txt"));
}

TEST(AtomListsReport, IsotropicLayouts) {
  const al::Atom_Site_List_Type l = isotropic_list();
  // Leaving the layout out gives the short form and 1 gives the long one; the same list goes
  // through both.
  EXPECT_EQ(listing(unit, "short.txt", [&] { al::write_atom_site_list(l, std::nullopt, unit); }),
            golden("report_short.txt"));
  const std::string long_layout = listing(unit, "long.txt", [&] { al::write_atom_site_list(l, 1, unit); });
  EXPECT_EQ(long_layout, golden("report_long.txt"));
  // The inactive atom is marked in column 96 of the long layout only.
  const std::vector<std::string> lines = klvr_test::split_lines(long_layout);
  // Indices count from 0, so [95] is column 96. The three atoms stand on lines[6] to lines[8]: the
  // active Fe1 first, the inactive oxygen next.
  ASSERT_GE(lines.size(), 9u);
  EXPECT_EQ(lines[7][95], '-');
  EXPECT_EQ(lines[6][95], ' ');
}

TEST(AtomListsReport, AnisotropicWithAndWithoutCell) {
  const al::Atom_Site_List_Type l = anisotropic_list();
  const cm::Cell_Type cell = cubic(5.0f);
  EXPECT_EQ(listing(unit, "aniso_cell.txt", [&] { al::write_atom_site_list(l, 0, unit, &cell); }),
            golden("report_aniso_cell.txt"));
  EXPECT_EQ(listing(unit, "aniso_nocell.txt", [&] { al::write_atom_site_list(l, 0, unit); }),
            golden("report_aniso_nocell.txt"));
  // Layout 2: no atom lines, the whole second table.
  const std::string other = listing(unit, "aniso_layout2.txt", [&] { al::write_atom_site_list(l, 2, unit, &cell); });
  EXPECT_EQ(other, golden("report_aniso_layout2.txt"));
  // The first mention of the label is already its row in the tensor table, which shows that no
  // atom line was written before it.
  EXPECT_EQ(other.find("Cu1"), other.find("Cu1        u_ij"));
}

TEST(AtomListsQzf, WholeFile) {
  cm::Cell_Type cell;
  cm::set_crystal_cell(al::Vec3f(5.4321f, 5.4321f, 13.1f), al::Vec3f(90.0f, 90.0f, 120.0f), cell, std::nullopt,
                       al::Vec3f(0.0003f, 0.0003f, 0.0012f), al::Vec3f(0.0f, 0.0f, 0.0f));
  cs::Spg_Type g;
  cs::set_spacegroup("R -3 m", g);
  // A failed lookup is reported through this global flag and not by a return value, so it is
  // checked before g is used.
  ASSERT_FALSE(cs::symm_error);

  al::Atom_Site_Type o = iso("O1", "O", 0.0f, 0.0f, 0.2412f, 0.65f, 1.0f);
  o.coords_sigma = al::Vec3f(0.0f, 0.0f, 0.0003f);
  o.b_iso_sigma = 0.04f;
  al::Atom_Site_Type fe = iso("Fe1", "Fe", 0.0f, 0.0f, 0.5f, 0.3f, 0.5f);
  fe.occupancy_sigma = 0.012f;
  fe.moment = 4.1f;
  fe.charge = 3.0f;
  fe.info = "high spin";
  // In the three tensors of this test the 12 term is half of the 11 term, here 0.0055 = 0.011 / 2.
  // With axes at 120 degrees this makes the displacement equal in all directions of the a-b plane.
  al::Atom_Site_Type ub =
      aniso(iso("Cu2", "Cu", 0.5f, 0.0f, 0.0f, 0.8f, 1.0f), "u_ij", {0.011f, 0.011f, 0.02f, 0.0055f, 0.0f, 0.0f});
  ub.aniso_sigma = {0.001f, 0.001f, 0.002f, 0.0005f, 0.0f, 0.0f};
  al::Atom_Site_Type be = aniso(iso("S3", "S", 0.0f, 0.0f, 0.0f, 0.7f, 1.0f), "beta",
                                cm::convert_u_betas({0.01f, 0.01f, 0.015f, 0.005f, 0.0f, 0.0f}, cell));
  // These sigmas are already on the scale of beta and are not converted. For the 13.1 angstrom
  // axis beta 33 is only about 2 * pi^2 * 0.015 / 13.1^2 = 0.0017, hence the small third value.
  be.aniso_sigma = {0.0004f, 0.0004f, 0.00005f, 0.0002f, 0.0f, 0.0f};
  al::Atom_Site_Type bb =
      aniso(iso("Mg4", "Mg", 0.0f, 0.0f, 0.1f, 0.5f, 1.0f), "b_ij", {0.9f, 0.9f, 1.1f, 0.45f, 0.0f, 0.0f});
  const al::Atom_Site_List_Type l = list_of({o, fe, ub, be, bb});

  EXPECT_EQ(listing(unit, "whole.qzf", [&] { al::write_qzf(unit, cell, g, l, "Test structure   "); }),
            golden("qzf_whole.qzf"));

  // Without a title the file starts with the comment; without atoms the
  // atom block is one comment line.
  al::Atom_Site_List_Type none;
  const std::string empty = listing(unit, "empty.qzf", [&] { al::write_qzf(unit, cell, g, none); });
  const std::vector<std::string> lines = klvr_test::split_lines(empty);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "!  Automatically generated QZF file (Write_QZF)");
  // Whole lines are compared, so the trailing blanks here and after the space group symbol are
  // part of the format.
  EXPECT_EQ(lines[1], "!  ");
  EXPECT_EQ(lines[2].substr(0, 5), "Cell ");
  EXPECT_EQ(lines[3], "Spgr  R -3 m              ");
  EXPECT_EQ(lines[4], "!  No atoms ...");

  // The atom block alone: the converted tensors only with a cell.
  EXPECT_EQ(listing(unit, "atoms.qzf", [&] { al::qzf_write_atoms(l, unit); }), golden("qzf_atoms.qzf"));
  const std::string with_cell = listing(unit, "atoms_cell.qzf", [&] { al::qzf_write_atoms(l, unit, &cell); });
  const std::string whole = golden("qzf_whole.qzf");
  // With the cell given, the block equals the tail of the whole file from its heading on. The
  // heading text must stay in the golden file: without it find returns npos and substr throws.
  EXPECT_EQ(with_cell, whole.substr(whole.find("!      Atom")));
}

TEST(AtomListsQzf, LabelWidths) {
  const al::Atom_Site_List_Type shortl =
      list_of({iso("O1", "O", 0.1f, 0.2f, 0.3f, 0.5f, 1.0f), iso("Fe1", "Fe", 0.0f, 0.0f, 0.0f, 0.3f, 1.0f)});
  const std::vector<std::string> s =
      klvr_test::split_lines(listing(unit, "short.qzf", [&] { al::qzf_write_atoms(shortl, unit); }));
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0].substr(0, 11), "!      Atom");
  // The label is right-aligned in 4 characters that end at column 12, although the longest label
  // here has only 3. The element symbol follows after two blanks, left-aligned.
  EXPECT_EQ(s[1].substr(0, 17), "Atom      O1  O  ");
  EXPECT_EQ(s[2].substr(0, 17), "Atom     Fe1  Fe ");

  const al::Atom_Site_List_Type longl = list_of({iso("ABCDEFGHIJKLMNO", "C", 0.1f, 0.2f, 0.3f, 0.5f, 1.0f)});
  const std::vector<std::string> t =
      klvr_test::split_lines(listing(unit, "long.qzf", [&] { al::qzf_write_atoms(longl, unit); }));
  ASSERT_EQ(t.size(), 2u);
  // A label of 15 characters widens the column from 4 to 15. The heading moves by the same 11
  // characters: its end goes from column 11 to column 22.
  EXPECT_EQ(t[0].substr(0, 22), "!" + std::string(17, ' ') + "Atom");
  EXPECT_EQ(t[1].substr(0, 25), "Atom    ABCDEFGHIJKLMNO  ");
}
