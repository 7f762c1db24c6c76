// Density maps: the operations the Fourier programs and the frame viewer
// apply to a map held in memory. Resampling over a box and sections
// (density_maps.cpp), interpolation and statistics (density_maps.cpp), the
// peak search with its sub-grid refinement and symmetry reduction
// (density_maps_peaks.cpp), iso-surface polygons by marching cubes with
// vertices at edge midpoints (density_maps_isosurface.cpp) and contour
// segments of a 2-D grid (density_maps_contours.cpp). The Fourier transform
// that makes a map is not here.
//
// Conventions of this module:
// - A map (Rho) is one unit cell of 32-bit reals, a std::span over its
//   column-major storage followed by its extents n1, n2, n3: grid point
//   (i, j, k), 1-based, lies at ((i-1)/n1, (j-1)/n2, (k-1)/n3) and is
//   element [(i-1) + n1 ((j-1) + n2 (k-1))]. The map is periodic: index
//   n+1 is index 1, index 0 is index n; the closing plane is not stored.
// - A coordinate folded into the cell is the fractional part of value + 10.
// - Output arrays are the caller's. Every routine checks that they (and the
//   map) have the extents it writes or reads; when they do not, it raises
//   the error state with a message naming the routine and the array and
//   writes nothing. Apart from that, only map_statistics and
//   map_peak_search report through the error state.
// - The only state kept between calls is the error state and the case
//   table of the iso-surfaces.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "library/symmetry/crystal_metrics.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/array.h"
#include "platform/runtime/error_state.h"

