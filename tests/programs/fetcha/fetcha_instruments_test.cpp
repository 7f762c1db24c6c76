// The program fetcha as a child on the numors of each powder instrument
// with and without a calibration file (-cal), the calibration image and the
// calibrated tube image of the bank of 128 tubes; the .dat formats read
// back; groups by temperature windows; and the count of the lines of a
// long instruction file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "library/patterns/pattern_files.h"
#include "tests/library/raw_data/numor_fixtures.h"
#include "tests/programs/fetcha/fetcha_test_support.h"
#include "tests/programs/program_run.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

namespace fs = std::filesystem;
namespace nt = klvr_numor_test;
namespace pf = klvr_pattern_files;
using fetcha_test::fetcha;
using fetcha_test::numbers;
using fetcha_test::read_xys;
using fetcha_test::tube_calibration;
using fetcha_test::read_ints;
using klvr_test::split_lines;
using klvr_test::write_file;
using program_test::contains;
using program_test::fresh_dir;

TEST(FetchaInstruments, CalibratedRunsOfEachPowderInstrument) {
  struct Case {
    const char* key;
    std::function<void(const fs::path&)> numors;  // writes numors 1 and 2 into the folder
    std::string calibration;
    bool reported;   // the " => Calibration file: " line
    double y_ratio;  // calibrated over plain, at every point; 0: some points differ
  };
  const std::vector<Case> cases = {
      {"PXB",
       [](const fs::path& d) {
         for (int n : {1, 2}) nt::rx6_numor(n).save((d / ("00000" + std::to_string(n))).string());
       },
       "RX6 calibration\n" + numbers(1600, 0.0f, 0.0f, 10) + numbers(1600, 0.5f, 0.0f, 10), true, 2.0},
      {"PXC",
       [](const fs::path& d) {
         for (int n : {1, 2})
           nt::vk3_numor(n, 5, 10.0f, 0.1f, [](int c, int k) {
             return 100 + 3 * c + k;
           }).save((d / ("00000" + std::to_string(n))).string());
       },
       "VK3 calibration\n" + numbers(25, 0.0f, -6.0f, 25) + numbers(25, 0.5f, 0.0f, 25), false, 0.0},
      {"PXG",
       [](const fs::path& d) {
         for (int n : {1, 2})
           nt::u7_numor(n, 1000.0f, 10.0f, [](int c, int b) {
             return 50 + c + 2 * b;
           }).save((d / ("00000" + std::to_string(n))).string());
       },
       "U7 calibration\nangles\n1 0.0\n2 0.0\n3 0.0\n4 0.0\n5 0.0\n6 0.0\n7 0.0\n8 0.0\n9 0.0\neffic\n1 5 0.5\n", false,
       0.0},
      {"PXA",
       [](const fs::path& d) {
         const auto r = klvr_test::run_python("tests/programs/fetcha/make_numors.py", {d.string(), "1", "pxa", "2"});
         EXPECT_EQ(r.status, 0) << r.err;
       },
       tube_calibration(0.5f), false, 2.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const fs::path dir = fresh_dir(std::string("cal_") + c.key);
    fs::create_directories(dir / "data");
    c.numors(dir / "data");
    write_file(dir / "detector.cal", c.calibration);
    const std::vector<std::string> line{"-ins", c.key, "-num", "1", "2", "-dir", "data", "-add"};
    std::vector<std::string> plain_args = line, cal_args = line;
    plain_args.insert(plain_args.end(), {"-cod", "plain"});
    cal_args.insert(cal_args.end(), {"-cod", "cal", "-cal", "detector.cal"});
    const auto plain = fetcha(dir, plain_args);
    const bool plain_image = fs::exists(dir / "pxa.bin");
    const std::vector<int32_t> image = plain_image ? read_ints(dir / "pxa.bin") : std::vector<int32_t>{};
    const auto cal = fetcha(dir, cal_args);
    const auto out = split_lines(cal.out);
    EXPECT_FALSE(contains(out, " => Message Error")) << cal.out;
    EXPECT_FALSE(contains(split_lines(plain.out), " => Message Error")) << plain.out;
    EXPECT_EQ(contains(out, " => Calibration file: detector.cal T"), c.reported) << cal.out;
    ASSERT_TRUE(fs::exists(dir / "plain_0001.xys") && fs::exists(dir / "cal_0001.xys"));
    const pf::Diffraction_Pattern p = read_xys(dir / "plain_0001.xys"), q = read_xys(dir / "cal_0001.xys");
    ASSERT_EQ(p.npts, q.npts);
    ASSERT_GT(p.npts, 0);
    int differ = 0;
    for (int i = 1; i <= p.npts; ++i) {
      if (c.y_ratio > 0) {
        // A constant efficiency is a constant factor: sigma scales as y does.
        EXPECT_NEAR(q.y(i), c.y_ratio * p.y(i), 2e-3 * std::max(1.0f, std::fabs(q.y(i)))) << i;
        if (p.y(i) != 0.0f)  // no counts: the reader gives sigma 1
          EXPECT_NEAR(std::sqrt(q.variance(i)), c.y_ratio * std::sqrt(p.variance(i)),
                      2e-3 * std::max(1.0f, std::sqrt(q.variance(i))))
              << i;
      }
      if (std::fabs(q.y(i) - p.y(i)) > 1e-3f * std::max(1.0f, std::fabs(p.y(i)))) ++differ;
    }
    EXPECT_GT(differ, 0);
    if (std::string(c.key) == "PXA") {
      // The calibration image: 128, 128, then 1000 times each efficiency.
      const auto calib = read_ints(dir / "calib_pxa.bin");
      ASSERT_EQ(calib.size(), 2u + 128u * 128u);
      EXPECT_EQ(calib[0], 128);
      EXPECT_EQ(calib[1], 128);
      for (std::size_t k = 2; k < calib.size(); ++k) ASSERT_EQ(calib[k], 500) << k;
      // The calibrated tube image holds twice the counts of the plain one.
      ASSERT_TRUE(plain_image);
      const auto calibrated = read_ints(dir / "pxa.bin");
      ASSERT_EQ(calibrated.size(), image.size());
      ASSERT_GT(image.size(), 2u);
      EXPECT_EQ(calibrated[0], image[0]);
      EXPECT_EQ(calibrated[1], image[1]);
      int worst = 0;
      for (std::size_t k = 2; k < image.size(); ++k) worst = std::max(worst, std::abs(calibrated[k] - 2 * image[k]));
      EXPECT_LE(worst, 1);  // each image rounded on its own
    } else {
      EXPECT_FALSE(fs::exists(dir / "calib_pxa.bin"));
    }
  }
}

TEST(FetchaInstruments, DatFormatsReadBack) {
  const fs::path dir = fresh_dir("dat");
  fs::create_directories(dir / "data");
  for (int n = 1; n <= 4; ++n)
    nt::qm7_numor(n, true, 100).save((dir / "data" / ("00000" + std::to_string(n))).string());
  const std::vector<std::string> line{"-ins", "pxf", "-num", "1", "4", "-dir", "data", "-add", "N", "2"};
  auto with = [&](std::vector<std::string> extra) {
    std::vector<std::string> a = line;
    a.insert(a.end(), extra.begin(), extra.end());
    return fetcha(dir, a);
  };
  with({"-cod", "x"});
  with({"-cod", "free", "-fmt", "0"});
  with({"-cod", "multi", "-fmt", "2"});
  for (const char* group : {"_0001", "_0002"}) {
    SCOPED_TRACE(group);
    const pf::Diffraction_Pattern xys = read_xys(dir / (std::string("x") + group + ".xys"));
    struct Format {
      std::string file;
      std::optional<std::string> mode;
      float tolerance;  // the free format holds whole counts
    };
    for (const Format& f : std::vector<Format>{{std::string("free") + group + ".dat", std::nullopt, 0.5f},
                                               {std::string("multi") + group + ".dat", "NB7", 0.005f}}) {
      ASSERT_TRUE(fs::exists(dir / f.file)) << f.file;
      pf::Diffraction_Pattern pat;
      if (f.mode) pf::read_pattern_file((dir / f.file).string(), pat, *f.mode);
      else
        pf::read_pattern_file((dir / f.file).string(), pat);
      ASSERT_FALSE(pf::err_pattern_files) << f.file << ": " << pf::err_pattern_files_mess;
      ASSERT_EQ(pat.npts, xys.npts) << f.file;
      EXPECT_NEAR(pat.xmin, xys.xmin, 1e-4f) << f.file;
      EXPECT_NEAR(pat.step, xys.step, 1e-5f) << f.file;
      for (int i = 1; i <= pat.npts; ++i) EXPECT_NEAR(pat.y(i), xys.y(i), f.tolerance) << f.file << " " << i;
    }
  }
}

TEST(FetchaInstruments, GroupsByTemperatureWindow) {
  // Numors 1 to 8 of the tube bank: set-points 10, 10.25, ... 11.75, sample
  // temperatures 0.2 above.
  const fs::path dir = fresh_dir("temperature");
  const auto w =
      klvr_test::run_python("tests/programs/fetcha/make_numors.py", {(dir / "data").string(), "1", "pxa", "8"});
  ASSERT_EQ(w.status, 0) << w.err;
  // Windows of 0.6 about 10.2 and 11.4: numors 1-3 and 4-8, named by the
  // set-point of their first numor taken to the nearest integer.
  const auto r =
      fetcha(dir, {"-ins", "pxa", "-num", "1", "8", "-dir", "data", "-add", "T", "0.6", "-lab", "T", "-cod", "t"});
  EXPECT_FALSE(contains(split_lines(r.out), " => Message Error")) << r.out;
  EXPECT_EQ(program_test::count(split_lines(r.out), " => Writing file: "), 2) << r.out;
  fetcha(dir, {"-ins", "pxa", "-num", "1", "3", "-dir", "data", "-add", "-cod", "low"});
  fetcha(dir, {"-ins", "pxa", "-num", "4", "8", "-dir", "data", "-add", "-cod", "high"});
  for (const auto& [t, all] : {std::pair{"t_0010.xys", "low_0001.xys"}, std::pair{"t_0011.xys", "high_0001.xys"}}) {
    ASSERT_TRUE(fs::exists(dir / t)) << t << "\n" << r.out;
    const auto a = read_xys(dir / t), b = read_xys(dir / all);
    ASSERT_EQ(a.npts, b.npts) << t;
    for (int i = 1; i <= a.npts; ++i) ASSERT_FLOAT_EQ(a.y(i), b.y(i)) << t << " " << i;
  }
  // Windows of 1 about 10.2 only (the next centre, 12.2, lies above the
  // highest temperature): numors 5 to 8 are in no window, the run lists
  // the groups and ends without a pattern.
  const auto left = fetcha(dir, {"-ins", "pxa", "-num", "1", "8", "-dir", "data", "-add", "T", "1", "-cod", "one"});
  const auto out = split_lines(left.out);
  EXPECT_TRUE(contains(out, "Some Numors weren't selected to be added in a particular range"));
  EXPECT_TRUE(contains(out, "Numor: 000004  Interval:     1"));
  EXPECT_TRUE(contains(out, "Numor: 000005  Interval:     0"));
  EXPECT_FALSE(contains(out, " => Writing file: "));
  EXPECT_FALSE(fs::exists(dir / "one_0001.xys"));
}

TEST(FetchaInstruments, LineCountOfLongInstructionFiles) {
  const fs::path dir = fresh_dir("long");
  fs::create_directories(dir / "data");
  nt::qm7_numor(1, true, 100).save((dir / "data" / "000001").string());
  // Lines that read a numor and write nothing (-fmt 3), then a blank line:
  // the blank line is counted.
  for (const auto& [lines, shown] : std::vector<std::pair<int, std::string>>{{98, "99"}, {99, "**"}}) {
    std::string text;
    for (int k = 0; k < lines; ++k) text += "-ins pxf -num 1 -dir data -fmt 3\n";
    write_file(dir / "many.txt", text + "\n");
    const auto r = fetcha(dir, {"-fil", "many.txt"});
    EXPECT_TRUE(contains(split_lines(r.out), " => Number of processed lines: " + shown)) << lines;
  }
}

}  // namespace
