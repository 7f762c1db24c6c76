// Dialog item records: set_dialog_item's defaults over a table of kinds
// (identifiers, texts, sizes, classes, styles), value kinds with their
// scanners and formats, list copies and their default heights, frame
// colours, modifying settings and the records never set.
#include "panelo/dialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panelo/errors.h"
#include "panelo/startup.h"
#include "tests/panelo/window_fixture.h"

namespace {

using namespace panelo;

// The tests compare the addresses of these two, to see in which field of the record a procedure
// ends up.
bool after(int, std::span<dialog_t>, int) { return true; }
bool own(int, std::span<dialog_t>, int) { return false; }

// options goes into set_dialog_item; the fields after it are what the record must hold, with text
// compared after its padding is taken off.
struct KindCase {
  const char* name;
  DialogItemOptions options;
  int id, width, height, class_atom;
  std::uint32_t style;
  const char* text;
};

class PaneloDialogItems : public PaneloWindowTest {};

TEST_F(PaneloDialogItems, DefaultsPerKind) {
  // The bits shared by the rows below, save the hidden item and the spreadsheet, which spell out
  // their style.
  constexpr std::uint32_t cv = WS_CHILD | WS_VISIBLE;
  const std::vector<std::string> three(3, std::string(20, 'x')), five(5, std::string(20, 'y'));
  // An id of 0 is what a kind without a fixed one has at this stage. Where two flags compete the
  // row shows which wins: DLG_LEFTTEXT with DLG_DEFAULT gives BS_LEFTTEXT alone. DLG_IN_GROUP
  // takes WS_GROUP away, DLG_HIDDEN takes WS_VISIBLE away, and a style given replaces the kind's
  // own bits but still gets WS_CHILD, WS_VISIBLE and WS_GROUP. A list box is 24 high with 3
  // entries and with 5, and 0 without a list.
  const std::vector<KindCase> cases = {
      {"ok", {.item_type = DLG_OK}, 1, 40, 12, 0x80, cv | WS_TABSTOP | WS_GROUP, "OK"},
      {"cancel", {.item_type = DLG_CANCEL}, 2, 40, 12, 0x80, cv | WS_TABSTOP | WS_GROUP, "Cancel"},
      {"no", {.item_type = DLG_NO}, 7, 40, 12, 0x80, cv | WS_TABSTOP | WS_GROUP, "NO"},
      {"ok with text", {.item_type = DLG_OK, .text = "Accept"}, 1, 40, 12, 0x80, cv | WS_TABSTOP | WS_GROUP, "Accept"},
      {"push button (no kind)", {}, 0, 40, 12, 0x80, cv | WS_TABSTOP | WS_GROUP, ""},
      {"default button", {.item_type = DLG_DEFPUSHBUTTON}, 0, 40, 12, 0x80,
       cv | BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, ""},
      {"DLG_DEFAULT flag", {.item_type = DLG_PUSHBUTTON, .flags = DLG_DEFAULT}, 0, 40, 12, 0x80,
       cv | BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, ""},
      {"left before default", {.item_type = DLG_PUSHBUTTON, .flags = DLG_LEFTTEXT | DLG_DEFAULT}, 0, 40, 12, 0x80,
       cv | BS_LEFTTEXT | WS_TABSTOP | WS_GROUP, ""},
      {"group box", {.item_type = DLG_GROUPBOX}, 0, 64, 0, 0x80, cv | BS_GROUPBOX | WS_GROUP, ""},
      {"radio", {.item_type = DLG_RADIOBUTTON}, 0, 56, 8, 0x80, cv | BS_AUTORADIOBUTTON, ""},
      {"check box", {.item_type = DLG_CHECKBOX}, 0, 40, 12, 0x80, cv | BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, ""},
      {"in group", {.item_type = DLG_CHECKBOX, .flags = DLG_IN_GROUP}, 0, 40, 12, 0x80,
       cv | BS_AUTOCHECKBOX | WS_TABSTOP, ""},
      {"plain edit", {.item_type = DLG_EDIT}, 0, 80, 12, 0x81,
       cv | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | WS_GROUP, ""},
      {"integer edit", {.item_type = DLG_EDIT, .value_kind = DLG_INTEGER}, 0, 80, 12, 0x81,
       cv | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | ES_MULTILINE | ES_RIGHT | WS_GROUP, ""},
      {"character edit", {.item_type = DLG_EDIT, .value_kind = DLG_CHARACTER}, 0, 80, 12, 0x81,
       cv | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | ES_MULTILINE | WS_GROUP, ""},
      {"centred integer", {.item_type = DLG_EDIT, .flags = DLG_CENTER, .value_kind = DLG_INTEGER}, 0, 80, 12, 0x81,
       cv | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | ES_MULTILINE | ES_CENTER | WS_GROUP, ""},
      {"multi-line", {.item_type = DLG_EDIT, .flags = DLG_MULTILINE}, 0, 80, 12, 0x81,
       cv | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | ES_MULTILINE | ES_WANTRETURN | WS_GROUP, ""},
      {"list box of 3", {.item_type = DLG_LISTBOX, .list = three}, 0, 80, 24, 0x83,
       cv | LBS_NOTIFY | WS_TABSTOP | WS_BORDER | WS_VSCROLL | WS_GROUP, ""},
      {"list box of 5", {.item_type = DLG_LISTBOX, .list = five}, 0, 80, 24, 0x83,
       cv | LBS_NOTIFY | WS_TABSTOP | WS_BORDER | WS_VSCROLL | WS_GROUP, ""},
      {"list box, no list", {.item_type = DLG_LISTBOX}, 0, 80, 0, 0x83,
       cv | LBS_NOTIFY | WS_TABSTOP | WS_BORDER | WS_VSCROLL | WS_GROUP, ""},
      {"combo of 5", {.item_type = DLG_COMBOBOX, .list = five}, 0, 80, 42, 0x85,
       cv | WS_TABSTOP | CBS_DROPDOWN | WS_VSCROLL | WS_GROUP, ""},
      {"static", {.item_type = DLG_STATIC}, 0, 80, 8, 0x82, cv | WS_GROUP, ""},
      {"right static", {.item_type = DLG_STATIC, .flags = DLG_RIGHT}, 0, 80, 8, 0x82, cv | SS_RIGHT | WS_GROUP, ""},
      {"black frame", {.item_type = DLG_FRAME}, 0, 80, 12, 0x82, cv | SS_BLACKFRAME | WS_GROUP, ""},
      {"grey frame", {.item_type = DLG_FRAME, .flags = DLG_GRAY}, 0, 80, 12, 0x82, cv | SS_GRAYFRAME | WS_GROUP, ""},
      {"white rectangle", {.item_type = DLG_RECTANGLE, .flags = DLG_CENTER}, 0, 80, 12, 0x82,
       cv | SS_WHITERECT | WS_GROUP, ""},
      {"up-down, horizontal", {.item_type = DLG_UPDOWN, .flags = DLG_HORIZONTAL}, 0, 12, 12, 0,
       cv | WS_TABSTOP | UDS_ARROWKEYS | UDS_HORZ | WS_GROUP, ""},
      {"track bar", {.item_type = DLG_TRACKBAR}, 0, 80, 18, 0, cv | WS_TABSTOP | TBS_AUTOTICKS | WS_BORDER | WS_GROUP,
       ""},
      {"progress", {.item_type = DLG_PROGRESS}, 0, 80, 10, 0, cv | WS_BORDER | WS_GROUP, ""},
      {"scroll bar", {.item_type = DLG_SCROLLBAR}, 0, 80, 10, 0x84, cv | WS_TABSTOP | SBS_HORZ | WS_GROUP, ""},
      {"disabled, hidden", {.item_type = DLG_CHECKBOX, .flags = DLG_DISABLED | DLG_HIDDEN}, 0, 40, 12, 0x80,
       WS_CHILD | BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP | WS_DISABLED, ""},
      {"style given", {.item_type = DLG_EDIT, .flags = DLG_FOCUS | 0x8000, .style = ES_RIGHT}, 0, 80, 12, 0x81,
       cv | ES_RIGHT | WS_GROUP, ""},
      {"size given", {.item_type = DLG_OK, .width = 50, .height = 14}, 1, 50, 14, 0x80, cv | WS_TABSTOP | WS_GROUP,
       "OK"},
      {"spreadsheet", {.item_type = DLG_SPREADSHEET}, 0, 0, 0, 0, WS_GROUP, ""},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new record for each row, so that nothing carries over from the row before.
    dialog_t item;
    set_dialog_item(item, c.options);
    EXPECT_EQ(item.tag, dialog_t_tag);
    EXPECT_EQ(item.id, c.id);
    EXPECT_EQ(item.width, c.width);
    EXPECT_EQ(item.height, c.height);
    EXPECT_EQ(item.class_atom, c.class_atom);
    if (c.options.item_type != DLG_SPREADSHEET) {
      EXPECT_EQ(item.style, c.style) << std::hex << item.style;
    }
    EXPECT_EQ(unpadded_text(item.text), c.text);
    // The text is kept at a fixed 128 characters, filled with blanks, whether or not one was
    // given.
    EXPECT_EQ(item.text.size(), 128u);
    EXPECT_EQ(item.event, DLG_INIT);
  }
}

TEST_F(PaneloDialogItems, ValueKindsScannersAndProcedures) {
  dialog_t item;
  set_dialog_item(item, {.item_type = DLG_EDIT, .procedure = after, .value_kind = DLG_INTEGER});
  EXPECT_EQ(unpadded_text(item.format), "(i10.1)");
  // With a value kind the scanner takes the procedure field, and the caller's procedure is kept
  // apart in after_procedure.
  EXPECT_EQ(item.procedure, &dlg_scan_integer);
  EXPECT_EQ(item.after_procedure, &after);
  // The default range reaches equally far on both sides of 0, so its lower end is one above the
  // smallest 32-bit int.
  EXPECT_EQ(item.int_min, -2147483647);
  EXPECT_EQ(item.int_max, 2147483647);

  const struct {
    int kind;
    const char* format;
    DialogProc scanner;
  } kinds[] = {{DLG_HEX, "(z8.1)", dlg_scan_hex},
               {DLG_REAL, "(g13.5)", dlg_scan_real},
               {DLG_DOUBLE, "(g20.9)", dlg_scan_double},
               {DLG_CHARACTER, "(a)", dlg_scan_character},
               {DLG_REAL | DLG_SPINNER, "(g13.5)", dlg_scan_real}};
  // The same record is used for each kind. It held a caller's procedure before, so the null
  // after_procedure also shows that a fresh setting clears what was there.
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.format);
    set_dialog_item(item, {.item_type = DLG_EDIT, .value_kind = k.kind});
    EXPECT_EQ(unpadded_text(item.format), k.format);
    EXPECT_EQ(item.procedure, k.scanner);
    EXPECT_EQ(item.after_procedure, nullptr);
    // The spinner bit stays in value_kind but does not touch the choice of scanner and format:
    // DLG_REAL with it gets the same two as DLG_REAL alone.
    EXPECT_EQ(item.value_kind, k.kind);
  }
  // A format given wins; an own check is the procedure itself.
  set_dialog_item(item, {.item_type = DLG_EDIT, .value_kind = DLG_REAL, .format = "(f6.2)"});
  EXPECT_EQ(unpadded_text(item.format), "(f6.2)");
  set_dialog_item(item, {.item_type = DLG_EDIT, .procedure = own, .value_kind = DLG_OWN_CHECK});
  // With DLG_OWN_CHECK the caller's procedure takes the scanner's place, so nothing is left for
  // after_procedure and no default format is set.
  EXPECT_EQ(item.procedure, &own);
  EXPECT_EQ(item.after_procedure, nullptr);
  EXPECT_EQ(unpadded_text(item.format), "");
  // Without a value kind a procedure is the item's own.
  set_dialog_item(item, {.item_type = DLG_CHECKBOX, .procedure = after});
  EXPECT_EQ(item.procedure, &after);
  EXPECT_EQ(item.value_kind, 0);
  // Picture buttons.
  set_dialog_item(item, {.icon = -3});
  // Icon and bitmap share the image field, and the style bit tells which of the two it holds.
  EXPECT_EQ(item.image, -3);
  EXPECT_NE(item.style & BS_ICON, 0u);
  set_dialog_item(item, {.bitmap = -4});
  EXPECT_EQ(item.image, -4);
  EXPECT_NE(item.style & BS_BITMAP, 0u);
}

