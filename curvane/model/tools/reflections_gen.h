// The reflection generation of a cell and space group between two 2theta
// limits: the first-use defaults, the dialog's texts and their reading,
// the crystal-system constraints on the cell, the 2theta of sin theta /
// lambda and the two list files "gen_hkl.out" and "gen_hkl_out.txt";
// also the table of the 230 space-group names the dialog lists.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/array.h"

namespace curvane {

// The 230 space-group names by number, 32 characters each: upper case
// Hermann-Mauguin symbols with blanks between their parts ("P 1", "C 2/C",
// "F M 3 M"), filled by definition_space_groups.
inline rt::Array1<std::string> space_group_names(230, std::string(32, ' '));
void definition_space_groups();

namespace hkl_gen_module {
inline std::array<float, 6> hkl_cell{};  // a, b, c, alpha, beta, gamma
inline float hkl_wavelength = 0.0f, hkl_two_theta_min = 0.0f, hkl_two_theta_max = 180.0f;
inline float hkl_stl_min = 0.0f, hkl_stl_max = 0.0f;
inline std::string hkl_title(32, ' '), hkl_spg_symbol(20, ' ');
inline int hkl_spg_number = 0;
inline bool hkl_initialised = false;
inline klvr_crystallographic_symmetry::Spg_Type hkl_spg_record;
inline int hkl_count = 0;
}  // namespace hkl_gen_module

// Copper K-alpha1 of the anode table, the wavelength a first use takes
// when none is kept.
inline constexpr float copper_kalpha1 = 1.540598f;

void init_hkl_generation_parameters();

// The dialog's texts: the title, the six cell fields, the wavelength, the
// two 2theta limits, the 230 entries of the space-group list and the
// number of the entry selected.
struct Hkl_Dialog_Fields {
  std::string title;
  std::array<std::string, 6> cell;
  std::string wavelength, two_theta_min, two_theta_max;
  std::vector<std::string> entries;
  int selected = 1;
};
// The texts the dialog opens with (lengths or angles below 0.1 shown as
// 10 and 90, group 0 as 1).
Hkl_Dialog_Fields hkl_dialog_fields();
// The dialog's texts taken after OK: true when every number was read and
// accepted; the first failure ends with false, the values read before it
// kept. The program's current cell takes the six values entered.
bool take_hkl_generation_fields(const Hkl_Dialog_Fields& typed);

// hkl_cell adjusted to the crystal system of hkl_spg_number.
void verif_cell_parameters();
// 2theta (degrees) of sin theta / lambda at the wavelength; 180 when the
// sine reaches 1.
float calcul_2theta(float stl, float wavelength);

struct Hkl_Files {
  std::string out, txt;
};
// The generation on the values taken: the reflections between the limits
// in increasing 2theta into both files of the directory; none when a file
// cannot be written or the group is rejected (its message in message).
std::optional<Hkl_Files> generate_hkl_files(std::string_view directory, std::string* message = nullptr);
// The closing box's text.
std::string hkl_stored_message(const Hkl_Files& files);

}  // namespace curvane
