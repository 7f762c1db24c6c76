/*
 * Builds the plot as PostScript text in memory and saves it, either under a name from a dialog or,
 * in command mode, under one derived from the current file. The page orientation fixes an area,
 * place_frame sets the frame and the scales within it, and page_x and page_y turn data values into
 * points. Everything is appended to the shared ps_file in painting order, later items covering
 * earlier ones: backgrounds, curves, frame, reference lines, then texts. The font prolog has to be
 * written before a text font is chosen, since the re-encoding of further fonts uses its
 * definitions.
 */
#include "curvane/model/graphics/postscript.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "curvane/model/graphics/graphics_common.h"
#include "curvane/model/plot/graduations.h"
#include "curvane/model/plot/limits.h"
#include "curvane/model/plot/plot_state.h"
#include "curvane/model/plotfiles/plot_files.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/log_file.h"
#include "curvane/model/shell/macros.h"
#include "platform/runtime/file_code.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"

namespace curvane {

namespace {

void put(std::string line) { ps_file.push_back(std::move(line)); }
// The fonts of the file re-encoded so far (the prolog's four and Symbol,
// which keeps its own encoding).
std::set<std::string, std::less<>> prolog_fonts() {
  return {"Times-Roman-Symbol", "Times-Roman-Symbol-Bold", "Times-Roman-Symbol-Italic", "Times-Roman-Symbol-BoldItalic",
          "Symbol"};
}
// Lives as long as the program while its meaning is tied to one file, hence the reset in
// definition_new_font.
std::set<std::string, std::less<>> encoded_fonts = prolog_fonts();
// The operator is passed with its own leading blank, which keeps it apart from the second number.
std::string point_line(float x, float y, std::string_view op) {
  return rt::fmt("(1X,F8.2,1X,F8.2)", x, y) + std::string(op);
}
void point(float x, float y, std::string_view op) { put(point_line(x, y, op)); }
void colour_line(int colour) { put(conversion_cvqcouleur_pscouleur(colour) + " setrgbcolor"); }
// Used with 0.5 added to round to whole points: 428.4 + 0.5 gives 428.
float whole(float v) { return std::floor(v); }

// The page area of the orientation.
struct Page {
  float x0, y0, x1, y1, W, H;
};
// Landscape uses the whole sheet turned on its side. Portrait uses only the upper half, with y
// from 396 to 792.
Page page_area() {
  return orientation_paysage ? Page{0.0f, 0.0f, 792.0f, 612.0f, 792.0f, 612.0f}
                             : Page{0.0f, 396.0f, 612.0f, 792.0f, 612.0f, 396.0f};
}

// The page's frame in points and its scales.
void place_frame(const Page& p) {
  const float fx = cadre.largeur;
  // When the Y graduations are written, 50 more points are reserved on the left for their labels,
  // both in the total S and in X1PS below.
  const float g = grad_Y.write ? 1.0f : 0.0f;
  const float Wr = whole(0.7f * p.W + 0.5f);
  const float S = fx * Wr * 1.42857f + 50.0f * g + 25.0f;
  const float Dx = whole((p.W - S) * 0.5f + 0.5f);
  X1PS = p.x0 + Dx + 50.0f * g + 25.0f;
  X2PS = p.x1 - Dx;
  Largeur_cadre_ps = X2PS - X1PS;
  Hauteur_cadre_ps = whole(0.7f * p.H + 0.5f);
  // In landscape the height is 428, so Dy is the whole part of 92.5, and the frame runs from y 92
  // to 520, which is again 428.
  const float Dy = whole((p.H - Hauteur_cadre_ps) * 0.5f + 0.5f);
  Y1PS = p.y0 + Dy;
  Y2PS = p.y1 - Dy;
  // The screen scale is divided by the screen's frame fraction and multiplied by the page's frame
  // size, so a data value falls at the same relative place in both. Neither fraction may be zero.
  coef_gr_X_PS = coef_gr_X / cadre.largeur * Largeur_cadre_ps;
  coef_gr_Y_PS = coef_gr_Y / cadre.hauteur * Hauteur_cadre_ps;
}

}  // namespace

// Lets other code refresh the frame and scales for the current orientation without writing a line
// to the file.
void place_frame_ps() { place_frame(page_area()); }

namespace {

float page_x(float x) { return X1PS + (x - first_X) * coef_gr_X_PS; }
float page_y(float y) { return Y1PS + (y - first_y) * coef_gr_Y_PS; }

}  // namespace

// ---------------------------------------------------------------- lines

std::string conversion_cvqcouleur_pscouleur(int colour) {
  // The colour holds red in the low byte, then green, then blue. Values past 24 bits wrap round
  // and negative ones become black. So 255 gives 1.00 0.00 0.00, which is red, and 16711680 gives
  // 0.00 0.00 1.00, which is blue.
  long c = colour;
  while (c > 16777215) c -= 16777216;
  if (c < 0) c = 0;
  const long blue = c / 65536;
  c -= 65536 * blue;
  const long green = c / 256;
  c -= 256 * green;
  const long red = c;
  return rt::fmt("(3F5.2)", static_cast<float>(red) / 255.0f, static_cast<float>(green) / 255.0f,
                 static_cast<float>(blue) / 255.0f) +
         " ";
}

void positionnement_ps(float x, float y) { point(x, y, " moveto"); }
void ligne_ps(float x, float y) { point(x, y, " lineto"); }

void debut_fichier_ps(std::string_view box) {
  put("%!PS-Adobe-1.0");
  put("%%Title: Plot file from Curvane (Moslade / 2007)");
  put("%%CreationDate: " + plot_file_date());
  put("%%Pages: (atend)");
  put("%%DocumentFonts: (atend)");
  put("%%BoundingBox: " + std::string(box));
  put("%%EndComments");
  put("%%EndProlog");
  put("%%Pageresources: (atend)");
}

// ---------------------------------------------------------------- fonts, texts

void definition_new_font() {
  // ReEncodeSmall takes a base font, a new name and a list of codes with glyph names. It copies
  // the font's entries except FID, which a new font may not inherit, and duplicates the Encoding
  // array so that the changes leave the base font alone. The codes in symbolvec are the ones
  // escaped_ps writes; the two lists have to be changed together.
  static const char* const prolog[] = {" /reencsmalldict 12 dict def",
                                       " /ReEncodeSmall",
                                       "  { reencsmalldict begin",
                                       "    /newcodesandnames exch def",
                                       "    /newfontname exch def",
                                       "    /basefontname exch def",
                                       "    /basefontdict basefontname findfont def",
                                       "    /newfont basefontdict maxlength dict def",
                                       "    basefontdict",
                                       "     { exch dup /FID ne",
                                       "        {dup /Encoding eq",
                                       "         { exch dup length array copy",
                                       "            newfont 3 1 roll put}",
                                       "         {exch newfont 3 1 roll put}",
                                       "         ifelse",
                                       "        }",
                                       "        {pop pop}",
                                       "        ifelse",
                                       "     } forall",
                                       "    newfont /Fontname newfontname put",
                                       "    newcodesandnames aload pop",
                                       "    newcodesandnames length 2 idiv",
                                       "     { newfont /Encoding get 3 1 roll put}",
                                       "     repeat",
                                       "    newfontname newfont definefont pop",
                                       "    end",
                                       "  } def",
                                       " /symbolvec [",
                                       "  8#301 /Aring",
                                       "  8#302 /eacute",
                                       "  8#303 /egrave",
                                       "  8#304 /agrave",
                                       " ] def",
                                       " /Times-Roman /Times-Roman-Symbol symbolvec",
                                       "  ReEncodeSmall",
                                       " /Times-Roman-Bold /Times-Roman-Symbol-Bold symbolvec",
                                       "  ReEncodeSmall",
                                       " /Times-Roman-Italic /Times-Roman-Symbol-Italic symbolvec",
                                       "  ReEncodeSmall",
                                       " /Times-Roman-BoldItalic /Times-Roman-Symbol-BoldItalic symbolvec",
                                       "  ReEncodeSmall"};
  for (const char* l : prolog) put(l);
  // A new file knows only the prolog's fonts. Without this reset, a font used in an earlier file
  // would count as encoded and its accented letters would come out wrong in the next one.
  encoded_fonts = prolog_fonts();
}

void def_font_ps(std::string_view name, float height, float factor) {
  const std::string face(rt::trim(rt::adjustl(rt::trim(name))));
  // Every text font shows the accented letters of the titles (\301 is Å,
  // not the grave accent of the standard encoding): the first use of a
  // font in the file re-encodes it under its own name. The Symbol font
  // keeps its own encoding.
  if (!face.empty() && encoded_fonts.insert(face).second) {
    // Pushes the base name, the new name and the vector in the order ReEncodeSmall takes them off
    // the stack.
    put(" /" + face + " /" + face + " symbolvec");
    put("  ReEncodeSmall");
  }
  // The size is the product of both arguments: 10 with factor 1.5 gives 15.00, and a screen font
  // of 12 with factor 0.75 gives 9.00.
  put("/" + face + " findfont " + rt::fmt("(F5.2)", height * factor) + " scalefont setfont");
}

std::string verif_ps_font(std::string_view name) {
  std::string face = rt::adjustl(name);
  // Only the part before the first blank or comma is kept, because a PostScript font name has no
  // blanks: Courier New becomes Courier, and Calibri Light becomes Calibri and then Arial.
  const std::size_t end = face.find_first_of(" ,");
  if (end != std::string::npos) face.resize(end);
  if (l_case(face.substr(0, 7)) == "calibri") face = "Arial";
  return face;
}

void select_font_ps(const font_t& font) {
  // The face is cut to its first word before the style suffixes are
  // added, so that a bold "Courier New" is Courier-Bold.
  std::string name = verif_ps_font(font.face);
  // An empty face would leave findfont without a name, so Times-Roman stands in.
  if (name.empty()) name = "Times-Roman";
  if (font.italic) name += "-Italic";
  if (font.bold) name += "-Bold";
  if (font.underline) name += "-Underline";
  if (font.strikeout) name += "-Strikeout";
  def_font_ps(name, static_cast<float>(font.size), 0.75f);
}

// The text is converted to one byte a character first, so that each accented letter is a single
// code the switch can match. Trailing blanks are dropped by the length; inner and leading ones
// become octal codes. A backslash passes through unchanged, which lets the composed titles carry
// octal codes of their own.
std::string escaped_ps(std::string_view text) {
  const std::string latin = latin1_text(text);
  std::string s;
  const int n = rt::len_trim(latin);
  for (int k = 0; k < n; ++k) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    switch (static_cast<unsigned char>(latin[static_cast<std::size_t>(k)])) {
      case 197: s += "\\301"; break;
      case 233: s += "\\302"; break;
      case 232: s += "\\303"; break;
      case 224: s += "\\304"; break;
      case 176: s += "\\353"; break;
      case ' ': s += "\\040"; break;
      // A bare parenthesis would be counted as a delimiter of the PostScript string, and an
      // unmatched one would swallow the code after it.
      case '(': s += "\\050"; break;
      case ')': s += "\\051"; break;
      default: s += latin[static_cast<std::size_t>(k)];
    }
  }
  return s;
}

