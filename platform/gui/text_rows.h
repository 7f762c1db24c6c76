// Rows of fixed-pitch text on a drawing pane, for the text areas a program
// paints itself line by line (Panelo's scroll-text areas): the cell of the
// font, filled and inverted rectangles, and a row of text drawn opaquely.
// The font is DejaVu Sans Mono at the layer's text size, drawn without
// smoothing, so that probes find the rows from the cell. Handles as in
// gui.h.
#pragma once

#include <cstdint>
#include <string_view>

namespace gui {

// The fixed-pitch font's cell: the advance of one character and the
// height of one row, in pixels; the ascent within the row.
struct TextCell {
  int char_width = 0;
  int line_height = 0;
  int ascent = 0;
};
TextCell text_row_cell();

// Fills columns left to right - 1 and rows top to bottom - 1 of the pane
// with a colour (0xRRGGBB); false when the pane is unknown.
bool pane_fill(int pane, int left, int top, int right, int bottom, std::uint32_t rrggbb);
// Inverts every pixel of that rectangle (each colour its complement).
bool pane_invert_fill(int pane, int left, int top, int right, int bottom);
// Draws the text (Latin-1 bytes) in the fixed-pitch font with the top-left
// corner of its first cell at (x, y), each cell filled with background
// first; the text is cut at the pane's right edge.
bool pane_text_row(int pane, int x, int y, std::string_view text, std::uint32_t colour, std::uint32_t background);
// Moves rows top to bottom - 1 of the pane up by dy pixels (the rows
// uncovered at the bottom keep their pixels, to be drawn again).
bool pane_move_rows_up(int pane, int top, int bottom, int dy);
// Shows what was drawn on the pane (at the next paint of the toolkit).
void pane_show(int pane);

}  // namespace gui
