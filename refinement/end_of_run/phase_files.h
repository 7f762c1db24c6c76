// Files of a finished run written for one phase: the size and strain
// direction files with their diagram maps, the phase contribution file,
// the atom-coordinate file, the inputs of the outside structure-solution
// programs and of the suite's Fourier program, and the structure-drawing
// file. Each opens its file through the run-file catalogue (or names it
// itself), writes it whole and closes it; a file that cannot be opened
// shows the catalogue's message in the stop box and ends the run.
#pragma once

#include <string>
#include <string_view>

#include "platform/runtime/array.h"

namespace tessaro {

// ---- size and strain along every direction ----

// Direction table: theta 0 .. 90 (first index) by phi 0 .. 360, degrees.
using Direction_Table = rt::Array2<float>;
// <code>_size_<phase>.siz and its diagram (phase k in pattern p).
void write_size_file(int k, int p);
// <code>_strain_<phase>.str and its diagram.
void write_strain_file(int k, int p);
// <base_name>.bin: the solid body bounded by the table (kind "size" or
// "strain") as a density map of 61 x 61 x 61 points.
void write_direction_diagram(int phase, const Direction_Table& table, std::string_view base_name,
                             std::string_view kind);

// ---- phase contribution (<code><phase>[_<pattern>].sub) ----
void write_phase_contribution_file(int pattern, int phase);

// ---- atom coordinates (<code><phase>.atm) ----
void write_atom_coordinate_file(int phase, int before);

// ---- outside structure-solution programs ----
void write_shelx_file(int pattern);      // <code>.ins
void write_superflip_file(int pattern);  // <code>.spf
void write_edma_file(int pattern);       // edma.input
// Replaces every occurrence of old_text inside the used part of text by
// new_text; text keeps its length.
void substitute_text(std::string& text, std::string_view old_text, std::string_view new_text);

// ---- Fourier program input (<code>.inp) ----
void write_fourier_input_file(int pattern);

// ---- structure drawing (<code><phase>.sch) ----
void write_drawing_file(int phase);

// Shared by the writers above.
namespace phase_files {
// The run title without a leading "COMM" and without trailing blanks.
std::string run_title();
// The trimmed control-file code.
std::string code();
// Opens catalogue option nopf; a failure shows the catalogue's message in
// the stop box (which ends the run) and returns false.
bool open_or_stop(int nopf, int pattern, int phase);
// a b c alpha beta gamma of phase p in pattern u with (6f10.4).
std::string cell_6f10(int p, int u);
// The wavelength the data of phase p in pattern u were measured and refined
// at: for integrated intensities the intensity file's (a calculation's is
// the control file's single-crystal line), for a profile the pattern's
// Lambda1.
float data_wavelength(int p, int u);
}  // namespace phase_files

}  // namespace tessaro
