// The sums over the magnetic operators that the general magnetic kernel
// (moments carried by signed rotations) and the helical kernel share: the
// rotated reflection vectors and moment rotations of a call, each atom's
// cosine and sine sums
//   C = Cen' sum_s T_s cos(alpha_s) M_s,  S = sum_s T_s sin(alpha_s) M_s,
//   alpha_s = 2 pi (sigma (MagPh + psi_s) + H'.t_s + H_s.x),
// with T_s the anisotropic temperature factor, and the derivatives of the
// structure factor that do not depend on how the moment is described
// (positions, Biso, Occ and MagPh). Each kernel says through a callable how
// the matrices (C, S) act on its moments.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>

#include "refinement/structure_factors/structure_factor_magnetic.h"

namespace tessaro::sf::mag {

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

// The contribution of moments (r, im) through the sum matrices (c, s) with
// the factor f: f (a C r + b S im) + i f (a S r - b C im), the imaginary
// part 0 unless `imaginary`.
template <class T>
void moment_sum(const rt::Mat3<T>& c, const rt::Mat3<T>& s, const T r[3], const T im[3], T f, T a, T b, bool imaginary,
                T out_r[3], T out_i[3]) {
  T cr[3], ci[3], sr[3], si[3];
  mat_vec(c, r, cr);
  mat_vec(c, im, ci);
  mat_vec(s, r, sr);
  mat_vec(s, im, si);
  for (int q = 0; q < 3; ++q) {
    out_r[q] = f * (a * cr[q] + b * si[q]);
    out_i[q] = imaginary ? f * (a * sr[q] - b * ci[q]) : T(0);
  }
}

// What one call keeps: per operator and per atom of the phase.
template <class T>
struct Operator_Sums {
  // ns operators summed: the phase's stored ones (stored), followed by
  // their images through a centre that reverses time when there is one.
  int ns = 0, stored = 0, magmat = 0;
  Phase_Operators<T> ops;
  std::array<rt::Vec3<T>, phase_limits::operators> hs{};
  std::array<T, phase_limits::operators> tau{};
  // Moment rotation of each operator and operator set (times the domain
  // matrix of a magnetic domain).
  std::array<std::array<rt::Mat3<T>, limits::nmagm>, phase_limits::operators> rot{};
  // Per atom and operator: T cos alpha, T sin alpha.
  std::array<std::array<T, phase_limits::operators>, limits::nats> c{}, s{};
  // Per atom: C (with Cen'), S, f_j and f_j without Occ.
  std::array<rt::Mat3<T>, limits::nats> cm{}, sm{};
  std::array<T, limits::nats> f{}, f_unit_occ{};
  std::array<bool, limits::nats> used{};
};

// The work of one kernel: its own moments of the phase's atoms and its
// operator sums, kept from call to call (the moments from the phase's first
// call of a cycle).
template <class T, class Moments>
struct Kernel_Work {
  Moments moments{};
  Operator_Sums<T> sums;
};

template <class T, class Moments>
Kernel_Work<T, Moments>& kernel_work() {
  static auto* w = new Kernel_Work<T, Moments>();
  return *w;
}

// The operators of the call: H_s = H' R_s, H'.t_s and the moment rotations
// of the phase's operator sets.
template <class T>
void load_operators(int phase, int nsym, const Frame<T>& fr, Operator_Sums<T>& o) {
  o.ns = nsym < 0 ? 0 : (nsym > phase_limits::operators ? phase_limits::operators : nsym);
  load_phase_operators<T>(phase, o.ns, o.ops);
  o.magmat = phase_control.magmat(phase);
  if (o.magmat > limits::nmagm) o.magmat = limits::nmagm;
  for (int s = 1; s <= o.ns; ++s) {
    const auto js = static_cast<std::size_t>(s - 1);
    if (s == 1) {
      o.hs[0] = fr.hp;
      o.tau[0] = T(0);
    } else {
      rotate_row(fr.hp, o.ops.rotation[js], o.hs[js]);
      const auto& t = o.ops.translation[js];
      o.tau[js] = fr.hp(1) * t(1) + fr.hp(2) * t(2) + fr.hp(3) * t(3);
    }
    for (int jm = 1; jm <= o.magmat; ++jm) {
      rt::Mat3<T> m = magnetic_rotation<T>(phase_state.mag_code(phase)[js][static_cast<std::size_t>(jm - 1)]);
      if (fr.domain) {
        rt::Mat3<T> md;
        for (int r = 1; r <= 3; ++r)
          for (int c = 1; c <= 3; ++c) md(r, c) = m(r, 1) * fr.d(1, c) + m(r, 2) * fr.d(2, c) + m(r, 3) * fr.d(3, c);
        m = md;
      }
      o.rot[js][static_cast<std::size_t>(jm - 1)] = m;
    }
  }
  o.stored = o.ns;
  if (!fr.reversing_centre) return;
  // The image of operator s through the centre: -R_s, -t_s, and the moment
  // reversed (an axial vector keeps its direction under the inversion).
  const int images = o.stored > phase_limits::operators / 2 ? phase_limits::operators / 2 : o.stored;
  for (int s = 1; s <= images; ++s) {
    const auto js = static_cast<std::size_t>(s - 1), jc = static_cast<std::size_t>(o.stored + s - 1);
    for (int m = 1; m <= 3; ++m) o.hs[jc](m) = -o.hs[js](m);
    o.tau[jc] = -o.tau[js];
    for (int jm = 0; jm < o.magmat; ++jm)
      for (int q = 0; q < 9; ++q) o.rot[jc][static_cast<std::size_t>(jm)].m[q] = -o.rot[js][static_cast<std::size_t>(jm)].m[q];
  }
  o.ns = o.stored + images;
}

// The sums C and S of atom a, kept in o; false (and the atom marked unused)
// when the atom carries no moment, is not in the call's vector or has no
// operator set.
template <class T>
bool atom_operator_sums(int a, int phase, const Frame<T>& fr, const Magnetic_Options& opt, Operator_Sums<T>& o) {
  const auto ja = static_cast<std::size_t>(a - 1);
  o.used[ja] = false;
  if (!carries_moment(a) || !atom_in_vector(a, phase, fr.kv)) return false;
  const int set = atom_state.mag[ja];
  if (set < 1 || set > o.magmat) return false;  // no operator set: no moment to carry
  o.used[ja] = true;
  const T two_pi = Real_Constants<T>::two_pi;
  T x[3] = {atom_value<T>(a, 1), atom_value<T>(a, 2), atom_value<T>(a, 3)};
  if (opt.translation) {
    T xt[3];
    mat_vec(fr.d, x, xt);
    for (int c = 0; c < 3; ++c) x[c] = xt[c] + static_cast<T>((*opt.translation)(c + 1));
  }
  T beta[6];
  for (int q = 0; q < 6; ++q) beta[q] = atom_value<T>(a, 13 + q);
  const T magph = atom_value<T>(a, slot_magph);
  rt::Mat3<T> cm, sm;
  for (int s = 1; s <= o.ns; ++s) {
    const auto js = static_cast<std::size_t>(s - 1);
    const rt::Vec3<T>& hv = o.hs[js];
    const auto stored_op = s > o.stored ? static_cast<std::size_t>(s - o.stored - 1) : js;
    const T psi = static_cast<T>(phase_state.mag_phase(phase)[stored_op][static_cast<std::size_t>(set - 1)]);
    const T tt =
        std::exp(-(beta[0] * hv(1) * hv(1) + beta[1] * hv(2) * hv(2) + beta[2] * hv(3) * hv(3) +
                   T(2) * beta[3] * hv(1) * hv(2) + T(2) * beta[4] * hv(1) * hv(3) + T(2) * beta[5] * hv(2) * hv(3)));
    const T alpha = two_pi * (fr.sigma * (magph + psi) + o.tau[js] + hv(1) * x[0] + hv(2) * x[1] + hv(3) * x[2]);
    const T cs = tt * std::cos(alpha), sn = tt * std::sin(alpha);
    o.c[ja][js] = cs;
    o.s[ja][js] = sn;
    const rt::Mat3<T>& m = o.rot[js][static_cast<std::size_t>(set - 1)];
    for (int q = 0; q < 9; ++q) {
      cm.m[q] += cs * m.m[q];
      sm.m[q] += sn * m.m[q];
    }
  }
  const T cenp = static_cast<T>(fr.cenp);
  for (int q = 0; q < 9; ++q) cm.m[q] *= cenp;
  o.cm[ja] = cm;
  o.sm[ja] = sm;
  return true;
}

// f_j and f_j without Occ of atom a for the magnetic form factor fm.
template <class T>
void atom_factors(int a, const Frame<T>& fr, T fm, T s2, Operator_Sums<T>& o) {
  const auto ja = static_cast<std::size_t>(a - 1);
  o.f_unit_occ[ja] = fr.p0 * std::exp(-atom_value<T>(a, 4) * s2) * fm;
  o.f[ja] = fr.p0 * atom_value<T>(a, 5) * std::exp(-atom_value<T>(a, 4) * s2) * fm;
}

// The derivative bodies of one used atom. `change(dc, ds, f, out_r, out_i)`
// is the kernel's change of F for the sum matrices (dc, ds) acting on the
// atom's moments with the factor f.
template <class T>
struct Atom_Derivatives {
  int a;
  const Frame<T>& fr;
  const Operator_Sums<T>& o;
  const Perp<T>& perp;
  T csq, s2;

