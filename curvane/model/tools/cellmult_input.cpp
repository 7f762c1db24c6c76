/*
 * Collects the parameters of a Cellmult search and writes them with the point positions to a .sat
 * file. save_points_for_cellmult checks that points exist, then save_as_cellmult_file runs the
 * parameters dialog, the dialog that kvt selects and create_sat_file. The steps talk through two
 * globals: cellmult_module holds the values from one use to the next, and click_on_ok tells
 * whether the last dialog was accepted. Each dialog fills field texts from the module, passes them
 * to a hook and reads the answer back by position, so the indexes must match the order given with
 * the hooks.
 */
#include "curvane/model/tools/cellmult_input.h"

#include <algorithm>

#include "curvane/model/exports/exports.h"
#include "curvane/model/plot/dialog_fields.h"
#include "curvane/model/plot/plot_state.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/macros.h"
#include "curvane/model/shell/process_helpers.h"
#include "curvane/model/tools/indexing_frontends.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"

namespace curvane {

namespace {

// A field missing from the answer counts as blank, so a short texts vector gets the same default
// as an empty field.
std::string text_of(const Cellmult_Fields& f, std::size_t i, std::string_view blank) {
  const std::string t = i < f.texts.size() ? f.texts[i] : std::string();
  return rt::trim(t).empty() ? std::string(blank) : t;
}
int radio_of(const Cellmult_Fields& f, std::size_t group) { return group < f.radios.size() ? f.radios[group] : 0; }
bool ticked(const Cellmult_Fields& f, std::size_t i) { return i < f.checks.size() && f.checks[i]; }

// An integer field: the fallback when it does not read (and for 0 when
// zero_too).
int integer_or(const Cellmult_Fields& f, std::size_t i, std::string_view blank, int fallback, bool zero_too) {
  // Two defaults can apply: blank stands for an empty field and fallback for text that does not
  // read. With blank "1" and fallback 0, an empty field gives 1 and "abc" gives 0.
  const std::optional<int> v = read_integer_field(text_of(f, i, blank));
  return !v || (zero_too && *v == 0) ? fallback : *v;
}
float real_or(const Cellmult_Fields& f, std::size_t i, std::string_view blank, float fallback) {
  return read_real_field(text_of(f, i, blank)).value_or(fallback);
}

// The wavelength the parameters dialog opens with.
float shown_wavelength() {
  // With several patterns plotted, the first one in the file range that is traced gives the
  // wavelength; with none, the held value stays.
  if (nb_pattern_to_plot == 1) return longueur_d_onde(num_file_on_screen);
  // A step of 0 or less would keep k from ever passing last_file, hence the test on step_file.
  for (int k = first_file; step_file > 0 && k <= last_file; k += step_file)
    if (k >= 1 && k <= trace_pattern.size() && trace_pattern(k)) return longueur_d_onde(k);
  return cellmult_module.wavelength;
}

}  // namespace

int verif_edit_box(std::string_view text) {
  if (rt::trim(text).empty()) return 1;
  // Zero and negative values fail along with unreadable ones: "0.001" passes, "0" does not.
  const std::optional<float> v = read_real_field(text);
  return v && *v >= 0.0001f ? 0 : 1;
}

void dialog_box_cellmult() {
  Cellmult_Module& m = cellmult_module;
  // Unset lengths become 5 and unset angles 90 in the module itself, so these defaults stay even
  // when the dialog is cancelled.
  for (float* length : {&m.cell_a, &m.cell_b, &m.cell_c})
    if (*length < 0.001f) *length = 5.0f;
  for (float* angle : {&m.cell_alfa, &m.cell_beta, &m.cell_gamma})
    if (*angle < 0.001f) *angle = 90.0f;
  float wave = shown_wavelength();
  if (wave < 0.001f) wave = 1.0f;
  m.wavelength = wave;
  const auto show = transf_variable_text_formate;
  std::string title = legend_main.text.substr(0, std::min<std::size_t>(64, legend_main.text.size()));
  title = std::string(rt::trim(title));
  Cellmult_Fields f;
  f.texts = {title,          std::to_string(selected_points_number), show(m.tol),          std::to_string(m.nsol),
             show(m.cell_a), show(m.cell_b),                         show(m.cell_c),       show(m.cell_alfa),
             show(m.cell_beta), show(m.cell_gamma),                 show(m.wavelength)};
  // The first group opens on 1 for 2theta data, on 2 when X_space is 5 and on nothing otherwise;
  // if nothing is chosen, m.idat keeps its value.
  f.radios = {X_space == 1 && data_2theta ? 1 : X_space == 5 ? 2 : 0, 1, 1};
  const std::optional<Cellmult_Fields> a =
      cellmult_hooks.dialog_box_cellmult ? cellmult_hooks.dialog_box_cellmult(f) : std::nullopt;
  // Cleared before the answer is looked at, so a cancel or a bad field below leaves it false and
  // save_as_cellmult_file stops.
  click_on_ok = false;
  if (!a) return;
  const std::string typed(rt::trim(text_of(*a, 0, "")));
  m.cellmult_title = typed.substr(0, std::min<std::size_t>(80, typed.size()));
  // An empty, unreadable or zero count becomes 1; create_sat_file later lowers one that exceeds
  // the points held.
  m.nobs = integer_or(*a, 1, "", 1, true);
  const float tol = real_or(*a, 2, "0.0", 0.03f);
  // An empty tolerance is read as 0.0 and so ends as 0.03, like an unreadable one.
  m.tol = tol < 0.00001f ? 0.03f : tol;
  const int nsol = integer_or(*a, 3, "5", 5, false);
  m.nsol = nsol <= 0 ? 5 : nsol;
  if (radio_of(*a, 0) == 1 || radio_of(*a, 0) == 2) m.idat = radio_of(*a, 0);
  if (radio_of(*a, 1) >= 1 && radio_of(*a, 1) <= 3) m.ind = radio_of(*a, 1);
  // The buttons count from 1 and kvt from 0: button 1 gives kvt 0, the commensurate search.
  if (radio_of(*a, 2) >= 1) m.kvt = radio_of(*a, 2) - 1;
  static constexpr const char* messages[] = {
      "! Erroneous A parameter value !",     "! Erroneous B parameter value !",    "! Erroneous C parameter value !",
      "! Erroneous Alfa parameter value !",  "! Erroneous Beta parameter value !", "! Erroneous Gamma parameter value !",
      "! Erroneous Wavelength value !"};
  float held[7];
  // Texts 4 to 10 are the six cell values and the wavelength, in the order of messages. They wait
  // in held until all seven pass, so a refused one leaves the cell unchanged, while the title,
  // counts, tolerance and choices above are already stored.
  for (std::size_t i = 0; i < 7; ++i) {
    const std::string t = text_of(*a, 4 + i, "");
    if (verif_edit_box(t) != 0) {
      message_box(messages[i], "Curvane message:", box_ok | box_icon_exclamation);
      return;
    }
    held[i] = *read_real_field(t);
  }
  m.cell_a = held[0], m.cell_b = held[1], m.cell_c = held[2];
  m.cell_alfa = held[3], m.cell_beta = held[4], m.cell_gamma = held[5], m.wavelength = held[6];
  click_on_ok = true;
}

void dialog_box_kvt_0() {
  Cellmult_Module& m = cellmult_module;
  m.search_label = "=> Input parameter for a commensurate Cellmult search:";
  // Multiples of 0 open as 5, whereas a 0 typed by the user is stored as 1 further down.
  for (int* multiple : {&m.i_amax, &m.i_bmax, &m.i_cmax})
    if (*multiple == 0) *multiple = 5;
  const auto show = transf_variable_text_formate;
  Cellmult_Fields f;
  f.texts = {std::to_string(m.i_amax), std::to_string(m.i_bmax), std::to_string(m.i_cmax), std::to_string(m.ntrials),
             show(m.delta_a),          show(m.delta_b),          show(m.delta_c),          show(m.delta_alfa),
             show(m.delta_beta),       show(m.delta_gamma)};
  f.radios = {1};
  const std::optional<Cellmult_Fields> a =
      cellmult_hooks.dialog_box_kvt_0 ? cellmult_hooks.dialog_box_kvt_0(f) : std::nullopt;
  click_on_ok = false;
  if (!a) return;
  int* integers[] = {&m.i_amax, &m.i_bmax, &m.i_cmax, &m.ntrials};
  for (std::size_t i = 0; i < 4; ++i) *integers[i] = integer_or(*a, i, "1", 1, true);
  if (radio_of(*a, 0) >= 1 && radio_of(*a, 0) <= 7) m.csystem = radio_of(*a, 0);
  float* deltas[] = {&m.delta_a, &m.delta_b, &m.delta_c, &m.delta_alfa, &m.delta_beta, &m.delta_gamma};
  for (std::size_t i = 0; i < 6; ++i) *deltas[i] = real_or(*a, 4 + i, "0.0", 0.0f);
  click_on_ok = true;
}

void dialog_box_kvt_1() {
  Cellmult_Module& m = cellmult_module;
  m.search_label = "=> Input parameters for a incommensurate cellmult search:";
  const auto show = transf_variable_text_formate;
  Cellmult_Fields f;
  f.texts = {std::to_string(m.n_harmonic), show(m.kx_min), show(m.ky_min), show(m.kz_min), show(m.kx_max),
             show(m.ky_max), show(m.kz_max), std::to_string(m.n_div_a), std::to_string(m.n_div_b),
             std::to_string(m.n_div_c), show(m.r_admis)};
  f.radios = {1, 1};
  // The boxes open unticked and both groups on their first button, whatever the module holds from
  // an earlier use.
  f.checks.assign(7, false);
  const std::optional<Cellmult_Fields> a =
      cellmult_hooks.dialog_box_kvt_1 ? cellmult_hooks.dialog_box_kvt_1(f) : std::nullopt;
  click_on_ok = false;
  if (!a) return;
  if (radio_of(*a, 0) >= 1 && radio_of(*a, 0) <= 5) m.ilat = radio_of(*a, 0);
  m.n_harmonic = integer_or(*a, 0, "1", 0, false);
  if (radio_of(*a, 1) >= 1 && radio_of(*a, 1) <= 3) m.iaxe = radio_of(*a, 1);
  // Each box sets the column of its own condition: "Kx = Ky", "Ky = Kz",
  // "Kx = Kz", "Kx = 0.", "Ky = 0.", "Kz = 0.".
  int* conditions[] = {&m.ixy, &m.iyz, &m.ixz, &m.ix0, &m.iy0, &m.iz0};
  for (std::size_t i = 0; i < 6; ++i) *conditions[i] = ticked(*a, i) ? 1 : 0;
  m.icond = ticked(*a, 6) ? 1 : 0;
  // Limits and divisions are taken only with the last box ticked; otherwise the module keeps the
  // old ones and cellmult_file_lines leaves them out.
  if (m.icond == 1) {
    float* limits[] = {&m.kx_min, &m.ky_min, &m.kz_min, &m.kx_max, &m.ky_max, &m.kz_max};
    for (std::size_t i = 0; i < 6; ++i) *limits[i] = real_or(*a, 1 + i, "1", 0.0f);
    int* divisions[] = {&m.n_div_a, &m.n_div_b, &m.n_div_c};
    for (std::size_t i = 0; i < 3; ++i) *divisions[i] = integer_or(*a, 7 + i, "1", 1, false);
  }
  m.r_admis = real_or(*a, 10, "1", 1.0f);
  click_on_ok = true;
}

// Builds the text from its arguments alone. The part after the positions depends on kvt, so the
// dialog for that kvt must have filled its values first.
std::vector<std::string> cellmult_file_lines(const Cellmult_Module& m, const std::vector<float>& positions) {
  std::vector<std::string> l;
  l.push_back(std::string(rt::trim(m.cellmult_title)));
  l.push_back("! Nobser  TOL  Nsol  Idat(=1 2th,=2 1/d)  Ind(1=tri,2=mon,3=orth)   K_VT");
  l.push_back(rt::fmt("(1X,I4,1X,F7.3,1X,I3,7X,I1,22X,I1,21X,I1)", m.nobs, m.tol, m.nsol, m.idat, m.ind, m.kvt));
  l.push_back("!    a          b         c         alpha       beta      gamma   Wavelength");
  l.push_back(rt::fmt("(1X,F9.5,5(2X,F9.5),2X,F8.5)", m.cell_a, m.cell_b, m.cell_c, m.cell_alfa, m.cell_beta,
                      m.cell_gamma, m.wavelength));
  l.push_back(m.idat == 1 ? "! 2*theta (deg.)" : "! 1/d (A-1)");
  for (float x : positions) l.push_back(rt::fmt("(F9.5)", x));
  if (m.kvt == 0) {
    l.push_back("!     IAmax   IBmax   ICmax");
    l.push_back(rt::fmt("(3(5X,I3))", m.i_amax, m.i_bmax, m.i_cmax));
    l.push_back("!     NTRIALS  CSYSTEM");
    l.push_back(rt::fmt("(2(5X,I4))", m.ntrials, m.csystem));
    l.push_back("! delta_A  delta_B  delta_C  delta_ALFA  delta_BETA  delta_GAMMA");
    l.push_back(rt::fmt("(3(2X,F7.4),3(5X,F7.4))", m.delta_a, m.delta_b, m.delta_c, m.delta_alfa, m.delta_beta,
                        m.delta_gamma));
  } else {
    l.push_back("!     Lattice_Type   Harmonics");
    l.push_back(rt::fmt("(2(10X,I2))", m.ilat, m.n_harmonic));
    l.push_back("!  axe,x=y,z=0,y=z,x=0,x=z,y=0, Conditions");
    // The columns follow the heading, not the order of the boxes: with only "Kx = 0." ticked and
    // iaxe 1 the values are 1 0 0 0 1 0 0 0.
    l.push_back(rt::fmt("(2X,8I2)", m.iaxe, m.ixy, m.iz0, m.iyz, m.ix0, m.ixz, m.iy0, m.icond));
    if (m.icond != 0) {
      l.push_back("! Kx_min  Kx_max      Ky_min  Ky_max      Kz_min  Kz_max");
      l.push_back(rt::fmt("(2F8.2,2(4X,2F8.2))", m.kx_min, m.kx_max, m.ky_min, m.ky_max, m.kz_min, m.kz_max));
      l.push_back("!    ndiv_a  ndiv_b  ndiv_c");
      l.push_back(rt::fmt("(3(4X,I4))", m.n_div_a, m.n_div_b, m.n_div_c));
    }
    l.push_back("! R_admis (max. value)");
    l.push_back(rt::fmt("(2X,F6.3)", m.r_admis));
  }
  return l;
}

void create_sat_file() {
  if (!cellmult_hooks.save_file_name) return;
  const std::optional<std::string> path =
      cellmult_hooks.save_file_name(data_directory, "Save as Cellmult input file", "*.sat");
  if (!path) return;
  const Name_Directory nd = get_name_directory(*path);
  // The folder and names are kept from here on, even when the write below fails.
  if (!nd.dir.empty()) data_directory = nd.dir;
  fichier_reduit = nd.name;
  file_name.SAT = *path;
  Cellmult_Module& m = cellmult_module;
  const int pattern = Npat + sup;
  // A column outside the arrays counts as holding no points, and taking the smaller of the point
  // count and the row count keeps X(k, pattern) in range.
  const int held = pattern >= 1 && pattern <= nombre_de_points.size() && pattern <= X.cols()
                       ? std::min(nombre_de_points(pattern), X.rows())
                       : 0;
  // With nobs 30 and 12 points held, the user is told and nobs becomes 12, so the count in the
  // header equals the number of positions that follow.
  if (m.nobs > held) {
    message_box("! NOBS limited to the " + std::to_string(held) + " points of the selection !", "Curvane message:",
                box_ok | box_icon_exclamation);
    m.nobs = held;
  }
  std::vector<float> positions;
  for (int k = 1; k <= m.nobs; ++k) positions.push_back(X(k, pattern));
  if (!write_export_file(*path, cellmult_file_lines(m, positions))) return;
  message_box(std::string(rt::trim(nd.name)) + " has been created", "Curvane message:");
}

// click_on_ok is tested after each dialog, so a cancel in either one writes no file.
void save_as_cellmult_file() {
  dialog_box_cellmult();
  if (!click_on_ok) return;
  if (cellmult_module.kvt == 0)
    dialog_box_kvt_0();
  else
    dialog_box_kvt_1();
  if (click_on_ok) create_sat_file();
}

void save_points_for_cellmult() {
  if (selected_points_number == 0 && npeak == 0) {
    message_box("!No selected points !", "Curvane message: ", box_ok | box_icon_exclamation);
    return;
  }
  save_as_cellmult_file();
}

void calcul_cellmult() { indexing_start("Cellmult", num_cellmult, cellmult, {}); }

}  // namespace curvane
