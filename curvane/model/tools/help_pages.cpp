// The documents of the Help menu (see help_pages.h).
#include "curvane/model/tools/help_pages.h"

#include <array>

#include "curvane/model/dialogs/guides.h"
#include "curvane/model/shell/system_helpers.h"
#include "platform/runtime/help_pages.h"
#include "platform/runtime/system.h"

namespace curvane {

namespace {

// Maps each document name to the page that replaces it, .html in the first group and .md in the
// second. The size is fixed at 20 and must change with the rows; one row too few would leave an
// entry with an empty name.
constexpr std::array<Help_Page, 20> table{{
    // the manuals and news pages
    {"curvane.pdf", "curvane.html"},
    {"tessaro_manual.pdf", "tessarun.html"},
    {"tsx_frame.htm", "tessarun.html"},
    {"TOF_tessaro.pdf", "tessarun.html"},
    {"microstructural_effects.pdf", "tessarun.html"},
    {"Manual_Vistel.pdf", "vistel.html"},
    {"normode.htm", "normode.html"},
    {"reduxa.htm", "reduxa.html"},
    {"curvane_news.htm", "curvane.html"},
    {"Tessaro_news.htm", "tessarun.html"},
    // the user's guides of the editor
    {"curvane.ins", "curvane.md"},
    {"tessaro.ins", "tessarun.md"},
    {dicvol_guide_name, "indexing.md"},
    {"treor.ins", "indexing.md"},
    {"ito.ins", "indexing.md"},
    {"Cellmult.inf", "indexing.md"},
    {"Normode.inf", "normode.md"},
    {"Reduxa.inf", "reduxa.md"},
    {"curvane.new", "curvane.md"},
    {"tessarun.inf", "tessarun.md"},
}};

}  // namespace

// A view of the table, valid for the whole run.
std::span<const Help_Page> help_pages() { return table; }

std::string_view help_page_of(std::string_view document, std::string_view otherwise) {
  // The match is exact, capitals included: "Normode.inf" is found, "normode.inf" gives otherwise.
  for (const Help_Page& p : table)
    if (p.document == document) return p.page;
  return otherwise;
}

std::string help_document_file(std::string_view document, bool pdf) {
  return help_document_file(document, pdf, rt::executable_folder());
}

std::string help_document_file(std::string_view document, bool pdf, const std::string& programs_folder) {
  // pdf doubles as tutorials_too, so only when it is set is the tutorials folder tried for a
  // document absent from docs.
  return rt::help_page(suite_document_path(document, pdf), help_page_of(document), programs_folder);
}

std::string user_guide_to_edit(const std::string& name) { return user_guide_to_edit(name, rt::executable_folder()); }

std::string user_guide_to_edit(const std::string& name, const std::string& programs_folder) {
  // A guide not listed falls back to index.md, where help_document_file falls back to index.html.
  return rt::help_page(user_guide_file(name), help_page_of(name, "index.md"), programs_folder);
}

}  // namespace curvane
