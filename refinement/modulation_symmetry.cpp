// The phases the operators of a symbol-form phase give its modulations.
#include "refinement/modulation_symmetry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "library/symmetry/crystallographic_symmetry.h"
#include "refinement/refinable_families.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_state.h"

namespace tessaro {

namespace {

namespace cs = klvr_crystallographic_symmetry;

// Within 1e-4 of an integer.
bool integral(double v) { return std::fabs(v - std::round(v)) < 1.0e-4; }

bool reciprocal_lattice_vector(int p, const double d[3]) { return lattice_vector(d, phase_space_groups(p)); }

// Rounding down also brings negative values into the cycle: -0.15 becomes 0.85. A tiny negative
// value can round up to 1.0, which symbol_operator_phase turns into 0 by its integral test.
double fraction(double v) { return v - std::floor(v); }

bool symbol_form(int p) {
  const int jbt = std::abs(phase_control.jbt(p));
  return phase_control.isy(p) == 0 && (jbt == 10 || jbt == 15);
}

rt::Vec3<float> vector_of(int p, int v) {
  return rt::Vec3<float>(propagation_vectors.value(1, v, p), propagation_vectors.value(2, v, p),
                         propagation_vectors.value(3, v, p));
}

// Whether every phase operator s of phase p gives an image of vector v is
// `phase`: the phase of each moment set an atom modulated along v carries
// (one per operator and set; by the symbol that of vector 1) and of each
// displacement matrix a wave along v uses (by the symbol each wave takes
// the phase of its own vector).
bool phases_given_are(int p, int s, int v, float phase) {
  const auto js = static_cast<std::size_t>(s - 1);
  // The counts are clamped to the array sizes, so a set or matrix number that passes the tests
  // below can index the phase arrays.
  const int magmat = std::clamp(phase_control.magmat(p), 0, phase_limits::matrices);
  const int depmat = std::clamp(phase_state.depmat(p), 0, phase_limits::matrices);
  const int first = atoms_before(p) + 1;
  for (int a = first; a < first + atom_count(p); ++a) {
    const auto ja = static_cast<std::size_t>(a - 1);
    const int set = atom_state.mag[ja];
    // Phases are compared modulo one cycle: 1.25 agrees with 0.25, and 0.99999 with 0. Atoms
    // without a moment along v have no say, so a vector that nothing uses passes.
    if (set >= 1 && set <= magmat && carries_moment(a) && atom_in_vector(a, p, v) &&
        !integral(static_cast<double>(phase_state.mag_phase(p)[js][static_cast<std::size_t>(set - 1)]) - phase))
      return false;
    // By the symbol each wave takes the phase of its own vector, so dep_phase, which holds that of
    // vector 1, is not compared.
    if (phase_control.isy(p) == 0) continue;
    const int waves = std::clamp(atom_state.nki[ja], 0, limits::n_waves);
    for (int m = 0; m < waves; ++m) {
      const int u = atom_state.dep[ja][static_cast<std::size_t>(m)];
      if (atom_state.dvek[ja][static_cast<std::size_t>(m)] == v && u >= 1 && u <= depmat &&
          !integral(static_cast<double>(phase_state.dep_phase(p)[js][static_cast<std::size_t>(u - 1)]) - phase))
        return false;
    }
  }
  return true;
}

bool lattice_vector_within(const double d[3], const klvr_crystallographic_symmetry::Spg_Type& g, double tolerance) {
  for (int i = 0; i < 3; ++i)
    if (std::fabs(d[i] - std::round(d[i])) > tolerance) return false;
  // The centring products use the rounded components, so the wider 1e-3 only has to absorb the
  // rounding of the centring vectors: 3 * 0.3333 = 0.9999 still counts as 1. For the centring
  // (1/2, 1/2, 1/2), (1, 1, 0) passes and (1, 0, 0) gives 0.5 and fails.
  const int nc = std::clamp(g.centring_count, 1, static_cast<int>(g.centring_vectors.size()));
  for (int c = 0; c < nc; ++c) {
    const auto& t = g.centring_vectors[static_cast<std::size_t>(c)];
    const double x = std::round(d[0]) * t(1) + std::round(d[1]) * t(2) + std::round(d[2]) * t(3);
    if (std::fabs(x - std::round(x)) > 1.0e-3) return false;
  }
  return true;
}

}  // namespace

bool lattice_vector(const double d[3], const klvr_crystallographic_symmetry::Spg_Type& g) {
  return lattice_vector_within(d, g, 1.0e-4);
}

bool equals_opposite(const rt::Vec3<float>& k, const klvr_crystallographic_symmetry::Spg_Type& g) {
  // Doubling turns "k equals -k" into a lattice test. For k = (0, 0, 1/2), 2k = (0, 0, 1) passes
  // in a primitive group but fails with the centring (1/2, 1/2, 1/2), where k and -k stay
  // distinct.
  const double twice[3] = {2.0 * static_cast<double>(k(1)), 2.0 * static_cast<double>(k(2)),
                           2.0 * static_cast<double>(k(3))};
  return lattice_vector_within(twice, g, 1.0e-5);
}

bool operators_carry_phases(int p) {
  const int isy = phase_control.isy(p);
  return isy == 0 ? symbol_form(p) : isy != -2;
}

rt::Mat3<std::int32_t> phase_operator_rotation(int p, int s) {
  rt::Mat3<std::int32_t> r;
  const int code = phase_state.rot_code(p)[static_cast<std::size_t>(s - 1)];
  const int c = std::abs(code);
  if (c < 1 || c > 36) return r;
  const cs::Mat3i& ref = cs::reference_rotations[static_cast<std::size_t>(c - 1)];
  // A negative code is the reference rotation combined with the inversion, so all nine elements
  // change sign.
  const int sign = code < 0 ? -1 : 1;
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) r(i, j) = sign * ref(i, j);
  return r;
}

