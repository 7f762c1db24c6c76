// Contour levels and their styles, and the contour lines of a section of
// the NaCl map fourier writes against matplotlib's contour generator.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <sstream>

#include "programs/gdensel/model/map_file.h"
#include "programs/gdensel/model/map_levels.h"
#include "programs/gdensel/model/map_view.h"
#include "tests/programs/gdensel/model/gdensel_fixture.h"
#include "tests/support/oracle.h"

namespace {

using namespace gdensel_test;
using gdensel::Contour_Levels_Type;
using gdensel::Fourier_Map_Type;

// A 4^3 grid whose density rises with i and j and is the same for every k, so the expected levels
// can be worked out by hand: 0 at i = j = 1, and (3 + 4 * 3) * 10 / 15 = 10 at i = j = 4.
Fourier_Map_Type ramp_map() {
  Fourier_Map_Type m;
  m.ngrid = {4, 4, 4};
  m.bin_file = "none";
  EXPECT_TRUE(gdensel::allocate_map_arrays(m).ok);
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 4; ++j)
      for (int k = 1; k <= 4; ++k) gdensel::rho_at(m, i, j, k) = static_cast<float>(i - 1 + 4 * (j - 1)) * 10.0f / 15;
  klvr_crystal_metrics::set_crystal_cell({4, 4, 4}, {90, 90, 90}, m.cell);
  // A sigma other than 1 keeps the two units apart: a limit passed on without conversion would
  // give other levels.
  m.rho_sigma = 2;
  gdensel::set_map_limits(m, {0, 1, 0, 1, 0, 1});
  return m;
}

TEST(GdenselLevels, LevelsLieEvenlyInsideTheirLimits) {
  const Fourier_Map_Type m = ramp_map();  // 0 to 10
  struct Case {
    int n;
    std::vector<float> want;
  };
  for (const Case& c : {Case{1, {5}}, Case{4, {2, 4, 6, 8}}}) {
    Contour_Levels_Type l;
    l.n_levels = c.n;
    // The result is the pair of limits, not the outermost levels. The levels divide the span into
    // n + 1 equal steps and leave out both ends: for n = 4 the step is 10 / 5 = 2, hence 2, 4, 6,
    // 8.
    EXPECT_EQ(gdensel::compute_levels(l, m, true), (std::array<float, 2>{0, 10}));
    for (std::size_t i = 0; i < c.want.size(); ++i) EXPECT_NEAR(l.level_values[i], c.want[i], 1e-5f);
    EXPECT_EQ(l.level_labels[0].size(), 15u);
  }
  // The user's limits in sigmas (rho_sigma 2): 1 to 4 sigma is 2 to 8.
  Contour_Levels_Type l;
  gdensel::accept_levels(l, m, 2, true, {1, 4});
  EXPECT_TRUE(l.user_levels);
  EXPECT_TRUE(l.sigma_levels);
  gdensel::compute_levels(l, m, false);
  // Two levels between 2 and 8 stand (8 - 2) / 3 = 2 apart, at 4 and 6.
  EXPECT_NEAR(l.level_values[0], 4, 1e-5f);
  EXPECT_NEAR(l.level_values[1], 6, 1e-5f);
  // A reset clears the user's limits only: the levels span the cell's
  // density again, in density units.
  l.user_levels = false;
  EXPECT_EQ(gdensel::compute_levels(l, m, false), (std::array<float, 2>{0, 10}));
}

TEST(GdenselLevels, TheDialogStartsFromTheRegionWhichMayDifferFromTheCell) {
  Fourier_Map_Type m = ramp_map();
  // The ramp peaks at i = j = 4, which is x = y = 0.75, outside this region.
  gdensel::set_map_limits(m, {0, 0.5f, 0, 0.5f, 0, 1});
  Contour_Levels_Type l;
  const auto d = gdensel::level_dialog_start(l, m);
  EXPECT_LT(d.density[1], 10);  // the region's maximum
  EXPECT_EQ(gdensel::compute_levels(l, m, false), (std::array<float, 2>{0, 10}));
  EXPECT_NEAR(d.sigma[1], d.density[1] / 2, 1e-6f);
  // The region still holds the ramp's 0 at i = j = 1, so its maximum alone is the span that is
  // divided by 4.
  EXPECT_NEAR(gdensel::level_increment(d.density, 4), d.density[1] / 4, 1e-6f);
}

