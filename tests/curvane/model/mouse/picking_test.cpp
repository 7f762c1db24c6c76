// Click sequences of the picking modes, their validation and refusals,
// and the add and remove modes' edits of the list curve.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "curvane/model/mouse/list_windows.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/menu_state.h"
#include "tests/curvane/model/mouse/mouse_fixture.h"

using namespace curvane;

using CurvanePicking = MouseModelTest;

// Curve 1 holds the data, so the first accepted click opens the list as curve 2 and raises Npat.
// Later clicks append to that curve, and new_list tells the caller which of the two happened.
TEST_F(CurvanePicking, BackgroundClicksMakeOneCurveAndNumberedLines) {
  Npat = 1;
  set_curve(1, {10, 30, 50}, {0, 500, 1000});
  create_Background = true;
  const pick_t first = background_click(px(20.0f), py(100.0f));
  ASSERT_TRUE(first.accepted);
  EXPECT_TRUE(first.new_list);
  EXPECT_EQ(Npat, 2);
  EXPECT_EQ(first.line, "      1      20.00000     100.00000");
  // The corner portions 0.125 and 0.875 turn back into first_X and first_y, hence the 10 and 0 in
  // the line. The frame test has to include its edges.
  const pick_t edge = background_click(cadre.gauche, cadre.bas);  // the frame's corner is inside
  ASSERT_TRUE(edge.accepted);
  EXPECT_FALSE(edge.new_list);
  EXPECT_EQ(Npat, 2);
  EXPECT_EQ(edge.line, "      2      10.00000       0.00000");
  EXPECT_FALSE(background_click(cadre.gauche - 0.01f, py(100.0f)).accepted);  // outside: nothing
  EXPECT_EQ(BG_num, 2);
  EXPECT_EQ(nombre_de_points(2), 2);
  EXPECT_EQ(data_file(2).title, "background_points");
  EXPECT_EQ(set_pattern(2).color, rgb_green);
  EXPECT_EQ(set_pattern(2).type, 5);

  // Zoom is switched on by hand so that the check below shows validation ending the zoom along
  // with the picking mode.
  zoom = true;
  background_validate();
  EXPECT_FALSE(create_Background || click_on_background_point || zoom);
  EXPECT_EQ(background_X.vec(), (std::vector<float>{20.0f, 10.0f}));  // in the order of the clicks
  EXPECT_EQ(nb_status_in_status_bar, 6);
  EXPECT_TRUE(peak_list_items_enabled);

  // Entered again: the numbering goes on in the same curve.
  create_Background = true;
  // Validation leaves BG_num at 2 and the list in curve 2, so re-entering the mode gives number 3
  // and Npat does not grow.
  const pick_t third = background_click(px(40.0f), py(300.0f));
  EXPECT_FALSE(third.new_list);
  EXPECT_EQ(third.line.substr(0, 7), "      3");
  EXPECT_EQ(Npat, 2);
}

// The first click of a list gives its curve style 4 and size 0, the look of the bars. With
// modif_pattern_marker set, the marker type already stored for the new curve has to survive the
// click.
TEST_F(CurvanePicking, SelectedPointsGetBarsUnlessTheUserChangedMarkers) {
  Npat = 1;
  set_curve(1, {10, 50}, {0, 1000});
  select_points = true;
  const pick_t p = selected_point_click(px(25.0f), py(400.0f));
  ASSERT_TRUE(p.accepted);
  EXPECT_EQ(p.line, "      25.00000     400.00000");
  EXPECT_EQ(set_pattern(2).style, 4);
  EXPECT_EQ(set_pattern(2).size, 0.0f);
  selected_points_validate();
  EXPECT_EQ(select_point_X, (std::vector<float>{25.0f}));
  EXPECT_TRUE(write_reflexions_text_enabled);

  modif_pattern_marker = true;
  set_pattern(3).type = 7;
  // A count of zero makes the next click open a new list. Npat is 2 by now, so that list becomes
  // curve 3, the one whose type was set to 7 just above.
  selected_points_number = 0;
  selected_point_click(px(30.0f), py(400.0f));
  EXPECT_EQ(set_pattern(3).type, 7);
}

