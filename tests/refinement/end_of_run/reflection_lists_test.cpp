// The final reflection list of a phase: the share-out of the observed
// profile, the Bragg R and RF sums, the deviations, the listing rows and
// their headers, and which reflections are listed, counted or skipped.
// The pattern is a constant-step 2theta range with Gaussian peaks whose
// calculated profile is built from the same reflections.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/runtime/units.h"
#include "refinement/end_of_run/end_of_run.h"
#include "refinement/sinks.h"
#include "refinement/state/profile_state.h"
#include "tests/refinement/end_of_run/end_of_run_fixture.h"
#include "tests/support/files.h"

using namespace tessaro;

namespace {

constexpr int npts = 100;  // 20.0 .. 29.9, step 0.1
constexpr float fwhm = 0.3f;
constexpr float scale = 2.0f, lfac = 1.5f;

struct Refl {
  float pos, f2;
  int code = 0;
};

float gauss(float dx) { return 0.93943727f * std::exp(-2.7725887f * dx * dx / (fwhm * fwhm)) / fwhm; }

// Pattern 1, phase 1 (Gaussian peaks); YC = the peaks plus a flat
// background of 50, Y = 50 + factor(x) (YC - 50).
template <class F>
void load(const std::vector<Refl>& refl, F factor) {
  eor_test::allocate();
  run_control = Run_Control{};
  run_control.nph = 1;
  pattern_control = Pattern_Control{};
  pattern_control.thmin(1) = 20.0f;
  pattern_control.step(1) = 0.1f;
  pattern_control.thmax(1) = 29.9f;
  pattern_control.wdt(1) = 4.0f;
  pattern_control.ioc(1) = 1;
  pattern_control.npr(1) = 0;
  phase_control = Phase_Control{};
  phase_control.ph_contr(1)(1) = 1;
  for (auto& row : phase_state.npr) row.fill(0);
  pattern_parameters.clear();
  phase_pattern_parameters.clear();
  phase_pattern_parameters.value(1, 1, 1) = scale;
  background_flags = Background_Flags{};
  reflection_patterns = Reflection_Pattern_State{};
  for (auto& row : reflection_phases.nrefl) row.fill(0);
  reflection_phases.nrefl(1)(1) = static_cast<int>(refl.size());
  pattern_input.npts(1) = npts;
  pattern_input.const_step(1) = 1;
  phase_texts.name(1) = "NaCl";
  for (std::size_t j = 0; j < refl.size(); ++j) {
    const int r = static_cast<int>(j + 1);
    irefs(r, 1) = eor_test::pack(1, refl[j].code, r % 5, 1, 0);
    mlt(r, 1) = 6;
    refs_at(r, 1, 1) = fwhm;
    refs_at(r, 2, 1) = refl[j].pos;
    refs_at(r, 3, 1) = lfac;
    refs_at(r, 4, 1) = 2.0f;
    ff(r, 1) = refl[j].f2;
    corr(r, 1) = 1.0f;
  }
  float gmax = 0.0f;
  for (int i = 1; i <= npts; ++i) {
    const float x = 20.0f + 0.1f * static_cast<float>(i - 1);
    txv(i, 1) = x;
    bk(i, 1) = 50.0f;
    kr(i, 1) = 1 + eor_test::maxreflx;
    float net = 0.0f;
    for (const Refl& r : refl) {
      if (std::fabs(x - r.pos) <= 4.0f * fwhm) net += scale * lfac * r.f2 * gauss(x - r.pos) * 0.1f;
    }
    yc(i, 1) = 50.0f + net;
    y(i, 1) = 50.0f + factor(x) * net;
    gmax = std::max(gmax, y(i, 1));
  }
  pattern_input.ymax(1) = gmax;
}

struct Row {
  int no = 0, code = 0;
  float pos = 0, icalc = 0, iobs = 0, sigma = 0, f2 = 0;
};

// Runs the list with the listing on unit 7 and returns the listing.
std::vector<std::string> run_list() {
  rt::OpenOptions o;
  o.status = rt::OpenStatus::replace;
  o.action = rt::OpenAction::write;
  rt::open_unit(7, "list.out", o);
  r_factor_sums.clear();
  final_reflection_list(1, 1, 0.0f);
  rt::close_unit(7);
  return klvr_test::read_lines("list.out");
}

std::vector<Row> rows_of(const std::vector<std::string>& lines) {
  std::vector<Row> rows;
  for (const auto& l : lines) {
    std::istringstream in(l);
    Row r;
    int h, k, ll, mult;
    float hw, eta, d, c;
    if (in >> r.no >> r.code >> h >> k >> ll >> mult >> hw >> eta >> r.pos >> r.icalc >> r.iobs >> r.sigma >> r.f2 >>
        d >> c)
      rows.push_back(r);
  }
  return rows;
}

const std::vector<Refl> four{{22.0f, 1000.0f}, {24.0f, 500.0f}, {24.0f, 250.0f}, {27.0f, 100.0f}};

TEST(EndOfRunReflectionList, ObservedEqualToCalculatedGivesZeroR) {
  load(four, [](float) { return 1.0f; });
  const auto rows = rows_of(run_list());
  ASSERT_EQ(rows.size(), 4u);
  for (const Row& r : rows) {
    EXPECT_FLOAT_EQ(r.iobs, r.icalc) << r.no;
    EXPECT_NEAR(r.icalc, scale * lfac * four[static_cast<std::size_t>(r.no - 1)].f2, 1.0f) << r.no;
  }
  EXPECT_NEAR(r_factor_sums.bragg(1)(1), 0.0f, 1e-4f);
  EXPECT_NEAR(r_factor_sums.rf(1)(1), 0.0f, 1e-4f);
  EXPECT_NEAR(phase_pattern_state.r_bragg(1)(1), 0.0f, 1e-4f);
}

TEST(EndOfRunReflectionList, BraggRAndRfOfAUniformExcess) {
  // Y - b = 1.21 (YC - b): Iobs = 1.21 Icalc, |Fo| = 1.1 |Fc|.
  load(four, [](float) { return 1.21f; });
  const auto rows = rows_of(run_list());
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_NEAR(r_factor_sums.bragg(1)(1), 100.0f * 0.21f / 1.21f, 1e-3f);
  EXPECT_NEAR(r_factor_sums.rf(1)(1), 100.0f * 0.1f / 1.1f, 1e-3f);
  float sum_iobs = 0.0f;
  for (const Row& r : rows) {
    sum_iobs += r.iobs;
    // No variance: sigma = B |Iobs - Icalc| with B = Iobs / I0.
    const float i0 = scale * lfac * r.f2;
    EXPECT_NEAR(r.sigma, r.iobs / i0 * (r.iobs - r.icalc), 0.02f * r.sigma + 0.01f) << r.no;
  }
  EXPECT_NEAR(r_factor_sums.sum_iobs(1)(1), sum_iobs, 0.5f);
}

TEST(EndOfRunReflectionList, ReflectionWithoutLorentzFactorHasNoStructureFactor) {
  // The first reflection's beam cannot leave the sample (L = 0): it lists
  // no intensity and adds nothing to the sums, which stay those of the
  // other three.
  load(four, [](float) { return 1.21f; });
  refs_at(1, 3, 1) = 0.0f;
  const auto lines = run_list();
  for (const auto& l : lines) EXPECT_EQ(l.find("NaN"), std::string::npos) << l;
  const auto rows = rows_of(lines);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].icalc, 0.0f);
  EXPECT_EQ(rows[0].iobs, 0.0f);
  EXPECT_NEAR(r_factor_sums.bragg(1)(1), 100.0f * 0.21f / 1.21f, 1e-3f);
  EXPECT_NEAR(r_factor_sums.rf(1)(1), 100.0f * 0.1f / 1.1f, 1e-3f);
}

