// The zero shift (against numpy), the shifts between curves, the offsets,
// the X space, the wavelength, p1 and the question "same for all files?".
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "curvane/model/plot/shift_dialogs.h"
#include "curvane/model/plot/view_dialogs.h"
#include "tests/curvane/model/plot/plot_fixture.h"
#include "tests/support/oracle.h"

namespace {

using namespace curvane;

// Texts go in as typed, and the tests check the stored value, the curves' X, the log and the
// redraw count separately, because a call may change one without the others. Shifts add up in X
// from call to call, so the expected numbers depend on all the calls before them in the same test.
class CurvaneShiftDialogs : public PlotDialogTest {};

TEST_F(CurvaneShiftDialogs, ZeroShiftCorrectsEveryPointAtItsOwnAngleAsNumpyDoes) {
  const std::vector<float> two_theta{5.0f, 20.0f, 47.3f, 60.0f, 90.0f, 120.0f, 151.7f};
  load_curves(3, two_theta);
  trace_pattern(2) = false;  // not drawn: corrected all the same
  // sup adds a fourth curve, whose length and points load_curves did not set. Its two angles
  // differ from the others' so that a correction computed from another curve would show.
  sup = 1;
  nombre_de_points(4) = 2;
  X(1, 4) = 33.0f;
  X(2, 4) = 99.5f;
  zero_shifts_closed(true, {"0.05", "0.1", "-0.03"});
  EXPECT_EQ(GLB1, 0.05f);
  EXPECT_EQ(GLB8, 0.1f);
  EXPECT_EQ(GLB9, -0.03f);
  // One line per curve. The default stream precision of six digits is enough for these angles:
  // 47.3 and 151.7 are read back by numpy as the same float32.
  std::ostringstream in;
  for (int k = 1; k <= 4; ++k) {
    for (float x : k < 4 ? two_theta : std::vector<float>{33.0f, 99.5f}) in << x << ' ';
    in << '\n';
  }
  // t is the whole angle in radians; the cosine takes half of it, the sine all of it. At 60 the
  // shift is 0.05 + 0.1 x 0.8660 - 0.03 x 0.8660 = 0.1106, giving 59.8894.
  const auto r = klvr_test::run_python_code(
      "import sys, numpy as np\n"
      "for line in sys.stdin.read().splitlines():\n"
      "    x = np.array(line.split(), np.float32)\n"
      "    t = np.radians(x.astype(np.float64))\n"
      "    print(' '.join(repr(float(v)) for v in x - (0.05 + 0.1*np.cos(t/2) - 0.03*np.sin(t))))\n",
      {}, in.str());
  // Stops the test here with Python's error text, since the values below would have nothing to be
  // compared with.
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream out(r.out);
  for (int k = 1; k <= 4; ++k) {
    std::string line;
    std::getline(out, line);
    std::istringstream values(line);
    // Reads as many values as the curve has points. Should one be missing, expected and with it
    // the tolerance are 0, so the comparison fails instead of passing unnoticed. At 60 the
    // tolerance is about 0.00012.
    for (int i = 1; i <= nombre_de_points(k); ++i) {
      double expected = 0;
      values >> expected;
      EXPECT_NEAR(X(i, k), expected, 2e-6 * std::fabs(expected)) << "curve " << k << " point " << i;
    }
  }
  // One redraw for the four curves together.
  EXPECT_EQ(redraws, 1);
  EXPECT_EQ(take_log(), (std::vector<std::string>{std::string(18, ' ') + "Constant 2theta zero shift:    0.0500",
                                                 std::string(18, ' ') + "Cos(Theta) zero shift:    0.1000",
                                                 std::string(18, ' ') + "Sin(Theta) zero shift:   -0.0300"}));
}

TEST_F(CurvaneShiftDialogs, ZeroShiftTwiceTwiceAsFarOnlyOn2ThetaAndStoppedByALetter) {
  load_curves(2, {10.0f, 50.0f});
  // Empty and blank fields read as zero. The second call starts from the X the first one left: 10
  // becomes 9.95, then 9.9.
  zero_shifts_closed(true, {"0.05", "", "  "});
  zero_shifts_closed(true, {"0.05", "0", "0"});
  EXPECT_FLOAT_EQ(X(1, 1), 9.9f);
  EXPECT_FLOAT_EQ(X(2, 2), 49.9f);

  // A value of its own, to show that reading stops at the second field: 0.3 is stored, "abc" ends
  // it, and 0.4 does not reach GLB9. Nothing is shifted or redrawn.
  GLB9 = 0.2f;
  zero_shifts_closed(true, {"0.3", "abc", "0.4"});
  EXPECT_EQ(GLB1, 0.3f) << "read before the letter";
  EXPECT_EQ(GLB9, 0.2f);
  EXPECT_FLOAT_EQ(X(1, 1), 9.9f) << "nothing shifted";
  EXPECT_EQ(redraws, 2);

  // Empties the record, so the three lines counted below belong to the time-of-flight call alone.
  take_log();
  data_2theta = false;
  data_tof = true;
  zero_shifts_closed(true, {"5", "1", "0"});
  EXPECT_EQ(GLB8, 1.0f);
  EXPECT_FLOAT_EQ(X(1, 1), 9.9f) << "time of flight: stored only";
  EXPECT_EQ(take_log().size(), 3u);
  EXPECT_EQ(redraws, 3);
  zero_shifts_closed(false, {"9", "9", "9"});
  EXPECT_EQ(GLB1, 5.0f);
}

TEST_F(CurvaneShiftDialogs, ShiftsMoveEachCurveByItsRankDrawnOrNot) {
  load_curves(4, {1.0f, 2.0f});
  trace_pattern(3) = false;
  shifts_closed(true, {"0.5", ""});
  // Curve k moves by (k - 1) times the shift: 0, 0.5 and, for curve 4, 1.5. Curve 3 is hidden and
  // stays, yet it keeps its rank, so curve 4 moves three steps and not two.
  const float moved[] = {0.0f, 0.5f, 0.0f, 1.5f};
  for (int k = 1; k <= 4; ++k) EXPECT_FLOAT_EQ(X(1, k), 1.0f + moved[k - 1]) << k;
  EXPECT_FLOAT_EQ(Y(1, 4), 401.0f);
  EXPECT_TRUE(shift_X_input);
  EXPECT_FALSE(shift_Y_input);
  EXPECT_EQ(total_shift_x, 0.5f);

  // The total takes in even this tiny shift, and the call redraws, though the curves stay where
  // they are.
  shifts_closed(true, {"1e-7", "0"});
  EXPECT_FLOAT_EQ(total_shift_x, 0.5000001f);
  EXPECT_FLOAT_EQ(X(1, 2), 1.5f) << "too small to move a curve";
  EXPECT_TRUE(shift_X_input) << "left as it was";

  // Cancel clears both flags but takes back no shift already made, and it does not redraw: the two
  // redraws are those of the two OKs.
  shifts_closed(false, {"3", "3"});
  EXPECT_FALSE(shift_X_input);
  EXPECT_FALSE(shift_Y_input);
  EXPECT_FLOAT_EQ(X(1, 2), 1.5f);
  EXPECT_EQ(redraws, 2);
}

TEST_F(CurvaneShiftDialogs, OffsetsCurveByCurveAreRecordedAndForAllMoveTheDrawnCurves) {
  load_curves(3, {1.0f});
  // The valid X text is not recorded either: one unreadable field rejects the pair.
  offsets_closed(true, 2, {"0.5", ""});
  EXPECT_FALSE(click_on_ok) << "an empty field cannot be read curve by curve";
  EXPECT_EQ(total_offset_X(2), 0.0f);
  offsets_closed(true, 2, {"0.5", "-3"});
  EXPECT_TRUE(click_on_ok);
  EXPECT_EQ(total_offset_X(2), 0.5f);
  EXPECT_EQ(total_offset_Y(2), -3.0f);
  EXPECT_FLOAT_EQ(X(1, 2), 1.0f) << "the command applies them";
  EXPECT_EQ(offset_title(2), "  2- curve 2");

  // With one pair for all, the empty Y field is accepted as zero, unlike above. Curve 3 is hidden:
  // its offset is recorded as 2, but its X and its total do not change. Curve 2 already had a
  // total of 0.5 and ends at 2.5.
  same_for_all = true;
  trace_pattern(3) = false;
  offsets_closed(true, -1, {"2.0", ""});
  EXPECT_TRUE(click_on_ok);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(offset_X(k), 2.0f) << k;
  EXPECT_FLOAT_EQ(X(1, 1), 3.0f);
  EXPECT_FLOAT_EQ(X(1, 3), 1.0f) << "not drawn";
  EXPECT_EQ(offset_Y(1), 0.0f);
  EXPECT_EQ(offset_Y(2), -3.0f) << "a zero Y offset changes no offset";
  EXPECT_EQ(total_offset_X(1), 2.0f);
  EXPECT_EQ(total_offset_X(2), 2.5f);
  EXPECT_EQ(total_offset_X(3), 0.0f) << "the totals of the curves moved";
  EXPECT_EQ(offset_title(-1), "Same offset values for all curves:");
  EXPECT_EQ(redraws, 0);
}

TEST_F(CurvaneShiftDialogs, XSpaceWavelengthAndP1) {
  x_space_closed(true, 3);
  EXPECT_TRUE(data_energy);
  EXPECT_FALSE(data_2theta || data_tof);
  EXPECT_EQ(legend_X.text, "Energy (Kev)");
  // Cancel, or OK with no button chosen (0), keeps the energy set above.
  x_space_closed(false, 2);
  x_space_closed(true, 0);
  EXPECT_TRUE(data_energy);

  load_curves(2, {1.0f});
  longueur_d_onde(1) = 1.2f;
  const struct {
    bool ok;
    const char* text;
    bool valid;
    float wavelength;
  } cases[] = {{true, "0.05", false, 1.2f}, {true, "0.1", false, 1.2f}, {true, "", false, 1.2f},
               {true, "x", false, 1.2f},    {false, "2", false, 1.2f},  {true, "1.5406", true, 1.5406f}};
  for (const auto& c : cases) {
    // Both flags start opposite to the expected result, so a call that did not write them would
    // fail.
    wl = click_on_ok = !c.valid;
    boxes.clear();
    wavelength_closed(c.ok, 1, c.text);
    EXPECT_EQ(wl, c.valid) << c.text;
    EXPECT_EQ(click_on_ok, c.valid) << c.text;
    EXPECT_EQ(longueur_d_onde(1), c.wavelength) << c.text;
    // A value typed and refused is said; an empty field or Cancel is not.
    const bool said = c.ok && !c.valid && *c.text != '\0';
    ASSERT_EQ(boxes.size(), said ? 1u : 0u) << c.text;
    if (said) EXPECT_EQ(boxes[0].text, std::string(" ! ") + c.text + " is no wavelength: enter one above 0.1 \u00c5 !");
  }
  // The dialog offers the pattern's wavelength, else the first pattern's
  // that has one, never 0 while one has.
  longueur_d_onde(2) = 0.0f;
  EXPECT_EQ(offered_wavelength(1), 1.5406f);
  EXPECT_EQ(offered_wavelength(2), 1.5406f);
  longueur_d_onde(1) = 0.0f;
  EXPECT_EQ(offered_wavelength(2), 0.0f);
  longueur_d_onde(1) = 1.5406f;
  num_file_on_screen = 1;
  change_wl = true;
  EXPECT_EQ(wavelength_title(1), " Enter wavelength (\u00c5):");
  EXPECT_EQ(wavelength_title(2), " Enter new wavelength (\u00c5):");
  EXPECT_EQ(wavelength_label(2), "  2- curve 2");

  // A stored value to be overwritten: "0" is accepted and written, but it leaves coef_p1 false,
  // which a non-zero coefficient sets.
  p1(1) = 5.0f;
  p1_closed(true, 1, "0");
  EXPECT_FALSE(coef_p1);
  EXPECT_EQ(p1(1), 0.0f);
  p1_closed(true, 1, "12345.6");
  EXPECT_TRUE(coef_p1);
  // The energy flag is still on from the start of the test and is cleared by hand before the title
  // for time of flight is asked.
  data_energy = false;
  data_tof = true;
  EXPECT_EQ(p1_title(), "Enter p1 coefficient: t.o.f. = p1 . d(\u00c5):");
}

TEST_F(CurvaneShiftDialogs, TheQuestionsTexts) {
  const struct {
    const char* name;
    std::array<std::string, 3> texts;
  } cases[] = {
      {"offset value", {"same offset value for all files", "one file, one offset value", "Select offset value"}},
      {"pen width", {"same pen width for all files", "one file, one pen width", "Select pen width"}},
      {"wavelength", {"same wavelength for all files", "one file, one wavelength", "Select wavelength"}},
  };
  for (const auto& c : cases) EXPECT_EQ(same_for_all_texts(c.name), c.texts) << c.name;
  same_for_all = true;
  // The first argument is the OK flag: Cancel ignores the answer false, OK stores it.
  same_for_all_closed(false, false);
  EXPECT_TRUE(same_for_all);
  same_for_all_closed(true, false);
  EXPECT_FALSE(same_for_all);
}

}  // namespace
