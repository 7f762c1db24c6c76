// 2-D drawing of the window layer over Qt: the surfaces of panes and
// bitmaps, the pane widget and its mouse messages, images and PNG files,
// text through Qt's painter, and the PDF file of a hard copy's record.
// The pixels of lines, rectangles, markers and axes come from the plain
// arithmetic of platform/gui/raster.h.
#include <QFont>
#include <QImage>
#include <QMouseEvent>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPolygonF>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "platform/gui/graphics.h"
#include "platform/gui/plain/hardcopy_pdf.h"
#include "platform/gui/plain/hardcopy_record.h"
#include "platform/gui/plain/shapes.h"
#include "platform/gui/qt/state.h"
#include "platform/gui/qt/surfaces.h"

namespace gui::qt {

using raster::opaque;

// One state for the whole layer, made at first use: the pen, the selected target and the bitmaps.
GraphicsState& graphics_state() {
  static GraphicsState g;
  return g;
}

// Destroys all bitmaps and starts their handles at -1 again, so handles from before must not be
// used afterwards.
void reset_graphics() {
  GraphicsState& g = graphics_state();
  g.bitmaps.clear();
  g.selected = 0;
  g.next_bitmap = -1;
  // The text size is kept: it is the program's until it sets another.
  const float text_w = g.pen.text_w, text_h = g.pen.text_h;
  g.pen = raster::Pen{};
  g.pen.text_w = text_w;
  g.pen.text_h = text_h;
}

// The sign of the target tells the two kinds apart: negative numbers are bitmaps, the others
// windows. Null means no such bitmap, or a window without a pane.
Surface* surface(int target) {
  GraphicsState& g = graphics_state();
  if (target < 0) {
    auto it = g.bitmaps.find(target);
    return it == g.bitmaps.end() ? nullptr : it->second.get();
  }
  WindowRec* r = window(target);
  return r && r->pane ? &r->pane->surface : nullptr;
}

// The image borrows the surface's pixels without copying them. Painting on it changes the surface,
// and it must not be used after the surface is resized or destroyed.
QImage image_of(Surface& s) {
  return QImage(reinterpret_cast<uchar*>(s.px.data()), s.w, s.h, s.w * 4, QImage::Format_RGB32);
}

// Only asks Qt for a repaint; bitmaps are not on the screen and need none.
void repaint_if_pane(int target) {
  if (target < 0) return;
  if (WindowRec* r = window(target))
    if (r->pane) r->pane->update();
}

namespace {

// Null when the selected target does not exist; the drawing functions then do nothing.
Surface* sel() { return surface(graphics_state().selected); }
const raster::Pen& pen() { return graphics_state().pen; }

void repaint_selected() { repaint_if_pane(graphics_state().selected); }

// The pixel size of the pen's text: its height a fraction of the graphics
// area's height, its character width (that of a digit) a fraction of the
// area's width; the smaller of the two sizes, so that both hold.
int text_pixel_size(const Surface& s, QFont font) {
  // With a full area of 600 x 400 pixels, a text height of 0.05 asks for 20 pixels. A text width
  // of 0.01 asks for digits 6 pixels wide; if a digit is 0.6 of the font size, that is size 10,
  // and 10 is taken.
  const double area_w = (double(s.frame.area[2]) - s.frame.area[0]) * s.w;
  const double area_h = (double(s.frame.area[3]) - s.frame.area[1]) * s.h;
  double size = pen().text_h * area_h;
  // A width of 0 leaves the size to the height alone. The digit is measured at 100 pixels to get
  // its width as a share of the font size.
  if (pen().text_w > 0.0f) {
    constexpr int reference = 100;
    font.setPixelSize(reference);
    const double digit = QFontMetricsF(font).horizontalAdvance(QChar('0')) / reference;
    if (digit > 0.0) size = std::min(size, pen().text_w * area_w / digit);
  }
  return std::max(1, static_cast<int>(std::floor(size + 0.5)));
}

// The font of the pen: family by code, bold, italic and underline flags.
QFont pen_font() {
  const int code = pen().font_code;
  // Code 101 is the fixed-width family and 103 the serif one; every other code falls back to sans.
  QFont font(code == 101 ? "DejaVu Sans Mono" : code == 103 ? "DejaVu Serif" : "DejaVu Sans");
  font.setBold(pen().font_flags & 1);
  font.setItalic(pen().font_flags & 2);
  font.setUnderline(pen().font_flags & 4);
  return font;
}

// A text at (gx, gy) in graphics units, turned by angle degrees (90 reads
// upwards) and aligned along its own direction; stacked: its characters
// upright one under the other, aligned left from the point downwards.
void text_at(Surface& s, float gx, float gy, const QString& text, TextAlign align, float angle, bool stacked = false) {
  if (s.w <= 0 || s.h <= 0 || text.isEmpty()) return;
  double fx, fy;
  raster::to_pixel_f(s, gx, gy, fx, fy);
  QFont font = pen_font();
  font.setPixelSize(text_pixel_size(s, font));
  // The painter works on the surface's own pixels, so nothing has to be copied back.
  QImage img = image_of(s);
  QPainter p(&img);
  p.setFont(font);
  const QColor ink = QColor::fromRgb(pen().colour | opaque);
  const QColor ground = QColor::fromRgb(pen().background | opaque);
  p.setPen(ink);
  const QFontMetrics fm(font);
  // Bit 8 of the font flags fills the box behind the text with the background colour; flags 9 thus
  // mean bold on a filled ground.
  const bool opaque_ground = pen().font_flags & 8;
  if (stacked) {
    const int n = static_cast<int>(text.size()), lh = fm.height();
    // In a stack the alignment works along the column: four characters 20 pixels high and centred
    // start 40 pixels above the point.
    double y0 = fy;
    if (align == TextAlign::centre) y0 = fy - n * lh / 2.0;
    if (align == TextAlign::right) y0 = fy - n * lh;
    for (int i = 0; i < n; ++i) {
      const QString c = text.mid(i, 1);
      const double cw = fm.horizontalAdvance(c);
      const QPointF at(fx - cw / 2.0, y0 + i * lh + fm.ascent());
      if (opaque_ground) p.fillRect(QRectF(at.x(), y0 + i * lh, cw, lh), ground);
      p.drawText(at, c);
      // Each character is recorded on its own at the start of its baseline, so the record needs no
      // notion of stacked text.
      raster::record_text(s, pen(), at.x(), at.y(), 0.0, font.pixelSize(), c.toStdString());
    }
    return;
  }
  const int tw = fm.horizontalAdvance(text);
  // The point becomes the origin before the turn, so the text turns about it. Qt turns clockwise
  // for positive angles, hence the minus sign.
  p.translate(fx, fy);
  if (angle != 0.0f) p.rotate(-angle);
  double x0 = 0.0;
  if (align == TextAlign::centre) x0 = -tw / 2.0;
  if (align == TextAlign::right) x0 = -tw;
  // The point is the middle of the text's height.
  const double base = (fm.ascent() - fm.descent()) / 2.0;
  if (opaque_ground) p.fillRect(QRectF(x0, base - fm.ascent(), tw, fm.height()), ground);
  p.drawText(QPointF(x0, base), text);
  // The record wants the start of the baseline in surface pixels, so the painter's turn is
  // repeated by hand. At 90 degrees with x0 = -20 and base = 5 it lies 5 pixels to the right of
  // the point and 20 below it.
  const double turn = -angle * 3.14159265358979323846 / 180.0;
  raster::record_text(s, pen(), fx + x0 * std::cos(turn) - base * std::sin(turn),
                      fy + x0 * std::sin(turn) + base * std::cos(turn), angle, font.pixelSize(), text.toStdString());
}

// Takes the angle from the pen. Legends, axis labels and axis titles pass an angle of their own
// and so do not follow gr_text_angle.
void text_at(Surface& s, float gx, float gy, const QString& text, TextAlign align) {
  text_at(s, gx, gy, text, align, pen().text_angle);
}

void text_placed(Surface& s, const raster::TextPlace& place, std::string_view text) {
  text_at(s, place.x, place.y, qs(text), place.align, place.angle, place.stacked);
}

// A figure between two points in data units.
template <class Figure>
void data_figure(Figure figure, float x1, float y1, float x2, float y2) {
  // Both points go from data units to graphics units before the figure, a function of the raster
  // layer, is called with the current pen.
  Surface* s = sel();
  if (!s) return;
  float a, b, c, d;
  raster::data_to_gr(s->frame, x1, y1, a, b);
  raster::data_to_gr(s->frame, x2, y2, c, d);
  figure(*s, pen(), a, b, c, d);
  repaint_selected();
}

}  // namespace

// ---------------------------------------------------------------- pane widget

DrawPane::DrawPane(int h, QWidget* parent) : QWidget(parent), handle(h) {
  // Tells Qt not to clear the widget before paintEvent, which avoids flicker.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Without tracking Qt would report moves only while a button is held.
  setMouseTracking(true);
  setMinimumSize(10, 10);
}

void DrawPane::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Painting only copies the surface to the screen. The drawing functions change the surface and
  // then ask for this copy.
  if (surface.w > 0 && surface.h > 0) p.drawImage(0, 0, image_of(surface));
}

