// The settings file sbr.set (see sbr_settings.h).
#include "programs/sbr/model/sbr_settings.h"

#include "library/math/string_utilities.h"
#include "platform/runtime/files.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/system.h"
#include "platform/runtime/units.h"

namespace sbr {

namespace {

// The result is a fresh string, so it stays valid after the text behind the view is gone.
std::string trimmed(std::string_view s) { return std::string(rt::trim(s)); }
// Drops leading spaces only, not tabs. A text of nothing but spaces has no first other character
// and gives "".
std::string left_trimmed(std::string_view s) {
  const auto k = s.find_first_not_of(' ');
  return k == std::string_view::npos ? std::string() : std::string(s.substr(k));
}
// Cuts first and trims after, so a blank that the cut leaves at the end goes too.
std::string cut(std::string_view s, std::size_t n) { return trimmed(s.substr(0, std::min(n, s.size()))); }

}  // namespace

// Chosen when the program is compiled: a build for neither Windows nor Apple counts as "LINU".
std::string_view opsystem_of_build() {
#if defined(_WIN32)
  return "WIND";
#elif defined(__APPLE__)
  return "MACO";
#else
  return "LINU";
#endif
}

// With "/opt/suite" on "LINU" the suite folder becomes "/opt/suite/", the help folder
// "/opt/suite/Html/" and the dimensions file "/opt/suite/tessaro.dim". Without tessaro these paths
// are relative, such as "Docs/".
Toolbar_Settings default_settings(std::string_view opsystem, const std::optional<std::string>& tessaro) {
  Toolbar_Settings s;
  s.opsystem = std::string(opsystem);
  const bool windows = opsystem == "WIND";
  s.sep = windows ? '\\' : '/';
  s.suite_folder = tessaro ? trimmed(tessaro->substr(0, std::min<std::size_t>(512, tessaro->size()))) : "";
  // An empty folder gets no separator: with one it would name the root of the file system.
  if (!s.suite_folder.empty() && s.suite_folder.back() != s.sep) s.suite_folder += s.sep;
  s.help_folder = s.suite_folder + (windows ? "Help" : "Html") + s.sep;
  s.docs_folder = s.suite_folder + "Docs" + s.sep;
  s.dimensions_file = s.suite_folder + "tessaro.dim";
  s.editor = opsystem == "MACO" ? "open" : "";
  s.refinement = "wtessarun";
  s.plotting = "curvane";
  s.browser = windows ? "C:\\Program Files\\Mozilla Firefox\\firefox.exe" : opsystem == "LINU" ? "firefox" : "open";
  s.behaviour = "Expose";
  s.prefix = windows ? "cmd /t:0e /c" : "xterm -e";
  return s;
}

std::string settings_file_path(const Toolbar_Settings& s, bool create) {
  if (s.opsystem == "WIND") return s.suite_folder + "sbr.set";
  const std::string folder = rt::user_settings_folder(create);
  // The empty path is passed on as a sign: reading then reports nothing found, and writing returns
  // a message about HOME.
  return folder.empty() ? std::string() : folder + s.sep + "sbr.set";
}

// "  Editor = vim" is trimmed to "Editor = vim", which gives the key "Edito" and the value "vim".
void apply_settings_line(Toolbar_Settings& s, std::string_view line, std::optional<std::string>& last_directory) {
  const std::string text = trimmed(left_trimmed(line.substr(0, std::min<std::size_t>(250, line.size()))));
  if (text.empty() || text[0] == '!') return;
  // The first "=" splits the line, so a value may hold further ones. Without "=" the value is
  // empty, which blanks some settings and leaves others alone.
  const auto eq = text.find('=');
  const std::string value = eq == std::string::npos ? std::string() : left_trimmed(text.substr(eq + 1));
  // A view into text, which must outlive it. A text shorter than five letters gives a shorter key
  // that matches no branch.
  const std::string_view key = std::string_view(text).substr(0, 5);
  auto set_or_blank = [&](std::string& field) { field = value; };
  // For settings that keep what they hold, at first the default, when the value is empty;
  // set_or_blank lets an empty value clear the setting.
  auto set_if_given = [&](std::string& field, std::size_t width) {
    if (!value.empty()) field = cut(value, width);
  };
  if (key == "Prefi") {
    set_if_given(s.prefix, 512);
  } else if (key == "Behav") {
    set_if_given(s.behaviour, 10);
  } else if (key == "Edito") {
    set_or_blank(s.editor);
  } else if (key == "Tessa") {
    set_or_blank(s.refinement);
  } else if (key == "Curva") {
    set_or_blank(s.plotting);
  } else if (key == "Brows") {
    set_if_given(s.browser, 512);
  } else if (key == "PDFVi") {
    set_or_blank(s.pdf_viewer);
  } else if (key == "PSVie") {
    set_or_blank(s.ps_viewer);
  } else if (key == "LastD") {
    s.last_directory = value;
    // An empty value leaves last_directory as it was, and it also makes the call to back() valid.
    if (!value.empty()) {
      std::string dir = value;
      if (dir.back() != s.sep) dir += s.sep;
      last_directory = dir;
    }
  } else if (key == "Tools") {
    // The fifth tool line and later ones are ignored, since tools has four places. A line without
    // "=" returns before it uses up a place.
    if (s.tool_count >= 4 || eq == std::string::npos) return;
    User_Tool& t = s.tools[static_cast<std::size_t>(s.tool_count++)];
    // "Tools Defined = xcalc Text= Calc" gives the command "xcalc" and the label "Calc". Without
    // "Text=" the value serves as both, cut to 80 and to 20.
    const auto mark = text.find("Text=", eq + 1);
    if (mark == std::string::npos) {
      t.command = cut(value, 80);
      t.label = cut(value, 20);
    } else {
      t.command = cut(left_trimmed(text.substr(eq + 1, mark - eq - 1)), 80);
      t.label = cut(left_trimmed(text.substr(mark + 5)), 20);
    }
  }
}

std::optional<std::vector<std::string>> read_lines(const std::string& path, std::size_t max_lines,
                                                   std::size_t max_length) {
  // Turned away before a unit is taken, so there is nothing to close on this path.
  if (rt::directory_exists(path)) return std::nullopt;
  int unit = -1;
  klvr_string_utilities::get_logunit(unit);
  if (unit < 0 || rt::open_old_readonly(unit, path) != 0) return std::nullopt;
  std::vector<std::string> lines;
  std::string record;
  // The count is tested first, so no record beyond max_lines is read. Any nonzero status ends the
  // loop, and the lines read so far are returned.
  while (lines.size() < max_lines && rt::read_record(unit, record) == 0)
    lines.push_back(record.substr(0, std::min(max_length, record.size())));
  rt::close_unit(unit);
  return lines;
}

Settings_Read read_settings_file(Toolbar_Settings& s, const std::string& path) {
  Settings_Read r;
  // A missing file is no error: found stays false and the defaults stand. A directory of that name
  // passes this test, is refused by read_lines and so ends in the error text.
  if (path.empty() || (!rt::file_exists(path) && !rt::directory_exists(path))) return r;
  r.found = true;
  // The largest std::size_t, so the number of lines is in effect not limited.
  const auto lines = read_lines(path, static_cast<std::size_t>(-1), 250);
  if (!lines) {
    r.error = " The settings file " + path + " cannot be read: the defaults are kept";
    return r;
  }
  // Lines are applied in file order, so a later line for the same key overrides an earlier one.
  for (const std::string& line : *lines) apply_settings_line(s, line, r.last_directory);
  return r;
}

std::vector<std::string> settings_lines(const Toolbar_Settings& s, std::string_view current_directory) {
  std::vector<std::string> out;
  // Each key must keep the first five letters that apply_settings_line tests, or the setting is
  // lost at the next reading.
  auto block = [&](std::string_view comment, std::string_view key, std::string_view value) {
    out.emplace_back(comment);
    out.push_back("  " + std::string(key) + " = " + trimmed(value));
    out.emplace_back(" ");
  };
  block("! External ASCII Editor for the Toolbar", "Editor", s.editor);
  block("! Executable Tessaro program", "Tessaro", s.refinement);
  block("! Executable Curvane program", "Curvane", s.plotting);
  block("! Browser program version", "Browser", s.browser);
  block("! PDF Viewer program", "PDFViewer", s.pdf_viewer);
  block("! PS Viewer program version", "PSViewer", s.ps_viewer);
  block("! Behaviour of the toolbar (Always on Top - onTop, or Expose)", "Behaviour", s.behaviour);
  block("! Prefix for launching console programs", "Prefix", s.prefix);
  if (s.tool_count >= 1) {
    out.emplace_back("! External Programs");
    for (int i = 0; i < s.tool_count; ++i) {
      const User_Tool& t = s.tools[static_cast<std::size_t>(i)];
      // "Text=" is the mark the reader splits at, so both places must change together.
      out.push_back("  Tools Defined = " + trimmed(t.command) + " Text= " + trimmed(t.label));
    }
    out.emplace_back(" ");
  }
  block("! Last Working Directory", "LastDirectory", left_trimmed(current_directory));
  return out;
}

std::string write_lines_beside(const std::string& path, const std::vector<std::string>& lines) {
  if (!rt::replace_file_lines(path, lines)) return " The file " + path + " cannot be written";
  return {};
}

std::string write_settings_file(const Toolbar_Settings& s, const std::string& path, std::string_view current_directory) {
  if (path.empty()) return " The settings file cannot be written: HOME is not set";
  return write_lines_beside(path, settings_lines(s, current_directory));
}

// Commands in rows 2 and 4 alone become tools 0 and 1, with tool_count 2. The rows must not be
// s.tools itself, which is emptied before they are read.
void set_tools_from_rows(Toolbar_Settings& s, const std::array<User_Tool, 4>& rows) {
  s.tools = {};
  s.tool_count = 0;
  for (const User_Tool& row : rows) {
    if (rt::trim(row.command).empty()) continue;
    User_Tool& t = s.tools[static_cast<std::size_t>(s.tool_count++)];
    t.command = cut(row.command, 80);
    t.label = cut(row.label, 20);
  }
}

}  // namespace sbr
