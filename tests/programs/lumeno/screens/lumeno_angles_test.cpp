// Reflections measured with diffractometer angles, opened through the
// window for each geometry (bisecting, 4C+0D, 4C+2D, NB+0D, NB+2D): the
// angles worked out by numpy from first principles for a cubic crystal at
// rest, each point of the space view on the node of its reflection.
// ctest-labels: oracle
#include <sstream>

#include "tests/programs/lumeno/screens/lumeno_window_fixture.h"
#include "tests/support/oracle.h"

namespace {

using namespace lumeno_window_test;

TEST_F(LumenoWindow, MeasuredAnglesOfEveryGeometryLandOnTheirNodes) {
  ASSERT_TRUE(start());
  ASSERT_TRUE(handle_pending());
  const std::vector<std::array<int, 3>> hkl = {{1, 0, 0}, {1, 1, 1}, {0, 1, 2}, {-1, 0, 2},
                                               {2, 1, 3}, {2, 1, 0}, {1, 2, 0}, {-1, 2, 0}};
  std::vector<std::string> args = {"", "5.0", "1.5406", "100.0"};
  for (const auto& h : hkl)
    args.push_back(std::to_string(h[0]) + "," + std::to_string(h[1]) + "," + std::to_string(h[2]));
  for (int geometry = 0; geometry <= 4; ++geometry) {
    args[0] = std::to_string(geometry);
    const auto r = klvr_test::run_python("tests/programs/lumeno/oracles/lumn_angles.py", args);
    ASSERT_EQ(r.status, 0) << r.err;
    klvr_test::write_file("ang.dat", r.out);
    klvr_test::write_file("angles.qzf", "TITLE angles\nCELL 5 5 5 90 90 90\nSPGR P m -3 m\nWAVE 1.5406\nD_MIN 0.6\n"
                                        "DETSAMP 100.0\nDIFGEOM " + std::to_string(geometry) + "\nANGFIL ang.dat\n");
    open("angles.qzf");
    ASSERT_TRUE(lp::space_mode) << geometry;
    ASSERT_EQ(lp::dif_geometry, geometry);
    ASSERT_EQ(lp::n_points, static_cast<int>(hkl.size())) << geometry;
    // The node of (h k l): the indices on the cell's reciprocal axes as the
    // view draws them.
    const auto& axes = lp::cell_axes_3d[0];
    for (std::size_t i = 0; i < hkl.size(); ++i) {
      const int row = static_cast<int>(i) + 1;
      for (int c = 1; c <= 3; ++c) {
        float node = 0.0f;
        for (int j = 1; j <= 3; ++j) node += static_cast<float>(hkl[i][static_cast<std::size_t>(j - 1)]) * axes(c, j + 1);
        EXPECT_NEAR(lp::points(row, c), node, 5e-4f)
            << "geometry " << geometry << " (" << hkl[i][0] << " " << hkl[i][1] << " " << hkl[i][2] << ") axis " << c;
      }
    }
  }
}

}  // namespace
