// Status-bar parts placed in pixels: for a layer that lays its bar out
// itself (Panelo's status bar), each part at its x and width in the bar of
// the root window, texts then by part as with status_put. Handles as in
// gui.h.
#pragma once

#include <span>

namespace gui {

struct StatusPlace {
  int x = 0;
  int width = 0;
};
// Replaces the bar's parts by these (height: the bar's font's).
void status_bar_place(std::span<const StatusPlace> parts);
// Where a part (from 1) stands in the bar; false when there is none.
bool status_part_geometry(int part, int& x, int& width);
// The width of the bar (the root window's).
int status_bar_width();

}  // namespace gui
