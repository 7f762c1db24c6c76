// The refinement command as its user runs it: "Run Tessaro" from the menu,
// nacl.pcr chosen in the open dialog, tessarun (found in PATH) refines it
// in the data folder, and the last-directory file names the run; then a
// second run cancelled, and Exit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "curvane/screens/shell/dispatcher.h"
#include "tests/curvane/screens/session.h"

namespace {

using namespace curvane_test;

TEST(CurvaneRunSession, RunTessaroFromTheMenu) {
  const fs::path dir = scratch_session("run_session");
  const fs::path work = dir / "nacl";
  fs::create_directories(work);
  for (const char* f : {"nacl.pcr", "nacl.dat"})
    fs::copy_file(klvr_test::source_path(std::string("examples/nacl/") + f), work / f);
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (fs::path(TESSARUN_PROGRAM).parent_path().string() + ":" + path).c_str(), 1);
  setenv("TESSARO", dir.c_str(), 1);
  const int code = run_main(
      {[&] {
         klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
           ASSERT_TRUE(m.is_file_dialog());
           EXPECT_EQ(m.title(), "Select Tessaro input file");
           m.choose_file((work / "nacl.pcr").string());
         });
         klvr_gui_test::click_menu(917);
       },
       [&] {
         EXPECT_TRUE(fs::exists(work / "nacl.prf"));
         EXPECT_TRUE(fs::exists(work / "nacl.sum"));
         EXPECT_EQ(klvr_test::read_file(dir / "home" / ".tessaro_dir"), work.string() + "\nnacl\n");
         fs::remove(work / "nacl.prf");
         klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) { m.cancel(); });
         klvr_gui_test::click_menu(917);
       },
       [&] {
         EXPECT_FALSE(fs::exists(work / "nacl.prf")) << "a cancelled choice runs nothing";
         klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) { m.press("Yes"); });
         klvr_gui_test::click_menu(16385);
       }});
  setenv("PATH", path.c_str(), 1);
  unsetenv("TESSARO");
  EXPECT_EQ(code, 0);
  klvr_gui_test::expect_all_handled();
}

TEST(CurvaneRunSession, SequentialRunFromTheMenu) {
  const fs::path dir = scratch_session("seq_session");
  const fs::path work = dir / "nacl";
  fs::create_directories(work);
  fs::copy_file(klvr_test::source_path("examples/nacl/nacl.pcr"), work / "nacl.pcr");
  for (int i = 1; i <= 3; ++i)
    fs::copy_file(klvr_test::source_path("examples/nacl/nacl.dat"), work / ("pat" + std::to_string(i) + ".dat"));
  const std::string original = klvr_test::read_file(work / "nacl.pcr");
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (fs::path(TESSARUN_PROGRAM).parent_path().string() + ":" + path).c_str(), 1);
  setenv("TESSARO", dir.c_str(), 1);
  std::vector<std::string> legends;
  const int code = run_main(
      {[&] {
         klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
           ASSERT_TRUE(m.is_file_dialog());
           m.choose_file((work / "nacl.pcr").string());
           klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& d) {
             EXPECT_EQ(d.title(), "Sequential mode of Tessaro:");
             EXPECT_EQ(d.field_text(1026), "nacl.pcr");
             d.set_field_text(1028, "pat");
             d.set_field_text(1030, "1");
             d.set_field_text(1032, "3");
             d.set_check(1034, true);  // reflection files
             d.press("OK");
             klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& q) {
               EXPECT_EQ(q.text(), "Do you want to skip refined background parameters  ?");
               q.press("Yes");
               klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& c) {
                 EXPECT_EQ(c.title(), "SEQ file: nacl.seq");
                 c.set_check(1025 + 12, true);  // curve 13, Cell_A
                 c.press("OK");
               });
             });
           });
         });
         // The toolbar's "Run Tessaro in sequential mode" button.
         int id = 918, w = 0, wp = 0, lp = 0;
         curvane::rw_control(id, w, wp, lp);
       },
       [&] {
         EXPECT_EQ(klvr_test::read_file(work / "nacl.pcr"), original);
         EXPECT_TRUE(fs::exists(work / "nacl_final.pcr"));
         EXPECT_TRUE(fs::exists(work / "nacl.seq"));
         ASSERT_EQ(curvane::nb_pattern_to_plot, 1);
         EXPECT_TRUE(curvane::data_file(curvane::num_file_on_screen).title.starts_with("Cell_A"));
         klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) { m.press("Yes"); });
         klvr_gui_test::click_menu(16385);
       }});
  setenv("PATH", path.c_str(), 1);
  unsetenv("TESSARO");
  EXPECT_EQ(code, 0);
  klvr_gui_test::expect_all_handled();
}

}  // namespace
