// Declared dialogs: a dialog is a constexpr table of its controls in its
// program's directory; the layer lays them out in the order of the table
// (a group box holds the controls after it up to the next group box, the
// OK and Cancel buttons stand in one row at the bottom) and names each
// widget by its identifier, so tests find the fields.
//
// Several dialogs may be loaded at once, keyed by their numbers as windows
// are keyed by their handles. One of them is the current dialog: the
// routines without a number (showing, the fields, unloading) work on it.
// A modal dialog runs a nested loop and returns its button; a modeless one
// stays on the screen while the program goes on and reports through the
// message queue, each message carrying the dialog's number.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace gui {

enum class ControlKind { edit, spin, check, group, label, ok, cancel };

struct ControlDecl {
  int id;
  ControlKind kind;
  std::string_view text;  // label, caption or initial text
  int initial = 0;        // initial value of a spin or check box
};

struct DialogDecl {
  int number;
  std::string_view caption;
  std::span<const ControlDecl> controls;
};

// Button identifiers a modal dialog returns: OK 1, Cancel 2 (also when the
// dialog is closed or left with Escape).
inline constexpr int dialog_ok = 1;
inline constexpr int dialog_cancel = 2;

// Builds the dialog of decl.number and makes it the current dialog. A
// dialog of the same number loaded before is replaced; the others stay as
// they are.
void dialog_load(const DialogDecl& decl);
// Makes a loaded dialog the current one; false (nothing changes) when no
// dialog of that number is loaded.
bool dialog_select(int number);
// The current dialog's number (0 when none is loaded).
int dialog_current();
bool dialog_loaded(int number);
// Shows the current dialog modally; returns the identifier of the button
// that closed it (0 when none is loaded).
int dialog_show_modal();
// Shows the current dialog and returns at once. While it is shown, every
// change the user makes to a field posts msg_field_changed (value1 = the
// field's identifier, dialog = the dialog's number; dialog_put_* posts
// nothing), and its OK and Cancel buttons post msg_push_button (value1 =
// dialog_ok or dialog_cancel, dialog = its number); Escape and its close
// button count as Cancel. It stays on the screen until the program
// unloads it.
void dialog_show_modeless();
// Fields by identifier; unknown identifiers read as blank, 0 and 0.
std::string dialog_get_string(int id);
int dialog_get_integer(int id);
int dialog_get_check(int id);  // 1 checked, 0 not
void dialog_put_string(int id, std::string_view text);
void dialog_put_integer(int id, int value);
void dialog_put_check(int id, int state);
// Frees the current dialog; the dialog loaded last among those left
// becomes the current one.
void dialog_unload();
// Frees the dialog of that number (when it is the current one, as above).
void dialog_unload(int number);

}  // namespace gui
