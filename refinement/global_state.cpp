// The reset of the engine's state, in six steps: run flags, pattern
// defaults, phase symmetry, phase defaults, refinable parameters with the
// dynamic arrays, statistics. Each step clears its blocks and sets the
// defaults that belong to it.
#include "refinement/state/global_state.h"

#include <algorithm>

#include "refinement/refinement_arrays.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/phase_model_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/scattering_state.h"
#include "refinement/state/tail_state.h"

namespace tessaro {

namespace {

// Fills with the element type's own empty value, so the same call serves integer and real arrays.
template <class A>
void zero(A& a) {
  a.fill(typename A::value_type{});
}

// Arrays not allocated yet are skipped and allocated ones keep their size, so the reset can run
// before or after the dimensions of a run are set.
template <class T>
void empty_array(T& a) {
  if (a.allocated()) a.fill({});
}

void init_run_flags() {
  io_error = false;
  io_error_message = rt::ftext(512);
  auto& rc = run_control;
  // opt and aut are saved around the assignment of a fresh Run_Control, which would otherwise wipe
  // them. The other fields fall back to their initial values, so the defaults below have to follow
  // the assignment.
  const std::int32_t opt = rc.opt;
  const bool aut = rc.aut;
  rc = Run_Control{};
  rc.opt = opt;
  rc.aut = aut;
  rc.nph = 1;
  rc.pcr = 1;
  rc.ncy = 1;
  auto& pc = pattern_control;
  pc.ioc.fill(1);
  for (auto* a :
       {&pc.ipr, &pc.ppl, &pc.ls1, &pc.ls2, &pc.ls3, &pc.hkl, &pc.fou, &pc.anm, &pc.nsc, &pc.spr_file, &pc.add_scatt})
    zero(*a);
  phase_control.isp_ref0.fill(97);
}

void init_pattern_defaults() {
  auto& pc = pattern_control;
  // A braced list of pointers needs one element type, so a new array must join a loop over arrays
  // of its own type.
  for (auto* a : {&pc.nor, &pc.iwg, &pc.ilo, &pc.res, &pc.ste, &pc.uni, &pc.cor, &pc.nba, &pc.nex, &pc.psd}) zero(*a);
  for (auto* a : {&pc.lambda1, &pc.lambda2, &pc.mur, &pc.asylim, &pc.rpolarz, &pc.sent0}) zero(*a);
  pc.ratio_pair.fill({0.0f, 0.0f});
  pc.job.fill(2);
  pc.npr.fill(7);
  pc.prf.fill(1);
  pc.iabscor.fill(2);
  pc.thmin.fill(1.0f);
  pc.step.fill(0.02f);
  pc.thmax.fill(150.0f);
  pc.cthm.fill(0.91f);
  pc.bkpos.fill(40.0f);
  pc.wdt.fill(8.0f);
  pc.var_ratio.fill(1.0f);
  run_control.eps = 0.1f;
  run_control.r_at = run_control.r_an = run_control.r_pr = run_control.r_gl = 1.0f;
  run_control.npat_range = 1;
  // Only pattern 1 gets wavelengths and a ratio pair; these lines must stay after the loops that
  // clear the arrays. Other patterns keep 0 until something sets them.
  pc.lambda1(1) = 1.54056f;
  pc.lambda2(1) = 1.54439f;
  pc.ratio_pair(1) = {1.0f, 0.5f};
}

void init_phase_symmetry_state() {
  auto& ph = phase_control;
  // With nat at 0 a phase has no atoms, and loops over its atoms do nothing until a count is set.
  for (auto* a : {&ph.nat,  &ph.dis,  &ph.ang,  &ph.mom,    &ph.jbt,   &ph.isy,   &ph.str,        &ph.furth,
                  &ph.nvk,  &ph.more, &ph.jvi,  &ph.jdi,    &ph.hel,   &ph.sol,   &ph.ter,        &ph.n_domains,
                  &ph.nsym, &ph.cen,  &ph.laue, &ph.magmat, &ph.ireps, &ph.n_bas, &ph.atom_lines, &ph.n_command_lines})
    zero(*a);
  ph.pm_k.fill('N');
  ph.phase_idle.fill(false);
  ph.no_atom_codes.fill(false);
  propagation_vectors.clear();
  phase_parameters.max_amplitude.fill(2.0f);
}

void init_phase_defaults() {
  auto& pp = phase_parameters;
  pp.max_dst_dist.fill(2.5f);
  pp.max_dst_angle.fill(0.0f);
  for (auto& d : pp.dlim) d.fill(0.0f);
  for (auto& r : phase_control.ph_contr) r.fill(0);
  for (auto& r : phase_control.job_phase) r.fill(0);
  // Phase 1 in pattern 1 is the one entry that does not stay 0, so it is set after the clearing
  // loop.
  phase_control.job_phase(1)(1) = 2;
  auto& pc = pattern_control;
  std::fill(pc.corr_x.begin(), pc.corr_x.end(), 1.0f);
  std::fill(pc.corr_y.begin(), pc.corr_y.end(), 1.0f);
  pc.corr_kind.fill(1);
  pc.corr_mode.fill(1);
  empty_array(spec_ref);
}

void init_refinable_parameters() {
  // The three blocks are cleared before the starting values are written; the other order would
  // lose the scale and the width terms of phase 1 in pattern 1.
  pattern_parameters.clear();
  phase_pattern_parameters.clear();
  atom_parameters.clear();
  auto& ppp = phase_pattern_parameters;
  ppp.value(1, slots::scale, 1) = 0.001f;
  ppp.value(1, slots::u, 1) = 0.004133f;
  ppp.value(1, slots::v, 1) = -0.007618f;
  ppp.value(1, slots::w, 1) = 0.006255f;
  ppp.value(1, slots::x, 1) = 0.018961f;
  for (auto& n : phase_texts.name) n = "";
  for (auto& lines : phase_texts.command_lines)
    for (auto& l : lines) l = "";
  atom_texts.label.fill(rt::FixedText<6>{});
  atom_texts.typ.fill(rt::FixedText<4>{});
  atom_texts.n_t.fill(0);
  empty_array(nampar);
  empty_array(ili);
  empty_array(numpar);
  empty_array(jpout);
  empty_array(iana);
  empty_array(shf);
  empty_array(vlim1);
  empty_array(vlim2);
  empty_array(vl_ch);
  empty_array(deriv);
  empty_array(vx);
  empty_array(dvx);
  empty_array(valx);
  empty_array(svalx);
  empty_array(rjac);
  // A cleared code is not the reflection (0, 0, 0). Unpacked as in
  // precompute_atom_reflection_terms, 0 gives (-128, -128, -128), while (0, 0, 0) is packed as
  // 8421504.
  empty_array(irefs);
  empty_array(mlt);
  empty_array(icod);
  empty_array(ihkl);
  empty_array(code_ph);
  // asfa and bsfa are among these. For phases whose irf is 3 or -4 they are input to the
  // structure-factor sums, so such contributions have to be loaded after the reset.
  for (auto* a : {&ff, &fhasen, &halfl, &halfg, &gam, &ggi, &cci, &alfi, &beti, &sl_i, &dl_i, &asfa, &bsfa, &fobs,
                  &sigm, &corr, &refs})
    empty_array(*a);
  empty_array(mhv);
  for (auto* a : {&txv, &y, &var, &yc, &bk}) empty_array(*a);
  empty_array(kr);
  empty_array(iww);
  empty_array(extrasxinfo);
  // TANN, TANN2, HSS, DERSTO, SOLUC and WGHT keep their contents.
}

void init_statistics_and_resolution() {
  // The agreement accumulators, resolution-file values and form-factor
  // look-up tables join this step with the parts of the engine that own
  // them.
}

}  // namespace

void init_global_state() {
  // This step comes first because it replaces run_control as a whole, and init_pattern_defaults
  // then writes eps and the weights r_at, r_an, r_pr and r_gl into it.
  init_run_flags();
  init_pattern_defaults();
  init_phase_symmetry_state();
  init_phase_defaults();
  init_refinable_parameters();
  init_statistics_and_resolution();
  control_file_head = Control_File_Head{};
  // The cells of the phases are filled again from this file.
  phase_cell_set.fill(false);
  pattern_blocks = Pattern_Block_State{};
  // With irf at 0 the value kernels store their sums in asfa and bsfa instead of adding to them.
  for (auto& r : phase_control.irf) r.fill(0);
  // The blocks of the phase sections and the tail.
  reset_phase_state();
  // These resets run after the six steps. A default for a block that one of them clears must be
  // set inside that reset or after it, since a value written in an earlier step would be lost.
  reset_atom_state();
  reset_phase_pattern_state();
  reset_phase_model_state();
  reset_tail_state();
  reset_scattering_tables();
}

}  // namespace tessaro
