// The program corpex as a child: file names, the molecules with their
// frames and the cell, the frame matrix, failure codes and the blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "programs/corpex/corpex.h"
#include "tests/programs/program_run.h"
#include "tests/support/files.h"
#include "tests/support/number_words.h"

namespace {

using klvr_test::read_file;
using klvr_test::split_lines;
using klvr_test::write_file;

using program_test::contains;
using program_test::count;
using program_test::fresh_dir;

klvr_test::ProcessResult run_corpex(const std::filesystem::path& dir, const std::vector<std::string>& args,
                                    const std::string& stdin_text = {}) {
  return program_test::run_in(dir, CORPEX_EXE, args, stdin_text);
}

std::vector<std::string> files_in(const std::filesystem::path& dir) { return program_test::files_in(dir); }

// A water molecule in Cartesian coordinates of its own frame.
std::string water(const std::string& name = "water") {
  return "MOLE 3 " + name +
         " C\n"
         "O1 O 0.0 0.0 0.0 0 0 0 1.0 1.0\n"
         "H1 H 0.96 0.0 0.0 1 0 0 1.5 1.0\n"
         "H2 H -0.24 0.93 0.0 1 2 0 1.5 1.0\n";
}
const std::string cubic_frame = "XYZ_FRAME 0.5 0 0  0 0.5 0  0 0 0\n";

TEST(CorpexNames, InputAndOutputNames) {
  const std::vector<std::array<std::string, 4>> cases = {
      {"benzene", "", "benzene.qzf", "benzene.rbdx"},
      {"benzene.qzf", "out", "benzene.qzf", "out.rbdx"},
      {"benzene.qzf", "out.txt", "benzene.qzf", "out.rbdx"},
      {"my.mol.qzf", "", "my.mol.qzf", "my.rbdx"},
      {"../b.qzf", "", "../b.qzf", "../b.rbdx"},
      {"d.1/b", "", "d.1/b.qzf", "d.1/b.rbdx"},  // a dot in a folder name only
  };
  for (const auto& [in, out, in_name, out_name] : cases) {
    corpex::init_corpex_state();
    corpex::get_file_names(in, out);
    EXPECT_FALSE(corpex::name_error) << in;
    EXPECT_EQ(std::string(rt::trim(corpex::input_file)), in_name) << in;
    EXPECT_EQ(std::string(rt::trim(corpex::output_file)), out_name) << in;
  }
  corpex::init_corpex_state();
  corpex::get_file_names("   ", "x");
  EXPECT_TRUE(corpex::name_error);
}

TEST(CorpexProgram, CommandLines) {
  struct Case {
    std::vector<std::string> args;
    std::string answers, output;
  };
  const std::string text = "CELL 10 10 10 90 90 90\n" + water() + cubic_frame;
  for (const Case& c : std::vector<Case>{{{"benzene"}, "", "benzene.rbdx"},
                                         {{"benzene.qzf", "out"}, "", "out.rbdx"},
                                         {{"benzene.qzf", "out.txt"}, "", "out.rbdx"},
                                         {{}, "benzene.qzf\nprompted\n", "prompted.rbdx"},
                                         {{}, "benzene\n\n", "benzene.rbdx"}}) {
    const auto dir = fresh_dir("names");
    write_file(dir / "benzene.qzf", text);
    const auto r = run_corpex(dir, c.args, c.answers);
    EXPECT_EQ(r.status, 0) << c.output << r.out;
    EXPECT_EQ(files_in(dir), (std::vector<std::string>{"benzene.qzf", c.output})) << c.output;
    EXPECT_NE(r.out.find(" => Program finished ... see output file: " + c.output), std::string::npos);
  }
  // An empty answer to the input prompt, three arguments, a missing file:
  // the message, a non-zero status, no file.
  for (const auto& [args, answers] : std::vector<std::pair<std::vector<std::string>, std::string>>{
           {{}, "\n\n"}, {{}, ""}, {{"a", "b", "c"}, ""}, {{"missing.qzf"}, ""}}) {
    const auto dir = fresh_dir("no_molecule");
    const auto r = run_corpex(dir, args, answers);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("  => No molecule is loaded!... program interrupted!"), std::string::npos) << r.out;
    EXPECT_TRUE(files_in(dir).empty());
  }
}

