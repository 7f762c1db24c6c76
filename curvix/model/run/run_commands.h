// The command lines of the runs Curvix starts: what the head of a control
// file asks for, the refinement program's command and Gofar's.
#pragma once

#include <string>
#include <string_view>

namespace crv {

// How the head of a control file says what the run needs: false when no
// data file is passed (a line of the first four holding "NPATT", or the
// first integer after a "!Job" line of the first six being +-2 or +-3).
// A file that cannot be opened or ends early ends the scan there.
bool control_file_passes_data(const std::string& path);

// The command line of a run: the windowed build (slot name beginning
// with a lower-case "w") as program, code, data; any other name through
// the terminal prefix, ending in " lprompt". Code and data are quoted
// when they hold a blank. Cut at 256 characters.
std::string refinement_command(std::string_view program, std::string_view prefix, std::string_view code,
                               std::string_view data);

// Gofar (slot 12 of the program table) on a qzf file of the working
// folder, through the terminal prefix. Cut at 256 characters.
std::string gofar_command(std::string_view qzf_name);

}  // namespace crv
