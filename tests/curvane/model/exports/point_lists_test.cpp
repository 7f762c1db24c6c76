// The point lists: the .PIC, .PRN, .APS and .BGR files appended to, block
// after block, as goldens; the derived columns of the picked points
// against numpy's Bragg conversions; the answers that write nothing.
// ctest-labels: golden oracle
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "curvane/model/exports/exports.h"
#include "curvane/model/plot/plot_state.h"
#include "platform/runtime/format.h"
#include "tests/curvane/model/exports/exports_fixture.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

using namespace curvane;
namespace fs = std::filesystem;

// Each test drives the savers through shared state rather than arguments, so picked() has to leave
// that state as it would be just after a user picked points by hand.
class CurvaneExportsPointLists : public CurvaneExportsTest {
 protected:
  // One pattern and the picked points after it, counted as pattern 2.
  void picked(const std::vector<std::pair<float, float>>& points) {
    two_patterns();
    Npat = 2;
    nb_pattern_to_plot = 1;
    num_file_on_screen = 1;
    // Pattern arrays count from 1 while the vector counts from 0, so points[0] lands in X(1, 2)
    // and Y(1, 2), the first point of pattern 2.
    for (std::size_t k = 0; k < points.size(); ++k) {
      X(static_cast<int>(k) + 1, 2) = points[k].first;
      Y(static_cast<int>(k) + 1, 2) = points[k].second;
    }
    nombre_de_points(2) = static_cast<int>(points.size());
    // Both counters take the same value so that one helper serves the selected-point tests and the
    // background test; each saver's test checks its own counter at 0 afterwards.
    selected_points_number = BG_num = static_cast<int>(points.size());
    sup = 0;
  }
};

TEST_F(CurvaneExportsPointLists, SelectedPointsAppendBlockAfterBlock) {
  const std::vector<std::pair<float, float>> points{{20.5f, 1500.0f}, {31.7f, 820.25f}, {45.25f, 99.5f}};
  struct Case {
    float lambda;
    const char* golden;
  } cases[] = {{1.5406f, "selected_wave.PIC"}, {0.0f, "selected_no_wave.PIC"}};
  for (const Case& c : cases) {
    for (int save = 0; save < 2; ++save) {
      // Saving drops the list, so the points must be picked again before each of the two saves.
      // The second save reuses the name and must add a second block to the same file.
      picked(points);
      longueur_d_onde(1) = c.lambda;
      X_space = 1;
      save_names = {std::string("points")};
      save_selected_points();
      EXPECT_EQ(Npat, 1) << "the list is dropped once saved";
      EXPECT_EQ(selected_points_number, 0);
    }
    ASSERT_TRUE(fs::exists("points.PIC"));
    expect_golden("points.PIC", c.golden);
    // Without the removal, the blocks of the zero-wavelength case would be appended after those of
    // the first case and its golden would not match.
    fs::remove("points.PIC");
  }
  // These checks read the golden itself, because an editor that strips trailing blanks or
  // re-encodes the text could damage it unnoticed. Index 3 is the fourth line. The cast is needed
  // where char is signed: byte 0xC5 would otherwise compare as -59. In UTF-8 the same sign would
  // take two bytes.
  const std::vector<std::string> lines = klvr_test::read_lines(klvr_test::source_path(
      "tests/curvane/model/exports/golden/selected_wave.PIC"));
  EXPECT_EQ(lines.at(3).size(), 128u) << "the heading keeps its trailing blanks";
  EXPECT_EQ(lines.at(3).substr(0, 27), "#     2Theta(deg.)        d");
  EXPECT_EQ(static_cast<unsigned char>(lines.at(3)[28]), 0xC5u) << "the Angstrom sign as one byte";
}

TEST_F(CurvaneExportsPointLists, SelectedPointsAnswersThatWriteNothing) {
  picked({{20.5f, 1500.0f}});
  // Answering No still discards the points, so Npat falls back to 1; only the file is skipped.
  // This differs from cancelling the dialog below, which leaves Npat at 2 and the point count at
  // 1.
  answer = answer_no;
  save_names = {std::string("no.PIC")};
  save_selected_points();
  EXPECT_TRUE(proposed.empty()) << "No asks for no file";
  EXPECT_FALSE(fs::exists("no.PIC"));
  EXPECT_EQ(Npat, 1);
  EXPECT_FALSE(click_on_point);
  // A cancelled Save dialog keeps the points.
  picked({{20.5f, 1500.0f}});
  answer = answer_yes;
  save_names = {std::nullopt};
  save_selected_points();
  EXPECT_EQ(Npat, 2);
  EXPECT_EQ(selected_points_number, 1);
  // Nothing picked: no question.
  boxes.clear();
  selected_points_number = 0;
  save_selected_points();
  EXPECT_TRUE(boxes.empty());
}

