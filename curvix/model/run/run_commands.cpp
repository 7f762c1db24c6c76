#include "curvix/model/run/run_commands.h"

#include <fstream>
#include <sstream>
#include <string>

#include "curvix/model/state/initialize.h"
#include "platform/runtime/ftext.h"

namespace crv {

namespace {

std::string trimmed(std::string_view s) { return std::string(rt::trim(s)); }
std::string cut(std::string s, std::size_t n = 256) {
  if (s.size() > n) s.resize(n);
  return s;
}
std::string quoted_if_blank(const std::string& s) {
  return s.find(' ') == std::string::npos ? s : "\"" + s + "\"";
}

}  // namespace

bool control_file_passes_data(const std::string& path) {
  std::ifstream in(path);
  if (!in) return true;
  std::string line;
  for (int i = 0; i < 4 && std::getline(in, line); ++i)
    if (line.find("NPATT") != std::string::npos) return false;
  in.clear();
  in.seekg(0);
  for (int i = 0; i < 6 && std::getline(in, line); ++i) {
    if (line.find("!Job") == std::string::npos) continue;
    std::string next;
    if (!std::getline(in, next)) break;
    std::istringstream words(next);
    long job = 0;
    if ((words >> job) && (job == 2 || job == -2 || job == 3 || job == -3)) return false;
  }
  return true;
}

std::string refinement_command(std::string_view program, std::string_view prefix, std::string_view code,
                               std::string_view data) {
  const std::string c = quoted_if_blank(std::string(code));
  const std::string d = quoted_if_blank(trimmed(data));
  const std::string p = trimmed(program);
  if (!program.empty() && program.front() == 'w') return cut(p + " " + c + " " + d);
  return cut(trimmed(prefix) + " " + p + " " + c + " " + d + " lprompt");
}

std::string gofar_command(std::string_view qzf_name) {
  return cut(trimmed(terminalprefix) + " " + trimmed(programtable(12)) + " " + std::string(qzf_name));
}

}  // namespace crv
