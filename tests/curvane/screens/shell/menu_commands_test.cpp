// Curvane's menu commands through the command handler, the dialogs
// answered by the driver: the log lines, the state each command changes,
// the check marks of its items and whether it redraws.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "curvane/model/files/lecture_fichier.h"
#include "curvane/model/plot/graduations.h"
#include "curvane/model/plot/plot_state.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/process_helpers.h"
#include "curvane/screens/shell/dispatcher.h"
#include "curvane/screens/shell/main_window.h"
#include "curvane/screens/shell/menu_updates.h"
#include "curvane/screens/shell/menus.h"
#include "panelo/menus.h"
#include "platform/gui/documents.h"
#include "platform/gui/graphics.h"
#include "platform/gui/panes.h"
#include "platform/gui/placed_dialogs.h"
#include "curvane/screens/plot/plot_drawing.h"
#include "tests/curvane/screens/plot/plot_screen_fixture.h"
#include "tests/support/gui_driver.h"

namespace {

using namespace curvane;
using klvr_gui_test::Modal;
namespace fs = std::filesystem;

class CurvaneMenuCommands : public PlotScreenTest {
 protected:
  void SetUp() override {
    PlotScreenTest::SetUp();
    fenetre_principale = 1;  // the layer's root, the fixture's main window
    menu_definition();
    panelo::create_menu(menu_bar);
    install_command_hooks();
    install_screen_hooks();  // the boxes on the window layer
    shell_hooks.dessin = [this] { ++redraws; };
    shell_hooks.log_window_line = [this](std::string_view l) {
      if (!l.empty()) log.emplace_back(l);
    };
  }
  void TearDown() override {
    klvr_gui_test::expect_all_handled();
    fenetre_principale = 0;
    PlotScreenTest::TearDown();
  }
  // The command run as a menu click runs it.
  static void run(int id) {
    int command = id, window = 0, wparam = 0, lparam = 0;
    EXPECT_TRUE(rw_control(command, window, wparam, lparam)) << id;
  }
  // The log lines since the last call.
  std::vector<std::string> take_log() {
    std::vector<std::string> lines = log;
    log.clear();
    return lines;
  }
  static bool checked(int id) { return (menu_record(id)->flags & panelo::MF_CHECKED) != 0; }
  // The all-patterns question: the same for all, or one pattern at a time.
  static void answer_same_for_all(bool same) {
    klvr_gui_test::on_next_modal([same](Modal& m) {
      m.choose_radio(item(same ? 0 : 1));
      m.press_button(1);
    });
  }
  static void answer_no_data() {
    klvr_gui_test::on_next_modal([](Modal& m) {
      EXPECT_EQ(m.text(), "! No data on screen!");
      EXPECT_EQ(m.title(), "CURVANE WARNING !");
      m.press("OK");
    });
  }
};

TEST_F(CurvaneMenuCommands, FrameWidthButtonsStopAtTheirBounds) {
  load_curves(1, {10.0f, 20.0f});
  nb_pattern_to_plot = 1;
  struct Case {
    int id;
    float from, to;
  };
  for (const Case& c : {Case{214, 0.795f, 0.8f}, Case{214, 0.8f, 0.8f}, Case{215, 0.205f, 0.2f},
                        Case{215, 0.2f, 0.2f}, Case{214, 0.7f, 0.71f}}) {
    cadre.largeur_tmp = c.from;
    redraws = 0;
    run(c.id);
    EXPECT_FLOAT_EQ(cadre.largeur_tmp, c.to) << c.id << " from " << c.from;
    EXPECT_EQ(redraws, 1);
  }
  // No pattern selected: the warning, the width changed all the same.
  nb_pattern_to_plot = 0;
  cadre.largeur_tmp = 0.5f;
  redraws = 0;
  answer_no_data();
  run(214);
  EXPECT_FLOAT_EQ(cadre.largeur_tmp, 0.51f);
  EXPECT_EQ(redraws, 0);
  EXPECT_EQ(take_log().back(), " => WARNING: ! No data on screen!");
}

TEST_F(CurvaneMenuCommands, TogglesComeBackAndMoveTheirCheckMarks) {
  load_curves(1, {10.0f, 20.0f});
  trace_sigma = false;
  run(213);
  EXPECT_TRUE(trace_sigma);
  EXPECT_TRUE(checked(213));
  run(213);
  EXPECT_FALSE(trace_sigma);
  EXPECT_FALSE(checked(213));
  EXPECT_EQ(take_log(), (std::vector<std::string>{"> Plot error barrs", "> Don't plot error barrs"}));
  EXPECT_EQ(redraws, 2);

  // The file names: the profile files' flag follows, and the check mark.
  legend_filename.write = legend_PRF_filename.write = true;
  for (bool expected : {false, true}) {
    run(803);
    EXPECT_EQ(legend_filename.write, expected);
    EXPECT_EQ(legend_PRF_filename.write, expected);
    EXPECT_EQ(checked(803), expected);
  }
  // The excluded regions switch, twice: back as it was, the two lines in turn.
  const bool before = plot_in_excluded_regions;
  take_log();
  run(704);
  run(704);
  EXPECT_EQ(plot_in_excluded_regions, before);
  EXPECT_EQ(take_log(), before ? (std::vector<std::string>{"> Don't plot in excluded regions", "> Plot in excluded regions"})
                               : (std::vector<std::string>{"> Plot in excluded regions", "> Don't plot in excluded regions"}));
  // Help files: the mark on 1124 alone, no redraw.
  help_files = false;
  redraws = 0;
  run(1124);
  EXPECT_TRUE(help_files);
  EXPECT_TRUE(checked(1124));
  EXPECT_FALSE(checked(1123));
  run(1124);
  EXPECT_FALSE(help_files);
  EXPECT_FALSE(checked(1124));
  EXPECT_EQ(redraws, 0);
}

TEST_F(CurvaneMenuCommands, OffsetsAreAppliedOnlyAfterTheLastDialog) {
  const std::vector<float> x{10.0f, 20.0f};
  // Several patterns, one dialog each: 5e-7 is no offset, 2e-6 is one.
  load_curves(3, x);
  nb_pattern_to_plot = 3;
  answer_same_for_all(false);
  const char* typed[] = {"5e-7", "2e-6", "1"};
  for (const char* t : typed)
    klvr_gui_test::on_next_modal([t](Modal& m) {
      m.set_field_text(item(1), t);
      m.set_field_text(item(3), "0");
      m.press_button(1);
    });
  run(205);
  EXPECT_EQ(X(1, 1), 10.0f);
  EXPECT_EQ(X(1, 2), 10.0f + 2e-6f);
  EXPECT_EQ(X(2, 3), 21.0f);
  EXPECT_EQ(redraws, 1);

  // Cancelling the second of three: nothing applied, no redraw.
  load_curves(3, x);
  redraws = 0;
  answer_same_for_all(false);
  klvr_gui_test::on_next_modal([](Modal& m) {
    m.set_field_text(item(1), "5");
    m.press_button(1);
  });
  klvr_gui_test::on_next_modal([](Modal& m) { m.press_button(2); });
  run(205);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(X(1, k), 10.0f) << k;
  EXPECT_EQ(offset_X(1), 5.0f) << "the confirmed dialog's value stays stored";
  EXPECT_EQ(redraws, 0);

  // One pattern: its offset moves it (its totals count the move).
  load_curves(1, x);
  nb_pattern_to_plot = num_file_on_screen = 1;
  total_offset_X(1) = 0.0f;
  klvr_gui_test::on_next_modal([](Modal& m) {
    m.set_field_text(item(1), "0.5");
    m.set_field_text(item(3), "0");
    m.press_button(1);
  });
  run(205);
  EXPECT_EQ(X(1, 1), 10.5f);
  EXPECT_EQ(total_offset_X(1), 0.5f);
}

TEST_F(CurvaneMenuCommands, ScalesAndColours) {
  load_curves(1, {10.0f, 20.0f});
  nb_pattern_to_plot = 1;
  scale_Y = {};
  run(303);
  run(303);
  EXPECT_TRUE(scale_Y.LOG);
  EXPECT_EQ(std::count(log.begin(), log.end(), "> Change Y scale to log(Y)"), 1) << "the second time does nothing";
  EXPECT_EQ(redraws, 1);
  run(302);
  EXPECT_TRUE(scale_Y.linear);
  EXPECT_FLOAT_EQ(Y(1, 1), 101.0f) << "back on the linear scale";
  // I.Q2 outside Q space: only the echo.
  X_space = 1;
  redraws = 0;
  take_log();
  run(305);
  EXPECT_TRUE(scale_Y.linear);
  EXPECT_EQ(take_log(), (std::vector<std::string>{"> Change Y scale to Y(Q).Q2"}));
  EXPECT_EQ(redraws, 0);

  // A cancelled colour keeps the main legend's and does not redraw.
  legend_main.color = 0x123456;
  klvr_gui_test::on_next_modal([](Modal& m) {
    EXPECT_TRUE(m.is_colour_dialog());
    EXPECT_EQ(m.title(), "Select color for main legend text:");
    m.cancel();
  });
  run(807);
  EXPECT_EQ(legend_main.color, 0x123456);
  EXPECT_EQ(redraws, 0);
  // A chosen one is stored as the program keeps colours (red in the low byte).
  klvr_gui_test::on_next_modal([](Modal& m) {
    m.set_colour(0xff0000);
    m.press("OK");
  });
  run(810);
  EXPECT_EQ(grad_X.color, 255);
  EXPECT_EQ(redraws, 1);

  // The background colour with no pattern: repainted, no plot drawn.
  Npat = 0;
  redraws = 0;
  klvr_gui_test::on_next_modal([](Modal& m) {
    EXPECT_EQ(m.title(), "Select color for background:");
    m.set_colour(0x00ff00);
    m.press("OK");
  });
  run(312);
  EXPECT_EQ(back_screen_color, 0x00ff00);
  EXPECT_EQ(redraws, 0);
}

TEST_F(CurvaneMenuCommands, XSpaceChangesAndTheWavelengthOfAll) {
  load_curves(3, {20.0f, 40.0f});
  nb_pattern_to_plot = 3;
  for (int k = 1; k <= 3; ++k) longueur_d_onde(k) = 0.0f;
  // The all-patterns question answered yes: one dialog, the others copied.
  answer_same_for_all(true);
  klvr_gui_test::on_next_modal([](Modal& m) {
    m.set_field_text(item(1), "1.5406");
    m.press_button(1);
  });
  run(501);
  for (int k = 1; k <= 3; ++k) EXPECT_FLOAT_EQ(longueur_d_onde(k), 1.5406f) << k;

  // To Q, then Q again: converted once, redrawn both times.
  X_space = 1;
  data_2theta = data_tof = data_energy = false;
  redraws = 0;
  run(503);
  EXPECT_EQ(X_space, 2);
  EXPECT_TRUE(data_2theta) << "data of no nature are taken as angles";
  const float q = X(1, 1);
  EXPECT_NEAR(q, 4.0f * 3.14159265f * std::sin(10.0f * 3.14159265f / 180.0f) / 1.5406f, 1e-5f);
  run(503);
  EXPECT_EQ(X(1, 1), q);
  EXPECT_EQ(redraws, 2);
  EXPECT_NE(menu_record(802)->flags & panelo::MF_GRAYED, 0);
  // And back to 2theta.
  run(502);
  EXPECT_EQ(X_space, 1);
  EXPECT_NEAR(X(1, 1), 20.0f, 1e-4f);
}

TEST_F(CurvaneMenuCommands, ViewStepsFollowTheWindow) {
  load_curves(1, {0.0f, 30.0f});
  zoom = true;
  struct Step {
    int id;
    float xmin, xmax, ymin, ymax;
  };
  zoom_Xmin = 10.0f;
  zoom_Xmax = 20.0f;
  zoom_Ymin = 0.0f;
  zoom_Ymax = 1000.0f;
  // The redraw is counted only: the widths are those of the last step.
  for (const Step& s : {Step{2005, 11.0f, 19.0f, 0.0f, 1000.0f}, Step{2006, 10.2f, 19.8f, 0.0f, 1000.0f},
                        Step{2008, 10.2f, 19.8f, 0.0f, 900.0f}, Step{2009, 10.2f, 19.8f, 0.0f, 990.0f}}) {
    delta_x = zoom_Xmax - zoom_Xmin;
    delta_y = zoom_Ymax - zoom_Ymin;
    run(s.id);
    EXPECT_NEAR(zoom_Xmin, s.xmin, 1e-4f) << s.id;
    EXPECT_NEAR(zoom_Xmax, s.xmax, 1e-4f) << s.id;
    EXPECT_NEAR(zoom_Ymin, s.ymin, 1e-3f) << s.id;
    EXPECT_NEAR(zoom_Ymax, s.ymax, 1e-3f) << s.id;
  }
  EXPECT_EQ(redraws, 4);
}

TEST_F(CurvaneMenuCommands, TheIndicesFontItemFollowsTheReflectionTexts) {
  load_curves(1, {10.0f, 20.0f});
  Lecture_ok = true;
  indices_hkl.write = write_position = peak_search_write_d = false;
  dessin_and_bars();
  EXPECT_NE(menu_record(819)->flags & panelo::MF_GRAYED, 0);
  for (bool* shown : {&indices_hkl.write, &write_position, &peak_search_write_d}) {
    *shown = true;
    dessin_and_bars();
    EXPECT_EQ(menu_record(819)->flags & panelo::MF_GRAYED, 0);
    *shown = false;
  }
}

TEST_F(CurvaneMenuCommands, PrintingWritesOnePageWithTheCurveWhereItsDataPutIt) {
  // No data: the warning, no print dialog.
  Npat = 0;
  answer_no_data();
  run(130);
  // A red spike at X = 30 on a flat line of X 0 .. 100.
  nombre_de_points(1) = 101;
  Npat = nb_pattern_to_plot = num_file_on_screen = 1;
  trace_pattern(1) = true;
  for (int j = 1; j <= 101; ++j) {
    X(j, 1) = static_cast<float>(j - 1);
    Y(j, 1) = j == 31 ? 100.0f : 10.0f;
  }
  pattern(1) = set_pattern(1) = {.color = 255, .type = 0, .size = 0.0f, .style = 1, .pen_width = 1};
  Lecture_ok = true;
  zoom = focus = false;
  legend_filename.write = false;
  const fs::path pdf = scratch / "plot.pdf";
  klvr_gui_test::on_next_modal([&](Modal& m) {
    ASSERT_TRUE(m.is_print_dialog());
    m.print_to_file(pdf.string());
  });
  run(130);
  ASSERT_TRUE(fs::exists(pdf));
  EXPECT_FALSE(impression);
  const std::string command = "pdftoppm -r 100 -png \"" + pdf.string() + "\" \"" + (scratch / "page").string() + "\"";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::vector<fs::path> pages;
  for (const auto& e : fs::directory_iterator(scratch))
    if (e.path().filename().string().rfind("page", 0) == 0) pages.push_back(e.path());
  ASSERT_EQ(pages.size(), 1u) << "one page";
  gui::Image page;
  ASSERT_TRUE(gui::read_png(pages[0].string(), page));
  // The frame's two sides (the columns dark over most of the page's
  // height) stand for cadre.gauche and cadre.droite; the spike's column
  // follows from the data units.
  std::vector<int> dark(static_cast<std::size_t>(page.width), 0);
  int red_left = page.width, red_right = -1;
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < page.width; ++x) {
      const std::uint32_t c = page.at(x, y);
      const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
      if (r < 100 && g < 100 && b < 100) ++dark[static_cast<std::size_t>(x)];
      else if (r - std::max(g, b) > 25 && y < page.height / 2) {  // the hairline, anti-aliased
        red_left = std::min(red_left, x), red_right = std::max(red_right, x);
      }
    }
  int left = -1, right = -1;
  for (int x = 0; x < page.width; ++x)
    if (dark[static_cast<std::size_t>(x)] > page.height / 3) {
      if (left < 0) left = x;
      right = x;
    }
  ASSERT_LT(left, right);
  ASSERT_LE(red_left, red_right) << "the spike's top in the curve's colour";
  const float f = (x_portion(30.0f) - cadre.gauche) / (cadre.droite - cadre.gauche);
  const int column = left + static_cast<int>(std::lround(f * static_cast<float>(right - left)));
  EXPECT_LE(std::abs((red_left + red_right) / 2 - column), 3) << red_left << ".." << red_right << " for " << column;
}