void ecrire_ps(std::string_view text, std::string_view placement) {
  const std::string s = escaped_ps(text);
  if (placement.substr(0, 6) == "center") {
    // The string stays on the stack while its width is measured and halved; the negated half moves
    // the position left, then show prints it. A text 80 points wide starts 40 points before the
    // given position.
    put("( " + s + ")  ");
    put("dup stringwidth pop");
    put("2 div");
    put("0 exch sub");
    put("0 rmoveto");
    put("show");
  } else {
    put("( " + s + ")  show");
  }
}

void ecrire_texte_ps() {
  const float lambda = label_wavelength();
  // The X title, composed for the stock titles.
  colour_line(legend_X.color);
  positionnement_ps(X1PS + 0.5f * Largeur_cadre_ps, Y1PS - 50.0f);
  const std::string title(rt::trim(legend_X.text));
  // A title counts as a stock one when it is the beginning of it, so a stock title that was cut
  // short still gets the composed form.
  auto begins = [&](const std::string& stock) { return stock.compare(0, title.size(), title) == 0 && title.size() <= stock.size(); };
  auto piece = [&](const char* font, const char* text) {
    def_font_ps(font, 10.0f, 1.5f);
    ecrire_ps(text);
  };
  // The title is assembled from pieces because the Greek letters exist only in the Symbol font,
  // where q prints theta, m prints mu and l prints lambda. Each show leaves the position at the
  // end of its text, so the pieces follow one another without another moveto.
  if (begins(legend_2theta)) {
    piece("Times-Roman-Symbol-BoldItalic", "2");
    piece("Symbol", "q");
    piece("Times-Roman-Symbol", " (\\353)");
  } else if (begins(legend_tof)) {
    piece("Times-Roman-Symbol-BoldItalic", "t.o.f. \\50");
    piece("Symbol", "m");
    piece("Times-Roman-Symbol-BoldItalic", "sec.\\51");
  } else if (begins(legend_stl)) {
    piece("Times-Roman-Symbol-BoldItalic", "sin");
    piece("Symbol", "q");
    piece("Times-Roman-Symbol-BoldItalic", "/");
    piece("Symbol", "l");
    piece("Times-Roman-Symbol-BoldItalic", " (\u00c5-1)");
  } else {
    select_font_ps(legend_X.font);
    ecrire_ps(legend_X.text);
  }
  // The Y title, upward.
  colour_line(legend_Y.color);
  select_font_ps(legend_Y.font);
  const float n = static_cast<float>(rt::len_trim(latin1_text(legend_Y.text)));
  // The start is lowered by 5 points a character from 90 percent of the frame's height, so 20
  // characters start 100 points below that mark. The title moves further left when graduations are
  // written.
  positionnement_ps(grad_X.write ? X1PS - 75.0f : X1PS - 25.0f, Y1PS + 0.9f * Hauteur_cadre_ps - 10.0f * n * 0.5f);
  // The moveto comes before the rotation because the current point keeps its place on the page
  // while the axes turn. The opposite rotation afterwards is needed too, or every later coordinate
  // would be turned.
  put("90 rotate");
  ecrire_ps(legend_Y.text);
  put("-90 rotate");
  // The main title, centred.
  colour_line(legend_main.color);
  select_font_ps(legend_main.font);
  positionnement_ps(X1PS + 0.5f * Largeur_cadre_ps, Y2PS + 0.075f * Hauteur_cadre_ps);
  ecrire_ps(legend_main.text, "center");
  // The file list.
  if (legend_filename.write) {
    select_font_ps(legend_filename.font);
    colour_line(0);
    if (file_type.RIETVELD) {
      positionnement_ps(X2PS - 110.0f, Y2PS - 25.0f);
      ecrire_ps(std::string(rt::trim(PRF_reduit)) + ":");
    } else if (file_type.PKR) {
      positionnement_ps(X2PS - 150.0f, Y2PS - 25.0f);
      ecrire_ps(std::string(rt::trim(fichier_reduit)) + ":");
    }
    int j = 0;
    // The counter j advances only for patterns that are drawn, so hidden ones leave no gap in the
    // list. Each title takes the colour of its curve, 10 points below the previous one.
    for_each_in_drawing_order([&](int p) {
      if (!trace_pattern(p)) return;
      ++j;
      select_plot_features(p);
      colour_line(current_color);
      positionnement_ps(X2PS - 100.0f, Y2PS - 30.0f - 10.0f * static_cast<float>(j));
      ecrire_ps(data_file(p).title);
    });
  }
  // The reflection labels, upward from the curve.
  const int r = reflection_pattern();
  if (r == 0) return;
  colour_line(indices_hkl.color);
  select_font_ps(indices_hkl.font);
  int skip = 0;
  for (int i = 1; i <= nombre_de_points(r); ++i) {
    if (nombre_de_regions_exclues > 0 && test_zone_exclue(i, r)) continue;
    if (skip > 0) {
      --skip;
      continue;
    }
    const float x = X(i, r);
    const float px = page_x(x);
    // Written as a negated test so that a position that is not a number is rejected as well.
    if (!(px >= X1PS && px <= X2PS)) continue;
    const float py = page_y(reflection_height(i, r, x));
    if (!std::isfinite(py)) continue;
    const reflection_label_t label = reflection_label(i, r, lambda, false);
    // The merged reflections share this position and are already in the text; writing them again
    // would print labels on top of each other.
    skip = label.merged;
    positionnement_ps(px, py);
    put("90 rotate");
    ecrire_ps(rt::trim(label.text));
    put("-90 rotate");
  }
}

