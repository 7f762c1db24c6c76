// Placeholder until this section is built.
#include "refinement/control_file/phase_sections.h"

namespace tessaro {

void read_atom_lists(int&) {}
void write_atom_lists(int, int) {}
void read_atom_form_factor_lines(int, int) {}
void write_atom_form_factor_lines(int, int, int) {}

}  // namespace tessaro
