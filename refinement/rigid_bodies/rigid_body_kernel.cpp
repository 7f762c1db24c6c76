// The structure-factor kernels of a rigid-body phase: the kernel with
// derivatives (plain atoms, group parameters through the position
// sensitivities of the set-up, TLS tensors) and the value-only form.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <vector>

#include "library/math/math_3d.h"
#include "platform/runtime/format.h"
#include "platform/runtime/units.h"
#include "refinement/refinable_families.h"
#include "refinement/refinement_arrays.h"
#include "refinement/rigid_bodies/rigid_bodies.h"
#include "refinement/rigid_bodies/zchain_molecules.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/cycle_state.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_setup_state.h"
#include "refinement/state/reflection_state.h"
#include "refinement/structure_factors/kernel_contract.h"
#include "refinement/structure_factors/structure_factor_nuclear.h"

namespace tessaro {

namespace {

// Computes the calculated intensity term of one reflection for a phase that mixes plain atoms,
// rigid groups and TLS groups, and can add its derivatives to the refinement sums. A kernel first
// makes sure the groups are set up for the cycle, then turns the indices by the symmetry
// operators, fills one record of cosine and sine sums per atom, and adds these into four phase
// totals. The derivative kernel then goes over the same records again and applies the chain rule
// from the totals down to each refined parameter. The records live in a static buffer that is
// overwritten by the next call, so this order must hold within a call. The value form stops after
// the totals.
enum class Atom_Kind { plain, tls, group };

template <class T>
struct Atom_Sums {
  Atom_Kind kind = Atom_Kind::group;
  int tls_group = 0;
  // The sums sc and ss run over exp(-q) cos and exp(-q) sin of the operators. The pair f and fpp
  // is the bare scattering factor, while fa and fppa also carry occupancy and the isotropic
  // factor.
  T sc = T(0), ss = T(0), f = T(0), fpp = T(0), fa = T(0), fppa = T(0);
  // Index-weighted sums for position derivatives: ps holds h times sine and pc holds h times
  // cosine, because differentiating a cosine gives a sine and the reverse.
  std::array<T, 3> ps{}, pc{};
  // Sums weighted by the index products in the order 11, 22, 33, 12, 13, 23, filled for plain
  // atoms when derivatives are wanted.
  std::array<T, 6> kc{}, ks{};
  // Sums weighted by the 21 exponent derivatives in the order T, L, S, filled for TLS atoms when
  // derivatives are wanted.
  std::array<T, 21> tc{}, ts{};
  // TLS atoms: the exponent's derivatives by the Cartesian position from
  // the TLS origin (U follows the atom when the group turns).
  std::array<T, 3> rc{}, rs{};
  std::array<T, 6> beta{};  // plain atoms: slots 9-14; TLS atoms: 2 pi^2 W
  rt::Vec3<T> x{}, tls_pos{};
};

template <class T>
struct Work {
  // Grows to the largest atom count met and does not shrink, so entries past the current nat are
  // left from earlier calls and must not be read.
  std::vector<Atom_Sums<T>> atoms;
  sf::Phase_Operators<T> ops;
  // For each operator, the indices multiplied by its rotation. Together with tau, the product of h
  // and the translation, this lets the atom loop use h(Rx + t) = (hR)x + ht without moving the
  // atom.
  std::array<rt::Vec3<T>, phase_limits::operators> hs{};
  std::array<T, phase_limits::operators> tau{};
};

template <class T>
Work<T>& work() {
  // One buffer for each T, kept between calls to avoid allocating per reflection. A reference to
  // it is good until the next kernel call of the same T refills it.
  static Work<T> w;
  return w;
}

// The groups of the phase for the current cycle: rebuilt at the first call
// of a cycle (by either kernel), then kept. A cycle number that differs from
// the last one, lower ones of a later run in the process included, rebuilds.
void ensure_groups(int p, int phase, int nat, int offset, bool full) {
  auto& st = rigid_body_state;
  if (cycle_state.current_cycle != st.last_cycle) {
    // A new cycle clears the flags of all phases, not just this one, because last_cycle is shared
    // and the other phases would otherwise keep groups built from old parameters.
    for (int q = 1; q <= limits::npht; ++q) st.ready(q) = 0;
    st.last_cycle = cycle_state.current_cycle;
  }
  if (st.ready(phase) == 1) return;
  if (full) set_up_rigid_body_groups(p, phase, nat, offset);
  else
    set_up_rigid_body_groups_value(phase, nat, offset);
  // Must follow the set-up, and is skipped when the phase has no chain molecules.
  if (st.zchain_count(phase) > 0) build_zchain_molecules(phase);
}

template <class T>
rt::Mat3<T> matrix_as(const rt::Mat3<float>& m) {
  rt::Mat3<T> r;
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) r(i, j) = static_cast<T>(m(i, j));
  return r;
}

// The TLS group of atom a (0 when the atom is not a TLS atom).
int tls_group_of(int a) {
  const auto& st = rigid_body_state;
  const int g = st.atom_group(a);
  if (g == 0) return 0;
  const Rigid_Body_Group& gr = st.group(g);
  if (std::abs(gr.option) == 5) return g;
  // An atom of an option 2 group whose reference group has option 5 moves with that group, so the
  // reference group's index is returned and its tensors apply. The sign of an option plays no part
  // in the choice.
  if (std::abs(gr.option) == 2 && gr.ref_group > 0 && std::abs(st.group(gr.ref_group).option) == 5) return gr.ref_group;
  return 0;
}

// Position of a TLS atom relative to the centre of its TLS group.
rt::Vec3<double> tls_position(int a, int t) {
  const auto& st = rigid_body_state;
  const Rigid_Body_Group& g = st.group(st.atom_group(a));
  rt::Vec3<double> c;
  for (int k = 1; k <= 3; ++k) {
    double v = st.atom_cart(a)(k);
    // For option 2 the stored Cartesian vector is an offset from the reference atom, so that
    // atom's position is added before the centre is subtracted.
    if (std::abs(g.option) == 2) v += st.atom_cart(g.ref_atom1)(k);
    c(k) = v - st.group(t).cm(k);
  }
  return c;
}

void orientation_lines(int a, int i, const std::array<float, 6>& beta) {
  auto& st = rigid_body_state;
  // Lines go out only until close_orientation_file sets ort_written, which the derivative kernel
  // does at the end of its call. The file thus gets each plain or TLS atom once, not once per
  // reflection.
  if (st.ort_written || !st.ort_open) return;
  const std::string_view typ = atom_texts.typ[a - 1].view().substr(0, 2);
  rt::write_formatted(st.ort_unit, "(A,A2,I2,3F8.5,/,A,A2,I2,1X,6F8.5)",
                      rt::OutList("ATOM      ", typ, i, atom_parameters.value(a, 1), atom_parameters.value(a, 2),
                                  atom_parameters.value(a, 3), "BETA      ", typ, i, beta[0], beta[1], beta[2], beta[3],
                                  beta[4], beta[5]));
}

// d E / d r_c of E = -2 pi^2 w^T U(r) w, w = Mr^T h: with u = r x w,
// E = -2 pi^2 (w^T T w + u^T L u + 2 u^T S w) and d u / d r_c = e_c x w.
template <class T>
std::array<T, 3> tls_position_derivatives(const rt::Vec3<T>& h, const rt::Mat3<T>& mr, const rt::Vec3<T>& r,
                                          const Rigid_Body_Group& g) {
  constexpr T pi2 = static_cast<T>(9.869604);
  rt::Vec3<T> w;
  for (int c = 1; c <= 3; ++c) w(c) = mr(1, c) * h(1) + mr(2, c) * h(2) + mr(3, c) * h(3);
  // The T term does not contain r, so only the L and S terms contribute below.
  const rt::Vec3<T> u(r(2) * w(3) - r(3) * w(2), r(3) * w(1) - r(1) * w(3), r(1) * w(2) - r(2) * w(1));
  const auto& l = g.l;
  const auto& sv = g.s;
  const rt::Mat3<T> lm =
      rt::Mat3<T>::rows(T(l[0]), T(l[3]), T(l[4]), T(l[3]), T(l[1]), T(l[5]), T(l[4]), T(l[5]), T(l[2]));
  // S is packed as 11, 22, 33, 12, 13, 23, 21, 31, 32, so the lower triangle comes from elements 6
  // to 8. Unlike T and L it is not symmetric, and swapping the halves would change the result.
  const rt::Mat3<T> sm =
      rt::Mat3<T>::rows(T(sv[0]), T(sv[3]), T(sv[4]), T(sv[6]), T(sv[1]), T(sv[5]), T(sv[7]), T(sv[8]), T(sv[2]));
  const rt::Vec3<T> lu = klvr_math_3d::mat3_vec(lm, u), sw = klvr_math_3d::mat3_vec(sm, w);
  const rt::Vec3<T> du[3] = {rt::Vec3<T>(0, -w(3), w(2)), rt::Vec3<T>(w(3), 0, -w(1)), rt::Vec3<T>(-w(2), w(1), 0)};
  std::array<T, 3> out{};
  // L is symmetric, so the derivative of its quadratic form is twice du times Lu, which with the
  // factor -2 pi^2 gives -4 pi^2. For example, w = (0,0,1), r = (0,y,0) and only L11 nonzero give
  // E = -2 pi^2 L11 y^2, and the second component comes out as -4 pi^2 L11 y.
  for (int c = 0; c < 3; ++c)
    out[static_cast<std::size_t>(c)] =
        -T(4) * pi2 * (klvr_math_3d::vec3_dot(lu, du[c]) + klvr_math_3d::vec3_dot(du[c], sw));
  return out;
}

// Atom sums over the operators; with derivative sums when deriv is set.
template <class T>
void atom_sums(int p, int phase, int nat, int offset, bool acentric, bool deriv, bool value_form, T s2,
               const rt::Mat3<T>& mr, Work<T>& w) {
  constexpr T two_pi = sf::Real_Constants<T>::two_pi;
  constexpr T tpp = static_cast<T>(19.739208);
  const int nops = w.ops.count;
  std::array<T, 21> d{};
  for (int j = 1; j <= nat; ++j) {
    const int a = offset + j;
    Atom_Sums<T>& s = w.atoms[static_cast<std::size_t>(j - 1)];
    // The records survive from the previous reflection, and everything below accumulates with +=,
    // so each must start at zero.
    s = Atom_Sums<T>{};
    const bool plain = rigid_body_state.label_number(a) == 0;
    s.kind = plain ? Atom_Kind::plain : Atom_Kind::group;
    // The value form does not look for TLS groups: such atoms stay of kind group there and get no
    // anisotropic exponent.
    s.tls_group = (plain || value_form) ? 0 : tls_group_of(a);
    if (s.tls_group != 0) s.kind = Atom_Kind::tls;
    for (int k = 1; k <= 3; ++k) s.x(k) = static_cast<T>(atom_parameters.value(a, k));
    rt::Mat3<T> wm;
    if (plain) {
      for (int q = 0; q < 6; ++q) s.beta[static_cast<std::size_t>(q)] = static_cast<T>(atom_parameters.value(a, 9 + q));
    } else if (s.kind == Atom_Kind::tls) {
      const rt::Vec3<double> c = tls_position(a, s.tls_group);
      for (int k = 1; k <= 3; ++k) s.tls_pos(k) = static_cast<T>(c(k));
      const std::array<double, 6> u = tls_u(rigid_body_state.group(s.tls_group), c(1), c(2), c(3));
      const rt::Mat3<T> um =
          rt::Mat3<T>::rows(T(u[0]), T(u[3]), T(u[4]), T(u[3]), T(u[1]), T(u[5]), T(u[4]), T(u[5]), T(u[2]));
      // The tensor U is Cartesian while the exponent is formed with crystal indices, so it is
      // turned by mr on both sides. The stored result then works in the same quadratic form as the
      // beta values of a plain atom.
      wm = klvr_math_3d::mat3_mul(klvr_math_3d::mat3_mul(mr, um), klvr_math_3d::mat3_transpose(mr));
      s.beta = {tpp * wm(1, 1), tpp * wm(2, 2), tpp * wm(3, 3), tpp * wm(1, 2), tpp * wm(1, 3), tpp * wm(2, 3)};
    }
    if (!value_form && s.kind != Atom_Kind::group) {
      std::array<float, 6> b{};
      for (int q = 0; q < 6; ++q)
        b[static_cast<std::size_t>(q)] = static_cast<float>(s.beta[static_cast<std::size_t>(q)]);
      orientation_lines(a, j, b);
    }
    const bool aniso = s.kind != Atom_Kind::group;
    for (int o = 0; o < nops; ++o) {
      const auto k = static_cast<std::size_t>(o);
      const rt::Vec3<T>& hv = w.hs[k];
      const T arg = two_pi * (hv(1) * s.x(1) + hv(2) * s.x(2) + hv(3) * s.x(3) + w.tau[k]);
      T e = T(1);
      if (aniso) {
        const auto& b = s.beta;
        // Off-diagonal elements are stored once but occur twice in the symmetric form, hence the
        // factor 2. The derivative code repeats this factor and must stay in step with it.
        const T q = b[0] * hv(1) * hv(1) + b[1] * hv(2) * hv(2) + b[2] * hv(3) * hv(3) + T(2) * b[3] * hv(1) * hv(2) +
                    T(2) * b[4] * hv(1) * hv(3) + T(2) * b[5] * hv(2) * hv(3);
        e = std::exp(-q);
      }
      const T c = e * std::cos(arg);
      // A centric reflection needs no sine for its value, but its position derivatives do, since
      // the derivative of the cosine is minus the sine.
      const T sn = (acentric || deriv) ? e * std::sin(arg) : T(0);
      s.sc += c;
      // For a centric reflection ss and the other acentric sums stay zero, so the derivative code
      // can use one formula for both cases.
      if (acentric) s.ss += sn;
      if (!deriv) continue;
      for (int m = 0; m < 3; ++m) {
        s.ps[static_cast<std::size_t>(m)] += hv(m + 1) * sn;
        if (acentric) s.pc[static_cast<std::size_t>(m)] += hv(m + 1) * c;
      }
      if (s.kind == Atom_Kind::plain) {
        const T pr[6] = {hv(1) * hv(1), hv(2) * hv(2), hv(3) * hv(3), hv(1) * hv(2), hv(1) * hv(3), hv(2) * hv(3)};
        for (int q = 0; q < 6; ++q) {
          s.kc[static_cast<std::size_t>(q)] += pr[q] * c;
          if (acentric) s.ks[static_cast<std::size_t>(q)] += pr[q] * sn;
        }
      } else if (s.kind == Atom_Kind::tls) {
        // Evaluated anew for each operator because hv changes, while mr and the atom's position
        // stay the same. The buffer d is overwritten each time.
        tls_exponent_derivatives<T>(hv, mr, s.tls_pos(1), s.tls_pos(2), s.tls_pos(3), d);
        for (int q = 0; q < 21; ++q) {
          s.tc[static_cast<std::size_t>(q)] += d[static_cast<std::size_t>(q)] * c;
          if (acentric) s.ts[static_cast<std::size_t>(q)] += d[static_cast<std::size_t>(q)] * sn;
        }
        const std::array<T, 3> dr = tls_position_derivatives<T>(hv, mr, s.tls_pos, rigid_body_state.group(s.tls_group));
        for (int m = 0; m < 3; ++m) {
          s.rc[static_cast<std::size_t>(m)] += dr[static_cast<std::size_t>(m)] * c;
          if (acentric) s.rs[static_cast<std::size_t>(m)] += dr[static_cast<std::size_t>(m)] * sn;
        }
      }
    }
    // Scattering factor, occupancy and isotropic factor.
    sf::species_scattering_factor<T>(p, phase, scattering_tables.nuclear(a, p), s2, s.f, s.fpp);
    // Occupancy is slot 5 and the isotropic parameter is slot 4. The factor is the same for all
    // operators, so it is applied once after the sums.
    const T q =
        static_cast<T>(atom_parameters.value(a, 5)) * std::exp(-static_cast<T>(atom_parameters.value(a, 4)) * s2);
    s.fa = s.f * q;
    s.fppa = s.fpp * q;
  }
}

struct Totals {
  double a = 0, b = 0, ai = 0, bi = 0;
};

// Phase totals, the stored amplitude and the result (steps shared by both
// kernels); returns the totals for the derivatives.
template <class T>
void phase_totals(int p, int i, int phase, int nat, bool acentric, bool with_phase, const Work<T>& w, T& ta, T& tb,
                  T& tai, T& tbi, T& result) {
  T A = T(0), B = T(0), AI = T(0), BI = T(0);
  for (int j = 0; j < nat; ++j) {
    const Atom_Sums<T>& s = w.atoms[static_cast<std::size_t>(j)];
    // With f + i f'' as scattering factor, the real part of the structure factor is A - BI and the
    // imaginary part is AI + B. The four sums are kept apart because the intensity below may leave
    // out their cross terms.
    A += s.sc * s.fa;
    AI += s.sc * s.fppa;
    if (acentric) {
      B += s.ss * s.fa;
      BI += s.ss * s.fppa;
    }
  }
  const int irf = phase_control.irf(phase)(p);
  const T m = sf::centring_amplitude<T>(phase);
  // In these modes the stored amplitude is a contribution to be added to this phase, and it is
  // left unchanged. It is divided by the centring amplitude because the totals do not contain that
  // factor yet. In other modes the computed amplitude is stored with the factor included.
  if (irf == 3 || irf == -4) {
    A += static_cast<T>(asfa(i, p)) / m;
    B += static_cast<T>(bsfa(i, p)) / m;
  } else {
    asfa(i, p) = static_cast<float>((A - BI) * m);
    bsfa(i, p) = static_cast<float>((AI + B) * m);
  }
  T f2 = A * A + B * B + AI * AI + BI * BI;
  if (with_phase && (pattern_control.fou(p) != 0 || run_control.nli == -1))
    fhasen(i, p) = static_cast<float>(sf::structure_factor_phase<T>(A - BI, AI + B));
  // The full square of the amplitude has this cross term, and it is added only in this mode. With
  // A = 3, B = 4, AI = 1, BI = 2 the plain sum is 30, the term is 2(4 - 6) = -4, and 26 equals (3
  // - 2)^2 + (1 + 4)^2. The same condition in the derivative kernel must match.
  if (std::abs(irf) == 4 && std::abs(reflection_phases.ipow(phase)(p)) < 2) f2 += T(2) * (AI * B - BI * A);
  result = static_cast<T>(sf::centring_square(phase)) * f2;
  ta = A, tb = B, tai = AI, tbi = BI;
}

template <class T>
void prepare_operators(int phase, int nsym, const rt::Vec3<T>& h, Work<T>& w, int nat) {
  if (static_cast<int>(w.atoms.size()) < nat) w.atoms.resize(static_cast<std::size_t>(nat));
  sf::load_phase_operators<T>(phase, nsym, w.ops);
  for (int o = 0; o < w.ops.count; ++o) {
    const auto k = static_cast<std::size_t>(o);
    sf::rotate_row(h, w.ops.rotation[k], w.hs[k]);
    const rt::Vec3<T>& t = w.ops.translation[k];
    w.tau[k] = h(1) * t(1) + h(2) * t(2) + h(3) * t(3);
  }
}

template <class T>
void add_slot(int a, int q, T v) {
  // Number 0 means that the parameter is not refined and nothing is added. Several slots may share
  // one number, in which case their contributions add up, each with its own multiplier.
  const int k = sf::atom_number(a, q);
  if (k != 0) sf::add_derivative<T>(k, sf::full_multiplier<T>(sf::atom_multiplier(a, q)) * v);
}

}  // namespace

