// Transforms, read-outs, the rubber-band zoom, the full view, the locked
// cursor and the reload watch.
#include <gtest/gtest.h>

#include <cmath>

#include "curvane/model/mouse/coordinates.h"
#include "tests/curvane/model/mouse/mouse_fixture.h"

using namespace curvane;

using CurvaneCoordinates = MouseModelTest;

// Checks the conversions between data values and portions of the window, and what is built on
// them: read-outs, zoom windows, the locked cursor's pick and the reload watch. Portions grow to
// the right in X but downwards in Y, so Y = 0 lies at 0.875 and 1024 at 0.125. For X = 26 the
// portion is 0.125 + 0.75 * 16 / 32 = 0.5. The scale is global: a test that changes an axis range
// must set its coefficient too, or px and py no longer fit the axis.
TEST_F(CurvaneCoordinates, PortionsAndDataValuesGoBothWays) {
  // Independent values: the frame 0.125-0.875 spans 10-42 in X and 0-1024 in Y.
  struct Case {
    float x, px, y, py;
  } cases[] = {{10.0f, 0.125f, 0.0f, 0.875f}, {26.0f, 0.5f, 512.0f, 0.5f}, {42.0f, 0.875f, 1024.0f, 0.125f},
               {12.5f, 0.18359375f, 256.0f, 0.6875f}, {17.3f, 0.29609375f, 100.0f, 0.8017578125f}};
  for (const Case& c : cases) {
    float p = -1.0f, q = -1.0f, x = 0.0f, y = 0.0f;
    get_coord_pixel("X", c.x, p);
    get_coord_pixel("Y", c.y, q);
    EXPECT_NEAR(p, c.px, 1e-6f) << c.x;
    EXPECT_NEAR(q, c.py, 1e-6f) << c.y;
    get_position_curseur("X", p, x);
    get_position_curseur("Y", q, y);
    EXPECT_NEAR(x, c.x, 1e-4f);
    EXPECT_NEAR(y, c.y, 1e-3f);
  }
  // X is not clipped, Y is; another axis leaves the result alone.
  float p = 0.0f;
  // The line simply goes on past the frame: 0.125 + 0.75 * 50 / 32 = 1.296875.
  get_coord_pixel("X", 60.0f, p);
  EXPECT_FLOAT_EQ(p, 1.296875f);
  get_coord_pixel("Y", 2000.0f, p);
  EXPECT_FLOAT_EQ(p, cadre.haut);
  get_coord_pixel("Y", -5.0f, p);
  EXPECT_FLOAT_EQ(p, cadre.bas);
  // A value that no conversion above produced, to show that the unknown axis writes nothing.
  p = 0.42f;
  get_coord_pixel("Z", 20.0f, p);
  EXPECT_FLOAT_EQ(p, 0.42f);
}

TEST_F(CurvaneCoordinates, ReadOutTextsByScale) {
  struct Case {
    const char* what;
    scale_Y_t scale;
    float x, y;
    const char *x_text, *y_text;
  } cases[] = {
      {"linear", {}, 30.0f, 500.0f, "X =     30.00000", "Y =   500.00    "},
      {"frame edge", {}, 10.0f, 500.0f, "X = ", "Y = "},
      {"top edge", {}, 30.0f, 1024.0f, "X = ", "Y = "},
      {"log at zero", {.linear = false, .LOG = true}, 30.0f, 0.0f, "X = ", "Y = "},
      {"square root", {.linear = false, .SQRT = true}, 30.0f, 20.0f, "X =     30.00000",
       "Y =   20.000     / I =   400.00    "},
  };
  // A cursor exactly on the frame counts as outside and both texts stay blank. That also covers
  // the log case, since 0 is the bottom edge here. On the square root scale the intensity is the
  // square of Y: 20 gives 400.
  for (const Case& c : cases) {
    scale_Y = c.scale;
    const readout_t r = cursor_readout(px(c.x), py(c.y));
    EXPECT_EQ(r.x, c.x_text) << c.what;
    EXPECT_EQ(r.y, c.y_text) << c.what;
  }
}

TEST_F(CurvaneCoordinates, LogScaleAtZeroReadsIntensityOne) {
  scale_Y = {.linear = false, .LOG = true};
  // Moves 0 from the edge to the middle of the axis, where a read-out is given. The coefficient is
  // the frame height over the new span of 16 and must change along with the limits.
  first_y = -8.0f, last_y = 8.0f;
  coef_gr_Y = cadre.hauteur / 16.0f;
  const readout_t r = cursor_readout(px(30.0f), py(0.0f));
  // Compares just the last 19 characters, the intensity part of the text.
  EXPECT_EQ(r.y.substr(r.y.size() - 19), " / I =   1.0000    ") << r.y;
  const readout_t l = locked_readout(px(30.0f), py(0.0f));
  EXPECT_EQ(l.x, "X = 30.00000");
  EXPECT_EQ(l.y, "Y = 0.0000 / I = 1.0000");
}

TEST_F(CurvaneCoordinates, ReadOutGoesToTheLayoutsCursorParts) {
  affichage_coordonnees(px(30.0f), py(500.0f));
  EXPECT_EQ(status_bar[4].text, "X =     30.00000");
  EXPECT_EQ(status_bar[5].text, "Y =   500.00    ");
  // The cursor texts move from parts 4 and 5 to parts 1 and 2, while part 0 keeps the mouse help.
  new_status();  // the picking modes' three parts
  affichage_coordonnees(px(20.0f), py(100.0f));
  EXPECT_EQ(status_bar[1].text, "X =     20.00000");
  EXPECT_EQ(status_bar[0].text, "Mouse: Left : select point / Right: Valid & exit");
  // Y.Q**2 keeps the Y text.
  scale_Y = {.linear = false, .Y_Q2 = true};
  // Y is moved to 300, but its text must still show the 100 of the call before; only X follows the
  // cursor.
  affichage_coordonnees(px(40.0f), py(300.0f));
  EXPECT_EQ(status_bar[1].text, "X =     40.00000");
  EXPECT_EQ(status_bar[2].text, "Y =   100.00    ");
}