// The two refusals reach the user by different ways: a missing free curve gives a status text, a
// full curve gives a box text. Neither may change the count or the number of curves.
TEST_F(CurvanePicking, RefusedClicksCountNothing) {
  Npat = 1;
  set_curve(1, {10, 50}, {0, 1000});
  sup_file = false;
  const pick_t off = background_click(px(20.0f), py(100.0f));
  EXPECT_FALSE(off.accepted);
  EXPECT_EQ(off.status_text, no_free_curve_text);
  EXPECT_EQ(BG_num, 0);
  EXPECT_EQ(Npat, 1);

  sup_file = true;
  // With room for two points, the clicks at 20 and 21 fill the list and the one at 22 is refused,
  // so BG_num stays at 2.
  MaxPoints = 2;
  background_click(px(20.0f), py(100.0f));
  background_click(px(21.0f), py(100.0f));
  const pick_t full = background_click(px(22.0f), py(100.0f));
  EXPECT_FALSE(full.accepted);
  EXPECT_EQ(full.box_text, too_many_points_text());
  EXPECT_EQ(BG_num, 2);
}

// A limit has two halves: its abscissa moves to a data point, its height stays as clicked. Both
// are kept in the curve after the data, here curve 2, until the second click integrates the zone.
TEST_F(CurvanePicking, IntegrationLimitsSnapToDataAndStayInTheCurve) {
  Npat = 1;
  set_curve(1, {20, 25, 30, 35, 40}, {100, 200, 600, 200, 100});
  num_file_on_screen = 1;
  integration = true;
  // Left of the first point: the lower limit stays on point 1.
  integration_pick_t a = integration_click(px(15.0f), py(100.0f));
  ASSERT_TRUE(a.pick.accepted);
  EXPECT_FALSE(a.integrated);
  EXPECT_FLOAT_EQ(X(1, 2), 20.0f);
  EXPECT_NEAR(Y(1, 2), 100.0f, 1e-2f);  // the clicked height
  // Beyond the last point: the upper limit stays on the last one.
  integration_pick_t b = integration_click(px(41.0f), py(100.0f));
  ASSERT_TRUE(b.integrated);
  EXPECT_EQ(b.result.i1, 1);
  EXPECT_EQ(b.result.i2, 5);
  EXPECT_EQ(selected_points_number, 0);  // the next two clicks start a new zone

  // Two clicks at one abscissa: the points either side, one trapezoid.
  integration_click(px(27.0f), py(100.0f));
  // 27 lies between point 2 at 25 and point 3 at 30. The zone opens out to these two, which keeps
  // i1 below i2 and leaves a trapezoid of width 5 rather than an empty zone.
  integration_pick_t c = integration_click(px(27.0f), py(100.0f));
  ASSERT_TRUE(c.integrated);
  EXPECT_EQ(c.result.i1, 2);
  EXPECT_EQ(c.result.i2, 3);

  // This click places a first limit without a second. Validation has to drop it and bring sup back
  // to 0, so that no half-made zone outlives the mode.
  integration_click(px(27.0f), py(100.0f));
  integration_validate();  // one click, then the end: nothing computed
  EXPECT_FALSE(integration || zoom);
  EXPECT_EQ(sup, 0);
}

