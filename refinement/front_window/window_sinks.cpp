#include "refinement/front_window/window_sinks.h"

#include "platform/gui/column_boxes.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/gui.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/data_file_numbers.h"
#include "refinement/front_window/model/sequential_series.h"
#include "refinement/front_window/resources.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"

namespace tessaro {

namespace {

constexpr int screen_unit = 6;

bool escapes_prefix(std::string_view text) {
  return (!text.empty() && text[0] == '=') || (text.size() > 1 && text[1] == '=');
}

// A line to the text pane (CR LF appended), or, while no pane is open, as a
// record to the screen unit so that nothing is lost.
void to_pane(std::string_view line) {
  if (!gui::window_exists(text_window)) {
    rt::write_record(screen_unit, line);
    return;
  }
  gui::select_window(text_window);
  std::string l(line);
  l += "\r\n";
  gui::text_append(text_window, l);
  gui::pump_display();
}

}  // namespace

void text_pane_line(std::string_view line) { to_pane(line); }

void window_line_body(std::string_view text) {
  const int unit = screen_state.message_unit;
  if (unit != screen_unit) {
    rt::write_record(unit, prefixed_line(text, " =>"));
    return;
  }
  const std::string_view t = rt::trim(text);
  if (t.empty()) to_pane("");
  else if (escapes_prefix(text))
    to_pane(t);
  else
    to_pane(" =>" + std::string(t));
}

std::string window_value_line(std::string_view text, std::int32_t ivalue, float rvalue, std::int32_t kind) {
  std::string line = escapes_prefix(text) ? "   " : " =>";
  line += rt::trim(text);
  switch (kind) {
    case 1: line += rt::fmt("(i8)", ivalue); break;
    case 2: line += rt::fmt("(g12.4)", rvalue); break;
    case 3: line += rt::fmt("(i8)", ivalue) + "and " + rt::fmt("(g12.4)", rvalue); break;
    default: break;
  }
  return std::string(rt::trim(line));
}

void window_values_body(std::string_view text, std::int32_t ivalue, float rvalue, std::int32_t kind) {
  const std::string line = window_value_line(text, ivalue, rvalue, kind);
  const int unit = screen_state.message_unit;
  if (unit != screen_unit) rt::write_record(unit, line);
  else
    to_pane(line);
}

void window_stop_body(std::string_view text, std::int32_t stop) {
  // The engine's forwarder ends the program after the box when stop != 0.
  // In a series (its messages go to its log) no box waits for the user: a
  // run that stops on an error is skipped and the series goes on, its text
  // in the log, where the series names the file; a warning goes to the log
  // and, with the file's name, to the pane, and the run goes on.
  const int unit = screen_state.message_unit;
  if (unit != screen_unit && !user_stop_requested) {
    rt::write_record(unit, prefixed_line(text, " =>"));
    if (!stop_detail.empty()) rt::write_record(unit, stop_detail);
    stop_detail.clear();
    if (stop == 0) {
      const std::string_view file = series_file_running();
      const std::string named = file.empty() ? std::string() : std::string(file) + ": ";
      to_pane(" => " + named + std::string(rt::trim(rt::adjustl(text))));
    }
    return;
  }
  std::string shown(rt::trim(text));
  if (stop_detail.empty()) return gui::message_box(0, 1, 1, shown, "Stop/Warning Box");
  // The reader's lines end with a caret under the value it refused.
  shown += "\n\n" + stop_detail;
  stop_detail.clear();
  gui::message_box_in_columns(0, 1, 1, shown, "Stop/Warning Box");
}

void window_answer_body(std::string& answer, std::int32_t /*flag*/) { answer.assign(answer.size(), ' '); }

void install_window_sinks() {
  Sink_Bodies b;
  b.message_line = window_line_body;
  b.value_line = window_values_body;
  b.stop_warning = window_stop_body;
  b.read_answer = window_answer_body;
  install_sink_bodies(b);
}

void error_message_box(std::string_view text, std::optional<std::string_view> title) {
  std::string t = "Error Message";
  if (title) {
    t = std::string(rt::trim(*title));
    if (t.size() > 80) t.resize(80);
  }
  gui::message_box(0, 3, 1, rt::trim(text), t);
}

void sequential_dialog(std::string& code, std::string& data_code, std::string& extension, std::int32_t& first,
                       std::int32_t& last, bool& save_prf, bool& save_hkl, bool& save_mic_str_siz, bool& save_dis,
                       bool& save_calc) {
  rt::assign(code, "");
  rt::assign(data_code, "");
  rt::assign(extension, "");
  first = last = 0;
  save_prf = save_hkl = save_mic_str_siz = save_dis = save_calc = false;
  gui::dialog_load(dialog_101);
  const int button = gui::dialog_show_modal();
  if (button == gui::dialog_ok) {
    rt::assign(code, gui::dialog_get_string(dialog101::pcr_code));
    rt::assign(data_code, gui::dialog_get_string(dialog101::data_code));
    rt::assign(extension, gui::dialog_get_string(dialog101::extension));
    first = gui::dialog_get_integer(dialog101::first);
    last = gui::dialog_get_integer(dialog101::last);
    save_prf = gui::dialog_get_check(dialog101::save_prf) == 1;
    save_hkl = gui::dialog_get_check(dialog101::save_hkl) == 1;
    save_mic_str_siz = gui::dialog_get_check(dialog101::save_mic_str_siz) == 1;
    save_dis = gui::dialog_get_check(dialog101::save_dis) == 1;
    save_calc = gui::dialog_get_check(dialog101::save_calc) == 1;
  }
  gui::dialog_unload();
}

}  // namespace tessaro
