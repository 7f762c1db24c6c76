// 2-D drawing of the window layer: surfaces of panes and bitmaps, units,
// lines and rectangles rasterised here (one pass per pixel, so that
// exclusive-or drawing is exactly undone), text through Qt's painter.
#include <QFont>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/gui/graphics.h"
#include "platform/gui/qt/state.h"

namespace gui::qt {

constexpr std::uint32_t opaque = 0xff000000u;
constexpr std::uint32_t white = 0xffffffffu;

void Surface::resize(int nw, int nh) {
  nw = std::max(0, nw);
  nh = std::max(0, nh);
  if (nw == w && nh == h) return;
  std::vector<std::uint32_t> n(static_cast<std::size_t>(nw) * nh, white);
  for (int y = 0; y < std::min(h, nh); ++y)
    for (int x = 0; x < std::min(w, nw); ++x)
      n[static_cast<std::size_t>(y) * nw + x] = px[static_cast<std::size_t>(y) * w + x];
  px.swap(n);
  w = nw;
  h = nh;
}

Surface* surface(int target) {
  State& s = state();
  if (target < 0) {
    auto it = s.bitmaps.find(target);
    return it == s.bitmaps.end() ? nullptr : it->second.get();
  }
  WindowRec* r = window(target);
  return r && r->pane ? &r->pane->surface : nullptr;
}

namespace {

QImage image_of(Surface& s) {
  return QImage(reinterpret_cast<uchar*>(s.px.data()), s.w, s.h, s.w * 4, QImage::Format_RGB32);
}

// Graphics units to pixel positions (not yet rounded).
void to_pixel_f(const Surface& s, float gx, float gy, double& fx, double& fy) {
  const Frame& f = s.frame;
  const double ax0 = f.area[0] * double(s.w), ax1 = f.area[2] * double(s.w);
  const double ay0 = (1.0 - f.area[3]) * double(s.h), ay1 = (1.0 - f.area[1]) * double(s.h);
  double ux = double(f.units[2]) - f.units[0];
  double uy = double(f.units[3]) - f.units[1];
  if (ux == 0.0) ux = 1.0;
  if (uy == 0.0) uy = 1.0;
  fx = ax0 + (double(gx) - f.units[0]) / ux * (ax1 - ax0);
  fy = ay1 - (double(gy) - f.units[1]) / uy * (ay1 - ay0);
}

int pixel_index(double f, int n) {
  if (!std::isfinite(f)) return f > 0 ? n : -1;
  const double fl = std::floor(f);
  // The right and lower edges of the area fall in its last pixel.
  if (fl == double(n)) return n - 1;
  if (fl > 1e9) return 1000000000;
  if (fl < -1e9) return -1000000000;
  return static_cast<int>(fl);
}

bool pattern_on(int type, long step) {
  switch (type) {
    case 1: return step % 4 < 1;  // dotted
    case 2: return step % 8 < 5;  // dashed
    case 3: {
      const long k = step % 12;
      return k < 6 || (k >= 8 && k < 9);
    }                               // dash-dot
    case 4: return step % 16 < 11;  // long dashes
    default: return true;
  }
}

void put(Surface& s, int x, int y) {
  if (x < 0 || y < 0 || x >= s.w || y >= s.h) return;
  std::uint32_t& p = s.px[static_cast<std::size_t>(y) * s.w + x];
  const State& st = state();
  if (st.xor_mode) p = opaque | ((p ^ st.colour) & 0xffffffu);
  else
    p = opaque | st.colour;
}

// Clips a segment to a box a little larger than the surface (Liang-Barsky),
// so that far-away points never make long loops.
bool clip(double& x0, double& y0, double& x1, double& y1, double xmin, double ymin, double xmax, double ymax) {
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return false;
  double t0 = 0.0, t1 = 1.0;
  const double dx = x1 - x0, dy = y1 - y0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - xmin, xmax - x0, y0 - ymin, ymax - y0};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
    } else {
      const double r = q[i] / p[i];
      if (p[i] < 0.0) t0 = std::max(t0, r);
      else
        t1 = std::min(t1, r);
    }
  }
  if (t0 > t1) return false;
  const double nx0 = x0 + t0 * dx, ny0 = y0 + t0 * dy;
  x1 = x0 + t1 * dx;
  y1 = y0 + t1 * dy;
  x0 = nx0;
  y0 = ny0;
  return true;
}

