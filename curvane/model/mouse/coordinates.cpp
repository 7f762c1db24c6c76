/*
 * Converts between data values and portions of the main window with one linear scale per axis, and
 * builds the cursor texts, the zoom window and the point snap on that conversion. State is shared
 * through globals: the frame, first_X and first_y and the coef_gr scales must be set before a
 * conversion means anything. The zoom routines only write limits and flags. A separate group at
 * the end compares a file's write time with the stored write_time.
 */
#include "curvane/model/mouse/coordinates.h"

#include <algorithm>
#include <cmath>

#include "curvane/model/mouse/mouse_state.h"
#include "curvane/model/plot/plot_state.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/macros.h"
#include "curvane/model/shell/status_layouts.h"
#include "platform/runtime/files.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"

namespace curvane {

void get_coord_pixel(std::string_view axis, float value, float& portion) {
  if (axis == "X") {
    portion = (value - first_X) * coef_gr_X + cadre.gauche;
  } else if (axis == "Y") {
    portion = cadre.bas - (value - first_y) * coef_gr_Y;
    portion = std::clamp(portion, cadre.haut, cadre.bas);
  }
}

// Inverse of get_coord_pixel, except that a Y value clipped there comes back as the frame's edge.
// The scales are divisors and must not be zero.
void get_position_curseur(std::string_view axis, float portion, float& value) {
  if (axis == "X")
    value = (portion - cadre.gauche) / coef_gr_X + first_X;
  else if (axis == "Y")
    value = (cadre.bas - portion) / coef_gr_Y + first_y;
}

namespace {

std::string trim(const std::string& s) { return std::string(rt::trim(rt::adjustl(s))); }

// The linear intensity of a read-out under the square-root and log scales.
bool intensity_shown() { return scale_Y.LOG || scale_Y.SQRT; }
// Undoes the plot's scale, LOG first if both flags are set: a square-root reading of 3 gives I =
// 9.
float linear_intensity(float y) { return scale_Y.LOG ? std::exp(y) : y * y; }

bool inside_frame(float x, float y) { return first_X < x && x < last_X && first_y < y && y < last_y; }

readout_t readout(float px, float py, bool compact) {
  float x = 0.0f, y = 0.0f;
  get_position_curseur("X", px, x);
  get_position_curseur("Y", py, y);
  readout_t r;
  // Set before the frame test, so that both returns carry it and store_readout leaves the old Y
  // text alone.
  r.y_kept = scale_Y.Y_Q2;
  if (!inside_frame(x, y)) {
    r.x = "X = ";
    if (!r.y_kept) r.y = "Y = ";
    return r;
  }
  const std::string xs = rt::fmt("(F12.5)", x);
  r.x = "X = " + (compact ? trim(xs) : xs);
  if (r.y_kept) return r;
  auto number = [&](float v) {
    const std::string s = rt::fmt("(G12.5)", v);
    return compact ? trim(s) : s;
  };
  r.y = "Y = " + number(y);
  if (intensity_shown()) r.y += " / I = " + number(linear_intensity(y));
  return r;
}

void store_readout(const readout_t& r) {
  const auto parts = cursor_parts();
  // cursor_parts counts from 1 and status_bar from 0; texts are cut to 48 characters.
  status_bar[static_cast<std::size_t>(parts[0] - 1)].text = r.x.substr(0, 48);
  if (!r.y_kept) status_bar[static_cast<std::size_t>(parts[1] - 1)].text = r.y.substr(0, 48);
}

}  // namespace

readout_t cursor_readout(float px, float py) { return readout(px, py, false); }
readout_t locked_readout(float px, float py) { return readout(px, py, true); }

void affichage_coordonnees(float px, float py) { store_readout(cursor_readout(px, py)); }

readout_t affichage_coordonnees_point(float px, float py) {
  readout_t r = locked_readout(px, py);
  store_readout(r);
  return r;
}

void band_zoom(float left, float right, float top, float bottom) {
  // Ordering the corners first lets a band be drawn in any direction; bottom, the larger portion,
  // then gives the smaller Y.
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  zoom_Xmin = (left - cadre.gauche) / coef_gr_X + first_X;
  zoom_Xmax = (right - cadre.gauche) / coef_gr_X + first_X;
  zoom_Ymin = (cadre.bas - bottom) / coef_gr_Y + first_y;
  zoom_Ymax = (cadre.bas - top) / coef_gr_Y + first_y;
  if (TSX_Xtal && F2calc_F2obs_plot) {
    // X 10 to 50 with Y 20 to 80 becomes 10 to 80 on both axes, delta 70. Y takes the union first,
    // then X copies it.
    zoom_Ymin = std::min(zoom_Xmin, zoom_Ymin);
    zoom_Ymax = std::max(zoom_Ymax, zoom_Xmax);
    delta_x = delta_y = zoom_Ymax - zoom_Ymin;
    zoom_Xmax = zoom_Ymax;
    zoom_Xmin = zoom_Ymin;
  }
  test_min_max(zoom_Xmin, zoom_Xmax, zoom_Ymin, zoom_Ymax);
  zoom = true;
  grad_auto_X = grad_auto_Y = true;
  auto_first_grad_X = auto_last_grad_X = auto_first_grad_Y = auto_last_grad_Y = true;
}

void init_grad() {
  zoom_Xmin = Xmini;
  zoom_Xmax = Xmaxi;
  zoom_Ymin = Ymini;
  zoom_Ymax = Ymaxi;
  zoom = false;
  grad_auto_X = grad_auto_Y = true;
  auto_first_grad_X = auto_last_grad_X = auto_first_grad_Y = auto_last_grad_Y = true;
}

bool locked_cursor_active() { return nb_pattern_to_plot == 1 && locked_cursor; }

// The scan does not stop at a match, so a later point within the tolerance replaces an earlier
// one, in the result and in curve h alike.
int locked_cursor_pick(float px) {
  const int s = num_file_on_screen;
  npts = 0;
  int found = 0;
  if (s < 1) return 0;
  const int h = Npat + 1;
  for (int i = 1; i <= nombre_de_points(s); ++i) {
    float p = 0.0f;
    get_coord_pixel("X", X(i, s), p);
    if (std::fabs(px - p) > 0.25f * Critere_x) continue;
    npts = 1;
    found = i;
    if (!sup_file) continue;
    X(1, h) = X(i, s);
    Y(1, h) = Y(i, s);
    feature_t& f = pattern(h);
    f.type = 5;
    f.size = pattern(s).size;
    // Blue on a red curve, red on any other, so the highlight stands out.
    f.color = pattern(s).color == rgb_red ? rgb_blue : rgb_red;
    copy_x_space_values(h);
  }
  return found;
}

void copy_x_space_values(int h) {
  longueur_d_onde(h) = longueur_d_onde(1);
  if (data_2theta) {
    // Under 2theta this replaces the value just copied from curve 1.
    longueur_d_onde(h) = longueur_d_onde(Npat);
    wl = true;
  } else if (data_tof || data_energy) {
    p1(h) = GLB8;
    p2(h) = GLB9;
    coef_p1 = true;
  }
}

bool profile_write_time(const std::string& name, std::array<int, 8>& time) {
  rt::FileTimes t;
  if (rt::get_file_times(rt::trim(name), t) != 0) return false;
  const rt::DateTime& w = t.write;
  // profile_rewritten compares all eight fields, so their order must match that of the times
  // passed to it. On failure time is left untouched.
  time = {w.year, w.month, w.day, w.utc_offset_minutes, w.hour, w.minute, w.second, w.millisecond};
  return true;
}

void note_profile_read(const std::string& name) {
  std::array<int, 8> time{};
  // An unreadable time keeps the previous write_time.
  if (profile_write_time(name, time)) write_time = time;
}

bool profile_rewritten(const std::array<int, 8>& time_read) {
  // Any difference counts, an older time included; storing it makes a second call with the same
  // time return false.
  if (time_read == write_time) return false;
  write_time = time_read;
  return true;
}

}  // namespace curvane
