// GDensel as its user runs it, in a copy of examples/gdensel: the README's
// "gdensel nacl.inp" runs the built fourier hidden and the listing is shown
// by "Output Fourier"; an input named a.b.inp gets fourier's own names, not
// a stale a.b.bin; a missing fourier and a missing file give their boxes;
// the PostScript copy, rendered by ghostscript, shows what the screen
// shows; the built gdensel on that line stays up quietly.
#include <gtest/gtest.h>

#include <numbers>
#include <sstream>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/gui/documents.h"
#include "platform/gui/graphics.h"
#include "platform/gui/gui.h"
#include "platform/gui/toolbars.h"
#include "platform/runtime/format.h"
#include "platform/runtime/system.h"
#include "programs/gdensel/model/map_export.h"
#include "programs/gdensel/model/map_iso.h"
#include "programs/gdensel/model/map_levels.h"
#include "programs/gdensel/model/map_view.h"
#include "programs/gdensel/screens/gdensel_plot.h"
#include "programs/gdensel/screens/gdensel_window.h"
#include "tests/programs/gdensel/screens/gdensel_session.h"
#include "tests/support/emf_reader.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"
#include "tests/support/gui_driver.h"
#include "tests/support/processes.h"

namespace {

// A text of the dialog: a label, a button's, a group's.
bool shows_text(const klvr_gui_test::Modal& m, const std::string& text) {
  const std::vector<std::string> texts = m.texts();
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

namespace fs = std::filesystem;
namespace drv = klvr_gui_test;

using GdenselUser = gdensel_test::Gdensel_Session;

// A drag on the isosurface with the left button, from the middle of the
// pane to (gx, gy).
void drag_isosurface(float gx, float gy) {
  gui::Message m;
  m.type = gui::msg_mouse_down;
  m.value1 = 1;
  m.gx = 0.5f, m.gy = 0.5f;
  ASSERT_TRUE(gdensel_window::gdensel_handle(m));
  m.type = gui::msg_mouse_move;
  m.gx = gx, m.gy = gy;
  ASSERT_TRUE(gdensel_window::gdensel_handle(m));
  m.type = gui::msg_mouse_up;
  ASSERT_TRUE(gdensel_window::gdensel_handle(m));
}

// The mesh on show is the same mesh built unturned (over the limits when
// limited) and turned as the rows of r say: each vertex p at p_x r_1 +
// p_y r_2 + p_z r_3 (the images of the axes).
void expect_mesh_turned(bool limited, const std::array<std::array<float, 3>, 3>& r) {
  const auto& f = gdensel_window::front_end();
  gdensel::Iso_View_Type plain = f.iso;
  gdensel::compute_isosurface(plain, f.map, limited);
  gdensel::centre_mesh(plain);
  ASSERT_EQ(plain.mesh_count, f.iso.mesh_count);
  ASSERT_GT(plain.mesh_count, 10);
  for (int i = 1; i <= plain.mesh_count; ++i)
    for (int c = 0; c < 3; ++c) {
      const auto k = static_cast<std::size_t>(c);
      const double want = plain.mesh(1, i) * r[0][k] + plain.mesh(2, i) * r[1][k] + plain.mesh(3, i) * r[2][k];
      ASSERT_NEAR(f.iso.mesh(c + 1, i), want, 1e-3) << "vertex " << i << " axis " << c + 1;
    }
}

TEST_F(GdenselUser, TheReadmeLineRunsFourierAndShowsItsListing) {
  ASSERT_TRUE(start({"nacl.inp"}));
  ASSERT_TRUE(fs::exists(work() / "nacl.bin"));
  // The map read, the viewer opens on it; its Exit gives the root window back.
  ASSERT_TRUE(gdensel_window::plot_window_open());
  ASSERT_TRUE(tool(40033));
  EXPECT_EQ(gui::status_text(2), "File: nacl.inp");
  EXPECT_EQ(gui::status_text(3).rfind("Date: ", 0), 0u);
  EXPECT_TRUE(gui::command_enabled(40005));
  EXPECT_TRUE(gui::command_enabled(40008));
  EXPECT_TRUE(gui::command_enabled(40022));
  EXPECT_FALSE(gui::command_enabled(40027));
  const gdensel_window::Front_End& f = gdensel_window::front_end();
  EXPECT_TRUE(f.state.fourier_done);
  EXPECT_EQ(f.map.bin_file, "nacl.bin");

  drv::on_next_modal([](drv::Modal& m) {
    EXPECT_EQ(m.title(), "View of calculations");
    m.press("Close");
  });
  ASSERT_TRUE(menu(40008));
  EXPECT_EQ(f.map.output_file, "nacl.fout");

  // A second run of the same job, then Exit: nothing to ask, the last
  // folder written.
  fs::last_write_time(work() / "nacl.bin", fs::last_write_time(work() / "nacl.bin") - std::chrono::hours(1));
  ASSERT_TRUE(menu(40005));
  EXPECT_TRUE(f.state.fourier_done);
  ASSERT_TRUE(gdensel_window::plot_window_open());
  ASSERT_TRUE(tool(40033));
  gui::pump_display(true);
  const gui::Image shot = gui::grab_window(0);
  if (const char* keep = std::getenv("GDENSEL_SHOT")) gui::write_png(shot, keep);
  ASSERT_GT(shot.height, 40);
  long dark = 0;
  for (int x = 0; x < shot.width; ++x) dark += (shot.at(x, shot.height - 8) & 0xff) < 0x60;
  EXPECT_GT(dark, 20);  // the status bar's texts
  // The start screen's title in blue, centred at 0.6 of the drawing area.
  long blue = 0;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) {
      const std::uint32_t c = shot.at(x, y);
      blue += (c & 0xff) > 0xc0 && ((c >> 8) & 0xff) < 0x40 && ((c >> 16) & 0xff) < 0x40;
    }
  EXPECT_GT(blue, 200);
  EXPECT_FALSE(menu(40007));
  gdensel_window::gdensel_end();
  EXPECT_EQ(klvr_test::read_file(root_ / "home" / ".gdensel_dir"), work().string() + "\n");
}

// The pixel of a fractional point (u, v) of the section in the root pane.
std::array<int, 2> section_pixel(float u, float v) {
  const auto& f = gdensel_window::front_end();
  const int pane = gdensel_window::drawing_pane();
  const int w = gui::target_width(pane), h = gui::target_height(pane);
  const auto a = gdensel::drawing_area(f.map, f.view, f.plane, w, h);
  const auto units = gdensel::section_units(f.map, f.view, f.plane);
  const float gx = a[0] + (u - units[0]) / (units[1] - units[0]) * (a[2] - a[0]);
  const float gy = a[1] + (v - units[2]) / (units[3] - units[2]) * (a[3] - a[1]);
  return {static_cast<int>(gx * static_cast<float>(w)), static_cast<int>((1 - gy) * static_cast<float>(h))};
}

TEST_F(GdenselUser, ThePlotShowsTheNaClLayerWithItsAtomsAndLeavesAgain) {
  ASSERT_TRUE(start({"nacl.inp"}));
  ASSERT_TRUE(tool(40033));
  ASSERT_TRUE(menu(40022));  // "&Plot" opens it again
  const auto& f = gdensel_window::front_end();
  ASSERT_TRUE(gdensel_window::plot_window_open());
  EXPECT_EQ(gui::window_title(0).rfind("GDensel Program: nacl, simulated cu k-alpha data", 0), 0u);
  EXPECT_TRUE(gui::toolbar_present(1));
  EXPECT_TRUE(gui::toolbar_present(2));
  EXPECT_TRUE(gui::toolbar_button_checked(40072));
  EXPECT_FALSE(gui::command_enabled(40006));
  EXPECT_EQ(gui::status_text(1).rfind(" Layer Z:   1/", 0), 0u) << gui::status_text(1);
  // Layer steps stay within the layers; three directions come back.
  ASSERT_TRUE(tool(40037));
  EXPECT_EQ(f.view.layer[2], 1);
  ASSERT_TRUE(tool(40036));
  EXPECT_EQ(f.view.layer[2], 2);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(tool(40034));
  EXPECT_EQ(f.view.view_direction, 1);
  ASSERT_TRUE(tool(40037));
  // Atoms on, peaks not: Na at the origin and Cl at (1/2, 0, 0) in the
  // layer's colour, a red disc of 15 pixels.
  drv::on_next_modal([](drv::Modal& m) {
    EXPECT_EQ(m.title(), "Showing Peaks");
    m.press("No");
  });
  ASSERT_TRUE(tool(40032));
  EXPECT_TRUE(f.view.show_atoms);
  EXPECT_FALSE(gui::command_enabled(40075));
  ASSERT_TRUE(tool(40074));  // filled contours
  ASSERT_TRUE(tool(40049));  // with the key
  gui::pump_display(true);
  const gui::Image shot = gui::grab(gdensel_window::drawing_pane());
  if (const char* keep = std::getenv("GDENSEL_PLOT_SHOT")) gui::write_png(shot, keep);
  for (const auto& [u, v] : {std::array<float, 2>{0.5f, 0}, std::array<float, 2>{0, 0}, std::array<float, 2>{0.5f, 0.5f}}) {
    const auto p = section_pixel(u, v);
    // Left of the label, inside the disc.
    const int x = u < 0.25f ? p[0] + 8 : p[0] - 8, y = v < 0.25f ? p[1] - 8 : p[1] + 8;
    ASSERT_TRUE(x >= 0 && y >= 0 && x < shot.width && y < shot.height) << x << "," << y;
    EXPECT_EQ(shot.at(x, y), 0xff0000u) << u << " " << v << " at " << x << "," << y;
  }
  // The pointer's read-out names the density under the cursor.
  ASSERT_TRUE(tool(40030));
  EXPECT_TRUE(f.view.pointer_active);
  gui::Message move;
  move.type = gui::msg_mouse_move;
  const int pane = gdensel_window::drawing_pane();
  const auto a = gdensel::drawing_area(f.map, f.view, f.plane, gui::target_width(pane), gui::target_height(pane));
  move.gx = a[0] + 0.5f * (a[2] - a[0]);
  move.gy = a[1];
  ASSERT_TRUE(gdensel_window::gdensel_handle(move));
  EXPECT_EQ(gui::status_text(1).rfind("X:  0.500   Y:  0.000   Z:  0.000   Density:", 0), 0u) << gui::status_text(1);
  // Exit on Graphics part: the root menu and toolbar with their states.
  ASSERT_TRUE(tool(40033));
  EXPECT_FALSE(gdensel_window::plot_window_open());
  EXPECT_EQ(gui::window_title(0), "GDensel Program");
  EXPECT_FALSE(gui::toolbar_present(2));
  EXPECT_TRUE(gui::command_enabled(40022));
  EXPECT_TRUE(gui::command_enabled(40005));
  EXPECT_FALSE(menu(40007));
}

// Filled contours with their key and the relief of the NaCl layer, each
// against its golden.
TEST_F(GdenselUser, FilledContoursAndTheReliefMatchTheirGoldens) {
  ASSERT_TRUE(start({"nacl.inp"}));
  ASSERT_TRUE(tool(40074));
  ASSERT_TRUE(tool(40049));
  gui::pump_display(true);
  EXPECT_EQ(drv::compare_with_golden(gui::grab(gdensel_window::drawing_pane()),
                                     "tests/programs/gdensel/screens/golden/filled_legend.png", false),
            "");
  ASSERT_TRUE(tool(40049));
  ASSERT_TRUE(tool(40075));
  EXPECT_FALSE(gui::command_enabled(40030));
  gui::pump_display(true);
  EXPECT_EQ(drv::compare_with_golden(gui::grab(gdensel_window::drawing_pane()),
                                     "tests/programs/gdensel/screens/golden/relief.png", false),
            "");
  // A drag with the left button turns the relief; its elevation stays
  // within 0 and 45 degrees.
  const auto& v = gdensel_window::front_end().view;
  gui::Message m;
  m.type = gui::msg_mouse_down;
  m.value1 = 1;
  ASSERT_TRUE(gdensel_window::gdensel_handle(m));
  m.type = gui::msg_mouse_move;
  for (int i = 1; i <= 80; ++i) {
    m.gx = 0.01f * i;
    m.gy = 0.01f * i;
    ASSERT_TRUE(gdensel_window::gdensel_handle(m));
  }
  EXPECT_FLOAT_EQ(v.surface_elevation, 45);
  EXPECT_FLOAT_EQ(v.surface_azimuth, -10);
}

// The relief with its legends: the key of the levels at the right of the
// window and the map's title, as the contour views have them (the relief
// drew neither, nor numbers and titles on its axes: its golden above).
TEST_F(GdenselUser, TheReliefHasItsKeyAndTitle) {
  ASSERT_TRUE(start({"nacl.inp"}));
  ASSERT_TRUE(tool(40075));
  gui::pump_display(true);
  const gui::Image plain = gui::grab(gdensel_window::drawing_pane());
  ASSERT_TRUE(tool(40049));
  gui::pump_display(true);
  const gui::Image key = gui::grab(gdensel_window::drawing_pane());
  const auto& f = gdensel_window::front_end();
  const int n = f.levels.n_levels;
  ASSERT_GE(n, 3);
  // Each level's colour in the key's column, 0.85 to 0.88 of the width.
  std::set<std::uint32_t> in_key;
  for (int y = key.height / 10; y < key.height * 9 / 10; ++y)
    for (int x = key.width * 85 / 100; x < key.width * 88 / 100; ++x) in_key.insert(key.at(x, y) & 0xffffffu);
  for (int i = 0; i < n; ++i) {
    const std::uint32_t c = f.palette[f.levels.level_style[static_cast<std::size_t>(i)].colour];
    EXPECT_TRUE(in_key.count(c)) << "level " << i + 1;
  }
  // The title over the plot: the top tenth of the window holds text now.
  long changed = 0;
  for (int y = 0; y < key.height / 4; ++y)
    for (int x = 0; x < key.width * 8 / 10; ++x) changed += key.at(x, y) != plain.at(x, y);
  EXPECT_GT(changed, 50);
}

// The background and foreground the settings file keeps are those of the
// viewer when it opens (they were reset to black and white at every
// opening); the file is as it was.
TEST_F(GdenselUser, TheViewerOpensWithTheSavedColours) {
  fs::create_directories(root_ / "home" / ".tsxs");
  const fs::path set = root_ / "home" / ".tsxs" / "gdensel.set";
  // background 0x204060 (packed 0x60 65536 + 0x40 256 + 0x20), foreground 0xffff00
  const std::string text = "!---- Background /Foreground ----!\n" + rt::fmt("(2i20)", 0x20 + 256 * 0x40 + 65536 * 0x60, 255 + 256 * 255) + "\n";
  klvr_test::write_file(set, text);
  ASSERT_TRUE(start({"nacl.inp"}));
  ASSERT_TRUE(gdensel_window::plot_window_open());
  const auto& f = gdensel_window::front_end();
  EXPECT_EQ(f.palette[gdensel::palette_background], 0x204060u);
  EXPECT_EQ(f.palette[gdensel::palette_foreground], 0xffff00u);
  gui::pump_display(true);
  EXPECT_EQ(gui::grab(gdensel_window::drawing_pane()).at(2, 2), 0x204060u);
  EXPECT_FALSE(f.state.settings_changed);
}

// Colours: a cancelled choice redraws nothing new, a chosen background is
// drawn and marks the settings as changed; a level set changed through
// "Levels Colours"; a contour line found at the pixel its segment gives.
TEST_F(GdenselUser, ColourCommandsAndAContourLineAtItsPixel) {
  ASSERT_TRUE(start({"nacl.inp"}));
  const auto& f = gdensel_window::front_end();
  drv::on_next_modal([](drv::Modal& m) {
    EXPECT_TRUE(m.is_colour_dialog());
    m.press("Cancel");
  });
  ASSERT_TRUE(tool(40002));
  EXPECT_FALSE(f.state.settings_changed);
  drv::on_next_modal([](drv::Modal& m) {
    m.set_colour(0x204060);
    m.press("OK");
  });
  ASSERT_TRUE(tool(40002));
  EXPECT_TRUE(f.state.settings_changed);
  EXPECT_EQ(f.state.background_rgb, 0x20 + 256 * 0x40 + 65536 * 0x60);
  gui::pump_display(true);
  EXPECT_EQ(gui::grab(gdensel_window::drawing_pane()).at(2, 2), 0x204060u);

  // "Use Set #2" through "Defining Levels on Maps" and its "Colours".
  drv::on_next_modal([](drv::Modal& m) { m.press_button(1243); });
  drv::on_next_modal([](drv::Modal& m) {
    EXPECT_EQ(m.title(), "Levels Colours");
    m.choose_radio(1221);
    m.press("OK");
  });
  drv::on_next_modal([](drv::Modal& m) { m.press("OK"); });
  ASSERT_TRUE(tool(40047));
  EXPECT_EQ(f.levels.colour_set, 2);
  EXPECT_EQ(f.palette[197], 0x447839u);

  // Contour lines: the middle of a traced segment of the highest level is
  // drawn in its colour.
  const auto c = gdensel::trace_contours(f.view, f.plane, f.levels);
  ASSERT_GT(c.npoints, 0);
  const int n = f.levels.n_levels;
  int found = 0;
  for (int p = 1; p < c.npoints && found == 0; p += 2)
    if (static_cast<int>(c.segments(3, p)) == n) found = p;
  ASSERT_GT(found, 0);
  const auto px = section_pixel(0.5f * (c.segments(1, found) + c.segments(1, found + 1)),
                                0.5f * (c.segments(2, found) + c.segments(2, found + 1)));
  gui::pump_display(true);
  const gui::Image shot = gui::grab(gdensel_window::drawing_pane());
  const std::uint32_t want = f.palette[f.levels.level_style[static_cast<std::size_t>(n - 1)].colour];
  bool near = false;
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy) near = near || shot.at(px[0] + dx, px[1] + dy) == want;
  EXPECT_TRUE(near) << px[0] << "," << px[1];
  // Leaving asks about the changed settings; they are kept in gdensel.set.
  ASSERT_TRUE(tool(40033));
  drv::on_next_modal([](drv::Modal& m) {
    EXPECT_NE(m.text().find("Do you want to save the present settings?"), std::string::npos) << m.text();
    m.press("Yes");
  });
  EXPECT_FALSE(menu(40007));
  gdensel_window::gdensel_end();
  const std::string set = klvr_test::read_file(root_ / "home" / ".tsxs" / "gdensel.set");
  EXPECT_NE(set.find(rt::fmt("(2i20)", 0x20 + 256 * 0x40 + 65536 * 0x60, 16777215)), std::string::npos) << set;
}

