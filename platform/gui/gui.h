// The window layer of the windowed programs: one message queue, the root
// window with its menu and panes, child windows, the appended text view,
// message boxes and the file-open dialog. Plain C++: the toolkit behind it
// (Qt 6 Widgets, in platform/gui/qt/) is reached only through these
// routines, so no caller ever includes a toolkit header.
//
// Everything runs in the program's one thread. A handler of a message runs
// its job synchronously; while it runs, pump_display repaints the windows
// but keeps the user's input and close requests queued until the handler
// returns to wait_message. Modal boxes and dialogs run a nested loop.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gui {

// ---------------------------------------------------------------- start, end

// Starts the toolkit (once; later calls do nothing). Returns false when no
// display can be opened.
bool init();
// Closes every window, frees every bitmap; init may be called again.
void finish();
bool started();

// Screen size in pixels.
int screen_width();
int screen_height();

// ---------------------------------------------------------------- messages

// Message types; the numbers are those the programs test.
enum MessageType : int {
  msg_none = 0,
  msg_menu = 2,         // value1 = the item's identifier
  msg_push_button = 3,  // value1 = the button's identifier
  msg_mouse_down = 4,   // value1: 1 left, 2 middle, 3 right, 4 and 5 wheel
  msg_mouse_up = 5,
  msg_mouse_move = 6,
  msg_expose = 7,
  msg_resize = 8,
  msg_close_request = 9,
  msg_field_changed = 10,  // value1 = the field's identifier (modeless dialogs)
  msg_tab_changed = 11,    // value1 = the tab control, value2 = the page's dialog number
  msg_key_down = 12,       // value1 = the key code, value2 = the modifiers (keys_enable)
  msg_key_up = 13,
  msg_char = 14,           // value1 = the character (Latin-1)
  msg_timer = 15,          // value1 = the timer's identifier
};

struct Message {
  int type = msg_none;
  int window = 0;  // handle of the window or pane it concerns
  int value1 = 0;
  int value2 = 0;
  // Mouse position in the graphics units of the pane (mouse messages).
  float gx = 0.0f;
  float gy = 0.0f;
  // Number of the dialog it comes from (dialog messages), else 0.
  int dialog = 0;
  // The cell of a grid's message (from 1), else 0.
  int row = 0;
  int column = 0;
};

// Waits for the next message (the toolkit's loop runs meanwhile). With no
// window open and nothing queued it returns a close request at once.
Message wait_message();
// The next message when one is waiting, else a message of type msg_none.
Message poll_message();
// Adds a message at the end of the queue (what the user's action would add).
void post_message(const Message& m);
// Number of messages waiting in the queue that would be taken now.
int pending_messages();
// Mouse move and mouse up messages are taken only while enabled (off at
// start): those queued while off are dropped when they come to be taken,
// so a release queued with its press reaches a program that turns
// releases on at the press. The other types are always taken.
void enable_message(int type, bool on);

// Timers: a msg_timer message (value1 = id, window 0) every ms
// milliseconds until stopped (stopping also takes its queued ticks off the
// queue); starting a running id again restarts it.
void timer_start(int id, int ms);
void timer_stop(int id);
bool timer_running(int id);

// Key messages, off at start: msg_key_down and msg_key_up (value1 the key
// code: letters and digits as their upper-case characters, F1-F12
// 0x70-0x7B, arrows 0x25-0x28, Enter 0x0D, Escape 0x1B, Backspace 0x08,
// Tab 0x09, Space 0x20, Shift, Ctrl and Alt 0x10-0x12, Page Up and Down
// 0x21-0x22, End 0x23, Home 0x24, Insert 0x2D, Delete 0x2E; value2 the
// modifiers: 1 Shift, 2 Ctrl, 4 Alt) and msg_char for a key that types a
// character, each for the window or pane that has the focus. The keys
// still reach the widgets.
void keys_enable(bool on);

// Repaints the windows during a job. Throttled: does nothing when the last
// repaint is less than the interval ago (force ignores the interval). User
// input and close requests stay queued until the job's handler returns.
void pump_display(bool force = false);
// The interval of pump_display in milliseconds (default 50).
void set_pump_interval(int ms);

// ---------------------------------------------------------------- windows

// Handles: the root window is 0, children and panes get positive numbers.
// Opens the root window (resizable, at the system's default position),
// width and height in pixels.
int root_open(std::string_view title, int width, int height);
std::string window_title(int handle);
// Width and height in pixels of a window or pane (0, 0 when unknown).
int window_width(int handle);
int window_height(int handle);
void window_resize(int handle, int width, int height);

// Splits the root window side by side into a text pane and a drawing pane;
// returns their handles.
struct PaneHandles {
  int text = -1;
  int draw = -1;
};
PaneHandles root_split();
// Fills the root window with one drawing pane; returns its handle.
int root_pane();

// A child window holding a text view; width 0 takes the default width.
int child_open(std::string_view title, int height, int width = 0);
void child_close(int handle);
bool window_exists(int handle);
// Shown on the screen (a child the user closed is hidden, not gone).
bool window_visible(int handle);
void window_show(int handle);

// The current window: where text is appended and what a box belongs to.
void select_window(int handle);
int current_window();

