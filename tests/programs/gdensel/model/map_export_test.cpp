// The viewer's exports: proposed and forced names, hard-copy sizes, and the
// ASCII table of a layer against its golden.
#include <gtest/gtest.h>

#include "programs/gdensel/model/map_export.h"
#include "programs/gdensel/model/map_file.h"
#include "tests/programs/gdensel/model/gdensel_fixture.h"
#include "tests/support/files.h"

namespace {

using namespace gdensel_test;

TEST(GdenselExport, ProposedAndForcedNames) {
  struct Case {
    const char *code, *ext, *want;
  };
  for (const Case c : {Case{"quartz", "wmf", "quartz.wmf"}, Case{"quartz", "ps", "quartz.ps"},
                       Case{"quartz", "asc", "quartz.asc"}, Case{"", "wmf", "gdensel.wmf"},
                       Case{"   ", "ps", "gdensel.ps"}, Case{"", "asc", "gdensel.asc"}})
    EXPECT_EQ(gdensel::export_proposal(c.code, c.ext), c.want);
  for (const Case c : {Case{"map.old.ps", "ps", "map.ps"}, Case{"section", "ps", "section.ps"},
                       Case{"section  ", "asc", "section.asc"}, Case{"/tmp/a.b/c", "wmf", "/tmp/a.wmf"}})
    EXPECT_EQ(gdensel::forced_extension(c.code, c.ext), c.want) << c.code;
}

TEST(GdenselExport, HardCopiesKeepTheWindowsProportions) {
  // The smaller of the two ratios sets the scale: 2000/800 = 2.5 against 3000/600 = 5 gives 2000 x
  // 1500. In the next case the height decides, 1200/600 = 2, giving 1600 x 1200.
  EXPECT_EQ(gdensel::hardcopy_size(800, 600, 2000, 3000, false), (std::array<int, 2>{2000, 1500}));
  EXPECT_EQ(gdensel::hardcopy_size(800, 600, 4000, 1200, false), (std::array<int, 2>{1600, 1200}));
  EXPECT_EQ(gdensel::hardcopy_size(800, 600, 2000, 3000, true), (std::array<int, 2>{2000, 1500}));
  EXPECT_EQ(gdensel::hardcopy_size(600, 800, 3000, 2000, true), (std::array<int, 2>{1500, 2000}));
  EXPECT_TRUE(gdensel::dark_background(0));
  EXPECT_TRUE(gdensel::dark_background(4013372));
  EXPECT_FALSE(gdensel::dark_background(16777215));
}

class GdenselAscii : public Scratch {};

TEST_F(GdenselAscii, TheLayerTableMatchesItsGolden) {
  gdensel::Fourier_Map_Type m;
  m.ngrid = {4, 4, 8};
  m.bin_file = "none";
  ASSERT_TRUE(gdensel::allocate_map_arrays(m).ok);
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 4; ++j)
      for (int k = 1; k <= 8; ++k) gdensel::rho_at(m, i, j, k) = static_cast<float>(i) + 10.0f * j - 100.0f * k;
  klvr_crystal_metrics::set_crystal_cell({4, 4, 8}, {90, 90, 120}, m.cell);
  m.title = "four by four by eight";
  gdensel::set_map_limits(m, {0, 1, 0, 1, 0, 1});
  gdensel::Map_View_Type v;
  v.layer[2] = 3;
  ASSERT_EQ(gdensel::write_section_ascii(m, v, "layer.asc"), "");
  const std::string text = read_file("layer.asc");
  // Two heading lines, then 5 x 5 points: over the whole cell the first plane is repeated at the
  // end of each axis, so four grid steps give five points.
  EXPECT_EQ(lines_of(text).size(), 2u + 25u);
  EXPECT_EQ(text, klvr_test::read_file(klvr_test::source_path("tests/programs/gdensel/model/golden/layer_4x4x8.asc")));
  // A folder that does not exist: the message, no file.
  EXPECT_EQ(gdensel::write_section_ascii(m, v, "none/layer.asc"), "Opening the Ascii File: none/layer.asc");
  EXPECT_FALSE(fs::exists("none"));
}

}  // namespace
