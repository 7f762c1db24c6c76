// A main window of Curvix for the drawing tests: the layer started
// offscreen, the root window with its menu and drawing pane, the
// configuration and the default preferences, an empty profile store; and
// profiles built in the test (no reader needed), with the pixel of a point
// in data units on the pane.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "curvix/screens/main/model_hooks.h"
#include "curvix/model/state/calc_overlays.h"
#include "curvix/model/state/initialize.h"
#include "curvix/model/state/initialize_preferences.h"
#include "curvix/screens/state/mode_setters.h"
#include "curvix/screens/main/plot_window.h"
#include "curvix/model/state/profile_records.h"
#include "curvix/screens/state/resources.h"
#include "platform/gui/graphics.h"
#include "platform/gui/gui.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/stop.h"
#include "tests/support/gui_driver.h"

namespace curvix_plot_test {

// What a test profile holds beside its points.
struct Profile_Spec {
  std::string type = "DATA";
  std::string scat_var = "2theta";
  std::string title = "test pattern";
  std::string filename = "test.dat";
  std::vector<float> x = {}, y = {}, variance = {}, ycalc = {};
  int nphases = 0;
  std::vector<int> iphase = {};
  std::vector<float> refl_pos = {};
  std::vector<std::pair<float, float>> excluded = {};
};

// Fills the next slot of the store with the profile and returns its number.
inline int add_profile(const Profile_Spec& s) {
  const int k = ++crv::nperfiles;
  crv::Diffraction_Pattern& p = crv::profiles(k);
  crv::Profile_Info& info = crv::profiles_info(k);
  crv::clear_diffraction_pattern(p);
  crv::clear_profile_info(info);
  const int n = static_cast<int>(s.x.size());
  p.npts = n;
  p.title = s.title;
  p.scat_var = s.scat_var;
  p.x = rt::Array1<float>(n);
  p.y = rt::Array1<float>(n);
  p.variance = rt::Array1<float>(n);
  p.ycalc = rt::Array1<float>(n);
  p.alloc_x = p.alloc_y = p.alloc_variance = p.alloc_ycalc = true;
  p.has_y = true;
  p.has_variance = !s.variance.empty();
  p.has_ycalc = !s.ycalc.empty();
  for (int i = 1; i <= n; ++i) {
    p.x(i) = s.x[i - 1];
    p.y(i) = s.y[i - 1];
    p.variance(i) = s.variance.empty() ? 0.0f : s.variance[i - 1];
    p.ycalc(i) = s.ycalc.empty() ? 0.0f : s.ycalc[i - 1];
  }
  p.xmin = p.x(1);
  p.xmax = p.x(n);
  p.ymin = p.ymax = p.y(1);
  for (int i = 1; i <= n; ++i) {
    p.ymin = std::min(p.ymin, p.y(i));
    p.ymax = std::max(p.ymax, p.y(i));
  }
  info.filename = s.filename;
  info.prof_type = s.type;
  info.nphases = s.nphases;
  const int nr = static_cast<int>(s.refl_pos.size());
  info.nrefl = nr;
  info.iphase = rt::Array1<int32_t>(nr);
  info.refl_pos = rt::Array1<float>(nr);
  for (int r = 1; r <= nr; ++r) {
    info.iphase(r) = s.iphase[r - 1];
    info.refl_pos(r) = s.refl_pos[r - 1];
  }
  info.nexcl = static_cast<int>(s.excluded.size());
  for (int r = 0; r < info.nexcl; ++r) {
    info.excl_min[r] = s.excluded[r].first;
    info.excl_max[r] = s.excluded[r].second;
  }
  return k;
}

// Points at x = x0, x0 + step, ... with the intensities given.
inline Profile_Spec points(float x0, float step, std::vector<float> y, std::string type = "DATA") {
  Profile_Spec s;
  s.type = std::move(type);
  for (std::size_t i = 0; i < y.size(); ++i) s.x.push_back(x0 + step * static_cast<float>(i));
  s.y = std::move(y);
  return s;
}

class PlotSession : public ::testing::Test {
 protected:
  void SetUp() override { open(800, 600); }
  void open(int width, int height) {
    klvr_gui_test::start();
    crv::install_model_hooks();
    rt::throw_on_stop();
    crv::init_configure();
    crv::default_preferences();
    gui::root_open("Curvix", width, height);
    gui::menu_install(crv::main_menu);
    crv::main_window = crv::Main_Window{};
    crv::main_window.pane = gui::root_pane();
    crv::reset_profiles();
    crv::set_graphmode_none();
    crv::numpeaks = crv::numbackground = 0;
    crv::fitrange = crv::Fit_Range{};
    crv::fitpeaks = {};
    crv::numfitpeaks = 0;
    crv::plot_emptyscreen();
    gui::pump_display(true);
  }
  void TearDown() override {
    klvr_gui_test::expect_all_handled();
    crv::reset_profiles();
    if (crv::main_window.bitmap != 0 && gui::bitmap_exists(crv::main_window.bitmap))
      gui::bitmap_destroy(crv::main_window.bitmap);
    crv::main_window = crv::Main_Window{};
    gui::finish();
  }
  // Pixel of a point in data units of the drawn graph on the pane.
  static void pixel_of(float x, float y, int& px, int& py) {
    gui::gr_select(crv::main_window.pane);
    crv::set_plot_frame();
    float gx, gy;
    gui::data_to_gr(x, y, gx, gy);
    gui::gr_to_pixel(gx, gy, px, py);
  }
  // Pixel of a point in the window's unit box.
  static void pixel_of_units(float gx, float gy, int& px, int& py) {
    gui::gr_select(crv::main_window.pane);
    crv::set_plot_frame();
    gui::gr_to_pixel(gx, gy, px, py);
  }
  static std::uint32_t at_data(float x, float y) {
    int px, py;
    pixel_of(x, y, px, py);
    return gui::grab(crv::main_window.pane).at(px, py);
  }
  static std::uint32_t layer(int colour) { return crv::rgb_to_layer(colour); }
};

}  // namespace curvix_plot_test
