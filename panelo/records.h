// Panelo's records of its windows and boxes, the tables that hold them and
// the small process-wide state words. A window handle is the key of a
// WindowData entry; a box handle is the address of its boxdata record.
// Every other part of the layer finds its window or box through the
// operations here. One thread owns all of this state.
//
// Window handles are Panelo's own: the handle of a platform/gui window plus
// one, so that 0 stays "no window" (the root window of platform/gui is 0).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace panelo {

// ---------------------------------------------------------------- geometry

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
};
struct Point {
  int x = 0, y = 0;
};
// An accelerator entry: flags, key and command identifier.
struct Accel {
  std::uint16_t flags = 0, key = 0, cmd = 0;
};

// ---------------------------------------------------------------- constants

inline constexpr int paint_none = 0;
inline constexpr int paint_user = 1;
inline constexpr int paint_auto = 2;
inline constexpr int paint_scroll_text = 0x800;
inline constexpr int paint_bitmap = 0x1000;
inline constexpr int paint_hscroll = 0x2000;
inline constexpr int paint_vscroll = 0x4000;

inline constexpr int mouse_left_down = 0x1, mouse_left_up = 0x2, mouse_left_double = 0x4;
inline constexpr int mouse_middle_down = 0x8, mouse_middle_up = 0x10, mouse_middle_double = 0x20;
inline constexpr int mouse_right_down = 0x40, mouse_right_up = 0x80, mouse_right_double = 0x100;
inline constexpr int mouse_left_click = 0x200, mouse_middle_click = 0x400, mouse_right_click = 0x800;
inline constexpr int mouse_move = 0x1000;
inline constexpr int drag_left_rectangle = 0x8000, drag_right_rectangle = 0x80000;
inline constexpr int drag_left_line = 0x10000, drag_right_line = 0x100000;
inline constexpr int drag_left_text = 0x20000, drag_right_text = 0x200000;
inline constexpr int drag_left_track = 0x40000, drag_right_track = 0x400000;
inline constexpr int drag_left_move = 0x800000, drag_right_move = 0x1000000;
inline constexpr int drag_left_ask_rectangle = 0x2000000, drag_right_ask_rectangle = 0x4000000;

inline constexpr int event_moved = 0x405;
inline constexpr int event_focus_gained = 0x406;
inline constexpr int event_focus_lost = 0x407;
inline constexpr int event_dialog_ready = 0x408;

// Window flags (WindowData::flags).
inline constexpr std::uint32_t window_help_opened = 0x1;
inline constexpr std::uint32_t window_adjusting_bars = 0x4;
inline constexpr std::uint32_t window_dialog_init = 0x8;
inline constexpr std::uint32_t window_owns_bitmap = 0x10;
inline constexpr std::uint32_t window_is_dialog = 0x20;
inline constexpr std::uint32_t window_custom_item = 0x40;
inline constexpr std::uint32_t window_imported = 0x80;

// Scroll flags (scrolldata::flags).
inline constexpr std::uint32_t scroll_geometry_changed = 0x10;
inline constexpr std::uint32_t scroll_temporary_file = 0x20;
inline constexpr std::uint32_t scroll_proportional_font = 0x40;
inline constexpr std::uint32_t scroll_text_marked = 0x10000;

// The value of every validity tag.
inline constexpr std::uint32_t record_tag = 0x50414E4C;
inline constexpr std::uint32_t dialog_t_tag = record_tag;
inline constexpr std::uint32_t boxdata_tag = record_tag;
inline constexpr std::uint32_t userpaint_tag = record_tag;
inline constexpr std::uint32_t toolbar_t_tag = record_tag;

inline constexpr int no_arg_value = static_cast<int>(0x80000000u);
inline constexpr char EndOfLine[] = "\r\n";

// ---------------------------------------------------------------- procedures

struct userpaint;
struct boxdata;
struct dialog_t;
struct palette_record;

// The entity of a mouse report: a window, or a box of it.
struct Entity {
  int window = 0;
  boxdata* box = nullptr;
};

using PaintProc = int (*)(userpaint& ups);
using CloseProc = int (*)(int& window);
using MouseProc = int (*)(int& event, Point& point1, Point& point2, Entity& entity, Rect& rect, int& keys);
using EventProc = int (*)(int& window, int& event);
using ScrollProc = int (*)(int& window, int& request, int& position, int& thumb);

// ---------------------------------------------------------------- records

// The scroll state of a window's or a box's content (one layout for both).
struct scrolldata {
  std::string file_name;  // the scroll file
  int file = -1;          // its descriptor, -1 none
  std::vector<char> buffer;
  std::uint32_t flags = 0;
  int input_unit = 0, output_unit = 0;
  int buffer_size = 4096;
  std::int64_t buffer_offset = 0;
  int buffer_pos = 0, buffer_count = 0;
  std::int64_t file_time = 0;
  int lines = 0, current_line = 0, columns = 0;
  int page_lines = 0, page_columns = 0;
  int top_line = 0, left_column = 0;
  int mark_start_line = 0, mark_start_column = 0, mark_end_line = 0, mark_end_column = 0;
};

