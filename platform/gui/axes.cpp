// Axes of the plots: round tick steps, the texts of the numbers, and the
// marks of both axes, or of one axis along an edge of the plotting region,
// in the order they are drawn.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/gui/plain/shapes.h"
#include "platform/gui/raster.h"

namespace gui {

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

}  // namespace gui

namespace gui::raster {

std::string number_text(float v, float step) {
  char buf[64];
  int dec = 0;
  if (step > 0.0f && step < 1.0f) dec = std::min(6, static_cast<int>(std::ceil(-std::log10(step) - 1e-6)));
  if (std::fabs(v) < step * 1e-3f) v = 0.0f;
  std::snprintf(buf, sizeof buf, "%.*f", dec, double(v));
  return buf;
}

namespace {

// The horizontal axis at data height y_at: its line, then per tick its
// mark (1.5% of the graphics units long, upwards) and its number below.
void x_axis_marks(const Frame& f, float y_at, float text_h, std::vector<AxisMark>& marks) {
  const float x0 = f.pg_units[0], x1 = f.pg_units[2];
  const float tick_gy = 0.015f * (f.units[3] - f.units[1]);
  AxisMark axis{};
  data_to_gr(f, x0, y_at, axis.x1, axis.y1);
  data_to_gr(f, x1, y_at, axis.x2, axis.y2);
  marks.push_back(axis);
  const std::vector<float> xt = axis_ticks(x0, x1);
  const float xstep = xt.size() > 1 ? xt[1] - xt[0] : 1.0f;
  for (float v : xt) {
    float gx, gy;
    data_to_gr(f, v, y_at, gx, gy);
    marks.push_back(AxisMark{gx, gy, gx, gy + tick_gy, number_text(v, xstep), gx,
                             gy - 2.0f * tick_gy - 0.5f * text_h * (f.units[3] - f.units[1]), TextAlign::centre});
  }
}

// The vertical axis at the left edge: its line, per tick its mark
// (rightwards) and its number left of it.
void y_axis_marks(const Frame& f, std::vector<AxisMark>& marks) {
  const float x0 = f.pg_units[0], y0 = f.pg_units[1], y1 = f.pg_units[3];
  const float tick_gx = 0.015f * (f.units[2] - f.units[0]);
  AxisMark axis{};
  data_to_gr(f, x0, y0, axis.x1, axis.y1);
  data_to_gr(f, x0, y1, axis.x2, axis.y2);
  marks.push_back(axis);
  const std::vector<float> yt = axis_ticks(y0, y1);
  const float ystep = yt.size() > 1 ? yt[1] - yt[0] : 1.0f;
  for (float v : yt) {
    float gx, gy;
    data_to_gr(f, x0, v, gx, gy);
    marks.push_back(AxisMark{gx, gy, gx + tick_gx, gy, number_text(v, ystep), gx - tick_gx, gy, TextAlign::right});
  }
}

}  // namespace

std::vector<AxisMark> axis_marks(const Frame& f, float y_at, float text_h) {
  std::vector<AxisMark> marks;
  x_axis_marks(f, y_at, text_h, marks);
  y_axis_marks(f, marks);
  return marks;
}

std::vector<AxisMark> scale_marks_x(const Frame& f, float text_h) {
  std::vector<AxisMark> marks;
  x_axis_marks(f, f.pg_units[1], text_h, marks);
  return marks;
}

std::vector<AxisMark> scale_marks_y(const Frame& f) {
  std::vector<AxisMark> marks;
  y_axis_marks(f, marks);
  return marks;
}

}  // namespace gui::raster