void DrawPane::resizeEvent(QResizeEvent*) {
  // The surface takes its new size before the message is posted, so a program that answers by
  // drawing finds the right size.
  surface.resize(width(), height());
  post_message(Message{msg_resize, handle, width(), height()});
}

void DrawPane::showEvent(QShowEvent*) { post_message(Message{msg_expose, handle}); }

namespace {
Message mouse_message(DrawPane* pane, int type, const QPointF& pos, int button) {
  // Only the handle, the button and the position in the pane's own units go into the message.
  Message m{type, pane->handle, button};
  // Centre of the pixel under the pointer, in the pane's graphics units.
  const int px = static_cast<int>(std::floor(pos.x())), py = static_cast<int>(std::floor(pos.y()));
  raster::from_pixel(pane->surface, px, py, m.gx, m.gy);
  return m;
}
}  // namespace

void DrawPane::mousePressEvent(QMouseEvent* e) {
  post_message(mouse_message(this, msg_mouse_down, e->position(), button_code(e->button())));
}
void DrawPane::mouseReleaseEvent(QMouseEvent* e) {
  post_message(mouse_message(this, msg_mouse_up, e->position(), button_code(e->button())));
}
void DrawPane::mouseMoveEvent(QMouseEvent* e) { post_message(mouse_message(this, msg_mouse_move, e->position(), 0)); }
void DrawPane::wheelEvent(QWheelEvent* e) {
  // The wheel is reported as a press of button 4 (up) or 5 (down), as in the OpenGL view.
  post_message(mouse_message(this, msg_mouse_down, e->position(), e->angleDelta().y() > 0 ? 4 : 5));
}

