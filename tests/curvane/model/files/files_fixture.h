// The fixture of the readers' tests: the model's fixture with the arrays
// of a fresh start (15 slots of 100 points), no screen hooks, and helpers
// to write a file, load it and take a checksum of what is loaded.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "curvane/model/files/file_hooks.h"
#include "curvane/model/files/lecture_fichier.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/init_param.h"
#include "tests/curvane/model/shell_fixture.h"
#include "tests/support/oracle.h"

class CurvaneFilesTest : public CurvaneModelTest {
 protected:
  void SetUp() override {
    CurvaneModelTest::SetUp();
    fresh(15, 100);
  }
  void TearDown() override {
    curvane::file_hooks = {};
    CurvaneModelTest::TearDown();
  }
  // The state of a fresh start at these dimensions.
  static void fresh(int courbes, int points) {
    using namespace curvane;
    file_hooks = {};
    deallocate_arrays();
    MaxCourbes = courbes;
    MaxPoints = points;
    allocate_arrays();
    allocate_tmp_arrays();
    init_param();
    sigma_arrays = false;
    allocate_sigma_arrays();
    fichier_tampon = change_legende = false;
    gsas_type = 0;
    legend_main.text.clear();
  }
  // Writes the file and loads it as the format; Lecture_ok.
  static bool load(const std::string& name, int format, const std::string& text) {
    write(name, text);
    return load(name, format);
  }
  static bool load(const std::string& name, int format) {
    curvane::current_file_name = name;
    curvane::Num_file_format = format;
    curvane::lecture_fichier();
    return curvane::Lecture_ok;
  }
  // A checksum of the loaded patterns' points, sigmas, counts and titles,
  // and the scalars a load sets.
  static std::string loaded_state() {
    using namespace curvane;
    std::uint64_t h = 1469598103934665603ull;
    const auto mix = [&h](const void* p, std::size_t n) {
      const auto* b = static_cast<const unsigned char*>(p);
      for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    };
    std::string titles;
    for (int p = 1; p <= Npat; ++p) {
      const int n = nombre_de_points(p);
      mix(&n, sizeof n);
      for (int i = 1; i <= n; ++i) {
        mix(&X(i, p), sizeof(float));
        mix(&Y(i, p), sizeof(float));
      }
      titles += data_file(p).title + "|" + data_file(p).name + "|";
      mix(&sigma(p), 1);
    }
    mix(sigY.data(), sizeof(float) * static_cast<std::size_t>(sigY.rows()) * static_cast<std::size_t>(sigY.cols()));
    return std::to_string(h) + " " + titles + " Npat=" + std::to_string(Npat) + " plot=" +
           std::to_string(nb_pattern_to_plot) + " screen=" + std::to_string(num_file_on_screen) +
           " tof=" + std::to_string(data_tof) + " title=" + legend_main.text + " X=" + legend_X.text +
           " multicol=" + std::to_string(file_type.multicolonnes) + " sigma_arrays=" + std::to_string(sigma_arrays);
  }

 public:
  // The files of make_patterns.py written into the folder; its standard
  // output (a line "case <file> <format> <patterns>" a file, then its
  // points).
  static std::string pattern_fixtures(const std::string& folder) {
    const auto r = klvr_test::run_python("tests/curvane/fixtures/make_patterns.py", {folder});
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
  }

 protected:
  std::string all_boxes() const {
    std::string s;
    for (const auto& b : boxes) s += "[" + b.caption + "] " + b.text + "\n";
    return s;
  }
};
