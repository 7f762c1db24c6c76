// The Laue (or monochromatic) intensity data files of a Laue pattern: each
// record a reflection with its F^2, sigma, d-spacing and the wavelength it
// was measured at, stored from row MaxREFLX downward.
//
// A record that cannot be read ends the data of its file, as a record with
// zero indices does; when data lines remain, the file, the line and the
// number of lines left unread are reported.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "library/reflections/reflections_utilities.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/units.h"
#include "refinement/refinement_arrays.h"
#include "refinement/reflections/intensity_support.h"
#include "refinement/reflections/reflection_lists.h"
#include "refinement/sinks.h"

namespace tessaro {

namespace {

using namespace intensity_lists;
namespace kr = klvr_reflections_utilities;

// A code of -1 counts as observed, 0 does not. With rmub = 3 and sig = 2, an f2 of 6 passes and
// 5.9 fails.
bool observed(float f2, float sig, int code, float rmub) { return code != 0 && f2 >= rmub * sig; }

}  // namespace

// Reads the files of the pattern in one pass that fills the rows and the sums of F^2, then checks
// the wavelength range and the room, and only then walks the stored rows again for the sums of F.
// The counts of the earlier phases must be set beforehand, since they fix the first free row.
void read_laue_intensities(int pattern, int phase) {
  const int n = pattern, p = phase;
  auto& rph = reflection_phases;
  auto& st = rph.stats(p)(n);
  const int max_reflx = run_dimensions.maxreflx;
  const int nvk = phase_control.nvk(p);
  const int jbt = phase_control.jbt(p);
  const bool multiphase = pattern_blocks.multiphase(n);
  const bool magnetic_symmetry = phase_state.mag_sym_below(p) == 1 || phase_control.magmat(p) != 0;
  const float dmin = phase_parameters.dlim(p)(n);
  const float rmub = phase_state.rmub(p)(n);
  const float lmin = pattern_blocks.lambda_min(n), lmax = pattern_blocks.lambda_max(n);
  // A constant spectrum sets no wavelength window: every wavelength is
  // taken, and the range of the spectrum is that of the data.
  const bool window = pattern_blocks.inc_spect(n) != 0;
  float seen_min = std::numeric_limits<float>::max(), seen_max = 0.0f;
  int read_records = 0, outside_window = 0;
  const auto& spg = phase_space_groups(p);

  int n0 = 0, m0 = 0;
  for (int f = 1; f < p; ++f) {
    n0 += rph.nrefl_int(f)(n);
    m0 += rph.nrefl(f)(n);
  }
  // The sums below are accumulated with +=, so they have to start from zero on every call.
  rph.nrefl_int(p)(n) = 0;
  rph.nobs(p)(n) = 0;
  rph.sumf(p)(n) = rph.sumf2(p)(n) = rph.sumf2w(p)(n) = 0.0f;
  st = Intensity_Statistics{};

  rt::write_formatted(listing, "(/,a)", rt::OutList(" => Reading Laue (or monochromatic) raw intensity data:"));
  if (dmin > 0.001f)
    rt::write_formatted(listing, "(a,f7.4,a)",
                        rt::OutList(" => Only reflections with d > dmin: ", dmin, " Angstroms are considered"));

  // nr counts the rows used by all phases up to this one, not just those of this phase; the
  // phase's own count is nr - n0.
  int nr = n0;
  // The flag belongs to the pattern, not the phase: once it is set, the files are not read again
  // and nr stays at n0, which gives a count of 0.
  if (!reflection_patterns.laue_data_read(n)) {
    require_flag_rows(max_reflx);
    const auto& files = pattern_blocks.laue_intensity_files(n);
    const int sets = std::min<int>(pattern_blocks.laue_sets(n), static_cast<int>(files.size()));
    for (int js = 1; js <= sets; ++js) {
      const std::string name(rt::trim(files[static_cast<std::size_t>(js - 1)].view()));
      std::string rec;
      if (rt::open_old_readonly(data_unit, name) != 0) stop_text(" => Error opening the Laue data file " + name + " ");
      if (rt::read_record(data_unit, rec) != 0) {
        rt::close_unit(data_unit);
        stop_text(" => End of file in the title line of the Laue data file " + name + " ");
      }
      window_message_writer(" => Reading Laue intensities from file " + name);
      int line = 1;
      while (rt::read_record(data_unit, rec) == 0) {
        ++line;
        if (rec.size() > 200) rec.resize(200);
        if (rt::len_trim(rec) == 0 || rec[0] == '!' || rec[0] == '#') continue;
        // Not-a-number marks a value the read did not supply. Testing the last expected item, c or
        // u5, catches a record that ends early even when list_read returns 0.
        constexpr float nan = std::numeric_limits<float>::quiet_NaN();
        int h = 0, k = 0, l = 0, mv = 0;
        float f2 = nan, sig = nan, u1 = nan, d = nan, u2 = nan, u3 = nan, lam = nan, u4 = nan, u5 = nan, c = nan;
        rt::InList items(&h, &k, &l);
        // The item order is the column order of the file. The column mv is present only for a
        // phase with propagation vectors, and c only for a multiphase pattern.
        if (nvk != 0) items.add(&mv);
        items.add(&f2).add(&sig).add(&u1).add(&d).add(&u2).add(&u3).add(&lam).add(&u4).add(&u5);
        if (multiphase) items.add(&c);
        const bool ok = rt::list_read(rec, items) == 0 && !std::isnan(multiphase ? c : u5);
        if (!ok) {
          report_data_end(name, line, "the record cannot be read", data_unit, true);
          break;
        }
        // mv must be zero as well, because 0 0 0 with a nonzero mv is a satellite of the origin
        // and real data. The marker ends this file only; the next set is still read.
        if (h == 0 && k == 0 && l == 0 && mv == 0) {
          report_data_end(name, line, "indices 0 0 0", data_unit);
          break;
        }
        const std::string where = " in file " + name + ", line " + std::to_string(line);
        // A value that is no finite number (nan, or beyond the range of a
        // real) would enter the sums and the cycles as it stands.
        bool finite = true;
        for (const float v : {f2, sig, u1, d, u2, u3, lam, u4, u5}) finite = finite && std::isfinite(v);
        if (!finite) {
          window_message_writer(" => Record skipped (a value that is not a finite number)" + where);
          continue;
        }
        // d and lam are divisors further down, so both have to be strictly positive.
        if (h < -128 || h > 127 || k < -128 || k > 127 || l < -128 || l > 127 || !(d > 0.0f) || !(lam > 0.0f)) {
          window_message_writer(" => Record skipped (indices outside -128..127, or d or lambda not positive)" + where);
          continue;
        }
        // Tested before nr is raised, so a reflection below dmin takes up no row.
        if (d < dmin) continue;
        ++nr;
        // With max_reflx = 1000 the first record goes to row 1000 and the thousandth to row 1. Any
        // beyond that land on row 1 while nr keeps counting, so that check_reflection_room sees
        // the true total after the loop.
        const int r = std::max(max_reflx - nr, 0) + 1;
        std::int32_t word = 0;
        pack_reflection(h, k, l, 1, p, word);
        irefs(r, n) = word;
        fobs(r, n) = f2;
        // A zero or negative sigma is replaced by 2, which keeps f2 / sig below finite.
        if (sig < 1.0e-8f) sig = 2.0f;
        sigm(r, n) = sig;
        ihkl(r, n) = mv;
        if (multiphase && code_ph.allocated())
          code_ph(r, n) = static_cast<std::int8_t>(std::clamp(static_cast<int>(c), -128, 127));
        const std::string head = " -> Reflection: (" + rt::fmt("(3i4)", h, k, l) +
                                 ") with intensity:" + rt::fmt("(f12.2)", f2) + "(" + rt::fmt("(f12.2)", sig) +
                                 ")  of set " + rt::fmt("(i2)", js);
        int code = 1;
        // Absences are looked for only with jbt 0, 4 or 10. With magnetic symmetry the reflection
        // gets code -1 and still counts as observed; otherwise code 0 keeps its row but leaves it
        // out of the sums.
        if (kr::hkl_absenti(kr::Vec3i(h, k, l), spg) && (jbt == 0 || jbt == 4 || jbt == 10)) {
          if (magnetic_symmetry) {
            code = -1;
          } else {
            code = 0;
            rt::write_formatted(listing, "(a,a)", rt::OutList(head, " is forbidden (excluded)"));
          }
        }
        ++read_records;
        seen_min = std::min(seen_min, lam);
        seen_max = std::max(seen_max, lam);
        // The limits themselves are inside the window. Outside it, code 0 replaces even the -1 set
        // above.
        if (window && (lam < lmin || lam > lmax)) {
          ++outside_window;
          code = 0;
          rt::write_formatted(listing, "(a,a)", rt::OutList(head, " is excluded"));
          rt::write_formatted(
              listing, "(a,f8.5)",
              rt::OutList("    because it is outside then considered wavelength range. Observed Lambda =", lam));
        }
        icod(r, n) = code;
        iww(r, n) = js;
        refs_at(r, 5, n) = lam;
        // Column 4 is sin(theta)/lambda and column 3 is 1/sin^2(theta), both by Bragg's law: d = 2
        // and lam = 1 give 0.25 and 16.
        refs_at(r, 4, n) = 1.0f / (2.0f * d);
        refs_at(r, 3, n) = 4.0f * d * d / (lam * lam);
        halfg(r, n) = u1;
        halfl(r, n) = d;
        alfi(r, n) = u2;
        beti(r, n) = u3;
        sl_i(r, n) = u4;
        dl_i(r, n) = u5;
        if (observed(f2, sig, code, rmub)) {
          ++rph.nobs(p)(n);
          rph.sumf2(p)(n) += f2;
          rph.sumf2w(p)(n) += (f2 / sig) * (f2 / sig);
          st.variance += sig * sig;
          // Fundamentals (mv = 0) and satellites are also summed apart, besides the common totals.
          if (mv == 0) {
            ++st.nobs_k0;
            st.sumf2_k0 += f2;
            st.sumf2w_k0 += (f2 / sig) * (f2 / sig);
          } else {
            ++st.nobs_k1;
            st.sumf2_k1 += f2;
            st.sumf2w_k1 += (f2 / sig) * (f2 / sig);
          }
        }
      }
      rt::close_unit(data_unit);
    }
  }

  // Requiring read_records > 0 leaves the case of no records at all to the zero-reflections stop
  // below.
  if (read_records > 0 && outside_window == read_records) {
    const std::string text = " => Every reflection of pattern " + std::to_string(n) +
                             " lies outside the wavelength range of its incident spectrum, Lambda_min =" +
                             rt::fmt("(f9.5)", lmin) + ", Lambda_max =" + rt::fmt("(f9.5)", lmax) +
                             ": nothing to refine";
    rt::write_formatted(listing, "(a)", rt::OutList(text));
    window_message_writer(text);
    stop_text(" No reflection within the wavelength range!! ");
  }
  if (!window && read_records > 0) {
    // The range of every phase's data read so far.
    auto& pb = pattern_blocks;
    // A lambda_max of 0 means that no range has been set yet. The first data then replace it,
    // since taking the minimum with an initial 0 would hold lambda_min at 0; later data can only
    // widen it.
    const bool first = !(pb.lambda_max(n) > pb.lambda_min(n)) && pb.lambda_max(n) == 0.0f;
    pb.lambda_min(n) = first ? seen_min : std::min(pb.lambda_min(n), seen_min);
    pb.lambda_max(n) = first ? seen_max : std::max(pb.lambda_max(n), seen_max);
    pb.lambda_norm(n) = 0.5f * (pb.lambda_min(n) + pb.lambda_max(n));
  }
  check_reflection_room(nr, m0, n);
  if (nr <= 0) {
    window_message_writer(" No reflection read: Probably the format given in the INT file is wrong");
    stop_text(" Zero reflections!! ");
  }
  reflection_patterns.laue_data_read(n) = true;
  const int count = nr - n0;
  rph.nrefl_int(p)(n) = count;
  // The rows of this phase: with max_reflx = 1000, n0 = 200 and nr = 500 they run from 800 down to
  // 501, which is 300 rows.
  const int top = std::max(max_reflx - n0, 0), bottom = std::max(max_reflx - nr, 0) + 1;
  for (int r = top; count > 0 && r >= bottom; --r) {
    // The same test as during reading, on the stored values, so that the sums of F cover the
    // reflections counted in nobs.
    if (!observed(fobs(r, n), sigm(r, n), icod(r, n), rmub)) continue;
    // A negative F^2 can pass the test when rmub is negative; it adds 0 here instead of the square
    // root of a negative number.
    const float f = std::sqrt(std::max(fobs(r, n), 0.0f));
    rph.sumf(p)(n) += f;
    (ihkl(r, n) == 0 ? st.sumf_k0 : st.sumf_k1) += f;
  }
  // Comes last because it works on the completed sums of this phase.
  finish_statistics(n, p, count, nvk != 0);
}

}  // namespace tessaro
