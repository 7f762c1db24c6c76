// gvalsum as its user runs it: the README's line, `gvalsum srtio3.qzf` in
// a copy of examples/valsum, through the program's start and the driver's
// hands only: Run (valsum, found on PATH, writes the listing that the
// viewer shows), the summary, Save as cancelled, a second run after an
// edit, Exit. The window and the dialog checked by probes and a golden.
// Then the built executable started as a child stays up two seconds with
// nothing of its own on standard error.
// ctest-labels: golden
#include <filesystem>

#include "tests/programs/gvalsum/screens/gvalsum_fixture.h"
#include "tests/support/processes.h"

namespace {

namespace fs = std::filesystem;

// The bond-valence sum that the listing gives an atom ("Sums:" after its
// block), as text.
std::string sum_after(const std::string& listing, const std::string& atom) {
  const std::size_t at = listing.find("for atom: " + atom + " ");
  if (at == std::string::npos) return "";
  const std::size_t s = listing.find("Sums:", at);
  return s == std::string::npos ? "" : listing.substr(s + 9, 5);
}

TEST_F(Gvalsum, TheReadmeSession) {
  start({"srtio3.qzf"});
  klvr_gui_test::Modal f = klvr_gui_test::loaded_dialog(101);
  EXPECT_EQ(f.field_text(f_code), "srtio3");
  EXPECT_EQ(f.field_text(f_group), "P m -3 m");
  EXPECT_TRUE(f.checked(f_distances));
  EXPECT_EQ(f.field_text(f_dmax), " 3.200 2.800");

  std::string listing, title;
  read_editor(&listing, &title);
  ASSERT_TRUE(command(cmd_run));
  EXPECT_EQ(title, "Valsum Text Editor");
  // The file Run wrote keeps the user's comment lines.
  const std::string written = klvr_test::read_file(dir_ / "srtio3.qzf");
  for (const char* comment : {"\n!          x     y     z     B\n",
                              "\n! Distances up to 3.2 A, angles between bonds up to 2.8 A, polyhedra\n"})
    EXPECT_NE(written.find(comment), std::string::npos) << written;
  EXPECT_EQ(sum_after(listing, "Ti1"), "4.138") << listing.substr(0, 400);
  EXPECT_EQ(sum_after(listing, "Sr1"), "2.109");
  EXPECT_EQ(sum_after(listing, "O1"), "2.082");
  EXPECT_EQ(listing, klvr_test::read_file(dir_ / "srtio3.bvs").substr(0, listing.size()));
  // The same results as valsum run by hand on the README's input (after
  // the echo of the input, which Run wrote in its own layout): Run kept
  // its VDIST line, so the polyhedra's distortion is still listed.
  const fs::path by_hand = dir_ / "by_hand";
  fs::create_directories(by_hand);
  fs::copy_file(klvr_test::source_path("examples/valsum/srtio3.qzf"), by_hand / "srtio3.qzf");
  ASSERT_EQ(rt::execute_program(VALSUM_PROGRAM, {"srtio3"}, true, by_hand.string(), true), 0);
  const auto results = [](const std::string& bvs) {
    const std::size_t at = bvs.find("Metric information:");
    return at == std::string::npos ? bvs : bvs.substr(at);
  };
  const std::string hand = klvr_test::read_file(by_hand / "srtio3.bvs");
  EXPECT_NE(hand.find("Distortion for Coordination Polyhedra"), std::string::npos);
  EXPECT_EQ(results(klvr_test::read_file(dir_ / "srtio3.bvs")), results(hand));

  std::string summary;
  read_editor(&summary);
  ASSERT_TRUE(command(cmd_summary));
  EXPECT_NE(summary.find("4.138"), std::string::npos);

  // Save as cancelled: the input file is the one the run wrote.
  const std::string input = klvr_test::read_file(dir_ / "srtio3.qzf");
  f.set_field_text(f_title, "edited but not saved");
  cancel_dialog();
  ASSERT_TRUE(command(cmd_save_as));
  EXPECT_EQ(klvr_test::read_file(dir_ / "srtio3.qzf"), input);

  // The main window: menu and toolbar above its body, the dialog, with its
  // grids: the atoms' enabled,
  // the parameters' disabled.
  // The scratch folder's path differs from machine to machine.
  f.set_field_text(f_work_dir, "/tmp/valsum");
  const gui::Image root = gui::grab_window(0);
  f.set_field_text(f_work_dir, dir_.string());
  ASSERT_EQ(root.width, gui::window_width(0));
  EXPECT_EQ(klvr_gui_test::compare_with_golden(root, "tests/programs/gvalsum/golden/window_srtio3.png", false), "");
  EXPECT_TRUE(f.enabled(f_atoms));
  EXPECT_FALSE(f.enabled(f_bv));
  const gui::Image atoms = f.grab_cell(f_atoms, 1, 1);
  const gui::Image params = f.grab_cell(f_bv, 1, 1);
  ASSERT_GT(atoms.width, 0);
  ASSERT_GT(params.width, 0);
  EXPECT_NE(atoms.at(atoms.width / 2, atoms.height / 2), params.at(params.width / 2, params.height / 2));
  // The scratch folder's path differs from machine to machine.
  f.set_field_text(f_work_dir, "/tmp/valsum");
  EXPECT_EQ(klvr_gui_test::compare_with_golden(f.grab(), "tests/programs/gvalsum/golden/dialog_srtio3.png", false),
            "");
  f.set_field_text(f_work_dir, dir_.string());

  // A second job: two atoms' B changed, Run again on the same code.
  f.set_cell(f_atoms, 1, 3, "O1  O-2   0.5   0.5   0.0   0.9");
  read_editor(&listing);
  ASSERT_TRUE(command(cmd_run));
  EXPECT_NE(klvr_test::read_file(dir_ / "srtio3.qzf").find("Atom O1  O-2   0.5   0.5   0.0   0.9"), std::string::npos);
  EXPECT_EQ(sum_after(listing, "Ti1"), "4.138");
  EXPECT_EQ(f.cell_text(f_atoms, 1, 3), "O1  O-2   0.5   0.5   0.0   0.9");  // reloaded as typed

  EXPECT_FALSE(command(cmd_exit));
}

TEST(GvalsumProgram, StaysUpTwoSecondsWithNothingOnStandardError) {
  const fs::path dir = fs::path(KLVR_TEST_WORK_DIR) / "child";
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::copy_file(klvr_test::source_path("examples/valsum/srtio3.qzf"), dir / "srtio3.qzf");
  const klvr_test::Quiet_Start run = klvr_test::start_and_end_after_two_seconds(GVALSUM_EXE, dir, {"srtio3.qzf"});
  ASSERT_TRUE(run.started);
  EXPECT_TRUE(run.up) << "gvalsum ended early";
  EXPECT_EQ(run.own_err, "");
}

}  // namespace
