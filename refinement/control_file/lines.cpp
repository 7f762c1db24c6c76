// Wavelength, cycle and range lines, background points, excluded regions,
// additional scattering-factor entries and the number of refined
// parameters: their reading and their writing.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

#include "library/math/string_utilities.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "refinement/control_file/control_file.h"
#include "refinement/state/global_state.h"

namespace tessaro {

namespace su = klvr_string_utilities;

namespace {

// Slot for the intensity ratio when it is refined. Background point j uses slot 13 + j, so the
// points begin at 14 and leave this slot free.
constexpr int lambda_rat_slot = 13;
// Points one table of a scattering entry may hold; the closing line with -100 is not counted.
constexpr int max_table_points = 59;
constexpr int max_pairs = 59;

bool failed() { return su::findfmt_status != 0; }
// A plain search for the text anywhere in the line, not for a separate word.
bool holds(const std::string& line, std::string_view word) { return line.find(word) != std::string::npos; }
std::string at_line(int line) { return " => Please check your input file at line: " + rt::fmt("(i6)", line) + " !"; }
void write_rec(int unit, std::string_view s) { write_pcr_record(unit, s); }

// The fewest decimals, two at least and six at most, that write v as a
// text that reads back as v.
int decimals_read_back(float v) {
  // For 0.125 two decimals read back as another number, so the answer is 3; for 5.25 it is 2. Six
  // is returned without a test, so a value that needs more decimals is still rounded.
  for (int d = 2; d < 6; ++d) {
    const std::string t = rt::fmt("(f20." + std::to_string(d) + ")", v);
    if (std::strtof(t.c_str(), nullptr) == v) return d;
  }
  return 6;
}

std::string of_pattern(std::string_view what, int d) { return std::string(what) + " of pattern" + rt::fmt("(i3)", d); }

// The origin of the background polynomial (F9.3; one not above zero is
// replaced by the middle of the range) and the base of the peaks (F8.2) of
// pattern d, read at line, as the listing shows them.
bool origin_and_base_listable(int d, float base, int line) {
  // An origin of zero or below is let through because read_cycle_range_lines replaces it later.
  const float origin = pattern_control.bkpos(d);
  if (origin > 0.0f && !listed_real_fits(origin, 9, 3, of_pattern("The background origin Bkpos", d), line))
    return false;
  return listed_real_fits(base, 8, 2, of_pattern("The base of the peaks Wdt", d), line);
}

// Handles Uni 1 and 2, whose line has no wavelengths. The three fields are read straight into the
// shared state, so a refused line still leaves its values there.
void read_tof_energy_line(int d) {
  auto& pc = pattern_control;
  if (!read_fields("ffi", rt::InList(&pc.bkpos(d), &pc.wdt(d), &pc.iabscor(d)))) return;
  if (!origin_and_base_listable(d, pc.wdt(d), su::findfmt_line_count)) return;
  if (!control_file_editor_mode) {
    read_vary_fix_lines(d);
    if (failed()) return;
  }
  // Both wavelengths and both members of the ratio pair get the neutral value 1.
  pc.lambda1(d) = 1.0f;
  pc.lambda2(d) = 1.0f;
  pc.ratio_pair(d) = {1.0f, 1.0f};
  if (pc.uni(d) == 1) {
    // The run's profile output of a calculated pattern; the editor keeps
    // the user's Prf.
    if (!control_file_editor_mode && (std::abs(pc.job(d)) == 3 || pc.prf(d) == 1)) pc.prf(d) = 3;
    // Four profile numbers are kept for Uni 1 and any other becomes 9. For Uni 2 the number stays
    // as given.
    const int npr = pc.npr(d);
    if (npr != 7 && npr != 9 && npr != 10 && npr != 13) pc.npr(d) = 9;
  }
}

// The values of the wavelength line of pattern d read at line that the
// listing shows: the wavelengths (F8.5) and their ratio (F8.4, by its size)
// when they come from the line, the cosine of the monochromator angle, the
// absorption values (F8.4, muR by its size), the origin and the base.
bool wavelength_line_listable(int d, bool from_line, const std::array<float, 3>& waves, float cthm, float mur,
                              int line) {
  // When the wavelengths come from the resolution file, those on the line are ignored and so are
  // not tested.
  if (from_line) {
    if (!listed_real_fits(waves[0], 8, 5, of_pattern("The wavelength Lambda1", d), line) ||
        !listed_real_fits(waves[1], 8, 5, of_pattern("The wavelength Lambda2", d), line) ||
        !listed_real_fits(std::fabs(waves[2]), 8, 4, of_pattern("The intensity ratio Ratio", d), line))
      return false;
  }
  // Written as a negated comparison so that a value that is not a number is refused too; -1 and 1
  // themselves pass.
  if (!(std::fabs(cthm) <= 1.0f)) {
    reader_error_at_line(100,
                         " " + of_pattern("The cosine of the monochromator angle Cthm", d) + " = " +
                             std::string(rt::trim(rt::adjustl(rt::fmt("(g13.6)", cthm)))) + " lies outside -1 to 1",
                         line);
    return false;
  }
  // muR is tested by its size because its sign is a mark that the caller removes before storing
  // the value.
  if (!listed_real_fits(std::fabs(mur), 8, 4, of_pattern("The absorption muR", d), line) ||
      !listed_real_fits(control_file_head.mur2(d), 8, 4, of_pattern("The second absorption 2nd-muR", d), line))
    return false;
  // The base is tested as it will be stored: the caller raises anything smaller to 3, so a Wdt of
  // 1.5 is tested as 3.
  return origin_and_base_listable(d, std::max(pattern_control.wdt(d), 3.0f), line);
}

// Reads the ten fields, lets values of the resolution file take precedence, tests the rest and
// then turns the signs of muR and Ratio into flags. The VARY / FIX lines follow in the file and
// are read last, as the keyword "ratio" needs the final ratio.
void read_constant_wavelength_line(int d) {
  auto& pc = pattern_control;
  auto& h = control_file_head;
  float l1 = 0, l2 = 0, ratio = 0, cthm = 0, rpol = 0, mur = 0;
  // Fields that are stored as they stand go straight to the state. The others wait in locals,
  // because the resolution file may override them or their sign has to be taken off first.
  if (!read_fields("ffffffffff", rt::InList(&l1, &l2, &ratio, &pc.bkpos(d), &pc.wdt(d), &cthm, &mur, &pc.asylim(d),
                                            &rpol, &h.mur2(d))))
    return;
  // With wavelengths from a resolution file, Lambda1 and Lambda2 keep the values already stored,
  // and the ratio is taken from the stored pair in place of the one on the line.
  if (pc.res(d) != 0 && h.irf_lambda_set(d)) {
    ratio = pc.ratio_pair(d)[1];
  } else {
    pc.lambda1(d) = l1;
    pc.lambda2(d) = l2;
    h.wavelength_line(d) = su::findfmt_line_count;
  }
  // Every position of the pattern is a quotient by the wavelength; the
  // second one, where used, by its own.
  auto refuse_wavelength = [&](const char* name, const char* what, float value) {
    set_reader_message(100, {std::string(" The wavelength ") + name + " of pattern" + rt::fmt("(i3)", d) + what +
                                 rt::fmt("(f10.5)", value) +
                                 (pc.res(d) != 0 && h.irf_lambda_set(d) ? " (from the resolution file)" : ""),
                             at_line(su::findfmt_line_count)});
  };
  // The negated form also refuses a value that is not a number. Lambda2 is treated more mildly
  // below: zero is accepted and only a negative value is refused.
  if (!(pc.lambda1(d) > 0.0f)) {
    refuse_wavelength("Lambda1", " is not above zero:", pc.lambda1(d));
    return;
  }
  const bool from_line = !(pc.res(d) != 0 && h.irf_lambda_set(d));
  const bool cthm_from_line = pc.res(d) == 0 || !h.irf_cthm_set(d);
  // A cosine that the resolution file overrides is passed as 0, which meets the test, so an
  // ignored field cannot stop the run.
  if (!wavelength_line_listable(d, from_line, {l1, l2, ratio}, cthm_from_line ? cthm : 0.0f, mur,
                                su::findfmt_line_count))
    return;
  if (pc.lambda2(d) < 0.0f) {
    refuse_wavelength("Lambda2", " is below zero:", pc.lambda2(d));
    return;
  }
  if (cthm_from_line) pc.cthm(d) = cthm;
  if (pc.res(d) == 0 || !h.irf_rpolarz_set(d)) pc.rpolarz(d) = rpol;
  // A negative muR selects Iabscor 4 and is stored by its size: -1.2 becomes 1.2 with Iabscor 4,
  // from which write_wavelength_line restores the sign. Values from 0 to 0.0001 leave Iabscor as
  // it was.
  if (mur < 0.0f) {
    pc.iabscor(d) = 4;
    mur = -mur;
  } else if (mur > 0.0001f) {
    pc.iabscor(d) = pc.ilo(d) == 2 ? 1 : 2;
  }
  pc.mur(d) = mur;
  // The sign of the ratio is kept as a flag and its size is stored, so later code sees a ratio not
  // below zero while the writer can put the minus back.
  if (ratio < 0.0f) {
    h.ratio_negative(d) = 1;
    ratio = -ratio;
  } else {
    h.ratio_negative(d) = 0;
  }
  pc.ratio_pair(d) = {1.0f, ratio};
  // With a second wavelength weaker than the first and no second absorption given, the first one
  // is used: Ratio 0.5, muR 0.8 and 2nd-muR 0 give 0.8. It must follow the sign handling above, so
  // that the size of muR is copied.
  if (ratio > 0.0f && ratio < 1.0f && h.mur2(d) < 1.0e-9f) h.mur2(d) = pc.mur(d);
  pc.wdt(d) = std::max(pc.wdt(d), 3.0f);
  if (!control_file_editor_mode) {
    read_vary_fix_lines(d);
    if (failed()) return;
  }
  // The size of the ratio becomes the start value and its code is set to 1. The keyword has no
  // effect in the editor unless the flag was set elsewhere, since the lines are not read there.
  if (h.vary_flag(d) && holds(h.vary_line(d), "ratio")) {
    pattern_parameters.value(lambda_rat_slot, d) = ratio;
    pattern_parameters.code(lambda_rat_slot, d) = 1.0f;
  }
}

// The relaxation factors of the cycle line read at line, as the listing
// shows them (F5.2); those of the profile and the cell only in a profile
// run, which alone lists them.
bool relaxation_factors_listable(int line) {
  const auto& rc = run_control;
  // Eps is listed in F6.1; one below 0.001 is replaced by 0.01.
  if (rc.eps >= 0.001f && !listed_real_fits(rc.eps, 6, 1, "The convergence value Eps", line)) return false;
  // Outside a profile run the two factors are replaced by 0 in the table below, which passes the
  // test whatever the line held.
  const bool profile = rc.cry == 0;
  const std::pair<float, const char*> factors[4] = {
      {rc.r_at, "R_at"}, {rc.r_an, "R_an"}, {profile ? rc.r_pr : 0.0f, "R_pr"}, {profile ? rc.r_gl : 0.0f, "R_gl"}};
  for (const auto& [v, name] : factors)
    if (!listed_real_fits(v, 5, 2, std::string("The relaxation factor ") + name, line)) return false;
  return true;
}

// Takes the five numbers in the order minimum, step, maximum, PSD, Sent0. With a resolution file
// the larger of the two values wins for each: a maximum of 100 on the line against 120 in the file
// gives 120, and a 0 on the line gives way to a positive value.
void store_range(int d, const std::array<float, 5>& v) {
  auto& pc = pattern_control;
  const std::array<float*, 5> dst = {&pc.thmin(d), &pc.step(d), &pc.thmax(d), &psd_value(d), &pc.sent0(d)};
  const auto& irf = control_file_head.irf_range(d);
  for (std::size_t i = 0; i < 5; ++i) *dst[i] = pc.res(d) != 0 ? std::max(irf[i], v[i]) : v[i];
}

// A calculated pattern places its points by the step of this line: every
// point index is a quotient by it. Integrated intensities have no points.
bool calculation_step_is_sound(int d) {
  // Must be called after store_range, so that a step supplied by the resolution file counts. Jobs
  // 0, 1 and 4 pass with any step; the other jobs, taken without sign, need one that is not zero.
  const auto& pc = pattern_control;
  const int job = std::abs(pc.job(d));
  if (run_control.cry != 0 || control_file_head.int_flag(d)) return true;
  if (job < 2 || job == 4 || pc.step(d) != 0.0f) return true;
  set_reader_message(
      100, {" The step of the calculated pattern" + rt::fmt("(i3)", d) + " is zero: its points cannot be placed",
            at_line(su::findfmt_line_count)});
  return false;
}

// Reads one entry: its head line, and then nothing, a table, or pairs closed by a coefficient
// line. The job, the type and the sign of the pattern's nsc decide which. False means that the
// error is already reported.
bool scattering_entry(int d, int e) {
  auto& pc = pattern_control;
  Scattering_Entry& s = control_file_head.entry(e, d);
  // Emptied first, because both counters below are used as the next free index; what an earlier
  // reading left would shift the new points.
  s = Scattering_Entry{};
  std::string name = rt::ftext(4);
  if (!read_fields("4ffi", rt::InList(&name, &s.value1, &s.value2, &s.type))) return false;
  s.name = name;
  const int job = std::abs(pc.job(d));
  // The listing shows both values in F10.6 (electrons: neither).
  if (job != 4) {
    const std::string entry = " of the scattering entry " + std::string(rt::trim(name));
    if (!listed_real_fits(s.value1, 10, 6, "Dfp" + entry, su::findfmt_line_count) ||
        !listed_real_fits(s.value2, 10, 6, "Dfpp" + entry, su::findfmt_line_count))
      return false;
  }
  // Here the head line is the whole entry. write_scattering_entries tests the same two conditions,
  // and they must agree or the written file will have lines the reader does not expect.
  if ((job == 1 || job == 3) && s.type == 0) return true;
  if (s.type == 0) s.name = su::l_case(name);
  if (s.type == 2) return true;
  // A negative nsc announces tables of x and f; the number of entries is its absolute value.
  if (pc.nsc(d) < 0) {
    for (;;) {
      float x = 0, f = 0;
      if (!read_fields("ff", rt::InList(&x, &f))) return false;
      // The end mark is tested before the limit, so a table of exactly 59 points followed by -100
      // is accepted and a sixtieth point is refused.
      if (std::abs(x + 100.0f) < 1.0e-4f) return true;
      if (s.count == max_table_points) {
        set_reader_message(
            100, {" Too many points in a scattering-factor table (at most 59)", at_line(su::findfmt_line_count)});
        return false;
      }
      s.x[static_cast<std::size_t>(s.count)] = x;
      s.f[static_cast<std::size_t>(s.count)] = f;
      s.count += 1;
    }
  }
  // The kind of line is told by its third value. If that is practically zero, the first two
  // numbers are stored as a pair and the next line is read; otherwise all nine are the
  // coefficients and the entry ends. So a coefficient line needs a third value that is not zero.
  for (;;) {
    std::array<float, 9> c{};
    rt::InList items;
    for (float& v : c) items.add(&v);
    if (!read_fields("fffffffff", items)) return false;
    if (std::abs(c[2]) > 1.0e-6f) {
      // The coefficients share the array that holds the heights of a table. An entry has one or
      // the other, depending on the sign of nsc.
      std::copy(c.begin(), c.end(), s.f.begin());
      return true;
    }
    if (s.pair_count == max_pairs) {
      set_reader_message(100, {" Too many scattering factor entries ", at_line(su::findfmt_line_count)});
      return false;
    }
    s.pairs[static_cast<std::size_t>(s.pair_count)] = {c[0], c[1]};
    s.pair_count += 1;
  }
}

}  // namespace

// Gives a reference into the state, through which store_range also writes the value.
float& psd_value(int d) { return control_file_head.psd(d); }

// ---------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------

void read_wavelength_lines() {
  auto& pc = pattern_control;
  const auto& rc = run_control;
  // Such a run has no wavelength lines. The ratio pairs of all patterns are set to 1 and 0, so the
  // second member contributes nothing.
  if (rc.cry != 0 && pc.uni(1) != 10) {
    pc.ratio_pair.fill({1.0f, 0.0f});
    return;
  }
  for (int d = 1; d <= run_dimensions.npatt; ++d) {
    // A pattern with integrated intensities has no line of its own here, except that a Uni 10
    // pattern has its block.
    if (control_file_head.int_flag(d) && pc.uni(d) != 10) continue;
    if (pc.uni(d) == 10) {
      // The editor passes over a Uni 10 pattern at this place without reading anything.
      if (!control_file_editor_mode) read_laue_block(d);
    } else if (pc.uni(d) == 1 || pc.uni(d) == 2) {
      read_tof_energy_line(d);
    } else {
      read_constant_wavelength_line(d);
    }
    // The readers above return nothing, so the shared status is what stops the loop before the
    // next pattern reads from a wrong line.
    if (failed()) return;
  }
}

void read_cycle_range_lines() {
  auto& rc = run_control;
  auto& pc = pattern_control;
  const auto& h = control_file_head;
  std::array<float, 5> r{};
  // In the single-pattern layout the cycle values and the range stand together on one line of
  // eleven fields. Otherwise a cycle line comes first, then a range line for each pattern without
  // integrated intensities.
  if (h.single_pattern_layout) {
    if (!read_fields("iffffffffff", rt::InList(&rc.ncy, &rc.eps, &rc.r_at, &rc.r_an, &rc.r_pr, &rc.r_gl, &r[0], &r[1],
                                               &r[2], &r[3], &r[4])))
      return;
    if (!relaxation_factors_listable(su::findfmt_line_count)) return;
    // A Laue pattern's five range fields are read but not stored in this layout.
    if (pc.uni(1) != 10) {
      store_range(1, r);
      if (!calculation_step_is_sound(1)) return;
    }
  } else {
    if (!read_fields("ifffff", rt::InList(&rc.ncy, &rc.eps, &rc.r_at, &rc.r_an, &rc.r_pr, &rc.r_gl))) return;
    if (!relaxation_factors_listable(su::findfmt_line_count)) return;
    for (int d = 1; d <= run_dimensions.npatt; ++d) {
      if (h.int_flag(d)) continue;
      if (!read_fields("fffff", rt::InList(&r[0], &r[1], &r[2], &r[3], &r[4]))) return;
      store_range(d, r);
      if (!calculation_step_is_sound(d)) return;
    }
  }
  // Defaults are set after the tests, which skip an Eps below 0.001 because it is replaced here. A
  // cycle count below 1 becomes 1.
  if (rc.eps < 0.001f) rc.eps = 0.01f;
  if (rc.ncy < 1) rc.ncy = 1;
  if (rc.cry == 0)
    for (int d = 1; d <= run_dimensions.npatt; ++d) {
      if (pc.bkpos(d) <= 0.0f) pc.bkpos(d) = (pc.thmax(d) - pc.thmin(d)) * 0.5f;
    }
}

// For each pattern, reads the points, then the excluded regions, and then applies the keyword
// "backgd". The keyword needs both lists, since points inside a region are not freed by it.
void read_background_points_and_regions() {
  auto& pc = pattern_control;
  auto& h = control_file_head;
  if (run_control.cry != 0) return;
  for (int d = 1; d <= run_dimensions.npatt; ++d) {
    if (h.int_flag(d)) continue;
    const int nba = pc.nba(d);
    // The sign was split off earlier and tells the two kinds apart: plain points need at least 2,
    // splines at least 6. With a smaller count no point lines are read, as the number then stands
    // for something other than a list.
    const bool points = (h.nba_sign(d) == 1 && nba >= 2) || (h.nba_sign(d) == -1 && nba >= 6);
    // Background points in increasing order (a spline through two heights
    // at one abscissa has none), regions from their low bound to their high:
    // for a run (the editor reads a job whose points are still to be given).
    const bool splines = h.nba_sign(d) == -1, checked = !control_file_editor_mode;
    auto value_text = [](float v) { return std::string(rt::trim(rt::adjustl(rt::fmt("(g14.6)", v)))); };
    if (points)
      for (int j = 1; j <= nba; ++j) {
        // Point j has its height and code in slot 13 + j, the first in slot 14; its position is
        // kept separately.
        if (!read_fields("fff", rt::InList(&h.bkg_pos(j, d), &pattern_parameters.value(13 + j, d),
                                           &pattern_parameters.code(13 + j, d))))
          return;
        // One freed point is enough to mark the background of the pattern as refined.
        if (std::abs(pattern_parameters.code(13 + j, d)) > 0.5f) h.background_refined(d) = true;
        // Each point is compared with the one before it, hence the start at 2. Plain points may
        // share a position, which allows a jump; for splines an equal position is refused as well.
        if (checked && j >= 2 &&
            (h.bkg_pos(j, d) < h.bkg_pos(j - 1, d) || (splines && h.bkg_pos(j, d) == h.bkg_pos(j - 1, d)))) {
          set_reader_message(100, {" " + of_pattern("The background point " + std::to_string(j), d) + " at " +
                                       value_text(h.bkg_pos(j, d)) + (splines ? " is not beyond" : " lies below") +
                                       " the point before it at " + value_text(h.bkg_pos(j - 1, d)),
                                   at_line(su::findfmt_line_count)});
          return;
        }
      }
    for (int j = 1; j <= pc.nex(d); ++j) {
      if (!read_fields("ff", rt::InList(&h.exc_low(j, d), &h.exc_high(j, d)))) return;
      // Equal bounds are accepted; a region is refused only when its low bound lies above its high
      // one.
      if (checked && h.exc_low(j, d) > h.exc_high(j, d)) {
        set_reader_message(100, {" " + of_pattern("The excluded region " + std::to_string(j), d) + " runs backwards: " +
                                     value_text(h.exc_low(j, d)) + " to " + value_text(h.exc_high(j, d)),
                                 at_line(su::findfmt_line_count)});
        return;
      }
    }
    // Frees each point outside all excluded regions whose code is still practically zero, so a
    // code given on the point's line is kept.
    if (h.vary_flag(d) && holds(h.vary_line(d), "backgd")) {
      if (points)
        for (int j = 1; j <= nba; ++j) {
          const float x = h.bkg_pos(j, d);
          bool inside = false;
          // Both bounds belong to the region: with one from 20 to 30, a point at 30 is not freed.
          for (int e = 1; e <= pc.nex(d); ++e) inside = inside || (h.exc_low(e, d) <= x && x <= h.exc_high(e, d));
          if (!inside && std::abs(pattern_parameters.code(13 + j, d)) < 0.05f)
            pattern_parameters.code(13 + j, d) = 1.0f;
        }
      // Set even when no point was freed, so the keyword also marks a background that is not given
      // by points.
      h.background_refined(d) = true;
    }
    // Comes after VARY, so FIX wins when both lines name the background: the codes return to zero
    // and the mark is taken back.
    if (h.fix_flag(d) && holds(h.fix_line(d), "backgd")) {
      for (int j = 1; j <= nba; ++j) pattern_parameters.code(13 + j, d) = 0.0f;
      h.background_refined(d) = false;
    }
  }
}

void read_scattering_entries() {
  for (int d = 1; d <= run_dimensions.npatt; ++d) {
    // The sign of nsc chooses the form of the entries, so the count is its absolute value; with
    // zero nothing is read.
    const int n = std::abs(pattern_control.nsc(d));
    for (int e = 1; e <= n; ++e)
      if (!scattering_entry(d, e)) return;
  }
}

void read_refined_count() {
  auto& rc = run_control;
  if (!read_fields("i", rt::InList(&rc.nref_par))) return;
  // No code can pass MaxPARAM, and the listing of the refined parameters
  // takes one line per declared one.
  if (rc.nref_par > run_dimensions.maxparam) {
    set_reader_message(100, {"          Number of refined parameters: " + rt::fmt("(i12)", rc.nref_par),
                             "  Maximum number of parameters (MaxPARAM): " + rt::fmt("(i12)", run_dimensions.maxparam),
                             " Too many refined parameters", at_line(su::findfmt_line_count)});
    return;
  }
  // A single pattern whose job, without sign, is above 1 and not 4 sets the count to zero for the
  // whole run.
  for (int d = 1; d <= run_dimensions.npatt; ++d) {
    const int job = std::abs(pattern_control.job(d));
    if (job > 1 && job != 4) rc.nref_par = 0;
  }
  // With Cry 4 nothing is refined by count, and nre is cleared along with it.
  if (rc.cry == 4) {
    rc.nref_par = 0;
    rc.nre = 0;
  }
}

// ---------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------

void write_wavelength_line(int unit, int d) {
  const auto& pc = pattern_control;
  const auto& h = control_file_head;
  // With Cry not 0 the reader reads no wavelength line (Laue blocks aside).
  if (run_control.cry != 0) return;
  // These patterns get the three-field line that read_tof_energy_line takes, followed by their
  // keyword lines.
  if (pc.uni(d) == 1 || pc.uni(d) == 2) {
    write_rec(unit, Pcr_Line().text("!  Bkpos        Wdt    Iabscor for Pattern#").i(3, d).str());
    write_rec(unit, Pcr_Line().f(12, 3, pc.bkpos(d)).f(8, 2, pc.wdt(d)).i(6, pc.iabscor(d)).str());
    if (h.vary_flag(d)) {
      write_rec(unit, "!");
      write_rec(unit, rt::trim(h.vary_line(d)));
    }
    if (h.fix_flag(d)) write_rec(unit, rt::trim(h.fix_line(d)));
    return;
  }
  // Ratio and muR carry their signs back in the written file only.
  const float ratio = h.ratio_negative(d) == 1 ? -pc.ratio_pair(d)[1] : pc.ratio_pair(d)[1];
  // Iabscor 4 is the mark the reader leaves for a negative muR: a stored 1.2 goes out as -1.2 and
  // is read back as the same case.
  const float mur = pc.iabscor(d) == 4 ? -pc.mur(d) : pc.mur(d);
  write_rec(unit, Pcr_Line()
                      .text("! Lambda1  Lambda2    Ratio    Bkpos    Wdt    Cthm     muR   AsyLim   Rpolarz  "
                            "2nd-muR -> Patt#")
                      .i(2, d)
                      .str());
  // The order of the ten fields is that of read_constant_wavelength_line; a change in one needs
  // the same change in the other.
  write_rec(unit, Pcr_Line()
                      .f(9, 6, pc.lambda1(d))
                      .f(9, 6, pc.lambda2(d))
                      .f(9, 5, ratio)
                      .f(9, 3, pc.bkpos(d))
                      .f(8, 4, pc.wdt(d))
                      .f(8, 4, pc.cthm(d))
                      .f(8, 4, mur)
                      .f(8, 2, pc.asylim(d))
                      .blanks(1)
                      .f(9, 4, pc.rpolarz(d))
                      .f(8, 4, h.mur2(d))
                      .str());
  if (h.vary_flag(d)) {
    write_rec(unit, "!");
    write_rec(unit, rt::trim(h.vary_line(d)));
  }
  if (h.fix_flag(d)) write_rec(unit, rt::trim(h.fix_line(d)));
  write_rec(unit, "!");
}

namespace {

// Builds the six cycle values common to both layouts. The line is returned open, so the
// single-pattern layout can append the range to it.
Pcr_Line cycle_values() {
  const auto& rc = run_control;
  Pcr_Line l;
  l.i(3, rc.ncy).blanks(1);
  for (float v : {rc.eps, rc.r_at, rc.r_an, rc.r_pr, rc.r_gl}) l.f(5, 2, v).blanks(1);
  return l;
}

constexpr std::string_view cycle_header = "!NCY  Eps  R_at  R_an  R_pr  R_gl";

}  // namespace

// Follows the two layouts of read_cycle_range_lines: one joint line, or a cycle line and then a
// range line per pattern.
void write_cycle_range_lines(int unit) {
  const auto& pc = pattern_control;
  const auto& h = control_file_head;
  if (h.single_pattern_layout) {
    const int uni = pc.uni(1);
    Pcr_Line l = cycle_values();
    if (uni == 1) {
      write_rec(unit, std::string(cycle_header) + "    TOF-min      <Step>       TOF-max ");
      // The step gets four decimals here and six for the other units, where the range columns are
      // also narrower.
      l.f(12, 4, pc.thmin(1)).f(12, 4, pc.step(1)).f(12, 4, pc.thmax(1));
    } else if (uni == 2) {
      write_rec(unit, std::string(cycle_header) + "      Emin       <Step>       Emax    ");
      l.f(11, 4, pc.thmin(1)).f(11, 6, pc.step(1)).f(11, 4, pc.thmax(1));
    } else if (uni == 10) {
      // A Laue pattern gets the cycle values alone, matching the reader, which does not store a
      // range for it in this layout.
      write_rec(unit, cycle_header);
    } else {
      // Every other unit is read with the five range values.
      write_rec(unit, std::string(cycle_header) + "     Thmin       Step       Thmax    PSD    Sent0");
      l.f(11, 4, pc.thmin(1)).f(11, 6, pc.step(1)).f(11, 4, pc.thmax(1)).f(8, 3, psd_value(1)).f(8, 3, pc.sent0(1));
    }
    write_rec(unit, l.str());
    write_rec(unit, "!");
    return;
  }
  write_rec(unit, cycle_header);
  write_rec(unit, cycle_values().str());
  for (int d = 1; d <= run_dimensions.npatt; ++d) {
    // The same patterns are passed over as in the reader; a line too many or too few would shift
    // all that follow.
    if (h.int_flag(d)) continue;
    const int uni = pc.uni(d);
    if (uni == 1) {
      write_rec(unit, Pcr_Line().text("!    TOF-min      <Step>       TOF-max  -> Patt#:").i(2, d).str());
      write_rec(unit, Pcr_Line().f(12, 4, pc.thmin(d)).f(12, 4, pc.step(d)).f(12, 4, pc.thmax(d)).str());
    } else if (uni == 2) {
      write_rec(unit, Pcr_Line().text("!      Emin      <Step>       Emax    -> Patt#:").i(2, d).str());
      write_rec(unit, Pcr_Line().f(11, 4, pc.thmin(d)).f(11, 6, pc.step(d)).f(11, 4, pc.thmax(d)).str());
    } else {
      // Every pattern without integrated intensities has its range line,
      // a Laue pattern included: the reader reads one for each.
      write_rec(unit, Pcr_Line().text("!     Thmin       Step       Thmax    PSD    Sent0  -> Patt#:").i(2, d).str());
      write_rec(unit, Pcr_Line()
                          .f(11, 4, pc.thmin(d))
                          .f(11, 6, pc.step(d))
                          .f(11, 4, pc.thmax(d))
                          .f(8, 3, psd_value(d))
                          .f(8, 3, pc.sent0(d))
                          .str());
    }
  }
  write_rec(unit, "!");
}

void write_background_points_and_regions(int unit) {
  const auto& pc = pattern_control;
  auto& h = control_file_head;
  if (run_control.cry != 0) return;
  for (int d = 1; d <= run_dimensions.npatt; ++d) {
    if (h.int_flag(d)) continue;
    const int nba = signed_nba(d);
    // The same limits as in the reader, with the sign joined on again: from -5 to 1 there is no
    // list, so no lines are written.
    if (nba <= -6 || nba >= 2) {
      write_rec(unit, Pcr_Line().text("!2Theta/TOF/E(Kev)   Background  for Pattern#").i(3, d).str());
      for (int j = 1; j <= std::abs(nba); ++j) {
        Pcr_Line l;
        l.blanks(1).f(14, 4, h.bkg_pos(j, d)).blanks(1).f(14, 4, pattern_parameters.value(13 + j, d));
        l.f(14, 2, pattern_parameters.code(13 + j, d));
        write_rec(unit, l.str());
      }
      write_rec(unit, "! ");
    }
    if (pc.nex(d) >= 1) {
      write_rec(unit, Pcr_Line().text("! Excluded regions (LowT  HighT) for Pattern#").i(3, d).str());
      // Each bound is written with as many decimals as it needs, up to six, so that rounding does
      // not move the edge of a region across a data point.
      for (int j = 1; j <= pc.nex(d); ++j)
        write_rec(unit, Pcr_Line()
                            .f(12, decimals_read_back(h.exc_low(j, d)), h.exc_low(j, d))
                            .f(12, decimals_read_back(h.exc_high(j, d)), h.exc_high(j, d))
                            .str());
      write_rec(unit, "! ");
    }
  }
}

// Mirrors scattering_entry: the head line, then a table or the pairs and coefficients, chosen by
// the same tests.
void write_scattering_entries(int unit) {
  const auto& pc = pattern_control;
  auto& h = control_file_head;
  for (int d = 1; d <= run_dimensions.npatt; ++d) {
    const int nsc = pc.nsc(d);
    if (nsc == 0) continue;
    write_rec(unit, Pcr_Line().text("! Additional scattering factors for Pattern#").i(3, d).str());
    const int job = std::abs(pc.job(d));
    for (int e = 1; e <= std::abs(nsc); ++e) {
      const Scattering_Entry& s = h.entry(e, d);
      write_rec(
          unit,
          Pcr_Line().text(s.name.view()).blanks(1).f(10, 5, s.value1).blanks(1).f(10, 5, s.value2).i(4, s.type).str());
      // Such an entry has just its head line. The condition must stay equal to that of the two
      // early returns in scattering_entry.
      if (((job == 1 || job == 3) && s.type == 0) || s.type == 2) continue;
      if (nsc < 0) {
        for (int j = 0; j < s.count; ++j)
          write_rec(unit, Pcr_Line()
                              .f(8, 3, s.x[static_cast<std::size_t>(j)])
                              .blanks(1)
                              .f(12, 5, s.f[static_cast<std::size_t>(j)])
                              .str());
        // The reader compares the first number with -100 and ends the table here. Without this
        // line it would take the next entry as further points.
        write_rec(unit, "  -100.0");
      } else {
        // The pairs that stood before the coefficient line go back before it.
        for (int j = 0; j < s.pair_count; ++j) {
          const auto& p = s.pairs[static_cast<std::size_t>(j)];
          write_rec(unit, Pcr_Line().f(12, 5, p[0]).blanks(1).f(12, 5, p[1]).str());
        }
        Pcr_Line l;
        // The coefficient line must be the last of the entry, because the reader stops at the
        // first line whose third value is not zero.
        for (int j = 0; j < 9; ++j) {
          l.f(12, 5, s.f[static_cast<std::size_t>(j)]);
          if (j < 8) l.blanks(1);
        }
        write_rec(unit, l.str());
      }
    }
  }
}

void write_refined_count(int unit) {
  write_rec(unit, "!");
  // Writes the count as the state holds it, which is zero when read_refined_count has reset it for
  // the job or for Cry 4.
  write_rec(unit, Pcr_Line().i(8, run_control.nref_par).text("    !Number of refined parameters").str());
}

}  // namespace tessaro
