// Boxes, the rectangular areas a program divides a window's drawing area
// into (each with its own paint mode, colours, font and scrolling), their
// layout in the window, and the window operations that change a window
// after its creation: redefine_window, set_window_order.
//
// A box is shown by a platform/gui pane placed at its inner rectangle: a
// text pane for scroll text, a drawing pane otherwise. Its mouse messages
// are its window's.
#pragma once

#include <optional>
#include <string_view>

#include "panelo/records.h"

namespace panelo {

struct BoxOptions {
  std::optional<int> window{};  // default the main window
  std::optional<int> paint_mode{};
  std::optional<std::string_view> scroll_text{};
  std::optional<int> unit{};  // refused
  std::optional<float> left{}, top{}, right{}, bottom{};
  std::optional<int> left_pixel{}, top_pixel{}, right_pixel{}, bottom_pixel{};
  std::optional<int> background{}, text_color{}, font{}, border{};
  PaintProc paint_proc = nullptr;
  ScrollProc scroll_proc = nullptr;
  std::optional<int> bitmap{};
};
// A new box of the window (fractions clamped into 0 to 1); none when the
// unit option is given ("UNIT specifiers are not allowed in this version
// of Panelo"). A box of a window the layer does not know is returned
// unlinked, with paint mode 0.
boxdata* define_box(const BoxOptions& options = {}, int* stat = nullptr);
boxdata* c_define_box(const BoxOptions& options, int* stat = nullptr);

struct RedefineBoxOptions {
  std::optional<int> paint_mode{};
  std::optional<std::string_view> scroll_text{};
  std::optional<int> unit{};
  std::optional<float> left{}, top{}, right{}, bottom{};  // stored as given
  std::optional<int> left_pixel{}, top_pixel{}, right_pixel{}, bottom_pixel{};
  std::optional<int> background{}, text_color{}, font{}, border{};
  PaintProc paint_proc = nullptr;
  ScrollProc scroll_proc = nullptr;
  std::optional<int> bitmap{};
  bool remove_paint_proc = false, remove_scroll_proc = false;
};
bool redefine_box(boxdata* box, const RedefineBoxOptions& options = {}, int* stat = nullptr);
// Destroys the box and sets the caller's handle to none; whether the box
// was found in its window's list.
bool destroy_box(boxdata*& box, int* stat = nullptr);
bool box_exists(const boxdata* box);
// 0 when box is a live box; else "Invalid box argument passed to: " +
// name (code 0x10000) and 1.
int CheckBoxdata(int* stat, const boxdata* box, std::string_view name);

// The window's drawing area in pixels of its content.
Rect GetWindowRectangle(int window);
// A box's rectangles in a drawing area: the outer one from its fractions
// or pixel edges, the inner one inside its frame and its scroll bars, and
// the bars its paint mode asks for (a text area: the bars of its bits; a
// bitmap area: a bar where the bitmap, lines x columns pixels, does not
// fit), given the height of a horizontal bar and the width of a vertical
// one.
struct BoxLayout {
  Rect outer, inner;
  bool hbar = false, vbar = false;
  Rect hbar_rect, vbar_rect;  // x, y, right, bottom
  bool fits = false;          // a bitmap that fits: its positions go back to 0
};
BoxLayout BoxLayoutOf(const boxdata& box, const Rect& area, int hbar_height, int vbar_width);
// Sets the ranges and positions of the box's bars from its scroll state.
void SetBoxScrollRanges(boxdata& box);
// The box whose bar control has that handle, none when none.
boxdata* box_of_scrollbar(int bar, bool& vertical);
// A window's own scroll bars from its paint mode's bar bits: the vertical
// one 0 to lines - 1 at the top line, the horizontal one 0 to columns - 1
// at the left column (a range of 0 at least); bars the mode has no bit
// for go.
void SetWinScrollbars(WindowData& window);
// The window whose own bar has that handle, 0 when none.
int window_of_scrollbar(int bar, bool& vertical);
// The box's outer and inner rectangles from its fractions and pixel edges
// in its window's drawing area; its pane follows.
void SetBoxSize(boxdata& box);
void SetBoxSizes(int window);

struct RedefineWindowOptions {
  std::optional<std::string_view> title{};
  std::optional<int> paint_mode{};
  std::optional<float> x{}, y{}, width{}, height{};  // fractions of the desktop
  std::optional<int> left_pixel{}, top_pixel{}, pixel_width{}, pixel_height{};
  std::optional<int> text_color{}, font{}, cursor{}, background{};
  PaintProc paint_proc = nullptr;
  ScrollProc scroll_proc = nullptr;
  EventProc event_proc = nullptr;
  std::optional<int> bitmap{};
  std::optional<int> show{};
  std::optional<bool> repaint{};
  bool remove_paint_proc = false, remove_scroll_proc = false, remove_event_proc = false;
};
// "Invalid window argument in REDEFINE_WINDOW" for a window that does not
// exist; a window that exists but is not known gets an entry.
bool redefine_window(int window, const RedefineWindowOptions& options = {}, int* stat = nullptr);
// Places the window behind insert_after in the stacking order (0: to the
// front); "Unable to SET_WINDOW_ORDER" when it cannot.
bool set_window_order(int window, int insert_after, int* stat = nullptr);

}  // namespace panelo