// A hexagonal map (a MAP text file on the command line) drawn in its true
// shape: 2n + 1 points a side, the parts of the box outside the rhombus
// masked in the background.
void write_hex_map(const fs::path& file) {
  std::ostringstream map;
  map << "MAP head\n hexagonal\n 5.0 5.0 6.0 90.0 90.0 120.0\n8 8 4 0 0 0 0 0 0\n";
  for (int k = 0; k < 4; ++k)
    for (int j = 0; j < 8; ++j)
      for (int i = 0; i < 8; ++i) map << 10 + std::cos(0.785398f * i) + std::sin(0.785398f * j) + k << '\n';
  klvr_test::write_file(file, map.str());
}

TEST_F(GdenselUser, AHexagonalSectionIsDrawnInItsTrueShape) {
  write_hex_map(work() / "hex.map");
  ASSERT_TRUE(start({"hex.map"}));
  ASSERT_TRUE(gdensel_window::plot_window_open());
  ASSERT_TRUE(tool(40074));
  const auto& f = gdensel_window::front_end();
  EXPECT_EQ(f.view.section.rows(), 17);
  EXPECT_EQ(f.view.section.cols(), 17);
  gui::pump_display(true);
  const gui::Image shot = gui::grab(gdensel_window::drawing_pane());
  if (const char* keep = std::getenv("GDENSEL_HEX_SHOT")) gui::write_png(shot, keep);
  // b along y, a below it: the box corner beside c1 is outside, the
  // rhombus's middle inside.
  const auto outside = section_pixel(f.view.x_min + 0.3f, f.view.y_min + 0.3f);
  const auto inside = section_pixel(0.5f * (f.view.x_min + f.view.x_max), 0.5f * (f.view.y_min + f.view.y_max));
  EXPECT_EQ(shot.at(outside[0], outside[1]), 0x000000u);
  EXPECT_NE(shot.at(inside[0], inside[1]), 0x000000u);
}

