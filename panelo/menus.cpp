// Menus, help texts and accelerators (see menus.h).
#include "panelo/menus.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <deque>
#include <map>
#include <set>

#include "panelo/errors.h"
#include "panelo/startup.h"
#include "panelo/utilities.h"
#include "panelo/windows.h"
#include "platform/gui/gui.h"
#include "platform/gui/menu_help.h"
#include "platform/gui/window_bars.h"

namespace panelo {

// Turns trees of menu_item_t into the flat item lists that platform/gui installs or pops up, and
// keeps the lookups that a live menu needs. create_menu_1 walks a tree once, giving each level a
// handle while it registers help texts and accelerators, and destroy_menu_1 walks the same tree to
// take them out under the same keys. Items must go through set_menu_item first, since untagged
// ones are reported and skipped. Later, accelerator_command maps a key press to a command id, and
// OnMenuSelect places the selected entry's help in MenuHelpText.
std::optional<std::string> MenuHelpText;

namespace {

// A command is stored under its id with menu 0. An entry that opens a sub-menu is stored under its
// 1-based position and the handle of the menu it stands in.
struct MenuHelp {
  int id = 0, menu = 0;
  std::optional<std::string> text;
};
std::vector<MenuHelp> MenuHelps;
constexpr int menu_help_room = 1024;

// Built menus: their handles with the platform/gui window whose menu bar
// holds them (-1 for a pop-up), and the pop-up entry each sub-menu hangs on.
std::map<int, int> live_menus;
std::map<int, std::pair<int, int>> popup_entries;  // sub-menu -> {position, menu}
// The counter is raised before use and reset_menus leaves it alone, so a handle from before a
// reset is not given out again.
int next_menu_handle = 0x7E000000;
std::map<int, int> menu_bars;  // platform/gui window -> its menu bar's handle

std::string upper(std::string t) {
  // toupper is undefined for negative values other than EOF, hence the cast through unsigned char.
  for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return t;
}

void grow_table_for_one() {
  // The table's size is its capacity, and accelerator_count says how many entries are in use.
  initialize_panelo();
  if (accelerator_count >= static_cast<int>(accelerator_table.size()))
    accelerator_table.resize(accelerator_table.size() + 10);
}

// The text an entry shows: with its accelerator after a TAB.
std::string shown_text(const menu_item_t& it, bool with_accelerator) {
  std::string t = unpadded_text(it.text);
  if (with_accelerator) t += "\t" + unpadded_text(it.accelerator);
  return t.substr(0, 128);
}

struct Builder {
  std::vector<gui::MenuItem> items;
  // The items refer to these strings by view. A deque leaves its elements in place when it grows
  // at the end, whereas a vector could move them and leave the views dangling.
  std::deque<std::string> texts;  // the items' texts, kept while installing
};

void report_uninitialized(int i, std::string_view name, int* stat) {
  char buf[200];
  std::snprintf(buf, sizeof buf, "Menu item (%2d) in %s has not been initialized", i, unpadded_text(name).c_str());
  std::string m(buf);
  PaneloStat1(stat, m.substr(0, 160), code_no_system_error);
}

// The path is a number in base 64 with one digit per level, so the third entry under the second
// one has 2 * 64 + 3 = 131. This holds for positions below 64. It serves only to name the entry in
// error messages.
int create_menu_1(std::vector<menu_item_t>& items, int path, std::string_view name, bool popup, int depth,
                  int gui_window, Builder& b, int* stat) {
  const int handle = ++next_menu_handle;
  live_menus[handle] = gui_window;
  for (std::size_t k = 0; k < items.size(); ++k) {
    menu_item_t& it = items[k];
    const int i = static_cast<int>(k) + 1;
    const int counter = path + i;
    if (it.tag != menu_item_t_tag) {
      report_uninitialized(i, name, stat);
      continue;
    }
    it.handle = handle;
    const std::string help = unpadded_text(it.help_text).substr(0, 127);
    const bool has_accel = trimmed_length(it.accelerator) > 0;
    bool accel_ok = false;
    if (has_accel) {
      Accel e;
      int st = 0;
      // When the caller passes a stat, a bad accelerator is recorded in the local st instead, and
      // the entry is still built, without the accelerator in its text.
      accel_ok = finish_accelerator(it.accelerator, e, it.id, it, counter, stat ? &st : nullptr);
      // Entries that open a sub-menu get no accelerator in the table, and one that is already
      // there is not added twice.
      if (accel_ok && it.submenu == nullptr && find_accelerator(e) == 0) {
        grow_table_for_one();
        accelerator_table[static_cast<std::size_t>(accelerator_count++)] = e;
      }
    }
    b.texts.push_back(shown_text(it, has_accel && accel_ok));
    const std::string_view text = b.texts.back();
    if (it.submenu) {
      // A top level pop-up, or a sub-menu inside one.
      const std::size_t at = b.items.size();
      b.items.push_back(gui::MenuItem{(depth == 0 && !popup) ? gui::MenuKind::popup : gui::MenuKind::submenu, 0, text});
      const int sub = create_menu_1(*it.submenu, counter * 64, it.text, true, depth + 1, gui_window, b, stat);
      // The sub-menu's handle is known only after the recursion. The entry is reached by index
      // because the recursion adds to b.items, which may move its elements.
      b.items[at].id = sub;
      // Nested sub-menus need a closing item in the flat list, while a pop-up directly on the menu
      // bar gets none.
      if (depth > 0 || popup) b.items.push_back(gui::MenuItem{gui::MenuKind::submenu_end, 0, {}});
      // The handle replaces whatever id the caller gave this item, and destroy_menu_1 uses it to
      // find the popup_entries record.
      it.id = sub;
      popup_entries[sub] = {i, handle};
      set_menu_desc(help, i, handle, stat);
    } else {
      set_menu_desc(help, it.id, 0, stat);
      if (it.flags & MF_SEPARATOR) {
        b.items.push_back(gui::MenuItem{gui::MenuKind::separator, 0, {}});
        continue;
      }
      b.items.push_back(gui::MenuItem{depth == 0 && !popup ? gui::MenuKind::command : gui::MenuKind::popup_item, it.id,
                                      text, (it.flags & MF_CHECKED) != 0});
    }
  }
  return handle;
}

void destroy_menu_1(std::vector<menu_item_t>& items, int path, std::string_view name, int* stat) {
  // The level's handle is read from its first item, so this must come before the loop sets the
  // handles to 0.
  if (!items.empty() && items.front().handle != 0) live_menus.erase(items.front().handle);
  for (std::size_t k = 0; k < items.size(); ++k) {
    menu_item_t& it = items[k];
    const int i = static_cast<int>(k) + 1;
    if (it.tag != menu_item_t_tag) {
      report_uninitialized(i, name, stat);
      continue;
    }
    if (it.submenu) {
      destroy_menu_1(*it.submenu, (path + i) * 64, it.text, stat);
      // The position and parent handle must be the pair under which create_menu_1 stored the help
      // text.
      c_delete_menu_desc(i, it.handle);
      popup_entries.erase(it.id);
    } else {
      c_delete_menu_desc(it.id, 0);
    }
    if (trimmed_length(it.accelerator) > 0) {
      Accel e;
      int st = 0;
      if (finish_accelerator(it.accelerator, e, it.id, it, path + i, &st)) delete_accelerator(e);
    }
    it.handle = 0;
  }
}

}  // namespace

int set_menu_item(menu_item_t& item, const MenuItemOptions& o) {
  auto pad = [](std::optional<std::string_view> t, std::size_t n) {
    std::string s(t.value_or(""));
    // This pads short texts with blanks and cuts long ones, so the fields always have their fixed
    // widths.
    s.resize(n, ' ');
    return s;
  };
  item.text = pad(o.text, 128);
  item.help_text = pad(o.help_text, 128);
  item.accelerator = pad(o.accelerator, 16);
  item.submenu = o.submenu;
  item.flags = o.submenu ? o.flags.value_or(0) | MF_POPUP : o.flags.value_or(0);
  item.id = o.id.value_or(0);
  // The handle is cleared only for an item that was never set up. Setting an item again while its
  // menu exists keeps the handle, so update_menu_item can still find the menu.
  if (item.tag != menu_item_t_tag) {
    item.handle = 0;
    item.tag = menu_item_t_tag;
  }
  return 0;
}

// Modifiers come before the key, joined by plus signs in any order and any case. "Ctrl+Shift+F5"
// gives flags 1 + 8 + 4 = 13 and key 0x70 + 5 - 1 = 0x74. Blanks around a plus sign make the part
// unknown and the call fails. The entry is overwritten at the start, so after a failure it holds
// only part of a result.
bool finish_accelerator(std::string_view text, Accel& entry, int id, const menu_item_t& item, int path, int* stat) {
  const std::string t = upper(unpadded_text(text));
  entry = Accel{1, 0, static_cast<std::uint16_t>(id)};
  auto fail = [&](const char* head, std::size_t room) {
    std::string m = std::string(head) + unpadded_text(item.text).substr(0, room) + ":'" + unpadded_text(text) + "'";
    m += menu_msg(path);
    PaneloStat1(stat, m.substr(0, 128), code_no_system_error);
    return false;
  };
  std::size_t start = 0;
  for (std::size_t plus; (plus = t.find('+', start)) != std::string::npos; start = plus + 1) {
    const std::string part = t.substr(start, plus - start);
    if (part == "CNTRL" || part == "CTRL") entry.flags |= 8;
    else if (part == "ALT") entry.flags |= 0x10;
    else if (part == "SHIFT") entry.flags |= 4;
    else return fail("Invalid accelerator for:", 104);
  }
  const std::string key = t.substr(start);
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (key.size() == 1 && (digit(key[0]) || (key[0] >= 'A' && key[0] <= 'Z'))) {
    entry.key = static_cast<std::uint16_t>(key[0]);
  } else if (key.size() == 2 && key[0] == 'F' && digit(key[1])) {
    entry.key = static_cast<std::uint16_t>(0x70 + (key[1] - '0') - 1);
  } else if (key.size() == 3 && key[0] == 'F' && digit(key[1]) && digit(key[2])) {
    entry.key = static_cast<std::uint16_t>(0x70 + 10 * (key[1] - '0') + (key[2] - '0') - 1);
  } else {
    return fail("Invalid accelerator key for:", 100);
  }
  return true;
}

// The result is a 1-based position, which leaves 0 free to mean not found.
int find_accelerator(const Accel& entry) {
  for (int i = 0; i < accelerator_count; ++i)
    if (accel_eq(accelerator_table[static_cast<std::size_t>(i)], entry)) return i + 1;
  return 0;
}

void delete_accelerator(const Accel& entry) {
  const int at = find_accelerator(entry);
  if (at == 0) return;
  // Since the position is 1-based, begin() + at is already the entry after the one to remove. With
  // at 2 and a count of 4, indexes 2 and 3 move down to 1 and 2, and index 3 is then cleared.
  std::copy(accelerator_table.begin() + at, accelerator_table.begin() + accelerator_count,
            accelerator_table.begin() + at - 1);
  --accelerator_count;
  accelerator_table[static_cast<std::size_t>(accelerator_count)] = Accel{};
}

int accelerator_command(int key, int modifiers) {
  // The flags are built the same way as in finish_accelerator and must match exactly. Modifiers 3
  // give 1 + 4 + 8 = 13, so Ctrl+Shift+A does not trigger an entry for Ctrl+A.
  std::uint16_t flags = 1;
  if (modifiers & 1) flags |= 4;
  if (modifiers & 2) flags |= 8;
  if (modifiers & 4) flags |= 0x10;
  for (int i = 0; i < accelerator_count; ++i) {
    const Accel& a = accelerator_table[static_cast<std::size_t>(i)];
    if (a.flags == flags && a.key == key) return a.cmd;
  }
  return 0;
}

// Reads the base 64 path from the innermost level outwards: 131 gives item 3 of item 2. At most
// five outer levels are named.
std::string menu_msg(int path) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%2d", path % 64);
  std::string m = std::string(" in menu item: ") + buf;
  for (int n = 0; path / 64 != 0 && n < 5; ++n) {
    path /= 64;
    std::snprintf(buf, sizeof buf, "%2d", path % 64);
    m += std::string(" of menu item: ") + buf;
  }
  return m;
}

