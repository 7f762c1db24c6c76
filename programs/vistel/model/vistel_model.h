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
#include <complex>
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
using Complex3 = std::array<std::complex<float>, 3>;

inline constexpr Quaternion identity_quaternion{1.0f, 0.0f, 0.0f, 0.0f};

// Storage sizes of one reading.
inline constexpr int max_line = 256;
inline constexpr int max_generators = 192;
inline constexpr int max_symm = 192;
inline constexpr int max_msym = 24;
inline constexpr int max_kvectors = 24;
inline constexpr int max_terms = 24;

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
  Colour colour{1.0f, 1.0f, 1.0f, 1.0f};  // of every bond, when own_colour
  float radius = 1.0f;
  // Searched again from the rule above whenever the cell, the group or an
  // atom changes (search_bond_sets_again).
  std::vector<Bond_Item_Type> bonds;
  bool hidden = false;
  uint32_t display_list = 0;
};

// A convex hull as chull3D leaves it: triangles counter-clockwise seen from
// outside, the lines between faces whose unit normals differ (not those
// inside a flat facet), and the error state ("No error in chull3D", or the
// reason nothing, or only a flat figure, is drawn).
struct Hull_Result {
  std::vector<std::array<Vec3f, 3>> faces;
  std::vector<std::array<Vec3f, 2>> edges;
  bool error = false;
  std::string message = "No error in chull3D";
};

struct Polyhedron_Type {
  Colour colour{};
  std::array<float, 3> edge_colour{};
  float edge_width = 1.0f;
  int32_t n_vertices = 0;
  std::vector<Vec3f> centres;               // copy of the centre atom's cell positions
  std::vector<std::vector<Vec3f>> vertices;  // per centre position, n_vertices each
  std::vector<Hull_Result> hulls;            // per centre position, Cartesian, at the untranslated centre
  std::vector<uint32_t> lists;
  bool show_edges = false;
};

struct Polyhedra_Set_Type {
  rt::FixedText<10> centre_label;
  // How the set was asked for: made again from these when its bonds are.
  std::optional<Colour> colour;  // none: each centre atom's own
  bool edges = false;
  std::array<float, 3> edge_colour{};
  float edge_width = 1.0f;
  std::vector<Polyhedron_Type> polyhedra;  // one per atom record with the label; none while no centre has a vertex
  bool hidden = false;
  uint32_t display_list = 0;
};

struct Fourier_Term_Type {
  int32_t k_index = 0;
  int32_t msym_index = 0;
  std::array<float, 6> coeff{};  // real parts Rx Ry Rz, then imaginary parts Ix Iy Iz
  float phase = 0.0f;            // cycles, corrected for the reduction of the position
  Colour color{};
  std::vector<Complex3> coeff_at;  // the coefficient at every generated position
};