// New peaks gather in curve 3, apart from the list in curve 2, and compteur counts them.
// Validation merges them into both the select_point vectors and curve 2, which have to stay in
// step.
TEST_F(CurvanePicking, AddedPeaksMergeSortedByX) {
  Npat = 2;
  set_curve(1, {10, 50}, {0, 1000});
  set_curve(2, {30, 40}, {500, 600});
  peak_search = true;
  select_point_X = {30, 40};
  select_point_Y = {500, 600};
  npeak = 2;
  add_peaks = true;
  // Clicked out of order on purpose: 25, 15, 20 joined to the old 30, 40 must come out as 15, 20,
  // 25, 30, 40.
  for (float x : {25.0f, 15.0f, 20.0f}) ASSERT_TRUE(add_peak_click(px(x), py(100.0f)).accepted);
  EXPECT_EQ(compteur, 3);
  EXPECT_EQ(nombre_de_points(3), 3);
  const edit_result_t r = add_peaks_validate();
  EXPECT_EQ(r.window, list_window::selected_points);
  EXPECT_EQ(r.entries, 5);
  ASSERT_EQ(select_point_X.size(), 5u);
  EXPECT_FLOAT_EQ(select_point_X[0], 15.0f);
  EXPECT_FLOAT_EQ(select_point_X[1], 20.0f);
  EXPECT_FLOAT_EQ(select_point_X[2], 25.0f);
  EXPECT_FLOAT_EQ(select_point_X[3], 30.0f);
  EXPECT_FLOAT_EQ(X(1, 2), 15.0f);
  // The ordinate has to travel with its abscissa through the sort: the peak at 15 was clicked at
  // 100, while the old first peak had 500.
  EXPECT_NEAR(Y(1, 2), 100.0f, 1e-2f);
  EXPECT_EQ(npeak, 5);
  EXPECT_EQ(sup, 0);
  EXPECT_FALSE(add_peaks);
}

// Without added peaks, validation reports no window to rewrite and leaves the list as it was, but
// it still has to end the mode with six fields in the status bar.
TEST_F(CurvanePicking, AddValidationWithoutClicksChangesNothing) {
  Npat = 2;
  set_curve(1, {10, 50}, {0, 1000});
  set_curve(2, {30, 40}, {500, 600});
  peak_search = true;
  new_status();
  const edit_result_t r = add_peaks_validate();
  EXPECT_EQ(r.window, list_window::none);
  EXPECT_EQ(nombre_de_points(2), 2);
  EXPECT_EQ(nb_status_in_status_bar, 6);
}

TEST_F(CurvanePicking, AMergePastTheCapacityIsRefusedWithAMessage) {
  Npat = 2;
  set_curve(1, {10, 50}, {0, 1000});
  set_curve(2, {30, 40}, {500, 600});
  peak_search = true;
  // Two listed peaks and two clicked ones make four, one more than the capacity of three. The
  // clicks fit by themselves, so the refusal comes at validation, and the old list must stay whole
  // with no partial merge.
  MaxPoints = 3;
  add_peak_click(px(20.0f), py(100.0f));
  add_peak_click(px(21.0f), py(100.0f));
  const edit_result_t r = add_peaks_validate();
  EXPECT_FALSE(r.box_text.empty());
  EXPECT_EQ(nombre_de_points(2), 2);
}

TEST_F(CurvanePicking, AnEmptyAutomaticListTakesTheMeanOfTheIntensitiesBelowTheClick) {
  Npat = 2;
  set_curve(1, {10, 20, 30, 40, 50}, {100, 300, 900, 200, 50});
  // The list curve exists but has no points, so there is no earlier background to take over and
  // validation has to estimate one from the data of curve 1.
  set_curve(2, {}, {});
  num_file_on_screen = 1;
  peak_search = auto_peak_search = true;
  // The click's height of 250 is the threshold: 300 and 900 lie above it and are left out. The 50
  // at x = 50 is lower but off the frame; counting it would give 350 / 3, about 116.67, instead of
  // 150.
  add_peak_click(px(30.0f), py(250.0f));
  add_peaks_validate();
  ASSERT_EQ(background_pic.size(), 1);
  // The shown points (10 ... 42) under the click's 250: 100 and 200.
  EXPECT_FLOAT_EQ(background_pic(1), 150.0f);
  EXPECT_EQ(position_pic.size(), 1);
}

