// The plot's bitmap: one pattern of a flat line with one spike written by
// the command file's route beside its data file, read back by the layer's
// reader and by Pillow, its size from the frame, the spike's column and
// the line's row (computed from the data units and the frame's fractions)
// in the curve's colour, the margin white; the file that cannot be
// opened; the size and range dialogs filled as the user fills them.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>

#include "curvane/model/exports/exports.h"
#include "curvane/model/plot/plot_state.h"
#include "curvane/screens/exports/export_screens.h"
#include "curvane/screens/shell/dispatcher.h"
#include "platform/gui/plain/bmp.h"
#include "tests/curvane/screens/plot/plot_screen_fixture.h"
#include "tests/support/gui_driver.h"
#include "tests/support/oracle.h"

namespace {

using namespace curvane;
namespace fs = std::filesystem;
using klvr_gui_test::Modal;

class CurvaneExportsScreens : public PlotScreenTest {
 protected:
  std::vector<std::string> boxes;
  void SetUp() override {
    PlotScreenTest::SetUp();
    shell_hooks.box = [this](std::string_view text, std::string_view, int) {
      boxes.emplace_back(text);
      return answer_no;
    };
    install_export_hooks();
  }
  void TearDown() override {
    export_hooks = {};
    PlotScreenTest::TearDown();
  }
  // A flat line at 100 from 10 to 60 with a spike of 1000 at 35 (and its
  // first point at 0, so that the line stands inside the frame), drawn as a
  // red line two pixels wide.
  static void spike_pattern(const std::string& name) {
    Npat = nb_pattern_to_plot = num_file_on_screen = 1;
    Lecture_ok = true;
    trace_pattern(1) = true;
    nombre_de_points(1) = 101;
    for (int i = 1; i <= 101; ++i) {
      X(i, 1) = 10.0f + 0.5f * static_cast<float>(i - 1);
      Y(i, 1) = i == 51 ? 1000.0f : i == 1 ? 0.0f : 100.0f;
    }
    data_file(1).name = data_file(1).title = name;
    current_file_name = name;
    pattern(1) = set_pattern(1) = {.color = 255, .type = 0, .size = 0.0f, .style = 1, .pen_width = 2};
  }
};

// The colour of a curve as the layer's pixels hold it (0xRRGGBB).
unsigned rrggbb(int colour) {
  return static_cast<unsigned>((colour & 255) << 16 | (colour >> 8 & 255) << 8 | (colour >> 16 & 255));
}

bool near_holds(const gui::Image& img, int x, int y, int dx, int dy, unsigned colour) {
  for (int k = -1; k <= 1; ++k) {
    const int px = x + k * dx, py = y + k * dy;
    if (px >= 0 && py >= 0 && px < img.width && py < img.height && (img.at(px, py) & 0xFFFFFF) == colour) return true;
  }
  return false;
}

TEST_F(CurvaneExportsScreens, BitmapOfASpikeAndAFlatLine) {
  fs::create_directories("plot/run.1");
  spike_pattern("plot/run.1/scan1.dat");
  cadre.largeur_tmp = 0.8f;
  create_bmp_file("CMD");
  EXPECT_TRUE(boxes.empty()) << "no message and no viewer question in the command file's route";
  EXPECT_FALSE(fs::exists("plot/run.BMP")) << "the name is cut in its file-name part";
  ASSERT_TRUE(fs::exists("plot/run.1/scan1.BMP"));
  gui::Image img;
  std::string error;
  ASSERT_TRUE(gui::read_bmp("plot/run.1/scan1.BMP", img, error)) << error;
  const int width = static_cast<int>(1024.0f * 0.8f / 0.7f);
  EXPECT_EQ(img.width, width);
  EXPECT_EQ(img.height, 768);
  // Where the data fall, from the frame's fractions and the data limits.
  const auto px = [&](float x) {
    return static_cast<int>(std::lround((cadre.gauche + (x - first_X) / (last_X - first_X) * cadre.largeur) * img.width));
  };
  const auto py = [&](float y) {
    return static_cast<int>(std::lround((cadre.bas - (y - first_y) / (last_y - first_y) * cadre.hauteur) * img.height));
  };
  const unsigned red = rrggbb(255);
  for (float x : {15.0f, 25.0f, 50.0f}) EXPECT_TRUE(near_holds(img, px(x), py(100.0f), 0, 1, red)) << "line at " << x;
  // The spike's two sides meet at 35: in each row the red pixels lie
  // about its column, within the neighbouring points' span.
  for (float y : {300.0f, 500.0f, 700.0f}) {
    int first = img.width, last = -1;
    for (int x = 0; x < img.width; ++x)
      if ((img.at(x, py(y)) & 0xFFFFFF) == red) first = std::min(first, x), last = std::max(last, x);
    ASSERT_LE(first, last) << "spike at " << y;
    EXPECT_NEAR((first + last) / 2.0, px(35.0f), 1.0) << "spike at " << y;
    EXPECT_GE(first, px(34.5f) - 1);
    EXPECT_LE(last, px(35.5f) + 1);
  }
  EXPECT_TRUE(near_holds(img, px(35.0f), py(950.0f), 1, 0, red)) << "near the spike's top";
  EXPECT_FALSE(near_holds(img, px(25.0f), py(600.0f), 1, 0, red)) << "nothing beside the spike";
  EXPECT_EQ(img.at(3, 3) & 0xFFFFFF, 0xFFFFFFu) << "outside the frame the bitmap's white";
  // Pillow reads the same file at the same size and pixels.
  std::ostringstream probes;
  probes << px(25.0f) << " " << py(100.0f) << " 3 3";
  const auto r = klvr_test::run_python_code(
      "import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1]).convert('RGB')\n"
      "print(im.size[0], im.size[1])\nv = [int(a) for a in sys.argv[2].split()]\n"
      "for k in range(0, len(v), 2):\n  print('%02x%02x%02x' % im.getpixel((v[k], v[k + 1])))\n",
      {"plot/run.1/scan1.BMP", probes.str()});
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream out(r.out);
  int w = 0, h = 0;
  std::string on_line, corner;
  out >> w >> h >> on_line >> corner;
  EXPECT_EQ(w, width);
  EXPECT_EQ(h, 768);
  char want[8];
  std::snprintf(want, sizeof want, "%06x", img.at(px(25.0f), py(100.0f)) & 0xFFFFFF);
  EXPECT_EQ(on_line, want);
  EXPECT_EQ(corner, "ffffff");
}

TEST_F(CurvaneExportsScreens, BitmapThatCannotBeOpened) {
  klvr_test::write_file("blocker", "a file\n");
  spike_pattern("blocker/scan1.dat");
  create_bmp_file("CMD");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "! Error opening the blocker/scan1.BMP file !");
  EXPECT_EQ(klvr_test::read_file("blocker"), "a file\n");
  // No pattern loaded: nothing asked, nothing written.
  boxes.clear();
  Npat = 0;
  create_bmp_file("");
  EXPECT_TRUE(boxes.empty());
}

