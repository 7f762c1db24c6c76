// Toolbars of image buttons at positions 1 to 4 (see toolbars.h); their
// buttons stand in the bar state's buttons, so that command_enable and
// the test driver's clicks reach them.
#include "platform/gui/toolbars.h"

#include <QAction>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QToolBar>

#include <algorithm>
#include <array>
#include <utility>

#include "platform/gui/qt/state.h"

namespace gui::qt {

// Turns tables of buttons into toolbars and supplies small pictures to put on them. toolbar_place
// replaces what stands at a position in the root window and has fill_toolbar make an action for
// each button, and a click comes back as a queued message. The actions are registered by id in a
// bar state, where the functions for state, check mark, tip and image find them; an unknown id is
// ignored or gives an empty or false result. Window and bar state are arguments of fill_toolbar,
// so it can serve windows other than the root.
void fill_toolbar(QToolBar* tb, std::span<const ToolButton> buttons, int window, BarState& state) {
  tb->setMovable(false);
  tb->setIconSize(QSize(16, 16));
  for (const ToolButton& b : buttons) {
    // An id of 0 stands for a separator, which is not registered in the bar state.
    if (b.id == 0) {
      tb->addSeparator();
      continue;
    }
    QAction* a = b.image ? tb->addAction(QIcon(QPixmap::fromImage(to_qimage(*b.image))), qs(b.tip))
                         : tb->addAction(qs(b.tip));
    a->setToolTip(qs(b.tip));
    // The id travels as the object name, from which toolbar_remove reads it back to unregister the
    // button.
    a->setObjectName(QString::number(b.id));
    a->setCheckable(b.checkable);
    a->setChecked(b.checked);
    a->setEnabled(b.enabled);
    a->setVisible(!b.hidden);
    // The picture is kept beside the icon, so that toolbar_button_image can return it without
    // rendering the icon.
    if (b.image) a->setData(QVariant::fromValue(to_qimage(*b.image)));
    const int id = b.id;
    // The check mark is the program's: a click only posts the command.
    QObject::connect(a, &QAction::triggered, a, [a, id, window](bool) {
      // Qt has already flipped a checkable action when triggered arrives, so flipping it again
      // restores the earlier mark. setChecked doesn't emit triggered, so this doesn't call itself.
      if (a->isCheckable()) a->setChecked(!a->isChecked());
      post_message(Message{msg_menu, window, id});
    });
    // If an id occurs twice, the later button takes the entry and is the one that lookups reach.
    state.buttons[id] = a;
  }
}

}  // namespace gui::qt