// Removal works in two steps: a click marks peaks and adds them to compteur, then validation
// deletes the marked ones from the curve and from the select_point vectors together.
TEST_F(CurvanePicking, ARemoveClickMarksEveryPeakUnderIt) {
  Npat = 2;
  set_curve(1, {10, 50}, {0, 1000});
  set_curve(2, {30.0f, 30.1f, 40.0f}, {500, 550, 600});
  peak_search = true;
  select_point_X = {30.0f, 30.1f, 40.0f};
  select_point_Y = {500, 550, 600};
  remove_peaks = true;
  // The click falls 0.05 from both 30.0 and 30.1, so one click counts two peaks. The later click
  // at 45 is beyond the frame's right edge at 42 and far from the peak at 40, and marks nothing.
  const pick_t p = remove_peak_click(px(30.05f));
  ASSERT_TRUE(p.accepted);
  EXPECT_EQ(compteur, 2);
  EXPECT_FALSE(remove_peak_click(px(45.0f)).accepted);
  const edit_result_t r = remove_peaks_validate();
  EXPECT_EQ(r.window, list_window::selected_points);
  EXPECT_EQ(r.entries, 1);
  EXPECT_EQ(nombre_de_points(2), 1);
  EXPECT_FLOAT_EQ(X(1, 2), 40.0f);
  EXPECT_FLOAT_EQ(select_point_X[0], 40.0f);
  EXPECT_EQ(pattern(2).style, 4);
}

// Once its last point is gone the list curve itself is removed. Curves behind it move down one
// place, so an index kept from before validation may then name another curve.
TEST_F(CurvanePicking, RemovingEveryPointDropsTheListCurveItWasMadeAs) {
  // The background list was picked as curve 2; a computed curve came after it.
  Npat = 1;
  set_curve(1, {10, 50}, {0, 1000});
  background_search = true;
  background_click(px(20.0f), py(100.0f));
  background_click(px(40.0f), py(100.0f));
  background_validate();
  // Curve 3 is added by hand behind the list, to show that the drop takes the list's own slot and
  // not simply the last curve.
  ++Npat;
  set_curve(3, {11, 12}, {7, 8});
  data_file(3).title = "computed";
  peak_list_items_enabled = true;
  remove_peak_click(px(20.0f));
  remove_peak_click(px(40.0f));
  const edit_result_t r = remove_peaks_validate();
  EXPECT_TRUE(r.curve_dropped);
  EXPECT_EQ(Npat, 2);
  EXPECT_EQ(data_file(2).title, "computed");  // moved down into the dropped slot
  EXPECT_FALSE(peak_list_items_enabled);
  EXPECT_EQ(selected_points_number, 0);
  // A later update of the menus keeps the list's items greyed.
  EXPECT_FALSE(peak_search || background_search);
  const Menu_Update u = modification_menus_states();
  for (int id : {415, 416, 417}) {
    // One update may name the same item more than once, and the last entry decides its state. The
    // search therefore runs from the back.
    const auto last = std::find_if(u.items.rbegin(), u.items.rend(), [id](const Item_State& s) { return s.id == id; });
    ASSERT_NE(last, u.items.rend()) << id;
    EXPECT_EQ(last->state, item_greyed) << id;
  }
}

