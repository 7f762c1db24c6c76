/*
 * Supplies dialog texts as plain strings: paths into the docs folders, a section cut out of a
 * guide, fixed notices and the commands of the system applications. The path functions only
 * compose a name; a file that cannot be opened shows up in guide_section, as an empty optional.
 * application_rows ties each label to the address of a global command, and applications_closed
 * stores the fields through those pointers by index, so fields and rows must keep the same order.
 */
#include "curvane/model/dialogs/guides.h"

#include <fstream>

#include "curvane/model/shell/curvane_params.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"

namespace curvane {

namespace {
std::string trimmed(const std::string& s) { return std::string(rt::trim(rt::adjustl(s))); }
// Leading blanks of both and trailing blanks of the key are ignored. A blank key matches every
// line, so a blank last_key ends a section right after its first line.
bool begins_with(const std::string& line, const std::string& key) {
  const std::string l = std::string(rt::adjustl(line));
  const std::string k = trimmed(key);
  return l.compare(0, k.size(), k) == 0;
}
}  // namespace

std::string docs_file(const std::string& folder, const std::string& name) {
  if (rt::len_trim(folder) == 0) return name;
  std::string f = without_final_separator(trimmed(folder));
  return (f + "/docs/" + name).substr(0, 256);
}

std::string user_guide_file(const std::string& name) {
  // rfind with position 0 can match only at the start, so this is a case-sensitive prefix test.
  return docs_file(name.rfind("tessaro.ins", 0) == 0 ? tessaro_path_name : curvane_path_name, name);
}

std::optional<std::vector<std::string>> guide_section(const std::string& file, const std::string& first_key,
                                                      const std::string& last_key) {
  std::ifstream in(file);
  if (!in) return std::nullopt;
  std::vector<std::string> lines;
  std::string line, last;
  bool found = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > 120) line.resize(120);
    // Kept for the case where the key never occurs; an empty last line, or an empty file, leaves
    // the note alone.
    last = line;
    if (begins_with(line, first_key)) {
      found = true;
      break;
    }
  }
  if (!found) {
    if (!last.empty()) lines.emplace_back(rt::trim(last));
    lines.push_back(" (the key \"" + trimmed(first_key) + "\" was not found in the guide)");
    return lines;
  }
  // The line that matched is still in the buffer. The end key is tested from the next line on, so
  // both keys may be the same text.
  lines.emplace_back(rt::trim(line));
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > 120) line.resize(120);
    if (begins_with(line, last_key)) break;
    lines.emplace_back(rt::trim(line));
  }
  return lines;
}

std::vector<std::string> default_settings_lines() {
  return {"!",
          "! dimensions of arrays",
          " Max_Patterns = " + rt::fmt("(I6)", MaxCourbes) + "! max. number of patterns",
          " Max_Points   = " + rt::fmt("(I6)", MaxPoints) + "! max. number of data points",
          " Max_Refl     = " + rt::fmt("(I6)", MaxRefl) + "! max. number of Bragg reflexions",
          "!",
          std::string("! Sigma arrays: ") + (sigma_arrays ? "Y" : "N"),
          "!"};
}

std::string text_about_curvane() {
  const std::string ten(10, ' ');
  std::string t = std::string(30, ' ') + "Curvane   [Sept. 2013]\n\n";
  t += ten + "The plotting and peak-fitting program of the Tessaro suite\n\n";
  t += ten + "(1) Tessaro suite: crystallographic analysis\n";
  t += ten + "    of neutron and X-ray diffraction data\n\n";
  t += ten + "(2) Curvane: patterns, profiles and fits\n";
  t += ten + "    on the Panelo window layer\n\n";
  t += "     E-mail: see the suite's README\n";
  t += "     Web:    the Tessaro suite's documentation (docs/)";
  return t.substr(0, 1024);
}

reading_notice_t reading_notice(const std::string& kind) {
  reading_notice_t n;
  // Only the start of kind is compared: "reading" takes this text too, and the title then shows
  // "reading:".
  if (kind.compare(0, 4, "read") == 0 && kind.size() >= 4)
    n = {"Curvane is reading the data", 130, ""};
  else if (kind.compare(0, 7, "process") == 0 && kind.size() >= 7)
    n = {"Processing data for plot. Please wait ...", 200, ""};
  else
    n = {"Reading and process the data", 130, ""};
  n.title = std::string(rt::trim(kind)) + ":";
  return n;
}

std::array<application_row_t, 7> application_rows() {
  return {{{"Editor:", &my_editor, "Select editor"},
           {"Browser:", &system_browser, "Select Internet browse"},
           {"PostScript viewer:", &system_PS_viewer, "Select PostScript viewer"},
           {"PDF reader:", &system_PDF_reader, "Select PDF reader"},
           {"BMP viewer:", &system_BMP_viewer, "Select BMP viewer"},
           {"HGL reader:", &system_HGL_viewer, "Select HGL viewer"},
           {"CIF reader:", &system_CIF_viewer, "Select CIF viewer"}}};
}

std::string browse_start(const std::string& command) {
  std::string c = trimmed(command);
  // The length test keeps a lone quote from counting as a pair. A command such as "a b" /p keeps
  // its quotes, as its last character is none.
  if (c.size() >= 2 && c.front() == '"' && c.back() == '"') c = c.substr(1, c.size() - 2);
  return c;
}

void applications_closed(bool ok, const std::array<std::string, 7>& fields) {
  click_on_ok = false;
  if (!ok) return;
  const auto rows = application_rows();
  for (std::size_t k = 0; k < rows.size(); ++k) *rows[k].command = std::string(rt::trim(fields[k]));
  click_on_ok = true;
}

}  // namespace curvane
