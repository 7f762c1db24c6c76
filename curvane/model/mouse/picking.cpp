/*
 * Turns clicks on the plot into points of lists that are themselves drawn as curves. Background
 * and selected points are appended to a new curve Npat, made by the first click; integration
 * limits, added points and removal marks go to the supplementary curve Npat + 1, with sup set to
 * 1. The validate functions for picked, added and removed points then copy, merge or compact them
 * into the shared lists and clear the mode flags. Npat must not change between the clicks of one
 * list, because the slots are computed from it.
 */
#include "curvane/model/mouse/picking.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numeric>
#include <vector>

#include "curvane/model/calc/crystallinity.h"
#include "curvane/model/mouse/coordinates.h"
#include "curvane/model/mouse/mouse_state.h"
#include "curvane/model/plot/plot_state.h"
#include "curvane/model/shell/curvane_math.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/status_layouts.h"
#include "platform/runtime/format.h"

namespace curvane {

std::string too_many_points_text() {
  return " ! A curve holds at most " + rt::fmt("(I0)", MaxPoints) + " points: point not taken !";
}

namespace {

struct data_point_t {
  float x = 0.0f, y = 0.0f;
  bool inside = false;
};
// Converts the click to data coordinates; the frame's edges count as inside. Callers must test
// inside before using x and y.
data_point_t data_point(float px, float py) {
  data_point_t p;
  get_position_curseur("X", px, p.x);
  get_position_curseur("Y", py, p.y);
  p.inside = first_X <= p.x && p.x <= last_X && first_y <= p.y && p.y <= last_y;
  return p;
}

// A point refused when no curve slot is free or the list is full; the
// counters are left as they were.
bool refused(pick_t& r, int count) {
  if (!sup_file) {
    r.status_text = no_free_curve_text;
    return true;
  }
  // count is the number before the new point, so a full list equals MaxPoints here; accepting the
  // point would need one row more than the capacity.
  if (count >= MaxPoints) {
    r.box_text = too_many_points_text();
    return true;
  }
  return false;
}

std::string list_line(int n, float x, float y) { return rt::fmt("(1X,I6,2(2X,F12.5))", n, x, y); }

// A picked list: the first point makes its curve after the loaded ones.
pick_t pick_into_list(float px, float py, int& count, const char* title) {
  delta_x = zoom_Xmax - zoom_Xmin;
  delta_y = zoom_Ymax - zoom_Ymin;
  pick_t r;
  const data_point_t p = data_point(px, py);
  if (!p.inside) return r;
  if (refused(r, count)) return r;
  r.accepted = true;
  ++count;
  // count refers to BG_num or selected_points_number. A value of 1 means a new list, which takes
  // the next slot, so resetting the count starts another curve instead of extending the last one.
  if (count == 1) {
    ++Npat;
    picked_list_curve = Npat;
    r.new_list = true;
  }
  sup = 0;
  X(count, Npat) = p.x;
  Y(count, Npat) = p.y;
  nombre_de_points(Npat) = count;
  trace_pattern(Npat) = true;
  data_file(Npat).title = title;
  plot_in_positive_order = true;
  if (prof_fit_type.Tessaro) longueur_d_onde(Npat) = longueur_d_onde(1);
  return r;
}

// Copies the first n points of the last curve, shifting from 1-based points to 0-based entries.
// The picked list must still be curve Npat; n = 0 leaves both vectors empty.
void take_list(std::vector<float>& x, std::vector<float>& y, int n) {
  x.assign(static_cast<std::size_t>(n), 0.0f);
  y.assign(static_cast<std::size_t>(n), 0.0f);
  for (int j = 1; j <= n; ++j) {
    x[static_cast<std::size_t>(j - 1)] = X(j, Npat);
    y[static_cast<std::size_t>(j - 1)] = Y(j, Npat);
  }
}

}  // namespace

pick_t background_click(float px, float py) {
  click_on_background_point = true;
  pick_t r = pick_into_list(px, py, BG_num, "background_points");
  if (!r.accepted) return r;
  // Green filled circles joined by a line, drawn so at every click and
  // after the list is taken (the curve is drawn in its current style).
  set_pattern(Npat) = {.color = rgb_green, .type = 5, .size = 3.0f, .style = 1, .pen_width = set_pattern(Npat).pen_width};
  // pattern is the current style and set_pattern the one add_peak_click restores it from, so both
  // are set.
  pattern(Npat) = set_pattern(Npat);
  r.line = list_line(BG_num, X(BG_num, Npat), Y(BG_num, Npat));
  return r;
}

pick_t selected_point_click(float px, float py) {
  click_on_point = true;
  pick_t r = pick_into_list(px, py, selected_points_number, "selected_points");
  if (!r.accepted) return r;
  feature_t& f = set_pattern(Npat);
  // The default marker and colour apply while the matching modif_ flag is clear; otherwise the
  // present ones are kept.
  if (!modif_pattern_marker) {
    f.type = 1;
    f.size = 0.0f;
    f.style = 4;
  }
  if (!modif_pattern_color) f.color = rgb_green;
  const int n = selected_points_number;
  r.line = rt::fmt("(2(2X,F12.5))", X(n, Npat), Y(n, Npat));
  return r;
}

// The list is taken early so that it is complete when crystallinity_rate runs as the last step.
void background_validate() {
  click_on_background_point = create_Background = focus = false;
  take_list(background_X.vec(), background_Y.vec(), BG_num);
  general_status_bar();
  init_grad();
  peak_list_items_enabled = true;
  // A selection made for the crystallinity rate ends in it (the rate
  // sorts the points by abscissa; fewer than two are refused there).
  if (calcul_crystallinity_rate) crystallinity_rate();
}

void selected_points_validate() {
  click_on_point = select_points = false;
  take_list(select_point_X, select_point_Y, selected_points_number);
  general_status_bar();
  peak_list_items_enabled = write_reflexions_text_enabled = true;
}

Menu_Update peak_list_menus_states() {
  Menu_Update u;
  // These four items follow one flag both ways, whereas 801 is added when enabled and is not
  // greyed from here.
  for (int id : {113, 415, 416, 417}) u.items.push_back({id, {}, peak_list_items_enabled ? item_enabled : item_greyed});
  if (write_reflexions_text_enabled) u.items.push_back({801, {}, item_enabled});
  return u;
}

// The first click stores one limit and returns with integrated false; the second stores the other
// and integrates in the same call. selected_points_number tells the two apart, so it must be 0
// before the first click.
integration_pick_t integration_click(float px, float py) {
  integration_pick_t out;
  pick_t& r = out.pick;
  const int s = num_file_on_screen;
  const data_point_t p = data_point(px, py);
  if (!p.inside || s < 1 || nombre_de_points(s) < 1) return out;
  if (!sup_file) {
    r.status_text = no_free_curve_text;
    return out;
  }
  r.accepted = true;
  const int n = selected_points_number + 1;
  selected_points_number = n;
  sup = 1;
  const int last = nombre_de_points(s);
  int i = 0;
  // Finds the first point beyond the click, which needs ascending abscissas. With X = 10, 20, 30,
  // a first click at 14 finds j = 2 and steps back to 10; a second at 26 takes j = 3, so the zone
  // from 10 to 30 encloses both clicks.
  for (int j = 1; j <= last; ++j)
    if (X(j, s) > p.x) {
      i = j;
      break;
    }
  // The lower limit is the last point not beyond the click; beyond the
  // last point both limits are the last one, before the first both the
  // first.
  if (i == 0) i = last + 1;
  if (n == 1) --i;
  i = std::clamp(i, 1, last);
  const int h = Npat + 1;
  // The abscissa is snapped to the data but the height stays as clicked, since the background runs
  // through the clicked heights.
  X(n, h) = X(i, s);
  Y(n, h) = p.y;
  nombre_de_points(h) = n;
  data_file(h).title = "integration_limits";
  feature_t& f = pattern(h);
  if (!modif_pattern_marker) {
    f.type = 5;
    f.size = 2.5f;
  }
  if (!modif_pattern_color) f.color = rgb_red;
  f.style = 1;
  trace_pattern(h) = true;
  plot_in_positive_order = true;
  // Keeps the first limit's index for the next call. It is an index into the curve on screen, so
  // that curve must be the same at both clicks.
  static int lower = 0;
  if (n == 1) {
    lower = i;
    return out;
  }
  // Local variables, because calcul_integration may swap its arguments. Both limit points are
  // already in curve h, where it reads their heights.
  int i1 = lower, i2 = i;
  out.result = calcul_integration(i1, i2);
  out.integrated = true;
  // The count returns to 0 so that another click begins a new pair. sup stays 1 until
  // integration_validate clears it.
  select_points = false;
  selected_points_number = 0;
  return out;
}

void integration_validate() {
  init_grad();
  select_points = integration = false;
  sup = 0;
  selected_points_number = 0;
  general_status_bar();
}

// ---------------------------------------------------------------- add and remove

namespace {

bool peak_list() { return peak_search; }
bool background_list() { return background_search; }

int recorded_list_curve() {
  // Gives 0 when no list was recorded or its number no longer fits the loaded curves; the callers
  // then use their own default.
  return picked_list_curve >= 1 && picked_list_curve <= Npat ? picked_list_curve : 0;
}

// The peak model's place of peak j (0-based count before it).
void set_peak_start(int before, float x, float y) {
  // Peaks lie four parameters apart: with n_ba = 6, the first peak (before = 0) starts at 16 and
  // the second at 20. The position goes to k and the intensity to k + 1.
  const int k = n_ba + 10 + 4 * before;
  if (k < 1 || k + 1 > vs.size()) return;  // beyond the model's room
  vs.pv(k) = x;
  vs.pv(k + 1) = y;
  vs.code(k + 1) = 1;
}

// Must run before the point's X is overwritten with removed_mark, as it copies the coordinates as
// they stand in the list.
void copy_to_marks(int j, int t) {
  sup = 1;
  ++compteur;
  const int h = Npat + 1;
  X(compteur, h) = X(j, t);
  Y(compteur, h) = Y(j, t);
  data_file(h).title = "_";
  trace_pattern(h) = true;
  nombre_de_points(h) = compteur;
}

// Drops curve t: the curves after it move down one slot.
void drop_curve(int t) {
  // Works upwards so that a slot is copied before it is overwritten: with Npat = 4 and t = 2,
  // curve 3 moves to 2, curve 4 moves to 3, and slot 4 is emptied.
  for (int i = t; i < Npat; ++i) {
    for (int j = 1; j <= nombre_de_points(i + 1); ++j) {
      X(j, i) = X(j, i + 1);
      Y(j, i) = Y(j, i + 1);
    }
    nombre_de_points(i) = nombre_de_points(i + 1);
    trace_pattern(i) = trace_pattern(i + 1);
    data_file(i) = data_file(i + 1);
    pattern(i) = pattern(i + 1);
    set_pattern(i) = set_pattern(i + 1);
  }
  nombre_de_points(Npat) = 0;
  trace_pattern(Npat) = false;
  --Npat;
  // Otherwise the record would point at the curve that moved into the slot.
  if (picked_list_curve == t) picked_list_curve = 0;
}

}  // namespace

// A PKR file comes before the recorded curve, and the recorded curve before slot 2 of the
// automatic background search; the last curve is the final choice.
int list_curve_add() {
  if (file_type.PKR) return 5;
  if (const int t = recorded_list_curve()) return t;
  if (auto_background_search) return 2;
  return Npat;
}

// Unlike list_curve_add, the Tessaro and JANA2000_2006 profiles also take slot 5 ahead of a
// recorded curve, and the final choice is slot 2.
int list_curve_remove() {
  if (prof_fit_type.Tessaro || prof_fit_type.JANA2000_2006 || file_type.PKR) return 5;
  if (const int t = recorded_list_curve()) return t;
  return 2;
}

// The point waits in curve Npat + 1, and the list keeps its points until add_peaks_validate merges
// the new ones. For a peak list, the model's start values are written at once.
pick_t add_peak_click(float px, float py) {
  pick_t r;
  const data_point_t p = data_point(px, py);
  if (!p.inside) return r;
  const int t = list_curve_add();
  if (refused(r, compteur)) return r;
  r.accepted = true;
  // npeak is still the count before this peak, the 0-based place set_peak_start expects; it is
  // raised at the end.
  if (peak_list()) set_peak_start(npeak, p.x, p.y);
  sup = 1;
  ++compteur;
  const int h = Npat + 1;
  X(compteur, h) = p.x;
  Y(compteur, h) = p.y;
  data_file(h).title = "_";
  trace_pattern(h) = true;
  nombre_de_points(h) = compteur;
  feature_t& f = pattern(h);
  if (peak_list() || background_list()) {
    pattern(t) = set_pattern(t);
    f.style = peak_list() ? 4 : 0;
  } else {
    f.style = pattern(t).style;
  }
  const feature_t& from = file_type.PKR ? PKR_pattern(t) : pattern(t);
  f.color = file_type.PKR ? from.color : rgb_red;
  f.type = from.type;
  f.size = from.size;
  f.pen_width = from.pen_width;
  plot_in_positive_order = true;
  r.line = list_line(compteur, p.x, p.y);
  ++npeak;
  return r;
}

// Appends the waiting points after the m old ones, sorts both coordinates together, then writes
// them to the curve and to the list of the active mode. With nothing added or a refused merge the
// list stays as it was, but the mode still ends and the waiting points are dropped.
edit_result_t add_peaks_validate() {
  edit_result_t r;
  const int t = list_curve_add();
  const int h = Npat + 1;
  const int a = compteur;
  const int m = t >= 1 ? nombre_de_points(t) : 0;
  if (a != 0 && t >= 1) {
    // Checked before the append so that a list is not half merged: if a curve held 1000 points,
    // 990 old and 20 added ones would be refused as a whole.
    if (m + a > MaxPoints) {
      r.box_text = " ! " + rt::fmt("(I0)", m + a) + " points would exceed the " + rt::fmt("(I0)", MaxPoints) +
                   " a curve holds: the added points are not merged !";
    } else {
      for (int i = 1; i <= a; ++i) {
        X(m + i, t) = X(i, h);
        Y(m + i, t) = Y(i, h);
      }
      nombre_de_points(t) = m + a;
      const int n = m + a;
      std::vector<float> lx(static_cast<std::size_t>(n)), ly(static_cast<std::size_t>(n));
      for (int j = 1; j <= n; ++j) lx[static_cast<std::size_t>(j - 1)] = X(j, t), ly[static_cast<std::size_t>(j - 1)] = Y(j, t);
      classement_par_ordre_croissant(rt::View1<float>(lx.data(), n), rt::View1<float>(ly.data(), n), n);
      for (int j = 1; j <= n; ++j) X(j, t) = lx[static_cast<std::size_t>(j - 1)], Y(j, t) = ly[static_cast<std::size_t>(j - 1)];
      if (background_list()) {
        background_X.vec() = lx, background_Y.vec() = ly;
        r.window = list_window::background;
      } else if (peak_list() && auto_peak_search) {
        // Added peaks take the mean background of the old list; with no
        // old peak, the mean of the shown intensities below the first click.
        float mean = 0.0f;
        if (m > 0 && background_pic.allocated()) {
          const std::size_t k = std::min<std::size_t>(static_cast<std::size_t>(m), background_pic.vec().size());
          mean = std::accumulate(background_pic.vec().begin(), background_pic.vec().begin() + static_cast<std::ptrdiff_t>(k), 0.0f) /
                 static_cast<float>(k);
        } else {
          // Curve 1 stands in when num_file_on_screen is below 1. If no point passes the test, the
          // mean stays 0.
          const int s = num_file_on_screen >= 1 ? num_file_on_screen : 1;
          float sum = 0.0f;
          int count = 0;
          for (int j = 1; j <= nombre_de_points(s); ++j)
            if (first_X <= X(j, s) && X(j, s) <= last_X && Y(j, s) <= Y(1, h)) sum += Y(j, s), ++count;
          if (count > 0) mean = sum / static_cast<float>(count);
        }
        background_pic.vec().resize(static_cast<std::size_t>(m), mean);
        background_pic.vec().resize(static_cast<std::size_t>(n), mean);
        position_pic.vec() = lx, intensite_pic.vec() = ly;
        r.window = list_window::peaks;
      } else if (peak_list()) {
        select_point_X = lx, select_point_Y = ly;
        r.window = list_window::selected_points;
      }
      r.entries = n;
      npeak = n;
    }
  }
  general_status_bar();
  add_peaks = false;
  selected_points_number = t >= 1 ? nombre_de_points(t) : 0;
  sup = 0;
  compteur = 0;
  return r;
}

pick_t remove_peak_click(float px) {
  pick_t r;
  const int t = list_curve_remove();
  if (t < 1) return r;
  if (!sup_file) {
    r.status_text = no_free_curve_text;
    return r;
  }
  const int h = Npat + 1;
  for (int j = 1; j <= nombre_de_points(t); ++j) {
    // Skipping points already marked stops a second click from copying their mark values into the
    // supplementary curve.
    if (X(j, t) <= removed_limit) continue;
    float p = 0.0f;
    get_coord_pixel("X", X(j, t), p);
    // The distance is measured on the plot, not in data units, so the reach of a click does not
    // depend on the zoom. The loop has no early exit: one click marks all points closer than
    // Critere_x.
    if (std::fabs(px - p) >= Critere_x) continue;
    r.accepted = true;
    copy_to_marks(j, t);
    feature_t& f = pattern(h);
    const feature_t& from = file_type.PKR ? PKR_pattern(t) : pattern(t);
    f.color = back_plot_color;
    f.type = from.type;
    f.size = from.size;
    f.pen_width = from.pen_width;
    f.style = peak_list() ? 4 : background_list() ? 0 : pattern(t).style;
    feature_t& list = pattern(t);
    if (peak_list()) {
      list.color = rgb_green, list.size = 0.0f, list.style = 4;
    } else if (background_list()) {
      list.type = 5, list.size = 3.0f, list.style = 1;
    } else {
      list.color = pattern(t).color, list.style = pattern(t).style;
    }
    // Marked, not deleted: the slots keep their numbers, which remove_peaks_validate needs to find
    // the matching intensity and background.
    X(j, t) = removed_mark;
  }
  return r;
}

// Collects the unmarked points, then writes them back sorted over the front of the curve and
// shortens it. If none is left, the curve is dropped and the search flags are cleared. The mode
// ends in both cases.
edit_result_t remove_peaks_validate() {
  edit_result_t r;
  general_status_bar();
  const int t = list_curve_remove();
  std::vector<float> kx, ky, kb;
  if (t >= 1)
    for (int j = 1; j <= nombre_de_points(t); ++j) {
      if (X(j, t) <= removed_limit) continue;
      kx.push_back(X(j, t));
      const std::size_t k = static_cast<std::size_t>(j - 1);
      // k is the point's place before compaction, the one that indexes Profile_parameter and
      // background_pic.
      ky.push_back(file_type.PKR && k < Profile_parameter.size() ? Profile_parameter[k].intensite : Y(j, t));
      if (peak_list() && auto_peak_search) kb.push_back(k < background_pic.vec().size() ? background_pic.vec()[k] : 0.0f);
    }
  const int c = static_cast<int>(kx.size());
  if (c != 0) {
    if (peak_list())
      for (int i = 0; i < c; ++i) set_peak_start(i, kx[static_cast<std::size_t>(i)], ky[static_cast<std::size_t>(i)]);
    std::vector<float> sx = kx, sy = ky;
    classement_par_ordre_croissant(rt::View1<float>(sx.data(), c), rt::View1<float>(sy.data(), c), c);
    for (int i = 1; i <= c; ++i) {
      X(i, t) = sx[static_cast<std::size_t>(i - 1)];
      // For a PKR file the curve's ordinates become 0, while sy keeps the intensities.
      Y(i, t) = file_type.PKR ? 0.0f : sy[static_cast<std::size_t>(i - 1)];
    }
    npeak = c;
    nombre_de_points(t) = c;
    trace_pattern(t) = true;
    feature_t& f = pattern(t);
    if (peak_list()) {
      f.color = rgb_red, f.type = 1, f.size = 0.0f, f.style = 4;
    } else if (background_list()) {
      f.type = 5;  // colour, size and line as drawn meanwhile
    }
    // Overwrites the first c entries and grows a list that is too short. A longer list keeps its
    // length, so r.entries tells how many entries count.
    auto replace = [c](std::vector<float>& list, const std::vector<float>& kept) {
      if (list.size() < static_cast<std::size_t>(c)) list.resize(static_cast<std::size_t>(c));
      std::copy(kept.begin(), kept.end(), list.begin());
    };
    if (background_list()) {
      replace(background_X.vec(), sx), replace(background_Y.vec(), sy);
      r.window = list_window::background;
    } else if (peak_list() && auto_peak_search) {
      replace(position_pic.vec(), sx), replace(intensite_pic.vec(), sy), replace(background_pic.vec(), kb);
      r.window = list_window::peaks;
    } else if (peak_list()) {
      replace(select_point_X, sx), replace(select_point_Y, sy);
      r.window = list_window::selected_points;
    }
    r.entries = c;
  }
  remove_peaks = false;
  sup = 0;
  compteur = 0;
  if (c == 0 && t >= 1) {
    // No list is shown any more: the menus' later updates grey its items
    // too, as after "Cancel display of peaks/background points".
    peak_list_items_enabled = false;
    // Cleared after the last peak_list and background_list tests above, which read these flags.
    peak_search = background_search = false;
    drop_curve(t);
    r.curve_dropped = true;
  }
  selected_points_number = c;
  return r;
}

}  // namespace curvane
