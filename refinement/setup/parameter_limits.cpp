// The parameter limits of the control file in the listing, and the limits
// of cell parameters turned into limits of the refined reciprocal-metric
// coefficients.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "library/symmetry/crystal_metrics.h"
#include "platform/runtime/format.h"
#include "platform/runtime/units.h"
#include "refinement/control_file/control_file.h"
#include "refinement/refinable_families.h"
#include "refinement/refinement_arrays.h"
#include "refinement/setup/setup_stages.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/tail_state.h"

namespace tessaro {

namespace {

// True when parameter k has an entry in both limit arrays, which count from 1. Every access to
// vlim1 and vlim2 below is guarded by it, so numbers of 0 or beyond either array are passed over.
bool limits_hold(int k) { return k >= 1 && k <= vlim1.ubound() && k <= vlim2.ubound(); }

// The reciprocal-metric coefficient a cell slot refines: A = G*11, B = G*22,
// C = G*33 for the lengths; D = 2G*23, E = 2G*13, F = 2G*12 for alpha,
// beta, gamma.
float metric_coefficient(const klvr_crystal_metrics::Cell_Type& cell, int slot) {
  // The default case serves gamma; callers pass slots from cell_a to cell_gamma. The factor 2
  // belongs to the angle terms, as each off-diagonal element occurs twice in the quadratic form of
  // the metric.
  switch (slot) {
    case slots::cell_a: return cell.GR(1, 1);
    case slots::cell_b: return cell.GR(2, 2);
    case slots::cell_c: return cell.GR(3, 3);
    case slots::cell_alpha: return 2.0f * cell.GR(2, 3);
    case slots::cell_beta: return 2.0f * cell.GR(1, 3);
    default: return 2.0f * cell.GR(1, 2);
  }
}

// Converts the limits of the cell parameters; true when one was converted.
// A number shared by several phases or patterns is converted once, at its
// first (pattern, phase): converting converted limits again would give
// nonsense.
bool convert_cell_limits() {
  auto& t = tail_state;
  const auto& numbers = t.limit_param_number;
  std::vector<int> converted;
  bool any = false;
  for (int n = 1; n <= std::min(run_dimensions.npatt, limits::npatt); ++n) {
    // Phases and patterns not used together have no cell of their own to convert.
    if (control_file_head.pattern_use_flag(n) == 0) continue;
    for (int p = 1; p <= std::min(run_control.nph, limits::npht); ++p) {
      const std::array<float, 6>& current = phase_pattern_state.cell_parameters(p)(n);
      // Both cells start from the current values, because each reciprocal coefficient depends on
      // the whole cell. A parameter without limits thus enters both ends with its present value.
      std::array<float, 6> lo = current, hi = current;
      bool matched = false;
      for (int k : numbers) {
        if (!limits_hold(k)) continue;
        for (int s = slots::cell_a; s <= slots::cell_gamma; ++s) {
          if (phase_pattern_parameters.number(p, s, n) != k) continue;
          matched = true;
          lo[s - slots::cell_a] = vlim1(k);
          hi[s - slots::cell_a] = vlim2(k);
        }
      }
      // Building the two cells is worthwhile only if a limit falls on one of the six cell slots of
      // this phase and pattern.
      if (!matched) continue;
      any = true;
      klvr_crystal_metrics::Cell_Type low_cell, high_cell;
      // The two cells combine all low ends and all high ends. They can be built only after the
      // loop above has gathered every limit of this cell.
      klvr_crystal_metrics::set_crystal_cell(rt::Vec3<float>(lo[0], lo[1], lo[2]), rt::Vec3<float>(lo[3], lo[4], lo[5]),
                                             low_cell, "A");
      klvr_crystal_metrics::set_crystal_cell(rt::Vec3<float>(hi[0], hi[1], hi[2]), rt::Vec3<float>(hi[3], hi[4], hi[5]),
                                             high_cell, "A");
      auto& saved = t.saved_cell_limits[p - 1](n);
      for (int s = 0; s < 6; ++s)
        saved[static_cast<std::size_t>(s)] = {lo[static_cast<std::size_t>(s)], hi[static_cast<std::size_t>(s)]};
      t.cell_limits_saved = true;
      for (int k : numbers) {
        if (!limits_hold(k) || std::find(converted.begin(), converted.end(), k) != converted.end()) continue;
        for (int s = slots::cell_a; s <= slots::cell_gamma; ++s) {
          if (phase_pattern_parameters.number(p, s, n) != k) continue;
          // The larger cell gives the smaller length coefficient; for the
          // angle terms the order depends on the angles, so the pair is
          // sorted.
          const float from_high = metric_coefficient(high_cell, s), from_low = metric_coefficient(low_cell, s);
          // For a cell with right angles and a between 4 and 5, the coefficients are 1/16 = 0.0625
          // and 1/25 = 0.04, so the limits become 0.04 and 0.0625: the low end now comes from the
          // high cell.
          vlim1(k) = std::min(from_high, from_low);
          vlim2(k) = std::max(from_high, from_low);
          converted.push_back(k);
          // A number that drives several slots, such as a and b together, takes its limits from
          // the first matching slot.
          break;
        }
      }
    }
  }
  return any;
}

}  // namespace

// Refuses search limits that reach beyond max_fractional_coordinate when their parameter moves an
// atom's x, y or z. The first such case is reported with its control-file line, and the check ends
// there.
void check_search_limits_place_atoms() {
  const auto& t = tail_state;
  // nre may be larger than the table of limits, so the smaller of the two ends the loop.
  const int entries = std::min(run_control.nre, static_cast<int>(t.limit_param_number.size()));
  for (int i = 1; i <= entries; ++i) {
    const int k = t.limit_param_number[static_cast<std::size_t>(i - 1)];
    if (!limits_hold(k)) continue;
    const float low = vlim1(k), high = vlim2(k);
    // Limits within the range at both ends are harmless whatever they belong to, so the search
    // through the atoms is left to the few that go beyond it.
    if (std::fabs(low) <= max_fractional_coordinate && std::fabs(high) <= max_fractional_coordinate) continue;
    for (int p = 1; p <= std::min(run_control.nph, limits::npht); ++p) {
      // Phases with a layer axis are left out of this check.
      if (phase_state.layer_axis(p) != 0) continue;
      for (int a = first_atom(p); a < first_atom(p) + atom_count(p); ++a)
        for (int s = 1; s <= 3; ++s) {
          if (atom_parameters.number(a, s) != k) continue;
          const auto e = static_cast<std::size_t>(i - 1);
          reader_error_at_line(100,
                               " The limits of parameter" + rt::fmt("(i5)", k) + " would place the " + "xyz"[s - 1] +
                                   " of atom " + std::string(rt::trim(atom_texts.label[a - 1].view())) + " beyond " +
                                   rt::fmt("(i0)", static_cast<int>(max_fractional_coordinate)) +
                                   " cells from the origin: single precision cannot place the atom",
                               e < t.limit_line.size() ? t.limit_line[e] : 0);
          return;
        }
    }
  }
}

// Lists the limits as read and then converts those of cell parameters. The order matters, because
// convert_cell_limits overwrites vlim1 and vlim2 in place and the values as read can no longer be
// taken from there.
void list_parameter_limits() {
  constexpr int out = 7;
  const auto& t = tail_state;
  const int entries = std::min(run_control.nre, static_cast<int>(t.limit_param_number.size()));
  if (entries <= 0) return;
  rt::write_record(out, "");
  rt::write_record(out, " => The following parameter limits have been read:");
  rt::write_record(out, "");
  for (int i = 1; i <= entries; ++i) {
    const int k = t.limit_param_number[i - 1];
    // A number without entries in the limit arrays is still listed, with zeros for its limits, so
    // that each entry read shows up.
    const float low = limits_hold(k) ? vlim1(k) : 0.0f, high = limits_hold(k) ? vlim2(k) : 0.0f;
    rt::write_record(out, rt::fmt("(a,i4,a,2f10.4,a,f10.4,i5)", "  -> Parameter no.: ", k, " Limits: ", low, high,
                                  " Step for SA & BoundaryCond: ", t.limit_step[i - 1], t.limit_bound_cond[i - 1]));
  }
  // This call does the conversion and not just a test, so it has to run even if the lines below
  // were not wanted.
  if (!convert_cell_limits()) return;
  for (int n = 1; n <= std::min(run_dimensions.npatt, limits::npatt); ++n)
    for (int p = 1; p <= std::min(run_control.nph, limits::npht); ++p)
      for (int i = 1; i <= entries; ++i) {
        const int k = t.limit_param_number[i - 1];
        if (!limits_hold(k)) continue;
        // A number shared by several slots, phases or patterns is listed once for each of them,
        // with the same converted limits.
        for (int s = slots::cell_a; s <= slots::cell_gamma; ++s)
          if (phase_pattern_parameters.number(p, s, n) == k)
            rt::write_record(out, rt::fmt("(a,i4,a,2f12.5)", "  -> Modified internal limit for cell parameter no.: ", k,
                                          " Limits: ", vlim1(k), vlim2(k)));
      }
}

}  // namespace tessaro