  // The value's S: zero for Cen' = 2.
  rt::Mat3<T> value_sine() const { return fr.cenp == 1 ? o.sm[static_cast<std::size_t>(a - 1)] : rt::Mat3<T>(); }

  // Adds the derivative of c_sq |M_perp|^2 by slot through the change
  // (dr, di) of F.
  void add(int slot, const T dr[3], const T di[3]) const {
    const int n = atom_number(a, slot);
    if (n == 0) return;
    T g = T(0);
    for (int c = 0; c < 3; ++c) g += perp.gr[c] * dr[c] + perp.gi[c] * di[c];
    add_derivative<T>(n, full_multiplier<T>(atom_multiplier(a, slot)) * csq * g);
  }

  // Positions (in the coordinates of the stored atom), Biso and Occ.
  template <class Change>
  void positions_biso_occ(const Magnetic_Options& opt, Change&& change) const {
    const auto ja = static_cast<std::size_t>(a - 1);
    const int set = atom_state.mag[ja];
    const T two_pi = Real_Constants<T>::two_pi;
    const T cenp = static_cast<T>(fr.cenp);
    if (atom_number(a, 1) != 0 || atom_number(a, 2) != 0 || atom_number(a, 3) != 0) {
      T dxr[3][3], dxi[3][3];
      for (int kk = 1; kk <= 3; ++kk) {
        rt::Mat3<T> dc, ds;
        for (int s = 1; s <= o.ns; ++s) {
          const auto js = static_cast<std::size_t>(s - 1);
          const T hk = two_pi * o.hs[js](kk);
          const rt::Mat3<T>& m = o.rot[js][static_cast<std::size_t>(set - 1)];
          for (int q = 0; q < 9; ++q) {
            dc.m[q] -= cenp * hk * o.s[ja][js] * m.m[q];
            if (fr.cenp == 1) ds.m[q] += hk * o.c[ja][js] * m.m[q];
          }
        }
        change(dc, ds, o.f[ja], dxr[kk - 1], dxi[kk - 1]);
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
    const rt::Mat3<T> sv = value_sine();
    T tr[3], ti[3];
    change(o.cm[ja], sv, o.f[ja], tr, ti);
    T dr[3], di[3];
    for (int c = 0; c < 3; ++c) {
      dr[c] = -s2 * tr[c];
      di[c] = -s2 * ti[c];
    }
    add(4, dr, di);
    change(o.cm[ja], sv, o.f_unit_occ[ja], dr, di);
    add(5, dr, di);
  }

  // MagPh. Exact also for Cen' = 2, where the value depends on MagPh
  // through the cosine sums only: the sine sums enter here even so.
  template <class Change>
  void magnetic_phase(Change&& change) const {
    if (atom_number(a, slot_magph) == 0) return;
    const auto ja = static_cast<std::size_t>(a - 1);
    const T two_pi = Real_Constants<T>::two_pi;
    const T cenp = static_cast<T>(fr.cenp);
    rt::Mat3<T> dc, ds;
    for (int q = 0; q < 9; ++q) {
      dc.m[q] = -two_pi * fr.sigma * cenp * o.sm[ja].m[q];
      ds.m[q] = fr.cenp == 1 ? two_pi * fr.sigma * o.cm[ja].m[q] : T(0);
    }
    T dr[3], di[3];
    change(dc, ds, o.f[ja], dr, di);
    add(slot_magph, dr, di);
  }
};

}  // namespace tessaro::sf::mag
