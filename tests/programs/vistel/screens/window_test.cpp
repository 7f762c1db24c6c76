// vistel's window driven as its user drives it: the command line and the
// title, a file that is not there, and the drag on the scene's pane that
// turns, zooms and shifts the view.
// ctest-labels: gl
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/gui/documents.h"
#include "platform/gui/gui.h"
#include "platform/gui/panes.h"
#include "platform/runtime/system.h"
#include "programs/vistel/model/vistel_model.h"
#include "programs/vistel/screens/resources.h"
#include "programs/vistel/screens/vistel_screens.h"
#include "platform/gui/plain/bmp.h"
#include "platform/runtime/ftext.h"
#include "tests/programs/vistel/model/fixtures.h"
#include "tests/support/files.h"
#include "tests/support/gui_driver.h"
#include "tests/support/processes.h"

namespace fs = std::filesystem;
using namespace vistel;

namespace {

class Window : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = fs::path(KLVR_TEST_WORK_DIR);
    dir_ = base_ / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::current_path(dir_);
    klvr_test::write_file(dir_ / "cube.qvx",
                          "CELL 5 5 5 90 90 90\nSPACEG P 1\nATOM A1 C 0.5 0.5 0.5 RADIUS 2.0 COLOR 0.2 0.4 0.8 1\n");
    klvr_gui_test::start();
    set_splash_hundredths(0);
  }
  void TearDown() override {
    klvr_gui_test::expect_all_handled();
    if (gui::started()) vistel_end();
    fs::current_path(base_);
  }
  bool start(const std::vector<std::string>& args) {
    std::vector<std::string> line{"vistel"};
    line.insert(line.end(), args.begin(), args.end());
    rt::set_command_line(line);
    return vistel_start();
  }
  static bool handle_pending() {
    while (gui::pending_messages() > 0)
      if (!vistel_handle(gui::poll_message())) return false;
    return true;
  }
  static void mouse(int type, int x, int y) {
    klvr_gui_test::mouse(window_state().pane, type, x, y);
    ASSERT_TRUE(handle_pending());
  }
  fs::path base_, dir_;
};