// Marks the listing as written even when no file was open, so later calls return at once and
// orientation_lines stays silent.
void close_orientation_file() {
  auto& st = rigid_body_state;
  if (st.ort_written) return;
  if (st.ort_open) rt::close_unit(st.ort_unit);
  st.ort_open = false;
  st.ort_written = true;
}

template <class T>
void tls_exponent_derivatives(const rt::Vec3<T>& h, const rt::Mat3<T>& mr, T x, T y, T z, std::array<T, 21>& deriv) {
  constexpr T pi2 = static_cast<T>(9.869604);
  rt::Vec3<T> w;
  for (int c = 1; c <= 3; ++c) w(c) = mr(1, c) * h(1) + mr(2, c) * h(2) + mr(3, c) * h(3);
  const rt::Vec3<T> u(-z * w(2) + y * w(3), z * w(1) - x * w(3), -y * w(1) + x * w(2));
  const int ii[6] = {1, 2, 3, 1, 1, 2}, jj[6] = {1, 2, 3, 2, 3, 3};
  for (int q = 0; q < 6; ++q) {
    // An off-diagonal parameter of T or L stands for two equal matrix elements, so its derivative
    // is doubled.
    const T k = q < 3 ? T(1) : T(2);
    deriv[static_cast<std::size_t>(q)] = -T(2) * pi2 * w(ii[q]) * w(jj[q]) * k;
    deriv[static_cast<std::size_t>(6 + q)] = -T(2) * pi2 * u(ii[q]) * u(jj[q]) * k;
  }
  // The derivative by the single element S(a,b), where the first index goes with u = r x w and the
  // second with w. Exchanging them would mix up S12 and S21.
  auto e = [&](int a, int b) { return -T(4) * pi2 * u(a) * w(b); };
  // S22 follows S11 and S33 (trace zero): their derivatives carry its part.
  deriv[12] = e(1, 1) - e(2, 2);
  deriv[14] = e(3, 3) - e(2, 2);
  deriv[13] = -(deriv[12] + deriv[14]);
  deriv[15] = e(1, 2);
  deriv[16] = e(1, 3);
  deriv[17] = e(2, 3);
  deriv[18] = e(2, 1);
  deriv[19] = e(3, 1);
  deriv[20] = e(3, 2);
}

