// Placed dialogs driven through their real widgets offscreen: controls on
// their rectangles, lists, bars and up-downs, aligned labels, frames and
// rectangles probed on the screenshot, the hook's notes (Enter and the
// default button, Escape, the close box, scroll codes, spin steps), focus
// and selection, and the behaviour without a hook; the track and progress
// bars of declared dialogs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QProgressBar>
#include <QScrollBar>
#include <QSlider>
#include <QToolButton>

#include <string>
#include <vector>

#include "platform/gui/dialogs.h"
#include "platform/gui/gui.h"
#include "platform/gui/placed_dialogs.h"
#include "tests/support/gui_driver.h"

namespace {

using gui::PlacedControl;
using gui::PlacedKind;

class PlacedDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    klvr_gui_test::start();
    gui::root_open("Placed", 600, 400);
  }
  void TearDown() override {
    klvr_gui_test::expect_all_handled();
    gui::finish();
  }
};

template <class T>
T* control(int id) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* c = w->findChild<T*>(QString::number(id))) return c;
  return nullptr;
}
QWidget* widget(int id) { return control<QWidget>(id); }

void key(QWidget* w, int k, const QString& text = {}) {
  QKeyEvent down(QEvent::KeyPress, k, Qt::NoModifier, text);
  QApplication::sendEvent(w, &down);
}

// Every kind on its own rectangle.
gui::PlacedDialog all_kinds() {
  gui::PlacedDialog d{.number = 700, .caption = "All kinds", .width = 320, .height = 240};
  d.controls = {
      {.id = 10, .kind = PlacedKind::label, .x = 10, .y = 10, .width = 90, .height = 16, .text = "Left"},
      {.id = 11, .kind = PlacedKind::label, .x = 110, .y = 10, .width = 90, .height = 16, .text = "Right",
       .flags = gui::place_align_right},
      {.id = 12, .kind = PlacedKind::label, .x = 210, .y = 10, .width = 90, .height = 16, .text = "Centre",
       .flags = gui::place_align_centre},
      {.id = 20, .kind = PlacedKind::edit, .x = 10, .y = 30, .width = 80, .height = 20, .text = "12"},
      {.id = 21, .kind = PlacedKind::up_down, .x = 90, .y = 30, .width = 14, .height = 20,
       .flags = gui::place_vertical, .buddy = 20},
      {.id = 22, .kind = PlacedKind::edit, .x = 110, .y = 30, .width = 120, .height = 40, .text = "a\nb",
       .flags = gui::place_multiline},
      {.id = 30, .kind = PlacedKind::list, .x = 10, .y = 80, .width = 80, .height = 60,
       .entries = {"one", "two", "three"}, .value = 2},
      {.id = 31, .kind = PlacedKind::list, .x = 100, .y = 80, .width = 80, .height = 60,
       .flags = gui::place_multi_select, .entries = {"a", "b", "c", "d"}},
      {.id = 40, .kind = PlacedKind::track_bar, .x = 190, .y = 80, .width = 120, .height = 24,
       .flags = gui::place_ticks, .low = 0, .high = 90, .value = 30, .step = 10},
      {.id = 41, .kind = PlacedKind::progress_bar, .x = 190, .y = 110, .width = 120, .height = 16,
       .low = 0, .high = 200, .value = 50},
      {.id = 42, .kind = PlacedKind::scroll_bar, .x = 190, .y = 130, .width = 120, .height = 16,
       .low = 1, .high = 10, .value = 10, .step = 3},
      {.id = 43, .kind = PlacedKind::up_down, .x = 10, .y = 150, .width = 30, .height = 16,
       .low = 0, .high = 2, .value = 1},
      {.id = 50, .kind = PlacedKind::frame, .x = 60, .y = 150, .width = 40, .height = 30, .rgb = 0x808080},
      {.id = 51, .kind = PlacedKind::rectangle, .x = 110, .y = 150, .width = 40, .height = 30, .rgb = 0x000000},
      {.id = 52, .kind = PlacedKind::rectangle, .x = 160, .y = 150, .width = 40, .height = 30, .rgb = 0xffffff},
      {.id = 60, .kind = PlacedKind::push, .x = 10, .y = 200, .width = 60, .height = 24, .text = "Go"},
      {.id = 61, .kind = PlacedKind::push, .x = 80, .y = 200, .width = 60, .height = 24, .text = "Apply",
       .flags = gui::place_default},
      {.id = 62, .kind = PlacedKind::check, .x = 150, .y = 200, .width = 60, .height = 24, .text = "Tick",
       .value = 1},
      {.id = 63, .kind = PlacedKind::push, .x = 220, .y = 200, .width = 60, .height = 24, .text = "Hidden",
       .flags = gui::place_hidden | gui::place_disabled},
  };
  return d;
}