// ---------------------------------------------------------------- frame

void trace_cadre_ps() {
  colour_line(frame_color);
  put("2 setlinewidth");
  positionnement_ps(X1PS, Y1PS);
  ligne_ps(X1PS, Y2PS);
  ligne_ps(X1PS + Largeur_cadre_ps, Y2PS);
  ligne_ps(X1PS + Largeur_cadre_ps, Y1PS);
  ligne_ps(X1PS, Y1PS);
  put("closepath");
  put("stroke");
  def_font_ps("Times-Roman-Symbol", 10.0f, 1.25f);
  put("newpath");

  // A tick or label only where the frame is: graduations fixed beyond the
  // shown window lie off it, at page positions no field can hold.
  const auto on_frame = [](float v, float lo, float hi) { return v >= lo - 0.5f && v <= hi + 0.5f; };

  // X graduations.
  bool font_chosen = false;
  const export_graduations_t gx = export_graduations(1);
  // The distance in points between neighbouring graduations, for the minor ticks. With one
  // graduation the 0 that replaces the second value has no effect, as the minor ticks need k of at
  // least 1.
  const float step_x = graduation_offset(1, 1, gx.values.size() > 1 ? gx.values[1] : 0.0f, Largeur_cadre_ps) -
                       graduation_offset(1, 0, gx.values[0], Largeur_cadre_ps);
  for (int k = 0; k < static_cast<int>(gx.values.size()); ++k) {
    const float v = gx.values[static_cast<std::size_t>(k)];
    const float xk = X1PS + graduation_offset(1, k, v, Largeur_cadre_ps);
    const bool shown = on_frame(xk, X1PS, X2PS);
    if (shown) {
      // Set again for each graduation, because the label of the previous one changed the colour.
      colour_line(frame_color);
      if (!grille_X) {
        put("2 setlinewidth");
        positionnement_ps(xk, Y1PS);
        ligne_ps(xk, Y1PS + 8.0f);
        positionnement_ps(xk, Y2PS);
        ligne_ps(xk, Y2PS - 8.0f);
      } else {
        put("1 setlinewidth");
        positionnement_ps(xk, Y1PS);
        ligne_ps(xk, Y2PS);
      }
      put("stroke");
      if (grad_X.write) {
        const std::string label = graduation_label(v, gx.decimals);
        // The label is centred by estimate, 5 points to the left for each character: four
        // characters start 20 points before the tick.
        positionnement_ps(xk - 10.0f * static_cast<float>(label.size()) * 0.5f, Y1PS - 20.0f);
        colour_line(grad_X.color);
        // One font serves all labels of the axis, so it is selected only at the first label
        // actually written.
        if (!font_chosen) select_font_ps(grad_X.font);
        font_chosen = true;
        ecrire_ps(label);
      }
    }
    // Outside the test on the graduation itself, because the interval before an off-frame
    // graduation can still reach into the frame. On a frame from 100 to 500, a graduation at 550
    // with a step of 100 and four divisions gives 525, 500 and 475, and the last two are drawn.
    if (k >= 1 && X_tics_number != 1) {
      put("1 setlinewidth");
      for (int j = 1; j <= X_tics_number - 1; ++j) {
        const float x = xk - (static_cast<float>(j) / static_cast<float>(X_tics_number)) * step_x;
        if (!on_frame(x, X1PS, X2PS)) continue;
        positionnement_ps(x, Y1PS);
        ligne_ps(x, Y1PS + 4.0f);
        positionnement_ps(x, Y2PS);
        ligne_ps(x, Y2PS - 4.0f);
      }
      put("stroke");
    }
  }
  put("stroke");

  // Y graduations.
  font_chosen = false;
  const export_graduations_t gy = export_graduations(2);
  const float step_y = graduation_offset(2, 1, gy.values.size() > 1 ? gy.values[1] : 0.0f, Hauteur_cadre_ps) -
                       graduation_offset(2, 0, gy.values[0], Hauteur_cadre_ps);
  for (int k = 0; k < static_cast<int>(gy.values.size()); ++k) {
    const float v = gy.values[static_cast<std::size_t>(k)];
    const float yk = Y1PS + graduation_offset(2, k, v, Hauteur_cadre_ps);
    const bool shown = on_frame(yk, Y1PS, Y2PS);
    if (shown) {
      colour_line(frame_color);
      if (!grille_Y) {
        put("2 setlinewidth");
        positionnement_ps(X1PS, yk);
        ligne_ps(X1PS + 8.0f, yk);
        positionnement_ps(X2PS, yk);
        ligne_ps(X2PS - 8.0f, yk);
      } else {
        put("1 setlinewidth");
        positionnement_ps(X1PS, yk);
        ligne_ps(X2PS, yk);
      }
      put("stroke");
      if (grad_Y.write && (v >= 0.0f || write_neg_grad)) {
        const std::string label = graduation_label(v, gy.decimals);
        const float width = 5.0f * static_cast<float>(label.size());
        // The label ends about 20 points left of the frame, counting 5 points a character. When
        // that would run off the page it starts at 10 instead: with X1PS 40, five characters need
        // 25 points where only 20 are left.
        positionnement_ps(width > X1PS - 20.0f ? 10.0f : X1PS - 20.0f - width, yk - 5.0f);
        colour_line(grad_Y.color);
        if (!font_chosen) select_font_ps(grad_Y.font);
        font_chosen = true;
        ecrire_ps(label);
      }
    }
    if (k >= 1 && Y_tics_number != 1) {
      put("1 setlinewidth");
      for (int j = 1; j <= Y_tics_number - 1; ++j) {
        const float y = yk - (static_cast<float>(j) / static_cast<float>(Y_tics_number)) * step_y;
        if (!on_frame(y, Y1PS, Y2PS)) continue;
        positionnement_ps(X1PS, y);
        ligne_ps(X1PS + 4.0f, y);
        positionnement_ps(X2PS, y);
        ligne_ps(X2PS - 4.0f, y);
      }
      put("stroke");
    }
  }
  put("stroke");
}

