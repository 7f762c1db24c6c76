// Filter texts of the file dialogs, with no display and no toolkit.
#include <gtest/gtest.h>

#include "platform/gui/gui.h"

namespace {

// Bars separate names from their patterns, and each pair becomes one entry, joined to the next by
// two semicolons. Blanks after a semicolon vanish, the closing bar may be absent, and an empty
// pattern becomes *.
TEST(GuiLayerFilter, FilterTextsConvert) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"PCR files|*.pcr;*.new|", "PCR files (*.pcr *.new)"},
      {"Data files|*.dat; *.uxd; *.int; *.acq; *.udf; *.csv; *.xrdml|",
       "Data files (*.dat *.uxd *.int *.acq *.udf *.csv *.xrdml)"},
      {"Data files|*.dat; *.uxd|", "Data files (*.dat *.uxd)"},
      {"A|*.a|B|*.b|", "A (*.a);;B (*.b)"},
      {"A|*.a", "A (*.a)"},
      {"All|", "All (*)"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(gui::convert_filter(c.in), c.out) << c.in;
}

}  // namespace
