// The profile window's picture: the points near a reflection, their grid,
// the contour lines of 10 levels by marching squares, and the surface as a
// mesh seen at an elevation and an azimuth.
#include "programs/lumeno/model/lumn_profile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "programs/lumeno/model/lumn_plot.h"

namespace lumn_profile {

namespace {

using namespace lumn_param;
namespace pl = lumn_plot;

// Red sits in the lowest byte, then green, then blue: rgb(255, 128, 0) is 255 + 32768 = 33023.
constexpr int32_t rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }
constexpr std::array<int32_t, 7> surface_colours{rgb(255, 0, 0), rgb(255, 255, 0), rgb(0, 255, 0), rgb(0, 0, 255),
                                                 rgb(0, 255, 255), rgb(255, 0, 255), rgb(255, 255, 255)};
// Sets 1 and 2 blue and green, the others in the surface's colours and grey.
constexpr std::array<int32_t, 10> contour_colours{rgb(0, 0, 255),   rgb(0, 255, 0),     rgb(255, 0, 0),     rgb(255, 255, 0),
                                                  rgb(0, 255, 255), rgb(255, 0, 255),   rgb(255, 255, 255), rgb(255, 128, 0),
                                                  rgb(128, 128, 255), rgb(160, 160, 160)};

// The plot area of the window: 0.05 .. 0.95 both ways (page fractions).
constexpr float lo = 0.05f, hi = 0.95f;


void contour_lines(const Profile_Grid& g) {
  // Eleven steps put the ten levels strictly between the extremes: heights 0 to 110 give levels
  // 10, 20, .. 100.
  const float step = (g.zmax - g.zmin) / 11.0f;
  // A flat grid has no contours; leaving here also covers heights that are not numbers.
  if (!(step > 0.0f)) return;
  // Maps a node number 1 .. 50 to the page for both axes. It takes a float because crossings fall
  // between nodes: 25.5 lands at 0.5.
  auto px = [&](float i) { return lo + (hi - lo) * (i - 1.0f) / static_cast<float>(grid_size - 1); };
  for (int k = 1; k <= 10; ++k) {
    const float level = g.zmin + static_cast<float>(k) * step;
    pl::colour(contour_colour(k));
    for (int j = 1; j < grid_size; ++j)
      for (int i = 1; i < grid_size; ++i) {
        // Corners in order around the cell and the crossings on its edges.
        const std::array<std::array<float, 3>, 4> c{{{0, 0, g.at(i, j)},
                                                      {1, 0, g.at(i + 1, j)},
                                                      {1, 1, g.at(i + 1, j + 1)},
                                                      {0, 1, g.at(i, j + 1)}}};
        std::array<std::array<float, 2>, 4> cross{};
        int n = 0;
        for (int e = 0; e < 4; ++e) {
          const auto& a = c[static_cast<std::size_t>(e)];
          const auto& b = c[static_cast<std::size_t>((e + 1) % 4)];
          // An edge is crossed only when its ends lie on different sides, a corner exactly at the
          // level counting as above. The ends then differ in height, so the division below cannot
          // be by zero.
          if ((a[2] < level) == (b[2] < level)) continue;
          // Linear interpolation along the edge: heights 2 and 6 with level 3 give t = 0.25.
          const float t = (level - a[2]) / (b[2] - a[2]);
          cross[static_cast<std::size_t>(n++)] = {a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1])};
        }
        // Going round the closed cell the side changes an even number of times, so n is 0, 2 or 4.
        // With 4, a saddle, the pairs follow edge order: the crossing at j joins the one at i + 1,
        // and that at j + 1 joins the one at i.
        for (int s = 0; s + 1 < n; s += 2) {
          const auto& p = cross[static_cast<std::size_t>(s)];
          const auto& q = cross[static_cast<std::size_t>(s + 1)];
          pl::segment(px(static_cast<float>(i) + p[0]), px(static_cast<float>(j) + p[1]), px(static_cast<float>(i) + q[0]),
                      px(static_cast<float>(j) + q[1]));
        }
      }
  }
}

