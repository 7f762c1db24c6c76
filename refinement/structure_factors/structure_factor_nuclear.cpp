// The nuclear structure-factor kernel: value, amplitude, phase angle and
// exact derivatives.
#include "refinement/structure_factors/structure_factor_nuclear.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cmath>
#include <cstddef>
#include <type_traits>
#include <utility>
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
  rt::Vec3<T> r;  // the position the atom is summed at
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
  std::array<std::array<T, 3>, phase_limits::operators> th{};    // 2 pi h R, the position derivatives' factors
  std::array<T, limits::n_spe + 1> f_species{}, fpp_species{};
  std::array<bool, limits::n_spe + 1> species_done{};
  std::array<T, limits::nat_p> dgr{}, dgi{};
  std::array<int, phase_limits::operators> list{};
  std::array<T, phase_limits::operators> sine{}, cosine{};  // of an atom's phases, by its list
  std::array<T, phase_limits::operators * 4> lane_sine{}, lane_cosine{};  // operator n, lane l at [4n + l]
  std::vector<int> in_lanes;  // the atoms summed four at a time
  void reserve(int nat) {
    if (static_cast<int>(atoms.size()) < nat) {
      atoms.resize(static_cast<std::size_t>(nat));
      in_lanes.resize(static_cast<std::size_t>(nat));
      d.resize(static_cast<std::size_t>(nat) * n_dslots);
    }
  }
};

template <class T>
Work<T>& work() {
  thread_local Work<T> w;
  return w;
}

// Operators 0 .. 47, the list of an atom summed over all of them.
constexpr std::array<int, phase_limits::operators> all_operators = [] {
  std::array<int, phase_limits::operators> a{};
  for (int s = 0; s < phase_limits::operators; ++s) a[static_cast<std::size_t>(s)] = s;
  return a;
}();

// The operators an atom is summed over (In/Fin of its line), as indices
// from 0: operators 1..nsym when either is 0; none when Fin < In; else the
// identity and In+1..Fin. Numbers beyond the listed operators are left
// out. The list is all_operators or the one written into list.
const int* operator_list(int a, int nsym, std::array<int, phase_limits::operators>& list, int& n) {
  const int in = atom_state.in[static_cast<std::size_t>(a - 1)];
  const int fin = atom_state.fin[static_cast<std::size_t>(a - 1)];
  n = 0;
  if (in == 0 || fin == 0) {
    n = nsym;
    return all_operators.data();
  }
  if (fin < in || nsym < 1) return list.data();
  list[static_cast<std::size_t>(n++)] = 0;
  for (int s = std::max(in + 1, 2); s <= std::min(fin, nsym); ++s) list[static_cast<std::size_t>(n++)] = s - 1;
  return list.data();
}

inline void sin_cos(float x, float& s, float& c) { ::sincosf(x, &s, &c); }
inline void sin_cos(double x, double& s, double& c) { ::sincos(x, &s, &c); }

// The sums of an atom without an object form factor over its operators,
// without the terms of g_i (g_r = 1, g_i = 0: see the caller), each sum
// held in a register: the same terms, in the same order, as the general
// sums (a factor g_r = 1 and, without betas, the factor 1 of the
// anisotropic term are exact). d receives the derivative sums (Gate) of
// the positions and, with Betas, of the betas. False when a sum is not
// finite.
// The plain sums of one atom (X = T) or of four side by side (X a vector
// of four T, each lane given the same operations).
template <class X>
struct Plain_Terms {
  X cr{}, sr{}, pc1{}, pc2{}, pc3{}, ps1{}, ps2{}, ps3{};
};

// Adds one operator's terms (its sine s and cosine c, 2 pi h R in hm) to
// the plain sums; sn receives the term of the sine sums.
template <bool Acentric, bool Gate, class X, class T>
inline void add_plain_terms(const X& s, const X& c, const std::array<T, 3>& hm, Plain_Terms<X>& e, X& sn) {
  // The sine sums exist only without a centre of symmetry; the
  // derivatives of the cosine sums need the sine in every case.
  const X zero{};
  const X st = (Acentric || Gate) ? s : zero;
  sn = Acentric ? st : zero;
  e.cr += c;
  e.sr += sn;
  if constexpr (Gate) {
    const X cs = Acentric ? c : zero;
    e.pc1 -= hm[0] * st;
    e.ps1 += hm[0] * cs;
    e.pc2 -= hm[1] * st;
    e.ps2 += hm[1] * cs;
    e.pc3 -= hm[2] * st;
    e.ps3 += hm[2] * cs;
  }
}

