// The pieces every program's dialogs share on the screen: a choice put
// into a radio group or combo box and the user's pick taken back from it
// (the choices themselves: choices.h), and a dialog run under the
// program's own loop.
#pragma once

#include <functional>

#include "platform/gui/choices.h"
#include "platform/gui/gui.h"

namespace gui {

// Shows a choice in a radio group or combo (position 0 leaves the control
// as it is, and takes the position it shows) and takes the user's pick back
// from it: a position other than the one shown.
void put_choice(int id, Choice& c, bool radio);
void take_choice(int id, Choice& c, bool radio);

// Runs the loaded dialog number under the program's own loop: every
// message of it (or of its pages) goes to handle until handle returns
// false; then the dialog is unloaded. Its help button (9) calls help with
// the dialog's number instead (when help is set).
void run_own_loop(int number, const std::function<bool(const Message&)>& handle,
                  const std::function<void(int number)>& help = {});

}  // namespace gui
