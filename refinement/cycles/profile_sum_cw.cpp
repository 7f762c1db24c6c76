// The constant-wavelength point sum: the peaks of the reflections that
// reach a point, their asymmetry, the calculated intensity and the
// derivatives of the profile by parameter kind, closed by the point tail.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/runtime/parallel.h"
#include "refinement/cycles/derivative_row.h"
#include "refinement/cycles/profile_sums.h"
#include "refinement/cycles/pseudo_voigt.h"
#include "refinement/refinement_arrays.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/reflection_state.h"

namespace tessaro {

namespace {

constexpr float rad = 0.017453292f;

int phase_of(std::int32_t word) {
  const int q = word / 134217728;
  return q >= 0 ? q : 8 - q;
}
float pp(int phase, int slot, int p) { return phase_pattern_parameters.value(phase, slot, p); }

// The factor classes' recorder: the class each refined parameter takes
// from the rules (one per parameter number, per thread).
thread_local std::vector<std::uint8_t> class_of_number;
struct Class_Recorder {
  Class_Recorder(int phase_no, int pattern, int refined) : phase(phase_no), p(pattern), n_refined(refined) {
    if (static_cast<int>(class_of_number.size()) < n_refined + 1)
      class_of_number.resize(static_cast<std::size_t>(n_refined) + 1);
  }
  int phase, p, n_refined;
  void number(int k, std::uint8_t v) {
    if (k > 0 && k <= n_refined) class_of_number[static_cast<std::size_t>(k)] = v;
  }
  void slot(int s, std::uint8_t v) { number(phase_pattern_parameters.number(phase, s, p), v); }
  void slots(int first, int last, std::uint8_t v) {
    for (int s = first; s <= last; ++s) slot(s, v);
  }
  void global(int s, std::uint8_t v) { number(pattern_parameters.number(s, p), v); }
};

// The groups of the shapes' rules over the factors (V float) or over the
// factor classes (V the class number).
template <class Base, class V>
struct Rule_Groups : Base {
  using Base::Base;
  // The six cell coefficients and the components of the phase's
  // propagation vectors.
  void cell(V v) {
    this->slots(6, 11, v);
    const int nvk = std::min(std::abs(phase_control.nvk(this->phase)), limits::n_eq);
    for (int n = 1; n <= nvk; ++n)
      for (int c = 1; c <= 3; ++c) this->number(propagation_vectors.number(c, n, this->phase), v);
  }
  void position(V v) {
    this->global(1, v);
    this->global(2, v);
    this->global(3, v);
    this->global(9, v);
    this->slots(95, 97, v);
    this->slots(38, 40, v);
    if (shift_terms_flag(this->phase)) this->slots(64, 84, v);
  }
  void asymmetry(V fa, V fb) {
    this->slot(14, fa);
    this->slot(36, fa);
    this->slot(35, fb);
    this->slot(37, fb);
  }
};
using Rules = Rule_Groups<cycle_rows::Point_Factors, float>;

// The factor classes of the Thompson-Cox-Hastings rules.
enum Tch_Class : std::uint8_t {
  tch_one,
  tch_g_half,
  tch_strain,
  tch_g,
  tch_l_t,
  tch_l,
  tch_cell,
  tch_xi,
  tch_pos,
  tch_sl,
  tch_dl,
  tch_fa,
  tch_fb,
  tch_classes
};
static_assert(tch_classes <= cycle_rows::max_row_classes, "a kept row holds the value of every class");

// The rules of the Thompson-Cox-Hastings shape, from the least specific
// to the most (a number shared by several slots takes the last), over the
// value of each class: every parameter not named keeps v[tch_one].
template <class R, class V>
void tch_rule_walk(R& r, const V* v, int c, bool asym_on, bool size_off) {
  r.slots(3, 5, v[tch_g_half]);
  r.slots(18, 32, v[tch_strain]);
  r.slot(34, v[tch_g_half]);
  r.slots(43, 45, v[tch_g_half]);
  r.slot(15, v[tch_l_t]);
  r.slot(16, v[tch_l]);
  if (!size_off) r.slots(51, 59, v[tch_l]);
  r.cell(v[tch_cell]);
  r.slot(33, v[tch_xi]);
  r.position(v[tch_pos]);
  if (c != 0) {
    r.slot(c, v[tch_g_half]);
    r.slot(c + 1, v[tch_l]);
    r.slot(c + 2, v[tch_pos]);
  }
  if (asym_on) {
    r.slot(41, v[tch_sl]);
    r.slot(42, v[tch_dl]);
    r.asymmetry(v[tch_fa], v[tch_fb]);
  }
}

// The cell and propagation-vector rows of a 2theta pattern are formed with
// 360/pi (twice the position's 180/pi): their factor is half the
// position's. Energy-dispersive rows are formed for the full factor.
float cell_share(int p) { return pattern_control.uni(p) == 0 ? 0.5f : 1.0f; }

}  // namespace

float corrected_peak_position(int k, int p, int phase) {
  const float zero = pattern_parameters.value(1, p), sycos = pattern_parameters.value(2, p),
              sysin = pattern_parameters.value(3, p);
  const bool cos2 = reflection_patterns.displacement_model(p) != 0;
  const float xk = refs_at(k, 2, p);
  const float c1 = cos2 ? std::cos(xk * rad) : std::cos(0.5f * xk * rad);
  return xk + zero + pp(phase, 95, p) + (sysin + pp(phase, 97, p)) * std::sin(xk * rad) +
         (sycos + pp(phase, 96, p)) * c1;
}

namespace {

// What the Thompson-Cox-Hastings classes take from the reflection alone:
// its widths and their derivatives, the width and tangent of its slot, xi
// and the cell's share.
struct Tch_Widths {
  float hg = 0, hl = 0, dh_dhg = 0, dh_dhl = 0, de_dhg = 0, de_dhl = 0;
  float hs = 0, t = 0, xi = 0, share = 0;
};

Tch_Widths tch_widths(int p, int k, int s, int phase) {
  Tch_Widths w;
  const float h = refs_at(k, 1, p);
  w.hg = halfg(k, p);
  w.hl = halfl(k, p);
  tch_fwhm_eta_derivatives(w.hg, w.hl, h, w.dh_dhg, w.dh_dhl, w.de_dhg, w.de_dhl);
  w.hs = hss(s);
  w.t = tann(s);
  w.xi = pp(phase, 33, p);
  w.share = cell_share(p);
  return w;
}

// The value of each Thompson-Cox-Hastings factor class at the current
// point of a reflection of widths w; false when omega a is too small for
// a derivative (every factor 0).
bool tch_pair_values(const Tch_Widths& w, const Peak_State& ps, float omega, float fa, float fb, float a, float* v) {
  const float oa = omega * a;
  if (oa <= 1.0e-10f) return false;
  // A Gaussian width fixed at 1e-10 (its square was <= 0) depends on no
  // parameter: its chain through 1/H_G would be a false, huge derivative.
  // Nor does a Lorentzian width fixed at 1e-10 (it was below zero): X, Y
  // and the size terms get nothing through it.
  const float g = w.hg > 1.0e-10f ? (ps.d_fwhm * w.dh_dhg + ps.d_eta * w.de_dhg) / (w.hg * oa) : 0.0f;
  const float l = w.hl != 1.0e-10f ? (ps.d_fwhm * w.dh_dhl + ps.d_eta * w.de_dhl) / oa : 0.0f;
  const float hs = w.hs;
  const float ls = hs > 0.0f ? l / hs : 0.0f;
  const float p0 = ps.d_pos / oa;
  const float t = w.t;
  const float xi = w.xi;
  v[tch_one] = 1.0f;
  v[tch_g_half] = g / 2.0f;
  v[tch_strain] = xi * ls + g * t * (1.0f - xi) * (1.0f - xi);
  v[tch_g] = g;
  v[tch_l_t] = l * t;
  v[tch_l] = l;
  v[tch_cell] = p0 * w.share;
  v[tch_xi] = (xi - 1.0f) * hs * g * t + l;
  v[tch_pos] = p0;
  v[tch_sl] = ps.asym_on ? ps.d_sl / oa : 0.0f;
  v[tch_dl] = ps.asym_on ? ps.d_dl / oa : 0.0f;
  v[tch_fa] = ps.asym_on ? fa / a : 0.0f;
  v[tch_fb] = ps.asym_on ? fb / a : 0.0f;
  return true;
}

// The same at the current point of reflection k (slot s).
bool tch_class_values(int p, int k, int s, float omega, float fa, float fb, float a, float* v) {
  const Peak_State& ps = peak_state;
  return tch_pair_values(tch_widths(p, k, s, ps.iph), ps, omega, fa, fb, a, v);
}

// Every class value of a kept row (the unused ones 0) and ck finite:
// x - x is +0 for a finite x and NaN for any other, so the bits of all the
// differences together are 0 only when all are finite (four lanes at a
// time, no branch per value).
typedef float Four __attribute__((vector_size(16)));
typedef std::uint32_t Four_Bits __attribute__((vector_size(16)));
static_assert(cycle_rows::max_row_classes == 16, "the class values are tested in four groups of four");
bool all_finite(const float* v, float ck) {
  Four_Bits bits{};
#pragma GCC unroll 4
  for (int q = 0; q < cycle_rows::max_row_classes; q += 4) {
    Four x;
    std::memcpy(&x, v + q, sizeof x);
    bits |= reinterpret_cast<Four_Bits>(x - x);
  }
  std::uint64_t halves[2];
  std::memcpy(halves, &bits, sizeof halves);
  return (halves[0] | halves[1]) == 0 && ck - ck == 0.0f;
}

}  // namespace

int tch_derivative_rules(int p, int k, int s, int c, float ck, float omega, float fa, float fb, float a,
                         bool size_off) {
  const Peak_State& ps = peak_state;
  Rules r(ps.iph, p, run_control.nref_par, s);
  if (r.n_refined <= 0) return ps.asym_on ? 1 : 0;
  float v[tch_classes];
  if (!tch_class_values(p, k, s, omega, fa, fb, a, v)) {
    r.reset(0.0f);
  } else {
    r.reset(1.0f);
    tch_rule_walk(r, v, c, ps.asym_on, size_off);
  }
  r.apply(ck);
  return ps.asym_on ? 1 : 0;
}

void prepare_tch_classes(int k, int p) {
  const int n_refined = run_control.nref_par;
  const int phase = phase_of(irefs(k, p));
  const int s = ring_slot(k);
  const std::int32_t* index = nullptr;
  const std::uint8_t* unused = nullptr;
  int count = 0;
  if (n_refined <= 0 || phase < 1 || phase > limits::npht) return;
  std::uint8_t* classes = cycle_rows::room_for_row_classes(s);
  cycle_rows::row_classes(s, index, unused, count);
  Rule_Groups<Class_Recorder, std::uint8_t> r(phase, p, n_refined);
  for (int j = 1; j <= n_refined; ++j) class_of_number[static_cast<std::size_t>(j)] = tch_one;
  std::uint8_t ids[tch_classes];
  for (int q = 0; q < tch_classes; ++q) ids[q] = static_cast<std::uint8_t>(q);
  const int c = (spec_ref(k, p) & 1) != 0 ? icod(k, p) : 0;
  const bool asym_on = refs_at(k, 2, p) <= pattern_control.asylim(p);
  tch_rule_walk(r, ids, c, asym_on, tch_size_off(phase));
  for (int q = 0; q < count; ++q) classes[q] = class_of_number[static_cast<std::size_t>(index[q])];
  cycle_rows::finish_row_classes(s);
  cycle_rows::set_dense_classes(s, class_of_number.data(), n_refined);
}

bool tch_size_off(int phase) { return phase_pattern_state.size_model(phase) == 0 && phase_control.str(phase) < 2; }

int pv_fcj_derivative_rules(int p, int s, int c, float ck, float omega, float fa, float fb, float psum, float a) {
  const Peak_State& ps = peak_state;
  const int phase = ps.iph;
  Rules r(phase, p, run_control.nref_par, s);
  if (r.n_refined <= 0) return ps.asym_on ? 1 : 0;
  const float oa = omega * a;
  if (oa <= 1.0e-10f) {
    r.reset(0.0f);
  } else {
    const float h = ps.fwhm;
    const float shift = ps.asym_on ? 2.0f * ps.delta * psum / a : 0.0f;
    const float wf = 0.5f * ps.d_fwhm / (h * oa);
    const float ef = ps.d_eta / oa;
    const float pf = (ps.d_pos + shift) / oa;
    r.reset(1.0f);
    r.slots(3, 5, wf);
    r.slots(18, 32, wf);
    r.slot(34, wf);
    r.slots(43, 45, wf);
    r.cell(ps.d_pos / oa * cell_share(p));
    r.slot(17, ef);
    r.slot(15, ef);
    r.slot(33, ef);
    r.position(pf);
    // A special reflection's own Gaussian width and position; its
    // Lorentzian width enters code 7 alone.
    if (c != 0) {
      r.slot(c, wf);
      r.slot(c + 1, 0.0f);
      r.slot(c + 2, pf);
    }
    if (ps.asym_on) {
      r.slot(41, ps.d_sl / oa);
      r.slot(42, ps.d_dl / oa);
      r.asymmetry(fa / a, fb / a);
    }
  }
  r.apply(ck);
  return ps.asym_on ? 1 : 0;
}

namespace {

namespace pf = klvr_powderprofiles_finger;

// What a point sum over listed candidates takes from a reflection of the
// finite-divergence Thompson-Cox-Hastings shape below AsyLim whose nodes
// are prepared: formed from its quantities at the first point of the sweep
// that tries it, then read at every other (each value is the one the pair
// would form, from the same inputs by the same operations).
struct Pair_Setup {
  std::uint64_t sweep = 0;  // the sweep it was formed in
  bool kept = false;        // false: the pairs of the reflection take the general path
  bool classes = false;     // its row is kept by factor classes
  int phase = 0, s = 0, c = 0;
  float h = 0, hh = 0, x_peak = 0, gam = 0, sl = 0, dl = 0;
  float a14 = 0, a35 = 0, a36 = 0, a37 = 0, t = 0, t2 = 0;
  float i3 = 0, scale = 0, ffc = 0;
  pf::Prof_Val_Node_View view;
  Tch_Widths widths;
  cycle_rows::Kept_Slot slot;
  // The pairs of the points first_point .. first_point + n_points - 1
  // (those its peak reaches from the point it was formed at on): entry
  // `values` of the sweep's point values, in runs of `runs`.
  int first_point = 0, n_points = 0, runs = 0;
  std::size_t values = 0;
  std::uint64_t handed = 0;  // the ring's count as they were handed out
};
thread_local std::vector<Pair_Setup> pair_setups;

// The pairs of the set-ups of this thread, in a ring of `room` entries
// handed out in turn (a set-up is formed before its reflection's points and
// read until its last, so the entries of the reflections in reach are the
// latest; a ring too small for them grows). A set-up of n pairs at entry e
// (n rounded up to a multiple of 4, the last point repeated past it) has
// the points' abscissas x[e ..]; in values[10 e ..] ten runs of n: the
// node sums (value, position, width, mixing, S/L, D/L), the asymmetry
// functions fa, fb, the asymmetry factor and ck; the class values of each
// pair (the unused ones 0) in classes[16 (e + j) ..]; and whether they
// were formed and they and ck are all finite in kept[e + j]. `handed`
// counts the entries handed out (and those skipped at the end of the
// ring): the entries handed out as the h-th on stay until handed exceeds
// h + room.
struct Point_Values {
  static constexpr std::size_t first_room = 1 << 15, most_room = 1 << 17;
  std::size_t room = first_room;
  std::uint64_t handed = 0;
  std::vector<float> x, values, classes;
  std::vector<std::uint8_t> kept;
};
thread_local Point_Values point_values;
constexpr int n_runs = 10;
enum Run { run_omega, run_d_pos, run_d_fwhm, run_d_eta, run_d_sl, run_d_dl, run_fa, run_fb, run_a, run_ck };

// Most points of a reflection's pairs formed at once (the others are
// formed again from the first point past them): on one thread 32 (what
// the reflections in reach keep then stays in the near caches; a whole
// peak at once counts fewer instructions but takes longer); on several,
// the 16 points of a block of the sweep (the points past it are summed by
// other threads, which form their own).
constexpr int max_batch_points = 32, max_batch_points_threads = 16;
static_assert(max_batch_points <= static_cast<int>(Point_Values::first_room), "a set-up fits the ring");

typedef std::int32_t Four_Int __attribute__((vector_size(16)));

// Rows r0 .. r3 (four classes over four pairs) as four pairs' runs of the
// four classes.
void transpose_four(Four& r0, Four& r1, Four& r2, Four& r3) {
  const Four t0 = __builtin_shuffle(r0, r1, Four_Int{0, 4, 1, 5});
  const Four t1 = __builtin_shuffle(r0, r1, Four_Int{2, 6, 3, 7});
  const Four t2 = __builtin_shuffle(r2, r3, Four_Int{0, 4, 1, 5});
  const Four t3 = __builtin_shuffle(r2, r3, Four_Int{2, 6, 3, 7});
  r0 = __builtin_shuffle(t0, t2, Four_Int{0, 1, 4, 5});
  r1 = __builtin_shuffle(t0, t2, Four_Int{2, 3, 6, 7});
  r2 = __builtin_shuffle(t1, t3, Four_Int{0, 1, 4, 5});
  r3 = __builtin_shuffle(t1, t3, Four_Int{2, 3, 6, 7});
}

Four four(const float* v) {
  Four x;
  std::memcpy(&x, v, sizeof x);
  return x;
}
void put(float* to, const Four& x) { std::memcpy(to, &x, sizeof x); }

// Forms the pairs of reflection r at the points from i on that its peak
// reaches (the test of the point sum: (x - x_peak)^2 / H^2 <= Wdt^2): the
// node sums in one call with its nodes and widths fixed, each pair's
// asymmetry and ck, and the class values of four pairs at a time, in
// lanes, as tch_pair_values forms them. Every value is the one the pair
// would form, from the same inputs by the same operations.
void form_point_values(Pair_Setup& r, int i, int p) {
  Point_Values& pv = point_values;
  r.first_point = i;
  r.n_points = 0;
  const int npts = pattern_input.npts(p);
  if (i < 1 || i > npts) return;
  const float wdt2 = pattern_control.wdt(p) * pattern_control.wdt(p);
  const int n_max = std::min(npts - i + 1, rt::worker_count() > 1 ? max_batch_points_threads : max_batch_points);
  const float* xs = &txv(i, p);
  int a = 0;
  for (; a < n_max; ++a) {
    const float delta = xs[a] - r.x_peak;
    if (delta * delta / r.hh <= wdt2 || delta > 0.0f) break;
  }
  int b = a;
  for (; b < n_max; ++b) {
    const float delta = xs[b] - r.x_peak;
    if (!(delta * delta / r.hh <= wdt2)) break;
  }
  const int m = b - a;
  if (m <= 0) return;
  const int m4 = (m + 3) / 4 * 4;
  const std::size_t room = pv.room;
  if (pv.x.size() < room) {
    pv.x.resize(room);
    pv.values.resize(n_runs * room);
    pv.classes.resize(cycle_rows::max_row_classes * room);
    pv.kept.resize(room);
  }
  std::size_t e = pv.handed % room;
  if (e + static_cast<std::size_t>(m4) > room) {
    pv.handed += room - e;
    e = 0;
  }
  r.handed = pv.handed;
  pv.handed += static_cast<std::uint64_t>(m4);
  float* x = pv.x.data() + e;
  std::copy(xs + a, xs + b, x);
  std::fill(x + m, x + m4, x[m - 1]);
  float* f = pv.values.data() + n_runs * e;
  const auto run = [&](Run q) { return f + static_cast<std::ptrdiff_t>(q) * m4; };
  const pf::Prof_Val_Points out{run(run_omega), run(run_d_pos), run(run_d_fwhm),
                                run(run_d_eta), run(run_d_sl),  run(run_d_dl)};
  pf::prof_val_eval_points(r.view, r.gam, r.h, x, m4, out);
  float *fa_run = run(run_fa), *fb_run = run(run_fb), *a_run = run(run_a), *ck_run = run(run_ck);
  for (int j = 0; j < m4; ++j) {
    const float delta = x[j] - r.x_peak;
    float fa = 0.0f, fb = 0.0f;
    asymmetry_functions(delta / r.h, fa, fb);
    const float psum = (r.a14 * fa + r.a35 * fb) / r.t + (r.a36 * fa + r.a37 * fb) / r.t2;
    float aj = 1.0f - psum;
    if (aj <= 0.0f) aj = 1.0e-4f;
    fa_run[j] = fa;
    fb_run[j] = fb;
    a_run[j] = aj;
    ck_run[j] = out.profval[j] * r.i3 * aj * r.scale;
  }
  const Tch_Widths& w = r.widths;
  const float hs = w.hs, t = w.t, xi = w.xi;
  static_assert(tch_one == 0 && tch_g_half == 1 && tch_strain == 2 && tch_g == 3 && tch_l_t == 4 && tch_l == 5 &&
                    tch_cell == 6 && tch_xi == 7 && tch_pos == 8 && tch_sl == 9 && tch_dl == 10 && tch_fa == 11 &&
                    tch_fb == 12 && cycle_rows::max_row_classes == 16,
                "the class values in four runs of four");
  for (int j0 = 0; j0 < m4; j0 += 4) {
    const Four omega = four(out.profval + j0), d_pos = four(out.dprdt + j0), d_fwhm = four(out.dprdg + j0),
               d_eta = four(out.dprde + j0), d_sl = four(out.dprds + j0), d_dl = four(out.dprdd + j0);
    const Four fa = four(fa_run + j0), fb = four(fb_run + j0), av = four(a_run + j0), ck = four(ck_run + j0);
    // tch_pair_values, lane by lane
    const Four oa = omega * av;
    const Four zero{};
    Four g = w.hg > 1.0e-10f ? (d_fwhm * w.dh_dhg + d_eta * w.de_dhg) / (w.hg * oa) : zero;
    Four l = w.hl != 1.0e-10f ? (d_fwhm * w.dh_dhl + d_eta * w.de_dhl) / oa : zero;
    const Four ls = hs > 0.0f ? l / hs : zero;
    Four p0 = d_pos / oa;
    Four c_one = zero + 1.0f, c_g_half = g / 2.0f, c_strain = xi * ls + g * t * (1.0f - xi) * (1.0f - xi);
    Four c_l_t = l * t, c_cell = p0 * w.share, c_xi = (xi - 1.0f) * hs * g * t + l;
    Four c_sl = d_sl / oa, c_dl = d_dl / oa, c_fa = fa / av;
    Four c_fb = fb / av, z1 = zero, z2 = zero, z3 = zero;
    // every class value and ck finite (x - x is +0 only for a finite x)
    const Four_Bits bits = reinterpret_cast<Four_Bits>(c_g_half - c_g_half) |
                           reinterpret_cast<Four_Bits>(c_strain - c_strain) | reinterpret_cast<Four_Bits>(g - g) |
                           reinterpret_cast<Four_Bits>(c_l_t - c_l_t) | reinterpret_cast<Four_Bits>(l - l) |
                           reinterpret_cast<Four_Bits>(c_cell - c_cell) | reinterpret_cast<Four_Bits>(c_xi - c_xi) |
                           reinterpret_cast<Four_Bits>(p0 - p0) | reinterpret_cast<Four_Bits>(c_sl - c_sl) |
                           reinterpret_cast<Four_Bits>(c_dl - c_dl) | reinterpret_cast<Four_Bits>(c_fa - c_fa) |
                           reinterpret_cast<Four_Bits>(c_fb - c_fb) | reinterpret_cast<Four_Bits>(ck - ck);
    for (int q = 0; q < 4; ++q)
      pv.kept[e + static_cast<std::size_t>(j0 + q)] = !(oa[q] <= 1.0e-10f) && bits[q] == 0 ? 1 : 0;
    transpose_four(c_one, c_g_half, c_strain, g);
    transpose_four(c_l_t, l, c_cell, c_xi);
    transpose_four(p0, c_sl, c_dl, c_fa);
    transpose_four(c_fb, z1, z2, z3);
    float* v = pv.classes.data() + cycle_rows::max_row_classes * (e + static_cast<std::size_t>(j0));
    put(v, c_one);
    put(v + 4, c_l_t);
    put(v + 8, p0);
    put(v + 12, c_fb);
    put(v + 16, c_g_half);
    put(v + 20, l);
    put(v + 24, c_sl);
    put(v + 28, z1);
    put(v + 32, c_strain);
    put(v + 36, c_cell);
    put(v + 40, c_dl);
    put(v + 44, z2);
    put(v + 48, g);
    put(v + 52, c_xi);
    put(v + 56, c_fa);
    put(v + 60, z3);
  }
  r.first_point = i + a;
  r.n_points = m;
  r.runs = m4;
  r.values = e;
}

// The place of the pair of r at point i (abscissa x) among the pairs
// formed with its set-up (-1: not formed there). Past the pairs formed, or
// once the ring has handed their entries out again, they are formed again
// from point i.
int formed_pair(Pair_Setup& r, int i, int p, float x) {
  int j = i - r.first_point;
  if (j < 0) return -1;
  Point_Values& pv = point_values;
  const bool lost = pv.handed - r.handed > pv.room;
  if (lost && pv.room < Point_Values::most_room) {
    // The reflections in reach need more room: every set-up forms its
    // pairs again in the larger ring.
    pv.room *= 2;
    pv.handed += 2 * pv.room;
  }
  if (lost || j >= r.n_points) {
    form_point_values(r, i, p);
    j = i - r.first_point;
    if (j < 0 || j >= r.n_points) return -1;
  }
  const float formed_at = pv.x[r.values + static_cast<std::size_t>(j)];
  return std::bit_cast<std::uint32_t>(formed_at) == std::bit_cast<std::uint32_t>(x) ? j : -1;
}

// Forms the set-up r of reflection k at point i.
void form_pair_setup(Pair_Setup& r, int k, int p, int i, const Peak_State& ps) {
  r.sweep = listed_sweeps;
  r.kept = false;
  r.n_points = 0;
  const int phase = phase_of(irefs(k, p));
  if (phase < 1 || phase > limits::npht || phase_npr(phase, p) != 7) return;
  const float xk = refs_at(k, 2, p);
  if (!(xk <= pattern_control.asylim(p))) return;
  r.phase = phase;
  r.s = ring_slot(k);
  r.c = (spec_ref(k, p) & 1) != 0 ? icod(k, p) : 0;
  r.h = refs_at(k, 1, p);
  r.hh = r.h * r.h;
  r.x_peak = kept_peak_position(k, p, phase);
  r.gam = gam(k, p);
  r.sl = sl_i(k, p) + pp(phase, 41, p);
  r.dl = dl_i(k, p) + pp(phase, 42, p);
  if (!prepared_reflection_nodes(k, p, r.h, r.sl, r.dl, r.x_peak, ps.hps_on, r.view)) return;
  r.a14 = pp(phase, 14, p);
  r.a35 = pp(phase, 35, p);
  r.a36 = pp(phase, 36, p);
  r.a37 = pp(phase, 37, p);
  r.t = tann(r.s);
  r.t2 = tann2(r.s);
  r.i3 = refs_at(k, 3, p);
  r.scale = pp(phase, 1, p);
  r.ffc = ff(k, p) * corr(k, p);
  const std::int32_t* index = nullptr;
  const std::uint8_t* classes = nullptr;
  int count = 0;
  r.classes = cycle_rows::row_classes(r.s, index, classes, count);
  r.widths = tch_widths(p, k, r.s, phase);
  r.slot = cycle_rows::kept_slot(r.s);
  form_point_values(r, i, p);
  r.kept = true;
}

}  // namespace

void profile_sum_cw(int& i, int p, float x) {
  Peak_State& ps = peak_state;
  const int n_refined = run_control.nref_par;
  if (n_refined > 0) std::fill_n(&deriv(1), n_refined, 0.0f);  // the thread's row looked up once
  cycle_rows::drop_kept_row_terms();
  ps.x_point = x;
  float yc = 0.0f;
  const int first = sweep_state.sweep_first(p);
  const int last = sweep_state.sweep_last(p);
  const bool derivatives = std::abs(pattern_control.job(p)) <= 1 && n_refined > 0;
  const int ring = derivative_ring_slots();
  const float wdt2 = pattern_control.wdt(p) * pattern_control.wdt(p);
  const Sweep_Candidates candidates = sweep_candidates;
  const bool listed = candidates.list != nullptr;
  const int n_tried = listed ? candidates.count : (first == 0 ? 0 : last - first + 1);
  const bool kept_pairs = listed && derivatives;
  Profile_Shapes& shapes = profile_shapes;
  // The set-ups of the thread, with room for the last (largest) candidate.
  std::vector<Pair_Setup>& setups = pair_setups;
  if (kept_pairs && n_tried > 0) {
    const auto need = static_cast<std::size_t>(*std::max_element(candidates.list, candidates.list + n_tried)) + 1;
    if (setups.size() < need) setups.resize(need);
  }
  for (int q = 0; q < n_tried; ++q) {
    const int k = listed ? candidates.list[q] : first + q;
    if (kept_pairs) {
      Pair_Setup& r = setups[static_cast<std::size_t>(k)];
      if (r.sweep != listed_sweeps) form_pair_setup(r, k, p, i, ps);
      if (r.kept) {
        // The pair as below, from what the reflection kept.
        ps.iph = r.phase;
        ps.reflection = k;
        shapes.shape1(r.phase)(p) = r.gam;
        ps.asym_on = true;
        ps.fwhm = r.h;
        ps.x_peak = r.x_peak;
        const float delta = x - r.x_peak;
        ps.delta = delta;
        ps.sl = r.sl;
        ps.dl = r.dl;
        const float xx = delta * delta / r.hh;
        if (!(xx <= wdt2)) continue;
        if (const int j = formed_pair(r, i, p, x); j >= 0) {
          const Point_Values& pv = point_values;
          const std::size_t at = r.values + static_cast<std::size_t>(j);
          const float* f = pv.values.data() + n_runs * r.values + j;
          const auto m4 = static_cast<std::size_t>(r.runs);
          ps.dlog_dx = 0.0f;
          ps.d_pos = f[run_d_pos * m4];
          ps.d_fwhm = f[run_d_fwhm * m4];
          ps.d_eta = f[run_d_eta * m4];
          ps.d_sl = f[run_d_sl * m4];
          ps.d_dl = f[run_d_dl * m4];
          const float omega = f[0], a = f[run_a * m4], ck = f[run_ck * m4];
          keep_sweep_profile(k, a, omega, q);
          yc += r.ffc * ck;
          if (r.classes && pv.kept[at] != 0)
            cycle_rows::keep_row_term(r.slot, ck, pv.classes.data() + cycle_rows::max_row_classes * at);
          else {
            cycle_rows::add_kept_row_terms();
            tch_derivative_rules(p, k, r.s, r.c, ck, omega, f[run_fa * m4], f[run_fb * m4], a, tch_size_off(r.phase));
          }
          continue;
        }
        float fa = 0.0f, fb = 0.0f;
        asymmetry_functions(delta / r.h, fa, fb);
        const float psum = (r.a14 * fa + r.a35 * fb) / r.t + (r.a36 * fa + r.a37 * fb) / r.t2;
        float a = 1.0f - psum;
        if (a <= 0.0f) a = 1.0e-4f;
        ps.dlog_dx = 0.0f;
        float omega = 0.0f;
        pf::prof_val_eval_view(r.view, r.gam, r.h, x, ps.d_pos, ps.d_fwhm, ps.d_eta, ps.d_sl, ps.d_dl, omega);
        keep_sweep_profile(k, a, omega, q);
        const float ck = omega * r.i3 * a * r.scale;
        yc += r.ffc * ck;
        float v[cycle_rows::max_row_classes] = {};
        if (r.classes && tch_pair_values(r.widths, ps, omega, fa, fb, a, v) && all_finite(v, ck))
          cycle_rows::keep_row_term(r.slot, ck, v);
        else {
          cycle_rows::add_kept_row_terms();
          tch_derivative_rules(p, k, r.s, r.c, ck, omega, fa, fb, a, tch_size_off(r.phase));
        }
        continue;
      }
    }
    const int phase = phase_of(irefs(k, p));
    ps.iph = phase;
    ps.reflection = k;
    const int s = ring_slot(k, ring);
    const int c = (spec_ref(k, p) & 1) != 0 ? icod(k, p) : 0;
    const int n = phase_npr(phase, p);
    const float xk = refs_at(k, 2, p), h = refs_at(k, 1, p);
    float& shape1 = profile_shapes.shape1(phase)(p);
    float& shape2 = profile_shapes.shape2(phase)(p);
    if (n == 5 || n == 11 || n == 12) shape1 = pp(phase, 15, p) * xk + pp(phase, 17, p) + pp(phase, 33, p) * h;
    if (n == 11) shape2 = pp(phase, 50, p) * xk + pp(phase, 49, p);
    if (n == 6) {
      shape1 = pearson_vii_exponent(phase, p, xk);
      pearson_vii_profile(p);
    }
    ps.asym_on = xk <= pattern_control.asylim(p);
    ps.fwhm = h;
    const float x_peak = kept_peak_position(k, p, phase);
    ps.x_peak = x_peak;
    const float delta = x - x_peak;
    ps.delta = delta;
    float hs = h, norm = 0.0f;
    if (n == 7) shape1 = gam(k, p);
    if (n == 7 || n == 12) {
      ps.sl = sl_i(k, p) + pp(phase, 41, p);
      ps.dl = dl_i(k, p) + pp(phase, 42, p);
    }
    if (n == 11) {
      const float hr = halfl(k, p);
      ps.fwhm_right = hr;
      norm = 0.25f * ((1.0126586f * shape1 + 2.128934f) * h + (1.0126586f * shape2 + 2.128934f) * hr);
      if (delta > 0.0f) hs = hr;
    }
    const float xx = delta * delta / (hs * hs);
    if (!(xx <= wdt2)) continue;  // also a width of 0 at the peak itself
    if (n == 4) {
      ps.split = pp(phase, 41, p) * 57.29578f * tann(s);
      ps.wt_m = pp(phase, 42, p) * tann(s) + pp(phase, 16, p);
      shape1 = pp(phase, 17, p);
      ps.wt_a = pp(phase, 15, p);
    }
    float a = 1.0f, fa = 0.0f, fb = 0.0f, psum = 0.0f;
    if (ps.asym_on) {
      asymmetry_functions(delta / h, fa, fb);
      psum = (pp(phase, 14, p) * fa + pp(phase, 35, p) * fb) / tann(s) +
             (pp(phase, 36, p) * fa + pp(phase, 37, p) * fb) / tann2(s);
      a = 1.0f - psum;
      if (a <= 0.0f) a = 1.0e-4f;
    }
    const float omega = profile_function_value(p, n, xx, x_peak);
    keep_sweep_profile(k, a, omega, q);
    const float ck = omega * refs_at(k, 3, p) * a * pp(phase, 1, p);
    yc += ff(k, p) * corr(k, p) * ck;
    if (!derivatives) continue;
    if (n == 7) {
      // The classes walked once for the reflection (the row kept and
      // added with the point's other kept rows), or the rules here.
      float v[cycle_rows::max_row_classes] = {};
      const std::int32_t* index = nullptr;
      const std::uint8_t* classes = nullptr;
      int count = 0;
      if (cycle_rows::row_classes(s, index, classes, count) && tch_class_values(p, k, s, omega, fa, fb, a, v) &&
          all_finite(v, ck))
        cycle_rows::keep_row_term(s, ck, v);
      else {
        cycle_rows::add_kept_row_terms();
        tch_derivative_rules(p, k, s, c, ck, omega, fa, fb, a, tch_size_off(phase));
      }
      continue;
    }
    cycle_rows::add_kept_row_terms();
    if (n == 12) {
      pv_fcj_derivative_rules(p, s, c, ck, omega, fa, fb, psum, a);
      continue;
    }
    Rules r(phase, p, n_refined, s);
    const float g = ps.dlog_dx;
    // Sums over the components of the shape: g X and g delta (one
    // component except for the three-component pseudo-Voigt, whose
    // satellites lie at delta +- split).
    float gx = g * xx, gd = g * delta;
    if (n == 4) {
      const float o1 = omega * h;
      const float dp = delta + ps.split, dm = delta - ps.split;
      const float xp = dp * dp / (h * h), xm = dm * dm / (h * h);
      const float wp = ps.wt_a * pv_normalised_dx(shape1, xp), wm = ps.wt_m * pv_normalised_dx(shape1, xm);
      const float w0 = (1.0f - ps.wt_a - ps.wt_m) * pv_normalised_dx(shape1, xx);
      if (o1 > 0.0f) {
        gx = (wp * xp + w0 * xx + wm * xm) / o1;
        gd = (wp * dp + w0 * delta + wm * dm) / o1;
      }
    }
    const float wf = 0.5f * (2.0f * gx - 1.0f) / (hs * hs);
    const float ap = ps.asym_on ? hs * hs * psum / a : 0.0f;
    const float pf = 2.0f * (gd + delta * ap) / (hs * hs);
    const float cf = (gd + delta * ap) / (hs * hs);
    r.reset(1.0f);
    float own_width = wf;  // a special reflection's D-HG^2: its HG^2 (the left one of code 11)
    if (n != 11) {
      r.slots(3, 5, wf);
      r.slots(18, 32, wf);
      r.slot(34, wf);
      r.slots(43, 45, wf);
    } else {
      // The normalisation N holds both sides' widths and etas, so every
      // width and eta acts on both sides of the peak: d ln(Omega)/d(H_L),
      // d ln(Omega)/d(H_R) and the eta terms.
      const float hl = h, hr = ps.fwhm_right;
      const bool right = delta > 0.0f;
      const float cl = 1.0126586f * shape1 + 2.128934f, cr = 1.0126586f * shape2 + 2.128934f;
      const float dh_l = (right ? 0.0f : 2.0f * g * xx / hl) - 0.25f * cl / norm;
      const float dh_r = (right ? 2.0f * g * xx / hr : 0.0f) - 0.25f * cr / norm;
      const float f_l = dh_l / (2.0f * hl), f_r = dh_r / (2.0f * hr);  // rows formed per squared width
      r.slots(3, 5, f_l);
      r.slots(43, 45, f_l);
      r.slots(46, 48, f_r);
      r.slots(18, 32, f_l + f_r);
      r.slot(34, f_l + f_r);
      r.slot(41, x_peak <= 90.0f ? f_l : 0.0f);
      r.slot(42, x_peak > 90.0f ? f_r : 0.0f);
      own_width = f_l;
    }
    r.position(pf);
    // A special reflection's own Gaussian width and position; its
    // Lorentzian width enters code 7 alone.
    if (c != 0) {
      r.slot(c, own_width);
      r.slot(c + 1, 0.0f);
      r.slot(c + 2, pf);
    }
    if (ps.asym_on) r.asymmetry(fa / a, fb / a);
    r.cell(cf);
    switch (n) {
      case 5: {
        const float d = pv_normalised_deta(xx) / (h * omega);
        r.slot(17, d);
        r.slot(15, d);
        r.slot(33, d);
        break;
      }
      case 11: {
        const float d2 = 1.0f / (1.0f + 4.0f * xx) - std::exp(-2.7725887f * xx);
        const bool right = delta > 0.0f;
        const float own = d2 / (omega * norm);
        const float d_left = (right ? 0.0f : own) - 0.25f * 1.0126586f * h / norm;
        const float d_right = (right ? own : 0.0f) - 0.25f * 1.0126586f * ps.fwhm_right / norm;
        r.slot(17, d_left);
        r.slot(15, d_left);
        r.slot(33, d_left);
        r.slot(49, d_right);
        r.slot(50, d_right);
        break;
      }
      case 6: {
        const float w4 = profile_shapes.pv7_4w2(phase)(p);
        const float d = xx * profile_shapes.pv7_c1(phase)(p) / (1.0f + w4 * xx) + profile_shapes.pv7_dlnc(phase)(p) -
                        std::log(1.0f + w4 * xx);
        r.slot(17, d);
        r.slot(15, d);
        r.slot(16, d);
        break;
      }
      case 4: {
        const float o1 = omega * h;
        float t1 = 0.0f, t2 = 0.0f, t3 = 0.0f, t4 = 0.0f;
        three_component_derivative(p, 1, t1);
        three_component_derivative(p, 2, t2);
        three_component_derivative(p, 3, t3);
        three_component_derivative(p, 4, t4);
        if (!(o1 > 0.0f)) {
          // Far in a Gaussian's tail the value is 0 and the shape's terms
          // (the Lorentzian part of eta above all) are not: they are added
          // below with the contribution per unit value.
          for (int slot : {15, 16, 17, 41, 42}) r.slot(slot, 0.0f);
          r.apply(ck);
          Rules tail(phase, p, n_refined, s);
          tail.reset(0.0f);
          tail.slot(17, t1);
          tail.slot(15, t2);
          tail.slot(16, t3);
          tail.slot(41, t4 * 57.29578f * tann(s));
          tail.slot(42, t3 * tann(s));
          tail.apply(refs_at(k, 3, p) * a * pp(phase, 1, p) / h);
          continue;
        }
        r.slot(17, t1 / o1);
        r.slot(15, t2 / o1);
        r.slot(16, t3 / o1);
        r.slot(41, t4 * 57.29578f * tann(s) / o1);
        r.slot(42, t3 * tann(s) / o1);
        break;
      }
      default: break;
    }
    r.apply(ck);
  }
  cycle_rows::add_kept_row_terms();
  point_tail(i, p, x, yc, sweep_cursor());
}

}  // namespace tessaro
