/*
 * Puts the model's shared state back to that of a fresh start. reset_state drives the work: it
 * zeroes the profile fit, rebuilds the arrays, lets init_param fill in the defaults, has the
 * settings read over them, and ends with definition_couleurs, which copies the curve features into
 * the working ones. The steps pass their results on through shared variables, not arguments, so
 * their order matters.
 */
#include "curvane/model/shell/init_param.h"

#include "curvane/model/calc/cwl_fit_state.h"
#include "curvane/model/plot/plot_state.h"
#include "curvane/model/settings/settings_file.h"
#include "curvane/model/shell/curvane_params.h"
#include "platform/runtime/system.h"

namespace curvane {

int init_param() {
  // An unset variable and an empty one count alike: both leave the path empty and the flag false.
  tessaro_path_name = without_final_separator(rt::get_environment_variable("TESSARO").value_or(""));
  tessaro_getenv = !tessaro_path_name.empty();
  curvane_path_name = without_final_separator(rt::get_environment_variable("CURVANE").value_or(""));
  curvane_getenv = !curvane_path_name.empty();
  // Without CURVANE the name is relative, so the log lands in the current folder.
  log_file_name = curvane_getenv ? curvane_path_name + "/curvane.log" : "curvane.log";

  file_format = {};
  MIC_format = {};
  Num_file_format = 1;
  X_space = 1;
  scale_Y = {};
  data_2theta = true;
  data_tof = data_energy = data_single_crystal = false;
  eps = 1.0e-6f;
  unit_cell = {};
  unit_cell.param = {10.0f, 10.0f, 10.0f, 90.0f, 90.0f, 90.0f};
  // The volume goes with the cell above: 10 x 10 x 10 at right angles.
  unit_cell.volume = 1000.0f;
  // Lower limits start at +1e9 and upper ones at -1e9, an inverted range, so the first ordinary
  // value compared replaces both.
  Xmini = Ymini = zoom_Xmin = zoom_Ymin = 1.0e9f;
  Xmaxi = Ymaxi = zoom_Xmax = zoom_Ymax = -1.0e9f;
  TSXSEQ = {0, 0, "intensity"};

  run_Curvane_by_command_line = run_curvane_by_command_file = false;
  THmin = THmax = step = 0.0f;
  npts = 0;
  Npat = nb_pattern_to_plot = num_file_on_screen = sup = 0;
  sup_file = false;
  Lecture_ok = false;
  // NEW is carried across the clearing of file_name, as PAN is for file_type below.
  const std::string new_file = file_name.NEW;
  file_name = {};
  file_name.NEW = new_file;
  current_file_name.clear();
  fichier_reduit.clear();
  scroll_name = {};
  const bool pan = file_type.PAN;
  file_type = {};
  file_type.PAN = pan;
  prof_fit_type = {};
  PAN_file = {};
  powder_toolbar_enabled = hkl_buttons = PRF_buttons = dist_buttons = false;
  peak_search = background_search = pekra_calcul = reflexion_file = false;
  WHP_plot = ASS_plot = caglioti_IRF = NPROF7_IRF = false;
  format_correct = multi_pattern = fichier_tampon = fichier_cvq = fichier_pgf = fichier_pgf_comm = false;
  impression = false;
  BG_num = selected_points_number = npeak = 0;
  nombre_de_regions_exclues = fit_plot_curves = fit_regions_first = fit_regions_curves = 0;
  // No window of the former plot outlives it.
  zoom = focus = false;
  user_zoom_xmin = user_zoom_ymin = 1.0e9f;
  user_zoom_xmax = user_zoom_ymax = -1.0e9f;

  for (int i = 1; i <= MaxCourbes; ++i) {
    data_file(i) = {};
    MIC_Format_Fichier(i) = 0;
    TSX_format(i) = -99;
    nombre_de_points(i) = 0;
    my_diffracto(i) = 0;
    Moniteur(i) = step_size(i) = longueur_d_onde(i) = p1(i) = temperature(i) = 0.0f;
    Xmin(i) = Ymin(i) = 1.0e9f;
    Xmax(i) = Ymax(i) = -1.0e9f;
    trace_pattern(i) = true;
  }
  coef_mult_X.fill(1.0f);
  coef_mult_Y.fill(1.0f);
  total_coef_mult_X.fill(1.0f);
  total_coef_mult_Y.fill(1.0f);
  offset_X.fill(0.0f);
  offset_Y.fill(0.0f);
  total_offset_X.fill(0.0f);
  total_offset_Y.fill(0.0f);
  trace_section.fill(true);
  // F_phase alone survives the clearing of an entry.
  for (int r = 1; r <= H_ref.size(); ++r) {
    const float phase = H_ref(r).F_phase;
    H_ref(r) = {};
    H_ref(r).F_phase = phase;
  }
  for (int k = 1; k <= 30; ++k) ALOW(k) = AHIGH(k) = 0.0f;
  return 0;
}

int definition_couleurs() {
  for (int i = 1; i <= MaxCourbes; ++i) pattern(i) = set_pattern(i);
  for (int i = 1; i <= 4; ++i) PRF_pattern(i) = set_PRF_pattern(i);
  for (int i = 1; i <= 5; ++i) PKR_pattern(i) = set_PKR_pattern(i);
  for (int i = 1; i <= MaxCourbes; ++i) MIC_pattern(i) = set_MIC_pattern(i);
  return 0;
}

void reset_state() {
  // The profile fit's values and refinement codes, all its slots.
  cw_diffraction_pv::vs.value.fill(0.0f);
  cw_diffraction_pv::vs.refine_code.fill(0);
  deallocate_arrays();
  // The dimensions are fetched before allocating, so the new arrays take the sizes now in force;
  // init_param then fills entries up to MaxCourbes and H_ref.size().
  get_dimensions_arrays();
  allocate_arrays();
  init_param();
  // Read after init_param, whose defaults would overwrite any value that both set.
  read_curvane_set(false);
  definition_couleurs();
}

}  // namespace curvane
