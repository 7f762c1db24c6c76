// The documents of the Help menu (the user's guides and the news): each
// the suite folder's docs/<document> when it is there, else the suite's
// page that stands for it.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace crv {

struct Guide {
  std::string_view document;  // in <TESSARO>/docs
  std::string_view page;      // the suite's page (docs/programs/)
};
std::span<const Guide> guides();

// The file a guide item opens: <suitedir><sep>docs<sep><document> when it
// is there, else the guide's page beside the programs' folder (the running
// executable's by default; rt::help_page). A document not in the table
// stands for the suite's index page.
std::string guide_file(std::string_view document, const std::string& suitedir, const std::string& sep);
std::string guide_file(std::string_view document, const std::string& suitedir, const std::string& sep,
                       const std::string& programs_folder);

}  // namespace crv