TEST_F(PlacedDialogs, ControlsStandOnTheirRectanglesAndKeepTheirStates) {
  gui::placed_dialog_load(all_kinds());
  gui::dialog_show_modeless();
  EXPECT_EQ(gui::dialog_current(), 700);
  struct Case {
    int id, x, y, w, h;
  };
  for (const Case& c : {Case{10, 10, 10, 90, 16}, Case{22, 110, 30, 120, 40}, Case{40, 190, 80, 120, 24},
                        Case{51, 110, 150, 40, 30}, Case{61, 80, 200, 60, 24}}) {
    QWidget* w = widget(c.id);
    ASSERT_NE(w, nullptr) << c.id;
    EXPECT_EQ(w->geometry(), QRect(c.x, c.y, c.w, c.h)) << c.id;
  }
  EXPECT_TRUE(control<QLabel>(11)->alignment() & Qt::AlignRight);
  EXPECT_TRUE(control<QLabel>(12)->alignment() & Qt::AlignHCenter);
  EXPECT_TRUE(control<QLabel>(10)->alignment() & Qt::AlignLeft);
  EXPECT_EQ(gui::control_text(22), "a\nb");
  EXPECT_EQ(gui::dialog_get_check(62), 1);
  EXPECT_FALSE(gui::control_shown(63));
  EXPECT_FALSE(gui::dialog_enabled(63));
  EXPECT_TRUE(gui::control_shown(60));
  gui::control_show(63, true);
  EXPECT_TRUE(gui::control_shown(63));

  // Frames and rectangles as the screen shows them.
  const gui::Image img = klvr_gui_test::loaded_dialog(700).grab();
  const QPoint origin = widget(50)->parentWidget()->mapTo(widget(50)->window(), QPoint(0, 0));
  auto at = [&](int x, int y) { return img.at(origin.x() + x, origin.y() + y) & 0xffffff; };
  EXPECT_EQ(at(60, 150), 0x808080u);  // the frame's corner
  EXPECT_EQ(at(99, 179), 0x808080u);
  EXPECT_NE(at(80, 165), 0x808080u);  // its inside is not drawn
  EXPECT_EQ(at(110, 150), 0x000000u);
  EXPECT_EQ(at(130, 165), 0x000000u);
  EXPECT_EQ(at(149, 179), 0x000000u);
  EXPECT_NE(at(150, 165), 0x000000u);
  EXPECT_EQ(at(180, 165), 0xffffffu);
  gui::dialog_unload(700);
}

TEST_F(PlacedDialogs, ListsOfOneAndOfSeveralEntries) {
  gui::placed_dialog_load(all_kinds());
  EXPECT_EQ(gui::list_count(30), 3);
  EXPECT_EQ(gui::list_current(30), 2);
  EXPECT_EQ(gui::list_entry_text(30, 3), "three");
  EXPECT_EQ(gui::list_entry_text(30, 4), "");
  gui::list_put_current(30, 0);
  EXPECT_EQ(gui::list_current(30), 0);
  const std::vector<std::string> fresh{"x", "y"};
  gui::list_put_entries(30, fresh);
  EXPECT_EQ(gui::list_count(30), 2);
  gui::list_put_current(30, 2);
  EXPECT_EQ(gui::list_current(30), 2);

  gui::list_put_selected(31, 2, true);
  gui::list_put_selected(31, 4, true);
  EXPECT_EQ(std::vector<bool>({gui::list_selected(31, 1), gui::list_selected(31, 2), gui::list_selected(31, 3),
                               gui::list_selected(31, 4)}),
            std::vector<bool>({false, true, false, true}));
  gui::list_put_selected(31, 0, false);
  EXPECT_FALSE(gui::list_selected(31, 2));
  gui::list_put_selected(31, 0, true);
  EXPECT_TRUE(gui::list_selected(31, 1) && gui::list_selected(31, 4));
  gui::dialog_unload(700);
}