TEST(EndOfRunReflectionList, OverlappingReflectionsShareInTheirCalculatedRatio) {
  // An uneven excess over the pair at 24.0.
  load(four, [](float x) { return 1.0f + 0.5f * std::exp(-(x - 24.1f) * (x - 24.1f)); });
  const auto rows = rows_of(run_list());
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_GT(rows[1].iobs, rows[1].icalc * 1.2f);
  EXPECT_NEAR(rows[1].iobs / rows[2].iobs, rows[1].icalc / rows[2].icalc, 1e-3f);
}

TEST(EndOfRunReflectionList, VarianceEntersSigma) {
  load({{22.0f, 1000.0f}}, [](float) { return 1.0f; });
  for (int i = 1; i <= npts; ++i) var(i, 1) = y(i, 1);
  const auto rows = rows_of(run_list());
  // Iobs = Icalc: sigma = sqrt(V) Icalc, V = sum (w / D)^2 var over the
  // peak. For an isolated peak w / D = 1 / I0 wherever the net profile D
  // reaches 1e-6 of the largest count (elsewhere a point adds nothing), so
  // sigma = sqrt(sum of var over those points) Icalc / I0.
  float counts = 0.0f;
  for (int i = 1; i <= npts; ++i) {
    const float x = txv(i, 1);
    if (std::fabs(x - 22.0f) < 2.0f && yc(i, 1) - 50.0f >= 1.0e-6f * pattern_input.ymax(1)) counts += var(i, 1);
  }
  EXPECT_NEAR(rows[0].sigma, std::sqrt(counts) * rows[0].icalc / (scale * lfac * 1000.0f), 0.5f);
}

