// OpenGL child windows: the caller's drawing shown and grabbed, the view's
// mouse, wheel and resize messages in the window's units, and the close
// button asking instead of closing. Runs on an X server (xvfb-run).
// ctest-labels: gl
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QOpenGLWidget>
#include <QWheelEvent>

#include "platform/gui/gl_window.h"
#include "platform/gui/gui.h"
#include "platform/gui/window_bars.h"
#include "tests/support/gui_driver.h"

namespace {

QOpenGLWidget* view() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* v = w->findChild<QOpenGLWidget*>()) return v;
  return nullptr;
}

// The messages of a type for the window, the queue emptied.
std::vector<gui::Message> drain(int window) {
  std::vector<gui::Message> out;
  for (gui::Message m = gui::poll_message(); m.type != gui::msg_none; m = gui::poll_message())
    if (m.window == window) out.push_back(m);
  return out;
}

class GuiGlWindow : public ::testing::Test {
 protected:
  void SetUp() override { klvr_gui_test::start(); }
  void TearDown() override { gui::finish(); }
};

TEST_F(GuiGlWindow, DrawingShownAndGrabbed) {
  const int w = gui::gl_window_open("Model", 320, 240);
  ASSERT_NE(w, 0) << "no OpenGL: run under xvfb-run";
  const int vw = gui::gl_window_view_width(w), vh = gui::gl_window_view_height(w);
  ASSERT_GT(vw, 100);
  ASSERT_GT(vh, 100);
  ASSERT_TRUE(gui::gl_window_begin(w));
  glViewport(0, 0, vw, vh);
  glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  // A red square over the left half's lower half.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0.0, 1.0, 0.0, 1.0, -1.0, 1.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glColor3f(1.0f, 0.0f, 0.0f);
  glRectf(0.0f, 0.0f, 0.5f, 0.5f);
  gui::gl_window_end(w);
  const gui::Image img = gui::gl_window_grab(w);
  ASSERT_EQ(img.width, vw);
  ASSERT_EQ(img.height, vh);
  EXPECT_EQ(img.at(5, vh - 5), 0xff0000u);       // bottom left
  EXPECT_EQ(img.at(vw - 5, 5), 0x0000ffu);       // top right
  EXPECT_EQ(img.at(vw / 4, vh / 4), 0x0000ffu);  // top left
  EXPECT_FALSE(gui::gl_window_begin(w + 1000));
  gui::child_close(w);
  EXPECT_FALSE(gui::window_exists(w));
}

TEST_F(GuiGlWindow, MouseWheelResizeAndCloseMessages) {
  const int w = gui::gl_window_open("Model", 400, 300);
  ASSERT_NE(w, 0) << "no OpenGL: run under xvfb-run";
  gui::gl_window_units(w, 0.0f, 0.0f, 1200.0f, 800.0f);
  QOpenGLWidget* v = view();
  ASSERT_NE(v, nullptr);
  drain(w);
  const QPointF centre(v->width() / 2.0, v->height() / 2.0);
  QMouseEvent press(QEvent::MouseButtonPress, centre, v->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(v, &press);
  QWheelEvent away(centre, v->mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
  QApplication::sendEvent(v, &away);
  QWheelEvent towards(centre, v->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
  QApplication::sendEvent(v, &towards);
  // Moves and releases only when enabled, as they are taken: the move
  // made while off is dropped, the one taken while on arrives.
  QMouseEvent move(QEvent::MouseMove, centre, v->mapToGlobal(centre), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(v, &move);
  std::vector<gui::Message> got = drain(w);
  gui::enable_message(gui::msg_mouse_move, true);
  QApplication::sendEvent(v, &move);
  for (const gui::Message& m : drain(w)) got.push_back(m);
  gui::enable_message(gui::msg_mouse_move, false);
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].type, gui::msg_mouse_down);
  EXPECT_EQ(got[0].value1, 1);
  EXPECT_NEAR(got[0].gx, 600.0f, 1200.0f / v->width() + 1e-3f);
  EXPECT_NEAR(got[0].gy, 400.0f, 800.0f / v->height() + 1e-3f);
  EXPECT_EQ(got[1].value1, 4);
  EXPECT_EQ(got[2].value1, 5);
  EXPECT_EQ(got[3].type, gui::msg_mouse_move);
  // A resize reports the view's new size.
  gui::window_resize(w, 500, 420);
  for (int i = 0; i < 20; ++i) QApplication::processEvents();
  got = drain(w);
  bool resized = false;
  for (const gui::Message& m : got)
    if (m.type == gui::msg_resize && m.value1 == gui::gl_window_view_width(w) && m.value2 == gui::gl_window_view_height(w))
      resized = true;
  EXPECT_TRUE(resized);
  // The close button asks; the window stays until the program closes it.
  QCloseEvent close;
  QApplication::sendEvent(v->window(), &close);
  got = drain(w);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].type, gui::msg_close_request);
  EXPECT_TRUE(gui::window_exists(w));
  gui::child_close(w);
  EXPECT_FALSE(gui::window_exists(w));
}

}  // namespace
