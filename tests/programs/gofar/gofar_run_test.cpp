// The program run as a child: the code from the command line or the
// prompt, the two aborts, the refused keyword files, and the files of the
// NaCl run against the committed goldens.
// ctest-labels: golden
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/runtime/format.h"
#include "tests/programs/gofar/gofar_child.h"
#include "tests/programs/program_run.h"
#include "tests/support/written_sites.h"

namespace {

using namespace gofar_test;

const char* kEnter = "  => Press <enter> to finish ";

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(GofarRun, CodeFromTheCommandLineAndThePrompt) {
  struct Case {
    const char* file;   // the keyword file present
    const char* args;   // command line
    const char* input;  // console input
    const char* code;   // the code of the outputs; empty: aborted
  };
  const Case cases[] = {
      {"xx.qzf", "xx.qzf", "", "xx"},   {"xx.qzf", "xx", "\n", "xx"},
      {"xx.qzf", "xx.yy", "", "xx"},    {"a.b.qzf", "a.b.qzf", "", "a.b"},
      {"xx.qzf", "xx extra", "", "xx"}, {"xx.qzf", "", "xx\n", "xx"},
      {"xx.qzf", "", "xx.qzf\n", ""},  // no extension is cut at the prompt: xx.qzf.qzf
      {"xx.qzf", "", "   \n", ""},     // blank code
      {"xx.qzf", "", "", ""},          // end of input at the prompt
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.args) + " / " + c.input);
    const fs::path dir = fresh_dir("code_" + std::to_string(n++));
    write_file(dir / c.file, read_file(fixture("nacl.qzf")));
    const Child_Run r = run_gofar(dir, c.args, c.input);
    EXPECT_EQ(r.status, std::string(c.code).empty() ? 1 : 0) << r.out;  // aborted: status 1
    EXPECT_TRUE(has(r.out, "------ PROGRAM: GOFAR ------"));
    EXPECT_TRUE(has(r.out, kEnter));
    std::size_t files = 0;
    for (const auto& e : fs::directory_iterator(dir)) files += e.path().filename() != c.file ? 1 : 0;
    if (std::string(c.code).empty()) {
      EXPECT_TRUE(has(r.out, " => Gofar aborted! ")) << r.out;
      EXPECT_EQ(files, 0u);
    } else {
      EXPECT_TRUE(has(r.out, "  => End of Gofar ")) << r.out;
      for (const char* suffix : {"_pdf.out", "_pairs.lst", ".prf"})
        EXPECT_TRUE(fs::exists(dir / (std::string(c.code) + suffix))) << suffix;
      EXPECT_EQ(files, 3u);
    }
    fs::remove_all(dir);
  }
}

// A dot in a folder name splits no code: "job.v2/nacl" reads
// job.v2/nacl.qzf and names its outputs after it (it looked for job.qzf).
TEST(GofarRun, DotInAFolderName) {
  const fs::path dir = fresh_dir("dotted");
  fs::create_directories(dir / "job.v2");
  write_file(dir / "job.v2" / "nacl.qzf", read_file(fixture("nacl.qzf")));
  for (const char* arg : {"job.v2/nacl", "job.v2/nacl.qzf"}) {
    SCOPED_TRACE(arg);
    const Child_Run r = run_gofar(dir, arg);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(r.out, "  => End of Gofar ")) << r.out;
    for (const char* suffix : {"_pdf.out", "_pairs.lst", ".prf"})
      EXPECT_TRUE(fs::exists(dir / "job.v2" / (std::string("nacl") + suffix))) << suffix;
  }
  fs::remove_all(dir);
}

