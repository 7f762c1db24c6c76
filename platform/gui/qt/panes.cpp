// Panes placed by rectangle, the drawing area of a window with its pixel
// mouse messages, content sizes, titles and icons, move and focus
// messages, stacking order (see panes.h).
#include "platform/gui/panes.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QLayout>
#include <QMainWindow>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPixmap>

#include <algorithm>
#include <cmath>

#include "platform/gui/qt/state.h"

namespace gui::qt {

// Finds the widget that panes are placed in and pixels are counted from. A window's own body comes
// first, then the central widget of the enclosing main window, then the body of the child window a
// pane sits in, and last the top-level widget itself. Null for an unknown handle, or for a main
// window without a central widget.
QWidget* content_of(int window) {
  // The parameter hides the function of the same name, hence the qualified call here and below.
  WindowRec* r = qt::window(window);
  if (!r || !r->widget) return nullptr;
  if (r->body) return r->body;
  QWidget* top = r->widget->window();
  if (auto* mw = qobject_cast<QMainWindow*>(top)) return mw->centralWidget();
  // A pane of a child window: the child's body.
  for (auto& [h, rec] : window_state().windows)
    if (rec.widget == top && rec.body) return rec.body;
  return top;
}

namespace {

int keys_of(Qt::MouseButtons held, Qt::KeyboardModifiers mods) {
  int k = 0;
  if (held & Qt::LeftButton) k |= keys_left;
  if (held & Qt::RightButton) k |= keys_right;
  if (held & Qt::MiddleButton) k |= keys_middle;
  if (mods & Qt::ShiftModifier) k |= keys_shift;
  if (mods & Qt::ControlModifier) k |= keys_control;
  return k;
}

// A drawing pane whose mouse messages are its window's, in pixels of the
// window's content.
class PixelPane : public DrawPane {
 public:
  PixelPane(int handle, int owner, QWidget* content) : DrawPane(handle, content), owner(owner), content(content) {}
  int owner;
  QPointer<QWidget> content;
  bool area = false;  // the window's drawing area (else a box's pane)

 protected:
  void report(int type, QMouseEvent* e, int button) {
    // The pixel under the pointer.
    const QPoint local(static_cast<int>(std::floor(e->position().x())), static_cast<int>(std::floor(e->position().y())));
    // Panes of one window thus report in one coordinate system. In a pane placed at (50, 20) in
    // the content, the pointer at (3, 4) is reported as (53, 24).
    const QPoint p = content ? mapTo(content, local) : local;
    // Qt leaves the released button out of buttons(), so releasing the left button with Shift down
    // sends the left button's code but only keys_shift in the mask.
    Message m{type, owner, button, keys_of(e->buttons(), e->modifiers())};
    m.gx = static_cast<float>(p.x());
    m.gy = static_cast<float>(p.y());
    post_message(m);
  }
  void resizeEvent(QResizeEvent*) override {
    // The surface is resized before the message goes out, so whoever handles it draws at the new
    // size.
    surface.resize(width(), height());
    if (area) post_message(Message{msg_resize, owner, width(), height()});
  }
  void showEvent(QShowEvent*) override {
    if (area) post_message(Message{msg_expose, owner});
  }
  void mousePressEvent(QMouseEvent* e) override { report(msg_mouse_down, e, button_code(e->button())); }
  void mouseReleaseEvent(QMouseEvent* e) override { report(msg_mouse_up, e, button_code(e->button())); }
  void mouseMoveEvent(QMouseEvent* e) override { report(msg_mouse_move, e, 0); }
};

// Keeps a window's drawing area at the size of its content.
class FollowSize : public QObject {
 public:
  // The content owns the filter and takes it along when it is deleted. The area may go earlier
  // through pane_close, which the guarded pointer shows.
  FollowSize(QWidget* content, QWidget* area) : QObject(content), area(area) {}
  QPointer<QWidget> area;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Resize && area) area->setGeometry(static_cast<QWidget*>(o)->rect());
    // The event is only observed; returning true would keep it from the content itself.
    return false;
  }
};

// Posts a window's move and activation changes.
class WindowEvents : public QObject {
 public:
  // Owned by the top-level widget it watches, but posts under the handle it was enabled for, which
  // may be that of a pane inside.
  WindowEvents(QWidget* top, int handle) : QObject(top), handle(handle) {}
  int handle;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o != parent()) return false;
    switch (e->type()) {
      case QEvent::Move: {
        // For a top-level widget pos() is the corner of the outer frame, not of the content.
        const QPoint p = static_cast<QWidget*>(o)->pos();
        post_message(Message{msg_moved, handle, p.x(), p.y()});
        break;
      }
      case QEvent::WindowActivate: post_message(Message{msg_focus_gained, handle}); break;
      case QEvent::WindowDeactivate: post_message(Message{msg_focus_lost, handle}); break;
      default: break;
    }
    return false;
  }
};

