// Placing windows (see placement.h).
#include "platform/gui/placement.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVariant>

#include <algorithm>

#include "platform/gui/qt/controls.h"
#include "platform/gui/qt/state.h"

namespace gui {

namespace qt {

namespace {

// The frame the window manager puts around a window: the window's own once
// it is framed, before that the frame of another window on show (the
// first showing of a window comes before its frame).
QMargins margins(const QWidget& v) {
  const QRect f = v.frameGeometry(), g = v.geometry();
  return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
}

QMargins frame_of(const QWidget& w) {
  if (const QMargins m = margins(w); !m.isNull()) return m;
  for (const QWidget* v : QApplication::topLevelWidgets())
    if (v != &w && v->isVisible() && v->windowType() == Qt::Window)
      if (const QMargins m = margins(*v); !m.isNull()) return m;
  return {};
}

// The window with its frame inside the available area of its screen:
// moved in, and shrunk only when it is larger than that area (then with
// its frame to the area). A window as large as the area keeps its size,
// its title bar on the area and only its frame's edges past it.
void check_when_framed(QWidget& w);

void fit_on_screen(QWidget& w) {
  const QScreen* sc = w.screen() ? w.screen() : QGuiApplication::primaryScreen();
  if (!sc) return;
  const QRect avail = sc->availableGeometry();
  const QMargins m = frame_of(w);
  const bool wide = w.width() > avail.width(), tall = w.height() > avail.height();
  if (wide || tall)
    w.resize(wide ? std::max(1, avail.width() - m.left() - m.right()) : w.width(),
             tall ? std::max(1, avail.height() - m.top() - m.bottom()) : w.height());
  const QPoint at = w.frameGeometry().topLeft();
  const int fw = w.width() + m.left() + m.right(), fh = w.height() + m.top() + m.bottom();
  const int x = fw > avail.width() ? avail.left() : std::clamp(at.x(), avail.left(), avail.left() + avail.width() - fw);
  const int y = fh > avail.height() ? avail.top() : std::clamp(at.y(), avail.top(), avail.top() + avail.height() - fh);
  if (x != at.x() || y != at.y()) w.move(x, y);
  if (margins(w).isNull()) check_when_framed(w);
}

// A window placed before the manager framed it was placed with a frame it
// does not have yet: where the manager then puts the frame (above the body
// placed, by its title bar) may stand past the screen's edge, and the
// manager tells of the frame by a property the toolkit reads only when it
// is asked, with no event to the window. So the window is looked at again
// every 25 ms until it has its frame (ten seconds at the most, by the
// clock: a manager on a loaded machine can take seconds), and placed once
// more then. Only under an X window system: elsewhere no manager
// frames the windows the layer makes.
constexpr const char* awaiting_frame = "klvr_awaiting_frame";
void check_when_framed(QWidget& w) {
  if (QGuiApplication::platformName() != "xcb" || w.property(awaiting_frame).toBool()) return;
  w.setProperty(awaiting_frame, true);
  auto* timer = new QTimer(&w);
  timer->setInterval(25);
  QElapsedTimer since;
  since.start();
  QObject::connect(timer, &QTimer::timeout, &w, [timer, since, target = QPointer<QWidget>(&w)]() mutable {
    const bool given_up = !target || !target->isVisible() || since.elapsed() > 10000;
    if (!given_up && margins(*target).isNull()) return;
    timer->stop();
    timer->deleteLater();
    if (!target) return;
    target->setProperty(awaiting_frame, false);
    if (!given_up) fit_on_screen(*target);
  });
  timer->start();
}

// Windows, dialogs and tool windows as they are shown, as they are resized
// (also by the program after showing them), where the window manager
// first places them and where it carries out a move the program asked
// for; menus, lists of combos and tips place themselves. A window the
// user moves later is left where it is put.
// The manager may carry out a move asked for before it framed the window
// after it has placed the window by its own rule (so on a loaded
// machine): the body then stands where the program put it, with the frame
// above it past the screen's edge. A move of the manager's that brings the
// body to where the program last put it is therefore that move carried
// out, and the window is fitted again; a move to anywhere else after the
// first is the user's.
constexpr const char* placing = "klvr_being_placed";
constexpr const char* asked_at = "klvr_moved_to";
class OnScreen : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* o, QEvent* e) override {
    const QEvent::Type type = e->type();
    if ((type != QEvent::Show && type != QEvent::Resize && type != QEvent::Move) || !o->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(o);
    const Qt::WindowType t = w->windowType();
    if (!w->isWindow() || (t != Qt::Window && t != Qt::Dialog && t != Qt::Tool) || !w->isVisible()) return false;
    if (type == QEvent::Show) w->setProperty(placing, true);
    if (type == QEvent::Move) {
      if (!e->spontaneous()) {
        w->setProperty(asked_at, w->geometry().topLeft());
        return false;
      }
      const QVariant asked = w->property(asked_at);
      const bool carried_out = asked.isValid() && asked.toPoint() == w->geometry().topLeft();
      if (!w->property(placing).toBool() && !carried_out) return false;
      w->setProperty(placing, false);
      if (carried_out) w->setProperty(asked_at, QVariant());
    }
    fit_on_screen(*w);
    return false;
  }
};

}  // namespace

void keep_windows_on_screen() {
  static QPointer<OnScreen> filter;
  if (filter || !QApplication::instance()) return;
  filter = new OnScreen(QApplication::instance());
  QApplication::instance()->installEventFilter(filter);
}

}  // namespace qt

