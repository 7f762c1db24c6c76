// Agreement factors of a phase in an integrated-intensity pattern: the
// calculated observables of the cycle gathered into observation groups,
// weighted and summed into RF2, RF2w, RF and Chi2 (with the fundamental
// and satellite split and the flipping-ratio factors), and in the listing
// mode the reflection listing, the reflection profile file, the
// flipping-ratio reflection file, the bad-reflection list and the Fourier
// structure factors; a run without observations rewrites its file of
// calculated intensities in every call.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/cycles/intensity_refinement.h"
#include "refinement/cycles/lsq_cycles.h"
#include "refinement/refinement_arrays.h"
#include "refinement/reflections/reflection_lists.h"
#include "refinement/run_files.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_setup_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/reflection_state.h"
#include "refinement/state/tail_state.h"
#include "refinement/structure_factors/special_form_factors.h"

namespace tessaro {

namespace {
// Walks one phase's block of reflections from its highest index to its lowest, summing calculated
// values until a reflection closes a group, then compares the group's total with its observation.
// The differences are weighted and summed, turned into factors after the loop, and left in the
// shared agreement state and the per-phase arrays. Two values pass from call to call: the stored
// Chi2 can scale the next call's weights, and the largest weighted difference found with mode 0
// sets the bad-reflection threshold of a later call with mode 1. The helpers open and lay out the
// files, so in listing mode their units must be open before the loop starts.
constexpr int out_unit = 7, sum_unit = 8, fourier_unit = 9, flip_unit = 10, int_unit = 15, prf_unit = 17, bad_unit = 77;
constexpr const char* blank_marker = "     ";
constexpr const char* excluded_marker = " Excl";

void put(int unit, std::string_view f, const rt::OutList& items) { rt::write_formatted(unit, f, items); }
void line(int unit, std::string_view text) { rt::write_record(unit, text); }

// Slot 0 stands for no parameter and reads as 0, so a reflection whose code maps to slot 0 gets a
// zero scale and adds nothing to its group.
float pp(int phi, int slot, int p) { return slot == 0 ? 0.0f : phase_pattern_parameters.value(phi, slot, p); }

// Without the optional text array the result is two blanks, which trim to nothing, so callers can
// append it without a test of their own.
std::string extra_text(int i, int p) {
  if (!extrasxinfo.allocated()) return "  ";
  return "  " + std::string(rt::trim(extrasxinfo(i, p).view()));
}

// The entries of one group for the Fourier file.
struct Fourier_Entry {
  int h = 0, k = 0, l = 0;
  // The phase is kept in degrees; fo is the observed amplitude given to this member and sigma its
  // uncertainty, both on the scale of fc.
  float a = 0.0f, b = 0.0f, fc = 0.0f, fo = 0.0f, phase = 0.0f, sigma = 0.0f, s = 0.0f;
};

void write_fourier_entries(int fou, const std::vector<Fourier_Entry>& entries) {
  for (const Fourier_Entry& e : entries) {
    // The sign of fou does not change the layout, and a value whose size is outside 1 to 5 writes
    // nothing.
    switch (std::abs(fou)) {
      case 1: put(fourier_unit, "(3i5,4f10.4)", rt::OutList(e.h, e.k, e.l, e.fc, e.phase, e.fo, e.sigma)); break;
      case 2: put(fourier_unit, "(3i4,2f8.2)", rt::OutList(e.h, e.k, e.l, e.fo, e.sigma)); break;
      case 3: put(fourier_unit, "(3i4,3f10.4,f8.5)", rt::OutList(e.h, e.k, e.l, e.a, e.b, e.fo, e.s)); break;
      case 4: put(fourier_unit, "(3i4,3f12.4)", rt::OutList(e.h, e.k, e.l, e.fo, e.fc, e.phase)); break;
      case 5: put(fourier_unit, "(3i4,5f14.6)", rt::OutList(e.h, e.k, e.l, e.fc, e.phase, e.fo, e.sigma, e.s)); break;
      default: break;
    }
  }
}

// One stored entry of the reflection profile file.
struct Profile_Entry {
  // calc is the total of the whole group, except for flipping ratios, where it is the closing
  // reflection's own ratio; dif is the weighted difference, not the plain one.
  float s = 0.0f, obs = 0.0f, calc = 0.0f, sigma = 0.0f, dif = 0.0f;
  int h = 0, k = 0, l = 0, ivk = 0;
  std::string text;
};

void open_profile_file(int p, int phi) {
  // The flag is shared, so it is cleared first: a failure left by an earlier open would otherwise
  // be reported as a failure of this one.
  io_error = false;
  open_run_file(11, p, -phi);
  if (io_error) stop_warning_box(rt::trim(io_error_message), 1);
  const std::string& title = control_file_head.title;
  // A title that starts with COMM loses those four characters; rt::sub counts from 1, so position
  // 5 is the first character kept.
  if (title.size() >= 4 && title.compare(0, 4, "COMM") == 0)
    line(prf_unit, rt::trim(rt::sub(title, 5, static_cast<int>(title.size()))));
  else
    line(prf_unit, rt::trim(title));
  line(prf_unit,
       " Sinthet/lamb       Gobs        Gcal      Sigma     DIF/Sigma  h   k   l   iv"
       "        Additional information            ");
}

void write_profile_file(std::vector<Profile_Entry>& entries, bool flipping) {
  // Indices are sorted in place of the entries, which spares moving their strings. The stable sort
  // keeps entries of equal s in the order the reflection loop stored them.
  std::vector<std::size_t> order(entries.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return entries[a].s < entries[b].s; });
  // Flipping ratios get six decimals, where intensities get two.
  const char* f = flipping ? "(f12.5,4f12.6,3i4,i5,a)" : "(f12.5,4f12.2,3i4,i5,a)";
  for (std::size_t j : order) {
    const Profile_Entry& e = entries[j];
    put(prf_unit, f, rt::OutList(e.s, e.obs, e.calc, e.sigma, e.dif, e.h, e.k, e.l, e.ivk, rt::trim(e.text)));
  }
}

void open_bad_reflection_file() {
  const std::string name = std::string(rt::trim(run_identity.file_code)) + "_bad_refl.hkl";
  rt::OpenOptions o;
  o.status = rt::OpenStatus::unknown;
  rt::open_unit(bad_unit, name, o);
  line(bad_unit, "  LIST OF REFLECTIONS WITH DELTA/SIGMA > 0.60*max(DELTA/SIGMA)");
  line(bad_unit, "  ------------------------------------------------------------");
  line(bad_unit, "  => PCR-file:" + std::string(rt::trim(run_identity.file_code)) + ".pcr");
  line(bad_unit, "  => F2cal= scale*Corr*F2");
  line(bad_unit, "   h   k   l ivk   cod      F2obs         F2cal       Dif/sig   ");
}

void write_flipping_header(int unit) {
  line(unit, " => Flipping Ratios (I+/I-):");
  line(unit,
       "   h   k   l ivk   cod  (I+/I-)obs  (I+/I-)cal    Dif/sig      Nucl(A)     Nucl(B)"
       "      Mag(A)      Mag(B)   Extinction(y)     Sinthet/lamb    q2=sin^2(alpha)");
}

// The file of calculated intensities of a run without observations; the
// records of phase phi are those of its own block.
void write_calculated_intensity_file(int p, int phi, const Intensity_Block& b) {
  // The unit is closed before it is opened again with replace, so each call leaves a whole new
  // file instead of adding to the last one.
  rt::close_unit(int_unit);
  rt::OpenOptions o;
  o.status = rt::OpenStatus::replace;
  o.action = rt::OpenAction::write;
  o.position = rt::OpenPosition::rewind;
  rt::open_unit(int_unit, std::string(rt::trim(run_identity.file_code)) + ".int", o);
  const int nvk = phase_control.nvk(phi);
  line(int_unit, rt::trim(control_file_head.title));
  // The record layout of the satellite list: h k l ivk, value, sigma, code,
  // extinction and q, then the indices with the propagation vector.
  const char* record_format = nvk != 0 ? "(4i4,2f13.4,i3,2f14.4,4x,3f9.4)" : "(3i4,2f13.4,i3,2f8.4)";
  line(int_unit, nvk != 0 ? "(4i4,2f13.4,i3,2f14.4,4x,3f9.4)" : "(3i4,2f13.4,i3,4f8.4)");
  const float lambda = reflection_phases.lambda(phi)(p);
  const int itypdata = reflection_phases.itypdata(phi)(p), ipow = reflection_phases.ipow(phi)(p);
  if (reflection_phases.ub_given(phi)) {
    line(int_unit, "!  Lambda  Itypdata  iPow  polarp  polarm  UB_mat ");
    put(int_unit, "(f8.4,2i8,2f10.5,i5)", rt::OutList(lambda, itypdata, ipow, tail_state.polarp, tail_state.polarm, 1));
    // The matrix is stored by columns, so row r is made of elements r, r+3 and r+6; the second
    // printed line, for example, holds elements 1, 4 and 7.
    const auto& u = reflection_phases.ub(phi);
    for (int r = 0; r < 3; ++r)
      put(int_unit, "(3f9.4)",
          rt::OutList(u[static_cast<std::size_t>(r)], u[static_cast<std::size_t>(r + 3)],
                      u[static_cast<std::size_t>(r + 6)]));
  } else {
    line(int_unit, "!  Lambda  Itypdata  iPow ");
    put(int_unit, "(f8.4,2i8)", rt::OutList(lambda, itypdata, ipow));
  }
  if (nvk != 0) {
    put(int_unit, "(i5)", rt::OutList(nvk));
    for (int v = 1; v <= nvk; ++v)
      put(int_unit, "(i5,3f10.5)",
          rt::OutList(v, propagation_vectors.value(1, v, phi), propagation_vectors.value(2, v, phi),
                      propagation_vectors.value(3, v, phi)));
    line(int_unit, "!  h   k   l nvk      Gcalc   pseudo-sig  Cod Extinction(y) q(=sin^2(gam)");
  } else {
    line(int_unit, "!  h   k   l      Gcalc   pseudo-sig  Cod Extinction(y) q(=sin^2(gam)");
  }
  for (int i = b.last; i >= b.first; --i) {
    // The word packs three indices in eight bits each, offset by 128, so each can run from -128 to
    // 127. For (1, 0, -2) the bytes are 129, 128 and 126, which makes 8487038; taking 128 from
    // each byte gives the indices back. The sign of the stored word is not part of the indices and
    // is dropped first.
    const int m = std::abs(irefs(i, p));
    const int h = ((m >> 16) & 255) - 128, kk = ((m >> 8) & 255) - 128, l = (m & 255) - 128;
    if (nvk != 0) {
      const int ivk = ihkl(i, p);
      float k1 = 0.0f, k2 = 0.0f, k3 = 0.0f;
      // A vector number outside the table, such as 0 for a fundamental reflection, leaves the
      // shift at zero, so the last three columns repeat the plain h k l.
      if (ivk >= 1 && ivk <= limits::n_eq) {
        k1 = propagation_vectors.value(1, ivk, phi);
        k2 = propagation_vectors.value(2, ivk, phi);
        k3 = propagation_vectors.value(3, ivk, phi);
      }
      put(int_unit, record_format,
          rt::OutList(h, kk, l, ivk, fobs(i, p), 0.1f, 1, corr(i, p), gam(i, p), static_cast<float>(h) + k1,
                      static_cast<float>(kk) + k2, static_cast<float>(l) + k3));
    } else if (gam(i, p) > 0.0f && gam(i, p) < 1.0f) {
      put(int_unit, record_format, rt::OutList(h, kk, l, fobs(i, p), 0.1f, 1, corr(i, p), gam(i, p)));
    }
  }
}

}  // namespace

