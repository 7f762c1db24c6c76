// Placeholder until this section is built.
#include "refinement/control_file/phase_sections.h"

namespace tessaro {

void read_shift_strain_size_lines(int, int) {}
void write_shift_strain_size_lines(int, int, int) {}
void read_special_reflection_lines(int, int) {}
void write_special_reflection_lines(int, int, int) {}
void read_phase_propagation_vectors(int) {}
void write_phase_propagation_vectors(int, int) {}

}  // namespace tessaro
