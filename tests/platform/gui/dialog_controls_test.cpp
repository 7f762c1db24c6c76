// The dialog controls beyond plain fields, driven through their real
// widgets offscreen: reals, radio groups, combos, tab pages, enable and
// background states, grids, trees, and dialogs under the program's own loop.
#include <QApplication>
#include <QFontInfo>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QWidget>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "platform/gui/dialogs.h"
#include "platform/gui/graphics.h"
#include "platform/gui/gui.h"
#include "tests/support/gui_driver.h"

namespace {

using klvr_gui_test::Modal;

// Each test starts the offscreen gui with a root window, loads dialogs from constant tables, and
// then acts from two sides. The gui::dialog_, grid_ and tree_ calls are the program's side and
// work on the current dialog; a Modal is the user's side and works the widgets. What the user does
// is posted as messages, which dialog_messages collects for comparison, while the program's own
// writes post nothing. TearDown lets the driver check that its queued actions were handled before
// the gui is finished.
class DialogControls : public ::testing::Test {
 protected:
  void SetUp() override {
    klvr_gui_test::start();
    gui::root_open("Controls", 600, 400);
  }
  void TearDown() override {
    klvr_gui_test::expect_all_handled();
    gui::finish();
  }
};

// A dialog message as the program's loop sees it.
struct Seen {
  // The order matters for the expected lists, which are written without names. {changed, 70, 0, 2,
  // 3, 61} is a change in control 70 of dialog 61, at row 2 and column 3. The row comes first
  // here, while the grid calls take the column first.
  int type, value1, value2, row, column, dialog;
  bool operator==(const Seen&) const = default;
};
// Found by the test library when a comparison fails, so that the messages are printed as numbers
// and not as raw bytes.
std::ostream& operator<<(std::ostream& o, const Seen& s) {
  return o << "{" << s.type << " " << s.value1 << " " << s.value2 << " (" << s.row << "," << s.column << ") dialog "
           << s.dialog << "}";
}
Seen seen(const gui::Message& m) { return {m.type, m.value1, m.value2, m.row, m.column, m.dialog}; }

// The dialog messages waiting.
std::vector<Seen> dialog_messages() {
  std::vector<Seen> got;
  // Polls until the queue is empty and drops what belongs to no dialog. Reading therefore also
  // clears: a call whose result is not used throws away the messages up to that point, and a
  // second call reports only what came after the first.
  for (gui::Message m = gui::poll_message(); m.type != gui::msg_none; m = gui::poll_message())
    if (m.dialog != 0) got.push_back(seen(m));
  return got;
}

constexpr int changed = gui::msg_field_changed, button = gui::msg_push_button, tab_changed = gui::msg_tab_changed;

// ---------------------------------------------------------------- fields

constexpr std::array<std::string_view, 3> others{"None", "Criterion of Convergence is NOT applied", "Local Divergence"};
// An entry gives identifier, kind, text, starting value, choices and range, so spin 42 starts at 5
// and is held between 0 and 10. For a radio button a starting value of 1 marks it: 34 in the first
// group, 39 in the second. A group box takes the radio buttons that follow it, up to the next box.
constexpr std::array<gui::ControlDecl, 15> field_controls{{
    {30, gui::ControlKind::label, "Eps:"},
    {31, gui::ControlKind::real, ""},
    {32, gui::ControlKind::edit, "x"},
    {33, gui::ControlKind::group, "Reflections ordering"},
    {34, gui::ControlKind::radio, "Only at the first cycle", 1},
    {35, gui::ControlKind::radio, "Each cycle"},
    {36, gui::ControlKind::group, "Weighting"},
    {37, gui::ControlKind::radio, "Least Squares"},
    {38, gui::ControlKind::radio, "Maximum Likelihood"},
    {39, gui::ControlKind::radio, "Unit Weights", 1},
    {40, gui::ControlKind::label, "Others:"},
    {41, gui::ControlKind::combo, "", 0, others},
    {42, gui::ControlKind::spin, "", 5, {}, 0, 10},
    {gui::dialog_ok, gui::ControlKind::ok, "OK"},
    {gui::dialog_cancel, gui::ControlKind::cancel, "Cancel"},
}};
constexpr gui::DialogDecl field_dialog{60, "Fields", field_controls};

TEST_F(DialogControls, RealsWithFormatsAndTheNoValueState) {
  gui::dialog_load(field_dialog);
  // The format asks for a width of 5, but the field shows "0.10" without the leading blank.
  gui::dialog_put_real(31, 0.1, "(f5.2)");
  EXPECT_EQ(gui::dialog_get_string(31), "0.10");
  EXPECT_DOUBLE_EQ(gui::dialog_get_real(31), 0.1);
  EXPECT_FALSE(gui::take_no_value());
  // The number needs seven characters where the format allows five. The two decimals are kept and
  // the width gives way.
  gui::dialog_put_real(31, 1234.5678, "(f5.2)");  // too wide: not asterisks
  EXPECT_EQ(gui::dialog_get_string(31), "1234.57");
  gui::dialog_put_real(32, 5.6402, "(g12.5)");  // a plain edit field takes a real too
  EXPECT_EQ(gui::dialog_get_string(32), "5.6402");

  // None of these reads as a number, and "1,5" is not read as 1 either. The result is 0.0 each
  // time, so the state is the one thing that tells them from a real zero.
  for (const char* bad : {"", "  ", "1,5", "abc"}) {
    gui::dialog_put_string(31, bad);
    EXPECT_EQ(gui::dialog_get_real(31), 0.0);
    EXPECT_TRUE(gui::take_no_value()) << '"' << bad << '"';
    EXPECT_FALSE(gui::take_no_value()) << "taking the state clears it";
  }
  // The state stays until it is taken, also across good reads.
  gui::dialog_get_real(31);
  gui::dialog_put_string(31, "2.5");
  EXPECT_EQ(gui::dialog_get_real(31), 2.5);
  EXPECT_TRUE(gui::take_no_value());
  // An unknown field holds no value either.
  gui::dialog_get_real(999);
  EXPECT_TRUE(gui::take_no_value());
}

TEST_F(DialogControls, RadioGroupsComboAndSpinByPosition) {
  gui::dialog_load(field_dialog);
  // The radio buttons of a group box form a group; any of its buttons names it.
  EXPECT_EQ(gui::dialog_get_radio(34), 1);
  EXPECT_EQ(gui::dialog_get_radio(35), 1);
  EXPECT_EQ(gui::dialog_get_radio(37), 3);
  // The identifier only names the group and the 2 is the position inside it. Position 2 happens to
  // be button 38 itself; the mark leaves 39, which had it from the table.
  gui::dialog_put_radio(38, 2);
  EXPECT_EQ(gui::dialog_get_radio(39), 2);
  EXPECT_EQ(gui::dialog_get_radio(34), 1) << "the other group is untouched";
  gui::dialog_put_radio(37, 0);
  EXPECT_EQ(gui::dialog_get_radio(37), 0) << "position 0 marks none";
  gui::dialog_put_radio(37, 9);  // no such position: marks none as well
  EXPECT_EQ(gui::dialog_get_radio(37), 0);
  EXPECT_EQ(gui::dialog_get_radio(41), 0) << "not a radio button";

  EXPECT_EQ(gui::dialog_option_count(41), 3);
  EXPECT_EQ(gui::dialog_get_option(41), 1) << "the first entry to start with";
  gui::dialog_put_option(41, 3);
  EXPECT_EQ(gui::dialog_get_option(41), 3);
  EXPECT_EQ(gui::dialog_get_string(41), "Local Divergence");
  // Unlike a radio group, where a position that does not exist clears the mark, a combo ignores an
  // entry number it does not have.
  gui::dialog_put_option(41, 4);  // beyond the entries: nothing changes
  EXPECT_EQ(gui::dialog_get_option(41), 3);
  const std::vector<std::string> entries{"P 1", "P -1"};
  gui::dialog_put_options(41, entries);
  EXPECT_EQ(gui::dialog_option_count(41), 2);
  gui::dialog_put_option(41, 2);
  EXPECT_EQ(gui::dialog_get_string(41), "P -1");

  EXPECT_EQ(gui::dialog_get_integer(42), 5);
  gui::dialog_put_integer(42, 50);
  EXPECT_EQ(gui::dialog_get_integer(42), 10) << "kept inside the declared range";
  // The same 50 that was cut to 10 is now kept, so the range set at run time replaces the declared
  // one for later writes.
  gui::dialog_range_integer(42, 0, 1000);
  gui::dialog_put_integer(42, 50);
  EXPECT_EQ(gui::dialog_get_integer(42), 50);
}

// A choice's field between its button and the next: the buttons of the
// top (before any group box) stay one group, counted in the table's order,
// and so do those of a box; the two groups stay apart. The user's click
// clears the others of its group, wherever they stand.
constexpr std::array<gui::ControlDecl, 11> split_controls{{
    {51, gui::ControlKind::radio, "Not using atoms"},
    {52, gui::ControlKind::radio, "Atoms in a file"},
    {53, gui::ControlKind::edit, ""},
    {54, gui::ControlKind::push, "Browse"},
    {55, gui::ControlKind::radio, "Atoms list", 1},
    {56, gui::ControlKind::label, "Number of Atoms:"},
    {57, gui::ControlKind::spin, "", 0, {}, 0, 800},
    {58, gui::ControlKind::group, "Grid"},
    {59, gui::ControlKind::radio, "Automatic", 1},
    {60, gui::ControlKind::spin, "", 0, {}, 0, 10},
    {61, gui::ControlKind::radio, "User defined"},
}};
// The number 62 is used again by other dialogs below. Messages and loaded_dialog identify a dialog
// by its number, so two of them must not be loaded together; each is loaded in a test of its own.
constexpr gui::DialogDecl split_dialog{62, "Split", split_controls};

TEST_F(DialogControls, RadioButtonsOfOneBoxAreOneGroupWhateverStandsBetween) {
  gui::dialog_load(split_dialog);
  gui::dialog_show_modeless();
  // Button 55 is marked in the table and is the third radio button before the box, so the group
  // answers 3 whichever of its buttons is asked. The edit field and the push button in between are
  // not counted.
  for (int id : {51, 52, 55}) EXPECT_EQ(gui::dialog_get_radio(id), 3) << id;
  for (int id : {59, 61}) EXPECT_EQ(gui::dialog_get_radio(id), 1) << id;
  gui::dialog_put_radio(51, 2);
  Modal m = klvr_gui_test::loaded_dialog(62);
  EXPECT_EQ(m.radio(55), 2) << "one button marked in a group";
  struct Case {
    int click, top, box;
  };
  // The clicks build on each other, so their order matters. Clicking 61 moves the box's group to 2
  // while the top stays at 1 from the click on 51, and the next click, on 52, moves the top to 2
  // while the box stays at 2.
  for (const Case& c : {Case{55, 3, 1}, Case{51, 1, 1}, Case{61, 1, 2}, Case{52, 2, 2}, Case{59, 2, 1}}) {
    m.choose_radio(c.click);
    for (int id : {51, 52, 55}) EXPECT_EQ(m.radio(id), c.top) << c.click << " " << id;
    EXPECT_EQ(gui::dialog_get_radio(51), c.top) << c.click;
    EXPECT_EQ(m.radio(59), c.box) << c.click;
  }
  gui::dialog_unload(62);
}

TEST_F(DialogControls, TheUsersChoicesPostMessagesTheProgramsDoNot) {
  gui::dialog_load(field_dialog);
  gui::dialog_show_modeless();
  gui::dialog_put_radio(37, 1);
  gui::dialog_put_option(41, 2);
  gui::dialog_put_real(31, 1.0, "(f5.2)");
  gui::dialog_enable(41, false);
  // Checks the silence of the four writes above and leaves the queue empty, so the list compared
  // further down holds the user's actions alone.
  EXPECT_TRUE(dialog_messages().empty());
  EXPECT_FALSE(gui::dialog_enabled(41));

  Modal m = klvr_gui_test::loaded_dialog(60);
  // The driver reports a failure when asked to work a disabled control. The macro expects exactly
  // that one failure with this word in it, and the test passes because of it.
  EXPECT_NONFATAL_FAILURE(m.choose_option(41, 3), "disabled");
  gui::dialog_enable(41, true);
  m.choose_option(41, 3);
  m.choose_radio(38);
  m.set_field_text(31, "2.5");
  EXPECT_EQ(m.option(41), 3);
  EXPECT_EQ(m.radio(37), 2);
  // The second value is the control's identifier. Button 37 was marked by the program, so the
  // click on 38 changes two buttons but posts one message.
  EXPECT_EQ(dialog_messages(),
            (std::vector<Seen>{{changed, 41, 0, 0, 0, 60}, {changed, 38, 0, 0, 0, 60}, {changed, 31, 0, 0, 0, 60}}))
      << "a radio button reports the one marked, not the one let go";
  EXPECT_EQ(gui::dialog_get_option(41), 3);
  EXPECT_EQ(gui::dialog_get_real(31), 2.5);
}

TEST_F(DialogControls, YellowCountFieldsAndDisabledControls) {
  gui::dialog_load(field_dialog);
  gui::dialog_show_modeless();
  Modal m = klvr_gui_test::loaded_dialog(60);
  // Counts the pixels of pure yellow in a picture of the whole dialog. The count is 0 before the
  // colour is set, so the later pixels can only come from field 42.
  auto yellow_pixels = [&] {
    const gui::Image img = m.grab();
    long n = 0;
    for (std::uint32_t p : img.pixels) n += p == 0xffff00u;
    return n;
  };
  EXPECT_EQ(yellow_pixels(), 0);
  gui::dialog_put_background(42, gui::colour_yellow);
  EXPECT_EQ(gui::dialog_background(42), gui::colour_yellow);
  EXPECT_EQ(m.background(42), gui::colour_yellow);
  EXPECT_GT(yellow_pixels(), 100) << "the field is painted yellow";
  // -1 stands for no colour of its own and gives the field its usual look back.
  gui::dialog_put_background(42, -1);
  EXPECT_EQ(gui::dialog_background(42), -1);
  EXPECT_EQ(yellow_pixels(), 0);

  // Enabling works on the single button, although the radio calls treat the same identifier as a
  // name for its group.
  gui::dialog_enable(37, false);
  EXPECT_FALSE(m.enabled(37));
  EXPECT_TRUE(m.enabled(38)) << "one button of a group at a time";
  EXPECT_NONFATAL_FAILURE(m.choose_radio(37), "disabled");
  // Still 3, the mark on 39 from the table, because the refused click changed nothing.
  EXPECT_EQ(gui::dialog_get_radio(37), 3);
}

// ---------------------------------------------------------------- tabs

// Two pattern pages with the same controls and a phase page of its own.
constexpr std::array<gui::ControlDecl, 6> pattern_page{{
    {1209, gui::ControlKind::radio, "Least Squares", 1},
    {1210, gui::ControlKind::radio, "Maximum Likelihood"},
    {1093, gui::ControlKind::label, "Reduction factor of number of data points:"},
    {1094, gui::ControlKind::spin, "", 0, {}, 0, 1000},
    {1125, gui::ControlKind::push, "Background"},
    {1127, gui::ControlKind::push, "Instrumental"},
}};
// The three pages share one table, so each control identifier exists three times at once. Only the
// page's number tells them apart, through dialog_select on the program's side and page() on the
// user's.
constexpr gui::DialogDecl page_124{124, "Pattern 1", pattern_page};
constexpr gui::DialogDecl page_125{125, "Pattern 2", pattern_page};
constexpr gui::DialogDecl page_151{151, "Pattern 3", pattern_page};
constexpr std::array<const gui::DialogDecl*, 3> pattern_pages{&page_124, &page_125, &page_151};
// The pages are the last member of an entry, so the tab control has to fill the ones before it: no
// choices, the full int range, no columns and no template.
constexpr std::array<gui::ControlDecl, 5> hub_controls{{
    {1045, gui::ControlKind::spin, "", 3},
    {1051, gui::ControlKind::tab, "", 0, {}, INT_MIN, INT_MAX, {}, nullptr, pattern_pages},
    {gui::dialog_ok, gui::ControlKind::ok, "OK"},
    {gui::dialog_cancel, gui::ControlKind::cancel, "Cancel"},
    {gui::dialog_help, gui::ControlKind::push, "Help"},
}};
constexpr gui::DialogDecl hub{104, "Refinement Information", hub_controls};

TEST_F(DialogControls, TabPagesAreDialogsOfTheirOwn) {
  gui::dialog_load(hub);
  // Loading makes the dialog itself current and not one of its pages, although the pages count as
  // loaded dialogs too.
  EXPECT_EQ(gui::dialog_current(), 104);
  for (int page : {124, 125, 151}) EXPECT_TRUE(gui::dialog_loaded(page)) << page;
  // The same identifiers on two pages, told apart by selecting the page.
  ASSERT_TRUE(gui::dialog_select(124));
  gui::dialog_put_integer(1094, 2);
  gui::dialog_put_radio(1209, 2);
  ASSERT_TRUE(gui::dialog_select(125));
  gui::dialog_put_integer(1094, 7);
  // Still 1 on this page, though the same group was set to 2 on page 124 just before.
  EXPECT_EQ(gui::dialog_get_radio(1210), 1);
  ASSERT_TRUE(gui::dialog_select(124));
  EXPECT_EQ(gui::dialog_get_integer(1094), 2);
  EXPECT_EQ(gui::dialog_get_radio(1210), 2);

  ASSERT_TRUE(gui::dialog_select(104));
  // A tab is named by its page's dialog number and not by its position, and the first page is in
  // front to start with.
  EXPECT_EQ(gui::dialog_get_tab(1051), 124);
  gui::dialog_put_tab(1051, 125);
  EXPECT_EQ(gui::dialog_get_tab(1051), 125);
  gui::dialog_put_tab(1051, 999);  // no such page: nothing changes
  EXPECT_EQ(gui::dialog_get_tab(1051), 125);
  gui::dialog_tab_enable(1051, 151, false);
  EXPECT_FALSE(gui::dialog_tab_enabled(1051, 151));
  EXPECT_TRUE(gui::dialog_tab_enabled(1051, 124));

  gui::dialog_show_modeless();
  EXPECT_TRUE(dialog_messages().empty()) << "the program's writes post nothing";
  Modal m = klvr_gui_test::loaded_dialog(104);
  EXPECT_NONFATAL_FAILURE(m.choose_tab(1051, 151), "disabled");
  // Page 125 was in front after the program's call, so this is a real change. Its message comes
  // from dialog 104, with the tab control as first value and the new page as second.
  m.choose_tab(1051, 124);
  m.page(125).press_button(1127);
  m.page(124).set_spin(1094, 4);
  m.press_button(gui::dialog_help);
  EXPECT_EQ(dialog_messages(), (std::vector<Seen>{{tab_changed, 1051, 124, 0, 0, 104},
                                                  {button, 1127, 0, 0, 0, 125},
                                                  {changed, 1094, 0, 0, 0, 124},
                                                  {button, gui::dialog_help, 0, 0, 0, 104}}))
      << "a page's controls post with the page's number";
  EXPECT_EQ(m.tab(1051), 124);

  // A page's push button takes a text; unloading the dialog takes its pages.
  ASSERT_TRUE(gui::dialog_select(125));
  gui::dialog_put_string(1127, "Intensities");
  EXPECT_EQ(m.page(125).field_text(1127), "Intensities");
  gui::dialog_unload(104);
  for (int page : {104, 124, 125, 151}) EXPECT_FALSE(gui::dialog_loaded(page)) << page;
  EXPECT_EQ(gui::dialog_current(), 0);
  // Unloading while a page is current frees the dialog that holds it.
  gui::dialog_load(field_dialog);
  gui::dialog_load(hub);
  ASSERT_TRUE(gui::dialog_select(125));
  // Without a number the current dialog is meant. Page 125 is current, and its holder 104 goes
  // with all its pages, after which the dialog loaded earlier, 60, is current again.
  gui::dialog_unload();
  for (int page : {104, 124, 125, 151}) EXPECT_FALSE(gui::dialog_loaded(page)) << page;
  EXPECT_EQ(gui::dialog_current(), 60);
}

TEST_F(DialogControls, ModalDialogEndsAtAPushButtonAndStaysLoaded) {
  gui::dialog_load(hub);
  // Set up beforehand because dialog_show_modal does not return until a button ends the dialog.
  klvr_gui_test::on_next_modal([](Modal& m) {
    // The list covers the pages that are not in front as well: three times two page buttons, then
    // the three of the dialog, nine in all.
    EXPECT_EQ(m.buttons(), (std::vector<std::string>{"Background", "Instrumental", "Background", "Instrumental",
                                                     "Background", "Instrumental", "OK", "Cancel", "Help"}));
    m.set_spin(1045, 8);
    m.page(124).press_button(1125);
  });
  // The result is the identifier of the button that ended the dialog, here one that stands on a
  // page.
  EXPECT_EQ(gui::dialog_show_modal(), 1125);
  EXPECT_EQ(gui::dialog_get_integer(1045), 8) << "the dialog keeps its fields";
  klvr_gui_test::on_next_modal([](Modal& m) {
    EXPECT_EQ(m.spin_value(1045), 8);
    m.press_button(gui::dialog_ok);
  });
  EXPECT_EQ(gui::dialog_show_modal(), gui::dialog_ok);
  EXPECT_TRUE(dialog_messages().empty()) << "a modal dialog posts nothing";
}


// Escape and Enter on a page's control (its push button clicked last, as
// after a child dialog opened from it) act on the whole dialog: Cancel and
// OK post with the dialog's number, not the page's.
TEST_F(DialogControls, EscapeAndEnterOnAPageActOnTheDialog) {
  for (const auto& [key, code] : {std::pair{Qt::Key_Escape, gui::dialog_cancel}, std::pair{Qt::Key_Return, gui::dialog_ok}}) {
    SCOPED_TRACE(code);
    gui::dialog_load(hub);
    gui::dialog_show_own_loop();
    QWidget* target = nullptr;
    // Each of the three pages has a button with this name. The visible one is on the page in
    // front, which is where the user's focus could be.
    for (QWidget* w : QApplication::allWidgets())
      if (w->objectName() == "1125" && w->isVisible()) target = w;
    ASSERT_NE(target, nullptr);
    target->setFocus(Qt::MouseFocusReason);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    EXPECT_EQ(dialog_messages(), (std::vector<Seen>{{button, code, 0, 0, 0, 104}}));
    // Unloaded inside the loop so that the second key meets a freshly loaded dialog and a single
    // set of widgets.
    gui::dialog_unload(104);
  }
}

// ---------------------------------------------------------------- grids

constexpr std::array<std::string_view, 3> kinds{"Biso", "Bani", "None"};
// The grid calls count columns from 1, so 1 is the text column, 2 the real, 3 the check box, 4 the
// integer and 5 the combo, whose entries stand at the end of its declaration.
constexpr std::array<gui::GridColumn, 5> atom_columns{{
    {gui::ColumnKind::text, "Name"},
    {gui::ColumnKind::real, "X"},
    {gui::ColumnKind::check, ""},
    {gui::ColumnKind::integer, "Mult"},
    {gui::ColumnKind::combo, "B", 0, kinds},
}};
// For a grid the starting value is its number of rows, here 2.
constexpr std::array<gui::ControlDecl, 3> grid_controls{{
    {70, gui::ControlKind::grid, "", 2, {}, INT_MIN, INT_MAX, atom_columns},
    {gui::dialog_ok, gui::ControlKind::ok, "OK"},
    {gui::dialog_cancel, gui::ControlKind::cancel, "Cancel"},
}};
constexpr gui::DialogDecl grid_dialog{61, "Atoms", grid_controls};

TEST_F(DialogControls, GridCellsByKind) {
  gui::dialog_load(grid_dialog);
  EXPECT_EQ(gui::grid_column_count(70), 5);
  EXPECT_EQ(gui::grid_row_count(70), 2);
  EXPECT_EQ(gui::grid_column_header(70, 2), "X");
  gui::grid_put_column_header(70, 2, "Y");
  EXPECT_EQ(gui::grid_column_header(70, 2), "Y");
  EXPECT_EQ(gui::grid_row_header(70, 2), "2") << "rows show their number";
  gui::grid_put_row_header(70, 2, "O1");
  EXPECT_EQ(gui::grid_row_header(70, 2), "O1");

  // After the grid's identifier comes the column and then the row. The real is stored through its
  // format, so 0.125 shows as "0.12500" without leading blanks, and the combo's text is that of
  // the chosen entry.
  gui::grid_put_cell_string(70, 1, 1, "Na");
  gui::grid_put_cell_real(70, 2, 1, 0.125, "(f10.5)");
  gui::grid_put_cell_check(70, 3, 1, 1);
  gui::grid_put_cell_integer(70, 4, 1, 48);
  gui::grid_put_cell_option(70, 5, 1, 2);
  EXPECT_EQ(gui::grid_get_cell_string(70, 1, 1), "Na");
  EXPECT_EQ(gui::grid_get_cell_string(70, 2, 1), "0.12500");
  EXPECT_EQ(gui::grid_get_cell_real(70, 2, 1), 0.125);
  EXPECT_EQ(gui::grid_get_cell_check(70, 3, 1), 1);
  EXPECT_EQ(gui::grid_get_cell_integer(70, 4, 1), 48);
  EXPECT_EQ(gui::grid_get_cell_option(70, 5, 1), 2);
  EXPECT_EQ(gui::grid_get_cell_string(70, 5, 1), "Bani");
  EXPECT_FALSE(gui::take_no_value());

  // Writes to a cell of another kind, or outside the grid, do nothing.
  gui::grid_put_cell_check(70, 2, 1, 0);
  gui::grid_put_cell_string(70, 3, 1, "x");
  gui::grid_put_cell_real(70, 2, 3, 1.0, "(f10.5)");
  gui::grid_put_cell_real(70, 6, 1, 1.0, "(f10.5)");
  EXPECT_EQ(gui::grid_get_cell_real(70, 2, 1), 0.125);
  EXPECT_EQ(gui::grid_get_cell_check(70, 3, 1), 1);
  EXPECT_FALSE(gui::take_no_value());

  // Reads that find no value: blank, not a number, outside the grid.
  struct Bad {
    int column, row;
    const char* text;
  };
  // In "0.1a" the letter spoils the whole text, so the read does not settle for 0.1. Row 3 is past
  // the last row, and column 0 does not exist because counting starts at 1.
  for (const Bad& b : {Bad{2, 2, ""}, Bad{2, 2, "0.1a"}, Bad{2, 3, ""}, Bad{0, 1, ""}}) {
    // A case without a text writes nothing, so the first one reads the cell of row 2 as it was
    // loaded.
    if (*b.text) gui::grid_put_cell_string(70, b.column, b.row, b.text);
    EXPECT_EQ(gui::grid_get_cell_real(70, b.column, b.row), 0.0);
    EXPECT_TRUE(gui::take_no_value()) << b.column << "," << b.row << " \"" << b.text << '"';
  }
  gui::grid_put_cell_string(70, 4, 2, "4.5");
  // The text is not cut to 4; an integer read either takes the whole text or finds no value.
  EXPECT_EQ(gui::grid_get_cell_integer(70, 4, 2), 0);
  EXPECT_TRUE(gui::take_no_value()) << "an integer cell holding a real";

  // Rows at run time: new rows are empty, the kept ones keep their cells.
  gui::grid_rows(70, 5);
  EXPECT_EQ(gui::grid_row_count(70), 5);
  EXPECT_EQ(gui::grid_get_cell_string(70, 1, 1), "Na");
  EXPECT_EQ(gui::grid_get_cell_check(70, 3, 5), 0);
  // An empty row's combo stands on its first entry, so 1 is the value of a new row here and not a
  // sign of an earlier choice.
  EXPECT_EQ(gui::grid_get_cell_option(70, 5, 5), 1);
  gui::grid_put_cell_check(70, 3, 5, 1);
  EXPECT_EQ(gui::grid_get_cell_check(70, 3, 5), 1);
  gui::grid_rows(70, 1);
  EXPECT_EQ(gui::grid_row_count(70), 1);
  // Row 5 is gone after the cut to one row, so the read falls outside the grid and the tick set
  // before does not show.
  EXPECT_EQ(gui::grid_get_cell_check(70, 3, 5), 0);
  gui::grid_rows(70, 0);
  EXPECT_EQ(gui::grid_row_count(70), 0);
  // A negative count is taken as no rows.
  gui::grid_rows(70, -3);
  EXPECT_EQ(gui::grid_row_count(70), 0);
  // A combo column's entries set at run time reach every row.
  gui::grid_rows(70, 2);
  const std::vector<std::string> entries{"a", "b", "c", "d"};
  gui::grid_put_column_options(70, 5, entries);
  // Entry 4 exists only through the new list, as the declared one has three entries.
  gui::grid_put_cell_option(70, 5, 2, 4);
  EXPECT_EQ(gui::grid_get_cell_string(70, 5, 2), "d");
}

// A grid whose columns come from a one-row template dialog.
constexpr std::array<gui::ControlDecl, 4> template_row{{
    {1, gui::ControlKind::label, "Name"},
    {2, gui::ControlKind::edit, ""},
    {3, gui::ControlKind::real, "Biso"},
    {4, gui::ControlKind::check, ""},
}};
// Four controls make three columns: the label becomes the header of the edit field after it, while
// the real and the check box use their own text.
constexpr gui::DialogDecl row_template{500, "", template_row};
constexpr std::array<gui::ControlDecl, 1> templated_controls{{
    {71, gui::ControlKind::grid, "", 1, {}, INT_MIN, INT_MAX, {}, &row_template},
}};
constexpr gui::DialogDecl templated{64, "Templated", templated_controls};

TEST_F(DialogControls, GridColumnsFromATemplateRow) {
  gui::dialog_load(templated);
  EXPECT_FALSE(gui::dialog_loaded(500)) << "the template is a table, not a dialog";
  ASSERT_EQ(gui::grid_column_count(71), 3);
  EXPECT_EQ(gui::grid_column_header(71, 1), "Name");
  EXPECT_EQ(gui::grid_column_header(71, 2), "Biso");
  gui::grid_put_cell_real(71, 2, 1, 0.5, "(f10.5)");
  gui::grid_put_cell_check(71, 3, 1, 1);
  EXPECT_EQ(gui::grid_get_cell_real(71, 2, 1), 0.5);
  EXPECT_EQ(gui::grid_get_cell_check(71, 3, 1), 1);
  // The write is ignored because column 2 holds reals, and asking such a cell for its check
  // answers 0.
  gui::grid_put_cell_check(71, 2, 1, 1);  // not a check-box column
  EXPECT_EQ(gui::grid_get_cell_check(71, 2, 1), 0);
}

// The cell's pixels that are of a colour.
long pixels_of(const gui::Image& img, std::uint32_t rgb) {
  long n = 0;
  // Only exact matches count. The blended pixels at the edges of drawn letters are left out, so a
  // text gives fewer pixels than it seems to cover.
  for (std::uint32_t p : img.pixels) n += p == rgb;
  return n;
}

// A real shown with fewer decimals than it has reads back whole while its
// text is the one put; a string put or the user's edit is read as written,
// even when it gives the same text again.
TEST_F(DialogControls, RealsReadBackWholeUntilTheirTextChanges) {
  gui::dialog_load(field_dialog);
  gui::dialog_show_modeless();
  Modal m = klvr_gui_test::loaded_dialog(60);
  // The shown text loses digits in most of these, so exact equality can only come from the real
  // kept beside the text. 0.1f is such a case too: widened to double it is slightly more than 0.1,
  // which "0.10000" would not give back.
  const struct {
    double value;
    const char* format;
    const char* text;
  } cases[] = {{0.001, "(f5.2)", "0.00"},
               {71.12795, "(f10.3)", "71.128"},
               {-0.004, "(f5.2)", "-0.00"},
               {1234.5678, "(f5.2)", "1234.57"},
               {0.1f, "(f10.5)", "0.10000"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    gui::dialog_put_real(31, c.value, c.format);
    EXPECT_EQ(gui::dialog_get_string(31), c.text);
    EXPECT_EQ(gui::dialog_get_real(31), c.value);
    EXPECT_EQ(gui::dialog_get_real(31), c.value) << "a read keeps it";
    EXPECT_FALSE(gui::take_no_value());
  }

  gui::dialog_put_real(31, 0.001, "(f5.2)");
  // The text does not change, but a string from the program still drops the kept 0.001, and the
  // read now goes by the text.
  gui::dialog_put_string(31, "0.00");
  EXPECT_EQ(gui::dialog_get_real(31), 0.0) << "the program's string";
  gui::dialog_put_real(31, 0.001, "(f5.2)");
  m.set_field_text(31, "0.5");
  EXPECT_EQ(gui::dialog_get_real(31), 0.5);
  gui::dialog_put_real(31, 0.001, "(f5.2)");
  // Emptied first so that typing "0.00" is an edit; the kept real is gone by then and does not
  // return with the same text.
  m.set_field_text(31, "");
  m.set_field_text(31, "0.00");
  EXPECT_EQ(gui::dialog_get_real(31), 0.0) << "typed again by the user";
  gui::dialog_put_real(31, 0.001, "(f5.2)");
  m.set_field_text(31, "");
  EXPECT_EQ(gui::dialog_get_real(31), 0.0);
  EXPECT_TRUE(gui::take_no_value()) << "a field emptied by the user holds no value";
  // Throws away the messages of the field edits, so that the list compared below starts with the
  // grid.
  dialog_messages();

  // The same for the cells of a real column; text and integer puts forget
  // the real.
  gui::dialog_load(grid_dialog);
  gui::dialog_show_modeless();
  Modal g = klvr_gui_test::loaded_dialog(61);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    gui::grid_put_cell_real(70, 2, 1, c.value, c.format);
    EXPECT_EQ(gui::grid_get_cell_string(70, 2, 1), c.text);
    EXPECT_EQ(gui::grid_get_cell_real(70, 2, 1), c.value);
  }
  gui::grid_put_cell_real(70, 2, 1, 71.12795, "(f10.3)");
  gui::grid_put_cell_real(70, 2, 2, 71.12795, "(f10.3)");
  gui::grid_rows(70, 4);
  EXPECT_EQ(gui::grid_get_cell_real(70, 2, 2), 71.12795) << "kept rows keep their reals";
  gui::grid_put_cell_string(70, 2, 2, "71.128");
  EXPECT_EQ(gui::grid_get_cell_real(70, 2, 2), 71.128);
  g.set_cell(70, 2, 1, "71.128");
  EXPECT_EQ(gui::grid_get_cell_real(70, 2, 1), 71.12795) << "the same text is no change";
  g.set_cell(70, 2, 1, "7");
  g.set_cell(70, 2, 1, "71.128");
  EXPECT_EQ(gui::grid_get_cell_real(70, 2, 1), 71.128) << "typed again by the user";
  // Three texts were entered and two messages came: "71.128" over the same text was no change,
  // while "7" and the way back from it were one each.
  EXPECT_EQ(dialog_messages(), (std::vector<Seen>{{changed, 70, 0, 1, 2, 61}, {changed, 70, 0, 1, 2, 61}}))
      << "a message for each edit";
  gui::grid_put_cell_real(70, 2, 1, 0.001, "(f5.2)");
  g.set_cell(70, 2, 1, "x");
  EXPECT_EQ(gui::grid_get_cell_real(70, 2, 1), 0.0);
  EXPECT_TRUE(gui::take_no_value());
  dialog_messages();
}

TEST_F(DialogControls, CellColoursShowAsPixels) {
  gui::dialog_load(grid_dialog);
  gui::dialog_show_modeless();
  Modal m = klvr_gui_test::loaded_dialog(61);
  gui::grid_put_cell_real(70, 2, 1, 5.6402, "(f10.5)");
  // Row 2 holds the same number and is left uncoloured, as the cell to compare with.
  gui::grid_put_cell_real(70, 2, 2, 5.6402, "(f10.5)");
  struct Case {
    int text, background;
  };
  for (const Case c : {Case{0x0000ff, -1}, Case{0xff0000, -1}, Case{0x000000, 0x123456}}) {
    gui::grid_colour_cell(70, 2, 1, c.text, c.background);
    EXPECT_EQ(gui::grid_cell_text_colour(70, 2, 1), c.text);
    EXPECT_EQ(gui::grid_cell_background(70, 2, 1), c.background);
    const gui::Image img = m.grab_cell(70, 2, 1);
    ASSERT_GT(img.width, 0);
    EXPECT_GT(pixels_of(img, std::uint32_t(c.text)), 5) << std::hex << c.text << ": the text in its colour";
    // With no background set, the expected ground is taken from a corner pixel of the uncoloured
    // cell below, so the test does not depend on the style's colour.
    const std::uint32_t ground = c.background < 0 ? m.grab_cell(70, 2, 2).at(1, 1) : std::uint32_t(c.background);
    // The ground has to fill more than half of the cell, which leaves room for the letters and the
    // grid's lines.
    EXPECT_GT(pixels_of(img, ground), long(img.pixels.size()) / 2) << std::hex << c.background;
  }
  gui::grid_colour_cell(70, 2, 1, -1, -1);
  EXPECT_EQ(gui::grid_cell_text_colour(70, 2, 1), -1);
  // Equal in each pixel, which works because both cells show the same text in the same column.
  EXPECT_EQ(m.grab_cell(70, 2, 1).pixels, m.grab_cell(70, 2, 2).pixels) << "back to the grid's default";
}

TEST_F(DialogControls, ReadOnlyAndDisabledCellsRefuseTheUserOnly) {
  gui::dialog_load(grid_dialog);
  gui::dialog_show_modeless();
  Modal m = klvr_gui_test::loaded_dialog(61);
  gui::grid_put_cell_real(70, 2, 1, 1.5, "(f10.5)");
  for (gui::CellState s : {gui::CellState::read_only, gui::CellState::disabled}) {
    // Sets the state cell by cell across row 1, so that the text, check box and combo columns can
    // each be tried.
    for (int column = 1; column <= 5; ++column) gui::grid_state_cell(70, column, 1, s);
    EXPECT_EQ(gui::grid_cell_state(70, 2, 1), s);
    EXPECT_NONFATAL_FAILURE(m.set_cell(70, 2, 1, "9"), "cannot be changed");
    EXPECT_NONFATAL_FAILURE(m.tick_cell(70, 3, 1, true), "cannot be changed");
    // The driver words this refusal differently, because it finds no combo to work in such a cell.
    EXPECT_NONFATAL_FAILURE(m.choose_cell_option(70, 5, 1, 2), "no combo the user can reach");
    // The program still writes and reads them.
    gui::grid_put_cell_check(70, 3, 1, 1);
    EXPECT_EQ(gui::grid_get_cell_check(70, 3, 1), 1);
    // Put back to 0 so that the second round starts alike and the user's tick after the loop is a
    // real change.
    gui::grid_put_cell_check(70, 3, 1, 0);
    // Still the program's 1.5, as the refused "9" did not get into the cell.
    EXPECT_EQ(gui::grid_get_cell_real(70, 2, 1), 1.5);
  }
  for (int column = 1; column <= 5; ++column) gui::grid_state_cell(70, column, 1, gui::CellState::enabled);
  m.set_cell(70, 2, 1, "9");
  m.tick_cell(70, 3, 1, true);
  m.choose_cell_option(70, 5, 1, 3);
  EXPECT_EQ(gui::grid_get_cell_real(70, 2, 1), 9.0);
  EXPECT_EQ(gui::grid_get_cell_check(70, 3, 1), 1);
  EXPECT_EQ(gui::grid_get_cell_option(70, 5, 1), 3);
  EXPECT_EQ(gui::grid_cell_state(70, 2, 9), gui::CellState::disabled) << "a cell outside the grid";
}

TEST_F(DialogControls, GridMessagesCarryTheCell) {
  gui::dialog_load(grid_dialog);
  gui::dialog_show_modeless();
  // Besides the cell writes, the change of the row count, the colour and the state are covered by
  // the check for silence below.
  gui::grid_rows(70, 3);
  gui::grid_put_cell_real(70, 2, 3, 1.0, "(f10.5)");
  gui::grid_put_cell_check(70, 3, 2, 1);
  gui::grid_colour_cell(70, 2, 3, 0xff, -1);
  gui::grid_state_cell(70, 4, 3, gui::CellState::read_only);
  gui::grid_put_cell_option(70, 5, 3, 3);
  EXPECT_TRUE(dialog_messages().empty()) << "the program's writes post nothing";
  Modal m = klvr_gui_test::loaded_dialog(61);
  // The program ticked this cell, so clearing it is a change. It is addressed as column 3, row 2,
  // and its message carries row 2, then column 3.
  m.tick_cell(70, 3, 2, false);
  m.set_cell(70, 2, 1, "0.5");
  m.choose_cell_option(70, 5, 1, 2);
  EXPECT_EQ(dialog_messages(),
            (std::vector<Seen>{{changed, 70, 0, 2, 3, 61}, {changed, 70, 0, 1, 2, 61}, {changed, 70, 0, 1, 5, 61}}));
  EXPECT_FALSE(m.cell_checked(70, 3, 2));
  EXPECT_EQ(m.cell_text(70, 2, 1), "0.5");
  EXPECT_EQ(m.cell_option(70, 5, 1), 2);
  EXPECT_EQ(m.cell_text(70, 5, 1), "Bani");
}

// ---------------------------------------------------------------- trees

constexpr std::array<gui::ControlDecl, 2> tree_controls{{
    {80, gui::ControlKind::tree, ""},
    {gui::dialog_ok, gui::ControlKind::ok, "OK"},
}};
constexpr gui::DialogDecl tree_dialog{62, "Constraints", tree_controls};

TEST_F(DialogControls, TreeItemsUnderTheirParents) {
  gui::dialog_load(tree_dialog);
  gui::dialog_show_modeless();
  // Parent 0 stands for the top level. The items are numbered from 1 in the order they are
  // inserted, through the whole tree and not per parent.
  const int head = gui::tree_insert(80, 0, "Biso_Na");
  const int a = gui::tree_insert(80, head, "Biso_Cl 1.00");
  const int b = gui::tree_insert(80, head, "Biso_O 0.50");
  const int other = gui::tree_insert(80, 0, "Scale");
  EXPECT_EQ((std::vector<int>{head, a, b, other}), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(gui::tree_insert(80, 99, "lost"), 0) << "an unknown parent";
  EXPECT_EQ(gui::tree_children(80, 0), (std::vector<int>{head, other}));
  EXPECT_EQ(gui::tree_children(80, head), (std::vector<int>{a, b}));
  EXPECT_EQ(gui::tree_parent(80, b), head);
  EXPECT_EQ(gui::tree_parent(80, head), 0);
  gui::tree_put_item_text(80, b, "Biso_O -2.00");
  EXPECT_EQ(gui::tree_item_text(80, b), "Biso_O -2.00");

  EXPECT_EQ(gui::tree_selected(80), 0);
  gui::tree_select(80, a);
  EXPECT_EQ(gui::tree_selected(80), a);
  EXPECT_TRUE(dialog_messages().empty()) << "the program's writes post nothing";
  Modal m = klvr_gui_test::loaded_dialog(62);
  // The driver lists an item's children right after it, two blanks deeper for each level, whatever
  // the order of insertion.
  EXPECT_EQ(m.tree_texts(80), (std::vector<std::string>{"Biso_Na", "  Biso_Cl 1.00", "  Biso_O -2.00", "Scale"}));
  // Their texts line up in columns: a fixed-pitch font.
  EXPECT_TRUE(m.fixed_pitch("80"));
  // The selection moves from a to the item 4, and the message carries that item's number as its
  // second value.
  m.choose_tree_item(80, "Scale");
  EXPECT_EQ(dialog_messages(), (std::vector<Seen>{{changed, 80, other, 0, 0, 62}}));
  EXPECT_EQ(gui::tree_selected(80), other);
  EXPECT_NONFATAL_FAILURE(m.choose_tree_item(80, "Occ"), "no item");

  // Deleting a head takes its members; their numbers are not reused.
  gui::tree_delete(80, head);
  EXPECT_EQ(gui::tree_children(80, 0), (std::vector<int>{other}));
  // A deleted item answers with an empty text and parent 0. The latter is also what a top item
  // answers, so it does not show that an item is gone.
  EXPECT_EQ(gui::tree_item_text(80, a), "");
  EXPECT_EQ(gui::tree_parent(80, b), 0);
  // The numbers 1 to 4 were given out before and the refused "lost" took none, so the next is 5
  // although a single item is left in the tree.
  EXPECT_EQ(gui::tree_insert(80, other, "Scale_2"), 5);
  gui::tree_delete(80, 5);  // a lone member
  EXPECT_TRUE(gui::tree_children(80, other).empty());
  gui::tree_clear(80);
  EXPECT_TRUE(gui::tree_children(80, 0).empty());
  EXPECT_EQ(gui::tree_selected(80), 0);
}

// ---------------------------------------------------------------- the program's own loop

constexpr std::array<gui::ControlDecl, 5> loop_controls{{
    {90, gui::ControlKind::label, "nothing yet"},
    {91, gui::ControlKind::real, ""},
    {92, gui::ControlKind::push, "Grid"},
    {gui::dialog_ok, gui::ControlKind::ok, "OK"},
    {gui::dialog_cancel, gui::ControlKind::cancel, "Cancel"},
}};
constexpr gui::DialogDecl loop_dialog{63, "Own loop", loop_controls};

// A grid dialog opened from the dialog above, under a loop of its own.
void edit_grid(std::vector<Seen>& log) {
  gui::dialog_load(grid_dialog);
  gui::dialog_show_own_loop();
  for (;;) {
    const gui::Message m = gui::wait_message();
    if (m.dialog == 0) continue;
    // Logged before the test for the end, so the button that closes the grid dialog is in the log
    // as well.
    log.push_back(seen(m));
    if (m.type == button && (m.value1 == gui::dialog_ok || m.value1 == gui::dialog_cancel)) break;
  }
  gui::dialog_unload(61);
  // The caller goes on reading and writing the fields of dialog 63, so it has to be the current
  // one again.
  ASSERT_TRUE(gui::dialog_select(63));
}

TEST_F(DialogControls, OwnLoopUntilOkWithANestedDialog) {
  gui::dialog_load(loop_dialog);
  gui::dialog_put_real(91, 1.5, "(f5.2)");
  gui::dialog_show_own_loop();
  // The four actions are queued in advance and used one at a time, each when a loop waits for a
  // message. Their order has to follow the dialogs: two for the first, one for the grid opened
  // from it, and one for the first again.
  klvr_gui_test::on_next_modal([](Modal& m) {
    EXPECT_EQ(m.title(), "Own loop");
    m.set_field_text(91, "2.25");
  });
  klvr_gui_test::on_next_modal([](Modal& m) {
    EXPECT_EQ(m.field_text(90), "changed to 2.25") << "the action sees what the program did";
    m.press_button(92);
  });
  klvr_gui_test::on_next_modal([](Modal& m) {
    EXPECT_EQ(m.title(), "Atoms") << "the nested dialog is on top";
    m.tick_cell(70, 3, 2, true);
    m.press_button(gui::dialog_ok);
  });
  klvr_gui_test::on_next_modal([](Modal& m) {
    EXPECT_EQ(m.title(), "Own loop") << "and the first is back";
    m.press("OK");
  });
  // The driver's counter runs on from earlier tests, so only the difference belongs to this one.
  const int handled_before = klvr_gui_test::modals_handled();
  std::vector<Seen> log;
  double stored = 0.0;
  for (bool open = true; open;) {
    const gui::Message m = gui::wait_message();
    if (m.dialog == 0) continue;
    log.push_back(seen(m));
    if (m.type == changed && m.value1 == 91) gui::dialog_put_string(90, "changed to " + gui::dialog_get_string(91));
    else if (m.type == button && m.value1 == 92)
      edit_grid(log);
    else if (m.type == button && m.value1 == gui::dialog_ok) {
      // Read while the dialog is still loaded, since its fields go with it in dialog_unload.
      stored = gui::dialog_get_real(91);
      open = false;
    }
  }
  gui::dialog_unload(63);
  EXPECT_EQ(stored, 2.25);
  EXPECT_FALSE(gui::take_no_value());
  // The nested dialog's messages stand between the button that opened it and the first dialog's
  // OK, because edit_grid adds to the same log before the outer loop goes on.
  EXPECT_EQ(log, (std::vector<Seen>{{changed, 91, 0, 0, 0, 63},
                                    {button, 92, 0, 0, 0, 63},
                                    {changed, 70, 0, 2, 3, 61},
                                    {button, gui::dialog_ok, 0, 0, 0, 61},
                                    {button, gui::dialog_ok, 0, 0, 0, 63}}));
  EXPECT_EQ(klvr_gui_test::modals_handled() - handled_before, 4);
}

TEST_F(DialogControls, OwnLoopNobodyAnswersIsCancelled) {
  gui::dialog_load(loop_dialog);
  gui::dialog_show_own_loop();
  gui::Message m;
  // The driver gives up after its wait, reports one failure and cancels the dialog, so the loop
  // ends with a message as if Cancel had been pressed. The variable m is declared outside so that
  // this message can be looked at afterwards.
  EXPECT_NONFATAL_FAILURE(
      {
        do m = gui::wait_message();
        while (m.dialog == 0);
      },
      "waited 10 s for the driver");
  EXPECT_EQ(seen(m), (Seen{button, gui::dialog_cancel, 0, 0, 0, 63}));
  gui::dialog_unload(63);
}

// ---------------------------------------------------------------- the default button

// The control of that identifier on the screen.
QWidget* shown_control(int id) {
  // The widgets carry their control's identifier as object name. Dialogs may share identifiers, so
  // the result is clear only while one dialog with that number is shown; without a match it is
  // null.
  for (QWidget* w : QApplication::allWidgets())
    if (w->objectName() == QString::number(id) && w->isVisible()) return w;
  return nullptr;
}

// Return and Enter press the default button from any control that leaves
// them: the push button the dialog names, else OK; nothing when the named
// button is disabled or the dialog has neither.
constexpr std::array<gui::ControlDecl, 6> default_controls{{
    {80, gui::ControlKind::label, "Space Group:"},
    {81, gui::ControlKind::edit, ""},
    {82, gui::ControlKind::push, "Go!"},
    {83, gui::ControlKind::radio, "One", 1},
    {84, gui::ControlKind::check, "Full List"},
    {85, gui::ControlKind::push, "Other"},
}};
constexpr std::array<gui::ControlDecl, 4> ok_controls{{
    {81, gui::ControlKind::edit, ""},
    {83, gui::ControlKind::radio, "One", 1},
    {gui::dialog_ok, gui::ControlKind::ok, "OK"},
    {gui::dialog_cancel, gui::ControlKind::cancel, "Cancel"},
}};

TEST_F(DialogControls, ReturnAndEnterPressTheDefaultButton) {
  // The last member names the default button. The third dialog uses the same table without naming
  // one and has no OK, so the key presses nothing there.
  const gui::DialogDecl named{62, "Named", default_controls, 82};
  const gui::DialogDecl with_ok{63, "With OK", ok_controls};
  const gui::DialogDecl neither{64, "Neither", default_controls};
  struct Case {
    const char* name;
    const gui::DialogDecl* dialog;
    int focus;
    Qt::Key key;
    bool disable_default;
    // An empty list means that the key posts nothing at all.
    std::vector<Seen> posted;
  };
  const std::vector<Case> cases{
      {"named, Return in the edit", &named, 81, Qt::Key_Return, false, {{button, 82, 0, 0, 0, 62}}},
      {"named, Enter on a radio button", &named, 83, Qt::Key_Enter, false, {{button, 82, 0, 0, 0, 62}}},
      {"named, Return on a check box", &named, 84, Qt::Key_Return, false, {{button, 82, 0, 0, 0, 62}}},
      {"named, Return on another push button", &named, 85, Qt::Key_Return, false, {{button, 82, 0, 0, 0, 62}}},
      {"named but disabled", &named, 81, Qt::Key_Return, true, {}},
      {"OK, Return in the edit", &with_ok, 81, Qt::Key_Return, false, {{button, gui::dialog_ok, 0, 0, 0, 63}}},
      {"OK, Enter on a radio button", &with_ok, 83, Qt::Key_Enter, false, {{button, gui::dialog_ok, 0, 0, 0, 63}}},
      {"OK, Return on Cancel", &with_ok, gui::dialog_cancel, Qt::Key_Return, false,
       {{button, gui::dialog_ok, 0, 0, 0, 63}}},
      {"neither", &neither, 81, Qt::Key_Return, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gui::dialog_load(*c.dialog);
    gui::dialog_show_modeless();
    // With 82 disabled the key does not move on to another button, so the expected list is empty.
    if (c.disable_default) gui::dialog_enable(c.dialog->default_button, false);
    QWidget* target = shown_control(c.focus);
    ASSERT_NE(target, nullptr);
    target->setFocus(Qt::TabFocusReason);
    // The keypad's Enter comes with its modifier.
    QKeyEvent press(QEvent::KeyPress, c.key, c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    EXPECT_EQ(dialog_messages(), c.posted);
    // The cases share identifiers such as 81 and 83, so each dialog has to go before shown_control
    // searches for the next one's controls.
    gui::dialog_unload(c.dialog->number);
  }
}

// ---------------------------------------------------------------- text boxes

// A text box shows every line of a report, however the lines end, in the
// fixed-pitch font, read-only with its scroll bar, and holds at most its
// limit of characters.
TEST_F(DialogControls, ATextBoxShowsEveryLineOfAReport) {
  constexpr std::array<gui::ControlDecl, 2> controls{{
      {90, gui::ControlKind::text_box, "first\r\nsecond"},
      {gui::dialog_ok, gui::ControlKind::ok, "OK"},
  }};
  const gui::DialogDecl decl{65, "Reports", controls};
  gui::dialog_load(decl);
  // A line end of two characters is read back as a single newline, for the declared text as for
  // one put later.
  EXPECT_EQ(gui::dialog_get_string(90), "first\nsecond");
  std::string report;
  for (int i = 1; i <= 40; ++i) report += "  Symm. Operator " + std::to_string(i) + ": x,y,z\r\n";
  gui::dialog_put_string(90, report);
  // Shown before the box is looked up, because shown_control finds visible widgets only and the
  // scroll bar's state is checked as well.
  gui::dialog_show_modeless();
  auto* box = qobject_cast<QPlainTextEdit*>(shown_control(90));
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isReadOnly());
  EXPECT_TRUE(QFontInfo(box->font()).fixedPitch());
  EXPECT_EQ(box->document()->blockCount(), 41);  // forty lines and the empty one after the last line end
  EXPECT_TRUE(box->verticalScrollBar()->isVisible());
  EXPECT_GT(box->verticalScrollBar()->maximum(), 0) << "the lines below are reached by scrolling";
  std::string read = gui::dialog_get_string(90);
  EXPECT_EQ(std::count(read.begin(), read.end(), '\n'), 40);
  EXPECT_EQ(read.find('\r'), std::string::npos);

  // The limit, and a text shorter than it whole.
  gui::dialog_put_string(90, std::string(gui::text_box_limit + 100, 'a'));
  EXPECT_EQ(gui::dialog_get_string(90).size(), std::size_t(gui::text_box_limit));
  // Exactly at the limit nothing is lost, and the other letter makes sure that the text read is
  // not the one before.
  gui::dialog_put_string(90, std::string(gui::text_box_limit, 'b'));
  EXPECT_EQ(gui::dialog_get_string(90), std::string(gui::text_box_limit, 'b'));
  gui::dialog_unload(65);
}

}  // namespace
