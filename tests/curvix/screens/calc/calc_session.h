// The drawing-test main window of Curvix (tests/curvix/screens/plot) for the
// calculation commands, with hands for the boxes they show: each box's
// text is kept and its first button pressed; and the per-slot shift and
// factor sums of the Multiply Y / Shift X dialog back at their start.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "curvix/screens/calc/calculations.h"
#include "tests/curvix/screens/plot/plot_session.h"
#include "tests/support/gui_driver.h"

namespace curvix_calc_test {

using curvix_plot_test::add_profile;
using curvix_plot_test::points;
using curvix_plot_test::Profile_Spec;
using klvr_gui_test::Modal;

class CalcSession : public curvix_plot_test::PlotSession {
 protected:
  void SetUp() override {
    PlotSession::SetUp();
    crv::shiftsum = rt::Array1<float>(crv::max_profiles, 0.0f);
    crv::multprod = rt::Array1<float>(crv::max_profiles, 1.0f);
  }
  // The next box: its text kept in boxes, its first button pressed.
  void expect_box() {
    klvr_gui_test::on_next_modal([this](Modal& m) {
      boxes.push_back(m.text());
      m.press(m.buttons().front());
    });
  }
  static std::vector<float> y_of(int k) {
    std::vector<float> v;
    for (int i = 1; i <= crv::profiles(k).npts; ++i) v.push_back(crv::profiles(k).y(i));
    return v;
  }
  static std::vector<float> x_of(int k) {
    std::vector<float> v;
    for (int i = 1; i <= crv::profiles(k).npts; ++i) v.push_back(crv::profiles(k).x(i));
    return v;
  }
  static std::string type_of(int k) { return std::string(crv::profiles_info(k).prof_type.trimmed()); }
  static std::string name_of(int k) { return std::string(crv::profiles_info(k).filename.trimmed()); }
  static std::string title_of(int k) { return std::string(crv::profiles(k).title.trimmed()); }
  // A profile of n points at x = 10, 10.5, ... with the intensities of f.
  template <class F>
  static int add_pattern(int n, F f, const std::string& type = "DATA", const std::string& name = "test.dat") {
    std::vector<float> y;
    for (int i = 1; i <= n; ++i) y.push_back(static_cast<float>(f(i)));
    Profile_Spec s = points(10.0f, 0.5f, y, type);
    s.filename = name;
    return add_profile(s);
  }
  std::vector<std::string> boxes;
};

}  // namespace curvix_calc_test
