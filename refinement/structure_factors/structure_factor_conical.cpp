// Magnetic intensity of a conical structure: every magnetic atom of the cell
// listed, the moments precessing on cones about the axis given by the first
// atom's Phi and Theta. Main reflections carry the ferromagnetic component
// along the axis, satellites the rotating one.
#include <array>
#include <cmath>

#include "platform/runtime/format.h"
#include "platform/runtime/units.h"
#include "refinement/structure_factors/structure_factor_magnetic.h"

namespace tessaro {
namespace {

constexpr int slot_mom = 6, slot_phic = 7, slot_phase = 8, slot_phi = 9, slot_theta = 10;

template <class T>
struct Cone_Axis {
  T e[3] = {}, de_phi[3] = {}, de_theta[3] = {};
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
    sf::mag::reduce_refined_phases(nat, offset, slot_phase);
    sf::mag::first_call_flag(phase) = 1;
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
