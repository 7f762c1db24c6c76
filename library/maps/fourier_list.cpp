/*
 * Cuts the first word off a lower-cased copy of the directive, lets its first four letters pick
 * the branch, and changes the caller's Fourier_List only once that branch has accepted the words.
 */
#include "library/maps/fourier_list.h"

#include <algorithm>
#include <string>

#include "library/math/string_utilities.h"
#include "platform/runtime/array.h"

namespace klvr_fourier_list {

namespace su = klvr_string_utilities;

List_Refusal read_list_directive(std::string_view words, Fourier_List& list) {
  std::string rest = su::l_case(words);
  std::string word(150, ' ');
  int length = 0;
  su::cutst(rest, nullptr, &word, &length);
  const std::string key = word.substr(0, static_cast<std::size_t>(std::clamp(length, 0, 4)));
  if (key == "atom") {
    list.mode = list.mode <= 1 ? 1 : 3;
    return List_Refusal::none;
  }
  if (key != "dist") return List_Refusal::unknown_word;
  rt::Array1<float> reals(40);
  rt::Array1<int32_t> ints(40);
  int count = 0;
  su::getnum(rest, reals, ints, count);
  if (count == 1) return List_Refusal::one_number;
  // The lone number is refused before this first write to list. The mode combines two choices: 0
  // or 2 becomes 2, while 1 or 3 becomes 3.
  list.mode = (list.mode == 0 || list.mode == 2) ? 2 : 3;
  if (count >= 2) {
    list.dist_min = std::min(reals(1), reals(2));
    list.dist_max = std::max(reals(1), reals(2));
  }
  if (count >= 3) list.angle_max = reals(3);
  return List_Refusal::none;
}

}  // namespace klvr_fourier_list
