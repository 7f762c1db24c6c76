// The dialogs of the pattern loaders: 104, the format of the data files
// (one radio button a format, in the order of pattern_formats, the first
// preset), and 158, the efficiency question of the raw files.
#pragma once

#include <array>

#include "curvix/screens/files/file_openers.h"
#include "platform/gui/dialogs.h"

namespace crv {

namespace detail {
inline constexpr auto format_dialog_controls = [] {
  std::array<gui::ControlDecl, n_pattern_formats + 3> c{};
  c[0] = {10401, gui::ControlKind::group, "Format of data file:"};
  for (int i = 0; i < n_pattern_formats; ++i)
    c[i + 1] = {pattern_formats[i].radio, gui::ControlKind::radio, pattern_formats[i].label, i == 0 ? 1 : 0};
  c[n_pattern_formats + 1] = {gui::dialog_ok, gui::ControlKind::ok, "OK"};
  c[n_pattern_formats + 2] = {gui::dialog_cancel, gui::ControlKind::cancel, "Cancel"};
  return c;
}();
inline constexpr gui::ControlDecl efficiency_dialog_controls[] = {
    {15801, gui::ControlKind::group, "Efficiency"},
    {1525, gui::ControlKind::radio, "Correct for Efficiency"},
    {1526, gui::ControlKind::radio, "DO NOT correct for Efficiency", 1},
    {gui::dialog_ok, gui::ControlKind::ok, "OK"},
};
}  // namespace detail

inline constexpr gui::DialogDecl format_dialog{104, "Format of the data file", detail::format_dialog_controls};
inline constexpr int correct_efficiency = 1525, no_efficiency = 1526;
inline constexpr gui::DialogDecl efficiency_dialog{158, "Raw Data (Efficiency Correction)",
                                                   detail::efficiency_dialog_controls};

}  // namespace crv
