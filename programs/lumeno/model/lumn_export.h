// Hard copies of a drawing record: a PostScript page in landscape and an
// Enhanced Metafile. Both are pictures on white paper: the black of the
// window's background is left as paper and white is drawn black; a filled
// circle is at least the one pixel the window shows. Each file is written
// under a temporary name beside its own and then put in its place; false
// when it cannot be written (nothing is left behind).
#pragma once

#include <string>

#include "programs/lumeno/model/lumn_plot.h"

namespace lumn_export {

bool write_postscript(const lumn_plot::Drawing& d, const std::string& path);
bool write_emf(const lumn_plot::Drawing& d, const std::string& path);

// The smallest radius of a filled circle on paper, in the page's pixels.
inline constexpr float min_disc_radius = 0.5f;

// The colour on paper of a colour of the window (white becomes black).
int32_t paper_colour(int32_t rgb);

// The drawing as it goes on paper: without its clears (the paper stays),
// every colour its colour on paper.
lumn_plot::Drawing on_paper(const lumn_plot::Drawing& d);

}  // namespace lumn_export
