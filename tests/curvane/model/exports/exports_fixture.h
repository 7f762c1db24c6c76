// The fixture of the exports' tests: the readers' fixture (15 slots of 200
// points, boxes recorded) with two patterns with sigmas loaded by hand, the
// export dialogs answered from the test (the Save dialog's name, the range
// dialogs' limits, the column dialogs' boxes) and the goldens beside the
// tests.
#pragma once

#include <cmath>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "curvane/model/exports/exports.h"
#include "curvane/model/plot/plot_state.h"
#include "tests/curvane/model/files/files_fixture.h"
#include "tests/support/files.h"

class CurvaneExportsTest : public CurvaneFilesTest {
 protected:
  // What the dialogs answer: names of the Save dialog in turn (none:
  // cancelled), the range (ini, fin, step), the header box, the columns.
  std::deque<std::optional<std::string>> save_names;
  std::vector<std::string> proposed;  // the names the Save dialog was opened on
  float range_ini = 0.0f, range_fin = 0.0f, range_step = 0.0f;
  int header_box = 1;
  bool range_ok = true;
  std::vector<bool> columns_x, columns_y;

  void SetUp() override {
    CurvaneFilesTest::SetUp();
    fresh(15, 200);
    using namespace curvane;
    export_hooks = {};
    export_hooks.save_file_name = [this](std::string_view name, std::string_view, std::string_view folder,
                                         std::string_view, std::string_view) -> std::optional<std::string> {
      proposed.push_back(std::string(folder) + "|" + std::string(name));
      if (save_names.empty()) return std::nullopt;
      auto n = save_names.front();
      save_names.pop_front();
      return n;
    };
    const auto range = [this](int& header) {
      Theta_ini = range_ini, Theta_fin = range_fin, Theta_step = range_step;
      header = header_box;
      click_on_ok = range_ok;
    };
    export_hooks.dialog_box_2theta_limits_xy = range;
    export_hooks.dialog_box_2theta_limits = range;
    export_hooks.save_colonnes_dialog_box = [this](std::vector<bool>& x, std::vector<bool>& y) {
      x = columns_x, y = columns_y;
      click_on_ok = true;
    };
    export_hooks.save_colonnes_yy_dialog_box = [this](std::vector<bool>& y) {
      y = columns_y;
      click_on_ok = true;
    };
    Theta_ini = Theta_fin = Theta_step = 0.0f;
    save_as_PRN = false;
    trace_sigma = false;
    npeak = 0;
  }
  void TearDown() override {
    curvane::export_hooks = {};
    CurvaneFilesTest::TearDown();
  }

  // Pattern p of n points: X = x0 + dx (i - 1), Y a peak on a slope, the
  // counting sigma; its file, title and wavelength.
  static void put_pattern(int p, int n, float x0, float dx, const std::string& name, const std::string& title,
                          float height = 1000.0f) {
    using namespace curvane;
    for (int i = 1; i <= n; ++i) {
      const float x = x0 + dx * static_cast<float>(i - 1);
      const float y = 50.0f + 2.0f * static_cast<float>(i) + height * std::exp(-0.5f * std::pow((x - x0 - dx * n / 2.0f) / (2.0f * dx), 2.0f));
      X(i, p) = x;
      Y(i, p) = std::round(y * 100.0f) / 100.0f;
      if (p <= sigY.cols()) sigY(i, p) = std::sqrt(Y(i, p));
    }
    nombre_de_points(p) = n;
    data_file(p).name = name;
    data_file(p).title = title;
    data_file(p).format = 1;
    longueur_d_onde(p) = 1.5406f;
    sigma(p) = true;
    trace_pattern(p) = true;
  }
  // Two patterns with sigmas: 25 points from 10 degrees and 20 from 11.
  static void two_patterns() {
    using namespace curvane;
    sigma_arrays = true;
    allocate_sigma_arrays();
    put_pattern(1, 25, 10.0f, 0.5f, "data/first.dat", "first.dat");
    put_pattern(2, 20, 11.0f, 0.5f, "data/second.dat", "second.dat", 400.0f);
    Npat = 2;
    nb_pattern_to_plot = 1;
    num_file_on_screen = 1;
    legend_X.text = "2 Theta (deg.)";
    legend_Y.text = "Intensity (arb. units)";
    legend_main.text = "Two patterns";
    current_file_name = "data/first.dat";
  }

  // The file against its golden, byte for byte (KLVR_UPDATE_GOLDENS=1
  // writes the golden).
  static void expect_golden(const std::filesystem::path& file, const std::string& golden) {
    const std::filesystem::path g = klvr_test::source_path("tests/curvane/model/exports/golden/" + golden);
    const std::string got = klvr_test::read_file(file);
    if (std::getenv("KLVR_UPDATE_GOLDENS")) klvr_test::write_file(g, got);
    EXPECT_EQ(got, klvr_test::read_file(g)) << golden;
  }
  // The files of a folder (temporaries show up here).
  static std::vector<std::string> files_in(const std::filesystem::path& dir) {
    std::vector<std::string> v;
    if (!std::filesystem::exists(dir)) return v;
    for (const auto& e : std::filesystem::directory_iterator(dir)) v.push_back(e.path().filename().string());
    std::sort(v.begin(), v.end());
    return v;
  }
};
