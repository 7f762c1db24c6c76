// Placing windows (see placement.h).
#include "platform/gui/placement.h"

#include <QApplication>

#include "platform/gui/qt/state.h"

namespace gui {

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

}  // namespace gui
