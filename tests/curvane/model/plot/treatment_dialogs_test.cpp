// The data-treatment parameters: one whole number, the excluded regions,
// the background and peak-search thresholds, the reference lines, the
// GSAS bank's kind; and the instrumental resolution.
#include <gtest/gtest.h>

#include "curvane/model/calc/peak_search.h"
#include "curvane/model/plot/resolution_dialogs.h"
#include "curvane/model/plot/treatment_dialogs.h"
#include "tests/curvane/model/plot/plot_fixture.h"

namespace {

using namespace curvane;

// Texts are passed as the user would leave them, and the tests follow how far reading gets. An
// empty field may stand for a default or may stop the reading, depending on the dialog, and what
// was read before a stop stays stored. The checks therefore look at the fields on both sides of a
// bad one and at click_on_ok.
class CurvaneTreatmentDialogs : public PlotDialogTest {};

TEST_F(CurvaneTreatmentDialogs, OneWholeNumberClampedToItsCase) {
  EXPECT_EQ(integer_case("iterations").heading, "Number of iterations for smoothing procedure:");
  EXPECT_EQ(integer_case("excluded regions").heading, "Number of excluded regions (<10):");
  EXPECT_EQ(integer_case("excluded regions").width, 150);
  // An empty text counts as 0, while a letter keeps the old value and clears click_on_ok. The
  // upper limit holds on Cancel too: the typed 7 is ignored, but the 150 already there comes down
  // to 100.
  const struct {
    const char* what;
    bool ok;
    const char* text;
    int before, after;
    bool click;
  } cases[] = {
      {"iterations", true, "", 5, 0, true},          {"iterations", true, "150", 5, 100, true},
      {"iterations", false, "7", 150, 100, false},   {"iterations", true, "x", 5, 5, false},
      {"excluded regions", true, "12", 0, 10, true}, {"points in window", true, "2000", 0, 1000, true},
  };
  for (const auto& c : cases) {
    int value = c.before;
    enter_integer_closed(c.what, c.ok, c.text, value);
    EXPECT_EQ(value, c.after) << c.what << " " << c.text;
    EXPECT_EQ(click_on_ok, c.click) << c.what << " " << c.text;
  }
}

TEST_F(CurvaneTreatmentDialogs, ExcludedRegionsAreReadRowByRow) {
  // All limits start at 50, a value that none of the rows contains, so each limit found changed
  // below was written by the call.
  for (int r = 1; r <= 3; ++r) ALOW(r) = AHIGH(r) = 50.0f;
  excluded_regions_closed(true, {{"5", "2"}, {"10", ""}, {"-4", "-1"}});
  EXPECT_EQ(ALOW(1), 5.0f);
  EXPECT_EQ(AHIGH(1), 5.0f) << "an upper limit below the lower one is raised to it";
  EXPECT_EQ(AHIGH(2), 10.0f) << "empty reads 0.0, then raised";
  EXPECT_EQ(AHIGH(3), -1.0f);
  EXPECT_TRUE(plot_in_excluded_regions);
  EXPECT_TRUE(click_on_ok);

  plot_in_excluded_regions = false;
  // Row 1 is stored, then the letter in row 2 ends the reading. Rows 2 and 3 keep 10 and -4 from
  // the call before, and the plot flag is not set.
  excluded_regions_closed(true, {{"1", "2"}, {"a", "9"}, {"7", "8"}});
  EXPECT_EQ(AHIGH(1), 2.0f);
  EXPECT_EQ(ALOW(2), 10.0f);
  EXPECT_EQ(ALOW(3), -4.0f);
  EXPECT_FALSE(plot_in_excluded_regions);
  EXPECT_TRUE(click_on_ok) << "set as soon as OK is pressed";
  excluded_regions_closed(false, {{"0", "1"}});
  EXPECT_FALSE(click_on_ok);
  EXPECT_EQ(ALOW(1), 1.0f);
}

TEST_F(CurvaneTreatmentDialogs, SearchThresholds) {
  // The empty criterion reads as 0.05, and the 12 iterations typed end as 3.
  background_threshold_closed(true, {"", "12"});
  EXPECT_EQ(background_critere, 0.05f);
  EXPECT_EQ(nb_iter, 3);
  EXPECT_TRUE(click_on_ok);
  // The criterion is stored before the iterations field is read, so 0.1 remains although the
  // dialog as a whole is refused.
  background_threshold_closed(true, {"0.1", ""});
  EXPECT_EQ(background_critere, 0.1f);
  EXPECT_FALSE(click_on_ok) << "an empty iterations field cannot be read";

  load_curves(2, {1.0f});
  // The wavelength is written for the pattern on screen, hence curve 2 with a value of its own
  // that the chosen type must replace.
  num_file_on_screen = 2;
  longueur_d_onde(2) = 1.5406f;
  peak_thresholds_closed(true, {{"0.03", "", "0.06", "4"}, 3, true});
  EXPECT_EQ(peak_search_jobtyp, 3);
  EXPECT_EQ(longueur_d_onde(2), 0.71354f);
  EXPECT_EQ(shoulder_critere, 2.0f) << "an empty shoulder field reads as 2";
  EXPECT_EQ(nb_iter, 4);
  EXPECT_TRUE(write_position);
  EXPECT_TRUE(click_on_ok);
  // The type and the wavelength are already set when the empty fourth field stops the reading. The
  // false passed for write_position is not stored, so the true of the call before remains.
  peak_thresholds_closed(true, {{"0.03", "2", "0.06", ""}, 2, false});
  EXPECT_EQ(longueur_d_onde(2), 0.0f) << "Cu doublets";
  EXPECT_EQ(peak_search_jobtyp, 2);
  EXPECT_FALSE(click_on_ok);
  EXPECT_TRUE(write_position) << "not reached";
}

TEST_F(CurvaneTreatmentDialogs, AReferenceLineOutsideTheFrameIsStoredButNotDrawn) {
  // The frame's limits both appear in the label and decide whether a value is drawn: 130 lies
  // outside 10 to 120, 50 inside.
  first_X = 10.0f;
  last_X = 120.0f;
  const Line_Texts t = line_texts("X");
  EXPECT_EQ(t.label, "Enter X value (10 - 120) : ");
  EXPECT_EQ(t.title, "Draw vertical line:");
  line_value_closed("X", true, "130", true);
  EXPECT_EQ(X_line_value, 130.0f);
  EXPECT_FALSE(draw_vert_line);
  EXPECT_FALSE(click_on_ok);
  line_value_closed("X", true, "50", true);
  EXPECT_TRUE(draw_vert_line);
  EXPECT_TRUE(click_on_ok);
  first_y = -5.0f;
  last_y = 5.0f;
  // An empty field reads as 0, which lies within -5 to 5, so the line is drawn.
  line_value_closed("Y", true, "", true);
  EXPECT_EQ(Y_line_value, 0.0f);
  EXPECT_TRUE(draw_horiz_line);
  EXPECT_EQ(line_texts("Y").caption, "Draw horizontal line");
}

TEST_F(CurvaneTreatmentDialogs, GsasKindsAreNotMixed) {
  // With a single pattern the kind can still be changed, and the answer false sets time of flight.
  // With two, the opposite answer is refused: Lecture_ok becomes false and data_tof stays true.
  Npat = 1;
  data_tof = false;
  two_theta_tof_closed(true, false);
  EXPECT_TRUE(data_tof);
  Npat = 2;
  Lecture_ok = true;
  two_theta_tof_closed(true, true);
  EXPECT_FALSE(Lecture_ok);
  EXPECT_TRUE(data_tof);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "! Constant wavelength data can not be midex with time of flight data !");
  EXPECT_EQ(take_log(),
            (std::vector<std::string>{" => ! Constant wavelength data cannot be mixed with time of flight data !"}));
}

