/*
 * Takes the abscissae from one scattering variable to another by chaining conversions, and sets
 * the axis title to match. Both codes are classified, then one function per starting space picks
 * the steps from the target and, for the measured axis, from the kind of data loaded. Where no
 * direct formula exists the path goes by way of d, Q or sin theta / lambda. Each step rewrites the
 * shared abscissae in place, so the steps must run in order and the starting code must name the
 * variable the curves are in at that moment.
 */
#include "curvane/model/calc/x_space.h"

#include <string>

#include "curvane/model/calc/calculation_hooks.h"
#include "curvane/model/calc/pattern_arithmetic.h"
#include "curvane/model/calc/x_conversions.h"
#include "curvane/model/shell/curvane_params.h"

namespace curvane {

namespace {

// measured covers 2theta, time of flight and energy together; Native tells which of them the data
// have.
enum class Space { none, measured, q, d, stl, s };
enum class Native { none, two_theta, tof, energy };

// A code compared blank-padded over the length of the table's name.
bool named(std::string_view text, std::string_view code) {
  // Only the first characters count: "tof2" matches "tof", while "to" is padded with a blank and
  // does not. The codes in classify all begin differently, so the order of its tests does not
  // matter.
  std::string padded(text);
  if (padded.size() < code.size()) padded.resize(code.size(), ' ');
  return std::string_view(padded).substr(0, code.size()) == code;
}
Space classify(std::string_view code) {
  if (named(code, "2theta") || named(code, "tof") || named(code, "energy")) return Space::measured;
  if (named(code, "q")) return Space::q;
  if (named(code, "d")) return Space::d;
  if (named(code, "stl")) return Space::stl;
  if (named(code, "1sd")) return Space::s;
  return Space::none;
}
// When several data flags are set, 2theta wins over time of flight, and that over energy.
Native native() {
  if (data_2theta) return Native::two_theta;
  if (data_tof) return Native::tof;
  if (data_energy) return Native::energy;
  return Native::none;
}
void title(const std::string& t) { legend_X.text = t; }
void measured_title() {
  switch (native()) {
    case Native::two_theta: title(legend_2theta); break;
    case Native::tof: title(legend_tof); break;
    case Native::energy: title(legend_energy); break;
    case Native::none: break;
  }
}
// Calling an empty std::function throws, so a hook that is not installed is passed over.
void run(const std::function<void()>& hook) {
  if (hook) hook();
}
// CIF data convert through a hook of their own instead of the coefficients in p1.
void tof_d() {
  if (prof_fit_type.CIF) run(calculation_hooks.passage_tof_d_cif);
  else passage_tof_d();
}
void d_tof() {
  if (prof_fit_type.CIF) run(calculation_hooks.passage_d_tof_cif);
  else passage_d_tof();
}

void measured_to_q() {
  switch (native()) {
    case Native::two_theta: passage_2theta_q(); break;
    // Time of flight reaches Q through d: with a coefficient of 5000, a time of 10000 gives d = 2
    // and then Q = 3.14.
    case Native::tof: tof_d(); passage_d_q_q_d(); break;
    case Native::energy: passage_energy_q(); break;
    case Native::none: break;
  }
}

void from_measured(Space to) {
  switch (to) {
    case Space::q: measured_to_q(); title(legend_q); break;
    case Space::stl: measured_to_q(); passage_q_stl(); title(legend_stl); break;
    // 1/d is twice sin theta / lambda: Q = 6.28 gives 0.5 and, doubled, 1.0.
    case Space::s: measured_to_q(); passage_q_stl(); multiplication_x(2.0f); title(legend_s); break;
    case Space::d:
      switch (native()) {
        case Native::two_theta: passage_2theta_d(); break;
        case Native::tof: passage_tof_d(); break;
        case Native::energy: passage_energy_d_d_energy(); break;
        case Native::none: break;
      }
      title(legend_d);
      break;
    default: break;
  }
}

void from_q(Space to) {
  switch (to) {
    case Space::measured:
      switch (native()) {
        case Native::two_theta: passage_q_2theta(); break;
        // The reverse of the path in measured_to_q: Q must become d before the coefficient can
        // turn it into a time.
        case Native::tof: passage_d_q_q_d(); d_tof(); break;
        case Native::energy: passage_q_energy(); break;
        case Native::none: break;
      }
      measured_title();
      break;
    case Space::d: passage_d_q_q_d(); title(legend_d); break;
    case Space::stl: passage_q_stl(); title(legend_stl); break;
    case Space::s: passage_q_stl(); multiplication_x(2.0f); title(legend_s); break;
    default: break;
  }
}

void from_d(Space to) {
  switch (to) {
    case Space::measured:
      switch (native()) {
        case Native::two_theta: passage_d_2theta(); break;
        case Native::tof: d_tof(); break;
        // The energy formula is a reciprocal, coefficient / x, so the same routine serves both
        // directions.
        case Native::energy: passage_energy_d_d_energy(); break;
        case Native::none: break;
      }
      measured_title();
      break;
    case Space::q: passage_d_q_q_d(); title(legend_q); break;
    case Space::stl: passage_stl_d_d_stl(); title(legend_stl); break;
    case Space::s: passage_stl_d_d_stl(); multiplication_x(2.0f); title(legend_s); break;
    default: break;
  }
}

// Single-crystal results of this type share one wavelength: it is asked for on curve 1 only and
// copied to curves 2 and 3, as far as the array reaches.
void stl_to_two_theta() {
  if (prof_fit_type.Tessaro && TSX_Xtal) {
    if (longueur_d_onde(1) < 0.1f) {
      if (calculation_hooks.select_longueurdonde) calculation_hooks.select_longueurdonde(1);
      if (!wl) return;
      for (int i = 2; i <= 3 && i <= longueur_d_onde.ubound(); ++i) longueur_d_onde(i) = longueur_d_onde(1);
    }
    // Leaving here, before the first step, keeps the abscissae in sin theta / lambda, and the
    // caller then keeps the old title.
    if (!wl) return;
  }
  passage_stl_q();
  passage_q_2theta();
}

void from_stl(Space to) {
  switch (to) {
    case Space::measured:
      switch (native()) {
        case Native::two_theta:
          stl_to_two_theta();
          if (wl) title(legend_2theta);
          break;
        case Native::tof:
          passage_stl_q();
          passage_d_q_q_d();
          d_tof();
          // The CIF path does not go through coef_p1, so the flag decides the title only for the
          // other data.
          if (prof_fit_type.CIF || coef_p1) title(legend_tof);
          break;
        case Native::energy:
          passage_stl_q();
          passage_q_energy();
          if (coef_p1) title(legend_energy);
          break;
        case Native::none: break;
      }
      break;
    case Space::q: passage_stl_q(); title(legend_q); break;
    case Space::d: passage_stl_d_d_stl(); title(legend_d); break;
    case Space::s: multiplication_x(2.0f); title(legend_s); break;
    default: break;
  }
}

void from_s(Space to) {
  // Halving 1/d gives sin theta / lambda, for instance 1.0 becomes 0.5. The branches below start
  // from there, which is why the stl target needs only its title.
  multiplication_x(0.5f);
  switch (to) {
    case Space::measured:
      passage_stl_q();
      switch (native()) {
        case Native::two_theta: passage_q_2theta(); break;
        case Native::tof: passage_d_q_q_d(); passage_d_tof(); break;
        case Native::energy: passage_q_energy(); break;
        case Native::none: break;
      }
      measured_title();
      break;
    case Space::q: passage_stl_q(); title(legend_q); break;
    case Space::d: passage_stl_d_d_stl(); title(legend_d); break;
    case Space::stl: title(legend_stl); break;
    default: break;
  }
}

}  // namespace

// An unknown starting code changes neither the abscissae nor the title.
void transf_x_space(std::string_view from, std::string_view to) {
  const Space target = classify(to);
  switch (classify(from)) {
    case Space::measured: from_measured(target); break;
    case Space::q: from_q(target); break;
    case Space::d: from_d(target); break;
    case Space::stl: from_stl(target); break;
    case Space::s: from_s(target); break;
    case Space::none: break;
  }
}

}  // namespace curvane
