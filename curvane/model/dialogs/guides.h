// Curvane's texts and the windows that show them, without a window: the
// docs files of the Curvane and Tessaro installations, a section of the
// Curvane guide between two keys, the lines shown when the settings file
// is missing, the About text, the reading notice's text and the table of
// the system applications with what their dialog stores.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace curvane {

// A docs file: the folder (without its final separator) + "/docs/" + name,
// or the bare name (the working directory) when the folder is blank.
std::string docs_file(const std::string& folder, const std::string& name);
// The file of a guide or news name: tessaro.ins in the Tessaro folder,
// every other name in the Curvane folder.
std::string user_guide_file(const std::string& name);
// The DICVOL guide's file name.
inline constexpr char dicvol_guide_name[] = "dicvol.ins";

// The section of the guide file from the line beginning with first_key
// (leading blanks aside) up to the line beginning with last_key (not
// shown) or the end of the file; none when the file cannot be read. A
// start key that never occurs gives the file's last line and a note.
std::optional<std::vector<std::string>> guide_section(const std::string& file, const std::string& first_key,
                                                      const std::string& last_key);

// The settings window's lines when curvane.set is missing: the
// dimensions in force.
std::vector<std::string> default_settings_lines();
inline constexpr char missing_settings_text[] =
    "Curvane setting file (curvane.set) does not exist. Default parameters values will be used!";

// The About box's text (its lines separated by line feeds).
std::string text_about_curvane();

// The reading notice of a stage ("read", "process", any other): its
// text, the text's width in dialog units and the box's title.
struct reading_notice_t {
  std::string text;
  int width = 130;
  std::string title;
};
reading_notice_t reading_notice(const std::string& kind);

// The seven commands of the system applications: label, setting and the
// title of its file dialog.
struct application_row_t {
  const char* label;
  std::string* command;
  const char* browse_title;
};
std::array<application_row_t, 7> application_rows();
// Where a row's file dialog starts: the command without a pair of
// enclosing double quotes.
std::string browse_start(const std::string& command);
// OK stores every field trimmed (an empty one an empty command).
void applications_closed(bool ok, const std::array<std::string, 7>& fields);

}  // namespace curvane
