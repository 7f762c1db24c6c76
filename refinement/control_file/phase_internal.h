// Helpers shared by the sources of the phase head (name, commands, control
// lines, symmetry) and the soft constraints.
#pragma once

#include <string>
#include <string_view>

namespace tessaro {

// The space-group line and the symmetry lines of phase p (after its
// control lines); they return with findfmt_status set.
void read_space_group_and_symmetry(int p);
void write_space_group_and_symmetry(int unit, int p);

namespace phase_io {
// Upper-case copy of a line, leading blanks removed.
std::string upper_adjusted(std::string_view line);
// Steps the control file (and the echo listing) back one line.
void step_back();
// Status 100 with the text and the line it names; always false.
bool refuse(std::string_view text, int line);
// text followed by p in the given format ("(i3)").
std::string phase_text(std::string_view text, int p, std::string_view fmt);
// The Laue number of the operators a phase lists (0 when they make no
// class, or when its symmetry comes from its symbol) and the line of the
// count line that gives its own.
struct Operators_Laue {
  int number = 0;
  int line = 0;
};
Operators_Laue& operators_laue(int p);
// Whether the cell constraints of Laue number `given` hold for every cell of
// operators of Laue number `own` (a lower class of either family, or one of
// the same metric).
bool laue_metric_implied(int given, int own);
// The refusal of a Laue number that does not fit the operators of phase p,
// ending with what it would do.
std::string laue_misfit_text(int p, std::string_view what);
}  // namespace phase_io

}  // namespace tessaro
