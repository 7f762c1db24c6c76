// The fixed layouts of the instruments: VK3 and old VK3, NLS, QM7/RX6,
// NB7 (also as write_pattern_instr5 writes it), DMC/HRPT and the counting
// time per point, over fixtures of known numbers, and their bad inputs.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/patterns/pattern_files.h"
#include "tests/library/patterns/pattern_files_test_support.h"

namespace {

namespace pf = klvr_pattern_files;
using namespace klvr_pattern_files_test;

using Reader = void (*)(int, pf::Diffraction_Pattern&);

// Each call starts from a new pattern, so nothing carries over from an earlier file. The pattern
// comes back even when the reader fails; the failure shows only in pf::err_pattern_files, which
// callers check before they look at the values.
pf::Diffraction_Pattern read(Reader reader, const std::string& file) {
  pf::Diffraction_Pattern p;
  read_with([&](int u) { reader(u, p); }, file);
  return p;
}

// y(i) and variance(i) against the functions of i for i = 1 .. npts.
void expect_points(const pf::Diffraction_Pattern& p, const std::function<float(int)>& y,
                   const std::function<float(int)>& v, float tol = 0.0f) {
  // The loop runs to the pattern's own npts, so an empty pattern would pass unseen; callers
  // compare npts with a known number as well.
  for (int i = 1; i <= p.npts; ++i) {
    SCOPED_TRACE("point " + std::to_string(i));
    // A tolerance of 0 means equal to within a few units in the last place of a float, not bit for
    // bit.
    if (tol == 0.0f) {
      EXPECT_FLOAT_EQ(p.y(i), y(i));
      EXPECT_FLOAT_EQ(p.variance(i), v(i));
    } else {
      EXPECT_NEAR(p.y(i), y(i), tol);
      // The variance is a squared deviation, so an error of tol in sigma grows to about 2 sigma
      // tol. For v = 500 and tol = 0.01 the allowance is about 0.45; the floor of 1 keeps it from
      // dropping below tol for small variances.
      EXPECT_NEAR(p.variance(i), v(i), tol * std::max(1.0f, 2.0f * std::sqrt(std::abs(v(i)))));
    }
    EXPECT_FLOAT_EQ(p.x(i), p.xmin + static_cast<float>(i - 1) * p.step);
  }
}

TEST(PatternFilesVk3, StepTerminatorAndMonitors) {
  // Step 0.05: room for 360 lines; five lines before the terminator, the
  // last of them not counted. Blank and 0 counts count as 1.
  pf::Diffraction_Pattern p = read(pf::read_pattern_vk3, fixture("vk3_step005.dat"));
  ASSERT_FALSE(pf::err_pattern_files) << message();
  EXPECT_EQ(p.title.trimmed(), "VK3 fixture, step 0.05");
  // The storage keeps the room worked out from the step, while npts counts the points kept. The
  // sizes expected in this test fit 180 / step: 3600 at 0.05 and 36000 at 0.005. With ten points a
  // line, four counted lines give 40.
  EXPECT_EQ(p.y.size(), 3600);
  EXPECT_EQ(p.npts, 40);
  EXPECT_FLOAT_EQ(p.xmin, 10.0f);
  EXPECT_FLOAT_EQ(p.step, 0.05f);
  // The end of the range follows the points kept, not the room: 10 + 39 * 0.05 = 11.95.
  EXPECT_FLOAT_EQ(p.xmax, 10.0f + 39.0f * 0.05f);
  EXPECT_EQ(p.monitor, 0.0f);
  // The divisors run 1, 1, 2 and repeat. Point 3 has y = 102 and so a variance of 51.
  const auto c = [](int i) { return (i - 1) % 3 == 2 ? 2.0f : 1.0f; };
  expect_points(
      p, [](int i) { return 99.0f + i; }, [&](int i) { return (99.0f + i) / c(i); });
  EXPECT_FLOAT_EQ(p.ymin, 100.0f);
  EXPECT_FLOAT_EQ(p.ymax, 139.0f);

  // No terminator: all nl = 3 lines are read, 20 points kept.
  p = read(pf::read_pattern_vk3, fixture("vk3_noterm.dat"));
  ASSERT_FALSE(pf::err_pattern_files) << message();
  EXPECT_EQ(p.npts, 20);
  EXPECT_FLOAT_EQ(p.xmax, 10.0f + 19.0f * 6.0f);
  EXPECT_FLOAT_EQ(p.y(20), 219.0f);

  // A step field "5" reads 0.005; monitors 2000/1000 double the variances
  // (four counters halve them again).
  p = read(pf::read_pattern_vk3, fixture("vk3_monitors.dat"));
  ASSERT_FALSE(pf::err_pattern_files) << message();
  EXPECT_FLOAT_EQ(p.step, 0.005f);
  EXPECT_EQ(p.y.size(), 36000);
  EXPECT_EQ(p.npts, 20);
  EXPECT_EQ(p.monitor, 2000.0f);
  expect_points(
      p, [](int i) { return 396.0f + 4.0f * i; }, [](int i) { return (396.0f + 4.0f * i) / 2.0f; });
}

TEST(PatternFilesVk3, OldLayout) {
  // This layout starts with the range line and has no title line, so the title expected below is a
  // fixed text set by the reader.
  const pf::Diffraction_Pattern p = read(pf::read_pattern_vk3_old, fixture("vk3_old.dat"));
  ASSERT_FALSE(pf::err_pattern_files) << message();
  EXPECT_EQ(p.title.trimmed(), " No title: data format -> old VK3");
  // The half in 1.5 rounds the number of steps and the one adds the first point, so a quotient
  // that comes out at 9.9999 instead of 10 still gives 11 points.
  EXPECT_EQ(p.npts, 11);  // trunc(10 + 1.5)
  EXPECT_FLOAT_EQ(p.xmax, 11.0f);
  expect_points(
      p, [](int i) { return 40.0f + 10.0f * i; },
      [](int i) { return (40.0f + 10.0f * i) / (i % 2 == 0 ? 2.0f : 1.0f); });
}

TEST(PatternFilesNls, EveryPairReadAndZeroSigmas) {
  // 25 points are two full pairs of lines and a pair of five; 30 three
  // full ones. A deviation of 0 (also at the first point) is variance 1.
  struct Case {
    std::string file;
    int npts;
    // Points whose deviation is 0 in the file. They cover the first point, one inside the second
    // pair of lines (13) and the last one of a short pair (25).
    std::vector<int> zero;
  };
  for (const Case& c : {Case{"nls_25.dat", 25, {1, 25}}, Case{"nls_30.dat", 30, {1, 13}}}) {
    SCOPED_TRACE(c.file);
    const pf::Diffraction_Pattern p = read(pf::read_pattern_nls, fixture(c.file));
    ASSERT_FALSE(pf::err_pattern_files) << message();
    EXPECT_EQ(p.npts, c.npts);
    // The title keeps its exclamation mark, as the first comment line is taken over whole.
    EXPECT_EQ(p.title.trimmed(), "! NLS fixture of " + std::to_string(c.npts) + " points");
    EXPECT_FLOAT_EQ(p.xmin, 5.0f);
    EXPECT_FLOAT_EQ(p.step, 0.01f);
    // Away from the zeros the deviations run 2, 2.5, 3, 3.5 and repeat, so point 2 has a variance
    // of 6.25. The period of four does not divide the ten points of a line, so a line read twice
    // or skipped would not match.
    const auto sigma = [&](int i) {
      for (const int z : c.zero)
        if (z == i) return 1.0f;
      return 2.0f + 0.5f * static_cast<float>((i - 1) % 4);
    };
    expect_points(
        p, [](int i) { return 990.0f + 10.0f * i; }, [&](int i) { return sigma(i) * sigma(i); });
    EXPECT_FLOAT_EQ(p.ymax, 990.0f + 10.0f * c.npts);
  }
}

TEST(PatternFilesTwoAxis, Qm7ColumnsCountersAndTitle) {
  // Fifteen points at ten a line leave the second data line half filled. Point 3 has y = 320 and
  // three counters, which gives a variance of about 106.67.
  const pf::Diffraction_Pattern p = read(pf::read_pattern_two_axis, fixture("qm7.dat"));
  ASSERT_FALSE(pf::err_pattern_files) << message();
  EXPECT_EQ(p.title.trimmed(), "Nickel powder at room temperature");
  EXPECT_EQ(p.monitor, 123456.0f);
  EXPECT_FLOAT_EQ(p.xmin, 5.0f);
  EXPECT_FLOAT_EQ(p.step, 0.1f);
  EXPECT_FLOAT_EQ(p.tsetting, 300.0f);
  EXPECT_FLOAT_EQ(p.tsample, 295.5f);
  EXPECT_EQ(p.npts, 15);
  EXPECT_FLOAT_EQ(p.xmax, 5.0f + 14.0f * 0.1f);
  // Counters 0 and -1 count as 1, then 3.
  expect_points(
      p, [](int i) { return 290.0f + 10.0f * i; }, [](int i) { return (290.0f + 10.0f * i) / (i == 3 ? 3.0f : 1.0f); });
}

// The flag in the header decides where variances come from: squared deviations from a second
// block, so that 3 becomes 9, or the intensities scaled by the ratio of the two monitors.
TEST(PatternFilesTwoAxis, Nb7SigmasOrMonitors) {
  pf::Diffraction_Pattern p = read(pf::read_pattern_nb7, fixture("nb7_sigma.dat"));
  ASSERT_FALSE(pf::err_pattern_files) << message();
  EXPECT_EQ(p.title.trimmed(), "NB7 fixture");
  EXPECT_EQ(p.npts, 12);
  EXPECT_FLOAT_EQ(p.tsample, 295.0f);
  EXPECT_FLOAT_EQ(p.tsetting, 300.0f);
  EXPECT_FLOAT_EQ(p.monitor, 2.0e6f);
  EXPECT_FLOAT_EQ(p.xmin, 10.0f);
  EXPECT_FLOAT_EQ(p.xmax, 11.1f);
  expect_points(
      p, [](int i) { return 90.0f + 10.0f * i; }, [](int i) { return i == 1 ? 1.0f : 9.0f; });

  // Flag 0: variance f y with f = monitor 1 / monitor 2 = 2.
  p = read(pf::read_pattern_nb7, fixture("nb7_plain.dat"));
  ASSERT_FALSE(pf::err_pattern_files) << message();
  EXPECT_FLOAT_EQ(p.tsample, 10.0f);
  expect_points(
      p, [](int i) { return 90.0f + 10.0f * i; }, [](int i) { return 2.0f * (90.0f + 10.0f * i); });
}

TEST(PatternFilesTwoAxis, Nb7ReadsWhatInstr5Writes) {
  pf::Diffraction_Pattern w = grid(10.0f, 0.05f, 23, [](float x) { return 100.0f + 40.0f * std::sin(x); });
  w.title = "written as format 5";
  w.tsample = 12.5f;
  w.tsetting = 15.0f;
  // The first monitor of the file is the one the reader stores, so norm_monitor comes back as
  // r.monitor. The second, 1.5e6, shows only through the ratio of 2.
  w.norm_monitor = 3.0e6f;
  w.monitor = 1.5e6f;
  // These variances run from 4.25 to 9.75, far from both y and 2 y, so the two branches below
  // cannot be confused.
  for (int i = 1; i <= w.npts; ++i) w.variance(i) = 4.0f + 0.25f * static_cast<float>(i);
  for (const bool sigma : {true, false}) {
    SCOPED_TRACE(sigma ? "with sigmas" : "without");
    pf::write_pattern_instr5("instr5.dat", w, sigma);
    // The flag is tested before the file is read back, so that a failed write is not taken for a
    // failed read.
    ASSERT_FALSE(pf::err_pattern_files) << message();
    const pf::Diffraction_Pattern r = read(pf::read_pattern_nb7, "instr5.dat");
    ASSERT_FALSE(pf::err_pattern_files) << message();
    EXPECT_EQ(r.title.trimmed(), "written as format 5");
    EXPECT_EQ(r.npts, w.npts);
    EXPECT_FLOAT_EQ(r.xmin, w.xmin);
    EXPECT_FLOAT_EQ(r.step, w.step);
    // The reader's end of the range may differ from the writer's by float rounding, hence a
    // tolerance and not equality.
    EXPECT_NEAR(r.xmax, w.xmax, 1.0e-5f);
    EXPECT_FLOAT_EQ(r.tsample, 12.5f);
    EXPECT_FLOAT_EQ(r.tsetting, 15.0f);
    EXPECT_FLOAT_EQ(r.monitor, 3.0e6f);
    for (int i = 1; i <= w.npts; ++i) {
      // Half a unit of the second decimal is the most that rounding in the file can change.
      EXPECT_NEAR(r.y(i), w.y(i), 0.005f) << i;
      // Sigmas of two decimals; without them the monitors' ratio 2.
      if (sigma) EXPECT_NEAR(std::sqrt(r.variance(i)), std::sqrt(w.variance(i)), 0.0051f) << i;
      else
        EXPECT_FLOAT_EQ(r.variance(i), 2.0f * r.y(i)) << i;
    }
  }
}

TEST(PatternFilesDmc, DeviationBlockFoundByTrying) {
  // The intensities are rounded to one decimal like the numbers they are compared with: for i = 2
  // the formula gives 510.388, which becomes 510.4.
  const auto y = [](int i) {
    const double k = i - 1;
    return static_cast<float>(std::round((500.0 + 25.0 * std::sin(0.3 * k) + 3.0 * k) * 10.0) / 10.0);
  };
  struct Case {
    std::string file;
    bool sigmas;
  };
  // Only the first file has a block of deviations. For the other two the reader must fall back to
  // variance = y without raising an error.
  for (const Case& c : {Case{"dmc_sigma.dat", true}, Case{"dmc_plain.dat", false}, Case{"dmc_short.dat", false}}) {
    SCOPED_TRACE(c.file);
    const pf::Diffraction_Pattern p = read(pf::read_pattern_dmc, fixture(c.file));
    ASSERT_FALSE(pf::err_pattern_files) << message();
    EXPECT_EQ(p.title.trimmed(), "DMC fixture, 40 points");
    EXPECT_EQ(p.npts, 40);
    EXPECT_FLOAT_EQ(p.xmin, 4.0f);
    EXPECT_FLOAT_EQ(p.xmax, 7.9f);
    EXPECT_EQ(p.monitor, 0.0f);
    // With the block: the squares of sqrt(y) to three decimals.
    expect_points(p, y, y, c.sigmas ? 0.01f : 0.0f);
    if (!c.sigmas) {
      // This is stricter than expect_points: with no block the variance must be the very same
      // float as y.
      for (int i = 1; i <= p.npts; ++i) EXPECT_EQ(p.variance(i), p.y(i));
    }
  }
}

TEST(PatternFilesTimeVariable, MeanCountingTime) {
  // The second point ends the range at 10 + 0.05, and at both points the variance is expected to
  // equal the intensity.
  const pf::Diffraction_Pattern p = read(pf::read_pattern_time_variable, fixture("timevar.dat"));
  ASSERT_FALSE(pf::err_pattern_files) << message();
  EXPECT_EQ(p.title.trimmed(), "Counting time per point");
  EXPECT_EQ(p.npts, 2);
  EXPECT_FLOAT_EQ(p.xmax, 10.05f);
  expect_points(
      p, [](int) { return 200.0f; }, [](int) { return 200.0f; });
}

// Truncated and malformed files: the reader's message and the line.
TEST(PatternFilesInstruments, BadInputNamesFileAndLine) {
  const std::string vk3_head = "t\n" + std::string(16, ' ') + "   0.050\n  10.000\n       0       0\n";
  // Eighty columns with a value only in the first fields. Blank fields are accepted, so this
  // passes as a full line of ten points.
  const std::string pair_line = std::string(10, ' ').replace(0, 10, "     100 1") + std::string(70, ' ') + "\n";
  const std::string term = "   -1000\n";
  const std::string qm7_head =
      "r1\nr2\nr3\n       123456             5.000" + std::string(45, ' ') + "    0.100  300.000    7.000  295.500\n";
  const std::string nb7_head = "t\n2\n3\n";
  const std::string dmc_head = "t\n2\n  4.0 0.1 5.9\n";
  const std::string tv_head = "t\n2\n3\n4\n10.0 0.05 10.25\n";
  // The message texts differ in small ways, such as the second blank after "in" in instr2, and are
  // compared exactly; keep them as they are.
  const std::string instr = " Error in Intensity file, check your instr parameter!";
  const std::string instr2 = " Error in  Intensity file, check your instr parameter!";
  const std::string nopts = " Error in Intensity file, Number of points negative or zero!";
  const std::string dmc_y = " Error in Intensity file (intensities), check your instr parameter!";
  struct Case {
    std::string what;
    Reader reader;
    std::string text, message;
    // The line the reader was at when it failed. At the end of a file this is one past the last
    // line: a header of two lines that breaks off reports 3.
    int line;
  };
  const std::vector<Case> cases = {
      {"VK3 end in the header", pf::read_pattern_vk3, "t\n" + std::string(16, ' ') + "   0.050\n", instr, 3},
      {"VK3 a monitor not a number", pf::read_pattern_vk3,
       "t\n" + std::string(16, ' ') + "   0.050\n  10.000\n   abc\n", instr, 4},
      {"VK3 step 0", pf::read_pattern_vk3, "t\n\n  10.000\n0 0\n", nopts, 2},
      {"VK3 step above 36", pf::read_pattern_vk3, "t\n" + std::string(16, ' ') + "  40.000\n1\n0\n", nopts, 2},
      {"VK3 terminator on the first line", pf::read_pattern_vk3, vk3_head + term, nopts, 5},
      {"VK3 terminator on the second line", pf::read_pattern_vk3, vk3_head + pair_line + term, nopts, 6},
      {"VK3 end of file in the data", pf::read_pattern_vk3, vk3_head + pair_line + pair_line, instr, 7},
      {"VK3 a NaN", pf::read_pattern_vk3, vk3_head + " 1   NaN\n", instr, 5},
      {"old VK3 no range", pf::read_pattern_vk3_old, "10 0.1\n", instr, 1},
      {"old VK3 range backwards", pf::read_pattern_vk3_old, "11 0.1 10\n", nopts, 1},
      {"old VK3 step 0", pf::read_pattern_vk3_old, "10 0 11\n", nopts, 1},
      {"old VK3 more points than the file holds", pf::read_pattern_vk3_old, "0 0.00001 100\n",
       " Error in Intensity file, the number of points exceeds the size of the file!", 1},
      {"DMC step 0", pf::read_pattern_dmc, "t\n2\n4.0 0 5.9\n",
       " Number of points too low! check your instr parameter!", 3},
      {"old VK3 short data", pf::read_pattern_vk3_old, "10 0.1 11\n" + pair_line, instr, 3},
      {"NLS only comments", pf::read_pattern_nls, "! a\n! b\n", instr2, 3},
      {"NLS a range of two", pf::read_pattern_nls, "! a\n5 0.01\n", instr2, 2},
      {"NLS end in the sigmas", pf::read_pattern_nls, "! a\n5 0.01 5.04\n     1.0     2.0     3.0     4.0     5.0\n",
       " Error in (NLS) Intensity file, check your instr parameter!2", 4},
      {"NLS 15 points end after the first pair", pf::read_pattern_nls,
       "! a\n5 0.01 5.14\n" + std::string(80, ' ') + "\n" + std::string(80, ' ') + "\n",
       " Error in (NLS) Intensity file, check your instr parameter!1", 5},
      {"QM7 end in the text lines", pf::read_pattern_two_axis, "r1\nr2\n", instr2, 3},
      {"QM7 record 5 missing", pf::read_pattern_two_axis, qm7_head, instr, 5},
      {"QM7 npts 0", pf::read_pattern_two_axis, qm7_head + "   0\n", nopts, 5},
      {"QM7 short data", pf::read_pattern_two_axis, qm7_head + "  11\n" + pair_line, instr2, 7},
      {"QM7 no record after the data", pf::read_pattern_two_axis, qm7_head + "   2\n" + pair_line, instr, 7},
      {"NB7 end among the ! lines", pf::read_pattern_nb7, nb7_head + "! x\n",
       " Error in Intensity file, check your instr parameter! ", 5},
      {"NB7 npts 0", pf::read_pattern_nb7, nb7_head + "0 1 1 0 1 1\n", nopts, 4},
      {"NB7 a word in the header", pf::read_pattern_nb7, nb7_head + "3 1 x 0 1 1\n",
       " Error in Intensity file, check your instr parameter! ", 4},
      {"NB7 intensities end early", pf::read_pattern_nb7, nb7_head + "3 1 1 0 1 1\n1 1 3\n5 6\n",
       " Error in Intensity file, check your instr parameter! ", 7},
      {"NB7 sigmas missing", pf::read_pattern_nb7, nb7_head + "3 1 1 1 1 1\n1 1 3\n5 6 7\n",
       " Error in Intensity file, check your instr parameter! ", 7},
      {"DMC no second line", pf::read_pattern_dmc, "t\n",
       " Error in Intensity file (second line), check your instr parameter!", 2},
      {"DMC range of two", pf::read_pattern_dmc, "t\n2\n4.0 0.1\n",
       " Error reading 2theta_min,step,2theta_max (third line), check your instr parameter!", 3},
      {"DMC 19 points", pf::read_pattern_dmc, "t\n2\n4.0 0.1 5.8\n",
       " Number of points too low! check your instr parameter!", 3},
      {"DMC intensities end early", pf::read_pattern_dmc, dmc_head + "     1.0\n", dmc_y, 5},
      {"DMC a word in the intensities", pf::read_pattern_dmc, dmc_head + "     1.0     abc\n", dmc_y, 4},
      {"DMC sigma block ends early", pf::read_pattern_dmc,
       dmc_head + std::string(80, ' ') + "\n" + std::string(80, ' ') + "\n1 2 3 4 5 6 7 8 9 10\n",
       " Error in Intensity file (sigmas), check your instr parameter!", 7},
      {"time variable end in the header", pf::read_pattern_time_variable, "t\n2\n3\n", instr2, 4},
      {"time variable range backwards", pf::read_pattern_time_variable, "t\n2\n3\n4\n20 0.05 10\n", instr2, 5},
      {"time variable short data", pf::read_pattern_time_variable, tv_head + "     1       100\n", instr2, 7},
      {"time variable zero time", pf::read_pattern_time_variable,
       "t\n2\n3\n4\n10.0 0.05 10.3\n     1       100     1       100     1       100     1       100     1       "
       "100\n     1       100     0       100\n",
       " Zero time in *.DAT ", 7},
  };
  // The same scratch name serves all the cases, each writing its own text, so one expected file
  // name is enough.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pf::Diffraction_Pattern p;
    read_with([&](int u) { c.reader(u, p); }, scratch("bad.dat", c.text));
    EXPECT_TRUE(pf::err_pattern_files);
    // Trimming takes off the blanks at the end, which a few of the expected texts have; the
    // leading blank stays part of the comparison.
    EXPECT_EQ(message(), std::string(rt::trim(c.message)));
    EXPECT_EQ(pf::err_pattern_files_where, where("bad.dat", c.line));
    // Even after a failure npts must not exceed the storage, so that a loop over 1 .. npts stays
    // inside the arrays.
    EXPECT_LE(p.npts, p.y.size());
  }
}

}  // namespace
