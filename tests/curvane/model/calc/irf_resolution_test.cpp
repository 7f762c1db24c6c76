// The instrumental resolution: the widths of each kind against numpy (and
// scipy's brentq for the T.C.H. split), the Caglioti table, the reader of
// resolution files of every kind with its refusals, and the listing
// (goldens: gfortran over the same edit descriptors, golden/irf_goldens.f90).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "curvane/model/calc/cwl_fit_state.h"
#include "curvane/model/calc/irf_resolution.h"
#include "curvane/model/plot/resolution_dialogs.h"
#include "curvane/model/shell/curvane_params.h"
#include "library/profile_fit/peak_fit_models.h"
#include "tests/curvane/model/calc/cwl_fit_fixture.h"

namespace {

using namespace curvane;
namespace cw = cw_diffraction_pv;

// Checks the resolution widths, the tables built from them and the reader of resolution files, all
// of which work on global state. IRESO selects the law or file format and must be set before a
// width is calculated or a file read. Tests put parameters in my_U .. my_Z and cw::pv directly,
// through a file or through a scripted dialog. They then look at returned lines, written files,
// message boxes and the listing caught in info.
class IrfTest : public CwlFitTest {
 protected:
  void SetUp() override {
    CwlFitTest::SetUp();
    // The hooks, parameters and reader flags are globals that outlive a test, so each test starts
    // from cleared ones.
    irf_hooks = {};
    IRESO = 0;
    IRF_known = false;
    data_tof = false;
    data_2theta = true;
    selected_BANK = 0;
    my_U = my_V = my_W = my_X = my_Y = my_Z = 0.0f;
    irf_seen = {};
    irf_point_count = 0;
    info.clear();
    irf_hooks.info_window = [this](const std::vector<std::string>& l) { info = l; };
  }
  // The listing hook captures this fixture, so it has to be dropped before the fixture is
  // destroyed.
  void TearDown() override {
    irf_hooks = {};
    CwlFitTest::TearDown();
  }
  // The lines last sent to the listing window; it stays empty when a read is refused before
  // listing.
  std::vector<std::string> info;

