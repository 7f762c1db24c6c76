// lumn_proc: lumeno's processing without a window: the input file and its
// side files (lumn_proc_input.cpp), the electron-diffraction planes file
// (lumn_proc_planes.cpp), the reciprocal frames and cell axes
// (lumn_proc_frames.cpp), the reciprocal-lattice node lists and reflection
// points (lumn_proc_lattice.cpp), the points of electron-diffraction planes
// and of reflections measured with diffractometer angles
// (lumn_proc_points.cpp) and the cell search (lumn_proc_cellsearch.cpp);
// the state they share is lumn_param.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "programs/lumeno/model/lumn_param.h"

namespace lumn_proc {

using lumn_param::Cell_Type;
using lumn_param::Mat3f;
using lumn_param::Vec3f;

// Shows a processing error (lumn_param::error_box_hook, else the console)
// and sets error_flag to -1.
void show_error(std::string_view text);

// Reads input_file: the structure (cell 1, group, atoms) through the
// library's keyword-file reader, then TITLE, further CELL lines (cells 2 and
// 3), LAUE, RADIATION, D_MIN / DMIN, WAVE / LAMBDA, the psd_data block,
// HKLFIL, REFFIL, DETSAMP, DIFGEOM, ELDFIL and ANGFIL with their side files,
// and the structure factors when there are atoms. Writes the banner (and
// the plane list) on the console. An error shows its text, sets error_flag
// -1 and stops the reading; what was read before it stays.
void read_input_file();
// hkl_range and layer from the indices of reflections (all zero without one).
void reflec_obs_limits();
// The structure-factor code of the radiation text (lower case): "NUC" when
// it holds "neu", else "ELE" when it holds "elec", else "XRA".
std::string_view radiation_code(std::string_view radiation);
// The list of electron-diffraction planes on the console.
void write_plane_list();

// The matrix that carries a reciprocal vector (components on a*, b*, c* of
// cell) into the frame with x along u1, y in the plane of u1 and u2 on the
// side of u2, z = x cross y; lengths and angles are kept for every vector.
// Sets node_spacing = 0.7 |u1|. A zero-length u1 or u2, or parallel ones,
// give the zero matrix (valid_plane_basis tells them apart beforehand).
Mat3f get_recip_to_cart(const Vec3f& u1, const Vec3f& u2, const Cell_Type& cell);
// u1 and u2 have non-zero lengths and are not parallel in the cell's
// reciprocal metric.
bool valid_plane_basis(const Vec3f& u1, const Vec3f& u2, const Cell_Type& cell);
// cell_axes_ref and cell_axes_3d of every cell, cell1_inverse_basis.
void recip_cell_3d();

// The nodes of the reciprocal plane spanned by u1 and u2 (components on
// a*, b*, c* of cell 1) with d >= dmin into lattice_reflections and
// lattice_xyz (plane frame). An estimate below 1, a basis the frame cannot
// use or dmin <= 0 shows "Number of estimated reflections was zero!",
// sets error_flag -1 and changes nothing.
void list_reflec_plane(const Vec3f& u1, const Vec3f& u2, float dmin);
// Every node of cell 1's lattice with d >= d_min (frame of a*, b*), then
// the points of the reflections (when there are any).
void list_reflec_3d();

// Reads an electron-diffraction planes file from the current record of
// unit to its end (or an "end_reciprocal_bases" line outside a block): the
// keywords max_unindexed, camera_constant, angular_tolerance,
// reciprocal_length_tolerance and the block of up to 40 planes after
// "reciprocal_bases" (a b angle [reference angle [type]] [! label]); scales
// the moduli by the camera constant, sorts the planes by u1 (ties within
// 1e-5 by u2) and selects them all. Read errors go to the console.
void read_input_ed(int unit);

// The cell search over the point table: spot and inter-spot vectors,
// their directions, triples of short directions as reciprocal bases,
// Niggli and conventional cells ranked by their R factor; the best
// becomes cell 1 and indexes the points and planes. found: a cell was
// installed. Everything is listed on the console. With ed_planes_read and
// no plane nothing is searched.
void search_shortest_vectors(bool& found);

// The nodes of every selected electron-diffraction plane within 1/dmin,
// each plane in the x-y plane with u1 along x turned about x by its
// reference angle, as points (colour value 10 times the plane's number);
// the rows of each plane's u1 and u2 ends; R, when given, turns the points
// (the box test is made before). Writes " => D_min=" and the count on the
// console. A plane whose moduli are not positive finite numbers, or a
// limit dmin that gives no finite range, adds no nodes.
void gen_cartesian_ed(std::array<lumn_param::ED_Plane_Type, lumn_param::max_ed_planes>& planes, int32_t nplanes,
                      float dmin, const std::optional<Mat3f>& r = std::nullopt);
// The scattering vector of every reflection of ang_reflections for
// dif_geometry (bisecting, 4C+0D, 4C+2D; the normal-beam geometries with
// the detector arm at a1 about the vertical z lifted by a2 out of the
// horizontal plane and the crystal turned by a3 about z), in the crystal's
// frame, into its positions 8-10, and the points (colour value 100). A spot of an area
// detector without direction (x = z = 0 at distance 0) is skipped.
void reflec_ang_3d(const std::optional<Mat3f>& r = std::nullopt);

}  // namespace lumn_proc
