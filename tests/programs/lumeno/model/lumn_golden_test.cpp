// lumeno's console listings against goldens written by gfortran from the
// listings' edit descriptors (golden/make_goldens.py): the cell search of
// the points a*, b*, c* of a cubic cell of 4 A, and the echo of an input
// file with a planes file (banner and plane list).
// ctest-labels: golden
#include <gtest/gtest.h>

#include "platform/runtime/ftext.h"
#include "programs/lumeno/model/lumn_proc.h"
#include "tests/programs/lumeno/lumn_test_support.h"
#include "tests/support/files.h"

namespace {

namespace lp = lumn_param;

TEST(LumnGolden, CellSearchListing) {
  lp::points.resize(3, 5, 0.0f);
  lp::point_inside.resize(3, 1);
  for (int i = 1; i <= 3; ++i) lp::points(i, i) = 0.25f;
  lp::n_points = 3;
  lp::ed_planes_read = false;
  lp::d_min = 1.0f;
  bool found = false;
  const auto got = lumn_test::console_lines([&] { lumn_proc::search_shortest_vectors(found); });
  EXPECT_TRUE(found);
  const auto want =
      klvr_test::read_lines(klvr_test::source_path("tests/programs/lumeno/golden/cell_search.txt"));
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t k = 0; k < want.size(); ++k) EXPECT_EQ(got[k], want[k]) << "line " << k + 1;
  EXPECT_FLOAT_EQ(lp::cells[0].lengths(1), 4.0f);
  // Each point is one axis of the new cell (in the setting it chose).
  int axes = 0;
  for (int i = 1; i <= 3; ++i) {
    const auto& h = lp::point_hkl(i);
    EXPECT_EQ(std::abs(h(1)) + std::abs(h(2)) + std::abs(h(3)), 1) << i;
    for (int c = 1; c <= 3; ++c) axes |= h(c) != 0 ? 1 << c : 0;
  }
  EXPECT_EQ(axes, 14);
}

TEST(LumnGolden, InputEchoWithPlaneList) {
  klvr_test::write_file("planes.eld",
                        "camera_constant 0.5\n"
                        "reciprocal_bases\n"
                        "0.8 1.0 60 20 l\n"
                        "2.0 3.0 75.0 10.0 P\n"
                        "1.5 2.0 0 5.0 C\n"
                        "123.456 2 90\n"
                        "4.0e8 6 80 25\n"
                        "end_reciprocal_bases\n");
  klvr_test::write_file("echo.qzf", "TITLE echo\nCELL 4 4 4 90 90 90\nSPGR P 1\nELDFIL planes.eld\n");
  rt::assign(lp::input_file, "echo.qzf");
  const auto got = lumn_test::console_lines([] { lumn_proc::read_input_file(); });
  EXPECT_EQ(lp::error_flag, 0);
  const auto want =
      klvr_test::read_lines(klvr_test::source_path("tests/programs/lumeno/golden/input_echo.txt"));
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t k = 0; k < want.size(); ++k) EXPECT_EQ(got[k], want[k]) << "line " << k + 1;
}

}  // namespace
