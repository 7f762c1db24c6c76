// What the modal settings dialogs do with the values read from their
// fields, without a window: the resolution and wavelength (a lowered d_min
// resets the drawing box), the XYZ limits, the space group, the unit cells
// from their text lines, and the zone axis from its text. Library errors
// are shown (lumn_proc::show_error) and the previous cell or group comes
// back.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "programs/lumeno/model/lumn_param.h"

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

// A real typed into a grid cell: a finite number of at least 0 (the
// cells' range), or none.
std::optional<float> cell_real(std::string_view text);

// One row of the resolution-circles dialog, as the user left it: its box,
// the text of its d cell and its working colour.
struct Circle_Row {
  bool on = false;
  std::string d_text;
  int32_t colour = 0;
};
// OK of the resolution-circles dialog: d_min, then the circles rebuilt
// from the rows (circles 1 to 5, then 6 to 10): every ticked row with a
// valid d becomes the next circle, with the row's working colour. The
// slots after the last circle keep their colours and have no d.
void accept_circles(float new_dmin, const std::array<Circle_Row, 10>& rows);

// The plane-angles dialog read back: a ticked row selects its plane and
// a valid angle in it becomes the plane's reference angle; an unticked
// row unselects it. Then get_rotmat and the points of the planes afresh,
// turned to the current view.
void read_ed_angles(const std::array<bool, lumn_param::max_ed_planes>& ticked,
                    const std::array<std::string, lumn_param::max_ed_planes>& angles);

}  // namespace lumn_settings
