// Magnetic structure-factor kernels: moments rotated by magnetic operators
// (structure_factor_magnetic and its value form), moments built from basis
// functions (structure_factor_magnetic_basis and its value form), conical
// structures (structure_factor_conical) and multi-helical structures
// (structure_factor_helical); the listing of the Fourier components, the
// multipliers of the commensurate cell and the displacement of a modulated
// atom.
//
// Every kernel follows the contract of kernel_contract.h; the magnetic ones
// scale a derivative by the parameter's whole multiplier. Each writes
// c_amp x its magnetic vector into magnetic_vectors (column i; the
// conical kernel writes none).
#pragma once

#include <array>
#include <cmath>
#include <complex>
#include <cstdint>
#include <optional>

#include "platform/runtime/array.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/structure_factors/kernel_contract.h"

namespace tessaro {

// The 36 moment rotations behind the signed magnetic and displacement
// operator numbers: the 24 proper rotations of the cubic family, then the
// 12 of the hexagonal family. Row r of entry n - 1 is the image of the r-th
// coordinate, stored row by row.
extern const std::array<std::array<std::int32_t, 9>, 36> magnetic_rotation_table;

// sign(n) x table(|n|) as a matrix (zero for n = 0 or |n| > 36).
template <class T>
rt::Mat3<T> magnetic_rotation(int n) {
  rt::Mat3<T> r;
  const int c = n < 0 ? -n : n;
  if (c == 0 || c > 36) return r;
  const auto& t = magnetic_rotation_table[static_cast<std::size_t>(c - 1)];
  const T s = n < 0 ? T(-1) : T(1);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) r(i, j) = s * static_cast<T>(t[static_cast<std::size_t>(3 * (i - 1) + j - 1)]);
  return r;
}

// +1 when H R = H + G for a lattice vector G (R keeps H), -1 when
// H R = -H + G (R reverses it), 0 otherwise. The image of a modulated
// moment by an operator that reverses its vector carries the conjugate
// coefficient with the opposite phase: the kernels and every file that
// writes the images out take it from here.
template <class T>
int image_sign(const rt::Vec3<T>& k, const rt::Mat3<T>& r) {
  rt::Vec3<T> q;
  sf::rotate_row(k, r, q);
  auto lattice = [](T d) { return std::abs(d - std::round(d)) <= T(1e-4); };
  bool keeps = true, reverses = true;
  for (int m = 1; m <= 3; ++m) {
    keeps = keeps && lattice(q(m) - k(m));
    reverses = reverses && lattice(q(m) + k(m));
  }
  return keeps ? 1 : reverses ? -1 : 0;
}

// The magnetic structure-factor vector of reflection i times c_amp, as the
// last magnetic kernel called for it left it (not kept per pattern). Grown
// on demand to the reflection limit of the run.
inline rt::Array2<std::complex<double>> magnetic_vectors;

// The magnetic form factors prepared by the global search for the value
// forms: row (first - i) x Nat + j, column 2.
inline rt::Array2<float> search_form_factors;

// The options of a magnetic kernel call, in their order of the argument
// list: the other chirality (presence only), the domain or twin matrix,
// the translation of a translated domain, the kind ('T' twin, anything else
// a magnetic domain) and the propagation-vector number.
struct Magnetic_Options {
  bool other_chirality = false;
  std::optional<rt::Mat3<std::int32_t>> matrix{};
  std::optional<rt::Vec3<float>> translation{};
  std::optional<char> kind{};
  std::optional<int> kv{};
};

template <class T>
void structure_factor_magnetic(int p, int i, int phase, int nsym, int nat, int offset, int cen, const rt::Vec3<T>& h,
                               T s2, T& result, const Magnetic_Options& opt = {});
template <class T>
void structure_factor_magnetic_value(int p, int first, int i, int phase, int nsym, int nat, int offset, int cen,
                                     const rt::Vec3<T>& h, T s2, T& result, const Magnetic_Options& opt = {});
template <class T>
void structure_factor_magnetic_basis(int p, int i, int phase, int nsym, int nat, int offset, int cen,
                                     const rt::Vec3<T>& h, T s2, T& result, const Magnetic_Options& opt = {});
template <class T>
void structure_factor_magnetic_basis_value(int p, int first, int i, int phase, int nsym, int nat, int offset, int cen,
                                           const rt::Vec3<T>& h, T s2, T& result, const Magnetic_Options& opt = {});
// hkl: the integer indices; h: hkl plus the propagation vector.
template <class T>
void structure_factor_conical(int p, int i, int phase, int nsym, int nat, int offset, int cen,
                              const rt::Vec3<std::int32_t>& hkl, const rt::Vec3<T>& h, T s2, T& result,
                              std::optional<int> kv = std::nullopt);
// perp: when given, receives c_amp x the perpendicular part of the vector.
template <class T>
void structure_factor_helical(int p, int i, int phase, int nsym, int nat, int offset, int cen, const rt::Vec3<T>& h,
                              T s2, T& result, const Magnetic_Options& opt = {},
                              std::array<std::complex<T>, 3>* perp = nullptr);

