// Menus, toolbars and status bars of any window, a child window's as well
// as the root's: window 0 is the root, whose calls in gui.h, toolbars.h and
// status_parts.h these equal. A child's bars stand around its content (the
// menu bar over it, the toolbars under the menu bar, the status bar at the
// bottom), and its menu items and toolbar buttons post msg_menu with the
// child's handle. Identifiers are the window's own: two windows may use the
// same. Handles as in gui.h.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/gui/gui.h"
#include "platform/gui/status_parts.h"
#include "platform/gui/toolbars.h"

namespace gui {

// The window's menu bar (an empty list removes it).
void window_menu_install(int window, std::span<const MenuItem> items);
void window_menu_set_check(int window, int id, bool checked);
bool window_menu_checked(int window, int id);
std::string window_menu_text(int window, int id);
// command_enable and command_enabled of the window's menu and toolbars.
void window_command_enable(int window, int id, bool enabled);
bool window_command_enabled(int window, int id);

// The window's toolbars at positions 1 to 4 (as toolbar_place; an empty
// list removes one).
void window_toolbar_place(int window, int position, std::span<const ToolButton> buttons);
bool window_toolbar_present(int window, int position);
void window_toolbar_button_state(int window, int id, bool enabled, bool hidden);
bool window_toolbar_button_hidden(int window, int id);
void window_toolbar_set_tip(int window, int id, std::string_view tip);
std::string window_toolbar_tip(int window, int id);
// The height the window's toolbars take (0 without one).
int window_toolbar_height(int window);

// The window's status bar of parts placed in pixels (as status_bar_place)
// and their texts by part, from 1.
void window_status_place(int window, std::span<const StatusPlace> parts);
void window_status_put(int window, int part, std::string_view text);
std::string window_status_text(int window, int part);
bool window_status_part_geometry(int window, int part, int& x, int& width);
int window_status_width(int window);
// Moves a child window into a part of the window's status bar, at (x, y)
// inside the part, keeping its size; it shows there until the bar's parts
// are placed again, which gives it back as a window of its own. False
// when the part or the child does not exist.
bool status_part_hold(int window, int part, int child, int x, int y);
// The child a part holds, 0 when none.
int status_part_held(int window, int part);

}  // namespace gui
