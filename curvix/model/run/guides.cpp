// The documents of the Help menu (see guides.h).
#include "curvix/model/run/guides.h"

#include <array>

#include "platform/runtime/help_pages.h"
#include "platform/runtime/system.h"

namespace crv {

namespace {

constexpr std::array<Guide, 7> table{{
    {"tessaro.ins", "tessarun.md"},
    {"Tessaro_Manual.pdf", "tessarun.html"},
    {"tsx_frame.htm", "tessarun.html"},
    {"Manual_Vistel.pdf", "vistel.html"},
    {"curvix_news.txt", "curvix.md"},
    {"tessarun.inf", "tessarun.md"},
    {"Tessaro_News.htm", "tessarun.html"},
}};

}  // namespace

std::span<const Guide> guides() { return table; }

std::string guide_file(std::string_view document, const std::string& suitedir, const std::string& sep) {
  return guide_file(document, suitedir, sep, rt::executable_folder());
}

std::string guide_file(std::string_view document, const std::string& suitedir, const std::string& sep,
                       const std::string& programs_folder) {
  std::string_view page = "index.html";
  for (const Guide& g : table)
    if (g.document == document) page = g.page;
  const std::string own = suitedir.empty() ? std::string() : suitedir + sep + "docs" + sep + std::string(document);
  return rt::help_page(own, page, programs_folder);
}

}  // namespace crv
