// The isosurface view: the mesh of the density at a multiple of its
// standard deviation in Cartesian coordinates centred on the origin, the
// environment of atoms read from the job's .enl file, the rotation and
// zoom by dragging, the depth shades and the figures the drawing fills.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/array.h"
#include "programs/gdensel/model/gdensel_state.h"
#include "programs/gdensel/model/map_view.h"

namespace gdensel {

inline constexpr int max_partners = 10;

struct Environment_Point_Type {
  int32_t atom = 0;
  int32_t n_partners = 0;
  std::array<int32_t, max_partners> partners{};
  std::array<float, 3> frac{}, cart{};
};

struct Iso_View_Type {
  float iso_sigma = 1.5f;
  bool iso_limited = false;
  std::array<float, 6> iso_limits{};
  std::array<float, 3> iso_centre{};
  rt::Array2<float> mesh;  // 4 x 150000: x, y, z, figure code
  int32_t mesh_count = 0;
  std::array<std::array<float, 3>, 3> view_rotation{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  std::array<float, 3> centroid{};
  bool environment_loaded = false;
  std::vector<Environment_Point_Type> environment;
};

// The mesh at iso_sigma rho_sigma + rho_mean (limited to iso_limits when
// asked), its vertices turned Cartesian.
void compute_isosurface(Iso_View_Type& iso, const Fourier_Map_Type& map, bool limited);
// The mean of the vertices as the centroid (unless an environment is
// loaded; an empty mesh keeps the origin), subtracted from each vertex.
void centre_mesh(Iso_View_Type& iso);
// Extent rule A: the vertices' x, y range widened by 20 % each side,
// unless the mesh is limited or an environment is loaded. An empty mesh
// frames -1..1.
void extent_of_mesh(const Iso_View_Type& iso, Map_View_Type& view);
// Extent rule B: the environment's (else the vertices') x, y range.
void extent_without_margin(const Iso_View_Type& iso, Map_View_Type& view);

// The environment of the file at path: no environment (and no message)
// when it is missing or shorter than two lines. Then recentred.
void read_environment(Iso_View_Type& iso, const Fourier_Map_Type& map, Map_View_Type& view, const std::string& path);
void recentre_environment(Iso_View_Type& iso, const Fourier_Map_Type& map, Map_View_Type& view);
void rotate_mesh_by_view(Iso_View_Type& iso);

// The view opened by "Isosurface": environment, mesh over the cell, centred
// and framed, rotation the identity.
void start_isosurface(Iso_View_Type& iso, const Fourier_Map_Type& map, Map_View_Type& view,
                      const std::string& environment_file);
// "IsoSurface Level": the mesh at the new level, turned as the view is;
// false (nothing done) when sigma is within 1e-4.
bool set_iso_level(Iso_View_Type& iso, const Fourier_Map_Type& map, Map_View_Type& view, float sigma);
// "IsoSurface Limits": the mesh within range angstrom around the
// fractional centre, turned as the view is; a negative range is taken as
// its size. A range below the largest grid step of the map
// (least_iso_range) is refused: the message, nothing changed; "" when
// accepted.
float least_iso_range(const Fourier_Map_Type& map);
std::string set_iso_limits(Iso_View_Type& iso, const Fourier_Map_Type& map, Map_View_Type& view,
                           const std::array<float, 3>& centre, float range);
// Reset: the mesh over the cell, framed, the view's rotation the identity.
void reset_iso(Iso_View_Type& iso, const Fourier_Map_Type& map, Map_View_Type& view);

// A drag of (dx, dy) drawing units with the button: turns (1) about y and
// x, or turns about z and zooms (3).
void iso_mouse_drag(Iso_View_Type& iso, const Map_View_Type& view, float dx, float dy, int32_t button);
// 95 at z1, 83 at z2, linear between, never above 95.
int iso_shade_colour(float z, float z1, float z2);

// One filled polygon or line of the view, in its shade.
struct Iso_Figure {
  std::vector<std::array<float, 2>> points;
  int colour = 95;
  bool line = false;
};
std::vector<Iso_Figure> iso_figures(const Iso_View_Type& iso);

}  // namespace gdensel
