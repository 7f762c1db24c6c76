// The isosurface view (see map_iso.h).
#include "programs/gdensel/model/map_iso.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "library/maps/density_maps.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/format.h"
#include "programs/gdensel/model/gdensel_text.h"

namespace gdensel {

namespace {

// Builds the isosurface mesh of a density map, keeps it turned and framed as the user drags, and
// flattens it to filled shapes in x and y. The mesh, the environment atoms, their shared centroid
// and the accumulated rotation live in one Iso_View_Type. A new mesh goes through fixed steps:
// compute_isosurface writes unturned Cartesian vertices, centre_mesh shifts them, an extent
// function frames them, and rotate_mesh_by_view then turns them if the view is to stay turned. The
// environment has to be placed before centre_mesh, which takes over its centroid. iso_figures
// reads the result without changing it.
constexpr float deg = std::numbers::pi_v<float> / 180.0f;

std::array<float, 3> vertex(const Iso_View_Type& iso, int i) { return {iso.mesh(1, i), iso.mesh(2, i), iso.mesh(3, i)}; }
// Writes rows 1 to 3 only: row 4 holds the figure code that iso_figures needs, so moving a vertex
// must leave it alone.
void set_vertex(Iso_View_Type& iso, int i, const std::array<float, 3>& p) {
  iso.mesh(1, i) = p[0];
  iso.mesh(2, i) = p[1];
  iso.mesh(3, i) = p[2];
}

// Every vertex, environment point and row of the view's rotation through f.
template <class F>
void transform_all(Iso_View_Type& iso, F f, bool rows) {
  for (int i = 1; i <= iso.mesh_count; ++i) set_vertex(iso, i, f(vertex(iso, i)));
  for (auto& p : iso.environment) p.cart = f(p.cart);
  // The rows take part only in a drag's turn. A zoom would scale them, so that they were no longer
  // a rotation, and rotate_mesh_by_view would compound the rotation it is reapplying.
  if (rows)
    for (auto& r : iso.view_rotation) r = f(r);
}

// Turns by t degrees clockwise as seen looking from the positive end of the axis towards the
// origin: with t = 90, axis 3 takes (1, 0, 0) to (0, -1, 0), axis 1 takes y to -z and axis 2 takes
// x to z. The rows of view_rotation turn along, which records the drag for later meshes.
void rotate_about(Iso_View_Type& iso, int axis, float t) {
  const float c = std::cos(t * deg), s = std::sin(t * deg);
  transform_all(
      iso,
      [&](std::array<float, 3> p) {
        switch (axis) {
          case 1: return std::array<float, 3>{p[0], c * p[1] + s * p[2], -s * p[1] + c * p[2]};
          case 2: return std::array<float, 3>{c * p[0] - s * p[2], p[1], s * p[0] + c * p[2]};
          default: return std::array<float, 3>{c * p[0] + s * p[1], -s * p[0] + c * p[1], p[2]};
        }
      },
      true);
}

// The x, y range of points, widened by margin of the range each side.
template <class Points>
void frame_points(const Points& points, float margin, Map_View_Type& view) {
  bool first = true;
  float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  for (const auto& p : points) {
    if (first) {
      x0 = x1 = p[0];
      y0 = y1 = p[1];
      first = false;
    }
    x0 = std::min(x0, p[0]);
    x1 = std::max(x1, p[0]);
    y0 = std::min(y0, p[1]);
    y1 = std::max(y1, p[1]);
  }
  if (first) {
    // Nothing to frame: an empty, valid view.
    x0 = y0 = -1;
    x1 = y1 = 1;
  }
  // The ranges are taken before the edges move, so both sides get the same margin: x from 0 to 10
  // with margin 0.2 gives -2 to 12.
  const float rx = std::fabs(x1 - x0), ry = std::fabs(y1 - y0);
  view.x_min = x0 - margin * rx;
  view.x_max = x1 + margin * rx;
  view.y_min = y0 - margin * ry;
  view.y_max = y1 + margin * ry;
  // Points that share one x or y would give a view of no width, and iso_mouse_drag divides by the
  // width and height. A single point at x = 3 is framed as 3 to 4.
  if (view.x_max <= view.x_min) view.x_max = view.x_min + 1;
  if (view.y_max <= view.y_min) view.y_max = view.y_min + 1;
}

std::vector<std::array<float, 3>> vertices(const Iso_View_Type& iso) {
  std::vector<std::array<float, 3>> v;
  for (int i = 1; i <= iso.mesh_count; ++i) v.push_back(vertex(iso, i));
  return v;
}

std::vector<std::array<float, 3>> environment_points(const Iso_View_Type& iso) {
  std::vector<std::array<float, 3>> v;
  for (const auto& p : iso.environment) v.push_back(p.cart);
  return v;
}

}  // namespace

void compute_isosurface(Iso_View_Type& iso, const Fourier_Map_Type& map, bool limited) {
  // The mesh storage is made at its full capacity on first use and kept, so later calls only
  // overwrite it; mesh_count tells how many columns are valid.
  if (iso.mesh.rows() != 4) iso.mesh.resize(4, klvr_density_maps::max_isosurface_vertices, 0.0f);
  // Cleared before the early return, so that a map without density leaves an empty mesh and not
  // the previous one.
  iso.mesh_count = 0;
  const int nx = map.rho_extent[0], ny = map.rho_extent[1], nz = map.rho_extent[2];
  if (nx <= 0 || ny <= 0 || nz <= 0) return;
  klvr_density_maps::init_cube_tables();
  // The level in density units: iso_sigma 1.5 with rho_sigma 0.2 and rho_mean 0.1 gives 0.4.
  const float level = iso.iso_sigma * map.rho_sigma + map.rho_mean;
  std::array<int32_t, 1> counts{};
  klvr_density_maps::isosurface_mesh(map.rho, nx, ny, nz, 1, std::span<const float>(&level, 1), "TT", counts,
                                     iso.mesh.view(),
                                     limited ? std::optional<std::array<float, 6>>(iso.iso_limits) : std::nullopt);
  iso.mesh_count = counts[0];
  // The mesher's positions are fractions of the cell; they must be Cartesian before centring and
  // turning, because a rotation in the axes of an oblique cell would distort the surface.
  for (int i = 1; i <= iso.mesh_count; ++i) set_vertex(iso, i, map_frac_to_cart(map, vertex(iso, i)));
}

void centre_mesh(Iso_View_Type& iso) {
  // With an environment loaded the centroid stays as the caller left it, so that mesh and atoms
  // are shifted by the same vector and stay in register.
  if (!iso.environment_loaded) {
    iso.centroid = {0, 0, 0};
    if (iso.mesh_count > 0) {
      // Summed in double, since adding many thousands of float coordinates would lose digits of
      // the mean.
      std::array<double, 3> s{};
      for (int i = 1; i <= iso.mesh_count; ++i)
        for (int a = 0; a < 3; ++a) s[static_cast<std::size_t>(a)] += iso.mesh(a + 1, i);
      for (std::size_t a = 0; a < 3; ++a) iso.centroid[a] = static_cast<float>(s[a] / iso.mesh_count);
    }
  }
  const auto c = iso.centroid;
  for (int i = 1; i <= iso.mesh_count; ++i)
    for (int a = 0; a < 3; ++a) iso.mesh(a + 1, i) -= c[static_cast<std::size_t>(a)];
}

void extent_of_mesh(const Iso_View_Type& iso, Map_View_Type& view) {
  // In both cases the view was, or will be, framed by other means: recentre_environment frames the
  // atoms and set_iso_limits calls extent_without_margin.
  if (iso.iso_limited || iso.environment_loaded) return;
  frame_points(vertices(iso), 0.2f, view);
}

void extent_without_margin(const Iso_View_Type& iso, Map_View_Type& view) {
  frame_points(iso.environment_loaded ? environment_points(iso) : vertices(iso), 0.0f, view);
}

void recentre_environment(Iso_View_Type& iso, const Fourier_Map_Type& map, Map_View_Type& view) {
  if (iso.environment.empty()) return;
  std::array<double, 3> s{};
  for (auto& p : iso.environment) {
    // Starts again from the fractional position, which drops every turn, zoom and shift made so
    // far. A caller that keeps the view turned must therefore call rotate_mesh_by_view afterwards.
    p.cart = map_frac_to_cart(map, p.frac);
    for (std::size_t a = 0; a < 3; ++a) s[a] += p.cart[a];
  }
  for (std::size_t a = 0; a < 3; ++a) iso.centroid[a] = static_cast<float>(s[a] / iso.environment.size());
  // A second pass, because the centroid is known only after all points have been summed.
  for (auto& p : iso.environment)
    for (std::size_t a = 0; a < 3; ++a) p.cart[a] -= iso.centroid[a];
  frame_points(environment_points(iso), 0.2f, view);
}

void read_environment(Iso_View_Type& iso, const Fourier_Map_Type& map, Map_View_Type& view, const std::string& path) {
  iso.environment.clear();
  iso.environment_loaded = false;
  std::vector<std::string> lines;
  if (!read_text_lines(path, lines)) return;
  // A heading line (text) and lines beginning with "!" are passed over;
  // every line that holds a point is read, the first one too.
  for (const std::string& line : lines) {
    if (!line.empty() && line[0] == '!') continue;
    const Numbers n = numbers_of(line);
    if (n.n < 3) continue;
    Environment_Point_Type p;
    p.atom = n.i[0];
    const int op = n.i[1];
    // Both numbers are 1-based in the file and index the map's atoms and operators below, so a
    // line that names an atom or operator the map does not have is dropped here.
    if (p.atom < 1 || p.atom > map.map_atoms.n_atoms || op < 1 || op > map.spg.multiplicity) continue;
    // A point keeps its first ten partners.
    p.n_partners = std::clamp(std::min(n.i[2], n.n - 3), 0, max_partners);
    for (int k = 0; k < p.n_partners; ++k) p.partners[static_cast<std::size_t>(k)] = n.i[static_cast<std::size_t>(3 + k)];
    const auto x = klvr_crystallographic_symmetry::applyso(map.spg.operators[static_cast<std::size_t>(op - 1)],
                                                           map.map_atoms.atoms(p.atom).coords);
    p.frac = {x(1), x(2), x(3)};
    iso.environment.push_back(p);
  }
  // The loaded flag goes up only when at least one point was accepted; otherwise the mesh is
  // centred and framed by its own vertices.
  if (iso.environment.empty()) return;
  recentre_environment(iso, map, view);
  iso.environment_loaded = true;
}

void rotate_mesh_by_view(Iso_View_Type& iso) {
  // Row i of the view's rotation is where the rotations so far took the
  // axis e_i (each drag turns the rows as it turns the vertices): a new
  // mesh point p goes to the sum of p_i times row i, the view as it was.
  const auto r = iso.view_rotation;
  transform_all(
      iso,
      [&](std::array<float, 3> p) {
        std::array<float, 3> q{};
        // After a turn of 90 about axis 2 the rows are (0, 0, 1), (0, 1, 0) and (-1, 0, 0), so the
        // point (1, 2, 3) goes to (-3, 2, 1), just as the turn itself would take it.
        for (std::size_t i = 0; i < 3; ++i) q[i] = r[0][i] * p[0] + r[1][i] * p[1] + r[2][i] * p[2];
        return q;
      },
      false);
}

void start_isosurface(Iso_View_Type& iso, const Fourier_Map_Type& map, Map_View_Type& view,
                      const std::string& environment_file) {
  // Read first, because centre_mesh and extent_of_mesh both depend on whether an environment is
  // loaded.
  read_environment(iso, map, view, environment_file);
  compute_isosurface(iso, map, false);
  centre_mesh(iso);
  extent_of_mesh(iso, view);
  iso.view_rotation = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
}

bool set_iso_level(Iso_View_Type& iso, const Fourier_Map_Type& map, Map_View_Type& view, float sigma) {
  if (std::fabs(sigma - iso.iso_sigma) < 1e-4f) return false;
  iso.iso_sigma = sigma;
  // The atoms go back to their unturned places first: rotate_mesh_by_view below turns mesh and
  // atoms together, and atoms already turned by dragging would be turned twice.
  if (iso.environment_loaded) recentre_environment(iso, map, view);
  compute_isosurface(iso, map, false);
  centre_mesh(iso);
  extent_of_mesh(iso, view);
  rotate_mesh_by_view(iso);
  return true;
}

// Axes without a grid are skipped, so a map with no grid gives 0. Lengths 10, 12 and 15 over 50,
// 48 and 50 intervals give steps 0.2, 0.25 and 0.3, hence 0.3.
float least_iso_range(const Fourier_Map_Type& map) {
  float step = 0.0f;
  for (std::size_t a = 0; a < 3; ++a)
    if (map.ngrid[a] > 0)
      step = std::max(step, map.cell.lengths(static_cast<int>(a) + 1) / static_cast<float>(map.ngrid[a]));
  return step;
}

std::string set_iso_limits(Iso_View_Type& iso, const Fourier_Map_Type& map, Map_View_Type& view,
                           const std::array<float, 3>& centre, float range) {
  // A negative range is taken as its size; one below a grid step along
  // some axis would hold no cell of the grid there (and not a number none).
  range = std::fabs(range);
  const float least = least_iso_range(map);
  // Written as a negated comparison so that a NaN range, which fails every comparison, is refused
  // too. Nothing in iso or view has been touched yet.
  if (!(range >= least))
    return "The range must be at least one grid step of the map: " + left_adjusted(rt::fmt("(F8.3)", least)) +
           " \xC3\x85";
  for (std::size_t a = 0; a < 3; ++a) {
    // Half the range as a fraction of the axis: 4 angstrom on an axis of 10 gives 0.2, so a centre
    // at 0.5 has limits 0.3 and 0.7.
    const float half = range / (2.0f * map.cell.lengths(static_cast<int>(a) + 1));
    iso.iso_limits[2 * a] = centre[a] - half;
    iso.iso_limits[2 * a + 1] = centre[a] + half;
  }
  iso.iso_limited = true;
  iso.iso_centre = map_frac_to_cart(map, centre);
  if (iso.environment_loaded) {
    recentre_environment(iso, map, view);
    // Moves the atoms from their own centroid to the chosen centre: an atom at 7 with centroid 5
    // stands at 2, and with the centre at 4 it becomes 2 + 5 - 4 = 3. The old centroid is needed
    // here, so it is replaced only afterwards.
    for (auto& p : iso.environment)
      for (std::size_t a = 0; a < 3; ++a) p.cart[a] += iso.centroid[a] - iso.iso_centre[a];
    // With an environment the box spans the atoms' fractional coordinates, in place of the one
    // worked out from range.
    for (std::size_t a = 0; a < 3; ++a) {
      float lo = iso.environment[0].frac[a], hi = lo;
      for (const auto& p : iso.environment) {
        lo = std::min(lo, p.frac[a]);
        hi = std::max(hi, p.frac[a]);
      }
      iso.iso_limits[2 * a] = lo;
      iso.iso_limits[2 * a + 1] = hi;
    }
  }
  iso.centroid = iso.iso_centre;
  compute_isosurface(iso, map, true);
  centre_mesh(iso);
  extent_without_margin(iso, view);
  // The new mesh stands as the view was turned (it had been drawn unturned,
  // and the next level change turned it again).
  rotate_mesh_by_view(iso);
  return {};
}

void reset_iso(Iso_View_Type& iso, const Fourier_Map_Type& map, Map_View_Type& view) {
  reset_view_flags(view);
  // Must be cleared before extent_of_mesh, which does not frame a limited mesh.
  iso.iso_limited = false;
  // The view as it opened, unturned: the rotation goes with the mesh drawn
  // unturned, so that a later level change does not turn it again.
  iso.view_rotation = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  if (iso.environment_loaded) recentre_environment(iso, map, view);
  compute_isosurface(iso, map, false);
  centre_mesh(iso);
  extent_of_mesh(iso, view);
}

void iso_mouse_drag(Iso_View_Type& iso, const Map_View_Type& view, float dx, float dy, int32_t button) {
  // A drag across the whole view turns by 45 degrees: dx = 2 in a view 10 wide gives 9 degrees.
  const float a = 45.0f * dx / (view.x_max - view.x_min), b = 45.0f * dy / (view.y_max - view.y_min);
  if (button == 1) {
    if (dx != 0.0f) rotate_about(iso, 2, a);
    if (dy != 0.0f) rotate_about(iso, 1, -b);
  } else if (button == 3) {
    if (dx != 0.0f) rotate_about(iso, 3, -a);
    if (dy != 0.0f) {
      // The zoom is a fixed step for each call, whatever the length of dy; only its sign matters.
      const float f = dy > 0.0f ? 1.05f : 0.95f;
      transform_all(iso, [&](std::array<float, 3> p) { return std::array<float, 3>{f * p[0], f * p[1], f * p[2]}; },
                    false);
    }
  }
}

int iso_shade_colour(float z, float z1, float z2) {
  // A flat mesh has no depth to shade, and the division below would be by zero.
  if (z2 == z1) return 95;
  return std::min(95, static_cast<int>(((z - z1) * 83.0f - (z - z2) * 95.0f) / (z2 - z1)));
}

std::vector<Iso_Figure> iso_figures(const Iso_View_Type& iso) {
  std::vector<Iso_Figure> out;
  if (iso.mesh_count <= 0) return out;
  float z1 = iso.mesh(3, 1), z2 = z1;
  for (int i = 1; i <= iso.mesh_count; ++i) {
    z1 = std::min(z1, iso.mesh(3, i));
    z2 = std::max(z2, iso.mesh(3, i));
  }
  // Polygons of the group's sizes, then a line (codes 5 and 6) from the
  // last corner of the polygons to the next vertex.
  static const std::vector<int> groups[] = {{}, {3}, {4}, {3, 4}, {3, 3, 4}, {3, -1}, {3, 3, -1}};
  int i = 1;
  while (i <= iso.mesh_count) {
    const int code = static_cast<int>(std::lround(iso.mesh(4, i)));
    if (code < 1 || code > 6) {
      ++i;
      continue;
    }
    // The whole group takes the shade of its first vertex. The smallest z gets 95, the brightest
    // shade of the default palette.
    const int colour = iso_shade_colour(iso.mesh(3, i), z1, z2);
    int at = i;
    std::array<float, 2> pen{};
    // Code 6 starting at vertex 1 gives triangles 1 to 3 and 4 to 6, then a line from vertex 6 to
    // vertex 7; the next code is read at vertex 8. The pen carries the last corner from a polygon
    // to the line.
    for (const int n : groups[code]) {
      Iso_Figure f;
      f.colour = colour;
      if (n < 0) {
        if (at > iso.mesh_count) break;
        f.line = true;
        f.points = {pen, {iso.mesh(1, at), iso.mesh(2, at)}};
        ++at;
      } else {
        if (at + n - 1 > iso.mesh_count) break;
        for (int k = 0; k < n; ++k) f.points.push_back({iso.mesh(1, at + k), iso.mesh(2, at + k)});
        pen = f.points.back();
        at += n;
      }
      out.push_back(f);
    }
    i = at;
  }
  return out;
}

}  // namespace gdensel
