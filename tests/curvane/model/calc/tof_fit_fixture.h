// The fixture of the time-of-flight fit's tests: the constant-wavelength
// fit's fixture (patterns, boxes, "Continue ?" answered No) with a fresh
// time-of-flight state (two background points, nothing refined), its
// windows' lines recorded, and the start of a fit set from values.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "curvane/model/calc/tof_engine.h"
#include "curvane/model/calc/tof_fit_state.h"
#include "curvane/model/calc/tof_pik.h"
#include "tests/curvane/model/calc/cwl_fit_fixture.h"

class TofFitTest : public CwlFitTest {
 protected:
  std::vector<std::string> tof_chi2_lines, tof_result_lines;

  void SetUp() override {
    CwlFitTest::SetUp();
    using namespace curvane;
    namespace td = tof_diffraction;
    td::tof_params = {};
    td::tof_conditions = {};
    td::tof_conditions.corr_threshold = 50;
    td::tof_conditions.max_cycles = 60;
    td::nbac = 2;
    td::tof_dtt1 = 7476.91f;
    td::cont_flag = 0;
    td::tof_npeak = 0;
    data_tof = true;
    data_2theta = false;
    if (TSX_format.allocated()) TSX_format(TSX_format.lbound()) = 9;
    tof_fit_hooks = {};
    tof_fit_hooks.chi2_window_line = [this](std::string_view l) { tof_chi2_lines.emplace_back(l); };
    tof_fit_hooks.result_window_line = [this](std::string_view l) { tof_result_lines.emplace_back(l); };
  }
  void TearDown() override {
    curvane::tof_fit_hooks = {};
    CwlFitTest::TearDown();
  }

 public:
  struct Start {
    float alpha, beta, sig2, sig1, sig0, eta, b1, b2;
    // position, intensity, four shifts
    std::vector<std::array<float, 6>> peaks;
  };
  // The fit state over [x1, x2] from the values; nothing refined.
  static void set_start(float x1, float x2, const Start& s) {
    using namespace curvane;
    namespace td = tof_diffraction;
    td::tof_init = x1;
    td::tof_fin = x2;
    td::bkg_tof(1) = x1;
    td::bkg_tof(2) = x2;
    const float g[6] = {s.alpha, s.beta, s.sig2, s.sig1, s.sig0, s.eta};
    for (int k = 1; k <= 6; ++k) td::pv(k) = g[k - 1];
    td::pv(7) = s.b1;
    td::pv(8) = s.b2;
    npeak = td::tof_npeak = static_cast<int>(s.peaks.size());
    for (int j = 1; j <= npeak; ++j)
      for (int m = 0; m < 6; ++m) td::pv(td::peak_index(j) + m) = s.peaks[static_cast<std::size_t>(j - 1)][m];
    td::tof_params.n_par = td::parameter_count(npeak, 2);
    for (int k = 1; k <= td::tof_params.n_par; ++k) td::code(k) = 0;
  }
};