QImage to_qimage(const Image& img) {
  QImage q(img.width, img.height, QImage::Format_RGB32);
  for (int y = 0; y < img.height; ++y) {
    auto* line = reinterpret_cast<std::uint32_t*>(q.scanLine(y));
    // Image pixels are plain 0xRRGGBB, while the 32-bit format of Qt wants the top byte set.
    // from_qimage takes that byte off again.
    for (int x = 0; x < img.width; ++x) line[x] = opaque | img.at(x, y);
  }
  return q;
}

Image from_qimage(const QImage& image) {
  Image img;
  // A null image becomes an empty one with no pixels.
  if (image.isNull()) return img;
  // The conversion guarantees one 32-bit word per pixel, which the row loop below relies on,
  // whatever format came in.
  const QImage q = image.convertToFormat(QImage::Format_RGB32);
  img.width = q.width();
  img.height = q.height();
  img.pixels.resize(static_cast<std::size_t>(img.width) * img.height);
  for (int y = 0; y < img.height; ++y) {
    const auto* line = reinterpret_cast<const std::uint32_t*>(q.constScanLine(y));
    for (int x = 0; x < img.width; ++x) img.pixels[static_cast<std::size_t>(y) * img.width + x] = line[x] & 0xffffffu;
  }
  return img;
}

}  // namespace gui::qt

