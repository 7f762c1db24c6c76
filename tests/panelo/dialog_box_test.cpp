// Dialogs made of item records, shown and driven offscreen: the layout on
// the built controls, which buttons end the dialog with what result and
// what they read, item procedures run at once or deferred, the scanners on
// typing, Enter and leaving a field (focus back with the text selected),
// scroll bars held in their limits, spinners, modeless dialogs under the
// loop, and the refresh of a shown control.
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QToolButton>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "panelo/dialogs.h"
#include "panelo/dialogs_shown.h"
#include "panelo/errors.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/placed_dialogs.h"
#include "tests/panelo/window_fixture.h"

namespace {

using namespace panelo;
using klvr_gui_test::Modal;

class PaneloDialogBox : public PaneloWindowTest {
 protected:
  void SetUp() override {
    PaneloWindowTest::SetUp();
    create_main_window("Main", {.pixel_width = 500, .pixel_height = 400});
  }
};

// A dialog's top-level widget has its window number as object name. The result is null once the
// dialog has been unloaded, so callers ask for it only while it is loaded.
QWidget* dialog_widget(int window) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QString::number(window)) return w;
  return nullptr;
}

// The shown modal dialog's control.
template <class T>
T* control(int id) {
  // Controls carry their id as object name. Visible dialogs are searched first and the first match
  // wins, so an id should be unique among the dialogs on screen. The active window serves only
  // when no visible dialog holds the control. The result is null when the id exists but its widget
  // is not a T.
  QWidget* top = QApplication::activeModalWidget();
  if (!top) top = QApplication::activeWindow();
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<QDialog*>(w) && w->isVisible())
      if (auto* c = w->findChild<T*>(QString::number(id))) return c;
  return top ? top->findChild<T*>(QString::number(id)) : nullptr;
}

// sendEvent delivers at once, so what the control does directly on the key has happened on return.
// The event may live on the stack because Qt does not take it over.
void key(QWidget* w, int k, const QString& text = {}) {
  QKeyEvent down(QEvent::KeyPress, k, Qt::NoModifier, text);
  QApplication::sendEvent(w, &down);
}

// Typed as the user types: the old text replaced, one key a character.
void type(QLineEdit* e, const std::string& text) {
  e->selectAll();
  for (char ch : text) key(e, 0, QString(QChar(ch)));
}

// A count field (1..100) beside its label, a check box, OK and Cancel.
std::vector<dialog_t> count_dialog(DialogProc check_procedure = nullptr) {
  // The tests rely on this order: items[1] is the field, items[2] the check box, items[3] OK and
  // items[4] Cancel. The label and the buttons are given no id here; OK and Cancel then have 1 and
  // 2.
  std::vector<dialog_t> items(5);
  set_dialog_item(items[0], {.item_type = DLG_STATIC, .text = "Count:", .width = 30});
  set_dialog_item(items[1], {.item_type = DLG_EDIT, .id = 101, .value = 5, .x = DLG_NEXT_TO, .value_kind = DLG_INTEGER,
                             .int_max = 100, .int_min = 1});
  set_dialog_item(items[2], {.item_type = DLG_CHECKBOX, .text = "Log", .id = 102, .procedure = check_procedure});
  set_dialog_item(items[3], {.item_type = DLG_OK});
  set_dialog_item(items[4], {.item_type = DLG_CANCEL});
  return items;
}

TEST_F(PaneloDialogBox, OkReadsEveryValueCancelAndTheCloseBoxReadNothing) {
  auto items = count_dialog();
  klvr_gui_test::on_next_modal([](Modal& m) {
    EXPECT_EQ(m.title(), "Counts");
    EXPECT_EQ(m.field_text(101), "5");
    type(control<QLineEdit>(101), "42");
    m.set_check(102, true);
    m.press_button(1);
  });
  // A modal dialog_box returns the id of the button that ended it, and that button's item gets the
  // value 1.
  EXPECT_EQ(dialog_box(items, {.title = "Counts"}), 1);
  EXPECT_EQ(unpadded_text(items[1].value_text), "42");
  EXPECT_EQ(items[2].value, 1);
  EXPECT_EQ(items[3].value, 1);  // the OK item

  auto again = count_dialog();
  klvr_gui_test::on_next_modal([](Modal& m) {
    type(control<QLineEdit>(101), "7");
    m.set_check(102, true);
    m.press_button(2);
  });
  EXPECT_EQ(dialog_box(again), 2);
  EXPECT_EQ(again[2].value, 0);  // not read
  EXPECT_EQ(again[4].value, 1);  // the Cancel item

  klvr_gui_test::on_next_modal([](Modal& m) {
    m.set_check(102, true);
    // Closing the window gives the same result as Cancel, 2. The records are those of the last
    // run, where the Cancel item ended at 1, so the 0 below shows that dialog_box clears it.
    control<QCheckBox>(102)->window()->close();
  });
  EXPECT_EQ(dialog_box(again), 2);
  EXPECT_EQ(again[2].value, 0);
  EXPECT_EQ(again[4].value, 0);  // put back to 0 at the start, no Cancel pressed
}

