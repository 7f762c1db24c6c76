// The instrumental resolution file: its four modes, keyword words, tables,
// a file shared by consecutive patterns and its input errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"
#include "refinement/control_file/control_file.h"
#include "refinement/patterns/resolution_file.h"
#include "refinement/state/phase_pattern_state.h"
#include "tests/refinement/patterns/reader_test_support.h"
#include "tests/support/number_words.h"

namespace {

using patterns_test::captured;
using patterns_test::ReaderRun;
namespace t = tessaro;

// Each test names a resolution file for a pattern with one of the helpers below, then read_irf
// runs the reader and hands back its refusal, or nullopt when the file was accepted. The results
// land in global state, so the checks read t::pattern_control, t::control_file_head and
// t::resolution_tables directly. Tests that go through several files call start again between
// them, and must set their state after that call because start initialises it.
class PatternsResolutionFile : public ReaderRun {
 protected:
  // One pattern of 100 rows replaces the base class's default run of 1000 rows. A test that needs
  // more patterns calls start again itself.
  void SetUp() override { start(1, 100); }
  // Fills in the control values the reader looks at and touches no file, so the path may name one
  // that does not exist. The tests pass uni 1 for time-of-flight files and 0 for the others; res
  // picks the file's mode, and job is the code held before the file is read.
  static void use(int p, const std::string& path, int res, int uni = 0, int job = 0) {
    t::run_identity.resolution_file_name(p) = rt::ftext(512, path);
    t::pattern_control.res(p) = res;
    t::pattern_control.uni(p) = uni;
    t::pattern_control.job(p) = job;
  }
  static void use_fixture(int p, const std::string& name, int res, int uni = 0, int job = 0) {
    use(p, klvr_test::source_path("tests/refinement/patterns/data/" + name).string(), res, uni, job);
  }
  // Reads pattern p; the error message when the input-error flag is set.
  static std::optional<std::string> read_irf(int p, bool editor = false) {
    // The flag and the message are globals that outlast a reading. Clearing both here keeps the
    // refusal of an earlier file from being reported for this one.
    t::resolution_file_error = false;
    t::resolution_file_message.clear();
    // The editor has its own entry point to the same kind of file. A few results differ between
    // the two, which JobWords and GeometryWords set side by side.
    if (editor) t::read_resolution_file_editor(p);
    else
      t::read_resolution_file(p);
    // This covers the refusals signalled through the flag. A reading that stops the run throws
    // rt::ProgramStopped instead, which passes through this helper to the test.
    if (t::resolution_file_error) return t::resolution_file_message;
    return std::nullopt;
  }
  // A file of the given text for pattern p.
  static void irf_text(int p, const std::string& text, int res, int uni = 0, int job = 0) {
    // The name depends on the pattern number alone: pattern 1 gives "res1.irf", the name the error
    // tests look for in the messages. A second call for the same pattern replaces the text of the
    // first.
    const std::string name = "res" + std::to_string(p) + ".irf";
    klvr_test::write_file(name, text);
    use(p, name, res, uni, job);
  }
  // A const view for the checks. Tests that plant a value before reading write to
  // t::resolution_tables itself.
  static const t::Resolution_Tables& r() { return t::resolution_tables; }
};

TEST_F(PatternsResolutionFile, ConstantWavelengthKeywords) {
  // The PROF shapes are stored per phase. With two phases set before the reading, the loop further
  // down can check that both received the same three values.
  t::run_control.nph = 2;
  use_fixture(1, "irf_cw.irf", 1);
  ASSERT_EQ(read_irf(1), std::nullopt);
  const auto& pc = t::pattern_control;
  EXPECT_EQ(rt::trim(r().irf_title(1)), "Constant wavelength test instrument");
  EXPECT_EQ(pc.job(1), 1);
  EXPECT_FLOAT_EQ(pc.lambda1(1), 1.5406f);
  EXPECT_FLOAT_EQ(pc.lambda2(1), 1.5444f);
  EXPECT_FLOAT_EQ(pc.ratio_pair(1)[0], 1.0f);
  EXPECT_FLOAT_EQ(pc.ratio_pair(1)[1], 0.5f);
  EXPECT_FLOAT_EQ(pc.thmin(1), 5.0f);
  EXPECT_FLOAT_EQ(pc.step(1), 0.02f);
  EXPECT_FLOAT_EQ(pc.thmax(1), 120.0f);
  // Neutron data: no monochromator angle, whatever the file said.
  EXPECT_FLOAT_EQ(pc.cthm(1), 0.0f);
  EXPECT_FLOAT_EQ(pc.rpolarz(1), 0.91f);
  EXPECT_EQ(pc.ilo(1), 3);
  EXPECT_EQ(pc.npr(1), 5);
  for (int ph = 1; ph <= 2; ++ph) {
    EXPECT_FLOAT_EQ(t::phase_pattern_parameters.value(ph, t::slots::shape1, 1), 0.1f);
    EXPECT_FLOAT_EQ(t::phase_pattern_parameters.value(ph, t::slots::x, 1), 0.2f);
    EXPECT_FLOAT_EQ(t::phase_pattern_parameters.value(ph, t::slots::y, 1), 0.3f);
  }
  EXPECT_TRUE(r().given_asym(1));
  EXPECT_EQ(r().tab_count(1), 1);
  // The tab_ arrays count from zero in both indices, so pattern 1 is [0] and its first row is
  // [0][0], while accessors such as tab_count(1) take the pattern number from 1.
  EXPECT_FLOAT_EQ(r().tab_sl[0][0], 0.02f);
  EXPECT_FLOAT_EQ(r().tab_dl[0][0], 0.03f);
  // u_inst and z_inst take the first and the last of the six numbers on a parameter line. Index 0
  // is the first set and index 1 the second; the two sets differ in this file, so a second set
  // copied from the first would show.
  EXPECT_FLOAT_EQ(r().u_inst(1)[0], 0.01f);
  EXPECT_FLOAT_EQ(r().z_inst(1)[0], 0.0f);
  EXPECT_FLOAT_EQ(r().u_inst(1)[1], 0.02f);
  EXPECT_FLOAT_EQ(r().z_inst(1)[1], 0.1f);
  for (bool f : {r().given_wave(1), r().given_range(1), r().given_cthm(1), r().given_rkk(1), r().given_geom(1)})
    EXPECT_TRUE(f);
  EXPECT_FALSE(r().given_sig_gam(1));
  // What the control-file reader keeps from the file.
  EXPECT_TRUE(t::control_file_head.irf_lambda_set(1));
  EXPECT_TRUE(t::control_file_head.irf_cthm_set(1));
  EXPECT_TRUE(t::control_file_head.irf_rpolarz_set(1));
  // Entry [2] of irf_range is the upper limit of the range, the same 120 that thmax received.
  // Entry [3] holds the PSD value, checked in GeometryWords.
  EXPECT_FLOAT_EQ(t::control_file_head.irf_range(1)[2], 120.0f);
  // No later pattern shares the file, so the reader has to close unit 13 itself at the end of this
  // reading.
  EXPECT_FALSE(r().irf_file_open);
  EXPECT_FALSE(rt::unit_connected(13));
}

// The words ending in C set their own code: NEUC 3, XRC 2, TOFC -3. A plain word in a run keeps
// such a code if the pattern already has it, while the editor resets it: NEUT on job 3 stays 3 in
// a run and becomes 1 in the editor, and from job 0 both give 1. In a time-of-flight pattern an
// X-ray word leaves the job alone, as the last case shows with -1.
TEST_F(PatternsResolutionFile, JobWords) {
  struct Case {
    const char* word;
    int uni, before, after, editor_after;
  };
  const Case cases[] = {
      {"NEUT", 0, 3, 3, 1},  {"neutrons", 0, 0, 1, 1}, {"XRC", 0, 0, 2, 2},    {"XR", 0, 2, 2, 0},
      {"xray", 0, 1, 0, 0},  {"NEUC", 0, 0, 3, 3},     {"Neut", 0, 0, 1, 1},   {"TOF", 1, -3, -3, -1},
      {"tof", 1, 0, -1, -1}, {"TOFC", 1, 0, -3, -3},   {"XRC", 1, -1, -1, -1},
  };
  for (const Case& c : cases) {
    for (bool editor : {false, true}) {
      SCOPED_TRACE(std::string(c.word) + (editor ? " editor" : ""));
      start(1, 100);
      // The time-of-flight texts finish with END and the others with a parameter line, so that the
      // JOBT word is what the cases differ in.
      irf_text(1, "title\nJOBT " + std::string(c.word) + "\n" + (c.uni == 1 ? "END\n" : "1 2 3 4 5 6\n"), 1, c.uni,
               c.before);
      ASSERT_EQ(read_irf(1, editor), std::nullopt);
      EXPECT_EQ(t::pattern_control.job(1), editor ? c.editor_after : c.after);
    }
  }
}

// The word after GEOM chooses ilo, and its number goes to a place that depends on the word: SYNC
// sends it to rpolarz and marks the RKK value as given, TRMF and PSD send it to psd. Without a
// number, SYNC still sets ilo to 3 but leaves rpolarz at 0 and the mark unset. DEBYE-SCHERRER
// gives -2 in a run and 0 in the editor.
TEST_F(PatternsResolutionFile, GeometryWords) {
  struct Case {
    const char* line;
    int ilo;
    float rpolarz, psd;
    bool rkk;
    int editor_ilo;
  };
  const Case cases[] = {
      {"GEOM SYNC 0.91", 3, 0.91f, 0.0f, true, 3},  {"GEOM SYNC", 3, 0.0f, 0.0f, false, 3},
      {"GEOM trmf 0.45", 4, 0.0f, 0.45f, false, 4}, {"GEOM PSD 12", 1, 0.0f, 12.0f, false, 1},
      {"GEOM BRAGG", 0, 0.0f, 0.0f, false, 0},      {"GEOM DEBYE-SCHERRER", -2, 0.0f, 0.0f, false, 0},
      {"GEOM TRMB", 2, 0.0f, 0.0f, false, 2},       {"GEOM OTHER 5", 7, 0.0f, 0.0f, false, 7},
  };
  for (const Case& c : cases) {
    for (bool editor : {false, true}) {
      SCOPED_TRACE(std::string(c.line) + (editor ? " editor" : ""));
      start(1, 100);
      // No word in the table leads to 7, so a 7 after the reading means that ilo was left alone,
      // as for the unknown word OTHER. Starting from 0 would make that case look like BRAGG.
      t::pattern_control.ilo(1) = 7;
      irf_text(1, "title\n" + std::string(c.line) + "\n1 2 3 4 5 6\n", 1);
      ASSERT_EQ(read_irf(1, editor), std::nullopt);
      EXPECT_EQ(t::pattern_control.ilo(1), editor ? c.editor_ilo : c.ilo);
      // A GEOM line counts as given even when its word is not recognised: OTHER leaves ilo
      // unchanged and still sets this flag.
      EXPECT_TRUE(r().given_geom(1));
      EXPECT_EQ(r().given_rkk(1), c.rkk);
      EXPECT_FLOAT_EQ(t::pattern_control.rpolarz(1), c.rpolarz);
      EXPECT_FLOAT_EQ(t::control_file_head.psd(1), c.psd);
      // The control file's range line keeps the larger PSD only when the
      // file gave one.
      if (c.psd > 0.0f) {
        EXPECT_FLOAT_EQ(t::control_file_head.irf_range(1)[3], c.psd);
      } else {
        // Without a PSD value the entry stays at a huge negative number, which any real value
        // exceeds when the larger of the two is taken.
        EXPECT_LT(t::control_file_head.irf_range(1)[3], -1.0e37f);
      }
    }
  }
}

TEST_F(PatternsResolutionFile, ConstantWavelengthLineCases) {
  t::run_control.nph = 1;
  // PROF 7 leaves the shapes.
  t::phase_pattern_parameters.value(1, t::slots::shape1, 1) = 0.7f;
  // The PROF line gives 0.1 as its first shape, but with profile 7 only the code is taken, so the
  // 0.7 planted above must survive. The parameter line is followed by a comment and the end of the
  // file, so the second set is filled from the first.
  irf_text(1, "title\nPROF 7 0.1 0.2 0.3\nRKK 0.8\n1 2 3 4 5 6\n! the second set is a copy\n", 1);
  ASSERT_EQ(read_irf(1), std::nullopt);
  EXPECT_EQ(t::pattern_control.npr(1), 7);
  EXPECT_FLOAT_EQ(t::phase_pattern_parameters.value(1, t::slots::shape1, 1), 0.7f);
  EXPECT_FLOAT_EQ(t::pattern_control.rpolarz(1), 0.8f);
  // Index 1 holds the copied set: 1 and 6 are the first and last numbers of the single parameter
  // line.
  EXPECT_FLOAT_EQ(r().u_inst(1)[1], 1.0f);
  EXPECT_FLOAT_EQ(r().z_inst(1)[1], 6.0f);

  // End of file before any parameter line: the parameters are kept.
  start(1, 100);
  t::resolution_tables.w_inst(1)[0] = 0.5f;
  // The WAVE line is enough for the file to be accepted. A constant-wavelength file with nothing
  // but a title is refused, as InputErrorsNameTheFileAndLine checks.
  irf_text(1, "title\nWAVE 1 1 0\n", 1);
  ASSERT_EQ(read_irf(1), std::nullopt);
  EXPECT_FLOAT_EQ(r().w_inst(1)[0], 0.5f);
}

TEST_F(PatternsResolutionFile, TimeOfFlightKeywordsAndTable) {
  use_fixture(1, "irf_tof.irf", 5, 1, -1);
  // Planted so that the 0 expected after the reading proves that the reader cleared the angle, and
  // not that it was never set.
  t::pattern_control.cthm(1) = 0.5f;
  ASSERT_EQ(read_irf(1), std::nullopt);
  EXPECT_EQ(t::pattern_control.npr(1), 9);
  EXPECT_FLOAT_EQ(t::pattern_control.thmin(1), 5000.0f);
  EXPECT_FLOAT_EQ(r().tof_range_min(1), 5000.0f);
  EXPECT_FLOAT_EQ(r().tof_range_max(1), 20000.0f);
  EXPECT_FLOAT_EQ(r().zero_i(1), -5.0f);
  EXPECT_FLOAT_EQ(r().dtt1_i(1), 7476.9f);
  EXPECT_FLOAT_EQ(r().dtt2_i(1), -1.5f);
  EXPECT_FLOAT_EQ(r().twothetabank(1), 145.0f);
  // Reading ended at END.
  EXPECT_FLOAT_EQ(r().sig2_i(1), 10.0f);
  EXPECT_FLOAT_EQ(r().gamma1_i(1), 2.0f);
  EXPECT_FLOAT_EQ(r().beta1_i(1), 0.04f);
  EXPECT_FLOAT_EQ(r().alpha1t_i(1), 1.3f);
  EXPECT_FLOAT_EQ(r().dtt1t_i(1), 7000.0f);
  EXPECT_FLOAT_EQ(r().wcross_i(1), 0.1f);
  EXPECT_EQ(r().tab_count(1), 3);
  EXPECT_TRUE(r().given_sig_gam(1));
  EXPECT_TRUE(r().given_alf_bet(1));
  EXPECT_TRUE(r().given_shift(1));
  EXPECT_FLOAT_EQ(r().tab_shift[0][0], 0.5f);
  EXPECT_FLOAT_EQ(r().tab_hg[0][2], 40.0f);
  EXPECT_FLOAT_EQ(t::pattern_control.cthm(1), 0.0f);
  // The conversion constant and the mark for the sigma and gamma list are also kept outside the
  // resolution tables. A change to how the reader stores them has to keep these copies in step.
  EXPECT_FLOAT_EQ(t::pattern_blocks.dtt1_i(1), 7476.9f);
  EXPECT_TRUE(t::phase_pattern_state.irf_sig_gam_list(1));
}

// A keyword is read whatever the case of its letters, as the editor reads
// it: the file in lower or mixed case gives what it gives in capitals.
TEST_F(PatternsResolutionFile, KeywordsInAnyCase) {
  // The numbers on a line mostly differ from one another, so a value stored in the wrong field
  // shows up. The RKK and GEOM lines both set rpolarz, and the later one has to win.
  const std::string cw =
      "t\njobt neut\nWave 1.5 1.6 0.5\nthrg 5 0.02 120\ncthm 0.8\nrkk 0.9\nGeom Sync 0.7\nprof 5 0.1 0.2 0.3\n"
      "asym 0.02 0.03\n1 2 3 4 5 6\n";
  t::run_control.nph = 1;
  irf_text(1, cw, 1);
  ASSERT_EQ(read_irf(1), std::nullopt);
  const auto& pc = t::pattern_control;
  EXPECT_EQ(pc.job(1), 1);
  EXPECT_FLOAT_EQ(pc.lambda2(1), 1.6f);
  EXPECT_FLOAT_EQ(pc.thmax(1), 120.0f);
  EXPECT_TRUE(r().given_cthm(1));
  EXPECT_EQ(pc.ilo(1), 3);
  EXPECT_FLOAT_EQ(pc.rpolarz(1), 0.7f);  // the GEOM line comes after RKK
  EXPECT_EQ(pc.npr(1), 5);
  EXPECT_FLOAT_EQ(t::phase_pattern_parameters.value(1, t::slots::y, 1), 0.3f);
  EXPECT_FLOAT_EQ(r().tab_dl[0][0], 0.03f);
  EXPECT_FLOAT_EQ(r().u_inst(1)[0], 1.0f);

  start(1, 100);
  // The job passed in is 0, so the -1 checked below can only come from the "jobt tof" line. The
  // SIGMA line after "end" carries 9s, which would replace sig2 = 1 if reading went on.
  irf_text(1,
           "t\njobt tof\ntofrg 5000 5 20000\nzd2tof -5 7476.9 -1.5\ntwoth 145\nsigma 1 2 3\ngamma 0.5 0.6 0.7\n"
           "AlfBe 1 2 3 4\nalfbt 5 6 7 8\nd2tot 1 2 3 4\nnprof 9\nlist_shift 1\n1 -0.5\nend\nSIGMA 9 9 9\n",
           5, 1, 0);
  ASSERT_EQ(read_irf(1), std::nullopt);
  EXPECT_EQ(pc.job(1), -1);
  EXPECT_FLOAT_EQ(r().tof_range_max(1), 20000.0f);
  EXPECT_FLOAT_EQ(r().zero_i(1), -5.0f);
  EXPECT_FLOAT_EQ(r().twothetabank(1), 145.0f);
  EXPECT_FLOAT_EQ(r().sig2_i(1), 1.0f);  // reading ended at "end"
  // GAMMA lists its coefficients from the highest index down: of 0.5 0.6 0.7 the first goes to
  // gamma2 and the last to gamma0.
  EXPECT_FLOAT_EQ(r().gamma2_i(1), 0.5f);
  EXPECT_FLOAT_EQ(r().gamma0_i(1), 0.7f);
  EXPECT_FLOAT_EQ(r().beta1_i(1), 4.0f);
  EXPECT_FLOAT_EQ(r().beta1t_i(1), 8.0f);
  // The fourth number of D2TOT is the cross-over width, just as the fourth number of ALFBE and of
  // ALFBT is the beta1 term of its line.
  EXPECT_FLOAT_EQ(r().wcross_i(1), 4.0f);
  EXPECT_EQ(pc.npr(1), 9);
  EXPECT_TRUE(r().given_shift(1));
  EXPECT_FLOAT_EQ(r().tab_shift[0][0], -0.5f);
  // The kind of a file that announces none is found by the same keywords.
  EXPECT_EQ(t::resolution_file_kind("res1.irf", true), 5);

  // The keyword comes back in capitals, without leading blanks, and complete: the list name with
  // _SHIFT is not cut to the shorter name it begins with, and S2ENRG is not taken for ENRG. A line
  // that starts with a number gives an empty keyword, as an empty line does.
  for (const auto& [line, key] : std::initializer_list<std::pair<const char*, const char*>>{
           {"  d2tof 1 2", "D2TOF"},
           {"D2tot 1 2 3 4", "D2TOT"},
           {"list_sig_gam_alf_bet_shift 3", "LIST_SIG_GAM_ALF_BET_SHIFT"},
           {"List_Sig_Gam_Alf_Bet 3", "LIST_SIG_GAM_ALF_BET"},
           {"s2enrg 1 2 3", "S2ENRG"},
           {"Enrg 1 2 3", "ENRG"},
           {"0.1 0.2 0.3 0 0 0", ""},
           {"", ""}})
    EXPECT_EQ(t::resolution_line_keyword(line), key) << line;
}

// How many numbers a conversion line may hold depends on the mode and the keyword. ZD2TOF with two
// numbers is accepted in mode 6, where dtt2 becomes 0, but refused in mode 5; in mode 1 the line
// changes nothing. D2TOF takes dtt1, dtt2 and then the zero, so "7000.0 -2.0 -3.0" ends with zero
// = -3. With one number in mode 6 it sets dtt1 alone and turns the profile code into 10.
TEST_F(PatternsResolutionFile, TimeOfFlightConversionLines) {
  struct Case {
    const char* line;
    int res;
    float zero, dtt1, dtt2;
    int npr;
  };
  const Case cases[] = {
      {"ZD2TOF -3.0 7000.0", 6, -3.0f, 7000.0f, 0.0f, 4},
      {"ZD2TOF -3.0 7000.0 1.0", 1, 9.0f, 9.0f, 9.0f, 4},
      {"D2TOF 7000.0 -2.0 -3.0", 5, -3.0f, 7000.0f, -2.0f, 4},
      {"D2TOF 7000.0 -2.0", 5, 9.0f, 7000.0f, -2.0f, 4},
      {"D2TOF 7000.0", 6, 9.0f, 7000.0f, 9.0f, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line) + " res " + std::to_string(c.res));
    start(1, 100);
    // None of the lines contains a 9, so a field that still holds 9 after the reading was not
    // written. In the same way a profile code of 4 means that the line did not change it.
    t::resolution_tables.zero_i(1) = t::resolution_tables.dtt1_i(1) = t::resolution_tables.dtt2_i(1) = 9.0f;
    t::pattern_control.npr(1) = 4;
    irf_text(1, "title\n" + std::string(c.line) + "\n", c.res, 1, -1);
    ASSERT_EQ(read_irf(1), std::nullopt);
    EXPECT_FLOAT_EQ(r().zero_i(1), c.zero);
    EXPECT_FLOAT_EQ(r().dtt1_i(1), c.dtt1);
    EXPECT_FLOAT_EQ(r().dtt2_i(1), c.dtt2);
    EXPECT_EQ(t::pattern_control.npr(1), c.npr);
  }
}

