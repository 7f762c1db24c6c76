// The distortion of the coordination polyhedra: around every atom the
// neighbours of opposite charge sign within the sum of the two ionic radii
// enlarged by the tolerance, their polyhedron's volume, centroid and
// baricenter, and the linear and volume indices.
#include <array>
#include <cmath>
#include <string>

#include "library/geometry/distances_angles.h"
#include "library/math/math_3d.h"
#include "library/math/string_utilities.h"
#include "platform/runtime/array.h"
#include "platform/runtime/field_limits.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "programs/valsum/valsum.h"

namespace valsum {

namespace {

namespace bv = klvr_bond_valence;
namespace cs = klvr_crystallographic_symmetry;
namespace da = klvr_distances_angles;
namespace m3 = klvr_math_3d;
namespace su = klvr_string_utilities;

using Vec3f = rt::Vec3<float>;
using Mat3f = rt::Mat3<float>;

// Sizes the vertex arrays and matches the last entry of ideal_volume_factor.
constexpr int max_vertices = 12;

// Volume of the regular polyhedron of n vertices at distance 1 from its
// centre, n = 4 .. 12 at [n - 4].
constexpr std::array<float, 9> ideal_volume_factor = {0.5132002f, 0.8660254f, 1.3333334f, 1.58509f, 1.81571f,
                                                      2.0437f,    2.24f,      2.4f,       2.5362f};

// Matrix times column vector with indices from 1. It takes fractional coordinates to Cartesian
// with Cr_Orth_cel and back with Orth_Cr_cel.
Vec3f times(const Mat3f& m, const Vec3f& x) {
  Vec3f r;
  for (int i = 1; i <= 3; ++i) r(i) = m(i, 1) * x(1) + m(i, 2) * x(2) + m(i, 3) * x(3);
  return r;
}

// A zero charge counts as positive, so a neutral neighbour can be a vertex around an anion but not
// around a cation.
float sign_of(float charge) { return charge < 0.0f ? -1.0f : 1.0f; }

}  // namespace

// Reads the record of the last distance search, so that search must have run on the same atoms in
// the same order, and the configuration must already hold its radii. Each atom is handled alone:
// vertices are picked and listed, then the volume and centroid are found, then the indices derived
// from them.
void polyhedra_distortion(const bv::Bv_Atom_Config_Type& config, const cs::Spg_Type& spg,
                          const klvr_crystal_metrics::Cell_Type& cell, std::optional<int32_t> unit) {
  if (config.n_atoms <= 0) return;
  const int lun = unit.value_or(console_unit);
  const std::string dashes = "  -----------------------------------------------";
  rt::write_record(lun, "");
  rt::write_record(lun, dashes);
  rt::write_record(lun, "  ---- Distortion for Coordination Polyhedra ----");
  rt::write_record(lun, dashes);
  rt::write_record(lun, " ");

  // A coordinate, distance or volume of a cell of ten thousand Angstrom and
  // more that its fixed field cannot hold is written by its exponent in the
  // same columns (rt::write_fitted).
  const da::Atom_Neighbours_Type& table = da::atom_neighbours;
  // The tolerance is a percentage: 20 gives a factor of 1.2, so radii adding up to 2.0 accept
  // neighbours out to 2.4.
  const float enlarge = 1.0f + config.tolerance / 100.0f;
  rt::Array2<float> vertices(3, max_vertices, 0.0f);
  for (int i = 1; i <= std::min(config.n_atoms, table.n_atoms); ++i) {
    const int n_around = table.n_neighbours(i);
    // Counts the recorded neighbours of either charge sign; the vertices are chosen among them
    // below.
    if (n_around < 3) continue;
    const klvr_atom_lists::Atom_Site_Type& centre = config.atoms(i);
    const float sign = sign_of(centre.charge);
    const Vec3f centre_cart = times(cell.Cr_Orth_cel, centre.coords);
    rt::write_fitted(
        lun, "(a,5x,3f10.4,5x,3f10.4)",
        rt::OutList(" Central Atom (Fract. & Cartesian Coord.): " + std::string(rt::trim(centre.label.view())),
                    centre.coords(1), centre.coords(2), centre.coords(3), centre_cart(1), centre_cart(2),
                    centre_cart(3)));
    rt::write_fitted(lun, "(a,i3)", rt::OutList(" Atoms around for which distances are calculated: ", n_around));
    rt::write_record(lun,
                     " Label         Fract. Coord.          Symm. Operator             Traslation                 "
                     "    Ext. Coord.               Cartesian Coord.           Distance");

    // Vertices are taken in record order, so when more than twelve neighbours qualify the first
    // twelve in that order are kept.
    int n = 0;
    for (int j = 1; j <= n_around; ++j) {
      const int k = table.neighbour_atom(j, i);
      const klvr_atom_lists::Atom_Site_Type& other = config.atoms(k);
      if (sign_of(other.charge) == sign) continue;
      const float d = table.neighbour_dist(j, i);
      const float limit = (config.radius(centre.calc_indices[0]) + config.radius(other.calc_indices[0])) * enlarge;
      if (d > limit) continue;
      // The vertex list is full: further neighbours are not vertices.
      if (n == max_vertices) continue;
      ++n;
      // Operator numbers start at 1; a lower value means the coordinates are used as listed, shown
      // as x,y,z. The translation is added after the operator: x = 0.9 under -x with translation 1
      // lands at 0.1.
      const int s = table.neighbour_op(j, i);
      const Vec3f& t = table.neighbour_trans(j, i);
      Vec3f ext = s >= 1 ? cs::applyso(spg.operators[static_cast<std::size_t>(s - 1)], other.coords) : other.coords;
      for (int c = 1; c <= 3; ++c) ext(c) += t(c);
      // Volume, centroid and distances are lengths in space, so the vertices are stored in
      // Cartesian coordinates, one column for each.
      const Vec3f v = times(cell.Cr_Orth_cel, ext);
      for (int c = 1; c <= 3; ++c) vertices(c, n) = v(c);
      const std::string symbol =
          s >= 1 ? std::string(rt::trim(spg.operator_symbols[static_cast<std::size_t>(s - 1)].view())) : "x,y,z";
      // T10 steps back into the twenty-column label field, so the coordinates overwrite it after
      // the label's first six characters.
      rt::write_fitted(lun, "(3x,a20,t10,3f8.4,t38,a,t57,3f9.4,t90,3f8.4,t119,3f8.4,t148,f10.4)",
                       rt::OutList(other.label.view(), other.coords(1), other.coords(2), other.coords(3), symbol, t(1),
                                   t(2), t(3), ext(1), ext(2), ext(3), v(1), v(2), v(3), d));
    }
    rt::write_fitted(lun, "(a,i3)", rt::OutList(" Coordination number: ", n));
    const float volume = m3::polyhedron_volume(n, vertices.view(), centre_cart);
    rt::write_fitted(lun, "(a,f8.3)", rt::OutList(" Polyhedron volume: ", volume));

    Vec3f centroid, baricenter;
    m3::get_centroid_coord(n, vertices.view(), centroid, baricenter);
    // Without a centroid none of the indices can be formed. The atom's neighbour lines and volume
    // stay in the listing, and the loop goes on to the next atom.
    if (m3::err_math3d) {
      const std::string text = std::string(9, ' ') + "=>" + std::string(rt::trim(m3::err_math3d_mess));
      rt::write_record(console_unit, text);
      rt::write_record(lun, text);
      continue;
    }
    // The mean distance r runs from the centroid to the vertices, not from the central atom; the
    // offset of that atom enters separately as dc.
    float r = 0.0f;
    std::array<float, max_vertices> dv{};
    for (int v = 1; v <= n; ++v) {
      dv[static_cast<std::size_t>(v - 1)] =
          da::point_distance(centroid, Vec3f(vertices(1, v), vertices(2, v), vertices(3, v)));
      r += dv[static_cast<std::size_t>(v - 1)];
    }
    r /= static_cast<float>(n);
    float sum2 = 0.0f;
    for (int v = 0; v < n; ++v) sum2 += (dv[static_cast<std::size_t>(v)] - r) * (dv[static_cast<std::size_t>(v)] - r);
    // Sample deviation, divided by n - 1. Distances 1.9, 2.1, 1.9 and 2.1 give r = 2.0, sum2 =
    // 0.04 and sigma of about 0.115.
    const float sigma = std::sqrt(sum2 / static_cast<float>(n - 1));
    const float dc = da::point_distance(centroid, centre_cart);
    // The unit-distance volume scales with the cube of r: six vertices at r = 2 give 1.3333334 *
    // 8, about 10.667, and a real volume of 10 is then a discrepancy of 6.25 percent. Outside 4 to
    // 12 vertices the real volume stands in for the ideal, which makes the discrepancy zero.
    const float ideal = n >= 4 && n <= 12 ? ideal_volume_factor[static_cast<std::size_t>(n - 4)] * r * r * r : volume;
    // Three vertices span no volume: no discrepancy then.
    const float discrepancy = ideal != 0.0f ? 100.0f * (ideal - volume) / ideal : 0.0f;
    // Equals 1 when the central atom sits on the centroid, which makes the volume eccentricity 1 -
    // e^3 zero. With r = 2 and dc = 0.2, e is 0.9 and the eccentricity 0.271.
    const float e = (r - dc) / r;

    // Back to fractional coordinates, to compare with those of the central atom in the block's
    // heading.
    const Vec3f cf = times(cell.Orth_Cr_cel, centroid), bf = times(cell.Orth_Cr_cel, baricenter);
    rt::write_fitted(lun, "(a,3f10.4)", rt::OutList(" Centroid   coordinates: ", cf(1), cf(2), cf(3)));
    rt::write_fitted(lun, "(a,3f10.4)", rt::OutList(" Baricenter coordinates: ", bf(1), bf(2), bf(3)));
    std::string with_std(40, ' ');
    su::setnum_std(r, sigma, with_std);
    rt::write_record(lun, " Average distance from Centroid: " + std::string(rt::trim(with_std)));
    // Volume goes with the cube of the distance, so a small relative spread counts three times:
    // sigma = 0.1 at r = 2 gives a linear asphericity of 0.05 and a volume asphericity of 0.15.
    const std::pair<const char*, float> indices[] = {
        {" Distance of the central atom to Centroid: ", dc},
        {" Linear eccentricity: ", dc / r},
        {" Linear  asphericity: ", sigma / r},
        {" Linear   sphericity: ", 1.0f - sigma / r},
        {" Volume of  coordination Polyhedron: ", volume},
        {" Volume of the idealized Polyhedron: ", ideal},
        {" Volume   discrepancy factor (v%)  : ", discrepancy},
        {" Volume eccentricity: ", 1.0f - e * e * e},
        {" Volume  asphericity: ", 3.0f * sigma / r},
        {" Volume   sphericity: ", 1.0f - 3.0f * sigma / r},
    };
    for (const auto& [label, value] : indices) rt::write_fitted(lun, "(a,f10.3)", rt::OutList(label, value));
    rt::write_record(lun, " ");
  }
}

}  // namespace valsum
