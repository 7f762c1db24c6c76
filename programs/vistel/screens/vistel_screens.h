// vistel's window: start-up, the loop and the end.
#pragma once

#include <string>

#include "platform/gui/gui.h"

namespace vistel {

// The structure file named on the command line: ".qvx" appended unless the
// name holds ".QVX" or ".QZF" in any case; empty without an argument.
std::string command_line_structure_file(std::string_view argument);

bool vistel_start();
bool vistel_handle(const gui::Message& m);
void vistel_end();
int vistel_main();

}  // namespace vistel