TEST(GofarRun, MissingFileAndPairFileName) {
  fs::path dir = fresh_dir("missing");
  Child_Run r = run_gofar(dir, "none.qzf");
  EXPECT_EQ(r.status, 1);  // it was 0, as if G(r) had been computed
  EXPECT_TRUE(has(r.out, "\n =>  File: none.qzf does'nt exist!\n => Gofar aborted! \n\n" + std::string(kEnter)))
      << r.out;
  EXPECT_TRUE(fs::is_empty(dir));
  fs::remove_all(dir);

  // PAIRFILE names another file, the pair list is still <code>_pairs.lst;
  // the grid is the default one, and the observed column is the calculated one.
  dir = fresh_dir("pairfile");
  write_file(dir / "p.qzf", read_file(fixture("nacl.qzf")) + "PAIRFILE other.lst\nPDFFILE obs.dat\n");
  r = run_gofar(dir, "p");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(fs::exists(dir / "p_pairs.lst"));
  EXPECT_FALSE(fs::exists(dir / "other.lst"));
  std::istringstream prf(read_file(dir / "p.prf"));
  std::string line;
  int points = 0;
  bool same = true;
  for (int i = 0; std::getline(prf, line); ++i) {
    if (i == 0) {
      EXPECT_EQ(line, "Title: Observed-Calculated PDF(r) for p.qzf");
    }
    if (i < 6) continue;
    ++points;
    same = same && line.substr(12, 12) == line.substr(36, 12) && line.substr(24, 12) == "    0.000000";
  }
  EXPECT_EQ(points, 1991);
  EXPECT_TRUE(same);
  fs::remove_all(dir);
}

TEST(GofarRun, DebugFile) {
  const fs::path dir = fresh_dir("debug");
  write_file(dir / "d.qzf", read_file(fixture("p4.qzf")) + "DEBUG trace.txt\n");
  const Child_Run r = run_gofar(dir, "d");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(has(r.out, " => Calculating G(R) for the first time ... please be patient!")) << r.out;
  EXPECT_TRUE(has(r.out, "  => CPU-time used to calculate PDF: ")) << r.out;
  // One line of a translation per atom pair and translation, the zero translation first.
  const std::string trace = read_file(dir / "trace.txt");
  EXPECT_EQ(trace.substr(0, 51), "   0.00000000       0.00000000       0.00000000    ");
  std::size_t files = 0;
  for (const auto& e : fs::directory_iterator(dir)) files += e.path().filename() != "d.qzf" ? 1 : 0;
  EXPECT_EQ(files, 4u);
  fs::remove_all(dir);
}

