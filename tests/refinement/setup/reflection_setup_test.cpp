// ctest-labels: golden oracle
// The reflection stage of each phase in each pattern: the source by Cry and
// Irf, the calculated-pattern range, the listing and the Lorentz factor;
// the per-pattern capacity check and the flipping-ratio rescaling.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "refinement/reflections/reflection_lists.h"
#include "tests/refinement/reflections/reflections_test_support.h"
#include "tests/refinement/setup/s2_test_support.h"
#include "tests/support/oracle.h"

using namespace tessaro;
using s2_test::finish;
using s2_test::has_line;
using s2_test::has_text;

namespace {

// Doubles of the integrated-intensity readers: they record the call and
// add one reflection.
std::vector<std::string> reader_calls;
// Writes the count as 1 instead of adding to it, whatever was there before. The indices are
// swapped against the arguments: n is the pattern and p the phase, so a call logged as "intensity
// 1 2" fills nrefl(2)(1). laue_double only logs its call and leaves the count alone.
void intensity_double(int n, int p) {
  reader_calls.push_back("intensity " + std::to_string(n) + " " + std::to_string(p));
  reflection_phases.nrefl(p)(n) = 1;
}
void laue_double(int n, int p) { reader_calls.push_back("laue " + std::to_string(n) + " " + std::to_string(p)); }

// An X-ray pattern of NaCl between 20 and 60 degrees.
void xray_nacl() {
  // Resets the global state, so it has to run before the assignments below and before a test's own
  // settings, which it would otherwise wipe.
  s2_test::start_run(1, 3000, 100);
  reflections_test::install_doubles();
  auto& pc = pattern_control;
  // start_run leaves job at 1, and add_phase copies the pattern's job into job_phase. The zero
  // must therefore be set before add_nacl, or the phase would keep the value 1.
  pc.job(1) = 0;
  pc.uni(1) = 0;
  pc.thmin(1) = 20.0f;
  pc.thmax(1) = 60.0f;
  pc.step(1) = 0.02f;
  pc.wdt(1) = 8.0f;
  pc.lambda1(1) = 1.5406f;
  pc.cthm(1) = 0.8f;
  s2_test::add_nacl();
  phase_pattern_parameters.value(1, 3, 1) = 0.02f;
  phase_pattern_parameters.value(1, 4, 1) = -0.02f;
  phase_pattern_parameters.value(1, 5, 1) = 0.01f;
  setup_hooks.read_intensity_file = intensity_double;
  setup_hooks.read_laue_intensities = laue_double;
  // The log outlives a single run. Emptying it here lets a loop over cases compare it with the
  // calls of its own case only.
  reader_calls.clear();
}

// Reflections 1 .. count of pattern n with indices from the row number.
void fill_rows(int n, int first, int last) {
  // Both ends are included. Rows belong to the pattern and not to a phase, so one call can fill
  // the consecutive rows of several phases. Row 1 gets indices 1 1 1, row 61 gets 5 1 1.
  for (int r = first; r <= last; ++r) {
    int word = 0;
    pack_reflection(r % 7, r % 5, r % 3, 1, 1, word);
    irefs(r, n) = word;
    mlt(r, n) = 6;
    ihkl(r, n) = 2;
    // Columns 1 to 6 hold 1.5 to 6.5, so each printed number shows which column it came from.
    // Column 3, the Lorentz factor, is 3.5.
    for (int j = 1; j <= 6; ++j) refs_at(r, j, n) = static_cast<float>(j) + 0.5f;
    halfl(r, n) = 0.1f;
    halfg(r, n) = 0.2f;
    gam(r, n) = 0.3f;
  }
}

}  // namespace