TEST_F(PlacedDialogs, PositionsOfBarsAndUpDownsStayInTheirRange) {
  gui::placed_dialog_load(all_kinds());
  struct Case {
    int id, put, read;
  };
  // Track bar 0..90, progress 0..200, scroll bar 1..10, lone up-down 0..2.
  for (const Case& c : {Case{40, 45, 45}, Case{40, 91, 90}, Case{41, 150, 150}, Case{41, -5, 0}, Case{42, 0, 1},
                        Case{43, 2, 2}, Case{43, 7, 2}}) {
    gui::position_put(c.id, c.put);
    EXPECT_EQ(gui::position(c.id), c.read) << c.id << " " << c.put;
  }
  gui::position_put(41, 150);
  gui::position_range(41, 0, 10);  // the position held in the new range
  EXPECT_EQ(gui::position(41), 10);
  gui::position_step(42, 5);
  EXPECT_EQ(control<QScrollBar>(42)->pageStep(), 5);
  EXPECT_EQ(control<QSlider>(40)->tickInterval(), 10);
  gui::dialog_unload(700);
}

// The notes a hook saw.
struct Noted {
  int id;
  gui::Note note;
  int code;
  bool operator==(const Noted&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Noted& n) {
  return o << "{" << n.id << " note " << int(n.note) << " code " << n.code << "}";
}

TEST_F(PlacedDialogs, TheHookHearsTheControlsAndEndsTheDialog) {
  std::vector<Noted> seen;
  bool take_enter = false;
  gui::PlacedDialog d = all_kinds();
  d.notify = [&](gui::ControlNote& n) {
    seen.push_back({n.id, n.note, n.code});
    if (n.note == gui::Note::enter) return take_enter;
    // The scroll bar held in 1..10 by the program.
    if (n.note == gui::Note::scrolled && n.id == 42) n.value = std::min(n.value, 10);
    if (n.note == gui::Note::clicked && n.id == 61) gui::dialog_end(61);
    if (n.note == gui::Note::close) gui::dialog_end(2);
    return true;
  };
  gui::placed_dialog_load(d);
  klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
    using gui::Note;
    // Typing in an edit, a step of its up-down (button and arrow key).
    key(control<QLineEdit>(20), Qt::Key_A, "a");
    control<QWidget>(21)->findChild<QToolButton*>("up")->click();
    key(control<QLineEdit>(20), Qt::Key_Down);
    EXPECT_EQ(seen, (std::vector<Noted>{{20, Note::changed, 0}, {21, Note::spun, 1}, {21, Note::spun, -1}}));
    seen.clear();
    // The scroll bar at its end stays there on line down.
    control<QScrollBar>(42)->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(gui::position(42), 10);
    control<QScrollBar>(42)->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(gui::position(42), 7);
    // The lone up-down at 1 of 0..2 moves to 2, then stays.
    QToolButton* up = control<QWidget>(43)->findChild<QToolButton*>("up");
    up->click();
    up->click();
    EXPECT_EQ(gui::position(43), 2);
    EXPECT_EQ(seen, (std::vector<Noted>{{42, Note::scrolled, gui::scroll_line_down},
                                        {42, Note::scrolled, gui::scroll_page_up},
                                        {43, Note::scrolled, gui::scroll_thumb_position}}));
    seen.clear();
    // The program's own writes are no notes.
    gui::control_put_text(20, "7");
    gui::list_put_current(30, 1);
    EXPECT_TRUE(seen.empty());
    // A list changed by the user, a tick, a push button without end.
    control<QListWidget>(30)->setCurrentRow(2);
    m.press_button(62);
    m.press_button(60);
    EXPECT_EQ(seen, (std::vector<Noted>{{30, Note::changed, 0}, {62, Note::clicked, 0}, {60, Note::clicked, 0}}));
    seen.clear();
    // Enter taken by the hook, then left to the default button, which ends.
    take_enter = true;
    key(control<QLineEdit>(20), Qt::Key_Return);
    EXPECT_EQ(seen, (std::vector<Noted>{{20, Note::enter, 0}}));
    take_enter = false;
    key(control<QLineEdit>(20), Qt::Key_Return);
  });
  EXPECT_EQ(gui::dialog_show_modal(), 61);
  EXPECT_EQ(seen, (std::vector<Noted>{{20, gui::Note::enter, 0}, {20, gui::Note::enter, 0}, {61, gui::Note::clicked, 0}}));

  // Escape is a click of Cancel; the close box a close note.
  seen.clear();
  klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal&) {
    QWidget* top = control<QWidget>(20)->window();
    key(top, Qt::Key_Escape);
    top->close();
  });
  EXPECT_EQ(gui::dialog_show_modal(), 2);
  EXPECT_EQ(seen, (std::vector<Noted>{{2, gui::Note::clicked, 0}, {0, gui::Note::close, 0}}));
  gui::dialog_unload(700);
}

