// The dialog item record: set_dialog_item's defaults per kind (class,
// styles, size, standard identifiers and texts), its fresh and modifying
// settings, the value kinds with their scanners, and the list copies.
#include <algorithm>
#include <array>

#include "panelo/dialogs.h"
#include "panelo/errors.h"
#include "panelo/startup.h"

namespace panelo {
namespace {

// One row gives the creation defaults of an item kind, indexed by the kind number. The base bits
// are joined to whatever style the caller gives, while the added bits count only when the style is
// left to the table. The sizes are in dialog units and serve only a fresh setting that names none.
struct KindRow {
  int class_atom;
  std::uint32_t base;   // always
  std::uint32_t added;  // unless a style is given
  int width, height;    // list and combo boxes: per entry (below)
};

// This is part of the base of each real row, so a real row's base is never 0. row_of relies on
// that to tell the empty rows apart.
constexpr std::uint32_t child = WS_CHILD | WS_VISIBLE;

// Kinds 1 to 27; class 0 is a class given by name, a row of zeros no kind.
constexpr std::array<KindRow, 28> kinds = {{
    {},
    {0x80, child | BS_PUSHBUTTON, WS_TABSTOP, 40, 12},  // 1-7 standard buttons
    {0x80, child | BS_PUSHBUTTON, WS_TABSTOP, 40, 12},
    {0x80, child | BS_PUSHBUTTON, WS_TABSTOP, 40, 12},
    {0x80, child | BS_PUSHBUTTON, WS_TABSTOP, 40, 12},
    {0x80, child | BS_PUSHBUTTON, WS_TABSTOP, 40, 12},
    {0x80, child | BS_PUSHBUTTON, WS_TABSTOP, 40, 12},
    {0x80, child | BS_PUSHBUTTON, WS_TABSTOP, 40, 12},
    {0x80, child | BS_GROUPBOX | WS_GROUP, 0, 64, 0},                     // 8 group box
    {0x80, child | BS_PUSHBUTTON, WS_TABSTOP, 40, 12},                    // 9
    {0x80, child | BS_DEFPUSHBUTTON, WS_TABSTOP, 40, 12},                 // 10
    {0x80, child | BS_AUTORADIOBUTTON, 0, 56, 8},                         // 11
    {0x80, child | BS_AUTOCHECKBOX, WS_TABSTOP, 40, 12},                  // 12
    {}, {},                                                               // 13, 14
    {0x81, child, 0, 80, 12},                                             // 15 edit (added below)
    {0x83, child | LBS_NOTIFY, WS_TABSTOP | WS_BORDER | WS_VSCROLL, 80, 8},  // 16 list box
    {0x85, child, WS_TABSTOP | CBS_DROPDOWN | WS_VSCROLL, 80, 10},         // 17 combo box
    {}, {},                                                               // 18, 19
    {0x82, child, 0, 80, 8},                                              // 20 static
    {0x82, child, SS_BLACKFRAME, 80, 12},                                 // 21 frame
    {0x82, child, SS_BLACKRECT, 80, 12},                                  // 22 rectangle
    {0, child, WS_TABSTOP | UDS_ARROWKEYS, 12, 12},                       // 23 up-down
    {0, child, WS_TABSTOP | TBS_AUTOTICKS | WS_BORDER, 80, 18},           // 24 track bar
    {0, child, WS_BORDER, 80, 10},                                        // 25 progress bar
    {0x84, child, WS_TABSTOP | SBS_HORZ, 80, 10},                         // 26 scroll bar
    {},                                                                   // 27 spreadsheet: nothing
}};

// Gives null for a kind outside the table and for its empty rows, such as 0, 13 or 27;
// set_dialog_item then skips the class, default sizes and style steps. The pointer goes into the
// constant table, so it stays valid.
const KindRow* row_of(int kind) {
  if (kind < 1 || kind >= static_cast<int>(kinds.size()) || kinds[kind].base == 0) return nullptr;
  return &kinds[kind];
}

// Indexed by kind 1 to 7, in the order of the Windows identifiers IDOK to IDNO. The empty first
// entry only makes the index match.
constexpr std::array<std::string_view, 8> standard_texts = {"", "OK", "Cancel", "ABORT", "RETRY", "IGNORE", "YES",
                                                            "NO"};

// Keeps a field at exactly n characters, cutting a longer text and filling a shorter one with
// blanks: "(a)" with n 16 becomes those three characters and 13 blanks. Readers must therefore
// strip the padding before testing for an empty field.
void put_text(std::string& field, std::string_view text, std::size_t n) {
  field.assign(text.substr(0, n));
  field.resize(n, ' ');
}

// These are the kinds whose rows carry the button class, so only they may take BS_ styles; the
// same bits mean something else to other window classes.
bool is_button_class(int kind) { return kind >= 1 && kind <= 12; }

// The added bits of an edit: by value kind and the alignment flags.
std::uint32_t edit_added(int value_kind, std::uint32_t flags) {
  // With an integer value kind and no flags the result is border, tab stop, auto scroll, multiline
  // and right alignment. Character values are multiline too but stay left.
  std::uint32_t s = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
  const int kind = value_kind & 0xFFFF;
  std::uint32_t align = ES_LEFT;
  if (kind != 0) {
    // Older Windows versions honour right or centred alignment only in a multiline edit.
    s |= ES_MULTILINE;
    if (kind != DLG_CHARACTER) align = ES_RIGHT;
  }
  // An explicit alignment flag overrides the one derived from the value kind; if several are set,
  // left wins over right and right over centre.
  if (flags & DLG_LEFT)
    align = ES_LEFT;
  else if (flags & DLG_RIGHT)
    align = ES_RIGHT;
  else if (flags & DLG_CENTER)
    align = ES_CENTER;
  // ES_WANTRETURN makes Enter start a new line in the field instead of pressing the dialog's
  // default button.
  if (flags & DLG_MULTILINE) s |= ES_MULTILINE | ES_WANTRETURN;
  return s | align;
}

// Statics: the alignment flags; frames and rectangles: their colour.
std::uint32_t static_added(int kind, std::uint32_t flags, std::uint32_t added) {
  if (kind == DLG_STATIC) {
    if (flags & DLG_LEFT) return SS_LEFT;
    if (flags & DLG_RIGHT) return SS_RIGHT;
    if (flags & DLG_CENTER) return SS_CENTER;
    return added;
  }
  // Windows numbers the black, gray and white styles consecutively, for frames (7, 8, 9) as for
  // rectangles (4, 5, 6), so adding 1 or 2 picks the colour within either series.
  const std::uint32_t black = added;  // SS_BLACKFRAME or SS_BLACKRECT
  if (flags & DLG_RIGHT) return black;
  if (flags & DLG_GRAY) return black + 1;
  if (flags & DLG_CENTER) return black + 2;
  return black;
}

}  // namespace

// Stores the value kind whole but chooses the scanner and fallback format by its low 16 bits. An
// unknown kind is still stored, while procedure and format stay as they were.
void set_dialog_item_custom(dialog_t& item, int value_kind, std::optional<std::string_view> format) {
  item.value_kind = value_kind;
  DialogProc scanner = nullptr;
  std::string_view fallback;
  switch (value_kind & 0xFFFF) {
    case DLG_INTEGER: scanner = dlg_scan_integer, fallback = "(i10.1)"; break;
    case DLG_HEX: scanner = dlg_scan_hex, fallback = "(z8.1)"; break;
    case DLG_REAL: scanner = dlg_scan_real, fallback = "(g13.5)"; break;
    case DLG_DOUBLE: scanner = dlg_scan_double, fallback = "(g20.9)"; break;
    case DLG_CHARACTER: scanner = dlg_scan_character, fallback = "(a)"; break;
    case DLG_OWN_CHECK: scanner = nullptr, fallback = ""; break;
    default: return;
  }
  item.procedure = scanner;
  // A format of nothing but padding counts as not given, so the fallback of the value kind takes
  // its place.
  const bool given = format && !unpadded_text(*format).empty();
  put_text(item.format, given ? *format : fallback, 16);
}

// Returns true when a nonzero value kind was applied, which tells set_dialog_item to leave the
// value kind and procedure alone. A value kind of 0 counts as none.
bool set_item_procedures(dialog_t& item, std::optional<int> value_kind, std::optional<std::string_view> format,
                         DialogProc procedure) {
  if (value_kind && *value_kind != 0) {
    set_dialog_item_custom(item, *value_kind, format);
    // The scanner already occupies the procedure slot, so the caller's procedure goes into the
    // after-procedure. The own-check kind has no scanner, and there the caller's procedure takes
    // the main slot.
    if (procedure) ((*value_kind & 0xFFFF) == DLG_OWN_CHECK ? item.procedure : item.after_procedure) = procedure;
    return true;
  }
  if (procedure) item.procedure = procedure;
  return false;
}

// Copies the list into one block of equal, zero-terminated entries. For "ab" and "abcd" the
// longest is 4, so the entry size is 5, the block has 10 bytes and the second entry starts at
// offset 5.
bool set_list_box(std::span<const std::string> list, dialog_t& item, int* stat) {
  (void)stat;  // the copies are vectors: a failed allocation throws
  item.list_text.clear();
  item.selection.clear();
  const int count = static_cast<int>(list.size());
  // The old text and selection are gone by now, but the count and entry size are not reset here;
  // the caller zeroes them on false.
  if (count == 0) return false;
  std::size_t length = 0;
  for (const std::string& e : list) length = std::max(length, e.size());
  item.list_entry_size = static_cast<int>(length) + 1;
  item.list_count = count;
  item.list_stride = count > 1 ? static_cast<int>(length) : 0;
  // Filling with zeros first gives each entry its terminator, since at most length characters are
  // copied into length + 1 places.
  item.list_text.assign(static_cast<std::size_t>(count) * (length + 1), '\0');
  for (int k = 0; k < count; ++k) {
    const std::string e = unpadded_text(list[k]);
    std::copy(e.begin(), e.end(), item.list_text.begin() + static_cast<std::ptrdiff_t>(k * (length + 1)));
  }
  if ((item.item_type & 0xFFFF) == DLG_LISTBOX) item.selection.assign(count, 0);
  return true;
}

// k counts from 1. A number out of range or an item without list text gives an empty string, and
// the terminator written by set_list_box ends the read.
std::string list_entry(const dialog_t& item, int k) {
  if (k < 1 || k > item.list_count || item.list_text.empty()) return {};
  const char* p = item.list_text.data() + static_cast<std::size_t>(k - 1) * item.list_entry_size;
  return std::string(p);
}

// The item keeps a pointer to the caller's string and does not own it, so the string must outlive
// its use through the item. The length is the size at this call and does not follow later changes.
void pn_set_spreadsheet_c(dialog_t& item, std::string& text) {
  item.has_bound_text = 1;
  item.bound_text = &text;
  item.bound_text_length = static_cast<int>(text.size());
}

// Fills the item in a fixed order: plain fields, list, size and style by kind, procedures, then
// image and bound text. Later steps read what earlier ones stored, the kind above all, and the
// image bits must follow the style, which is assigned anew.
void set_dialog_item(dialog_t& item, const DialogItemOptions& o, int* stat) {
  initialize_panelo();
  bool fresh = !o.modify.value_or(false);
  // An item without the tag holds no earlier setting to modify, so it is set up afresh even if
  // modify was asked for.
  if (item.tag != dialog_t_tag) {
    fresh = true;
  } else if (fresh) {
    item.list_text.clear();
    item.selection.clear();
  }
  item.tag = dialog_t_tag;

  const dialog_t defaults;
  // A given value wins in both modes; a missing one becomes the fallback when fresh and leaves the
  // field untouched when modifying.
  auto take = [fresh](auto& field, const auto& given, const auto& fallback) {
    if (given)
      field = *given;
    else if (fresh)
      field = fallback;
  };
  take(item.id, o.id, defaults.id);
  take(item.item_type, o.item_type, DLG_PUSHBUTTON);
  if (o.text)
    put_text(item.text, *o.text, 128);
  else if (fresh)
    item.text = defaults.text;
  if (o.value_text)
    put_text(item.value_text, *o.value_text, 256);
  else if (fresh)
    item.value_text = defaults.value_text;
  take(item.value, o.value, 0);
  take(item.back_brush, o.back_brush, 0);
  take(item.text_color, o.text_color, 0u);
  take(item.x, o.x, DLG_AUTO);
  take(item.y, o.y, DLG_AUTO);
  take(item.font, o.font, 0);
  take(item.int_max, o.int_max, defaults.int_max);
  take(item.int_min, o.int_min, defaults.int_min);
  take(item.int_step, o.int_step, defaults.int_step);
  take(item.real_value, o.real_value, 0.0f);
  take(item.real_max, o.real_max, defaults.real_max);
  take(item.real_min, o.real_min, defaults.real_min);
  take(item.real_step, o.real_step, defaults.real_step);
  take(item.double_value, o.double_value, 0.0);
  take(item.double_max, o.double_max, defaults.double_max);
  take(item.double_min, o.double_min, defaults.double_min);
  take(item.double_step, o.double_step, defaults.double_step);
  if (o.format)
    put_text(item.format, *o.format, 16);
  else if (fresh)
    item.format = defaults.format;
  if (fresh) {
    item.has_bound_text = 0;
    item.bound_text = nullptr;
    item.bound_text_length = 0;
    item.list_text.clear();
    item.selection.clear();
    item.list_count = 0;
    item.list_entry_size = 0;
    item.list_stride = 0;
  }
  item.event = DLG_INIT;
  item.busy = 0;

  // By kind.
  const int kind = item.item_type & 0xFFFF;
  const KindRow* row = row_of(kind);
  int entries = 0;
  // A spreadsheet's list gives its columns' headers.
  if ((kind == DLG_LISTBOX || kind == DLG_COMBOBOX || kind == DLG_SPREADSHEET) && o.list) {
    // The list must be copied before the sizes are set, because the default heights count its
    // entries.
    if (set_list_box(*o.list, item, stat)) entries = item.list_count;
    else item.list_count = 0, item.list_entry_size = 0;
  }
  if (row) {
    if (fresh) item.class_atom = row->class_atom;
    if (fresh && !o.width) item.width = row->width;
    if (fresh && !o.height) {
      // Room for at most three entries: five entries give a list box 24 units and a combo box 42,
      // which includes 12 for its closed field. Without entries they get 0 and 12.
      if (kind == DLG_LISTBOX)
        item.height = 8 * std::min(3, entries);
      else if (kind == DLG_COMBOBOX)
        item.height = 10 * std::min(3, entries) + 12;
      else
        item.height = row->height;
    }
    if (o.width) item.width = *o.width;
    if (o.height) item.height = *o.height;
    // The standard buttons take their kind as identifier, replacing even an id given by the
    // caller; a standard text is put in only where the text is blank.
    if (fresh && kind >= DLG_OK && kind <= DLG_NO) {
      item.id = kind;
      if (unpadded_text(item.text).empty()) put_text(item.text, standard_texts[kind], 128);
    }

    // Style.
    const int value_kind = o.value_kind.value_or(item.value_kind);
    std::uint32_t added = row->added;
    if (kind == DLG_EDIT) added = edit_added(value_kind, o.flags ? *o.flags : 0u);
    if (kind >= DLG_STATIC && kind <= DLG_RECTANGLE) added = static_added(kind, o.flags ? *o.flags : 0u, added);
    if (kind == DLG_UPDOWN && o.flags && (*o.flags & DLG_HORIZONTAL)) added |= UDS_HORZ;
    bool restyled = true;
    // A given style replaces the added bits but not the base, so the control stays a child window
    // of its class's basic form.
    if (o.style) {
      item.style = *o.style | row->base;
      item.flags = o.flags.value_or(0u);
    } else if (o.flags) {
      // The low 16 bits of the flags pass straight into the style; only the high 16 stay in the
      // item's flags.
      item.style = (*o.flags & 0xFFFFu) | row->base | added;
      item.flags = *o.flags & 0xFFFF0000u;
    } else if (fresh) {
      item.style = row->base | added;
      item.flags = 0;
    } else {
      restyled = false;  // modify with neither: the style is kept
    }
    if (restyled) {
      // WS_GROUP starts a new group for the arrow keys. Radio buttons and members of a group must
      // not carry it, or each would form a group of its own.
      if (kind != DLG_RADIOBUTTON && !(item.flags & DLG_IN_GROUP)) item.style |= WS_GROUP;
      if (o.flags) {
        if (*o.flags & DLG_DISABLED) item.style |= WS_DISABLED;
        // The base always holds WS_VISIBLE, so hiding has to clear the bit after the style is put
        // together.
        if (*o.flags & DLG_HIDDEN) item.style &= ~WS_VISIBLE;
        if (is_button_class(kind)) {
          const std::uint32_t f = *o.flags;
          // Only the first matching flag acts. With win95 false a left flag adds nothing, yet the
          // flags after it are still passed over.
          if (f & DLG_LEFT) {
            if (win95) item.style |= BS_LEFT;
          } else if (f & DLG_RIGHT) {
            if (win95) item.style |= BS_RIGHT;
          } else if (f & DLG_CENTER) {
            if (win95) item.style |= BS_CENTER;
          } else if (f & DLG_LEFTTEXT) {
            item.style |= BS_LEFTTEXT;
          } else if (f & DLG_GRAY) {
            if (win95) item.style |= BS_MULTILINE;
          } else if (f & DLG_DEFAULT) {
            item.style |= BS_DEFPUSHBUTTON;
          }
        }
      }
    }
  } else if (fresh) {
    // Kinds without a row (27 among them) get no style, class or size.
    if (o.flags) item.flags = *o.flags & 0xFFFF0000u;
    // Runs after the plain flags step, so with a style given the flags are kept whole, not only
    // their high half.
    if (o.style) item.style = *o.style, item.flags = o.flags.value_or(0u);
    if (o.width) item.width = *o.width;
    if (o.height) item.height = *o.height;
  } else {
    if (o.width) item.width = *o.width;
    if (o.height) item.height = *o.height;
  }

  // Procedures. A fresh setting never keeps an earlier after-procedure,
  // with a value kind or without.
  if (fresh) item.after_procedure = nullptr;
  // Without a value kind a fresh item loses any earlier scanner, but a procedure given in this
  // call has just been stored and must survive.
  if (!set_item_procedures(item, o.value_kind, o.format, o.procedure) && fresh) {
    item.value_kind = 0;
    if (!o.procedure) item.procedure = nullptr;
  }

  // Images and bound text.
  if (o.icon) {
    // An icon takes precedence when both images are given; the bitmap is then ignored.
    item.image = *o.icon;
    item.style |= BS_ICON;
  } else if (o.bitmap) {
    item.image = *o.bitmap;
    item.style |= BS_BITMAP;
  } else if (fresh) {
    item.image = 0;
  }
  if (o.bound_text) {
    pn_set_spreadsheet_c(item, *o.bound_text);
  } else if (fresh) {
    item.has_bound_text = 0;
    item.bound_text = nullptr;
    item.bound_text_length = 0;
  }
}

}  // namespace panelo
