// Copying and deleting a pattern: every per-pattern field of the state
// (slot_tables.h) and the dynamic pattern arrays.
#include <string>

#include "refinement/count_changes/count_changes.h"
#include "refinement/count_changes/pattern_arrays.h"
#include "refinement/count_changes/slot_tables.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "refinement/state/tail_state.h"

namespace tessaro {

namespace cc = count_changes;

bool copy_pattern(int source) {
  const int n = run_dimensions.npatt;
  if (n > limits::npatt - 1) {
    window_message_writer(" => Error copying the Pattern. You already have the maximum number of patterns allowed!");
    return false;
  }
  if (source < 1 || source > n) {
    window_message_writer(" => Error copying the Pattern. There is no Pattern " + std::to_string(source) +
                          " among the " + std::to_string(n) + " of the run!");
    return false;
  }
  // The arrays first: a failure there leaves the static fields untouched.
  if (!increase_patterns()) return false;
  cc::copy_pattern_columns(source, n + 1);
  cc::visit_pattern_fields([&](const char*, auto view) { cc::copy_slot(view, source, n + 1); });
  return true;
}

bool delete_pattern(int ip) {
  const int n = run_dimensions.npatt;
  if (n > 1 && (ip < 1 || ip > n)) {
    window_message_writer(" => Error deleting the Pattern. There is no Pattern " + std::to_string(ip) + " among the " +
                          std::to_string(n) + " of the run!");
    return false;
  }
  // The arrays first: a refusal or a failure there leaves every field as it
  // was. Slot NPATT keeps its contents.
  if (!decrease_patterns(ip)) return false;
  cc::visit_pattern_fields([&](const char*, auto view) { cc::move_slots(view, ip + 1, ip, n - ip); });
  // The pattern to plot moves with its pattern; when it is the one removed,
  // the first pattern is plotted (0 when none is left: read as 1).
  int& plot = tail_state.plot_pattern;
  if (plot == ip) plot = n > 1 ? 1 : 0;
  else if (plot > ip)
    --plot;
  return true;
}

}  // namespace tessaro
