// greduxa as its user runs it: the README's line, `greduxa demo.red` in a
// copy of examples/reduxa, through the program's start and the driver's
// hands only: Run (reduxa, found on PATH, its closing prompt answered by
// the null device), the listing in the viewer, the intensity and rejected
// files (the same as reduxa's own run on the example writes), a Save
// cancelled, Exit. The dialog checked by probes and a golden. Then the
// built executable as a child stays up two seconds, quiet.
// ctest-labels: golden
#include <filesystem>

#include "tests/programs/greduxa/screens/greduxa_fixture.h"
#include "tests/support/oracle.h"
#include "tests/support/processes.h"

namespace {

namespace fs = std::filesystem;

// reduxa's own run on the example, in a folder of its own.
fs::path reduxa_alone(const fs::path& dir) {
  fs::create_directories(dir);
  for (const char* n : {"demo.red", "demo.hkl"})
    fs::copy_file(klvr_test::source_path(std::string("examples/reduxa/") + n), dir / n,
                  fs::copy_options::overwrite_existing);
  const fs::path here = fs::current_path();
  fs::current_path(dir);
  const klvr_test::ProcessResult r = klvr_test::run_process(REDUXA_PROGRAM, {"demo"}, "");
  fs::current_path(here);
  EXPECT_EQ(r.status, 0) << r.err;
  return dir;
}

TEST_F(Greduxa, TheReadmeSession) {
  start({"demo.red"});
  klvr_gui_test::Modal f = form();
  std::string listing, title;
  read_editor(&listing, &title);
  ASSERT_TRUE(command(cmd_run));
  EXPECT_EQ(title, "Reduxa Text Editor");
  EXPECT_NE(listing.find("DATA REDUCTION PROGRAM"), std::string::npos) << listing.substr(0, 300);

  const fs::path alone = reduxa_alone(dir_ / "alone");
  for (const char* n : {"demo.int", "demo.rej"})
    EXPECT_EQ(klvr_test::read_file(dir_ / n), klvr_test::read_file(alone / n)) << n;
  std::string shown;
  read_editor(&shown);
  ASSERT_TRUE(command(cmd_int));
  EXPECT_EQ(shown, klvr_test::read_file(dir_ / "demo.int").substr(0, shown.size()));
  read_editor(&shown);
  ASSERT_TRUE(command(cmd_rej));
  EXPECT_NE(shown.find("   0   1   0"), std::string::npos) << shown;

  // Save with its file dialog cancelled: demo.red as it was.
  const std::string red = klvr_test::read_file(dir_ / "demo.red");
  f.set_field_text(f_title, "not saved");
  cancel_dialog();
  ASSERT_TRUE(command(cmd_save));
  EXPECT_EQ(klvr_test::read_file(dir_ / "demo.red"), red);

  // The dialog: the twin controls disabled, the others enabled.
  EXPECT_TRUE(f.enabled(f_cell));
  EXPECT_FALSE(f.enabled(f_domains));
  EXPECT_FALSE(f.enabled(f_twin_name));
  EXPECT_EQ(klvr_gui_test::compare_with_golden(f.grab(), "tests/programs/greduxa/golden/dialog_demo.png", false), "");
  // The grid of domains drawn closed, then open once Twin is ticked.
  const gui::Image closed = f.grab_cell(f_domains, 1, 1);
  f.set_check(f_twin, true);
  handle_pending();
  const gui::Image open = f.grab_cell(f_domains, 1, 1);
  ASSERT_GT(closed.width, 0);
  ASSERT_EQ(open.width, closed.width);
  EXPECT_NE(closed.at(1, closed.height / 2), open.at(1, open.height / 2));
  // The main window: its status bar names the folder and the code.
  const gui::Image root = gui::grab_window(0);
  EXPECT_EQ(root.width, gui::window_width(0));
  EXPECT_EQ(gui::status_text(1), "Work Directory:");
  EXPECT_EQ(gui::status_text(4), "demo");

  EXPECT_FALSE(command(cmd_exit));
}

TEST(GreduxaProgram, StaysUpTwoSecondsWithNothingOnStandardError) {
  const fs::path dir = fs::path(KLVR_TEST_WORK_DIR) / "child";
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::copy_file(klvr_test::source_path("examples/reduxa/demo.red"), dir / "demo.red");
  const klvr_test::Quiet_Start run = klvr_test::start_and_end_after_two_seconds(GREDUXA_EXE, dir, {"demo.red"});
  ASSERT_TRUE(run.started);
  EXPECT_TRUE(run.up) << "greduxa ended early";
  EXPECT_EQ(run.own_err, "");
}

}  // namespace
