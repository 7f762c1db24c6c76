// Listings of the soft restraints: distances and angles of a phase after
// its atoms, and the general linear restraints after the patterns. The
// restraints themselves enter the normal equations in the cycle driver;
// here they are only reported.
#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "refinement/cycle_results/cycle_results.h"
#include "refinement/state/cycle_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/tail_state.h"

namespace tessaro {

namespace {

// The texts of one kind of restraint.
struct Restraint_Texts {
  const char* heading;
  const char* title;
  const char* mean;
  const char* sm;
  const char* s2;
  const char* rms;
};

constexpr Restraint_Texts distance_texts{" => Distance  restraints:      Dobs     Dcalc  diff/sigma",
                                         " => Restraints(dist):",
                                         "         Sum{W(Dobs-Dcal)**2}/",
                                         "    SM= Chi2*Sum{W(Dobs-Dcal)**2} =",
                                         "    S2=      Sum{w(yobs-ycal)**2} =",
                                         "   Rms=Sqrt{Sum[Dobs-Dcal]**2/"};
constexpr Restraint_Texts angle_texts{" => Angle restraints:       Ang_obs  Ang_calc  diff/sigma    ",
                                      " => Restraints(Angles):",
                                      "         Sum{W(Angobs-Angcal)**2}/",
                                      "    SM= Chi2*Sum{W(Angobs-Angcal)**2} =",
                                      "    S2=      Sum{w(yobs-ycal)**2}     =",
                                      "   Rms=Sqrt{Sum[Angobs-Angcal]**2/"};

// The line of a restraint sum's mean and its ratio (named ratio) to S2, the
// weighted sum of the profile points. A job of integrated intensities has
// no profile points, and S2 is 0: the ratio is left out with a word.
void put_mean_and_ratio(int unit, const char* mean_text, int n, float mean, const char* ratio, float sum, float s2) {
  if (s2 != 0.0f) {
    rt::write_formatted(unit, "(a,i3,a,e12.3,4x,a,a,f12.5)",
                        rt::OutList(mean_text, n, " =", mean, ratio, " =", sum / s2));
  } else {
    rt::write_formatted(unit, "(a,i3,a,e12.3,4x,a,a)",
                        rt::OutList(mean_text, n, " =", mean, ratio, ": none, the job has no profile points (S2 = 0)"));
  }
}

float calculated(const std::vector<float>& values, int i) {
  return static_cast<std::size_t>(i) <= values.size() ? values[i - 1] : 0.0f;
}

// The restraint lines and the sums of one kind, to one unit.
void restraint_block(int unit, int p, bool angles) {
  auto put = [unit](std::string_view f, const rt::OutList& l) { rt::write_formatted(unit, f, l); };
  const Restraint_Texts& tx = angles ? angle_texts : distance_texts;
  const int count = angles ? phase_control.ang(p) : phase_control.dis(p);
  put("(/a/)", rt::OutList(tx.heading));
  if (count > 0) {
    if (angles) {
      const auto& list = phase_state.ang[p - 1];
      for (int i = 1; i <= count && static_cast<std::size_t>(i) <= list.size(); ++i) {
        const auto& r = list[i - 1];
        const float c = calculated(cycle_state.ang_calculated[p - 1], i);
        put("(7a,2f10.2,f12.5)", rt::OutList("    (", r.labels[0].str(), " - ", r.labels[1].str(), " - ",
                                             r.labels[2].str(), "):", r.value, c, (r.value - c) / r.sigma));
      }
    } else {
      const auto& list = phase_state.dis[p - 1];
      for (int i = 1; i <= count && static_cast<std::size_t>(i) <= list.size(); ++i) {
        const auto& r = list[i - 1];
        const float c = calculated(cycle_state.dis_calculated[p - 1], i);
        put("(5a,2f10.5,f12.5)", rt::OutList("    (", r.labels[0].str(), " - ", r.labels[1].str(), "):       ", r.value,
                                             c, (r.value - c) / r.sigma));
      }
    }
  }
  const int n = angles ? cycle_state.ang_count(p) : cycle_state.dis_count(p);
  const float m = angles ? cycle_state.ang_mean_wdev(p) : cycle_state.dis_mean_wdev(p);
  const float rms = angles ? cycle_state.ang_rms_dev(p) : cycle_state.dis_rms_dev(p);
  const float chi2 = cycle_state.chi2_bragg, s2 = cycle_state.weighted_residual_sum;
  const float sm = static_cast<float>(n) * chi2 * m;
  put("(/a)", rt::OutList(tx.title));
  put_mean_and_ratio(unit, tx.mean, n, m, " SM/S2", sm, s2);
  put("(a,e12.3)", rt::OutList(tx.sm, sm));
  put("(a,e12.3)", rt::OutList(tx.s2, s2));
  put("(a,i3,a,f10.4)", rt::OutList(tx.rms, n, "}=", rms));
}

// The equation of linear restraint u with the values of its parameters
// before this call's shifts. The line grows to hold all its terms.
std::string equation_line(int u, const Linear_Restraint& r) {
  std::string line = "    - Equation#" + rt::fmt("(i2)", u) + " -> ";
  const int terms = std::clamp(r.ncoeff, 0, tail_limits::restraint_coefficients);
  for (int j = 0; j < terms; ++j) {
    const int n = r.param[static_cast<std::size_t>(j)];
    const bool known = n >= valx.lbound() && n <= valx.ubound() && n <= dvx.ubound() && n >= dvx.lbound();
    const float before = known ? valx(n) - dvx(n) : 0.0f;
    line += rt::fmt("(f10.5)", r.coeff[static_cast<std::size_t>(j)]) + "*" + rt::fmt("(f10.5)", before) + "+";
  }
  // The closing part replaces the last "+".
  if (terms > 0) line.pop_back();
  line += " = " + rt::fmt("(f10.5)", r.current) + "        Obs:" + rt::fmt("(f10.5)", r.value);
  return std::string(rt::trim(line));
}

}  // namespace

void list_phase_restraints(int phase) {
  const auto& sc = shift_call;
  for (const bool angles : {false, true}) {
    const int count = angles ? phase_control.ang(phase) : phase_control.dis(phase);
    if (count == 0) continue;
    if (sc.list_out) restraint_block(7, phase, angles);
    if (sc.list_sum) restraint_block(8, phase, angles);
  }
}

void list_linear_restraint_results() {
  const int nli = std::min(run_control.nli, limits::n_linc);
  if (nli <= 0) return;
  const auto& sc = shift_call;
  auto out = [](std::string_view f, const rt::OutList& l) { rt::write_formatted(7, f, l); };
  if (sc.list_out) {
    out("(//a/)", rt::OutList(" ==> GENERAL LINEAR RESTRAINTS:   Val-obs  Val-calc   diff/sigm"));
    for (int u = 1; u <= nli; ++u) {
      const Linear_Restraint& r = tail_state.restraints[u - 1];
      out("(3a,2f10.5,f12.5)", rt::OutList("    Indentifier: ", r.name.str(), "      ", r.value, r.current,
                                           (r.value - r.current) / r.sigma));
      out("(a)", rt::OutList(equation_line(u, r)));
    }
  }
  const float chi2 = cycle_state.chi2_bragg, s2 = cycle_state.weighted_residual_sum;
  const float lr = cycle_state.linear_restraint_chi2;
  for (int unit : {7, 8}) {
    if ((unit == 7 && !sc.list_out) || (unit == 8 && !sc.list_sum)) continue;
    auto put = [unit](std::string_view f, const rt::OutList& l) { rt::write_formatted(unit, f, l); };
    put("(/a)", rt::OutList(" => Sum Restraints(linear):"));
    put_mean_and_ratio(unit, "         Sum{W(Vobs-Vcal)**2}/", nli, lr / static_cast<float>(nli) / chi2, " LR/S2", lr,
                       s2);
    put("(a,e12.3)", rt::OutList("    LR= Chi2*Sum{W(Vobs-Vcal)**2} =", lr));
    put("(a,e12.3)", rt::OutList("    S2=      Sum{w(yobs-ycal)**2} =", s2));
  }
}

}  // namespace tessaro
