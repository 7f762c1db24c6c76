// The PostScript export of the plot: the file and its page, the frame and
// its graduations, the curves and markers, the texts and fonts. Written
// as plain text from the state the screen drawing leaves (the frame's data
// limits and scales, the graduations, the features); the lines go to
// ps_file while a file is made.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "curvane/model/shell/curvane_params.h"

namespace curvane {

// The frame on the page (points), the points per data unit and the
// current drawing point.
inline float X1PS = 0.0f, X2PS = 0.0f, Y1PS = 0.0f, Y2PS = 0.0f, Largeur_cadre_ps = 0.0f, Hauteur_cadre_ps = 0.0f;
inline float coef_gr_X_PS = 1.0f, coef_gr_Y_PS = 1.0f;
inline float pixel_X = 0.0f, pixel_Y = 0.0f;
// The lines of the file being made.
inline std::vector<std::string> ps_file;

// Empty mode: the save dialog, the file, its confirmation and the viewer
// offer; "CMD" (the command files): <current name>.EPS (curvane_eps.EPS
// for a name without extension), nothing shown but a failure.
void create_postscript_file(std::string_view mode);
// The lines of the whole file for the current plot.
std::vector<std::string> postscript_lines();

// The frame's place on the page of the orientation and its scales.
void place_frame_ps();
// The header comments with the bounding box text.
void debut_fichier_ps(std::string_view box);
// The frame, its ticks or grid, the graduation labels, the minor ticks.
void trace_cadre_ps();
// The colour as three intensities "  r.rr  g.gg  b.bb " (16 characters).
std::string conversion_cvqcouleur_pscouleur(int colour);
void positionnement_ps(float x, float y);
void ligne_ps(float x, float y);

// The prolog of the four Times fonts re-encoded for A-ring, e-acute,
// e-grave, a-grave.
void definition_new_font();
// "/name findfont h scalefont setfont" with h = height x factor.
void def_font_ps(std::string_view name, float height, float factor);
// The PostScript face of a window font name: its first word, Arial for
// Calibri.
std::string verif_ps_font(std::string_view name);
// The font line of a plot font (its face, then the style suffixes).
void select_font_ps(const font_t& font);
// The text as a PostScript string's content (Latin-1 escapes).
std::string escaped_ps(std::string_view text);
// One "show" line; placement "center" centres it on the current point.
void ecrire_ps(std::string_view text, std::string_view placement = {});
// The titles, the file list and the reflection labels.
void ecrire_texte_ps();

// The drawn patterns with their hiding fills, markers, lines and error
// bars; the filled area under one pattern; one marker at the current
// point; the zero line of the difference curve.
void plot_ps();
void gestion_parties_cachees_ps(int n);
void trace_symbole_ps(int kind, float size, int style);
void trace_zero_difference_ps();

}  // namespace curvane
