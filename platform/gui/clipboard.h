// The system clipboard: plain text (bytes, line ends as given) and images.
// Offscreen the clipboard lives in the process, so tests put and take it
// there.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/gui/graphics.h"

namespace gui {

// Empties the clipboard.
void clipboard_clear();
// Puts a text (Latin-1 bytes) on the clipboard, replacing any text on it
// and keeping an image there.
void clipboard_put_text(std::string_view text);
// The clipboard's text, none when it holds none.
std::optional<std::string> clipboard_text();
// Puts an image on the clipboard (its pixels exactly), keeping a text.
void clipboard_put_image(const Image& image);
std::optional<Image> clipboard_image();

}  // namespace gui