// ---------------------------------------------------------------- curves

namespace {
// The points of pattern n the curves draw: inside the frame in X, Y put
// on the frame's edge.
struct page_point_t {
  int i;
  float x, y;
};
// The filter is passed in because curves and filled areas leave out different points. The index i
// is kept for the sigma lookup of the error bars.
std::vector<page_point_t> drawable_points(int n, bool (*left_out)(int, int)) {
  std::vector<page_point_t> points;
  for (int i = 1; i <= nombre_de_points(n); ++i) {
    if (left_out(i, n)) continue;
    // A point with no place on the page (not a number) is left out.
    const float px = page_x(X(i, n)), py = page_y(Y(i, n));
    // An infinite Y is not rejected here; the clamp below puts it on the frame's edge.
    if (!(px >= X1PS && px <= X2PS) || std::isnan(py)) continue;
    points.push_back({i, px, std::clamp(py, Y1PS, Y2PS)});
  }
  return points;
}
// Differs from point_left_out only when regions are excluded: with plot_in_excluded_regions set,
// the filled area runs on through them.
bool fill_left_out(int i, int n) {
  if (nombre_de_regions_exclues > 0) return !plot_in_excluded_regions && test_zone_exclue(i, n);
  return point_left_out(i, n);
}
}  // namespace

