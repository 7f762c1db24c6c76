// The common dialogs: Open and Save (one record for both, so that the
// filter chosen and the flags stay for the next call), the colour chooser
// (the last colour and the custom colours kept) and the font chooser (the
// last font offered again), over platform/gui's choosers.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace panelo {

inline constexpr int OFN_OVERWRITEPROMPT = 0x2, OFN_PATHMUSTEXIST = 0x800, OFN_FILEMUSTEXIST = 0x1000,
                     OFN_CREATEPROMPT = 0x2000, OFN_SHAREAWARE = 0x4000, OFN_LONGNAMES = 0x200000;

struct FileDialogOptions {
  std::optional<std::string_view> title{}, initial_directory{};
  std::span<const std::string_view> filters{};  // pairs: description, pattern
  std::optional<int> flags{};
  std::optional<int> window{};
  std::string* file_title = nullptr;  // out, padded
  std::optional<std::string_view> default_extension{};
};
// The file name is in and out, padded to its length. True when the user
// chose a file; a cancel gives false and status 0.
bool get_open_file_name(std::string& file, const FileDialogOptions& options = {}, int* stat = nullptr);
bool get_save_file_name(std::string& file, const FileDialogOptions& options = {}, int* stat = nullptr);

// The shared record's state (tests): flags, the filter list (descriptions
// and patterns, each ended by a zero byte, the list by a second), the
// filter index (from 1).
int open_file_flags();
std::string open_filter_list();
int open_filter_index();

struct ColourOptions {
  std::optional<int> window{};
  std::optional<std::string_view> title{};
};
// The colour chosen (red in the low byte), -1 when cancelled.
int choose_color(const ColourOptions& options = {}, int* stat = nullptr);
// The colour record: the next initial colour and the custom colours.
std::uint32_t chosen_colour();
const std::array<std::uint32_t, 16>& custom_colours();

// The layer's record of a font (the chosen one kept and offered again).
struct LogFont {
  int height = 0;  // pixels, negative: the character height
  int escapement = 0, orientation = 0;  // tenths of a degree
  int weight = 400;
  bool italic = false, underline = false, strike_out = false;
  std::string face = "DejaVu Sans";
  int point_tenths = 0;
};
struct FontOptions {
  std::optional<int> window{};
  int* colour = nullptr;  // in and out: with it the effects are offered
  std::optional<float> angle{};  // degrees
  std::optional<std::string_view> title{};
  std::optional<int> flags{};
};
// The handle of a new font, 0 when cancelled.
int choose_font(const FontOptions& options = {}, int* stat = nullptr);
const LogFont* chosen_font(int handle);

void reset_common_dialogs();

}  // namespace panelo
