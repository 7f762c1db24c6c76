/*
 * Fills the shared fit model from an input file or from a peak search, and drives the fit from
 * there or from the parameter dialog. The driver at the end chooses the route: the file route
 * inspects the first block, asks for data if the job needs it, then alternates between reading a
 * block and fitting it, because each block overwrites the same shared parameters. The dialog route
 * loops until the user fits, adds peaks or cancels. Both loaders must set the background count
 * before they place peaks, since peak positions in the parameter vector depend on it.
 */
#include "curvane/model/calc/cwl_pik.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "curvane/model/calc/calculation_hooks.h"
#include "curvane/model/calc/cwl_engine.h"
#include "curvane/model/calc/cwl_fit_state.h"
#include "curvane/model/calc/peak_search.h"
#include "curvane/model/plot/plot_state.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "library/tables/powder_profiles_finger.h"
#include "platform/runtime/file_code.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"

namespace curvane {

namespace cw = cw_diffraction_pv;

namespace {

constexpr char caption[] = "Curvane message:";

void say(const std::string& text, const Pik_Lines& in) {
  message_box(text + "\n" + in.path() + ", line " + std::to_string(in.line_number()), caption);
}

// Reads the values of the next line; false (the line unreadable or
// missing) leaves them as they were.
bool read_line(Pik_Lines& in, const rt::InList& items) {
  std::string line;
  if (!in.next(line)) return false;
  // A line that parses but holds a non-finite number is refused too. The block reader passes
  // locals and copies them only on true, so a refused line does not reach the shared model.
  return rt::list_read(line, items) == 0 && rt::all_finite(items);
}

}  // namespace

// Keeps the whole file in memory so that successive blocks can be read from one running position.
// On failure the reader is left empty, with the path still set for messages.
bool Pik_Lines::load(const std::string& path) {
  path_ = path;
  lines_.clear();
  pos_ = last_ = 0;
  std::ifstream f(path);
  if (!f) return false;
  std::string line;
  while (std::getline(f, line)) {
    // Drops the carriage return of files with Windows line ends, which getline leaves in the text.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines_.push_back(line);
  }
  return true;
}

// Skips lines whose first visible character is '!'. Blank lines are returned, so an empty title
// line still counts as the title.
bool Pik_Lines::next(std::string& line) {
  while (pos_ < static_cast<int>(lines_.size())) {
    line = lines_[static_cast<std::size_t>(pos_++)];
    last_ = pos_;
    const std::size_t k = line.find_first_not_of(" \t");
    if (k != std::string::npos && line[k] == '!') continue;
    return true;
  }
  return false;
}

// Needs elements 2 and 3 already stored. S_L = 0.02 with D_L = 0 turns both switches on; a D_L of
// 0.02 turns use_asym on and use_hps off.
void cw_diffraction_pv::set_asymmetry_switches() {
  klvr_profile_fit::cw_diffraction_pv::use_asym = pv(2) > 1.0e-6f || pv(3) > 1.0e-6f;
  klvr_profile_fit::cw_diffraction_pv::use_hps = !(pv(3) > 1.0e-6f);
  if (klvr_profile_fit::cw_diffraction_pv::use_hps) pv(3) = 0.0f;
}

// Reads in fixed order: title, control values, wavelengths, nine profile parameters, background
// points, peaks. A failure part way leaves what was already stored in the shared state, while
// npeak and n_par change only after the last line is accepted.
Pik_Read cwl_read_pik_block(Pik_Lines& in) {
  std::string line;
  if (!in.next(line)) return Pik_Read::end_of_file;
  cw::title = std::string(rt::trim(line.substr(0, std::min<std::size_t>(line.size(), 132))));
  int nba = 0, npk = 0, icyc = 0, inter = 0, itype = 0, jobtyp = 0, icont = 0, iw = 0, corrmax = 0, box = 0, irf = 0;
  float ain = 0, afin = 0, percent = 0;
  if (!read_line(in, rt::InList(&ain, &afin, &nba, &npk, &icyc, &inter, &itype, &jobtyp, &icont, &iw, &corrmax, &box,
                                &percent, &irf))) {
    say("! read ain, afin ...: unknown format !", in);
    return Pik_Read::wrong_format;
  }
  cw::ain = ain;
  cw::afin = afin;
  cw::npeakx = npk;
  cw::c.max_cycles = icyc;
  cw::inter = inter;
  cw::itype = itype;
  cw::jobtyp = jobtyp;
  cw::icont = icont;
  cw::c.weight_scheme = iw;
  cw::c.corr_threshold = corrmax;
  cw::c.use_box = box != 0;
  cw::c.box_percent = percent;
  create_IRF_file = irf != 0;
  float l1 = 0, l2 = 0;
  if (!read_line(in, rt::InList(&l1, &l2))) {
    say(" ! Wrong PIK file format !", in);
    return Pik_Read::wrong_format;
  }
  cw::rla1 = l1;
  cw::rla2 = l2;
  // The default wavelengths give 1.54439 / 1.54060, about 1.00246. A first wavelength of zero or
  // less gives 1 and avoids the division.
  cw::rla = l1 > 0.0f ? l2 / l1 : 1.0f;
  // Checked before the loops below use the count as an index. Two points are the least that give
  // backa_cwl a segment to interpolate in.
  if (nba > cw::max_background || nba < 2) {
    say(" ! WARNING: too many background parameters !", in);
    return Pik_Read::too_many_background;
  }
  if (npk > cw::max_peaks || npk < 0) {
    say(" ! WARNING: too many peaks (at most 100) !", in);
    return Pik_Read::too_many_peaks;
  }
  // Must precede the calls to peak_index: with 2 background points peak 1 starts at element 12,
  // with 5 at element 15.
  cw::n_ba = nba;
  for (int k = 1; k <= 9; ++k) {
    float v = 0;
    int f = 0;
    if (!read_line(in, rt::InList(&v, &f))) {
      say(" ! Unreadable profile parameter line !", in);
      return Pik_Read::bad_line;
    }
    cw::pv(k) = v;
    // A nonzero flag of whatever value becomes 1, so the codes hold only 0 or 1.
    cw::code(k) = f != 0 ? 1 : 0;
  }
  cw::set_asymmetry_switches();
  for (int i = 1; i <= nba; ++i) {
    float x = 0, v = 0;
    int f = 0;
    if (!read_line(in, rt::InList(&x, &v, &f))) {
      say(" ! Unreadable background line !", in);
      return Pik_Read::bad_line;
    }
    cw::bac_pos(i) = x;
    cw::pv(9 + i) = v;
    cw::code(9 + i) = f != 0 ? 1 : 0;
  }
  // The range is only widened, never cut: a start of 20 with a first background point at 18.5
  // becomes 18.5, while a first point at 22 leaves it at 20. This relies on the background points
  // being in ascending order.
  cw::ain = std::min(cw::ain, cw::bac_pos(1));
  cw::afin = std::max(cw::afin, cw::bac_pos(nba));
  for (int j = 1; j <= npk; ++j) {
    std::array<float, 4> v{};
    std::array<int, 4> f{};
    if (!read_line(in, rt::InList(&v[0], &v[1], &v[2], &v[3], &f[0], &f[1], &f[2], &f[3]))) {
      say(" ! Unreadable peak line !", in);
      return Pik_Read::bad_line;
    }
    const int k = cw::peak_index(j);
    for (int m = 0; m < 4; ++m) {
      cw::pv(k + m) = v[static_cast<std::size_t>(m)];
      cw::code(k + m) = f[static_cast<std::size_t>(m)] != 0 ? 1 : 0;
    }
  }
  // For these two jobs the Ka2/Ka1 ratio is held at 0 and not refined, whatever the file says.
  if (cw::jobtyp == 2 || cw::jobtyp == 4) {
    cw::pv(1) = 0.0f;
    cw::code(1) = 0;
  }
  npeak = npk;
  // Four per peak, one per background point and nine global ones: 3 peaks and 2 points make 23.
  cw::vs.n_par = 4 * npk + nba + 9;
  return Pik_Read::ok;
}

// Does the same job as the block reader, with the search's result as source. The checks come
// before the first write, so a refusal leaves the current model as it was.
bool cwl_start_from_peak_search() {
  const Peak_Fit_Start& s = peak_fit_start;
  const int nba = static_cast<int>(s.bkg_x.size()), npk = s.npeak;
  if (!s.set || nba < 2 || nba > cw::max_background || npk < 1 || npk > cw::max_peaks ||
      static_cast<int>(s.parameters.size()) != 9 + nba + 4 * npk) {
    message_box(" ! The peak search left no start values the fit can take !", caption);
    return false;
  }
  cw::title = "Automatic peak search: " + std::string(rt::trim(data_file(num_file_on_screen >= 1 ? num_file_on_screen : 1).title));
  cw::ain = std::min(s.range_min, s.bkg_x.front());
  cw::afin = std::max(s.range_max, s.bkg_x.back());
  cw::npeakx = npk;
  cw::jobtyp = s.job;
  cw::icont = 0;
  cw::rla1 = s.lambda1;
  cw::rla2 = s.lambda2;
  cw::rla = s.ratio;
  cw::n_ba = nba;
  const auto take = [&](int k, const Fit_Parameter& p) {
    cw::pv(k) = p.value;
    cw::code(k) = p.code != 0 ? 1 : 0;
  };
  for (int k = 1; k <= 9; ++k) take(k, s.parameters[static_cast<std::size_t>(k - 1)]);
  cw::set_asymmetry_switches();
  for (int i = 1; i <= nba; ++i) {
    cw::bac_pos(i) = s.bkg_x[static_cast<std::size_t>(i - 1)];
    // The source is 0-based with the same layout: i = 1 takes parameters[9] into element 10.
    take(9 + i, s.parameters[static_cast<std::size_t>(8 + i)]);
  }
  for (int j = 1; j <= npk; ++j)
    for (int m = 0; m < 4; ++m)
      take(cw::peak_index(j) + m, s.parameters[static_cast<std::size_t>(9 + nba + 4 * (j - 1) + m)]);
  if (cw::jobtyp == 2 || cw::jobtyp == 4) {
    cw::pv(1) = 0.0f;
    cw::code(1) = 0;
  }
  npeak = npk;
  cw::vs.n_par = 4 * npk + nba + 9;
  return true;
}

// Translates the block's itype into the program's file format number, used to look up
// curvane_data_file. 0 means that the type is not supported, and the caller then stops.
int cwl_pik_format(int itype) {
  switch (itype) {
    case 0: return 2;
    case 1: return 3;
    case 3: return 4;
    case 4: return 5;
    case 5: return 6;
    case 6: return 7;
    case 8: return 8;
    case 9: return 9;
    case 10: return 1;
    case 11: return 10;
    default: return 0;
  }
}

std::string cwl_file_stem(const std::string& data_file) {
  const std::string name(rt::trim(data_file));
  if (rt::file_name_dot(name, rt::Dot::last) == 0) return "cvq";
  std::string stem = rt::file_code(name, rt::Dot::last);
  // Removing the suffix keeps names from growing when a result is fitted again: a stem "scan_PF"
  // gives "scan", and the next result is "scan_PF.PKR" once more.
  if (stem.size() >= 3 && stem.compare(stem.size() - 3, 3, "_PF") == 0) stem.resize(stem.size() - 3);
  return stem;
}

std::string cwl_result_file(const std::string& data_file) { return cwl_file_stem(data_file) + "_PF.PKR"; }

// Linear between the two background points around x: with (10, 100) and (20, 200), x = 15 gives
// 150. Positions must ascend for the segment search to work.
float backa_cwl(float x) {
  const int n = cw::n_ba;
  const auto b = [](int i) { return cw::pv(9 + i); };
  for (int i = 1; i <= n - 1; ++i)
    if (cw::bac_pos(i) <= x && x <= cw::bac_pos(i + 1))
      return b(i) + (b(i + 1) - b(i)) * (x - cw::bac_pos(i)) / (cw::bac_pos(i + 1) - cw::bac_pos(i));
  return b(1) + (b(2) - b(1)) * (x - cw::bac_pos(1)) / (cw::bac_pos(n) - cw::bac_pos(1));
}

// A ".new" file is copied to a ".pik" file beside it, replacing one already there, and the copy is
// used: "fit.NEW" gives "fit.pik". If the copy fails, the path given is used instead. The
// extension is taken from the first dot of the name.
std::string pik_file_to_read(const std::string& path) {
  const std::string short_name(rt::file_name_part(path));
  const std::size_t dot = short_name.find('.');
  if (dot == std::string::npos) return path;
  std::string ext = short_name.substr(dot, 4);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char ch) { return std::tolower(ch); });
  if (ext != ".new") return path;
  const std::string copy = path.substr(0, path.size() - short_name.size() + dot + 1) + "pik";
  std::error_code ec;
  std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing, ec);
  return ec ? path : copy;
}

