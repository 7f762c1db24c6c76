// The sums over the magnetic operators that the general magnetic kernel
// (moments carried by signed rotations) and the helical kernel share: the
// rotated reflection vectors and moment rotations of a call, and each
// atom's cosine and sine sums over the terms e of the call,
//   C = Cen' sum_e T_e cos(alpha_e) M_e,  S = sum_e T_e sin(alpha_e) M_e,
//   alpha_e = 2 pi (eps_e sigma (MagPh + psi_e) + H'.t_e + H_e.x),
// with T_e the anisotropic temperature factor, and the same sums weighted
// by eps_e (Ce, Se, both with Cen'). A term is an operator whose image
// keeps the reflection's vector k (eps +1) or reverses it (eps -1: the
// image carries the conjugate coefficient with the opposite phase); for a
// vector equivalent to its opposite every operator stands twice, once for
// each half of the moment's wave, both at the one satellite. With the
// centre implied (Cen' 2) each term is paired with its image through it,
// whose alpha is -alpha_e: the cosine sums are doubled and the imaginary
// moments enter through 2 Se. The derivatives of the structure factor that
// do not depend on how the moment is described (positions, Biso, Occ and
// MagPh) are formed here too; each kernel says through a callable how the
// sums act on its moments.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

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

// The four sums of one atom (or their changes): C and S, and Ce and Se
// weighted by each term's eps.
template <class T>
struct Sum_Matrices {
  rt::Mat3<T> c, s, ce, se;
};

// The contribution of moments (r, im) through the sums m with the factor
// f: f (a C r + b Se im) + i f (a S r - b Ce im), the imaginary part 0
// unless `imaginary`.
template <class T>
void moment_sum(const Sum_Matrices<T>& m, const T r[3], const T im[3], T f, T a, T b, bool imaginary, T out_r[3],
                T out_i[3]) {
  T cr[3], sei[3];
  mat_vec(m.c, r, cr);
  mat_vec(m.se, im, sei);
  T sr[3] = {T(0), T(0), T(0)}, cei[3] = {T(0), T(0), T(0)};
  if (imaginary) {
    mat_vec(m.s, r, sr);
    mat_vec(m.ce, im, cei);
  }
  for (int q = 0; q < 3; ++q) {
    out_r[q] = f * (a * cr[q] + b * sei[q]);
    out_i[q] = imaginary ? f * (a * sr[q] - b * cei[q]) : T(0);
  }
}

// The most terms of one call: every operator for each half of a vector
// equal to its opposite, and their images through a centre that reverses
// time.
inline constexpr int max_terms = 4 * phase_limits::operators;

// What one call keeps: per term and per atom of the phase.
template <class T>
struct Operator_Sums {
  // ns terms summed: the phase's stored operators (stored of them), each
  // once or, for a vector equal to its opposite, twice, followed by their
  // images through a centre that reverses time when there is one.
  int ns = 0, stored = 0, magmat = 0;
  Phase_Operators<T> ops;
  std::array<rt::Vec3<T>, max_terms> hs{};
  std::array<T, max_terms> tau{}, eps{};
  // The stored operator whose phases a term takes.
  std::array<int, max_terms> op{};
  // Moment rotation of each term and operator set (times the domain
  // matrix of a magnetic domain).
  std::array<std::array<rt::Mat3<T>, limits::nmagm>, max_terms> rot{};
  // Per atom and term, at (a - 1) x max_terms + e: T cos alpha, T sin alpha.
  std::vector<T> c, s;
  // Per atom: its sums, f_j and f_j without Occ.
  std::array<Sum_Matrices<T>, limits::nats> sums{};
  std::array<T, limits::nats> f{}, f_unit_occ{};
  std::array<bool, limits::nats> used{};