// Bresenham line between pixels, both ends included; skip_last leaves the
// end pixel out (for closed outlines).
void raster_line(Surface& s, int x0, int y0, int x1, int y1, bool skip_last, long& step) {
  const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  const int type = state().line_type;
  for (;;) {
    const bool last = x0 == x1 && y0 == y1;
    if (!(last && skip_last) && pattern_on(type, step)) put(s, x0, y0);
    ++step;
    if (last) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

void line_px(Surface& s, double fx0, double fy0, double fx1, double fy1) {
  if (!clip(fx0, fy0, fx1, fy1, -2.0, -2.0, s.w + 2.0, s.h + 2.0)) return;
  long step = 0;
  raster_line(s, pixel_index(fx0, s.w), pixel_index(fy0, s.h), pixel_index(fx1, s.w), pixel_index(fy1, s.h), false,
              step);
}

void line_g(Surface& s, float x1, float y1, float x2, float y2) {
  double a, b, c, d;
  to_pixel_f(s, x1, y1, a, b);
  to_pixel_f(s, x2, y2, c, d);
  line_px(s, a, b, c, d);
}

void rect_g(Surface& s, float x1, float y1, float x2, float y2) {
  double a, b, c, d;
  to_pixel_f(s, x1, y1, a, b);
  to_pixel_f(s, x2, y2, c, d);
  const auto lim = [](double v, int n) { return std::clamp(v, -4.0, n + 4.0); };
  int l = pixel_index(lim(std::min(a, c), s.w), s.w), r = pixel_index(lim(std::max(a, c), s.w), s.w);
  int t = pixel_index(lim(std::min(b, d), s.h), s.h), btm = pixel_index(lim(std::max(b, d), s.h), s.h);
  if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(c) || !std::isfinite(d)) return;
  long step = 0;
  if (l == r || t == btm) {  // a degenerate rectangle is a line or a point
    raster_line(s, l, t, r, btm, false, step);
    return;
  }
  // Every pixel of the outline once.
  raster_line(s, l, t, r, t, true, step);
  raster_line(s, r, t, r, btm, true, step);
  raster_line(s, r, btm, l, btm, true, step);
  raster_line(s, l, btm, l, t, true, step);
}

Surface* sel() { return surface(state().selected); }

void to_gr_from_data(const Frame& f, float dx, float dy, float& gx, float& gy) {
  double ux = double(f.pg_units[2]) - f.pg_units[0];
  double uy = double(f.pg_units[3]) - f.pg_units[1];
  if (ux == 0.0) ux = 1.0;
  if (uy == 0.0) uy = 1.0;
  gx = static_cast<float>(f.pg_area[0] + (double(dx) - f.pg_units[0]) / ux * (double(f.pg_area[2]) - f.pg_area[0]));
  gy = static_cast<float>(f.pg_area[1] + (double(dy) - f.pg_units[1]) / uy * (double(f.pg_area[3]) - f.pg_area[1]));
}

void repaint_if_pane(int target) {
  if (target < 0) return;
  if (WindowRec* r = window(target))
    if (r->pane) r->pane->update();
}

void text_at(Surface& s, float gx, float gy, const QString& text, TextAlign align, bool vertical = false) {
  if (s.w <= 0 || s.h <= 0) return;
  double fx, fy;
  to_pixel_f(s, gx, gy, fx, fy);
  const double area_h = (double(s.frame.area[3]) - s.frame.area[1]) * s.h;
  QFont font("DejaVu Sans");
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(state().text_h * area_h))));
  QImage img = image_of(s);
  QPainter p(&img);
  p.setFont(font);
  p.setPen(QColor::fromRgb(state().colour | opaque));
  const QFontMetrics fm(font);
  const int tw = fm.horizontalAdvance(text);
  p.translate(fx, fy);
  if (vertical) p.rotate(-90.0);
  double x0 = 0.0;
  if (align == TextAlign::centre) x0 = -tw / 2.0;
  if (align == TextAlign::right) x0 = -tw;
  // The point is the middle of the text's height.
  p.drawText(QPointF(x0, (fm.ascent() - fm.descent()) / 2.0), text);
}

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

