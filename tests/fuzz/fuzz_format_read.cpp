// Formatted input: the format text, then the records, separated by NULs.
#include <complex>
#include <cstdint>
#include <string>
#include <vector>

#include "common.h"
#include "platform/runtime/format.h"

// Runs one format over the same seven items twice: first with every record after the format, then
// with the first record as a plain string. The second read starts from whatever values the first
// left in the items.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  std::vector<std::string> parts = fuzz::split(data, size);
  const std::string fmt = parts.front();
  const std::vector<std::string> recs(parts.begin() + 1, parts.end());
  std::int32_t i = 0;
  std::int64_t l = 0;
  float f = 0;
  double d = 0;
  bool b = false;
  std::string t(6, ' ');
  std::complex<float> c;
  rt::InList items(&i, &f, &d, &t, &b, &l, &c);
  (void)rt::read_formatted(recs, fmt, items);
  // Input without a NUL holds only a format, so this read gets an empty line.
  const std::string one = recs.empty() ? std::string() : recs.front();
  (void)rt::read_formatted(std::string_view(one), fmt, items);
  return 0;
}