TEST_F(CurvaneMenuCommands, TheCentroidIsDrawnAndListedOnce) {
  // A Gaussian at 30 on a sloping background, X 20 .. 40 by 0.1.
  const int n = 201;
  nombre_de_points(1) = n;
  Npat = nb_pattern_to_plot = num_file_on_screen = 1;
  trace_pattern(1) = true;
  data_file(1).name = "peak.dat";
  for (int j = 1; j <= n; ++j) {
    const float x = 20.0f + 0.1f * static_cast<float>(j - 1);
    X(j, 1) = x;
    Y(j, 1) = 10.0f + 0.5f * x + 1000.0f * std::exp(-0.5f * (x - 30.0f) * (x - 30.0f) / 0.25f);
  }
  pattern(1) = set_pattern(1) = {.color = 0xFF0000, .type = 0, .size = 0.0f, .style = 1, .pen_width = 1};
  Lecture_ok = true;
  zoom = focus = false;
  legend_filename.write = false;
  shell_hooks.dessin = dessin_plot;
  for (int k = 0; k < 2; ++k) run(610);
  EXPECT_FALSE(centroide);
  ASSERT_NE(centroide_window, 0);
  EXPECT_TRUE(panelo::window_exists(centroide_window));
  EXPECT_EQ(std::count(log.begin(), log.end(), "=> CENTROID:"), 2) << "once a command";
  // The centroid's red line at 30 (over the maximum's green one: the peak
  // is symmetric) in the frame's white.
  QApplication::processEvents();
  const gui::Image img = gui::grab(gui::window_drawing_area(0));
  const int x = static_cast<int>(x_portion(30.0f) * static_cast<float>(img.width));
  const int y = static_cast<int>(y_portion(500.0f) * static_cast<float>(img.height));
  int red = 0;
  for (int dx = -1; dx <= 1; ++dx) red += (img.at(x + dx, y) & 0xFFFFFF) == 0xFF0000;
  EXPECT_GT(red, 0);
  // The next redraw has no marks.
  dessin_plot();
  QApplication::processEvents();
  const gui::Image after = gui::grab(gui::window_drawing_area(0));
  int red_after = 0;
  for (int dx = -1; dx <= 1; ++dx) red_after += (after.at(x + dx, y) & 0xFFFFFF) == 0xFF0000;
  EXPECT_EQ(red_after, 0);
}

