// The marker dialog's and the file-extension box's rules, without a
// widget: what the marker dialog opens with, what OK stores for one curve
// or for all shown curves and the log lines; the wildcard pattern of a
// typed extension.
#pragma once

#include <array>
#include <optional>
#include <string>

namespace curvane {

// The names of the marker types 1 to 8.
inline constexpr std::array<const char*, 8> marker_names = {"Plus sign", "Cross",         "Star",
                                                           "Circle",    "Filled Circle", "Square",
                                                           "Filled square", "Vertical bar"};

// The opening of the dialog for curve n: its title, the checked type (0:
// none) and the size field's text.
struct marker_opening_t {
  std::string title;
  int type = 0;
  std::string size;
  float size_value = 0.0f;
};
marker_opening_t marker_dialog_opening(int n);
// After the dialog (same_for_all tells the branch): type the checked
// radio button (0 none) and the size field's text. Sets
// modif_pattern_marker; logs when it is set.
void marker_dialog_closed(bool ok, int n, int type, const std::string& size);

// The wildcard pattern of a typed extension ("dat", ".dat", "*.dat",
// "dat;old" give "*.dat"); none when nothing can be read. Lecture_ok
// tells the same.
std::optional<std::string> extension_pattern(const std::string& typed);

}  // namespace curvane
