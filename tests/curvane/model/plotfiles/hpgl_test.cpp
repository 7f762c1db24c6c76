// The HPGL export: a small plot's file to the character, the frame of the
// frame fraction, the line across an excluded region, markers, labels,
// names and failures.
#include <cmath>
#include <filesystem>

#include "curvane/model/graphics/hpgl.h"
#include "curvane/model/graphics/postscript.h"
#include "tests/curvane/model/plotfiles/plotfile_fixture.h"

namespace fs = std::filesystem;
using namespace curvane;

namespace {

class CurvaneHpgl : public PlotFileTest {
 protected:
  void SetUp() override {
    PlotFileTest::SetUp();
    cadre = {};
    spike_plot();
  }
  static std::vector<std::string> pen_lines(const std::vector<std::string>& lines) {
    std::vector<std::string> pens;
    for (const std::string& l : lines)
      if (l.starts_with(" PU") || l.starts_with(" PD")) pens.push_back(l);
    return pens;
  }
};

TEST_F(CurvaneHpgl, SmallPlotMatchesItsGolden) {
  chosen = (fs::current_path() / "spike").string();
  create_hpgl_file();
  ASSERT_TRUE(fs::exists("spike.HGL"));
  check_golden("spike.HGL", klvr_test::read_file("spike.HGL"));
  EXPECT_EQ(boxes.back().text, "HPGL spike.HGL file has been created");
  EXPECT_EQ(requests.at(0).filter_pattern, "*.HGL;*.HPGL");
}

TEST_F(CurvaneHpgl, FrameOfTheFrameFraction) {
  struct Case {
    float fraction;
    const char* left;
    const char* right;
  } cases[] = {{0.7f, " PU 1500., 1200.", " PD10500., 1200."}, {0.35f, " PU 3750., 1200.", " PD 8250., 1200."}};
  for (const Case& c : cases) {
    cadre.largeur = c.fraction;
    const std::vector<std::string> lines = hpgl_lines();
    EXPECT_EQ(lines[0], " IN; PS4;SP1;RO 0;");
    EXPECT_EQ(lines[1], c.left);
    EXPECT_EQ(lines[2].substr(10), " 6500.");
    EXPECT_EQ(lines[4], c.right);
  }
}

// The continuous line joins the drawable points across an excluded region;
// a marker size of 0 draws no marker.
TEST_F(CurvaneHpgl, LineRunsAcrossAnExcludedRegion) {
  nombre_de_regions_exclues = 1;
  ALOW(1) = 13.5f, AHIGH(1) = 16.5f;
  hpgl_file.clear();
  place_frame_hp();
  plot_hp();
  const std::vector<std::string> pens = pen_lines(hpgl_file);
  ASSERT_EQ(pens.size(), 8u) << "the 11 points less the 3 excluded, one line";
  EXPECT_TRUE(pens[0].starts_with(" PU"));
  // Point 4 (x = 13) then point 8 (x = 17): 900 plotter units a degree.
  const std::string y = rt::fmt("(F6.0)", std::round((100.0f - first_y) / (last_y - first_y) * 5300.0f + 1200.0f));
  EXPECT_EQ(pens[3], " PD 4200.," + y);
  EXPECT_EQ(pens[4], " PD 7800.," + y);
  // Markers 1-8 and the sticks.
  for (int kind = 1; kind <= 9; ++kind) {
    pattern(1) = {255, kind, 2.0f, 1, 2};
    hpgl_file.clear();
    plot_hp();
    const std::size_t markers = hpgl_file.size() - 8;
    EXPECT_EQ(markers > 0, kind <= 8) << kind;
  }
  hpgl_file.clear();
  pixel_X = 1000.0f, pixel_Y = 2000.0f;
  for (int kind = 1; kind <= 8; ++kind) trace_symbole_hp(kind, 2.0f, 1, 0);
  check_golden("markers.hgl", text_of(hpgl_file));
}

TEST_F(CurvaneHpgl, LabelsAndTitles) {
  // Two reflections at one position: one label with both.
  nombre_de_points(2) = 3;
  X(1, 2) = 12.0f, X(2, 2) = 12.0f, X(3, 2) = 18.0f;
  H_ref(1).hkl = "1 1 0", H_ref(2).hkl = "0 1 1", H_ref(3).hkl = "2 0 0";
  indices_hkl.write = true;
  hpgl_file.clear();
  place_frame_hp();
  ecrire_texte_hp();
  std::vector<std::string> labels;
  for (const std::string& l : hpgl_file)
    if (l.starts_with(" LB ")) labels.push_back(l);
  ASSERT_EQ(labels.size(), 6u);  // X, Y, main, the file's title, two reflections
  EXPECT_EQ(labels[3], " LB curve 1\x03;");
  EXPECT_EQ(labels[4], " LB 1 1 0 0 1 1\x03;");
  EXPECT_EQ(labels[5], " LB 2 0 0\x03;");
  EXPECT_EQ(hpgl_file.back(), " LB 2 0 0\x03;");
  // The Y legend 500 units left of the frame without X labels.
  for (auto [write, x] : {std::pair{true, " PU    0.,"}, std::pair{false, " PU 1000.,"}}) {
    grad_X.write = write;
    hpgl_file.clear();
    ecrire_texte_hp();
    EXPECT_EQ(hpgl_file.at(2).substr(0, 10), x);
  }
}

TEST_F(CurvaneHpgl, NamesAndFailures) {
  fs::create_directories("my.plots");
  for (auto [typed, file] : {std::pair{"fig", "fig.HGL"}, std::pair{"fig.plt", "fig.plt"},
                             std::pair{"my.plots/fig", "my.plots/fig.HGL"}}) {
    chosen = (fs::current_path() / typed).string();
    create_hpgl_file();
    EXPECT_TRUE(fs::exists(file)) << typed;
  }
  const std::size_t shown = boxes.size();
  chosen.reset();
  create_hpgl_file();
  EXPECT_EQ(boxes.size(), shown);
  chosen = (fs::current_path() / "missing" / "fig").string();
  create_hpgl_file();
  EXPECT_EQ(boxes.back().text, "! Error opening the fig.HGL file !");
  EXPECT_FALSE(fs::exists("missing"));
}

}  // namespace
