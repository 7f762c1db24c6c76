// Where a program's Help finds the suite's user pages (docs/programs/,
// made into HTML by the build).
#pragma once

#include <string>
#include <string_view>

namespace rt {

// The folder of the suite's pages: share/tessaro/html beside the folder of
// the programs, as the build tree has it (build/bin and
// build/share/tessaro/html) and an install (<prefix>/bin and
// <prefix>/share/tessaro/html). Empty for an empty folder.
std::string suite_pages_folder(const std::string& programs_folder);

// The file a Help item opens: own, the file the program's settings name
// (in the suite folder, say), when it is a file there; else the suite's
// page of that name beside the programs' folder (the running executable's
// by default).
std::string help_page(const std::string& own, std::string_view page);
std::string help_page(const std::string& own, std::string_view page, const std::string& programs_folder);

}  // namespace rt
