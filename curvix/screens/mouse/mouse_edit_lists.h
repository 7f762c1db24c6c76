// crv_mousebehavior, the click editing of the lists of the calculation
// sub-modes: a peak of the peak list, a background point, and the range
// and peaks of the single-peak fitting (calc_overlays.h holds the lists).
// Positions are in plot units; the window ranges give the tolerances of
// the deletions. The insert and delete switches come from the menu
// (win_root.h).
#pragma once

#include "curvix/model/state/calc_overlays.h"

namespace crv {

// Inserts a peak at (x, y) or deletes the first one within 1 % of the
// window x range; nothing unless exactly one of the switches is on.
void edit_peak(float x, float y, bool insert, bool del);
// Inserts a background point or deletes the first one within 1 % of both
// window ranges; nothing unless exactly one of the switches is on.
void edit_background_point(float x, float y, bool insert, bool del);
// The fitting range (its lower, then its upper background point), then a
// peak to fit added or removed at each click inside the range; tof: no
// width is measured.
void select_fit_peak(float x, float y, bool tof);

}  // namespace crv