TEST_F(Window, TheCommandLineNamesTheFileAndTheTitle) {
  struct Case {
    std::vector<std::string> args;
    const char* file;
  };
  const Case cases[] = {
      {{"cube"}, "cube.qvx"}, {{"abc.QZF"}, "abc.QZF"}, {{"abc.qzf.old"}, "abc.qzf.old"},
      {{"\"a b\""}, "a b.qvx"}, {{}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string text;
    if (std::string(c.file) != "cube.qvx" && !std::string(c.file).empty())
      klvr_gui_test::on_next_modal([&text](klvr_gui_test::Modal& m) {
        text = m.text();
        m.press("OK");
      });
    ASSERT_TRUE(start(c.args));
    EXPECT_EQ(window_state().structure_file, c.file);
    EXPECT_EQ(gui::window_title(0), std::string(c.file).empty() ? "Vistel" : std::string("Vistel - ") + c.file);
    if (std::string(c.file) == "cube.qvx") {
      EXPECT_EQ(model().atoms.size(), 1u);
    } else {
      // Nothing read: a box naming the file, the background only.
      if (!std::string(c.file).empty()) {
        EXPECT_NE(text.find(c.file), std::string::npos) << text;
      }
      EXPECT_TRUE(model().atoms.empty());
      const gui::Image& f = window_state().frame;
      ASSERT_GT(f.width, 0);
      for (int y = 0; y < f.height; y += 7)
        for (int x = 0; x < f.width; x += 7) ASSERT_EQ(f.at(x, y), f.at(0, 0)) << x << "," << y;
    }
    vistel_end();
  }
}

TEST_F(Window, ADragTurnsZoomsAndShiftsTheView) {
  ASSERT_TRUE(start({"cube"}));
  ASSERT_TRUE(handle_pending());  // the pane laid out, the frame at its size
  const int w = window_state().frame_width, h = window_state().frame_height;
  ASSERT_GT(w, 100);
  // From the centre to the right edge (the pointer past it, held) in one
  // step: 112.5 sqrt 2 degrees about the screen's vertical; the coarse
  // shapes while the button is held, the chosen quality again at the
  // release.
  mouse(gui::msg_mouse_down, w / 2, h / 2);
  EXPECT_EQ(model().quadric.sphere_slices, 6);
  mouse(gui::msg_mouse_move, w + 20, h / 2);
  mouse(gui::msg_mouse_up, w + 20, h / 2);
  EXPECT_EQ(model().quadric.sphere_slices, 20);
  const Quaternion expected =
      trackball_rotation(project_to_trackball(w / 2, h / 2, w, h), project_to_trackball(w + 20, h / 2, w, h));
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(model().view_quaternion[i], expected[i], 1e-4f) << i;
  float angle;
  std::array<float, 3> axis;
  quat_to_axis_angle(model().view_quaternion, angle, axis);
  EXPECT_NEAR(angle, 112.5 * std::sqrt(2.0), 0.2);
  EXPECT_NEAR(axis[1], 1.0f, 0.01f);
  // A move without a held button changes nothing.
  mouse(gui::msg_mouse_move, w / 3, h / 3);
  EXPECT_NEAR(model().view_quaternion[0], expected[0], 1e-6f);

  // Zoom: a level move narrows by 0.95, a move down widens by 1.05.
  window_state().mouse_mode = 2;
  mouse(gui::msg_mouse_down, 100, 100);
  mouse(gui::msg_mouse_move, 140, 100);
  EXPECT_FLOAT_EQ(model().zoom_factor, 0.95f);
  mouse(gui::msg_mouse_move, 140, 120);
  EXPECT_FLOAT_EQ(model().zoom_factor, 0.95f * 1.05f);
  mouse(gui::msg_mouse_up, 140, 120);

  // Shift: the offset follows the pointer, y upward.
  window_state().mouse_mode = 3;
  mouse(gui::msg_mouse_down, 100, 100);
  mouse(gui::msg_mouse_move, 110, 95);
  mouse(gui::msg_mouse_up, 110, 95);
  EXPECT_EQ(model().view_offset, (std::array<int32_t, 2>{10, 5}));
}

// The scene is drawn again only when the view or the scene changed: a
// pointer crossing the pane with no button held draws nothing, a drag
// draws at each move. The arrows turn the view as a drag that way would
// and + and - zoom it, so that it turns without a mouse.
TEST_F(Window, OnlyAChangeRedrawsAndTheKeysTurnAndZoom) {
  ASSERT_TRUE(start({"cube"}));
  ASSERT_TRUE(handle_pending());
  const int w = window_state().frame_width, h = window_state().frame_height;
  ASSERT_GT(w, 100);
  long drawn = window_state().redraws;
  for (int step = 0; step < 20; ++step) mouse(gui::msg_mouse_move, 10 + step * 7, 20 + step * 5);
  mouse(gui::msg_mouse_up, 150, 120);  // a release with no press
  EXPECT_EQ(window_state().redraws, drawn);
  mouse(gui::msg_mouse_down, w / 2, h / 2);
  drawn = window_state().redraws;
  for (int step = 1; step <= 3; ++step) mouse(gui::msg_mouse_move, w / 2 + step * 10, h / 2);
  EXPECT_EQ(window_state().redraws, drawn + 3);
  mouse(gui::msg_mouse_up, w / 2 + 30, h / 2);
  EXPECT_GT(window_state().redraws, drawn + 3);  // the fine shapes again

  struct Case {
    const char* key;
    int axis;  // of the turn: 0 x, 1 y; -1 a zoom
    float sign;
  };
  const Case cases[] = {{"Right", 1, 1.0f}, {"Left", 1, -1.0f}, {"Down", 0, 1.0f}, {"Up", 0, -1.0f},
                        {"+", -1, 0.95f},   {"-", -1, 1.05f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    model().view_quaternion = identity_quaternion;
    model().zoom_factor = 1.0f;
    drawn = window_state().redraws;
    klvr_gui_test::press_keys(c.key);
    ASSERT_TRUE(handle_pending());
    EXPECT_EQ(window_state().redraws, drawn + 1);
    if (c.axis < 0) {
      EXPECT_FLOAT_EQ(model().zoom_factor, c.sign);
      EXPECT_EQ(model().view_quaternion, identity_quaternion);
      continue;
    }
    EXPECT_FLOAT_EQ(model().zoom_factor, 1.0f);
    float angle;
    std::array<float, 3> axis;
    quat_to_axis_angle(model().view_quaternion, angle, axis);
    EXPECT_NEAR(angle, 5.0, 0.01);
    EXPECT_NEAR(axis[c.axis], c.sign, 1e-4f);
    // The same turn as a short drag that way.
    const int dx = c.axis == 1 ? static_cast<int>(c.sign) * 20 : 0, dy = c.axis == 0 ? static_cast<int>(c.sign) * 20 : 0;
    const Quaternion dragged = trackball_rotation(project_to_trackball(w / 2, h / 2, w, h),
                                                  project_to_trackball(w / 2 + dx, h / 2 + dy, w, h));
    float drag_angle;
    std::array<float, 3> drag_axis;
    quat_to_axis_angle(dragged, drag_angle, drag_axis);
    EXPECT_NEAR(drag_axis[c.axis], c.sign, 1e-3f);
  }
  // A key with no meaning for the view draws nothing.
  drawn = window_state().redraws;
  klvr_gui_test::press_keys("Q");
  ASSERT_TRUE(handle_pending());
  EXPECT_EQ(window_state().redraws, drawn);
  // While one of the window's dialogs is the active window, its keys (which
  // come as the root window's) are typed into its fields: "-1.5" in a box
  // limit zooms nothing.
  model().zoom_factor = 1.0f;
  model().view_quaternion = identity_quaternion;
  gui::post_message(gui::Message{.type = gui::msg_focus_lost, .window = 0});
  for (char ch : std::string("-1.5")) gui::post_message(gui::Message{.type = gui::msg_char, .window = 0, .value1 = ch});
  gui::post_message(gui::Message{.type = gui::msg_key_down, .window = 0, .value1 = 0x25});
  ASSERT_TRUE(handle_pending());
  EXPECT_FLOAT_EQ(model().zoom_factor, 1.0f);
  EXPECT_EQ(model().view_quaternion, identity_quaternion);
  gui::post_message(gui::Message{.type = gui::msg_focus_gained, .window = 0});
  gui::post_message(gui::Message{.type = gui::msg_char, .window = 0, .value1 = '-'});
  ASSERT_TRUE(handle_pending());
  EXPECT_FLOAT_EQ(model().zoom_factor, 1.05f);
}

bool uniform(const gui::Image& f) {
  for (int y = 0; y < f.height; y += 3)
    for (int x = 0; x < f.width; x += 3)
      if (f.at(x, y) != f.at(0, 0)) return false;
  return true;
}

bool command(int id) {
  klvr_gui_test::click_menu(id);
  while (gui::pending_messages() > 0)
    if (!vistel_handle(gui::poll_message())) return false;
  return true;
}

bool tool(int id) {
  klvr_gui_test::click_toolbar(id);
  while (gui::pending_messages() > 0)
    if (!vistel_handle(gui::poll_message())) return false;
  return true;
}

void choose_file(const fs::path& path) {
  klvr_gui_test::on_next_modal([path](klvr_gui_test::Modal& m) {
    ASSERT_TRUE(m.is_file_dialog());
    m.choose_file(path.string());
  });
}

// Save as under a name the user gives, an exported bitmap that leaves the
// structure's name alone (Save writes the .qvx, which reads back the
// same), Close answered No, which clears without writing, and Exit.
TEST_F(Window, TheFileCommands) {
  ASSERT_TRUE(start({"cube"}));
  ASSERT_TRUE(handle_pending());
  choose_file(dir_ / "copy.qvx");
  ASSERT_TRUE(tool(resources::cmd_save_file_as));
  EXPECT_EQ(window_state().structure_file, (dir_ / "copy.qvx").string());
  ASSERT_TRUE(fs::exists(dir_ / "copy.qvx"));
  for (const char* name : {"view.png", "view.bmp"}) {
    SCOPED_TRACE(name);
    choose_file(dir_ / name);
    ASSERT_TRUE(command(resources::cmd_export_bitmap));
    gui::Image img;
    std::string error;
    if (std::string(name) == "view.bmp") {
      ASSERT_TRUE(gui::read_bmp((dir_ / name).string(), img, error)) << error;
      EXPECT_EQ(img.width, 600);
      EXPECT_EQ(img.height, 480);
      EXPECT_FALSE(uniform(img));  // a rendering, not an empty bitmap
    } else {
      EXPECT_TRUE(fs::exists(dir_ / name));
    }
  }
  EXPECT_EQ(window_state().structure_file, (dir_ / "copy.qvx").string());
  // The window draws again after the export.
  ASSERT_TRUE(handle_pending());
  EXPECT_GT(window_state().frame_width, 100);
  fs::remove(dir_ / "copy.qvx");
  ASSERT_TRUE(tool(resources::cmd_save_file));
  ASSERT_TRUE(fs::exists(dir_ / "copy.qvx"));
  const std::string saved = klvr_test::read_file(dir_ / "copy.qvx");
  ASSERT_TRUE(tool(resources::cmd_reload));
  ASSERT_EQ(model().atoms.size(), 1u);
  EXPECT_EQ(model().atoms[0].colour, (Colour{0.2f, 0.4f, 0.8f, 1}));
  // Close: No clears the structure and writes nothing.
  klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) {
    EXPECT_EQ(m.text(), "Do you want to save the changes ?");
    m.press("No");
  });
  model().atoms[0].label = "Z9";  // an unsaved change
  ASSERT_TRUE(command(resources::cmd_close));
  EXPECT_TRUE(model().atoms.empty());
  EXPECT_EQ(klvr_test::read_file(dir_ / "copy.qvx"), saved);
  EXPECT_FALSE(command(resources::cmd_exit));
}

