// The reset of the engine's state: the defaults table, a second reset
// after changes, and the dynamic arrays it empties or leaves alone.
#include "refinement/state/global_state.h"

#include <gtest/gtest.h>

#include "refinement/refinement_arrays.h"

namespace {

using namespace tessaro;

// Reads the globals directly, so it can follow a reset in whatever test calls it. Single fields
// use EXPECT, which reports each mismatch and goes on. The loops over long arrays mostly use
// ASSERT, which leaves this function at the first wrong element but not the calling test.
void expect_defaults() {
  const auto& rc = run_control;
  EXPECT_EQ(rc.nph, 1);
  EXPECT_EQ(rc.pcr, 1);
  EXPECT_EQ(rc.ncy, 1);
  EXPECT_FLOAT_EQ(rc.eps, 0.1f);
  EXPECT_EQ(rc.r_at, 1.0f);
  EXPECT_EQ(rc.r_an, 1.0f);
  EXPECT_EQ(rc.r_pr, 1.0f);
  EXPECT_EQ(rc.r_gl, 1.0f);
  EXPECT_EQ(rc.npat_range, 1);
  EXPECT_EQ(rc.nref_par, 0);
  EXPECT_EQ(rc.cry, 0);
  const auto& pc = pattern_control;
  for (int p = 0; p < limits::npatt; ++p) {
    EXPECT_EQ(pc.ioc(p + 1), 1);
    EXPECT_EQ(pc.job(p + 1), 2);
    EXPECT_EQ(pc.npr(p + 1), 7);
    EXPECT_EQ(pc.prf(p + 1), 1);
    EXPECT_EQ(pc.iabscor(p + 1), 2);
    EXPECT_EQ(pc.thmin(p + 1), 1.0f);
    EXPECT_EQ(pc.step(p + 1), 0.02f);
    EXPECT_EQ(pc.thmax(p + 1), 150.0f);
    EXPECT_EQ(pc.cthm(p + 1), 0.91f);
    EXPECT_EQ(pc.bkpos(p + 1), 40.0f);
    EXPECT_EQ(pc.wdt(p + 1), 8.0f);
    EXPECT_EQ(pc.var_ratio(p + 1), 1.0f);
    EXPECT_EQ(pc.corr_kind(p + 1), 1);
    EXPECT_EQ(pc.corr_mode(p + 1), 1);
    EXPECT_EQ(pc.ipr(p + 1), 0);
    EXPECT_EQ(pc.uni(p + 1), 0);
    // Accessors count from 1, so p == 0 is pattern 1. It alone starts with wavelengths and a ratio
    // pair; the other patterns must hold zeros, not copies of these values.
    EXPECT_EQ(pc.lambda1(p + 1), p == 0 ? 1.54056f : 0.0f);
    EXPECT_EQ(pc.lambda2(p + 1), p == 0 ? 1.54439f : 0.0f);
    EXPECT_EQ(pc.ratio_pair(p + 1)[0], p == 0 ? 1.0f : 0.0f);
    EXPECT_EQ(pc.ratio_pair(p + 1)[1], p == 0 ? 0.5f : 0.0f);
  }
  for (float v : pc.corr_x) ASSERT_EQ(v, 1.0f);
  for (float v : pc.corr_y) ASSERT_EQ(v, 1.0f);
  for (int ph = 0; ph < limits::npht; ++ph) {
    EXPECT_EQ(phase_control.isp_ref0(ph + 1), 97);
    EXPECT_EQ(phase_parameters.max_amplitude(ph + 1), 2.0f);
    EXPECT_EQ(phase_parameters.max_dst_dist(ph + 1), 2.5f);
    EXPECT_EQ(phase_parameters.max_dst_angle(ph + 1), 0.0f);
    EXPECT_EQ(phase_control.nat(ph + 1), 0);
    for (int p = 0; p < limits::npatt; ++p)
      EXPECT_EQ(phase_control.job_phase(ph + 1)(p + 1), (ph == 0 && p == 0) ? 2 : 0);
  }
  auto& ppp = phase_pattern_parameters;
  EXPECT_EQ(ppp.value(1, slots::scale, 1), 0.001f);
  EXPECT_EQ(ppp.value(1, slots::u, 1), 0.004133f);
  EXPECT_EQ(ppp.value(1, slots::v, 1), -0.007618f);
  EXPECT_EQ(ppp.value(1, slots::w, 1), 0.006255f);
  EXPECT_EQ(ppp.value(1, slots::x, 1), 0.018961f);
  // The five values checked above must be the only ones set. Counting the nonzero elements finds a
  // stray value in any phase, slot or pattern, and the negative one counts too.
  int nonzero = 0;
  for (float v : ppp.values) nonzero += v != 0.0f;
  EXPECT_EQ(nonzero, 5);
  for (float c : ppp.codes) ASSERT_EQ(c, 0.0f);
  for (int n : ppp.numbers) ASSERT_EQ(n, 0);
  for (float v : atom_parameters.values) ASSERT_EQ(v, 0.0f);
  for (float v : pattern_parameters.codes) ASSERT_EQ(v, 0.0f);
  EXPECT_FALSE(io_error);
  // Texts have a fixed width and are blank-filled, so a cleared text equals 512 blanks and not an
  // empty string.
  EXPECT_EQ(io_error_message, std::string(512, ' '));
  EXPECT_EQ(phase_texts.name(4).view(), std::string(164, ' '));
  EXPECT_EQ(atom_texts.label[10].view(), "      ");
}

TEST(TessaroGlobalState, DefaultsAfterOneAndTwoResets) {
  init_global_state();
  expect_defaults();
  // A control file changes things; the next reset gives the same state.
  run_control.nph = 3;
  // The changes fall mostly on elements other than the first, such as job of pattern 5 or nat of
  // phase 1, so a reset that restores only part of an array fails the second check.
  run_control.ncy = 20;
  run_control.nref_par = 12;
  run_control.aut = true;
  pattern_control.job(5) = 1;
  pattern_control.lambda1(3) = 1.2f;
  pattern_control.corr_x[7] = 0.3f;
  phase_control.isp_ref0(6) = 101;
  phase_control.nat(1) = 4;
  phase_parameters.max_dst_dist(3) = 3.0f;
  phase_pattern_parameters.code(2, 40, 3) = 11.0f;
  // This default is not zero, so clearing the array is not enough: the reset has to write 0.001
  // again. The count of nonzero values would still be 5 here; only the direct comparison shows the
  // difference.
  phase_pattern_parameters.value(1, slots::scale, 1) = 5.0f;
  atom_parameters.value(7, 2) = 0.25f;
  atom_texts.label[0] = "O1";
  phase_texts.name(1) = "NaCl";
  io_error = true;
  io_error_message = rt::ftext(512, "x");
  // The file code, the message unit, the largest code and the aut flag above are not among the
  // defaults checked. They are set here so that their survival can be seen after the reset.
  run_identity.file_code = rt::ftext(512, "keep");
  screen_state.message_unit = 34;
  maximum_lcode = 9;
  init_global_state();
  expect_defaults();
  // What the reset leaves alone.
  EXPECT_TRUE(run_control.aut);
  EXPECT_EQ(rt::trim(run_identity.file_code), "keep");
  EXPECT_EQ(screen_state.message_unit, 34);
  EXPECT_EQ(maximum_lcode, 9);
  // The unit is a global that the reset keeps, so the test puts back 6 itself; otherwise 34 would
  // stay in force for later tests in the same process.
  screen_state.message_unit = 6;
}

// The sizes are set before the allocation, and many elements written below lie at those limits,
// such as y(100, 2) for 100 points and 2 patterns. A reset that stops one element short would
// leave them nonzero.
TEST(TessaroGlobalState, DynamicArraysEmptiedOrKept) {
  run_dimensions.npatt = 2;
  run_dimensions.maxpoint = 100;
  run_dimensions.maxreflx = 50;
  run_dimensions.maxparam = 10;
  run_dimensions.maxoverl = 8;
  deallocate_refinement_arrays();
  allocate_refinement_arrays();
  valx(0) = 1.0f;
  valx(10) = 2.0f;
  rjac(3, 4) = 3.0f;
  y(100, 2) = 4.0f;
  refs_at(50, 6, 2) = 5.0f;
  spec_ref(1, 1) = 1;
  nampar(1) = "Scale";
  extrasxinfo(2, 2) = "info";
  code_ph(1, 50) = 3;
  tann(1) = 6.0f;
  tann2(8) = 7.0f;
  hss(2) = 8.0f;
  dersto(10, 8) = 9.0f;
  soluc(10, 10) = 10.0f;
  wght(2).a = 11.0f;
  init_global_state();
  // The first group is cleared in place: the array stays allocated, numbers become 0 and texts
  // become blanks of their full width, 20 for a parameter name and 60 for the extra information.
  EXPECT_TRUE(valx.allocated());
  EXPECT_EQ(valx(0), 0.0f);
  EXPECT_EQ(valx(10), 0.0f);
  EXPECT_EQ(rjac(3, 4), 0.0f);
  EXPECT_EQ(y(100, 2), 0.0f);
  EXPECT_EQ(refs_at(50, 6, 2), 0.0f);
  EXPECT_EQ(spec_ref(1, 1), 0);
  EXPECT_EQ(nampar(1).view(), std::string(20, ' '));
  EXPECT_EQ(extrasxinfo(2, 2).view(), std::string(60, ' '));
  EXPECT_EQ(code_ph(1, 50), 0);
  // These six arrays keep their contents through the reset, so code that needs them empty has to
  // clear them itself.
  EXPECT_EQ(tann(1), 6.0f);
  EXPECT_EQ(tann2(8), 7.0f);
  EXPECT_EQ(hss(2), 8.0f);
  EXPECT_EQ(dersto(10, 8), 9.0f);
  EXPECT_EQ(soluc(10, 10), 10.0f);
  EXPECT_EQ(wght(2).a, 11.0f);
  // Without arrays the reset skips them.
  deallocate_refinement_arrays();
  // The reset must run with no arrays present, and it must not allocate them on its own.
  init_global_state();
  EXPECT_FALSE(valx.allocated());
}

}  // namespace
