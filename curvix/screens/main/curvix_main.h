// The main program of Curvix: the command line, the configuration and the
// preferences, the root window with its menu, toolbar and five-part status
// bar, the empty state, the file named on the command line; then each
// message handed to the handler of the window or dialog it belongs to.
// Its three routines let tests drive it between messages.
#pragma once

#include <string>

#include "curvix/screens/main/plot_window.h"
#include "platform/gui/gui.h"
#include "platform/runtime/ftext.h"

namespace crv {

// The file named by the first argument, quotes removed, left-justified.
inline std::string cmddatafile = rt::ftext(256);

// Start-up and the file of the command line. False when no display opens.
bool curvix_start();
// One message of the loop; false when the program is to end.
bool curvix_handle(const gui::Message& m);
// The end: the windows are closed.
void curvix_end();
// Start-up, the loop and the end; the program's exit status.
int curvix_main();

}  // namespace crv
