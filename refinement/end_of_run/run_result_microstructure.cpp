// The microstructure file of a phase in a pattern with a resolution
// function: the widths and integral breadths of every listed reflection,
// its apparent size and maximum strain, and the averages of the phase.
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/runtime/field_limits.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/cycles/microstructure.h"
#include "refinement/cycles/pseudo_voigt.h"
#include "refinement/end_of_run/end_of_run.h"
#include "refinement/end_of_run/phase_files.h"
#include "refinement/end_of_run/run_result_files.h"
#include "refinement/refinement_arrays.h"
#include "refinement/run_files.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/state/phase_state.h"

namespace tessaro {
namespace {

// Lists the widths, integral breadths, size and strain of the reflections handed to it and
// averages size and strain over the phase. The breadths come from the profile widths less the
// resolution widths, while size and strain come from the phase's own broadening parameters, so the
// two need not agree. open_microstructure_file clears the shared microstructure_sums,
// write_microstructure_line adds to them and close_microstructure_file reports them, after which
// it may start the direction files. One unit and one set of sums serve all phases, so a phase must
// be closed before the next is opened. Without a connected unit the line and close calls return at
// once.
constexpr int mic_unit = 29;
constexpr float pi = 3.1415927f, sqrt_pi = 1.7724539f, half_sqrt_pi = 0.88622695f;
// sqrt_pi_ln2 is sqrt(pi/ln 2), twice the breadth of a Gaussian of FWHM 1; fwhm_sigma is 2 sqrt(2
// ln 2), which turns a standard deviation into a FWHM; deg turns degrees into radians.
constexpr float sqrt_pi_ln2 = 2.1289341f, fwhm_sigma = 2.35482f, deg = 0.017453292f;

float pp(int p, int slot, int u) { return phase_pattern_parameters.value(p, slot, u); }

// Integral breadth of a pseudo-Voigt of FWHM h and mixing eta.
float pv_breadth(float h, float eta) { return 0.5f * h / (eta / pi + (1.0f - eta) / sqrt_pi_ln2); }

// Pseudo-Voigt of a Gaussian and a Lorentzian width, 0 when both vanish.
void component_pv(float hg, float hl, float& h, float& eta) {
  h = 0.0f;
  eta = 0.0f;
  // Two vanishing widths leave the mixing undefined. The zeros set above then stand, pv_breadth
  // makes a breadth of 0 of them, and the reflection counts as having no size or no strain.
  if (std::fabs(hg) + std::fabs(hl) < 1.0e-6f) return;
  tch_fwhm_eta(hg, hl, h, eta);
}

std::string q(const std::string& s) { return "\"" + s + "\""; }

}  // namespace

// The last record names the columns in the order in which write_microstructure_record adds its
// items, so the two must be changed together.
void write_microstructure_header(int unit, int p, int u) {
  const auto w = [unit](const std::string& s) { rt::write_record(unit, s); };
  w("!  MICRO-STRUCTURAL ANALYSIS FROM TESSARO (still under development!)");
  w("!  " + std::string(66, '='));
  rt::write_formatted(unit, "(2(a,i3),1x,a30)",
                      rt::OutList("!  Pattern No:", u, " Phase No: ", p, std::string(phase_texts.name(p).view())));
  w("!  Code of PCR-file: " + rt::ftext(512, run_identity.file_code));
  w("!  Date and Time   : " + rt::ftext(70, date_line));
  w("!  Micro-structural analysis based in the parameters used in the input control file PCR");
  w("!  The values are given for each individual reflection in order to take into account"
    " eventual anisotropic broadening");
  w("!  In some cases the comment " + q("<- Resolution limited") + " appears, this means that the " +
    "reflection is not broadened");
  w("!  In such a case the items are: s, HGo, HGi, HLo, HLi, HG^2, HL, h, k, l, ivk");
  w("!  If negative values for HG^2 or HL are calculated, the resolution may be wrong");
  w("!   ");
  w("!  A summary of Micro-structural model is given at the end of the file.");
  w("!  FWHM (HG, HL, ...) are given in the same unit as that of the scattering variable");
  w("!  Integral breadths (Beta) are given in reciprocal lattice units (1/angstroms) x 1000");
  w("!  Apparent sizes are given in the same units as lambda (angstroms) (Scherrer Formula)");
  w("!  Strains are given in %% (x 10000) (Strain= e = 1/2 * beta * d)");
  w("!  The strain here correspond to 1/4 of the apparent strain defined by Stokes and Wilson");
  w("!  It is the so-called Maximum (upper limit) strain, related by a constant factor to the ");
  w("!  root-mean-square-strain (RMSS). In case of Gaussian distribution; e(RMS)=SQRT(2/pi) e ");
  w("!");
  w("!  An apparent size equal to 99999 means no size broadening");
  w("!  The following items are output:");
  w("!     s=1/d : reciprocal distance,   HGo, HGi: observed and instrumental Gaussian FWHM    ");
  w("!                                    HLo, HLi: observed and instrumental Lorentzian FWHM    ");
  w("!     betaG, betaL, beta: Gaussian, Lorentzian and total Sample Integral Breadth   ");
  w("!      ");
  w("!     " + q("beta") + " is calculated using the De Keijser formula (J.Appl.Cryst. 1982, 15, 308-31)  ");
  w("!     For internal calculations we use beta_TCH  (see below)  ");
  w("!      ");
  w("!     betaVo, HpVo,  eta: Integral Breadth, FWHM and eta values of the total observed"
    " pseudo-Voigt profile ");
  w("!      ");
  w("!     The apparent sizes/strains are calculated for each reflection using the formula:  ");
  w("!      ");
  w("!      App-size (Angstroms) =  1/(Beta-size)");
  w("!      Max-strain (%%) =  1/2 (Beta-strain) * d(hkl) = 1/4 eta(app-strain Stokes-Wilson)");
  w("!      ");
  w("!      (Beta-size) is obtained from the size parameters contributing to the FWHM:");
  w("!              FWHM^2 (G-size) = Hgz^2 = IG/cos^2(theta)");
  w("!              FWHM   (L-size) = Hlz   = ( Y + F(Sz))/cos(theta) ");
  w("!     (Beta-strain) is obtained from the strain parameters contributing to the FWHM: ");
  w("!              FWHM^2 (G-strain) = Hgs^2 =   = (U+[(1-z)DST]^2) tan^2(theta) ");
  w("!              FWHM   (L-strain) = Hls   = (X+ z DST) tan(theta) ");
  w("!      ");
  w("!       In both cases (H,eta) are calculated from TCH formula and then Beta-pV is calculated");
  w("!                beta-pV= 0.5*H/( eta/pi+(1.0-eta)/sqrt(pi/Ln2))");
  w("!      ");
  w("!      The standard deviations appearing in the global average apparent size and strain is");
  w("!      calculated using the different reciprocal lattice directions. ");
  w("!      It is a measure of the degree of anisotropy, not of the estimated error!");
  w("!      ");
  w("!    s=1/d     HGo       HGi       HLo       HLi       betaG     betaL      beta    betaVo"
    "  App-size Max-strain    h     k     l     twtet    HpVo     eta     Icalc     Iobs   Beta_TCH");
}

void write_microstructure_record(int unit, int u, int r, float icalc, float iobs, Microstructure_Sums& sums,
                                 int& no_size, int& no_strain) {
  no_size = 0;
  no_strain = 0;
  const Packed_Reflection word = unpack_reflection_word(irefs(r, u));
  // The phase is taken from the packed word of the reflection, so parameters and propagation
  // vectors follow the reflection, not the phase the file was opened for.
  const int k = word.phase;
  const int ivk = ihkl(r, u);
  const int uni = pattern_control.uni(u);
  const float hpvo = refs_at(r, 1, u), twtet = refs_at(r, 2, u), d = refs_at(r, 4, u);
  const float s = 1.0f / d;
  const float eta = gam(r, u);
  const auto& rs = resolution_tables;

  float hgo = halfg(r, u), hgi = 0.0f, hlo = halfl(r, u), hli = 0.0f;
  // With uni 0, halfg is a width and ggi a squared width; with uni 1, halfg is a variance, whose
  // root times fwhm_sigma gives the FWHM. For other patterns the resolution widths stay 0 and
  // nothing is taken off.
  if (uni == 0) {
    hgi = std::sqrt(ggi(r, u));
    hli = cci(r, u);
  } else if (uni == 1) {
    hgo = fwhm_sigma * std::sqrt(halfg(r, u));
    hgi = fwhm_sigma * std::sqrt((rs.sig2_i(u) * d * d + rs.sig1_i(u)) * d * d + rs.sig0_i(u));
    hli = rs.gamma1_i(u) * d + rs.gamma0_i(u) + rs.gamma2_i(u) * d * d;
  }
  // Gaussian widths subtract as squares, Lorentzian ones directly: 0.13 observed and 0.12
  // instrumental leave 0.0169 - 0.0144 = 0.0025, a Gaussian width of 0.05, where the same
  // Lorentzian pair leaves 0.01.
  const float hg2 = hgo * hgo - hgi * hgi;
  const float hl = hlo - hli;
  float h_tch = 0.0f, eta_tch = 0.0f;
  tch_fwhm_eta(std::sqrt(std::fabs(hg2)), hl, h_tch, eta_tch);
  // Both sample widths zero leave the mixing undefined: no breadth then.
  float beta_tch = h_tch > 0.0f ? pv_breadth(h_tch, eta_tch) : 0.0f;
  float beta_vo = pv_breadth(hpvo, eta);

  // A negative difference means a profile narrower than the resolution, with no sample width to
  // analyse. The short record shows the two differences instead of breadths, and both flags are
  // set because the return comes before anything is added to the sums.
  if (hg2 < 0.0f || hl < 0.0f) {
    rt::write_formatted(
        unit, "(7f8.4,3i6,i6,a)",
        rt::OutList(s, hgo, hgi, hlo, hli, hg2, hl, word.h, word.k, word.l, ivk, " <- Resolution limited"));
    no_size = 1;
    no_strain = 1;
    return;
  }

  const bool satellite = phase_control.nvk(k) != 0 && ivk != 0;
  float vh = static_cast<float>(word.h), vk = static_cast<float>(word.k), vl = static_cast<float>(word.l);
  // A satellite has the indices of its parent plus the propagation vector, no longer whole
  // numbers: 1 0 0 with (0.5, 0, 0) becomes 1.5 0 0. These indices feed the anisotropic terms and
  // are the ones printed.
  if (satellite) {
    vh += propagation_vectors.value(1, ivk, k);
    vk += propagation_vectors.value(2, ivk, k);
    vl += propagation_vectors.value(3, ivk, k);
  }

  float beta_g = 0.0f, beta_l = 0.0f, beta = 0.0f, app_size = 0.0f, max_strain = 0.0f;
  if (uni == 0 || uni == 1) {
    const float s2 = s * s;
    const rt::Mat3<float> qf = reciprocal_quadratic_form(k, u);
    float dst2 = 0.0f, fsz = 0.0f;
    // The strain routine yields a squared width, hence the root taken below, while fsz is a width
    // and is added to the Lorentzian size parameter as it stands.
    strain_broadening_laue(u, r, vh, vk, vl, k, dst2, s2, qf);
    anisotropic_size_broadening(u, r, 1, vh, vk, vl, k, fsz, s2, qf);
    const float dst = std::sqrt(std::fabs(dst2));
    const float z = pp(k, 33, u), gs = pp(k, 34, u);
    float hgs, hls, hgz, hlz, c, a;
    const float wg = std::sqrt(std::fabs(hg2));
    if (uni == 0) {
      const float th = 0.5f * twtet;
      const float tn = std::tan(th * deg), cs = std::cos(th * deg);
      // z shares the anisotropic strain between the two shapes: (1 - z) dst enters the Gaussian
      // width squared and z dst the Lorentzian one, so z = 0 makes it all Gaussian and z = 1 all
      // Lorentzian. The absolute value keeps the root real when a refined parameter turns
      // negative.
      hgs = tn * std::sqrt(std::fabs(pp(k, 3, u) + (1.0f - z) * (1.0f - z) * dst2));
      hls = tn * (pp(k, 15, u) + z * dst);
      // The size widths grow as 1/cos(theta) and c carries cos(theta), so the angle drops out of
      // the size. With gs = 0.01, no Lorentzian part and a wavelength of 1.54, the width parameter
      // of 0.1 degrees gives a breadth of 0.001206 and a size of about 829.
      hgz = std::sqrt(std::fabs(gs)) / cs;
      hlz = (fsz + pp(k, 16, u)) / cs;
      c = cs / pattern_control.lambda1(u);
      // The factor is 1.0644671, the breadth of a Gaussian of FWHM 1, times deg, and the next one
      // is pi/2 times deg for a Lorentzian. The degrees are converted inside these factors,
      // whereas the results of pv_breadth need the separate factor a.
      beta_g = 0.018578455f * wg * c;
      beta_l = 0.027415568f * hl * c;
      a = deg;
    } else {
      hgs = fwhm_sigma * std::sqrt(std::fabs((pp(k, 4, u) + (1.0f - z) * (1.0f - z) * dst2) * d * d));
      hls = d * (pp(k, 47, u) + pp(k, 49, u) + fwhm_sigma * z * dst);
      hgz = fwhm_sigma * d * d * std::sqrt(std::fabs(gs));
      hlz = (fsz + pp(k, 46, u)) * d * d;
      c = 1.0f / pattern_blocks.dtt1_total(u);
      beta_g = 1.0644671f * wg * c;
      beta_l = 1.5707964f * hl * c;
      a = 1.0f;
    }
    float h_s, eta_s, h_z, eta_z;
    component_pv(hgs, hls, h_s, eta_s);
    component_pv(hgz, hlz, h_z, eta_z);
    // These two breadths hold the parameters' share alone and lead to size and strain; beta_g and
    // beta_l, taken from the profile, are printed but never reach the averages.
    const float beta_size = pv_breadth(h_z, eta_z) * a * c;
    const float beta_strain = pv_breadth(h_s, eta_s) * a * c;
    beta_vo *= a * c;
    beta_tch *= a * c;
    // A vanishing Gaussian part would make the ratio kk divide by zero.
    if (beta_g <= 1.0e-8f) {
      beta = beta_l;
    } else {
      const float kk = std::fabs(beta_l / (sqrt_pi * beta_g));
      // Without a Lorentzian part kk is 0, den is 1 and the breadth is beta_g. At kk = 1, den is
      // -0.8862 - 0.0266 + 1.3362 = 0.4234 and the breadth 2.36 beta_g, less than the plain sum of
      // the parts, 2.77 beta_g.
      const float den = (-half_sqrt_pi - 0.234f * std::exp(-2.176f * kk)) * kk + 0.5f * std::sqrt(pi * kk * kk + 4.0f);
      // For a Lorentzian part far above the Gaussian one the two terms
      // cancel in float; the breadth is then the Lorentzian one, the limit.
      beta = den > 0.0f ? beta_g / den : beta_l;
    }
    // A breadth under 1.0e-5 would mean a size above 100000. The record then shows the 99999
    // announced in the header, and the value stays out of the sums, where it would swamp the mean.
    if (beta_size < 1.0e-5f) {
      app_size = 99999.0f;
      no_size = 1;
    } else {
      app_size = 1.0f / beta_size;
      sums.s1 += app_size;
      // One factor is made double before the product, so that the square is not rounded to single
      // precision first.
      sums.s2 += double(app_size) * app_size;
    }
    if (beta_strain < 1.0e-5f) {
      max_strain = 0.0f;
      no_strain = 1;
    } else {
      // Half the breadth times d, since s is 1/d: a breadth of 0.001 at d = 2 gives 0.5 * 0.001 *
      // 2 * 10000 = 10.
      max_strain = 0.5f * beta_strain / s * 10000.0f;
      sums.e1 += max_strain;
      sums.e2 += double(max_strain) * max_strain;
    }
  } else {
    // Energy patterns have no breadth analysis: the reflection counts in
    // neither average.
    no_size = 1;
    no_strain = 1;
  }
  // Scaled for printing at the very end, because the limits and the combined breadth above work on
  // unscaled values.
  beta_g *= 1000.0f;
  beta_l *= 1000.0f;
  beta *= 1000.0f;
  beta_vo *= 1000.0f;
  beta_tch *= 1000.0f;
  rt::OutList items(s, hgo, hgi, hlo, hli, beta_g, beta_l, beta, beta_vo, app_size, max_strain);
  // This test must match the one that picks the format: fractional indices go out as f6.2 and
  // whole ones as i6, 18 columns either way, so the later columns do not shift.
  if (satellite) {
    items.add(vh).add(vk).add(vl);
  } else {
    items.add(word.h).add(word.k).add(word.l);
  }
  items.add(twtet).add(hpvo).add(eta).add(icalc).add(iobs).add(beta_tch);
  // The position in its eight columns: a time of flight (thousands of
  // microseconds) to a tenth, where F8.4 wrote stars for every reflection.
  const char* position = uni == 1 ? "f8.1,2f8.4" : "3f8.4";
  // A value its field cannot hold (an integrated intensity of ten million
  // or more, a strong reflection of a long count) keeps its columns by its
  // exponent; every value the field holds is written in full (1006296.25
  // in its ten columns, the file being read by its columns).
  const std::string format = std::string(satellite ? "(9f10.4,f10.2,f10.4,3f6.2,2x," : "(9f10.4,f10.2,f10.4,3i6,2x,") +
                             position + ",2f10.2,f10.4)";
  rt::write_fitted(unit, format, items);
}

void open_microstructure_file(int u, int p) {
  // Cleared first, so that an error left by an earlier file is not taken for a failure of this
  // one.
  io_error = false;
  open_run_file(24, u, p);
  if (io_error) stop_warning_box(rt::trim(io_error_message), 1);
  microstructure_sums = Microstructure_Sums{};
  if (io_error || !rt::unit_connected(mic_unit)) return;
  const int uni = pattern_control.uni(u);
  if (uni == 0) write_microstructure_header(mic_unit, p, u);
  if (uni == 1) rt::write_record(mic_unit, "!   Microstructural analysis not available at present for T.O.F.");
}

void write_microstructure_line(int u, int /*p*/, int r, float icalc, float iobs) {
  if (!rt::unit_connected(mic_unit)) return;
  int no_size = 0, no_strain = 0;
  auto& sums = microstructure_sums;
  write_microstructure_record(mic_unit, u, r, icalc, iobs, sums, no_size, no_strain);
  // A flag of 1 means that no value was added, so n_size counts exactly the terms of s1 and s2,
  // and n_strain those of e1 and e2. The means rest on this match.
  if (no_size != 1) sums.n_size += 1;
  if (no_strain != 1) sums.n_strain += 1;
}

void close_microstructure_file(int u, int p) {
  if (!rt::unit_connected(mic_unit)) return;
  const auto& sm = microstructure_sums;
  if (phase_npr(p, u) == 7) {
    const auto reasons = [](const char* what) {
      rt::write_record(mic_unit, "  Possible reasons: (1) The broadening of reflections is resolution limited");
      rt::write_record(mic_unit, std::string("                    (2) No ") + what + " parameter has been refined");
      rt::write_record(mic_unit, "                    (3) The resolution function is not properly given");
    };
    if (sm.n_size > 0) {
      const double n = sm.n_size;
      const double mean_d = sm.s1 / n;
      // Mean of the squares less the square of the mean: sizes 800 and 1000 give 820000 - 810000 =
      // 10000, a deviation of 100 about 900. Rounding can leave a tiny negative difference for
      // equal sizes, so the absolute value is taken before the root.
      const float mean = float(mean_d), sd = float(std::sqrt(std::fabs(sm.s2 / n - mean_d * mean_d)));
      rt::write_formatted(
          mic_unit, "(/,2(a,f9.2),a)",
          rt::OutList("  Average apparent size   and standard deviation (anisotropy): ", mean, " (", sd, ")"));
    } else {
      rt::write_formatted(mic_unit, "(/,a)",
                          rt::OutList("  Average apparent size cannot be calculated (no size broadening)! "));
      reasons("size");
    }
    if (sm.n_strain > 0) {
      const double n = sm.n_strain;
      const double mean_d = sm.e1 / n;
      const float mean = float(mean_d), sd = float(std::sqrt(std::fabs(sm.e2 / n - mean_d * mean_d)));
      rt::write_formatted(
          mic_unit, "(2(a,f9.4),a)",
          rt::OutList("  Average maximum strain and standard deviation (anisotropy): ", mean, " (", sd, ")"));
    } else {
      rt::write_formatted(mic_unit, "(/,a)", rt::OutList("  Average apparent strain cannot be calculated! "));
      reasons("strain");
    }
  }
  rt::flush_unit(mic_unit);
  // The unit must be closed before the direction files are started, as they open the same unit
  // number, 29.
  rt::close_unit(mic_unit);
  // A phase asking for the direction files maps its size and strain.
  if (std::abs(phase_control.jvi(p)) == 5) {
    // The sums are still intact after the close; a phase in which no reflection gave a size, or a
    // strain, gets no file for it.
    if (sm.n_size > 0) write_size_file(p, u);
    if (sm.n_strain > 0) write_strain_file(p, u);
  }
}

}  // namespace tessaro