void set_menu_desc(std::optional<std::string_view> text, int id, int menu, int* stat) {
  // Id 0 can't be looked up as an entry, so separators and other items without an id use up no
  // room.
  if (id == 0) return;
  if (static_cast<int>(MenuHelps.size()) >= menu_help_room) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "Panelo supports only %d menu items", menu_help_room);
    PaneloStat1(stat, buf, code_no_system_error);
    return;
  }
  MenuHelp h{id, menu, std::nullopt};
  // A blank text is stored as no text. The entry is then still found by OnMenuSelect, which clears
  // the help of the entry selected before.
  if (text && !text->empty() && (*text)[0] != '\0' && trimmed_length(*text) > 0) h.text = unpadded_text(*text);
  MenuHelps.push_back(h);
}

void c_delete_menu_desc(int id, int menu) {
  // Only the first match goes, so a key registered twice needs two deletions.
  auto it = std::find_if(MenuHelps.begin(), MenuHelps.end(),
                         [&](const MenuHelp& h) { return h.id == id && h.menu == menu; });
  if (it != MenuHelps.end()) MenuHelps.erase(it);
}

void C_EMPTY_MENU_DESC() { MenuHelps.clear(); }
int menu_desc_count() { return static_cast<int>(MenuHelps.size()); }

bool OnMenuSelect(int id, int menu, bool popup, bool closed) {
  if (closed) {
    MenuHelpText.reset();
    return true;
  }
  for (const MenuHelp& h : MenuHelps)
    if (h.id == id && h.menu == (popup ? menu : 0)) {
      MenuHelpText = h.text;
      return true;
    }
  // For an unknown entry the help text stays as it was.
  return false;
}

