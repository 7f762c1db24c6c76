// Placeholder until this section is built.
#include "refinement/control_file/phase_sections.h"

namespace tessaro {

void read_phase_pattern_blocks(int&) {}
void write_phase_pattern_blocks(int, int) {}

}  // namespace tessaro