// These dialogs share the entries vs.pv(4) to vs.pv(7) and the my_ values. PlotDialogTest clears
// the fit's record and the my_ values before each test, but calls within a test see what the
// earlier ones stored.
class CurvaneResolutionDialogs : public PlotDialogTest {};

TEST_F(CurvaneResolutionDialogs, DiffractometerRowsAndTheirLog) {
  num_file_on_screen = 1;
  // A table row writes entries 4 to 6; this value shows that the seventh is left alone.
  vs.pv(7) = 0.3f;
  diffractometer_closed(true, 2, false);
  EXPECT_EQ(vs.pv(4), 0.015f);
  EXPECT_EQ(vs.pv(5), -0.01f);
  EXPECT_EQ(vs.pv(6), 0.008f);
  EXPECT_EQ(vs.pv(7), 0.3f);
  EXPECT_EQ(my_diffracto(1), 2);
  EXPECT_EQ(take_log(), (std::vector<std::string>{" => diffractometer:   INEL CPS120 (U=0.016; V=-0.01; W=0.008)",
                                                 "    => instrumental resolution parameters:",
                                                 "                 U:   0.01500", "                 V:  -0.01000",
                                                 "                 W:   0.00800"}));
  // Cancel sets the pattern's choice back to 0 but does not undo the parameters already written.
  diffractometer_closed(false, 3, false);
  EXPECT_EQ(my_diffracto(1), 0);
  EXPECT_EQ(vs.pv(4), 0.015f);
  // Choice 8 stands for the user's own values, and the last argument tells whether these were
  // confirmed. Without that the choice falls back to 0.
  diffractometer_closed(true, 8, false);
  EXPECT_EQ(my_diffracto(1), 0) << "own values cancelled";
  diffractometer_closed(true, 8, true);
  EXPECT_EQ(my_diffracto(1), 8);
  // The log read here covers the three calls since the last take_log, and they add five lines in
  // all.
  EXPECT_TRUE(take_log().size() == 5u);
}

