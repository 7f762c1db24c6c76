// The listing of a pattern's resolution function and the instrumental
// values of one reflection taken from the resolution file's formulas or
// tables.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"
#include "refinement/patterns/resolution_file.h"
#include "refinement/refinement_arrays.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/state/phase_pattern_state.h"

namespace tessaro {

namespace {

// put is the sole writer in the listing code below, so this one number decides where the whole
// listing goes.
constexpr int listing_unit = 7;

void put(std::string_view text) { rt::write_record(listing_unit, text); }

template <class... Ts>
void put_fmt(std::string_view format, const Ts&... xs) {
  put(rt::fmt(format, xs...));
}

using Column = std::array<float, resolution_table_rows>;

// f at the argument, linearly between the rows of increasing abscissa;
// false when the argument lies in no interval (or the table is empty).
bool look_up(const Column& xs, const Column& f, int n, float arg, float& out) {
  // An empty table leaves out untouched, and the callers then skip storing the value or keep their
  // own starting zero.
  if (n < 1) return false;
  // Outside the table the value is held at the nearest end row instead of being extrapolated. With
  // one row, these two tests together give that row's value for every ordinary argument, so the
  // loop needs at least two rows to do anything.
  if (arg < xs[0]) {
    out = f[0];
    return true;
  }
  if (arg >= xs[static_cast<std::size_t>(n - 1)]) {
    out = f[static_cast<std::size_t>(n - 1)];
    return true;
  }
  for (int i = 0; i < n - 1; ++i) {
    const auto a = static_cast<std::size_t>(i), b = a + 1;
    // The half-open test gives an argument lying exactly on a row to the interval that starts
    // there. It also guarantees xs[a] < xs[b], so two rows with the same abscissa are passed over
    // and the division below cannot be by zero.
    if (xs[a] <= arg && arg < xs[b]) {
      // With rows 10 and 20 holding 0.2 and 0.4, an argument of 15 gives 0.2 + 0.2 * 5 / 10 = 0.3.
      out = f[a] + (f[b] - f[a]) * (arg - xs[a]) / (xs[b] - xs[a]);
      return true;
    }
  }
  // Reached when a NaN is involved, since the end tests and the intervals between them cover every
  // ordinary number.
  return false;
}

// Here k counts from 0 while the accessors count patterns from 1, hence k + 1 throughout; the raw
// table arrays are indexed by k itself. The caller supplies ste1_tail because the energy formula
// is worded differently for tables and for coefficients.
void energy_coefficients(std::size_t k, std::string_view ste1_tail) {
  const auto& r = resolution_tables;
  put(" => The resolution function is for Energy Dispersive mode");
  put(" =>    Zero-inst: " + rt::fmt("(f10.5)", r.zero_i(k + 1)) + " |");
  put(" =>    StE1-inst: " + rt::fmt("(f10.5)", r.dtt1_i(k + 1)) + std::string(ste1_tail));
  put(" =>    StE2-inst: " + rt::fmt("(f10.5)", r.dtt2_i(k + 1)) + " |");
}

// A table of two parameters against d-spacing (rows 1 .. n of pattern k),
// then the lines that say the coefficients went to zero and the values are
// interpolated instead.
void two_parameter_table(std::size_t k, int n, std::string_view variation, std::string_view heading, const Column& a,
                         const Column& b, std::string_view coefficients, std::string_view interpolated) {
  put("");
  put("      Variation of " + std::string(variation) + " with d-spacing:");
  put(heading);
  // Only the rows are printed here. The caller has to set the coefficients to zero itself, before
  // or after, for the closing lines to be true.
  for (int i = 0; i < n; ++i) {
    const auto ii = static_cast<std::size_t>(i);
    put_fmt("(f19.5,2(2x,f14.6))", resolution_tables.tab_x[k][ii], a[ii], b[ii]);
  }
  put(" ");
  put("  The instrumental coefficients: " + std::string(coefficients) + " have been put to zero! ");
  put("  The calculation of the instrumental " + std::string(interpolated) +
      " are done by interpolating the above  values for each reflection");
}

// The sigma and gamma coefficients of pattern k, each set under its heading.
void sigma_gamma_lines(std::size_t k) {
  const auto& r = resolution_tables;
  put("");
  put("        Sig2_i        Sig1_i        Sig0_i");
  put_fmt("(3f14.5)", r.sig2_i(k + 1), r.sig1_i(k + 1), r.sig0_i(k + 1));
  put("");
  put("      Gamma2_i      Gamma1_i      Gamma0_i");
  put_fmt("(3f14.5)", r.gamma2_i(k + 1), r.gamma1_i(k + 1), r.gamma0_i(k + 1));
}

// Copies the coefficients as they now stand into phase_pattern_state, so zeros arrive there only
// for those the listing has just cleared. It must therefore run after the clearing, or the two
// states would disagree. The last group is ordered alpha0, beta0, alpha1, beta1.
void clear_mirror(std::size_t k) {
  const auto& r = resolution_tables;
  auto& pp = phase_pattern_state;
  pp.irf_sigma(k + 1) = {r.sig2_i(k + 1), r.sig1_i(k + 1), r.sig0_i(k + 1)};
  pp.irf_gamma(k + 1) = {r.gamma2_i(k + 1), r.gamma1_i(k + 1), r.gamma0_i(k + 1)};
  pp.irf_alfbe(k + 1) = {r.alpha0_i(k + 1), r.beta0_i(k + 1), r.alpha1_i(k + 1), r.beta1_i(k + 1)};
}

// Besides printing, this changes state: for Res 5 the coefficients that a table replaces are set
// to zero and the result is mirrored. Leaving out the listing would thus also change what later
// code finds in those coefficients.
void time_of_flight_listing(std::size_t k) {
  auto& r = resolution_tables;
  const int res = pattern_control.res(k + 1);
  const int npr = pattern_control.npr(k + 1);
  const int n = r.tab_count(k + 1);
  if (res == 5) {
    put("");
    put("        Dtt1_i       Dtt2_i     TwoThetaBank      Zero_i");
    put_fmt("(4f14.5)", r.dtt1_i(k + 1), r.dtt2_i(k + 1), r.twothetabank(k + 1), r.zero_i(k + 1));
    // Printed before any clearing below, so the listing shows the sigma and gamma values that were
    // read and not the zeros that may replace them.
    sigma_gamma_lines(k);
    // Profile 7 prints nothing further at this point and keeps its coefficients; they are still
    // mirrored below.
    if (npr == 7) {
    } else if (r.given_alf_bet(k + 1) && r.given_sig_gam(k + 1)) {
      // Both pairs come from tables, so all ten coefficients go to zero and one combined table is
      // printed. This case has to be tested before the two single-pair cases, which would
      // otherwise catch it and clear only half.
      for (float* c :
           {&r.sig2_i(k + 1), &r.sig1_i(k + 1), &r.sig0_i(k + 1), &r.gamma2_i(k + 1), &r.gamma1_i(k + 1),
            &r.gamma0_i(k + 1), &r.alpha0_i(k + 1), &r.beta0_i(k + 1), &r.alpha1_i(k + 1), &r.beta1_i(k + 1)})
        *c = 0.0f;
      put("");
      put("      Variation of sigma, gamma, alpha, beta and shift parameters with d-spacing:");
      put("          d-spacing           Sigma          Gamma           Alpha           Beta       Shift(us)");
      for (int i = 0; i < n; ++i) {
        const auto ii = static_cast<std::size_t>(i);
        put_fmt("(f19.5,5(2x,f14.6))", r.tab_x[k][ii], r.tab_hg[k][ii], r.tab_hl[k][ii], r.tab_alpha[k][ii],
                r.tab_beta[k][ii], r.tab_shift[k][ii]);
      }
      put(" ");
      put("  The instrumental coefficients: sig_i,gamma_i, alpha_i and beta_i have been put to zero! ");
      put("  The calculation of the instrumental parameters are done by interpolating the above  values for each "
          "reflection");
    } else if (r.given_alf_bet(k + 1)) {
      // Only alpha and beta are tabulated here, so the sigma and gamma coefficients keep their
      // values and go on to the mirror unchanged.
      for (float* c : {&r.alpha0_i(k + 1), &r.beta0_i(k + 1), &r.alpha1_i(k + 1), &r.beta1_i(k + 1)}) *c = 0.0f;
      two_parameter_table(k, n, "alpha and beta decay parameters", "          d-spacing          Alpha            Beta",
                          r.tab_alpha[k], r.tab_beta[k], "Alfa0_i, Beta0_i, Alfa1_i & Beta1_i", "Alpha and Beta");
    } else if (r.given_sig_gam(k + 1)) {
      // The reverse case: the sigma and gamma coefficients are cleared, while those of alpha and
      // beta stay in force.
      for (float* c : {&r.sig2_i(k + 1), &r.sig1_i(k + 1), &r.sig0_i(k + 1), &r.gamma2_i(k + 1), &r.gamma1_i(k + 1),
                       &r.gamma0_i(k + 1)})
        *c = 0.0f;
      two_parameter_table(k, n, "Sigma and Gamma FWHM parameters",
                          "          d-spacing          Sigma            Gamma", r.tab_hg[k], r.tab_hl[k],
                          "sig_i and gamma_i", "Sigma and Gamma");
    } else {
      put("");
      // For profile 13 the fourth number is headed Kappa_i, though it is held in beta1_i like the
      // Beta1_i of the other profiles.
      put(npr == 13 ? "      Alpha0_i       Beta0_i       Alpha1_i      Kappa_i"
                    : "      Alpha0_i       Beta0_i       Alpha1_i      Beta1_i");
      put_fmt("(4f14.5)", r.alpha0_i(k + 1), r.beta0_i(k + 1), r.alpha1_i(k + 1), r.beta1_i(k + 1));
      put("");
    }
    // Done for every Res 5 pattern, with or without tables; Res 6 leaves the mirror alone.
    clear_mirror(k);
  } else if (res == 6) {
    put("");
    put("        Dtt1_i  TwoThetaBank");
    put_fmt("(2f14.5)", r.dtt1_i(k + 1), r.twothetabank(k + 1));
    put("");
    put("       Dtt1t_i       Dtt2t_i      xcross_i      wcross_i");
    put_fmt("(4f14.5)", r.dtt1t_i(k + 1), r.dtt2t_i(k + 1), r.xcross_i(k + 1), r.wcross_i(k + 1));
    sigma_gamma_lines(k);
    put("");
    put("      Alpha0_i       Beta0_i       Alpha1_i      Beta1_i");
    put_fmt("(4f14.5)", r.alpha0_i(k + 1), r.beta0_i(k + 1), r.alpha1_i(k + 1), r.beta1_i(k + 1));
    put("");
    put("");
    put("     Alpha0t_i      Beta0t_i     Alpha1t_i      Beta1t_i");
    put_fmt("(4f14.5)", r.alpha0t_i(k + 1), r.beta0t_i(k + 1), r.alpha1t_i(k + 1), r.beta1t_i(k + 1));
    put("");
  }
  // Stands outside the Res branches, so a given range is reported whichever of them was taken.
  if (r.given_range(k + 1)) {
    put("");
    put("  => Time of flight limited to the range: [" + rt::fmt("(f12.2)", r.tof_range_min(k + 1)) + " , " +
        rt::fmt("(f12.2)", r.tof_range_max(k + 1)) + "] microseconds");
  }
}

}  // namespace

// Expects the resolution file of pattern p, counted from 1, to have been read already. Tables (Res
// 4 and 8) are dealt with first, then time of flight; constant-wavelength and energy patterns
// share the coefficient listing at the end.
void write_resolution_listing(int p) {
  const auto k = static_cast<std::size_t>(p - 1);
  const auto& r = resolution_tables;
  const auto& pc = pattern_control;
  const int res = pc.res(k + 1);
  const int uni = pc.uni(k + 1);
  put(" => Instrumental Resolution read from file: " + std::string(rt::trim(run_identity.resolution_file_name(k + 1))));
  put(" => Title of data: " + std::string(rt::trim(r.irf_title(k + 1))));
  put("");
  put(" => The resolution function is IRESOL:" + rt::fmt("(i4)", res) + " for profile function #" +
      rt::fmt("(i4)", pc.npr(k + 1)));
  put("    Input resolution parameters:");

  if (res == 4 || res == 8) {
    if (uni == 2) energy_coefficients(k, "  > En(k)= Zero-inst + StE1-inst * S + StE2-inst * S^2");
    put("");
    put(res == 4 ? "   2-Theta/Energy    Gaussian-HW   Lorentzian-HW"
                 : "   2-Theta/Energy    Gaussian-HW   Lorentzian-HW      S_L(ins)    D_L(ins)");
    put("");
    for (int i = 0; i < r.tab_count(k + 1); ++i) {
      const auto ii = static_cast<std::size_t>(i);
      if (res == 4) put_fmt("(f12.4,4x,f12.6,3x,f12.6)", r.tab_x[k][ii], r.tab_hg[k][ii], r.tab_hl[k][ii]);
      else
        put_fmt("(f12.4,2x,4(2x,f12.6))", r.tab_x[k][ii], r.tab_hg[k][ii], r.tab_hl[k][ii], r.tab_sl[k][ii],
                r.tab_dl[k][ii]);
    }
    put(" ");
    return;
  }
  if (uni == 1) {
    time_of_flight_listing(k);
    return;
  }
  // There is no return here: an energy pattern goes on to the coefficient rows below, for which
  // these lines explain the meaning.
  if (uni == 2) {
    energy_coefficients(k, "  > En = Zero-inst + StE1_inst * S + StE2_inst * S^2");
    put("    The U,V,W parameters correspond to HG^2 = U * En^2 + V * En + W");
    put("    The X,Y,Z parameters correspond to HL = X * En + Y  (Z is not used)");
    if (pc.npr(k + 1) == 7) put("    Strains affect U and Sizes affect W in energy space");
  }
  put("");
  // For Res -1 the columns headed Eta-inst and X-inst are x_inst and y_inst, the constant and the
  // slope of the mixing eta in instrumental_widths. z_inst plays no part there and is not printed.
  if (res == -1) {
    put("   U-inst    V-inst     W-inst     Eta-inst    X-inst   ");
    // One row for each wavelength; row w holds what instrumental_widths uses for wavelength k = w
    // + 1.
    for (int w = 0; w < 2; ++w)
      put_fmt("(5f11.5)", r.u_inst(k + 1)[w], r.v_inst(k + 1)[w], r.w_inst(k + 1)[w], r.x_inst(k + 1)[w],
              r.y_inst(k + 1)[w]);
  } else {
    put("     U-inst     V-inst     W-inst     X-inst     Y-inst     Z-inst");
    for (int w = 0; w < 2; ++w)
      put_fmt("(6f11.5)", r.u_inst(k + 1)[w], r.v_inst(k + 1)[w], r.w_inst(k + 1)[w], r.x_inst(k + 1)[w],
              r.y_inst(k + 1)[w], r.z_inst(k + 1)[w]);
  }
  put("");
}

// GGI receives the square of the Gaussian width, but CCI the Lorentzian width itself. An unknown
// Res, or a table lookup that fails, writes nothing, so the earlier values stand unless the caller
// cleared them, as follow_instrumental_values does.
void instrumental_widths(int p, int k, int i, float x, float t2, float t1, float c) {
  const auto q = static_cast<std::size_t>(p - 1);
  const auto w = static_cast<std::size_t>(k - 1);
  const auto& r = resolution_tables;
  const int res = pattern_control.res(q + 1);
  const float u = r.u_inst(q + 1)[w], v = r.v_inst(q + 1)[w], ww = r.w_inst(q + 1)[w];
  const float xx = r.x_inst(q + 1)[w], yy = r.y_inst(q + 1)[w], z = r.z_inst(q + 1)[w];
  switch (res) {
    case -1: {
      if (breadth_to_gauss_lorentz == nullptr) {
        stop_warning_box(" No profile code available for the resolution function IRESOL = -1 ", 1);
        rt::stop_program(1);
      }
      const float h = std::sqrt(u * t2 + v * t1 + ww);
      // The mixing varies linearly with the position: xx = 0.2 and yy = 0.01 at x = 30 give eta =
      // 0.5.
      const float eta = xx + yy * x;
      float hg = 0.0f, hl = 0.0f;
      breadth_to_gauss_lorentz(h, eta, hg, hl);
      ggi(i, p) = hg * hg;
      cci(i, p) = hl;
      break;
    }
    case 1:
      // At 2theta = 90 degrees both t1 and t2 are 1, so U = 0.01, V = -0.01 and W = 0.02 give a
      // squared width of 0.02.
      ggi(i, p) = u * t2 + v * t1 + ww;
      cci(i, p) = xx * t1 + yy / c + z;
      break;
    case 2:
      ggi(i, p) = u * t2 + v * t1 + ww;
      // The Lorentzian width is here a quadratic in the position x, not in the tangent; the
      // Gaussian part stays as in Res 1.
      cci(i, p) = (xx * x + yy) * x + z;
      break;
    case 3:
      // Both widths are quadratics in x, so t2, t1 and c are not used.
      ggi(i, p) = (u * x + v) * x + ww;
      cci(i, p) = (xx * x + yy) * x + z;
      break;
    case 4:
    case 8: {
      const int n = r.tab_count(q + 1);
      float hg = 0.0f, hl = 0.0f;
      if (look_up(r.tab_x[q], r.tab_hg[q], n, x, hg) && look_up(r.tab_x[q], r.tab_hl[q], n, x, hl)) {
        // The table holds plain widths, so the Gaussian one is squared to match the formula cases:
        // 0.2 is stored as 0.04.
        ggi(i, p) = hg * hg;
        cci(i, p) = hl;
        if (res == 8) {
          float sl = 0.0f, dl = 0.0f;
          look_up(r.tab_x[q], r.tab_sl[q], n, x, sl);
          look_up(r.tab_x[q], r.tab_dl[q], n, x, dl);
          sl_i(i, p) = sl;
          dl_i(i, p) = dl;
        }
      }
      // Returns instead of breaking, so that the single asymmetry pair below cannot overwrite the
      // values interpolated for this reflection.
      return;
    }
    default: return;
  }
  // For the formula cases, one asymmetry pair serves every reflection of the pattern; it is kept
  // in the first row of the tables.
  if (r.given_asym(q + 1)) {
    sl_i(i, p) = r.tab_sl[q][0];
    dl_i(i, p) = r.tab_dl[q][0];
  }
}

// Each group is independent and is written only if the file gave it, a pair only when both of its
// lookups succeed. Unlike the constant-wavelength tables, the sigma column goes into GGI as it
// stands, without squaring.
void instrumental_tof_values(int p, int i, float d) {
  const auto q = static_cast<std::size_t>(p - 1);
  const auto& r = resolution_tables;
  const int n = r.tab_count(q + 1);
  float a = 0.0f, b = 0.0f;
  if (r.given_sig_gam(q + 1) && look_up(r.tab_x[q], r.tab_hg[q], n, d, a) &&
      look_up(r.tab_x[q], r.tab_hl[q], n, d, b)) {
    ggi(i, p) = a;
    cci(i, p) = b;
  }
  if (r.given_alf_bet(q + 1) && look_up(r.tab_x[q], r.tab_alpha[q], n, d, a) &&
      look_up(r.tab_x[q], r.tab_beta[q], n, d, b)) {
    alfi(i, p) = a;
    beti(i, p) = b;
  }
  // In time of flight SL_I carries the interpolated shift, not an asymmetry.
  if (r.given_shift(q + 1) && look_up(r.tab_x[q], r.tab_shift[q], n, d, a)) sl_i(i, p) = a;
}

void follow_instrumental_values(int p, int k, int i, float x, float t2, float t1, float c, float d) {
  if (pattern_control.res(p) == 0) return;
  // Clearing first keeps values of an earlier cycle from surviving where nothing is written below,
  // for instance in time of flight without tables. SL_I and DL_I are not cleared.
  ggi(i, p) = cci(i, p) = alfi(i, p) = beti(i, p) = 0.0f;
  switch (pattern_control.uni(p)) {
    case 0: instrumental_widths(p, k, i, x, t2, t1, c); break;
    case 1: {
      // The look-up tables, when the file gave any, replace the analytical
      // instrument terms (its listing cleared them).
      const auto& r = resolution_tables;
      if (r.given_sig_gam(p) || r.given_alf_bet(p)) instrumental_tof_values(p, i, d);
      break;
    }
    // In energy mode x takes the place of tan theta and 1 that of cos theta, so the Res 1 Gaussian
    // formula becomes U * x^2 + V * x + W, the one the listing states.
    case 2: instrumental_widths(p, k, i, x, x * x, x, 1.0f); break;
    default: break;
  }
}

int count_words_with_separator(std::string_view text, std::optional<char> sep) {
  const char s = sep.value_or(' ');
  const int n = static_cast<int>(text.size());
  // The loop compares each character with the one after it, so it must stop one short of the end
  // of the text. Empty or blank text gives zero or less here and counts as no words.
  const int m = std::min(rt::len_trim(text), n - 1);
  if (m <= 0) return 0;
  const std::string a = rt::adjustl(text);
  int count = 1;
  for (int j = 1; j <= m; ++j) {
    const auto jj = static_cast<std::size_t>(j - 1);
    // A word is counted where a separator is followed by something else, so a run of separators
    // counts once. The first word has none before it, hence the start at 1: "a b  c" has two such
    // places and gives 3.
    if (a[jj] == s && a[jj + 1] != s) ++count;
  }
  return count;
}

}  // namespace tessaro
