// Help while the user moves through the menus of the root window: with
// hover messages enabled, highlighting an item (a popup's title too)
// posts msg_menu_hover with its identifier, and closing the menus posts
// one with value2 1. Handles as in gui.h.
#pragma once

namespace gui {

inline constexpr int msg_menu_hover = 19;  // value1 the item's identifier; value2 1: the menus closed

// Off at start.
void menu_hover_enable(bool on);
bool menu_hover_enabled();

}  // namespace gui
