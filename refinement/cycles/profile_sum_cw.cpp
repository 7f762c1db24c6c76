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
  r.slot(34, v[tch_g]);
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
  const int s = (k % run_dimensions.maxoverl) + 1;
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
    if (c != 0) {
      r.slot(c, wf);
      r.slot(c + 1, ef);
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
  // The node sums of the points first_point .. first_point + n_points - 1
  // (those its peak reaches from the point it was formed at on), from
  // entry `values` of the sweep's point values.
  int first_point = 0, n_points = 0;
  std::size_t values = 0;
};
thread_local std::vector<Pair_Setup> pair_setups;

// The node sums of the set-ups of this thread's sweep: for a set-up of n
// points from entry e, the points' abscissas x[e .. e + n) and its six
// sums (value, position, width, mixing, S/L, D/L) at v[6e + q n + j]. The
// room stays from sweep to sweep; `used` entries are the sweep's.
struct Point_Values {
  std::uint64_t sweep = 0;
  std::size_t used = 0;
  std::vector<float> x, v;
};
thread_local Point_Values point_values;

// Most points of a reflection's node sums formed at once (the others are
// formed one by one).
constexpr int max_batch_points = 4096;

// Forms the node sums of reflection r at the points from i on that its
// peak reaches (the test of the point sum: (x - x_peak)^2 / H^2 <= Wdt^2),
// in one call with its nodes and widths fixed: each point's sums are those
// its pair would form, from the same inputs.
void form_point_values(Pair_Setup& r, int i, int p) {
  Point_Values& pv = point_values;
  if (pv.sweep != listed_sweeps) {
    pv.sweep = listed_sweeps;
    pv.used = 0;
  }
  const int npts = pattern_input.npts(p);
  if (i < 1 || i > npts) return;
  const float wdt2 = pattern_control.wdt(p) * pattern_control.wdt(p);
  const int n_max = std::min(npts - i + 1, max_batch_points);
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
  const std::size_t e = pv.used;
  const std::size_t end = e + static_cast<std::size_t>(m);
  if (pv.x.size() < end) {
    pv.x.resize(std::max(end, 2 * pv.x.size()));
    pv.v.resize(6 * pv.x.size());
  }
  pv.used = end;
  std::copy(xs + a, xs + b, pv.x.data() + e);
  float* v = pv.v.data() + 6 * e;
  const pf::Prof_Val_Points out{v, v + m, v + 2 * m, v + 3 * m, v + 4 * m, v + 5 * m};
  pf::prof_val_eval_points(r.view, r.gam, r.h, pv.x.data() + e, m, out);
  r.first_point = i + a;
  r.n_points = m;
  r.values = e;
}

// The node sums of point i (abscissa x) of r's pair: those formed with its
// set-up, or formed here.
float pair_node_sums(const Pair_Setup& r, int i, float x, Peak_State& ps) {
  const int j = i - r.first_point;
  if (j >= 0 && j < r.n_points) {
    const Point_Values& pv = point_values;
    const std::size_t e = r.values + static_cast<std::size_t>(j);
    if (std::bit_cast<std::uint32_t>(pv.x[e]) == std::bit_cast<std::uint32_t>(x)) {
      const float* v = pv.v.data() + 6 * r.values + static_cast<std::size_t>(j);
      const auto m = static_cast<std::size_t>(r.n_points);
      ps.d_pos = v[m];
      ps.d_fwhm = v[2 * m];
      ps.d_eta = v[3 * m];
      ps.d_sl = v[4 * m];
      ps.d_dl = v[5 * m];
      return v[0];
    }
  }
  float omega = 0.0f;
  pf::prof_val_eval_view(r.view, r.gam, r.h, x, ps.d_pos, ps.d_fwhm, ps.d_eta, ps.d_sl, ps.d_dl, omega);
  return omega;
}

const Pair_Setup& pair_setup(int k, int p, int i, const Peak_State& ps) {
  const auto at = static_cast<std::size_t>(k);
  if (pair_setups.size() <= at) pair_setups.resize(at + 1);
  Pair_Setup& r = pair_setups[at];
  if (r.sweep == listed_sweeps) return r;
  r.sweep = listed_sweeps;
  r.kept = false;
  r.n_points = 0;
  const int phase = phase_of(irefs(k, p));
  if (phase < 1 || phase > limits::npht || phase_npr(phase, p) != 7) return r;
  const float xk = refs_at(k, 2, p);
  if (!(xk <= pattern_control.asylim(p))) return r;
  r.phase = phase;
  r.s = (k % run_dimensions.maxoverl) + 1;
  r.c = (spec_ref(k, p) & 1) != 0 ? icod(k, p) : 0;
  r.h = refs_at(k, 1, p);
  r.hh = r.h * r.h;
  r.x_peak = kept_peak_position(k, p, phase);
  r.gam = gam(k, p);
  r.sl = sl_i(k, p) + pp(phase, 41, p);
  r.dl = dl_i(k, p) + pp(phase, 42, p);
  if (!prepared_reflection_nodes(k, p, r.h, r.sl, r.dl, r.x_peak, ps.hps_on, r.view)) return r;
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
  return r;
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
  const int maxoverl = run_dimensions.maxoverl;
  const float wdt2 = pattern_control.wdt(p) * pattern_control.wdt(p);
  const Sweep_Candidates candidates = sweep_candidates;
  const bool listed = candidates.list != nullptr;
  const int n_tried = listed ? candidates.count : (first == 0 ? 0 : last - first + 1);
  const bool kept_pairs = listed && derivatives;
  Profile_Shapes& shapes = profile_shapes;
  for (int q = 0; q < n_tried; ++q) {
    const int k = listed ? candidates.list[q] : first + q;
    if (kept_pairs) {
      const Pair_Setup& r = pair_setup(k, p, i, ps);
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
        float fa = 0.0f, fb = 0.0f;
        asymmetry_functions(delta / r.h, fa, fb);
        const float psum = (r.a14 * fa + r.a35 * fb) / r.t + (r.a36 * fa + r.a37 * fb) / r.t2;
        float a = 1.0f - psum;
        if (a <= 0.0f) a = 1.0e-4f;
        ps.dlog_dx = 0.0f;
        const float omega = pair_node_sums(r, i, x, ps);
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
    const int s = (k % maxoverl) + 1;
    const int c = (spec_ref(k, p) & 1) != 0 ? icod(k, p) : 0;
    const int n = phase_npr(phase, p);
    const float xk = refs_at(k, 2, p), h = refs_at(k, 1, p);
    float& shape1 = profile_shapes.shape1(phase)(p);
    float& shape2 = profile_shapes.shape2(phase)(p);
    if (n == 5 || n == 11 || n == 12) shape1 = pp(phase, 15, p) * xk + pp(phase, 17, p) + pp(phase, 33, p) * h;
    if (n == 11) shape2 = pp(phase, 50, p) * xk + pp(phase, 49, p);
    if (n == 6) {
      shape1 = pp(phase, 17, p) + pp(phase, 15, p) * 100.0f / xk + pp(phase, 16, p) * 10000.0f / (xk * xk);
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
    }
    r.position(pf);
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