// Each case starts from a fresh run and is judged by two traces: the generator's lines on the
// screen and the log of the reader doubles.
TEST(SetupReflections, SourceBySelectorAndRefinementFlag) {
  struct Case {
    int irf;
    int use_flag;
    bool generated;      // the generator's lines and a list
    std::string reader;  // a double called, or empty
  };
  const std::vector<Case> cases = {
      {0, 1, true, ""},
      {-1, 1, true, ""},
      {0, 0, false, ""},
      {4, 1, false, "intensity 1 1"},
      {-4, 0, false, "intensity 1 1"},  // excluded patterns still read intensities
  };
  for (const auto& c : cases) {
    xray_nacl();
    phase_control.irf(1)(1) = c.irf;
    // Must follow xray_nacl, since start_run switches every pattern on again.
    control_file_head.pattern_use_flag(1) = c.use_flag;
    obtain_reflections(1, 1);
    finish();
    EXPECT_EQ(has_text(s2_test::screen, "Generating reflections for pattern:       1"), c.generated) << c.irf;
    EXPECT_EQ(has_text(s2_test::screen, "                          Phase number:       1"), c.generated) << c.irf;
    if (c.irf == 0) {
      // 111, 200, 220, 311 and 222 lie between 20 and 60 degrees.
      int main = 0;
      // Counts only entries of component 1. With a = 5.64 and wavelength 1.5406, 111 falls near
      // 27.4 degrees and 222 near 56.5, while the next line, 400, falls near 66.2 and is outside
      // the range. That gives five.
      for (int r = 1; r <= reflection_phases.nrefl(1)(1); ++r) main += unpack_reflection(irefs(r, 1)).component == 1;
      EXPECT_EQ(main, c.generated ? 5 : 0);
    }
    // Comparing the whole log also proves that no second reader was called and that the generator
    // cases called none.
    EXPECT_EQ(reader_calls, c.reader.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.reader});
  }
  // Laue data read their own way.
  xray_nacl();
  // The same selector as the intensity case above; only uni = 10 sends the call to the Laue
  // reader.
  phase_control.irf(1)(1) = 4;
  pattern_control.uni(1) = 10;
  obtain_reflections(1, 1);
  finish();
  EXPECT_EQ(reader_calls, std::vector<std::string>{"laue 1 1"});
}

TEST(SetupReflections, ReflectionFileOnlyForRefinedPatterns) {
  // The selector -1 is absent because it generates its list, as the table of the first test shows.
  for (int irf : {1, 2, -2, 3, -3}) {
    xray_nacl();
    phase_control.irf(1)(1) = irf;
    control_file_head.pattern_use_flag(1) = 0;
    obtain_reflections(1, 1);  // no file is opened for an excluded pattern
    finish();
    EXPECT_FALSE(has_text(s2_test::screen, "Reading reflections")) << irf;
    EXPECT_EQ(reflection_phases.nrefl(1)(1), 0);
  }
}

TEST(SetupReflections, IllegalSelectorStops) {
  for (int irf : {5, -5, 7}) {
    xray_nacl();
    phase_control.irf(1)(1) = irf;
    // throw_on_stop turns a program stop into an exception, and the stop_warning sink has stored
    // the text by then. The sink adds no " => " prefix, so the last screen line equals the bare
    // stop text.
    EXPECT_THROW(obtain_reflections(1, 1), rt::ProgramStopped) << irf;
    finish();
    ASSERT_FALSE(s2_test::screen.empty());
    EXPECT_EQ(s2_test::screen.back(), " Illegal IRF value ");
  }
}

