#include "curvane/model/settings/settings_file.h"

#include <filesystem>
#include <fstream>
#include <string>

#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/macros.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"

namespace curvane {

namespace {

bool yes(char c) { return c == 'y' || c == 'Y' || c == '1'; }

// The settings file, read by sections.
class Settings_Reader {
 public:
  explicit Settings_Reader(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) in_.open(path);
    exists_ = in_.is_open();
  }
  bool exists() const { return exists_; }
  // Positions the file after the section's title; false when not found.
  bool find(std::string_view keyword) {
    if (!exists_) return false;
    in_.clear();
    in_.seekg(0);
    return recherche(in_, keyword).found;
  }
  // The next line, its first 132 characters; none at the end.
  std::optional<std::string> line() {
    std::string l;
    if (!std::getline(in_, l)) return std::nullopt;
    if (!l.empty() && l.back() == '\r') l.pop_back();
    if (l.size() > 132) l.resize(132);
    return l;
  }

 private:
  std::ifstream in_;
  bool exists_ = false;
};

// Step 1: x, y, width, height as fractions of the screen.
void read_main_window(Settings_Reader& set) {
  cvq_window = {};
  if (!set.find("MAIN WINDOW POSITION AND SIZE")) return;
  const auto l = set.line();
  if (!l) return;
  const int fields = nombre_de_colonnes(*l);
  if (!Lecture_ok || fields != 4) return;
  float v[4] = {};
  rt::InList items(&v[0], &v[1], &v[2], &v[3]);
  if (rt::list_read(*l, items) != 0 || !rt::all_finite(items)) return;
  window_fractions_t w{v[0], v[1], v[2], v[3]};
  if (w.x < 0.0f || w.x > 0.8f) w.x = 0.1f;
  if (w.y < 0.0f || w.y > 0.8f) w.y = 0.1f;
  if (w.width < 0.0f || w.width > 1.0f - w.x) w.width = 1.0f - w.x;
  if (w.height < 0.0f || w.height > 1.0f - w.y) w.height = 1.0f - w.y;
  cvq_window = w;
}

// A flag of the old form: the first character of the line after the title.
bool old_flag(Settings_Reader& set, std::string_view keyword) {
  if (!set.find(keyword)) return false;
  const auto l = set.line();
  if (!l) return false;
  const std::string s = rt::adjustl(*l);
  return !s.empty() && yes(s[0]);
}

// Step 5: the option lines, until a blank line or the end.
void read_options(Settings_Reader& set) {
  skip_exit_message = PCR_history = locked_cursor = follow_sbr_folder = peak_search_write_d = false;
  if (!set.find("[OPTIONS]")) return;
  struct Key {
    const char* text;
    bool* flag;
  };
  const Key keys[] = {{"write_log_file=", &log_file},          {"help_file=", &help_files},
                      {"sigma_arrays=", &sigma_arrays},        {"skip_exit_message=", &skip_exit_message},
                      {"pcr_history=", &PCR_history},          {"locked_cursor=", &locked_cursor},
                      {"follow_sbr_folder=", &follow_sbr_folder}, {"peak_search_write_d=", &peak_search_write_d},
                      {"peak_search_write_2t=", &write_position}};
  while (const auto l = set.line()) {
    if (rt::trim(*l).empty()) break;
    std::string s;
    for (char c : l_case(*l))
      if (c != ' ' && c != '\t') s += c;
    for (const Key& k : keys) {
      const std::string_view key = k.text;
      if (s.size() > key.size() && s.compare(0, key.size(), key) == 0 && (s[key.size()] == 'y' || s[key.size()] == '1'))
        *k.flag = true;
    }
  }
}

// Step 20: the four window colours, "label: value" with an integer or a
// colour text.
void read_window_colours(Settings_Reader& set) {
  int* const colours[] = {&back_screen_color, &back_text_color, &back_plot_color, &frame_color};
  const int defaults[] = {166 + 256 * 202 + 65536 * 240, 65536 * 255, 255 + 256 * 255 + 65536 * 255, 0};
  for (int k = 0; k < 4; ++k) *colours[k] = defaults[k];
  if (!set.find("BACKGROUND SCREEN")) return;
  for (int k = 0; k < 4; ++k) {
    const auto l = set.line();
    if (!l) return;
    const std::size_t colon = l->find(':');
    const std::string value(rt::trim(rt::adjustl(colon == std::string::npos ? *l : l->substr(colon + 1))));
    if (value.empty()) continue;
    int n = 0;
    if (rt::list_read(value, rt::InList(&n)) == 0 && value.find('(') == std::string::npos)
      *colours[k] = n;
    else if (const auto c = decode_rgb_color(value))
      *colours[k] = *c;
  }
}

}  // namespace

void read_curvane_set(bool report_irf) {
  (void)report_irf;  // the resolution file's section comes with the resolution settings
  Settings_Reader set(curvane_file_setup);
  read_main_window(set);
  log_file = old_flag(set, "LOG FILE");
  if (set.exists()) {
    log_file_name = curvane_getenv ? curvane_path_name + "/curvane.log" : std::string("curvane.log");
    if (!old_log_removed) {
      std::error_code ec;
      std::filesystem::remove(log_file_name, ec);
      old_log_removed = true;
    }
  }
  help_files = false;
  sigma_arrays = old_flag(set, "SIGMA ARRAYS");
  read_options(set);
  allocate_sigma_arrays();
  read_window_colours(set);
}

}  // namespace curvane
