// The wiring of the refinement program: every hook record, every entry of
// the end-of-run writer table and every routine pointer that a module
// offers to the modules below it is assigned here, and nowhere else; and
// the check that refuses a run, before its first cycle, whose control file
// needs a routine still missing.
#include "refinement/run/run_wiring.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "library/math/string_utilities.h"
#include "platform/runtime/array.h"
#include "platform/runtime/ftext.h"
#include "refinement/control_file/control_file.h"
#include "refinement/cycle_results/cycle_results.h"
#include "refinement/cycle_results/magnetic_results.h"
#include "refinement/cycles/intensity_refinement.h"
#include "refinement/cycles/laue_refinement.h"
#include "refinement/cycles/lsq_cycles.h"
#include "refinement/cycles/microstructure.h"
#include "refinement/cycles/profile_paths.h"
#include "refinement/cycles/profile_sums.h"
#include "refinement/cycles/profile_sums_tof_ed.h"
#include "refinement/cycles/pseudo_voigt.h"
#include "refinement/end_of_run/analysis_and_plot.h"
#include "refinement/global_search/global_search.h"
#include "refinement/end_of_run/end_of_run.h"
#include "refinement/end_of_run/magnetic_viewer.h"
#include "refinement/end_of_run/pattern_files.h"
#include "refinement/end_of_run/phase_files.h"
#include "refinement/end_of_run/plot_files.h"
#include "refinement/end_of_run/run_result_files.h"
#include "refinement/output/cif_reports.h"
#include "refinement/patterns/resolution_file.h"
#include "refinement/reflections/reflection_lists.h"
#include "refinement/rigid_bodies/rigid_bodies.h"
#include "refinement/setup/phase_setup.h"
#include "refinement/setup/setup_stages.h"
#include "refinement/sinks.h"
#include "refinement/state/end_of_run_writers.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_setup_state.h"
#include "refinement/state/reflection_state.h"
#include "refinement/state/run_hooks.h"
#include "refinement/structure_factors/generalised_form_factors.h"
#include "refinement/structure_factors/kernel_contract.h"
#include "refinement/structure_factors/laue_single_crystal.h"
#include "refinement/structure_factors/special_form_factors.h"
#include "refinement/structure_factors/structure_factor_nuclear.h"

