// Curvane as its user starts it: `curvane` in a copy of examples/nacl, the
// suite folder TESSARO holding the user's curvane.set (the window's
// fractions and the dimensions), the launcher's sbr.set in the home
// folder; the session driven by the user's hands only (the close button,
// Yes), its screenshots probed and one compared with its golden; then the
// last folder in the suite's curvane.dir. And the built program started
// as a child: it stays up and writes nothing on standard error.
// ctest-labels: golden
#include <gtest/gtest.h>

#include "curvane/model/shell/curvane_params.h"
#include "panelo/statusbar.h"
#include "platform/gui/graphics.h"
#include "platform/runtime/system.h"
#include "tests/curvane/screens/session.h"
#include "tests/support/processes.h"

namespace {

using namespace curvane_test;

constexpr char user_settings[] =
    "  Curvane settings of the user\n\n"
    "[MAIN WINDOW POSITION AND SIZE]\n  0.125   0.0625   0.75   0.8125\n\n"
    "[DIMENSIONS OF ARRAYS]\nMax_Patterns = 8  ! pattern slots\nMax_Points = 20000\nMax_Refl = 3000\n";

fs::path user_folders(const std::string& name) {
  const fs::path dir = scratch_session(name);
  fs::copy(klvr_test::source_path("examples/nacl"), dir / "nacl", fs::copy_options::recursive);
  write(dir / "suite/curvane.set", user_settings);
  write(dir / "home/.tsxs/sbr.set", "[sbr]\nLastDirectory = " + (dir / "nacl").string() + "\n");
  fs::current_path(dir / "nacl");
  return dir;
}

TEST(CurvaneUser, SessionOfTheReadmeLine) {
  const fs::path dir = user_folders("user");
  setenv("TESSARO", (dir / "suite").c_str(), 1);
  rt::set_command_line({"curvane"});
  gui::Image shot;
  const int code = run_main({[&] {
    EXPECT_EQ(curvane::MaxCourbes, 8);
    EXPECT_EQ(curvane::MaxPoints, 20000);
    EXPECT_EQ(curvane::MaxRefl, 3000);
    QWidget* w = main_widget();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->x(), 100);
    EXPECT_EQ(w->y(), 50);
    EXPECT_EQ(w->width(), 600);
    EXPECT_EQ(w->height(), 650);
  },
  [&] {
    shot = gui::grab_window(0);
    quit_with_yes();
  }});
  EXPECT_EQ(code, 0);
  ASSERT_EQ(shot.width, 600);
  // The start screen's colour fills the corners of the drawing area, the
  // blue lines stand at 0.3, 0.5 and 0.7 of its height, six status parts.
  EXPECT_EQ(shot.at(shot.width - 5, shot.height / 2) & 0xFFFFFF, 0xA6CAF0u);
  EXPECT_EQ(panelo::StatusBarPntData().part_count, 6);
  int blue_rows = 0;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x)
      if ((shot.at(x, y) & 0xFFFFFF) == 0x0000FF) {
        ++blue_rows;
        break;
      }
  EXPECT_GT(blue_rows, 60) << "the three lines of the start screen";
  gui::Image above_status = shot;
  above_status.height = shot.height - 40;  // the clock's parts change
  above_status.pixels.resize(static_cast<std::size_t>(above_status.width) * above_status.height);
  EXPECT_EQ(klvr_gui_test::compare_with_golden(above_status, "tests/curvane/screens/golden/start_screen.png", false),
            "");
  EXPECT_EQ(klvr_test::read_file(dir / "home/.tsxs/curvane.dir"), (dir / "nacl").string() + "/\n");
  klvr_gui_test::expect_all_handled();
}

// `TESSARO=suite curvane nacl.dat 2` in the nacl folder, then the close
// button > Yes, or File > Exit > Yes: the suite's curvane.dir names the
// data folder, the file and its format, as the next start reads them.
void shutdown_of_nacl_dat_writes_the_last_folder(bool by_menu) {
  const fs::path dir = user_folders(by_menu ? "last_folder_exit" : "last_folder_close");
  setenv("TESSARO", (dir / "suite").c_str(), 1);
  rt::set_command_line({"curvane", "nacl.dat", "2"});
  const int code = run_main({[&] {
    ASSERT_EQ(curvane::Npat, 1);
    if (!by_menu) return quit_with_yes();
    klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) {
      EXPECT_EQ(m.text(), "Do you really want to quit Curvane?");
      m.press("Yes");
    });
    klvr_gui_test::click_menu(16385);
  }});
  unsetenv("TESSARO");
  EXPECT_EQ(code, 0);
  klvr_gui_test::expect_all_handled();
  ASSERT_TRUE(fs::exists(dir / "home/.tsxs/curvane.dir"));
  EXPECT_EQ(klvr_test::read_file(dir / "home/.tsxs/curvane.dir"), (dir / "nacl").string() + "/\nnacl.dat\n   2\n");
}

TEST(CurvaneUser, TheCloseButtonOfALoadedFileWritesTheLastFolder) { shutdown_of_nacl_dat_writes_the_last_folder(false); }

TEST(CurvaneUser, FileExitOfALoadedFileWritesTheLastFolder) { shutdown_of_nacl_dat_writes_the_last_folder(true); }

TEST(CurvaneUser, TheBuiltProgramStaysUpQuietly) {
  const fs::path dir = user_folders("child");
  const klvr_test::Quiet_Start run = klvr_test::start_and_end_after_two_seconds(
      CURVANE_EXE, dir / "nacl", {}, {"TESSARO=" + (dir / "suite").string()});
  EXPECT_TRUE(run.started);
  EXPECT_TRUE(run.up);
  EXPECT_EQ(run.own_err, "");
}

}  // namespace
