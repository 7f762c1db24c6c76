// Magnetic structure factor of elliptic helices carried to the cell by the
// magnetic operators of the phase.
#include <array>
#include <cmath>
#include <complex>

#include "refinement/structure_factors/magnetic_operator_sums.h"
#include "refinement/structure_factors/structure_factor_magnetic.h"

namespace tessaro {
namespace {

using sf::mag::Frame;

// Helix slots.
constexpr int slot_mr = 6, slot_mi = 7, slot_chi = 8, slot_phi = 9, slot_theta = 10;

template <class T>
struct Helix {
  // Components along the cell edges of R = Mr u and I = Mi v, of the unit
  // semi-axes, and of the derivatives of R and I by Chi, Phi, Theta.
  T r[3] = {}, im[3] = {}, r_unit[3] = {}, i_unit[3] = {};
  // First index: 0 Chi, 1 Phi, 2 Theta, in slot order; second: the cell edge. The values are per
  // degree and already carry Mr or Mi.
  T dr[3][3] = {}, di[3][3] = {};
};

// Indexed by the atom's global number less one, so phases with separate offsets fill separate
// entries.
template <class T>
using Helices = std::array<Helix<T>, limits::nats>;

// Fills entries offset to offset + nat - 1; the index is not checked, so offset + nat must not
// exceed limits::nats.
template <class T>
void prepare_helices(int phase, int nat, int offset, const Frame<T>& fr, Helices<T>& helices) {
  const rt::Mat3<float>& e = phase_cells(phase).Orth_Cr_cel;
  const T deg = sf::Real_Constants<T>::degree;
  for (int j = 1; j <= nat; ++j) {
    const int a = offset + j;
    Helix<T>& hx = helices[static_cast<std::size_t>(a - 1)];
    const T mr = sf::atom_value<T>(a, slot_mr), mi = sf::atom_value<T>(a, slot_mi);
    const T ch = sf::atom_value<T>(a, slot_chi) * deg, ph = sf::atom_value<T>(a, slot_phi) * deg,
            th = sf::atom_value<T>(a, slot_theta) * deg;
    const T cf = std::cos(ph), sf_ = std::sin(ph), ct = std::cos(th), st = std::sin(th), cc = std::cos(ch),
            sc = std::sin(ch);
    // u and v are orthonormal, and u x v points along the polar angles Theta, Phi. With all angles
    // zero u = (1, 0, 0) and v = (0, 1, 0); Theta = 90 alone gives u = (0, 0, -1), v still (0, 1,
    // 0), and the axis along x.
    const T u[3] = {cf * ct * cc - sf_ * sc, sf_ * ct * cc + cf * sc, -st * cc};
    // v is u with Chi advanced by 90 degrees, hence du/dChi = v and dv/dChi = -u in the tables
    // below.
    const T v[3] = {-cf * ct * sc - sf_ * cc, cf * cc - sf_ * ct * sc, st * sc};
    // d/dChi, d/dPhi, d/dTheta of u and v (per radian).
    const T du[3][3] = {{v[0], v[1], v[2]},
                        {-sf_ * ct * cc - cf * sc, cf * ct * cc - sf_ * sc, T(0)},
                        {-cf * st * cc, -sf_ * st * cc, -ct * cc}};
    const T dv[3][3] = {{-u[0], -u[1], -u[2]},
                        {sf_ * ct * sc - cf * cc, -sf_ * cc - cf * ct * sc, T(0)},
                        {cf * st * sc, sf_ * st * sc, ct * sc}};
    sf::mag::to_cell_edges(e, fr.a, u, hx.r_unit);
    sf::mag::to_cell_edges(e, fr.a, v, hx.i_unit);
    for (int c = 0; c < 3; ++c) {
      hx.r[c] = mr * hx.r_unit[c];
      hx.im[c] = mi * hx.i_unit[c];
    }
    for (int q = 0; q < 3; ++q) {
      T t1[3], t2[3];
      sf::mag::to_cell_edges(e, fr.a, du[q], t1);
      sf::mag::to_cell_edges(e, fr.a, dv[q], t2);
      for (int c = 0; c < 3; ++c) {
        // The angle slots hold degrees, so deg turns the per-radian slopes into per-degree ones.
        hx.dr[q][c] = deg * mr * t1[c];
        hx.di[q][c] = deg * mi * t2[c];
      }
    }
  }
}

}  // namespace

// Sums the atoms' contributions, projects the total perpendicular to H', then reuses the same sums
// for the derivatives. result and perp_out are written before the early return, so value-only
// calls get both.
template <class T>
void structure_factor_helical(int p, int i, int phase, int nsym, int nat, int offset, int cen, const rt::Vec3<T>& h,
                              T s2, T& result, const Magnetic_Options& opt, std::array<std::complex<T>, 3>* perp_out) {
  auto& wk = sf::mag::kernel_work<T, Helices<T>>();
  const Frame<T> fr = sf::mag::make_frame<T>(p, i, phase, cen, h, opt, true);
  // An unconjugated vector of the given chirality has sigma = -1 and u = 1, so w = 0.5 and apply
  // passes -0.5. Conjugation or the other chirality flips the sign; both together cancel.
  const T w = T(-0.5) * fr.sigma * fr.u;
  const bool deriv = sf::derivatives_wanted(phase);

  // Later calls reuse the stored helices until the flag is back at 0, so changed moduli or angles
  // have no effect before that.
  if (sf::mag::first_call_flag(phase) == 0) {
    sf::mag::reduce_refined_phases(nat, offset, sf::mag::slot_magph);
    prepare_helices<T>(phase, nat, offset, fr, wk.moments);
    sf::mag::first_call_flag(phase) = 1;
  }

  sf::mag::Operator_Sums<T>& o = wk.sums;
  sf::mag::load_operators<T>(phase, nsym, fr, o);

  // The sums m acting on the helix 0.5 R + i w I of moments (r, im): real
  // and imaginary parts.
  auto apply = [&](const sf::mag::Sum_Matrices<T>& m, const T r[3], const T im[3], T f, T out_r[3], T out_i[3]) {
    // Linear in (r, im), which lets the derivative loop pass slopes in place of moments.
    sf::mag::moment_sum(m, r, im, f, T(0.5), -w, fr.cenp == 1, out_r, out_i);
  };

  T mr[3] = {T(0), T(0), T(0)}, mi[3] = {T(0), T(0), T(0)};
  for (int j = 1; j <= nat; ++j) {
    const int a = offset + j;
    const auto ja = static_cast<std::size_t>(a - 1);
    if (!sf::mag::atom_operator_sums<T>(a, phase, fr, opt, o)) continue;
    const T fm = sf::mag::magnetic_form_factor<T>(p, scattering_tables.magnetic(a, p), s2);
    sf::mag::atom_factors<T>(a, fr, fm, s2, o);
    T cr[3], ci[3];
    const Helix<T>& hx = wk.moments[ja];
    apply(o.sums[ja], hx.r, hx.im, o.f[ja], cr, ci);
    for (int c = 0; c < 3; ++c) {
      mr[c] += cr[c];
      mi[c] += ci[c];
    }
  }

  const T camp = sf::centring_amplitude<T>(phase);
  const T csq = static_cast<T>(sf::centring_square(phase));
  sf::mag::store_magnetic_vector(i, camp, mr, mi);
  T mi_value[3];
  for (int c = 0; c < 3; ++c) mi_value[c] = fr.cenp == 1 ? mi[c] : T(0);
  // Divides by s2, which must be above zero. With a = b = 5, right angles, H' = (1, 0, 0) and s2 =
  // 0.01, a sum of 2 along a gives 4 - 0.4^2/0.04 = 0, while 2 along b gives 4.
  const sf::mag::Perp<T> perp = sf::mag::perpendicular_square(fr, mr, mi_value, s2, deriv);
  result = csq * perp.value;

  if (perp_out != nullptr) {
    // M - e (M.e) in fractional components, e = H'/(2s) carried to the
    // direct lattice by the reciprocal metric.
    const auto& gr = phase_cells(phase).GR;
    const T two_s = T(2) * std::sqrt(s2);
    T ed[3];
    for (int m = 1; m <= 3; ++m)
      ed[m - 1] = (static_cast<T>(gr(m, 1)) * fr.hp(1) + static_cast<T>(gr(m, 2)) * fr.hp(2) +
                   static_cast<T>(gr(m, 3)) * fr.hp(3)) /
                  two_s;
    // Fractional components pair directly with the indices of H', so this product needs no metric.
    std::complex<T> dot(T(0), T(0));
    std::array<std::complex<T>, 3> mf;
    for (int m = 0; m < 3; ++m) {
      mf[static_cast<std::size_t>(m)] = std::complex<T>(mr[m], mi[m]) / fr.a[m];
      dot += mf[static_cast<std::size_t>(m)] * fr.hp(m + 1) / two_s;
    }
    // Multiplying by the cell edge undoes the division above, giving components along the edges
    // again.
    for (int m = 0; m < 3; ++m)
      (*perp_out)[static_cast<std::size_t>(m)] = camp * fr.a[m] * (mf[static_cast<std::size_t>(m)] - ed[m] * dot);
  }
  if (!deriv) return;

  for (int j = 1; j <= nat; ++j) {
    const int a = offset + j;
    const auto ja = static_cast<std::size_t>(a - 1);
    if (!o.used[ja]) continue;
    const Helix<T>& hx = wk.moments[ja];
    const sf::mag::Atom_Derivatives<T> d{a, fr, o, perp, csq, s2};
    auto change = [&](const sf::mag::Sum_Matrices<T>& m, T f, T out_r[3], T out_i[3]) {
      apply(m, hx.r, hx.im, f, out_r, out_i);
    };
    d.positions_biso_occ(opt, change);
    const sf::mag::Sum_Matrices<T>& sv = o.sums[ja];
    const T f = o.f[ja];
    const T zero[3] = {T(0), T(0), T(0)};
    T dr[3], di[3];
    // R is linear in Mr, so its slope is the unit axis, which stays usable when Mr is zero.
    apply(sv, hx.r_unit, zero, f, dr, di);
    d.add(slot_mr, dr, di);
    apply(sv, zero, hx.i_unit, f, dr, di);
    d.add(slot_mi, dr, di);
    for (int q = 0; q < 3; ++q) {
      // An angle turns both semi-axes, so their slopes go in together; slot_chi + q needs the
      // three angle slots consecutive.
      apply(sv, hx.dr[q], hx.di[q], f, dr, di);
      d.add(slot_chi + q, dr, di);
    }
    d.magnetic_phase(change);
  }
}

template void structure_factor_helical<float>(int, int, int, int, int, int, int, const rt::Vec3<float>&, float, float&,
                                              const Magnetic_Options&, std::array<std::complex<float>, 3>*);
template void structure_factor_helical<double>(int, int, int, int, int, int, int, const rt::Vec3<double>&, double,
                                               double&, const Magnetic_Options&, std::array<std::complex<double>, 3>*);

}  // namespace tessaro