TEST_F(CurvaneResolutionDialogs, EmptyFieldsAndTheRange) {
  // The third field does not stay at zero: a typed "0.0" becomes 0.05, as an empty field would,
  // while the other fields become "0.0".
  std::vector<std::string> p{"", " ", "0.0", ""};
  default_parameter_texts(p);
  EXPECT_EQ(p, (std::vector<std::string>{"0.0", "0.0", "0.05", "0.0"}));
  std::array<std::string, 2> r{"", ""};
  default_range_texts(r);
  EXPECT_EQ(r, (std::array<std::string, 2>{"0.0", "179."}));
  // A range that is too narrow (40 to 40.5) or reversed (50 to 20) becomes the whole 0 to 179.
  // Otherwise each end is corrected by itself: -200 becomes 0 and 200 becomes 179, while -100 is
  // accepted.
  const struct {
    float low, high, want_low, want_high;
  } ranges[] = {{40.0f, 40.5f, 0.0f, 179.0f}, {-200.0f, 100.0f, 0.0f, 100.0f}, {10.0f, 200.0f, 10.0f, 179.0f},
                {50.0f, 20.0f, 0.0f, 179.0f}, {-100.0f, 20.0f, -100.0f, 20.0f}};
  for (const auto& c : ranges) {
    // Copies, because clamp_range changes its arguments and the messages need the values given.
    float low = c.low, high = c.high;
    clamp_range(low, high);
    EXPECT_EQ(low, c.want_low) << c.low << " " << c.high;
    EXPECT_EQ(high, c.want_high) << c.low << " " << c.high;
  }
}

