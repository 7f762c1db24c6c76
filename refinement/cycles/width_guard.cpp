// The Gaussian widths kept physical by the shifts of a cycle (width_guard.h).
#include "refinement/cycles/width_guard.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/runtime/format.h"
#include "platform/runtime/parallel.h"
#include "platform/runtime/units.h"
#include "refinement/refinement_arrays.h"
#include "refinement/sinks.h"
#include "refinement/state/cycle_state.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/state/phase_state.h"

namespace tessaro {

namespace {

constexpr int out_unit = 7;
constexpr int sum_unit = 8;
constexpr int max_halvings = 8;
// U, V, W and the isotropic Gaussian size term IG (over cos^2 theta).
constexpr std::array<int, 4> width_slots = {3, 4, 5, 34};
constexpr double degree = 0.017453292519943295;

struct Widths {
  double u = 0, v = 0, w = 0, ig = 0;
};

// Slot s of phase phi in pattern p, shifted as the profile shifts add it
// in single precision (R_pr times the multiplier times VX).
float value_of(int phi, int s, int p, bool shifted) {
  auto& pp = phase_pattern_parameters;
  const float v = pp.value(phi, s, p);
  const int n = pp.number(phi, s, p);
  if (!shifted || n <= 0 || n > run_control.nref_par) return v;
  const float shift = run_control.r_pr * pp.code(phi, s, p) * vx(n);
  return v + shift;
}

Widths widths(int p, int phi, bool shifted) {
  return {value_of(phi, 3, p, shifted), value_of(phi, 4, p, shifted), value_of(phi, 5, p, shifted),
          value_of(phi, 34, p, shifted)};
}

// The forms in which a state is written, as the decimals of the fixed-point
// fields it passes through in turn (0: none): the values themselves; with
// six decimals (the control file and the listing); with five (the
// summary); and with five from six (the summary of the next run, which
// starts from the control file). Each field is read back as a real of
// single precision, as the next run holds it.
constexpr std::array<std::array<int, 2>, 4> form_decimals = {{{0, 0}, {6, 0}, {5, 0}, {6, 5}}};

float field(float v, int decimals) {
  const std::string text = rt::fmt("(f40." + std::to_string(decimals) + ")", v);
  return std::strtof(text.c_str(), nullptr);
}

Widths written(const Widths& x, const std::array<int, 2>& decimals) {
  std::array<float, 4> v = {static_cast<float>(x.u), static_cast<float>(x.v), static_cast<float>(x.w),
                            static_cast<float>(x.ig)};
  for (const int d : decimals)
    if (d > 0)
      for (float& e : v) e = field(e, d);
  return {v[0], v[1], v[2], v[3]};
}

// What the square of the width takes from an angle: tan theta and
// cos^2 theta.
struct Angle_Terms {
  double two_theta = 0, t = 0, cc = 0;
};

Angle_Terms angle_terms(double two_theta) {
  const double th = 0.5 * two_theta * degree;
  const double c = std::cos(th);
  return {two_theta, std::tan(th), c * c};
}

double width_square(const Widths& x, const Angle_Terms& a) { return (x.u * a.t + x.v) * a.t + x.w + x.ig / a.cc; }

double width_square(const Widths& x, double two_theta) { return width_square(x, angle_terms(two_theta)); }

bool guarded(int p, int phi) {
  if (run_dimensions.w_pat(p) == 0 || control_file_head.int_flag(p)) return false;
  if (pattern_control.uni(p) != 0 || std::abs(pattern_control.job(p)) > 1) return false;
  if (phase_control.ph_contr(phi)(p) == 0) return false;
  const int npr = phase_npr(phi, p);
  return npr == 5 || npr == 7 || npr == 12;
}

// Angles per task of the angle terms and of the smallest squares.
constexpr std::size_t block_angles = 256;

// The angles tested: the measured points (in blocks on the threads), and
// the Kalpha2 positions of the first and last of them when the pattern has
// a second wavelength.
std::vector<Angle_Terms> tested_angles(int p) {
  std::vector<Angle_Terms> a;
  const int n = pattern_input.npts(p);
  a.reserve(static_cast<std::size_t>(std::max(n, 0)) + 2);
  a.resize(static_cast<std::size_t>(std::max(n, 0)));
  rt::parallel_blocks(static_cast<int>((a.size() + block_angles - 1) / block_angles), [&](int b) {
    const std::size_t i1 = std::min(a.size(), (static_cast<std::size_t>(b) + 1) * block_angles);
    for (std::size_t i = static_cast<std::size_t>(b) * block_angles; i < i1; ++i)
      a[i] = angle_terms(txv(static_cast<int>(i) + 1, p));
  });
  const double l1 = pattern_control.lambda1(p), l2 = pattern_control.lambda2(p);
  if (n >= 1 && l1 > 0.0 && l2 > 0.0 && l2 != l1)
    for (const int i : {1, n}) {
      const double s = std::min(0.99999, l2 / l1 * std::sin(0.5 * txv(i, p) * degree));
      if (s > 0.0) a.push_back(angle_terms(2.0 * std::asin(s) / degree));
    }
  return a;
}

// The smallest square over the tested angles of the widths in a form, and
// the first angle that gives it (none: HUGE_VAL at 0).
struct Least_Square {
  double h2 = HUGE_VAL;
  float at_2theta = 0.0f;
};
using Form_Flags = std::array<bool, form_decimals.size()>;
using Form_Squares = std::array<Least_Square, form_decimals.size()>;

// The smallest squares of the widths in each form f with which[f], the
// angles in blocks on the threads: each block's first smallest, then the
// first of the blocks' in block order (the first over all the angles).
Form_Squares smallest_squares(int p, int phi, bool shifted, const Form_Flags& which,
                              const std::vector<Angle_Terms>& angles) {
  const Widths values = widths(p, phi, shifted);
  std::array<Widths, form_decimals.size()> x{};
  for (std::size_t f = 0; f < form_decimals.size(); ++f)
    if (which[f]) x[f] = written(values, form_decimals[f]);
  const std::size_t n_blocks = (angles.size() + block_angles - 1) / block_angles;
  std::vector<Form_Squares> blocks(n_blocks);
  rt::parallel_blocks(static_cast<int>(n_blocks), [&](int b) {
    const std::size_t i0 = static_cast<std::size_t>(b) * block_angles;
    const std::size_t i1 = std::min(angles.size(), i0 + block_angles);
    Form_Squares& out = blocks[static_cast<std::size_t>(b)];
    for (std::size_t f = 0; f < form_decimals.size(); ++f) {
      if (!which[f]) continue;
      Least_Square& least = out[f];
      for (std::size_t i = i0; i < i1; ++i) {
        const double h2 = width_square(x[f], angles[i]);
        if (h2 < least.h2) least = {h2, static_cast<float>(angles[i].two_theta)};
      }
    }
  });
  Form_Squares least{};
  for (const Form_Squares& b : blocks)
    for (std::size_t f = 0; f < form_decimals.size(); ++f)
      if (b[f].h2 < least[f].h2) least[f] = b[f];
  return least;
}

// A pair of pattern and phase physical at the start of the cycle, and the
// written forms that are physical then: those the shifts must keep so (a
// form that rounds the widths out of physics already, as five decimals do
// for the widths of a high-resolution instrument, is no test).
// The tested angles' terms are formed once per call for each pattern.
struct Guarded_Pair {
  int p = 0, phi = 0;
  std::array<bool, form_decimals.size()> forms{};
  const std::vector<Angle_Terms>* angles = nullptr;
};

bool physical_after_shifts(const Guarded_Pair& g, float& where) {
  const Form_Squares least = smallest_squares(g.p, g.phi, true, g.forms, *g.angles);
  for (std::size_t f = 0; f < form_decimals.size(); ++f) {
    if (!g.forms[f]) continue;
    where = least[f].at_2theta;
    if (!(least[f].h2 > 0.0)) return false;
  }
  return true;
}

}  // namespace

void name_unphysical_start_widths() {
  cycle_state.widths_held = false;
  if (run_control.cry != 0) return;
  for (int p = 1; p <= run_dimensions.npatt; ++p)
    for (int phi = 1; phi <= run_control.nph; ++phi) {
      if (!guarded(p, phi)) continue;
      const Widths x = widths(p, phi, false);
      const int n = pattern_input.npts(p);
      int first = 0;
      for (int i = 1; i <= n + 1; ++i) {
        const bool bad = i <= n && !(width_square(x, txv(i, p)) > 0.0);
        if (bad && first == 0) first = i;
        if (bad || first == 0) continue;
        const std::string line = rt::fmt(
            "(a,i4,a,i2,a,f8.3,a,f8.3)", rt::OutList(" => At the start the square of the Gaussian FWHM of phase no. ",
                                                     phi, " in pattern ", p, " is <= 0 from 2theta: ", txv(first, p),
                                                     " to ", txv(i - 1, p)));
        rt::write_record(out_unit, line);
        window_message_writer(line);
        first = 0;
      }
    }
}

Width_Guard keep_widths_physical(int cycle, int n_refined) {
  cycle_state.widths_held = false;
  // An unphysical start is left to the reflection quantities.
  std::vector<Guarded_Pair> pairs;
  std::vector<std::vector<Angle_Terms>> angles(static_cast<std::size_t>(std::max(run_dimensions.npatt, 0)) + 1);
  for (int p = 1; p <= run_dimensions.npatt; ++p)
    for (int phi = 1; phi <= run_control.nph; ++phi) {
      if (!guarded(p, phi)) continue;
      std::vector<Angle_Terms>& a = angles[static_cast<std::size_t>(p)];
      if (a.empty()) a = tested_angles(p);
      Guarded_Pair g{p, phi, {}, &a};
      Form_Flags every{};
      every.fill(true);
      const Form_Squares least = smallest_squares(p, phi, false, every, a);
      for (std::size_t f = 0; f < form_decimals.size(); ++f) g.forms[f] = least[f].h2 > 0.0;
      if (g.forms[0]) pairs.push_back(g);
    }
  const auto first_bad = [&](float& where) -> const Guarded_Pair* {
    for (const Guarded_Pair& g : pairs)
      if (!physical_after_shifts(g, where)) return &g;
    return nullptr;
  };

  std::vector<float> whole(static_cast<std::size_t>(std::max(n_refined, 0)) + 1);
  for (int j = 1; j <= n_refined; ++j) whole[static_cast<std::size_t>(j)] = vx(j);
  std::vector<std::string> halving_lines;
  float where = 0.0f;
  for (int halvings = 0;; ++halvings) {
    const Guarded_Pair* bad = first_bad(where);
    if (bad == nullptr) {
      for (const std::string& l : halving_lines) rt::write_record(out_unit, l);
      return halvings == 0 ? Width_Guard::free : Width_Guard::halved;
    }
    if (halvings == max_halvings) break;
    for (int j = 1; j <= n_refined; ++j) vx(j) *= 0.5f;
    halving_lines.push_back(rt::fmt("(a,i3,a,i2,a,i4,a,i2,a,f8.3)",
                                    rt::OutList(" => Cycle ", cycle, ": shifts halved (", halvings + 1,
                                                "): the square of the Gaussian FWHM of phase no. ", bad->phi,
                                                " in pattern ", bad->p, " would be <= 0 at 2theta: ", where)));
  }

  // Halving does not help: the shift itself points out of physics. The
  // other shifts are applied whole; the widths of every pair that they
  // would take out of physics keep their values for this cycle.
  for (int j = 1; j <= n_refined; ++j) vx(j) = whole[static_cast<std::size_t>(j)];
  for (const Guarded_Pair& g : pairs) {
    if (physical_after_shifts(g, where)) continue;
    for (const int s : width_slots) {
      const int n = phase_pattern_parameters.number(g.phi, s, g.p);
      if (n >= 1 && n <= n_refined) vx(n) = 0.0f;
    }
    const std::string line =
        rt::fmt("(a,i3,a,i4,a,i2,a,f8.3,a)",
                rt::OutList(" => Cycle ", cycle, ": Gaussian widths of phase no. ", g.phi, " in pattern ", g.p,
                            " held: their shift points out of physics (FWHM^2 <= 0 at 2theta: ", where, ")"));
    rt::write_record(out_unit, line);
    window_message_writer(line);
  }
  cycle_state.widths_held = true;
  return Width_Guard::held;
}

void note_held_widths() {
  if (!cycle_state.widths_held) return;
  const char* note = " => The last cycle held the Gaussian widths at their last physical values: no convergence";
  for (const int unit : {out_unit, sum_unit})
    if (rt::unit_connected(unit)) rt::write_record(unit, note);
  window_message_writer(note);
}

}  // namespace tessaro