namespace gui {

using namespace gui::qt;

namespace {

// Five slots let positions 1 to 4 serve as indexes, and slot 0 stays unused. The guarded pointers
// turn null when the main window takes its toolbars down with it.
std::array<QPointer<QToolBar>, 5>& bars() {
  static std::array<QPointer<QToolBar>, 5> b;
  return b;
}

QMainWindow* root_main() {
  WindowRec* root = window(0);
  return root ? qobject_cast<QMainWindow*>(root->widget.data()) : nullptr;
}

QAction* button(int id) {
  auto& b = bar_state().buttons;
  auto it = b.find(id);
  return it == b.end() ? nullptr : it->second.data();
}

}  // namespace

void toolbar_remove(int position) {
  if (position < 1 || position > 4) return;
  QPointer<QToolBar>& tb = bars()[static_cast<std::size_t>(position)];
  if (!tb) return;
  // This has to come before the delete, because the ids are read from the actions and the actions
  // go with their toolbar.
  for (QAction* a : tb->actions()) bar_state().buttons.erase(a->objectName().toInt());
  delete tb.data();
  tb = nullptr;
}

void toolbar_place(int position, std::span<const ToolButton> buttons) {
  init();
  if (position < 1 || position > 4) return;
  // The old toolbar goes before the list is looked at, so placing an empty list removes the
  // toolbar.
  toolbar_remove(position);
  QMainWindow* mw = root_main();
  if (!mw || buttons.empty()) return;
  auto* tb = new QToolBar(mw);
  tb->setObjectName(QString("toolbar") + QString::number(position));
  // Positions in order from the left: before the first toolbar of a higher position.
  QToolBar* before = nullptr;
  // With toolbars at 1 and 4, placing 3 goes before 4, and placing 2 after that goes before 3.
  // With nothing at a higher position the toolbar is added at the end.
  for (int p = position + 1; p <= 4 && !before; ++p) before = bars()[static_cast<std::size_t>(p)].data();
  if (before) mw->insertToolBar(before, tb);
  else mw->addToolBar(tb);
  bars()[static_cast<std::size_t>(position)] = tb;
  fill_toolbar(tb, buttons, 0, bar_state());
}

bool toolbar_present(int position) {
  return position >= 1 && position <= 4 && bars()[static_cast<std::size_t>(position)];
}

void toolbar_button_state(int id, bool enabled, bool hidden) {
  if (QAction* a = button(id)) {
    a->setEnabled(enabled);
    a->setVisible(!hidden);
  }
}

void toolbar_check(int id, bool checked) {
  if (QAction* a = button(id)) {
    // setChecked has no effect on an action that isn't checkable, so a button declared plain is
    // made checkable first.
    a->setCheckable(true);
    a->setChecked(checked);
  }
}

bool toolbar_button_hidden(int id) {
  QAction* a = button(id);
  // An action's visibility is its own flag, so a button doesn't count as hidden merely because its
  // window isn't shown.
  return a && !a->isVisible();
}

bool toolbar_button_checked(int id) {
  QAction* a = button(id);
  return a && a->isChecked();
}

void toolbar_set_tip(int id, std::string_view tip) {
  if (QAction* a = button(id)) a->setToolTip(qs(tip));
}

std::string toolbar_tip(int id) {
  QAction* a = button(id);
  return a ? a->toolTip().toStdString() : std::string();
}

Image toolbar_button_image(int id) {
  QAction* a = button(id);
  // Buttons made without a picture have no data and give an empty image, as an unknown id does.
  if (!a || !a->data().canConvert<QImage>()) return {};
  return from_qimage(a->data().value<QImage>());
}

namespace {

// Shared background of the drawn glyphs and the theme icons, so that both kinds look alike on a
// toolbar.
constexpr std::uint32_t grey = 0xC0C0C0;

// The dots glyph of a standard image the theme does not have.
Image counted_frame(bool view_set, int index) {
  Image img;
  img.width = img.height = 16;
  img.pixels.assign(256, grey);
  const std::uint32_t ink = view_set ? 0x004080 : 0x800000;
  // Draws the four sides at once: rows 2 and 13, columns 2 and 13.
  for (int i = 2; i < 14; ++i) {
    img.pixels[static_cast<std::size_t>(2 * 16 + i)] = ink;
    img.pixels[static_cast<std::size_t>(13 * 16 + i)] = ink;
    img.pixels[static_cast<std::size_t>(i * 16 + 2)] = ink;
    img.pixels[static_cast<std::size_t>(i * 16 + 13)] = ink;
  }
  // Draws index + 1 dots, five to a row and at most 15. Index 6 gives seven dots, the last at x =
  // 4 + 1 * 2 = 6 and y = 5 + 1 * 3 = 8. A negative index leaves the frame empty.
  for (int k = 0; k <= index && k < 15; ++k) {
    const int x = 4 + (k % 5) * 2, y = 5 + (k / 5) * 3;
    img.pixels[static_cast<std::size_t>(y * 16 + x)] = 0x000000;
  }
  return img;
}

// The place in the table is the index callers pass, so entries must keep their order.
constexpr std::array<const char*, 15> standard_names{
    "edit-cut",    "edit-copy",       "edit-paste",          "edit-undo",         "edit-redo",
    "edit-delete", "document-new",    "document-open",       "document-save",     "document-print-preview",
    "document-properties", "help-contents", "edit-find", "edit-find-replace", "document-print"};
// Indexed like the table above; some indexes share a name and so show the same icon.
constexpr std::array<const char*, 12> view_names{
    "view-list-icons", "view-list-icons", "view-list-text", "view-list-details", "view-sort-ascending",
    "view-sort-descending", "view-sort-ascending", "view-sort-descending", "go-up", "network-wired",
    "network-offline", "folder-new"};

// A 16 x 16 picture on the grey, drawn by a routine of its pixels.
struct Canvas {
  Image img;
  Canvas() {
    img.width = img.height = 16;
    img.pixels.assign(256, grey);
  }
  void set(int x, int y, std::uint32_t c) {
    // Points outside the picture are dropped, so the drawing routines need no clipping of their
    // own.
    if (x >= 0 && x < 16 && y >= 0 && y < 16) img.pixels[static_cast<std::size_t>(y * 16 + x)] = c;
  }
  // Both corners are included: rows 7 to 7 make a line one pixel high.
  void rect(int x0, int y0, int x1, int y1, std::uint32_t c) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) set(x, y, c);
  }
};

