// Portions, pixels, inches, millimetres and dialog units.
#include "panelo/paint_units.h"

#include "panelo/boxes.h"
#include "panelo/errors.h"
#include "panelo/paint_objects.h"
#include "panelo/startup.h"
#include "platform/gui/gui.h"

namespace panelo {

namespace {

// Pixels per inch times this gives pixels per millimetre: at 96 pixels per inch, mm_x becomes
// about 3.78, so 96 pixels divide back to about 25.4 mm.
constexpr float mm_per_inch_inverse = 0.0393700787f;

// The reference rectangle; false (value 0) when the box or context fails
// its check.
bool reference(const PortionOf& of, std::string_view name, std::string_view invalid_window, Rect& r, int* stat) {
  // The tests run in the order box, window, context, and the first one set decides, even when its
  // check fails; there is no fall-through to the next. The callers repeat this order in their
  // AUTO_PAINT test, so both must change together. With none set the result is false and nothing
  // is reported here. r is written only after a check has passed.
  if (of.box) {
    if (CheckBoxdata(stat, of.box, name)) return false;
    r = of.box->rect;
  } else if (of.window) {
    if (!FindWindowData(of.window)) {
      panelo_error(stat, invalid_window);
      return false;
    }
    r = GetWindowRectangle(of.window);
  } else if (of.ups) {
    if (CheckPaint(stat, *of.ups, name)) return false;
    r = of.ups->area;
  } else {
    return false;
  }
  return true;
}

float to_portion(int pixel, int lo, int hi, bool size) {
  // The extent is made a float before dividing, or the integer quotient would drop the fraction.
  // With lo = 100 and hi = 300, pixel 150 as a position gives (150 - 100) / 200 = 0.25, while as a
  // size it gives 150 / 200 = 0.75, because a length does not depend on where the area starts.
  const float extent = static_cast<float>(hi - lo);
  return (size ? static_cast<float>(pixel) : static_cast<float>(pixel - lo)) / extent;
}

// A null context passes and means the screen's resolution. A given one is checked first and then
// has its missing resolutions filled in, so a conversion can modify the context it is handed.
bool usable(userpaint* ups, std::string_view name, int* stat) {
  if (!ups) return true;
  if (CheckPaint(stat, *ups, name)) return false;
  SetLogPixel(*ups);
  return true;
}

}  // namespace

// The result is always positive, which lets the inch and millimetre conversions divide by it
// without a test of their own.
int screen_dpi_x() { return LogPixelSX > 0 ? LogPixelSX : 96; }
int screen_dpi_y() { return LogPixelSY > 0 ? LogPixelSY : 96; }

void SetLogPixel(userpaint& ups) {
  // Returns early only when all four values are set, so repeated calls cost little. Otherwise a
  // nonzero dpi is kept, and both millimetre factors are worked out again from the dpi values,
  // which must therefore be settled first.
  if (ups.dpi_x && ups.dpi_y && ups.mm_x != 0.0f && ups.mm_y != 0.0f) return;
  if (!ups.dpi_x) ups.dpi_x = screen_dpi_x();
  if (!ups.dpi_y) ups.dpi_y = screen_dpi_y();
  ups.mm_x = static_cast<float>(ups.dpi_x) * mm_per_inch_inverse;
  ups.mm_y = static_cast<float>(ups.dpi_y) * mm_per_inch_inverse;
}

// Neither the context's tag nor AUTO_PAINT is checked here, unlike in the routines that take a
// PortionOf. With left = 10 and right = 210, f = 0.5 gives 110; an f outside 0 to 1 gives a pixel
// outside the area, not one held at its edge.
int x_pixel(const userpaint& ups, float f) { return portion_pixel(f, ups.area.left, ups.area.right); }
int y_pixel(const userpaint& ups, float f) { return portion_pixel(f, ups.area.top, ups.area.bottom); }

// Both coordinates are converted as positions whatever of.size says. On false, px and py keep
// their old values.
bool point_to_portion(const PortionOf& of, Point point, float& px, float& py, int* stat) {
  init_stat(stat);
  Rect r;
  if (!reference(of, "POINT_TO_PORTION", "Invalid Window passed to point_to_portion", r, stat)) return false;
  // The context counts as the reference only when neither box nor window is set, hence the
  // three-part test. The branch has no return: the message goes to stat and the portions are still
  // computed from the area.
  if (of.ups && !of.box && !of.window && of.ups->autopaint_state)
    panelo_error(stat, "point_to_portion does not return useful values with AUTO_PAINT");
  px = to_portion(point.x, r.left, r.right, false);
  py = to_portion(point.y, r.top, r.bottom, false);
  return true;
}

float x_pixel_to_portion(int pixel, const PortionOf& of, int* stat) {
  init_stat(stat);
  Rect r;
  // 0.0 is also the portion of the left edge, so the return value alone does not show a failure.
  if (!reference(of, "X_PIXEL_TO_PORTION", "Invalid Window passed to X_PIXEL_TO_PORTION", r, stat)) return 0.0f;
  if (of.ups && !of.box && !of.window && of.ups->autopaint_state)
    panelo_error(stat, "point_to_portion does not return useful values with AUTO_PAINT");
  return to_portion(pixel, r.left, r.right, of.size);
}

float y_pixel_to_portion(int pixel, const PortionOf& of, int* stat) {
  init_stat(stat);
  Rect r;
  if (!reference(of, "Y_PIXEL_TO_PORTION", "Invalid Window passed to Y_PIXEL_TO_PORTION", r, stat)) return 0.0f;
  if (of.ups && !of.box && !of.window && of.ups->autopaint_state)
    panelo_error(stat, "Y_PIXEL_TO_PORTION does not return useful values with AUTO_PAINT");
  return to_portion(pixel, r.top, r.bottom, of.size);
}

int x_portion_to_pixel(float portion, const PortionOf& of, int* stat) {
  init_stat(stat);
  Rect r;
  if (!reference(of, "X_PORTION_TO_PIXEL", "Invalid Window passed to X_PORTION_TO_PIXEL", r, stat)) return 0;
  if (of.ups && !of.box && !of.window && of.ups->autopaint_state)
    panelo_error(stat, "portion_to_pixel does not return useful values with AUTO_PAINT");
  // With left = 100, right = 300 and a portion of 0.25, the position is 100 + 50 = 150 and the
  // length is 50.
  return of.size ? portion_length(portion, r.left, r.right) : portion_pixel(portion, r.left, r.right);
}

int y_portion_to_pixel(float portion, const PortionOf& of, int* stat) {
  init_stat(stat);
  Rect r;
  if (!reference(of, "Y_PORTION_TO_PIXEL", "Invalid Window passed to Y_PORTION_TO_PIXEL", r, stat)) return 0;
  if (of.ups && !of.box && !of.window && of.ups->autopaint_state)
    panelo_error(stat, "portion_to_pixel does not return useful values with AUTO_PAINT");
  return of.size ? portion_length(portion, r.top, r.bottom) : portion_pixel(portion, r.top, r.bottom);
}

float x_pixel_to_inches(int pixel, userpaint* ups, int* stat) {
  init_stat(stat);
  // This has to come before dpi_x is read: it fills a resolution that is still 0, which would
  // otherwise be the divisor below.
  if (!usable(ups, "X_PIXEL_TO_INCHES", stat)) return 0.0f;
  return static_cast<float>(pixel) / static_cast<float>(ups ? ups->dpi_x : screen_dpi_x());
}
float y_pixel_to_inches(int pixel, userpaint* ups, int* stat) {
  init_stat(stat);
  if (!usable(ups, "Y_PIXEL_TO_INCHES", stat)) return 0.0f;
  return static_cast<float>(pixel) / static_cast<float>(ups ? ups->dpi_y : screen_dpi_y());
}
int x_inches_to_pixel(float inches, userpaint* ups, int* stat) {
  init_stat(stat);
  if (!usable(ups, "X_INCHES_TO_PIXEL", stat)) return 0;
  // The product is truncated toward zero, not rounded: at 96 pixels per inch, 2.5 inches give 240
  // and 0.99 inches (95.04) give 95.
  return bounded_pixel(static_cast<float>(ups ? ups->dpi_x : screen_dpi_x()) * inches);
}
int y_inches_to_pixel(float inches, userpaint* ups, int* stat) {
  init_stat(stat);
  if (!usable(ups, "Y_INCHES_TO_PIXEL", stat)) return 0;
  return bounded_pixel(static_cast<float>(ups ? ups->dpi_y : screen_dpi_y()) * inches);
}
float x_pixel_to_millimeters(int pixel, userpaint* ups, int* stat) {
  init_stat(stat);
  if (!usable(ups, "X_PIXEL_TO_MILLIMETERS", stat)) return 0.0f;
  // Both branches are pixels per millimetre: the context's stored factor, or the same product
  // worked out on the spot for the screen.
  return static_cast<float>(pixel) / (ups ? ups->mm_x : screen_dpi_x() * mm_per_inch_inverse);
}
float y_pixel_to_millimeters(int pixel, userpaint* ups, int* stat) {
  init_stat(stat);
  if (!usable(ups, "Y_PIXEL_TO_MILLIMETERS", stat)) return 0.0f;
  return static_cast<float>(pixel) / (ups ? ups->mm_y : screen_dpi_y() * mm_per_inch_inverse);
}
int x_millimeters_to_pixel(float mm, userpaint* ups, int* stat) {
  init_stat(stat);
  if (!usable(ups, "X_MILLIMETERS_TO_PIXEL", stat)) return 0;
  return bounded_pixel(mm * (ups ? ups->mm_x : screen_dpi_x() * mm_per_inch_inverse));
}
int y_millimeters_to_pixel(float mm, userpaint* ups, int* stat) {
  init_stat(stat);
  if (!usable(ups, "Y_MILLIMETERS_TO_PIXEL", stat)) return 0;
  return bounded_pixel(mm * (ups ? ups->mm_y : screen_dpi_y() * mm_per_inch_inverse));
}

bool pixel_to_dialog_units(int bx, int by, const DialogValues& v, int* stat) {
  init_stat(stat);
  // One base of 0 is accepted, as a caller may convert along a single axis; the tests below then
  // leave the values of the other axis as they were.
  if (bx == 0 && by == 0) {
    panelo_error(stat, "Unable to compute dialog units");
    return false;
  }
  if (bx) {
    // Multiplying before dividing keeps precision in integer arithmetic: 10 pixels with bx = 7
    // give 40 / 7 = 5, whereas dividing first would give 4. Vertical values use eighths of by: 40
    // pixels with by = 16 give 20.
    if (v.x) *v.x = 4 * *v.x / bx;
    if (v.width) *v.width = 4 * *v.width / bx;
  }
  if (by) {
    if (v.y) *v.y = 8 * *v.y / by;
    if (v.height) *v.height = 8 * *v.height / by;
  }
  return true;
}

bool dialog_units_to_pixel(int bx, int by, const DialogValues& v, int* stat) {
  init_stat(stat);
  if (bx == 0 && by == 0) {
    panelo_error(stat, "Unable to compute dialog units");
    return false;
  }
  // The inverse step: 50 units with bx = 8 give 400 / 4 = 100 pixels. Here a base of 0 is only a
  // factor, so that axis becomes 0 and is not left unchanged. Both directions truncate, so a round
  // trip can lose a little: 10 pixels at bx = 7 become 5 units and then 8 pixels.
  if (v.x) *v.x = *v.x * bx / 4;
  if (v.width) *v.width = *v.width * bx / 4;
  if (v.y) *v.y = *v.y * by / 8;
  if (v.height) *v.height = *v.height * by / 8;
  return true;
}

// Unlike get_rect, this does not call init_stat, so on success stat keeps whatever it held before.
// rect changes only on success.
bool GetBitmapRectangle(int bitmap, Rect& rect, int* stat) {
  const int t = bitmap_target(bitmap);
  if (!t) {
    panelo_error(stat, "Invalid Bitmap handle");
    return false;
  }
  rect = Rect{0, 0, gui::target_width(t), gui::target_height(t)};
  return true;
}

bool get_rect(const RectOf& of, Rect& rect, int* stat) {
  init_stat(stat);
  // The order differs from the portion routines: context, bitmap, window, then box, so a context
  // wins over a box given with it.
  if (of.ups) {
    if (CheckPaint(stat, *of.ups, "GET_RECT")) return false;
    if (of.ups->autopaint_state) panelo_error(stat, "get_rect does not return useful values with AUTO_PAINT");
    rect = of.ups->area;
    return true;
  }
  if (of.bitmap) {
    const int t = bitmap_target(of.bitmap);
    if (!t) {
      panelo_error(stat, "Invalid Bitmap handle in GET_RECT");
      return false;
    }
    rect = Rect{0, 0, gui::target_width(t), gui::target_height(t)};
    return true;
  }
  if (of.window) {
    if (!FindWindowData(of.window)) {
      panelo_error(stat, "Invalid Window passed to get_rect");
      return false;
    }
    rect = GetWindowRectangle(of.window);
    return true;
  }
  if (of.box) {
    if (CheckBoxdata(stat, of.box, "GET_RECT")) return false;
    rect = of.box->rect;
    return true;
  }
  // With nothing selected the answer is the whole screen and true, where the portion routines
  // would fail.
  rect = Rect{0, 0, gui::screen_width(), gui::screen_height()};
  return true;
}

}  // namespace panelo
