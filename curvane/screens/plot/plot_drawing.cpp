/*
 * Draws the whole plot in portions of the main window, where y grows downwards and cadre holds the
 * edges of the frame. dessin_plot opens a recording context and plot_patterns fills it back to
 * front: background, curves, frame and graduations, helper lines, legends, names, reflection texts
 * and centroid. The small helpers at the top change the current pen, brush or font of the context,
 * and what follows draws with whatever was set last. The code relies on the brush being
 * back_plot_color between steps, so a function that fills with another colour puts it back.
 * trace_des_points also leaves premier_point and dernier_point for the zero line of the difference
 * curve, which is therefore drawn later.
 */
#include "curvane/screens/plot/plot_drawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "curvane/model/calc/centroid.h"
#include "curvane/model/calc/placement.h"
#include "curvane/model/files/file_hooks.h"
#include "curvane/model/plot/dialog_fields.h"
#include "curvane/model/plot/graduations.h"
#include "curvane/model/plot/limits.h"
#include "curvane/model/plot/plot_figures.h"
#include "curvane/model/plot/plot_state.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/screens/plot/treatment_dialogs.h"
#include "curvane/screens/dialogs/guide_windows.h"
#include "curvane/screens/mouse/mouse_handlers.h"
#include "curvane/screens/shell/main_window.h"
#include "panelo/autopaint.h"
#include "panelo/boxes.h"
#include "panelo/paint_draw.h"
#include "panelo/paint_fonts.h"
#include "panelo/windows.h"

