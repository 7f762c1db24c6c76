// The one-line forms of a font and of a plot text's position, shared by
// the settings file and the plot files (.pgf, .cvq): the block of font
// lines, one font line read back, one position line read.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "curvane/model/shell/curvane_params.h"

namespace curvane {

// The block of the eight text fonts (main title, X and Y titles, X and Y
// graduations, file name, reflection indices, dialog boxes) for the kind
// "set" (settings file, a blank line first), "pgf" or "cvq". For "pgf" the
// X title's face is "Symbol" while the X title is the 2theta title, and
// the indices line is left out unless indices or positions are written.
std::vector<std::string> write_text_fonts(std::string_view kind, std::string_view legend_2theta = {});

// One font line: label, ":", and from the third character after it the
// face (20 columns), 5 blanks, the size (3 columns), then four times 10
// blanks and "T" or "F" (italic, underline, strikeout, bold). The font is
// replaced when the line reads (a flag is on only for "T"); a blank or
// unreadable description leaves it. A font read back has no rotation.
void read_font_params(std::string_view line, font_t& font);

// One position line: label, ":", then position_X, position_Y and rotation.
// ok is cleared when there is no line or the three numbers do not read; a
// blank text after the colon changes nothing.
void read_legende_positions(const std::optional<std::string>& line, float& position_X, float& position_Y,
                            float& rotation, bool& ok);

}  // namespace curvane
