// Formatted output with an arbitrary format text and a fixed list of items.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/format.h"

// Takes the raw bytes as a format, has it checked, then uses it whatever the check said: once with
// eight items of mixed types and once with an empty list, where only the format yields output.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  const std::string_view fmt(reinterpret_cast<const char*>(data), size);
  std::string reason;
  (void)rt::check_format(fmt, &reason);
  const rt::OutList items(std::int32_t{-42}, 3.25f, -1.0e-7, std::string_view("text"), true,
                          std::int64_t{1234567890123}, 1.0e300, -0.0f);
  (void)rt::format_text(fmt, items);
  std::vector<std::string> recs;
  (void)rt::format_records(fmt, rt::OutList(), recs);
  return 0;
}