TEST_F(PaneloDialogItems, ListCopiesTrimmedAndTerminated) {
  dialog_t item;
  const std::vector<std::string> entries = {"Alpha   ", "Be", "Gamma ray"};
  set_dialog_item(item, {.item_type = DLG_LISTBOX, .list = entries});
  EXPECT_EQ(item.list_count, 3);
  // Each entry takes the longest trimmed length plus one for its terminator: Gamma ray has 9, so
  // an entry takes 10 and three take 30. list_entry counts from 1.
  EXPECT_EQ(item.list_entry_size, 10);
  EXPECT_EQ(item.list_text.size(), 30u);
  EXPECT_EQ(list_entry(item, 1), "Alpha");
  EXPECT_EQ(list_entry(item, 2), "Be");
  EXPECT_EQ(list_entry(item, 3), "Gamma ray");
  // A list box gets one selection flag for each entry, cleared at the start.
  EXPECT_EQ(item.selection, std::vector<int>(3, 0));
  // A combo box keeps no selection flags; an empty list gives no list.
  set_dialog_item(item, {.item_type = DLG_COMBOBOX, .list = entries});
  EXPECT_TRUE(item.selection.empty());
  // Three entries give the same 42 as the five in the table above; a combo box whose list is empty
  // gets 12.
  EXPECT_EQ(item.height, 42);
  set_dialog_item(item, {.item_type = DLG_COMBOBOX, .list = std::vector<std::string>{}});
  EXPECT_EQ(item.list_count, 0);
  EXPECT_TRUE(item.list_text.empty());
  EXPECT_EQ(item.height, 12);
}