bool popup_entry_of(int submenu, int& position, int& menu) {
  auto it = popup_entries.find(submenu);
  if (it == popup_entries.end()) return false;
  position = it->second.first;
  menu = it->second.second;
  return true;
}

int create_menu(std::vector<menu_item_t>& items, bool popup, int* stat) {
  if (popup) {
    InitStat(stat);
    initialize_panelo();
    // The item list is dropped on return. What remains are the handles, help texts and
    // accelerators, registered under window -1.
    Builder b;
    return create_menu_1(items, 0, "Menu Bar", true, 0, -1, b, stat);
  }
  return create_window_menu(items, get_main_hwnd(), stat);
}

int create_window_menu(std::vector<menu_item_t>& items, int window, int* stat) {
  InitStat(stat);
  initialize_panelo();
  // A handle on the first item means the tree was built before. Its old registrations are removed
  // first, as they would otherwise pile up, and the local own keeps errors from that out of the
  // caller's stat.
  if (!items.empty() && items.front().handle != 0) {
    int own = 0;
    destroy_menu(items, &own);
  }
  // The main window's handle is platform/gui's plus one.
  const int gui_window = (window == 0 ? get_main_hwnd() : window) - 1;
  Builder b;
  const int handle = create_menu_1(items, 0, "Menu Bar", false, 0, gui_window, b, stat);
  gui::window_menu_install(gui_window, b.items);
  gui::menu_hover_enable(true);
  menu_bars[gui_window] = handle;
  // Entries built greyed or disabled.
  std::function<void(std::vector<menu_item_t>&)> states = [&](std::vector<menu_item_t>& level) {
    for (menu_item_t& it : level) {
      if (it.tag != menu_item_t_tag) continue;
      if (it.submenu) {
        // A greyed header keeps its whole sub-menu out of reach.
        if (it.flags & (MF_GRAYED | MF_DISABLED)) gui::window_command_enable(gui_window, it.id, false);
        states(*it.submenu);
      } else if (it.flags & (MF_GRAYED | MF_DISABLED)) gui::window_command_enable(gui_window, it.id, false);
    }
  };
  states(items);
  return handle;
}

