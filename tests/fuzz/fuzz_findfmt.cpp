// The free-format line reader on a given line and mask (unit 0), then the
// line read back with the format it built.
#include <cstdint>
#include <string>
#include <vector>

#include "common.h"
#include "library/math/string_utilities.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"

namespace su = klvr_string_utilities;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 2048 || size < 2) return 0;
  // Two bytes for the sizes of the line and format buffers (and the unit,
  // 0 or -1), then the mask, a NUL and the line.
  const int line_len = 1 + (data[0] * 11) % 1500;
  const int fmt_len = 1 + (data[1] * 7) % 300;
  std::vector<std::string> parts = fuzz::split(data + 2, size - 2);
  const std::string mask = parts.front();
  const std::string text = parts.size() > 1 ? parts[1] : std::string();
  su::init_findfmt();
  std::string line = rt::ftext(static_cast<std::size_t>(line_len), text);
  std::string fmt(static_cast<std::size_t>(fmt_len), ' ');
  su::findfmt((data[0] & 1) ? 0 : -1, line, mask, fmt);
  if (su::findfmt_status == 0) {
    std::vector<std::int32_t> ints(mask.size() + 1);
    std::vector<float> reals(mask.size() + 1);
    std::vector<std::string> texts(mask.size() + 1, std::string(10, ' '));
    rt::InList items;
    for (std::size_t k = 0; k < mask.size(); ++k) {
      const char m = mask[k];
      if (m == 'I' || m == 'i') items.add(&ints[k]);
      else if (m == 'F' || m == 'f')
        items.add(&reals[k]);
      else
        items.add(&texts[k]);
    }
    (void)rt::read_formatted(std::string_view(line), fmt, items);
  }
  su::findfmt_err(line, data[1]);
  return 0;
}
