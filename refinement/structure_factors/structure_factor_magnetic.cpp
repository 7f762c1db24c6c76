// Magnetic structure factor of a phase whose moments are carried to the
// equivalent atoms by magnetic operators (signed rotations of the table
// below, each with its own phase shift).
#include "refinement/structure_factors/structure_factor_magnetic.h"

#include <array>
#include <cmath>

namespace tessaro {

// clang-format off
const std::array<std::array<std::int32_t, 9>, 36> magnetic_rotation_table = {{
    // cubic family
    {{ 1, 0, 0,  0, 1, 0,  0, 0, 1}},   //  1  x, y, z
    {{-1, 0, 0,  0,-1, 0,  0, 0, 1}},   //  2 -x,-y, z
    {{-1, 0, 0,  0, 1, 0,  0, 0,-1}},   //  3 -x, y,-z
    {{ 1, 0, 0,  0,-1, 0,  0, 0,-1}},   //  4  x,-y,-z
    {{ 0, 0, 1,  1, 0, 0,  0, 1, 0}},   //  5  z, x, y
    {{ 0, 0, 1, -1, 0, 0,  0,-1, 0}},   //  6  z,-x,-y
    {{ 0, 0,-1, -1, 0, 0,  0, 1, 0}},   //  7 -z,-x, y
    {{ 0, 0,-1,  1, 0, 0,  0,-1, 0}},   //  8 -z, x,-y
    {{ 0, 1, 0,  0, 0, 1,  1, 0, 0}},   //  9  y, z, x
    {{ 0,-1, 0,  0, 0, 1, -1, 0, 0}},   // 10 -y, z,-x
    {{ 0, 1, 0,  0, 0,-1, -1, 0, 0}},   // 11  y,-z,-x
    {{ 0,-1, 0,  0, 0,-1,  1, 0, 0}},   // 12 -y,-z, x
    {{ 0, 1, 0,  1, 0, 0,  0, 0,-1}},   // 13  y, x,-z
    {{ 0,-1, 0, -1, 0, 0,  0, 0,-1}},   // 14 -y,-x,-z
    {{ 0, 1, 0, -1, 0, 0,  0, 0, 1}},   // 15  y,-x, z
    {{ 0,-1, 0,  1, 0, 0,  0, 0, 1}},   // 16 -y, x, z
    {{ 1, 0, 0,  0, 0, 1,  0,-1, 0}},   // 17  x, z,-y
    {{-1, 0, 0,  0, 0, 1,  0, 1, 0}},   // 18 -x, z, y
    {{-1, 0, 0,  0, 0,-1,  0,-1, 0}},   // 19 -x,-z,-y
    {{ 1, 0, 0,  0, 0,-1,  0, 1, 0}},   // 20  x,-z, y
    {{ 0, 0, 1,  0, 1, 0, -1, 0, 0}},   // 21  z, y,-x
    {{ 0, 0, 1,  0,-1, 0,  1, 0, 0}},   // 22  z,-y, x
    {{ 0, 0,-1,  0, 1, 0,  1, 0, 0}},   // 23 -z, y, x
    {{ 0, 0,-1,  0,-1, 0, -1, 0, 0}},   // 24 -z,-y,-x
    // hexagonal family
    {{ 1, 0, 0,  0, 1, 0,  0, 0, 1}},   // 25  x, y, z
    {{ 0,-1, 0,  1,-1, 0,  0, 0, 1}},   // 26 -y, x-y, z
    {{-1, 1, 0, -1, 0, 0,  0, 0, 1}},   // 27 -x+y,-x, z
    {{-1, 0, 0,  0,-1, 0,  0, 0, 1}},   // 28 -x,-y, z
    {{ 0, 1, 0, -1, 1, 0,  0, 0, 1}},   // 29  y,-x+y, z
    {{ 1,-1, 0,  1, 0, 0,  0, 0, 1}},   // 30  x-y, x, z
    {{ 0, 1, 0,  1, 0, 0,  0, 0,-1}},   // 31  y, x,-z
    {{ 1,-1, 0,  0,-1, 0,  0, 0,-1}},   // 32  x-y,-y,-z
    {{-1, 0, 0, -1, 1, 0,  0, 0,-1}},   // 33 -x,-x+y,-z
    {{ 0,-1, 0, -1, 0, 0,  0, 0,-1}},   // 34 -y,-x,-z
    {{-1, 1, 0,  0, 1, 0,  0, 0,-1}},   // 35 -x+y, y,-z
    {{ 1, 0, 0,  1,-1, 0,  0, 0,-1}},   // 36  x, x-y,-z
}};
// clang-format on

namespace {

using sf::mag::Frame;

template <class T>
struct Prepared_Moment {
  T r[3] = {}, im[3] = {};
  T r_unit[3] = {}, i_unit[3] = {};  // spherical moments: components of the unit vectors
  T r_phi[3] = {}, r_theta[3] = {}, i_phi[3] = {}, i_theta[3] = {};
};

template <class T>
struct Operator_Work {
  // Prepared moments of every atom: [0] the kernel, [1] its value form.
  std::array<std::array<Prepared_Moment<T>, limits::nats>, 2> moments{};
  // Per atom of the call and operator: T cos alpha, T sin alpha.
  std::array<std::array<T, phase_limits::operators>, limits::nats> c{}, s{};
  // Per atom: A (with Cen'), the sine sum, f_j, f_j without Occ.
  std::array<rt::Mat3<T>, limits::nats> a{}, b{};
  std::array<T, limits::nats> f{}, f_unit_occ{};
  std::array<bool, limits::nats> used{};
  sf::Phase_Operators<T> ops;
  std::array<rt::Vec3<T>, phase_limits::operators> hs{};
  std::array<T, phase_limits::operators> tau{};
  std::array<std::array<rt::Mat3<T>, limits::nmagm>, phase_limits::operators> rot{};
};

template <class T>
Operator_Work<T>& operator_work() {
  static auto* w = new Operator_Work<T>();
  return *w;
}

template <class T>
void mat_vec(const rt::Mat3<T>& m, const T v[3], T out[3]) {
  for (int r = 1; r <= 3; ++r) out[r - 1] = m(r, 1) * v[0] + m(r, 2) * v[1] + m(r, 3) * v[2];
}

// Crystallographic components a_m (E v)_m of a Cartesian vector v.
template <class T>
void to_cell_edges(const rt::Mat3<float>& e, const T a[3], const T v[3], T out[3]) {
  for (int m = 1; m <= 3; ++m) {
    T s = T(0);
    for (int n = 1; n <= 3; ++n) s += static_cast<T>(e(m, n)) * v[n - 1];
    out[m - 1] = a[m - 1] * s;
  }
}

// Prepares the moments of the phase's atoms (spherical moments converted
// to components along the cell edges, with their angle derivatives).
template <class T>
void prepare_moments(int phase, int nat, int offset, const Frame<T>& fr,
                     std::array<Prepared_Moment<T>, limits::nats>& pm) {
  const int jbt = phase_control.jbt(phase);
  const rt::Mat3<float>& e = phase_cells(phase).Orth_Cr_cel;
  const T deg = sf::Real_Constants<T>::degree;
  for (int j = 1; j <= nat; ++j) {
    const int a = offset + j;
    Prepared_Moment<T>& m = pm[static_cast<std::size_t>(a - 1)];
    if (jbt >= 1) {
      for (int c = 0; c < 3; ++c) {
        m.r[c] = sf::atom_value<T>(a, 6 + c);
        m.im[c] = sf::atom_value<T>(a, 9 + c);
      }
      continue;
    }
    auto spherical = [&](int slot, T out[3], T unit[3], T dphi[3], T dtheta[3]) {
      const T mod = sf::atom_value<T>(a, slot);
      const T ph = sf::atom_value<T>(a, slot + 1) * deg, th = sf::atom_value<T>(a, slot + 2) * deg;
      const T sp = std::sin(ph), cp = std::cos(ph), st = std::sin(th), ct = std::cos(th);
      const T u[3] = {st * cp, st * sp, ct};
      const T up[3] = {-st * sp * deg, st * cp * deg, T(0)};
      const T ut[3] = {ct * cp * deg, ct * sp * deg, -st * deg};
      T cu[3], cp_[3], ct_[3];
      to_cell_edges(e, fr.a, u, unit);
      to_cell_edges(e, fr.a, up, cp_);
      to_cell_edges(e, fr.a, ut, ct_);
      (void)cu;
      for (int c = 0; c < 3; ++c) {
        out[c] = mod * unit[c];
        dphi[c] = mod * cp_[c];
        dtheta[c] = mod * ct_[c];
      }
    };
    spherical(6, m.r, m.r_unit, m.r_phi, m.r_theta);
    spherical(9, m.im, m.i_unit, m.i_phi, m.i_theta);
  }
}

template <class T>
void magnetic_operator_kernel(bool value_form, int p, int first, int i, int phase, int nsym, int nat, int offset,
                              int cen, const rt::Vec3<T>& h, T s2, T& result, const Magnetic_Options& opt) {
  using std::cos;
  using std::exp;
  using std::sin;
  Operator_Work<T>& wk = operator_work<T>();
  const Frame<T> fr = sf::mag::make_frame<T>(p, i, phase, cen, h, opt, !value_form);
  const T two_pi = sf::Real_Constants<T>::two_pi;
  const T v = fr.sigma * fr.u * fr.w;
  const bool deriv = !value_form && sf::derivatives_wanted(phase);
  auto& pm = wk.moments[value_form ? 1 : 0];

  // First call of the phase in this cycle.
  if (sf::mag::first_call_flag(phase) == 0) {
    sf::mag::reduce_refined_phases(nat, offset, sf::mag::slot_magph);
    prepare_moments<T>(phase, nat, offset, fr, pm);
    sf::mag::first_call_flag(phase) = 1;
  }

  // Operators, rotated vectors and moment rotations.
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

  // Value.
  T fr_sum[3] = {T(0), T(0), T(0)}, fi_sum[3] = {T(0), T(0), T(0)};
  const T cenp = static_cast<T>(fr.cenp);
  for (int j = 1; j <= nat; ++j) {
    const int a = offset + j;
    const auto ja = static_cast<std::size_t>(a - 1);
    wk.used[ja] = false;
    if (!sf::mag::carries_moment(a) || !sf::mag::atom_in_vector(a, phase, fr.kv)) continue;
    int set = atom_state.mag[ja];
    if (set < 1 || set > magmat) continue;  // no operator set: no moment to carry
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
    rt::Mat3<T> am, bm;
    for (int s = 1; s <= ns; ++s) {
      const auto js = static_cast<std::size_t>(s - 1);
      const rt::Vec3<T>& hv = wk.hs[js];
      const T psi = static_cast<T>(phase_state.mag_phase(phase)[js][static_cast<std::size_t>(set - 1)]);
      const T tt =
          exp(-(beta[0] * hv(1) * hv(1) + beta[1] * hv(2) * hv(2) + beta[2] * hv(3) * hv(3) +
                T(2) * beta[3] * hv(1) * hv(2) + T(2) * beta[4] * hv(1) * hv(3) + T(2) * beta[5] * hv(2) * hv(3)));
      const T alpha = two_pi * (fr.sigma * (magph + psi) + wk.tau[js] + hv(1) * x[0] + hv(2) * x[1] + hv(3) * x[2]);
      const T cs = tt * cos(alpha), sn = tt * sin(alpha);
      wk.c[ja][js] = cs;
      wk.s[ja][js] = sn;
      const rt::Mat3<T>& m = wk.rot[js][static_cast<std::size_t>(set - 1)];
      for (int q = 0; q < 9; ++q) {
        am.m[q] += cs * m.m[q];
        bm.m[q] += sn * m.m[q];
      }
    }
    for (int q = 0; q < 9; ++q) am.m[q] *= cenp;
    T fm;
    const int row = (first - i) * nat + j;
    if (value_form && search_form_factors.allocated() && row >= 1 && row <= search_form_factors.rows() &&
        search_form_factors.cols() >= 2)
      fm = static_cast<T>(search_form_factors(row, 2));
    else
      fm = sf::mag::magnetic_form_factor<T>(p, scattering_tables.magnetic(a, p), s2);
    const T fu = fr.p0 * exp(-sf::atom_value<T>(a, 4) * s2) * fm;
    const T fj = fr.p0 * sf::atom_value<T>(a, 5) * exp(-sf::atom_value<T>(a, 4) * s2) * fm;
    wk.a[ja] = am;
    wk.b[ja] = bm;
    wk.f[ja] = fj;
    wk.f_unit_occ[ja] = fu;
    const Prepared_Moment<T>& mo = pm[ja];
    T ar[3], bi[3], br[3], ai[3];
    mat_vec(am, mo.r, ar);
    mat_vec(am, mo.im, ai);
    if (fr.cenp == 1) {
      mat_vec(bm, mo.im, bi);
      mat_vec(bm, mo.r, br);
      for (int c = 0; c < 3; ++c) {
        fr_sum[c] += fj * (fr.w * ar[c] + v * bi[c]);
        fi_sum[c] += fj * (fr.w * br[c] - v * ai[c]);
      }
    } else {
      for (int c = 0; c < 3; ++c) fr_sum[c] += fj * fr.w * ar[c];
    }
  }
  const T camp = sf::centring_amplitude<T>(phase);
  const T csq = static_cast<T>(sf::centring_square(phase));
  sf::mag::store_magnetic_vector(i, camp, fr_sum, fi_sum);
  const sf::mag::Perp<T> perp = sf::mag::perpendicular_square(fr, fr_sum, fi_sum, s2, deriv);
  result = csq * perp.value;
  if (!deriv) return;

  // Derivatives: each slot's change of F, through the atom's matrices A, B
  // (the value's B is zero for Cen' = 2) and its moments.
  const int jbt = phase_control.jbt(phase);
  for (int j = 1; j <= nat; ++j) {
    const int a = offset + j;
    const auto ja = static_cast<std::size_t>(a - 1);
    if (!wk.used[ja]) continue;
    const int set = atom_state.mag[ja];
    const Prepared_Moment<T>& mo = pm[ja];
    const rt::Mat3<T>& am = wk.a[ja];
    const rt::Mat3<T> bv = fr.cenp == 1 ? wk.b[ja] : rt::Mat3<T>();
    // dF for matrices (da, db), moments (dr, di) and factor f.
    auto change = [&](const rt::Mat3<T>& da, const rt::Mat3<T>& db, const T dr[3], const T di[3], T f, T out_r[3],
                      T out_i[3]) {
      T t1[3], t2[3], t3[3], t4[3];
      mat_vec(da, dr, t1);
      mat_vec(db, di, t2);
      mat_vec(db, dr, t3);
      mat_vec(da, di, t4);
      for (int c = 0; c < 3; ++c) {
        out_r[c] = f * (fr.w * t1[c] + v * t2[c]);
        out_i[c] = fr.cenp == 1 ? f * (fr.w * t3[c] - v * t4[c]) : T(0);
      }
    };
    auto add = [&](int slot, const T dr[3], const T di[3]) {
      const int n = sf::atom_number(a, slot);
      if (n == 0) return;
      T g = T(0);
      for (int c = 0; c < 3; ++c) g += perp.gr[c] * dr[c] + perp.gi[c] * di[c];
      sf::add_derivative<T>(n, sf::full_multiplier<T>(sf::atom_multiplier(a, slot)) * csq * g);
    };
    // Positions, in the coordinates of the stored atom.
    if (sf::atom_number(a, 1) != 0 || sf::atom_number(a, 2) != 0 || sf::atom_number(a, 3) != 0) {
      T dxr[3][3], dxi[3][3];
      for (int kk = 1; kk <= 3; ++kk) {
        rt::Mat3<T> da, db;
        for (int s = 1; s <= ns; ++s) {
          const auto js = static_cast<std::size_t>(s - 1);
          const T hk = two_pi * wk.hs[js](kk);
          const rt::Mat3<T>& m = wk.rot[js][static_cast<std::size_t>(set - 1)];
          for (int q = 0; q < 9; ++q) {
            da.m[q] -= cenp * hk * wk.s[ja][js] * m.m[q];
            if (fr.cenp == 1) db.m[q] += hk * wk.c[ja][js] * m.m[q];
          }
        }
        change(da, db, mo.r, mo.im, wk.f[ja], dxr[kk - 1], dxi[kk - 1]);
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
    change(am, bv, mo.r, mo.im, wk.f[ja], tr, ti);
    {  // Biso
      T dr[3], di[3];
      for (int c = 0; c < 3; ++c) {
        dr[c] = -s2 * tr[c];
        di[c] = -s2 * ti[c];
      }
      add(4, dr, di);
    }
    {  // Occ
      T dr[3], di[3];
      change(am, bv, mo.r, mo.im, wk.f_unit_occ[ja], dr, di);
      add(5, dr, di);
    }
    const T zero[3] = {T(0), T(0), T(0)};
    if (jbt >= 1) {
      for (int c = 0; c < 3; ++c) {
        T e[3] = {T(0), T(0), T(0)};
        e[c] = T(1);
        T dr[3], di[3];
        change(am, bv, e, zero, wk.f[ja], dr, di);
        add(6 + c, dr, di);
        change(am, bv, zero, e, wk.f[ja], dr, di);
        add(9 + c, dr, di);
      }
    } else {
      const T* rv[3] = {mo.r_unit, mo.r_phi, mo.r_theta};
      const T* iv[3] = {mo.i_unit, mo.i_phi, mo.i_theta};
      for (int c = 0; c < 3; ++c) {
        T dr[3], di[3];
        change(am, bv, rv[c], zero, wk.f[ja], dr, di);
        add(6 + c, dr, di);
        change(am, bv, zero, iv[c], wk.f[ja], dr, di);
        add(9 + c, dr, di);
      }
    }
    if (sf::atom_number(a, sf::mag::slot_magph) != 0) {
      // The sine sums enter here even when the value (Cen' = 2) has none.
      rt::Mat3<T> da, db;
      for (int q = 0; q < 9; ++q) {
        da.m[q] = -two_pi * fr.sigma * cenp * wk.b[ja].m[q];
        db.m[q] = fr.cenp == 1 ? two_pi * fr.sigma * am.m[q] : T(0);
      }
      T dr[3], di[3];
      change(da, db, mo.r, mo.im, wk.f[ja], dr, di);
      add(sf::mag::slot_magph, dr, di);
    }
  }
}

}  // namespace

template <class T>
void structure_factor_magnetic(int p, int i, int phase, int nsym, int nat, int offset, int cen, const rt::Vec3<T>& h,
                               T s2, T& result, const Magnetic_Options& opt) {
  magnetic_operator_kernel<T>(false, p, 0, i, phase, nsym, nat, offset, cen, h, s2, result, opt);
}

template <class T>
void structure_factor_magnetic_value(int p, int first, int i, int phase, int nsym, int nat, int offset, int cen,
                                     const rt::Vec3<T>& h, T s2, T& result, const Magnetic_Options& opt) {
  Magnetic_Options o = opt;
  o.kv.reset();
  magnetic_operator_kernel<T>(true, p, first, i, phase, nsym, nat, offset, cen, h, s2, result, o);
}

template void structure_factor_magnetic<float>(int, int, int, int, int, int, int, const rt::Vec3<float>&, float, float&,
                                               const Magnetic_Options&);
template void structure_factor_magnetic<double>(int, int, int, int, int, int, int, const rt::Vec3<double>&, double,
                                                double&, const Magnetic_Options&);
template void structure_factor_magnetic_value<float>(int, int, int, int, int, int, int, int, const rt::Vec3<float>&,
                                                     float, float&, const Magnetic_Options&);
template void structure_factor_magnetic_value<double>(int, int, int, int, int, int, int, int, const rt::Vec3<double>&,
                                                      double, double&, const Magnetic_Options&);

}  // namespace tessaro
