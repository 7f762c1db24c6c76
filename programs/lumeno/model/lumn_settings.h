// What the modal settings dialogs do with the values read from their
// fields, without a window: the resolution and wavelength (a lowered d_min
// resets the drawing box), the XYZ limits, the space group, the unit cells
// from their text lines, and the zone axis from its text. Library errors
// are shown (lumn_proc::show_error) and the previous cell or group comes
// back.
#pragma once

#include <array>
#include <string_view>

#include "programs/lumeno/lumn_param.h"

namespace lumn_settings {

void accept_resolution(float new_dmin, float new_dmax, float new_wavelength);
// Default: every row -1/d_min .. 1/d_min; else the six values (row X, Y, Z;
// minimum, maximum) as they stand.
void accept_limits(bool defaults, const std::array<std::array<float, 2>, 3>& values);
void accept_spacegroup(std::string_view symbol);
// Cell 1 from its line (six numbers; fewer: the message, cell 1 kept);
// with multiple cells, cells 2 and 3 from theirs (a line that is not six
// numbers is skipped; a library error gives a copy of cell 1 as it was).
void accept_cells(std::string_view cell1, bool multiple, std::string_view cell2, std::string_view cell3);
// The zone axis of a text: -1 fewer than three numbers, 1 no basis, 0 done
// (zone_axis, zone_basis and view_direction 4).
int zone_axis_of_text(std::string_view text);

}  // namespace lumn_settings