TEST_F(CurvanePicking, ListWindowsLines) {
  background_X = {20.5f, 31.25f};
  // 12345678.00000 takes 14 characters and the column has 12, so the value is printed as asterisks
  // and the columns stay aligned.
  background_Y = {100.0f, 12345678.0f};
  const std::vector<std::string> bg = write_background_window(2);
  EXPECT_EQ(bg, (std::vector<std::string>{" ", "!         background_position   background_value",
                                          "    1      20.50000     100.00000", "    2      31.25000  ************"}));
  EXPECT_EQ(BG_num, 2);
  peak_search = true;
  // The call passes a count of 1, yet BG_num has to keep the 2 of the call before: a refused
  // listing must not alter the number of background points.
  EXPECT_TRUE(write_background_window(1).empty());  // peak results shown: no list, no count
  EXPECT_EQ(BG_num, 2);

  select_point_X.assign(1000, 1.0f);
  select_point_Y.assign(1000, 2.0f);
  // Row numbers have three digits, so row 1000 shows as asterisks while the values beside it are
  // still written.
  const std::vector<std::string> sel = write_selected_points_window(1000);
  EXPECT_EQ(sel[1], "! peak    peak_position   peak_intensity");
  EXPECT_EQ(sel.back().substr(0, 5), "  ***");

  position_pic = {30.0f};
  intensite_pic = {500.0f};
  background_pic = {10.0f};
  EXPECT_EQ(write_peaks_window(1).back(), "    1      30.00000     500.00000      10.00000");

  log_file = true;
  warning_no_file();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "! No data on screen!");
  EXPECT_EQ(boxes[0].caption, "CURVANE WARNING !");
}

TEST_F(CurvanePicking, FileInformationLines) {
  Npat = 0;
  X_space = 3;
  data_2theta = true;
  // With no curve loaded the title still follows X_space, and the header is written without any
  // row below it.
  file_infos_t f = display_file_infos_lines();
  EXPECT_EQ(f.title, "Constant wavelength data: plot in d(A) space");
  ASSERT_EQ(f.lines.size(), 2u);  // the header and a blank line only
  EXPECT_EQ(f.lines[0].substr(0, 30), "      File_name     data_forma");

  Npat = 1;
  X_space = 1;
  set_curve(1, {10, 20}, {100, 250});
  data_file(1) = {.format = 1, .title = "a_very_long_file_name.dat"};
  curvane_data_file(1).type = "X,Y data with a long description";
  Xmin(1) = 10, Xmax(1) = 20, Ymin(1) = 100, Ymax(1) = 250;
  f = display_file_infos_lines();
  EXPECT_EQ(f.title, "Constant wavelength data: plot in 2theta (deg.) space:");
  // The name cut to 12, the format to 22, then the points, extrema and the sum.
  EXPECT_EQ(f.lines[2], "   1  a_very_long_  X,Y data with a long d       2        100.00000        250.00000"
                        "         10.00000         20.00000        350.00000");
  // X_space is still 1 here, so the general title comes from data_2theta alone.
  data_2theta = false;
  EXPECT_EQ(display_file_infos_lines().title, "Data file infos:");
}

// A background selection made for the crystallinity rate ends in the
// rate, whatever the order of the clicks: 1 - (50 + 50 + 50) / (100 + 300 + 100).
TEST_F(CurvanePicking, ABackgroundSelectionForTheCrystallinityRateEndsInTheRate) {
  Npat = 1;
  set_curve(1, {10, 20, 30}, {100, 300, 100});
  create_Background = true;
  ASSERT_TRUE(background_click(px(30.0f), py(50.0f)).accepted);
  ASSERT_TRUE(background_click(px(10.0f), py(50.0f)).accepted);
  // This local vector hides the fixture's member of the same name; the hook set below fills the
  // local one.
  std::vector<std::string> boxes;
  shell_hooks.box = [&](std::string_view text, std::string_view, int) {
    boxes.emplace_back(text);
    return answer_ok;
  };
  // The flag is raised after the clicks, since validation is what reads it. Validation then
  // computes the rate, shows it in one box and clears the flag, so that the next background
  // selection ends normally.
  calcul_crystallinity_rate = true;
  background_validate();
  // The hook holds a reference to the local vector and would outlive it. It is emptied before the
  // assertions, because a failing ASSERT leaves the test at once.
  shell_hooks.box = {};
  EXPECT_FALSE(calcul_crystallinity_rate);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], " > Estimated crystallinity rate of polymer:   0.70");
}