TEST_F(PaneloDialogBox, TheLayoutStandsOnTheBuiltControls) {
  auto items = count_dialog();
  const gui::FontUnits u = gui::dialog_font_units();
  klvr_gui_test::on_next_modal([&](Modal& m) {
    for (const int k : {0, 1, 2, 3}) {
      // The record is read inside the handler, when dialog_box has already replaced the automatic
      // places by laid-out ones.
      const dialog_t& it = items[std::size_t(k)];
      const Rect px = dialog_units_to_pixels(Rect{it.x, it.y, it.x + it.width, it.y + it.height}, u.x, u.y);
      QWidget* w = control<QWidget>(it.id);
      ASSERT_NE(w, nullptr) << k;
      EXPECT_EQ(w->geometry(), QRect(px.left, px.top, px.right - px.left, px.bottom - px.top)) << k;
    }
    // The edit stands beside its label, the check box below both.
    EXPECT_EQ(control<QWidget>(101)->y(), control<QWidget>(items[0].id)->y());
    EXPECT_GT(control<QWidget>(102)->y(), control<QWidget>(101)->y());
    m.press_button(2);
  });
  dialog_box(items);
}

// Records laid out for a narrower font: a label whose rectangle is cut
// short, one whose text runs under the field placed over it, a radio
// button cut in its group, and a caption wider than the dialog. Loaded as
// their units give them the check finds each; through dialog_box every
// text is whole, the field on the other row and the buttons in place.
TEST_F(PaneloDialogBox, EveryTextReadsWholeAndTheRestStaysInPlace) {
  const std::string smoothing = "Iterations num. for smoothing [0-10 /default= 3]:";
  std::vector<dialog_t> items(8);
  set_dialog_item(items[0], {.item_type = DLG_STATIC, .text = "Background threshold:", .x = 10, .y = 10,
                             .width = 20});
  set_dialog_item(items[1], {.item_type = DLG_EDIT, .id = 101, .x = 32, .y = 10, .width = 30});
  set_dialog_item(items[2], {.item_type = DLG_STATIC, .text = smoothing, .x = 10, .y = 30, .width = 250});
  set_dialog_item(items[3], {.item_type = DLG_EDIT, .id = 102, .x = 100, .y = 30, .width = 30});
  set_dialog_item(items[4], {.item_type = DLG_GROUPBOX, .x = 5, .y = 50, .width = 60, .height = 30});
  set_dialog_item(items[5], {.item_type = DLG_RADIOBUTTON, .text = "Constant Wavelength data", .id = 103, .x = 10,
                             .y = 60, .width = 50});
  set_dialog_item(items[6], {.item_type = DLG_OK, .x = 10, .y = 90});
  set_dialog_item(items[7], {.item_type = DLG_CANCEL, .x = 70, .y = 90});
  // Laid out here to learn the rectangles as the units give them. The same records go through
  // dialog_box below with the same 140 by 115 size, so the two results can be compared.
  const DialogExtent extent = layout_dialog(items, 140, 115);
  const gui::FontUnits u = gui::dialog_font_units();
  const std::string caption = "      Format of the data file";
  // As the units give it, through the layer alone.
  gui::PlacedDialog raw{.number = dialog_window_base + 999, .caption = caption};
  // A horizontal unit is a quarter of the font's width and a vertical one an eighth of its height:
  // with a font of 8 by 16 pixels, 140 by 115 units make 280 by 230 pixels.
  raw.width = extent.width * u.x / 4;
  raw.height = extent.height * u.y / 8;
  for (const dialog_t& it : items) {
    const Rect px = dialog_units_to_pixels(Rect{it.x, it.y, it.x + it.width, it.y + it.height}, u.x, u.y);
    gui::PlacedControl c{.id = it.id, .x = px.left, .y = px.top, .width = px.right - px.left,
                         .height = px.bottom - px.top, .text = unpadded_text(it.text)};
    c.kind = it.item_type == DLG_STATIC        ? gui::PlacedKind::label
             : it.item_type == DLG_EDIT        ? gui::PlacedKind::edit
             : it.item_type == DLG_GROUPBOX    ? gui::PlacedKind::group
             : it.item_type == DLG_RADIOBUTTON ? gui::PlacedKind::radio
                                               : gui::PlacedKind::push;
    if (c.kind == gui::PlacedKind::edit) c.text.clear();
    // Pushed in the order of items, so raw.controls[k] and items[k] are the same control, which
    // the comparison below relies on.
    raw.controls.push_back(c);
  }
  gui::placed_dialog_load(raw);
  gui::dialog_show_modeless();
  const std::vector<std::string> before = panelo_test::cut_texts(dialog_widget(raw.number));
  gui::dialog_unload(raw.number);
  // This dialog is cut on purpose, so its findings must not be left in the fixture's record.
  texts->found.clear();  // the watch saw them too
  // A finding reads caption, colon, text and then the reason in brackets; for the caption itself
  // the text is the caption again.
  const auto has = [&](const std::string& text, const std::string& why) {
    return std::find(before.begin(), before.end(), caption + ": " + text + " (" + why + ")") != before.end();
  };
  EXPECT_TRUE(has("Background threshold:", "cut by its rectangle")) << ::testing::PrintToString(before);
  EXPECT_TRUE(has(smoothing, "covered by another control")) << ::testing::PrintToString(before);
  EXPECT_TRUE(has("Constant Wavelength data", "cut by its rectangle")) << ::testing::PrintToString(before);
  EXPECT_TRUE(has(caption, "caption cut in its title bar")) << ::testing::PrintToString(before);

  klvr_gui_test::on_next_modal([&](Modal& m) {
    QWidget* d = QApplication::activeModalWidget();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(panelo_test::cut_texts(d), std::vector<std::string>{});
    const auto at = [&](int k) { return raw.controls[std::size_t(k)]; };
    EXPECT_GT(control<QWidget>(101)->x(), at(1).x) << "the field beside the cut label moved on";
    EXPECT_GT(control<QWidget>(102)->x(), at(3).x) << "the field over the long label's text moved on";
    // This label is 250 units wide and the field lay at 100, inside it, so here it is the field
    // that gives way.
    EXPECT_EQ(control<QWidget>(items[2].id)->width(), at(2).width) << "a label wide enough keeps its rectangle";
    for (const int k : {6, 7}) {
      const QWidget* b = control<QWidget>(items[std::size_t(k)].id);
      EXPECT_EQ(b->geometry(), QRect(at(k).x, at(k).y, at(k).width, at(k).height)) << "button " << k;
    }
    // The group reached from 5 to 65 and the radio button from 10 to 60. The button widens to hold
    // its text, so the group's right edge has to follow.
    EXPECT_GE(control<QWidget>(items[4].id)->geometry().right(), control<QWidget>(103)->geometry().right())
        << "the group grew round its radio button";
    m.press_button(2);
  });
  dialog_box(items, {.title = caption, .width = 140, .height = 115});
}

