// The "&Plot" menu's commands and the toolbar's two frame-width buttons.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "curvane/model/mouse/list_windows.h"
#include "curvane/model/mouse/mouse_state.h"
#include "curvane/model/plot/curve_moves.h"
#include "curvane/model/plot/dialog_fields.h"
#include "curvane/model/plot/plot_state.h"
#include "curvane/model/plot/view_dialogs.h"
#include "curvane/model/files/sxtal_scans.h"
#include "curvane/model/shell/command_state.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/screens/plot/dialog_tables.h"
#include "curvane/screens/plot/frame_dialogs.h"
#include "curvane/screens/plot/shift_dialogs.h"
#include "curvane/screens/plot/style_dialogs.h"
#include "curvane/screens/plot/treatment_dialogs.h"
#include "curvane/screens/plot/view_dialogs.h"
#include "curvane/screens/shell/main_window.h"
#include "curvane/screens/shell/menu_commands.h"
#include "curvane/screens/shell/menus.h"
#include "panelo/boxes.h"
#include "panelo/common_dialogs.h"
#include "panelo/menus.h"
#include "panelo/windows.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"

namespace curvane {

namespace {

// The frame width's working copy one step wider or narrower, within 0.2
// and 0.8 (a hundredth kept exact).
void frame_width_step(float step) {
  // Rounding to a thousandth keeps float error from building up over repeated clicks: 0.30 plus
  // 0.01 goes through 310 and comes back as 0.31.
  const float w = std::round((cadre.largeur_tmp + step) * 1000.0f) / 1000.0f;
  // At the limit a further step leaves 0.8 or 0.2 unchanged. The width is stored before the test
  // below, so it changes even when no pattern is selected and only the warning appears.
  cadre.largeur_tmp = std::clamp(w, 0.2f, 0.8f);
  if (nb_pattern_to_plot > 0)
    dessin();
  else
    warning_no_file();
}

// The offsets entered for the patterns first to last moved onto them
// (an offset of 1e-6 or less is none).
void apply_offsets(int first, int last) {
  // Pattern numbers are 1-based and last is included; a range with last below first moves nothing.
  for (int p = first; p <= last; ++p) {
    // The magnitude is tested, so -0.5 moves the pattern while 0.0000005 does not. X and Y are
    // judged separately.
    if (std::abs(offset_X(p)) > 1e-6f) offset_calc("X", offset_X(p), p);
    if (std::abs(offset_Y(p)) > 1e-6f) offset_calc("Y", offset_Y(p), p);
  }
}

}  // namespace

// An id that no menu item carries is ignored, because menu_record then gives nullptr.
void check_menu_item(int id, bool on) {
  if (panelo::menu_item_t* item = menu_record(id)) panelo::update_menu_item(*item, on ? panelo::MF_CHECKED : 0);
}

// The window is redefined with whatever introduction_brush holds now, so a new background colour
// needs its brush created before this call. Callers run dessin after it, not before, when patterns
// are loaded.
void repaint_background() {
  panelo::redefine_window(fenetre_principale,
                          {.paint_mode = panelo::paint_user, .background = introduction_brush, .paint_proc = introduction_proc});
  panelo::update_window(fenetre_principale);
}

void focus_command() {
  log_line("> Focus on plot:");
  if (Npat == 0)
    warning_no_file();
  else
    dialog_box_focus();
}

void zero_shift_command() {
  log_line("> Zero shift on 2theta: constant, COS, SIN");
  dialog_box_zero_shifts();
}

void shifts_command() {
  log_line("> Shifts X and Y values with respect to the first pattern");
  dialog_box_shifts();
}

void offsets_command() {
  log_line("> Offset X and Y values for all the patterns");
  // click_on_ok is shared by the dialogs; clearing it keeps an OK left from an earlier one from
  // reaching the tests below.
  click_on_ok = false;
  if (nb_pattern_to_plot <= 1) {
    same_for_all = false;
    const int p = num_file_on_screen;
    dialog_box_offsets(p);
    // The offsets of the one pattern are applied as those of several are
    // (else its totals would count a move the data never had).
    if (click_on_ok && p >= 1) apply_offsets(p, p);
  } else {
    dialog_box_same_for_all("offset value");
    if (click_on_ok) {
      if (same_for_all) {
        // -1 takes the place of a pattern number. apply_offsets is not called on this branch, so
        // the offsets entered pattern by pattern are not used here.
        dialog_box_offsets(-1);
      } else {
        // All offsets are gathered first and moved in one pass afterwards. With three patterns, OK
        // on the first two and cancel on the third leaves click_on_ok false, so none of the three
        // moves.
        for (int i = 1; i <= Npat + sup; ++i) {
          if (!trace_pattern(i)) continue;
          dialog_box_offsets(i);
          if (!click_on_ok) break;
        }
        if (click_on_ok) apply_offsets(1, Npat + sup);
      }
    }
  }
  if (click_on_ok) dessin();
}

void plot_3d_minus_command() {
  plot_3d_options("-");
  dessin();
}

void plot_3d_plus_command() {
  plot_3d_options("+");
  dessin();
}

void hidden_part_command() {
  // Switched before the log line and the redraw, so both go by the new state.
  hidden_part = !hidden_part;
  log_line(hidden_part ? "> Plot hidden parts" : "> Don't plot hidden parts");
  dessin();
}

void lines_3d_command() {
  dialog_box_3dlines_step();
  if (!click_on_ok) return;
  // lines_3d is not switched here as hidden_part is; its value after the dialog chooses the text.
  // I3 right-aligns the step in three columns.
  log_line(lines_3d ? "> Plot 3d lines: step = " + rt::fmt("(I3)", lines3D_step) : "> Don't plot 3d lines");
  dessin();
}

void reverse_order_command() {
  plot_in_positive_order = !plot_in_positive_order;
  log_line(plot_in_positive_order ? "> Change plot order: => positive order "
                                  : "> Change plot order: => negative order ");
  dessin();
}

void frame_width_command() {
  dialog_box_frame_width();
  // Logged before the OK test, so a cancelled dialog leaves a line too. The log shows two
  // decimals, whereas frame_width_step keeps three.
  log_line("> Enter frame width:" + rt::fmt("(F5.2)", cadre.largeur_tmp));
  if (click_on_ok) dessin();
}

void error_bars_command() {
  trace_sigma = !trace_sigma;
  log_line(trace_sigma ? "> Plot error barrs" : "> Don't plot error barrs");
  // The menu's check mark has to follow trace_sigma at every switch, or it would show the opposite
  // state.
  check_menu_item(213, trace_sigma);
  dessin();
}

void increase_frame_width_command() { frame_width_step(0.01f); }
void decrease_frame_width_command() { frame_width_step(-0.01f); }

void excluded_regions_command() {
  dialog_box_enter_integer("excluded regions", nombre_de_regions_exclues);
  plot_in_excluded_regions = true;
  if (!click_on_ok) return;
  plot_in_excluded_regions = false;
  // Three for each region plus four: two regions give 10. It is set before the regions dialog
  // opens.
  nb_item = 3 * nombre_de_regions_exclues + 4;
  // With no region there are no limits to enter, so the second dialog is skipped and the plot
  // redrawn at once.
  if (nombre_de_regions_exclues == 0) {
    dessin();
  } else {
    dialog_box_excluded_regions();
    if (click_on_ok) dessin();
  }
  log_line("> Excluded regions:" + std::string(5, ' ') + rt::fmt("(I3)", nombre_de_regions_exclues));
  // The second bound stops the log at the end of ALOW when the number entered is larger than the
  // array. With zero regions only the count is logged.
  for (int k = 1; k <= nombre_de_regions_exclues && k <= ALOW.size(); ++k)
    log_line(rt::fmt("(2F10.4)", ALOW(k), AHIGH(k)));
}

void excluded_regions_color_command() {
  log_line("> Select color for the excluded regions:");
  selected_color = panelo::choose_color({.title = "Select color for excluded regions:"});
  // A negative value means the dialog was cancelled; excluded_region_color then stays as it was.
  if (selected_color < 0) return;
  excluded_region_color = selected_color;
  repaint_background();
  if (Npat > 0) dessin();
}

void horizontal_line_command() {
  log_line("> Draw an horizontal line (Y constant):");
  select_xy_line_value("Y");
  if (click_on_ok) dessin();
}

void vertical_line_command() {
  log_line("> Draw a vertical line (X constant):");
  select_xy_line_value("X");
  if (click_on_ok) dessin();
}

// "Cancel display of peaks/background points": the picking counters
// cleared; the list curve, when there is one beside the data, dropped and
// the items that work on it greyed.
void cancel_points_display_command() {
  log_line("> Cancel display of peak/background points");
  // Clearing sup also shortens the loops that run to Npat + sup. These resets happen even when the
  // next test returns without a redraw.
  compteur = sup = selected_points_number = BG_num = 0;
  select_points = create_Background = false;
  if (Npat <= 1) return;
  // The last pattern is dropped just by lowering the count. Going from 2 to 1, number 2 no longer
  // exists, so the number on screen is put back to 1.
  --Npat;
  if (Npat == 1) num_file_on_screen = 1;
  peak_search = background_search = false;
  for (int id : {113, 415, 416, 417})
    if (panelo::menu_item_t* item = menu_record(id)) panelo::change_menu_item_enable(*item, panelo::MF_GRAYED);
  dessin();
}

// "selected (hkl) reflexion": the scan chosen in the list of the scans'
// labels drawn in place of the one shown.
void select_hkl_command() {
  log_line("> Select (hkl) reflexion:");
  std::vector<std::string> labels;
  // Patterns count from 1 and labels from 0, so pattern k has labels[k-1].
  for (int k = 1; k <= Npat; ++k) labels.emplace_back(rt::trim(data_file(k).title));
  if (labels.empty()) {
    warning_no_file();
    return;
  }
  Items items;
  add_item(items, {panelo::DLG_LISTBOX, {}, panelo::DLG_AUTO, panelo::DLG_AUTO, 150, 100});
  panelo::set_list_box(labels, items[0]);
  // The list's selection is 1-based. The early return above guarantees Npat is at least 1, which
  // clamp needs for its bounds to be in order.
  items[0].value = std::clamp(num_file_on_screen, 1, Npat);
  add_item(items, {panelo::DLG_OK, {}, 30, 115});
  add_item(items, {panelo::DLG_CANCEL, {}, 90, 115});
  click_on_ok = false;
  if (show_items(items, {.title = "Select reflexion to plot:"}) != panelo::DLG_OK) return;
  const int chosen = items[0].value;
  // The choice is passed on as text, not as a number: 2 of 3 gives labels[1], and a selection
  // outside 1 to Npat gives an empty string.
  select_hkl_reflexion(chosen >= 1 && chosen <= Npat ? labels[static_cast<std::size_t>(chosen - 1)] : std::string());
}

}  // namespace curvane
