// Form factor of a SASH atom: a density on a sphere of radius R around the
// site whose angular part is a short series of real spherical or cubic
// harmonics in a local frame of the site.
#include <cmath>
#include <complex>
#include <cstddef>
#include <span>

#include "library/math/harmonics.h"
#include "library/reflections/reflections_utilities.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/global_state.h"
#include "refinement/structure_factors/generalised_form_factors.h"
#include "refinement/structure_factors/kernel_contract.h"
#include "refinement/structure_factors/special_form_factors.h"

namespace tessaro {
namespace sf {

namespace {

// Highest harmonic order l that is evaluated. Larger orders are clamped to it, which keeps the
// reads of the Bessel arrays, sized max_order + 2, in range.
constexpr int max_order = 19;

// i^l
template <class T>
std::complex<T> i_power(int l) {
  // The double modulo also brings a negative l into 0 to 3: l = 5 gives 1 and so i, l = -1 gives 3
  // and so -i.
  switch (((l % 4) + 4) % 4) {
    case 0: return {T(1), T(0)};
    case 1: return {T(0), T(1)};
    case 2: return {T(-1), T(0)};
    default: return {T(0), T(-1)};
  }
}

// Only the float version calls the library routine; the double version does the same steps itself
// to keep its precision. There a zero h skips the division and comes back as the zero vector.
template <class T>
rt::Vec3<T> unit_reciprocal(const rt::Vec3<T>& h, int phase) {
  const auto& cell = phase_cells(phase);
  if constexpr (std::is_same_v<T, float>) {
    return klvr_reflections_utilities::unit_cart_hklr(h, cell);
  } else {
    rt::Vec3<T> v;
    for (int i = 1; i <= 3; ++i)
      v(i) = static_cast<T>(cell.Orth_Cr_cel(i, 1)) * h(1) + static_cast<T>(cell.Orth_Cr_cel(i, 2)) * h(2) +
             static_cast<T>(cell.Orth_Cr_cel(i, 3)) * h(3);
    const T n = std::sqrt(v(1) * v(1) + v(2) * v(2) + v(3) * v(3));
    if (n > T(0))
      for (int i = 1; i <= 3; ++i) v(i) /= n;
    return v;
  }
}

}  // namespace

// Multiplies the atom's own scattering factor g by a sum over harmonics, coefficient x i^l x
// j_l(qR) x y(direction), and returns its real and imaginary parts. Slot 19 holds R, slot 20 the
// amplitude and slots 21 onwards the coefficients. An atom without a SASH object leaves early with
// 1 + 0i and zero derivatives.
template <class T>
void symmetry_adapted_harmonics(int p, int phase, int species, int atom, T s2, const rt::Vec3<T>& h, T& fr, T& fi,
                                T* dr, T* di) {
  fr = T(1);
  fi = T(0);
  if (dr != nullptr)
    for (int q = 0; q < 64; ++q) dr[q] = T(0);
  if (di != nullptr)
    for (int q = 0; q < 64; ++q) di[q] = T(0);
  const int spc = atom_state.spc[static_cast<std::size_t>(atom - 1)];
  if (spc < 1 || spc > limits::n_sash) return;
  const Sash_Object& o = atom_state.sash_object[static_cast<std::size_t>(spc - 1)];
  const int n = o.n < 0 ? 0 : (o.n > limits::n_sash_terms ? limits::n_sash_terms : o.n);

  // q = 4 pi sqrt(s2), that is 4 pi sin theta / lambda.
  const T q = static_cast<T>(12.566370614359172) * std::sqrt(s2);
  const int k = species < 0 ? -species : species;
  const Scattering_Record& rec = scattering_tables.record(k, p);
  const auto& c = rec.species_coefficients;
  // c[8] is the constant term and c[0] to c[7] are four pairs of Gaussian height and exponent; f'
  // is added before the electron conversion below, so it enters that too.
  T fx = static_cast<T>(c[8]) + static_cast<T>(rec.dfp);
  for (std::size_t m = 0; m < 4; ++m) fx += static_cast<T>(c[2 * m]) * std::exp(-static_cast<T>(c[2 * m + 1]) * s2);
  const int jtyp = phase_control.job_phase(phase)(p);
  if (std::abs(jtyp) == 4) fx = static_cast<T>(0.023934) * (static_cast<T>(c[10]) - fx) / s2;
  const T amp = atom_value<T>(atom, 20);
  // The factor is sqrt(4 pi), the inverse of the normalised Y00. g0 stays apart from the amplitude
  // so that the slot 20 derivative needs no division and holds at zero amplitude.
  const std::complex<T> g0 = static_cast<T>(3.5449077018110318) * std::complex<T>(fx, static_cast<T>(rec.dfpp));
  const std::complex<T> g = amp * g0;

  // Direction in the local frame (the matrix is stored by columns).
  const rt::Vec3<T> u = unit_reciprocal<T>(h, phase);
  rt::Vec3<T> w;
  for (int i = 1; i <= 3; ++i) {
    T s = T(0);
    // Row i, column j sits at (j - 1) * 3 + (i - 1): row 2, column 3 is element 7.
    for (int j = 1; j <= 3; ++j) s += static_cast<T>(o.matrix[static_cast<std::size_t>((j - 1) * 3 + (i - 1))]) * u(j);
    w(i) = s;
  }
  const bool ylmp = o.kind.view() == "ylmp";
  std::array<T, limits::n_sash_terms> y{};
  for (int j = 0; j < n; ++j) {
    const auto& t = o.terms[static_cast<std::size_t>(j)];
    if (ylmp) {
      y[static_cast<std::size_t>(j)] = real_harmonic<T>(t[0], t[1], t[2], w);
    } else {
      // The cubic harmonics are evaluated in single precision, even in the double version.
      const rt::Vec3<float> wf(static_cast<float>(w(1)), static_cast<float>(w(2)), static_cast<float>(w(3)));
      y[static_cast<std::size_t>(j)] = static_cast<T>(klvr_harmonics::cubic_harmonic_unitvec(t[0], t[1], wf));
    }
  }

  // Spherical Bessel functions up to the order of the last term.
  std::array<double, max_order + 2> jl{}, djl{};
  // The Bessel series stops at the order of the last term, so the terms must be listed with their
  // highest l last.
  int lmax = n > 0 ? o.terms[static_cast<std::size_t>(n - 1)][0] : 0;
  lmax = lmax < 0 ? 0 : (lmax > max_order ? max_order : lmax);
  const T x = q * atom_value<T>(atom, 19);
  int reached = 0;
  klvr_harmonics::spherical_bessel_series(lmax, static_cast<double>(x), reached, std::span<double>(jl),
                                          std::span<double>(djl));

  std::complex<T> sum(0), dsum(0);
  std::array<std::complex<T>, limits::n_sash_terms> term{};
  for (int j = 0; j < n; ++j) {
    int l = o.terms[static_cast<std::size_t>(j)][0];
    l = l < 0 ? 0 : (l > max_order ? max_order : l);
    const auto ju = static_cast<std::size_t>(j);
    const std::complex<T> il = i_power<T>(l);
    // Kept without its coefficient, because this product times g is the derivative for slot 21 +
    // j.
    term[ju] = il * static_cast<T>(jl[static_cast<std::size_t>(l)]) * y[ju];
    sum += atom_value<T>(atom, 21 + j) * term[ju];
    dsum += atom_value<T>(atom, 21 + j) * il * static_cast<T>(djl[static_cast<std::size_t>(l)]) * y[ju];
  }
  const std::complex<T> f = g * sum;
  fr = f.real();
  fi = f.imag();

  if (!(derivatives_wanted(phase) && dr != nullptr && di != nullptr)) return;
  // A slot without a parameter number keeps the zero set on entry.
  auto store = [&](int slot, std::complex<T> d) {
    if (atom_number(atom, slot) == 0) return;
    dr[slot - 1] = d.real();
    di[slot - 1] = d.imag();
  };
  // Chain rule: the Bessel argument is qR, so the derivative with respect to R brings out a factor
  // q.
  store(19, g * q * dsum);
  store(20, g0 * sum);
  for (int j = 0; j < n; ++j) store(21 + j, g * term[static_cast<std::size_t>(j)]);
}

template void symmetry_adapted_harmonics<float>(int, int, int, int, float, const rt::Vec3<float>&, float&, float&,
                                                float*, float*);
template void symmetry_adapted_harmonics<double>(int, int, int, int, double, const rt::Vec3<double>&, double&, double&,
                                                 double*, double*);

}  // namespace sf
}  // namespace tessaro
