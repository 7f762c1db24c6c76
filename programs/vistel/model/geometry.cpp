// Quaternions of the view, the displayed cell with its axes and box, the
// viewer's space group and the cell positions of an atom.
#include <algorithm>
#include <cmath>

#include "library/math/math_3d.h"
#include "library/math/math_general.h"
#include "programs/vistel/model/vistel_model.h"

namespace vistel {

using namespace klvr_math_general;
using namespace klvr_math_3d;
using namespace klvr_crystallographic_symmetry;

namespace {

// Rounds toward zero, not down: -0.15 becomes 0 and 1.15 becomes 1. multiple_cell_origins depends
// on this to ignore the margins of the box.
float trunc_int(float x) { return std::trunc(x); }

// Limits in fractions of the cell edges: one cell with a margin of 0.15 on each side, so that an
// atom at 0 and its translated copy at 1 both pass point_in_box.
constexpr Box_Limits default_box{-0.15f, 1.15f, -0.15f, 1.15f, -0.15f, 1.15f};

// Centre and extent of the view after a change of box or cell.
void recompute_centre_and_extent() {
  Viewer_Model& m = model();
  if (!m.box_limits) return;
  const Box_Limits& b = *m.box_limits;
  const Vec3f mid((b.xmin + b.xmax) / 2.0f, (b.ymin + b.ymax) / 2.0f, (b.zmin + b.zmax) / 2.0f);
  // The middle is taken in fractional coordinates and then converted, so the cell matrix must be
  // up to date before this runs. The default box gives (0.5, 0.5, 0.5), the centre of the cell.
  const Vec3f c = frac_to_cart(mid);
  m.view_centre = {c(1), c(2), c(3)};
  float ex = b.xmax - b.xmin, ey = b.ymax - b.ymin, ez = b.zmax - b.zmin;
  // Each span is scaled by its own cell length and the angles play no part: a span of 1.3 on an
  // edge of 10 gives 13. Without a cell the spans are used as they are.
  if (m.cell_display) {
    ex *= m.cell_display->lengths(1);
    ey *= m.cell_display->lengths(2);
    ez *= m.cell_display->lengths(3);
  }
  m.view_extent = static_cast<double>(std::max({ex, ey, ez}));
}

}  // namespace

// ---- quaternions ----

Quaternion quat_product(const Quaternion& a, const Quaternion& b) {
  const Vec3f av(a[1], a[2], a[3]), bv(b[1], b[2], b[3]);
  // The cross product changes sign when a and b are swapped, so the order matters: through
  // quat_to_matrix, the product a b turns a column vector by b first and then by a.
  const Vec3f c = cross_product_sp(av, bv);
  Quaternion r;
  r[0] = a[0] * b[0] - (av(1) * bv(1) + av(2) * bv(2) + av(3) * bv(3));
  for (int i = 1; i <= 3; ++i) r[static_cast<std::size_t>(i)] = a[0] * bv(i) + b[0] * av(i) + c(i);
  return r;
}

// The angle is in degrees and the axis may have any length, as it is divided by its norm. For 90
// about (0, 0, 2) the half angle is 45 and the result is about (0.7071, 0, 0, 0.7071).
Quaternion quat_from_axis_angle(float angle, const std::array<float, 3>& axis) {
  const float n = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
  // An axis of almost no length has no direction; returning here avoids dividing by zero.
  if (n < 1e-8f) return identity_quaternion;
  const float s = sind_sp(angle / 2.0f);
  return {cosd_sp(angle / 2.0f), s * axis[0] / n, s * axis[1] / n, s * axis[2] / n};
}

// Reverses quat_from_axis_angle for a unit quaternion: q[0] is the cosine of half the angle, and
// the rest is the axis times the sine of that half.
void quat_to_axis_angle(const Quaternion& q, float& angle, std::array<float, 3>& axis) {
  angle = 2.0f * acosd_sp(q[0]);
  const float s = sind_sp(angle / 2.0f);
  // With no rotation the sine vanishes and cannot be divided by. The identity then yields angle 0
  // and a zero axis, which quat_from_axis_angle turns back into the identity.
  if (std::fabs(s) <= 1e-10f) {
    axis = {q[1], q[2], q[3]};
  } else {
    axis = {q[1] / s, q[2] / s, q[3] / s};
  }
}

// Needs a unit quaternion; with any other length the upper 3 x 3 block is not a pure rotation.
std::array<float, 16> quat_to_matrix(const Quaternion& q) {
  const float w = q[0], x = q[1], y = q[2], z = q[3];
  const float r[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)},
                         {2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)},
                         {2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)}};
  std::array<float, 16> m{};
  // Stored column by column, so element (row, col) is at 4 * col + row. A turn of 90 degrees about
  // z puts 1 into m[1], which carries x onto y. The translation entries 12 to 14 stay zero.
  for (int col = 0; col < 3; ++col)
    for (int row = 0; row < 3; ++row) m[static_cast<std::size_t>(4 * col + row)] = r[row][col];
  m[15] = 1.0f;
  return m;
}