// The recorded drawing calls of a window or box (their entries are the
// painting's own records).
struct autopaint_entry;
struct autopaint_list {
  std::vector<autopaint_entry*> entries;
  int capacity = 0, count = 0, replay_position = 0, replay_state = 0;
};
// Deletes the list's entries (defined with them, in autopaint.cpp).
void release_autopaint_entries(autopaint_list& list);

struct boxdata {
  boxdata* next = nullptr;
  int hwnd = 0;
  int pane = -1;  // the platform/gui pane showing it, -1 none
  int bitmap = 0;
  float left = -1.0f, top = -1.0f, right = -1.0f, bottom = -1.0f;
  int left_pixel = -1, top_pixel = -1, right_pixel = -1, bottom_pixel = -1;
  int paint_mode = 0;
  int back_brush = 0;
  std::uint32_t back_color = 0;
  std::uint32_t text_color = 0;
  int font = 0;
  int border_brush = 0;
  int border_width = 0;
  int hscroll = 0, vscroll = 0;
  int char_width = 0, line_height = 0;
  scrolldata scroll;
  autopaint_list autopaint;
  Rect outer_rect, rect;
  PaintProc paint_proc = nullptr;
  ScrollProc scroll_proc = nullptr;
  std::uint32_t tag = 0;
};

struct toolbar_record;
struct status_bar_data;

struct WindowData {
  int hwnd = 0;  // 0: a free entry
  boxdata* boxes = nullptr;
  int bitmap = 0;
  palette_record* palette = nullptr;
  std::uint32_t flags = 0;
  std::uint32_t paint_state = 0;
  int paints = 0;  // whole paints so far (window_paints)
  int item_count = 0;
  int paint_mode = 0;
  int drag_cursor = 0;
  int mouse_flags = 0;
  std::uint32_t back_color = 0xFFFFFF;
  int back_brush = 0;
  std::uint32_t text_color = 0;
  int font = 0;
  int char_width = 0, line_height = 0;
  Rect text_rect;
  scrolldata scroll;
  int hscroll = 0, vscroll = 0;  // the window's own scroll bars (platform/gui's), 0 when none
  autopaint_list autopaint;
  status_bar_data* status_bar = nullptr;
  toolbar_record* toolbar = nullptr;
  PaintProc paint_proc = nullptr;
  CloseProc close_proc = nullptr;
  MouseProc mouse_proc = nullptr;
  EventProc event_proc = nullptr;
  ScrollProc scroll_proc = nullptr;
  void* old_proc = nullptr;
  dialog_t* dialog = nullptr;
};

// ---------------------------------------------------------------- tables

// The window table: entries handed out (freed ones included) and capacity.
// It grows by 16 entries and may move when it grows: keep no reference to
// an entry across a call that can add a window.
extern std::vector<WindowData> WindowDatas;  // size() == WindowDataAllocated
extern int WindowDataIndex;
extern int WindowDataAllocated;

WindowData* NewWindowData(int hwnd);
WindowData* FindWindowData(int hwnd);  // 0 finds a free entry
// Releases a window's entry: its boxes are destroyed, its autopaint list
// freed; the handle is cleared, except the main window's (entry 0).
void DeleteWindowData(int hwnd);
WindowData& GetMainWindowData();
int get_main_hwnd();

// Box lists.
boxdata* AppendToList(boxdata*& head, boxdata* box);
// 1 when unlinked; 0 with "Trying to destroy a box that doesn't exist!"
// when the box is not in the list.
int DeleteFromList(boxdata*& head, boxdata* box);

// Boxes are made and freed here, so that a box handle can be checked
// without reading freed memory: a box is valid while it was made here and
// not freed, and its tag is right.
boxdata* new_box();
void free_box(boxdata* box);
bool box_valid(const boxdata* box);

// The units bound to scroll windows: 64 entries, each handed out once.
struct MessageUnitEntry {
  int unit = 0;         // 0: free
  std::string caption;  // at most 127 characters
};
extern std::array<MessageUnitEntry, 64> MessageUnitData;
extern int MessageUnitCount;
MessageUnitEntry* NewMessageUnitData(int unit);
MessageUnitEntry* FindMessageUnitData(int unit);
void DeleteMessageUnitData(int unit);

// The scroll area bound to a unit, with the window entry or box holding it.
struct ScrollArea {
  scrolldata* scroll = nullptr;
  WindowData* window = nullptr;
  boxdata* box = nullptr;
};
ScrollArea FindScrollInputUnit(int unit);
ScrollArea FindScrollOutputUnit(int unit);

// Graphic objects that need more than a plain delete (kind 7: a bitmap with
// its own palette record). Grows by 20 entries.
struct ObjectEntry {
  int handle = 0;  // 0: free
  int kind = 0;
  palette_record* palette = nullptr;
};
extern std::vector<ObjectEntry> ObjectData;
extern int ObjectDataEntries;
ObjectEntry* NewObjectData(int handle, int kind);
ObjectEntry* FindObjectData(int handle);
void DeleteObjectData(int handle);
void FreeObjectData(ObjectEntry* entry);
// Deletes a bitmap's own palette record (flag 0x8; paint_colours.cpp).
void free_bitmap_palette(palette_record* record);

// Clears every table (tests; a program never calls it).
void reset_records();

}  // namespace panelo
