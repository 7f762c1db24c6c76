// The fixture of the plot dialogs' model tests: the shell's fixture with
// the arrays allocated and a fresh start, the plot dialogs' state at its
// start-up values, the log on (its lines recorded as the window shows
// them) and the redraws counted.
#pragma once

#include <string>
#include <vector>

#include "curvane/model/plot/dialog_fields.h"
#include "curvane/model/shell/init_param.h"
#include "tests/curvane/model/shell_fixture.h"

// n curves titled "curve k" of the same X values (Y = 100 k + i), all
// drawn.
inline void load_test_curves(int n, const std::vector<float>& x) {
  using namespace curvane;
  Npat = n;
  sup = 0;
  for (int k = 1; k <= n; ++k) {
    nombre_de_points(k) = static_cast<int>(x.size());
    trace_pattern(k) = true;
    data_file(k).title = "curve " + std::to_string(k);
    for (int i = 1; i <= static_cast<int>(x.size()); ++i) {
      X(i, k) = x[static_cast<std::size_t>(i - 1)];
      Y(i, k) = 100.0f * static_cast<float>(k) + static_cast<float>(i);
    }
  }
}

class PlotDialogTest : public CurvaneModelTest {
 protected:
  int redraws = 0;

  void SetUp() override {
    CurvaneModelTest::SetUp();
    using namespace curvane;
    allocate_arrays();
    init_param();
    plot_hooks = {};
    shell_hooks.dessin = [this] { ++redraws; };
    log_file = true;
    click_on_ok = false;
    cadre = {};
    GLB1 = GLB8 = GLB9 = 0.0f;
    shift_x = shift_y = total_shift_x = total_shift_y = 0.0f;
    shift_X_input = shift_Y_input = same_for_all = false;
    common_offset_X = common_offset_Y = 0.0f;
    tics_space = {20.0f, 1.0f};
    prf_diff_shift = 0.1875f;
    grad_X = grad_Y = {};
    grad_auto_X = grad_auto_Y = true;
    X_tics_number = Y_tics_number = 5;
    grille_X = grille_Y = false;
    klvr_profile_fit::fitparams = {};  // the fit's record, which vs shows
    my_U = my_V = my_W = my_X = my_Y = my_Z = 0.0f;
    ain = afin = 0.0f;
  }

  static void load_curves(int n, const std::vector<float>& x) { load_test_curves(n, x); }

  // The log lines since the last call, as the window shows them.
  std::vector<std::string> take_log() {
    std::vector<std::string> lines;
    for (const std::string& l : window_lines)
      if (!l.empty()) lines.push_back(l);
    window_lines.clear();
    return lines;
  }
};