int destroy_menu(std::vector<menu_item_t>& items, int* stat) {
  InitStat(stat);
  // The handle is saved first because destroy_menu_1 sets it to 0 in the items, and it is needed
  // below to find the window whose bar must be emptied.
  const int handle = items.empty() ? 0 : items.front().handle;
  destroy_menu_1(items, 0, "Menu Bar", stat);
  for (auto it = menu_bars.begin(); it != menu_bars.end(); ++it)
    if (handle != 0 && it->second == handle) {
      gui::window_menu_install(it->first, {});
      menu_bars.erase(it);
      break;
    }
  return 0;
}

bool update_menu_item(menu_item_t& item, int state, int* stat) {
  InitStat(stat);
  if (item.tag != menu_item_t_tag) PaneloStat1(stat, "Call set_menu_item before update_menu_item", code_no_system_error);
  // Only bits 1, 2 and 8 are replaced: flags 24 with state 1 become 17. This is done before the
  // menu is looked up, so the item keeps the new state for a later build even when the call
  // returns false.
  item.flags = (item.flags & ~(1 | 2 | 8)) | (state & (1 | 2 | 8));
  const auto menu = live_menus.find(item.handle);
  if (item.handle == 0 || menu == live_menus.end()) {
    PaneloStat1(stat, "Cannot find menu item" + unpadded_text(item.text), code_no_system_error);
    return false;
  }
  if (menu->second < 0) return true;  // a pop-up's: set when it is shown
  gui::window_menu_set_check(menu->second, item.id, (state & 8) != 0);
  // Either of the bits 1 and 2 disables the command.
  gui::window_command_enable(menu->second, item.id, (state & 3) == 0);
  return true;
}

