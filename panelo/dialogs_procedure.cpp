// The dialog procedure of dialogs made of item records: the records put
// into their controls at the start (and on updates), the controls read
// back, the item procedures and value scanners called as the controls
// report, closing buttons and their results.
#include <algorithm>
#include <map>
#include <string>

#include "panelo/dialogs_shown.h"
#include "panelo/errors.h"
#include "panelo/paint_objects.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/placed_dialogs.h"

namespace panelo {

namespace {

// A static inside the function is built at its first use. std::map keeps its elements in place
// when others are added, so a pointer from shown_dialog outlasts the opening of further dialogs,
// but not the erasing of its own entry.
std::map<int, ShownDialog>& shown() {
  static std::map<int, ShownDialog> s;
  return s;
}

// Makes a fixed-width field: longer text is cut at n, shorter text filled with blanks, so "abc"
// with n = 5 becomes "abc" and two blanks.
void pad(std::string& field, std::string_view text, std::size_t n) {
  field.assign(text.substr(0, n));
  field.resize(n, ' ');
}

// Callers ask this before call_item, because a false from call_item may mean a refused value, a
// missing procedure or a busy one.
bool is_free(const dialog_t& item) { return item.procedure && item.busy == 0; }

// The item's procedure, or its after-procedure, under the busy flag.
bool call_item(int window, std::span<dialog_t> items, int index, bool after = false) {
  dialog_t& item = items[static_cast<std::size_t>(index)];
  const DialogProc p = after ? item.after_procedure : item.procedure;
  // An item whose procedure is still running is not entered again, for example when a box shown by
  // that procedure moves the focus and a new note arrives.
  if (!p || item.busy) return false;
  item.busy = 1;
  // Item procedures count from one while index counts from zero, so the first record is passed as
  // number 1.
  const bool r = p(window, items, index + 1);
  items[static_cast<std::size_t>(index)].busy = 0;
  gui::dialog_select(window);  // the procedure may have shown a box or another dialog
  return r;
}

// Runs once a value has been accepted or a spinner step made. The result is dropped, as there is
// nothing left to refuse.
void call_after(int window, std::span<dialog_t> items, int index) {
  if (items[static_cast<std::size_t>(index)].after_procedure) call_item(window, items, index, true);
}

// The item's procedure once the events waiting are served, with every
// control read first.
void defer_call(int window, int index) {
  // Only the window number and the index are captured. The dialog may have ended before the call
  // runs, so its entry is looked up again and the call is dropped if it is gone.
  gui::call_soon([window, index] {
    ShownDialog* s = shown_dialog(window);
    if (!s || !gui::dialog_select(window)) return;
    set_dialog_data(window, s->items);
    call_item(window, s->items, index);
  });
}

// A refused value: the record's text back in the field, all of it
// selected, the focus there (once the focus change under way is done).
void refuse(int window, std::span<dialog_t> items, int index) {
  SetDialogControlText(window, items, index);
  // The identifier is copied out so that the later call needs neither the span nor the record.
  const int id = items[static_cast<std::size_t>(index)].id;
  gui::call_soon([window, id] {
    if (!gui::dialog_select(window)) return;
    gui::control_focus(id);
    gui::edit_select(id, 0, -1);
  });
  gui::control_focus(id);
  gui::edit_select(id, 0, -1);
}

// Bound text comes before value_text. store_text makes the same choice, so what is read back is
// what is shown next.
std::string record_text(const dialog_t& item) {
  if (item.has_bound_text && item.bound_text) return unpadded_text(*item.bound_text);
  return unpadded_text(item.value_text);
}

// A text read from a control into the bound text or value_text.
void store_text(dialog_t& item, const std::string& text) {
  if (item.has_bound_text && item.bound_text) {
    // A positive bound_text_length sets the width, otherwise the string's present size does.
    // text_length counts the characters kept, without the padding: 300 characters read into
    // value_text give 256.
    const std::size_t n = item.bound_text_length > 0 ? std::size_t(item.bound_text_length) : item.bound_text->size();
    item.text_length = static_cast<int>(std::min(text.size(), n));
    pad(*item.bound_text, text, n);
  } else {
    item.text_length = static_cast<int>(std::min<std::size_t>(text.size(), 256));
    pad(item.value_text, text, 256);
  }
}

// A spreadsheet's cells as one text: tabs between the columns, line feeds
// between the rows.
std::string cells_text(int id) {
  // Rows and columns count from one. Two rows of two cells give "a\tb\nc\td", and put_cells takes
  // the text apart by the same rule.
  std::string t;
  const int rows = gui::grid_row_count(id), columns = gui::grid_column_count(id);
  for (int r = 1; r <= rows; ++r) {
    if (r > 1) t += '\n';
    for (int c = 1; c <= columns; ++c) {
      if (c > 1) t += '\t';
      t += gui::grid_get_cell_string(id, c, r);
    }
  }
  return t;
}

// The reverse of cells_text: a separator completes the cell before it, so "a\tb\nc" fills column 1
// and column 2 of row 1, then column 1 of row 2.
void put_cells(int id, const std::string& text) {
  int r = 1, c = 1;
  std::string cell;
  auto flush = [&] {
    gui::grid_put_cell_string(id, c, r, cell);
    cell.clear();
  };
  for (char ch : text) {
    if (ch == '\t') {
      flush();
      ++c;
    } else if (ch == '\n') {
      flush();
      ++r;
      c = 1;
    } else {
      cell += ch;
    }
  }
  // The last cell has no separator after it and is written here. An empty text therefore still
  // writes one empty cell, at column 1 of row 1.
  flush();
}

// The two bits are the list box styles for multiple and extended selection; either one makes
// init_dialog_item and SetDialogItemData treat the list as one with several choices.
bool is_multi(const dialog_t& item) { return (item.style & (0x8u | 0x800u)) != 0; }

// Limits an up-down's range to signed 16-bit numbers: 100000 becomes 32767.
int clamp16(int v) { return std::clamp(v, -32768, 32767); }

// Identifiers 1 and 3 to 7 close whatever the item's type, and the two push button types close
// whatever their identifier. Identifier 2 is answered earlier in dialog_procedure, because it must
// not read the controls.
bool closing_button(const dialog_t& item) {
  return item.id == 1 || (item.id >= 3 && item.id <= 7) || item.item_type == DLG_PUSHBUTTON ||
         item.item_type == DLG_DEFPUSHBUTTON;
}

}  // namespace

// Makes the entry, or returns the one already there. The caller fills in the items, the modeless
// mark and the event procedure before start_dialog uses them.
ShownDialog& register_shown_dialog(int window) {
  ShownDialog& s = shown()[window];
  s.window = window;
  return s;
}

ShownDialog* shown_dialog(int window) {
  auto it = shown().find(window);
  return it == shown().end() ? nullptr : &it->second;
}

void forget_shown_dialog(int window) { shown().erase(window); }

// An unknown window gives an empty span, so callers can loop over the result without a test.
std::span<dialog_t> dialog_items_of(int window) {
  ShownDialog* s = shown_dialog(window);
  return s ? s->items : std::span<dialog_t>{};
}

// Counts from zero and gives -1 when nothing matches. If several records share an identifier, the
// first one is found.
int FindDialogID(std::span<const dialog_t> items, int id) {
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].id == id) return static_cast<int>(i);
  return -1;
}

