// fourier run as a console program: command lines, the keyword reader and
// its messages, the reflections and atoms files, the atom limit, the
// maximum-entropy map and the size of the binary map file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/programs/program_run.h"
#include "platform/runtime/format.h"
#include "tests/support/files.h"
#include "tests/support/number_words.h"

namespace {

namespace fs = std::filesystem;
using program_test::contains;

// Three header lines, then h k l Fo Fc phase; P 1, cell 5 5 5.
const std::string reflections =
    "Reflections of a small P 1 fixture\n"
    "    made by hand\n"
    "  h   k   l    Fo      Fc   phase\n"
    "  1   0   0  10.0   10.0    0.0\n"
    "  0   1   0   8.0    8.0   90.0\n"
    "  0   0   1   6.0    6.0  180.0\n"
    "  1   1   0   4.0    4.0   45.0\n"
    "  1   1   1   2.0    2.0  270.0\n";

const std::string base_input =
    "titl small map\ncell 5 5 5 90 90 90\nspgr P 1\nfour fcal\ngrid 8 8 8\nfile fou r.fou\nfile bin\n";

struct Run {
  fs::path dir;
  klvr_test::ProcessResult result;
  std::vector<std::string> listing;
};

Run run_case(const std::string& name, const std::string& input, const std::vector<std::string>& args,
             const std::string& refl = reflections) {
  Run r;
  r.dir = program_test::fresh_dir(name);
  klvr_test::write_file(r.dir / "r.fou", refl);
  klvr_test::write_file(r.dir / "x.inp", input);
  r.result = program_test::run_in(r.dir, FOURIER_EXE, args);
  if (fs::exists(r.dir / "x.fout")) r.listing = klvr_test::read_lines(r.dir / "x.fout");
  return r;
}

TEST(FourierProgram, CommandLines) {
  {
    const auto r = run_case("one_name", base_input, {"x"});
    EXPECT_EQ(r.result.status, 0) << r.result.out;
    EXPECT_TRUE(contains(r.listing, "  Input Data:  x.inp"));
    EXPECT_TRUE(contains(r.listing, "Fourier Program finished OK"));
    for (const char* f : {"x.bin", "x.vts", "x.pdb"}) EXPECT_TRUE(fs::exists(r.dir / f)) << f;
    EXPECT_EQ(r.result.out, "");
  }
  EXPECT_TRUE(fs::exists(run_case("two_names", base_input, {"x.inp", "out"}).dir / "out.fout"));
  EXPECT_TRUE(fs::exists(run_case("listing_name", base_input, {"x.inp", "out.lst"}).dir / "out.lst"));
  {
    const auto r = run_case("three_names", base_input, {"x", "y", "z"});
    EXPECT_EQ(r.result.status, 1);
    EXPECT_NE(r.result.out.find(" => Message Error: Wrong arguments in command line"), std::string::npos);
    EXPECT_NE(r.result.out.find("Fourier Program finished in Error"), std::string::npos);
  }
  {
    const auto r = run_case("no_input", base_input, {"nothere"});
    EXPECT_EQ(r.result.status, 1);
    EXPECT_NE(r.result.out.find("Input Control File does not exist\n => File: nothere.inp"), std::string::npos);
    EXPECT_NE(r.result.out.find("Fourier Program finished in Error"), std::string::npos);
    // No output of the failed run is left, not even empty.
    for (const auto& e : fs::directory_iterator(r.dir))
      EXPECT_NE(e.path().stem(), "nothere") << e.path().filename();
  }
  {
    // the directory keeps its "."; the default reflections file is beside the input
    const fs::path dir = program_test::fresh_dir("dotted");
    fs::create_directories(dir / "run.1");
    klvr_test::write_file(dir / "run.1/abc.inp",
                          "titl dotted\ncell 5 5 5 90 90 90\nspgr P 1\nfour fcal\ngrid 8 8 8\nfile fou\n");
    klvr_test::write_file(dir / "run.1/abc.fou", reflections);
    const auto result = program_test::run_in(dir, FOURIER_EXE, {"run.1/abc.inp"});
    EXPECT_EQ(result.status, 0) << result.out;
    const auto listing = klvr_test::read_lines(dir / "run.1/abc.fout");
    EXPECT_TRUE(contains(listing, " HKL- F Data:  run.1/abc.fou"));
    EXPECT_TRUE(contains(listing, "Reflections used:        5"));
  }
}

// One input line more (or other) than the base input: the message in the
// listing, with the file and line of the input, and the end in error.
TEST(FourierProgram, ReaderMessages) {
  struct Case {
    std::string line, message;
  };
  const Case cases[] = {
      {"cell 5 5", "Cell Parameters in Input File"},
      {"cell 0 0 0 0 0 0", "Cell Parameters in Input File"},
      // angles beyond 180 degrees: no lattice
      {"cell 5 5 5 90 200 90",
       "The cell    5.0000    5.0000    5.0000   90.000  200.000   90.000 is no cell: the edges must be above zero and "
       "the angles strictly between 0 and 180 degrees"},
      {"cell 5 5 5 90 90 1e38", "The cell    5.0000    5.0000    5.0000   90.000   90.000*********"},
      // an edge the cell listing cannot hold (it was listed as stars)
      {"cell 5 5 2147483648 90 90 90", "The cell edge c lies beyond 9999999.9999 A (its listing field)"},
      {"f000 1 2 3", "F000 Parameters in Input File"},
      {"atom 12 0 0 0", "Name of the atom not found"},
      {"atom C1 0 0", "Coordinates of the atom are wrong"},
      // Words that hold digits but are no numbers (1e had been read as 1,
      // 4.5.3 as 4.53, .e5 as 0).
      {"cell 5 5 1e 90 90 90", "Cell Parameters in Input File"},
      {"cell 5 5 4.5.3 90 90 90", "Cell Parameters in Input File"},
      {"atom C1 0.1 1.5E+ 0.3", "Coordinates of the atom are wrong"},
      {"atom C1 .e5 0.2 0.3", "Coordinates of the atom are wrong"},
      {"four xxxx", "Fourier Synthesis Type Wrong"},
      {"four patt zzzz", "Patterson type wrong"},
      {"refl sran 0.1", "You must write the values for (Smax-Smin) range"},
      {"refl smax", "Write the value for Smax"},
      {"refl what 1", "In reflections limits"},
      {"grid 8 8", "In Grid values"},
      {"form h k l f", "In the format instructions"},
      {"form", "You are using an incorrect format for reading data..."},
      {"file xyz", "In File command..."},
      {"file fou missing.fou", "Opening the HKL - F's Data File: missing.fou"},
      {"file atom missing.atm", "Opening the ATM Data File: missing.atm"},
      {"four fobs mem None.mem", "File with Maximum Entropy Density doesn't exist!"},
      {"tran matr 1 0", "In U transformation matrix"},
      {"tran matr 1 0 0\n0 1", "Invalid format for transformation U matrix"},
      {"scan", "You need indicate the number of peaks to found..."},
      {"scan 0", "Number of peaks to found is zero"},
      // a count that sized the peak table alone (20 GB for 1e9)
      {"scan 1e10", "The number of peaks to found is out of range: scan 1e10"},
      {"list dist 3.0", "In List Dist values"},
      {"list what", "In List command..."},
      {"bogus line", "Unknown command name: bogu"},
      // a grid far beyond any memory
      {"grid 1048576 1048576 1048576", "Allocating memory for RHO array"},
  };
  int k = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const auto r = run_case("reader_" + std::to_string(++k), base_input + c.line + "\n", {"x"});
    EXPECT_EQ(r.result.status, 1);
    EXPECT_TRUE(contains(r.listing, " => Message Error: " + c.message));
    EXPECT_TRUE(contains(r.listing, "Fourier Program finished in Error"));
    EXPECT_FALSE(fs::exists(r.dir / "x.bin"));
  }
  const auto r = run_case("reader_line", base_input + "\n! a comment\nbogus\n", {"x"});
  EXPECT_TRUE(contains(r.listing, " => File: x.inp, line 10"));
  const auto mem = run_case("reader_mem", base_input + "four fobs mem None.mem\n", {"x"});
  EXPECT_TRUE(contains(mem.listing, " => File: None.mem"));
}

