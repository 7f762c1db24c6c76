// Helpers shared by the time-of-flight shape tests: a scoped setting of the
// Lorentzian switch and the integral of a shape over the whole line.
#pragma once

#include <cmath>
#include <functional>

#include "library/tables/tof_profiles.h"

namespace tof_test {

// Sets tof_lorentzian_on for the life of the object, then puts it back.
struct LorentzSwitch {
  explicit LorentzSwitch(bool on) : old(klvr_tof_profiles::tof_lorentzian_on) {
    klvr_tof_profiles::tof_lorentzian_on = on;
  }
  ~LorentzSwitch() { klvr_tof_profiles::tof_lorentzian_on = old; }
  bool old;
};

// The integral of f over the whole line, with x = c tan(t).
inline double integrate_line(const std::function<double(double)>& f, double c, int n) {
  const double h = M_PI / n;
  double s = 0.0;
  for (int i = 1; i < n; ++i) {
    const double t = -M_PI / 2 + i * h;
    const double ct = std::cos(t);
    s += f(c * std::tan(t)) * c / (ct * ct);
  }
  return s * h;
}

}  // namespace tof_test
