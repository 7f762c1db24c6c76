// Contour levels of the sections: their values at each drawing, the
// palette entries the drawing uses (background, foreground, the twenty
// level colours and the fixed colours of atoms, relief axis and
// isosurface shades), the two fixed colour sets, the choices of the
// "Level Density", "Levels Colours" and "Levels Type" dialogs, and the
// contour segments traced on a section.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/array.h"
#include "programs/gdensel/model/gdensel_state.h"
#include "programs/gdensel/model/map_view.h"

namespace gdensel {

// The two fixed colour sets, red, green, blue of levels 1 to 20.
extern const std::array<std::array<std::array<int32_t, 3>, max_levels>, 2> level_colour_sets;

// The palette indices the viewer draws with, as RRGGBB.
struct Palette {
  std::array<uint32_t, 256> rgb{};
  uint32_t operator[](int index) const { return rgb[static_cast<std::size_t>(index & 255)]; }
};
inline constexpr int palette_background = 0, palette_foreground = 120, palette_atom_in = 16,
                     palette_atom_below = 128, palette_atom_above = 192, palette_relief_axis = 60,
                     palette_first_level = 197, palette_first_shade = 83, palette_last_shade = 95;
// The fixed entries and set #1 in 197-216.
Palette default_palette();
uint32_t packed_to_rrggbb(int32_t packed);  // red + 256 green + 65536 blue
// Entries 197-216 from set 1, 2 or the user's colours.
void load_level_colours(Palette& palette, const Contour_Levels_Type& levels, int32_t set,
                        const std::array<std::array<int32_t, 3>, max_levels>& user);

// The limits of the levels for the map (whole-cell rho), then level_values
// (and, with legends, level_labels in list-directed form, 15 characters).
std::array<float, 2> level_limits(const Contour_Levels_Type& levels, const Fourier_Map_Type& map);
std::array<float, 2> compute_levels(Contour_Levels_Type& levels, const Fourier_Map_Type& map, bool legends);
// The extremes of the whole cell's density.
std::array<float, 2> rho_extremes(const Fourier_Map_Type& map);

// The "Level Density" dialog's numbers: the pairs it shows (density and
// sigma) at its start, which also sets density_limits (without user
// levels) and sigma_limits.
struct Level_Dialog_Values {
  std::array<float, 2> density{}, sigma{};
};
Level_Dialog_Values level_dialog_start(Contour_Levels_Type& levels, const Fourier_Map_Type& map);
// "Increment:": |max - min| / levels.
float level_increment(const std::array<float, 2>& pair, int32_t n);
// "OK": the number of levels and the pair in density (sigma false) or
// sigma units.
void accept_levels(Contour_Levels_Type& levels, const Fourier_Map_Type& map, int32_t n, bool sigma,
                   const std::array<float, 2>& pair);

// "Levels Type": the working table of (width, type) per level; applied
// after the dialog ends whatever its button. True when a style changed.
struct Level_Type_Work {
  std::array<std::array<int32_t, 2>, max_levels> width_type{};
};
bool apply_level_types(Contour_Levels_Type& levels, const Level_Type_Work& work);
// "Levels Colours" after OK (set 1..3, the working copy of the user
// colours): palette loaded; true when the user set was kept and changed
// (user_rgb then copied, user_colours_defined set).
bool apply_level_colours(Contour_Levels_Type& levels, Palette& palette, int32_t set,
                         const std::array<std::array<int32_t, 3>, max_levels>& work);

// Contour segments of the section at the current levels, in plot units:
// pairs of points (x, y, level number) in columns 1..npoints.
struct Section_Contours {
  rt::Array2<float> segments;
  int32_t npoints = 0;
};
Section_Contours trace_contours(const Map_View_Type& view, const Plane_Section_Type& plane,
                                const Contour_Levels_Type& levels);

}  // namespace gdensel