TEST(CorpexProgram, FramesBelongToTheMoleculeBeforeThem) {
  // A frame before the first molecule belongs to none; of two after one
  // molecule the first counts; an unreadable one is passed over.
  const std::string text = "XYZ_FRAME 0.1 0 0  0 0.1 0  0 0 0\nCELL 10 10 10 90 90 90\n" + water("first") +
                           "XYZ_FRAME 0.5 0 0 0 0.5\nxyz_frame 0.5 0 0  0 0.5 0  0.25 0.5 0.0\n" + cubic_frame +
                           water("second") + water("third") + cubic_frame;
  const auto dir = fresh_dir("frames");
  write_file(dir / "f.qzf", text);
  const auto r = run_corpex(dir, {"f"});
  ASSERT_EQ(r.status, 0) << r.out;
  const auto out = split_lines(r.out);
  EXPECT_TRUE(contains(out, " => Number of molecules read:  3"));
  EXPECT_TRUE(contains(out, "        Name of molecule # 2: second"));
  EXPECT_TRUE(contains(out, "        Type of coordinates : C"));
  EXPECT_TRUE(contains(out, " => No XYZ_Frame instruction has been given for molecule #           2"));
  EXPECT_EQ(count(out, " => No XYZ_Frame instruction"), 1);
  const auto listing = split_lines(read_file(dir / "f.rbdx"));
  EXPECT_EQ(count(listing, " => INPUT MOLECULE #"), 2);
  // Molecule 1 placed at its frame's origin P3 = (0.25, 0.5, 0).
  const auto block = std::find(listing.begin(), listing.end(), " => Spherical internal coordinates r,the,phi");
  ASSERT_NE(block, listing.end());
  const std::string third = *(block + 6);
  EXPECT_EQ(third.substr(29, 27), "  0.25000  0.50000  0.00000") << third;
  // Two molecules with frames: three blocks each.
  EXPECT_EQ(count(listing, " => Cartesian internal coordinates xc,yc,zc"), 2);
  EXPECT_EQ(count(listing, " => Z-matrix type: distance - bond angle - torsion angle"), 2);
}

TEST(CorpexProgram, FrameRowsOfTheCubicExample) {
  const auto dir = fresh_dir("cubic");
  write_file(dir / "c.qzf", "CELL 10 10 10 90 90 90\n" + water() + cubic_frame);
  ASSERT_EQ(run_corpex(dir, {"c"}).status, 0);
  const auto listing = split_lines(read_file(dir / "c.rbdx"));
  const auto head = std::find_if(listing.begin(), listing.end(), [](const std::string& l) {
    return l.rfind(" => Euler Matrix (get_euler_from_fract)", 0) == 0;
  });
  ASSERT_NE(head, listing.end());
  // z along a, x along b, y along c; then the points and the
  // orthogonalisation matrix.
  EXPECT_EQ((head + 1)->substr(0, 70), "             0.00000   0.00000   1.00000             0.50000   0.00000");
  EXPECT_EQ((head + 2)->substr(0, 40), "             1.00000   0.00000   0.00000");
  EXPECT_EQ((head + 3)->substr(0, 40), "             0.00000   1.00000   0.00000");
  EXPECT_EQ((head + 1)->substr(70), "   0.00000            10.00000   0.00000   0.00000");
}

TEST(CorpexProgram, FailedZmatrixLeavesItsBlockOut) {
  // Two atoms cannot make a Z-matrix: failure code 4, the ERROR lines, three
  // forms listed and two blocks; the next molecule is converted whole. The
  // label C1A_01 is cut to C1A_ in the blocks.
  const std::string pair = "MOLE 2 pair C\nC1A_01 C 0 0 0 0 0 0 1.0 1.0\nN1 N 1.2 0 0 1 0 0 1.0 1.0\n";
  const auto dir = fresh_dir("failure");
  write_file(dir / "p.qzf", "CELL 10 10 10 90 90 90\n" + pair + cubic_frame + water() + cubic_frame);
  const auto r = run_corpex(dir, {"p"});
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find(" => ERROR for Molecule # 1"), std::string::npos);
  const auto listing = split_lines(read_file(dir / "p.rbdx"));
  EXPECT_EQ(count(listing, " => ERROR for Molecule #"), 1);
  EXPECT_EQ(count(listing, " => Spherical internal coordinates r,the,phi"), 2);
  EXPECT_EQ(count(listing, " => Cartesian internal coordinates xc,yc,zc"), 2);
  EXPECT_EQ(count(listing, " => Z-matrix type: distance - bond angle - torsion angle"), 1);
  EXPECT_TRUE(contains(listing, "C1A_ C  "));
  EXPECT_TRUE(contains(listing, "C1A_01"));  // whole in the listings
}

