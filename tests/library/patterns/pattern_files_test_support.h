// Helpers of the pattern-file tests: the fixtures, readers run on a file,
// the module's state reset.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "library/math/string_utilities.h"
#include "library/patterns/pattern_files.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "tests/support/files.h"

namespace klvr_pattern_files_test {

namespace pf = klvr_pattern_files;

// A fixture of these tests, by name.
inline std::string fixture(const std::string& name) {
  return klvr_test::source_path("tests/library/patterns/data/" + name).string();
}

// Runs a reader on the named file open on a free unit; the unit is closed
// afterwards (the readers leave it open).
inline void read_with(const std::function<void(int)>& reader, const std::string& file) {
  int unit = -1;
  klvr_string_utilities::get_logunit(unit);
  ASSERT_GT(unit, 0);
  ASSERT_EQ(rt::open_old_readonly(unit, file), 0) << file;
  reader(unit);
  rt::close_unit(unit);
}

inline void read_free(const std::string& file, pf::Diffraction_Pattern& pat) {
  read_with([&](int u) { pf::read_pattern_free(u, pat); }, file);
}
inline void read_xysigma(const std::string& file, pf::Diffraction_Pattern& pat) {
  read_with([&](int u) { pf::read_pattern_xysigma(u, pat); }, file);
}

// The text written to a scratch file of that name.
inline std::string scratch(const std::string& name, std::string_view text) {
  klvr_test::write_file(name, text);
  return name;
}

// Points x0, x0 + dx, ... (n of them, a constant step) with y = f(x),
// variance y, the ranges set and bgr filled with -1 (so that points a
// routine leaves alone show).
inline pf::Diffraction_Pattern grid(float x0, float dx, int n, const std::function<float(float)>& f) {
  pf::Diffraction_Pattern p;
  pf::allocate_diffraction_pattern(p, n);
  p.constant_step = true;
  p.xmin = x0;
  p.step = dx;
  p.ymin = 3.4e38f;
  p.ymax = -3.4e38f;
  for (int i = 1; i <= n; ++i) {
    p.x(i) = x0 + static_cast<float>(i - 1) * dx;
    p.y(i) = f(p.x(i));
    p.variance(i) = p.y(i);
    p.bgr(i) = -1.0f;
    p.ymin = std::min(p.ymin, p.y(i));
    p.ymax = std::max(p.ymax, p.y(i));
  }
  p.xmax = p.x(n);
  return p;
}

inline std::string message() { return std::string(rt::trim(pf::err_pattern_files_mess)); }

inline std::string where(const std::string& file, int line) {
  return " File: " + file + "  line: " + std::to_string(line);
}

}  // namespace klvr_pattern_files_test