TEST(GofarRun, RefusedKeywordFiles) {
  const std::string nacl = read_file(fixture("nacl.qzf"));
  struct Case {
    const char* name;
    std::string text;
    const char* message;
  };
  const Case cases[] = {
      {"bad_jobtype", nacl + "JOBTYPE\n", "Don't understand the radiation type (file bad_jobtype.qzf, line 7)"},
      {"species", nacl.substr(0, nacl.find("CHEM_FORM")) + "CHEM_FORM NaClO\n",
       "I've found  3 in chemical formula and  2 on the list in the qzf file. (file species.qzf, line 6)"},
      {"no_atoms", "CELL 5 5 5 90 90 90\nSPGR P 1\n", "no atom is given (file no_atoms.qzf)"},
      {"no_cell", "SPGR P 1\nATOM C1 C 0 0 0\n", "(file no_cell.qzf)"},
      {"supcel_zero", nacl + "SUPCEL 2 0 1 N\n", "SUPCEL multiplier is below 1 (file supcel_zero.qzf, line 7)"},
      {"formula_long", nacl.substr(0, nacl.find("CHEM_FORM")) + "CHEM_FORM NaClHHHHHHHHHHHHHHHHHHHHH\n",
       "more than 20 entries (file formula_long.qzf, line 6)"},
      {"formula_number", nacl.substr(0, nacl.find("CHEM_FORM")) + "CHEM_FORM Na1.2.3Cl\n",
       "is not a number (file formula_number.qzf, line 6)"},
      {"formula_digits", nacl.substr(0, nacl.find("CHEM_FORM")) + "CHEM_FORM 12345\n",
       "the formula 12345 names no element (file formula_digits.qzf, line 6)"},
      // A formula sets the mean scattering power every peak is divided by:
      // other elements, an unknown symbol or other proportions than the
      // atoms' scaled G(r) at status 0.
      {"formula_other", nacl.substr(0, nacl.find("CHEM_FORM")) + "CHEM_FORM KBr\n",
       "does not name Na, an element of the atoms (file formula_other.qzf, line 6)"},
      {"formula_unknown", nacl.substr(0, nacl.find("CHEM_FORM")) + "CHEM_FORM NaXx\n",
       "the formula NaXx names Xx, which is no element (file formula_unknown.qzf, line 6)"},
      {"formula_proportions", nacl.substr(0, nacl.find("CHEM_FORM")) + "CHEM_FORM Na2Cl\n",
       "the formula Na2Cl gives the proportions Na0.667 Cl0.333 where the atoms give Na0.500 Cl0.500 (file "
       "formula_proportions.qzf, line 6)"},
      {"formula_element", "TITLE Ni\nCELL 3.524 3.524 3.524 90 90 90\nSPGR F m -3 m\nATOM Ni1 Ni 0 0 0 0.4\nCHEM_FORM Fe\n",
       "does not name Ni, an element of the atoms (file formula_element.qzf, line 5)"},
      {"grid_reversed", nacl + "PDF_R 5 0.01 2\n", "the PDF_R line gives no grid point (file grid_reversed.qzf, line 7)"},
      {"occupancy_above_one", "TITLE x\nCELL 5 5 5 90 90 90\nSPGR P 1\nATOM C1 C 0 0 0 0.5 1.5\n",
       "the occupancy of atom C1 is above 1 (file occupancy_above_one.qzf, line 4)"},
      // Memory asked on the word of one number is measured first: a long
      // edge beside short ones (the box of translations), a grid of 1e32
      // points (its count overflowed an integer).
      {"long_edge", "TITLE x\nCELL 9999999 5 5 90 90 90\nSPGR P 1\nATOM C1 C 0 0 0 0.5 1.0\nCHEM_FORM C\n",
       "of the cell 9999999.0000 5.0000 5.0000 (file long_edge.qzf, line 2) needs "},
      // An edge the cell listing cannot hold (it was stars).
      {"listed_edge", "TITLE x\nCELL 99999999 5 5 90 90 90\nSPGR P 1\nATOM C1 C 0 0 0 0.5 1.0\nCHEM_FORM C\n",
       "The cell edge a lies beyond 9999999.9999 A (its listing field) at line 2 of listed_edge.qzf"},
      {"grid_points", nacl + "PDF_R 0.1 0.01 1e30\n",
       "The PDF_R grid of   1.0000E+32 points (file grid_points.qzf, line 7)"},
      // A grid of one point whose step makes the termination's grid (of the
      // step, up to rmax and the taper) too long: its count overflowed an
      // integer, and the stop named no file, line or keyword.
      {"termination_grid", nacl + "QMAX 25\nPDF_R 1e-10 1e-10 1e-10\n",
       "Error: The grid of the termination at QMAX 2.5000E+01 (of step 1.0000E-10 up to r = 7.0000E+00) of "
       "7.0000E+10 points (file termination_grid.qzf, line 8)"},
      // A cell that is no lattice (an angle of 180 degrees or beyond).
      {"flat_cell", "TITLE x\nCELL 5 5 5 90 1e38 90\nSPGR P 1\nATOM C1 C 0 0 0 0.5 1.0\nCHEM_FORM C\n",
       "Error: The cell    5.0000    5.0000    5.0000   90.000*********   90.000 (file flat_cell.qzf, line 2) is no "
       "cell: the edges must be above zero and the angles strictly between 0 and 180 degrees"},
      // An angle below 1e-5 degrees is listed as 90 but gave NaN at status 0.
      {"tiny_angle", "TITLE x\nCELL 3.25 3.25 5.21 1e-38 90 120\nSPGR P 1\nATOM C1 C 0 0 0 0.5 1.0\nCHEM_FORM C\n",
       "(file tiny_angle.qzf, line 2) is no cell"},
      // Keyword values of Inf or beyond the real range (NaN in the .prf).
      {"infinite_step", nacl + "PDF_R 0.5 Inf 20.0\n",
       "Error: a value of the PDF_R line is not a finite number (file infinite_step.qzf, line 7)"},
      {"beyond_float", nacl + "DAMP 1E+39\n",
       "Error: a value of the DAMP line is not a finite number (file beyond_float.qzf, line 7)"},
      // A value that is no number, named as written (it gave the keyword's
      // defaults, a correction of zero, without a word).
      {"deltas_text", nacl + "DELTAS 1.5 abc\n",
       "Error: the value abc of the DELTAS line is not a number (file deltas_text.qzf, line 7)"},
      {"pdf_r_comma", nacl + "PDF_R 0.5, 0.0l, 20\n",
       "Error: the value 0.0l of the PDF_R line is not a number (file pdf_r_comma.qzf, line 7)"},
      {"supcel_text", nacl + "SUPCEL 2 two 2 N\n",
       "Error: the value two of the SUPCEL line is not a number (file supcel_text.qzf, line 7)"},
      {"negative_r", nacl + "PDF_R -9999 0.01 20\n",
       "PDF_R line needs an rmin of 0 or more (file negative_r.qzf, line 7)"},
      // A displacement tensor with a negative principal value (-0.035) gave
      // pair widths that were no numbers.
      {"not_definite",
       "TITLE x\nCELL 5.0 5.0 6.0 90 90 90\nSPGR P 4\nATOM C1 C 0.2 0.1 0.0\nU_IJ 0.02 0.005 0.01 0.0 0.05 0.0\n"
       "PDF_R 0.5 0.01 10.0\n",
       "Error: the displacement tensor of atom C1 is not positive definite (file not_definite.qzf, line 5)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = fresh_dir(c.name);
    write_file(dir / (std::string(c.name) + ".qzf"), c.text);
    const Child_Run r = run_gofar(dir, c.name);
    EXPECT_NE(r.status, 0) << r.out;
    EXPECT_TRUE(has(r.out, c.message)) << r.out;
    EXPECT_FALSE(has(r.out, kEnter));
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) files += 1;
    EXPECT_EQ(files, 1u) << "only the keyword file";
    fs::remove_all(dir);
  }
}

