// Help while the user moves through the menus of the root window: with
// hover messages enabled, highlighting an item (a popup's title too)
// posts msg_menu_hover with its identifier, and closing the menus posts
// one with value2 1. And context menus at a point of the screen. Handles
// as in gui.h.
#pragma once

#include <span>

#include "platform/gui/gui.h"

namespace gui {

// Shows the items (commands, submenus up to their submenu_end) as a
// context menu at (x, y) on the screen and waits: the identifier chosen,
// 0 when the user chose nothing. Its items post no msg_menu.
int popup_menu_at(std::span<const MenuItem> items, int x, int y);

inline constexpr int msg_menu_hover = 19;  // value1 the item's identifier; value2 1: the menus closed

// Off at start.
void menu_hover_enable(bool on);
bool menu_hover_enabled();

}  // namespace gui