TEST_F(PaneloDialogItems, ModifyChangesOnlyWhatIsGiven) {
  dialog_t item;
  set_dialog_item(item, {.item_type = DLG_EDIT, .flags = DLG_DISABLED, .text = "Cell", .id = 1100, .x = 10,
                         .y = DLG_BELOW, .procedure = after, .value_kind = DLG_INTEGER, .int_max = 10, .int_min = 1});
  // Made to look like a record in use, so the checks below can show that event and busy are reset
  // even when only the value is given.
  item.event = DLG_CHANGED;
  item.busy = 1;
  const dialog_t before = item;
  // Without modify this would be a fresh setting, and what is not given would go back to its
  // default. With it, an option left out means keep what is there.
  set_dialog_item(item, {.value = 7, .modify = true});
  EXPECT_EQ(item.value, 7);
  EXPECT_EQ(item.event, DLG_INIT);
  EXPECT_EQ(item.busy, 0);
  EXPECT_EQ(item.style, before.style);
  EXPECT_EQ(item.flags, before.flags);
  EXPECT_EQ(item.item_type, DLG_EDIT);
  EXPECT_EQ(item.id, 1100);
  EXPECT_EQ(item.x, 10);
  EXPECT_EQ(item.y, DLG_BELOW);
  EXPECT_EQ(item.text, before.text);
  EXPECT_EQ(item.format, before.format);
  EXPECT_EQ(item.procedure, before.procedure);
  EXPECT_EQ(item.after_procedure, &after);
  EXPECT_EQ(item.int_max, 10);
  EXPECT_EQ(item.int_min, 1);
  EXPECT_EQ(item.width, 80);

  // A record never set gets a fresh setting even with modify.
  dialog_t never;
  // Writing to the fields does not make this a set record, so both values give way to defaults: 33
  // to DLG_AUTO and 5 to the lowest limit.
  never.x = 33;
  never.int_min = 5;
  set_dialog_item(never, {.item_type = DLG_OK, .modify = true});
  EXPECT_EQ(never.x, DLG_AUTO);
  EXPECT_EQ(never.int_min, -2147483647);
  EXPECT_EQ(never.id, 1);
  EXPECT_EQ(unpadded_text(never.text), "OK");

  // A fresh setting of a set record drops its list.
  dialog_t list;
  set_dialog_item(list, {.item_type = DLG_LISTBOX, .list = std::vector<std::string>{"a", "b"}});
  // The second call gives neither a list nor modify, so the count, the text and the selection
  // flags all go.
  set_dialog_item(list, {.item_type = DLG_LISTBOX});
  EXPECT_EQ(list.list_count, 0);
  EXPECT_TRUE(list.list_text.empty());
  EXPECT_TRUE(list.selection.empty());
}

TEST_F(PaneloDialogItems, BoundText) {
  std::string cells(40, ' ');
  dialog_t item;
  set_dialog_item(item, {.item_type = DLG_EDIT, .bound_text = &cells});
  EXPECT_EQ(item.has_bound_text, 1);
  // The record holds a pointer to the caller's string, not a copy, so the string has to live as
  // long as the record is in use. The length is the string's size when set, blanks included: 40.
  EXPECT_EQ(item.bound_text, &cells);
  EXPECT_EQ(item.bound_text_length, 40);
  set_dialog_item(item, {.item_type = DLG_EDIT});
  // Setting the record afresh without bound_text lets go of the string.
  EXPECT_EQ(item.has_bound_text, 0);
  EXPECT_EQ(item.bound_text, nullptr);
}

}  // namespace
