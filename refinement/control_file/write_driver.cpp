// The writing driver of the control file: where the file goes (the control
// file rewritten in place or <code>.new), what is put back into the state
// before writing, the order of the sections, and the end-of-run rule that
// keeps a control file whose refinement diverged.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "library/math/string_utilities.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/control_file/control_file.h"
#include "refinement/refinement_codes.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"

namespace tessaro {

namespace su = klvr_string_utilities;

namespace {

constexpr int new_file_unit = 19;

// Aut as written: cleared (with the number of refined parameters) when a
// phase of type 2 has Irf = 0 for some pattern.
void work_out_aut() {
  aut_to_write = -1;
  if (!run_control.aut) return;
  for (int p = 1; p <= run_control.nph && p <= limits::npht; ++p) {
    if (phase_control.jbt(p) != 2) continue;
    for (int d = 1; d <= run_dimensions.npatt; ++d) {
      if (phase_control.irf(p)(d) == 0) {
        aut_to_write = 0;
        run_control.nref_par = 0;
        return;
      }
    }
  }
}

void prepare() {
  auto& h = control_file_head;
  // A single-pattern file is written in the multi-pattern layout unless
  // its title begins with "COMM"; but a calculation (Job 2 or +-3) given
  // no data file keeps its layout, which names none: the other layout
  // would name one that does not exist, and its reader refuses that.
  const int job = pattern_control.job(1);
  const bool needs_no_data = job == 2 || std::abs(job) == 3;
  if (run_dimensions.npatt == 1 && rt::sub(h.title, 1, 4) != "COMM" &&
      !(h.single_pattern_layout && needs_no_data && !rt::file_exists(written_data_file_name(1))))
    h.single_pattern_layout = false;
  auto& pc = pattern_control;
  for (int d = 1; d <= run_dimensions.npatt; ++d)
    if (h.nba_sign(d) == -1 && pc.nba(d) > 0) pc.nba(d) = -pc.nba(d);
  if (codes_decoded) compose_codewords();
  work_out_aut();
}

void write_sections(int unit, int iscale, int idif) {
  const auto& h = control_file_head;
  const auto& pc = pattern_control;
  const int npatt = run_dimensions.npatt;
  write_head_lines(unit);
  for (int d = 1; d <= npatt; ++d) {
    if (pc.uni(d) == 10) {
      if (!control_file_editor_mode) write_laue_block(unit, d);
    } else if (!h.int_flag(d)) {
      write_wavelength_line(unit, d);
    }
  }
  write_cycle_range_lines(unit);
  if (run_control.cry == 0) write_background_points_and_regions(unit);
  write_scattering_entries(unit);
  write_refined_count(unit);
  if (run_control.cry == 0) {
    for (int d = 1; d <= npatt; ++d) {
      if (h.int_flag(d)) continue;
      write_pattern_instrument_lines(unit, d);
      write_pattern_background_lines(unit, d);
    }
  }
  if (phase_section_writer != nullptr) phase_section_writer(unit, iscale, idif);
}

std::string file_code() { return std::string(rt::trim(run_identity.file_code)); }

// What the writer of the running call has met.
int records_written = 0;
int first_non_finite_record = 0;  // 0: none
std::string non_finite_record;
bool not_written = false;

bool letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

// A word that is the text of a number that is not finite: "NaN", "Inf" or
// "Infinity", alone, signed, or touching the digits of the number before it
// (a field that its value filled). Part of a name ("Info", "CaN") is not.
bool non_finite_word(std::string_view w) {
  for (std::string_view t : {"Infinity", "NaN", "Inf"}) {
    if (w.size() < t.size() || w.substr(w.size() - t.size()) != t) continue;
    if (w.size() == t.size()) return true;
    return !letter(w[w.size() - t.size() - 1]);
  }
  return false;
}

}  // namespace

void check_written_record(std::string_view record) {
  ++records_written;
  if (first_non_finite_record != 0) return;
  const std::string_view r = rt::trim(record);
  const std::size_t lead = r.find_first_not_of(' ');
  // The title is text; the comment lines are looked at too, since one of
  // them carries the global Chi2 that the reader takes back.
  if (records_written == 1 || lead == std::string_view::npos || r.substr(lead, 4) == "COMM") return;
  std::size_t i = 0;
  while (i < r.size()) {
    const std::size_t b = r.find_first_not_of(' ', i);
    if (b == std::string_view::npos) break;
    const std::size_t e = std::min(r.find(' ', b), r.size());
    if (non_finite_word(r.substr(b, e - b))) {
      first_non_finite_record = records_written;
      non_finite_record = std::string(r);
      return;
    }
    i = e;
  }
}

bool control_file_not_written() { return not_written; }

void write_control_file(int iscale, int idif) {
  const std::string code = file_code();
  const bool in_place = run_control.pcr == 1 || control_file_saved_in_place;
  std::string target;
  std::string written;  // the file the unit is opened on
  int unit = 0;
  rt::OpenOptions o;
  o.status = rt::OpenStatus::replace;
  if (in_place) {
    // The control file is replaced only once its new text is complete.
    target = rt::unit_connected(control_unit) ? std::string(rt::trim(rt::unit_file_name(control_unit))) : "";
    if (target.empty()) target = code + ".pcr";
    // A program whose outputs are written beside their files has the
    // run-time make and rename the temporary, with the other outputs.
    written = rt::outputs_written_beside() ? target : target + ".tmp";
    unit = control_unit;
    rt::close_unit(control_unit);
  } else {
    target = code + ".new";
    written = rt::outputs_written_beside() ? target : target + ".tmp";
    unit = new_file_unit;
  }
  not_written = true;
  if (rt::open_unit(unit, written, o) != 0) {
    set_reader_message(100, {"Error opening file: " + (in_place ? written : target)});
    return;
  }
  prepare();
  records_written = 0;
  first_non_finite_record = 0;
  pcr_output_unit = unit;
  write_sections(unit, iscale, idif);
  pcr_output_unit = 0;
  std::error_code ec;
  if (first_non_finite_record != 0) {
    // A file holding such a value cannot be read back: the old one stays.
    if (written != target) {
      rt::close_unit(unit);
      std::filesystem::remove(written, ec);
    } else {
      rt::discard_unit(unit);
    }
    set_reader_message(100, {"Error writing file: " + target + ", a value of line " +
                                 std::to_string(first_non_finite_record) + " is not a finite number:",
                             non_finite_record});
    return;
  }
  const int flushed = rt::flush_unit(unit);
  const int closed = rt::close_unit(unit);
  if (flushed != 0 || closed != 0) {
    if (written != target) std::filesystem::remove(written, ec);
    set_reader_message(100, {"Error writing file: " + target});
    return;
  }
  if (written != target) {
    std::filesystem::rename(written, target, ec);
    if (ec) {
      std::filesystem::remove(written, ec);
      set_reader_message(100, {"Error writing file: " + target});
      return;
    }
  }
  not_written = false;
}

bool chi2_rule_applies() {
  const auto& h = control_file_head;
  if (std::abs(run_control.cry) >= 2) return false;
  for (int d = 1; d <= run_dimensions.npatt; ++d) {
    if (h.pattern_use_flag(d) == 0) continue;
    const int job = pattern_control.job(d);
    if (!(std::abs(job) <= 1 || job == 4)) return false;
  }
  if (run_control.pcr == 2 || screen_state.run_mode == 1) return false;
  return h.global_chi2 >= 1.2f * h.initial_chi2;
}

void write_control_file_at_end(int iscale, int idif) {
  if (run_control.pcr == 0) return;
  if (chi2_rule_applies()) {
    run_control.pcr = 2;
    write_control_file(iscale, idif);
    window_message_writer(" W A R N I N G! ");
    window_message_writer(" Current parameters not saved to the current PCR file: final(Chi2) > 1.2*initial(Chi2) ");
    window_message_writer(" Current parameters are saved in a file of extension NEW ");
    return;
  }
  write_control_file(iscale, idif);
}

}  // namespace tessaro