// The pair tables of 5,000 atoms under an address space of 1 GB: refused
// with the memory they need (an uncaught allocation failure aborted).
TEST(GofarRun, PairTablesBeyondTheMemoryAreRefused) {
  const fs::path dir = fresh_dir("many_atoms");
  std::string text = "TITLE many\nCELL 60 60 60 90 90 90\nSPGR P 1\n";
  for (int i = 0; i < 5000; ++i) {
    const int a = i % 17, b = (i / 17) % 17, c = i / 289;
    text += "ATOM C" + std::to_string(i + 1) + " C " + std::to_string(0.05 * a + 0.01) + " " +
            std::to_string(0.05 * b + 0.01) + " " + std::to_string(0.05 * c + 0.01) + " 0.5 1.0\n";
  }
  write_file(dir / "many.qzf", text + "CHEM_FORM C\n");
  const auto r = program_test::run_limited(dir, GOFAR_EXE, {"many"}, "text:\n", 1024, 60);
  EXPECT_FALSE(r.signalled) << r.output;
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_TRUE(has(r.output, "the pair tables of 5000 atoms (file many.qzf) needs ")) << r.output;
  fs::remove_all(dir);
}

// A super-cell whose atoms need more memory than there is: refused at its
// SUPCEL line, as the PDF_R grid is (the allocation failure had named
// neither file, line nor keyword).
TEST(GofarRun, SuperCellBeyondTheMemoryIsRefusedAtItsLine) {
  const std::string nacl = read_file(fixture("nacl.qzf"));
  for (const char* supcel : {"SUPCEL 1000 1000 1000 N", "SUPCEL 2147483647 1 1"}) {
    SCOPED_TRACE(supcel);
    const fs::path dir = fresh_dir("big_cell");
    write_file(dir / "big.qzf", nacl + supcel + "\n");
    const auto r = program_test::run_limited(dir, GOFAR_EXE, {"big"}, "text:\n", 1024, 60);
    EXPECT_FALSE(r.signalled) << r.output;
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_TRUE(has(r.output, "cells (8.0000E+09 atoms) (file big.qzf, line 7) needs ") ||
                has(r.output, "cells (1.7180E+10 atoms) (file big.qzf, line 7) needs "))
        << r.output;
    EXPECT_TRUE(has(r.output, "Error: The SUPCEL super-cell of ")) << r.output;
    fs::remove_all(dir);
  }
}