// Calls the stage twice on the same state, with the pattern excluded: widths and cell must be
// brought up to date even when no reflections are made.
TEST(SetupReflections, WidthsAndCellMadeCurrent) {
  xray_nacl();
  phase_pattern_parameters.value(1, 43, 1) = 0.5f;
  phase_pattern_parameters.value(1, 15, 1) = 0.07f;
  phase_state.npr(1)(1) = 7;
  // add_nacl stored 5.64 both here and in phase_cells. Changing only this copy shows that the
  // stage rebuilds phase_cells from the cell parameters of the pattern.
  phase_pattern_state.cell_parameters(1)(1)[0] = 5.70f;  // refined a of the phase in this pattern
  control_file_head.pattern_use_flag(1) = 0;
  obtain_reflections(1, 1);
  EXPECT_EQ(phase_setup_state.width_uvw2(1)[0], 0.02f);  // no separate second-wavelength widths
  EXPECT_EQ(phase_setup_state.width_xy(1)[0], 0.07f);
  EXPECT_FLOAT_EQ(phase_cells(1).lengths(1), 5.70f);
  // With this flag at 1 the second-wavelength width comes from slot 43 (0.5). With the flag unset,
  // the first call took it from slot 3 (0.02).
  control_file_head.ratio_negative(1) = 1;
  obtain_reflections(1, 1);
  finish();
  EXPECT_EQ(phase_setup_state.width_uvw2(1)[0], 0.5f);
}

TEST(SetupReflections, CalculatedPatternRange) {
  struct Case {
    const char* what;
    float t1, t2;                 // range given
    std::vector<float> excluded;  // low, high pairs
    float want1, want2;
  };
  // The data run from 20 to 60. The range 30.0 to 30.1 is only 0.1 wide, below 1% of 30.1, so it
  // is dropped for the data range. The region 0 to 22 then covers the lower end and moves it to
  // 22, and 58 to 180 moves the upper end to 58. The region 40 to 41 touches neither end and
  // changes nothing.
  const std::vector<Case> cases = {
      {"inside the data range", 25.0f, 55.0f, {}, 25.0f, 55.0f},
      {"wider than the data", 10.0f, 100.0f, {}, 20.0f, 60.0f},
      {"unset", 0.0f, 0.0f, {}, 20.0f, 60.0f},
      {"narrower than 1% of the top: the data range cut by the end regions",
       30.0f,
       30.1f,
       {0.0f, 22.0f, 40.0f, 41.0f, 58.0f, 180.0f},
       22.0f,
       58.0f},
      {"regions inside the range leave it", 30.0f, 30.1f, {25.0f, 26.0f}, 20.0f, 60.0f},
  };
  for (const auto& c : cases) {
    xray_nacl();
    control_file_head.pattern_use_flag(1) = 0;
    tail_state.th1_tof1(1) = c.t1;
    tail_state.th2_tof2(1) = c.t2;
    pattern_control.nex(1) = static_cast<int>(c.excluded.size() / 2);
    for (std::size_t k = 0; k < c.excluded.size() / 2; ++k) {
      // The region number comes first and the pattern second, both from 1: the pair at k = 0
      // becomes region 1.
      control_file_head.exc_low(static_cast<int>(k) + 1, 1) = c.excluded[2 * k];
      control_file_head.exc_high(static_cast<int>(k) + 1, 1) = c.excluded[2 * k + 1];
    }
    obtain_reflections(1, 1);
    finish();
    EXPECT_EQ(tail_state.th1_tof1(1), c.want1) << c.what;
    EXPECT_EQ(tail_state.th2_tof2(1), c.want2) << c.what;
  }
}

