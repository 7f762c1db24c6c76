// The profile block of a phase in a pattern after its starting values:
// scale factors, domain fractions, extinction and cell of integrated
// intensities, the time-of-flight starting list, the peak-shape extras and
// the multi-axial preferred orientation, the codewords and phase extras,
// and the size, strain and shift models.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/runtime/format.h"
#include "refinement/setup/setup_output.h"
#include "refinement/setup/setup_stages.h"
#include "refinement/sinks.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_model_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_state.h"

namespace tessaro {

namespace {

using setup_output::out;
using setup_output::put;

// Writes one line holding a single string; the fixed headings and model descriptions below go
// through it, in call order.
void text(std::string_view t) { put(out, "(a)", rt::OutList(t)); }

// Returns a reference into the shared parameter state, so assigning through it changes the stored
// value and not just the listing. The adjustments of preferred orientation, X and Y, and mode
// amplitudes below rely on this.
float& val(int p, int slot, int n) { return phase_pattern_parameters.value(p, slot, n); }
// Codeword that belongs to the value in the same slot. It is a live reference as well, and zeroing
// it fixes the parameter, as list_scale_extinction_cell does for the scale factor.
float& cod(int p, int slot, int n) { return phase_pattern_parameters.code(p, slot, n); }

// Values (or codewords) of the given slots of phase p in pattern n.
template <class Slots>
rt::OutList slots_list(std::string_view label, int p, int n, const Slots& slots, bool codes) {
  // Items go in as label first, then one number per slot in the order given, so the caller's
  // format must start with an "a" edit and allow for as many numbers as there are slots.
  rt::OutList l(label);
  for (int s : slots) l.add(codes ? cod(p, s, n) : val(p, s, n));
  return l;
}
// A braced list such as {1, 2, 3} cannot be deduced for the template parameter above, so the calls
// with literal slots need this separate overload.
rt::OutList slots_list(std::string_view label, int p, int n, std::initializer_list<int> slots, bool codes) {
  rt::OutList l(label);
  for (int s : slots) l.add(codes ? cod(p, s, n) : val(p, s, n));
  return l;
}

// True for a phase listed as integrated intensities, either through its own setting in this
// pattern or through cry == 4, which applies to every phase. The starting list, the shape extras
// and the codeword list all branch on this one test, so values and codewords of a phase stay in
// the same layout.
bool integrated_block(int p, int n) { return std::abs(phase_control.irf(p)(n)) == 4 || run_control.cry == 4; }

// The slots of the scale factors 2 .. 24 (domain fractions 1 .. 23).
constexpr std::array<int, 23> fraction_slots = {2,  3,  4,  5,  12, 20, 21, 22, 23, 24, 25, 26,
                                                27, 28, 29, 30, 31, 32, 33, 34, 36, 37, 38};

// The attribution that follows the thermal time-of-flight labels.
constexpr std::string_view thermal_attribution = "(thermal neutron form.)";

// Fraction lines of N domains (values or codewords): N - 1 fractions.
void domain_fraction_lines(int p, int n, int count, bool codes) {
  // Fraction i is 1-based and the table 0-based: fraction 5 reads index 4, slot 12, and fraction 6
  // reads index 5, slot 20. The table jumps over slots 13 to 19 and 35 because integrated phases
  // keep extinction and Lambda/2 parameters there.
  auto f = [&](int i) { return codes ? cod(p, fraction_slots[i - 1], n) : val(p, fraction_slots[i - 1], n); };
  // Writes one labelled row with fractions first to last. The format is passed in because the
  // leading rows start with a blank line and the continuation rows do not.
  auto group = [&](std::string_view label, int first, int last, std::string_view format) {
    rt::OutList l(label);
    for (int i = first; i <= last; ++i) l.add(f(i));
    put(out, format, l);
  };
  // The slot table holds 23 fractions, which is enough for 24 domains. A larger count would index
  // past its end, so no fraction line is written at all.
  if (count > 24) return;
  // Up to six domains need at most five fractions, which fit on one row with its own label.
  if (count <= 6) {
    group(" => Domain Fractions ( 1: 5): ", 1, count - 1, "(/,a,5f8.3)");
    return;
  }
  group(" => Domain Fractions ( 1: 6): ", 1, 6, "(/,a,6f8.3)");
  // The last row is cut at the number of fractions present. With 10 domains there are 9 fractions:
  // the first row shows 1 to 6, this one stops at min(9, 12) = 9, and the next test returns.
  group("                     ( 7:12): ", 7, std::min(count - 1, 12), "(a,6f8.3)");
  if (count <= 12) return;
  group("                     (13:18): ", 13, std::min(count - 1, 18), "(a,6f8.3)");
  if (count <= 18) return;
  // No upper cut is needed here, since count is at most 24 and the last fraction is therefore at
  // most 23.
  group("                     (19:24): ", 19, count - 1, "(a,6f8.3)");
}

}  // namespace

// ---------------------------------------------------------------------------
// Scale factors, extinction and cell; time-of-flight starting list
// ---------------------------------------------------------------------------

void adjust_march_dollase_start(int p, int n) {
  // Slot 12 is a March-Dollase coefficient here only when nor is 1. The multi-axial models 2 and 3
  // keep theirs from slot 85 on, and integrated phases use slot 12 for a scale factor or domain
  // fraction, so callers must rule those phases out first.
  if (pattern_control.nor(n) != 1) return;
  // Moves a coefficient that starts at one slightly off it, provided its codeword is at least 0.2
  // in size. A start of 1.000001 becomes 0.999, while 0.95 is kept. A second call changes nothing,
  // because 0.999 lies further than 1.0e-5 from one, so both listing functions may call this for
  // the same phase.
  if (std::fabs(cod(p, 12, n)) >= 0.2f && std::fabs(val(p, 12, n) - 1.0f) < 1.0e-5f) val(p, 12, n) = 0.999f;
}

// Lists the starting values for two kinds of phase: integrated intensities in any pattern, and
// profile phases in time-of-flight patterns. For other profile phases it writes no values, but the
// scale factor check at the top still runs.
void list_scale_extinction_cell(int p, int n) {
  // For these phases a scale factor with a nonzero codeword is reported and its codeword cleared.
  // This changes the stored state, so list_phase_codewords shows the zero only if it runs after
  // this function.
  if (std::abs(phase_control.jbt(p)) == 2 && std::fabs(cod(p, 1, n)) >= 1.0e-7f) {
    message_with_values(" Scale factor fixed for phase:", p, 0.0f, 1);
    cod(p, 1, n) = 0.0f;
  }
  // Cell values come from this array and not from parameter slots 6 to 11, although the codewords
  // printed under the same label are those of slots 6 to 11.
  const auto& cell = phase_pattern_state.cell_parameters(p)(n);
  if (integrated_block(p, n)) {
    // Zero domains means independent scale factors; any other count means one scale factor in slot
    // 1 plus domain fractions. Both uses share the slots from 2 upwards, so they exclude each
    // other.
    const int domains = phase_control.n_domains(p);
    if (domains == 0) {
      const int nsf = phase_pattern_state.num_scalefact(p)(n);
      // The first six are printed whatever nsf is, and each later row appears as a whole once nsf
      // passes 6, 12 or 18. With nsf = 8 two full rows come out, so the last four numbers lie
      // beyond the count in use.
      put(out, "(/,a,6e14.6)", slots_list(" => Scale factors ( 1: 6) : ", p, n, {1, 2, 3, 4, 5, 12}, false));
      if (nsf > 6)
        put(out, "(/,a,6e14.6)", slots_list(" => Scale factors ( 7:12) :", p, n, {20, 21, 22, 23, 24, 25}, false));
      if (nsf > 12)
        put(out, "(/,a,6e14.6)", slots_list(" => Scale factors (13:18) :", p, n, {26, 27, 28, 29, 30, 31}, false));
      if (nsf > 18)
        put(out, "(/,a,6e14.6)", slots_list(" => Scale factors (19:24) :", p, n, {32, 33, 34, 36, 37, 38}, false));
    } else {
      put(out, "(/,a)", rt::OutList(" ==> Scale and Domain Fractions:"));
      put(out, "(/,a,f8.3)", rt::OutList(" => Scale factor : ", val(p, 1, n)));
      domain_fraction_lines(p, n, domains, false);
    }
    // Three labelled groups share one format: seven extinction values, six cell values and one
    // Lambda/2 value. Adding or removing a number here without changing the edit counts would
    // shift every later item against its label.
    rt::OutList tail(" => Extinction  parameters: ");
    for (int s = 13; s <= 19; ++s) tail.add(val(p, s, n));
    tail.add(" => Direct cell parameters: ");
    for (float v : cell) tail.add(v);
    tail.add(" => Lambda/2    parameters: ").add(val(p, 35, n));
    put(out, "(/,a,7f14.4,/,a,6f14.4,/,a,f14.4,/)", tail);
    // Integrated phases must leave here, because the list below gives the same slots other
    // meanings; slot 2, for example, is a scale factor or domain fraction above and the
    // temperature factor below.
    return;
  }
  // Only patterns with uni equal to 1 use the time-of-flight slot meanings below.
  if (pattern_control.uni(n) != 1) return;
  // Has to come before the list is built, so that the preferred orientation printed is the
  // adjusted one.
  adjust_march_dollase_start(p, n);
  // Labels and numbers are collected in one list and printed by one format. The order of the add
  // calls is therefore the layout, and it is matched only by position.
  rt::OutList l(" => Overall scale factor: ");
  l.add(val(p, 1, n)).add(" => T.O.F. Extinction parameter: ").add(val(p, 17, n));
  l.add(" => Overall temperature factor: ").add(val(p, 2, n));
  l.add(" => T.O.F. Gaussian variances Sig-2, Sig-1, Sig-0: ").add(val(p, 3, n)).add(val(p, 4, n)).add(val(p, 5, n));
  l.add(" => T.O.F. <Unused> Xt,Yt parameters: ").add(val(p, 15, n)).add(val(p, 16, n));
  l.add(" => T.O.F. Gaussian and <unused> Size parameters Z1,Z0  : ").add(val(p, 34, n)).add(val(p, 51, n));
  l.add(" => T.O.F. Lorentzian FWHM Gam-2, Gam-1, Gam-0: ").add(val(p, 46, n)).add(val(p, 47, n)).add(val(p, 48, n));
  l.add(" => T.O.F. Lorentzian strain and size parameters (LStr,LSiz): ").add(val(p, 49, n)).add(val(p, 50, n));
  l.add(" => Direct cell parameters: ");
  for (float v : cell) l.add(v);
  l.add(" => Preferred orientation parameters: ").add(val(p, 12, n)).add(val(p, 13, n));
  l.add(" => T.O.F. Peak shape parameter alpha0,beta0,alpha1,beta1/kappa: ")
      .add(val(p, 14, n))
      .add(val(p, 35, n))
      .add(val(p, 36, n))
      .add(val(p, 37, n));
  l.add(" => Strain parameters s2,s1,s0: ").add(val(p, 18, n)).add(val(p, 19, n)).add(val(p, 20, n));
  // One label edit per line and one number edit per value: the twelve labels carry 1, 1, 1, 3, 2,
  // 2, 3, 2, 6, 2, 4 and 3 numbers, 30 in all. profile_codewords prints its time-of-flight
  // codewords in the same grouping, so a change here usually needs its twin there.
  put(out,
      "(/,a,e14.6,/,a,f8.4,/,a,f12.5,/,a,3f12.5,/,a,2f12.4,/,a,2f12.5,/,a,3f12.5,/,a,2f12.5,/,a,6f9.4,/,a,2f8.4,/,"
      "a,4f12.5,/,a,3f12.5,/)",
      l);
}

// ---------------------------------------------------------------------------
// Peak-shape extras and multi-axial preferred orientation
// ---------------------------------------------------------------------------

void list_peak_shape_extras(int p, int n) {
  // Integrated phases have no peak shape to describe, and they use some of these slots for other
  // parameters.
  if (integrated_block(p, n)) return;
  // list_scale_extinction_cell makes this adjustment only for time-of-flight patterns, so this
  // call covers the remaining profile phases. For time of flight it finds nothing left to do if
  // that function has already run.
  adjust_march_dollase_start(p, n);
  const int npr = phase_npr(p, n);
  const int uni = pattern_control.uni(n);
  // The label is a temporary string that lives until the end of this put statement, so the view on
  // it stays valid while the line is written. The output list must not be kept beyond that.
  if (uni == 1 && npr == 10)
    put(out, "(a,4f10.4)",
        slots_list(" => Thermal alpha0t,beta0t,alpha1t,beta1t " + std::string(thermal_attribution) + ": ", p, n,
                   {60, 61, 62, 63}, false));
  // The second set of halfwidth parameters has its own slots 43 to 45 and is shown for any profile
  // number, depending only on this flag of the pattern.
  if (control_file_head.ratio_negative(n) == 1)
    put(out, "(a,3f10.5)", slots_list(" => U2,V2,W2 for lambda(2) :", p, n, {43, 44, 45}, false));
  // Slots 41, 42 and 46 to 50 change meaning with the profile number, so the label has to be
  // chosen from npr. In time-of-flight patterns, slots 46 to 50 are also listed as Lorentzian
  // width, strain and size terms.
  if (npr == 11) {
    put(out, "(a,3f10.5)", slots_list(" => Split pV right halfwidth parameters Ur,Vr,Wr: ", p, n, {46, 47, 48}, false));
    put(out, "(a,2f10.5)", slots_list(" => Split pV right EtaR0 and Xr parameters: ", p, n, {49, 50}, false));
    put(out, "(a,2f10.5)", slots_list(" => Left and right Par (FWHM ~ Par/tanT):", p, n, {41, 42}, false));
  } else if (npr == 4) {
    put(out, "(a,2f10.5)", slots_list(" => Further shape parameters :", p, n, {41, 42}, false));
  } else if (npr == 12 || (npr == 7 && uni == 0)) {
    put(out, "(a,2f10.5)", slots_list(" => Further shape parameters (S_L and D_L):", p, n, {41, 42}, false));
    put(out, "(a,/,a)",
        rt::OutList("    S_L is source width/detector distance", "    D_L is detector width/detector distance"));
  }
  // Profile 7 does not accept a negative X or Y as a start. The warning is written once for both,
  // but only the negative one is replaced: X = -0.2 with Y = 0.5 gives X = 0.001 and leaves Y
  // alone.
  if (npr == 7 && (val(p, 15, n) < 0.0f || val(p, 16, n) < 0.0f)) {
    window_message_writer(" Input X and/or Y parameters negative!");
    window_message_writer("                (value fixed at 0.001)");
    // The replacement goes into the stored parameters, so whatever reads slots 15 and 16
    // afterwards gets 0.001.
    if (val(p, 15, n) < 0.0f) val(p, 15, n) = 0.001f;
    if (val(p, 16, n) < 0.0f) val(p, 16, n) = 0.001f;
  }
  const int nor = pattern_control.nor(n);
  // Only the multi-axial models 2 and 3 have an axis table; the single-axis case uses slots 12 and
  // 13.
  if (nor == 2 || nor == 3) {
    const int naxes = phase_pattern_state.naxes(p)(n);
    text(" =>  March-Dollase multi-axial model for preferred orientation (naxes, NOrstp)");
    put(out, "(i6,i6)", rt::OutList(naxes, phase_pattern_state.n_int_steps(p)(n)));
    text("!    Pref-hkl           MD-r   Code(MD-r)    Fraction  Code(Fract.)");
    // At most five axes are listed, which keeps the slots within 85 to 94, below slot 98 where the
    // TLS parameters and mode amplitudes begin.
    for (int k = 1; k <= std::min(naxes, 5); ++k) {
      // Each axis owns two neighbouring slots, the March-Dollase coefficient and then its
      // fraction. Axis 3 gives r = 85 + 4 = 89 and f = 90.
      const int r = 85 + 2 * (k - 1), f = r + 1;
      put(out, "(3f6.2,2(f12.4,f9.3))",
          rt::OutList(pref_axis(p, n, k, 1), pref_axis(p, n, k, 2), pref_axis(p, n, k, 3), val(p, r, n), cod(p, r, n),
                      val(p, f, n), cod(p, f, n)));
    }
  }
}

// ---------------------------------------------------------------------------
// Codewords and phase extras
// ---------------------------------------------------------------------------

namespace {

// The Laue-class label of the anisotropic strain by |strain model|; "  ?  "
// for a model outside the table.
std::string_view strain_laue_label(int s) {
  // Indexed by the size of the strain model minus one, so the order of the entries is part of the
  // numbering and must agree with the cases in anisotropic_strain_block.
  static constexpr std::array<std::string_view, 14> labels = {" -1  ", " 2/m ", " mmm ", " 4/m ", "4/mmm",
                                                              " -3 R", "-3m R", " -3  ", " -3m1", " -31m",
                                                              " 6/m ", "6/mmm", " m3  ", " m3m "};
  // The sign only selects another set of coefficients within the same Laue class: both 2 and -2
  // give index 1, the label 2/m.
  const int a = std::abs(s);
  // The range test comes before the lookup, so a number such as 0 or 20 yields the question mark
  // and never reads outside the array.
  return a >= 1 && a <= 14 ? labels[a - 1] : std::string_view("  ?  ");
}

// One label line, then the values and codewords of the slots first ..
// first + count - 1 in the given edit descriptor.
void coefficient_block(int p, int n, std::string_view label, int first, int count, std::string_view edit) {
  // The label names the columns for both rows that follow, so it has to list the coefficients in
  // slot order.
  text(label);
  rt::OutList l;
  for (int s = first; s < first + count; ++s) l.add(val(p, s, n));
  for (int s = first; s < first + count; ++s) l.add(cod(p, s, n));
  // The repeat count is put in front of the edit: count 4 with "f14.4" gives "4f14.4", and the
  // whole format becomes "(4f14.4,/,4f14.4)", one row of values and one of codewords.
  const std::string group = std::to_string(count) + std::string(edit);
  put(out, "(" + group + ",/," + group + ")", l);
}

// Prints the coefficients that the Laue class allows, packed without gaps from slot 18. The
// meaning of a slot thus depends on the model: slot 20 is S_112 for model 8 but S_004 for model 3.
void anisotropic_strain_block(int p, int n, int s) {
  put(out, "(/,/,a,a)",
      rt::OutList(" => Generalized S_HKL Strain parameters and codes for Laue Class ", strain_laue_label(s)));
  // The switch takes the signed number, unlike the label lookup. A model without a case, such as
  // -3, gets the heading with its Laue class but no coefficient rows.
  switch (s) {
    case 13:
    case 14: coefficient_block(p, n, "        S_400         S_220", 18, 2, "f14.4"); break;
    case 8:
    case 9:
    case 10:
    case 11:
    case 12: coefficient_block(p, n, "        S_400         S_004         S_112", 18, 3, "f14.4"); break;
    case 6:
    case 7: coefficient_block(p, n, "        S_400         S_004         S_112         S_211", 18, 4, "f14.4"); break;
    case 4:
    case 5: coefficient_block(p, n, "        S_400         S_004         S_220         S_202", 18, 4, "f14.4"); break;
    case 3:
      coefficient_block(p, n, "       S_400        S_040        S_004        S_220        S_202        S_022", 18, 6,
                        "f13.4");
      break;
    // Nine coefficients are split into rows of five and four; the second block starts at 18 + 5 =
    // 23 so that the slots stay contiguous.
    case 2:
      coefficient_block(p, n, "    S_400         S_040         S_004         S_220         S_202", 18, 5, "f14.5");
      coefficient_block(p, n, "        S_022         S_121         S_301         S_103", 23, 4, "f14.5");
      break;
    // The largest set: three blocks of five fill slots 18 to 32 and stop just before slot 33,
    // which holds the Lorentzian strain coefficient listed by list_phase_codewords.
    case 1:
      coefficient_block(p, n, "    S_400         S_040         S_004         S_220         S_202", 18, 5, "f14.5");
      coefficient_block(p, n, "    S_022         S_211         S_121         S_112         S_301", 23, 5, "f14.5");
      coefficient_block(p, n, "    S_301         S_130         S_103         S_013         S_031", 28, 5, "f14.5");
      break;
    // Uses the same nine slots as model 2 but with another choice of terms: slot 24 is S_121 there
    // and S_112 here. Changing the sign of the model therefore reinterprets the stored numbers.
    case -2:
      coefficient_block(p, n, "        S_400         S_040         S_004         S_220         S_202", 18, 5, "f14.5");
      coefficient_block(p, n, "        S_022         S_112         S_310         S_130", 23, 4, "f14.5");
      break;
    default: break;
  }
}

// Codeword counterpart of the starting list for profile phases. It reads only codewords and
// changes nothing, in one of two layouts chosen by uni, followed by the extras that depend on the
// profile number.
void profile_codewords(int p, int n) {
  put(out, "(/,a,i3)", rt::OutList(" ==> CODEWORDS FOR PROFILE PARAMETERS of PATTERN#", n));
  const int npr = phase_npr(p, n);
  if (pattern_control.uni(n) == 1) {
    // The groups follow the time-of-flight list in list_scale_extinction_cell one for one, so that
    // each codeword can be found by the position of its value.
    rt::OutList l(" => Codeword - Overall scale factor: ");
    l.add(cod(p, 1, n)).add(" => Codeword  - T.O.F. Extinction parameter: ").add(cod(p, 17, n));
    l.add(" => Codeword  - Overall temperature factor: ").add(cod(p, 2, n));
    l.add(" => Codewords - T.O.F. Gaussian variances Sig-2, Sig-1, Sig-0: ")
        .add(cod(p, 3, n))
        .add(cod(p, 4, n))
        .add(cod(p, 5, n));
    l.add(" => Codewords - T.O.F. <Unused> Xt,Yt parameters: ").add(cod(p, 15, n)).add(cod(p, 16, n));
    l.add(" => Codewords - T.O.F. Gaussian and <unused> Size parameters Z1,Z0  : ")
        .add(cod(p, 34, n))
        .add(cod(p, 51, n));
    l.add(" => Codewords - T.O.F. Lorentzian FWHM Gam-2, Gam-1, Gam-0: ")
        .add(cod(p, 46, n))
        .add(cod(p, 47, n))
        .add(cod(p, 48, n));
    l.add(" => Codewords - T.O.F. Lorentzian strain and size parameters (LStr,LSiz): ")
        .add(cod(p, 49, n))
        .add(cod(p, 50, n));
    l.add(" => Codewords - Direct cell parameters: ");
    // Slots 6 to 11 carry the codewords of the six cell parameters.
    for (int s = 6; s <= 11; ++s) l.add(cod(p, s, n));
    l.add(" => Codewords - Preferred orientation parameters: ").add(cod(p, 12, n)).add(cod(p, 13, n));
    l.add(" => Codewords - T.O.F. Peak shape parameter alpha0,beta0,alpha1,beta1/kappa: ")
        .add(cod(p, 14, n))
        .add(cod(p, 35, n))
        .add(cod(p, 36, n))
        .add(cod(p, 37, n));
    l.add(" => Codewords - Strain parameters s2,s1,s0: ").add(cod(p, 18, n)).add(cod(p, 19, n)).add(cod(p, 20, n));
    put(out,
        "(/,a,e13.6,/,a,f8.4,/,a,f12.5,/,a,3f12.5,/,a,2f12.4,/,a,2f12.5,/,a,3f12.5,/,a,2f12.5,/,a,6f9.4,/,a,2f8.4,/,"
        "a,4f12.5,/,a,3f12.5,/)",
        l);
    if (npr == 10)
      put(out, "(a,4f10.4)",
          slots_list(" => Codewords - Thermal alpha0t,beta0t,alpha1t,beta1t " + std::string(thermal_attribution) + ": ",
                     p, n, {60, 61, 62, 63}, true));
  } else {
    // The flag is true when the phase uses a numbered strain model and not the generalized
    // coefficients.
    const bool strain = phase_control.str(p) == 0;
    rt::OutList l(" => Overall scale factor: ");
    l.add(cod(p, 1, n)).add(" => ETA (p-Voigt) OR M (Pearson VII): ").add(cod(p, 17, n));
    l.add(" => Overall temperature factor: ").add(cod(p, 2, n));
    l.add(" => Halfwidth U,V,W: ").add(cod(p, 3, n)).add(cod(p, 4, n)).add(cod(p, 5, n));
    l.add(" => X and Y parameters: ").add(cod(p, 15, n)).add(cod(p, 16, n));
    l.add(" => Direct cell parameters: ");
    for (int s = 6; s <= 11; ++s) l.add(cod(p, s, n));
    l.add(" => Preferred orientation parameters: ").add(cod(p, 12, n)).add(cod(p, 13, n));
    // The slots 14, 35, 36 and 37 are asymmetry parameters here, but alpha and beta of the peak
    // shape in time-of-flight patterns; only uni tells which.
    l.add(" => Asymmetry parameters     : ")
        .add(cod(p, 14, n))
        .add(cod(p, 35, n))
        .add(cod(p, 36, n))
        .add(cod(p, 37, n));
    l.add(" => Strain parameters        : ");
    // With a nonzero str, zeros are printed in place of the codewords. For str = 1, slots 18 and
    // up hold generalized strain coefficients, which list_phase_codewords prints with their own
    // codes. The stored codewords are untouched, and three items are still added because the
    // format expects them.
    for (int s = 18; s <= 20; ++s) l.add(strain ? cod(p, s, n) : 0.0f);
    l.add(" => Size   parameters        : ").add(cod(p, 34, n)).add(cod(p, 51, n));
    put(out, "(/,a,f8.3,/,a,f8.3,/,a,f8.3,/,a,3f8.3,/,a,2f8.3,/,a,6f8.3,/,a,2f8.3,/,a,4f8.3,/,a,3f8.3,/,a,2f8.3)", l);
  }
  if (control_file_head.ratio_negative(n) == 1)
    put(out, "(a,3f8.3)", slots_list(" => CU2,CV2,CW2 for lambda(2) :", p, n, {43, 44, 45}, true));
  // Same slots as the values shown by list_peak_shape_extras for this profile number, so the two
  // branches should be changed together.
  if (npr == 11) {
    put(out, "(a,3f8.3)",
        slots_list(" => Split pV right halfwidth parameters CUr,CVr,CWr: ", p, n, {46, 47, 48}, true));
    put(out, "(a,2f8.3)", slots_list(" => Split pV right CEtaR0 and CXr parameters: ", p, n, {49, 50}, true));
    put(out, "(a,2f8.3)", slots_list(" => Left and right CPar (FWHM~Par/TanT):", p, n, {41, 42}, true));
  } else if (npr == 4) {
    put(out, "(a,2f8.3)", slots_list(" => Further shape parameters :", p, n, {41, 42}, true));
  }
}

// Codeword counterpart of the integrated part of list_scale_extinction_cell, with the same split
// between scale factors and domain fractions and the same limits of 6, 12 and 18.
void integrated_codewords(int p, int n) {
  const int domains = phase_control.n_domains(p);
  if (domains == 0) {
    const int nsf = phase_pattern_state.num_scalefact(p)(n);
    put(out, "(/,a,i2)", rt::OutList(" ==> CODEWORDS FOR Scale and Extinction PARAMETERS for Pattern ", n));
    put(out, "(/,a,6f8.3)", slots_list(" => Scale factors ( 1: 6): ", p, n, {1, 2, 3, 4, 5, 12}, true));
    if (nsf > 6)
      put(out, "(/,a,6f8.3)", slots_list(" => Scale factors ( 7:12): ", p, n, {20, 21, 22, 23, 24, 25}, true));
    if (nsf > 12)
      put(out, "(/,a,6f8.3)", slots_list(" => Scale factors (13:18): ", p, n, {26, 27, 28, 29, 30, 31}, true));
    if (nsf > 18)
      put(out, "(/,a,6f8.3)", slots_list(" => Scale factors (19:24): ", p, n, {32, 33, 34, 36, 37, 38}, true));
  } else {
    put(out, "(/,a)", rt::OutList(" ==> CODEWORDS FOR Scale, Domain Fractons and Extinction PARAMETERS:"));
    put(out, "(/,a,f8.3)", rt::OutList(" => Scale factor : ", cod(p, 1, n)));
    // The last argument switches the shared fraction printer from values to codewords, so both
    // listings use one slot table.
    domain_fraction_lines(p, n, domains, true);
  }
  put(out, "(/,a,7f8.3,/)", slots_list(" => Extinction parameters: ", p, n, {13, 14, 15, 16, 17, 18, 19}, true));
}

}  // namespace

// Prints the codewords of a phase and then its strain, TLS or mode, and size coefficients with
// values and codes together. It is not a pure listing: the amplitudes of symmetry modes can be cut
// back to their limit on the way.
void list_phase_codewords(int p, int n) {
  // A phase that does not contribute to this pattern is skipped altogether, including the limiting
  // of its mode amplitudes below.
  if (phase_control.ph_contr(p)(n) == 0) return;
  if (integrated_block(p, n)) integrated_codewords(p, n);
  else
    profile_codewords(p, n);

  const int strain_model = phase_pattern_state.strain_model(p);
  const int furth = phase_control.furth(p);
  const int jbt = std::abs(phase_control.jbt(p));
  const int str = phase_control.str(p);
  // The profile list has room for three strain parameters, slots 18 to 20. These five raise the
  // total to eight, the number that strain model 11 describes.
  if (strain_model > 8) {
    rt::OutList l(" => Additional strain parameters and codes: ");
    for (int s = 21; s <= 25; ++s) l.add(val(p, s, n));
    for (int s = 21; s <= 25; ++s) l.add(cod(p, s, n));
    put(out, "(a,/,5e14.5,/,5e14.5)", l);
  }
  if (furth != 0) {
    // The requested number is capped at the largest amplitude count, which bounds both the name
    // lookup and the slots from 98 upwards.
    const int last = std::min(furth, limits::n_amplitudes_max);
    // TLS parameters and mode amplitudes share the slots 97 + i, and the phase type decides which
    // they are. For any other type nothing is printed, even if furth is nonzero.
    if (jbt == 4) {
      put(out, "(/,/,a,/,/)", rt::OutList(" => TLS parameters : "));
      for (int i = 1; i <= last; ++i)
        put(out, "(2x,a,f12.4,f12.4)",
            rt::OutList(atom_state.amplitude_name_at(p, i).view(), val(p, 97 + i, n), cod(p, 97 + i, n)));
    } else if (jbt == 6) {
      // Limits apply only if a maximum was given for the phase; otherwise the amplitudes stay as
      // read and only a note is written.
      if (atom_state.max_amplitude_given(p)) {
        const float a = phase_parameters.max_amplitude(p);
        put(out, "(a,2f8.4,a)", rt::OutList(" => Amplitudes of symmetry modes limited to interval: (", -a, a, " )"));
        for (int i = 1; i <= last; ++i) {
          float& v = val(p, 97 + i, n);
          // Clamps the stored start into [-a, a]: with a = 0.5, an amplitude of 0.8 becomes 0.5
          // and -0.7 becomes -0.5, while 0.3 is kept. The bound is expected not to be negative.
          v = std::min(a, std::max(-a, v));
        }
      } else {
        text(" => Amplitudes of symmetry modes not constrained ");
      }
    }
  }
  // The value of str selects the blocks: 0 gives none, 1 gives strain only, 2 gives size only, and
  // 3 or more gives both. Slots 18 to 20 and 51 must not be read as ordinary strain and size
  // parameters in the cases with a block.
  bool size_block = str == 2;
  if (str != 0 && str != 2) {
    // Without a strain model there is no Laue class to name the terms, so ten unnamed
    // coefficients, slots 18 to 27, are printed as two sets of five.
    if (strain_model == 0) {
      put(out, "(/,/,a,/,/)", rt::OutList(" => Generalized Strain parameters and codes"));
      for (int first : {18, 23}) {
        rt::OutList l;
        for (int s = first; s < first + 5; ++s) l.add(val(p, s, n));
        for (int s = first; s < first + 5; ++s) l.add(cod(p, s, n));
        put(out, "(5e14.5,/,5f14.5)", l);
      }
    } else {
      anisotropic_strain_block(p, n, strain_model);
    }
    // Reached only when str is neither 0 nor 2, so in effect this adds the size block for 3 and
    // above.
    size_block = str >= 2;
  }
  if (size_block) {
    put(out, "(/,/,a,/,/)", rt::OutList(" => Generalized Size parameters and codes"));
    rt::OutList l;
    // Six coefficients in slots 51 to 56, the same slots in which the numbered size models of
    // list_size_model start.
    for (int s = 51; s <= 56; ++s) l.add(val(p, s, n));
    for (int s = 51; s <= 56; ++s) l.add(cod(p, s, n));
    put(out, "(6e12.4,/,6f12.4)", l);
  }
  // The Lorentzian strain coefficient in slot 33 is listed only for profile numbers from 7 up, and
  // only if a strain model is set.
  if (strain_model != 0 && phase_npr(p, n) >= 7) {
    text(" =>  Lorentzian strain coeff.+ code ");
    put(out, "(2f14.5)", rt::OutList(val(p, 33, n), cod(p, 33, n)));
  }
}

// ---------------------------------------------------------------------------
// Size models
// ---------------------------------------------------------------------------

void describe_size_model(int m) {
  // Keeps the order of the strings, one output line each; descriptions of several lines are
  // therefore read top to bottom as printed.
  auto lines = [](std::initializer_list<std::string_view> ls) {
    for (auto l : ls) text(l);
  };
  constexpr std::string_view reference = "    Reference: harmonic size model, J. Appl. Cryst. (1993) p. 527";
  switch (m) {
    // Models 1 and -1 differ only in cosine against sine of the angle to the axis. For a
    // reflection along the axis, Phi = 0, the platelet form gives Y + e and the needle form just
    // Y; at 90 degrees it is the reverse. The axis itself is printed by list_size_model.
    case 1:
      lines({" => Platelet-like size effect: Lorentzian FWHM",
             "    modeled as HL*cos(theta)=Y + e cos(Phi), Y is the isotropic part",
             "    e is the anisotropic component and Phi=[hkl]^[uvw]"});
      break;
    case -1:
      lines({" => Needle-like size effect: Lorentzian FWHM",
             "    modeled as HL*cos(theta)=Y + e sin(Phi), Y is the isotropic part",
             "    e is the anisotropic component AND phi=[hkl]^[uvw]"});
      break;
    case 2: text(" => Only 00L reflections are broadened by size"); break;
    case 3: text(" => Only 0K0 reflections are broadened by size"); break;
    case 4: text(" => Only H00 reflections are broadened by size"); break;
    case 5: text(" => Only HK0 reflections are broadened by size"); break;
    case 6: text(" => Only H0L reflections are broadened by size"); break;
    case 7: text(" => Only 0KL reflections are broadened by size"); break;
    case 8: text(" => Only satellites are broadened by size effects"); break;
    case 9: text(" => Only h=2n+1,k=2m+1 are broadened by size effects"); break;
    case 10: text(" => Only (H0L) wiht H+L=2n are broadened by size effects"); break;
    case 11: text(" => Only (HKL) with H<>K are broadened by size effects"); break;
    case 12: text(" => Only (HKL) with h=2n+1 are broadened by size effects"); break;
    case 13: text(" => Only (HKL) with h=2n, k=2n+1 are broadened by size effects"); break;
    case 14: text(" => Only (HKL) with h=2n+1 or k=2m+1 and l=2n+1 are broadened by size effects"); break;
    // Not simply the mirror of 14: it has its own rule, and it lies outside -9 to -2, so no table
    // of conditions follows it.
    case -14:
      text(" => Only (HKL) of the same parity are free from broadening effects (Cu3Au-Antiphase Domains) ");
      break;
    // All eight numbers share one text, because here the number itself is a count: model -m has m
    // conditions, which list_size_model prints after this description.
    case -2:
    case -3:
    case -4:
    case -5:
    case -6:
    case -7:
    case -8:
    case -9:
      lines({" =>  Broadening of Bragg reflections according to the expressions: ",
             "     HL(size) =  SZ * (0.360/pi^2)*Lambda/CosTheta   (TwoTheta space)",
             "     HL(size) =  SZ * (2.0/pi) d^5* Dtt1 *1.E-03     (T.O.F.   space)",
             "     HL(size) =  SZ * 0.5* Dtt1/d        *1.E-03     (Energy   space)",
             "     SZ is the refined parameter for reflections with hkl satisfying the ",
             "     conditions given below, of the form: n1.H+n2.K+n3.L = n4. n + n5",
             "     The presence of this type of broadening is typical of antiphase domains ", ""});
      break;
    // From here to model 22 the text only names the harmonics. Their coefficients are laid out by
    // harmonic_rows, so the number and order of terms there must be kept in step with these
    // descriptions.
    case 15:
      lines({" => Lorentzian broadening for Monoclinic with b-axis up to",
             "    4th-order (Laue class: 2/m, only lorentzian comp.)",
             "    Ylm's: Y00,Y22+,Y22-,Y20,Y44+,Y44-,Y42+,Y42-,Y40", reference});
      break;
    case 16:
      lines({" => Trigonal Anisotropic Broadening using Spherical Harmonics up",
             "    to 6-th order (Laue class: -3 m, hexagonal setting, only lorentzian comp.) ",
             "    Ylm's up to 6th order:  Y00,Y20,Y40,Y43-,Y60,Y63-,Y66+ ", reference});
      break;
    case 17:
      lines({" => Cubic Anisotropic Broadening using Cubic Harmonics up", "    to 8-th order (only lorentzian comp.) ",
             "    Klm's up to 8th order:  K00, K41, K61, K62, K81 ",
             "    K62 =0 for Laue class m -3 m (SPG:207-230)      ",
             "    No restrictions for Laue class m -3  (SPG:195-206)", reference});
      break;
    case 18:
      lines({" => Orthorhombic Anisotropic Broadening using Spherical Harmonics up",
             "    to 4-th order (Laue class: mmm, SPG:16-74, only lorentzian comp.)",
             "    Ylm's up to 4th order: Y00,Y20,Y22+,Y40,Y42+,Y44+ ", reference});
      break;
    case 19:
      lines({" => Hexagonal Anisotropic Broadening using Spherical Harmonics up",
             "    to 6-th order (only lorentzian comp.) ",
             "    Ylm's up to 6th order:  Y00, Y20, Y40, Y60, Y66+, Y66- ",
             "    Y66- =0 for Laue class 6/mmm (SPG:177-194)      ",
             "    No restrictions for Laue class 6/m  (SPG:168-176)", reference});
      break;
    case 20:
      lines({" => Trigonal Anisotropic Broadening using Spherical Harmonics up to 4-th order",
             "    (Laue class -3, SPG: 143-148, hexagonal setting, only lorentzian comp.) ",
             "    Ylm's up to 4th order:  Y00, Y20, Y40, Y43-, Y43+  ", reference});
      break;
    case 21:
      lines({" => Tetragonal Anisotropic Broadening using Spherical Harmonics up",
             "    to 6-th order (only lorentzian comp.) ",
             "    Ylm's up to 6th order:  Y00, Y20, Y40, Y44+, Y44-, Y60, Y64+, Y64-",
             "    Y44-=0 & Y64=0 for Laue class 4/mmm (SPG:89-142)      ",
             "    No restrictions for Laue class 4/m  (SPG:75-88)", reference});
      break;
    case 22:
      lines({" => Triclinic Anisotropic Broadening using Spherical Harmonics up",
             "    to 2-th order (only lorentzian comp.) ",
             "    Ylm s up to 2th order:  Y00, Y20, Y21+, Y21-, Y22+, Y22- ", reference});
      break;
    // Numbers without a description print nothing here; the caller has already written the model
    // number.
    default: break;
  }
}

namespace {

// Layout of the coefficient listing of one harmonic size model. The coefficients are split over
// two rows where one would be too long, and both rows draw on consecutive slots.
struct Harmonic_Rows {
  // Second heading line, which names the lattice.
  std::string_view second;
  // Column names for the first row; they must name as many terms as count.
  std::string_view labels;
  int count;
  // Column names for the second row, used only when count2 is above zero.
  std::string_view labels2;
  int count2;
};

// Looks up the layout for the size of the model number. The table is static, so the returned
// pointer stays valid after the call.
const Harmonic_Rows* harmonic_rows(int am) {
  static const Harmonic_Rows rows[] = {
      {"    broadening for a monoclinic lattice (b-unique)",
       "    Y00        Y22+        Y22-       Y20         Y44+      Y44-", 6, "    Y42+       Y42-        Y40", 3},
      {"    broadening for a trigonal lattice (hexagonal setting)",
       "    Y00        Y20         Y40        Y43-        Y60       Y63       Y66+", 7, "", 0},
      {"    broadening for a cubic lattice", "    K00        K41         K61        K62         K81 ", 5, "", 0},
      {"    broadening for an orthorhombic lattice ",
       "    Y00        Y20         Y22+       Y40         Y42+      Y44+", 6, "", 0},
      {"    broadening for a hexagonal lattice ", "    Y00        Y20         Y40        Y60         Y66+      Y66-", 6,
       "", 0},
      {"    broadening for a trigonal lattice (hexagonal setting)",
       "    Y00        Y20         Y40        Y43+        Y43- ", 5, "", 0},
      {"    broadening for a tetragonal lattice ", "    Y00        Y20         Y40        Y44+        Y44-      Y60", 6,
       "    Y64+       Y64-", 2},
      {"    broadening for a triclinic lattice ", "    Y00        Y20         Y21+       Y21-        Y22+      Y22-", 6,
       "", 0},
  };
  // Entries follow the models 15 to 22 in order: 17 gives index 2, the cubic row with five terms.
  // A null result means the model has no harmonics, and the caller relies on it to skip the block.
  return am >= 15 && am <= 22 ? &rows[am - 15] : nullptr;
}

// Fills both rows in one pass over the slots, so that values and codewords line up column by
// column in equal widths of 11.
void harmonic_values(int p, int n, int first, int count) {
  rt::OutList v, c;
  for (int s = first; s < first + count; ++s) {
    v.add(val(p, s, n));
    c.add(cod(p, s, n));
  }
  // The count becomes the repeat factor: 7 terms give "(7f11.6)" for the values and "(7f11.4)" for
  // the codewords.
  put(out, "(" + std::to_string(count) + "f11.6)", v);
  put(out, "(" + std::to_string(count) + "f11.4)", c);
}

}  // namespace

void list_size_model(int p, int n) {
  // For str of 2 or more the size slots hold generalized coefficients, which list_phase_codewords
  // prints, so the numbered models apply only up to 1.
  if (phase_control.str(p) > 1) return;
  const int m = phase_pattern_state.size_model(p);
  if (m != 0) {
    put(out, "(a,i2,a,/)", rt::OutList(" => The ", m, "th model for size is used"));
    describe_size_model(m);
  }
  // Only the platelet and needle models refer to a direction, so the axis is shown just for these
  // two.
  if (std::abs(m) == 1) {
    const auto& axis = phase_pattern_state.size_axis(p);
    put(out, "(a,3f8.4,/)", rt::OutList(" => Platelet(1) or Needle(-1) axis: ", axis[0], axis[1], axis[2]));
  }
  // These bounds are those of the cases in describe_size_model that announce a list of conditions.
  if (m >= -9 && m <= -2) {
    text(" => Size-Broadening hkl-conditions and corresponding size parameter (p=1000/D): ");
    const auto& cn = phase_model_state.size_cond_n(p);
    const auto& ch = phase_model_state.size_cond_hkl(p);
    // The model number gives the row count: -3 prints three conditions with slots 51, 52 and 53,
    // and the limit -9 ends at slot 59, just below the thermal peak-shape slots that start at 60.
    for (int i = 1; i <= -m; ++i) {
      const auto& c = cn[i - 1];
      const auto& h = ch[i - 1];
      // The five integers are n1 to n5 of the rule n1.H + n2.K + n3.L = n4.n + n5. The rule 1, 1,
      // 0, 3, 1, for example, selects reflections whose H + K differs from a multiple of 3 by one.
      put(out, "(3x,5(i3,a),a,f12.5,a,f10.3,a,3i3)",
          rt::OutList(c[0], "H + ", c[1], "K + ", c[2], "L = ", c[3], "n +/- ", c[4], " ; ", "   Size-param:",
                      val(p, 50 + i, n), "  Code: ", cod(p, 50 + i, n), "  Additional condition:", h[0], h[1], h[2]));
    }
  }
  // The pointer serves as the test as well: it is null for models without harmonics, and the block
  // is passed over.
  if (const Harmonic_Rows* r = harmonic_rows(std::abs(m))) {
    text(std::abs(m) == 17 ? " => Coefficients of Cubic Harmonics for anisotropic size "
                           : " => Coefficients of Spherical Harmonics for anisotropic size ");
    text(r->second);
    text(r->labels);
    harmonic_values(p, n, 51, r->count);
    if (r->count2 > 0) {
      text(r->labels2);
      // The second row continues where the first stopped. Model 15 has 6 + 3 terms, so it prints
      // slots 51 to 56 and then 57 to 59.
      harmonic_values(p, n, 51 + r->count, r->count2);
    }
  }
}

// ---------------------------------------------------------------------------
// Strain models
// ---------------------------------------------------------------------------

void describe_strain_model(int s) {
  // The two shared closing lines define P, the factor that the formulas of several models use.
  // Models 1 to 4 spell it out themselves with other indentation.
  static constexpr std::string_view p_line = "    P = 180/pi*sqrt(8 Ln2) 1.E-03 tan(theta)";
  static constexpr std::string_view fw_line = " FW^2= Var(SQ)(P/SQ)^2 {P=180/pi*sqrt(8Ln2) 1.E-03 tan(theta)}";
  auto lines = [](std::initializer_list<std::string_view> ls) {
    for (auto l : ls) text(l);
  };
  switch (s) {
    // By the printed formula the broadening vanishes when H and K are equal in size: 220 gives |4
    // - 4| = 0, while 200 gives 4.
    case 1:
      lines({" => Orth. strain in a tetragonal lattice ", "    Gaussian FWHM=2.0*P*e*ABS(H*H-K*K)/(a*a)/SQ",
             "               P = 180/pi*sqrt(8 Ln2) 1.E-03 tan(theta)"});
      break;
    case 2:
      lines({" => Strain along a-axis ", "    Gaussian FWHM=2.0*P*e*H*H/(a*a)/SQ",
             "         P = 180/pi*sqrt(8 Ln2) 1.E-03 tan(theta)"});
      break;
    case 3:
      lines({" => Strain along [110] in a monoclinic P112/m lattice ",
             "    Gaussian FWHM=P*e*{(H+K)/(a*cos(gam/2))}^2/(2.SQ)",
             "               P = 180/pi*sqrt(8 Ln2) 1.E-03 tan(theta)"});
      break;
    case 4:
      lines({" => Strain along [1,1,0] and [1,-1,0] in a P112/m lattice ",
             "    Gaussian FWHM^2= D1^2 + D2^2,  where:", "      D1=P*e1*{(H+K)/(a*cos(gam/2))}^2/(2.SQ)",
             "      D2=P*e2*{(H-K)/(b*sin(gam/2))}^2/(2.SQ)", "      P = 180/pi*sqrt(8 Ln2) 1.E-03 tan(theta)"});
      break;
    case 5:
      lines({" => Strain along a and/or b in an orthorrombic lattice ",
             "    Gaussian FWHM^2= 4.P^2.{sx**2.(h/a)**4 + sy**2.(k/b)**4 +",
             "       +2.corr(ab).sx.sy.(h/a)**2.(k/b)**2}/SQ.SQ ,  where:",
             "    the refined parameters are: sx,sy and corr(ab)", p_line});
      break;
    case 6:
      lines({" => Strain along a, b and c in an orthorrombic lattice ",
             "    with corr(a,b) = corr(a,c) = -1 and corr(b,c)=0",
             "    Gaussian FWHM^2= 4.P^2.{sx**2.(h/a)**4 + sy**2.(k/b)**4 +",
             "       +sz**2.(l/c)**4}/SQ.SQ ,  where:", "    the refined parameters are: sx,sy and sz", p_line});
      break;
    case 7:
      // The direction S1, S2, S3 is only named here; list_strain_model prints its components after
      // this text.
      lines({" => Uniaxial strain along a direction [S1,S2,S3] ", "    Gaussian FWHM= P.E.cos(Phi)",
             "    where E is the refined parameter and Phi=[hkl]^[S1,S2,S3]", p_line});
      break;
    case 8:
      // In this text m^2 stands for h^2 + k^2 + hk, so the reflection 110 has m^2 = 3 and its Saa
      // term is 9 Saa^2.
      lines({" => Strain adapted for hexagonal lattices   ",
             "    3 strain parameters corresponding to: ", "    Saa=Sigma(A), Scc=Sigma(C) and Cac=Correl(A,C)",
             "  ->    SQ = A (h^2+k^2+hk) + C l^2 = A m^2 + C l^2",
             "  -> Var(SQ)= Saa^2 m^4 + Scc^2 l^4 + 2 Saa Scc Cac m^2 l^2 ", fw_line});
      break;
    case 9:
      lines({" => Strain adapted for compounds LaNi5-like. Formula by:  ",
             "    Reference: strain formula for LaNi5-like compounds (1987), pages 105-114",
             "    Four param.: Gaussian FWHM=Sqrt(Sumj[S(j)]) tan(theta)",
             "    -> S(1) =                                   x   Par(1)",
             "    -> S(2) =  l^4             /(h^2+k^2+l^2)   x   Par(2)",
             "    -> S(3) = (h^2 k^2+k^2 l^2)/(h^2+k^2+l^2)   x   Par(3)",
             "    -> S(4) =  h^2 k^2         /(h^2+k^2+l^2)   x   Par(4)"});
      break;
    case 10:
      lines({" => Strain adapted for Orthogonal lattices   ", "    6 strain parameters corresponding to :",
             "    Saa=Sigma(A), Sbb, Scc, Cab, Cac and Cbc=Correl(B,C) ", "  ->     SQ = A h^2+ B k^2 + C l^2 ",
             "  -> Var(SQ)= Saa^2 h^4 + Sbb^2 k^4 + Scc^2 l^4 + ", "              2 Saa Sbb Cab h^2 k^2 +",
             "              2 Saa Scc Cac h^2 l^2 +", "              2 Sbb Scc Cbc k^2 l^2 ", fw_line});
      break;
    // The eight parameters are four sigmas and four correlations; they fill slots 18 to 20 plus
    // the additional slots 21 to 25 that list_phase_codewords shows for models above 8.
    case 11:
      lines({" => Strain in Monoclinic lattices (001-> 2-fold axis)", "    8 strain parameters corresponding to :",
             "    Saa=Sigma(A), Sbb, Scc, Sdd, Cab, Cac, Cbc, Ccd=Corr(C,D)",
             "  ->     SQ = A h^2+ B k^2 + C l^2  + D hk ",
             "  -> Var(SQ)= Saa^2 h^4 + Sbb^2 k^4 + Scc^2 l^4 + (Sdd hk)^2+", "              2 Saa Sbb Cab h^2 k^2 +",
             "              2 Saa Scc Cac h^2 l^2 +", "              2 Sbb Scc Cbc k^2 l^2 ",
             "              2 Scc Sdd Ccd h k l^2 ", fw_line});
      break;
    // An unknown model returns at once and so also skips the closing line that the described
    // models share.
    default: return;
  }
  text("");
}

void list_strain_model(int p, int n) {
  (void)n;
  // The same strain model number is read in two ways. With str = 0, model 2 is strain along the
  // a-axis, described here; with str = 1 it means Laue class 2/m and goes to
  // anisotropic_strain_block. Without this test the wrong description would be printed.
  if (phase_control.str(p) != 0) return;
  const int s = phase_pattern_state.strain_model(p);
  if (s != 0) {
    put(out, "(a,i2,a,/)", rt::OutList(" => The ", s, "th model for strain is used"));
    describe_strain_model(s);
  }
  // Model 7 is the one numbered strain model whose text refers to a direction.
  if (s == 7) {
    const auto& axis = phase_pattern_state.strain_axis(p);
    put(out, "(a,3f8.4,/)", rt::OutList(" => Microstrain axis: ", axis[0], axis[1], axis[2]));
  }
}

// ---------------------------------------------------------------------------
// Shift models
// ---------------------------------------------------------------------------

void list_shift_model(int p, int n) {
  const int mods = phase_model_state.mods(p);
  // Zero means no shift model, and then not even the three shift parameters are listed.
  if (mods == 0) return;
  auto lines = [](std::initializer_list<std::string_view> ls) {
    for (auto l : ls) text(l);
  };
  put(out, "(/,a,i2,a,/)", rt::OutList(" => The ", mods, "th model for hkl-dependent Shift is used"));
  // The sign chooses cosine or sine of the angle to the shift axis, in the same way as for the
  // size models 1 and -1.
  if (mods == 1 || mods == -1) {
    lines({" => Uniaxial shifts along a direction [S1,S2,S3] ", "     Shift of Bragg reflections of the form: ",
           "             Shv = Shift1 * cos(Phi)    (Ishif= 1)", "          or Shv = Shift1 * sin(Phi)    (Ishif=-1)",
           "     Where Phi is the angle: between [hkl] and [S1,S2,S3]", ""});
  } else if (mods == 2) {
    lines(
        {" =>  Shift of Bragg reflections of the form (Ishif= 2): ", "        Shv = coeff(hkl) * Shift1 * tan(theta)  ",
         "     Where coeff(hkl) is a user-given coefficient for each", "     reflection read in CODFILn.hkl", ""});
  } else if (mods >= -10 && mods <= -2) {
    lines({" =>  Shifts of Bragg reflections according to the expressions: ",
           "        Shv =  Shift(i) * 2.0*d^2*tan(theta)*1.E-02   (TwoTheta space)",
           "        Shv = -Shift(i) * d^3* Dtt1         *1.E-02   (T.O.F.   space)",
           "        Shv =  Shift(i) * 0.5* Dtt1/d       *1.E-02   (Energy   space)",
           "     Shift(i) is the refined parameter for reflections with hkl satisfying the ",
           "     conditions given below, of the form: n1.H+n2.K+n3.L = n4. n + n5",
           "     The presence of this type of shifts is typical of stacking and twin faults ", ""});
  } else if ((mods >= 101 && mods <= 114) || mods == -102) {
    lines({" =>  Shifts of Bragg reflections according to the expressions: ",
           "        Shv =  Shift * 2.0*d^2*tan(theta)*1.E-02   (TwoTheta space)",
           "        Shv = -Shift * d^3* Dtt1         *1.E-02   (T.O.F.   space)",
           "        Shv =  Shift * 0.5* Dtt1/d       *1.E-02   (Energy   space)",
           "     Shift is calculated according to a general expression of the form:",
           "     Shift = SUM(H+K+L=2){ D2_HKL h^H k^K l^L } + SUM(H+K+L=4){ D4_HKL h^H k^K l^L}",
           "     The refined parameters are the coefficients of the quadratic, D2_HKL,",
           "     and quartic, D4_HKL, forms. A maximum of 21 (6+15) parameters are refinable ", ""});
  } else {
    // An unsupported number is only reported. The function goes on, so the three parameters below
    // are still listed.
    put(out, "(a,i3)", rt::OutList(" ==> Sorry, no shift model available! ", mods));
  }
  // Written for every nonzero model, whichever text came before it. Slots 38 to 40 keep this
  // meaning for profile phases, whereas slot 38 is a scale factor or domain fraction in integrated
  // ones.
  put(out, "(/,a,3f10.5)", slots_list(" => Shift parameters: ", p, n, {38, 39, 40}, false));
  put(out, "(a,3f10.5,/)", slots_list("              Codes : ", p, n, {38, 39, 40}, true));
  if (mods == 1 || mods == -1) {
    const auto& axis = phase_pattern_state.shift_axis(p);
    put(out, "(a,3f8.4,/)", rt::OutList(" => Shift-cos(1) or Shift-sin(-1) axis: ", axis[0], axis[1], axis[2]));
  }
  if (mods >= -10 && mods <= -2) {
    text(" => Shift conditions and shift parameters");
    // The profile calculation counts the void conditions (n1 = n2 = n3 = 0)
    // itself from the same table; only the listing is written here.
    const auto& cond = phase_model_state.shift_cond_n(p);
    // Row i uses slot 63 + i: model -2 reads slots 64 and 65, and the limit -10 ends at 73. The
    // table index is i - 1, so condition and parameter stay paired.
    for (int i = 1; i <= -mods; ++i) {
      const auto& c = cond[i - 1];
      put(out, "(3x,5(i3,a),a,f12.5,a,f10.3)",
          rt::OutList(c[0], "H + ", c[1], "K + ", c[2], "L = ", c[3], "n +/- ", c[4], " ; ",
                      "   Shift-param:", val(p, 63 + i, n), "  Code: ", cod(p, 63 + i, n)));
    }
  }
}

}  // namespace tessaro
