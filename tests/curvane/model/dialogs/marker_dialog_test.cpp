// The marker dialog's rows, branches and log, and the extension box's
// patterns.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "curvane/model/dialogs/marker_dialog.h"
#include "tests/curvane/model/plot/plot_model_fixture.h"

using namespace curvane;

namespace {

class CurvaneMarkerDialog : public PlotModelTest {
 protected:
  void SetUp() override {
    PlotModelTest::SetUp();
    load_curves(3, {1.0f, 2.0f});
    for (int i = 1; i <= 3; ++i) {
      data_file(i).name = "pattern_" + std::to_string(i) + ".dat";
      pattern(i) = {.type = 4, .size = 2.0f};
    }
    trace_pattern(3) = false;  // loaded, not shown
    same_for_all = modif_pattern_marker = false;
    take_log();
  }
};

}  // namespace

TEST_F(CurvaneMarkerDialog, OneCurve) {
  const marker_opening_t o = marker_dialog_opening(2);
  EXPECT_EQ(o.title, "  2- curve 2");
  EXPECT_EQ(o.type, 4);
  EXPECT_EQ(o.size, "2");
  marker_dialog_closed(true, 2, 6, "3.5");
  EXPECT_TRUE(modif_pattern_marker);
  EXPECT_EQ(pattern(2).type, 6);
  EXPECT_FLOAT_EQ(pattern(2).size, 3.5f);
  EXPECT_EQ(pattern(1).type, 4);
  // The log lists every loaded curve, the one not shown too.
  // 8 blanks, the number (I3), a blank, the name in 24 columns, the
  // marker's name in 16, 3 blanks, the size (F4.0).
  auto line = [](const char* n, const char* marker, const char* size) {
    std::string name = "pattern_" + std::string(n) + ".dat", m = marker;
    return std::string(8, ' ') + "  " + n + " " + std::string(24 - name.size(), ' ') + name + m +
           std::string(16 - m.size(), ' ') + "   " + size;
  };
  EXPECT_EQ(take_log(), (std::vector<std::string>{line("1", "Circle", "  2."), line("2", "Square", "  4."),
                                                  line("3", "Circle", "  2.")}));

  // An emptied size: the new type kept, the old size, no log lines.
  marker_dialog_closed(true, 1, 2, "");
  EXPECT_EQ(pattern(1).type, 2);
  EXPECT_FLOAT_EQ(pattern(1).size, 2.0f);
  EXPECT_TRUE(take_log().empty());

  marker_dialog_closed(false, 1, 8, "1");
  EXPECT_FALSE(modif_pattern_marker);
  EXPECT_EQ(pattern(1).type, 2);
}

TEST_F(CurvaneMarkerDialog, AllShownCurvesWithAnEmptiedSizeGetSizeZero) {
  same_for_all = true;
  EXPECT_EQ(marker_dialog_opening(1).title, "Same marker for all curves");
  marker_dialog_closed(true, 1, 7, "  ");
  EXPECT_EQ(pattern(1).type, 7);
  EXPECT_EQ(pattern(2).type, 7);
  EXPECT_FLOAT_EQ(pattern(2).size, 0.0f);
  EXPECT_EQ(pattern(3).type, 4);  // not shown
  // No button checked: the type of the last confirmation.
  marker_dialog_closed(true, 1, 0, "1");
  EXPECT_EQ(pattern(2).type, 7);
  EXPECT_FLOAT_EQ(pattern(2).size, 1.0f);
  // An unreadable size: no row changes.
  marker_dialog_closed(true, 1, 3, "big");
  EXPECT_EQ(pattern(1).type, 7);
}

TEST_F(CurvaneMarkerDialog, ExtensionPatterns) {
  const struct {
    std::string typed;
    std::optional<std::string> pattern;
  } cases[] = {{"dat", "*.dat"},        {".dat", "*.dat"}, {"*.dat", "*.dat"}, {"dat;old", "*.dat"},
               {"*", "*.*"},            {"  xy ", "*.xy"}, {"", std::nullopt},  {"   ", std::nullopt},
               {std::string(300, 'a'), "*." + std::string(16, 'a')}};
  for (const auto& c : cases) {
    EXPECT_EQ(extension_pattern(c.typed), c.pattern) << c.typed;
    EXPECT_EQ(Lecture_ok, c.pattern.has_value()) << c.typed;
  }
}