// A grid sized from the cell is measured before anything is taken, as a
// given one is: an edge of 65536 A gave 32 x 262144 x 32 points under an
// address space of 4 GB, and the run ended in the FFT's allocation failure,
// naming neither file nor line. The map of the run before stays.
TEST(FourierProgram, AGridSizedFromTheCellIsMeasuredFirst) {
  const fs::path dir = program_test::fresh_dir("cell_grid");
  klvr_test::write_file(dir / "r.fou", reflections);
  klvr_test::write_file(dir / "x.bin", "the map of the run before");
  klvr_test::write_file(dir / "x.inp", "titl long cell\ncell 5.6402 65536 5.6402 90 90 90\nspgr P 1\nfour fcal\n"
                                       "file fou r.fou\nfile bin\n");
  const auto result = program_test::run_limited(dir, FOURIER_EXE, {"x"}, "text:", 4096, 60);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.status, 1) << result.output;
  const auto listing = klvr_test::read_lines(dir / "x.fout");
  EXPECT_TRUE(contains(listing, " => Message Error: Allocating memory for RHO array: the grid 32 x 262144 x 32 "
                                "(from the CELL of x.inp, line 2) needs 5120 MB of memory"))
      << result.output;
  EXPECT_TRUE(contains(listing, "Fourier Program finished in Error"));
  EXPECT_EQ(klvr_test::read_file(dir / "x.bin"), "the map of the run before");
}

