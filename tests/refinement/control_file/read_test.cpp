// The reader of the head and pattern lines: edge cases of the layouts, Job
// lines, weights, wavelength, cycle and range lines, background points,
// excluded regions and scattering-factor entries; bad input with its line.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "library/math/string_utilities.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/control_file/control_file.h"
#include "refinement/state/global_state.h"
#include "tests/refinement/control_file/control_file_test_support.h"
#include "tests/support/files.h"

namespace cf_test {

// A single-pattern file: Job line, flags, wavelength, cycle line, two
// background points, the refined count and the zero line. Each piece can be
// replaced by a test.
struct Single_File {
  // The defaults agree with each other: the job line gives Nba 2, so points holds two lines, and
  // Nsc and Nex are 0, so scatt and regions stay empty. A test that changes one of these counts
  // has to change the matching piece as well.
  std::string title = "COMM reader test";
  std::string comments = "! Files => DAT-file: t,  PCR-file: t\n";
  std::string job = "   0   7   1   2   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0";
  std::string wght;
  std::string flags = "   0   0   1   0   1   0   0   0   0   1   0   0   0   0   0   0   0";
  std::string wave = " 1.540560 1.544390  0.50000   40.000  8.0000  0.7998  0.0000   40.00    0.0000  0.0000";
  // Goes straight between the wavelength line and the next "!" line, so unlike wave and cycle it
  // must bring its own newline after every command.
  std::string vary_fix;
  std::string cycle = " 10  0.10  1.00  1.00  1.00  1.00     10.0000   0.020000   120.0000   0.000   0.000";
  // points, regions and scatt are joined with nothing in between, so each line in them must end in
  // a newline.
  std::string points = "      10.0000       100.0000          0.00\n     120.0000       100.0000          0.00\n";
  std::string regions;
  std::string scatt;
  std::string rest = "!\n       0    !Number of refined parameters\n  0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0\n";
  std::string text() const {
    std::string t = title + "\n" + comments;
    t += "!Job Npr Nph Nba Nex Nsc Nor Dum Iwg Ilo Ias Res Ste Nre Cry Uni Cor Opt Aut\n" + job + "\n";
    if (!wght.empty()) t += wght + "\n";
    t += "!\n!Ipr Ppl Ioc Mat Pcr Ls1 Ls2 Ls3 NLI Prf Ins Rpa Sym Hkl Fou Sho Ana\n" + flags + "\n!\n";
    t += "! Lambda1  Lambda2    Ratio ...\n" + wave + "\n" + vary_fix + "!\n";
    t += "!NCY  Eps  R_at  R_an  R_pr  R_gl     Thmin       Step       Thmax    PSD    Sent0\n" + cycle + "\n!\n";
    t += points + regions + scatt + rest;
    return t;
  }
};

// Reads the text as t.pcr on unit 1; returns findfmt_status.
inline int read_pcr(const std::string& text, bool editor = false, const char* name = "t") {
  // The file is written to the working directory and overwritten by each call that uses the same
  // name, so a test can read many variants one after another.
  const std::string file = std::string(name) + ".pcr";
  klvr_test::write_file(file, text);
  rt::OpenOptions o;
  o.status = rt::OpenStatus::old_;
  // -999 marks a file that could not be opened, which keeps it apart from the statuses the tests
  // expect of the reader, such as 100, 3, -1 and -2. Returning here leaves the run names, editor
  // mode and section readers untouched.
  if (rt::open_unit(tessaro::control_unit, file, o) != 0) return -999;
  tessaro::run_identity.file_code = rt::ftext(512, name);
  tessaro::run_identity.data_file_name(1) = rt::ftext(512, name);
  tessaro::run_identity.data_file_ext(1) = rt::ftext(6);
  tessaro::control_file_editor_mode = editor;
  // These files end before the first phase.
  tessaro::phase_section_readers = {nullptr, nullptr, nullptr, nullptr, nullptr};
  // The names, the editor mode and the emptied section readers are globals that have to be in
  // place before this call, because the reader is given no arguments.
  tessaro::read_control_file();
  // Puts back a default set of readers, clears the editor mode and closes the unit, so that
  // neither a null reader nor the editor mode of one call carries over into the next, and unit 1
  // is free to be opened again.
  tessaro::phase_section_readers = tessaro::Phase_Section_Readers{};
  tessaro::control_file_editor_mode = false;
  rt::close_unit(tessaro::control_unit);
  // The status is a global left behind by the read, not a return value of the reader. It is 0 for
  // a file that was read to its end; the texts that go with a failure are fetched separately
  // through messages().
  return klvr_string_utilities::findfmt_status;
}

}  // namespace cf_test

