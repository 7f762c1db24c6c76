// The neighbour record and the distance-angle listing.
#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>

#include "library/geometry/distances_angles.h"
#include "library/geometry/distances_angles_internal.h"
#include "library/math/math_3d.h"
#include "library/math/math_general.h"
#include "library/math/string_utilities.h"
#include "platform/runtime/format.h"
#include "platform/runtime/memory_guard.h"

namespace klvr_distances_angles {

using klvr_crystallographic_symmetry::applyso;
using klvr_math_3d::vec3_add;
using klvr_math_3d::vec3_sub;

namespace detail {

// The operators run from reduced_count + 1 to 2 * reduced_count, so operator_symbols must hold at
// least 2 * reduced_count entries; distance_angle_listing tests this with
// lists_inversion_operators before printing the block. Odd numbers open a line and even ones close
// it. With reduced_count = 3 the block starts at operator 4, which stands alone in the right half,
// and 5 and 6 share the next line.
std::vector<std::string> inversion_operator_lines(const Spg_Type& spg) {
  std::vector<std::string> lines;
  std::string current;
  for (int32_t j = spg.reduced_count + 1; j <= 2 * spg.reduced_count; ++j) {
    const std::string text = rt::fmt("(a,i2,a,a)", " => SYMM(", j,
                                     "): ", rt::trim(spg.operator_symbols[static_cast<std::size_t>(j - 1)].view()));
    if (j % 2 == 1) {
      current = std::string(80, ' ');
      if (text.size() > 34) current.resize(text.size() + 1, ' ');
      current.replace(0, text.size(), text);
    } else {
      if (current.empty()) current = std::string(80, ' ');
      // The right half starts in column 36, or after a long left half.
      const std::size_t left = static_cast<std::size_t>(rt::len_trim(current));
      // A left half of 40 characters ends at index 39, so the right half starts at index 41 with
      // one blank between; a left half of 34 or fewer leaves the start at index 35.
      const std::size_t start = std::max<std::size_t>(35, left == 0 ? 35 : left + 1);
      if (start + text.size() > current.size()) current.resize(start + text.size(), ' ');
      current.replace(start, text.size(), text);
      lines.push_back(current);
      current.clear();
    }
  }
  if (!current.empty()) lines.push_back(current);
  if (lines.size() > 12) lines.resize(12);
  return lines;
}

}  // namespace detail

// ---------------------------------------------------------------------------
// The record
// ---------------------------------------------------------------------------

void alloc_atom_neighbours(int32_t n, int32_t n_ops, float dmax, int32_t& max_coor) {
  // The old record goes first, so a refused or failed allocation leaves an empty record and not
  // the neighbours of an earlier search.
  free_atom_neighbours();
  // Slots per atom are the larger of (dmax / 0.4) cubed and atoms times operators. For dmax = 4.0,
  // 10 atoms and 8 operators the volume gives 1000 and the product 80, so m is 1000; for dmax =
  // 0.8 the volume gives only 8 and the product decides.
  const float r = dmax / 0.4f;
  const float cube = r * r * r;
  // Truncation toward zero; a huge or non-finite cube is left to the
  // product of the other bound.
  int32_t by_volume = 0;
  // The float is compared before the cast because converting a value beyond the int32_t range is
  // undefined behaviour.
  if (std::isfinite(cube) && cube > 0.0f) by_volume = cube < 2.0e9f ? static_cast<int32_t>(cube) : 2000000000;
  // The product is formed in 64 bits and limited to 2000000000 afterwards, since in 32 bits it
  // could overflow. Negative counts act as zero.
  const int64_t by_ops = static_cast<int64_t>(std::max(n, 0)) * std::max(n_ops, 0);
  const int32_t m = static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(by_ops, by_volume), 2000000000));
  Atom_Neighbours_Type& an = atom_neighbours;
  const int32_t nn = std::max(n, 0);
  // Tested before it is taken: a DMAX of billions asks for more than the
  // machine has, and a table zero-filled on trust would take it all.
  const std::uint64_t bytes =
      rt::bytes_for({m, nn}, 4 * sizeof(int32_t) + sizeof(Vec3f)) + rt::bytes_for({nn}, sizeof(int32_t));
  std::string refusal;
  if (!rt::memory_fits(bytes, " => The neighbours within DMAX = " + rt::fmt("(f0.2)", dmax), {}, &refusal)) {
    free_atom_neighbours();
    max_coor = 0;
    rt::set_error(geometry_error, geometry_message, refusal);
    return;
  }
  // A failure may come after some of the tables have been sized, so both handlers release all of
  // them and return a capacity of 0.
  try {
    an.n_neighbours.resize(nn, 0);
    an.neighbour_atom.resize(m, nn, 0);
    an.neighbour_op.resize(m, nn, 0);
    an.neighbour_dist.resize(m, nn, 0.0f);
    an.neighbour_dist_std.resize(m, nn, 0.0f);
    an.neighbour_trans.resize(m, nn, Vec3f(0.0f, 0.0f, 0.0f));
  } catch (const std::bad_alloc&) {
    free_atom_neighbours();
    max_coor = 0;
    rt::set_error(geometry_error, geometry_message, " => The neighbour record cannot be allocated");
    return;
  } catch (const std::length_error&) {
    free_atom_neighbours();
    max_coor = 0;
    rt::set_error(geometry_error, geometry_message, " => The neighbour record cannot be allocated");
    return;
  }
  an.n_atoms = n;
  // This capacity is the bound distance_angle_listing checks before it writes a slot, so it must
  // equal the first dimension of the tables.
  an.max_neighbours = m;
  max_coor = m;
}

