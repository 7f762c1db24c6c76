// Where a program's Help finds the suite's user pages (see help_pages.h).
#include "platform/runtime/help_pages.h"

#include <filesystem>

#include "platform/runtime/system.h"

namespace rt {

// Works on the path's text alone: "a/bin" becomes "a/bin/../share/..." and is then folded to
// "a/share/...". The disk is not consulted, so the result may name a folder that does not exist.
std::string suite_pages_folder(const std::string& programs_folder) {
  if (programs_folder.empty()) return {};
  return (std::filesystem::path(programs_folder) / ".." / "share" / "tessaro" / "html").lexically_normal().string();
}

std::string help_page(const std::string& own, std::string_view page) {
  return help_page(own, page, executable_folder());
}

std::string help_page(const std::string& own, std::string_view page, const std::string& programs_folder) {
  std::error_code error;
  // With the error code, a failed lookup counts as "not a file" instead of throwing.
  if (!own.empty() && std::filesystem::is_regular_file(own, error)) return own;
  const std::string folder = suite_pages_folder(programs_folder);
  // Without a programs folder the bare page name is returned.
  return folder.empty() ? std::string(page) : (std::filesystem::path(folder) / page).string();
}

}  // namespace rt
