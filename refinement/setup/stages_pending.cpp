// Stages of the run set-up whose bodies are not built yet: each writes
// nothing and changes nothing. A stage that gets its body is removed from
// this file.
#include "refinement/setup/setup_stages.h"

namespace tessaro {

void list_data_file_codes() {}
void list_summary_title() {}
void list_corrections_file_line(int) {}
void list_xray_calculation_line(int) {}
void list_neutron_calculation_line(int) {}
void list_pattern_title_and_counts(int) {}
void list_asymmetry_line(int) {}
void list_linear_restraints() {}
void list_input_output_options() {}
void read_numerical_profile_file() {}
void list_geometry_lines(int) {}
void list_radiation_lines(int) {}
void list_monte_carlo_line() {}
void list_annealing_line() {}
void list_search_settings() {}
void list_integrated_intensity_setup(int) {}
void list_microabsorption(int) {}
void list_tof_constants(int) {}
void list_point_reduction_and_ranges(int) {}
void read_sample_temperature(int) {}
void list_phase_output_files(int) {}
void list_phase_model_kind(int, int) {}
void list_magnetic_domains(int, int) {}
void write_domain_file_header(int, int) {}
void list_profile_matching(int, int) {}
void list_space_group(int) {}
void list_magnetic_atoms(int) {}
void list_rigid_body_phase(int) {}
void list_site_symmetry(int) {}
void list_form_factor_atoms(int) {}
void list_symmetry_modes(int) {}
void list_multiple_cell(int) {}
void list_scale_extinction_cell(int, int) {}
void list_peak_shape_extras(int, int) {}
void list_phase_codewords(int, int) {}
void list_size_model(int, int) {}
void list_strain_model(int, int) {}
void list_shift_model(int, int) {}
void set_local_frames(int, int) {}
void list_propagation_vectors(int) {}
void list_soft_constraints(int) {}
void set_phase_anode_index(int, int) {}
void set_initial_magnetic_form_factors(int, int) {}

}  // namespace tessaro
