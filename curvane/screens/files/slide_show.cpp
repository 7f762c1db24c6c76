/*
 * Provides the stop box and the one-second pause of a slide show, and registers them in
 * file_hooks. Pressing the button calls proc_stop_hklrama; the pause keeps processing messages so
 * that the press can arrive, and ends early once stop_HKLrama is set.
 */
#include "curvane/screens/files/slide_show.h"

#include "curvane/screens/files/reading_screens.h"

#include <chrono>
#include <span>

#include "curvane/model/files/file_hooks.h"
#include "curvane/model/files/sxtal_scans.h"
#include "curvane/model/shell/curvane_params.h"
#include "panelo/dialogs.h"
#include "panelo/dialogs_shown.h"
#include "panelo/windows.h"

namespace curvane {

namespace {

int stop_box = 0;
// Kept at file level so that the item still exists after open_stop_box returns, while the box is
// open.
panelo::dialog_t stop_button;

bool stop_pressed(int, std::span<panelo::dialog_t>, int) {
  proc_stop_hklrama();
  return true;
}

}  // namespace

void open_stop_box() {
  close_stop_box();
  tmp_window_2 = panelo::create_window("HKLrama", {.x = 0.02f, .y = 0.1f, .pixel_width = 180, .pixel_height = 60});
  panelo::set_dialog_item(stop_button,
                          {.item_type = panelo::DLG_PUSHBUTTON, .text = "Stop HKLrama", .width = 70,
                                          .height = 14, .procedure = stop_pressed});
  stop_box = panelo::dialog_one_item(stop_button, {.parent = tmp_window_2});
}

// The dialog ends before its parent window is destroyed, and both handles go back to 0, so a
// second call does nothing.
void close_stop_box() {
  if (stop_box != 0) panelo::end_dialog(stop_box, 0);
  stop_box = 0;
  if (tmp_window_2 != 0 && panelo::window_exists(tmp_window_2)) panelo::destroy_window(tmp_window_2);
  tmp_window_2 = 0;
}

int stop_box_window() { return stop_box; }

void wait_one_second() {
  // The steady clock keeps the pause at one second even if the system time is changed meanwhile.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (std::chrono::steady_clock::now() < end && !stop_HKLrama) {
    if (!panelo::process_messages()) {
      proc_stop_hklrama();  // the program is closing: the show ends with it
      return;
    }
    panelo::sleep(0.02f);
  }
}

void install_file_screen_hooks() {
  file_hooks.open_stop_box = open_stop_box;
  file_hooks.close_stop_box = close_stop_box;
  file_hooks.wait_one_second = wait_one_second;
  install_reading_screen_hooks();
}

}  // namespace curvane