// The isosurface view and back: the commands it disables come back.
TEST_F(GdenselUser, TheIsosurfaceViewShowsTheAtomsAndHandsBackItsCommands) {
  ASSERT_TRUE(start({"nacl.inp"}));
  ASSERT_TRUE(tool(40076));
  const auto& f = gdensel_window::front_end();
  EXPECT_EQ(f.view.plot_type, 4);
  EXPECT_GT(f.iso.mesh_count, 0);
  for (int id : {40038, 40030, 40003, 40043}) EXPECT_FALSE(gui::command_enabled(id)) << id;
  gui::pump_display(true);
  const gui::Image shot = gui::grab(gdensel_window::drawing_pane());
  if (const char* keep = std::getenv("GDENSEL_ISO_SHOT")) gui::write_png(shot, keep);
  long shaded = 0;
  for (std::uint32_t c : shot.pixels) shaded += c != 0;
  EXPECT_GT(shaded, shot.width * shot.height / 50);
  ASSERT_TRUE(tool(40076));  // again: nothing
  ASSERT_TRUE(tool(40072));
  for (int id : {40038, 40030, 40003, 40043}) EXPECT_TRUE(gui::command_enabled(id)) << id;
  ASSERT_TRUE(tool(40033));
}

// The isosurface dragged 11.25 degrees with the left button, then a new
// level by "Defining Levels on Maps": the new mesh stands as the view was
// turned, each vertex p at p_x r_1 + p_y r_2 + p_z r_3 of the view's rows
// (the images of the axes), not turned the other way.
TEST_F(GdenselUser, TheIsosurfaceKeepsItsOrientationAcrossALevelChange) {
  ASSERT_TRUE(start({"nacl.inp"}));
  ASSERT_TRUE(tool(40076));
  const auto& f = gdensel_window::front_end();
  drag_isosurface(0.75f, 0.5f);
  const auto rotation = f.iso.view_rotation;
  EXPECT_NEAR(rotation[0][0], std::cos(11.25 * std::numbers::pi / 180), 1e-4) << "turned 11.25 degrees";
  const float level = f.iso.iso_sigma * 0.9f;
  drv::on_next_modal([level](drv::Modal& d) {
    EXPECT_EQ(d.title(), "IsoSurface Level");
    std::ostringstream t;
    t << level;
    d.set_field_text(1256, t.str());
    d.press("OK");
  });
  ASSERT_TRUE(tool(40047));
  ASSERT_NEAR(f.iso.iso_sigma, level, 1e-4);
  EXPECT_EQ(f.iso.view_rotation, rotation) << "the view's rotation kept";
  expect_mesh_turned(false, rotation);
}

