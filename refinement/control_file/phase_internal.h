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
}  // namespace phase_io

}  // namespace tessaro
