// Menus from arrays of menu-item records: building a menu bar (of the
// main window or a secondary one) or a pop-up over platform/gui's menus, the help text of each
// entry shown in the status bar while the user moves through the menu,
// and the accelerator texts (Ctrl+O, Shift+F5, ...) turned into entries of
// the one accelerator table of the program, which the message loop uses
// to turn keys into commands.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "panelo/records.h"

namespace panelo {

inline constexpr int MF_GRAYED = 0x1, MF_DISABLED = 0x2, MF_CHECKED = 0x8, MF_POPUP = 0x10, MF_SEPARATOR = 0x800;
inline constexpr std::uint32_t menu_item_t_tag = 0x4D454E55;

struct menu_item_t {
  std::string text = std::string(128, ' ');
  std::string help_text = std::string(128, ' ');
  std::string accelerator = std::string(16, ' ');
  std::vector<menu_item_t>* submenu = nullptr;
  int id = 0;
  int flags = 0;
  int handle = 0;
  std::uint32_t tag = 0;
};

struct MenuItemOptions {
  std::optional<std::string_view> text{}, help_text{}, accelerator{};
  std::vector<menu_item_t>* submenu = nullptr;
  std::optional<int> id{}, flags{};
};
int set_menu_item(menu_item_t& item, const MenuItemOptions& options = {});
// A menu bar (pop-up false: installed on the main window) or a pop-up
// menu from the array; its handle, 0 when it could not be made.
int create_menu(std::vector<menu_item_t>& items, bool popup = false, int* stat = nullptr);
// The menu bar of a window (0: the main window) from the array: its
// commands reach the handler with that window.
int create_window_menu(std::vector<menu_item_t>& items, int window, int* stat = nullptr);
int destroy_menu(std::vector<menu_item_t>& items, int* stat = nullptr);
// The check (8) and enable (1 grey, 2 disabled) state of the entry.
bool update_menu_item(menu_item_t& item, int state, int* stat = nullptr);
inline constexpr int TPM_RETURNCMD = 0x100, TPM_RIGHTBUTTON = 0x2;
struct PopUpOptions {
  std::optional<int> window{};
  std::optional<float> x_fraction{}, y_fraction{};  // of the screen
  std::optional<int> x{}, y{};                      // pixels of the screen
  std::optional<int> flags{};                       // default TPM_RETURNCMD | TPM_RIGHTBUTTON
};
// The array as a context menu: the command chosen (0 none) with
// TPM_RETURNCMD; without it the command goes to the owner's handler.
int pop_up_menu(std::vector<menu_item_t>& items, const PopUpOptions& options = {}, int* stat = nullptr);
int change_menu_item_enable(menu_item_t& item, int state);

// Accelerators.
bool finish_accelerator(std::string_view text, Accel& entry, int id, const menu_item_t& item, int path,
                        int* stat = nullptr);
int find_accelerator(const Accel& entry);  // 1-based, 0 none
void delete_accelerator(const Accel& entry);
// The command of a key (gui.h's key code and modifiers 1 Shift, 2 Ctrl,
// 4 Alt), 0 when the table has none: the first entry that matches wins.
int accelerator_command(int key, int modifiers);
// " in menu item: ..." for the entry's path counter.
std::string menu_msg(int path);

// Help texts.
void set_menu_desc(std::optional<std::string_view> text, int id, int menu, int* stat = nullptr);
void c_delete_menu_desc(int id, int menu);
void C_EMPTY_MENU_DESC();
int menu_desc_count();
// The help text of the entry the user moves to (id, menu 0 for a command;
// position from 1 and the menu that holds it for a pop-up); none when the
// menu closed. True when the status bar must be painted again.
bool OnMenuSelect(int id, int menu, bool popup, bool closed);
extern std::optional<std::string> MenuHelpText;
// The pop-up entry of a built pop-up menu handle: its position and menu.
bool popup_entry_of(int submenu, int& position, int& menu);

// Forgets the menus and tables (tests).
void reset_menus();

}  // namespace panelo
