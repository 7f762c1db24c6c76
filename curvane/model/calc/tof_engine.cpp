/*
 * Fits the peaks and background held in the shared tof_diffraction state to pattern 1 and writes
 * out the results. tof_profile_fitting drives it: it counts the free parameters, opens the
 * listing, takes the data points, settles the range and the outer background points, runs the
 * cycles and recomputes the calculated curve from the final values. Only then do the output
 * functions run, since they read the refined values, the range and fit_base from that same state.
 * Parameters are addressed from 1 through pv, spv and code, while the point vectors start at 0.
 */
#include "curvane/model/calc/tof_engine.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "curvane/model/calc/cwl_engine.h"
#include "curvane/model/calc/cwl_final_plot.h"
#include "curvane/model/calc/cwl_fit_state.h"
#include "curvane/model/calc/cwl_pik.h"
#include "curvane/model/calc/tch_widths.h"
#include "curvane/model/calc/tof_fit_state.h"
#include "curvane/model/calc/tof_pik.h"
#include "curvane/model/files/lecture_fichier.h"
#include "curvane/model/plot/plot_state.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/log_file.h"
#include "platform/runtime/file_code.h"
#include "platform/runtime/files.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"

namespace curvane {

namespace td = tof_diffraction;
namespace model = klvr_profile_fit::tof_diffraction;

namespace {

constexpr char caption[] = "Curvane message: ";
// 8 ln 2, the factor from a Gaussian's variance to the square of its full width at half maximum: a
// variance of 4 gives sqrt(22.18) = 4.71.
constexpr float eight_ln2 = 5.5451774f;

std::string trimmed(std::string_view s) { return std::string(rt::trim(s)); }

// Unit of the open listing, or -1 when there is none. out then drops its lines, so callers need no
// test of their own.
int out_unit = -1;
void out(std::string_view line) {
  if (out_unit >= 0) rt::write_record(out_unit, line);
}
// Resets the unit as well, so a second call does nothing and a later out cannot write to a closed
// unit. Each way out of tof_profile_fitting once the listing is open passes through here.
void close_out() {
  if (out_unit >= 0) rt::close_unit(out_unit);
  out_unit = -1;
}

std::string data_short_name() { return std::string(rt::file_name_part(trimmed(fit_file_name))); }

// The title of the listings: the plotted pattern's, or the data file's
// short name for a file-driven fit.
std::string listing_title() {
  // File-driven and peak-search fits take the name of their data file even when another pattern is
  // on the screen.
  if (fit_from_pik || peak_search) return data_short_name();
  if (num_file_on_screen >= 1 && data_file.size() >= num_file_on_screen) return data_file(num_file_on_screen).title;
  return data_short_name();
}

// Packs the values with a nonzero code, in parameter order, into the vector the model function
// takes. The test is the one that counts nfree in tof_profile_fitting, so the two must change
// together.
std::vector<float> free_values() {
  std::vector<float> a;
  for (int k = 1; k <= td::tof_params.n_par; ++k)
    if (td::code(k) != 0) a.push_back(td::pv(k));
  return a;
}

// The lines of the starting model (the file's or the log's form).
std::vector<std::string> starting_model(bool log_form) {
  // The log form differs only in this heading and in narrower number fields; the order of the
  // lines is the same.
  std::vector<std::string> l{"", log_form ? " => Global parameters        Flag" : " => Global parameters          Flag"};
  static constexpr const char* labels[] = {" => Global-Alpha", " => Global-Beta ", " => Sig-2       ",
                                           " => Sig-1       ", " => Sig-0       ", " => Global-Eta  "};
  for (int k = 1; k <= 6; ++k)
    l.push_back(rt::fmt(log_form ? "(A,F12.4,I3)" : "(A,F14.6,I3)", labels[k - 1], td::pv(k), td::code(k)));
  l.insert(l.end(), {"", " => Background parameters", "      Scatt. Variable     Background  Flag"});
  for (int i = 1; i <= td::nbac; ++i) l.push_back(rt::fmt("(2F18.4,I4)", td::bkg_tof(i), td::pv(6 + i), td::code(6 + i)));
  l.insert(l.end(), {"", "    Position       Intensity    Shift-Sigma   Shift-alpha    Shift-beta    Shift-Eta       Flags",
                     ""});
  const char* peak_edit = log_form ? "(F14.4,F14.2,4F14.5,5X,6I2)" : "(F14.6,F14.2,4F14.6,5X,6I2)";
  for (int j = 1; j <= td::tof_npeak; ++j) {
    const int q = td::peak_index(j);
    l.push_back(rt::fmt(peak_edit, td::pv(q), td::pv(q + 1), td::pv(q + 2), td::pv(q + 3), td::pv(q + 4), td::pv(q + 5),
                        td::code(q), td::code(q + 1), td::code(q + 2), td::code(q + 3), td::code(q + 4),
                        td::code(q + 5)));
  }
  l.insert(l.end(), {"", rt::fmt("(A,I4)", " => Total number of refined parameters: ", td::tof_conditions.n_free), ""});
  return l;
}

// The data file read when no pattern is in memory.
// A fit on the plot of a multicolumn file's column: that column becomes
// pattern 1, alone, its sigma sqrt(y) (1 where that is not above 1e-5).
void take_shown_column() {
  const int c = num_file_on_screen;
  if (fit_from_pik || !file_type.multicolonnes || c < 1 || c > Npat) return;
  const int n = nombre_de_points(c);
  for (int i = 1; i <= n; ++i) {
    X(i, 1) = X(i, c);
    Y(i, 1) = Y(i, c);
    // Negative intensities are raised to 0 before the root and so end with sigma 1; y = 400 gives
    // sigma 20. Rows beyond the end of sigY are left out.
    if (sigY.allocated() && i <= sigY.rows()) {
      const float s = std::sqrt(std::max(Y(i, 1), 0.0f));
      sigY(i, 1) = s > 1e-5f ? s : 1.0f;
    }
  }
  nombre_de_points(1) = n;
  if (sigma.allocated()) sigma(1) = true;
  // With Npat at 1, take_data fits the copied column instead of reading the file, unless
  // select_files asks for a read.
  Npat = 1;
}

void take_data() {
  // The column is moved first because Npat decides below whether a read is needed.
  // tof_profile_fitting_start sets Npat to 0 to force one.
  take_shown_column();
  if (Npat == 0 || select_files) {
    // The request is used up here; left set, it would make the next fit read the file again.
    select_files = false;
    current_file_name = fit_file_name;
    Num_file_format = fit_file_format;
    lecture_fichier();
  }
}

// The block of the global, background and peak values as in a fit-input
// file (without its head).
std::vector<std::string> model_block() {
  std::vector<std::string> l = pekra_tof_lines("", tof_fit_record(), td::tof_npeak, 0, 0);
  // The first four lines are the head. The result window prints its own title, range and
  // coefficient lines in their place.
  return std::vector<std::string>(l.begin() + 4, l.end());
}

}  // namespace

// Reads the state at the time of the call. tof_profile_fitting calls it before the points are
// taken, so the listing shows the range asked for and the starting values, not the refined ones.
std::vector<std::string> tof_summary_head(const std::string& title, bool log_form) {
  std::vector<std::string> l{" ", " ", "            ------------------------------------ "};
  l.push_back(log_form ? "                   --- PROGRAM: TOF-PEKRA ---" : "                  --- PROGRAM: TOF-PEKRA ---");
  l.push_back(log_form ? "                 (version 0.1 January 2003) " : "                (version 0.1 January 2003) ");
  l.push_back("            ------------------------------------ ");
  l.insert(l.end(), {"", " => TITLE: " + title, "", " => TOF range, peaks and cycles read "});
  l.push_back(rt::fmt("(A,F14.3)", " => TOF(init)       : ", td::tof_init));
  l.push_back(rt::fmt("(A,F14.3)", " => TOF(fin )       : ", td::tof_fin));
  l.push_back(rt::fmt("(A,I5)", " => Number of peaks : ", td::tof_npeak));
  l.push_back(rt::fmt("(A,I5)", " => Number of background points : ", td::nbac));
  l.push_back(rt::fmt("(A,I5)", " => Number of cycles: ", td::tof_conditions.max_cycles));
  const std::vector<std::string> m = starting_model(log_form);
  l.insert(l.end(), m.begin(), m.end());
  return l;
}

// Copies the state as it stands: after a fit the record holds the refined values and the range
// narrowed to the data.
tof_fit_t tof_fit_record() {
  tof_fit_t f;
  // The copy stops at the smaller of the two sizes, so it never runs past the record's own arrays.
  const int np = std::min(td::tof_params.n_par, static_cast<int>(f.pv_values.size()));
  for (int k = 1; k <= np; ++k) {
    f.pv(k) = td::pv(k);
    f.code(k) = td::code(k);
  }
  f.tof_init = td::tof_init;
  f.tof_fin = td::tof_fin;
  f.nbac = td::nbac;
  for (int i = 1; i <= td::nbac; ++i) f.bac_pos.push_back(td::bkg_tof(i));
  f.dtt = td::tof_dtt1;
  f.ncyc = td::tof_conditions.max_cycles;
  f.jobt = 1;
  f.weight = td::tof_conditions.weight_scheme;
  f.corr = static_cast<int>(td::tof_conditions.corr_threshold);
  f.constr = 0;
  f.percent = td::tof_conditions.box_percent;
  return f;
}

// Works in place on the npeak, nbac, values and codes that the caller has set. fit_failed is
// written only on failure, so the caller clears it beforehand and may pass the same flag through
// several jobs.
void tof_profile_fitting(int& fit_failed) {
  td::tof_conditions.is_converged = false;
  if (!fit_from_pik) fit_data_file_of_plot();
  // The stem of the data file names all the outputs, and tof_pekra_procedure uses fit_base again
  // afterwards to load the _TOF.prf file.
  td::fit_base = cwl_file_stem(fit_file_name);
  const std::string base = td::fit_base;
  td::tof_npeak = npeak;
  // For example, 2 peaks and 3 background points give 6 * 2 + 3 + 6 = 21 parameters.
  td::tof_params.n_par = td::parameter_count(npeak, td::nbac);
  // A code of 0 holds a parameter fixed; any other code counts as one free value.
  int nfree = 0;
  for (int k = 1; k <= td::tof_params.n_par; ++k)
    if (td::code(k) != 0) ++nfree;
  td::tof_conditions.n_free = nfree;

  out_unit = open_fit_listing(base + "_PF.OUT");
  const std::string title = listing_title();
  for (const std::string& l : tof_summary_head(title, false)) out(l);
  if (log_file)
    for (const std::string& l : tof_summary_head(title, true)) write_log_file(l);
  if (tof_fit_hooks.chi2_window_line) tof_fit_hooks.chi2_window_line(" TITLE: " + title);
  model::set_nampar(td::nbac, npeak);

  take_data();
  // The data are the first pattern: after a final fit plot the later
  // slots hold the fit's own curves.
  const int pat = 1;
  Tof_Fit_Points& pts = tof_fit_points;
  pts = Tof_Fit_Points{};
  // Without a pattern the points stay empty, n is 0, and the count test further down ends the fit.
  if (Npat >= 1) {
    if (!take_fit_points(pts, pat, td::tof_init, td::tof_fin)) {
      message_box(" => Decrease the X range", "Curvane message: Error allocating arrays ! ");
      if (log_file) {
        write_log_file(" => Error allocating arrays:  Decrease the X range !");
        write_log_file(" ");
      }
      fit_failed = 1;
      close_out();
      return;
    }
  }
  const int n = static_cast<int>(pts.x.size());
  // At least one point more than there are free parameters is required: 20 free parameters need 21
  // points. The test also guarantees a non-empty vector for front and back below.
  if (n <= nfree) {
    message_box(" ! Not enough data points in the fitted range (" + std::to_string(n) + ") !", caption);
    out(rt::fmt("(A,I9)", " => Not enough data points in the fitted range: ", n));
    fit_failed = 1;
    close_out();
    return;
  }
  if (pts.zero_sigma > 0) {
    const std::string l = rt::fmt("(A,I9)", " => Points with sigma <= 0, weighted with sigma = 1:", pts.zero_sigma);
    out(l);
    if (log_file) write_log_file(l);
  }
  // The range shrinks to the first and last points really taken; the swap covers data stored in
  // descending order.
  td::tof_init = pts.x.front();
  td::tof_fin = pts.x.back();
  if (td::tof_init > td::tof_fin) std::swap(td::tof_init, td::tof_fin);
  // The outer background points are pinned to the ends of the data, so each fitted point lies
  // between two background points and backa_tof interpolates. The positions are checked only after
  // this move, because it can change how the end points stand to their neighbours.
  td::bkg_tof(1) = td::tof_init;
  td::bkg_tof(td::nbac) = td::tof_fin;
  if (const std::string why = background_points_refusal(); !why.empty()) {
    message_box(why, caption);
    out(" " + why);
    fit_failed = 1;
    close_out();
    return;
  }

  const float chi2 = run_fit_cycles(model::sum_jorgensen_vondreele_peaks, pts.x, pts.y, pts.w, pts.yc, out_unit,
                                    tof_fit_hooks.chi2_window_line, " Convergence Reached! ",
                                    "Curvane message: Profile fitting ", td::tof_init, td::tof_fin);
  tof_chi2 = chi2;
  // The calculated pattern of the final values (the last pass of the run
  // may have been a rejected trial).
  {
    // The free values are collected again here because the cycles have changed the state since the
    // fit began. The model function receives the point number from 1, while the vectors are
    // indexed from 0.
    const std::vector<float> a = free_values();
    const rt::View1<const float> va(a.data(), static_cast<int>(a.size()));
    for (int i = 1; i <= n; ++i)
      model::sum_jorgensen_vondreele_peaks(i, pts.x[static_cast<std::size_t>(i - 1)],
                                           pts.yc[static_cast<std::size_t>(i - 1)], va, std::nullopt);
  }
  // A chi2 that is not a number fails this comparison too and takes the failure branch, so no
  // result files are written from it.
  if (chi2 >= 1.0e-5f) {
    tof_output_files(n, pts.x, pts.y, pts.yc);
    tof_pkr_output_window(chi2, n, pts.y, pts.yc, pts.w);
    close_out();
    // File-driven and peak-search fits are not plotted here: tof_pekra_procedure loads their
    // _TOF.prf file instead.
    if (td::cont_flag != 1 && !fit_from_pik && !peak_search && !run_curvane_by_command_file)
      tof_fit_final_plot(pts.x, pts.y, pts.yc, n, 0);
  } else {
    close_out();
    fit_failed = 1;
  }
}

std::vector<std::string> tof_profile_lines(int n, const std::vector<float>& x, const std::vector<float>& y,
                                           const std::vector<float>& yc) {
  // Needs n of at least 1, since both iterators are dereferenced.
  const auto [lo, hi] = std::minmax_element(y.begin(), y.begin() + n);
  const float ymin = *lo, ymax = *hi;
  // Puts the zero line of the difference curve a fifth of the data's span below the lowest point,
  // with the peak ticks halfway between. For y from 10 to 110 the offset is 10 - 20 = -10 and the
  // ticks stand at 0.
  const float offset = ymin - 0.2f * (ymax - ymin);
  const int tick = static_cast<int>(std::lround(ymin - 0.1f * (ymax - ymin)));
  // Decimals fall as the largest intensity grows, so that it fits in 8 characters with room for a
  // sign: 999.999 has 3 decimals and 9999.99 has 2.
  const int decimals = ymax < 100.0f ? 4 : ymax < 1000.0f ? 3 : ymax < 10000.0f ? 2 : ymax < 100000.0f ? 1 : 0;
  const std::string f8 = "F8." + std::to_string(decimals);
  const std::string values = "(F12.4,4(A," + f8 + "))";
  const std::string tab = "\t";
  std::vector<std::string> l{"TITLE: " + data_short_name(),
                             rt::fmt("(I3,I7,5F12.5,I5)", 1, n, 1.0f, 1.0f, 0.0f, td::tof_dtt1, 0.0f, 1),
                             rt::fmt("(3I5)", td::tof_npeak, 0, 0),
                             " T.O.F.\tYobs\tYcal\tYobs-Ycal\tBackg\tBragg\tPosr\t(hkl)\tK"};
  for (int i = 0; i < n; ++i) {
    const std::size_t s = static_cast<std::size_t>(i);
    std::string line = rt::fmt(values, x[s], tab, y[s], tab, yc[s], tab, y[s] - yc[s] + offset, tab, backa_tof(x[s]));
    // The peak table shares the rows of the points: row i carries peak i in extra columns,
    // whatever the point's own position.
    if (i < td::tof_npeak)
      line += rt::fmt("(A,F12.4,A,I8,A,A,3I3,A,A,I3)", tab, td::pv(td::peak_index(i + 1)), tab, tick, tab, "(", 0, 0, 0,
                      ")", tab, 0);
    l.push_back(line);
  }
  return l;
}

void tof_output_files(int n, const std::vector<float>& x, const std::vector<float>& y, const std::vector<float>& yc) {
  // The code comes from the first element, whatever the array's lower bound, and is 0 when there
  // is no array.
  const int inst = TSX_format.allocated() && TSX_format.size() >= 1 ? TSX_format(TSX_format.lbound()) : 0;
  write_export_file(td::fit_base + "_PF.new",
                    pekra_tof_lines(data_short_name(), tof_fit_record(), td::tof_npeak, inst, td::cont_flag));
  write_export_file(td::fit_base + "_TOF.prf", tof_profile_lines(n, x, y, yc));
}

void tof_pkr_output_window(float chi2, int n, const std::vector<float>& y, const std::vector<float>& yc,
                           const std::vector<float>& w) {
  const std::string title = listing_title();
  // ref gathers the lines for the _PF.REF file, while show sends lines to the window. Only the
  // title, the table head and the peak rows go to both or to ref.
  std::vector<std::string> ref{"", " => TITLE: " + title};
  const auto show = [](const std::string& l) {
    if (tof_fit_hooks.result_window_line) tof_fit_hooks.result_window_line(l);
  };
  // Two blank lines set a repeated fit apart from the output of the one before.
  if (pekra_again) {
    show("");
    show("");
  }
  show(" Data file            : " + trimmed(fit_file_name));
  if (!fit_from_pik) {
    show("");
    show(" => TITLE: " + title);
  } else {
    show(" Input parameters file: " + trimmed(file_name.PIK));
    show("");
    show(" => TITLE: " + data_short_name());
  }
  show("! TOF(init)    TOF(fin)    No. of Peaks ");
  show(rt::fmt("(2F12.4,I9)", td::tof_init, td::tof_fin, td::tof_npeak));
  show(rt::fmt("(F14.6)", td::tof_dtt1) + "  <=  d to T.O.F. coefficient");
  for (const std::string& l : model_block()) show(l);
  const std::string head = "!    TOF-Bragg          d(A)     Intensity      Variance          FWHM"
                           "         Alpha          Beta           Eta         HG**2            HG            HL"
                           "        beta*G        beta*L         beta*";
  show("");
  show(head);
  ref.push_back(head);
  const float pi = 3.14159265f, ln2 = 0.69314718f;
  bool complete = true;
  for (int j = 1; j <= td::tof_npeak; ++j) {
    const int q = td::peak_index(j);
    const float p = td::pv(q);
    // The widths depend on d, the position over the coefficient. Position 10000 with coefficient
    // 5000 gives d = 2, so the variance is 4 Sig-1 + 16 Sig-2 + Sig-0 plus the peak's own shift.
    const float d = p / td::tof_dtt1, d2 = d * d;
    const float variance = td::pv(4) * d2 + td::pv(3) * d2 * d2 + td::pv(5) + td::pv(q + 2);
    const float fwhm = std::sqrt(eight_ln2 * variance);
    const float alpha = td::pv(1) + td::pv(q + 3), beta = td::pv(2) + td::pv(q + 4), eta = td::pv(6) + td::pv(q + 5);
    float hg = 0.0f, hl = 0.0f;
    tch_split(fwhm, eta, hg, hl);
    // A failed split ends the table. The rows made so far still go to the _PF.REF file, but the
    // agreement factors and the list of files are not shown.
    if (!Lecture_ok) {
      complete = false;
      break;
    }
    // Integral breadths, area over height, of the Lorentzian part, the Gaussian part and the whole
    // pseudo-Voigt. The last agrees with the pure shapes at its limits: for a width of 2 it gives
    // 3.1416 at eta 1 and 2.1289 at eta 0.
    const float beta_l = hl * pi / 2.0f, beta_g = (hg / 2.0f) * std::sqrt(pi / ln2);
    const float beta_all = (pi * fwhm / 2.0f) / (eta + (1.0f - eta) * std::sqrt(pi * ln2));
    const std::string l1 = rt::fmt("(14F14.4)", p, d, td::pv(q + 1), variance, fwhm, alpha, beta, eta, hg * hg, hg, hl,
                                   beta_g, beta_l, beta_all);
    // Standard deviations go under their values; the 14X skips the d column, so the second number
    // falls below the intensity.
    const std::string l2 = rt::fmt("(F14.4,14X,F14.4)", td::spv(q), td::spv(q + 1));
    show(l1);
    show(l2);
    ref.push_back(l1);
    ref.push_back(l2);
  }
  write_export_file(td::fit_base + "_PF.REF", ref, true);
  if (!complete) return;
  const std::vector<std::string> agree =
      cwl_agreement_lines(chi2, n, y, yc, w, td::tof_conditions.n_free, "e14.6");
  show("");
  for (const std::string& l : agree) show(l);
  show("");
  show(" Output files:");
  show("    . " + td::fit_base + "_PF.new:  input file with refined parameters ");
  show("    . " + td::fit_base + "_PF.OUT:  summary of the fitting procedure");
  show("    . " + td::fit_base + "_PF.REF:  refined profile parameters (positions, intensities, H ... )");
  show("    . " + td::fit_base + "_TOF.prf:  calculated and observed profiles");
}

void tof_fit_final_plot(const std::vector<float>& x, const std::vector<float>& y, const std::vector<float>& yc, int n,
                        int fit_failed) {
  std::vector<float> positions;
  for (int j = 1; j <= td::tof_npeak; ++j) positions.push_back(td::pv(td::peak_index(j)));
  // The empty array stands in the place between the calculated curve and the point count, as this
  // fit has nothing to pass there.
  fit_final_plot(x, y, yc, rt::Array2<float>(), n, fit_failed, positions, td::tof_init, td::tof_fin);
}

}  // namespace curvane