TEST_F(CurvaneExportsPointLists, AnAppendThatFailsKeepsTheEarlierBlocks) {
  picked({{20.5f, 1500.0f}});
  save_names = {std::string("kept.PIC")};
  save_selected_points();
  const std::string first = klvr_test::read_file("kept.PIC");
  picked({{31.7f, 820.25f}});
  // Emptied here so that the last box checked below can only come from the failing save.
  boxes.clear();
  save_names = {std::string("kept.PIC")};
  {
    // The inner braces limit the lifetime of no_bytes to this one save; the file is read back and
    // compared after it is gone.
    const klvr_test::WritesFail no_bytes;
    save_selected_points();
  }
  EXPECT_EQ(klvr_test::read_file("kept.PIC"), first);
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().text, "! Error opening the kept.PIC file !");
  EXPECT_EQ(Npat, 2) << "the points stay for another try";
}

TEST_F(CurvaneExportsPointLists, PeaksAsApsAndPrn) {
  picked({{20.5f, 1500.0f}, {31.7f, 820.25f}});
  // The peak saver is given its values in these three arrays, indexed from 1, with one entry per
  // picked point.
  position_pic = rt::Array1<float>(2);
  intensite_pic = rt::Array1<float>(2);
  background_pic = rt::Array1<float>(2);
  position_pic(1) = 20.5f, intensite_pic(1) = 1500.0f, background_pic(1) = 55.125f;
  position_pic(2) = 31.7f, intensite_pic(2) = 820.25f, background_pic(2) = 61.0f;
  // Each round saves the same peaks once in each format, and save_as_PRN is reset so the next
  // round starts with APS again. Unlike the selected points, the peaks survive a save, so picked()
  // is called only once. Two peaks saved twice give the four PRN lines expected below.
  for (int save = 0; save < 2; ++save) {
    save_names = {std::string("peaks")};
    save_peak_search_results();
    save_as_PRN = true;
    save_names = {std::string("peaks")};
    save_peak_search_results();
    save_as_PRN = false;
  }
  EXPECT_EQ(Npat, 2) << "the peak list is not dropped";
  expect_golden("peaks.aps", "peaks.APS");
  expect_golden("peaks.prn", "peaks.PRN");
  EXPECT_EQ(klvr_test::read_lines("peaks.prn").size(), 4u) << "no header, also when appending";
}

TEST_F(CurvaneExportsPointLists, BackgroundPointsAndTheEditorQuestion) {
  picked({{12.0f, 60.5f}, {18.25f, 75.0f}});
  std::vector<std::string> edited;
  // The hook records the file name instead of opening an editor, which shows that the final
  // question leads to exactly one call, with the extension already added.
  export_hooks.edition_fichier = [&](const std::string& f) { edited.push_back(f); };
  save_names = {std::string("bkg")};
  save_background_points();
  expect_golden("bkg.BGR", "background.BGR");
  EXPECT_EQ(BG_num, 0);
  EXPECT_EQ(Npat, 1);
  // The order matters: the question before saving, the notice with the blank-padded count, then
  // the offer to edit. ASSERT stops the test before the indexing below could run past the end.
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].text, "Save background points ?");
  EXPECT_EQ(boxes[1].text, " The bkg.BGR has been created: it contains     2 background points");
  EXPECT_EQ(boxes[2].text, "Edit background points file ?");
  EXPECT_EQ(edited, std::vector<std::string>{"bkg.BGR"});
}

