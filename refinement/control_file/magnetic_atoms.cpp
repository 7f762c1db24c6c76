// Placeholder until this section is built.
#include "refinement/control_file/phase_sections.h"

namespace tessaro {

void read_magnetic_atoms(int) {}
void write_magnetic_atoms(int, int) {}
void read_nuclear_magnetic_atoms(int) {}
void write_nuclear_magnetic_atoms(int, int) {}
void read_modulated_atoms(int) {}
void write_modulated_atoms(int, int) {}

}  // namespace tessaro
