// What every structure-factor kernel shares: the ten arguments, the gate
// that decides whether derivatives are formed, the factor a derivative
// takes from its parameter's multiplier, the derivative row it adds into,
// and the small services the kernels call (operators of a phase, atom
// slots, tabulated form factors, object form factors).
//
// Every kernel is a template on its real type T: float in the program,
// double in the tests (the state blocks stay float; a double instance reads
// them, works in double and adds its derivatives into deriv_double).
//
// Call (all arguments by reference in the model, by value here where only
// read):
//   kernel(p, i, phase, nsym, nat, offset, cen, h, s2, result)
//     p       pattern number
//     i       reflection number (row of the reflection arrays of pattern p)
//     phase   phase number
//     nsym    operators listed for the phase (without centring copies, and
//             without the inversion when cen = 2)
//     nat     atoms of the phase
//     offset  atoms of the phases before (the phase's are offset+1..offset+nat)
//     cen     1 acentric, 2 centrosymmetric
//     h       scattering vector in reciprocal-lattice units (with k of a satellite)
//     s2      (sin theta / lambda)^2 = 1/(4 d^2)
//     result  out: c_sq x the squared structure factor of the kernel's kind
// A kernel always writes result, never clears the derivative row, and adds
// derivatives only while derivatives_wanted(phase) holds.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/array.h"
#include "refinement/refinement_arrays.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/scattering_state.h"