TEST_F(CurvaneResolutionDialogs, ParametersAreReadInOrder) {
  own_values_closed(true, {"0.0", "0.0", "0.05", "0.0"});
  EXPECT_EQ(my_W, 0.05f);
  EXPECT_EQ(vs.pv(6), 0.05f);
  EXPECT_TRUE(click_on_ok);

  // The first field goes straight into vs.pv(4), but the letter stops the rest. my_U stays 0, so
  // the two can differ after a refused dialog.
  own_values_closed(true, {"0.2", "v", "0.3", "0.4"});
  EXPECT_EQ(vs.pv(4), 0.2f);
  EXPECT_EQ(my_U, 0.0f) << "left as it was";
  EXPECT_EQ(vs.pv(6), 0.05f);
  EXPECT_FALSE(click_on_ok);

  float low = 5.0f, high = 80.0f;
  // The 0.2 left in vs.pv(4) is not offered here: U reads 0, while W shows 0.05. The last two
  // texts are the range passed in.
  EXPECT_EQ(caglioti_texts(low, high), (std::array<std::string, 6>{"0", "0", "0.05", "0", "5", "80"}));
  // Before any fit, the widths a peak search leaves its fit to start from;
  // once a fit has set the model up, the fit's own.
  peak_fit_start.set = true;
  peak_fit_start.parameters = {{"Ka2/Ka1-ratio", 0.0f, 0}, {"Asym-1(S_L)", 0.0f, 0}, {"Asym-2(D_L)", 0.0f, 0},
                               {"U-Caglioti", 0.2f, 0},    {"V-Caglioti", -0.1f, 0}, {"W-Caglioti", 0.2f, 0},
                               {"Z-parameter", 0.0f, 0}};
  EXPECT_EQ(caglioti_texts(low, high), (std::array<std::string, 6>{"0.2", "-0.1", "0.2", "0", "5", "80"}));
  // The record now counts as set up, so its own values win over the peak search's: V goes from
  // -0.1 back to 0 and W from 0.2 to 0.05.
  klvr_profile_fit::fitparams.n_par = 17;
  EXPECT_EQ(caglioti_texts(low, high), (std::array<std::string, 6>{"0.2", "0", "0.05", "0", "5", "80"}));
  peak_fit_start = {};
  // With these codes set and ain and afin given, the range offered is 12.5 to 99 in place of the 5
  // to 80 passed in.
  vs.code(4) = vs.code(5) = vs.code(6) = vs.code(7) = 1;
  vs.pv(4) = 0.11f;
  ain = 12.5f;
  afin = 99.0f;
  EXPECT_EQ(caglioti_texts(low, high), (std::array<std::string, 6>{"0.11", "0", "0.05", "0", "12.5", "99"}));
  // Reading the texts also corrects the range, so the caller's low and high become 0 and 179.
  caglioti_closed(true, {"1", "2", "3", "4", "-200", "200"}, low, high);
  EXPECT_EQ(low, 0.0f);
  EXPECT_EQ(high, 179.0f);
  EXPECT_EQ(my_Z, 4.0f);
  EXPECT_TRUE(click_on_ok);

  // The last text is unreadable, yet the seven before it are kept: low becomes 10 and high stays
  // at the 179 of the call before.
  irf_closed(true, {"1", "2", "3", "0.4", "5", "6", "10", "x"}, low, high);
  EXPECT_EQ(my_X, 0.4f) << "Eta0 for IRESO -1";
  EXPECT_EQ(low, 10.0f);
  EXPECT_EQ(high, 179.0f);
  EXPECT_FALSE(click_on_ok);
  EXPECT_EQ(std::string(irf_captions(-1).fourth), "Eta0:");
  EXPECT_EQ(std::string(irf_captions(1).fourth), "X:");
  // Half a degree is too narrow, so the whole range is put back, and the dialog still counts as
  // accepted.
  irf_range_closed(true, {"30", "30.5"}, low, high);
  EXPECT_EQ(low, 0.0f);
  EXPECT_EQ(high, 179.0f);
  EXPECT_TRUE(click_on_ok);
}

}  // namespace