TEST(GdenselLevels, StylesAndColourSets) {
  Contour_Levels_Type l;
  gdensel::Level_Type_Work work;
  work.width_type[2] = {3, 2};  // "OK" on level 3, then "Cancel": still applied
  EXPECT_TRUE(gdensel::apply_level_types(l, work));
  EXPECT_EQ(l.level_style[2].width, 3);
  EXPECT_EQ(l.level_style[2].line_type, 2);
  // The result tells whether a style changed, so applying the same work twice gives false.
  EXPECT_FALSE(gdensel::apply_level_types(l, work));
  gdensel::Palette p = gdensel::default_palette();
  EXPECT_EQ(p[197], 0x80ffffu);
  EXPECT_EQ(p[216], 0xfef049u);
  // Here false does not mean an untouched palette: set 2 rewrites entry 197 all the same, while
  // set 3 returns true below.
  EXPECT_FALSE(gdensel::apply_level_colours(l, p, 2, l.user_rgb));
  EXPECT_EQ(p[197], 0x447839u);
  // The user set with no colour chosen takes user_rgb as it stands.
  EXPECT_TRUE(gdensel::apply_level_colours(l, p, 3, l.user_rgb));
  EXPECT_EQ(p[197], 0x000000u);
  auto chosen = l.user_rgb;
  // The first colour goes to entry 197, packed as 0xrrggbb.
  chosen[0] = {255, 0, 0};
  EXPECT_TRUE(gdensel::apply_level_colours(l, p, 3, chosen));
  EXPECT_EQ(p[197], 0xff0000u);
  EXPECT_TRUE(l.user_colours_defined);
  // The packed form has red in the low byte and green in the next: 255 + 256 * 128 is red ff,
  // green 80, blue 00.
  EXPECT_EQ(gdensel::packed_to_rrggbb(255 + 256 * 128), 0xff8000u);
}

class GdenselContours : public Scratch {};

TEST_F(GdenselContours, SegmentsOfTheNaClLayerEqualMatplotlibContours) {
  gdensel::Front_End_State s;
  Fourier_Map_Type m;
  ASSERT_TRUE(gdensel::read_binary_map(s, m, nacl_map_file()).ok);
  for (const int direction : {1, 3}) {
    SCOPED_TRACE(direction);
    gdensel::Map_View_Type v;
    gdensel::Plane_Section_Type plane;
    v.view_direction = direction;
    // Set after the direction, because current_layer refers to the layer of the direction in
    // force.
    gdensel::current_layer(v) = 2;
    gdensel::build_section(m, v, plane);
    Contour_Levels_Type l;
    l.n_levels = 10;
    gdensel::compute_levels(l, m, false);
    const auto c = gdensel::trace_contours(v, plane, l);
    // Without this check a trace that found nothing could reach the oracle as an empty list.
    ASSERT_GT(c.npoints, 0);
    const auto x = gdensel::section_columns(v, plane), y = gdensel::section_rows(v, plane);
    std::ostringstream out;
    // Nine significant digits carry a float through text unchanged.
    out.precision(9);
    // The counts come first, as the values follow one per line with no other separators; the 10
    // must match n_levels.
    out << x.size() << ' ' << y.size() << " 10 " << c.npoints << '\n';
    for (float t : x) out << t << '\n';
    for (float t : y) out << t << '\n';
    // The first index runs fastest, and both start at 1.
    for (int j = 1; j <= v.section.cols(); ++j)
      for (int i = 1; i <= v.section.rows(); ++i) out << v.section(i, j) << '\n';
    for (int i = 0; i < 10; ++i) out << l.level_values[static_cast<std::size_t>(i)] << '\n';
    for (int p = 1; p <= c.npoints; ++p) out << c.segments(1, p) << ' ' << c.segments(2, p) << ' ' << c.segments(3, p) << '\n';
    write_file("contours.txt", out.str());
    const auto r = klvr_test::run_python("tests/programs/gdensel/model/oracles/contours.py",
                                         {(fs::current_path() / "contours.txt").string()});
    // The script gives its verdict as the exit status; its output is shown only on failure.
    EXPECT_EQ(r.status, 0) << r.out << r.err;
  }
}

}  // namespace