// Return and Enter on a control that leaves them (radio buttons, a check
// box, a push button) press the default button, else OK, with or without a
// hook: a dialog of choices only is confirmed from the keyboard.
TEST_F(PlacedDialogs, ReturnAndEnterOnAChoicePressTheDefaultButton) {
  const auto choices = [](bool named_default) {
    gui::PlacedDialog d{.number = 702, .caption = "      Orientation", .width = 160, .height = 90};
    d.controls = {
        {.id = 10, .kind = PlacedKind::radio, .x = 10, .y = 10, .width = 100, .height = 16, .text = "Landscape",
         .value = 1},
        {.id = 11, .kind = PlacedKind::radio, .x = 10, .y = 28, .width = 100, .height = 16, .text = "Portrait"},
        {.id = 12, .kind = PlacedKind::check, .x = 10, .y = 46, .width = 100, .height = 16, .text = "Colour"},
        {.id = gui::dialog_ok, .kind = PlacedKind::push, .x = 10, .y = 64, .width = 40, .height = 20, .text = "OK"},
        {.id = gui::dialog_cancel, .kind = PlacedKind::push, .x = 60, .y = 64, .width = 40, .height = 20,
         .text = "Cancel"},
        {.id = 5, .kind = PlacedKind::push, .x = 110, .y = 64, .width = 40, .height = 20, .text = "Apply",
         .flags = named_default ? gui::place_default : 0u},
    };
    return d;
  };
  struct Case {
    const char* name;
    bool named_default, hook;
    int focus;
    Qt::Key key;
    int ends_with;
  };
  const Case cases[] = {
      {"Return on a radio button", false, false, 11, Qt::Key_Return, gui::dialog_ok},
      {"Enter on a check box", false, false, 12, Qt::Key_Enter, gui::dialog_ok},
      {"Return on Cancel", false, false, gui::dialog_cancel, Qt::Key_Return, gui::dialog_ok},
      {"Return on a radio button, a default named", true, false, 10, Qt::Key_Return, 5},
      {"Return on a radio button, with a hook", false, true, 11, Qt::Key_Return, gui::dialog_ok},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gui::PlacedDialog d = choices(c.named_default);
    std::vector<Noted> seen;
    if (c.hook)
      d.notify = [&seen](gui::ControlNote& n) {
        seen.push_back({n.id, n.note, n.code});
        if (n.note == gui::Note::clicked && n.id == gui::dialog_ok) gui::dialog_end(gui::dialog_ok);
        return true;
      };
    gui::placed_dialog_load(d);
    klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal&) {
      QWidget* w = widget(c.focus);
      ASSERT_NE(w, nullptr);
      w->setFocus(Qt::TabFocusReason);
      QKeyEvent down(QEvent::KeyPress, c.key, c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
      QApplication::sendEvent(w, &down);
    });
    EXPECT_EQ(gui::dialog_show_modal(), c.ends_with);
    if (c.hook) {
      EXPECT_EQ(seen, (std::vector<Noted>{{gui::dialog_ok, gui::Note::clicked, 0}}));
    }
    gui::dialog_unload(702);
  }
}

