/*
 * Looks for the launcher's process, takes over its last folder, and reads argument counts out of
 * the kind texts of user programs. Results go to the shared sbr_running, data_directory and
 * nb_dos_arg; the two int functions return 0 whatever they find.
 */
#include "curvane/model/shell/launcher.h"

#include <filesystem>
#include <fstream>

#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/macros.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/system.h"

namespace curvane {

bool launcher_running() {
  // With the error code passed, a /proc that cannot be opened gives an empty loop and the answer
  // false.
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("/proc", ec)) {
    // Entries without a readable comm file are passed over.
    std::ifstream comm(e.path() / "comm");
    std::string name;
    if (comm && std::getline(comm, name) && l_case(name) == "sbr") return true;
  }
  return false;
}

int get_sbr_working_directory() {
  sbr_running = launcher_running();
  const std::string folder = rt::user_settings_folder();
  if (folder.empty()) return 0;
  std::ifstream in(folder + "/sbr.set");
  std::string raw;
  static constexpr std::string_view key = "LastDirectory =";
  while (in && std::getline(in, raw)) {
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    const std::string line = rt::adjustl(raw);
    const std::size_t at = line.find(key);
    if (at == std::string::npos) continue;
    const std::string value(rt::trim(rt::adjustl(std::string_view(line).substr(at + key.size()))));
    if (!value.empty()) data_directory = with_final_separator(value);
    // The first line with the key ends the search, even when its value is blank.
    break;
  }
  return 0;
}

int windows_or_dos_version(int i) {
  const std::string kind(rt::trim(l_case(version(i))));
  const bool windowed = !kind.empty() && kind.front() == 'w';
  const std::size_t n = kind.size();
  // Either kind takes its count of argument files from a final "(n)"; a
  // windowed program without one keeps its count.
  if (n >= 3 && kind[n - 1] == ')' && kind[n - 3] == '(') {
    const char c = kind[n - 2];
    // "w (2)" gives 2, "w (7)" is clamped to 3, and "w (x)" gives 0.
    nb_dos_arg(i) = c >= '0' && c <= '9' ? std::min(c - '0', 3) : 0;
  } else if (!windowed) {
    nb_dos_arg(i) = 0;
  }
  return 0;
}

}  // namespace curvane
