// The main dialog's texts for a record and back, with the checks of Save.
#include "programs/greduxa/model/main_dialog.h"

#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"

namespace greduxa {

// Turns a record into the texts of the main dialog and the typed texts back into a record.
// fill_main_dialog formats the values the record marks as given; read_main_dialog takes the fields
// in turn, writes into the record as it goes and stops at the first failed check, so a failed call
// leaves the record partly updated. Lists of numbers are checked by exactly_numbers, single reals
// by real_field. The layouts here stand in the order of the input codes: the option number minus 1
// is the code stored, so inserting an entry renumbers those after it.
const std::vector<std::string> format_options{
    "h, k, l, F^2, sigma(F^2) (Shelx Format)",
    "h, k, l, Int, Sigma (Free Format)",
    "Numor, h, k, l, Int, Sigma, Gamma, Nu, Phi (normal-beam data collection)",
    "h, k, l, Int, Sigma, Code, 2Theta, Omega, Chi, Phi",
    "Numor, h, k, l, Int, Sigma, Theta, Omega, Chi, Phi (four-circle data collection, integer indices)",
    "Numor, h, k, l, Int, Sigma, Theta, Omega, Chi, Phi (four-circle data collection, real indices)",
    "Numor, h, k, l, Int, Sigma, Theta, Omega, Chi, Phi (four-circle data collection, second instrument)",
    "h, k, l, F^2, Sigma(F^2), Code,  Lambda, 2Theta, Absorpt, Tbar (time-of-flight Laue diffractometer)",
    "Flipping Ratios - polarised-neutron flipping-ratio diffractometer",
};
// Entry n stands for twin type n, matching the values 1 to 3 that the reader accepts after
// TWIN_typ.
const std::vector<std::string> twin_type_options{"Type 1", "Type 2", "Type 3"};

namespace {

std::string trimmed(std::string_view s) { return std::string(rt::trim(rt::adjustl(s))); }
std::string cut(std::string s, std::size_t n) { return s.size() > n ? s.substr(0, n) : s; }
bool blank(std::string_view s) { return trimmed(s).empty(); }

// A real field: its value, and whether it held a valid real number.
bool real_field(const std::string& text, float& value) {
  // A text that cannot be read counts like a blank one: 0 and false, with no message.
  // read_main_dialog stores that false as the given flag.
  value = 0.0f;
  if (blank(text)) return false;
  float v = 0.0f;
  rt::InList items(&v);
  if (rt::list_read(text, items) != 0 || !rt::all_finite(items)) return false;
  value = v;
  return true;
}

// A matrix field: blank gives zeros (and false); else exactly nine numbers
// or the failure.
enum class Matrix_Field { blank, read, bad };
// Blank and bad are kept apart because a blank matrix is allowed where a malformed one stops Save.
// On bad, m keeps its old numbers.
Matrix_Field matrix_field(const std::string& text, Matrix9& m) {
  if (blank(text)) {
    m = Matrix9{};
    return Matrix_Field::blank;
  }
  std::vector<float> v;
  if (!exactly_numbers(text, 9, v)) return Matrix_Field::bad;
  std::copy(v.begin(), v.end(), m.begin());
  return Matrix_Field::read;
}

}  // namespace

bool kvector_typed(const std::string& text) {
  std::vector<float> v;
  return exactly_numbers(text, 3, v);
}

Filled_Dialog fill_main_dialog(const Red_File_Data& d) {
  Filled_Dialog f;
  Dialog_Texts& t = f.texts;
  t.code = d.code;
  t.title = d.title;
  t.powder = d.powder;
  // The lengths get six decimals and the angles four, as in the CELL line of red_lines. A cell
  // that was not given leaves the field empty.
  if (d.cell_given)
    t.cell = numbers_text(d.cell.data(), 3, "(3f12.6)") + "  " + numbers_text(d.cell.data() + 3, 3, "(3f12.4)");
  t.space_group = d.space_group;
  // Without a wavelength the field shows 1.00000, and a Save with that text untouched stores 1.0
  // as given. The scale below works the same way.
  t.wavelength = trimmed(rt::fmt("(f12.5)", d.wavelength_given ? d.wavelength : 1.0f));
  t.reflection_file = d.reflection_file;
  // A code outside the list is drawn to its nearest end: 12 gives option 9, which read_main_dialog
  // turns into code 8.
  t.format_option = std::clamp(d.input_code + 1, 1, int(format_options.size()));
  if (d.transformation_given) t.transformation = numbers_text(d.transformation.data(), 9, "(9f12.4)");
  t.friedel = d.friedel;
  t.scale = trimmed(rt::fmt("(g12.4)", d.scale_given ? d.scale : 1.0f));
  // The text carries four decimals, so 0.33333 is shown as 0.3333 and comes back from the dialog
  // as 0.3333.
  if (d.kvector_given) t.kvector = numbers_text(d.kvector.data(), 3, "(3f10.4)");
  if (!d.domain_average) t.domain_average = false;
  else if (d.kvector_given) t.domain_average = true;
  else f.keep_domain_box = true;
  t.twin = d.twin;
  t.twin_name = d.twin_name;
  t.diffractometer = d.diffractometer;
  // A cleared record has twin type 0, which becomes option 1 here.
  t.twin_type_option = std::clamp(d.twin_type, 1, int(twin_type_options.size()));
  f.twin_space_group_set = d.twin_spg_given;
  if (d.twin_spg_given) t.twin_space_group = d.twin_space_group;
  f.ub_set = d.twin_ub_given;
  if (d.twin_ub_given) t.ub = numbers_text(d.twin_ub.data(), 9, "(9f10.4)");
  f.trf_set = d.twin_trf_given;
  if (d.twin_trf_given) t.trf = numbers_text(d.twin_trf.data(), 9, "(9f10.4)");
  t.domain_count = d.twin_domain_count;
  for (int n = 0; n < d.twin_domain_count; ++n)
    t.domains.push_back(numbers_text(d.twin_matrices[std::size_t(n)].data(), 9, "(9f10.4)"));
  return f;
}

Dialog_Read read_main_dialog(const Dialog_Texts& t, Red_File_Data& d) {
  auto fail = [](std::string m) { return Dialog_Read{1, std::move(m)}; };
  d.code = cut(trimmed(t.code), 40);
  d.title = cut(trimmed(t.title), 80);
  d.powder = t.powder;
  std::vector<float> v;
  // The cell is the one field that must be filled: a blank text holds no numbers and fails too. On
  // failure the old numbers stay in d.cell, but the flag no longer vouches for them.
  if (!exactly_numbers(t.cell, 6, v)) {
    d.cell_given = false;
    return fail("Bad Cell Parameters were introduced!");
  }
  std::copy(v.begin(), v.end(), d.cell.begin());
  d.cell_given = true;
  d.space_group = cut(trimmed(t.space_group), 60);
  d.wavelength_given = real_field(t.wavelength, d.wavelength);
  d.reflection_file = cut(trimmed(t.reflection_file), 256);
  d.input_code = t.format_option - 1;
  // Blank is tested first because it means no transformation; matrix_field would answer blank,
  // which the next test would take for a failure.
  if (blank(t.transformation)) {
    d.transformation_given = false;
  } else if (matrix_field(t.transformation, d.transformation) != Matrix_Field::read) {
    d.transformation_given = false;
    return fail("Incorrect Transformation Matrix!");
  } else {
    d.transformation_given = true;
  }
  d.friedel = t.friedel;
  d.scale_given = real_field(t.scale, d.scale);
  if (blank(t.kvector)) {
    d.kvector_given = false;
  } else {
    if (!exactly_numbers(t.kvector, 3, v)) {
      d.kvector_given = false;
      return fail("Incorrect Propagation Vector!");
    }
    std::copy(v.begin(), v.end(), d.kvector.begin());
    d.kvector_given = true;
    // The box counts only together with a valid k-vector; with a blank one the record keeps its
    // earlier setting.
    d.domain_average = t.domain_average;
  }
  // The twin fields keep their old contents here; red_lines leaves the block out while twin is
  // false.
  if (!t.twin) {
    d.twin = false;
    return {};
  }
  d.twin_name = cut(trimmed(t.twin_name), 80);
  d.diffractometer = cut(trimmed(t.diffractometer), 20);
  d.twin_spg_given = !blank(t.twin_space_group);
  if (d.twin_spg_given) d.twin_space_group = cut(trimmed(t.twin_space_group), 40);
  d.twin_type = t.twin_type_option;
  // The clamp keeps the loop inside twin_matrices, which has max_twin_domains entries.
  d.twin_domain_count = std::clamp(t.domain_count, 0, max_twin_domains);
  for (int n = 0; n < d.twin_domain_count; ++n) {
    // A row missing from the grid counts as blank, and a blank row is stored as a zero matrix
    // rather than refused.
    const std::string row = std::size_t(n) < t.domains.size() ? t.domains[std::size_t(n)] : std::string();
    if (matrix_field(row, d.twin_matrices[std::size_t(n)]) == Matrix_Field::bad)
      return fail("Bad TWIN Matrix parameters!");
  }
  // Cleared ahead of the switch so that only a matrix actually read sets it; a blank field leaves
  // it false and zeroes the numbers. The trf field follows the same pattern.
  d.twin_ub_given = false;
  switch (matrix_field(t.ub, d.twin_ub)) {
    case Matrix_Field::bad: return fail("Bad UB Matrix parameters!");
    case Matrix_Field::read: d.twin_ub_given = true; break;
    case Matrix_Field::blank: break;
  }
  d.twin_trf_given = false;
  switch (matrix_field(t.trf, d.twin_trf)) {
    case Matrix_Field::bad: return fail("Bad UB-Tranf Vector parameters!");
    case Matrix_Field::read: d.twin_trf_given = true; break;
    case Matrix_Field::blank: break;
  }
  // Set only after the last check, so a failed twin field leaves the flag as it was.
  d.twin = true;
  return {};
}

}  // namespace greduxa