// Every change that rebuilds the mesh after a drag keeps the view's
// orientation: "IsoSurface Limits" (its mesh had been drawn unturned, and
// the next level change turned it again), then a level; Reset shows the
// view unturned and a level after it stays unturned.
TEST_F(GdenselUser, TheIsosurfaceLimitsKeepTheOrientationAndResetUnturnsIt) {
  ASSERT_TRUE(start({"nacl.inp"}));
  ASSERT_TRUE(tool(40076));
  const auto& f = gdensel_window::front_end();
  drag_isosurface(0.75f, 0.8f);
  const auto rotation = f.iso.view_rotation;
  ASSERT_LT(rotation[0][0], 0.99f) << "turned";
  ASSERT_LT(rotation[1][1], 0.99f) << "turned about x too";
  const auto expect_turned = [](bool limited, const std::array<std::array<float, 3>, 3>& r, const char* step) {
    SCOPED_TRACE(step);
    expect_mesh_turned(limited, r);
  };
  drv::on_next_modal([](drv::Modal& d) {
    EXPECT_EQ(d.title(), "IsoSurface Limits");
    d.set_field_text(1260, "4.0");
    d.press("OK");
  });
  ASSERT_TRUE(tool(40035));
  ASSERT_TRUE(f.iso.iso_limited);
  EXPECT_EQ(f.iso.view_rotation, rotation);
  expect_turned(true, rotation, "limits");

  const float level = f.iso.iso_sigma * 0.9f;
  drv::on_next_modal([level](drv::Modal& d) {
    std::ostringstream t;
    t << level;
    d.set_field_text(1256, t.str());
    d.press("OK");
  });
  ASSERT_TRUE(tool(40047));
  EXPECT_EQ(f.iso.view_rotation, rotation);
  expect_turned(false, rotation, "level after the limits");

  ASSERT_TRUE(tool(40044));
  const std::array<std::array<float, 3>, 3> unturned{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  EXPECT_EQ(f.iso.view_rotation, unturned);
  expect_turned(false, unturned, "reset");
  drv::on_next_modal([level](drv::Modal& d) {
    std::ostringstream t;
    t << level * 0.9f;
    d.set_field_text(1256, t.str());
    d.press("OK");
  });
  ASSERT_TRUE(tool(40047));
  expect_turned(false, unturned, "level after the reset");
}

// The dialogs: levels changed after a typo, a cancelled change of units,
// the adding-layers refusals and the plane refusals.
TEST_F(GdenselUser, DialogsOfTheViewer) {
  ASSERT_TRUE(start({"nacl.inp"}));
  const auto& f = gdensel_window::front_end();
  drv::on_next_modal([](drv::Modal& m) {
    EXPECT_EQ(m.title(), "Level Density");
    m.set_spin(1088, 4);
    m.set_field_text(1089, "0..5");  // a typo: the dialog stays
    m.press("OK");
  });
  drv::on_next_modal([](drv::Modal& m) {
    EXPECT_TRUE(m.visible());
    m.set_field_text(1089, "0");
    m.set_field_text(1090, "10");
    m.press("OK");
  });
  ASSERT_TRUE(tool(40047));
  EXPECT_EQ(f.levels.n_levels, 4);
  EXPECT_TRUE(f.levels.user_levels);
  EXPECT_FLOAT_EQ(f.levels.level_values[0], 2);
  EXPECT_FLOAT_EQ(f.levels.level_values[3], 8);
  drv::on_next_modal([](drv::Modal& m) {
    EXPECT_EQ(m.field_text(1089), "0.0000");
    m.choose_radio(1180);
    m.set_field_text(1089, "1");
    m.press("Cancel");
  });
  ASSERT_TRUE(tool(40047));
  EXPECT_FALSE(f.levels.sigma_levels);
  EXPECT_FLOAT_EQ(f.levels.density_limits[1], 10);

  struct Added {
    const char *from, *to, *message;
  };
  for (const Added a : {Added{"-0.9", "1.5", "Interval exceedes 2 units"},
                        Added{"-0.2", "1.5", "Upper conditions exceedes the unit"}}) {
    drv::on_next_modal([a](drv::Modal& m) {
      EXPECT_EQ(m.title(), "Adding Layers");
      for (const char* label : {"From:", "To:"}) EXPECT_TRUE(shows_text(m, label)) << label;
      EXPECT_NE(m.field_text(1115), "From:");
      m.set_field_text(1115, a.from);
      m.set_field_text(1173, a.to);
      m.press("OK");
    });
    drv::on_next_modal([a](drv::Modal& m) {
      EXPECT_NE(m.text().find(a.message), std::string::npos) << m.text();
      m.press("OK");
    });
    ASSERT_TRUE(tool(40048));
  }
  drv::on_next_modal([](drv::Modal& m) {
    m.set_field_text(1115, "0.8");
    m.set_field_text(1173, "1.3");
    m.press("OK");
  });
  ASSERT_TRUE(tool(40048));
  EXPECT_EQ(f.view.n_layer_ranges, 2);
  EXPECT_EQ(gui::status_text(1), " Add Layers Z            0.8000 <-> 1.3000");

  drv::on_next_modal([](drv::Modal& m) {
    EXPECT_EQ(m.title(), "Plane defined by 3 points");
    // Each field has its label beside it, not as its text.
    for (const char* label : {"P1:", "P2:", "P3:", "Visualization radius: (Angstroms)"})
      EXPECT_TRUE(shows_text(m, label)) << label;
    EXPECT_EQ(m.field_text(1095), "");
    m.set_field_text(1095, "0 0 0");
    m.set_field_text(1096, "1 0 0");
    m.set_field_text(1097, "0 1 0");
    m.press("OK");
  });
  drv::on_next_modal([](drv::Modal& m) {
    EXPECT_EQ(m.text(), "For these points you don\xEF\xBF\xBDt need define a plane");
    m.press("OK");
  });
  ASSERT_TRUE(tool(40038));
  EXPECT_FALSE(f.view.plane_mode);
  drv::on_next_modal([](drv::Modal& m) {
    EXPECT_EQ(m.field_text(1095), "");  // a refused plane keeps the texts it had
    m.set_field_text(1095, "0 0 0");
    m.set_field_text(1096, "1 0 0");
    m.set_field_text(1097, "0 1 1");
    m.press("OK");
  });
  ASSERT_TRUE(tool(40038));
  EXPECT_TRUE(f.view.plane_mode);
  EXPECT_EQ(f.plane.plane_points[2], "0.0000   1.0000   1.0000");
  // A cancelled dialog keeps the plane as it was shown, its angles too.
  const float phi = f.plane.plane_phi, theta = f.plane.plane_theta;
  EXPECT_NE(theta, 0.0f);
  drv::on_next_modal([](drv::Modal& m) { m.press("Cancel"); });
  ASSERT_TRUE(tool(40038));
  EXPECT_TRUE(f.view.plane_mode);
  EXPECT_EQ(f.plane.plane_phi, phi);
  EXPECT_EQ(f.plane.plane_theta, theta);
  EXPECT_EQ(gui::status_text(1), " ");  // a slab of the layers added before
  ASSERT_TRUE(tool(40036));              // the plane 0.1 up, a single section
  EXPECT_EQ(gui::status_text(1).rfind("Plane      0.000X", 0), 0u) << gui::status_text(1);
}

// The exports: an ASCII table, PostScript that gs renders, a metafile of
// the contour lines, a cancelled name and an unwritable table.
TEST_F(GdenselUser, ExportsOfTheView) {
  ASSERT_TRUE(start({"nacl.inp"}));
  auto save_as = [](std::string name) {
    drv::on_next_modal([name](drv::Modal& m) {
      EXPECT_TRUE(m.is_file_dialog());
      EXPECT_EQ(m.title(), "Graphics File");
      EXPECT_EQ(m.file_name_field().find("nacl."), 0u) << m.file_name_field();
      m.choose_file(name);
    });
  };
  save_as((fs::current_path() / "layer").string());
  ASSERT_TRUE(tool(40043));
  const auto lines = klvr_test::read_file(work() / "layer.asc");
  const auto& f = gdensel_window::front_end();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2 + (f.map.ngrid[0] + 1) * (f.map.ngrid[1] + 1));
  save_as((fs::current_path() / "map.old.ps").string());
  ASSERT_TRUE(tool(40042));
  ASSERT_TRUE(fs::exists(work() / "map.ps"));
  const auto gs = klvr_test::run_process("/usr/bin/gs", {"-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=png16m", "-r30",
                                                         "-sOutputFile=" + (work() / "map.png").string(),
                                                         (work() / "map.ps").string()});
  EXPECT_EQ(gs.status, 0) << gs.err;
  gui::Image page;
  ASSERT_TRUE(gui::read_png((work() / "map.png").string(), page));
  long coloured = 0;
  for (std::uint32_t c : page.pixels) coloured += c != 0xffffff;
  EXPECT_GT(coloured, page.width * page.height / 20);
  save_as((fs::current_path() / "map").string());
  ASSERT_TRUE(tool(40041));
  const auto emf = klvr_test::read_emf(klvr_test::read_file(work() / "map.wmf"));
  EXPECT_GT(emf.polylines.size(), 50u);
  drv::on_next_modal([](drv::Modal& m) { m.cancel(); });
  ASSERT_TRUE(tool(40042));
  EXPECT_FALSE(fs::exists(work() / "gdensel.ps"));
  EXPECT_FALSE(fs::exists(work() / "nacl.ps"));
  fs::create_directory(work() / "locked.asc");  // a folder where the table would go
  save_as((fs::current_path() / "locked").string());
  drv::on_next_modal([](drv::Modal& m) {
    EXPECT_NE(m.text().find("Opening the Ascii File"), std::string::npos) << m.text();
    m.press("OK");
  });
  ASSERT_TRUE(tool(40043));
  EXPECT_TRUE(f.state.error_flag);
}