// ---------------------------------------------------------------- menus

// A submenu stands in the popup or submenu open before it and holds the
// popup items after it up to its submenu_end, so submenus nest to any
// depth; a popup closes every open submenu. A separator is a line between the items
// of a popup (or of a context menu).
enum class MenuKind { command, popup, popup_item, submenu, submenu_end, separator };
struct MenuItem {
  MenuKind kind;
  int id;  // a popup's or submenu's identifier (0: none) enables it whole
  std::string_view text;
  bool checked = false;
};
struct MenuDecl {
  int number;
  std::span<const MenuItem> items;
};
// Installs the menu bar of the root window (popup items belong to the
// last popup before them).
void menu_install(const MenuDecl& menu);
// Sets or takes away an item's check mark; an item without a mark shows no
// check box. A popup or submenu takes a mark too, by its identifier.
void menu_set_check(int id, bool checked);
bool menu_checked(int id);
// Text of a menu item ("" when none has that identifier).
std::string menu_text(int id);
void menu_set_text(int id, std::string_view text);
// Adds a command item right after the item after_id, in the same popup.
void menu_insert_after(int after_id, int id, std::string_view text);

// Accelerator keys of the root window: each key sequence ("Ctrl+O", "F1",
// "Shift+F5", in Qt's portable text) posts msg_menu with its command, as
// the menu item would, while the root window is the active one. A new table
// replaces the one before; an empty one takes them all away.
struct Accelerator {
  std::string_view keys;
  int command;
};
void accelerators_install(std::span<const Accelerator> table);

// ---------------------------------------------------------------- text view

// Appends text at the end of a window's text view (line ends as given: a CR
// LF pair ends a line).
void text_append(int handle, std::string_view text);
// Characters held by the view, each line end counted as CR LF (two).
long long text_length(int handle);
// The text as shown, lines ended by a single '\n'.
std::string text_contents(int handle);

// ---------------------------------------------------------------- boxes

// Button sets: 0 OK; 1 OK, Cancel; 2 Retry, Cancel; 3 Yes, No;
// 4 Yes, No, Cancel; 5 Abort, Retry, Ignore. Icons: 1 stop, 2 question,
// 3 exclamation, 4 information. The default-button code k makes the k-th
// button the default.
void message_box(int buttons, int icon, int default_button, std::string_view text, std::string_view title);
// A question box with buttons of the caller's texts, in order: returns the
// button pressed from 1; Escape and the close button press the last one.
// The default-button code k makes the k-th button the default.
int choice_box(std::string_view text, std::string_view title, const std::vector<std::string>& buttons,
               int default_button);
// The button that closed the last box: 1 OK, Yes or Retry; 2 No or Abort;
// 0 Cancel or Ignore.
int last_answer();
// The system's alert sound.
void beep();

// The toolkit's filter of a filter text "Description|*.a; *.b|...|".
std::string convert_filter(std::string_view filter);
// Lets the user pick an existing file (must_exist) or any name. Starts in
// start_dir (blank: the current directory). Confirming makes the chosen
// file's folder the current directory and returns the full path;
// cancelling returns nothing. A name chosen that is there but is no plain
// file (a pipe, a device) is said in a box naming it, and the dialog comes
// again (every open dialog of the layer does so).
std::optional<std::string> select_open_file(std::string_view title, std::string_view start_dir, std::string_view filter,
                                            bool must_exist = true);

// ---------------------------------------------------------------- bars

// The toolbar of the root window: buttons from left to right, a separator
// where the identifier is 0. A button posts msg_menu with its identifier,
// as the menu item of the same identifier does.
struct ToolItem {
  int id;                 // 0: a separator
  std::string_view text;  // the button's text
  std::string_view tip;   // its tooltip
};
void toolbar_install(std::span<const ToolItem> items);
// Enables or disables a command: the menu item (a popup too, by its
// identifier) and the toolbar button of that identifier together.
void command_enable(int id, bool enabled);
// False when the command is disabled in the menu or on the toolbar (true
// for an identifier neither holds).
bool command_enabled(int id);
// The status bar of the root window: parts of the given widths in
// ten-thousandths of the window's width; texts by part, from 1.
void status_bar_parts(std::span<const int> widths);
void status_put(int part, std::string_view text);
std::string status_text(int part);

// Lets the user name a file to write: starts at initial (a folder, or a
// folder and a name), offers the filter; confirming makes the chosen
// file's folder the current directory and returns the full path,
// cancelling returns nothing. The file need not exist.
std::optional<std::string> select_save_file(std::string_view title, std::string_view initial, std::string_view filter);

// A modal plain-text editor window over a file: shows the file, Save
// writes the text back (beside the file, then renamed over it), Close or
// the close button ends it. Blocks until closed; the program's messages
// wait meanwhile.
void text_editor(std::string_view file, std::string_view title);
// The same editor as a child window beside the others, returned at once
// (its handle): on a file, or on none when file is empty (its Save then
// asks for a name with select_save_file). Its close button posts
// msg_close_request and its Close button msg_push_button with value1 2,
// for its handle; child_close ends it, text_contents reads it.
int text_editor_open(std::string_view file, std::string_view title, int width, int height);

}  // namespace gui
