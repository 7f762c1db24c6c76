/*
 * Runs the constant-wavelength peak fit, from choosing the points to handing the refined values
 * back to the dialog. CWLFit_Run lets start_run select and weight the observations and count the
 * used peaks, writes a report of the starting parameters, then lets run_engine repeat the
 * least-squares fit until it converges or the user stops. The parameters travel in the shared
 * fitparams arrays, whose values and codes must be filled before the call, and every step depends
 * on their fixed order. Afterwards the widths are recomputed from the final values, optionally
 * appended to a resolution file, and the results go to the plot and the settings.
 */
#include "curvix/model/peak_fit/peak_fit_run.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "curvix/model/state/calc_overlays.h"
#include "curvix/model/state/hooks.h"
#include "curvix/model/peak_fit/peak_fit_library.h"
#include "curvix/model/peak_fit/peak_fit_run_common.h"
#include "curvix/model/peak_fit/peak_fit_settings.h"
#include "library/math/string_utilities.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"

namespace crv {

namespace cw = cw_diffraction_pv;

// Drops the extension but keeps the directory: "data/run.1/lab6.dat" gives "data/run.1/lab6". A
// dot in a directory name or at the start of the file name does not count, so "run.1/lab6" and
// ".lab6" come back unchanged.
std::string fit_base_name(const std::string& name) {
  const std::string t(rt::trim(name));
  const std::size_t slash = t.find_last_of('/');
  const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = t.find_last_of('.');
  if (dot == std::string::npos || dot <= start) return t;
  return t.substr(0, dot);
}

namespace fit_detail {

// Both limits are exclusive, so a point exactly on xmin or xmax takes no part in the fit. The
// arrays x, y, w and yc of pts end with equal lengths, which run_engine relies on.
bool select_points(const Diffraction_Pattern& pat, float xmin, float xmax, Fit_Points& pts) {
  pts = Fit_Points{};
  for (int i = 1; i <= pat.npts; ++i) {
    const float x = pat.x(i);
    if (!(xmin < x && x < xmax)) continue;
    pts.x.push_back(x);
    pts.y.push_back(pat.y(i));
    // The variance array may be shorter than the pattern; a missing entry counts as 0 and leads to
    // the substitute weight.
    const float v = pat.variance.size() >= i ? pat.variance(i) : 0.0f;
    if (v > 0.0f) ++pts.own_sigmas;
    // A variance of 4 gives weight 0.25. Without one, y = 100 gives 0.01, and the floor of 1 keeps
    // a zero or negative y from producing an infinite or negative weight.
    pts.w.push_back(1.0f / (v > 0.0f ? v : std::max(pat.y(i), 1.0f)));
  }
  pts.yc.assign(pts.x.size(), 0.0f);
  if (!pts.x.empty()) return true;
  const auto number = [](float v) {
    return std::string(rt::trim(klvr_string_utilities::pack_string(rt::fmt("(f14.4)", v))));
  };
  show_error("No observation between " + number(xmin) + " and " + number(xmax) +
                                  ": nothing to fit!");
  return false;
}

// Needs a non-empty selection: own_sigmas is compared with the number of points to tell whether
// all, none or some of the weights come from the profile.
std::string weights_line(const Fit_Points& pts) {
  const std::string head = " => Weights                :";
  if (pts.own_sigmas == static_cast<int>(pts.x.size())) return head + " 1/sigma^2 of the profile";
  if (pts.own_sigmas == 0) return head + " 1/max(y,1), sigma = sqrt(max(y,1)): the profile gives no sigma";
  return head + " 1/sigma^2 of the profile, 1/max(y,1) where it gives no sigma";
}

// Clears the outcome of an earlier fit, in particular is_converged, which run_engine tests. On
// false, npk and the background are not set.
bool start_run(const Diffraction_Pattern& pat, Fit_Points& pts, int& npk) {
  fitchi2 = 0.0f;
  fitconditions.is_converged = false;
  fitconditions.corr_threshold = 50;
  const float xmin = fitrange.a.x, xmax = fitrange.b.x;
  if (!select_points(pat, xmin, xmax, pts)) return false;
  npk = 0;
  for_used_fit_peaks([&npk](Fit_Peak&, Fit_Peak_Flags&, int) { ++npk; });
  // The background has two points, at the ends of the fitted range. Their number also fixes where
  // the peak parameters start in fitparams.
  fit_nbkg = 2;
  fit_bx = {xmin, xmax};
  return true;
}

// The views refer directly to the vectors of pts, so the calculated profile written to yc is there
// for the caller afterwards; the vectors must not be resized while the engine runs.
void run_engine(const lsq::Point_Model& model, Fit_Points& pts, int unit) {
  const int n = static_cast<int>(pts.x.size());
  const rt::View1<const float> x(pts.x.data(), n), y(pts.y.data(), n);
  const rt::View1<float> w(pts.w.data(), n), yc(pts.yc.data(), n);
  lsq::marquardt_fit_v1(model, x, y, w, yc, n, fitconditions, fitparams, unit, fitchi2);
  // Each yes starts another round from the values reached so far. A no ends the loop and the
  // caller goes on with those values as the result.
  while (!fitconditions.is_converged) {
    if (!ask_question("Convergence not reached!. Do you want continue?")) break;
    lsq::marquardt_fit_v1(model, x, y, w, yc, n, fitconditions, fitparams, unit, fitchi2);
  }
}

// Looks only at the first n_par codes, so n_par has to be set beforehand.
void count_free() {
  int nf = 0;
  for (int j = 0; j < fitparams.n_par; ++j)
    if (fitparams.refine_code[j] != 0) ++nf;
  fitconditions.n_free = nf;
}

// Packs the refined values in parameter order, skipping the fixed ones: codes 0, 1, 0, 1 yield the
// second and fourth values. This is the form the model function takes its parameters in.
std::vector<float> free_values() {
  std::vector<float> a;
  for (int j = 0; j < fitparams.n_par; ++j)
    if (fitparams.refine_code[j] != 0) a.push_back(fitparams.value[j]);
  return a;
}

// With append an existing file is continued and a missing one created; otherwise an old file is
// replaced. The error box is shown here, so callers only test for a negative unit, and they must
// close the unit they get.
int open_unit_for(const std::string& file, bool append) {
  int unit = -1;
  klvr_string_utilities::get_logunit(unit);
  rt::OpenOptions o;
  o.action = rt::OpenAction::write;
  o.status = append ? rt::OpenStatus::unknown : rt::OpenStatus::replace;
  o.position = append ? rt::OpenPosition::append : rt::OpenPosition::asis;
  if (unit < 0 || rt::open_unit(unit, file, o) != 0) {
    show_error("Error opening the file: " + file);
    return -1;
  }
  return unit;
}

void put(int unit, std::string_view line) { rt::write_record(unit, line); }

void write_banner(int unit, std::string_view program, std::string_view title) {
  put(unit, "            ------------------------------------ ");
  put(unit, program);
  put(unit, std::string(10, ' ') + "Single-peak fitting of Curvix" + std::string(9, ' '));
  put(unit, "                 (version 4.0 April - 2009) ");
  put(unit, "            ------------------------------------ ");
  put(unit, "");
  put(unit, " => TITLE: " + std::string(rt::trim(title)));
}

}  // namespace fit_detail

void CWLFit_Run(const std::string& filename, Diffraction_Pattern& pat, int& status) {
  using namespace fit_detail;
  const float xmin = fitrange.a.x, xmax = fitrange.b.x;
  Fit_Points pts;
  int npk = 0;
  status = start_run(pat, pts, npk) ? 0 : 1;
  if (status != 0) return;
  const std::string base = fit_base_name(filename);
  int irf = -1;
  if (peakfitprofile.irf_file) {
    const std::string name = base + "_pf.IRF";
    // Must be asked before opening, because opening creates the file. Only a new file gets the two
    // header lines; later runs add their peaks below.
    const bool existed = rt::file_exists(name);
    irf = open_unit_for(name, true);
    if (irf >= 0 && !existed) {
      put(irf, "! Resolution function (IRESO=8) : 2theta(deg.)   HG(deg.)   HL(deg.)   S_L   D_L");
      put(irf, rt::fmt("(5x,i3,a)", npk, "    <<<< Include number of points in the following list"));
    }
  }
  // The report is required, the resolution file is not: a failure here closes the latter and ends
  // the run with status 1, while a failed irf merely leaves that output out.
  const int lun = open_unit_for(base + "_pf.out", false);
  if (lun < 0) {
    if (irf >= 0) rt::close_unit(irf);
    status = 1;
    return;
  }
  put(lun, " ");
  put(lun, " ");
  write_banner(lun, "                  --- PROGRAM: PEKRA ---", pat.title.view());
  put(lun, "");
  put(lun, " => 2Theta range, peaks and cycles read ");
  put(lun, rt::fmt("(a,1x,f12.6)", " => 2Theta(init)    :", xmin));
  put(lun, rt::fmt("(a,1x,f12.6)", " => 2Theta(fin )    :", xmax));
  put(lun, rt::fmt("(a,1x,i5)", " => Number of peaks :", npk));
  put(lun, rt::fmt("(a,1x,i5)", " => Number of background points :", fit_nbkg));
  put(lun, rt::fmt("(a,1x,i5)", " => Number of cycles:", fitconditions.max_cycles));
  put(lun, rt::fmt("(a,2f14.6)", " => Wave (A)               :", peakfitsettings.lambda1, peakfitsettings.lambda2));
  put(lun, weights_line(pts));
  // Nine global values come first (0 ratio, 1 S_L, 2 D_L, 3 to 8 profile), then the background,
  // then four per peak: position, intensity, D-Gamma, D-Eta. Three peaks make 2 + 12 + 9 = 23, and
  // the second peak starts at index 15.
  fitparams.n_par = fit_nbkg + 4 * npk + 9;
  count_free();
  auto& v = fitparams.value;
  auto& c = fitparams.refine_code;
  // The switches of the peak model are set before the engine first calls it. S_L = 0.02 with D_L =
  // 0 turns on both; a D_L at or below the threshold is made exactly 0, and the report then shows
  // that value.
  cw::use_asym = v[1] + v[2] >= 1.0e-5f;
  cw::use_hps = v[2] <= 1.0e-5f;
  if (cw::use_hps) v[2] = 0.0f;
  put(lun, "");
  put(lun, " => Global parameters                 Flag");
  static const char* const glob[] = {
      " => Kalph2/Kalph1 ratio    :", " => Asymmetry parameter S_L:", " => Asymmetry parameter D_L:"};
  for (int j = 0; j < 3; ++j) put(lun, rt::fmt("(a,f14.6,i3)", glob[j], v[j], c[j]));
  put(lun, "");
  put(lun, "      Profile Parameters for Pseudo-Voigt");
  put(lun, "        pV(x) = ETA* L(x) + (1-ETA)* G(x)");
  put(lun, "    FWHM = SQRT((U tanT + V) tanT + W) + Z/cosT");
  put(lun, "    ETA  = Eta0 + X * 2T ");
  put(lun, "");
  static const char* const prof[] = {
      " => Parameter  U           :", " => Parameter  V           :", " => Parameter  W           :",
      " => Parameter  Z           :", " => Parameter Eta0         :", " => Parameter  X           :"};
  for (int j = 3; j < 9; ++j) put(lun, rt::fmt("(a,f14.6,i3)", prof[j - 3], v[j], c[j]));
  put(lun, "");
  put(lun, " => Background parameters");
  put(lun, "      Scatt. Variable     Background  Flag");
  for (int k = 0; k < fit_nbkg; ++k) put(lun, rt::fmt("(2f18.4,i4)", fit_bx[k], v[9 + k], c[9 + k]));
  put(lun, "");
  put(lun, "      Position      Intensity      D-Gamma         D-Eta          Flags");
  put(lun, "");
  for (int m = 0; m < npk; ++m) {
    const int j = fit_nbkg + 9 + 4 * m;
    put(lun,
        rt::fmt("(f14.6,f14.2,2f14.6,5x,4i3)", v[j], v[j + 1], v[j + 2], v[j + 3], c[j], c[j + 1], c[j + 2], c[j + 3]));
  }
  put(lun, "");
  put(lun, rt::fmt("(a,i4)", " => Total number of refined parameters: ", fitconditions.n_free));
  put(lun, "");

  // The engine writes to the same report, so the unit is closed only after it returns.
  run_engine(cw::sum_pv_peaks, pts, lun);
  rt::close_unit(lun);

  // The widths of the final values (the last pass of the engine may have
  // been a rejected trial).
  {
    // Called for the fwhm1 and eta1 it leaves behind; y is discarded. The first point exists
    // because start_run refuses an empty range.
    const std::vector<float> a = free_values();
    float y = 0.0f;
    cw::sum_pv_peaks(1, pts.x[0], y, rt::View1<const float>(a.data(), static_cast<int>(a.size())), std::nullopt);
  }
  std::vector<float> positions;
  for (int m = 0; m < npk; ++m) positions.push_back(v[fit_nbkg + 9 + 4 * m]);
  if (irf >= 0) {
    for (int m = 0; m < npk; ++m) {
      const float h = cw::fwhm1[m], eta = cw::eta1[m];
      // A vanishing width or an eta outside the usable range has no meaningful split into Gaussian
      // and Lorentzian parts. The peak still gets its line, with asterisks for both widths, so the
      // list keeps one line per peak.
      if (h < 1.0e-6f || eta > 1.0f || eta < 1.0e-6f) {
        put(irf, rt::fmt("(1x,f12.6,1x,2a,2f12.6)", positions[m], "    ******", "    ******", v[1], v[2]));
        continue;
      }
      // The root for eta is the Lorentzian share of the total width; the Gaussian width is then
      // found from the total and that part, so the order matters.
      const float hl = feta_root(eta) * h;
      const float hg = fgau_root(h, hl);
      put(irf, rt::fmt("(1x,f12.6,1x,4f12.6)", positions[m], hg, hl, v[1], v[2]));
    }
    rt::close_unit(irf);
  }
  show_fit_result(pat, pts, xmin, xmax, positions);

  peakfitsettings.ratio = v[0];
  Peak_Fit_Profile& s = peakfitprofile;
  s.sl = v[1];
  s.dl = v[2];
  for (int j = 0; j < 6; ++j) s.profile[j] = v[3 + j];
  // With two background points, indices 9 and 10 are the heights at xmin and xmax, the two ends of
  // the fit range.
  fitrange.a.y = v[9];
  fitrange.b.y = v[10];
  // Visits the used peaks in the same way as the count in start_run, so m selects the block of
  // four belonging to this peak.
  for_used_fit_peaks([&v](Fit_Peak& p, Fit_Peak_Flags& f, int m) {
    const int j = fit_nbkg + 9 + 4 * m;
    p.x = v[j];
    // This slot carries the D-Gamma shift, not a full width. An intensity of 160.64467 with a
    // shift of 0.1 is shown as height 1000.
    p.fwhm = v[j + 2];
    // The dialog shows height x 1.6064467 x width; with a width shift of
    // 0 that would lose the intensity, so the height slot holds it.
    p.height = std::fabs(v[j + 2]) > 1.0e-6f ? v[j + 1] / (1.6064467f * v[j + 2]) : v[j + 1];
    f.eta_shift = v[j + 3];
    // Taken after p.x has been updated, so the stored eta shift is tied to the refined position
    // and not to the starting one.
    f.made_for = p.x;
  });
}

}  // namespace crv