// A dialog procedure is a plain function and cannot capture, so the procedures in these tests hand
// their results out through variables at namespace scope. These outlive a test, which is why the
// count is set to 0 before use.
int seen_value = -1;
int calls = 0;
bool keep_open(int, std::span<dialog_t> items, int number) {
  ++calls;
  seen_value = items[1].value;
  // The item number counts from 1: Apply is items[2] and arrives as 3.
  EXPECT_EQ(number, 3);
  return true;
}

TEST_F(PaneloDialogBox, PushButtonsWithAProcedureKeepTheDialogOpen) {
  std::vector<dialog_t> items(4);
  set_dialog_item(items[0], {.item_type = DLG_PUSHBUTTON, .text = "Plain", .id = 1025});
  set_dialog_item(items[1], {.item_type = DLG_CHECKBOX, .text = "On"});
  set_dialog_item(items[2], {.item_type = DLG_PUSHBUTTON, .text = "Apply", .procedure = keep_open});
  set_dialog_item(items[3], {.item_type = DLG_CANCEL});
  calls = 0;
  klvr_gui_test::on_next_modal([&](Modal& m) {
    // The check box was given no id; dialog_box has assigned one by the time the handler runs.
    m.set_check(items[1].id, true);
    m.press_button(items[2].id);  // runs with every value read, stays open
    EXPECT_TRUE(m.visible());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen_value, 1);
    m.press_button(1025);
  });
  EXPECT_EQ(dialog_box(items), 1025);
  EXPECT_EQ(items[0].value, 1);
}

