/*
 * Builds descriptions of markers and texts from the supplementary curve, column Npat+1, without
 * drawing them itself. Positions are converted from plot coordinates to window portions. The
 * locked cursor also updates the shared highlight state.
 */
#include "curvane/model/mouse/screen_marks.h"

#include <algorithm>

#include "curvane/model/mouse/coordinates.h"
#include "curvane/model/mouse/mouse_state.h"
#include "curvane/model/plot/limits.h"
#include "curvane/model/plot/plot_state.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/status_layouts.h"
#include "platform/runtime/ftext.h"

namespace curvane {

namespace {

const std::string& cursor_part_text(int part) { return status_bar[static_cast<std::size_t>(part - 1)].text; }

screen_mark_t mark_at(int j, int c, const feature_t& style, int color) {
  // A pen width below 1 is raised to 1.
  screen_mark_t m{.type = style.type, .size = style.size, .color = color, .pen_width = std::max(style.pen_width, 1)};
  get_coord_pixel("X", X(j, c), m.x);
  get_coord_pixel("Y", Y(j, c), m.y);
  return m;
}

}  // namespace

screen_marks_t locked_cursor_marks() {
  const int h = Npat + 1;
  const screen_mark_t point = mark_at(1, h, pattern(h), pattern(h).color);
  // Read before tmp_integer is set to 1 below; afterwards the first move could not be told from
  // later ones.
  const bool recorded = tmp_integer != 0;
  highlight_X = {X(1, h)};
  highlight_Y = {Y(1, h)};
  tmp_integer = 1;
  // Must come before the texts are taken, as they are read from the status parts that show this
  // point.
  affichage_coordonnees_point(point.x, point.y);
  if (!recorded) return {};
  // The texts as the status parts hold them (under the Y.Q**2 scale the Y
  // text is the one left there); the linear scale's Y text is trimmed,
  // the others keep their 48 characters so that each covers the last.
  const auto parts = cursor_parts();
  std::string y = cursor_part_text(parts[1]);
  if (scale_Y.linear)
    y = std::string(rt::trim(y));
  else
    y.resize(48, ' ');
  screen_marks_t s;
  s.marks.push_back(point);
  const int color = legend_X.color;
  s.texts.push_back({cadre.gauche + 0.025f, cadre.haut + 0.025f, std::string(rt::trim(cursor_part_text(parts[0]))), color,
                     back_plot_color});
  s.texts.push_back({cadre.gauche + 0.025f, cadre.haut + 0.045f, y, color, back_plot_color});
  return s;
}

screen_marks_t hover_marks(int count) {
  const int h = Npat + 1;
  screen_marks_t s;
  if (count < 1 || h > X.cols()) return s;
  int color = pattern(h).color;
  // All marks take the colour of the first hit's phase; a phase number outside the pattern range
  // is moved to its nearest end.
  if (colored_tics && !highlight_phase.empty())
    color = pattern(std::clamp(highlight_phase.front(), 1, pattern.size())).color;
  for (int k = 1; k <= count && k <= X.rows(); ++k) {
    if (nombre_de_regions_exclues > 0 && test_zone_exclue(k, h)) continue;
    // The marker shape comes from curve 4, not from the supplementary curve.
    s.marks.push_back(mark_at(k, h, PRF_pattern(4), color));
  }
  return s;
}

}  // namespace curvane
