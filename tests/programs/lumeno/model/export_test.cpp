// The hard copies of the plane view: the PostScript page rendered by
// Ghostscript has ink at the nodes (and is a landscape page); the metafile,
// read back whole, holds the page's bounds and a filled figure at each
// node; an unwritable name leaves nothing behind.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <vector>
#include <string>

#include "library/symmetry/crystal_metrics.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/system.h"
#include "programs/lumeno/lumn_proc.h"
#include "programs/lumeno/model/lumn_export.h"
#include "programs/lumeno/model/lumn_init.h"
#include "programs/lumeno/model/lumn_plot.h"
#include "tests/support/emf_reader.h"
#include "tests/support/files.h"

namespace {

namespace lp = lumn_param;
namespace pl = lumn_plot;

// The cubic layer l = 0 of a = 4 A to d_min 1 A on a page of 800 x 400, the
// nodes alone.
void cubic_layer() {
  lumn_init::init_global_parameters();
  klvr_crystal_metrics::set_crystal_cell(lp::Vec3f(4, 4, 4), lp::Vec3f(90, 90, 90), lp::cells[0]);
  klvr_crystallographic_symmetry::set_spacegroup("P 1", lp::spg);
  lp::view_direction = 3;
  lp::plane_mode = true;
  lumn_proc::list_reflec_plane(lp::Vec3f(1, 0, 0), lp::Vec3f(0, 1, 0), 1.0f);
  pl::set_scale_limits(800, 400);
  pl::begin_page(800, 400);
  pl::draw_plot();
}

TEST(LumnExport, PostScriptHasInkAtTheNodes) {
  cubic_layer();
  ASSERT_TRUE(lumn_export::write_postscript(pl::drawing, "plane.ps"));
  const std::string ps = klvr_test::read_file("plane.ps");
  EXPECT_EQ(ps.rfind("%!PS-Adobe-3.0", 0), 0u);
  EXPECT_NE(ps.find("%%Orientation: Landscape"), std::string::npos);
  // Rendered at 72 dpi: the page is portrait paper carrying the landscape
  // picture (x of the drawing runs up the paper).
  ASSERT_EQ(rt::execute_program("gs", {"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=ppmraw", "-r72",
                                       "-sOutputFile=plane.ppm", "plane.ps"}),
            0);
  const std::string ppm = klvr_test::read_file("plane.ppm");
  // "P6", comment lines, "595 842", "255", then the pixels.
  std::size_t pos = 0;
  std::vector<int> header;
  while (header.size() < 4 && pos < ppm.size()) {
    const std::size_t end = ppm.find('\n', pos);
    const std::string line = ppm.substr(pos, end - pos);
    pos = end + 1;
    if (line.empty() || line[0] == '#') continue;
    if (line == "P6") {
      header.push_back(6);
      continue;
    }
    std::istringstream in(line);
    for (int v; in >> v;) header.push_back(v);
  }
  ASSERT_EQ(header.size(), 4u);
  const int w = header[1], h = header[2];
  EXPECT_EQ(w, 595);
  EXPECT_EQ(h, 842);
  const std::size_t data = pos;
  auto ink = [&](int x, int y) {
    // Any non-white pixel within one of (x, y).
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const std::size_t at = data + 3 * (static_cast<std::size_t>(y + dy) * w + static_cast<std::size_t>(x + dx));
        if (static_cast<unsigned char>(ppm[at]) < 128) return true;
      }
    return false;
  };
  const float s = std::min((842.0f - 72.0f) / 800.0f, (595.0f - 72.0f) / 400.0f);
  const float ox = 36.0f + (770.0f - 800.0f * s) / 2.0f, oy = 36.0f + (523.0f - 400.0f * s) / 2.0f;
  // The drawing's (X, Y) lands on the paper at column 595 - (oy + Y s), row
  // 842 - (ox + X s) from the top.
  auto paper = [&](float x, float y, int& col, int& row) {
    col = static_cast<int>(595.0f - (oy + y * s));
    row = static_cast<int>(842.0f - (ox + x * s));
  };
  int inked = 0;
  for (const auto& it : pl::drawing.items) {
    if (it.kind != pl::Plot_Item::Kind::disc) continue;
    int col = 0, row = 0;
    paper(it.x1, it.y1, col, row);
    if (ink(col, row)) ++inked;
  }
  EXPECT_EQ(inked, 48);
  // Between two nodes the paper is blank.
  int col = 0, row = 0;
  paper(400.0f + 0.5f * 45.0f, 200.0f + 0.5f * 45.0f, col, row);
  EXPECT_FALSE(ink(col, row));
}

// The metafile read back by the test's reader: the page's bounds, a filled
// polygon at each of the 48 nodes inside them, in the node's colour on
// paper.
TEST(LumnExport, MetafileHoldsTheNodes) {
  cubic_layer();
  ASSERT_TRUE(lumn_export::write_emf(pl::drawing, "plane.emf"));
  const klvr_test::EmfFile e = klvr_test::read_emf(klvr_test::read_file("plane.emf"));
  ASSERT_EQ(e.error, "");
  EXPECT_EQ(e.bounds, (std::array<int, 4>{0, 0, 799, 399}));
  std::vector<const pl::Plot_Item*> discs;
  for (const auto& it : pl::drawing.items)
    if (it.kind == pl::Plot_Item::Kind::disc) discs.push_back(&it);
  ASSERT_EQ(discs.size(), 48u);
  ASSERT_EQ(e.polygons.size(), discs.size());
  for (std::size_t k = 0; k < discs.size(); ++k) {
    const pl::Plot_Item& it = *discs[k];
    double cx = 0, cy = 0;
    for (const auto& p : e.polygons[k].points) cx += p[0], cy += p[1];
    cx /= double(e.polygons[k].points.size());
    cy /= double(e.polygons[k].points.size());
    EXPECT_NEAR(cx, it.x1, 0.5) << k;
    EXPECT_NEAR(cy, 400.0 - it.y1, 0.5) << k;
    const auto c = static_cast<std::uint32_t>(lumn_export::paper_colour(it.colour));
    EXPECT_EQ(e.polygons[k].colour, ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu)) << k;
    for (const auto& p : e.polygons[k].points) {
      EXPECT_GE(p[0], 0.0);
      EXPECT_LE(p[0], 799.0);
    }
  }
}

TEST(LumnExport, UnwritableNameLeavesNothing) {
  cubic_layer();
  EXPECT_FALSE(lumn_export::write_postscript(pl::drawing, "no_such_folder/plane.ps"));
  EXPECT_FALSE(lumn_export::write_emf(pl::drawing, "no_such_folder/plane.emf"));
  EXPECT_FALSE(std::filesystem::exists("no_such_folder"));
}

}  // namespace