// Differentiates the vector d R(theta, phi) u(alpha, chi + rz), with u a unit vector. All angles
// are in radians and the derivatives are per radian.
void spherical_offset_derivatives(float theta, float phi, float chi, float d, float alpha, float rz,
                                  std::array<float, 18>& deriv) {
  const float st = std::sin(theta), ct = std::cos(theta), sp = std::sin(phi), cp = std::cos(phi);
  const float sa = std::sin(alpha), ca = std::cos(alpha), sg = std::sin(chi + rz), cg = std::cos(chi + rz);
  const rt::Mat3<float> r = rt::Mat3<float>::rows(ct * cp, -sp, st * cp, ct * sp, cp, st * sp, -st, 0.0f, ct);
  // The matrices rt_ and rp are the derivatives of r by theta and by phi.
  const rt::Mat3<float> rt_ = rt::Mat3<float>::rows(-st * cp, 0.0f, ct * cp, -st * sp, 0.0f, ct * sp, -ct, 0.0f, -st);
  const rt::Mat3<float> rp = rt::Mat3<float>::rows(-ct * sp, -cp, -st * sp, ct * cp, -sp, st * cp, 0.0f, 0.0f, 0.0f);
  const rt::Vec3<float> u(sa * cg, sa * sg, ca);
  const rt::Vec3<float> du_a(ca * cg, ca * sg, -sa), du_g(-sa * sg, sa * cg, 0.0f);
  namespace m3 = klvr_math_3d;
  // The columns follow the order theta, phi, chi, d, alpha, rz. The third and sixth are equal
  // because chi and rz enter only as their sum.
  const rt::Vec3<float> cols[6] = {m3::vec3_scale(m3::mat3_vec(rt_, u), d),  m3::vec3_scale(m3::mat3_vec(rp, u), d),
                                   m3::vec3_scale(m3::mat3_vec(r, du_g), d), m3::mat3_vec(r, u),
                                   m3::vec3_scale(m3::mat3_vec(r, du_a), d), m3::vec3_scale(m3::mat3_vec(r, du_g), d)};
  // Stored by rows of six, one row for each coordinate: the derivative of y (c = 2) by d (q = 3)
  // is at index 9.
  for (int c = 1; c <= 3; ++c)
    for (int q = 0; q < 6; ++q) deriv[static_cast<std::size_t>((c - 1) * 6 + q)] = cols[q](c);
}

