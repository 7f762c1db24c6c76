/*
 * Runs the commands that open a result file, from the dialogs to the redraw. Each one obtains a
 * path through chosen_file, leaves it and the format in shared globals, calls a reader and learns
 * the outcome from Lecture_ok; drawn then finishes a successful load. Path and format therefore
 * have to be in place before the reader runs. The Rietveld and microstructure commands reset, when
 * they do, before asking for the file, while the multicolumn command hands its reset to the reader
 * as a callback.
 */
#include "curvane/model/results/result_commands.h"

#include <optional>
#include <string>

#include "curvane/model/results/microstructure.h"
#include "curvane/model/results/results_reading.h"
#include "curvane/model/results/results_state.h"
#include "curvane/model/shell/commands.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/log_file.h"
#include "curvane/model/shell/macros.h"

namespace curvane {

namespace {

void call(const std::function<void()>& f) {
  if (f) f();
}

// The file chosen in the open dialog (nothing when cancelled), made the
// current file: its folder the data folder.
std::optional<std::string> chosen_file(std::string& remembered, std::string_view title) {
  // An empty hook gives the same answer as a cancelled dialog, so callers need only one test.
  if (!command_hooks.select_open_file) return std::nullopt;
  const std::optional<std::string> chosen = command_hooks.select_open_file(remembered, title);
  if (!chosen) return std::nullopt;
  // remembered refers to the caller's own scroll_name field, so each kind of file keeps its own
  // last path.
  remembered = scroll_name.selected = current_file_name = *chosen;
  const Name_Directory where = get_name_directory(*chosen);
  fichier_reduit = where.name;
  // A name without a folder part leaves data_directory as it was.
  if (!where.dir.empty()) data_directory = with_final_separator(where.dir);
  return chosen;
}

// The closing steps of an open command whose file was read.
void drawn() {
  call(command_hooks.dessin);
  sup = 0;
  peak_search = background_search = false;
  call(command_hooks.modification_menus);
}

}  // namespace

void open_rietveld_file() {
  if (log_file) write_log_file("> Open a Rietveld file:");
  call(command_hooks.reinitialisation);
  Num_file_format = 0;
  click_on_ok = false;
  call(results_hooks.select_rietveld_format);
  // Format and flag were cleared just above, so an empty hook, like a cancelled dialog, ends the
  // command here, after the reset.
  if (!click_on_ok || Num_file_format < file_format.PROF_start || Num_file_format > file_format.PROF_end) return;
  if (!chosen_file(scroll_name.rietveld, "Select a Rietveld file:")) return;
  lecture_rietveld_file();
  if (Lecture_ok) {
    drawn();
  } else {
    sup = 0;
    peak_search = background_search = false;
    call(command_hooks.modification_menus);
  }
  if (prof_fit_type.CIF && multi_pattern) {
    PRF_buttons = false;
    call(results_hooks.toggle_prf_buttons);
  }
}

}  // namespace curvane

namespace curvane {

void open_mic_file(int format) {
  struct Kind {
    const char* echo;
    std::string* remembered;
    const char* title;
  };
  // The offset indexes kinds from 0 and MIC_file from 1: format 204 gives k = 3, the .IPC row, and
  // MIC_file(4).
  const int k = format - MIC_format.TSXMIC;  // 0 .. 3
  if (k < 0 || k > 3) return;
  const Kind kinds[] = {{"> Open a .MIC file (created by Tessaro)", &scroll_name.mic, "Select a .MIC file (created by Tessaro)"},
                        {"> Open a WHP file:", &scroll_name.WHP, "Select a WHP file:"},
                        {"> Open a ASS file:", &scroll_name.ASS, "Select a ASS file:"},
                        {"> Open a .IPC file (created by Curvane)", &scroll_name.IPC, "Select a .IPC file (created by Curvane)"}};
  const Kind& kind = kinds[k];
  if (log_file) write_log_file(kind.echo);
  const bool asks_kind = format == MIC_format.TSXMIC || format == MIC_format.IPC;
  // A WHP file is added only to a WHP plot and an ASS file only to an ASS plot; the other two
  // formats join either.
  const bool kept = format == MIC_format.WHP ? WHP_plot : format == MIC_format.ASS ? ASS_plot : WHP_plot || ASS_plot;
  if (!kept) call(command_hooks.reinitialisation);
  if (k + 1 <= MIC_file.size()) file_filter = {MIC_file(k + 1).type, MIC_file(k + 1).extension};
  if (!chosen_file(*kind.remembered, kind.title)) return;
  Num_file_format = format;
  if (asks_kind) {
    // Without a dialog the flag stays true and reading goes on; with one, only a confirmed choice
    // sets it again.
    click_on_ok = true;
    if (results_hooks.tsxmic_dialog_box) {
      click_on_ok = false;
      results_hooks.tsxmic_dialog_box();
    }
    if (!click_on_ok) return;
  }
  lecture_mic_file();
  if (!Lecture_ok) return;
  if (format == MIC_format.WHP) {
    WHP_plot = true;
    ASS_plot = false;
  } else if (format == MIC_format.ASS) {
    ASS_plot = true;
    WHP_plot = false;
  }
  file_type.MIC = true;
  drawn();
}

void open_xyy_file() {
  if (log_file) write_log_file("> Open a XYY file:");
  file_filter = {"XYY file", "*.xyy"};
  if (!chosen_file(scroll_name.XYY, "Select a XYY multicolumns  file:")) return;
  Num_file_format = file_format.XYY;
  if (log_file) write_log_file("          Multicolumns XYY file name: " + current_file_name);
  // The program is reset once the file has been read whole: a file refused
  // leaves what was loaded. The reset keeps the file chosen and its folder.
  const std::string chosen = current_file_name;
  // The callback may hold chosen by reference because the reader calls it before returning and
  // does not store it.
  lecture_fichier_xyy([&chosen] {
    const std::string folder = data_directory;
    call(command_hooks.reinitialisation);
    scroll_name.XYY = scroll_name.selected = current_file_name = chosen;
    data_directory = folder;
    Num_file_format = file_format.XYY;
  });
  if (!Lecture_ok) return;
  file_type.XYY = true;
  drawn();
}

}  // namespace curvane