// Blocks of 8 x 8 pixels whose mean colours differ by more than 40 in a
// channel, of all the blocks of two pictures of one size.
double blocks_differing(const gui::Image& a, const gui::Image& b) {
  constexpr int n = 8;
  long differ = 0, blocks = 0;
  for (int by = 0; by + n <= a.height; by += n)
    for (int bx = 0; bx + n <= a.width; bx += n) {
      bool far = false;
      for (int shift : {0, 8, 16}) {
        long sa = 0, sb = 0;
        for (int y = by; y < by + n; ++y)
          for (int x = bx; x < bx + n; ++x) {
            sa += (a.at(x, y) >> shift) & 0xff;
            sb += (b.at(x, y) >> shift) & 0xff;
          }
        far = far || std::abs(sa - sb) > 40 * n * n;
      }
      differ += far;
      ++blocks;
    }
  return blocks ? double(differ) / double(blocks) : 1.0;
}

// The PostScript and metafile copies hold what the screen shows, the
// figures filled by polygons too: the mask beside a hexagonal section's
// rhombus and the isosurface's faces. The PostScript page, rendered by
// ghostscript at the pane's size, agrees with the pane block by block;
// the metafile holds a filled polygon for each of those figures.
TEST_F(GdenselUser, TheCopiesHoldTheFiguresFilledAsPolygons) {
  write_hex_map(work() / "hex.map");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int tool;  // the plot type's
  };
  for (const Case& c : {Case{"mask", {"hex.map"}, gdensel_window::plot_fill}, Case{"iso", {"nacl.inp"}, gdensel_window::plot_iso}}) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(start(c.args));
    ASSERT_TRUE(gdensel_window::plot_window_open());
    ASSERT_TRUE(tool(c.tool));
    const auto& f = gdensel_window::front_end();
    gui::pump_display(true);
    const int pane = gdensel_window::drawing_pane();
    const gui::Image shot = gui::grab(pane);
    const std::string base = (work() / c.name).string();
    drv::on_next_modal([base](drv::Modal& m) { m.choose_file(base + ".ps"); });
    ASSERT_TRUE(tool(gdensel_window::plot_postscript));
    drv::on_next_modal([base](drv::Modal& m) { m.choose_file(base + ".wmf"); });
    ASSERT_TRUE(tool(gdensel_window::plot_metafile));

    // The page is the pane's picture scaled to an A4 sheet at 150 dots an
    // inch, a point a dot.
    const auto size = gdensel::hardcopy_size(shot.width, shot.height, 1754, 1240, false);
    const double dpi = 72.0 * shot.width / size[0];
    const auto gs = klvr_test::run_process(
        "/usr/bin/gs", {"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=png16m", "-r" + std::to_string(dpi),
                        "-g" + std::to_string(shot.width) + "x" + std::to_string(shot.height),
                        "-sOutputFile=" + base + ".png", base + ".ps"});
    ASSERT_EQ(gs.status, 0) << gs.err;
    gui::Image page;
    ASSERT_TRUE(gui::read_png(base + ".png", page));
    if (const char* keep = std::getenv("GDENSEL_COPY_SHOTS")) {
      gui::write_png(shot, std::string(keep) + c.name + "_screen.png");
      gui::write_png(page, std::string(keep) + c.name + "_page.png");
    }
    // Without the filled figures a tenth of the blocks differ.
    EXPECT_LT(blocks_differing(page, shot), 0.01);

    const auto emf = klvr_test::read_emf(klvr_test::read_file(base + ".wmf"));
    ASSERT_EQ(emf.error, "");
    const auto filled_in = [&emf](std::uint32_t colour) {
      colour &= 0xffffffu;
      return std::count_if(emf.polygons.begin(), emf.polygons.end(),
                           [colour](const klvr_test::EmfPolygon& p) { return p.colour == colour; });
    };
    if (c.tool == gdensel_window::plot_fill) {
      // The ground and the two triangles outside the rhombus.
      EXPECT_GE(filled_in(f.palette[gdensel::palette_background]), 3);
    } else {
      const auto figures = gdensel::iso_figures(f.iso);
      const long faces = std::count_if(figures.begin(), figures.end(), [](const auto& g) { return !g.line; });
      ASSERT_GT(faces, 0);
      EXPECT_GE(static_cast<long>(emf.polygons.size()), faces);
      std::set<int> colours;
      for (const auto& g : figures)
        if (!g.line) colours.insert(g.colour);
      for (int k : colours) EXPECT_GT(filled_in(f.palette[k]), 0) << k;
    }
    ASSERT_TRUE(tool(gdensel_window::plot_exit));
    gdensel_window::gdensel_end();
  }
}