struct Magnetic_Atom_Type {
  rt::FixedText<10> label;
  rt::FixedText<2> symbol;
  Vec3f xyz;  // reduced into the cell
  std::vector<Vec3f> positions;  // generated: centring i, operator g at (i - 1) * nsym + g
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

// The shapes of the four shared unit lists (atom sphere, bond cylinder,
// moment arrow, axis arrow); revision grows with every change, so that the
// scene recompiles the shapes in place.
struct Quadric_Settings_Type {
  double shaft_length = 0.7f;
  double sphere_radius = 0.3f;
  double cylinder_radius = 0.05f;
  double head_radius = 0.27f;
  double shaft_radius = 0.07f;
  int32_t sphere_slices = 20;
  int32_t cylinder_slices = 20;
  int32_t cylinder_stacks = 1;
  int32_t arrow_slices = 20;
  int32_t arrow_stacks = 1;
  int32_t saved_sphere_slices = 20;
  int32_t saved_cylinder_slices = 20;
  int32_t saved_cylinder_stacks = 1;
  int32_t saved_arrow_slices = 20;
  int32_t saved_arrow_stacks = 1;
  uint32_t revision = 0;
};

// What the scene must compile again before the next frame, besides the
// three change flags: set by the operations on the object lists.
struct Scene_Changes {
  bool atoms = false;
  bool bonds = false;
  bool moments = false;
  bool polyhedra = false;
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
  // The view and the light.
  float zoom_factor = 1.0f;
  std::array<int32_t, 2> view_offset{0, 0};  // pixels
  int32_t viewport_width = 400, viewport_height = 400;
  Colour lamp_position{0.0f, 0.0f, 50.0f, 0.0f};
  Colour lamp_colour{0.9f, 0.9f, 0.9f, 1.0f};
  Colour ambient_colour{0.05f, 0.05f, 0.05f, 1.0f};
  Colour specular_colour{1.0f, 1.0f, 1.0f, 1.0f};
  int32_t shininess = 80;
  Quadric_Settings_Type quadric;
  Scene_Changes scene_changes;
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
// The largest box a display fills: each limit within 1000 cells of the
// origin, and at most 8000 cells inside (the product of the three edges,
// each counted as at least 1). A larger one asked for gigabytes of lattice
// translations, or kept the window busy.
inline constexpr float max_box_limit = 1000.0f;
inline constexpr float max_box_cells = 8000.0f;
bool box_is_bounded(const Box_Limits& box);
void set_default_box();
Vec3f frac_to_cart(const Vec3f& p);
std::vector<Vec3f> frac_to_cart_array(const std::vector<Vec3f>& points);
bool point_in_box(const Vec3f& p);
// The whole lattice translations a display tries around the box (the
// default box first when there is none): from the truncated lower limit
// minus 1 to the truncated upper limit plus beyond (1 for atoms and
// moments, 0 for bonds and polyhedra), x outermost, z innermost. A box
// that is not bounded (set from a dialog) gives those of the default box.
std::vector<std::array<int, 3>> box_translations(int beyond);
Vec3f translated(const Vec3f& p, const std::array<int, 3>& t);
// m . v
Vec3f mat_times(const rt::Mat3<float>& m, const Vec3f& v);
// The group from its symbol, or from generator texts when given; the
// library's reason when it refuses them (empty when the group was built),
// the model then left as it was (P 1 when it had no group yet).
std::string set_space_group_symbol(std::string_view symbol, const std::vector<std::string>* generators = nullptr);
void reset_space_group();
// The cells the multiple-cell mode draws: lattice translations (i, j, k);
// none for a box that is not bounded.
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
// Atom n (from 1); nothing without an n-th atom.
void delete_atom(int n);
void delete_all_atoms();
void set_atoms_hidden(bool hidden);
// Atoms whose symbol is exactly "H " or "D ".
void set_hydrogen_hidden(bool hidden);
std::vector<const Viewer_Atom_Type*> atoms_with_label(std::string_view label);
std::vector<const Viewer_Atom_Type*> atoms_with_symbol(std::string_view symbol);
// One 13-character entry per atom ("O O1"), then "-New atom-"; the list
// grows with the atoms.
std::vector<std::string> atom_name_list();
struct Atom_Fields {
  rt::FixedText<10> label{"???"};
  rt::FixedText<2> symbol{"??"};
  Vec3f position;
  float parameter = 0.0f;
  float radius = 1.0f;
  bool hidden = false;
  Colour colour{0.0f, 0.0f, 0.0f, 0.0f};
  int32_t multiplicity = 0;
  bool colour_from_table = true;
};
// The fields of atom n; the defaults above without an n-th atom.
Atom_Fields get_atom(int n);
struct Atom_Changes {
  std::optional<std::string> label, symbol;
  std::optional<float> parameter, radius;
  std::optional<Vec3f> position;
  std::optional<bool> hidden;
  std::optional<Colour> colour;
  bool colour_from_table = false;  // wins over a colour given in the same call
};
void set_atom(int n, const Atom_Changes& changes);
// The Cartesian centres of the spheres of one atom: every image of its cell
// positions in the closed box (the first cell position in molecule mode).
std::vector<Vec3f> atom_sphere_centres(const Viewer_Atom_Type& atom);

float vector_norm(const Vec3f& v);
// The vector divided by its length; the null vector is returned unchanged.
Vec3f unit_vector(const Vec3f& v);
float dot_product(const Vec3f& a, const Vec3f& b);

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
void delete_bond_set(int n);
void delete_all_bond_sets();
void set_bonds_hidden(bool hidden);
std::vector<Bond_Item_Type> bonds_between(std::string_view name);
// One 22-character entry per set ("Fe--O"), then "-New bond-".
std::vector<std::string> bond_name_list();
struct Bond_Set_Fields {
  rt::FixedText<10> name_1{"???"}, name_2{"???"};
  float minimum = 0.0f, maximum = 2.0f, radius = 1.0f;
  bool by_symbol = true, own_colour = true, hidden = false;
  Colour colour{1.0f, 1.0f, 1.0f, 1.0f};
};
Bond_Set_Fields get_bond_set(int n);
// Bond set n takes the fields (names, how they name atoms, distances,
// radius, colour, shown) and is searched again; nothing without an n-th
// set.
void set_bond_set(int n, const Bond_Set_Fields& fields);
// A drawn bond: Cartesian ends, both in the box, the colours of its halves.
struct Bond_Segment {
  Vec3f from, to;
  Colour colour_1, colour_2;
};
std::vector<Bond_Segment> bond_segments_in_box(const Bond_Set_Type& set);

// The convex hull of Cartesian points (at least 4). A flat set gives the
// convex polygon of all its points, both sides, with the message "The Hull
// is coplanar.".
Hull_Result chull3D(const std::vector<Vec3f>& points);

// At most this many bond ends are kept as the vertices of one centre
// position, in the order they are met.
inline constexpr std::size_t max_polyhedron_vertices = 1000;

// Adds the set of the polyhedra of the atoms labelled `label` (a set
// without polyhedra while no centre gets a vertex); true when some centre
// position met more bond ends than max_polyhedron_vertices, of which the
// first were kept.
bool add_polyhedra_set(std::string_view label, bool hidden, const std::optional<Colour>& colour, bool edges,
                       const std::array<float, 3>& edge_colour, float edge_width);
void delete_polyhedra_set(int n);
void delete_all_polyhedra_sets();
// Every bond set searched again by its rule, and every polyhedra set made
// again from its bonds: after a change of the cell, the group or an atom,
// the drawing is what a reading of the saved file gives. A rule that finds
// nothing any more stays (and is saved) with no bonds.
void search_bond_sets_again();
// While one lives (a file being read), the searches asked for above wait
// and are made once when the last one ends: a file of N atoms after its
// bond rules is searched once, not N times.
class Bond_Search_Deferral {
 public:
  Bond_Search_Deferral();
  ~Bond_Search_Deferral();
  Bond_Search_Deferral(const Bond_Search_Deferral&) = delete;
  Bond_Search_Deferral& operator=(const Bond_Search_Deferral&) = delete;
};
// Where the hulls of a set are placed: the Cartesian shift of every lattice
// translation that brings a centre position into the box, with the
// polyhedron and the position it belongs to (from 0).
struct Hull_Placement {
  std::size_t polyhedron, position;
  Vec3f shift;
};
std::vector<Hull_Placement> polyhedra_placements(const Polyhedra_Set_Type& set);

// ---------------------------------------------------------------------------
// Magnetic structure
// ---------------------------------------------------------------------------

void set_magnetic_symmetry(char lattice, const std::vector<Vec3f>& kvectors, const std::vector<std::string>& symm,
                           const std::vector<std::vector<std::string>>& msym);
void clear_magnetic_symmetry();
void add_kvector(const Vec3f& k);
// Removes vector i (1..nk); nothing outside that range or without vectors.
void delete_kvector(int i);
void replace_kvector(int i, const Vec3f& k);
struct Magnetic_Atom_Options {
  bool envelope = false;
  std::optional<Colour> envelope_colour;
  bool edge = false;
  Colour edge_colour{0.0f, 0.0f, 0.0f, 1.0f};
  std::optional<float> radius;
};
// A term whose k index or MSYM index names no vector or operator line is
// left out, with a message in structure.read_messages.
void add_magnetic_atom(std::string_view label, std::string_view symbol, const Vec3f& position,
                       const std::vector<Fourier_Term_Type>& terms, float scale, bool hidden, bool group,
                       const std::optional<Magnetic_Atom_Options>& options);
void delete_magnetic_atom(int n);
void delete_all_magnetic_atoms();
void set_magnetic_atoms_hidden(bool hidden);
// The centring translations of the magnetic lattice (the null vector first).
std::vector<Vec3f> magnetic_centrings(char lattice);
// The moment of one term at generated position n (from 1) shifted by the
// lattice translation t: components along the cell axes.
Vec3f fourier_term_moment(const Magnetic_Atom_Type& atom, const Fourier_Term_Type& term, int n,
                          const std::array<int, 3>& t);
// Components along the cell axes to Cartesian (unchanged without a cell).
Vec3f moment_to_cartesian(const Vec3f& m);
// A drawn moment: the Cartesian place, the Cartesian moment (before the
// atom's scale), its colour; with the generated position (from 1) it
// belongs to.
struct Moment_Arrow {
  Vec3f at, moment;
  Colour colour;
  int position;
};
// The images of one atom's generated positions in the box: Cartesian
// place, the position (from 1) and the lattice translation.
struct Magnetic_Image {
  Vec3f at;
  int position;
  std::array<int, 3> t;
};
std::vector<Magnetic_Image> magnetic_images(const Magnetic_Atom_Type& atom);
// Every arrow of one atom in the box: one per term, or one for the sum in
// group mode (the first term's colour; none without terms). A moment of
// Cartesian length 0.0001 or less has no arrow.
std::vector<Moment_Arrow> moment_arrows(const Magnetic_Atom_Type& atom);
// The listing of the moments ("temp.dat"): the lattice, the vectors, the
// operators, then for every atom, generated position and translation in
// the box each term's moment and the total with its Cartesian length.
std::vector<std::string> magnetic_moments_listing();
// The 201 points (the last repeats the first) of the envelope of generated
// position n, Cartesian, relative to the atom.
std::vector<Vec3f> envelope_curve(const Magnetic_Atom_Type& atom, int n);

// ---------------------------------------------------------------------------
// View and shapes
// ---------------------------------------------------------------------------

// A point of the drawing area (pixels, y down) on the virtual trackball.
std::array<float, 3> project_to_trackball(int x, int y, int width, int height);
// The rotation from p1 to p2: 112.5 degrees per unit of chord; the
// identity for a chord below 1e-8 and for opposite points.
Quaternion trackball_rotation(const std::array<float, 3>& p1, const std::array<float, 3>& p2);
void translate_view(int last_x, int last_y, int x, int y);
// The square viewport: x, y of its lower-left corner and its side.
std::array<int32_t, 3> square_viewport();

void set_quadric_quality(int n);
void set_draft_quadric_quality();
void restore_quadric_quality();
void set_arrow_shaft_radius(int percent);
void set_arrow_head_radius(int percent);
void set_arrow_head_length(int percent);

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
