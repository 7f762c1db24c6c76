// The legend places and their refusals, the reflection-text choices and
// the microstructure plot's kind.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "curvane/model/dialogs/text_dialogs.h"
#include "curvane/model/mouse/mouse_state.h"
#include "curvane/model/plot/plot_state.h"
#include "tests/curvane/model/plot/plot_model_fixture.h"

using namespace curvane;

namespace {

// Checks what the text dialogs store when closed, which closings they refuse and what a refusal
// leaves behind. Each test calls a closing function with the confirm flag and the typed values,
// then reads the model's globals, the log, the recorded message boxes and the redraw count. SetUp
// gives the four legends known places and clears the plot-kind flags, so a changed value can be
// traced to the dialog.
class CurvaneTextDialogs : public PlotModelTest {
 protected:
  void SetUp() override {
    PlotModelTest::SetUp();
    // Members not named in the braces return to their defaults, so a rotation stored by an earlier
    // loop case does not survive into the next one.
    legend_X = {.position_X = 0.5f, .position_Y = 0.95f};
    legend_Y = {.position_X = 0.05f, .position_Y = 0.5f, .rotation = 90.0f};
    legend_main = {.position_X = 0.3f, .position_Y = 0.05f};
    legend_filename = {.position_X = 0.7f, .position_Y = 0.2f};
    symbol_font = {};
    WHP_plot = ASS_plot = false;
    reflexion_file = false;
    take_log();
  }
  // Turns the literals into the strings the dialog takes. The twelve fields are four rows of X, Y
  // and rotation, in the order X legend, Y legend, main legend, file names.
  static std::array<std::string, 12> typed(const std::array<const char*, 12>& t) {
    std::array<std::string, 12> a;
    for (std::size_t k = 0; k < 12; ++k) a[k] = t[k];
    return a;
  }
};

}  // namespace

TEST_F(CurvaneTextDialogs, LegendPlacesStoredAndLogged) {
  // Index 5 is the third field of the second row, the Y legend's rotation; 90.0 is shown without
  // decimals.
  EXPECT_EQ(legend_positions_opening()[5], "90");
  legend_positions_closed(true, typed({"0.5", "0.95", "45", "0.05", "0.5", "90", "-0.5", "0.05", "0", "0.7", "0.2",
                                       "0"}));
  EXPECT_TRUE(click_on_ok);
  EXPECT_FLOAT_EQ(legend_main.position_X, -0.5f);  // a centred title
  EXPECT_FLOAT_EQ(legend_X.rotation, 45.0f);
  // The angle is held twice, in the legend and in its font, and both must change together.
  EXPECT_FLOAT_EQ(legend_X.font.rotation, 45.0f);
  EXPECT_FLOAT_EQ(symbol_font.rotation, 45.0f);  // the Greek letters turn with the X legend
  EXPECT_FLOAT_EQ(legend_Y.font.rotation, 90.0f);
  // Places are logged with three decimals and angles with one, one line per row, in the order of
  // the fields.
  EXPECT_EQ(take_log(), (std::vector<std::string>{" X legend:        0.500 0.950 45.0", " Y legend:        0.050 0.500 90.0",
                                                  " Main legend:    -0.500 0.050  0.0",
                                                  " files names:     0.700 0.200  0.0"}));
  EXPECT_EQ(redraws, 0);  // the command redraws
}