namespace tessaro {

// The signature shared by the kernels.
template <class T>
using Structure_Factor_Kernel = void (*)(int p, int i, int phase, int nsym, int nat, int offset, int cen,
                                         const rt::Vec3<T>& h, T s2, T& result);

// ---------------------------------------------------------------------------
// State the kernels share that the control-file blocks do not hold
// ---------------------------------------------------------------------------

// True when every atom parameter of the phase is fixed (set by the
// numbering of the refined parameters; false until then).
inline Per_Phase<bool> phase_atoms_fixed{};

// Per phase: column k (1 .. 48) is 1 when -k is equivalent to k (set by the
// run set-up); column 0 is the first-call flag of the magnetic and
// modulated kernels (set by the first of them called in a cycle, cleared by
// the cycle driver at the start of every cycle and by the annealing cost).
inline Per_Phase<std::array<std::int32_t, limits::n_eq + 1>> k_equiv_minus_k{};

// The derivative row of the double instances (the float instances add into
// deriv of the least-squares arrays). Sized by whoever calls them.
inline rt::Array1<double> deriv_double;

namespace sf {

template <class T>
struct Real_Constants {
  static constexpr T two_pi = static_cast<T>(6.2831855);
  static constexpr T degree = static_cast<T>(0.017453292);
};

// Derivatives are formed only when parameters are refined, the run is
// neither a global search nor a simulation (|Cry| < 2) and the phase has a
// refined atom parameter.
inline bool derivatives_wanted(int phase) {
  return run_control.nref_par != 0 && std::abs(run_control.cry) < 2 && !phase_atoms_fixed(phase);
}

// The factor every kernel gives a derivative: the parameter's multiplier
// itself. A quantity coded with multiplier m moves by m times its
// parameter's shift, so the derivative by the parameter is m times the
// derivative by the quantity (refinement/state/chain_multipliers.h).
template <class T>
inline T full_multiplier(float multiplier) {
  return static_cast<T>(multiplier);
}
// The same factor under the name some kernels call it by.
template <class T>
inline T multiplier_sign(float multiplier) {
  return full_multiplier<T>(multiplier);
}

// The derivative row of instance T.
template <class T>
rt::Array1<T>& derivative_row();
template <>
inline rt::Array1<float>& derivative_row<float>() {
  return deriv;
}
template <>
inline rt::Array1<double>& derivative_row<double>() {
  return deriv_double;
}

// Adds v to entry k of the row of instance T (k = 0: nothing).
template <class T>
inline void add_derivative(int k, T v) {
  if (k != 0) derivative_row<T>()(k) += v;
}

// ---------------------------------------------------------------------------
// Atom slots
// ---------------------------------------------------------------------------

template <class T>
inline T atom_value(int a, int q) {
  return static_cast<T>(atom_parameters.values[atom_parameters.idx(a, q)]);
}
inline std::int32_t atom_number(int a, int q) { return atom_parameters.numbers[atom_parameters.idx(a, q)]; }
inline float atom_multiplier(int a, int q) { return atom_parameters.codes[atom_parameters.idx(a, q)]; }

// ---------------------------------------------------------------------------
// Operators of a phase
// ---------------------------------------------------------------------------

// The listed operators of a phase in the kernel's real type: rotation
// (integer-valued) and translation of operator s at [s - 1].
template <class T>
struct Phase_Operators {
  int count = 0;
  std::array<rt::Mat3<T>, phase_limits::operators> rotation{};
  std::array<rt::Vec3<T>, phase_limits::operators> translation{};
};

// The signed reference rotation of an operator code (zero for code 0 or a
// code beyond the 36 reference rotations).
template <class T>
inline rt::Mat3<T> rotation_of_code(int code) {
  rt::Mat3<T> r;
  const int c = code < 0 ? -code : code;
  if (c == 0 || c > 36) return r;
  const auto& ref = klvr_crystallographic_symmetry::reference_rotations[static_cast<std::size_t>(c - 1)];
  const T s = code < 0 ? T(-1) : T(1);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) r(i, j) = s * static_cast<T>(ref(i, j));
  return r;
}

// Fills ops with operators 1 .. n of the phase (n clipped to 0 .. 48).
template <class T>
inline void load_phase_operators(int phase, int n, Phase_Operators<T>& ops) {
  ops.count = n < 0 ? 0 : (n > phase_limits::operators ? phase_limits::operators : n);
  for (int s = 1; s <= ops.count; ++s) {
    const auto j = static_cast<std::size_t>(s - 1);
    ops.rotation[j] = rotation_of_code<T>(phase_state.rot_code(phase)[j]);
    const auto& t = phase_state.rot_trans(phase)[j];
    ops.translation[j] = rt::Vec3<T>(static_cast<T>(t[0]), static_cast<T>(t[1]), static_cast<T>(t[2]));
  }
}

// h = H R (row vector times matrix) and tau = H . t.
template <class T>
inline void rotate_row(const rt::Vec3<T>& h, const rt::Mat3<T>& r, rt::Vec3<T>& out) {
  for (int m = 1; m <= 3; ++m) out(m) = h(1) * r(1, m) + h(2) * r(2, m) + h(3) * r(3, m);
}

// Centring factors of a phase: c_amp = Cen x lattice translations, c_sq its square.
template <class T>
inline T centring_amplitude(int phase) {
  return static_cast<T>(phase_state.sym_factor(phase));
}
inline std::int32_t centring_square(int phase) { return phase_state.sym_factor_sq(phase); }

// ---------------------------------------------------------------------------
// Form factors
// ---------------------------------------------------------------------------

// The tabulated form factor of supplied species s of pattern p at x
// (x = 2000 sin(theta)/lambda = 1000/d): the first value at or below the
// first abscissa, the last at or beyond the last, the straight line of the
// first segment X(i) <= x < X(i+1) in between. v is left as the caller set
// it for a table without points and for an x that falls in no increasing
// segment. No state, no allocation.
template <class T>
inline void interpolate_form_factor(int p, T x, int s, T& v) {
  const Scattering_Record& rec = scattering_tables.record(s, p);
  const int n = rec.table_points < limits::n_form ? rec.table_points : limits::n_form;
  if (n <= 0) return;
  const auto& xs = rec.table_abscissa;
  const auto& ys = rec.species_coefficients;
  if (x <= static_cast<T>(xs[0])) {
    v = static_cast<T>(ys[0]);
    return;
  }
  const auto last = static_cast<std::size_t>(n - 1);
  if (x >= static_cast<T>(xs[last])) {
    v = static_cast<T>(ys[last]);
    return;
  }
  for (std::size_t i = 0; i < last; ++i) {
    const T x0 = static_cast<T>(xs[i]), x1 = static_cast<T>(xs[i + 1]);
    if (x0 <= x && x < x1) {
      const T y0 = static_cast<T>(ys[i]), y1 = static_cast<T>(ys[i + 1]);
      const T slope = (y1 - y0) / (x1 - x0);
      v = (x - x0) * slope + y0;
      return;
    }
  }
}

// The same, as the kernels take it: 0 for a table without points.
template <class T>
inline T interpolate_form_factor(int p, T x, int sp) {
  T v = T(0);
  interpolate_form_factor(p, x, sp, v);
  return v;
}

// Object and harmonic form factors of atoms with a negative species,
// supplied by the scattering set-up: (p, phase, species, atom, s2, h, g_r,
// g_i, dg_r, dg_i), dg_r and dg_i 64 entries each (slot q at [q - 1]), the
// partial derivatives with respect to the atom's slots. The kernels clear
// both arrays before each call. A hook that is needed while unset stops the
// run through routine_not_available (refinement/sinks.h).
template <class T>
using Object_Form_Factor = void (*)(int p, int phase, int species, int atom, T s2, const rt::Vec3<T>& h, T& g_r, T& g_i,
                                    T* dg_r, T* dg_i);

template <class T>
struct Form_Factor_Hooks {
  Object_Form_Factor<T> symmetry_adapted_harmonics = nullptr;  // keyword "SASH"
  Object_Form_Factor<T> generalized_form_factor = nullptr;     // any other keyword
};

template <class T>
Form_Factor_Hooks<T>& form_factor_hooks() {
  static Form_Factor_Hooks<T> hooks;
  return hooks;
}

// The hook for atom a (by its keyword); stops the run when it is unset.
template <class T>
Object_Form_Factor<T> object_form_factor_for(int a) {
  const bool sash = atom_texts.typ[static_cast<std::size_t>(a - 1)].view() == "SASH";
  Object_Form_Factor<T> f =
      sash ? form_factor_hooks<T>().symmetry_adapted_harmonics : form_factor_hooks<T>().generalized_form_factor;
  if (f == nullptr) routine_not_available(sash ? "symmetry_adapted_harmonics" : "generalized_form_factor");
  return f;
}

}  // namespace sf
}  // namespace tessaro