TEST(SetupReflections, ListingHeadersEverySixtyAcrossPhases) {
  s2_test::start_run(1, 200, 10);
  run_control.nph = 2;
  pattern_control.ls1(1) = 1;
  reflection_phases.nrefl(1)(1) = 50;
  reflection_phases.nrefl(2)(1) = 20;
  // Phase 1 owns rows 1 to 50 and phase 2 rows 51 to 70, so finish_reflections has to find where a
  // phase starts from the counts of the phases before it.
  fill_rows(1, 1, 70);
  finish_reflections(1, 1);
  finish_reflections(2, 1);
  const auto lines = finish();
  const std::string head =
      "1No.  Code    H   K   L   Mult       Hw     2theta/TOF       L-factor    d-spacing      TOF_alpha      TOF_Beta";
  std::vector<int> heads;
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i] == head) heads.push_back(static_cast<int>(i));
  // One header before reflection 1 and one before 61, inside the second phase.
  ASSERT_EQ(heads.size(), 2u);
  // A header is followed by one blank line and then the rows. Row 1 is thus at heads[0] + 2, row
  // 51 fifty lines further down, and row 61 at heads[1] + 2.
  EXPECT_EQ(lines[static_cast<std::size_t>(heads[0]) + 1], "");
  EXPECT_EQ(lines[static_cast<std::size_t>(heads[1]) + 2].substr(0, 5), "   61");
  // The second phase's numbers continue from the first's count.
  EXPECT_EQ(lines[static_cast<std::size_t>(heads[0]) + 2 + 50].substr(0, 5), "   51");
  // r = 1: h k l = 1 1 1, Mult 6, the Lorentz factor before the multiplicity.
  EXPECT_EQ(
      lines[2],
      "    1   1      1   1   1     6       1.500       2.500        3.5000        4.5000        5.5000        6.5000");
  // The stored factor ends as 3.5 * 6 = 21 although the listing shows 3.5, so a row is printed
  // before it is multiplied. Checking all 70 rows also shows that the second call did not multiply
  // the first phase's rows again.
  for (int r = 1; r <= 70; ++r) EXPECT_FLOAT_EQ(refs_at(r, 3, 1), 3.5f * 6.0f) << r;
}

TEST(SetupReflections, ListingLayoutsByProfileAndVectors) {
  struct Case {
    int npr, nvk;
    std::string head, row;
  };
  // Profile 5 prints columns 5 and 6 of the row, while profile 7 prints halfl, halfg and gam in
  // their place. A nonzero nvk adds the IVK column, which shows the 2 that fill_rows put into
  // ihkl.
  const std::vector<Case> cases = {
      {5, 2,
       "(1No.  Code    H   K   L  IVK    Mult      Hw      2theta/TOF       L-factor    d-spacing      TOF_alpha      "
       "TOF_Beta",
       "    1   1      1   1   1     2    6       1.500       2.500        3.5000        4.5000        5.5000        "
       "6.5000"},
      {7, 0, "1No.  Code    H   K   L   Mult      Hw    2theta/TOF       L-factor       HWL       HWG     ETA ",
       "    1   1      1   1   1     6       1.500       2.500        3.5000   0.100   0.200   0.300"},
      {7, 1, "1No.  Code    H   K   L  IVK    Mult     Hw     2theta/TOF       L-factor       HwL       HwG     ETA ",
       "    1   1      1   1   1    2     6       1.500       2.500        3.5000   0.100   0.200   0.300"},
  };
  for (const auto& c : cases) {
    s2_test::start_run(1, 20, 10);
    run_control.nph = 1;
    pattern_control.ls1(1) = 1;
    pattern_control.npr(1) = c.npr;
    phase_control.nvk(1) = c.nvk;
    reflection_phases.nrefl(1)(1) = 1;
    fill_rows(1, 1, 1);
    finish_reflections(1, 1);
    const auto lines = finish();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], c.head);
    EXPECT_EQ(lines[2], c.row);
  }
}

TEST(SetupReflections, NumbersFromTenThousandKeepTheirDigits) {
  s2_test::start_run(1, 10001, 10);
  run_control.nph = 1;
  pattern_control.ls1(1) = 1;
  reflection_phases.nrefl(1)(1) = 10001;
  fill_rows(1, 9999, 10001);
  // Gives the earlier rows a valid packed word by copying that of row 9999, which fill_rows must
  // already have written.
  for (int r = 1; r < 9999; ++r) irefs(r, 1) = irefs(9999, 1);
  finish_reflections(1, 1);
  const auto lines = finish();
  std::vector<std::string> tail;
  // rfind with position 0 matches only at the start of a line, so the same digits further along a
  // row are not picked up.
  for (const auto& l : lines)
    if (l.rfind(" 9999 ", 0) == 0 || l.rfind(" 10000", 0) == 0 || l.rfind(" 10001", 0) == 0) tail.push_back(l);
  ASSERT_EQ(tail.size(), 3u);
  for (const auto& l : lines) EXPECT_EQ(l.find("****"), std::string::npos) << l;
  // 9999 keeps the four columns; 10000 takes five, the rest of the line one
  // column to the right.
  EXPECT_EQ(tail[0].substr(0, 9), " 9999   1");
  EXPECT_EQ(tail[1].substr(0, 10), " 10000   1");
  EXPECT_EQ(tail[1].size(), tail[0].size() + 1);
}