std::string number_text(float v, float step) {
  char buf[64];
  int dec = 0;
  if (step > 0.0f && step < 1.0f) dec = std::min(6, static_cast<int>(std::ceil(-std::log10(step) - 1e-6)));
  if (std::fabs(v) < step * 1e-3f) v = 0.0f;
  std::snprintf(buf, sizeof buf, "%.*f", dec, double(v));
  return buf;
}

}  // namespace

// ---------------------------------------------------------------- pane widget

DrawPane::DrawPane(int h, QWidget* parent) : QWidget(parent), handle(h) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setMinimumSize(10, 10);
}

void DrawPane::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (surface.w > 0 && surface.h > 0) p.drawImage(0, 0, image_of(surface));
}

void DrawPane::resizeEvent(QResizeEvent*) {
  surface.resize(width(), height());
  post_message(Message{msg_resize, handle, width(), height()});
}

void DrawPane::showEvent(QShowEvent*) { post_message(Message{msg_expose, handle}); }

namespace {
Message mouse_message(DrawPane* pane, int type, const QPointF& pos, int button) {
  Message m{type, pane->handle, button};
  float gx = 0, gy = 0;
  const Surface& s = pane->surface;
  // Centre of the pixel under the pointer, in the pane's graphics units.
  const int px = static_cast<int>(std::floor(pos.x())), py = static_cast<int>(std::floor(pos.y()));
  const Frame& f = s.frame;
  const double ax0 = f.area[0] * double(s.w), ax1 = f.area[2] * double(s.w);
  const double ay0 = (1.0 - f.area[3]) * double(s.h), ay1 = (1.0 - f.area[1]) * double(s.h);
  const double wx = ax1 - ax0 == 0 ? 1 : ax1 - ax0, wy = ay1 - ay0 == 0 ? 1 : ay1 - ay0;
  gx = static_cast<float>(f.units[0] + (px + 0.5 - ax0) / wx * (double(f.units[2]) - f.units[0]));
  gy = static_cast<float>(f.units[1] + (ay1 - (py + 0.5)) / wy * (double(f.units[3]) - f.units[1]));
  m.gx = gx;
  m.gy = gy;
  return m;
}
int button_code(Qt::MouseButton b) {
  switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::MiddleButton: return 2;
    case Qt::RightButton: return 3;
    default: return 0;
  }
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
  post_message(mouse_message(this, msg_mouse_down, e->position(), e->angleDelta().y() > 0 ? 4 : 5));
}

}  // namespace gui::qt

namespace gui {

using namespace gui::qt;

void gr_select(int target) { state().selected = target; }
int gr_selected() { return state().selected; }

void gr_area(float x1, float y1, float x2, float y2) {
  if (Surface* s = sel()) s->frame.area = {x1, y1, x2, y2};
}

void gr_units(float left, float bottom, float right, float top) {
  if (Surface* s = sel()) s->frame.units = {left, bottom, right, top};
}

void gr_clear() {
  Surface* s = sel();
  if (!s) return;
  const Frame& f = s->frame;
  const int x0 = std::clamp(static_cast<int>(std::lround(f.area[0] * s->w)), 0, s->w);
  const int x1 = std::clamp(static_cast<int>(std::lround(f.area[2] * s->w)), 0, s->w);
  const int y0 = std::clamp(static_cast<int>(std::lround((1.0f - f.area[3]) * s->h)), 0, s->h);
  const int y1 = std::clamp(static_cast<int>(std::lround((1.0f - f.area[1]) * s->h)), 0, s->h);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) s->px[static_cast<std::size_t>(y) * s->w + x] = white;
  repaint_if_pane(state().selected);
}

void gr_colour(std::string_view name) {
  std::string n;
  for (char c : name)
    if (c != ' ') n += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  struct Named {
    const char* name;
    std::uint32_t rgb;
  };
  static constexpr Named table[] = {
      {"black", 0x000000},  {"white", 0xffffff}, {"red", 0xff0000},     {"green", 0x00ff00}, {"blue", 0x0000ff},
      {"yellow", 0xffff00}, {"cyan", 0x00ffff},  {"magenta", 0xff00ff}, {"grey", 0x808080},  {"gray", 0x808080},
  };
  std::uint32_t c = 0x000000;
  for (const Named& t : table)
    if (n == t.name) c = t.rgb;
  state().colour = c;
}