// A second SUPCEL line replaces the first, said, and the super-cell is made
// of the file's cell: the same number density and G(r) as one line (the
// cell was enlarged again but not its atoms: a density of 0.005573 for
// 0.044587 and G(0.5) of -0.0350 for -0.2801).
TEST(GofarRun, ALaterSuperCellLineReplacesTheFirst) {
  const std::string nacl = read_file(fixture("nacl.qzf")) + "PDF_R 0.5 0.01 20.0\n";
  std::string prf[2];
  for (const int lines : {1, 2}) {
    SCOPED_TRACE(lines);
    const fs::path dir = fresh_dir("supcel_" + std::to_string(lines));
    write_file(dir / "nacl.qzf", nacl + (lines == 2 ? "SUPCEL 3 1 1\n" : "") + "SUPCEL 2 2 2\n");
    const Child_Run r = run_gofar(dir, "nacl");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(r.out, "  => Number density of the compound is  0.044587")) << r.out;
    EXPECT_EQ(has(r.out, " => The SUPCEL line 9 of file nacl.qzf replaces that of line 8: the super-cell is made of "
                         "the file's cell"),
              lines == 2)
        << r.out;
    prf[lines - 1] = read_file(dir / "nacl.prf");
    fs::remove_all(dir);
  }
  EXPECT_EQ(prf[0], prf[1]);
  // G(0.5) = -4 pi rho0 r: no pair lies closer than 2.8 A.
  EXPECT_TRUE(has(prf[0], "\n     0.50000   -0.280147    0.000000   -0.280147\n")) << prf[0].substr(0, 400);
}

// An ATOM line indented or in any letter case is an atom: it had been left
// out, and the formula check then stopped the run.
TEST(GofarRun, IndentedAtomLinesAreRead) {
  const std::string nacl = read_file(fixture("nacl.qzf"));
  std::string indented = nacl;
  indented.replace(indented.find("ATOM Cl1"), 4, "  Atom");
  std::string prf[2];
  int k = 0;
  for (const std::string& text : {nacl, indented}) {
    const fs::path dir = fresh_dir("indented_" + std::to_string(k));
    write_file(dir / "nacl.qzf", text);
    const Child_Run r = run_gofar(dir, "nacl");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(has(r.out, "  => Number density of the compound is  0.044587")) << r.out;
    prf[k++] = read_file(dir / "nacl.prf");
    fs::remove_all(dir);
  }
  EXPECT_FALSE(prf[0].empty());
  EXPECT_EQ(prf[1], prf[0]);
}