int deferred_value = -1;
bool on_check(int, std::span<dialog_t> items, int number) {
  deferred_value = items[number - 1].value;
  EXPECT_EQ(items[number - 1].event, DLG_CHANGED);
  return true;
}

TEST_F(PaneloDialogBox, ACheckBoxProcedureRunsAfterTheClickWithTheValuesRead) {
  auto items = count_dialog(on_check);
  deferred_value = -1;
  klvr_gui_test::on_next_modal([&](Modal& m) {
    control<QCheckBox>(102)->click();
    EXPECT_EQ(deferred_value, -1);  // not yet: the call is deferred
    // The deferred call runs only when events are processed, and by then the new state is in the
    // record.
    QApplication::processEvents();
    EXPECT_EQ(deferred_value, 1);
    m.press_button(2);
  });
  dialog_box(items);
}

TEST_F(PaneloDialogBox, TypingEnterAndScrollingOnAShownDialog) {
  std::vector<dialog_t> items(4);
  set_dialog_item(items[0], {.item_type = DLG_EDIT, .id = 101, .value_kind = DLG_INTEGER, .int_max = 100, .int_min = 1});
  // int_step is the page step, while a line step moves by 1. From 9 the two line steps give 10 and
  // then stay at the limit, and the page step back gives 10 - 4 = 6.
  set_dialog_item(items[1], {.item_type = DLG_SCROLLBAR, .id = 103, .value = 9, .int_max = 10, .int_min = 0,
                             .int_step = 4});
  set_dialog_item(items[2], {.item_type = DLG_OK});
  set_dialog_item(items[3], {.item_type = DLG_CANCEL});
  klvr_gui_test::on_next_modal([&](Modal&) {
    // "12a" refused: back to "12", the caret after it.
    QLineEdit* e = control<QLineEdit>(101);
    // Each key is scanned as it arrives: 1 and 12 pass, and the a is taken back without losing
    // what stood before.
    type(e, "12a");
    EXPECT_EQ(e->text().toStdString(), "12");
    EXPECT_EQ(e->cursorPosition(), 2);
    // The scroll bar at 9 of 0..10: line down twice stays at 10, page up 4.
    auto* bar = control<QScrollBar>(103);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(bar->value(), 10);
    EXPECT_EQ(items[1].value, 10);
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(items[1].value, 6);
    EXPECT_EQ(bar->value(), 6);
    // Enter in the accepting field presses the default button (OK).
    key(e, Qt::Key_Return);
  });
  EXPECT_EQ(dialog_box(items), 1);
  EXPECT_EQ(items[0].value, 12);
  EXPECT_EQ(items[0].event, DLG_ACCEPTED);
}

int tracked_value = -1;
bool track_value(int, std::span<dialog_t> items, int number) {
  tracked_value = items[static_cast<std::size_t>(number - 1)].value;
  return true;
}

TEST_F(PaneloDialogBox, ADraggedScrollBarMovesAndItsProcedureFollowsIt) {
  std::vector<dialog_t> items(3);
  set_dialog_item(items[0], {.item_type = DLG_SCROLLBAR, .id = 103, .value = 2, .procedure = track_value,
                             .int_max = 10, .int_min = 0});
  set_dialog_item(items[1], {.item_type = DLG_OK});
  set_dialog_item(items[2], {.item_type = DLG_CANCEL});
  tracked_value = -1;
  klvr_gui_test::on_next_modal([&](Modal& m) {
    auto* bar = control<QScrollBar>(103);
    // setSliderDown makes the move that follows a drag, with the button still held. Events are
    // processed before the checks so that a deferred procedure has run.
    bar->setSliderDown(true);
    bar->setSliderPosition(7);  // dragged, not yet let go
    QApplication::processEvents();
    EXPECT_EQ(bar->value(), 7) << "the thumb stays where it is dragged";
    EXPECT_EQ(items[0].value, 7);
    EXPECT_EQ(tracked_value, 7);
    bar->setSliderDown(false);
    QApplication::processEvents();
    EXPECT_EQ(bar->value(), 7);
    m.press_button(1);
  });
  EXPECT_EQ(dialog_box(items), 1);
  EXPECT_EQ(items[0].value, 7);
}

