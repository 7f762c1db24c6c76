// Status-bar parts placed in pixels (see status_parts.h): labels placed
// by hand in the root window's status bar, kept as the bar's parts, so
// that status_put and status_text reach them.
#include "platform/gui/status_parts.h"

#include <QLabel>
#include <QStatusBar>

#include "platform/gui/qt/state.h"

namespace gui::qt {

void place_status_parts(QStatusBar* sb, std::span<const StatusPlace> parts, BarState& b) {
  for (auto& l : b.parts) delete l.data();
  b.parts.clear();
  sb->setSizeGripEnabled(false);
  const int h = sb->fontMetrics().height() + 6;
  sb->setMinimumHeight(h);
  for (const StatusPlace& p : parts) {
    auto* l = new QLabel(sb);
    l->setObjectName(QString("status") + QString::number(b.parts.size() + 1));
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setGeometry(p.x, 0, std::max(0, p.width), h);
    l->setVisible(p.width > 0);
    b.parts.emplace_back(l);
  }
}

}  // namespace gui::qt

namespace gui {

using namespace gui::qt;

namespace {
QStatusBar* root_status_bar() {
  WindowRec* root = window(0);
  auto* mw = root ? qobject_cast<QMainWindow*>(root->widget.data()) : nullptr;
  return mw ? mw->statusBar() : nullptr;
}
}  // namespace

void status_bar_place(std::span<const StatusPlace> parts) {
  QStatusBar* sb = root_status_bar();
  if (!sb) return;
  place_status_parts(sb, parts, bar_state());
}

bool status_part_geometry(int part, int& x, int& width) {
  auto& p = bar_state().parts;
  if (part < 1 || part > static_cast<int>(p.size()) || !p[part - 1]) return false;
  x = p[part - 1]->x();
  width = p[part - 1]->width();
  return true;
}

int status_bar_width() {
  QStatusBar* sb = root_status_bar();
  return sb ? sb->width() : 0;
}

}  // namespace gui
