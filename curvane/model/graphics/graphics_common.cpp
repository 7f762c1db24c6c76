/*
 * Works out, for both plot exports, which points are kept, where graduations fall, and where each
 * reflection label stands and what it says. Nothing is written here: the functions read the shared
 * plot state and return plain values, so the limits, scales and patterns must be set beforehand.
 * For labels, a caller first asks for the reflection pattern, stops on 0, then gets a height and a
 * text for each reflection and jumps over as many entries as the label has merged.
 */
#include "curvane/model/graphics/graphics_common.h"

#include <algorithm>
#include <cmath>

#include "curvane/model/plot/limits.h"
#include "curvane/model/plot/plot_state.h"
#include "curvane/model/plotfiles/plot_files.h"
#include "curvane/model/shell/macros.h"
#include "platform/runtime/ftext.h"

namespace curvane {

bool point_left_out(int i, int n) {
  if (nombre_de_regions_exclues > 0) return test_zone_exclue(i, n);
  // A Jana profile: the points where both observed and calculated are
  // (near) zero, tested only where both patterns have the point.
  if (!prof_fit_type.JANA2000_2006) return false;
  // Both patterns must exist and reach point i before the test below reads them; a point that only
  // one of them has is kept.
  if (nombre_de_points.ubound() < 2 || i > nombre_de_points(1) || i > nombre_de_points(2)) return false;
  return Y(i, 1) < eps && Y(i, 2) < eps;
}

export_graduations_t export_graduations(int axis) {
  export_graduations_t g;
  const int nb = axis == 1 ? grad_X.nb : grad_Y.nb;
  const float step = axis == 1 ? div_x : div_y, first = axis == 1 ? borne_inf_x : borne_inf_y;
  for (int k = 0; k <= nb; ++k) {
    // Each value is computed from k rather than by repeated addition, so rounding does not build
    // up. With first 10, step 2.5 and nb 4 the values are 10, 12.5, 15, 17.5 and 20.
    const float v = static_cast<float>(k) * step + first;
    g.values.push_back(v);
    g.decimals = std::max(g.decimals, determ_format(v, axis == 1 ? 4 : 8));
  }
  return g;
}

// Automatic limits spread the graduations evenly: k 2 of nb 5 on a length of 9000 gives 3600. With
// a fixed limit the value itself decides: 30 in a window from 20 with a span of 40 gives 2250, and
// a value of 10 gives -2250, outside the frame.
float graduation_offset(int axis, int k, float value, float length) {
  const bool automatic = axis == 1 ? auto_first_grad_X && auto_last_grad_X : auto_first_grad_Y && auto_last_grad_Y;
  const int nb = axis == 1 ? grad_X.nb : grad_Y.nb;
  if (automatic) return nb == 0 ? 0.0f : static_cast<float>(k) * length / static_cast<float>(nb);
  const float span = axis == 1 ? delta_x : delta_y;
  const float start = axis == 1 ? zoom_Xmin : zoom_Ymin;
  return span == 0.0f ? 0.0f : (value - start) / span * length;
}

int reflection_pattern() {
  if (!indices_hkl.write && !write_position) return 0;
  if (file_type.multi_scans) return 0;  // every slot a scan
  int r = nb_pattern_to_plot + 1;
  if (file_type.MIC) r = num_file_on_screen;
  else if (prof_fit_type.Tessaro || prof_fit_type.Rietan2000 || prof_fit_type.JANA2000_2006) r = 4;
  else if (peak_search) r = 5;
  // No slot past the arrays: with every slot a loaded pattern, no list of
  // reflections follows them.
  return r >= 1 && r <= nombre_de_points.ubound() && r <= X.cols() ? r : 0;
}

float reflection_height(int i, int r, float x) {
  if (file_type.MIC) return Y(i, num_file_on_screen);
  // On the peak: the highest of the profile around the reflection, the
  // neighbours taken inside pattern 1.
  const int n1 = nombre_de_points(1);
  if (n1 < 1) return Y(i, r);
  int k = n1;
  // The X values of pattern 1 must ascend, since the search stops at the first point beyond x. For
  // points at 10.0, 10.1, 10.2 and 10.3 and x 10.15, k is 3 and points 3, 2 and 1 are compared.
  for (int j = 2; j <= n1; ++j)
    if (X(j, 1) > x) {
      k = j;
      break;
    }
  auto y1 = [&](int j) { return Y(std::clamp(j, 1, n1), 1); };
  float y = std::max({y1(k), y1(k - 1), y1(k - 2)});
  if (nombre_de_points.ubound() >= 2 && k <= nombre_de_points(2)) y = std::max(y, Y(k, 2));
  return y;
}

reflection_label_t reflection_label(int i, int r, float lambda, bool all_merged) {
  reflection_label_t label;
  const float x = X(i, r);
  const reflection_t& ref = H_ref(i);
  const std::string position = write_position ? reflection_position_text(x, ref.i_phase, lambda) : std::string();
  if (!indices_hkl.write) {
    label.text = position;
    return label;
  }
  std::string L(rt::trim(ref.hkl)), last;
  for (int j = i + 1; j <= nombre_de_points(r); ++j) {
    // The callers skip as many following entries as are counted here, which relies on equal
    // positions being adjacent.
    if (std::fabs(X(j, r) - x) < 0.00001f) {
      ++label.merged;
      if (all_merged) L += " " + std::string(rt::trim(H_ref(j).hkl));
      else last = std::string(rt::trim(H_ref(j).hkl));
    }
  }
  // Only the first and last indices are joined in this mode: 1 1 1, 2 0 0 and 2 1 0 become 1 1 1 2
  // 1 0.
  if (!all_merged && label.merged > 0) L += " " + last;
  const bool profile = prof_fit_type.Tessaro || prof_fit_type.Rietan2000 || prof_fit_type.JANA2000_2006;
  if (profile && ref.i_vk != 0) L += " +k" + std::to_string(ref.i_vk);
  if (prof_fit_type.Tessaro && ref.i_phase >= 1 && ref.i_phase <= write_indices_reflexion.size() &&
      !write_indices_reflexion(ref.i_phase))
    L.clear();
  label.text = std::string(rt::trim(L)) + " " + std::string(rt::trim(position));
  return label;
}

}  // namespace curvane