// The counts are zeroed together with the tables, so that no reader finds a positive count over
// released storage.
void free_atom_neighbours() {
  Atom_Neighbours_Type& an = atom_neighbours;
  an.n_neighbours.release();
  an.neighbour_atom.release();
  an.neighbour_op.release();
  an.neighbour_dist.release();
  an.neighbour_dist_std.release();
  an.neighbour_trans.release();
  an.n_atoms = 0;
  an.max_neighbours = 0;
}

// ---------------------------------------------------------------------------
// Distance-angle listing
// ---------------------------------------------------------------------------

namespace {

using detail::put;
using detail::put_empty;
using detail::three;

std::string hyphens_67() { return std::string(4, ' ') + std::string(67, '-'); }

}  // namespace

namespace detail {

void write_atom_heading(int32_t unit, float dmax, std::string_view name0, const Vec3f& x0) {
  put_empty(unit, 2);
  put(unit, hyphens_67());
  put(unit,
      "    Distances less than" + rt::fmt("(f8.4)", dmax) + "  to atom: " + std::string(name0) + three("(3f8.4)", x0));
  put(unit, hyphens_67());
  put_empty(unit, 4);
  put(unit, " Orig. extr. p.equiv.           Distance      x_ext   y_ext   z_ext    tx   ty   tz    Sym. op.");
  put_empty(unit, 2);
}

void write_angle_heading(int32_t unit, std::string_view name0, const Vec3f& x0) {
  const std::string line = "   " + std::string(55, '-');
  put_empty(unit, 2);
  put(unit, line);
  put(unit, "   -  Angles around atom: " + std::string(name0) + three("(3f8.4)", x0));
  put(unit, line);
  put_empty(unit);
}

void write_distance_line(int32_t unit, int32_t i, int32_t k, int32_t j, std::string_view name0, std::string_view name1,
                         float d, const Vec3f& x1, const Vec3f& t, std::string_view symbol) {
  // The integers are central atom, partner atom and operator, in the order of the columns "Orig.
  // extr. p.equiv." in write_atom_heading.
  put(unit, " " + rt::fmt("(3i4)", i, k, j) + "  (" + std::string(name0) + ")-(" + std::string(name1) +
                "):" + rt::fmt("(f9.4)", d) + "   " + three("(3f8.4)", x1) + "  " +
                klvr_string_utilities::frac_trans_1dig(t.view()) + "  " + std::string(rt::trim(symbol)));
}

void write_operator_block(int32_t unit, const Spg_Type& spg) {
  put(unit, " => Symmetry operators combined with inversion centre:");
  for (const std::string& line : inversion_operator_lines(spg)) put(unit, line);
}

}  // namespace detail