namespace gui {

using namespace gui::qt;

// The target is not checked here; selecting one that does not exist makes the drawing calls that
// follow do nothing.
void gr_select(int target) { graphics_state().selected = target; }
int gr_selected() { return graphics_state().selected; }

void gr_area(float x1, float y1, float x2, float y2) {
  // The area is kept with the surface and not with the pen, so each pane or bitmap has its own.
  // Units, plot area and data units are kept in the same way.
  if (Surface* s = sel()) s->frame.area = {x1, y1, x2, y2};
}

void gr_units(float left, float bottom, float right, float top) {
  if (Surface* s = sel()) s->frame.units = {left, bottom, right, top};
}

void gr_clear() {
  Surface* s = sel();
  if (!s) return;
  // Cleared in the surface and noted in the record, so that the screen and a hard copy agree.
  raster::clear_area(*s, pen().background);
  raster::record_clear(*s, pen());
  repaint_selected();
}

void gr_colour(std::string_view name) { graphics_state().pen.colour = raster::colour_by_name(name); }
// The mask drops anything above the three colour bytes; the opaque byte is added only where Qt
// needs it.
void gr_colour_rgb(std::uint32_t rrggbb) { graphics_state().pen.colour = rrggbb & 0xffffffu; }
std::uint32_t gr_current_colour() { return pen().colour; }
void gr_plot_mode(PlotMode mode) { graphics_state().pen.xor_mode = mode == PlotMode::exclusive_or; }
void gr_line_type(int type) { graphics_state().pen.line_type = type; }
void pg_clip(bool on) { graphics_state().pen.clip_region = on; }
// Widths outside 1 to 5 are brought to the nearer limit: 0 becomes 1 and 9 becomes 5.
void gr_line_width(int width) { graphics_state().pen.line_width = std::clamp(width, 1, 5); }
void gr_fill_style(FillStyle style) { graphics_state().pen.fill_solid = style == FillStyle::solid; }
void gr_background_rgb(std::uint32_t rrggbb) { graphics_state().pen.background = rrggbb & 0xffffffu; }
void gr_text_font(int code, int flags) {
  graphics_state().pen.font_code = code;
  graphics_state().pen.font_flags = flags;
}
void gr_text_angle(float degrees) { graphics_state().pen.text_angle = degrees; }

void gr_ellipse(float x, float y, float radius, float ratio) {
  if (Surface* s = sel()) {
    raster::ellipse(*s, pen(), x, y, radius, ratio);
    raster::record_ellipse(*s, pen(), x, y, radius, ratio);
    repaint_selected();
  }
}

void gr_line(float x1, float y1, float x2, float y2) {
  if (Surface* s = sel()) {
    raster::line(*s, pen(), x1, y1, x2, y2);
    repaint_selected();
  }
}

void gr_rectangle(float x1, float y1, float x2, float y2) {
  if (Surface* s = sel()) {
    raster::rectangle_styled(*s, pen(), x1, y1, x2, y2);
    raster::record_solid_rectangle(*s, pen(), x1, y1, x2, y2);
    repaint_selected();
  }
}

// Both are fractions of the graphics area, not pixels, so the text grows with its pane. They
// outlive reset_graphics.
void gr_text_size(float width, float height) {
  graphics_state().pen.text_w = width;
  graphics_state().pen.text_h = height;
}

void gr_text(float x, float y, std::string_view text, TextAlign align) {
  if (Surface* s = sel()) {
    text_at(*s, x, y, qs(text), align);
    repaint_selected();
  }
}

void gr_to_pixel(float gx, float gy, int& px, int& py) {
  Surface* s = sel();
  if (!s) {
    // Without a surface the results are still set, so the caller never reads undefined values.
    px = py = 0;
    return;
  }
  raster::to_pixel(*s, gx, gy, px, py);
}

void gr_from_pixel(int px, int py, float& gx, float& gy) {
  Surface* s = sel();
  if (!s) {
    gx = gy = 0;
    return;
  }
  raster::from_pixel(*s, px, py, gx, gy);
}

// ---------------------------------------------------------------- bitmaps

int bitmap_create(int width, int height) {
  GraphicsState& g = graphics_state();
  auto b = std::make_unique<Surface>();
  // At least one pixel each way, so that no bitmap is empty.
  b->resize(std::max(1, width), std::max(1, height));
  // Handles count down from -1, which keeps them apart from window handles. The handle of a
  // destroyed bitmap is not given out again before reset_graphics.
  const int h = g.next_bitmap--;
  g.bitmaps[h] = std::move(b);
  return h;
}

void bitmap_destroy(int handle) {
  GraphicsState& g = graphics_state();
  g.bitmaps.erase(handle);
  // Destroying the selected bitmap moves the selection to target 0, so it does not stay on a dead
  // handle.
  if (g.selected == handle) g.selected = 0;
}

bool bitmap_exists(int handle) { return graphics_state().bitmaps.count(handle) != 0; }

void bitmap_put(int bitmap, int pane, int x, int y) {
  Surface* b = surface(bitmap);
  Surface* p = surface(pane);
  // The destination must be a pane: a negative number there is refused even if it names a bitmap.
  if (!b || !p || pane < 0) return;
  for (int j = 0; j < b->h; ++j) {
    const int py = y + j;
    // Rows and columns that fall outside the pane are skipped. With x = -3 the first three columns
    // of the bitmap are left out and the fourth lands at the pane's left edge.
    if (py < 0 || py >= p->h) continue;
    for (int i = 0; i < b->w; ++i) {
      const int px = x + i;
      if (px < 0 || px >= p->w) continue;
      // A plain copy of pixels that takes no notice of the pen, its plot mode or the graphics
      // area.
      p->px[static_cast<std::size_t>(py) * p->w + px] = b->px[static_cast<std::size_t>(j) * b->w + i];
    }
  }
  repaint_if_pane(pane);
}

// ---------------------------------------------------------------- images

Image grab(int target) {
  Image img;
  Surface* s = surface(target);
  if (!s) return img;
  img.width = s->w;
  img.height = s->h;
  img.pixels.resize(s->px.size());
  // Strips the top byte, so the image holds plain 0xRRGGBB values.
  for (std::size_t i = 0; i < s->px.size(); ++i) img.pixels[i] = s->px[i] & 0xffffffu;
  return img;
}

Image grab_window(int handle) {
  Image img;
  WindowRec* r = window(handle);
  if (!r) return img;
  // Text still waiting to be shown is written out first, so that it is in the picture.
  flush_text();
  return from_qimage(r->widget->grab().toImage());
}

bool write_png(const Image& img, const std::string& path) {
  return to_qimage(img).save(QString::fromStdString(path), "PNG");
}

bool write_jpeg(const Image& img, const std::string& path) {
  // The last number is Qt's quality on a scale from 0 to 100.
  return to_qimage(img).save(QString::fromStdString(path), "JPEG", 95);
}

bool read_png(const std::string& path, Image& img) {
  QImage q;
  // On failure img keeps what it held.
  if (!q.load(QString::fromStdString(path), "PNG")) return false;
  img = from_qimage(q);
  return true;
}

// ---------------------------------------------------------------- plots

void pg_area(float x1, float y1, float x2, float y2) {
  // Given in graphics units; pg_units says which data values lie on its edges, and data_to_gr maps
  // between the two.
  if (Surface* s = sel()) s->frame.pg_area = {x1, y1, x2, y2};
}

void pg_units(float xmin, float ymin, float xmax, float ymax) {
  if (Surface* s = sel()) s->frame.pg_units = {xmin, ymin, xmax, ymax};
}

void data_to_gr(float dx, float dy, float& gx, float& gy) {
  Surface* s = sel();
  if (!s) {
    // Without a surface there is no mapping, and the values pass through unchanged.
    gx = dx;
    gy = dy;
    return;
  }
  raster::data_to_gr(s->frame, dx, dy, gx, gy);
}

void gr_to_data(float gx, float gy, float& dx, float& dy) {
  Surface* s = sel();
  if (!s) {
    dx = gx;
    dy = gy;
    return;
  }
  raster::gr_to_data(s->frame, gx, gy, dx, dy);
}

// Copies the style into the common pen, so its line type, width and colour also hold for later gr_
// calls until they are set again.
void pg_set_style(const DataSetStyle& style) {
  raster::Pen& p = graphics_state().pen;
  p.line_type = style.line_type;
  p.line_width = std::clamp(style.line_width, 1, 5);
  p.colour = style.line_colour & 0xffffffu;
  p.marker_colour = style.marker_colour & 0xffffffu;
  p.marker = style.marker;
  p.marker_filled = style.marker_filled;
  p.marker_w = style.marker_width;
}

void pg_markers(rt::View1<const float> x, rt::View1<const float> y) {
  Surface* s = sel();
  if (!s) return;
  raster::styled_markers(*s, pen(), x, y);
  // Drawing and recording use the same pen and points, so the hard copy shows the same markers.
  raster::record_markers(*s, pen(), x, y);
  repaint_selected();
}

void pg_error_bars(rt::View1<const float> x, rt::View1<const float> y, rt::View1<const float> v) {
  Surface* s = sel();
  if (!s) return;
  raster::error_bars(*s, pen(), x, y, v);
  repaint_selected();
}

void pg_legend_key(float x, float y, std::string_view text) {
  Surface* s = sel();
  if (!s) return;
  // The key's geometry is worked out once and shared by the line sample, its record and the text
  // beside it.
  const raster::LegendKey k = raster::legend_key(s->frame, x, y);
  raster::draw_legend_key(*s, pen(), k);
  raster::record_legend_marker(*s, pen(), k);
  text_at(*s, k.text_x, k.y, qs(text), TextAlign::left, 0.0f);
  repaint_selected();
}

namespace {
void scale(const std::vector<raster::AxisMark>& marks) {
  Surface* s = sel();
  if (!s) return;
  // A copy of the pen with solid lines, so that axes and ticks are not dashed when a data set's
  // style is. The pen itself stays as it is.
  raster::Pen solid = pen();
  solid.line_type = 0;
  for (const raster::AxisMark& m : marks) {
    raster::line(*s, solid, m.x1, m.y1, m.x2, m.y2);
    // Marks without a text are bare lines, such as the axis itself or a small tick.
    if (!m.text.empty()) text_at(*s, m.tx, m.ty, qs(m.text), m.align, 0.0f);
  }
  repaint_selected();
}
}  // namespace

void pg_scale_x() {
  // The surface is looked up here for its frame and again in scale(), which draws the marks on it.
  if (Surface* s = sel()) scale(raster::scale_marks_x(s->frame, pen().text_h));
}
void pg_scale_y() {
  if (Surface* s = sel()) scale(raster::scale_marks_y(s->frame));
}

void pg_title_coded(std::string_view title, std::string_view code) {
  Surface* s = sel();
  if (!s) return;
  // The code only decides place, alignment and angle; the text is then drawn with the pen's font
  // and size.
  raster::TextPlace place = raster::title_place(s->frame, code);
  text_placed(*s, place, title);
  repaint_selected();
}
void pg_x_title(std::string_view title, std::string_view code) {
  Surface* s = sel();
  if (!s) return;
  text_placed(*s, raster::x_title_place(s->frame, code, pen().text_h), title);
  repaint_selected();
}
void pg_y_title(std::string_view title, std::string_view code) {
  Surface* s = sel();
  if (!s) return;
  text_placed(*s, raster::y_title_place(s->frame, code, pen().text_w), title);
  repaint_selected();
}

void pg_polyline(rt::View1<const float> x, rt::View1<const float> y) {
  Surface* s = sel();
  if (!s) return;
  raster::polyline(*s, pen(), x, y);
  repaint_selected();
}

void pg_line(float x1, float y1, float x2, float y2) {
  Surface* s = sel();
  if (!s) return;
  raster::data_line(*s, pen(), x1, y1, x2, y2);
  repaint_selected();
}
void pg_rectangle(float x1, float y1, float x2, float y2) { data_figure(raster::rectangle, x1, y1, x2, y2); }

void pg_frame() {
  Surface* s = sel();
  if (!s) return;
  // The plot area is already in graphics units, so it goes to the rectangle without conversion.
  const Frame& f = s->frame;
  raster::rectangle(*s, pen(), f.pg_area[0], f.pg_area[1], f.pg_area[2], f.pg_area[3]);
  repaint_selected();
}

void pg_axes(float y_at) {
  Surface* s = sel();
  if (!s) return;
  for (const raster::AxisMark& m : raster::axis_marks(s->frame, y_at, pen().text_h)) {
    // Drawn with the pen as it stands, line type included, whereas scale() always draws solid
    // lines.
    raster::line(*s, pen(), m.x1, m.y1, m.x2, m.y2);
    if (!m.text.empty()) text_at(*s, m.tx, m.ty, qs(m.text), m.align, 0.0f);
  }
  repaint_selected();
}

void pg_axis_titles(std::string_view x_title, std::string_view y_title) {
  Surface* s = sel();
  if (!s) return;
  const Frame& f = s->frame;
  // The distances of the titles are shares of the whole unit range. With units 0 to 1 and a plot
  // area from (0.2, 0.2) to (0.9, 0.9), the x title is centred at (0.55, 0.11) and the y title,
  // reading upwards, at (0.09, 0.55).
  const float gh = f.units[3] - f.units[1], gw = f.units[2] - f.units[0];
  const float xm = 0.5f * (f.pg_area[0] + f.pg_area[2]);
  const float ym = 0.5f * (f.pg_area[1] + f.pg_area[3]);
  if (!x_title.empty()) text_at(*s, xm, f.pg_area[1] - 0.09f * gh, qs(x_title), TextAlign::centre, 0.0f);
  if (!y_title.empty()) text_at(*s, f.pg_area[0] - 0.11f * gw, ym, qs(y_title), TextAlign::centre, 90.0f);
  repaint_selected();
}

void pg_title(std::string_view title, bool right) { pg_title_coded(title, right ? "R" : "C"); }

}  // namespace gui

