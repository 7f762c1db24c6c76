// gnormode as its user runs it: the README's line, `gnormode pnma.smb` in
// a copy of examples/gnormode (a pnma.qzf of another structure beside the
// .smb), through the program's start and the driver's hands only: Run
// (normode, found on PATH, given pnma.smb), the listing in the viewer (the
// same as `normode pnma.smb` writes), the block file, Save as cancelled,
// Exit. The dialog checked by probes and a golden. Then the built
// executable as a child stays up two seconds, quiet.
// ctest-labels: golden
#include <filesystem>

#include "tests/programs/gnormode/screens/gnormode_fixture.h"
#include "tests/support/oracle.h"
#include "tests/support/processes.h"

namespace {

namespace fs = std::filesystem;

// The listing of normode's own run on the example's .smb file.
std::string normode_alone(const fs::path& dir) {
  fs::create_directories(dir);
  for (const char* n : {"pnma.smb", "pnma.qzf"})
    fs::copy_file(klvr_test::source_path(std::string("examples/gnormode/") + n), dir / n,
                  fs::copy_options::overwrite_existing);
  const fs::path here = fs::current_path();
  fs::current_path(dir);
  const klvr_test::ProcessResult r = klvr_test::run_process(NORMODE_PROGRAM, {"pnma.smb"}, "");
  fs::current_path(here);
  EXPECT_EQ(r.status, 0) << r.err;
  return klvr_test::read_file(dir / "pnma.nrbx");
}

TEST_F(Gnormode, TheReadmeSession) {
  start({"pnma.smb"});
  klvr_gui_test::Modal f = form();
  std::string listing, title;
  read_editor(&listing, &title);
  ASSERT_TRUE(command(cmd_run));
  EXPECT_EQ(title, "Normode Text Editor");
  const std::string nrbx = klvr_test::read_file(dir_ / "pnma.nrbx");
  EXPECT_EQ(nrbx, normode_alone(dir_ / "alone"));
  EXPECT_NE(nrbx.find("Symbol of the space group: P n m a"), std::string::npos);  // not the qzf's F m -3 m
  EXPECT_EQ(listing, nrbx.substr(0, listing.size()));
  ASSERT_GT(listing.size(), 200u);
  std::string blocks;
  read_editor(&blocks);
  ASSERT_TRUE(command(cmd_tsx));
  EXPECT_EQ(blocks, klvr_test::read_file(dir_ / "pnma.tsx").substr(0, blocks.size()));

  const std::string smb = klvr_test::read_file(dir_ / "pnma.smb");
  f.set_field_text(f_title, "not saved");
  cancel_dialog();
  ASSERT_TRUE(command(cmd_save_as));
  EXPECT_EQ(klvr_test::read_file(dir_ / "pnma.smb"), smb);

  EXPECT_TRUE(f.enabled(f_atoms));
  f.set_field_text(f_work_dir, "/tmp/gnormode");  // the scratch path differs by machine
  EXPECT_EQ(klvr_gui_test::compare_with_golden(f.grab(), "tests/programs/gnormode/golden/dialog_pnma.png", false),
            "");
  f.set_field_text(f_work_dir, dir_.string());
  // The atom grid drawn open, then closed at the count 0; the main window
  // around the dialog.
  const gui::Image open = f.grab_cell(f_atoms, 2, 1);
  f.set_spin(f_n_atoms, 0);
  handle_pending();
  const gui::Image closed = f.grab_cell(f_atoms, 2, 1);
  ASSERT_GT(open.width, 0);
  ASSERT_EQ(open.width, closed.width);
  EXPECT_NE(open.at(open.width / 2, open.height / 2), closed.at(closed.width / 2, closed.height / 2));
  f.set_field_text(f_work_dir, "/tmp/gnormode");
  const gui::Image root = gui::grab_window(0);
  f.set_field_text(f_work_dir, dir_.string());
  EXPECT_EQ(root.width, gui::window_width(0));
  EXPECT_EQ(klvr_gui_test::compare_with_golden(root, "tests/programs/gnormode/golden/window_pnma.png", false), "");
  EXPECT_FALSE(command(cmd_exit));
}

TEST(GnormodeProgram, StaysUpTwoSecondsWithNothingOnStandardError) {
  const fs::path dir = fs::path(KLVR_TEST_WORK_DIR) / "child";
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::copy_file(klvr_test::source_path("examples/gnormode/pnma.smb"), dir / "pnma.smb");
  const klvr_test::Quiet_Start run = klvr_test::start_and_end_after_two_seconds(GNORMODE_EXE, dir, {"pnma.smb"});
  ASSERT_TRUE(run.started);
  EXPECT_TRUE(run.up) << "gnormode ended early";
  EXPECT_EQ(run.own_err, "");
}

}  // namespace
