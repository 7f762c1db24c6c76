// The General Information dialog and the simulated-annealing options on
// the screen, with the choice and loop helpers of this family of dialogs.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "dossel/screens/editor.h"
#include "dossel/screens/job_screens.h"
#include "dossel/screens/real_fields.h"
#include "dossel/screens/resources.h"
#include "platform/runtime/ftext.h"
#include "refinement/state/global_state.h"
#include "refinement/state/tail_state.h"

// ---- the dialogs on the screen

namespace dossel {

using namespace tessaro;

namespace {

// Takes the first entry of help_topics with this dialog number. An empty view means there is no
// page, which show_help_of treats as nothing to show.
std::string_view help_topic_of(int number) {
  for (const Help_Topic& h : help_topics)
    if (h.dialog == number) return h.topic;
  return {};
}

// Shows the dialog's own page and, for dialog_output, a second one for the tab in front: the tab's
// value is itself looked up as a dialog number in help_topics. dialog_output is selected before
// its tab field is read, and number is selected again at the end so that later field calls go to
// that dialog.
void show_help_of(int number) {
  const std::string_view topic = help_topic_of(number);
  if (topic.empty()) return;
  show_help_topic(topic);
  if (number == dialog_output) {
    gui::dialog_select(dialog_output);
    const std::string_view page = help_topic_of(gui::dialog_get_tab(dialog326::tabs));
    if (!page.empty()) show_help_topic(page);
  }
  gui::dialog_select(number);
}

}  // namespace

// No separator is put between the parts, so word has to bring its own spaces: caption "Data", word
// " of phase " and number 2 give "Data of phase 2".
void load_numbered(const gui::DialogDecl& decl, std::string_view word, int number) {
  const std::string caption = std::string(decl.caption) + std::string(word) + std::to_string(number);
  gui::dialog_load(gui::DialogDecl{decl.number, caption, decl.controls});
}

void run_own_loop(int number, const std::function<bool(const gui::Message&)>& handle) {
  gui::run_own_loop(number, handle, show_help_of);
}

// Nine significant digits are enough to tell any two IEEE single-precision values apart, which is
// why 0.1f gives "0.100000001" and not "0.1". The longest texts, such as "-1.17549435e-38", fit
// well inside the buffer.
std::string exact_text(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
  return buf;
}

namespace {

// Tests the dialog number as well as the button, so an OK or Cancel that belongs to another dialog
// does not end this one.
bool ends(const gui::Message& m, int number) {
  return m.type == gui::msg_push_button && m.dialog == number &&
         (m.value1 == gui::dialog_ok || m.value1 == gui::dialog_cancel);
}

// Rows 1 to n of the switch list, each with the coefficient number the
// model holds for it; a row beyond the model's list is left as it is
// (empty when new). Usable while the list is the file's.
void show_switch_rows(int n, const Annealing_Options& a) {
  // With a count of zero the grid is switched off and its rows are left alone.
  gui::dialog_enable(dialog146::switches, n != 0 && a.switch_list_used);
  if (n == 0) return;
  // The old row count must be read before grid_rows changes it: it tells the rows just added from
  // those the user may have typed in. With three coefficients in the model and a count going from
  // 2 to 5, rows 1 and 2 keep their cells, row 3 gets the third coefficient, and rows 4 and 5 stay
  // empty.
  const int old = gui::grid_row_count(dialog146::switches);
  gui::grid_rows(dialog146::switches, n);
  for (int k = 1; k <= n; ++k) {
    gui::grid_put_row_header(dialog146::switches, k, switch_row_label(k));
    if (k <= static_cast<int>(a.switches.size()) && k > old)
      gui::grid_put_cell_integer(dialog146::switches, 1, k, a.switches[static_cast<std::size_t>(k - 1)]);
  }
}

}  // namespace

// Works on a copy of the options, which goes to the model through store_annealing_options on OK;
// Cancel leaves the loop without storing.
void edit_annealing_options() {
  Annealing_Options a = open_annealing_options();
  gui::dialog_load(dialog_146);
  gui::dialog_put_background(dialog146::switch_count, gui::colour_yellow);
  gui::dialog_enable(dialog146::iswap, false);
  gui::dialog_enable(dialog146::switches, false);
  put_choice(dialog146::algorithm, a.algorithm, false);
  gui::dialog_put_string(dialog146::accept_label, a.accept_label);
  put_choice(dialog146::configuration, a.initial_configuration, false);
  if (a.interchange) {
    gui::dialog_put_check(dialog146::interchange, 1);
    gui::dialog_enable(dialog146::iswap, true);
    gui::dialog_put_integer(dialog146::iswap, a.iswap);
  }
  gui::dialog_put_integer(dialog146::nsolu, a.nsolu);
  gui::dialog_put_integer(dialog146::num_ref, a.num_ref);
  gui::dialog_put_check(dialog146::scale_automatic, a.scale_automatic ? 1 : 0);
  gui::dialog_put_real(dialog146::t_ini, a.t_ini, "(f8.3)");
  gui::dialog_put_real(dialog146::anneal, a.anneal, "(f8.3)");
  gui::dialog_put_integer(dialog146::num_temps, a.num_temps);
  gui::dialog_put_integer(dialog146::ncyclm, a.ncyclm);
  gui::dialog_put_real(dialog146::accept, a.accept, "(f8.3)");
  gui::dialog_put_integer(dialog146::num_th_cyc, a.num_th_cyc);
  if (a.seed > 0) gui::dialog_put_integer(dialog146::seed, a.seed);
  if (a.switch_count != 0) {
    gui::dialog_put_integer(dialog146::switch_count, a.switch_count);
    // Emptying the grid first makes every row count as new in show_switch_rows, so all
    // coefficients the model holds are written. The clamp keeps the first filling between 0 and 50
    // rows whatever count the model carries.
    gui::grid_rows(dialog146::switches, 0);
    show_switch_rows(std::clamp(a.switch_count, 0, 50), a);
  }
  run_own_loop(dialog_annealing_options, [&](const gui::Message& m) {
    if (m.type == gui::msg_field_changed && m.value1 == dialog146::interchange)
      gui::dialog_enable(dialog146::iswap, gui::dialog_get_check(dialog146::interchange) != 0);
    // The label follows the algorithm, and the same label gives the accept field its name when the
    // real fields are read on OK.
    if (m.type == gui::msg_field_changed && m.value1 == dialog146::algorithm)
      gui::dialog_put_string(dialog146::accept_label, gui::dialog_get_option(dialog146::algorithm) == 1
                                                          ? accept_percentage_label
                                                          : accept_step_label);
    if (m.type == gui::msg_field_changed && m.value1 == dialog146::switch_count)
      show_switch_rows(gui::dialog_get_integer(dialog146::switch_count), a);
    if (!ends(m, dialog_annealing_options)) return true;
    if (m.value1 == gui::dialog_cancel) return false;
    take_choice(dialog146::algorithm, a.algorithm, false);
    take_choice(dialog146::configuration, a.initial_configuration, false);
    a.interchange = gui::dialog_get_check(dialog146::interchange) != 0;
    a.iswap = gui::dialog_get_integer(dialog146::iswap);
    a.num_ref = gui::dialog_get_integer(dialog146::num_ref);
    a.scale_automatic = gui::dialog_get_check(dialog146::scale_automatic) != 0;
    a.nsolu = gui::dialog_get_integer(dialog146::nsolu);
    // When a real field is not accepted the dialog is selected again and the loop goes on, so the
    // user can correct it. Nothing has been stored by then.
    if (!get_real_fields({{dialog146::t_ini, "Starting Temperature", &a.t_ini},
                          {dialog146::anneal, "Cooling rate", &a.anneal},
                          {dialog146::accept, label_name(dialog146::accept_label), &a.accept}})) {
      gui::dialog_select(dialog_annealing_options);
      return true;
    }
    a.num_temps = gui::dialog_get_integer(dialog146::num_temps);
    a.ncyclm = gui::dialog_get_integer(dialog146::ncyclm);
    a.num_th_cyc = gui::dialog_get_integer(dialog146::num_th_cyc);
    a.seed = gui::dialog_get_integer(dialog146::seed);
    gui::take_no_value();
    a.switch_count = gui::dialog_get_integer(dialog146::switch_count);
    // The list as shown while it is the file's; else as the model holds it.
    if (a.switch_list_used) {
      a.switches.clear();
      // Stops at the smaller of the count and the rows in the grid, so no missing row is read.
      // take_no_value is called before the read to clear an earlier mark and after it to ask about
      // this cell. An empty cell becomes 0 instead of being dropped, which keeps the later entries
      // in place: 5, empty, 7 gives 5, 0, 7.
      for (int k = 1; k <= std::min(a.switch_count, gui::grid_row_count(dialog146::switches)); ++k) {
        gui::take_no_value();
        const int c = gui::grid_get_cell_integer(dialog146::switches, 1, k);
        a.switches.push_back(gui::take_no_value() ? 0 : c);
      }
    }
    // A non-empty text is the reason for a refusal: it is shown and the dialog stays open. The
    // model is marked modified after an accepted store.
    const std::string refused = store_annealing_options(a);
    if (!refused.empty()) {
      error_box(refused);
      gui::dialog_select(dialog_annealing_options);
      return true;
    }
    mark_modified();
    return false;
  });
  // This dialog runs inside General Information, whose handler goes on reading its own fields, so
  // that dialog has to be the selected one again.
  gui::dialog_select(dialog_general_information);
}

void edit_general_information() {
  General_Information g = open_general_information();
  gui::dialog_load(dialog_103);
  gui::dialog_enable(dialog103::annealing, g.annealing_enabled);
  gui::dialog_put_string(dialog103::title, g.title);
  if (!g.message.empty()) info_box(g.message);
  put_choice(dialog103::kind, g.kind, true);
  gui::dialog_put_check(dialog103::optimise, g.optimise ? 1 : 0);
  run_own_loop(dialog_general_information, [&](const gui::Message& m) {
    // A change may come from any of the three radio buttons, while the group's choice is read
    // through the first. The annealing button is usable for choice 3.
    if (m.type == gui::msg_field_changed &&
        (m.value1 == dialog103::kind || m.value1 == dialog103::kind_2 || m.value1 == dialog103::kind_3))
      gui::dialog_enable(dialog103::annealing, gui::dialog_get_radio(dialog103::kind) == 3);
    // The annealing options run their own loop and store on their own OK, so a later Cancel here
    // does not take them back.
    if (m.type == gui::msg_push_button && m.value1 == dialog103::annealing) edit_annealing_options();
    if (!ends(m, dialog_general_information)) return true;
    if (m.value1 == gui::dialog_ok) {
      g.title = gui::dialog_get_string(dialog103::title);
      take_choice(dialog103::kind, g.kind, true);
      g.optimise = gui::dialog_get_check(dialog103::optimise) != 0;
      if (const std::string refused = store_general_information(g); !refused.empty()) {
        error_box(refused);
        gui::dialog_select(dialog_general_information);
        return true;
      }
      mark_modified();
    }
    return false;
  });
}

// The position in panel_181 is also the index into session.panel_enabled, so the two must keep the
// same order. A disabled button counts as handled and opens nothing; an enabled button of another
// family gives false, so the caller can pass it on.
bool dispatch_job_dialogs(int id) {
  for (std::size_t i = 0; i < panel_181.size(); ++i) {
    if (panel_181[i].id != id) continue;
    if (!session.panel_enabled[i]) return true;
    switch (id) {
      case panel_general: edit_general_information(); break;
      case panel_patterns: edit_patterns(); break;
      case panel_phases: edit_phases(); break;
      case panel_output: edit_output_options(); break;
      default: return false;
    }
    show_status_bar();
    return true;
  }
  return false;
}

}  // namespace dossel
