// What the plot's texts say and where: the X legend's pieces, the
// file-name column and the reflection texts.
#include <gtest/gtest.h>

#include "curvane/model/graphics/graphics_common.h"
#include "curvane/model/plot/graduations.h"
#include "curvane/model/plot/limits.h"
#include "curvane/model/plot/plot_figures.h"
#include "tests/curvane/model/plot/plot_model_fixture.h"

using namespace curvane;

using PlotFiguresTest = PlotModelTest;

TEST_F(PlotFiguresTest, XLegendPieces) {
  struct Case {
    std::string text;
    bool unicode;
    std::vector<std::string> pieces;
  };
  const Case cases[] = {
      {"2 Theta", true, {"2\u03b8 (\u00b0)"}},  // seven characters of the stock legend
      {"2 Theta (deg.)", false, {"2q (\u00b0)"}},  // a user font: the plain Symbol letters
      {"t.o.f. (microsec.)", true, {"t.o.f. (", "\u00b5 ", "sec.)"}},
      {"2 Theta (deg.) of Cu", true, {"2 Theta (deg.) of Cu"}},
      {"Q (A-1)   ", true, {"Q (A-1)"}},
      {"   ", true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    legend_X.text = c.text;
    std::vector<std::string> got;
    for (const text_piece_t& p : x_legend_pieces(c.unicode)) got.push_back(p.text);
    EXPECT_EQ(got, c.pieces);
  }
}

TEST_F(PlotFiguresTest, FileNamesFormAColumnInDrawingOrder) {
  load_curves(4, {1, 2, 3});
  data_file(2).title = "   ";  // no name, no sample, but its place in the column
  trace_pattern(3) = false;     // not drawn: no place
  legend_filename.position_X = 0.7f, legend_filename.position_Y = 0.2f;
  plot_in_positive_order = false;
  ASSERT_TRUE(prepare_redraw());
  EXPECT_EQ(step_file, -1);
  const file_name_list_t list = file_name_list();
  ASSERT_EQ(list.entries.size(), 3u);
  const int order[] = {4, 2, 1};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(list.entries[static_cast<std::size_t>(k)].i, order[k]);
    EXPECT_FLOAT_EQ(list.entries[static_cast<std::size_t>(k)].y, 0.2f + 0.035f * static_cast<float>(k));
  }
  EXPECT_EQ(list.entries[0].title, "curve 4");
  EXPECT_EQ(list.entries[1].title, "");
  EXPECT_TRUE(list.header.empty());

  file_type.RIETVELD = true;
  PRF_reduit = "nacl.prf  ";
  PRF_pattern(1).color = 12345;
  EXPECT_EQ(file_name_list().header, "nacl.prf:");
  EXPECT_FLOAT_EQ(file_name_list().header_x, 0.675f);
}

// Each legend entry shows its curve as drawn: a fit result's background
// points drawn with the profile's features (not the fit result's black
// line), and picked background points in the curve's own colour (not the
// settings' green).
TEST_F(PlotFiguresTest, LegendSamplesAreTheCurvesAsDrawn) {
  struct Case {
    const char* what;
    bool pkr;
  };
  for (const Case c : {Case{"a fit result", true}, Case{"plain patterns", false}}) {
    SCOPED_TRACE(c.what);
    load_curves(5, {1, 2, 3});
    file_type.PKR = file_type.RIETVELD = c.pkr;
    PRF_pattern(4) = {.color = 0x00FF00, .type = 8, .size = 2.0f, .style = 0, .pen_width = 1};
    PKR_pattern(4) = {.color = 0, .type = 0, .size = 0.0f, .style = 1, .pen_width = 1};
    pattern(4) = {.color = 255, .type = 5, .size = 3.0f, .style = 1, .pen_width = 1};
    set_pattern(4) = {.color = 0x00FF00, .type = 5, .size = 3.0f, .style = 1, .pen_width = 1};
    ASSERT_TRUE(prepare_redraw());
    for (const file_name_entry_t& e : file_name_list().entries) {
      EXPECT_EQ(e.sample, get_plot_features(e.i)) << e.i;
      EXPECT_EQ(e.color, get_plot_features(e.i).color) << e.i;
    }
    EXPECT_EQ(get_plot_features(4).color, c.pkr ? 0x00FF00 : 255);
  }
  file_type = {};
}