// The same search counted from one, where "not found" (-1) turns into 0.
int c_find_dialog_id(std::span<const dialog_t> items, int id) { return FindDialogID(items, id) + 1; }

// Takes a number counted from one and gives false for one out of range. Unlike call_item it
// neither looks at nor sets the busy flag, and it does not select the dialog again afterwards.
bool pn_call_dialog_proc(int window, std::span<dialog_t> items, int number) {
  if (number < 1 || number > static_cast<int>(items.size())) return false;
  const DialogProc p = items[static_cast<std::size_t>(number - 1)].procedure;
  return p ? p(window, items, number) : false;
}

// The control calls take only an identifier, so the dialog has to be selected first; the same
// holds for SetDialogItemData and init_dialog_item.
void SetDialogControlText(int window, std::span<dialog_t> items, int index) {
  gui::dialog_select(window);
  const dialog_t& item = items[static_cast<std::size_t>(index)];
  gui::control_put_text(item.id, record_text(item));
}

void SetDialogItemData(int window, std::span<dialog_t> items, int index) {
  gui::dialog_select(window);
  dialog_t& item = items[static_cast<std::size_t>(index)];
  switch (item.item_type) {
    case DLG_RADIOBUTTON:
    case DLG_CHECKBOX: item.value = gui::control_checked(item.id) ? 1 : 0; break;
    case DLG_EDIT: store_text(item, gui::control_text(item.id)); break;
    case DLG_LISTBOX: {
      const int n = gui::list_count(item.id);
      if (is_multi(item)) {
        int first = 0;
        // With several entries selected, value holds the first of them and the stored text is that
        // entry's. The selection array below carries the full choice.
        for (int k = 1; k <= n && !first; ++k)
          if (gui::list_selected(item.id, k)) first = k;
        item.value = first;
        if (first) store_text(item, gui::list_entry_text(item.id, first));
        else {
          item.text_length = 0;
          pad(item.value_text, "", 256);
        }
        // Sized for the longer of the control's list and the record's, and zeroed first, so
        // entries the control does not have read as unselected. With entries 2 and 4 of 5 chosen,
        // value is 2 and selection is 0, 1, 0, 1, 0.
        item.selection.assign(static_cast<std::size_t>(std::max(n, item.list_count)), 0);
        for (int k = 1; k <= n; ++k) item.selection[static_cast<std::size_t>(k - 1)] = gui::list_selected(item.id, k);
      } else if (const int k = gui::list_current(item.id)) {
        item.value = k;
        store_text(item, gui::list_entry_text(item.id, k));
      } else {
        item.value = 0;
      }
      break;
    }
    case DLG_COMBOBOX:
      // Position and text are both kept, since an editable combo box can hold a text that is none
      // of its entries.
      item.value = gui::dialog_get_option(item.id);
      store_text(item, gui::control_text(item.id));
      break;
    case DLG_SPREADSHEET: store_text(item, cells_text(item.id)); break;
    default: break;
  }
}

