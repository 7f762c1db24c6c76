// Expansion of an atom list by the symmetry operators and the merge of an
// atom list with the peaks of a density map.
#include <cassert>
#include <cmath>
#include <new>
#include <stdexcept>
#include <vector>

#include "library/atoms/atom_lists.h"
#include "library/atoms/atom_lists_internal.h"
#include "library/math/math_3d.h"
#include "library/math/math_general.h"
#include "platform/runtime/format.h"

namespace klvr_atom_lists {

namespace cs = klvr_crystallographic_symmetry;
namespace mg = klvr_math_general;
namespace m3 = klvr_math_3d;

namespace {

// Each component x as (x + 10) - int(x + 10): into [0, 1) from -10 upward.
Vec3f reduced(const Vec3f& x) {
  // For x = -0.25 this gives 9.75 - 9 = 0.75. Below -10 the truncation goes toward zero, so -10.25
  // would stay negative.
  const rt::Array1<float> r = mg::modulo_lat(x.view());
  return Vec3f(r(1), r(2), r(3));
}

// No lattice translation is tried, so both positions have to be reduced before the call.
bool same_position(const Vec3f& a, const Vec3f& b) { return mg::equal_vector_r(a.view(), b.view(), 3); }

// B replaced by the atoms given; false (B empty, n_atoms 0, the error
// raised) when its array cannot be obtained.
bool store(Atom_Site_List_Type& b, const std::vector<Atom_Site_Type>& atoms) {
  // The old array goes before the new one is obtained, so atoms must not refer to the storage of
  // b; the callers pass a vector of their own.
  b.atoms.release();
  b.n_atoms = static_cast<int32_t>(atoms.size());
  try {
    b.atoms.resize(b.n_atoms);
  } catch (const std::bad_alloc&) {
    b.n_atoms = 0;
    b.atoms.release();
    detail::raise(" Error allocating the atoms of an atom list");
    return false;
  }
  for (int32_t i = 1; i <= b.n_atoms; ++i) b.atoms(i) = atoms[static_cast<std::size_t>(i - 1)];
  return true;
}

}  // namespace

// The result is gathered in out, and b is replaced only after the last read of a, which lets both
// be the same list. If memory runs out, b is emptied, and with it a when they are one.
void expand_atom_site_list(const Spg_Type& spg, const Atom_Site_List_Type& a, Atom_Site_List_Type& b,
                           bool conventional) {
  const int32_t k = detail::operators_used(spg, conventional);
  const int32_t n_in = std::min(a.n_atoms, a.atoms.size());
  std::vector<Atom_Site_Type> out;
  std::vector<Vec3f> images;
  try {
    for (int32_t f = 1; f <= n_in; ++f) {
      const Atom_Site_Type& atom = a.atoms(f);
      if (!atom.active) continue;
      // images[i] and out[first + i] describe the same position; both grow together, and the
      // occupancy sum below relies on it.
      const std::size_t first = out.size();
      out.push_back(atom);
      const Vec3f x1 = reduced(atom.coords);
      out.back().coords = x1;
      images.assign(1, x1);
      for (int32_t j = 2; j <= k; ++j) {
        const Vec3f y = reduced(cs::applyso(spg.operators[static_cast<std::size_t>(j - 1)], x1));
        bool found = false;
        for (std::size_t i = 0; i < images.size(); ++i) {
          if (same_position(images[i], y)) {
            // An atom at x = 0.5 with occupancy 0.5 under the operators x and -x: the image -0.5
            // reduces to 0.5, is found, and the single entry ends with occupancy 1.
            out[first + i].occupancy += atom.occupancy;
            found = true;
            break;
          }
        }
        if (found) continue;
        images.push_back(y);
        // Copied from the input atom and not from out[first], whose occupancy may already be a
        // sum; each new image starts with the atom's own occupancy.
        Atom_Site_Type image = atom;
        image.label = detail::numbered_label(atom.label, static_cast<int32_t>(images.size()));
        image.coords = y;
        image.active = true;
        // Only the images are set to 1; the first entry keeps the multiplicity of the input atom.
        image.site_multiplicity = 1;
        out.push_back(image);
      }
    }
  } catch (const std::bad_alloc&) {
    b.atoms.release();
    b.n_atoms = 0;
    detail::raise(" Error allocating the atoms of an expanded atom list");
    return;
  }
  store(b, out);
}

// ---------------------------------------------------------------------------
// Merge with density peaks
// ---------------------------------------------------------------------------

namespace {

// Shortest Cartesian length of d + t over the lattice translations t.
float lattice_distance(const Mat3f& orth, const Vec3f& d) {
  Vec3f r;
  // Brings each component into [-0.5, 0.5]: a difference of 0.9 becomes -0.1.
  for (int i = 1; i <= 3; ++i) r(i) = d(i) - std::nearbyint(d(i));
  float best = -1.0f;
  // In an oblique cell the smallest components need not give the shortest vector, so the 26
  // surrounding translations are measured as well.
  for (int i = -1; i <= 1; ++i)
    for (int j = -1; j <= 1; ++j)
      for (int l = -1; l <= 1; ++l) {
        const Vec3f s(r(1) + static_cast<float>(i), r(2) + static_cast<float>(j), r(3) + static_cast<float>(l));
        const float len = m3::vec3_norm(m3::mat3_vec(orth, s));
        // The negative start value marks that nothing has been measured yet, so the first length
        // is taken.
        if (best < 0.0f || len < best) best = len;
      }
  return best;
}

// A new atom for peak h at position p of the merged list.
Atom_Site_Type peak_atom(rt::View2<const float> peaks, int32_t h, int32_t p, const Spg_Type& spg) {
  Atom_Site_Type atom;
  // The number is the position in the merged list, not the peak number: with six atoms already
  // placed, the next peak is "Pk_7" whatever its column.
  atom.label = "Pk_" + std::string(rt::trim(rt::adjustl(rt::fmt("(i4)", p))));
  atom.element_symbol = "**";
  atom.coords = Vec3f(peaks(1, h), peaks(2, h), peaks(3, h));
  atom.occupancy = peaks(4, h);
  atom.active = true;
  atom.site_multiplicity = cs::get_multip_pos(atom.coords, spg);
  return atom;
}

}  // namespace

void atom_site_list_from_peaks(const Cell_Type& cell, const Atom_Site_List_Type& a, int32_t np,
                               rt::View2<const float> peaks, const Spg_Type& spg, Atom_Site_List_Type& b) {
  // A copy of A's atoms first: B may be A itself.
  const int32_t n = a.n_atoms;
  std::vector<Atom_Site_Type> atoms;
  const int32_t held = std::min(std::max(n, 0), a.atoms.size());
  try {
    atoms.reserve(static_cast<std::size_t>(held));
    for (int32_t f = 1; f <= held; ++f) atoms.push_back(a.atoms(f));
  } catch (const std::bad_alloc&) {
    b.atoms.release();
    b.n_atoms = 0;
    detail::raise(" Error allocating the atoms of an atom list");
    return;
  }
  // From here on only the copy may be read, since a may have lost its array with b.
  b.atoms.release();
  assert(np <= 0 || peaks.rows >= 4);
  np = std::min(np, peaks.cols);
  const int32_t nops = std::min(spg.multiplicity, cs::max_operators);

  // Column number of the peak matched to each atom, 0 for none; it decides both the order of the
  // output and the peaks left over.
  std::vector<int32_t> peak_of(atoms.size(), 0);
  if (!atoms.empty() && np >= 1) {
    for (std::size_t f = 0; f < atoms.size(); ++f) {
      const Vec3f x = reduced(atoms[f].coords);
      for (int32_t c = 1; c <= np; ++c) {
        const Vec3f pc(peaks(1, c), peaks(2, c), peaks(3, c));
        // The operators act on the peak while the atom stays fixed.
        for (int32_t j = 1; j <= nops; ++j) {
          const Vec3f y = reduced(cs::applyso(spg.operators[static_cast<std::size_t>(j - 1)], pc));
          const Vec3f d(y(1) - x(1), y(2) - x(2), y(3) - x(3));
          if (lattice_distance(cell.Cr_Orth_cel, d) <= 0.25f) {
            peak_of[f] = c;
            // Leaves the operator loop only; the remaining peaks are still tried, and a later
            // match replaces this one.
            break;
          }
        }
      }
    }
  }

  // One element more than the peaks, so that the peak number is the index and 0 stays unused.
  // Several atoms may mark the same peak.
  std::vector<bool> taken(static_cast<std::size_t>(std::max(np, 0)) + 1, false);
  for (const int32_t c : peak_of)
    if (c > 0) taken[static_cast<std::size_t>(c)] = true;

  std::vector<Atom_Site_Type> out;
  try {
    for (std::size_t f = 0; f < atoms.size(); ++f) {
      if (peak_of[f] == 0) continue;
      out.push_back(atoms[f]);
      // The peak number takes the place of the chemical symbol in the output copy; the other
      // fields of the atom are kept.
      out.back().element_symbol = rt::fmt("(i2)", peak_of[f]);
    }
    for (std::size_t f = 0; f < atoms.size(); ++f)
      if (peak_of[f] == 0) out.push_back(atoms[f]);
    for (int32_t h = 1; h <= np; ++h) {
      if (taken[static_cast<std::size_t>(h)]) continue;
      // The size is read before the push, so the position passed is the one the new atom will
      // occupy.
      out.push_back(peak_atom(peaks, h, static_cast<int32_t>(out.size()) + 1, spg));
    }
  } catch (const std::bad_alloc&) {
    // The array of b was released earlier, so only the count has to be reset.
    b.n_atoms = 0;
    detail::raise(" Error allocating the atoms of an atom list");
    return;
  }
  store(b, out);
}

}  // namespace klvr_atom_lists
