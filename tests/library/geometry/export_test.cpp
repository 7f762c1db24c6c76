// VTK StructuredGrid and PDB export: read back with VTK and gemmi, byte
// layout checked with struct, record columns checked here.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "library/atoms/atom_lists.h"
#include "library/geometry/export.h"
#include "library/symmetry/crystal_metrics.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace al = klvr_atom_lists;
namespace cm = klvr_crystal_metrics;
namespace cs = klvr_crystallographic_symmetry;
namespace ex = klvr_export;

namespace {

// The three lengths and the three angles, in degrees, reach set_crystal_cell as two separate
// vectors, so a swapped argument here would still compile.
cm::Cell_Type cell_of(float a, float b, float c, float alpha, float beta, float gamma) {
  cm::Cell_Type cell;
  cm::set_crystal_cell(al::Vec3f(a, b, c), al::Vec3f(alpha, beta, gamma), cell);
  return cell;
}

// The value at (i, j, k) spells its own 1-based indices: (1,1,1) gives 111 and (2,1,1) gives 112.
// A transposed or shifted export therefore shows up as a wrong density. The digits stay distinct
// while i and j are below 10. The first index runs fastest, which is the order CubeLayout expects
// in the file.
std::vector<float> grid_of(int na, int nb, int nc) {
  std::vector<float> g;
  for (int k = 1; k <= nc; ++k)
    for (int j = 1; j <= nb; ++j)
      for (int i = 1; i <= na; ++i) g.push_back(static_cast<float>(i + 10 * j + 100 * k));
  return g;
}

// std::to_string keeps six decimals, so 1.0f / 3 reaches a script as 0.333333. The scripts have to
// allow for that rounding of their inputs.
std::string num(float x) { return std::to_string(x); }

// An ASSERT that fails here leaves this helper but not the calling test, so the remaining cells of
// ReadBackWithVtk are still tried.
void check_vts(const std::string& stem, float a, float b, float c, float al_, float be, float ga, int na, int nb,
               int nc, float x0, float x1, float y0, float y1, float z0, float z1) {
  const cm::Cell_Type cell = cell_of(a, b, c, al_, be, ga);
  const auto g = grid_of(na, nb, nc);
  // The trailing blanks on the name must be dropped by the export, since the file is looked up
  // below as stem + ".vts".
  ASSERT_EQ(ex::export_vts_grid(g, na, nb, nc, cell, x0, x1, y0, y1, z0, z1, stem + "   "), 0);
  // The arguments are positional: file, six cell parameters, three grid sizes, six box limits. The
  // script gets the inputs of the export and not the values of the grid, so it must know the rule
  // of grid_of.
  const auto r = klvr_test::run_python(
      "tests/library/geometry/oracles/export_vts_check.py",
      {stem + ".vts", num(a), num(b), num(c), num(al_), num(be), num(ga), std::to_string(na), std::to_string(nb),
       std::to_string(nc), num(x0), num(x1), num(y0), num(y1), num(z0), num(z1)});
  EXPECT_EQ(r.status, 0) << stem << ": " << r.out << r.err;
  // The status alone would pass a script that ended early without reaching its verdict, hence the
  // check of the printed text as well.
  EXPECT_EQ(r.out, "ok\n") << stem;
}

// memcpy is used because pos need not be a multiple of 4, where a cast pointer would be undefined
// behaviour. The bytes are taken in the order of the host; pos + 4 must not pass the end of data.
float f32_at(const std::string& data, std::size_t pos) {
  float x = 0.0f;
  std::memcpy(&x, data.data() + pos, 4);
  return x;
}

// Little-endian, whatever the host. The step through unsigned char matters where char is signed: a
// byte 0x80 would otherwise widen to 0xFFFFFF80 and spoil the higher bytes.
uint32_t u32_at(const std::string& data, std::size_t pos) {
  return static_cast<uint32_t>(static_cast<unsigned char>(data[pos])) |
         static_cast<uint32_t>(static_cast<unsigned char>(data[pos + 1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(data[pos + 2])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(data[pos + 3])) << 24;
}

}  // namespace

TEST(ExportVts, ReadBackWithVtk) {
  check_vts("cube", 10, 10, 10, 90, 90, 90, 2, 2, 2, 0, 1, 0, 1, 0, 1);
  check_vts("mono", 5.1f, 7.3f, 9.2f, 90, 104.5f, 90, 4, 3, 5, 0, 1, 0, 1, 0, 1);
  // The box starts below 0 along a and ends at 2 along c, so coordinates outside the cell have to
  // be written as they are and not wrapped.
  check_vts("tric_box", 6.0f, 7.0f, 8.0f, 80, 95, 110, 3, 2, 4, -0.25f, 0.5f, 0.1f, 0.9f, 0, 2);
  // A single point along b, with a lower limit other than 0, in a hexagonal cell.
  check_vts("flat", 6.0f, 6.0f, 6.0f, 90, 90, 120, 3, 1, 2, 0, 1, 0.3f, 1, 0, 1);
}

TEST(ExportVts, CubeLayout) {
  const cm::Cell_Type cell = cell_of(10, 10, 10, 90, 90, 90);
  const auto g = grid_of(2, 2, 2);
  ASSERT_EQ(ex::export_vts_grid(g, 2, 2, 2, cell, 0, 1, 0, 1, 0, 1, "layout"), 0);
  const std::string data = klvr_test::read_file("layout.vts");
  EXPECT_NE(data.find("<StructuredGrid WholeExtent=\"0 1 0 1 0 1\">\n<Piece Extent=\"0 1 0 1 0 1\">\n"),
            std::string::npos);
  // The densities start at 100 because the points before them take a 4-byte length and 96 bytes of
  // data.
  EXPECT_NE(data.find(" offset=\"100\" type=\"Float32\" Name=\"density\""), std::string::npos);
  // The search string is 31 characters long, so p is the first byte after the underscore, from
  // which the offsets of the appended data are counted.
  const std::size_t p = data.find("<AppendedData encoding=\"raw\">\n_") + 31;
  // Eight points of three 4-byte floats make 96 bytes; the eight densities of the next block make
  // 32.
  EXPECT_EQ(u32_at(data, p), 96u);
  EXPECT_EQ(u32_at(data, p + 4 + 96), 32u);
  // Points (0,0,0), (5,0,0), (0,5,0), (5,5,0), (0,0,5): the first index fastest.
  const float expected[5][3] = {{0, 0, 0}, {5, 0, 0}, {0, 5, 0}, {5, 5, 0}, {0, 0, 5}};
  // A point takes 12 bytes after the 4-byte length. Two points over 0 to 1 of a 10 long edge lie
  // at 0 and 5: the step is the range divided by the number of points, and the upper limit is not
  // itself a point.
  for (int m = 0; m < 5; ++m)
    for (int q = 0; q < 3; ++q) EXPECT_NEAR(f32_at(data, p + 4 + 12 * m + 4 * q), expected[m][q], 1e-5f) << m;
  EXPECT_FLOAT_EQ(f32_at(data, p + 4 + 96 + 4), 111.0f);
  EXPECT_FLOAT_EQ(f32_at(data, p + 4 + 96 + 4 + 4), 112.0f);
}

TEST(ExportVts, EmptyAndSinglePointExtents) {
  const cm::Cell_Type cell = cell_of(10, 10, 10, 90, 90, 90);
  // With na = 0 the extent runs from 0 to -1, and both data blocks are still present with length
  // 0.
  ASSERT_EQ(ex::export_vts_grid({}, 0, 3, 2, cell, 0, 1, 0, 1, 0, 1, "empty"), 0);
  const std::string data = klvr_test::read_file("empty.vts");
  EXPECT_NE(data.find("WholeExtent=\"0 -1 0 2 0 1\""), std::string::npos);
  const std::size_t p = data.find("<AppendedData encoding=\"raw\">\n_") + 31;
  EXPECT_EQ(u32_at(data, p), 0u);
  EXPECT_EQ(u32_at(data, p + 4), 0u);
  // Two lengths of 4 bytes and no data put the closing tags at p + 8.
  EXPECT_EQ(data.substr(p + 8), "\n</AppendedData>\n</VTKFile>\n");
  // One point along b: extent 0 0, every point at y_min.
  const auto g = grid_of(2, 1, 2);
  ASSERT_EQ(ex::export_vts_grid(g, 2, 1, 2, cell, 0, 1, 0.25f, 1, 0, 1, "single"), 0);
  const std::string s = klvr_test::read_file("single.vts");
  EXPECT_NE(s.find("WholeExtent=\"0 1 0 0 0 1\""), std::string::npos);
  const std::size_t q = s.find("<AppendedData encoding=\"raw\">\n_") + 31;
  // The y coordinate is the second float of a point, 4 bytes into it, and 0.25 of the 10 long edge
  // is 2.5.
  for (int m = 0; m < 4; ++m) EXPECT_NEAR(f32_at(s, q + 4 + 12 * m + 4), 2.5f, 1e-5f);
}

TEST(ExportVts, ReplacesTheFile) {
  // The old content is far longer than the new file, so any tail left by writing over it in place
  // would break the size limit below.
  klvr_test::write_file("old.vts", std::string(100000, 'x'));
  const cm::Cell_Type cell = cell_of(10, 10, 10, 90, 90, 90);
  const auto g = grid_of(1, 1, 1);
  ASSERT_EQ(ex::export_vts_grid(g, 1, 1, 1, cell, 0, 1, 0, 1, 0, 1, "old"), 0);
  EXPECT_LT(klvr_test::read_file("old.vts").size(), 2000u);
  EXPECT_FALSE(rt::file_exists("old.vts.tmp"));
  // A file that cannot be created is reported, not a crash.
  EXPECT_NE(ex::export_vts_grid(g, 1, 1, 1, cell, 0, 1, 0, 1, 0, 1, "no_such_dir/x"), 0);
}

// ---------------------------------------------------------------------------
// PDB
// ---------------------------------------------------------------------------

namespace {

// The raw parameters and the symbol are kept beside the cell and group built from them, so that
// check_pdb hands the script the inputs and not values the library derived.
struct Pdb {
  cm::Cell_Type cell;
  cs::Spg_Type spg;
  al::Atom_Site_List_Type atoms;
  std::vector<float> params;
  std::string symbol;
};

// Needs six params: a, b, c, then the angles. The coordinates of the atoms are fractional.
Pdb pdb_of(const std::string& group, std::vector<float> params,
           const std::vector<std::pair<std::string, al::Vec3f>>& atoms) {
  Pdb p;
  p.params = params;
  p.symbol = group;
  p.cell = cell_of(params[0], params[1], params[2], params[3], params[4], params[5]);
  cs::set_spacegroup(group, p.spg);
  // symm_error is a global flag, read straight after the call that sets the group. EXPECT is used
  // since ASSERT cannot return from a function with a result.
  EXPECT_FALSE(cs::symm_error) << group;
  al::alloc_atom_site_list(static_cast<int>(atoms.size()), p.atoms);
  for (std::size_t i = 0; i < atoms.size(); ++i) {
    // The atom list counts from 1, the vector from 0.
    p.atoms.atoms(static_cast<int>(i) + 1).element_symbol = atoms[i].first;
    p.atoms.atoms(static_cast<int>(i) + 1).coords = atoms[i].second;
  }
  return p;
}

// rfind with position 0 is a prefix test that does not scan the rest of the line. The two blanks
// belong to the six-column record name.
std::vector<std::string> atom_records(const std::vector<std::string>& lines) {
  std::vector<std::string> r;
  for (const auto& l : lines)
    if (l.rfind("ATOM  ", 0) == 0) r.push_back(l);
  return r;
}

void check_pdb(const Pdb& p, const std::string& stem) {
  ASSERT_EQ(ex::export_pdb_structure(p.cell, p.spg, p.atoms, stem), 0);
  std::vector<std::string> args = {stem + ".pdb"};
  for (float x : p.params) args.push_back(num(x));
  args.push_back(p.symbol);
  // Three coordinates per atom follow the symbol, in list order; the element symbols are not
  // passed.
  for (int i = 1; i <= p.atoms.n_atoms; ++i)
    for (int q = 1; q <= 3; ++q) args.push_back(num(p.atoms.atoms(i).coords(q)));
  const auto r = klvr_test::run_python("tests/library/geometry/oracles/export_pdb_check.py", args);
  EXPECT_EQ(r.status, 0) << stem << ": " << r.out << r.err;
  EXPECT_EQ(r.out, "ok\n") << stem;
}

}  // namespace

TEST(ExportPdb, ReadBackWithGemmi) {
  // Fe sits on a general position with 48 images, while O at (1/2, 1/2, 0) has only 3 distinct
  // ones, so repeated images must be merged.
  check_pdb(pdb_of("P m -3 m", {10, 10, 10, 90, 90, 90}, {{"Fe", {0.1f, 0.2f, 0.3f}}, {"O", {0.5f, 0.5f, 0}}}),
            "cubic");
  check_pdb(
      pdb_of("P 1 21/c 1", {5.1f, 7.3f, 9.2f, 90, 104.5f, 90}, {{"C", {0.12f, 0.34f, 0.56f}}, {"N", {0.5f, 0, 0.5f}}}),
      "mono");
  // Centred images are positions of their own.
  check_pdb(pdb_of("F m -3 m", {5.6f, 5.6f, 5.6f, 90, 90, 90}, {{"Cu", {0.25f, 0.25f, 0.25f}}, {"Na", {0, 0, 0}}}),
            "fcc");
  // Images of one site that single precision leaves 1.9e-6 apart are one
  // position: 2 and 4 sites, as gemmi finds them.
  check_pdb(pdb_of("P 63/m m c", {3.2f, 3.2f, 5.2f, 90, 90, 120}, {{"Mg", {1.0f / 3, 2.0f / 3, 0.25f}}}), "hcp");
  check_pdb(pdb_of("P 63/m m c", {3.2f, 3.2f, 5.2f, 90, 90, 120}, {{"Zn", {1.0f / 3, 2.0f / 3, 1.0f / 16}}}), "hcp16");
}

TEST(ExportPdb, RecordColumns) {
  const Pdb p = pdb_of("P m -3 m", {10, 10, 10, 90, 90, 90}, {{"Fe", {0, 0, 0}}, {"O", {0.1f, 0.2f, 0.3f}}});
  ASSERT_EQ(ex::export_pdb_structure(p.cell, p.spg, p.atoms, "columns"), 0);
  const auto lines = klvr_test::read_lines("columns.pdb");
  // TITLE, CRYST1, three ORIGX, three SCALE, one Fe at the origin and 48 O: 57 lines, with nothing
  // after the last atom.
  ASSERT_EQ(lines.size(), 1u + 1u + 3u + 3u + 1u + 48u);
  EXPECT_EQ(lines[0], "TITLE     pdb (protein data bank) file generated by KELVRA");
  // Symbol left-aligned in 56-66, multiplicity in 67-70.
  EXPECT_EQ(lines[1], "CRYST1   10.000   10.000   10.000  90.00  90.00  90.00 P m -3 m     48");
  EXPECT_EQ(lines[1].substr(55, 11), "P m -3 m   ");
  EXPECT_EQ(lines[2], "ORIGX1      1.000000  0.000000  0.000000        0.00000");
  EXPECT_EQ(lines[4], "ORIGX3      0.000000  0.000000  1.000000        0.00000");
  // SCALE: the rows of Orth_Cr_cel (zeros of the inverse may carry a sign).
  EXPECT_EQ(lines[5].substr(0, 20), "SCALE1      0.100000");
  EXPECT_EQ(lines[7].substr(0, 10), "SCALE3    ");
  EXPECT_EQ(lines[7].substr(30, 25), "  0.100000        0.00000");
  // Compared as a number, so that "-0.000000" passes too.
  EXPECT_EQ(std::stof(lines[7].substr(10, 10)), 0.0f);
  EXPECT_EQ(lines[8], "ATOM      1   Fe                 0.000   0.000   0.000  1.00  0.00          Fe");
  const auto atoms = atom_records(lines);
  ASSERT_EQ(atoms.size(), 49u);
  // Starts at 1 to skip the Fe record, which was compared whole above.
  for (std::size_t k = 1; k < atoms.size(); ++k) {
    EXPECT_EQ(std::stoi(atoms[k].substr(6, 5)), static_cast<int>(k) + 1);  // serials continue over atoms
    EXPECT_EQ(atoms[k].substr(11, 5), "    O");
    EXPECT_EQ(atoms[k].substr(76, 2), "O ");
    for (int q = 0; q < 3; ++q) {
      const float x = std::stof(atoms[k].substr(30 + 8 * static_cast<std::size_t>(q), 8));
      // The images of (0.1, 0.2, 0.3) brought into the cell have fractions from 0.1 to 0.9, hence
      // 1 to 9 along an edge of 10; both limits can be strict.
      EXPECT_GT(x, 0.0f);
      EXPECT_LT(x, 10.0f);
    }
  }
}

TEST(ExportPdb, EmptyListTriclinicAndMonoclinicScale) {
  const Pdb e = pdb_of("P 1", {5, 6, 7, 90, 90, 90}, {});
  ASSERT_EQ(ex::export_pdb_structure(e.cell, e.spg, e.atoms, "empty"), 0);
  // The eight header lines remain when there are no atoms.
  EXPECT_EQ(klvr_test::read_lines("empty.pdb").size(), 8u);
  // P 1: (1.25, -0.5, 0) is written at (0.25, 0.5, 0).
  const Pdb t = pdb_of("P 1", {4, 6, 8, 90, 90, 90}, {{"C", {1.25f, -0.5f, 0}}});
  ASSERT_EQ(ex::export_pdb_structure(t.cell, t.spg, t.atoms, "p1"), 0);
  const auto tl = atom_records(klvr_test::read_lines("p1.pdb"));
  ASSERT_EQ(tl.size(), 1u);
  // Three fields of 8 columns: 0.25 of 4 is 1.000 and 0.5 of 6 is 3.000.
  EXPECT_EQ(tl[0].substr(30, 24), "   1.000   3.000   0.000");
  // Monoclinic: SCALE applied to the ATOM coordinates gives fractional
  // positions in [0, 1).
  const Pdb m = pdb_of("P 1 21/c 1", {5.1f, 7.3f, 9.2f, 90, 104.5f, 90}, {{"C", {0.12f, 0.34f, 0.56f}}});
  ASSERT_EQ(ex::export_pdb_structure(m.cell, m.spg, m.atoms, "scale"), 0);
  const auto ml = klvr_test::read_lines("scale.pdb");
  float s[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      s[i][j] = std::stof(ml[5 + static_cast<std::size_t>(i)].substr(10 + 10 * static_cast<std::size_t>(j), 10));
  const auto ma = atom_records(ml);
  ASSERT_EQ(ma.size(), 4u);
  for (const auto& rec : ma) {
    float x[3];
    for (int q = 0; q < 3; ++q) x[q] = std::stof(rec.substr(30 + 8 * static_cast<std::size_t>(q), 8));
    for (int i = 0; i < 3; ++i) {
      const float f = s[i][0] * x[0] + s[i][1] * x[1] + s[i][2] * x[2];
      // The margin covers the three decimals of the ATOM records: 0.0005 on an edge of 5.1 is
      // already 1e-4 in the fraction.
      EXPECT_GT(f, -1e-3f);
      EXPECT_LT(f, 1.0f + 1e-3f);
    }
  }
  // A symbol of 8 characters fills 56-63; a longer one is cut to 11.
  EXPECT_EQ(ml[1].substr(54, 16), " P 1 21/c 1    4");
}