TEST_F(PlacedDialogs, FocusAndSelectionOfAnEdit) {
  gui::placed_dialog_load(all_kinds());
  gui::dialog_show_modeless();
  klvr_gui_test::loaded_dialog(700).grab();  // active, as the user has it
  gui::control_focus(20);
  EXPECT_EQ(gui::control_focused(), 20);
  gui::edit_select(20, 0, -1);
  EXPECT_EQ(gui::edit_selection(20).start, 0);
  EXPECT_EQ(gui::edit_selection(20).length, 2);
  gui::edit_select(20, 1, 0);
  EXPECT_EQ(gui::edit_selection(20).caret, 1);
  EXPECT_EQ(gui::edit_selection(20).length, 0);
  gui::edit_select(22, 0, 1);
  EXPECT_EQ(gui::edit_selection(22).length, 1);
  gui::dialog_unload(700);
}

TEST_F(PlacedDialogs, WithoutAHookItBehavesAsADeclaredDialog) {
  gui::placed_dialog_load(all_kinds());
  klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) {
    EXPECT_EQ(m.title(), "All kinds");
    m.press_button(60);
  });
  EXPECT_EQ(gui::dialog_show_modal(), 60);
  // Modeless: changes post field-changed messages with the dialog's number.
  gui::dialog_show_modeless();
  control<QListWidget>(30)->setCurrentRow(0);
  control<QSlider>(40)->triggerAction(QAbstractSlider::SliderPageStepAdd);
  std::vector<std::pair<int, int>> got;
  for (gui::Message m = gui::poll_message(); m.type != gui::msg_none; m = gui::poll_message())
    if (m.dialog == 700) got.emplace_back(m.type, m.value1);
  EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{gui::msg_field_changed, 30}, {gui::msg_field_changed, 40}}));
  EXPECT_EQ(gui::position(40), 40);
  gui::dialog_unload(700);
}

TEST_F(PlacedDialogs, AGridOfTextCellsReportsTheCellChanged) {
  std::vector<Noted> seen;
  int row = 0, column = 0;
  gui::PlacedDialog d{.number = 701, .caption = "Cells", .width = 300, .height = 200};
  d.controls = {{.id = 70, .kind = PlacedKind::grid, .x = 5, .y = 5, .width = 290, .height = 150,
                 .entries = {"h", "k", "l", "F"}, .rows = 3}};
  d.notify = [&](gui::ControlNote& n) {
    seen.push_back({n.id, n.note, n.code});
    row = n.row;
    column = n.column;
    return true;
  };
  gui::placed_dialog_load(d);
  gui::dialog_show_modeless();
  EXPECT_EQ(gui::grid_row_count(70), 3);
  EXPECT_EQ(gui::grid_column_count(70), 4);
  EXPECT_EQ(gui::grid_column_header(70, 4), "F");
  gui::grid_put_cell_string(70, 2, 3, "7");  // the program's write: no note
  EXPECT_TRUE(seen.empty());
  klvr_gui_test::loaded_dialog(701).set_cell(70, 4, 2, "12.5");
  EXPECT_EQ(seen, (std::vector<Noted>{{70, gui::Note::changed, 0}}));
  EXPECT_EQ(row, 2);
  EXPECT_EQ(column, 4);
  EXPECT_EQ(gui::grid_get_cell_string(70, 4, 2), "12.5");
  // The modeless grid posts the cell as a declared grid does.
  bool posted = false;
  for (gui::Message m = gui::poll_message(); m.type != gui::msg_none; m = gui::poll_message())
    if (m.type == gui::msg_field_changed && m.dialog == 701 && m.value1 == 70 && m.row == 2 && m.column == 4)
      posted = true;
  EXPECT_TRUE(posted);
  gui::dialog_unload(701);
}