void gestion_parties_cachees_ps(int n) {
  const std::vector<page_point_t> points = drawable_points(n, fill_left_out);
  if (points.empty()) return;
  // Filling with the plot background hides the curves drawn earlier that lie below this one, which
  // is why the drawing order matters. For style 5 the same area is the visible fill and takes the
  // pattern's own colour.
  colour_line(current_style == 5 ? current_color : back_plot_color);
  positionnement_ps(points[0].x, points[0].y);
  for (std::size_t k = 1; k < points.size(); ++k) ligne_ps(points[k].x, points[k].y);
  // The outline goes from the last point down to the lower right corner, along the bottom to the
  // lower left one and back to the first point, so the whole area under the curve is closed.
  ligne_ps(X2PS, Y1PS);
  ligne_ps(X1PS, Y1PS);
  point(points[0].x, points[0].y, " lineto fill");
  put("stroke");
}

// The marker is centred on pixel_X and pixel_Y, which the caller sets first. The size is in points
// and measures half the width, so a square of size 3 is 6 points wide.
void trace_symbole_ps(int kind, float size, int style) {
  const float x = pixel_X, y = pixel_Y, s = size;
  auto stroke_line = [&](float xa, float ya, float xb, float yb) {
    positionnement_ps(xa, ya);
    ligne_ps(xb, yb);
    put("stroke");
  };
  auto plus = [&] {
    stroke_line(x - s, y, x + s, y);
    stroke_line(x, y - s, x, y + s);
  };
  auto cross = [&] {
    stroke_line(x - s, y - s, x + s, y + s);
    stroke_line(x - s, y + s, x + s, y - s);
  };
  auto square = [&](bool fill) {
    positionnement_ps(x - s, y - s);
    point(0.0f, 2.0f * s, " rlineto");
    point(2.0f * s, 0.0f, " rlineto");
    point(0.0f, -2.0f * s, " rlineto");
    point(-2.0f * s, 0.0f, fill ? " rlineto fill" : " rlineto");
    if (!fill) put("stroke");
  };
  switch (kind) {
    case 1: plus(); break;
    case 2: cross(); break;
    case 3: plus(), cross(); break;
    // An arc is joined by a straight line to an existing current point. The markers end in stroke
    // or fill, which empties the path, so no line leads from one circle to the next.
    case 4: put(rt::fmt("(3(1X,F8.2))", x, y, s) + " 0.00 360.00  arc stroke"); break;
    case 5: put(rt::fmt("(3(1X,F8.2))", x, y, s) + " 0.00 360.00  arc fill"); break;
    case 6: square(false); break;
    case 7: square(true); break;
    case 8: stroke_line(x, y - 2.0f * s, x, y + 2.0f * s); break;
    default: return;
  }
  if (style == 1 && kind != 4 && kind != 5) {
    positionnement_ps(x, y);
    put("stroke");
  }
}

