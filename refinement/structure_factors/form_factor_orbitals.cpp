// Form factors of single-shell p, d and f orbitals: one complex
// combination of the real harmonics of the shell, with refinable
// amplitudes and phases, times a hydrogen-like, Slater-type or tabulated
// radial function.
#include <array>
#include <cmath>
#include <cstddef>

#include "refinement/sinks.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/scattering_state.h"
#include "refinement/structure_factors/special_form_factors.h"

namespace tessaro {
namespace sf {

namespace {

constexpr int max_k = 7;       // components of the f shell
constexpr int max_orders = 4;  // <j0> .. <j6>

// The radial code of a density-model atom (second integer of its
// form-factor record; 0 without a record).
int radial_code(int a) {
  const int k = atom_state.spc[static_cast<std::size_t>(a - 1)];
  if (k < 1 || k > limits::n_ff_objects) return 0;
  return atom_state.ff_object[static_cast<std::size_t>(k - 1)].ns[1];
}

}  // namespace

// A phase in degrees reduced to its remainder modulo 360 (sign kept) and
// stored back into its slot.
template <class T>
T reduce_phase_slot(int a, int slot) {
  const T v = static_cast<T>(atom_parameters.value(a, slot));
  const T r = v - T(360) * std::trunc(v / T(360));
  atom_parameters.value(a, slot) = static_cast<float>(r);
  return r;
}
template float reduce_phase_slot<float>(int, int);
template double reduce_phase_slot<double>(int, int);

template <class T>
void shell_orbital_form_factor(int l, int p, int a, T s2, const rt::Vec3<T>& u, T& f_re, T& f_im, Slot_Array<T> der_re,
                               Slot_Array<T> der_im) {
  const T four_pi = static_cast<T>(12.566371);
  const T two_pi = static_cast<T>(6.2831855);
  const T to_rad = static_cast<T>(0.017453292);
  const T c00 = static_cast<T>(0.28209478);
  const int nk = 2 * l + 1;
  const int zeff_slot = 19 + 2 * nk;

  // Parameters; phases reduced and stored back.
  const T occ = atom_value<T>(a, 19);
  std::array<T, max_k> amp{}, phi{};
  amp[0] = atom_value<T>(a, 20);
  for (int k = 1; k < nk; ++k) {
    amp[static_cast<std::size_t>(k)] = atom_value<T>(a, 21 + 2 * (k - 1));
    phi[static_cast<std::size_t>(k)] = reduce_phase_slot<T>(a, 22 + 2 * (k - 1)) * to_rad;
  }
  const T zeff = atom_value<T>(a, zeff_slot);

  T n2 = T(0);
  for (int k = 0; k < nk; ++k) n2 += amp[static_cast<std::size_t>(k)] * amp[static_cast<std::size_t>(k)];
  const T norm = std::sqrt(n2);
  if (norm <= static_cast<T>(1.0e-5)) {
    stop_warning_box("Zero norm of an orbital, nothing is calculated", 0);
    f_re = T(0);
    f_im = T(0);
    if (der_re)
      for (int k = 1; k <= der_re->size(); ++k) (*der_re)(k) = T(0);
    if (der_im)
      for (int k = 1; k <= der_im->size(); ++k) (*der_im)(k) = T(0);
    return;
  }
  std::array<T, max_k> ah{};
  for (int k = 0; k < nk; ++k) ah[static_cast<std::size_t>(k)] = amp[static_cast<std::size_t>(k)] / norm;

  // Radial integrals J_0, J_2, ..., J_2l and their derivatives by Zeff.
  std::array<T, max_orders> jl{}, djl{};
  const rt::View1<T> jv(jl.data(), l + 1), dv(djl.data(), l + 1);
  const T q = T(2) * std::sqrt(s2) * two_pi;
  const int code = radial_code(a);
  if (code < 0) slater_radial_integrals<T>(-code, 2 * l, zeff, q, jv, dv);
  else if (code <= l) {
    require_magnetic_species(a, p, -scattering_tables.magnetic(a, p));
    tabulated_radial_integrals<T>(p, -scattering_tables.magnetic(a, p), s2, jv, dv);
  } else
    hydrogen_radial_integrals<T>(code, l, 2 * l, zeff, q, jv, dv);

  // B_ij = sum over the multipoles of i^L J_L y_LM(u) G_ij(L, M): the form
  // factor is 4 pi Occ sum_ij B_ij a_i a_j cos(phi_i - phi_j); dB the same
  // with dJ_L.
  std::array<std::array<T, max_k>, max_k> b{}, db{};
  for (int k = 0; k < nk; ++k) {
    b[static_cast<std::size_t>(k)][static_cast<std::size_t>(k)] = jl[0] * c00 * c00;
    db[static_cast<std::size_t>(k)][static_cast<std::size_t>(k)] = djl[0] * c00 * c00;
  }
  for (int big = 2; big <= 2 * l; big += 2) {
    const T sign = (big / 2) % 2 == 1 ? T(-1) : T(1);
    const T j = sign * jl[static_cast<std::size_t>(big / 2)];
    const T dj = sign * djl[static_cast<std::size_t>(big / 2)];
    for (int c = 0; c <= 2 * big; ++c) {
      const int m = c == 0 ? 0 : (c + 1) / 2;
      const int pm = c == 0 || c % 2 == 1 ? 1 : -1;
      const T y = real_harmonic<T>(big, m, pm, u);
      if (y == T(0)) continue;
      for (int i = 0; i < nk; ++i)
        for (int k = 0; k < nk; ++k) {
          const T g = static_cast<T>(shell_gaunt(l, big, c, i, k));
          if (g == T(0)) continue;
          b[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)] += j * y * g;
          db[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)] += dj * y * g;
        }
    }
  }

