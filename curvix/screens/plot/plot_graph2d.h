// crv_graphics, the 2-D graph of graph modes "single", "multi" and
// "calculation": every shown profile as markers and lines in its style,
// the plot area, title, scales, axis titles, excluded regions, and for the
// refinement profile its calculated and difference curves and one row of
// reflection ticks per phase; drawn into the window bitmap, then copied to
// the window. The styles come from the preferences.
#pragma once

#include <string>

namespace crv {

// Draws profiles 1 .. n in the window limits given (kept as the drawn
// limits).
void plot_graph2d(int n, float& xlo, float& xhi, float& ylo, float& yhi);
// The title of the graph of n profiles (without trailing blanks): the
// title of profile n's pattern cut before "CELL:", or the preferences'
// single title of at least 5 characters; the multi title for n >= 2.
std::string graph2d_title(int n);

}  // namespace crv
