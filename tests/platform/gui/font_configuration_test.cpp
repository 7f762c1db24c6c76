// The tests' own fonts (tests/support/fonts.conf.in): a picture asking for a
// family the configuration lacks is refused with the family's name, where
// one in the configuration's folders or named by its aliases passes. (Its
// own executable: a family once asked for stays asked for in the process.)
#include <gtest/gtest.h>

#include <string>

#include "platform/gui/graphics.h"
#include "tests/support/files.h"
#include "tests/support/gui_driver.h"

namespace {

std::string compare_after_asking(const char* face) {
  int w = 0, h = 0;
  gui::px_text_extent(gui::PixelFont{.face = face, .height = -14}, "NaCl", w, h);
  EXPECT_GT(w, 0) << face;
  // A golden against itself: only the fonts asked for can refuse it.
  const char* golden = "tests/platform/gui/golden/small_plot.png";
  gui::Image img;
  EXPECT_TRUE(gui::read_png(klvr_test::source_path(golden).string(), img));
  return klvr_gui_test::compare_with_golden(img, golden, true);
}

TEST(FontConfiguration, APictureInAFamilyTheConfigurationLacksFailsNamingIt) {
  klvr_gui_test::start();
  // Installed in its folders, or an alias of the faces the programs ask for.
  for (const char* face : {"DejaVu Serif", "DejaVu Sans Mono", "Times New Roman", "Courier", "Symbol", "Calibri"}) {
    const std::string why = compare_after_asking(face);
    EXPECT_EQ(why, "") << face;
  }
  // A family of a package beside them, and one nobody has.
  for (const char* face : {"Liberation Serif", "No Such Family"}) {
    const std::string why = compare_after_asking(face);
    EXPECT_NE(why.find(std::string("the font family \"") + face + "\" is not in the tests' font configuration"),
              std::string::npos)
        << why;
  }
}

}  // namespace