// ---------------------------------------------------------------- PDF of a record

namespace gui {

// Replays the recorded primitives in their order on one page of the record's size, so later ones
// cover earlier ones. False means that the file could not be started or finished.
bool pdf_record(const Recording& rec, const std::string& path, std::string_view title) {
  QPdfWriter pdf(QString::fromStdString(path));
  pdf.setTitle(qt::qs(title));
  pdf.setCreator(qt::qs(title));
  // At 72 dots per inch one unit of the painter is one point, so recorded coordinates are used
  // without scaling.
  pdf.setResolution(72);
  // The exact match keeps Qt from replacing the size with a similar standard paper; with margins
  // of zero the origin is the page's corner.
  pdf.setPageSize(QPageSize(QSizeF(rec.width, rec.height), QPageSize::Point, QString(), QPageSize::ExactMatch));
  pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
  QPainter p;
  if (!p.begin(&pdf)) return false;
  // Keeps images from being stored with lossy compression.
  p.setRenderHint(QPainter::LosslessImageRendering);
  const auto polygon = [](const Primitive& q) {
    QPolygonF v;
    for (const DrawPoint& d : q.points) v << QPointF(d.x, d.y);
    return v;
  };
  for (const Primitive& q : rec.items) {
    const QColor colour = QColor::fromRgb(q.colour | raster::opaque);
    switch (q.kind) {
      case PrimitiveKind::line: {
        // Dashes need flat caps: square ones would lengthen each dash by a line width and narrow
        // the gaps.
        QPen pen(colour, q.width, Qt::SolidLine, q.type == 0 ? Qt::SquareCap : Qt::FlatCap, Qt::MiterJoin);
        // Qt measures dashes and gaps in line widths, so type 2 with width 2 draws 10 points and
        // leaves 6. The empty first entry only lets the type serve as index; types outside 1 to 4
        // are solid.
        static const QVector<qreal> dashes[] = {{}, {1, 3}, {5, 3}, {6, 2, 1, 3}, {11, 5}};
        if (q.type > 0 && q.type <= 4) pen.setDashPattern(dashes[q.type]);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // A closed line is drawn as a polygon, so its last corner gets a proper join instead of
        // two caps.
        if (q.closed) p.drawPolygon(polygon(q));
        else
          p.drawPolyline(polygon(q));
        break;
      }
      case PrimitiveKind::fill:
        // Without a pen the fill ends at the outline itself and is not widened by a border.
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawPolygon(polygon(q));
        break;
      case PrimitiveKind::text: {
        QFont font(q.family == "mono" ? "DejaVu Sans Mono" : q.family == "serif" ? "DejaVu Serif" : "DejaVu Sans");
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(q.size))));
        font.setBold(q.bold);
        font.setItalic(q.italic);
        font.setUnderline(q.underline);
        // The move and turn apply to this text only; restore brings back the page's coordinates
        // for the next primitive.
        p.save();
        p.setFont(font);
        p.setPen(colour);
        // The point is the start of the baseline as text_at recorded it, so neither alignment nor
        // font measurements are needed again.
        p.translate(q.points[0].x, q.points[0].y);
        p.rotate(-q.angle);
        p.drawText(QPointF(0, 0), qt::qs(q.text));
        p.restore();
        break;
      }
      case PrimitiveKind::image:
        // One image pixel covers one point of the page, with its upper left corner at the recorded
        // point.
        p.drawImage(QRectF(q.points[0].x, q.points[0].y, q.image.width, q.image.height), qt::to_qimage(q.image));
        break;
    }
  }
  return p.end();
}

}  // namespace gui
