// Toolbars from records: bitmap records (standard images or the program's
// bitmaps, several button images side by side in one bitmap) and toolbar
// items (image, command, style, state, tooltip), built into a toolbar of
// a window (the main window or a secondary one without scrolling) at a
// position (1 to 4) over platform/gui's toolbars.
// The image index of a button counts the images of the bitmap records in
// the order they were added to the toolbar.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "panelo/records.h"

namespace panelo {

inline constexpr int tbstyle_button = 0, tbstyle_sep = 1, tbstyle_check = 2;
inline constexpr int tbstate_checked = 1, tbstate_pressed = 2, tbstate_enabled = 4, tbstate_hidden = 8;

// bitmap: a bitmap of platform/gui (negative handles), 0 when none.
struct tool_bitmap_t {
  int id = -1;
  int bitmap = 0;
  int images = 1;
  int first_image = -1;
  std::uint32_t tag = 0;
};

struct toolbar_t {
  std::string text = std::string(128, ' ');
  std::string tooltip = std::string(128, ' ');
  int image = 0;
  int id = 0;
  int style = 0;
  int state = 4;
  int position = 0;
  std::uint32_t tag = 0;
  tool_bitmap_t* bitmaps = nullptr;
};

struct ToolbarData {
  int control = 0;
  std::vector<int> images;  // per button: its image index
  int height = 0;
  int count = 0;
  std::vector<toolbar_t>* items = nullptr;
};

// The standard image sets (filled the first time set_toolbar_item runs).
extern tool_bitmap_t std_large_bitmaps, view_large_bitmaps, std_small_bitmaps, view_small_bitmaps;

struct ToolBitmapOptions {
  std::optional<std::string_view> resource{};
  std::optional<int> id{}, bitmap{}, images{};
};
bool set_tool_bitmap_item(tool_bitmap_t& record, const ToolBitmapOptions& options = {}, int* stat = nullptr);
struct ToolbarItemOptions {
  tool_bitmap_t* bitmaps = nullptr;
  std::optional<int> image{};  // 1-based
  std::optional<int> id{}, style{}, state{};
  std::optional<std::string_view> tooltip{};
};
int set_toolbar_item(toolbar_t& item, const ToolbarItemOptions& options = {}, int* stat = nullptr);
struct SetToolbarOptions {
  std::optional<int> window{};
  std::optional<bool> update{};
  std::optional<int> position{};  // 1 to 4 (default 1); 0 removes the toolbar at 1
};
bool set_toolbar(std::vector<toolbar_t>& items, const SetToolbarOptions& options = {}, int* stat = nullptr);
struct UpdateToolbarOptions {
  std::optional<int> window{};
  std::optional<int> state{};
  std::optional<std::string_view> tooltip{};
};
bool update_toolbar_item(toolbar_t& item, const UpdateToolbarOptions& options = {}, int* stat = nullptr);
// The toolbar built last at a position (its buttons' image indices).
// window 0: the main window's.
const ToolbarData* toolbar_data(int position = 1, int window = 0);
// The tooltip of a command's button, as the toolbar asks for it.
std::string toolbar_tooltip_of(int id, int position = 1, int window = 0);

void reset_toolbars();

}  // namespace panelo
