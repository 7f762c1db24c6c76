// The reflection profile without a window: the selection rule around 1 0 2
// seen along b* on a fixture of observed points, the spacings, the cap of
// 1000 points, the zone-axis view, the grid of a known surface, the
// contour map of 10 levels, the surface at its angles, and no points.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "programs/lumeno/model/lumn_init.h"
#include "programs/lumeno/model/lumn_plot.h"
#include "programs/lumeno/model/lumn_profile.h"

namespace {

namespace lp = lumn_param;
namespace pr = lumn_profile;
namespace pl = lumn_plot;
using lp::Vec3i;

void observed(const std::vector<std::array<float, 4>>& rows) {
  lp::obs_reflections.resize(static_cast<int>(rows.size()));
  for (int r = 1; r <= static_cast<int>(rows.size()); ++r) {
    const auto& v = rows[static_cast<std::size_t>(r - 1)];
    lp::obs_reflections(r).v = {v[0], v[1], v[2], 0.0f, 0.0f, 0.0f, v[3]};
  }
  lp::n_obs = static_cast<int32_t>(rows.size());
}

struct LumnProfile : ::testing::Test {
  void SetUp() override { lumn_init::init_global_parameters(); }
};

TEST_F(LumnProfile, PointsNearOneReflectionAlongBStar) {
  lp::view_direction = 2;
  // Around 1 0 2: k within 0.05, h and l within 0.5 (bounds included).
  observed({{{1.0f, 0.0f, 2.0f, 100.0f},
             {1.5f, 0.05f, 2.0f, 11.0f},
             {0.5f, -0.05f, 2.5f, 12.0f},
             {1.2f, 0.0f, 1.5f, 13.0f},
             {1.51f, 0.0f, 2.0f, 99.0f},
             {1.0f, 0.06f, 2.0f, 99.0f},
             {1.0f, 0.0f, 2.51f, 99.0f},
             {2.0f, 0.0f, 2.0f, 99.0f}}});
  const auto p = pr::collect_profile_points(Vec3i(1, 0, 2));
  ASSERT_EQ(p.x.size(), 4u);
  EXPECT_EQ(p.x, (std::vector<float>{1.0f, 1.5f, 0.5f, 1.2f})) << "h across";
  EXPECT_EQ(p.y, (std::vector<float>{2.0f, 2.0f, 2.5f, 1.5f})) << "l up";
  EXPECT_EQ(p.z, (std::vector<float>{100.0f, 11.0f, 12.0f, 13.0f}));
  EXPECT_EQ(pr::profile_title(Vec3i(1, 0, 2)), "HKL 1  0  2");
  EXPECT_EQ(pr::profile_title(Vec3i(1, -2, 3)), "HKL 1  -2  3");
  // A range of 1 in h: 1/20 raised to 0.2.
  const auto g = pr::grid_points(p);
  EXPECT_FLOAT_EQ(g.sx, 0.2f);
  EXPECT_FLOAT_EQ(g.xmin, 0.5f);
  EXPECT_FLOAT_EQ(g.ymax, 2.5f);
  // n_obs below the list's size bounds the search; the zone-axis view
  // takes nothing.
  lp::n_obs = 1;
  EXPECT_EQ(pr::collect_profile_points(Vec3i(1, 0, 2)).x.size(), 1u);
  lp::n_obs = 100;
  EXPECT_EQ(pr::collect_profile_points(Vec3i(1, 0, 2)).x.size(), 4u) << "never beyond the list";
  lp::view_direction = 4;
  EXPECT_TRUE(pr::collect_profile_points(Vec3i(1, 0, 2)).x.empty());
}

TEST_F(LumnProfile, AtMostAThousandPointsInListOrder) {
  lp::view_direction = 3;
  std::vector<std::array<float, 4>> rows;
  for (int i = 0; i < 1200; ++i) rows.push_back({0.001f * static_cast<float>(i % 400), 0.0f, 0.0f, static_cast<float>(i)});
  observed(rows);
  const auto p = pr::collect_profile_points(Vec3i(0, 0, 0));
  ASSERT_EQ(p.x.size(), 1000u);
  EXPECT_EQ(p.z.back(), 999.0f);
}

TEST_F(LumnProfile, GridContourMapAndSurface) {
  lp::view_direction = 3;
  // A peak on a 21 x 21 net of points over h 1.5..2.5, k -0.5..0.5.
  std::vector<std::array<float, 4>> rows;
  for (int j = 0; j <= 20; ++j)
    for (int i = 0; i <= 20; ++i) {
      const float h = 1.5f + 0.05f * static_cast<float>(i), k = -0.5f + 0.05f * static_cast<float>(j);
      rows.push_back({h, k, 0.0f, 1000.0f * std::exp(-((h - 2.0f) * (h - 2.0f) + k * k) / 0.1f)});
    }
  observed(rows);
  const auto g = pr::grid_points(pr::collect_profile_points(Vec3i(2, 0, 0)));
  // Nodes on the net's points carry their values; the centre is the peak.
  EXPECT_NEAR(g.at(1, 1), rows[0][3], 1e-3f);
  EXPECT_NEAR(g.at(25, 25), g.at(26, 26), 1.0f);
  EXPECT_GT(g.at(25, 25), 900.0f);
  EXPECT_LT(g.at(1, 25), 0.1f * g.at(25, 25));
  // The contour map: lines in 10 colours, all inside the plot area.
  pr::plot_contour_record(Vec3i(2, 0, 0), 0);
  std::set<int32_t> colours;
  int lines = 0;
  for (const auto& it : pl::drawing.items) {
    if (it.kind == pl::Plot_Item::Kind::text) {
      EXPECT_EQ(it.text, "HKL 2  0  0");
    }
    if (it.kind != pl::Plot_Item::Kind::segment) continue;
    ++lines;
    colours.insert(it.colour);
    EXPECT_GE(it.x1, 0.05f * 400.0f - 1e-3f);
    EXPECT_LE(it.y2, 0.95f * 400.0f + 1e-3f);
  }
  EXPECT_EQ(colours.size(), 10u);
  EXPECT_EQ(*colours.begin() >= 0, true);
  EXPECT_GT(lines, 100);
  // The surface: its mesh in the seven colours; turning the azimuth moves it.
  lp::surface_azimuth = 0.0f;
  pr::plot_contour_record(Vec3i(2, 0, 0), 1);
  const auto first = pl::drawing.items;
  std::set<int32_t> bands;
  for (const auto& it : first)
    if (it.kind == pl::Plot_Item::Kind::segment) bands.insert(it.colour);
  EXPECT_EQ(bands.size(), 7u);
  lp::surface_azimuth = 30.0f;
  pr::plot_contour_record(Vec3i(2, 0, 0), 1);
  ASSERT_EQ(pl::drawing.items.size(), first.size());
  EXPECT_NE(pl::drawing.items[5].x1, first[5].x1);
}

TEST_F(LumnProfile, NoPointsGivesTheNote) {
  lp::view_direction = 1;
  pr::plot_contour_record(Vec3i(1, 0, 2), 0);
  int texts = 0, lines = 0;
  for (const auto& it : pl::drawing.items) {
    texts += it.kind == pl::Plot_Item::Kind::text;
    lines += it.kind == pl::Plot_Item::Kind::segment;
  }
  EXPECT_EQ(texts, 2);
  EXPECT_EQ(lines, 0);
  EXPECT_EQ(pl::drawing.items.back().text, "No observed points near this reflection");
  // One point alone: the extents are one place, still no division by zero.
  observed({{{1.0f, 0.0f, 2.0f, 5.0f}}});
  pr::plot_contour_record(Vec3i(1, 0, 2), 0);
  pr::plot_contour_record(Vec3i(1, 0, 2), 1);
  for (const auto& it : pl::drawing.items) EXPECT_TRUE(std::isfinite(it.x1) && std::isfinite(it.y1));
}

}  // namespace
