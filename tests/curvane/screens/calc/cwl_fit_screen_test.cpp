// The parameter dialog of the interactive constant-wavelength fit on the
// screen: what it shows of the fit state at the places of its rows, each
// typed field and ticked box landing in its own value, its buttons; the
// menu command outside the measured space.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "curvane/model/calc/cwl_fit_state.h"
#include "curvane/model/plot/plot_state.h"
#include "curvane/screens/calc/cwl_fit_screens.h"
#include "curvane/screens/calc/cwl_parameter_dialog.h"
#include "panelo/message_boxes.h"
#include "tests/curvane/screens/plot/plot_screen_fixture.h"

namespace {

using namespace curvane;
using klvr_gui_test::Modal;
namespace cw = cw_diffraction_pv;

class CwlDialogScreen : public PlotScreenTest {
 protected:
  // The item numbers depend on how many peaks the dialog lists, so this 2 has to agree with the
  // npeak set in SetUp.
  const Cwl_Dialog_Layout at{2};
  void SetUp() override {
    PlotScreenTest::SetUp();
    cw::vs = {};
    cw::c = {};
    cw::c.max_cycles = 40;
    cw::n_ba = 2;
    cw::ain = cw::bac_pos(1) = 30.0f;
    cw::afin = cw::bac_pos(2) = 33.0f;
    cw::pv(10) = 100.0f;
    cw::pv(11) = 120.0f;
    alpha1 = 1.5406f;
    alpha2 = 1.54439f;
    // Differs from the zero left in cw::vs, so a ratio field showing 0.5 proves that the dialog
    // reads this variable.
    ratio_I = 0.5f;
    npeak = 2;
    // Peak 1 sits at 31.5 and peak 2 at 32.5, both inside the 30 to 33 range, with intensities
    // 1000 and 2000.
    for (int j = 1; j <= 2; ++j) {
      cw::pv(cw::peak_index(j)) = 30.5f + static_cast<float>(j);
      cw::pv(cw::peak_index(j) + 1) = 1000.0f * static_cast<float>(j);
    }
    pekra_again = create_IRF_file = create_IPC_file = IRF_known = false;
    IRESO = 0;
    cwl_fit_hooks = {};
  }
  void TearDown() override {
    cwl_fit_hooks = {};
    PlotScreenTest::TearDown();
  }
  // Turns a slot of the layout into the item number the modal helpers expect; slots count from 0.
  int edit(int i) const { return item(at.edit(i)); }
  int flag(int i) const { return item(at.flag(i)); }
};

TEST_F(CwlDialogScreen, ShowsTheStateAndStoresEachFieldInItsValue) {
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(m.title(), "Starting parameters for CWL data profile fitting procedure");
    // "Right background:" is wider than its 60 units in the layer's font:
    // its field, and the column of fields it heads (Xmax's among them),
    // stand past its text, on their rows.
    EXPECT_EQ(geometry(edit(1)).y(), units(205, 5, 50, 12).y()) << "Xmax's field";
    EXPECT_GE(geometry(edit(1)).x(), text_end(item(14))) << "Xmax's field";
    EXPECT_EQ(geometry(edit(1)).x(), geometry(item(15)).x()) << "Xmax's field in the column of the fields under it";
    EXPECT_EQ(geometry(item(at.keep(2))).topLeft(), units(25, 93 + 22, 10, 10).topLeft()) << "peak 2's keep box";
    EXPECT_EQ(m.field_text(edit(0)), "30");
    EXPECT_EQ(m.field_text(edit(4)), "0.5") << "the ratio from the program's";
    // Slots 0 to 14 are the fields shared by all peaks, then come four per peak. Peak 2 therefore
    // starts at 15 + 4 = 19, and with two peaks the cycles follow at 15 + 8 = 23.
    EXPECT_EQ(m.field_text(edit(15 + 4)), "32.5") << "peak 2's position";
    EXPECT_EQ(m.field_text(edit(23)), "40") << "the cycles";
    EXPECT_TRUE(m.checked(flag(1)) && m.checked(flag(2))) << "both background boxes";
    EXPECT_TRUE(m.checked(flag(7))) << "W with more than one peak";
    EXPECT_TRUE(m.checked(flag(9))) << "Eta0";
    EXPECT_FALSE(m.checked(flag(0)));
    EXPECT_TRUE(m.checked(item(at.keep(1))) && m.checked(item(at.keep(2))));
    EXPECT_EQ(m.radio(item(at.first_radio())), 1);
    // Every field a value of its own: the value names its place.
    const std::vector<std::string> typed{"29", "34", "1.7", "1.8", "0.4", "101", "121", "0.01", "0.02",
                                         "0.003", "-0.002", "0.004", "0.005", "0.6", "0.007",
                                         "31.6", "1100", "0.05", "0.06", "32.6", "2200", "0.07", "0.08", "150"};
    for (std::size_t i = 0; i < typed.size(); ++i) m.set_field_text(edit(static_cast<int>(i)), typed[i]);
    m.set_check(flag(0), true);
    m.set_check(flag(3), true);
    m.set_check(flag(5), true);               // U: shown, not taken over
    // The boxes are laid out like the fields, but with 11 shared ones first: 11 + 4 + 1 = 16 is
    // the second box of peak 2, and 11 + 3 = 14 the fourth of peak 1.
    m.set_check(flag(11 + 4 + 1), false);    // peak 2's intensity
    m.set_check(flag(11 + 3), true);          // peak 1's mixing shift
    m.choose_radio(item(at.first_radio() + 1));
    m.press("OK");
  });
  cwl_dialog_box_pekra_parameters();
  klvr_gui_test::expect_all_handled();
  EXPECT_FLOAT_EQ(cw::ain, 29.0f);
  EXPECT_FLOAT_EQ(cw::bac_pos(2), 34.0f);
  // Only the quotient of the two typed wavelengths is compared, not their separate values.
  EXPECT_FLOAT_EQ(cw::rla2 / cw::rla1, 1.8f / 1.7f);
  EXPECT_EQ(cw::jobtyp, 1);
  // The stored order is not the typed order. The backgrounds are typed right after the ratio but
  // stored last: 101 goes from slot 5 to pv(10), while 0.01 goes from slot 7 to pv(2).
  const std::vector<float> globals{0.4f, 0.01f, 0.02f, 0.003f, -0.002f, 0.004f, 0.005f, 0.6f, 0.007f, 101.0f, 121.0f};
  for (int k = 1; k <= 11; ++k) EXPECT_FLOAT_EQ(cw::pv(k), globals[static_cast<std::size_t>(k - 1)]) << "pv " << k;
  const std::vector<float> peaks{31.6f, 1100.0f, 0.05f, 0.06f, 32.6f, 2200.0f, 0.07f, 0.08f};
  // Runs through both peaks in one go, which relies on the four values of peak 2 following
  // directly on those of peak 1.
  for (int k = 0; k < 8; ++k)
    EXPECT_FLOAT_EQ(cw::pv(cw::peak_index(1) + k), peaks[static_cast<std::size_t>(k)]) << "peak value " << k;
  // The typed 150 is cut to the upper limit of 99 cycles.
  EXPECT_EQ(cw::c.max_cycles, 99);
  EXPECT_EQ(cw::code(1), 1);
  // The flags are reordered too: box 3 lands in code(2) and box 5 belongs to code(4), because the
  // two background boxes stand at 1 and 2 in the dialog.
  EXPECT_EQ(cw::code(2), 1) << "S_L";
  EXPECT_EQ(cw::code(3), 0) << "D_L";
  EXPECT_EQ(cw::code(4), 0) << "U keeps its flag";
  EXPECT_EQ(cw::code(cw::peak_index(1) + 3), 1);
  EXPECT_EQ(cw::code(cw::peak_index(2) + 1), 0);
  // This box was not touched above, so the position of a peak is refined by default.
  EXPECT_EQ(cw::code(cw::peak_index(2)), 1);
  EXPECT_TRUE(create_IRF_file);
  EXPECT_TRUE(pekra_calcul);
  EXPECT_EQ(npeak, 2);
}

