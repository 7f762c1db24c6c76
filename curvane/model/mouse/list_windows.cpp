#include "curvane/model/mouse/list_windows.h"

#include "curvane/model/mouse/mouse_state.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/log_file.h"
#include "platform/runtime/format.h"

namespace curvane {

namespace {
float at(const std::vector<float>& v, int i) {
  return i >= 1 && static_cast<std::size_t>(i) <= v.size() ? v[static_cast<std::size_t>(i - 1)] : 0.0f;
}
}  // namespace

std::vector<std::string> write_background_window(int n) {
  if (peak_search) return {};
  std::vector<std::string> lines{" ", "!         background_position   background_value"};
  for (int i = 1; i <= n; ++i)
    lines.push_back(rt::fmt("(2X,I3,2(2X,F12.5))", i, at(background_X, i), at(background_Y, i)));
  BG_num = n;
  return lines;
}

std::vector<std::string> write_peaks_window(int n) {
  std::vector<std::string> lines{" ", "! peak    peak_position   peak_intensity   background"};
  for (int i = 1; i <= n; ++i)
    lines.push_back(
        rt::fmt("(2X,I3,3(2X,F12.5))", i, at(position_pic, i), at(intensite_pic, i), at(background_pic, i)));
  return lines;
}

std::vector<std::string> write_selected_points_window(int n) {
  std::vector<std::string> lines{" ", "! peak    peak_position   peak_intensity"};
  for (int i = 1; i <= n; ++i)
    lines.push_back(rt::fmt("(2X,I3,2(2X,F12.5))", i, at(select_point_X, i), at(select_point_Y, i)));
  return lines;
}

void warning_no_file() {
  info_box = message_box("! No data on screen!", "CURVANE WARNING !");
  if (log_file) {
    write_log_file(" => WARNING: ! No data on screen!");
    write_log_file(" ");
  }
}

}  // namespace curvane
