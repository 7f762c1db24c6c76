// Text marking in scroll-text areas: the step that a text-mark drag runs
// for every mouse move (the position under the pointer, scrolling at the
// edges, the mark drawn inverted), removing marks, the marked section as
// 1-based positions, and the text positions under pixel points. The drag
// machine itself is the window procedure's (mouse.h); it calls these
// through its text-mark hooks.
#pragma once

#include <string>

#include "panelo/records.h"
#include "panelo/scroll_text.h"

namespace panelo {

// Installs the hooks of mouse.h (each window's creation does).
void install_text_marking();

// The 0-based line and column under a pixel of the area (its rectangle's
// corner at left, top).
void PixelToFileSection(const scrolldata& s, int left, int top, int line_height, int char_width, int x, int y,
                        int& line, int& column);
// Removes the text mark of the window's own area, or else of each box.
void CancelWinMarkText(WindowData& window);
// Inverts the section between two positions in the area (twice restores).
void InvertDragTextLines(WindowData& window, boxdata* box, int l1, int c1, int l2, int c2);
// Draws the area's mark (after a paint).
void paint_text_mark(WindowData& window, boxdata* box);

// Removes the window's marks and ends any capture.
bool cancel_drag_mark(std::optional<int> window = {}, int* stat = nullptr);
struct FileSection {
  int start_line = 0, start_column = 0, end_line = 0, end_column = 0;
};
// The mark of the area (box preferred over window here), 1-based and in
// order; false when it shows none.
bool get_file_section(const ScrollTarget& area, FileSection& section, int* stat = nullptr);
// The 1-based positions under two pixel points (the points put in order
// in the caller's variables) and the scroll file's name.
bool pixel_to_file_section(const ScrollTarget& area, Point& first, Point& second, FileSection& section,
                           std::string* file_name = nullptr, int* stat = nullptr);

}  // namespace panelo
