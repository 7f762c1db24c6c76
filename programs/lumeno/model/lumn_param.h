// lumn_param: the program state of lumeno (one instance of each item,
// living for the whole run): the input and side-file names, the title, the
// unit cells, group and atoms, the radiation and resolution, the reflection
// list, the observed and angle records, the electron-diffraction planes,
// the drawing box, the plane-view selection, the lattice lists and point
// table with their intensity selector, the cell axes of the
// three-dimensional view, the processing flag, and the hooks through which
// a processing error and the wait cursor are shown.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "library/atoms/atom_lists.h"
#include "library/reflections/reflections_utilities.h"
#include "library/symmetry/crystal_metrics.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/array.h"

namespace lumn_param {

using Cell_Type = klvr_crystal_metrics::Cell_Type;
using klvr_atom_lists::Atom_Site_List_Type;
using klvr_crystallographic_symmetry::Spg_Type;
using klvr_reflections_utilities::Reflist_Type;
using Vec3f = rt::Vec3<float>;
using Vec3i = rt::Vec3<int32_t>;
using Mat3f = rt::Mat3<float>;

// Input and side-file names (text(150) each) and the title (text(80)).
inline std::string input_file(150, ' ');
inline std::string hkl_file(150, ' ');  // HKLFIL, then ANGFIL
inline std::string obs_file(150, ' ');  // REFFIL
inline std::string ed_file(150, ' ');   // ELDFIL
inline std::string title(80, ' ');

// Structure and resolution.
inline int32_t n_cells = 0;                  // 0 .. 3
inline std::array<Cell_Type, 3> cells{};     // cell p is cells[p - 1]
inline Spg_Type spg;
inline Atom_Site_List_Type atoms;
inline std::string laue_class(5, ' ');
inline std::string radiation(10, ' ');  // lower case
inline float d_min = 1.0f;                   // angstrom
inline float d_max = 50.0f;                  // angstrom
inline Reflist_Type reflections;             // read or generated, with structure factors
inline rt::Array2<float> xyz_limits{3, 2};   // row X Y Z: column 1 smallest, 2 largest (1/A)

// Instrument: -1 no diffractometer geometry, 0 bisecting, 1 "4C+0D",
// 2 "4C+2D", 3 "NB+0D", 4 "NB+2D", 5 electron-diffraction planes.
inline int32_t dif_geometry = -1;
inline float wavelength = 0.0f;    // angstrom
inline float det_distance = 0.0f;  // sample to detector, the unit of the detector coordinates
// Instrument name of the area-detector block (text(12)); its geometry is the
// library's klvr_sxtal_angles::detector_geometry. Nothing reads the name.
inline std::string psd_instrument_name(12, ' ');

// One observed reflection of the REFFIL file: h, k, l as reals, three
// reals always zero, the intensity.
struct Obs_Refl_Type {
  std::array<float, 7> v{};  // position k is v[k - 1]
};
inline rt::Array1<Obs_Refl_Type> obs_reflections;  // not allocated without a REFFIL file
inline int32_t n_obs = 0;
inline bool angles_read = false;

// One reflection measured with diffractometer angles: ten reals, filled by
// the reader according to dif_geometry (positions 1-7); positions 8-10 the
// scattering vector in the crystal frame (1/A).
struct Angle_Refl_Type {
  std::array<float, 10> a{};  // position k is a[k - 1]
};
inline rt::Array1<Angle_Refl_Type> ang_reflections;  // not allocated without an angles file

// One reciprocal plane of an electron-diffraction pattern.
struct ED_Plane_Type {
  float u1_modulus = 0.0f;  // 1/A, camera constant applied
  float u2_modulus = 0.0f;
  float angle = 0.0f;            // between u1 and u2, degrees
  float reference_angle = 0.0f;  // rotation about x placing the plane in space, degrees
  Vec3i u1_indices;              // written by the cell search
  Vec3i u2_indices;
  char centring = ' ';  // "P" after reading unless another letter was given
  bool selected = false;
  int32_t u1_point = 0;  // row of the point table at the end of u1 (0: none)
  int32_t u2_point = 0;
};
inline constexpr int max_ed_planes = 40;
inline std::array<ED_Plane_Type, max_ed_planes> ed_planes{};  // plane k is ed_planes[k - 1]
inline int32_t n_ed_planes = 0;
inline std::array<std::string, max_ed_planes> ed_plane_labels = [] {
  std::array<std::string, max_ed_planes> a;
  a.fill(std::string(80, ' '));
  return a;
}();  // text(80) each
inline bool ed_planes_read = false;
// Zone axes [uvw] of the planes, found by the cell search.
inline std::array<Vec3i, max_ed_planes> ed_zone_axes{};
// Of the last planes file (kept over Close).
inline float camera_constant = 1.0f;
inline float angular_tolerance = 0.5f;               // degrees
inline float reciprocal_length_tolerance = 0.002f;  // 1/A
inline int32_t max_unindexed = 0;

// Plane-view selection: 1 a*, 2 b*, 3 c*, 4 a zone axis; the plane's two
// basis vectors (rows); the index range of the reflections (row 1 smallest,
// row 2 largest; column 4 zero) and the layer of each direction.
inline int32_t view_direction = 0;
inline rt::Array2<float> plane_vectors{2, 3};
inline rt::Array2<int32_t> hkl_range{2, 4};
inline std::array<int32_t, 4> layer{};  // entry j is layer[j - 1]

// Display states and the plane view's layers: the plane (two-dimensional)
// view, the three-dimensional view (at most one of them; neither: the
// title screen), the optional layers, their colours (r + 256 g + 65536 b),
// the resolution circles, the intensity palette, the mouse modes, the scale
// (plot units per 1/A) and the zone axis and its plane basis.
inline bool plane_mode = false;
inline bool space_mode = false;
inline bool show_cell_grid = false;
inline bool show_circles = false;
inline bool show_absences = false;
inline bool show_reflections = false;
inline bool rotate_xy_mode = false;
inline bool rotate_z_mode = false;
inline bool translate_mode = false;
inline bool zoom_mode = false;
inline bool dragging = false;
inline int32_t grid_colour = 255;
inline int32_t node_colour = 255 + 256 * 255 + 65536 * 255;
inline int32_t absence_colour = 255 + 65536 * 255;
struct Resolution_Circle {
  int32_t colour = 0;
  float d = -1.0f;  // angstrom
};
inline int32_t n_resolution_circles = 0;
inline std::array<Resolution_Circle, 10> resolution_circles{};  // slot k is resolution_circles[k - 1]
inline std::array<int32_t, 20> intensity_palette{};            // entry k is intensity_palette[k - 1]
inline float view_scale = 1.0f;
inline std::array<float, 2> view_shift{};
inline float zoom_factor = 1.0f;
inline Vec3i zone_axis;
inline std::array<Vec3i, 2> zone_basis{};
inline std::array<bool, 3> cell_plotted{};
inline std::array<bool, 3> cell_moves{true, true, true};
// The index ranges of the cells' lattice lines in the three-dimensional
// view: per cell the smallest and largest h, k, l (kept over Close).
inline std::array<std::array<int32_t, 6>, 3> cell_ranges{
    {{-3, 3, -3, 3, -3, 3}, {-3, 3, -3, 3, -3, 3}, {-3, 3, -3, 3, -3, 3}}};
inline std::array<std::array<int32_t, 3>, 3> cell_colours{};  // per cell, per direction a* b* c*
inline Mat3f points_rotation;
inline Mat3f view_rotation;
// The mouse: pointer at the previous press or move of a drag (pixels, y
// downwards; user units), the node picked by the last left click and the
// one last found under the moving pointer (layer indices).
inline std::array<int32_t, 2> last_pixel{};
inline std::array<float, 2> last_pointer{};
inline Vec3i picked_hkl;
inline Vec3i hovered_hkl;
// Dialog 115, the dynamic cell: the values being edited (a, b, c, alpha,
// beta, gamma), the value each trackbar counts from, the divisor of its
// position, and the crystal system of the group (text(20)).
inline std::array<float, 6> dyncell_values{};
inline std::array<float, 6> dyncell_base{};
inline std::array<float, 6> dyncell_scale{100.0f, 100.0f, 100.0f, 100.0f, 100.0f, 100.0f};
inline std::string dyncell_system(20, ' ');
inline float surface_elevation = 22.5f;
inline float surface_azimuth = 0.0f;
inline int32_t view_bitmap = 0;
inline int32_t profile_window = -1;
inline int32_t quit_requested = 0;

// Start-up and file names (texts padded with blanks): the suite directory
// (TESSARO), the platform's kind and separator, the directories of the
// start and of the last run, the working path, the base of the exports and
// the file of the editor command.
inline std::string suite_directory(150, ' ');
inline std::string platform_kind(4, ' ');
inline std::string path_separator(1, ' ');
inline std::string start_directory(150, ' ');
inline std::string last_directory(150, ' ');
inline std::string work_path(512, ' ');
inline std::string export_base(150, ' ');
inline std::string editor_file(150, ' ');

// Processing flag: 0 none, -1 error.
inline int32_t error_flag = 0;

// Lattice lists: the nodes of the last generation (indices, d-spacing in
// the stl field) and their Cartesian positions (row i, three columns).
inline Reflist_Type lattice_reflections;
inline rt::Array2<float> lattice_xyz;

// The point table of the three-dimensional view: x y z, colour value,
// d-spacing per row; inside the drawing box; indices in cell 1.
inline rt::Array2<float> points;
inline rt::Array1<std::uint8_t> point_inside;  // logical, one byte per point (0 false, 1 true)
inline rt::Array1<Vec3i> point_hkl;
inline int32_t n_points = 0;
// Column 4 of the reflections' points: 0 |Fobs|, 1 |Fcalc|, 2 |Fobs| - |Fcalc|.
inline int32_t intensity_kind = 0;

// Cell axes of the three-dimensional view: per cell slot a 3 x 4 array
// (column 1 the origin, columns 2-4 a*, b*, c* in the cell's own frame),
// the view-space copy, the inverse of cell 1's frame matrix, and 0.7 times
// the first basis vector of the last frame built (node marker size).
inline std::array<rt::Array2<float>, 3> cell_axes_ref{rt::Array2<float>(3, 4), rt::Array2<float>(3, 4),
                                                      rt::Array2<float>(3, 4)};
inline std::array<rt::Array2<float>, 3> cell_axes_3d{rt::Array2<float>(3, 4), rt::Array2<float>(3, 4),
                                                     rt::Array2<float>(3, 4)};
inline Mat3f cell1_inverse_basis;
inline float node_spacing = 0.0f;

// How a processing error is shown: the windowed program installs its
// error box; without one the text goes to the console (unit 6).
inline void (*error_box_hook)(std::string_view text) = nullptr;
// How the wait cursor is shown (true) and taken away (false) while a long
// read runs; nothing without a window.
inline void (*wait_cursor_hook)(bool on) = nullptr;

}  // namespace lumn_param