void surface_mesh(const Profile_Grid& g) {
  const float az = surface_azimuth * 3.14159265f / 180.0f, el = surface_elevation * 3.14159265f / 180.0f;
  const float span = g.zmax - g.zmin;
  // Node (i, j) on the unit square about its centre, its height 0..1,
  // turned by the azimuth about the vertical and seen from the elevation.
  auto project = [&](int i, int j, float& sx, float& sy) {
    // u and v run from -0.5 to 0.5, so a turned corner reaches at most 0.707 from the centre and
    // sx stays within about 0.08 .. 0.92.
    const float u = static_cast<float>(i - 1) / static_cast<float>(grid_size - 1) - 0.5f;
    const float v = static_cast<float>(j - 1) / static_cast<float>(grid_size - 1) - 0.5f;
    const float w = span > 0.0f ? (g.at(i, j) - g.zmin) / span : 0.0f;
    const float x = u * std::cos(az) - v * std::sin(az);
    const float d = u * std::sin(az) + v * std::cos(az);
    sx = 0.5f + 0.6f * x;
    // At elevation 0 only the height w shows; at 90 degrees it vanishes and the mesh is seen from
    // above.
    sy = 0.3f + 0.45f * (w * std::cos(el) + d * std::sin(el));
  };
  auto band = [&](float a, float b) {
    const float w = span > 0.0f ? (0.5f * (a + b) - g.zmin) / span : 0.0f;
    // The mean height of an edge's two ends picks its colour: 0.5 of the span gives 3 + 1 = band
    // 4. The top, 7 + 1 = 8, is clamped to 7.
    return std::clamp(static_cast<int>(w * 7.0f) + 1, 1, 7);
  };
  for (int j = 1; j <= grid_size; ++j)
    for (int i = 1; i <= grid_size; ++i) {
      // Each node draws only the edges towards i + 1 and j + 1, so no mesh edge is drawn twice;
      // the last row and column lack one of them.
      float x0, y0, x1, y1;
      project(i, j, x0, y0);
      if (i < grid_size) {
        project(i + 1, j, x1, y1);
        pl::colour(surface_colour(band(g.at(i, j), g.at(i + 1, j))));
        pl::segment(x0, y0, x1, y1);
      }
      if (j < grid_size) {
        project(i, j + 1, x1, y1);
        pl::colour(surface_colour(band(g.at(i, j), g.at(i, j + 1))));
        pl::segment(x0, y0, x1, y1);
      }
    }
}

}  // namespace

Profile_Points collect_profile_points(const Vec3i& hkl) {
  Profile_Points p;
  const int d = view_direction;
  // Only directions 1 to 3 have an index plane to select in. The 4 set by zone_axis_of_text gives
  // an empty result, and the picture then shows the note.
  if (d < 1 || d > 3) return p;
  const int32_t n = std::min(n_obs, obs_reflections.size());
  const float h = static_cast<float>(hkl(1)), k = static_cast<float>(hkl(2)), l = static_cast<float>(hkl(3));
  for (int32_t r = 1; r <= n && p.x.size() < 1000; ++r) {
    const auto& v = obs_reflections(r).v;
    const float dh = std::fabs(v[0] - h), dk = std::fabs(v[1] - k), dl = std::fabs(v[2] - l);
    bool take = false;
    float x = 0, y = 0;
    // For direction 1 and reflection 2 0 0, a point at (2.03, 0.4, -0.5) is taken and plotted at
    // (0.4, -0.5). x and y are assigned whether or not the point is taken; the test below discards
    // the rest.
    if (d == 1) take = dh <= 0.05f && dk <= 0.5f && dl <= 0.5f, x = v[1], y = v[2];
    if (d == 2) take = dk <= 0.05f && dh <= 0.5f && dl <= 0.5f, x = v[0], y = v[2];
    if (d == 3) take = dl <= 0.05f && dh <= 0.5f && dk <= 0.5f, x = v[0], y = v[1];
    if (!take) continue;
    p.x.push_back(x);
    p.y.push_back(y);
    p.z.push_back(v[6]);
  }
  return p;
}

