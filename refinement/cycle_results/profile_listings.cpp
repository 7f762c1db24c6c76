// Listing of the profile parameters of one phase in one pattern: values,
// shifts and standard deviations in the output listing, values and
// standard deviations in the summary, tagged records in the parameter file.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/field_limits.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "refinement/cycle_results/cycle_results.h"
#include "refinement/cycles/normal_matrix.h"
#include "refinement/state/chain_multipliers.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/phase_model_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/profile_state.h"
#include "refinement/structure_factors/structure_factor_magnetic.h"

namespace tessaro {

namespace {
// A value, shift or sigma that its fixed field cannot hold (a refinement
// gone far) is written by its exponent in the same columns.
void out(std::string_view f, const rt::OutList& items) { rt::write_fitted(7, f, items); }
void sum(std::string_view f, const rt::OutList& items) { rt::write_fitted(8, f, items); }
// Records do not go through the fitted writer: a number too wide for its field fills it with
// asterisks instead of changing its form, so the numbers in the file keep their plain format.
void rpa(std::string_view f, const rt::OutList& items) { rt::write_formatted(2, f, items); }

// A view of the slots of phase p in pattern k. The values are looked up by phase and pattern, but
// the shifts and sigmas come from profile_shift_state by slot alone. They match the values only
// while that state still holds the results of the same phase and pattern, so the listings have to
// follow its shifts directly.
struct Slots {
  int p, k;
  float v(int s) const { return phase_pattern_parameters.value(p, s, k); }
  float d(int s) const { return profile_shift_state.slot_shift[static_cast<std::size_t>(s)]; }
  float s(int s) const { return profile_shift_state.slot_sigma[static_cast<std::size_t>(s)]; }
  // Triplet lines "5X, 3Fw.d" of the output listing.
  void triplets(std::initializer_list<int> list, std::string_view f = "(a,3f10.6)") const {
    // The order of the list is the order of the lines, which lets parameters with scattered slots,
    // such as 14, 35, 36 and 37, stand together.
    for (int slot : list) out(f, rt::OutList("     ", v(slot), d(slot), s(slot)));
  }
  void pair(std::string_view text, int slot, std::string_view f = "(a,2f10.5)") const {
    sum(f, rt::OutList(text, v(slot), s(slot)));
  }
  // The 27 blanks are as wide as the labels handed to pair, so these lines continue its columns
  // below the first value.
  void pairs(std::initializer_list<int> list) const {
    for (int slot : list) sum("(a,2f10.5)", rt::OutList(std::string(27, ' '), v(slot), s(slot)));
  }
};

// The phase's vectors were completed by their opposites (which then fill
// the second half of the list).
bool minus_k_added(int p) { return nvk_negative(p) == 'Y'; }

// Slot of domain fraction n at [n - 1], for n = 1 to 23. The gaps are slots with another use: 6 to
// 11 belong to the cell, 13 to 19 to extinction and 35 to the lambda/2 parameter. Fraction 5 is
// therefore in slot 12, fraction 6 in slot 20 and fraction 21 in slot 36.
constexpr int fraction_slots[] = {2,  3,  4,  5,  12, 20, 21, 22, 23, 24, 25, 26,
                                  27, 28, 29, 30, 31, 32, 33, 34, 36, 37, 38};

// TLS parameters or symmetry-mode amplitudes of phase p in the first pattern.
void list_further_parameters(int p, bool lo, bool ls) {
  // The caller comes here for pattern 1 only, which is also the pattern whose shifts and sigmas
  // are then in profile_shift_state.
  const Slots x{p, 1};
  const int jbt = phase_control.jbt(p);
  // Only the headings depend on the kind of phase. With another jbt the parameters are still
  // listed below, without a title.
  if (jbt == 4 || jbt == -4) {
    if (lo) {
      out("(//a)", rt::OutList(" => TLS parameters ==>"));
      out("(a)", rt::OutList("     Name            Value         Shift         Sigma"));
    }
    if (ls) {
      sum("(/a)", rt::OutList(" => TLS parameters  ==>"));
      sum("(a)", rt::OutList("        Name               Value         Sigma"));
    }
  } else if (jbt == 6 || jbt == -6) {
    if (lo) {
      out("(a)", rt::OutList(" => Amplitudes of symmetry modes ==>"));
      out("(a)", rt::OutList("        Name             Value         Shift         Sigma"));
    }
    if (ls) {
      sum("(a)", rt::OutList(" => Amplitudes of symmetry modes  ==>"));
      sum("(a)", rt::OutList("          Name            Value         Sigma"));
    }
  }
  // Parameter w lies in slot 97 + w, so the first one is in slot 98, just after the
  // phase-dependent shifts in 95 to 97. The second condition stops the list at the last slot there
  // is.
  for (int w = 1; w <= phase_control.furth(p) && 97 + w <= limits::mpar; ++w) {
    const int slot = 97 + w;
    // Names exist for the first n_amplitudes_max parameters only. Later ones get 14 blanks, so the
    // numbers stay in their columns.
    const std::string name =
        w <= limits::n_amplitudes_max ? atom_state.amplitude_name_at(p, w).str() : std::string(14, ' ');
    if (lo) out("(a,a,3f14.6)", rt::OutList("    ", name, x.v(slot), x.d(slot), x.s(slot)));
    if (ls) {
      const float v = std::fabs(x.v(slot)), sg = x.s(slot);
      // Marks a small amplitude that is less than twice its sigma: 0.03 with sigma 0.02 gives 1.33
      // and is marked, 0.05 with the same sigma gives 0.8 and is not. The lower limit on v is
      // tested first and so also keeps the division away from zero.
      const bool candidate = v > 1.0e-4f && v < 0.07f && sg > 1.0e-4f && 2.0f * sg / v > 1.0f;
      sum("(a,a,2f14.6,a)",
          rt::OutList("     ", name, x.v(slot), sg, candidate ? " => Amplitude candidate to be nullified" : ""));
      if (run_control.rpa >= 1) rpa("(a,2f14.6)", rt::OutList(name, x.v(slot), sg));
    }
  }
  if (ls) {
    sum("(a)", rt::OutList(""));
    sum("(a)", rt::OutList(" "));
  }
}

// Scale factors or domain fractions and extinction of integrated
// intensities: triplets in the output listing, pairs in the summary.
void list_integrated_scales(int k, int p, bool listing) {
  const Slots x{p, k};
  const int domains = phase_control.n_domains(p);
  // The flag listing chooses the unit and the columns together: with the shift in the output
  // listing, without it in the summary. The groups below can therefore be written once for both.
  auto entry = [&](int slot) {
    if (listing) out("(a,3f16.6)", rt::OutList("     ", x.v(slot), x.d(slot), x.s(slot)));
    else
      sum("(a,2f16.6)", rt::OutList("     ", x.v(slot), x.s(slot)));
  };
  auto group = [&](const char* title, std::initializer_list<int> list) {
    if (listing) {
      out("(/a)", rt::OutList(title));
    } else {
      sum("(/a)", rt::OutList(title));
    }
    for (int slot : list) entry(slot);
  };
  // The last domain's fraction closes the sum of the others; its variance
  // is that of minus their sum, their covariances included (they correlate
  // negatively as a rule: the sum of their variances overstated it).
  float last = 1.0f;
  // Terms of the linear combination whose variance is wanted: the parameter number and its
  // coefficient. The last fraction is 1 minus the others, hence the minus sign before the
  // multiplier. With three domains and fractions 0.5 and 0.3 the last one is 0.2.
  std::vector<std::pair<int, double>> closure;
  for (int n = 1; n < domains && n <= 23; ++n) {
    const int slot = fraction_slots[n - 1];
    last -= x.v(slot);
    const int number = phase_pattern_parameters.number(p, slot, k);
    // A fixed fraction is still subtracted from the sum but has no number in the refinement, so it
    // adds nothing to the variance.
    if (number > 0) closure.push_back({number, -double(slot_multiplier(p, slot, k))});
  }
  // The covariances come from the refinement through the parameter numbers, so this must run while
  // the matrix results of the current cycle are available.
  const float last_sigma = static_cast<float>(std::sqrt(linear_combination_variance(closure)));
  if (!listing) sum("(/a//)", rt::OutList(" ==> OVERALL PARAMETERS:"));
  if (domains != 0) {
    if (listing) {
      out("(/a,3f16.6/)", rt::OutList(" => Scale factor : ", x.v(1), x.d(1), x.s(1)));
      group(" => Domain Fractions ( 1: 5): ", {2, 3, 4, 5, 12});
      // The limit is 6 and not 5 because the last fraction has no slot. Six domains have five
      // fractions in slots and the sixth is the closing line below; only a seventh domain brings
      // slot 20 into use. The limits 12 and 18 follow the same count.
      if (domains > 6) group(" => Domain Fractions ( 6:11): ", {20, 21, 22, 23, 24, 25});
      if (domains > 12) group(" => Domain Fractions (12:17): ", {26, 27, 28, 29, 30, 31});
      if (domains > 18) group(" => Domain Fractions (18:23): ", {32, 33, 34, 36, 37, 38});
      out("(a,i2,a,2f16.6)", rt::OutList(" => Domain Fraction  ( ", domains, "): ", last, last_sigma));
    } else {
      sum("(/a,2f16.6/)", rt::OutList(" => Scale factor           : ", x.v(1), x.s(1)));
      for (int n = 1; n <= domains && n <= 24; ++n) {
        const bool closing = n == domains;
        // The closing fraction has no slot, and with 24 domains its index would lie one past the
        // end of the table. Slot 0 is only a filler: the closing line prints last and last_sigma
        // instead.
        const int slot = closing ? 0 : fraction_slots[n - 1];
        sum("(a,i2,a,2f16.6)", rt::OutList(" => Domain fraction ( ", n, "):  ", closing ? last : x.v(slot),
                                           closing ? last_sigma : x.s(slot)));
      }
    }
  } else {
    // Without domains slot 1 is the first scale factor and the slots of the table hold the
    // following ones, so up to 24 factors fit. The first six are listed whatever the count, and
    // further groups of six appear as it grows.
    const int count = phase_pattern_state.num_scalefact(p)(k);
    group(" => Scale factors ( 1: 6): ", {1, 2, 3, 4, 5, 12});
    if (count > 6) group(" => Scale factors ( 7:12): ", {20, 21, 22, 23, 24, 25});
    if (count > 12) group(" => Scale factors (13:18): ", {26, 27, 28, 29, 30, 31});
    if (count > 18) group(" => Scale factors (19:24): ", {32, 33, 34, 36, 37, 38});
  }
  group(listing ? " => Extinction Parameters: " : " => Extinction parameters: ", {13, 14, 15, 16, 17, 18, 19});
  // The lambda/2 parameter in slot 35 is listed in the output listing only and is left out for
  // Laue patterns.
  if (listing && pattern_control.uni(k) != 10) {
    out("(/a)", rt::OutList(" => Lambda/2 param: "));
    out("(a,3f16.6)", rt::OutList("      ", x.v(35), x.d(35), x.s(35)));
  }
}

}  // namespace

// Writes the same table to the output listing and the summary. The numbers come from
// md_listing_copies, not from the parameter slots, so those copies must be filled for this phase
// and pattern before the call, with at least naxes entries.
void list_multi_axial_orientation(int k, int p, int naxes, bool lo, bool ls) {
  const auto& st = profile_shift_state;
  // The warnings go to the output listing even when lo is false.
  for (const auto& w : st.warnings) out("(a)", rt::OutList(w));
  for (int unit : {7, 8}) {
    if ((unit == 7 && !lo) || (unit == 8 && !ls)) continue;
    auto put = [unit](std::string_view f, const rt::OutList& l) { rt::write_formatted(unit, f, l); };
    put("(//a)", rt::OutList(" =>  March-Dollase multi-axial model for preferred orientation "));
    put("(a,i5)", rt::OutList("     Number of Preferred Orientation Directions: ", naxes));
    if (pattern_control.nor(k) == 3)
      put("(a,i5)", rt::OutList("     Number of Steps for Integration of cones around (hkl): ",
                                phase_pattern_state.n_int_steps(p)(k)));
    put("(a)", rt::OutList("     Pref-hkl         March-Dollase(r)          Fraction  "));
    for (int d = 1; d <= naxes; ++d) {
      // The first two numbers stand under the March-Dollase column and the last two under the
      // fraction; the indices of the axis come from pref_axis.
      const auto& c = st.md_listing_copies[d - 1];
      put("(3f6.2,f12.4,f9.4,f12.4,f9.4)",
          rt::OutList(pref_axis(p, k, d, 1), pref_axis(p, k, d, 2), pref_axis(p, k, d, 3), c[0], c[1], c[2], c[3]));
    }
  }
}

void list_special_reflections(int k, int p, bool lo) {
  const int nsp = phase_state.nsp_ref(p)(k);
  auto& ms = phase_model_state;
  if (!lo || nsp <= 0) return;
  const Slots x{p, k};
  out("(//a)", rt::OutList(" => Parameters of special reflections selected by the user:"));
  out("(a)", rt::OutList("   h   k   l  nvk      D-HG^2      Sigma       D-HL       Sigma       Shift       Sigma"));
  const bool tof = pattern_control.uni(k) == 1;
  for (int j = 1; j <= nsp; ++j) {
    // A special reflection owns three consecutive slots starting at s1. The list ends at the first
    // one whose third slot would lie beyond mpar.
    const int s1 = special_reflection_slot(p, k, j);
    if (s1 + 2 > limits::mpar) break;
    // The indices stay 0 0 0 0 when the table is empty or too small for this reflection, phase or
    // pattern; the parameters are listed all the same.
    Special_Reflection h{};
    if (!ms.special_reflections.empty() && j <= ms.special_rows && p <= ms.special_phases && k <= ms.special_patterns)
      h = ms.special_reflection(j, p, k);
    // The column headed Shift is the third parameter of the reflection, in slot s1 + 2, and not
    // the shift of a refinement cycle. Time of flight gives the first parameter and its sigma
    // three decimals instead of five.
    out(tof ? "(3i4,i5,f12.3,f12.3,4f12.5)" : "(3i4,i5,6f12.5)",
        rt::OutList(h[0], h[1], h[2], h[3], x.v(s1), x.s(s1), x.v(s1 + 1), x.s(s1 + 1), x.v(s1 + 2), x.s(s1 + 2)));
  }
}

// Lists the state left by the profile shifts and changes no parameter. Integrated intensities and
// profile data take different branches, because slots such as 2 to 5, 12 to 20 and 35 to 37 mean
// scales, fractions or extinction in one and profile terms in the other. A change of slot use has
// to be made in the listing, the summary and the records together.
void list_profile_parameters(int k, int p, bool lo, bool ls) {
  const Slots x{p, k};
  const auto& st = profile_shift_state;
  const bool tof = pattern_control.uni(k) == 1;
  const int str = phase_control.str(p);
  int npr = phase_state.npr(p)(k);
  // A phase without a profile function of its own takes that of the pattern.
  if (npr == 0) npr = pattern_control.npr(k);
  const int jbt = std::abs(phase_control.jbt(p));
  // The sign of nvk is dropped because only the count matters here, and the limit keeps the vector
  // loops inside arrays of n_eq entries.
  const int nvk = std::min(std::abs(phase_control.nvk(p)), limits::n_eq);
  const bool records = ls && run_control.rpa > 0;

  const int irf = phase_control.irf(p)(k);
  const bool integrated = irf == 4 || irf == -4;
  // 1. Further parameters of the phase (first pattern only).
  if (k == 1 && phase_control.furth(p) > 0) list_further_parameters(p, lo, ls);

  // 2 - 3. Heading and the warnings of the repairs.
  const char* heading =
      irf == 4 ? " ==> SCALE, EXTINCTION, CELL PARAMETERS FOR PATTERN#" : " ==> PROFILE PARAMETERS FOR PATTERN#";
  if (lo) out("(/a,i3)", rt::OutList(heading, k));
  if (ls) sum("(/a,i3)", rt::OutList(heading, k));
  // These lines are not tied to lo, so a repair is reported even in a cycle without a listing.
  for (const auto& w : st.warnings) out("(a)", rt::OutList(w));

  // 4. Main block of the output listing.
  if (lo && (str != 0 || !integrated)) {
    out("(/a,3f16.9)", rt::OutList(" => Overall scale factor: ", x.v(1), x.d(1), x.s(1)));
    out("(a,3f10.6)", rt::OutList(tof ? " => T.O.F. extinct. parameter : " : " => Eta(p-Voigt) or m(Pearson VII): ",
                                  x.v(17), x.d(17), x.s(17)));
    out("(a,3f10.6)", rt::OutList(" => Overall tem. factor: ", x.v(2), x.d(2), x.s(2)));
    out("(a)", rt::OutList(tof ? " => T.O.F. FWHM: sig2,sig1,sig0: " : " => Halfwidth parameters: "));
    x.triplets({3, 4, 5});
    out("(a)", rt::OutList(" => Cell parameters: "));
    // The cell edges and angles come from st.cell and not from slots 6 to 11; only the shifts are
    // read by slot, 5 + i. The diagonal of cell_covariance is printed directly as the sigma,
    // without a square root.
    for (int i = 1; i <= 6; ++i)
      out("(a,3f11.6)", rt::OutList("    ", st.cell[i - 1], x.d(5 + i), st.cell_covariance(i, i)));
    out("(a)", rt::OutList(" => Preferred orientation: "));
    x.triplets({12, 13});
    out("(a)", rt::OutList(tof ? " => T.O.F. shape a0,b0,a1,b1/kappa: " : " => Asymmetry parameters: "));
    x.triplets({14, 35, 36, 37});
    out("(a)", rt::OutList(tof ? " => Xtof and Ytof parameters: " : " => X and Y parameters: "));
    x.triplets({15, 16});
    if (str == 0) {
      out("(a)", rt::OutList(tof ? " => Strain parameters s2,s1,s0: " : " => Strain parameters: "));
      x.triplets({18, 19, 20});
    }
    out("(a)", rt::OutList(tof ? " => Size   parameters z1,z0: " : " => Size   parameters (G,L): "));
    x.triplets({34, 51});
    // Slots 46 to 50 hold the right-hand widths of the split profile. Time of flight uses 46 to 49
    // under other names in the next block.
    if (str == 0 && npr == 11) {
      out("(a)", rt::OutList(" => SPLIT PV PARAMS. (UR,VR,WR,ET0R,XR): "));
      x.triplets({46, 47, 48, 49, 50});
    }
    if (str == 0 && tof) {
      out("(/a)", rt::OutList(" => T.O.F. FWHM: GAM2,GAM1,GAM0: "));
      x.triplets({46, 47, 48});
      out("(a)", rt::OutList(" => STRAIN PARAMETER  LSTR : "));
      x.triplets({49});
    }
  }
  if (lo && integrated) list_integrated_scales(k, p, true);
  if (lo && !integrated) {
    // 6. Second-wavelength widths and further shape parameters.
    if (lambda2_uvw(k)) {
      // The narrower fields suit widths, which need five decimals more than they need room before
      // the point.
      out("(a)", rt::OutList(" => U,V,W for Lambda(2): "));
      x.triplets({43, 44, 45}, "(a,3f8.5)");
    }
    // Only these profile functions use slots 41 and 42; the summary below repeats the same
    // condition.
    if (npr == 4 || npr > 6) {
      out("(a)", rt::OutList(tof ? " => Absorption parameters: " : " => Further shape parameters: "));
      x.triplets({41, 42});
    }
  }
  if (lo) {
    // 7. Propagation vectors.
    bool first = true;
    for (int v = 1; v <= nvk; ++v) {
      // When the opposites were added, only the first half of the vectors is listed: of four
      // vectors, 3 and 4 are the opposites and are skipped. Without them the whole list appears.
      if (!(v <= nvk / 2 || !minus_k_added(p))) continue;
      // The note gives the vector's own k = -k flag, the one the kernels use.
      const bool equivalent = sf::mag::minus_k_equivalent(p, v);
      // The column heading waits for the first vector that is really listed, so a phase without
      // vectors gets none.
      if (first) {
        out("(/a)",
            rt::OutList(std::string(35, ' ') + "Kx     dKx     sKx       Ky     dKy     sKy       Kz     dKz     sKz"));
        first = false;
      }
      // Value, shift and sigma follow one another for Kx, then Ky, then Kz, which is the order
      // that 3(3f8.4,1x) expects.
      rt::OutList l(" => Propagation Vector", v, " [K]=");
      for (int c = 1; c <= 3; ++c)
        l.add(propagation_vectors.value(c, v, p)).add(st.kvec_shift[v - 1][c - 1]).add(st.kvec_sigma[v - 1][c - 1]);
      // Phases with jbt = 5 or -5 get a blank note, since jbt was made positive above. For the
      // others the flag decides whether the factor 1/2 is mentioned.
      const char* note = jbt == 5     ? " "
                         : equivalent ? " -> K equivalent to -K "
                                      : " -> K non-equivalent to -K (1/2 * Fourier_C)";
      const std::string note50 = rt::ftext(50, note);
      l.add(note50);
      out("(a,i3,a,3(3f8.4,1x),a)", l);
    }
  }

  // 9. Summary of integrated intensities.
  if (ls && integrated) list_integrated_scales(k, p, false);
  // 8. Summary and parameter file.
  if (ls && !integrated) {
    sum("(/a)", rt::OutList(" => Cell parameters      :"));
    // The summary takes cell and sigmas from the same two places as the output listing, so the two
    // agree.
    for (int i = 1; i <= 6; ++i)
      sum("(a,2f10.5)", rt::OutList(std::string(27, ' '), st.cell[i - 1], st.cell_covariance(i, i)));
    sum("(a)", rt::OutList(" "));
    if (records) {
      rt::OutList c("CELL "), s("SIGM ");
      for (int i = 1; i <= 6; ++i) {
        c.add(st.cell[i - 1]);
        s.add(st.cell_covariance(i, i));
      }
      rpa("(a,6f10.5)", c);
      rpa("(a,6f10.5)", s);
      // The number of vectors is written even when it is 0. It equals the number of VECK and SIGM
      // pairs that follow.
      rpa("(a,i5)", rt::OutList("NNVK ", nvk));
    }
    if (nvk != 0) {
      sum("(/a/)", rt::OutList(" => Propagation vectors [K]:"));
      // Unlike the output listing, the summary and the records go through the whole list, the
      // added opposites included.
      for (int v = 1; v <= nvk; ++v) {
        const char* note = jbt == 5                            ? " "
                           : sf::mag::minus_k_equivalent(p, v) ? " K equivalent to -K "
                                                               : "K non-equivalent to -K (1/2 * Fourier_C)";
        const float kx = propagation_vectors.value(1, v, p), ky = propagation_vectors.value(2, v, p),
                    kz = propagation_vectors.value(3, v, p);
        const auto& sg = st.kvec_sigma[v - 1];
        const std::string note50 = rt::ftext(50, note);
        sum("(i5,3f10.5,a,a)", rt::OutList(v, kx, ky, kz, " ->", note50));
        sum("(5x,3f10.5)", rt::OutList(sg[0], sg[1], sg[2]));
        if (records) {
          rpa("(a,i2,3f10.5)", rt::OutList("VECK", v, kx, ky, kz));
          rpa("(a,3f10.5)", rt::OutList("SIGM ", sg[0], sg[1], sg[2]));
        }
      }
      sum("(a)", rt::OutList(" "));
    }
    // The scale factor has its own format because it can be very small; five decimals would lose
    // it.
    x.pair(tof ? " => Overall scale factor : " : " => overall scale factor : ", 1, "(a,2f16.9)");
    x.pair(tof ? " => T.O.F. extinction    : " : " => Eta(p-v) or m(p-vii) : ", 17);
    x.pair(" => Overall tem. factor  : ", 2);
    // pair writes the label with the first value and pairs the remaining ones below it, so the two
    // calls together form one block. Slot 3 opens the widths and slots 4 and 5 continue them.
    x.pair(tof ? " => T.O.F. FWHM sig-2,1,0: " : " => Halfwidth parameters : ", 3);
    x.pairs({4, 5});
    x.pair(" => Preferred orientation: ", 12);
    x.pairs({13});
    x.pair(tof ? " => T.O.F.   a0,b0,a1,b1 : " : " => Asymmetry parameters : ", 14);
    x.pairs({35, 36, 37});
    x.pair(tof ? " => Xtof and ytof params : " : " => X and y parameters   : ", 15);
    x.pairs({16});
    if (str == 0) {
      x.pair(tof ? " => Strain par. s2,s1,s0 : " : " => Strain parameters    : ", 18);
      x.pairs({19, 20});
    }
    x.pair(tof ? " => Size parameters z1,z0: " : " => Size parameters (G,L): ", 34);
    x.pairs({51});
    if (str == 0 && npr == 11) {
      sum("(a)", rt::OutList(" => Split PV parameters (Ur,Vr,Wr,ETAr0,Xr): "));
      x.pairs({46, 47, 48, 49, 50});
    }
    if (str == 0 && tof) {
      sum("(a)", rt::OutList(""));
      x.pair(" => T.O.F. FWHM gam-2,1,0: ", 46);
      x.pairs({47, 48});
      x.pair(" => Strain parameter LSTR: ", 49);
    }
    if (records) {
      // Puts value and sigma of a slot side by side in one record, in contrast to the CELL and
      // VECK records with their separate SIGM lines. The format must have two numbers per slot:
      // HUVW lists three slots and needs 6f9.4.
      auto rec = [&](const char* tag, std::string_view f, std::initializer_list<int> list) {
        rt::OutList l(tag);
        for (int slot : list) l.add(x.v(slot)).add(x.s(slot));
        rpa(f, l);
      };
      rec("SCAL ", "(a,2f14.9)", {1});
      rec("SHAP ", "(a,2f9.5)", {17});
      rec("BOVE ", "(a,2f9.4)", {2});
      rec("HUVW ", "(a,6f9.4)", {3, 4, 5});
      rec("PREF ", "(a,4f9.4)", {12, 13});
      rec("ASYM ", "(a,8f9.4)", {14, 35, 36, 37});
      rec("XYPA ", "(a,4f9.4)", {15, 16});
      // With str different from 0 the strain and size terms are not written as numbers: the STRA
      // tag stands alone and there is no SIZE record.
      if (str == 0) {
        rec("STRA ", "(a,6f9.4)", {18, 19, 20});
        rec("SIZE ", "(a,4f9.4)", {34, 51});
      } else {
        rpa("(a)", rt::OutList("STRA "));
      }
    }
    // 10. Second-wavelength widths and further shape parameters.
    if (lambda2_uvw(k)) {
      x.pair(" => U,V,W for Lambda(2)  : ", 43);
      x.pairs({44, 45});
      sum("(a)", rt::OutList(""));
    }
    if (npr == 4 || npr > 6) {
      sum("(/a)", rt::OutList(tof ? " => Absorption parameters: " : " => Add. shape parameters: "));
      x.pairs({41, 42});
      sum("(a)", rt::OutList(""));
    }
  }

  // 11. Phase-dependent shifts.
  if (phase_state.ph_shift(p)(k) != 0) {
    const char* names[3] = {"       Zero_Ph: ", "      SyCos_Ph: ", "      SySin_Ph: "};
    if (lo) {
      out("(//a)", rt::OutList(" =>  Phase-dependent shift parameters "));
      for (int i = 0; i < 3; ++i) out("(a,3f14.6)", rt::OutList(names[i], x.v(95 + i), x.d(95 + i), x.s(95 + i)));
    }
    if (ls) {
      sum("(//a)", rt::OutList(" =>  Phase-dependent shift parameters "));
      for (int i = 0; i < 3; ++i) sum("(a,2f14.6)", rt::OutList(names[i], x.v(95 + i), x.s(95 + i)));
    }
  }
}

}  // namespace tessaro
