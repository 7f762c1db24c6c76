// Small helpers of the program on the operating system: the time of day
// in seconds (the plot times its drawing with differences of two), the
// environment variables CURVANE and TESSARO read again and shown, and the
// operating system named in a box.
#pragma once

#include <string>
#include <string_view>

namespace curvane {

// Seconds since midnight of the local clock (the test clock when set),
// read from its text hhmmss.sss, in single precision.
float get_time();
// CURVANE and TESSARO read again into curvane_path_name and
// tessaro_path_name (one final backslash dropped, no fall-back of one on
// the other), shown in the box "Curvane message: Environment variables:";
// the box's text.
std::string get_environment_variables();
// "Your operating system is" with the system's name and release, shown in
// the box "Curvane message: OS Information"; the text.
std::string get_operating_system();
// The file of a document of the suite: in the docs folder of TESSARO, then
// (tutorials_too) in its tutorials folder; the bare name when TESSARO is
// not set. The last place tried when the file is in none.
std::string suite_document_path(std::string_view document, bool tutorials_too);

}  // namespace curvane