TEST_F(PatternsResolutionFile, TimeOfFlightTableCases) {
  // Five columns: shift 0 and its flag unset.
  irf_text(1, "t\nLIST_SIG_GAM_ALF_BET 2\n1 2 3 4 5\n2 3 4 5 6\n", 5, 1, -1);
  // Planted to show that a table without a shift column writes 0 into the shifts, and does not
  // leave the values of an earlier table behind.
  t::resolution_tables.tab_shift[0][0] = 7.0f;
  ASSERT_EQ(read_irf(1), std::nullopt);
  EXPECT_TRUE(r().given_sig_gam(1));
  EXPECT_TRUE(r().given_alf_bet(1));
  EXPECT_FALSE(r().given_shift(1));
  EXPECT_FLOAT_EQ(r().tab_shift[0][0], 0.0f);
  EXPECT_FLOAT_EQ(r().tab_beta[0][1], 6.0f);

  // Free-format tables over several lines; one that runs short leaves its
  // flag unset and the rows read.
  start(1, 100);
  // The rows are made up of numbers regardless of line breaks: 1 0.1 / 0.2 2 / 0.3 0.4 is read as
  // the rows (1, 0.1, 0.2) and (2, 0.3, 0.4), which puts 0.4 in the second beta. LISTSIGGAM
  // promises two rows but END follows the first; the file is still accepted, with that row's 5 in
  // place and the flag unset.
  irf_text(1, "t\nLISTALFBET 2\n1 0.1\n0.2 2\n0.3 0.4\nLISTSIGGAM 2\n1 5 6\nEND\n", 5, 1, -1);
  ASSERT_EQ(read_irf(1), std::nullopt);
  EXPECT_TRUE(r().given_alf_bet(1));
  EXPECT_FALSE(r().given_sig_gam(1));
  EXPECT_FLOAT_EQ(r().tab_beta[0][1], 0.4f);
  EXPECT_FLOAT_EQ(r().tab_hg[0][0], 5.0f);

  // The word NPOINTS where the count goes, as the table file a run writes
  // has it until its rows are counted in: the table is not read.
  start(1, 100);
  irf_text(1,
           "t\nLIST_SIG_GAM_ALF_BET_SHIFT    NPOINTS <- Put here the number of points by editing NPOINTS below\n"
           "1 2 3 4 5 6\nTWOTH 90\n",
           5, 1, -1);
  ASSERT_EQ(read_irf(1), std::nullopt);
  EXPECT_FALSE(r().given_sig_gam(1));
  // The TWOTH line stands after the unread table, so finding 90 shows that the reader stepped over
  // the row of numbers and went on looking for keywords.
  EXPECT_FLOAT_EQ(r().twothetabank(1), 90.0f);

  // A second reading without the shift table clears the flag.
  start(1, 100);
  irf_text(1, "t\nLIST_SHIFT 1\n1 -0.5\n", 5, 1, -1);
  ASSERT_EQ(read_irf(1), std::nullopt);
  EXPECT_TRUE(r().given_shift(1));
  // There is no start between the two readings on purpose: the flag is still set from the first
  // file, and the second reading itself has to clear it.
  irf_text(1, "t\nTWOTH 90\n", 5, 1, -1);
  ASSERT_EQ(read_irf(1), std::nullopt);
  EXPECT_FALSE(r().given_shift(1));
}