// ---- cell, box ----

void set_default_box() {
  // Leaves box_changed alone, unlike set_box; set_cell, box_translations and point_in_box call
  // this to supply a box when there is none.
  model().box_limits = default_box;
  recompute_centre_and_extent();
}

void set_box(float xmin, float xmax, float ymin, float ymax, float zmin, float zmax) {
  // The limits are stored unchecked; box_translations and multiple_cell_origins test them with
  // box_is_bounded before they loop over cells.
  model().box_limits = Box_Limits{xmin, xmax, ymin, ymax, zmin, zmax};
  model().box_changed = true;
  recompute_centre_and_extent();
}

// Lengths and angles are those of a, b, c and alpha, beta, gamma, with the angles in degrees. Sine
// of gamma is a divisor below, so gamma must not be 0 or 180.
void set_cell(const Vec3f& lengths, const Vec3f& angles) {
  Viewer_Model& m = model();
  // A box has to exist before the recomputation at the end, which returns at once without one.
  if (!m.box_limits) set_default_box();
  if (!m.cell_display) m.cell_display = Cell_Display_Type{};
  if (!m.axes_display) m.axes_display = Axes_Display_Type{};
  Cell_Display_Type& c = *m.cell_display;
  c.lengths = lengths;
  c.angles = angles;
  const float rad = 0.0174533f;
  const float ca = std::cos(angles(1) * rad), cb = std::cos(angles(2) * rad), cg = std::cos(angles(3) * rad);
  const float sg = std::sin(angles(3) * rad);
  const float a = lengths(1), b = lengths(2), cc = lengths(3);
  // The root is the volume of a cell with unit edges: 1 for three right angles, and the square
  // root of 0.75, about 0.866, for 90, 90, 120.
  c.volume = a * b * cc * std::sqrt(1.0f - ca * ca - cb * cb - cg * cg + 2.0f * ca * cb * cg);
  // The columns are the cell edges in Cartesian axes: a along x, b in the xy plane, c with the
  // remaining height volume / (a b sin gamma). For a = b = 5, c = 10 and gamma 120, b becomes
  // (-2.5, 4.33, 0) and the height of c is 10.
  c.orthogonalisation = rt::Mat3<float>::rows(a, b * cg, cc * cb, 0.0f, b * sg, cc * (ca - cb * cg) / sg, 0.0f,
                                              0.0f, c.volume / (a * b * sg));
  // The same columns, each divided by the length of its edge, so they are unit directions;
  // axis_vectors scales them to the drawn length.
  c.unit_edges = rt::Mat3<float>::rows(1.0f, cg, cb, 0.0f, sg, (ca - cb * cg) / sg, 0.0f, 0.0f,
                                       c.volume / (a * b * cc * sg));
  m.cell_changed = true;
  // Must follow the assignments above, because it reads the new lengths and, through frac_to_cart,
  // the new matrix.
  recompute_centre_and_extent();
  search_bond_sets_again();
}

