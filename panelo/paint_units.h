// Coordinates and units of the paint contexts: portions (fractions of a
// context's area, a box's rectangle or a window's drawing rectangle) and
// pixels, inches, millimetres and dialog units, the resolutions of a
// context, and the rectangles of contexts, windows, boxes and bitmaps.
#pragma once

#include <optional>

#include "panelo/paint.h"

namespace panelo {

// Fills the context's resolutions when one of them is 0: a printing
// context keeps those of its printer, others take the screen's.
void SetLogPixel(userpaint& ups);
// The screen's logical pixels per inch (96 before the layer's start-up).
int screen_dpi_x();
int screen_dpi_y();

// A pixel coordinate or length from a float that may be far off the page
// (a legend placed at -1e38, not a number): kept within ten million
// pixels of the origin, where the drawing still clips it and no int
// overflows; not a number is 0.
inline int bounded_pixel(double v) {
  constexpr double far_off = 1.0e7;
  if (!(v == v)) return 0;
  return static_cast<int>(v < -far_off ? -far_off : v > far_off ? far_off : v);
}
// The pixel of a portion f along an edge from lo to hi (truncated toward
// zero), and a length of f.
inline int portion_pixel(float f, int lo, int hi) {
  return bounded_pixel(static_cast<float>(lo + f * static_cast<float>(hi - lo)));
}
inline int portion_length(float f, int lo, int hi) { return bounded_pixel(f * static_cast<float>(hi - lo)); }
int x_pixel(const userpaint& ups, float f);
int y_pixel(const userpaint& ups, float f);

// The reference of the portion routines: a box, else a window, else a
// context.
struct PortionOf {
  userpaint* ups = nullptr;
  int window = 0;
  boxdata* box = nullptr;
  bool size = false;  // a length, not a position
};
bool point_to_portion(const PortionOf& of, Point point, float& portion_x, float& portion_y, int* stat = nullptr);
float x_pixel_to_portion(int pixel, const PortionOf& of, int* stat = nullptr);
float y_pixel_to_portion(int pixel, const PortionOf& of, int* stat = nullptr);
int x_portion_to_pixel(float portion, const PortionOf& of, int* stat = nullptr);
int y_portion_to_pixel(float portion, const PortionOf& of, int* stat = nullptr);

float x_pixel_to_inches(int pixel, userpaint* ups = nullptr, int* stat = nullptr);
float y_pixel_to_inches(int pixel, userpaint* ups = nullptr, int* stat = nullptr);
int x_inches_to_pixel(float inches, userpaint* ups = nullptr, int* stat = nullptr);
int y_inches_to_pixel(float inches, userpaint* ups = nullptr, int* stat = nullptr);
float x_pixel_to_millimeters(int pixel, userpaint* ups = nullptr, int* stat = nullptr);
float y_pixel_to_millimeters(int pixel, userpaint* ups = nullptr, int* stat = nullptr);
int x_millimeters_to_pixel(float mm, userpaint* ups = nullptr, int* stat = nullptr);
int y_millimeters_to_pixel(float mm, userpaint* ups = nullptr, int* stat = nullptr);

// Dialog units from base values (average character width and height):
// each given value converted in place; false with "Unable to compute
// dialog units" when both bases are 0.
struct DialogValues {
  int* x = nullptr;
  int* y = nullptr;
  int* width = nullptr;
  int* height = nullptr;
};
bool pixel_to_dialog_units(int base_x, int base_y, const DialogValues& v, int* stat = nullptr);
bool dialog_units_to_pixel(int base_x, int base_y, const DialogValues& v, int* stat = nullptr);

struct RectOf {
  userpaint* ups = nullptr;
  int window = 0;
  boxdata* box = nullptr;
  int bitmap = 0;
  int whole_window = 0;
};
bool get_rect(const RectOf& of, Rect& rect, int* stat = nullptr);
bool GetBitmapRectangle(int bitmap, Rect& rect, int* stat = nullptr);

}  // namespace panelo
