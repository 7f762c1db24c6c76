// Global parameters of one pattern: zero shift, wavelength and its ratio,
// microabsorption, background coefficients and the 2-theta shift terms;
// their shifts, repairs and listings.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/runtime/format.h"
#include "refinement/cycle_results/cycle_results.h"
#include "refinement/sinks.h"
#include "refinement/state/reflection_state.h"

namespace tessaro {

namespace {

// The three writers differ only in the unit: 7 is the output listing, 8 the summary and 2 the
// parameter file. None of them looks at list_out, list_sum or rpa, so the caller has to test those
// before it writes.
void out(std::string_view f, const rt::OutList& items) { rt::write_formatted(7, f, items); }
void sum(std::string_view f, const rt::OutList& items) { rt::write_formatted(8, f, items); }
void rpa(std::string_view f, const rt::OutList& items) { rt::write_formatted(2, f, items); }

// Neither sig nor dif takes a pattern number: result_sigma and result_shift hold one set of global
// slots, refilled by the first loop of apply_pattern_global_shifts. The helpers below therefore
// give the right numbers only after that loop has run for pattern k and before it runs for another
// pattern.
float sig(int s) { return shift_call.result_sigma[static_cast<std::size_t>(s)]; }
float dif(int s) { return shift_call.result_shift[static_cast<std::size_t>(s)]; }

// Microabsorption P0, Cp, Tau (slots 10 to 12): a value out of range goes
// back to its value before the shift and its multiplier is halved.
void microabsorption_repairs(int k) {
  // dif(slot) is the shift that the rule has just applied, so subtracting it gives the earlier
  // value back. P0 = 1.04 after a shift of 0.06 returns to 0.98, and a multiplier of 1.0 becomes
  // 0.5. A second call for the same shift would subtract it twice.
  auto reset = [k](int slot) {
    pattern_parameters.value(slot, k) -= dif(slot);
    pattern_parameters.code(slot, k) *= 0.5f;
    // The put-back is reported under the number of the parameter in the refinement, not under its
    // slot.
    note_shift_put_back(pattern_parameters.number(slot, k));
  };
  // Only P0 has an upper limit here, and exactly 1 is still accepted. The repair and its messages
  // do not depend on list_out.
  if (pattern_parameters.value(10, k) > 1.0f) {
    reset(10);
    window_message_writer(" Warning! Microabsorption parameter P0 > 1, fixed to previous value !");
    out("(a)", rt::OutList(""));
    out("(a)", rt::OutList(" ----> Warning! Microabsorption parameter P0 >1 !"));
    out("(a)", rt::OutList("       Program is fixing P0 to previous value (s.d. unreliable)"));
  }
  for (int slot = 10; slot <= 12; ++slot) {
    // Zero lies inside the range; only a value strictly below it is put back.
    if (pattern_parameters.value(slot, k) >= 0.0f) continue;
    reset(slot);
    window_message_writer(" Warning! Some microabsorption parameter < 0");
    window_message_writer(" Program is fixing such parameters to previous values! ");
    out("(a)", rt::OutList(""));
    out("(a)", rt::OutList(" ----> Warning! Some microabsorption parameter is negative!"));
    out("(a)", rt::OutList("    Program is fixing such parameters to previous values (s.d. unreliables)"));
    break;
  }
}

// Writes one line per slot from first to last, both included, so last = first - 1 writes nothing.
// The format must supply one text field and three numbers.
void triplet_lines(std::string_view f, int first, int last, int k) {
  for (int s = first; s <= last; ++s) out(f, rt::OutList("     ", pattern_parameters.value(s, k), dif(s), sig(s)));
}
// The summary leaves the shift out, so the format needs only two numbers after the text.
void pair_lines(std::string_view f, int first, int last, int k) {
  for (int s = first; s <= last; ++s) sum(f, rt::OutList(std::string(29, ' '), pattern_parameters.value(s, k), sig(s)));
}
// One record holds six consecutive slots and a second one their sigmas in the same order, which is
// what the repeat count in "(a,6e12.4)" allows on a line. Twelve coefficients take two calls, with
// first = 14 and first = 20. The caller has already checked that records are wanted.
void back_records(int first, int k) {
  rt::OutList v("BACK "), s("SIGM ");
  for (int j = first; j < first + 6; ++j) {
    v.add(pattern_parameters.value(j, k));
    s.add(sig(j));
  }
  rpa("(a,6e12.4)", v);
  rpa("(a,6e12.4)", s);
}

// Debye-like terms: amplitudes Bc (slots 26 to 31) and distances d (32 to 37).
void debye_terms(int k) {
  const auto& sc = shift_call;
  auto v = [k](int s) { return pattern_parameters.value(s, k); };
  if (sc.list_out) {
    out("(/a/)", rt::OutList(" => Background Debye-Parameters ==>"));
    out("(a/)", rt::OutList("     Bc       DBc       SBc           d       Dd        Sd"));
    // A row joins the amplitude and the distance of the same term, which lie six slots apart: row
    // 1 shows slots 26 and 32, row 6 shows slots 31 and 37.
    for (int j = 1; j <= 6; ++j)
      out("(3f10.4,2x,3f10.4)", rt::OutList(v(25 + j), dif(25 + j), sig(25 + j), v(31 + j), dif(31 + j), sig(31 + j)));
  }
  if (!sc.list_sum) return;
  sum("(/a/)", rt::OutList(" => Background Debye-Parameters ==>"));
  sum("(a/)", rt::OutList("      Bc        SBc            d       Sd"));
  for (int j = 1; j <= 6; ++j) sum("(2f10.4,2x,2f10.4)", rt::OutList(v(25 + j), sig(25 + j), v(31 + j), sig(31 + j)));
  sum("(a)", rt::OutList(" "));
  if (run_control.rpa > 0) {
    // The parameter file groups the terms by kind instead of by row: BACQ takes the six amplitudes
    // from slot 26, BACD the six distances from slot 32, and a SIGM record follows each of them.
    for (int first : {26, 32}) {
      rt::OutList vals(first == 26 ? "BACQ " : "BACD "), sigs("SIGM ");
      for (int s = first; s < first + 6; ++s) {
        vals.add(v(s));
        sigs.add(sig(s));
      }
      rpa("(a,6e12.4)", vals);
      rpa("(a,6e12.4)", sigs);
    }
  }
}

// The four coefficients a, b, c, d that transform a background read from a
// file; c and d that run away go back to 0.
void transforming_coefficients(int k) {
  auto& sc = shift_call;
  auto& gp = pattern_parameters;
  // Only a refined c (nonzero parameter number) is reset; a fixed c of 0.15 stays, a refined one
  // becomes 0. Both resets stand before the listing tests because they change the stored
  // parameters, which must happen in cycles without a listing too.
  if (gp.number(16, k) != 0 && std::fabs(gp.value(16, k)) > 0.1f) {
    gp.value(16, k) = 0.0f;
    // This replaces the sigma found by the shift rule, so the listings show 0.9999 beside the
    // zero.
    sc.result_sigma[16] = 0.9999f;
  }
  // The same rule for d, with the wider limit of 3.
  if (gp.number(17, k) != 0 && std::fabs(gp.value(17, k)) > 3.0f) {
    gp.value(17, k) = 0.0f;
    sc.result_sigma[17] = 0.9999f;
  }
  auto v = [k](int s) { return pattern_parameters.value(s, k); };
  if (sc.list_out) {
    out("(/a)", rt::OutList(" => Background transforming coefficients ==>"));
    for (int s = 14; s <= 17; ++s) out("(a,3f16.6)", rt::OutList(std::string(10, ' '), v(s), dif(s), sig(s)));
  }
  if (!sc.list_sum) return;
  sum("(/a/)", rt::OutList(" => Background transforming coefficients  ==>"));
  sum("(a/)", rt::OutList("         a/Sa          b/Sb          c/Sc          d/Sd "));
  sum("(4f14.5)", rt::OutList(v(14), v(15), v(16), v(17)));
  sum("(4f14.5)", rt::OutList(sig(14), sig(15), sig(16), sig(17)));
  sum("(a)", rt::OutList(" "));
  if (run_control.rpa > 0) {
    rpa("(a,6e12.4)", rt::OutList("BACT ", v(14), v(15), v(16), v(17)));
    rpa("(a,6e12.4)", rt::OutList("SIGM ", sig(14), sig(15), sig(16), sig(17)));
  }
}

// Values, shifts and standard deviations of six slots from `first`, as
// three lines of the output listing.
void laue_group(int first, int k) {
  // The three lines are filled in one pass, so a column shows the value, shift and sigma of the
  // same slot. The range is first to first + 5, and the formats below have room for exactly six
  // numbers.
  rt::OutList a(" Values: "), b(" Shifts: "), c(" Sigmas: ");
  for (int s = first; s < first + 6; ++s) {
    a.add(pattern_parameters.value(s, k));
    b.add(dif(s));
    c.add(sig(s));
  }
  out("(/a,6f12.5)", a);
  out("(a,6f12.5)", b);
  out("(a,6f12.5)", c);
}

// Incident spectrum, absorption and detector efficiency of a Laue pattern.
void laue_block(int k) {
  const auto& sc = shift_call;
  const auto& pb = pattern_blocks;
  const int inc = pb.inc_spect(k), abs_model = pb.abs_model(k), det = pb.det_eff(k);
  // With the three models switched off there is nothing to list, and one line says so in whichever
  // listings are on.
  if (inc == 0 && abs_model == 0 && det == 0) {
    const char* text = " => Information about Monochromatic multiphasic single crystals: NO GLOBAL PARAMETERS";
    if (sc.list_out) out("(a)", rt::OutList(text));
    if (sc.list_sum) sum("(a)", rt::OutList(text));
    return;
  }
  if (!sc.list_out) return;
  const bool ls = sc.list_sum;
  out("(a/)", rt::OutList(" => Global parameters of Laue pattern"));
  if (ls) sum("(a/)", rt::OutList(" => Global parameters of Laue pattern"));
  auto v = [k](int s) { return pattern_parameters.value(s, k); };
  if (inc == 1) {
    const char* title = " => Chebychev coefficients for modelling the incident spectrum (up to 60 values) ";
    out("(a)", rt::OutList(title));
    if (ls) sum("(a)", rt::OutList(title));
    // The 60 coefficients occupy slots 41 to 100, one per line.
    for (int s = 41; s <= 100; ++s) {
      out("(a,3f12.5/)", rt::OutList(" ", v(s), dif(s), sig(s)));
      if (ls) sum("(a,2f12.5/)", rt::OutList(" ", v(s), sig(s)));
    }
  } else if (inc >= 3) {
    // From 3 upwards inc is itself the number of histogram points. The limit of 260 ends the list
    // at slot 300, as point i has its flux in slot 40 + i.
    const int n = std::min(inc, 260);
    const auto& wl = pb.spectrum_wavelengths(k);
    out("(a)", rt::OutList(" =>  Histogram coefficients for interpolating the incident spectrum "));
    out("(a)", rt::OutList("    Wavelength       Flux          Shift          Sigma "));
    if (ls) sum("(a)", rt::OutList(" =>  Histogram coefficients for interpolating the incident spectrum "));
    for (int i = 1; i <= n; ++i) {
      // The wavelength table may be shorter than the number of points. Such a point is listed with
      // wavelength 0, and its flux, shift and sigma are still shown.
      const float w = static_cast<std::size_t>(i) <= wl.size() ? wl[static_cast<std::size_t>(i - 1)] : 0.0f;
      out("(4f15.5)", rt::OutList(w, v(40 + i), dif(40 + i), sig(40 + i)));
      if (ls) sum("(3f15.5/)", rt::OutList(w, v(40 + i), sig(40 + i)));
    }
  }
  // The exponential model fills slots 13 to 40: four exponential coefficients, twelve for the
  // horizontal variable from 17 and twelve for the vertical one from 29. It ends just below slot
  // 41, where the incident spectrum begins.
  if (abs_model == 1) {
    out("(a)", rt::OutList(" "));
    out("(a)", rt::OutList(" => Coefficients for modelling the absorption correction"));
    out("(a)", rt::OutList(" ->  A, B, C, D coefficients (exponential) "));
    out("(4f12.5)", rt::OutList(v(13), v(14), v(15), v(16)));
    out("(a)", rt::OutList(" -> Absorption Chebychev coefficients for horizontal variable "));
    laue_group(17, k);
    laue_group(23, k);
    out("(a)", rt::OutList(" -> Absorption Chebychev coefficients for vertical variable "));
    laue_group(29, k);
    laue_group(35, k);
    out("(a)", rt::OutList(" "));
  } else if (abs_model == 2) {
    out("(a)", rt::OutList(" "));
    out("(a)", rt::OutList(" -> Absorption Coefficients for pseudo-spherical correction "));
    // The pseudo-spherical model has six coefficients, in slots 13 to 18.
    laue_group(13, k);
  }
  if (det == 1) {
    out("(a)", rt::OutList(" "));
    out("(a)", rt::OutList(" -> Detector Efficiency correction coefficients "));
    const int job = pattern_control.job(k);
    if (job == 0 || job == 2)
      out("(a)", rt::OutList("    The First coefficient is the synchrotron polarisation: rho "));
    // The detector coefficients take slots 1 to 12, below those of the absorption. Slot 1, the
    // zero-point of other patterns, is therefore an efficiency coefficient in a Laue pattern.
    laue_group(1, k);
    laue_group(7, k);
  }
}

}  // namespace

// Shifts are applied first, then repairs and derived values, then the listings, so that what is
// printed is what the next calculation will use. A slot has no fixed meaning: uni, nba and more
// decide what it holds, and the branches below must agree with that choice. Repairs and derived
// values do not depend on the listing flags.
void apply_pattern_global_shifts(int k) {
  auto& sc = shift_call;
  const bool lo = sc.list_out, ls = sc.list_sum;
  const bool records = ls && run_control.rpa > 0;
  // 1. Shift rule.
  for (int s = 1; s <= limits::ngl; ++s) {
    // The rule is applied to slots 1 to ngl whatever the pattern uses. Its sigma and shift are
    // kept by slot number because sig and dif read them back in the listings below.
    const Shift_Result r = apply_shift_rule(pattern_parameters.value(s, k), pattern_parameters.code(s, k),
                                            pattern_parameters.number(s, k), run_control.r_gl);
    sc.result_sigma[static_cast<std::size_t>(s)] = r.sigma;
    sc.result_shift[static_cast<std::size_t>(s)] = r.shift;
  }
  // 2 - 3. Heading; Laue patterns have their own block.
  if (lo) out("(/a,i3/)", rt::OutList(" ==> GLOBAL PARAMETERS FOR PATTERN#", k));
  if (ls) sum("(/a,i3/)", rt::OutList(" ==> GLOBAL PARAMETERS FOR PATTERN#", k));
  const int uni = pattern_control.uni(k);
  if (uni == 10) {
    // A Laue pattern leaves here: the steps below would read its coefficients in slots 1 to 17 as
    // zero, wavelength, microabsorption and background.
    laue_block(k);
    return;
  }
  const int nba = signed_nba(k);
  const int more = pattern_blocks.more(k);
  // Refined background points: linear (Nba >= 2) or spline (Nba <= -6)
  // interpolation through |Nba| points.
  const bool points = control_file_head.background_refined(k) && (nba >= 2 || nba <= -6);

  // 4. Derived values. A refined wavelength moves the doublet as a whole:
  // lambda2 keeps its ratio to lambda1.
  const bool lambda_refined = pattern_parameters.number(9, k) != 0;
  const bool ratio_refined = pattern_parameters.number(13, k) != 0;
  const float lambda = pattern_parameters.value(9, k);
  if (lambda_refined && lambda > 0.0f) {
    float& l1 = pattern_control.lambda1(k);
    float& l2 = pattern_control.lambda2(k);
    // The ratio has to be taken before l1 is overwritten, since l1 and l2 refer to the stored
    // wavelengths. With 1.5 and 1.8 stored, a refined 1.6 gives 1.6 and 1.6 * 1.2 = 1.92. A stored
    // l1 that is not positive gives the ratio 1, hence two equal wavelengths.
    const float ratio = l1 > 0.0f ? l2 / l1 : 1.0f;
    l1 = lambda;
    l2 = lambda * ratio;
  }
  // A refined ratio of zero or below stays in its slot but is not passed on to ratio_pair.
  if (ratio_refined && pattern_parameters.value(13, k) > 0.0f)
    pattern_control.ratio_pair(k)[1] = pattern_parameters.value(13, k);

  // 5. Zero, wavelength and ratio in the output listing.
  auto v = [k](int s) { return pattern_parameters.value(s, k); };
  if (lo) {
    out("(/a,3f10.4)", rt::OutList(" => Zero-point: ", v(1), dif(1), sig(1)));
    if (lambda_refined) out("(a,3f10.6)", rt::OutList(" => Refined wavelength: ", v(9), dif(9), sig(9)));
    if (ratio_refined) out("(a,3f10.6)", rt::OutList(" => Refined ratio(Lamba2/Lambda1): ", v(13), dif(13), sig(13)));
  }
  // 6. Microabsorption.
  const bool micro = more == 1 || more == 3;
  // The repairs run even without a listing and come before the lines that print slots 10 to 12, so
  // the listings, the summary and the MICR record show the values put back.
  if (micro) {
    microabsorption_repairs(k);
    if (lo) {
      out("(/a)", rt::OutList(" => Microabsorption parameters ==> "));
      for (int s = 10; s <= 12; ++s) out("(a,3f12.5)", rt::OutList(" ", v(s), dif(s), sig(s)));
      out("(a)", rt::OutList(""));
    }
  }
  // 7. The same in the summary and the parameter file.
  if (ls) {
    sum("(/a,2f10.4)", rt::OutList(" => Zero-point: ", v(1), sig(1)));
    if (lambda_refined) sum("(a,2f10.6)", rt::OutList(" => Refined wavelength: ", v(9), sig(9)));
    if (ratio_refined) sum("(a,2f10.6)", rt::OutList(" => Refined ratio(Lamba2/Lambda1): ", v(13), sig(13)));
    if (micro) {
      sum("(/a)", rt::OutList(" => Microabsorption parameters ==> "));
      for (int s = 10; s <= 12; ++s) sum("(a,2f12.5)", rt::OutList(std::string(29, ' '), v(s), sig(s)));
      sum("(a)", rt::OutList(""));
    }
    // ZERO is written for a pattern with records in any case, LAMB only for a refined wavelength
    // and MICR only when the microabsorption model is on.
    if (records) {
      rpa("(a,2f10.5)", rt::OutList("ZERO ", v(1), sig(1)));
      if (lambda_refined) rpa("(a,2f10.5)", rt::OutList("LAMB ", v(9), sig(9)));
      if (micro) rpa("(a,6f10.5)", rt::OutList("MICR ", v(10), sig(10), v(11), sig(11), v(12), sig(12)));
    }
  }
  // 8. Background.
  if (points) {
    // Point i has its background in slot 13 + i, so nba = -8 lists slots 14 to 21. The limit ibacp
    // keeps a larger |nba| from running on into further slots.
    const int n = std::min(std::abs(nba), limits::ibacp);
    if (lo) {
      out("(a)", rt::OutList(" => Background Parameters (linear interpolation)  ==>"));
      triplet_lines("(a,3e15.6)", 14, 13 + n, k);
    }
    if (ls) {
      sum("(a)", rt::OutList(" => Background Parameters (linear interpolation)  ==>"));
      pair_lines("(a,2e15.6)", 14, 13 + n, k);
    }
  }
  if (nba == 0 || nba == -1 || nba == -3) {
    // nba = -3 has twelve coefficients (slots 14 to 25), 0 and -1 have six (14 to 19). The longer
    // set needs a second pair of BACK and SIGM records, starting at slot 20.
    const int last = nba == -3 ? 25 : 19;
    if (lo) {
      out("(a)", rt::OutList(" => Background Polynomial Parameters ==>"));
      triplet_lines("(a,3e12.5)", 14, last, k);
    }
    if (ls) {
      sum("(a)", rt::OutList(" => Background Polynomial Parameters ==>"));
      pair_lines("(a,2e12.5)", 14, last, k);
      sum("(a)", rt::OutList(" "));
      if (records) {
        back_records(14, k);
        if (nba == -3) back_records(20, k);
      }
    }
  }
  // This adds to the polynomial just listed: with nba = -1 slots 14 to 19 hold the polynomial and
  // slots 26 to 37 the Debye-like terms.
  if (nba == -1) debye_terms(k);
  if (nba == -4 || nba == -5) {
    const bool cheb = nba == -5;
    // The Chebychev form has 24 coefficients (slots 14 to 37), the cosine form 18 (slots 14 to
    // 31).
    const int last = cheb ? 37 : 31;
    if (lo) {
      out("(a)", rt::OutList(cheb ? " =>  Chebychev Polynomials Background Parameters ==>"
                                  : " =>  Cosine Fourier Background Parameters ==>"));
      triplet_lines("(a,3e12.5)", 14, last, k);
    }
    if (ls) {
      sum("(a)", rt::OutList(cheb ? " => Chebychev Polynomials Background Parameters ==>"
                                  : " => Cosine Fourier Background Parameters ==>"));
      pair_lines("(a,2e12.5)", 14, last, k);
      sum("(a)", rt::OutList(" "));
      if (records) {
        back_records(14, k);
        back_records(20, k);
      }
    }
  }
  if (more == 2 || more == 3) {
    // The clamp keeps the profile coefficients within slots 291 to 300; with no profiles the range
    // is empty and only the title appears. A Laue histogram can use the same slots, but such a
    // pattern has returned above.
    const int n = std::clamp(pattern_blocks.n_background_profiles(k), 0, 10);
    const char* title = " => Additional background coefficients (linear combination of user-given profiles)";
    if (lo) {
      out("(a)", rt::OutList(title));
      triplet_lines("(a,3f15.6)", 291, 290 + n, k);
    }
    if (ls) {
      sum("(a)", rt::OutList(title));
      pair_lines("(a,2f15.6)", 291, 290 + n, k);
    }
  }
  if (nba == 1) transforming_coefficients(k);

  // 9. Calibration constants by the kind of abscissa.
  auto& pb = pattern_blocks;
  if (uni == 1) {
    if (lo) {
      out("(/a,3f10.2)", rt::OutList(" => T.O.F.- dtt1 (    TOFo=dtt1*dsp    ):", v(2), dif(2), sig(2)));
      out("(a,3f10.2)", rt::OutList(" => T.O.F.- dtt2 (TOF=TOFo+dtt2*dsp*dsp):", v(3), dif(3), sig(3)));
    }
    if (ls) {
      sum("(/a,2f10.2)", rt::OutList(" => T.O.F.- dtt1 (    TOFo=dtt1*dsp    ):", v(2), sig(2)));
      sum("(a,2f10.2)", rt::OutList(" => T.O.F.- dtt2 (TOF=TOFo+dtt2*dsp*dsp):", v(3), sig(3)));
    }
    // The total is built anew from the constant dtt1_i and the value in the slot, so repeated
    // cycles do not add up: 7000 with slot 2 at 3.5 gives 7003.5. It is set with or without a
    // listing.
    pb.dtt1_total(k) = pb.dtt1_i(k) + v(2);
    pb.dtt2_total(k) = pb.dtt2_i(k) + v(3);
    // Only profile 10 uses the thermal terms. Slots 4 to 8 are listed under texts[0] to texts[4],
    // and slots 5 and 6 also correct the two thermal constants.
    if (pattern_control.npr(k) == 10) {
      static constexpr const char* texts[] = {
          " => T.O.F.- Zero-Thermal component      :", " => T.O.F.- dtt1t(    TOFo=dtt1t*dsp   ):",
          " => T.O.F.- dtt2t(TOF= TOFo - dtt2t/dsp):", " => T.O.F.- X-cross-over (in 1/dsp)     :",
          " => T.O.F.- Width of cross-over in  dsp :"};
      for (int s = 4; s <= 8; ++s) {
        if (lo) out("(a,3f10.4)", rt::OutList(texts[s - 4], v(s), dif(s), sig(s)));
        if (ls) sum("(a,2f10.4)", rt::OutList(texts[s - 4], v(s), sig(s)));
      }
      pb.dtt1t_total(k) = pb.dtt1t_i(k) + v(5);
      pb.dtt2t_total(k) = pb.dtt2t_i(k) + v(6);
    }
    // The 2-theta terms at the end use slots 2 and 3 as well, so a time-of-flight pattern must not
    // reach them.
    return;
  }
  if (uni == 2) {
    if (lo) {
      out("(/a,3f12.5)", rt::OutList(" => Energy-StE1 (       Eo=StE1*s       ):", v(2), dif(2), sig(2)));
      out("(a,3f12.5)", rt::OutList(" => Energy-StE2 (E(Kev)=Eo(Kev)+StE2*s^2):", v(3), dif(3), sig(3)));
    }
    if (ls) {
      sum("(/a,2f12.5)", rt::OutList(" => Energy-StE1 (       Eo=StE1*s       ):", v(2), sig(2)));
      sum("(a,2f12.5)", rt::OutList(" => Energy-StE2 (E(Kev)=Eo(Kev)+StE2*s^2):", v(3), sig(3)));
    }
    // The energy constants share the two totals with time of flight: slot 2 corrects the first
    // constant and slot 3 the second.
    pb.dtt1_total(k) = pb.dtt1_i(k) + v(2);
    pb.dtt2_total(k) = pb.dtt2_i(k) + v(3);
    return;
  }

  // 9. The 2-theta shift terms.
  const bool cos2 = reflection_patterns.displacement_model(k) != 0;
  // The displacement model changes only the label here; the value comes from slot 2 in both cases.
  const char* cos_text = cos2 ? " => Cos(2theta)-shift parameter : " : " => Cos( theta)-shift parameter : ";
  if (lo) {
    out("(/a,3f8.4)", rt::OutList(cos_text, v(2), dif(2), sig(2)));
    out("(a,3f8.4)", rt::OutList(" => Sin(2theta)-shift parameter : ", v(3), dif(3), sig(3)));
  }
  if (ls) {
    sum("(a,2f8.4)", rt::OutList(cos_text, v(2), sig(2)));
    sum("(a,2f8.4)", rt::OutList(" => Sin(2theta)-shift parameter : ", v(3), sig(3)));
  }
}

}  // namespace tessaro
