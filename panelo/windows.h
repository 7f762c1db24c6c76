// Panelo's windows and the first part of its window procedure and message
// loop: the main window and secondary windows over platform/gui, closing
// and destroying them, the command path to the program's handler
// pn_control, keys, program timers, the loop, process_messages and the
// commands sent or posted by the program.
//
// A window's handle is the platform/gui handle plus one (the main window,
// the layer's root, is 1).
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "panelo/records.h"

namespace panelo {

// The program's one command handler: every menu, toolbar and accelerator
// command, keys (0x4100 down, 0x4101 up, 0x4102 character; wparam the key
// code or character, lparam the modifiers) and program timers (their id).
// True when it handled the command.
using CommandHandler = bool (*)(int& command, int& window, int& wparam, int& lparam);
void set_pn_control(CommandHandler handler);
// The status bar's clock: timer 2 (every second, whole_bar false: the
// clock part) and timer 4 (every minute: the whole bar). Timers 1 and 3
// start them.
void set_status_clock(void (*paint)(bool whole_bar));
// The window painting: called when the window is shown, after its size
// changed and by update_window; true when it painted.
using PaintDispatch = bool (*)(WindowData& window);
void set_paint_dispatch(PaintDispatch paint);
// The typed line of a scroll-text area takes the characters of its window
// first (true: taken).
using InputHook = bool (*)(int window, int character);
void set_input_hook(InputHook hook);

inline bool panelo_knows_command(int command) { return (command & 0x4000) != 0; }
inline constexpr int command_close_main = 0x4001;
inline constexpr int command_help_on_help = 0x4002;
inline constexpr int command_developer_tool = 0x4003;
inline constexpr int key_down_command = 0x4100;
inline constexpr int key_up_command = 0x4101;
inline constexpr int char_command = 0x4102;

struct menu_item_t;
struct toolbar_t;

struct MainWindowOptions {
  std::optional<float> x{}, y{}, width{}, height{};  // fractions of the desktop
  // A scroll-text window (paint code with 0x800): its file, a new
  // temporary one when absent.
  std::optional<std::string_view> scroll_text{};
  std::optional<int> pixel_width{}, pixel_height{};
  std::optional<int> paint_mode{};
  CloseProc close_proc = nullptr;
  EventProc event_proc = nullptr;
  ScrollProc scroll_proc = nullptr;
  PaintProc paint_proc = nullptr;
  // Built into the window's menu bar and its toolbar at position 1.
  std::vector<menu_item_t>* menu = nullptr;
  std::vector<toolbar_t>* toolbar = nullptr;
  // The window's icon (load_icon); absent or 0: the application's.
  std::optional<int> icon{};
};
// The main window (once), its corner at the fractions x, y of the desktop
// when given. Its size: pixel sizes when given, else the
// fractions of the desktop (truncated, at most the desktop), else 640 x 480.
int create_main_window(std::string_view title, const MainWindowOptions& options = {}, int* stat = nullptr);
// A secondary window with the same options (its content a text view).
int create_window(std::string_view title, const MainWindowOptions& options = {}, int* stat = nullptr);
// Asks the window to close (its close procedure may refuse); 0 and -1 are
// ignored. Always true.
bool destroy_window(int window);
bool window_exists(int window);
// The pixel size of a fraction of a desktop extent: truncated, at most
// the extent.
int fraction_pixels(float fraction, int extent);

struct UpdateWindowOptions {
  std::optional<bool> erase{};
  const Rect* rectangle = nullptr;  // the whole window when absent
};
// Repaints the window at once; "Unable to UPDATE_WINDOW" when it cannot.
bool update_window(int window, const UpdateWindowOptions& options = {}, int* stat = nullptr);
// Brings the window to the front with the keyboard focus; a failure only
// stores "Unable to SET_FOREGROUND"'s code in stat.
bool set_foreground(int window, int* stat = nullptr);
struct FlashWindowOptions {
  std::optional<int> window{};  // default the main window
  std::optional<bool> invert{};
  std::optional<bool> only_if_inactive{};
};
// Flashes the window's entry once; a failure only stores its code.
bool flash_window(const FlashWindowOptions& options = {}, int* stat = nullptr);

// ---------------------------------------------------------------- loop

// Runs until the main window is destroyed; the quit code (0).
int panelo_loop();
// Handles every waiting message; false when the quit is pending (it stays
// pending, so every loop round it sees it too).
bool process_messages();
// Handles the waiting key messages (the others stay queued); returns true
// at once (never waits).
bool WAIT_FOR_INPUT();
// Handles the waiting messages of one window (the others stay queued);
// false when the quit is pending.
bool PROCESS_WINDOW_MESSAGES(int window);
bool IsQuitPending();
// A procedure that sees every message of the loop first, with the
// window, the message type (platform/gui's numbers), its two values and a
// result; true makes the layer leave the message to it.
using WindowCallback = bool (*)(int& window, int& message, int& wparam, int& lparam, int& result);
void set_window_callback(WindowCallback callback);
void remove_window_callback();
// The same for the dialog procedure: it sees every dialog message first.
using DialogCallback = bool (*)(int& dialog, int& message, int& wparam, int& lparam, int& result);
extern DialogCallback dialog_callback;
void set_dialog_callback(DialogCallback callback);
void remove_dialog_callback();
// Posts a message of the loop for a window / handles it at once (the
// result a window callback gave, else 0).
void post_message(int window, int message, int wparam, int lparam);
int send_message(int window, int message, int wparam, int lparam);
// The command path of a command for a window (the main window when 0).
void send_command(int command, int window = 0);
void post_command(int command, int window = 0);

// Program timers (identifiers 0x2000 and above reach pn_control; one-shot
// unless both 0x2000 and 0x4000 are set).
bool set_timer(float seconds, int id, int* stat = nullptr);
bool destroy_timer(int id, int* stat = nullptr);
void sleep(float seconds);

// Forgets the windows, the quit and the handler (tests).
void reset_windows();

}  // namespace panelo