TEST_F(GdenselUser, AnInputWithTwoDotsReadsTheFilesFourierWrote) {
  fs::rename(work() / "nacl.inp", work() / "a.b.inp");
  klvr_test::write_file(work() / "a.b.bin", "stale");
  ASSERT_TRUE(start_root({"a.b.inp"}));
  const gdensel_window::Front_End& f = gdensel_window::front_end();
  EXPECT_TRUE(f.state.fourier_done);
  EXPECT_EQ(f.map.bin_file, "a.bin");
  EXPECT_EQ(klvr_test::read_file(work() / "a.b.bin"), "stale");
  drv::on_next_modal([](drv::Modal& m) { m.press("Close"); });
  ASSERT_TRUE(menu(40008));
  EXPECT_EQ(f.map.output_file, "a.fout");
}

TEST_F(GdenselUser, AMissingFourierGivesTheErrorBox) {
  fs::create_directories(root_ / "empty");
  use_path((root_ / "empty").string());
  drv::on_next_modal([](drv::Modal& m) {
    EXPECT_NE(m.text().find("Error executing Fourier Calculations"), std::string::npos) << m.text();
    m.press("OK");
  });
  ASSERT_TRUE(start_root({"nacl.inp"}));
  EXPECT_FALSE(gui::command_enabled(40022));
  EXPECT_FALSE(fs::exists(work() / "nacl.bin"));
  EXPECT_TRUE(gdensel_window::front_end().state.error_flag);
}

TEST_F(GdenselUser, AMissingFileIsNotFound) {
  drv::on_next_modal([](drv::Modal& m) {
    EXPECT_NE(m.text().find("Input Control File Not Found"), std::string::npos) << m.text();
    m.press("OK");
  });
  ASSERT_TRUE(start_root({"cu2o"}));
  EXPECT_FALSE(gui::command_enabled(40005));
  EXPECT_EQ(gui::status_text(2), "");
}

void expect_box(const std::string& text) {
  drv::on_next_modal([text](drv::Modal& m) {
    EXPECT_NE(m.text().find(text), std::string::npos) << m.text();
    m.press("OK");
  });
}

// New data through the Input Data dialog: OK fails on the data files, the
// cell, the space group and the reflections in turn; then the save and a
// run of fourier on what was saved.
TEST_F(GdenselUser, NewDataPageByPageSavedAndRun) {
  ASSERT_TRUE(start_root({}));
  drv::on_next_modal([](drv::Modal& m) {
    EXPECT_EQ(m.title(), "Input Data");
    EXPECT_EQ(m.field_text(1147), "");
    // The pages' fields are labelled beside them and start empty.
    const drv::Modal cell = m.page(103), files = m.page(102);
    for (const char* label : {"a:", "b:", "c:", "alpha:", "beta:", "gamma:"})
      EXPECT_TRUE(shows_text(cell, label)) << label;
    EXPECT_EQ(cell.field_text(1008), "");
    EXPECT_TRUE(shows_text(files, "Codefile:"));
    EXPECT_EQ(files.field_text(1028), "");
    m.press("OK");
  });
  expect_box("Some fields are undefined on Data File Dialog");
  drv::on_next_modal([](drv::Modal& m) {
    m.set_field_text(1147, "NaCl from the dialog");
    m.page(102).set_field_text(1028, "fresh");
    m.press("OK");
  });
  expect_box("Some fields are undefined on Cell parameters");
  drv::on_next_modal([](drv::Modal& m) {
    drv::Modal cell = m.page(103);
    for (int id = 1008; id <= 1010; ++id) cell.set_field_text(id, "5.6402");
    for (int id = 1011; id <= 1013; ++id) cell.set_field_text(id, "90");
    m.press("OK");
  });
  expect_box("The SpaceGroup Information is undefined");
  drv::on_next_modal([](drv::Modal& m) {
    drv::Modal group = m.page(104);
    EXPECT_EQ(group.radio(1021), 1);
    group.set_spin(1020, 225);
    m.press("OK");
  });
  expect_box("You need select a reflection file");
  drv::on_next_modal([](drv::Modal& m) {
    m.choose_tab(1002, 115);
    m.page(115).press_button(1271);
  });
  drv::on_next_modal([&](drv::Modal& m) {
    EXPECT_EQ(m.title(), "Load Reflections File");
    m.choose_file((work() / "nacl.fou").string());
  });
  drv::on_next_modal([](drv::Modal& m) {
    drv::Modal r = m.page(115);
    EXPECT_EQ(r.field_text(1050), "nacl.fou");
    for (const auto& [id, column] : std::vector<std::pair<int, int>>{{1134, 6}, {1135, 0}, {1140, 0}, {1131, 0},
                                                                      {1136, 4}, {1137, 5}})
      r.set_spin(id, column);
    m.press("OK");
  });
  drv::on_next_modal([&](drv::Modal& m) {
    EXPECT_EQ(m.title(), "Save Input Data");
    m.choose_file((work() / "fresh.inp").string());
  });
  ASSERT_TRUE(menu(40025));
  ASSERT_TRUE(fs::exists(work() / "fresh.inp"));
  const std::string saved = klvr_test::read_file(work() / "fresh.inp");
  EXPECT_NE(saved.find(" Spgr F M -3 M"), std::string::npos) << saved;
  EXPECT_NE(saved.find(" Form h k l a b fo"), std::string::npos) << saved;
  EXPECT_TRUE(gui::command_enabled(40005));
  ASSERT_TRUE(menu(40005));
  EXPECT_TRUE(gdensel_window::front_end().state.fourier_done);
  EXPECT_TRUE(fs::exists(work() / "fresh.bin"));
  EXPECT_EQ(gui::status_text(2), "File: fresh.inp");
}

