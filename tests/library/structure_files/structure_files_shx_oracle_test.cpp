// SHELX files against gemmi: the group of the SYMM and centring texts, the
// written file of a structure read back (round trip, golden .ins), and a
// group whose inversion centre is off the origin. Against iotbx.shelx: the
// layouts in which the published programs write anisotropic atoms, riding
// hydrogens and free-variable occupancies.
// ctest-labels: oracle golden
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "library/structure_files/structure_files.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

namespace sf = klvr_structure_files;
namespace cs = klvr_crystallographic_symmetry;

using OpSet = std::set<std::array<int, 12>>;

// The operators sit in a set, so their order and any repeats do not matter when two groups are
// compared. The name stays empty if the script prints no GROUP line.
struct GemmiGroup {
  OpSet ops;
  std::string name;
};

// Each line of an oracle's output: its first word and the rest.
template <class Take>
void tagged_lines(const std::string& out, Take take) {
  // The callback gets the stream just behind the first word, so it can read the rest in whatever
  // form that tag needs. An empty line gives an empty tag, which matches no branch of the
  // callbacks here.
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream w(line);
    std::string tag;
    w >> tag;
    take(tag, w);
  }
}

// Nine rotation entries row by row, then three translations in 24ths of a cell edge, the same
// layout that library_ops builds. Missing words leave their entries at zero, so a short line shows
// up only as a differing operator.
std::array<int, 12> read_op(std::istream& w) {
  std::array<int, 12> v{};
  for (int& x : v) w >> x;
  return v;
}

GemmiGroup gemmi_group(const std::vector<std::string>& texts) {
  const auto r = klvr_test::run_python("tests/library/structure_files/oracles/structure_files_shx_group.py", texts);
  // EXPECT rather than ASSERT, because ASSERT needs a function returning void. After a failed
  // script the group is returned with whatever was printed.
  EXPECT_EQ(r.status, 0) << r.err;
  GemmiGroup g;
  tagged_lines(r.out, [&](const std::string& tag, std::istream& w) {
    if (tag == "OP") {
      g.ops.insert(read_op(w));
    } else if (tag == "GROUP") {
      // Skips the blank behind the tag, then takes the whole rest of the line, since names such as
      // "I 1 2 1" contain blanks.
      w >> std::ws;
      std::getline(w, g.name);
    }
  });
  return g;
}

// Brings the library's operators into the integer form of read_op, so that groups from both sides
// compare exactly.
OpSet library_ops(const sf::Spg_Type& spg) {
  OpSet s;
  for (int k = 0; k < spg.multiplicity; ++k) {
    // The operator array counts from 0, while rotation and translation count from 1. Entry (2,3)
    // of the rotation therefore goes to slot 3*1+2 = 5.
    const auto& op = spg.operators[static_cast<std::size_t>(k)];
    std::array<int, 12> v{};
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) v[static_cast<std::size_t>(3 * (i - 1) + (j - 1))] = op.rotation(i, j);
    for (int i = 1; i <= 3; ++i) {
      // Rounding comes before the remainder, because 1/3 as a float times 24 need not be exactly
      // 8. A translation of -1/2 gives -12, which the next line turns into 12; a whole cell gives
      // 24 and then 0.
      int t = static_cast<int>(std::lround(op.translation(i) * 24.0f)) % 24;
      v[static_cast<std::size_t>(8 + i)] = t < 0 ? t + 24 : t;
    }
    s.insert(v);
  }
  return s;
}

struct Read {
  sf::Cell_Type cell;
  sf::Spg_Type spg;
  sf::Atom_Site_List_Type atoms;
};

Read read_lines(const std::vector<std::string>& text) {
  std::vector<std::string> lines;
  for (const std::string& l : text) lines.push_back(rt::ftext(132, l));
  Read r;
  // The error flag is shared by the whole program, so a failure left by an earlier read must be
  // cleared before this one is judged.
  sf::init_err_structure_files();
  // The view is built from the vector's pointer and size, so the lines must stay alive and
  // unchanged during the call.
  sf::read_shx_structure(rt::View1<const std::string>(lines.data(), static_cast<int>(lines.size())),
                         static_cast<int>(lines.size()), r.cell, r.spg, r.atoms);
  EXPECT_FALSE(sf::structure_files_error) << sf::structure_files_message;
  return r;
}

const char* const fixture = "tests/library/structure_files/fixtures/shx_fixture.ins";

TEST(StructureFilesShxOracle, GroupOfSymmAndCentringTexts) {
  const Read r = read_lines(klvr_test::read_lines(klvr_test::source_path(fixture)));
  // Two generators are enough: with the identity, the twofold axis and the body centring combine
  // to four operators. The script has to return that whole group for the sets to match.
  const GemmiGroup g = gemmi_group({"-X, Y, -Z", "X+1/2,Y+1/2,Z+1/2"});
  EXPECT_EQ(g.name, "I 1 2 1");
  EXPECT_EQ(library_ops(r.spg), g.ops);
}

