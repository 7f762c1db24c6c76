// The settings dialogs' effects without a window: cells 2 and 3 only with
// multiple cells, a blank cell 2 with a valid cell 3, the XYZ limits by
// default or as typed, d_min raised keeping the limits, the zone-axis
// texts.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <utility>

#include "library/symmetry/crystal_metrics.h"
#include "programs/lumeno/model/lumn_init.h"
#include "programs/lumeno/model/lumn_settings.h"

namespace {

namespace lp = lumn_param;
namespace st = lumn_settings;

TEST(LumnSettingsDialogs, CellsLimitsResolutionAndZoneAxis) {
  lumn_init::init_global_parameters();
  klvr_crystal_metrics::set_crystal_cell(lp::Vec3f(4, 4, 4), lp::Vec3f(90, 90, 90), lp::cells[0]);
  lp::n_cells = 1;
  // Without multiple cells the lines of cells 2 and 3 are ignored.
  st::accept_cells("", false, "5 5 5 90 90 90", "6 6 6 90 90 90");
  EXPECT_EQ(lp::n_cells, 1);
  // A blank cell 2 and a valid cell 3 still give three cells; a line that
  // is not six numbers is skipped.
  st::accept_cells("", true, "", "6 6 6 90 90 90");
  EXPECT_EQ(lp::n_cells, 3);
  EXPECT_FLOAT_EQ(lp::cells[2].lengths(1), 6.0f);
  st::accept_cells("", true, "7 7 7 90", "");
  EXPECT_EQ(lp::n_cells, 3);
  EXPECT_FLOAT_EQ(lp::cells[0].lengths(1), 4.0f) << "a blank cell 1 line keeps cell 1";
  // The limits: as typed (no check of their order), or the defaults.
  lp::d_min = 1.0f;
  st::accept_limits(false, {{{0.5f, -0.5f}, {-1.0f, 1.0f}, {-0.2f, 0.3f}}});
  EXPECT_FLOAT_EQ(lp::xyz_limits(1, 1), 0.5f);
  EXPECT_FLOAT_EQ(lp::xyz_limits(3, 2), 0.3f);
  st::accept_limits(true, {{{0.5f, -0.5f}, {-1.0f, 1.0f}, {-0.2f, 0.3f}}});
  EXPECT_FLOAT_EQ(lp::xyz_limits(1, 1), -1.0f);
  EXPECT_FLOAT_EQ(lp::xyz_limits(3, 2), 1.0f);
  // Raising d_min keeps the limits; lowering it resets them.
  st::accept_resolution(2.0f, 50.0f, 1.54f);
  EXPECT_FLOAT_EQ(lp::xyz_limits(1, 2), 1.0f);
  EXPECT_FLOAT_EQ(lp::wavelength, 1.54f);
  st::accept_resolution(0.25f, 50.0f, 1.54f);
  EXPECT_FLOAT_EQ(lp::xyz_limits(2, 1), -4.0f);
  // Zone-axis texts.
  EXPECT_EQ(st::zone_axis_of_text(""), -1);
  EXPECT_EQ(st::zone_axis_of_text("1 1"), -1);
  EXPECT_EQ(st::zone_axis_of_text("0 0 1"), 0);
  EXPECT_EQ(lp::view_direction, 4);
  EXPECT_EQ(lp::zone_axis, lp::Vec3i(0, 0, 1));
}

// A circle's d: a finite number of at least 0, or none; OK rebuilds the
// circles compactly and leaves the later slots without a d.
TEST(LumnSettingsDialogs, ResolutionCircleRows) {
  const std::pair<const char*, std::optional<float>> cases[] = {
      {"2.5", 2.5f}, {" 0 ", 0.0f}, {"1e0", 1.0f}, {"", std::nullopt}, {"x", std::nullopt},
      {"-1", std::nullopt}, {"NaN", std::nullopt}, {"Inf", std::nullopt}, {"1.2.3", std::nullopt}};
  for (const auto& [text, want] : cases) EXPECT_EQ(st::cell_real(text), want) << text;

  lumn_init::init_global_parameters();
  std::array<st::Circle_Row, 10> rows;
  rows[1] = {true, "2.0", 22};
  rows[2] = {true, "x", 33};   // no number: dropped
  rows[3] = {false, "1.5", 44};  // unticked
  rows[6] = {true, "1.2", 77};
  st::accept_circles(0.8f, rows);
  EXPECT_FLOAT_EQ(lp::d_min, 0.8f);
  ASSERT_EQ(lp::n_resolution_circles, 2);
  EXPECT_EQ(lp::resolution_circles[0].colour, 22);
  EXPECT_FLOAT_EQ(lp::resolution_circles[0].d, 2.0f);
  EXPECT_EQ(lp::resolution_circles[1].colour, 77);
  for (int k = 2; k < 10; ++k) EXPECT_FLOAT_EQ(lp::resolution_circles[static_cast<std::size_t>(k)].d, -1.0f) << k;
}

}  // namespace