void gr_colour_rgb(std::uint32_t rrggbb) { state().colour = rrggbb & 0xffffffu; }
std::uint32_t gr_current_colour() { return state().colour; }
void gr_plot_mode(PlotMode mode) { state().xor_mode = mode == PlotMode::exclusive_or; }
void gr_line_type(int type) { state().line_type = type; }

void gr_line(float x1, float y1, float x2, float y2) {
  if (Surface* s = sel()) {
    line_g(*s, x1, y1, x2, y2);
    repaint_if_pane(state().selected);
  }
}

void gr_rectangle(float x1, float y1, float x2, float y2) {
  if (Surface* s = sel()) {
    rect_g(*s, x1, y1, x2, y2);
    repaint_if_pane(state().selected);
  }
}

void gr_text_size(float width, float height) {
  state().text_w = width;
  state().text_h = height;
}

void gr_text(float x, float y, std::string_view text, TextAlign align) {
  if (Surface* s = sel()) {
    text_at(*s, x, y, qs(text), align);
    repaint_if_pane(state().selected);
  }
}

void gr_to_pixel(float gx, float gy, int& px, int& py) {
  Surface* s = sel();
  if (!s) {
    px = py = 0;
    return;
  }
  double fx, fy;
  to_pixel_f(*s, gx, gy, fx, fy);
  px = pixel_index(fx, s->w);
  py = pixel_index(fy, s->h);
}

void gr_from_pixel(int px, int py, float& gx, float& gy) {
  Surface* s = sel();
  if (!s) {
    gx = gy = 0;
    return;
  }
  const Frame& f = s->frame;
  const double ax0 = f.area[0] * double(s->w), ax1 = f.area[2] * double(s->w);
  const double ay0 = (1.0 - f.area[3]) * double(s->h), ay1 = (1.0 - f.area[1]) * double(s->h);
  const double wx = ax1 - ax0 == 0 ? 1 : ax1 - ax0, wy = ay1 - ay0 == 0 ? 1 : ay1 - ay0;
  gx = static_cast<float>(f.units[0] + (px + 0.5 - ax0) / wx * (double(f.units[2]) - f.units[0]));
  gy = static_cast<float>(f.units[1] + (ay1 - (py + 0.5)) / wy * (double(f.units[3]) - f.units[1]));
}

// ---------------------------------------------------------------- bitmaps

int bitmap_create(int width, int height) {
  State& s = state();
  auto b = std::make_unique<Surface>();
  b->resize(std::max(1, width), std::max(1, height));
  const int h = s.next_bitmap--;
  s.bitmaps[h] = std::move(b);
  return h;
}

void bitmap_destroy(int handle) {
  State& s = state();
  s.bitmaps.erase(handle);
  if (s.selected == handle) s.selected = 0;
}

bool bitmap_exists(int handle) { return state().bitmaps.count(handle) != 0; }

