/*
 * Lists the reflections of a crystal cell between two 2theta limits and writes them to two text
 * files. The values travel in the shared variables of hkl_gen_module: defaults are set there,
 * turned into dialog texts, read back from the typed texts, then used by the generation. The name
 * table has to be filled before the dialog's entries are built. The group number selects the
 * constraints on the cell and the group symbol selects the symmetry, so both are taken from one
 * list entry.
 */
#include "curvane/model/tools/reflections_gen.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "curvane/model/plot/dialog_fields.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/tools/cell_volume.h"
#include "library/math/math_general.h"
#include "library/math/string_utilities.h"
#include "library/reflections/reflections_utilities.h"
#include "library/symmetry/crystal_metrics.h"
#include "library/tables/symmetry_tables.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"

namespace curvane {

using namespace hkl_gen_module;

void definition_space_groups() {
  klvr_symmetry_tables::set_it_gen();
  for (int n = 1; n <= 230; ++n) {
    std::string name = klvr_string_utilities::u_case(rt::trim(klvr_symmetry_tables::it_generator_table(n).substr(0, 10)));
    // The cubic groups keep the older form of their symbols ("F M 3 M").
    if (n >= 195)
      if (const auto bar = name.find("-3"); bar != std::string::npos) name.erase(bar, 1);
    space_group_names(n) = rt::ftext(32, name);
  }
}

// A wavelength of at least 0.1 survives this call, while the limits, the title and the cell are
// replaced. The group number is left as it was.
void init_hkl_generation_parameters() {
  hkl_cell = unit_cell.param;
  if (hkl_wavelength < 0.1f) hkl_wavelength = copper_kalpha1;
  hkl_two_theta_min = 0.0f;
  hkl_two_theta_max = 180.0f;
  hkl_title = std::string(32, ' ');
  hkl_initialised = true;
  definition_space_groups();
}

Hkl_Dialog_Fields hkl_dialog_fields() {
  Hkl_Dialog_Fields f;
  f.entries.reserve(230);
  for (int i = 1; i <= 230; ++i) f.entries.push_back(rt::fmt("(I3)", i) + ". " + std::string(rt::trim(space_group_names(i))));
  // The defaults go into the shared cell itself, not just into the texts, so they stay there even
  // when the texts are never taken back.
  for (int i = 0; i < 3; ++i)
    if (hkl_cell[i] < 0.1f) hkl_cell[i] = 10.0f;
  for (int i = 3; i < 6; ++i)
    if (hkl_cell[i] < 0.1f) hkl_cell[i] = 90.0f;
  if (hkl_spg_number == 0) hkl_spg_number = 1;
  f.title = std::string(rt::trim(hkl_title));
  f.cell = cell_field_texts(hkl_cell);
  f.wavelength = rt::fmt("(F10.5)", hkl_wavelength);
  f.two_theta_min = transf_variable_text_formate(hkl_two_theta_min);
  f.two_theta_max = transf_variable_text_formate(hkl_two_theta_max);
  f.selected = hkl_spg_number;
  return f;
}

bool take_hkl_generation_fields(const Hkl_Dialog_Fields& typed) {
  hkl_title = rt::ftext(32, typed.title);
  if (!take_cell_fields(typed.cell, hkl_cell)) return false;
  const auto lambda = read_listed_real(typed.wavelength);
  if (!lambda) return false;
  hkl_wavelength = *lambda;
  if (*lambda < eps) return false;
  const auto low = read_listed_real(typed.two_theta_min);
  if (!low) return false;
  hkl_two_theta_min = *low;
  const auto high = read_listed_real(typed.two_theta_max);
  if (!high) return false;
  hkl_two_theta_max = *high;
  // Defaults come before the comparison of the limits: 30 and 0 become 30 to 180 and pass, while
  // 50 and 20 are reversed and become the full 0 to 180.
  if (hkl_two_theta_min < eps) hkl_two_theta_min = 0.0f;
  if (hkl_two_theta_max < eps) hkl_two_theta_max = 180.0f;
  if (hkl_two_theta_max < hkl_two_theta_min) {
    hkl_two_theta_max = 180.0f;
    hkl_two_theta_min = 0.0f;
  }
  const int selected = typed.selected >= 1 && typed.selected <= static_cast<int>(typed.entries.size()) ? typed.selected : 1;
  const std::string entry = rt::ftext(20, typed.entries.empty() ? std::string() : typed.entries[selected - 1]);
  const auto dot = entry.find('.');
  int number = 0;
  // For "225. F M 3 M" the part before the dot gives 225. A number that cannot be read leaves the
  // earlier group number in place.
  if (rt::list_read(entry.substr(0, dot), rt::InList(&number)) == 0) hkl_spg_number = number;
  hkl_spg_symbol = rt::ftext(20, dot == std::string::npos ? std::string() : entry.substr(dot + 1));
  unit_cell.param = hkl_cell;
  return true;
}

// Entered values that break the constraints are overwritten without a message, and a is the length
// copied: group 225 with 5, 6, 7 ends as 5, 5, 5 and three angles of 90. Groups 1 and 2 keep the
// cell as it is.
void verif_cell_parameters() {
  auto& c = hkl_cell;
  const int n = hkl_spg_number;
  if (n >= 3 && n <= 15) {
    // Beta, c[4], stays free: b is the unique axis here.
    c[3] = c[5] = 90.0f;
  } else if (n >= 16 && n <= 74) {
    c[3] = c[4] = c[5] = 90.0f;
  } else if (n >= 75 && n <= 142) {
    c[1] = c[0];
    c[3] = c[4] = c[5] = 90.0f;
  } else if (n >= 143 && n <= 194) {
    // Trigonal groups are included, so rhombohedral ones are taken on hexagonal axes.
    c[1] = c[0];
    c[3] = c[4] = 90.0f;
    c[5] = 120.0f;
  } else if (n >= 195 && n <= 230) {
    c[1] = c[2] = c[0];
    c[3] = c[4] = c[5] = 90.0f;
  }
}

float calcul_2theta(float stl, float wavelength) {
  const float x = wavelength * stl;
  // The arcsine is computed as an arctangent, which divides by the square root of 1 - x * x; this
  // test keeps that root above zero. With stl 0.25 and wavelength 2, x is 0.5 and the result 60
  // degrees.
  if (x * x >= 1.0f) return 180.0f;
  return 2.0f * std::atan(x / std::sqrt(1.0f - x * x)) * 180.0f * 0.3183098861837907f;
}

std::optional<Hkl_Files> generate_hkl_files(std::string_view directory, std::string* message) {
  namespace cm = klvr_crystal_metrics;
  namespace cs = klvr_crystallographic_symmetry;
  namespace ru = klvr_reflections_utilities;
  // The constrained cell stays the dialog's; the program's current cell
  // keeps the values entered.
  verif_cell_parameters();
  const float pi = 3.14159265f;
  // Dividing by 360 instead of 180 halves 2theta to theta: 60 degrees at wavelength 2 gives sin 30
  // / 2 = 0.25. The wavelength must not be zero here.
  hkl_stl_min = std::sin(hkl_two_theta_min * pi / 360.0f) / hkl_wavelength;
  hkl_stl_max = std::sin(hkl_two_theta_max * pi / 360.0f) / hkl_wavelength;

  // The generation's own cell, after the constraints, must be a lattice.
  if (!cell_volume_of(hkl_cell)) {
    if (message) *message = impossible_cell_text(hkl_cell);
    return std::nullopt;
  }
  cm::Cell_Type cell;
  cm::set_crystal_cell({hkl_cell[0], hkl_cell[1], hkl_cell[2]}, {hkl_cell[3], hkl_cell[4], hkl_cell[5]}, cell);
  const std::array<float, 6> constrained = hkl_cell;
  const int room = ru::get_maxnumref(hkl_stl_max, cell.volume, hkl_stl_min);
  cs::set_spacegroup(hkl_spg_symbol, hkl_spg_record);
  if (cs::symm_error) {
    if (message) *message = std::string(rt::trim(cs::symm_error_message));
    return std::nullopt;
  }
  rt::Array1<ru::Hkl_Entry_Type> reflex_HKL(std::max(room, 1));
  // hkl_count goes in as the size of the array and is read afterwards as the number of reflections
  // found. The minimum of 1 keeps the array from being empty.
  hkl_count = std::max(room, 1);
  ru::hkl_gen(cell, hkl_spg_record, true, hkl_stl_min, hkl_stl_max, hkl_count, reflex_HKL);
  rt::Array1<float> stl(std::max(hkl_count, 1));
  rt::Array1<int32_t> ordered_array(std::max(hkl_count, 1));
  for (int i = 1; i <= hkl_count; ++i) stl(i) = reflex_HKL(i).stl;
  // The reflections stay where they are; ordered_array receives their positions by rising stl,
  // which is also the order of rising 2theta.
  if (hkl_count > 0) klvr_math_general::sort_r(stl, hkl_count, ordered_array);

  const std::filesystem::path dir(directory);
  Hkl_Files files{(dir / "gen_hkl.out").string(), (dir / "gen_hkl_out.txt").string()};
  std::ofstream out(files.out, std::ios::trunc), txt(files.txt, std::ios::trunc);
  if (!out || !txt) {
    if (message) *message = "Unable to create " + (!out ? files.out : files.txt);
    return std::nullopt;
  }
  const std::string head[] = {
      "HKL list generation:",
      "-------------------",
      "",
      "Title:       " + std::string(rt::trim(hkl_title)),
      "Wavelength:  " + rt::fmt("(F10.5)", hkl_wavelength),
      "2theta_min:  " + rt::fmt("(F10.5)", hkl_two_theta_min),
      "2theta_max:  " + rt::fmt("(F10.5)", hkl_two_theta_max),
      "Space group: " + std::string(hkl_spg_record.hm_symbol.view()),
      "Cell parameters: " + rt::fmt("(3F10.5)", constrained[0], constrained[1], constrained[2]),
      "Cell angles:     " + rt::fmt("(3F10.5)", constrained[3], constrained[4], constrained[5]),
      "",
      "> Number of reflexions: " + rt::fmt("(I6)", hkl_count),
      ""};
  for (const auto& line : head) {
    out << ' ' << line << '\n';
    txt << '!' << line << '\n';
  }
  out << "          h   k   l   mult     stl(A-1)    d_hkl(A)    2theta(deg)\n \n";
  txt << "!         2theta(deg)    h   k   l\n!\n";
  for (int i = 1; i <= hkl_count; ++i) {
    const auto& r = reflex_HKL(ordered_array(i));
    // Bragg's law gives d = 1 / (2 stl), so an stl of 0.25 is a spacing of 2.
    const float s = r.stl, d = 0.5f / s, tth = calcul_2theta(s, hkl_wavelength);
    const std::string hkl = rt::fmt("(3I4)", r.indices(1), r.indices(2), r.indices(3));
    out << rt::fmt("(I6)", i) << ' ' << hkl << rt::fmt("(I6)", r.multiplicity) << std::string(6, ' ')
        << rt::fmt("(F8.5)", s) << std::string(4, ' ') << rt::fmt("(F8.5)", d) << std::string(8, ' ')
        << rt::fmt("(F7.3)", tth) << '\n';
    txt << rt::fmt("(F7.3)", tth) << "   (" << hkl << ")\n";
  }
  // Buffered text may fail only when it is flushed, so a full disk is noticed here, before the
  // names are returned.
  if (!out.flush() || !txt.flush()) {
    if (message) *message = "Unable to write " + files.out;
    return std::nullopt;
  }
  return files;
}

std::string hkl_stored_message(const Hkl_Files& files) {
  return "hkl list stored in the " + files.out + " and " + files.txt + " file";
}

}  // namespace curvane
