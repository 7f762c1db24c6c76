// The phase blocks and the tail of the control file: one entry per
// section, reading and writing side by side. Every reader returns with
// findfmt_status set (0 success) and its message block filled on failure;
// every writer writes its lines to the unit it is given.
//
// Order of the file, per phase p = 1 .. Nph: header with COMMANDS, control
// lines and symmetry; atom lists; the phase-per-pattern blocks with the
// phase's lines after the last block; soft constraints. Then the tail.
#pragma once

namespace tessaro {

// --- phase header, COMMANDS, control lines, space group and matrices ---
void read_phase_header(int& p);
void write_phase_header(int unit, int p);

// --- soft constraints of a phase ---
void read_soft_constraints(int& p);
void write_soft_constraints(int unit, int p);

// --- atom lists: frame, nuclear, rigid bodies, form factors, modes ---
void read_atom_lists(int& p);
void write_atom_lists(int unit, int p);
// The form-factor lines of atom k (global atom index) of phase p, shared
// by the nuclear and the magnetic lists.
void read_atom_form_factor_lines(int p, int k);
void write_atom_form_factor_lines(int unit, int p, int k);

// --- magnetic, nuclear-and-magnetic and modulated atom lists ---
void read_magnetic_atoms(int p);
void write_magnetic_atoms(int unit, int p);
void read_nuclear_magnetic_atoms(int p);
void write_nuclear_magnetic_atoms(int unit, int p);
void read_modulated_atoms(int p);
void write_modulated_atoms(int unit, int p);

// --- phase-per-pattern blocks ---
void read_phase_pattern_blocks(int& p);
void write_phase_pattern_blocks(int unit, int p);

// --- shifts, strain, size, TLS, special reflections, k vectors ---
// The lines between the lambda(2) lines and the end-of-pattern cell step
// of phase p in pattern n.
void read_shift_strain_size_lines(int p, int n);
void write_shift_strain_size_lines(int unit, int p, int n);
// The special-reflection lines of phase p in pattern n.
void read_special_reflection_lines(int p, int n);
void write_special_reflection_lines(int unit, int p, int n);
// The phase's lines after its last pattern block: propagation vectors and
// chiral fractions.
void read_phase_propagation_vectors(int p);
void write_phase_propagation_vectors(int unit, int p);

// --- tail: limits, search settings, single crystal, restraints, plots ---
void read_control_file_tail();
void write_control_file_tail(int unit, int iscale, int idif);

// --- the phase loop ---
// Writes every phase and the tail.
void write_phases_and_tail(int unit, int iscale, int idif);
// Installs the readers above into phase_section_readers and the writer
// into phase_section_writer.
void install_phase_sections();

}  // namespace tessaro