TEST_F(CurvaneMenuCommands, AReflectionsFileIsChosenReadAndDrawn) {
  load_curves(1, {10.0f, 20.0f, 30.0f});
  nb_pattern_to_plot = 1;
  Lecture_ok = true;
  std::ofstream(scratch / "refl.txt") << "12.5 (111)\n25.0 (200)\n";
  klvr_gui_test::on_next_modal([&](Modal& m) {
    ASSERT_TRUE(m.is_file_dialog());
    EXPECT_EQ(m.title(), "Select a data file:");
    m.choose_file((scratch / "refl.txt").string());
  });
  run(800);
  EXPECT_TRUE(reflexion_file);
  EXPECT_EQ(nombre_de_points(2), 2);
  EXPECT_EQ(X(2, 2), 25.0f);
  EXPECT_EQ(redraws, 1);
  // Cancelled: nothing read, nothing drawn.
  klvr_gui_test::on_next_modal([](Modal& m) { m.cancel(); });
  run(800);
  EXPECT_EQ(redraws, 1);
}

TEST_F(CurvaneMenuCommands, ExcludedRegionsAndTheFrameWidthDialog) {
  load_curves(1, {10.0f, 20.0f});
  klvr_gui_test::on_next_modal([](Modal& m) {
    m.set_field_text(item(1), "0");
    m.press_button(1);
  });
  run(216);
  EXPECT_EQ(nombre_de_regions_exclues, 0);
  EXPECT_FALSE(plot_in_excluded_regions);
  EXPECT_EQ(redraws, 1) << "no region: redrawn at once";

  klvr_gui_test::on_next_modal([](Modal& m) {
    m.set_field_text(item(1), "0.6");
    m.press_button(1);
  });
  run(212);
  EXPECT_FLOAT_EQ(cadre.largeur_tmp, 0.6f);
  EXPECT_EQ(log.back(), "> Enter frame width: 0.60");
  EXPECT_EQ(redraws, 2);
}

}  // namespace