int pop_up_menu(std::vector<menu_item_t>& items, const PopUpOptions& o, int* stat) {
  InitStat(stat);
  initialize_panelo();
  Builder b;
  const int handle = create_menu_1(items, 0, "Menu Bar", true, 0, -1, b, stat);
  const int saved = save_waiter();
  const int flags = o.flags.value_or(TPM_RETURNCMD | TPM_RIGHTBUTTON);
  const int sw = gui::screen_width(), sh = gui::screen_height();
  // A pixel position wins over a fraction of the screen, and with neither the menu opens at 0. A
  // fraction of 0.5 on a screen 1920 wide gives 960.
  const int x = o.x ? *o.x : o.x_fraction ? static_cast<int>(*o.x_fraction * static_cast<float>(sw)) : 0;
  const int y = o.y ? *o.y : o.y_fraction ? static_cast<int>(*o.y_fraction * static_cast<float>(sh)) : 0;
  const int chosen = gui::popup_menu_at(b.items, x, y);
  restore_waiter(saved);
  // The menu goes; its help texts and accelerators stay registered.
  live_menus.erase(handle);
  // Without TPM_RETURNCMD the choice is sent as a command and the result only tells whether there
  // was one. With it, the caller gets the chosen id and nothing is sent.
  if (!(flags & TPM_RETURNCMD)) {
    if (chosen != 0) send_command(chosen, o.window.value_or(get_main_hwnd()));
    return chosen != 0 ? 1 : 0;
  }
  return chosen;
}

int change_menu_item_enable(menu_item_t& item, int state) {
  // Errors end up in this local and the result is 0 in every case, so a caller that needs to know
  // must use update_menu_item.
  int own = 0;
  update_menu_item(item, state, &own);
  return 0;
}

// Only the records are dropped: bars already installed in windows, the items' own handles and the
// accelerator table are left as they are.
void reset_menus() {
  MenuHelps.clear();
  MenuHelpText.reset();
  live_menus.clear();
  popup_entries.clear();
  menu_bars.clear();
}

}  // namespace panelo