// The look-up interpolates between rows of increasing abscissa: rows given
// in another order are taken in that order, every column with its row.
TEST_F(PatternsResolutionFile, TableRowsOutOfOrderAreSorted) {
  // The columns are abscissa, sigma^2, gamma, alpha and beta. The last row given, 0.5 5 6 7 8, has
  // to become the first, so hg starts with 5 and beta with 8; sorting the abscissa alone would
  // leave 40 and 43 there.
  irf_text(1, "t\nLIST_SIG_GAM_ALF_BET 4\n4 40 41 42 43\n2 20 21 22 23\n1 10 11 12 13\n0.5 5 6 7 8\n", 5, 1, -1);
  ASSERT_EQ(read_irf(1), std::nullopt);
  const float x[] = {0.5f, 1, 2, 4}, hg[] = {5, 10, 20, 40}, beta[] = {8, 13, 23, 43};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(r().tab_x[0][i], x[i]) << i;
    EXPECT_FLOAT_EQ(r().tab_hg[0][i], hg[i]) << i;
    EXPECT_FLOAT_EQ(r().tab_beta[0][i], beta[i]) << i;
  }
  // The free-format tables of a bank, each sorted on its own.
  start(1, 100);
  use_fixture(1, "irf_tof_free_tables.irf", 5, 1, -1);
  ASSERT_EQ(read_irf(1), std::nullopt);
  const float hl[] = {1, 2, 4}, alpha[] = {0.3f, 0.2f, 0.1f}, shift[] = {0.5f, 0.2f, 0.1f};
  // The fixture's three abscissae equal the first three of the array above. Here hl rises while
  // alpha and shift fall, so a column that was not moved together with its abscissa would be
  // noticed.
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(r().tab_x[0][i], x[i]) << i;
    EXPECT_FLOAT_EQ(r().tab_hl[0][i], hl[i]) << i;
    EXPECT_FLOAT_EQ(r().tab_alpha[0][i], alpha[i]) << i;
    EXPECT_FLOAT_EQ(r().tab_shift[0][i], shift[i]) << i;
  }
  start(1, 100);
  // In mode 4 the row count follows the title, and each row holds the angle, the Gaussian width
  // and the Lorentzian width. After sorting, the row of 50 is the second, which puts 0.02 at
  // [0][1], and the row of 120 is the last, with 0.3 at [0][2].
  irf_text(1, "Table\n3\n120 0.3 0.03\n10 0.1 0.01\n50 0.2 0.02\n", 4);
  ASSERT_EQ(read_irf(1), std::nullopt);
  EXPECT_FLOAT_EQ(r().tab_x[0][0], 10.0f);
  EXPECT_FLOAT_EQ(r().tab_hl[0][1], 0.02f);
  EXPECT_FLOAT_EQ(r().tab_hg[0][2], 0.3f);
}