// A reflection far beyond any diffraction data (one index of 65536 sized
// the whole grid: gigabytes and minutes; 2147483648 read as its negative)
// is refused at its line of the reflections file.
TEST(FourierProgram, FarReflectionsAreRefusedAtTheirLine) {
  int k = 0;
  for (const char* row : {"  65536   0   0   1.0    1.0    0.0", "  0   2147483648   0   1.0    1.0    0.0",
                          "  0   0   -2147483648   1.0    1.0    0.0"}) {
    SCOPED_TRACE(row);
    const auto r = run_case("far_" + std::to_string(++k), base_input, {"x"}, reflections + row + "\n");
    EXPECT_EQ(r.result.status, 1);
    EXPECT_TRUE(contains(r.listing, "has an index beyond sin(theta)/lambda = 5"));
    EXPECT_TRUE(contains(r.listing, " => File: r.fou, line 9"));
    EXPECT_TRUE(contains(r.listing, "Fourier Program finished in Error"));
  }
}

// A reflections file that never ends a line (a binary file given by
// mistake) grew one record to gigabytes and ended at status 0 with no
// reflection used: it is refused at its first line.
TEST(FourierProgram, AReflectionsFileWithoutLinesIsRefused) {
  const fs::path dir = program_test::fresh_dir("no_lines");
  klvr_test::write_file(dir / "zeros.fou", "");
  fs::resize_file(dir / "zeros.fou", (std::uintmax_t(1) << 24) + 100);  // sparse zeros
  klvr_test::write_file(dir / "x.inp", "titl small map\ncell 5 5 5 90 90 90\nspgr P 1\nfour fcal\ngrid 8 8 8\n"
                                       "file fou zeros.fou\nfile bin\n");
  const auto result = program_test::run_in(dir, FOURIER_EXE, {"x"});
  const auto listing = klvr_test::read_lines(dir / "x.fout");
  EXPECT_EQ(result.status, 1);
  EXPECT_TRUE(contains(listing, " => Message Error: In the Reflections File"));
  EXPECT_TRUE(contains(listing, " => File: zeros.fou, line 1"));
  EXPECT_FALSE(fs::exists(dir / "x.bin"));
}

// A device or a pipe named as the reflections file (a pipe without a writer
// blocked the run for ever) is refused at its opening, the file named.
TEST(FourierProgram, AReflectionsFileThatIsNoFileIsRefused) {
  for (const char* name : {"/dev/zero", "pipe.fou"}) {
    SCOPED_TRACE(name);
    const fs::path dir = program_test::fresh_dir(std::string("not_a_file_") + (name[0] == '/' ? "device" : "pipe"));
    ASSERT_EQ(::mkfifo((dir / "pipe.fou").c_str(), 0600), 0);
    klvr_test::write_file(dir / "x.inp", "titl small map\ncell 5 5 5 90 90 90\nspgr P 1\nfour fcal\ngrid 8 8 8\n"
                                         "file fou " + std::string(name) + "\nfile bin\n");
    const auto result = program_test::run_limited(dir, FOURIER_EXE, {"x"}, "text:", 0, 20);
    const auto listing = klvr_test::read_lines(dir / "x.fout");
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(contains(listing, " => Message Error: Opening the HKL - F's Data File: " + std::string(name)));
    EXPECT_FALSE(fs::exists(dir / "x.bin"));
  }
}

