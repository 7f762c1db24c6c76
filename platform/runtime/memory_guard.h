// Memory taken on the word of an input value: the size of an allocation
// formed in 64-bit arithmetic before anything is allocated, compared with
// the memory the process can have (or a bound of the caller), and refused
// with a message that names the value, its file and line and the memory
// it would need. An allocation that fails all the same (std::bad_alloc) is
// reported by the program frame of program_body.h.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace rt {

// Bytes the process can still have: the machine's available memory
// (MemAvailable of /proc/meminfo, else its free pages), or less when the
// process's address-space limit is lower.
std::uint64_t available_memory();

// The bytes of the product of the extents times the element size, formed
// in 64-bit arithmetic: saturates at the largest value, and a negative
// extent counts as 0.
std::uint64_t bytes_for(std::initializer_list<std::int64_t> extents, std::uint64_t element_size);

// The text of a refusal: "<what> (<where>) needs N MB of memory, more than
// the M MB available" (where may be empty).
std::string memory_refusal(std::string_view what, std::string_view where, std::uint64_t bytes, std::uint64_t limit);

// True when bytes fit under the limit (0: the available memory); otherwise
// message (when given) receives the refusal.
bool memory_fits(std::uint64_t bytes, std::string_view what, std::string_view where, std::string* message = nullptr,
                 std::uint64_t limit = 0);

}  // namespace rt
