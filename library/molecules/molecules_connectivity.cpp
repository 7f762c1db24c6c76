// Z-matrix references of a Cartesian molecule from its bonds.
#include <vector>

#include "library/geometry/distances_angles.h"
#include "library/molecules/molecules.h"

namespace klvr_molecules {

namespace {

bool is_hydrogen(const rt::FixedText<4>& symbol) { return rt::eq_padded(rt::adjustl(symbol.view()), "H"); }

// Bond tables of one pass: dist(i, j) the distance of a bonded pair (0
// otherwise), mark(i, j) the smaller index of a bonded pair (0 otherwise).
struct Bonds {
  int n = 0;
  std::vector<float> dist;
  std::vector<int32_t> mark;
  float d(int i, int j) const { return dist[static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(j - 1) * n]; }
  int32_t m(int i, int j) const { return mark[static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(j - 1) * n]; }
};

void bond_pass(const Molecule_Desc_Type& mol, float dmin, float dmax, Bonds& b) {
  const int n = mol.n_atoms;
  b.n = n;
  b.dist.assign(static_cast<std::size_t>(n) * static_cast<std::size_t>(n), 0.0f);
  b.mark.assign(static_cast<std::size_t>(n) * static_cast<std::size_t>(n), 0);
  for (int i = 1; i <= n; ++i) {
    const bool hi = is_hydrogen(mol.atom_symbol(i));
    for (int j = i + 1; j <= n; ++j) {
      const float d = klvr_distances_angles::point_distance(mol.atom_coor(i), mol.atom_coor(j));
      if (d < dmin || d > dmax) continue;
      if (hi && is_hydrogen(mol.atom_symbol(j))) continue;
      const std::size_t ij = static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(j - 1) * n;
      const std::size_t ji = static_cast<std::size_t>(j - 1) + static_cast<std::size_t>(i - 1) * n;
      b.dist[ij] = b.dist[ji] = d;
      b.mark[ij] = b.mark[ji] = i;
    }
  }
}

// Some atom after the first has no bonded atom before it.
bool needs_new_order(const Bonds& b) {
  for (int r = 2; r <= b.n; ++r) {
    bool found = false;
    for (int c = 1; c < r && !found; ++c) found = b.m(r, c) > 0;
    if (!found) return true;
  }
  return false;
}

// The scan order: atom 1, then each atom when the scan over the atoms in
// the old numbering first meets one of its partners.
std::vector<int> scan_order(const Bonds& b) {
  std::vector<int> order{1};
  std::vector<char> listed(static_cast<std::size_t>(b.n) + 1, 0);
  listed[1] = 1;
  for (int k = 1; k <= b.n; ++k)
    for (int p = 1; p <= b.n; ++p)
      if (b.m(k, p) > 0 && !listed[static_cast<std::size_t>(p)]) {
        listed[static_cast<std::size_t>(p)] = 1;
        order.push_back(p);
      }
  return order;
}

// Breadth-first order from atom 1 over the bonds: every atom after the
// first is bonded to one listed before it. Atoms the search does not reach
// follow in their old order.
std::vector<int> breadth_first_order(const Bonds& b) {
  std::vector<int> order{1};
  std::vector<char> listed(static_cast<std::size_t>(b.n) + 1, 0);
  listed[1] = 1;
  for (std::size_t head = 0; head < order.size(); ++head) {
    const int k = order[head];
    for (int p = 1; p <= b.n; ++p)
      if (b.m(k, p) > 0 && !listed[static_cast<std::size_t>(p)]) {
        listed[static_cast<std::size_t>(p)] = 1;
        order.push_back(p);
      }
  }
  for (int p = 1; p <= b.n; ++p)
    if (!listed[static_cast<std::size_t>(p)]) order.push_back(p);
  return order;
}

// Every atom from the second has a bonded atom earlier in the order.
bool order_passes(const Bonds& b, const std::vector<int>& order) {
  if (static_cast<int>(order.size()) != b.n) return false;
  for (std::size_t k = 1; k < order.size(); ++k) {
    bool found = false;
    for (std::size_t c = 0; c < k && !found; ++c) found = b.m(order[k], order[c]) > 0;
    if (!found) return false;
  }
  return true;
}

// Completes an order that misses unbonded atoms with them, in their old
// order, so that every position has a source atom.
void complete_order(std::vector<int>& order, int n) {
  std::vector<char> listed(static_cast<std::size_t>(n) + 1, 0);
  for (int k : order) listed[static_cast<std::size_t>(k)] = 1;
  for (int p = 1; p <= n; ++p)
    if (!listed[static_cast<std::size_t>(p)]) order.push_back(p);
}

template <class T>
void permute(rt::Array1<T>& a, const std::vector<int>& order) {
  rt::Array1<T> old = a;
  for (std::size_t k = 0; k < order.size(); ++k) a(static_cast<int>(k) + 1) = old(order[k]);
}

void reorder(Molecule_Desc_Type& mol, const std::vector<int>& order) {
  permute(mol.atom_name, order);
  permute(mol.atom_symbol, order);
  permute(mol.atom_z, order);
  permute(mol.atom_int_pair, order);
  permute(mol.atom_coor, order);
  permute(mol.atom_coor_mult, order);
  permute(mol.atom_coor_code, order);
  permute(mol.atom_biso, order);
  permute(mol.atom_biso_mult, order);
  permute(mol.atom_biso_code, order);
  permute(mol.atom_occ, order);
  permute(mol.atom_occ_mult, order);
  permute(mol.atom_occ_code, order);
  permute(mol.atom_aux_count, order);
  permute(mol.atom_aux_list, order);
  permute(mol.atom_aux_values, order);
  permute(mol.atom_conn, order);
}

}  // namespace

void connectivity(Molecule_Desc_Type& molecule, std::optional<float> dmin_arg, std::optional<float> dmax_arg) {
  const float dmin = dmin_arg.value_or(0.6f);
  const float dmax = dmax_arg.value_or(3.0f);
  if (molecule.coordinates_type[0] != 'C') {
    rt::set_error(err_molecules, err_molecules_mess,
                  "Error in Connectivity: the input molecule is not in Cartesian coordinates");
    return;
  }
  const int n = molecule.n_atoms;
  if (n < 1) return;
  Bonds b;
  bond_pass(molecule, dmin, dmax, b);
  if (needs_new_order(b)) {
    // The scan order where it leaves every atom bonded to an earlier one;
    // otherwise the breadth-first order, which does whenever the molecule
    // is connected.
    std::vector<int> order = scan_order(b);
    if (!order_passes(b, order)) {
      std::vector<int> bfs = breadth_first_order(b);
      if (order_passes(b, bfs)) {
        order = bfs;
      } else {
        complete_order(order, n);
      }
    }
    reorder(molecule, order);
    bond_pass(molecule, dmin, dmax, b);
  }

  // nearest(r, x1, x2, k): among j < k bonded to r and not x1 or x2, the
  // nearest one (lowest index among equal distances), 0 when none.
  auto nearest = [&](int r, int x1, int x2, int k) {
    int best = 0;
    float bd = 0.0f;
    for (int j = 1; j < k; ++j) {
      if (j == x1 || j == x2) continue;
      const float d = b.d(r, j);
      if (d > 0.0f && (best == 0 || d < bd)) {
        best = j;
        bd = d;
      }
    }
    return best;
  };
  // Some j < k with mark(r, j) positive and not x1 or x2.
  auto has_partner = [&](int r, int x1, int x2, int k) {
    for (int j = 1; j < k; ++j) {
      const int32_t m = b.m(r, j);
      if (m > 0 && m != x1 && m != x2) return true;
    }
    return false;
  };
  auto lowest_other = [](int x1, int x2, int k) {
    for (int j = 1; j < k; ++j)
      if (j != x1 && j != x2) return j;
    return 0;
  };

  std::vector<Vec3i> result(static_cast<std::size_t>(n) + 1);
  for (int k = 2; k <= n; ++k) {
    const int n1 = nearest(k, 0, 0, k);
    if (n1 == 0) {
      rt::set_error(err_molecules, err_molecules_mess, "Error in Connectivity: Some Index are zeros");
      return;
    }
    Vec3i& r = result[static_cast<std::size_t>(k)];
    r(1) = n1;
    if (k >= 3) {
      int n2 = 0;
      if (has_partner(n1, n1, 0, k)) {
        n2 = nearest(n1, n1, 0, k);
      } else if (has_partner(k, n1, 0, k)) {
        n2 = nearest(k, n1, 0, k);
      }
      if (n2 == 0) n2 = lowest_other(n1, 0, k);
      r(2) = n2;
      if (k >= 4) {
        int n3 = 0;
        if (has_partner(n2, n1, n2, k)) {
          n3 = nearest(n2, n1, n2, k);
        } else if (has_partner(n1, n1, n2, k)) {
          n3 = nearest(n1, n1, n2, k);
        } else if (has_partner(k, n1, n2, k)) {
          n3 = nearest(k, n1, n2, k);
        }
        if (n3 == 0) n3 = lowest_other(n1, n2, k);
        r(3) = n3;
      }
    }
  }
  for (int k = 1; k <= n; ++k) molecule.atom_conn(k) = result[static_cast<std::size_t>(k)];
}

}  // namespace klvr_molecules