  std::size_t at(std::size_t ja, std::size_t e) const { return ja * static_cast<std::size_t>(max_terms) + e; }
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

// The terms of the call: H_e = H' R_s, H'.t_s, eps_e and the moment
// rotations of the phase's operator sets.
template <class T>
void load_operators(int phase, int nsym, const Frame<T>& fr, Operator_Sums<T>& o) {
  const int count = nsym < 0 ? 0 : (nsym > phase_limits::operators ? phase_limits::operators : nsym);
  load_phase_operators<T>(phase, count, o.ops);
  o.magmat = phase_control.magmat(phase);
  if (o.magmat > limits::nmagm) o.magmat = limits::nmagm;
  rt::Vec3<T> k;
  if (fr.kv >= 1 && fr.kv <= limits::n_eq)
    for (int m = 1; m <= 3; ++m) k(m) = static_cast<T>(propagation_vectors.value(m, fr.kv, phase));
  const int halves = fr.both_halves ? 2 : 1;
  int e = 0;
  for (int s = 1; s <= count; ++s) {
    const auto js = static_cast<std::size_t>(s - 1);
    rt::Vec3<T> hs = fr.hp;
    T tau = T(0);
    if (s > 1) {
      rotate_row(fr.hp, o.ops.rotation[js], hs);
      const auto& t = o.ops.translation[js];
      tau = fr.hp(1) * t(1) + fr.hp(2) * t(2) + fr.hp(3) * t(3);
    }
    // An operator that sends k to -k gives its image the conjugate
    // coefficient with the opposite phase; one that sends k elsewhere is
    // summed as one that keeps it.
    const T eps = s > 1 && fr.kv != 0 && image_sign(k, o.ops.rotation[js]) < 0 ? T(-1) : T(1);
    for (int half = 0; half < halves; ++half, ++e) {
      const auto je = static_cast<std::size_t>(e);
      o.hs[je] = hs;
      o.tau[je] = tau;
      o.op[je] = s;
      o.eps[je] = half == 0 ? eps : -eps;
      for (int jm = 1; jm <= o.magmat; ++jm) {
        rt::Mat3<T> m = magnetic_rotation<T>(phase_state.mag_code(phase)[js][static_cast<std::size_t>(jm - 1)]);
        if (fr.domain) {
          rt::Mat3<T> md;
          for (int r = 1; r <= 3; ++r)
            for (int c = 1; c <= 3; ++c) md(r, c) = m(r, 1) * fr.d(1, c) + m(r, 2) * fr.d(2, c) + m(r, 3) * fr.d(3, c);
          m = md;
        }
        o.rot[je][static_cast<std::size_t>(jm - 1)] = m;
      }
    }
  }
  o.stored = count;
  o.ns = e;
  if (!fr.reversing_centre) return;
  // The image of term e through the centre: -R_s, -t_s, the moment
  // reversed (an axial vector keeps its direction under the inversion) and
  // k reversed.
  const int terms = o.ns;
  for (int s = 0; s < terms; ++s) {
    const auto js = static_cast<std::size_t>(s), jc = static_cast<std::size_t>(terms + s);
    for (int m = 1; m <= 3; ++m) o.hs[jc](m) = -o.hs[js](m);
    o.tau[jc] = -o.tau[js];
    o.op[jc] = o.op[js];
    o.eps[jc] = -o.eps[js];
    for (int jm = 0; jm < o.magmat; ++jm)
      for (int q = 0; q < 9; ++q) o.rot[jc][static_cast<std::size_t>(jm)].m[q] = -o.rot[js][static_cast<std::size_t>(jm)].m[q];
  }
  o.ns = 2 * terms;
}

// The sums of atom a, kept in o; false (and the atom marked unused) when
// the atom carries no moment, is not in the call's vector or has no
// operator set.
template <class T>
bool atom_operator_sums(int a, int phase, const Frame<T>& fr, const Magnetic_Options& opt, Operator_Sums<T>& o) {
  const auto ja = static_cast<std::size_t>(a - 1);
  o.used[ja] = false;
  if (!carries_moment(a) || !atom_in_vector(a, phase, fr.kv)) return false;
  const int set = atom_state.mag[ja];
  if (set < 1 || set > o.magmat) return false;  // no operator set: no moment to carry
  o.used[ja] = true;
  const std::size_t need = static_cast<std::size_t>(limits::nats) * static_cast<std::size_t>(max_terms);
  if (o.c.size() < need) {
    o.c.resize(need);
    o.s.resize(need);
  }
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
  Sum_Matrices<T> sm;
  for (int e = 0; e < o.ns; ++e) {
    const auto je = static_cast<std::size_t>(e);
    const rt::Vec3<T>& hv = o.hs[je];
    const auto stored_op = static_cast<std::size_t>(o.op[je] - 1);
    const T psi = static_cast<T>(phase_state.mag_phase(phase)[stored_op][static_cast<std::size_t>(set - 1)]);
    const T tt =
        std::exp(-(beta[0] * hv(1) * hv(1) + beta[1] * hv(2) * hv(2) + beta[2] * hv(3) * hv(3) +
                   T(2) * beta[3] * hv(1) * hv(2) + T(2) * beta[4] * hv(1) * hv(3) + T(2) * beta[5] * hv(2) * hv(3)));
    const T eps = o.eps[je];
    const T alpha =
        two_pi * (eps * fr.sigma * (magph + psi) + o.tau[je] + hv(1) * x[0] + hv(2) * x[1] + hv(3) * x[2]);
    const T cs = tt * std::cos(alpha), sn = tt * std::sin(alpha);
    o.c[o.at(ja, je)] = cs;
    o.s[o.at(ja, je)] = sn;
    const rt::Mat3<T>& m = o.rot[je][static_cast<std::size_t>(set - 1)];
    for (int q = 0; q < 9; ++q) {
      sm.c.m[q] += cs * m.m[q];
      sm.s.m[q] += sn * m.m[q];
      sm.ce.m[q] += eps * cs * m.m[q];
      sm.se.m[q] += eps * sn * m.m[q];
    }
  }
  const T cenp = static_cast<T>(fr.cenp);
  for (int q = 0; q < 9; ++q) {
    sm.c.m[q] *= cenp;
    sm.ce.m[q] *= cenp;
    sm.se.m[q] *= cenp;
  }
  o.sums[ja] = sm;
  return true;
}

// f_j and f_j without Occ of atom a for the magnetic form factor fm.
template <class T>
void atom_factors(int a, const Frame<T>& fr, T fm, T s2, Operator_Sums<T>& o) {
  const auto ja = static_cast<std::size_t>(a - 1);
  o.f_unit_occ[ja] = fr.p0 * std::exp(-atom_value<T>(a, 4) * s2) * fm;
  o.f[ja] = fr.p0 * atom_value<T>(a, 5) * std::exp(-atom_value<T>(a, 4) * s2) * fm;
}

// The derivative bodies of one used atom. `change(d, f, out_r, out_i)` is
// the kernel's change of F for the changed sums d acting on the atom's
// moments with the factor f.
template <class T>
struct Atom_Derivatives {
  int a;
  const Frame<T>& fr;
  const Operator_Sums<T>& o;
  const Perp<T>& perp;
  T csq, s2;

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
        Sum_Matrices<T> d;
        for (int e = 0; e < o.ns; ++e) {
          const auto je = static_cast<std::size_t>(e);
          const T hk = two_pi * o.hs[je](kk);
          const T cs = o.c[o.at(ja, je)], sn = o.s[o.at(ja, je)], eps = o.eps[je];
          const rt::Mat3<T>& m = o.rot[je][static_cast<std::size_t>(set - 1)];
          for (int q = 0; q < 9; ++q) {
            d.c.m[q] -= cenp * hk * sn * m.m[q];
            d.s.m[q] += hk * cs * m.m[q];
            d.ce.m[q] -= cenp * eps * hk * sn * m.m[q];
            d.se.m[q] += cenp * eps * hk * cs * m.m[q];
          }
        }
        change(d, o.f[ja], dxr[kk - 1], dxi[kk - 1]);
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
    change(o.sums[ja], o.f[ja], tr, ti);
    T dr[3], di[3];
    for (int c = 0; c < 3; ++c) {
      dr[c] = -s2 * tr[c];
      di[c] = -s2 * ti[c];
    }
    add(4, dr, di);
    change(o.sums[ja], o.f_unit_occ[ja], dr, di);
    add(5, dr, di);
  }

  // MagPh, whose change of alpha_e is 2 pi eps_e sigma: exact also for
  // Cen' 2, where the value depends on it through C and Se.
  template <class Change>
  void magnetic_phase(Change&& change) const {
    if (atom_number(a, slot_magph) == 0) return;
    const auto ja = static_cast<std::size_t>(a - 1);
    const T k = Real_Constants<T>::two_pi * fr.sigma;
    const T cenp = static_cast<T>(fr.cenp);
    const Sum_Matrices<T>& v = o.sums[ja];
    Sum_Matrices<T> d;
    for (int q = 0; q < 9; ++q) {
      d.c.m[q] = -k * v.se.m[q];
      d.s.m[q] = k * v.ce.m[q];
      d.ce.m[q] = -k * cenp * v.s.m[q];
      d.se.m[q] = k * v.c.m[q];
    }
    T dr[3], di[3];
    change(d, o.f[ja], dr, di);
    add(slot_magph, dr, di);
  }
};

}  // namespace tessaro::sf::mag