TEST_F(CwlDialogScreen, ButtonsDecideWhatComesNext) {
  int irf_asked = 0;
  // The comparison adds 1 only when the hook is called with "fit", so the total of 1 after three
  // buttons means that just one of them asked for a file in this way.
  cwl_fit_hooks.select_irf_file = [&](std::string_view t) { irf_asked += t == "fit"; };
  const struct {
    const char* button;
    bool add, load, calcul;
  } cases[] = {{"Add peak(s)", true, false, true}, {"Load IRF file", false, true, false}, {"Cancel", false, false, false}};
  // SetUp does not run between the cases, so each one starts from the flags the previous one left.
  // "Load IRF file" must clear the add_peaks and pekra_calcul set by "Add peak(s)", and "Cancel"
  // must clear load_irf_file.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    klvr_gui_test::on_next_modal([&](Modal& m) {
      m.set_check(item(at.keep(1)), false);  // a keep box unticked: only OK drops
      m.press(c.button);
    });
    cwl_dialog_box_pekra_parameters();
    EXPECT_EQ(add_peaks, c.add);
    EXPECT_EQ(load_irf_file, c.load);
    EXPECT_EQ(pekra_calcul, c.calcul);
    EXPECT_EQ(npeak, 2);
  }
  EXPECT_EQ(irf_asked, 1);
  klvr_gui_test::expect_all_handled();
}

TEST_F(CwlDialogScreen, KeptPeaksOutsideTheRangeLeaveNoneAndWarn) {
  klvr_gui_test::on_next_modal([&](Modal& m) {
    // The lower limit is exclusive: a peak exactly on Xmin is dropped although its keep box is
    // ticked. 32.5 has an exact float value, so the comparison does not hang on rounding.
    m.set_field_text(edit(0), "32.5");  // peak 2 on Xmin, peak 1 below it
    m.press("OK");
  });
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(m.text(), " !! No reflexions in the angular range !!");
    EXPECT_EQ(m.title(), "Curvane warning:");
    m.press("OK");
  });
  shell_hooks.box = [](std::string_view text, std::string_view caption, int style) {
    return panelo::message_box(text, {.caption = caption, .style = style});
  };
  cwl_dialog_box_pekra_parameters();
  klvr_gui_test::expect_all_handled();
  EXPECT_EQ(npeak, 0);
}

TEST_F(CwlDialogScreen, ProfileFittingOutsideTheMeasuredSpaceStartsNoPicking) {
  load_curves(1, {30.0f, 31.0f, 32.0f});
  X_space = 3;
  std::string said, caption;
  shell_hooks.box = [&](std::string_view text, std::string_view c, int) {
    // The views are copied into strings because the text behind them may not outlive the call.
    said = text;
    caption = c;
    return 1;
  };
  profile_fitting_command();
  EXPECT_EQ(said, "=> Plot in 2Theta space !");
  EXPECT_EQ(caption, "Curvane message: PEKRA not available");
  EXPECT_FALSE(pekra_calcul);
  EXPECT_EQ(redraws, 0);
}

}  // namespace