template <class T>
void rigid_body_structure_factor(int p, int i, int phase, int nsym, int nat, int offset, int cen, const rt::Vec3<T>& h,
                                 T s2, T& result) {
  ensure_groups(p, phase, nat, offset, true);
  Work<T>& w = work<T>();
  if (nat < 0) nat = 0;
  prepare_operators(phase, nsym, h, w, nat);
  const bool acentric = cen == 1;
  const bool gate = sf::derivatives_wanted(phase);
  // The matrix mr takes Cartesian vectors to crystal coordinates and cr goes the other way. The
  // second is needed for the shifts of TLS atoms.
  const rt::Mat3<T> mr = matrix_as<T>(phase_setup_state.orth_cr(phase));
  const rt::Mat3<T> cr = matrix_as<T>(phase_setup_state.cr_orth(phase));
  atom_sums<T>(p, phase, nat, offset, acentric, gate, false, s2, mr, w);
  T A, B, AI, BI;
  phase_totals<T>(p, i, phase, nat, acentric, true, w, A, B, AI, BI, result);
  close_orientation_file();
  if (!gate) return;

  // d result / d(A, B, AI, BI).
  const T m2 = static_cast<T>(sf::centring_square(phase));
  // Derivatives of the sum of squares, to which the next block adds those of the cross term 2(AI B
  // - BI A) when phase_totals used it.
  T ga = T(2) * A, gb = T(2) * B, gai = T(2) * AI, gbi = T(2) * BI;
  if (std::abs(phase_control.irf(phase)(p)) == 4 && std::abs(reflection_phases.ipow(phase)(p)) < 2) {
    ga -= T(2) * BI;
    gb += T(2) * AI;
    gai += T(2) * B;
    gbi -= T(2) * A;
  }
  ga *= m2, gb *= m2, gai *= m2, gbi *= m2;
  constexpr T two_pi = sf::Real_Constants<T>::two_pi;
  for (int j = 1; j <= nat; ++j) {
    const int a = offset + j;
    const Atom_Sums<T>& s = w.atoms[static_cast<std::size_t>(j - 1)];
    // Through the cosine and sine sums of the atom, with the factors f and f''.
    auto through = [&](T dc, T ds, T f, T fpp) { return ga * f * dc + gb * f * ds + gai * fpp * dc + gbi * fpp * ds; };
    rt::Vec3<T> g;
    // Moving x changes the cosine sum by -2 pi times the h-weighted sine and the sine sum by +2 pi
    // times the h-weighted cosine. The gradient is by fractional coordinates and is shared by
    // plain and group atoms.
    for (int m = 1; m <= 3; ++m)
      g(m) = through(-two_pi * s.ps[static_cast<std::size_t>(m - 1)], two_pi * s.pc[static_cast<std::size_t>(m - 1)],
                     s.fa, s.fppa);
    const T v = through(s.sc, s.ss, s.fa, s.fppa);
    add_slot<T>(a, 4, -s2 * v);
    // The occupancy derivative is built from f without the occupancy instead of dividing fa by it,
    // so it stays correct when the occupancy is zero.
    const T occ_free = std::exp(-static_cast<T>(atom_parameters.value(a, 4)) * s2);
    add_slot<T>(a, 5, through(s.sc, s.ss, s.f * occ_free, s.fpp * occ_free));
    if (s.kind == Atom_Kind::plain) {
      for (int m = 1; m <= 3; ++m) add_slot<T>(a, m, g(m));
      for (int q = 0; q < 6; ++q) {
        // The minus sign comes from exp(-q), and the factor 2 from the doubled off-diagonal terms
        // of q.
        const T k = q < 3 ? T(1) : T(2);
        add_slot<T>(a, 9 + q,
                    -k * through(s.kc[static_cast<std::size_t>(q)], s.ks[static_cast<std::size_t>(q)], s.fa, s.fppa));
      }
      continue;
    }
    // A TLS atom's U moves with its position from the TLS origin, which a
    // translation of the group leaves alone.
    rt::Vec3<T> gu;
    int origin_atom = 0;
    if (s.kind == Atom_Kind::tls) {
      for (int m = 1; m <= 3; ++m)
        gu(m) = through(s.rc[static_cast<std::size_t>(m - 1)], s.rs[static_cast<std::size_t>(m - 1)], s.fa, s.fppa);
      origin_atom = rigid_body_state.group(s.tls_group).first_atom;
    }
    // A group atom has no position parameters of its own here. Each entry names an atom slot that
    // moves it and the fractional shift per unit of that slot, so one slot collects contributions
    // from many atoms.
    for (const Position_Sensitivity& e : rigid_body_state.sensitivities(a)) {
      T v = g(1) * static_cast<T>(e.dx(1)) + g(2) * static_cast<T>(e.dx(2)) + g(3) * static_cast<T>(e.dx(3));
      // Slots 12 to 14 of the group's first atom are its translation: the TLS origin shifts along,
      // r does not change, and the U term is left out.
      if (s.kind == Atom_Kind::tls && !(e.atom == origin_atom && e.slot >= 12 && e.slot <= 14)) {
        const rt::Vec3<T> dx(static_cast<T>(e.dx(1)), static_cast<T>(e.dx(2)), static_cast<T>(e.dx(3)));
        // The gradient gu is by Cartesian position while dx is fractional, so the shift is
        // converted before the product.
        const rt::Vec3<T> dr = klvr_math_3d::mat3_vec(cr, dx);
        v += gu(1) * dr(1) + gu(2) * dr(2) + gu(3) * dr(3);
      }
      add_slot<T>(e.atom, e.slot, v);
    }
    if (s.kind != Atom_Kind::tls) continue;
    // The tensor parameters follow the offset stored by copy_tls_tensors, so base + q runs through
    // T, L and S in the order of tc and ts.
    const int base = rigid_body_state.group(s.tls_group).tls_slot;
    for (int q = 1; q <= 21; ++q) {
      const int k = phase_pattern_parameters.number(phase, base + q, p);
      if (k == 0) continue;
      const T m = sf::full_multiplier<T>(phase_pattern_parameters.code(phase, base + q, p));
      sf::add_derivative<T>(k, m * through(s.tc[static_cast<std::size_t>(q - 1)],
                                              s.ts[static_cast<std::size_t>(q - 1)], s.fa, s.fppa));
    }
  }
}

