// The additional listings of a Fourier input file: its "List" directive,
// "List atom" (the atoms in the unit cell) and "List dist [d1 d2 [a]]" (the
// interatomic distances from d1 to d2 angstroms and the bond angles up to
// a). The Fourier program reads the directive here, and so does its front
// end, which edits and writes the file again: an input opened and saved
// asks for the listing it asked for. Each reader words its own refusals.
#pragma once

#include <cstdint>
#include <string_view>

namespace klvr_fourier_list {

// The listing asked for: the mode (0 none, 1 the atoms in the cell, 2 the
// distances and angles, 3 both) and the limits in angstroms; those of a
// run before any "List dist" gives them.
struct Fourier_List {
  int32_t mode = 0;
  float dist_min = 1.0f, dist_max = 2.5f;
  float angle_max = 0.0f;  // 0: no angles
};

enum class List_Refusal {
  none,
  unknown_word,  // the word after "List" is neither "atom" nor "dist"
  one_number,    // "dist" with one number: a limit without the other
};

// The words after "List" (any case; the first four letters of the first
// word count) applied to `list`. "atom" adds the atoms to the mode; "dist"
// adds the distances, and its numbers, when there are two or more, give
// the distances' range (the smaller, then the larger) and a third the angle
// limit; without numbers the limits stay. A refused directive leaves
// `list` as it was.
List_Refusal read_list_directive(std::string_view words, Fourier_List& list);

}  // namespace klvr_fourier_list
