// The entry points of the phase stages of the run set-up (phase heading,
// atoms, content and density, profile block, reflection lists, closing
// checks). The state they leave for the later stages and the cycles is in
// refinement/state/phase_setup_state.h.
#pragma once

#include <string_view>

#include "refinement/state/phase_setup_state.h"

namespace tessaro {

// The 19 names of the calculation modes, indexed 0 .. 18.
std::string_view calculation_mode_name(int mode);

// ---- phase heading, atoms, content ----
// The heading of phase p (the 81-character rulers around its number and name).
void list_phase_heading(int p);
// The pattern heading of phase p in pattern n and the differing-job lines.
void list_phase_pattern_heading(int p, int n);
// The phase's own profile function (when it differs from the pattern's)
// and its preferred-orientation vector in pattern n.
void list_phase_profile_choice(int p, int n);
// " =>-------> Data for PHASE:" and the counts of atoms and constraints.
void list_phase_counts(int p);
// Covalent radii of the atoms of phase p (for the kinds that need them).
void set_phase_covalent_radii(int p);
// The atom listing with multiplicities and occupation ratios (Jbt 0, +-2,
// +-6). Sets the comparison tolerance to 0.001; the content stage resets it.
void list_phase_atoms(int p);
// Occupation scale, chemical content, ATZ and density (Jbt 0, +-4, +-6,
// +-10); for other kinds only the tolerance is reset.
void list_phase_content(int p);

// ---- profile descriptions and the profile block ----
// " => The <Npr>th default profile function was selected" and the
// description of pattern n's profile function.
void describe_profile_function(int n);
// Header, cell volume and time-of-flight absorption of the block of phase p
// in pattern n.
void profile_block_head(int p, int n);
// The ten lines of starting profile parameters (not for time of flight).
void profile_block_starting_parameters(int p, int n);
// Cell constraints, the cell report and rotation matrices (first pattern of
// the phase only) and the copied matrices.
void profile_block_cell(int p, int n);
// The rotation from the Cartesian axes of phase p to the local axes of its
// multipolar atom a (rows: the local axes), from the atoms that define the
// frame or from the frame's angle and axis. False, rot unchanged, for an
// atom without a form-factor record or a frame from atoms without the
// local-frame stage.
bool local_frame_rotation(int p, int a, rt::Mat3<float>& rot);

// ---- reflection lists ----
// Widths, cell and the source of the reflections of phase p in pattern n,
// then the calculated-pattern range.
void obtain_reflections(int p, int n);
// The listing when Ls1 = 1 and the multiplicity folded into the Lorentz
// factor, for the reflections of phase p in pattern n.
void finish_reflections(int p, int n);
// The reflection list of pattern n made again, as the set-up makes it, at
// the values of cycle `cycle` of the refinement, when the values it depends
// on moved since it was made and the reflections it would hold (those whose
// profile reaches the range) are no longer those it holds; the list is left
// as it was otherwise. The reflections it held keep the values the cycles
// gave them (a profile-matching phase's intensities among them); the new
// ones take those of the set-up. True when the list changed. Cycle 1 notes the values the
// set-up made the list at. Patterns with a phase whose reflections come
// from a file keep their lists.
bool follow_reflection_lists(int n, int cycle);
// The per-pattern capacity check, the Irf = 2 rewrite of profile-matching
// phases and the flipping-ratio rescaling.
void check_pattern_reflections(int n);

// ---- closing checks ----
// Names and the listing of the varied parameters (nothing when none).
void list_varied_parameters();
// "  " to the listing and " => End of preliminary calculations !".
void write_end_of_preliminary();
// Stops with " Hole(s) in the Normal Matrix " when a refined parameter
// number is carried by no quantity.
void check_normal_matrix_holes();
// Stops naming the twin fractions refined from a Laue pattern, whose
// reflections all belong to domain 1.
void check_laue_twin_fractions();
// Points of zero variance get Y = 1 and VAR = 1E6, one line each.
void fix_zero_counts();
// The calculation mode of each pattern and its listing.
void choose_calculation_modes();

}  // namespace tessaro