// The derived columns of picked points in every X space, against numpy.
TEST_F(CurvaneExportsPointLists, DerivedColumnsEqualBraggsLaw) {
  two_patterns();
  // The 2theta rows carry a wavelength and a zero c; the tof and energy rows carry a zero
  // wavelength and their constant in c.
  struct Case {
    int space;
    const char* kind;
    float x, lambda, c;
  } cases[] = {
      {1, "2theta", 31.7f, 1.5406f, 0.0f}, {1, "tof", 15000.0f, 0.0f, 5000.0f}, {1, "energy", 40.0f, 0.0f, 12.4f},
      {2, "2theta", 2.2f, 1.5406f, 0.0f},  {3, "2theta", 2.8f, 1.5406f, 0.0f},
      // d < lambda / 2: 2theta is 180.
      {3, "2theta", 0.7f, 1.5406f, 0.0f},  {3, "tof", 2.0f, 0.0f, 5000.0f},   {4, "energy", 0.2f, 0.0f, 12.4f},
      {5, "2theta", 0.35f, 1.5406f, 0.0f}, {2, "tof", 3.0f, 0.0f, 5000.0f},
  };
  // All cases go to the script in one run, one line each, and the answers are read back in the
  // same order. Nine significant digits are enough to carry a float through text unchanged, so
  // both sides start from the same x.
  std::string in;
  for (const Case& c : cases)
    in += std::to_string(c.space) + " " + c.kind + " " + rt::fmt("(3E17.9)", c.x, c.lambda, c.c) + "\n";
  const auto r = klvr_test::run_python("tests/curvane/model/exports/oracles/bragg.py", {}, in);
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream out(r.out);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.space) + " " + c.kind);
    double d, q, stl, measured;
    ASSERT_TRUE(out >> d >> q >> stl >> measured);
    X_space = c.space;
    data_2theta = std::string(c.kind) == "2theta";
    data_tof = std::string(c.kind) == "tof";
    data_energy = std::string(c.kind) == "energy";
    const auto cols = pic_columns(c.x, 7.0f, c.lambda, c.c);
    ASSERT_TRUE(cols.has_value());
    ASSERT_EQ(cols->size(), 5u);
    // The tolerance is relative above 1 and absolute below it: a wanted value of 15000 allows
    // 0.03, while 0.35 allows 2e-6. That leaves room for float rounding.
    const auto near = [](float got, double want) { EXPECT_NEAR(got, want, 2e-6 * std::max(1.0, std::abs(want))); };
    near(cols->back(), 7.0);
    near((*cols)[0], c.x);
    // The row is x, three derived values, then the intensity. The quantity already given by x is
    // left out of the derived ones: the measured one in space 1, q in space 2, d in space 3, and
    // stl in spaces 4 and 5.
    if (c.space == 1) {
      near((*cols)[1], d), near((*cols)[2], q), near((*cols)[3], stl);
    } else if (c.space == 2) {
      near((*cols)[1], d), near((*cols)[2], stl), near((*cols)[3], measured);
    } else if (c.space == 3) {
      near((*cols)[1], q), near((*cols)[2], stl), near((*cols)[3], measured);
    } else {
      near((*cols)[1], q), near((*cols)[2], d), near((*cols)[3], measured);
    }
    // For d = 0.7 and a wavelength of 1.5406, the sine of theta would be 1.5406 / 1.4, about 1.10,
    // so no angle exists. The column must then hold exactly 180, not a NaN from the arcsine.
    if (c.space == 3 && c.x < c.lambda / 2.0f) EXPECT_EQ((*cols)[3], 180.0f);
  }
  // The short rows without their constant, and x = 0 written as zeros.
  X_space = 1, data_2theta = true, data_tof = data_energy = false;
  // With a zero wavelength the row shrinks to x and the intensity instead of dividing by or
  // multiplying with zero.
  EXPECT_EQ(pic_columns(31.7f, 7.0f, 0.0f, 0.0f), (std::vector<float>{31.7f, 7.0f}));
  X_space = 3, data_2theta = false, data_tof = true;
  EXPECT_EQ(pic_columns(2.0f, 7.0f, 0.0f, 0.0f), (std::vector<float>{2.0f, 7.0f}));
  X_space = 4;
  // Here a zero constant costs only one column: four remain, where space 3 just above kept two.
  EXPECT_EQ(pic_columns(0.25f, 7.0f, 0.0f, 0.0f)->size(), 4u);
  X_space = 2, data_2theta = true, data_tof = false;
  // At x = 0 in space 2, d would need a division by zero. The row keeps its full five columns,
  // with zeros for the derived ones and the intensity still last.
  EXPECT_EQ(pic_columns(0.0f, 7.0f, 1.5406f, 0.0f), (std::vector<float>{0.0f, 0.0f, 0.0f, 0.0f, 7.0f}));
  data_2theta = false;
  // With all three kind flags false there is no row at all, which is distinct from a short row,
  // and the heading is empty to match.
  EXPECT_FALSE(pic_columns(1.0f, 7.0f, 1.5406f, 0.0f).has_value()) << "a kind of data that is none of the three";
  EXPECT_EQ(pic_heading(1.5406f, 0.0f), "");
  // The checks above end with X_space at 2 and no data kind set; this leaves space 1 with 2theta
  // data instead.
  X_space = 1, data_2theta = true;
}

}  // namespace
