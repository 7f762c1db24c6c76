// Helpers shared by the sources of the phase-per-pattern blocks: slot
// access for phase p in pattern n and the reading of a values or a codes
// line into a list of slots.
#pragma once

#include <cstddef>
#include <string>

#include "library/math/string_utilities.h"
#include "platform/runtime/format.h"
#include "refinement/control_file/control_file.h"
#include "refinement/state/global_state.h"

namespace tessaro {

// True when the block of phase p in pattern n is an integrated-intensity
// block (|Irf| 4, or Cry 4).
bool integrated_block(int p, int n);

namespace phase_pattern_support {
inline float& val(int p, int s, int n) { return phase_pattern_parameters.value(p, s, n); }
inline float& cod(int p, int s, int n) { return phase_pattern_parameters.code(p, s, n); }
inline bool failed() { return klvr_string_utilities::findfmt_status != 0; }
inline std::string line_text(int line) {
  return " => Please check your input file at line: " + rt::fmt("(i6)", line) + " !";
}

// One line with the mask into the values (codes) of the given slots, as
// many slots as the mask has fields; fields missing at the end read as 0.
template <std::size_t N>
bool read_slots(int p, int n, std::string_view mask, const int (&slots)[N], bool codes) {
  float v[N] = {};
  rt::InList items;
  for (float& x : v) items.add(&x);
  if (!read_fields(mask, items)) return false;
  for (std::size_t k = 0; k < N; ++k) (codes ? cod(p, slots[k], n) : val(p, slots[k], n)) = v[k];
  return true;
}
template <std::size_t N>
bool read_values(int p, int n, std::string_view mask, const int (&slots)[N]) {
  return read_slots(p, n, mask, slots, false);
}
template <std::size_t N>
bool read_codes(int p, int n, std::string_view mask, const int (&slots)[N]) {
  return read_slots(p, n, mask, slots, true);
}

// Whether the values of the given slots of phase p in pattern n, read at
// line and named by the words of the line's header, fit the fields in which
// the profile listing shows them; otherwise the reader error at the line.
bool value_listable(int p, int n, int slot, std::string_view name, int line);
template <std::size_t N>
bool values_listable(int p, int n, const int (&slots)[N], const char* const (&names)[N], int line) {
  for (std::size_t k = 0; k < N; ++k)
    if (!value_listable(p, n, slots[k], names[k], line)) return false;
  return true;
}

}  // namespace phase_pattern_support
}  // namespace tessaro