namespace {

// A stand-in program first on PATH: it writes its folder and its
// arguments, one a line, to <name>.args beside it.
void stand_in(const fs::path& bin, const std::string& name) {
  const fs::path script = bin / name;
  std::ofstream(script) << "#!/bin/sh\n{ pwd; for a in \"$@\"; do echo \"$a\"; done; } > \"" << (bin / name).string()
                        << ".args\"\n";
  fs::permissions(script, fs::perms::owner_all);
}

// The lines a stand-in wrote (waits for it: programs start without a wait).
std::vector<std::string> recorded(const fs::path& bin, const std::string& name) {
  const fs::path file = bin / (name + ".args");
  for (int k = 0; k < 200 && !fs::exists(file); ++k) {
    QApplication::processEvents();
    usleep(10000);
  }
  usleep(20000);
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

std::string file_text(const fs::path& p) {
  std::ifstream in(p);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(CurvaneMenuCommands, OutsideProgramsAndHelpDocuments) {
  const fs::path bin = scratch / "bin", data = scratch / "my data";
  fs::create_directories(bin);
  fs::create_directories(data);
  for (const char* name : {"my-editor", "xdg-open", "dossel", "sievra"}) stand_in(bin, name);
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (bin.string() + ":" + path).c_str(), 1);
  data_directory = data.string() + "/";

  // The explorer on the data folder, one argument with its blank.
  run(902);
  EXPECT_EQ(recorded(bin, "xdg-open"), (std::vector<std::string>{scratch.string(), data.string() + "/"}));
  // Suite programs found on PATH, from the menu and from the toolbar.
  run(927);
  EXPECT_EQ(recorded(bin, "dossel").size(), 1u);
  run(2022);
  EXPECT_EQ(recorded(bin, "sievra").size(), 1u);
  // The editor on a file with blanks.
  my_editor = "my-editor";
  num_edit = 0;
  edition_fichier((data / "nacl 2.dat").string());
  EXPECT_EQ(recorded(bin, "my-editor"), (std::vector<std::string>{scratch.string(), (data / "nacl 2.dat").string()}));
  // A missing program: the layer says so, Curvane goes on.
  gvalsum = "no-such-program-here";
  klvr_gui_test::on_next_modal([](Modal& m) {
    EXPECT_NE(m.text().find("Unable to spawn process: \"no-such-program-here\""), std::string::npos) << m.text();
    m.press("Yes");
  });
  run(928);
  setenv("PATH", path.c_str(), 1);

  // The buffer file of the data folder's .dat files, the edit declined.
  std::ofstream(data / "nacl.dat") << "1 2\n";
  klvr_gui_test::on_next_modal([](Modal& m) {
    const std::vector<std::string> texts = m.texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Enter files extension:"), texts.end());
    m.set_field_text(item(1), "dat");
    m.press_button(1);
  });
  klvr_gui_test::on_next_modal([](Modal& m) {
    EXPECT_EQ(m.text(), " data.buf buffer file has been created (   1 with files extension = *.dat).");
    m.press("OK");
  });
  klvr_gui_test::on_next_modal([](Modal& m) {
    EXPECT_EQ(m.text(), "Edit buffer file ?");
    m.press("No");
  });
  run(1001);
  EXPECT_EQ(file_text(data / "data_dat.buf"), "nacl.dat\n");

  // The suite's documents: found in docs, a PDF in tutorials, else the
  // suite's page that stands for it (none beside the tests: said missing).
  const fs::path suite = scratch / "tessaro";
  fs::create_directories(suite / "docs");
  fs::create_directories(suite / "tutorials");
  std::ofstream(suite / "docs" / "curvane.pdf") << "%PDF-1.4\n";
  std::ofstream(suite / "tutorials" / "TOF_tessaro.pdf") << "%PDF-1.4\n";
  tessaro_path_name = suite.string();
  gui::record_documents(true);
  run(1102);
  run(1106);
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_TRUE(m.text().ends_with("share/tessaro/html/normode.html doesn't exist !")) << m.text();
    m.press("OK");
  });
  run(1114);
  EXPECT_EQ(gui::recorded_documents(), (std::vector<std::string>{(suite / "docs" / "curvane.pdf").string(),
                                                                 (suite / "tutorials" / "TOF_tessaro.pdf").string()}));
  gui::record_documents(false);
  tessaro_path_name.clear();
}

}  // namespace

