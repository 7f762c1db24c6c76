// The sequential results file and the time-of-flight resolution table of a
// finished run, and the table entries of this folder's result-file writers.
#include "refinement/end_of_run/run_result_files.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "library/math/string_utilities.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/cycle_results/cycle_results.h"
#include "refinement/end_of_run/end_of_run.h"
#include "refinement/refinement_arrays.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/state/phase_state.h"

namespace tessaro {
namespace {

// A fixed unit, unlike the resolution table, which asks for a free one. It is closed again at the
// end of each successful write.
constexpr int seq_unit = 35;

// Record 5: the label and the counter, then 25 (temperature, run number)
// pairs a line.
void write_parval(int npatt) {
  // With 30 patterns the first line holds the label, the counter and 25 pairs. The format then
  // repeats its inner group, so the other 5 pairs follow on a line without a label.
  rt::OutList items("PARVAL ", sequence_counter);
  for (int n = 1; n <= npatt; ++n) items.add(pattern_input.tsamp(n)).add(pattern_input.numor(n));
  rt::write_formatted(seq_unit, "(a,i5,2x,25(f10.4,i9))", items);
}

// State of the resolution table of the run.
struct Tof_Table {
  int unit = 0;         // 0 while the file is not open
  int lines = 0;        // lines of the current bank
  float d_last = 0.0f;  // d-spacing of the last line written
};
// Shared by the four table routines, which must run in order: file header once, then for each bank
// its header, its lines and its close. While unit is 0 they write nothing.
Tof_Table tof_table;

// Used both to accept lines and to look ahead for later banks, so the two decisions agree.
bool tof_bank_pattern(int m) { return pattern_control.res(m) == 0 && pattern_control.uni(m) == 1; }

}  // namespace

void write_sequential_results() {
  const std::string name = std::string(rt::trim(run_identity.file_code)) + ".seq";
  rt::OpenOptions o;
  o.action = rt::OpenAction::write;
  // A value of -3 starts a new file; any other value appends to the existing one.
  if (run_control.rpa == -3) {
    o.status = rt::OpenStatus::replace;
    o.position = rt::OpenPosition::rewind;
  } else {
    o.status = rt::OpenStatus::unknown;
    o.position = rt::OpenPosition::append;
  }
  if (rt::open_unit(seq_unit, name, o) != 0) {
    const std::string msg = " => Error opening the sequential results file: " + name;
    window_message_writer(msg);
    if (rt::unit_connected(7)) rt::write_record(7, msg);
    return;
  }
  // Changed only after a successful open, so the next call appends. After a failed open the value
  // stays -3 and the next call tries again to start a new file.
  if (run_control.rpa == -3) run_control.rpa = -2;

  const int npatt = run_dimensions.npatt, nph = run_control.nph, npar = run_control.nref_par;
  rt::write_record(seq_unit, "NEW_REFINEMENT       " + std::string(rt::trim(run_identity.data_file_name(1))));
  rt::write_formatted(seq_unit, "(a,i5)", rt::OutList("NUMPAR ", npar));
  rt::write_formatted(seq_unit, "(a,i5)", rt::OutList("N_PATT ", npatt));
  rt::write_formatted(seq_unit, "(a,i5)", rt::OutList("NPHASE ", nph));
  write_parval(npatt);
  rt::write_formatted(seq_unit, "(a,e17.6)", rt::OutList("GLOBAL_CHI_2 ", control_file_head.global_chi2));
  const auto& st = end_of_run_state;
  for (int p = 1; p <= nph; ++p) {
    // Entry 0 is the volume and entry 1 its variance, so 0.04 is written as a deviation of 0.2.
    // The absolute value keeps a slightly negative variance from giving NaN.
    const auto& v = phase_volumes(p)(1);
    rt::write_formatted(seq_unit, "(i6,a,2e18.8)",
                        rt::OutList(p, "         R_Bragg(%):", r_factor_sums.bragg(1)(p), r_factor_sums.rf(1)(p)));
    rt::write_formatted(seq_unit, "(i6,a,2e18.8)",
                        rt::OutList(p, "   Unit_Cell_Volume:", v[0], std::sqrt(std::fabs(v[1]))));
    rt::write_formatted(seq_unit, "(i6,a,2e18.8)",
                        rt::OutList(p, "    Weight_Fraction:", st.w_fraction(p), st.w_sigma(p)));
  }
  for (int j = 1; j <= npar; ++j) {
    // A parameter smaller than half its deviation is written as zero, with its old size as the
    // deviation. For v = 0.3 and s = 0.7 the line shows 0 and 0.3; with s = 0.5 both stay as they
    // are. Only these local copies change.
    float v = valx(j), s = svalx(j);
    if (s > 2.0f * std::fabs(v)) {
      s = std::fabs(v);
      v = 0.0f;
    }
    rt::write_formatted(seq_unit, "(i6,a,2e18.8)", rt::OutList(j, std::string(nampar(j).view()), v, s));
  }
  rt::close_unit(seq_unit);
}

void write_tof_table_header() {
  int lun = -1;
  klvr_string_utilities::get_logunit(lun);
  rt::OpenOptions o;
  o.status = rt::OpenStatus::replace;
  o.action = rt::OpenAction::write;
  if (lun <= 0 || rt::open_unit(lun, "TOF_irf_file.irf", o) != 0) {
    const std::string msg = " => Error opening the file: TOF_irf_file.irf";
    window_message_writer(msg);
    if (rt::unit_connected(7)) rt::write_record(7, msg);
    // Back to unit 0, which turns the other table routines into no-ops for the rest of the run.
    tof_table = Tof_Table{};
    return;
  }
  tof_table = Tof_Table{};
  tof_table.unit = lun;
  rt::write_record(lun, "  Instrumental Resolution Parameters for TOF (numerical look-up table)");
  rt::write_record(lun, "! To be used with function NPROF=9 in Tessaro (Res=5)");
}

void write_tof_bank_header(int u) {
  const int lun = tof_table.unit;
  // Count and last d-spacing start afresh for each bank; otherwise a bank that begins at a smaller
  // d would lose its first lines.
  tof_table.lines = 0;
  tof_table.d_last = 0.0f;
  if (lun == 0) return;
  rt::write_formatted(lun, "(a,i2)", rt::OutList("! ----------------------------------------------------  Bank", u));
  rt::write_record(lun, "!  Type of profile function: back-to-back expon * pseudo-Voigt");
  rt::write_record(lun, "NPROF   9");
  rt::write_record(lun, "!       Tof-min(us)       step      Tof-max(us)");
  rt::write_formatted(
      lun, "(a,3f14.5)",
      rt::OutList("TOFRG", pattern_control.thmin(u), pattern_control.step(u), pattern_control.thmax(u)));
  rt::write_record(lun, "!             Zero        Dtt1              Dtt2");
  rt::write_formatted(lun, "(a,3f14.5)",
                      rt::OutList("ZD2TOF", pattern_parameters.value(1, u), pattern_parameters.value(2, u),
                                  pattern_parameters.value(3, u)));
  rt::write_record(lun, "!     TOF-TWOTH of the bank");
  rt::write_formatted(lun, "(a,f12.3)", rt::OutList("TWOTH", pattern_blocks.bank_two_theta(u)));
  rt::write_formatted(lun, "(a,i2)",
                      rt::OutList("!  d-spacing       Sigma^2         Gamma         Alpha          Beta        Shift"
                                  "    for pattern #",
                                  u));
  // NPOINTS is a placeholder here, since the number of lines is known only when close_tof_bank
  // runs.
  rt::write_record(lun,
                   "LIST_SIG_GAM_ALF_BET_SHIFT    NPOINTS <- Put here the number of points by editing NPOINTS below");
}

void write_tof_table_line(int u, int p, int r) {
  const int lun = tof_table.unit;
  if (lun == 0 || !tof_bank_pattern(u)) return;
  const int npr = phase_npr(p, u);
  if (npr != 7 && npr != 9 && npr != 10 && npr != 13) return;
  if (phase_control.nvk(p) != 0 || std::abs(phase_control.jbt(p)) == 10) return;
  const float d = refs_at(r, 4, u);
  // Lines are kept only in rising d, more than 0.001 apart. After 1.2000, a reflection at 1.2005
  // is skipped and one at 1.2020 is written. The negated form also rejects a NaN. All phases of
  // the bank share this limit.
  if (!(d - tof_table.d_last > 0.001f)) return;
  // The shift stays 0 unless a case below applies. For code 10, a position of 15020 with parameter
  // 2 at 10000 and d = 1.5 gives 15020 - 15000 = 20.
  float s = 0.0f;
  // The corrected position of a reflection of profile code 10 is its
  // stored position (the zero is part of it).
  if (npr == 10) s = refs_at(r, 2, u) - pattern_parameters.value(2, u) * d;
  // Bit 0 marks a reflection with its own shift, read from the phase parameter two slots after its
  // icod value.
  if ((spec_ref(r, u) & 1) != 0) s += phase_pattern_parameters.value(p, icod(r, u) + 2, u);
  rt::write_formatted(lun, "(f12.5,5f14.5)",
                      rt::OutList(d, halfg(r, u), halfl(r, u), refs_at(r, 5, u), refs_at(r, 6, u), s));
  // Updated only after a write, so skipped reflections neither count nor move the spacing limit.
  tof_table.lines += 1;
  tof_table.d_last = d;
}

void close_tof_bank(int u) {
  const int lun = tof_table.unit;
  if (lun == 0) return;
  // The count comes after the list it belongs to, and the text tells the user to move it into the
  // heading by hand.
  rt::write_formatted(lun, "(a,i6,a)",
                      rt::OutList("NPOINTS", tof_table.lines,
                                  "   <- Remove this line and put NPOINTS in the item LIST_SIG_GAM_ALF_BET"));
  rt::write_record(lun, "END");
  // The driver leaves the file open after its last bank: close it here.
  bool later = false;
  // Looks for a later pattern that has weight and is a table bank. With 3 patterns where only
  // pattern 2 qualifies, closing bank 2 finds none and closes the file. This relies on banks being
  // handled in rising order.
  for (int m = u + 1; m <= run_dimensions.npatt; ++m)
    later = later || (run_dimensions.w_pat(m) != 0 && tof_bank_pattern(m));
  if (!later) {
    rt::close_unit(lun);
    tof_table = Tof_Table{};
  }
}

}  // namespace tessaro
