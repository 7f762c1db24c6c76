// Texts of the records of the structure view files, shared by the viewer
// file, its magnetic block and the mode and domain viewer files: columns and
// parts of the texts, the display text of an atom with its colour, the
// element of a magnetic atom, numbers the viewer reads back, and the CELL
// and BOX records.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace tessaro {

namespace viewer_texts {
// 1-based column of key in t, 0 when absent.
std::size_t column(std::string_view t, std::string_view key);
// t(i:j), 1-based and inclusive; empty when j < i.
std::string part(std::string_view t, std::size_t i, std::size_t j);
// The display text of a viewer text w: w(h+1:e-1), h the column of its
// "#" (0 when none) and e that of the first of the instructions cuts found
// (tried in their order), else w(h+1:80); 132 characters.
std::string display_text(std::string_view w, std::initializer_list<const char*> cuts);
// A display text holding "COLOR": from the first colour name found on
// (tried from GOLD down to BLACK, each blank-padded to nine characters),
// the name is replaced by its red, green, blue and 1.0 in F5.2.
std::string with_colour(const std::string& d);
// The red, green, blue and 1.0 (4F5.2) of the first colour name found in t,
// tried as with_colour does; empty when t names none.
std::string colour_rgba(std::string_view t);
// Element text of a magnetic atom: characters 2 and 3 of the species and
// two blanks, cut to one character when the second is a digit.
std::string magnetic_element(std::string_view species);
// Fw.d of a number the viewer reads back: a value that fills its field is
// written after one blank, so that numbers never touch.
std::string number(int w, int d, float v);
std::string integer(int w, int v);
// The CELL record and the BOX record that follows it, from the phase's
// cell a, b, c, alpha, beta, gamma and its cell-line comment.
void cell_and_box(int unit, const float* cell, std::string_view comment);
}  // namespace viewer_texts

}  // namespace tessaro