TEST_F(PlacedDialogs, FontUnitsAndPlacementOverTheOwner) {
  const gui::FontUnits u = gui::dialog_font_units();
  EXPECT_GT(u.x, 3);
  EXPECT_GT(u.y, u.x);
  gui::placed_dialog_load(all_kinds());
  gui::dialog_show_modeless();
  gui::dialog_place(30, 40);
  const gui::ScreenPoint p = gui::dialog_screen_position();
  QWidget* root = control<QWidget>(20)->window()->parentWidget();
  ASSERT_NE(root, nullptr);
  QWidget* content = root;
  if (auto* main = qobject_cast<QMainWindow*>(root); main && main->centralWidget()) content = main->centralWidget();
  const QPoint want = content->mapToGlobal(QPoint(30, 40));
  EXPECT_EQ(p.x, want.x());
  EXPECT_EQ(p.y, want.y());
  gui::dialog_unload(700);
}

// Track bars and progress bars of declared dialogs, the placed dialogs'
// widgets: ranges (given or 0..100), positions through the integer and
// the position routines, kept inside the range, a moved track bar posting
// as a spin does, the program's writes posting nothing, and the bars as the
// screen shows them.
constexpr gui::ControlDecl bars_controls[] = {
    {0, gui::ControlKind::label, "Shift :"},
    {10, gui::ControlKind::trackbar, "", 10, {}, -50, 50, {}, nullptr, {}, 10},
    {0, gui::ControlKind::label, "Plain :"},
    {11, gui::ControlKind::trackbar, "", 30},
    {12, gui::ControlKind::progress, "", 50, {}, 0, 200},
    {13, gui::ControlKind::spin, "", 3, {}, 0, 9},
    {1, gui::ControlKind::ok, "OK"},
    {2, gui::ControlKind::cancel, "Cancel"},
};
constexpr gui::DialogDecl bars{600, "Bars", bars_controls};

std::vector<std::pair<int, int>> messages_of(int dialog) {
  std::vector<std::pair<int, int>> got;
  for (gui::Message m = gui::poll_message(); m.type != gui::msg_none; m = gui::poll_message())
    if (m.dialog == dialog) got.emplace_back(m.type, m.value1);
  return got;
}

TEST_F(PlacedDialogs, DeclaredBarsRangesAndPositionsThroughTheIntegerRoutines) {
  gui::dialog_load(bars);
  EXPECT_EQ(gui::dialog_get_integer(10), 10);
  EXPECT_EQ(gui::dialog_get_integer(11), 30);
  EXPECT_EQ(gui::dialog_get_integer(12), 50);
  EXPECT_EQ(gui::position(10), 10);
  QSlider* shift = control<QSlider>(10);
  QSlider* plain = control<QSlider>(11);
  ASSERT_NE(shift, nullptr);
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(control<QProgressBar>(12), nullptr);
  // The range given, else 0..100; the page the step given (with its ticks),
  // else a tenth of the range without ticks.
  EXPECT_EQ(std::pair(shift->minimum(), shift->maximum()), std::pair(-50, 50));
  EXPECT_EQ(std::pair(plain->minimum(), plain->maximum()), std::pair(0, 100));
  EXPECT_EQ(shift->pageStep(), 10);
  EXPECT_EQ(shift->tickInterval(), 10);
  EXPECT_NE(shift->tickPosition(), QSlider::NoTicks);
  EXPECT_EQ(plain->pageStep(), 10);
  EXPECT_EQ(plain->tickPosition(), QSlider::NoTicks);
  // Puts stay inside the range.
  struct Case {
    int id, put, read;
  };
  for (const Case& c : {Case{10, -20, -20}, Case{10, -80, -50}, Case{10, 51, 50}, Case{11, 100, 100},
                        Case{12, 120, 120}, Case{12, 300, 200}, Case{12, -1, 0}, Case{13, 7, 7}}) {
    gui::dialog_put_integer(c.id, c.put);
    EXPECT_EQ(gui::dialog_get_integer(c.id), c.read) << c.id << " " << c.put;
  }
  // The position routines serve declared bars too.
  gui::position_range(12, 0, 400);
  EXPECT_EQ(gui::dialog_get_integer(12), 0);
  gui::position_put(12, 300);
  EXPECT_EQ(gui::dialog_get_integer(12), 300);
  gui::dialog_unload(600);
}

