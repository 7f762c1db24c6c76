// The code of a file: a name without the extension of its file-name part.
#include "platform/runtime/file_code.h"

namespace rt {

std::string_view file_name_part(std::string_view name) {
  const std::size_t sep = name.find_last_of("/\\");
  return sep == std::string_view::npos ? name : name.substr(sep + 1);
}

int file_name_dot(std::string_view name, Dot which) {
  const std::size_t from = name.size() - file_name_part(name).size();
  const std::string_view part = name.substr(from);
  const std::size_t dot = which == Dot::last ? part.rfind('.') : part.find('.');
  return dot == std::string_view::npos ? 0 : static_cast<int>(from + dot) + 1;
}

std::string file_code(std::string_view name, Dot which) {
  const int dot = file_name_dot(name, which);
  return std::string(dot > 0 ? name.substr(0, static_cast<std::size_t>(dot - 1)) : name);
}

}  // namespace rt
