// The detection commands driven offscreen: the conditions of dialogs 148
// and 149 kept after OK and left after Cancel, the limits of the peak
// list, the background points and the peaks to fit, the wavelengths the
// peak detections set, and the peaks drawn where they were found.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "curvix/screens/auto_detection/auto_detect_commands.h"
#include "curvix/model/auto_detection/auto_detection.h"
#include "curvix/model/peak_fit/peak_fit_settings.h"
#include "curvix/screens/state/win_root.h"
#include "curvix/screens/state/mode_setters.h"
#include "tests/curvix/screens/plot/plot_session.h"

namespace {

using curvix_plot_test::add_profile;
using curvix_plot_test::Profile_Spec;
using klvr_gui_test::Modal;
namespace ids = crv::detect_ids;

// n Gaussian peaks of fwhm 0.2 at 1-degree spacing from 10.5, on 100 + x.
Profile_Spec comb(int n, std::string scat_var = "2theta") {
  // The profile runs from 10 to n + 11 in steps of 0.02, so half a unit of background lies before
  // the first peak and one and a half after the last. For n = 3 that is 201 points from 10 to 14,
  // with peaks at 10.5, 11.5 and 12.5.
  Profile_Spec s;
  s.scat_var = std::move(scat_var);
  const int m = (n + 1) * 50 + 1;
  for (int i = 0; i < m; ++i) {
    const double x = 10.0 + 0.02 * i;
    double y = 100.0 + (x - 10.0);
    for (int k = 0; k < n; ++k) {
      // The distance from the centre is counted in half widths of 0.1: at d = 1 the exponential is
      // exactly one half, which makes the full width at half maximum 0.2, or ten steps of x.
      const double d = (x - (10.5 + k)) / 0.1;
      y += 1000.0 * std::exp(-std::log(2.0) * d * d);
    }
    s.x.push_back(static_cast<float>(x));
    s.y.push_back(static_cast<float>(y));
  }
  return s;
}

// m points of a line with one peak at the middle.
Profile_Spec line_with_peak(int m) {
  Profile_Spec s;
  for (int i = 0; i < m; ++i) {
    // The centre moves with m so that the peak stays in the middle: for m = 90000 the x values run
    // from 10 to just under 100 and the peak sits at 55. Its half width of 0.025 gives a full
    // width of 50 steps.
    const double x = 10.0 + 0.001 * i, c = 10.0 + 0.0005 * m;
    const double d = (x - c) / 0.025;
    s.x.push_back(static_cast<float>(x));
    s.y.push_back(static_cast<float>(100.0 + 2.0 * (x - 10.0) + 1000.0 * std::exp(-std::log(2.0) * d * d)));
  }
  return s;
}

// Each test sets the plot's x limits over its profile, queues the answers to the dialogs it
// expects, and only then runs a command. The answers have to be queued first because the command
// opens its dialogs before it returns.
class DetectCommands : public curvix_plot_test::PlotSession {
 protected:
  void SetUp() override {
    PlotSession::SetUp();
    // The conditions are globals that an accepted dialog overwrites, so they are set again for
    // each test. The first test also reads these very values back as the dialog's opening texts.
    crv::peak_threshold = 0.02f;
    crv::shoulder_threshold = 2.0f;
    crv::bkg_threshold = 0.05f;
    crv::peaktype = 1;
    crv::iterations = 3;
    crv::peakfitsettings = crv::Peak_Fit_Settings{};
  }
  // The plot window over the whole of profile 1.
  static void window_over(const Profile_Spec& s) {
    // The x limits bound the search: the menu test narrows them to make a search fail, and the
    // fitting range is expected to take its ends from them.
    crv::main_window.plotxmin = s.x.front();
    crv::main_window.plotxmax = s.x.back();
  }
  static void ok() {
    klvr_gui_test::on_next_modal([](Modal& d) { d.press("OK"); });
  }
  static void ok_with_type(int radio) {
    klvr_gui_test::on_next_modal([radio](Modal& d) {
      d.choose_radio(radio);
      d.press("OK");
    });
  }
  static void run_menu(int id) {
    // The row goes through the message queue as a user's click would. The queue is then drained,
    // so messages posted while the command is handled are dealt with before this returns.
    gui::post_message(gui::Message{.type = gui::msg_menu, .window = 0, .value1 = id});
    while (gui::pending_messages() > 0) crv::ihand_winroot(gui::poll_message());
  }
};

TEST_F(DetectCommands, ConditionsKeptAfterOkAndLeftAfterCancel) {
  const Profile_Spec s = comb(3);
  add_profile(s);
  window_over(s);
  klvr_gui_test::on_next_modal([](Modal& d) {
    EXPECT_EQ(d.title(), "Peaks detection condition");
    EXPECT_EQ(d.field_text(ids::peak_threshold), "0.0200");
    EXPECT_EQ(d.field_text(ids::shoulder_threshold), "2.0000");
    EXPECT_EQ(d.field_text(ids::bkg_threshold), "0.0500");
    EXPECT_EQ(d.spin_value(ids::iterations), 3);
    // The radio group is read through the id of one of its buttons and answers with the number of
    // the chosen one: 1 here, and 3 further down once ids::mo has been accepted. The same number
    // is kept in peaktype.
    EXPECT_EQ(d.radio(ids::single), 1);
    d.set_field_text(ids::peak_threshold, "0.03");
    d.set_field_text(ids::shoulder_threshold, "2.5");
    d.set_field_text(ids::bkg_threshold, "0.07");
    d.set_spin(ids::iterations, 4);
    d.choose_radio(ids::mo);
    d.press("OK");
  });
  // It starts as true so that the check for false shows the command has really written it. The
  // cancelled search below starts from the false left here, for the same reason.
  bool failed = true;
  std::string message;
  crv::autodetect_peaks(failed, message);
  EXPECT_FALSE(failed) << message;
  EXPECT_FLOAT_EQ(crv::peak_threshold, 0.03f);
  EXPECT_FLOAT_EQ(crv::shoulder_threshold, 2.5f);
  EXPECT_FLOAT_EQ(crv::bkg_threshold, 0.07f);
  EXPECT_EQ(crv::iterations, 4);
  EXPECT_EQ(crv::peaktype, 3);
  // Dialog 149 shows them; Cancel there and in 148 changes nothing.
  klvr_gui_test::on_next_modal([](Modal& d) {
    EXPECT_EQ(d.title(), "Background detect condition");
    EXPECT_EQ(d.field_text(ids::bkg_threshold), "0.0700");
    EXPECT_EQ(d.spin_value(ids::iterations), 4);
    // A value unlike the one kept: had Cancel stored it, the next dialog would open with 0.5000
    // instead of 0.0700.
    d.set_field_text(ids::bkg_threshold, "0.5");
    d.press("Cancel");
  });
  crv::autodetect_background(failed, message);
  EXPECT_TRUE(failed);
  EXPECT_EQ(message, "Cancelled");
  klvr_gui_test::on_next_modal([](Modal& d) {
    EXPECT_EQ(d.field_text(ids::peak_threshold), "0.0300");
    EXPECT_EQ(d.field_text(ids::bkg_threshold), "0.0700");
    EXPECT_EQ(d.radio(ids::single), 3);
    d.set_field_text(ids::peak_threshold, "0.9");
    d.choose_radio(ids::cu);
    d.press("Cancel");
  });
  crv::autodetect_satellites(failed, message);
  EXPECT_EQ(message, "Cancelled");
  EXPECT_FLOAT_EQ(crv::peak_threshold, 0.03f);
  EXPECT_FLOAT_EQ(crv::bkg_threshold, 0.07f);
  EXPECT_EQ(crv::peaktype, 3);
}

TEST_F(DetectCommands, TwoHundredPeaksAcceptedAndTwoHundredAndOneRefused) {
  const Profile_Spec a = comb(200), b = comb(201);
  add_profile(a);
  window_over(a);
  ok();
  bool failed = true;
  std::string message;
  crv::autodetect_peaks(failed, message);
  ASSERT_FALSE(failed) << message;
  ASSERT_EQ(crv::numpeaks, 200);
  // The list counts from 0, so entry 199 is the 200th peak, at 10.5 + 199 = 209.5.
  EXPECT_NEAR(crv::peak_x[199], 209.5f, 0.01f);
  crv::reset_profiles();
  add_profile(b);
  window_over(b);
  ok();
  crv::autodetect_peaks(failed, message);
  EXPECT_TRUE(failed);
  EXPECT_EQ(message, "Maximum number of peaks reached!");
  // The refused search still leaves a full list of 200, and its last entry is again the 200th peak
  // of the comb; the one at 210.5 has no place.
  EXPECT_EQ(crv::numpeaks, 200);
  EXPECT_NEAR(crv::peak_x[199], 209.5f, 0.01f);
}

TEST_F(DetectCommands, ThreeHundredBackgroundPointsAcceptedAndThreeHundredAndOneRefused) {
  // The sizes are squares because the number of background points expected is the root of the
  // number of data points: 90000 points give 300, and 90601 would give 301.
  const Profile_Spec a = line_with_peak(300 * 300), b = line_with_peak(301 * 301);
  add_profile(a);
  window_over(a);
  ok();
  bool failed = true;
  std::string message;
  crv::autodetect_background(failed, message);
  ASSERT_FALSE(failed) << message;
  ASSERT_EQ(crv::numbackground, 300);
  // Kept for an exact comparison: the refused search must leave the last point as the accepted one
  // stored it.
  const float last = crv::bgr_x[299];
  crv::reset_profiles();
  add_profile(b);
  window_over(b);
  ok();
  crv::autodetect_background(failed, message);
  EXPECT_TRUE(failed);
  EXPECT_EQ(message, "Max num. points for background");
  EXPECT_EQ(crv::numbackground, 300);
  EXPECT_EQ(crv::bgr_x[299], last);
}

TEST_F(DetectCommands, FitPeakDetectionKeepsOneHundred) {
  const Profile_Spec s = comb(150);
  add_profile(s);
  window_over(s);
  ok_with_type(ids::cu);
  // The second answer queued, for the box that follows the dialog of conditions. Answers are used
  // in the order they were queued, so this one must come after ok_with_type.
  klvr_gui_test::on_next_modal([](Modal& d) {
    EXPECT_EQ(d.text(), "The maximum number of peaks to fit was reached!");
    d.press("OK");
  });
  crv::autodetect_fitpeaks();
  EXPECT_EQ(crv::numpeaks, 100);
  ASSERT_EQ(crv::numfitpeaks, 100);
  // Of the 150 peaks the first hundred are kept, so the last one is at 10.5 + 99 = 109.5.
  EXPECT_NEAR(crv::fitpeaks[99].x, 109.5f, 0.01f);
  EXPECT_TRUE(crv::fitpeaks[99].set);
  // A measured width on 2theta: the Gaussians' 0.2 within a step.
  EXPECT_NEAR(crv::fitpeaks[0].fwhm, 0.2f, 0.02f);
  EXPECT_TRUE(crv::fitpeaks[0].half.set);
  // The half-height point lies on the low side of the peak, half a width away: for a peak at 10.5
  // with width 0.2 it is at 10.4.
  EXPECT_NEAR(crv::fitpeaks[0].half.x, crv::fitpeaks[0].x - 0.5f * crv::fitpeaks[0].fwhm, 1e-4f);
  // The fitting range at the plot's limits.
  EXPECT_TRUE(crv::fitrange.a.set && crv::fitrange.b.set);
  EXPECT_EQ(crv::fitrange.a.x, s.x.front());
  EXPECT_EQ(crv::fitrange.b.x, s.x.back());
  EXPECT_EQ(crv::fitrange.a.y, s.y.front());
}

TEST_F(DetectCommands, TimeOfFlightPeaksToFitHaveNoWidth) {
  const Profile_Spec s = comb(4, "TOF");
  add_profile(s);
  window_over(s);
  // A width and a half-height point are planted in the first entry, so the zeros expected below
  // show that the detection clears old values and does not merely leave them unset.
  crv::fitpeaks[0].fwhm = 5.0f;
  crv::fitpeaks[0].half = {1.0f, 2.0f, true};
  ok();
  crv::autodetect_fitpeaks();
  ASSERT_EQ(crv::numfitpeaks, 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(crv::fitpeaks[i].fwhm, 0.0f);
    EXPECT_FALSE(crv::fitpeaks[i].half.set);
  }
}

TEST_F(DetectCommands, WavelengthsOfTheDetections) {
  Profile_Spec s = comb(3);
  const int k = add_profile(s);
  // Three unlike values, so that the single case can tell them apart: it expects the first for
  // both wavelengths and a ratio of 1, with 1.2300 and 0.3 left out.
  crv::profiles(k).wavelengths = {1.2251f, 1.2300f, 0.3f};
  window_over(s);
  // The order of the cases matters, since the settings carry over from one to the next. The second
  // chooses single but searches for satellites, and must still find the values set by the first;
  // the third makes the same choice for peaks and does change them.
  struct Case {
    int radio;
    bool satellites;
    crv::Peak_Fit_Settings expected;
  } cases[] = {
      {ids::cu, false, {1.540599f, 1.54439f, 0.5f}},
      {ids::single, true, {1.540599f, 1.54439f, 0.5f}},  // satellites leave them
      {ids::single, false, {1.2251f, 1.2251f, 1.0f}},
      {ids::mo, false, {0.70926f, 0.71354f, 0.5f}},
      {ids::co, false, {1.78892f, 1.79285f, 0.5f}},
  };
  // With the calculated profile and the background both equal to y, the curve searched for
  // satellites is the comb again, so there are peaks to find and the search succeeds.
  crv::profiles(k).ycalc = crv::profiles(k).y;
  crv::profiles(k).bgr = crv::profiles(k).y;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radio);
    ok_with_type(c.radio);
    bool failed = true;
    std::string message;
    if (c.satellites) {
      // On yobs - ycalc + background = the background itself.
      crv::autodetect_satellites(failed, message);
    } else {
      crv::autodetect_peaks(failed, message);
    }
    EXPECT_FALSE(failed) << message;
    EXPECT_FLOAT_EQ(crv::peakfitsettings.lambda1, c.expected.lambda1);
    EXPECT_FLOAT_EQ(crv::peakfitsettings.lambda2, c.expected.lambda2);
    EXPECT_FLOAT_EQ(crv::peakfitsettings.ratio, c.expected.ratio);
  }
}

