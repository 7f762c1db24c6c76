/*
 * Draws the loaded profiles as lines in a box, or the surface grid as coloured patches, both on a
 * graph bitmap opened by begin_graph_bitmap and closed by end_graph_bitmap. Each function returns
 * before opening the bitmap if it cannot draw, so the two calls stay paired. The limits pass
 * through box_of and set the view first, and the box, lines, patches and axis texts that follow
 * depend on that view. The surface colours are worked out patch by patch beforehand and handed
 * over in one list.
 */
#include "curvix/screens/plot/plot_graph3d.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "curvix/model/state/initialize_preferences.h"
#include "curvix/model/state/modes.h"
#include "curvix/screens/plot/plot_contour.h"
#include "curvix/model/state/plot_limits.h"
#include "curvix/screens/plot/plot_text_style.h"
#include "curvix/model/state/profile_records.h"
#include "curvix/model/plot/surface_grid.h"
#include "platform/gui/graphics.h"
#include "platform/gui/gui.h"
#include "platform/gui/raster.h"
#include "platform/runtime/ftext.h"

namespace crv {

namespace {

// Data x ranges of zero extent drawn as one unit.
std::array<float, 6> box_of(float x0, float x1, float y0, float y1, float z0, float z1) {
  auto widen = [](float& a, float& b) {
    // The negated test catches reversed and NaN limits as well as equal ones: 5 to 5 and 5 to 3
    // both become 5 to 6.
    if (!(b > a)) b = a + 1.0f;
  };
  widen(x0, x1);
  widen(y0, y1);
  widen(z0, z1);
  return {x0, x1, y0, y1, z0, z1};
}

}  // namespace

void plot_graph3d(int32_t n, float x_from, float x_to, float z_from, float z_to, float rotation, float elevation) {
  const Main_Window& w = main_window;
  if (!gui::window_exists(w.pane)) return;
  begin_graph_bitmap(pref_graph3d.backcolour);
  int m = 0;
  // The shortest profile sets the length for all: 1200, 1000 and 1500 points give 1000. The first
  // profile seeds the minimum, and n = 0 leaves m at 0.
  for (int k = 1; k <= n; ++k) m = k == 1 ? profiles(k).npts : std::min(m, profiles(k).npts);
  // With no common points the box and its titles are still drawn, only without lines.
  if (m < 1) m = 0;
  graph3d_points = m;
  // Profile k stands at k - 1 on the pattern axis, so n profiles span 0 to n - 1. A single profile
  // gives 0 to 0, which box_of widens to 0 to 1.
  const std::array<float, 6> b = box_of(0.0f, static_cast<float>(n - 1), x_from, x_to, z_from, z_to);
  gui::pg3_view(b, rotation, elevation);
  gui::gr_colour_rgb(0x000000);
  gui::pg3_box();
  gui::gr_text_font(102, 0);
  gui::gr_text_size(0.013333f, 0.04f);
  gui::pg_title_coded(pref_graph3d.title.trimmed(), "C");
  gui::gr_text_size(0.01f, 0.03f);
  gui::pg3_axis_title(0, 0.0f, -40.0f, "Patterns", 0.0f);
  gui::pg3_axis_title(1, 0.0f, -45.0f, rt::trim(xaxistitle), 0.0f);
  gui::pg3_axis_title(2, -90.0f, 0.0f, "Intensity (arb. units)", 90.0f);
  gui::pg3_axis_numbers(1, 0.0f, -15.0f, gui::TextAlign::centre);
  gui::pg3_axis_numbers(2, -8.0f, 0.0f, gui::TextAlign::right);
  rt::Array1<float> work(m);
  for (int k = 1; k <= n && m > 0; ++k) {
    // The pattern coordinate is constant along a line, but pg3_polyline takes it as an array
    // beside x and y.
    for (int i = 1; i <= m; ++i) work(i) = static_cast<float>(k - 1);
    const Diffraction_Pattern& p = profiles(k);
    // The line colours start again from the first style once the profiles outnumber the styles.
    gui::gr_colour_rgb(rgb_to_layer(pref_profile[static_cast<std::size_t>((k - 1) % n_profile_styles)].linecolour));
    gui::pg3_polyline(work.view(), rt::View1<const float>(p.x.data(), m), rt::View1<const float>(p.y.data(), m));
  }
  gui::gr_colour_rgb(0x000000);
  end_graph_bitmap();
}

void plot_graph3dsurf(float rotation, float elevation) {
  const Main_Window& w = main_window;
  const Surface_Preferences& sp = pref_surface;
  const Surface_Grid& g = surface_grid;
  // A patch needs two nodes in each direction, so a smaller grid draws nothing and leaves the
  // present picture.
  if (!gui::window_exists(w.pane) || g.nx < 2 || g.ny < 2) return;
  begin_graph_bitmap(sp.backcolour);
  float zmin, zmax;
  surface_grid_zrange(zmin, zmax);
  // The y values are searched in full, so the rows may come in any order. For x only the two end
  // nodes are compared below, which requires x to run steadily up or down.
  float ylo = g.y(1), yhi = g.y(1);
  for (int iy = 1; iy <= g.ny; ++iy) {
    ylo = std::min(ylo, g.y(iy));
    yhi = std::max(yhi, g.y(iy));
  }
  const std::array<float, 6> b =
      box_of(std::min(g.x(1), g.x(g.nx)), std::max(g.x(1), g.x(g.nx)), ylo, yhi, zmin, zmax);
  gui::pg3_view(b, rotation, elevation);
  // The patch colours of the five styles: graduated with shading by the
  // patch's slope, uniform, graduated, graduated in four steps, and the
  // three neutral greys by slope.
  const std::uint32_t lo = rgb_to_layer(sp.minzcolour), hi = rgb_to_layer(sp.maxzcolour);
  static constexpr std::array<std::uint32_t, 3> greys{0x808080, 0xa0a0a0, 0xc0c0c0};
  // A style outside the range falls to the nearest end: 0 is drawn as 1 and 9 as 5.
  const int type = std::clamp(sp.surfacetype, 1, 5);
  std::vector<std::uint32_t> colours;
  // One colour per patch, with i running fastest: a grid of 4 by 3 nodes gives 3 * 2 = 6 colours.
  // Keep the loop order below, since the position in the list is all that ties a colour to its
  // patch.
  colours.reserve(static_cast<std::size_t>(g.nx - 1) * (g.ny - 1));
  // A flat surface would divide by zero; with 1 instead, t is 0 and the patches take the low end
  // of the ramp.
  const float range = zmax > zmin ? zmax - zmin : 1.0f;
  for (int j = 1; j < g.ny; ++j)
    for (int i = 1; i < g.nx; ++i) {
      const float mean = 0.25f * (g.z(i, j) + g.z(i + 1, j) + g.z(i, j + 1) + g.z(i + 1, j + 1));
      const float t = (mean - zmin) / range;
      // Slope here is the intensity change from node (i, j) to its two neighbours, without regard
      // to the node spacing.
      const float slope = std::fabs(g.z(i + 1, j) - g.z(i, j)) + std::fabs(g.z(i, j + 1) - g.z(i, j));
      // A change of a quarter of the range already counts as fully steep: with a range of 100, a
      // slope of 10 gives 10 / 25 = 0.4.
      const float steep = std::clamp(slope / (0.25f * range), 0.0f, 1.0f);
      std::uint32_t c = gui::colour_ramp(lo, hi, t);
      if (type == 1) c = gui::colour_ramp(c, 0x000000, 0.4f * steep);
      if (type == 2) c = lo;
      // t is cut into four bands shown at 0, 1/3, 2/3 and 1: t = 0.6 gives 2/3. The cap at 3 keeps
      // t = 1 from forming a fifth band.
      if (type == 4) c = gui::colour_ramp(lo, hi, std::min(std::floor(t * 4.0f), 3.0f) / 3.0f);
      // Flat patches get the lightest grey and the steepest the darkest: steep = 0 gives 3, capped
      // to index 2, 0.5 gives index 1, and 1 gives index 0.
      if (type == 5) c = greys[static_cast<std::size_t>(std::min(2, static_cast<int>(3.0f * (1.0f - steep))))];
      colours.push_back(c);
    }
  gui::gr_colour_rgb(0x808080);
  gui::pg3_box();
  gui::pg3_surface(g.x.view(), g.y.view(), g.z.view(), colours, type != 1, rgb_to_layer(sp.latticecolour));
  gui::gr_colour("Blue");
  gui::gr_text_font(103, 0);
  gui::gr_text_size(0.02f, 0.04f);
  gui::pg_title_coded(sp.title.trimmed(), "C");
  gui::gr_colour("Black");
  gui::gr_text_font(101, 0);
  gui::gr_text_size(0.015f, 0.03f);
  gui::pg3_axis_numbers(0, 0.0f, -15.0f, gui::TextAlign::centre);
  gui::pg3_axis_numbers(1, 0.0f, -15.0f, gui::TextAlign::centre);
  gui::pg3_axis_numbers(2, -8.0f, 0.0f, gui::TextAlign::right);
  gui::gr_text_size(0.02f, 0.04f);
  gui::pg3_axis_title(0, 0.0f, -45.0f, rt::trim(xaxistitle), 0.0f);
  gui::pg3_axis_title(1, 0.0f, -45.0f, rt::trim(g.ytitle.view()), 0.0f);
  gui::pg3_axis_title(2, -100.0f, 0.0f, "Intensity (arb. units)", 90.0f);
  end_graph_bitmap();
}

}  // namespace crv