// Records flagged DLG_SEPARATE are passed over because placed_dialog_of makes no control for them
// in this dialog.
void set_dialog_data(int window, std::span<dialog_t> items) {
  for (std::size_t i = 0; i < items.size(); ++i)
    if (!(items[i].flags & DLG_SEPARATE)) SetDialogItemData(window, items, static_cast<int>(i));
}

// start_dialog calls this with update false, when placed_of has already given the controls their
// plain texts. With update true those texts are written again from the record. The result tells
// whether this item took the focus.
bool init_dialog_item(int window, std::span<dialog_t> items, int index, bool update) {
  gui::dialog_select(window);
  dialog_t& item = items[static_cast<std::size_t>(index)];
  const int id = item.id;
  const int k = item.item_type;
  const bool bound = item.has_bound_text && item.bound_text;
  // Cleared at the start so that a 1 found later marks the button that was pressed;
  // dialog_procedure sets it.
  if (k >= DLG_OK && k <= DLG_NO) item.value = 0;
  if ((k >= DLG_OK && k <= DLG_NO) || k == DLG_GROUPBOX || k == DLG_STATIC) {
    // Written at the start too, because placed_of fills the control from item.text and not from
    // the bound text.
    if (bound) gui::control_put_text(id, unpadded_text(*item.bound_text));
    else if (update)
      gui::control_put_text(id, unpadded_text(item.text));
  } else if (k == DLG_PUSHBUTTON || k == DLG_DEFPUSHBUTTON) {
    item.value = 0;
    if ((item.style & (BS_ICON | BS_BITMAP)) && item.image != 0)
      if (const int t = bitmap_target(item.image)) gui::control_put_picture(id, gui::grab(t));
    if (update) gui::control_put_text(id, unpadded_text(item.text));
  } else if (k == DLG_RADIOBUTTON || k == DLG_CHECKBOX) {
    // At the start only a set mark needs writing. An update must also write the unset state, or a
    // mark made earlier would stay.
    if (item.value != 0 || update) gui::control_put_checked(id, item.value != 0);
    if (update) gui::control_put_text(id, unpadded_text(item.text));
  } else if (k == DLG_EDIT) {
    // The procedure runs before the text is put in: on DLG_INIT a numeric scanner writes the
    // number into value_text with the item's format, and that text is what the field then shows.
    item.event = DLG_INIT;
    call_item(window, items, index);
    gui::control_put_text(id, record_text(items[static_cast<std::size_t>(index)]));
  } else if (k == DLG_LISTBOX) {
    std::vector<std::string> entries;
    for (int e = 1; e <= item.list_count; ++e) entries.push_back(list_entry(item, e));
    gui::list_put_entries(id, entries);
    if (is_multi(item)) {
      if (item.value > 0) gui::list_put_selected(id, item.value, true);
      else
        gui::list_put_selected(id, 0, false);
    } else {
      gui::list_put_current(id, item.value);
    }
  } else if (k == DLG_COMBOBOX) {
    std::vector<std::string> entries;
    for (int e = 1; e <= item.list_count; ++e) entries.push_back(list_entry(item, e));
    gui::dialog_put_options(id, entries);
    item.event = DLG_INIT;
    call_item(window, items, index);
    dialog_t& it = items[static_cast<std::size_t>(index)];
    const std::string text = unpadded_text(it.value_text);
    // A text in the record goes before value. With entries red, green and blue and the text
    // "green", option 2 is chosen; a text that matches no entry is still put into the field.
    if (!text.empty()) {
      const auto at = std::find(entries.begin(), entries.end(), text);
      if (at != entries.end()) gui::dialog_put_option(id, int(at - entries.begin()) + 1);
      gui::control_put_text(id, text);
    } else if (it.value != 0 || update) {
      gui::dialog_put_option(id, it.value);
    }
  } else if (k == DLG_SPREADSHEET) {
    put_cells(id, record_text(item));
  } else if (k == DLG_UPDOWN) {
    gui::position_range(id, clamp16(item.int_min), clamp16(item.int_max));
    gui::position_put(id, item.value);
  } else if (k == DLG_TRACKBAR || k == DLG_SCROLLBAR || k == DLG_PROGRESS) {
    gui::position_range(id, item.int_min, item.int_max);
    gui::position_put(id, item.value);
    if (k != DLG_PROGRESS) gui::position_step(id, item.int_step);
  }
  // The last item with this flag ends up with the focus, since start_dialog goes through all the
  // records and does not stop at the first true.
  if (item.flags & DLG_FOCUS) {
    gui::control_focus(id);
    if (k == DLG_EDIT) gui::edit_select(id, 0, -1);
    return true;
  }
  return false;
}

