// The rules of the legend-position, reflection-text and microstructure
// dialogs, without a widget: what they open with and what OK stores, the
// checks of the legend places with their warnings, the fonts turned to
// their angles, the per-phase text choices and the plot kind of a
// microstructure file.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace curvane {

// The twelve fields in row order (X legend, Y legend, main title, file
// names; X position, Y position, rotation in each).
std::array<std::string, 12> legend_positions_opening();
// OK reads, checks and stores the fields in order; an unreadable one ends
// it silently, a refused one in a box captioned "Curvane WARNING !". All
// stored: the fonts turned, click_on_ok, four log lines.
void legend_positions_closed(bool ok, const std::array<std::string, 12>& fields);

// The reflection-text dialogs' OK (each redraws; Cancel changes nothing).
// The single box edits the comments' flag with a reflection file, else
// the positions' one; its caption follows.
std::string reflexion_text_box1_caption();
bool reflexion_text_box1_state();
void reflexion_text_box1_closed(bool ok, bool checked);
void reflexion_text_2t_d_closed(bool ok, bool position, bool d);
// The per-phase rows: the boxes of each phase (indices, position, d).
struct phase_boxes_t {
  bool indices = false, position = false, d = false;
};
std::vector<phase_boxes_t> reflexion_text_phases_opening();
void reflexion_text_phases_closed(bool ok, const std::vector<phase_boxes_t>& boxes);
// The per-phase dialog's item count for NPHASE phases.
int reflexion_text_phases_items();

// The microstructure plot's kind: OK with the first (Williamson-Hall) or
// the second (size-strain) button; mixing the two is refused.
void tsxmic_closed(bool ok, bool williamson_hall);

}  // namespace curvane