// The display commands change what the frame shows; a cancelled colour
// chooser keeps the colour, a chosen one is divided by 256.
TEST_F(Window, TheDisplayCommands) {
  ASSERT_TRUE(start({"cube"}));
  ASSERT_TRUE(tool(resources::cmd_hide_cell));
  ASSERT_TRUE(tool(resources::cmd_hide_axes));
  EXPECT_FALSE(uniform(window_state().frame));
  ASSERT_TRUE(tool(resources::cmd_hide_atoms));
  EXPECT_TRUE(uniform(window_state().frame));
  ASSERT_TRUE(tool(resources::cmd_show_atoms));
  EXPECT_FALSE(uniform(window_state().frame));
  ASSERT_TRUE(tool(resources::cmd_hide_atoms));
  ASSERT_TRUE(tool(resources::cmd_multiple_cells));
  EXPECT_FALSE(model().cell_display->hidden);
  EXPECT_TRUE(model().cell_display->multiple);
  EXPECT_FALSE(uniform(window_state().frame));
  const Colour before = model().structure.background_colour;
  klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) {
    ASSERT_TRUE(m.is_colour_dialog());
    m.cancel();
  });
  ASSERT_TRUE(tool(resources::cmd_background));
  EXPECT_EQ(model().structure.background_colour, before);
  klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) {
    m.set_colour(0xffffffu);
    m.press("OK");
  });
  ASSERT_TRUE(tool(resources::cmd_background));
  EXPECT_EQ(model().structure.background_colour, (Colour{255 / 256.0f, 255 / 256.0f, 255 / 256.0f, 1}));
  EXPECT_EQ(window_state().frame.at(0, 0), 0xfefefeu);
  // The pane shows the frame as drawn.
  ASSERT_TRUE(tool(resources::cmd_show_atoms));
  const gui::Image& f = window_state().frame;
  const gui::Image shown = gui::grab(window_state().pane);
  ASSERT_EQ(shown.width, f.width);
  ASSERT_EQ(shown.height, f.height);
  int differ = 0;
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x) differ += shown.at(x, y) != f.at(x, y);
  EXPECT_EQ(differ, 0);
  // Commands still without their dialogs are greyed.
  for (int id : resources::cmd_not_yet) EXPECT_FALSE(gui::command_enabled(id)) << id;
}

// The cell colour chosen on the toolbar is saved and drawn again after
// Reload; OK in a chooser whose colour was not changed leaves the colour
// and its alpha as they were (a file's 0.996 is not darkened to 254/256).
TEST_F(Window, ColoursSurviveSaveReloadAndAnUnchangedChooser) {
  klvr_test::write_file(dir_ / "tinted.qvx", "BKG 0.300 0.500 0.700 0.500\nCELL 5 5 5 90 90 90 COLOR 0.2 0.6 0.4 0.8\n"
                                             "SPACEG P 1\nATOM A1 C 0.5 0.5 0.5 RADIUS 0.5\n");
  ASSERT_TRUE(start({"tinted"}));
  ASSERT_TRUE(model().cell_display);
  EXPECT_EQ(model().cell_display->colour, (Colour{0.2f, 0.6f, 0.4f, 0.8f}));
  for (int id : {resources::cmd_background, resources::cmd_cell_colour}) {
    SCOPED_TRACE(id);
    const Colour bkg = model().structure.background_colour, cell = model().cell_display->colour;
    klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) {
      ASSERT_TRUE(m.is_colour_dialog());
      m.press("OK");
    });
    ASSERT_TRUE(tool(id));
    EXPECT_EQ(model().structure.background_colour, bkg);
    EXPECT_EQ(model().cell_display->colour, cell);
  }
  // Red for the cell, Save, Reload: the file's colour, drawn red.
  klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) {
    m.set_colour(0xff0000u);
    m.press("OK");
  });
  ASSERT_TRUE(tool(resources::cmd_cell_colour));
  EXPECT_EQ(model().cell_display->colour, (Colour{255 / 256.0f, 0, 0, 0.8f}));
  ASSERT_TRUE(tool(resources::cmd_save_file));
  EXPECT_NE(klvr_test::read_file(dir_ / "tinted.qvx").find(" COLOR  0.996  0.000  0.000  0.800"), std::string::npos);
  ASSERT_TRUE(tool(resources::cmd_reload));
  ASSERT_TRUE(model().cell_display);
  EXPECT_EQ(model().cell_display->colour, (Colour{0.996f, 0, 0, 0.8f}));
  ASSERT_TRUE(tool(resources::cmd_hide_atoms));
  ASSERT_TRUE(tool(resources::cmd_hide_axes));
  ASSERT_TRUE(handle_pending());
  int red = 0, other = 0;
  const gui::Image& f = window_state().frame;
  for (std::uint32_t p : f.pixels) {
    if (p == f.at(0, 0)) continue;
    const int r = int(p >> 16 & 255u), g = int(p >> 8 & 255u), b = int(p & 255u);
    (r > g + 40 && r > b + 40 ? red : other) += 1;
  }
  EXPECT_GT(red, 200);
  EXPECT_LT(other, red);
  // And the chooser offered that red again: OK keeps it.
  klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) { m.press("OK"); });
  ASSERT_TRUE(tool(resources::cmd_cell_colour));
  EXPECT_EQ(model().cell_display->colour, (Colour{0.996f, 0, 0, 0.8f}));
}

// Edit opens the editor child on the file, once; what its Save wrote shows
// after Reload. Help shows the page under TESSARO, else the suite's page,
// or names the one that is missing.
TEST_F(Window, EditAndHelp) {
  ASSERT_TRUE(start({"cube"}));
  ASSERT_TRUE(tool(resources::cmd_edit));
  ASSERT_TRUE(window_state().editor_open);
  const int editor = window_state().editor_window;
  EXPECT_EQ(gui::window_title(editor), "Edition of file: cube.qvx");
  ASSERT_TRUE(tool(resources::cmd_edit));
  EXPECT_EQ(window_state().editor_window, editor);
  // The editor's Save, as the user's edit would leave the file.
  klvr_test::write_file(dir_ / "cube.qvx", "CELL 5 5 5 90 90 90\nSPACEG P 1\nATOM A1 C 0.5 0.5 0.5\nATOM B1 N 0.1 0.1 0.1\n");
  ASSERT_TRUE(tool(resources::cmd_reload));
  EXPECT_EQ(model().atoms.size(), 2u);
  klvr_gui_test::close_window(editor);
  ASSERT_TRUE(handle_pending());
  EXPECT_FALSE(window_state().editor_open);
  ASSERT_TRUE(tool(resources::cmd_edit));
  EXPECT_TRUE(window_state().editor_open);

  fs::create_directories(dir_ / "suite" / "Html");
  klvr_test::write_file(dir_ / "suite" / "Html" / "vistel.html", "<html><body>Vistel</body></html>\n");
  setenv("TESSARO", (dir_ / "suite").c_str(), 1);
  ASSERT_TRUE(command(resources::cmd_manual));
  EXPECT_EQ(fs::path(gui::help_page()), dir_ / "suite" / "Html" / "vistel.html");
  fs::remove(dir_ / "suite" / "Html" / "vistel.html");
  std::string text;
  klvr_gui_test::on_next_modal([&text](klvr_gui_test::Modal& m) {
    text = m.text();
    m.press("OK");
  });
  ASSERT_TRUE(command(resources::cmd_manual));
  // Without it, the suite's page beside the programs (none beside the tests).
  EXPECT_NE(text.find("share/tessaro/html/vistel.html"), std::string::npos) << text;
  unsetenv("TESSARO");
}

