// The screenshot probe of the live plot's axes: the numbers of both axes
// stand whole inside the pane and apart from the axis titles.
#pragma once

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/gui/graphics.h"

namespace klvr_gui_test {

// Runs of columns (or rows) holding a pixel other than white within a box
// of the image: [first, last] pairs in order; runs two blank lines apart or
// closer (the glyphs of one text) are one.
inline std::vector<std::pair<int, int>> ink_runs(const gui::Image& img, int x0, int x1, int y0, int y1,
                                                 bool columns) {
  std::vector<std::pair<int, int>> runs;
  const int a0 = columns ? x0 : y0, a1 = columns ? x1 : y1;
  for (int a = a0; a <= a1; ++a) {
    bool ink = false;
    for (int b = columns ? y0 : x0; b <= (columns ? y1 : x1) && !ink; ++b) {
      const int x = columns ? a : b, y = columns ? b : a;
      ink = img.at(x, y) != 0xFFFFFFu;
    }
    if (!ink) continue;
    if (!runs.empty() && runs.back().second >= a - 3) runs.back().second = a;
    else
      runs.push_back({a, a});
  }
  return runs;
}

// Left of the plotting region the columns hold the vertical title, a gap,
// then the numbers, neither at the pane's edge; below it the rows hold the
// numbers, a gap, then the horizontal title, above the lower edge; nothing
// touches the right edge.
inline void expect_axis_numbers_apart(const gui::Image& img) {
  ASSERT_GT(img.width, 100);
  const int left = static_cast<int>(0.15f * img.width), right = static_cast<int>(0.85f * img.width);
  const int top = static_cast<int>(0.15f * img.height), bottom = static_cast<int>(0.85f * img.height);
  const auto cols = ink_runs(img, 0, left - 5, top - 3, bottom - 3, true);
  ASSERT_EQ(cols.size(), 2u);
  EXPECT_GT(cols[0].first, 0);
  EXPECT_GE(cols[1].first - cols[0].second, 4);
  const auto rows = ink_runs(img, left, right, bottom + 3, img.height - 1, false);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_LT(rows[1].second, img.height - 1);
  EXPECT_GE(rows[1].first - rows[0].second, 4);
  EXPECT_TRUE(ink_runs(img, img.width - 1, img.width - 1, 0, img.height - 1, true).empty());
}

}  // namespace klvr_gui_test