TEST_F(CurvaneExportsScreens, SizeAndRangeDialogs) {
  int width = 0, height = 0;
  struct Case {
    const char *w, *h;
    bool ok;
    int width, height;
  } cases[] = {{"1024.4", "700.6", true, 1024, 701}, {"2000", "10", true, 1600, 50}, {"abc", "600", false, 0, 0}};
  for (const Case& c : cases) {
    width = height = 0;
    klvr_gui_test::on_next_modal([&](Modal& m) {
      EXPECT_EQ(m.field_text(1026), "800");
      EXPECT_EQ(m.field_text(1028), "600");
      m.set_field_text(1026, c.w);
      m.set_field_text(1028, c.h);
      m.press_button(1);
    });
    bitmap_sizes_dialog_box(width, height);
    EXPECT_EQ(click_on_ok, c.ok) << c.w;
    if (c.ok) {
      EXPECT_EQ(width, c.width);
      EXPECT_EQ(height, c.height);
    }
  }
  EXPECT_NE(std::find_if(log.begin(), log.end(), [](const std::string& l) { return l.find(". Bitmap width =  1024") != std::string::npos; }), log.end());
  klvr_gui_test::expect_all_handled();
}

TEST_F(CurvaneExportsScreens, TheCommandsOfTheExportsAreWired) {
  install_command_hooks();
  for (int id : {117, 119, 120, 121, 122, 123, 134, 402, 403, 406, 408}) EXPECT_TRUE(command_wired(id)) << id;
  // "Sa&Ve selected points" with none picked says so.
  int id = 408, w = 0, wp = 0, lp = 0;
  selected_points_number = 0;
  EXPECT_TRUE(rw_control(id, w, wp, lp));
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back(), "!No selected points !");
}

}  // namespace
