// The texts of the graphs as the preferences give them to the window
// layer: the four font codes, the style flags (bold, italic, underline,
// opaque) and texts turned by +90 and -90 degrees, drawn into a bitmap and
// compared by their ink.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/curvix/screens/plot/plot_session.h"

namespace {

struct Ink {
  int count = 0, left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
  int widest_row = 0;  // the longest run of ink in one row
  int ground = 0;      // pixels of the background colour
  std::vector<std::uint32_t> pixels;
};

class CurvixTextStyles : public curvix_plot_test::PlotSession {
 protected:
  static constexpr std::uint32_t ground = 0x00ff00;
  // A text at the middle of a white bitmap of 400 x 160 pixels, in black.
  static Ink draw(int code, int flags, float angle = 0.0f, const std::string& text = "Hamburgefonstiv") {
    const int b = gui::bitmap_create(400, 160);
    gui::gr_select(b);
    gui::gr_area(0.0f, 0.0f, 1.0f, 1.0f);
    gui::gr_units(0.0f, 0.0f, 400.0f, 160.0f);
    gui::gr_colour_rgb(0x000000);
    gui::gr_background_rgb(ground);
    gui::gr_text_font(code, flags);
    gui::gr_text_angle(angle);
    gui::gr_text_size(0.03f, 0.12f);
    gui::gr_text(200.0f, 80.0f, text, gui::TextAlign::centre);
    gui::gr_text_angle(0.0f);
    gui::gr_text_font(102, 0);
    gui::gr_background_rgb(0xffffff);
    const gui::Image img = gui::grab(b);
    gui::bitmap_destroy(b);
    Ink k;
    k.pixels = img.pixels;
    for (int y = 0; y < img.height; ++y) {
      int run = 0;
      for (int x = 0; x < img.width; ++x) {
        const std::uint32_t p = img.at(x, y);
        k.ground += p == ground;
        if (p == 0xffffff || p == ground) {
          run = 0;
          continue;
        }
        ++k.count;
        k.widest_row = std::max(k.widest_row, ++run);
        k.left = std::min(k.left, x);
        k.right = std::max(k.right, x);
        k.top = std::min(k.top, y);
        k.bottom = std::max(k.bottom, y);
      }
    }
    return k;
  }
};

TEST_F(CurvixTextStyles, FourFontCodes) {
  const Ink mono = draw(101, 0), sans = draw(102, 0), serif = draw(103, 0), fourth = draw(104, 0);
  ASSERT_GT(mono.count, 0);
  EXPECT_NE(mono.pixels, sans.pixels);
  EXPECT_NE(sans.pixels, serif.pixels);
  EXPECT_NE(mono.pixels, serif.pixels);
  EXPECT_EQ(fourth.pixels, sans.pixels);  // code 104 is the sans font too
}

TEST_F(CurvixTextStyles, StyleFlags) {
  for (int code : {101, 102, 103}) {
    SCOPED_TRACE(code);
    const Ink normal = draw(code, 0), bold = draw(code, 1), italic = draw(code, 2);
    const Ink underline = draw(code, 4), opaque = draw(code, 8);
    EXPECT_GT(bold.count, normal.count * 11 / 10);
    EXPECT_NE(italic.pixels, normal.pixels);
    // The underline: one row of ink nearly as wide as the text.
    EXPECT_LT(normal.widest_row, (normal.right - normal.left) / 2);
    EXPECT_GT(underline.widest_row, (underline.right - underline.left) * 9 / 10);
    // Opaque: the text's box in the background colour, none without.
    EXPECT_EQ(normal.ground, 0);
    EXPECT_GT(opaque.ground, normal.count);
    // Flags combine: bold italic underline.
    const Ink all = draw(code, 7);
    EXPECT_GT(all.widest_row, (all.right - all.left) * 9 / 10);
    EXPECT_NE(all.pixels, underline.pixels);
  }
}

TEST_F(CurvixTextStyles, TurnedTexts) {
  const Ink flat = draw(101, 0, 0.0f, "Intensity"), up = draw(101, 0, 90.0f, "Intensity");
  const Ink down = draw(101, 0, -90.0f, "Intensity");
  EXPECT_GT(flat.right - flat.left, 3 * (flat.bottom - flat.top));
  EXPECT_GT(up.bottom - up.top, 3 * (up.right - up.left));
  EXPECT_GT(down.bottom - down.top, 3 * (down.right - down.left));
  EXPECT_NE(up.pixels, down.pixels);
  // Centred on the point either way, as long as the flat text is wide.
  EXPECT_NEAR(0.5 * (up.top + up.bottom), 80.0, 3.0);
  EXPECT_NEAR(up.bottom - up.top, flat.right - flat.left, 3.0);
}

}  // namespace