namespace {

using namespace tessaro;
using cf_test::read_pcr;
using cf_test::Single_File;
using control_file_test::messages;
using control_file_test::replaced;
namespace su = klvr_string_utilities;

// Const, so the tests can inspect the pattern settings but not change them by accident; the
// resolution-file stub below writes through pattern_control itself.
const auto& pc = pattern_control;
auto& h = control_file_head;

std::string multi_file(const std::string& npatt_line, const std::string& wpat_line) {
  std::string t = "Two patterns\n" + npatt_line + "\n" + wpat_line + "\n";
  t += "!Nph Dum Ias Nre Cry Opt Aut\n   1   0   0   0   0   0   0\n";
  t += "!Job Npr Nba Nex Nsc Nor Iwg Ilo Res Ste Uni Cor Anm Int\n";
  t += "   0   7   2   0   0   0   0   0   0   0   0   0   0   0  !-> Patt#: 1\n";
  t += "   0   7   2   0   0   0   0   0   0   0   0   0   0   0  !-> Patt#: 2\n!\n";
  t += "!File names of data(patterns) files\np1.dat\np2\n!\n";
  t += "!Mat Pcr NLI Rpa Sym Sho\n   0   1   0   0   0   0\n!Ipr ...\n";
  t += "   0   0   1   0   0   0   1   0   0   0   0\n   0   0   1   0   0   0   1   0   0   0   0\n!\n";
  // Ends with its own "!" line, so that the same text can be appended once for each pattern.
  const std::string wave =
      " 1.540560 1.544390  0.50000   40.000  8.0000  0.7998  0.0000   40.00    0.0000  0.0000\n!\n";
  t += wave + wave;
  t += "!NCY\n 10  0.10  1.00  1.00  1.00  1.00\n  10.0 0.02 120.0 0 0\n  10.0 0.02 120.0 0 0\n!\n";
  t += " 10 100 0\n 120 100 0\n 10 100 0\n 120 100 0\n";
  t += "       0    !Number of refined parameters\n";
  t += "  0 0 0 0 0 0 0 0 0\n  0 0 0 0 0 0 0 0 0\n";
  return t;
}

class ControlFileRead : public ::testing::Test {
 protected:
  // Creates the data files named by multi_file. The second exists as p2.int and is listed there as
  // plain p2, which is what exercises the fallback to another extension.
  void SetUp() override {
    screen_state.run_mode = 0;
    klvr_test::write_file("p1.dat", "x\n");
    klvr_test::write_file("p2.int", "x\n");
  }
};

TEST_F(ControlFileRead, MinimalSingleFileReads) {
  ASSERT_EQ(read_pcr(Single_File{}.text()), 0) << messages();
  EXPECT_TRUE(h.single_pattern_layout);
  EXPECT_EQ(rt::trim(h.title), "COMM reader test");
  // No Chi2 comment is present in this file, so 1.0e8 is the starting value the head keeps.
  EXPECT_FLOAT_EQ(h.initial_chi2, 1.0e8f);
  EXPECT_EQ(run_control.ncy, 10);
  EXPECT_FLOAT_EQ(pc.thmax(1), 120.0f);
  // The second background point has its position in bkg_pos(2, 1) and its intensity in parameter
  // 15 of the pattern; the first point therefore sits in parameter 14.
  EXPECT_FLOAT_EQ(h.bkg_pos(2, 1), 120.0f);
  EXPECT_FLOAT_EQ(pattern_parameters.value(15, 1), 100.0f);
}

TEST_F(ControlFileRead, WeightsAndFlags) {
  // One row gives the two input lines, then the expected weights w1 and w2 and the expected use
  // flags f1 and f2 of the two patterns.
  struct C {
    const char* npatt;
    const char* wpat;
    float w1, w2;
    int f1, f2;
  };
  // Weights are expected divided by their sum: 1.0 and 3.0 give 0.25 and 0.75. In the second row
  // pattern 2 is switched off and both weights come out as 1.0, which fits a sum taken over the
  // used patterns: 2.0 / 2.0. In the last row the flags stand in columns 10 and 12, so the 0 has
  // no effect and both patterns stay in use.
  const C cases[] = {
      {"NPATT      2        1 1", "W_PAT  2.0 2.0", 0.5f, 0.5f, 1, 1},
      {"NPATT      2        1 0", "W_PAT  2.0 2.0", 1.0f, 1.0f, 1, 0},
      {"npatt      2        1 1", "W_PAT  3.0", 0.5f, 0.5f, 1, 1},  // too few weights: 1.0 each
      {"NPATT  2 1 0", "W_PAT  1.0 3.0", 0.25f, 0.75f, 1, 1},       // flags before column 15 are not seen
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.npatt);
    ASSERT_EQ(read_pcr(multi_file(c.npatt, c.wpat)), 0) << messages();
    EXPECT_FALSE(h.single_pattern_layout);
    EXPECT_EQ(run_dimensions.npatt, 2);
    EXPECT_FLOAT_EQ(h.w_pat(1), c.w1);
    EXPECT_FLOAT_EQ(h.w_pat(2), c.w2);
    EXPECT_EQ(h.pattern_use_flag(1), c.f1);
    EXPECT_EQ(h.pattern_use_flag(2), c.f2);
    // A name without a dot falls back to .int when no .dat exists.
    EXPECT_EQ(rt::trim(run_identity.data_file_ext(2)), ".int");
  }
}

