// crv_3dmodel, the model: its build, the grid's filter, observer and light.
#include "curvix/model/model3d/model3d.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "curvix/model/state/modes.h"
#include "curvix/model/state/profile_records.h"
#include "library/profile_fit/smoothing_filters.h"
#include "curvix/model/plot/surface_grid.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"

namespace crv {

namespace {

// Factor pi/180, applied once to each angle in spherical so that cos and sin receive radians.
constexpr float deg_to_rad = 0.017453292f;

// The y axis points up: elevation is measured from the x-z plane and rotation turns about y,
// starting at +z and going towards +x. Elevation 45, rotation 0 and distance 12 give about (0,
// 8.49, 8.49).
void spherical(float elevation, float rotation, float d, std::array<float, 3>& p) {
  const float e = elevation * deg_to_rad, r = rotation * deg_to_rad;
  p = {d * std::cos(e) * std::sin(r), d * std::sin(e), d * std::cos(e) * std::cos(r)};
}

// The rods' profile along a rod of length l: a thin shaft with five rings.
std::vector<std::array<float, 2>> rod_profile(float l) {
  // Each pair is a radius and a position along the rod: a is the ring radius, s the shaft radius,
  // t the ring thickness. The outline starts and ends at radius 0, which closes both ends. The
  // rings sit at -l/2, -l/4, 0, l/4 and l/2, the places where Build_Model3D puts its five labels.
  const float a = 0.025f, s = 0.005f, t = 0.005f;
  return {{0.0f, -l / 2},        {a, -l / 2},           {a, -l / 2 + t},      {s, -l / 2 + t},
          {s, -l / 4},           {a, -l / 4},           {a, -l / 4 + t},      {s, -l / 4 + t},
          {s, -0.0025f},         {a, -0.0025f},         {a, 0.0025f},         {s, 0.0025f},
          {s, l / 4 - t},        {a, l / 4 - t},        {a, l / 4},           {s, l / 4},
          {s, l / 2 - t},        {a, l / 2 - t},        {a, l / 2},           {0.0f, l / 2}};
}

// A label flat on the base plane reading along +x from the front.
void flat_text(gui::W3dModel& m, float x, float y, float z, float sw, float sh, float sd, const std::string& text,
               gui::W3dAlign align) {
  // The reset drops the transform left by the previous item; without it the placements would
  // accumulate from one label to the next.
  gui::w3d_reset(m);
  gui::w3d_translate(m, x, y, z);
  gui::w3d_rotate(m, 'x', -90.0);
  gui::w3d_scale(m, sw, sh, sd);
  gui::w3d_text(m, text, align);
}

}  // namespace

// The two point updates come last because they compute from the angles and distances set above
// them. The model itself is not rebuilt here, so a changed model_scale shows only after
// Build_Model3D.
void reset_model3d_view() {
  render_mode = render_gouraud;
  light_elevation = 45.0f;
  light_rotation = 0.0f;
  light_distance = 12.0f;
  observer_elevation = 22.5f;
  observer_rotation = -45.0f;
  observer_distance = 20.0f;
  model_scale = {1.0f, 1.0f, 1.0f};
  Light_Position();
  Observer_Position();
}

std::string model_label(float v) {
  const std::string field = rt::format_text("(F20.1)", rt::OutList(v));
  return std::string(rt::trim(rt::adjustl(field)));
}

void Observer_Position() { spherical(observer_elevation, observer_rotation, observer_distance, observer_point); }
void Light_Position() { spherical(light_elevation, light_rotation, light_distance, light_point); }

// The smoothed values overwrite the grid, so a second call smooths further, and the unfiltered
// heights can only come back by refilling the grid. The model keeps its old heights until
// Build_Model3D runs again.
void LowPass_Filter_Grid() {
  Surface_Grid& g = surface_grid;
  rt::View2<float> z = g.z.view();
  for (int j = 1; j <= g.ny; ++j) klvr_profile_fit::SavGol5_Smooth(z.col(j));
  for (int i = 1; i <= g.nx; ++i) klvr_profile_fit::SavGol5_Smooth(z.row(i));
}

void Build_Model3D() {
  const Surface_Grid& g = surface_grid;
  const int nx = g.nx, np = g.ny;
  const int nv = nx * np < 1 ? 0 : nx * np;
  model_x.release();
  model_y.release();
  model_z.release();
  model_x.resize(nv, 0.0f);
  model_y.resize(nv, 0.0f);
  model_z.resize(nv, 0.0f);
  const float w = 3.0f * model_scale[0], d = 2.0f * model_scale[2], h = 2.5f * model_scale[1];
  // A grid with one column or one pattern gets step 0 instead of a division by zero; its points
  // then all lie at -w/2 or -d/2.
  const float xstep = nx > 1 ? w / static_cast<float>(nx - 1) : 0.0f;
  const float zstep = np > 1 ? d / static_cast<float>(np - 1) : 0.0f;
  // Starting from the opposite float extremes lets the first point set both limits. On an empty
  // grid zmax stays below zmin, so f becomes 0.
  float zmax = -3.4028235e38f, zmin = 3.4028235e38f;
  for (int j = 1; j <= np; ++j)
    for (int i = 1; i <= nx; ++i) {
      zmax = std::max(zmax, g.z(i, j));
      zmin = std::min(zmin, g.z(i, j));
    }
  // A grid of one intensity lies flat on the base level.
  const float f = zmax > zmin ? h / (zmax - zmin) : 0.0f;
  for (int j = 1; j <= np; ++j)
    for (int i = 1; i <= nx; ++i) {
      // Vertices count from 1 with the abscissa running fastest: for nx = 4, point i = 2 of
      // pattern j = 3 is vertex 10. The facets below rely on this same numbering.
      const int k = (j - 1) * nx + i;
      model_x(k) = -w / 2 + static_cast<float>(i - 1) * xstep;
      model_z(k) = -d / 2 + static_cast<float>(j - 1) * zstep;
      // The lowest intensity lands at -h/3 and the highest at 2h/3; at scale 1 (h = 2.5) that is
      // -0.83 to 1.67. The rods and labels use the same -h/3 as their base level.
      model_y(k) = (g.z(i, j) - zmin) * f - h / 3;
    }
  gui::W3dModel& m = model_store;
  gui::w3d_open(m, 3 * nv, 9 * nv, 30);
  gui::w3d_vertices(m, model_x.view(), model_y.view(), model_z.view());
  gui::w3d_material_select(m, 1);
  // One closed quadrilateral per grid cell, the first vertex repeated at the end: for nx = 4 the
  // first is 1, 2, 6, 5, 1. Stopping one short in both directions keeps k + nx + 1 inside the
  // grid, and a single pattern yields no facets.
  for (int j = 1; j <= np - 1; ++j)
    for (int i = 1; i <= nx - 1; ++i) {
      const int k = (j - 1) * nx + i;
      gui::w3d_facet(m, {k, k + 1, k + nx + 1, k + nx, k});
    }
  gui::w3d_material_select(m, 6);
  // The abscissa rod in front of the surface, its five labels and title.
  gui::w3d_reset(m);
  // The translation acts in the already rotated frame: after -90 degrees about z, a shift of h/3
  // along x moves the rod down to y = -h/3. Swapping the two calls would misplace it.
  gui::w3d_rotate(m, 'z', -90.0);
  gui::w3d_translate(m, h / 3, 0.0, 0.55 * d);
  gui::w3d_revolve(m, rod_profile(w), 8);
  if (nx >= 1) {
    const float x1 = g.x(1), xn = g.x(nx);
    for (int t = 0; t <= 4; ++t) {
      // The last label takes xn itself, so rounding in the interpolation cannot alter it. Limits
      // 10 and 50 give 10, 20, 30, 40, 50.
      const float value = t == 4 ? xn : x1 + 0.25f * static_cast<float>(t) * (xn - x1);
      flat_text(m, -w / 2 + static_cast<float>(t) * w / 4, -h / 3, 0.625f * d, 0.05f, 0.12f, 0.08f,
                model_label(value), gui::W3dAlign::centre);
    }
  }
  // The pattern rod to the left of the surface and its labels.
  gui::w3d_reset(m);
  // As with the first rod, the shift is in the rotated frame: h/3 along the turned z axis is -h/3
  // in height.
  gui::w3d_rotate(m, 'x', 90.0);
  gui::w3d_translate(m, -0.55 * w, 0.0, h / 3);
  gui::w3d_revolve(m, rod_profile(d), 8);
  if (np >= 1) {
    // Labels run from the front (last pattern, z = d/2) to the back (pattern 1). For np = 8 the
    // patterns are 8, 6, 4, 2, 1; for np = 1 the quotients are 0, which is why the index is raised
    // to 1 below.
    const int at[5] = {np, 3 * np / 4, np / 2, np / 4, 1};
    for (int t = 0; t <= 4; ++t) {
      const bool middle = t >= 1 && t <= 3;
      const std::string text = middle && nperfiles < 5 ? std::string(" ") : model_label(g.y(std::max(1, at[t])));
      flat_text(m, -0.56f * w, -h / 3, d / 2 - static_cast<float>(t) * d / 4, 0.05f, 0.12f, 0.08f, text,
                gui::W3dAlign::right);
    }
  }
  // The two titles.
  flat_text(m, 0.0f, -h / 3, 0.7f * d, 0.08f, 0.15f, 0.10f, std::string(rt::trim(xaxistitle)), gui::W3dAlign::centre);
  gui::w3d_reset(m);
  gui::w3d_translate(m, -0.7 * w, -h / 3, 0.0);
  gui::w3d_rotate(m, 'x', -90.0);
  gui::w3d_rotate(m, 'z', -90.0);
  gui::w3d_scale(m, 0.08, 0.15, 0.10);
  gui::w3d_text(m, std::string(g.ytitle.trimmed()), gui::W3dAlign::centre);
  // The materials.
  gui::w3d_material(m, 1, material_colour);
  gui::w3d_material(m, 2, 30 + 256 * 212 + 65536 * 192);
  gui::w3d_material(m, 3, 192);
  gui::w3d_material(m, 4, 256 * 192);
  gui::w3d_material(m, 5, 65536 * 192);
  gui::w3d_material(m, 6, 0);
  gui::w3d_material_select(m, 1);
}

}  // namespace crv
