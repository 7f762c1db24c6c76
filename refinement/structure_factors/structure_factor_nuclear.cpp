// The nuclear structure-factor kernel: value, amplitude, phase angle and
// exact derivatives.
#include "refinement/structure_factors/structure_factor_nuclear.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <type_traits>
#include <vector>

#include "refinement/state/atom_state.h"
#include "refinement/state/reflection_state.h"
#include "refinement/structure_factors/kernel_contract.h"

namespace tessaro {
namespace sf {

namespace {

// Derivative slots of one atom: 0-2 the position, 3-8 the betas (slots
// 13-18), 9-54 the object form-factor slots 19-64.
constexpr int n_dslots = 55;
constexpr int first_beta = 3, first_ff = 9;

// The four partial sums of one atom: cosine with g_r and with g_i, sine with
// g_r and with g_i.
template <class T>
struct Sums {
  T cr = T(0), ci = T(0), sr = T(0), si = T(0);
};

template <class T>
struct Atom_Work {
  T f = T(0), fpp = T(0), tiso = T(0), fr = T(0), fi = T(0);
  Sums<T> s;
  bool betas = false;   // N_t >= 2
  bool object = false;  // negative species and N_t >= 2: form-factor slots
};

// Work storage of the kernel, grown to the largest phase seen (never per
// reflection), one per thread.
template <class T>
struct Work {
  std::vector<Atom_Work<T>> atoms;
  std::vector<Sums<T>> d;  // atom j, derivative slot q at [(j - 1) * n_dslots + q]
  Phase_Operators<T> ops;
  std::array<rt::Vec3<T>, phase_limits::operators> hs{};
  std::array<T, phase_limits::operators> tau{};
  std::array<std::array<T, 6>, phase_limits::operators> quad{};  // h1^2 h2^2 h3^2 2h1h2 2h1h3 2h2h3
  std::array<T, limits::n_spe + 1> f_species{}, fpp_species{};
  std::array<bool, limits::n_spe + 1> species_done{};
  std::array<T, limits::nat_p> dgr{}, dgi{};
  std::array<int, phase_limits::operators> list{};
  void reserve(int nat) {
    if (static_cast<int>(atoms.size()) < nat) {
      atoms.resize(static_cast<std::size_t>(nat));
      d.resize(static_cast<std::size_t>(nat) * n_dslots);
    }
  }
};

template <class T>
Work<T>& work() {
  thread_local Work<T> w;
  return w;
}

// The operators an atom is summed over (In/Fin of its line): 1..nsym when
// either is 0; none when Fin < In; else the identity and In+1..Fin. Numbers
// beyond the listed operators are left out.
int operator_list(int a, int nsym, std::array<int, phase_limits::operators>& list) {
  const int in = atom_state.in[static_cast<std::size_t>(a - 1)];
  const int fin = atom_state.fin[static_cast<std::size_t>(a - 1)];
  int n = 0;
  if (in == 0 || fin == 0) {
    for (int s = 1; s <= nsym; ++s) list[static_cast<std::size_t>(n++)] = s;
    return n;
  }
  if (fin < in || nsym < 1) return 0;
  list[static_cast<std::size_t>(n++)] = 1;
  for (int s = std::max(in + 1, 2); s <= std::min(fin, nsym); ++s) list[static_cast<std::size_t>(n++)] = s;
  return n;
}

}  // namespace

template <class T>
void nuclear_structure_factor(int p, int i, int phase, int nsym, int nat, int offset, int cen, const rt::Vec3<T>& h,
                              T s2, T& result, const Position_Override<T>* positions) {
  const T tp = Real_Constants<T>::two_pi;
  Work<T>& w = work<T>();
  if (nat < 0) nat = 0;
  w.reserve(nat);
  const bool acentric = cen == 1;
  const bool gate = derivatives_wanted(phase);

  // Rotated vectors, phase shifts and quadratic forms of the operators.
  load_phase_operators<T>(phase, nsym, w.ops);
  const int nops = w.ops.count;
  // Whether every quadratic form is finite: then betas all zero give the
  // exponent +-0 and the factor exactly 1 without the exponential.
  bool quad_finite = true;
  for (int s = 0; s < nops; ++s) {
    const auto k = static_cast<std::size_t>(s);
    rt::Vec3<T>& hv = w.hs[k];
    rotate_row(h, w.ops.rotation[k], hv);
    const rt::Vec3<T>& t = w.ops.translation[k];
    w.tau[k] = h(1) * t(1) + h(2) * t(2) + h(3) * t(3);
    w.quad[k] = {hv(1) * hv(1),        hv(2) * hv(2),        hv(3) * hv(3),
                 T(2) * hv(1) * hv(2), T(2) * hv(1) * hv(3), T(2) * hv(2) * hv(3)};
    for (const T q : w.quad[k]) quad_finite = quad_finite && std::isfinite(q);
  }
  w.species_done.fill(false);

  T sq = T(0), sn = T(0), so = T(0), sp_ = T(0), sr = T(0), ss = T(0), su = T(0), sv = T(0);
  for (int j = 1; j <= nat; ++j) {
    const int a = offset + j;
    Atom_Work<T>& aw = w.atoms[static_cast<std::size_t>(j - 1)];
    const int sp = scattering_tables.nuclear(a, p);
    const int n_t = atom_texts.n_t[static_cast<std::size_t>(a - 1)];
    aw.betas = n_t >= 2;
    aw.object = aw.betas && sp < 0;
    aw.tiso = std::exp(-s2 * atom_value<T>(a, 4));
    if (sp >= 1 && sp <= limits::n_spe) {
      const auto ks = static_cast<std::size_t>(sp);
      if (!w.species_done[ks]) {
        species_scattering_factor<T>(p, phase, sp, s2, w.f_species[ks], w.fpp_species[ks]);
        w.species_done[ks] = true;
      }
      aw.f = w.f_species[ks];
      aw.fpp = w.fpp_species[ks];
    } else {
      species_scattering_factor<T>(p, phase, sp, s2, aw.f, aw.fpp);
    }
    const T occ = atom_value<T>(a, 5);
    aw.fr = aw.f * occ * aw.tiso;
    aw.fi = aw.fpp * occ * aw.tiso;

    rt::Vec3<T> r;
    if (positions != nullptr && positions->positions != nullptr) r = positions->positions[a - 1];
    else
      r = rt::Vec3<T>(atom_value<T>(a, 1), atom_value<T>(a, 2), atom_value<T>(a, 3));
    const std::array<T, 6> beta = {atom_value<T>(a, 13), atom_value<T>(a, 14), atom_value<T>(a, 15),
                                   atom_value<T>(a, 16), atom_value<T>(a, 17), atom_value<T>(a, 18)};
    const bool no_aniso = quad_finite && std::all_of(beta.begin(), beta.end(), [](T b) { return b == T(0); });
    Sums<T>* d = gate ? &w.d[static_cast<std::size_t>(j - 1) * n_dslots] : nullptr;
    if (gate) std::fill(d, d + (aw.object ? n_dslots : (aw.betas ? first_ff : first_beta)), Sums<T>{});
    Object_Form_Factor<T> object = nullptr;
    if (sp < 0) object = object_form_factor_for<T>(a);

    // The sums over the atom's operators. Without an object form factor
    // (g_r = 1, g_i = 0) every term with g_i is +-0 while all the terms
    // are finite, and the sums with g_i stay +0: the atom is summed
    // without them, and again with them should a sum come out not finite.
    const int nlist = operator_list(a, nops, w.list);
    const auto sum_operators = [&]<bool plain>(std::bool_constant<plain>) {
      Sums<T> acc;
      for (int n = 0; n < nlist; ++n) {
        const auto k = static_cast<std::size_t>(w.list[static_cast<std::size_t>(n)] - 1);
        const rt::Vec3<T>& hv = w.hs[k];
        const std::array<T, 6>& qf = w.quad[k];
        const T alpha = tp * (hv(1) * r(1) + hv(2) * r(2) + hv(3) * r(3) + w.tau[k]);
        const T tb = no_aniso ? T(1)
                              : std::exp(-(beta[0] * qf[0] + beta[1] * qf[1] + beta[2] * qf[2] + beta[3] * qf[3] +
                                           beta[4] * qf[4] + beta[5] * qf[5]));
        T gr = T(1), gi = T(0);
        if (!plain && object != nullptr) {
          w.dgr.fill(T(0));
          w.dgi.fill(T(0));
          object(p, phase, -sp, a, s2, hv, gr, gi, w.dgr.data(), w.dgi.data());
        }
        // The sine sums exist only without a centre of symmetry; the
        // derivatives of the cosine sums need the sine in every case.
        const T c = tb * std::cos(alpha);
        const T st = (acentric || gate) ? tb * std::sin(alpha) : T(0);
        const T sn_ = acentric ? st : T(0);
        acc.cr += gr * c;
        acc.sr += gr * sn_;
        if (!plain) {
          acc.ci += gi * c;
          acc.si += gi * sn_;
        }
        if (!gate) continue;
        const T cs = acentric ? c : T(0);
        for (int m = 1; m <= 3; ++m) {
          Sums<T>& e = d[m - 1];
          const T hm = tp * hv(m);
          e.cr -= hm * gr * st;
          e.sr += hm * gr * cs;
          if (!plain) {
            e.ci -= hm * gi * st;
            e.si += hm * gi * cs;
          }
        }
        if (aw.betas)
          for (int q = 0; q < 6; ++q) {
            Sums<T>& e = d[first_beta + q];
            e.cr -= qf[static_cast<std::size_t>(q)] * gr * c;
            e.sr -= qf[static_cast<std::size_t>(q)] * gr * sn_;
            if (!plain) {
              e.ci -= qf[static_cast<std::size_t>(q)] * gi * c;
              e.si -= qf[static_cast<std::size_t>(q)] * gi * sn_;
            }
          }
        if (!plain && aw.object)
          for (int q = 19; q <= limits::nat_p; ++q) {
            Sums<T>& e = d[first_ff + q - 19];
            const T dr = w.dgr[static_cast<std::size_t>(q - 1)], di = w.dgi[static_cast<std::size_t>(q - 1)];
            e.cr += c * dr;
            e.ci += c * di;
            e.sr += sn_ * dr;
            e.si += sn_ * di;
          }
      }
      return acc;
    };
    const int used = aw.object ? n_dslots : (aw.betas ? first_ff : first_beta);
    Sums<T> acc;
    bool general = object != nullptr || aw.object;
    if (!general) {
      acc = sum_operators(std::true_type{});
      bool finite = std::isfinite(acc.cr) && std::isfinite(acc.sr);
      if (gate)
        for (int q = 0; q < used; ++q) finite = finite && std::isfinite(d[q].cr) && std::isfinite(d[q].sr);
      if (!finite) {
        if (gate) std::fill(d, d + used, Sums<T>{});
        general = true;
      }
    }
    if (general) acc = sum_operators(std::false_type{});
    aw.s = acc;
    sq += aw.fr * acc.cr;
    sn += aw.fr * acc.si;
    so += aw.fi * acc.sr;
    sp_ += aw.fi * acc.ci;
    sr += aw.fi * acc.si;
    ss += aw.fr * acc.sr;
    su += aw.fr * acc.ci;
    sv += aw.fi * acc.cr;
  }

  // Partial structure factor of the list, or the amplitude for later use.
  const int irf = phase_control.irf(phase)(p);
  const T c_amp = centring_amplitude<T>(phase);
  const T c_sq = static_cast<T>(centring_square(phase));
  if (irf == 3 || irf == -4) {
    sq += static_cast<T>(asfa(i, p)) / c_amp;
    sv += static_cast<T>(bsfa(i, p)) / c_amp;
  }
  const T fa = sq - sn - so - sp_, fb = sv - sr + ss + su;
  const T fam = sq + sn + so - sp_, fbm = sv + sr - ss + su;
  const bool single = std::abs(irf) == 4 && std::abs(reflection_phases.ipow(phase)(p)) < 2;
  const T f2 = single ? fa * fa + fb * fb : T(0.5) * (fa * fa + fb * fb + fam * fam + fbm * fbm);
  result = c_sq * f2;
  if (irf != 3 && irf != -4) {
    asfa(i, p) = static_cast<float>(c_amp * fa);
    bsfa(i, p) = static_cast<float>(c_amp * fb);
  }
  if (pattern_control.fou(p) != 0 || run_control.nli == -1)
    fhasen(i, p) = static_cast<float>(structure_factor_phase(fa, fb));
  if (!gate) return;

  // Derivatives: d result / d(Cr, Ci, Sr, Si, fr, fi) of each atom, then
  // through the atom's partial derivatives to its parameters.
  const T qp = sq - sp_, no = sn + so, vu = sv + su, sr_ = ss - sr;
  for (int j = 1; j <= nat; ++j) {
    const int a = offset + j;
    const Atom_Work<T>& aw = w.atoms[static_cast<std::size_t>(j - 1)];
    const Sums<T>& s = aw.s;
    T gcr, gci, gsr, gsi, gfr, gfi;
    if (single) {
      gcr = T(2) * (fa * aw.fr + fb * aw.fi);
      gci = T(2) * (fb * aw.fr - fa * aw.fi);
      gsr = gci;
      gsi = -gcr;
      gfr = T(2) * (fa * (s.cr - s.si) + fb * (s.sr + s.ci));
      gfi = T(2) * (fb * (s.cr - s.si) - fa * (s.sr + s.ci));
    } else {
      gcr = T(2) * (aw.fr * qp + aw.fi * vu);
      gci = T(2) * (aw.fr * vu - aw.fi * qp);
      gsr = T(2) * (aw.fi * no + aw.fr * sr_);
      gsi = T(2) * (aw.fr * no - aw.fi * sr_);
      gfr = T(2) * (s.cr * qp + s.si * no + s.sr * sr_ + s.ci * vu);
      gfi = T(2) * (s.cr * vu + s.sr * no - s.ci * qp - s.si * sr_);
    }
    gcr *= c_sq;
    gci *= c_sq;
    gsr *= c_sq;
    gsi *= c_sq;
    gfr *= c_sq;
    gfi *= c_sq;
    const Sums<T>* d = &w.d[static_cast<std::size_t>(j - 1) * n_dslots];
    const auto through = [&](const Sums<T>& e) { return gcr * e.cr + gci * e.ci + gsr * e.sr + gsi * e.si; };
    const auto add_slot = [&](int q, T v) {
      const int k = atom_number(a, q);
      if (k != 0) add_derivative<T>(k, multiplier_sign<T>(atom_multiplier(a, q)) * v);
    };
    for (int m = 1; m <= 3; ++m) {
      const T g = through(d[m - 1]);
      if (positions != nullptr && positions->add_position_derivative != nullptr)
        positions->add_position_derivative(a, m, g);
      else
        add_slot(m, g);
    }
    add_slot(4, -s2 * (gfr * aw.fr + gfi * aw.fi));
    add_slot(5, gfr * aw.f * aw.tiso + gfi * aw.fpp * aw.tiso);
    if (aw.betas)
      for (int q = 0; q < 6; ++q) add_slot(13 + q, through(d[first_beta + q]));
    if (aw.object)
      for (int q = 19; q <= limits::nat_p; ++q) add_slot(q, through(d[first_ff + q - 19]));
  }
}

template <class T>
void species_scattering_factor(int p, int phase, int sp, T s2, T& f, T& fpp) {
  if (sp < 1) {
    f = T(1);
    fpp = T(0);
    return;
  }
  const Scattering_Record& rec = scattering_tables.record(sp, p);
  const int nsc = pattern_control.nsc(p);
  fpp = static_cast<T>(rec.dfpp);
  if (nsc < 0 && sp <= -nsc && rec.table_points > 0) {
    f = interpolate_form_factor<T>(p, T(2000) * std::sqrt(s2), sp) + static_cast<T>(rec.dfp);
    return;
  }
  const auto& c = rec.species_coefficients;
  T g = static_cast<T>(c[8]) + static_cast<T>(rec.dfp);
  for (int n = 0; n < 4; ++n)
    g += static_cast<T>(c[static_cast<std::size_t>(2 * n)]) *
         std::exp(-static_cast<T>(c[static_cast<std::size_t>(2 * n + 1)]) * s2);
  const int jtyp = phase_control.job_phase(phase)(p);
  if (std::abs(jtyp) == 4) g = (static_cast<T>(c[10]) - g) * static_cast<T>(0.023934) / s2;
  f = g;
}

template <class T>
T structure_factor_phase(T a, T b) {
  constexpr T pi = static_cast<T>(3.14159265358979);
  const T m2 = a * a + b * b;
  T s = m2 < static_cast<T>(1.0e-5) ? T(0) : b / std::sqrt(m2);
  s = std::clamp(s, T(-1), T(1));
  T alpha = std::asin(s);
  if (a < T(0)) alpha = pi - alpha;
  if (alpha < T(0)) alpha += Real_Constants<T>::two_pi;
  return alpha;
}

template void species_scattering_factor<float>(int, int, int, float, float&, float&);
template void species_scattering_factor<double>(int, int, int, double, double&, double&);
template float structure_factor_phase<float>(float, float);
template double structure_factor_phase<double>(double, double);

template void nuclear_structure_factor<float>(int, int, int, int, int, int, int, const rt::Vec3<float>&, float, float&,
                                              const Position_Override<float>*);
template void nuclear_structure_factor<double>(int, int, int, int, int, int, int, const rt::Vec3<double>&, double,
                                               double&, const Position_Override<double>*);

}  // namespace sf

void structure_factor_nuclear(int p, int i, int phase, int nsym, int nat, int offset, int cen, const rt::Vec3<float>& h,
                              float s2, float& result) {
  sf::nuclear_structure_factor<float>(p, i, phase, nsym, nat, offset, cen, h, s2, result, nullptr);
}

}  // namespace tessaro