TEST(StructureFilesShxOracle, RoundTripAndGoldenFile) {
  const Read r = read_lines(klvr_test::read_lines(klvr_test::source_path(fixture)));
  sf::write_shx_file("round.ins", 2, "Iron complex", 0.71073f, 4, r.cell, r.spg, r.atoms);
  // Compares the full text, so any change in the writer's spacing, digits or line order also needs
  // a new golden file.
  EXPECT_EQ(klvr_test::read_file("round.ins"),
            klvr_test::read_file(klvr_test::source_path("tests/library/structure_files/golden/shx_round_trip.ins")));
  const Read b = read_lines(klvr_test::read_lines("round.ins"));
  for (int k = 1; k <= 3; ++k) {
    // The writer prints lengths with four decimals and angles with three, so the tolerances allow
    // for the last printed digit.
    EXPECT_NEAR(b.cell.lengths(k), r.cell.lengths(k), 1e-4);
    EXPECT_NEAR(b.cell.angles(k), r.cell.angles(k), 1e-3);
  }
  EXPECT_EQ(library_ops(b.spg), library_ops(r.spg));
  // ASSERT, because the loop below indexes both lists with one counter.
  ASSERT_EQ(b.atoms.n_atoms, r.atoms.n_atoms);
  for (int i = 1; i <= r.atoms.n_atoms; ++i) {
    const auto& x = r.atoms.atoms(i);
    const auto& y = b.atoms.atoms(i);
    SCOPED_TRACE(x.label.str());
    EXPECT_EQ(x.label, y.label);
    EXPECT_EQ(x.element_symbol, y.element_symbol);
    EXPECT_EQ(x.site_multiplicity, y.site_multiplicity);
    EXPECT_NEAR(x.occupancy, y.occupancy, 1e-5);
    // Coordinates written as fixed (code 10) come back reduced.
    for (int k = 1; k <= 3; ++k) {
      // Only values from 10 upwards are reduced: 10.25 is compared as 0.25. A value of -10.25,
      // which the reader keeps as it stands, is compared unchanged.
      const float c = x.coords(k) >= 10.0f ? x.coords(k) - 10.0f : x.coords(k);
      EXPECT_NEAR(y.coords(k), c, 1e-5);
    }
  }
}

TEST(StructureFilesShxOracle, CentreOffTheOriginWrittenAsOperators) {
  sf::Spg_Type spg;
  cs::set_spacegroup("P n n n:1", spg);
  ASSERT_FALSE(cs::symm_error);
  // Code 0 is the case under test: an inversion centre that does not lie at the origin.
  ASSERT_EQ(spg.centre_code, 0);
  sf::Cell_Type cell;
  klvr_crystal_metrics::set_crystal_cell(klvr_crystal_metrics::Vec3f(6, 7, 8), klvr_crystal_metrics::Vec3f(90, 90, 90),
                                         cell);
  sf::Atom_Site_List_Type none;
  sf::write_shx_file("pnnn.ins", 0, "Pnnn", 1.0f, 8, cell, spg, none);
  const auto lines = klvr_test::read_lines("pnnn.ins");
  // A negative code declares no centre at the origin, so the inversion must appear among the SYMM
  // lines instead.
  EXPECT_EQ(lines[3], "LATT -1");
  std::vector<std::string> symm;
  for (const std::string& l : lines)
    if (l.rfind("SYMM ", 0) == 0) symm.push_back(std::string(rt::trim(l.substr(5))));
  // The group has eight operators and the identity is not written, which leaves seven.
  EXPECT_EQ(symm.size(), 7u);
  for (const std::string& l : lines) EXPECT_EQ(l.find("ERROR"), std::string::npos);
  const GemmiGroup g = gemmi_group(symm);
  EXPECT_EQ(g.name, "P n n n:1");
  const Read b = read_lines(lines);
  EXPECT_EQ(library_ops(b.spg), g.ops);
  // Together with the line above, this ties three groups to each other: the one written, the one
  // gemmi builds from the text and the one read back.
  EXPECT_EQ(library_ops(b.spg), library_ops(spg));
}

// The layouts of the published writers: U11 U22 U33 on the atom line and
// U23 U13 U12 on the continuation (10 + 3), U11 U22 and then U33 U23 U13 U12
// (9 + 4), an atom over three lines; riding U of -1.5 and -1.2 after
// anisotropic atoms; occupancies of free variables 2 and 3, positive and
// negative; a remark ending in "=" and a restraint continued on a second
// line, neither of them atoms.
const char* const layouts_ins = R"(TITL layouts of anisotropic atoms
CELL 0.71073 7.1200 9.8300 11.4500 90.000 103.250 90.000
ZERR 4 0.0010 0.0012 0.0014 0.000 0.010 0.000
LATT 1
SYMM -X, 0.5+Y, 0.5-Z
SFAC C H N O
UNIT 16 24 4 8
REM a remark that ends in an equals sign =
DFIX 1.53 C1 C2 =
   C2 N1
