// The HPGL export of the plot: a plotter file in pen 1 of the frame with
// its graduations, the drawn patterns with their markers, lines, sticks
// and error bars, the reference lines and the texts, in plotter units
// from the state the screen drawing leaves. The lines go to hpgl_file
// while a file is made.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace curvane {

// The frame in plotter units and the units per data unit.
inline float Largeur_cadre_HP = 9000.0f, Hauteur_cadre_HP = 5300.0f;
inline float X1HP = 1500.0f, X2HP = 10500.0f, Y1HP = 1200.0f, Y2HP = 6500.0f;
inline float coef_gr_X_HP = 1.0f, coef_gr_Y_HP = 1.0f;
inline std::vector<std::string> hpgl_file;

// The save dialog, the file, its confirmation and the viewer offer.
void create_hpgl_file();
// The frame of the current frame fraction and the lines of the whole file.
void place_frame_hp();
std::vector<std::string> hpgl_lines();

void trace_cadre_hp();
void plot_hp();
void positionnement_hp(float x, float y);
void ligne_hp(float x, float y);
void ecrire_hp(std::string_view text);
void trace_symbole_hp(int kind, float size, int style, int colour);
void ecrire_texte_hp();
void trace_zero_difference_hp();
void trace_ligne_horizontale_hp();
void trace_ligne_verticale_hp();

}  // namespace curvane
