// Fonts by face and point size outside paint contexts, what a font is,
// cursors and icons by the system's ids or the program's embedded images,
// and device data (capabilities, system metrics, text metrics).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "panelo/paint.h"

namespace panelo {

struct SelectFontArgs {
  std::optional<std::string> face{};  // case-sensitive stock names
  std::optional<float> size{};        // points, default 10
  std::optional<int> italic{}, underline{}, strikeout{}, bold{};
  std::optional<float> rotation{};  // degrees
  std::optional<int> width_ratio{};
};
int select_font(userpaint* ups, const SelectFontArgs& args, int* stat = nullptr);

struct FontData {
  std::string face{};
  int size = 0, italic = 0, underline = 0, strikeout = 0, bold = 0, rotation = 0;
};
bool get_font_data(std::optional<int> font, userpaint* ups, FontData& data, int* stat = nullptr);

// Cursors: the system's ids 0x7F00.. (arrow, I-beam, wait, cross, up
// arrow, sizes, no, hand, app-starting, help) and the program's images.
void add_cursor_resource(std::string_view name, std::vector<std::uint8_t> image);
int load_cursor(std::optional<std::string> resource, std::optional<int> id, int* stat = nullptr);
// The shape of a cursor handle (platform/gui's cursor numbers), -1 none.
int cursor_shape(int cursor);
// Shows the cursor over the window (Panelo's handle); false when either
// is unknown.
bool apply_cursor(int window, int cursor);
// Icons: the system's ids 0x7F00.. (application, hand, question,
// exclamation, asterisk, logo) and the program's images (PNG or BMP).
void add_icon_resource(std::string_view name, std::vector<std::uint8_t> image);
int load_icon(std::optional<std::string> resource, std::optional<int> id, int* stat = nullptr);
// Shows a program image's icon on the window (Panelo's handle) and its
// top-level frame; false, the window keeping the application's icon, for
// 0, the system's icons or an unknown handle.
bool apply_icon(int window, int icon);

// Device capabilities by the platform's indices (8 width, 10 height, 12
// bits per pixel, 88 and 90 pixels per inch, 104 palette size, 24 colours);
// the context's device or the screen.
int get_device_caps(int index, userpaint* ups = nullptr, int* stat = nullptr);
// The platform's text-metrics record. pitch_and_family: bit 0x1 set for a
// variable pitch (clear: fixed), 0x4 an outline font; the digitised
// aspects are the device's resolutions.
struct TextMetrics {
  int height = 0, ascent = 0, descent = 0, internal_leading = 0, external_leading = 0;
  int ave_char_width = 0, max_char_width = 0, weight = 400, overhang = 0;
  int digitized_aspect_x = 0, digitized_aspect_y = 0;
  int first_char = 32, last_char = 255, default_char = 31, break_char = 32;
  int italic = 0, underlined = 0, struck_out = 0, pitch_and_family = 0, char_set = 0;
};
bool get_text_metrics(TextMetrics& metrics, userpaint* ups = nullptr, std::optional<int> font = {},
                      int* stat = nullptr);

}  // namespace panelo
