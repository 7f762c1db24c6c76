// Placeholder until this section is built.
#include "refinement/control_file/phase_sections.h"

namespace tessaro {

void read_phase_header(int&) {}
void write_phase_header(int, int) {}
void read_soft_constraints(int&) {}
void write_soft_constraints(int, int) {}
void write_phases_and_tail(int, int, int) {}
void install_phase_sections() {}

}  // namespace tessaro