TEST_F(PatternsResolutionFile, TableModes) {
  use_fixture(1, "irf_table4.irf", 4);
  ASSERT_EQ(read_irf(1), std::nullopt);
  // A WAVE line is accepted in a table file as well, provided that it comes before the row count.
  EXPECT_TRUE(r().given_wave(1));
  EXPECT_EQ(r().tab_count(1), 2);
  EXPECT_FLOAT_EQ(r().tab_x[0][1], 40.0f);
  EXPECT_FLOAT_EQ(r().tab_hl[0][1], 0.04f);

  // The table as the editor's template writes it: a comment line after the
  // count (and one between rows) is passed over.
  start(1, 100);
  irf_text(1,
           "Template table ireso    4\n!   Points\n   3\n!     2-Theta     Gaussian-HW   Lorentzian-HW\n"
           "        10.0000       0.100000       0.010000\n# second row\n        50.0000       0.200000       0.020000\n"
           "       120.0000       0.300000       0.030000\n",
           4);
  ASSERT_EQ(read_irf(1), std::nullopt);
  EXPECT_EQ(r().tab_count(1), 3);
  EXPECT_FLOAT_EQ(r().tab_x[0][0], 10.0f);
  EXPECT_FLOAT_EQ(r().tab_x[0][1], 50.0f);
  EXPECT_FLOAT_EQ(r().tab_hg[0][2], 0.3f);
  EXPECT_FLOAT_EQ(r().tab_hl[0][2], 0.03f);

  start(1, 100);
  use_fixture(1, "irf_table8.irf", 8);
  ASSERT_EQ(read_irf(1), std::nullopt);
  // Mode 8 rows carry two more columns than mode 4 rows, and these fill tab_sl and tab_dl.
  EXPECT_FLOAT_EQ(r().tab_sl[0][1], 0.03f);
  EXPECT_FLOAT_EQ(r().tab_dl[0][1], 0.06f);
}