  T s = T(0), ds = T(0);
  std::array<std::array<T, max_k>, max_k> cs{}, sn{};
  for (int i = 0; i < nk; ++i)
    for (int k = 0; k < nk; ++k) {
      const T d = phi[static_cast<std::size_t>(i)] - phi[static_cast<std::size_t>(k)];
      cs[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)] = std::cos(d);
      sn[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)] = std::sin(d);
      const T w = ah[static_cast<std::size_t>(i)] * ah[static_cast<std::size_t>(k)] * std::cos(d);
      s += b[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)] * w;
      ds += db[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)] * w;
    }
  f_re = four_pi * occ * s;
  f_im = T(0);
  (void)der_im;
  if (!der_re) return;

  rt::View1<T>& d = *der_re;
  const T w = four_pi * occ;
  d(19) = four_pi * s;
  d(zeff_slot) = w * ds;
  // Phases, per degree.
  for (int k = 1; k < nk; ++k) {
    T sum = T(0);
    for (int i = 0; i < nk; ++i)
      sum += T(2) * b[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)] * ah[static_cast<std::size_t>(i)] *
             ah[static_cast<std::size_t>(k)] * sn[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)];
    d(22 + 2 * (k - 1)) = w * to_rad * sum;
  }
  // Amplitudes through the normalisation.
  std::array<T, max_k> g{};
  for (int j = 0; j < nk; ++j) {
    T sum = T(0);
    for (int i = 0; i < nk; ++i)
      sum += T(2) * b[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] * ah[static_cast<std::size_t>(i)] *
             cs[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
    g[static_cast<std::size_t>(j)] = w * sum;
  }
  for (int k = 0; k < nk; ++k) {
    T sum = T(0);
    for (int j = 0; j < nk; ++j) {
      const T jac = ((k == j ? T(1) : T(0)) - ah[static_cast<std::size_t>(k)] * ah[static_cast<std::size_t>(j)]) / norm;
      sum += jac * g[static_cast<std::size_t>(j)];
    }
    d(k == 0 ? 20 : 21 + 2 * (k - 1)) = sum;
  }
}

template void shell_orbital_form_factor<float>(int, int, int, float, const rt::Vec3<float>&, float&, float&,
                                               Slot_Array<float>, Slot_Array<float>);
template void shell_orbital_form_factor<double>(int, int, int, double, const rt::Vec3<double>&, double&, double&,
                                                Slot_Array<double>, Slot_Array<double>);

}  // namespace sf
}  // namespace tessaro