Profile_Grid grid_points(const Profile_Points& p) {
  Profile_Grid g;
  g.value.assign(static_cast<std::size_t>(grid_size * grid_size), 0.0f);
  // The extremes below are dereferenced, which needs at least one point; without any, the grid
  // stays all zero.
  if (p.x.empty()) return g;
  const auto [x0, x1] = std::minmax_element(p.x.begin(), p.x.end());
  const auto [y0, y1] = std::minmax_element(p.y.begin(), p.y.end());
  const auto [z0, z1] = std::minmax_element(p.z.begin(), p.z.end());
  g.xmin = *x0, g.xmax = *x1, g.ymin = *y0, g.ymax = *y1, g.zmin = *z0, g.zmax = *z1;
  // The floor of 0.2 keeps the divisions by sx and sy valid when all points share a coordinate.
  // Points from collect_profile_points span about 1 at most, and 1 / 20 = 0.05, so for them the
  // floor decides.
  g.sx = std::max(0.2f, (g.xmax - g.xmin) / 20.0f);
  g.sy = std::max(0.2f, (g.ymax - g.ymin) / 20.0f);
  for (int j = 1; j <= grid_size; ++j)
    for (int i = 1; i <= grid_size; ++i) {
      const float gx = g.xmin + static_cast<float>(i - 1) * (g.xmax - g.xmin) / static_cast<float>(grid_size - 1);
      const float gy = g.ymin + static_cast<float>(j - 1) * (g.ymax - g.ymin) / static_cast<float>(grid_size - 1);
      double sw = 0.0, swz = 0.0;
      bool exact = false;
      float exact_value = 0.0f;
      for (std::size_t q = 0; q < p.x.size() && !exact; ++q) {
        const double u = (p.x[q] - gx) / g.sx, v = (p.y[q] - gy) / g.sy;
        const double r2 = u * u + v * v;
        if (r2 > 1.0) continue;
        // A point practically on the node would make 1 / r2 explode, so its own value replaces the
        // mean, whatever was summed before. Of several such points the first wins.
        if (r2 < 1e-12) {
          exact = true;
          exact_value = p.z[q];
          break;
        }
        // Points of height 10 at r2 = 0.25 and height 20 at r2 = 1 weigh 4 and 1, giving 60 / 5 =
        // 12.
        sw += 1.0 / r2;
        swz += p.z[q] / r2;
      }
      float& cell = g.value[static_cast<std::size_t>((j - 1) * grid_size + (i - 1))];
      // Falling back to zmin keeps empty nodes below every contour level and at the foot of the
      // surface.
      cell = exact ? exact_value : sw > 0.0 ? static_cast<float>(swz / sw) : g.zmin;
    }
  return g;
}

std::string profile_title(const Vec3i& hkl) {
  auto one = [](int32_t v) { return std::string(rt::trim(rt::adjustl(rt::format_text("(i5)", rt::OutList(v))))); };
  return "HKL " + one(hkl(1)) + "  " + one(hkl(2)) + "  " + one(hkl(3));
}

// Both colour lookups clamp their 1-based number, so one out of range takes the nearest end of the
// table.
int32_t contour_colour(int level) { return contour_colours[static_cast<std::size_t>(std::clamp(level, 1, 10) - 1)]; }
int32_t surface_colour(int band) { return surface_colours[static_cast<std::size_t>(std::clamp(band, 1, 7) - 1)]; }

void plot_contour_record(const Vec3i& hkl, int mode) {
  pl::begin_page(400, 400);
  pl::set_units(0, 0, 1, 1);
  // The title goes in before the points are collected, so it also stands above the note. Positions
  // are page fractions because of the units set just before.
  pl::clear_page(0);
  pl::colour(rgb(255, 255, 255));
  pl::align(pl::Align::centre);
  pl::font(101, 1, 0.025f, 0.035f);
  pl::text(0.5f, 0.965f, profile_title(hkl));
  const Profile_Points p = collect_profile_points(hkl);
  if (p.x.empty()) {
    pl::font(101, 0, 0.02f, 0.03f);
    pl::text(0.5f, 0.5f, "No observed points near this reflection");
    return;
  }
  const Profile_Grid g = grid_points(p);
  // Any mode other than 1 draws the contour map.
  if (mode == 1) {
    surface_mesh(g);
  } else {
    contour_lines(g);
  }
}

}  // namespace lumn_profile
