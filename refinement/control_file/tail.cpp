// Placeholder until this section is built.
#include "refinement/control_file/phase_sections.h"

namespace tessaro {

void read_control_file_tail() {}
void write_control_file_tail(int, int, int) {}

}  // namespace tessaro