  // Writes the text as res.irf and reads it as kind ireso. Inside the tests this member hides
  // klvr_test::read_file, which is why calls that read a file back are qualified.
  void read_file(const std::string& text, int ireso) {
    write("res.irf", text);
    scroll_name.irf = "res.irf";
    IRESO = ireso;
    read_irf_file("yes");
  }
};

const std::vector<float> angles{5.0f, 12.5f, 30.0f, 47.0f, 90.0f, 121.0f, 150.0f};

// Runs a script and returns its printed numbers, one row per line. EXPECT is used because a gtest
// ASSERT cannot stand in a function that returns a value, so a failed script is reported but the
// caller goes on with whatever rows came back.
std::vector<std::vector<double>> oracle(const std::string& code, const std::string& in) {
  const auto r = klvr_test::run_python_code(code, {}, in);
  EXPECT_EQ(r.status, 0) << r.err;
  return rows_of(r.out);
}

TEST_F(IrfTest, WidthsOfEachKindAgreeWithNumpy) {
  // The same six numbers are written as literals in the Python prefix below; change both together.
  my_U = 0.0051f, my_V = -0.0032f, my_W = 0.0041f, my_X = 0.0012f, my_Y = 0.0023f, my_Z = 0.0008f;
  struct Kind {
    int ireso;
    // The text is pasted into the body of the script's for loop, so its continuation lines must
    // carry the four-space indent themselves.
    const char* python;  // hg, hl from t2 (degrees) and U .. Z
  };
  const Kind kinds[] = {
      {1, "th=np.radians(t2/2); t=np.tan(th); hg=np.sqrt(U*t*t+V*t+W); hl=X*t+Y/np.cos(th)+Z"},
      {-2, "th=np.radians(t2/2); t=np.tan(th); hg=np.sqrt(U*t*t+V*t+W+Z/np.cos(th)); hl=0.0"},
      // H from the Caglioti law, eta = X + Y 2theta + Z 2theta^2 (here
      // small enough to stay in [0, 1]), split by the T.C.H. relations.
      {-1, "th=np.radians(t2/2); t=np.tan(th); h=np.sqrt(U*t*t+V*t+W); eta=X+Y*t2*0.01+Z*(t2*0.01)**2\n"
           "    q=brentq(lambda q: eta-(1.36603*q-0.47719*q*q+0.11116*q**3),0,1,xtol=1e-13); hl=q*h\n"
           "    hg=brentq(lambda g: h-(g**5+2.69269*g**4*hl+2.42843*g**3*hl**2+4.47163*g**2*hl**3+0.07842*g*hl**4"
           "+hl**5)**0.2,0,h,xtol=1e-13)"},
  };
  std::string in;
  for (float a : angles) in += std::to_string(a) + "\n";
  for (const Kind& k : kinds) {
    SCOPED_TRACE("IRESO " + std::to_string(k.ireso));
    IRESO = k.ireso;
    const std::string code = "import sys\nimport numpy as np\nfrom scipy.optimize import brentq\n"
                             "U,V,W,X,Y,Z=0.0051,-0.0032,0.0041,0.0012,0.0023,0.0008\n"
                             "for line in sys.stdin:\n    t2=float(line)\n    " +
                             std::string(k.python) + "\n    print(hg, hl)\n";
    const auto rows = oracle(code, in);
    ASSERT_EQ(rows.size(), angles.size());
    for (std::size_t i = 0; i < angles.size(); ++i) {
      // The eta target is the caller's: here X + Y (2theta/100) + ...
      const float s = angles[i] * 0.01f;
      // At 30 degrees s is 0.3 and eta is 0.0012 + 0.00069 + 0.000072 = 0.001962. It must equal
      // the script's eta, because the split into hg and hl for IRESO -1 depends on it.
      cw::eta = my_X + my_Y * s + my_Z * s * s;
      // Starting from 7 exposes an output that is not written, notably hl for IRESO -2, which has
      // to come back as 0.
      float hg = 7.0f, hl = 7.0f;
      calcul_hg_hl(angles[i], hg, hl);
      // The bound is absolute below 1 and relative above; all widths in this test are below 1, so
      // 2e-5 degrees applies.
      EXPECT_NEAR(hg, rows[i][0], 2e-5 * std::max(1.0, rows[i][0])) << angles[i];
      EXPECT_NEAR(hl, rows[i][1], 2e-5 * std::max(1.0, std::fabs(rows[i][1]))) << angles[i];
    }
  }
  EXPECT_TRUE(boxes.empty());
}

// U, V, X, Y and Z are zero from SetUp, so the square is W = -0.01 at every angle. The width
// returned is minus the root of its magnitude, -0.1, along with one message per call.
TEST_F(IrfTest, NegativeSquaresGiveTheProblemWidthAndOtherKindsLeaveTheWidths) {
  my_W = -0.01f;
  // The order matters for the indices into boxes below: the first two kinds speak of HG, the last
  // of H.
  for (int k : {1, -2, -1}) {
    IRESO = k;
    float hg = 1.0f, hl = 0.0f;
    calcul_hg_hl(40.0f, hg, hl);
    EXPECT_FLOAT_EQ(hg, -0.1f) << k;
  }
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].text, "! Square of HG negative: check U,V,W parameters !");
  EXPECT_EQ(boxes[2].text, "! Square of H negative: check your U,V,W parameters !");
  // Kind 2 has no law here, so the caller's values must come through untouched.
  IRESO = 2;
  float hg = 3.0f, hl = 4.0f;
  calcul_hg_hl(40.0f, hg, hl);
  EXPECT_EQ(hg, 3.0f);
  EXPECT_EQ(hl, 4.0f);
}

// With W alone the width is sqrt(0.01) = 0.1 at every angle. One row per degree from 10 to 150
// makes 141 rows after seven heading lines. With HL at zero, the combined width equals HG.
TEST_F(IrfTest, AGaussianResolutionOfConstantWidthGivesItsCurves) {
  IRESO = 1;
  my_W = 0.01f;
  const Irf_Curves c = irf_curve_lines(10.0f, 150.0f);
  ASSERT_EQ(c.hg.size(), 7u + 141u);
  // The last heading line gives the start, step and end of the range; the data begin at index 7.
  EXPECT_EQ(c.hg[6], "!   10.0   1.0 150.0");
  EXPECT_EQ(c.hg[7], "  10.00   0.1000");
  EXPECT_EQ(c.hl[7], "  10.00   0.0000");
  EXPECT_EQ(c.hpv.back(), " 150.00   0.1000");
  EXPECT_EQ(c.hl[3], "!   (HG**2 = U.tan**2(theta) + V.tan(theta) + W)");
  EXPECT_EQ(c.hl[5], "!      X =  0.0000;  Y =  0.0000;  Z =  0.0000");
}

