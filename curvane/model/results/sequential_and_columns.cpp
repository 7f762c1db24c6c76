// The sequential microstructure file of a series of refinements (one
// point a data file: the size or strain of one reflection), and the
// TAB-separated multicolumn table (one pattern a block of lines with
// their Y in one column).
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "curvane/model/files/data_lines.h"
#include "curvane/model/files/reallocation.h"
#include "curvane/model/plot/plot_state.h"
#include "curvane/model/results/microstructure.h"
#include "curvane/model/results/profile_result.h"
#include "curvane/model/results/results_state.h"
#include "curvane/model/shell/commands.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/macros.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/memory_guard.h"
#include "platform/runtime/units.h"

namespace curvane {

namespace {

using results_detail::bad_line;

std::string adjusted(std::string_view line) { return std::string(rt::trim(rt::adjustl(line))); }

// The lines of a file; false after the box of a file that cannot be read.
bool file_lines(const std::string& name, std::vector<std::string>& lines) {
  const std::string shown = current_file_name;
  current_file_name = name;
  const bool ok = files_detail::open_data_file(name) && results_detail::read_all_lines(lines);
  rt::close_unit(files_detail::data_unit);
  current_file_name = shown;
  return ok;
}

// The refusal of a line of the file `name` (named in the box).
bool refuse_in(const std::string& name, std::string_view text, int line) {
  const std::string shown = current_file_name;
  current_file_name = name;
  bad_line(text, line);
  current_file_name = shown;
  return false;
}

// ------------------------------------------------------------- sequential

constexpr std::string_view column_header =
    "!    s=1/d     HGo       HGi       HLo       HLi       betaG     betaL      beta    betaVo  App-size Max-strain";

bool is_column_header(const std::string& line) { return adjusted(line).compare(0, column_header.size(), column_header) == 0; }

// The reflection lines of the first block: their index texts.
bool reflection_list(const std::string& name, const std::vector<std::string>& lines, std::vector<std::string>& hkl) {
  std::size_t at = 0;
  while (at < lines.size() && !is_column_header(lines[at])) ++at;
  if (at == lines.size())
    return refuse_in(name, "! No column-header line of a microstructure block !", static_cast<int>(lines.size()));
  for (++at;; ++at) {
    if (at == lines.size())
      return refuse_in(name, "! The reflection list ends without its blank line !", static_cast<int>(at));
    if (adjusted(lines[at]).empty()) return true;
    const std::vector<std::string> w = results_detail::words(lines[at]);
    std::optional<int> h, k, l;
    if (w.size() >= 14) {
      h = results_detail::whole_number(w[11]);
      k = results_detail::whole_number(w[12]);
      l = results_detail::whole_number(w[13]);
    }
    if (!h || !k || !l) return refuse_in(name, "! A reflection line without its h, k, l !", static_cast<int>(at) + 1);
    hkl.push_back(results_detail::hkl_text(*h, *k, *l, 4));
  }
}

// The series of the file: its count of data files and, for the
// reflection `selected` (1 .. nb_ref; 0: every one checked, none kept),
// its size or strain in each block. false after the box (none for no
// data file: the count 0 left in n).
bool series_values(const std::string& name, const std::vector<std::string>& lines, int nb_ref, int selected,
                   bool size, int limit, int& n, std::vector<float>& y) {
  n = -1;
  const std::size_t colon = lines.size() >= 2 ? lines[1].find(':') : std::string::npos;
  if (colon == std::string::npos || lines[1].find("Number of data files:") == std::string::npos)
    return refuse_in(name, "! The second line holds no \"Number of data files:\" !", 2);
  const std::vector<std::string> after = results_detail::words(lines[1].substr(colon + 1));
  const std::optional<int> count = after.empty() ? std::nullopt : results_detail::whole_number(after.front());
  if (!count || *count < 0) return refuse_in(name, "! The number of data files is not a number !", 2);
  n = *count;
  if (n == 0) return false;
  if (n > limit) {
    const std::string shown = current_file_name;
    current_file_name = name;
    results_detail::refuse_points(n);
    current_file_name = shown;
    return false;
  }
  std::size_t at = 2;
  for (int j = 1; j <= n; ++j) {
    while (at < lines.size() && !is_column_header(lines[at])) ++at;
    if (at == lines.size())
      return refuse_in(name, "! The file ends before the block of data file " + std::to_string(j) + " !",
                       static_cast<int>(lines.size()));
    for (int r = 1; r <= nb_ref; ++r) {
      ++at;
      const std::vector<std::string> w =
          at < lines.size() ? results_detail::words(lines[at]) : std::vector<std::string>{};
      const int line = static_cast<int>(std::min(at, lines.size())) + 1;
      if (w.size() < 14) return refuse_in(name, "! A reflection line of fewer than 14 words !", line);
      if (selected != 0 && r != selected) continue;
      for (const bool quantity : {true, false}) {
        if (selected != 0 && quantity != size) continue;
        const std::optional<float> v = results_detail::number(w[quantity ? 9 : 10]);
        if (!v) return refuse_in(name, quantity ? "! The size is not a number !" : "! The strain is not a number !", line);
        if (selected != 0) y.push_back(*v);
      }
    }
  }
  return true;
}

}  // namespace

void lecture_seq_mic(std::string_view phase) {
  const std::string name = scroll_name.TSXSEQ_mic;
  std::vector<std::string> lines, hkl;
  if (!file_lines(name, lines) || !reflection_list(name, lines, hkl)) {
    Lecture_ok = false;
    return;
  }
  if (static_cast<int>(hkl.size()) > std::max(H_ref.size(), 1000)) {
    const std::string shown = current_file_name;
    current_file_name = name;
    results_detail::too_many("Reflections", static_cast<int>(hkl.size()), std::max(H_ref.size(), 1000), 1);
    current_file_name = shown;
    return;
  }
  // The whole series checked before anything loaded is touched.
  int n = 0;
  std::vector<float> none;
  const int limit = Npat == 0 ? 1000 : MaxPoints;
  if (!series_values(name, lines, static_cast<int>(hkl.size()), 0, true, limit, n, none)) {
    if (n == 0) message_box("Number of data files = 0 !", "Curvane");
    Lecture_ok = false;
    return;
  }
  ++Npat;
  if (Npat == 1) {
    // The first sequential curve: the program reset to 1000 curves of 1000
    // points, what names the series kept.
    const std::string mic = scroll_name.TSXSEQ_mic, folder = data_directory, x_title = legend_X.text;
    const file_name_t names = file_name;
    const bool seq = file_type.TSXSEQ_mic;
    const int selected = TSXSEQ.selected_hkl;
    reallocate_patterns(1000, 1000);
    scroll_name.TSXSEQ_mic = mic;
    file_name = names;
    file_type.TSXSEQ_mic = seq;
    data_directory = folder;
    legend_X.text = x_title;
    TSXSEQ.selected_hkl = selected;
    current_file_name = mic;
    Npat = 1;
  }
  if (!sigma_arrays) {
    sigma_arrays = true;
    allocate_sigma_arrays();
    sigma.fill(false);
    raw_sigma.fill(false);
  }
  if (H_ref.size() < static_cast<int>(hkl.size())) H_ref.resize(static_cast<int>(hkl.size()));
  TSXSEQ.nb_ref = static_cast<int>(hkl.size());
  for (int r = 1; r <= TSXSEQ.nb_ref; ++r) H_ref(r).hkl = hkl[static_cast<std::size_t>(r - 1)];
  click_on_ok = true;
  if (results_hooks.mic_hkl_list_dialog_box) {
    click_on_ok = false;
    results_hooks.mic_hkl_list_dialog_box(phase);
  }
  if (!click_on_ok) {
    --Npat;
    return;
  }
  if (TSXSEQ.selected_hkl < 1 || TSXSEQ.selected_hkl > TSXSEQ.nb_ref) TSXSEQ.selected_hkl = 1;
  if (TSXSEQ.mode != "Size" && TSXSEQ.mode != "Max_strain") TSXSEQ.mode = "Size";
  read_tsxseq_mic_file();
  if (!Lecture_ok) {
    --Npat;
    return;
  }
  if (shell_hooks.dessin) shell_hooks.dessin();
  if (command_hooks.modification_menus) command_hooks.modification_menus();
}

void read_tsxseq_mic_file() {
  const std::string name = scroll_name.TSXSEQ_mic;
  std::vector<std::string> lines;
  Lecture_ok = false;
  if (!file_lines(name, lines)) return;
  const bool size = TSXSEQ.mode == "Size";
  int n = 0;
  std::vector<float> y;
  if (!series_values(name, lines, TSXSEQ.nb_ref, TSXSEQ.selected_hkl, size, MaxPoints, n, y)) {
    if (n == 0) message_box("Number of data files = 0 !", "Curvane");
    return;
  }
  const int p = Npat;
  for (int j = 1; j <= n; ++j) {
    X(j, p) = static_cast<float>(j);
    Y(j, p) = y[static_cast<std::size_t>(j - 1)];
  }
  nombre_de_points(p) = n;
  data_file(p).title = std::string(rt::trim(H_ref(TSXSEQ.selected_hkl).hkl));
  legend_main.text = p == 1 ? data_file(p).title : std::string();
  legend_Y.text = size ? legend_size : legend_strain;
  SEQ_file_order = n == 1;
  if (SEQ_file_order) legend_X.text = legend_file_order;
  num_file_on_screen = p;
  file_type.TSXSEQ_mic = true;
  trace_sigma = false;
  sigma(p) = false;
  X_space = 0;
  nb_pattern_to_plot = p;
  Lecture_ok = true;
}

// ------------------------------------------------------------ multicolumn

int get_tab_nb(std::string_view line) { return static_cast<int>(std::count(line.begin(), line.end(), '\t')); }

namespace {

// A line, read whole however many columns it holds, split into n fields
// at its TAB characters, each of at most `width` characters (the titles
// 16; a number whole, as wide as the export writes it): a line of fewer
// TABs has blank fields before its last text.
std::vector<std::string> fields(std::string_view line, int n, std::size_t width = std::string_view::npos) {
  std::vector<std::string> f(static_cast<std::size_t>(n));
  std::string_view rest = line;
  for (int i = 0; i + 1 < n; ++i) {
    const std::size_t tab = rest.find('\t');
    if (tab == std::string_view::npos) continue;
    f[static_cast<std::size_t>(i)] = std::string(rest.substr(0, std::min(tab, width)));
    rest.remove_prefix(tab + 1);
  }
  f[static_cast<std::size_t>(n - 1)] = std::string(rest.substr(0, std::min(rest.size(), width)));
  return f;
}

struct Column_Pattern {
  std::string title;
  std::vector<float> x, y, sig;
  bool with_sigma = false;
};

std::optional<float> field_number(const std::string& f) {
  const std::vector<std::string> w = results_detail::words(f);
  return w.empty() ? std::nullopt : results_detail::number(w.front());
}

}  // namespace

void lecture_fichier_xyy(const std::function<void()>& before_load) {
  current_file_name = adjusted(current_file_name);
  const std::string name = current_file_name;
  std::vector<std::string> lines;
  if (!files_detail::open_data_file(name)) return;
  const bool read = results_detail::read_all_lines(lines);
  rt::close_unit(files_detail::data_unit);
  Lecture_ok = false;
  if (!read) return;
  const auto no_data = [&] { files_detail::refuse(name + " file contains no data !!", " => " + name + " file contains no data !!"); };
  if (lines.empty()) return no_data();
  // The header is the first line; comment lines before it (Curvane's own
  // export opens with its origin and the pattern's) are passed over to
  // the first comment line that holds a TAB.
  std::size_t header = 0;
  for (std::size_t at = 0; at < lines.size(); ++at) {
    const std::string l = rt::adjustl(lines[at]);
    if (l.empty() || l[0] != '!') break;
    if (get_tab_nb(l) > 0) {
      header = at;
      break;
    }
  }
  std::string head = std::string(rt::adjustl(lines[header]));
  if (!head.empty() && head[0] == '!') head.erase(0, 1);
  const int n = get_tab_nb(head) + 1;
  if (n < 2) {
    bad_line("! The header line holds no TAB character !", 1);
    return;
  }
  std::vector<std::string> titles = fields(head, n, 16);
  for (std::string& t : titles) t = adjusted(t);
  std::vector<bool> sigma_column(static_cast<std::size_t>(n), false);
  bool with_sigmas = false;
  for (int c = 0; c < n; ++c)
    if (l_case(titles[static_cast<std::size_t>(c)].substr(0, 4)) == "sig(") sigma_column[static_cast<std::size_t>(c)] = with_sigmas = true;

  // The whole table read before anything loaded is touched.
  std::vector<Column_Pattern> pats;
  int k = 0, p = 0;
  for (std::size_t at = header + 1; at < lines.size(); ++at) {
    const int line = static_cast<int>(at) + 1;
    if (rt::trim(lines[at]).empty()) continue;
    if (get_tab_nb(lines[at]) > n - 1) {
      bad_line("! A data line of more TAB characters than the header !", line);
      return;
    }
    const std::vector<std::string> f = fields(lines[at], n);
    for (int c = 2; c <= n; ++c)
      if (!rt::trim(f[static_cast<std::size_t>(c - 1)]).empty()) {
        k = c;
        break;
      }
    if (k == 0) {
      bad_line("! A data line without a Y value !", line);
      return;
    }
    const std::optional<float> x = field_number(f[0]), y = field_number(f[static_cast<std::size_t>(k - 1)]);
    if (!x || !y) {
      bad_line(!x ? "! The X field is blank or not a number !" : "! The Y field is blank or not a number !", line);
      return;
    }
    if (k != p) {
      p = k;
      pats.push_back({titles[static_cast<std::size_t>(k - 1)], {}, {}, {}, false});
    }
    Column_Pattern& cp = pats.back();
    cp.x.push_back(*x);
    cp.y.push_back(*y);
    float s = 0.0f;
    if (k < n && sigma_column[static_cast<std::size_t>(k)]) {
      const std::optional<float> v = field_number(f[static_cast<std::size_t>(k)]);
      if (!v) {
        bad_line("! The sigma field is blank or not a number !", line);
        return;
      }
      s = *v;
      cp.with_sigma = true;
    }
    cp.sig.push_back(s);
  }
  if (pats.empty()) return no_data();

  // The arrays are sized for the file: its patterns, with room for a
  // calculated curve after them, and its longest pattern; never below the
  // dimensions in force (the settings' after a reset) nor 1000 points. A
  // file the memory cannot hold is refused before anything is discarded.
  int longest = 0;
  for (const Column_Pattern& cp : pats) longest = std::max(longest, static_cast<int>(cp.x.size()));
  const int needed_courbes = static_cast<int>(pats.size()) + 2;
  std::string refusal;
  if (!rt::memory_fits(rt::bytes_for({3}, rt::bytes_for({longest, needed_courbes}, sizeof(float))),
                       std::to_string(pats.size()) + " patterns of up to " + std::to_string(longest) + " points",
                       name, &refusal)) {
    files_detail::refuse("! " + refusal + ": nothing was loaded from it; please split it into smaller files !",
                         " => ! " + refusal);
    return;
  }
  if (before_load) before_load();
  const bool xyy = file_type.XYY;
  const std::string folder = data_directory;
  reallocate_patterns(std::max(MaxCourbes, needed_courbes), std::max({1000, MaxPoints, longest}));
  file_type.XYY = xyy;
  data_directory = folder;
  current_file_name = file_name.XYY = name;
  fichier_reduit = get_name_directory(name).name;
  trace_sigma = with_sigmas;
  sigma_arrays = true;
  allocate_sigma_arrays();
  sigma.fill(false);
  raw_sigma.fill(false);
  Npat = static_cast<int>(pats.size());
  for (int q = 1; q <= Npat; ++q) {
    const Column_Pattern& cp = pats[static_cast<std::size_t>(q - 1)];
    for (int i = 1; i <= static_cast<int>(cp.x.size()); ++i) {
      X(i, q) = cp.x[static_cast<std::size_t>(i - 1)];
      Y(i, q) = cp.y[static_cast<std::size_t>(i - 1)];
      sigY(i, q) = cp.sig[static_cast<std::size_t>(i - 1)];
    }
    nombre_de_points(q) = static_cast<int>(cp.x.size());
    data_file(q).title = cp.title;
    data_file(q).name = name;
    data_file(q).format = file_format.XYY;
    sigma(q) = cp.with_sigma;
  }
  npts = nombre_de_points(Npat);
  nb_pattern_to_plot = Npat;
  num_file_on_screen = 1;
  legend_X.text = titles[0];
  change_legende = true;
  if (trace_sigma && !run_Curvane_by_command_line && command_hooks.menu_item_state) command_hooks.menu_item_state(213, 8);
  Lecture_ok = true;
}

}  // namespace curvane
