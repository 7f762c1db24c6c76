// The listings of the end of a refinement: the inverse normal matrix, the
// strong correlations, the weight fractions with the R-factor block of each
// pattern, the final values of the refined parameters and the .rpa records.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/field_limits.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/cycle_results/cycle_results.h"
#include "refinement/cycles/normal_matrix.h"
#include "refinement/end_of_run/end_of_run.h"
#include "refinement/end_of_run/output_fields.h"
#include "refinement/refinement_arrays.h"
#include "refinement/refinement_codes.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/reflection_state.h"
#include "refinement/state/tail_state.h"

namespace tessaro {
namespace {

constexpr int out = 7, summary = 8, rpa_unit = 2;
std::string name_of(int i) { return std::string(nampar(i).view()); }

}  // namespace

void write_inverse_matrix() {
  const int npar = run_control.nref_par;
  // One row of the matrix and its shift per record, for any NPAR (the
  // repeat count is written with the digits it needs).
  const std::string row = "(i4," + output_fields::i_wide(3, npar, false) + "g11.3,g14.3)";
  rt::write_record(out, "");
  rt::write_record(out, " ==> Inverse of the LSQ matrix and final list of shifts:");
  rt::write_record(out, "");
  rt::OutList columns;
  for (int j = 1; j <= npar; ++j) columns.add(j);
  rt::write_formatted(out, "(4x,50i11)", columns);
  for (int m = 1; m <= npar; ++m) {
    rt::OutList items(m);
    for (int j = 1; j <= npar; ++j) items.add(rjac(m, j));
    items.add(vx(m));
    rt::write_formatted(out, row, items);
  }
}

void write_correlations() {
  const int npar = run_control.nref_par;
  rt::write_record(out, "");
  rt::write_record(out, "");
  rt::write_record(out, " => Parameters with Correlation greater that 50% ==>");
  for (int i = 1; i < npar; ++i) {
    for (int j = i + 1; j <= npar; ++j) {
      const double q = static_cast<double>(rjac(i, i)) * static_cast<double>(rjac(j, j));
      // A zero diagonal product has no correlation; nothing is converted.
      if (q == 0.0) continue;
      const double s = q < 0.0 ? -1.0 : 1.0;
      const double c = 100.0 * static_cast<double>(rjac(i, j)) * s / std::sqrt(std::fabs(q));
      // Strong correlations of either sign.
      if (!std::isfinite(c) || std::fabs(c) <= 50.0) continue;
      const long n = c > 1.0e9 ? 1000000000L : (c < -1.0e9 ? -1000000000L : std::lround(c));
      if (std::labs(n) <= 50) continue;
      rt::write_record(out, " -> Correlation of parameter: " + name_of(i) + "      with: " +
                                rt::ftext(25, name_of(j) + "  -> ") + output_fields::i_wide(4, n, false) + "%");
    }
  }
}

// W_p = 100 b_p / sum_q b_q with b_p = S_p V_p ATZ_p / Brindley_p; its
// standard deviation sqrt(g^T C g), g the gradient of W_p by the refined
// parameters through every phase's scale and cell, C their covariance, so
// that a single phase is 100 % exactly, with no deviation, and the fractions
// of two phases have one deviation.
void weight_fractions(int u) {
  auto& st = end_of_run_state;
  const int nph = run_control.nph;
  const int n_refined = std::min(run_control.nref_par, std::min(rjac.rows(), rjac.cols()));
  const std::size_t n_grad = static_cast<std::size_t>(std::max(n_refined, 0)) + 1;
  Per_Phase<float> b{};
  std::vector<std::vector<double>> db(static_cast<std::size_t>(limits::npht) + 1);  // the gradient of b_p
  float s = 0.0f;
  for (int p = 1; p <= nph; ++p) {
    if (phase_control.phase_idle(p)) continue;
    const int jbt = phase_control.jbt(p);
    const int ajbt = std::abs(jbt);
    if (ajbt == 1 || ajbt == 5) continue;
    float& brind = phase_state.brind(p)(u);
    if (brind < 1.0e-4f) brind = 1.0f;
    const bool contributes = phase_control.ph_contr(p)(u) == 1;
    if (contributes && (jbt == 0 || ajbt == 3 || ajbt == 4 || ajbt == 6 || ajbt == 10)) {
      const float scale = phase_pattern_parameters.value(p, 1, u);
      const auto& v = phase_volumes(p)(u);
      b(p) = scale * v[0] * phase_state.atz(p) / brind;
      std::vector<double>& g = db[static_cast<std::size_t>(p)];
      g.assign(n_grad, 0.0);
      // A zero scale or volume (a calculation, where neither was refined
      // nor the volume formed) adds no deviation.
      const int ns = phase_pattern_parameters.number(p, 1, u);
      if (scale != 0.0f && ns >= 1 && ns <= n_refined)
        g[static_cast<std::size_t>(ns)] +=
            double(b(p)) / scale * multiplier_of_code(phase_pattern_parameters.code(p, 1, u));
      if (v[0] != 0.0f) {
        const std::vector<double> gv = cell_volume_gradient(u, p, n_refined);
        for (std::size_t k = 1; k < n_grad; ++k) g[k] += double(b(p)) / v[0] * gv[k];
      }
    }
    s += b(p);
  }
  if (s < 1.0e-11f) s = 1.0f;
  std::vector<double> total(n_grad, 0.0);
  for (int p = 1; p <= nph; ++p)
    for (std::size_t k = 1; k < db[static_cast<std::size_t>(p)].size(); ++k)
      total[k] += db[static_cast<std::size_t>(p)][k];
  for (int p = 1; p <= nph; ++p) {
    const float w = 100.0f * b(p) / s;
    st.w_fraction(p) = w;
    const std::vector<double>& g_b = db[static_cast<std::size_t>(p)];
    if (g_b.empty()) {
      st.w_sigma(p) = 0.0f;
      continue;
    }
    std::vector<double> g(n_grad, 0.0);
    for (std::size_t k = 1; k < n_grad; ++k) g[k] = 100.0 / s * (g_b[k] - double(b(p)) / s * total[k]);
    st.w_sigma(p) = static_cast<float>(std::sqrt(covariance_form(g)));
  }
}

void write_r_factor_block(int u) {
  const auto& st = end_of_run_state;
  const std::string rule = "     " + std::string(53, '-');
  for (int unit : {out, summary}) {
    rt::write_record(unit, "");
    rt::write_record(unit, rule);
    rt::write_formatted(unit, "(a,i3)", rt::OutList("     BRAGG R-Factors and weight fractions for Pattern #", u));
    rt::write_record(unit, rule);
  }
  for (int p = 1; p <= run_control.nph; ++p) {
    if (std::abs(phase_control.irf(p)(u)) == 4) continue;
    const std::string name(rt::trim(phase_texts.name(p).view()));
    const float rb = r_factor_sums.bragg(u)(p), rf = r_factor_sums.rf(u)(p);
    const auto& v = phase_volumes(p)(u);
    const int ajbt = std::abs(phase_control.jbt(p));
    const float w = st.w_fraction(p), sw = st.w_sigma(p);
    const float atz = phase_state.atz(p), brind = phase_state.brind(p)(u);
    for (int unit : {out, summary}) {
      if (ajbt == 1 || ajbt == 5) {
        rt::write_formatted(unit, "(/,' => Phase:',i3,5x,a,/,' => Magnetic R-factor: ',e10.3)",
                            rt::OutList(p, name, rb));
      } else {
        // The sigma of the fraction has five columns: one beyond f5.2
        // (hundreds of per cent from a poor fit) by its exponent of one digit.
        rt::write_fitted(unit,
                         "(/,' => Phase:',i3,5x,a,/,' => Bragg R-factor: ',e10.3,'   Vol:',f9.3,'(',f6.3,')  "
                         "Fract(%): ',f7.2,'(',f5.2,')',/,' => Rf-factor=',e10.3,'         ATZ:',f16.3,'   Brindley: "
                         "',f7.4)",
                         rt::OutList(p, name, rb, v[0], std::sqrt(v[1]), w, sw, rf, atz, brind));
      }
    }
    if (run_control.rpa > 0)
      // The phase in one column while it fits, in two from phase 10 on.
      rt::write_record(rpa_unit, "BRAG" + output_fields::i_wide(1, p, false) +
                                     rt::fmt("(2f9.3,4f12.3)", rb, rf, v[0], w, atz, brind));
  }
}

void write_final_parameters() {
  const bool annealing = run_control.cry == 3;
  const std::string rule(annealing ? 87 : 65, '-');
  rt::write_record(out, "");
  rt::write_record(out, "     " + rule);
  rt::write_record(
      out, annealing ? "      SYMBOLIC NAMES AND AVERAGE VALUES AND SIGMA OF PARAMETERS USED IN SIMULATED ANNEALING:"
                     : "      SYMBOLIC NAMES AND FINAL VALUES AND SIGMA OF REFINED PARAMETERS:");
  rt::write_record(out, "     " + rule);
  rt::write_record(out, "");
  // An angle held in radians is listed in degrees, as its start value and
  // its line of the control file give it.
  for (int j = 1; j <= run_control.nref_par; ++j) {
    const float f = file_unit_factor(j);
    rt::write_record(out, "      ->  Parameter number " + output_fields::i_wide(4, j, false) + " : " + name_of(j) +
                              rt::fmt("(e18.8)", valx(j) * f) + "( +/-" + rt::fmt("(e18.8)", svalx(j) * f) + " )");
  }
}

void close_rpa_records() { rt::write_record(rpa_unit, std::string(80, '-')); }

}  // namespace tessaro
