// The clicks that collect the starting model of an interactive
// constant-wavelength fit, in data values of the plot: two clicks for the
// range and the background at its ends, then per peak its top and a point
// at half height (at most 15 peaks); the right click turns them into
// starting values and starts the fit's driver. The mouse routine of the
// plot converts the pointer and draws the marks.
#pragma once

namespace curvane {

// What a left click did, for the marks the plot draws.
enum class Cwl_Click { ignored, refused, range_start, range_end, peak_top, half_height };

// A left click at data values (x, y); clicks outside the plotted frame
// (first_X .. last_X, first_y .. last_y) are ignored.
Cwl_Click cwl_pekra_left_click(float x, float y);

// The right click: without a peak the fit is left; else W = 0 for one
// peak (its width carried by its FWHM shift), the square of the mean
// width for more, each intensity width x height; then the driver runs.
// After "Add peak(s)" only the peaks clicked since get these starts (their
// shift makes up their clicked width over the global one, position and
// intensity refined); the others and W keep their values.
void cwl_pekra_right_click();

// The straight background through the two first clicks at x.
float cwl_click_background(float x);

}  // namespace curvane
