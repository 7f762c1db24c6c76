/*
 * Runs the user's commands on plot files by joining the readers and writers to the dialogs, the
 * log and the redraw. An opening command logs itself, asks for a file, calls the reader and looks
 * at the shared Lecture_ok; a refusal is shown from the message the reader left, and success ends
 * in a redraw. The .CVQ route goes further, since that file names data files that are loaded again
 * before their shifts, multipliers and offsets are applied. The application's side is reached
 * through command_hooks, and hooks that are not set are passed over. The saving commands log and
 * hand over to the writers.
 */
#include "curvane/model/plotfiles/plot_file_commands.h"

#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "curvane/model/plot/curve_moves.h"
#include "curvane/model/plot/plot_state.h"
#include "curvane/model/plotfiles/cvq_file.h"
#include "curvane/model/plotfiles/pgf_file.h"
#include "curvane/model/plotfiles/plot_files.h"
#include "curvane/model/shell/commands.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/log_file.h"
#include "curvane/model/shell/macros.h"
#include "curvane/model/shell/reading_entry.h"
#include "platform/runtime/ftext.h"

namespace curvane {

namespace {

void log_line(std::string_view text) {
  if (log_file) write_log_file(text);
}
// Calling an empty std::function throws, so an unset hook is skipped here.
void call(const std::function<void()>& f) {
  if (f) f();
}

// The open dialog with a filter of its own (the patterns' filter kept).
std::optional<std::string> choose_file(std::string_view title, const char* description, const char* pattern,
                                       const std::string& name) {
  // Gives no value when there is no dialog, when it is cancelled or when the name is blank, so
  // callers have one case to test.
  if (!command_hooks.select_open_file) return std::nullopt;
  // The filter is shared state that the dialog reads; it is put back right after the call so that
  // the next pattern dialog finds its own.
  const std::array<std::string, 2> kept = file_filter;
  file_filter = {description, pattern};
  std::optional<std::string> chosen = command_hooks.select_open_file(name, title);
  file_filter = kept;
  if (chosen && rt::trim(*chosen).empty()) chosen.reset();
  return chosen;
}

void refused(const std::string& file) { message_box(plot_file_refusal(file), message_caption); }

}  // namespace

void open_cvq_file() {
  log_line("> Open a Curvane file:");
  // The reset comes before the dialog, so a cancelled choice leaves the reset state and not the
  // former plot.
  call(command_hooks.reinitialisation);
  const std::optional<std::string> chosen =
      choose_file("Select a template file:", "Curvane file", "*.cvq", scroll_name.cvq);
  if (!chosen) return;
  current_file_name = *chosen;
  // Kept apart because the loop below puts the name of each data file in current_file_name; the
  // messages and the final state need the plot file's name.
  const std::string plot_file = *chosen;
  lecture_fichier_cvq();
  if (!Lecture_ok) {
    refused(plot_file);
    call(command_hooks.reinitialisation);
    return;
  }
  fichier_tampon = fichier_cvq = true;
  // The listed files, reloaded in their order with their titles.
  struct Listed {
    std::string name, title;
    int format;
    float mult_X, mult_Y, offset_X, offset_Y;
  };
  // The values are copied out first because the reloading reuses the same data_file slots and the
  // pattern counters.
  std::vector<Listed> list;
  // A Rietveld plot reloads from pattern 3 on. The list still holds entries 1 and 2, so entry n -
  // 1 belongs to pattern n in both cases: with five patterns, Npat restarts at 2 and the loop
  // loads 3, 4 and 5.
  const int first = file_type.RIETVELD ? 3 : 1;
  for (int n = 1; n <= nb_pattern_to_plot; ++n)
    list.push_back({data_file(n).name, data_file(n).title, data_file(n).format, total_coef_mult_X(n),
                    total_coef_mult_Y(n), total_offset_X(n), total_offset_Y(n)});
  // The readers give the axes their stock titles: the plot's come back.
  const std::string titles[] = {legend_main.text, legend_X.text, legend_Y.text};
  Npat = nb_pattern_to_plot = first - 1;
  for (int n = first; n <= static_cast<int>(list.size()); ++n) {
    const Listed& l = list[static_cast<std::size_t>(n - 1)];
    // A buffer-file load: the slot is counted here, not by the reader.
    Npat = nb_pattern_to_plot = n;
    current_file_name = l.name;
    Num_file_format = l.format;
    const bool readable = l.format >= file_format.PAT_start && l.format <= file_format.RAW_end;
    if (readable) read_pattern_file();
    // A format outside the known range is refused without calling a reader. A reader that leaves
    // Npat different from n has not filled exactly this slot, which counts as a failure too.
    if (!readable || !Lecture_ok || Npat != n) {
      message_line = "\"File_name  format ...\" (" + get_name_directory(l.name).name + ")";
      refused(plot_file);
      fichier_tampon = fichier_cvq = false;
      call(command_hooks.reinitialisation);
      return;
    }
    // Set after the read, so that what the reader puts in the slot does not replace the saved
    // title, multipliers and offsets.
    data_file(n).title = l.title;
    total_coef_mult_X(n) = l.mult_X, total_coef_mult_Y(n) = l.mult_Y;
    total_offset_X(n) = l.offset_X, total_offset_Y(n) = l.offset_Y;
  }
  current_file_name = plot_file;
  legend_main.text = titles[0], legend_X.text = titles[1], legend_Y.text = titles[2];
  if (total_shift_x != 0.0f) shift_calc("X", total_shift_x);
  if (total_shift_y != 0.0f) shift_calc("Y", total_shift_y);
  // The multiplier acts before the offset: an X of 10 with a multiplier of 2 is 20 when
  // offset_calc runs. Offsets of at most 1.0e-6 in size count as none.
  for (int n = first; n <= Npat; ++n) {
    for (int i = 1; i <= nombre_de_points(n); ++i) {
      X(i, n) *= total_coef_mult_X(n);
      Y(i, n) *= total_coef_mult_Y(n);
    }
    if (std::fabs(total_offset_X(n)) > 1.0e-6f) offset_calc("X", total_offset_X(n), n);
    if (std::fabs(total_offset_Y(n)) > 1.0e-6f) offset_calc("Y", total_offset_Y(n), n);
  }
  call(command_hooks.dessin);
  call(command_hooks.modification_menus);
}

void open_pgf_file() {
  log_line("> Open a Curvane .PGF file:");
  call(command_hooks.reinitialisation);
  const std::optional<std::string> chosen =
      choose_file("Select a Curvane .PGF file:", "Curvane file (*.PGF)", "*.pgf", scroll_name.pgf);
  if (!chosen) return;
  // The name and folder are remembered before the read, so they stay even when the file is
  // refused.
  scroll_name.pgf = current_file_name = *chosen;
  data_directory = get_name_directory(*chosen).dir;
  lecture_fichier_pgf("PGF");
  if (!Lecture_ok) {
    if (plot_file_refusal_due()) refused(*chosen);
    call(command_hooks.reinitialisation);
    return;
  }
  // Set only after a good read; select_plot_features tests it to leave current_file alone for most
  // plots that came from a .PGF file.
  fichier_pgf = true;
  call(command_hooks.dessin);
  call(command_hooks.modification_menus);
}

void save_cvq_file() {
  log_line("> Save current plot as a .CVQ file");
  save_as_cvq();
}

void save_pgf_file() {
  log_line("> Save current plot as a .PGF file");
  save_as_pgf("save");
}

void save_prf_template() {
  log_line("> Save current plot as a PRF template file");
  save_as_pgf("PRF_template");
}

// Unlike the other opening commands this one does no reset, before or after a failure, because the
// template is laid over the data already loaded.
void open_prf_template() {
  log_line("> Open a PRF template file:");
  const std::optional<std::string> chosen =
      choose_file("Select a PRF template file (.TPL)", "PRF template file (*.TPL)", "*.TPL", scroll_name.TPL);
  if (!chosen) return;
  scroll_name.TPL = *chosen;
  lecture_fichier_pgf("TPL");
  if (!Lecture_ok) {
    if (plot_file_refusal_due()) refused(*chosen);
    return;
  }
  call(command_hooks.dessin);
}

}  // namespace curvane
