// Cell constraints by crystal system.
#include "refinement/cell_constraints.h"

#include <cmath>

#include "library/symmetry/crystal_metrics.h"
#include "refinement/refinement_codes.h"
#include "refinement/state/global_state.h"

namespace tessaro {

namespace {

namespace cm = klvr_crystal_metrics;

// Numbers the codeword c from the counter when it has no number yet.
void number_from_counter(float& c, std::int32_t& counter) {
  // Two cases are left alone: a codeword that already carries a number, and one below 0.01 in
  // magnitude, so a zero codeword stays zero. If next_parameter_number returns 7, the codeword
  // becomes 71.
  if (decode_codeword(c).n == 0 && std::fabs(c) >= 0.01f) {
    c = 10.0f * static_cast<float>(next_parameter_number(counter)) + 1.0f;
  }
}

// A leading minus is skipped, so "-b1" and "b1" both give 'b'. The blank returned for an empty
// code matches no case of the caller's switch, which then leaves angles and codewords as they are.
char unique_axis(int phase) {
  const std::string_view s = phase_space_groups(phase).setting_code.view();
  if (s.empty()) return ' ';
  return s[0] == '-' ? (s.size() > 1 ? s[1] : ' ') : s[0];
}

}  // namespace

void cell_constraints_by_system(std::int32_t phase, std::int32_t pattern, std::int32_t* counter) {
  if (phase < 1 || phase > limits::npht || pattern < 1 || pattern > limits::npatt) return;
  auto& ppp = phase_pattern_parameters;
  float* c[6];
  // These point into the stored codeword table, so the assignments below change it directly.
  for (int k = 0; k < 6; ++k) c[k] = &ppp.code(phase, slots::cell_a + k, pattern);
  auto& v = working_cell;  // a b c alpha beta gamma
  // Must precede the switch: the ties below copy this codeword to the equal lengths, which thereby
  // share one parameter number.
  if (counter) number_from_counter(*c[0], *counter);
  switch (phase_control.laue(phase)) {
    case 2:
      switch (unique_axis(phase)) {
        case 'b':
          v[3] = v[5] = 90.0f;
          *c[3] = *c[5] = 0.0f;
          break;
        case 'c':
          v[3] = v[4] = 90.0f;
          *c[3] = *c[4] = 0.0f;
          break;
        case 'a':
          v[4] = v[5] = 90.0f;
          *c[4] = *c[5] = 0.0f;
          break;
        default: break;
      }
      break;
    case 3:
      v[3] = v[4] = v[5] = 90.0f;
      *c[3] = *c[4] = *c[5] = 0.0f;
      break;
    case 4:
    case 5:
      v[1] = v[0];
      v[3] = v[4] = v[5] = 90.0f;
      *c[1] = *c[0];
      *c[3] = *c[4] = *c[5] = 0.0f;
      break;
    case 6:
    case 7:
      v[1] = v[2] = v[0];
      v[4] = v[5] = v[3];
      // Alpha needs its number before beta and gamma copy its codeword.
      if (counter) number_from_counter(*c[3], *counter);
      *c[1] = *c[2] = *c[0];
      *c[4] = *c[5] = *c[3];
      break;
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
      v[1] = v[0];
      v[3] = v[4] = 90.0f;
      v[5] = 120.0f;
      *c[1] = *c[0];
      *c[3] = *c[4] = 0.0f;
      *c[5] = *c[0];
      break;
    case 13:
    case 14:
      v[1] = v[2] = v[0];
      v[3] = v[4] = v[5] = 90.0f;
      *c[1] = *c[2] = *c[0];
      *c[3] = *c[4] = *c[5] = 0.0f;
      break;
    default: break;
  }
  // Everything below relies on working_cell already obeying the constraints.
  if (counter) return;

  cm::Cell_Type cell;
  cm::set_crystal_cell(cm::Vec3f(v[0], v[1], v[2]), cm::Vec3f(v[3], v[4], v[5]), cell, "A");
  working_metric(1, 1) = cell.GR(1, 1);
  working_metric(2, 2) = cell.GR(2, 2);
  working_metric(3, 3) = cell.GR(3, 3);
  // The off-diagonal terms are doubled so that a quadratic form in h, k, l needs each cross
  // product hk, hl, kl only once.
  working_metric(1, 2) = 2.0f * cell.GR(1, 2);
  working_metric(1, 3) = 2.0f * cell.GR(1, 3);
  working_metric(2, 3) = 2.0f * cell.GR(2, 3);
  // Only the first cell of a phase is recorded; later calls refresh working_metric but leave
  // phase_cells as it is.
  if (!phase_cell_set(phase)) {
    phase_cells(phase) = cell;
    phase_cell_set(phase) = true;
  }
}

}  // namespace tessaro