namespace klvr_density_maps {

using Vec3f = rt::Vec3<float>;
using klvr_crystal_metrics::Cell_Type;
using klvr_crystallographic_symmetry::Spg_Type;

// ---------------------------------------------------------------------------
// Limits
// ---------------------------------------------------------------------------

inline constexpr int32_t max_isosurface_vertices = 150000;  // vertex list of isosurface_mesh
inline constexpr int32_t max_contour_points = 150000;       // segment list of contour_segments
inline constexpr float peak_duplicate_distance = 0.25f;     // angstrom

// ---------------------------------------------------------------------------
// Module state
// ---------------------------------------------------------------------------

inline bool err_maps = false;
inline std::string err_maps_mess = rt::blank_error_message();

// Case table of the iso-surfaces, filled by init_cube_tables: row c (at
// [c]) is case c, 0..255; [0] the group count, [1] the polygon kind, then
// the 12 edge slots (edge k of the row at [k + 1], 0 after the used ones).
inline std::array<std::array<int32_t, 14>, 256> cube_case_table{};

// Clears the error state.
void init_err_maps();

// ---------------------------------------------------------------------------
// Grid, resampling and sections
// ---------------------------------------------------------------------------

// Values over the box limits (xmin, xmax, ymin, ymax, zmin, zmax) on a grid
// of (n1+1, n2+1, n3+1) points, out column-major of that size. A box within
// 1e-5 of the unit cell copies the map and closes its period; any other box
// is interpolated trilinearly, stepping upward from each lower limit by
// |width|/n.
void resample_map(std::span<const float> rho, int32_t n1, int32_t n2, int32_t n3, const std::array<float, 6>& limits,
                  std::span<float> out);

// Section perpendicular to an axis: 1 fixes z (u along x, v along y), 2
// fixes x (u y, v z), 3 fixes y (u z, v x); index is the grid index of the
// section along the fixed axis, taken modulo n+1 (0 becomes 1). limits are
// (umin, vmin, umax, vmax); out(i, j), i = 1..nu, j = 1..nv (nu, nv >= 2) is
// the bilinear value at the folded (u, v). Any other axis leaves out zero.
void map_section(std::span<const float> rho, int32_t n1, int32_t n2, int32_t n3, int32_t axis, int32_t index,
                 const std::array<float, 4>& limits, int32_t nu, int32_t nv, rt::View2<float> out);

// ---------------------------------------------------------------------------
// Interpolation and statistics
// ---------------------------------------------------------------------------

// (1 - t) a + t b.
float interpolate_linear(float t, float a, float b);
// c1 at (t, u) = (0, 0), c2 (0, 1), c3 (1, 0), c4 (1, 1).
float interpolate_bilinear(float t, float u, float c1, float c2, float c3, float c4);
// c1..c8 at (t, u, w) = (0,0,0), (0,0,1), (0,1,0), (0,1,1), (1,0,0), (1,0,1),
// (1,1,0), (1,1,1): w fastest.
float interpolate_trilinear(float t, float u, float w, float c1, float c2, float c3, float c4, float c5, float c6,
                            float c7, float c8);

// Maximum, minimum, mean and standard deviation (sums in float; sigma 0
// when the variance is 1e-4 or less). An empty map raises the error state
// with "Some dimension on Rho is zero" and leaves the outputs as they are.
void map_statistics(std::span<const float> rho, int32_t n1, int32_t n2, int32_t n3, float& maximum, float& minimum,
                    float& mean, float& sigma);

// ---------------------------------------------------------------------------
// Peak search
// ---------------------------------------------------------------------------

// The highest maxima of the map, at most npeaks (in: wanted, at least 1;
// out: found), in peaks (at least 4 rows, npeaks columns): x, y, z inside
// the asymmetric unit of the group and the grid value; symmetry copies and
// peaks within 0.25 angstrom of an image of a stored one are dropped. With
// holes true, negative densities count by their absolute value (absent:
// false). A wanted count below 1 raises the error state and finds nothing.
void map_peak_search(std::span<const float> rho, int32_t n1, int32_t n2, int32_t n3, const Spg_Type& group,
                     const Cell_Type& cell, int32_t& npeaks, rt::View2<float> peaks,
                     std::optional<bool> holes = std::nullopt);

// Fractional position of the maximum near grid point (i, j, k) of an
// integer map: quadratic least-squares fit to the logarithms of the centre
// and its 18 face and edge neighbours. A grid smaller than its extents, or
// a point outside it, raises the error state and gives (0, 0, 0).
Vec3f refine_peak_position(std::span<const int32_t> grid, int32_t n1, int32_t n2, int32_t n3, int32_t i, int32_t j,
                           int32_t k);

// Moves a candidate (x, y, z, value) into the asymmetric unit and appends it
// to peaks unless it lies within 0.25 angstrom of an image of a stored
// peak. A full list (npeaks = its columns) takes nothing more; one of
// fewer than 4 rows raises the error state.
void add_map_peak(const std::array<float, 4>& peak, const Spg_Type& group, const Cell_Type& cell, int32_t& npeaks,
                  rt::View2<float> peaks);

// ---------------------------------------------------------------------------
// Iso-surfaces
// ---------------------------------------------------------------------------

// Fills cube_case_table from its generated rows.
void init_cube_tables();

// Case number of a cube from its eight corner flags (0/1, corner order of
// the case table); with fold the number is brought into 128..255, without
// into 0..127 (a number of the other half becomes 255 - number).
int32_t cube_case_index(const std::array<int32_t, 8>& flags, bool fold);
// Corner flags of a case number: flag k is bit k-1.
std::array<int32_t, 8> case_corner_flags(int32_t case_number);
// Cube-local midpoint of edge 1..12; (0, 0, 0) for any other number.
Vec3f edge_midpoint(int32_t edge);
// Cube-local point of edge 1..12 where the linear interpolation of its
// corner values equals level (0.5 along the edge when they differ by 1e-5
// or less); (0, 0, 0) for any other number.
Vec3f edge_crossing_point(int32_t edge, float level, const std::array<float, 8>& values);

// Polygons of the iso-surfaces at nlevels levels. mode "TR"/"tr" gives
// triangles, anything else the mixed kinds. counts(l) receives the vertices
// of level l; vertices (4 rows, at least 150000 columns) x, y, z
// (fractional, not folded) and the kind of the vertex's group. limits (x1,
// x2, y1, y2, z1, z2, either order per pair) default to the unit cell, step
// to (1, 1, 1). When the list is full further groups are dropped.
void isosurface_mesh(std::span<const float> rho, int32_t n1, int32_t n2, int32_t n3, int32_t nlevels,
                     std::span<const float> levels, std::string_view mode, std::span<int32_t> counts,
                     rt::View2<float> vertices, std::optional<std::array<float, 6>> limits = std::nullopt,
                     std::optional<std::array<int32_t, 3>> step = std::nullopt);

// ---------------------------------------------------------------------------
// Contours
// ---------------------------------------------------------------------------

// Coordinate where the level crosses the side p1-p2 (vertices 0..4) of a
// contouring triangle: (h(p2) c(p1) - h(p1) c(p2)) / (h(p2) - h(p1)).
float contour_crossing(int32_t p1, int32_t p2, const std::array<float, 5>& h, const std::array<float, 5>& c);

// Contour segments of d(ilb..iub, jlb..jub), held in the view d with
// element (1, 1) at (ilb, jlb); x(1..) and y(1..) are the coordinates of
// columns ilb.. and rows jlb..; levels(1..nlev) increasing. Appends point
// pairs (x, y, level number) to segments (3 rows, at least 150000 columns)
// after the npoints already there; a segment that would pass 150000
// points is dropped.
void contour_segments(rt::View2<const float> d, int32_t ilb, int32_t iub, int32_t jlb, int32_t jub,
                      rt::View1<const float> x, rt::View1<const float> y, rt::View1<const float> levels, int32_t nlev,
                      int32_t& npoints, rt::View2<float> segments);

}  // namespace klvr_density_maps
