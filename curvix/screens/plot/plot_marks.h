// crv_graphics, the remaining drawing services of the main window: the
// start screen, the program line of printed and exported images, the
// conversion of stored text sizes, and the marks the standard mouse mode
// draws straight onto the window (highlighted reflection ticks and
// generated-reflection marks, a read-out box of text lines).
#pragma once

#include <string>
#include <vector>

#include "platform/runtime/array.h"

namespace crv {

// The start screen into the window bitmap, then onto the window.
void plot_emptyscreen();
// The program line ("Curvix Version: 0.50") at the lower right of the
// current drawing target.
void plot_programtitle();
// A stored text size (thousandths) as a character width and height.
float textsize_width(int size);
float textsize_height(int size);
// The ticks of the listed reflections of the refinement profile in red,
// and the listed generated-reflection marks in magenta, on the window.
void plot_highlightticks(int count, rt::View1<const int> list);
void plot_highlighthklgen(int count, rt::View1<const int> list);
// A read-out box at (x, y) in the current charting units: count lines of
// width characters, label 1 on the lowest line.
void plot_infobox(float x, float y, int count, int width, const std::vector<std::string>& labels);
// The box of the listed reflections of the refinement profile, labelled
// by their reflection labels (160 window units wide).
void plot_infobox_reflections(float x, float y, int count, rt::View1<const int> list);

}  // namespace crv