TEST_F(IrfTest, TabulatedResolutionIsInterpolatedBetweenItsPoints) {
  // HG and HL straight in 2theta: the spline through them is the line
  // numpy.interp draws.
  std::string text = "Tabulated resolution\n! 2theta HG HL\nWAVE 1.5406 1.5406\n5\n";
  // The widths are linear in 2theta, so a correct spline has to reproduce the straight line: at 40
  // degrees HG is 0.09 and HL is 0.036.
  const float xs[] = {10.f, 40.f, 70.f, 100.f, 130.f};
  for (float x : xs) text += std::to_string(x) + " " + std::to_string(0.05f + 0.001f * x) + " " +
                             std::to_string(0.02f + 0.0004f * x) + "\n";
  for (int ireso : {4, 8}) {
    SCOPED_TRACE(ireso);
    read_file(text, ireso);
    ASSERT_TRUE(Lecture_ok);
    EXPECT_EQ(irf_point_count, 5);
    // The range lies inside the table's 10 to 130, so no extrapolation is involved.
    const Irf_Curves c = irf_curve_lines(12.0f, 128.0f);
    // The script samples 12, 41, 70, 99 and 128 degrees. The curves step by one degree, so
    // consecutive samples are 29 lines apart.
    const auto rows = oracle(
        "import numpy as np\nx=np.array([10.,40.,70.,100.,130.])\n"
        "for t in range(12,129,29):\n    print(np.interp(t,x,0.05+0.001*x), np.interp(t,x,0.02+0.0004*x))\n", "");
    for (std::size_t r = 0; r < rows.size(); ++r) {
      // The Lorentzian file's head holds the X, Y, Z line too.
      const std::size_t line = 4 + 29 * r;
      float t = 0, hg = 0, hl = 0;
      std::istringstream(c.hg[line]) >> t >> hg;
      std::istringstream(c.hl[line + 1]) >> t >> hl;
      // Widths are printed to four decimals, so up to 5e-5 of the difference is rounding alone.
      EXPECT_NEAR(hg, rows[r][0], 6e-5) << c.hg[line];
      EXPECT_NEAR(hl, rows[r][1], 6e-5) << c.hl[line + 1];
    }
    // No law lines for the tables.
    EXPECT_EQ(c.hg[3], "!   12.0   1.0 128.0");
  }
}

TEST_F(IrfTest, CagliotiTableFollowsTheModifiedLawOnWholeDegrees) {
  // Both records get the same value, leaving the heading and the widths in agreement whichever of
  // them is read.
  cw::pv(4) = my_U = 0.02f;
  cw::pv(5) = my_V = -0.01f;
  cw::pv(6) = my_W = 0.005f;
  cw::pv(7) = my_Z = 0.001f;
  // Limits are cut to whole degrees, 10.7 to 10 and 12.9 to 12, giving three heading lines and
  // rows for 10, 11 and 12.
  const auto l = caglioti_table_lines(10.7f, 12.9f);
  ASSERT_EQ(l.size(), 6u);
  EXPECT_EQ(l[0], "! Instrumental resolution fonction: U =  0.0200 V = -0.0100 W =  0.0050 Z =  0.0010");
  EXPECT_EQ(l[2], "!   10.0   1.0  12.0");
  const auto rows = oracle(
      "import numpy as np\nfor t2 in (10,11,12):\n    th=np.radians(t2/2.); t=np.tan(th)\n"
      "    print(np.sqrt(0.02*t*t-0.01*t+0.005+0.001/np.cos(th)))\n", "");
  for (int k = 0; k < 3; ++k) {
    float t = 0, f = 0;
    std::istringstream(l[static_cast<std::size_t>(3 + k)]) >> t >> f;
    EXPECT_EQ(t, 10.0f + static_cast<float>(k));
    EXPECT_NEAR(f, rows[static_cast<std::size_t>(k)][0], 6e-5);
  }
  // A negative square ends the table with "problem".
  cw::pv(6) = -1.0f;
  // Only cw::pv(6) was changed while my_W still holds 0.005, so the problem row also shows that
  // the law is evaluated from cw::pv. The table stops at its first angle, 20, instead of going on
  // to 30.
  const auto bad = caglioti_table_lines(20.0f, 30.0f);
  ASSERT_EQ(bad.size(), 4u);
  EXPECT_EQ(bad[3], "  20.00 problem");
  EXPECT_EQ(boxes.back().text, "! Square of FWHM negative: check your U,V,W,Z parameters !");
}

