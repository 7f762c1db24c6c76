// The pictures of toolbar buttons, offscreen: the icon theme's by their
// freedesktop names (the theme pinned by the driver, as the fonts are),
// the standard images through them, and the layer's own glyphs.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/gui/toolbars.h"
#include "tests/support/gui_driver.h"

namespace {

constexpr std::uint32_t grey = 0xC0C0C0;

// Pixels of another colour than the toolbars' grey: what the picture draws.
int inked(const gui::Image& img) {
  int n = 0;
  for (std::uint32_t p : img.pixels) n += (p & 0xFFFFFFu) != grey;
  return n;
}

class ToolbarPictures : public ::testing::Test {
 protected:
  void SetUp() override { klvr_gui_test::start(); }
};

TEST_F(ToolbarPictures, ThemeIconsByTheirNamesAndNoneForAnUnknownName) {
  std::set<std::vector<std::uint32_t>> seen;
  for (const char* name : {"document-open", "document-print", "zoom-in", "zoom-out", "go-previous", "go-next",
                           "view-refresh", "application-exit"}) {
    SCOPED_TRACE(name);
    const gui::Image img = gui::theme_icon(name);
    ASSERT_EQ(img.width, 16);
    ASSERT_EQ(img.height, 16);
    EXPECT_GT(inked(img), 30) << "a picture, not a blank button";
    EXPECT_TRUE(seen.insert(img.pixels).second) << "each name its own picture";
  }
  EXPECT_EQ(gui::theme_icon("document-open", 24).width, 24);
  EXPECT_TRUE(gui::theme_icon("klvr-no-such-icon").pixels.empty());
}

// The standard set shows the theme's pictures of its names; an image the
// theme lacks keeps the counted frame.
TEST_F(ToolbarPictures, StandardImagesAreTheThemesWhereItHasThem) {
  struct Case {
    bool view_set;
    int index;
    const char* name;
  };
  const Case cases[] = {{false, 7, "document-open"}, {false, 8, "document-save"}, {false, 14, "document-print"},
                        {false, 0, "edit-cut"},      {true, 8, "go-up"},          {true, 11, "folder-new"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(gui::standard_button_image(c.view_set, c.index).pixels, gui::theme_icon(c.name).pixels);
  }
  const gui::Image icons = gui::standard_button_image(true, 0);  // large icons: no such name in the theme
  EXPECT_EQ(icons.at(2, 2), 0x004080u) << "the frame";
  EXPECT_EQ(icons.at(8, 8), grey);
}

TEST_F(ToolbarPictures, GlyphsOfOurOwnAreDistinctPictures) {
  using G = gui::Glyph;
  std::set<std::vector<std::uint32_t>> seen;
  for (G g : {G::peak, G::peak_fit, G::background_points, G::hkl_marks, G::hkl_previous, G::hkl_next}) {
    SCOPED_TRACE(static_cast<int>(g));
    const gui::Image img = gui::glyph_image(g);
    ASSERT_EQ(img.width, 16);
    ASSERT_EQ(img.pixels.size(), 256u);
    EXPECT_GT(inked(img), 8);
    EXPECT_TRUE(seen.insert(img.pixels).second);
  }
  // The peak stands at the middle and falls to the background at the sides.
  const gui::Image peak = gui::glyph_image(G::peak);
  EXPECT_NE(peak.at(8, 4), grey);
  EXPECT_EQ(peak.at(8, 10), grey);
  EXPECT_NE(peak.at(1, 14), grey);
}

}  // namespace
