// Cursors of windows over Qt: the standard shapes as Qt's cursors, image
// cursors as pixmap cursors, set on the window's widget (its content and
// panes inherit it).
#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <QVariant>

#include <map>

#include "platform/gui/cursors.h"
#include "platform/gui/qt/state.h"

namespace gui {

using namespace gui::qt;

namespace {

std::map<int, QCursor>& image_cursors() {
  static std::map<int, QCursor> c;
  return c;
}
// The shape set is kept on the widget, so it goes with the window.
constexpr const char* shape_property = "klvr_cursor_shape";

Qt::CursorShape qt_shape(int shape) {
  static const Qt::CursorShape table[cursor_shape_count] = {
      Qt::ArrowCursor,     Qt::IBeamCursor,     Qt::WaitCursor,    Qt::CrossCursor,       Qt::UpArrowCursor,
      Qt::ArrowCursor,     Qt::SizeFDiagCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor, Qt::SizeVerCursor,
      Qt::SizeAllCursor,   Qt::ForbiddenCursor, Qt::PointingHandCursor, Qt::BusyCursor, Qt::WhatsThisCursor};
  return table[shape];
}

}  // namespace

int cursor_from_image(std::span<const std::uint8_t> bytes, int hot_x, int hot_y) {
  QImage img;
  if (!img.loadFromData(bytes.data(), static_cast<int>(bytes.size()))) return -1;
  const int shape = 100 + static_cast<int>(image_cursors().size());
  image_cursors().emplace(shape, QCursor(QPixmap::fromImage(img), hot_x, hot_y));
  return shape;
}

bool window_set_cursor(int window, int shape) {
  WindowRec* r = qt::window(window);
  if (!r || !r->widget) return false;
  if (shape >= 0 && shape < cursor_shape_count) {
    r->widget->setCursor(QCursor(qt_shape(shape)));
  } else if (auto it = image_cursors().find(shape); it != image_cursors().end()) {
    r->widget->setCursor(it->second);
  } else {
    return false;
  }
  r->widget->setProperty(shape_property, shape);
  return true;
}

int window_cursor(int window) {
  WindowRec* r = qt::window(window);
  if (!r || !r->widget) return -1;
  const QVariant v = r->widget->property(shape_property);
  return v.isValid() ? v.toInt() : static_cast<int>(cursor_arrow);
}

}  // namespace gui
