// Contour levels, the palette and the contours of a section.
#include "programs/gdensel/model/map_levels.h"

#include <algorithm>
#include <cmath>

#include "library/maps/density_maps.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"

namespace gdensel {

// Sets contour levels and their colours, and traces a map section at those levels. The settings
// are kept in Contour_Levels_Type: the dialog functions prepare and store limits, compute_levels
// spreads the level values between the limits that level_limits picks, and trace_contours reads
// those values, so compute_levels has to run after the limits or the number of levels change.
// Colours go a separate way, from a fixed set or the user's list into the palette's level entries.
const std::array<std::array<std::array<int32_t, 3>, max_levels>, 2> level_colour_sets{{
    {{{128, 255, 255}, {55, 255, 255}, {0, 255, 255}, {181, 218, 255}, {77, 166, 255},
      {6, 131, 255},   {153, 153, 255}, {94, 94, 255}, {0, 0, 249},     {0, 0, 170},
      {231, 81, 16},   {241, 107, 50}, {255, 128, 0}, {255, 152, 49},  {230, 169, 9},
      {247, 189, 36},  {249, 205, 89}, {206, 191, 2}, {251, 232, 2},   {254, 240, 73}}},
    {{{68, 120, 57},  {73, 150, 57},  {76, 186, 54}, {44, 252, 3},   {166, 163, 72},
      {199, 194, 55}, {224, 218, 33}, {250, 242, 0}, {120, 48, 6},   {158, 67, 14},
      {214, 91, 19},  {250, 144, 82}, {238, 167, 242}, {223, 99, 230}, {226, 50, 235},
      {242, 3, 255},  {31, 95, 115},  {37, 132, 161}, {18, 161, 204}, {3, 204, 255}}},
}};

namespace {

// Each channel is clamped before shifting, since a value above 255 would spill into the
// neighbouring channel. (255, 128, 0) becomes 0xFF8000.
uint32_t rgb_of(const std::array<int32_t, 3>& c) {
  auto ch = [](int32_t v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
  return (ch(c[0]) << 16) | (ch(c[1]) << 8) | ch(c[2]);
}

}  // namespace

// The packed form has red in the lowest byte, the reverse of the result: 0xFF8040 becomes
// 0x4080FF. Bits above the third byte are ignored.
uint32_t packed_to_rrggbb(int32_t packed) {
  return rgb_of({packed & 255, (packed >> 8) & 255, (packed >> 16) & 255});
}

Palette default_palette() {
  Palette p;
  p.rgb.fill(0x000000);
  p.rgb[palette_foreground] = 0xffffff;
  p.rgb[palette_atom_in] = 0xff0000;     // in the layer: red
  p.rgb[palette_atom_below] = 0x0000ff;  // below: blue
  p.rgb[palette_atom_above] = 0x00c000;  // above: green
  p.rgb[palette_relief_axis] = 0xffff00;
  // Depth shades, near (95) bright to far (83) dark.
  for (int i = palette_first_shade; i <= palette_last_shade; ++i) {
    // t runs from 0 at the first shade to 1 at the last, so grey goes from 60 to 255. Blue is 40
    // higher but capped: the far end is (60, 60, 100), the near end white, and shade 89, halfway,
    // is (158, 158, 198).
    const float t = static_cast<float>(i - palette_first_shade) / static_cast<float>(palette_last_shade - palette_first_shade);
    const auto c = static_cast<int32_t>(std::lround(60.0f + 195.0f * t));
    p.rgb[static_cast<std::size_t>(i)] = rgb_of({c, c, std::min(255, c + 40)});
  }
  for (int i = 0; i < max_levels; ++i)
    p.rgb[static_cast<std::size_t>(palette_first_level + i)] = rgb_of(level_colour_sets[0][static_cast<std::size_t>(i)]);
  return p;
}

// Sets 1 and 2 are the fixed ones, stored at index set - 1; any other number takes the user's
// colours. Only the level entries of the palette change.
void load_level_colours(Palette& palette, const Contour_Levels_Type&, int32_t set,
                        const std::array<std::array<int32_t, 3>, max_levels>& user) {
  for (std::size_t i = 0; i < static_cast<std::size_t>(max_levels); ++i)
    palette.rgb[palette_first_level + i] = rgb_of(set == 1 || set == 2 ? level_colour_sets[static_cast<std::size_t>(set - 1)][i] : user[i]);
}

std::array<float, 2> rho_extremes(const Fourier_Map_Type& map) {
  // An empty range has no smallest element to dereference, so a map without density gives 0 and 0.
  if (map.rho.empty()) return {0.0f, 0.0f};
  const auto [lo, hi] = std::minmax_element(map.rho.begin(), map.rho.end());
  return {*lo, *hi};
}

std::array<float, 2> level_limits(const Contour_Levels_Type& l, const Fourier_Map_Type& map) {
  if (l.sigma_levels && l.user_levels) return l.sigma_limits;
  if (l.user_levels) return l.density_limits;
  // The section is in density units: without user limits the levels span
  // the cell's extremes whatever units the dialog used last (after a reset
  // the sigma flag alone stays, and extremes divided by sigma would put
  // every level near zero).
  return rho_extremes(map);
}

std::array<float, 2> compute_levels(Contour_Levels_Type& l, const Fourier_Map_Type& map, bool legends) {
  const auto lim = level_limits(l, map);
  const int n = std::clamp(l.n_levels, 1, max_levels);
  for (int i = 1; i <= n; ++i) {
    // Dividing by n + 1 keeps the levels inside the limits, where a contour can be found: limits 0
    // and 10 with four levels give 2, 4, 6 and 8. Entries beyond n keep their old values.
    const float v = lim[0] + static_cast<float>(i) * (lim[1] - lim[0]) / static_cast<float>(n + 1);
    l.level_values[static_cast<std::size_t>(i - 1)] = v;
    if (legends) l.level_labels[static_cast<std::size_t>(i - 1)] = rt::ftext(15, rt::list_text(rt::OutList(v)));
  }
  return lim;
}

Level_Dialog_Values level_dialog_start(Contour_Levels_Type& l, const Fourier_Map_Type& map) {
  // A map with no spread would make the divisions below fail, so sigma counts as 1 there.
  const float sigma = map.rho_sigma != 0.0f ? map.rho_sigma : 1.0f;
  Level_Dialog_Values d;
  if (l.user_levels) {
    d.density = l.density_limits;
    d.sigma = {l.sigma_limits[0] / sigma, l.sigma_limits[1] / sigma};
  } else {
    // Without user limits the dialog starts from the extremes of the region map; if that is empty,
    // the stored density limits stand.
    if (!map.rho_region.empty()) {
      const auto [lo, hi] = std::minmax_element(map.rho_region.begin(), map.rho_region.end());
      l.density_limits = {*lo, *hi};
    }
    d.density = l.density_limits;
    d.sigma = {l.density_limits[0] / sigma, l.density_limits[1] / sigma};
  }
  l.sigma_limits = d.sigma;
  return d;
}

// The size of the interval, so limits given in reverse order still yield a positive number; n
// below 1 counts as 1.
float level_increment(const std::array<float, 2>& pair, int32_t n) {
  return std::fabs(pair[1] - pair[0]) / static_cast<float>(std::max(n, 1));
}

void accept_levels(Contour_Levels_Type& l, const Fourier_Map_Type& map, int32_t n, bool sigma,
                   const std::array<float, 2>& pair) {
  l.n_levels = std::clamp(n, 1, max_levels);
  if (sigma) {
    // The pair arrives in multiples of sigma and is stored in density units: 1 and 3 with
    // rho_sigma 0.2 become 0.2 and 0.6.
    l.sigma_limits = {pair[0] * map.rho_sigma, pair[1] * map.rho_sigma};
    l.sigma_levels = true;
  } else {
    l.density_limits = pair;
    l.sigma_levels = false;
  }
  // Set in both cases: without this flag level_limits ignores the stored limits and returns the
  // cell's extremes.
  l.user_levels = true;
}

bool apply_level_types(Contour_Levels_Type& l, const Level_Type_Work& work) {
  bool changed = false;
  for (std::size_t i = 0; i < static_cast<std::size_t>(max_levels); ++i) {
    auto& s = l.level_style[i];
    const auto [w, t] = work.width_type[i];
    // A width or type of 0 or less means "leave as it is". Only a real difference counts as a
    // change, so accepting the same values again returns false.
    if (w > 0 && w != s.width) {
      s.width = w;
      changed = true;
    }
    if (t > 0 && t != s.line_type) {
      s.line_type = t;
      changed = true;
    }
  }
  return changed;
}

bool apply_level_colours(Contour_Levels_Type& l, Palette& palette, int32_t set,
                         const std::array<std::array<int32_t, 3>, max_levels>& work) {
  // Worked out before colour_set and user_rgb are overwritten, as it compares against their old
  // values. It concerns the user's own set only: choosing set 1 or 2 reloads the palette and
  // returns false.
  const bool changed = set == 3 && (l.colour_set != 3 || work != l.user_rgb);
  l.colour_set = set;
  load_level_colours(palette, l, set, work);
  if (changed) {
    l.user_rgb = work;
    l.user_colours_defined = true;
  }
  return changed;
}

Section_Contours trace_contours(const Map_View_Type& view, const Plane_Section_Type& plane,
                                const Contour_Levels_Type& levels) {
  Section_Contours c;
  // Sized to the full capacity beforehand, because the tracer writes into this storage through a
  // view; npoints tells how much of it is used.
  c.segments.resize(3, klvr_density_maps::max_contour_points, 0.0f);
  const int nu = view.section.rows(), nv = view.section.cols();
  // Contours run through grid cells, and a section with fewer than two points along a direction
  // has none.
  if (nu < 2 || nv < 2) return c;
  const std::vector<float> x = section_columns(view, plane), y = section_rows(view, plane);
  // The same clamp as in compute_levels, so the count stays within the level_values array.
  const int n = std::clamp(levels.n_levels, 1, max_levels);
  // The views only point into x, y and level_values, so those vectors must live until the call
  // returns. The section's index ranges are 1-based and inclusive.
  klvr_density_maps::contour_segments(view.section.view(), 1, nu, 1, nv, rt::View1<const float>(x.data(), nu),
                                      rt::View1<const float>(y.data(), nv),
                                      rt::View1<const float>(levels.level_values.data(), n), n, c.npoints,
                                      c.segments.view());
  return c;
}

}  // namespace gdensel
