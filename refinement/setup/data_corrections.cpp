// Reading the data of a measured pattern during the set-up and dividing
// its counts by the intensity-correction function of its corrections file.
#include <array>
#include <cmath>
#include <string>

#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "refinement/patterns/pattern_data.h"
#include "refinement/refinement_arrays.h"
#include "refinement/setup/setup_output.h"
#include "refinement/setup/setup_stages.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/state/setup_state.h"

namespace tessaro {

using namespace setup_output;

namespace {

// The correction function (in single precision, as the cycles evaluate
// it) and its variance at x from the coefficients c and their standard
// deviations s (uncorrelated), n of them.
struct Correction_Value {
  float h = 0.0f;
  // Summed in double, since it adds up products of squares that can differ widely in size.
  double var = 0.0;
};

// Sums c[0] + c[1]x + c[2]x^2 and so on with a running power, and adds (x^i s[i])^2 to the
// variance for each term. With c = 1, 0.5, s = 0.1, 0.2 and x = 2, h is 2 and the variance 0.01 +
// 0.16 = 0.17.
Correction_Value polynomial(const std::array<float, limits::nprc>& c, const std::array<float, limits::nprc>& s, int n,
                            float x) {
  Correction_Value r;
  float power = 1.0f;
  for (int i = 0; i < n; ++i) {
    r.h += c[i] * power;
    r.var += static_cast<double>(power) * power * s[i] * s[i];
    power *= x;
  }
  return r;
}

Correction_Value thermal_spectrum(const std::array<float, limits::nprc>& c, const std::array<float, limits::nprc>& s,
                                  int n, float l) {
  Correction_Value r;
  // d is the derivative of h by c[i]; each coefficient adds its own squared error, with no cross
  // terms.
  auto add = [&](int i, double d) { r.var += d * d * s[i] * s[i]; };
  r.h = c[0];
  add(0, 1.0);
  const float l2 = l * l;
  const float t = std::exp(-c[2] / l2) / (l2 * l2 * l);
  r.h += c[1] * t;
  add(1, t);
  add(2, -c[1] * t / l2);
  // Exponential terms need whole pairs: n = 5 gives one pair, c[3] and c[4], while n = 4 gives
  // none and c[3] stays unused.
  for (int j = 1; 2 * j + 3 <= n; ++j) {
    const int a = 2 * j + 1, b = 2 * j + 2;  // c_(2j+2), c_(2j+3) from 0
    const float e = std::exp(-c[b] * l2);
    r.h += c[a] * e;
    add(a, e);
    add(b, -c[a] * l2 * e);
  }
  return r;
}

}  // namespace

void apply_correction_function(int p) {
  const int type = pattern_control.corr_mode(p);
  if (type != 1 && type != 2) return;
  const int n = std::min(setup_state.corrections_count(p), limits::nprc);
  std::array<float, limits::nprc> c{}, s{};
  for (int i = 1; i <= n; ++i) {
    c[i - 1] = pattern_control.corr_x_at(i, p);
    s[i - 1] = pattern_control.corr_y_at(i, p);
  }
  const int npts = pattern_input.npts(p);
  for (int k = 1; k <= npts; ++k) {
    const float x = txv(k, p);
    const Correction_Value v = type == 1 ? polynomial(c, s, n, x) : thermal_spectrum(c, s, n, x);
    // Written as a negation so that a NaN, for which every comparison is false, is caught along
    // with zero and negative values.
    if (!(v.h > 0.0) || !std::isfinite(v.h)) {
      const std::string where = " Intensity-correction function not positive at point " + std::to_string(k) +
                                " (x =" + rt::fmt("(g14.6)", x) + ") of pattern " + std::to_string(p);
      const std::string file = " Corrections file: " + std::string(rt::trim(setup_state.corrections_file(p)));
      line(out, where);
      line(out, file);
      window_message_writer(where);
      window_message_writer(file);
      stop_warning_box(" Intensity-correction function not positive: check the corrections file ", 1);
    }
    // The raw count and variance are taken before either is overwritten, because the new variance
    // needs both.
    const double yk = y(k, p), vk = var(k, p);
    const double h2 = static_cast<double>(v.h) * v.h;
    // Error propagation for y/h. With y = 100, var = 100, h = 2 and v.var = 0.01, it gives 25 +
    // 6.25 = 31.25 for the corrected count 50.
    const double corrected_var = vk / h2 + yk * yk * v.var / (h2 * h2);
    y(k, p) = static_cast<float>(yk / v.h);
    var(k, p) = static_cast<float>(std::max(0.0, corrected_var));
  }
}

void read_and_correct_pattern_data(int p) {
  std::string text = " => Reading intensity file of pattern " + rt::fmt("(i2)", p) + "  " +
                     std::string(rt::trim(run_identity.data_file_name(p)));
  const std::string_view ext = rt::trim(run_identity.data_file_ext(p));
  if (!ext.empty()) text += std::string(ext);
  window_message_writer(text);
  read_pattern_data(p);
  // The correction works in place on the stored counts, so it must follow the reading and run once
  // per reading.
  if (pattern_control.cor(p) == 2 && pattern_control.corr_kind(p) == 2) apply_correction_function(p);
}

}  // namespace tessaro
