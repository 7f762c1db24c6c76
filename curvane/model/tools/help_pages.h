// The documents of the Help menu (the manuals, the user's guides, the
// news): each the suite folder's document when it is there, else the
// suite's page that stands for it (docs/programs/).
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace curvane {

struct Help_Page {
  std::string_view document;  // the name the menu item asks for
  std::string_view page;      // the suite's page that stands for it
};
std::span<const Help_Page> help_pages();
// The suite's page of a document; the suite's index (otherwise) for one
// not listed.
std::string_view help_page_of(std::string_view document, std::string_view otherwise = "index.html");

// The file a Help document item opens: the suite folder's document
// (suite_document_path) when it is there, else its page beside the
// programs' folder (the running executable's by default; rt::help_page).
std::string help_document_file(std::string_view document, bool pdf);
std::string help_document_file(std::string_view document, bool pdf, const std::string& programs_folder);
// The same for a user's guide the editor opens (user_guide_file; the
// index's text for a guide not listed).
std::string user_guide_to_edit(const std::string& name);
std::string user_guide_to_edit(const std::string& name, const std::string& programs_folder);
// The page of "Curvane Help file" when no curvane.hlp document is there.
inline constexpr std::string_view curvane_page = "curvane.html";

}  // namespace curvane