// Without a frame, a Cartesian molecule of two atoms has no Z-matrix: the
// ERROR lines name it and its Z-matrix form is left out of the listing
// (it was listed empty, without name or atoms); the next molecule is listed
// whole.
TEST(CorpexProgram, FramelessMoleculeWithoutZmatrixIsNamed) {
  const std::string pair = "MOLE 2 pair C\nC1 C 0 0 0 0 0 0 1.0 1.0\nN1 N 1.2 0 0 1 0 0 1.0 1.0\n";
  const auto dir = fresh_dir("frameless_pair");
  write_file(dir / "p.qzf", "CELL 10 10 10 90 90 90\n" + pair + water());
  const auto r = run_corpex(dir, {"p"});
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find(" => ERROR for Molecule # 1"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("    Error in Cartesian_to_Zmatrix: You need at least three atoms"), std::string::npos) << r.out;
  const auto listing = split_lines(read_file(dir / "p.rbdx"));
  EXPECT_EQ(count(listing, " => ERROR for Molecule #"), 1);
  EXPECT_EQ(count(listing, " =>  MOLECULE of name :  pair"), 2);
  EXPECT_EQ(count(listing, " =>  MOLECULE of name :  water"), 3);
  EXPECT_EQ(count(listing, " =>  MOLECULE of name :  "), 5);
  EXPECT_EQ(count(listing, "            Type of Molecular description: Z-MATRIX"), 1);
}

// Frame points whose Cartesian form overflows (1e38 in a cell of 10 A)
// give no orientation: the molecule is named and left out, the next one is
// converted (the old run wrote NaN into the listing and the blocks).
TEST(CorpexProgram, FrameBeyondTheRealRangeLeavesItsMoleculeOut) {
  const auto dir = fresh_dir("far_frame");
  write_file(dir / "f.qzf", "CELL 10 10 10 90 90 90\n" + water("far") + "XYZ_FRAME 0.5 0 0  1e38 0.5 0  0 0 0\n" +
                                water() + cubic_frame);
  const auto r = run_corpex(dir, {"f"});
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find(" => ERROR for Molecule # 1"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("    The points of XYZ_FRAME give no orientation: the molecule is not converted"),
            std::string::npos);
  const std::string listing = read_file(dir / "f.rbdx");
  EXPECT_EQ(listing.find("NaN"), std::string::npos) << listing;
  EXPECT_EQ(count(split_lines(listing), " => OUTPUT MOLECULE #"), 1);
}

// Coordinates beyond the real range of the conversion (1e38, in Cartesian
// or fractional form) gave distances of Infinity: the molecule is named and
// left out, the next one converted.
TEST(CorpexProgram, CoordinatesBeyondTheRangeLeaveTheirMoleculeOut) {
  std::string far = water("far");
  far.replace(far.find("0.96"), 4, "1e38");
  for (const std::string& frame : {cubic_frame, std::string()}) {
    const auto dir = fresh_dir("far_atom");
    write_file(dir / "f.qzf", "CELL 10 10 10 90 90 90\n" + far + frame + water() + frame);
    const auto r = run_corpex(dir, {"f"});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find(" => ERROR for Molecule # 1"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("    The coordinates of atom H1 are beyond 1e6 or no finite number: the molecule is not converted"),
              std::string::npos)
        << r.out;
    const std::string listing = read_file(dir / "f.rbdx");
    EXPECT_EQ(listing.find("Infinity"), std::string::npos) << listing;
    if (!frame.empty()) EXPECT_EQ(count(split_lines(listing), " => OUTPUT MOLECULE #"), 1);
  }
}

