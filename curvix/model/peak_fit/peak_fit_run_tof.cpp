// The time-of-flight run of the single-peak fits, and the result of either
// run stored in the pattern and drawn as a refinement profile.
#include <algorithm>
#include <vector>

#include "curvix/model/state/calc_overlays.h"
#include "curvix/model/state/hooks.h"
#include "curvix/model/state/initialize_preferences.h"
#include "curvix/model/peak_fit/peak_fit_library.h"
#include "curvix/model/peak_fit/peak_fit_run.h"
#include "curvix/model/peak_fit/peak_fit_run_common.h"
#include "curvix/model/peak_fit/peak_fit_settings.h"
#include "curvix/model/state/plot_limits.h"
#include "platform/runtime/format.h"
#include "platform/runtime/units.h"

namespace crv {

namespace fit_detail {

// Spreads the compact fit result over the whole pattern, then sets up profile 1 as a refinement
// profile and draws it. Both pts.y and pts.yc must hold at least one point, because the extremes
// found below are dereferenced; the run gets here after start_run has found points.
void show_fit_result(Diffraction_Pattern& pat, const Fit_Points& pts, float xmin, float xmax,
                     const std::vector<float>& positions) {
  if (pat.ycalc.size() < pat.npts) pat.ycalc.resize(pat.npts, 0.0f);
  pat.has_ycalc = true;
  pat.alloc_ycalc = true;
  // next steps through yc as the loop passes points inside the range, so the strict test and the
  // order must match those by which the points were selected. If points 5 to 8 lie inside, they
  // take yc[0] to yc[3] and the others copy their observed value.
  std::size_t next = 0;
  for (int i = 1; i <= pat.npts; ++i) {
    const float x = pat.x(i);
    pat.ycalc(i) = xmin < x && x < xmax && next < pts.yc.size() ? pts.yc[next++] : pat.y(i);
  }
  const auto [ylo, yhi] = std::minmax_element(pts.y.begin(), pts.y.end());
  const auto [clo, chi] = std::minmax_element(pts.yc.begin(), pts.yc.end());
  const float ymax = std::max(*yhi, *chi), ymin = std::min(*ylo, *clo);
  const float range = ymax - ymin;
  // The band leaves 30 % of the range below the data and 5 % above: with values from 100 to 1100,
  // lo is -200 and hi is 1150.
  float lo = ymin - 0.3f * range, hi = ymax + 0.05f * range;
  set_prf_band(ymin, range, 1);
  prfshowcalc = prfshowdiff = prfshowticks = true;
  profileprfactive = 1;
  Profile_Info& info = profiles_info(1);
  const int nr = static_cast<int>(positions.size());
  info.nphases = 1;
  info.nrefl = nr;
  info.iphase.resize(nr, 1);
  info.refl_pos.resize(nr, 0.0f);
  info.hkl_code.resize(nr, 0);
  info.ivk.resize(nr, 0);
  info.refl_label.resize(nr, rt::FixedText<60>());
  for (int k = 1; k <= nr; ++k) {
    info.iphase(k) = 1;
    info.refl_pos(k) = positions[k - 1];
  }
  // Drawn once as a refinement profile: the first profile only.
  const bool was_loaded = profileprfloaded;
  // The flag is raised just for the drawing call and then put back, so the fit does not leave the
  // pattern marked as a loaded refinement profile.
  profileprfloaded = true;
  if (hooks.draw_first_profile) hooks.draw_first_profile(xmin, xmax, lo, hi);
  profileprfloaded = was_loaded;
}

}  // namespace fit_detail

// Works on one flat parameter list: six global values, fit_nbkg background values, then six values
// per used peak. The listing, the drawing and the write-back all index it this way, so a change of
// layout must be made in each of them.
void TOFFit_Run(const std::string& filename, Diffraction_Pattern& pat, int& status) {
  using namespace fit_detail;
  const float xmin = fitrange.a.x, xmax = fitrange.b.x;
  Fit_Points pts;
  int npk = 0;
  status = start_run(pat, pts, npk) ? 0 : 1;
  // Leaving before the listing is opened keeps an earlier listing intact when there is nothing to
  // fit, since opening replaces the file.
  if (status != 0) return;
  const int lun = open_unit_for(fit_base_name(filename) + "_pf.out", false);
  if (lun < 0) {
    status = 1;
    return;
  }
  put(lun, " ");
  write_banner(lun, "                  --- PROGRAM: TOF-PEKRA ---", pat.title.view());
  put(lun, "");
  put(lun, " => TOF range, peaks and cycles read ");
  put(lun, rt::fmt("(a,f14.3)", " => TOF(init)       : ", xmin));
  put(lun, rt::fmt("(a,f14.3)", " => TOF(fin )       : ", xmax));
  put(lun, rt::fmt("(a,i5)", " => Number of peaks : ", npk));
  put(lun, rt::fmt("(a,i5)", " => Number of background points : ", fit_nbkg));
  put(lun, rt::fmt("(a,i5)", " => Number of cycles: ", fitconditions.max_cycles));
  put(lun, weights_line(pts));
  // With 2 background points and 3 used peaks this gives 2 + 6 + 18 = 26 parameters.
  fitparams.n_par = fit_nbkg + 6 + 6 * npk;
  count_free();
  // References, not copies: the reads after run_engine see what the run left in the list, while
  // the lines listed before it show the starting values.
  auto& v = fitparams.value;
  auto& c = fitparams.refine_code;
  put(lun, "");
  put(lun, " => Global parameters          Flag");
  static const char* const glob[] = {" => Global-Alpha", " => Global-Beta ", " => Sig-2       ",
                                     " => Sig-1       ", " => Sig-0       ", " => Global-Eta  "};
  for (int j = 0; j < 6; ++j) put(lun, rt::fmt("(a,f14.6,i3)", glob[j], v[j], c[j]));
  put(lun, "");
  put(lun, " => Background parameters");
  put(lun, "      Scatt. Variable     Background  Flag");
  for (int k = 0; k < fit_nbkg; ++k) put(lun, rt::fmt("(2f18.4,i4)", fit_bx[k], v[6 + k], c[6 + k]));
  put(lun, "");
  put(lun, "    Position       Intensity    Shift-Sigma   Shift-alpha    Shift-beta    Shift-Eta       Flags");
  put(lun, "");
  for (int m = 0; m < npk; ++m) {
    // With 2 background points, the peak with m = 1 starts at index 14.
    const int j = fit_nbkg + 6 + 6 * m;
    put(lun, rt::fmt("(f14.6,f14.2,4f14.6,5x,6i2)", v[j], v[j + 1], v[j + 2], v[j + 3], v[j + 4], v[j + 5], c[j],
                     c[j + 1], c[j + 2], c[j + 3], c[j + 4], c[j + 5]));
  }
  put(lun, "");
  put(lun, rt::fmt("(a,i4)", " => Total number of refined parameters: ", fitconditions.n_free));
  put(lun, "");

  run_engine(tof_diffraction::sum_jorgensen_vondreele_peaks, pts, lun);
  rt::close_unit(lun);

  std::vector<float> positions;
  for (int m = 0; m < npk; ++m) positions.push_back(v[fit_nbkg + 6 + 6 * m]);
  show_fit_result(pat, pts, xmin, xmax, positions);

  Peak_Fit_Profile& s = peakfitprofile;
  for (int j = 0; j < 6; ++j) s.profile[j] = v[j];
  // The two ends of the background line take the first two background values, which fits a
  // background of exactly two points; with just one, v[7] would already be the first peak's
  // position.
  fitrange.a.y = v[6];
  fitrange.b.y = v[7];
  // The same walk numbers the used peaks, so m finds each peak's own six values; peaks that take
  // no part are skipped and keep their record.
  for_used_fit_peaks([&v](Fit_Peak& p, Fit_Peak_Flags& f, int m) {
    const int j = fit_nbkg + 6 + 6 * m;
    p.x = v[j];
    p.height = v[j + 1];
    p.half.x = v[j + 2];
    p.half.y = v[j + 3];
    p.fwhm = v[j + 4];
    f.eta_shift = v[j + 5];
    // Moves the flags along with the fitted position. Otherwise fit_peak_flags would take the peak
    // for a newly placed one and reset its refine flags and eta shift to the defaults.
    f.made_for = p.x;
  });
}

}  // namespace crv
