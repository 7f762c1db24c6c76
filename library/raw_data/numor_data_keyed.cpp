// The keyed reader of RX6 numors: every value of the F blocks with its
// name, the second A block as named texts and the counts of the J block.
#include <cstdint>
#include <string>

#include "library/math/math_general.h"
#include "library/math/string_utilities.h"
#include "library/raw_data/numor_data.h"
#include "library/raw_data/numor_data_internal.h"

namespace klvr_numor_data {

namespace {

constexpr int F = 4, J = 6;

void fill_texts(Numor_Key_List& list, int n) {
  list.n = n;
  list.names.resize(n, rt::FixedText<40>());
  list.texts.resize(n, rt::FixedText<80>());
}

// List 1 from the second A block of nc characters.
void sample_list(Numor_Keyed_Type& num, int32_t nc, const std::string& text) {
  Numor_Key_List& list = num.keys[0];
  list = Numor_Key_List{};
  if (nc < 1) return;
  if (nc <= 80) {
    fill_texts(list, 4);
    const char* names[4] = {"Name", "Local Contact", "Experimentalist", "Proposal Number"};
    for (int k = 1; k <= 4; ++k) list.names(k) = names[k - 1];
    list.texts(1) = rt::trim(text);
    num.title = rt::trim(text);
    return;
  }
  // Items end at a tab; what follows the last tab is not taken.
  fill_texts(list, nc / 80 + nc % 80);
  std::string_view rest(text);
  for (int k = 1; k <= list.n; ++k) {
    const std::size_t tab = rest.find('\t');
    if (tab == std::string_view::npos) {
      rest = {};
      continue;
    }
    const std::string_view item = rest.substr(0, std::min<std::size_t>(tab, 80));
    rest = rest.substr(tab + 1);
    const std::size_t colon = item.find(':');
    if (colon == std::string_view::npos) {
      list.texts(k) = rt::trim(item);
    } else {
      list.names(k) = item.substr(0, std::min<std::size_t>(colon, 40));
      list.texts(k) = rt::trim(item.substr(colon + 1));
    }
  }
}

// The reals of the F block just read, named from its text lines 2 on
// (five names of 16 columns a line).
void real_list(Numor_Key_List& list) {
  const int nv = n_block_reals;
  if (nv < 1) return;
  list = Numor_Key_List{};
  list.n = nv;
  list.names.resize(nv, rt::FixedText<40>());
  list.reals.resize(nv, 0.0f);
  for (int k = 1; k <= nv; ++k) list.reals(k) = block_reals(k);
  for (int j = 2; j <= n_block_text; ++j)
    for (int f = 0; f < 5; ++f) {
      const int place = 5 * (j - 2) + f + 1;
      if (place > nv) break;
      list.names(place) = rt::sub(rt::ftext(80, block_text(j)), 16 * f + 1, 16 * f + 16);
    }
}

}  // namespace

void read_numor_rx6_keyed(std::string_view file, Numor_Keyed_Type& num) {
  num = Numor_Keyed_Type{};
  err_numor_data = false;
  const std::string path(rt::trim(file));
  set_block_file(path);
  const detail::File_Lines f = detail::load_lines(path, 80);
  if (f.n < 1) {
    detail::fail(" Problems trying to read the numor for RX6 Instrument in file " + path, path);
    return;
  }
  const auto lines = f.view();
  count_numor_blocks(lines, f.n);
  const std::array<int32_t, 7> rx6 = {1, 2, 1, 6, 0, 1, 0};
  if (block_counts != rx6) {
    detail::fail("This numor does not correspond with RX6 Format", path);
    return;
  }
  set_numor_block_positions(lines, f.n);
  if (!detail::read_r_at(lines, num.numor)) return;
  std::string text(1024, ' ');
  int32_t nc = 0;
  if (!detail::read_a_at(lines, 1, nc, text)) return;
  if (nc >= 1) {
    num.instrument = rt::sub(text, 1, 4);
    num.header1 = rt::sub(text, 5, 14);
    num.header2 = rt::sub(text, 15, 32);
  }
  if (!detail::read_a_at(lines, 2, nc, text)) return;
  sample_list(num, nc, text);
  const int lists[6] = {2, 3, 4, 5, 7, 8};
  for (int b = 1; b <= 6; ++b) {
    if (!detail::read_block_at(lines, F, b)) return;
    real_list(num.keys[static_cast<std::size_t>(lists[b - 1] - 1)]);
  }
  if (!detail::read_block_at(lines, J, 1)) return;
  if (n_block_ints >= 1) {
    Numor_Key_List& list = num.keys[8];
    list = Numor_Key_List{};
    list.n = n_block_ints;
    list.names.resize(1, rt::FixedText<40>(" N. of Counts"));
    list.ints.resize(n_block_ints, 0);
    for (int k = 1; k <= n_block_ints; ++k) list.ints(k) = block_ints(k);
  }
}

}  // namespace klvr_numor_data
