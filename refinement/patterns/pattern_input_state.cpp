// The reset of the pattern input values and the resolution tables.
#include "refinement/state/pattern_input_state.h"

#include "platform/runtime/units.h"
#include "refinement/patterns/pattern_reader_support.h"

namespace tessaro {

void reset_pattern_input_state() {
  // A resolution file left open by an unfinished reading is closed.
  if (resolution_tables.irf_file_open) rt::close_unit(13);
  pattern_input = Pattern_Input_State{};
  pattern_input.const_step.fill(1);
  pattern_input.cnorm.fill(1.0f);
  resolution_tables = Resolution_Tables{};
  pattern_reader::reset_reader_state();
}

}  // namespace tessaro
