// Drives the real widgets of the window layer in tests (offscreen): waits
// for the next modal box or dialog, reads and fills it, presses a button;
// posts menu commands and mouse events; compares pane images with goldens.
// Nothing ever waits for ever: a queued action whose box never comes, and
// a box nobody handles, fail the test after 10 s and the box is closed.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/graphics.h"

namespace klvr_gui_test {

// Starts the layer for a test and the driver's watch over modal windows.
void start();

// A modal box or dialog as the user sees it.
class Modal {
 public:
  explicit Modal(void* widget) : w_(widget) {}
  bool is_message_box() const;
  bool is_file_dialog() const;
  std::string title() const;
  // Shown on the screen (a modeless dialog stays until the program ends it).
  bool visible() const;
  std::string text() const;
  // "stop", "question", "exclamation", "information" or "".
  std::string icon() const;
  // Button labels without accelerator marks, in the order shown.
  std::vector<std::string> buttons() const;
  std::string default_button() const;
  // Presses the button with that label (fails the test when there is none).
  void press(std::string_view label);
  // Declared dialogs: fields by identifier.
  std::string field_text(int id) const;
  void set_field_text(int id, std::string_view text);
  int spin_value(int id) const;
  void set_spin(int id, int value);
  // Types the text into a spin field as the keys would (the focus put on
  // it and its text selected first, unless it has the focus already), then
  // leaves the field unless told to stay.
  void type_into_spin(int id, std::string_view text, bool leave = true);
  // Track bars (declared or placed): drag the handle to a position, as
  // the user would (a disabled bar refuses: fails the test); the position.
  void move_track_bar(int id, int position);
  int track_position(int id) const;
  bool checked(int id) const;
  void set_check(int id, bool on);
  // Every text the dialog shows (captions, labels, check boxes, buttons).
  std::vector<std::string> texts() const;
  // The page of a tab control by its dialog number (fails the test when
  // the dialog holds none), to be read and filled as the dialog itself.
  Modal page(int number) const;
  // Presses a push button (OK, Cancel and help too) by its identifier.
  void press_button(int id);
  bool enabled(int id) const;
  // Background colour of a field as RRGGBB, -1 for the default.
  int background(int id) const;
  // Radio buttons: click one by identifier; the position (from 1) of the
  // marked button in the group of id, 0 for none.
  void choose_radio(int id);
  int radio(int id) const;
  // Combos: the entries, the position chosen (from 1, 0 for none); choose
  // an entry by position as the user would.
  std::vector<std::string> options(int id) const;
  int option(int id) const;
  void choose_option(int id, int position);
  // Tab controls: bring up a page by its dialog number, as a click on its
  // tab (a disabled page cannot be brought up: fails the test); the page
  // on show.
  void choose_tab(int tab, int page);
  int tab(int tab) const;
  // Grids, cells by column and row from 1: type a text into a cell (a
  // read-only or disabled cell refuses: fails the test), tick or untick a
  // cell's box, choose a combo cell's entry; read them back.
  void set_cell(int grid, int column, int row, std::string_view text);
  std::string cell_text(int grid, int column, int row) const;
  void tick_cell(int grid, int column, int row, bool on);
  bool cell_checked(int grid, int column, int row) const;
  void choose_cell_option(int grid, int column, int row, int position);
  int cell_option(int grid, int column, int row) const;
  // The pixels of one cell as shown.
  gui::Image grab_cell(int grid, int column, int row) const;
  // Tree views: select the first item with that text, as a click; the
  // texts depth first, two blanks of indent per level below the top.
  void choose_tree_item(int tree, std::string_view text);
  std::vector<std::string> tree_texts(int tree) const;
  // Whether the control of that object name (a number for a declared
  // control) is drawn in a fixed-pitch font.
  bool fixed_pitch(std::string_view name) const;
  // The dialog as shown: once the window system has made it active.
  gui::Image grab() const;
  // File dialogs: the filters offered and the folder shown; choose a file
  // (confirms) or cancel.
  std::vector<std::string> name_filters() const;
  std::string directory() const;
  // What the name field of a file dialog shows.
  std::string file_name_field() const;
  void choose_file(const std::string& path);
  // Several files of one folder at once (a dialog of multiple selection),
  // typed into the name field as quoted names; confirms.
  void choose_files(const std::vector<std::string>& paths);
  void cancel();
  // Colour and font choosers: set the choice as the user would (then
  // press OK or cancel).
  bool is_colour_dialog() const;
  bool is_font_dialog() const;
  void set_colour(unsigned rrggbb);
  void set_custom_colour(int index, unsigned rrggbb);
  void set_font(const std::string& family, double points);
  // Print dialogs: choose the printer that prints to a PDF file, type the
  // file's name as the user would and press Print. The file must not
  // exist (the dialog would ask inside the press): fails the test and
  // cancels.
  bool is_print_dialog() const;
  void print_to_file(const std::string& path);