// The listing of the two-k fixture in temp.dat, shown beside the editor.
TEST_F(Window, TheMomentsListing) {
  fs::copy_file(klvr_test::source_path("tests/programs/vistel/data/all_keywords.qvx"), dir_ / "two_k.qvx");
  ASSERT_TRUE(start({"two_k"}));
  ASSERT_TRUE(tool(resources::cmd_edit));
  ASSERT_TRUE(command(resources::cmd_list_moments));
  EXPECT_EQ(klvr_test::read_file(dir_ / "temp.dat"),
            klvr_test::read_file(klvr_test::source_path("tests/programs/vistel/golden/moments_listing.txt")));
  const int listing = window_state().listing_window;
  ASSERT_GE(listing, 0);
  EXPECT_EQ(gui::window_title(listing), "Vistel Magnetic list");
  EXPECT_TRUE(window_state().editor_open);
  klvr_gui_test::close_window(listing);
  ASSERT_TRUE(handle_pending());
  EXPECT_EQ(window_state().listing_window, -1);
  EXPECT_TRUE(window_state().editor_open);
}

// READ CONTINUOUS: while the file is rewritten (renamed into place, as the
// refinement program does) the view shows the new positions at the next
// idle passes, in the orientation and box the user has; field 1006 reads
// "READ CONTINUOUS", and the file's name again once the switch is off. The
// panel's mode buttons choose what a drag does; Centre takes the shift
// back.
TEST_F(Window, TheMainPanelAndReadContinuous) {
  ASSERT_TRUE(start({"cube"}));
  klvr_gui_test::Modal panel = klvr_gui_test::loaded_dialog(resources::panel_101.number);
  EXPECT_EQ(panel.field_text(resources::f_file), "cube.qvx");
  model().view_quaternion = quat_from_axis_angle(40.0f, {0, 0, 1});
  set_box(-0.5f, 1.5f, 0, 1, 0, 1);
  panel.set_check(resources::f_continuous, true);
  ASSERT_TRUE(handle_pending());
  EXPECT_TRUE(window_state().continuous_read);
  EXPECT_EQ(panel.field_text(resources::f_file), "READ CONTINUOUS");
  klvr_test::write_file(dir_ / "cube.new", "CELL 5 5 5 90 90 90\nSPACEG P 1\nATOM A1 C 0.25 0.5 0.5\n");
  fs::rename(dir_ / "cube.new", dir_ / "cube.qvx");
  for (int pass = 0; pass < 2; ++pass) ASSERT_TRUE(vistel_handle(gui::Message{}));
  ASSERT_EQ(model().atoms.size(), 1u);
  EXPECT_FLOAT_EQ(model().atoms[0].position(1), 0.25f);
  EXPECT_EQ(model().view_quaternion, quat_from_axis_angle(40.0f, {0, 0, 1}));
  EXPECT_EQ(*model().box_limits, (Box_Limits{-0.5f, 1.5f, 0, 1, 0, 1}));
  // With the editor open too.
  ASSERT_TRUE(tool(resources::cmd_edit));
  klvr_test::write_file(dir_ / "cube.new", "CELL 5 5 5 90 90 90\nSPACEG P 1\nATOM A1 C 0.75 0.5 0.5\n");
  fs::rename(dir_ / "cube.new", dir_ / "cube.qvx");
  for (int pass = 0; pass < 2; ++pass) ASSERT_TRUE(vistel_handle(gui::Message{}));
  EXPECT_FLOAT_EQ(model().atoms[0].position(1), 0.75f);
  panel.set_check(resources::f_continuous, false);
  ASSERT_TRUE(handle_pending());
  EXPECT_FALSE(window_state().continuous_read);
  EXPECT_EQ(panel.field_text(resources::f_file), "cube.qvx");

  panel.choose_radio(resources::f_translate);
  ASSERT_TRUE(handle_pending());
  EXPECT_EQ(window_state().mouse_mode, 3);
  mouse(gui::msg_mouse_down, 100, 100);
  mouse(gui::msg_mouse_move, 130, 100);
  mouse(gui::msg_mouse_up, 130, 100);
  EXPECT_EQ(model().view_offset, (std::array<int32_t, 2>{30, 0}));
  panel.press_button(resources::f_centre);
  ASSERT_TRUE(handle_pending());
  EXPECT_EQ(model().view_offset, (std::array<int32_t, 2>{0, 0}));
}

// Graphics: the quality from its track bar, below 6 ignored; Lamp: the X
// field turns the light (the lit sphere's shading moves), its colour track
// bars divided by 100.
TEST_F(Window, TheGraphicsAndLampDialogs) {
  ASSERT_TRUE(start({"cube"}));
  ASSERT_TRUE(tool(resources::cmd_hide_cell));
  ASSERT_TRUE(tool(resources::cmd_hide_axes));
  ASSERT_TRUE(command(resources::cmd_graphics));
  klvr_gui_test::Modal graphics = klvr_gui_test::loaded_dialog(resources::graphics_117.number);
  EXPECT_EQ(graphics.track_position(resources::f_quality), 20);
  graphics.move_track_bar(resources::f_quality, 4);
  ASSERT_TRUE(handle_pending());
  EXPECT_EQ(model().quadric.sphere_slices, 20);
  graphics.move_track_bar(resources::f_quality, 40);
  ASSERT_TRUE(handle_pending());
  EXPECT_EQ(model().quadric.sphere_slices, 40);
  graphics.move_track_bar(resources::f_shininess, 10);
  ASSERT_TRUE(handle_pending());
  EXPECT_EQ(model().shininess, 10);

  ASSERT_TRUE(command(resources::cmd_lamp));
  klvr_gui_test::Modal lamp = klvr_gui_test::loaded_dialog(resources::lamp_118.number);
  EXPECT_EQ(lamp.field_text(resources::f_lamp_z), "50.0000");
  const gui::Image front = window_state().frame;
  lamp.set_field_text(resources::f_lamp_x, "50");
  ASSERT_TRUE(handle_pending());
  EXPECT_EQ(model().lamp_position, (Colour{50, 0, 50, 0}));
  const gui::Image turned = window_state().frame;
  const int cx = turned.width / 2, cy = turned.height / 2;
  EXPECT_NE(front.at(cx, cy), turned.at(cx, cy));
  lamp.set_field_text(resources::f_lamp_x, "");  // no number: kept
  ASSERT_TRUE(handle_pending());
  EXPECT_EQ(model().lamp_position[0], 50.0f);
  lamp.move_track_bar(resources::f_lamp_red, 40);
  ASSERT_TRUE(handle_pending());
  EXPECT_FLOAT_EQ(model().lamp_colour[0], 0.4f);
}