void bitmap_put(int bitmap, int pane, int x, int y) {
  Surface* b = surface(bitmap);
  Surface* p = surface(pane);
  if (!b || !p || pane < 0) return;
  for (int j = 0; j < b->h; ++j) {
    const int py = y + j;
    if (py < 0 || py >= p->h) continue;
    for (int i = 0; i < b->w; ++i) {
      const int px = x + i;
      if (px < 0 || px >= p->w) continue;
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
  for (std::size_t i = 0; i < s->px.size(); ++i) img.pixels[i] = s->px[i] & 0xffffffu;
  return img;
}

Image grab_window(int handle) {
  Image img;
  WindowRec* r = window(handle);
  if (!r) return img;
  flush_text();
  const QImage q = r->widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
  img.width = q.width();
  img.height = q.height();
  img.pixels.resize(static_cast<std::size_t>(img.width) * img.height);
  for (int y = 0; y < img.height; ++y) {
    const auto* line = reinterpret_cast<const std::uint32_t*>(q.constScanLine(y));
    for (int x = 0; x < img.width; ++x) img.pixels[static_cast<std::size_t>(y) * img.width + x] = line[x] & 0xffffffu;
  }
  return img;
}

bool write_png(const Image& img, const std::string& path) {
  QImage q(img.width, img.height, QImage::Format_RGB32);
  for (int y = 0; y < img.height; ++y) {
    auto* line = reinterpret_cast<std::uint32_t*>(q.scanLine(y));
    for (int x = 0; x < img.width; ++x) line[x] = opaque | img.at(x, y);
  }
  return q.save(QString::fromStdString(path), "PNG");
}

bool read_png(const std::string& path, Image& img) {
  QImage q;
  if (!q.load(QString::fromStdString(path), "PNG")) return false;
  q = q.convertToFormat(QImage::Format_RGB32);
  img.width = q.width();
  img.height = q.height();
  img.pixels.resize(static_cast<std::size_t>(img.width) * img.height);
  for (int y = 0; y < img.height; ++y) {
    const auto* line = reinterpret_cast<const std::uint32_t*>(q.constScanLine(y));
    for (int x = 0; x < img.width; ++x) img.pixels[static_cast<std::size_t>(y) * img.width + x] = line[x] & 0xffffffu;
  }
  return true;
}

// ---------------------------------------------------------------- plots

void pg_area(float x1, float y1, float x2, float y2) {
  if (Surface* s = sel()) s->frame.pg_area = {x1, y1, x2, y2};
}

void pg_units(float xmin, float ymin, float xmax, float ymax) {
  if (Surface* s = sel()) s->frame.pg_units = {xmin, ymin, xmax, ymax};
}

void data_to_gr(float dx, float dy, float& gx, float& gy) {
  Surface* s = sel();
  if (!s) {
    gx = dx;
    gy = dy;
    return;
  }
  to_gr_from_data(s->frame, dx, dy, gx, gy);
}

void gr_to_data(float gx, float gy, float& dx, float& dy) {
  Surface* s = sel();
  if (!s) {
    dx = gx;
    dy = gy;
    return;
  }
  const Frame& f = s->frame;
  double ax = double(f.pg_area[2]) - f.pg_area[0];
  double ay = double(f.pg_area[3]) - f.pg_area[1];
  if (ax == 0.0) ax = 1.0;
  if (ay == 0.0) ay = 1.0;
  dx = static_cast<float>(f.pg_units[0] + (double(gx) - f.pg_area[0]) / ax * (double(f.pg_units[2]) - f.pg_units[0]));
  dy = static_cast<float>(f.pg_units[1] + (double(gy) - f.pg_area[1]) / ay * (double(f.pg_units[3]) - f.pg_units[1]));
}

void pg_markers(rt::View1<const float> x, rt::View1<const float> y) {
  Surface* s = sel();
  if (!s) return;
  const int n = std::min(x.size(), y.size());
  for (int i = 1; i <= n; ++i) {
    float gx, gy;
    to_gr_from_data(s->frame, x(i), y(i), gx, gy);
    double fx, fy;
    to_pixel_f(*s, gx, gy, fx, fy);
    if (!std::isfinite(fx) || !std::isfinite(fy) || fx < -4 || fy < -4 || fx > s->w + 4 || fy > s->h + 4) continue;
    const int px = pixel_index(fx, s->w), py = pixel_index(fy, s->h);
    for (int k = -2; k <= 2; ++k) {
      put(*s, px + k, py);
      if (k != 0) put(*s, px, py + k);
    }
  }
  repaint_if_pane(state().selected);
}

void pg_polyline(rt::View1<const float> x, rt::View1<const float> y) {
  Surface* s = sel();
  if (!s) return;
  const int n = std::min(x.size(), y.size());
  for (int i = 2; i <= n; ++i) {
    float a, b, c, d;
    to_gr_from_data(s->frame, x(i - 1), y(i - 1), a, b);
    to_gr_from_data(s->frame, x(i), y(i), c, d);
    line_g(*s, a, b, c, d);
  }
  repaint_if_pane(state().selected);
}

void pg_line(float x1, float y1, float x2, float y2) {
  Surface* s = sel();
  if (!s) return;
  float a, b, c, d;
  to_gr_from_data(s->frame, x1, y1, a, b);
  to_gr_from_data(s->frame, x2, y2, c, d);
  line_g(*s, a, b, c, d);
  repaint_if_pane(state().selected);
}

void pg_rectangle(float x1, float y1, float x2, float y2) {
  Surface* s = sel();
  if (!s) return;
  float a, b, c, d;
  to_gr_from_data(s->frame, x1, y1, a, b);
  to_gr_from_data(s->frame, x2, y2, c, d);
  rect_g(*s, a, b, c, d);
  repaint_if_pane(state().selected);
}

void pg_frame() {
  Surface* s = sel();
  if (!s) return;
  const Frame& f = s->frame;
  rect_g(*s, f.pg_area[0], f.pg_area[1], f.pg_area[2], f.pg_area[3]);
  repaint_if_pane(state().selected);
}

std::vector<float> axis_ticks(float a, float b, int n) {
  std::vector<float> t;
  if (!std::isfinite(a) || !std::isfinite(b) || a == b || n < 1) return t;
  const double lo = std::min(a, b), hi = std::max(a, b);
  const double raw = (hi - lo) / n;
  const double mag = std::pow(10.0, std::floor(std::log10(raw)));
  double step = mag;
  for (double m : {1.0, 2.0, 5.0, 10.0}) {
    step = m * mag;
    if (step >= raw) break;
  }
  const double first = std::ceil(lo / step - 1e-9) * step;
  for (int k = 0; k < 1000; ++k) {
    const double v = first + k * step;
    if (v > hi + step * 1e-9) break;
    t.push_back(static_cast<float>(v));
  }
  return t;
}

void pg_axes(float y_at) {
  Surface* s = sel();
  if (!s) return;
  const Frame f = s->frame;
  const float x0 = f.pg_units[0], x1 = f.pg_units[2], y0 = f.pg_units[1], y1 = f.pg_units[3];
  // Tick length: 1.5% of the graphics units' height (and width).
  const float tick_gy = 0.015f * (f.units[3] - f.units[1]);
  const float tick_gx = 0.015f * (f.units[2] - f.units[0]);
  float ga, gb, gc, gd;
  to_gr_from_data(f, x0, y_at, ga, gb);
  to_gr_from_data(f, x1, y_at, gc, gd);
  line_g(*s, ga, gb, gc, gd);
  const std::vector<float> xt = axis_ticks(x0, x1);
  const float xstep = xt.size() > 1 ? xt[1] - xt[0] : 1.0f;
  for (float v : xt) {
    float gx, gy;
    to_gr_from_data(f, v, y_at, gx, gy);
    line_g(*s, gx, gy, gx, gy + tick_gy);
    text_at(*s, gx, gy - 2.0f * tick_gy - 0.5f * state().text_h * (f.units[3] - f.units[1]), qs(number_text(v, xstep)),
            TextAlign::centre);
  }
  to_gr_from_data(f, x0, y0, ga, gb);
  to_gr_from_data(f, x0, y1, gc, gd);
  line_g(*s, ga, gb, gc, gd);
  const std::vector<float> yt = axis_ticks(y0, y1);
  const float ystep = yt.size() > 1 ? yt[1] - yt[0] : 1.0f;
  for (float v : yt) {
    float gx, gy;
    to_gr_from_data(f, x0, v, gx, gy);
    line_g(*s, gx, gy, gx + tick_gx, gy);
    text_at(*s, gx - tick_gx, gy, qs(number_text(v, ystep)), TextAlign::right);
  }
  repaint_if_pane(state().selected);
}

void pg_axis_titles(std::string_view x_title, std::string_view y_title) {
  Surface* s = sel();
  if (!s) return;
  const Frame& f = s->frame;
  const float gh = f.units[3] - f.units[1], gw = f.units[2] - f.units[0];
  const float xm = 0.5f * (f.pg_area[0] + f.pg_area[2]);
  const float ym = 0.5f * (f.pg_area[1] + f.pg_area[3]);
  if (!x_title.empty()) text_at(*s, xm, f.pg_area[1] - 0.09f * gh, qs(x_title), TextAlign::centre);
  if (!y_title.empty()) text_at(*s, f.pg_area[0] - 0.11f * gw, ym, qs(y_title), TextAlign::centre, true);
  repaint_if_pane(state().selected);
}

void pg_title(std::string_view title, bool right) {
  Surface* s = sel();
  if (!s) return;
  const Frame& f = s->frame;
  const float gh = f.units[3] - f.units[1];
  const float x = right ? f.pg_area[2] : 0.5f * (f.pg_area[0] + f.pg_area[2]);
  text_at(*s, x, f.pg_area[3] + 0.04f * gh, qs(title), right ? TextAlign::right : TextAlign::centre);
  repaint_if_pane(state().selected);
}

}  // namespace gui
