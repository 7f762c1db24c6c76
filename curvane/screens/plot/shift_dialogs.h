// The zero-shift, shift, offset, X-space, wavelength, p1 and "same for
// all files?" dialogs: each entry builds its items from its table and
// the values in force, shows the dialog and hands what was typed to the
// model (curvane/model/plot/shift_dialogs.h).
#pragma once

#include <string_view>

namespace curvane {

void dialog_box_zero_shifts();
void dialog_box_shifts();
void dialog_box_offsets(int i);
void dialog_box_x_space();
void select_longueurdonde(int i);
void coefficient_passage(int i);
void dialog_box_same_for_all(std::string_view name);

}  // namespace curvane
