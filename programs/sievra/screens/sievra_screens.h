// Sievra's screens: the root window whose body is dialog 102, the handler
// of one message, and the program's whole run.
#pragma once

#include <string>

#include "platform/gui/gui.h"

namespace sievra {

// Start-up: the window layer, the root window, the command-line argument
// and its keyword file, the dialog filled. False when the program is to
// end at once (no display, or a keyword file that cannot be used).
bool sievra_start();
// One message; false when the program is to end.
bool sievra_handle(const gui::Message& m);
bool sievra_handle_next();
void sievra_end();
int sievra_main();

}  // namespace sievra