// Symmetry: OK with P 21/c fills the grid with its four operators and the
// names; a blank symbol changes nothing. Lattice: OK sets the cell.
TEST_F(Window, TheSymmetryAndLatticeDialogs) {
  ASSERT_TRUE(start({"cube"}));
  ASSERT_TRUE(command(resources::cmd_symmetry));
  klvr_gui_test::Modal symmetry = klvr_gui_test::loaded_dialog(resources::symmetry_102.number);
  EXPECT_EQ(symmetry.cell_text(resources::f_operators, 1, 1), "x,y,z");
  symmetry.set_field_text(resources::f_symbol, "P 21/c");
  symmetry.press_button(gui::dialog_ok);
  ASSERT_TRUE(handle_pending());
  ASSERT_EQ(model().space_group->multiplicity, 4);
  ASSERT_TRUE(gui::dialog_select(resources::symmetry_102.number));
  ASSERT_EQ(gui::grid_row_count(resources::f_operators), 4);
  EXPECT_EQ(gui::grid_row_header(resources::f_operators, 4), "  4");
  for (int row = 1; row <= 4; ++row)
    EXPECT_EQ(symmetry.cell_text(resources::f_operators, 1, row),
              std::string(rt::trim(model().space_group->operator_symbols[row - 1].view())));
  EXPECT_EQ(symmetry.field_text(resources::f_hm_symbol), "P 21/c");
  EXPECT_EQ(symmetry.field_text(resources::f_crystal_system), "Monoclinic");
  EXPECT_EQ(symmetry.field_text(resources::f_hall_symbol), std::string(rt::trim(model().space_group->hall_symbol.view())));
  EXPECT_EQ(model().atoms[0].multiplicity, 2);  // on a centre of symmetry
  symmetry.set_field_text(resources::f_symbol, "  ");
  symmetry.press_button(gui::dialog_ok);
  ASSERT_TRUE(handle_pending());
  EXPECT_EQ(model().space_group->multiplicity, 4);
  ASSERT_TRUE(gui::dialog_select(resources::symmetry_102.number));
  EXPECT_EQ(gui::grid_row_count(resources::f_operators), 4);

  ASSERT_TRUE(command(resources::cmd_lattice));
  klvr_gui_test::Modal lattice = klvr_gui_test::loaded_dialog(resources::lattice_105.number);
  EXPECT_EQ(lattice.field_text(resources::cell_fields[0]), "5.0000");
  lattice.set_field_text(resources::cell_fields[1], "7.5");
  lattice.set_field_text(resources::cell_fields[4], "100");
  lattice.press_button(gui::dialog_ok);
  ASSERT_TRUE(handle_pending());
  EXPECT_FLOAT_EQ(model().cell_display->lengths(2), 7.5f);
  EXPECT_FLOAT_EQ(model().cell_display->angles(2), 100.0f);

  // A typo, a length of 0 and angles that close no cell are refused at OK,
  // naming the field; the cell keeps its values.
  struct Refusal {
    std::size_t field;
    const char* typed;
    const char* box;
  };
  for (const Refusal& r : {Refusal{0, "5.64o", "Lattice parameters, a: a number is expected"},
                           Refusal{3, "90,0", "Lattice parameters, \u03b1: a number is expected"},
                           Refusal{2, "0", "Lattice parameters, c: 0 is outside the range 0.001 to 10000"},
                           Refusal{5, "200", "Lattice parameters, \u03b3: 200 is outside the range 0.01 to 179.99"}}) {
    SCOPED_TRACE(r.typed);
    ASSERT_TRUE(command(resources::cmd_lattice));
    lattice.set_field_text(resources::cell_fields[r.field], r.typed);
    std::string box;
    klvr_gui_test::on_next_modal([&box](klvr_gui_test::Modal& m) {
      box = m.text();
      m.press("OK");
    });
    lattice.press_button(gui::dialog_ok);
    ASSERT_TRUE(handle_pending());
    klvr_gui_test::expect_all_handled();
    EXPECT_EQ(box, r.box);
    EXPECT_FLOAT_EQ(model().cell_display->lengths(1), 5.0f);
    EXPECT_FLOAT_EQ(model().cell_display->angles(1), 90.0f);
    // Cancel; shown again, the fields hold the model's cell.
    lattice.press_button(gui::dialog_cancel);
    ASSERT_TRUE(handle_pending());
  }
  ASSERT_TRUE(command(resources::cmd_lattice));
  EXPECT_EQ(lattice.field_text(resources::cell_fields[0]), "5.0000");
  EXPECT_EQ(lattice.field_text(resources::cell_fields[5]), "90.0000");
  // A symbol typed and cancelled is gone when the dialog is shown again.
  symmetry.set_field_text(resources::f_symbol, "F m -3 m");
  symmetry.press_button(gui::dialog_cancel);
  ASSERT_TRUE(handle_pending());
  ASSERT_TRUE(command(resources::cmd_symmetry));
  EXPECT_EQ(symmetry.field_text(resources::f_symbol), "P 21/c");
  EXPECT_EQ(model().space_group->multiplicity, 4);
}

// Fluorite's cubes through the Lattice parameters dialog: a = 6.5 takes
// the Ca-F bonds (2.524 A) beyond the rule's 2.5, and no cube is drawn;
// back at 5.4626 the frame is the first one again, and File > Save keeps
// the POLY line. Then an unknown symbol typed in the Symmetry dialog is
// refused with the library's reason: the group, the atoms' images and the
// frame stay, and the save keeps SPACEG F m -3 m.
TEST_F(Window, CellAndGroupEditsKeepThePolyhedraAndTheGroup) {
  klvr_test::write_file(dir_ / "fluorite.qvx",
                        "TITLE fluorite\nCELL 5.4626 5.4626 5.4626 90 90 90\nSPACEG F m -3 m\nBOX 0 1 0 1 0 1\n"
                        "ATOM Ca1 CA 0 0 0\nATOM F1 F 0.25 0.25 0.25\nCONN CA F 0.000 2.500 RADIUS 0.200\n"
                        "POLY Ca1 COLOR 0.2 0.8 0.2 0.6 EDGE\n");
  ASSERT_TRUE(start({"fluorite"}));
  ASSERT_TRUE(handle_pending());
  const gui::Image first = window_state().frame;
  const auto differing = [&first] {
    const gui::Image& f = window_state().frame;
    if (f.width != first.width || f.height != first.height) return -1;
    int n = 0;
    for (int y = 0; y < f.height; ++y)
      for (int x = 0; x < f.width; ++x) n += f.at(x, y) != first.at(x, y);
    return n;
  };
  const auto saved_lines = [this](std::string_view head) {
    std::vector<std::string> r;
    for (const std::string& l : klvr_test::read_lines(dir_ / "fluorite.qvx"))
      if (l.starts_with(head)) r.push_back(l);
    return r;
  };
  const auto cell_a = [](const char* typed) {
    ASSERT_TRUE(command(resources::cmd_lattice));
    klvr_gui_test::Modal lattice = klvr_gui_test::loaded_dialog(resources::lattice_105.number);
    lattice.set_field_text(resources::cell_fields[0], typed);
    lattice.press_button(gui::dialog_ok);
    ASSERT_TRUE(handle_pending());
  };
  cell_a("6.5");
  ASSERT_EQ(model().polyhedra_sets.size(), 1u);
  EXPECT_TRUE(polyhedra_placements(model().polyhedra_sets[0]).empty());
  const int without_cubes = differing();
  ASSERT_TRUE(tool(resources::cmd_save_file));
  EXPECT_EQ(saved_lines("POLY").size(), 1u) << "saved while it has no cube";
  cell_a("5.4626");
  // The cubes drawn again: the first frame but for a few pixels of the
  // edges of hulls made anew.
  EXPECT_LT(differing(), without_cubes / 50) << without_cubes;
  ASSERT_TRUE(tool(resources::cmd_save_file));
  const std::vector<std::string> poly = saved_lines("POLY");
  ASSERT_EQ(poly.size(), 1u);
  EXPECT_TRUE(poly[0].starts_with("POLY Ca1        COLOR 0.200 0.800 0.200 0.600 EDGE")) << poly[0];

  ASSERT_TRUE(command(resources::cmd_symmetry));
  klvr_gui_test::Modal symmetry = klvr_gui_test::loaded_dialog(resources::symmetry_102.number);
  symmetry.set_field_text(resources::f_symbol, "P 9 9");
  std::string box;
  klvr_gui_test::on_next_modal([&box](klvr_gui_test::Modal& m) {
    box = m.text();
    m.press("OK");
  });
  symmetry.press_button(gui::dialog_ok);
  ASSERT_TRUE(handle_pending());
  klvr_gui_test::expect_all_handled();
  EXPECT_TRUE(box.starts_with("Space group P 9 9: ")) << box;
  EXPECT_GT(box.size(), std::string("Space group P 9 9: ").size()) << "the library's reason";
  EXPECT_EQ(model().space_group->multiplicity, 192);
  EXPECT_EQ(model().atoms[1].multiplicity, 8);
  EXPECT_EQ(symmetry.field_text(resources::f_hm_symbol), "F m -3 m");
  EXPECT_LT(differing(), without_cubes / 50);
  symmetry.press_button(gui::dialog_cancel);
  ASSERT_TRUE(handle_pending());
  ASSERT_TRUE(tool(resources::cmd_save_file));
  const std::vector<std::string> group = saved_lines("SPACEG");
  ASSERT_EQ(group.size(), 1u);
  EXPECT_EQ(rt::trim(group[0]), "SPACEG F m -3 m");
}