class ReflectionTextsTest : public PlotModelTest {
 protected:
  void SetUp() override {
    PlotModelTest::SetUp();
    // A profile: observed, calculated, difference, marks at 12.3456 (three
    // reflections), 20 and 40 (outside the frame once zoomed).
    Npat = 4;
    nb_pattern_to_plot = 4;
    file_type.RIETVELD = true;
    prof_fit_type.Tessaro = true;
    set_curve(1, {10, 15, 20, 25, 30}, {100, 400, 300, 200, 100});
    set_curve(2, {10, 15, 20, 25, 30}, {90, 390, 310, 210, 90});
    set_curve(3, {10, 15, 20, 25, 30}, {0, 0, 0, 0, 0});
    set_curve(4, {12.3456f, 12.3456f, 12.3456f, 20, 29}, {-20, -20, -20, -20, -20});
    const char* hkl[] = {"(1 1 1)", "(2 0 0)", "(0 0 2)", "(2 2 0)", "(3 1 1)"};
    for (int j = 1; j <= 5; ++j) H_ref(j) = {.i_phase = 1, .i_wave = 1, .hkl = hkl[j - 1]};
    for (int p = 1; p <= 2; ++p) write_indices_reflexion(p) = write_position_reflexion(p) = true;
    longueur_d_onde(1) = 1.5406f;
    X_space = 1;
    indices_hkl.write = true;
    write_position = false;
    ASSERT_TRUE(prepare_redraw());
  }
};

// The labels' heights go to the slot after the reflections, never into a
// loaded pattern: with the scans of a multi-scan file shown one at a time
// (one plotted, every slot a scan) no scan is taken for reflections and
// none is written over (scan 3's counts became scan 1's last count once
// scan 2 had been shown).
TEST_F(ReflectionTextsTest, NoLoadedPatternTakesTheLabelsHeights) {
  for (bool scans : {false, true}) {
    SCOPED_TRACE(scans ? "multi-scan file" : "a pattern after the profile");
    const std::vector<float> counts{5, 6, 7, 8, 9};
    if (scans) {
      file_type = {};
      prof_fit_type = {};
      file_type.multi_scans = file_type.SXTAL_SCANS = true;
      Npat = 3, nb_pattern_to_plot = 1;
      set_curve(2, {10, 15, 20, 25, 30}, {1, 2, 3, 4, 5});
      set_curve(3, {10, 15, 20, 25, 30}, counts);
      EXPECT_TRUE(reflection_texts().empty());
      EXPECT_EQ(reflection_pattern(), 0);
    } else {
      Npat = 5;  // a pattern read into the slot after the marks
      set_curve(5, {10, 15, 20, 25, 30}, counts);
      EXPECT_FALSE(reflection_texts().empty());
    }
    const int slot = scans ? 3 : 5;
    for (int j = 1; j <= 5; ++j) EXPECT_EQ(Y(j, slot), counts[static_cast<std::size_t>(j - 1)]) << j;
  }
}

TEST_F(ReflectionTextsTest, ReflectionsAtOnePositionShareOneText) {
  const auto t = reflection_texts();
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[0].text, "(1 1 1)  (2 0 0)  (0 0 2)");
  EXPECT_EQ(t[1].text, "(2 2 0)");
  EXPECT_EQ(t[1].j, 4);
  // The height at 20: the first observed point past it (25) and two before
  // it, the calculated one past it: the largest is the observed 400 at 15.
  EXPECT_FLOAT_EQ(t[1].y, y_portion(400) - 0.025f);
  EXPECT_FLOAT_EQ(Y(4, 5), 400.0f);  // kept as the label height of the mark
}

TEST_F(ReflectionTextsTest, PositionAndDTexts) {
  indices_hkl.write = false;
  write_position = true;
  write_d_reflexion(1) = false;
  auto t = reflection_texts();
  ASSERT_GE(t.size(), 1u);
  EXPECT_EQ(t[0].text, "     12.3456");
  write_d_reflexion(1) = true;
  t = reflection_texts();
  // d = 1.5406 / (2 sin 6.1728 deg)
  EXPECT_EQ(t[0].text, "     12.3456 [d = 7.1638 A]");
  // No d text without a wavelength or outside the measured space.
  longueur_d_onde(1) = 0.0f;
  EXPECT_EQ(reflection_texts()[0].text, "     12.3456");
  longueur_d_onde(1) = 1.5406f;
  X_space = 2;
  EXPECT_EQ(reflection_texts()[0].text, "     12.3456");
}

TEST_F(ReflectionTextsTest, OutsideTheFrameNoTextAboveItAtTheRaisedTop) {
  zoom = true;
  zoom_Xmin = 11, zoom_Xmax = 22, zoom_Ymin = 0, zoom_Ymax = 200;  // 29 outside; 400 above
  ASSERT_TRUE(prepare_redraw());
  const auto t = reflection_texts();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[1].j, 4);
  EXPECT_FLOAT_EQ(t[0].y, cadre.haut * 1.2f - 0.025f);
}
