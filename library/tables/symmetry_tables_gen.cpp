// Generator table of the 230 space-group types and its lookup.
#include <cstdint>
#include <string>
#include <string_view>

#include "library/math/string_utilities.h"
#include "library/tables/generated/it_generator_rows.h"
#include "library/tables/symmetry_tables.h"
#include "platform/runtime/error_state.h"

namespace klvr_symmetry_tables {

namespace {

constexpr std::string_view kLookupError = " Error in the symbol or number of the space group";

// The first item of a text read as one integer in free format: leading
// blanks skipped, the item ends at a blank, a comma, a slash or the end of
// the text and must be an optionally signed decimal integer in the range of
// a 32-bit integer. False when there is no such item.
bool read_first_integer(std::string_view text, int32_t& value) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::size_t j = i;
  while (j < text.size() && text[j] != ' ' && text[j] != ',' && text[j] != '/') ++j;
  std::string_view item = text.substr(i, j - i);
  if (item.empty()) return false;
  bool negative = false;
  if (item[0] == '+' || item[0] == '-') {
    negative = item[0] == '-';
    item.remove_prefix(1);
  }
  if (item.empty()) return false;
  int64_t v = 0;
  for (char c : item) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
    if (v > int64_t{2147483648}) return false;
  }
  if (negative) v = -v;
  if (v > int64_t{2147483647} || v < -int64_t{2147483648}) return false;
  value = static_cast<int32_t>(v);
  return true;
}

void fail() { rt::set_error(err_symmetry_tables, err_symmetry_tables_mess, kLookupError); }

}  // namespace

void set_it_gen() {
  static_assert(generated::it_generator_table.size() == 230);
  if (it_generator_table.size() != 230 || it_generator_table.lbound() != 1) {
    it_generator_table.resize(230, std::string(120, ' '));
  }
  for (int n = 1; n <= 230; ++n) {
    it_generator_table(n) = generated::it_generator_table[static_cast<std::size_t>(n - 1)].str();
  }
  it_generator_table_filled = true;
}

void get_generators(std::string_view space_group, std::string& generators) {
  err_symmetry_tables = false;
  if (!it_generator_table_filled) set_it_gen();

  int32_t n = 0;
  if (read_first_integer(space_group, n)) {
    if (n >= 1 && n <= 230) {
      rt::assign(generators, rt::sub(it_generator_table(n), 12, 120));
    } else {
      rt::assign(generators, rt::sub(it_generator_table(1), 12, 120));
      fail();
    }
    return;
  }

  const std::string s = klvr_string_utilities::u_case(space_group);
  for (int row = 1; row <= 230; ++row) {
    const std::string t = klvr_string_utilities::u_case(rt::sub(it_generator_table(row), 1, 10));
    if (rt::eq_padded(s, t)) {
      rt::assign(generators, rt::sub(it_generator_table(row), 12, 120));
      return;
    }
  }
  fail();
}

}  // namespace klvr_symmetry_tables
