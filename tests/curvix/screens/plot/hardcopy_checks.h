// Checks shared by the tests of Curvix's hard copies: a file read back by
// the independent readers of the layer's tests (Pillow, QtSvg, ezdxf,
// ghostscript) as a PNG beside it, the names a scratch folder holds, and
// the box of the program line at the lower right of the copy.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gui/graphics.h"
#include "tests/support/oracle.h"

namespace curvix_hardcopy_test {

inline gui::Image read_back(const std::string& kind, const std::filesystem::path& file) {
  const std::filesystem::path out = file.string() + ".read.png";
  const auto r = klvr_test::run_python("tests/platform/gui/oracles/hardcopy_read.py", {kind, file.string(), out.string()});
  EXPECT_EQ(r.status, 0) << r.err;
  gui::Image img;
  EXPECT_TRUE(gui::read_png(out.string(), img)) << out;
  return img;
}

// The names of a folder's entries, sorted.
inline std::vector<std::string> sorted_names(const std::filesystem::path& dir) {
  std::vector<std::string> v;
  for (const auto& e : std::filesystem::directory_iterator(dir)) v.push_back(e.path().filename().string());
  std::sort(v.begin(), v.end());
  return v;
}

// The program line's box, in pixels of a w x h copy: its part right of 60%
// and below 95% of the height.
inline bool in_program_line_box(int x, int y, int w, int h) { return x >= w * 6 / 10 && y >= h * 95 / 100; }

}  // namespace curvix_hardcopy_test
