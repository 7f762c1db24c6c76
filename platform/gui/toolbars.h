// Toolbars of image buttons on the root window, up to four at positions 1
// to 4 in a row under the menu (position 0 removes one). Each button posts
// msg_menu with its identifier as toolbar_install's do, shares its
// identifier with the menu for command_enable, and may carry a check mark
// or be hidden. Handles as in gui.h.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/gui/graphics.h"

namespace gui {

struct ToolButton {
  int id = 0;                    // 0: a separator
  std::string_view tip{};        // the tooltip
  const Image* image = nullptr;  // the button's picture (none: its tip as text)
  bool checkable = false;
  bool checked = false;
  bool enabled = true;
  bool hidden = false;
};
// Replaces the toolbar at the position (1 to 4) by these buttons; an
// empty list or position 0 with that toolbar's number removes it.
void toolbar_place(int position, std::span<const ToolButton> buttons);
void toolbar_remove(int position);
bool toolbar_present(int position);
// A button's state: enabled and hidden (a check mark by toolbar_check).
void toolbar_button_state(int id, bool enabled, bool hidden);
void toolbar_check(int id, bool checked);
bool toolbar_button_hidden(int id);
bool toolbar_button_checked(int id);
void toolbar_set_tip(int id, std::string_view tip);
std::string toolbar_tip(int id);
// The picture a button shows (empty when it has none).
Image toolbar_button_image(int id);

// The standard small button images (16 x 16): 15 of the standard set
// (cut, copy, paste, undo, redo, delete, new, open, save, print preview,
// properties, help, find, replace, print) and 12 of the view set (large
// and small icons, list, details, sorts by name, size, date and type,
// parent folder, network drive connected and disconnected, new folder),
// each the icon theme's picture of its freedesktop name where the theme
// has one, else a frame with a row of dots that counts the index.
Image standard_button_image(bool view_set, int index);

// A button's picture from the icon theme by its freedesktop name
// ("document-open", "zoom-in", "go-previous", "view-refresh"), size x size
// pixels over the toolbars' grey (0xC0C0C0); empty when the theme has no
// icon of that name. The desktop's theme is asked first, then the Adwaita
// theme that the set-up installs.
Image theme_icon(std::string_view name, int size = 16);

// Pictures of our own (16 x 16, on the toolbars' grey) for what no
// standard icon says: a diffraction peak, a peak with its fitted curve,
// background points on a line, the tick marks of the reflections (hkl)
// under a pattern, and those marks with an arrow to the previous or next.
enum class Glyph { peak, peak_fit, background_points, hkl_marks, hkl_previous, hkl_next };
Image glyph_image(Glyph glyph);

}  // namespace gui