Vec3f mat_times(const rt::Mat3<float>& o, const Vec3f& p) {
  Vec3f r;
  for (int i = 1; i <= 3; ++i) r(i) = o(i, 1) * p(1) + o(i, 2) * p(2) + o(i, 3) * p(3);
  return r;
}

Vec3f frac_to_cart(const Vec3f& p) {
  const Viewer_Model& m = model();
  // Without a cell the coordinates pass through unchanged, so callers need not test for one.
  if (!m.cell_display) return p;
  return mat_times(m.cell_display->orthogonalisation, p);
}

bool box_is_bounded(const Box_Limits& b) {
  const std::array<std::array<float, 2>, 3> edges{{{b.xmin, b.xmax}, {b.ymin, b.ymax}, {b.zmin, b.zmax}}};
  double cells = 1.0;
  for (const auto& e : edges) {
    // Written as a negated "within the limit" because a comparison with NaN is false, so a NaN
    // limit is refused as well.
    if (!(std::fabs(e[0]) <= max_box_limit && std::fabs(e[1]) <= max_box_limit)) return false;
    // A span below one cell counts as one, so a thin or reversed side cannot hide a huge one in
    // the product. The default box gives 1.3 cubed, about 2.2.
    cells *= std::max(static_cast<double>(e[1]) - e[0], 1.0);
  }
  return cells <= max_box_cells;
}

std::vector<std::array<int, 3>> box_translations(int beyond) {
  Viewer_Model& m = model();
  if (!m.box_limits) set_default_box();
  // An unbounded box is replaced by the default one for this list only, which keeps the loops
  // finite; the limits in the model are not touched.
  const Box_Limits b = box_is_bounded(*m.box_limits) ? *m.box_limits : default_box;
  // Truncation moves negative values up, so one is subtracted to start at or below the lower
  // limit: -0.15 gives 0 and then -1. For the default box and beyond = 0 each axis runs from -1 to
  // 1, 27 translations in all.
  auto lo = [](float v) { return static_cast<int>(std::trunc(v)) - 1; };
  auto hi = [beyond](float v) { return static_cast<int>(std::trunc(v)) + beyond; };
  std::vector<std::array<int, 3>> r;
  for (int i = lo(b.xmin); i <= hi(b.xmax); ++i)
    for (int j = lo(b.ymin); j <= hi(b.ymax); ++j)
      for (int k = lo(b.zmin); k <= hi(b.zmax); ++k) r.push_back({i, j, k});
  return r;
}

Vec3f translated(const Vec3f& p, const std::array<int, 3>& t) {
  return Vec3f(p(1) + static_cast<float>(t[0]), p(2) + static_cast<float>(t[1]), p(3) + static_cast<float>(t[2]));
}

std::vector<Vec3f> frac_to_cart_array(const std::vector<Vec3f>& points) {
  std::vector<Vec3f> r;
  r.reserve(points.size());
  for (const Vec3f& p : points) r.push_back(frac_to_cart(p));
  return r;
}

bool point_in_box(const Vec3f& p) {
  Viewer_Model& m = model();
  if (!m.box_limits) set_default_box();
  const Box_Limits& b = *m.box_limits;
  // The position is fractional and both limits belong to the box.
  return b.xmin <= p(1) && p(1) <= b.xmax && b.ymin <= p(2) && p(2) <= b.ymax && b.zmin <= p(3) && p(3) <= b.zmax;
}

std::vector<std::array<int, 3>> multiple_cell_origins(const Box_Limits& b) {
  std::vector<std::array<int, 3>> r;
  if (!box_is_bounded(b)) return r;
  // Lists the origins of whole cells, hence the 1 taken off the upper end: limits 0 to 2 give
  // origins 0 and 1, and the default box gives just (0, 0, 0). A side whose truncated limits
  // coincide leaves the list empty.
  const int i0 = static_cast<int>(trunc_int(b.xmin)), i1 = static_cast<int>(trunc_int(b.xmax)) - 1;
  const int j0 = static_cast<int>(trunc_int(b.ymin)), j1 = static_cast<int>(trunc_int(b.ymax)) - 1;
  const int k0 = static_cast<int>(trunc_int(b.zmin)), k1 = static_cast<int>(trunc_int(b.zmax)) - 1;
  for (int i = i0; i <= i1; ++i)
    for (int j = j0; j <= j1; ++j)
      for (int k = k0; k <= k1; ++k) r.push_back({i, j, k});
  return r;
}