template <class T>
void rigid_body_structure_factor_value(int p, int i, int phase, int nsym, int nat, int offset, int cen,
                                       const rt::Vec3<T>& h, T s2, T& result) {
  ensure_groups(p, phase, nat, offset, false);
  Work<T>& w = work<T>();
  if (nat < 0) nat = 0;
  prepare_operators(phase, nsym, h, w, nat);
  const bool acentric = cen == 1;
  const rt::Mat3<T> mr = matrix_as<T>(phase_setup_state.orth_cr(phase));
  atom_sums<T>(p, phase, nat, offset, acentric, false, true, s2, mr, w);
  T A, B, AI, BI;
  phase_totals<T>(p, i, phase, nat, acentric, false, w, A, B, AI, BI, result);
}

// The template bodies are in this source, so the float and double forms must be instantiated here
// for other sources to link with them.
template void tls_exponent_derivatives<float>(const rt::Vec3<float>&, const rt::Mat3<float>&, float, float, float,
                                              std::array<float, 21>&);
template void tls_exponent_derivatives<double>(const rt::Vec3<double>&, const rt::Mat3<double>&, double, double, double,
                                               std::array<double, 21>&);
template void rigid_body_structure_factor<float>(int, int, int, int, int, int, int, const rt::Vec3<float>&, float,
                                                 float&);
template void rigid_body_structure_factor<double>(int, int, int, int, int, int, int, const rt::Vec3<double>&, double,
                                                  double&);
template void rigid_body_structure_factor_value<float>(int, int, int, int, int, int, int, const rt::Vec3<float>&, float,
                                                       float&);
template void rigid_body_structure_factor_value<double>(int, int, int, int, int, int, int, const rt::Vec3<double>&,
                                                        double, double&);

// Entry without template parameters for callers that work in single precision.
void structure_factor_rigid_body(int p, int i, int phase, int nsym, int nat, int offset, int cen,
                                 const rt::Vec3<float>& h, float s2, float& result) {
  rigid_body_structure_factor<float>(p, i, phase, nsym, nat, offset, cen, h, s2, result);
}

void structure_factor_rigid_body_value(int p, int i, int phase, int nsym, int nat, int offset, int cen,
                                       const rt::Vec3<float>& h, float s2, float& result) {
  rigid_body_structure_factor_value<float>(p, i, phase, nsym, nat, offset, cen, h, s2, result);
}

}  // namespace tessaro
