// The fields that belong to one pattern, one phase or one atom, as the
// count changes move and copy them: every per-pattern, per-phase and
// per-atom field of the state blocks, each seen as a Slot_View. The
// operations walk these tables; so do their tests.
//
// visit_pattern_fields(v), visit_phase_fields(v) and visit_atom_fields(v)
// call v(name, view) once for every field. Fields held per phase and
// pattern appear in the pattern table by pattern and in the phase table
// by phase. Thread-local scratch of the cycles (peak, shape and sweep
// values) is refilled at every use and is not listed. The dynamic pattern
// arrays of refinement_arrays.h are not listed either: they are resized,
// not moved within fixed slots (pattern_arrays.cpp).
#pragma once

#include <cstddef>
#include <vector>

#include "refinement/count_changes/slot_view.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/cycle_state.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/state/phase_model_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_setup_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/profile_state.h"
#include "refinement/state/reflection_state.h"
#include "refinement/state/scattering_state.h"
#include "refinement/state/setup_state.h"
#include "refinement/state/tail_state.h"

namespace tessaro::count_changes {

// The outer index is the phase and the inner one the pattern, so an element is reached as
// table(phase)(pattern), and the patterns of one phase lie next to each other in memory.
template <class T>
using Phase_Pattern_Table = rt::Fixed1<rt::Fixed1<T, limits::npatt>, limits::npht>;
// The views below walk a whole table from the address of element (1)(1), so a row must be exactly
// limits::npatt elements long. If Fixed1 carried a size field or padding, a step of npatt elements
// would no longer reach the same pattern of the next phase. The check is made for float as the
// representative element type.
static_assert(sizeof(rt::Fixed1<float, limits::npatt>) == limits::npatt * sizeof(float));

// A (phase)(pattern) table by pattern, and by phase.
template <class T>
Slot_View<T> by_pattern(Phase_Pattern_Table<T>& a) {
  // The numbers after the base are the count of slots, the elements in one run, the count of runs,
  // the distance between runs and the distance between slots. A pattern slot is therefore one
  // element in each phase row: pattern 3 is at offset 2 in phase 1 and at offset limits::npatt + 2
  // in phase 2.
  return {&a(1)(1), limits::npatt, 1, limits::npht, limits::npatt, 1};
}
// The same memory cut the other way: a phase slot is one unbroken row of limits::npatt elements,
// and there are limits::npht of them.
template <class T>
Slot_View<T> by_phase(Phase_Pattern_Table<T>& a) {
  // The arguments of slot_last are the base, the elements per slot and the count of slots, in that
  // order. Swapping the two sizes would still compile, but would cut the table across its rows.
  return slot_last(&a(1)(1), limits::npatt, limits::npht);
}
// The same for a vector of one per-pattern table per phase (its elements
// are the phase slots).
template <class T>
Slot_View<T> by_pattern(std::vector<rt::Fixed1<T, limits::npatt>>& a) {
  // The count of runs comes from the vector's present size, not from limits::npht. The vector must
  // hold at least one phase, because the base address is taken from a[0].
  return {&a[0](1), limits::npatt, 1, static_cast<int>(a.size()), limits::npatt, 1};
}
// Here a slot is one whole vector element, so the view's element type is the row of patterns and
// not T. A visitor therefore has to accept differing view types for tables that look alike.
template <class T>
Slot_View<rt::Fixed1<T, limits::npatt>> by_phase(std::vector<rt::Fixed1<T, limits::npatt>>& a) {
  return each(a.data(), static_cast<int>(a.size()));
}
// A flat table sized on use with slot_size elements per slot, slot last
// (no view while it is empty).
template <class T>
Slot_View<T> sized_on_use(std::vector<T>& a, std::size_t slot_size) {
  // A slot size of 0 means that the table's dimensions have not been set yet; the test also keeps
  // the division below from dividing by zero. A table shorter than one slot likewise gives the
  // empty view.
  if (slot_size == 0 || a.size() < slot_size) return {};
  // The slot count follows from the size the table has now: 600 elements at 200 per slot give 3
  // slots, which can be fewer than the fixed limit of patterns or phases. Elements beyond the last
  // full slot are left out.
  return slot_last(a.data(), static_cast<int>(slot_size), static_cast<int>(a.size() / slot_size));
}

// Refinable triples: values, codes and numbers of one family, as three
// fields.
template <class V, class R, class F>
void visit_refinable(V& v, const char* name, R& r, F view) {
  // The three arrays share one layout, so one view function serves them all; it has to be generic
  // over the pointer's element type. They must travel together: a value moved without its code and
  // number would be paired with the refinement settings of another slot.
  v(name, view(r.values.data()));
  v(name, view(r.codes.data()));
  v(name, view(r.numbers.data()));
}

// The field's expression, as spelled at the call, becomes its name, so local short forms such as
// ps. appear in it. A macro is needed because view may be each, which is called with different
// argument lists and so cannot be handed on as one function object. It expects a visitor called v
// in scope.
#define TESSARO_FIELD(view, expr) v(#expr, view(expr))
// The tables held per phase and pattern, seen through view (by_pattern
// or by_phase).
template <class V, class View>
void visit_phase_pattern_tables(V& v, View view) {
  // This one list serves both the pattern table and the phase table, so a field added here is
  // moved correctly when either count changes. A field added to only one of the two tables would
  // stay behind when the other index shifts.
  TESSARO_FIELD(view, phase_control.ph_contr);
  TESSARO_FIELD(view, phase_control.job_phase);
  // work_out_aut reads irf(p)(d) together with jbt(p), and a 0 there clears Aut for the written
  // file. The entry must therefore follow its phase and its pattern, or a leftover 0 would act on
  // the wrong pair.
  TESSARO_FIELD(view, phase_control.irf);
  TESSARO_FIELD(view, phase_parameters.dlim);
  TESSARO_FIELD(view, phase_pattern_counts);
  auto& ps = phase_state;
  TESSARO_FIELD(view, ps.hkl_file);
  // A braced list of pointers must have one element type, which is why fields are grouped by type
  // and not by meaning. All fields of such a loop are reported under the same name, so a name does
  // not identify a single field.
  for (auto* a : {&ps.npr, &ps.nsp_ref, &ps.ph_shift}) v("phase_state (integers)", view(*a));
  for (auto* a : {&ps.brind, &ps.rmua, &ps.rmub, &ps.rmuc}) v("phase_state (reals)", view(*a));
  TESSARO_FIELD(view, ps.pr);
  auto& pp = phase_pattern_state;
  for (auto* a : {&pp.num_scalefact, &pp.naxes, &pp.n_int_steps}) v("phase_pattern_state (integers)", view(*a));
  for (auto* a : {&pp.pr_q, &pp.r_bragg}) v("phase_pattern_state (reals)", view(*a));
  TESSARO_FIELD(view, pp.cell_parameters);
  TESSARO_FIELD(view, pp.pref_hkl);
  TESSARO_FIELD(view, tail_state.saved_cell_limits);
  TESSARO_FIELD(view, phase_setup_state.cell_volume);
  TESSARO_FIELD(view, phase_setup_state.refined_phase_parameters);
  auto& rf = reflection_phases;
  for (auto* a : {&rf.nrefl, &rf.itypdata, &rf.ipow, &rf.nrefl_int, &rf.gen_count, &rf.nobs, &rf.npr, &rf.jtyp})
    v("reflection_phases (integers)", view(*a));
  for (auto* a : {&rf.layer_thickness, &rf.lambda, &rf.sumf, &rf.sumf2, &rf.sumf2w, &rf.correction_factor})
    v("reflection_phases (reals)", view(*a));
  TESSARO_FIELD(view, rf.stats);
  TESSARO_FIELD(view, rf.nuclear_given);
  TESSARO_FIELD(view, rf.texture);
}

// The views span all limits::npatt slots and do not depend on NPATT; the caller chooses the range.
// Deleting pattern 2 of 4 moves slots 3 and 4 to 2 and 3, and slot 4 keeps its old contents. The
// visitor is called many times with different view types, so it must be generic and is passed on
// as an lvalue, never forwarded.
template <class V>
void visit_pattern_fields(V&& v) {
  constexpr int np = limits::npatt;
  auto& pc = pattern_control;
  auto& ch = control_file_head;
  auto& pb = pattern_blocks;
  auto& rt_ = resolution_tables;
  TESSARO_FIELD(each, run_dimensions.w_pat);
  // A generic lambda is needed so that each call picks the by_pattern overload for a fixed table
  // or for a vector of rows.
  visit_phase_pattern_tables(v, [](auto& a) { return by_pattern(a); });
  // Pattern lines of the control file.
  for (auto* a : {&pc.ioc, &pc.ipr,     &pc.ppl, &pc.ls1,      &pc.ls2,       &pc.ls3,       &pc.hkl,
                  &pc.fou, &pc.anm,     &pc.nsc, &pc.spr_file, &pc.add_scatt, &pc.job,       &pc.npr,
                  &pc.prf, &pc.iabscor, &pc.nor, &pc.iwg,      &pc.ilo,       &pc.res,       &pc.ste,
                  &pc.uni, &pc.cor,     &pc.nba, &pc.nex,      &pc.psd,       &pc.corr_kind, &pc.corr_mode})
    v("pattern_control (integers)", each(*a));
  for (auto* a : {&pc.thmin, &pc.step, &pc.thmax, &pc.cthm, &pc.bkpos, &pc.wdt, &pc.var_ratio, &pc.lambda1, &pc.lambda2,
                  &pc.mur, &pc.asylim, &pc.rpolarz, &pc.sent0})
    v("pattern_control (reals)", each(*a));
  TESSARO_FIELD(each, pc.ratio_pair);
  // The points of one pattern are consecutive, limits::nprc of them, so pattern 2 begins at offset
  // limits::nprc.
  v("pattern_control.corr_x", slot_last(pc.corr_x.data(), limits::nprc, np));
  v("pattern_control.corr_y", slot_last(pc.corr_y.data(), limits::nprc, np));
  TESSARO_FIELD(each, run_identity.data_file_name);
  TESSARO_FIELD(each, run_identity.data_file_ext);
  TESSARO_FIELD(each, run_identity.resolution_file_name);
  TESSARO_FIELD(each, run_identity.integrated_data);
  // Head of the control file.
  TESSARO_FIELD(each, ch.w_pat);
  // chi2_rule_applies skips the job of a pattern whose pattern_use_flag is 0, so this flag has to
  // stay in step with pattern_control.job.
  for (auto* a : {&ch.pattern_use_flag, &ch.nba_sign, &ch.ins, &ch.ana, &ch.ratio_negative, &ch.wavelength_line})
    v("control_file_head (integers)", each(*a));
  for (auto* a : {&ch.int_flag, &ch.job_ilo_flag, &ch.weighting_refine, &ch.background_refined, &ch.vary_flag,
                  &ch.fix_flag, &ch.irf_lambda_set, &ch.irf_cthm_set, &ch.irf_rpolarz_set})
    v("control_file_head (flags)", each(*a));
  for (auto* a : {&ch.mur2, &ch.psd, &ch.dum_factor}) v("control_file_head (reals)", each(*a));
  TESSARO_FIELD(each, ch.weighting);
  TESSARO_FIELD(each, ch.irf_range);
  v("control_file_head.background_position", slot_last(ch.background_position.data(), limits::ibacp, np));
  v("control_file_head.excluded_low", slot_last(ch.excluded_low.data(), limits::iexcl, np));
  v("control_file_head.excluded_high", slot_last(ch.excluded_high.data(), limits::iexcl, np));
  v("control_file_head.scattering", slot_last(ch.scattering.data(), 16, np));
  // read_vary_fix_lines stores each line's text together with its flag in the same pattern slot;
  // the flags are in the group above. Both must be listed, or a flag would end up describing
  // another pattern's line.
  TESSARO_FIELD(each, ch.vary_line);
  TESSARO_FIELD(each, ch.fix_line);
  TESSARO_FIELD(each, ch.spr_file_name);
  // Pattern blocks and the Laue block.
  for (auto* a : {&pb.more, &pb.n_background_profiles, &pb.laue_sets, &pb.inc_spect, &pb.abs_model, &pb.det_eff})
    v("pattern_blocks (integers)", each(*a));
  for (auto* a :
       {&pb.bank_two_theta, &pb.dtt1_total, &pb.dtt2_total,     &pb.dtt1t_total, &pb.dtt2t_total, &pb.zero_i,
        &pb.dtt1_i,         &pb.dtt2_i,     &pb.twothetabank_i, &pb.zerot_i,     &pb.dtt1t_i,     &pb.dtt2t_i,
        &pb.xcross_i,       &pb.wcross_i,   &pb.fourier_window, &pb.sinthl_min,  &pb.sinthl_max,  &pb.sinthl_step,
        &pb.lambda_min,     &pb.lambda_max, &pb.lambda_norm})
    v("pattern_blocks (reals)", each(*a));
  TESSARO_FIELD(each, pb.background_profile_codes);
  TESSARO_FIELD(each, pb.laue_intensity_files);
  TESSARO_FIELD(each, pb.histogram_file);
  TESSARO_FIELD(each, pb.spectrum_wavelengths);
  TESSARO_FIELD(each, pb.multiphase);
  // Refinable parameters of the pattern and of the phases in it.
  visit_refinable(v, "pattern_parameters", pattern_parameters, [](auto* p) { return slot_last(p, limits::ngl, np); });
  // The pattern is the slowest index of this table, so one pattern's slot is a solid block of
  // limits::npht * limits::mpar elements holding the parameters of every phase. The phase table
  // looks at the same memory with the phase as the fastest index.
  visit_refinable(v, "phase_pattern_parameters", phase_pattern_parameters,
                  [](auto* p) { return slot_last(p, limits::npht * limits::mpar, np); });
  // Resolution-file values of the profile lines.
  auto& pp = phase_pattern_state;
  TESSARO_FIELD(each, pp.irf_sigma);
  TESSARO_FIELD(each, pp.irf_gamma);
  TESSARO_FIELD(each, pp.irf_alfbe);
  TESSARO_FIELD(each, pp.irf_alfbt);
  TESSARO_FIELD(each, pp.irf_sig_gam_list);
  TESSARO_FIELD(each, pp.irf_alpha_beta_list);
  {
    auto& m = phase_model_state;
    // The dimensions are widened before they are multiplied, so the product is not formed in int.
    // While either dimension is 0 the product is 0 and the view comes back empty.
    const std::size_t per_pattern =
        static_cast<std::size_t>(m.special_rows) * static_cast<std::size_t>(m.special_phases);
    v("phase_model_state.special_reflections", sized_on_use(m.special_reflections, per_pattern));
  }
  // Data and resolution files.
  for (auto* a : {&pattern_input.npts, &pattern_input.const_step, &pattern_input.numor})
    v("pattern_input (integers)", each(*a));
  for (auto* a : {&pattern_input.cnorm, &pattern_input.tsamp, &pattern_input.ymax})
    v("pattern_input (reals)", each(*a));
  TESSARO_FIELD(each, rt_.irf_title);
  for (auto* a : {&rt_.u_inst, &rt_.v_inst, &rt_.w_inst, &rt_.x_inst, &rt_.y_inst, &rt_.z_inst})
    v("resolution_tables (per wavelength)", each(*a));
  TESSARO_FIELD(each, rt_.tab_count);
  for (auto* a :
       {&rt_.tab_x, &rt_.tab_hg, &rt_.tab_hl, &rt_.tab_alpha, &rt_.tab_beta, &rt_.tab_shift, &rt_.tab_sl, &rt_.tab_dl})
    v("resolution_tables (tables)", each(a->data(), static_cast<int>(a->size())));
  for (auto* a : {&rt_.given_sig_gam, &rt_.given_alf_bet, &rt_.given_shift, &rt_.given_asym, &rt_.given_geom,
                  &rt_.given_cthm, &rt_.given_range, &rt_.given_rkk, &rt_.given_wave})
    v("resolution_tables (flags)", each(*a));
  for (auto* a : {&rt_.dtt1_i,   &rt_.dtt2_i,    &rt_.zero_i,   &rt_.twothetabank,  &rt_.dtt1t_i,
                  &rt_.dtt2t_i,  &rt_.zerot_i,   &rt_.xcross_i, &rt_.wcross_i,      &rt_.sig2_i,
                  &rt_.sig1_i,   &rt_.sig0_i,    &rt_.gamma2_i, &rt_.gamma1_i,      &rt_.gamma0_i,
                  &rt_.alpha0_i, &rt_.beta0_i,   &rt_.alpha1_i, &rt_.beta1_i,       &rt_.alpha0t_i,
                  &rt_.beta0t_i, &rt_.alpha1t_i, &rt_.beta1t_i, &rt_.tof_range_min, &rt_.tof_range_max})
    v("resolution_tables (values)", each(*a));
  // Scattering records of the pattern and the species of every atom in it.
  auto& sc = scattering_tables;
  v("scattering_tables.records", slot_last(sc.records.data(), limits::n_spe, np));
  TESSARO_FIELD(each, sc.species_count);
  TESSARO_FIELD(each, sc.anode_index);
  // The atom is the fast index and the pattern the slow one: atom 3 of pattern 2 is at offset
  // limits::nats + 2. The atom table lists the same two arrays by atom, because deleting a phase
  // shifts atoms inside every pattern's block.
  v("scattering_tables.nuclear_species", slot_last(sc.nuclear_species.data(), limits::nats, np));
  v("scattering_tables.magnetic_species", slot_last(sc.magnetic_species.data(), limits::nats, np));
  // Only values stored once per pattern belong here. tail_state.plot_pattern is itself a pattern
  // number, so delete_pattern adjusts it separately after this walk.
  TESSARO_FIELD(each, tail_state.th1_tof1);
  TESSARO_FIELD(each, tail_state.th2_tof2);
  TESSARO_FIELD(each, tail_state.th1_tof1_given);
  TESSARO_FIELD(each, tail_state.th2_tof2_given);
  TESSARO_FIELD(each, tail_state.range_cut);
  // What the run's set-up and cycles keep per pattern.
  auto& ss = setup_state;
  for (auto* a : {&ss.xray_flag, &ss.background_from_file, &ss.displacement_components, &ss.temperature_requested})
    v("setup_state (flags)", each(*a));
  TESSARO_FIELD(each, ss.corrections_count);
  TESSARO_FIELD(each, ss.corrections_file);
  TESSARO_FIELD(each, ss.x_min);
  TESSARO_FIELD(each, ss.x_max);
  // Negative dimensions are raised to 0 before the conversion to an unsigned type, where they
  // would turn into huge values. Either dimension at 0 gives a slot size of 0 and thus an empty
  // view.
  v("setup_state.profiles", sized_on_use(ss.profiles, static_cast<std::size_t>(std::max(ss.profile_points, 0)) *
                                                          static_cast<std::size_t>(std::max(ss.profile_count, 0))));
  auto& pu = phase_setup_state;
  TESSARO_FIELD(each, pu.width_uvw1);
  TESSARO_FIELD(each, pu.width_uvw2);
  TESSARO_FIELD(each, pu.width_xy);
  TESSARO_FIELD(each, pu.calculation_mode);
  auto& rp = reflection_patterns;
  for (auto* a : {&rp.displacement_model, &rp.correction_points, &rp.correction_poly_flag, &rp.correction_poly_count,
                  &rp.npts, &rp.const_step})
    v("reflection_patterns (integers)", each(*a));
  for (auto* a : {&rp.correction_x, &rp.correction_y, &rp.correction_poly}) v("reflection_patterns (tables)", each(*a));
  TESSARO_FIELD(each, rp.laue_data_read);
  TESSARO_FIELD(each, numerical_profiles);
  TESSARO_FIELD(each, background_flags.bg_recompute);
  TESSARO_FIELD(each, background_flags.bg_file_transformed);
  TESSARO_FIELD(each, profile_inputs.count_factor);
  // Pattern 1 has index 1 in this container, so the view starts there; element 0 belongs to no
  // pattern and must stay where it is. Starting at the container's beginning would shift each
  // pattern's line by one.
  v("cycle_state.header_lines", each(&cycle_state.header_lines[1], np));
}

// Walking this table changes nat, from which atom positions are computed, so callers work out
// their atom ranges first. With nat 4, 6, 3 and phase 2 deleted, the atoms removed are 5 to 10 and
// atom 11 moves to 5; after the walk nat starts 4, 3 and the old range can no longer be derived.
template <class V>
void visit_phase_fields(V&& v) {
  constexpr int nf = limits::npht;
  auto& pc = phase_control;
  // nat and jbt must already be in their new slots when renumber_all_objects runs: it counts
  // through the atoms by nat and uses jbt to decide which of them hold a form-factor object.
  for (auto* a : {&pc.nat,         &pc.dis,   &pc.ang,      &pc.mom,        &pc.jbt,
                  &pc.isy,         &pc.str,   &pc.furth,    &pc.nvk,        &pc.more,
                  &pc.jvi,         &pc.jdi,   &pc.hel,      &pc.sol,        &pc.ter,
                  &pc.n_domains,   &pc.nsym,  &pc.cen,      &pc.laue,       &pc.magmat,
                  &pc.ireps,       &pc.n_bas, &pc.isp_ref0, &pc.atom_lines, &pc.n_command_lines,
                  &pc.magdom_index})
    v("phase_control (integers)", each(*a));
  TESSARO_FIELD(each, pc.pm_k);
  TESSARO_FIELD(each, pc.phase_idle);
  TESSARO_FIELD(each, pc.no_atom_codes);
  visit_phase_pattern_tables(v, [](auto& a) { return by_phase(a); });
  TESSARO_FIELD(each, phase_parameters.max_amplitude);
  TESSARO_FIELD(each, phase_parameters.max_dst_dist);
  TESSARO_FIELD(each, phase_parameters.max_dst_angle);
  TESSARO_FIELD(each, phase_texts.name);
  TESSARO_FIELD(each, phase_texts.command_lines);
  TESSARO_FIELD(each, phase_species_count);
  // The phase is the fastest index, so a phase slot is scattered: one element in each of
  // limits::mpar * limits::npatt runs. Parameter 3 of phase 2 in pattern 1 is at offset 2 *
  // limits::npht + 1. Using slot_last here would move parameters of unrelated phases.
  visit_refinable(v, "phase_pattern_parameters", phase_pattern_parameters,
                  [](auto* p) { return slot_first(p, nf, limits::mpar * limits::npatt); });
  // Here the phase is the slowest index, and the 3 * limits::n_eq components of one phase form a
  // single block.
  visit_refinable(v, "propagation_vectors", propagation_vectors,
                  [](auto* p) { return slot_last(p, 3 * limits::n_eq, nf); });
  TESSARO_FIELD(each, magdom);
  TESSARO_FIELD(each, phase_space_groups);
  TESSARO_FIELD(each, phase_cells);
  TESSARO_FIELD(each, phase_cell_set);
  // Special atom models held per phase: cell transformation, coordinate
  // conventions, symmetry modes.
  auto& as = atom_state;
  TESSARO_FIELD(each, as.cell_transform);
  TESSARO_FIELD(each, as.layer_coordinates_divided);
  TESSARO_FIELD(each, as.rigid_angles_in_radians);
  TESSARO_FIELD(each, as.n_vector_modes);
  // The number of phase slots follows from the vector's size divided by pol_rows; with no rows the
  // view is empty.
  v("atom_state.pol_vectors", sized_on_use(as.pol_vectors, static_cast<std::size_t>(std::max(as.pol_rows, 0))));
  TESSARO_FIELD(each, as.n_amplitudes);
  v("atom_state.amplitude_flags", slot_last(as.amplitude_flags.data(), limits::nats, nf));
  v("atom_state.amplitude_name", slot_last(as.amplitude_name.data(), limits::n_amplitudes_max, nf));
  TESSARO_FIELD(each, as.max_amplitude_given);
  // Phase header, control lines, symmetry and soft constraints.
  auto& ps = phase_state;
  for (auto* a : {&ps.content_given, &ps.mag_merge, &ps.eff_moment, &ps.save_mag_strf, &ps.minus_k_completed})
    v("phase_state (flags)", each(*a));
  for (auto* a : {&ps.layer_axis, &ps.layer_order, &ps.mom_more, &ps.n_cations, &ps.n_anions, &ps.sg_source,
                  &ps.sym_factor_sq, &ps.mag_sym_below, &ps.n_symlines, &ps.depmat, &ps.further_last_slot})
    v("phase_state (integers)", each(*a));
  for (auto* a : {&ps.atz, &ps.max_dst_dist, &ps.max_dst_angles, &ps.tolerance, &ps.sym_factor})
    v("phase_state (reals)", each(*a));
  TESSARO_FIELD(each, ps.bvs_word);
  TESSARO_FIELD(each, ps.cation_names);
  TESSARO_FIELD(each, ps.anion_names);
  TESSARO_FIELD(each, ps.sg_symbol);
  v("phase_state.sym_lines", each(ps.sym_lines.data(), static_cast<int>(ps.sym_lines.size())));
  TESSARO_FIELD(each, ps.rot_code);
  TESSARO_FIELD(each, ps.rot_trans);
  TESSARO_FIELD(each, ps.ci_indicator);
  TESSARO_FIELD(each, ps.mag_code);
  TESSARO_FIELD(each, ps.mag_phase);
  TESSARO_FIELD(each, ps.dep_code);
  TESSARO_FIELD(each, ps.dep_phase);
  TESSARO_FIELD(each, ps.time_rev);
  // The slot count is the container's own size, with one element per phase, so no separate limit
  // has to be kept in step with it.
  v("phase_state.dis", each(ps.dis.data(), static_cast<int>(ps.dis.size())));
  v("phase_state.ang", each(ps.ang.data(), static_cast<int>(ps.ang.size())));
  v("phase_state.mom", each(ps.mom.data(), static_cast<int>(ps.mom.size())));
  TESSARO_FIELD(each, ps.kvec_magnetic);
  TESSARO_FIELD(each, ps.modulation_kvec);
  // Shift, strain and size models.
  auto& pm = phase_model_state;
  TESSARO_FIELD(each, pm.mods);
  TESSARO_FIELD(each, pm.shift_cond_n);
  TESSARO_FIELD(each, pm.size_cond_hkl);
  TESSARO_FIELD(each, pm.size_cond_n);
  TESSARO_FIELD(each, pm.size_cond_any_count);
  TESSARO_FIELD(each, pm.chiral_fraction_on);
  // The phase is the middle index, between row and pattern, so neither slot_first nor slot_last
  // fits and the view is spelled out. With 10 rows, 4 phases and 2 patterns, phase 3 of pattern 2
  // starts at 1 * 40 + 2 * 10 = 60 and runs for 10 elements. The test passes over a table that has
  // not been sized yet.
  if (!pm.special_reflections.empty() && pm.special_rows > 0 && pm.special_phases > 0 && pm.special_patterns > 0)
    v("phase_model_state.special_reflections",
      Slot_View<Special_Reflection>{pm.special_reflections.data(), pm.special_phases, pm.special_rows,
                                    pm.special_patterns,
                                    static_cast<std::ptrdiff_t>(pm.special_rows) * pm.special_phases, pm.special_rows});
  // Phase blocks of each pattern.
  auto& pp = phase_pattern_state;
  for (auto* a : {&pp.strain_model, &pp.size_model, &pp.ext_model, &pp.strain_model_line, &pp.size_model_line})
    v("phase_pattern_state (integers)", each(*a));
  TESSARO_FIELD(each, pp.cell_info);
  TESSARO_FIELD(each, pp.shift_axis);
  TESSARO_FIELD(each, pp.strain_axis);
  TESSARO_FIELD(each, pp.size_axis);
  // What the run's set-up and cycles keep per phase.
  auto& pu = phase_setup_state;
  TESSARO_FIELD(each, pu.occupation_scale);
  TESSARO_FIELD(each, pu.cr_orth);
  TESSARO_FIELD(each, pu.orth_cr);
  TESSARO_FIELD(each, pu.orth_cr_t);
  TESSARO_FIELD(each, pu.refined_atom_parameters);
  TESSARO_FIELD(each, pu.phase_mode);
  auto& rf = reflection_phases;
  TESSARO_FIELD(each, rf.ub);
  TESSARO_FIELD(each, rf.ub_given);
  TESSARO_FIELD(each, rf.symbol);
  auto& cs = cycle_state;
  for (auto* a : {&cs.dis_count, &cs.ang_count, &cs.mom_count}) v("cycle_state (counts)", each(*a));
  for (auto* a :
       {&cs.dis_mean_wdev, &cs.dis_rms_dev, &cs.ang_mean_wdev, &cs.ang_rms_dev, &cs.mom_mean_wdev, &cs.mom_rms_dev})
    v("cycle_state (deviations)", each(*a));
  v("cycle_state.dis_calculated", each(cs.dis_calculated.data(), static_cast<int>(cs.dis_calculated.size())));
  v("cycle_state.ang_calculated", each(cs.ang_calculated.data(), static_cast<int>(cs.ang_calculated.size())));
}

// Atoms are numbered through all phases in one sequence, so a phase's atoms begin behind those of
// the phases before it. Copying phase 1 when nat is 4, 6 moves the rows from atom 1 on to row 11
// on; rows copied beyond atom 14 do not count, since nat of the new phase is 4. The views have to
// span all limits::nats rows, because the callers compute their move lengths from that limit.
template <class V>
void visit_atom_fields(V&& v) {
  constexpr int na = limits::nats;
  TESSARO_FIELD(each, atom_texts.label);
  // typ and n_t decide in holds_sash and holds_ff_object whether an atom has a form-factor object,
  // so they must have moved with the atom before the objects are renumbered.
  TESSARO_FIELD(each, atom_texts.typ);
  TESSARO_FIELD(each, atom_texts.n_t);
  auto& as = atom_state;
  // spc is the number of the object an atom holds. Right after a copy, the new atom still names
  // its source's object; renumber_all_objects then gives every holding atom its own copy and a new
  // number. The walk must therefore be followed by that call.
  for (auto* a : {&as.in, &as.fin, &as.spc, &as.mag, &as.vek, &as.nki, &as.deg, &as.kind})
    v("atom_state (integers)", each(*a));
  TESSARO_FIELD(each, as.dep);
  TESSARO_FIELD(each, as.dvek);
  v("atom_state.atom_comment", each(as.atom_comment.data(), na));
  // The atom is the fastest index, so parameter n of atom a is at offset (n - 1) * limits::nats +
  // a - 1, and moving one atom touches limits::nat_p separate places in each of the three arrays.
  visit_refinable(v, "atom_parameters", atom_parameters, [](auto* p) { return slot_first(p, na, limits::nat_p); });
  // These are the arrays that the pattern table shows by pattern, seen here by atom: one element
  // in each of the limits::npatt pattern blocks.
  v("scattering_tables.nuclear_species", slot_first(scattering_tables.nuclear_species.data(), na, limits::npatt));
  v("scattering_tables.magnetic_species", slot_first(scattering_tables.magnetic_species.data(), na, limits::npatt));
  auto& pu = phase_setup_state;
  TESSARO_FIELD(each, pu.atom_multiplicity);
  TESSARO_FIELD(each, pu.site_occupation);
  TESSARO_FIELD(each, pu.covalent_radius);
  TESSARO_FIELD(each, pu.local_rotation);
}

#undef TESSARO_FIELD

}  // namespace tessaro::count_changes
