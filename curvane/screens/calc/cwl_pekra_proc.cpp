/*
 * Handles the mouse while the range, background and peaks of a constant-wavelength fit are picked
 * on the plot. A click goes from pixels to a fraction of the window, then to data values, which
 * cwl_pekra_left_click judges; accepted clicks are marked on the plot. The picked values live in
 * the shared fit state, and only the place of the last mark is kept here.
 */
#include "curvane/screens/calc/cwl_pekra_proc.h"

#include <algorithm>
#include <cmath>

#include "curvane/model/calc/cwl_fit_state.h"
#include "curvane/model/calc/cwl_pekra_clicks.h"
#include "curvane/model/mouse/coordinates.h"
#include "curvane/model/plot/plot_state.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/screens/calc/cwl_fit_screens.h"
#include "curvane/screens/plot/plot_drawing.h"
#include "curvane/screens/shell/main_window.h"
#include "curvane/screens/shell/menus.h"
#include "panelo/menus.h"
#include "panelo/autopaint.h"
#include "panelo/paint_draw.h"
#include "panelo/paint_units.h"
#include "panelo/windows.h"

namespace curvane {

namespace {

namespace cw = cw_diffraction_pv;
using panelo::userpaint;

constexpr int red = 255;

// A place as a fraction of the window, not in data units.
struct Portion {
  float x = 0.0f, y = 0.0f;
};
Portion portion_of(float x, float y) {
  Portion p;
  get_coord_pixel("X", x, p.x);
  get_coord_pixel("Y", y, p.y);
  return p;
}
void line(userpaint& ups, Portion a, Portion b) {
  panelo::draw_line(ups, {.x = b.x, .y = b.y, .from_x = a.x, .from_y = a.y});
}

// The marks of an accepted click at data values (x, y).
void mark(Cwl_Click kind, float x, float y) {
  // Kept between calls, so that the end of the range can be joined to its start. Every mark
  // updates it, whatever its kind.
  static Portion previous;
  userpaint ups;
  panelo::restart_autopaint({.window = fenetre_principale}, ups);
  panelo::new_brush(ups, {.color = static_cast<std::uint32_t>(red)});
  const Portion at = portion_of(x, y);
  trace_symbole(ups, at.x, at.y, 5, 2.5f, red);
  switch (kind) {
    case Cwl_Click::range_start:
      line(ups, at, at);
      break;
    case Cwl_Click::range_end:
      line(ups, previous, at);
      break;
    case Cwl_Click::peak_top: {
      Portion foot = portion_of(x, cwl_click_background(x));
      // Keeps the foot of the peak's line from going below the bottom of the frame when the
      // background lies lower.
      foot.y = std::min(foot.y, cadre.bas);
      line(ups, foot, at);
      break;
    }
    case Cwl_Click::half_height: {
      const int k = cw::peak_index(npeak);
      const float fwhm = cw::pv(k + 2);
      // The second mark goes one full width away, on the other side of the latest peak: with the
      // peak at 30 and a width of 0.4, a click at 30.2 puts it at 29.8.
      const Portion other = portion_of(x >= cw::pv(k) ? x - fwhm : x + fwhm, y);
      trace_symbole(ups, other.x, other.y, 5, 2.5f, red);
      line(ups, other, at);
      break;
    }
    default:
      break;
  }
  panelo::end_autopaint(ups);
  previous = at;
}

Portion portions(panelo::Point p) {
  Portion r;
  panelo::point_to_portion({.window = fenetre_principale}, p, r.x, r.y);
  return r;
}

}  // namespace

int cwl_pekra_proc(int& event, panelo::Point& p1, panelo::Point& /*p2*/, panelo::Entity& /*entity*/,
                   panelo::Rect& /*rect*/, int& /*keys*/) {
  install_cwl_fit_hooks();
  const Portion q = portions(p1);
  if (event == panelo::mouse_left_click) {
    float x = 0.0f, y = 0.0f;
    get_position_curseur("X", q.x, x);
    get_position_curseur("Y", q.y, y);
    // Has to run before mark, which reads the peak count and values of the fit state.
    const Cwl_Click kind = cwl_pekra_left_click(x, y);
    if (kind != Cwl_Click::ignored && kind != Cwl_Click::refused) mark(kind, x, y);
  } else if (event == panelo::mouse_right_click) {
    // Read before the call, which may change npeak. Menu item 612 is disabled only if no peak had
    // been picked.
    const bool leaving = npeak == 0;
    cwl_pekra_right_click();
    if (leaving)
      if (panelo::menu_item_t* record = menu_record(612)) panelo::change_menu_item_enable(*record, 0);
  } else if (event == panelo::mouse_move) {
    affichage_coordonnees(q.x, q.y);
    install_status_bar();
  }
  return 0;
}

}  // namespace curvane
