// Shifts of the magnetic quantities of a phase: the populations of its
// magnetic domains with their closure to one, and the magnetic slots of its
// atoms with their range rules, the link to the positions of a symmetry-mode
// phase, the orthogonal imaginary part, the moment lengths and components
// with their standard deviations, and the Cartesian and spherical listings.
#include "refinement/cycle_results/magnetic_results.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "refinement/cycle_results/cycle_results.h"
#include "refinement/cycles/normal_matrix.h"
#include "refinement/refinable_families.h"
#include "refinement/sinks.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/structure_factors/kernel_contract.h"

namespace tessaro {

namespace {

namespace cm = klvr_crystal_metrics;
using Cov3 = std::array<std::array<float, 3>, 3>;
// Besides units 7 and 8, unit 2 receives keyword records with plain numbers, written when the
// summary is on and run_control.rpa is positive.
void out(std::string_view f, const rt::OutList& items) { rt::write_formatted(7, f, items); }
void sum(std::string_view f, const rt::OutList& items) { rt::write_formatted(8, f, items); }
void rpa(std::string_view f, const rt::OutList& items) { rt::write_formatted(2, f, items); }

// A parameter number that has a solution in VX and RJAC (else 0).
int solved_number(int n) { return (n >= 1 && n <= vx.ubound() && n <= rjac.rows() && n <= rjac.cols()) ? n : 0; }

// Callers pass numbers that solved_number has accepted; a 0 from it must be filtered out first.
float rjac_at(int i, int j) { return rjac(i, j); }

// Truncation toward zero of a listed value scaled into an integer field; a
// value beyond the integer range fills the field with asterisks anyway.
std::int32_t truncated(float x) {
  // Digits are cut off, not rounded: 12.9 gives 12. The negated test sends a NaN to the positive
  // replacement instead of into an undefined cast.
  if (!(std::fabs(x) < 2.0e9f)) return x < 0.0f ? -2000000000 : 2000000000;
  return static_cast<std::int32_t>(x);
}

// The shift of one quantity by the common rule (limits when in force).
void shifted(float& value, float shift, float multiplier, int n, int& out_of_limit_count) {
  // The hook is needed, and its presence checked, just for a parameter with a limit in force;
  // other parameters take the plain sum even when no hook is installed.
  if (shift_is_limited(n)) {
    if (cycle_results_hooks.apply_limited_shift == nullptr) routine_not_available("apply_limited_shift");
    cycle_results_hooks.apply_limited_shift(value, shift, multiplier, n, out_of_limit_count);
  } else {
    value += shift;
  }
}

float cosd(float degrees) { return static_cast<float>(std::cos(static_cast<double>(degrees) * 0.017453292519943295)); }

// cos alpha, cos beta, cos gamma of the phase in the first pattern of the
// refinement to which it contributes; the phase's cell record otherwise.
std::array<float, 3> cell_cosines(int p) {
  // A pattern qualifies when its weight entry and the contribution entry of the phase are both
  // nonzero. The angles are elements 3 to 5 of the pattern's cell, counted from 0, but 1 to 3 of
  // the phase record.
  for (int k = 1; k <= run_dimensions.npatt; ++k) {
    if (run_dimensions.w_pat(k) == 0 || phase_control.ph_contr(p)(k) == 0) continue;
    const auto& c = phase_pattern_state.cell_parameters(p)(k);
    return {cosd(c[3]), cosd(c[4]), cosd(c[5])};
  }
  const auto& cell = phase_cells(p);
  return {cosd(cell.angles(1)), cosd(cell.angles(2)), cosd(cell.angles(3))};
}

// Covariance of three slots of atom a (multiplier x multiplier x RJAC).
Cov3 slot_covariance(int a, int first_slot) {
  // Starting from zeros, a slot without a solved parameter keeps an empty row and column and so
  // adds no variance. With codes 1 and 0.5 and an RJAC element of 0.02, the entry is 0.01. Slots
  // sharing one parameter number come out fully correlated.
  Cov3 c{};
  for (int k = 0; k < 3; ++k) {
    const int nk = solved_number(atom_parameters.number(a, first_slot + k));
    if (nk == 0) continue;
    for (int l = 0; l < 3; ++l) {
      const int nl = solved_number(atom_parameters.number(a, first_slot + l));
      if (nl == 0) continue;
      c[static_cast<std::size_t>(k)][static_cast<std::size_t>(l)] =
          atom_parameters.code(a, first_slot + k) * atom_parameters.code(a, first_slot + l) * rjac_at(nk, nl);
    }
  }
  return c;
}

// The propagation-vector entry of atom a is one at which -k is equivalent
// to k.
bool real_vector(int p, int a) {
  // The result decides whether the imaginary components are listed. An entry of 0 or an index
  // outside the table counts as not real, so the imaginary part stays in the listing.
  const int vek = atom_state.vek[a - 1];
  if (vek == 0) return false;
  int index = vek;
  if (vek < 0) {
    const int nvk = phase_control.nvk(p);
    // A negative entry is mapped to a positive index. For vek = -2 this is 3 in the plain case,
    // and 5 when -k has been completed and nvk is 6.
    index = phase_state.minus_k_completed(p) ? nvk / 2 - vek : 1 - vek;
  }
  if (index < 1 || index > limits::n_eq) return false;
  return k_equiv_minus_k(p)[static_cast<std::size_t>(index)] == 1;
}

// ---- symmetry-mode link ----

struct Mode_Link {
  // Phase 0 means that no link was found. The two vectors are filled in step, so one index serves
  // for the position and the label of an atom.
  int phase = 0;
  std::vector<std::array<float, 3>> positions;
  std::vector<rt::FixedText<6>> labels;
};

// The phase number as the link tag writes it: one digit below 10, two from
// 10 on, in seven characters ("magph1 ").
std::string link_tag(int p) {
  // The blank that pads a one-digit number is part of the search text: it keeps the tag of phase 2
  // from matching a name that carries "magph21".
  const std::string digits = p <= 9 ? rt::fmt("(i1)", p) : rt::fmt("(i2)", p);
  return rt::ftext(7, "magph" + digits);
}

// The symmetry-mode phase whose name carries the tag of magnetic phase p,
// with the positions of its atoms displaced by the mode amplitudes.
Mode_Link find_mode_link(int p) {
  Mode_Link link;
  // Just earlier phases are searched, so phase 1 can have no link.
  if (!atom_state.modes_present || p <= 1) return link;
  const std::string tag = link_tag(p);
  for (int k = 1; k < p; ++k) {
    const int nat = phase_control.nat(k);
    const int offset = atoms_before(k);
    // The name alone is not enough, as the phase must also have a jbt of 6 or -6. The first match
    // ends the search.
    if (std::abs(phase_control.jbt(k)) == 6 && phase_texts.name(k).view().find(tag) != std::string_view::npos) {
      link.phase = k;
      const int modes = std::clamp(atom_state.n_vector_modes(k), 0, std::max(atom_state.pol_rows, 0));
      for (int a = 1; a <= nat; ++a) {
        const int atom = offset + a;
        const rt::FixedText<6> label = atom_texts.label[atom - 1];
        std::array<float, 3> x{atom_parameters.value(atom, 1), atom_parameters.value(atom, 2),
                               atom_parameters.value(atom, 3)};
        for (int r = 1; r <= modes; ++r) {
          // The index is the 1-based place of row r in a table stored phase after phase: with 10
          // rows per phase, row 3 of phase 2 is entry 13. The test stops the loop before it reads
          // past the stored entries.
          if (static_cast<std::size_t>((k - 1) * atom_state.pol_rows + r) > atom_state.pol_vectors.size()) break;
          const Pol_Vector& v = atom_state.pol_vector(r, k);
          if (v.atm.view() != label.view()) continue;
          // The mode number selects the amplitude among the parameters of the phase in pattern 1;
          // a slot outside 1 to mpar counts as amplitude 0 and leaves the position as it is.
          const int slot = 97 + v.nm;
          const float amplitude =
              (slot >= 1 && slot <= limits::mpar) ? phase_pattern_parameters.value(k, slot, 1) : 0.0f;
          // The contributions of all modes that name this atom add up in the local copy x, so the
          // parameters of the symmetry-mode phase itself are not changed.
          for (std::size_t c = 0; c < 3; ++c) x[c] += v.coeff * v.v[c] * amplitude;
        }
        link.positions.push_back(x);
        link.labels.push_back(label);
      }
      return link;
    }
  }
  return link;
}

// ---- range rules ----

float turn(float x) { return std::fmod(x, 360.0f); }

// Called after slot s has been shifted, and writes through references into the atom's parameters.
// Slots that are not refined are not passed in, yet the lower bounds on slots 6 and 7 act
// whichever slot s is.
void range_rules(int p, int a, int s, int spherical) {
  auto v = [a](int slot) -> float& { return atom_parameters.value(a, slot); };
  const int jbt = phase_control.jbt(p);
  if (phase_control.hel(p) == 2) {
    // Any magnitude below the bound becomes the positive bound, so a small negative value changes
    // its sign: -0.00005 turns into 0.0001.
    if (std::fabs(v(6)) < 0.0001f) v(6) = 0.0001f;
    if (std::fabs(v(7)) < 0.0001f) v(7) = 0.0001f;
    // The remainder keeps the sign of the angle: 370 becomes 10 and -370 becomes -10, not 350.
    if (s >= 8 && s <= 10) v(s) = turn(v(s));
    return;
  }
  // Slots 6 and 9 are the lengths of the real and imaginary parts and slot 12 is the phase in
  // turns, so none of these may be reduced by 360.
  if (spherical == 1 && s > 6 && s != 9 && s != 12) v(s) = turn(v(s));
  const auto phase_rule = [&] {
    // Whole turns are dropped and the sign is kept: 1.25 becomes 0.25 and -1.25 becomes -0.25.
    if (s == 12) v(12) = v(12) - std::trunc(v(12));
  };
  if (jbt < 0) {
    if (std::fabs(v(6)) < 0.001f) v(6) = 0.001f;
    phase_rule();
  } else if (jbt == 5) {
    // In this form slots 6 and 8 are left unreduced, as is the phase rule for slot 12, which is
    // treated as an angle in degrees here.
    if (s == 7 || s >= 9) v(s) = turn(v(s));
  } else {
    phase_rule();
  }
}

// ---- headings and lines of the Cartesian and spherical forms ----

void cartesian_headings(bool list_out, bool list_sum) {
  if (list_out) {
    out("(/a)", rt::OutList(""));
    out("(a/)", rt::OutList(" => Magnetic moment parameters, shifts, and standard deviations"));
    out("(a)",
        rt::OutList(" Atom        Mx     dMx    sMx     My     dMy    sMy     Mz     dMz    sMz      M         sM "
                    "  MPhas dMPhas sMPhas"));
  }
  if (list_sum) {
    sum("(/a/)", rt::OutList(" ==> MAGNETIC MOMENT PARAMETERS:"));
    sum("(a/)", rt::OutList("  Name     Mx   sMx    My    sMy    Mz    sMz       M    sM     MPhas   sMPhas"));
  }
}

void spherical_headings(bool list_out, bool list_sum) {
  if (!list_out) return;
  out("(/a)", rt::OutList(""));
  out("(a/)", rt::OutList(" => Magnetic moment parameters, shifts, and standard deviations"));
  out("(a)", rt::OutList(" Atom         Mom     dMo     sMo      Ph      dPh     sPh     Tet      dTe     sTe   MPhas "
                         "dMPhas sMPhas "));
  if (list_sum) {
    sum("(/a/)", rt::OutList(" ==> MAGNETIC MOMENT PARAMETERS:"));
    sum("(a)", rt::OutList("  Name        Mom     sMo     Phi     sPhi     Tet     sTet     MPhas   sMPhas"));
    sum("(a/)", rt::OutList("          Mx      sMx      My      sMy      Mz      sMz"));
  }
}

// The parameters are components along the cell axes, so the length and its deviation are worked
// out first and then shared by all the listings. The real part is always in slots 6 to 8, the
// imaginary one in 9 to 11.
void cartesian_atom(int p, int a, const std::array<float, 3>& cosines, bool list_out, bool list_sum) {
  const auto& w = magnetic_atom_work;
  const cm::Cell_Type& cell = phase_cells(p);
  auto v = [a](int slot) { return atom_parameters.value(a, slot); };
  bool negative = false;
  const Moment_Length real =
      cartesian_moment_length(cell, cosines, {v(6), v(7), v(8)}, slot_covariance(a, 6), &negative);
  // The warning concerns the variance of the length, not the moment itself; the listing goes on
  // with the absolute value of that variance.
  if (negative) window_message_writer(" Something is going wrong in magnetic moment!");
  // The imaginary part needs both a second line of atom parameters and a vector that is not
  // equivalent to its negative.
  const bool imaginary = phase_control.atom_lines(p) == 2 && !real_vector(p, a);
  Moment_Length imag;
  if (imaginary) imag = cartesian_moment_length(cell, cosines, {v(9), v(10), v(11)}, slot_covariance(a, 9));
  const std::string label = atom_texts.label[a - 1].str();
  const bool rpa_on = list_sum && run_control.rpa > 0;

  if (list_sum) {
    rt::OutList l(label);
    // Scaling by 1000 fits the three decimals of the value: a deviation of 0.0127 appears as 12.
    // The length and phase have four decimals and are scaled by 10000.
    for (int s = 6; s <= 8; ++s) l.add(v(s)).add(truncated(1000.0f * w.sigma[static_cast<std::size_t>(s)]));
    l.add(real.length).add(truncated(10000.0f * real.sigma)).add(v(12)).add(truncated(10000.0f * w.sigma[12]));
    sum("(1x,a,1x,3(f7.3,'(',i3,')',1x),2x,f7.4,'(',i4,')',3x,f7.4,'(',i4,')')", l);
  }
  if (rpa_on) {
    rpa("(2a,5f10.5)", rt::OutList("MOMR ", label, v(6), v(7), v(8), real.length, v(12)));
    rpa("(a,5f10.5)", rt::OutList("SIGM     ", w.sigma[6], w.sigma[7], w.sigma[8], real.sigma, w.sigma[12]));
  }
  if (list_out) {
    rt::OutList l(label);
    for (std::size_t s = 6; s <= 8; ++s) l.add(v(static_cast<int>(s))).add(w.shift[s]).add(w.sigma[s]);
    l.add(real.length).add(real.sigma).add(v(12)).add(w.shift[12]).add(w.sigma[12]);
    out("(1x,a,2x,3(3f7.3,1x),f8.4,1x,f8.4,1x,3f7.4)", l);
  }
  // All output below belongs to the imaginary part, so an atom without one ends here.
  if (!imaginary) return;
  if (list_sum) {
    rt::OutList l;
    for (int s = 9; s <= 11; ++s) l.add(v(s)).add(truncated(1000.0f * w.sigma[static_cast<std::size_t>(s)]));
    l.add(imag.length).add(truncated(10000.0f * imag.sigma)).add("-> Imag. components");
    sum("(6x,3(f7.3,'(',i3,')',1x),2x,f7.4,'(',i4,')',a)", l);
  }
  if (rpa_on) {
    rpa("(2a,4f10.5)", rt::OutList("MOMI ", label, v(9), v(10), v(11), imag.length));
    rpa("(a,4f10.5)", rt::OutList("SIGM     ", w.sigma[9], w.sigma[10], w.sigma[11], imag.sigma));
  }
  if (list_out) {
    rt::OutList l;
    for (std::size_t s = 9; s <= 11; ++s) l.add(v(static_cast<int>(s))).add(w.shift[s]).add(w.sigma[s]);
    l.add(imag.length).add(imag.sigma).add(v(12)).add(w.shift[12]).add(w.sigma[12]).add("-> Imaginary components");
    out("(9x,3(3f7.3,1x),f8.4,1x,f8.4,1x,3f7.4,a)", l);
  }
}

// Here the parameters already are length, phi and theta, so the quantities derived are the
// components along the cell axes, the reverse of cartesian_atom.
void spherical_atom(int p, int a, bool list_out, bool list_sum) {
  const auto& w = magnetic_atom_work;
  auto v = [a](int slot) { return atom_parameters.value(a, slot); };
  const bool imaginary = phase_control.atom_lines(p) == 2 && !real_vector(p, a);
  const std::string label = atom_texts.label[a - 1].str();
  const bool rpa_on = list_sum && run_control.rpa > 0;
  Moment_Components real, imag;
  // The components appear in the summary alone, so they are not computed without it. The
  // covariance slots must follow the argument order: length, phi, theta.
  if (list_sum) {
    const cm::Cell_Type& cell = phase_cells(p);
    real = spherical_moment_components(cell, v(6), v(7), v(8), slot_covariance(a, 6));
    if (imaginary) imag = spherical_moment_components(cell, v(9), v(10), v(11), slot_covariance(a, 9));
  }
  // Values and deviations alternate, to suit the format groups of a number followed by a number in
  // brackets.
  auto components = [](const Moment_Components& c, rt::OutList& l) {
    for (std::size_t i = 0; i < 3; ++i) l.add(c.value[i]).add(c.sigma[i]);
  };
  if (list_out) {
    rt::OutList l(label);
    for (std::size_t s = 6; s <= 8; ++s) l.add(v(static_cast<int>(s))).add(w.shift[s]).add(w.sigma[s]);
    l.add(v(12)).add(w.shift[12]).add(w.sigma[12]);
    out("(1x,a,2x,3(3f8.3,1x),3f7.4)", l);
  }
  if (list_sum) {
    rt::OutList l(label);
    for (std::size_t s = 6; s <= 8; ++s) l.add(v(static_cast<int>(s))).add(w.sigma[s]);
    l.add(v(12)).add(truncated(10000.0f * w.sigma[12]));
    sum("(1x,a,1x,3(f8.3,'(',f6.3,')',1x),2x,f7.4,'(',i4,')')", l);
  }
  if (rpa_on) {
    rpa("(2a,4f10.5)", rt::OutList("SPHR ", label, v(6), v(7), v(8), v(12)));
    rpa("(a,4f10.5)", rt::OutList("SIGM     ", w.sigma[6], w.sigma[7], w.sigma[8], w.sigma[12]));
  }
  if (list_sum) {
    rt::OutList l;
    components(real, l);
    sum("(6x,3(f8.3,'(',f6.3,')',1x))", l);
  }
  if (!imaginary) return;
  if (list_out) {
    rt::OutList l;
    for (std::size_t s = 9; s <= 11; ++s) l.add(v(static_cast<int>(s))).add(w.shift[s]).add(w.sigma[s]);
    l.add("-> Imaginary components");
    out("(9x,3(3f8.3,1x),a)", l);
  }
  if (list_sum) {
    rt::OutList l;
    for (std::size_t s = 9; s <= 11; ++s) l.add(v(static_cast<int>(s))).add(w.sigma[s]);
    l.add("-> Imag. components");
    sum("(8x,3(f8.3,'(',f6.3,')',1x),a)", l);
  }
  if (rpa_on) {
    rpa("(2a,3f10.5)", rt::OutList("SPHI ", label, v(9), v(10), v(11)));
    rpa("(a,3f10.5)", rt::OutList("SIGM     ", w.sigma[9], w.sigma[10], w.sigma[11]));
  }
  if (list_sum) {
    rt::OutList l;
    components(imag, l);
    l.add("-> Imag. components");
    sum("(6x,3(f8.3,'(',f6.3,')',1x),a)", l);
    sum("(a)", rt::OutList(""));
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Domain populations
// ---------------------------------------------------------------------------

void apply_domain_shifts(int phase, int& out_of_limit_count, bool list_out, bool list_sum) {
  // The index counts from 1, and a phase without a domain set leaves here, before the work record
  // is cleared.
  const int index = phase_control.magdom_index(phase);
  if (index < 1 || index > static_cast<int>(magdom.size())) return;
  Magdom_Type& set = magdom(index);
  auto& w = domain_work;
  // The listing prints shifts and deviations for each domain, so entries without a solved
  // parameter must read 0 and not the figures of an earlier phase.
  w = Domain_Work{};
  const int nd = std::clamp(set.count, 0, limits::max_domains);
  for (int i = 1; i <= nd; ++i) {
    for (int j = 1; j <= 2; ++j) {
      const std::size_t di = static_cast<std::size_t>(i - 1), dj = static_cast<std::size_t>(j - 1);
      const float number = set.number[di][dj];
      // Parameter numbers are stored as floats here. The range is tested before the cast because
      // converting a NaN or an oversized float to int is undefined.
      const int n = (number >= 1.0f && number < 2.0e9f) ? solved_number(static_cast<int>(number)) : 0;
      if (n == 0) continue;
      const float m = set.code[di][dj];
      float& pop = set.pop[di][dj];
      // The listed standard deviation is that of the population whatever
      // the sign of its multiplier.
      w.sigma[di][dj] = std::sqrt(std::fabs(rjac_at(n, n))) * std::fabs(m);
      // The shift is the solution element scaled by r_pr and the multiplier: 0.5 x 0.08 x 1 gives
      // 0.04.
      w.shift[di][dj] = run_control.r_pr * vx(n) * m;
      shifted(pop, w.shift[di][dj], m, n, out_of_limit_count);
      // Recording comes after the shift so that the new population is the value noted.
      record_parameter(n, m, pop, w.sigma[di][dj], w.shift[di][dj]);
    }
  }
  // The populations sum to one through the last one, whose standard
  // deviation is that of minus the sum of the others from the covariance
  // matrix (it was listed as 0).
  if (nd >= 1) {
    float total = 0.0f;
    std::vector<std::pair<int, double>> closure;
    // Besides returning the population, each call appends its parameter to the closure sum with
    // the sign reversed, since the last population falls as the others rise. Calling it twice for
    // one population would count its variance twice.
    auto take = [&](int i, int j) {
      const std::size_t di = static_cast<std::size_t>(i - 1), dj = static_cast<std::size_t>(j - 1);
      const float number = set.number[di][dj];
      const int n = (number >= 1.0f && number < 2.0e9f) ? solved_number(static_cast<int>(number)) : 0;
      if (n != 0) closure.push_back({n, -double(set.code[di][dj])});
      return set.pop[di][dj];
    };
    const std::size_t last = static_cast<std::size_t>(nd - 1);
    if (!set.two_components) {
      for (int i = 1; i < nd; ++i) total += take(i, 1);
      // This replaces whatever the loop above left in the last population, so it must follow all
      // the shifts. Three domains with 0.3 and 0.5 in the first two give 0.2 for the third; a
      // single domain gets 1.
      set.pop[last][0] = 1.0f - total;
      w.sigma[last][0] = static_cast<float>(std::sqrt(linear_combination_variance(closure)));
    } else {
      // With two components one sum runs over both sets, and the second population of the last
      // domain is the dependent one. For two domains that is 1 minus the other three.
      for (int i = 1; i <= nd; ++i) total += take(i, 1);
      float second = 0.0f;
      for (int i = 1; i < nd; ++i) second += take(i, 2);
      set.pop[last][1] = 1.0f - total - second;
      w.sigma[last][1] = static_cast<float>(std::sqrt(linear_combination_variance(closure)));
    }
  }
  if (list_out) {
    out("(//a/)", rt::OutList(" ==>  MAGNETIC DOMAIN POPULATIONS (value, shift, sigma): "));
    for (int i = 1; i <= nd; ++i) {
      const std::size_t di = static_cast<std::size_t>(i - 1);
      out("(a,i2,a,3f12.5)", rt::OutList("      Domain #", i, " Pop:", set.pop[di][0], w.shift[di][0], w.sigma[di][0]));
      if (set.two_components)
        out("(a,i2,a,3f12.5)",
            rt::OutList(" Chir-Domain #", i, " Pop:", set.pop[di][1], w.shift[di][1], w.sigma[di][1]));
    }
    out("(a)", rt::OutList(" "));
  }
  if (list_sum) {
    sum("(//a/)", rt::OutList(" ==>  MAGNETIC DOMAIN POPULATIONS (value, sigma): "));
    for (int i = 1; i <= nd; ++i) {
      const std::size_t di = static_cast<std::size_t>(i - 1);
      sum("(a,i2,a,2f12.5)", rt::OutList("      Domain #", i, " Pop:", set.pop[di][0], w.sigma[di][0]));
      if (set.two_components)
        sum("(a,i2,a,2f12.5)", rt::OutList(" Chir-Domain #", i, " Pop:", set.pop[di][1], w.sigma[di][1]));
    }
    sum("(a)", rt::OutList(" "));
  }
}

// ---------------------------------------------------------------------------
// Moments
// ---------------------------------------------------------------------------

Magnetic_Form magnetic_form(int phase) {
  // The order of the tests sets the precedence: a jbt of 5 or -5 wins over hel, and hel over isy.
  // The sign of jbt separates spherical from Cartesian just for the phases that pass all three.
  const int jbt = phase_control.jbt(phase);
  if (std::abs(jbt) == 5) return Magnetic_Form::user_defined;
  if (phase_control.hel(phase) == 2) return Magnetic_Form::helical;
  if (phase_control.isy(phase) == -2) return Magnetic_Form::basis;
  return jbt < 0 ? Magnetic_Form::spherical : Magnetic_Form::cartesian;
}

// The length comes from the orthogonalised vector and its deviation from the metric form with the
// cosines. In an orthogonal cell (3, 4, 0) has length 5, and independent variances of 0.01 give a
// deviation of 0.1.
Moment_Length cartesian_moment_length(const cm::Cell_Type& cell, const std::array<float, 3>& cosines,
                                      const std::array<float, 3>& m, const Cov3& cov, bool* negative_variance) {
  if (negative_variance != nullptr) *negative_variance = false;
  Moment_Length r;
  // Components in moment units are divided by the cell edges because the matrix expects fractional
  // coordinates; the edges must not be zero.
  const float f[3] = {m[0] / cell.lengths(1), m[1] / cell.lengths(2), m[2] / cell.lengths(3)};
  float u2 = 0.0f;
  for (int i = 1; i <= 3; ++i) {
    const float ui = cell.Cr_Orth_cel(i, 1) * f[0] + cell.Cr_Orth_cel(i, 2) * f[1] + cell.Cr_Orth_cel(i, 3) * f[2];
    u2 += ui * ui;
  }
  r.length = std::sqrt(u2);
  const float ca = cosines[0], cb = cosines[1], cg = cosines[2];
  // These are half the derivatives of the squared length. Dividing by the length turns them into
  // the derivatives of the length itself, which is why the deviation is divided by it below.
  const float g[3] = {m[0] + m[1] * cg + m[2] * cb, m[0] * cg + m[1] + m[2] * ca, m[0] * cb + m[1] * ca + m[2]};
  float var = 0.0f;
  for (std::size_t k = 0; k < 3; ++k)
    for (std::size_t l = 0; l < 3; ++l) var += g[k] * cov[k][l] * g[l];
  // Rounding or a covariance that is not positive can make the sum negative; the caller is told if
  // it passed a flag, and the square root gets the absolute value.
  if (var < 0.0f) {
    if (negative_variance != nullptr) *negative_variance = true;
    var = std::fabs(var);
  }
  // A vanishing moment has no defined derivative of its length, so both figures are returned as 0
  // instead of dividing by it.
  if (r.length < 1.0e-12f) return Moment_Length{};
  r.sigma = std::sqrt(var) / r.length;
  return r;
}

Moment_Components spherical_moment_components(const cm::Cell_Type& cell, float length, float phi, float theta,
                                              const Cov3& cov) {
  constexpr float d = 0.017453292f;
  const float st = std::sin(theta * d), ct = std::cos(theta * d);
  const float sp = std::sin(phi * d), cp = std::cos(phi * d);
  const float u[3] = {length * st * cp, length * st * sp, length * ct};
  // The angles and their covariance are in degrees, so each derivative with respect to an angle
  // carries the factor d. The three derivative vectors must stay in the slot order length, phi,
  // theta.
  const float uphi[3] = {d * length * (-st * sp), d * length * st * cp, 0.0f};
  const float uthe[3] = {d * length * ct * cp, d * length * ct * sp, -d * length * st};
  const auto& o = cell.Orth_Cr_cel;
  Moment_Components r;
  for (int i = 1; i <= 3; ++i) {
    const float ai = cell.lengths(i);
    auto row = [&](const float* x) { return o(i, 1) * x[0] + o(i, 2) * x[1] + o(i, 3) * x[2]; };
    // Multiplying by the cell edge undoes the fractional scale of the matrix, the counterpart of
    // the division in cartesian_moment_length.
    const float mi = ai * row(u);
    // The component is proportional to the length, so its derivative is the component divided by
    // the length; for a length near zero this term is set to 0 to avoid the division.
    const float j[3] = {std::fabs(length) < 1.0e-12f ? 0.0f : mi / length, ai * row(uphi), ai * row(uthe)};
    float var = 0.0f;
    for (std::size_t k = 0; k < 3; ++k)
      for (std::size_t l = 0; l < 3; ++l) var += j[k] * cov[k][l] * j[l];
    r.value[i - 1] = mi;
    r.sigma[i - 1] = std::sqrt(std::fabs(var));
  }
  return r;
}

// Rewrites one imaginary parameter so that the real and imaginary parts are perpendicular: the
// third component for jbt 1, the angles for jbt -1. Where no answer exists the stored value stays.
void orthogonal_imaginary_part(int phase, int a, const std::array<float, 3>& cosines) {
  auto v = [a](int slot) -> float& { return atom_parameters.value(a, slot); };
  const int jbt = phase_control.jbt(phase);
  if (jbt == 1 && atom_parameters.number(a, 8) != 0) {
    const float ca = cosines[0], cb = cosines[1], cg = cosines[2];
    const float rx = v(6), ry = v(7), rz = v(8), ix = v(9), iy = v(10);
    const float divisor = rz + rx * cb + ry * ca;
    // A divisor that is zero but for the rounding of the cosines (a real
    // part in the a-b plane of an orthogonal cell) has no answer either.
    if (std::fabs(divisor) <= 1.0e-6f * (std::fabs(rx) + std::fabs(ry) + std::fabs(rz))) return;
    // This is the scalar product of the two parts in the cell metric, set to zero and solved for
    // the third imaginary component. In an orthogonal cell, a real part (1, 0, 2) with imaginary x
    // = 4 gives -2, since 4 - 4 = 0.
    const float iz = -(rx * ix + ry * iy + (rx * iy + ry * ix) * cg + (ix * cb + iy * ca) * rz) / divisor;
    if (std::isfinite(iz)) v(11) = iz;
  } else if (jbt == -1 && atom_parameters.number(a, 7) != 0) {
    const float theta_r = v(8), theta_i = v(11);
    // With the polar angles more than 90 degrees apart, no phi makes the parts perpendicular. The
    // imaginary part then takes the same phi and a theta 90 degrees further on: 30 and 130 become
    // 30 and 120.
    if (std::fabs(theta_r - theta_i) > 90.0f) {
      v(10) = v(7);
      v(11) = theta_r + 90.0f;
      return;
    }
    constexpr float d = 0.017453292f;
    const float sr = std::sin(theta_r * d), si = std::sin(theta_i * d);
    if (sr == 0.0f || si == 0.0f) return;
    // Perpendicular directions require the cosine of the phi difference to be minus the product of
    // the two cotangents. For both thetas at 60 degrees it is -1/3, so the imaginary phi lies
    // about 109.5 degrees beyond the real one.
    const float arg = -(std::cos(theta_r * d) / sr) * (std::cos(theta_i * d) / si);
    // Outside this range no angle solves the condition; the negated form also turns away a NaN.
    if (!(arg >= -1.0f && arg <= 1.0f)) return;
    v(10) = v(7) + std::acos(arg) / d;
  }
}

void apply_magnetic_shifts(int atom_count, int phase, int offset, int& out_of_limit_count, int spherical, bool list_out,
                           bool list_sum, std::vector<Logical_Byte>& recorded) {
  (void)recorded;  // the recording rule keeps its flags in shift_call
  const int p = phase;
  // 1. Domain populations.
  apply_domain_shifts(p, out_of_limit_count, list_out, list_sum);

  // 2. Headings.
  const Magnetic_Form form = magnetic_form(p);
  // The other forms have no use for slots 13 to 15, so parameters there are neither shifted nor
  // recorded.
  const int last_slot = (form == Magnetic_Form::user_defined || form == Magnetic_Form::basis) ? 15 : 12;
  if (form == Magnetic_Form::cartesian) cartesian_headings(list_out, list_sum);
  else if (form == Magnetic_Form::spherical)
    spherical_headings(list_out, list_sum);
  else
    magnetic_form_headings(p, form, list_out, list_sum);

  // 3. Positions of a linked symmetry-mode phase.
  const Mode_Link link = find_mode_link(p);

  // 4. The atoms.
  auto& w = magnetic_atom_work;
  // Atoms are numbered through all phases, and offset is the number of atoms before this phase.
  for (int a = offset + 1; a <= offset + atom_count; ++a) {
    const int nt = atom_texts.n_t[a - 1];
    // Atoms of these two types get no shifts and no lines, and are not moved to linked positions
    // either.
    if (nt == 0 || nt == 2) continue;
    if (link.phase != 0) {
      // Atoms are paired by label, not by order, and the first equal label is taken. An atom
      // without a partner keeps its own position.
      for (std::size_t b = 0; b < link.labels.size(); ++b) {
        if (link.labels[b].view() != atom_texts.label[a - 1].view()) continue;
        for (int c = 1; c <= 3; ++c) atom_parameters.value(a, c) = link.positions[b][c - 1];
        break;
      }
    }
    // The listing functions read this record, so without the reset an unrefined slot would show
    // the shift and deviation of the previous atom.
    w = Magnetic_Atom_Work{};
    for (int s = 6; s <= last_slot; ++s) {
      const int n = solved_number(atom_parameters.number(a, s));
      if (n == 0) continue;
      const float m = atom_parameters.code(a, s);
      float& value = atom_parameters.value(a, s);
      const auto ss = static_cast<std::size_t>(s);
      w.sigma[ss] = std::sqrt(std::fabs(rjac_at(n, n))) * std::fabs(m);
      w.shift[ss] = run_control.r_at * vx(n) * m;
      // The reference value points at the stored parameter, so the change made by range_rules is
      // seen by record_parameter. The order matters: recording sooner would note a value from
      // before the range rule.
      shifted(value, w.shift[ss], m, n, out_of_limit_count);
      range_rules(p, a, s, spherical);
      record_parameter(n, m, value, w.sigma[ss], w.shift[ss]);
    }
    // The continue statements act on the atom loop, so these three forms skip the orthogonality
    // step and the moment calculations below.
    switch (form) {
      case Magnetic_Form::user_defined: list_user_defined_atom(a, list_out, list_sum); continue;
      case Magnetic_Form::helical: list_helical_atom(a, list_out, list_sum); continue;
      case Magnetic_Form::basis: list_basis_atom(a, list_out, list_sum); continue;
      default: break;
    }
    const std::array<float, 3> cosines = cell_cosines(p);
    // Runs after all slots of the atom are shifted, because it uses several of them, and before
    // the listing, so that the adjusted values are printed.
    if (phase_control.hel(p) == 1 && phase_control.isy(p) != -2) orthogonal_imaginary_part(p, a, cosines);
    if (form == Magnetic_Form::cartesian) cartesian_atom(p, a, cosines, list_out, list_sum);
    else
      spherical_atom(p, a, list_out, list_sum);
  }

  // 5. Moment restraints.
  list_moment_restraints(p, list_out, list_sum);
}

// Takes the flags and the limit counter from shift_call, which must be set up beforehand. A
// negative jbt is passed on as spherical = 1, which turns on the angle reduction in range_rules.
void apply_magnetic_shifts_of_phase(int phase) {
  auto& sc = shift_call;
  apply_magnetic_shifts(phase_control.nat(phase), phase, atoms_before(phase), sc.out_of_limit_count,
                        phase_control.jbt(phase) < 0 ? 1 : 0, sc.list_out, sc.list_sum, sc.recorded);
}

}  // namespace tessaro
