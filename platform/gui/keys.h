// The state of the keyboard and the mouse buttons at this moment, by the
// key codes of gui.h's key messages, the buttons as 1 left, 2 right and
// 4 middle. Shift, Ctrl, Alt and the buttons are always known; other keys
// only while key messages are enabled (keys_enable).
#pragma once

namespace gui {

bool key_held(int code);

}  // namespace gui
