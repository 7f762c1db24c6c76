/*
 * Compares the clicked amorphous background with the intensities of pattern 1.
 * crystallinity_procedure() raises the shared flag and arms the mouse; once the points are chosen,
 * crystallinity_rate() asks crystallinity_value() for the number, lowers the flag and shows the
 * result or the refusal.
 */
#include "curvane/model/calc/crystallinity.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "curvane/model/calc/background_points.h"
#include "curvane/model/calc/peak_search.h"
#include "curvane/model/plot/dialog_fields.h"
#include "curvane/model/plot/plot_state.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "platform/runtime/format.h"

namespace curvane {

void crystallinity_procedure() {
  calcul_crystallinity_rate = true;
  background_mouse_mode();
}

std::optional<float> crystallinity_value() {
  if (Npat < 2) return std::nullopt;
  const int M = nombre_de_points(Npat), N = nombre_de_points(1);
  if (M < 2) return std::nullopt;
  // The interval search needs ascending abscissae; the clicks come in any
  // order.
  std::vector<float> bx(static_cast<std::size_t>(M)), by(static_cast<std::size_t>(M));
  // The order holds point numbers from 1, as X and Y expect, while bx and by count from 0.
  std::vector<int> order(static_cast<std::size_t>(M));
  std::iota(order.begin(), order.end(), 1);
  std::stable_sort(order.begin(), order.end(), [](int a, int b) { return X(a, Npat) < X(b, Npat); });
  for (int k = 0; k < M; ++k) {
    bx[static_cast<std::size_t>(k)] = X(order[static_cast<std::size_t>(k)], Npat);
    by[static_cast<std::size_t>(k)] = Y(order[static_cast<std::size_t>(k)], Npat);
  }
  float T = 0.0f, B = 0.0f;
  int count = 0;
  for (int j = 1; j <= N; ++j) {
    const float x = X(j, 1);
    if (x < bx.front() || x > bx.back()) continue;
    // The first enclosing interval takes the point and the loop stops, so a point lying exactly on
    // a clicked abscissa is not summed twice.
    for (std::size_t k = 0; k + 1 < bx.size(); ++k) {
      if (!(bx[k] <= x && x <= bx[k + 1])) continue;
      const float w = bx[k + 1] - bx[k];
      // Between (10, 100) and (20, 200) the background at 15 is 150. Two clicks at one abscissa
      // give w = 0, and the first height is used instead of dividing.
      B += w > 0.0f ? by[k] + (by[k + 1] - by[k]) * (x - bx[k]) / w : by[k];
      T += Y(j, 1);
      ++count;
      break;
    }
  }
  if (count == 0 || T == 0.0f) return std::nullopt;
  return 1.0f - B / T;
}

void crystallinity_rate() {
  const std::optional<float> rate = crystallinity_value();
  // Lowered before the result is tested, so a refusal disarms the mode too.
  calcul_crystallinity_rate = false;
  if (!rate) {
    message_box(crystallinity_refusal, "Curvane message: ");
    dessin();
    return;
  }
  info_text = " > Estimated crystallinity rate of polymer: " + rt::fmt("(F6.2)", *rate);
  message_box(info_text, "Curvane message: ");
  if (peak_search_hooks.background_points_window) peak_search_hooks.background_points_window({" ", info_text});
  dessin();
}

}  // namespace curvane
