// The main road of the plotting side, driven offscreen: tessarun refines
// the example NaCl job in a scratch folder, Curvix is started without a
// file, File > Open Rietveld/Profile file takes the run's nacl.prf and the
// plot shows it in 2theta (a golden of the window); X space > d-space then
// puts every reflection's tick at the d of the run's reflection list.
// ctest-labels: golden
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "curvix/screens/main/curvix_main.h"
#include "curvix/model/state/initialize.h"
#include "curvix/model/state/initialize_preferences.h"
#include "curvix/screens/files/file_openers.h"
#include "curvix/model/state/modes.h"
#include "curvix/model/state/plot_limits.h"
#include "curvix/model/state/profile_records.h"
#include "curvix/screens/state/resources.h"
#include "platform/gui/graphics.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/system.h"
#include "tests/curvix/screens/program/scratch_session.h"
#include "tests/support/files.h"
#include "tests/support/gui_driver.h"
#include "tests/support/oracle.h"

namespace fs = std::filesystem;

namespace {

class CurvixPrfProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    old_dir_ = fs::current_path();
    home_ = curvix_test::scratch_home(old_dir_, ::testing::UnitTest::GetInstance()->current_test_info()->name());
    klvr_gui_test::start();
    rt::throw_on_stop();
    rt::assign(crv::suitedir, "");
  }
  void TearDown() override {
    klvr_gui_test::expect_all_handled();
    if (gui::started()) crv::curvix_end();
    fs::current_path(old_dir_);
  }
  void saved_preferences() { ASSERT_TRUE(curvix_test::save_preferences()); }
  bool handle_pending() {
    while (gui::pending_messages() > 0)
      if (!crv::curvix_handle(gui::poll_message())) return false;
    return true;
  }
  uint32_t at_data(float x, float y) {
    gui::gr_select(crv::main_window.pane);
    crv::set_plot_frame();
    float gx, gy;
    int px, py;
    gui::data_to_gr(x, y, gx, gy);
    gui::gr_to_pixel(gx, gy, px, py);
    return gui::grab(crv::main_window.pane).at(px, py);
  }
  fs::path home_, old_dir_;
};

// The d column of the run's reflection list.
std::vector<float> hkl_d(const fs::path& hkl) {
  std::vector<float> d;
  for (const std::string& line : klvr_test::read_lines(hkl)) {
    std::istringstream s(line);
    int h, k, l, m;
    float sf, tt, dd;
    if (s >> h >> k >> l >> m >> sf >> tt >> dd) d.push_back(dd);
  }
  return d;
}

TEST_F(CurvixPrfProgram, RefinedExampleOpenedAndShownInDSpace) {
  saved_preferences();
  klvr_test::write_file("nacl.pcr", klvr_test::read_file(klvr_test::source_path("examples/nacl/nacl.pcr")));
  klvr_test::write_file("nacl.dat", klvr_test::read_file(klvr_test::source_path("examples/nacl/nacl.dat")));
  const klvr_test::ProcessResult run = klvr_test::run_process(KLVR_TESSARUN, {"nacl"});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  rt::set_command_line({"curvix"});
  ASSERT_TRUE(crv::curvix_start());
  ASSERT_TRUE(handle_pending());
  const std::string prf = fs::absolute("nacl.prf").string();
  klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) { m.choose_files({prf}); });
  klvr_gui_test::click_menu(crv::menu_ids::open_prf);
  ASSERT_TRUE(handle_pending());
  klvr_gui_test::expect_all_handled();
  ASSERT_EQ(crv::nperfiles, 1);
  EXPECT_EQ(crv::profileprfactive, 1);
  EXPECT_EQ(rt::trim(crv::xspace), "2theta");
  EXPECT_EQ(rt::trim(crv::recentfiles(1)), prf);
  EXPECT_EQ(klvr_gui_test::compare_with_golden(gui::grab(crv::main_window.pane),
                                               "tests/curvix/screens/prf/golden/nacl_prf_window.png", false),
            "");

  // The excluded region 0 .. 20 has no d at its lower limit: the
  // conversion says so and drops it.
  std::string box;
  klvr_gui_test::on_next_modal([&box](klvr_gui_test::Modal& m) {
    box = m.text();
    m.press("OK");
  });
  klvr_gui_test::click_menu(crv::menu_ids::to_d);
  ASSERT_TRUE(handle_pending());
  EXPECT_EQ(box, "The excluded region No.   1 of\rnacl.prf contains an invalid value.\rThis excluded region will be deleted");
  EXPECT_EQ(crv::profiles_info(1).nexcl, 0);
  klvr_gui_test::expect_all_handled();
  ASSERT_EQ(rt::trim(crv::xspace), "d-space");
  const crv::Profile_Info& info = crv::profiles_info(1);
  const std::vector<float> d = hkl_d("nacl.hkl");
  ASSERT_EQ(d.size(), 16u);
  gui::write_png(gui::grab(crv::main_window.pane), "d_space.png");
  const crv::PRF_Band& b = crv::prf_band;
  const uint32_t tick = crv::rgb_to_layer(crv::pref_prf.tickcolour);
  const float middle = b.diff_base + 0.5f * (b.top[0] + b.bottom[0]);
  for (float dd : d) {
    bool listed = false;
    for (int r = 1; r <= info.nrefl; ++r) listed = listed || std::abs(info.refl_pos(r) - dd) <= 5e-6f * dd;
    EXPECT_TRUE(listed) << dd;
    // Ticks off the frame's borders.
    const float margin = 0.01f * (crv::main_window.plotxmax - crv::main_window.plotxmin);
    if (dd > crv::main_window.plotxmin + margin && dd < crv::main_window.plotxmax - margin) {
      EXPECT_EQ(at_data(dd, middle), tick) << dd;
    }
  }
}

}  // namespace