// Cry is the fifth number of the line being replaced. Cry 1 reduces the run to one pattern
// although NPATT says 2, while Cry 2 and 3 with two patterns are refused.
TEST_F(ControlFileRead, SingleCrystalKeepsOnePatternOfWeightOne) {
  std::string t = replaced(multi_file("NPATT      2        1 1", "W_PAT  1 1"), "   1   0   0   0   0   0   0\n",
                           "   1   0   0   0   1   0   0\n");
  // A job without a powder pattern keeps one pattern: one line of output
  // flags, no wavelength and no range.
  t = replaced(t, "   0   0   1   0   0   0   1   0   0   0   0\n   0   0   1", "   0   0   1");
  // Cuts the text at the first wavelength and continues with the cycle line and the refined count,
  // so a reader that still asked for a wavelength, range or background line would run into the
  // wrong text and fail.
  t = t.substr(0, t.find(" 1.540560")) + "!NCY\n 10  0.10  1.00  1.00  1.00  1.00\n       0    !N\n";
  ASSERT_EQ(read_pcr(t), 0) << messages();
  EXPECT_EQ(run_dimensions.npatt, 1);
  EXPECT_FLOAT_EQ(h.w_pat(1), 1.0f);
  // A search works on one pattern: two are refused at the NPATT line,
  // the search and the count named, where the rest of the file, laid out
  // for one pattern, had failed at a line of its own.
  for (const char* cry : {"   1   0   0   0   2   0   0\n", "   1   0   0   0   3   0   0\n"}) {
    SCOPED_TRACE(cry);
    const std::string search = replaced(multi_file("NPATT      2        1 1", "W_PAT  1 1"),
                                        "   1   0   0   0   0   0   0\n", cry);
    EXPECT_EQ(read_pcr(search), 100);
    EXPECT_EQ(control_file_test::last_message(), rt::trim(control_file_test::at_line(2)));
    EXPECT_NE(messages().find("a search works on one pattern, where NPATT gives  2"), std::string::npos) << messages();
  }
}

TEST_F(ControlFileRead, ChiCommentAndEcho) {
  Single_File f;
  // The title holds the word Print_PCR, and the test then expects debug_PCR.lst to repeat the
  // input, comments included, in file order. That is why echo[3] is the job line, the fourth line
  // of the file.
  f.title = "COMM test with Print_PCR";
  f.comments = "! Current global Chi2 (Bragg contrib.) =     12.50\n";
  ASSERT_EQ(read_pcr(f.text()), 0) << messages();
  EXPECT_FLOAT_EQ(h.initial_chi2, 12.5f);
  EXPECT_TRUE(initial_chi2_read);
  const auto echo = klvr_test::read_lines("debug_PCR.lst");
  ASSERT_GE(echo.size(), 5u);
  EXPECT_EQ(echo[0], "COMM test with Print_PCR");
  EXPECT_EQ(echo[1], "! Current global Chi2 (Bragg contrib.) =     12.50");
  EXPECT_EQ(echo[3], "   0   7   1   2   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0");
}

