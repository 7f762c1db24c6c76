// OpenGL child windows: a QOpenGLWidget in a child window's body.
#include <GL/gl.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLayout>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QPlainTextEdit>
#include <QWheelEvent>

#include <cmath>

#include "platform/gui/gl.h"
#include "platform/gui/gl_window.h"
#include "platform/gui/qt/state.h"

namespace gui {

using namespace gui::qt;

namespace {

// Holds the picture but draws nothing itself: callers draw between gl_window_begin and
// gl_window_end, and the view turns Qt's events into messages carrying its window handle.
class GlView : public QOpenGLWidget {
 public:
  GlView(int handle, QWidget* parent) : QOpenGLWidget(parent), handle(handle) {
    QSurfaceFormat fmt;
    fmt.setRenderableType(QSurfaceFormat::OpenGL);
    fmt.setProfile(QSurfaceFormat::CompatibilityProfile);
    fmt.setVersion(2, 1);
    fmt.setDepthBufferSize(24);
    fmt.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    setFormat(fmt);
    setMouseTracking(true);
    setUpdateBehavior(QOpenGLWidget::PartialUpdate);  // keeps what the caller drew
  }
  int handle;
  // Left, bottom, right and top of the view in the program's units, used for the mouse positions.
  float units[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  // The pixels read at the last gl_window_end, which gl_window_grab hands out.
  Image shown;

 protected:
  // Left empty so that a repaint by Qt keeps the picture already in the framebuffer.
  void paintGL() override {}
  void resizeGL(int w, int h) override { post_message(Message{msg_resize, handle, w, h}); }
  void showEvent(QShowEvent* e) override {
    QOpenGLWidget::showEvent(e);
    post_message(Message{msg_expose, handle});
  }
  void mousePressEvent(QMouseEvent* e) override { post_message(mouse(msg_mouse_down, e->position(), button_code(e->button()))); }
  void mouseReleaseEvent(QMouseEvent* e) override {
    // Releases and moves are posted only while the program has them switched on; presses are
    // always posted.
    if (message_state().up_enabled) post_message(mouse(msg_mouse_up, e->position(), button_code(e->button())));
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (message_state().move_enabled) post_message(mouse(msg_mouse_move, e->position(), 0));
  }
  void wheelEvent(QWheelEvent* e) override {
    // A turn of the wheel arrives as a press of button 4 (up) or 5 (down), with no release.
    post_message(mouse(msg_mouse_down, e->position(), e->angleDelta().y() > 0 ? 4 : 5));
  }

 private:
  // The centre of the pixel under the pointer in the window's units.
  Message mouse(int type, const QPointF& pos, int button) const {
    Message m{type, handle, button};
    const float px = std::floor(static_cast<float>(pos.x())) + 0.5f, py = std::floor(static_cast<float>(pos.y())) + 0.5f;
    const float w = static_cast<float>(std::max(1, width())), h = static_cast<float>(std::max(1, height()));
    // Qt's y runs down and the units run up. In a view 200 pixels high with units 0 to 1, the top
    // row has its centre at 0.5 and gives 1 - 0.5 / 200 = 0.9975.
    m.gx = units[0] + (units[2] - units[0]) * px / w;
    m.gy = units[3] - (units[3] - units[1]) * py / h;
    return m;
  }
};

// The close button asks; the program decides.
class AskOnClose : public QObject {
 public:
  AskOnClose(QObject* parent, int handle) : QObject(parent), handle(handle) {}
  int handle;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::Close) return false;
    // Returning true as well keeps the event from the window, which stays open until the program
    // acts on the message.
    e->ignore();
    post_message(Message{msg_close_request, handle});
    return true;
  }
};

// Null for an unknown handle and for a window without an OpenGL view; the functions below rely on
// it to do nothing then.
GlView* view_of(int handle) {
  WindowRec* r = window(handle);
  if (!r || !r->body) return nullptr;
  return r->body->findChild<GlView*>();
}

}  // namespace

int gl_window_open(std::string_view title, int width, int height) {
  const int h = child_open(title, height, width);
  WindowRec* r = window(h);
  if (!r || !r->body) return 0;
  // The body's text view gives way to the OpenGL view.
  if (r->text) {
    delete r->text.data();
    r->text = nullptr;
  }
  auto* view = new GlView(h, r->body);
  r->body->layout()->addWidget(view);
  // The window's widget is the filter's parent and deletes it along with itself.
  r->widget->installEventFilter(new AskOnClose(r->widget, h));
  view->show();
  // The context exists once the view has been exposed.
  QElapsedTimer t;
  // Events must run for the view to be shown and get its context, so other handlers may be called
  // during this wait of up to five seconds.
  t.start();
  while (!view->isValid() && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  if (!view->isValid() || !view->context()) {
    // Without a context the half-made window is closed again and 0 reports the failure.
    child_close(h);
    return 0;
  }
  return h;
}

void gl_window_units(int handle, float left, float bottom, float right, float top) {
  if (GlView* v = view_of(handle)) {
    v->units[0] = left;
    v->units[1] = bottom;
    v->units[2] = right;
    v->units[3] = top;
  }
}

int gl_window_view_width(int handle) {
  GlView* v = view_of(handle);
  return v ? v->width() : 0;
}
int gl_window_view_height(int handle) {
  GlView* v = view_of(handle);
  return v ? v->height() : 0;
}

// On true the view's context is current, and drawing may follow until gl_window_end.
bool gl_window_begin(int handle) {
  GlView* v = view_of(handle);
  if (!v || !v->isValid()) return false;
  v->makeCurrent();
  return true;
}

void gl_window_end(int handle) {
  GlView* v = view_of(handle);
  if (!v || !v->isValid()) return;
  glFinish();
  // The framebuffer counts device pixels: a view 300 wide at a ratio of 1.5 is read as 450.
  const int w = static_cast<int>(std::lround(v->width() * v->devicePixelRatioF()));
  const int h = static_cast<int>(std::lround(v->height() * v->devicePixelRatioF()));
  // The pixels must be read while the context is still current, hence before doneCurrent.
  v->shown = gl_read_pixels(w, h);
  v->doneCurrent();
  v->update();
}

// An empty image if there is no view or nothing has been finished in it yet.
Image gl_window_grab(int handle) {
  GlView* v = view_of(handle);
  return v ? v->shown : Image{};
}

}  // namespace gui
