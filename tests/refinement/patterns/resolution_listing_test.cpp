// The listing of the resolution function (goldens per mode) and the
// instrumental values of one reflection, from formulas and tables.
// ctest-labels: golden
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"
#include "refinement/control_file/control_file.h"
#include "refinement/patterns/resolution_file.h"
#include "refinement/state/phase_pattern_state.h"
#include "tests/refinement/patterns/reader_test_support.h"

namespace {

using patterns_test::captured;
using patterns_test::ReaderRun;
namespace t = tessaro;

// The pseudo-Voigt split used for Res = -1 (a test double of the profile
// code's routine).
void split_pseudo_voigt(float h, float eta, float& hg, float& hl) {
  // For eta from 0 to 1, a falls from about 0.94 to 2/pi, about 0.637, and beta is h divided by
  // it.
  const float a = 2.0f * (eta / 3.14159265f + (1.0f - eta) / 2.1289341f);
  const float beta = h / a;
  // The square root below needs a to be at least 2/pi. An eta of exactly 1 still gives a equal to
  // 2/pi and takes the full formula; only eta above 1 enters this branch.
  if (a < 2.0f / 3.14159265f) {
    hg = 2.0f * beta / 2.1289341f;
    hl = 0.0f;
    return;
  }
  hg = 2.0f * beta * ((1.8706f * a - 2.2043f) * a + 0.642f + 1.4187f * std::sqrt(a - 2.0f / 3.14159265f)) / 2.1289341f;
  hl = (2.0f / 3.14159265f) * beta * ((-1.7756f * a - 0.4803f) * a + 2.0207f);
}

// The code under test works on global state in the tessaro namespace, so the tests act through
// pattern 1's entries there and read the results back from the same globals.
class PatternsResolutionListing : public ReaderRun {
 protected:
  void SetUp() override { start(1, 100); }
  // The profile routine is a global function pointer that FormulaWidths sets. Clearing it here
  // keeps it from reaching a later test, even when a test ends early on a failed assertion.
  void TearDown() override {
    t::breadth_to_gauss_lorentz = nullptr;
    ReaderRun::TearDown();
  }
  // The controls are set before the read, and the error flag is cleared first so that the
  // assertion speaks for this read alone. A failed ASSERT here returns only from this helper; the
  // calling test goes on, with its failure recorded.
  static void read_text(const std::string& text, int res, int uni, int job, int npr) {
    klvr_test::write_file("res.irf", text);
    t::run_identity.resolution_file_name(1) = rt::ftext(512, "res.irf");
    t::pattern_control.res(1) = res;
    t::pattern_control.uni(1) = uni;
    t::pattern_control.job(1) = job;
    t::pattern_control.npr(1) = npr;
    t::resolution_file_error = false;
    t::read_resolution_file(1);
    ASSERT_FALSE(t::resolution_file_error) << t::resolution_file_message;
  }
  // The listing of pattern 1's resolution function, written to the file.
  static void write_listing(const std::string& file) {
    // The listing routine is given no unit or file name: its text goes to unit 7, so that unit
    // must be open on the wanted file first and closed before the file is read back. Replacing the
    // file matters where one name is used again, as with bounds.txt.
    rt::OpenOptions o;
    o.status = rt::OpenStatus::replace;
    o.action = rt::OpenAction::write;
    ASSERT_EQ(rt::open_unit(7, file, o), 0);
    t::write_resolution_listing(1);
    rt::close_unit(7);
  }
  // Fixtures come from the source tree, unlike the res.irf that read_text writes by its bare name.
  static std::string fixture_text(const std::string& name) {
    return klvr_test::read_file(klvr_test::source_path("tests/refinement/patterns/data/" + name));
  }
};

TEST_F(PatternsResolutionListing, ListingsMatchTheirGoldens) {
  struct Case {
    const char* golden;
    std::string text;
    int res, uni, job, npr;
    int npr_after;  // the profile code the run has when the listing is written (-99: as read)
  };
  const std::string tof_plain =
      "Bank without tables\nTOFRG 1000 2 9000\nD2TOF 6000.5 -1.25 3.5\nTWOTH 90.0\nSIGMA 1 2 3\nGAMMA 4 5 6\n"
      "ALFBE 0.1 0.2 0.3 0.4\nEND\n";
  // The irf_tof.irf text appears twice with the same controls at reading; only npr_after differs,
  // so the two goldens show that the listing depends on the profile code at the time of writing.
  const Case cases[] = {
      {"irf_listing_res_m1", "Pseudo-Voigt instrument\n0.1 -0.2 0.3 0.05 0.001 0\n", -1, 0, 0, 7, -99},
      {"irf_listing_res_1", fixture_text("irf_cw.irf"), 1, 0, 0, 5, -99},
      {"irf_listing_res_4", fixture_text("irf_table4.irf"), 4, 0, 0, 7, -99},
      {"irf_listing_res_4_energy", "Energy table\nS2ENRG 10.5 0.25 -0.05\n1\n30 0.1 0.02\n", 4, 2, 0, 7, -99},
      {"irf_listing_res_8", fixture_text("irf_table8.irf"), 8, 0, 0, 7, -99},
      {"irf_listing_res_5_table", fixture_text("irf_tof.irf"), 5, 1, -1, 9, -99},
      {"irf_listing_res_5_npr7", fixture_text("irf_tof.irf"), 5, 1, -1, 9, 7},
      {"irf_listing_res_5_npr13", tof_plain, 5, 1, -1, 13, -99},
      {"irf_listing_res_5_alfbet", "Bank\nALFBE 0.1 0.2 0.3 0.4\nLISTALFBET 2\n1 0.1 0.2 2 0.3 0.4\nEND\n", 5, 1, -1, 9,
       -99},
      {"irf_listing_res_6",
       "Epithermal bank\nZD2TOF -2 5000\nTWOTH 150\nZD2TOT 1 6000 -2 0.4 0.05\nSIGMA 1 2 3\nGAMMA 0 1 0\n"
       "ALFBE 0.1 0.2 0.3 0.4\nALFBT 1.1 1.2 1.3 1.4\nEND\n",
       6, 1, -1, 10, -99},
      {"irf_listing_energy", "Energy dispersive\nS2ENRG 10.5 0.25 -0.05\n0.01 0.02 0.03 0.04 0.05 0.06\n", 1, 2, 0, 7,
       -99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    start(1, 100);
    read_text(c.text, c.res, c.uni, c.job, c.npr);
    // This must come after the read, which has to see the case's own npr, and before the listing,
    // which has to see the changed one.
    if (c.npr_after != -99) t::pattern_control.npr(1) = c.npr_after;
    rt::OpenOptions o;
    o.status = rt::OpenStatus::replace;
    o.action = rt::OpenAction::write;
    // A failed ASSERT in the test body ends the whole test, so the remaining cases would not run.
    // A golden mismatch is only an EXPECT and lets the loop continue.
    ASSERT_EQ(rt::open_unit(7, std::string(c.golden) + ".txt", o), 0);
    t::write_resolution_listing(1);
    rt::close_unit(7);
    const std::string got = klvr_test::read_file(std::string(c.golden) + ".txt");
    const std::string want = klvr_test::read_file(
        klvr_test::source_path("tests/refinement/patterns/golden/" + std::string(c.golden) + ".txt"));
    EXPECT_EQ(got, want);
  }
}

// A sigma and gamma table alone: listed with its own heading, and only
// the coefficients it replaces go to zero.
TEST_F(PatternsResolutionListing, SigmaGammaTableOfItsOwn) {
  read_text("Bank\nSIGMA 1 2 3\nGAMMA 4 5 6\nALFBE 0.1 0.2 0.3 0.4\nLISTSIGGAM 2\n1 0.1 0.2 2 0.3 0.4\nEND\n", 5, 1, -1,
            9);
  write_listing("siggam.txt");
  const auto lines = klvr_test::read_lines("siggam.txt");
  const std::vector<std::string> tail = {
      "",
      "      Variation of Sigma and Gamma FWHM parameters with d-spacing:",
      "          d-spacing          Sigma            Gamma",
      "            1.00000        0.100000        0.200000",
      "            2.00000        0.300000        0.400000",
      " ",
      "  The instrumental coefficients: sig_i and gamma_i have been put to zero! ",
      "  The calculation of the instrumental Sigma and Gamma are done by interpolating the above  values for each "
      "reflection",
  };
  // Without this check a listing shorter than the tail would put the start iterator below before
  // the beginning of the vector.
  ASSERT_GE(lines.size(), tail.size());
  EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<std::ptrdiff_t>(tail.size()), lines.end()), tail);
  const auto& r = t::resolution_tables;
  // SIGMA 1 2 3 and GAMMA 4 5 6 were nonzero in the text, so the zeros show the replacement. The
  // ALFBE values have no table here and keep their first and fourth numbers, 0.1 and 0.4.
  for (float v : {r.sig2_i(1), r.sig0_i(1), r.gamma2_i(1), r.gamma0_i(1)}) EXPECT_EQ(v, 0.0f);
  EXPECT_FLOAT_EQ(r.alpha0_i(1), 0.1f);
  EXPECT_FLOAT_EQ(r.beta1_i(1), 0.4f);
}