void start_dialog(int window) {
  ShownDialog* s = shown_dialog(window);
  if (!s) return;
  // While this is set dialog_procedure turns notes away. Otherwise filling the controls could look
  // like the user's changes and call item procedures too early.
  s->starting = true;
  for (std::size_t i = 0; i < s->items.size(); ++i)
    if (!(s->items[i].flags & DLG_SEPARATE)) init_dialog_item(window, s->items, static_cast<int>(i), false);
  if (s->event_proc) {
    int w = window, e = event_dialog_ready;
    s->event_proc(w, e);
  }
  // The event procedure may have ended the dialog and erased its entry, so the old pointer is not
  // used again.
  if ((s = shown_dialog(window))) s->starting = false;
}

// The event procedure hears of the closing first, while the controls and the window's data still
// exist. A modal dialog is then only ended here, and show_dialog takes it down.
void end_dialog(int window, int result) {
  ShownDialog* s = shown_dialog(window);
  if (!s) return;
  if (s->event_proc) {
    int w = window, e = event_dialog_closing;
    s->event_proc(w, e);
  }
  if (!gui::dialog_select(window)) return;
  gui::dialog_end(result);
  if (!s->modeless) return;  // dialog_box cleans up once the modal loop returns
  // A modeless dialog goes once the notes under way are done.
  forget_shown_dialog(window);
  // This also resets CurrentModeless if it named this window.
  DeleteModeless(window);
  gui::call_soon([window] {
    gui::dialog_unload(window);
    DeleteWindowData(window);
  });
}

