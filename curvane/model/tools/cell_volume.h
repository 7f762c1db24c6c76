// The unit-cell volume calculator: the dialog's six fields read into the
// program's current cell, the volume, and the box's text.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace curvane {

// A field read list-directed: none when blank, unreadable or not finite.
std::optional<float> read_listed_real(std::string_view text);
// The six cell texts of the volume and reflection dialogs: a, b, c in
// F10.5, the angles in F10.3.
std::array<std::string, 6> cell_field_texts(const std::array<float, 6>& cell);
// The six texts read in turn into cell: false when one is blank (nothing
// read) or at the first unreadable value or one below 1.0e-6, the values
// before it kept.
bool take_cell_fields(const std::array<std::string, 6>& typed, std::array<float, 6>& cell);

// The texts the dialog opens with: a, b, c in F10.5, the angles in F10.3.
std::array<std::string, 6> unit_cell_fields();
// The six texts taken after OK into the current cell (the reflection
// generation's cell too): false at the first blank, unreadable or too
// small value, those before it kept.
bool get_unit_cell_parameters(const std::array<std::string, 6>& typed);
// The volume of a cell (a, b, c, alpha, beta, gamma): none when its angles
// admit no cell.
std::optional<float> cell_volume_of(const std::array<float, 6>& cell);
// The current cell's volume into the program's cell volume; false (volume
// left alone) when the angles admit no cell.
bool volume_calculation();
// The box's text for the current cell and volume.
std::string unit_cell_volume_text();
inline const std::string impossible_cell_message = " >>> These cell angles admit no unit cell !";
// The same refusal naming the cell: its six values as the dialogs show them.
std::string impossible_cell_text(const std::array<float, 6>& cell);

}  // namespace curvane