// A peak count far beyond the map: the table holds at most the map's points
// (or the count is refused for the memory it would need).
TEST(FourierProgram, PeakCountBeyondTheMap) {
  const auto r = run_case("many_peaks", base_input + "scan 1000000000\n", {"x"});
  if (r.result.status == 0) {
    const std::vector<std::string> peaks = klvr_test::read_lines(r.dir / "x.pks");
    ASSERT_FALSE(peaks.empty());
    EXPECT_LE(std::stoi(peaks[0].substr(peaks[0].find('=') + 1)), 512);
  } else {
    EXPECT_EQ(r.result.status, 1);
    EXPECT_TRUE(contains(r.listing, " => File: x.inp, line 8"));
  }
}

// A structure factor of 1e38 overflowed the density sums (a Sigma of
// Infinity at status 0): refused at its line.
TEST(FourierProgram, StructureFactorsBeyondAnyCrystalAreRefused) {
  for (const char* row : {"  1   1   1   2.0    1e38  270.0", "  1   1   1   -1e38  2.0  270.0"}) {
    SCOPED_TRACE(row);
    const auto r = run_case("huge_f", base_input, {"x"}, reflections.substr(0, reflections.rfind("  1   1   1")) + row + "\n");
    EXPECT_EQ(r.result.status, 1);
    EXPECT_TRUE(contains(r.listing, " => Message Error: The reflection (1,1,1) has a structure factor beyond 1e9 or no "
                                    "finite number"));
    EXPECT_TRUE(contains(r.listing, " => File: r.fou, line 8"));
  }
}

// Every column of a reflection line written as no number (".", "-.", "?",
// NaN, Inf, 1E999, a word) or left off the end is refused at its line: an
// Fo of NaN had been read as 0 and the reflection used at status 0. Two
// numbers in one column shift the columns after it (read as written).
TEST(FourierProgram, EveryColumnOfAReflectionIsANumberOrRefusedAtItsLine) {
  const std::vector<std::string> values = {"1", "1", "0", "4.0", "4.0", "45.0"};
  const std::string before = reflections.substr(0, reflections.find("  1   1   0"));
  const std::string after = reflections.substr(reflections.find("  1   1   1"));
  int k = 0;
  std::vector<std::string> words = {""};  // only the last column can be left off
  for (const auto& w : klvr_test::number_words)
    if (!w.value) words.emplace_back(w.word);
  for (std::size_t field = 0; field < values.size(); ++field)
    for (const std::string& bad : words) {
      if (bad.empty() && field + 1 != values.size()) continue;
      std::string row;
      for (std::size_t i = 0; i < values.size(); ++i) row += "  " + (i == field ? bad : values[i]);
      SCOPED_TRACE(row);
      const auto r = run_case("unread_" + std::to_string(++k), base_input, {"x"}, before + row + "\n" + after);
      EXPECT_EQ(r.result.status, 1);
      // A line that begins like a reflection is one, its first index a
      // word (it had been passed over as a heading).
      EXPECT_TRUE(contains(r.listing, field < 3 ? " => Message Error: A reflection has an index that is no number: "
                                      : bad.empty()
                                          ? " => Message Error: The reflection (1,1,0) is cut short: nothing "
                                            "in column 6"
                                          : " => Message Error: The reflection (1,1,0) has a structure factor "
                                            "beyond 1e9 or no finite number: "));
      EXPECT_TRUE(contains(r.listing, " => File: r.fou, line 7"));
      EXPECT_TRUE(contains(r.listing, "Fourier Program finished in Error"));
      EXPECT_FALSE(fs::exists(r.dir / "x.bin"));
    }
  // Columns written as numbers in any form are read as written: each sound
  // word as Fo gives the listed Fo of (1 1 0).
  std::string fobs_input = base_input;
  fobs_input.replace(fobs_input.find("four fcal"), 9, "four fobs sflist");
  for (const auto& w : klvr_test::number_words) {
    if (!w.value) continue;
    SCOPED_TRACE(std::string(w.word));
    const auto r = run_case("written_forms_" + std::to_string(++k), fobs_input, {"x"},
                            before + "  1   1   0   " + std::string(w.word) + "   4.0   45.\n" + after);
    EXPECT_EQ(r.result.status, 0) << r.result.out;
    const std::string fo = rt::fmt("(f17.5)", static_cast<float>(*w.value));
    bool listed = false;
    for (const auto& l : r.listing) listed = listed || (l.rfind("        1   1   0", 0) == 0 && l.find(fo) == 17);
    EXPECT_TRUE(listed) << fo;
  }
}