namespace curvane {

namespace {

using panelo::userpaint;

// Colours are kept as int with red in the lowest byte: 255 is red and 65280 is green.
std::uint32_t colour(int c) { return static_cast<std::uint32_t>(c); }

// The width is in pixels and raised to at least 1, so a setting of 0 still gives a visible line.
// pen_portion takes its width in portions instead, for lines that scale with the window.
void pen(userpaint& ups, int color, int pixel_width, int style = 0) {
  panelo::new_pen(ups, {.color = colour(color), .style = style, .pixel_width = std::max(pixel_width, 1)});
}
void pen_portion(userpaint& ups, int color, float width) {
  panelo::new_pen(ups, {.color = colour(color), .width = width});
}
void brush(userpaint& ups, int color) { panelo::new_brush(ups, {.color = colour(color)}); }
void line(userpaint& ups, float x1, float y1, float x2, float y2) {
  panelo::draw_line(ups, {.x = x2, .y = y2, .from_x = x1, .from_y = y1});
}
// Written in the font last set by use_font, so that call has to come first.
void text(userpaint& ups, const std::string& t, float x, float y, int color) {
  panelo::write_text(ups, {.text = t, .x = x, .y = y, .color = colour(color), .background = 0xFFFFFFFFu});
}

bool is_symbol(const font_t& f) { return f.face == "Symbol"; }

// s is half the height of the bar, already in portions. The two caps are 0.01 wide in total.
void plot_error_bar(userpaint& ups, float x, float y, float s) {
  line(ups, x, y + s, x, y - s);
  line(ups, x - 0.005f, y + s, x + 0.005f, y + s);
  line(ups, x - 0.005f, y - s, x + 0.005f, y - s);
}

// Closes the curve into an area by going down from its last point to the bottom of the frame,
// along it, and up to the first point. Points (0.2, 0.5) and (0.4, 0.3) with the bottom at 0.9 get
// (0.4, 0.9), (0.2, 0.9) and (0.2, 0.5) added. Outline and filling come from the caller's pen and
// brush.
void plot_polygone(userpaint& ups, const std::vector<plot_point_t>& pts) {
  if (pts.empty()) return;
  std::vector<float> v;
  for (const plot_point_t& p : pts) v.push_back(p.x), v.push_back(p.y);
  v.insert(v.end(), {pts.back().x, cadre.bas, pts.front().x, cadre.bas, pts.front().x, pts.front().y});
  panelo::draw_polygon(ups, {.points = v});
}

// Joins the visible points of curve i by straight segments. Curve styles 1, 2 and 3 become pen
// styles 0, 1 and 2.
void curve_line(userpaint& ups, int i, const feature_t& f) {
  const int style = f.style == 2 ? 1 : f.style == 3 ? 2 : 0;
  const bool hides = profile_hides_excluded(i);
  const std::vector<plot_point_t> pts = visible_points(i);
  bool previous_excluded = false, first = true;
  int drawn_color = -1;
  float px = 0, py = 0;
  for (const plot_point_t& p : pts) {
    // A segment takes the excluded pen when either of its ends is excluded.
    const int c = point_color(f.color, p.excluded || previous_excluded, hides);
    // A new pen is made only when the colour changes, not for each segment; -1 stands for no pen
    // made yet.
    if (c != drawn_color) pen(ups, c, f.pen_width, style), drawn_color = c;
    // The first point has no segment to end, so it is set as a pixel; a curve with one visible
    // point still leaves a mark.
    if (first)
      panelo::set_pixel(ups, {.x = p.x, .y = p.y, .color = colour(c)});
    else
      line(ups, px, py, p.x, p.y);
    first = false;
    px = p.x, py = p.y;
    previous_excluded = p.excluded;
    // Keeps the first and last point numbers for trace_zero_difference. With JANA2000_2006 alone,
    // only curve 3 counts. Zero means not set yet, as points are numbered from 1.
    if ((prof_fit_type.Tessaro) || (prof_fit_type.JANA2000_2006 && i == 3)) {
      if (premier_point == 0) premier_point = p.j;
      dernier_point = p.j;
    }
  }
}

// Draws a marker on each visible point. When the ticks are coloured by phase, the marks of curve 4
// take the colour of the pattern whose number is the reflection's phase, clamped to the existing
// patterns: phase 0 uses pattern 1. This replaces the excluded colour too, and the pen is then 1
// pixel wide.
void curve_markers(userpaint& ups, int i, const feature_t& f) {
  const bool tics_by_phase = i == 4 && (prof_fit_type.Tessaro || prof_fit_type.JANA2000_2006) && colored_tics;
  int drawn = -1;
  for (const plot_point_t& p : visible_points(i)) {
    int c = point_color(f.color, p.excluded);
    int width = f.pen_width;
    if (tics_by_phase) c = pattern(std::clamp(H_ref(p.j).i_phase, 1, pattern.size())).color, width = 1;
    if (c != drawn) pen(ups, c, width), drawn = c;
    trace_symbole(ups, p.x, p.y, f.type, f.size, c);
  }
}

// Joins the points of equal number j across the curves, in drawing order, rather than along a
// curve. The last file sets how far j runs, so extra points of a longer curve get no line.
void trace_3dlines(userpaint& ups) {
  pen(ups, common_color, common_pen_width);
  // A step below 1 would keep the loop from ending. A step of 5 joins points 1, 6, 11 and so on.
  const int step = std::max(lines3D_step, 1);
  const bool skip_excluded = nombre_de_regions_exclues > 0 && !plot_in_excluded_regions;
  for (int j = 1; j <= nombre_de_points(last_file); j += step) {
    bool first = true;
    float px = 0, py = 0;
    for_each_in_drawing_order([&](int i) {
      if (!trace_pattern(i) || j > nombre_de_points(i)) return;  // a shorter curve has no point j
      // A skipped point leaves px and py alone, so the line goes straight from the previous kept
      // curve to the next one.
      if (skip_excluded && test_zone_exclue(j, i)) return;
      const float x = x_portion(X(j, i));
      if (!(cadre.gauche <= x && x <= cadre.droite)) return;
      // The frame's top is the smaller value, hence the lower bound. A point too high or too low
      // is moved to the edge, whereas one outside in X is dropped.
      const float y = std::clamp(y_portion(Y(j, i)), cadre.haut, cadre.bas);
      if (first)
        panelo::set_pixel(ups, {.x = x, .y = y, .color = colour(common_color)});
      else
        line(ups, px, py, x, y);
      first = false;
      px = x, py = y;
    });
  }
}

// With sigma_arrays, curve i takes its deviations from column i of sigY; otherwise only the last
// file has bars, from column 1. Curves without a column and points beyond the rows are passed
// over, which keeps the indexing in range.
void error_bars(userpaint& ups) {
  auto bars = [&](int i, int column) {
    if (!trace_pattern(i) || !sigma(i) || sigY.cols() < column) return;
    const feature_t& f = pattern(i);
    int drawn = -1;
    for (const plot_point_t& p : visible_points(i)) {
      const int c = point_color(f.color, p.excluded);
      if (c != drawn) pen(ups, c, p.excluded ? 1 : f.pen_width), drawn = c;
      // coef_gr_Y turns the deviation from data units into portions, the unit plot_error_bar
      // expects.
      if (p.j <= sigY.rows()) plot_error_bar(ups, p.x, p.y, coef_gr_Y * sigY(p.j, column));
    }
  };
  if (sigma_arrays)
    for_each_in_drawing_order([&](int i) { bars(i, i); });
  else
    bars(last_file, 1);
}

// Draws the level of zero difference, shifted by decalage_difference, between the points noted by
// curve_line. If no such curve was drawn, both numbers are still 0 and nothing is drawn.
void trace_zero_difference(userpaint& ups) {
  if (premier_point == 0 || dernier_point == 0) return;
  pen(ups, PRF_pattern(3).color, 1);
  const float y = y_portion(decalage_difference);
  line(ups, x_portion(X(premier_point, 3)), y, x_portion(X(dernier_point, 3)), y);
}

// Limits a drawing to the curves concerned by a click. A tick click that matches none of the
// listed types falls through to the point tests, and without any click all curves pass.
bool drawn_in_selection(int i) {
  if (click_on_tic) {
    if (prof_fit_type.Tessaro || prof_fit_type.Rietan2000 || prof_fit_type.JANA2000_2006 || prof_fit_type.CIF)
      return i == 4 || i == selected_tics_file;
    if (TSX_Xtal) return i == selected_tics_file;
  }
  if (click_on_background_point || click_on_point) return i == Npat;
  return true;
}

}  // namespace

// Sets the font for the texts that follow. A size of 0 or less becomes 10, so an unset font is
// still readable.
void use_font(userpaint& ups, const font_t& font, float rotation) {
  panelo::new_font(ups, {.face = is_symbol(font) ? std::string("DejaVu Sans") : font.face,
                         .size = static_cast<float>(font.size > 0 ? font.size : 10),
                         .italic = font.italic ? 1 : 0,
                         .underline = font.underline ? 1 : 0,
                         .strikeout = font.strikeout ? 1 : 0,
                         .bold = font.bold ? 1 : 0,
                         .rotation = rotation});
}

void trace_symbole(userpaint& ups, float x, float y, int type, float size, int color) {
  // A size of practically zero is how a curve says it has no markers.
  if (std::fabs(size) <= 1.0e-5f) return;
  // Size 2.5 gives a half side or radius of 0.005 portion.
  const float r = 0.002f * size;
  // A square's half side in Y: as many pixels as r takes in X in the main
  // window's drawing area (the drawing is recorded in its portions).
  const panelo::Rect area = panelo::GetWindowRectangle(fenetre_principale);
  const int width = area.right - area.left, height = area.bottom - area.top;
  // In an area of 1000 by 500 pixels, r = 0.005 is 5 pixels across, so ry is 0.01, again 5 pixels.
  // With an empty area r is used as it is, which avoids a division by zero.
  const float ry = width > 0 && height > 0 ? r * static_cast<float>(width) / static_cast<float>(height) : r;
  switch (type) {
    case 1:
    // Type 1 is an upright cross, type 2 a diagonal one, and type 3 draws both by falling through
    // into case 2.
    case 3:
      line(ups, x, y - r, x, y + r);
      line(ups, x - 0.8f * r, y, x + 0.8f * r, y);
      if (type == 1) break;
      [[fallthrough]];
    case 2:
      line(ups, x - 0.8f * r, y - r, x + 0.8f * r, y + r);
      line(ups, x - 0.8f * r, y + r, x + 0.8f * r, y - r);
      break;
    case 4:
      panelo::draw_circle(ups, {.x = x, .y = y, .radius = r});
      break;
    case 5:
      brush(ups, color);
      panelo::draw_circle(ups, {.x = x, .y = y, .radius = r});
      // The background brush is put back here and after type 7; without it, the next open circle
      // or square would be filled with this colour.
      brush(ups, back_plot_color);
      break;
    case 6:
      panelo::draw_rectangle(ups, {.x1 = x - r, .y1 = y - ry, .x2 = x + r, .y2 = y + ry});
      break;
    case 7:
      brush(ups, color);
      panelo::draw_rectangle(ups, {.x1 = x - r, .y1 = y - ry, .x2 = x + r, .y2 = y + ry});
      brush(ups, back_plot_color);
      break;
    case 8:
      line(ups, x, y - 2.0f * r, x, y + 2.0f * r);
      break;
    default:
      break;
  }
}

// Draws the selected curves one after the other, so a later curve lies over the earlier ones.
// Within a curve the order is blanking, line or sticks or filled area, then markers on top. The
// brush has to be back_plot_color on entry, as the blanking relies on it.
void trace_des_points(userpaint& ups) {
  if (plot_in_positive_order && TSX_Xtal && !modif_pattern_style && sup == 0)
    for (int k = 1; k <= 3; ++k) {
      // This writes into the pattern settings themselves, not into a copy: curves 1 to 3 lose
      // their line and, unless the markers were modified, become open circles of size 2.5.
      PRF_pattern(k).style = 0;
      if (!modif_pattern_marker) PRF_pattern(k).type = 4, PRF_pattern(k).size = 2.5f;
    }
  // Has to come before the curves, because curve_line sets premier_point only while it is 0.
  premier_point = dernier_point = 0;
  for_each_in_drawing_order([&](int i) {
    if (!trace_pattern(i) || !drawn_in_selection(i)) return;
    const feature_t f = get_plot_features(i);
    // Fills the area under the curve with the background before the curve is drawn, which covers
    // the parts of earlier curves behind it.
    if (!hidden_part) {
      const bool skip = nombre_de_regions_exclues > 0 && !plot_in_excluded_regions;
      if (f.style == 5)
        brush(ups, f.color);
      else
        pen(ups, back_plot_color, 1);
      plot_polygone(ups, visible_points(i, skip));
      brush(ups, back_plot_color);
    }
    if (f.style >= 1 && f.style <= 3) curve_line(ups, i, f);
    // Style 4 draws a stick from the bottom of the frame up to each point.
    if (f.style == 4) {
      int drawn = -1;
      for (const plot_point_t& p : visible_points(i)) {
        const int c = point_color(f.color, p.excluded);
        if (c != drawn) pen(ups, c, f.pen_width), drawn = c;
        line(ups, p.x, cadre.bas, p.x, p.y);
      }
    }
    if (f.style == 5) {
      // The filled area outlined in the curve's own colour.
      pen(ups, f.color, f.pen_width);
      brush(ups, f.color);
      plot_polygone(ups, visible_points(i, nombre_de_regions_exclues > 0 && !plot_in_excluded_regions));
      brush(ups, back_plot_color);
    }
    if (std::fabs(f.size) > 1.0e-5f) curve_markers(ups, i, f);
  });
  // The joining lines and the error bars come after all curves, or the blanking of a later curve
  // would cover them.
  if (lines_3d) trace_3dlines(ups);
  if (trace_sigma) error_bars(ups);
}

// Draws the border, then for each axis its major and minor tics or grid lines and its labels. A
// thickness of 0 switches off the part concerned. The tics point inwards and appear only on the
// sides whose border line is switched on.
void new_trace_cadre(userpaint& ups) {
  const float g = cadre.gauche, d = cadre.droite, h = cadre.haut, b = cadre.bas;
  if (frame_line_thickness != 0) {
    pen_portion(ups, frame_color, 0.001f * static_cast<float>(frame_line_thickness));
    if (X_line_up) line(ups, g, h, d, h);
    if (Y_line_right) line(ups, d, h, d, b);
    if (X_line_down) line(ups, g, b, d, b);
    if (Y_line_left) line(ups, g, b, g, h);
  }
  // Position of minor tic k, counted back from the major tic at t. With n = 5, t = 0.30 and w =
  // 0.10, k = 1 gives 0.28 and k = 4 gives 0.22.
  auto minor = [](int n, float t, float w, int k) { return t - static_cast<float>(k) / static_cast<float>(n) * w; };

  const std::vector<graduation_t> gx = axis_graduations(1);
  use_font(ups, grad_X.font, 0.0f);
  // The interval between the first two graduations serves for the whole axis; with fewer than two
  // it is 0 and no minor tics are drawn.
  const float wx = gx.size() > 1 ? gx[1].offset - gx[0].offset : 0.0f;
  for (std::size_t i = 0; i < gx.size(); ++i) {
    const float x = g + gx[i].offset;
    const float major = 0.0025f * static_cast<float>(major_X_tics.length);
    if (major_X_tics.thickness != 0) {
      pen_portion(ups, frame_color, 0.001f * static_cast<float>(major_X_tics.thickness));
      // A grid line spans the full height of the frame and so replaces the tics at both ends.
      if (grille_X) {
        line(ups, x, b, x, b - cadre.hauteur);
      } else {
        if (X_line_down) line(ups, x, b, x, b - major);
        if (X_line_up) line(ups, x, h, x, h + major);
      }
    }
    // Minor tics fill the interval before a major one, so the first graduation has none.
    if (i >= 1 && X_tics_number != 1 && minor_X_tics.thickness != 0) {
      pen_portion(ups, frame_color, 0.001f * static_cast<float>(minor_X_tics.thickness));
      const float len = 0.0025f * static_cast<float>(minor_X_tics.length);
      for (int k = 1; k < X_tics_number; ++k) {
        const float xm = g + minor(X_tics_number, gx[i].offset, wx, k);
        if (X_line_down) line(ups, xm, b, xm, b - len);
        if (X_line_up) line(ups, xm, h, xm, h + len);
      }
    }
    // Centres the label by taking 0.01 portion per character: four characters start 0.02 left of
    // the tic.
    if (grad_X.write)
      text(ups, gx[i].label, x - 0.5f * 0.01f * static_cast<float>(gx[i].label.size()), b + 0.02f, grad_X.color);
  }

  const std::vector<graduation_t> gy = axis_graduations(2);
  use_font(ups, grad_Y.font, 0.0f);
  // Ends up as the left edge of the leftmost Y label, starting from the frame's edge in case no
  // label is written.
  pixel_X_text = g;
  const float wy = gy.size() > 1 ? gy[1].offset - gy[0].offset : 0.0f;
  for (std::size_t i = 0; i < gy.size(); ++i) {
    // Offsets are counted upwards from the bottom of the frame, so they are subtracted.
    const float y = b - gy[i].offset;
    if (grad_Y.write && (gy[i].value >= 0.0f || write_neg_grad)) {
      // An estimate of 0.01 per character places the label to the left of the frame. When
      // printing, the measured width of the text replaces it, which needs the font to be set
      // already.
      float x = g - 0.02f - 0.01f * static_cast<float>(gy[i].label.size());
      if (impression) {
        float size[2] = {0, 0};
        int pixels[2] = {0, 0};
        panelo::get_text_extent(ups, gy[i].label, std::nullopt, size, pixels);
        x = g - 0.01f - size[0];
      }
      pixel_X_text = std::min(pixel_X_text, x);
      text(ups, gy[i].label, x, y - 0.015f, grad_Y.color);
    }
    const float major = 0.0025f * static_cast<float>(major_Y_tics.length);
    if (major_Y_tics.thickness != 0) {
      pen_portion(ups, frame_color, 0.001f * static_cast<float>(major_Y_tics.thickness));
      if (grille_Y) {
        line(ups, g, y, g + cadre.largeur, y);
      } else {
        if (Y_line_left) line(ups, g, y, g + major, y);
        if (Y_line_right) line(ups, d, y, d - major, y);
      }
    }
    if (i >= 1 && Y_tics_number != 1 && minor_Y_tics.thickness != 0) {
      pen_portion(ups, frame_color, 0.001f * static_cast<float>(minor_Y_tics.thickness));
      const float len = 0.0025f * static_cast<float>(minor_Y_tics.length);
      for (int k = 1; k < Y_tics_number; ++k) {
        const float ym = b - minor(Y_tics_number, gy[i].offset, wy, k);
        if (Y_line_left) line(ups, g, ym, g + len, ym);
        if (Y_line_right) line(ups, d, ym, d - len, ym);
      }
    }
  }
}

// Writes the X legend piece by piece, since Greek letters may need a font of their own, then the Y
// legend and the main title. Blank Y legends and titles are skipped.
void display_legendes(userpaint& ups) {
  const font_t& greek = modif_font ? legend_X.font : symbol_font;
  const std::vector<text_piece_t> pieces = x_legend_pieces(is_symbol(greek));
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    use_font(ups, pieces[k].greek ? greek : legend_X.font, legend_X.rotation);
    panelo::WriteTextArgs a{.text = pieces[k].text, .color = colour(legend_X.color), .background = 0xFFFFFFFFu};
    // Only the first piece has a position; the others are marked as continued and follow the text
    // before them.
    if (k == 0)
      a.x = legend_X.position_X, a.y = legend_X.position_Y;
    else
      a.continued = 1;
    panelo::write_text(ups, a);
  }
  auto trimmed = [](std::string t) {
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
  };
  if (const std::string t = trimmed(legend_Y.text); !t.empty()) {
    use_font(ups, legend_Y.font, legend_Y.rotation);
    text(ups, t, legend_Y.position_X, legend_Y.position_Y, legend_Y.color);
  }
  if (const std::string t = trimmed(legend_main.text); !t.empty()) {
    use_font(ups, legend_main.font, legend_main.rotation);
    // A negative X is not used as a coordinate: the title is then written from 0 with a format
    // flag instead.
    if (legend_main.position_X >= 0.0f)
      text(ups, t, legend_main.position_X, legend_main.position_Y, legend_main.color);
    else
      panelo::write_text(ups, {.text = t, .x = 0.0f, .y = legend_main.position_Y, .color = colour(legend_main.color),
                               .background = 0xFFFFFFFFu, .format = 0x1});
  }
}

