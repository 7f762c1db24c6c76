// Rows of fixed-pitch text on a drawing pane (see text_rows.h): drawn into
// the pane's surface through a Qt image that shares its pixels.
#include "platform/gui/text_rows.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>

#include "platform/gui/qt/state.h"

namespace gui::qt {
namespace {

// Draws straight into the 32-bit pixel buffer behind a pane, either pixel by pixel or through a
// QPainter on an image that borrows the same memory. The drawing functions look the surface up by
// pane handle and return false when there is none. They don't refresh the screen, so a caller
// draws what it needs and then calls pane_show. Measuring and drawing use the same font, so the
// reported cell fits the drawn text.
QFont row_font() {
  QFont f("DejaVu Sans Mono");
  f.setStyleHint(QFont::Monospace);
  f.setPixelSize(13);
  f.setStyleStrategy(QFont::NoAntialias);
  f.setHintingPreference(QFont::PreferFullHinting);
  return f;
}

// The pane's surface as a Qt image over the same pixels.
QImage image_of(Surface& s) {
  // The image doesn't own the buffer, so it must go before the surface does or before px is
  // reallocated. A row takes four bytes a pixel, 400 for a width of 100.
  return QImage(reinterpret_cast<uchar*>(s.px.data()), s.w, s.h, s.w * 4, QImage::Format_RGB32);
}

Surface* pane_surface(int pane) {
  WindowRec* r = window(pane);
  if (!r || !r->pane) return nullptr;
  return &r->pane->surface;
}

}  // namespace
}  // namespace gui::qt

namespace gui {

using namespace gui::qt;

TextCell text_row_cell() {
  init();
  const QFontMetrics fm(row_font());
  return TextCell{fm.horizontalAdvance(QLatin1Char('M')), fm.height(), fm.ascent()};
}

bool pane_fill(int pane, int left, int top, int right, int bottom, std::uint32_t rrggbb) {
  Surface* s = pane_surface(pane);
  if (!s) return false;
  // right and bottom are exclusive. A rectangle that is reversed or wholly outside leaves the
  // loops empty and still counts as success.
  const int l = std::max(0, left), t = std::max(0, top), r = std::min(s->w, right), b = std::min(s->h, bottom);
  for (int y = t; y < b; ++y)
    for (int x = l; x < r; ++x) s->px[static_cast<std::size_t>(y) * s->w + x] = raster::opaque | (rrggbb & 0xFFFFFFu);
  return true;
}

bool pane_invert_fill(int pane, int left, int top, int right, int bottom) {
  Surface* s = pane_surface(pane);
  if (!s) return false;
  // Corners may come in either order here, unlike in pane_fill, where a reversed rectangle draws
  // nothing.
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  const int l = std::max(0, left), t = std::max(0, top), r = std::min(s->w, right), b = std::min(s->h, bottom);
  for (int y = t; y < b; ++y)
    for (int x = l; x < r; ++x) {
      std::uint32_t& p = s->px[static_cast<std::size_t>(y) * s->w + x];
      // Only the 24 colour bits flip, so the same call again restores them: 0x102030 becomes
      // 0xEFDFCF and then 0x102030.
      p = raster::opaque | (~p & 0xFFFFFFu);
    }
  return true;
}

bool pane_text_row(int pane, int x, int y, std::string_view text, std::uint32_t colour, std::uint32_t background) {
  Surface* s = pane_surface(pane);
  // A QPainter cannot begin on an image without pixels, so an empty surface returns early as
  // success and a missing one as failure.
  if (!s || s->w == 0 || s->h == 0) return s != nullptr;
  QImage img = image_of(*s);
  QPainter p(&img);
  const QFont f = row_font();
  p.setFont(f);
  const QFontMetrics fm(f);
  const int cw = fm.horizontalAdvance(QLatin1Char('M'));
  // Rounded up so that a partly visible last cell is drawn too: width 100, x 10 and cells of 8
  // give 97 / 8 = 12 cells, the last starting at 98.
  const int room = cw > 0 ? std::max(0, (s->w - x + cw - 1) / cw) : 0;
  // Latin-1 has one byte to a character, so cutting by bytes never splits one.
  const QString t = QString::fromLatin1(text.data(), static_cast<int>(std::min<std::size_t>(text.size(), room)));
  p.fillRect(QRect(x, y, cw * static_cast<int>(t.size()), fm.height()), QColor::fromRgb(background & 0xFFFFFFu));
  p.setPen(QColor::fromRgb(colour & 0xFFFFFFu));
  p.drawText(QPoint(x, y + fm.ascent()), t);
  return true;
}

bool pane_move_rows_up(int pane, int top, int bottom, int dy) {
  Surface* s = pane_surface(pane);
  if (!s) return false;
  top = std::max(0, top);
  bottom = std::min(s->h, bottom);
  if (dy <= 0) return true;
  // Going downwards reads each row before it is overwritten. The last dy rows keep their old
  // pixels: with top 0, bottom 100 and dy 13, rows 87 to 99 are left for the caller to fill.
  for (int y = top; y + dy < bottom; ++y)
    std::copy_n(s->px.begin() + static_cast<std::ptrdiff_t>(y + dy) * s->w, s->w,
                s->px.begin() + static_cast<std::ptrdiff_t>(y) * s->w);
  return true;
}

void pane_show(int pane) {
  if (WindowRec* r = window(pane); r && r->widget) r->widget->update();
}

}  // namespace gui
