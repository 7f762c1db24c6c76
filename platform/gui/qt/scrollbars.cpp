// Scroll-bar controls placed in a window's content (see scrollbars.h).
#include "platform/gui/scrollbars.h"

#include <QApplication>
#include <QBoxLayout>
#include <QGridLayout>
#include <QMainWindow>
#include <QScrollBar>
#include <QStyle>

#include <map>

#include "platform/gui/qt/state.h"

namespace gui {

using namespace gui::qt;

namespace {

// Handles start at 1 and are not used again, so 0 can stand for no bar. Qt deletes a bar with its
// parent widget; the QPointer then turns null while the entry stays until scrollbar_close.
struct Bars {
  std::map<int, QPointer<QScrollBar>> bars;
  int next = 1;
};
Bars& bars() {
  static Bars b;
  return b;
}

// Null both for an unknown handle and for a bar that went with its parent, so callers need one
// test only.
QScrollBar* bar(int handle) {
  auto it = bars().bars.find(handle);
  return it == bars().bars.end() ? nullptr : it->second.data();
}

}  // namespace

int scrollbar_extent() {
  init();
  return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

namespace {

// A new bar in the parent, with its handle, reporting the user's changes.
int make_bar(QWidget* parent, bool vertical, QScrollBar*& made) {
  auto* b = new QScrollBar(vertical ? Qt::Vertical : Qt::Horizontal, parent);
  const int handle = bars().next++;
  b->setObjectName(QString("scrollbar") + QString::number(handle));
  // Qt emits valueChanged for changes made by the program too; the "quiet" property, set by
  // scrollbar_set, keeps those from being posted as the user's scrolling.
  QObject::connect(b, &QScrollBar::valueChanged, b, [handle, b](int value) {
    if (b->property("quiet").toBool()) return;
    post_message(Message{msg_scroll, 0, handle, value});
  });
  bars().bars[handle] = b;
  made = b;
  return handle;
}

// A child's own bars by window: vertical and horizontal.
std::map<int, std::pair<int, int>>& own_bars() {
  static std::map<int, std::pair<int, int>> m;
  return m;
}

// The grid around a child's body that holds its own bars, made on first
// use in the body's place of the frame.
QGridLayout* bar_grid(WindowRec& r) {
  QWidget* body = r.body;
  QWidget* holder = body->parentWidget();
  // The name marks a holder made below, whose layout is the grid; the static cast rests on that.
  if (holder && holder->objectName() == "barred") return static_cast<QGridLayout*>(holder->layout());
  auto* frame = qobject_cast<QBoxLayout*>(r.widget->layout());
  if (!frame) return nullptr;
  // The place is noted before the body is taken out, so that the holder goes in at the same spot
  // between the window's other bars.
  const int at = frame->indexOf(body);
  if (at < 0) return nullptr;
  frame->removeWidget(body);
  auto* barred = new QWidget(r.widget);
  barred->setObjectName("barred");
  auto* grid = new QGridLayout(barred);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  // Changing the parent hides a widget, hence the show() calls below.
  body->setParent(barred);
  grid->addWidget(body, 0, 0);
  frame->insertWidget(at, barred, 1);
  barred->show();
  body->show();
  return grid;
}

}  // namespace

// The bar stands at a fixed place outside any layout, raised above its siblings; 0 when the window
// has no content.
int scrollbar_place(int window, bool vertical, int x, int y, int width, int height) {
  QWidget* content = content_of(window);
  if (!content) return 0;
  QScrollBar* b = nullptr;
  const int handle = make_bar(content, vertical, b);
  b->setGeometry(x, y, width, height);
  b->show();
  b->raise();
  return handle;
}

// Shows or removes one of a child's own bars. Asking again for a bar on show gives the same
// handle.
int window_scrollbar(int window, bool vertical, bool shown) {
  WindowRec* r = qt::window(window);
  if (!r || !r->child || !r->body || !r->widget) return 0;
  auto& own = own_bars()[window];
  // A reference into the map, so assigning to it below updates the record; a new entry starts as
  // 0, no bar.
  int& handle = vertical ? own.first : own.second;
  if (!shown) {
    if (QScrollBar* b = bar(handle)) {
      // The holder is fetched first, as closing deletes the bar. Activating the layouts then gives
      // the body its new size at once, not at a later event.
      QWidget* holder = b->parentWidget();
      scrollbar_close(handle);
      if (holder && holder->layout()) holder->layout()->activate();
      if (r->widget->layout()) r->widget->layout()->activate();
    }
    handle = 0;
    return 0;
  }
  if (bar(handle)) return handle;
  QGridLayout* grid = bar_grid(*r);
  if (!grid) return 0;
  QScrollBar* b = nullptr;
  handle = make_bar(grid->parentWidget(), vertical, b);
  // The body is in cell (0, 0), the vertical bar to its right, the horizontal one below; the
  // corner (1, 1) stays empty.
  if (vertical) grid->addWidget(b, 0, 1);
  else grid->addWidget(b, 1, 0);
  b->show();
  grid->activate();
  if (r->widget->layout()) r->widget->layout()->activate();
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

// The range is set before the value, which Qt clamps to the range in force: going from 0..100 to
// 0..500 with value 300, the other order would stop at 100. A maximum below the minimum is raised
// to it.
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

// The position is relative to the bar's parent widget; the outputs are left alone when there is no
// such bar.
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