TEST_F(PaneloDialogBox, ARefusedValueTakesTheFocusBackWithItsTextSelected) {
  auto items = count_dialog();
  // A modeless call returns at once with the window number, not a button's id, and these numbers
  // start at dialog_window_base.
  const int window = dialog_box(items, {.title = "Counts", .modeless = true});
  ASSERT_GE(window, dialog_window_base);
  EXPECT_TRUE(FindModeless(window));
  klvr_gui_test::loaded_dialog(window).grab();  // active, as the user has it
  QLineEdit* e = dialog_widget(window)->findChild<QLineEdit*>("101");
  e->setFocus();
  type(e, "500");
  // Queued before the focus moves, because leaving the field is what brings up the message.
  klvr_gui_test::on_next_modal([](Modal& m) {
    EXPECT_EQ(m.title(), "Range Check Error");
    // The limit is written with the field's own format, ten characters wide, so 7 blanks of
    // padding come on top of the one blank that ends the wording.
    EXPECT_EQ(m.text(), "Maximum value is        100");  // "(i10.1)"
    m.press("OK");
  });
  dialog_widget(window)->findChild<QCheckBox*>("102")->setFocus();  // leaves the field
  run_for(100);
  // The value held at the limit; the user's text back, selected, in focus.
  EXPECT_EQ(items[1].value, 100);
  EXPECT_EQ(e->text().toStdString(), "500");
  EXPECT_EQ(dialog_widget(window)->focusWidget(), e);
  EXPECT_EQ(e->selectedText().toStdString(), "500");
  gui::dialog_select(window);
  EXPECT_EQ(gui::control_focused(), 101);
}

bool echo_value(int window, std::span<dialog_t> items, int) {
  // The window number lets update_dialog_item_s reach the control on screen as well as the record.
  update_dialog_item_s(items[1], {.window = window, .value = items[0].value});
  return true;
}

TEST_F(PaneloDialogBox, ModelessDialogsWorkUnderTheLoopAndEndAtOk) {
  std::vector<dialog_t> items(3);
  set_dialog_item(items[0], {.item_type = DLG_TRACKBAR, .id = 104, .procedure = echo_value, .int_max = 90,
                             .int_min = 0, .int_step = 10});
  set_dialog_item(items[1], {.item_type = DLG_EDIT, .id = 105, .value_kind = DLG_INTEGER});
  set_dialog_item(items[2], {.item_type = DLG_OK});
  // The modeless dialog goes on reading and writing these records after the call returns, so items
  // must live, and must not be resized, until the dialog has ended.
  const int window = dialog_box(items, {.modeless = true});
  ASSERT_NE(window, 0);
  EXPECT_EQ(CurrentModeless, window);
  QWidget* d = dialog_widget(window);
  auto* track = d->findChild<QSlider*>("104");
  ASSERT_NE(track, nullptr);
  // One page step is int_step, so the bar goes from 0 to 10 and its procedure writes 10 into the
  // edit.
  track->triggerAction(QAbstractSlider::SliderPageStepAdd);
  run_for(50);
  EXPECT_EQ(items[0].value, 10);
  EXPECT_EQ(d->findChild<QLineEdit*>("105")->text().toStdString(), "10");  // the procedure's echo
  // Hidden now; the record keeps WS_VISIBLE.
  update_dialog_item_s(items[1], {.window = window, .flags = DLG_HIDDEN});
  EXPECT_FALSE(d->findChild<QLineEdit*>("105")->isVisible());
  EXPECT_TRUE(items[1].style & WS_VISIBLE);
  d->findChild<QPushButton*>("1")->click();
  run_for(50);
  EXPECT_FALSE(FindModeless(window));
  EXPECT_FALSE(gui::dialog_loaded(window));
  EXPECT_EQ(items[2].value, 1);
  int stat = 0;
  update_dialog_item_s(items[1], {.window = window, .value = 3}, &stat);
  EXPECT_EQ(stat, 0x10000);  // no dialog any more
}

