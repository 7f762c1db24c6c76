// The wiring of the refinement program.
//
// Where a module calls a routine of a module built on top of it, it calls
// it through a hook record in its own header (or in state/); every one of
// those hooks, and every entry of the end-of-run writer table, is filled
// here and nowhere else. A routine of a module that stands below its
// caller is called directly. The program calls install_run_modules once
// before its runs (tessarun's main); its front installs its own sink
// bodies. Tests and benchmarks that run some stages themselves call the
// groups they need.
//
// A run checks, once its control file is read and the run is prepared and
// before its first cycle, that every routine its control file will reach
// through a hook is there (check_run_routines); a run that needs one still
// missing stops with the list of them.
#pragma once

#include <string>
#include <vector>

namespace tessaro {

// Every group below, and the set-up's intensity readers and flipping
// ratios.
void install_run_modules();

// ---- the groups ----
// The reflection builders' profile hooks (tch_fwhm_eta, the strain, size
// and shift routines) and the resolution file's breadth_to_gauss_lorentz.
void install_profile_hooks();
// The reflection builders' structure-factor hook (the nuclear kernel).
void install_structure_factor_hook();
// The cycle driver's optimised and pseudo-Voigt profile routines.
void install_fast_pv_profiles();
// The cycle driver's time-of-flight and energy-dispersive routines.
void install_tof_ed_profiles();
// The cycle driver's integrated-intensity routines and the intensity
// kernels' multipolar hook.
void install_intensity_refinement();
// The cycle driver's Laue routines and the single-crystal kernels'
// extinction correction.
void install_laue_refinement();
// The structure-factor kernels' form-factor hooks (float and double).
void install_generalised_form_factors();
// The cycle driver's shifts (apply_global_shifts).
void install_cycle_results();
// The magnetic shifts and the Fourier-filtered background of the cycle
// results.
void install_magnetic_results();
// The end-of-run writers built with the driver (control-file rewrite,
// listings, reflection lists, profile file, viewer file, dimensions), the
// cycle results' limits and displacement analysis, the cycle driver's
// viewer file and the run driver's end-of-run output.
void install_end_of_run_writers();
// The end-of-run entries of the pattern files, the run result files, the
// plot programs' files, the analysis and printer plot, and the magnetic
// viewer files.
void install_pattern_files();
void install_run_result_files();
void install_plot_files();
void install_analysis_and_plot();
void install_magnetic_viewer();
void install_phase_files();
// The set-up's local frames from atoms.
void install_pattern_stages();

// ---- the check before a run ----
// The routines the prepared run will reach through hooks that are still
// empty, each named once, in the order the run meets them.
std::vector<std::string> missing_run_routines();
// Stops the run with " Routine not available: " and the list of
// missing_run_routines, when there is any.
void check_run_routines();

}  // namespace tessaro