TEST(SetupReflections, CapacityCheckAndProfileMatchingSelector) {
  s2_test::start_run(1, 100, 100);
  s2_test::add_nacl();
  // Phase 2 has jbt = 2 and selector 0, the combination that the check turns into selector 2.
  // Phase 1 has jbt = 0 and must keep its 0.
  s2_test::add_phase(2, "P 1", 4, 4, 4, 90, 90, 90, {}, {1}, 2);
  phase_control.irf(2)(1) = 0;
  reflection_phases.nrefl(1)(1) = 30;
  reflection_phases.nrefl(2)(1) = 10;
  reflection_phases.nobs(1)(1) = 9;
  pattern_input.npts(1) = 50;  // 100 - 40 - 9 = 51 > 50: room left
  check_pattern_reflections(1);
  EXPECT_EQ(phase_control.irf(2)(1), 2);
  EXPECT_EQ(phase_control.irf(1)(1), 0);
  // One point more than before reaches the limit exactly: equality already stops the program.
  pattern_input.npts(1) = 51;  // 51 <= 51: full
  EXPECT_THROW(check_pattern_reflections(1), rt::ProgramStopped);
  finish();
  EXPECT_EQ(s2_test::screen.back(), " Too many reflections or too many points! ");
}

namespace {
float simulated_ratio = 1.0f;
// The hook receives no case data, so the ratio comes through simulated_ratio, which must be set
// before check_pattern_reflections runs. Every phase gets the same value.
void ratios_double(int, Per_Phase<float>& r) { r.fill(simulated_ratio); }
}  // namespace