TEST_F(PlacedDialogs, DeclaredBarsAMovedTrackBarPostsAsASpinDoes) {
  gui::dialog_load(bars);
  gui::dialog_show_modeless();
  klvr_gui_test::Modal d = klvr_gui_test::loaded_dialog(600);
  // The program's own writes post nothing.
  gui::dialog_put_integer(10, 20);
  gui::dialog_put_integer(12, 70);
  EXPECT_TRUE(messages_of(600).empty());
  d.move_track_bar(10, -30);
  EXPECT_EQ(gui::dialog_get_integer(10), -30);
  EXPECT_EQ(d.track_position(10), -30);
  d.set_spin(13, 4);
  EXPECT_EQ(messages_of(600),
            (std::vector<std::pair<int, int>>{{gui::msg_field_changed, 10}, {gui::msg_field_changed, 13}}));
  // Dragged past its end, the bar stops there.
  d.move_track_bar(11, 140);
  EXPECT_EQ(gui::dialog_get_integer(11), 100);
  EXPECT_EQ(messages_of(600), (std::vector<std::pair<int, int>>{{gui::msg_field_changed, 11}}));
  // A modal dialog posts nothing and reads the bar back after OK.
  gui::dialog_hide();
  klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) {
    m.move_track_bar(10, 40);
    m.press("OK");
  });
  EXPECT_EQ(gui::dialog_show_modal(), gui::dialog_ok);
  EXPECT_EQ(gui::dialog_get_integer(10), 40);
  EXPECT_TRUE(messages_of(600).empty());
  gui::dialog_unload(600);
}

// The columns of a bar's picture that differ between two screenshots.
std::pair<int, int> changed_columns(const gui::Image& a, const gui::Image& b, QWidget* w) {
  const QPoint o = w->mapTo(w->window(), QPoint(0, 0));
  int first = -1, last = -1;
  for (int x = 0; x < w->width(); ++x)
    for (int y = 0; y < w->height(); ++y)
      if (a.at(o.x() + x, o.y() + y) != b.at(o.x() + x, o.y() + y)) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  return {first, last};
}

TEST_F(PlacedDialogs, DeclaredBarsTheScreenShowsTheBarsWhereTheyStand) {
  gui::dialog_load(bars);
  gui::dialog_show_modeless();
  klvr_gui_test::Modal d = klvr_gui_test::loaded_dialog(600);
  gui::dialog_put_integer(12, 0);
  gui::dialog_put_integer(10, -50);
  const gui::Image empty = d.grab();
  // The progress bar filled to a quarter of its range: the picture changes
  // over its first quarter only.
  gui::dialog_put_integer(12, 50);
  const gui::Image quarter = d.grab();
  QWidget* bar = control<QProgressBar>(12);
  const auto [pf, pl] = changed_columns(empty, quarter, bar);
  ASSERT_GE(pf, 0) << "the progress bar's picture did not change";
  EXPECT_LT(pf, bar->width() / 8);
  EXPECT_GT(pl, bar->width() / 8);
  EXPECT_LT(pl, bar->width() * 3 / 8);
  // The track bar's handle from its left end to the middle leaves the
  // right quarter as it was; from the middle to the right end, the left
  // quarter.
  QWidget* track = control<QSlider>(10);
  gui::dialog_put_integer(10, 0);
  const gui::Image middle = d.grab();
  gui::dialog_put_integer(10, 50);
  const gui::Image right = d.grab();
  const auto [lf, ll] = changed_columns(quarter, middle, track);
  ASSERT_GE(lf, 0) << "the track bar's picture did not change";
  EXPECT_LT(lf, track->width() / 4);
  EXPECT_LT(ll, track->width() * 3 / 4);
  const auto [rf, rl] = changed_columns(middle, right, track);
  ASSERT_GE(rf, 0) << "the track bar's picture did not change";
  EXPECT_GT(rf, track->width() / 4);
  EXPECT_GT(rl, track->width() * 3 / 4);
  gui::dialog_unload(600);
}

}  // namespace