template <class T, bool Acentric, bool Gate, bool Betas, bool Aniso>
bool plain_sums(Work<T>& w, const int* list, int nlist, const rt::Vec3<T>& r, const std::array<T, 6>& beta,
                Sums<T>& acc, Sums<T>* d) {
  const T tp = Real_Constants<T>::two_pi;
  // First the sine and cosine of every operator's phase (no sum is held
  // across the calls), then the sums.
  {
    const T r1 = r(1), r2 = r(2), r3 = r(3);
    for (int n = 0; n < nlist; ++n) {
      const auto k = static_cast<std::size_t>(list[n]);
      const rt::Vec3<T>& hv = w.hs[k];
      const T alpha = tp * (hv(1) * r1 + hv(2) * r2 + hv(3) * r3 + w.tau[k]);
      sin_cos(alpha, w.sine[static_cast<std::size_t>(n)], w.cosine[static_cast<std::size_t>(n)]);
    }
  }
  Plain_Terms<T> e;
  std::array<T, 6> bc{}, bs{};
  for (int n = 0; n < nlist; ++n) {
    const auto k = static_cast<std::size_t>(list[n]);
    const std::array<T, 6>& qf = w.quad[k];
    T s = w.sine[static_cast<std::size_t>(n)], c = w.cosine[static_cast<std::size_t>(n)];
    if constexpr (Aniso) {
      const T tb = std::exp(-(beta[0] * qf[0] + beta[1] * qf[1] + beta[2] * qf[2] + beta[3] * qf[3] +
                              beta[4] * qf[4] + beta[5] * qf[5]));
      c = tb * c;
      s = tb * s;
    }
    T sn;
    add_plain_terms<Acentric, Gate>(s, c, w.th[k], e, sn);
    if constexpr (Gate && Betas)
      for (std::size_t q = 0; q < 6; ++q) {
        bc[q] -= qf[q] * c;
        bs[q] -= qf[q] * sn;
      }
  }
  const T cr = e.cr, sr = e.sr, pc1 = e.pc1, pc2 = e.pc2, pc3 = e.pc3, ps1 = e.ps1, ps2 = e.ps2, ps3 = e.ps3;
  acc = Sums<T>{};
  acc.cr = cr;
  acc.sr = sr;
  bool finite = std::isfinite(cr) && std::isfinite(sr);
  if constexpr (Gate) {
    const std::array<T, 3> pc = {pc1, pc2, pc3}, ps = {ps1, ps2, ps3};
    for (std::size_t m = 0; m < 3; ++m) {
      d[m] = Sums<T>{};
      d[m].cr = pc[m];
      d[m].sr = ps[m];
      finite = finite && std::isfinite(pc[m]) && std::isfinite(ps[m]);
    }
    if constexpr (Betas)
      for (std::size_t q = 0; q < 6; ++q) {
        Sums<T>& e = d[first_beta + q];
        e = Sums<T>{};
        e.cr = bc[q];
        e.sr = bs[q];
        finite = finite && std::isfinite(bc[q]) && std::isfinite(bs[q]);
      }
  }
  return finite;
}

// What the general sums of one atom take.
template <class T>
struct Atom_Terms {
  int p = 0, phase = 0, sp = 0, a = 0;
  T s2 = T(0);
  const int* list = nullptr;
  int nlist = 0;
  rt::Vec3<T> r;
  std::array<T, 6> beta{};
  bool no_aniso = true, acentric = false, gate = false, betas = false, object_slots = false;
  Object_Form_Factor<T> object = nullptr;
};