// The lines of fourier's listing of `input` run in a folder of its own
// beside the reflections, without those of the clock (date, processor time).
std::vector<std::string> listing_of(const fs::path& folder, const fs::path& input) {
  fs::create_directories(folder);
  fs::copy_file(input, folder / "nacl.inp", fs::copy_options::overwrite_existing);
  fs::copy_file(klvr_test::source_path("examples/gdensel/nacl.fou"), folder / "nacl.fou",
                fs::copy_options::overwrite_existing);
  const fs::path here = fs::current_path();
  fs::current_path(folder);
  const klvr_test::ProcessResult run = klvr_test::run_process(FOURIER_PROGRAM, {"nacl.inp"});
  fs::current_path(here);
  EXPECT_EQ(run.status, 0) << run.err;
  std::vector<std::string> kept;
  for (const std::string& line : klvr_test::split_lines(klvr_test::read_file(folder / "nacl.fout")))
    if (line.find("Date:") == std::string::npos && line.find("Cpu Time:") == std::string::npos) kept.push_back(line);
  return kept;
}

// examples/gdensel's nacl.inp (`List dist 0.6 2.6`) by File > Open, Edit >
// List Informations, OK, File > Save: the saved file asks fourier for the
// listing the example asks for. GDensel took the two numbers for an angle
// limit as well, which fourier sets only from a third, and the saved
// `List dist 0.600 2.600 2.600` added angle tables around every atom.
TEST_F(GdenselUser, AnInputOpenedAndSavedAsksFourierForTheSameListing) {
  const std::vector<std::string> example = listing_of(root_ / "example", work() / "nacl.inp");
  ASSERT_TRUE(start_root({}));
  drv::on_next_modal([&](drv::Modal& m) {
    ASSERT_TRUE(m.is_file_dialog());
    m.choose_file((work() / "nacl.inp").string());
  });
  ASSERT_TRUE(menu(40026));
  if (gdensel_window::plot_window_open()) {
    ASSERT_TRUE(tool(40033));
  }
  drv::on_next_modal([](drv::Modal& m) {
    EXPECT_EQ(m.tab(1002), 105);
    // The limits as the file gives them, fourier having run on it.
    const drv::Modal list = m.page(105);
    EXPECT_EQ(list.field_text(1119), "0.600");
    EXPECT_EQ(list.field_text(1122), "2.600");
    EXPECT_EQ(list.field_text(1126), "0.000");
    m.press("OK");
  });
  ASSERT_TRUE(menu(40019));
  const std::string saved = save_as("saved.inp");
  EXPECT_NE(saved.find(" List dist   0.600  2.600  0.000\n"), std::string::npos) << saved;
  const std::vector<std::string> again = listing_of(root_ / "again", work() / "saved.inp");
  ASSERT_EQ(again.size(), example.size()) << "the lines of the listing";
  for (std::size_t i = 0; i < example.size(); ++i) ASSERT_EQ(again[i], example[i]) << "line " << i + 1;
}

// Edit > Atoms on nacl.inp: the page shows "Atoms list" with the two
// atoms; the three sources are one choice although fields stand between
// their buttons; Na1's x edited, OK, File > Save: the file holds it. The
// Space Group page's three choices are one as well.
TEST_F(GdenselUser, TheAtomsListIsShownEditedAndSaved) {
  ASSERT_TRUE(start_root({"nacl.inp"}));
  drv::on_next_modal([](drv::Modal& m) {
    EXPECT_EQ(m.tab(1002), 118);
    drv::Modal atoms = m.page(118);
    EXPECT_EQ(atoms.radio(1003), 3);
    EXPECT_EQ(atoms.spin_value(1268), 2);
    EXPECT_TRUE(atoms.enabled(1007));
    EXPECT_FALSE(atoms.enabled(1006));
    EXPECT_EQ(atoms.cell_text(1007, 1, 1), "Na1");
    EXPECT_EQ(atoms.cell_text(1007, 2, 1), "0.0000");
    EXPECT_EQ(m.page(104).radio(1021), 2);
  });
  // Each choice clears the others, wherever its button stands, and the
  // page follows it (each click seen after the program took its message).
  struct Case {
    int page, button, position, field;
    bool on;
  };
  const Case cases[] = {{118, 1004, 2, 1006, true}, {118, 1003, 1, 1007, false}, {118, 1005, 3, 1007, true},
                        {104, 1021, 1, 1020, true}, {104, 1023, 3, 1018, true}, {104, 1022, 2, 1017, true}};
  for (const Case& c : cases) {
    drv::on_next_modal([c](drv::Modal& m) {
      m.choose_tab(1002, c.page);
      m.page(c.page).choose_radio(c.button);
    });
    drv::on_next_modal([c](drv::Modal& m) {
      drv::Modal p = m.page(c.page);
      const std::vector<int> group = c.page == 118 ? std::vector<int>{1003, 1004, 1005} : std::vector<int>{1021, 1022, 1023};
      for (int id : group) EXPECT_EQ(p.radio(id), c.position) << c.button << " " << id;
      EXPECT_EQ(p.enabled(c.field), c.on) << c.button;
      if (c.page == 118) EXPECT_EQ(p.enabled(1006), c.button == 1004) << c.button;
    });
  }
  drv::on_next_modal([](drv::Modal& m) {
    m.page(118).set_cell(1007, 2, 1, "0.0100");
    m.press("OK");
  });
  ASSERT_TRUE(menu(40009));
  const std::string saved = save_as("nacl.inp");
  EXPECT_NE(saved.find(" Atom  Na1   0.0100  0.0000  0.0000   1.000\n Atom  Cl1   0.5000  0.5000  0.5000   1.000\n"),
            std::string::npos)
      << saved;
  EXPECT_NE(saved.find(" Spgr F M -3 M"), std::string::npos) << saved;
}

TEST_F(GdenselUser, AnEditCancelledChangesNothing) {
  ASSERT_TRUE(start_root({"nacl.inp"}));
  drv::on_next_modal([](drv::Modal& m) {
    EXPECT_EQ(m.tab(1002), 103);
    EXPECT_EQ(m.page(103).field_text(1008), "5.6402");
    m.press("Cancel");
  });
  ASSERT_TRUE(menu(40013));
  EXPECT_TRUE(gui::command_enabled(40022));  // the map of the run stays plottable
  EXPECT_FALSE(gui::command_enabled(40027));
}