// A frame point the output cannot hold (it wrote stars) is named with its
// line and its molecule left out; an atom far from the frame's origin has
// its fractional position and the geometric centre written by their
// exponent in their columns.
TEST(CorpexProgram, ValuesTooWideForTheOutputFields) {
  const auto dir = fresh_dir("wide");
  std::string far = water("far");
  far.replace(far.find("H2 H -0.24"), 10, "H2 H -9999");
  write_file(dir / "f.qzf", "CELL 10 10 10 90 90 90\n" + water("wide") +
                                "XYZ_FRAME 0.5 0 0  0 0.5 2147483648  0 0 0\n" + far + cubic_frame);
  const auto r = run_corpex(dir, {"f"});
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find(" => ERROR for Molecule # 1"), std::string::npos) << r.out;
  EXPECT_NE(
      r.out.find("    The coordinate 3 of point 2 of XYZ_FRAME lies outside -999.99999 to 9999.99999 (its listing "
                 "field) (file f.qzf, line 6): the molecule is not converted"),
      std::string::npos)
      << r.out;
  const std::string listing = read_file(dir / "f.rbdx");
  EXPECT_EQ(listing.find("**"), std::string::npos) << listing;
  EXPECT_EQ(count(split_lines(listing), " => OUTPUT MOLECULE #"), 1);
  EXPECT_NE(listing.find("  => Geometrical centre of molecule ( far ): -3.33E+03   0.31000   0.00000"),
            std::string::npos)
      << listing;
  EXPECT_NE(listing.find("H2   H       0.00000 -1.0E+03  0.09300"), std::string::npos) << listing;
  // An edge of twenty thousand Angstrom: the diagonal of the fractional to
  // Cartesian matrix is beyond its F10.5.
  write_file(dir / "g.qzf", "CELL 20000 20000 20000 90 90 90\n" + water("big") + cubic_frame);
  ASSERT_EQ(run_corpex(dir, {"g"}).status, 0);
  const std::string big = read_file(dir / "g.rbdx");
  EXPECT_EQ(big.find("**"), std::string::npos) << big;
  EXPECT_NE(big.find("  2.00E+04   0.00000   0.00000"), std::string::npos) << big;
}

TEST(CorpexProgram, TenMoleculesAtMost) {
  std::string text = "CELL 10 10 10 90 90 90\n";
  for (int i = 1; i <= 11; ++i) text += water("m" + std::to_string(i)) + cubic_frame;
  const auto dir = fresh_dir("eleven");
  write_file(dir / "e.qzf", text);
  const auto r = run_corpex(dir, {"e"});
  ASSERT_EQ(r.status, 0);
  EXPECT_NE(r.out.find(" => Number of molecules read: 10"), std::string::npos);
  EXPECT_EQ(r.out.find("m11"), std::string::npos);
  EXPECT_EQ(count(split_lines(read_file(dir / "e.rbdx")), " => OUTPUT MOLECULE #"), 10);
}

