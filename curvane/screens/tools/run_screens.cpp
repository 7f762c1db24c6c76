/*
 * Supplies the dialogs and readers that the model calls through run_hooks, and the menu commands
 * that start the model's routines. Each dialog function builds an item table from a request, shows
 * it, and turns the items back into a result, with an empty optional for anything but OK. Commands
 * that run programs or select a file install the hooks first, while the previous and next commands
 * call the model directly. Items are read by their position in the table, so a row added or moved
 * changes the numbers used after the dialog closes.
 */
#include "curvane/screens/tools/run_screens.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <string_view>

#include "curvane/model/results/microstructure.h"
#include "curvane/model/results/results_reading.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/process_helpers.h"
#include "curvane/model/tools/run_command.h"
#include "curvane/model/tools/run_hooks.h"
#include "curvane/model/tools/seq_command.h"
#include "curvane/screens/plot/dialog_tables.h"
#include "curvane/screens/shell/menu_updates.h"
#include "panelo/common_dialogs.h"
#include "platform/runtime/ftext.h"

namespace curvane {

namespace {

// The name travels in a buffer of 256 characters, filled with blanks after the proposed name and
// trimmed again on return. An empty optional means that the dialog gave no file.
std::optional<std::string> open_file(const Open_Request& r) {
  std::string file(rt::trim(r.name));
  file.resize(256, ' ');
  // The dialog's patterns are separated by ";" and may hold blanks.
  std::string pattern;
  // For example "*.pcr; *.dat" becomes "*.pcr;*.dat".
  for (char c : r.pattern)
    if (c != ' ') pattern += c;
  // The filter holds views of the request's text and of the local pattern, so pattern must stay
  // unchanged until the dialog has returned.
  const std::array<std::string_view, 2> filter{r.filter_name, pattern};
  const std::string folder = rt::trim(r.directory).empty() ? std::string(".") : std::string(rt::trim(r.directory));
  if (!panelo::get_open_file_name(
          file, {.title = r.title,
                 .initial_directory = folder,
                 .filters = pattern.empty() ? std::span<const std::string_view>() : std::span<const std::string_view>(filter),
                 .flags = r.must_exist ? panelo::OFN_FILEMUSTEXIST : panelo::OFN_CREATEPROMPT}))
    return std::nullopt;
  return std::string(rt::trim(file));
}

using namespace panelo;

// The dialog "Sequential mode of Tessaro: ". Each text is as wide as the
// room before its field, so that the screen's font shows it whole.
constexpr Item_Row tsxseq_rows[] = {
    {DLG_STATIC, "Enter PCR file: ", 10, 10, 145},
    {DLG_EDIT, {}, 160, 10, 80, 10},
    {DLG_STATIC, "Enter data file code [.extension]: ", 10, 25, 145},
    {DLG_EDIT, {}, 160, 25, 80, 10},
    {DLG_STATIC, "Enter first numor  : ", 10, 40, 145},
    {DLG_EDIT, {}, 160, 40, 35, 10},
    {DLG_STATIC, "Enter last numor   : ", 10, 55, 145},
    {DLG_EDIT, {}, 160, 55, 35, 10},
    {DLG_CHECKBOX, "Save PRF files ", 10, 70, 150},
    {DLG_CHECKBOX, "Save HKL files ", 10, 85, 150},
    {DLG_CHECKBOX, "Save MIC/SIZ/STR files ", 10, 100, 150},
    {DLG_CHECKBOX, "Save DIS files ", 10, 115, 150},
    {DLG_RADIOBUTTON, "Plot sequential Tessaro results ", 10, 130, 150},
    {DLG_RADIOBUTTON, "Plot interatomic distances", 10, 145, 150},
    {DLG_RADIOBUTTON, "Plot HKL features  ", 10, 160, 150},
    {DLG_RADIOBUTTON, "Plot microstructural feastures", 10, 175, 150},
    {DLG_CHECKBOX, "Run Tessaro", 10, 190, 150},
    {DLG_CHECKBOX, "Create script for sequential mode", 10, 205, 150},
    {DLG_STATIC, "Variable external parameter (Temperature. ...): ", 10, 220, 150},
    {DLG_EDIT, {}, 160, 220, 80, 10},
    {DLG_OK, {}, 15, 245},
    {DLG_CANCEL, {}, 75, 245},
};

// The item numbers follow tsxseq_rows: fields at 1, 3, 5, 7 and 19, the four save boxes at 8 to
// 11, the plot buttons at 12 to 15, run at 16 and script at 17. A plot value of 3 therefore
// switches on item 14, and a value outside 1 to 4 switches on none.
std::optional<Tsxseq_Entries> tsxseq_dialog(const Tsxseq_Entries& shown) {
  Items items = items_of(tsxseq_rows);
  put_field(items[1], shown.pcr);
  put_field(items[3], shown.data_code);
  put_field(items[5], shown.first_text);
  put_field(items[7], shown.last_text);
  for (std::size_t k = 0; k < 4; ++k) items[8 + k].value = shown.save[k] ? 1 : 0;
  // Radio buttons in the order results, distances, reflections, microstructure.
  for (int k = 0; k < 4; ++k) items[12 + static_cast<std::size_t>(k)].value = shown.plot == k + 1 ? 1 : 0;
  items[16].value = shown.run ? 1 : 0;
  items[17].value = shown.script ? 1 : 0;
  put_field(items[19], shown.legend);
  if (show_items(items, {.title = "Sequential mode of Tessaro: "}) != DLG_OK) return std::nullopt;
  Tsxseq_Entries e;
  e.pcr = field(items[1]);
  e.data_code = field(items[3]);
  e.first_text = field(items[5]);
  e.last_text = field(items[7]);
  for (std::size_t k = 0; k < 4; ++k) e.save[k] = items[8 + k].value != 0;
  // With no button on, e.plot keeps the value of a new Tsxseq_Entries rather than the one shown.
  for (int k = 0; k < 4; ++k)
    if (items[12 + static_cast<std::size_t>(k)].value != 0) e.plot = k + 1;
  e.run = items[16].value != 0;
  e.script = items[17].value != 0;
  e.legend = field(items[19]);
  return e;
}

// The list of reflections or distances: the list, the reflection's three
// quantities, the X legend.
std::optional<Seq_List_Choice> seq_list_dialog(const Seq_List_Request& r) {
  Items items = items_of(std::vector<Item_Row>{{DLG_LISTBOX, {}, 10, 10, 100, 80}});
  set_list_box(r.labels, items[0]);
  items[0].value = r.selected;
  // The three mode buttons take the places 100, 115 and 130, so the legend moves down from 100 to
  // 145 when they are present.
  const int y = r.modes ? 145 : 100;
  if (r.modes) {
    add_item(items, {DLG_RADIOBUTTON, "Intensity", 10, 100, 80});
    add_item(items, {DLG_RADIOBUTTON, "Position", 10, 115, 80});
    add_item(items, {DLG_RADIOBUTTON, "FWHM(\u00b0)", 10, 130, 80});
    items[1].value = 1;
  }
  add_item(items, {DLG_STATIC, "X legend: ", 10, y, 150});
  add_item(items, {DLG_EDIT, {}, 60, y, 80, 10});
  put_field(items.back(), r.legend);
  add_item(items, {DLG_OK, {}, 20, y + 25});
  add_item(items, {DLG_CANCEL, {}, 70, y + 25});
  if (show_items(items, {.title = r.title}) != DLG_OK) return std::nullopt;
  Seq_List_Choice c;
  // A list value below 1 is taken as the first entry, so the result is at least 1.
  c.selected = std::max(items[0].value, 1);
  // Items 1 to 3 are the mode buttons only if r.modes is set; otherwise those places hold the
  // legend and the OK button, and c.mode is left alone. Intensity is the choice when neither of
  // the other two is on.
  if (r.modes) c.mode = items[2].value != 0 ? "position" : items[3].value != 0 ? "fwhm" : "intensity";
  // Counted from the end, because the mode buttons shift the front: the legend field is followed
  // by OK and Cancel. That is item 5 of 8 with modes and item 2 of 5 without.
  c.legend = field(items[items.size() - 3]);
  return c;
}

// The curves of a results file: a check box per curve in columns of 20,
// the abscissa, the X legend.
std::optional<Seq_Curves_Choice> seq_curves_dialog(const Seq_Curves_Request& r) {
  Items items;
  const int n = static_cast<int>(r.legends.size());
  int x = 10, y = 11;
  for (int k = 1; k <= n; ++k) {
    // Box 21 opens the second column at x = 110 and y = 11, and box 41 the third at x = 210.
    if (k > 1 && (k - 1) % 20 == 0) x += 100, y = 11;
    char number[8];
    std::snprintf(number, sizeof number, "%03d", k);
    add_item(items, {DLG_CHECKBOX, {}, x, y, 100});
    put_label(items.back(), std::string(number) + "- " + r.legends[static_cast<std::size_t>(k - 1)]);
    y += 11;
  }
  // The loop has already moved y 11 past the last box, so adding 9 puts the buttons 20 below it: a
  // single box at 11 gives 31. They stand under the last column, as x is not reset.
  y += 20 - 11;
  add_item(items, {DLG_RADIOBUTTON, " File order", x, y, 100});
  items.back().value = r.file_order ? 1 : 0;
  add_item(items, {DLG_RADIOBUTTON, " External parameter", x, y + 10, 100});
  items.back().value = r.file_order ? 0 : 1;
  add_item(items, {DLG_STATIC, "X legend: ", x, y + 25, 35});
  add_item(items, {DLG_EDIT, {}, x + 35, y + 25, 80, 10});
  put_field(items.back(), r.legend);
  add_item(items, {DLG_OK, {}, x, y + 45});
  add_item(items, {DLG_CANCEL, {}, x + 50, y + 45});
  // Rounded up: 41 curves give 3 columns and a width of 350. No curves would give 0, hence the
  // minimum of one column in the width.
  const int columns = (n + 19) / 20;
  if (show_items(items, {.title = r.title, .width = std::max(columns, 1) * 100 + 50}) != DLG_OK) return std::nullopt;
  Seq_Curves_Choice c;
  for (int k = 0; k < n; ++k) c.ticked.push_back(items[static_cast<std::size_t>(k)].value != 0 ? 1 : 0);
  // The n check boxes come first, so file order is item n, external parameter n + 1, the label n +
  // 2 and the legend field n + 3.
  c.file_order = items[static_cast<std::size_t>(n)].value != 0;
  c.legend = field(items[static_cast<std::size_t>(n) + 3]);
  return c;
}

// Any answer other than No counts as yes.
bool skip_background() {
  return message_box("Do you want to skip refined background parameters  ?", "Curvane \\ Plot of SEQ file parameters:",
                     box_yes_no | box_icon_question) != answer_no;
}

// The program is reset only for the "seq" kind, and only while file_type does not already mark
// such a file; the other kinds go straight to the selection.
void select_kind(std::string_view kind) {
  install_run_screen_hooks();
  if (kind == "seq" && !file_type.TSXSEQ_SEQ) reset_program();
  select_tsxseq_file(kind);
}

}  // namespace

// Only empty hooks are filled, so one that was set earlier is kept and repeated calls replace
// nothing. This lets each command call it without knowing what ran before.
void install_run_screen_hooks() {
  if (!run_hooks.open_file) run_hooks.open_file = open_file;
  if (!run_hooks.run_and_wait) run_hooks.run_and_wait = execute_and_wait;
  if (!run_hooks.skip_background_box) run_hooks.skip_background_box = skip_background;
  if (!run_hooks.tsxseq_dialog) run_hooks.tsxseq_dialog = tsxseq_dialog;
  if (!run_hooks.seq_list_dialog) run_hooks.seq_list_dialog = seq_list_dialog;
  if (!run_hooks.seq_curves_dialog) run_hooks.seq_curves_dialog = seq_curves_dialog;
  if (!run_hooks.lecture_rietveld_file) run_hooks.lecture_rietveld_file = lecture_rietveld_file;
  if (!run_hooks.lecture_seq_mic) run_hooks.lecture_seq_mic = [](std::string_view phase) { lecture_seq_mic(phase); };
  if (!run_hooks.read_tsxseq_mic_file) run_hooks.read_tsxseq_mic_file = read_tsxseq_mic_file;
  if (!run_hooks.modif_toolbar) run_hooks.modif_toolbar = [](std::string_view kind) { modif_toolbar(kind); };
}

void run_tessaro_menu() {
  install_run_screen_hooks();
  run_tessaro_command();
}
void run_tsx_seq_menu() {
  install_run_screen_hooks();
  run_tsx_seq_command();
}
void plot_seq_file_menu() { select_kind("seq"); }
void plot_seq_hkl_menu() { select_kind("hkl"); }
void plot_seq_dis_menu() { select_kind("dis"); }
void plot_seq_mic_menu() { select_kind("mic"); }
void previous_hkl_menu() { plot_following_hkl(-1); }
void next_hkl_menu() { plot_following_hkl(+1); }
void previous_dist_menu() { plot_next_dist(-1); }
void next_dist_menu() { plot_next_dist(+1); }
void launch_vistel_menu() {
  install_run_screen_hooks();
  launch_vistel("manu");
}

}  // namespace curvane