// Checks the values the reader replaces or splits up rather than refuses, each row with the full
// set of expected results so that an unwanted side effect on a neighbouring value also shows.
TEST_F(ControlFileRead, JobAndWavelengthRules) {
  struct C {
    const char* name;
    std::string job, wave, cycle;
    int job1, nph, iabscor;
    float wdt, ratio, mur, eps, bkpos;
    int ncy, ratio_negative;
  };
  const std::string job0 = Single_File{}.job;
  const std::string cyc = Single_File{}.cycle;
  // Wdt 2.0 is raised to 3.0, while 5.0 is kept. A negative Ratio is stored as 0.5 with its sign
  // moved to ratio_negative, and muR -1.2 becomes 1.2 with iabscor 4 in place of 2. Eps 0 becomes
  // 0.01 and NCY 0 becomes 1. Bkpos 0 becomes 55, which is (120 - 10) / 2 for the range on the
  // cycle line.
  const C cases[] = {
      {"Wdt 2 becomes 3", job0, " 1.54 1.54 0.5 40 2.0 0.8 0 40 0 0", cyc, 0, 1, 2, 3.0f, 0.5f, 0.0f, 0.1f, 40.0f, 10,
       0},
      {"Wdt 5 stays", job0, " 1.54 1.54 0.5 40 5.0 0.8 0 40 0 0", cyc, 0, 1, 2, 5.0f, 0.5f, 0.0f, 0.1f, 40.0f, 10, 0},
      {"negative Ratio and muR", job0, " 1.54 1.54 -0.5 40 8 0.8 -1.2 40 0 0", cyc, 0, 1, 4, 8.0f, 0.5f, 1.2f, 0.1f,
       40.0f, 10, 1},
      {"Eps 0, NCY 0, Bkpos 0", job0, " 1.54 1.54 0.5 0 8 0.8 0 40 0 0", "  0  0.00 1 1 1 1  10.0 0.02 120.0 0 0", 0, 1,
       2, 8.0f, 0.5f, 0.0f, 0.01f, 55.0f, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Single_File f;
    f.job = c.job;
    f.wave = c.wave;
    f.cycle = c.cycle;
    ASSERT_EQ(read_pcr(f.text()), 0) << messages();
    EXPECT_EQ(pc.job(1), c.job1);
    EXPECT_EQ(run_control.nph, c.nph);
    EXPECT_EQ(pc.iabscor(1), c.iabscor);
    EXPECT_FLOAT_EQ(pc.wdt(1), c.wdt);
    EXPECT_FLOAT_EQ(pc.ratio_pair(1)[1], c.ratio);
    EXPECT_FLOAT_EQ(pc.mur(1), c.mur);
    EXPECT_FLOAT_EQ(run_control.eps, c.eps);
    EXPECT_FLOAT_EQ(pc.bkpos(1), c.bkpos);
    EXPECT_EQ(run_control.ncy, c.ncy);
    EXPECT_EQ(h.ratio_negative(1), c.ratio_negative);
  }
}

TEST_F(ControlFileRead, CryFourMapsJobAndSkipsWavelength) {
  // The job line asks for Job 1, no phases, two background points and Cry 4, and the file then
  // holds just flags, cycle line and refined count. The test passes when the reader does not look
  // for a wavelength, range or background, turns Job 1 into 3, raises Nph from 0 to 1 and sets the
  // refined count of 5 to 0.
  std::string t = "COMM cry 4\n!Job...\n";
  t += "   1   7   0   2   0   0   0   0   0   0   0   0   0   0   4   0   0   0   0\n";
  t += "   0   0   1   0   1   0   0   0   0   1   0   0   0   0   0   0   0\n";
  t += " 10  0.10  1.00  1.00  1.00  1.00\n       5    !Number of refined parameters\n";
  ASSERT_EQ(read_pcr(t), 0) << messages();
  EXPECT_EQ(pc.job(1), 3);
  EXPECT_EQ(run_control.nph, 1);
  EXPECT_EQ(run_control.nref_par, 0);
  EXPECT_TRUE(h.int_flag(1));
  EXPECT_FLOAT_EQ(pc.ratio_pair(1)[1], 0.0f);
}

TEST_F(ControlFileRead, BackgroundCountsAndRegions) {
  struct C {
    const char* name;
    int nba;
    int nex;
    int status;
  };
  // Both sides of each limit: 277 background points and 30 excluded regions are read, one more of
  // either is refused. The sign of Nba does not count towards the limit.
  const C cases[] = {{"Nba -277", -277, 0, 0}, {"Nba 278", 278, 0, 100}, {"Nex 30", 2, 30, 0}, {"Nex 31", 2, 31, 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Single_File f;
    // The five-wide field leaves a blank before -277, so it stays separate from the Nph in front
    // of it. The fourteen zeros complete the nineteen numbers of the job line.
    f.job = "   0   7   1" + rt::fmt("(i5)", c.nba) + rt::fmt("(i4)", c.nex) +
            "   0   0   0   0   0   0   0   0   0   0   0   0   0   0";
    f.points.clear();
    // The points start at 5.4 and rise by 0.4, so the 277th lies at 115.8 and all positions are
    // distinct and increasing.
    for (int k = 1; k <= std::abs(c.nba); ++k)
      f.points += rt::fmt("(2f10.2,f6.1)", 5.0f + float(k) * 0.4f, 10.0f, 0.0f) + "\n";
    for (int k = 1; k <= c.nex; ++k) f.regions += rt::fmt("(2f10.2)", float(k), float(k) + 0.5f) + "\n";
    EXPECT_EQ(read_pcr(f.text()), c.status) << messages();
    if (c.status == 100) {
      const std::string m = messages();
      EXPECT_NE(m.find(c.nba > 277 ? "Too many background points" : "Too many excluded regions"), std::string::npos);
      EXPECT_NE(m.find("at line:      4 !"), std::string::npos) << m;
    } else {
      EXPECT_EQ(pc.nba(1), std::abs(c.nba));
      // The count is stored without its sign and the sign is kept apart as -1 or 1, so both halves
      // are checked; -277 has to give 277 and -1.
      EXPECT_EQ(h.nba_sign(1), c.nba < 0 ? -1 : 1);
    }
  }
}

// The excluded region 5 to 10 covers the point at 7.0 but not the one at 20.0. VARY backgd must
// therefore give code 0 to parameter 14 and code 1 to parameter 15.
TEST_F(ControlFileRead, VaryBackgdSkipsExcludedPoints) {
  Single_File f;
  f.job = "   0   7   1   2   1   0   0   0   0   0   0   0   0   0   0   0   0   0   0";
  f.vary_fix = "VARY backgd\n";
  f.points = "   7.0 100.0 0.0\n  20.0 100.0 0.0\n";
  f.regions = "   5.0  10.0\n";
  ASSERT_EQ(read_pcr(f.text()), 0) << messages();
  EXPECT_FLOAT_EQ(pattern_parameters.code(14, 1), 0.0f);
  EXPECT_FLOAT_EQ(pattern_parameters.code(15, 1), 1.0f);
  EXPECT_TRUE(h.background_refined(1));
  // The commands act in the order written, so the later FIX undoes the VARY: background_refined
  // has to be false again.
  f.vary_fix = "VARY backgd\nFIX backgd\n";
  ASSERT_EQ(read_pcr(f.text()), 0) << messages();
  EXPECT_FLOAT_EQ(pattern_parameters.code(14, 1), 0.0f);
  EXPECT_FALSE(h.background_refined(1));
  // The editor reads no VARY/FIX lines.
  f.vary_fix.clear();
  ASSERT_EQ(read_pcr(f.text(), true), 0) << messages();
}

// Gives a heading line for Fe, then one line per point with j = 1 stored as 0.010 and 25.9, and on
// request the line -100.0 that closes the table. It adds points + 1 lines, or points + 2 with the
// closing line.
std::string table_entry(int points, bool end_line) {
  std::string t = "Fe   1.0 2.0 0\n";
  for (int j = 1; j <= points; ++j) t += rt::fmt("(f8.3,1x,f12.5)", 0.01f * float(j), 26.0f - 0.1f * float(j)) + "\n";
  if (end_line) t += "  -100.0\n";
  return t;
}

TEST_F(ControlFileRead, ScatteringEntries) {
  struct C {
    const char* name;
    int nsc;
    int job;
    std::string entries;
    int status;
    int count;  // points of entry 1, or pairs before its coefficients
  };
  // A negative Nsc announces a tabulated entry and a positive one an entry with coefficients. A
  // table holds up to 59 points. The pairs in front of the nine coefficients are counted until the
  // longer line arrives, two of them here. In the last row the type 2 entry has no coefficient
  // line of its own, so the nine numbers belong to the second entry.
  const C cases[] = {
      {"table of 58", -1, 0, table_entry(58, true), 0, 58},
      {"table of 59 with its end line", -1, 0, table_entry(59, true), 0, 59},
      {"table of 60", -1, 0, table_entry(60, true), 100, 0},
      {"coefficients after two pairs", 1, 0, "Ox 0 0 0\n 0.1 8 0\n 0.2 7 0\n 1 2 3 4 5 6 7 8 9\n", 0, 2},
      {"type 2 and a neutron type 1", 2, 1, "Ab 1 0 2\nCd 1 0 1\n 1 2 3 4 5 6 7 8 9\n", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Single_File f;
    // The number of entries is formatted four wide, so that -1, 1 and 2 all keep the job line at
    // nineteen separate numbers.
    f.job = "   " + std::to_string(c.job) + "   7   1   2   0" + rt::fmt("(i4)", c.nsc) +
            "   0   0   0   0   0   0   0   0   0   0   0   0   0";
    f.scatt = c.entries;
    EXPECT_EQ(read_pcr(f.text()), c.status) << messages();
    if (c.status != 0) {
      EXPECT_NE(messages().find("at line:     77 !"), std::string::npos) << messages();
      continue;
    }
    const auto& e = control_file_head.entry(1, 1);
    // Tables and coefficient entries keep their counts in different members, so the sign of Nsc
    // decides which one is compared.
    EXPECT_EQ(c.nsc < 0 ? e.count : e.pair_count, c.count);
    if (c.nsc == 2) {
      EXPECT_EQ(control_file_head.entry(2, 1).type, 1);
      // f[8] is the ninth and last coefficient; finding 9.0 there shows that the whole line was
      // stored, and under the second entry.
      EXPECT_FLOAT_EQ(control_file_head.entry(2, 1).f[8], 9.0f);
    }
  }
}

TEST_F(ControlFileRead, WeightingLines) {
  struct C {
    const char* line;
    float w1;  // 0: refused at the WGHT line (line 6)
    bool refine;
  };
  // A good line has six numbers, optionally followed by the word refine, which is matched in lower
  // case: REFINE is accepted but does not switch the refinement on. The refused lines have a
  // malformed or non-finite number in one place, or too few numbers.
  const C cases[] = {{"WGHT 0.5 0 0 0 0 0.3 refine", 0.5f, true},
                     {"WGHT 0.5 0 0 0 0 0.3 REFINE", 0.5f, false},
                     {"WGHT 0.5 0 0 0 0 0.3", 0.5f, false},
                     {"wght bad", 0, false},
                     {"WGHT 0.5000 0.1000 1e 0.0000 0.0000 0.3333 refine", 0, false},
                     {"WGHT 0.5000 0.1000 -- 0.0000 0.0000 0.3333 refine", 0, false},
                     {"WGHT 0.5000 -+1 0.1 0.0000 0.0000 0.3333 refine", 0, false},
                     {"WGHT 0.5000 0.1000 0.1 . 0.0000 0.3333 refine", 0, false},
                     {"WGHT 0.5000 0.1000 0.1 nan 0.0000 0.3333 refine", 0, false},
                     {"WGHT 0.5000 0.1000 0.1 0.2", 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Single_File f;
    // Iwg, the ninth number of the job line, is 3 here, and that is what makes the reader expect a
    // WGHT line.
    f.job = "   0   7   1   2   0   0   0   0   3   0   0   0   0   0   0   0   0   0   0";
    f.wght = std::string("! weights\n") + c.line;
    if (c.w1 == 0) {
      EXPECT_EQ(read_pcr(f.text()), 100) << messages();
      EXPECT_NE(messages().find("WGHT"), std::string::npos) << messages();
      EXPECT_NE(messages().find("at line:      6 !"), std::string::npos) << messages();
      continue;
    }
    ASSERT_EQ(read_pcr(f.text()), 0) << messages();
    EXPECT_FLOAT_EQ(h.weighting(1)[0], c.w1);
    EXPECT_EQ(h.weighting_refine(1), c.refine);
    // The cycle count still being 10 shows that the extra lines were consumed exactly and the rest
    // of the file stayed in step.
    EXPECT_EQ(run_control.ncy, 10);
  }
}

TEST_F(ControlFileRead, BadInputNamesItsLine) {
  const Single_File base;
  const std::string ok = base.text();
  Single_File vf;
  vf.vary_fix = "! commands\nVARY zero\nFIX ratio\n";
  Single_File many;
  // Sets Nsc to 17. The entries themselves are not supplied, because the refusal is expected at
  // the job line.
  many.job = "   0   7   1   2   0  17   0   0   0   0   0   0   0   0   0   0   0   0   0";
  struct C {
    const char* name;
    std::string text;
    int status;         // 0: any non-zero status
    int line;           // 0: no line named
    const char* first;  // text of the first message line ("" not checked)
  };
  const std::string multi = multi_file("NPATT      2        1 1", "W_PAT  1 1");
  const C cases[] = {
      {"empty file", "", -2, 0, "  Error reading the *.PCR at the first line"},
      {"end inside the comment block", "COMM\n! only comments\n", -2, 3, ""},
      {"NPATT count unreadable", replaced(multi, "NPATT      2", "NPATT      x"), 100, 2, ""},
      {"NPATT above 50", replaced(multi, "NPATT      2", "NPATT     51"), 100, 2, ""},
      {"W_PAT sum zero", replaced(multi, "W_PAT  1 1", "W_PAT  0 0"), 100, 3, ""},
      {"missing W_PAT line", "T\nNPATT      2\n", 100, 3, ""},
      {"W_PAT weight infinite", replaced(multi, "W_PAT  1 1", "W_PAT  1 Inf"), 0, 3,
       " FindFMT: item  2 of the data line is not a finite number"},
      {"W_PAT weight not a number", replaced(multi, "W_PAT  1 1", "W_PAT  NaN 1"), 0, 3,
       " FindFMT: item  1 of the data line is not a finite number"},
      {"bad Job field",
       replaced(ok, base.job, "   0   7   1   2   0   0   0   0   0   0   0   0   0   0   0   0   0   0 0.5"), 3, 4,
       " FindFMT: integer field found real !"},
      // The integer without an opposite: refused on its own line, before
      // a code's size is taken.
      {"Job -2147483648",
       replaced(ok, base.job, "-2147483648   7   1   2   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0"), 0,
       4, " FindFMT: item  1 of the data line is beyond the integers of a code"},
      {"flag -2147483648", replaced(ok, base.flags, "   0   0   1   0   1   -2147483648"), 0, 7,
       " FindFMT: item  6 of the data line is beyond the integers of a code"},
      {"lone sign in an integer field",
       replaced(ok, base.job, "   0   7   1   2   0   0   0   0   0   0   0   0   0 - 0"), 0, 4, ""},
      {"too many scattering entries", many.text(), 100, 4, ""},
      {"data file missing", replaced(multi, "p2\n", "nofile\n"), 100, 12,
       " The data file: nofile.int does not exist! -> Pattern#  2"},
      {"bad flags line", replaced(ok, base.flags, "   0   0   1   0   1   a"), 0, 7, ""},
      {"bad wavelength field", replaced(ok, base.wave, " 1.54x 1.54"), 0, 10, ""},
      {"bad cycle line after VARY/FIX", replaced(vf.text(), base.cycle, " 1.5 0.1"), 3, 16, ""},
      {"bad background point", replaced(ok, "     120.0000       100.0000", "     120.0000       1e"), 0, 16, ""},
      {"refined count real", replaced(ok, "       0    !Number", "     0.5    !Number"), 3, 18, ""},
      // The fixed limits of the phases and of the parameters (MaxPARAM),
      // at the line that declares the count.
      {"Nph above the phases held",
       replaced(ok, base.job, "   0   7  17   2   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0"), 100, 4,
       "          Number of phases:           17"},
      {"Nph negative",
       replaced(ok, base.job, "   0   7  -1   2   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0"), 100, 4,
       ""},
      {"Nph above the phases held, two patterns",
       replaced(multi, "   1   0   0   0   0   0   0\n", "  17   0   0   0   0   0   0\n"), 100, 5, ""},
      {"refined count above MaxPARAM", replaced(ok, "       0    !Number", "99999999    !Number"), 100, 18,
       "          Number of refined parameters:     99999999"},
      {"refined count MaxPARAM + 1", replaced(ok, "       0    !Number", "     501    !Number"), 100, 18, ""},
      {"end of file in the points", ok.substr(0, ok.find("     120.0000")), -1, 16, ""},
  };
  // A status of 0 in the table stands for a failure whose code is left open, so it is tested as
  // non-zero; it does not mean that the file should read.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int st = read_pcr(c.text);
    if (c.status != 0) {
      EXPECT_EQ(st, c.status) << messages();
    } else {
      EXPECT_NE(st, 0);
    }
    const std::string m = messages();
    if (c.line > 0) {
      EXPECT_NE(m.find("=> Please check your input file at line: " + rt::fmt("(i6)", c.line) + " !"), std::string::npos)
          << m;
    }
    if (*c.first != 0) {
      EXPECT_EQ(m.substr(0, m.find('\n')), c.first) << m;
    }
  }
  // The limits themselves still read.
  EXPECT_EQ(read_pcr(replaced(ok, "       0    !Number", "     500    !Number")), 0) << messages();
  EXPECT_EQ(
      read_pcr(replaced(ok, base.job, "   0   7  16   2   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0")),
      0)
      << messages();
}

// A value of the head or the pattern lines that its listing field cannot
// show is refused at its line, naming the value; the values at the edge of
// their fields, and those the reader replaces, still read.
TEST_F(ControlFileRead, ValuesTheListingCannotShowAreRefusedAtTheirLine) {
  const Single_File base;
  const std::string ok = base.text();
  const std::string wave = base.wave;
  const std::string cycle = base.cycle;
  // The wavelength line with field k (from 0) replaced.
  auto wave_with = [&](int k, const std::string& v) {
    std::string fields[10] = {"1.540560", "1.544390", "0.50000", "40.000", "8.0000",
                              "0.7998",   "0.0000",   "40.00",   "0.0000", "0.0000"};
    fields[k] = v;
    std::string l;
    for (const auto& x : fields) l += " " + x;
    return replaced(ok, wave, l);
  };
  // Replaces one of the six leading numbers, where 2 to 5 are R_at, R_an, R_pr and R_gl. The range
  // values are put back after them, since the replaced text covers the whole line.
  auto cycle_with = [&](int k, const std::string& v) {
    std::string fields[6] = {"10", "0.10", "1.00", "1.00", "1.00", "1.00"};
    fields[k] = v;
    std::string l;
    for (const auto& x : fields) l += " " + x;
    return replaced(ok, cycle, l + "  10.0 0.02 120.0 0 0");
  };
  // The six-wide fields leave a blank in front of -9999 and 10000, so that neither runs into the
  // number before it.
  auto job_with = [&](int nex, int res) {
    return replaced(ok, base.job,
                    "   0   7   1   2" + rt::fmt("(i6)", nex) + "   0   0   0   0   0   0" + rt::fmt("(i6)", res) +
                        "   0   0   0   0   0   0   0");
  };
  Single_File scatt;
  scatt.job = "   0   7   1   2   0   1   0   0   0   0   0   0   0   0   0   0   0   0   0";
  scatt.scatt = "Ox 0.5 -9999 0\n 1 2 3 4 5 6 7 8 9\n";
  struct C {
    const char* name;
    std::string text;
    int line;
    const char* what;  // the start of the message
  };
  // Most values are far out of range, but R_gl 99.996 is a near miss: with two decimals it would
  // round to 100.00, above the 99.99 allowed. Res 10000 and Cthm -1.01 likewise lie just outside
  // their ranges.
  const C refused[] = {
      {"R_at 2147483648", cycle_with(2, "2147483648"), 13,
       " The relaxation factor R_at = 0.214748E+10 lies outside -9.99 to 99.99"},
      {"R_an -9999", cycle_with(3, "-9999"), 13, " The relaxation factor R_an ="},
      {"R_pr 1e38", cycle_with(4, "1e38"), 13, " The relaxation factor R_pr ="},
      {"R_gl 99.996", cycle_with(5, "99.996"), 13, " The relaxation factor R_gl ="},
      {"Lambda1 1e38", wave_with(0, "1e38"), 10,
       " The wavelength Lambda1 of pattern  1 = 0.100000E+39 lies outside -9.99999 to 99.99999"},
      {"Lambda2 -9999", wave_with(1, "-9999"), 10, " The wavelength Lambda2 of pattern  1 ="},
      {"Ratio 2147483648", wave_with(2, "2147483648"), 10, " The intensity ratio Ratio of pattern  1 ="},
      {"Ratio -1000", wave_with(2, "-1000"), 10, " The intensity ratio Ratio of pattern  1 ="},
      {"Cthm 1e38", wave_with(5, "1e38"), 10,
       " The cosine of the monochromator angle Cthm of pattern  1 = 0.100000E+39 lies outside -1 to 1"},
      {"Cthm -1.01", wave_with(5, "-1.01"), 10, " The cosine of the monochromator angle Cthm of pattern  1 ="},
      {"muR -9999", wave_with(6, "-9999"), 10, " The absorption muR of pattern  1 ="},
      {"2nd-muR -9999", wave_with(9, "-9999"), 10, " The second absorption 2nd-muR of pattern  1 ="},
      {"Bkpos 1e38", wave_with(3, "1e38"), 10, " The background origin Bkpos of pattern  1 ="},
      {"Wdt 1e38", wave_with(4, "1e38"), 10, " The base of the peaks Wdt of pattern  1 ="},
      {"Nex -9999", job_with(-9999, 0), 4, " A negative number of excluded regions Nex:       -9999"},
      {"Res -9999", job_with(0, -9999), 4, " The resolution code Res of pattern  1 = -9999 lies outside -999 to 9999"},
      {"Res 10000", job_with(0, 10000), 4, " The resolution code Res of pattern  1 ="},
      {"Dfpp -9999", scatt.text(), 17,
       " Dfpp of the scattering entry Ox = -9999.00 lies outside -99.999999 to 999.999999"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(read_pcr(c.text), 100) << messages();
    const std::string m = messages();
    // rfind with a start of 0 can match nowhere but at the beginning, so this demands that the
    // naming message comes first and leaves the rest of its text open.
    EXPECT_EQ(m.rfind(c.what, 0), 0u) << m;
    EXPECT_NE(m.find("=> Please check your input file at line: " + rt::fmt("(i6)", c.line) + " !"), std::string::npos)
        << m;
  }
  // Values at the ends of the allowed ranges, which are inclusive, and values that would not fit
  // but never reach the listing as given: Ratio loses its sign, and Bkpos and Wdt are replaced. A
  // range check made ahead of those replacements would wrongly refuse the last two.
  const std::pair<const char*, std::string> kept[] = {
      {"R_at 99.99, R_an -9.99", replaced(cycle_with(2, "99.99"), " 1.00 1.00 1.00", " -9.99 1.00 1.00")},
      {"Lambda2 99.99999", wave_with(1, "99.99999")},
      {"Ratio -0.5 (a flag by its sign)", wave_with(2, "-0.5")},
      {"Cthm 1", wave_with(5, "1.0")},
      {"Cthm -1", wave_with(5, "-1.0")},
      {"muR -999.99", wave_with(6, "-999.99")},
      {"Bkpos -9999 (replaced by the middle)", wave_with(3, "-9999")},
      {"Wdt -9999 (raised to 3)", wave_with(4, "-9999")},
  };
  for (const auto& [name, text] : kept) {
    SCOPED_TRACE(name);
    EXPECT_EQ(read_pcr(text), 0) << messages();
  }
}

// Stands in for a resolution-file reader that succeeds. It does not look at t.irf but sets a range
// of 5 to 100 in steps of 0.01 and both wavelengths to 1.9, and marks the wavelengths as set. All
// of these differ from the control file, so the test can tell which source won.
void irf_stub_ok(int d) {
  auto& hd = control_file_head;
  hd.irf_range(d) = {5.0f, 0.01f, 100.0f, 0.0f, 0.0f};
  hd.irf_lambda_set(d) = true;
  pattern_control.lambda1(d) = 1.9f;
  pattern_control.lambda2(d) = 1.9f;
  pattern_control.ratio_pair(d) = {1.0f, 0.0f};
}

// Reports failure as the real interface expects it, through a flag and a message in global state,
// because the function returns nothing.
void irf_stub_fails(int) {
  resolution_file_error = true;
  resolution_file_message = " Error in the resolution file: no keyword found";
}

TEST_F(ControlFileRead, ResolutionFileThroughItsReader) {
  klvr_test::write_file("t.irf", "x\n");
  Single_File f;
  // Res, the twelfth number, is 1, which makes the reader expect the name of a resolution file.
  // The name is placed ahead of the flags line by extending flags.
  f.job = "   0   7   1   2   0   0   0   0   0   0   0   1   0   0   0   0   0   0   0";
  f.flags = "!  Resolution file\n t.irf\n" + f.flags;
  f.cycle = " 10  0.10  1.00  1.00  1.00  1.00     10.0000   0.020000    90.0000   0.000   0.000";
  resolution_file_reader = irf_stub_ok;
  ASSERT_EQ(read_pcr(f.text()), 0) << messages();
  EXPECT_EQ(rt::trim(run_identity.resolution_file_name(1)), "t.irf");
  // The cycle line gives 10 to 90 in steps of 0.02 and the stub 5 to 100 in steps of 0.01. The
  // start and the step are expected from the cycle line, the end from the resolution file.
  EXPECT_FLOAT_EQ(pc.thmin(1), 10.0f);
  EXPECT_FLOAT_EQ(pc.step(1), 0.02f);
  EXPECT_FLOAT_EQ(pc.thmax(1), 100.0f);
  EXPECT_FLOAT_EQ(pc.lambda1(1), 1.9f);  // the file's wavelengths stay
  // Ioc is the third number of the flags line, so this shows that the line was still found after
  // the inserted file name.
  EXPECT_EQ(pc.ioc(1), 1);
  resolution_file_reader = irf_stub_fails;
  EXPECT_EQ(read_pcr(f.text()), 100);
  EXPECT_EQ(messages(), " Error in the resolution file: no keyword found\n");
  resolution_file_reader = irf_stub_ok;
  // The succeeding stub is back in place, so the refusal has to come from the missing file itself
  // and not from the reader.
  EXPECT_EQ(read_pcr(replaced(f.text(), " t.irf", " none.irf")), 100);
  EXPECT_NE(messages().find(" The IRF file: none.irf does not exist! -> Pattern#  1"), std::string::npos);
  // The reader is a global hook; clearing it keeps the stub from being called in tests that run
  // later in the same process.
  resolution_file_reader = nullptr;
}

}  // namespace