void plot_ps() {
  for_each_in_drawing_order([](int n) {
    if (!trace_pattern(n)) return;
    select_plot_features(n);
    // Has to precede the curve and its markers, which it would otherwise paint over.
    if (!hidden_part) gestion_parties_cachees_ps(n);
    // Half a point for each unit of pen width, so a width of 3 gives 1.5.
    put(rt::fmt("(F4.1)", 0.5f * static_cast<float>(current_pen_width)) + " setlinewidth");
    // The hidden-part fill may have left the background colour selected, so the pattern's colour
    // is set after it.
    colour_line(current_color);
    const std::vector<page_point_t> points = drawable_points(n, point_left_out);
    if (current_size > eps) {
      put("newpath");
      for (const page_point_t& p : points) {
        pixel_X = p.x, pixel_Y = p.y;
        trace_symbole_ps(current_type, current_size, current_style);
      }
      put("stroke");
    }
    if (current_style == 1 && !points.empty()) {
      positionnement_ps(points[0].x, points[0].y);
      for (std::size_t k = 1; k < points.size(); ++k) ligne_ps(points[k].x, points[k].y);
      put("stroke");
    } else if (current_style == 4) {
      // Each point becomes a vertical stick down to the bottom of the frame; the moveto keeps the
      // sticks separate in one path, drawn by a single stroke.
      for (const page_point_t& p : points) {
        positionnement_ps(p.x, p.y);
        ligne_ps(p.x, Y1PS);
      }
      put("stroke");
    } else if (current_style == 5) {
      gestion_parties_cachees_ps(n);
    }
  });
  // The error bars, in the colour of the last pattern drawn.
  if (!trace_sigma || !sigma.allocated() || !sigY.allocated()) return;
  bool any = false;
  // With sigma_arrays the loop runs over the same files as the patterns, in either direction;
  // otherwise it takes last_file alone.
  const int from = sigma_arrays ? first_file : last_file;
  for (int n = from; step_file > 0 ? n <= last_file : n >= last_file; n += step_file) {
    if (!sigma(n) || !trace_pattern(n)) continue;
    any = true;
    put(rt::fmt("(F4.1)", 0.5f * static_cast<float>(current_pen_width)) + " setlinewidth");
    // Falls back to column 1 when sigY has no column for pattern n.
    const int column = sigma_arrays && sigY.cols() >= n ? n : 1;
    for (const page_point_t& p : drawable_points(n, point_left_out)) {
      // The bar's ends kept on the frame, as the points are (a bar of a
      // logarithmic plot may span far more than the page).
      const float h = sigY(p.i, column) * coef_gr_Y_PS;
      const float low = std::clamp(p.y - h, Y1PS, Y2PS), high = std::clamp(p.y + h, Y1PS, Y2PS);
      positionnement_ps(p.x, low);
      ligne_ps(p.x, high);
      positionnement_ps(p.x - 2.0f, high);
      ligne_ps(p.x + 2.0f, high);
      positionnement_ps(p.x - 2.0f, low);
      ligne_ps(p.x + 2.0f, low);
    }
  }
  // The bars and their end caps gather in one path and are drawn together here; with no pattern to
  // show, nothing is written.
  if (any) put("stroke");
}