// A format outside the table still works, with "*.*" as the filter. Without a hook, or on Cancel,
// the path is blank and the current file names and formats stay unchanged.
bool choose_fit_data_file(int format) {
  const bool known =
      curvane_data_file.size() > 0 && format >= curvane_data_file.lbound() && format <= curvane_data_file.ubound();
  const std::string data = cwl_fit_hooks.choose_file ? cwl_fit_hooks.choose_file("Select a data file:",
                                                                                 known ? curvane_data_file(format).type : "",
                                                                                 known ? curvane_data_file(format).extension : "*.*")
                                                     : "";
  if (std::string(rt::trim(data)).empty()) return false;
  current_file_name = fit_file_name = data;
  fit_file_format = Num_file_format = format;
  return true;
}

void cwl_profile_fitting_start(int& ierr) {
  // Tells the driver whether to go on: it stays false without a file dialog or on Cancel, and is
  // cleared again below when a block has the wrong format.
  click_on_ok = false;
  if (!cwl_fit_hooks.choose_file) return;
  std::string path = cwl_fit_hooks.choose_file("Select Profile fitting input file to edit",
                                               "Profile fitting input files", "*.PIK;*.NEW");
  if (std::string(rt::trim(path)).empty()) return;
  click_on_ok = true;
  // The file's kind, from the first block.
  Pik_Lines head;
  std::string line;
  if (!head.load(path) || !head.next(line)) {
    message_box("! read title: unknown format !\n" + path, caption);
    return;
  }
  float a = 0, b = 0;
  int nba = 0, npk = 0, icyc = 0, inter = 0, itype = 0, jobtyp = 0;
  // The first eight values are enough here: itype decides the format and jobtyp whether data must
  // be chosen. The full line is read again with its block.
  if (!head.next(line) || rt::list_read(line, rt::InList(&a, &b, &nba, &npk, &icyc, &inter, &itype, &jobtyp)) != 0) {
    say("! read ain, afin ...: unknown format !", head);
    return;
  }
  const int format = cwl_pik_format(itype);
  if (format == 0) {
    message_box("!  Format non compatible with Curvane !", caption);
    message_box(path, caption);
    return;
  }
  path = pik_file_to_read(path);
  file_name.PIK = path;
  if (jobtyp == 1 || jobtyp == 2) {
    if (!choose_fit_data_file(format)) return;
    cw::filecode = cwl_file_stem(fit_file_name);
  }
  // A new reader starts again at the first line, since head has already consumed the title and
  // control line, and path may now name the ".pik" copy.
  Pik_Lines in;
  in.load(path);
  for (;;) {
    const Pik_Read r = cwl_read_pik_block(in);
    if (r == Pik_Read::wrong_format) click_on_ok = false;
    if (r != Pik_Read::ok) return;
    cwl_profile_fitting(ierr);
    // A nonzero icont asks for the next block; otherwise the loop ends here, or above at the end
    // of the file.
    if (cw::icont == 0) return;
  }
}