TEST_F(PaneloDialogBox, TheSpinnerStepsItsEditThroughTheScanner) {
  std::vector<dialog_t> items(2);
  set_dialog_item(items[0], {.item_type = DLG_EDIT, .id = 106, .value = 99, .value_kind = DLG_INTEGER | DLG_SPINNER,
                             .int_max = 100, .int_min = 1});
  set_dialog_item(items[1], {.item_type = DLG_OK});
  klvr_gui_test::on_next_modal([](Modal& m) {
    // The spinner is a control of its own, with the id of its edit plus 0x4000.
    QWidget* up = control<QWidget>(106 + 0x4000);
    ASSERT_NE(up, nullptr);
    up->findChild<QToolButton*>("up")->click();
    EXPECT_EQ(m.field_text(106), "100");
    up->findChild<QToolButton*>("up")->click();  // held at int_max
    EXPECT_EQ(m.field_text(106), "100");
    key(control<QLineEdit>(106), Qt::Key_Down);
    EXPECT_EQ(m.field_text(106), "99");
    m.press_button(1);
  });
  EXPECT_EQ(dialog_box(items), 1);
  EXPECT_EQ(items[0].value, 99);
}

TEST_F(PaneloDialogBox, ASpreadsheetShowsItsCellsAndReportsTheEditedOne) {
  // 3 rows of 4 columns, the cells bound to the program's text.
  std::string cells = "1\t0\t0\t10.5\n0\t1\t0\t3.2\n0\t0\t1\t7.7";
  // Tabs part the columns and newlines the rows. The blanks pad the bound text to a length with
  // room for longer cells, and unpadded_text takes them off again.
  cells.resize(200, ' ');
  std::vector<dialog_t> items(2);
  // For a spreadsheet, value is the number of rows, and list gives the headers, one for each
  // column.
  set_dialog_item(items[0], {.item_type = DLG_SPREADSHEET, .id = 107, .value = 3, .width = 160, .height = 60,
                             .list = std::vector<std::string>{"h", "k", "l", "I"}, .bound_text = &cells});
  set_dialog_item(items[1], {.item_type = DLG_OK});
  const int window = dialog_box(items, {.modeless = true});
  ASSERT_NE(window, 0);
  Modal m = klvr_gui_test::loaded_dialog(window);
  gui::dialog_select(window);
  EXPECT_EQ(gui::grid_row_count(107), 3);
  EXPECT_EQ(gui::grid_column_count(107), 4);
  EXPECT_EQ(gui::grid_column_header(107, 4), "I");
  // The column comes before the row, and both count from 1: column 4 of row 1 holds 10.5.
  EXPECT_EQ(m.cell_text(107, 4, 1), "10.5");
  EXPECT_EQ(m.cell_text(107, 3, 3), "1");
  // The queue is emptied first, so that messages from building the dialog are not taken for the
  // edit.
  while (gui::poll_message().type != gui::msg_none) {
  }
  m.set_cell(107, 4, 2, "9.9");
  // The typed cell reads back through the item's text; the change is posted.
  EXPECT_EQ(unpadded_text(cells), "1\t0\t0\t10.5\n0\t1\t0\t9.9\n0\t0\t1\t7.7");
  std::vector<std::array<int, 5>> got;
  for (gui::Message msg = gui::poll_message(); msg.type != gui::msg_none; msg = gui::poll_message())
    if (msg.dialog == window) got.push_back({msg.type, msg.value1, msg.row, msg.column, msg.dialog});
  // The message gives row before column, the other way round from set_cell: row 2, column 4. One
  // edit is expected to post exactly one message.
  EXPECT_EQ(got, (std::vector<std::array<int, 5>>{{gui::msg_field_changed, 107, 2, 4, window}}));
  dialog_widget(window)->findChild<QPushButton*>("1")->click();
  run_for(50);
  EXPECT_FALSE(gui::dialog_loaded(window));
}