using namespace qt;

namespace {
QWidget* top_of(int handle) {
  WindowRec* r = window(handle);
  return r && r->widget ? r->widget->window() : nullptr;
}
}  // namespace

bool window_move(int handle, int x, int y) {
  QWidget* w = top_of(handle);
  if (!w) return false;
  w->move(x, y);
  if (w->isVisible()) fit_on_screen(*w);
  return true;
}

int window_x(int handle) {
  QWidget* w = top_of(handle);
  return w ? w->x() : 0;
}

int window_y(int handle) {
  QWidget* w = top_of(handle);
  return w ? w->y() : 0;
}

bool window_raise(int handle) {
  QWidget* w = top_of(handle);
  if (!w) return false;
  w->show();
  w->raise();
  w->activateWindow();
  w->setFocus(Qt::OtherFocusReason);
  return true;
}

bool window_flash(int handle, bool only_if_inactive) {
  QWidget* w = top_of(handle);
  if (!w) return false;
  if (only_if_inactive && w->isActiveWindow()) return true;
  QApplication::alert(w, 500);
  return true;
}

bool window_set_on_top(int handle, bool on) {
  QWidget* w = top_of(handle);
  if (!w) return false;
  const bool shown = w->isVisible();
  w->setWindowFlag(Qt::WindowStaysOnTopHint, on);  // hides the window
  if (shown) w->show();
  return true;
}

bool window_on_top(int handle) {
  QWidget* w = top_of(handle);
  return w && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

bool window_repaint(int handle) {
  WindowRec* r = window(handle);
  if (!r || !r->widget) return false;
  flush_text();
  r->widget->repaint();
  return true;
}

bool dialog_place_in(int handle) {
  DeclaredDialog* d = current_dialog();
  QWidget* w = top_of(handle);
  if (!d || !w) return false;
  // Where the window is now (a window manager may still be placing it).
  QCoreApplication::processEvents();
  const auto* main = qobject_cast<QMainWindow*>(w);
  const QWidget* body = main && main->centralWidget() ? main->centralWidget() : w;
  DeclaredDialog& t = d->top();
  const QPoint at = body->mapToGlobal(QPoint(0, 0));
  t.move(at);
  // A window manager frames the dialog in its own time and may shift it by
  // its title bar then: once framed, its frame goes where it was meant to.
  QElapsedTimer waited;
  waited.start();
  while (t.frameGeometry() == t.geometry() && waited.elapsed() < 300)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  if (t.frameGeometry().topLeft() != at) t.move(at);
  // No taller than the room below that corner (its body scrolls), so that
  // keeping it on the screen never lifts it over the menu bar.
  if (const QScreen* sc = t.screen()) {
    const QRect avail = sc->availableGeometry();
    const QMargins m = frame_of(t);
    const int room = avail.top() + avail.height() - at.y() - m.top() - m.bottom();
    if (t.height() > room && room >= t.minimumSizeHint().height()) t.resize(t.width(), room);
  }
  fit_on_screen(t);
  return true;
}

}  // namespace gui