void trace_zero_difference_ps() {
  colour_line(PRF_pattern(3).color);
  put("1 setlinewidth");
  // Pattern 3 supplies the ends of the line, so it must be loaded with both premier_point and
  // dernier_point inside it.
  const float y = page_y(decalage_difference);
  positionnement_ps(page_x(X(premier_point, 3)), y);
  ligne_ps(page_x(X(dernier_point, 3)), y);
  put("stroke");
}

// ---------------------------------------------------------------- file

std::vector<std::string> postscript_lines() {
  ps_file.clear();
  // The box describes the upright sheet in both orientations, because the rotation below maps the
  // landscape area onto it.
  debut_fichier_ps(rt::ftext(32, "0  0  612  792"));
  const Page p = page_area();
  if (orientation_paysage) {
    put("%%landscape orientation");
    // After both lines a landscape point (x, y) lands at (612 - y, x) on the sheet: (0, 0) goes to
    // the lower right corner and (792, 612) to the upper left.
    put("90 rotate");
    put("0.00 -612.00 translate");
  } else {
    put("%%portrait orientation");
  }
  definition_new_font();
  // The page's background.
  colour_line(back_screen_color);
  positionnement_ps(p.x0, p.y0);
  point(0.0f, p.y1, " rlineto");
  point(p.x1, 0.0f, " rlineto");
  point(0.0f, -p.y1, " rlineto");
  point(-p.x1, 0.0f, " rlineto fill");
  // Everything from here on uses the frame and scales set by this call, starting with the
  // rectangle of the plot background.
  place_frame(p);
  // The frame's background.
  colour_line(back_plot_color);
  positionnement_ps(X1PS, Y1PS);
  point(0.0f, Y2PS - Y1PS, " rlineto");
  point(Largeur_cadre_ps, 0.0f, " rlineto");
  point(0.0f, Y1PS - Y2PS, " rlineto");
  point(-Largeur_cadre_ps, 0.0f, " rlineto fill");
  plot_ps();
  // Drawn after the curves so that their fills do not cover the frame and ticks.
  trace_cadre_ps();
  if (plot_zero_difference) trace_zero_difference_ps();
  if (TSX_Xtal && plot_equiF2_line && !sintheta_plot) {
    colour_line(255);
    put("1 setlinewidth");
    positionnement_ps(X1PS, Y1PS);
    ligne_ps(X2PS, Y2PS);
    put("stroke");
  }
  ecrire_texte_ps();
  put("showpage");
  put("%%EOF");
  std::vector<std::string> lines;
  // Leaves ps_file empty and moves the lines to the caller without copying them.
  lines.swap(ps_file);
  return lines;
}