TEST_F(PatternsResolutionFile, SharedByConsecutivePatterns) {
  start(3, 100);
  use_fixture(1, "irf_shared.irf", 1);
  use_fixture(2, "irf_shared.irf", 1);
  irf_text(3, "third file\n9 9 9 9 9 9\n", 1);
  ASSERT_EQ(read_irf(1), std::nullopt);
  // Pattern 2 names the same file, so the unit stays open after pattern 1 and the next reading
  // goes on from where this one ended. The patterns therefore have to be read in order.
  EXPECT_TRUE(r().irf_file_open);
  EXPECT_TRUE(rt::unit_connected(13));
  ASSERT_EQ(read_irf(2), std::nullopt);
  EXPECT_FALSE(r().irf_file_open);
  ASSERT_EQ(read_irf(3), std::nullopt);
  EXPECT_FALSE(rt::unit_connected(13));
  const auto& pc = t::pattern_control;
  EXPECT_FLOAT_EQ(pc.lambda1(1), 1.0f);
  EXPECT_FLOAT_EQ(r().u_inst(1)[0], 0.1f);
  // The file gives pattern 1 a single parameter set, and the second index has to repeat it.
  // Pattern 2 is checked for the same thing through z_inst.
  EXPECT_FLOAT_EQ(r().u_inst(1)[1], 0.1f);
  EXPECT_FLOAT_EQ(pc.lambda1(2), 2.0f);
  EXPECT_FLOAT_EQ(r().z_inst(2)[0], 6.0f);
  EXPECT_FLOAT_EQ(r().z_inst(2)[1], 6.0f);
  EXPECT_EQ(rt::trim(r().irf_title(2)), "Two patterns in one resolution file");
  EXPECT_EQ(rt::trim(r().irf_title(3)), "third file");
  EXPECT_FLOAT_EQ(r().u_inst(3)[0], 9.0f);
}

