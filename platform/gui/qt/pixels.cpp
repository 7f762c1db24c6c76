// Pixel drawing on the selected target: the figures of plain/pixels.h on
// its surface, bitmaps from images, and texts in pixel fonts through Qt's
// painter (unsmoothed).
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

#include "platform/gui/graphics.h"
#include "platform/gui/plain/pixels.h"
#include "platform/gui/qt/fonts.h"
#include "platform/gui/qt/state.h"
#include "platform/gui/qt/surfaces.h"

namespace gui {

using namespace qt;

namespace {

// Null when the selected handle has no surface; the drawing functions below then do nothing.
Surface* selected() { return surface(graphics_state().selected); }
void shown() { repaint_if_pane(graphics_state().selected); }

// Builds the Qt font used for both measuring and drawing, so that extents agree with the text
// px_text puts down.
QFont qfont(const PixelFont& f) {
  QFont font(f.face.empty() ? QString("DejaVu Sans") : qs(f.face));
  note_asked_face(qs(f.face));
  // A negative height is the characters' height (the em), a positive one
  // the cell's (ascent + descent).
  int px = std::max(1, std::abs(f.height));
  // Qt's pixel size is the em, so a cell height is converted by measuring once. If a font of pixel
  // size 20 measures 24 high, 20 * 20 / 24 gives 16, whose cell is then about 20.
  if (f.height > 0) {
    font.setPixelSize(px);
    const QFontMetrics fm(font);
    if (fm.height() > 0) px = std::max(1, px * px / fm.height());
  }
  font.setPixelSize(px);
  // Only two weights are used: 600 and above is bold, everything below is normal.
  font.setWeight(f.weight >= 600 ? QFont::Bold : QFont::Normal);
  font.setItalic(f.italic);
  font.setUnderline(f.underline);
  font.setStrikeOut(f.strikeout);
  font.setStyleStrategy(QFont::NoAntialias);
  // The stretch is a percentage of the natural average width, so it must be measured after the
  // size and weight are set. A width of 6 asked from an average of 8 gives 75; the clamp keeps it
  // within Qt's range of 1 to 4000.
  if (f.width > 0) {
    const QFontMetrics fm(font);
    const int avg = fm.averageCharWidth();
    if (avg > 0) font.setStretch(std::clamp(100 * f.width / avg, 1, 4000));
  }
  return font;
}

}  // namespace

int target_width(int target) {
  const Surface* s = surface(target);
  return s ? s->w : 0;
}
int target_height(int target) {
  const Surface* s = surface(target);
  return s ? s->h : 0;
}

// The comma keeps both calls under the if, so the repaint happens only when there was a surface to
// draw on.
void px_line(const PixelStyle& st, PixelPoint a, PixelPoint b) {
  if (Surface* s = selected()) raster::px_line(*s, st, a, b), shown();
}
void px_polyline(const PixelStyle& st, const std::vector<PixelPoint>& p) {
  if (Surface* s = selected()) raster::px_polyline(*s, st, p), shown();
}
void px_polygon(const PixelStyle& st, const std::vector<PixelPoint>& p) {
  if (Surface* s = selected()) raster::px_polygon(*s, st, p), shown();
}
// The repaint follows even when the raster function reports failure; without a target the result
// is false.
bool px_bezier(const PixelStyle& st, const std::vector<PixelPoint>& p) {
  Surface* s = selected();
  if (!s) return false;
  const bool ok = raster::px_bezier(*s, st, p);
  shown();
  return ok;
}
void px_ellipse(const PixelStyle& st, int l, int t, int r, int b) {
  if (Surface* s = selected()) raster::px_ellipse(*s, st, l, t, r, b), shown();
}
void px_rectangle(const PixelStyle& st, int l, int t, int r, int b, int corner) {
  if (Surface* s = selected()) raster::px_rectangle(*s, st, l, t, r, b, corner), shown();
}
void px_arc(const PixelStyle& st, ArcKind kind, int l, int t, int r, int b, PixelPoint start, PixelPoint end) {
  if (Surface* s = selected()) raster::px_arc(*s, st, kind, l, t, r, b, start, end), shown();
}
void px_set_pixel(const PixelStyle& st, int x, int y, std::uint32_t rrggbb) {
  if (Surface* s = selected()) raster::px_set_pixel(*s, st, x, y, rrggbb), shown();
}
// Gives -1 without a selected surface.
long px_get_pixel(int x, int y) {
  const Surface* s = selected();
  return s ? raster::px_get_pixel(*s, x, y) : -1;
}
void px_invert(const PixelStyle& st, int l, int t, int r, int b) {
  if (Surface* s = selected()) raster::px_invert(*s, st, l, t, r, b), shown();
}
// Stretches a rectangle of the source surface onto one of the selected target. If either surface
// is absent, nothing is changed.
void px_copy(int source, int sl, int st, int sr, int sb, const PixelStyle& style, int dl, int dt, int dr, int db) {
  Surface* d = selected();
  const Surface* src = surface(source);
  if (!d || !src) return;
  if (src == d) {  // a copy within one surface reads the pixels as they were
    const Surface copy = *src;
    raster::px_stretch(*d, style, dl, dt, dr, db, copy, sl, st, sr, sb);
  } else {
    raster::px_stretch(*d, style, dl, dt, dr, db, *src, sl, st, sr, sb);
  }
  shown();
}

int bitmap_from_image(const Image& img) {
  const int h = bitmap_create(img.width, img.height);
  bitmap_set_pixels(h, img);
  return h;
}

// No scaling takes place: an image of another size is refused and the bitmap stays as it was.
bool bitmap_set_pixels(int bitmap, const Image& img) {
  Surface* s = surface(bitmap);
  if (!s || s->w != img.width || s->h != img.height) return false;
  // Only the low 24 bits of each image pixel are kept and the opaque bits are added, so the
  // image's transparency is dropped.
  for (std::size_t i = 0; i < s->px.size(); ++i) s->px[i] = raster::opaque | (img.pixels[i] & 0xffffffu);
  repaint_if_pane(bitmap);
  return true;
}

// On failure img keeps its old value.
bool decode_image(const std::vector<std::uint8_t>& bytes, Image& img) {
  QImage q;
  if (!q.loadFromData(bytes.data(), static_cast<int>(bytes.size()))) return false;
  img = from_qimage(q);
  return true;
}

FontMetrics px_font_metrics(const PixelFont& f) {
  const QFont font = qfont(f);
  const QFontMetrics fm(font);
  FontMetrics m;
  m.height = fm.height();
  m.ascent = fm.ascent();
  m.descent = fm.descent();
  m.external_leading = std::max(0, fm.leading());
  m.average_width = fm.averageCharWidth();
  m.max_width = fm.maxWidth();
  // The family Qt actually resolved to, which can differ from the face asked for.
  m.face = QFontInfo(font).family().toStdString();
  return m;
}

void px_text_extent(const PixelFont& f, std::string_view text, int& width, int& height) {
  const QFontMetrics fm(qfont(f));
  width = fm.horizontalAdvance(qs(text));
  height = fm.height();
}

// Adds one QString unit at a time until the text would exceed the width, then converts the length
// to UTF-8 bytes. If both characters of "aé" fit, n is 2 but the result is 3.
int px_text_fit(const PixelFont& f, std::string_view text, int width) {
  const QFontMetrics fm(qfont(f));
  const QString t = qs(text);
  int n = 0;
  while (n < t.size() && fm.horizontalAdvance(t.left(n + 1)) <= width) ++n;
  // Counted in the text's own bytes: a cut never splits a UTF-8 character.
  return static_cast<int>(t.left(n).toUtf8().size());
}

void px_text(const PixelStyle& st, const PixelFont& f, int x, int y, std::string_view text, std::uint32_t colour,
             bool opaque_ground, std::uint32_t background) {
  Surface* s = selected();
  if (!s || s->w <= 0 || s->h <= 0 || text.empty()) return;
  // Nothing copies the image back afterwards, so the drawing relies on image_of sharing the
  // surface's pixels.
  QImage img = image_of(*s);
  QPainter p(&img);
  p.setRenderHint(QPainter::TextAntialiasing, false);
  // Set before the translation and rotation, so the clip stays in surface coordinates however the
  // text is turned.
  if (st.clip_on) p.setClipRect(QRect(st.clip_left, st.clip_top, st.clip_right - st.clip_left, st.clip_bottom - st.clip_top));
  const QFont font = qfont(f);
  p.setFont(font);
  const QFontMetrics fm(font);
  const QString t = qs(text);
  p.translate(x, y);
  // The escapement is in tenths of a degree counterclockwise, while Qt turns clockwise, hence the
  // sign: 900 becomes -90 and the text runs upwards. The turn is about (x, y).
  if (f.escapement != 0) p.rotate(-f.escapement / 10.0);
  if (opaque_ground) p.fillRect(QRect(0, 0, fm.horizontalAdvance(t), fm.height()), QColor::fromRgb(background | raster::opaque));
  p.setPen(QColor::fromRgb(colour | raster::opaque));
  // drawText expects the baseline, so going down by the ascent makes (x, y) the top left corner of
  // the text cell.
  p.drawText(QPoint(0, fm.ascent()), t);
  // Painting is finished before the repaint is requested.
  p.end();
  shown();
}

}  // namespace gui
