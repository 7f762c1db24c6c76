// The phase blocks and the tail of the control file: one entry per
// section, reading and writing side by side. Every reader returns with
// findfmt_status set (0 success) and its message block filled on failure;
// every writer writes its lines to the unit it is given.
//
// Order of the file, per phase p = 1 .. Nph: header with COMMANDS, control
// lines and symmetry; atom lists; the phase-per-pattern blocks with the
// phase's lines after the last block; soft constraints. Then the tail.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "refinement/refinable_families.h"

namespace tessaro {

// --- phase header, COMMANDS, control lines, space group and matrices ---
void read_phase_header(int& p);
void write_phase_header(int unit, int p);
// Why a phase of calculation kind jbt cannot give its symmetry in the form
// isy (its Isy); empty when the kind takes that form. The reader refuses
// such a phase at its control line with this reason; the editor refuses
// it before it stores it.
std::string symmetry_form_refusal(int jbt, int isy);
// The operators of phase p given as matrices (Isy above 0) in the lines of
// the text form, operator by operator as the writer writes the matrices:
// its "SYMM" line, then its "DSYM" and "MSYM" lines (rotation in u,v,w, a
// comma and the phase, in the fewest digits that give it back). Empty for
// a phase whose operators are not matrices.
std::vector<std::string> matrix_operator_lines(int p);

// --- soft constraints of a phase ---
void read_soft_constraints(int& p);
void write_soft_constraints(int unit, int p);

// --- atom lists: frame, nuclear, rigid bodies, form factors, modes ---
void read_atom_list(int& p);
void write_atom_lists(int unit, int p);
// The form-factor lines of atom k (global atom index) of phase p, shared
// by the nuclear and the magnetic lists.
void read_atom_form_factor_lines(int p, int k);
void write_atom_form_factor_lines(int unit, int p, int k);
// Helpers shared by the atom lists. Atoms of phase p take the global
// indices atoms_before(p) + 1 .. atoms_before(p) + Nat(p)
// (refinement/refinable_families.h).
// atom_comment(a) from the line's first "#" on (unchanged without one).
void store_atom_comment(int a, std::string_view line);
// One plausibility warning: text, the label blank-padded to 6, ending.
void atom_warning(std::string_view text, std::string_view label, std::string_view ending);
// A fractional coordinate beyond this many cells is no position single
// precision can place (at 2e7 the spacing of the reals is 2 cells): the
// structure factors were garbage and the refined file kept the position.
inline constexpr float max_fractional_coordinate = 100.0f;
// False, with the reader error naming the atom and the line, when X, Y or
// Z of atom a of phase p lies beyond max_fractional_coordinate (skipped
// with a layer axis, whose coordinates are lengths until the run set-up).
bool coordinates_placeable(int p, int a, int line);
// False, with the reader error naming the atom and the line, when Biso or
// Occ of atom a does not fit the F10.5 field of the atom listings.
bool biso_and_occupancy_listable(int a, int line);
// The same for the values of slots of atom a that the atom listing shows
// in F10.5 (moments, their phases, betas), named Pn as the listing does.
bool slots_listable(int a, std::initializer_list<int> slots, int line);
// The warnings on X, Y, Z (skipped with a layer axis), Biso and Occ of
// atom a of phase p; coordinate_spelling picks the |Jbt| = 10 wording.
void warn_atom_values(int p, int a, bool coordinate_spelling = false);
// The warning on each beta (slots 13 .. 18) of atom a above 0.5.
void warn_atom_betas(int a);
// Factor of a stored coordinate along axis (1 a, 2 b, 3 c) when written:
// the cell length along the phase's layer axis while the stored value is
// fractional (after divide_layer_coordinates), else 1.
float layer_factor(int p, int axis);
// The run set-up's conversion of the layer-axis coordinates of phase p
// from lengths to fractions (recorded, so that the writer undoes it).
void divide_layer_coordinates(int p);
// The vectors of a phase whose file lists `listed` of them (their
// opposites after them when minus_k), as the kernels number them; and the
// last of them that an atom's Vek names: v for v, for -v the partner of v
// (its opposite, else the vector after it), 0 for Vek 0 (every vector).
// The reader refuses an atom with a moment whose Vek names a vector beyond
// them, and a wave whose Dvek does; the editor refuses them before it
// stores them.
int vectors_of_listed(int listed, bool minus_k);
int last_vector_named(int vek, int listed, bool minus_k);
void read_rigid_body_atoms(int p);
void write_rigid_body_atoms(int unit, int p);
void read_symmetry_modes(int p);
void write_symmetry_modes(int unit, int p);
// The flags of an A_MODES line: n amplitudes and the integers after the
// count (as many as the line holds); false when the entry list does not
// fit the count.
bool decode_amplitude_flags(int n, const std::vector<int>& values, std::vector<int>& flags);
// The integers written after the count for the given flags (n of them),
// in a form that decode_amplitude_flags takes back to the same flags.
std::vector<int> encode_amplitude_flags(const std::vector<int>& flags);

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
// The lines of one block of phase p in pattern n, in the order of the
// block; each reader returns with findfmt_status set.
void read_integrated_scale_lines(int p, int n);
void write_integrated_scale_lines(int unit, int p, int n);
void read_phase_cell_line(int p, int n);
void write_phase_cell_line(int unit, int p, int n);
void read_orientation_asymmetry_line(int p, int n);
void write_orientation_asymmetry_line(int unit, int p, int n);
void read_tof_alpha_beta_and_phase_zero_lines(int p, int n);
void write_tof_alpha_beta_and_phase_zero_lines(int unit, int p, int n);
void read_multiaxial_orientation(int p, int n);
void write_multiaxial_orientation(int unit, int p, int n);
void read_lambda2_and_shape_lines(int p, int n);
void write_lambda2_and_shape_lines(int unit, int p, int n);
// The end of a block: the cell of phase p in pattern n constrained by the
// phase's crystal system, slots 6 to 11 turned into the coefficients of
// 1/d^2, and the squared reciprocal lengths of the phase's axis vectors.
void phase_pattern_cell_step(int p, int n);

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
// Reading: the limits, the search settings (with the profile-intensity
// file of an annealing run), the single-crystal line and the linear
// restraints. Writing: those sections, then the plot-range lines and the
// Iscale/Idif lines, the last lines of the file.
void read_control_file_tail();
void write_control_file_tail(int unit, int iscale, int idif);
// The closing plot-range lines of the patterns with Rpa = 2 or |Ls2| = 4,
// read after the symmetry constraints (lines read whole, counted), then
// the rule that makes Ls2 of the plotted pattern 4. The writer writes them
// within write_control_file_tail.
void read_plot_range_lines();
void write_plot_range_lines(int unit);
// After the plot ranges only comments, blank lines and the Iscale/Idif
// lines of the patterns whose Ppl was 1 as read may follow; any other line
// is refused at its number, naming the line the file ends at.
void refuse_lines_after_end(const Per_Pattern<std::int32_t>& ppl_as_read);

// --- the phase loop ---
// Writes every phase and the tail.
void write_phases_and_tail(int unit, int iscale, int idif);

}  // namespace tessaro