TEST_F(CurvaneTextDialogs, LegendRefusalsKeepWhatWasStored) {
  struct Case {
    const char* what;
    std::array<const char*, 12> fields;
    const char* message;  // "" : ended silently
    float main_rotation, filename_x;
  } cases[] = {
      {"centred title turned", {"0.5", "0.9", "0", "0.1", "0.5", "90", "-0.5", "0.05", "90", "0.9", "0.9", "0"},
       "!! Centered format and non zero rotation value are incompatible !!", 90.0f, 0.7f},
      {"an emptied field", {"0.5", "0.9", "0", "0.1", "", "90", "0.3", "0.05", "0", "0.9", "0.9", "0"}, "", 0.0f, 0.7f},
      {"X legend out of range", {"1.5", "0.9", "0", "0.1", "0.5", "90", "0.3", "0.05", "0", "0.9", "0.9", "0"},
       "!! X position in the 0. - 1. range !!", 0.0f, 0.7f},
      {"main X above 1", {"0.5", "0.9", "0", "0.1", "0.5", "90", "1.2", "0.05", "0", "0.9", "0.9", "0"}, "!! X < 1. !!",
       0.0f, 0.7f},
      {"Y legend turned too far", {"0.5", "0.9", "0", "0.1", "0.5", "400", "0.3", "0.05", "0", "0.9", "0.9", "0"},
       "!! Rotation value in the 0. - 360. range !!", 0.0f, 0.7f},
  };
  for (const Case& c : cases) {
    // The loop runs inside one test, so the fixture is reset by hand: a refused closing may
    // already have stored its first rows.
    SetUp();
    // Emptied so that the box counted below belongs to this case.
    boxes.clear();
    legend_positions_closed(true, typed(c.fields));
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(click_on_ok);
    if (std::string(c.message).empty()) {
      EXPECT_TRUE(boxes.empty());
      // SetUp put 0.95 here and the typed value is 0.9. The empty field is in the second row, so
      // the first row was already stored when the reading ended.
      EXPECT_FLOAT_EQ(legend_X.position_Y, 0.9f);  // the rows before were taken
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, c.message);
      EXPECT_EQ(boxes[0].caption, "Curvane WARNING !");
    }
    // A refusal does not roll back. In the centred-title case the typed 90 is already in
    // legend_main when its combination with X = -0.5 is refused.
    EXPECT_FLOAT_EQ(legend_main.rotation, c.main_rotation);
    // Still SetUp's 0.7, not the typed 0.9.
    EXPECT_FLOAT_EQ(legend_filename.position_X, c.filename_x);  // the file-name row is unread
    EXPECT_TRUE(take_log().empty());
  }
}

TEST_F(CurvaneTextDialogs, PerPhaseBoxesSetTheGlobalFlags) {
  NPHASE = 2;
  EXPECT_EQ(reflexion_text_phases_items(), 11);
  // One row per phase, with d as the third box. Ticking it for phase 1 alone is enough to raise
  // write_position, while the hkl flag stays down.
  reflexion_text_phases_closed(true, {{false, false, true}, {false, false, false}});
  EXPECT_TRUE(write_position);
  EXPECT_FALSE(indices_hkl.write);
  EXPECT_TRUE(write_d_reflexion(1));
  EXPECT_EQ(redraws, 1);
  // The opening rows count from 0 and write_d_reflexion counts from 1, so row 0 is phase 1.
  EXPECT_EQ(reflexion_text_phases_opening()[0].d, true);
  // With every box of both phases cleared, the global flag must fall again.
  reflexion_text_phases_closed(true, {{false, false, false}, {false, false, false}});
  EXPECT_FALSE(write_position || indices_hkl.write);
  // Every box is ticked but the dialog is cancelled, so the flags stay down.
  reflexion_text_phases_closed(false, {{true, true, true}, {true, true, true}});
  EXPECT_FALSE(write_position || indices_hkl.write);

  // The single box edits the comments' flag with a reflection file.
  reflexion_file = true;
  EXPECT_EQ(reflexion_text_box1_caption(), "Write reflexions comments");
  reflexion_text_box1_closed(true, true);
  EXPECT_TRUE(indices_hkl.write);
  EXPECT_FALSE(write_position);
  reflexion_text_2t_d_closed(true, false, true);
  EXPECT_TRUE(peak_search_write_d);
}

TEST_F(CurvaneTextDialogs, MicrostructurePlotsCannotBeMixed) {
  tsxmic_closed(true, true);
  EXPECT_TRUE(WHP_plot && click_on_ok);
  // Asking again for the kind already plotted is not a mix and is accepted.
  tsxmic_closed(true, true);
  EXPECT_TRUE(WHP_plot && click_on_ok);
  tsxmic_closed(true, false);
  EXPECT_FALSE(click_on_ok);
  // The refused request leaves the earlier kind in place.
  EXPECT_TRUE(WHP_plot && !ASS_plot);
  // Exactly one box also shows that the two accepted calls raised none.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "WHP and ASS plots can not be mixed: please Reset !!");
}
