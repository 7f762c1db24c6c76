// The number texts and field readings the plot dialogs share, and what
// the frame-width, graduation, grid, write-graduations, legend and tick
// dialogs store, log and redraw.
#include <gtest/gtest.h>

#include "curvane/model/plot/dialog_fields.h"
#include "curvane/model/plot/frame_dialogs.h"
#include "tests/curvane/model/plot/plot_fixture.h"

namespace {

using namespace curvane;

TEST(CurvaneDialogFields, NumberTextsAreTheShortestForm) {
  // The literal 2.9999999f is already 3.0f, because floats near 3 lie about 2.4e-7 apart, so "3"
  // is its exact text. 0.7 has no exact float, and its text must stop at the shortest digits
  // instead of showing the stored error.
  const struct {
    float value;
    const char* text;
  } cases[] = {{0.0f, "0"}, {2.0f, "2"}, {1.5406f, "1.5406"}, {0.05f, "0.05"}, {-0.01f, "-0.01"},
               {0.7f, "0.7"}, {179.0f, "179"}, {2.9999999f, "3"}, {-200.0f, "-200"}, {0.1875f, "0.1875"}};
  for (const auto& c : cases) EXPECT_EQ(transf_variable_text_formate(c.value), c.text) << c.value;
}

TEST(CurvaneDialogFields, AFieldGivesItsFirstNumberOrNone) {
  const struct {
    const char* text;
    std::optional<float> value;
  } reals[] = {{"0.05", 0.05f}, {"  1.5 2.5", 1.5f}, {"3,4", 3.0f}, {"-1e-7", -1e-7f}, {"", std::nullopt},
               {"   ", std::nullopt}, {"abc", std::nullopt}, {"12a", std::nullopt}, {"nan", std::nullopt}};
  // A blank or a comma ends a number, so "3,4" gives 3, but a letter touching the digits voids the
  // field, as in "12a". The floats can be compared exactly because the text and the literal round
  // to the same value.
  for (const auto& c : reals) EXPECT_EQ(read_real_field(c.text), c.value) << '"' << c.text << '"';
  EXPECT_EQ(read_integer_field(" 12 "), 12);
  EXPECT_EQ(read_integer_field("1.5"), std::nullopt);
  EXPECT_EQ(read_integer_field("x"), std::nullopt);
  // Only a blank field takes the default; other text comes back untouched, leading blank included.
  EXPECT_EQ(or_default("  ", "0.0"), "0.0");
  EXPECT_EQ(or_default(" 2", "0.0"), " 2");
}

class CurvaneFrameDialogs : public PlotDialogTest {};

TEST_F(CurvaneFrameDialogs, FrameWidthTakesOnlyAWidthInItsRange) {
  const struct {
    bool ok;
    const char* text;
    float requested;
    bool click;
    const char* log;  // nullptr: none
  } cases[] = {
      {true, "0.6", 0.6f, true, "     . frame width =  0.600"}, {true, "0.9", 0.7f, true, "     . frame width =  0.700"},
      {true, "", 0.7f, true, "     . frame width =  0.700"},    {true, "0.2", 0.2f, true, "     . frame width =  0.200"},
      {true, "w", 0.7f, false, nullptr},                        {false, "0.5", 0.7f, false, "     . frame width =  0.700"},
  };
  for (const auto& c : cases) {
    // Each row starts from a default frame, otherwise the 0.6 stored by the first row would still
    // be there when a later row expects 0.7.
    cadre = {};
    // The flag starts at the opposite of the expected value, so a call that left it alone would
    // fail the row.
    click_on_ok = !c.click;
    frame_width_closed(c.ok, c.text);
    EXPECT_FLOAT_EQ(cadre.largeur_tmp, c.requested) << c.text;
    EXPECT_EQ(cadre.largeur, 0.7f) << "the next redraw makes it the width in effect";
    EXPECT_EQ(click_on_ok, c.click) << c.text;
    const auto log = take_log();
    if (c.log) EXPECT_EQ(log, std::vector<std::string>{c.log}) << c.text;
    else
      EXPECT_TRUE(log.empty()) << c.text;
  }
  EXPECT_EQ(frame_width_text(), "0.70");
  EXPECT_EQ(redraws, 0) << "the command redraws after this dialog";
}

TEST_F(CurvaneFrameDialogs, AMajorBarAtZeroIsAutomaticAndOpensAtZero) {
  grad_auto_X = false;
  grad_X.nb = 6;
  grad_auto_Y = true;
  grad_Y.nb = 4;
  // The order is major X, major Y, minor X, minor Y. Y's stored count of 4 reads as 0 because its
  // automatic flag is on.
  EXPECT_EQ(graduation_positions(), (std::array<int, 4>{6, 0, 5, 5}));
  graduations_closed(true, {0, 3, 2, 9});
  EXPECT_TRUE(grad_auto_X);
  EXPECT_EQ(grad_X.nb, 0);
  EXPECT_FALSE(grad_auto_Y);
  EXPECT_EQ(grad_Y.nb, 3);
  EXPECT_EQ(X_tics_number, 2);
  EXPECT_EQ(Y_tics_number, 9);
  EXPECT_EQ(graduation_positions(), (std::array<int, 4>{0, 3, 2, 9}));
  EXPECT_EQ(redraws, 1);
  EXPECT_EQ(take_log(), (std::vector<std::string>{"> Number of major X and Y intervals:   0  3",
                                                 "> Number of minor X and Y intervals:   2  9"}));
  // Cancel drops the four sevens: Y keeps 3 intervals and the redraw count stays at 1.
  graduations_closed(false, {7, 7, 7, 7});
  EXPECT_EQ(grad_Y.nb, 3);
  EXPECT_EQ(redraws, 1);
  EXPECT_EQ(take_log().size(), 2u) << "Cancel logs the settings too";
}

TEST_F(CurvaneFrameDialogs, GridAndWriteGraduationsOpenWithTheSettingsInForce) {
  // Labels switched off (as a .PGF file may leave them): the boxes show
  // it, and OK unchanged leaves them off.
  grad_X.write = grad_Y.write = false;
  EXPECT_EQ(write_grad_boxes(), (std::array<bool, 2>{false, false}));
  write_grad_closed(true, write_grad_boxes());
  EXPECT_FALSE(grad_X.write);
  EXPECT_FALSE(grad_Y.write);
  EXPECT_EQ(redraws, 1);
  grille_X = true;
  EXPECT_EQ(grid_boxes(), (std::array<bool, 2>{true, false}));
  // Cancel ignores the boxes and does not redraw, so the total of 2 below comes from the two OKs.
  grid_closed(false, {false, true});
  EXPECT_TRUE(grille_X);
  EXPECT_FALSE(grille_Y);
  grid_closed(true, {false, true});
  EXPECT_FALSE(grille_X);
  EXPECT_TRUE(grille_Y);
  EXPECT_EQ(redraws, 2);
  EXPECT_TRUE(take_log().empty());
}

TEST_F(CurvaneFrameDialogs, LegendsAreTrimmedAndAnEmptiedFieldGivesABlankTitle) {
  legend_X.text = "2 Theta (deg.)";
  legend_closed(true, {"", "Counts   ", "NaCl"});
  EXPECT_TRUE(change_legende);
  EXPECT_EQ(legend_X.text, "");
  EXPECT_EQ(legend_Y.text, "Counts");
  EXPECT_EQ(legend_main.text, "NaCl");
  EXPECT_EQ(take_log(), (std::vector<std::string>{"          . legend on X:", "          . legend on Y: Counts",
                                                 "          . main legend: NaCl"}));
  // The flag was left true by the OK above, so Cancel has to clear it. Unlike the graduation
  // dialog, this one logs nothing on Cancel.
  legend_closed(false, {"a", "b", "c"});
  EXPECT_FALSE(change_legende);
  EXPECT_EQ(legend_Y.text, "Counts");
  EXPECT_TRUE(take_log().empty());
}

TEST_F(CurvaneFrameDialogs, TicksAreReadInOrderUpToAnUnreadableField) {
  int placed = 0;
  plot_hooks.position_y3y4 = [&] { ++placed; };
  EXPECT_EQ(tics_texts(), (std::array<std::string, 3>{"20", "1", "0.1875"}));
  // Fields are stored one by one: 12 is kept, "x" stops the reading, and 0.5 is never reached. The
  // early stop also skips the placement, the redraw and the log, although the first value has
  // changed.
  tics_closed(true, {"12", "x", "0.5"});
  EXPECT_EQ(tics_space[0], 12.0f);
  EXPECT_EQ(tics_space[1], 1.0f);
  EXPECT_EQ(prf_diff_shift, 0.1875f);
  EXPECT_EQ(redraws + placed, 0);
  EXPECT_TRUE(take_log().empty());

  // An empty field does not stop the reading as "x" did: it counts as 0.0, so the third field is
  // still read and the marks are placed once.
  tics_closed(true, {"15", "", "0.25"});
  EXPECT_EQ(tics_space[1], 0.0f) << "an empty field reads as 0.0";
  EXPECT_EQ(placed, 1);
  EXPECT_EQ(redraws, 1);
  EXPECT_EQ(take_log(), (std::vector<std::string>{
                            std::string(18, ' ') + "Tics shift (for phase #1):   15.0000",
                            std::string(18, ' ') + "Tics interval:                0.0000",
                            std::string(18, ' ') + "Diff. shift coef.:            0.2500"}));
}

}  // namespace
