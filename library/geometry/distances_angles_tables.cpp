// Contact table of the atoms of a cell, the distance listing through the
// symmetry operators, and the neighbour record filled or refreshed without
// listing.
#include <algorithm>
#include <cmath>

#include "library/geometry/distances_angles.h"
#include "library/geometry/distances_angles_internal.h"
#include "library/math/math_3d.h"
#include "library/math/string_utilities.h"

namespace klvr_distances_angles {

using klvr_crystallographic_symmetry::applyso;
using klvr_math_3d::vec3_add;
using klvr_math_3d::vec3_sub;

namespace {

// Plane test of these searches: beyond dmax of x0 normal to some lattice
// plane.
bool beyond_planes(const Vec3f& p, const Vec3f& x0, const Cell_Type& cell, float dmax) {
  // A fractional difference divided by the reciprocal length is the distance measured along the
  // normal of that lattice plane, which can't exceed the true distance. With a difference of 0.5
  // and a reciprocal length of 0.1 it is 5.0, so a dmax of 4 rejects the point without the metric
  // matrix.
  for (int l = 1; l <= 3; ++l)
    if (std::fabs(p(l) - x0(l)) / cell.rlengths(l) > dmax) return true;
  return false;
}

// Visits the centred lattice images p = xp + v of a point within dmax of x0
// and not yet in `accepted`; each is appended to `accepted` before
// visit(v, p, d) runs. False as soon as a visit returns false.
template <class Visit>
bool centred_images(const Vec3f& x0, const Vec3f& xp, float dmax, const Cell_Type& cell, const Spg_Type& spg,
                    detail::Image_List& accepted, Visit visit) {
  const Mat3f& c = cell.Cr_Orth_cel;
  int32_t lo[3], hi[3];
  // The range of whole translations is worked out once per axis from xp. The centring vectors are
  // added on top of it inside the loops.
  for (int q = 1; q <= 3; ++q) detail::translation_range(x0(q), xp(q), dmax, cell.rlengths(q), lo[q - 1], hi[q - 1]);
  for (int32_t t1 = lo[0]; t1 <= hi[0]; ++t1)
    for (int32_t t2 = lo[1]; t2 <= hi[1]; ++t2)
      for (int32_t t3 = lo[2]; t3 <= hi[2]; ++t3)
        for (int32_t l = 1; l <= spg.centring_count; ++l) {
          const Vec3f& cv = spg.centring_vectors[static_cast<std::size_t>(l - 1)];
          const Vec3f v(cv(1) + static_cast<float>(t1), cv(2) + static_cast<float>(t2), cv(3) + static_cast<float>(t3));
          const Vec3f p = vec3_add(xp, v);
          // The plane test comes first because it is cheap and only rejects. A point that passes
          // may still lie beyond dmax, for instance near a corner of the box, so the true length
          // is tested below as well.
          if (beyond_planes(p, x0, cell, dmax)) continue;
          // The callers start the list with x0, so the central atom's own position is never
          // offered as its own neighbour.
          if (!detail::new_image(accepted, p)) continue;
          const float d = cart_length(c, vec3_sub(p, x0));
          // Images closer than 0.001 count as the same site as x0. An image dropped here isn't
          // appended, so the list holds x0 and real contacts only.
          if (d > dmax || d < 0.001f) continue;
          accepted.push_back(p);
          if (!visit(v, p, d)) return false;
        }
  // True also when no image was in range: the result says that no visit stopped the search, not
  // that something was found.
  return true;
}

void write_header(int32_t unit, float dmax, std::string_view name, const Vec3f& x0, std::string_view heading) {
  const std::string dashes = std::string(4, ' ') + std::string(67, '-');
  rt::write_formatted(unit, "(/,/,a)", rt::OutList(dashes));
  rt::write_formatted(unit, "(a,f8.4,a,a,3f8.4)",
                      rt::OutList("    Distances less than", dmax, "  to atom: ", name, x0(1), x0(2), x0(3)));
  rt::write_formatted(unit, "(a,/,/)", rt::OutList(dashes));
  rt::write_formatted(unit, "(/,/,a,/,/)", rt::OutList(heading));
}

}  // namespace

// ---------------------------------------------------------------------------
// Contacts of the atoms of a cell
// ---------------------------------------------------------------------------

void p1_dist(float dmax, const Cell_Type& cell, const Spg_Type& spg, Atoms_In_Cell_Type& atoms,
             std::optional<int32_t> unit) {
  init_err_geometry();
  const bool printing = unit.has_value() && *unit > 0;
  // The 0 is a filler. Each write below runs only when printing is true.
  const int32_t lu = printing ? *unit : 0;
  const float r = dmax / 1.1f;
  // Upper bound on the contacts of one atom, growing with the cube of dmax. For dmax = 3.3, r is 3
  // and 0.74048 * 27 = 19.99 rounds to 20, so the limit is 60 and the 61st contact sets the error.
  // A very short dmax rounds to a limit of 0, and then the first contact already fails.
  const int32_t limit = 3 * detail::nint(0.74048f * (r * r * r));
  const int32_t n = atoms.n_atoms;
  // The atom count is held at 0 or above before the cast, since a negative one would turn into a
  // huge size. The counts start at zero and are kept even when nothing is printed.
  std::vector<int32_t> matrix(static_cast<std::size_t>(std::max(n, 0)) * static_cast<std::size_t>(std::max(n, 0)), 0);
  // Maps the 1-based pair (i, k) to column-major storage: with n = 3 the pair (2, 3) is element 1
  // + 3 * 2 = 7.
  auto cell_of = [&](int32_t i, int32_t k) -> int32_t& {
    return matrix[static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(n) * static_cast<std::size_t>(k - 1)];
  };
  int32_t n_distinct = 0;
  // Room of the record: contacts per atom and distinct distances.
  const int32_t room = std::min(atoms.neighbour_index.rows(),
                                std::min(atoms.neighbour_distance.rows(), atoms.neighbour_translation.rows()));
  // A distance and its label key share one index, so the shorter of the two arrays sets the room.
  const int32_t distinct_room = std::min(atoms.distinct_distances.size(), atoms.distinct_distance_keys.size());
  detail::Image_List accepted;
  for (int32_t i = 1; i <= n; ++i) {
    const Vec3f x0 = atoms.xyz(i);
    const std::string name_i = detail::cut(atoms.labels(i).view(), 6);
    if (printing)
      write_header(lu, dmax, name_i, x0,
                   " Orig. extr.                    Distance     tx   ty   tz       x_ext   y_ext   z_ext");
    int32_t count = 0;
    for (int32_t k = 1; k <= n; ++k) {
      const std::string name_k = detail::cut(atoms.labels(k).view(), 6);
      // The list restarts for each atom k, so duplicates are sought only among the images of one
      // atom. Two different atoms on the same site are both recorded. For k equal to i the search
      // finds the translated copies of the atom itself.
      accepted.assign(1, x0);
      const bool all_stored =
          centred_images(x0, atoms.xyz(k), dmax, cell, spg, accepted, [&](const Vec3f& v, const Vec3f& p, float d) {
            const std::string text = klvr_string_utilities::frac_trans_1dig(v.view());
            if (printing)
              rt::write_formatted(lu, R"((" ",2I4,"   (",a,")-(",a,"):",f10.4,"   ",a,"  ",3F8.4))",
                                  rt::OutList(i, k, name_i, name_k, d, text, p(1), p(2), p(3)));
            cell_of(i, k) += 1;
            ++count;
            // The limit from dmax is tested before the room in the arrays, so its message is the
            // one reported when both are exceeded. Both tests must precede the stores below, which
            // use count as a row index.
            if (count > limit) {
              rt::set_error(geometry_error, geometry_message, "Too many connected atoms! in sub. P1_dist");
              return false;
            }
            if (count > room) {
              rt::set_error(geometry_error, geometry_message,
                            " => No room for more contacts in the cell atom list around atom: " + name_i);
              return false;
            }
            atoms.neighbour_index(count, i) = k;
            atoms.neighbour_distance(count, i) = d;
            atoms.neighbour_translation(count, i) = v;
            bool known = false;
            // Looks for an earlier entry with a matching label pair and a distance within 0.001.
            // For one pair 2.3451 and 2.3458 share an entry, while 2.3451 and 2.3470 get two. The
            // first value met stays as the representative.
            for (int32_t q = 1; q <= n_distinct && !known; ++q)
              known = std::fabs(d - atoms.distinct_distances(q)) <= 0.001f &&
                      klvr_atom_lists::label_pair_match(name_i, name_k, atoms.distinct_distance_keys(q).view());
            // The contact itself is already stored. Returning true only skips the new distinct
            // entry and lets the search go on.
            if (known) return true;
            if (n_distinct >= distinct_room) {
              rt::set_error(geometry_error, geometry_message,
                            " => No room for more distinct distances in the cell atom list, atom: " + name_i);
              return false;
            }
            ++n_distinct;
            atoms.distinct_distances(n_distinct) = d;
            atoms.distinct_distance_keys(n_distinct) = klvr_atom_lists::label_pair_key(name_i, name_k);
            return true;
          });
      // Leaves with the error state set. The count of this atom and the total of distinct
      // distances are assigned further down, so after a failure they keep their former values
      // although some columns have been rewritten.
      if (!all_stored) return;
    }
    atoms.n_neighbours(i) = count;
  }
  atoms.n_distinct_distances = n_distinct;
  // The record is complete at this point. What follows only prints the matrix of contact counts.
  if (!printing) return;
  rt::write_formatted(lu, "(/,/,a)", rt::OutList(" -------------------"));
  rt::write_formatted(lu, "(a)", rt::OutList(" Neighbouring matrix"));
  rt::write_formatted(lu, "(a)", rt::OutList(" -------------------"));
  detail::put_empty(lu);
  if (n > 0) {
    // The repeat count is written into the format as text, so 12 atoms give "(a,  12i3)": one
    // label and twelve columns on a single line.
    const std::string head_format = "(a," + rt::fmt("(i4)", n) + "i3)";
    const std::string row_format = "(i3,a," + rt::fmt("(i4)", n) + "i3)";
    rt::OutList head("     ");
    for (int32_t k = 1; k <= n; ++k) head.add(k);
    rt::write_formatted(lu, head_format, head);
    detail::put_empty(lu);
    for (int32_t i = 1; i <= n; ++i) {
      rt::OutList row(i, "  ");
      for (int32_t k = 1; k <= n; ++k) row.add(cell_of(i, k));
      rt::write_formatted(lu, row_format, row);
    }
  } else {
    // With no atoms the repeat count would be 0, which a format doesn't allow, so the bare heading
    // is written directly.
    detail::put(lu, "     ");
    detail::put_empty(lu);
  }
  detail::put_empty(lu);
}

// ---------------------------------------------------------------------------
// Distances through the symmetry operators
// ---------------------------------------------------------------------------

void symmetry_distance_listing(int32_t unit, float dmax, const Cell_Type& cell, const Spg_Type& spg,
                               const Atom_Site_List_Type& atoms) {
  // Only the first n_ops operators are applied below. The centring translations are not among them
  // as far as this loop goes: centred_images adds them to each image.
  const int32_t n_ops = detail::reduced_search_count(spg);
  if (detail::lists_inversion_operators(spg)) {
    rt::write_formatted(unit, "(a)", rt::OutList(" => Symmetry operators combined with inversion centre:"));
    for (const std::string& line : detail::inversion_operator_lines(spg))
      rt::write_formatted(unit, "(a)", rt::OutList(line));
  }
  detail::Image_List accepted;
  for (int32_t i = 1; i <= atoms.n_atoms; ++i) {
    const Vec3f x0 = atoms.atoms(i).coords;
    const std::string name_i = detail::cut(atoms.atoms(i).label.view(), 5);
    write_header(unit, dmax, name_i, x0,
                 " Orig. extr. p.equiv.           Distance     tx   ty   tz       x_ext   y_ext   z_ext");
    for (int32_t k = 1; k <= atoms.n_atoms; ++k) {
      const std::string name_k = detail::cut(atoms.atoms(k).label.view(), 5);
      // Here the list is shared by the operators of one atom k. An atom on a symmetry element,
      // reached by several operators, is therefore listed once, under the lowest operator number
      // that gives the position.
      accepted.assign(1, x0);
      for (int32_t r = 1; r <= n_ops; ++r) {
        const Vec3f xp = applyso(spg.operators[static_cast<std::size_t>(r - 1)], atoms.atoms(k).coords);
        // The result can be ignored because this visitor always returns true: a listing has no
        // array to fill and so no capacity to exceed.
        centred_images(x0, xp, dmax, cell, spg, accepted, [&](const Vec3f& v, const Vec3f& p, float d) {
          const std::string text = klvr_string_utilities::frac_trans_1dig(v.view());
          rt::write_formatted(unit, R"((" ",3I4,"  (",a,")-(",a,"):",f9.4,"   ",a,"  ",3F8.4))",
                              rt::OutList(i, k, r, name_i, name_k, d, text, p(1), p(2), p(3)));
          return true;
        });
      }
    }
  }
}

// ---------------------------------------------------------------------------
// The neighbour record without listing
// ---------------------------------------------------------------------------

namespace {

// Neighbours of atom i through all operators; false (error state set) when
// a capacity is exceeded, the column then holding no neighbours.
bool neighbours_of(int32_t i, int32_t max_coor, float dmax, const Cell_Type& cell, const Spg_Type& spg,
                   const Atom_Site_List_Type& atoms, bool with_trans, detail::Image_List& accepted) {
  // The result goes to the shared module record, in column i. The previous content of that column
  // is overwritten as images are found.
  Atom_Neighbours_Type& an = atom_neighbours;
  const Mat3f& c = cell.Cr_Orth_cel;
  const Vec3f x0 = atoms.atoms(i).coords;
  int32_t count = 0;
  auto fail = [&]() {
    an.n_neighbours(i) = 0;
    rt::set_error(geometry_error, geometry_message,
                  detail::too_many_message(detail::cut(atoms.atoms(i).label.view(), 5)));
    return false;
  };
  for (int32_t k = 1; k <= atoms.n_atoms; ++k) {
    accepted.assign(1, x0);
    // Unlike centred_images, this runs through all operators up to the multiplicity and adds
    // whole-cell translations only. The operator number j and the integer translation t together
    // identify the image.
    for (int32_t j = 1; j <= spg.multiplicity; ++j) {
      const Vec3f xp = applyso(spg.operators[static_cast<std::size_t>(j - 1)], atoms.atoms(k).coords);
      int32_t lo[3], hi[3];
      for (int q = 1; q <= 3; ++q)
        detail::translation_range(x0(q), xp(q), dmax, cell.rlengths(q), lo[q - 1], hi[q - 1]);
      for (int32_t t1 = lo[0]; t1 <= hi[0]; ++t1)
        for (int32_t t2 = lo[1]; t2 <= hi[1]; ++t2)
          for (int32_t t3 = lo[2]; t3 <= hi[2]; ++t3) {
            const Vec3f t(static_cast<float>(t1), static_cast<float>(t2), static_cast<float>(t3));
            const Vec3f p = vec3_add(xp, t);
            if (beyond_planes(p, x0, cell, dmax)) continue;
            if (!detail::new_image(accepted, p)) continue;
            const float d = cart_length(c, vec3_sub(p, x0));
            if (d > dmax || d < 0.001f) continue;
            // The scratch list holds x0 and at most max_coor images.
            if (static_cast<int32_t>(accepted.size()) > max_coor) return fail();
            accepted.push_back(p);
            ++count;
            // Two limits apply: max_coor bounds the images of a single atom k, because the scratch
            // list restarts with each k, while max_neighbours bounds the total over all atoms,
            // which is the length of the column.
            if (count > an.max_neighbours) return fail();
            an.neighbour_dist(count, i) = d;
            an.neighbour_atom(count, i) = k;
            an.neighbour_op(count, i) = j;
            // set_atom_neighbours asks for the translations. update_atom_neighbours does not, and
            // leaves the stored ones as they were.
            if (with_trans) an.neighbour_trans(count, i) = t;
          }
    }
  }
  // Written only after the whole search succeeded, so a count above zero never describes a
  // half-filled column of this run.
  an.n_neighbours(i) = count;
  return true;
}

// The record must have a column for every atom of the list.
bool record_fits(const Atom_Site_List_Type& atoms) {
  if (atom_neighbours.n_atoms >= atoms.n_atoms && atom_neighbours.n_neighbours.size() >= atoms.n_atoms) return true;
  rt::set_error(geometry_error, geometry_message,
                " => The neighbour record is not allocated for all atoms of the list");
  return false;
}

}  // namespace

// Fills the columns in atom order and stops at the first failure. The failing atom is left with a
// count of 0, and the atoms after it keep what they held before.
void set_atom_neighbours(int32_t max_coor, float dmax, const Cell_Type& cell, const Spg_Type& spg,
                         const Atom_Site_List_Type& atoms) {
  // An empty list returns quietly with no error, since record_fits isn't reached. A record that is
  // too small sets the error state.
  if (atoms.n_atoms < 1 || !record_fits(atoms)) return;
  detail::Image_List accepted;
  for (int32_t i = 1; i <= atoms.n_atoms; ++i)
    if (!neighbours_of(i, max_coor, dmax, cell, spg, atoms, true, accepted)) return;
}

// Refreshes the record after a change to atom ia. Contacts are mutual, so the atoms that lose or
// gain ia are its old and new neighbours, and only their columns need a new search.
void update_atom_neighbours(int32_t ia, int32_t max_coor, float dmax, const Cell_Type& cell, const Spg_Type& spg,
                            const Atom_Site_List_Type& atoms) {
  const int32_t n = atoms.n_atoms;
  if (ia < 1 || ia > n || !record_fits(atoms)) return;
  Atom_Neighbours_Type& an = atom_neighbours;
  // One flag per atom, indexed by the atom number itself, so element 0 is spare.
  std::vector<int32_t> before(static_cast<std::size_t>(n) + 1, 0), after(static_cast<std::size_t>(n) + 1, 0);
  before[static_cast<std::size_t>(ia)] = 1;
  // Marks an atom of the list (a record left by another list may name
  // others).
  auto mark = [n](std::vector<int32_t>& flags, int32_t k) {
    if (k >= 1 && k <= n) flags[static_cast<std::size_t>(k)] = 1;
  };
  // The old neighbours must be read before neighbours_of overwrites the column. The count is
  // capped at the column length so that the loop stays inside the array.
  const int32_t old_count = std::min(an.n_neighbours(ia), an.max_neighbours);
  for (int32_t m = 1; m <= old_count; ++m) mark(before, an.neighbour_atom(m, ia));
  detail::Image_List accepted;
  // If the search around ia fails, the other columns are left untouched.
  if (!neighbours_of(ia, max_coor, dmax, cell, spg, atoms, false, accepted)) return;
  before[static_cast<std::size_t>(ia)] = 0;
  after[static_cast<std::size_t>(ia)] = 0;
  for (int32_t m = 1; m <= an.n_neighbours(ia); ++m) mark(after, an.neighbour_atom(m, ia));
  // Searches again around the union of both sets. If atom 2 had neighbours 1 and 3 and now has 3
  // and 5, columns 1, 3 and 5 are redone, column 3 once.
  for (int32_t g = 1; g <= n; ++g)
    if (before[static_cast<std::size_t>(g)] != 0 || after[static_cast<std::size_t>(g)] != 0)
      if (!neighbours_of(g, max_coor, dmax, cell, spg, atoms, false, accepted)) return;
}

}  // namespace klvr_distances_angles