L.S. 10
FVAR 1.02345 0.70000 0.40000
C1    1     0.12345  0.23456  0.34567  11.00000  0.02100  0.02300  0.02500 =
 0.00100 -0.00200  0.00300
AFIX 137
H1A   2    0.15000    0.30000    0.40000    11.00000   -1.50000
AFIX 0
C2    1    0.223450    0.134560    0.445670    11.00000    0.03100    0.02700 =
         0.02900   -0.00150    0.00250   -0.00350
AFIX 13
H2    2    0.25000    0.05000    0.50000    11.00000   -1.20000
AFIX 0
N1    3    0.32345    0.33456    0.14567    11.00000 =
      0.04100    0.03300    0.03500 =
      0.00400    0.00500   -0.00600
PART 1
O1    4    0.42345    0.43456    0.24567    21.00000    0.04000
PART 2
O2    4    0.52345    0.53456    0.34567   -21.00000    0.04500
PART 0
C3    1    0.62345    0.63456    0.44567    31.00000    0.05000
C4    1    0.72345    0.73456    0.54567   -31.00000    0.05500
HKLF 4
END
)";

struct IotbxAtom {
  std::string label;
  std::array<double, 3> xyz{};
  double occ = 0;
  bool aniso = false;
  std::array<double, 6> u{};  // U iso first when isotropic
};

TEST(StructureFilesShxOracle, LayoutsOfAnisotropicAtomsAgreeWithIotbx) {
  klvr_test::write_file("layouts.ins", layouts_ins);
  // The absolute path keeps the script independent of the directory it is started in.
  const auto r = klvr_test::run_python("tests/library/structure_files/oracles/structure_files_shx_iotbx.py",
                                       {(std::filesystem::current_path() / "layouts.ins").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  std::array<double, 6> cell{};
  OpSet ops;
  std::vector<IotbxAtom> expect;
  tagged_lines(r.out, [&](const std::string& tag, std::istream& w) {
    if (tag == "CELL") {
      for (double& v : cell) w >> v;
    } else if (tag == "OP") {
      ops.insert(read_op(w));
    } else if (tag == "ATOM") {
      IotbxAtom a;
      std::string kind;
      w >> a.label >> a.xyz[0] >> a.xyz[1] >> a.xyz[2] >> a.occ >> kind;
      a.aniso = kind == "ANISO";
      // Six values follow ANISO and one follows any other kind; the unused slots stay zero.
      for (int k = 0; k < (a.aniso ? 6 : 1); ++k) w >> a.u[static_cast<std::size_t>(k)];
      expect.push_back(a);
    }
  });

  Read got;
  sf::read_structure_file("layouts.ins", got.cell, got.spg, got.atoms, "SHX");
  ASSERT_FALSE(sf::structure_files_error) << sf::structure_files_message;
  for (int k = 1; k <= 3; ++k) {
    EXPECT_NEAR(got.cell.lengths(k), cell[static_cast<std::size_t>(k - 1)], 1e-4);
    // Slots 0 to 2 hold the lengths and 3 to 5 the angles, so angle k is in slot k + 2.
    EXPECT_NEAR(got.cell.angles(k), cell[static_cast<std::size_t>(k + 2)], 1e-4);
  }
  EXPECT_EQ(library_ops(got.spg), ops);
  ASSERT_EQ(got.atoms.n_atoms, 9);
  ASSERT_EQ(static_cast<int>(expect.size()), got.atoms.n_atoms);
  for (int i = 1; i <= got.atoms.n_atoms; ++i) {
    const auto& a = got.atoms.atoms(i);
    const IotbxAtom& e = expect[static_cast<std::size_t>(i - 1)];
    SCOPED_TRACE(e.label);
    EXPECT_EQ(std::string(a.label.trimmed()), e.label);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(a.coords(k + 1), e.xyz[static_cast<std::size_t>(k)], 1e-4);
    // With FVAR 1.02345 0.7 0.4, code 21 gives 0.7 and -21 gives 1 - 0.7 = 0.3. In the same way 31
    // gives 0.4 and -31 gives 0.6.
    EXPECT_NEAR(a.occupancy, e.occ, 1e-4);
    ASSERT_EQ(std::string(a.thermal_kind.trimmed()), e.aniso ? "aniso" : "isotr");
    if (e.aniso) {
      // The atom holds betas, which depend on the cell, so they are converted before being
      // compared with the U values of the script.
      const auto u = klvr_crystal_metrics::convert_betas_u(a.aniso, got.cell);
      for (int k = 0; k < 6; ++k) EXPECT_NEAR(u[static_cast<std::size_t>(k)], e.u[static_cast<std::size_t>(k)], 1e-4);
    } else {
      EXPECT_NEAR(a.u_equivalent, e.u[0], 1e-4);
      // B is 8 pi squared times U, and 8 pi squared is 78.95683: a U of 0.04 gives a B of about
      // 3.158.
      EXPECT_NEAR(a.b_iso, 78.95683 * e.u[0], 1e-3);
    }
  }
}

}  // namespace
