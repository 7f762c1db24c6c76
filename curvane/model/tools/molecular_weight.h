// The molecular-weight calculator: its own element table (symbols and
// atomic weights of the elements 1 to 103 and deuterium, apart from the
// library's tables) and the dialogue of the calculator's scroll window,
// driven through a line dialogue so that it runs without a window.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/array.h"

namespace curvane {

// A text window the program writes lines to and reads typed lines from:
// read gives none when the user closed the window; close closes it.
struct Line_Dialogue {
  std::function<void(std::string_view)> write;
  std::function<std::optional<std::string>()> read;
  std::function<void()> close;
};

namespace atomic_data {
inline constexpr int atom_slots = 201;
// Slots 1 to 103 by atomic number, 201 deuterium, the others blank; the
// symbols upper case after definition_data.
inline rt::Array1<std::string> atom_symbol(atom_slots, std::string(2, ' '));
inline rt::Array1<float> atom_weight(atom_slots, 0.0f);
void definition_data();
// The slot of a label of at most 4 characters (compared upper case and
// blank-padded), 0 when none.
int atom_slot(std::string_view label);
}  // namespace atomic_data

namespace weight_module {
inline constexpr int max_kinds = 10;
inline rt::Array1<std::string> mol_label(max_kinds, std::string(4, ' '));
inline rt::Array1<float> mol_count(max_kinds, 0.0f);
inline rt::Array1<int> mol_index(max_kinds, 0);
inline rt::Array1<float> mol_percent_atomic(max_kinds, 0.0f), mol_percent_weight(max_kinds, 0.0f);
inline std::string mol_formula;
inline float mol_weight = 0.0f;
}  // namespace weight_module

// The whole dialogue on the window: the number of kinds, a label and a
// count for each, then the listing. An unreadable number is asked again.
void molecular_weight(const Line_Dialogue& window);

}  // namespace curvane
