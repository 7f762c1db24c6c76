// The preliminary stage of a run: the stages in their fixed order, the
// conditions under which each runs, the stops of the sequence itself and
// the tables loaded at its start and freed at its normal end.
#include "refinement/setup/prepare_run.h"

#include <cstdint>
#include <cstdlib>
#include <string>

#include "library/math/string_utilities.h"
#include "library/tables/scattering_tables.h"
#include "platform/runtime/format.h"
#include "platform/runtime/units.h"
#include "refinement/names/parameter_names.h"
#include "refinement/patterns/resolution_file.h"
#include "refinement/refinable_families.h"
#include "refinement/refinement_arrays.h"
#include "refinement/refinement_codes.h"
#include "refinement/run_files.h"
#include "refinement/setup/setup_stages.h"
#include "refinement/sinks.h"
#include "refinement/state/cycle_state.h"
#include "refinement/state/global_state.h"
#include "refinement/state/reflection_state.h"
#include "refinement/state/setup_state.h"

namespace tessaro {

namespace {

constexpr int out = 7;

int npatt() { return run_dimensions.npatt; }

bool integrated(int p) { return control_file_head.int_flag(p); }

bool contributes(int phase, int p) { return phase_control.ph_contr(phase)(p) != 0; }

void load_tables() {
  klvr_scattering_tables::set_element_table();
  klvr_scattering_tables::set_anomalous_table();
  klvr_scattering_tables::set_xray_ff_table();
  klvr_scattering_tables::set_magnetic_ff_tables();
  setup_state.tables_loaded = true;
}

void free_tables() {
  klvr_scattering_tables::remove_element_table();
  klvr_scattering_tables::remove_anomalous_table();
  klvr_scattering_tables::remove_magnetic_ff_tables();
  klvr_scattering_tables::remove_xray_ff_table();
  setup_state.tables_loaded = false;
}

// What the set-up keeps for one run only: the numerical profile is read
// again and the additional-profile store sized again for the next control
// file.
// Every run's set-up starts from empty set-up blocks.
void begin_run() {
  run_dimensions.allocated_bytes -= static_cast<std::int64_t>(setup_state.profiles.size() * sizeof(float));
  reset_setup_state();
  reset_phase_setup_state();
  reset_reflection_state();
}

// Whether the cycles accumulate integrated intensities or flipping ratios:
// some phase has Irf = +-4 in some pattern, or the run simulates them.
void set_intensity_run() {
  bool any = run_control.cry == 4;
  for (int phase = 1; phase <= run_control.nph && !any; ++phase)
    for (int p = 1; p <= npatt() && !any; ++p) any = std::abs(phase_control.irf(phase)(p)) == 4;
  cycle_state.intensity_run = any;
}

// Opens a file of the catalogue; a failure stops with its message.
void open_or_stop(int option) {
  open_run_file(option, 0, 0);
  if (io_error) stop_warning_box(io_error_message, 1);
}

// Step 4: the conditions of each pattern.
void first_pattern_loop() {
  for (int p = 1; p <= npatt(); ++p) {
    if (pattern_control.npr(p) == 8 && !setup_state.numerical_profile_read) {
      read_numerical_profile_file();
      setup_state.numerical_profile_read = true;
    }
    if (pattern_control.cor(p) != 0) read_intensity_corrections(p);
    list_pattern_conditions(p);
  }
}

// Step 5: search kinds and restraints.
void search_kinds_and_restraints() {
  const int cry = run_control.cry;
  if (cry == 2) {
    list_monte_carlo_line();
    if (run_control.nre == 0) stop_warning_box("Montecarlo search for 0 parameters???", 1);
  }
  list_linear_restraints();
  if (cry == 3) {
    list_annealing_line();
    if (run_control.nre == 0) stop_warning_box("Simulated Annealing for 0 parameters???", 1);
  }
}

// Step 6: the symmetry and run-record files.
void open_optional_files() {
  if (control_file_head.sym >= 1) {
    open_or_stop(3);
    setup_state.symmetry_file_open = true;
  }
  if (run_control.rpa >= 1) {
    open_or_stop(4);
    setup_state.run_record_file_open = true;
  }
}

// Steps 8 to 18: the pattern loops after the options.
void pattern_stages() {
  // A run without patterns writes none of these lines, the cycles included.
  if (npatt() < 1) return;
  for (int p = 1; p <= npatt(); ++p) load_weighting_record(p);
  if (run_control.cry == 0) {
    if (run_control.nph == 1)
      for (int p = 1; p <= npatt(); ++p) pattern_control.ls3(p) = 0;
    for (int p = 1; p <= npatt(); ++p)
      if (!integrated(p)) list_pattern_data_options(p);
  }
  list_cycles();
  for (int p = 1; p <= npatt(); ++p) list_low_angle_scale(p);
  if (run_control.cry == 0)
    for (int p = 1; p <= npatt(); ++p)
      if (!integrated(p)) list_background_points_and_regions(p);
  for (int p = 1; p <= npatt(); ++p)
    if (pattern_control.nsc(p) != 0) list_supplied_scattering_factors(p);
  for (int p = 1; p <= npatt(); ++p)
    if (pattern_control.res(p) != 0) write_resolution_listing(p);
  list_varied_count();
  for (int p = 1; p <= npatt(); ++p)
    if (!integrated(p) || pattern_control.uni(p) == 10) set_up_pattern_points(p);
  for (int p = 1; p <= npatt(); ++p) {
    const int more = pattern_blocks.more(p);
    if (!integrated(p) && (more == 2 || more == 3)) read_additional_background_profiles(p);
  }
  for (int p = 1; p <= npatt(); ++p)
    if (!integrated(p)) set_initial_background(p);
  set_anode_columns();
}

// Step 19.5: the atoms by the phase's model kind.
void phase_atoms(int phase) {
  const int jbt = phase_control.jbt(phase);
  const int a = std::abs(jbt);
  set_phase_covalent_radii(phase);
  if (jbt == 0 || a == 2 || a == 6) list_phase_atoms(phase);
  if (a == 1 || a == 5 || a == 10 || a == 15) list_magnetic_atoms(phase);
  if (a == 4) list_rigid_body_phase(phase);
  list_site_symmetry(phase);
  if (a == 6) list_symmetry_modes(phase);
}

// Step 19.9 after the reflections: the scattering set-up of the phase.
void phase_scattering(int phase, int p) {
  set_phase_anode_index(phase, p);
  const int jbt = std::abs(phase_control.jbt(phase));
  const int nat = phase_control.nat(phase);
  if (jbt != 3 && (jbt != 2 || nat > 0)) {
    const int r = std::abs(phase_control.job_phase(phase)(p));
    set_scattering_coefficients(p, phase, nat, std::abs(pattern_control.nsc(p)), scattering_tables.anode_index(p), r);
  }
  set_initial_magnetic_form_factors(phase, p);
}

// Step 19: the phase loop.
void phase_loop() {
  for (int phase = 1; phase <= run_control.nph; ++phase) {
    list_phase_heading(phase);
    list_phase_output_files(phase);
    for (int p = 1; p <= npatt(); ++p) {
      if (!contributes(phase, p)) continue;
      list_phase_pattern_heading(phase, p);
      list_phase_model_kind(phase, p);
      list_magnetic_domains(phase, p);
      if (pattern_control.hkl(p) == 10) write_domain_file_header(phase, p);
      if (!integrated(p)) {
        list_profile_matching(phase, p);
        list_phase_profile_choice(phase, p);
      }
    }
    list_phase_counts(phase);
    list_space_group(phase);
    phase_atoms(phase);
    list_multiple_cell(phase);
    list_phase_content(phase);
    for (int p = 1; p <= npatt(); ++p) {
      if (!contributes(phase, p)) continue;
      profile_block_head(phase, p);
      profile_block_starting_parameters(phase, p);
      list_scale_extinction_cell(phase, p);
      list_peak_shape_extras(phase, p);
      list_phase_codewords(phase, p);
      list_size_model(phase, p);
      list_strain_model(phase, p);
      list_shift_model(phase, p);
      profile_block_cell(phase, p);
      set_local_frames(phase, p);
    }
    list_propagation_vectors(phase);
    list_soft_constraints(phase);
    for (int p = 1; p <= npatt(); ++p) {
      if (!contributes(phase, p)) continue;
      obtain_reflections(phase, p);
      phase_scattering(phase, p);
      finish_reflections(phase, p);
    }
  }
}

// Step 30: the end of a normal run.
void close_run() {
  if (control_file_head.sym == 1 && setup_state.symmetry_file_open) {
    rt::close_unit(3);
    setup_state.symmetry_file_open = false;
  }
  free_tables();
  rt::write_formatted(out, "(a)", rt::OutList(" "));
  choose_calculation_modes();
}

// With the parameters numbered by the file (Aut 0) and a count declared, a
// code whose number passes the count would never be refined: refused,
// naming the parameter the code belongs to, the code and the count, through
// the message block of the format reader (status 100). False when refused.
bool codes_within_the_count() {
  if (run_control.aut || run_control.nref_par <= 0) return true;
  bool fine = true;
  for_each_refinable(Walk_Order::naming, [&](const Refinable_Quantity& q) {
    const int n = q.number();
    if (!fine || n <= run_control.nref_par) return;
    fine = false;
    std::string name = rt::ftext(20);
    switch (q.family) {
      case Refinable_Family::atom: atom_parameter_name(q.atom, q.slot, q.phase, name); break;
      case Refinable_Family::kvector: kvector_parameter_name(q.phase, q.index, q.slot, name); break;
      case Refinable_Family::magnetic_domain: magnetic_domain_parameter_name(q.phase, q.slot, q.index, name); break;
      case Refinable_Family::phase_pattern: phase_parameter_name(q.phase, q.slot, q.pattern, name); break;
      case Refinable_Family::pattern_global: pattern_parameter_name(q.slot, q.pattern, name); break;
    }
    const float code = compose_codeword(n, *q.code);
    namespace su = klvr_string_utilities;
    su::findfmt_status = 100;
    su::findfmt_message.count = 2;
    su::findfmt_message.lines[0] =
        "                        Error in a code: " + rt::fmt("(f0.2)", code) + " of " + std::string(rt::trim(name));
    su::findfmt_message.lines[1] =
        "    Its parameter number " + std::to_string(n) +
        " is above the number of refined parameters: " + std::to_string(run_control.nref_par);
  });
  return fine;
}

}  // namespace

bool any_calculation_pattern() {
  for (int p = 1; p <= npatt(); ++p)
    if (std::abs(pattern_control.job(p)) >= 2) return true;
  return false;
}

void prepare_run() {
  begin_run();
  set_intensity_run();
  load_tables();
  // A code beyond the parameters allowed or declared ends the set-up here.
  klvr_string_utilities::findfmt_status = 0;
  number_refined_parameters();
  const bool numbered = klvr_string_utilities::findfmt_status == 0 && codes_within_the_count();
  compose_codewords();
  if (!numbered) return;
  if (npatt() >= 1) list_data_file_codes();
  list_summary_title();
  first_pattern_loop();
  search_kinds_and_restraints();
  open_optional_files();
  list_input_output_options();
  pattern_stages();
  if (run_control.nph >= 1) phase_loop();
  for (int p = 1; p <= npatt(); ++p)
    if (pattern_control.uni(p) == 10) {
      set_up_laue_histograms();
      break;
    }
  // The numbering reports a bad code through the message block of the
  // format reader (status 100).
  klvr_string_utilities::findfmt_status = 0;
  number_refined_parameters();
  if (klvr_string_utilities::findfmt_status != 0) {
    window_message_writer(" => W A R N I N G : error after modifying codes! ");
    return;
  }
  flag_phases_without_atom_codes();
  if (std::abs(run_control.cry) == 2 || std::abs(run_control.cry) == 3) {
    check_search_limits_place_atoms();
    if (klvr_string_utilities::findfmt_status != 0) return;
  }
  if (run_control.nre >= 1) list_parameter_limits();
  if (run_control.cry == 2 || run_control.cry == 3) list_search_settings();
  list_varied_parameters();
  write_end_of_preliminary();
  if (any_calculation_pattern()) return;
  if (std::abs(run_control.cry) < 2) {
    check_normal_matrix_holes();
    check_laue_twin_fractions();
  }
  if (run_control.cry == 0) fix_zero_counts();
  for (int p = 1; p <= npatt(); ++p) check_pattern_reflections(p);
  close_run();
}

}  // namespace tessaro