// A line that begins with indices is a reflection: cut short, it is
// refused at its line (cut to four numbers it had been passed over as a
// heading and the reflection left out at status 0); 0 0 0 ends the list
// however short its line; in a layout of four columns a line of four
// numbers is a whole reflection.
TEST(FourierProgram, AReflectionLineCutShortIsRefusedAtItsLine) {
  const std::string head = "One heading\n  1   0   0  10.0   10.0    0.0\n";
  const std::string after = "  0   0   1   6.0    6.0  180.0\n";
  struct Case {
    std::string row, message;
  };
  const Case cases[] = {
      {"  1   1   0   4.0    4.0", "The reflection (1,1,0) is cut short: nothing in column 6"},
      {"  1   1   0   4.0", "The reflection (1,1,0) is cut short: nothing in column 5"},
      {"  1   1   0", "The reflection (1,1,0) is cut short: nothing in column 4"},
  };
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    const auto r = run_case("cut_" + std::to_string(++k), base_input, {"x"}, head + c.row + "\n" + after);
    EXPECT_EQ(r.result.status, 1);
    EXPECT_TRUE(contains(r.listing, " => Message Error: " + c.message));
    EXPECT_TRUE(contains(r.listing, " => File: r.fou, line 3"));
    EXPECT_FALSE(fs::exists(r.dir / "x.bin"));
  }
  const auto ended = run_case("cut_end", base_input, {"x"}, head + "  0   0   0\n" + after);
  EXPECT_EQ(ended.result.status, 0) << ended.result.out;
  EXPECT_TRUE(contains(ended.listing, "Reflections used:        1"));
  // Headings of one or two numbers, or of numbers that are no indices,
  // stay headings.
  const auto headings = run_case("number_headings", base_input, {"x"},
                                 "2\n300 12.5\n1.5 2.5 3.5\n" + reflections.substr(reflections.find("  1   0   0")));
  EXPECT_EQ(headings.result.status, 0) << headings.result.out;
  EXPECT_TRUE(contains(headings.listing, "Reflections used:        5"));
  const auto four = run_case("four_columns", base_input + "form h k l fobs\n", {"x"}, "  1 0 0 12.5\n  0 1 0 8.0\n");
  EXPECT_EQ(four.result.status, 0) << four.result.out;
  EXPECT_TRUE(contains(four.listing, "Reflections used:        2"));
}

TEST(FourierProgram, ReaderValues) {
  const auto r = run_case("values",
                          "! comment\n\ntitl My Map\ncell 5 5 5 90 90 90\nspgr P 1\nfour fobs sflist\n"
                          "list dist 3.0 1.0\ngrid 8 8 8\nfile fou r.fou\nfile bin maps\nend\nbogus\n",
                          {"x"});
  EXPECT_EQ(r.result.status, 0) << r.result.out;
  EXPECT_TRUE(contains(r.listing, " !----  my map"));
  EXPECT_TRUE(contains(r.listing, "Type: Fourier Fo"));
  EXPECT_TRUE(contains(r.listing, " Binary Data:  maps.bin"));
  EXPECT_TRUE(fs::exists(r.dir / "maps.bin"));
  // the structure-factor list: 2 sin(theta)/lambda of 1 0 0 in a cell of 5 A
  EXPECT_TRUE(contains(r.listing, "        1   0   0         10.00000      10.00000         0.000         0.20000"));
  // a "." in the directory of the name does not keep ".bin" off
  const fs::path dir = program_test::fresh_dir("bin_in_dir");
  fs::create_directories(dir / "maps.d");
  klvr_test::write_file(dir / "r.fou", reflections);
  klvr_test::write_file(dir / "x.inp", base_input + "file bin maps.d/x\n");
  ASSERT_EQ(program_test::run_in(dir, FOURIER_EXE, {"x"}).status, 0);
  EXPECT_TRUE(fs::exists(dir / "maps.d/x.bin"));
  const auto fcal = run_case("fcal_sflist", base_input + "four fcal sflist\n", {"x"});
  EXPECT_FALSE(contains(fcal.listing, "LIST OF HKL AND STRUCTURE FACTORS"));
}

