// The tube-detector image of the bank of 128 tubes and its vertical
// integration, against an independent implementation in numpy, and the
// refusals of groups it cannot image.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "programs/fetcha/fetcha.h"
#include "tests/programs/fetcha/fetcha_test_support.h"
#include "tests/programs/program_run.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

namespace nd = klvr_numor_data;
namespace fs = std::filesystem;
using fetcha_test::read_ints;

// A numor of the tube bank: frames at the given bank angles, monitor
// 1000 + 100 f, counts varying over pixel and frame.
nd::Numor_Powder_Type bank_numor(int numor, const std::vector<float>& angles, int seed) {
  nd::Numor_Powder_Type n;
  n.numor = numor;
  n.title = "tube bank numor";
  n.wavelength = 1.594f;
  n.sample_env = {10.0f, 10.5f, 11.0f, 0.0f, 0.0f};
  n.n_frames = static_cast<int32_t>(angles.size());
  n.n_pixels = 16384;
  n.frame_values.resize(4, n.n_frames);
  n.counts.resize(16384, n.n_frames);
  for (int f = 1; f <= n.n_frames; ++f) {
    n.frame_values(1, f) = 60.0f;
    n.frame_values(2, f) = 1000.0f + 100.0f * f;
    n.frame_values(3, f) = 0.0f;
    n.frame_values(4, f) = angles[static_cast<std::size_t>(f - 1)];
    for (int p = 1; p <= 16384; ++p) n.counts(p, f) = static_cast<float>((p * 7 + f * 13 + seed * 5) % 97);
  }
  return n;
}

