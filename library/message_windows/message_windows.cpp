/*
 * Shows modal-style message boxes through the gui layer and keeps one scrolling text window for
 * running output. The information, warning and error boxes first show their message and then, when
 * given a unit, write a framed copy to it. The question and stop boxes return nothing: they keep
 * their title in module state and leave the answer with the gui layer. The text window is opened
 * on demand, and its handle and open flag must change together, since writing and closing both
 * rely on them.
 */
#include "library/message_windows/message_windows.h"

#include <cmath>

#include "platform/gui/gui.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/stop.h"

namespace klvr_message_windows {

namespace {

// One record with the edit pattern's leading blank.
void line(int unit, std::string_view text) { rt::write_formatted(unit, "(1x,a)", rt::OutList(text)); }

// These numbers are handed unchanged to gui::message_box and have to agree with its numbering.
constexpr int buttons_ok = 0;
constexpr int buttons_yes_no = 3;
constexpr int icon_stop = 1;
constexpr int icon_question = 2;
constexpr int icon_exclamation = 3;
constexpr int icon_information = 4;

}  // namespace

void info_box(std::string_view text, std::optional<int> unit) {
  gui::message_box(buttons_ok, icon_information, 1, rt::trim(text), "Information Message");
  if (unit) {
    line(*unit, " ");
    line(*unit, std::string(" ") + std::string(rt::trim(text)));
    line(*unit, " ");
  }
}

void warning_box(std::string_view text, std::optional<int> unit) {
  gui::message_box(buttons_ok, icon_exclamation, 1, rt::trim(text), "Warning Message");
  if (unit) {
    line(*unit, "****");
    line(*unit, "**** WARNING: " + std::string(rt::trim(text)));
    line(*unit, "****");
  }
}

void error_box(std::string_view text, std::optional<int> unit, std::optional<std::string_view> routine,
               std::optional<bool> fatal) {
  gui::message_box(buttons_ok, icon_exclamation, 1, rt::trim(text), "Error Message");
  // Without a unit neither the routine name nor the fatal flag has an effect.
  if (!unit) return;
  line(*unit, "****");
  line(*unit, "**** ERROR: " + std::string(rt::trim(text)));
  line(*unit, "****");
  line(*unit, " ");
  if (routine) line(*unit, "**** Subroutine: " + std::string(rt::trim(*routine)));
  // Testing the optional before its value makes an absent flag behave like false.
  if (fatal && *fatal) {
    line(*unit, "");
    line(*unit, "**** The Program Will Stop Here.");
    rt::stop_program(0);
  }
}

void question_box(std::string_view text, std::optional<std::string_view> title) {
  // Refilling with blanks first keeps the title of an earlier call from showing when none is
  // given.
  question_title.assign(80, ' ');
  if (title) rt::assign(question_title, *title);
  gui::message_box(buttons_yes_no, icon_question, 1, rt::trim(text), rt::trim(question_title));
}

void stop_box(std::string_view text, std::optional<std::string_view> title) {
  stop_title.assign(80, ' ');
  if (title) rt::assign(stop_title, *title);
  gui::message_box(buttons_yes_no, icon_stop, 1, rt::trim(text), rt::trim(stop_title));
}

void write_info_window(std::string_view text, std::optional<int> /*mode*/) {
  // The flag is tested first, so the handle -1 of a closed window is never looked up. A window
  // that has vanished while the flag is still set is opened anew.
  if (!info_window_open || !gui::window_exists(info_window_handle)) {
    gui::init();
    const int height = static_cast<int>(std::lround(gui::screen_height() / 2.0));
    info_window_handle = gui::child_open("Info Window", height);
    info_window_open = true;
  }
  // A window the user has closed comes back with the next line.
  if (!gui::window_visible(info_window_handle)) gui::window_show(info_window_handle);
  gui::select_window(info_window_handle);
  std::string l(rt::trim(text));
  l += "\r\n";
  gui::text_append(info_window_handle, l);
  gui::select_window(0);
}

void close_info_window() {
  // A repeated call skips the close and just resets the state, so closing twice does no harm.
  if (info_window_open) gui::child_close(info_window_handle);
  info_window_handle = -1;
  info_window_open = false;
}

}  // namespace klvr_message_windows
