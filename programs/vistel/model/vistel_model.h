// The model of vistel, the 3-D structure viewer: the records of the one
// structure it holds (cell, box, space group, atoms, bond sets, polyhedra
// sets, the magnetic structure, the view), the file reader and writer, and
// the arithmetic every drawing step shares (quaternions, fractional to
// Cartesian, the box, the cell positions of an atom, the element tables).
// Plain C++: no window, no GL header. The scene compiles display lists from
// these records; the screens show the messages the reader leaves.
//
// Object lists keep insertion order and are numbered from 1 (element n - 1
// of the vector). All geometry is single precision.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "library/symmetry/crystal_metrics.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/array.h"
#include "platform/runtime/ftext.h"

namespace vistel {

using klvr_crystal_metrics::Cell_Type;
using klvr_crystallographic_symmetry::Spg_Type;
using Vec3f = rt::Vec3<float>;
using Colour = std::array<float, 4>;     // red, green, blue, alpha
using Quaternion = std::array<float, 4>;  // w, x, y, z

inline constexpr Quaternion identity_quaternion{1.0f, 0.0f, 0.0f, 0.0f};

// Storage sizes of one reading.
inline constexpr int max_line = 256;
inline constexpr int max_generators = 192;
inline constexpr int max_symm = 192;
inline constexpr int max_msym = 24;
inline constexpr int max_kvectors = 24;
inline constexpr int max_terms = 24;
inline constexpr int max_polyhedron_ends = 1000;

// ---------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------

struct Viewer_Atom_Type {
  rt::FixedText<10> label;
  rt::FixedText<2> symbol;
  float radius = 1.0f;
  float parameter = 0.5f;
  Colour colour{};
  Vec3f position;                    // fractional; reduced into the cell unless molecule mode
  int32_t multiplicity = 0;
  bool colour_from_table = false;
  std::vector<Vec3f> cell_positions;  // multiplicity entries, the atom's own first
  bool hidden = false;
  uint32_t display_list = 0;
};

struct Bond_Item_Type {
  Colour colour_1{};
  Colour colour_2{};
  std::vector<std::array<float, 6>> segments;  // x1 y1 z1 x2 y2 z2, fractional
};

struct Bond_Set_Type {
  rt::FixedText<10> name_1;
  rt::FixedText<10> name_2;
  float minimum = 0.0f;
  float maximum = 0.0f;
  bool by_symbol = false;
  bool own_colour = false;
  float radius = 1.0f;
  std::vector<Bond_Item_Type> bonds;
  bool hidden = false;
  uint32_t display_list = 0;
};

struct Polyhedron_Type {
  Colour colour{};
  std::array<float, 3> edge_colour{};
  float edge_width = 1.0f;
  int32_t n_vertices = 0;
  std::vector<Vec3f> centres;               // copy of the centre atom's cell positions
  std::vector<std::vector<Vec3f>> vertices;  // per centre position, n_vertices each
  std::vector<uint32_t> lists;
  bool show_edges = false;
};

struct Polyhedra_Set_Type {
  rt::FixedText<10> centre_label;
  std::vector<Polyhedron_Type> polyhedra;  // one per atom record with the label
  bool hidden = false;
  uint32_t display_list = 0;
};

struct Fourier_Term_Type {
  int32_t k_index = 0;
  int32_t msym_index = 0;
  std::array<float, 6> coeff{};  // real parts Rx Ry Rz, then imaginary parts Ix Iy Iz
  float phase = 0.0f;            // cycles, corrected for the reduction of the position
  Colour color{};
};

struct Magnetic_Atom_Type {
  rt::FixedText<10> label;
  rt::FixedText<2> symbol;
  Vec3f xyz;  // reduced into the cell
  std::vector<Fourier_Term_Type> terms;
  bool hidden = false;
  bool group = false;
  bool envelope = false;
  Colour envelope_color{};
  bool edge = false;
  Colour edge_color{};
  float radius = 1.0f;
  float scale = 1.0f;
  uint32_t list_base = 0;
};

struct Magnetic_Structure {
  std::optional<char> mag_lattice;
  std::optional<std::vector<Vec3f>> kvectors;
  std::optional<std::vector<std::string>> symm_texts;               // 80 characters each
  std::optional<std::vector<std::vector<std::string>>> msym_texts;  // [operator][j], 80 characters
  std::vector<Magnetic_Atom_Type> atoms;
};

struct Cell_Display_Type {
  Vec3f lengths;
  Vec3f angles;
  float volume = 0.0f;
  rt::Mat3<float> orthogonalisation;  // fractional to Cartesian: a along x, b in the x-y plane
  rt::Mat3<float> unit_edges;         // the same for a = b = c = 1
  Colour colour{0.5f, 0.5f, 0.5f, 1.0f};
  float line_width = 1.45f;
  bool hidden = false;
  bool multiple = false;
  uint32_t display_list = 0;
};

struct Axes_Display_Type {
  Vec3f origin{-0.3f, -0.3f, -0.3f};
  float length = 2.0f;
  bool hidden = false;
  uint32_t display_list = 0;
};

struct Box_Limits {
  float xmin = 0, xmax = 0, ymin = 0, ymax = 0, zmin = 0, zmax = 0;
  friend bool operator==(const Box_Limits&, const Box_Limits&) = default;
};

// The file-level values that belong to no object.
struct Viewer_Structure {
  Colour current_colour{0.0f, 0.0f, 0.0f, 0.0f};
  Colour background_colour{0.9f, 0.9f, 0.9f, 1.0f};
  std::array<Vec3f, 2> atom_bounds{Vec3f(2.0f, 2.0f, 2.0f), Vec3f(-2.0f, -2.0f, -2.0f)};
  bool molecule_mode = false;
  float max_bond_distance = 1.9f;
  Cell_Type cell_record{};
  bool file_error = false;
  rt::FixedText<80> file_error_message;
  // What the last reading found wrong, each naming the file and the line;
  // the screens show them.
  std::vector<std::string> read_messages;
};

// The whole model of one run.
struct Viewer_Model {
  Viewer_Structure structure;
  std::optional<Spg_Type> space_group;
  std::optional<Cell_Display_Type> cell_display;
  std::optional<Axes_Display_Type> axes_display;
  std::optional<Box_Limits> box_limits;
  std::vector<Viewer_Atom_Type> atoms;
  std::vector<Bond_Set_Type> bond_sets;
  std::vector<Polyhedra_Set_Type> polyhedra_sets;
  Magnetic_Structure magnetic;
  Quaternion view_quaternion = identity_quaternion;
  std::array<float, 3> view_centre{0.0f, 0.0f, 0.0f};  // angstrom
  double view_extent = 0.0;
  float arrow_offset = -0.5f;
  bool symmetry_changed = false;
  bool box_changed = false;
  bool cell_changed = false;
};

// The viewer's one model.
Viewer_Model& model();

// ---------------------------------------------------------------------------
// Quaternions
// ---------------------------------------------------------------------------

Quaternion quat_product(const Quaternion& a, const Quaternion& b);
Quaternion quat_from_axis_angle(float angle, const std::array<float, 3>& axis);
void quat_to_axis_angle(const Quaternion& q, float& angle, std::array<float, 3>& axis);
std::array<float, 16> quat_to_matrix(const Quaternion& q);

// ---------------------------------------------------------------------------
// Element tables
// ---------------------------------------------------------------------------

Colour element_colour(std::string_view symbol);
float element_radius(std::string_view symbol);

// ---------------------------------------------------------------------------
// Cell, axes, box, space group
// ---------------------------------------------------------------------------

inline constexpr std::array<Colour, 3> axis_colours{Colour{1, 0, 0, 1}, Colour{0, 1, 0, 1}, Colour{0, 0, 1, 1}};

void set_cell(const Vec3f& lengths, const Vec3f& angles);
void set_box(float xmin, float xmax, float ymin, float ymax, float zmin, float zmax);
void set_default_box();
Vec3f frac_to_cart(const Vec3f& p);
std::vector<Vec3f> frac_to_cart_array(const std::vector<Vec3f>& points);
bool point_in_box(const Vec3f& p);
// The group from its symbol, or from generator texts when given; P 1 when
// the library refuses it.
void set_space_group_symbol(std::string_view symbol, const std::vector<std::string>* generators = nullptr);
void reset_space_group();
// The cells the multiple-cell mode draws: lattice translations (i, j, k).
std::vector<std::array<int, 3>> multiple_cell_origins(const Box_Limits& box);
// The twelve edges of the cell, Cartesian, two points each.
std::vector<std::array<Vec3f, 2>> cell_edge_segments();
// The three axis vectors from the foot: Cartesian, of the axes' length.
std::array<Vec3f, 3> axis_vectors();
// Length, azimuth and elevation (degrees) of a vector.
std::array<float, 3> vector_angles(const Vec3f& v);

// ---------------------------------------------------------------------------
// Atoms and their cell positions
// ---------------------------------------------------------------------------

void make_viewer_atom(std::string_view label, std::string_view symbol, const Vec3f& position, float parameter,
                      float radius, const Colour& colour, const Spg_Type& group, bool molecule_mode,
                      Viewer_Atom_Type& atom);
void generate_atom_positions(Viewer_Atom_Type& atom, const Spg_Type& group, bool molecule_mode);

void add_atom(std::string_view label, std::string_view symbol, const Vec3f& position, float parameter, float radius,
              bool hidden, const std::optional<Colour>& colour);
void delete_all_atoms();
std::vector<const Viewer_Atom_Type*> atoms_with_label(std::string_view label);
std::vector<const Viewer_Atom_Type*> atoms_with_symbol(std::string_view symbol);

// ---------------------------------------------------------------------------
// Bonds and polyhedra (the records; the scene draws them)
// ---------------------------------------------------------------------------

std::vector<Bond_Item_Type> search_bonds(const std::vector<const Viewer_Atom_Type*>& a,
                                         const std::vector<const Viewer_Atom_Type*>& b, float minimum,
                                         float maximum, bool by_symbol, const std::optional<Colour>& colour);
void add_bond_set_by_label(std::string_view name_1, std::string_view name_2, float minimum, float maximum,
                           float radius, bool hidden, const std::optional<Colour>& colour);
void add_bond_set_by_symbol(std::string_view symbol_1, std::string_view symbol_2, float minimum, float maximum,
                            float radius, bool hidden, const std::optional<Colour>& colour);
void delete_all_bond_sets();
std::vector<Bond_Item_Type> bonds_between(std::string_view name);

void add_polyhedra_set(std::string_view label, bool hidden, const std::optional<Colour>& colour, bool edges,
                       const std::array<float, 3>& edge_colour, float edge_width);
void delete_all_polyhedra_sets();

// ---------------------------------------------------------------------------
// Magnetic structure
// ---------------------------------------------------------------------------

void set_magnetic_symmetry(char lattice, const std::vector<Vec3f>& kvectors, const std::vector<std::string>& symm,
                           const std::vector<std::vector<std::string>>& msym);
void clear_magnetic_symmetry();
struct Magnetic_Atom_Options {
  bool envelope = false;
  std::optional<Colour> envelope_colour;
  bool edge = false;
  Colour edge_colour{0.0f, 0.0f, 0.0f, 1.0f};
  std::optional<float> radius;
};
void add_magnetic_atom(std::string_view label, std::string_view symbol, const Vec3f& position,
                       const std::vector<Fourier_Term_Type>& terms, float scale, bool hidden, bool group,
                       const std::optional<Magnetic_Atom_Options>& options);
void delete_all_magnetic_atoms();

// ---------------------------------------------------------------------------
// The structure file
// ---------------------------------------------------------------------------

// Reads a .qvx or qzf file into the model; with a view quaternion the view
// keywords set it. Faults of the file go to structure.read_messages.
void read_viewer_file(std::string_view file, Quaternion* view_quaternion = nullptr);
// Writes the model as a .qvx file beside the target, renamed over it once
// complete; a failure sets file_error and file_error_message and keeps the
// old file.
void save_viewer_file(std::string_view file, const Quaternion& view_quaternion);
// The lines save_viewer_file writes.
std::vector<std::string> viewer_file_lines(const Quaternion& view_quaternion);

// The model as it is before anything is read (tests, the close command).
void reset_model();

}  // namespace vistel
