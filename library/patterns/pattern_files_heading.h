// The heading of a free-format pattern file: which line is a title and
// which is the range line (start, step and end of equally spaced points).
// The library's free-format reader and the refinement program's read the
// lines before the counts by this one rule; each skips its comment lines,
// counts its titles and names its own failures.
//
// The rule. The words of a line are its values as a free-format list
// writes them: separated by blanks, tabs, or a comma or semicolon, up to a
// slash. A word is a number when the free-format list reads it whole as
// one real (a NaN, an infinity or a value beyond the float range too; not
// a null value or a repeat such as 3*5).
//  - A line whose first three words are numbers is the range line; what
//    follows them (a title, a fourth number such as the point count) is
//    not part of the range. Its start, step and end must be finite.
//  - Any other line is a title, also one that begins with one or two
//    numbers ("300 K, NaCl", "2023 run 5", ".5 mm slit") or holds none.
// Whether the range fits the counts after it (a line of counts taken for
// the range line) is the reader's to judge, as are a zero step and a range
// that runs backwards.
#pragma once

#include <cstddef>
#include <string_view>

namespace klvr_pattern_files {

enum class Heading_Line_Kind {
  title,       // no range line
  range,       // start, step and end
  not_finite,  // three numbers, one of them not finite
};

struct Heading_Line {
  Heading_Line_Kind kind = Heading_Line_Kind::title;
  float start = 0.0f, step = 0.0f, end = 0.0f;  // read for every kind but title
  std::size_t rest = 0;                         // index just past the third number
};

Heading_Line classify_heading_line(std::string_view line);

}  // namespace klvr_pattern_files