struct Area {
  int pane = -1;
  QPointer<QWidget> widget;  // null once its window went
};
// Remembers each window's area so that window_drawing_area can hand out the same pane again.
// Entries can outlive their widget and are checked on use.
std::map<int, Area>& drawing_areas() {  // window -> its drawing area
  static std::map<int, Area> a;
  return a;
}
std::map<int, QPointer<WindowEvents>>& event_filters() {
  static std::map<int, QPointer<WindowEvents>> f;
  return f;
}

// Exclusive-or with white: every colour becomes its complement.
raster::Pen inverting() {
  // Applying this pen twice restores the pixel: 0x102030 becomes 0xEFDFCF and then 0x102030 again.
  raster::Pen p;
  p.colour = 0xFFFFFF;
  p.xor_mode = true;
  return p;
}

// Panes take their handles from the same counter and table as windows, so qt::window finds both.
// The new widget is a child of the content, which owns it; the record only points to it.
int add_pane(int window, PaneKind kind, QWidget* content) {
  WindowState& s = window_state();
  const int h = s.next_handle++;
  WindowRec rec;
  rec.handle = h;
  if (kind == PaneKind::drawing) {
    auto* p = new PixelPane(h, window, content);
    rec.widget = p;
    rec.pane = p;
  } else {
    auto* t = new QPlainTextEdit(content);
    t->setReadOnly(true);
    t->setLineWrapMode(QPlainTextEdit::NoWrap);
    rec.widget = t;
    rec.text = t;
  }
  s.windows[h] = rec;
  return h;
}

}  // namespace

}  // namespace gui::qt

