// Magnetic intensity of a conical structure: every magnetic atom of the cell
// listed, the moments precessing on cones about the axis given by the first
// atom's Phi and Theta. Main reflections carry the ferromagnetic component
// along the axis, satellites the rotating one. In cell l the rotating part
// of an atom at x is Mom sin(Phic) (e_theta cos X + e_phi sin X),
// X = 2 pi (k.(x + l) + Phase), e_theta and e_phi the spherical unit
// vectors of the axis. For a vector equal to its opposite both halves of
// that rotation fall on one satellite: the moment there is collinear, the
// vector above at l = 0, and the intensity depends on the phases.
#include <array>
#include <cmath>
#include <complex>
#include <utility>
#include <vector>

#include "platform/runtime/format.h"
#include "platform/runtime/units.h"
#include "refinement/structure_factors/structure_factor_magnetic.h"

namespace tessaro {
namespace {

constexpr int slot_mom = 6, slot_phic = 7, slot_phase = 8, slot_phi = 9, slot_theta = 10;

template <class T>
struct Cone_Axis {
  T e[3] = {}, de_phi[3] = {}, de_theta[3] = {};
  // Cartesian: e_theta (u), e_phi (v) and their derivatives by Phi and
  // Theta (per degree).
  T u[3] = {}, v[3] = {}, du_phi[3] = {}, dv_phi[3] = {}, du_theta[3] = {}, dv_theta[3] = {};
};

template <class T>
struct Conical_Work {
  Per_Phase<Cone_Axis<T>> axis{};
  std::array<T, limits::nats> t{}, ai{}, bi{}, f{}, cs{}, sn{};
};

template <class T>
Conical_Work<T>& conical_work() {
  static auto* w = new Conical_Work<T>();
  return *w;
}

template <class T>
void frac_of(const rt::Mat3<float>& e, const T v[3], T out[3]) {
  for (int m = 1; m <= 3; ++m)
    out[m - 1] = static_cast<T>(e(m, 1)) * v[0] + static_cast<T>(e(m, 2)) * v[1] + static_cast<T>(e(m, 3)) * v[2];
}

// The satellite of a vector equal to its opposite: the atoms' collinear
// moments F_i = g_i (u cos X_i + v sin X_i) exp(2 pi i H.x_i), g_i =
// f_i sin(Phic) Mom, and the result |F|^2 - |q.F|^2 (Cartesian, q the unit
// scattering vector), with its derivatives.
template <class T>
void collinear_satellite(int p, int phase, int nat, int offset, const Cone_Axis<T>& ax,
                         const rt::Vec3<std::int32_t>& hkl, const rt::Vec3<T>& h, T s2, T& result) {
  using C = std::complex<T>;
  const T two_pi = sf::Real_Constants<T>::two_pi, deg = sf::Real_Constants<T>::degree;
  const rt::Mat3<float>& e = phase_cells(phase).Orth_Cr_cel;
  const T two_s = T(2) * std::sqrt(s2);
  T q[3], k[3];
  for (int n = 1; n <= 3; ++n) {
    q[n - 1] = (static_cast<T>(e(1, n)) * h(1) + static_cast<T>(e(2, n)) * h(2) + static_cast<T>(e(3, n)) * h(3)) / two_s;
    k[n - 1] = h(n) - static_cast<T>(hkl(n));
  }
  struct Atom_Terms {
    T g = T(0), cx = T(1), sx = T(0), f = T(0), f_unit_occ = T(0);
    C ph{};
  };
  std::vector<Atom_Terms> at(static_cast<std::size_t>(nat > 0 ? nat : 0));
  std::array<C, 3> f_sum{};
  auto along = [&](const Atom_Terms& t, T cu, T cv, std::array<C, 3>& out) {
    for (int c = 0; c < 3; ++c) out[static_cast<std::size_t>(c)] = t.ph * (cu * ax.u[c] + cv * ax.v[c]);
  };
  for (int j = 1; j <= nat; ++j) {
    const int a = offset + j;
    Atom_Terms& t = at[static_cast<std::size_t>(j - 1)];
    const T x[3] = {sf::atom_value<T>(a, 1), sf::atom_value<T>(a, 2), sf::atom_value<T>(a, 3)};
    const T fm = sf::mag::magnetic_form_factor<T>(p, scattering_tables.magnetic(a, p), s2);
    t.f_unit_occ = T(0.2696) * std::exp(-sf::atom_value<T>(a, 4) * s2) * fm;
    t.f = sf::atom_value<T>(a, 5) * t.f_unit_occ;
    t.g = t.f * std::sin(deg * sf::atom_value<T>(a, slot_phic)) * sf::atom_value<T>(a, slot_mom);
    const T xx = two_pi * (k[0] * x[0] + k[1] * x[1] + k[2] * x[2] + sf::atom_value<T>(a, slot_phase));
    t.cx = std::cos(xx);
    t.sx = std::sin(xx);
    const T phi = two_pi * (h(1) * x[0] + h(2) * x[1] + h(3) * x[2]);
    t.ph = C(std::cos(phi), std::sin(phi));
    std::array<C, 3> fi;
    along(t, t.g * t.cx, t.g * t.sx, fi);
    for (std::size_t c = 0; c < 3; ++c) f_sum[c] += fi[c];
  }
  const C fq = q[0] * f_sum[0] + q[1] * f_sum[1] + q[2] * f_sum[2];
  result = std::norm(f_sum[0]) + std::norm(f_sum[1]) + std::norm(f_sum[2]) - std::norm(fq);
  if (!sf::derivatives_wanted(phase)) return;

  // The change of the result for a change d of F.
  auto change = [&](const std::array<C, 3>& d) {
    const C dq = q[0] * d[0] + q[1] * d[1] + q[2] * d[2];
    T r = T(0);
    for (std::size_t c = 0; c < 3; ++c) r += T(2) * std::real(d[c] * std::conj(f_sum[c]));
    return r - T(2) * std::real(dq * std::conj(fq));
  };
  std::array<C, 3> d_phi{}, d_theta{};
  for (int j = 1; j <= nat; ++j) {
    const int a = offset + j;
    const Atom_Terms& t = at[static_cast<std::size_t>(j - 1)];
    auto add = [&](int slot, T d) {
      const int n = sf::atom_number(a, slot);
      if (n != 0) sf::add_derivative<T>(n, sf::full_multiplier<T>(sf::atom_multiplier(a, slot)) * d);
    };
    std::array<C, 3> w, wp, d;
    along(t, t.cx, t.sx, w);     // the moment's direction, times exp(i phi)
    along(t, -t.sx, t.cx, wp);   // its derivative by X
    for (int m = 1; m <= 3; ++m) {
      if (sf::atom_number(a, m) == 0) continue;
      for (std::size_t c = 0; c < 3; ++c)
        d[c] = t.g * two_pi * (k[m - 1] * wp[c] + C(T(0), h(m)) * w[c]);
      add(m, change(d));
    }
    for (std::size_t c = 0; c < 3; ++c) d[c] = -s2 * t.g * w[c];
    add(4, change(d));
    const T mom = sf::atom_value<T>(a, slot_mom), psi = deg * sf::atom_value<T>(a, slot_phic);
    for (std::size_t c = 0; c < 3; ++c) d[c] = t.f_unit_occ * std::sin(psi) * mom * w[c];
    add(5, change(d));
    for (std::size_t c = 0; c < 3; ++c) d[c] = t.f * std::sin(psi) * w[c];
    add(slot_mom, change(d));
    for (std::size_t c = 0; c < 3; ++c) d[c] = t.f * mom * deg * std::cos(psi) * w[c];
    add(slot_phic, change(d));
    for (std::size_t c = 0; c < 3; ++c) d[c] = t.g * two_pi * wp[c];
    add(slot_phase, change(d));
    for (std::size_t c = 0; c < 3; ++c) {
      d_phi[c] += t.g * t.ph * (t.cx * ax.du_phi[c] + t.sx * ax.dv_phi[c]);
      d_theta[c] += t.g * t.ph * (t.cx * ax.du_theta[c] + t.sx * ax.dv_theta[c]);
    }
  }
  // The axis is the first atom's.
  const int a1 = offset + 1;
  for (auto [slot, d] : {std::pair{slot_phi, &d_phi}, std::pair{slot_theta, &d_theta}}) {
    const int n = sf::atom_number(a1, slot);
    if (n != 0 && nat >= 1) sf::add_derivative<T>(n, sf::full_multiplier<T>(sf::atom_multiplier(a1, slot)) * change(*d));
  }
}

}  // namespace

template <class T>
void structure_factor_conical(int p, int i, int phase, int nsym, int nat, int offset, int cen,
                              const rt::Vec3<std::int32_t>& hkl, const rt::Vec3<T>& h, T s2, T& result,
                              std::optional<int> kv_arg) {
  Conical_Work<T>& wk = conical_work<T>();
  const int kv = kv_arg ? *kv_arg : sf::mag::reflection_vector(i, p);
  const T sigma = sf::mag::conjugated_vector(phase, kv) ? T(1) : T(-1);
  const T s = std::sqrt(s2);
  const T two_pi = sf::Real_Constants<T>::two_pi, deg = sf::Real_Constants<T>::degree;
  Cone_Axis<T>& ax = wk.axis(phase);

  if (sf::mag::first_call_flag(phase) == 0) {
    if (cen != 1) rt::write_record(7, " Warning! ICENT should be equal to 1");
    if (nsym != 0) rt::write_record(7, " Warning! NSYM should be equal to 0");
    const int a1 = offset + 1;
    const T ph = deg * sf::atom_value<T>(a1, slot_phi), th = deg * sf::atom_value<T>(a1, slot_theta);
    const T u[3] = {std::sin(th) * std::cos(ph), std::sin(th) * std::sin(ph), std::cos(th)};
    const T up[3] = {-deg * std::sin(th) * std::sin(ph), deg * std::sin(th) * std::cos(ph), T(0)};
    const T ut[3] = {deg * std::cos(th) * std::cos(ph), deg * std::cos(th) * std::sin(ph), -deg * std::sin(th)};
    const rt::Mat3<float>& e = phase_cells(phase).Orth_Cr_cel;
    frac_of(e, u, ax.e);
    frac_of(e, up, ax.de_phi);
    frac_of(e, ut, ax.de_theta);
    const T cp = std::cos(ph), sp = std::sin(ph), ct = std::cos(th), st = std::sin(th);
    const T eu[3] = {ct * cp, ct * sp, -st}, ev[3] = {-sp, cp, T(0)};
    for (int c = 0; c < 3; ++c) {
      ax.u[c] = eu[c];
      ax.v[c] = ev[c];
      ax.du_phi[c] = deg * ct * ev[c];  // d e_theta / d phi = cos(theta) e_phi
      ax.du_theta[c] = -deg * u[c];      // d e_theta / d theta = -n
      ax.dv_theta[c] = T(0);
    }
    ax.dv_phi[0] = -deg * cp;  // d e_phi / d phi = (-cos phi, -sin phi, 0)
    ax.dv_phi[1] = -deg * sp;
    ax.dv_phi[2] = T(0);
    sf::mag::reduce_refined_phases(nat, offset, slot_phase);
    sf::mag::first_call_flag(phase) = 1;
  }

  if (kv != 0 && sf::mag::minus_k_equivalent(phase, kv)) {
    collinear_satellite<T>(p, phase, nat, offset, ax, hkl, h, s2, result);
    return;
  }

  const T c = (ax.e[0] * h(1) + ax.e[1] * h(2) + ax.e[2] * h(3)) / (T(2) * s);
  const T geo = kv == 0 ? std::abs(T(1) - c * c) : (T(1) + c * c) / T(4);

  T asum = T(0), bsum = T(0);
  for (int j = 1; j <= nat; ++j) {
    const int a = offset + j;
    const auto ja = static_cast<std::size_t>(a - 1);
    const T psi = deg * sf::atom_value<T>(a, slot_phic);
    const T t = kv == 0 ? std::cos(psi) : std::sin(psi);
    const T off = kv == 0 ? T(0) : sigma * sf::atom_value<T>(a, slot_phase);
    const T phi =
        two_pi * (static_cast<T>(hkl(1)) * sf::atom_value<T>(a, 1) + static_cast<T>(hkl(2)) * sf::atom_value<T>(a, 2) +
                  static_cast<T>(hkl(3)) * sf::atom_value<T>(a, 3) + off);
    const T fm = sf::mag::magnetic_form_factor<T>(p, scattering_tables.magnetic(a, p), s2);
    const T f = T(0.2696) * sf::atom_value<T>(a, 5) * std::exp(-sf::atom_value<T>(a, 4) * s2) * fm;
    const T mom = sf::atom_value<T>(a, slot_mom);
    const T cp = std::cos(phi), sp = std::sin(phi);
    wk.t[ja] = t;
    wk.f[ja] = f;
    wk.cs[ja] = cp;
    wk.sn[ja] = sp;
    wk.ai[ja] = t * mom * f * cp;
    wk.bi[ja] = t * mom * f * sp;
    asum += wk.ai[ja];
    bsum += wk.bi[ja];
  }
  const T sq = asum * asum + bsum * bsum;
  result = geo * sq;
  if (!sf::derivatives_wanted(phase)) return;

  for (int j = 1; j <= nat; ++j) {
    const int a = offset + j;
    const auto ja = static_cast<std::size_t>(a - 1);
    auto add = [&](int slot, T d) {
      const int n = sf::atom_number(a, slot);
      if (n != 0) sf::add_derivative<T>(n, sf::full_multiplier<T>(sf::atom_multiplier(a, slot)) * d);
    };
    const T ai = wk.ai[ja], bi = wk.bi[ja];
    const T cross = bsum * ai - asum * bi;
    for (int q = 1; q <= 3; ++q) add(q, T(2) * geo * two_pi * static_cast<T>(hkl(q)) * cross);
    add(4, T(-2) * geo * s2 * (asum * ai + bsum * bi));
    const T mom = sf::atom_value<T>(a, slot_mom);
    const T f_unit_occ = T(0.2696) * std::exp(-sf::atom_value<T>(a, 4) * s2) *
                         sf::mag::magnetic_form_factor<T>(p, scattering_tables.magnetic(a, p), s2);
    {  // Occ: the contribution with Occ = 1; Mom: with Mom = 1
      const T ao = wk.t[ja] * mom * f_unit_occ * wk.cs[ja], bo = wk.t[ja] * mom * f_unit_occ * wk.sn[ja];
      add(5, T(2) * geo * (asum * ao + bsum * bo));
      const T am = wk.t[ja] * wk.f[ja] * wk.cs[ja], bm = wk.t[ja] * wk.f[ja] * wk.sn[ja];
      add(slot_mom, T(2) * geo * (asum * am + bsum * bm));
    }
    const T psi = deg * sf::atom_value<T>(a, slot_phic);
    const T tp = kv == 0 ? -deg * std::sin(psi) : deg * std::cos(psi);
    add(slot_phic, T(2) * geo * mom * wk.f[ja] * (asum * wk.cs[ja] + bsum * wk.sn[ja]) * tp);
    if (kv != 0) add(slot_phase, T(2) * geo * two_pi * sigma * cross);
    if (j == 1) {
      const T dgeo = kv == 0 ? T(-2) * c : c / T(2);
      const T dcp = (ax.de_phi[0] * h(1) + ax.de_phi[1] * h(2) + ax.de_phi[2] * h(3)) / (T(2) * s);
      const T dct = (ax.de_theta[0] * h(1) + ax.de_theta[1] * h(2) + ax.de_theta[2] * h(3)) / (T(2) * s);
      add(slot_phi, sq * dgeo * dcp);
      add(slot_theta, sq * dgeo * dct);
    }
  }
}

template void structure_factor_conical<float>(int, int, int, int, int, int, int, const rt::Vec3<std::int32_t>&,
                                              const rt::Vec3<float>&, float, float&, std::optional<int>);
template void structure_factor_conical<double>(int, int, int, int, int, int, int, const rt::Vec3<std::int32_t>&,
                                               const rt::Vec3<double>&, double, double&, std::optional<int>);

}  // namespace tessaro
