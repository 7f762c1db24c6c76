// Opening and closing the units of the CIF writers: a file already open in
// the program keeps its unit, any other takes the writer's fixed unit 61. A
// file that cannot be opened or written stops the run with its name.
#pragma once

#include <string_view>

namespace tessaro::cif_units {

// The unit of `file` (its own when connected, else 61), opened to replace
// the file.
int open_replacing(std::string_view file);
// The unit of `file` opened to write after its records when the file is
// connected or `append` is true, else unit 61 opened to replace it.
int open_for_block(std::string_view file, bool append);
// Closes the unit; a failed close (the file could not be written) stops.
void close(int unit, std::string_view file);

}  // namespace tessaro::cif_units
