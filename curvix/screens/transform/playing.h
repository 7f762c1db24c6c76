// crv_playing: the playing control, dialog 147 "Playing control": the
// loaded profiles shown one at a time in slot order, as the frames of a
// film, automatically on timer 1 at the speed of its track bar or step by
// step, forwards or backwards, once or over and over. On closing, which
// profiles are drawn and the curve styles are as they were on opening.
#pragma once

#include <climits>
#include <cstdint>

#include "platform/gui/dialogs.h"

namespace crv {

namespace play_ids {
inline constexpr int dialog = 147, play = 1348, pause = 1349, stop = 1350, step = 1354, close = 1351;
inline constexpr int speed = 1347, repeat = 1353, reverse = 1355, progress = 1221, file = 1315, title = 1352;
inline constexpr int timer = 1;
}  // namespace play_ids

namespace play_detail {
using gui::ControlDecl;
using gui::ControlKind;
namespace pi = play_ids;
inline constexpr ControlDecl dialog_147_controls[] = {
    {14701, ControlKind::group, "Controls"},
    {pi::play, ControlKind::push, "Play"},
    {pi::pause, ControlKind::push, "Pause"},
    {pi::stop, ControlKind::push, "Stop"},
    {pi::step, ControlKind::push, "Step"},
    {pi::close, ControlKind::push, "Close"},
    {14702, ControlKind::label, "Speed    0.2"},
    {pi::speed, ControlKind::trackbar, "", 10, {}, 2, 40},
    {14703, ControlKind::label, "4"},
    {pi::repeat, ControlKind::check, "Auto repeat"},
    {pi::reverse, ControlKind::check, "Reverse"},
    {pi::progress, ControlKind::progress, "", 1, {}, 1, 1},
    {14704, ControlKind::label, "Profile :"},
    {pi::file, ControlKind::label, ""},
    {14705, ControlKind::label, "Title :"},
    {pi::title, ControlKind::label, ""},
};
}  // namespace play_detail

inline constexpr gui::DialogDecl dialog_147{play_ids::dialog, "Playing control", play_detail::dialog_147_controls};

// The state of one run of the control (read by tests while it runs).
struct Playing_State {
  int32_t current = 1;     // slot on show
  int32_t interval = 1000;  // milliseconds between two automatic steps
  int32_t speed = 10;      // the track bar, 2 .. 40: interval = 10000 / speed
  bool repeat = true;
  bool reverse = false;
  bool playing = false;
};
inline Playing_State playing_state;

// The next slot from current among n, forwards or backwards; at an end the
// other end with repeat, else current itself (at_end true).
int32_t next_frame(int32_t current, int32_t n, bool reverse, bool repeat, bool& at_end);

void Playing_Config();
// The root window's command 40158: the control, then the plot redrawn.
void playing_command();

}  // namespace crv
