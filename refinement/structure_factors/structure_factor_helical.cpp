// Magnetic structure factor of elliptic helices carried to the cell by the
// magnetic operators of the phase.
#include <array>
#include <cmath>
#include <complex>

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
  T dr[3][3] = {}, di[3][3] = {};
};

template <class T>
struct Helical_Work {
  std::array<Helix<T>, limits::nats> helix{};
  sf::Phase_Operators<T> ops;
  std::array<rt::Vec3<T>, phase_limits::operators> hs{};
  std::array<T, phase_limits::operators> tau{};
  std::array<std::array<rt::Mat3<T>, limits::nmagm>, phase_limits::operators> rot{};
  std::array<std::array<T, phase_limits::operators>, limits::nats> c{}, s{};
  std::array<rt::Mat3<T>, limits::nats> cm{}, sm{};  // C (with Cen'), the full sine sum
  std::array<T, limits::nats> f{}, f_unit_occ{};
  std::array<bool, limits::nats> used{};
};

template <class T>
Helical_Work<T>& helical_work() {
  static auto* w = new Helical_Work<T>();
  return *w;
}

template <class T>
void to_edges(const rt::Mat3<float>& e, const T a[3], const T v[3], T out[3]) {
  for (int m = 1; m <= 3; ++m) {
    T s = T(0);
    for (int n = 1; n <= 3; ++n) s += static_cast<T>(e(m, n)) * v[n - 1];
    out[m - 1] = a[m - 1] * s;
  }
}

template <class T>
void prepare_helices(int phase, int nat, int offset, const Frame<T>& fr, Helical_Work<T>& wk) {
  const rt::Mat3<float>& e = phase_cells(phase).Orth_Cr_cel;
  const T deg = sf::Real_Constants<T>::degree;
  for (int j = 1; j <= nat; ++j) {
    const int a = offset + j;
    Helix<T>& hx = wk.helix[static_cast<std::size_t>(a - 1)];
    const T mr = sf::atom_value<T>(a, slot_mr), mi = sf::atom_value<T>(a, slot_mi);
    const T ch = sf::atom_value<T>(a, slot_chi) * deg, ph = sf::atom_value<T>(a, slot_phi) * deg,
            th = sf::atom_value<T>(a, slot_theta) * deg;
    const T cf = std::cos(ph), sf_ = std::sin(ph), ct = std::cos(th), st = std::sin(th), cc = std::cos(ch),
            sc = std::sin(ch);
    const T u[3] = {cf * ct * cc - sf_ * sc, sf_ * ct * cc + cf * sc, -st * cc};
    const T v[3] = {-cf * ct * sc - sf_ * cc, cf * cc - sf_ * ct * sc, st * sc};
    // d/dChi, d/dPhi, d/dTheta of u and v (per radian).
    const T du[3][3] = {{v[0], v[1], v[2]},
                        {-sf_ * ct * cc - cf * sc, cf * ct * cc - sf_ * sc, T(0)},
                        {-cf * st * cc, -sf_ * st * cc, -ct * cc}};
    const T dv[3][3] = {{-u[0], -u[1], -u[2]},
                        {sf_ * ct * sc - cf * cc, -sf_ * cc - cf * ct * sc, T(0)},
                        {cf * st * sc, sf_ * st * sc, ct * sc}};
    to_edges(e, fr.a, u, hx.r_unit);
    to_edges(e, fr.a, v, hx.i_unit);
    for (int c = 0; c < 3; ++c) {
      hx.r[c] = mr * hx.r_unit[c];
      hx.im[c] = mi * hx.i_unit[c];
    }
    for (int q = 0; q < 3; ++q) {
      T t1[3], t2[3];
      to_edges(e, fr.a, du[q], t1);
      to_edges(e, fr.a, dv[q], t2);
      for (int c = 0; c < 3; ++c) {
        hx.dr[q][c] = deg * mr * t1[c];
        hx.di[q][c] = deg * mi * t2[c];
      }
    }
  }
}