// Carries the uncertainty of an observation o = k*Fo^2 over to Fo: since do = 2*k*Fo*dFo, the
// result is sigma/(2*Fo*k). With sigma 4, fo 10 and k 2 this is 4/40 = 0.1, above the floor of
// 0.001*10 = 0.01. A zero k or a result that is not finite falls back to the floor.
float fourier_amplitude_sigma(float sigma, float fo, float k) {
  const float floor = 0.001f * fo;
  // At |Fo| = 0 the slope of |Fo| in o has no end: the amplitude whose
  // value reaches one sigma stands for it.
  const float s = fo * k != 0.0f ? sigma / (2.0f * fo * k) : k != 0.0f ? std::sqrt(std::fabs(sigma / k)) : 0.0f;
  return std::isfinite(s) ? std::max(floor, std::fabs(s)) : floor;
}

// Mode 1 writes the listing and its files, mode 0 gives the short report and finds the largest
// weighted difference, and other modes compute and store without a report. The return value is
// Chi2. The caller must have the calculated arrays and the observation sums of this phase ready,
// since they are only read here, apart from fobs in a run without observations.
float intensity_agreement_factors(int p, int phi, int mode, int plot) {
  Intensity_Agreement_State& st = intensity_agreement_state;
  auto& rph = reflection_phases;
  const Intensity_Statistics& stats = rph.stats(phi)(p);
  const int maxreflx = run_dimensions.maxreflx, maxpoint = run_dimensions.maxpoint;
  const int cry = run_control.cry;
  const int nd = std::clamp(phase_control.n_domains(phi), 0, 24);
  const int nvk = phase_control.nvk(phi);
  const int itypdata = rph.itypdata(phi)(p), ipow = rph.ipow(phi)(p);
  const bool flipping = itypdata == 2;
  const int iwg = pattern_control.iwg(p);
  const int prf = pattern_control.prf(p), hkl = pattern_control.hkl(p), fou = pattern_control.fou(p);
  const bool plot_points = plotted_each_cycle(p) && pattern_control.ipr(p) >= 0;
  // The Fourier file takes the structure factors of every pattern of
  // integrated intensities, in a single-crystal job or in a powder job.
  const bool fourier_entries = cry != 0 || run_identity.integrated_data(p);
  // A pattern without an entry in the weight table gets a default one, so the case of iwg 3 below
  // can read wg without a check.
  const Wght_Type wg = wght.allocated() && p <= wght.size() ? wght(p) : Wght_Type{};
  const float rmub = phase_state.rmub(phi)(p), rmuc = phase_state.rmuc(phi)(p);
  // Copied now because the same element receives this call's Chi2 at the end; the weights in the
  // loop must all use the value from before the call.
  const float stored_chi2 = rph.correction_factor(phi)(p);
  const bool listing = mode == 1;

  // Entry.
  const std::array<float, 25> f = domain_population_table(phi, p);
  const Intensity_Block b = intensity_block(phi, p);
  st.sum_wo2(phi)(p) = st.sum_wo2_k0(phi)(p) = st.sum_wo2_k1(phi)(p) = 0.0f;
  // Reset with mode 0 alone: a listing call needs the largest difference left by the earlier call
  // to set its threshold.
  if (mode == 0) st.largest_weighted_difference = 0.0f;
  const float x_half = pp(phi, 35, p);
  // A refined half-wavelength parameter switches the contribution on even while its value is still
  // zero.
  const bool half = phase_pattern_parameters.number(phi, 35, p) != 0 || x_half > 0.0001f;
  // These conditions match the branch below that opens the flipping-ratio file, so the loop writes
  // to that unit only when it has been opened here. A change to one needs the same change in the
  // other.
  const bool flip_file = listing && flipping && std::abs(ipow) != 2 && hkl == 2;
  const bool bad_file = listing && cry != 4;
  std::vector<Profile_Entry> profile;

  if (listing) {
    if (prf != 0) open_profile_file(p, phi);
    if (std::abs(fou) > 0 && std::abs(fou) < 3)
      put(fourier_unit, "(a,i3,1x,a30)", rt::OutList(" Phase no.: ", phi, phase_texts.name(phi).view()));
    if (ipow == 2) {
      line(out_unit, " => Ical= scale*j*LP*Corr*F2  (C.W.)");
      line(out_unit,
           "   h   k   l ivk   Mult       Iobs         Ical       Ical(mag)"
           "      Dif/sig        F2cal(Nuc+Mag)        jLP     Sinthet/lamb");
    } else if (ipow == -2) {
      line(out_unit, " => Ical=  j*F2  (T.O.F.)");
      line(out_unit,
           "   h   k   l ivk   Mult       Iobs         Ical       Ical(mag)"
           "      Dif/sig        F2cal(Nuc+Mag)        j      Sinthet/lamb");
    } else if (flipping) {
      write_flipping_header(out_unit);
      if (hkl == 2) {
        open_run_file(8, p, 1);
        write_flipping_header(flip_unit);
      }
    } else {
      line(out_unit, " => F2cal= scale*Corr*F2");
      line(out_unit,
           "   h   k   l ivk   cod      F2obs         F2cal      F2cal(mag)"
           "     Dif/sig   Extinction(y)      Sinthet/lamb  Lambda/2-Contr");
    }
    if (bad_file) open_bad_reflection_file();
  }

  // Sums over the used groups: all, fundamental (0), satellite (1).
  float sum_d[3] = {0, 0, 0}, sum_f[3] = {0, 0, 0}, sum_w[3] = {0, 0, 0};
  // sum_c and first_member belong to the group being gathered and live across loop turns;
  // first_member 0 means that no earlier member has been met.
  float sum_c = 0.0f;
  int first_member = 0;
  int companions = 0, m = 0;
  std::vector<Fourier_Entry> entries;

  // The downward order carries meaning: the open members of a group come at higher indices than
  // the reflection that closes it, and the companion count below relies on the same order.
  for (int i = b.last; i >= b.first; --i) {
    const int word = std::abs(irefs(i, p));
    const int h = ((word >> 16) & 255) - 128, kk = ((word >> 8) & 255) - 128, l = (word & 255) - 128;
    const int ivk = ihkl(i, p);
    const int code = std::abs(icod(i, p));
    // With domains, the common scale in slot 1 is multiplied by the population of the domain named
    // by the code, and a code above 24 gives zero. Without domains, the code selects its own scale
    // slot.
    float s = nd > 0 ? pp(phi, 1, p) * (code <= 24 ? f[static_cast<std::size_t>(code)] : 0.0f)
                     : pp(phi, scale_code_slot(code), p);
    const char* marker = blank_marker;
    float f2cal = 0.0f, f2mag = 0.0f, l2 = 0.0f;
    // A reflection without a code is left out and keeps f2cal at zero, unless the half-wavelength
    // term is on; then its scale is found through iww instead.
    if (icod(i, p) == 0 && !half) {
      marker = excluded_marker;
    } else {
      if (icod(i, p) == 0) s = pp(phi, scale_code_slot(std::abs(iww(i, p))), p);
      // A flipping ratio carries no scale, as in the normal equations.
      if (flipping) s = 1.0f;
      if (half && iww(i, p) != 0) {
        // The companions lie just below the block's own b.total places, in the order the loop
        // meets their owners. With maxreflx 1000 and b.total 200, the first is at 799 and the
        // second at 798. The count must advance for every owner, even when j falls below 1, or all
        // later owners would read a neighbour's value.
        ++companions;
        const int j = maxreflx - b.total - companions;
        if (j >= 1) l2 = s * x_half * corr(j, p) * ff(j, p);
      }
      f2cal = s * corr(i, p) * ff(i, p) + l2;
      // The magnetic part is kept in the last maxreflx rows of bk, so index i is shifted by
      // maxpoint - maxreflx; i = maxreflx lands on row maxpoint.
      f2mag = s * bk(i + maxpoint - maxreflx, p) * corr(i, p);
      // This has to come before the sign of fobs is tested, so that grouping works on the new
      // value. The file of calculated intensities written at the end reads the same array.
      if (cry == 4) fobs(i, p) = f2cal;
    }
    sum_c += f2cal;
    const float sl = refs_at(i, 4, p);

    // A negative observation marks a member whose group goes on, unless ipow is 0, where each
    // reflection stands alone. Observations -1, -1 and 50 with calculated values 10, 15 and 20
    // form one group: sum_c reaches 45 and the difference is 5. The continue skips the reset at
    // the foot of the loop, which is what carries the sum forward.
    if (fobs(i, p) < 0.0f && ipow != 0) {
      if (first_member == 0) first_member = i;
      if (listing) {
        if (std::abs(ipow) == 2)
          put(out_unit, "(4i4,i6,13x,f13.4,f14.4,20x,2f14.4,f14.5,a)",
              rt::OutList(h, kk, l, ivk, mlt(i, p), f2cal, f2mag, ff(i, p), corr(i, p), sl, extra_text(i, p)));
        else
          put(out_unit, "(4i4,i6,13x,f13.4,f14.4,14x,f12.5,a,2f14.5,a)",
              rt::OutList(h, kk, l, ivk, icod(i, p), f2cal, f2mag, corr(i, p), marker, sl, l2, extra_text(i, p)));
      }
      continue;
    }

    // Reflection i closes a group.
    const float o = fobs(i, p), sigma = sigm(i, p);
    float delta = o - sum_c;
    marker = excluded_marker;
    // The whole group is judged by its closing reflection: the observation must reach rmub times
    // its sigma, and that reflection must have a code.
    const bool used = o >= rmub * sigma && icod(i, p) != 0;
    // w is a variance that the squared difference is divided by, not a multiplier. The huge
    // starting value stays for unused groups and keeps the later division defined.
    float q = 1.0f, w = 1.0e20f;
    const int part = ivk == 0 ? 1 : 2;
    if (used) {
      // Groups beyond the rows of y are missing from the plot but still enter the factors.
      if (plot_points && m < y.rows()) {
        ++m;
        y(m, p) = o;
        yc(m, p) = sum_c;
        txv(m, p) = sl;
      }
      // RF compares amplitudes, so roots are taken first: 25 observed against 16 calculated gives
      // |5 - 4| = 1. A negative observation counts as 0 and a negative total by its size, which
      // keeps both roots real.
      const float df = std::fabs(std::sqrt(std::max(o, 0.0f)) - std::sqrt(std::fabs(sum_c)));
      sum_f[0] += df;
      sum_f[part] += df;
      sum_d[0] += std::fabs(delta);
      sum_d[part] += std::fabs(delta);
      switch (iwg) {
        case 1: w = stats.variance; break;
        case 2: {
          // The variance grows by the square of a tenth of t, a mean that counts the calculated
          // value twice. For o = 40 and sum_c = 25, t is 30 and 9 is added to sigma squared.
          const float t = (o + 2.0f * sum_c) / 3.0f;
          w = sigma * sigma + 0.01f * t * t;
          break;
        }
        case 3: {
          const float pv = wg.f * o + (1.0f - wg.f) * sum_c;
          w = sigma * sigma + wg.d + wg.e * sl + (wg.a * pv) * (wg.a * pv) + wg.b * pv;
          // A positive c raises the weight with increasing sl, while a negative c starts it at 0
          // for sl = 0 and lets it rise towards 1. A c within 0.0001 of zero leaves q at 1.
          if (wg.c > 0.0001f) q = std::exp(wg.c * sl * sl);
          else if (wg.c < -0.0001f)
            q = 1.0f - std::exp(wg.c * sl * sl);
          break;
        }
        default: w = sigma * sigma; break;
      }
      // Scaling the variances by the earlier Chi2 pulls the new one towards 1. The lower limit of
      // 0.1 skips a stored value of 0, which would make the variance zero.
      if (rmuc > 0.9f && stored_chi2 > 0.1f) w *= stored_chi2;
      const float wd = q * delta * delta / w;
      sum_w[0] += wd;
      sum_w[part] += wd;
      // A ratio of 1 means no difference between the two beam states, so the weighted denominator
      // for flipping ratios is built from the distance to 1.
      const float ov = flipping ? o - 1.0f : o;
      const float wo = q * ov * ov / w;
      st.sum_wo2(phi)(p) += wo;
      (part == 1 ? st.sum_wo2_k0 : st.sum_wo2_k1)(phi)(p) += wo;
      marker = blank_marker;
    } else {
      delta = 0.0f;
    }
    // The square of dif is the group's term in the weighted sum; an unused group gives exactly 0
    // because its delta was cleared.
    float dif = delta * std::sqrt(q / w);
    if (mode == 0 && std::fabs(dif) > st.largest_weighted_difference) st.largest_weighted_difference = std::fabs(dif);

    if (listing) {
      if (prf != 0 && used)
        profile.push_back(Profile_Entry{sl, o, flipping ? ff(i, p) : sum_c, sigma, dif, h, kk, l, ivk,
                                        std::string(rt::trim(extra_text(i, p))).substr(0, 60)});
      if (ipow == 1) {
        put(out_unit, "(4i4,i6,13x,f13.4,f14.4,14x,f12.5,a,2f14.5)",
            rt::OutList(h, kk, l, ivk, icod(i, p), f2cal, f2mag, corr(i, p), marker, sl, l2));
        put(out_unit, "(22x,2f13.4,14x,f14.4)", rt::OutList(o, sum_c, dif));
      } else if (std::abs(ipow) == 2) {
        put(out_unit, "(4i4,i6,13x,f13.4,f14.4,20x,2f14.4,f14.5)",
            rt::OutList(h, kk, l, ivk, mlt(i, p), f2cal, f2mag, ff(i, p), corr(i, p), sl));
        put(out_unit, "(22x,2f13.4,14x,f14.4,a)", rt::OutList(o, sum_c, dif, marker));
      } else if (flipping) {
        // The listed difference is formed again from the plain ratio and sigma, without q and w,
        // and also for unused reflections. The bad-reflection test below sees this value, while
        // the profile entry stored above keeps the weighted one.
        dif = (o - ff(i, p)) / sigma;
        put(out_unit, "(4i4,i6,8f12.4,a,2f14.5)",
            rt::OutList(h, kk, l, ivk, icod(i, p), o, ff(i, p), dif, ggi(i, p), cci(i, p), asfa(i, p), bsfa(i, p),
                        corr(i, p), marker, sl, gam(i, p)));
        if (flip_file)
          put(flip_unit, "(3i4,i6,8f12.4,a,2f14.5)",
              rt::OutList(h, kk, l, icod(i, p), o, ff(i, p), dif, ggi(i, p), cci(i, p), asfa(i, p), bsfa(i, p),
                          corr(i, p), marker, sl, gam(i, p)));
      } else {
        put(out_unit, "(4i4,i6,2f13.4,2f14.4,f12.5,a,2f14.5)",
            rt::OutList(h, kk, l, ivk, icod(i, p), o, f2cal, f2mag, dif, corr(i, p), marker, sl, l2));
      }
      // With a largest difference of 5 from the mode 0 call, reflections beyond 3 in size are
      // listed.
      if (bad_file && std::fabs(dif) > 0.60f * st.largest_weighted_difference)
        put(bad_unit, "(4i4,i6,2f13.4,f14.4)", rt::OutList(h, kk, l, ivk, icod(i, p), o, f2cal, dif));
      if (fou != 0 && fourier_entries) {
        entries.clear();
        if (flipping) {
          Fourier_Entry e;
          e.h = h;
          e.k = kk;
          e.l = l;
          e.a = asfa(i, p);
          e.b = bsfa(i, p);
          // No separate observed amplitude is derived for a flipping ratio: both columns take the
          // modulus of the calculated structure factor, with a tiny fixed sigma.
          e.fc = e.fo = std::sqrt(e.a * e.a + e.b * e.b);
          e.phase = fhasen(i, p) * 57.29578f;
          e.s = sl;
          e.sigma = 0.000001f;
          entries.push_back(e);
        } else {
          // The group's observation is shared out in proportion to the calculated values. With o =
          // 80 and sum_c = 20 the ratio is 2, so each member's fo is twice its fc. A total that is
          // not positive gives no proportion, and fo then equals fc.
          const float ratio = sum_c > 0.0f ? std::sqrt(o / sum_c) : 1.0f;
          // Runs over the same members, in the same order, as the loop that built sum_c; a group
          // of one starts and ends at i.
          const int top = first_member != 0 ? first_member : i;
          for (int jj = top; jj >= i; --jj) {
            if (icod(jj, p) == 0) continue;  // a member without a code adds nothing
            const int wj = std::abs(irefs(jj, p));
            const int cj = std::abs(icod(jj, p));
            const float sj = nd > 0 ? pp(phi, 1, p) * (cj <= 24 ? f[static_cast<std::size_t>(cj)] : 0.0f)
                                    : pp(phi, scale_code_slot(cj), p);
            Fourier_Entry e;
            e.h = ((wj >> 16) & 255) - 128;
            e.k = ((wj >> 8) & 255) - 128;
            e.l = (wj & 255) - 128;
            e.a = asfa(jj, p);
            e.b = bsfa(jj, p);
            e.fc = std::sqrt(std::max(ff(jj, p), 0.0f));
            e.fo = ratio * e.fc;
            e.phase = fhasen(jj, p) * 57.29578f;
            e.s = refs_at(jj, 4, p);
            // The group's sigma is used for each member, but the factor between intensity and
            // amplitude is the member's own scale times its correction.
            e.sigma = fourier_amplitude_sigma(sigma, e.fo, sj * corr(jj, p));
            entries.push_back(e);
          }
        }
        write_fourier_entries(fou, entries);
      }
    }
    // Reached only after a group has closed. If the lowest reflection of the block is still an
    // open member, its partial sum is dropped and enters no factor.
    sum_c = 0.0f;
    first_member = 0;
  }

  // After the loop.
  if (listing && prf != 0) write_profile_file(profile, flipping);
  if (plot_points) pattern_input.npts(p) = m;
  if (listing) {
    // The merge waits for the last phase, since the phases before it write to the same unit. The
    // flush comes first so that no record is still held in a buffer when the merge starts.
    if (fou == 5 && fourier_entries && phi == run_control.nph) {
      rt::flush_unit(fourier_unit);
      merge_equivalent_reflections(fourier_unit, 1);
      rt::close_unit(fourier_unit);
    }
    if (bad_file) rt::close_unit(bad_unit);
    if (prf != 0) rt::close_unit(prf_unit);
    const int ajbt = std::abs(phase_control.jbt(phi));
    if ((ajbt == 1 || ajbt == 5) && phase_state.mag_merge(phi)) {
      float rf = 0.0f;
      merge_magnetic_reflections(p, phi, rf);
    }
  }

  // Factors. A zero denominator (no observation, N = P) gives 0.
  const auto ratio = [](float a, float d) { return d > 0.0f ? 100.0f * a / d : 0.0f; };
  // The root is taken before the factor of 100: a = 4 and d = 400 give 10 percent.
  const auto root_ratio = [](float a, float d) { return d > 0.0f ? 100.0f * std::sqrt(a / d) : 0.0f; };
  st.rf2 = ratio(sum_d[0], rph.sumf2(phi)(p));
  st.rf = ratio(sum_f[0], rph.sumf(phi)(p));
  st.rf2w = root_ratio(sum_w[0], st.sum_wo2(phi)(p));
  // With no more observations than refined parameters Chi2 is set to 0, and the next call then
  // leaves its variances unscaled because of the 0.1 limit above.
  const int dof = rph.nobs(phi)(p) - phase_setup_state.refined_phase_parameters(phi)(p);
  st.chi2 = dof > 0 ? sum_w[0] / static_cast<float>(dof) : 0.0f;
  rph.correction_factor(phi)(p) = st.chi2;
  phase_pattern_state.r_bragg(phi)(p) = st.rf2;
  if (flipping) {
    // Denominators below 1 are raised to 1, so a pattern without usable ratios gives a finite
    // factor.
    st.r_flip = 100.0f * sum_d[0] / std::max(1.0f, stats.sum_r);
    st.r_flip_w = 100.0f * std::sqrt(sum_w[0] / std::max(1.0f, stats.sum_r2w));
  }
  // The live plot once the pattern's Chi2 is this call's, when it shows
  // this pattern.
  if (plot_points && p == shown_pattern()) refresh_live_plot(plot);
  st.fundamental = {0.0f, 0.0f, 0.0f};
  st.satellite = {0.0f, 0.0f, 0.0f};
  if (nvk != 0) {
    // A class with next to no observed amplitude keeps the zeros set above, so a meaningless
    // quotient is not reported for it.
    if (stats.sumf_k0 > 1.0f)
      st.fundamental = {ratio(sum_d[1], stats.sumf2_k0), ratio(sum_f[1], stats.sumf_k0),
                        root_ratio(sum_w[1], st.sum_wo2_k0(phi)(p))};
    if (stats.sumf_k1 > 1.0f)
      st.satellite = {ratio(sum_d[2], stats.sumf2_k1), ratio(sum_f[2], stats.sumf_k1),
                      root_ratio(sum_w[2], st.sum_wo2_k1(phi)(p))};
  }

  // Reports.
  if (mode == 0 || mode == 1) {
    const std::string hyphens = "     -----------------------------------------------------";
    if (listing)
      for (int u : {out_unit, sum_unit}) {
        line(u, "");
        line(u, hyphens);
        put(u, "(a,i3)", rt::OutList("     R-Factors and Chi2 for Integrated Intensity Pattern #", p));
        line(u, hyphens);
      }
    // The short report goes to the output listing alone, and the full listing also to the summary.
    std::vector<int> units;
    if (listing) units = {sum_unit, out_unit};
    else
      units = {out_unit};
    // Patterns with ipow of size 2 report no RF, although st.rf has been set for them as well.
    if (std::abs(ipow) >= 2) {
      if (mode == 0) {
        message_with_values(" => Phase:", phi, 0.0f, 1);
        message_with_values(" =>    RF2 -factor : ", 0, st.rf2, 2);
        message_with_values(" =>    RF2w-factor : ", 0, st.rf2w, 2);
        message_with_values(" =>    Chi2(Intens): ", 0, st.chi2, 2);
      }
      for (int u : units) {
        put(u, "(a,i3)", rt::OutList(" => Phase:", phi));
        put(u, "(a,g10.3)", rt::OutList(" =>    RF2 -factor : ", st.rf2));
        put(u, "(a,g10.3)", rt::OutList(" =>    RF2w-factor : ", st.rf2w));
        put(u, "(a,g10.3)", rt::OutList(" =>    Chi2(Intens): ", st.chi2));
      }
    } else if (flipping) {
      if (mode == 0) {
        message_with_values(" => Phase:", phi, 0.0f, 1);
        message_with_values(" =>    R(Flip)   -factor : ", 0, st.r_flip, 2);
        message_with_values(" =>    R(Flip)W  -factor : ", 0, st.r_flip_w, 2);
        message_with_values(" =>    R(1-Flip) -factor : ", 0, st.rf2, 2);
        message_with_values(" =>    R(1-Flip)W-factor : ", 0, st.rf2w, 2);
        message_with_values(" =>    Chi2(I+/I-)       : ", 0, st.chi2, 2);
      }
      for (int u : units) {
        put(u, "(a,i3)", rt::OutList(" => Phase:", phi));
        put(u, "(a,g11.4)",
            rt::OutList(" =>    RFlip-factor      = 100 x      Sum{ |Flipobs-Flipcalc|}   /Sum{ |Flipobs|}        = ",
                        st.r_flip));
        put(u, "(a,g11.4)",
            rt::OutList(" =>    RFlipW-factor     = 100 x SQRT(Sum{w|Flipobs-Flipcalc|^2} /Sum{w|Flipobs|^2})     = ",
                        st.r_flip_w));
        put(u, "(a,g11.4)",
            rt::OutList(" =>    R(1-Flip)-factor  = 100 x      Sum{ |Flipobs-Flipcalc|}   /Sum{ |1.0-Flipobs|}    = ",
                        st.rf2));
        put(u, "(a,g11.4)",
            rt::OutList(" =>    R(1-Flip)W-factor = 100 x SQRT(Sum{w|Flipobs-Flipcalc|^2} /Sum{w|1.0-Flipobs|^2}) = ",
                        st.rf2w));
        put(u, "(a,g11.4)",
            rt::OutList(" =>    Chi2(I+/I-)       =           (Sum{w|Flipobs-Flipcalc|^2})/(N-P)                  = ",
                        st.chi2));
      }
    } else {
      if (mode == 0) {
        message_with_values(" => Phase:", phi, 0.0f, 1);
        message_with_values(" =>    RF2 -factor : ", 0, st.rf2, 2);
        message_with_values(" =>    RF2w-factor : ", 0, st.rf2w, 2);
        message_with_values(" =>    RF  -factor : ", 0, st.rf, 2);
        message_with_values(" =>    Chi2(Intens): ", 0, st.chi2, 2);
        if (nvk != 0) {
          message_with_values(" => RF2-satellites : ", 0, st.satellite[0], 2);
          message_with_values(" => RF -satellites : ", 0, st.satellite[1], 2);
        }
      }
      for (int u : units) {
        put(u, "(a,i3)", rt::OutList(" => Phase:", phi));
        put(u, "(a,g10.3)", rt::OutList(" =>    RF2 -factor : ", st.rf2));
        put(u, "(a,g10.3)", rt::OutList(" =>    RF2w-factor : ", st.rf2w));
        put(u, "(a,g10.3)", rt::OutList(" =>    RF  -factor : ", st.rf));
        put(u, "(a,g10.3)", rt::OutList(" =>    Chi2(Intens): ", st.chi2));
      }
      if (listing && nvk != 0) {
        for (int u : {sum_unit, out_unit}) {
          put(u, "(a,g10.3)", rt::OutList(" =>    RF2 - fundamental reflections: ", st.fundamental[0]));
          put(u, "(a,g10.3)", rt::OutList(" =>    RF  - fundamental reflections: ", st.fundamental[1]));
          put(u, "(a,g10.3)", rt::OutList(" =>    RF2w- fundamental reflections: ", st.fundamental[2]));
        }
        for (int u : {sum_unit, out_unit}) {
          put(u, "(a,g10.3)", rt::OutList(" =>    RF2 - satellite   reflections: ", st.satellite[0]));
          put(u, "(a,g10.3)", rt::OutList(" =>    RF  - satellite   reflections: ", st.satellite[1]));
          put(u, "(a,g10.3)", rt::OutList(" =>    RF2w- satellite   reflections: ", st.satellite[2]));
        }
      }
    }
  }
  // Written after the loop, once fobs holds the calculated values of the whole block, and in every
  // mode, so the file follows the latest call.
  if (cry == 4) write_calculated_intensity_file(p, phi, b);
  return st.chi2;
}

}  // namespace tessaro
