// Helpers of the count-change tests: the message lines written meanwhile,
// small dynamic arrays for a given number of patterns, and the slot walk
// that stamps every field of a table with slot-coded values and checks
// where each value went.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "library/math/string_utilities.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/control_file/control_file.h"
#include "refinement/count_changes/slot_tables.h"
#include "refinement/refinement_arrays.h"
#include "refinement/state/global_state.h"
#include "tests/refinement/control_file/control_file_test_support.h"
#include "tests/refinement/count_changes/slot_stamps.h"

namespace count_changes_test {

// The message lines written while it lives, trailing blanks cut.
using Messages = control_file_test::Warnings;

// The dynamic arrays allocated afresh for npatt patterns of rows reflections
// and points.
inline void allocate_arrays(int npatt, int reflections = 3, int points = 2) {
  using namespace tessaro;
  deallocate_refinement_arrays();
  run_dimensions.npatt = npatt;
  run_dimensions.maxreflx = reflections;
  run_dimensions.maxpoint = points;
  run_dimensions.maxparam = 1;
  run_dimensions.maxoverl = 1;
  allocate_refinement_arrays();
}

// Code of slot s of the field visited f-th.
inline int slot_code(int f, int s) { return f * 1000 + s; }

template <class Table>
void stamp_table(Table visit) {
  int f = 0;
  visit([&](const char*, auto v) {
    ++f;
    if (v.base == nullptr) return;
    for (int s = 1; s <= v.slots; ++s)
      for (int r = 0; r < v.runs; ++r)
        for (int i = 0; i < v.run_length; ++i) stamp(v.at(s, r, i), slot_code(f, s));
  });
}

// Checks every slot s of every field against the slot it should hold now,
// from(s) (0: not checked). skip(base) leaves out a field by its storage.
// Returns one line per field and slot that holds something else.
template <class Table>
std::vector<std::string> check_table(Table visit, const std::function<int(int)>& from,
                                     const std::function<bool(const void*)>& skip = {}) {
  std::vector<std::string> wrong;
  int f = 0;
  visit([&](const char* name, auto v) {
    ++f;
    if (v.base == nullptr || (skip && skip(v.base))) return;
    for (int s = 1; s <= v.slots; ++s) {
      const int k = from(s);
      if (k == 0) continue;
      bool ok = true;
      for (int r = 0; r < v.runs && ok; ++r)
        for (int i = 0; i < v.run_length && ok; ++i) ok = holds(v.at(s, r, i), slot_code(f, k));
      if (!ok)
        wrong.push_back(std::string(name) + " #" + std::to_string(f) + ": slot " + std::to_string(s) +
                        " should hold slot " + std::to_string(k));
    }
  });
  return wrong;
}

// Writes text as <code>.pcr, reads it as a run does, applies change and
// writes the control file; returns what was written.
inline std::string rewritten_after(const std::string& code, const std::string& text,
                                   const std::function<void()>& change) {
  std::filesystem::remove(code + ".new");
  klvr_test::write_file(code + ".pcr", text);
  tessaro::screen_state.run_mode = 0;
  tessaro::run_identity.file_code = rt::ftext(512, code);
  tessaro::run_identity.data_file_name(1) = rt::ftext(512, code);
  tessaro::run_identity.data_file_ext(1) = rt::ftext(6);
  rt::OpenOptions o;
  o.status = rt::OpenStatus::old_;
  EXPECT_EQ(rt::open_unit(tessaro::control_unit, code + ".pcr", o), 0);
  tessaro::read_control_file();
  EXPECT_EQ(klvr_string_utilities::findfmt_status, 0) << control_file_test::messages();
  tessaro::control_file_head.global_chi2 = tessaro::initial_chi2_read ? tessaro::control_file_head.initial_chi2 : 0.0f;
  change();
  tessaro::write_control_file(0, 0);
  rt::close_unit(tessaro::control_unit);
  return std::filesystem::exists(code + ".new") ? klvr_test::read_file(code + ".new")
                                                : klvr_test::read_file(code + ".pcr");
}

inline auto pattern_table = [](auto&& v) { tessaro::count_changes::visit_pattern_fields(v); };
inline auto phase_table = [](auto&& v) { tessaro::count_changes::visit_phase_fields(v); };
inline auto atom_table = [](auto&& v) { tessaro::count_changes::visit_atom_fields(v); };

// The first lines of a list, for a failure message.
inline std::string first_of(const std::vector<std::string>& lines, std::size_t n = 8) {
  std::string s;
  for (std::size_t i = 0; i < lines.size() && i < n; ++i) s += lines[i] + "\n";
  if (lines.size() > n) s += "... " + std::to_string(lines.size() - n) + " more\n";
  return s;
}

}  // namespace count_changes_test