namespace {

// The sample before a curve's name, drawn as the curve is, from left to
// right with its middle point at height y: its line, or sticks rising
// from a base below y (histogram), or an area filled down to that base;
// then its marker on the middle point.
void legend_sample(userpaint& ups, const feature_t& f, float left, float right, float y) {
  // y grows downwards, so base and side lie below the middle point. For y = 0.100 they are 0.114
  // and 0.106: the outer sticks are 0.008 high and the middle one 0.014.
  const float middle = 0.5f * (left + right), base = y + 0.014f, side = y + 0.006f;
  pen(ups, f.color, f.pen_width);
  if (f.style >= 1 && f.style <= 3) {
    if (f.style != 1) panelo::new_pen(ups, {.color = colour(f.color), .style = f.style - 1});
    line(ups, left, y, right, y);
  } else if (f.style == 4) {
    for (const float x : {left, right}) line(ups, x, base, x, side);
    line(ups, middle, base, middle, y);
  } else if (f.style == 5) {
    brush(ups, f.color);
    panelo::draw_polygon(ups, {.points = std::vector<float>{left, base, left, side, middle, y, right, side, right, base}});
    brush(ups, back_plot_color);
  }
  // Makes a plain pen again, because the line above may have been drawn with a dashed one.
  pen(ups, f.color, f.pen_width);
  trace_symbole(ups, middle, y, f.type, f.size, f.color);
}

}  // namespace

