// The word and number readers of the string utilities on arbitrary lines.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "library/math/string_utilities.h"
#include "platform/runtime/array.h"

namespace su = klvr_string_utilities;

// Runs each reader in turn over the same line, with result arrays whose size the first byte sets.
// Results are not compared, and the arrays are reused from one reader to the next.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 2048 || size < 1) return 0;
  // Gives 1 to 12 entries, never zero: a first byte of 26 gives 1 + 2 = 3, so a line with more
  // than three numbers overruns the room offered.
  const int n = 1 + data[0] % 12;  // room in the result arrays
  const std::string line(reinterpret_cast<const char*>(data + 1), size - 1);
  std::vector<float> r(static_cast<std::size_t>(n)), s(static_cast<std::size_t>(n));
  std::vector<std::int32_t> k(static_cast<std::size_t>(n));
  std::vector<std::string> w(static_cast<std::size_t>(n), std::string(8, ' '));
  int count = 0;
  su::init_err_string();
  su::getnum(line, rt::View1<float>(r.data(), n), rt::View1<std::int32_t>(k.data(), n), count);
  su::init_err_string();
  su::getnum_std(line, rt::View1<float>(r.data(), n), rt::View1<float>(s.data(), n), count);
  su::init_err_string();
  su::getword(line, rt::View1<std::string>(w.data(), n), count);
  su::init_err_string();
  su::get_separator_pos(line, ',', rt::View1<std::int32_t>(k.data(), n), count);
  {
    // The cutting calls get copies, so the readers further down still see the whole line.
    std::string l = line, word(6, ' ');
    int nlong = 0, wl = 0;
    su::cutst(l, &nlong, &word, &wl);
    std::string l2 = line;
    su::cutst(l2);
  }
  su::init_err_string();
  (void)su::read_fract(line);
  std::array<float, 3> v{};
  su::init_err_string();
  su::get_num_string(line, rt::View1<float>(v.data(), 3), {'x', 'y', 'z'});
  std::array<float, 9> m{};
  su::init_err_string();
  su::get_mat_from_symb(line, rt::View2<float>(m.data(), 3, 3), {'x', 'y', 'z'});
  return 0;
}
