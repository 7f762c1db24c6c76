// Scroll-bar controls placed in a window's content (see scrollbars.h).
#include "platform/gui/scrollbars.h"

#include <QApplication>
#include <QMainWindow>
#include <QScrollBar>
#include <QStyle>

#include <map>

#include "platform/gui/qt/state.h"

namespace gui {

using namespace gui::qt;

namespace {

struct Bars {
  std::map<int, QPointer<QScrollBar>> bars;
  int next = 1;
};
Bars& bars() {
  static Bars b;
  return b;
}

QScrollBar* bar(int handle) {
  auto it = bars().bars.find(handle);
  return it == bars().bars.end() ? nullptr : it->second.data();
}

}  // namespace

int scrollbar_extent() {
  init();
  return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

int scrollbar_place(int window, bool vertical, int x, int y, int width, int height) {
  QWidget* content = content_of(window);
  if (!content) return 0;
  auto* b = new QScrollBar(vertical ? Qt::Vertical : Qt::Horizontal, content);
  const int handle = bars().next++;
  b->setObjectName(QString("scrollbar") + QString::number(handle));
  b->setGeometry(x, y, width, height);
  b->show();
  b->raise();
  QObject::connect(b, &QScrollBar::valueChanged, b, [handle, b](int value) {
    if (b->property("quiet").toBool()) return;
    post_message(Message{msg_scroll, 0, handle, value});
  });
  bars().bars[handle] = b;
  return handle;
}

bool scrollbar_move(int handle, int x, int y, int width, int height) {
  QScrollBar* b = bar(handle);
  if (!b) return false;
  b->setGeometry(x, y, width, height);
  b->update();
  return true;
}

void scrollbar_close(int handle) {
  delete bar(handle);
  bars().bars.erase(handle);
}

bool scrollbar_exists(int handle) { return bar(handle) != nullptr; }

void scrollbar_set(int handle, int minimum, int maximum, int value) {
  QScrollBar* b = bar(handle);
  if (!b) return;
  b->setProperty("quiet", true);
  b->setRange(minimum, std::max(minimum, maximum));
  b->setValue(value);
  b->setProperty("quiet", false);
}

bool scrollbar_get(int handle, int& minimum, int& maximum, int& value) {
  QScrollBar* b = bar(handle);
  if (!b) return false;
  minimum = b->minimum();
  maximum = b->maximum();
  value = b->value();
  return true;
}

bool scrollbar_geometry(int handle, int& x, int& y, int& width, int& height) {
  QScrollBar* b = bar(handle);
  if (!b) return false;
  x = b->x();
  y = b->y();
  width = b->width();
  height = b->height();
  return true;
}

}  // namespace gui