TEST(CorpexProgram, NoCellAndNoMolecule) {
  struct Case {
    std::string text, message;
  };
  for (const Case& c : std::vector<Case>{
           {water() + cubic_frame, "  => No cell given! ... program interrupted!"},
           // A CELL line that holds no six finite numbers, or no lattice,
           // is refused at its line, after a good one too (whose cell is
           // not kept: the run stops there).
           {"CELL 10 10 Inf 90 90 90\n" + water() + cubic_frame,
            "  => The CELL line does not hold six finite numbers (a b c alpha beta gamma) (file b.qzf, line 1)"},
           {"CELL 8 9 nan 90 90 90\n" + water() + cubic_frame,
            "  => The CELL line does not hold six finite numbers (a b c alpha beta gamma) (file b.qzf, line 1)"},
           {"CELL 8 9 10 90 90\n" + water() + cubic_frame, "  => The CELL line does not hold six finite numbers"},
           {"CELL 8 9 10 90 90 90\nCELL 0 0 0 90 90 90\n" + water() + cubic_frame,
            "  => The cell    0.0000    0.0000    0.0000   90.000   90.000   90.000 (file b.qzf, line 2) is no cell"},
           {"CELL 0 0 0 90 90 90\n" + water() + cubic_frame,
            "  => The cell    0.0000    0.0000    0.0000   90.000   90.000   90.000 (file b.qzf, line 1) is no cell"},
           {"CELL 8 9 10 180 90 90\n" + water() + cubic_frame,
            "  => The cell    8.0000    9.0000   10.0000  180.000   90.000   90.000 (file b.qzf, line 1)"},
           {"CELL 8 9 10 120 120 120\n" + water() + cubic_frame,
            "  => The cell    8.0000    9.0000   10.0000  120.000  120.000  120.000 (file b.qzf, line 1)"},
           {"CELL 8 9 10 0 0 0\n" + water() + cubic_frame,
            "  => The cell    8.0000    9.0000   10.0000    0.000    0.000    0.000 (file b.qzf, line 1)"},
           {"CELL 10 10 10 90 90 90\n", "  Error in read_molecule: "},
           // Values that are no lattice (a negative edge, an angle beyond
           // 180 degrees) are refused at their line.
           {water() + "CELL -10 10 10 90 90 90\n" + cubic_frame,
            "  => The cell  -10.0000   10.0000   10.0000   90.000   90.000   90.000 (file b.qzf, line 5) is no cell: "
            "the edges must be above zero and the angles strictly between 0 and 180 degrees"},
           {"CELL 10 10 10 90 200 90\n" + water() + cubic_frame,
            "  => The cell   10.0000   10.0000   10.0000   "
            "90.000  200.000   90.000 (file b.qzf, line 1)"},
           // A coordinate beyond single precision (it reached the
           // blocks as Infinity).
           {"CELL 10 10 10 90 90 90\nMOLE 1 big C\nO1 O 1e39 0.0 0.0 0 0 0 1.0 1.0\n" + cubic_frame,
            "  Error in read_molecule: "},
           // A cell edge the listing cannot hold (it was stars), refused
           // at its line; a Biso and an N1 the blocks cannot hold too, in
           // a later molecule as in the first.
           {"CELL 10 2147483648 10 90 90 90\n" + water() + cubic_frame,
            "  => The cell edge b lies beyond 9999999.9999 A (its listing field) (file b.qzf, line 1)"},
           {"CELL 10 10 10 90 90 90\nMOLE 1 big C\nO1 O 0.0 0.0 0.0 0 0 0 1e38 1.0\n" + cubic_frame,
            "  Error in read_molecule: The Biso of atom O1 of molecule big lies outside -99.99999 to 999.99999 (its "
            "listing field) at line 3 of b.qzf"},
           {"CELL 10 10 10 90 90 90\n" + water() + cubic_frame + "MOLE 2 two C\nO1 O 0 0 0\nH1 H 1 0 0 99999999 0 0\n",
            "  Error in read_molecule: The N1 of atom H1 of molecule two is no atom number of the molecule (0 to 2) at "
            "line 9 of b.qzf"}}) {
    const auto dir = fresh_dir("bad");
    write_file(dir / "b.qzf", c.text);
    write_file(dir / "b.rbdx", "the previous run\n");
    const auto r = run_corpex(dir, {"b"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    // The output file of the previous run is left as it was.
    EXPECT_EQ(read_file(dir / "b.rbdx"), "the previous run\n");
  }
}

// Every word of the suite's table of numbers as the cell's c: a word that
// is no finite number is refused naming the file and the line; a number is
// read (the free-form list takes "4.5-3" in the Fortran form, 4.5e-3, a
// cell edge its listing shows as 0.0045).
TEST(CorpexProgram, EveryWordOfTheNumberTableAsACellEdge) {
  int k = 0;
  for (const klvr_test::Number_Word& w : klvr_test::number_words) {
    SCOPED_TRACE(std::string(w.word));
    const auto dir = fresh_dir("table_" + std::to_string(++k));
    write_file(dir / "b.qzf", "CELL 10 10 " + std::string(w.word) + " 90 90 90\n" + water() + cubic_frame);
    const auto r = run_corpex(dir, {"b"});
    const std::optional<double> read = klvr_test::list_value(w);
    if (!read) {
      EXPECT_EQ(r.status, 1);
      EXPECT_NE(r.out.find("  => The CELL line does not hold six finite numbers (a b c alpha beta gamma) (file b.qzf, "
                           "line 1)"),
                std::string::npos)
          << r.out;
    } else if (*read > 0.0 && *read < 1000.0) {
      EXPECT_EQ(r.status, 0) << r.out;
    } else if (r.status != 0) {  // read, but no cell: refused at its line
      EXPECT_NE(r.out.find("(file b.qzf, line 1)"), std::string::npos) << r.out;
    }
  }
}

// Tabs are white space in the input: before the first word, between words
// and after the last, the output is that of the file with blanks (a tab
// after H1's label had shifted its words, a tabbed CELL line was passed
// over).
TEST(CorpexProgram, TabsReadAsBlanks) {
  const std::string plain = read_file(klvr_test::source_path("examples/corpex/ammonia.qzf"));
  std::string tabbed;
  for (char c : plain) tabbed += c == ' ' ? std::string("\t") : c == '\n' ? std::string("\t\n") : std::string(1, c);
  tabbed = "\t" + tabbed;
  std::string outputs[2];
  int k = 0;
  for (const std::string& text : {plain, tabbed}) {
    const auto dir = fresh_dir("tabs_" + std::to_string(k));
    write_file(dir / "ammonia.qzf", text);
    const auto r = run_corpex(dir, {"ammonia"});
    EXPECT_EQ(r.status, 0) << r.out;
    outputs[k++] = read_file(dir / "ammonia.rbdx");
  }
  EXPECT_FALSE(outputs[0].empty());
  EXPECT_EQ(outputs[1], outputs[0]);
}

}  // namespace