// Handles one note from a control. True means the note is dealt with; false leaves it to the
// layer's own handling, as with the return key, which then presses the default button.
bool dialog_procedure(int window, gui::ControlNote& n) {
  ShownDialog* s = shown_dialog(window);
  if (!s || s->starting || !gui::dialog_select(window)) return false;
  std::span<dialog_t> items = s->items;
  if (s->modeless) CurrentModeless = window;
  if (n.note == gui::Note::close) {
    end_dialog(window, 2);  // nothing read
    return true;
  }
  // A spinner's up-down has its edit's identifier plus 0x4000 (see spinner_of), so a note from
  // 17385 belongs to the edit 1001.
  const int id = n.note == gui::Note::spun ? n.id - 0x4000 : n.id;
  const int i = FindDialogID(items, id);
  // Valid only when i is not negative, so each case deals with a missing record before calling it.
  auto item = [&]() -> dialog_t& { return items[static_cast<std::size_t>(i)]; };
  switch (n.note) {
    case gui::Note::clicked: {
      // Cancelling leaves the controls unread, so the records keep the values stored so far; only
      // the cancel button's own record is marked.
      if (id == 2) {
        for (dialog_t& it : items)
          if (it.id == 2) it.value = 1;
        end_dialog(window, 2);
        return true;
      }
      // A button without a record closes with its identifier as the result. The controls are read
      // only for 1, the OK button.
      if (i < 0) {
        if (id == 1) set_dialog_data(window, items);
        end_dialog(window, id);
        return true;
      }
      if (closing_button(item())) {
        // All controls are read and the button marked before its procedure runs, so the procedure
        // sees the finished input. With a procedure the dialog is not ended here: the decision to
        // close lies with the procedure.
        set_dialog_data(window, items);
        item().value = 1;
        if (is_free(item())) call_item(window, items, i);
        else
          end_dialog(window, id);
        return true;
      }
      item().event = DLG_CHANGED;
      if (item().procedure) defer_call(window, i);
      return true;
    }
    case gui::Note::changed: {
      if (i < 0) return false;
      item().event = DLG_CHANGED;
      if (item().item_type == DLG_SPREADSHEET) SetDialogItemData(window, items, i);
      // Without a value kind the procedure can wait until the waiting events are served. A scanner
      // has to run at once, because its verdict decides what stays in the field.
      if (item().value_kind == 0) {
        if (item().procedure) defer_call(window, i);
      } else if (is_free(item())) {
        SetDialogItemData(window, items, i);
        if (!call_item(window, items, i)) {
          SetDialogControlText(window, items, i);
          // The caret goes behind the text that was kept. Typing "12a" into an integer field
          // leaves "12" with text_length 3; the smaller of 3 and 2 puts the caret at 2.
          gui::edit_select(id, std::min(item().text_length, int(record_text(item()).size())), 0);
        }
      }
      return true;
    }
    case gui::Note::focus_lost: {
      // Only a value changed since it was last accepted is checked, so walking through untouched
      // fields calls nothing.
      if (i < 0 || item().event != DLG_CHANGED || !is_free(item())) return false;
      item().event = DLG_ENTERED;
      SetDialogItemData(window, items, i);
      if (!call_item(window, items, i)) {
        // Back to changed, so that leaving the field again repeats the check. DLG_ACCEPTED below
        // has the opposite effect.
        item().event = DLG_CHANGED;
        refuse(window, items, i);
      } else {
        item().event = DLG_ACCEPTED;
        call_after(window, items, i);
      }
      return true;
    }
    case gui::Note::enter: {
      if (i < 0) return false;
      const bool multi = (item().flags & DLG_MULTILINE) != 0;
      // A one-line field that wants the return key for itself is left alone, with its event and
      // record unchanged.
      if (!multi && (item().style & ES_WANTRETURN)) return false;
      item().event = multi ? DLG_RETURN : DLG_ENTERED;
      SetDialogItemData(window, items, i);
      if (is_free(item())) {
        if (!call_item(window, items, i)) {
          refuse(window, items, i);
          item().event = DLG_CHANGED;
          return true;  // the key is dropped
        }
        item().event = DLG_ACCEPTED;
        call_after(window, items, i);
      }
      return false;  // the default button is pressed
    }
    case gui::Note::double_clicked: {
      if (i < 0) return false;
      // The bit is added to the event already there, so the procedure can still see what came
      // before.
      item().event |= DLG_DOUBLE_CLICK;
      if (is_free(item())) {
        set_dialog_data(window, items);
        call_item(window, items, i);
      } else if (item().flags & DLG_DBLCLK_DEFAULT) {
        gui::dialog_press_default();
      }
      return true;
    }
    case gui::Note::scrolled: {
      if (i < 0) return false;
      dialog_t& it = item();
      if (it.item_type == DLG_SCROLLBAR) {
        // Worked out in 64 bits, so a step from a position near the limits of int cannot overflow
        // before it is limited. From 95 with a page step of 10 and a maximum of 100, 105 becomes
        // 100.
        long long v = it.value;
        switch (n.code) {
          case gui::scroll_line_up: v -= 1; break;
          case gui::scroll_line_down: v += 1; break;
          case gui::scroll_page_up: v -= it.int_step; break;
          case gui::scroll_page_down: v += it.int_step; break;
          // The thumb dragged and let go: its item (and a label its
          // procedure writes) follows it while it moves.
          case gui::scroll_thumb_position:
          case gui::scroll_thumb_track: v = n.value; break;
          case gui::scroll_top: v = 0; break;
          case gui::scroll_bottom: v = it.int_max; break;
          // Other codes change nothing: the note gets the record's position back and no procedure
          // is called.
          default: n.value = it.value; return true;
        }
        v = std::min<long long>(v, it.int_max);
        v = std::max<long long>(v, it.int_min);
        it.value = static_cast<int>(v);
        // The note is passed by reference, so this hands the limited position back to the caller.
        n.value = it.value;
      } else {
        it.value = n.value;
      }
      it.event = n.code;
      if (is_free(it)) call_item(window, items, i);
      return true;
    }
    case gui::Note::spun: {
      if (i < 0) return false;
      // Nine bits of the step are kept in the event: -1 becomes 0x1FF, and updown_increment turns
      // it into -1 again.
      item().event = DLG_SPIN + (n.code & 0x1FF);
      if (is_free(item())) {
        // Brings value_text to its full 256 characters before the scanner reads it.
        pad(item().value_text, unpadded_text(item().value_text), 256);
        call_item(window, items, i);
        item().event = DLG_ACCEPTED;
        call_after(window, items, i);
        // Last, so that the field shows the stepped number and whatever the after-procedure made
        // of it.
        SetDialogControlText(window, items, i);
      }
      return true;
    }
    case gui::Note::close: break;
  }
  return false;
}

}  // namespace panelo
