/*
 * Turns the total width and mixing of each fitted peak into what the sample alone contributes, as
 * size and strain rows. The entry point gathers the peaks from the shared fit state, the line
 * builder splits each width, takes off the instrument's share and converts the rest, and the two
 * line lists then go to the window hook and the file. IRESO picks the source of the instrument's
 * widths. The split reports success only through the shared Lecture_ok, so that flag has to be
 * read right after each split.
 */
#include "curvane/model/calc/resolution_ipc.h"

#include <cmath>

#include "curvane/model/calc/cwl_fit_state.h"
#include "curvane/model/calc/cwl_pik.h"
#include "curvane/model/calc/irf_resolution.h"
#include "curvane/model/calc/tch_widths.h"
#include "curvane/model/exports/exports.h"
#include "curvane/model/shell/curvane_math.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"

namespace curvane {

namespace cw = cw_diffraction_pv;

namespace {

constexpr float pi = 3.14159265f, ln2 = 0.69314718f;

std::string trimmed(std::string_view s) { return std::string(rt::trim(s)); }

// The instrument's widths at 2theta; false for a kind without them.
bool instrumental_widths(float tth, float& hg, float& hl) {
  switch (IRESO) {
    // The mixing at this angle goes into the shared cw::eta before the width calculation below.
    // This replaces the value tch_split left there, which is harmless because the next peak's
    // split sets it again.
    case -1: cw::eta = my_X + my_Y * tth + my_Z * tth * tth; [[fallthrough]];
    case -2:
    case 1: calcul_hg_hl(tth, hg, hl); return true;
    case 4:
    case 8: {
      const int n = irf_point_count;
      // The spline needs at least two tabulated points. On false, hg and hl keep the values the
      // caller gave them.
      if (n < 2 || static_cast<int>(X_IRESO_4.size()) < n) return false;
      const rt::View1<const float> x(X_IRESO_4.data(), n);
      hg = interpolation_cubic_spline(x, rt::View1<const float>(HG_IRESO_4.data(), n), n, tth).value_or(0.0f);
      hl = interpolation_cubic_spline(x, rt::View1<const float>(HL_IRESO_4.data(), n), n, tth).value_or(0.0f);
      return true;
    }
    default: return false;
  }
}

}  // namespace

Ipc_Lines intrinsic_profile_lines(const std::vector<Ipc_Peak>& peaks, bool file_is_new) {
  Ipc_Lines out;
  // These kinds must match the cases of instrumental_widths. Both lists stay empty here, which the
  // caller takes as the sign to write no file.
  if (IRESO != -2 && IRESO != -1 && IRESO != 1 && IRESO != 4 && IRESO != 8) {
    message_box("! IRESO = " + std::to_string(IRESO) +
                    ": no instrumental widths, the intrinsic profile components can not be calculated !",
                "Curvane message:");
    return out;
  }
  const float lambda = alpha1;
  // Without a wavelength there is no d*, so rows carry zeros and asterisks and no peak enters the
  // means.
  const bool wave = lambda > eps;
  const auto both = [&](const std::string& l) {
    out.window.push_back(l);
    out.file.push_back(l);
  };
  // Head lines reach the file only at its creation, so later runs append rows under the one
  // existing head.
  const auto head = [&](const std::string& l) {
    out.window.push_back(l);
    if (file_is_new) out.file.push_back(l);
  };
  head("!");
  head("! => Data file name: " + trimmed(scroll_name.pattern));
  head("!");
  head("!" + std::string(94, '-'));
  head("!  Instrumental resolution function is defined :");
  head("!  intrinsic profile components can be determined.");
  if (!trimmed(scroll_name.irf).empty()) {
    head("!  IRF file: " + trimmed(scroll_name.irf));
    out.window.push_back("!  IRESO = " + rt::fmt("(I1)", IRESO));
  }
  head("!");
  if (IRESO == 1) {
    head("!  IRF: HGi**2 = U.tan**2(theta) + V.tan(theta) + W");
    head("!       HLi    = X.tan(theta) + Y/cos(theta) + Z");
    head(rt::fmt("(3(A,F7.4))", "!  with: U = ", my_U, ";  V = ", my_V, ";  W = ", my_W));
    head(rt::fmt("(3(A,F7.4))", "!        X = ", my_X, ";  Y = ", my_Y, ";  Z = ", my_Z));
  }
  for (const char* l : {"!", "! The following items are output:",
                        "!  d* : reciprocal distance,   HGo, HGi: observed and instrumental Gaussian FWHM",
                        "!                              HLo, HLi: observed and instrumental Lorentzian FWHM",
                        "!                    betaG*, betaL*, beta*: Gaussian, Lorentzian and total Sample Integral Breadth",
                        "!  \"beta*\" is calculated using the De Keijser formula (J.Appl.Cryst. 1982, 15, 308-31)",
                        "!  Integral breadths (Beta*) are given in reciprocal lattice units (1/angstroms) x 1000",
                        "!  Apparent sizes are given in the same units as lambda (angstroms) (Scherrer Formula)",
                        "!  Apparent size     = 1/beta*", "!  Max_strain (%%)   = 1/2 beta*_strain * d(hkl)", "!"})
    head(l);
  if (wave) {
    head("! WAVE (\u00c5) = " + trimmed(rt::fmt("(F15.5)", lambda)));
    head("!");
  }
  head("! Position        d*      HGo     HGi      HG     HLo     HLi      HL   BetaGo* BetaGi*  BetaG* BetaLo* BetaLi*"
       "  BetaL*    Beta*  beta*/(d*)**2  (beta*/d*)**2     app_size   max_strain");
  head("!");

  const float sqrt_pi_ln2 = std::sqrt(pi / ln2);
  // Sums are kept in double because the deviations come from the difference of two large, nearly
  // equal numbers.
  double sum_size = 0, sum_size2 = 0, sum_strain = 0, sum_strain2 = 0;
  for (const Ipc_Peak& pk : peaks) {
    // p is 2theta in degrees and th is theta in radians: p = 60 gives th = 0.5236, sin(th) = 0.5
    // and d* = 1/lambda.
    const float p = pk.position, th = p * pi / 360.0f;
    const float dstar = wave ? 2.0f * std::sin(th) / lambda : 0.0f;
    if (pk.non_voigt) {
      both(wave ? rt::fmt("(2(1X,F9.4),A)", p, dstar, "   <<< problem: non Voigtian profile !")
                : rt::fmt("(1X,F9.4,A)", p, "   <<< problem: non Voigtian profile !"));
      continue;
    }
    float hgo = 0.0f, hlo = 0.0f;
    tch_split(pk.fwhm, pk.eta, hgo, hlo);
    // The rows made so far are kept, but the remaining peaks and the means are left out.
    if (!Lecture_ok) {
      out.tch_failed = true;
      return out;
    }
    // Integral breadth from FWHM: a Gaussian's is about 1.0645 times its width, a Lorentzian's
    // about 1.5708 times.
    const float bgo = 0.5f * hgo * sqrt_pi_ln2, blo = 0.5f * pi * hlo;
    float hgi = 0.0f, hli = 0.0f;
    instrumental_widths(p, hgi, hli);
    const float bgi = 0.5f * hgi * sqrt_pi_ln2, bli = 0.5f * pi * hli;
    // Gaussian widths subtract as squares, so an instrument wider than the peak would put a
    // negative number under the roots below. Such a peak gets a message row and stays out of the
    // means.
    if (hgo * hgo < hgi * hgi || bgo * bgo < bgi * bgi) {
      both(rt::fmt("(1X,F9.4,A)", p, "   <<< problem: HG_sample negative !!"));
      continue;
    }
    // For example, hgo = 0.10 and hgi = 0.06 leave hg = 0.08, while Lorentzian widths subtract
    // directly: 0.05 less 0.02 leaves 0.03.
    const float hg = std::sqrt(hgo * hgo - hgi * hgi), bgs = std::sqrt(bgo * bgo - bgi * bgi);
    const float hl = hlo - hli, bls = blo - bli;
    float bs = 0.0f;
    calcul_beta(bgs, bls, bs);
    const std::string widths = rt::fmt("(2(1X,F9.4),1X,6(1X,F7.4))", p, dstar, hgo, hgi, hg, hlo, hli, hl);
    if (!wave) {
      both(widths + rt::fmt("(4X,6(1X,F7.4),2X,F7.4)", 0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f) + std::string(8, ' ') +
           std::string(7, '*') + std::string(8, ' ') + std::string(7, '*') + std::string(4, ' ') + std::string(9, '*') +
           std::string(4, ' ') + std::string(9, '*'));
      continue;
    }
    // Converts a breadth in degrees 2theta to 1000/angstrom: radians times cos(theta)/lambda,
    // times 1000. At 2theta = 60 and lambda = 1.5406 the factor is about 9.81, so a breadth of 0.1
    // becomes 0.981.
    const float to_star = std::cos(th) * (pi / 180.0f) * 1000.0f / lambda;
    const float s_bs = bs * to_star;
    // The 1000 undoes the scaling of s_bs, so size is in the unit of lambda. The 5 is one half
    // times 10000/1000, giving strain in parts per ten thousand. The 0.981 above gives a size near
    // 1019 and a strain near 7.56.
    const float size = 1000.0f / s_bs, strain = 5.0f * s_bs / dstar;
    sum_size += size;
    sum_size2 += static_cast<double>(size) * size;
    sum_strain += strain;
    sum_strain2 += static_cast<double>(strain) * strain;
    ++out.contributed;
    both(widths + rt::fmt("(4X,6(1X,F7.4),2X,F7.4,8X,F7.4,8X,F7.2,4X,F9.2,4X,F9.4)", bgo * to_star, bgi * to_star,
                          bgs * to_star, blo * to_star, bli * to_star, bls * to_star, s_bs, s_bs / (dstar * dstar),
                          (s_bs / dstar) * (s_bs / dstar), size, strain));
  }
  // The means of the peaks that gave a size and a strain.
  if (out.contributed >= 2) {
    const double n = out.contributed;
    const double ms = sum_size / n, mt = sum_strain / n;
    // The squared mean never exceeds the mean of squares, so the difference is zero or negative
    // apart from rounding, and fabs makes it usable. Sizes 100 and 300 give 40000 - 50000, hence a
    // deviation of 100.
    const float ds = static_cast<float>(std::sqrt(std::fabs(ms * ms - sum_size2 / n)));
    const float dt = static_cast<float>(std::sqrt(std::fabs(mt * mt - sum_strain2 / n)));
    both(" ");
    both(rt::fmt("(2(A,F9.2),A)", "   >> Average apparent size and standard deviation (anisotropy): ",
                 static_cast<float>(ms), " (", ds, ")"));
    both(rt::fmt("(2(A,F9.4),A)", "   >> Average max strain and standard deviation (anisotropy)   : ",
                 static_cast<float>(mt), " (", dt, ")"));
    out.file.push_back("");
  }
  return out;
}

void intrinsic_profile_components() {
  std::vector<Ipc_Peak> peaks;
  const auto& fw = klvr_profile_fit::cw_diffraction_pv::fwhm1;
  const auto& et = klvr_profile_fit::cw_diffraction_pv::eta1;
  for (int j = 1; j <= cw::npeakx && j <= cw::max_peaks; ++j) {
    const std::size_t s = static_cast<std::size_t>(j - 1);
    // Peak numbers start at 1 but the width and mixing arrays at 0. A vanishing width or a mixing
    // outside 0 to 1 is flagged here, so that it never reaches tch_split.
    peaks.push_back({cw::pv(cw::peak_index(j)), fw[s], et[s], fw[s] < 1.0e-6f || et[s] > 1.0f || et[s] < 0.0f});
  }
  const Ipc_Lines l = intrinsic_profile_lines(peaks, !IPC_file_exist);
  for (const std::string& w : l.window)
    if (cwl_fit_hooks.result_window_line) cwl_fit_hooks.result_window_line(w);
  if (l.file.empty()) return;
  const std::string name = cwl_file_stem(fit_file_name) + "_PF.IPC";
  write_export_file(name, l.file, true);
  // The rows before the failed split are already written. The root finder has shown its own box,
  // so no success message follows.
  if (l.tch_failed) return;
  message_box(name + " FILE has been created", "Curvane message:");
}

}  // namespace curvane
