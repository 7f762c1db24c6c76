// The program frame: the outputs of the body as one set, and the report of
// an allocation that failed.
#include "platform/runtime/program_body.h"

#include <new>
#include <stdexcept>
#include <string>

#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"

namespace rt {

int run_program_body(std::string_view program, const std::function<int()>& body, Program_Outputs outputs) {
  const bool one_set = outputs == Program_Outputs::as_one_set;
  if (one_set) {
    set_outputs_written_beside(true);
    hold_closed_outputs(true);
    set_stop_keeps_old_files(true);
    // A stop from outside leaves the old files too, and no temporary.
    end_at_once_on_stop_signals();
  }
  std::string failed;
  int status = 0;
  try {
    status = body();
  } catch (const std::bad_alloc&) {
    failed = "an allocation";
  } catch (const std::length_error&) {
    failed = "an array of impossible length";
  }
  // Out of the handler, so that the stop does not run inside it.
  if (!failed.empty())
    stop_program(
        1, " => " + std::string(program) + ": " + failed + " needs more memory than is available: the run is stopped");
  if (!one_set) return status;
  hold_closed_outputs(false);
  if (status != 0) {
    drop_held_outputs();
    return status;
  }
  std::string file;
  if (commit_held_outputs({}, &file) != 0 || commit_all_units() != 0)
    stop_program(1, " => " + std::string(program) + ": the output " + file + " cannot be written");
  return status;
}

}  // namespace rt
