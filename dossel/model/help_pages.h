// The page a Help button of the editor opens.
#pragma once

#include <string>
#include <string_view>

namespace dossel {

// The suite's page of the editor, which every dialog's Help opens when the
// suite folder holds no page of that dialog.
inline constexpr std::string_view editor_page = "dossel.html";

// The file of the help page `name` ("index.htm", "dialog_main.htm"): the
// one of the help folder (<TESSARO>/dossel_htman/) when it is there, else
// the editor's page beside the programs' folder (the running
// executable's by default; rt::help_page).
std::string help_page_file(const std::string& help_dir, std::string_view name);
std::string help_page_file(const std::string& help_dir, std::string_view name, const std::string& programs_folder);

}  // namespace dossel