void display_file_name(userpaint& ups) {
  const file_name_list_t list = file_name_list();
  use_font(ups, legend_filename.font, legend_filename.rotation);
  if (!list.header.empty()) text(ups, list.header, list.header_x, list.header_y, list.header_color);
  for (const file_name_entry_t& e : list.entries) {
    // An entry without a title gets no sample either.
    if (e.title.empty()) continue;
    use_font(ups, legend_filename.font, legend_filename.rotation);
    text(ups, e.title, e.x, e.y, e.color);
    // The sample is 0.03 wide and ends 0.025 before the name; 0.015 lowers it from the top of the
    // text towards its middle.
    legend_sample(ups, e.sample, e.x - 0.055f, e.x - 0.025f, e.y + 0.015f);
  }
}

void display_reflexion_text(userpaint& ups) {
  use_font(ups, indices_hkl.font, indices_hkl.rotation);
  for (const reflection_text_t& t : reflection_texts())
    if (!t.text.empty()) text(ups, t.text, t.x, t.y, indices_hkl.color);
}

// The steps are ordered from back to front. The frame comes after the curves because their
// blanking reaches down to its bottom line, and the zero line comes after trace_des_points, which
// finds its ends.
void plot_patterns(userpaint& ups) {
  pen(ups, back_plot_color, 1);
  brush(ups, back_plot_color);
  panelo::draw_rectangle(ups, {.x1 = cadre.gauche, .y1 = cadre.haut, .x2 = cadre.droite, .y2 = cadre.bas});
  trace_des_points(ups);
  new_trace_cadre(ups);
  // The diagonal from lower left to upper right marks equal calculated and observed values.
  if (TSX_Xtal && F2calc_F2obs_plot && plot_equiF2_line) {
    pen_portion(ups, 255, 0.001f);
    line(ups, cadre.droite, cadre.haut, cadre.gauche, cadre.bas);
  }
  if (plot_zero_difference) trace_zero_difference(ups);
  if (draw_horiz_line) {
    pen(ups, 0, 1);
    line(ups, cadre.gauche, y_portion(Y_line_value), x_portion(last_X), y_portion(Y_line_value));
  }
  if (draw_vert_line) {
    pen(ups, 0, 1);
    line(ups, x_portion(X_line_value), cadre.bas, x_portion(X_line_value), y_portion(last_y));
  }
  display_legendes(ups);
  // With more than 17 patterns the names are switched off in the setting itself. The Rietveld test
  // comes second, so for such files its own setting wins whatever the number.
  if (nb_pattern_to_plot > 17) legend_filename.write = false;
  if (file_type.RIETVELD) legend_filename.write = legend_PRF_filename.write;
  if (legend_filename.write) display_file_name(ups);
  if (indices_hkl.write || write_position || peak_search_write_d) display_reflexion_text(ups);
  if (centroide) draw_centroid(ups);
  // Closes the two temporary windows once the drawing is done and zeroes their numbers, so they
  // are not destroyed twice.
  for (int* window : {&reading_data_box, &tmp_window})
    if (*window != 0 && panelo::window_exists(*window)) {
      panelo::destroy_window(*window);
      *window = 0;
    }
}

