/*
 * Builds the plot as a list of HPGL instructions in memory, then saves it under the name chosen in
 * a dialog. Data values become plotter units through the frame and scales that place_frame_hp
 * sets, so it has to run before anything is drawn. The drawing functions append to the shared
 * hpgl_file through put, mostly as pen-up moves and pen-down lines, and hpgl_lines hands the
 * finished list over and leaves the buffer empty. The pen position is also kept in pixel_X and
 * pixel_Y, which is where the markers find their centre.
 */
#include "curvane/model/graphics/hpgl.h"

#include <algorithm>
#include <cmath>

#include "curvane/model/graphics/graphics_common.h"
#include "curvane/model/graphics/postscript.h"
#include "curvane/model/plot/graduations.h"
#include "curvane/model/plot/limits.h"
#include "curvane/model/plot/plot_state.h"
#include "curvane/model/plotfiles/plot_files.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/log_file.h"
#include "curvane/model/shell/macros.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"

namespace curvane {

namespace {

void put(std::string line) { hpgl_file.push_back(std::move(line)); }
// Six columns hold five digits and the decimal point, so 10500 just fills the field.
std::string coordinate(float v) { return rt::fmt("(F6.0)", std::round(v)); }
std::string size_field(float v) { return rt::fmt("(F6.2)", v); }
void horizontal_text() { put(" DI1.0000, 0.0000; "); }
void vertical_text() { put(" DI0.0000, 1.0000; "); }
float plot_x(float x) { return (x - first_X) * coef_gr_X_HP + X1HP; }
float plot_y(float y) { return (y - first_y) * coef_gr_Y_HP + Y1HP; }
void segment(float xa, float ya, float xb, float yb) {
  positionnement_hp(xa, ya);
  ligne_hp(xb, yb);
}

struct plotter_point_t {
  int j;
  float x, y;
};
// A point outside the frame in X is dropped, while one too high or too low is moved to the frame's
// edge, so a tall peak is drawn cut off flat. The index j is kept because the error bars need it
// to find their sigma.
std::vector<plotter_point_t> drawable_points(int i) {
  std::vector<plotter_point_t> points;
  for (int j = 1; j <= nombre_de_points(i); ++j) {
    if (point_left_out(j, i)) continue;
    const float x = plot_x(X(j, i));
    if (x < X1HP || x > X2HP) continue;
    points.push_back({j, x, std::clamp(plot_y(Y(j, i)), Y1HP, Y2HP)});
  }
  return points;
}

}  // namespace

void positionnement_hp(float x, float y) {
  // The position is recorded with each move, so drawing a marker changes it; trace_symbole_hp
  // copies it before its first segment for that reason.
  pixel_X = x, pixel_Y = y;
  put(" PU" + coordinate(x) + "," + coordinate(y));
}
void ligne_hp(float x, float y) {
  pixel_X = x, pixel_Y = y;
  put(" PD" + coordinate(x) + "," + coordinate(y));
}
void ecrire_hp(std::string_view text) {
  // Character 3 ends an HPGL label; without it the plotter would print the following instructions
  // as text.
  put(" LB " + std::string(rt::trim(rt::adjustl(latin1_text(text)))) + "\x03;");
}

void place_frame_hp() {
  // A frame fraction of 0.7 gives a width of 9000 units. The frame is centred on 6000, hence runs
  // from 1500 to 10500; its height is 5300 whatever the screen's fraction.
  Largeur_cadre_HP = 9000.0f * cadre.largeur * 1.4285715f;
  Hauteur_cadre_HP = 5300.0f;
  X1HP = 6000.0f - 0.5f * Largeur_cadre_HP;
  X2HP = X1HP + Largeur_cadre_HP;
  Y1HP = 1200.0f;
  Y2HP = 6500.0f;
  // Dividing by the screen's frame fraction turns the screen scale into a share of the frame. With
  // a fraction of 0.7 and a scale of 0.01, one data unit takes about 128.57 plotter units and 70
  // data units fill the width of 9000. The fraction must not be zero.
  coef_gr_X_HP = coef_gr_X / cadre.largeur * Largeur_cadre_HP;
  coef_gr_Y_HP = coef_gr_Y / cadre.hauteur * Hauteur_cadre_HP;
}

void trace_cadre_hp() {
  positionnement_hp(X1HP, Y1HP);
  ligne_hp(X1HP, Y2HP);
  ligne_hp(X2HP, Y2HP);
  ligne_hp(X2HP, Y1HP);
  ligne_hp(X1HP, Y1HP);
  horizontal_text();
  put(" SI 0.285, 0.375");
  for (int axis = 1; axis <= 2; ++axis) {
    const bool x_axis = axis == 1;
    const export_graduations_t g = export_graduations(axis);
    const float length = x_axis ? Largeur_cadre_HP : Hauteur_cadre_HP;
    // The distance between the first two graduations, used to place the minor ticks. With a single
    // graduation the second value is replaced by 0, and d is then never used because minor ticks
    // start at k 1.
    const float d = graduation_offset(axis, 1, g.values.size() > 1 ? g.values[1] : 0.0f, length) -
                    graduation_offset(axis, 0, g.values[0], length);
    const int minor = x_axis ? X_tics_number : Y_tics_number;
    for (int k = 0; k < static_cast<int>(g.values.size()); ++k) {
      const float v = g.values[static_cast<std::size_t>(k)];
      const float p = graduation_offset(axis, k, v, length) + (x_axis ? X1HP : Y1HP);
      const bool grid = x_axis ? grille_X : grille_Y;
      if (x_axis) {
        if (grid) {
          segment(p, Y1HP, p, Y2HP);
        } else {
          segment(p, Y1HP, p, Y1HP + 80.0f);
          segment(p, Y2HP, p, Y2HP - 80.0f);
        }
      } else if (grid) {
        segment(X1HP, p, X2HP, p);
      } else {
        segment(X1HP, p, X1HP + 80.0f, p);
        segment(X2HP, p, X2HP - 80.0f, p);
      }
      const bool labels = x_axis ? grad_X.write : grad_Y.write && (v >= 0.0f || write_neg_grad);
      if (labels) {
        const std::string label = graduation_label(v, g.decimals);
        const float n = static_cast<float>(label.size());
        // The shift grows with the label: four characters start 400 units left of the graduation.
        if (x_axis) positionnement_hp(p - 100.0f * n, Y1HP - 500.0f);
        else positionnement_hp(X1HP - 250.0f - 100.0f * n, p - 50.0f);
        ecrire_hp(label);
      }
      if (minor != 1 && k >= 1)
        for (int m = 1; m <= minor - 1; ++m) {
          // Minor ticks are laid back from a graduation towards the previous one. With minor 5 and
          // d 1000 they fall 200, 400, 600 and 800 units before p, so the first graduation has
          // none.
          const float q = p - (static_cast<float>(m) / static_cast<float>(minor)) * d;
          if (x_axis) {
            segment(q, Y1HP, q, Y1HP + 40.0f);
            segment(q, Y2HP, q, Y2HP - 40.0f);
          } else {
            segment(X1HP, q, X1HP + 40.0f, q);
            segment(X2HP, q, X2HP - 40.0f, q);
          }
        }
    }
  }
}

void trace_symbole_hp(int kind, float size, int style, int /*colour*/) {
  // The centre must be copied now, since every segment moves pixel_X and pixel_Y. A size of 4
  // gives s 80, so a plus is 160 units wide.
  const float x = pixel_X, y = pixel_Y, s = 20.0f * size;
  auto plus = [&] {
    segment(x - s, y, x + s, y);
    segment(x, y - s, x, y + s);
  };
  auto cross = [&] {
    segment(x - s, y - s, x + s, y + s);
    segment(x - s, y + s, x + s, y - s);
  };
  switch (kind) {
    case 1: plus(); break;
    case 2: cross(); break;
    case 3: plus(), cross(); break;
    case 4:
      positionnement_hp(x, y);
      put(" CI " + size_field(s) + ";");
      return;
    case 5:
      positionnement_hp(x, y);
      put(" WG " + size_field(s) + ", 0, 360; ");
      return;
    case 6:
    case 7:
      // ER outlines and RR fills a rectangle whose opposite corner is given relative to the pen,
      // so the pen starts at the lower left corner and both sides are 2s.
      positionnement_hp(x - s, y - s);
      put((kind == 6 ? " ER" : " RR") + size_field(2.0f * s) + "," + size_field(2.0f * s));
      break;
    case 8: segment(x, y - 2.0f * s, x, y + 2.0f * s); break;
    default: return;
  }
  if (style == 1) positionnement_hp(x, y);
}

void plot_hp() {
  for_each_in_drawing_order([](int i) {
    if (!trace_pattern(i)) return;
    // Loads the current_ values of pattern i, so it has to come before they are read below.
    select_plot_features(i);
    const std::vector<plotter_point_t> points = drawable_points(i);
    if (std::fabs(current_size) > 1.0e-5f)
      for (const plotter_point_t& p : points) {
        pixel_X = p.x, pixel_Y = p.y;
        trace_symbole_hp(current_type, current_size, current_style, current_color);
      }
    // A filled curve of the screen is drawn as its line.
    if ((current_style == 1 || current_style == 5) && !points.empty()) {
      positionnement_hp(points[0].x, points[0].y);
      for (std::size_t k = 1; k < points.size(); ++k) ligne_hp(points[k].x, points[k].y);
    } else if (current_style == 4) {
      for (const plotter_point_t& p : points) segment(p.x, p.y, p.x, Y1HP);
    }
  });
  if (!trace_sigma || !sigma.allocated() || !sigY.allocated()) return;
  const int from = sigma_arrays ? first_file : last_file;
  // The step may be negative: first_file 5, last_file 1 and step_file -2 visit 5, 3 and 1. Without
  // sigma_arrays the loop starts at last_file and covers that one pattern.
  for (int i = from; step_file > 0 ? i <= last_file : i >= last_file; i += step_file) {
    if (!sigma(i) || !trace_pattern(i)) continue;
    // Sigmas come from the pattern's own column when there is one, otherwise from column 1.
    const int column = sigma_arrays && sigY.cols() >= i ? i : 1;
    for (const plotter_point_t& p : drawable_points(i)) {
      const float h = sigY(p.j, column) * coef_gr_Y_HP;
      const float low = std::clamp(p.y - h, Y1HP, Y2HP), high = std::clamp(p.y + h, Y1HP, Y2HP);
      segment(p.x, low, p.x, high);
      segment(p.x - 25.0f, high, p.x + 25.0f, high);
      segment(p.x - 25.0f, low, p.x + 25.0f, low);
    }
  }
}

void trace_zero_difference_hp() {
  const float y = plot_y(decalage_difference);
  segment(plot_x(X(premier_point, 3)), y, plot_x(X(dernier_point, 3)), y);
}
void trace_ligne_horizontale_hp() {
  const float y = plot_y(Y_line_value);
  segment(X1HP, y, plot_x(last_X), y);
}
void trace_ligne_verticale_hp() {
  const float x = plot_x(X_line_value);
  segment(x, Y1HP, x, plot_y(last_y));
}

void ecrire_texte_hp() {
  const float lambda = label_wavelength();
  positionnement_hp(X1HP + 0.75f * Largeur_cadre_HP, Y1HP - 1000.0f);
  ecrire_hp(legend_X.text);
  const float ny = static_cast<float>(rt::len_trim(latin1_text(legend_Y.text)));
  // The title starts lower the longer it is, because it is written upward: with 20 characters and
  // the frame at 1200, it starts at 1200 + 4770 - 1500 = 4470.
  positionnement_hp(grad_X.write ? X1HP - 1500.0f : X1HP - 500.0f, Y1HP + 0.9f * Hauteur_cadre_HP - 75.0f * ny);
  vertical_text();
  ecrire_hp(legend_Y.text);
  horizontal_text();
  // The cut is made after conversion to one byte a character, so it counts 48 characters and
  // cannot split an accented letter. The text goes back to UTF-8 below because ecrire_hp converts
  // it again.
  const std::string main = latin1_text(legend_main.text).substr(0, 48);
  const int nm = rt::len_trim(main);
  positionnement_hp(X1HP + 0.5f * Largeur_cadre_HP - static_cast<float>((125 * nm) / 2),
                    Y2HP + 0.075f * Hauteur_cadre_HP);
  ecrire_hp(utf8_text(main));
  if (legend_filename.write) {
    std::string heading;
    if (file_type.RIETVELD) heading = std::string(rt::trim(PRF_reduit)) + ":";
    else if (file_type.PKR) heading = std::string(rt::trim(fichier_reduit)) + ":";
    if (!heading.empty()) {
      positionnement_hp(X2HP - 2200.0f, Y2HP - 400.0f);
      ecrire_hp(heading);
    }
    int n = 0;
    for_each_in_drawing_order([&](int i) {
      if (!trace_pattern(i)) return;
      ++n;
      positionnement_hp(X2HP - 2000.0f, Y2HP - 500.0f - 250.0f * static_cast<float>(n));
      ecrire_hp(data_file(i).title);
    });
  }
  const int r = reflection_pattern();
  if (r == 0) return;
  int skip = 0;
  for (int j = 1; j <= nombre_de_points(r); ++j) {
    if (nombre_de_regions_exclues > 0 && test_zone_exclue(j, r)) continue;
    if (skip > 0) {
      --skip;
      continue;
    }
    const float x = plot_x(X(j, r));
    const reflection_label_t label = reflection_label(j, r, lambda, true);
    // The count is taken before the frame test, so the reflections merged into a label off the
    // frame are passed over with it.
    skip = label.merged;
    if (x < X1HP || x > X2HP) continue;
    positionnement_hp(x, plot_y(reflection_height(j, r, X(j, r))));
    vertical_text();
    ecrire_hp(label.text);
  }
}

std::vector<std::string> hpgl_lines() {
  hpgl_file.clear();
  place_frame_hp();
  put(" IN; PS4;SP1;RO 0;");
  trace_cadre_hp();
  plot_hp();
  if (plot_zero_difference) trace_zero_difference_hp();
  if (draw_horiz_line) trace_ligne_horizontale_hp();
  if (draw_vert_line) trace_ligne_verticale_hp();
  if (TSX_Xtal && !sintheta_plot && plot_equiF2_line) segment(X1HP, Y1HP, X2HP, Y2HP);
  ecrire_texte_hp();
  std::vector<std::string> lines;
  // The swap returns the lines and empties hpgl_file in one step.
  lines.swap(hpgl_file);
  return lines;
}

void create_hpgl_file() {
  place_frame_hp();
  if (!plotfile_hooks.get_save_file_name) return;
  const std::optional<std::string> chosen = plotfile_hooks.get_save_file_name(
      {"Select a file name to save as .HGL file:", "HPGL file", "*.HGL;*.HPGL", data_directory, scroll_name.hgl});
  if (!chosen || rt::trim(*chosen).empty()) return;
  const std::string path = chosen_path(*chosen, ".HGL");
  // The names and the directory are kept before writing, so they stay changed when the file cannot
  // be written. A cancelled dialog has already returned and changes none of them.
  current_file_name = scroll_name.selected = scroll_name.hgl = path;
  data_directory = get_name_directory(path).dir;
  const std::string name = get_name_directory(path).name;
  if (!write_lines_beside(path, hpgl_lines())) {
    info_text = "! Error opening the " + name + " file !";
    message_box(info_text, "Curvane message:");
    return;
  }
  message_box(("HPGL " + name + " file has been created").substr(0, 64), "Curvane message:");
  if (log_file) write_log_file(" > Save current plot as a HPGL file: " + name);
  if (plotfile_hooks.launch_appli) plotfile_hooks.launch_appli("HGL");
}

}  // namespace curvane