TEST(EndOfRunReflectionList, WhichReflectionsAreListedAndCounted) {
  // 19.0 is below Thmin (listed), 30.5 above Thmax (neither listed nor
  // counted), the code-2 reflection depends on Ioc.
  std::vector<Refl> refl{{19.0f, 100.0f}, {22.0f, 100.0f}, {23.0f, 100.0f, 2}, {30.5f, 100.0f}};
  struct Case {
    int ioc;
    std::vector<float> listed;
  };
  const std::vector<Case> cases{{1, {19.0f, 22.0f}}, {2, {19.0f, 22.0f, 23.0f}}, {0, {}}};
  for (const Case& c : cases) {
    load(refl, [](float) { return 1.1f; });
    pattern_control.ioc(1) = c.ioc;
    const auto rows = rows_of(run_list());
    ASSERT_EQ(rows.size(), c.listed.size()) << c.ioc;
    for (std::size_t j = 0; j < rows.size(); ++j) {
      EXPECT_FLOAT_EQ(rows[j].pos, c.listed[j]) << c.ioc;
      EXPECT_EQ(rows[j].no, static_cast<int>(j + 1)) << c.ioc;
    }
    // Ioc = 0 still sums: the same R as with Ioc = 1.
    EXPECT_NEAR(r_factor_sums.bragg(1)(1), 100.0f * 0.1f / 1.1f, 0.05f) << c.ioc;
  }
}

// A peak just below the measured range reaches the first points with its
// tail only, where the counts are three times the calculated ones: its
// share of them is a small fraction of its profile, its sigma a small
// fraction of its difference. It is listed, but the phase's sums (Bragg R,
// Chi2 of the intensities, sum of Iobs, RF) are those of the reflection in
// range alone, in 2theta and in time of flight; a peak above the range is
// not listed either.
TEST(EndOfRunReflectionList, PeaksOutsideTheMeasuredRangeTakeNoPartInTheSums) {
  const auto counts = [](float x) { return x < 20.5f ? 3.0f : 1.1f; };
  struct Case {
    const char* name;
    std::function<void()> geometry;
    std::size_t position_word;  // the word of the row that holds the position (Icalc, Iobs follow)
  };
  const auto tof = [] {
    pattern_control.uni(1) = 1;
    pattern_control.npr(1) = 9;
    for (int r = 1; r <= 3; ++r) {
      refs_at(r, 5, 1) = 50.0f;
      refs_at(r, 6, 1) = 50.0f;
      halfg(r, 1) = (fwhm / 2.3548f) * (fwhm / 2.3548f);
    }
  };
  const std::vector<Case> cases{{"2theta", [] {}, 8}, {"time of flight", tof, 7}};
  // Position, Icalc and Iobs of the listed rows.
  const auto listed = [](const std::vector<std::string>& lines, std::size_t at) {
    std::vector<std::array<float, 3>> rows;
    for (const auto& l : lines) {
      std::istringstream in(l);
      std::vector<std::string> w;
      for (std::string t; in >> t;) w.push_back(t);
      if (w.size() > at + 2 && std::isdigit(static_cast<unsigned char>(w[0][0])) &&
          l.find("Pattern#") == std::string::npos)
        rows.push_back({std::stof(w[at]), std::stof(w[at + 1]), std::stof(w[at + 2])});
    }
    return rows;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    load({{22.0f, 100.0f}}, counts);
    c.geometry();
    run_list();
    const float bragg = r_factor_sums.bragg(1)(1), chi2 = r_factor_sums.second(1)(1);
    const float io = r_factor_sums.sum_iobs(1)(1), rf = r_factor_sums.rf(1)(1);
    ASSERT_GT(chi2, 0.0f);
    load({{19.6f, 100.0f}, {22.0f, 100.0f}, {30.2f, 100.0f}}, counts);
    c.geometry();
    const auto rows = listed(run_list(), c.position_word);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_FLOAT_EQ(rows[0][0], 19.6f);
    EXPECT_GT(rows[0][2], 1.5f * rows[0][1]);
    EXPECT_FLOAT_EQ(r_factor_sums.second(1)(1), chi2);
    EXPECT_FLOAT_EQ(r_factor_sums.bragg(1)(1), bragg);
    EXPECT_FLOAT_EQ(r_factor_sums.sum_iobs(1)(1), io);
    EXPECT_FLOAT_EQ(r_factor_sums.rf(1)(1), rf);
  }
}