// Axes and Magnetic Operators would change nothing: their commands are
// greyed.
TEST_F(Window, InertDialogsAreGreyed) {
  ASSERT_TRUE(start({"cube"}));
  EXPECT_FALSE(gui::command_enabled(resources::cmd_axes_dialog));
  EXPECT_FALSE(gui::command_enabled(resources::cmd_magnetic_operators));
  EXPECT_TRUE(gui::command_enabled(resources::cmd_lattice));
}

// Box limits: a limit typed in takes effect at once (the sphere leaves the
// box), Cancel hides only this dialog.
TEST_F(Window, TheBoxLimitsDialog) {
  ASSERT_TRUE(start({"cube"}));
  ASSERT_TRUE(command(resources::cmd_box));
  ASSERT_TRUE(command(resources::cmd_lamp));
  klvr_gui_test::Modal box = klvr_gui_test::loaded_dialog(resources::box_103.number);
  Box_Limits limits = *model().box_limits;  // the default box round the cell
  EXPECT_EQ(box.field_text(resources::f_xmax), "1.15");
  ASSERT_EQ(atom_sphere_centres(model().atoms[0]).size(), 1u);
  box.set_field_text(resources::f_xmax, "0.25");
  ASSERT_TRUE(handle_pending());
  limits.xmax = 0.25f;
  EXPECT_EQ(*model().box_limits, limits);
  EXPECT_TRUE(atom_sphere_centres(model().atoms[0]).empty());
  box.set_field_text(resources::f_xmin, "x");  // no number: the old limit
  ASSERT_TRUE(handle_pending());
  EXPECT_EQ(*model().box_limits, limits);
  box.press_button(gui::dialog_cancel);
  ASSERT_TRUE(handle_pending());
  EXPECT_FALSE(box.visible());
  EXPECT_TRUE(klvr_gui_test::loaded_dialog(resources::lamp_118.number).visible());
}

// Atoms: the list from the model, Insert on an existing atom changes it in
// place and keeps it hidden, Insert on "-New atom-" adds one, the colour
// bars set the chosen atom's colour (transparency 100 opaque, 0 clear), a
// colour from the table again, Delete.
TEST_F(Window, TheAtomsDialog) {
  ASSERT_TRUE(start({"cube"}));
  ASSERT_TRUE(command(resources::cmd_atoms));
  klvr_gui_test::Modal atoms = klvr_gui_test::loaded_dialog(resources::atoms_107.number);
  ASSERT_EQ(atoms.options(resources::f_atom_list).size(), 2u);
  EXPECT_EQ(rt::trim(atoms.options(resources::f_atom_list)[1]), "-New atom-");
  atoms.choose_option(resources::f_atom_list, 1);
  ASSERT_TRUE(handle_pending());
  klvr_gui_test::Modal general = atoms.page(resources::atom_general_109.number);
  klvr_gui_test::Modal display = atoms.page(resources::atom_display_114.number);
  EXPECT_EQ(general.field_text(resources::f_atom_label), "A1");
  EXPECT_EQ(general.field_text(resources::f_atom_multiplicity), "1");
  EXPECT_FALSE(general.enabled(resources::f_atom_multiplicity));
  EXPECT_EQ(display.field_text(resources::f_atom_radius), "2.0000");
  EXPECT_EQ(display.track_position(resources::f_atom_blue), 80);
  EXPECT_TRUE(display.enabled(resources::f_atom_red));  // the file's own colour

  atoms.choose_tab(resources::f_atom_tab, resources::atom_display_114.number);
  display.set_check(resources::f_atom_shown, false);
  ASSERT_TRUE(handle_pending());
  EXPECT_TRUE(model().atoms[0].hidden);
  atoms.choose_tab(resources::f_atom_tab, resources::atom_general_109.number);
  general.set_field_text(resources::f_atom_label, "B2");
  general.set_field_text(resources::f_atom_x, "0.25");
  ASSERT_TRUE(handle_pending());
  atoms.press_button(resources::b_atom_insert);
  ASSERT_TRUE(handle_pending());
  ASSERT_EQ(model().atoms.size(), 1u);
  EXPECT_EQ(model().atoms[0].label, rt::FixedText<10>("B2"));
  EXPECT_FLOAT_EQ(model().atoms[0].position(1), 0.25f);
  EXPECT_TRUE(model().atoms[0].hidden);
  EXPECT_EQ(atoms.option(resources::f_atom_list), 2);  // back on "-New atom-"

  general.set_field_text(resources::f_atom_label, "O1");
  general.set_field_text(resources::f_atom_symbol, "O");
  atoms.press_button(resources::b_atom_insert);
  ASSERT_TRUE(handle_pending());
  ASSERT_EQ(model().atoms.size(), 2u);
  EXPECT_EQ(model().atoms[1].label, rt::FixedText<10>("O1"));
  EXPECT_FALSE(model().atoms[1].hidden);
  EXPECT_EQ(atoms.options(resources::f_atom_list).size(), 3u);

  atoms.choose_option(resources::f_atom_list, 2);
  ASSERT_TRUE(handle_pending());
  atoms.choose_tab(resources::f_atom_tab, resources::atom_display_114.number);
  display.choose_radio(resources::f_atom_user_colour);
  ASSERT_TRUE(handle_pending());
  EXPECT_TRUE(display.enabled(resources::f_atom_red));
  EXPECT_TRUE(model().atoms[1].colour_from_table);  // nothing until a bar moves
  for (int alpha : {0, 100}) {
    display.move_track_bar(resources::f_atom_alpha, alpha);
    ASSERT_TRUE(handle_pending());
    EXPECT_FLOAT_EQ(model().atoms[1].colour[3], alpha / 100.0f);
    EXPECT_FALSE(model().atoms[1].colour_from_table);
  }
  display.move_track_bar(resources::f_atom_red, 100);
  ASSERT_TRUE(handle_pending());
  EXPECT_FLOAT_EQ(model().atoms[1].colour[0], 1.0f);
  display.choose_radio(resources::f_atom_from_table);
  ASSERT_TRUE(handle_pending());
  EXPECT_TRUE(model().atoms[1].colour_from_table);
  EXPECT_FALSE(display.enabled(resources::f_atom_red));

  atoms.choose_option(resources::f_atom_list, 3);  // "-New atom-": nothing to delete
  ASSERT_TRUE(handle_pending());
  atoms.press_button(resources::b_atom_delete);
  ASSERT_TRUE(handle_pending());
  EXPECT_EQ(model().atoms.size(), 2u);
  atoms.choose_option(resources::f_atom_list, 1);
  ASSERT_TRUE(handle_pending());
  atoms.press_button(resources::b_atom_delete);
  ASSERT_TRUE(handle_pending());
  ASSERT_EQ(model().atoms.size(), 1u);
  EXPECT_EQ(model().atoms[0].label, rt::FixedText<10>("O1"));
}

