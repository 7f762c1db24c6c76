// Listings of the magnetic parameters of the multi-helical, basis-function
// and user-defined forms, and the summary of the soft moment restraints of
// a phase. Nothing here changes a parameter.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "refinement/cycle_results/cycle_results.h"
#include "refinement/cycle_results/magnetic_results.h"
#include "refinement/state/cycle_state.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_state.h"

namespace tessaro {

namespace {
// Unit 7 takes the detailed lines chosen by list_out and unit 8 the shorter ones chosen by
// list_sum. The unit is fixed inside these two helpers, so a swapped call writes to the wrong
// listing.
void out(std::string_view f, const rt::OutList& items) { rt::write_formatted(7, f, items); }
void sum(std::string_view f, const rt::OutList& items) { rt::write_formatted(8, f, items); }
// Each text becomes a record of its own, so an empty string in the list gives a blank line.
void lines(int unit, std::initializer_list<const char*> texts) {
  for (const char* t : texts) rt::write_formatted(unit, "(a)", rt::OutList(std::string_view(t)));
}

float value(int a, int s) { return atom_parameters.value(a, s); }

// Value, shift and standard deviation of the slots, in order.
void add_triples(rt::OutList& l, int a, std::initializer_list<int> slots) {
  // The shifts and deviations come from the shared work record, not from the atom number passed
  // in, so this must run while that record still holds atom a. Slots without a solved parameter
  // show 0 for both.
  const auto& w = magnetic_atom_work;
  for (int s : slots) {
    const auto ss = static_cast<std::size_t>(s);
    l.add(value(a, s)).add(w.shift[ss]).add(w.sigma[ss]);
  }
}

// Nearest integer, halves away from zero; a value beyond the integer range
// fills its field with asterisks anyway.
std::int32_t nearest(float x) {
  // The comparison is negated so that a NaN is caught too; it takes the positive replacement value
  // and never reaches lround, whose result would be unspecified.
  if (!(std::fabs(x) < 2.0e9f)) return x < 0.0f ? -2000000000 : 2000000000;
  return static_cast<std::int32_t>(std::lround(x));
}

}  // namespace

// The column titles match the slot order of list_user_defined_atom, list_basis_atom and
// list_helical_atom by position alone, so a reordered column has to be changed in both places. The
// Cartesian and spherical forms reach the default case and write nothing here.
void magnetic_form_headings(int phase, Magnetic_Form form, bool list_out, bool list_sum) {
  switch (form) {
    case Magnetic_Form::user_defined:
      if (list_out)
        lines(7, {"", " =>   User-defined Magnetic Parameters :",
                  " Atom          P6       dP6       sp6        P7       dP7       sp7        P8       dP8       sp8",
                  "               P9       dP9       sp9       P10      dP10      sP10       P11      dP11      sP11",
                  "              P12      dP12      sP12       P13      dP13      sP13       P14      dP14      sP14",
                  "              P15      dP15      sP15", ""});
      if (list_sum)
        lines(8, {"", " ==>  User-defined Magnetic Parameters", "",
                  " Name       P6       P7        P8        P9       P10       P11",
                  "           sP6      sP7       sP8       sP9      sP10      sP11",
                  "           P12      P13       P14       P15                    ",
                  "          sP12     sP13      sP14      sP15     ", ""});
      break;
    case Magnetic_Form::basis:
      if (list_out)
        lines(7, {"", " =>   Coefficients of basis vectors, shifts, and standard deviations:",
                  " Atom        C1       dC1       sC1       C2       dC2       sC2        C3       dC3       sC3",
                  "             C4       dC4       sC4       C5       dC5       sC5        C6       dC6       sC6",
                  "             C7       dC7       sC7       C8       dC8       sC8        C9       dC9       sC9",
                  "          MPhas     dMPhas   sMPhas", ""});
      if (list_sum) {
        lines(8, {"", "", " ==>  COEFFICIENTS OF BASIS VECTORS: ", "",
                  "  =>  Real(0)-Imaginary(1) indicators of basis functions coefficients"});
        // The clamp bounds the loop whatever count the phase holds; a negative count gives no
        // indicators at all.
        const int nbas = std::clamp(phase_control.n_bas(phase), 0, 12);
        rt::OutList l;
        // Each coefficient adds five items, which fill exactly one a,i1,a,i1,a group of the format
        // below.
        for (int k = 1; k <= nbas; ++k)
          l.add("  C").add(k).add(":").add(phase_state.ci_indicator(phase)[k - 1]).add("  ");
        sum("(6x,9(a,i1,a,i1,a))", l);
        sum("(a)", rt::OutList(" "));
      }
      break;
    case Magnetic_Form::helical:
      if (!list_out) break;
      lines(7, {"", "", " => Magnetic moment parameters, shifts, and standard deviations",
                "  Atom     Mr       dMr       sMr        Mi       dMi       sMi       Chi      dChi      sChi",
                "          Phi      dPhi      sPhi      Theta     dThet    sTheta      Phas    dPhas     sPhas"});
      if (list_sum)
        lines(8, {"", "", " => Magnetic moment parameters and standard deviations",
                  "   Atom       Mr        Mi       Chi       Phi     Theta      Phas",
                  "             sMr       sMi      sChi      sPhi    sTheta     sPhas"});
      break;
    default: break;
  }
}

// Slots 6 to 15 are the parameters P6 to P15 of the headings. The detailed listing spreads them as
// value, shift and deviation over four records; the summary puts each row of values above its row
// of deviations.
void list_user_defined_atom(int a, bool list_out, bool list_sum) {
  const auto& w = magnetic_atom_work;
  // Atom numbers count from 1, while the label array counts from 0.
  const std::string label = atom_texts.label[a - 1].str();
  if (list_out) {
    // The label goes into the first list alone; the other records start with blanks in its place.
    rt::OutList l1(label), l2, l3, l4;
    add_triples(l1, a, {6, 7, 8});
    add_triples(l2, a, {9, 10, 11});
    add_triples(l3, a, {12, 13, 14});
    add_triples(l4, a, {15});
    out("(1x,a,9f10.6)", l1);
    out("(9x,9f10.6)", l2);
    out("(9x,9f10.6)", l3);
    out("(9x,3f10.6)", l4);
  }
  if (list_sum) {
    rt::OutList l1(label), l2, l3, l4;
    // Both lists grow in the same step, so a deviation is printed under its own value. The split
    // at slot 11 gives six columns in the first pair of rows and four in the second.
    for (int s = 6; s <= 11; ++s) {
      l1.add(value(a, s));
      l2.add(w.sigma[static_cast<std::size_t>(s)]);
    }
    for (int s = 12; s <= 15; ++s) {
      l3.add(value(a, s));
      l4.add(w.sigma[static_cast<std::size_t>(s)]);
    }
    sum("(1x,a,6(1x,f9.4))", l1);
    sum("(9x,6(1x,f9.4))", l2);
    sum("(9x,4(1x,f9.4))", l3);
    sum("(9x,4(1x,f9.4))", l4);
  }
}

// Six slots are listed: 6 to 10 and 12. Slot 11 is left out because this form has no column for
// it, and slot 12 carries the phase.
void list_helical_atom(int a, bool list_out, bool list_sum) {
  const auto& w = magnetic_atom_work;
  const std::string label = atom_texts.label[a - 1].str();
  if (list_out) {
    rt::OutList l1(label), l2;
    add_triples(l1, a, {6, 7, 8});
    add_triples(l2, a, {9, 10, 12});
    out("(1x,a,9f10.6)", l1);
    out("(9x,9f10.6)", l2);
  }
  if (list_sum) {
    rt::OutList l1(label), l2;
    // The slot list must stay in the order of the summary columns Mr, Mi, Chi, Phi, Theta and
    // Phas.
    for (int s : {6, 7, 8, 9, 10, 12}) {
      l1.add(value(a, s));
      l2.add(w.sigma[static_cast<std::size_t>(s)]);
    }
    sum("(1x,a,6(1x,f9.4))", l1);
    sum("(9x,6(1x,f9.4))", l2);
  }
}

// The nine coefficients are not contiguous: slot 12 holds the phase, so the last three lie in
// slots 13 to 15. Both listings print the phase after the coefficients.
void list_basis_atom(int a, bool list_out, bool list_sum) {
  const auto& w = magnetic_atom_work;
  const std::string label = atom_texts.label[a - 1].str();
  if (list_out) {
    rt::OutList l1(label), l2, l3, l4;
    add_triples(l1, a, {6, 7, 8});
    add_triples(l2, a, {9, 10, 11});
    add_triples(l3, a, {13, 14, 15});
    add_triples(l4, a, {12});
    out("(3x,a,9f10.6)", l1);
    out("(9x,9f10.6)", l2);
    out("(9x,9f10.6)", l3);
    out("(9x,3f10.6)", l4);
  }
  if (list_sum) {
    // Coefficient k sits in slot 5 + k (C1 .. C6) or 6 + k (C7 .. C9).
    auto coefficients = [&](rt::OutList& l, int first_k) {
      for (int k = first_k; k < first_k + 3; ++k) {
        const int s = k <= 6 ? 5 + k : 6 + k;
        // The deviation is given in units of the fourth decimal, the last digit of the f9.4 value:
        // 0.0123 is printed as 123 in the brackets.
        l.add(k).add(value(a, s)).add(nearest(10000.0f * w.sigma[static_cast<std::size_t>(s)]));
      }
    };
    // The label takes the leading a of the first format; after it each coefficient supplies its
    // number, value and scaled deviation, three per record.
    rt::OutList l1(label), l2, l3;
    coefficients(l1, 1);
    coefficients(l2, 4);
    coefficients(l3, 7);
    sum("(3x,a,3(1x,'C',i1,'=',f9.4,'(',i4,')'))", l1);
    sum("(9x,3(1x,'C',i1,'=',f9.4,'(',i4,')'))", l2);
    sum("(9x,3(1x,'C',i1,'=',f9.4,'(',i4,')'))", l3);
    sum("(10x,'Phase/2pi=',f9.4,'(',i4,')')", rt::OutList(value(a, 12), nearest(10000.0f * w.sigma[12])));
  }
}

// Nothing is written for a phase whose mom entry is 0. The figures are read from cycle_state,
// which must already hold the restraint sums of this phase.
void list_moment_restraints(int phase, bool list_out, bool list_sum) {
  if (phase_control.mom(phase) == 0) return;
  const auto& cs = cycle_state;
  const int n = cs.mom_count(phase);
  const float v = cs.mom_mean_wdev(phase), rms = cs.mom_rms_dev(phase);
  const float chi2 = cs.chi2_bragg, s2 = cs.weighted_residual_sum;
  // Multiplying by n turns the mean back into a sum, which is then scaled by chi2. With n = 4,
  // chi2 = 2 and v = 0.5, sm is 4; against s2 = 100 the listed ratio is 0.04.
  const float sm = static_cast<float>(n) * chi2 * v;
  // With no profile residual the ratio has no meaning; it is listed as 0.
  const float ratio = s2 != 0.0f ? sm / s2 : 0.0f;
  // Both units get the same text, each under its own flag, so one listing can be switched off
  // without affecting the other.
  for (int unit : {7, 8}) {
    if ((unit == 7 && !list_out) || (unit == 8 && !list_sum)) continue;
    rt::write_formatted(
        unit, "(/a/a,i2,a,g12.3,4x,a,f12.5/a,g12.3/a,g12.3)",
        rt::OutList(" => Restraints(mag):", "         Sum{W(Mobs-Mcal)**2}/", n, " =", v, " SM/S2 =", ratio,
                    "    SM=Chi2*Sum{W(Mobs-Mcal)**2} =", sm, "    S2=     Sum{w(yobs-ycal)**2} =", s2));
    rt::write_formatted(unit, "(a,i2,a,f10.4)", rt::OutList("   Rms=Sqrt{Sum[Mobs-Mcal]**2/", n, "}=", rms));
  }
}

}  // namespace tessaro
