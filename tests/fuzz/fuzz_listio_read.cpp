// List-directed input from arbitrary records (split at line feeds).
#include <complex>
#include <cstdint>
#include <string>
#include <vector>

#include "common.h"
#include "platform/runtime/listio.h"

// Reads eight items of mixed types, first from all the records and then from the first record
// alone. The second read reuses the items, so a value it does not set stays from the first.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  const std::vector<std::string> recs = fuzz::split(data, size, '\n');
  std::int32_t i = 0;
  std::int64_t l = 0;
  float f = 0;
  double d = 0;
  bool b = false;
  std::string t(5, ' ');
  std::complex<double> c;
  std::int32_t j = 0;
  rt::InList items(&i, &f, &t, &d, &b, &l, &c, &j);
  (void)rt::list_read(recs, items);
  (void)rt::list_read(std::string_view(recs.front()), items);
  return 0;
}
