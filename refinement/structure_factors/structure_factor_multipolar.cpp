// Polarised neutrons: the flipping ratio R = I+ / I- of a reflection from
// its nuclear and magnetic structure factors, with the extinction of the
// two spin states.
#include <array>
#include <cmath>
#include <cstddef>
#include <string_view>
#include <vector>

#include "refinement/refinement_arrays.h"
#include "refinement/sinks.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/chain_multipliers.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_setup_state.h"
#include "refinement/state/reflection_state.h"
#include "refinement/state/scattering_state.h"
#include "refinement/state/tail_state.h"
#include "refinement/structure_factors/special_form_factors.h"

namespace tessaro {
namespace sf {

namespace {

constexpr int first_ff = 19;
constexpr int n_ff = limits::nat_p - first_ff + 1;  // slots 19 .. 64

bool density_model(std::string_view key) {
  return key == "DIPO" || key == "QUAD" || key == "HXAP" || key == "OCTU" || key == "DISP" || key == "MULT";
}

// Becker-Coppens extinction of an intensity p with geometry c = (g1,
// lambda / sin 2theta, A, B), mosaic parameters q (Ext1) and r (Ext2),
// type 1 Gaussian or 2 Lorentzian, with the derivatives by q and r; the
// same arithmetic as the integrated-intensity corrections, in T; dydp is
// the derivative by the intensity.
template <class T>
void becker_coppens(T p, const std::array<T, 4>& c, T q, T r, int type, T& y, T& dydq, T& dydr, T& dydp) {
  const T c0 = c[0], c1 = c[1], ca = c[2], cb = c[3];
  dydq = dydr = dydp = T(0);
  y = T(1);
  if (type != 1 && type != 2) return;
  if (r == T(0)) {
    dydr = type == 1 ? -c0 * p * std::sqrt(T(2)) / static_cast<T>(1.5) : -c0 * p;
    return;
  }
  const T f = static_cast<T>(1.5) * q / c1;
  const T g = static_cast<T>(1.5) * r;
  const T h = type == 1 ? T(1) / std::sqrt(T(1) + f * f / (T(2) * r * r)) : T(1) / (T(1) + f / g);
  const T x = (c0 * p / static_cast<T>(1.5)) * f * h;
  const T t = T(1) + cb * x;
  const T u = T(1) / (T(1) + T(2) * x + ca * x * x / t);
  y = std::sqrt(u);
  const T w = type == 1 ? f * h / (T(2) * r * r) : T(1) / g;
  const T dd = -u * std::sqrt(u) * (T(1) + ca * x * (T(1) - static_cast<T>(0.5) * cb * x / t) / t);
  const T x_over_q = q != T(0) ? x / q : c0 * p * h / c1;
  dydq = x_over_q * dd * (T(1) - f * h * w);
  dydr = static_cast<T>(1.5) * dd * w * x * h * f / g;
  dydp = dd * (c0 / static_cast<T>(1.5)) * f * h;
}

// The structural slots of an atom whose derivatives reach R through FN and
// FM: x, y, z, Biso, occupancy and the six betas.
constexpr std::array<int, 11> structural_slots = {1, 2, 3, 4, 5, 13, 14, 15, 16, 17, 18};
// Of them, those that move the phase or the Debye-Waller factor of each
// operator's term: x, y, z, then the betas.
constexpr int n_term_slots = 9;

template <class T>
struct Atom_Derivatives {
  std::array<T, n_ff> re{}, im{};  // d FM / d slot (before the scale), slot 19 at [0]
  bool used = false;
  // d FN and d FM (before the scale) by the structural slots, in the
  // order of structural_slots.
  std::array<T, structural_slots.size()> fn_re{}, fn_im{}, fm_re{}, fm_im{};
  bool structural = false;
};

// The sums of one atom's operator terms differentiated by x, y, z and the
// betas (the order of the term slots): the nuclear cosine and sine sums
// of the real and imaginary form factor, and the magnetic ones.
template <class T>
struct Term_Sums {
  std::array<T, n_term_slots> cr{}, ci{}, sr{}, si{}, mc{}, ms{}, mci{}, msi{};
  void clear() { *this = Term_Sums{}; }
};

template <class T>
struct Work {
  std::vector<Atom_Derivatives<T>> atoms;
  Phase_Operators<T> ops;
  std::array<T, limits::nat_p> d1{}, d2{}, df{}, gr_scratch{}, gi_scratch{};
  std::array<T, n_ff> smc{}, sms{}, smc_i{}, sms_i{};
  Term_Sums<T> terms;
  void reserve(int nat) {
    if (static_cast<int>(atoms.size()) < nat) atoms.resize(static_cast<std::size_t>(nat));
  }
};

template <class T>
Work<T>& work() {
  static Work<T> w;
  return w;
}

template <class T>
rt::Mat3<T> to_real(const rt::Mat3<float>& m) {
  rt::Mat3<T> r;
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) r(i, j) = static_cast<T>(m(i, j));
  return r;
}

template <class T>
rt::Vec3<T> mul(const rt::Mat3<T>& m, const rt::Vec3<T>& v) {
  rt::Vec3<T> r;
  for (int i = 1; i <= 3; ++i) r(i) = m(i, 1) * v(1) + m(i, 2) * v(2) + m(i, 3) * v(3);
  return r;
}

}  // namespace

template <class T>
void polarised_extinction(int p, int i, int phase, const rt::Vec3<T>& h, T s2, T fn_r, T fn_i, T fm_r, T fm_i, T& y1,
                          T& y2, T& y3, std::array<T, 6>& g1, std::array<T, 6>& g2, std::array<T, 6>& g3,
                          std::array<T, 6>& gf, std::array<T, 6>* gn) {
  g1.fill(T(0));
  g2.fill(T(0));
  g3.fill(T(0));
  gf.fill(T(0));
  std::array<T, 6> gn_unused{};
  std::array<T, 6>& gfn = gn != nullptr ? *gn : gn_unused;
  gfn.fill(T(0));
  y1 = y2 = y3 = T(1);
  const int ipow = reflection_phases.ipow(phase)(p);
  if (std::lround(std::abs(h(1)) + std::abs(h(2)) + std::abs(h(3))) == 0 || std::abs(ipow) > 1) return;
  const T lambda = static_cast<T>(reflection_phases.lambda(phase)(p));
  const T st2 = s2 * lambda * lambda;
  const T sin2t = T(2) * std::sqrt(st2 * (T(1) - st2));
  // No scattering angle (lambda not set, or back scattering): nothing to
  // correct.
  if (!(sin2t > T(0))) return;
  const T q2 = static_cast<T>(gam(i, p));
  const T x_ = fn_r * fm_r + fn_i * fm_i;
  const T fn2 = fn_r * fn_r + fn_i * fn_i, fm2 = fm_r * fm_r + fm_i * fm_i;
  const std::array<T, 3> in = {fn2 + q2 * (fm2 + T(2) * x_), fn2 + q2 * (fm2 - T(2) * x_), q2 * (T(1) - q2) * fm2};
  const T f3 = T(2) * q2 * (T(1) - q2);
  const std::array<std::array<T, 2>, 3> din = {{{T(2) * q2 * (fm_r + fn_r), T(2) * q2 * (fm_i + fn_i)},
                                                {T(2) * q2 * (fm_r - fn_r), T(2) * q2 * (fm_i - fn_i)},
                                                {f3 * fm_r, f3 * fm_i}}};
  // dI/dFN (r, i): the spin-flip part holds no FN.
  const std::array<std::array<T, 2>, 3> dnn = {{{T(2) * (fn_r + q2 * fm_r), T(2) * (fn_i + q2 * fm_i)},
                                                {T(2) * (fn_r - q2 * fm_r), T(2) * (fn_i - q2 * fm_i)},
                                                {T(0), T(0)}}};
  const int model = phase_pattern_state.ext_model(phase);
  // A negative isotropic extinction, mosaic spread or domain size has no
  // meaning: it is set to 1e-5 in the parameter itself, as the Laue
  // corrections do.
  const int clamped = model == 1 ? 1 : (model == 2 || model == 3) ? 2 : 0;
  for (int k = 1; k <= clamped; ++k) {
    float& v = phase_pattern_parameters.value(phase, 12 + k, p);
    if (v < 0.0f) v = 1.0e-5f;
  }
  std::array<T, 6> e{};
  for (int k = 1; k <= 6; ++k)
    e[static_cast<std::size_t>(k - 1)] = static_cast<T>(phase_pattern_parameters.value(phase, 12 + k, p));
  std::array<T*, 3> ys = {&y1, &y2, &y3};
  std::array<std::array<T, 6>*, 3> gs = {&g1, &g2, &g3};
  const T c = static_cast<T>(0.001) * lambda * lambda * lambda;
  if (model == 1 || model == 4) {
    T gsum = e[0];
    std::array<T, 6> mk{};
    T xscale = c / sin2t;
    if (model == 4) {
      mk = {h(1) * h(1), h(2) * h(2), h(3) * h(3), h(1) * h(2), h(1) * h(3), h(2) * h(3)};
      gsum = T(0);
      for (int k = 0; k < 6; ++k) gsum += e[static_cast<std::size_t>(k)] * mk[static_cast<std::size_t>(k)];
      xscale *= static_cast<T>(0.25) / s2;
    }
    // A tensor that is not positive along H would raise the intensity (or
    // leave no real factor): no extinction along H.
    const T gpos = gsum > T(0) ? gsum : T(0);
    for (int n = 0; n < 3; ++n) {
      const auto kn = static_cast<std::size_t>(n);
      const T x = xscale * in[kn];
      const T y = T(1) / std::sqrt(T(1) + gpos * x);
      *ys[kn] = y;
      const T y3c = y * y * y;
      if (model == 1) (*gs[kn])[0] = -x * y3c / T(2);
      else
        for (int k = 0; k < 6; ++k)
          (*gs[kn])[static_cast<std::size_t>(k)] = -x * y3c * mk[static_cast<std::size_t>(k)] / T(2);
      // dy/dI = (y^3 - y) / (2 I) = -y^3 G x / (2 I): formed without the
      // division, so that it holds for small intensities too.
      const T dydi = -y3c * gpos * xscale / T(2);
      gf[2 * kn] = dydi * din[kn][0];
      gf[2 * kn + 1] = dydi * din[kn][1];
      gfn[2 * kn] = dydi * dnn[kn][0];
      gfn[2 * kn + 1] = dydi * dnn[kn][1];
    }
    return;
  }
  if (model == 2 || model == 3) {
    const std::array<T, 4> geo = {static_cast<T>(refs_at(i, 1, p)), lambda / sin2t, static_cast<T>(refs_at(i, 2, p)),
                                  static_cast<T>(refs_at(i, 3, p))};
    const bool want =
        phase_pattern_parameters.number(phase, 13, p) != 0 || phase_pattern_parameters.number(phase, 14, p) != 0;
    for (int n = 0; n < 3; ++n) {
      const auto kn = static_cast<std::size_t>(n);
      T dq = T(0), dr = T(0), dp = T(0);
      becker_coppens<T>(in[kn], geo, e[0], e[1], model - 1, *ys[kn], dq, dr, dp);
      if (want) {
        (*gs[kn])[0] = dq;
        (*gs[kn])[1] = dr;
      }
      // The factors depend on FM through their intensities, as in the
      // other models; without these terms the derivatives of R by the
      // scale and the form-factor slots would be wrong.
      gf[2 * kn] = dp * din[kn][0];
      gf[2 * kn + 1] = dp * din[kn][1];
      gfn[2 * kn] = dp * dnn[kn][0];
      gfn[2 * kn + 1] = dp * dnn[kn][1];
    }
  }
}

template <class T>
void flipping_ratio(int p, int i, int phase, int nsym, int nat, int offset, int cen, const rt::Vec3<T>& h, T s2,
                    T& result) {
  const T tp = Real_Constants<T>::two_pi;
  Work<T>& w = work<T>();
  if (nat < 0) nat = 0;
  w.reserve(nat);
  const int kp = p;
  const bool gate = run_control.nref_par != 0 && std::abs(run_control.cry) < 2;
  const bool from_file = reflection_phases.nuclear_given(phase)(kp);
  const bool acentric = cen == 1;

  load_phase_operators<T>(phase, nsym, w.ops);
  const int nops = w.ops.count;

  // The unit Cartesian vector of a reciprocal vector in the phase's cell.
  const auto& cell = phase_cells(phase);
  const rt::Mat3<T> gr = to_real<T>(cell.GR), c_o = to_real<T>(cell.Cr_Orth_cel);
  const auto unit_cartesian = [&](const rt::Vec3<T>& hr) {
    const rt::Vec3<T> u = mul(c_o, mul(gr, hr));
    const T nrm = std::sqrt(u(1) * u(1) + u(2) * u(2) + u(3) * u(3));
    return nrm > T(0) ? rt::Vec3<T>(u(1) / nrm, u(2) / nrm, u(3) / nrm) : rt::Vec3<T>(T(0), T(0), T(0));
  };

  // Scale factor of the reflection.
  const int code = std::abs(icod(i, p));
  int scale_slot = 0;
  if (code >= 1 && code <= 5) scale_slot = code;
  else if (code == 6)
    scale_slot = 12;
  else if (code == 0)
    scale_slot = 1;
  else
    stop_warning_box("  Warning!!, Integer identifying scale factor larger than 6. A zero is assumed.", 0);
  const T sigma = scale_slot != 0 ? static_cast<T>(phase_pattern_parameters.value(phase, scale_slot, p)) : T(0);

  T fn_r = T(0), fn_i = T(0), fm_r = T(0), fm_i = T(0);
  for (int j = 1; j <= nat; ++j) {
    const int a = offset + j;
    const auto ka = static_cast<std::size_t>(a - 1);
    Atom_Derivatives<T>& ad = w.atoms[static_cast<std::size_t>(j - 1)];
    ad.used = false;
    const std::string_view key = atom_texts.typ[ka].view();
    const bool density = density_model(key);
    const int n_t = atom_texts.n_t[ka];
    const T tiso = std::exp(-atom_value<T>(a, 4) * s2);
    const T occ = atom_value<T>(a, 5);
    const int sp = scattering_tables.nuclear(a, p);
    const int asp = sp < 0 ? -sp : sp;
    T b1 = T(0), b2 = T(0);
    if (asp >= 1 && asp <= limits::n_spe) {
      const Scattering_Record& rec = scattering_tables.record(asp, p);
      b1 = static_cast<T>(rec.species_coefficients[8]) + static_cast<T>(rec.dfp);
      b2 = static_cast<T>(rec.dfpp);
    }
    const bool slot_derivs = gate && n_t >= 4;
    const bool mpol = sp <= 0 && key == "MPOL";
    const bool model = density && sp < 0;
    T f_rad = T(0);
    if (sp > 0) f_rad = T(0);
    else if (mpol) {
      T fi = T(0);
      w.df.fill(T(0));
      magnetic_form_factor_expansion<T>(
          p, -scattering_tables.magnetic(a, p), a, s2, f_rad, fi,
          slot_derivs ? Slot_Array<T>(rt::View1<T>(w.df.data(), limits::nat_p)) : Slot_Array<T>(std::nullopt));
    } else {
      f_rad = T(1);
    }
    const rt::Vec3<T> x(atom_value<T>(a, 1), atom_value<T>(a, 2), atom_value<T>(a, 3));
    const std::array<T, 6> beta = {atom_value<T>(a, 13), atom_value<T>(a, 14), atom_value<T>(a, 15),
                                   atom_value<T>(a, 16), atom_value<T>(a, 17), atom_value<T>(a, 18)};
    // The rotation from the Cartesian axes of the cell to the atom's local
    // axes.
    const rt::Mat3<T> to_local = model ? to_real<T>(phase_setup_state.local_rotation[ka]) : rt::Mat3<T>();
    Object_Form_Factor<T> nuclear_ff = nullptr;
    if (sp < 0 && !from_file) {
      nuclear_ff = form_factor_hooks<T>().generalized_form_factor;
      if (nuclear_ff == nullptr) routine_not_available("generalized_form_factor");
    }
    const bool model_derivs = model && slot_derivs;
    bool term_derivs = false;
    if (gate)
      for (const int q : structural_slots) term_derivs = term_derivs || atom_number(a, q) != 0;
    ad.structural = term_derivs;
    if (term_derivs) w.terms.clear();
    if (model_derivs) {
      w.smc.fill(T(0));
      w.sms.fill(T(0));
      w.smc_i.fill(T(0));
      w.sms_i.fill(T(0));
    }

    T cr = T(0), ci = T(0), sr = T(0), si = T(0), mc = T(0), ms = T(0), mci = T(0), msi = T(0);
    for (int s = 0; s < nops; ++s) {
      const auto k = static_cast<std::size_t>(s);
      rt::Vec3<T> hv;
      rotate_row(h, w.ops.rotation[k], hv);
      const rt::Vec3<T>& t = w.ops.translation[k];
      const T phi = tp * (hv(1) * x(1) + hv(2) * x(2) + hv(3) * x(3) + h(1) * t(1) + h(2) * t(2) + h(3) * t(3));
      const T tb =
          std::exp(-(beta[0] * hv(1) * hv(1) + beta[1] * hv(2) * hv(2) + beta[2] * hv(3) * hv(3) +
                     T(2) * beta[3] * hv(1) * hv(2) + T(2) * beta[4] * hv(1) * hv(3) + T(2) * beta[5] * hv(2) * hv(3)));
      T g_r = T(1), g_i = T(0);
      if (nuclear_ff != nullptr) {
        w.gr_scratch.fill(T(0));
        w.gi_scratch.fill(T(0));
        nuclear_ff(p, phase, -sp, a, s2, hv, g_r, g_i, w.gr_scratch.data(), w.gi_scratch.data());
      }
      T fmr = density ? T(0) : T(1), fmi = T(0);
      if (model) {
        // The image of the atom through operator s carries the density
        // turned by R_s: its form factor at H is the atom's own at H R_s,
        // so the direction seen in the local frame is that of H R_s.
        const rt::Vec3<T> y = mul(to_local, unit_cartesian(hv));
        multipolar_form_factor<T>(
            p, a, s2, y, fmr, fmi,
            model_derivs ? Slot_Array<T>(rt::View1<T>(w.d1.data(), limits::nat_p)) : Slot_Array<T>(std::nullopt),
            model_derivs ? Slot_Array<T>(rt::View1<T>(w.d2.data(), limits::nat_p)) : Slot_Array<T>(std::nullopt));
      }
      // With Cen = 2 the image through the centre is not listed: it has the
      // conjugate form factor at the opposite phase, so that the pair gives
      // 2 (f_r cos phi - f_i sin phi), real. The sums then keep the two
      // terms of the real part, and the sums of the imaginary part stay 0.
      const T c = tb * std::cos(phi);
      const T sn = tb * std::sin(phi);
      if (!from_file) {
        cr += g_r * c;
        si += g_i * sn;
        if (acentric) {
          ci += g_i * c;
          sr += g_r * sn;
        }
      }
      mc += fmr * c;
      msi += fmi * sn;
      if (acentric) {
        mci += fmi * c;
        ms += fmr * sn;
      }
      if (term_derivs) {
        // d(T cos phi) and d(T sin phi) by x, y, z (through phi) and by the
        // betas (through T).
        const std::array<T, 6> m = {-hv(1) * hv(1),         -hv(2) * hv(2),         -hv(3) * hv(3),
                                    -T(2) * hv(1) * hv(2), -T(2) * hv(1) * hv(3), -T(2) * hv(2) * hv(3)};
        Term_Sums<T>& d = w.terms;
        for (int q = 0; q < n_term_slots; ++q) {
          const auto kq = static_cast<std::size_t>(q);
          const T dc = q < 3 ? -tp * hv(q + 1) * sn : m[kq - 3] * c;
          const T ds = q < 3 ? tp * hv(q + 1) * c : m[kq - 3] * sn;
          d.cr[kq] += g_r * dc;
          d.si[kq] += g_i * ds;
          d.mc[kq] += fmr * dc;
          d.msi[kq] += fmi * ds;
          if (acentric) {
            d.ci[kq] += g_i * dc;
            d.sr[kq] += g_r * ds;
            d.mci[kq] += fmi * dc;
            d.ms[kq] += fmr * ds;
          }
        }
      }
      if (model_derivs)
        for (int q = 0; q < n_ff; ++q) {
          const auto kq = static_cast<std::size_t>(q);
          const T dr = w.d1[kq + first_ff - 1], di = w.d2[kq + first_ff - 1];
          w.smc[kq] += dr * c;
          w.sms_i[kq] += di * sn;
          if (acentric) {
            w.sms[kq] += dr * sn;
            w.smc_i[kq] += di * c;
          }
        }
    }
    if (!from_file) {
      const T n1 = b1 * occ * tiso, n2 = b2 * occ * tiso;
      fn_r += n1 * (cr - si) - n2 * (ci + sr);
      fn_i += n2 * (cr - si) + n1 * (ci + sr);
    }
    const T wt = tiso * f_rad * occ;
    fm_r += wt * (mc - msi);
    fm_i += wt * (mci + ms);
    if (term_derivs) {
      // FN and FM of the atom are linear in its sums; Biso and the
      // occupancy act through their factors Tiso and occ.
      const T n1 = from_file ? T(0) : b1 * tiso, n2 = from_file ? T(0) : b2 * tiso;
      const Term_Sums<T>& d = w.terms;
      for (std::size_t k = 0; k < structural_slots.size(); ++k) {
        const int slot = structural_slots[k];
        if (slot == 4 || slot == 5) {
          const T f = slot == 4 ? -s2 * occ : T(1);
          ad.fn_re[k] = f * (n1 * (cr - si) - n2 * (ci + sr));
          ad.fn_im[k] = f * (n2 * (cr - si) + n1 * (ci + sr));
          ad.fm_re[k] = f * tiso * f_rad * (mc - msi);
          ad.fm_im[k] = f * tiso * f_rad * (mci + ms);
          continue;
        }
        const auto q = static_cast<std::size_t>(slot <= 3 ? slot - 1 : slot - 10);
        ad.fn_re[k] = occ * (n1 * (d.cr[q] - d.si[q]) - n2 * (d.ci[q] + d.sr[q]));
        ad.fn_im[k] = occ * (n2 * (d.cr[q] - d.si[q]) + n1 * (d.ci[q] + d.sr[q]));
        ad.fm_re[k] = wt * (d.mc[q] - d.msi[q]);
        ad.fm_im[k] = wt * (d.mci[q] + d.ms[q]);
      }
    }
    if (model_derivs) {
      ad.used = true;
      for (int q = 0; q < n_ff; ++q) {
        const auto kq = static_cast<std::size_t>(q);
        ad.re[kq] = wt * (w.smc[kq] - w.sms_i[kq]);
        ad.im[kq] = wt * (w.smc_i[kq] + w.sms[kq]);
      }
    } else if (mpol && slot_derivs) {
      // d FM / d p = Tiso occ (dF/dp) sum_s T e^(i phi): formed without
      // dividing by F, so that coefficients starting at zero refine.
      ad.used = true;
      for (int q = 0; q < n_ff; ++q) {
        const auto kq = static_cast<std::size_t>(q);
        const T g = tiso * occ * w.df[kq + first_ff - 1];
        ad.re[kq] = g * mc;
        ad.im[kq] = g * ms;
      }
    }
  }
  // The sums run over the stored operators only: the whole structure
  // factors of the cell are Ncent Cen times them, whatever the setting.
  const T whole = centring_amplitude<T>(phase);
  // A nuclear structure factor read from the file is that of the whole
  // cell; it is set against the sums on their footing.
  if (from_file) {
    fn_r = static_cast<T>(refs_at(i, 5, p)) / whole;
    fn_i = static_cast<T>(refs_at(i, 6, p)) / whole;
  }
  fm_r *= sigma;
  fm_i *= sigma;

  const T fm2 = fm_r * fm_r + fm_i * fm_i;
  bk(run_dimensions.maxpoint - run_dimensions.maxreflx + i, p) = static_cast<float>(fm2);
  ggi(i, p) = static_cast<float>(whole * fn_r);
  cci(i, p) = static_cast<float>(whole * fn_i);
  asfa(i, p) = static_cast<float>(whole * fm_r);
  bsfa(i, p) = static_cast<float>(whole * fm_i);

  const T q2 = static_cast<T>(gam(i, p));
  const T pp = static_cast<T>(tail_state.polarp), pm = static_cast<T>(tail_state.polarm);
  const T fn2 = fn_r * fn_r + fn_i * fn_i;
  const T xx = fn_r * fm_r + fn_i * fm_i;
  const int ext_model = phase_pattern_state.ext_model(phase);

  T ip = T(0), im = T(0);
  // dI/dFM (r, i) of the two states, and dI/dy (1, 2, 3) with extinction.
  // dI/dFN (r, i) likewise.
  std::array<T, 2> dip{}, dim{}, dip_n{}, dim_n{};
  std::array<T, 3> dip_y{}, dim_y{};
  std::array<T, 6> g1{}, g2{}, g3{}, gf{}, gn{};
  if (ext_model == 0) {
    ip = fn2 + q2 * fm2 + T(2) * pp * q2 * xx;
    im = fn2 + q2 * fm2 - T(2) * pm * q2 * xx;
    dip = {T(2) * q2 * fm_r + T(2) * pp * q2 * fn_r, T(2) * q2 * fm_i + T(2) * pp * q2 * fn_i};
    dim = {T(2) * q2 * fm_r - T(2) * pm * q2 * fn_r, T(2) * q2 * fm_i - T(2) * pm * q2 * fn_i};
    dip_n = {T(2) * fn_r + T(2) * pp * q2 * fm_r, T(2) * fn_i + T(2) * pp * q2 * fm_i};
    dim_n = {T(2) * fn_r - T(2) * pm * q2 * fm_r, T(2) * fn_i - T(2) * pm * q2 * fm_i};
  } else {
    T y1 = T(1), y2 = T(1), y3 = T(1);
    // Extinction is driven by the intensities of the whole structure
    // factors; the sums hold F / (Ncent Cen), and the derivatives by FM come
    // back to them.
    polarised_extinction<T>(p, i, phase, h, s2, whole * fn_r, whole * fn_i, whole * fm_r, whole * fm_i, y1, y2, y3, g1,
                            g2, g3, gf, &gn);
    for (T& g : gf) g *= whole;
    for (T& g : gn) g *= whole;
    const T l = fn2 + q2 * q2 * fm2;
    const T kk = q2 * (T(1) - q2) * fm2;
    const T ap = (y1 * (T(1) + pp) - y2 * (T(1) - pp)) / T(2), bp = (y1 * (T(1) + pp) + y2 * (T(1) - pp)) / T(2);
    const T am = (y1 * (T(1) - pm) - y2 * (T(1) + pm)) / T(2), bm = (y1 * (T(1) - pm) + y2 * (T(1) + pm)) / T(2);
    ip = bp * l + T(2) * q2 * ap * xx + y3 * kk;
    im = bm * l + T(2) * q2 * am * xx + y3 * kk;
    dip_y = {(T(1) + pp) / T(2) * (l + T(2) * q2 * xx), (T(1) - pp) / T(2) * (l - T(2) * q2 * xx), kk};
    dim_y = {(T(1) - pm) / T(2) * (l + T(2) * q2 * xx), (T(1) + pm) / T(2) * (l - T(2) * q2 * xx), kk};
    const std::array<T, 2> fm = {fm_r, fm_i}, fn = {fn_r, fn_i};
    for (int c = 0; c < 2; ++c) {
      const auto kc = static_cast<std::size_t>(c);
      const T dl = T(2) * q2 * q2 * fm[kc], dk = T(2) * q2 * (T(1) - q2) * fm[kc];
      dip[kc] = bp * dl + T(2) * q2 * ap * fn[kc] + y3 * dk;
      dim[kc] = bm * dl + T(2) * q2 * am * fn[kc] + y3 * dk;
      dip_n[kc] = bp * T(2) * fn[kc] + T(2) * q2 * ap * fm[kc];
      dim_n[kc] = bm * T(2) * fn[kc] + T(2) * q2 * am * fm[kc];
      for (int n = 0; n < 3; ++n) {
        const auto kg = static_cast<std::size_t>(2 * n) + kc;
        dip[kc] += dip_y[static_cast<std::size_t>(n)] * gf[kg];
        dim[kc] += dim_y[static_cast<std::size_t>(n)] * gf[kg];
        dip_n[kc] += dip_y[static_cast<std::size_t>(n)] * gn[kg];
        dim_n[kc] += dim_y[static_cast<std::size_t>(n)] * gn[kg];
      }
    }
  }
  // A reflection with no intensity in the - state (FN = FM = 0) has no
  // ratio to measure: R = 1 and no derivatives.
  const bool defined = im != T(0);
  result = defined ? ip / im : T(1);

  if (pattern_control.fou(kp) != 0) {
    constexpr T pi = static_cast<T>(3.14159265358979);
    T angle = T(0);
    if (acentric) {
      T sn = T(0);
      if (fm2 >= static_cast<T>(1.0e-5)) {
        sn = fm_i / std::sqrt(fm2);
        sn = sn > T(1) ? T(1) : (sn < T(-1) ? T(-1) : sn);
      }
      angle = fm2 >= static_cast<T>(1.0e-6) ? std::asin(sn) : T(0);
      if (fm_r < T(0)) angle = pi - angle;
      if (angle < T(0)) angle += T(2) * pi;
    } else {
      angle = fm_r < T(0) ? pi : T(0);
    }
    fhasen(i, p) = static_cast<float>(angle);
  }

  if (!gate || !defined) return;
  const T r = result;
  const T dr_r = (dip[0] - r * dim[0]) / im, dr_i = (dip[1] - r * dim[1]) / im;
  // Scale.
  if (scale_slot != 0 && sigma > static_cast<T>(1.0e-4)) {
    const int n = phase_pattern_parameters.number(phase, scale_slot, p);
    if (n != 0)
      add_derivative<T>(n, multiplier_sign<T>(slot_multiplier(phase, scale_slot, p)) *
                               (fm_r / sigma * dr_r + fm_i / sigma * dr_i));
  }
  // Extinction parameters.
  if (ext_model != 0) {
    std::array<T, 3> dr_y{};
    for (int n = 0; n < 3; ++n)
      dr_y[static_cast<std::size_t>(n)] =
          (dip_y[static_cast<std::size_t>(n)] - r * dim_y[static_cast<std::size_t>(n)]) / im;
    for (int k = 1; k <= 6; ++k) {
      const int n = phase_pattern_parameters.number(phase, 12 + k, p);
      if (n == 0) continue;
      const auto kk = static_cast<std::size_t>(k - 1);
      add_derivative<T>(n, multiplier_sign<T>(slot_multiplier(phase, 12 + k, p)) *
                               (dr_y[0] * g1[kk] + dr_y[1] * g2[kk] + dr_y[2] * g3[kk]));
    }
  }
  // Positions, Biso, occupancies and betas, through FN and the scaled FM.
  const T dr_nr = (dip_n[0] - r * dim_n[0]) / im, dr_ni = (dip_n[1] - r * dim_n[1]) / im;
  for (int j = 1; j <= nat; ++j) {
    const Atom_Derivatives<T>& ad = w.atoms[static_cast<std::size_t>(j - 1)];
    if (!ad.structural) continue;
    const int a = offset + j;
    for (std::size_t k = 0; k < structural_slots.size(); ++k) {
      const int n = atom_number(a, structural_slots[k]);
      if (n == 0) continue;
      add_derivative<T>(n, multiplier_sign<T>(atom_multiplier(a, structural_slots[k])) *
                               (dr_nr * ad.fn_re[k] + dr_ni * ad.fn_im[k] +
                                sigma * (dr_r * ad.fm_re[k] + dr_i * ad.fm_im[k])));
    }
  }
  // Form-factor slots of the magnetic atoms.
  for (int j = 1; j <= nat; ++j) {
    const Atom_Derivatives<T>& ad = w.atoms[static_cast<std::size_t>(j - 1)];
    if (!ad.used) continue;
    const int a = offset + j;
    for (int q = 0; q < n_ff; ++q) {
      const int n = atom_number(a, q + first_ff);
      if (n == 0) continue;
      const auto kq = static_cast<std::size_t>(q);
      add_derivative<T>(
          n, multiplier_sign<T>(atom_multiplier(a, q + first_ff)) * sigma * (dr_r * ad.re[kq] + dr_i * ad.im[kq]));
    }
  }
}

template void polarised_extinction<float>(int, int, int, const rt::Vec3<float>&, float, float, float, float, float,
                                          float&, float&, float&, std::array<float, 6>&, std::array<float, 6>&,
                                          std::array<float, 6>&, std::array<float, 6>&, std::array<float, 6>*);
template void polarised_extinction<double>(int, int, int, const rt::Vec3<double>&, double, double, double, double,
                                           double, double&, double&, double&, std::array<double, 6>&,
                                           std::array<double, 6>&, std::array<double, 6>&, std::array<double, 6>&,
                                           std::array<double, 6>*);
template void flipping_ratio<float>(int, int, int, int, int, int, int, const rt::Vec3<float>&, float, float&);
template void flipping_ratio<double>(int, int, int, int, int, int, int, const rt::Vec3<double>&, double, double&);

}  // namespace sf

void structure_factor_multipolar(int p, int i, int phase, int nsym, int nat, int offset, int cen,
                                 const rt::Vec3<float>& h, float s2, float& result) {
  sf::flipping_ratio<float>(p, i, phase, nsym, nat, offset, cen, h, s2, result);
}

}  // namespace tessaro