TEST(FourierProgram, ListingSections) {
  const auto with = run_case("sections", base_input + "scan 3\nlist atom\nlist dist\natom Fe1 0.1 0.2 0.3\n", {"x"});
  ASSERT_EQ(with.result.status, 0) << with.result.out;
  for (const char* section :
       {" !----     Atoms Information", " !----     Scan Peaks Information", " !----     Atoms List in the Unit Cell",
        " !----     List of Distance/Angles (Atoms - Peaks)"})
    EXPECT_TRUE(contains(with.listing, section)) << section;
  EXPECT_TRUE(contains(with.listing, "   is close to a given atom, or to ** when no atom is close to the found peak"));
  EXPECT_TRUE(fs::exists(with.dir / "x.pks"));
  // without atoms: neither atom section; without "file bin" no binary line
  std::string input = base_input;
  input.replace(input.find("file bin\n"), 9, "");
  const auto without = run_case("no_atoms", input + "list atom\n", {"x"});
  ASSERT_EQ(without.result.status, 0) << without.result.out;
  EXPECT_FALSE(contains(without.listing, "Atoms Information"));
  EXPECT_FALSE(contains(without.listing, "Atoms List in the Unit Cell"));
  EXPECT_FALSE(contains(without.listing, " Binary Data:  "));
  EXPECT_FALSE(contains(without.listing, "   Atom Data:  "));
  EXPECT_FALSE(fs::exists(without.dir / "x.bin"));
}

TEST(FourierProgram, ReflectionColumns) {
  // A and B without Fc or phase; 0 0 0 ends the list
  const std::string ab =
      "text 1\ntext 2\ntext 3\n  1 0 0  1.0 3.0 4.0\n  0 1 0  1.0 0.0 2.0\n  0 0 0 0 0 0\n  1 1 1 1 1 1\n";
  const auto r = run_case("ab", base_input + "four fobs sflist\nform h k l fobs a b\n", {"x"}, ab);
  EXPECT_EQ(r.result.status, 0) << r.result.out;
  EXPECT_TRUE(contains(r.listing, "        1   0   0          1.00000       5.00000        53.130"));
  EXPECT_TRUE(contains(r.listing, "        0   1   0          1.00000       2.00000         0.000"));
  EXPECT_TRUE(contains(r.listing, "Reflections used:        2"));
  // signed structure factors
  const auto msf =
      run_case("msf", base_input + "four fobs msf sflist\nform h k l fobs\n", {"x"}, "  1 0 0 -12.5 0 0\n");
  EXPECT_TRUE(contains(msf.listing, "        1   0   0         12.50000      12.50000       180.000"));
  // a limit the input does not give is the data's; sigm alone keeps them all
  for (const auto& [line, used] : std::vector<std::pair<std::string, std::string>>{
           {"refl smin 0.12", "2"}, {"refl smax 0.15", "4"}, {"refl sigm 3", "5"}, {"refl sran 0.15 0.12", "1"}}) {
    const auto limited = run_case("limits", base_input + line + "\n", {"x"});
    EXPECT_TRUE(contains(limited.listing, "Reflections used:        " + used)) << line;
  }
  // a second phase block is not read
  const auto phases =
      run_case("phases", base_input, {"x"}, reflections + "Phase 2\n  2 0 0 1 1 0\n  0 2 0 1 1 0\n  0 0 2 1 1 0\n");
  EXPECT_TRUE(contains(phases.listing, "Reflections used:        5"));
  // a fourth text line stops the run, naming the file and line
  const auto bad = run_case("fourth_text", base_input, {"x"}, reflections + "more text\n");
  EXPECT_EQ(bad.result.status, 1);
  EXPECT_TRUE(contains(bad.listing, " => Message Error: In the Reflections File..."));
  EXPECT_TRUE(contains(bad.listing, " => File: r.fou, line 9"));
  EXPECT_FALSE(fs::exists(bad.dir / "x.bin"));
  const auto none = run_case("no_reflections", "cell 5 5 5 90 90 90\nspgr P 1\nfour fcal\n", {"x"});
  EXPECT_TRUE(contains(none.listing, " => Message Error: You must provide a Reflections File"));
}

