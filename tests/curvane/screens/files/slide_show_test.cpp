// The slide show of single-crystal scans on the running program: a file
// of three scans loaded, the show started forward, its small window with
// the button "Stop HKLrama" shown while it steps a scan a second, the
// button pressed as the user presses it, and the show ended with its
// window closed on the last scan.
#include <QImage>
#include <QPushButton>

#include <gtest/gtest.h>

#include <string>

#include "curvane/model/files/file_hooks.h"
#include "curvane/model/files/lecture_fichier.h"
#include "curvane/model/files/sxtal_scans.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/screens/files/slide_show.h"
#include "panelo/windows.h"
#include "tests/curvane/screens/session.h"

namespace {

using namespace curvane_test;

std::string block(int first_angle, const std::string& hkl) {
  std::string s = "FILE scan of " + hkl + "\nline 2\n3 points\nline 4\nscan type :1\nline 6\nline 7\n0 0 0 0 " + hkl + "\n";
  for (int i = 0; i < 3; ++i) s += std::to_string(first_angle + 10 * i) + " 0 0 0 " + std::to_string(100 + i) + "\n";
  return s;
}

QWidget* show_window() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->windowTitle() == "HKLrama") return w;
  return nullptr;
}

TEST(CurvaneSlideShow, TheStopButtonEndsTheShow) {
  const fs::path dir = scratch_session("show");
  fs::create_directories(dir / "suite");
  setenv("TESSARO", (dir / "suite").c_str(), 1);
  write("three.scans", block(1000, "1 0 0") + block(2000, "0 1 0") + block(3000, "0 0 1"));
  rt::set_command_line({"curvane"});
  bool button_seen = false;
  int shown_when_pressed = 0;
  const int code = run_main({[&] {
    curvane::install_file_screen_hooks();
    curvane::current_file_name = "three.scans";
    curvane::Num_file_format = 57;
    curvane::lecture_fichier();
    ASSERT_TRUE(curvane::Lecture_ok);
    ASSERT_EQ(curvane::Npat, 3);
    // The user presses the button after two and a half seconds.
    QTimer::singleShot(2500, qApp, [&] {
      QWidget* w = show_window();
      ASSERT_NE(w, nullptr);
      for (QPushButton* b : w->findChildren<QPushButton*>())
        if (b->text() == "Stop HKLrama") {
          button_seen = true;
          // The button's box as the user sees it: its text drawn.
          const QImage box = b->window()->grab().toImage();
          box.save("stop_box.png");
          int dark = 0;
          for (int y = 0; y < box.height(); ++y)
            for (int x = 0; x < box.width(); ++x) dark += qGray(box.pixel(x, y)) < 100;
          EXPECT_GT(dark, 30) << "the button's text";
          shown_when_pressed = curvane::num_file_on_screen;
          b->click();
        }
    });
    curvane::hklrama("forward");
    EXPECT_TRUE(curvane::stop_HKLrama);
    EXPECT_EQ(curvane::tmp_window_2, 0);
    EXPECT_EQ(show_window(), nullptr);
  },
  [&] { quit_with_yes(); }});
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(button_seen);
  EXPECT_EQ(shown_when_pressed, 3) << "a scan a second: the last one after two seconds";
  EXPECT_EQ(curvane::num_file_on_screen, 3);
  klvr_gui_test::expect_all_handled();
}

}  // namespace
