// The legend-position, reflection-text and microstructure dialogs on the
// screen: places, the states kept between two showings, the user's hands.
#include <gtest/gtest.h>

#include "curvane/model/plot/plot_state.h"
#include "curvane/screens/dialogs/text_dialogs.h"
#include "tests/curvane/screens/plot/plot_screen_fixture.h"

namespace {

using namespace curvane;
using klvr_gui_test::Modal;

// Drives the legend, reflection-text and microstructure dialogs through queued handlers, then
// checks the globals they write and the number of redraws. The tests set the plot state that
// decides which form of a dialog opens, so those assignments must come before the call. One test
// shows the same dialog repeatedly to see what it remembers.
class CurvaneTextDialogsScreen : public PlotScreenTest {};

TEST_F(CurvaneTextDialogsScreen, LegendPlacesTypedThenRedrawn) {
  legend_main = {.position_X = 0.3f, .position_Y = 0.05f};
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(m.title(), "Enter positions and rotation values:");
    EXPECT_EQ(geometry(item(12)).topLeft(), units(100, 54, 0, 0).topLeft());
    EXPECT_EQ(m.field_text(item(12)), "0.3");
    EXPECT_EQ(geometry(1).topLeft(), units(150, 87, 0, 0).topLeft());
    // A negative position is accepted and stored as typed.
    m.set_field_text(item(12), "-0.5");
    m.press_button(1);
  });
  legends_positions_command();
  EXPECT_TRUE(click_on_ok);
  EXPECT_FLOAT_EQ(legend_main.position_X, -0.5f);
  EXPECT_EQ(redraws, 1);
}

TEST_F(CurvaneTextDialogsScreen, PerPhaseRowsAndTheSingleBoxKeepsItsState) {
  // Clearing every flag first leaves RIETVELD alone to select the rows per phase; NPHASE = 2 gives
  // the second row, at 40 under the first at 30.
  file_type = {};
  file_type.RIETVELD = true;
  NPHASE = 2;
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(geometry(item(1)).topLeft(), units(10, 30, 0, 0).topLeft());
    EXPECT_EQ(geometry(item(8)).topLeft(), units(160, 40, 0, 0).topLeft());
    EXPECT_EQ(geometry(1).topLeft(), units(100, 60, 0, 0).topLeft());
    m.set_check(item(8), true);  // phase 2, d
    m.press_button(1);
  });
  write_reflexions_text_command();
  EXPECT_TRUE(write_position);
  EXPECT_FALSE(indices_hkl.write);
  EXPECT_EQ(redraws, 1);

  file_type = {};
  peak_search = true;
  X_space = 2;  // not the measured space: the single box
  // The first dialog left this true; resetting it proves that the single box sets it again.
  write_position = false;
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(m.title(), "- Reflexion text -");
    // Expects no earlier confirmation of the single box in this process, since its state outlives
    // a showing.
    EXPECT_FALSE(m.checked(item(0)));
    m.set_check(item(0), true);
    m.press_button(1);
  });
  write_reflexions_text_command();
  EXPECT_TRUE(write_position);
  write_position = false;  // the box shows the last confirmation, not the flag
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_TRUE(m.checked(item(0)));
    // Button 2 leaves the flag false although the box opens ticked.
    m.press_button(2);
  });
  write_reflexions_text_command();
  EXPECT_FALSE(write_position);
}

TEST_F(CurvaneTextDialogsScreen, MicrostructureChoice) {
  // With neither plot chosen, the dialog opens on its first radio.
  WHP_plot = ASS_plot = false;
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(m.title(), "- Select microstructural plot -");
    EXPECT_EQ(m.radio(item(0)), 1);
    m.choose_radio(item(1));
    m.press_button(1);
  });
  tsxmic_dialog_box();
  EXPECT_TRUE(ASS_plot);
  EXPECT_TRUE(click_on_ok);
}

}  // namespace
