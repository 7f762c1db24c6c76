// Toolbars from records (see toolbars.h).
#include "panelo/toolbars.h"

#include <array>
#include <map>

#include "panelo/errors.h"
#include "panelo/windows.h"
#include "platform/gui/graphics.h"
#include "platform/gui/toolbars.h"
#include "platform/gui/window_bars.h"

namespace panelo {

// Builds a window's toolbar out of the caller's item and bitmap records and hands the finished
// buttons to platform/gui. The records are first filled and tagged by set_tool_bitmap_item and
// set_toolbar_item; set_toolbar then gathers the images of the bitmap records into one list, works
// out each item's index in it and places the buttons. What was built is kept by window and
// position in a map, which toolbar_data and toolbar_tooltip_of read later. The map points to the
// caller's item vector and does not copy it, so that vector must outlive the toolbar.
tool_bitmap_t std_large_bitmaps, view_large_bitmaps, std_small_bitmaps, view_small_bitmaps;

namespace {

// The toolbars of each window by position.
std::map<int, std::array<ToolbarData, 5>> toolbars;

int gui_window(int window) { return window - 1; }
bool bitmaps_ready = false;

// Does its work once until reset_toolbars clears the flag. The records start with first_image -1,
// the mark for images not yet added to a toolbar.
void ensure_windows_bitmaps() {
  if (bitmaps_ready) return;
  bitmaps_ready = true;
  std_large_bitmaps = {1, 0, 15, -1, toolbar_t_tag};
  view_large_bitmaps = {5, 0, 12, -1, toolbar_t_tag};
  std_small_bitmaps = {0, 0, 15, -1, toolbar_t_tag};
  view_small_bitmaps = {4, 0, 12, -1, toolbar_t_tag};
}

// The images of a bitmap record added to the toolbar being built.
struct ImageList {
  std::vector<gui::Image> images;
};

// Appends the record's images to the list and notes in first_image where they begin: with 15
// images already there, the next record gets 15. On failure first_image stays as it was.
bool c_set_tool_bitmap(tool_bitmap_t& r, ImageList& list, int* stat) {
  if (r.tag != toolbar_t_tag) {
    PaneloStat1(stat, "Uninitialized tool_bitmap_t item passed to SET_TOOLBAR", code_no_system_error);
    return false;
  }
  const int first = static_cast<int>(list.images.size());
  if (r.id == -1) {
    if (r.bitmap == 0 || !gui::bitmap_exists(r.bitmap)) {
      PaneloStat1(stat, "No bitmap specified for SET_TOOL_BITMAP_ITEM", code_no_system_error);
      return false;
    }
    // The bitmap holds its images side by side.
    const gui::Image all = gui::grab(r.bitmap);
    // The strip is cut into equal widths and the division drops any remainder: 100 pixels for 3
    // images give 33 each, and the last column is not used.
    const int n = std::max(1, r.images), w = all.width / n;
    for (int k = 0; k < n; ++k) {
      gui::Image one;
      one.width = w;
      one.height = all.height;
      for (int y = 0; y < all.height; ++y)
        for (int x = 0; x < w; ++x) one.pixels.push_back(all.at(k * w + x, y));
      list.images.push_back(std::move(one));
    }
  } else {
    // For ids 0, 1, 4 and 5 the count is set to the size of the standard set, whatever the caller
    // gave; another id keeps the caller's count.
    const bool view = r.id == 4 || r.id == 5;
    if (r.id == 0 || r.id == 1) r.images = 15;
    if (view) r.images = 12;
    for (int k = 0; k < r.images; ++k) list.images.push_back(gui::standard_button_image(view, k));
  }
  r.first_image = first;
  return true;
}

}  // namespace

bool set_tool_bitmap_item(tool_bitmap_t& r, const ToolBitmapOptions& o, int* stat) {
  InitStat(stat);
  r.tag = toolbar_t_tag;
  r.first_image = -1;
  // A resource counts as a source and so passes the check below. It leaves id -1 and bitmap 0 in
  // the record, and the error is reported when set_toolbar tries to add its images.
  const int sources = (o.resource ? 1 : 0) + (o.id ? 1 : 0) + (o.bitmap ? 1 : 0);
  r.id = o.id.value_or(-1);
  // No resources in this system: a resource name gives no bitmap.
  r.bitmap = o.bitmap.value_or(0);
  r.images = o.images.value_or(1);
  if (sources != 1) {
    PaneloStat1(stat, "You must specify exactly one of id, bitmap, or resource to SET_TOOL_BITMAP_ITEM",
                code_no_system_error);
    return false;
  }
  return true;
}

int set_toolbar_item(toolbar_t& item, const ToolbarItemOptions& o, int* stat) {
  InitStat(stat);
  item.tag = toolbar_t_tag;
  ensure_windows_bitmaps();
  item.bitmaps = o.bitmaps;
  // The option counts from 1 and the record from 0: image 3 is stored as 2.
  item.image = o.image ? *o.image - 1 : 0;
  item.id = o.id.value_or(0);
  item.style = o.style.value_or(0);
  item.state = o.state.value_or(tbstate_enabled);
  item.tooltip = std::string(o.tooltip.value_or("")).substr(0, 128);
  item.tooltip.resize(128, ' ');
  return 0;
}

bool set_toolbar(std::vector<toolbar_t>& items, const SetToolbarOptions& o, int* stat) {
  InitStat(stat);
  const int position = o.position.value_or(1);
  const int window = o.window.value_or(get_main_hwnd());
  WindowData* w = FindWindowData(window);
  if (!w) {
    PaneloStat1(stat, "Cannot create the ToolBar Window", code_no_system_error);
    return false;
  }
  if (position == 0) {
    gui::window_toolbar_place(gui_window(window), 1, {});
    toolbars[window][1] = ToolbarData{};
    return true;
  }
  if (position < 1 || position > 4) return false;
  if (window != get_main_hwnd() && (w->paint_mode & (paint_scroll_text | paint_bitmap))) {
    PaneloStat1(stat, "Toolbar not allowed on a secondary window with scrolling", code_no_system_error);
    return false;
  }
  // Items may share a bitmap record. Clearing first_image beforehand makes the next loop add the
  // images at the first item that uses the record, and forgets the offsets of an earlier toolbar.
  for (toolbar_t& it : items)
    if (it.bitmaps) it.bitmaps->first_image = -1;
  ToolbarData& t = toolbars[window][static_cast<std::size_t>(position)];
  t = ToolbarData{};
  t.items = &items;
  t.count = static_cast<int>(items.size());
  ImageList list;
  std::vector<gui::ToolButton> buttons;
  std::vector<std::string> tips;
  tips.reserve(items.size());
  for (toolbar_t& it : items) {
    if (it.bitmaps && it.bitmaps->first_image == -1) c_set_tool_bitmap(*it.bitmaps, list, stat);
    const int offset = it.bitmaps && it.bitmaps->first_image >= 0 ? it.bitmaps->first_image : 0;
    // After a first record of 15 images, an item with stored image 2 in the second record gets
    // index 17.
    t.images.push_back(offset + it.image);
    it.position = static_cast<int>(&it - items.data()) + 1;
  }
  // The buttons need a second pass: they hold pointers into list.images, which could move while
  // images were still being appended.
  for (std::size_t i = 0; i < items.size(); ++i) {
    const toolbar_t& it = items[i];
    tips.push_back(unpadded_text(it.tooltip));
    gui::ToolButton b;
    b.id = (it.style & tbstyle_sep) ? 0 : it.id;
    b.tip = tips.back();
    const int index = t.images[i];
    b.image = it.bitmaps && index >= 0 && index < static_cast<int>(list.images.size()) ? &list.images[static_cast<std::size_t>(index)] : nullptr;
    b.checkable = (it.style & tbstyle_check) != 0;
    b.checked = (it.state & tbstate_checked) != 0;
    b.enabled = (it.state & tbstate_enabled) != 0;
    b.hidden = (it.state & tbstate_hidden) != 0;
    buttons.push_back(b);
  }
  gui::window_toolbar_place(gui_window(window), position, buttons);
  w->toolbar = reinterpret_cast<toolbar_record*>(&t);
  if (o.update.value_or(true)) update_window(window);
  return true;
}

bool update_toolbar_item(toolbar_t& item, const UpdateToolbarOptions& o, int* stat) {
  InitStat(stat);
  if (item.tag != toolbar_t_tag)
    PaneloStat1(stat, "Toolbar item passed to UPDATE_TOOLBAR_ITEM was never initialized by SET_TOOLBAR_ITEM",
                code_no_system_error);
  const int window = gui_window(o.window.value_or(get_main_hwnd()));
  if (o.state) {
    gui::window_toolbar_button_state(window, item.id, (*o.state & tbstate_enabled) != 0,
                                     (*o.state & tbstate_hidden) != 0);
    item.state = *o.state;
  }
  if (o.tooltip) {
    item.tooltip = std::string(*o.tooltip).substr(0, 128);
    item.tooltip.resize(128, ' ');
    gui::window_toolbar_set_tip(window, item.id, unpadded_text(item.tooltip));
  }
  return true;
}

const ToolbarData* toolbar_data(int position, int window) {
  if (position < 1 || position > 4) return nullptr;
  // Indexing the map makes an empty entry for a window it does not know, so positions 1 to 4 never
  // give null; items stays null until set_toolbar has run there.
  return &toolbars[window == 0 ? get_main_hwnd() : window][static_cast<std::size_t>(position)];
}

std::string toolbar_tooltip_of(int id, int position, int window) {
  const ToolbarData* t = toolbar_data(position, window);
  if (!t || !t->items) return {};
  for (const toolbar_t& it : *t->items)
    if (it.id == id) return unpadded_text(it.tooltip);
  return {};
}

void reset_toolbars() {
  toolbars.clear();
  // The next set_toolbar_item then fills the standard records afresh, with no offsets left from
  // the toolbars just dropped.
  bitmaps_ready = false;
}

}  // namespace panelo
