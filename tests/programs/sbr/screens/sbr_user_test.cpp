// A whole session as the user runs it, in a copy of examples/nacl: the
// README's start (HOME and TESSARO in scratch folders), "Search Input
// Files" picks nacl.pcr, the settings dialog blanks the prefix and names
// the console refinement program, its button starts the built tessarun
// (first on PATH) on the job, and dialog 101 writes tessaro.dim; the
// window as it then looks; the built sbr started by that line stays up.
#include <cstdlib>

#include "platform/gui/graphics.h"
#include "programs/sbr/model/sbr_dimensions.h"
#include "programs/sbr/model/sbr_files.h"
#include "tests/programs/sbr/screens/sbr_window_fixture.h"
#include "tests/support/processes.h"

namespace {

using sbr_window_test::SbrWindow;
namespace drv = klvr_gui_test;
namespace fs = std::filesystem;

class SbrUser : public SbrWindow {
 protected:
  void SetUp() override {
    SbrWindow::SetUp();
    fs::copy(klvr_test::source_path("examples/nacl"), work(), fs::copy_options::recursive);
    fs::current_path(work());
    // The built refinement program first on PATH.
    setenv("PATH", (fs::path(TESSARUN_PROGRAM).parent_path().string() + ":" + old_path_).c_str(), 1);
  }
};

// The cell edge a of the summary's first "Cell parameters" block.
double cell_a(const fs::path& sum) {
  const std::vector<std::string> lines = klvr_test::read_lines(sum);
  for (std::size_t i = 0; i + 1 < lines.size(); ++i)
    if (lines[i].find("Cell parameters") != std::string::npos) return std::atof(lines[i + 1].c_str());
  return 0.0;
}

TEST_F(SbrUser, SearchSettingsRefinementDimensions) {
  ASSERT_TRUE(start({"nacl.pcr"}));
  ASSERT_TRUE(handle_pending());
  const std::string pcr = (work() / "nacl.pcr").string();
  drv::on_next_modal([&](drv::Modal& m) {
    EXPECT_EQ(m.title(), "Select Tessaro Suite Files");
    m.choose_file(pcr);
  });
  ASSERT_TRUE(toolbar(40005));
  EXPECT_EQ(gui::status_text(4), "nacl");
  EXPECT_EQ(gui::status_text(6), "PCR");
  drv::on_next_modal([](drv::Modal& m) {
    EXPECT_EQ(m.field_text(1045), "xterm -e");
    m.set_field_text(1045, "");  // no terminal offscreen
    m.set_field_text(1011, "tessarun");
    m.press("OK");
  });
  ASSERT_TRUE(menu(40010));
  ASSERT_TRUE(toolbar(40104));
  // The job runs on its own; its summary holds the refined cell.
  const fs::path sum = work() / "nacl.sum";
  for (int i = 0; i < 1200 && !(fs::exists(sum) && cell_a(sum) > 0.0); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_NEAR(cell_a(sum), 5.6402, 5e-4);

  drv::on_next_modal([](drv::Modal& m) {
    EXPECT_EQ(m.spin_value(1048), sbr::standard_limits[0]);
    m.press("OK");
  });
  ASSERT_TRUE(menu(40071));
  const fs::path dim = root_ / "suite" / "tessaro.dim";
  ASSERT_TRUE(fs::exists(dim));
  EXPECT_EQ(klvr_test::read_lines(dim).size(), 5u);
  EXPECT_EQ(sbr::read_dimensions(dim.string()).limits, sbr::standard_limits);

  // The window: title, menu, toolbar and the status bar's directory,
  // code and type.
  gui::pump_display(true);
  const gui::Image shot = gui::grab_window(0);
  if (const char* keep = std::getenv("SBR_SHOT")) gui::write_png(shot, keep);
  ASSERT_GT(shot.height, 40);
  EXPECT_EQ(gui::status_text(2), sbr::display_directory(work().string() + "/"));
  long dark = 0;
  for (int x = 0; x < shot.width; ++x) dark += (shot.at(x, shot.height - 8) & 0xff) < 0x60;
  EXPECT_GT(dark, 20);  // the status bar's text
  // A golden of the parts of the window that do not hold the scratch
  // folder's name or the date: the toolbar row.
  gui::Image bar;
  bar.width = std::min(shot.width, 600);
  bar.height = 26;
  for (int y = 0; y < bar.height; ++y)
    for (int x = 0; x < bar.width; ++x) bar.pixels.push_back(shot.at(x, 20 + y));
  EXPECT_EQ(drv::compare_with_golden(bar, "tests/programs/sbr/screens/golden/toolbar.png", false), "");
  sbr_window::sbr_end();
  const std::string set = klvr_test::read_file(settings_file());
  EXPECT_NE(set.find("  Prefix = \n"), std::string::npos);
  EXPECT_NE(set.find("  Tessaro = tessarun\n"), std::string::npos);
}

TEST_F(SbrUser, TheBuiltProgramStaysUpQuietly) {
  const klvr_test::Quiet_Start r = klvr_test::start_and_end_after_two_seconds(
      SBR_EXE, work(), {"nacl.pcr"}, {"TESSARO=" + (root_ / "suite").string()});
  EXPECT_TRUE(r.started);
  EXPECT_TRUE(r.up);
  EXPECT_EQ(r.own_err, "");
}

}  // namespace