TEST(SetupReflections, FlippingRatioRescaling) {
  struct Case {
    const char* what;
    float ratio;
    int jbt;
    bool scale_refined;
    float want_scale, want_moment;  // refined scale (slot 1 or 3) and refined moment (slot 6)
  };
  const float root16 = std::sqrt(1.6f);
  // A ratio of 1.5 is still within bounds and changes nothing. Beyond that, a refined scale of 2.0
  // becomes 2.0 * 1.6 = 3.2 or 2.0 * 0.4 = 0.8. With a fixed scale the magnetic phase changes its
  // moment instead, by the square root (about 1.265), because magnetic intensity goes with the
  // square of the moment.
  const std::vector<Case> cases = {
      {"within 50%", 1.5f, 0, true, 2.0f, 1.0f},
      {"1.6 multiplies refined scales", 1.6f, 0, true, 3.2f, 1.0f},
      {"0.4 multiplies refined scales", 0.4f, 0, true, 0.8f, 1.0f},
      {"no ratio: the model is kept", 0.0f, 0, true, 2.0f, 1.0f},
      {"negative ratio: the model is kept", -1.0f, 10, false, 2.0f, 1.0f},
      {"magnetic phase with a fixed scale: moments by the root", 1.6f, 1, false, 2.0f, root16},
      {"magnetic phase with a refined scale keeps all", 1.6f, 1, true, 2.0f, 1.0f},
  };
  for (const auto& c : cases) {
    s2_test::start_run(1, 100, 100);
    s2_test::add_phase(1, "P 1", 4, 4, 4, 90, 90, 90, {{"Fe1", "MFE3", 0, 0, 0, 0, 1, 1}}, {1}, c.jbt);
    phase_control.irf(1)(1) = 4;
    run_control.nref_par = 3;
    auto& ppp = phase_pattern_parameters;
    ppp.value(1, 1, 1) = 2.0f;
    ppp.value(1, 3, 1) = 2.0f;
    ppp.value(1, 4, 1) = 2.0f;  // fixed
    // A parameter number of 0 marks the value as fixed. Slot 3 keeps number 2 in every case, so it
    // remains refined when the scale is not.
    ppp.number(1, 1, 1) = c.scale_refined ? 1 : 0;
    ppp.number(1, 3, 1) = 2;
    // add_phase fills only atom slots 1 to 5, so the moments are set here. Slot 6 carries a
    // parameter number and may be rescaled; slot 7 has none and must stay at 1.
    atom_parameters.value(1, 6) = 1.0f;
    atom_parameters.number(1, 6) = 3;
    atom_parameters.value(1, 7) = 1.0f;  // fixed moment
    simulated_ratio = c.ratio;
    setup_hooks.simulate_flipping_ratios = ratios_double;
    check_pattern_reflections(1);
    const auto lines = finish();
    EXPECT_FLOAT_EQ(ppp.value(1, c.scale_refined ? 1 : 3, 1), c.want_scale) << c.what;
    EXPECT_EQ(ppp.value(1, 4, 1), 2.0f) << c.what;
    EXPECT_FLOAT_EQ(atom_parameters.value(1, 6), c.want_moment) << c.what;
    EXPECT_EQ(atom_parameters.value(1, 7), 1.0f) << c.what;
    const bool warned = has_text(lines, "no flipping ratio for phase  1");
    // Written as a negated comparison so that zero and negative ratios both expect the warning.
    EXPECT_EQ(warned, !(c.ratio > 0.0f)) << c.what;
  }
  // The hook is global, so clearing it keeps the double out of tests that run later in the same
  // process.
  setup_hooks.simulate_flipping_ratios = nullptr;
}

TEST(SetupReflections, FlippingRatiosOnlyForOneIntensityPattern) {
  struct Case {
    const char* what;
    int npatt, uni, cry;
    bool domains;
  };
  // Each row breaks one condition of a run that would otherwise be rescaled: a single pattern, no
  // Laue data, no domain fractions, Cry 0.
  const std::vector<Case> cases = {
      {"two patterns", 2, 0, 0, false},
      {"Laue data", 1, 10, 0, false},
      {"domain fractions refined", 1, 0, 0, true},
      {"intensities generated (Cry 4)", 1, 0, 4, false},
  };
  for (const auto& c : cases) {
    s2_test::start_run(c.npatt, 100, 100);
    s2_test::add_phase(1, "P 1", 4, 4, 4, 90, 90, 90, {}, {1});
    phase_control.irf(1)(1) = 4;
    pattern_control.uni(1) = c.uni;
    run_control.cry = c.cry;
    phase_state.domains_present = c.domains;
    phase_pattern_parameters.value(1, 1, 1) = 2.0f;
    phase_pattern_parameters.number(1, 1, 1) = 1;
    // Far outside the 50% band: if the rescaling ran, the refined scale would become 6.0 instead
    // of staying at 2.0.
    simulated_ratio = 3.0f;
    setup_hooks.simulate_flipping_ratios = ratios_double;
    check_pattern_reflections(1);
    finish();
    EXPECT_EQ(phase_pattern_parameters.value(1, 1, 1), 2.0f) << c.what;
  }
  setup_hooks.simulate_flipping_ratios = nullptr;
}

