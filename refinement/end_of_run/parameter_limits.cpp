// Limits of the refined parameters during the shift step of a cycle and
// the report of the parameters that were held at a limit.
#include <cmath>

#include "platform/runtime/format.h"
#include "platform/runtime/units.h"
#include "refinement/end_of_run/end_of_run.h"
#include "refinement/end_of_run/output_fields.h"
#include "refinement/refinement_arrays.h"
#include "refinement/state/tail_state.h"

namespace tessaro {

void apply_limited_shift(float& v, float delta, float m, int n, int& k) {
  if (numpar(n) == 0) {
    v = v + delta;
    return;
  }
  if (iana(n) == 1) {
    // SHF holds the shift per unit multiplier of the first value.
    v = v + shf(n) * m;
    return;
  }
  iana(n) = 1;
  const float s = v + delta;
  float applied;
  if (s < vlim1(n)) {
    applied = vlim1(n) - v;
    v = vlim1(n);
    k = k + 1;
    jpout(k) = -n;
  } else if (s > vlim2(n)) {
    applied = vlim2(n) - v;
    v = vlim2(n);
    k = k + 1;
    jpout(k) = n;
  } else {
    v = s;
    applied = delta;
  }
  // The first value's shift carries its own multiplier; the values that
  // share the number scale the shift per unit multiplier by theirs. A zero
  // multiplier (a value that does not move with the number) keeps the
  // applied shift as it is.
  shf(n) = (m != 0.0f && m != 1.0f) ? applied / m : applied;
}

void report_out_of_limits(bool also_summary, int k, int npar) {
  (void)npar;
  const char* warning = " => WARNING!! the following parameters have gone out of limits!";
  for (int unit : {7, 8}) {
    if (unit == 8 && !also_summary) continue;
    rt::write_record(unit, "");
    rt::write_record(unit, warning);
    rt::write_record(unit, "");
  }
  for (int e = 1; e <= k; ++e) {
    const int entry = jpout(e);
    const int n = std::abs(entry);
    // An angle's limit in degrees, as its limit line gives it.
    const float limit = (entry > 0 ? vlim2(n) : vlim1(n)) * file_unit_factor(n);
    const std::string line =
        "  -> Parameter no.: " + output_fields::i_wide(3, n, false) + " Fixed to: " + output_fields::f(10, 4, limit);
    if (also_summary) rt::write_record(8, line);
    rt::write_record(7, line);
  }
  rt::write_record(7, " ");
  if (also_summary) rt::write_record(8, " ");
}

}  // namespace tessaro
