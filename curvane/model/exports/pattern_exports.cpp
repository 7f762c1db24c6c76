// The pattern exports: the XY file (free columns between two X limits),
// the supplementary curve's file, the free format of counts on a constant
// step resampled by the spline, and the scans of a multi-scan file one
// file each with their buffer file.
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "curvane/model/exports/export_texts.h"
#include "curvane/model/exports/exports.h"
#include "curvane/model/shell/curvane_math.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/macros.h"
#include "platform/runtime/file_code.h"
#include "platform/runtime/format.h"

namespace curvane {

namespace {

using namespace exports_text;

bool command_route(std::string_view origin) { return origin.substr(0, 3) == "CMD"; }

// A pattern that can be written: a loaded slot (or the supplementary one).
bool valid_pattern(int n) { return n >= 1 && n <= Npat + sup && n <= nombre_de_points.ubound(); }

bool flag(const rt::Array1<char>& a, int k) { return a.allocated() && k >= a.lbound() && k <= a.ubound() && a(k); }

float sigma_of(int i, int column) { return column <= sigY.cols() && i <= sigY.rows() ? sigY(i, column) : 0.0f; }

// The Save dialog on a proposed name; the chosen name with the extension
// added when its file-name part has no ".".
std::optional<std::string> chosen_export(const std::string& proposed, std::string_view description,
                                         std::string_view pattern, std::string_view ext) {
  if (!export_hooks.save_file_name) return std::nullopt;
  const std::optional<std::string> chosen = export_hooks.save_file_name(
      proposed, "Select a file name to save the data:", data_directory, description, pattern);
  if (!chosen || tr(*chosen).empty()) return std::nullopt;
  return test_extension(tr(*chosen), ext);
}

// The X range an XY export writes. The limits come from the range dialog,
// which shows them with four decimals: a limit kept as proposed reaches
// the pattern's own end (155.9 stands for an end held as 155.90001).
struct X_Limits {
  float low = -std::numeric_limits<float>::infinity(), high = std::numeric_limits<float>::infinity();
};
X_Limits kept_limits(int n) {
  X_Limits l{Theta_ini, Theta_fin};
  if (nombre_de_points(n) < 1) return l;
  float first = X(1, n), last = X(1, n);
  for (int i = 2; i <= nombre_de_points(n); ++i) {
    first = std::min(first, X(i, n));
    last = std::max(last, X(i, n));
  }
  const auto shown_as = [](float limit, float end) {
    const float room = std::max(0.5e-4f, 4.0f * std::numeric_limits<float>::epsilon() * std::fabs(end));
    return std::fabs(limit - end) <= room;
  };
  if (shown_as(l.low, first)) l.low = std::min(l.low, first);
  if (shown_as(l.high, last)) l.high = std::max(l.high, last);
  return l;
}

std::string x_edit(int n) {
  return column_edit(nombre_de_points(n), [n](int i) { return X(i, n); }, 4);
}

}  // namespace

std::string column_edit(int points, const std::function<float(int)>& value, int least, int narrowest) {
  constexpr int most = 12;
  float low = 0.0f, high = 0.0f;
  int decimals = least;
  for (int i = 1; i <= points; ++i) {
    const float v = value(i);
    if (!std::isfinite(v)) continue;
    low = std::min(low, v), high = std::max(high, v);
    while (decimals < most) {
      const double scale = std::pow(10.0, decimals);
      const double kept = std::round(static_cast<double>(v) * scale) / scale;
      if (std::fabs(kept - v) <= 1.0e-6 * std::fabs(v)) break;
      ++decimals;
    }
  }
  const std::string point = "." + std::to_string(decimals) + ")";
  const auto holds = [&](int width, float v) {
    return rt::fmt("(F" + std::to_string(width) + point, v).find('*') == std::string::npos;
  };
  int width = std::max(narrowest, decimals + 3);
  while (width < 60 && !(holds(width - 1, low) && holds(width - 1, high))) ++width;
  return "F" + std::to_string(width) + "." + std::to_string(decimals);
}

int edit_width(std::string_view edit) { return std::stoi(std::string(edit.substr(1, edit.find('.') - 1))); }

std::string base_and_extension(std::string_view name) {
  const int dot = rt::file_name_dot(name, rt::Dot::last);
  if (dot == 0) {
    const std::string_view part = rt::file_name_part(name);
    return std::string(name.substr(0, name.size() - part.size())) + "_" + std::string(part);
  }
  return std::string(name.substr(0, static_cast<std::size_t>(dot - 1))) + "_" +
         tr(name.substr(static_cast<std::size_t>(dot)));
}

Y_Format get_yformat(float factor) {
  const float t = std::log10(factor);
  if (!(t >= 0.0f) || t > 8.0f) return {};
  const int n = static_cast<int>(t);
  return {18 - n, 8 - n, "F" + std::to_string(18 - n) + "." + std::to_string(8 - n)};
}

void save_as_xy_file(std::string_view origin, std::string_view mode, float factor) {
  eps = 1.0e-6f;
  int header = 1;
  const bool cmd = command_route(origin), substract = mode == "SUBSTRACT";
  const int n = num_file_on_screen;
  std::string name;
  if (cmd && substract) {
    if (Npat < 2) return;
    const auto code = [](int k) { return rt::file_code(get_name_directory(data_file(k).name).name, rt::Dot::last); };
    name = tr(code(1)) + "-" + tr(code(2)) + ".xy";
  } else if (cmd) {
    name = base_and_extension(current_file_name) + ".XY";
  } else {
    if (!valid_pattern(n)) return;
    click_on_ok = false;
    if (export_hooks.dialog_box_2theta_limits_xy) export_hooks.dialog_box_2theta_limits_xy(header);
    if (!click_on_ok) return;
    const Name_Directory nd = get_name_directory(data_file(n).name);
    if (!nd.dir.empty()) data_directory = with_final_separator(nd.dir);
    const std::optional<std::string> chosen =
        chosen_export(nd.dir + base_and_extension(nd.name) + ".XY", "XY files", "*.XY", ".XY");
    if (!chosen) return;
    name = *chosen;
  }
  if (!valid_pattern(n)) return;
  // The difference's sigmas are its own (propagated from patterns 1 and
  // 2), in a column of its own under its header; a time-of-flight pattern
  // takes those of patterns 1 and 2 added in quadrature.
  const bool own_sigma = flag(sigma, n) && n <= sigY.cols();
  const bool with_sigma = substract ? own_sigma : flag(sigma, 1) && data_tof && flag(sigma, 2);
  std::vector<std::string> lines;
  if (header != 0) {
    if (substract) {
      lines.push_back("! File 1 : " + tr(data_file(1).name));
      lines.push_back("! File 2 : " + tr(data_file(2).name));
      lines.push_back("! File_1 - file_2 data");
      if (factor > eps) lines.push_back("! REM : data (and sigmas) have been multiplied by " + rt::fmt("(F10.4)", factor));
      lines.push_back(with_sigma ? "!     X         Y        sig_Y" : "!     X         Y");
    } else {
      lines.push_back("! Initial file:   " + tr(data_file(n).name));
      lines.push_back("! Initial format: " + rt::fmt("(I3)", data_file(n).format));
      if (data_2theta) {
        lines.push_back("! WAVE : " + rt::fmt("(F10.5)", longueur_d_onde(n)));
        if (!export_line_written(name, lines.back(), 0)) return;
      }
      if (factor > eps) lines.push_back("! REM : data have been multiplied by " + rt::fmt("(F10.4)", factor));
      lines.push_back("! X_data : " + legend_X.text);
      lines.push_back("! Y_data : " + legend_Y.text);
    }
    lines.push_back("!" + dashes(80));
  }
  // With sigmas, Y and sigma in the factor's field and X in fifteen
  // columns, with five decimals or the more that keep its digits.
  const Y_Format yf = get_yformat(factor);
  const std::string sigma_format =
      "(1X," + column_edit(nombre_de_points(n), [n](int i) { return X(i, n); }, 5, 15) + ",2" + yf.text + ")";
  const X_Limits limits = cmd ? X_Limits{} : kept_limits(n);
  const std::string y_edit = column_edit(nombre_de_points(n), [n, factor](int i) { return Y(i, n) * factor; }, 0);
  const std::string xy_format = "(1X," + x_edit(n) + "," + y_edit + ")";
  npts = 0;
  for (int i = 1; i <= nombre_de_points(n); ++i) {
    const float x = X(i, n);
    // An X that is no number is in no range: it is taken, and refused.
    if (!std::isnan(x) && !(limits.low <= x && x <= limits.high)) continue;
    ++npts;
    if (with_sigma) {
      const float s1 = sigma_of(i, 1), s2 = sigma_of(i, 2);
      const float s = substract ? sigma_of(i, n) : std::sqrt(s1 * s1 + s2 * s2);
      lines.push_back(rt::fmt(sigma_format, x, Y(i, n) * factor, s * factor));
    } else {
      lines.push_back(rt::fmt(xy_format, x, Y(i, n) * factor));
    }
    if (!export_line_written(name, lines.back(), i)) return;
  }
  if (!write_export_file(name, lines)) return;
  if (!cmd)
    info_box = message_box(" The " + name + " has been created: it contains " + rt::fmt("(I5)", npts) + " points", caption);
}

void save_as_sup_file(int n) {
  if (!valid_pattern(n) || !export_hooks.save_file_name) return;
  const std::optional<std::string> chosen = export_hooks.save_file_name(
      scroll_name.SUP, "Select a file name to save the data:", data_directory, "Save data in a file (XY format)", "*.*");
  if (!chosen || tr(*chosen).empty()) return;
  const std::string name = test_extension(tr(*chosen), ".XY");
  scroll_name.SUP = name;
  const Name_Directory nd = get_name_directory(name);
  if (!nd.dir.empty()) data_directory = with_final_separator(nd.dir);
  fichier_reduit = nd.name;
  // The curve's comment is a comment line of its own ("! " first).
  const std::string comment = tr(sup_comment).starts_with("!") ? tr(sup_comment) : "! " + tr(sup_comment);
  std::vector<std::string> lines{comment, "!", "!  Saved as Sup. File in Curvane",
                                 "!  Saved in Directory:" + tr(data_directory), "!  File:" + fichier_reduit,
                                 "!" + dashes(80)};
  // X and Y in fifteen columns each, with five decimals or the more that
  // keep their digits.
  const int m = nombre_de_points(n);
  const std::string format = "(10X,2X," + column_edit(m, [n](int i) { return X(i, n); }, 5, 15) + ",2X," +
                             column_edit(m, [n](int i) { return Y(i, n); }, 5, 15) + ")";
  for (int i = 1; i <= m; ++i) {
    lines.push_back(rt::fmt(format, X(i, n), Y(i, n)));
    if (!export_line_written(name, lines.back(), i)) return;
  }
  if (!write_export_file(name, lines)) return;
  log_if("> Save data in \"" + fichier_reduit + "\" file");
  log_if(std::string(10, ' ') + sup_comment);
  info_box = message_box("The " + fichier_reduit + " has been created", caption);
}

void save_as_instrm_0_file(std::string_view origin) {
  const bool cmd = command_route(origin);
  const int n = num_file_on_screen;
  if (!valid_pattern(n)) return;
  const int m = nombre_de_points(n);
  const int format = data_file(n).format;
  const bool detectors = format == 3 || format == 7;
  const bool raw = flag(raw_sigma, Npat);
  int header = 1;
  std::string name;
  if (!cmd && raw)
    info_box = message_box(detectors ? " !! Data will be multiplied by the mean number of detector for each counting: "
                                       "sigmas will not be rigourously right !!"
                                     : " !! Warning: Sigmas will not be rigourously right !!",
                           caption, box_icon_exclamation);
  const Name_Directory nd = get_name_directory(data_file(n).name);
  if (cmd) {
    // The pattern's own points at its own step: one point has no step.
    if (m < 2) {
      info_box = message_box("! " + data_file(n).name + ": " + std::to_string(m) +
                                 " point, too few for an INSTRM_0 file (2 at least) !",
                             caption);
      return;
    }
    name = rt::file_code(current_file_name, rt::Dot::last) + "_INSTRM0.dat";
    Theta_ini = X(1, n);
    Theta_fin = X(m, n);
    Theta_step = (Theta_fin - Theta_ini) / static_cast<float>(m - 1);
  } else {
    click_on_ok = false;
    if (export_hooks.dialog_box_2theta_limits) export_hooks.dialog_box_2theta_limits(header);
    if (!click_on_ok) return;
    if (!nd.dir.empty()) data_directory = with_final_separator(nd.dir);
    const std::optional<std::string> chosen = chosen_export(
        nd.dir + rt::file_code(nd.name, rt::Dot::last) + "_INSTRM0.dat", "INSTRM_0 files", "*.dat", ".dat");
    if (!chosen) return;
    name = *chosen;
  }
  // No step (a pattern whose X are all one value) is refused before it
  // divides.
  const float count = Theta_step > 0.0f ? (Theta_fin - Theta_ini) / Theta_step + 1.5f : 0.0f;
  if (!(Theta_step > 0.0f) || !(count >= 1.0f && count < 2.0e9f)) {
    info_box = message_box("! Problem with THmin, step & THmax !", caption);
    return;
  }
  npts = static_cast<int>(count);
  Theta_fin = Theta_ini + Theta_step * static_cast<float>(npts - 1);
  std::vector<std::string> lines;
  if (header != 0) {
    const int k = Npat >= 1 ? data_file(Npat).format : 0;
    const std::string kind =
        curvane_data_file.allocated() && k >= curvane_data_file.lbound() && k <= curvane_data_file.ubound()
            ? curvane_data_file(k).type
            : std::string();
    lines.push_back("! INSTRM_0 file created by Curvane:");
    lines.push_back("!   Initial file:   " + tr(nd.dir) + tr(nd.name));
    lines.push_back("!   Initial format: " + kind);
    lines.push_back("! ");
    if (detectors) {
      lines.push_back("!   Initial data have been multiplied by the mean number of detector");
      lines.push_back("!   for each counting: sigmas will not be rigourously right !!");
    } else if (raw) {
      lines.push_back("! !! Warning: Sigmas will not be rigourously right !!");
    }
    lines.push_back("! ");
  } else {
    lines.insert(lines.end(), 4, "");
  }
  // The range's fields checked before the title joins them.
  const std::string range = rt::fmt("(3(1X,F14.6))", Theta_ini, Theta_step, Theta_fin);
  if (!export_line_written(name, range, 0)) return;
  lines.push_back(range + "  " + tr(legend_main.text));
  // The knots: the counts of the detector-number formats are multiplied
  // by their mean number of detectors; every other format's as read.
  const float detectors_mean = detectors && nb_det_moy > 0.0f ? nb_det_moy : 1.0f;
  rt::Array1<float> xk(m), yk(m), y2(m);
  for (int i = 1; i <= m; ++i) {
    xk(i) = X(i, n);
    yk(i) = detectors_mean * Y(i, n);
  }
  // Knots whose X do not increase, or a value that is not finite, have
  // no spline: the file is refused, not written with counts of nothing.
  const bool spline = derivee_seconde(xk, yk, m, y2);
  if (!spline && m > 1) {
    info_box = message_box("! " + name + ": the X of " + tr(data_file(n).name) +
                               " do not increase from point to point: no spline, the file is not written !",
                           caption);
    return;
  }
  // The counts, rounded; their fields of eight columns, widened as far as
  // the widest count needs to keep a blank before it (the reader reads
  // the values in free format: a count of eight digits would touch the
  // one before). A count no integer holds (or none) refuses the file.
  std::vector<float> counts;
  std::size_t width = 8;
  constexpr float largest_count = 2.0e9f;
  for (int j = 1; j <= npts; ++j) {
    const float xj = Theta_ini + static_cast<float>(j - 1) * Theta_step;
    const std::optional<float> v = spline ? splint(xk, yk, m, y2, xj) : std::optional<float>(m == 1 ? yk(1) : 0.0f);
    counts.push_back(std::floor(v.value_or(0.0f) + 0.5f));
    if (std::fabs(counts.back()) < largest_count)
      width = std::max(width, std::to_string(static_cast<long long>(counts.back())).size() + 1);
  }
  const std::string edit = "(I" + std::to_string(width) + ")";
  std::string row;
  for (int j = 1; j <= npts; ++j) {
    const float r = counts[static_cast<std::size_t>(j - 1)];
    const std::string count =
        std::fabs(r) < largest_count ? rt::fmt(edit, static_cast<int>(r)) : std::string(width, '*');
    if (!export_line_written(name, count, j)) return;
    row += count;
    if (j % 10 == 0 || j == npts) {
      lines.push_back(row);
      row.clear();
    }
  }
  if (!write_export_file(name, lines)) return;
  if (!cmd)
    info_box = message_box(" The " + name + " has been created: it contains " + rt::fmt("(I5)", npts) + " points", caption);
}

void save_as_single_scans() {
  if (Npat < 1) return;
  const Name_Directory nd = get_name_directory(data_file(1).name);
  if (!nd.dir.empty()) data_directory = with_final_separator(nd.dir);
  const std::string base = rt::file_code(nd.name, rt::Dot::last);
  int digits = 1;
  for (long long limit = 10; digits < 9 && Npat >= limit; limit *= 10) ++digits;
  std::vector<std::string> buffer;
  for (int k = 1; k <= Npat; ++k) {
    std::string number = std::to_string(k);
    number.insert(0, static_cast<std::size_t>(std::max(0, digits - static_cast<int>(number.size()))), '0');
    const std::string scan = base + "_s" + number + ".dat";
    const bool warm = temperature.allocated() && k <= temperature.ubound() && temperature(k) > 0.01f;
    std::vector<std::string> lines{"! File created by Curvane ",
                                   "! INITIAL .UXD FILE: " + tr(scroll_name.raw),
                                   "! SCAN #:            " + rt::fmt("(I4)", k),
                                   "! TESSARO format:   INSTRM_10 (X,Y,sig)",
                                   "! DATE:              " + tr(experiment_date),
                                   "! SAMPLE:            " + tr(legend_main.text),
                                   "! DIFFRACTOMETER:    ",
                                   "! WAVE (A):          " + rt::fmt("(F10.5)", longueur_d_onde(1))};
    if (warm) lines.push_back("! TEMPERATURE        " + rt::fmt("(F7.2)", temperature(k)));
    lines.push_back("! NUMBER OF DATA:    " + rt::fmt("(I6)", nombre_de_points(k)));
    lines.push_back("! ");
    // The counting sigma of a count (none below zero); X, Y and sigma in
    // fifteen columns each, with five decimals or the more that keep
    // their digits.
    const int m = nombre_de_points(k);
    const auto counting_sigma = [k](int i) { return std::sqrt(std::max(Y(i, k), 0.0f)); };
    const std::string format = "(1X," + column_edit(m, [k](int i) { return X(i, k); }, 5, 15) + "," +
                               column_edit(m, [k](int i) { return Y(i, k); }, 5, 15) + "," +
                               column_edit(m, counting_sigma, 5, 15) + ")";
    for (int i = 1; i <= m; ++i) {
      lines.push_back(rt::fmt(format, X(i, k), Y(i, k), counting_sigma(i)));
      if (!export_line_written(nd.dir + scan, lines.back(), i)) return;
    }
    if (!write_export_file(nd.dir + scan, lines)) return;
    buffer.push_back(warm ? scan + rt::fmt("(5X,F7.2)", temperature(k)) : scan);
  }
  if (!write_export_file(nd.dir + base + "_scans.buf", buffer)) return;
  info_box = message_box(rt::fmt("(I4)", Npat) + " individual scan files have been created (INSTRM10 format).", caption);
}

}  // namespace curvane