namespace {

// "Cancel display of peaks/background points" drops the list curve beside
// the data and greys what works on it; with the data alone it only clears
// the counters.
TEST_F(CurvaneMenuCommands, CancellingThePointsDisplayDropsTheListCurve) {
  Npat = 2, num_file_on_screen = 2, sup = 1, BG_num = 3, selected_points_number = 4;
  peak_search = create_Background = true;
  redraws = 0;
  run(417);
  EXPECT_EQ(Npat, 1);
  EXPECT_EQ(num_file_on_screen, 1);
  EXPECT_EQ(sup + BG_num + selected_points_number, 0);
  EXPECT_FALSE(peak_search || create_Background);
  for (int id : {113, 415, 416, 417}) EXPECT_NE(menu_record(id)->flags & panelo::MF_GRAYED, 0u) << id;
  EXPECT_EQ(redraws, 1);
  BG_num = 2;
  run(417);
  EXPECT_EQ(Npat, 1) << "the data stay";
  EXPECT_EQ(BG_num, 0);
  EXPECT_EQ(redraws, 1);
  EXPECT_EQ(take_log().back(), "> Cancel display of peak/background points");
}

// A Williamson-Hall plot and its average size-strain view, back and
// forth: x* = beta* / d*^2 and y* = (beta* / d*)^2, then the points again.
TEST_F(CurvaneMenuCommands, MicrostructurePlotsChangeKindBackAndForth) {
  Npat = nb_pattern_to_plot = num_file_on_screen = 1;
  nombre_de_points(1) = 2;
  trace_pattern(1) = true;
  X(1, 1) = 0.25f, Y(1, 1) = 2.0f;
  X(2, 1) = 0.5f, Y(2, 1) = 3.0f;
  WHP_plot = true, ASS_plot = false;
  run(510);
  EXPECT_TRUE(ASS_plot && !WHP_plot && file_type.MIC);
  EXPECT_FLOAT_EQ(X(1, 1), 2.0f / (0.25f * 0.25f));
  EXPECT_FLOAT_EQ(Y(1, 1), (2.0f / 0.25f) * (2.0f / 0.25f));
  EXPECT_EQ(take_log().back(), " > Change from a WHP to a ASS plot");
  run(508);
  EXPECT_TRUE(WHP_plot && !ASS_plot);
  EXPECT_NEAR(X(2, 1), 0.5f, 1e-6f);
  EXPECT_NEAR(Y(2, 1), 3.0f, 1e-5f);
  WHP_plot = ASS_plot = false;
}

// Three single-crystal scans, the first shown: the list of their labels
// chooses the third; Cancel leaves the one shown.
TEST_F(CurvaneMenuCommands, AScanChosenFromTheListOfTheScans) {
  std::string text = "header line\n";
  for (const char* hkl : {"1 0 0", "0 2 0", "-1 1 3"}) {
    text += std::string("FILE block of ") + hkl + "\nline 2\n3 points\nline 4\nscan type :1\nline 6\nline 7\n0.5 0.5 0.5 0.5 " +
            hkl + "\n";
    for (int i = 0; i < 3; ++i) text += std::to_string(1000 + 10 * i) + " 2000 0 0 " + std::to_string(100 + i) + "\n";
  }
  std::ofstream("three.scans") << text;
  current_file_name = "three.scans";
  Num_file_format = 57;
  lecture_fichier();
  ASSERT_TRUE(Lecture_ok);
  ASSERT_EQ(Npat, 3);
  ASSERT_EQ(num_file_on_screen, 1);
  log_file = true;  // the scans' read took the settings again
  modification_menus();
  EXPECT_EQ(menu_record(220)->flags & panelo::MF_GRAYED, 0u) << "several scans: the list is offered";

  std::vector<std::string> listed;
  klvr_gui_test::on_next_modal([&](Modal& m) {
    EXPECT_EQ(m.title(), "Select reflexion to plot:");
    for (int k = 1; k <= gui::list_count(item(0)); ++k) listed.push_back(gui::list_entry_text(item(0), k));
    gui::list_put_current(item(0), 3);
    m.press_button(1);
  });
  run(220);
  EXPECT_EQ(listed, (std::vector<std::string>{"#1 (   1   0   0)", "#2 (   0   2   0)", "#3 (  -1   1   3)"}));
  EXPECT_EQ(num_file_on_screen, 3);
  EXPECT_TRUE(click_on_ok);
  EXPECT_EQ(take_log(), (std::vector<std::string>{"> Select (hkl) reflexion:"}));

  klvr_gui_test::on_next_modal([](Modal& m) { m.press_button(2); });
  run(220);
  EXPECT_EQ(num_file_on_screen, 3);
  EXPECT_FALSE(click_on_ok);
}

// The desktop's calculator: the first of the three found in PATH is
// started; none there is said in a box naming them, and Curvane goes on.
TEST_F(CurvaneMenuCommands, TheCalculatorOfTheDesktop) {
  const fs::path bin = scratch / "bin";
  fs::create_directories(bin);
  stand_in(bin, "galculator");
  stand_in(bin, "xcalc");
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", bin.c_str(), 1);
  run(949);
  EXPECT_EQ(recorded(bin, "galculator").size(), 1u);
  EXPECT_FALSE(fs::exists(bin / "xcalc.args"));
  EXPECT_EQ(take_log(), (std::vector<std::string>{"> Run the Windows calculator."}));

  setenv("PATH", (scratch / "nowhere").c_str(), 1);
  klvr_gui_test::on_next_modal([](Modal& m) {
    EXPECT_EQ(m.text(), "! No calculator found in PATH (gnome-calculator, galculator, xcalc) !");
    m.press("OK");
  });
  run(949);
  setenv("PATH", path.c_str(), 1);
}

// The automatic fits log each its own line; with no pattern loaded they
// fit nothing.
TEST_F(CurvaneMenuCommands, EachAutomaticFitLogsItsOwnLine) {
  Npat = 0;
  for (int id = 616; id <= 620; ++id) run(id);
  EXPECT_EQ(take_log(), (std::vector<std::string>{"> Automatic fit of a single peak:",
                                                  "> Automatic fit of a cupper Kalpha doublet:",
                                                  "> Automatic fit of a molybenum Kalpha doublet:",
                                                  "> Automatic fit of a cobalt Kalpha doublet:",
                                                  "> Automatic fit of a iron Kalpha doublet:"}));
}

}  // namespace