void create_postscript_file(std::string_view mode) {
  const bool command_file = mode.substr(0, 3) == "CMD";
  std::string path;
  // Command mode asks for no name and leaves the remembered names and directory untouched. When
  // the current name has no dot, the fixed name is used.
  if (command_file) {
    const std::string current(rt::trim(current_file_name));
    path = rt::file_name_dot(current, rt::Dot::last) == 0 ? std::string("curvane_eps.EPS")
                                                           : rt::file_code(current, rt::Dot::last) + ".EPS";
  } else {
    if (!plotfile_hooks.get_save_file_name) return;
    const std::optional<std::string> chosen = plotfile_hooks.get_save_file_name(
        {"Select a file name to save as PostScript file:", "PostScript file", "*.PS;*.EPS", data_directory,
         scroll_name.ps});
    if (!chosen || rt::trim(*chosen).empty()) return;
    path = chosen_path(*chosen, ".EPS");
    // Stored before the file is written, so a failed write still leaves the chosen name as the
    // next proposal.
    current_file_name = scroll_name.selected = scroll_name.ps = path;
    data_directory = get_name_directory(path).dir;
  }
  const std::string name = get_name_directory(path).name;
  if (!write_lines_beside(path, postscript_lines())) {
    info_text = "! Error opening the " + name + " file !";
    // A failure is shown in both modes, whereas the confirmation, the log entry and the viewer
    // below belong to the dialog mode only.
    info_box = message_box(info_text, "Curvane message:");
    return;
  }
  if (command_file) return;
  message_box("PostScript " + name + " file has been created", "Curvane message:");
  if (log_file) {
    write_log_file(" ");
    write_log_file(" > Save current plot as a PostScript file: " + name);
  }
  if (plotfile_hooks.launch_appli) plotfile_hooks.launch_appli("PS");
}

}  // namespace curvane
