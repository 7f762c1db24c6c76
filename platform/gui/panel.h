// The main panel of a root window, picture fields and the wait cursor.
//
// A panel is a table of push buttons, each with a description beside it,
// that fills the root window's client area under its menu and toolbar,
// with a picture field beside the buttons and a footer label below. Its
// buttons post msg_push_button (value1 = the button's identifier, dialog =
// the panel's number); it posts msg_expose when it is shown and msg_resize
// (value1, value2 = width, height) when its size changes.
//
// A picture field shows an image scaled to fit, keeping its proportions.
// Picture fields are the panel's field and the labels of declared dialogs.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/gui/graphics.h"

namespace gui {

struct PanelButton {
  int id;
  std::string_view caption;
  std::string_view description;
};

struct PanelDecl {
  int number;                            // carried by the panel's messages
  std::span<const PanelButton> buttons;  // from the top
  int group_id = 0;                      // the group box around the buttons
  std::string_view group_text;
  int picture_id = 0;  // the picture field beside them (0: none)
  int footer_id = 0;   // the label at the bottom (0: none)
  int help_id = 0;     // a Help button beside the footer (0: none)
};

// Puts the panel into the root window's client area (replacing what was
// there). Every button starts enabled.
void panel_install(const PanelDecl& panel);
// The installed panel's number (0 when none).
int panel_number();
void panel_enable(int id, bool enabled);
// False for a disabled button and for an identifier the panel lacks.
bool panel_enabled(int id);
// Texts of the panel's labels, group box and buttons by identifier.
void panel_put_text(int id, std::string_view text);
std::string panel_text(int id);

// Shows a PNG or BMP file in the picture field id of the panel (else of
// the current dialog). False, and the field keeps what it showed, when the
// file cannot be read as an image or no such field exists.
bool picture_load(int id, std::string_view file);
// Shows an image in the picture field.
void picture_put(int id, const Image& img);
// The image the field holds, unscaled (empty when it holds none).
Image picture_shown(int id);

// While a WaitCursor lives the application shows the wait cursor over all
// its windows (nested ones count; the last to go restores the cursor).
class WaitCursor {
 public:
  WaitCursor();
  ~WaitCursor();
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  bool active_;
};
bool wait_cursor_shown();

}  // namespace gui