// The sums of an atom over its operators with every term (and its object
// form factor, if any); d (when derivatives are formed) starts cleared.
template <class T>
Sums<T> general_sums(Work<T>& w, const Atom_Terms<T>& t, Sums<T>* d) {
  const T tp = Real_Constants<T>::two_pi;
  const rt::Vec3<T>& r = t.r;
  const std::array<T, 6>& beta = t.beta;
  Sums<T> acc;
  for (int n = 0; n < t.nlist; ++n) {
    const auto k = static_cast<std::size_t>(t.list[n]);
    const rt::Vec3<T>& hv = w.hs[k];
    const std::array<T, 6>& qf = w.quad[k];
    const T alpha = tp * (hv(1) * r(1) + hv(2) * r(2) + hv(3) * r(3) + w.tau[k]);
    const T tb = t.no_aniso ? T(1)
                            : std::exp(-(beta[0] * qf[0] + beta[1] * qf[1] + beta[2] * qf[2] + beta[3] * qf[3] +
                                         beta[4] * qf[4] + beta[5] * qf[5]));
    T gr = T(1), gi = T(0);
    if (t.object != nullptr) {
      w.dgr.fill(T(0));
      w.dgi.fill(T(0));
      t.object(t.p, t.phase, -t.sp, t.a, t.s2, hv, gr, gi, w.dgr.data(), w.dgi.data());
    }
    // The sine sums exist only without a centre of symmetry; the
    // derivatives of the cosine sums need the sine in every case.
    T sa, ca;
    sin_cos(alpha, sa, ca);
    const T c = tb * ca;
    const T st = (t.acentric || t.gate) ? tb * sa : T(0);
    const T sn_ = t.acentric ? st : T(0);
    acc.cr += gr * c;
    acc.sr += gr * sn_;
    acc.ci += gi * c;
    acc.si += gi * sn_;
    if (!t.gate) continue;
    const T cs = t.acentric ? c : T(0);
    for (int m = 1; m <= 3; ++m) {
      Sums<T>& e = d[m - 1];
      const T hm = tp * hv(m);
      e.cr -= hm * gr * st;
      e.sr += hm * gr * cs;
      e.ci -= hm * gi * st;
      e.si += hm * gi * cs;
    }
    if (t.betas)
      for (int q = 0; q < 6; ++q) {
        Sums<T>& e = d[first_beta + q];
        e.cr -= qf[static_cast<std::size_t>(q)] * gr * c;
        e.sr -= qf[static_cast<std::size_t>(q)] * gr * sn_;
        e.ci -= qf[static_cast<std::size_t>(q)] * gi * c;
        e.si -= qf[static_cast<std::size_t>(q)] * gi * sn_;
      }
    if (t.object_slots)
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
}

// Four atoms side by side, one in each lane of a vector: every lane gets
// the operations of the scalar sums, in their order.
template <class T>
struct Lanes;
template <>
struct Lanes<float> {
  typedef float V __attribute__((vector_size(16)));
};
template <>
struct Lanes<double> {
  typedef double V __attribute__((vector_size(32)));
};
constexpr int lanes = 4;

// plain_sums (no betas, no anisotropic factor, all the operators) of the
// count <= 4 atoms at atoms[0 .. count-1] (numbers within the phase, from
// 1) at r[0 .. count-1], one in each lane. Each atom's sums and its
// derivative sums go to its Atom_Work and its slots of w.d, as plain_sums
// leaves them. Returns the lanes (bit l) whose sums are not all finite.
template <class T, bool Acentric, bool Gate>
unsigned lane_sums(Work<T>& w, const int* atoms, int count, int nops) {
  using V = typename Lanes<T>::V;
  const T tp = Real_Constants<T>::two_pi;
  V x{}, y{}, z{};
  for (int l = 0; l < count; ++l) {
    const rt::Vec3<T>& r = w.atoms[static_cast<std::size_t>(atoms[l] - 1)].r;
    x[l] = r(1);
    y[l] = r(2);
    z[l] = r(3);
  }
  // The sine and cosine of every operator's phase of the atoms, then the
  // sums (lanes beyond count are summed from what their entries hold, and
  // left unused).
  for (int n = 0; n < nops; ++n) {
    const auto k = static_cast<std::size_t>(n);
    const rt::Vec3<T>& hv = w.hs[k];
    const V alpha = tp * (hv(1) * x + hv(2) * y + hv(3) * z + w.tau[k]);
    T* sl = &w.lane_sine[k * lanes];
    T* cl = &w.lane_cosine[k * lanes];
    if (count == lanes) {
      sin_cos(alpha[0], sl[0], cl[0]);
      sin_cos(alpha[1], sl[1], cl[1]);
      sin_cos(alpha[2], sl[2], cl[2]);
      sin_cos(alpha[3], sl[3], cl[3]);
    } else {
      for (int l = 0; l < count; ++l) sin_cos(alpha[l], sl[l], cl[l]);
    }
  }
  Plain_Terms<V> e;
  for (int n = 0; n < nops; ++n) {
    const auto k = static_cast<std::size_t>(n);
    V s, c;
    __builtin_memcpy(&s, &w.lane_sine[k * lanes], sizeof(V));
    __builtin_memcpy(&c, &w.lane_cosine[k * lanes], sizeof(V));
    V sn;
    add_plain_terms<Acentric, Gate>(s, c, w.th[k], e, sn);
  }
  const V cr = e.cr, sr = e.sr, pc1 = e.pc1, pc2 = e.pc2, pc3 = e.pc3, ps1 = e.ps1, ps2 = e.ps2, ps3 = e.ps3;
  // x - x is 0 for a finite x and NaN else.
  V bad = (cr - cr) + (sr - sr);
  if constexpr (Gate) bad += (pc1 - pc1) + (pc2 - pc2) + (pc3 - pc3) + (ps1 - ps1) + (ps2 - ps2) + (ps3 - ps3);
  unsigned not_finite = 0;
  for (int l = 0; l < count; ++l) {
    const auto j = static_cast<std::size_t>(atoms[l] - 1);
    if (!(bad[l] == T(0))) not_finite |= 1u << l;
    Sums<T>& acc = w.atoms[j].s;
    acc = Sums<T>{};
    acc.cr = cr[l];
    acc.sr = sr[l];
    if constexpr (Gate) {
      Sums<T>* d = &w.d[j * n_dslots];
      d[0] = Sums<T>{pc1[l], T(0), ps1[l], T(0)};
      d[1] = Sums<T>{pc2[l], T(0), ps2[l], T(0)};
      d[2] = Sums<T>{pc3[l], T(0), ps3[l], T(0)};
    }
  }
  return not_finite;
}

template <class T>
using Plain_Sums = bool (*)(Work<T>&, const int*, int, const rt::Vec3<T>&, const std::array<T, 6>&, Sums<T>&,
                            Sums<T>*);

// plain_sums by (acentric, gate, betas, anisotropic) at [8a + 4g + 2b + t].
template <class T, int... K>
constexpr std::array<Plain_Sums<T>, sizeof...(K)> plain_sums_table(std::integer_sequence<int, K...>) {
  return {&plain_sums<T, (K & 8) != 0, (K & 4) != 0, (K & 2) != 0, (K & 1) != 0>...};
}
template <class T>
constexpr std::array<Plain_Sums<T>, 16> plain_sums_by_kind = plain_sums_table<T>(std::make_integer_sequence<int, 16>{});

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
    w.th[k] = {tp * hv(1), tp * hv(2), tp * hv(3)};
    for (const T q : w.quad[k]) quad_finite = quad_finite && std::isfinite(q);
  }
  w.species_done.fill(false);

  // The atoms one by one, but for those without betas, an anisotropic
  // factor or an object form factor that are summed over all the
  // operators: these are summed four at a time afterwards.
  const bool override_positions = positions != nullptr && positions->positions != nullptr;
  int nlanes = 0;
  Atom_Terms<T> t;
  t.p = p;
  t.phase = phase;
  t.s2 = s2;
  t.acentric = acentric;
  t.gate = gate;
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

    if (override_positions) aw.r = positions->positions[a - 1];
    else
      aw.r = rt::Vec3<T>(atom_value<T>(a, 1), atom_value<T>(a, 2), atom_value<T>(a, 3));
    // The betas as held: all +-0 when no bit but the signs is set.
    const float* held = &atom_parameters.values[atom_parameters.idx(a, 13)];
    const auto bits = [&](int q) { return std::bit_cast<std::uint32_t>(held[q * limits::nats]); };
    const std::uint32_t beta_bits = (bits(0) | bits(1) | bits(2) | bits(3) | bits(4) | bits(5)) << 1;
    const std::array<T, 6> beta = {atom_value<T>(a, 13), atom_value<T>(a, 14), atom_value<T>(a, 15),
                                   atom_value<T>(a, 16), atom_value<T>(a, 17), atom_value<T>(a, 18)};
    const bool no_aniso = quad_finite && beta_bits == 0;
    Sums<T>* d = gate ? &w.d[static_cast<std::size_t>(j - 1) * n_dslots] : nullptr;
    Object_Form_Factor<T> object = nullptr;
    if (sp < 0) object = object_form_factor_for<T>(a);
    int nlist = nops;
    const int* list = all_operators.data();
    if (atom_state.in[static_cast<std::size_t>(a - 1)] != 0 && atom_state.fin[static_cast<std::size_t>(a - 1)] != 0)
      list = operator_list(a, nops, w.list, nlist);
    const bool general = object != nullptr || aw.object;
    if (!general && !aw.betas && no_aniso && list == all_operators.data()) {
      w.in_lanes[static_cast<std::size_t>(nlanes++)] = j;
      continue;
    }

    // The sums over the atom's operators. Without an object form factor
    // (g_r = 1, g_i = 0) every term with g_i is +-0 while all the terms
    // are finite, and the sums with g_i stay +0: the atom is summed
    // without them, and again with them should a sum come out not finite.
    t.sp = sp;
    t.a = a;
    t.list = list;
    t.nlist = nlist;
    t.r = aw.r;
    t.beta = beta;
    t.no_aniso = no_aniso;
    t.betas = aw.betas;
    t.object_slots = aw.object;
    t.object = object;
    const int used = aw.object ? n_dslots : (aw.betas ? first_ff : first_beta);
    if (!general) {
      const int kind = (acentric ? 8 : 0) + (gate ? 4 : 0) + (aw.betas ? 2 : 0) + (no_aniso ? 0 : 1);
      if (plain_sums_by_kind<T>[static_cast<std::size_t>(kind)](w, list, nlist, aw.r, beta, aw.s, d)) continue;
    }
    if (gate) std::fill(d, d + used, Sums<T>{});
    aw.s = general_sums(w, t, d);
  }
  // Four at a time; an atom with a sum not finite again alone with all
  // the terms.
  using Lane_Sums = unsigned (*)(Work<T>&, const int*, int, int);
  const Lane_Sums lane_sums_of = acentric ? (gate ? &lane_sums<T, true, true> : &lane_sums<T, true, false>)
                                          : (gate ? &lane_sums<T, false, true> : &lane_sums<T, false, false>);
  for (int b = 0; b < nlanes; b += lanes) {
    const int count = std::min(lanes, nlanes - b);
    const unsigned not_finite = lane_sums_of(w, &w.in_lanes[static_cast<std::size_t>(b)], count, nops);
    for (int l = 0; l < count; ++l) {
      if ((not_finite & (1u << l)) == 0) continue;
      const int j = w.in_lanes[static_cast<std::size_t>(b + l)];
      const int a = offset + j;
      Atom_Work<T>& aw = w.atoms[static_cast<std::size_t>(j - 1)];
      Sums<T>* d = gate ? &w.d[static_cast<std::size_t>(j - 1) * n_dslots] : nullptr;
      t.sp = scattering_tables.nuclear(a, p);
      t.a = a;
      t.list = all_operators.data();
      t.nlist = nops;
      t.r = aw.r;
      t.beta = {};
      t.no_aniso = true;
      t.betas = false;
      t.object_slots = false;
      t.object = nullptr;
      if (gate) std::fill(d, d + first_beta, Sums<T>{});
      aw.s = general_sums(w, t, d);
    }
  }

  T sq = T(0), sn = T(0), so = T(0), sp_ = T(0), sr = T(0), ss = T(0), su = T(0), sv = T(0);
  for (int j = 1; j <= nat; ++j) {
    const Atom_Work<T>& aw = w.atoms[static_cast<std::size_t>(j - 1)];
    const Sums<T>& acc = aw.s;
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
  // The derivative row, its bounds taken once.
  T* const row_data = derivative_row<T>().data();
  const int row_lb = derivative_row<T>().lbound(), row_ub = derivative_row<T>().ubound();
  const auto row = [&](int k) -> T& {
    assert(k >= row_lb && k <= row_ub);
    return row_data[k - row_lb];
  };
  const bool position_override = positions != nullptr && positions->add_position_derivative != nullptr;
  for (int j = 1; j <= nat; ++j) {
    const int a = offset + j;
    const Atom_Work<T>& aw = w.atoms[static_cast<std::size_t>(j - 1)];
    const Sums<T>& s = aw.s;
    T gcr, gci, gsr, gsi;
    if (single) {
      gcr = T(2) * (fa * aw.fr + fb * aw.fi);
      gci = T(2) * (fb * aw.fr - fa * aw.fi);
      gsr = gci;
      gsi = -gcr;
    } else {
      gcr = T(2) * (aw.fr * qp + aw.fi * vu);
      gci = T(2) * (aw.fr * vu - aw.fi * qp);
      gsr = T(2) * (aw.fi * no + aw.fr * sr_);
      gsi = T(2) * (aw.fr * no - aw.fi * sr_);
    }
    gcr *= c_sq;
    gci *= c_sq;
    gsr *= c_sq;
    gsi *= c_sq;
    const Sums<T>* d = &w.d[static_cast<std::size_t>(j - 1) * n_dslots];
    const auto through = [&](const Sums<T>& e) { return gcr * e.cr + gci * e.ci + gsr * e.sr + gsi * e.si; };
    // The atom's slot q: its number at number[(q - 1) * nats], its
    // multiplier at code[(q - 1) * nats]. Each refined slot takes its
    // value (formed only then) times its multiplier.
    const std::int32_t* number = &atom_parameters.numbers[atom_parameters.idx(a, 1)];
    const float* code = &atom_parameters.codes[atom_parameters.idx(a, 1)];
    const auto add_slot = [&](int q, const auto& value) {
      const auto at = static_cast<std::size_t>(q - 1) * limits::nats;
      const int k = number[at];
      if (k != 0) row(k) += full_multiplier<T>(code[at]) * value();
    };
    if (position_override) {
      positions->add_position_derivative(a, 1, through(d[0]));
      positions->add_position_derivative(a, 2, through(d[1]));
      positions->add_position_derivative(a, 3, through(d[2]));
    } else {
      add_slot(1, [&] { return through(d[0]); });
      add_slot(2, [&] { return through(d[1]); });
      add_slot(3, [&] { return through(d[2]); });
    }
    if (number[3 * limits::nats] != 0 || number[4 * limits::nats] != 0) {
      T gfr, gfi;
      if (single) {
        gfr = T(2) * (fa * (s.cr - s.si) + fb * (s.sr + s.ci));
        gfi = T(2) * (fb * (s.cr - s.si) - fa * (s.sr + s.ci));
      } else {
        gfr = T(2) * (s.cr * qp + s.si * no + s.sr * sr_ + s.ci * vu);
        gfi = T(2) * (s.cr * vu + s.sr * no - s.ci * qp - s.si * sr_);
      }
      gfr *= c_sq;
      gfi *= c_sq;
      add_slot(4, [&] { return -s2 * (gfr * aw.fr + gfi * aw.fi); });
      add_slot(5, [&] { return gfr * aw.f * aw.tiso + gfi * aw.fpp * aw.tiso; });
    }
    if (aw.betas)
      for (int q = 0; q < 6; ++q) add_slot(13 + q, [&] { return through(d[first_beta + q]); });
    if (aw.object)
      for (int q = 19; q <= limits::nat_p; ++q) add_slot(q, [&] { return through(d[first_ff + q - 19]); });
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
