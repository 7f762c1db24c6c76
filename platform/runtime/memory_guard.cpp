// The size test of an allocation.
#include "platform/runtime/memory_guard.h"

#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <limits>

namespace rt {

namespace {

// Stands for a size too large to count when bytes_for returns it, and for no known bound when
// meminfo_available does.
constexpr std::uint64_t all = std::numeric_limits<std::uint64_t>::max();

std::uint64_t meminfo_available() {
  std::ifstream in("/proc/meminfo");
  std::string key, unit;
  std::uint64_t kb = 0;
  while (in >> key >> kb) {
    // Drops the rest of the line, with or without a unit, so that the next key starts a new line.
    std::getline(in, unit);
    if (key == "MemAvailable:") return kb * 1024;
  }
  const long pages = ::sysconf(_SC_AVPHYS_PAGES), page = ::sysconf(_SC_PAGESIZE);
  return pages > 0 && page > 0 ? std::uint64_t(pages) * std::uint64_t(page) : all;
}

std::string megabytes(std::uint64_t bytes) {
  // Taken out first, as the rounding up below would wrap this value to 0 MB; 1 byte gives 1 MB.
  if (bytes == all) return "more than 2^64 bytes";
  return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MB";
}

}  // namespace

std::uint64_t available_memory() {
  std::uint64_t a = meminfo_available();
  struct rlimit lim {};
  if (::getrlimit(RLIMIT_AS, &lim) == 0 && lim.rlim_cur != RLIM_INFINITY) a = std::min<std::uint64_t>(a, lim.rlim_cur);
  return a;
}

std::uint64_t bytes_for(std::initializer_list<std::int64_t> extents, std::uint64_t element_size) {
  std::uint64_t b = element_size;
  for (const std::int64_t e : extents) {
    if (e <= 0) return 0;
    // Dividing tests the product before it can wrap: with b = 8, an extent of 2^61 exceeds all / 8
    // = 2^61 - 1 and saturates.
    if (b != 0 && std::uint64_t(e) > all / b) return all;
    b *= std::uint64_t(e);
  }
  return b;
}

std::string memory_refusal(std::string_view what, std::string_view where, std::uint64_t bytes, std::uint64_t limit) {
  std::string m(what);
  if (!where.empty()) m += " (" + std::string(where) + ")";
  m += " needs " + megabytes(bytes) + " of memory, more than the " + megabytes(limit) + " available";
  return m;
}

bool memory_fits(std::uint64_t bytes, std::string_view what, std::string_view where, std::string* message,
                 std::uint64_t limit) {
  // One reading serves both the test and the message, so the refusal quotes the limit that was
  // applied.
  const std::uint64_t l = limit != 0 ? limit : available_memory();
  if (bytes <= l) return true;
  if (message) *message = memory_refusal(what, where, bytes, l);
  return false;
}

}  // namespace rt
