// The dynamic cell of dialog 115 without a window: which parameters the
// crystal system lets move (and which move with a), the value of a
// trackbar position, the Fine boxes' scales and range texts, the
// constraints of the system, and cell 1 rebuilt from the values with its
// axes kept in the view's orientation.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "programs/lumeno/model/lumn_param.h"

namespace lumn_dyncell {

// Parameters 1..6: a, b, c, alpha, beta, gamma. The systems are the seven
// crystal systems' names, with "Monoclinic" for a b-unique cell and
// "Monoclinic a", "Monoclinic c" for the others, and "Rhombohedral" for a
// trigonal cell on rhombohedral axes (a = b = c, alpha = beta = gamma).
// Whether parameter p moves for the system, and the parameters moved with
// it (b with a in the tetragonal, trigonal and hexagonal systems, b and c
// in the cubic and rhombohedral ones, beta and gamma with alpha in the
// rhombohedral one).
bool parameter_moves(int p, std::string_view system);
std::vector<int> moved_with(int p, std::string_view system);
// Which controls the system leaves free: the six fields (editable or read
// only) and the six trackbars with their Fine boxes. known is false for a
// name that is none of the seven systems (the fields then stay as they
// were).
struct Free_Controls {
  bool known = false;
  std::array<bool, 6> field{};
  std::array<bool, 6> trackbar{};
};
Free_Controls free_controls(std::string_view system);

// A trackbar of parameter p at position n (-50..50): dyncell_values(p) =
// base (1 + n / scale) and the parameters moved with it equal to a, when p
// moves; the parameters whose values changed.
std::vector<int> trackbar_move(int p, int n);
// The Fine box of parameter p ticked or not: the base becomes the value
// reached, the scale 1000 (lengths) or 200 (angles) when ticked, else 100;
// the range text of its labels ("10%", "20%" or "100%").
std::string fine_box(int p, bool ticked);
// The system of the dynamic cell for a group and cell 1: the group's
// crystal system, its monoclinic unique axis (the angle the cell gives
// other than 90, else the axis of a full symbol, else b) or its
// rhombohedral axes (a trigonal cell without gamma 120).
std::string system_of(const lumn_param::Spg_Type& group, const lumn_param::Cell_Type& cell);
// A text typed into the field of parameter p. A number inside the field's
// range (a length above 0 and up to 1000 A, an angle strictly between 0
// and 180 degrees, a cell with a volume) is taken: dyncell_values(p), the
// values tied to it and the base of p's trackbar become it. A text that is
// no number yet, or a value outside the range, changes nothing; the
// refusal names the field.
struct Typed_Value {
  bool taken = false;
  std::string refusal;          // empty when taken
  std::vector<int> changed;     // the parameters set, p first
};
Typed_Value type_value(int p, std::string_view text);
// The system's fixed angles and equal lengths imposed on values.
void constrain(std::array<float, 6>& values, std::string_view system);
// Cell 1 from dyncell_values (after the constraints of dyncell_system):
// its reciprocal axes rebuilt and turned by view_rotation, so the view
// keeps its orientation; the reference axes of cell 1 equal to the drawn
// ones.
void apply_to_cell1();
// dyncell_values and dyncell_base from cell 1, scales 100, the system of
// the group.
void init_values();

}  // namespace lumn_dyncell
