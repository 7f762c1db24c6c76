// The element table and its look-ups by chemical symbol.
#include "library/math/string_utilities.h"
#include "library/tables/generated/element_table_rows.h"
#include "library/tables/scattering_tables.h"
#include "library/tables/table_rows.h"

namespace klvr_scattering_tables {

// Fills the element table and answers questions about it by chemical symbol. The numeric look-ups
// turn the symbol into a two-character key, scan the table from row 1 and copy one field of the
// matching row, or a default, to the caller. The label routine derives a symbol first and searches
// only when an atomic number is wanted. The first search loads the table if it is absent, so
// callers need no set-up call.
static_assert(generated::element_table.size() == element_table_rows);

void set_element_table() { klvr_table_rows::load_rows(element_table, generated::element_table); }

void remove_element_table() { klvr_table_rows::release_rows(element_table); }

namespace {

// The two-character key of a symbol: upper case, and with blank_second a
// second character outside A-Z made a blank.
std::string symbol_key(std::string_view symbol, bool blank_second) {
  std::string key = klvr_string_utilities::u_case(rt::ftext(2, symbol));
  // With blank_second "O2" becomes "O " and finds oxygen; without it the key stays "O2", which
  // matches no element symbol.
  if (blank_second && (key[1] > 'Z' || key[1] < 'A')) key[1] = ' ';
  return key;
}

const Element_Entry_Type* find_row(std::string_view key) {
  // This also reloads the table after a removal. The returned pointer refers to table storage, so
  // it must not be kept across remove_element_table.
  if (!element_table.allocated()) set_element_table();
  for (int i = 1; i <= element_table_rows; ++i) {
    if (element_table(i).symbol.view() == key) return &element_table(i);
  }
  return nullptr;
}

template <class Field>
void look_up(std::string_view symbol, bool blank_second, float not_found, Field field, float& result) {
  // Written before the search, so the result is defined even when no row matches.
  result = not_found;
  const Element_Entry_Type* e = find_row(symbol_key(symbol, blank_second));
  if (e != nullptr) result = field(*e);
}

}  // namespace

void elem_atomic_weight(std::string_view symbol, float& atomic_weight) {
  look_up(
      symbol, false, 0.0f, [](const Element_Entry_Type& e) { return e.atomic_weight; }, atomic_weight);
}

void elem_atomic_volume(std::string_view symbol, float& atomic_volume) {
  look_up(
      symbol, false, 0.0f, [](const Element_Entry_Type& e) { return e.atomic_volume; }, atomic_volume);
}

void elem_covalent_radius(std::string_view symbol, float& radius) {
  // The 1.4 covers only a symbol without a row; a row whose radius is unknown still gives its
  // stored 0.
  look_up(
      symbol, true, 1.4f, [](const Element_Entry_Type& e) { return e.covalent_radius; }, radius);
}

void elem_scatt_length(std::string_view symbol, float& b) {
  look_up(
      symbol, true, 0.0f, [](const Element_Entry_Type& e) { return e.scatt_length; }, b);
}

void elem_incoh_cross_section(std::string_view symbol, float& cross_section) {
  look_up(
      symbol, true, 0.0f, [](const Element_Entry_Type& e) { return e.incoh_cross_section; }, cross_section);
}

void elem_abs_cross_section(std::string_view symbol, float& cross_section) {
  look_up(
      symbol, true, 0.0f, [](const Element_Entry_Type& e) { return e.abs_cross_section; }, cross_section);
}

void elem_ionic_radius(std::string_view symbol, std::int32_t valence, float& radius) {
  look_up(
      symbol, true, 0.0f,
      [valence](const Element_Entry_Type& e) {
        // The first slot with this valence wins. A valence that is not listed gives 0, just as an
        // unknown symbol does.
        for (int k = 0; k < 5; ++k) {
          if (e.valences[static_cast<std::size_t>(k)] == valence) return e.ionic_radii[static_cast<std::size_t>(k)];
        }
        return 0.0f;
      },
      radius);
}

void elem_symbol_from_label(std::string_view label, std::string& symbol, std::int32_t* z) {
  std::size_t first = 0;
  while (first < label.size() && label[first] == ' ') ++first;
  std::string two = rt::ftext(2, label.substr(first));
  static constexpr std::string_view removed = "1234567890+-.";
  // "O1" becomes "O ", but a letter is kept: "CA1" yields "Ca", not carbon.
  if (removed.find(two[1]) != std::string_view::npos) two[1] = ' ';
  two = klvr_string_utilities::u_case(two);
  if (two[1] >= 'A' && two[1] <= 'Z') two[1] = static_cast<char>(two[1] - 'A' + 'a');
  rt::assign(symbol, two);
  if (z == nullptr) return;
  // The key comes from symbol after its length was applied: if symbol holds one character, "Fe" is
  // cut to "F" and z becomes 9.
  const std::string key = klvr_string_utilities::u_case(rt::ftext(2, symbol));
  const Element_Entry_Type* e = find_row(key);
  if (e != nullptr) *z = e->z;
}

}  // namespace klvr_scattering_tables