// Lists the crystallographic components of the Fourier coefficients of a
// phase whose moments are given in spherical coordinates (unit 7).
void write_magnetic_fourier_components(int p, int phase, int offset);
// Smallest multiples of the cell that make the first n propagation vectors
// of the phase commensurate (a vector that only carries moments left out).
void commensurate_cell_multipliers(int phase, int n, rt::Vec3<std::int32_t>& mult);
// Fractional displacement of atom a moved by operator s and translated by
// (na, nb, nc), from its displacement waves: each runs along its image
// vector k R_s^-1 through the image's cells, with the phase operator s
// gives a wave of its vector (as the modulated kernel has them). The image
// through the centre of operator s's (inverted, {-R_s|-t_s}) is displaced
// the opposite way, its wave running along the opposite vector with the
// same phase.
void modulation_displacement(rt::Vec3<float>& u, int phase, int a, int s, int na, int nb, int nc,
                             bool inverted = false);

// ---------------------------------------------------------------------------
// What the magnetic kernels share
// ---------------------------------------------------------------------------
namespace sf::mag {

inline constexpr int slot_magph = 12;

// The first-call flag of the magnetic and modulated kernels of a phase.
inline std::int32_t& first_call_flag(int phase) { return k_equiv_minus_k(phase)[0]; }

// 1 when -k is equivalent to k for vector kv. The zero vector of a main
// reflection is its own opposite (column 0 itself holds the first-call
// flag, not an equivalence).
inline bool minus_k_equivalent(int phase, int kv) {
  if (kv == 0) return true;
  if (kv < 0 || kv > limits::n_eq) return false;
  return k_equiv_minus_k(phase)[static_cast<std::size_t>(kv)] != 0;
}

// True when the Fourier coefficients of vector kv enter conjugated (the
// sign of the imaginary parts and of the phases reversed): kv is the -k
// partner of an earlier vector, either by its place in a list augmented
// with -k or by being the opposite of a vector listed before it. A vector
// equivalent to its own opposite, or one no earlier vector pairs with,
// keeps its coefficients as given, wherever it stands in the list.
bool conjugated_vector(int phase, int kv);

// The cell a, b, c, alpha, beta, gamma of the phase for pattern p.
inline const std::array<float, 6>& phase_pattern_state_cell(int phase, int p) {
  return phase_pattern_state.cell_parameters(phase)(p);
}

// The propagation-vector number of reflection i of pattern p (0 when the
// reflection arrays do not hold it).
inline int reflection_vector(int i, int p) {
  if (!ihkl.allocated() || i < 1 || i > ihkl.rows() || p < 1 || p > ihkl.cols()) return 0;
  return ihkl(i, p);
}

// Cell and reflection quantities of one call.
template <class T>
struct Frame {
  int kv = 0;
  bool twin = false;
  bool domain = false;  // matrix given and kind not 'T'
  rt::Mat3<T> d = rt::Mat3<T>::identity();
  rt::Vec3<T> hp;  // H'
  int cenp = 1;
  // The centre carries time reversal -1 (|Jbt| 10 and 15 given by their
  // symbol): the image through it (x -> -x, m -> -m) is summed as an
  // operator of its own, and Cen' is 1.
  bool reversing_centre = false;
  T w = T(1), sigma = T(-1), u = T(1);
  // The vector is its own opposite: both halves of each moment's wave
  // fall on the one satellite (the operator kernels sum each operator for
  // each half, with the weight 1/2).
  bool both_halves = false;
  T a[3] = {T(1), T(1), T(1)};
  T g[3][3] = {{T(1), T(0), T(0)}, {T(0), T(1), T(0)}, {T(0), T(0), T(1)}};
  T p0 = T(0.2696);
};

template <class T>
Frame<T> make_frame(int p, int i, int phase, int cen, const rt::Vec3<T>& h, const Magnetic_Options& opt,
                    bool take_kv_option) {
  Frame<T> f;
  f.kv = (take_kv_option && opt.kv) ? *opt.kv : reflection_vector(i, p);
  const char kind = (opt.matrix && opt.kind) ? *opt.kind : 'N';
  f.twin = opt.matrix.has_value() && kind == 'T';
  f.domain = opt.matrix.has_value() && kind != 'T';
  if (opt.matrix)
    for (int r = 1; r <= 3; ++r)
      for (int c = 1; c <= 3; ++c) f.d(r, c) = static_cast<T>((*opt.matrix)(r, c));
  if (f.twin) {
    for (int m = 1; m <= 3; ++m) f.hp(m) = f.d(1, m) * h(1) + f.d(2, m) * h(2) + f.d(3, m) * h(3);
  } else {
    f.hp = h;
  }
  const int jbt = phase_control.jbt(phase);
  const int ajbt = jbt < 0 ? -jbt : jbt;
  const int nsym = phase_control.nsym(phase);
  f.cenp = cen;
  if ((ajbt == 10 || ajbt == 15) && cen == 2 && nsym >= 0 && nsym < phase_limits::time_reversal &&
      phase_state.time_rev(phase)[static_cast<std::size_t>(nsym)] == -1) {
    f.cenp = 1;
    f.reversing_centre = true;
  }
  const int nvk = phase_control.nvk(phase);
  const bool equiv = minus_k_equivalent(phase, f.kv);
  f.w = (nvk == 0 || (phase_control.hel(phase) != 1 && equiv)) ? T(1) : T(0.5);
  f.both_halves = nvk != 0 && f.kv != 0 && equiv;
  f.sigma = conjugated_vector(phase, f.kv) ? T(1) : T(-1);
  f.u = opt.other_chirality ? T(-1) : T(1);
  const auto& cell = phase_pattern_state_cell(phase, p);
  for (int m = 0; m < 3; ++m) f.a[m] = static_cast<T>(cell[static_cast<std::size_t>(m)]);
  const T deg = Real_Constants<T>::degree;
  const T ca = std::cos(static_cast<T>(cell[3]) * deg), cb = std::cos(static_cast<T>(cell[4]) * deg),
          cg = std::cos(static_cast<T>(cell[5]) * deg);
  f.g[0][1] = f.g[1][0] = cg;
  f.g[0][2] = f.g[2][0] = cb;
  f.g[1][2] = f.g[2][1] = ca;
  // With the centre in the centring factor of the phase, half of p0 for
  // the sums over both halves of the operators.
  f.p0 = ((ajbt == 10 || ajbt == 15) && cen == 2) ? T(0.1348) : T(0.2696);
  return f;
}

// Magnetic form factor of species sp (column 2) of pattern p.
template <class T>
T magnetic_form_factor(int p, int sp, T s2) {
  if (sp < 1 || sp > limits::n_spe) return T(0);
  const int nsc = pattern_control.nsc(p);
  if (nsc < 0 && sp <= -nsc) return interpolate_form_factor<T>(p, T(2000) * std::sqrt(s2), sp);
  const auto& c = scattering_tables.record(sp, p).species_coefficients;
  return static_cast<T>(c[0]) * std::exp(-static_cast<T>(c[1]) * s2) +
         static_cast<T>(c[2]) * std::exp(-static_cast<T>(c[3]) * s2) +
         static_cast<T>(c[4]) * std::exp(-static_cast<T>(c[5]) * s2) + static_cast<T>(c[6]);
}

// Reduces every refined MagPh (slot) of the phase to its fractional part.
inline void reduce_refined_phases(int nat, int offset, int slot) {
  for (int j = 1; j <= nat; ++j) {
    const int a = offset + j;
    if (atom_number(a, slot) == 0) continue;
    float& v = atom_parameters.value(a, slot);
    v = v - std::trunc(v);
  }
}

// The bracket c_sq x [F.g.F - q^2/(4 s2)] of a complex vector, and its
// gradients with respect to Re F and Im F (imaginary part only for cenp 1).
template <class T>
struct Perp {
  T value = T(0);
  T gr[3] = {T(0), T(0), T(0)}, gi[3] = {T(0), T(0), T(0)};
};

template <class T>
Perp<T> perpendicular_square(const Frame<T>& f, const T fr[3], const T fi[3], T s2, bool gradient) {
  Perp<T> out;
  const T four_s2 = T(4) * s2;
  auto part = [&](const T v[3], T grad[3]) {
    T q = T(0), gg = T(0);
    for (int m = 0; m < 3; ++m) q += f.hp(m + 1) * v[m] / f.a[m];
    for (int m = 0; m < 3; ++m)
      for (int n = 0; n < 3; ++n) gg += f.g[m][n] * v[m] * v[n];
    if (gradient)
      for (int m = 0; m < 3; ++m) {
        T gv = T(0);
        for (int n = 0; n < 3; ++n) gv += f.g[m][n] * v[n];
        grad[m] = T(2) * (gv - q * f.hp(m + 1) / (four_s2 * f.a[m]));
      }
    return gg - q * q / four_s2;
  };
  out.value = part(fr, out.gr);
  if (f.cenp == 1) out.value += part(fi, out.gi);
  return out;
}

// Stores c_amp x F as the magnetic vector of reflection i.
template <class T>
void store_magnetic_vector(int i, T camp, const T fr[3], const T fi[3]) {
  if (i < 1) return;
  if (!magnetic_vectors.allocated() || magnetic_vectors.cols() < i) {
    const int n = i > run_dimensions.maxreflx ? i : run_dimensions.maxreflx;
    rt::Array2<std::complex<double>> grown(3, n);
    if (magnetic_vectors.allocated())
      for (int c = 1; c <= magnetic_vectors.cols(); ++c)
        for (int m = 1; m <= 3; ++m) grown(m, c) = magnetic_vectors(m, c);
    magnetic_vectors = std::move(grown);
  }
  for (int m = 1; m <= 3; ++m)
    magnetic_vectors(m, i) =
        std::complex<double>(static_cast<double>(camp * fr[m - 1]), static_cast<double>(camp * fi[m - 1]));
}

}  // namespace sf::mag
}  // namespace tessaro