void draw_centroid(userpaint& ups) {
  const Centroid_Result r = calcul_centroide();
  if (r.ok) {
    auto at = [&](float x, float y, float x2, float y2) {
      line(ups, x_portion(x), y_portion(y), x_portion(x2), y_portion(y2));
    };
    pen(ups, 65280, 1);
    at(r.xmax, r.bgmax, r.xmax, r.ymax);
    pen(ups, 255, 1);
    at(r.xL, r.yL, r.xR, r.yR);
    const float bgc = r.background(r.xc);
    at(r.xc, bgc, r.xc, bgc + r.Ic);
    // A bar at half of Ic above the background, reaching half of W to each side of xc: 29.9 to
    // 30.1 for xc = 30 and W = 0.2.
    at(r.xc - 0.5f * r.W, bgc + 0.5f * r.Ic, r.xc + 0.5f * r.W, bgc + 0.5f * r.Ic);
  }
  // The window of the previous result goes first, so at most one is kept in centroide_window.
  if (centroide_window != 0 && panelo::window_exists(centroide_window)) panelo::destroy_window(centroide_window);
  const int c = num_file_on_screen;
  // The title is the file's name when the number lies between 1 and Npat + sup; otherwise
  // data_file is not asked.
  centroide_window = panelo::create_window(c >= 1 && c <= Npat + sup ? data_file(c).name : std::string("Centroid"),
                                           {.x = 0.5f, .y = 0.0f, .width = 0.5f, .height = 0.3f,
                                            .paint_mode = panelo::paint_user});
  userpaint w;
  panelo::start_autopaint({.window = centroide_window}, w);
  pen(w, 0, 1);
  if (r.ok) {
    const std::array<std::string, 12> lines = centroid_lines(r);
    for (std::size_t k = 0; k < lines.size(); ++k) {
      const int color = k == 1 ? 255 : k == 7 ? 65280 : 0;
      // Thirteen equal rows leave a margin below the twelve lines: the first is at 0.5 / 13 = 0.04
      // and the last at 11.5 / 13 = 0.88.
      text(w, lines[k], 0.02f, (static_cast<float>(k) + 0.5f) / 13.0f, color);
    }
  } else {
    text(w, r.failure, 0.02f, 0.5f / 13.0f, 0);
  }
  panelo::end_autopaint(w);
}

