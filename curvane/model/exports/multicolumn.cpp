// The multicolumn exports: the XYN file (the patterns side by side, one
// row per point index, optional X and Y columns per pattern, fillers where
// a pattern has no value) and the XYY file (one X column and a column per
// selected pattern, tab-separated, the points of each pattern in turn).
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "curvane/model/exports/export_texts.h"
#include "curvane/model/exports/exports.h"
#include "curvane/model/plot/plot_state.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/macros.h"
#include "platform/runtime/file_code.h"
#include "platform/runtime/format.h"

namespace curvane {

namespace {

using namespace exports_text;

constexpr char tab = '\t';

// A column of the files: its values in fifteen columns, with five
// decimals or the more that keep their digits (a fine abscissa, a
// normalised intensity), wider where a value needs it; a point a pattern
// does not have is a filler of zeros as wide.
struct Column {
  std::string format = "(F15.5)";
  int width = 15;
  Column() = default;
  explicit Column(const std::string& edit) : format("(" + edit + ")"), width(edit_width(edit)) {}
  std::string cell(float v) const { return rt::fmt(format, v); }
  std::string filler() const { return " " + std::string(static_cast<std::size_t>(width), '0'); }
};
Column column_of(int points, const std::function<float(int)>& value) { return Column(column_edit(points, value, 5, 15)); }
// A point is written when it lies in the plot's X range, its ends
// included: the first and last points of a whole pattern stand on them.
bool in_plot_range(float x) { return first_X <= x && x <= last_X; }
// Pattern k's own sigmas are held: it has sigmas and a column of its own,
// or the one column while it is the only pattern (the readers write that
// column for every pattern, so with several it holds the last one read).
bool own_sigmas(int k) {
  if (!sigma.allocated() || k < sigma.lbound() || k > sigma.ubound() || !sigma(k)) return false;
  if (sigY.cols() > 1) return k <= sigY.cols();
  return k == 1 && Npat + sup == 1;
}
float sigma_at(int i, int k) { return i <= sigY.rows() ? sigY(i, sigY.cols() > 1 ? k : 1) : 0.0f; }

// With error bars on, the columns of sigmas that are not known are left
// out; the user is told which.
std::vector<bool> kept_sigmas(const std::vector<int>& patterns) {
  std::vector<bool> kept;
  std::string missing;
  for (int k : patterns) {
    kept.push_back(trace_sigma && own_sigmas(k));
    if (trace_sigma && !kept.back()) missing += (missing.empty() ? "" : ", ") + tr(data_file(k).title);
  }
  if (!missing.empty())
    message_box(" The sigmas of " + missing + " are not known: their columns are left out", caption);
  return kept;
}
std::string trimmed_line(const std::string& s) { return tr(s); }

// The title of a pattern right-aligned in a cell of w characters (at most
// w - 1 of it), and its sigma label "sig(...)" of the same width (at most
// w - 6 characters of the title).
struct Title_Cells {
  std::string value, sigma;
};
Title_Cells title_cells(std::string_view title, int w) {
  const std::string t = tr(title);
  int L = static_cast<int>(t.size()), a = 1, b = 1, L2 = w - 6;
  if (L < w) {
    a = w - L;
    if (L < w - 5) b = w - 5 - L, L2 = L;
  } else {
    L = w - 1;
  }
  const auto blanks = [](int n) { return std::string(static_cast<std::size_t>(n), ' '); };
  return {blanks(a) + t.substr(0, static_cast<std::size_t>(L)),
          blanks(b) + "sig(" + t.substr(0, static_cast<std::size_t>(L2)) + ")"};
}

// The Save dialog of the two files: the remembered name, or the name of
// the pattern on screen with the extension given.
std::optional<std::string> chosen_multi_file(std::string& remembered, std::string_view lower_ext,
                                             std::string_view description, std::string_view pattern) {
  std::string proposed = remembered;
  if (tr(proposed).empty() && num_file_on_screen >= 1) {
    const Name_Directory nd = get_name_directory(data_file(num_file_on_screen).name);
    if (!nd.dir.empty()) data_directory = with_final_separator(nd.dir);
    proposed = rt::file_code(nd.name, rt::Dot::last) + std::string(lower_ext);
  }
  if (!export_hooks.save_file_name) return std::nullopt;
  const std::optional<std::string> chosen = export_hooks.save_file_name(
      proposed, "Select a file name to save the data:", data_directory, description, pattern);
  if (!chosen || tr(*chosen).empty()) return std::nullopt;
  return tr(*chosen);
}

void split_into_folder(const std::string& name) {
  const Name_Directory nd = get_name_directory(name);
  if (!nd.dir.empty()) data_directory = with_final_separator(nd.dir);
  fichier_reduit = nd.name;
}

// The header of one pattern on screen (the file, its format and
// wavelength, the axis titles) or of a sequential run.
void header_lines(std::vector<std::string>& lines, bool xyn) {
  if (nb_pattern_to_plot != 1) return;
  if (file_type.TSXSEQ_SEQ || file_type.TSXSEQ_hkl || file_type.TSXSEQ_dist) {
    lines.push_back("! Results of sequential run of Tessaro:");
    if (!tr(file_name.PCR).empty()) lines.push_back("! Initial PCR file:     " + tr(file_name.PCR));
    if (!tr(SEQ_dat_code).empty()) lines.push_back("! Data code:            " + tr(SEQ_dat_code));
    if (!tr(SEQ_first_datafile).empty()) lines.push_back("! First data file:      " + tr(SEQ_first_datafile));
    if (!tr(SEQ_last_datafile).empty()) lines.push_back("! Last data file:       " + tr(SEQ_last_datafile));
    if (SEQ_nb_datafile != 0) lines.push_back("! Number of data files: " + rt::fmt("(I4)", SEQ_nb_datafile));
    if (!tr(legend_X.text).empty()) lines.push_back("! X legend:             " + tr(legend_X.text));
    return;
  }
  const int n = num_file_on_screen;
  lines.push_back((xyn ? "! Initial file:   " : "! initial file:   ") + tr(data_file(n).name));
  lines.push_back((xyn ? "! Initial format: " : "! initial format: ") + rt::fmt("(I3)", data_file(n).format));
  if (data_2theta) lines.push_back("! WAVE : " + rt::fmt("(F10.5)", longueur_d_onde(n)));
  lines.push_back("! X_data : " + legend_X.text);
  lines.push_back("! Y_data : " + legend_Y.text);
  lines.push_back("!" + dashes(80));
}

void common_end() {
  info_box = message_box(" The multicolumns " + fichier_reduit + " file has been created", caption);
  log_if("> Save data in " + fichier_reduit);
  log_if(std::string(10, ' ') + sup_comment);
}

}  // namespace

void save_as_multi_file() {
  const int m = Npat + sup;
  if (Npat < 1) return;
  std::vector<bool> save_x(static_cast<std::size_t>(m), false), save_y(static_cast<std::size_t>(m), false);
  nb_item = 3 * m + 3;
  click_on_ok = false;
  if (export_hooks.save_colonnes_dialog_box) export_hooks.save_colonnes_dialog_box(save_x, save_y);
  if (!click_on_ok) return;
  save_x.resize(static_cast<std::size_t>(m), false);
  save_y.resize(static_cast<std::size_t>(m), false);
  const std::optional<std::string> chosen = chosen_multi_file(scroll_name.XYN, ".xyn", "Multicolumns files", "*.XYN");
  if (!chosen) return;
  split_into_folder(*chosen);
  const std::string name = test_extension(*chosen, ".XYN");
  scroll_name.XYN = name;
  std::vector<int> written;
  for (int k = 1; k <= m; ++k)
    if (save_y[static_cast<std::size_t>(k - 1)]) written.push_back(k);
  const std::vector<bool> kept = kept_sigmas(written);
  std::vector<bool> with_sigma(static_cast<std::size_t>(m), false);
  for (std::size_t j = 0; j < written.size(); ++j) with_sigma[static_cast<std::size_t>(written[j] - 1)] = kept[j];
  std::vector<std::string> lines{"! XYN file created by Curvane"};
  header_lines(lines, true);
  // The title line: each label ends a 16-character cell.
  std::string title = "!";
  for (int k = 1; k <= m; ++k) {
    const std::size_t at = static_cast<std::size_t>(k - 1);
    if (save_x[at]) {
      const std::string digits = std::to_string(k);
      const std::string label = (k < 10 ? "  X_" : k < 100 ? " X_" : "X_") + digits;
      title = trimmed_line(title) + std::string(title == "!" ? 10 : 11, ' ') + label;
    }
    if (save_y[at]) {
      const Title_Cells c = title_cells(data_file(k).title, 16);
      title = trimmed_line(title) + c.value;
      if (with_sigma[at]) title = trimmed_line(title) + c.sigma;
    }
  }
  lines.push_back(trimmed_line(title));
  // Each pattern's columns over the points they write.
  constexpr float none = std::numeric_limits<float>::quiet_NaN();
  std::vector<Column> x_column, y_column, sigma_column;
  for (int k = 1; k <= m; ++k) {
    const int points = nombre_de_points(k);
    x_column.push_back(column_of(points, [k](int i) { return X(i, k); }));
    y_column.push_back(column_of(points, [k](int i) { return in_plot_range(X(i, k)) ? Y(i, k) : none; }));
    sigma_column.push_back(with_sigma[static_cast<std::size_t>(k - 1)]
                               ? column_of(points, [k](int i) { return in_plot_range(X(i, k)) ? sigma_at(i, k) : none; })
                               : Column());
  }
  for (int i = 1;; ++i) {
    int shorter = 0;
    for (int k = 1; k <= m; ++k)
      if (nombre_de_points(k) < i) ++shorter;
    if (m - shorter < 1) break;
    std::string line;
    int counted = 0;
    for (int k = 1; k <= m; ++k) {
      const std::size_t at = static_cast<std::size_t>(k - 1);
      const bool has = nombre_de_points(k) >= i;
      if (save_x[at]) {
        std::string cell = x_column[at].filler();
        if (has) cell = " " + x_column[at].cell(X(i, k)), ++counted;
        line = trimmed_line(line) + cell;
      }
      if (save_y[at]) {
        std::string cell;
        if (has && in_plot_range(X(i, k))) {
          cell = " " + y_column[at].cell(Y(i, k));
          ++counted;
          if (with_sigma[at]) cell += " " + sigma_column[at].cell(sigma_at(i, k)), ++counted;
        } else {
          cell = y_column[at].filler();
          if (with_sigma[at]) cell += sigma_column[at].filler();
        }
        line = trimmed_line(line) + cell;
      }
    }
    if (counted > 0) lines.push_back(trimmed_line(line));
  }
  if (!write_export_file(name, lines)) return;
  common_end();
}

void save_as_xyy_file() {
  const int m = Npat + sup;
  if (Npat < 1) return;
  std::vector<bool> save_y(static_cast<std::size_t>(m), false);
  nb_item = 2 * m + 3;
  click_on_ok = false;
  if (export_hooks.save_colonnes_yy_dialog_box) export_hooks.save_colonnes_yy_dialog_box(save_y);
  if (!click_on_ok) return;
  save_y.resize(static_cast<std::size_t>(m), false);
  const std::optional<std::string> chosen = chosen_multi_file(scroll_name.XYY, ".xyy", "XYY files", "*.XYY");
  if (!chosen) return;
  const std::string name = test_extension(*chosen, ".XYY");
  split_into_folder(name);
  scroll_name.XYY = name;
  std::vector<std::string> lines{"! XYY file created by Curvane"};
  header_lines(lines, false);
  // Every curve the dialog offers: the patterns and the curves computed
  // from them.
  std::vector<int> index_pat;
  for (int k = 1; k <= m; ++k)
    if (save_y[static_cast<std::size_t>(k - 1)]) index_pat.push_back(k);
  const std::vector<bool> kept = kept_sigmas(index_pat);
  // Each pattern's first column (after X's), its sigma's beside it.
  std::vector<int> column;
  int ncol = 1;
  std::string cells;
  for (std::size_t j = 0; j < index_pat.size(); ++j) {
    column.push_back(ncol);
    ncol += kept[j] ? 2 : 1;
    const Title_Cells c = title_cells(data_file(index_pat[j]).title, 15);
    std::string cell = tab + c.value;
    if (kept[j]) cell += tab + c.sigma;
    cells = trimmed_line(cells) + cell;
  }
  const std::string legend = tr(legend_X.text).substr(0, 14);
  lines.push_back("!" + std::string(15 - legend.size(), ' ') + legend + trimmed_line(cells));
  const int s = static_cast<int>(index_pat.size());
  const std::string empty_cell = tab + std::string(15, ' ');
  // One X column for every pattern written, a Y and a sigma column each,
  // over the points they write.
  constexpr float none = std::numeric_limits<float>::quiet_NaN();
  std::vector<float> xs;
  for (int p : index_pat)
    for (int i = 1; i <= nombre_de_points(p); ++i)
      if (in_plot_range(X(i, p))) xs.push_back(X(i, p));
  const Column x_column = column_of(static_cast<int>(xs.size()), [&xs](int i) { return xs[static_cast<std::size_t>(i - 1)]; });
  std::vector<Column> y_column, sigma_column;
  for (std::size_t j = 0; j < index_pat.size(); ++j) {
    const int p = index_pat[j];
    y_column.push_back(column_of(nombre_de_points(p), [p](int i) { return in_plot_range(X(i, p)) ? Y(i, p) : none; }));
    sigma_column.push_back(
        kept[j] ? column_of(nombre_de_points(p), [p](int i) { return in_plot_range(X(i, p)) ? sigma_at(i, p) : none; })
                : Column());
  }
  for (int j = 1; j <= s; ++j) {
    const int p = index_pat[static_cast<std::size_t>(j - 1)];
    for (int i = 1; i <= nombre_de_points(p); ++i) {
      const float x = X(i, p);
      if (!in_plot_range(x)) continue;
      std::vector<std::string> row(static_cast<std::size_t>(ncol), empty_cell);
      row[0] = " " + x_column.cell(x);
      const std::size_t at = static_cast<std::size_t>(column[static_cast<std::size_t>(j - 1)]);
      row[at] = tab + y_column[static_cast<std::size_t>(j - 1)].cell(Y(i, p));
      if (kept[static_cast<std::size_t>(j - 1)]) row[at + 1] = tab + sigma_column[static_cast<std::size_t>(j - 1)].cell(sigma_at(i, p));
      std::string line;
      for (const std::string& c : row) line += c;
      lines.push_back(line);
    }
  }
  if (!write_export_file(name, lines)) return;
  common_end();
}

}  // namespace curvane
