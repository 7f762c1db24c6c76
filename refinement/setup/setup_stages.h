// The stages of the run set-up that prepare_run calls, in the order it
// calls them. Stages whose bodies are not built yet have empty bodies in
// stages_pending.cpp: they write nothing and change nothing, so the
// sequence runs in full. Whoever builds a stage removes its empty body from
// that file and defines it in its own source.
//
// Stages of the phase listings, profile block, reflections and closing
// checks are declared in phase_setup_state.h; the scattering stages in
// refinement/scattering/scattering_coefficients.h.
#pragma once

#include <cstdint>

#include "refinement/scattering/scattering_coefficients.h"
#include "refinement/setup/phase_setup_state.h"

namespace tessaro {

// ---- job and option summary ----
// Per pattern the data-file code and relative contribution (.out, .sum).
void list_data_file_codes();
// The title to the summary file.
void list_summary_title();
// The corrections-file line of pattern p (Cor != 0).
void list_corrections_file_line(int p);
// The X-ray calculation line of pattern p (Job = 2).
void list_xray_calculation_line(int p);
// The neutron calculation line of pattern p (|Job| = 3).
void list_neutron_calculation_line(int p);
// Title, counts, preferred-orientation and weighting lines of pattern p.
void list_pattern_title_and_counts(int p);
// The asymmetry line of pattern p.
void list_asymmetry_line(int p);
// The global linear restraints.
void list_linear_restraints();
// " ==> INPUT/OUTPUT OPTIONS:", the symmetry-file title (Sym = 1), the
// run-record option records (Rpa >= 1), the per-pattern output options
// (Cry = 0), the correlation-matrix and new-control-file lines.
void list_input_output_options();

// ---- numerical profile ----
// Reads the numerical profile file (once per run).
void read_numerical_profile_file();

// ---- radiation and geometry ----
// Geometry lines of an X-ray pattern in the first pattern loop.
void list_geometry_lines(int p);
// Radiation, monochromator, polarisation, asymmetry-limit and absorption
// lines of a 2theta pattern in the second pattern loop.
void list_radiation_lines(int p);

// ---- search settings ----
// The Monte Carlo line (Cry = 2) and the simulated-annealing line (Cry = 3)
// of the job summary; the stop for Nre = 0 is taken by prepare_run.
void list_monte_carlo_line();
void list_annealing_line();
// The full Monte Carlo or simulated-annealing settings (Cry = 2 or 3).
void list_search_settings();

// ---- per-pattern data stages ----
// Integrated-intensity set-up of a Uni = 10 pattern.
void list_integrated_intensity_setup(int p);
// Microabsorption lines (MORE 1 or 3).
void list_microabsorption(int p);
// Time-of-flight or energy constants (Uni 1 or 2).
void list_tof_constants(int p);
// Unit or file variances by Iwg.
void adjust_variances(int p);
// The plot-file code fix, the point-reduction line and the range lines.
void list_point_reduction_and_ranges(int p);
// Sample temperature when the data reader asked for it.
void read_sample_temperature(int p);

// ---- phase stages ----
void list_phase_output_files(int phase);
// Observation lines when |Irf| = 4, the crystal-structure line, the
// layered-structure and model-kind lines of the phase in pattern n.
void list_phase_model_kind(int phase, int n);
// Time reversal and magnetic domains; the domain file when Hkl = 10.
void list_magnetic_domains(int phase, int n);
void write_domain_file_header(int phase, int n);
// Profile-matching lines and the Jbt/Irf check.
void list_profile_matching(int phase, int n);
// Space-group listing (also to the symmetry file when Sym = 1).
void list_space_group(int phase);
void list_magnetic_atoms(int phase);
void list_rigid_body_phase(int phase);
void list_site_symmetry(int phase);
void list_form_factor_atoms(int phase);
void list_symmetry_modes(int phase);
void list_multiple_cell(int phase);
// Scale factors, extinction and cell of integrated-intensity and
// time-of-flight phases.
void list_scale_extinction_cell(int phase, int n);
void list_peak_shape_extras(int phase, int n);
void list_phase_codewords(int phase, int n);
void list_size_model(int phase, int n);
void list_strain_model(int phase, int n);
void list_shift_model(int phase, int n);
// Local frames of atoms defined by neighbours.
void set_local_frames(int phase, int n);
void list_propagation_vectors(int phase);
void list_soft_constraints(int phase);
// The anode index of the phase in pattern n.
void set_phase_anode_index(int phase, int n);
// Initial magnetic form factors of special atoms.
void set_initial_magnetic_form_factors(int phase, int n);
// Laue limits and wavelength histograms (any Uni = 10 pattern).
void set_up_laue_histograms();
// Parameter limits and cell-limit adjustments (Nre >= 1).
void list_parameter_limits();

// ---- pattern conditions (first, second and third loops) ----
// Reads the intensity-corrections file of pattern p (Cor != 0).
void read_intensity_corrections(int p);
// The first loop's lines of pattern p.
void list_pattern_conditions(int p);
// The second loop's lines of pattern p (Cry = 0, not Int).
void list_pattern_data_options(int p);
// NCY, relaxation factors, convergence value.
void list_cycles();
// Low-angle scale lines.
void list_low_angle_scale(int p);
// Background points and excluded regions (Cry = 0, not Int).
void list_background_points_and_regions(int p);
// " => Number of Least-Squares parameters varied: ".
void list_varied_count();
// The third loop's lines and points of pattern p.
void set_up_pattern_points(int p);
// Abscissae of a calculation job (|Job| >= 2, != 4).
void generate_calculation_points(int p);
// Stops when the pattern holds more than MaxPOINT points.
void check_point_count(int p);

// ---- data ----
// Announces and reads the data of pattern p, then applies the correction
// function (Cor = 2, correction kind 2).
void read_and_correct_pattern_data(int p);
// Divides the counts of pattern p by the correction function; stops when
// the function is not positive at a point.
void apply_correction_function(int p);

// ---- background ----
// The model text of pattern p (first loop).
void list_background_kind(int p);
// The coefficient lines of pattern p (third loop).
void list_background_coefficients(int p);
// The Fourier-filter size check (Nba = -2).
void check_fourier_filter_size(int p);
// Additional background profiles of pattern p (MORE 2 or 3).
void read_additional_background_profiles(int p);
// The initial background of pattern p, with the additional profiles added.
void set_initial_background(int p);

}  // namespace tessaro