TEST(FetchaTube, ImageAndIntegrationAgreeWithNumpy) {
  rt::Array1<nd::Numor_Powder_Type> list(3);
  list(1) = bank_numor(11, {60.0f, 60.2f, 60.4f}, 1);  // stepped by more than 0.1: interpolated
  list(2) = bank_numor(12, {150.0f}, 2);               // its lowest tubes lie below the grid
  list(3) = bank_numor(13, {70.0f}, 3);                // not in the group
  const std::vector<bool> active{true, true, false};
  const std::array<bool, 128> excluded{};
  klvr_pattern_files::Diffraction_Pattern pat;
  fs::remove("pxa.bin");
  fetcha::build_tube_image_pattern(list.view(), 3, active, excluded, pat, std::nullopt, 31.25f);
  ASSERT_FALSE(nd::err_numor_data) << nd::err_numor_data_mess;

  std::ostringstream in;
  in << "31.25 2\n";
  for (int k : {1, 2}) {
    in << list(k).n_frames << "\n";
    for (int f = 1; f <= list(k).n_frames; ++f) {
      in << list(k).frame_values(2, f) << " " << list(k).frame_values(4, f) << "\n";
      for (int p = 1; p <= 16384; ++p) in << list(k).counts(p, f) << (p % 16 == 0 ? "\n" : " ");
    }
  }
  klvr_test::write_file("tube_input.txt", in.str());
  const auto r = klvr_test::run_python("tests/programs/fetcha/oracles/tube_image.py",
                                       {(fs::current_path() / "tube_input.txt").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = klvr_test::split_lines(r.out);

  const int32_t npts = 128 * 3;
  const auto image = read_ints("pxa.bin");
  ASSERT_EQ(image.size(), static_cast<std::size_t>(2 + 128 * npts));
  EXPECT_EQ(image[0], 128);
  EXPECT_EQ(image[1], npts);
  ASSERT_GE(lines.size(), static_cast<std::size_t>(npts + 1 + npts - 1));
  int worst = 0;
  for (int i = 0; i < npts; ++i) {
    std::istringstream row(lines[static_cast<std::size_t>(i)]);
    for (int c = 0; c < 128; ++c) {
      long v = 0;
      row >> v;
      worst = std::max(worst, static_cast<int>(std::labs(v - image[static_cast<std::size_t>(2 + c + 128 * i)])));
    }
  }
  EXPECT_LE(worst, 1);  // rounding of values that single and double precision put on either side of a half

  ASSERT_EQ(lines[static_cast<std::size_t>(npts)], "PATTERN");
  EXPECT_EQ(pat.npts, npts - 1);
  EXPECT_FLOAT_EQ(pat.xmin, 0.05f);
  EXPECT_FLOAT_EQ(pat.xmax, 150.0f);
  EXPECT_FLOAT_EQ(pat.x(npts), 0.05f + (npts - 1) * pat.step);
  EXPECT_EQ(std::string(pat.instr.trimmed()), "PXA");
  for (int j = 1; j <= npts - 1; ++j) {
    std::istringstream row(lines[static_cast<std::size_t>(npts + j)]);
    double y = 0, s = 0;
    int n = 0;
    row >> y >> s >> n;
    EXPECT_EQ(pat.n_contrib(j), n) << j;
    EXPECT_NEAR(pat.y(j), y, 1e-4 * std::max(1.0, std::fabs(y))) << j;
    EXPECT_NEAR(pat.variance(j), s, 1e-4 * std::max(1.0, std::fabs(s))) << j;
  }
}

// The bundled example (two numors of monitor 100, summed) normalised to
// other monitors and corrected by an efficiency of 2 for every cell: a
// constant factor f gives every point f y and f sigma (the variance f^2
// times), so the relative error stays that of the counts, and the header
// gives the monitor normalised to.
TEST(FetchaTube, ConstantFactorsScaleIntensityAndSigmaAlike) {
  const fs::path dir = program_test::fresh_dir("example_factors");
  fs::copy(klvr_test::source_path("examples/fetcha/data"), dir / "data", fs::copy_options::recursive);
  klvr_test::write_file(dir / "twice.cal", fetcha_test::tube_calibration(2.0f));
  const std::vector<std::string> sum{"-ins", "PXA", "-num", "2001", "2002", "-dir", "data", "-add", "-cod"};
  auto with = [&](const std::string& code, std::vector<std::string> extra) {
    std::vector<std::string> args = sum;
    args.push_back(code);
    args.insert(args.end(), extra.begin(), extra.end());
    const auto r = fetcha_test::fetcha(dir, args);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    return dir / (code + "_0001.xys");
  };
  auto monitor_of = [](const fs::path& file) {
    for (const std::string& l : klvr_test::read_lines(file))
      if (l.rfind("! MONITOR & N POINTS ", 0) == 0) return std::stof(l.substr(21, 12));
    return -1.0f;
  };
  const fs::path plain = with("plain", {});
  ASSERT_TRUE(fs::exists(plain));
  EXPECT_FLOAT_EQ(monitor_of(plain), 100.0f);
  const auto p = fetcha_test::read_xys(plain);
  ASSERT_GT(p.npts, 0);
  struct Case {
    const char* code;
    std::vector<std::string> options;
    float factor, monitor;
  };
  for (const Case& c : std::vector<Case>{{"half", {"-nor", "50"}, 0.5f, 50.0f},
                                         {"four", {"-nor", "400"}, 4.0f, 400.0f},
                                         {"twice", {"-cal", "twice.cal"}, 0.5f, 100.0f},
                                         {"both", {"-cal", "twice.cal", "-nor", "200"}, 1.0f, 200.0f}}) {
    SCOPED_TRACE(c.code);
    const fs::path file = with(c.code, c.options);
    ASSERT_TRUE(fs::exists(file));
    EXPECT_FLOAT_EQ(monitor_of(file), c.monitor);
    const auto q = fetcha_test::read_xys(file);
    ASSERT_EQ(q.npts, p.npts);
    int checked = 0;
    for (int i = 1; i <= p.npts; ++i) {
      if (p.y(i) == 0.0f) continue;  // no counts: the reader gives sigma 1
      const double y = p.y(i), s = std::sqrt(p.variance(i));
      EXPECT_NEAR(q.y(i), c.factor * y, 2e-5 + 1e-6 * c.factor * y) << i;
      EXPECT_NEAR(std::sqrt(q.variance(i)), c.factor * s, 2e-5 + 1e-6 * c.factor * s) << i;
      ++checked;
    }
    EXPECT_GT(checked, 0);
  }
}

TEST(FetchaTube, BandOfCells) {
  for (const auto& [percentage, nh] : std::vector<std::pair<std::optional<float>, int32_t>>{
           {std::nullopt, 64}, {100.0f, 64}, {150.0f, 64}, {0.0f, 1}, {-5.0f, 1}, {31.25f, 20}})
    EXPECT_EQ(fetcha::band_half_width(percentage), nh) << percentage.value_or(-1.0f);
}

TEST(FetchaTube, RefusesWhatItCannotImage) {
  rt::Array1<nd::Numor_Powder_Type> list(1);
  list(1) = bank_numor(1, {60.0f, 60.7f, 61.4f}, 1);  // 1.4 degrees of travel
  const std::array<bool, 128> excluded{};
  klvr_pattern_files::Diffraction_Pattern pat;
  struct Case {
    int32_t n;
    std::vector<bool> active;
    std::string message;
  };
  for (const auto& c : std::vector<Case>{
           {0, {true}, " Number of Numors in the List is zero!"},
           {1, {false}, " Number of active Numors in the List was zero!"},
           {1, {true}, " The number of frames and step for each frame are incompatible with this routine!"}}) {
    fs::remove("pxa.bin");
    fetcha::build_tube_image_pattern(list.view(), c.n, c.active, excluded, pat);
    EXPECT_TRUE(nd::err_numor_data);
    EXPECT_EQ(std::string(rt::trim(nd::err_numor_data_mess)), std::string(rt::trim(c.message)));
    EXPECT_FALSE(fs::exists("pxa.bin"));
    EXPECT_EQ(pat.npts, 0);
  }
  // A cell in use whose efficiency is zero or no number: its counts would
  // be infinite in the image ("Infinity" in the pattern).
  list(1) = bank_numor(1, {60.0f}, 1);
  for (const float e : {0.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
    nd::Detector_Calibration_Type cal;
    cal.n_detectors = 128;
    cal.n_cells = 128;
    cal.positions.resize(128, 0.0f);
    cal.efficiency.resize(128, 128, 1.0f);
    cal.active.resize(128, 128, 1);
    cal.efficiency(5, 7) = e;
    cal.efficiency(9, 3) = -1.0f;  // a cell left out may have any efficiency
    cal.active(9, 3) = 0;
    fs::remove("pxa.bin");
    fetcha::build_tube_image_pattern(list.view(), 1, {true}, excluded, pat, std::nullopt, std::nullopt, &cal);
    EXPECT_TRUE(nd::err_numor_data) << e;
    EXPECT_NE(std::string(nd::err_numor_data_mess).find("the efficiency of cell   5 of tube   7 of the calibration is "),
              std::string::npos)
        << nd::err_numor_data_mess;
    EXPECT_FALSE(fs::exists("pxa.bin"));
    EXPECT_EQ(pat.npts, 0);
  }
}

}  // namespace
