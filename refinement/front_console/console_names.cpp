// Names and texts shared by the console main program and the sequential
// driver.
#include "refinement/front_console/console_names.h"

#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "refinement/front_console/console_state.h"

namespace tessaro {

std::string frame_stars() { return "   " + std::string(58, '*'); }

std::string frame_version_line() {
  const std::string name = "Tessaro.2k (Version " + std::string(program_version) + ")";
  constexpr std::size_t inner = 54;
  const std::size_t left = name.size() < inner ? (inner - name.size()) / 2 : 0;
  return "   **" + rt::ftext(inner, std::string(left, ' ') + name) + "**";
}

std::string_view build_system_code() {
#if defined(_WIN32)
  return "WIN";
#elif defined(__APPLE__)
  return "MAC";
#else
  return "LIN";
#endif
}

}  // namespace tessaro
