// The playing control driven offscreen: stepping forwards and backwards
// with and without repeat, playing on timer 1 (its ticks posted by the
// test, so no clock is waited for), the speed bar's interval taken at
// once, the end without repeat stopping the timer, and the draw flags and
// curve styles restored on closing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "curvix/model/state/initialize_preferences.h"
#include "curvix/screens/transform/playing.h"
#include "curvix/model/state/profile_records.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/gui.h"
#include "tests/curvix/screens/calc/calc_session.h"

namespace {

using curvix_calc_test::CalcSession;
using curvix_calc_test::Modal;
using klvr_gui_test::on_next_modal;
namespace pi = crv::play_ids;

class CurvixPlaying : public CalcSession {
 protected:
  void load(int n) {
    for (int i = 1; i <= n; ++i) add_pattern(3, [i](int j) { return i * j; }, "DATA", "f" + std::to_string(i) + ".dat");
  }
  // The slots drawn now.
  static std::vector<int> shown() {
    std::vector<int> v;
    for (int i = 1; i <= crv::nperfiles; ++i)
      if (crv::profileshown(i) != 0) v.push_back(i);
    return v;
  }
  static void tick() { gui::post_message(gui::Message{.type = gui::msg_timer, .value1 = pi::timer}); }
  // One action: what to do, then the slot expected on show.
  static void then(std::function<void(Modal&)> act) { on_next_modal(std::move(act)); }
  static void expect_on_show(Modal& m, int slot) {
    EXPECT_EQ(crv::playing_state.current, slot);
    EXPECT_EQ(shown(), (std::vector<int>{slot}));
    EXPECT_EQ(m.field_text(pi::file), "f" + std::to_string(slot) + ".dat");
    gui::dialog_select(pi::dialog);
    EXPECT_EQ(gui::dialog_get_integer(pi::progress), slot);
  }
};

TEST_F(CurvixPlaying, NextFrameAtTheEnds) {
  struct Case {
    int current, n;
    bool reverse, repeat;
    int next;
    bool end;
  };
  for (const Case& c : {Case{1, 3, false, true, 2, false}, Case{3, 3, false, true, 1, false},
                        Case{3, 3, false, false, 3, true}, Case{1, 3, true, true, 3, false},
                        Case{1, 3, true, false, 1, true}, Case{1, 1, false, true, 1, false},
                        Case{2, 3, true, false, 1, false}}) {
    bool end = false;
    EXPECT_EQ(crv::next_frame(c.current, c.n, c.reverse, c.repeat, end), c.next) << c.current << c.reverse;
    EXPECT_EQ(end, c.end);
  }
}

TEST_F(CurvixPlaying, StepsPlayAndRestore) {
  load(3);
  crv::profileshown(2) = 0;  // hidden before opening
  crv::pref_profile[1].linecolour = 0x00ff00;
  crv::pref_profile[0].linecolour = 0x0000ff;
  then([](Modal& m) {
    EXPECT_EQ(m.title(), "Playing control");
    expect_on_show(m, 1);
    EXPECT_EQ(m.track_position(pi::speed), 10);
    EXPECT_TRUE(m.checked(pi::repeat));
    EXPECT_EQ(crv::pref_profile[1].linecolour, 0x0000ff) << "every curve drawn alike";
    m.press_button(pi::step);
  });
  then([](Modal& m) {
    expect_on_show(m, 2);
    // Reverse with repeat from 1: the last profile.
    m.set_check(pi::reverse, true);
    m.press_button(pi::step);
  });
  then([](Modal& m) {
    expect_on_show(m, 1);
    m.press_button(pi::step);
  });
  then([](Modal& m) {
    expect_on_show(m, 3);
    m.set_check(pi::reverse, false);
    m.set_check(pi::repeat, false);
    m.press_button(pi::stop);
  });
  then([](Modal& m) {
    expect_on_show(m, 1);
    m.press_button(pi::play);
  });
  then([](Modal& m) {
    EXPECT_TRUE(gui::timer_running(pi::timer));
    EXPECT_FALSE(m.enabled(pi::play));
    EXPECT_FALSE(m.enabled(pi::step));
    EXPECT_EQ(crv::playing_state.interval, 1000);
    // The slowest speed, so that only the test's ticks come.
    m.move_track_bar(pi::speed, 2);
  });
  then([](Modal&) {
    EXPECT_EQ(crv::playing_state.interval, 5000);
    EXPECT_TRUE(gui::timer_running(pi::timer));
    tick();
  });
  then([](Modal& m) {
    expect_on_show(m, 2);
    tick();
  });
  then([](Modal& m) {
    expect_on_show(m, 3);
    tick();  // the end without repeat: stopped, the last one kept
  });
  then([](Modal& m) {
    expect_on_show(m, 3);
    EXPECT_FALSE(gui::timer_running(pi::timer));
    EXPECT_TRUE(m.enabled(pi::play));
    EXPECT_TRUE(m.enabled(pi::step));
    m.press_button(pi::play);
  });
  then([](Modal& m) {
    EXPECT_TRUE(gui::timer_running(pi::timer));
    m.press_button(pi::pause);
  });
  then([](Modal& m) {
    EXPECT_FALSE(gui::timer_running(pi::timer));
    EXPECT_TRUE(m.enabled(pi::play));
    m.press_button(pi::play);
  });
  // Speed 40 while playing: 250 ms at once; closed while playing.
  then([](Modal& m) { m.move_track_bar(pi::speed, 40); });
  then([](Modal& m) {
    EXPECT_EQ(crv::playing_state.interval, 250);
    EXPECT_TRUE(gui::timer_running(pi::timer));
    m.press_button(pi::close);
  });
  crv::Playing_Config();
  EXPECT_FALSE(gui::dialog_loaded(pi::dialog));
  EXPECT_FALSE(gui::timer_running(pi::timer));
  EXPECT_EQ(shown(), (std::vector<int>{1, 3}));
  EXPECT_EQ(crv::pref_profile[1].linecolour, 0x00ff00);
}

TEST_F(CurvixPlaying, OneProfileKeepsShowingIt) {
  load(1);
  then([](Modal& m) { m.press_button(pi::step); });
  then([](Modal& m) {
    expect_on_show(m, 1);
    m.press_button(pi::play);
  });
  then([](Modal&) { tick(); });
  then([](Modal& m) {
    expect_on_show(m, 1);
    EXPECT_TRUE(gui::timer_running(pi::timer)) << "with repeat it wraps to itself";
    m.press_button(pi::close);
  });
  crv::Playing_Config();
  EXPECT_FALSE(gui::timer_running(pi::timer));
}

}  // namespace
