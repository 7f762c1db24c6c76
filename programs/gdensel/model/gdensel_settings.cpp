// GDensel's settings between runs (see gdensel_settings.h).
#include "programs/gdensel/model/gdensel_settings.h"

#include <array>

#include "library/math/string_utilities.h"
#include "platform/runtime/files.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/system.h"
#include "platform/runtime/units.h"
#include "programs/gdensel/model/gdensel_input_file.h"

namespace gdensel {

namespace {

// Unset, empty and blank variables all come back as an empty string, so the callers need only test
// empty().
std::string value_of(const Environment& env, const std::string& name) {
  const auto v = env(name);
  return v ? left_adjusted(*v) : std::string();
}

// Expects a line that is already left-adjusted: a "!" after leading blanks would not be seen here.
bool skipped(const std::string& line) { return line.empty() || line.front() == '!'; }

// Writes only when the file does not hold the lines already.
std::string write_if_changed(const std::string& path, const std::vector<std::string>& lines) {
  // A file that cannot be read counts as different and is written. Line ends do not count as a
  // difference, since read_text_lines drops the "\r" of each line.
  std::vector<std::string> held;
  if (read_text_lines(path, held) && held == lines) return {};
  return write_text_lines(path, lines);
}

}  // namespace

Environment process_environment() {
  return [](const std::string& name) { return rt::get_environment_variable(name); };
}

// An empty path in the result means there is no such file, and the callers test for that before
// they use it. On "WIND" the file read and the file written can lie in different folders: reading
// goes by TESSARO, writing by write_variable.
Settings_Files settings_files(const Front_End_State& s, const Environment& env, const std::string& write_variable) {
  Settings_Files f;
  const std::string sep(1, s.separator);
  const std::string tessaro = value_of(env, "TESSARO");
  f.suite_dir = tessaro;
  if (s.system_name == "WIND") {
    f.settings_read = tessaro.empty() ? "gdensel.set" : tessaro + sep + "gdensel.set";
    const std::string d = value_of(env, write_variable);
    f.settings_write = d.empty() ? "gdensel.set" : d + sep + "gdensel.set";
    // GDENSEL stands in only when TESSARO is blank, and by its fixed name: another write_variable
    // does not move these two files.
    const std::string dir = tessaro.empty() ? value_of(env, "GDENSEL") : tessaro;
    if (!dir.empty()) {
      f.last_dir_file = dir + sep + "gdensel.dir";
      f.launcher_file = dir + sep + "sbr.set";
    }
  } else {
    // Without HOME all the paths stay empty: read_settings then returns false and write_settings
    // gives its message.
    const std::string home = value_of(env, "HOME");
    if (!home.empty()) {
      f.settings_folder = home + sep + ".tsxs";
      f.settings_read = f.settings_write = f.settings_folder + sep + "gdensel.set";
      f.last_dir_file = home + sep + ".gdensel_dir";
      f.launcher_file = f.settings_folder + sep + "sbr.set";
    }
  }
  return f;
}

// Works by position: a colours line, a colour-set line, then the level rows with no gap. A change
// of the layout must be made in settings_lines too.
void apply_settings_lines(const std::vector<std::string>& raw, Front_End_State& s, Contour_Levels_Type& levels) {
  std::vector<std::string> lines;
  for (const std::string& l : raw) lines.push_back(left_adjusted(l.substr(0, std::min<std::size_t>(l.size(), 150))));
  std::size_t k = 0;
  // Gives the next line that is neither blank nor a comment and steps past it, or null at the end.
  // The pointer stays valid because lines no longer grows.
  const auto next_data = [&]() -> const std::string* {
    while (k < lines.size() && skipped(lines[k])) ++k;
    return k < lines.size() ? &lines[k++] : nullptr;
  };
  const std::string* line = next_data();
  if (!line) return;
  const Numbers colours = numbers_of(*line);
  s.background_rgb = colours.i[0];
  s.foreground_rgb = colours.i[1];
  if (!(line = next_data())) return;
  const Numbers set = numbers_of(*line);
  // Without exactly one number on the line the present colour_set stays, and it then decides how
  // the level rows are taken.
  if (set.n == 1) levels.colour_set = set.i[0];
  if (levels.colour_set >= 1 && levels.colour_set <= 3) {
    // The rows are taken one after another without next_data, so a comment or blank line among
    // them would use up a level. A short file leaves the remaining levels as they were.
    for (int i = 0; i < max_levels && k < lines.size(); ++i, ++k) {
      const Numbers v = numbers_of(lines[k]);
      Level_Style_Type& style = levels.level_style[static_cast<std::size_t>(i)];
      if (levels.colour_set == 3) {
        // Red is in the low byte: 98559 gives 98559 & 255 = 255, then 128 from the next byte and 1
        // from the third.
        const int32_t packed = v.i[0];
        levels.user_rgb[static_cast<std::size_t>(i)] = {packed & 255, (packed >> 8) & 255, (packed >> 16) & 255};
        style.line_type = v.i[1];
        style.width = v.i[2];
      } else {
        style.line_type = v.i[0];
        style.width = v.i[1];
      }
    }
  }
  if (s.system_name != "WIND") {
    // The search goes on from the line after the level rows. The heading written above the browser
    // line begins with "!" and so does not match "Brow"; a matching line without "=" empties the
    // command.
    for (; k < lines.size(); ++k) {
      if (lines[k].rfind("Brow", 0) != 0) continue;
      const auto eq = lines[k].find('=');
      s.browser = eq == std::string::npos ? std::string() : left_adjusted(lines[k].substr(eq + 1));
      break;
    }
  }
}

// The headings are comments that next_data skips when the file is read back. None may be put
// between the level rows, which are read without skipping.
std::vector<std::string> settings_lines(const Front_End_State& s, const Contour_Levels_Type& levels) {
  std::vector<std::string> out;
  out.push_back("!---- Background /Foreground ----!");
  out.push_back(rt::fmt("(2i20)", s.background_rgb, s.foreground_rgb));
  out.push_back("!---- Levels ----!");
  out.push_back(rt::fmt("(i3)", levels.colour_set));
  for (int i = 0; i < max_levels; ++i) {
    const auto& style = levels.level_style[static_cast<std::size_t>(i)];
    const auto& rgb = levels.user_rgb[static_cast<std::size_t>(i)];
    // Sets 1 and 2 store only line type and width; set 3 puts the packed colour first. Any other
    // set writes no rows, just as apply_settings_lines then expects none.
    if (levels.colour_set == 1 || levels.colour_set == 2)
      out.push_back(rt::fmt("(2i5)", style.line_type, style.width));
    else if (levels.colour_set == 3)
      out.push_back(rt::fmt("(i15,2i5)", rgb[0] + 256 * rgb[1] + 65536 * rgb[2], style.line_type, style.width));
  }
  if (s.system_name != "WIND") {
    out.push_back("!---- Browser for Linux version ----!");
    std::string browser = s.browser;
    // The command takes a fixed width of 150; the blanks added go again when the line is
    // left-adjusted on reading.
    browser.resize(150, ' ');
    out.push_back("  Browser = " + browser);
    out.push_back(" ");
  }
  return out;
}

bool read_settings(Front_End_State& s, Contour_Levels_Type& levels, const Environment& env) {
  const Settings_Files f = settings_files(s, env);
  // Set before the file is tried, so suite_dir is right even when there are no settings to read.
  s.suite_dir = f.suite_dir;
  std::vector<std::string> lines;
  if (f.settings_read.empty() || !read_text_lines(f.settings_read, lines)) return false;
  apply_settings_lines(lines, s, levels);
  return true;
}

std::string write_settings(const Front_End_State& s, const Contour_Levels_Type& levels, const Environment& env,
                           const std::string& variable) {
  const Settings_Files f = settings_files(s, env, variable);
  if (f.settings_write.empty()) return "The settings file cannot be written: HOME is not set";
  // The folder has to exist before the file can be written into it. On "WIND" settings_folder is
  // empty and this step is passed over.
  if (!f.settings_folder.empty() && rt::make_directory(f.settings_folder) != 0)
    return "The folder " + f.settings_folder + " cannot be made";
  return write_if_changed(f.settings_write, settings_lines(s, levels));
}

std::optional<std::string> read_last_directory(const Front_End_State& s, const Environment& env) {
  const Settings_Files f = settings_files(s, env);
  std::vector<std::string> lines;
  // Once the launcher's file exists it alone decides: if it cannot be read or has no LastD value,
  // the last-directory file is not tried.
  if (!f.launcher_file.empty() && rt::file_exists(f.launcher_file)) {
    if (!read_text_lines(f.launcher_file, lines)) return std::nullopt;
    for (const std::string& line : lines) {
      if (line.find("LastD") == std::string::npos) continue;
      const auto eq = line.find('=');
      const std::string value = eq == std::string::npos ? std::string() : left_adjusted(line.substr(eq + 1));
      if (!value.empty()) return value;
    }
    return std::nullopt;
  }
  if (f.last_dir_file.empty() || !read_text_lines(f.last_dir_file, lines) || lines.empty()) return std::nullopt;
  const std::string first = left_adjusted(lines.front());
  if (first.empty()) return std::nullopt;
  return std::string(rt::trim(lines.front()));
}

std::string write_last_directory(const Front_End_State& s, const Environment& env,
                                 const std::string& current_directory) {
  const Settings_Files f = settings_files(s, env);
  // Having no place to keep the folder is no error, so the result is the empty string of success.
  if (f.last_dir_file.empty()) return {};
  return write_if_changed(f.last_dir_file, {std::string(rt::trim(current_directory))});
}

}  // namespace gdensel