namespace tessaro {

namespace {

// Adapters for the reflection builders' hooks, which pass no quadratic
// form and want no derivatives.
void strain_broadening_of_reflection(int pattern, int n, float vx, float vy, float vz, int phase, float& result,
                                     float dd) {
  // reciprocal_quadratic_form takes the phase first and the pattern second, the reverse of the
  // order in the broadening call around it. Both are int, so a swap would compile and pick the
  // form of another phase and pattern.
  strain_broadening_laue(pattern, n, vx, vy, vz, phase, result, dd, reciprocal_quadratic_form(phase, pattern));
}
// Same scheme as the adapter above, with the component number passed on as well. The quadratic
// form is asked for anew on each call, so nothing is kept here that could go stale when the cell
// changes between calls.
void size_broadening_of_reflection(int pattern, int n, int component, float vx, float vy, float vz, int phase,
                                   float& result, float dd) {
  anisotropic_size_broadening(pattern, n, component, vx, vy, vz, phase, result, dd,
                              reciprocal_quadratic_form(phase, pattern));
}
// The extra value x stands between the phase and the result, as the shift routine expects it. The
// answer comes back only through the result reference, which is the caller's own variable.
void peak_shift_of_reflection(int pattern, int n, int component, float vx, float vy, float vz, int phase, float x,
                              float& result, float dd) {
  anisotropic_peak_shift(pattern, n, component, vx, vy, vz, phase, x, result, dd,
                         reciprocal_quadratic_form(phase, pattern));
}

// The hook's argument order: (pattern, reflection, phase, Nsym, Cen, Nat,
// atom offset, vector, (sin theta / lambda)^2, result).
void nuclear_structure_factor_of_reflection(int p, int i, int phase, int nsym, int cen, int nat, int offset,
                                            const rt::Vec3<float>& v, float ss, float& result) {
  // The kernel wants cen after the atom offset, while the hook passes it before nat. With nsym 4,
  // cen 2, nat 10 and offset 30, the kernel must receive 4, 10, 30, 2. All four are int, so
  // passing them straight through would compile and give it 2 atoms at offset 10.
  structure_factor_nuclear(p, i, phase, nsym, nat, offset, cen, v, ss, result);
}

}  // namespace

// Fills slots of reflection_hooks with the adapters above, whose parameter lists are those of the
// slots. The tch_fwhm_eta routine fits its slot as it is and needs no adapter.
void install_profile_hooks() {
  reflection_hooks.tch_fwhm_eta = &pseudo_voigt::tch_fwhm_eta;
  reflection_hooks.strain_broadening_laue = &strain_broadening_of_reflection;
  reflection_hooks.strain_broadening_model = &size_broadening_of_reflection;
  reflection_hooks.size_broadening = &peak_shift_of_reflection;
  // This pointer stands by itself outside reflection_hooks, so replacing or copying that record
  // leaves it untouched.
  breadth_to_gauss_lorentz = &pseudo_voigt::breadth_to_gauss_lorentz;
}

// Kept apart from the profile hooks although it fills the same record, so that a caller can
// install the profile routines without the nuclear kernel, or the reverse.
void install_structure_factor_hook() {
  reflection_hooks.structure_factor_nuclear = &nuclear_structure_factor_of_reflection;
}

// The slots go in pairs, a routine per reflection and a sum per point: the optimised slots take
// the _simple pair and the pv slots the _pv pair. Slot and routine names differ here, so check
// both halves of a pair when changing one.
void install_fast_pv_profiles() {
  cycle_hooks.reflection_quantities_optimised = reflection_setup_simple;
  cycle_hooks.profile_sum_optimised = point_profile_simple;
  cycle_hooks.reflection_quantities_pv = reflection_setup_pv;
  cycle_hooks.profile_sum_pv = point_profile_pv;
}

void install_tof_ed_profiles() {
  cycle_hooks.reflection_quantities_tof = reflection_quantities_tof;
  cycle_hooks.profile_sum_tof = profile_sum_tof;
  cycle_hooks.reflection_quantities_ed = reflection_quantities_ed;
  cycle_hooks.profile_sum_ed = profile_sum_ed;
}

// Works on two records: cycle_hooks, through which the cycle driver calls, and
// intensity_kernel_hooks, through which the intensity kernels call. Filling only the first would
// leave the kernels' own slots as they were.
void install_intensity_refinement() {
  cycle_hooks.intensities_normal_matrix = [](int p, int n) { intensity_normal_equations(p, n); };
  cycle_hooks.intensities_normal_matrix_domains = [](int p, int n) { twin_intensity_normal_equations(p, n); };
  // The hook passes the pattern alone, and the lambda adds scale_ratio, read when the hook is
  // called and not when it is installed. That matters because reset_run_state replaces
  // intensity_agreement_state between runs.
  cycle_hooks.simulate_flipping_ratios = [](int p) {
    simulate_flipping_ratios(p, intensity_agreement_state.scale_ratio);
  };
  cycle_hooks.simulate_single_crystal_intensities = [](int p) { simulate_crystal_intensities(p); };
  intensity_kernel_hooks.structure_factor_multipolar = &structure_factor_multipolar;
  intensity_kernel_hooks.structure_factor_rigid_body = &structure_factor_rigid_body;
  intensity_kernel_hooks.structure_factor_rigid_body_value = &structure_factor_rigid_body_value;
  // The value of the agreement routine is handed back to the cycle driver, so the return in this
  // lambda must stay.
  cycle_hooks.intensity_agreement_factors = [](int p, int phi, int mode, int plot) {
    return intensity_agreement_factors(p, phi, mode, plot);
  };
}

void install_laue_refinement() {
  cycle_hooks.laue_intensities_normal_matrix = laue_intensities_normal_matrix;
  cycle_hooks.laue_intensities_normal_matrix_domains = laue_intensities_normal_matrix_domains;
  cycle_hooks.laue_agreement_factors = laue_agreement_factors;
  laue_hooks.extinction_correction = extinction_correction;
  // The same routine also goes into intensity_kernel_hooks, but the two records are separate. A
  // test that installs only one of the two groups has the rigid-body routine in that group's
  // record alone.
  laue_hooks.structure_factor_rigid_body = &structure_factor_rigid_body;
}

// The hooks exist once per precision, so the float and the double record must both be filled. A
// routine set only for float would not be seen by the kernels instantiated for double.
void install_generalised_form_factors() {
  sf::form_factor_hooks<float>().generalized_form_factor = &sf::generalized_form_factor<float>;
  sf::form_factor_hooks<double>().generalized_form_factor = &sf::generalized_form_factor<double>;
  sf::form_factor_hooks<float>().symmetry_adapted_harmonics = &sf::symmetry_adapted_harmonics<float>;
  sf::form_factor_hooks<double>().symmetry_adapted_harmonics = &sf::symmetry_adapted_harmonics<double>;
}

void install_cycle_results() { cycle_hooks.apply_global_shifts = &apply_global_shifts; }

void install_magnetic_results() {
  cycle_results_hooks.apply_magnetic_shifts = &apply_magnetic_shifts_of_phase;
  cycle_results_hooks.fourier_filter_background = &fourier_filter_background;
}

void install_end_of_run_writers() {
  // The reference is essential: with plain auto the assignments below would fill a local copy, and
  // the shared table would stay unchanged. The other groups that fill the table take it the same
  // way.
  auto& w = end_of_run_writers;
  // A control file that could not be written (a value that is not a
  // finite number among them) ends the run as a failure.
  w.write_control_file = [](int iscale, int idif) {
    write_control_file(iscale, idif);
    // The write itself reports nothing to this caller, so its outcome is asked for afterwards. On
    // success the lambda ends here, without a message.
    if (!control_file_not_written()) return;
    window_message_writer(" Error writing the PCR file:");
    const auto& m = klvr_string_utilities::findfmt_message;
    // The reason is sent line by line before the stop box, since nothing after the stop would be
    // shown. With a count of 0 only the heading line above appears.
    for (int i = 0; i < m.count; ++i) window_message_writer(m.lines[static_cast<std::size_t>(i)].view());
    stop_warning_box(" Program interrupted", 1);
  };
  w.phase_reflection_outputs = [](int u, int p, float zero) { final_reflection_list(u, p, zero); };
  w.write_prf_plain = [](int u, int nkv, int nrefl, float zero, float ymax) {
    write_prf_plain(u, nkv, nrefl, zero, ymax);
  };
  // Here nrefl comes before nkv, while write_prf_plain above has nkv before nrefl. Both are int,
  // so the compiler would not notice a call written with the other entry's order.
  w.write_prf_columns = [](int u, int nrefl, int nkv, float bmin, float ymax) {
    write_prf_columns(u, nrefl, nkv, bmin, ymax);
  };
  w.report_dimensions = [](int unit) { report_dimensions(unit); };
  w.write_overlap_clusters = [](int n, int p, int u) { write_overlap_clusters(n, p, u); };
  // Within each lambda the bare name is the free function of the namespace, not the table entry of
  // the same name, so the entry does not call itself. The cycle driver gets the same routine
  // through its own hook below.
  w.write_viewer_file = [](int p, int k0, int unit, int mode) { write_viewer_file(p, k0, unit, mode); };
  w.write_inverse_matrix = [] { write_inverse_matrix(); };
  w.write_correlations = [] { write_correlations(); };
  w.weight_fractions = [](int u) { weight_fractions(u); };
  w.write_r_factor_block = [](int u) { write_r_factor_block(u); };
  w.write_final_parameters = [] { write_final_parameters(); };
  w.close_rpa_records = [] { close_rpa_records(); };
  // The limits and the displacement analysis of the cycle results.
  cycle_results_hooks.apply_limited_shift = &apply_limited_shift;
  cycle_results_hooks.out_of_limit_listing = &report_out_of_limits;
  cycle_results_hooks.adp_eigen_analysis = &analyse_adp;
  // The cycle driver's per-cycle viewer files and the run driver's call.
  cycle_hooks.write_viewer_file = &write_viewer_file;
  // The run check asks for this routine in every mode, so a program that leaves out this group is
  // stopped by check_run_routines unless it fills the hook itself.
  run_hooks.write_final_output = &write_final_output;
}

void install_pattern_files() {
  auto& w = end_of_run_writers;
  w.write_pattern_point_file = [](int u, int kind) { write_pattern_point_file(u, kind); };
  w.write_sav_header = [](int u) { write_sav_header(u); };
  w.write_sav_record = [](int u, int p, int r, float intensity, float sigma) {
    write_sav_record(u, p, r, intensity, sigma);
  };
  w.write_simulated_counts = [](int u) { write_simulated_counts(u); };
  w.renormalise_profile = [](int u) { renormalise_profile(u); };
  w.write_calc_pattern = [](int u, float ymax) { write_calc_pattern(u, ymax); };
  // The entries for codes 4, 5 and 6 have the same parameter list, so only the names keep them
  // apart; a crossed pair would still compile.
  w.write_pl_files_code4 = [](int u, int nrefl, float bmin, float ymax) { write_pl_files_code4(u, nrefl, bmin, ymax); };
  w.write_pl_files_code5 = [](int u, int nrefl, float bmin, float ymax) { write_pl_files_code5(u, nrefl, bmin, ymax); };
  w.write_pl_files_code6 = [](int u, int nrefl, float bmin, float ymax) { write_pl_files_code6(u, nrefl, bmin, ymax); };
}

// These routines are assigned directly, so their parameter lists must fit the entries. A changed
// signature shows up here as a compile error, where a lambda could absorb it.
void install_run_result_files() {
  auto& w = end_of_run_writers;
  w.write_sequential_results = write_sequential_results;
  w.write_tof_table_header = write_tof_table_header;
  w.write_tof_bank_header = write_tof_bank_header;
  w.write_tof_table_line = write_tof_table_line;
  w.close_tof_bank = close_tof_bank;
  w.open_microstructure_file = open_microstructure_file;
  w.write_microstructure_line = write_microstructure_line;
  w.close_microstructure_file = close_microstructure_file;
  w.write_profile_point_file = write_profile_point_file;
  w.write_structure_and_distances = write_structure_and_distances;
}

void install_plot_files() {
  auto& w = end_of_run_writers;
  w.write_anomalous_difference_pgf = [](int a, int ref, int na, int nref) {
    write_anomalous_difference_pgf(a, ref, na, nref);
  };
  w.write_anomalous_difference_prf = [](int a, int ref, int na) { write_anomalous_difference_prf(a, ref, na); };
  w.write_igor_file = [](int u, int nrefl, int nph, int npts) { write_igor_file(u, nrefl, nph, npts); };
  w.write_grace_project = [](int u, int nrefl, float ymax, int npts) { write_grace_project(u, nrefl, ymax, npts); };
}

void install_analysis_and_plot() {
  auto& w = end_of_run_writers;
  w.write_refinement_analysis = [](int a) {
    // The sums are reached when the analysis is written, not at installation, so the entry sees
    // the values of the current run even after reset_run_state has cleared the earlier ones.
    const auto& s = r_factor_sums;
    // Wraps one row of per-phase sums as a view without copying it. The view spans the full
    // limits::npht places, and the phase count goes separately as run_control.nph. It is only
    // valid while the row it points to exists, so it must not be kept after the call.
    auto row = [](const Per_Phase<float>& r) { return rt::View1<const float>(r.data(), limits::npht); };
    write_refinement_analysis(a, run_control.nph, run_control.nref_par, row(s.second(a)), row(s.bragg(a)), row(s.rf(a)),
                              row(s.sum_iobs(a)));
  };
  w.write_profile_table = [](int u) { write_profile_table(u); };
  // Both a1 and a2 are taken by reference, so what the plot routine changes in them reaches the
  // caller. Taken by value, those changes would be lost in the lambda.
  w.write_printer_plot = [](int u, int& a1, int& a2) { write_printer_plot(u, a1, a2); };
}

void install_magnetic_viewer() {
  auto& w = end_of_run_writers;
  w.write_moment_records = [](int p, int k0, int unit, int mode) { write_moment_records(p, k0, unit, mode); };
  w.moment_operator_symbol = [](const rt::Mat3<int>& rotation, int time_reversal) {
    // The routine writes its symbol into a text supplied by its caller, while the entry returns
    // one. The lambda provides the text, made with length 20, and returns it by value, so the
    // caller owns the result.
    std::string text = rt::ftext(20);
    moment_operator_symbol(rotation, time_reversal, text);
    return text;
  };
  w.write_mode_structures = [](int p, int nat) { write_mode_structures(p, nat); };
  w.write_domain_viewer_files = [](int p) { write_domain_viewer_files(p); };
}

// The CIF reports and the phase reflection files.
void install_cif_reports() {
  auto& w = end_of_run_writers;
  w.write_cif_structure = [](std::string_view file, int nph, int n) { write_cif_structure(file, nph, n); };
  w.write_cif_profile = [](std::string_view file, int n) { write_cif_profile(file, n); };
  w.write_magnetic_structure_factors = [](int n, int nrefl, int p) { write_magnetic_structure_factors(n, nrefl, p); };
}

// The files of one phase for other programs.
void install_phase_files() {
  // Some of these entries take a unit and others a phase number, both plain int. Look at the
  // parameter name before adding a call, since the compiler cannot tell the two apart.
  auto& w = end_of_run_writers;
  w.write_drawing_file = [](int p) { write_drawing_file(p); };
  w.write_shelx_file = [](int u) { write_shelx_file(u); };
  w.write_superflip_file = [](int u) { write_superflip_file(u); };
  w.write_edma_file = [](int u) { write_edma_file(u); };
  w.write_fourier_input_file = [](int u) { write_fourier_input_file(u); };
  w.write_atom_coordinate_file = [](int p, int before) { write_atom_coordinate_file(p, before); };
  w.write_phase_contribution_file = [](int a, int p) { write_phase_contribution_file(a, p); };
}

void install_pattern_stages() {
  setup_hooks.local_frame_from_atoms = local_frame_from_atoms;
  setup_hooks.place_rigid_body_atoms = place_rigid_body_atoms;
}

// The groups defined here fill different slots, so none of them undoes another and their order
// among themselves is free. A new group that reuses a slot would make the last call win.
void install_run_modules() {
  install_profile_hooks();
  install_structure_factor_hook();
  install_cycle_results();
  install_magnetic_results();
  install_fast_pv_profiles();
  install_tof_ed_profiles();
  install_end_of_run_writers();
  install_pattern_files();
  install_run_result_files();
  install_plot_files();
  install_analysis_and_plot();
  install_magnetic_viewer();
  install_cif_reports();
  install_phase_files();
  install_pattern_stages();
  install_generalised_form_factors();
  install_intensity_refinement();
  install_laue_refinement();
  install_global_search();
  // The pair is filled by position, with the crystal_cell conversion first. Keep this order in
  // step with the members of moment_conversions.
  moment_conversions = {&moment_spherical_to_crystal_cell, &moment_spherical_to_crystal};
  setup_hooks.read_intensity_file = read_intensity_file;
  setup_hooks.read_laue_intensities = read_laue_intensities;
  setup_hooks.simulate_flipping_ratios = simulate_flipping_ratios;
  cycle_hooks.follow_reflection_lists = follow_reflection_lists;
}

// Reads run_control.cry, so it gives a meaningful answer only once the control file has been read.
// It only collects names and stops nothing, which lets a caller inspect the list without ending
// the run.
std::vector<std::string> missing_run_routines() {
  std::vector<std::string> missing;
  // Adds a name only when its hook is empty and the name is not yet listed. The search through the
  // list keeps the order of first request, which a sorted set would lose.
  auto need = [&](bool filled, std::string_view name) {
    if (!filled && std::find(missing.begin(), missing.end(), name) == missing.end()) missing.emplace_back(name);
  };
  // The sign of cry plays no part in the choice. With cry = -2 the search hook is checked, then
  // write_final_output; if both are empty, the list is monte_carlo_search, write_final_output.
  switch (std::abs(run_control.cry)) {
    case 3: need(run_hooks.simulated_annealing != nullptr, "simulated_annealing"); break;
    case 2: need(run_hooks.monte_carlo_search != nullptr, "monte_carlo_search"); break;
    // Every other value, 0 and 1 among them, goes to the cycles. The collector itself is passed
    // on, so the names found there join the same list under the same rule against duplicates.
    default: list_cycle_routines(need);
  }
  need(run_hooks.write_final_output != nullptr, "write_final_output");
  return missing;
}

void check_run_routines() {
  const std::vector<std::string> missing = missing_run_routines();
  if (missing.empty()) return;
  std::string names;
  // The separator goes before every name but the first, so no comma is left at either end: two
  // missing routines give "monte_carlo_search, write_final_output".
  for (const std::string& n : missing) names += (names.empty() ? "" : ", ") + n;
  routine_not_available(names);
}

}  // namespace tessaro
