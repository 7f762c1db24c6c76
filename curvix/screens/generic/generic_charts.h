// crv_generic_graphics, the generic charts: generic_graph drawn as lines
// (and markers), a histogram, a polar chart or a pie into the current
// drawing target (the window's bitmap, or a hard copy), in the fonts,
// colours and curve styles of the preferences; and the window's title
// screen. Graphics units are the unit square of the target.
#pragma once

#include <vector>

namespace crv {

void plot_genericlines();
void plot_generichistogram();
void plot_genericpolar();
void plot_genericpie();
// By kind: polyl, scatt lines; histo; polar; piech; any other word nothing.
void genericgraphics_draw_chart();
// "Generic Graphics Mode" under the program's name, with its version.
void genericgraphics_title_chart();

// What the last chart drew, for the tests' probes: the data units of the
// plotting region, the polar radius and the pie's angles (degrees,
// counter-clockwise from the x axis; boundary i ends slice i).
struct Generic_Drawn {
  float xlo = 0, xhi = 0, ylo = 0, yhi = 0;
  float rmax = 0;
  int slices = 0;
  float start_angle = 90.0f;
  std::vector<float> boundary;
};
inline Generic_Drawn generic_drawn;

}  // namespace crv
