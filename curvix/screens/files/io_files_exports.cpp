// The exports of the File menu: the first shown profile as a free-format
// pattern file resampled to a constant step (.dat) or as an XYDATA file
// of its own points with their standard deviations (.xys), and the
// background points (.bgr), each after the save dialog and, for a file
// that exists, a Yes/No question with No preselected.
#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "curvix/model/state/calc_overlays.h"
#include "curvix/model/state/initialize.h"
#include "curvix/screens/files/file_openers.h"
#include "curvix/model/state/profile_records.h"
#include "library/math/math_general.h"
#include "library/message_windows/message_windows.h"
#include "platform/gui/gui.h"
#include "platform/runtime/files.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"

namespace crv {

namespace {

std::string trimmed(std::string_view s) { return std::string(rt::trim(s)); }

constexpr std::string_view overwrite_text = "The file exist,\rDo you want overwrite it?";

// The chosen file (extension appended to a name without any "."), or none
// after Cancel or No to the overwrite question.
std::optional<std::string> choose_file(std::string_view title, std::string_view initial, std::string_view filter,
                                       std::string_view extension, std::string_view box_title) {
  const auto chosen = gui::select_save_file(title, initial, filter);
  if (!chosen || rt::trim(*chosen).empty()) return std::nullopt;
  std::string name = trimmed(*chosen);
  if (!extension.empty() && name.find('.') == std::string::npos) name += extension;
  if (rt::file_exists(name)) {
    gui::message_box(3, 1, 2, overwrite_text, box_title);
    if (gui::last_answer() != 1) return std::nullopt;
  }
  return name;
}

// The first shown profile, 0 when none is.
int first_shown() {
  for (int i = 1; i <= nperfiles; ++i)
    if (profileshown(i) != 0) return i;
  return 0;
}

constexpr std::string_view wrong_points = "Number of Points to Save was Wrong!";

}  // namespace

std::vector<std::string> dat_file_lines(const Diffraction_Pattern& pat) {
  const int n = pat.npts;
  const float step = (pat.xmax - pat.xmin) / static_cast<float>(n - 1);
  rt::Array1<float> y2(n);
  klvr_math_general::second_derivative(pat.x, pat.y, n, y2);
  std::vector<float> v(n);
  float top = -FLT_MAX;
  for (int k = 1; k <= n; ++k) {
    klvr_math_general::splint(pat.x, pat.y, y2, n, pat.xmin + static_cast<float>(k - 1) * step, v[k - 1]);
    top = std::max(top, v[k - 1]);
  }
  const double g = std::round(static_cast<double>(top));
  int decimals = 1;
  if (g >= 0 && g <= 99) decimals = 4;
  else if (g >= 0 && g <= 999) decimals = 3;
  else if (g >= 0 && g <= 9999) decimals = 2;
  // Every value keeps a blank before it, for the free-format reader to
  // part it from the one before: a value of eight characters or more with
  // these decimals (an intensity of 100000 or more, one far below zero)
  // widens every field of the file, which asterisks would fill otherwise.
  int width = 8;
  for (float x : v) {
    char text[64];
    const int n = std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(x));
    if (n > 0) width = std::max(width, n + 1);
  }
  const std::string format = "(10f" + std::to_string(width) + "." + std::to_string(decimals) + ")";
  std::vector<std::string> lines;
  lines.push_back(rt::fmt("(3(1x,f14.6),2x,a)", pat.xmin, step, pat.xmax, trimmed(pat.title)));
  rt::OutList values;
  for (float x : v) values.add(x);
  rt::format_records(format, values, lines);
  return lines;
}

std::vector<std::string> xys_file_lines(const Diffraction_Pattern& pat, std::string_view file_name) {
  const std::string scat = trimmed(pat.scat_var);
  std::vector<std::string> lines = {
      "XYDATA",
      "TITLE: " + trimmed(pat.title),
      "! File saved from Curvix",
      "! File name: " + trimmed(file_name),
      "! Scattering variable: " + scat,
      "! " + scat + "     Intensity",
  };
  // The standard deviations as the third column (0 without variances, which
  // the readers take as a file without them): the calculations carry the
  // variances with the intensities.
  const bool sigmas = holds_variance(pat);
  for (int j = 1; j <= pat.npts; ++j) {
    const float s = sigmas ? std::sqrt(std::max(pat.variance(j), 0.0f)) : 0.0f;
    lines.push_back(rt::fmt("(f14.4,2x,f14.3,2x,f14.3)", pat.x(j), pat.y(j), s));
  }
  return lines;
}

std::vector<std::string> bgr_file_lines() {
  std::string file, format;
  if (nperfiles >= 1) {
    const std::string sep = rt::trim(pathsep).empty() ? std::string("/") : trimmed(pathsep);
    file = trimmed(profiles_info(1).pathname) + sep + trimmed(profiles_info(1).filename);
    format = trimmed(profiles(1).instr);
  }
  std::vector<std::string> lines = {"! Data file : " + file, "! Format    : " + format,
                                    "! Position      Background_value"};
  for (int k = 0; k < numbackground; ++k) lines.push_back(rt::fmt("(2f15.5)", bgr_x[k], bgr_y[k]));
  return lines;
}

void save_dat_file() {
  const auto name = choose_file("Export Pattern File", "", "Free Pattern File Format (Instrm=0) (*.dat)|*.dat|",
                                ".dat", "Overwrite DAT file?");
  if (!name) return;
  const int k = first_shown();
  if (k == 0 || profiles(k).npts < 2) {
    klvr_message_windows::error_box(wrong_points);
    return;
  }
  if (!write_lines_replacing(*name, dat_file_lines(profiles(k))))
    klvr_message_windows::error_box("Unable to write Free Format Pattern File!");
}

void save_xys_file() {
  const auto name = choose_file("Export Pattern File", "", "XY Pattern File Format (*.xys)|*.xys|", ".xys",
                                "Overwrite XY file?");
  if (!name) return;
  const int k = first_shown();
  if (k == 0 || profiles(k).npts < 1) {
    klvr_message_windows::error_box(wrong_points);
    return;
  }
  if (!write_lines_replacing(*name, xys_file_lines(profiles(k), *name)))
    klvr_message_windows::error_box("Unable to write XY Pattern File!");
}

void save_bgr_file(bool& error, std::string& message) {
  error = true;
  if (numbackground <= 0) {
    message = "No background points has been selected";
    return;
  }
  // The dialog leaves the current folder as it was.
  const std::string here = rt::current_directory();
  const auto name = choose_file("Save Background Points Data File", "background.bgr",
                                "Background points data file (*.bgr)|*.bgr|", "", "Over Write this file?");
  rt::set_current_directory(here);
  if (!name) {
    message = "Cancelled";
    return;
  }
  if (!write_lines_replacing(*name, bgr_file_lines())) {
    message = "Unable to write background points data file!";
    return;
  }
  error = false;
  message = *name;
}

}  // namespace crv