Operator_Phase symbol_operator_phase(int p, int s, const rt::Vec3<float>& k) {
  Operator_Phase out;
  const rt::Mat3<std::int32_t> m = phase_operator_rotation(p, s);
  // k' R = k: k' = k R^-1, R^-1 the adjugate over the determinant (+-1).
  int r[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i][j] = m(i + 1, j + 1);
  const int det = r[0][0] * (r[1][1] * r[2][2] - r[1][2] * r[2][1]) -
                  r[0][1] * (r[1][0] * r[2][2] - r[1][2] * r[2][0]) + r[0][2] * (r[1][0] * r[2][1] - r[1][1] * r[2][0]);
  // The zero matrix of an unknown code ends here with kept and onto_star both false.
  // operators_keep_their_images therefore counts such an operator as failing, not as one that
  // leads to another arm.
  if (det != 1 && det != -1) return out;
  int inv[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      // The cyclic indices give each cofactor its sign, and taking a, b from j and u, v from i
      // transposes. Since det is 1 or -1, multiplying by it equals dividing, and the inverse stays
      // in exact integers.
      const int a = (j + 1) % 3, b = (j + 2) % 3, u = (i + 1) % 3, v = (i + 2) % 3;
      inv[i][j] = (r[a][u] * r[b][v] - r[a][v] * r[b][u]) * det;
    }
  const double kv[3] = {k(1), k(2), k(3)};
  double kp[3];
  for (int j = 0; j < 3; ++j) kp[j] = kv[0] * inv[0][j] + kv[1] * inv[1][j] + kv[2] * inv[2][j];
  const double keep[3] = {kp[0] - kv[0], kp[1] - kv[1], kp[2] - kv[2]};
  const double reverse[3] = {kp[0] + kv[0], kp[1] + kv[1], kp[2] + kv[2]};
  // A fourfold axis along c takes k = (0.3, 0, 0) to an arm along b. Neither difference is a
  // lattice vector, so needed and phase stay 0.
  if (!reciprocal_lattice_vector(p, keep) && !reciprocal_lattice_vector(p, reverse)) {
    out.onto_star = true;
    return out;
  }
  const auto& t = phase_state.rot_trans(p)[static_cast<std::size_t>(s - 1)];
  // The product uses k' and not k, which matters when the operator reverses k. With t = (0, 0,
  // 1/2) and k = (0, 0, 0.3), a twofold axis along c gives 0.15, while a glide plane normal to c
  // gives -0.15, hence 0.85.
  const double needed = fraction(kp[0] * t[0] + kp[1] * t[1] + kp[2] * t[2]);
  out.needed = integral(needed) ? 0.0f : static_cast<float>(needed);
  // Where k equals its opposite, twice the phase must be integral, which leaves 0 and 1/2. An
  // operator that fails keeps its value in needed while phase remains 0.
  out.kept = !equals_opposite(k, phase_space_groups(p)) || integral(2.0 * needed);
  if (out.kept) out.phase = out.needed;
  return out;
}

void set_symbol_operator_phases(int p) {
  if (!symbol_form(p) || phase_control.nvk(p) < 1) return;
  const rt::Vec3<float> k = vector_of(p, 1);
  const int n = std::clamp(phase_control.nsym(p), 0, phase_limits::operators);
  for (int s = 1; s <= n; ++s) {
    // An operator that is not kept writes phase 0, so no value of an earlier setting survives in
    // these entries.
    const float phase = symbol_operator_phase(p, s, k).phase;
    const auto js = static_cast<std::size_t>(s - 1);
    if (phase_state.mag_sym_below(p) == 1) phase_state.mag_phase(p)[js][0] = phase;
    if (phase_state.depmat(p) >= 1) phase_state.dep_phase(p)[js][0] = phase;
  }
}

bool operator_keeps(int p, int s, int v) {
  if (!operators_carry_phases(p)) return true;
  const Operator_Phase op = symbol_operator_phase(p, s, vector_of(p, v));
  // The given phases are compared only when kept is true; otherwise op.phase is a placeholder 0
  // that a stored 0 would match.
  return op.kept && phases_given_are(p, s, v, op.phase);
}

bool operators_keep_their_images(int p, int v) {
  if (!operators_carry_phases(p)) return true;
  const int n = std::clamp(phase_control.nsym(p), 0, phase_limits::operators);
  // Operators leading to another arm are passed over first, because operator_keeps returns false
  // for them too and would reject the vector. With no operators the loop is empty and the answer
  // is true.
  for (int s = 1; s <= n; ++s)
    if (!symbol_operator_phase(p, s, vector_of(p, v)).onto_star && !operator_keeps(p, s, v)) return false;
  return true;
}

}  // namespace tessaro