TEST(EndOfRunReflectionList, HeaderRepeatsBeforeThe61stRow) {
  std::vector<Refl> refl;
  for (int j = 0; j < 65; ++j) refl.push_back({20.5f + 0.13f * static_cast<float>(j), 10.0f});
  load(refl, [](float) { return 1.0f; });
  const auto lines = run_list();
  std::vector<std::size_t> headers;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind("   No.  Code", 0) == 0) headers.push_back(i);
  }
  ASSERT_EQ(headers.size(), 2u);
  EXPECT_EQ(lines[headers[1] - 1], "");
  EXPECT_EQ(lines[headers[1] + 1], "");
  EXPECT_EQ(rows_of({lines[headers[1] + 2]}).at(0).no, 61);
  EXPECT_EQ(rows_of({lines[headers[1] - 2]}).at(0).no, 60);
  EXPECT_EQ(lines[headers[0]],
            "   No.  Code     H   K   L  Mult      Hw      ETA/M    2theta/TOF     Icalc       Iobs      Sigma     "
            "StrFactor^2    d-hkl       CORR");
  // The phase banner.
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], " " + std::string(110, '-'));
  EXPECT_EQ(lines[2], " Pattern#  1 Phase No:   1 Phase name: NaCl                          ");
}

TEST(EndOfRunReflectionList, NoReflectionInRangeWarnsAndLeavesRZero) {
  std::vector<std::string> boxes;
  Sink_Bodies b;
  b.stop_warning = [&](std::string_view t, std::int32_t stop) {
    boxes.push_back(std::string(t) + "|" + std::to_string(stop));
  };
  install_sink_bodies(b);
  load({{31.0f, 100.0f}}, [](float) { return 1.0f; });
  run_list();
  reset_sink_bodies();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "Sum(Iobs)=0: have you really reflections?|0");
  EXPECT_EQ(r_factor_sums.bragg(1)(1), 0.0f);
  EXPECT_EQ(r_factor_sums.sum_iobs(1)(1), 1.0f);
}

TEST(EndOfRunReflectionList, LastPointWidthIsThatOfTheStepBefore) {
  load(four, [](float) { return 1.0f; });
  EXPECT_FLOAT_EQ(point_width(npts, 1), txv(npts, 1) - txv(npts - 1, 1));
  EXPECT_FLOAT_EQ(point_width(1, 1), txv(2, 1) - txv(1, 1));
  // A reflection at the last point weighs its profile with that width
  // instead of reading past the pattern.
  load({{29.9f, 100.0f}}, [](float) { return 1.0f; });
  const auto rows = rows_of(run_list());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_GT(rows[0].icalc, 0.0f);
  EXPECT_TRUE(std::isfinite(rows[0].sigma));
}

}  // namespace

// Intensities too wide for their eleven columns (a scale factor or a count
// of a thousand million) are written by their exponent in those columns.
TEST(EndOfRunReflectionList, IntensitiesTooWideForTheirColumnsKeepThemByTheirExponent) {
  load({{22.0f, 1000.0f}, {25.0f, 4.0e9f}}, [](float) { return 1.0f; });
  const auto lines = run_list();
  const auto rows = rows_of(lines);
  ASSERT_EQ(rows.size(), 2u);
  std::vector<std::string> listed;
  for (const auto& l : lines)
    if (rows_of({l}).size() == 1) listed.push_back(l);
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[1].size(), listed[0].size());
  EXPECT_EQ(listed[1].find('*'), std::string::npos) << listed[1];
  EXPECT_NE(listed[1].find("E+10"), std::string::npos) << listed[1];
  // The same share-out as the small reflection's, a million times larger.
  EXPECT_NEAR(rows[1].icalc / rows[0].icalc, 4.0e6, 4.0e6 * 1e-3);
  EXPECT_NEAR(rows[1].iobs / rows[1].icalc, 1.0, 1e-3);
  EXPECT_EQ(listed[0].find("E+"), std::string::npos) << listed[0];
}

TEST(EndOfRunReflectionList, TimeOfFlightDecayTooWideForItsColumnsKeepsThemByItsExponent) {
  // Layout 7 (time of flight, profile 9) ends with d, alpha and beta in
  // f10.6; an alpha interpolated from a table in the thousands.
  load({{22.0f, 1000.0f}, {25.0f, 500.0f}}, [](float) { return 1.0f; });
  pattern_control.uni(1) = 1;
  pattern_control.npr(1) = 9;
  for (int r = 1; r <= 2; ++r) {
    refs_at(r, 5, 1) = r == 1 ? 0.3f : 20000.0f;
    refs_at(r, 6, 1) = 0.04f;
  }
  const auto lines = run_list();
  std::vector<std::string> listed;
  for (const auto& l : lines)
    if (l.size() > 100 && l.find("NaCl") == std::string::npos && l.find("0.040000") != std::string::npos)
      listed.push_back(l);
  ASSERT_EQ(listed.size(), 2u) << klvr_test::read_file("list.out");
  EXPECT_EQ(listed[1].size(), listed[0].size());
  EXPECT_EQ(listed[0].substr(listed[0].size() - 20), "  0.300000  0.040000");
  EXPECT_EQ(listed[1].substr(listed[1].size() - 20), "  2.00E+04  0.040000");
}
