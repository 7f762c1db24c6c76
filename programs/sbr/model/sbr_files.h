// The working directory, the current file and the File menu's file kinds.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "programs/sbr/model/sbr_state.h"

namespace sbr {

// A directory as the status bar shows it: whole when shorter than 76
// characters, else its first 5, "..." and its last 67.
std::string display_directory(std::string_view directory);

// The selection of the command line's first argument (the file path, ""
// when none): its folder, or current_directory when it names none; name,
// code and type as typed.
Current_Selection selection_of_argument(std::string_view path, std::string_view current_directory, char sep);
// A path chosen in a file dialog: the folder up to the last separator, the
// name after it, its code, and its type upper case. False (nothing
// changes) when the path holds no separator.
bool take_chosen_path(Current_Selection& sel, std::string_view path, char sep);
// "Remove current selected file from TB": code and type blank; the file
// name and the directory stay.
void forget_current_file(Current_Selection& sel);

struct File_Kind {
  int id;
  std::string_view menu_text;
  std::string_view description;
  std::string_view pattern;
};
std::span<const File_Kind> file_kinds();
// The kind's filter as the file dialog takes it: "description|pattern|".
std::string kind_filter(const File_Kind& kind);
// The filter of "Search Input Files".
std::string suite_file_filter();
inline constexpr int always_enabled_kind = 40059;  // "XY, XYS"
// Whether the current directory holds a file of the kind ("QVX" counts
// the .qvx files only; "XY, XYS" is always enabled).
bool kind_present(const File_Kind& kind);

}  // namespace sbr
