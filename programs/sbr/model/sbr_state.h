// The launcher's state: its settings (read from and written to sbr.set),
// the current selection (working directory, file, code, type) and the
// user-defined tools. Texts are held without trailing blanks.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace sbr {

struct User_Tool {
  std::string label;    // at most 20 characters, shown in the menu
  std::string command;  // at most 80 characters, started as a program
};

struct Toolbar_Settings {
  std::string opsystem = "LINU";  // "WIND", "LINU" or "MACO"
  char sep = '/';
  std::string suite_folder;  // TESSARO, ending in the separator when not empty
  std::string help_folder;
  std::string docs_folder;
  std::string dimensions_file;
  std::string editor, browser, pdf_viewer, ps_viewer;
  std::string prefix;      // put before console programs
  std::string refinement;  // the refinement program
  std::string plotting;    // the plotting program
  std::string behaviour;   // "onTop" or "Expose", at most 10 characters
  std::string last_directory;
  std::array<User_Tool, 4> tools{};
  int tool_count = 0;
};

struct Current_Selection {
  std::string directory;  // ends in the separator
  std::string file_name;  // with its extension, without directory
  std::string code;       // the name up to its first "."
  std::string type;       // up to three characters after the first "."
  std::string data_file;  // the last data file chosen for the refinement program
};

// The operating-system word of the build: "WIND", "LINU" or "MACO".
std::string_view opsystem_of_build();

// "onTop" exactly (letter case matters) asks for a stays-on-top window.
inline bool stays_on_top(const Toolbar_Settings& s) { return s.behaviour == "onTop"; }

}  // namespace sbr
