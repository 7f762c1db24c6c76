/*
 * Reads the jobs of a fit-input file into the shared tof_diffraction state and steers a
 * time-of-flight fit from the user's side. tof_pekra_procedure is the entry: a file-driven fit
 * goes through tof_profile_fitting_start, which reads and fits job after job, a peak-search fit
 * runs directly, and a fit on the plot loops over the parameter dialog. The routes meet in
 * tof_profile_fitting and report back through flags such as fit_failed, click_on_ok and
 * Lecture_ok. backa_tof gives the background between the points stored in the same state.
 */
#include "curvane/model/calc/tof_pik.h"

#include <algorithm>
#include <cmath>

#include "curvane/model/calc/calculation_hooks.h"
#include "curvane/model/calc/cwl_fit_state.h"
#include "curvane/model/calc/irf_resolution.h"
#include "curvane/model/calc/tof_engine.h"
#include "curvane/model/calc/tof_fit_state.h"
#include "curvane/model/files/lecture_fichier.h"
#include "curvane/model/plot/plot_state.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/macros.h"
#include "platform/runtime/file_code.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"

namespace curvane {

namespace td = tof_diffraction;

namespace {

constexpr char caption[] = "Curvane message: ";
constexpr float eight_ln2 = 5.5451774f;

// Adds the file's path and current line number, so it should be called before another line is
// read.
void say(const std::string& text, const Pik_Lines& in) {
  message_box(text + "\n" + in.path() + ", line " + std::to_string(in.line_number()), caption);
}

// False at the end of the file, on a line that does not parse and on a number that is infinite or
// not a number. The callers store the values only after it returns true.
bool read_line(Pik_Lines& in, const rt::InList& items) {
  std::string line;
  if (!in.next(line)) return false;
  return rt::list_read(line, items) == 0 && rt::all_finite(items);
}

// The redraw that ends the procedure.
void end_plot() {
  if (tof_fit_hooks.uncheck_fit_item) tof_fit_hooks.uncheck_fit_item();
  grad_auto_X = grad_auto_Y = true;
  if (shell_hooks.dessin) shell_hooks.dessin();
}

}  // namespace

// Fills the state as it goes, so after any result but ok the state may mix old and new values and
// must not be fitted.
Pik_Read tof_read_pik_job(Pik_Lines& in) {
  std::string line;
  // Running out of lines at the title is the ordinary end of a file of several jobs, so no message
  // is shown.
  if (!in.next(line)) return Pik_Read::end_of_file;
  td::fit_title = std::string(rt::trim(line.substr(0, std::min<std::size_t>(line.size(), 132))));
  float init = 0, fin = 0, percent = 0;
  int nb = 0, np = 0, ncyc = 0, inst = 0, jobt = 0, cont = 0, weight = 0, corr = 0, constr = 0;
  if (!read_line(in, rt::InList(&init, &fin, &nb, &np, &ncyc, &inst, &jobt, &cont, &weight, &corr, &constr, &percent))) {
    say(" ! Wrong PIK file format !", in);
    return Pik_Read::wrong_format;
  }
  td::tof_init = init;
  td::tof_fin = fin;
  td::tof_conditions.max_cycles = ncyc;
  td::inst_code = inst;
  td::job_type = jobt;
  td::cont_flag = cont;
  td::tof_conditions.weight_scheme = weight;
  td::tof_conditions.corr_threshold = static_cast<float>(corr);
  if (constr != 0) td::tof_conditions.use_box = true;
  td::tof_conditions.box_percent = percent;
  float dtt1 = 0;
  if (!read_line(in, rt::InList(&dtt1))) {
    say(" ! Wrong PIK file format !", in);
    return Pik_Read::wrong_format;
  }
  // Positions are divided by this coefficient to get d, so a value within eps of 0 is refused.
  if (!(std::fabs(dtt1) > eps)) {
    say(" ! The d to T.O.F. coefficient must not be 0 !", in);
    return Pik_Read::bad_line;
  }
  td::tof_dtt1 = dtt1;
  // backa_tof interpolates between two neighbouring points, hence the minimum of 2. Both limits
  // give the same result code; only the message differs.
  if (nb > td::max_background || nb < 2) {
    say(nb < 2 ? " ! WARNING: at least two background points are needed !"
               : " ! WARNING: too many background parameters !",
        in);
    return Pik_Read::too_many_background;
  }
  if (np < 0 || td::parameter_count(np, nb) > klvr_optimization_lsq::max_lsq_params) {
    say(" ! WARNING: too many parameters (6 Npeak + Nbac + 6 above 1500) !", in);
    return Pik_Read::too_many_peaks;
  }
  // Both counts are checked before any value is stored by index, and nbac has to be set before the
  // peak loop because peak_index depends on it.
  td::nbac = nb;
  npeak = np;
  for (int k = 1; k <= 6; ++k) {
    float v = 0;
    int c = 0;
    if (!read_line(in, rt::InList(&v, &c))) {
      say(" ! Wrong PIK file format !", in);
      return Pik_Read::bad_line;
    }
    td::pv(k) = v;
    td::code(k) = c;
  }
  for (int i = 1; i <= nb; ++i) {
    float t = 0, v = 0;
    int c = 0;
    if (!read_line(in, rt::InList(&t, &v, &c))) {
      say(" ! Wrong PIK file format !", in);
      return Pik_Read::bad_line;
    }
    td::bkg_tof(i) = t;
    td::pv(6 + i) = v;
    td::code(6 + i) = c;
  }
  for (int j = 1; j <= np; ++j) {
    std::array<float, 6> v{};
    std::array<int, 6> c{};
    // A line holds six values followed by their six codes. With 3 background points, peak 2 starts
    // at 3 + 7 + 6 = 16 and fills 16 to 21, the last parameter of a two-peak job.
    if (!read_line(in, rt::InList(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &c[0], &c[1], &c[2], &c[3], &c[4], &c[5]))) {
      say(" ! Wrong PIK file format !", in);
      return Pik_Read::bad_line;
    }
    const int q = td::peak_index(j);
    for (int m = 0; m < 6; ++m) {
      td::pv(q + m) = v[static_cast<std::size_t>(m)];
      td::code(q + m) = c[static_cast<std::size_t>(m)];
    }
  }
  // Widens the range to take in the outer background points: a start of 1000 with the first point
  // at 900 becomes 900. The fit later narrows it to the data.
  td::tof_init = std::min(td::tof_init, td::bkg_tof(1));
  td::tof_fin = std::max(td::tof_fin, td::bkg_tof(nb));
  td::tof_npeak = np;
  td::tof_params.n_par = td::parameter_count(np, nb);
  return Pik_Read::ok;
}

// Linear interpolation in the first interval that contains t; a t in no interval keeps the first
// one. Values 10 at 1000 and 30 at 2000 give 20 at 1500. Needs at least two background points.
float backa_tof(float t) {
  const int n = td::nbac;
  const auto b = [](int i) { return td::pv(6 + i); };
  int i = 1;
  for (int k = 1; k <= n - 1; ++k)
    if (td::bkg_tof(k) <= t && t <= td::bkg_tof(k + 1)) {
      i = k;
      break;
    }
  return b(i) + (b(i + 1) - b(i)) * (t - td::bkg_tof(i)) / (td::bkg_tof(i + 1) - td::bkg_tof(i));
}

void tof_profile_fitting_start(int& fit_failed) {
  // Stays false when no file is chosen, which tells tof_pekra_procedure to stop quietly.
  click_on_ok = false;
  if (!cwl_fit_hooks.choose_file) return;
  std::string path = cwl_fit_hooks.choose_file("Select Profile fitting input file to edit",
                                               "Profile fitting input files", "*.PIK;*.NEW");
  if (std::string(rt::trim(path)).empty()) return;
  click_on_ok = true;
  const Name_Directory nd = get_name_directory(path);
  if (!nd.dir.empty()) data_directory = nd.dir;
  Pik_Lines head;
  std::string line;
  float a = 0, b = 0;
  int nb = 0, np = 0, ncyc = 0, inst = 0, jobt = 0;
  // The first next passes over the title and the second keeps the line of numbers. Only its first
  // seven are read here, enough to learn the instrument code and job type before the jobs
  // themselves are read.
  if (!head.load(path) || !head.next(line) || !head.next(line) ||
      rt::list_read(line, rt::InList(&a, &b, &nb, &np, &ncyc, &inst, &jobt)) != 0) {
    say("! Unknown format !", head);
    return;
  }
  const int format = cwl_pik_format(inst);
  if (format == 0) {
    message_box("!  Format non compatible with Curvane !", caption);
    message_box(path, caption);
    return;
  }
  path = pik_file_to_read(path);
  file_name.PIK = path;
  if (jobt == 1 || jobt == 2) {
    if (!choose_fit_data_file(format)) return;
    // With no pattern in memory, take_data has to read the data file just chosen.
    Npat = 0;
  }
  // Loaded afresh from the first line, because pik_file_to_read may have given another path than
  // the one examined above.
  Pik_Lines in;
  in.load(path);
  // One job is read and fitted per turn until a continuation flag of 0 or a result other than ok.
  // fit_failed is not cleared between jobs, so one failed job marks the whole run.
  for (;;) {
    const Pik_Read r = tof_read_pik_job(in);
    if (r == Pik_Read::wrong_format || r == Pik_Read::bad_line) click_on_ok = false;
    if (r != Pik_Read::ok) return;
    tof_profile_fitting(fit_failed);
    if (td::cont_flag == 0) return;
  }
}

void tof_pekra_procedure() {
  int fit_failed = 0;
  if (peak_search || fit_from_pik) {
    if (!peak_search) {
      tof_profile_fitting_start(fit_failed);
      if (!click_on_ok) {
        peak_search = false;
        return;
      }
    } else {
      const int cur = num_file_on_screen;
      // Evaluated again after the dialog: a diffractometer code still at 0 means that none was
      // chosen, and the fit is given up.
      const auto unset = [cur] { return cur >= 1 && cur <= my_diffracto.size() && my_diffracto(cur) == 0; };
      if (unset() && tof_fit_hooks.diffractometer_dialog) tof_fit_hooks.diffractometer_dialog();
      if (unset()) return;
      if (td::tof_conditions.max_cycles == 0) td::tof_conditions.max_cycles = 30;
      tof_profile_fitting(fit_failed);
    }
    if (fit_failed != 0) {
      if (tof_fit_hooks.close_reading_boxes) tof_fit_hooks.close_reading_boxes();
      return;
    }
    // The profile file just written is loaded as the pattern to show, with the counts cleared so
    // that it replaces the patterns in memory.
    current_file_name = td::fit_base + "_TOF.prf";
    Num_file_format = 101;
    Npat = nb_pattern_to_plot = 0;
    if (cwl_fit_hooks.load_fit_result) cwl_fit_hooks.load_fit_result();
    if (!Lecture_ok) return;
    zoom = false;
    end_plot();
    return;
  }
  nb_item = 14 * npeak + 43;
  // Only the first fit needs the resolution file and the conversion of heights. A repeat starts
  // from intensities already converted, and multiplying them again would spoil them.
  if (!pekra_again) {
    if (std::string(rt::trim(scroll_name.irf)).empty() && cwl_fit_hooks.choose_file)
      scroll_name.irf = cwl_fit_hooks.choose_file("Select an IRF file (IRESO=5):", "IRF files", "*.IRF");
    const auto give_up = [] {
      add_peaks = load_irf_file = pekra_calcul = false;
      end_plot();
    };
    if (std::string(rt::trim(scroll_name.irf)).empty()) return give_up();
    IRESO = 5;
    data_tof = true;
    read_irf_file("yes");
    if (!Lecture_ok) return give_up();
    // The heights clicked become integrated intensities: times the
    // Gaussian FWHM at each peak's d.
    for (int j = 1; j <= npeak; ++j) {
      const int q = td::peak_index(j);
      // A d of 0 is used when the coefficient is not above eps, and fabs keeps the root real for a
      // negative variance. A variance of 4 gives a width of 4.71, so a height of 100 becomes an
      // intensity of about 471.
      const float d = td::tof_dtt1 > eps ? td::pv(q) / td::tof_dtt1 : 0.0f, d2 = d * d;
      const float var = td::pv(3) * d2 * d2 + td::pv(4) * d2 + td::pv(5);
      td::pv(q + 1) *= std::sqrt(std::fabs(eight_ln2 * var));
    }
  }
  const auto fit = [&fit_failed] {
    tof_profile_fitting(fit_failed);
    if (calculation_hooks.calcul_extrema) calculation_hooks.calcul_extrema();
    pekra_calcul = false;
    pekra_again = true;
    if (cwl_fit_hooks.general_status) cwl_fit_hooks.general_status();
  };
  for (;;) {
    // The dialog is repeated until its values are accepted. Without a dialog Lecture_ok is set to
    // true by hand, or this loop would not end.
    do {
      if (!tof_fit_hooks.parameter_dialog) {
        pekra_calcul = add_peaks = load_irf_file = false;
        Lecture_ok = true;
      } else {
        tof_fit_hooks.parameter_dialog();
      }
    } while (!Lecture_ok);
    // Adding peaks is not offered for time-of-flight data: the button says
    // so and fits nothing; the dialog comes again on the values it had.
    if (add_peaks) {
      message_box("! This option is not currenly available !", "Curvane message:");
      add_peaks = pekra_calcul = false;
      if (!tof_fit_hooks.parameter_dialog) break;
      continue;
    }
    if (npeak > 0 && pekra_calcul) {
      fit();
      break;
    }
    // A loaded resolution file, or a fit asked for with no peaks, brings the dialog back.
    if (load_irf_file || pekra_calcul) continue;
    // Reached on cancel: the peaks are dropped, and the next call starts as a first fit.
    pekra_again = false;
    npeak = 0;
    if (cwl_fit_hooks.point_status) cwl_fit_hooks.point_status("");
    if (irf_hooks.close_info_window) irf_hooks.close_info_window();
    break;
  }
  if (tof_fit_hooks.uncheck_fit_item) tof_fit_hooks.uncheck_fit_item();
  grad_auto_X = grad_auto_Y = true;
  if (!add_peaks && shell_hooks.dessin) shell_hooks.dessin();
}

}  // namespace curvane
