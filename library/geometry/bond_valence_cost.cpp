// The valence of one bond and the cost functions of a configuration.
#include <cmath>

#include "library/geometry/bond_valence.h"
#include "library/geometry/bond_valence_internal.h"
#include "library/geometry/distances_angles.h"

namespace klvr_bond_valence {

namespace {

// Measures how far the valence sums of the atoms lie from their charges. Both cost functions zero
// their outputs, let walk go through the neighbour record, and scale its sums by 100 /
// total_atoms; each passes a lambda that gathers its own like-charge term. Species indices,
// weights, radii and parameter tables must be ready beforehand. If walk refuses the data, the
// error state is set and the cost stays 0.
float sign_of(float x) { return x < 0.0f ? -1.0f : 1.0f; }

float pow18(float x) {
  float r = 1.0f;
  for (int k = 0; k < 18; ++k) r *= x;
  return r;
}

// Walks the bonds and the like-charge pairs of every atom: V_i, the
// deviations (A = sum |r| w, C = sum r^2 w) and extra(3); like(i, j, d) is
// called for every neighbour of like charge sign.
template <class Like>
bool walk(Bv_Atom_Config_Type& config, float& a_sum, float& c_sum, Like like) {
  using klvr_distances_angles::atom_neighbours;
  a_sum = 0.0f;
  c_sum = 0.0f;
  const int n = config.n_atoms;
  if (n < 1) return true;
  if (!config.atoms.allocated() || config.atoms.ubound() < n || atom_neighbours.n_atoms < n ||
      atom_neighbours.n_neighbours.size() < n || !detail::tables_cover(config) ||
      config.radius.size() < config.n_species) {
    rt::set_error(bond_valence_error, bond_valence_message,
                  " The neighbour record or the parameter tables do not describe the bond-valence configuration");
    return false;
  }
  float t = config.tolerance / 100.0f;
  // A tolerance of about 0.1 per cent or less, zero and negative ones included, is taken as 20 per
  // cent.
  if (t <= 0.001f) t = 0.2f;
  for (int i = 1; i <= n; ++i) {
    Atom_Site_Type& ai = config.atoms(i);
    const int pi = ai.calc_indices[0];
    float v = 0.0f, ecn = 0.0f;
    // An atom without a valid species index visits no neighbours, so its valence is 0 and its
    // whole charge counts as deviation.
    const int nn = pi >= 1 && pi <= config.n_species
                       ? std::min(atom_neighbours.n_neighbours(i), atom_neighbours.max_neighbours)
                       : 0;
    for (int k = 1; k <= nn; ++k) {
      const int j = atom_neighbours.neighbour_atom(k, i);
      if (j < 1 || j > n) continue;
      const Atom_Site_Type& aj = config.atoms(j);
      const int pj = aj.calc_indices[0];
      const float d = atom_neighbours.neighbour_dist(k, i);
      if (pj < 1 || pj > config.n_species || d < 0.001f) continue;
      const float rsum = config.radius(pi) + config.radius(pj);
      if (sign_of(aj.charge) == sign_of(ai.charge)) {
        // Radii of 0.8 and 1.40 with a tolerance of 20 accept bonds up to 2.20 x 1.2 = 2.64
        // angstrom. Like-charge pairs have no such limit beyond the reach of the record.
        like(ai.charge, aj.charge, rsum, d);
      } else if (d <= rsum * (1.0f + t)) {
        // A full neighbour at d = d0 adds exactly 1; partial occupancy scales its share.
        v += aj.work_values[0] * std::exp((table_d0(pi, pj) - d) / table_b0(pi, pj));
        ecn += aj.work_values[0];
      }
    }
    ai.work_values[2] = ecn;
    // A sum of 2.7 around a charge of 3 gives r = -0.3; with w = 4 that adds 1.2 to a_sum and 0.36
    // to c_sum.
    const float r = v - std::fabs(ai.charge);
    const float w = static_cast<float>(ai.site_multiplicity) * ai.work_values[0];
    a_sum += std::fabs(r) * w;
    c_sum += r * r * w;
  }
  return true;
}

}  // namespace

void bond_valence(float d0, float b0, float d, float sd, float& s, float& sigma_s) {
  s = std::exp((d0 - d) / b0);
  sigma_s = s * sd / b0;
}

void bvs_cost(Bv_Atom_Config_Type& config, float& cost, float* repulsion, bool root_mean_square) {
  float rep = 0.0f, a = 0.0f, c = 0.0f;
  cost = 0.0f;
  // The factor 0.8 keeps ordinary contacts cheap: at d equal to the radius sum a term is only
  // about 0.018, and it passes 1 below 0.8 of that sum.
  const bool ok = walk(config, a, c, [&rep](float, float, float rsum, float d) { rep += pow18(rsum * 0.8f / d); });
  if (repulsion != nullptr) *repulsion = rep;
  if (!ok || config.total_atoms <= 0.0f) return;
  cost = root_mean_square ? 100.0f * std::sqrt(c / config.total_atoms) : 100.0f * a / config.total_atoms;
}

void bvs_coulomb_cost(Bv_Atom_Config_Type& config, float& cost, float& energy) {
  energy = 0.0f;
  cost = 0.0f;
  float a = 0.0f, c = 0.0f;
  const bool ok = walk(config, a, c,
                       [&energy](float qi, float qj, float rsum, float d) { energy += qi * qj / d + pow18(rsum / d); });
  // The energy is not divided by total_atoms, so it remains valid when the cost is left at 0 for
  // want of atoms.
  if (!ok || config.total_atoms <= 0.0f) return;
  cost = 100.0f * a / config.total_atoms;
}

}  // namespace klvr_bond_valence
