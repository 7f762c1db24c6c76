/*
 * Holds small rules for preference values, which work on their arguments alone and replace
 * unsuitable input by a usable value or leave the old one in place.
 */
#include "curvix/model/preferences/preferences_rules.h"

#include <algorithm>
#include <vector>

#include "platform/runtime/ftext.h"

namespace crv {

// Overwrites the first granularity entries of the palette passed in and keeps the rest; a
// granularity without a case returns it unchanged. The array must have room for 20 entries.
std::array<int32_t, n_contour_levels> palette_a(int granularity, std::array<int32_t, n_contour_levels> palette) {
  static constexpr std::array<int32_t, 4> g4{rgb(255, 255, 0), rgb(0, 255, 0), rgb(0, 0, 255), rgb(255, 0, 0)};
  static constexpr std::array<int32_t, 8> g8{rgb(255, 255, 192), rgb(255, 255, 0), rgb(192, 255, 0),
                                             rgb(0, 255, 0),     rgb(0, 128, 128), rgb(0, 0, 255),
                                             rgb(128, 0, 128),   rgb(255, 0, 0)};
  static constexpr std::array<int32_t, 12> g12{rgb(255, 255, 255), rgb(255, 255, 162), rgb(255, 255, 0),
                                               rgb(212, 255, 0),   rgb(150, 255, 0),   rgb(0, 255, 0),
                                               rgb(0, 192, 64),    rgb(0, 128, 128),   rgb(0, 0, 255),
                                               rgb(64, 0, 192),    rgb(128, 0, 128),   rgb(255, 0, 0)};
  static constexpr std::array<int32_t, 8> tail16{rgb(200, 193, 255), rgb(0, 169, 255), rgb(0, 0, 255),
                                                 rgb(100, 0, 115),   rgb(170, 0, 153), rgb(255, 0, 137),
                                                 rgb(100, 0, 115),   rgb(255, 0, 0)};
  static constexpr std::array<int32_t, 4> tail20{rgb(170, 0, 153), rgb(255, 0, 137), rgb(100, 0, 115),
                                                 rgb(255, 0, 0)};
  std::vector<int32_t> v;
  switch (granularity) {
    case 4: v.assign(g4.begin(), g4.end()); break;
    case 8: v.assign(g8.begin(), g8.end()); break;
    case 12: v.assign(g12.begin(), g12.end()); break;
    case 16:
    case 20:
      // Both cases share 8 colours of g12 and the 8 of tail16, which makes 16; granularity 20 adds
      // the 4 of tail20.
      v.assign(g12.begin(), g12.begin() + 8);
      v.insert(v.end(), tail16.begin(), tail16.end());
      if (granularity == 20) v.insert(v.end(), tail20.begin(), tail20.end());
      break;
    default: return palette;
  }
  std::copy(v.begin(), v.end(), palette.begin());
  return palette;
}

// Anything below 4 becomes 3, and 60 becomes 50.
int32_t levels_shown(int32_t levels) { return levels < 4 ? 3 : std::min(levels, 50); }

// Rounds down to a multiple of 4 between 4 and 20, the steps palette_a has cases for: 7 gives 4,
// 10 gives 8 and 23 gives 20.
int32_t granularity_shown(int32_t g) {
  if (g < 5) return 4;
  g = std::min(g, 20);
  return g - g % 4;
}

bool take_program_path(std::string_view chosen, std::string& slot) {
  // A path of 30 characters is accepted; one of 31 is refused whole, not cut, and the slot keeps
  // its old text.
  if (chosen.size() > 30) return false;
  rt::assign(slot, chosen);
  return true;
}

}  // namespace crv
