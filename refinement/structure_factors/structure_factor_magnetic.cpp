// Magnetic structure factor of a phase whose moments are carried to the
// equivalent atoms by magnetic operators (signed rotations of the table
// below, each with its own phase shift).
#include "refinement/structure_factors/structure_factor_magnetic.h"

#include "refinement/structure_factors/magnetic_operator_sums.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "library/reflections/kvector_group.h"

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

bool sf::mag::conjugated_vector(int phase, int kv) {
  const int nvk = std::min(phase_control.nvk(phase), limits::n_eq);
  if (kv < 1 || kv > nvk || minus_k_equivalent(phase, kv)) return false;
  if (nvk_negative(phase) == 'Y' && kv > nvk / 2) return true;
  using klvr_kvector_group::Vec3f;
  auto vector = [phase](int v) {
    return Vec3f(propagation_vectors.value(1, v, phase), propagation_vectors.value(2, v, phase),
                 propagation_vectors.value(3, v, phase));
  };
  const Vec3f k = vector(kv);
  const Vec3f minus_k(-k(1), -k(2), -k(3));
  const std::string_view letter = phase_space_groups(phase).lattice_letter.view();
  for (int v = 1; v < kv; ++v)
    if (klvr_kvector_group::kvector_lattice_equiv(vector(v), minus_k, letter)) return true;
  return false;
}

namespace {

using sf::mag::Frame;
using sf::mag::mat_vec;

template <class T>
struct Prepared_Moment {
  T r[3] = {}, im[3] = {};
  T r_unit[3] = {}, i_unit[3] = {};  // spherical moments: components of the unit vectors
  T r_phi[3] = {}, r_theta[3] = {}, i_phi[3] = {}, i_theta[3] = {};
};

// Prepared moments of every atom: [0] the kernel, [1] its value form.
template <class T>
using Prepared_Moments = std::array<std::array<Prepared_Moment<T>, limits::nats>, 2>;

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
      sf::mag::to_cell_edges(e, fr.a, u, unit);
      sf::mag::to_cell_edges(e, fr.a, up, cp_);
      sf::mag::to_cell_edges(e, fr.a, ut, ct_);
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
  auto& wk = sf::mag::kernel_work<T, Prepared_Moments<T>>();
  const Frame<T> fr = sf::mag::make_frame<T>(p, i, phase, cen, h, opt, !value_form);
  // The weight of each term: 1/2 for each half of a vector equal to its
  // opposite.
  const T w = fr.both_halves ? T(0.5) : fr.w;
  const T v = fr.sigma * fr.u * w;
  const bool deriv = !value_form && sf::derivatives_wanted(phase);
  auto& pm = wk.moments[value_form ? 1 : 0];

  // First call of the phase in this cycle.
  if (sf::mag::first_call_flag(phase) == 0) {
    sf::mag::reduce_refined_phases(nat, offset, sf::mag::slot_magph);
    prepare_moments<T>(phase, nat, offset, fr, pm);
    sf::mag::first_call_flag(phase) = 1;
  }

  // Operators, rotated vectors and moment rotations.
  sf::mag::Operator_Sums<T>& o = wk.sums;
  sf::mag::load_operators<T>(phase, nsym, fr, o);

  // Value.
  T fr_sum[3] = {T(0), T(0), T(0)}, fi_sum[3] = {T(0), T(0), T(0)};
  for (int j = 1; j <= nat; ++j) {
    const int a = offset + j;
    const auto ja = static_cast<std::size_t>(a - 1);
    if (!sf::mag::atom_operator_sums<T>(a, phase, fr, opt, o)) continue;
    T fm;
    const int row = (first - i) * nat + j;
    if (value_form && search_form_factors.allocated() && row >= 1 && row <= search_form_factors.rows() &&
        search_form_factors.cols() >= 2)
      fm = static_cast<T>(search_form_factors(row, 2));
    else
      fm = sf::mag::magnetic_form_factor<T>(p, scattering_tables.magnetic(a, p), s2);
    sf::mag::atom_factors<T>(a, fr, fm, s2, o);
    T cr[3], ci[3];
    sf::mag::moment_sum(o.sums[ja], pm[ja].r, pm[ja].im, o.f[ja], w, v, fr.cenp == 1, cr, ci);
    for (int c = 0; c < 3; ++c) {
      fr_sum[c] += cr[c];
      fi_sum[c] += ci[c];
    }
  }
  const T camp = sf::centring_amplitude<T>(phase);
  const T csq = static_cast<T>(sf::centring_square(phase));
  sf::mag::store_magnetic_vector(i, camp, fr_sum, fi_sum);
  const sf::mag::Perp<T> perp = sf::mag::perpendicular_square(fr, fr_sum, fi_sum, s2, deriv);
  result = csq * perp.value;
  if (!deriv) return;

  // Derivatives: each slot's change of F, through the atom's sums and its
  // moments.
  const int jbt = phase_control.jbt(phase);
  for (int j = 1; j <= nat; ++j) {
    const int a = offset + j;
    const auto ja = static_cast<std::size_t>(a - 1);
    if (!o.used[ja]) continue;
    const Prepared_Moment<T>& mo = pm[ja];
    const sf::mag::Atom_Derivatives<T> d{a, fr, o, perp, csq, s2};
    // dF for the sums m, moments (dr, di) and factor f.
    auto change_of = [&](const sf::mag::Sum_Matrices<T>& m, const T dr[3], const T di[3], T f, T out_r[3],
                         T out_i[3]) { sf::mag::moment_sum(m, dr, di, f, w, v, fr.cenp == 1, out_r, out_i); };
    auto change = [&](const sf::mag::Sum_Matrices<T>& m, T f, T out_r[3], T out_i[3]) {
      change_of(m, mo.r, mo.im, f, out_r, out_i);
    };
    d.positions_biso_occ(opt, change);
    const sf::mag::Sum_Matrices<T>& am = o.sums[ja];
    const T zero[3] = {T(0), T(0), T(0)};
    if (jbt >= 1) {
      for (int c = 0; c < 3; ++c) {
        T e[3] = {T(0), T(0), T(0)};
        e[c] = T(1);
        T dr[3], di[3];
        change_of(am, e, zero, o.f[ja], dr, di);
        d.add(6 + c, dr, di);
        change_of(am, zero, e, o.f[ja], dr, di);
        d.add(9 + c, dr, di);
      }
    } else {
      const T* rv[3] = {mo.r_unit, mo.r_phi, mo.r_theta};
      const T* iv[3] = {mo.i_unit, mo.i_phi, mo.i_theta};
      for (int c = 0; c < 3; ++c) {
        T dr[3], di[3];
        change_of(am, rv[c], zero, o.f[ja], dr, di);
        d.add(6 + c, dr, di);
        change_of(am, zero, iv[c], o.f[ja], dr, di);
        d.add(9 + c, dr, di);
      }
    }
    d.magnetic_phase(change);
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
