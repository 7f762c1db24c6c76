// The plain rules of the preferences: the built-in contour palette, the
// ranges the dialog shows the levels and the granularity in, and the
// program path of slot 1 of the program table.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "curvix/model/state/initialize_preferences.h"

namespace crv {

// "Palette A" of a granularity 4, 8, 12, 16 or 20 into the palette; the
// entries beyond the granularity keep their values.
std::array<int32_t, n_contour_levels> palette_a(int granularity, std::array<int32_t, n_contour_levels> palette);
// The number of contour levels brought into 3 .. 50, and the granularity
// into 4 .. 20 and down to a multiple of 4, as the dialog shows them.
int32_t levels_shown(int32_t levels);
int32_t granularity_shown(int32_t granularity);

// The refinement program chosen for slot 1 of the program table, whose
// slot holds 30 characters: a longer path would name a program that does
// not exist, so it is refused (false, slot unchanged).
inline constexpr std::string_view path_too_long =
    "Path too long for this setting (30 characters); use the Tessaro path field";
bool take_program_path(std::string_view chosen, std::string& slot);

}  // namespace crv
