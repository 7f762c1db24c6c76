// Names and texts shared by the console main program and the sequential
// driver: the number written into a data-file name and the program's frame
// lines (the dot of a file name: platform/runtime/file_code.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "refinement/data_file_numbers.h"

namespace tessaro {

// The frame lines of the banners: 58 asterisks, and the line that names
// the program with its version between "**" and "**" (61 characters each,
// beginning with three blanks).
std::string frame_stars();
std::string frame_version_line();

// The system code of this build: "WIN", "MAC" or "LIN".
std::string_view build_system_code();

}  // namespace tessaro