std::vector<std::array<Vec3f, 2>> cell_edge_segments() {
  std::vector<std::array<Vec3f, 2>> r;
  auto corner = [](int i, int j, int k) {
    return frac_to_cart(Vec3f(static_cast<float>(i), static_cast<float>(j), static_cast<float>(k)));
  };
  // Each pair (u, v) fixes two coordinates and yields one edge along each of the three axes, so
  // four pairs give the twelve edges, each once.
  for (int u = 0; u <= 1; ++u)
    for (int v = 0; v <= 1; ++v) {
      r.push_back({corner(0, u, v), corner(1, u, v)});
      r.push_back({corner(u, 0, v), corner(u, 1, v)});
      r.push_back({corner(u, v, 0), corner(u, v, 1)});
    }
  return r;
}

std::array<Vec3f, 3> axis_vectors() {
  std::array<Vec3f, 3> r;
  const Viewer_Model& m = model();
  if (!m.cell_display || !m.axes_display) return r;
  const rt::Mat3<float>& u = m.cell_display->unit_edges;
  const float len = m.axes_display->length;
  // Column j of the matrix is the direction of edge j; the matrix counts from 1 and the result
  // from 0.
  for (int j = 1; j <= 3; ++j) r[static_cast<std::size_t>(j - 1)] = Vec3f(u(1, j) * len, u(2, j) * len, u(3, j) * len);
  return r;
}

// Returns the length, the angle in the xy plane from x, and the angle above that plane, in
// degrees: (1, 1, 0) gives 1.414, 45, 0. A vector along z has azimuth 0, and the zero vector gives
// 0, 0, 90.
std::array<float, 3> vector_angles(const Vec3f& v) {
  const float r = std::sqrt(v(1) * v(1) + v(2) * v(2) + v(3) * v(3));
  const float to_deg = 57.29578f;
  const float azimuth = (v(1) == 0.0f && v(2) == 0.0f) ? 0.0f : std::atan2(v(2), v(1)) * to_deg;
  // The clamp keeps a ratio that rounding has pushed just past 1 from making acos return NaN.
  const float elevation = r == 0.0f ? 90.0f : 90.0f - std::acos(std::clamp(v(3) / r, -1.0f, 1.0f)) * to_deg;
  return {r, azimuth, elevation};
}

// ---- space group ----

std::string set_space_group_symbol(std::string_view symbol, const std::vector<std::string>* generators) {
  Viewer_Model& m = model();
  // Built in a local variable, so that a symbol the library refuses leaves the group in the model
  // intact.
  Spg_Type group;
  if (generators && !generators->empty()) {
    std::vector<std::string> texts = *generators;
    set_spacegroup(symbol, group, rt::View1<const std::string>(texts.data(), static_cast<int>(texts.size())),
                   static_cast<int32_t>(texts.size()), "GEN");
  } else {
    set_spacegroup(symbol, group);
  }
  if (symm_error || group.multiplicity < 1) {
    // A refused symbol changes nothing: the group, the atoms' images and
    // the bonds stay as they were (P 1 only when there was no group yet).
    std::string refused(rt::trim(rt::adjustl(symm_error_message)));
    if (refused.empty()) refused = "the library builds no group of it";
    // The message has already been copied, since this nested call goes through the library again
    // and may change symm_error_message.
    if (!m.space_group) set_space_group_symbol("P 1");
    return refused;
  }
  // The new group must be in the model before the loop below, which reads it from there; the local
  // one has been moved from and is not used again.
  m.space_group = std::move(group);
  m.symmetry_changed = true;
  // The atoms' images under the new group, and the bonds between them.
  for (Viewer_Atom_Type& a : m.atoms) generate_atom_positions(a, *m.space_group, m.structure.molecule_mode);
  if (!m.atoms.empty()) m.scene_changes.atoms = true;
  search_bond_sets_again();
  // An empty string tells the caller that the symbol was accepted; a refusal always returns some
  // text.
  return {};
}