void filled_polygone(int i, int j1, int j2) {
  std::vector<float> v;
  for (int j = j1; j <= j2; ++j) {
    const float x = x_portion(X(j, i));
    // Written as a negated test, so an x that is not a number is dropped as well.
    if (!(cadre.gauche <= x && x <= cadre.droite)) continue;
    v.insert(v.end(), {x, std::clamp(y_portion(Y(j, i)), cadre.haut, cadre.bas)});
  }
  if (v.empty()) return;
  // This local number hides the helper function line() in the rest of the function.
  const int line = Npat + 1;  // the integration's background line
  // After the last point of the curve the outline goes to end 2 of the background line, then to
  // end 1, then back to the start. The other way round its sides would cross when end 1 is on the
  // left.
  v.insert(v.end(), {x_portion(X(2, line)), y_portion(Y(2, line)), x_portion(X(1, line)), y_portion(Y(1, line)),
                     v[0], v[1]});
  userpaint ups;
  // The context is reopened rather than started, so that the area is added to the drawing already
  // recorded.
  panelo::restart_autopaint({.window = fenetre_principale}, ups);
  brush(ups, 192 + 256 * 192 + 65536 * 192);
  panelo::draw_polygon(ups, {.points = v});
  brush(ups, back_plot_color);
  panelo::end_autopaint(ups);
}

