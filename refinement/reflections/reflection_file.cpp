// The reflection file of a phase (.hkl): the indices and per-reflection
// values of its list instead of a generated one.
//
// A record that cannot be read, names a propagation vector the phase does
// not have, or holds indices outside -128 .. 127 (which the packed word
// cannot hold) is skipped with a message naming the file and the line, so
// no record inherits the values of the one before it.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "library/math/math_general.h"
#include "library/reflections/reflections_utilities.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/units.h"
#include "refinement/refinement_arrays.h"
#include "refinement/reflections/reflection_lists.h"
#include "refinement/run_files.h"
#include "refinement/sinks.h"

namespace tessaro {

namespace {

using klvr_math_general::asind_sp;
using klvr_math_general::cosd_sp;

constexpr int listing = 7;
constexpr int unit = 15;

// The abort after the box keeps the noreturn promise even if the box comes back, so callers may
// use what they tested without a further return.
[[noreturn]] void stop_text(std::string_view text) {
  stop_warning_box(text, 1);
  std::abort();  // not reached
}

// The file's lines, read one by one, counted for the messages.
struct Hkl_Reader {
  std::string name;
  int line = 0;
  // False stands for the end of the file and for a read error alike, so the record loop ends
  // quietly on either. The count moves after a successful read, so a failure at the end of the
  // file names the last line that was read. Text beyond column 132 is cut and does not reach the
  // list reads.
  bool next(std::string& rec) {
    const int st = rt::read_record(unit, rec);
    if (st != 0) return false;
    ++line;
    if (rec.size() > 132) rec.resize(132);
    return true;
  }
  std::string where() const { return " in file " + std::string(rt::trim(name)) + ", line " + std::to_string(line); }
  [[noreturn]] void fail(std::string_view what) {
    rt::close_unit(unit);
    window_message_writer(std::string(" => ") + std::string(what) + where());
    stop_text(std::string(" ") + std::string(what) + where() + " ");
  }
  // Writes the message and nothing more; the caller must go on to the next record itself.
  void skip(std::string_view why) { window_message_writer(" => Record skipped (" + std::string(why) + ")" + where()); }
};

bool blank(std::string_view s) { return rt::len_trim(s) == 0; }

}  // namespace

// Takes pattern and phase counted from 1. The set-up turns the pattern's range into a limit on
// sin(theta)/lambda and a window in the pattern's own variable; each accepted record then goes
// through store_new_reflection, and the rows it made are completed with the file's extra values.
// Earlier phases of the pattern must already have their counts in nrefl, because this phase's rows
// start after theirs.
void read_reflection_file(int pattern, int max_reflx, int phase) {
  const int n = pattern, ip = n - 1, p = phase, ph = p - 1;
  auto& rph = reflection_phases;
  const auto& pc = pattern_control;
  // The smaller of the caller's limit and the rows allocated, so a large max_reflx cannot lead
  // past the arrays.
  const int cap = std::min(max_reflx, irefs.rows());
  const int irf = phase_control.irf(ph + 1)(ip + 1);
  const int jbt = phase_control.jbt(ph + 1);
  const int nvk = phase_control.nvk(ph + 1);
  const int sol = phase_control.sol(ph + 1);
  const auto& cell = phase_cells(ph + 1);

  // Set-up.
  const float ca = cosd_sp(cell.angles(1)), cb = cosd_sp(cell.angles(2)), cg = cosd_sp(cell.angles(3));
  const float vol = cell.lengths(1) * cell.lengths(2) * cell.lengths(3) *
                    std::sqrt(1.0f - ca * ca - cb * cb - cg * cg + 2.0f * ca * cb * cg);
  const int npts = pattern_input.npts(ip + 1);
  float step = pc.step(ip + 1);
  // With points loaded, their mean spacing replaces the nominal step.
  if (npts > 1 && txv.allocated()) step = (txv(npts, n) - txv(1, n)) / static_cast<float>(npts - 1);
  // Rows taken by the earlier phases: counts of 120 and 80 give r0 = 200. It stays fixed while r
  // advances, so r - r0 is this phase's count at the end.
  int r0 = 0;
  for (int f = 0; f < ph; ++f) {
    r0 += rph.nrefl(f + 1)(ip + 1);
  }
  int r = r0;

  // Limits.
  const int uni = pc.uni(ip + 1);
  const float lam1 = pc.lambda1(ip + 1), lam2 = pc.lambda2(ip + 1);
  const float dlim = phase_parameters.dlim(ph + 1)(ip + 1);
  const bool dlim_set = dlim > 0.001f;
  const float dtt1 = pattern_blocks.dtt1_total(ip + 1);  // with the resolution file's
  float smax = 0.0f, xlo = pc.thmin(ip + 1), xhi = pc.thmax(ip + 1);
  switch (uni) {
    case 0: {
      // The upper 2Theta edge is widened by the width from u, v and w times wdt, at most 10
      // degrees, so that peaks centred just beyond the range still count. Phases with jbt of 2 or
      // -2 get no margin.
      float edge = pc.thmax(ip + 1);
      if (std::abs(jbt) != 2) {
        const float t = std::tan(pc.thmax(ip + 1) / 2.0f * 0.017453292f);
        const float u = phase_pattern_parameters.value(p, 3, n), v = phase_pattern_parameters.value(p, 4, n),
                    w = phase_pattern_parameters.value(p, 5, n);
        edge += std::min(std::sqrt(std::fabs(u * t * t + v * t + w)) * pc.wdt(ip + 1), 10.0f);
      }
      // Half the edge in radians, held at 89.5 degrees so that the sine still rises with the
      // angle. A range to 150 with a margin of 2 gives theta = 76 and xhi = 152.
      const float thm = std::min(edge / 2.0f * 0.017453292f, 1.56206965f);
      smax = std::sin(thm) / lam1;
      xhi = 2.0f * thm * 57.29577951f;
      if (dlim_set) smax = std::min(smax, 0.5f / dlim);
      if (lam2 > 0.0f && lam2 < lam1) smax = smax * lam1 / lam2;
      break;
    }
    case 1: {
      // The shortest d-spacing of the range, lowered by a margin that grows with d: 0.55 becomes
      // 0.47, and smax is 0.5 / 0.47 = 1.064. The floor of 0.1 keeps that division finite.
      float dlo = pc.thmin(ip + 1) / dtt1;
      dlo -= dlo < 0.5f ? 0.05f : dlo < 0.6f ? 0.08f : dlo < 0.7f ? 0.1f : 0.15f;
      dlo = std::max(dlo, 0.1f);
      if (dlim_set) dlo = std::max(dlo, dlim);
      smax = 0.5f / dlo;
      xlo = dtt1 * dlo;
      break;
    }
    // Here d is dtt1 over the energy, so 1/(2d) is half the energy over dtt1.
    case 2: smax = 0.5f * pc.thmax(ip + 1) / dtt1; break;
    case 3: smax = pc.thmax(ip + 1) / 12.5663706f; break;
    case 4: smax = 0.5f * pc.thmax(ip + 1); break;
    // An unknown uni leaves smax at zero and the window reversed, so the test on s below drops
    // every record.
    default:
      xlo = 1.0f;
      xhi = 0.0f;
      break;
  }
  if (dlim_set) {
    rt::write_formatted(listing, "(a,f10.5,a)",
                        rt::OutList(" => Reading of reflections limited by user to d > ", dlim, " Angtroms"));
    if (uni == 0) {
      // Bragg's law at the limiting spacing: lam1 = 1.54 and dlim = 1.54 give asin(0.5) = 30,
      // hence 60 degrees.
      xhi = std::min(xhi, 2.0f * asind_sp(lam1 / (2.0f * dlim)));
      rt::write_formatted(listing, "(a,f14.6,a)",
                          rt::OutList("                                2Theta(max) = ", xhi, " degrees "));
    } else if (uni == 1) {
      xlo = std::max(xlo, dlim * dtt1);
      rt::write_formatted(listing, "(a,f14.6,a)",
                          rt::OutList("                                T.O.F.(min) = ", xlo, " micro-seconds "));
    } else if (uni == 2) {
      xhi = std::min(xhi, dtt1 / dlim);
      rt::write_formatted(listing, "(a,f14.6,a)",
                          rt::OutList("                                Energy(max) = ", xhi, " KeV "));
    }
  }
  rt::write_formatted(listing, "(a,a,a)",
                      rt::OutList(" => Given Laue symmetry ", phase_space_groups(ph + 1).laue_class.view(),
                                  " Indices are read from file"));

  // Opening.
  Hkl_Reader in;
  const std::string& given = phase_state.hkl_file[ph](ip + 1);
  if (!blank(given)) {
    in.name = std::string(rt::trim(given));
    if (rt::open_old_readonly(unit, in.name) != 0) stop_text(" => Error opening the file " + in.name);
    rt::write_formatted(listing, "(a,a)", rt::OutList(" => Reflections file name: ", in.name));
  } else {
    // Cleared first, so that the test after the call sees this opening's result and not an older
    // error.
    io_error = false;
    open_run_file(6, n, p);
    if (io_error) stop_text(std::string(rt::trim(io_error_message)));
    in.name = std::string(rt::trim(current_file_name));
  }

  // Header.
  std::string rec;
  if (!in.next(rec)) in.fail("End of file in the title line");
  if (!in.next(rec)) in.fail("End of file in the header line");
  // One line starting with an exclamation mark may stand between the title and the header; a
  // second one would be taken as the header.
  if (!rec.empty() && rec[0] == '!' && !in.next(rec)) in.fail("End of file in the header line");
  const std::string header = rec;
  const int atz_at = rt::index(header, "ATZ:");
  if (atz_at > 0) {
    float atz = 0.0f;
    // The position counts from 1 and substr from 0, so adding 3 lands just after the four
    // characters of the key: found at 5, the text starts at offset 8. An unreadable value leaves
    // the phase's atz as it was.
    const std::string rest = header.substr(static_cast<std::size_t>(atz_at + 3));
    if (!blank(rest) && rt::list_read(rest, rt::InList(&atz)) == 0) phase_state.atz(ph + 1) = atz;
  }
  // Such files carry one more line before the records, and another after the number of vectors
  // when there are any; both are read and passed over.
  const bool magnetic_kind1 = irf == 1 && std::abs(jbt) == 1;
  if (nvk > 0) {
    int count = 0;
    if (!in.next(rec) || rt::list_read(rec, rt::InList(&count)) != 0) in.fail("Unreadable number of k-vectors");
    if (count != nvk) {
      window_message_writer(" => Header: " + std::string(rt::trim(header)));
      rt::close_unit(unit);
      stop_text(" Wrong number of k-vectors!! ");
    }
    if (magnetic_kind1 && !in.next(rec)) in.fail("End of file in the header");
    for (int i = 1; i <= nvk; ++i) {
      int idx = 0;
      float kv[3] = {0.0f, 0.0f, 0.0f};
      if (!in.next(rec) || rt::list_read(rec, rt::InList(&idx, &kv[0], &kv[1], &kv[2])) != 0)
        in.fail("Unreadable k-vector line");
      // A difference draws one warning per vector and does not stop the run. The phase's own
      // vectors remain in force, and the records below are shifted by them, not by the file's.
      for (int c = 0; c < 3; ++c)
        if (std::fabs(kv[c] - propagation_vectors.value(c + 1, i, p)) >= 0.0001f) {
          message_with_values(" Warning! difference between read and supplied K-vectors:", idx, 0.0f, 1);
          break;
        }
    }
  }
  if (magnetic_kind1 && !in.next(rec)) in.fail("End of file in the header");

  // Records.
  New_Reflection_Context ctx;
  ctx.x_lo = xlo;
  ctx.x_hi = xhi;
  ctx.zero = pattern_parameters.value(1, n) + pattern_blocks.zero_i(ip + 1);
  ctx.density = uni == 0 ? 0.877298176f * vol * step / (lam1 * lam1 * lam1) : 12.5663706f * vol * step / dtt1;
  ctx.weight = 1.0f;
  ctx.max_reflx = cap;
  ctx.from_file = true;
  const float scale = phase_pattern_parameters.value(p, 1, n);
  while (in.next(rec)) {
    if (blank(rec)) continue;
    int h = 0, k = 0, l = 0, ivk = 0, m = 0;
    float extra1 = 0.0f, extra2 = 0.0f;
    // The columns depend on the phase, and this order must match the file. With vectors and irf =
    // 3, the record 1 0 2 1 6 0.5 0.1 gives h k l = 1 0 2, vector 1, multiplicity 6 and the two
    // extras.
    rt::InList items(&h, &k, &l);
    if (nvk > 0) items.add(&ivk);
    items.add(&m);
    if ((irf == 1 && sol == 1) || std::abs(irf) == 2) items.add(&extra1);
    if (std::abs(irf) == 3) items.add(&extra1).add(&extra2);
    if (rt::list_read(rec, items) != 0) {
      in.skip("unreadable");
      continue;
    }
    if (h < -128 || h > 127 || k < -128 || k > 127 || l < -128 || l > 127) {
      in.skip("indices outside -128..127");
      continue;
    }
    if (ivk < 0 || ivk > nvk) {
      in.skip("no such propagation vector");
      continue;
    }
    rt::Vec3<float> hv(static_cast<float>(h), static_cast<float>(k), static_cast<float>(l));
    // The shifted indices serve the position; the integers are stored unshifted beside the
    // vector's number. Indices 1 0 0 with the vector 0 0 0.5 become 1 0 0.5.
    if (ivk != 0)
      for (int c = 1; c <= 3; ++c) hv(c) += propagation_vectors.value(c, ivk, p);
    const float s = klvr_reflections_utilities::hs_r(hv, cell);
    // Records beyond the limit, and the origin, are dropped without a message. The negated form
    // also rejects an s that is not a number.
    if (s > smax || !(s > 0.0f)) continue;
    // One record may fill more than one row, so two must be free: with cap = 100, r = 98 passes
    // and r = 99 stops the run.
    if (r > cap - 2) {
      rt::close_unit(unit);
      rt::write_formatted(listing, "(i0,a)", rt::OutList(max_reflx, "  Too many reflections"));
      message_with_values(" Too many reflections", max_reflx, 0.0f, 1);
      message_with_values(" For pattern number: ", n, 0.0f, 1);
      stop_text(" Too many reflections ");
    }
    New_Reflection_Input ri;
    ri.pattern = n;
    ri.phase = p;
    ri.v = hv;
    ri.s = s;
    ri.kvec = ivk;
    ri.h = h;
    ri.k = k;
    ri.l = l;
    ri.multiplicity = m;
    store_new_reflection(ri, ctx, r);
    // Completes the rows just stored, as recorded in ctx.last; this must follow the store, since
    // the Lorentz factor, position and row number come from there.
    for (int e = 0; e < ctx.n_last; ++e) {
      const auto& st = ctx.last[static_cast<std::size_t>(e)];
      const int row = st.row;
      const float wc = st.component == 2 ? pc.ratio_pair(ip + 1)[1] : 1.0f;
      const bool matching = std::abs(jbt) == 2 || std::abs(jbt) == 3;
      if (!matching && irf == 2) refs_at(row, 3, n) = extra1 * st.lorentz;
      if (matching) {
        // The extra value is an amplitude here and is squared: 12 gives 144.
        if (jbt == -3 || (jbt == -2 && irf == 2)) ff(row, n) = extra1 * extra1;
        float one = 1.0f;
        const float ss = s * s, hh = 4.0f * ss;
        const float sinth = uni == 0 ? std::sqrt(refs_at(row, 4, n)) : 0.0f;
        if (uni == 0) preferred_orientation_cw(n, st.component, row, p, hh, ss, hv, cell.GR, sinth, one, 0);
        else if (uni == 1)
          preferred_orientation_tof(n, row, p, hh, ss, hv, cell.GR, one, 0);
        else if (uni == 2)
          preferred_orientation_ed(n, row, p, hh, ss, hv, cell.GR, one, 0);
        else
          corr(row, n) = 1.0f;
      }
      if (std::abs(irf) == 3) {
        asfa(row, n) = extra1;
        bsfa(row, n) = extra2;
      }
      if (irf == 1 && sol == 1) fhasen(row, n) = extra1;
      const float mlf = static_cast<float>(m) * st.lorentz * scale;
      // The extra value is an intensity here, reduced by multiplicity, Lorentz factor, scale and
      // correction: 600 with 6, 2, 0.5 and 1 gives 600 / 6 = 100 when wc is 1. The correction must
      // therefore be set above first. A zero divisor gives zero.
      if (jbt == 3 || (jbt == 2 && irf == 2)) {
        const float den = mlf * corr(row, n);
        ff(row, n) = den != 0.0f ? extra1 * wc / den : 0.0f;
      }
      // With no value in the file, a start is estimated from the pattern: the observed point
      // nearest the reflection, less the background, with a floor of 0.001 on the result before
      // scaling.
      if (std::abs(jbt) == 2 && irf == 1) {
        const float full = st.full;
        int j = 1;
        const int np = std::max(1, npts);
        if (pattern_input.const_step(ip + 1) != 0 && step != 0.0f) {
          // The added 1.5 is one for counting from 1 and a half for rounding: thmin = 10, step =
          // 0.02 and full = 10.06 give 4.5, hence point 4. The bounds are tested before the
          // conversion, because a float too large for an int has no defined result.
          const float fj = (full - pc.thmin(ip + 1)) / step + 1.5f;
          j = fj < 1.0f ? 1 : (fj > static_cast<float>(np) ? np : static_cast<int>(fj));
        } else if (txv.allocated()) {
          j = klvr_math_general::locate_r(rt::View1<const float>(&txv(1, n), np), np, full);
        }
        j = std::clamp(j, 1, np);
        const float yo = y.allocated() ? y(j, n) : 0.0f, bo = bk.allocated() ? bk(j, n) : 0.0f;
        const float top = std::max(std::fabs(yo - bo) * refs_at(row, 1, n) / std::max(1.0f, st.density), 0.001f);
        ff(row, n) = mlf != 0.0f ? top * wc / mlf : top * wc;
      }
    }
  }

  // Later phases add this count to find their first row, so it must be set before they are read.
  rph.nrefl(ph + 1)(ip + 1) = r - r0;
  rt::write_formatted(
      listing, "(a,i3,a,i3,a,i6)",
      rt::OutList(" => The Number of Reflections read for phase ", p, " and pattern# ", n, " is: ", r - r0));
  rt::close_unit(unit);
  sort_reflections(n, max_reflx, p);
}

}  // namespace tessaro