void cwl_pekra_procedure(const std::string& mode) {
  int ierr = 0;
  namespace pf = klvr_powderprofiles_finger;
  if (!pf::prof_val_tables_ready) pf::init_prof_val();
  const bool auto_single = std::string(rt::trim(mode)) == "fit_auto_single_peak";
  // A peak search's fit runs from the search's start; once made (its
  // result on screen), the fit is repeated as any other: the dialog on
  // the refined values, the files written again.
  if ((peak_search && !pekra_again) || fit_from_pik) {
    // The search's own start serves only a peak search with at least three peaks. Other cases ask
    // for an input file.
    if (npeak < 3 || !peak_search) {
      cwl_profile_fitting_start(ierr);
      if (!click_on_ok) {
        peak_search = false;
        return;
      }
    } else {
      // The search's own start values, over its range of the data.
      if (!cwl_start_from_peak_search()) return;
      // A cycle count already set is kept; only 0 is replaced.
      if (cw::c.max_cycles == 0) cw::c.max_cycles = 20;
      cwl_profile_fitting(ierr);
    }
    if (ierr != 0) return;
    // The name and format must be set before the load hook runs, since it reads the current file
    // as the displayed pattern. Npat = 0 drops the curves of the fit plot first.
    current_file_name = cwl_result_file(fit_file_name);
    Num_file_format = 100;
    Npat = nb_pattern_to_plot = 0;
    grad_auto_X = grad_auto_Y = true;
    if (cwl_fit_hooks.load_fit_result) cwl_fit_hooks.load_fit_result();
    if (!Lecture_ok) return;
    zoom = false;
    powder_toolbar_enabled = true;
    if (shell_hooks.dessin) shell_hooks.dessin();
    return;
  }
  nb_item = 10 * npeak + 55;
  // The resolution file is asked for only while none is named, and not for a repeated or automatic
  // fit.
  if (!auto_single && std::string(rt::trim(scroll_name.irf)).empty() && !pekra_again && cwl_fit_hooks.select_irf_file) {
    cwl_fit_hooks.select_irf_file("fit");
    if (click_on_ok && IRESO != 4 && IRESO != 8)
      for (int j = 1; j <= npeak; ++j) cw::pv(cw::peak_index(j) + 2) = 0.0f;
  }
  for (;;) {
    // Everything the dialog would set is fixed here, so the first pass goes straight to the fit.
    // Elements 10 and 11 are the two background values; the peak's position, intensity and FWHM
    // shift are refined along with Eta0, its mixing shift is left as it is.
    if (auto_single) {
      pekra_calcul = true;
      npeak = 1;
      cw::c.max_cycles = 99;
      cw::pv(8) = 1.0e-5f;
      create_IPC_file = create_IRF_file = load_irf_file = false;
      cw::code(10) = cw::code(11) = 1;
      const int k = cw::peak_index(1);
      cw::code(k) = cw::code(k + 1) = cw::code(k + 2) = 1;
      cw::code(8) = 1;
    } else {
      // Cleared first so that they show this dialog's choice alone. With no dialog they stay
      // false, which counts as Cancel below.
      pekra_calcul = add_peaks = load_irf_file = false;
      if (cwl_fit_hooks.parameter_dialog) cwl_fit_hooks.parameter_dialog();
    }
    // Tested before the fit: the clicks come first, and cwl_pekra_right_click calls this driver
    // again if pekra_calcul is still true.
    if (add_peaks) {
      if (cwl_fit_hooks.point_status) cwl_fit_hooks.point_status("Mouse: Left: select intensity / Right: Valid & cancel");
      break;
    }
    if (npeak > 0 && pekra_calcul) {
      cwl_profile_fitting(ierr);
      // A command-file run leaves before the status bar and redraw.
      if (run_curvane_by_command_file) return;
      if (calculation_hooks.calcul_extrema) calculation_hooks.calcul_extrema();
      pekra_calcul = false;
      // Lets the next call skip the peak-search route and the resolution question, so it opens the
      // dialog on the refined values.
      pekra_again = true;
      if (cwl_fit_hooks.general_status) cwl_fit_hooks.general_status();
      break;
    }
    // Cancel: setting npeak to 0 discards the clicked peaks, and the next fit starts afresh.
    if (!load_irf_file && !pekra_calcul) {
      pekra_again = false;
      npeak = 0;
      if (cwl_fit_hooks.point_status) cwl_fit_hooks.point_status("");
      break;
    }
    // A resolution file was loaded, or no peak is left: the dialog again.
    if (!cwl_fit_hooks.parameter_dialog) break;
  }
  // After a fit, "Add peak(s)" redraws too: the redraw arms the plot's
  // picking routine, which a fit started from the menu did not have.
  if ((!add_peaks || pekra_again) && shell_hooks.dessin) shell_hooks.dessin();
}

}  // namespace curvane
