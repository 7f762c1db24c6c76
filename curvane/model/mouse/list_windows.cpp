/*
 * Turns the shared lists and the per-curve data into text lines for the list windows. The three
 * write functions format entries 1 to n through at, which tolerates lists shorter than n.
 * display_file_infos_lines builds a title and one line per loaded curve from the shared file-type
 * flags, and warning_no_file fills info_box and the log. The lines are returned, not shown here.
 */
#include "curvane/model/mouse/list_windows.h"

#include "curvane/model/mouse/mouse_state.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/log_file.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"

namespace curvane {

namespace {
// Index 1 is the first entry. An index outside the list gives 0, so asking for more rows than a
// list holds prints zeros instead of reading past its end.
float at(const std::vector<float>& v, int i) {
  return i >= 1 && static_cast<std::size_t>(i) <= v.size() ? v[static_cast<std::size_t>(i - 1)] : 0.0f;
}
}  // namespace

std::vector<std::string> write_background_window(int n) {
  // The early return also leaves BG_num as it was.
  if (peak_search) return {};
  std::vector<std::string> lines{" ", "!         background_position   background_value"};
  for (int i = 1; i <= n; ++i)
    lines.push_back(rt::fmt("(2X,I3,2(2X,F12.5))", i, at(background_X.vec(), i), at(background_Y.vec(), i)));
  BG_num = n;
  return lines;
}

std::vector<std::string> write_peaks_window(int n) {
  std::vector<std::string> lines{" ", "! peak    peak_position   peak_intensity   background"};
  for (int i = 1; i <= n; ++i)
    lines.push_back(
        rt::fmt("(2X,I3,3(2X,F12.5))", i, at(position_pic.vec(), i), at(intensite_pic.vec(), i), at(background_pic.vec(), i)));
  return lines;
}

std::vector<std::string> write_selected_points_window(int n) {
  std::vector<std::string> lines{" ", "! peak    peak_position   peak_intensity"};
  for (int i = 1; i <= n; ++i)
    lines.push_back(rt::fmt("(2X,I3,2(2X,F12.5))", i, at(select_point_X, i), at(select_point_Y, i)));
  return lines;
}

file_infos_t display_file_infos_lines() {
  // Rows follow the data kind, columns follow X_space - 1.
  static const char* kinds[3][5] = {
      {"Constant wavelength data: plot in 2theta (deg.) space:", "Constant wavelength data: plot in Q(A-1) space",
       "Constant wavelength data: plot in d(A) space", "Constant wavelength data: plot in sinTheta/lambda (A-1) space",
       "Constant wavelength data: plot in 1/d (A-1) space"},
      {"Time of flight data: plot in t.o.f. (microsec.) space:", "Time of flight data: plot in Q(A-1) space",
       "Time of flight data: plot in d(A) space", "Time of flight data: plot in sinTheta/lambda (A-1) space",
       "Time of flight data: plot in 1/d (A-1) space"},
      {"Energy dispersive data: plot in energy (KeV) space:", "Energy dispersive data: plot in Q(A-1) space",
       "Energy dispersive data: plot in d(A) space", "Energy dispersive data: plot in sinTheta/lambda (A-1) space",
       "Energy dispersive data: plot in 1/d (A-1) space"}};
  file_infos_t f;
  // X_space 3 gives column 2, the d(A) title; a value outside 1 to 5 falls back to the first
  // column.
  const int space = X_space >= 1 && X_space <= 5 ? X_space - 1 : 0;
  // The first flag set in this order decides. With none set, -1 selects the general title and
  // keeps kinds from being indexed.
  const int kind = data_2theta ? 0 : data_tof ? 1 : data_energy ? 2 : -1;
  f.title = kind < 0 ? "Data file infos:" : kinds[kind][space];
  f.lines.push_back(std::string(6, ' ') + "File_name" + std::string(5, ' ') + "data_format" + std::string(13, ' ') +
                    "points" + std::string(11, ' ') + "Ymin" + std::string(13, ' ') + "Ymax" + std::string(13, ' ') +
                    "Xmin" + std::string(13, ' ') + "Xmax");
  f.lines.emplace_back("   ");
  const file_format_t formats;
  for (int i = 1; i <= Npat; ++i) {
    const int n = data_file(i).format;
    // Gives an empty text when the index lies outside the table. For the three tables with a start
    // number, a format equal to that number becomes index 1.
    auto described = [n](const rt::Array1<file_kind_t>& table, int index) {
      return index >= table.lbound() && index <= table.ubound() ? table(index).type : std::string();
    };
    std::string type;
    const bool plain = !file_type.RIETVELD && !file_type.MIC && !file_type.RAW;
    if (file_type.RIETVELD)
      type = described(prof_fit_file, n - formats.PROF_start + 1);
    else if (file_type.MIC)
      type = described(MIC_file, n - formats.MIC_start + 1);
    else if (file_type.RAW)
      type = described(curvane_raw_data_file, n - formats.RAW_start + 1);
    else
      type = described(curvane_data_file, n);
    std::string line = rt::fmt("(1X,I3,2X,A,2X,A,2X,I6,4(2X,F15.5))", i, rt::ftext(12, data_file(i).title),
                               rt::ftext(22, type), nombre_de_points(i), Ymin(i), Ymax(i), Xmin(i), Xmax(i));
    if (plain) {
      // Plain files get one more column, the sum of the curve's ordinates; a curve without points
      // gives 0.
      float sum = 0.0f;
      for (int j = 1; j <= nombre_de_points(i); ++j) sum += Y(j, i);
      line += rt::fmt("(2X,F15.5)", sum);
    }
    f.lines.push_back(line.substr(0, 256));
  }
  return f;
}

void warning_no_file() {
  info_box = message_box("! No data on screen!", "CURVANE WARNING !");
  // The box is set whether or not the log is on.
  if (log_file) {
    write_log_file(" => WARNING: ! No data on screen!");
    write_log_file(" ");
  }
}

}  // namespace curvane