TEST_F(DetectCommands, MenuRowsDrawThePeaksFoundAndReportFailures) {
  const Profile_Spec s = comb(3);
  add_profile(s);
  crv::plot_remake();
  crv::set_calcmode(2);
  window_over(s);
  crv::plot_redraw();
  ok();
  run_menu(crv::menu_ids::peaks_auto);
  ASSERT_EQ(crv::numpeaks, 3);
  const float ylo = crv::main_window.plotymin;
  for (int i = 0; i < 3; ++i) {
    const float x = crv::peak_x[i];
    EXPECT_NEAR(x, 10.5f + i, 0.01f);
    // The pixel tested is halfway between the lower edge of the plot and the height of the peak,
    // clear of both ends of the mark, and must be black.
    EXPECT_EQ(at_data(x, 0.5f * (ylo + crv::peak_intensity[i])), 0x000000u) << x;
  }
  // A failed search: its message in the error box, the list kept.
  crv::main_window.plotxmin = 10.0f;
  // Only the points at 10.00, 10.02 and 10.04 fall between these limits, and the nearest peak is
  // at 10.5.
  crv::main_window.plotxmax = 10.05f;
  ok();
  klvr_gui_test::on_next_modal([](Modal& d) {
    EXPECT_EQ(d.text(), std::string(rt::trim(crv::too_few_background_message)));
    d.press("OK");
  });
  run_menu(crv::menu_ids::peaks_auto);
  EXPECT_EQ(crv::numpeaks, 3);
  // Cancelled: nothing shown.
  klvr_gui_test::on_next_modal([](Modal& d) { d.press("Cancel"); });
  run_menu(crv::menu_ids::bgr_auto);
  klvr_gui_test::on_next_modal([](Modal& d) { d.press("Cancel"); });
  run_menu(crv::menu_ids::satellites);
  // The fit-peak row: its check mark and status text.
  klvr_gui_test::on_next_modal([](Modal& d) { d.press("Cancel"); });
  run_menu(crv::menu_ids::fit_auto);
  // The row is checked even though its dialog was cancelled.
  EXPECT_TRUE(gui::menu_checked(crv::menu_ids::fit_auto));
}

}  // namespace