TEST_F(PaneloDialogBox, ListsReadBackTheirEntryAndSelectionAndADoubleClickPressesOk) {
  const std::vector<std::string> phases{"Quartz", "Corundum", "Rutile", "Anatase"};
  std::vector<dialog_t> items(3);
  // Entries count from 1 in the record and from 0 in Qt, so value 2 is row 1, and row 2 below
  // comes back as 3.
  set_dialog_item(items[0], {.item_type = DLG_LISTBOX, .flags = DLG_DBLCLK_DEFAULT, .id = 108, .value = 2,
                             .list = phases});
  set_dialog_item(items[1], {.item_type = DLG_LISTBOX, .flags = 0x8 /* several selected */, .id = 109,
                             .list = phases});
  set_dialog_item(items[2], {.item_type = DLG_OK});
  klvr_gui_test::on_next_modal([](Modal&) {
    auto* one = control<QListWidget>(108);
    auto* several = control<QListWidget>(109);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(several, nullptr);
    EXPECT_EQ(one->currentRow(), 1);  // value 2
    EXPECT_EQ(several->selectionMode(), QAbstractItemView::MultiSelection);
    several->item(1)->setSelected(true);
    several->item(3)->setSelected(true);
    one->setCurrentRow(2);
    // The signal stands in for a real double click. A double click also makes its entry current,
    // so that is done by hand before.
    emit one->itemDoubleClicked(one->item(2));  // no procedure: OK is pressed
  });
  EXPECT_EQ(dialog_box(items), 1);
  EXPECT_EQ(items[0].value, 3);
  EXPECT_EQ(unpadded_text(items[0].value_text), "Rutile");
  // With several selected, value and value_text hold the first one, Corundum, and selection holds
  // a flag for each entry: rows 1 and 3 give 0, 1, 0, 1.
  EXPECT_EQ(items[1].value, 2);  // the first selected
  EXPECT_EQ(unpadded_text(items[1].value_text), "Corundum");
  EXPECT_EQ(items[1].selection, (std::vector<int>{0, 1, 0, 1}));
}

TEST_F(PaneloDialogBox, OneItemIsAModelessDialogOfItsOwnSize) {
  dialog_t bar;
  set_dialog_item(bar, {.item_type = DLG_PROGRESS, .value = 30, .int_max = 100, .int_min = 0});
  const int window = dialog_one_item(bar);
  ASSERT_NE(window, 0);
  EXPECT_TRUE(FindModeless(window));
  EXPECT_EQ(bar.id, 1024);
  gui::dialog_select(window);
  EXPECT_EQ(gui::position(1024), 30);
  const gui::FontUnits u = gui::dialog_font_units();
  QWidget* d = dialog_widget(window);
  // The dialog takes the default size of a progress bar, 80 by 10 units, and the bar fills it.
  // With a font of 8 by 16 pixels that is 160 by 20.
  EXPECT_EQ(d->size(), QSize(80 * u.x / 4, 10 * u.y / 8));
  EXPECT_EQ(d->findChild<QWidget*>("1024")->geometry(), QRect(QPoint(0, 0), d->size()));
  update_dialog_item_s(bar, {.window = window, .value = 75});
  EXPECT_EQ(gui::position(1024), 75);
  // An unset item with stat: nothing shown.
  dialog_t unset;
  int stat = 0;
  // A record that set_dialog_item has not filled is refused; with stat given, the failure comes
  // back as a status and a window number of 0.
  EXPECT_EQ(dialog_one_item(unset, {}, &stat), 0);
  EXPECT_EQ(stat, 0x10000);
}

TEST_F(PaneloDialogBox, AnUnsetRecordWithStatShowsNothing) {
  // items[1] is left unset on purpose. One such record stops the whole dialog, though items[0] is
  // in order, and no handler is queued since nothing opens.
  std::vector<dialog_t> items(2);
  set_dialog_item(items[0], {.item_type = DLG_OK});
  int stat = 0;
  EXPECT_EQ(dialog_box(items, {}, &stat), 0);
  EXPECT_EQ(stat, 0x10000);
  EXPECT_EQ(dialog_style(false, std::nullopt, false), 0x80C80084u);
  EXPECT_EQ(dialog_style(true, std::nullopt, true), 0x90C80044u);
  EXPECT_EQ(dialog_style(true, 0x40u, false), 0u);
  // The fractions win over the fixed place 3, 4 and are taken of the 400 by 300 rectangle: half of
  // 400 is 200 pixels, a quarter of 300 is 75. Without a fraction the fixed place is used as it
  // is.
  const DialogPlace p = dialog_header_place(Rect{0, 0, 400, 300}, 0.5f, 0.25f, 3, 4, 8, 16);
  EXPECT_EQ(p.x, 100);  // 200 pixels * 4 / 8
  EXPECT_EQ(p.y, 37);   // 75 pixels * 8 / 16, truncated
  EXPECT_EQ(dialog_header_place(Rect{}, std::nullopt, std::nullopt, 3, std::nullopt, 8, 16).x, 3);
}

}  // namespace
