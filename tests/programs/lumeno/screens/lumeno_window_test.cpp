// The program as a user runs it, driven offscreen between messages: the
// title screen, Open cancelled and real, the nodes of a cubic layer probed
// at their pixels, the directions, the layers at their ends, the
// resolution-circle command's rebuild, 2D/3D switching by the file kind,
// Close, a file that fails, the exports, the goldens of the plane view's
// layers, and a whole session that ends with Exit and writes lumn.set.
// ctest-labels: golden
#include "tests/programs/lumeno/screens/lumeno_window_fixture.h"

#include "platform/gui/documents.h"
#include "tests/support/oracle.h"

namespace {

using namespace lumeno_window_test;

// Enabled states and check marks of the commands after each step.
struct States {
  bool close, print, v2d, v3d, ed_angles;
  bool check_2d, check_3d, check_c;
};
void expect_states(const States& s, const char* step) {
  namespace cs = lumn_commands;
  EXPECT_EQ(gui::command_enabled(c::close), s.close) << step;
  EXPECT_EQ(gui::command_enabled(c::print), s.print) << step;
  EXPECT_EQ(cs::enabled(c::view_2d), s.v2d) << step;
  EXPECT_EQ(cs::enabled(c::view_3d), s.v3d) << step;
  EXPECT_EQ(gui::command_enabled(c::ed_angles), s.ed_angles) << step;
  EXPECT_EQ(cs::checked(c::view_2d), s.check_2d) << step;
  EXPECT_EQ(cs::checked(c::view_3d), s.check_3d) << step;
  EXPECT_EQ(gui::menu_checked(c::view_c), s.check_c) << step;
}

TEST_F(LumenoWindow, TitleScreenAndDisabledCommands) {
  ASSERT_TRUE(start());
  ASSERT_TRUE(handle_pending());
  EXPECT_EQ(gui::window_title(0), "Lumeno Program");
  EXPECT_EQ(fs::current_path(), home_ / "work");
  expect_states({false, false, false, false, true, false, false, false}, "start");
  EXPECT_FALSE(lp::plane_mode || lp::space_mode);
  EXPECT_EQ(gui::status_text(1), "Cell Parameters:");
  EXPECT_EQ(gui::status_text(3), "Space group:");
  EXPECT_EQ(gui::status_text(5), "HKL:");
  EXPECT_EQ(golden("title_screen.png"), "");
}

TEST_F(LumenoWindow, OpenDirectionsLayersAndClose) {
  ASSERT_TRUE(start());
  ASSERT_TRUE(handle_pending());
  // Cancelled: the reader fails at once, nothing changes.
  drv::on_next_modal([](drv::Modal& m) { m.cancel(); });
  command(c::open);
  EXPECT_FALSE(lp::plane_mode);
  EXPECT_EQ(rt::len_trim(lp::input_file), 0);
  expect_states({false, false, false, false, true, false, false, false}, "cancelled");

  open("cubic.qzf");
  ASSERT_TRUE(lp::plane_mode);
  expect_states({true, true, true, true, false, true, false, true}, "open cubic");
  EXPECT_EQ(lg::toolbar_slot2(), 30102);
  EXPECT_EQ(gui::status_text(2), "      4.0000      4.0000      4.0000   90.00   90.00   90.00");
  EXPECT_EQ(gui::status_text(4), "P 1");
  // The 48 nodes (i, j) of l = 0 at (i, j) 0.25 view_scale from the centre,
  // white; between them black.
  ASSERT_EQ(lp::lattice_reflections.n_items, 48);
  const float k = 0.25f * lp::view_scale;
  int white = 0;
  for (int i = -4; i <= 4; ++i)
    for (int j = -4; j <= 4; ++j)
      if (!(i == 0 && j == 0) && i * i + j * j <= 16 && at(i * k, j * k) == 0xFFFFFF) ++white;
  EXPECT_EQ(white, 48);
  EXPECT_EQ(at(0.5f * k, 1.5f * k), 0x000000u);

  // Directions: a* checks itself and unchecks c*; choosing it again does
  // nothing.
  command(c::view_a);
  EXPECT_TRUE(gui::menu_checked(c::view_a));
  EXPECT_FALSE(gui::menu_checked(c::view_c));
  EXPECT_EQ(lp::view_direction, 1);
  const int nodes = lp::lattice_reflections.n_items;
  command(c::view_a);
  EXPECT_EQ(lp::lattice_reflections.n_items, nodes);
  // Layers: the list holds no reflection, so the range is 0..0: Up and Down
  // keep layer 0 and redraw.
  command(c::up);
  EXPECT_EQ(lp::layer[0], 0);
  command(c::down);
  EXPECT_EQ(lp::layer[0], 0);
  lp::hkl_range(1, 1) = -2;
  lp::hkl_range(2, 1) = 1;
  command(c::up);
  command(c::up);
  EXPECT_EQ(lp::layer[0], 1);
  for (int n = 0; n < 4; ++n) command(c::down);
  EXPECT_EQ(lp::layer[0], -2);
  EXPECT_EQ(std::string(rt::trim(lumn_plot::caption)), "H= -2");
  command(c::view_c);

  // Resolution circles: a change of d_min by 0.01 only redraws, by 0.02 it
  // rebuilds the plane first.
  static float change = 0.0f;
  lg::dialog_resolution_circles = [] { lp::d_min += change; };
  change = 0.01f;
  command(c::resolution_circles);
  EXPECT_EQ(lp::lattice_reflections.n_items, 48);
  change = 0.02f;
  command(c::resolution_circles);
  EXPECT_EQ(lp::lattice_reflections.n_items, 44);  // the nodes at 1/A go
  lg::dialog_resolution_circles = nullptr;

  // 3D and back: the plane-view file can switch both ways.
  command(c::view_3d);
  EXPECT_TRUE(lp::space_mode);
  EXPECT_NE(lp::view_bitmap, 0);
  EXPECT_EQ(lg::toolbar_slot2(), 30103);
  EXPECT_TRUE(lumn_commands::checked(c::rotate_xy));
  expect_states({true, true, true, true, false, false, true, true}, "3D");
  command(c::view_2d);
  EXPECT_TRUE(lp::plane_mode);
  EXPECT_EQ(lp::view_bitmap, 0);
  expect_states({true, true, true, true, false, true, false, true}, "2D again");

  command(c::close);
  EXPECT_FALSE(lp::plane_mode || lp::space_mode);
  EXPECT_EQ(lg::toolbar_slot2(), 0);
  EXPECT_EQ(gui::status_text(2), " ");
  expect_states({false, false, false, false, false, false, false, true}, "close");
  EXPECT_EQ(golden("title_screen.png"), "");
}

TEST_F(LumenoWindow, FileKindChoosesTheViewAndFailuresKeepIt) {
  ASSERT_TRUE(start());
  ASSERT_TRUE(handle_pending());
  open("cubic.qzf");
  ASSERT_TRUE(lp::plane_mode);
  // A file that fails: its error box, the plane view and the menus stay.
  open("broken.qzf", [](drv::Modal& m) {
    EXPECT_EQ(m.text(), "The number of items for defining the Cell Parameters is wrong");
    m.press("OK");
  });
  EXPECT_TRUE(lp::plane_mode);
  expect_states({true, true, true, true, false, true, false, true}, "after the failure");
  // Planes: the three-dimensional view, 2D disabled, the ED angles enabled.
  open("planes.qzf");
  EXPECT_TRUE(lp::space_mode);
  EXPECT_FALSE(lp::plane_mode);
  EXPECT_GT(lp::n_points, 0);
  // Each pixel of a drawn point shows the palette colour of the last point
  // drawn there (ascending z), where no axis of cell 1 crosses it.
  {
    std::vector<int32_t> order(static_cast<std::size_t>(lp::n_points));
    klvr_math_general::sort_r(rt::View1<const float>(&lp::points(1, 3), lp::n_points), lp::n_points,
                              rt::View1<int32_t>(order.data(), lp::n_points));
    float vmin = 1e30f, vmax = -1e30f;
    for (int i = 1; i <= lp::n_points; ++i) {
      vmin = std::min(vmin, lp::points(i, 4));
      vmax = std::max(vmax, lp::points(i, 4));
    }
    std::map<std::pair<int, int>, uint32_t> expected;
    gui::gr_select(lg::pane());
    for (int i : order) {
      if (lp::points(i, 5) < lp::d_min || lp::point_inside(i) == 0) continue;
      int px = 0, py = 0;
      gui::gr_to_pixel((lp::view_shift[0] + lp::points(i, 1)) * lp::view_scale - lumn_plot::view_units.left,
                       (lp::view_shift[1] + lp::points(i, 2)) * lp::view_scale - lumn_plot::view_units.bottom, px, py);
      const int32_t c = lp::intensity_palette[static_cast<std::size_t>(lumn_plot::palette_entry(lp::points(i, 4), vmin, vmax) - 1)];
      expected[{px, py}] = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    }
    const gui::Image shown = gui::grab(lg::pane());
    int same = 0, axes = 0;
    for (const auto& [p, colour] : expected) {
      const uint32_t got = shown.at(p.first, p.second);
      if (got == colour) ++same;
      else if (got == 0x0000FFu || got == 0xFF0000u || got == 0x00FF00u) ++axes;
    }
    EXPECT_GT(expected.size(), 10u);
    EXPECT_EQ(same + axes, static_cast<int>(expected.size()));
    EXPECT_GT(same, static_cast<int>(expected.size()) / 2);
  }
  // (40117 keeps its mark, as Open into the three-dimensional view leaves it.)
  expect_states({true, true, false, true, true, true, true, true}, "planes");
  EXPECT_EQ(lg::toolbar_slot2(), 30103);
  // Change d_min cancelled in the three-dimensional view: the zoom is undone
  // on the cell axes, the points are not rebuilt.
  lp::zoom_factor = 2.0f;
  const float axis = lp::cell_axes_3d[0](1, 2);
  const int points = lp::n_points;
  drv::on_next_modal([](drv::Modal& m) {
    EXPECT_EQ(m.title(), "Resolution and Wavelength");
    m.cancel();
  });
  command(c::change_dmin);
  EXPECT_FLOAT_EQ(lp::zoom_factor, 1.0f);
  EXPECT_FLOAT_EQ(lp::cell_axes_3d[0](1, 2), axis / 2.0f);
  EXPECT_EQ(lp::n_points, points);
  // A resize renews the bitmap at the new size; an expose only copies it.
  const int bitmap = lp::view_bitmap;
  gui::window_resize(0, 900, 700);
  ASSERT_TRUE(handle_pending());
  lg::evento_resize();
  EXPECT_NE(lp::view_bitmap, bitmap);
  EXPECT_EQ(gui::grab(lp::view_bitmap).width, gui::window_width(lg::pane()));
  const int renewed = lp::view_bitmap;
  lg::evento_expose();
  EXPECT_EQ(lp::view_bitmap, renewed);
  // Back to a plane-view file: the plane view replaces it, the bitmap goes.
  open("cubic.qzf");
  EXPECT_TRUE(lp::plane_mode);
  EXPECT_EQ(lp::view_bitmap, 0);
  EXPECT_FALSE(lumn_commands::checked(c::view_3d));
}

TEST_F(LumenoWindow, LayersOfTheNaClPlaneAndExports) {
  ASSERT_TRUE(start());
  ASSERT_TRUE(handle_pending());
  open("nacl.qzf");
  ASSERT_TRUE(lp::plane_mode);
  EXPECT_TRUE(lumn_commands::checked(c::observed));
  EXPECT_TRUE(gui::menu_checked(c::i_obs));
  // Observed moduli are all zero: every circle is level 1.
  command(c::observed);
  EXPECT_EQ(golden("nacl_nodes.png"), "");
  command(c::cell_grid);
  EXPECT_EQ(golden("nacl_grid.png"), "");
  command(c::cell_grid);
  command(c::observed);
  command(c::i_calc);
  EXPECT_EQ(golden("nacl_intensities.png"), "");
  command(c::observed);
  command(c::absences);
  EXPECT_EQ(golden("nacl_absences.png"), "");
  command(c::absences);
  lp::n_resolution_circles = 2;
  lp::resolution_circles[0].d = 2.0f;
  lp::resolution_circles[1].d = 1.0f;
  command(c::circles_on);
  EXPECT_EQ(golden("nacl_circles.png"), "");
  // The exports take the input file's name.
  command(c::export_ps);
  command(c::export_emf);
  EXPECT_TRUE(fs::exists("nacl.ps"));
  EXPECT_TRUE(fs::exists("nacl.emf"));
  EXPECT_EQ(klvr_test::read_file("nacl.ps").rfind("%!PS", 0), 0u);
}

TEST_F(LumenoWindow, WholeSessionEndsWithExit) {
  // Started with a file argument in another folder: the program moves there.
  fs::create_directories(home_ / "data");
  klvr_test::write_file((home_ / "data" / "nacl.qzf").string(), nacl_qzf);
  klvr_test::write_file((home_ / "data" / "cubic.qzf").string(), cubic_qzf);
  ASSERT_TRUE(start({(home_ / "data" / "nacl.qzf").string()}));
  ASSERT_TRUE(handle_pending());
  EXPECT_EQ(fs::current_path(), home_ / "data");
  EXPECT_FALSE(lp::plane_mode);  // nothing read before Open
  open("nacl.qzf");
  EXPECT_TRUE(lp::plane_mode);
  EXPECT_EQ(std::string(rt::trim(lp::title)), "NaCl");
  open("cubic.qzf");
  EXPECT_EQ(lp::lattice_reflections.n_items, 48);
  // A typo in the dialog: a name that is not there.
  open("cubc.qzf", [](drv::Modal& m) {
    EXPECT_NE(m.text().find("cubc.qzf"), std::string::npos) << m.text();
    m.press("OK");
  });
  EXPECT_TRUE(lp::plane_mode);
  EXPECT_EQ(lp::lattice_reflections.n_items, 48);
  drv::click_menu(c::exit);
  bool going = true;
  while (gui::pending_messages() > 0 && going) going = lg::lumeno_handle(gui::poll_message());
  EXPECT_FALSE(going);
  lg::lumeno_end();
  EXPECT_EQ(fs::current_path(), home_ / "work");
  EXPECT_EQ(klvr_test::read_file(home_ / ".tsxs" / "lumn.set"),
            "! Last Working Directory \n  LastDirectory = " + (home_ / "data").string() + "\n   \n");
}

// Each failure of the reader: its box, then the plane view and its menus
// as they were.
TEST_F(LumenoWindow, EveryReaderFailureKeepsTheView) {
  ASSERT_TRUE(start());
  ASSERT_TRUE(handle_pending());
  open("cubic.qzf");
  ASSERT_TRUE(lp::plane_mode);
  klvr_test::write_file("empty.hkl", "");
  struct Row {
    const char* lines;
    const char* text;
  } rows[] = {
      {"WAVE 1.5 0.5\n", "Error reading the Wavelength"},
      {"HKLFIL none.hkl\n", "Reflection file not found. Please check it!"},
      {"HKLFIL empty.hkl\n", "No lines could be read for empty.hkl"},
      {"DETSAMP 1 2\n", "Error reading the Distance between Detector and Sample"},
      {"ELDFIL none.eld\n", "Electron diffraction file not found. Please check it!"},
      {"ANGFIL tilt.eld\n", "Diffractometer Geometry not known!"},
      {"D_MIN 0\n", "The resolution limit D_MIN must be a positive number"},
  };
  for (const Row& r : rows) {
    klvr_test::write_file("bad.qzf", std::string(r.lines) + cubic_qzf);  // found before the good lines
    const std::string want = r.text;
    open("bad.qzf", [want](drv::Modal& m) {
      EXPECT_EQ(m.title(), "Error Message");
      EXPECT_EQ(m.text(), want);
      m.press("OK");
    });
    EXPECT_TRUE(lp::plane_mode) << r.lines;
    EXPECT_EQ(lg::toolbar_slot2(), 30102) << r.lines;
    expect_states({true, true, true, true, false, true, false, true}, r.lines);
  }
}

// Print: the plane view on one landscape page of the printer chosen in the
// print dialog (here a PDF file), black on white paper.
TEST_F(LumenoWindow, PrintsThePlaneViewOnALandscapePage) {
  ASSERT_TRUE(start());
  ASSERT_TRUE(handle_pending());
  open("cubic.qzf");
  ASSERT_TRUE(lp::plane_mode);
  const std::string pdf = (fs::current_path() / "plot.pdf").string();
  drv::on_next_modal([pdf](drv::Modal& m) { m.print_to_file(pdf); });
  command(c::print);
  ASSERT_TRUE(fs::exists(pdf));
  const auto info = klvr_test::run_process("/usr/bin/pdfinfo", {pdf});
  ASSERT_EQ(info.status, 0) << info.err;
  int pages = 0;
  const std::size_t pages_at = info.out.find("Pages:");
  ASSERT_NE(pages_at, std::string::npos) << info.out;
  ASSERT_EQ(std::sscanf(info.out.c_str() + pages_at, "Pages: %d", &pages), 1) << info.out;
  EXPECT_EQ(pages, 1);
  float pw = 0, ph = 0;
  const std::size_t at = info.out.find("Page size:");
  ASSERT_NE(at, std::string::npos) << info.out;
  ASSERT_EQ(std::sscanf(info.out.c_str() + at, "Page size: %f x %f", &pw, &ph), 2) << info.out;
  EXPECT_GT(pw, ph) << "landscape";

  const auto r = klvr_test::run_process("/usr/bin/pdftoppm", {"-r", "100", "-png", "plot.pdf", "page"});
  ASSERT_EQ(r.status, 0) << r.err;
  gui::Image page;
  ASSERT_TRUE(gui::read_png("page-1.png", page));
  EXPECT_GT(page.width, page.height);
  long dark = 0, white = 0;
  for (std::uint32_t p : page.pixels) {
    const int grey = static_cast<int>(p & 0xff);
    dark += grey < 128;
    white += grey > 250;
  }
  EXPECT_GT(dark, 200) << "the lattice and its labels are on the page";
  EXPECT_GT(white, static_cast<long>(page.pixels.size()) / 2) << "white paper, not the window's black";
  // The window shows the plane view again afterwards.
  EXPECT_TRUE(lp::plane_mode);
  command(c::close);
}

// The editor's file dialog cancelled opens no editor; the editor command
// without an input file does nothing, with one it edits it; About shows its
// box and Print its dialog.
TEST_F(LumenoWindow, EditorAboutAndPrint) {
  ASSERT_TRUE(start());
  ASSERT_TRUE(handle_pending());
  drv::on_next_modal([](drv::Modal& m) {
    EXPECT_TRUE(m.is_file_dialog());
    EXPECT_EQ(m.title(), "Editing-a-File");
    m.cancel();
  });
  command(c::open_editor);
  const int handled = drv::modals_handled();
  command(c::edit_input);
  EXPECT_EQ(drv::modals_handled(), handled);
  drv::on_next_modal([](drv::Modal& m) {
    EXPECT_EQ(m.title(), "About...");
    EXPECT_NE(m.text().find("02.00"), std::string::npos);
    EXPECT_NE(m.text().find("June - 2013"), std::string::npos);
    m.press("OK");
  });
  command(c::about);
  open("cubic.qzf");
  // The print dialog cancelled: nothing printed, no box.
  drv::on_next_modal([](drv::Modal& m) { m.cancel(); });
  command(c::print);
  // The editor on the input file of the working directory.
  drv::on_next_modal([](drv::Modal& m) {
    EXPECT_EQ(m.title(), "Lumeno ASCII Editor");
    m.press("Close");
  });
  command(c::edit_input);
  // Help shows the suite's page; beside the tests' executables there is
  // none, and the box names the page looked for.
  drv::on_next_modal([](drv::Modal& m) {
    EXPECT_NE(m.text().find("lumeno.html"), std::string::npos) << m.text();
    m.cancel();
  });
  command(c::help);
  // List Reflections does nothing.
  command(c::list_reflections);
  EXPECT_EQ(drv::modals_handled(), handled + 5);
}

// The root window's close button ends the program as Exit does; a resize
// in the plane view scales the layer to the new pane.
TEST_F(LumenoWindow, ResizeAndCloseRequest) {
  ASSERT_TRUE(start());
  ASSERT_TRUE(handle_pending());
  open("cubic.qzf");
  const float before = lp::view_scale;
  gui::window_resize(0, 1000, 900);
  ASSERT_TRUE(handle_pending());
  lg::evento_resize();
  const int w = gui::window_width(lg::pane()), h = gui::window_height(lg::pane());
  EXPECT_FLOAT_EQ(lp::view_scale, std::min(0.9f * static_cast<float>(w), 0.9f * static_cast<float>(h)) / 2.0f);
  EXPECT_GT(lp::view_scale, before);
  drv::request_close();
  bool going = true;
  for (int n = 0; n < 100 && going; ++n) {
    while (gui::pending_messages() > 0 && going) going = lg::lumeno_handle(gui::poll_message());
    if (going) gui::pump_display(true);
  }
  EXPECT_FALSE(going);
  lg::lumeno_end();
  EXPECT_TRUE(fs::exists(home_ / ".tsxs" / "lumn.set"));
}

// Help > Lumeno Help shows the page the suite folder (TESSARO) holds (the
// box when there is none is checked above).
TEST_F(LumenoWindow, HelpShowsItsPage) {
  ASSERT_TRUE(start());
  ASSERT_TRUE(handle_pending());
  const fs::path page = klvr_test::suite_with_help_page(home_, "lumeno.html");
  command(c::help);
  unsetenv("TESSARO");
  EXPECT_EQ(fs::path(gui::help_page()), page);
}

}  // namespace
