// The reflection files of a simulated pattern (no share-out, so every
// value follows from the state): each .hkl and .fou layout against golden
// files written by gfortran with the layouts' formats, and the per-phase
// file of profile-matching phases.
// ctest-labels: golden
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/units.h"
#include "refinement/end_of_run/end_of_run.h"
#include "tests/refinement/end_of_run/end_of_run_fixture.h"
#include "tests/support/files.h"

using namespace tessaro;

namespace {

// Rebuilds the global state of pattern 1, phase 1 with three reflections. It replaces the pattern
// and phase controls, so a test must set its own options after this call. The grid is 160 points
// from 10.0 by 0.5, so the last abscissa is 10.0 + 0.5 * 159 = 89.5.
void load() {
  eor_test::allocate();
  run_control = Run_Control{};
  run_control.nph = 1;
  pattern_control = Pattern_Control{};
  pattern_control.job(1) = 2;
  pattern_control.thmin(1) = 10.0f;
  pattern_control.step(1) = 0.5f;
  pattern_control.thmax(1) = 90.0f;
  pattern_control.wdt(1) = 4.0f;
  pattern_control.lambda1(1) = 1.5406f;
  phase_control = Phase_Control{};
  phase_control.ph_contr(1)(1) = 1;
  for (auto& row : phase_state.npr) row.fill(0);
  phase_state.sg_symbol(1) = "F m -3 m";
  phase_state.atz(1) = 233.77f;
  phase_texts.name(1) = "NaCl";
  phase_pattern_state.cell_parameters(1)(1) = {5.6402f, 5.6402f, 5.6402f, 90.0f, 90.0f, 90.0f};
  pattern_parameters.clear();
  phase_pattern_parameters.clear();
  phase_pattern_parameters.value(1, 1, 1) = 2.0f;
  propagation_vectors.clear();
  propagation_vectors.value(1, 1, 1) = 0.5f;
  propagation_vectors.value(3, 1, 1) = 0.25f;
  for (auto& row : reflection_phases.nrefl) row.fill(0);
  reflection_phases.nrefl(1)(1) = 3;
  reflection_patterns = Reflection_Pattern_State{};
  pattern_input.npts(1) = 160;
  pattern_input.const_step(1) = 1;
  pattern_input.numor(1) = 1234;
  pattern_input.tsamp(1) = 295.5f;
  for (int i = 1; i <= 160; ++i) txv(i, 1) = 10.0f + 0.5f * static_cast<float>(i - 1);
  struct R {
    int h, k, l, code, mult, icod, ivk;
    float pos, d, f2, fw, a, b, phi;
  };
  // The rows differ on purpose: the second has ivk and icod 1, a negative A part and a phase
  // angle, the third has code 0. Together they show signs, satellite columns and code selection in
  // one short file. A changed value here changes the expected golden text.
  const R rows[3] = {{1, 1, 1, 1, 8, 0, 0, 27.37f, 3.2563f, 5.408f, 0.12f, 2.3255f, 0.0f, 0.0f},
                     {2, 0, 0, 1, 6, 1, 1, 31.71f, 2.8201f, 26.42f, 0.13f, -5.14f, 0.25f, 3.14159f},
                     {2, 2, 0, 0, 12, 0, 0, 45.45f, 1.9941f, 40.0f, 0.15f, 0.004f, 0.0f, 0.0f}};
  // The state arrays count from 1 and rows from 0, hence r - 1.
  for (int r = 1; r <= 3; ++r) {
    const R& x = rows[r - 1];
    irefs(r, 1) = eor_test::pack(1, x.code, x.h, x.k, x.l);
    ihkl(r, 1) = x.ivk;
    mlt(r, 1) = x.mult;
    icod(r, 1) = x.icod;
    refs_at(r, 1, 1) = x.fw;
    refs_at(r, 2, 1) = x.pos;
    refs_at(r, 3, 1) = 1.5f;
    refs_at(r, 4, 1) = x.d;
    ff(r, 1) = x.f2;
    corr(r, 1) = 1.0f;
    asfa(r, 1) = x.a;
    bsfa(r, 1) = x.b;
    fhasen(r, 1) = x.phi;
  }
}

// Runs the list of phase 1 with unit `unit` on `name`; the listing goes to
// a file of its own.
std::vector<std::string> records(int unit, const std::string& name) {
  // Replace discards records of an earlier run, so a file holds this run's output only.
  rt::OpenOptions o;
  o.status = rt::OpenStatus::replace;
  o.action = rt::OpenAction::write;
  rt::open_unit(7, "files.out", o);
  rt::open_unit(unit, name, o);
  // The list writes to units that are already connected, so both must be open before this call.
  // They are closed before the file is read back.
  final_reflection_list(1, 1, 0.0f);
  rt::close_unit(unit);
  rt::close_unit(7);
  return klvr_test::read_lines(name);
}

// Goldens are read from the source tree, while the files under test are written to the working
// directory.
std::vector<std::string> golden(const std::string& name) {
  return klvr_test::read_lines(klvr_test::source_path("tests/refinement/end_of_run/golden/" + name));
}

TEST(EndOfRunReflectionFiles, HklLayoutsMatchGoldens) {
  for (int nvk : {0, 1}) {
    for (int hkl : {1, 2, -2, 3, -3, 4, 5}) {
      // With a propagation vector only layouts 4 and 5 have goldens, which makes nine files: seven
      // for nvk 0 and two for nvk 1.
      if (nvk == 1 && hkl != 4 && hkl != 5) continue;
      load();
      phase_control.nvk(1) = nvk;
      pattern_control.hkl(1) = hkl;
      // For example, hkl -2 without a propagation vector gives hkl_-2_k0.hkl.
      const std::string name = "hkl_" + std::to_string(hkl) + "_k" + std::to_string(nvk) + ".hkl";
      EXPECT_EQ(records(10, name), golden(name)) << name;
    }
  }
}

TEST(EndOfRunReflectionFiles, FouLayoutsMatchGoldens) {
  // Fou = 7 writes the records without the phase header.
  for (int fou : {1, -1, 2, -2, 3, 4, 6, -6, 7}) {
    // A fresh state for each layout keeps one run's results out of the next.
    load();
    pattern_control.fou(1) = fou;
    const std::string name = "fou_" + std::to_string(fou) + ".fou";
    EXPECT_EQ(records(9, name), golden(name)) << name;
  }
}

TEST(EndOfRunReflectionFiles, ObservedHklOneListsEveryCode) {
  load();
  pattern_control.job(1) = 0;
  pattern_control.hkl(1) = 1;
  // A point packs its first reflection plus maxreflx times its last, so each point here is covered
  // by reflection 1 alone.
  for (int i = 1; i <= 160; ++i) kr(i, 1) = 1 + eor_test::maxreflx;
  const auto lines = records(10, "observed.hkl");
  ASSERT_EQ(lines.size(), 6u);  // two header lines, the column line, three reflections
  EXPECT_EQ(lines[2], " Code h   k   l  Mult     D(A)      2T         HW       Iobs    Icalc   io-ic");
  // The third reflection has code 0 and is still listed under hkl 1.
  EXPECT_EQ(lines[5].substr(0, 3), "  0");
  pattern_control.hkl(1) = 2;
  load();
  // load() has just replaced the pattern control, so both options are set again.
  pattern_control.job(1) = 0;
  pattern_control.hkl(1) = 2;
  EXPECT_EQ(records(10, "observed2.hkl").size(), 5u);  // code-1 reflections only
}

TEST(EndOfRunReflectionFiles, ProfileMatchingFileFloorsIntensityAndSigma) {
  load();
  // The phase type is set after load(), which would reset it. The records then go to a file of the
  // phase's own, so only the listing unit is opened here.
  phase_control.jbt(1) = 2;
  ff(1, 1) = 0.0f;  // I_pm = 0 and sigma_pm = 0 are written as 0.001 and 0.002
  // The phase's file name is this code, the phase number and .hkl: nacl1.hkl.
  run_identity.file_code = rt::ftext(512, "nacl");
  rt::OpenOptions o;
  o.status = rt::OpenStatus::replace;
  o.action = rt::OpenAction::write;
  rt::open_unit(7, "pm.out", o);
  final_reflection_list(1, 1, 0.0f);
  rt::close_unit(7);
  // The list opens unit 16 itself and must also close it.
  EXPECT_FALSE(rt::unit_connected(16));
  const auto lines = klvr_test::read_lines("nacl1.hkl");
  // Two header lines and two records: the header still gives the full count of 3.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0],
            " Pattern#  1 Phase No:   1 NaCl                 Lambda:  1.540600 CELL:     5.6402    5.6402    5.6402   "
            "90.0000   90.0000   90.0000");
  EXPECT_EQ(lines[1], "       3    1234  295.50  SPGr: F m -3 m  <-- The number of effective reflections may be lower");
  EXPECT_EQ(lines[2], "   1   1   1    8          0.001          0.002      27.3700       0.1200");
}

}  // namespace
