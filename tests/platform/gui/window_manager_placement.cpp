// Windows and dialogs on a real X server with a window manager (the build
// runs this file under tests/support/under_window_manager.sh, 1600 x 1000):
// each stands with the manager's frame inside the screen's available area,
// however the program opens it: near the bottom and grown after it opened
// (as a profile window is), moved to the top edge at once (before the
// manager framed it), larger than the screen, moved past its edge, and a
// dialog placed in the root's body.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QWidget>

#include <optional>

#include "platform/gui/dialogs.h"
#include "platform/gui/gui.h"
#include "platform/gui/panes.h"
#include "platform/gui/placement.h"
#include "tests/support/gui_driver.h"

namespace {

// Lets the toolkit and the window manager work for a while (the manager
// frames, places and constrains windows in its own time).
void settle(int ms = 600) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

QWidget* window_titled(const char* title) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->windowTitle() == title) return w;
  return nullptr;
}

void expect_inside(const char* title) {
  SCOPED_TRACE(title);
  QWidget* w = window_titled(title);
  ASSERT_NE(w, nullptr);
  // The manager frames and places a window in its own time: on a loaded
  // machine that can take longer than the settle.
  QElapsedTimer t;
  t.start();
  while ((w->frameGeometry() == w->geometry() || !w->screen()->availableGeometry().contains(w->frameGeometry())) &&
         t.elapsed() < 10000)
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  const QRect avail = w->screen()->availableGeometry();
  const QRect f = w->frameGeometry();
  EXPECT_NE(f, w->geometry()) << "framed by the manager";
  EXPECT_TRUE(avail.contains(f)) << f.x() << "," << f.y() << " " << f.width() << "x" << f.height() << " in "
                                 << avail.width() << "x" << avail.height();
}

TEST(WindowPlacement, WindowsAndDialogsStandInsideTheScreen) {
  klvr_gui_test::start();
  gui::root_open("Placement root", 800, 600);
  settle();
  expect_inside("Placement root");

  // Near the bottom, then grown by its content after it opened.
  const int grown = gui::child_open("Grown window", 400, 400);
  gui::window_move(grown, 2, 590);
  settle();
  gui::content_resize(grown, 400, 500);
  settle();
  expect_inside("Grown window");

  // Moved to the top edge as soon as it opened, before the manager framed
  // it (as a file-information window is, again at every load): its frame,
  // which the manager puts above the body, is brought down onto the screen.
  for (int load = 1; load <= 2; ++load) {
    SCOPED_TRACE(load);
    const int top = gui::child_open("Top window", 120, 600);
    gui::window_move(top, 100, 0);
    settle();
    expect_inside("Top window");
    gui::child_close(top);
    settle(200);
  }

  // Larger than the screen: shrunk to it, no more.
  gui::child_open("Large window", 1400, 2200);
  settle();
  expect_inside("Large window");
  const QWidget* large = window_titled("Large window");
  ASSERT_NE(large, nullptr);
  EXPECT_GT(large->height(), 800);

  // Moved past the right edge.
  const int moved = gui::child_open("Moved window", 300, 300);
  settle();
  gui::window_move(moved, 1500, 100);
  settle();
  expect_inside("Moved window");

  // A modeless dialog in the root's body.
  static const gui::ControlDecl controls[] = {{1901, gui::ControlKind::label, "A form of some size"}};
  static const gui::DialogDecl decl{190, "Placed dialog", controls};
  gui::dialog_load(decl);
  gui::dialog_show_modeless();
  ASSERT_TRUE(gui::dialog_place_in(0));
  settle();
  expect_inside("Placed dialog");
  gui::dialog_unload();

  gui::finish();
}

// A form shown as the body of a window opened at another size (as Sievra
// and Orbitra open theirs): the window takes the form's size every time,
// not the first size the manager may carry out late.
TEST(WindowPlacement, AFormAsBodyHasItsSizeEveryTime) {
  klvr_gui_test::start();
  static const gui::ControlDecl controls[] = {
      {1901, gui::ControlKind::group, "A form taller than the first window"},
      {1902, gui::ControlKind::label, "First field:"},
      {1903, gui::ControlKind::edit, ""},
      {1904, gui::ControlKind::label, "Second field:"},
      {1905, gui::ControlKind::edit, ""},
      {1906, gui::ControlKind::label, "Third field:"},
      {1907, gui::ControlKind::edit, ""},
      {1908, gui::ControlKind::push, "Run"},
      {1909, gui::ControlKind::push, "Exit"},
  };
  static const gui::DialogDecl decl{191, "Form as body", controls};
  std::optional<QSize> sized;
  for (int start = 1; start <= 8; ++start) {
    SCOPED_TRACE(start);
    gui::root_open("Form root", 640, 120);
    gui::dialog_load(decl);
    ASSERT_TRUE(gui::dialog_show_as_body(0));
    settle(800);
    const QWidget* w = window_titled("Form as body");
    ASSERT_NE(w, nullptr);
    EXPECT_NE(w->size(), QSize(640, 120));
    if (!sized) sized = w->size();
    EXPECT_EQ(w->size(), *sized);
    gui::dialog_unload();
  }
  gui::finish();
}

}  // namespace