void dessin_plot() {
  // When there is nothing to draw, the click flags, the cursor and after_redraw are left alone as
  // well.
  if (!prepare_redraw()) return;
  // Cleared before drawing, or drawn_in_selection would leave out curves of a full redraw.
  click_on_tic = click_on_background_point = false;
  userpaint ups;
  panelo::start_autopaint({.window = fenetre_principale}, ups);
  plot_patterns(ups);
  panelo::end_autopaint(ups);
  // The pointer of the mode: a cross while points are picked, else the arrow.
  const bool picking = create_Background || select_points || integration || pekra_calcul || add_peaks || remove_peaks;
  // While points are picked the cross is set at every redraw; the arrow is set only if
  // modif_curseur is off, which otherwise keeps the current cursor.
  if (picking || !modif_curseur) {
    curseur = panelo::load_cursor(std::nullopt, picking ? 0x7F03 : 0x7F00);
    panelo::apply_cursor(fenetre_principale, curseur);
  }
  after_redraw();
}

// Lets the model ask for a redraw or a calculation through its hook tables without knowing this
// screen.
void install_plot_hooks() {
  shell_hooks.dessin = dessin_plot;
  plot_hooks.position_y3y4 = position_y3y4;
  plot_hooks.calcul_yextrema_range = calcul_yextrema_range;
  install_dialog_hooks();
}

}  // namespace curvane