// Values are refused when the listing's field cannot show them. An F14.6 field has room for seven
// digits before the point, so the largest value is 9999999.999999; a minus sign takes one of the
// places, so the lowest is -999999.999999. F12.4, F12.6, F14.5, F8.5 and F8.4 give the other
// limits in the same way.
TEST_F(PatternsResolutionFile, InputErrorsNameTheFileAndLine) {
  struct Case {
    const char* name;
    std::string text;
    int res, uni;
    // A piece of the expected message and not the whole of it, so the checks below search for it
    // inside the text.
    std::string what;
    // Lines count from 1 at the title, with comment and blank lines included. When the file ends
    // too soon, the number is that of the last line present: 0 for the empty file, 1 for a title
    // alone, 2 for a title and one comment.
    int line;
  };
  // The count alone is enough for the refusal: 401 is rejected on its own line, 2, although no row
  // follows it.
  std::string big = "t\nLIST_SIG_GAM_ALF_BET 401\n";
  // A number that cannot be read leads to different messages by place: after a keyword the message
  // says how many numbers were expected, in a line table it names the row that does not hold them,
  // and an infinite or overflowing value on a parameter line or in a row is reported as not
  // finite.
  const Case cases[] = {
      {"empty file", "", 1, 0, "End of file before the title line", 0},
      {"parameter line of five numbers", "t\nWAVE 1 1 0\n1 2 3 4 5\n", 1, 0, "Six resolution parameters", 3},
      {"blank line as parameter line", "t\n\n1 2 3 4 5 6\n", 1, 0, "Six resolution parameters", 2},
      {"table mode with JOBT before the count", "t\nJOBT XR\n2\n", 4, 0, "number of table rows", 2},
      {"table mode ends before the count", "t\n! only\n", 4, 0, "End of file before the number", 2},
      {"table mode short", "t\n2\n20 0.1 0.02 40 0.2\n", 8, 0, "Fewer numbers", 3},
      {"more rows than the table holds", big, 5, 1, "Table of", 2},
      {"row without its numbers", "t\nLIST_SIG_GAM_ALF_BET 2\n1 2 3 4 5\n1 2 x 4 5\n", 5, 1, "does not hold", 4},
      // Values that are no numbers of the model, on a keyword line, a
      // parameter line and a table row.
      {"infinite wavelength", "t\nWAVE Inf 1 0\n1 2 3 4 5 6\n", 1, 0, "not a finite number", 2},
      {"parameter beyond single precision", "t\nWAVE 1 1 0\n1 2 1E+39 4 5 6\n", 1, 0, "not a finite number", 3},
      {"infinite table entry", "t\nLIST_SIG_GAM_ALF_BET 2\n1 2 3 4 5\n1 2 -Inf 4 5\n", 5, 1, "not a finite number", 4},
      // Finite, but the widths formed from it overflow.
      {"huge sigma^2 in a table row", "t\nLIST_SIG_GAM_ALF_BET 2\n1 3.0E+38 3 4 5\n2 2 3 4 5\n", 5, 1, "beyond 1E+10",
       3},
      {"huge entry of a free-format table", "t\nLISTSIGGAM 2\n1 5 6\n2 -2E+20 6\n", 5, 1, "beyond 1E+10", 4},
      // Widths below zero (a shift may be negative).
      {"negative Gaussian width of a 2theta table", "t\n2\n20 0.1 0.02\n40 -9999 0.04\n", 4, 0, "negative width", 4},
      {"negative sigma^2 in a table row", "t\nLIST_SIG_GAM_ALF_BET 2\n1 -2 3 4 5\n2 2 3 4 5\n", 5, 1, "negative width",
       3},
      // Values the listing would write as stars (F14.6 for a time-of-flight
      // table's columns but d, F12.4 and F12.6 for a 2theta table's).
      {"beta of a table row beyond F14.6", "t\nLIST_SIG_GAM_ALF_BET_SHIFT 2\n1 2 3 4 2147483648 0\n2 2 3 4 5 6\n", 5, 1,
       "The beta of a table row beyond 9999999.999999", 3},
      {"shift of a table row below F14.6", "t\nLIST_SIG_GAM_ALF_BET_SHIFT 2\n1 2 3 4 5 0\n2 2 3 4 5 -1E+6\n", 5, 1,
       "The shift of a table row below -999999.999999", 4},
      {"sigma^2 of a free-format table beyond F14.6", "t\nLISTSIGGAM 2\n1 5 6\n2 2147483648 6\n", 5, 1,
       "The sigma^2 of a table row beyond 9999999.999999", 4},
      {"shift of a free-format table beyond F14.6", "t\nLIST_SHIFT 2\n 0.5 0.1 2.0 2147483648\n", 5, 1,
       "The shift of a table row beyond 9999999.999999", 3},
      {"2theta of a table beyond F12.4", "t\n2\n20 0.1 0.02\n99999999 0.2 0.04\n", 4, 0,
       "The 2theta/energy of a table row beyond 9999999.9999", 4},
      {"Lorentzian width of a table beyond F12.6", "t\n2\n20 0.1 2147483648\n40 0.2 0.04\n", 4, 0,
       "The Lorentzian half width of a table row beyond 99999.999999", 4},
      {"D_L of a five-column table beyond F12.6", "t\n2\n20 0.1 0.02 0 0\n40 0.2 0.04 0 1E+5\n", 8, 0,
       "The D_L of a table row beyond 99999.999999", 4},
      // A time-of-flight keyword's coefficients, listed in F14.5.
      {"sigma coefficient beyond F14.5", "t\nTOFRG 5000 5 20000\nSIGMA 10.0 1e38 1.0\n", 5, 1,
       "A value of SIGMA beyond 99999999.99999", 3},
      {"bank angle below F14.5", "t\nTWOTH -1E+7\n", 5, 1, "A value of TWOTH below -9999999.99999", 2},
      {"cross-over width beyond F14.5", "t\nZD2TOT 0 1 2 3 2147483648\n", 6, 1, "A value of ZD2TOT beyond", 2},
      // Wavelengths outside their range or beyond the listing's F8.5, in
      // both modes that read a WAVE line.
      {"zero wavelength", "t\nWAVE 0 1 0\n1 2 3 4 5 6\n", 1, 0, "The wavelength Lambda1 not above zero", 2},
      {"negative second wavelength", "t\nWAVE 1.54 -1.54 0.5\n1 2 3 4 5 6\n", 1, 0, "The wavelength Lambda2 below zero",
       2},
      {"wavelength beyond F8.5", "t\nWAVE 1E+38 1.54 0.5\n1 2 3 4 5 6\n", 1, 0,
       "The wavelength Lambda1 beyond 99.99999", 2},
      {"second wavelength of a table beyond F8.5", "t\nWAVE 1.54 100 0.5\n2\n20 0.1 0.02\n40 0.2 0.04\n", 4, 0,
       "The wavelength Lambda2 beyond 99.99999", 2},
      {"ratio beyond F8.4", "t\nWAVE 1.54 1.54 -2147483648\n1 2 3 4 5 6\n", 1, 0,
       "The Alpha2/Alpha1 ratio beyond 999.9999", 2},
      // A keyword's values that are no finite numbers, or too few of them:
      // the line is refused, never passed over.
      {"D2TOF nan", "t\nD2TOF nan 0\n", 5, 1, "2 numbers expected after D2TOF", 2},
      {"D2TOF abc", "t\nD2TOF abc 0\n", 5, 1, "2 numbers expected after D2TOF", 2},
      {"ZD2TOF nan", "t\nZD2TOF 0 nan 0\n", 5, 1, "3 numbers expected after ZD2TOF", 2},
      {"ZD2TOF of two values, IRESO 5", "t\nZD2TOF -3.0 7000.0\n", 5, 1, "3 numbers expected after ZD2TOF", 2},
      {"TWOTH nan, time of flight", "t\nTWOTH nan\n", 5, 1, "1 number expected after TWOTH", 2},
      {"TWOTH nan, constant wavelength", "t\nTWOTH nan\n1 2 3 4 5 6\n", 1, 0, "1 number expected after TWOTH", 2},
      {"TOFRG short", "t\nTOFRG 5000 5\n", 5, 1, "3 numbers expected after TOFRG", 2},
      {"SIGMA word", "t\nSIGMA 1 two 3\n", 5, 1, "3 numbers expected after SIGMA", 2},
      {"GAMMA nan, lower case", "t\ngamma 0.5 nan 0.7\n", 5, 1, "3 numbers expected after GAMMA", 2},
      {"ALFBE nan", "t\nALFBE 1 2 3 nan\n", 5, 1, "4 numbers expected after ALFBE", 2},
      {"ALFBT nan", "t\nALFBT nan 2 3 4\n", 5, 1, "4 numbers expected after ALFBT", 2},
      {"D2TOT nan", "t\nD2TOT 1 2 nan 4\n", 5, 1, "4 numbers expected after D2TOT", 2},
      {"ZD2TOT nan", "t\nZD2TOT 0 1 2 3 nan\n", 6, 1, "5 numbers expected after ZD2TOT", 2},
      {"NPROF word", "t\nNPROF nine\n", 5, 1, "The profile code (an integer) expected after NPROF", 2},
      {"table count a word", "t\nLIST_SIG_GAM_ALF_BET_SHIFT    abc\n1 2 3 4 5 6\n", 5, 1,
       "The number of table rows (an integer) expected after LIST_SIG_GAM_ALF_BET_SHIFT", 2},
      {"LISTSIGGAM count nan", "t\nLISTSIGGAM nan\n", 5, 1, "The number of table rows", 2},
      {"WAVE word", "t\nWAVE 1.5 x 0.5\n1 2 3 4 5 6\n", 1, 0, "3 numbers expected after WAVE", 2},
      {"WAVE nan in a table file", "t\nWAVE nan 1.5 0.5\n2\n20 0.1 0.02\n40 0.2 0.04\n", 4, 0,
       "3 numbers expected after WAVE", 2},
      {"CTHM without its value", "t\nCTHM\n1 2 3 4 5 6\n", 1, 0, "1 number expected after CTHM", 2},
      {"RKK nan", "t\nRKK nan\n1 2 3 4 5 6\n", 1, 0, "1 number expected after RKK", 2},
      {"THRG nan", "t\nTHRG 5 nan 120\n1 2 3 4 5 6\n", 1, 0, "3 numbers expected after THRG", 2},
      {"ENRG word", "t\nENRG 5 abc 120\n1 2 3 4 5 6\n", 1, 0, "3 numbers expected after ENRG", 2},
      {"S2ENRG nan", "t\nS2ENRG 1 nan 3\n1 2 3 4 5 6\n", 1, 0, "3 numbers expected after S2ENRG", 2},
      {"ASYM nan", "t\nASYM nan 0.03\n1 2 3 4 5 6\n", 1, 0, "2 numbers expected after ASYM", 2},
      {"PROF nan", "t\nPROF 5 0.1 nan 0.3\n1 2 3 4 5 6\n", 1, 0, "The profile code and 3 numbers expected after PROF",
       2},
      {"GEOM SYNC nan", "t\nGEOM SYNC nan\n1 2 3 4 5 6\n", 1, 0, "1 number expected after GEOM SYNC", 2},
      {"lower-case keyword, its values unread", "t\nwave 1.5 1.5\n1 2 3 4 5 6\n", 1, 0, "3 numbers expected after WAVE",
       2},
      // Files that give nothing: a title cut short, or comments only.
      {"time of flight, a title only", "CaF2 TOF", 5, 1, "No resolution keyword", 1},
      {"time of flight, comments only", "t\n! nothing\n\n", 5, 1, "No resolution keyword", 3},
      {"constant wavelength, a title only", "t\n", 1, 0, "No resolution keyword", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(1, 100);
    irf_text(1, c.text, c.res, c.uni, c.uni == 1 ? -1 : 0);
    const auto msg = read_irf(1);
    ASSERT_TRUE(msg.has_value());
    EXPECT_NE(msg->find(c.what), std::string::npos) << *msg;
    EXPECT_NE(msg->find("res1.irf at line" + rt::fmt("(i6)", c.line)), std::string::npos) << *msg;
    // A refusal has to close the file on its way out, just as a normal end does; otherwise unit 13
    // would still be connected when the next file is read.
    EXPECT_FALSE(r().irf_file_open);
    EXPECT_FALSE(rt::unit_connected(13));
  }

  start(1, 100);
  // No file of this name is written. The message for a file that cannot be opened is compared in
  // full, since it names the file but no line.
  use(1, "absent.irf", 1);
  const auto msg = read_irf(1);
  ASSERT_TRUE(msg.has_value());
  EXPECT_EQ(*msg, "Error opening Instrumental Resolution File: absent.irf");

  start(1, 100);
  // The run has a single pattern, so 51 must be turned away because of its number, before anything
  // is looked up for that pattern.
  const auto too_far = [] {
    t::resolution_file_error = false;
    t::read_resolution_file(51);
    return t::resolution_file_message;
  }();
  EXPECT_EQ(too_far, "The external instrumental function can be given only for  50 patterns!");
}

// Every word of the suite's table of numbers as the ratio of a WAVE line
// and as the third resolution parameter: a word that is no finite number
// is refused naming the file and its line; a number is read (as written
// for the ratio; the free-form line takes "4.5-3" in the Fortran form,
// 4.5e-3).
TEST_F(PatternsResolutionFile, EveryWordOfTheNumberTable) {
  for (const klvr_test::Number_Word& w : klvr_test::number_words) {
    const std::string word(w.word);
    SCOPED_TRACE(word);
    // An empty optional marks a word that is no finite number. The 0.0 put in its place below is
    // never compared, because those words leave the loop body early.
    const std::optional<double> read = klvr_test::list_value(w);
    const bool number = read.has_value();
    const double value = read.value_or(0.0);
    for (const int line : {2, 3}) {
      start(1, 100);
      irf_text(1, line == 2 ? "t\nWAVE 1.54 1.54 " + word + "\n0.01 0.02 0.03 0.1 0.2 0.3\n"
                            : "t\nWAVE 1.54 1.54 0.5\n0.01 0.02 " + word + " 0.1 0.2 0.3\n",
               1);
      const auto msg = read_irf(1);
      if (!number) {
        ASSERT_TRUE(msg.has_value());
        EXPECT_NE(msg->find("res1.irf at line" + rt::fmt("(i6)", line)), std::string::npos) << *msg;
        continue;
      }
      // A ratio the F8.4 of its listing cannot hold is refused apart.
      if (line == 2 && value > 999.0) continue;
      ASSERT_EQ(msg, std::nullopt);
      if (line == 2) EXPECT_FLOAT_EQ(t::pattern_control.ratio_pair(1)[1], static_cast<float>(value));
    }
  }
}

TEST_F(PatternsResolutionFile, LineTableEndingEarlyStops) {
  for (bool shift : {false, true}) {
    SCOPED_TRACE(shift);
    start(1, 100);
    irf_text(
        1,
        std::string("t\n") + (shift ? "LIST_SIG_GAM_ALF_BET_SHIFT 3\n" : "LIST_SIG_GAM_ALF_BET 3\n") + "1 2 3 4 5 6\n",
        5, 1, -1);
    // A line table that promises three rows and ends after one stops the run and does not set the
    // error flag. The stop arrives as an exception because start asked for that with
    // throw_on_stop. A free-format table cut short by END is accepted instead, as
    // TimeOfFlightTableCases shows.
    EXPECT_THROW(read_irf(1), rt::ProgramStopped);
    // The texts are collected by the stop sink that start installs after emptying the record, so
    // the last entry belongs to this pass of the loop.
    ASSERT_FALSE(captured().stops.empty());
    EXPECT_EQ(captured().stops.back(),
              shift ? " => Error reading the LOOKUP table with items: d-spacing, sigma^2, gamma, alpha, beta & Shift"
                    : " => Error reading the LOOKUP table with items: d-spacing, sigma^2, gamma, alpha & beta");
    EXPECT_FALSE(rt::unit_connected(13));
  }
}

// Tabs are white space in the file: before the first word, between words
// and after the last, the file reads as with blanks (JOBT<TAB>NEUT had been
// read as X-ray data, every tabbed keyword passed over).
TEST_F(PatternsResolutionFile, TabsReadAsBlanks) {
  const std::string plain = klvr_test::read_file(klvr_test::source_path("tests/refinement/patterns/data/irf_cw.irf"));
  // The title line is copied unchanged and the tabs begin after it, since the title is text and
  // not keywords.
  const std::size_t title_end = plain.find('\n') + 1;
  std::string tabbed = plain.substr(0, title_end) + "\t";
  // Each blank becomes a tab and each line end gets a tab on both sides, so "JOBT NEUT" turns into
  // tab, JOBT, tab, NEUT, tab. This covers the positions before the first word, between words and
  // after the last.
  for (char c : plain.substr(title_end))
    tabbed += c == ' ' ? std::string("\t") : c == '\n' ? std::string("\t\n\t") : std::string(1, c);
  for (bool editor : {false, true}) {
    SCOPED_TRACE(editor ? "editor" : "run");
    // Index 0 keeps the results of the plain text and index 1 those of the tabbed one. They are
    // copied out because the next start initialises the state they come from.
    std::vector<float> values[2];
    int job[2], ilo[2], npr[2];
    for (int k = 0; k < 2; ++k) {
      start(1, 100);
      irf_text(1, k == 0 ? plain : tabbed, 1);
      ASSERT_EQ(read_irf(1, editor), std::nullopt);
      const auto& pc = t::pattern_control;
      job[k] = pc.job(1);
      ilo[k] = pc.ilo(1);
      npr[k] = pc.npr(1);
      values[k] = {pc.lambda1(1), pc.lambda2(1), pc.thmin(1), pc.step(1),        pc.thmax(1),
                   pc.rpolarz(1), r().u_inst(1)[0], r().z_inst(1)[0], r().u_inst(1)[1], r().z_inst(1)[1]};
    }
    EXPECT_EQ(job[1], job[0]);
    EXPECT_EQ(ilo[1], ilo[0]);
    EXPECT_EQ(npr[1], npr[0]);
    // Exact comparison is right for these floats: both texts hold the same digits, so the values
    // must be identical and not merely close.
    EXPECT_EQ(values[1], values[0]);
  }
  // Equal results could also be equally wrong, so the job is checked against the file as well.
  // irf_text set it to 0, and the 1 has to come from the tabbed JOBT line of the last reading.
  EXPECT_EQ(t::pattern_control.job(1), 1);
}

}  // namespace