// A peak over a flat background: the heights of a bell, column by column.
void draw_peak(Canvas& c, std::uint32_t ink, int base) {
  // Pixels above the base line for each column; with base 14 the top of the peak, 10 high in
  // column 8, lies in row 4.
  static constexpr std::array<int, 16> height{0, 0, 0, 1, 1, 2, 4, 8, 10, 8, 4, 2, 1, 1, 0, 0};
  for (int x = 0; x < 16; ++x) {
    const int top = base - height[static_cast<std::size_t>(x)];
    c.set(x, top, ink);
    if (x > 0) {
      const int before = base - height[static_cast<std::size_t>(x - 1)];
      // Fills the step from the previous column so that the curve has no gaps: from row 10 in
      // column 6 to row 6 in column 7, column 7 is inked from 6 to 10.
      for (int y = std::min(before, top); y <= std::max(before, top); ++y) c.set(x, y, ink);
    }
  }
}

void draw_ticks(Canvas& c, std::uint32_t ink) {
  for (int x : {2, 5, 7, 10, 13}) c.rect(x, 10, x, 14, ink);
}

// A small triangle pointing left (-1) or right (+1) at the top.
void draw_pointer(Canvas& c, int direction, std::uint32_t ink) {
  const int tip = direction < 0 ? 4 : 11;
  // Each column away from the tip is two pixels taller, 1, 3, 5 and 7 high around row 4. The left
  // pointer covers columns 4 to 7 and the right one 11 back to 8.
  for (int k = 0; k < 4; ++k) c.rect(tip - direction * k, 4 - k, tip - direction * k, 4 + k, ink);
}

}  // namespace

Image standard_button_image(bool view_set, int index) {
  const char* name = nullptr;
  if (view_set && index >= 0 && index < int(view_names.size())) name = view_names[static_cast<std::size_t>(index)];
  if (!view_set && index >= 0 && index < int(standard_names.size()))
    name = standard_names[static_cast<std::size_t>(index)];
  if (name)
    if (Image themed = theme_icon(name); !themed.pixels.empty()) return themed;
  // Reached for an index outside the tables and for a name the theme lacks, so the caller gets a
  // picture in either case.
  return counted_frame(view_set, index);
}

Image theme_icon(std::string_view name, int size) {
  init();
  const QIcon icon = QIcon::fromTheme(qs(name));
  if (icon.isNull()) return {};
  const QPixmap pixmap = icon.pixmap(QSize(size, size));
  if (pixmap.isNull()) return {};
  QImage over(size, size, QImage::Format_RGB32);
  // The target format has no transparency, so the icon is blended onto the button grey.
  over.fill(QColor::fromRgb(grey));
  QPainter p(&over);
  // A theme may deliver a pixmap smaller than asked for. It is scaled in proportion and centred:
  // 16 x 10 in a size of 16 starts at row 3.
  const QImage shown = pixmap.toImage().scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  p.drawImage((size - shown.width()) / 2, (size - shown.height()) / 2, shown);
  // Ends the painting before the image's pixels are read.
  p.end();
  return from_qimage(over);
}

Image glyph_image(Glyph glyph) {
  constexpr std::uint32_t navy = 0x000080, red = 0xC00000, green = 0x007000, black = 0x000000;
  Canvas c;
  switch (glyph) {
    case Glyph::peak: draw_peak(c, navy, 14); break;
    case Glyph::peak_fit:
      draw_peak(c, red, 14);
      // Set after the curve, so the points lie on top of it.
      for (auto [x, y] : {std::pair{1, 13}, {4, 12}, {6, 9}, {8, 3}, {10, 9}, {12, 12}, {14, 13}}) c.set(x, y, black);
      break;
    case Glyph::background_points:
      c.rect(0, 11, 15, 11, navy);
      for (int x : {2, 7, 12}) c.rect(x - 1, 10, x + 1, 12, red);
      break;
    case Glyph::hkl_marks: draw_ticks(c, green); c.rect(0, 7, 15, 7, navy); break;
    case Glyph::hkl_previous: draw_ticks(c, green); draw_pointer(c, -1, navy); break;
    case Glyph::hkl_next: draw_ticks(c, green); draw_pointer(c, 1, navy); break;
  }
  return c.img;
}

}  // namespace gui