// Bonds: Insert on "-New bond-" adds a set by symbol, on an existing set
// does nothing; the set's fields come back when it is chosen; Delete.
TEST_F(Window, TheBondsDialog) {
  klvr_test::write_file(dir_ / "pair.qvx",
                        "CELL 5 5 5 90 90 90\nSPACEG P 1\nATOM A1 C 0.5 0.5 0.5\nATOM B1 O 0.5 0.5 0.75\n");
  ASSERT_TRUE(start({"pair"}));
  ASSERT_TRUE(command(resources::cmd_bonds));
  klvr_gui_test::Modal bonds = klvr_gui_test::loaded_dialog(resources::bonds_112.number);
  EXPECT_EQ(bonds.background(resources::f_bond_list), 0xFFC1C1);
  ASSERT_EQ(bonds.options(resources::f_bond_list).size(), 1u);
  klvr_gui_test::Modal general = bonds.page(resources::bond_general_115.number);
  general.set_field_text(resources::f_bond_name_1, "C");
  general.set_field_text(resources::f_bond_name_2, "O");
  general.set_field_text(resources::f_bond_maximum, "1.5");
  bonds.press_button(resources::b_bond_insert);
  ASSERT_TRUE(handle_pending());
  ASSERT_EQ(model().bond_sets.size(), 1u);
  EXPECT_TRUE(model().bond_sets[0].by_symbol);
  EXPECT_FLOAT_EQ(model().bond_sets[0].maximum, 1.5f);
  EXPECT_EQ(model().bond_sets[0].bonds.size(), 1u);  // 1.25 A apart
  ASSERT_EQ(bonds.options(resources::f_bond_list).size(), 2u);

  // An edit of the set chosen is applied by Insert: the bond goes below a
  // maximum of 1.0, and the list keeps the set chosen.
  bonds.choose_option(resources::f_bond_list, 1);
  ASSERT_TRUE(handle_pending());
  EXPECT_EQ(general.field_text(resources::f_bond_maximum), "1.5000");
  general.set_field_text(resources::f_bond_maximum, "1.0");
  bonds.press_button(resources::b_bond_insert);
  ASSERT_TRUE(handle_pending());
  ASSERT_EQ(model().bond_sets.size(), 1u);
  EXPECT_FLOAT_EQ(model().bond_sets[0].maximum, 1.0f);
  EXPECT_TRUE(bond_segments_in_box(model().bond_sets[0]).empty());
  EXPECT_EQ(bonds.option(resources::f_bond_list), 1);
  EXPECT_EQ(general.field_text(resources::f_bond_maximum), "1.0000");
  general.set_field_text(resources::f_bond_maximum, "1.5");
  bonds.press_button(resources::b_bond_insert);
  ASSERT_TRUE(handle_pending());
  EXPECT_FALSE(bond_segments_in_box(model().bond_sets[0]).empty());
  bonds.press_button(resources::b_bond_delete);
  ASSERT_TRUE(handle_pending());
  EXPECT_TRUE(model().bond_sets.empty());
}

// Magnetic phase: a file without propagation vectors lists only
// "-New k vector-"; Insert adds vector 1 before it, Insert on it replaces
// it, Delete removes it. Magnetic moment: the bars set the arrows.
TEST_F(Window, TheMagneticDialogs) {
  ASSERT_TRUE(start({"cube"}));
  ASSERT_TRUE(command(resources::cmd_kvectors));
  klvr_gui_test::Modal phase = klvr_gui_test::loaded_dialog(resources::magnetic_phase_110.number);
  EXPECT_EQ(phase.options(resources::f_kvector_list), std::vector<std::string>{"-New k vector-"});
  phase.set_field_text(resources::f_kx, "0.5");
  phase.press_button(resources::b_kvector_insert);
  ASSERT_TRUE(handle_pending());
  EXPECT_EQ(phase.options(resources::f_kvector_list),
            (std::vector<std::string>{" 1-   0.500  0.000  0.000", "-New k vector-"}));
  phase.choose_option(resources::f_kvector_list, 1);
  ASSERT_TRUE(handle_pending());
  EXPECT_EQ(phase.field_text(resources::f_kx), "0.5000");
  phase.set_field_text(resources::f_kz, "0.25");
  phase.press_button(resources::b_kvector_insert);
  ASSERT_TRUE(handle_pending());
  ASSERT_EQ(model().magnetic.kvectors->size(), 1u);
  EXPECT_FLOAT_EQ((*model().magnetic.kvectors)[0](3), 0.25f);
  phase.press_button(resources::b_kvector_delete);  // "-New k vector-" chosen: nothing
  ASSERT_TRUE(handle_pending());
  ASSERT_EQ(model().magnetic.kvectors->size(), 1u);
  phase.choose_option(resources::f_kvector_list, 1);
  ASSERT_TRUE(handle_pending());
  phase.press_button(resources::b_kvector_delete);
  ASSERT_TRUE(handle_pending());
  EXPECT_TRUE(model().magnetic.kvectors->empty());
  // A fraction is read; a typo is refused naming the field, adding nothing.
  phase.set_field_text(resources::f_kx, "1/2");
  phase.set_field_text(resources::f_ky, "0");
  phase.set_field_text(resources::f_kz, "-1/3");
  phase.press_button(resources::b_kvector_insert);
  ASSERT_TRUE(handle_pending());
  ASSERT_EQ(model().magnetic.kvectors->size(), 1u);
  EXPECT_FLOAT_EQ((*model().magnetic.kvectors)[0](1), 0.5f);
  EXPECT_FLOAT_EQ((*model().magnetic.kvectors)[0](3), -1.0f / 3.0f);
  for (const char* typo : {"0.2x", "0,5", ""}) {
    SCOPED_TRACE(typo);
    phase.choose_option(resources::f_kvector_list, 2);
    ASSERT_TRUE(handle_pending());
    phase.set_field_text(resources::f_ky, typo);
    std::string box;
    klvr_gui_test::on_next_modal([&box](klvr_gui_test::Modal& m) {
      box = m.text();
      m.press("OK");
    });
    phase.press_button(resources::b_kvector_insert);
    ASSERT_TRUE(handle_pending());
    klvr_gui_test::expect_all_handled();
    EXPECT_EQ(box, "Propagation vector, ky: " + std::string(typo) +
                       " is not a number or a fraction such as 1/2 between -1000 and 1000");
    EXPECT_EQ(model().magnetic.kvectors->size(), 1u);
  }

  ASSERT_TRUE(command(resources::cmd_moment_dialog));
  klvr_gui_test::Modal moment = klvr_gui_test::loaded_dialog(resources::magnetic_moment_120.number);
  EXPECT_EQ(moment.track_position(resources::f_arrow_length), 30);
  EXPECT_EQ(moment.track_position(resources::f_arrow_width), 27);
  EXPECT_EQ(moment.track_position(resources::f_moment_radius), 7);
  moment.move_track_bar(resources::f_arrow_width, 40);
  moment.move_track_bar(resources::f_arrow_length, 50);
  ASSERT_TRUE(handle_pending());
  EXPECT_FLOAT_EQ(static_cast<float>(model().quadric.head_radius), 0.4f);
  EXPECT_FLOAT_EQ(static_cast<float>(model().quadric.shaft_length), 0.5f);
}