namespace gui {

using namespace gui::qt;

// Returns the new handle, or -1 if the window has no content. Negative sizes become 0, and the
// pane goes above those already in the content.
int pane_place(int window, PaneKind kind, int left, int top, int width, int height) {
  QWidget* content = content_of(window);
  if (!content) return -1;
  const int h = add_pane(window, kind, content);
  QWidget* w = qt::window(h)->widget;
  // setGeometry does not go below a widget's minimum size, so the minimum is cleared first to keep
  // small rectangles exact.
  w->setMinimumSize(0, 0);
  w->setGeometry(left, top, std::max(0, width), std::max(0, height));
  w->raise();
  // A child added to a parent that is already visible stays hidden until it is shown explicitly.
  w->show();
  return h;
}

bool pane_move(int pane, int left, int top, int width, int height) {
  WindowRec* r = qt::window(pane);
  // Top-level windows are refused: their geometry is in screen coordinates, not in those of a
  // content.
  if (!r || r->widget->isWindow()) return false;
  r->widget->setGeometry(left, top, std::max(0, width), std::max(0, height));
  return true;
}

bool pane_rect(int pane, int& left, int& top, int& width, int& height) {
  WindowRec* r = qt::window(pane);
  if (!r || r->widget->isWindow()) return false;
  const QRect g = r->widget->geometry();
  left = g.left();
  top = g.top();
  width = g.width();
  height = g.height();
  return true;
}

// Refuses the root window and child windows. The selection falls back to target 0 before the
// widget is deleted, so later drawing does not go to the closed pane, and the record and any
// drawing area entry go last.
void pane_close(int pane) {
  WindowState& s = window_state();
  auto it = s.windows.find(pane);
  if (it == s.windows.end() || pane == 0 || it->second.child) return;
  if (GraphicsState& g = graphics_state(); g.selected == pane) g.selected = 0;
  if (it->second.widget) delete it->second.widget.data();
  s.windows.erase(it);
  for (auto a = drawing_areas().begin(); a != drawing_areas().end();)
    a = a->second.pane == pane ? drawing_areas().erase(a) : std::next(a);
}

// Creates the area on the first call and returns the same handle afterwards. If the area's widget
// went, for instance with a replaced content, a new one is made and takes over the entry.
int window_drawing_area(int window) {
  auto& areas = drawing_areas();
  if (auto it = areas.find(window); it != areas.end()) {
    WindowRec* r = qt::window(it->second.pane);
    // The handle must still lead to the very widget remembered here; otherwise the entry is stale.
    if (it->second.widget && r && r->widget == it->second.widget) return it->second.pane;
  }
  QWidget* content = content_of(window);
  if (!content) return -1;
  const int h = add_pane(window, PaneKind::drawing, content);
  QWidget* w = qt::window(h)->widget;
  // Set before show(), whose event posts the first expose message only for a pane marked as the
  // area.
  static_cast<PixelPane*>(w)->area = true;
  w->setMinimumSize(0, 0);
  w->setGeometry(content->rect());
  w->show();
  content->installEventFilter(new FollowSize(content, w));
  areas[window] = Area{h, w};
  return h;
}

// Inverts a frame lying inside the rectangle, with right and bottom excluded: 0, 0, 10, 6 touches
// columns 0 to 9 and rows 0 to 5. The corners may come in either order. A second identical call
// removes the frame.
bool pane_invert_rectangle(int pane, int left, int top, int right, int bottom, int pen_width) {
  Surface* s = surface(pane);
  if (!s || pane < 0) return false;
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  const int w = std::max(1, pen_width);
  // Each pixel is visited once. Drawing four separate edges would invert the corners twice and so
  // leave them unchanged.
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      if (x < left + w || x >= right - w || y < top + w || y >= bottom - w) raster::put(*s, inverting(), x, y);
  qt::window(pane)->widget->update();
  return true;
}

bool pane_invert_line(int pane, int x1, int y1, int x2, int y2) {
  Surface* s = surface(pane);
  if (!s || pane < 0) return false;
  long step = 0;
  raster::raster_line(*s, inverting(), x1, y1, x2, y2, true, step);
  qt::window(pane)->widget->update();
  return true;
}

int drag_distance() {
  init();
  return std::max(1, QApplication::startDragDistance());
}

int content_width(int window) {
  QWidget* c = content_of(window);
  return c ? c->width() : 0;
}

int content_height(int window) {
  QWidget* c = content_of(window);
  return c ? c->height() : 0;
}

// Resizes the top-level window by the difference the content lacks. With a content of 400 by 300
// in a window of 420 by 360, asking for 500 by 300 makes the window 520 by 360. False means the
// content did not reach the exact size, for example because of a minimum size.
bool content_resize(int window, int width, int height) {
  QWidget* c = content_of(window);
  if (!c) return false;
  QWidget* top = c->window();
  // Pending layout changes are applied first so that the sizes measured next are current, and
  // again after the resize so that the comparison sees the new content size.
  if (top->layout()) top->layout()->activate();
  // The frame around the content (bars, margins) keeps its size.
  const int dw = width - c->width(), dh = height - c->height();
  top->resize(std::max(1, top->width() + dw), std::max(1, top->height() + dh));
  if (top->layout()) top->layout()->activate();
  return c->width() == width && c->height() == height;
}

void window_set_title(int window, std::string_view title) {
  if (WindowRec* r = qt::window(window)) r->widget->window()->setWindowTitle(qs(title));
}

namespace {

bool set_icon(int window, const QImage& image) {
  WindowRec* r = qt::window(window);
  if (!r || !r->widget || image.isNull()) return false;
  r->widget->window()->setWindowIcon(QIcon(QPixmap::fromImage(image)));
  return true;
}

}  // namespace

// From the bytes as they are: a PNG's transparency stays.
bool window_set_icon(int window, std::span<const std::uint8_t> bytes) {
  QImage img;
  if (bytes.empty() || !img.loadFromData(bytes.data(), static_cast<int>(bytes.size()))) return false;
  return set_icon(window, img);
}

bool window_set_icon(int window, const Image& image) {
  // The pixel count must match the size exactly. The product is formed in size_t because width
  // times height can exceed the range of int.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
    return false;
  return set_icon(window, to_qimage(image));
}

Image window_icon(int window) {
  WindowRec* r = qt::window(window);
  if (!r || !r->widget) return {};
  QWidget* top = r->widget->window();
  // Without an icon of its own the window shows the application's.
  if (!top->testAttribute(Qt::WA_SetWindowIcon)) return {};
  const QIcon icon = top->windowIcon();
  const QList<QSize> sizes = icon.availableSizes();
  if (sizes.isEmpty()) return {};
  return from_qimage(icon.pixmap(sizes.first()).toImage());
}

// An earlier filter is removed in either case, so enabling twice does not double the messages.
// Deleting a filter also detaches it from the widget it watched.
void window_events_enable(int window, bool on) {
  auto& f = event_filters();
  WindowRec* r = qt::window(window);
  if (auto it = f.find(window); it != f.end()) {
    if (it->second) delete it->second.data();
    f.erase(it);
  }
  if (!on || !r) return;
  QWidget* top = r->widget->window();
  auto* filter = new WindowEvents(top, window);
  top->installEventFilter(filter);
  f[window] = filter;
}

// With -1 the window goes to the front. Otherwise both windows are raised, the other one last, so
// the pair also comes up in front of unrelated windows.
bool window_place_behind(int window, int after) {
  WindowRec* r = qt::window(window);
  if (!r) return false;
  QWidget* w = r->widget->window();
  if (after == -1) {
    w->raise();
    return true;
  }
  WindowRec* a = qt::window(after);
  if (!a) return false;
  // Top-level windows have no direct placement: the window comes up, the
  // other one above it.
  w->raise();
  a->widget->window()->raise();
  return true;
}

}  // namespace gui