TEST(FourierProgram, AtomsAndTheirLimit) {
  std::string input = base_input;
  for (int i = 0; i < 801; ++i) input += "atom C" + std::to_string(i % 100) + " 0.1 0.2 0.3\n";
  const auto r = run_case("atoms", input, {"x"});
  EXPECT_EQ(r.result.status, 0);
  EXPECT_EQ(program_test::count(r.listing, "You have exceeded the maximum number of atoms, skipping..."), 1);
  // an atoms file replaces the occupancy by the site occupancy factor
  const fs::path dir = program_test::fresh_dir("atoms_file");
  klvr_test::write_file(dir / "r.fou", reflections);
  klvr_test::write_file(dir / "a.atm", "Fe1 0.1 0.2 0.3 0.5\nO1 0 0 0\n");
  klvr_test::write_file(dir / "x.inp", "cell 5 5 5 90 90 90\nspgr P -1\nfour fcal\nfile fou r.fou\nfile atom a.atm\n");
  ASSERT_EQ(program_test::run_in(dir, FOURIER_EXE, {"x"}).status, 0);
  const auto listing = klvr_test::read_lines(dir / "x.fout");
  EXPECT_TRUE(contains(listing, "    Fe1        Fe       0.1000    0.2000    0.3000    0.0000    1.0000        2"));
  EXPECT_TRUE(contains(listing, "    O1         O        0.0000    0.0000    0.0000    0.0000    0.5000        1"));
}

std::vector<float> density_of(const fs::path& bin, int npoints) {
  const std::string bytes = klvr_test::read_file(bin);
  std::vector<float> v(npoints);
  std::memcpy(v.data(), bytes.data() + bytes.size() - 4 * static_cast<std::size_t>(npoints), 4 * v.size());
  return v;
}

TEST(FourierProgram, MaximumEntropyMapCompletedBySymmetry) {
  // half a cell on x (4 of 8 points) in P -1: the other half from -x, -y, -z
  std::string mem = "maximum entropy map\n   4   8   8\n 0.000 0.500\n 0.000 1.000\n 0.000 1.000\ndensities\n";
  int count = 0;
  for (int p = 0; p < 4 * 8 * 8; ++p) {
    const std::string value = std::to_string(1000 + p).insert(1, ".");
    mem += std::string(10 - value.size(), ' ') + value;
    if (++count % 8 == 0) mem += "\n";
  }
  const fs::path dir = program_test::fresh_dir("mem");
  // the name keeps its case
  klvr_test::write_file(dir / "Half.mem", mem);
  klvr_test::write_file(dir / "x.inp", "cell 5 5 5 90 90 90\nspgr P -1\nfour fobs mem Half.mem\nfile bin\n");
  const auto run = program_test::run_in(dir, FOURIER_EXE, {"x"});
  ASSERT_EQ(run.status, 0) << run.out;
  const auto rho = density_of(dir / "x.bin", 512);
  // stored x slowest, z fastest
  auto at = [&](int i, int j, int k) { return rho[(i % 8) * 64 + (j % 8) * 8 + (k % 8)]; };
  auto read = [&](int i, int j, int k) { return static_cast<float>(1000 + i + 4 * j + 32 * k) / 1000.0f; };
  EXPECT_FLOAT_EQ(at(0, 0, 0), read(0, 0, 0));
  EXPECT_FLOAT_EQ(at(3, 5, 7), read(3, 5, 7));
  for (int i = 5; i < 8; ++i)
    for (int j = 0; j < 8; ++j)
      for (int k = 0; k < 8; ++k) EXPECT_FLOAT_EQ(at(i, j, k), read(8 - i, (8 - j) % 8, (8 - k) % 8)) << i << j << k;
  const auto listing = klvr_test::read_lines(dir / "x.fout");
  EXPECT_TRUE(contains(listing, "Grid Dimensions:    Nx =    8"));
  EXPECT_TRUE(contains(listing, "Reflections used:        0"));
}

