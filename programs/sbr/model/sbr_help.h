// The Help menu's manuals, the editor's command line and the script
// command of the launcher.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "programs/sbr/model/sbr_state.h"

namespace sbr {

enum class Manual_Folder { help, docs, suite };
enum class Manual_Viewer { help_viewer, editor };
struct Manual {
  int id;
  std::string_view submenu;
  std::string_view item;
  Manual_Folder folder;
  std::string_view file;  // in the help folder: the name without ".chm" / ".html"
  Manual_Viewer viewer;
  std::string_view page;  // the suite's page that stands for it (docs/programs/)
};
std::span<const Manual> manuals();
const Manual* manual_of(int id);
// Where the settings' system and folders place the manual.
std::string own_manual_path(const Manual& m, const Toolbar_Settings& s);
// The file the item opens: the manual where the settings place it when it
// is there, else the suite's page beside the programs' folder (the
// running executable's by default; rt::help_page).
std::string manual_path(const Manual& m, const Toolbar_Settings& s);
std::string manual_path(const Manual& m, const Toolbar_Settings& s, const std::string& programs_folder);

// The editor's command on the file ("" when no editor is set: the kit's
// editor window is used): the editor in double quotes unless it holds
// them, two blanks and the file path.
std::string editor_command(std::string_view editor, std::string_view file);
// The console prefix, a blank and the script or program name.
std::string script_command(std::string_view prefix, std::string_view name);

// Whether the file the item opens is there: the window greys out the
// items whose page is missing.
bool manual_present(const Manual& m, const Toolbar_Settings& s);
inline constexpr std::string_view editor_title = "Tessaro Suite Editor";
// The page of the toolbar's Help button: the suite's index of programs.
inline constexpr std::string_view toolbar_help_page = "index.html";

}  // namespace sbr