 private:
  void* w_;
};

using ModalAction = std::function<void(Modal&)>;
// Queues an action for the next modal window that appears. A dialog shown
// for the program's own loop (gui::dialog_show_own_loop) counts as modal
// while it is on top: an action runs on it only while the program waits
// for a message with none queued, so each action sees what the program did
// with the messages of the one before; pressing OK or Cancel leaves it to
// the program to end the dialog.
void on_next_modal(ModalAction action);
// Fails for every queued action that has not run (call at a test's end).
void expect_all_handled();
// Modal windows handled so far.
int modals_handled();
// A loaded dialog of the layer by its number, modeless ones included, to be
// read and filled as the user would (fails the test when none is loaded;
// the returned value must then not be used).
Modal loaded_dialog(int number);

// Triggers a menu item as a click would (of a window's own menu bar:
// window 0 the root, else a child's).
void click_menu(int id, int window = 0);
// Types a key sequence ("Ctrl+O", "F1", in Qt's portable text) into a
// window made the active one (window 0 the root), through the shortcut map
// as the keyboard would.
void press_keys(std::string_view keys, int window = 0);
// Alt pressed and released alone in a window, as the keyboard reaches its
// menu bar.
void press_alt_alone(int window = 0);
// The items of the root window's menus (the bar's titles included) whose
// mnemonic letter an item before them in the same menu already has, each
// as "menu: shown text", read as the menus show when they open.
std::vector<std::string> repeated_mnemonics();
// Moves the highlight of the menus onto an item (a popup's title too, by
// its identifier), as the pointer or the arrow keys would.
void hover_menu(int id);
// Chooses the item of that identifier (0: none, the menu closed) in the
// next context menu (gui::popup_menu_at) that appears; fails the test
// when none appears within 10 s.
void choose_in_next_popup(int id);
// Clicks the toolbar button of that identifier (a disabled one does
// nothing, as on the screen), of the window's toolbars.
void click_toolbar(int id, int window = 0);
// Whether a menu item is drawn with a check box (false when there is none).
bool menu_item_checkable(int id);
// The entries of a popup of the root window's menu bar, by its title as
// shown ("&File"), or of a submenu at any depth by its title when no popup
// has it: each item's text, a submenu's title, "-" for a separator.
std::vector<std::string> popup_entries(std::string_view title);
// Sends a real mouse event to a drawing pane at pixel (x, y): type
// gui::msg_mouse_down, msg_mouse_up or msg_mouse_move; button 1 left,
// 2 middle, 3 right (a move holds that button down; 0: a move with no
// button held).
void mouse(int pane, int type, int x, int y, int button = 1);
// Lets the toolkit work (events of the window system, timers) until the
// condition holds, 20 s at the most so that a broken run does not hang;
// whether it holds.
bool work_until(const std::function<bool()>& condition);
// Asks the window system to close the root window (as its close button).
void request_close();
// The close button of another window (a child) by its handle.
void request_close(int handle);
// Closes a window as its close button does.
void close_window(int handle);

// The size of the screen the test runs on, as "1600x1000" (names goldens
// of a screen size).
std::string screen_size_name();

// Compares an image with a PNG golden under the source tree. exact: every
// pixel equal; else a pixel differs when a channel is off by more than
// 16/255 and at most 0.5% of the pixels may. With KLVR_UPDATE_GOLDENS=1 the
// golden is written instead. On failure the actual image, the golden and a
// difference image are written to the scratch directory. Returns "" or the
// failure's description.
std::string compare_with_golden(const gui::Image& img, const std::string& golden_rel_path, bool exact);

}  // namespace klvr_gui_test