void reset_space_group() { set_space_group_symbol("P 1"); }

// ---- cell positions ----

void generate_atom_positions(Viewer_Atom_Type& atom, const Spg_Type& group, bool molecule_mode) {
  atom.cell_positions.clear();
  // A molecule has no cell to fill: the position is kept as given, neither folded nor nudged.
  if (molecule_mode) {
    atom.multiplicity = 1;
    atom.cell_positions.push_back(atom.position);
    return;
  }
  auto reduce = [](const Vec3f& v) {
    rt::Array1<float> r = modulo_lat(v.view());
    return Vec3f(r(1), r(2), r(3));
  };
  // The images are those of the position itself: images of the nudged
  // position would land at 0.9999 beside 0.0001 and count a special
  // position several times over (Na at the origin of F m -3 m would have 32
  // cell positions instead of 4). The nudge then applies to what is kept.
  const Vec3f q0 = reduce(atom.position);
  // Starts with the position itself, which stands for the first operator; the loop therefore
  // begins at 2, with operators indexed from 0.
  std::vector<Vec3f> kept{q0};
  for (int j = 2; j <= group.multiplicity; ++j) {
    const Vec3f c = reduce(applyso(group.operators[static_cast<std::size_t>(j - 1)], q0));
    bool duplicate = false;
    for (const Vec3f& k : kept) {
      // Differences reduced to [-0.5, 0.5): an image just across a face of
      // the cell is the same position. An image within the suite's
      // special-position tolerance of one kept is that one, so that a site
      // its writer rounded (x 0.1699, y 0.3397 on the mirror of 6h in
      // P 63/m m c) has the cell positions of its special position.
      bool same = true;
      for (int i = 1; i <= 3; ++i) {
        float e = c(i) - k(i);
        // Removes the nearest whole number: 0.9999 against 0.0001 differs by 0.9998, floor(1.4998)
        // is 1, and -0.0002 remains. The tolerance then applies to each fractional coordinate
        // separately, not to a distance.
        e -= std::floor(e + 0.5f);
        same = same && !(std::fabs(e) > klvr_math_general::special_position_tolerance);
      }
      if (same) {
        duplicate = true;
        break;
      }
    }
    if (!duplicate) kept.push_back(c);
  }
  Vec3f q1 = kept[0];
  // The first position is nudged only when its coordinates add up to almost nothing, so (0, 0.25,
  // 0) keeps its zeros, whereas the later images have each coordinate raised to at least 0.0001.
  if (q1(1) + q1(2) + q1(3) < 0.0001f) q1 = Vec3f(0.0001f, 0.0001f, 0.0001f);
  atom.cell_positions.push_back(q1);
  for (std::size_t n = 1; n < kept.size(); ++n) {
    Vec3f c = kept[n];
    for (int i = 1; i <= 3; ++i) c(i) = std::max(0.0001f, c(i));
    atom.cell_positions.push_back(c);
  }
  // Counts the distinct positions in the cell, not the operators of the group, so it drops on a
  // special position.
  atom.multiplicity = static_cast<int32_t>(atom.cell_positions.size());
}

void make_viewer_atom(std::string_view label, std::string_view symbol, const Vec3f& position, float parameter,
                      float radius, const Colour& colour, const Spg_Type& group, bool molecule_mode,
                      Viewer_Atom_Type& atom) {
  atom.label = label;
  atom.symbol = symbol;
  atom.parameter = parameter;
  atom.radius = radius;
  atom.colour = colour;
  if (molecule_mode) {
    atom.position = position;
  } else {
    rt::Array1<float> r = modulo_lat(position.view());
    atom.position = Vec3f(r(1), r(2), r(3));
  }
  // Comes last because it derives the images from atom.position, which has just been set.
  generate_atom_positions(atom, group, molecule_mode);
}

}  // namespace vistel
