// The smoothing commands with dialog 140, driven offscreen: the radio
// buttons greyed in the single-profile mode, "All profiles" greying
// "Create a new smoothed profile", which types each filter treats, the
// new "SMOO" profile, curvix.eff of raw over smoothed intensities, the
// window value refused, and the full profile table refused.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "curvix/screens/calc/calc_dialogs.h"
#include "curvix/screens/calc/calculations.h"
#include "curvix/screens/state/mode_setters.h"
#include "library/profile_fit/smoothing_filters.h"
#include "tests/curvix/screens/calc/calc_session.h"
#include "tests/support/files.h"

namespace {

using curvix_calc_test::CalcSession;
using curvix_calc_test::Modal;
namespace ci = crv::calc_ids;
using klvr_gui_test::on_next_modal;

// Each test queues the answers to the smoothing dialog, and to the boxes that follow it, before it
// calls Smoothing_Fourier or Smoothing_Polynomial. The expected curve is made by running the
// library filter on a copy of the stored intensities, so what is tested is the choice of profiles,
// the parameters and the place of the result, not the filter's mathematics. Depending on the
// dialog, the result overwrites the source or goes into a new slot at the end. Refusals arrive as
// message boxes collected in boxes, and the stored data must then be unchanged.
class CurvixSmoothingCommands : public CalcSession {
 protected:
  // A peak at point 12 on a base of 100, with a ripple of 0, 1, 2 from i % 3 that smoothing
  // alters. Point 12 is 100 + 80 + 0 = 180, and point 13 about 100 + 72.4 + 1 = 173.4.
  static float bump(int i) { return 100.0f + 80.0f * std::exp(-0.1f * static_cast<float>((i - 12) * (i - 12))) + (i % 3); }
  // Dialog 140: the first or all profiles, into a new profile or not, the
  // window, the efficiency file; then OK.
  static void answer(bool all, bool new_profile, int window = 5, bool efficiency = false) {
    // Captures by value, since the handler runs after answer has returned.
    on_next_modal([=](Modal& m) {
      EXPECT_EQ(m.title(), "Smoothing / filtering");
      if (all) m.choose_radio(ci::all_profiles);
      // Choosing all profiles greys this box, so it is set just for the first profile; new_profile
      // has no effect when all is true.
      if (!all) m.set_check(ci::new_profile, new_profile);
      // The polynomial filter greys the window field, so window counts for the Fourier filter
      // alone.
      if (m.enabled(ci::window_points)) m.set_spin(ci::window_points, window);
      m.set_check(ci::efficiency_file, efficiency);
      m.press_button(1);
    });
  }
};

TEST_F(CurvixSmoothingCommands, RadioButtonsAndNewProfileBox) {
  add_pattern(30, bump);
  add_pattern(30, bump);
  crv::set_graphmode_single();
  // This handler presses button 2, which cancels, so one turn is enough to look at the state the
  // single mode gives.
  on_next_modal([](Modal& m) {
    EXPECT_FALSE(m.enabled(ci::first_profile));
    EXPECT_FALSE(m.enabled(ci::all_profiles));
    EXPECT_EQ(m.radio(ci::first_profile), 1);
    EXPECT_TRUE(m.enabled(ci::new_profile));
    EXPECT_FALSE(m.enabled(ci::window_points));  // polynomial: the window is not asked
    EXPECT_EQ(m.spin_value(ci::window_points), 5);
    EXPECT_EQ(m.field_text(ci::window_label), "Select order polynomial");
    m.press_button(2);
  });
  crv::Smoothing_Polynomial();
  crv::set_graphmode_multi();
  on_next_modal([](Modal& m) {
    EXPECT_TRUE(m.enabled(ci::first_profile));
    EXPECT_TRUE(m.enabled(ci::window_points));
    EXPECT_EQ(m.field_text(ci::window_label), "No. points for Fourier window");
    // Choosing a radio button ends this turn. The greying it causes can be seen when the dialog
    // returns, so the checks stand in the next handler.
    m.choose_radio(ci::all_profiles);
  });
  on_next_modal([](Modal& m) {
    EXPECT_FALSE(m.enabled(ci::new_profile));
    m.choose_radio(ci::first_profile);
  });
  on_next_modal([](Modal& m) {
    EXPECT_TRUE(m.enabled(ci::new_profile));
    m.press_button(2);
  });
  // Taken before the cancelled Fourier command, to show that it neither changes the points nor
  // adds a profile.
  const std::vector<float> before = y_of(1);
  crv::Smoothing_Fourier();
  EXPECT_EQ(crv::nperfiles, 2);
  EXPECT_EQ(y_of(1), before);
}

// The Fourier filter takes DATA and SMOO; the polynomial one takes SUMM and DIFF as well. MONO and
// PRF are refused by both, which leaves the intensities alone and shows one box.
TEST_F(CurvixSmoothingCommands, TypesEachFilterTreats) {
  struct Case {
    const char* type;
    bool polynomial, fourier;
  };
  for (const Case c : {Case{"DATA", true, true}, Case{"SUMM", true, false}, Case{"SMOO", true, true},
                       Case{"MONO", false, false}, Case{"PRF", false, false}, Case{"DIFF", true, false}}) {
    for (bool fourier : {false, true}) {
      // Empties the store so that the profile added next is in slot 1 again, where y_of(1) reads
      // it.
      crv::reset_profiles();
      boxes.clear();
      add_pattern(30, bump, c.type);
      crv::set_graphmode_single();
      // Begins as the raw curve and is filtered below for treated types, so one comparison serves
      // both outcomes.
      std::vector<float> want = y_of(1);
      const bool treated = fourier ? c.fourier : c.polynomial;
      if (treated) {
        // The filters work in place through a view of the vector's storage. The window 5.0 must
        // agree with the default of answer.
        if (fourier)
          klvr_profile_fit::Fourier_Smooth(rt::View1<float>(want.data(), 30), 30, 5.0f);
        else
          klvr_profile_fit::SavGol5_Smooth(rt::View1<float>(want.data(), 30));
      }
      answer(false, false);
      // The refusal comes after OK in the dialog, so its box is queued second.
      if (!treated) expect_box();
      fourier ? crv::Smoothing_Fourier() : crv::Smoothing_Polynomial();
      EXPECT_EQ(crv::nperfiles, 1);
      EXPECT_EQ(y_of(1), want) << c.type << (fourier ? " Fourier" : " polynomial");
      EXPECT_EQ(boxes, treated ? std::vector<std::string>{}
                               : std::vector<std::string>{"Operation not permitted over this profile type"})
          << c.type;
    }
  }
}

TEST_F(CurvixSmoothingCommands, IntoNewProfileWithEfficiencyFile) {
  // A spike on zeros: the smoothed curve rings below zero, where the ratio is 1.
  add_pattern(12, [](int i) { return i == 6 ? 50.0 : (i > 8 ? 2.0 : 0.0); }, "DATA", "a.dat");
  // Set to values of its own so that the later comparison shows the new profile takes over its
  // source's wavelengths.
  crv::profiles(1).wavelengths = {1.5406f, 1.5444f, 0.5f};
  const std::vector<float> raw = y_of(1);
  answer(false, true, 3, true);
  crv::Smoothing_Fourier();
  ASSERT_EQ(crv::nperfiles, 2);
  EXPECT_EQ(y_of(1), raw);
  EXPECT_EQ(type_of(2), "SMOO");
  EXPECT_EQ(name_of(2), "<smoothing>");
  EXPECT_EQ(title_of(2), "Smoothing Fourier of a.dat");
  EXPECT_EQ(x_of(2), x_of(1));
  EXPECT_EQ(crv::profiles(2).wavelengths, crv::profiles(1).wavelengths);
  std::vector<float> want = raw;
  klvr_profile_fit::Fourier_Smooth(rt::View1<float>(want.data(), 12), 12, 3.0f);
  EXPECT_EQ(y_of(2), want);
  const std::string eff = klvr_test::read_file("curvix.eff");
  // The golden file holds the expected ratios as text, so the layout of curvix.eff is checked
  // along with its numbers.
  EXPECT_EQ(eff, klvr_test::read_file(klvr_test::source_path("tests/curvix/screens/calc/golden/smoothing_ratios.eff").string()));
  // Polynomial filtering gives the same title; the efficiency box plays no part.
  std::remove("curvix.eff");
  // The Fourier file was removed just before, so a curvix.eff found after this command could come
  // from the polynomial filter alone.
  answer(false, true, 5, true);
  crv::Smoothing_Polynomial();
  ASSERT_EQ(crv::nperfiles, 3);
  EXPECT_EQ(title_of(3), "Smoothing Fourier of a.dat");
  EXPECT_EQ(type_of(3), "SMOO");
  EXPECT_FALSE(std::filesystem::exists("curvix.eff"));
}

TEST_F(CurvixSmoothingCommands, AllProfilesPassOverTheOthers) {
  add_pattern(30, bump, "DATA", "a.dat");
  add_pattern(30, bump, "MONO", "b.dat");
  add_pattern(30, bump, "SUMM", "c.dat");
  crv::set_graphmode_multi();
  std::vector<float> smoothed = y_of(1);
  klvr_profile_fit::Fourier_Smooth(rt::View1<float>(smoothed.data(), 30), 30, 5.0f);
  const std::vector<float> raw = y_of(1);
  // With all profiles chosen the results go back into their own slots, so the count stays at 3.
  answer(true, true);
  // One box for each profile passed over, here slots 2 and 3; the command goes on to the next
  // profile after each.
  expect_box();
  expect_box();
  crv::Smoothing_Fourier();
  EXPECT_EQ(crv::nperfiles, 3);
  EXPECT_EQ(y_of(1), smoothed);
  EXPECT_EQ(y_of(2), raw);
  EXPECT_EQ(y_of(3), raw);
  EXPECT_EQ(boxes, (std::vector<std::string>{"Profile b.dat\ris not of DATA type. It will be ignored",
                                             "Profile c.dat\ris not of DATA type. It will be ignored"}));
  boxes.clear();
  // Can start from raw because the three profiles were built from the same bump and the Fourier
  // pass left slot 3 untouched.
  std::vector<float> poly = raw;
  klvr_profile_fit::SavGol5_Smooth(rt::View1<float>(poly.data(), 30));
  answer(true, true);
  // A single box this time: the polynomial filter accepts the SUMM profile in slot 3 and passes
  // over just the MONO one.
  expect_box();
  crv::Smoothing_Polynomial();
  EXPECT_EQ(y_of(2), raw);
  EXPECT_EQ(y_of(3), poly);
  EXPECT_EQ(boxes, (std::vector<std::string>{"Profile b.dat\ris of PRF type. It will be ignored"}));
}

TEST_F(CurvixSmoothingCommands, WindowOutOfRangeChangesNothing) {
  add_pattern(30, bump);
  crv::set_graphmode_single();
  const std::vector<float> raw = y_of(1);
  for (int window : {0, -3, 251}) {
    boxes.clear();
    // Asks for smoothing in place, so a window that was wrongly accepted would show up as changed
    // intensities in slot 1.
    answer(false, false, window);
    expect_box();
    crv::Smoothing_Fourier();
    EXPECT_EQ(boxes, std::vector<std::string>{"Incorrect value of parameter"}) << window;  // the box trims its text
    EXPECT_EQ(y_of(1), raw);
  }
  // The ends of the range are taken.
  for (int window : {1, 250}) {
    answer(false, true, window);
    crv::Smoothing_Fourier();
  }
  // One source and two new profiles, from the windows 1 and 250.
  EXPECT_EQ(crv::nperfiles, 3);
}

// With the table full, smoothing into a new profile appends nothing.
TEST_F(CurvixSmoothingCommands, FullTableIsRefused) {
  add_pattern(30, bump);
  const std::vector<float> raw = y_of(1);
  // The count alone is raised; slot 1 is the one slot filled here.
  crv::nperfiles = crv::max_profiles;
  crv::set_graphmode_single();
  for (bool fourier : {false, true}) {
    boxes.clear();
    answer(false, true);
    expect_box();
    fourier ? crv::Smoothing_Fourier() : crv::Smoothing_Polynomial();
    EXPECT_EQ(boxes, std::vector<std::string>{"The maximum number of profiles has been attained!"});
    EXPECT_EQ(crv::nperfiles, crv::max_profiles);
    EXPECT_EQ(y_of(1), raw);
  }
  // Puts the count back to the one profile really added.
  crv::nperfiles = 1;
}

}  // namespace
