// The enabled states and check marks of lumeno's commands, kept here for
// every command number (menu items and toolbar buttons alike, also the
// buttons that have no menu item), and handed to the window through hooks
// that the screens install.
#pragma once

#include <map>

namespace lumn_commands {

void set_enabled(int id, bool on);
bool enabled(int id);  // true unless disabled
void set_checked(int id, bool on);
bool checked(int id);  // false unless checked
// Forgets every state (a new window).
void reset();
// Every state known, for a toolbar installed anew.
const std::map<int, bool>& enabled_states();
const std::map<int, bool>& checked_states();

inline void (*enable_hook)(int id, bool on) = nullptr;
inline void (*check_hook)(int id, bool on) = nullptr;

}  // namespace lumn_commands