// The command: the values typed in its dialog are those the table
// tabulates (the dialog's fields and the fit's widths one record).
TEST_F(IrfTest, TheFwhmCommandTabulatesTheValuesTyped) {
  // Stands in for the user: the fields are U, V, W, Z and the two limits, and caglioti_closed
  // hands the limits back through low and high.
  irf_hooks.caglioti_dialog = [](float& low, float& high) {
    caglioti_closed(true, {"0.004", "-0.003", "0.002", "0.001", "10", "150"}, low, high);
  };
  fwhm_calculation();
  EXPECT_EQ(cw::pv(4), 0.004f);
  EXPECT_EQ(cw::pv(7), 0.001f);
  // The command writes its table to a file, so the result is read back from disk: three heading
  // lines and 141 rows, which puts 90 degrees at index 3 + 80.
  const auto l = klvr_test::split_lines(klvr_test::read_file("caglioti.xy"));
  ASSERT_EQ(l.size(), 3u + 141u);
  EXPECT_EQ(l[0], "! Instrumental resolution fonction: U =  0.0040 V = -0.0030 W =  0.0020 Z =  0.0010");
  EXPECT_EQ(l[3], "  10.00   0.0526");  // numpy: 0.052650, 0.066440, 0.224456
  EXPECT_EQ(l[83], "  90.00   0.0664");
  EXPECT_EQ(l.back(), " 150.00   0.2245");
  EXPECT_EQ(boxes.back().text, "Resolution fonction FWHM = f(theta) is stored in the \"caglioti.xy\" file");
  EXPECT_TRUE(caglioti_IRF);
}

// The I.R.F. [IRESO=+1] command alike: its curves are the widths of the
// U, V, W, X, Y, Z typed (numpy), HG = sqrt(U t2 + V t + W) and
// HL = X t + Y / cos + Z.
TEST_F(IrfTest, TheIrfCommandTabulatesTheValuesTyped) {
  // The fields run U, V, W, X, Y, Z, then the two limits.
  irf_hooks.irf_dialog = [](float& low, float& high, int) {
    irf_closed(true, {"0.004", "-0.003", "0.002", "0.01", "0.02", "0.001", "20", "120"}, low, high);
  };
  irf_calculation_command();
  const auto hg = klvr_test::split_lines(klvr_test::read_file("IRF_HG.xy"));
  const auto hl = klvr_test::split_lines(klvr_test::read_file("IRF_HL.xy"));
  const auto rows = oracle(
      "import numpy as np\nfor t2 in range(20, 121):\n    th = np.radians(t2 / 2.); t = np.tan(th)\n"
      "    print(np.sqrt(0.004 * t * t - 0.003 * t + 0.002), 0.01 * t + 0.02 / np.cos(th) + 0.001)\n",
      "");
  ASSERT_EQ(rows.size(), 101u);
  ASSERT_GE(hg.size(), 101u);
  ASSERT_GE(hl.size(), 101u);
  // The two files may have headings of different lengths, so the data are located from the end.
  // The size checks above keep these unsigned subtractions from wrapping round.
  const std::size_t head_hg = hg.size() - 101, head_hl = hl.size() - 101;
  for (std::size_t k = 0; k < 101; ++k) {
    float t = 0, g = 0, l = 0;
    std::istringstream(hg[head_hg + k]) >> t >> g;
    std::istringstream(hl[head_hl + k]) >> t >> l;
    EXPECT_EQ(t, 20.0f + static_cast<float>(k));
    EXPECT_NEAR(g, rows[k][0], 6e-5) << t;
    EXPECT_NEAR(l, rows[k][1], 6e-5) << t;
  }
}

TEST_F(IrfTest, ParameterLineOfFiveNumbersIsRefusedAndTakesNothing) {
  cw::pv(6) = 0.0041f;
  my_W = 0.0041f;
  read_file("Resolution\nJOBT XRAY\n0.1 0.2 0.3 0.4 0.5\n", 1);
  EXPECT_FALSE(Lecture_ok);
  EXPECT_FALSE(IRF_known);
  EXPECT_FLOAT_EQ(my_W, 0.0041f);
  EXPECT_FLOAT_EQ(cw::pv(6), 0.0041f);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Problem reading res.irf file \nres.irf, line 3");
  EXPECT_TRUE(info.empty());
}

