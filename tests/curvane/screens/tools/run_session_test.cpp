// The refinement command as its user runs it: "Run Tessaro" from the menu,
// nacl.pcr chosen in the open dialog, tessarun (found in PATH) refines it
// in the data folder, and the last-directory file names the run; then a
// second run cancelled, and Exit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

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

}  // namespace