// The splash is shown at start and put away after its wait; what the user
// did during a wait is handled after it, in its order.
TEST_F(Window, TheSplashAndTheWait) {
  set_splash_hundredths(2);
  ASSERT_TRUE(start({"cube"}));
  klvr_gui_test::Modal splash = klvr_gui_test::loaded_dialog(resources::splash_119);
  EXPECT_FALSE(splash.visible());
  EXPECT_EQ(model().atoms.size(), 1u);  // the file read after it
  gui::post_message(gui::Message{.type = gui::msg_menu, .value1 = resources::cmd_hide_cell});
  gui::post_message(gui::Message{.type = gui::msg_menu, .value1 = resources::cmd_hide_axes});
  wait_hundredths(1);
  std::vector<int> commands;
  while (gui::pending_messages() > 0)
    if (const gui::Message m = gui::poll_message(); m.type == gui::msg_menu) commands.push_back(m.value1);
  EXPECT_EQ(commands, (std::vector<int>{resources::cmd_hide_cell, resources::cmd_hide_axes}));
}

// The README's session in a copy of examples/nacl after "tessarun nacl",
// by the user's hands alone: a drag turns the rock salt, Atoms recolours
// Na red, Save, Reload; the window shows red Na and Cl in its own colour,
// and matches its golden.
TEST_F(Window, TheReadmeSessionOnRockSalt) {
  ASSERT_TRUE(vistel_test::write_nacl_structure_file(dir_));
  ASSERT_TRUE(start({"nacl1"}));
  ASSERT_EQ(model().atoms.size(), 2u);
  const Quaternion before = model().view_quaternion;
  const int w = gui::window_width(window_state().pane), h = gui::window_height(window_state().pane);
  mouse(gui::msg_mouse_down, w / 2, h / 2);
  for (int step = 1; step <= 4; ++step) mouse(gui::msg_mouse_move, w / 2 + step * 15, h / 2 + step * 10);
  mouse(gui::msg_mouse_up, w / 2 + 60, h / 2 + 40);
  EXPECT_NE(model().view_quaternion, before);

  ASSERT_TRUE(command(resources::cmd_atoms));
  klvr_gui_test::Modal atoms = klvr_gui_test::loaded_dialog(resources::atoms_107.number);
  atoms.choose_option(resources::f_atom_list, 1);
  ASSERT_TRUE(handle_pending());
  klvr_gui_test::Modal display = atoms.page(resources::atom_display_114.number);
  EXPECT_EQ(atoms.page(resources::atom_general_109.number).field_text(resources::f_atom_label), "Na1");
  atoms.choose_tab(resources::f_atom_tab, resources::atom_display_114.number);
  display.choose_radio(resources::f_atom_user_colour);
  ASSERT_TRUE(handle_pending());
  display.move_track_bar(resources::f_atom_red, 100);
  display.move_track_bar(resources::f_atom_green, 0);
  display.move_track_bar(resources::f_atom_blue, 0);
  display.move_track_bar(resources::f_atom_alpha, 100);
  ASSERT_TRUE(handle_pending());
  atoms.press_button(gui::dialog_cancel);
  ASSERT_TRUE(handle_pending());
  ASSERT_TRUE(tool(resources::cmd_save_file));
  ASSERT_TRUE(tool(resources::cmd_reload));
  ASSERT_EQ(model().atoms.size(), 2u);
  EXPECT_EQ(model().atoms[0].colour, (Colour{1, 0, 0, 1}));
  EXPECT_FALSE(model().atoms[0].colour_from_table);

  // Lit spheres: red Na is red in every shade, Cl keeps the hue of its
  // table colour.
  const gui::Image root = gui::grab_window(0);
  ASSERT_EQ(root.width, gui::window_width(0));
  const Colour cl = element_colour("CL");
  int red = 0, chlorine = 0;
  for (std::uint32_t p : root.pixels) {
    const int r = int(p >> 16 & 255u), g = int(p >> 8 & 255u), b = int(p & 255u);
    if (r > 60 && g < 8 && b < 8) ++red;
    const float m = std::max({cl[0], cl[1], cl[2]}), top = static_cast<float>(std::max({r, g, b}));
    if (top > 60 && std::fabs(r / top - cl[0] / m) < 0.08f && std::fabs(g / top - cl[1] / m) < 0.08f &&
        std::fabs(b / top - cl[2] / m) < 0.08f)
      ++chlorine;
  }
  EXPECT_GT(red, 2000);
  EXPECT_GT(chlorine, 2000);
  EXPECT_EQ(klvr_gui_test::compare_with_golden(root, "tests/programs/vistel/golden/window_after_session.png", false),
            "");
}

// The built program as its user starts it, "vistel nacl1" in a copy of
// examples/nacl after "tessarun nacl": up for two seconds, nothing on its
// standard error.
TEST(VistelProgram, StaysUpTwoSecondsOnTheRockSaltFile) {
  const fs::path dir = vistel_test::scratch("child");
  ASSERT_TRUE(vistel_test::write_nacl_structure_file(dir));
  const klvr_test::Quiet_Start run = klvr_test::start_and_end_after_two_seconds(VISTEL_EXE, dir, {"nacl1"});
  ASSERT_TRUE(run.started);
  EXPECT_TRUE(run.up) << "vistel ended early";
  EXPECT_EQ(run.own_err, "");
}

}  // namespace
