// The stages of the run set-up that prepare_run calls, in the order it
// calls them.
//
// Stages of the phase listings, profile block, reflections and closing
// checks are declared in phase_setup_state.h; the scattering stages in
// refinement/scattering/scattering_coefficients.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/array.h"
#include "refinement/scattering/scattering_coefficients.h"
#include "refinement/setup/phase_setup.h"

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
// The pattern's weighting-scheme record (the coefficients of its WGHT line
// when Iwg = 3, else zero) that the weights of the cycles, the agreement
// factors and the esds use.
void load_weighting_record(int p);
// The plot-file code fix, the point-reduction line and the range lines.
void list_point_reduction_and_ranges(int p);
// Sample temperature of pattern p from the external temperature file of a
// sequential run (nothing unless that file is in use).
void read_sample_temperature(int p);

// ---- helpers of the job, pattern and phase stages above and below ----
// The title as the listings echo it: without a leading "COMM", trimmed.
std::string job_title_text();
// The data-file line of pattern p (code, extension, relative contribution).
std::string data_file_code_line(int p);
// The terms line of a linear restraint ("... * Par(  n) ->"), trimmed.
struct Linear_Restraint;
std::string restraint_terms_line(const Linear_Restraint& r);
// Reads the incident-spectrum histogram file of pattern p (spectrum model
// 2): wavelengths and fluxes, the wavelength range; returns the points.
int read_spectrum_histogram(int p);
// Fluxes of the fixed incident-spectrum histogram of each pattern (their
// wavelengths are pattern_blocks.spectrum_wavelengths).
inline Per_Pattern<std::vector<float>> laue_histogram_flux;
// The numerical peak shapes as read from the profile-shape file: n_points
// abscissae, n_profiles profile values and, per point and profile, the two
// values of the file (pair(k, i, b), k = 1 or 2). The cycles' table of each
// pattern with profile code 8 takes the first value of each pair.
struct Numerical_Profile_File {
  bool read = false;
  std::int32_t n_points = 0, n_profiles = 0;
  std::vector<float> profile_values, abscissa, pairs;
  float& pair(int k, int i, int b) {
    return pairs[static_cast<std::size_t>(k - 1 + 2 * (b - 1 + n_profiles * (i - 1)))];
  }
  float first(int i, int b) const { return pairs[static_cast<std::size_t>(2 * (b - 1 + n_profiles * (i - 1)))]; }
};
inline Numerical_Profile_File numerical_profile_file;
// The rotation R to the local Cartesian axes of an atom whose frame is
// given as "Ia Ip Atom1 Atom2 Atom3 Atom4" in text; offset is the number of
// atoms of the phases before phase. A text that cannot be used leaves R the
// unit matrix and writes a warning to the listing.
void atom_frame_rotation(int offset, int phase, std::string_view text, rt::Mat3<float>& r);
// The unit of the magnetic-domain file for pattern n: 30 for Laue patterns
// (Uni = 10), else the integrated-intensity module's unit, so that the
// lines its writers add during the first cycle reach the file.
int domain_file_unit(int n);
// The per-domain heading line of the domain file.
std::string domain_heading_line(int ndom, bool chiral);
// The rotation to the local axes of atom a of phase `phase` whose frame is
// defined by neighbouring atoms (setup_hooks.local_frame_from_atoms): the
// transpose of atom_frame_rotation's matrix, its rows the local axes.
void local_frame_from_atoms(int phase, int a, rt::Mat3<float>& rotation);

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
// The symmetry of phase p (space group or operators read, magnetic
// matrices or basis vectors) to the given unit.
void list_phase_symmetry(int phase, int unit);
// What list_space_group is to write: list_phase_symmetry and the
// space-group report to the listing, and with Sym = 1 the same under its
// headings in the symmetry file.
void write_space_group_listing(int phase);
// The banner of a rigid-body phase (after its model line).
void list_rigid_body_banner(int phase);
// The form-factor rows (and SASH block) of atom a in the general atom
// listing, after its "Codes: " line.
void list_atom_form_factor_rows(int a);
// A refined March-Dollase value within 1E-5 of 1 becomes 0.999 (Nor = 1);
// to be called before the starting parameters of the phase are listed.
void adjust_march_dollase_start(int phase, int n);
// The description lines of size model m and of strain model s.
void describe_size_model(int m);
void describe_strain_model(int s);
void list_magnetic_atoms(int phase);
void list_rigid_body_phase(int phase);
void list_site_symmetry(int phase);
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
// A search (Cry 2 or 3) draws a limited coordinate between its limits:
// limits beyond max_fractional_coordinate cells of an atom's x, y or z (in
// a phase without a layer axis) are refused with the reader's error
// (findfmt_status 100), naming the parameter, the atom and the line.
void check_search_limits_place_atoms();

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