// Each central atom is handled in two passes: the first stores the images within dmax in
// atom_neighbours, the second forms angles from pairs of those images. Failure is reported through
// geometry_error, which callers have to test.
void distance_angle_listing(float dmax, float dangl, const Cell_Type& cell, const Spg_Type& spg,
                            const Atom_Site_List_Type& atoms, std::optional<int32_t> unit) {
  init_err_geometry();
  // Without a positive unit the record is still filled; only the text is left out.
  const bool printing = unit.has_value() && *unit > 0;
  const int32_t lu = printing ? *unit : 0;
  const int32_t n = atoms.n_atoms;
  int32_t m = 0;
  alloc_atom_neighbours(n, spg.multiplicity, dmax, m);
  if (geometry_error) return;
  Atom_Neighbours_Type& an = atom_neighbours;

  // Each s turns a fractional difference into a distance normal to the lattice planes. With a
  // reciprocal length of 0.1, s is 10, and a dmax of 3 rejects fractional differences above 0.3.
  const Vec3f s(1.0f / cell.rlengths(1), 1.0f / cell.rlengths(2), 1.0f / cell.rlengths(3));
  const int32_t nop = detail::reduced_search_count(spg);
  if (printing && detail::lists_inversion_operators(spg)) {
    put_empty(lu);
    detail::write_operator_block(lu, spg);
  }
  const bool angles = dangl > 0.001f;

  // Slot a of the record corresponds to central[a - 1]. The record keeps the translation but not
  // the position, which the angle pass needs.
  std::vector<Vec3f> central;
  central.reserve(64);
  const Mat3f& c = cell.Cr_Orth_cel;
  // The operators that repeat an earlier one's image, per partner atom:
  // they depend on the partner alone.
  std::vector<std::vector<char>> repeating(static_cast<std::size_t>(std::max(n, 0)));
  // The centring flag is true because the search below adds the centring vectors to every
  // operator's images; the two must agree, or images would be listed twice or lost.
  for (int32_t k = 1; k <= n; ++k)
    repeating[static_cast<std::size_t>(k - 1)] = detail::repeating_operators(spg, atoms.atoms(k).coords, nop, true);
  for (int32_t i = 1; i <= n; ++i) {
    const Vec3f x0 = atoms.atoms(i).coords;
    const std::string name0 = detail::cut(atoms.atoms(i).label.view(), 5);
    if (printing) detail::write_atom_heading(lu, dmax, name0, x0);
    an.n_neighbours(i) = 0;
    int32_t count = 0;
    central.clear();
    for (int32_t k = 1; k <= n; ++k) {
      const std::string name1 = detail::cut(atoms.atoms(k).label.view(), 5);
      const std::vector<char>& repeats = repeating[static_cast<std::size_t>(k - 1)];
      for (int32_t j = 1; j <= nop; ++j) {
        // An atom at the origin of a group with the inversion there is its own image under
        // -x,-y,-z; without this skip each of its images would be listed twice.
        if (repeats[static_cast<std::size_t>(j - 1)] != 0) continue;
        const Vec3f y = applyso(spg.operators[static_cast<std::size_t>(j - 1)], atoms.atoms(k).coords);
        int32_t lo[3], hi[3];
        // For x0 = 0.1, y = 0.9, dmax = 3 and a reciprocal length of 0.1 the range is -3 to 1, and
        // t = -1 gives the image at -0.1. An empty range simply skips the operator.
        for (int q = 1; q <= 3; ++q)
          detail::translation_range(x0(q), y(q), dmax, cell.rlengths(q), lo[q - 1], hi[q - 1]);
        for (int32_t ta = lo[0]; ta <= hi[0]; ++ta)
          for (int32_t tb = lo[1]; tb <= hi[1]; ++tb)
            for (int32_t tc = lo[2]; tc <= hi[2]; ++tc)
              for (int32_t l = 1; l <= spg.centring_count; ++l) {
                // Images are made only through the listed centring vectors, so the null vector has
                // to be among them for the plain lattice translations to be searched.
                const Vec3f& cv = spg.centring_vectors[static_cast<std::size_t>(l - 1)];
                const Vec3f t(cv(1) + static_cast<float>(ta), cv(2) + static_cast<float>(tb),
                              cv(3) + static_cast<float>(tc));
                const Vec3f x1 = vec3_add(y, t);
                // The distance to an image is never shorter than its component normal to a lattice
                // plane, so this cheap test drops no neighbour within dmax and spares most matrix
                // products.
                if (detail::beyond_scaled_planes(x1, x0, s, dmax)) continue;
                // This drops the central atom itself, and also a different atom that shares its
                // site.
                if (detail::summed_difference(x1, x0) <= 0.001f) continue;
                const float d = cart_length(c, vec3_sub(x1, x0));
                if (d < 0.001f || d > dmax) continue;
                ++count;
                // The check precedes the writes, as slot count would lie outside the tables. On
                // this return the atoms before i keep complete entries, while n_neighbours(i) is
                // still the 0 set above.
                if (count > an.max_neighbours) {
                  rt::set_error(geometry_error, geometry_message, detail::too_many_message(name0));
                  return;
                }
                // The position is appended in step with count, which keeps central and the record
                // slots aligned.
                central.push_back(x1);
                an.neighbour_dist(count, i) = d;
                an.neighbour_atom(count, i) = k;
                an.neighbour_trans(count, i) = t;
                if (printing)
                  detail::write_distance_line(lu, i, k, j, name0, name1, d, x1, t,
                                              spg.operator_symbols[static_cast<std::size_t>(j - 1)].view());
              }
      }
    }
    an.n_neighbours(i) = count;
    if (!angles) continue;
    if (printing) detail::write_angle_heading(lu, name0, x0);
    // Starting b at a + 1 takes each pair once: four neighbours give at most six angle blocks.
    // Both legs must be within dangl, but the distance between the two neighbours has no limit.
    for (int32_t a = 1; a <= count; ++a) {
      const float da = an.neighbour_dist(a, i);
      if (da < 0.001f || da > dangl) continue;
      for (int32_t b = a + 1; b <= count; ++b) {
        const float db = an.neighbour_dist(b, i);
        if (db < 0.001f || db > dangl) continue;
        const Vec3f& xa = central[static_cast<std::size_t>(a - 1)];
        const Vec3f& xb = central[static_cast<std::size_t>(b - 1)];
        const float dab = cart_length(c, vec3_sub(xb, xa));
        // Two neighbours on one position (atoms sharing a site) make no
        // triangle.
        if (dab < 0.0001f) continue;
        using klvr_math_general::acosd_sp;
        // The law of cosines in ratio form gives the angle at the central atom. With da = db = 1
        // and dab = 1.4142 the argument is 0 and a1 is 90 degrees.
        const float a1 = acosd_sp(((da / db + db / da) - dab * dab / (da * db)) / 2.0f);
        // The same formula at neighbour b, where da is the opposite side; the example gives 45
        // degrees, and the remainder to 180 leaves 45 for neighbour a.
        const float a2 = acosd_sp(((dab / db + db / dab) - da * da / (dab * db)) / 2.0f);
        const float a3 = 180.0f - a1 - a2;
        // The angles are not kept in the record, so without a listing they are dropped here.
        if (!printing) continue;
        const std::string name_a = detail::cut(atoms.atoms(an.neighbour_atom(a, i)).label.view(), 5);
        const std::string name_b = detail::cut(atoms.atoms(an.neighbour_atom(b, i)).label.view(), 5);
        put_empty(lu);
        // Atm-2 is the central atom, so d12 and d23 are the two legs and d13 joins the neighbours.
        put(lu, "     Atm-1   Atm-2   Atm-3            d12 =" + rt::fmt("(f8.4)", da) +
                    "  d23 =" + rt::fmt("(f8.4)", db) + "   d13 =" + rt::fmt("(f8.4)", dab));
        auto angle_line = [&](const std::string& p, const std::string& q, const std::string& r, float v) {
          put(lu, "    (" + p + ")-(" + q + ")-(" + r + "):" + rt::fmt("(f8.3)", v));
        };
        // The middle label is the vertex of the angle: the centre for a1, neighbour b for a2,
        // neighbour a for a3.
        angle_line(name_a, name0, name_b, a1);
        angle_line(name0, name_b, name_a, a2);
        angle_line(name0, name_a, name_b, a3);
        // These are the coordinates of the images found, which can differ from those in the atom
        // list by an operator and a translation.
        put(lu, "         (" + name_a + ") :" + three("(3f8.4)", xa) + "  (" + name_b + ") :" + three("(3f8.4)", xb));
      }
    }
  }
}

}  // namespace klvr_distances_angles
