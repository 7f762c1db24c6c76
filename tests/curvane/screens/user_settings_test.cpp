// A user's curvane.set on the window: the window's fractions and the
// background colour of the start screen, then Save settings answered Yes
// (the program's own boxes), the file kept as the user's with the backup
// byte for byte, and the saved file giving the same window.
#include <gtest/gtest.h>

#include "curvane/model/settings/settings_file.h"
#include "curvane/model/shell/curvane_params.h"
#include "platform/gui/graphics.h"
#include "platform/runtime/system.h"
#include "tests/curvane/screens/session.h"

namespace {

using namespace curvane_test;

constexpr char user_settings[] =
    "[MAIN WINDOW POSITION AND SIZE]\n      0.125  0.063  0.750  0.812\n\n"
    "[RUN PROGRAMS]\n        MYPLOT = /home/me/bin/myplot  ! my plots  !  Windows version\n\n"
    "[TEXT FONTS]    Typeface               point     italic  underline  strikeout       bold\n"
    " main title   :  DejaVu Serif              18          F          F          F          T\n\n"
    "[BACKGROUND SCREEN]\n  background screen color: RGB(200,210,220)\n";

// Starts the program in the folder and gives the window's screenshot.
gui::Image start_and_grab() {
  rt::set_command_line({"curvane"});
  gui::Image shot;
  std::vector<std::function<void()>> steps{[&] {
    QWidget* w = main_widget();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->x(), 100);
    EXPECT_EQ(w->width(), 600);
    EXPECT_EQ(curvane::user_progr(1), "/home/me/bin/myplot");
    EXPECT_EQ(curvane::legend_main.font.face, "DejaVu Serif");
    shot = gui::grab_window(0);
  }};
  steps.push_back([] {
      klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) {
        EXPECT_EQ(m.text(), "Do you want to save settings ?");
        m.press("Yes");
      });
      klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) {
        EXPECT_EQ(m.text().rfind("Curvane.set file has been saved in ", 0), 0u) << m.text();
        m.press("OK");
      });
      // The command of the File menu and the toolbar's button.
      curvane::save_curvane_setup();
    });
  steps.push_back([] { quit_with_yes(); });
  EXPECT_EQ(run_main(steps), 0);
  klvr_gui_test::expect_all_handled();
  return shot;
}

TEST(CurvaneUser, TheUsersSettingsShowAndSurviveASave) {
  const fs::path dir = scratch_session("settings");
  write(dir / "curvane.set", user_settings);
  write(dir / "home/.tsxs/curvane.dir", dir.string() + "/\n");
  fs::create_directories(dir / "suite");
  setenv("TESSARO", (dir / "suite").c_str(), 1);
  fs::current_path(dir);
  const gui::Image first = start_and_grab();
  ASSERT_EQ(first.width, 600);
  EXPECT_EQ(first.at(first.width - 5, first.height / 2) & 0xFFFFFF, 0xC8D2DCu) << "RGB(200,210,220)";
  EXPECT_EQ(klvr_test::read_file(dir / "curvane.bak"), user_settings);
  const std::string saved = klvr_test::read_file(dir / "curvane.set");
  for (const char* kept : {"      0.125  0.063  0.750  0.812", "MYPLOT = /home/me/bin/myplot  ! my plots  !  Windows version",
                           " main title   :  DejaVu Serif              18          F          F          F          T",
                           "  background screen color: RGB(200,210,220)"})
    EXPECT_NE(saved.find(kept), std::string::npos) << kept;

  // The saved file gives the window the same fractions and colour (the
  // window layer starts once per process: read by the model here).
  curvane::cvq_window = {};
  curvane::back_screen_color = 0;
  curvane::read_curvane_set(false);
  EXPECT_FLOAT_EQ(curvane::cvq_window.x, 0.125f);
  EXPECT_FLOAT_EQ(curvane::cvq_window.width, 0.75f);
  EXPECT_EQ(curvane::back_screen_color, 200 + 256 * 210 + 65536 * 220);
}

}  // namespace
