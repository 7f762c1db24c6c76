// The atoms of a unit cell: the record with room for neighbours and
// distinct distances, its filling from an atom list with the listing of the
// positions, and the conversions to and from an atom list.
#include <cmath>
#include <limits>
#include <new>
#include <stdexcept>
#include <vector>

#include "library/atoms/atom_lists.h"
#include "library/atoms/atom_lists_internal.h"
#include "library/math/math_general.h"
#include "platform/runtime/format.h"

namespace klvr_atom_lists {

namespace cs = klvr_crystallographic_symmetry;
namespace mg = klvr_math_general;

namespace {

// Largest extent an array of the record may take: its indices are int32.
constexpr int64_t max_extent = std::numeric_limits<int32_t>::max();

// Allocates only an array that is not there yet, so an array kept from an earlier call keeps its
// old extent whatever n is now. A negative n gives an empty array.
template <class T>
void obtain1(rt::Array1<T>& a, int64_t n) {
  if (!a.allocated()) a.resize(static_cast<int32_t>(std::max<int64_t>(n, 0)));
}
// Same rule as obtain1 for two dimensions: a present array is left alone and each negative extent
// counts as 0.
template <class T>
void obtain2(rt::Array2<T>& a, int64_t rows, int64_t cols) {
  if (!a.allocated())
    a.resize(static_cast<int32_t>(std::max<int64_t>(rows, 0)), static_cast<int32_t>(std::max<int64_t>(cols, 0)));
}

}  // namespace

// Releases the arrays only; n_atoms stays as it was, which is why the failure paths of
// alloc_atoms_in_cell set it to 0 themselves.
void free_atoms_in_cell(Atoms_In_Cell_Type& record) {
  record.labels.release();
  record.xyz.release();
  record.charge.release();
  record.moment.release();
  record.work_values.release();
  record.n_neighbours.release();
  record.neighbour_index.release();
  record.neighbour_distance.release();
  record.neighbour_translation.release();
  record.distinct_distances.release();
  record.distinct_distance_keys.release();
}

// To change the extents of a record already in use, call free_atoms_in_cell first; otherwise the
// old arrays are only cleared. Both failure paths release everything, arrays from earlier calls
// included, so a failed record is empty and not partly built.
void alloc_atoms_in_cell(int32_t nasu, int32_t mult, float dmax, Atoms_In_Cell_Type& record) {
  // The product is taken in 64 bits because two int32 factors can exceed the int32 range of the
  // array indices.
  const int64_t n = static_cast<int64_t>(nasu) * static_cast<int64_t>(mult);
  const float r = dmax / 1.1f;
  // For dmax 3.3 the ratio is 3 and its cube 27, so spheres is about 19.99 and rounds to 20
  // neighbours; with n = 48 positions, m then becomes 48.
  const float spheres = 0.74048f * (r * r * r);
  // nint, halves away from zero; a bound far beyond any array keeps the
  // conversion defined.
  const double rounded = std::round(static_cast<double>(spheres));
  // A NaN, an infinity or a huge bound becomes max_extent + 1, which the size test below is sure
  // to refuse.
  const int64_t close_packed =
      std::isfinite(rounded) && std::fabs(rounded) < 4.0e18 ? static_cast<int64_t>(rounded) : max_extent + 1;
  const int64_t m = std::max(close_packed, n);
  const int64_t nm = std::max<int64_t>(n, 0) * std::max<int64_t>(m, 0);
  if (n > max_extent || m > max_extent || nm > max_extent) {
    free_atoms_in_cell(record);
    record.n_atoms = 0;
    detail::raise(" Too many atoms or neighbours for the atoms of the cell");
    return;
  }
  try {
    obtain1(record.labels, n);
    obtain1(record.xyz, n);
    obtain1(record.charge, n);
    obtain1(record.moment, n);
    obtain2(record.work_values, 10, n);
    obtain1(record.n_neighbours, n);
    obtain2(record.neighbour_index, m, n);
    obtain2(record.neighbour_distance, m, n);
    obtain2(record.neighbour_translation, m, n);
    obtain1(record.distinct_distances, nm);
    obtain1(record.distinct_distance_keys, nm);
  } catch (const std::bad_alloc&) {
    free_atoms_in_cell(record);
    record.n_atoms = 0;
    detail::raise(" Error allocating the atoms of the cell");
    return;
  }
  // This is the computed n, not the extent of arrays that were kept, so the routines that fill or
  // read the record check the real extents again.
  record.n_atoms = static_cast<int32_t>(n);
  // Clearing covers the whole of each array, since a kept one still holds the entries of its
  // previous use.
  record.labels.fill(rt::FixedText<20>());
  record.xyz.fill(Vec3f());
  record.charge.fill(0.0f);
  record.moment.fill(0.0f);
  record.work_values.fill(0.0f);
  record.n_neighbours.fill(0);
  record.neighbour_index.fill(0);
  record.neighbour_distance.fill(0.0f);
  record.neighbour_translation.fill(Vec3f());
  record.distinct_distances.fill(0.0f);
  record.distinct_distance_keys.fill(rt::FixedText<20>());
}

namespace {

Vec3f reduced(const Vec3f& x) {
  const rt::Array1<float> r = mg::modulo_lat(x.view());
  return Vec3f(r(1), r(2), r(3));
}

void line(int32_t unit, std::string_view text) { rt::write_formatted(unit, "(a)", rt::OutList(text)); }

void position_line(int32_t unit, const Atoms_In_Cell_Type& record, int32_t i) {
  const Vec3f& x = record.xyz(i);
  rt::write_formatted(unit, "(a,a,a,3f10.5,a,f6.3,a,f6.3)",
                      rt::OutList("       ", record.labels(i).view().substr(0, 5), "  ", x(1), x(2), x(3),
                                  "   M = ", record.moment(i), " Q = ", record.charge(i)));
}

// Room of the record for entries: the smallest extent of its per-atom
// arrays.
int32_t capacity(const Atoms_In_Cell_Type& record) {
  // The minimum is needed because kept arrays may differ in extent. The work values are not
  // counted here; atoms_in_cell_to_list, which reads them, checks their columns itself.
  return std::min({record.labels.size(), record.xyz.size(), record.charge.size(), record.moment.size()});
}

}  // namespace

// Each atom starts a fresh set of images, and entries of different atoms are never compared, so
// two atoms on the same site both appear. The record must have been allocated beforehand: nothing
// here makes room.
void fill_atoms_in_cell(int32_t unit, bool print, bool conventional, const Spg_Type& spg, Atom_Site_List_Type& list,
                        Atoms_In_Cell_Type& record) {
  const int32_t k = detail::operators_used(spg, conventional);
  // The conventional cell keeps the images of the centring translations as
  // entries of their own: only whole cell translations make a repeat.
  const std::string_view letter = conventional ? std::string_view("P") : spg.lattice_letter.view();
  const int32_t room = capacity(record);
  bool overflow = false;

  if (print) {
    line(unit, "");
    if (conventional) {
      line(unit, "     LIST OF ATOMS INSIDE THE CONVENTIONAL UNIT CELL ");
      line(unit, "     =============================================== ");
    } else {
      line(unit, "     LIST OF ATOMS CONTAINED IN A PRIMITIVE CELL ");
      line(unit, "     =========================================== ");
    }
    line(unit, "");
  }

  int32_t count = 0;
  std::vector<Vec3f> images;
  // The count of a list may differ from the extent of its array, so the loop stays within the
  // smaller of the two.
  const int32_t n_in = std::min(list.n_atoms, list.atoms.size());
  for (int32_t f = 1; f <= n_in; ++f) {
    Atom_Site_Type& a = list.atoms(f);
    const Vec3f x1 = a.coords;
    images.assign(1, x1);
    if (print) {
      line(unit, "");
      line(unit, " => Equivalent positions of atom: " + std::string(a.label.view().substr(0, 5)));
    }
    // An entry without room is dropped but the loop goes on: images still grows, so the
    // multiplicities come out complete, and the error is raised once at the end.
    auto add_entry = [&](const Vec3f& x, int32_t number) {
      if (count >= room) {
        overflow = true;
        return;
      }
      ++count;
      record.labels(count) = detail::numbered_label(a.label, number);
      record.xyz(count) = x;
      record.charge(count) = a.charge;
      record.moment(count) = a.moment;
      if (print) position_line(unit, record, count);
    };
    add_entry(x1, 1);
    // Operator 1 is not applied, because the atom itself already stands for it as the first entry.
    for (int32_t j = 2; j <= k; ++j) {
      const Vec3f y = reduced(cs::applyso(spg.operators[static_cast<std::size_t>(j - 1)], x1));
      bool repeat = false;
      for (const Vec3f& p : images) {
        if (cs::lattice_trans(Vec3f(p(1) - y(1), p(2) - y(2), p(3) - y(3)), letter)) {
          repeat = true;
          break;
        }
      }
      if (repeat) continue;
      images.push_back(y);
      add_entry(y, static_cast<int32_t>(images.size()));
    }
    // Counts the positions found, including those that had no room in the record.
    a.site_multiplicity = static_cast<int32_t>(images.size());
  }

  if (print) {
    line(unit, "");
    line(unit, "");
  }
  record.n_atoms = count;
  if (overflow) detail::raise(" The record of the atoms of the cell has no room for every position");
}

// The target array must already be allocated. Fields not assigned in the loop, such as the
// scattering symbol and the displacement values, keep what the list held before.
void atoms_in_cell_to_list(const Atoms_In_Cell_Type& record, Atom_Site_List_Type& list) {
  list.n_atoms = record.n_atoms;
  const int32_t n = std::min({record.n_atoms, list.atoms.size(), capacity(record), record.work_values.cols()});
  for (int32_t i = 1; i <= n; ++i) {
    Atom_Site_Type& a = list.atoms(i);
    a.label = record.labels(i).view();
    // Taken straight from the label, digits included: "O1_2" gives "O1".
    a.element_symbol = record.labels(i).view().substr(0, 2);
    a.coords = record.xyz(i);
    a.occupancy = 1.0f;
    a.b_iso = 0.0f;
    a.site_multiplicity = 1;
    a.atomic_number = 0;
    a.charge = record.charge(i);
    a.moment = record.moment(i);
    for (int32_t w = 1; w <= 10; ++w) a.work_values[static_cast<std::size_t>(w - 1)] = record.work_values(w, i);
  }
  // A shortfall means that some array was too small; the count is cut to the entries copied so
  // that it never runs past them.
  if (n < record.n_atoms) {
    list.n_atoms = std::max(n, 0);
    detail::raise(" The atom list has no room for every atom of the cell");
  }
}

// Charges and moments of the record are left untouched, so their arrays do not limit the number of
// atoms copied.
void list_to_atoms_in_cell(const Atom_Site_List_Type& list, Atoms_In_Cell_Type& record) {
  record.n_atoms = list.n_atoms;
  const int32_t n =
      std::min({list.n_atoms, list.atoms.size(), record.labels.size(), record.xyz.size(), record.work_values.cols()});
  for (int32_t i = 1; i <= n; ++i) {
    const Atom_Site_Type& a = list.atoms(i);
    record.labels(i) = a.label;
    record.xyz(i) = a.coords;
    for (int32_t w = 1; w <= 10; ++w) record.work_values(w, i) = a.work_values[static_cast<std::size_t>(w - 1)];
  }
  // As in the opposite conversion, the count is lowered to what was copied before the error is
  // raised.
  if (n < list.n_atoms) {
    record.n_atoms = std::max(n, 0);
    detail::raise(" The record of the atoms of the cell has no room for every atom");
  }
}

}  // namespace klvr_atom_lists
