// Runs of the program reduxa as a child, each in a directory of its own,
// on small reflection files of every layout.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <tuple>

#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"
#include "tests/support/number_words.h"

namespace {

namespace fs = std::filesystem;

struct RunResult {
  klvr_test::ProcessResult r;
  fs::path dir;
  std::string file(const std::string& name) const { return klvr_test::read_file(dir / name); }
  bool has(const std::string& name) const { return fs::exists(dir / name); }
};

// Writes the files into a fresh directory and runs reduxa there.
RunResult run(const std::string& name, const std::map<std::string, std::string>& files,
              const std::vector<std::string>& args = {"t"}, const std::string& in = "\n") {
  RunResult out;
  out.dir = fs::current_path() / name;
  fs::remove_all(out.dir);
  fs::create_directories(out.dir);
  for (const auto& [f, text] : files) klvr_test::write_file(out.dir / f, text);
  const fs::path back = fs::current_path();
  fs::current_path(out.dir);
  out.r = klvr_test::run_process(REDUXA_EXE, args, in);
  fs::current_path(back);
  return out;
}

std::string red(const std::string& keywords) { return "TITLE test\nINPFIL t.hkl\nOUTFIL t\n" + keywords; }

std::string code4(int numor, int h, int k, int l, float i, float s, float tt) {
  return rt::fmt("(i6,3i4,2f10.2,4f8.2)", numor, h, k, l, i, s, tt, tt / 2, 0.0f, 0.0f) + "\n";
}

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

TEST(ReduxaRunCommandLine, MissingFilesAndTheCodeAsGiven) {
  RunResult a = run("missing", {});
  EXPECT_NE(a.r.status, 0);
  EXPECT_NE(a.r.out.find(" => File: t.red not found!"), std::string::npos);
  EXPECT_EQ(a.r.out.find("DATA REDUCTION PROGRAM"), std::string::npos);  // stops before the banner
  RunResult b = run("extension", {{"abc.red", red("")}}, {"abc.red"});
  EXPECT_NE(b.r.out.find(" => File: abc.red.red not found!"), std::string::npos);
  RunResult c = run("nohkl", {{"t.red", red("HKL_T 4\n")}});
  EXPECT_NE(c.r.status, 0);
  EXPECT_NE(c.r.out.find(" => File: t.hkl not found!"), std::string::npos);
  EXPECT_FALSE(c.has("t.out"));
}

TEST(ReduxaRunCommandLine, TooFewReflectionsAndOutputCode) {
  const std::string two = code4(1, 1, 0, 0, 100, 10, 10) + code4(2, 2, 0, 0, 50, 5, 20);
  RunResult a = run("two", {{"t.red", red("HKL_T 4\nSPGR P 1\n")}, {"t.hkl", two}});
  EXPECT_NE(a.r.status, 0);
  EXPECT_NE(a.r.out.find(" => The number of reflections is TOO LOW! ... there is a problem!"), std::string::npos);
  // The intensity file it opened and never wrote is not left behind empty.
  EXPECT_FALSE(a.has("t.int"));
  RunResult b = run("three", {{"t.red", "TITLE x\nINPFIL t.hkl\nOUTFIL other\nHKL_T 4\nSPGR P 1\n"},
                              {"t.hkl", two + code4(3, 3, 0, 0, 20, 2, 30)}});
  EXPECT_EQ(b.r.status, 0) << b.r.out;
  EXPECT_TRUE(b.has("other.int"));
  EXPECT_NE(b.r.out.find("  => Press <cr> to finish ...."), std::string::npos);
  // The final prompt ends at the end of standard input too.
  RunResult c =
      run("noinput", {{"t.red", red("HKL_T 4\nSPGR P 1\n")}, {"t.hkl", two + code4(3, 3, 0, 0, 20, 2, 30)}}, {"t"}, "");
  EXPECT_EQ(c.r.status, 0) << c.r.out;
  // The title line of <code>.int is 132 characters long.
  EXPECT_EQ(klvr_test::read_lines(b.dir / "other.int").at(0).size(), 132u);
}

// The symbol of SPGR and of TWIN_spg is read whole: a symbol whose first
// 20 characters are another group's is refused (cut to them, it had been
// taken as that group: P 21/c).
TEST(ReduxaRunCommandLine, SymbolsAreReadWhole) {
  const std::string three = code4(1, 1, 0, 0, 100, 10, 10) + code4(2, 2, 0, 0, 50, 5, 20) + code4(3, 3, 0, 0, 20, 2, 30);
  const std::string longer = "P 21/c              x";
  RunResult a = run("long_spgr", {{"t.red", red("HKL_T 4\nSPGR " + longer + "\n")}, {"t.hkl", three}});
  EXPECT_NE(a.r.status, 0);
  EXPECT_NE(a.r.out.find(" => The space group \"" + longer + "\" cannot be built: "), std::string::npos) << a.r.out;
  RunResult b = run("long_twin", {{"t.red", red("HKL_T 4\nSPGR P 1\nTWIN\nTWIN_typ 1\nTWIN_spg " + longer +
                                                "\nTWIN_mat 1 0 0 0 1 0 0 0 1\nTWIN_end\n")},
                                  {"t.hkl", three}});
  EXPECT_NE(b.r.status, 0);
  EXPECT_NE(b.r.out.find(" => The space group of TWIN_spg \"" + longer + "\""), std::string::npos) << b.r.out;
}

// A value beyond single precision, or written "Inf" or "NaN", stops the
// run at its line with status 1 (it reached the intensity file as a field
// of stars, and 1e308 divided by zero in the merge); the intensity file of
// the run before stays whole.
TEST(ReduxaRunCommandLine, NumbersThatAreNoFiniteRealsStopAtTheirLine) {
  const std::string two = code4(1, 1, 0, 0, 100, 10, 10) + code4(2, 2, 0, 0, 50, 5, 20);
  const std::string good = code4(3, 3, 0, 0, 20, 2, 30);
  const std::string previous = "the intensity file of the run before\n";
  int k = 0;
  for (const std::string field : {"   1.0E+39", " 1.00E+308", "       Inf", "      -inf", "       NaN"}) {
    SCOPED_TRACE(field);
    for (const std::size_t at : {18u, 28u}) {  // the intensity, the sigma
      std::string spoiled = good;
      spoiled.replace(at, 10, field);
      RunResult a = run("nonfinite_" + std::to_string(++k),
                        {{"t.red", red("HKL_T 4\nSPGR P 1\n")}, {"t.hkl", two + spoiled}, {"t.int", previous}});
      EXPECT_EQ(a.r.status, 1) << a.r.out;
      EXPECT_NE(a.r.out.find(" => Unreadable record at line 3 of file t.hkl"), std::string::npos) << a.r.out;
      EXPECT_EQ(a.file("t.int"), previous);
    }
  }
  // In the control file too (they reached the outputs as NaN).
  for (const std::string line : {"CELL 5 5 nan 90 90 90", "WAVE Inf", "CELL 5 5 5 90 1E+39 90",
                                 "CELL 5 1e38 5 90 90 90", "CELL 5 0 5 90 90 90", "CELL 5 5 5 90 90 0",
                                 // angles that close no cell (a stray byte split 90 into 9 and 0)
                                 "CELL 5.1 7.3 8.2 90 104 9", "CELL 5 5 5 170 170 170",
                                 // an angle listed as 90 but used as given (NaN at status 0)
                                 "CELL 5.1 7.3 8.2 1e-38 104 90"}) {
    SCOPED_TRACE(line);
    RunResult a = run("nonfinite_red_" + std::to_string(++k),
                      {{"t.red", red("HKL_T 4\nSPGR P 1\n" + line + "\n")}, {"t.hkl", two + good}});
    EXPECT_NE(a.r.status, 0) << a.r.out;
    EXPECT_NE(a.r.out.find(" => Error reading the values of " + line.substr(0, 5) + " in file t.red, line 6"),
              std::string::npos)
        << a.r.out;
  }
}

// Every word of the suite's table of numbers as the cell's c: a word that
// is no number stops the run naming the file and the line; a number is read
// (the free-form line takes "4.5-3" in the Fortran form, 4.5e-3, which
// closes no cell of the reflections).
TEST(ReduxaRunCommandLine, EveryWordOfTheNumberTableAsACellEdge) {
  const std::string hkl = code4(1, 1, 0, 0, 100, 10, 10) + code4(2, 2, 0, 0, 50, 5, 20) + code4(3, 3, 0, 0, 20, 2, 30);
  int k = 0;
  for (const klvr_test::Number_Word& w : klvr_test::number_words) {
    const std::string word(w.word);
    SCOPED_TRACE(word);
    RunResult a = run("table_" + std::to_string(++k),
                      {{"t.red", red("HKL_T 4\nSPGR P 1\nCELL 5 5 " + word + " 90 90 90\n")}, {"t.hkl", hkl}});
    if (!w.value && word != "4.5-3") EXPECT_NE(a.r.status, 0) << a.r.out;
    if (w.value && *w.value > 0.0 && *w.value < 100.0) EXPECT_EQ(a.r.status, 0) << a.r.out;
    if (a.r.status != 0)
      EXPECT_NE(a.r.out.find(" => Error reading the values of CELL  in file t.red, line 6"), std::string::npos)
          << a.r.out;
  }
}

// A finite value wider than every output field (1e38 merged with its
// equivalent wrote stars at status 0) stops the run at its line, the scale
// factor counted; so do an angle wider than its f8.2 fields (1e38 as angle 2
// or 4 of a record) and a cell edge wider than the listing's f12.4. Below
// the bounds the run ends well, and its statistics widen their fields
// rather than write stars.
TEST(ReduxaRunCommandLine, ValuesWiderThanTheOutputFieldsStopAtTheirLine) {
  const std::string pair = code4(1, 1, 0, 0, 100, 10, 10) + code4(2, -1, 0, 0, 140, 10, 10);
  const std::string last = code4(3, 0, 0, 2, 20, 2, 30) + code4(4, 0, 2, 0, 20, 2, 40);
  const std::string previous = "the intensity file of the run before\n";
  struct Case {
    const char* name;
    std::string keywords;
    std::string field;    // replaces a field of line 3
    std::size_t at;       // 18 the intensity, 28 the sigma, 38 + 8 (n - 1) angle n
    const char* message;  // after " => "; empty: the run ends well
  };
  const char* const angle_wide = "An angle at line 3 of file t.hkl lies outside -9999.99 to 99999.99";
  const char* const wave_wide =
      "Error reading the values of WAVE  in file t.red, line 6: a wavelength that is not positive, or of 1000 A or more";
  const char* const edge_wide = "Error reading the values of CELL  in file t.red, line 6: a cell edge of 1.0E+07 A or more";
  const Case cases[] = {
      {"intensity_1e38", "", "   1.0E+38", 18, "The intensity or sigma at line 3 of file t.hkl is 1.0E+07 or more"},
      {"sigma_1e7", "", "  1.0E+07 ", 28, "The intensity or sigma at line 3 of file t.hkl is 1.0E+07 or more"},
      {"scaled", "SCALE 1e6\n", "", 0,
       "The intensity or sigma at line 1 of file t.hkl, times the scale factor, is 1.0E+07"},
      {"code8_narrow_field", "", "", 0, ""},
      {"large_but_held", "", "9999999.00", 18, ""},
      {"large_sigma", "", "  5000.00 ", 28, ""},
      {"angle2_1e38", "", "    1e38", 46, angle_wide},
      {"angle4_1e38", "", "    1e38", 62, angle_wide},
      {"angle1_digits", "", "99999999", 38, angle_wide},  // 999999.99 read by f8.2
      {"angle3_negative", "", "-10000.0", 54, angle_wide},
      {"angle_held", "", "99999.99", 62, ""},
      {"angle_negative_held", "", "-9999.99", 54, ""},
      // An index that an equivalent's sign would take past its i4.
      {"index_4748", "", "4748  -1  ", 6, "An index at line 3 of file t.hkl lies outside -999 to 999"},
      {"index_held", "", " 999   0  ", 6, ""},
      {"edge_2147483648", "CELL 5.1 7.3 2147483648 90 104 90\n", "", 0, edge_wide},
      {"edge_held", "CELL 5.1 7.3 2000 90 104 90\n", "", 0, ""},
      // The wavelength heads the intensity file in f9.5.
      {"wave_99999", "WAVE 99999\n", "", 0, wave_wide},
      {"wave_negative", "WAVE -0.84\n", "", 0, wave_wide},
      {"wave_held", "WAVE 999.9\n", "", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string spoiled = last;
    if (!std::string(c.field).empty()) spoiled.replace(c.at, 10, c.field);
    std::string keywords = "HKL_T 4\nSPGR P 1\n" + c.keywords;
    std::string hkl = pair + spoiled;
    std::string message = c.message;
    if (std::string(c.name) == "code8_narrow_field") {
      keywords = "HKL_T 8\nSPGR P 1\nCELL 5 5 5 90 90 90\nWAVE 1.0\n";
      hkl = rt::fmt("(i8,6f8.3,2f10.2)", 1, 1.0f, 0.0f, 0.0f, 10.0f, 20.0f, 30.0f, 1500.0f, 10.0f) + "\n" +
            rt::fmt("(i8,6f8.3,2f10.2)", 2, 0.0f, 1.0f, 0.0f, 10.0f, 20.0f, 30.0f, 15.0f, 1.0f) + "\n" +
            rt::fmt("(i8,6f8.3,2f10.2)", 3, 0.0f, 0.0f, 1.0f, 10.0f, 20.0f, 30.0f, 15.0f, 1.0f) + "\n";
      message = "The intensity or sigma at line 1 of file t.hkl is 1000 or more";
    }
    RunResult a = run(std::string("wide_") + c.name, {{"t.red", red(keywords)}, {"t.hkl", hkl}, {"t.int", previous}});
    if (!message.empty()) {
      EXPECT_EQ(a.r.status, 1) << a.r.out;
      EXPECT_NE(a.r.out.find(" => " + message), std::string::npos) << a.r.out;
      EXPECT_EQ(a.file("t.int"), previous);
      continue;
    }
    EXPECT_EQ(a.r.status, 0) << a.r.out;
    for (const char* f : {"t.int", "t.out"}) EXPECT_EQ(a.file(f).find("****"), std::string::npos) << f << a.file(f);
  }
}

TEST(ReduxaRunMerge, WindowFriedelAndWarningFraction) {
  struct Case {
    const char* name;
    std::string keywords;
    std::string hkl;
    int groups;
    int dubious;
  };
  const std::string pair = code4(1, 1, 0, 0, 100, 10, 10) + code4(2, -1, 0, 0, 140, 10, 10.05f);
  const std::string filler = code4(3, 0, 0, 2, 20, 2, 30) + code4(4, 0, 2, 0, 20, 2, 40);
  const Case cases[] = {
      {"friedel", "SPGR P 1\n", pair + filler, 3, 0},
      {"nofriedel", "SPGR P 1\nNFRDL\n", pair + filler, 4, 0},
      {"warn01", "SPGR P 1\nWARN 0.1\n", pair + filler, 3, 1},
      {"split", "SPGR P 1\n", code4(1, 1, 0, 0, 100, 10, 10) + code4(2, -1, 0, 0, 100, 10, 10.21f) + filler, 4, 0},
  };
  for (const Case& c : cases) {
    RunResult a = run(c.name, {{"t.red", red("HKL_T 4\n" + c.keywords)}, {"t.hkl", c.hkl}});
    ASSERT_EQ(a.r.status, 0) << c.name << a.r.out;
    EXPECT_EQ(klvr_test::read_lines(a.dir / "t.int").size(), 3u + c.groups) << c.name;
    EXPECT_EQ(count(a.file("t.out"), "<- Dubious reflection"), c.dubious) << c.name;
  }
}

TEST(ReduxaRunMerge, AbsencesGoToTheRejectFileOnly) {
  const std::string hkl = code4(1, 0, 1, 0, 50, 5, 12) + code4(2, 0, 2, 0, 60, 6, 24) + code4(3, 0, 0, 1, 5, 1, 14) +
                          code4(4, 1, 0, 0, 70, 7, 10);
  RunResult a = run("absent", {{"t.red", red("HKL_T 4\nSPGR P 21/c\n")}, {"t.hkl", hkl}});
  ASSERT_EQ(a.r.status, 0) << a.r.out;
  EXPECT_EQ(klvr_test::read_lines(a.dir / "t.rej").size(), 2u);
  EXPECT_NE(a.file("t.rej").find("   0   1   0      50.000"), std::string::npos);
  EXPECT_EQ(a.file("t.int").find("   0   1   0"), std::string::npos);
  EXPECT_NE(a.r.out.find(" => Number of rejected (absences) reflections:      2"), std::string::npos);
}

// One observation of each layout at (1,0,0), (2,0,0), (3,0,0) (real
// layouts: and a non-integral record that must be dropped).
TEST(ReduxaRunLayouts, EveryCodeReadsItsRecordsAndStopsAtItsEnd) {
  const std::string cellwave = "CELL 5 5 5 90 90 90\nWAVE 1.0\n";
  struct Case {
    int code;
    std::string hkl;
    int read;
  };
  auto f = [](const char* fmt, auto... xs) { return rt::fmt(fmt, xs...) + "\n"; };
  // (1,0,0), (2,0,0) and (3,0,0) in a layout of numor, real indices,
  // intensity, sigma and four angles.
  auto three = [&](const char* fmt) {
    std::string t;
    const float in[3] = {100.f, 50.f, 20.f}, tt[3] = {11.f, 22.f, 34.f};
    for (int j = 0; j < 3; ++j) t += f(fmt, j + 1, float(j + 1), 0.f, 0.f, in[j], in[j] / 10, tt[j], 0.f, 0.f, 0.f);
    return t;
  };
  const Case cases[] = {
      {0,
       f("(3i4,2f8.2)", 1, 0, 0, 100.f, 10.f) + f("(3i4,2f8.2)", 2, 0, 0, 50.f, 5.f) +
           f("(3i4,2f8.2)", 3, 0, 0, 20.f, 2.f) + f("(3i4,2f8.2)", 0, 0, 0, 0.f, 0.f) +
           f("(3i4,2f8.2)", 4, 0, 0, 9.f, 1.f),
       3},
      {1, "1 0 0 100 10\n1.5 0 0 100 10\n2 0 0 50 5\n3 0 0 20 2\n", 3},
      {2,
       f("(i6,3f7.3,2f10.2,3f8.2)", 1, 1.f, 0.f, 0.f, 100.f, 10.f, 1.f, 2.f, 3.f) + "x\n" +
           f("(i6,3f7.3,2f10.2,3f8.2)", 2, 2.f, 0.f, 0.f, 50.f, 5.f, 1.f, 2.f, 3.f) + "x\n" +
           f("(i6,3f7.3,2f10.2,3f8.2)", 3, 3.f, 0.f, 0.f, 20.f, 2.f, 1.f, 2.f, 3.f),
       3},
      {3,
       "title\n(3i4,2F14.4,i5,4f8.2)\n  1.00000   0   0\n" +
           f("(3i4,2f14.4,i5,4f8.2)", 1, 0, 0, 100.f, 10.f, 1, 11.f, 0.f, 0.f, 0.f) +
           f("(3i4,2f14.4,i5,4f8.2)", 2, 0, 0, 50.f, 5.f, 1, 22.f, 0.f, 0.f, 0.f) +
           f("(3i4,2f14.4,i5,4f8.2)", 3, 0, 0, 20.f, 2.f, 1, 34.f, 0.f, 0.f, 0.f),
       3},
      {4,
       code4(1, 1, 0, 0, 100, 10, 11) + code4(2, 2, 0, 0, 50, 5, 22) + code4(3, 3, 0, 0, 20, 2, 34) + "\n" +
           code4(4, 4, 0, 0, 9, 1, 46),
       3},
      {5, three("(i6,3f7.3,2f10.2,4f8.2)"), 3},
      {5, three("(i6,3f6.2,f8.0,f4.0,4f8.2)"), 3},
      {6, three("(i4,3f6.2,2f10.2,4f8.2)"), 3},
      {8,
       f("(i8,6f8.3,2f10.2)", 1, 1.f, 0.f, 0.f, 10.f, 20.f, 5.f, 1.2f, 0.01f) +
           f("(i8,6f8.3,2f10.2)", 2, 2.f, 0.f, 0.f, 10.f, 30.f, 5.f, 0.9f, 0.01f) +
           f("(i8,6f8.3,2f10.2)", 3, 3.f, 0.f, 0.f, 10.f, 40.f, 5.f, 1.1f, 0.01f),
       3},
      {9, three("(i6,3f10.4,2f10.2,4f8.2)"), 3},
  };
  int i = 0;
  for (const Case& c : cases) {
    RunResult a =
        run("layout" + std::to_string(i++),
            {{"t.red", red("HKL_T " + std::to_string(c.code) + "\nSPGR P 1\n" + cellwave)}, {"t.hkl", c.hkl}});
    ASSERT_EQ(a.r.status, 0) << c.code << a.r.out;
    EXPECT_NE(a.r.out.find(rt::fmt("(a,i6)", " => Total number of reflections read: ", c.read)), std::string::npos)
        << c.code << a.r.out;
    EXPECT_EQ(klvr_test::read_lines(a.dir / "t.int").size(), 3u + c.read) << c.code;
    // Both layouts of code 5 name layout B in the listing head.
    if (c.code == 5) {
      EXPECT_NE(a.file("t.out").find(" Format of the reflections file =>  (i6,3f6.2,f8.0,f4.0,4f8.2) "),
                std::string::npos);
    }
  }
}

TEST(ReduxaRunLayouts, RemovalFloorsAndMissingCell) {
  RunResult a = run("floors", {{"t.red", red("HKL_T 1\nSPGR P 1\nCELL 5 5 5 90 90 90\nWAVE 1\n")},
                               {"t.hkl", "1 0 0 0 0\n1.5 0 0 100 10\n2 0 0 -5 0\n3 0 0 20 2\n"}});
  ASSERT_EQ(a.r.status, 0) << a.r.out;
  EXPECT_NE(a.r.out.find(" => Removed reflection (non-integer):    1.500   0.000   0.000"), std::string::npos);
  // Intensity floored at 0.0001, sigma then its square root.
  EXPECT_NE(a.file("t.out").find("       0.000       0.010"), std::string::npos) << a.file("t.out");
  RunResult b = run("nocell", {{"t.red", red("HKL_T 0\n")}, {"t.hkl", "   1   0   0  100.00   10.00\n"}});
  EXPECT_NE(b.r.status, 0);
  EXPECT_NE(b.r.out.find("  => UNIT CELL not GIVEN! Modify your input file."), std::string::npos);
}

TEST(ReduxaRunOutputs, PowderAndPropagationVector) {
  const std::string hkl = code4(1, 1, 0, 0, 400, 20, 10) + code4(2, 2, 0, 0, 50, 5, 20) + code4(3, 3, 0, 0, 20, 2, 30);
  RunResult a = run("powder", {{"t.red", red("HKL_T 4\nSPGR P 1\nPOWDER\n")}, {"t.hkl", hkl}});
  ASSERT_EQ(a.r.status, 0) << a.r.out;
  EXPECT_NE(a.file("t.int").find("   1   0   0     2       20.0000        0.5000"), std::string::npos)
      << a.file("t.int");
  // k = (0.5, 0, 0): 1.5 and 1.4999 are satellites of (1,0,0), k number 1.
  const std::string real =
      rt::fmt("(i6,3f10.4,2f10.2,4f8.2)", 1, 1.5f, 0.f, 0.f, 100.f, 10.f, 15.f, 0.f, 0.f, 0.f) + "\n" +
      rt::fmt("(i6,3f10.4,2f10.2,4f8.2)", 2, 1.4999f, 0.f, 3.f, 100.f, 10.f, 25.f, 0.f, 0.f, 0.f) + "\n" +
      rt::fmt("(i6,3f10.4,2f10.2,4f8.2)", 3, 2.f, 0.f, 0.f, 50.f, 5.f, 20.f, 0.f, 0.f, 0.f) + "\n";
  RunResult b = run("kvec", {{"t.red", red("HKL_T 9\nSPGR P 1\nkvec 0.5 0 0\n")}, {"t.hkl", real}});
  ASSERT_EQ(b.r.status, 0) << b.r.out;
  const std::string i = b.file("t.int");
  EXPECT_NE(i.find("  ! Number of Propagation vectors (star_k)"), std::string::npos) << i;
  EXPECT_NE(i.find("   1   0   0    1      100.0000"), std::string::npos) << i;
  EXPECT_NE(i.find("   1   0   3    1      100.0000"), std::string::npos) << i;
  EXPECT_NE(i.find("   2   0   0    0       50.0000"), std::string::npos) << i;
  // A star of one vector with -k not equivalent: DOMAI is refused.
  RunResult c = run("domai", {{"t.red", red("HKL_T 9\nSPGR P 1\nKVEC 0.3 0.1 0.2\nDOMAI\n")}, {"t.hkl", real}});
  EXPECT_NE(c.r.status, 0);
  EXPECT_NE(c.r.out.find(" => DOMAI refused"), std::string::npos) << c.r.out;
}

TEST(ReduxaRunTwin, BadBlocksAndTheTwinVariant) {
  const std::string hkl = code4(1, 2, 1, 3, 100, 10, 10) + code4(2, 2, 4, 3, 50, 5, 20) + code4(3, 4, 2, 0, 20, 2, 30);
  // A refused block stops the run at its line, status 1, and no reflection
  // file is written from it: the intensity file of the run before stays
  // whole (a short TWIN_mat had made a zero matrix a twin law, and an
  // illegal TWIN_typ had rejected every reflection, both at status 0).
  struct Case {
    const char* name;
    std::string block;
    const char* message;
    const char* refusal;
  };
  std::string many = "TWIN_typ 1\n";
  for (int i = 0; i < 25; ++i) many += "TWIN_mat 1 0 0 0 1 0 0 0 1\n";
  const Case bad[] = {
      {"typ5", "TWIN_typ 5\nTWIN_end\n", " => Message Error:  => Illegal TWIN_typ: It should be 1,2 or 3!",
       " => Error reading the values of TWIN_typ in file t.red, line 7: the TWIN block is refused"},
      {"mat6", "TWIN_nam half\n! a comment\nTWIN_typ 1\nTWIN_mat 0.5 0 0 0 0.5 0\nTWIN_end\n",
       " => Message Error:  => Error reading the TWIN law file, item: TWIN_mat",
       " => Error reading the values of TWIN_mat in file t.red, line 10: the TWIN block is refused"},
      {"ubm_nan", "TWIN_typ 2\nTWIN_ubm 1 0 0 0 nan 0 0 0 1\nTWIN_end\n",
       " => Message Error:  => Error reading the TWIN law file, item: TWIN_ubm",
       " => Error reading the values of TWIN_ubm in file t.red, line 8: the TWIN block is refused"},
      {"rot_inf", "TWIN_typ 4\nTWIN_rot 0 0 1 Inf\nTWIN_end\n",
       " => Message Error:  => Error reading the TWIN law file, item: TWIN_rot",
       " => Error reading the values of TWIN_rot in file t.red, line 8: the TWIN block is refused"},
      {"many", many + "TWIN_end\n", " => Too many domains in the TWIN law (at most 24), item: TWIN_mat",
       " => Error reading the values of TWIN_mat in file t.red, line 32: the TWIN block is refused"},
      {"no_type", "TWIN_mat 1 0 0 0 1 0 0 0 1\nTWIN_end\n", nullptr,
       " => Error reading the values of TWIN in file t.red, line 6: the TWIN block gives no TWIN_typ"},
      // A law of matrices without one had rejected every reflection (or,
      // types 2 and 3, domain 1 too) at status 0 with an empty .int.
      {"no_mat1", "TWIN_typ 1\nTWIN_end\n", nullptr,
       " => Error reading the values of TWIN in file t.red, line 6: the TWIN block (TWIN_typ=1) gives no TWIN_mat"},
      {"no_mat2", "TWIN_nam sup\nTWIN_typ 2\nTWIN_ubm 1 0 0 0 1 0 0 0 1\nTWIN_end\n", nullptr,
       " => Error reading the values of TWIN in file t.red, line 6: the TWIN block (TWIN_typ=2) gives no TWIN_mat"},
      {"no_mat3", "TWIN_typ 3\n", nullptr,
       " => Error reading the values of TWIN in file t.red, line 6: the TWIN block (TWIN_typ=3) gives no TWIN_mat"},
      // Domains the type cannot take, refused at their line (a direction of
      // no length had given NaN matrices, a zero matrix a domain of
      // indices 0 0 0, at status 0).
      {"typ3_rot", "TWIN_typ 3\nTWIN_rot 0 0 1 90\nTWIN_end\n",
       " => Message Error:  => A law of matrices (TWIN_typ=3) takes no rotation: domain 1 is given by TWIN_rot, where "
       "TWIN_mat is needed",
       " => Error reading the values of TWIN_rot in file t.red, line 8: the TWIN block is refused"},
      {"typ3_zero", "TWIN_typ 3\nTWIN_mat 0 0 0 0 0 0 0 0 0\nTWIN_mat 0 1 0 1 0 0 0 0 1\nTWIN_end\n",
       " => Message Error:  => The directions of a, b and c of domain 1 are zero or in one plane (TWIN_typ=3)",
       " => Error reading the values of TWIN_mat in file t.red, line 8: the TWIN block is refused"},
      {"typ3_plane", "TWIN_typ 3\nTWIN_mat 1 0 0 0 1 0 0 0 1\n! the second\nTWIN_mat 1 0 0 0 1 0 1 1 0\nTWIN_end\n",
       " => Message Error:  => The directions of a, b and c of domain 2 are zero or in one plane (TWIN_typ=3)",
       " => Error reading the values of TWIN_mat in file t.red, line 10: the TWIN block is refused"},
      {"typ1_zero", "TWIN_typ 1\nTWIN_mat 1 0 0 0 1 0 0 0 1\nTWIN_mat 0 0 0 0 0 0 0 0 0\nTWIN_end\n",
       " => Message Error:  => The matrix of domain 2 is singular (TWIN_typ=1)",
       " => Error reading the values of TWIN_mat in file t.red, line 9: the TWIN block is refused"},
      {"typ2_singular", "TWIN_typ 2\nTWIN_mat 2 0 0 0 2 0 0 0 0\nTWIN_end\n",
       " => Message Error:  => The matrix of domain 1 is singular (TWIN_typ=2)",
       " => Error reading the values of TWIN_mat in file t.red, line 8: the TWIN block is refused"},
      {"typ4_axis", "TWIN_typ 4\nTWIN_rot 0 0 0 90\nTWIN_end\n",
       " => Message Error:  => The rotation axis of domain 2 is zero (TWIN_typ=4)",
       " => Error reading the values of TWIN_rot in file t.red, line 8: the TWIN block is refused"},
      {"typ4_mat", "TWIN_typ 4\nTWIN_mat 0 1 0 1 0 0 0 0 1\nTWIN_end\n",
       " => Message Error:  => A law of rotations (TWIN_typ=4) takes no matrix: domain 2 is given by TWIN_mat, where "
       "TWIN_rot is needed",
       " => Error reading the values of TWIN_mat in file t.red, line 8: the TWIN block is refused"},
  };
  const std::string previous = "the intensity file of the run before\n";
  for (const Case& c : bad) {
    SCOPED_TRACE(c.name);
    RunResult a = run(c.name, {{"t.red", red("HKL_T 4\nSPGR P 1\nTWIN\n" + c.block)}, {"t.hkl", hkl}, {"t.int", previous}});
    EXPECT_EQ(a.r.status, 1) << a.r.out;
    if (c.message) {
      EXPECT_NE(a.r.out.find(c.message), std::string::npos) << a.r.out;
    }
    EXPECT_NE(a.r.out.find(c.refusal), std::string::npos) << a.r.out;
    EXPECT_EQ(a.file("t.int"), previous);
    EXPECT_FALSE(a.has("t.out"));
  }
  // Laws of cell directions or rotations without the cell: refused after
  // the law's own message (the directions had been taken as matrices, the
  // rotations dropped, both at status 0).
  for (const auto& [type, block, message] :
       {std::tuple{3, std::string("TWIN_typ 3\nTWIN_mat 1 0 0 0 1 0 0 0 1\nTWIN_mat 0 1 0 1 0 0 0 0 1\n"),
                   " => Message Error:  => Error: fow TWIN_typ=3, cell must be given!"},
        std::tuple{4, std::string("TWIN_typ 4\nTWIN_rot 0 0 1 90\n"),
                   " => Message Error:  => Error: for TWIN_typ=4 the cell must be given: only domain 1 contributes!"}}) {
    SCOPED_TRACE(type);
    RunResult a = run("nocell" + std::to_string(type),
                      {{"t.red", red("HKL_T 4\nSPGR P 1\nTWIN\n" + block + "TWIN_end\n")}, {"t.hkl", hkl},
                       {"t.int", previous}});
    EXPECT_EQ(a.r.status, 1) << a.r.out;
    EXPECT_NE(a.r.out.find(message), std::string::npos) << a.r.out;
    EXPECT_NE(a.r.out.find(" => The TWIN block of file t.red (TWIN_typ=" + std::to_string(type) +
                           ") needs the cell: give it with CELL"),
              std::string::npos)
        << a.r.out;
    EXPECT_EQ(a.file("t.int"), previous);
    EXPECT_FALSE(a.has("t.rej"));
    // With the cell the law runs.
    RunResult b = run("cell" + std::to_string(type),
                      {{"t.red", red("HKL_T 4\nSPGR P 1\nCELL 5 5 5 90 90 90\nTWIN\n" + block + "TWIN_end\n")},
                       {"t.hkl", hkl}});
    EXPECT_EQ(b.r.status, 0) << b.r.out;
    EXPECT_TRUE(b.has("t.int"));
  }
  // The lines of a block count for the keywords after it.
  RunResult after = run("after", {{"t.red", red("HKL_T 4\nSPGR P 1\nTWIN\nTWIN_typ 1\nTWIN_mat 1 0 0 0 1 0 0 0 1\n"
                                                "TWIN_end\nWAVE abc\n")},
                                   {"t.hkl", hkl}});
  EXPECT_EQ(after.r.status, 1);
  EXPECT_NE(after.r.out.find(" => Error reading the values of WAVE  in file t.red, line 10"), std::string::npos)
      << after.r.out;
  // Domains 1 and 2 of the half law: (2,4,3) gets both, (2,1,3) domain 1 only.
  RunResult t =
      run("twin", {{"t.red", red("HKL_T 4\nSPGR P 1\nTWIN\nTWIN_nam half\nTWIN_typ 1\nTWIN_mat 1 0 0 0 1 0 0 0 1\n"
                                 "TWIN_mat 0.5 0 0 0 0.5 0 0 0 1 ! halved\nTWIN_end\n")},
                   {"t.hkl", hkl}});
  ASSERT_EQ(t.r.status, 0) << t.r.out;
  const std::string i = t.file("t.int");
  EXPECT_NE(i.find("   1   2   3       -1.0000        0.0000    2\n   2   4   3       50.0000"), std::string::npos)
      << i;
  EXPECT_NE(t.file("t.out").find(" => Matrices for domain Number:   2"), std::string::npos);
}

TEST(ReduxaRunInputFile, KeywordAndColumnRules) {
  const std::string hkl = code4(1, 1, 0, 0, 100, 10, 10) + code4(2, 2, 0, 0, 50, 5, 20) + code4(3, 3, 0, 0, 20, 2, 30);
  // Comment after blanks, two SCALE lines (the second counts), a group text
  // with blanks after it, a lower-case keyword (a text past 20 characters
  // is read whole: ReduxaRunCommandLine.SymbolsAreReadWhole).
  RunResult a = run("keywords",
                    {{"t.red", red("   ! SCALE 7\nSCALE 3\nscale 2\nhkl_t 4\nSPGR P 1                    \n")},
                     {"t.hkl", hkl}});
  ASSERT_EQ(a.r.status, 0) << a.r.out;
  EXPECT_NE(a.file("t.out").find(" => A scale factor   2.0000 has been applied"), std::string::npos);
  EXPECT_NE(a.file("t.out").find(" => Input Space Group Symbol: P 1\n"), std::string::npos);
  EXPECT_NE(a.file("t.int").find("      200.0000       20.0000"), std::string::npos);
  // Line 2 with a tag of three letters: the first six characters go, "xxt.hkl"
  // loses its first two.
  RunResult b = run("shorttag", {{"t.red", "TITLE\nINP xxt.hkl\nOUTFIL t\nHKL_T 4\nSPGR P 1\n"}, {"t.hkl", hkl}});
  EXPECT_EQ(b.r.status, 0) << b.r.out;
  EXPECT_NE(b.r.out.find(" => Name of the input file: t.hkl"), std::string::npos);
  // Unreadable values: the propagation vector has its own message, and
  // it names the file and the line as every other keyword does.
  RunResult c = run("badk", {{"t.red", red("HKL_T 4\nKVEC 0.5 x 0\n")}, {"t.hkl", hkl}});
  EXPECT_EQ(c.r.status, 1);
  EXPECT_NE(c.r.out.find(" => Error reading the propagation vector"), std::string::npos);
  EXPECT_NE(c.r.out.find(" => Error reading the values of KVEC  in file t.red, line 5"), std::string::npos) << c.r.out;
  RunResult d = run("badscale", {{"t.red", red("HKL_T 4\nSCALE two\n")}, {"t.hkl", hkl}});
  EXPECT_NE(d.r.status, 0);
  EXPECT_NE(d.r.out.find("SCALE in file t.red, line 5"), std::string::npos) << d.r.out;
}

TEST(ReduxaRunConsole, DialogueAndBlankArgument) {
  const std::string hkl = code4(1, 1, 0, 0, 100, 10, 10) + code4(2, -1, 0, 0, 140, 10, 10) +
                          code4(3, 3, 0, 0, 20, 2, 30) + code4(4, 2, 0, 0, 50, 5, 20);
  // A blank argument is console mode; a non-centrosymmetric group asks for
  // Friedel's law, and "n" keeps (1,0,0) and (-1,0,0) apart.
  RunResult a = run("console", {{"t.hkl", hkl}}, {" "}, "t.hkl\nc\nn\nn\n4\nP 1\nn\n\n");
  ASSERT_EQ(a.r.status, 0) << a.r.out;
  EXPECT_NE(a.r.out.find(" => Non-centrosymmetric group, is the Friedel law obeyed? (y/n): "), std::string::npos);
  EXPECT_EQ(klvr_test::read_lines(a.dir / "c.int").size(), 3u + 4u);
  EXPECT_NE(a.file("c.out").find(" Control file: interactive"), std::string::npos);
  // Code 1 needs a cell, which the dialogue cannot give.
  RunResult b = run("console1", {{"t.hkl", "1 0 0 10 1\n"}}, {}, "t.hkl\nc\nn\nn\n1\n");
  EXPECT_NE(b.r.status, 0);
  EXPECT_NE(b.r.out.find("  => UNIT CELL not GIVEN! Modify your input file."), std::string::npos);
}

TEST(ReduxaRunLayouts, BlankLinesLayoutBAndTheIntensityFileAsInput) {
  // A blank line of code 9 is an observation 0 0 0 with the floors.
  const std::string rec9 = rt::fmt("(i6,3f10.4,2f10.2,4f8.2)", 1, 1.f, 0.f, 0.f, 100.f, 10.f, 11.f, 0.f, 0.f, 0.f);
  RunResult a = run("blank9", {{"t.red", red("HKL_T 9\nSPGR P 1\n")}, {"t.hkl", rec9 + "\n\n" + rec9 + "\n"}});
  ASSERT_EQ(a.r.status, 0) << a.r.out;
  EXPECT_NE(a.file("t.int").find("   0   0   0        0.0010        0.0040"), std::string::npos) << a.file("t.int");
  // Code 3 with CELL and WAVE: 2-theta comes from the file's wavelength 2.0,
  // not from WAVE 1.0 (d(100) = 5: 2-theta = 23.07).
  const std::string int3 =
      "t\n(3i4,2F14.4,i5,4f8.2)\n  2.00000   0   0\n"
      "   1   0   0      100.0000       10.0000    1    1.00    0.00    0.00    0.00\n"
      "   2   0   0       50.0000        5.0000    1    2.00    0.00    0.00    0.00\n"
      "   3   0   0       20.0000        2.0000    1    3.00    0.00    0.00    0.00\n";
  RunResult b = run("code3", {{"t.red", red("HKL_T 3\nSPGR P 1\nCELL 5 5 5 90 90 90\nWAVE 1.0\n")}, {"t.hkl", int3}});
  ASSERT_EQ(b.r.status, 0) << b.r.out;
  EXPECT_NE(b.file("t.int").find("  2.00000   0   0"), std::string::npos);
  EXPECT_NE(b.file("t.int").find("    1   23.07"), std::string::npos) << b.file("t.int");
  // A file's wavelength that its head could not hold again stops the run;
  // 0, as a run without WAVE writes it, is read.
  for (const char* wave : {"  99999.0", " -2.00000", "  0.00000"}) {
    std::string spoiled = int3;
    spoiled.replace(spoiled.find("  2.00000"), 9, wave);
    RunResult c = run("code3_wave", {{"t.red", red("HKL_T 3\nSPGR P 1\n")}, {"t.hkl", spoiled}});
    if (std::string(wave) == "  0.00000") {
      EXPECT_EQ(c.r.status, 0) << c.r.out;
      continue;
    }
    EXPECT_EQ(c.r.status, 1) << wave;
    EXPECT_NE(c.r.out.find(" => The wavelength on line 3 of file t.hkl lies outside 0 to 999.99999 A"),
              std::string::npos)
        << c.r.out;
  }
}

TEST(ReduxaRunLayouts, LaueHeaderAndCommentsAreCopied) {
  const std::string laue = "Laue data\n(3i4,2f10.2,f5.0,4f10.4)\n  1.0 0 0\n" +
                           rt::fmt("(3i4,2f10.2,f5.0,4f10.4)", 1, 0, 0, 100.f, 10.f, 1.f, 1.5f, 90.f, 0.1f, 0.2f) +
                           "\n" + "# a comment\n" +
                           rt::fmt("(3i4,2f10.2,f5.0,4f10.4)", 2, 0, 0, 50.f, 5.f, 1.f, 1.6f, 90.f, 0.1f, 0.2f) + "\n" +
                           rt::fmt("(3i4,2f10.2,f5.0,4f10.4)", 3, 0, 0, 20.f, 2.f, 1.f, 1.7f, 90.f, 0.1f, 0.2f) + "\n" +
                           rt::fmt("(3i4,2f10.2,f5.0,4f10.4)", 0, 0, 0, 9.f, 1.f, 1.f, 1.7f, 90.f, 0.1f, 0.2f) + "\n";
  RunResult a = run("laue", {{"t.red", red("HKL_T 7\nSPGR P 1\nCELL 5 5 5 90 90 90\n")}, {"t.hkl", laue}});
  ASSERT_EQ(a.r.status, 0) << a.r.out;
  const auto lines = klvr_test::read_lines(a.dir / "t.int");
  ASSERT_EQ(lines.size(), 4u + 3u);
  EXPECT_EQ(rt::trim(lines[0]), "Laue data");
  EXPECT_EQ(rt::trim(lines[3]), "# a comment");
  EXPECT_EQ(lines[4].substr(0, 32), "   1   0   0    100.00     10.00");
  EXPECT_NE(a.file("t.out").find(" Format of the reflections file => (3i4,2f10.2,f5.0,4f10.4)"), std::string::npos);
}

TEST(ReduxaRunLayouts, AnUnreadableRecordNamesItsLine) {
  struct Case {
    int code;
    std::string hkl;
  };
  const Case cases[] = {
      {4, code4(1, 1, 0, 0, 100, 10, 11) + code4(2, 2, 0, 0, 50, 5, 22) + "     3   3   0   0    2x.00\n"},
      {1, "1 0 0 100 10\n2 0 0\n 50 5\n3 0 0 20 two\n"},  // a record may run over two lines
  };
  for (const Case& c : cases) {
    RunResult a = run("unreadable" + std::to_string(c.code),
                      {{"t.red", red("HKL_T " + std::to_string(c.code) + "\nSPGR P 1\nCELL 5 5 5 90 90 90\nWAVE 1\n")},
                       {"t.hkl", c.hkl}});
    EXPECT_NE(a.r.status, 0) << c.code;
    EXPECT_NE(a.r.out.find(" => Unreadable record at line " + std::to_string(c.code == 4 ? 3 : 4) + " of file t.hkl: "),
              std::string::npos)
        << c.code << a.r.out;
    EXPECT_EQ(a.file("t.int"), "") << c.code;
  }
}

std::string code9(int numor, float h, float k, float l, float i, float s, float tt) {
  return rt::fmt("(i6,3f10.4,2f10.2,4f8.2)", numor, h, k, l, i, s, tt, 0.f, 0.f, 0.f) + "\n";
}

TEST(ReduxaRunPropagationVector, StarMatrixAndDomains) {
  struct Case {
    const char* name;
    std::string keywords;
    std::string hkl;
    std::vector<std::string> int_lines;  // lines the .int must hold
  };
  const std::string integral =
      code9(1, 1, 0, 0, 100, 10, 10) + code9(2, 2, 0, 0, 50, 5, 20) + code9(3, 0, 1, 0, 20, 2, 30);
  const std::string sat = code9(1, 1.3f, 0, 0.1f, 100, 10, 10) + code9(2, 1.3f, 0, 0.1f, 120, 10, 10.3f) +
                          code9(3, 1.3f, 0, 0.1f, 90, 10, 10.8f) + code9(4, 2, 0, 0, 50, 5, 20);
  const Case cases[] = {
      // An integral k: every integral observation has k number 1.
      {"kzero", "KVEC 0 0 0\n", integral, {"   2   0   0    1       50.0000"}},
      // With a matrix the star is that of M k; (0.75,0,0) becomes (1.5,0,0).
      {"kmatrix",
       "KVEC 0.25 0 0\nTRANS 2 0 0 0 1 0 0 0 1\n",
       code9(1, 0.75f, 0, 0, 100, 10, 10) + integral,
       {"   1    0.5000    0.0000    0.0000", "   1   0   0    1      100.0000"}},
      // In P 2, k = (0.3,0,0.1) and -k form a star of two.
      {"star2",
       "",
       sat,
       {"     2  ! Number of Propagation vectors (star_k)", "   1    0.3000    0.0000    0.1000",
        "   2   -0.3000    0.0000   -0.1000"}},
      // Domain averaging over k and -k: the two groups 0.3 degree apart are
      // averaged, the one 0.8 degree away stays alone.
      {"domains",
       "DOMAI\n",
       sat,
       {"     2  ! Number of Propagation vectors (Domain averaged: only k,-k)",
        "   1   0   0    1      110.0000       10.0000    1   10.00    0.00    0.00    0.00         9.09    2",
        "   1   0   0    1       90.0000       10.0000    1   10.80    0.00    0.00    0.00         0.00    1"}},
  };
  for (const Case& c : cases) {
    const std::string kv = std::string(c.name) == "star2" || std::string(c.name) == "domains" ? "KVEC 0.3 0 0.1\n" : "";
    RunResult a =
        run(c.name,
            {{"t.red", red("HKL_T 9\nSPGR " + std::string(kv.empty() ? "P 1" : "P 1 2 1") + "\n" + kv + c.keywords)},
             {"t.hkl", c.hkl}});
    ASSERT_EQ(a.r.status, 0) << c.name << a.r.out;
    const std::string i = a.file("t.int");
    for (const std::string& l : c.int_lines)
      EXPECT_NE(i.find(l), std::string::npos) << c.name << "\n" << l << "\n" << i;
  }
}

TEST(ReduxaRunOutputs, FlippingRatioValue) {
  // gamma 90, nu 0: the unit scattering vector is horizontal, s = 1; nu 30
  // with gamma 90: z = sin 30 / sqrt(2) = 0.35355, s = 0.875.
  auto rec = [](int n, float h, float om, float ga, float nu, float r) {
    return rt::fmt("(i8,6f8.3,2f10.2)", n, h, 0.f, 0.f, om, ga, nu, r, 0.01f) + "\n";
  };
  RunResult a =
      run("flip", {{"t.red", red("HKL_T 8\nSPGR P 1\nCELL 5 5 5 90 90 90\nWAVE 1\n")},
                   {"t.hkl", rec(1, 1, 10, 90, 0, 1.2f) + rec(2, 2, 20, 90, 30, 0.8f) + rec(3, 3, 5, 90, 0, 1.1f)}});
  ASSERT_EQ(a.r.status, 0) << a.r.out;
  const std::string i = a.file("t.int");
  EXPECT_NE(i.find("   1   0   0  1.200000  0.010000    1 1.00000    0.00    0.00    0.00"), std::string::npos) << i;
  EXPECT_NE(i.find("   2   0   0  0.800000  0.010000    1 0.87500"), std::string::npos) << i;
  EXPECT_NE(i.find("  1.00000   2   0   0.9400   0.9400  0  0"), std::string::npos) << i;
}

// The group symbol: a table symbol with some of its blanks left out is the
// table's group (I -43d had been built as a Hall symbol of 8 operators), a
// repeated Hall term adds no operator, translations that do not close are
// refused.
TEST(ReduxaRunSymbols, BlanksLeftOutRepeatedTermsAndTranslationsThatDoNotClose) {
  const std::string hkl = code4(1, 0, 1, 1, 50, 5, 12) + code4(2, 0, 2, 2, 60, 6, 24) + code4(3, 0, 0, 4, 5, 1, 14) +
                          code4(4, 2, 0, 0, 70, 7, 10);
  const std::pair<const char*, const char*> built[] = {{"I -43d", " =>   General multiplicity:  48"},
                                                       {"P 2 2 2 2", " =>   General multiplicity:   4"}};
  for (const auto& [symbol, line] : built) {
    SCOPED_TRACE(symbol);
    RunResult a = run("symbol", {{"t.red", red(std::string("HKL_T 4\nSPGR ") + symbol + "\n")}, {"t.hkl", hkl}});
    ASSERT_EQ(a.r.status, 0) << a.r.out;
    EXPECT_NE(a.file("t.out").find(line), std::string::npos) << a.file("t.out");
  }
  RunResult b = run("open", {{"t.red", red("HKL_T 4\nSPGR P 3d\n")}, {"t.hkl", hkl}});
  EXPECT_NE(b.r.status, 0);
  EXPECT_NE(b.r.out.find(" => The space group \"P 3d\" cannot be built:  Translations that do not close on the lattice"),
            std::string::npos)
      << b.r.out;
}

// Tabs are white space in the input file, and the tags of lines 2 and 3
// are counted from their first word: before the first word, between words
// and after the last, and indented, the outputs are those of the file with
// blanks (CELL<TAB> and WAVE<TAB> had been passed over, OUTFIL<TAB>demo
// named the outputs with a leading tab, an indented INPFIL looked for the
// file " IL demo.hkl").
TEST(ReduxaRunCommandLine, TabsAndIndentationReadAsBlanks) {
  const std::string hkl = klvr_test::read_file(klvr_test::source_path("examples/reduxa/demo.hkl"));
  const std::string plain = klvr_test::read_file(klvr_test::source_path("examples/reduxa/demo.red"));
  const std::string tabbed =
      "TITLE Monoclinic crystal, P 21/c: equivalents merged, absences rejected\n  INPFIL demo.hkl\nOUTFIL\tdemo\t\n"
      "HKL_T\t4\n\tSPGR P 21/c\nCELL\t5.1 7.3\t8.2 90 104 90\t\nWAVE\t0.84\n  WARN 0.25\n";
  const RunResult a = run("tabs_plain", {{"demo.red", plain}, {"demo.hkl", hkl}}, {"demo"});
  const RunResult b = run("tabs_tabbed", {{"demo.red", tabbed}, {"demo.hkl", hkl}}, {"demo"});
  EXPECT_EQ(a.r.status, 0) << a.r.out;
  EXPECT_EQ(b.r.status, 0) << b.r.out;
  int compared = 0;
  for (const auto& e : fs::directory_iterator(a.dir)) {
    const std::string name = e.path().filename().string();
    if (name == "demo.red" || name == "demo.hkl") continue;
    SCOPED_TRACE(name);
    ASSERT_TRUE(b.has(name));
    EXPECT_EQ(b.file(name), a.file(name));
    ++compared;
  }
  EXPECT_GE(compared, 3);
}

}  // namespace