TEST_F(IrfTest, ConstantWavelengthFileSetsTheFitAndClearsItsGlobalCodes) {
  npeak = 2;
  cw::n_ba = 2;
  // Non-zero starting values make the clearing visible: the file has to reset this peak parameter
  // and the first nine codes to 0.
  cw::pv(cw::peak_index(1) + 2) = 0.3f;
  for (int k = 1; k <= 9; ++k) cw::code(k) = 1;
  read_file("Resolution\n! comment\nWAVE 1.5406 1.54439\nASYM 0.0123 -0.0045\nGEOM BRAG\n"
            "0.0051 -0.0032 0.0041 0.0012 0.0023 0.0\n", -1);
  ASSERT_TRUE(Lecture_ok);
  EXPECT_TRUE(IRF_known);
  EXPECT_FLOAT_EQ(cw::pv(4), 0.0051f);
  EXPECT_FLOAT_EQ(cw::pv(8), 0.0012f);  // eta0 = X for IRESO -1
  EXPECT_FLOAT_EQ(cw::pv(9), 0.0023f);
  EXPECT_FLOAT_EQ(cw::pv(2), 0.0123f);
  EXPECT_EQ(cw::pv(cw::peak_index(1) + 2), 0.0f);
  for (int k = 1; k <= 9; ++k) EXPECT_EQ(cw::code(k), 0) << k;
  EXPECT_TRUE(irf_seen[irf_GEOM]);
  // The text after the keyword is kept with its leading blank.
  EXPECT_EQ(irf_texts[irf_GEOM], " BRAG");
  ASSERT_GE(info.size(), 6u);
  // The file gives two different wavelengths and no ratio, so 0.5 is filled in and listed.
  EXPECT_EQ(info[2], " WAVE    1.54060   1.54439   0.50000");
  // GEOM is listed before ASYM although the file has them the other way round, so the listing does
  // not follow the file's order.
  EXPECT_EQ(info[3], " GEOM  BRAG");
  EXPECT_EQ(info[4], " ASYM     0.0123   -0.0045");
}

TEST_F(IrfTest, WaveLineRatioFollowsItsNumbers) {
  struct Case {
    const char* wave;
    float l1, l2, ratio;
  };
  // Equal wavelengths give a ratio of 1 and different ones 0.5, unless a third number states it. A
  // single wavelength is used for both lines with a ratio of 1.
  const Case cases[] = {{"1.5406 1.5406", 1.5406f, 1.5406f, 1.0f},
                        {"1.5406 1.54439", 1.5406f, 1.54439f, 0.5f},
                        {"1.5406 1.54439 0.47", 1.5406f, 1.54439f, 0.47f},
                        {"2.0", 2.0f, 2.0f, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wave);
    // Cleared every round, since otherwise the flag set by the previous case would satisfy the
    // check.
    irf_seen[irf_WAVE] = false;
    read_wave(c.wave);
    EXPECT_TRUE(Lecture_ok);
    EXPECT_TRUE(irf_seen[irf_WAVE]);
    EXPECT_FLOAT_EQ(alpha1, c.l1);
    EXPECT_FLOAT_EQ(alpha2, c.l2);
    EXPECT_FLOAT_EQ(ratio_I, c.ratio);
  }
  irf_seen[irf_WAVE] = false;
  alpha1 = 9.0f;
  // Four numbers are too many: the line is ignored as a whole, leaving alpha1 at 9 and WAVE
  // unseen.
  read_wave("1 2 3 4");
  EXPECT_EQ(alpha1, 9.0f);
  EXPECT_FALSE(irf_seen[irf_WAVE]);
}

