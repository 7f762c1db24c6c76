// The page a Help button of the editor opens (see help_pages.h).
#include "dossel/model/help_pages.h"

#include "platform/runtime/help_pages.h"
#include "platform/runtime/system.h"

namespace dossel {

std::string help_page_file(const std::string& help_dir, std::string_view name) {
  return help_page_file(help_dir, name, rt::executable_folder());
}

std::string help_page_file(const std::string& help_dir, std::string_view name, const std::string& programs_folder) {
  const std::string own = help_dir.empty() ? std::string() : help_dir + std::string(name);
  return rt::help_page(own, editor_page, programs_folder);
}

}  // namespace dossel