// Data edited and then run: fourier reads the edited file, and the edits
// are not lost when the run clears the modified state.
TEST_F(GdenselUser, AnEditedInputIsWrittenBeforeItRuns) {
  ASSERT_TRUE(start_root({"nacl.inp"}));
  drv::on_next_modal([](drv::Modal& m) {
    m.page(106).choose_radio(1024);
    for (int id = 1025; id <= 1027; ++id) m.page(106).set_spin(id, 24);
    m.set_field_text(1147, "NaCl edited");
    m.press("OK");
  });
  ASSERT_TRUE(menu(40015));
  EXPECT_TRUE(gdensel_window::front_end().state.modified_flag);
  EXPECT_FALSE(gui::command_enabled(40022));
  EXPECT_TRUE(gui::command_enabled(40027));
  ASSERT_TRUE(menu(40005));
  EXPECT_TRUE(gdensel_window::front_end().state.fourier_done);
  EXPECT_NE(klvr_test::read_file(work() / "nacl.inp").find(" Grid   24  24  24"), std::string::npos);
  EXPECT_NE(klvr_test::read_file(work() / "nacl.fout").find("nacl edited"), std::string::npos);
}

TEST_F(GdenselUser, OpenTakesAMapOrAnInputAndACancelKeepsTheData) {
  ASSERT_TRUE(start_root({"nacl.inp"}));
  fs::copy_file(work() / "nacl.bin", work() / "Old.Map.BIN");
  drv::on_next_modal([&](drv::Modal& m) {
    EXPECT_EQ(m.title(), "Load Input File");
    m.choose_file((work() / "Old.Map.BIN").string());
  });
  ASSERT_TRUE(menu(40026));
  ASSERT_TRUE(gdensel_window::plot_window_open());  // the map opened is shown
  ASSERT_TRUE(tool(40033));
  const gdensel_window::Front_End& f = gdensel_window::front_end();
  EXPECT_EQ(f.map.map_source, 1);
  EXPECT_EQ(f.map.bin_file, "Old.Map.BIN");
  EXPECT_FALSE(gui::command_enabled(40005));
  EXPECT_TRUE(gui::command_enabled(40022));
  EXPECT_EQ(gui::status_text(2), "File: Old.Map.BIN");
  EXPECT_GT(f.map.ngrid[0], 0);
  EXPECT_EQ(f.map.rho.size(), static_cast<std::size_t>(f.map.ngrid[0]) * f.map.ngrid[1] * f.map.ngrid[2]);

  drv::on_next_modal([](drv::Modal& m) { m.cancel(); });
  ASSERT_TRUE(menu(40026));
  EXPECT_TRUE(f.state.cancel_flag);
  EXPECT_EQ(f.map.bin_file, "Old.Map.BIN");

  drv::on_next_modal([&](drv::Modal& m) { m.choose_file((work() / "nacl.inp").string()); });
  ASSERT_TRUE(menu(40026));
  EXPECT_EQ(f.map.map_source, 0);
  EXPECT_EQ(f.map.atoms.n_atoms, 2);
  EXPECT_TRUE(gui::command_enabled(40005));
  EXPECT_FALSE(gui::command_enabled(40022));
}

TEST_F(GdenselUser, AMapCutShortIsShownAndCannotBePlotted) {
  ASSERT_TRUE(start_root({"nacl.inp"}));
  const std::string whole = klvr_test::read_file(work() / "nacl.bin");
  std::ofstream(work() / "cut.bin", std::ios::binary) << whole.substr(0, whole.size() / 2);
  drv::on_next_modal([&](drv::Modal& m) { m.choose_file((work() / "cut.bin").string()); });
  std::string shown;
  drv::on_next_modal([&](drv::Modal& m) {
    shown = m.text();
    m.press("OK");
  });
  ASSERT_TRUE(menu(40026));
  EXPECT_EQ(shown, "Error reading the binary file...(Density Map...): " + (work() / "cut.bin").string());
  EXPECT_TRUE(gdensel_window::front_end().state.error_flag);
  EXPECT_FALSE(gui::command_enabled(40022));
}

TEST_F(GdenselUser, AMapTextFileOpensThroughItsBinaryMap) {
  ASSERT_TRUE(start_root({"nacl.inp"}));
  std::ofstream(work() / "cube.map") << "MAP\n cube\n 3 3 3 90 90 90\n 2 2 2 0 0 0 0 0 0\n 1 2 3 4 5 6 7 8\n";
  drv::on_next_modal([&](drv::Modal& m) { m.choose_file((work() / "cube.map").string()); });
  ASSERT_TRUE(menu(40026));
  const gdensel_window::Front_End& f = gdensel_window::front_end();
  EXPECT_FALSE(f.state.error_flag);
  EXPECT_EQ(f.map.bin_file, "cube.bin");
  EXPECT_TRUE(fs::exists(work() / "cube.bin"));
  EXPECT_EQ(f.map.rho_max, 8.0f);
  EXPECT_TRUE(gui::command_enabled(40022));
}

TEST_F(GdenselUser, UnsavedEditsAreAskedAboutAtExit) {
  ASSERT_TRUE(start_root({"nacl.inp"}));
  const std::string before = klvr_test::read_file(work() / "nacl.inp");
  drv::on_next_modal([](drv::Modal& m) {
    m.page(109).set_spin(1030, 9);
    m.press("OK");
  });
  ASSERT_TRUE(menu(40020));
  drv::on_next_modal([](drv::Modal& m) {
    EXPECT_EQ(m.text(), "Do you want to save the last modifications?");
    m.press("No");
  });
  EXPECT_FALSE(menu(40024));
  gdensel_window::gdensel_end();
  EXPECT_EQ(klvr_test::read_file(work() / "nacl.inp"), before);  // No saves nothing
  EXPECT_TRUE(fs::exists(root_ / "home" / ".gdensel_dir"));
}

TEST_F(GdenselUser, ABadLineIsShownWithItsFileAndLineAndNothingRuns) {
  klvr_test::write_file(work() / "bad.inp", "Title bad\nCell 5 5 5 90 90 90\nAtom Na1 0 0\n");
  expect_box("line 3 of the input file");
  ASSERT_TRUE(start_root({"bad.inp"}));
  EXPECT_FALSE(fs::exists(work() / "bad.bin"));
  EXPECT_EQ(gdensel_window::front_end().map.title, "bad");  // what came before the line stays
  EXPECT_TRUE(gui::command_enabled(40005));
}

// Help > Help: the page the suite folder (TESSARO) holds, else the suite's
// page beside the programs, which the tests' folder has not: the box
// names it.
TEST_F(GdenselUser, HelpShowsItsPage) {
  ASSERT_TRUE(start({}));
  std::string text;
  drv::on_next_modal([&](drv::Modal& m) {
    text = m.text();
    m.press("OK");
  });
  ASSERT_TRUE(menu(40029));
  EXPECT_NE(text.find("share/tessaro/html/gdensel.html"), std::string::npos) << text;
  const fs::path page = klvr_test::suite_with_help_page(root_, "gdensel.html");
  ASSERT_TRUE(menu(40029));
  unsetenv("TESSARO");
  EXPECT_EQ(fs::path(gui::help_page()), page);
}

TEST_F(GdenselUser, TheBuiltProgramStaysUpQuietly) {
  const klvr_test::Quiet_Start r = klvr_test::start_and_end_after_two_seconds(GDENSEL_EXE, work(), {"nacl.inp"});
  EXPECT_TRUE(r.started);
  EXPECT_TRUE(r.up);
  EXPECT_EQ(r.own_err, "");
  EXPECT_TRUE(fs::exists(work() / "nacl.bin"));  // fourier found beside gdensel
}

}  // namespace