// Pools the listings of four layouts and looks up each golden line among them. Neither the order
// nor extra lines matter, so rows 2 to 9999, which are never filled, do no harm.
TEST(SetupReflections, RowsMatchTheGfortranGolden) {
  std::vector<std::string> got;
  for (int npr : {5, 7})
    for (int nvk : {0, 1}) {
      s2_test::start_run(1, 10000, 10);
      run_control.nph = 1;
      pattern_control.ls1(1) = 1;
      pattern_control.npr(1) = npr;
      phase_control.nvk(1) = nvk;
      // Only one layout needs the long list, to reach the five-digit number; the others print a
      // single row.
      const int n = npr == 5 && nvk == 0 ? 10000 : 1;
      reflection_phases.nrefl(1)(1) = n;
      fill_rows(1, 1, 1);
      if (n > 1) fill_rows(1, n, n);
      finish_reflections(1, 1);
      for (const auto& l : finish()) got.push_back(l);
    }
  const auto want = s2_test::golden("reflections");
  for (const auto& l : want) {
    // gfortran's I4 fills the number 10000 with asterisks: that row must not
    // come out; its I5 form must.
    if (l.find("****") != std::string::npos) EXPECT_FALSE(has_line(got, l)) << "[" << l << "]";
    else
      EXPECT_TRUE(has_line(got, l)) << "[" << l << "]";
  }
}

TEST(SetupReflections, LargeTriclinicListAgainstGemmi) {
  // A triclinic cell of about 1420 A^3 limited to d > 0.65 A holds more
  // than 10000 unique reflections: the listing numbers them all.
  s2_test::start_run(1, 20000, 100);
  reflections_test::install_doubles();
  auto& pc = pattern_control;
  pc.job(1) = 0;
  pc.uni(1) = 0;
  pc.thmin(1) = 1.0f;
  // At wavelength 0.8 this angle reaches d of about 0.62, beyond the 0.65 limit, so the d limit
  // and not the angle ends the list. The lower angle of 1 degree corresponds to about 46 A, longer
  // than any cell edge, so no low-order reflection is lost.
  pc.thmax(1) = 80.0f;
  pc.step(1) = 0.02f;
  pc.wdt(1) = 8.0f;
  pc.lambda1(1) = 0.8f;
  pc.lambda2(1) = 0.0f;
  pc.ls1(1) = 1;
  // The expected size follows from the reciprocal sphere: 4.19 * 1422 / 0.65^3 is about 21700
  // lattice points, and the inversion centre halves them to roughly 10800. That fits within the
  // 20000 rows allocated above.
  s2_test::add_phase(1, "P -1", 11.2f, 11.25f, 11.3f, 88.0f, 91.0f, 92.0f, {});
  phase_parameters.dlim(1)(1) = 0.65f;
  phase_pattern_parameters.value(1, 5, 1) = 0.01f;
  obtain_reflections(1, 1);
  finish_reflections(1, 1);
  const auto lines = finish();
  // The arguments repeat the cell, the d limit and the group given above; a change to either side
  // must be made to both.
  const auto res = klvr_test::run_python("tests/refinement/setup/oracles/phase_reflection_count.py",
                                         {"11.2", "11.25", "11.3", "88", "91", "92", "0.65", "P", "-1"});
  ASSERT_EQ(res.status, 0) << res.err;
  const int want = std::stoi(res.out);
  // Guards the purpose of the test: with 10000 reflections or fewer, the numbering would hardly
  // reach five digits.
  ASSERT_GT(want, 10000);
  EXPECT_EQ(reflection_phases.nrefl(1)(1), want);
  // Every row number in order, none filled with asterisks.
  int expected = 1;
  for (const auto& l : lines) {
    EXPECT_EQ(l.find("****"), std::string::npos) << l;
    // Headers start with "1" and blank lines are short, so only rows pass this filter.
    if (l.size() > 100 && l[0] == ' ' && l.find("2theta") == std::string::npos) {
      // Six characters hold a blank and up to five digits. For shorter numbers the sixth is a
      // blank, where stoi stops reading: " 9999 " gives 9999.
      EXPECT_EQ(std::stoi(l.substr(0, 6)), expected) << l;
      ++expected;
    }
  }
  // The counter ends one past the last row, so this also catches a listing that breaks off early,
  // which the check inside the loop would miss.
  EXPECT_EQ(expected - 1, want);
}
