// What the frame, graduation, grid, write-graduations, legend and tick
// dialogs open with and what they store: each routine takes whether the
// dialog ended with OK and the texts or states of its fields, sets the
// settings of curvane_params, logs and redraws as the plot menus expect.
#pragma once

#include <array>
#include <string>

namespace curvane {

// The frame width field's text at opening ("0.70").
std::string frame_width_text();
// click_on_ok on a readable OK; largeur_tmp takes a width inside 0.2 .. 0.8.
// An empty field reads as 0.0. Logs the requested width after OK or Cancel
// unless the field could not be read.
void frame_width_closed(bool ok, const std::string& text);

// The four bar positions (major X, major Y, minor X, minor Y) at opening.
std::array<int, 4> graduation_positions();
// OK stores them (a major position 0 is automatic) and redraws; both log
// lines after OK or Cancel.
void graduations_closed(bool ok, const std::array<int, 4>& positions);

// The two boxes at opening: the settings in force.
std::array<bool, 2> grid_boxes();
std::array<bool, 2> write_grad_boxes();
// OK sets the two settings from the boxes and redraws; Cancel nothing.
void grid_closed(bool ok, const std::array<bool, 2>& boxes);
void write_grad_closed(bool ok, const std::array<bool, 2>& boxes);

// OK: change_legende, the three titles trimmed, three log lines.
void legend_closed(bool ok, const std::array<std::string, 3>& texts);

// The three fields at opening (tics shift, tics interval, difference shift).
std::array<std::string, 3> tics_texts();
// OK reads the fields in order (empty: 0.0); the first unreadable one
// ends the reading. All read: three log lines, the marks placed anew and
// the plot redrawn.
void tics_closed(bool ok, const std::array<std::string, 3>& texts);

}  // namespace curvane
