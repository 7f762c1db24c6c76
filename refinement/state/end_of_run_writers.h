// The table of the writers that the end-of-run driver calls in its order,
// filled by the program's wiring (refinement/run/run_wiring.h) with the
// writers of the end-of-run modules, and by doubles in tests. Routines of
// the modules below the driver (the agreement listings, the magnetisation
// density map) are called directly. An entry left empty whose output the control
// file asks for writes " => Output not built yet: <name>" to the listing
// (unit 7) and the run goes on.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/runtime/array.h"

namespace tessaro {

struct End_Of_Run_Writers {
  std::function<void(int a, int ref, int na, int nref)> write_anomalous_difference_pgf;
  std::function<void(int a, int ref, int na)> write_anomalous_difference_prf;
  std::function<void(int iscale, int idif)> write_control_file;  // the rewrite with the Chi2 rule
  std::function<void(int p, int nat)> write_mode_structures;
  std::function<void(int p)> write_domain_viewer_files;
  std::function<void()> write_inverse_matrix;
  std::function<void()> write_correlations;
  std::function<void(int u, int npts)> write_profile_point_file;
  std::function<void(int u, int kind)> write_pattern_point_file;
  std::function<void(int n, int p, int u)> write_overlap_clusters;
  // Microstructure file of a pattern with a resolution function: opened and
  // headed for the phase, one line per listed reflection, closed after it.
  std::function<void(int u, int p)> open_microstructure_file;
  std::function<void(int u, int p, int r, float icalc, float iobs)> write_microstructure_line;
  std::function<void(int u, int p)> close_microstructure_file;
  std::function<void(int u, int p, int r)> write_tof_table_line;
  std::function<void(int u, int p, int r, float intensity, float sigma)> write_sav_record;
  std::function<void()> write_tof_table_header;
  std::function<void(int u)> write_tof_bank_header;
  std::function<void(int u)> close_tof_bank;
  std::function<void(int u)> weight_fractions;
  std::function<void(int p)> write_drawing_file;
  std::function<void(int p, int offset, int unit, int mode)> write_viewer_file;
  std::function<void(int p)> write_structure_and_distances;
  std::function<void(int u)> write_shelx_file;
  std::function<void(int u)> write_superflip_file;
  std::function<void(int u)> write_edma_file;
  std::function<void(int u)> write_fourier_input_file;
  std::function<void(int u)> write_sav_header;
  std::function<void(int u, int p, float zero)> phase_reflection_outputs;  // default: final_reflection_list
  std::function<void(int u)> write_r_factor_block;
  std::function<void(int u)> write_simulated_counts;
  std::function<void(int p, int offset)> write_atom_coordinate_file;
  std::function<void(int u, float ymax)> write_calc_pattern;
  std::function<void(int u)> renormalise_profile;
  std::function<void(int u, int nrefl, float bmin, float ymax)> write_pl_files_code4;
  std::function<void(int u, int nrefl, float bmin, float ymax)> write_pl_files_code5;
  std::function<void(int u, int nrefl, float bmin, float ymax)> write_pl_files_code6;
  std::function<void(int u, int nrefl, float ymax, int npts)> write_grace_project;
  std::function<void(int u, int nrefl, int nph, int npts)> write_igor_file;
  std::function<void(int u, int nkv, int nrefl, float zero, float ymax)> write_prf_plain;    // default: built in
  std::function<void(int u, int nrefl, int nkv, float bmin, float ymax)> write_prf_columns;  // default: built in
  std::function<void(int u)> write_profile_table;
  std::function<void(int u, int& iscale, int& idif)> write_printer_plot;  // a zero scale comes back as 50
  std::function<void(int u, int nrefl, int p)> write_magnetic_structure_factors;
  std::function<void(int a)> write_refinement_analysis;
  std::function<void()> write_final_parameters;
  std::function<void(std::string_view file, int nph, int n)> write_cif_structure;
  std::function<void(std::string_view file, int n)> write_cif_profile;
  std::function<void()> write_sequential_results;
  std::function<void()> close_rpa_records;
  std::function<void(int a, int p)> write_phase_contribution_file;
  std::function<void(int unit)> report_dimensions;
  // Magnetic moments of the viewer file: the MATOM and SKP records of the
  // phase's magnetic block, and the moment form of an operator.
  std::function<void(int p, int k0, int unit, int mode)> write_moment_records;
  std::function<std::string(const rt::Mat3<int>& rotation, int time_reversal)> moment_operator_symbol;
};
inline End_Of_Run_Writers end_of_run_writers;

}  // namespace tessaro
