// The clipboard: texts, sections of a scroll-text area (the mark by
// default), lines of a unit or a named file, and blocks (a device-
// independent bitmap by default) put on it; its text taken back into a
// text, as records of a unit or a file, or as a block. Format 1 (CF_TEXT)
// is the clipboard's plain text, lines ended by CR LF; format 8 (CF_DIB)
// its image; other formats stay in the program.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "panelo/memory.h"
#include "panelo/records.h"
#include "platform/gui/graphics.h"

namespace panelo {

inline constexpr int CF_TEXT = 1, CF_DIB = 8;
inline constexpr int clipboard_unit = 32760;

struct ClipboardCopy {
  std::optional<std::string_view> text{};
  const GlobalBlock* block = nullptr;
  std::optional<int> unit{};
  std::optional<std::string_view> file{};
  std::optional<int> window{};
  boxdata* box = nullptr;
  std::optional<int> format{};
  std::optional<int> first_line{}, first_column{}, last_line{}, last_column{};
};
bool copy_to_clipboard(const ClipboardCopy& options, int* stat = nullptr);

struct ClipboardPaste {
  std::string* text = nullptr;     // padded to its size
  GlobalHandle* block = nullptr;   // a new block, none when the clipboard has none
  std::optional<int> unit{};
  std::optional<std::string_view> file{};
  std::optional<int> format{};
};
bool paste_from_clipboard(const ClipboardPaste& options, int* stat = nullptr);

// The lines of a pasted text: LF, CR LF and a lone CR each end a line, the
// text ends at its first zero byte, a line end at the text's end starts no
// further line; lines longer than `room` continue as the next line.
std::vector<std::string> pasted_lines(std::string_view text, std::size_t room = 1024);

// A device-independent bitmap (a 40-byte header, 24 or 32 bits a pixel,
// rows from the bottom unless the height is negative) and an image.
std::string image_to_dib(const gui::Image& image);
std::optional<gui::Image> dib_to_image(std::string_view dib);

void reset_clipboard();

}  // namespace panelo
