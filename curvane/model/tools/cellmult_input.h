// Cellmult's input file (.sat): the parameters of a commensurate search
// (a multiplied cell) or an incommensurate one (a propagation vector K)
// collected by three dialogs, the positions of the selected points, and
// the start of Cellmult. The dialogs are the screens' (cellmult_hooks);
// the model opens them on its field texts and reads back what the user
// typed.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace curvane {

// The search's parameters, kept for the whole run.
struct Cellmult_Module {
  std::string cellmult_title;
  int nobs = 0, nsol = 0, idat = 0, ind = 0, kvt = 0;
  float tol = 0.0f;
  float cell_a = 0.0f, cell_b = 0.0f, cell_c = 0.0f, cell_alfa = 0.0f, cell_beta = 0.0f, cell_gamma = 0.0f;
  float wavelength = 0.0f;
  int i_amax = 0, i_bmax = 0, i_cmax = 0, ntrials = 0, csystem = 0;
  float delta_a = 0.0f, delta_b = 0.0f, delta_c = 0.0f, delta_alfa = 0.0f, delta_beta = 0.0f, delta_gamma = 0.0f;
  int ilat = 0, n_harmonic = 0, iaxe = 0, ixy = 0, iz0 = 0, iyz = 0, ix0 = 0, ixz = 0, iy0 = 0, icond = 0;
  float kx_min = 0.0f, kx_max = 1.0f, ky_min = 0.0f, ky_max = 1.0f, kz_min = 0.0f, kz_max = 1.0f;
  int n_div_a = 0, n_div_b = 0, n_div_c = 0;
  float r_admis = 0.0f;
  std::string search_label;
};
inline Cellmult_Module cellmult_module;

// A dialog's values: the edit fields' texts in the order of the dialog,
// the selected button of each radio group (1-based, 0 none) and the check
// boxes.
struct Cellmult_Fields {
  std::vector<std::string> texts;
  std::vector<int> radios;
  std::vector<bool> checks;
};

struct Cellmult_Hooks {
  // The parameters dialog (title, NOBS, TOL, NSOL, a, b, c, Alfa, Beta,
  // Gamma, wavelength; groups IDAT, IND, KVT), the commensurate one
  // (i_Amax, i_Bmax, i_Cmax, NTRIALS, the six deltas; CSYSTEM) and the
  // incommensurate one (N_harmonic, Kx_min, Ky_min, Kz_min, Kx_max,
  // Ky_max, Kz_max, N_div_a, N_div_b, N_div_c, R_admis; ILAT, IAXE; the
  // boxes "Kx = Ky", "Ky = Kz", "Kx = Kz", "Kx = 0.", "Ky = 0.",
  // "Kz = 0.", "ICOND"). Nothing when cancelled.
  std::function<std::optional<Cellmult_Fields>(const Cellmult_Fields&)> dialog_box_cellmult, dialog_box_kvt_0,
      dialog_box_kvt_1;
  // The Save-as dialog of the .sat file (starting folder, filter), which
  // asks before an existing file is replaced; the path, nothing on Cancel.
  std::function<std::optional<std::string>(std::string_view folder, std::string_view description,
                                           std::string_view pattern)>
      save_file_name;
};
inline Cellmult_Hooks cellmult_hooks;

// 0 when the text reads as a real of at least 0.0001, else 1.
int verif_edit_box(std::string_view text);
void dialog_box_cellmult();
void dialog_box_kvt_0();
void dialog_box_kvt_1();
// The lines of the .sat file from cellmult_module and the positions.
std::vector<std::string> cellmult_file_lines(const Cellmult_Module& m, const std::vector<float>& positions);
void create_sat_file();
void save_as_cellmult_file();
// The menu command: refused with "!No selected points !" without points.
void save_points_for_cellmult();
void calcul_cellmult();

}  // namespace curvane
