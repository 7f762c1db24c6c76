// The final reflection list of each phase in each pattern: the observed
// intensities shared out in proportion to the calculated profile, their
// deviations and amplitudes, the listing rows, the Bragg R and RF sums, and
// the records of the reflection files (.fou, .hkl and the per-phase file of
// profile-matching phases).
#include <algorithm>
#include <cmath>
#include <string>

#include "library/math/math_general.h"
#include "platform/runtime/field_limits.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/quotient.h"
#include "platform/runtime/saturate.h"
#include "platform/runtime/units.h"
#include "refinement/cycles/intensity_refinement.h"
#include "refinement/cycles/laue_refinement.h"
#include "refinement/cycles/profile_sums.h"
#include "refinement/end_of_run/end_of_run.h"
#include "refinement/end_of_run/output_fields.h"
#include "refinement/refinement_arrays.h"
#include "refinement/run_files.h"
#include "refinement/sinks.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/reflection_state.h"

namespace tessaro {
namespace {

// Unit numbers of the listing (out) and of the three reflection files. Headers and records of one
// file must go to the same unit, so both take it from here.
constexpr int out = 7, fou_unit = 9, hkl_unit = 10, pm_unit = 16;
// Factor on the peak range around the excluded regions (as in the cycles).
constexpr float excluded_margin = 1.0f;

float pp(int phase, int slot, int u) { return phase_pattern_parameters.value(phase, slot, u); }
// True for jobs -1, 0, 1 and 4, where intensities are shared out from the counts. For the other
// jobs the lists carry calculated values alone, and the .hkl file gets other columns.
bool observed(int u) {
  const int job = pattern_control.job(u);
  return std::abs(job) < 2 || job == 4;
}
std::string phase_name(int p, std::size_t n) { return std::string(phase_texts.name(p).view().substr(0, n)); }
std::string sg_trimmed(int p) { return std::string(rt::trim(phase_state.sg_symbol(p).view())); }
const std::array<float, 6>& cell_of(int p, int u) { return phase_pattern_state.cell_parameters(p)(u); }

// Leaves a note in the listing in place of the output and lets the run go on. With the listing
// unit not connected the note is dropped silently.
void not_built(const char* name) {
  if (rt::unit_connected(out)) rt::write_record(out, std::string(" => Output not built yet: ") + name);
}
// Runs an optional writer from end_of_run_writers if one has been set, otherwise notes its
// absence. Arguments are passed on by value, so a writer cannot change the caller's variables
// through them.
template <class F, class... A>
void call(const std::function<F>& f, const char* name, A... a) {
  if (f) {
    f(a...);
  } else {
    not_built(name);
  }
}

// Number of the measured point at abscissa v, counted from 1. The result is not held to 1..npts on
// a constant step, so the caller has to clamp it.
int point_of(int u, float v) {
  const int npts = pattern_input.npts(u);
  // The 1.5 is one for counting from 1 and a half for rounding to the nearest point. With thmin
  // 10, step 0.02 and v 10.044 this is 2.2 + 1.5 = 3.7, hence point 3, at 10.04.
  if (pattern_input.const_step(u) != 0) {
    // Beyond the int range: beyond the ends; not a number: no point.
    return rt::saturated_int((v - pattern_control.thmin(u)) / pattern_control.step(u) + 1.5f);
  }
  return klvr_math_general::locate_r(rt::View1<const float>(&txv(1, u), npts), npts, v);
}

// Everything written about one reflection.
struct Reflection_Values {
  int r = 0, h = 0, k = 0, l = 0, code = 0, ivk = 0, mult = 0;
  // The indices with the propagation vector added; equal to h, k, l when ivk is 0.
  float hh1 = 0, hh2 = 0, hh3 = 0;
  float fwhm = 0, pos = 0, d = 0, f2 = 0, corr = 0, lfac = 0, scale = 0;
  // The intensities and F values here come from summing the profile over the pattern, unlike f2,
  // which is taken as it stands from ff.
  float icalc = 0, iobs = 0, imag = 0, sigma = 0, fc = 0, fo = 0, sigma_f = 0;
  // t is the ratio of calculated to observed amplitude, v the variance sum and bsum the observed
  // profile area. The defaults 1, 0 and 1 matter: for a calculated-only job they make the observed
  // amplitude equal the calculated one, with no deviation.
  float t = 1, v = 0, bsum = 1, i0 = 0;
  float hwg = 0, hwl = 0, eta = 0, etar = 0;
  float alpha = 0, beta = 0;
};

// ---- .fou ----

void fou_header(int u, int p) {
  // Output 7 shares its record layout with output 2 but gets no phase line.
  const int fou = pattern_control.fou(u);
  if (std::abs(fou) > 0 && fou != 7)
    rt::write_formatted(fou_unit, "(a,i3,1x,a30)", rt::OutList(" Phase no.: ", p, phase_name(p, 30)));
}

// Amplitudes built from the stored structure factor parts instead of the integrated intensities in
// Reflection_Values.
struct Primed {
  float fc = 0, fo = 0, sigma = 0;
};
// Writes one reflection in the layout chosen by fou. For 1 and 2 the sign selects the source of
// the amplitudes: positive takes the integrated ones, negative the ones in Primed. The other
// layouts take any observed amplitude they write from Primed. It reads asfa, bsfa and fhasen, so
// it must run before those slots are reused later in the pass over the reflections.
void fou_record(int u, int p, const Reflection_Values& x) {
  const float a = asfa(x.r, u), b = bsfa(x.r, u), phi = fhasen(x.r, u);
  Primed q;
  const int jbt = std::abs(phase_control.jbt(p));
  // These phases take the amplitude from ff, not from asfa and bsfa, so calculated and observed
  // are the same number and sigma stays 0.
  if (jbt == 2 || jbt == 3) {
    q.fc = q.fo = std::sqrt(x.f2 / x.t);
  } else {
    q.fc = std::sqrt(a * a + b * b);
    q.fo = q.fc / x.t;
    // The relative deviation of an amplitude is half that of its intensity, sqrt(v) / bsum, and fc
    // / t is the observed amplitude. With v 4, bsum 100, t 1 and fc 50 this gives 2 * 0.5 / 100 *
    // 50 = 0.5.
    q.sigma = std::sqrt(x.v) * 0.5f / (x.bsum * x.t) * q.fc;
  }
  // An amplitude that is practically zero would otherwise carry a deviation of practically zero,
  // and so look exactly known.
  if (q.sigma < 0.01f && q.fo < 0.01f) q.sigma = 1.0f;
  // sin(theta)/lambda from Bragg's law, 1 / (2d): 0.25 for d = 2.
  const float stl = 0.5f / x.d;
  switch (pattern_control.fou(u)) {
    case 1:
      rt::write_formatted(fou_unit, "(3i5,4f10.4)", rt::OutList(x.h, x.k, x.l, x.fc, phi, x.fo, x.sigma_f));
      break;
    case -1: rt::write_formatted(fou_unit, "(3i5,4f10.4)", rt::OutList(x.h, x.k, x.l, q.fc, phi, q.fo, q.sigma)); break;
    case 2:
    case 7: rt::write_formatted(fou_unit, "(3i4,2f8.2)", rt::OutList(x.h, x.k, x.l, x.fo, x.sigma_f)); break;
    case -2: rt::write_formatted(fou_unit, "(3i4,2f8.2)", rt::OutList(x.h, x.k, x.l, q.fo, q.sigma)); break;
    case 3:
    case -3: rt::write_formatted(fou_unit, "(3i4,3f12.4,f8.5)", rt::OutList(x.h, x.k, x.l, a, b, q.fo, stl)); break;
    case 4:
    case -4:
      // The phase is held in radians and turned into degrees for this layout.
      rt::write_formatted(fou_unit, "(3i4,3f12.4)", rt::OutList(x.h, x.k, x.l, q.fo, q.fc, phi * 57.29578f));
      break;
    case 6:
      // Real and imaginary parts of the observed amplitude, given the calculated phase. The
      // negative variant writes the calculated parts a and b instead.
      rt::write_formatted(fou_unit, "(3i4,3f12.4)",
                          rt::OutList(x.h, x.k, x.l, q.fo * std::cos(phi), q.fo * std::sin(phi), q.sigma));
      break;
    case -6: rt::write_formatted(fou_unit, "(3i4,3f12.4)", rt::OutList(x.h, x.k, x.l, a, b, q.sigma)); break;
    default: break;
  }
}

// ---- .hkl ----

void hkl_header(int u, int p) {
  const int hkl = pattern_control.hkl(u);
  if (hkl == 0) return;
  // This layout gets the column line alone, without phase, cell or vectors.
  if (hkl == -2) {
    rt::write_record(hkl_unit, ">  h   k   l          Fwhm         F2 ");
    return;
  }
  rt::write_formatted(hkl_unit, "(a,i3,1x,a15,1x,i6,a,i8,f8.2,a)",
                      rt::OutList(">Phase no.: ", p, phase_name(p, 15), reflection_phases.nrefl(p)(u),
                                  " reflections, N&T: ", pattern_input.numor(u), pattern_input.tsamp(u),
                                  "    (The # of eff. reflections may be lower)"));
  const auto& c = cell_of(p, u);
  rt::write_formatted(hkl_unit, "(a,6f12.5)",
                      rt::OutList("!  SPGR: " + sg_trimmed(p) + ";  CELL: ", c[0], c[1], c[2], c[3], c[4], c[5]));
  const int nvk = phase_control.nvk(p);
  // Writes one numbered line per propagation vector in the given row format; with nvk 0 it writes
  // nothing.
  auto vectors = [&](const char* f) {
    for (int k = 1; k <= nvk; ++k)
      rt::write_formatted(hkl_unit, f,
                          rt::OutList(k, propagation_vectors.value(1, k, p), propagation_vectors.value(2, k, p),
                                      propagation_vectors.value(3, k, p)));
  };
  switch (hkl) {
    case 1:
      // The two headings match the two kinds of row that hkl_record writes for this layout, and
      // must be changed together with them.
      rt::write_record(hkl_unit, observed(u)
                                     ? " Code h   k   l  Mult     D(A)      2T         HW       Iobs    Icalc   io-ic"
                                     : "   h   k   l Mult    Intensity    S.Factor      2T         D(A)    Q(A-1 )");
      break;
    case 2: rt::write_record(hkl_unit, "   h   k   l    Mult  sinT/lamb    2T       Fwhm         F2      sf2"); break;
    case 3:
    case -3:
      rt::write_record(hkl_unit, "   h   k   l    Mult    Freal       Fimag        2T            Intensity  Code");
      break;
    case 4:
      rt::write_record(hkl_unit, nvk == 0 ? "(3i4,2f12.4,i4,3f8.4)" : "(4i4,2f12.4,i4,3f8.0)");
      rt::write_formatted(hkl_unit, "(f8.4,a)", rt::OutList(pattern_control.lambda1(u), "   0   0"));
      if (nvk != 0) {
        rt::write_formatted(hkl_unit, "(i4)", rt::OutList(nvk));
        vectors("(i3,3f10.5)");
      }
      break;
    case 5:
      if (nvk == 0) {
        rt::write_formatted(hkl_unit, "(a,f15.4)",
                            rt::OutList("   h   k   l  Mult     S.Factor        2T             D(A)        Q(A-1)   "
                                        "      F^2    ATZ:",
                                        phase_state.atz(p)));
      } else {
        rt::write_record(hkl_unit,
                         "   h   k   l ivk Mult     S.Factor        2T             D(A)        Q(A-1)         F^2");
        rt::write_formatted(hkl_unit, "(a,i3)", rt::OutList(" Number of propagation vectors:", nvk));
        vectors("(i3,2x,3f10.5)");
      }
      break;
    default: break;
  }
}

// Writes one reflection in the layout chosen by hkl. Which reflections get here is decided by the
// caller: those of code 1, and for layout 1 of an observed pattern those of the other codes too.
void hkl_record(int u, int p, const Reflection_Values& x) {
  const int hkl = pattern_control.hkl(u);
  const int nvk = phase_control.nvk(p);
  const int uni = pattern_control.uni(u);
  // F^2 may come out negative, so the modulus is taken before the root.
  const float f_abs = std::sqrt(std::fabs(x.f2));
  // A reflection without a Lorentz factor, scale or correction (or d) has
  // no sigma of F^2 (or Q) to write: 0, not a division by zero.
  const float factors = x.lfac * x.scale * x.corr;
  // Undoes the factors that turn F^2 into an intensity. A sigma of 12 with Lorentz factor 2, scale
  // 3 and correction 1 becomes 12 / 6 = 2.
  const float sigma_f2 = factors != 0.0f ? x.sigma / factors : 0.0f;
  // Q is 2 pi / d, so d = 2 gives about 3.1416.
  const float q = x.d != 0.0f ? 6.2831855f / x.d : 0.0f;
  const float stl = x.d != 0.0f ? 0.5f / x.d : 0.0f;
  const float a = asfa(x.r, u), b = bsfa(x.r, u);
  switch (hkl) {
    case 1:
      if (observed(u)) {
        // Without propagation vectors a row starts with the code and integer indices and ends with
        // the difference. With them it starts with the vector number and fractional indices and
        // has no difference column. For uni 1 the width gets three decimals instead of six.
        if (nvk == 0) {
          rt::write_formatted(
              hkl_unit, uni == 1 ? "(i3,3i4,i6,f10.6,2f10.3,3f9.1)" : "(i3,3i4,i6,f10.6,f10.3,f10.6,3f9.1)",
              rt::OutList(x.code, x.h, x.k, x.l, x.mult, x.d, x.pos, x.fwhm, x.iobs, x.icalc, x.iobs - x.icalc));
        } else {
          rt::write_formatted(hkl_unit,
                              uni == 1 ? "(i3,3f8.4,i8,f9.5,2f10.3,2f9.2)" : "(i3,3f8.4,i8,f9.5,f10.3,f10.6,2f9.2)",
                              rt::OutList(x.ivk, x.hh1, x.hh2, x.hh3, x.mult, x.d, x.pos, x.fwhm, x.iobs, x.icalc));
        }
      } else if (x.code == 1) {
        rt::write_formatted(hkl_unit, "(3i4,i5,f13.2,f12.4,f12.4,2f10.6)",
                            rt::OutList(x.h, x.k, x.l, x.mult, x.icalc, f_abs, x.pos, x.d, q));
      }
      break;
    case 2:
      rt::write_formatted(hkl_unit, "(3i4,i8,f10.5,f10.4,f10.5,f10.3,f10.4)",
                          rt::OutList(x.h, x.k, x.l, x.mult, stl, x.pos, x.fwhm, x.f2, sigma_f2));
      break;
    case -2: rt::write_formatted(hkl_unit, "(3i4,f15.6,f15.4)", rt::OutList(x.h, x.k, x.l, x.fwhm, x.f2)); break;
    case 3:
    case -3:
      rt::write_formatted(hkl_unit, "(3i4,i8,3f12.4,f16.4,i5)",
                          rt::OutList(x.h, x.k, x.l, x.mult, a, b, x.pos, x.icalc, icod(x.r, u)));
      break;
    case 4:
      if (nvk == 0) rt::write_formatted(hkl_unit, "(3i4,2f14.4,a)", rt::OutList(x.h, x.k, x.l, x.f2, sigma_f2, "   1"));
      else
        rt::write_formatted(hkl_unit, "(4i4,2f14.4,a)", rt::OutList(x.h, x.k, x.l, x.ivk, x.f2, sigma_f2, "   1"));
      break;
    case 5:
      if (nvk == 0)
        rt::write_formatted(hkl_unit, "(3i4,i5,f14.5,f14.4,2f14.6,f14.5)",
                            rt::OutList(x.h, x.k, x.l, x.mult, f_abs, x.pos, x.d, q, x.f2));
      else
        rt::write_formatted(hkl_unit, "(4i4,i5,f14.5,f14.4,2f14.5,f14.5)",
                            rt::OutList(x.h, x.k, x.l, x.ivk, x.mult, f_abs, x.pos, x.d, q, x.f2));
      break;
    default: break;
  }
}

// ---- profile-matching file ----

void pm_header(int u, int p) {
  const auto& c = cell_of(p, u);
  rt::write_formatted(pm_unit, "(2(a,i3),1x,a20,a,f9.6,a,6f10.4)",
                      rt::OutList(" Pattern#", u, " Phase No: ", p, phase_name(p, 20), " Lambda: ",
                                  pattern_control.lambda1(u), " CELL: ", c[0], c[1], c[2], c[3], c[4], c[5]));
  // The count is the number generated for the phase. Reflections above the range, in excluded
  // regions or of a code other than 1 get no record, which is why the text says it may be lower.
  rt::write_formatted(pm_unit, "(2i8,f8.2,3a)",
                      rt::OutList(reflection_phases.nrefl(p)(u), pattern_input.numor(u), pattern_input.tsamp(u),
                                  "  SPGr: ", sg_trimmed(p), "  <-- The number of effective reflections may be lower"));
  const int nvk = phase_control.nvk(p);
  if (nvk != 0) {
    rt::write_formatted(pm_unit, "(a,i3)", rt::OutList(" Number of propagation vectors:", nvk));
    for (int k = 1; k <= nvk; ++k)
      rt::write_formatted(pm_unit, "(i3,2x,3f10.5)",
                          rt::OutList(k, propagation_vectors.value(1, k, p), propagation_vectors.value(2, k, p),
                                      propagation_vectors.value(3, k, p)));
  }
}

// Writes one record of the profile-matching file and, for jvi of 11 or 12 in either sign, appends
// the reflection to the arrays used for the overlap clusters. n_overlap is the caller's running
// count and must start at 0 for the phase.
void pm_record(int u, int p, const Reflection_Values& x, int& n_overlap) {
  const int jbt = phase_control.jbt(p);
  // With |jbt| = 2 the two weights are 1 and 0, so the sum picks one quantity by the sign of jbt.
  // For jbt 2, j4 is 0.5 and the intensity is taken; for -2, j4 is -0.5 and the root of F^2 / t is
  // taken. The sigma follows the same choice.
  const float j4 = static_cast<float>(jbt) / 4.0f;
  const float i_pm = std::max(x.i0 / x.t, 1.0e-6f) * (0.5f + j4) + std::sqrt(std::fabs(x.f2 / x.t)) * (0.5f - j4);
  const float s_pm = (0.5f + j4) * x.sigma + (0.5f - j4) * x.sigma_f;
  const int jvi = phase_control.jvi(p);
  if (std::abs(jvi) == 11 || std::abs(jvi) == 12) {
    // The floors on the value and its deviation keep the roots and the division by sqrt(fq) below
    // away from zero.
    const float fq = std::max(x.f2 / x.t, 1.0e-4f);
    const float factors = x.lfac * x.scale * x.corr;
    const float sq = std::max(factors != 0.0f ? x.sigma / factors : 0.0f, 2.0e-4f);
    float value, dev;
    // This job of the phase comes first: it stores plain F^2 whatever jvi says.
    if (phase_control.job_phase(p)(u) == -1) {
      value = fq;
      dev = sq;
    } else if (jvi == -11) {
      value = std::sqrt(fq);
      // Sigma of F from sigma of F^2, sigma / (2F). With fq 16 and sq 0.8 the stored pair is 4 and
      // 0.1.
      dev = 0.5f * sq / std::sqrt(fq);
    } else if (std::abs(jvi) == 12) {
      value = fq * static_cast<float>(x.mult);
      dev = sq * static_cast<float>(x.mult);
    } else {
      // Only jvi = 11 is left here: it stores the intensity itself.
      value = std::max(x.i0 / x.t, 1.0e-4f);
      dev = std::max(x.sigma, 2.0e-4f);
    }
    // Raised before storing because the arrays count from 1.
    n_overlap += 1;
    // fhasen is reused here to hold the reflection number, so slots 1 to n_overlap no longer hold
    // phases. At most one slot is filled per reflection, so the slot is never beyond r, and
    // fou_record has already read the phase of r. Keep that order.
    fhasen(n_overlap, u) = static_cast<float>(x.r);
    fobs(n_overlap, u) = value;
    sigm(n_overlap, u) = dev;
  }
  // The floors keep a weak reflection from being printed as 0.000 in the three-decimal fields.
  const float iv = std::max(i_pm, 0.001f), sv = std::max(s_pm, 0.002f);
  if (phase_control.nvk(p) == 0)
    rt::write_formatted(pm_unit, "(3i4,i5,2f15.3,2(1x,f12.4))",
                        rt::OutList(x.h, x.k, x.l, x.mult, iv, sv, x.pos, x.fwhm));
  else
    rt::write_formatted(pm_unit, "(4i4,i5,2f15.3,2(1x,f12.4))",
                        rt::OutList(x.h, x.k, x.l, x.ivk, x.mult, iv, sv, x.pos, x.fwhm));
  if (run_control.rpa == 2 && end_of_run_writers.write_sav_record)
    end_of_run_writers.write_sav_record(u, p, x.r, x.iobs, sv);  // the record takes the observed intensity
}

// ---- listing ----

const char* const listing_headers[10] = {
    "   No.  Code     H   K   L  Mult      Hw      ETA/M    "
    "2theta/TOF     Icalc       Iobs      Sigma     StrFactor^2    d-hkl       CORR",
    "   No.  Code     H   K   L  Mult      Hw      ETA/M    "
    "2theta/TOF     Icalc       Imag       Iobs      Sigma      d-hkl     CORR",
    "   No.  Code     H   K   L  IVK  Mult      Hw      ETA/M    "
    "2theta/TOF     Icalc       Iobs      Sigma      H1     H2    H3      d-hkl     CORR",
    "   No.  Code     H   K   L  Mult    Hw    2theta/TOF"
    "      Icalc       Iobs      Sigma    HwL     HwR     ETAL"
    "    ETAR       d-hkl     CORR",
    "   No.  Code     H   K   L  Mult    Hw    2theta/TOF"
    "      Icalc       Imag       Iobs      Sigma    HwL     HwR     "
    "ETAL     ETAR      d-hkl     CORR",
    "   No.  Code     H   K   L  IVK  Mult    Hw    2theta/TOF"
    "      Icalc       Iobs      Sigma    HwL     HwR     ETAL"
    "     ETAR     H1      H2      H3      d-hkl     CORR",
    "   No.  Code     H   K   L  Mult     Hw         2theta"
    "      Icalc       Iobs      Sigma      HwG     HwL       ETA       d-hkl        CORR",
    "   No.  Code     H   K   L  Mult     Hw     2theta/TOF"
    "      Icalc       Iobs      Sigma    HwG     HwL     ETA     d-hkl  TOF_alpha  TOF_beta     CORR",
    "   No.  Code     H   K   L  Mult     Hw     2theta/TOF"
    "      Icalc       Imag       Iobs      Sigma     HwG       HwL     "
    " ETA        d-hkl    CORR",
    "   No.  Code     H   K   L  IVK  Mult    Hw    2theta/TOF"
    "      Icalc       Iobs      Sigma     HwG       HwL       ETA  "
    "     H1        H2        H3        d-hkl     CORR",
};

// The layout of the listing rows of a phase: header number and row format.
struct Row_Layout {
  // Index into listing_headers, counted from 0. The header, the format and the order of values in
  // listing_row must agree, so a change to one needs the others.
  int header = 0;
  const char* format = "";
};

// Chooses first by profile shape, then by propagation vectors, then by jbt 10. The order of the
// last two matters: a phase with jbt 10 that has propagation vectors gets the vector layout, which
// has no Imag column.
Row_Layout row_layout(int npr, int nvk, int jbt, int uni) {
  const bool mag = jbt == 10;
  if (npr == 11) {
    if (nvk != 0) return {5, "(1x,i6,i4,3x,3i4,i5,i6,f8.4,f12.3,2f11.1,f11.3,4f8.4,3f8.4,f10.6,f14.6)"};
    if (mag) return {4, "(1x,i6,i4,3x,3i4,i6,f8.3,f12.3,3f11.1,f11.3,4f8.3,f10.6,f14.6)"};
    return {3, "(1x,i6,i4,3x,3i4,i6,f8.3,f12.3,2f11.1,f11.3,4f8.3,f10.6,f14.6)"};
  }
  if (npr == 7 || npr == 9 || npr == 10 || npr == 13) {
    if (nvk != 0)
      return {9, uni == 1 ? "(1x,i6,i4,3x,3i4,i5,i6,f8.3,f12.3,2f11.1,f11.3,3f8.3,3f8.4,f10.6,f14.6)"
                          : "(1x,i6,i4,3x,3i4,i5,i6,f10.6,f12.3,2f11.1,f11.3,3f10.6,3f10.4,f10.6,f14.6)"};
    // In the second format the single group 4f10.6 covers the two widths, eta and d. The first
    // splits them, as the widths there need fewer decimals.
    if (mag)
      return {8, uni == 1 ? "(1x,i6,i4,3x,3i4,i6,f10.3,f12.3,3f11.1,f11.3,3f8.3,f10.6,f14.6)"
                          : "(1x,i6,i4,3x,3i4,i6,f10.6,f12.3,3f11.1,f11.3,4f10.6,f14.6)"};
    if (uni == 1) return {7, "(1x,i6,i4,3x,3i4,i6,f10.3,f12.3,2f11.1,f11.3,3f8.3,3f10.6)"};
    return {6, "(1x,i6,i4,3x,3i4,i6,f10.6,f12.3,2f11.1,f11.3,3f10.6,f10.6,f14.6)"};
  }
  if (nvk != 0) return {2, "(1x,i6,i4,3x,3i4,i5,i6,2f10.6,f12.3,2f11.1,f11.3,3f8.4,f10.6,f14.6)"};
  if (mag) return {1, "(1x,i6,i4,3x,3i4,i6,2f10.6,f12.3,3f11.1,f11.3,f10.6,f14.6)"};
  return {0, "(1x,i6,i4,3x,3i4,i6,2f10.6,f12.3,2f11.1,f11.3,f16.4,f10.6,f14.6)"};
}

// Adds the values in exactly the order of the fields in layout.format. The branches on npr must
// stay the same as in row_layout, or numbers land under wrong headings.
void listing_row(int c, const Row_Layout& layout, int npr, int nvk, const Reflection_Values& x) {
  rt::OutList row(c, x.code, x.h, x.k, x.l);
  if (nvk != 0) row.add(x.ivk);
  row.add(x.mult);
  // Taken from the chosen header, not from jbt, so the Imag value is added just where its column
  // exists.
  const bool mag = layout.header == 1 || layout.header == 4 || layout.header == 8;
  auto intensities = [&] {
    row.add(x.icalc);
    if (mag) row.add(x.imag);
    row.add(x.iobs).add(x.sigma);
  };
  auto h_vector = [&] {
    if (nvk != 0) row.add(x.hh1).add(x.hh2).add(x.hh3);
  };
  if (npr == 11) {
    // This shape has separate left and right widths, and the Hw column shows their mean: 0.10 and
    // 0.14 give 0.12. The two follow in their own columns after the intensities.
    row.add(0.5f * (x.fwhm + x.hwl)).add(x.pos);
    intensities();
    row.add(x.fwhm).add(x.hwl).add(x.eta).add(x.etar);
    h_vector();
    row.add(x.d).add(x.corr);
  } else if (npr == 7 || npr == 9 || npr == 10 || npr == 13) {
    row.add(x.fwhm).add(x.pos);
    intensities();
    row.add(x.hwg).add(x.hwl).add(x.eta);
    h_vector();
    row.add(x.d);
    // The last fields of this layout are d, alpha and beta.
    if (layout.header == 7) {
      row.add(x.alpha).add(x.beta);
    } else {
      row.add(x.corr);
    }
  } else {
    row.add(x.fwhm).add(x.eta).add(x.pos);
    intensities();
    // Only the plain layout has the F^2 column; the others use the room for Imag or for the
    // fractional indices.
    if (nvk == 0 && !mag) row.add(x.f2);
    h_vector();
    row.add(x.d).add(x.corr);
  }
  // A value the row's fixed field cannot hold (an intensity of a scale
  // factor of a thousand million, a width or a decay of a table in the
  // thousands) is written by its exponent in the same columns: never a
  // field of stars.
  rt::write_formatted(out, rt::exponent_where_wide(layout.format, row), row);
}

}  // namespace

// Both ends count as inside. The caller passes the shifted peak position, not the tabulated one.
bool peak_in_measured_range(int u, float x) { return pattern_control.thmin(u) <= x && x <= pattern_control.thmax(u); }

// Width of the step from point i to the next, used as the integration element. The last point has
// no next one and repeats the step before it: points at 10.00, 10.02 and 10.05 give 0.02, 0.03 and
// 0.03. A pattern of fewer than two points falls back on the nominal step.
float point_width(int i, int u) {
  const int npts = pattern_input.npts(u);
  if (npts < 2) return pattern_control.step(u);
  if (i < npts) return txv(i + 1, u) - txv(i, u);
  return txv(npts, u) - txv(npts - 1, u);
}

// Writes the headers, then for each reflection of the phase finds the shifted position and window,
// integrates the profile, and passes the result to the file and listing writers. The R sums
// gathered on the way are stored at the end. The shared peak_state and profile_shapes are
// overwritten for each reflection, because the profile functions work from them.
void final_reflection_list(int u, int p, float zero) {
  auto& w = end_of_run_writers;
  Peak_State& ps = peak_state;
  const int jbt = phase_control.jbt(p);
  const int nvk = phase_control.nvk(p);
  const int uni = pattern_control.uni(u);
  const int npr = phase_npr(p, u);
  const bool profile_matching = std::abs(jbt) == 2;
  const bool contributes = phase_control.ph_contr(p)(u) == 1;

  if (profile_matching) {
    // Cleared first because the outcome of the opening is read from this shared flag.
    io_error = false;
    open_run_file(10, u, p);
    if (io_error) stop_warning_box(rt::trim(io_error_message), 1);
    pm_header(u, p);
  }
  const std::string hyphens = " " + std::string(110, '-');
  rt::write_record(out, "");
  rt::write_record(out, hyphens);
  rt::write_formatted(out, "(2(a,i3),a,a30)",
                      rt::OutList(" Pattern#", u, " Phase No: ", p, " Phase name: ", phase_name(p, 30)));
  rt::write_record(out, hyphens);
  // Integrated-intensity data have their own agreement listing, so neither the reflection loop nor
  // the R sums below apply.
  if ((std::abs(phase_control.irf(p)(u)) == 4 && contributes) || run_control.cry == 4) {
    if (uni == 10) laue_agreement_listing(u, p, 1, 1);
    else
      intensity_agreement_factors(u, p, 1, 1);
    return;
  }
  const bool microstructure = pattern_control.res(u) != 0;
  if (microstructure) call(w.open_microstructure_file, "open_microstructure_file", u, p);
  const int fou = pattern_control.fou(u);
  const int hkl = pattern_control.hkl(u);
  if (std::abs(fou) > 0 && fou != 7) fou_header(u, p);
  if (hkl != 0 && hkl != 10) hkl_header(u, p);

  // A reference into the shared shape table, not a copy: each assignment to eta in the loop
  // changes the shape of the phase itself.
  float& eta = profile_shapes.shape1(p)(u);
  eta = pp(p, 17, u);
  float sum_io = 0, sum_di = 0, sum_chi = 0, sum_df = 0, sum_fo = 0;
  int c = 0, n_overlap = 0;
  // The reflection table of a pattern holds all phases that are not idle, so the loop must run
  // over their total and pick out phase p by the packed word.
  int n_u = 0;
  for (int k = 1; k <= run_control.nph; ++k) {
    if (!phase_control.phase_idle(k)) n_u += reflection_phases.nrefl(k)(u);
  }
  const float wdt = pattern_control.wdt(u);
  const float g_u = pattern_input.ymax(u);
  const float scale = pp(p, 1, u);
  const int npts = pattern_input.npts(u);
  const int maxreflx = run_dimensions.maxreflx;
  const Row_Layout layout = row_layout(npr, nvk, jbt, uni);
  const int ioc = pattern_control.ioc(u);
  ps.iph = p;

  for (int r = 1; r <= n_u; ++r) {
    const Packed_Reflection word = unpack_reflection_word(irefs(r, u));
    if (word.phase != p) continue;
    Reflection_Values x;
    x.r = r;
    x.h = word.h;
    x.k = word.k;
    x.l = word.l;
    x.code = word.code;
    x.ivk = ihkl(r, u);
    x.hh1 = static_cast<float>(x.h);
    x.hh2 = static_cast<float>(x.k);
    x.hh3 = static_cast<float>(x.l);
    // Vector number 0 marks a fundamental reflection, which keeps its integer indices. With h = 1
    // and a first component 0.5, hh1 becomes 1.5.
    if (nvk != 0 && x.ivk != 0) {
      x.hh1 += propagation_vectors.value(1, x.ivk, p);
      x.hh2 += propagation_vectors.value(2, x.ivk, p);
      x.hh3 += propagation_vectors.value(3, x.ivk, p);
    }
    x.mult = mlt(r, u);
    x.fwhm = refs_at(r, 1, u);
    x.pos = refs_at(r, 2, u);
    x.lfac = refs_at(r, 3, u);
    x.d = refs_at(r, 4, u);
    x.f2 = ff(r, u);
    x.corr = corr(r, u);
    x.scale = scale;
    x.alpha = refs_at(r, 5, u);
    x.beta = refs_at(r, 6, u);
    const float h = x.fwhm;

    ps.fwhm = h;
    ps.asym_on = x.pos <= pattern_control.asylim(u);
    // The profile is followed wdt widths to each side: with wdt 5 and h 0.2 the window reaches 1.0
    // either way.
    float left = wdt * h, right = wdt * h;
    if (npr == 11) {
      right = wdt * halfl(r, u);
      ps.fwhm_right = halfl(r, u);
    }
    if (npr == 12 || (npr == 7 && uni == 0)) {
      ps.sl = sl_i(r, u) + pp(p, 41, u);
      ps.dl = dl_i(r, u) + pp(p, 42, u);
    }
    if (uni == 1) {
      ps.asym_on = false;
      if (npr != 7) {
        const float alpha = refs_at(r, 5, u), beta = refs_at(r, 6, u);
        // The constant is 2 ln 2; it widens the window for the exponential tail, more so for a
        // slow decay. With wdt 5, h 10 and beta 0.05 the right side is 5 * (10 + 27.7), about 189.
        // For shape 13 the left side copies the right one.
        right = wdt * (h + 1.3862944f / beta);
        left = npr == 13 ? right : wdt * (h + 1.3862944f / alpha);
      }
      ps.tof_d = x.d;
      ps.tof_alpha = refs_at(r, 5, u);
      ps.tof_beta = refs_at(r, 6, u);
      ps.tof_eta = gam(r, u);
      ps.tof_fwhm = h;
      ps.tof_extra = pp(p, 37, u);
    } else if (uni == 2) {
      ps.asym_on = false;
      ps.tof_d = 1.0f / x.d;
    }
    float s = 0.0f;
    if (uni == 0) {
      const float tt = x.pos / 57.2958f;
      // The displacement term goes with cos(2theta) in model 1 and with cos(theta) otherwise.
      const float cc = reflection_patterns.displacement_model(u) == 1 ? std::cos(tt) : std::cos(0.5f * tt);
      s = (pattern_parameters.value(3, u) + pp(p, 97, u)) * std::sin(tt) + pp(p, 95, u) +
          (pattern_parameters.value(2, u) + pp(p, 96, u)) * cc;
    } else if (uni == 1) {
      // For shape 10 the shift cancels the zero added below, so the peak stays at its tabulated
      // position.
      s = npr == 10 ? -zero : pattern_blocks.dtt2_total(u) * x.d * x.d;
    } else if (uni == 2) {
      s = pattern_blocks.dtt2_total(u) / (x.d * x.d) + pattern_blocks.zero_i(u);
    }
    const float xc = x.pos + s + zero;
    ps.x_peak = xc;
    // A peak above the range is dropped before it is counted or written anywhere. One below the
    // range goes on, as its tail may reach into the pattern.
    if (xc > pattern_control.thmax(u)) continue;
    bool excluded = false;
    // Each region is widened by the peak's own window, so a peak that merely reaches into it is
    // dropped too. With a region 30 to 32 and windows of 1, peaks from 29 to 33 go.
    for (int e = 1; e <= pattern_control.nex(u) && !excluded; ++e)
      excluded = control_file_head.exc_low(e, u) - excluded_margin * left <= xc &&
                 xc <= control_file_head.exc_high(e, u) + excluded_margin * right;
    if (excluded) continue;
    int first = point_of(u, xc - left), last = point_of(u, xc + right);
    // Only the start is raised to 1. If the end stays below it the loop over points does not run,
    // and the floors on the areas further down take over.
    first = std::max(first, 1);
    first = std::min(first, npts);
    last = std::min(last, npts);

    if (npr == 5 || npr == 11 || npr == 12) eta = pp(p, 17, u) + pp(p, 15, u) * x.pos;
    if (npr == 6) {
      // The factors 100 and 10000 scale the two position terms: at position 50 they contribute 2
      // and 4 times their parameters.
      eta = pp(p, 17, u) + 100.0f * pp(p, 15, u) / x.pos + 10000.0f * pp(p, 16, u) / (x.pos * x.pos);
      pearson_vii_profile(u);
    }
    if (npr == 7 || npr == 9 || npr == 10) {
      eta = gam(r, u);
      x.hwg = halfg(r, u);
      x.hwl = halfl(r, u);
    }
    if (npr == 11) {
      x.hwl = halfl(r, u);
      x.etar = pp(p, 50, u) * x.pos + pp(p, 49, u);
      profile_shapes.shape2(p)(u) = x.etar;
    }
    x.eta = eta;
    // The last maxreflx slots of the background array hold the magnetic part of F^2, one per
    // reflection. With maxpoint 1000 and maxreflx 100, reflection 1 is in slot 901.
    const float mag_f2 = bk(run_dimensions.maxpoint - maxreflx + r, u);

    if (observed(u)) {
      // For uni 1 halfg holds a variance; 8 ln 2 times it, under the root, is the full width at
      // half maximum. A variance of 4 gives about 4.71.
      if (uni == 1) x.hwg = std::sqrt(5.5451775f * halfg(r, u));
      // Profile area, the same area weighted by observed over calculated net counts, and the
      // variance of the weighted area.
      float a_sum = 0.0f, b_sum = 0.0f, v_sum = 0.0f;
      const float tan1 = std::tan(0.5f * x.pos / 57.2958f), tan2 = std::tan(x.pos / 57.2958f);
      for (int i = first; i <= last; ++i) {
        const std::int32_t kw = kr(i, u);
        if (kw == 0 || kw == maxreflx) continue;
        const float delta = txv(i, u) - xc;
        // Right of the peak, shape 11 measures distances in its own right-hand width.
        const float h2 = (npr == 11 && delta > 0.0f) ? halfl(r, u) * halfl(r, u) : h * h;
        if (delta * delta / h2 > wdt * wdt) continue;
        ps.x_point = txv(i, u);
        ps.delta = delta;
        float yv = profile_function_value(u, npr, delta * delta / h2, xc);
        if (ps.asym_on) {
          float fa = 0.0f, fb = 0.0f;
          asymmetry_functions(delta / h, fa, fb);
          float a =
              1.0f - (pp(p, 14, u) * fa + pp(p, 35, u) * fb) / tan1 - (pp(p, 36, u) * fa + pp(p, 37, u) * fb) / tan2;
          // Keeps a strong asymmetry correction from turning the profile negative.
          if (a <= 0.0f) a = 1.0e-4f;
          yv *= a;
        }
        const float wv = yv * point_width(i, u);
        a_sum += wv;
        const float b = background_at_point(i, u);
        const float dnet = yc(i, u) - b;
        float f = 0.0f, q = 1.0f;
        // Where the calculated net count is negligible against the pattern maximum the ratio means
        // nothing. The point then counts as agreeing (q = 1) and adds no variance.
        if (std::fabs(dnet) >= 1.0e-6f * g_u) {
          f = rt::quotient(wv, dnet);
          // Overlapping peaks share the observed net count in proportion to their calculated
          // parts. With wv 0.2, calculated net 50 and observed net 60, q is 1.2 and the point adds
          // 0.24 instead of 0.2.
          q = rt::quotient(y(i, u) - b, dnet);
        }
        v_sum += f * f * var(i, u);
        b_sum += wv * q;
      }
      const float a1 = std::max(a_sum, 1.0e-8f);
      v_sum = std::fabs(v_sum);
      if (b_sum > 1.0e-8f) {
        // Equals Fc / Fo, since both intensities below are these areas times the same i0. Areas of
        // 0.96 and 1.5 give 0.8.
        x.t = std::sqrt(a1 / b_sum);
      } else {
        // A zero or negative observed area becomes a tiny positive one, so the observed intensity
        // is near 0 and t does not blow up.
        b_sum = 1.0e-8f;
        x.t = 1.0f;
      }
      x.v = v_sum;
      x.bsum = b_sum;
      x.i0 = std::fabs(scale * x.lfac * x.f2 * x.corr);
      x.icalc = a1 * x.i0;
      x.iobs = b_sum * x.i0;
      x.imag = mag_f2 * scale * a1 * x.lfac * x.corr;
      const float ls = x.lfac * scale;
      // Without a Lorentz factor times scale (a reflection whose beam
      // cannot leave the sample) there is no structure factor: F 0, and
      // nothing added to the F sums.
      const bool moduli = ls != 0.0f;
      x.fc = x.fo = x.sigma_f = 0.0f;
      if (moduli) {
        x.fc = std::sqrt(std::fabs(x.icalc / ls));
        x.fo = std::sqrt(std::fabs(x.iobs / ls));
        // The step in F when F^2 grows by its deviation term: with fc 3 and v_sum / ls 7 it is
        // sqrt(16) - 3 = 1.
        x.sigma_f = std::sqrt(std::fabs(x.fc * x.fc + v_sum / ls)) - x.fc;
      }
      const float di = x.iobs - x.icalc;
      x.sigma = std::sqrt(b_sum * b_sum * di * di + v_sum * x.icalc * x.icalc);
      // A peak below the measured range has only its tail in the pattern:
      // its share of the counts measures no intensity (its sigma may be
      // near 0), so it is listed but takes no part in the phase's sums, as
      // a peak above the range takes none.
      if (peak_in_measured_range(u, xc)) {
        sum_io += x.iobs;
        sum_di += std::fabs(di);
        // A vanishing sigma would let one reflection swamp the sum, or divide by zero.
        if (x.sigma > 1.0e-6f) sum_chi += (di / x.sigma) * (di / x.sigma);
        if (moduli) {
          sum_fo += std::fabs(x.fo);
          sum_df += std::fabs(std::fabs(x.fo) - std::fabs(x.fc));
        }
      }
    } else {
      x.icalc = x.iobs = scale * x.lfac * x.f2 * x.corr;
      x.i0 = std::fabs(x.icalc);
      x.imag = mag_f2 * scale * x.lfac * x.corr;
      x.sigma = 0.0f;
      const float ls = x.lfac * scale;
      x.fc = x.fo = ls != 0.0f ? std::sqrt(std::fabs(x.icalc / ls)) : 0.0f;
      // Nothing is observed, so the difference sums stay 0. Setting these to 1 makes both R
      // factors 0 and avoids the warning about an empty sum.
      sum_io = 1.0f;
      sum_fo = 1.0f;
    }

    if (x.code == 1 && fou != 0) fou_record(u, p, x);
    if (hkl != 0 && hkl != 10 && (x.code == 1 || (hkl == 1 && observed(u)))) hkl_record(u, p, x);
    const int irf = phase_control.irf(p)(u);
    if (phase_control.isy(p) != 0 && irf < 1 && irf != -4) {
      const float factors = x.lfac * scale * x.corr;
      // Overwrites the imaginary part with the observed F^2. It must stay after fou_record and
      // hkl_record, which still read bsfa as the structure factor part.
      bsfa(r, u) = factors != 0.0f ? x.iobs / factors : 0.0f;
    }
    if (profile_matching && x.code == 1) pm_record(u, p, x, n_overlap);

    // Reflections of code 2 are listed only from ioc 2 up. They have already entered the sums and,
    // where selected, the .hkl file.
    if (x.code == 2 && ioc < 2) continue;
    c = c + 1;
    if (ioc == 0) continue;
    // Repeats the heading every 60 rows, before rows 1, 61, 121 and so on.
    if ((c - 1) % 60 == 0) {
      rt::write_record(out, "");
      rt::write_record(out, listing_headers[layout.header]);
      rt::write_record(out, "");
    }
    listing_row(c, layout, npr, nvk, x);
    // Unlike the writers run through call, this one is skipped without a note when it is not set.
    if (w.write_tof_table_line) w.write_tof_table_line(u, p, r);
    if (microstructure) call(w.write_microstructure_line, "write_microstructure_line", u, p, r, x.icalc, x.iobs);
  }

  if (std::fabs(sum_io) < 1.0e-6f) {
    stop_warning_box("Sum(Iobs)=0: have you really reflections?", 0);
    sum_io = 1.0f;
  }
  auto& acc = r_factor_sums;
  // Bragg R in percent: differences of 12 on a sum of 400 give 3. The floor of 1 on the divisor
  // keeps a very small sum from inflating it.
  const float rb = 100.0f * sum_di / std::max(1.0f, sum_io);
  acc.bragg(u)(p) = rb;
  acc.second(u)(p) = sum_chi;
  acc.sum_iobs(u)(p) = sum_io;
  acc.rf(u)(p) = 100.0f * sum_df / std::max(1.0f, sum_fo);
  phase_pattern_state.r_bragg(p)(u) = rb;
  if (profile_matching) {
    // Closed before the overlap clusters are written; those work from the n_overlap entries that
    // pm_record stored.
    rt::close_unit(pm_unit);
    const int jvi = std::abs(phase_control.jvi(p));
    if (jvi == 11 || jvi == 12) call(w.write_overlap_clusters, "write_overlap_clusters", n_overlap, p, u);
  }
  if (microstructure) call(w.close_microstructure_file, "close_microstructure_file", u, p);
}

}  // namespace tessaro