TEST(FourierProgram, BinaryFileSizeGrowsWithTheGrid) {
  // cell 10 x 10 x 20 and small indices: the default grid is 64 x 64 x 128
  const std::string input = "titl sizes\ncell 10 10 20 90 90 90\nspgr P 1\nfour fcal\nfile fou r.fou\nfile bin\n";
  const auto big = run_case("big", input, {"x"});
  ASSERT_EQ(big.result.status, 0) << big.result.out;
  EXPECT_TRUE(contains(big.listing, "Grid Dimensions:    Nx =   64"));
  EXPECT_TRUE(contains(big.listing, "Nz =  128"));
  const auto small = run_case("small", input + "grid 8 8 8\n", {"x"});
  ASSERT_EQ(small.result.status, 0) << small.result.out;
  EXPECT_EQ(fs::file_size(big.dir / "x.bin") - fs::file_size(small.dir / "x.bin"), 2097152u - 4u * 512u);
}

// Tabs are white space in the input file: before the first word, between
// words and after the last, the run is that of the file with blanks (a tab
// after an atom's label had shifted its coordinates, a leading tab made
// the line an unknown command). The symbol is read whole: P 2ac 2ac -1ac
// had been cut at 12 characters to P 2ac 2ac -1, another group.
TEST(FourierProgram, TabsReadAsBlanksAndSymbolsReadWhole) {
  const std::string plain = "titl small map\ncell 5 6 7 90 90 90\nspgr P 2ac 2ac -1ac\natom O1 0.1 0.2 0.3\n"
                            "four fcal\ngrid 8 8 8\nfile fou r.fou\nfile bin\n";
  const std::string tabbed = "titl small map\n\tcell 5\t6 7 90 90 90\t\nspgr\tP 2ac 2ac -1ac\natom\tO1\t0.1 0.2\t0.3\n"
                             "  \tfour fcal\ngrid\t8 8 8\nfile fou\tr.fou\nfile bin\t\n";
  const auto a = run_case("tabs_plain", plain, {"x"});
  const auto b = run_case("tabs_tabbed", tabbed, {"x"});
  EXPECT_EQ(a.result.status, 0) << a.result.out;
  EXPECT_EQ(b.result.status, 0) << b.result.out;
  EXPECT_TRUE(contains(b.listing, " =>            Hall Symbol: P 2ac 2ac -1ac"));
  EXPECT_TRUE(contains(b.listing, " => Hermann-Mauguin Symbol: P m n m:1"));
  EXPECT_EQ(b.listing, a.listing);
}

// A line after the heading that begins like a reflection is one: a word
// in its first index column is refused at its line, as in the second and
// third (it had made the line a heading, the reflection left out at
// status 0).
TEST(FourierProgram, AWordInTheFirstIndexColumnIsRefusedAtItsLine) {
  const std::string head = reflections.substr(0, reflections.find("  1   1   0"));
  const std::string after = reflections.substr(reflections.find("  1   1   1"));
  int k = 0;
  for (const char* word : {"2x", "1d", "1e", "a", "--1", "1/2"}) {
    SCOPED_TRACE(word);
    const auto r = run_case("first_index_" + std::to_string(++k), base_input, {"x"},
                            head + "  " + word + "   1   0   4.0    4.0   45.0\n" + after);
    EXPECT_EQ(r.result.status, 1);
    EXPECT_TRUE(contains(r.listing, " => Message Error: A reflection has an index that is no number: \"" +
                                        std::string(word) + "\" in column 1"));
    EXPECT_TRUE(contains(r.listing, " => File: r.fou, line 7"));
    EXPECT_FALSE(fs::exists(r.dir / "x.bin"));
  }
}

}  // namespace