TEST_F(CurvaneCoordinates, BandsInEitherDiagonalGiveOneWindow) {
  band_zoom(px(20.0f), px(30.0f), py(800.0f), py(200.0f));
  const float a[] = {zoom_Xmin, zoom_Xmax, zoom_Ymin, zoom_Ymax};
  EXPECT_NEAR(a[0], 20.0f, 1e-3f);
  EXPECT_NEAR(a[1], 30.0f, 1e-3f);
  EXPECT_NEAR(a[2], 200.0f, 1e-2f);
  EXPECT_NEAR(a[3], 800.0f, 1e-2f);
  EXPECT_TRUE(zoom);
  // A marker value: band_zoom must leave this one alone.
  user_zoom_xmin = 11.0f;
  zoom = false;
  // The same two corners in the opposite order must give the same ordered window.
  band_zoom(px(30.0f), px(20.0f), py(200.0f), py(800.0f));
  EXPECT_FLOAT_EQ(zoom_Xmin, a[0]);
  EXPECT_FLOAT_EQ(zoom_Xmax, a[1]);
  EXPECT_FLOAT_EQ(zoom_Ymin, a[2]);
  EXPECT_FLOAT_EQ(zoom_Ymax, a[3]);
  EXPECT_FLOAT_EQ(user_zoom_xmin, 11.0f);  // the zoom commands' return window stays
  EXPECT_TRUE(grad_auto_X && grad_auto_Y && auto_first_grad_X && auto_last_grad_Y);

  init_grad();  // the right click's full view
  EXPECT_FALSE(zoom);
  EXPECT_FLOAT_EQ(zoom_Xmin, 10.0f);
  EXPECT_FLOAT_EQ(zoom_Ymax, 1024.0f);
}

TEST_F(CurvaneCoordinates, F2PlotBandGivesASquareWindowCoveringBoth) {
  TSX_Xtal = F2calc_F2obs_plot = true;
  first_X = 0.0f, last_X = 1000.0f;
  coef_gr_X = cadre.largeur / 1000.0f;
  Xmini = 0.0f, Xmaxi = 1000.0f;
  // The band spans 100 to 150 in X and 50 to 900 in Y. Both axes get the common range 50 to 900,
  // the smallest that holds both.
  band_zoom(px(100.0f), px(150.0f), py(900.0f), py(50.0f));  // tall and thin
  EXPECT_NEAR(zoom_Xmin, 50.0f, 0.1f);
  EXPECT_NEAR(zoom_Ymin, 50.0f, 0.1f);
  EXPECT_NEAR(zoom_Xmax, 900.0f, 0.1f);
  EXPECT_NEAR(zoom_Ymax, 900.0f, 0.1f);
  EXPECT_FLOAT_EQ(delta_x, delta_y);
}

TEST_F(CurvaneCoordinates, LockedCursorSnapsWithOneCurveAndTakesTheToleranceItself) {
  Npat = 1;
  set_curve(1, {20.0f, 30.0f, 40.0f}, {1.0f, 2.0f, 3.0f});
  num_file_on_screen = 1;
  pattern(1).color = rgb_red;
  // Exact binary values: the marker lies exactly 0.25 Critere_x away.
  cadre.gauche = 0.25f;
  first_X = 0.0f;
  coef_gr_X = 0.0078125f;  // 30 -> 0.484375
  Critere_x = 0.0625f;     // 0.25 of it: 0.015625
  // The distance equals the tolerance exactly and still counts, so the second point, at x = 30, is
  // picked. Its marker is stored as a one-point curve in the slot after the data, pattern 2.
  EXPECT_EQ(locked_cursor_pick(0.484375f + 0.015625f), 2);
  EXPECT_EQ(npts, 1);
  EXPECT_FLOAT_EQ(X(1, 2), 30.0f);
  EXPECT_EQ(pattern(2).type, 5);
  EXPECT_EQ(pattern(2).color, rgb_blue);  // the curve is red
  // Just beyond 0.015625 nothing is picked, and the marker of the earlier pick is cleared by
  // setting npts to 0.
  EXPECT_EQ(locked_cursor_pick(0.484375f + 0.0157f), 0);
  EXPECT_EQ(npts, 0);

  locked_cursor = true;
  nb_pattern_to_plot = 1;
  EXPECT_TRUE(locked_cursor_active());
  nb_pattern_to_plot = 2;
  EXPECT_FALSE(locked_cursor_active());
}

TEST_F(CurvaneCoordinates, ReloadWatchFiresOncePerChange) {
  write_time = {2026, 12, 29, 0, 10, 0, 0, 0};
  EXPECT_FALSE(profile_rewritten({2026, 12, 29, 0, 10, 0, 0, 0}));
  // The call also stores the new time, so the same time passed again reports no change.
  EXPECT_TRUE(profile_rewritten({2026, 12, 29, 0, 10, 5, 0, 0}));
  EXPECT_FALSE(profile_rewritten({2026, 12, 29, 0, 10, 5, 0, 0}));
}