// A P 63/m m c structure with a site on each kind of special position of
// the group the atoms take (2a, 2d, 4f, 6h, 12k), its atom block written by
// the suite's keyword-file writer with the esds a refinement gives (the
// coordinates rounded to four decimals, 2x written 1e-4 off twice x): each
// site counts with its position's multiplicity, the formula and the number
// density are those of the structure (a site within rounding of a special
// position counted as a general one, with up to 24 images for 12).
TEST(GofarRun, SitesOnSpecialPositionsAsTheWriterRoundsThem) {
  struct Site {
    const char* label;
    const char* element;
    float x, y, z, sx, sy, sz;
    int multiplicity;
  };
  const Site sites[] = {
      {"Ba1", "Ba", 1.0f / 3.0f, 2.0f / 3.0f, 0.75f, 0, 0, 0, 2},
      {"Fe1", "Fe", 0.0f, 0.0f, 0.0f, 0, 0, 0, 2},
      {"Fe2", "Fe", 1.0f / 3.0f, 2.0f / 3.0f, 0.02752f, 0, 0, 0.00004f, 4},
      {"O1", "O", 0.16987f, 0.33974f, 0.25f, 0.0003f, 0.0005f, 0, 6},
      {"O2", "O", 0.15413f, 0.30826f, 0.05231f, 0.0002f, 0.0004f, 0.0001f, 12},
  };
  std::vector<klvr_test::Written_Site> written;
  for (const Site& c : sites)  // occupancies: the site's share of the general position
    written.push_back({c.label, c.element, c.x, c.y, c.z, c.sx, c.sy, c.sz, static_cast<float>(c.multiplicity) / 24.0f});
  const fs::path dir = fresh_dir("special_positions");
  const std::string block = klvr_test::written_atom_block(written, dir / "atoms.txt");
  ASSERT_NE(block.find("0.1699(3)"), std::string::npos) << block;
  ASSERT_NE(block.find("0.3397(5)"), std::string::npos) << block;
  write_file(dir / "bafe.qzf", "TITLE BaFe12O19 fragment\nCell 5.8920 5.8920 23.1830 90 90 120\nSpgr P 63/m m c\n" +
                                   block + "PDF_R 0.5 0.01 10.0\n");
  const Child_Run r = run_gofar(dir, "bafe");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(has(r.out, "  => The calculated formula is: Ba2.000Fe6.000O18.000")) << r.out;
  const double volume = 5.892 * 5.892 * 23.183 * std::sin(120.0 * std::numbers::pi / 180.0);
  EXPECT_TRUE(has(r.out, "  => Number density of the compound is " + rt::fmt("(f9.6)", 26.0 / volume))) << r.out;
  const std::string listing = read_file(dir / "bafe_pdf.out");
  for (const Site& c : sites) {
    std::string row;
    for (std::size_t at = listing.find(std::string("    ") + c.label + " "); at != std::string::npos;) {
      row = listing.substr(at, listing.find('\n', at) - at);
      break;
    }
    EXPECT_NE(row.find(" " + std::to_string(c.multiplicity) + "  "), std::string::npos) << c.label << ": " << row;
  }
}

TEST(GofarRun, NaclFilesMatchTheGoldens) {
  const fs::path dir = fresh_dir("golden");
  write_file(dir / "nacl.qzf", read_file(fixture("nacl.qzf")));
  const Child_Run r = run_gofar(dir, "nacl");
  ASSERT_EQ(r.status, 0) << r.out;
  const fs::path golden = fs::path(KLVR_SOURCE_DIR) / "tests/programs/gofar/golden";
  for (const char* f : {"nacl_pdf.out", "nacl_pairs.lst", "nacl.prf"}) {
    SCOPED_TRACE(f);
    EXPECT_EQ(read_file(dir / f), read_file(golden / f));
  }
  EXPECT_TRUE(
      has(r.out, "  => The formula you've entered is: NaCl\n  => Number density of the compound is  0.044587\n"))
      << r.out;
  EXPECT_TRUE(has(r.out, " => CPU-time used for everything: "));
  fs::remove_all(dir);
}

// Tabs are white space in the keyword file: before the first word, between
// words and after the last, the run writes the files of the file with
// blanks (PDF_R<TAB>..., QMAX<TAB>25 and CHEM_FORM<TAB>NaCl had been passed
// over, their defaults used).
TEST(GofarRun, TabsReadAsBlanks) {
  const std::string plain = read_file(fixture("nacl.qzf"));
  std::string tabbed;
  for (char c : plain) tabbed += c == ' ' ? std::string("\t") : c == '\n' ? std::string("\t\n") : std::string(1, c);
  tabbed = "\t" + tabbed;
  const fs::path a = fresh_dir("tabs_plain"), b = fresh_dir("tabs_tabbed");
  write_file(a / "n.qzf", plain);
  write_file(b / "n.qzf", tabbed);
  EXPECT_EQ(run_gofar(a, "n").status, 0);
  EXPECT_EQ(run_gofar(b, "n").status, 0);
  int compared = 0;
  for (const auto& e : fs::directory_iterator(a)) {
    if (e.path().filename() == "n.qzf") continue;
    SCOPED_TRACE(e.path().filename().string());
    ASSERT_TRUE(fs::exists(b / e.path().filename()));
    EXPECT_EQ(read_file(b / e.path().filename()), read_file(e.path()));
    ++compared;
  }
  EXPECT_GT(compared, 0);
  fs::remove_all(a);
  fs::remove_all(b);
}

}  // namespace