template <class T>
void mat_vec(const rt::Mat3<T>& m, const T v[3], T out[3]) {
  for (int r = 1; r <= 3; ++r) out[r - 1] = m(r, 1) * v[0] + m(r, 2) * v[1] + m(r, 3) * v[2];
}

}  // namespace

template <class T>
void structure_factor_helical(int p, int i, int phase, int nsym, int nat, int offset, int cen, const rt::Vec3<T>& h,
                              T s2, T& result, const Magnetic_Options& opt, std::array<std::complex<T>, 3>* perp_out) {
  Helical_Work<T>& wk = helical_work<T>();
  const Frame<T> fr = sf::mag::make_frame<T>(p, i, phase, cen, h, opt, true);
  const T two_pi = sf::Real_Constants<T>::two_pi;
  const T w = T(-0.5) * fr.sigma * fr.u;
  const bool deriv = sf::derivatives_wanted(phase);
  const T cenp = static_cast<T>(fr.cenp);

  if (sf::mag::first_call_flag(phase) == 0) {
    sf::mag::reduce_refined_phases(nat, offset, sf::mag::slot_magph);
    prepare_helices<T>(phase, nat, offset, fr, wk);
    sf::mag::first_call_flag(phase) = 1;
  }

  const int ns = nsym < 0 ? 0 : (nsym > phase_limits::operators ? phase_limits::operators : nsym);
  sf::load_phase_operators<T>(phase, ns, wk.ops);
  int magmat = phase_control.magmat(phase);
  if (magmat > limits::nmagm) magmat = limits::nmagm;
  for (int s = 1; s <= ns; ++s) {
    const auto js = static_cast<std::size_t>(s - 1);
    if (s == 1) {
      wk.hs[0] = fr.hp;
      wk.tau[0] = T(0);
    } else {
      sf::rotate_row(fr.hp, wk.ops.rotation[js], wk.hs[js]);
      const auto& t = wk.ops.translation[js];
      wk.tau[js] = fr.hp(1) * t(1) + fr.hp(2) * t(2) + fr.hp(3) * t(3);
    }
    for (int jm = 1; jm <= magmat; ++jm) {
      rt::Mat3<T> m = magnetic_rotation<T>(phase_state.mag_code(phase)[js][static_cast<std::size_t>(jm - 1)]);
      if (fr.domain) {
        rt::Mat3<T> md;
        for (int r = 1; r <= 3; ++r)
          for (int c = 1; c <= 3; ++c) md(r, c) = m(r, 1) * fr.d(1, c) + m(r, 2) * fr.d(2, c) + m(r, 3) * fr.d(3, c);
        m = md;
      }
      wk.rot[js][static_cast<std::size_t>(jm - 1)] = m;
    }
  }

  // (C + iS).(0.5 R + i w I) for moments (r, im): real and imaginary parts.
  auto apply = [&](const rt::Mat3<T>& cmat, const rt::Mat3<T>& smat, const T r[3], const T im[3], T f, T out_r[3],
                   T out_i[3]) {
    T cr[3], ci[3], sr[3], si[3];
    mat_vec(cmat, r, cr);
    mat_vec(cmat, im, ci);
    mat_vec(smat, r, sr);
    mat_vec(smat, im, si);
    for (int c = 0; c < 3; ++c) {
      out_r[c] = f * (T(0.5) * cr[c] - w * si[c]);
      out_i[c] = f * (T(0.5) * sr[c] + w * ci[c]);
    }
  };

  T mr[3] = {T(0), T(0), T(0)}, mi[3] = {T(0), T(0), T(0)};
  for (int j = 1; j <= nat; ++j) {
    const int a = offset + j;
    const auto ja = static_cast<std::size_t>(a - 1);
    wk.used[ja] = false;
    if (!sf::mag::carries_moment(a) || !sf::mag::atom_in_vector(a, phase, fr.kv)) continue;
    const int set = atom_state.mag[ja];
    if (set < 1 || set > magmat) continue;
    wk.used[ja] = true;
    T x[3] = {sf::atom_value<T>(a, 1), sf::atom_value<T>(a, 2), sf::atom_value<T>(a, 3)};
    if (opt.translation) {
      T xt[3];
      mat_vec(fr.d, x, xt);
      for (int c = 0; c < 3; ++c) x[c] = xt[c] + static_cast<T>((*opt.translation)(c + 1));
    }
    T beta[6];
    for (int q = 0; q < 6; ++q) beta[q] = sf::atom_value<T>(a, 13 + q);
    const T magph = sf::atom_value<T>(a, sf::mag::slot_magph);
    rt::Mat3<T> cmat, smat;
    for (int s = 1; s <= ns; ++s) {
      const auto js = static_cast<std::size_t>(s - 1);
      const rt::Vec3<T>& hv = wk.hs[js];
      const T psi = static_cast<T>(phase_state.mag_phase(phase)[js][static_cast<std::size_t>(set - 1)]);
      const T tt =
          std::exp(-(beta[0] * hv(1) * hv(1) + beta[1] * hv(2) * hv(2) + beta[2] * hv(3) * hv(3) +
                     T(2) * beta[3] * hv(1) * hv(2) + T(2) * beta[4] * hv(1) * hv(3) + T(2) * beta[5] * hv(2) * hv(3)));
      const T ph = two_pi * (fr.sigma * (psi + magph) + wk.tau[js] + hv(1) * x[0] + hv(2) * x[1] + hv(3) * x[2]);
      const T cs = tt * std::cos(ph), sn = tt * std::sin(ph);
      wk.c[ja][js] = cs;
      wk.s[ja][js] = sn;
      const rt::Mat3<T>& mm = wk.rot[js][static_cast<std::size_t>(set - 1)];
      for (int q = 0; q < 9; ++q) {
        cmat.m[q] += cs * mm.m[q];
        smat.m[q] += sn * mm.m[q];
      }
    }
    for (int q = 0; q < 9; ++q) cmat.m[q] *= cenp;
    const T fm = sf::mag::magnetic_form_factor<T>(p, scattering_tables.magnetic(a, p), s2);
    const T fu = fr.p0 * std::exp(-sf::atom_value<T>(a, 4) * s2) * fm;
    const T f = fr.p0 * sf::atom_value<T>(a, 5) * std::exp(-sf::atom_value<T>(a, 4) * s2) * fm;
    wk.cm[ja] = cmat;
    wk.sm[ja] = smat;
    wk.f[ja] = f;
    wk.f_unit_occ[ja] = fu;
    const rt::Mat3<T> sval = fr.cenp == 1 ? smat : rt::Mat3<T>();
    T cr[3], ci[3];
    apply(cmat, sval, wk.helix[ja].r, wk.helix[ja].im, f, cr, ci);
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
    std::complex<T> dot(T(0), T(0));
    std::array<std::complex<T>, 3> mf;
    for (int m = 0; m < 3; ++m) {
      mf[static_cast<std::size_t>(m)] = std::complex<T>(mr[m], mi[m]) / fr.a[m];
      dot += mf[static_cast<std::size_t>(m)] * fr.hp(m + 1) / two_s;
    }
    for (int m = 0; m < 3; ++m)
      (*perp_out)[static_cast<std::size_t>(m)] = camp * fr.a[m] * (mf[static_cast<std::size_t>(m)] - ed[m] * dot);
  }
  if (!deriv) return;

  for (int j = 1; j <= nat; ++j) {
    const int a = offset + j;
    const auto ja = static_cast<std::size_t>(a - 1);
    if (!wk.used[ja]) continue;
    const int set = atom_state.mag[ja];
    const Helix<T>& hx = wk.helix[ja];
    const T f = wk.f[ja];
    const rt::Mat3<T>& cmat = wk.cm[ja];
    const rt::Mat3<T> sval = fr.cenp == 1 ? wk.sm[ja] : rt::Mat3<T>();
    auto add = [&](int slot, const T dr[3], const T di[3]) {
      const int n = sf::atom_number(a, slot);
      if (n == 0) return;
      T g = T(0);
      for (int c = 0; c < 3; ++c) g += perp.gr[c] * dr[c] + perp.gi[c] * di[c];
      sf::add_derivative<T>(n, sf::full_multiplier<T>(sf::atom_multiplier(a, slot)) * csq * g);
    };
    if (sf::atom_number(a, 1) != 0 || sf::atom_number(a, 2) != 0 || sf::atom_number(a, 3) != 0) {
      T dxr[3][3], dxi[3][3];
      for (int kk = 1; kk <= 3; ++kk) {
        rt::Mat3<T> dc, ds;
        for (int s = 1; s <= ns; ++s) {
          const auto js = static_cast<std::size_t>(s - 1);
          const T hk = two_pi * wk.hs[js](kk);
          const rt::Mat3<T>& mm = wk.rot[js][static_cast<std::size_t>(set - 1)];
          for (int q = 0; q < 9; ++q) {
            dc.m[q] -= cenp * hk * wk.s[ja][js] * mm.m[q];
            if (fr.cenp == 1) ds.m[q] += hk * wk.c[ja][js] * mm.m[q];
          }
        }
        apply(dc, ds, hx.r, hx.im, f, dxr[kk - 1], dxi[kk - 1]);
      }
      for (int mm = 1; mm <= 3; ++mm) {
        T dr[3], di[3];
        for (int c = 0; c < 3; ++c) {
          if (opt.translation) {
            dr[c] = fr.d(1, mm) * dxr[0][c] + fr.d(2, mm) * dxr[1][c] + fr.d(3, mm) * dxr[2][c];
            di[c] = fr.d(1, mm) * dxi[0][c] + fr.d(2, mm) * dxi[1][c] + fr.d(3, mm) * dxi[2][c];
          } else {
            dr[c] = dxr[mm - 1][c];
            di[c] = dxi[mm - 1][c];
          }
        }
        add(mm, dr, di);
      }
    }
    T tr[3], ti[3];
    apply(cmat, sval, hx.r, hx.im, f, tr, ti);
    {
      T dr[3], di[3];
      for (int c = 0; c < 3; ++c) {
        dr[c] = -s2 * tr[c];
        di[c] = -s2 * ti[c];
      }
      add(4, dr, di);
      apply(cmat, sval, hx.r, hx.im, wk.f_unit_occ[ja], dr, di);
      add(5, dr, di);
    }
    const T zero[3] = {T(0), T(0), T(0)};
    {
      T dr[3], di[3];
      apply(cmat, sval, hx.r_unit, zero, f, dr, di);
      add(slot_mr, dr, di);
      apply(cmat, sval, zero, hx.i_unit, f, dr, di);
      add(slot_mi, dr, di);
      for (int q = 0; q < 3; ++q) {
        apply(cmat, sval, hx.dr[q], hx.di[q], f, dr, di);
        add(slot_chi + q, dr, di);
      }
    }
    if (sf::atom_number(a, sf::mag::slot_magph) != 0) {
      // Exact also for Cen' = 2, where the value depends on MagPh through
      // the cosine sums only.
      rt::Mat3<T> dc, ds;
      for (int q = 0; q < 9; ++q) {
        dc.m[q] = -two_pi * fr.sigma * cenp * wk.sm[ja].m[q];
        ds.m[q] = fr.cenp == 1 ? two_pi * fr.sigma * cmat.m[q] : T(0);
      }
      T dr[3], di[3];
      apply(dc, ds, hx.r, hx.im, f, dr, di);
      add(sf::mag::slot_magph, dr, di);
    }
  }
}

template void structure_factor_helical<float>(int, int, int, int, int, int, int, const rt::Vec3<float>&, float, float&,
                                              const Magnetic_Options&, std::array<std::complex<float>, 3>*);
template void structure_factor_helical<double>(int, int, int, int, int, int, int, const rt::Vec3<double>&, double,
                                               double&, const Magnetic_Options&, std::array<std::complex<double>, 3>*);

}  // namespace tessaro
