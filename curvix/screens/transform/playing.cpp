// The playing control: profiles shown one at a time on a timer or step by
// step, the draw flags and curve styles restored on closing.
#include "curvix/screens/transform/playing.h"

#include <algorithm>
#include <array>
#include <string>

#include "curvix/model/state/initialize_preferences.h"
#include "curvix/screens/plot/plot_dispatch.h"
#include "curvix/model/state/profile_records.h"
#include "platform/gui/graphics.h"
#include "platform/gui/gui.h"
#include "platform/gui/placed_dialogs.h"
#include "platform/runtime/array.h"

namespace crv {

namespace pi = play_ids;

namespace {

// The buttons' pictures, 16 by 16, black on the button's grey: a triangle
// to the right (play), two bars (pause), a square (stop), a bar and a
// triangle (one step), a cross (close).
gui::Image picture(int id) {
  constexpr int n = 16;
  gui::Image img{n, n, std::vector<std::uint32_t>(n * n, 0xffd4d0c8u)};
  auto ink = [&](int x, int y) { img.pixels[static_cast<std::size_t>(y * n + x)] = 0xff000000u; };
  for (int y = 3; y < 13; ++y)
    for (int x = 3; x < 13; ++x) {
      const int half = std::min(y - 3, 12 - y);  // 0 .. 4 down the triangle's height
      // Row 3 inks only x = 4 and rows 7 and 8 ink x = 4 to 12, giving a point to the right at
      // mid-height.
      const bool triangle = x - 4 <= 2 * half && x >= 4;
      const bool on = (id == pi::play && triangle) || (id == pi::pause && (x == 5 || x == 6 || x == 9 || x == 10)) ||
                      (id == pi::stop && x >= 4 && x <= 11 && y >= 4 && y <= 11) ||
                      (id == pi::step && ((x - 3 <= 2 * half && x >= 3 && x < 10) || x == 11 || x == 12)) ||
                      (id == pi::close && (x - 3 == y - 3 || x - 3 == 12 - y));
      if (on) ink(x, y);
    }
  return img;
}

void show_current(const Playing_State& s) {
  // Leaves exactly one draw flag set, so current must be a loaded slot; the flags' former values
  // survive only in the copy taken on opening.
  for (int i = 1; i <= nperfiles; ++i) profileshown(i) = i == s.current ? 1 : 0;
  gui::dialog_select(pi::dialog);
  gui::dialog_put_integer(pi::progress, s.current);
  gui::dialog_put_string(pi::file, profiles_info(s.current).filename.trimmed());
  gui::dialog_put_string(pi::title, profiles(s.current).title.trimmed());
  plot_redraw();
}

// Play and Step are off while the timer runs; Pause and Stop stay available.
void buttons_for(bool playing) {
  gui::dialog_enable(pi::play, !playing);
  gui::dialog_enable(pi::step, !playing);
}

void halt(Playing_State& s) {
  buttons_for(false);
  gui::timer_stop(pi::timer);
  // Clearing this also makes the message loop ignore a timer tick that was already waiting.
  s.playing = false;
}

}  // namespace

int32_t next_frame(int32_t current, int32_t n, bool reverse, bool repeat, bool& at_end) {
  at_end = false;
  // With n = 3, going forwards from 3 gives 1 with repeat; without it, 3 again and at_end true. A
  // single profile with repeat yields 1 each time and never reports an end.
  if (!reverse && current < n) return current + 1;
  if (reverse && current > 1) return current - 1;
  if (repeat) return reverse ? n : 1;
  at_end = true;
  return current;
}

void Playing_Config() {
  if (nperfiles < 1) return;
  // Both are overwritten during the run and put back after the loop.
  const rt::Array1<uint8_t> saved_shown = profileshown;
  const auto saved_styles = pref_profile;
  // Every slot takes the style of element 0, so the frames differ in data and not in look.
  std::fill(pref_profile.begin() + 1, pref_profile.end(), pref_profile[0]);
  gui::dialog_load(dialog_147);
  for (int id : {pi::play, pi::pause, pi::stop, pi::step, pi::close}) gui::control_put_picture(id, picture(id));
  gui::position_range(pi::progress, 1, nperfiles);
  Playing_State& s = playing_state;
  // The state is global and still holds the previous run; the controls set below match these
  // defaults.
  s = Playing_State{};
  gui::dialog_put_integer(pi::speed, s.speed);
  gui::dialog_put_check(pi::repeat, 1);
  gui::dialog_put_check(pi::reverse, 0);
  gui::dialog_show_own_loop();
  show_current(s);
  for (;;) {
    const gui::Message m = gui::wait_message();
    // This loop takes all messages, so the main window's repaints have to be answered here.
    if (m.type == gui::msg_expose && m.dialog == 0) plot_repaint();
    // Checked before anything selects the dialog, which may be gone by now.
    if (!gui::dialog_loaded(pi::dialog)) break;
    if (m.type == gui::msg_timer && m.value1 == pi::timer && s.playing) {
      bool at_end = false;
      s.current = next_frame(s.current, nperfiles, s.reverse, s.repeat, at_end);
      // Reached only without repeat; the last frame stays on show.
      if (at_end) halt(s);
      show_current(s);
      continue;
    }
    if (m.dialog != pi::dialog) continue;
    gui::dialog_select(pi::dialog);
    if (m.type == gui::msg_field_changed) {
      if (m.value1 == pi::speed) {
        // The limits keep the divisor above 0: speed 2 gives 5000 ms, 10 gives 1000 and 40 gives
        // 250. A running timer is restarted at once with the new interval.
        s.speed = std::clamp(gui::dialog_get_integer(pi::speed), 2, 40);
        s.interval = 10000 / s.speed;
        if (s.playing) gui::timer_start(pi::timer, s.interval);
      }
      if (m.value1 == pi::repeat) s.repeat = gui::dialog_get_check(pi::repeat) == 1;
      if (m.value1 == pi::reverse) s.reverse = gui::dialog_get_check(pi::reverse) == 1;
      continue;
    }
    if (m.type != gui::msg_push_button) continue;
    const int b = m.value1;
    if (b == pi::close || b == gui::dialog_cancel) break;
    if (b == pi::play) {
      buttons_for(true);
      gui::timer_start(pi::timer, s.interval);
      s.playing = true;
    } else if (b == pi::pause || b == pi::stop) {
      halt(s);
      // Pause keeps the current slot, while Stop returns to slot 1 even in reverse.
      if (b == pi::stop) {
        s.current = 1;
        show_current(s);
      }
    } else if (b == pi::step) {
      bool at_end = false;
      // Nothing is running here, so reaching an end needs no halt and at_end is left unread.
      s.current = next_frame(s.current, nperfiles, s.reverse, s.repeat, at_end);
      show_current(s);
    }
  }
  // The timer is stopped before the dialog goes, for the loop can end while still playing.
  gui::timer_stop(pi::timer);
  s.playing = false;
  gui::dialog_unload(pi::dialog);
  profileshown = saved_shown;
  pref_profile = saved_styles;
}

void playing_command() {
  Playing_Config();
  // Needed because the control restores the flags and styles without drawing them.
  plot_redraw();
}

}  // namespace crv