// Table values at the largest the reader takes are listed in digits: the
// reader's bounds are the listing's fields.
TEST_F(PatternsResolutionListing, TableValuesAtTheReadersBoundsListedInDigits) {
  struct Case {
    const char* name;
    std::string text;
    int res, uni, job;
    std::string listed;
  };
  // The expected text shows single precision: 99999.99 is held as 99999.9921875 and prints as
  // 99999.992188, while 9999999 is below 2^24 and stays exact.
  const Case cases[] = {
      {"2theta table", "t\n2\n-999999 99999.99 0.02\n9999999 0.2 99999.99\n", 4, 0, 0, "\n9999999.0000 "},
      {"five-column table", "t\n2\n20 0.1 0.02 99999.99 0\n40 0.2 0.04 0 99999.99\n", 8, 0, 0, " 99999.992188"},
      {"time-of-flight rows",
       "t\nLIST_SIG_GAM_ALF_BET_SHIFT 2\n1 9999999 3 4 5 -999999.9\n2 2 9999999 9999999 9999999 9999999\nEND\n", 5, 1,
       -1, " 9999999.000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(1, 100);
    read_text(c.text, c.res, c.uni, c.job, 9);
    write_listing("bounds.txt");
    const std::string text = klvr_test::read_file("bounds.txt");
    EXPECT_NE(text.find(c.listed), std::string::npos) << text;
    // A Fortran-style numeric field that is too narrow is filled with asterisks, so a single one
    // means that some value outgrew its column.
    EXPECT_EQ(text.find('*'), std::string::npos) << text;
  }
}

TEST_F(PatternsResolutionListing, TimeOfFlightTablesClearTheCoefficientsTheyReplace) {
  read_text(fixture_text("irf_tof.irf"), 5, 1, -1, 9);
  t::write_resolution_listing(1);
  const auto& r = t::resolution_tables;
  // Writing the listing changes state: the coefficients are cleared by that call, not by the
  // reader. The second half proves it, since the same read followed by a listing under npr 7
  // leaves sig2_i at 10.
  for (float v : {r.sig2_i(1), r.sig0_i(1), r.gamma1_i(1), r.alpha0_i(1), r.beta1_i(1)}) EXPECT_EQ(v, 0.0f);
  EXPECT_EQ(t::phase_pattern_state.irf_sigma(1)[0], 0.0f);
  // The thermal set stays.
  EXPECT_FLOAT_EQ(r.alpha0t_i(1), 1.1f);

  start(1, 100);
  read_text(fixture_text("irf_tof.irf"), 5, 1, -1, 9);
  t::pattern_control.npr(1) = 7;
  t::write_resolution_listing(1);
  EXPECT_FLOAT_EQ(t::resolution_tables.sig2_i(1), 10.0f);
}

TEST_F(PatternsResolutionListing, FormulaWidths) {
  auto& r = t::resolution_tables;
  // Both entries of each pair get the same value, so the checks do not depend on which of the two
  // the routine reads.
  auto set = [&](int res, float u, float v, float w, float x, float yv, float z) {
    t::pattern_control.res(1) = res;
    r.u_inst(1) = {u, u};
    r.v_inst(1) = {v, v};
    r.w_inst(1) = {w, w};
    r.x_inst(1) = {x, x};
    r.y_inst(1) = {yv, yv};
    r.z_inst(1) = {z, z};
  };
  set(1, 0.01f, -0.02f, 0.03f, 0.1f, 0.2f, 0.0f);
  // Gaussian part: 0.01 - 0.02 + 0.03 = 0.02. Lorentzian part: 0.1 * 1 + 0.2 / 0.5 = 0.5.
  t::instrumental_widths(1, 1, 1, 90.0f, 1.0f, 1.0f, 0.5f);
  EXPECT_FLOAT_EQ(t::ggi(1, 1), 0.02f);
  EXPECT_FLOAT_EQ(t::cci(1, 1), 0.5f);

  set(2, 1, 2, 3, 0.5f, 0.25f, 0.125f);
  // The inputs 2, 4 and 3 are unrelated on purpose, so a mix-up shows. Res 2 takes U and V with
  // the 4 and the 3, giving 13, but the Lorentzian part as a polynomial in the 2, giving 2.625.
  // Res 3 below uses the 2 for both, so its Gaussian part is 11.
  t::instrumental_widths(1, 1, 2, 2.0f, 4.0f, 3.0f, 0.5f);
  EXPECT_FLOAT_EQ(t::ggi(2, 1), 4 + 6 + 3);
  EXPECT_FLOAT_EQ(t::cci(2, 1), (0.5f * 2 + 0.25f) * 2 + 0.125f);
  set(3, 1, 2, 3, 0.5f, 0.25f, 0.125f);
  t::instrumental_widths(1, 1, 3, 2.0f, 4.0f, 3.0f, 0.5f);
  EXPECT_FLOAT_EQ(t::ggi(3, 1), (2.0f + 2.0f) * 2.0f + 3.0f);

  // The asymmetry row of an ASYM line goes with the formula modes.
  r.given_asym(1) = true;
  // These table arrays count from zero, pattern first and then row, while the accessors in
  // parentheses count from one: [0][0] is the first row of pattern 1.
  r.tab_sl[0][0] = 0.02f;
  r.tab_dl[0][0] = 0.03f;
  t::instrumental_widths(1, 1, 3, 2.0f, 4.0f, 3.0f, 0.5f);
  EXPECT_FLOAT_EQ(t::sl_i(3, 1), 0.02f);
  EXPECT_FLOAT_EQ(t::dl_i(3, 1), 0.03f);

  // Res -1: H from U, V, W; eta = Eta0 + X * x.
  set(-1, 0.0f, 0.0f, 0.04f, 0.5f, 0.0f, 0.0f);
  t::breadth_to_gauss_lorentz = split_pseudo_voigt;
  // H is the square root of W, 0.2. The 0.5 in x_inst acts as the constant Eta0 in this mode and
  // the slope is zero, so eta stays 0.5 at x = 30.
  t::instrumental_widths(1, 1, 4, 30.0f, 0.1f, 0.3f, 0.9f);
  float hg = 0, hl = 0;
  split_pseudo_voigt(0.2f, 0.5f, hg, hl);
  // ggi holds the Gaussian width squared, cci the Lorentzian width as it is.
  EXPECT_FLOAT_EQ(t::ggi(4, 1), hg * hg);
  EXPECT_FLOAT_EQ(t::cci(4, 1), hl);

  // Without the profile code a Res -1 reflection stops with a message.
  t::breadth_to_gauss_lorentz = nullptr;
  EXPECT_THROW(t::instrumental_widths(1, 1, 4, 30.0f, 0.1f, 0.3f, 0.9f), rt::ProgramStopped);
  ASSERT_FALSE(captured().stops.empty());

  // A code without a rule writes nothing.
  t::ggi(5, 1) = 7.0f;
  set(9, 1, 1, 1, 1, 1, 1);
  t::instrumental_widths(1, 1, 5, 2.0f, 4.0f, 3.0f, 0.5f);
  EXPECT_FLOAT_EQ(t::ggi(5, 1), 7.0f);
}

TEST_F(PatternsResolutionListing, TableWidths) {
  auto& r = t::resolution_tables;
  t::pattern_control.res(1) = 4;
  r.tab_count(1) = 2;
  r.tab_x[0][0] = 20;
  r.tab_hg[0][0] = 0.1f;
  r.tab_hl[0][0] = 0.02f;
  r.tab_x[0][1] = 40;
  r.tab_hg[0][1] = 0.2f;
  r.tab_hl[0][1] = 0.04f;
  struct Case {
    float x, ggi, cci;
  };
  // At 30, halfway between the rows, the widths are interpolated first and squared after: 0.15
  // squared is 0.0225, where averaging the squares would give 0.025. Outside the table the nearest
  // end row holds, so 10 gives the values of 20 and 50 those of 40.
  for (const Case& c :
       {Case{30, 0.0225f, 0.03f}, Case{10, 0.01f, 0.02f}, Case{40, 0.04f, 0.04f}, Case{50, 0.04f, 0.04f}}) {
    SCOPED_TRACE(c.x);
    t::instrumental_widths(1, 1, 1, c.x, 0, 0, 1);
    EXPECT_FLOAT_EQ(t::ggi(1, 1), c.ggi);
    EXPECT_FLOAT_EQ(t::cci(1, 1), c.cci);
  }
  // Res 8 gives the asymmetry from the same look-up.
  t::pattern_control.res(1) = 8;
  r.tab_sl[0][0] = 0.01f;
  r.tab_sl[0][1] = 0.03f;
  r.tab_dl[0][0] = 0.02f;
  r.tab_dl[0][1] = 0.06f;
  t::instrumental_widths(1, 1, 2, 30.0f, 0, 0, 1);
  EXPECT_FLOAT_EQ(t::sl_i(2, 1), 0.02f);
  EXPECT_FLOAT_EQ(t::dl_i(2, 1), 0.04f);
  // A marker value, so that an unwanted write to this row would show.
  t::ggi(3, 1) = 9.0f;
  // An empty table writes nothing.
  r.tab_count(1) = 0;
  t::instrumental_widths(1, 1, 3, 58.0f, 0, 0, 1);
  EXPECT_FLOAT_EQ(t::ggi(3, 1), 9.0f);
}

TEST_F(PatternsResolutionListing, TimeOfFlightValuesByFlag) {
  t::pattern_control.res(1) = 5;
  t::pattern_control.uni(1) = 1;
  klvr_test::write_file("tof.irf", fixture_text("irf_tof.irf"));
  t::run_identity.resolution_file_name(1) = rt::ftext(512, "tof.irf");
  t::read_resolution_file(1);
  ASSERT_FALSE(t::resolution_file_error);
  t::instrumental_tof_values(1, 1, 1.5f);
  EXPECT_FLOAT_EQ(t::ggi(1, 1), 30.0f);
  EXPECT_FLOAT_EQ(t::cci(1, 1), 3.0f);
  EXPECT_FLOAT_EQ(t::alfi(1, 1), 0.15f);
  EXPECT_FLOAT_EQ(t::beti(1, 1), 0.025f);
  // For time of flight sl_i carries the shift, not the asymmetry it holds in the other modes.
  EXPECT_FLOAT_EQ(t::sl_i(1, 1), 0.15f);
  // Only the shift table: the other values stay.
  t::resolution_tables.given_sig_gam(1) = t::resolution_tables.given_alf_bet(1) = false;
  t::ggi(2, 1) = t::alfi(2, 1) = -1.0f;
  t::instrumental_tof_values(1, 2, 0.1f);
  EXPECT_FLOAT_EQ(t::ggi(2, 1), -1.0f);
  EXPECT_FLOAT_EQ(t::alfi(2, 1), -1.0f);
  EXPECT_FLOAT_EQ(t::sl_i(2, 1), 0.5f);
}

TEST_F(PatternsResolutionListing, WordCount) {
  struct Case {
    std::string text;
    std::optional<char> sep;
    int words;
  };
  // Without a separator, runs of blanks count as one break and leading or trailing blanks add no
  // word. With a comma, the empty field in "a,b,,c" is not counted, which leaves 3.
  const Case cases[] = {
      {"  a  b c", std::nullopt, 3}, {"", std::nullopt, 0},
      {"      ", std::nullopt, 0},   {"a,b,,c", ',', 3},
      {"abc  ", std::nullopt, 1},    {"7000.0 -2.0 -3.0   ", std::nullopt, 3},
  };
  for (const Case& c : cases) {
    // The brackets make leading and trailing blanks visible in a failure message.
    SCOPED_TRACE("[" + c.text + "]");
    EXPECT_EQ(t::count_words_with_separator(c.text, c.sep), c.words);
  }
}

}  // namespace