TEST_F(IrfTest, TimeOfFlightFileSetsTheFitCoefficientsAndLists) {
  data_tof = true;
  data_2theta = false;
  // Reading must stop at END. The second SIGMA line would otherwise replace 78.5 with 9.
  read_file("TOF resolution\nJOBT TOF\nTOFRG 1000 20000 5\nD2TOF 7476.91\nTWOTH 145.0\n"
            "SIGMA 0.0 78.5 0.0\nGAMMA 0.0 1.25 0.0\nALFBE 0.0 0.0331 0.2976 0.0058\nALFBT 1 2 3 4\nEND\n"
            "SIGMA 9 9 9\n",
            5);
  ASSERT_TRUE(Lecture_ok);
  EXPECT_TRUE(IRF_known);
  EXPECT_FLOAT_EQ(klvr_profile_fit::tof_diffraction::dtt1, 7476.91f);
  EXPECT_FLOAT_EQ(klvr_profile_fit::fitparams.value[3], 78.5f);
  EXPECT_FLOAT_EQ(tof_gamma[1], 1.25f);
  EXPECT_FLOAT_EQ(tof_alfbe[2], 0.2976f);
  EXPECT_FLOAT_EQ(tof_alfbt[3], 4.0f);
  // Takes the last 16 lines, of which the first is skipped in the comparison with the 15 golden
  // ones. 7476.91016 is 7476.91 as single precision holds it.
  const std::vector<std::string> tail(info.end() - 16, info.end());
  const std::vector<std::string> golden{
      " => The resolution function is IRESOL:   5",
      "    Input resolution parameters:",
      " ",
      "        Dtt1_i",
      "    7476.91016",
      " ",
      "        Sig2          Sig1          Sig0",
      "       0.00000      78.50000       0.00000",
      " ",
      "      Gamma2        Gamma1        Gamma0",
      "       0.00000       1.25000       0.00000",
      " ",
      "      Alpha0         Beta0         Alpha1        Beta1",
      "       0.00000       0.03310       0.29760       0.00580",
      " ",
  };
  EXPECT_EQ(std::vector<std::string>(tail.begin() + 1, tail.end()), golden);
  EXPECT_EQ(info[2], " JOBT  TOF");
  EXPECT_EQ(info[3], " TOFRG  1000 20000 5");
  EXPECT_EQ(info[4], " D2TOF  7476.91");
}

// Each END closes one bank, so bank 2 takes SIGMA from the second block, 4 and not 1. Bank 3 does
// not exist and the read is refused.
TEST_F(IrfTest, MultiBankFileReadsTheWantedBankOrSaysItIsMissing) {
  data_tof = true;
  const std::string text = "Banks\nD2TOF 5000\nSIGMA 1 2 3\nEND\nSIGMA 4 5 6\nEND\n";
  selected_BANK = 2;
  read_file(text, 5);
  ASSERT_TRUE(Lecture_ok);
  EXPECT_FLOAT_EQ(tof_sigma[0], 4.0f);
  selected_BANK = 3;
  read_file(text, 5);
  EXPECT_FALSE(Lecture_ok);
  ASSERT_FALSE(boxes.empty());
  // Only the first line of the message is compared; what follows the line break is left open.
  EXPECT_EQ(boxes.back().text.substr(0, boxes.back().text.find('\n')),
            "! NO IRF defined for the BANK #3 in the res.irf IRF file !");
}

TEST_F(IrfTest, TabulatedFilesThatDoNotReadAreRefusedNamingTheLine) {
  struct Case {
    const char* text;
    const char* message;
  };
  // The table below keeps a pointer into this string, so it must neither change nor go out of
  // scope before the loop ends.
  std::string many = "Too many\n101\n";
  for (int i = 0; i < 101; ++i) many += std::to_string(10 + i) + " 0.1 0.02\n";
  const Case cases[] = {
      {"Only comments\n! a\n", "Problem reading res.irf file \nres.irf, line 2"},
      {"No count\nabc\n", "Problem reading number of points in res.irf file \nres.irf, line 2"},
      {"Bad row\n3\n10 0.1 0.02\n20 x 0.02\n", "Problem reading values of HG,HL in res.irf file \nres.irf, line 4"},
      {many.c_str(), "Too many points (101, at most 100) in res.irf file \nres.irf, line 2"},
  };
  for (const Case& c : cases) {
    boxes.clear();
    IRF_known = false;
    read_file(c.text, 4);
    EXPECT_FALSE(Lecture_ok);
    EXPECT_FALSE(IRF_known);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.message);
  }
}

TEST_F(IrfTest, ListingOfAConstantWavelengthFileMatchesTheGolden) {
  read_file("Resolution\n0.0051 -0.0032 0.0041 0.0012 0.0023 0.0\n", 1);
  const std::vector<std::string> golden{
      " => Instrumental Resolution read from file: res.irf",
      " ",
      " ",
      " => The resolution function is IRESOL:   1",
      "    Input resolution parameters:",
      "   HG**2 = UINS tan2(q) + VINS*tan(q) + WINS   ",
      "   HL    = XINS*tan(q)  + YINS/cos(q) + ZINS",
      " ",
      "   U-inst    V-inst     W-inst     X-inst     Y-inst     Z-inst",
      " ",
      "    0.00510   -0.00320    0.00410    0.00120    0.00230    0.00000",
  };
  // The whole listing is compared, so blank lines, spacing and trailing blanks all count.
  EXPECT_EQ(info, golden);
}

}  // namespace
