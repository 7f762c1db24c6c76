// Orbitra's screens: the root window titled "Orbitra" whose body is dialog
// 102, the handler of one message, the whole run.
#pragma once

#include "platform/gui/gui.h"

namespace orbitra {

bool orbitra_start();
bool orbitra_handle(const gui::Message& m);
bool orbitra_handle_next();
void orbitra_end();
int orbitra_main();

}  // namespace orbitra
