// Declared dialogs: a dialog is a constexpr table of its controls in its
// program's directory; the layer lays them out in the order of the table
// (a group box holds the controls after it up to the next group box, the
// OK and Cancel buttons stand in one row at the bottom) and names each
// widget by its identifier, so tests find the fields.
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

// Builds the dialog (replacing one loaded before).
void dialog_load(const DialogDecl& decl);
// Shows the loaded dialog modally; returns the identifier of the button
// that closed it (0 when none is loaded).
int dialog_show_modal();
// Fields by identifier; unknown identifiers read as blank, 0 and 0.
std::string dialog_get_string(int id);
int dialog_get_integer(int id);
int dialog_get_check(int id);  // 1 checked, 0 not
void dialog_put_string(int id, std::string_view text);
void dialog_put_integer(int id, int value);
void dialog_put_check(int id, int state);
// Frees the loaded dialog.
void dialog_unload();

}  // namespace gui
