// Curvane's multicolumn exports read back by its own readers at the width
// its writer makes them: XYY files of 16, 20 and 40 curves with their
// sigma columns (lines of some 700 to 1300 characters, one curve of cells
// wider than 16 characters) by the XYY reader, whatever Max_Patterns is in
// force; XYN files of as many Y columns by the free-column reader, and a
// file of more Y columns than the patterns the arrays hold refused with
// its count.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "curvane/model/exports/exports.h"
#include "curvane/model/plot/plot_state.h"
#include "curvane/model/results/microstructure.h"
#include "tests/curvane/model/exports/exports_fixture.h"
#include "tests/support/files.h"

namespace {

using namespace curvane;

constexpr int points = 20;

class CurvaneMulticolumnReadback : public CurvaneExportsTest {
 protected:
  // Curve p's points: one X grid for all, its own intensities and sigmas;
  // curve 3's intensities need cells of 18 characters (hundreds of
  // millions with their five decimals).
  static float x_of(int i) { return 10.0f + 0.25f * static_cast<float>(i - 1); }
  static float y_of(int i, int p) {
    if (p == 3) return 123456789.0f + 1024.0f * static_cast<float>(i);
    return static_cast<float>(100 * p + 3 * i) + 0.25f;
  }
  static float sigma_of(int i, int p) { return 1.5f + 0.125f * static_cast<float>(i + p); }

  static void curves(int n) {
    fresh(n + 5, 200);
    sigma_arrays = true;
    allocate_sigma_arrays();
    for (int p = 1; p <= n; ++p) {
      for (int i = 1; i <= points; ++i) {
        X(i, p) = x_of(i);
        Y(i, p) = y_of(i, p);
        sigY(i, p) = sigma_of(i, p);
      }
      nombre_de_points(p) = points;
      data_file(p).name = "data/c" + std::to_string(p) + ".dat";
      data_file(p).title = "curve " + std::to_string(p);
      data_file(p).format = 1;
      sigma(p) = true;
    }
    Npat = n;
    nb_pattern_to_plot = n;
    num_file_on_screen = 1;
    legend_X.text = "2 Theta (deg.)";
    first_X = 0.0f, last_X = 100.0f;
  }
  // The export of the n curves (every one ticked) into the file of that
  // name, its lines wider than 256 characters.
  void exported(const std::string& name, int n, void (*save)()) {
    columns_y.assign(static_cast<std::size_t>(n), true);
    save_names = {name};
    save();
    ASSERT_TRUE(std::filesystem::exists(name)) << all_boxes();
    std::size_t w = 0;
    for (const std::string& l : klvr_test::read_lines(name)) w = std::max(w, l.size());
    EXPECT_GT(w, 256u);
  }
};

TEST_F(CurvaneMulticolumnReadback, XyyFilesOfManyCurvesReadWhole) {
  for (const int n : {16, 20, 40}) {
    SCOPED_TRACE(std::to_string(n) + " curves");
    curves(n);
    trace_sigma = true;
    const std::string name = "w" + std::to_string(n) + ".xyy";
    exported(name, n, save_as_xyy_file);
    // Read by a program of the settings' default 15 patterns.
    fresh(15, 1000);
    boxes.clear();
    current_file_name = name;
    lecture_fichier_xyy();
    ASSERT_TRUE(Lecture_ok) << all_boxes();
    EXPECT_EQ(all_boxes(), "");
    ASSERT_EQ(Npat, n);
    for (int p = 1; p <= n; ++p) {
      SCOPED_TRACE("curve " + std::to_string(p));
      EXPECT_EQ(data_file(p).title, "curve " + std::to_string(p));
      ASSERT_EQ(nombre_de_points(p), points);
      ASSERT_TRUE(sigma(p));
      for (int i = 1; i <= points; ++i) {
        ASSERT_EQ(X(i, p), x_of(i)) << "point " << i;
        ASSERT_EQ(Y(i, p), y_of(i, p)) << "point " << i;
        ASSERT_EQ(sigY(i, p), sigma_of(i, p)) << "point " << i;
      }
    }
  }
}

TEST_F(CurvaneMulticolumnReadback, XynFilesOfManyColumnsReadWholeOrRefusedByTheirCount) {
  for (const int n : {16, 40}) {
    SCOPED_TRACE(std::to_string(n) + " curves");
    curves(n);
    columns_x.assign(static_cast<std::size_t>(n), false);
    columns_x[0] = true;
    const std::string name = "w" + std::to_string(n) + ".xyn";
    exported(name, n, save_as_multi_file);
    fresh(n + 2, 1000);
    boxes.clear();
    ASSERT_TRUE(load(name, 1)) << all_boxes();
    ASSERT_EQ(Npat, n);
    for (int p = 1; p <= n; ++p) {
      ASSERT_EQ(nombre_de_points(p), points) << "curve " << p;
      for (int i = 1; i <= points; ++i) {
        ASSERT_EQ(X(i, p), x_of(i)) << "curve " << p << " point " << i;
        ASSERT_EQ(Y(i, p), y_of(i, p)) << "curve " << p << " point " << i;
      }
    }
    // With the default 15 patterns: refused, nothing dropped unsaid.
    fresh(15, 1000);
    boxes.clear();
    EXPECT_FALSE(load(name, 1));
    ASSERT_EQ(boxes.size(), 1u) << all_boxes();
    EXPECT_NE(boxes[0].text.find("More patterns than Max_Patterns (15)"), std::string::npos) << boxes[0].text;
  }
}

}  // namespace
