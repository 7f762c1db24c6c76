// Bond-valence sums, bond distributions and coordination polyhedra of
// valsum against numpy and scipy (oracles/bond_valence.py): rock salt,
// periclase, rutile, the perovskite SrTiO3, a BVPAR pair, and the polyhedra
// of a small silicate; the regular octahedron; and the report and summary
// equal to what a direct call of the library's bond-valence report writes.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "library/geometry/bond_valence.h"
#include "library/geometry/distances_angles.h"
#include "library/structure_files/structure_files.h"
#include "platform/runtime/units.h"
#include "tests/programs/program_run.h"
#include "tests/support/files.h"

namespace {

namespace bv = klvr_bond_valence;
namespace da = klvr_distances_angles;
namespace sf = klvr_structure_files;

// The script has two modes: "make" prints a keyword file for the named structure on its standard
// output, and "check" takes the same name with the paths of the listing and the summary and gives
// its verdict as the exit status.
const char* const oracle = "tests/programs/valsum/oracles/bond_valence.py";

TEST(ValsumOracle, SumsAndPolyhedraAgreeWithNumpy) {
  // The loop variable is a std::string although the list holds literals, because "oracle_" + name
  // and name + ".qzf" need a string operand.
  for (const std::string name : {"nacl", "mgo", "rutile", "srtio3", "nacl_user", "forsterite"}) {
    const auto made = klvr_test::run_python(oracle, {"make", name});
    // A failed ASSERT ends the whole test, so the structures after this one are not tried; the
    // EXPECT on the checker's verdict below lets the loop go on to the next.
    ASSERT_EQ(made.status, 0) << made.err;
    const auto dir = program_test::fresh_dir("oracle_" + name);
    klvr_test::write_file(dir / (name + ".qzf"), made.out);
    const auto run = program_test::run_in(dir, VALSUM_EXE, {name});
    ASSERT_EQ(run.status, 0) << run.out;
    const auto checked = klvr_test::run_python(
        oracle, {"check", name, (dir / (name + ".bvs")).string(), (dir / (name + "_sum.bvs")).string()});
    EXPECT_EQ(checked.status, 0) << name << "\n" << checked.out << checked.err;
  }
}

// Six anions at 2.0 A around a cation at the centre of a cube of 4.0 A.
TEST(ValsumOracle, RegularOctahedron) {
  // The expected numbers follow by hand: O1 at x = 0.5 of a 4.0 A edge lies 2.0 A from W1, and a
  // regular octahedron of radius r has the volume 4/3 r^3 = 4/3 * 8 = 10.667. The next W1 is 4.0 A
  // away, outside the DMAX of 2.5.
  const auto dir = program_test::fresh_dir("octahedron");
  klvr_test::write_file(dir / "reo3.qzf",
                        "Title  cation in a regular octahedron\nCell 4.0 4.0 4.0 90 90 90\nSpgr P m -3 m\n"
                        "Atom W1 W+6 0 0 0 0.5\nAtom O1 O-2 0.5 0 0 0.5\nDMAX 2.5 0\nVDIST\n");
  const auto run = program_test::run_in(dir, VALSUM_EXE, {"reo3"});
  ASSERT_EQ(run.status, 0) << run.out;
  const auto lines = klvr_test::read_lines(dir / "reo3.bvs");
  // Whole lines are compared, blanks included, and the first match is taken as the start of the
  // block.
  auto at = std::find(lines.begin(), lines.end(), " Coordination number:   6");
  ASSERT_NE(at, lines.end());
  const std::vector<std::string> want = {" Coordination number:   6",
                                         " Polyhedron volume:   10.667",
                                         " Centroid   coordinates:     0.0000    0.0000    0.0000",
                                         " Baricenter coordinates:     0.0000    0.0000    0.0000",
                                         " Average distance from Centroid:  2.00000",
                                         " Distance of the central atom to Centroid:      0.000",
                                         " Linear eccentricity:      0.000",
                                         " Linear  asphericity:      0.000",
                                         " Linear   sphericity:      1.000",
                                         " Volume of  coordination Polyhedron:     10.667",
                                         " Volume of the idealized Polyhedron:     10.667",
                                         " Volume   discrepancy factor (v%)  :      0.000",
                                         " Volume eccentricity:      0.000",
                                         " Volume  asphericity:      0.000",
                                         " Volume   sphericity:      1.000",
                                         " "};
  // The block must fit in what is left of the listing, or the iterator range built below would run
  // past its end.
  ASSERT_GE(lines.end() - at, static_cast<long>(want.size()));
  EXPECT_EQ(std::vector<std::string>(at, at + static_cast<long>(want.size())), want);
  // The anion has two neighbours within 2.5 A: no lines of its own.
  EXPECT_FALSE(program_test::contains(lines, "Coord.): O1"));
}

// The same input is run in two directories because both ways write a rutile_sum.bvs, and one would
// otherwise overwrite the other.
TEST(ValsumOracle, ReportEqualsADirectCallOfTheLibrary) {
  const auto made = klvr_test::run_python(oracle, {"make", "rutile"});
  ASSERT_EQ(made.status, 0) << made.err;
  const auto by_program = program_test::fresh_dir("report_program");
  const auto direct = program_test::fresh_dir("report_direct");
  for (const auto& d : {by_program, direct}) klvr_test::write_file(d / "rutile.qzf", made.out);
  const auto run = program_test::run_in(by_program, VALSUM_EXE, {"rutile"});
  ASSERT_EQ(run.status, 0) << run.out;

  const auto back = std::filesystem::current_path();
  // The library calls below use bare file names, which resolve against the working directory of
  // this process; the child above was given its directory instead.
  std::filesystem::current_path(direct);
  klvr_crystal_metrics::Cell_Type cell;
  klvr_crystallographic_symmetry::Spg_Type spg;
  klvr_atom_lists::Atom_Site_List_Type atoms;
  sf::read_structure_file("rutile.qzf", cell, spg, atoms, "QZF");
  ASSERT_FALSE(sf::structure_files_error) << sf::structure_files_message;
  bv::Bv_Atom_Config_Type c;
  bv::set_up_bv_config(atoms, c);
  // Atom indices start at 1, so n_atoms itself is included.
  for (int i = 1; i <= atoms.n_atoms; ++i) c.atoms(i) = atoms.atoms(i);
  bv::init_err_bond_valence();
  // The 20.0 here and the 3.2 and 0.0 below are the tolerance, DMAX and angle limit that
  // scan_keywords leaves when the input has no TOL or DMAX line.
  bv::set_bv_species(c, spg.multiplicity, 20.0f);
  bv::set_bv_parameter_table(c);
  da::write_restraints_file(3.2f, 0.0f, cell, spg, atoms);
  constexpr int lun = 43;
  ASSERT_EQ(rt::open_unit(lun, "report.lst", rt::OpenOptions{rt::OpenStatus::replace, rt::OpenAction::write}), 0);
  bv::calc_bvs(c, lun, std::nullopt, std::nullopt, "rutile");
  // The unit is closed before report.lst is read back, so that the file is complete by then.
  rt::close_unit(lun);
  bv::free_bv_config(c);
  std::filesystem::current_path(back);
  // This is asserted only after the configuration is freed and the directory restored, so a
  // failure reported here leaves neither behind.
  ASSERT_FALSE(bv::bond_valence_error) << bv::bond_valence_message;

  const std::string report = klvr_test::read_file(direct / "report.lst");
  // An empty report would make the search below match on the closing line alone and prove nothing.
  ASSERT_FALSE(report.empty());
  // The listing may hold other text before the report, but after it only one newline may stand
  // before the closing line.
  EXPECT_NE(klvr_test::read_file(by_program / "rutile.bvs").find(report + "\n => Normal End of: PROGRAM VALSUM "),
            std::string::npos);
  EXPECT_EQ(klvr_test::read_file(by_program / "rutile_sum.bvs"), klvr_test::read_file(direct / "rutile_sum.bvs"));
}

}  // namespace
