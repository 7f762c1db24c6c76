// The choosers of the layer beyond gui.h's file dialogs: a file dialog
// that keeps the filter the user chose and may ask before it replaces a
// file, the folder chooser, the colour chooser with its custom colours,
// and the font chooser. Each is modal; confirming a file or folder makes
// its folder the current directory. Colours are 0xRRGGBB.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gui {

struct FileChoice {
  std::string path;
  int filter_index = 1;  // from 1, in the order of the filter text
};
struct FileDialogSetup {
  bool save = false;
  std::string_view title{};
  std::string_view initial{};  // a folder, or a folder and a name, or a name
  std::string_view filter{};   // "Description|*.a|..."
  int filter_index = 1;
  bool must_exist = false;
  bool ask_overwrite = false;  // Save: an existing file is replaced only after Yes
};
std::optional<FileChoice> choose_file_name(const FileDialogSetup& setup);
// select_save_file with the overwrite prompt switched on or off.
std::optional<std::string> select_save_file(std::string_view title, std::string_view initial, std::string_view filter,
                                            bool ask_overwrite);

// A folder; it becomes the current directory.
std::optional<std::string> select_folder(std::string_view title, std::string_view start);

// The colour chooser: the colour chosen, none when cancelled; the custom
// colours are offered and come back as the user left them.
std::optional<std::uint32_t> choose_colour(std::uint32_t initial, std::array<std::uint32_t, 16>& custom,
                                           std::string_view title);

struct FontChoice {
  std::string family = "DejaVu Sans";
  int point_tenths = 100;  // the size in tenths of a point
  int weight = 400;        // 100 thin to 900 black
  bool italic = false, underline = false, strike_out = false;
};
// The font chooser (with effects: underline and strike-out offered).
std::optional<FontChoice> choose_font(const FontChoice& initial, bool effects, std::string_view title);

}  // namespace gui
