// The run driver: listing and summary heads, the control file, the set-up,
// the cycles or a search, the end-of-run output and the tails.
#include "refinement/run/run_refinement.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "library/math/string_utilities.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"
#include "platform/runtime/units_commit.h"
#include "refinement/control_file/control_file.h"
#include "refinement/cycles/lsq_cycles.h"
#include "refinement/rigid_bodies/rigid_bodies.h"
#include "refinement/run/run_state.h"
#include "refinement/run/run_wiring.h"
#include "refinement/run_files.h"
#include "refinement/setup/prepare_run.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "refinement/state/reflection_state.h"
#include "refinement/state/run_hooks.h"

namespace tessaro {

namespace su = klvr_string_utilities;

namespace {

constexpr std::string_view program_name = "Tessaro.2k";
constexpr std::string_view program_version = "1.00";

void write_line(int unit, std::string_view text) { rt::write_record(unit, text); }

// Stops with the catalogue's (or a reader's) message when the run-error
// flag is set.
void stop_on_run_error() {
  if (io_error) stop_warning_box(rt::trim(io_error_message), 1);
}

// " => START Date:dd/mm/yyyy  Time => hh:mm:ss.sss" from the texts of the
// last date query ("yyyymmdd", "hhmmss.sss").
std::string start_end_line(std::string_view head, const std::string& date, const std::string& time) {
  std::string s(head);
  s += date.substr(6, 2) + "/" + date.substr(4, 2) + "/" + date.substr(0, 4);
  s += "  Time => " + time.substr(0, 2) + ":" + time.substr(2, 2) + ":" + time.substr(4, 6);
  return rt::ftext(80, s);
}

// The text of line n of a file (blank when the file has fewer lines).
std::string line_of_file(const std::string& name, int n) {
  std::ifstream f(name);
  std::string line;
  for (int i = 1; i <= n; ++i)
    if (!std::getline(f, line)) return {};
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

// The line of the control file a message of the reader names (its line
// " => Please check your input file at line: n !"), 0 when none does.
int line_named(const su::Message_Lines_Type& m) {
  constexpr std::string_view key = "input file at line:";
  for (int i = 0; i < m.count; ++i) {
    const std::string_view l = m.lines[static_cast<std::size_t>(i)].view();
    if (const std::size_t k = l.find(key); k != std::string_view::npos)
      return std::atoi(std::string(l.substr(k + key.size())).c_str());
  }
  return 0;
}

// The reader's message: to the message writer, to the listing and the
// summary (with the file, the line it names and that line's text), and to
// the stop box, which shows the same lines under its text.
void send_findfmt_lines(std::string_view head, const std::string& pcr_name) {
  window_message_writer(head);
  const auto& m = su::findfmt_message;
  for (int i = 0; i < m.count; ++i) window_message_writer(m.lines[static_cast<std::size_t>(i)].view());
  std::vector<std::string> lines{std::string(rt::trim(head)) + " " + pcr_name};
  for (int i = 0; i < m.count; ++i) lines.emplace_back(rt::trim(m.lines[static_cast<std::size_t>(i)].view()));
  if (const int n = line_named(m); n > 0)
    lines.push_back("Line" + rt::fmt("(i6)", n) + ": " + std::string(rt::trim(rt::adjustl(line_of_file(pcr_name, n)))));
  std::string detail;
  for (const std::string& l : lines) {
    for (int unit : {7, 8})
      if (rt::unit_connected(unit)) write_line(unit, " " + l);
    detail += (detail.empty() ? "" : "\n") + l;
  }
  stop_detail = detail;
  stop_warning_box(" Program interrupted", 1);
}

// Where outputs are written beside their files (the console program), what
// a run killed before its end left of them goes first: the renames of a set
// it was committing are completed, the other temporaries of the job are
// removed. Only a run alone in the folder does so: the temporaries of a
// live run of the same job are not what a killed run left.
void settle_last_run(const std::string& code) {
  if (!rt::outputs_written_beside()) return;
  rt::settle_left_outputs(code, code + ".pcr");
}

// The end-of-run output, whose files are renamed together once all are
// complete, the control file last: a failure on the way leaves the last
// run's files whole and ends the run with the name of the file that failed.
void write_final_output_together(const std::string& code) {
  const bool together = rt::outputs_written_beside();
  if (together) rt::hold_closed_outputs(true);
  run_hooks.write_final_output(16);
  if (!together) return;
  rt::hold_closed_outputs(false);
  std::string failed;
  const int status = rt::commit_held_outputs(code + ".pcr", &failed);
  if (status == 0) return;
  const std::string message =
      (status == rt::ioerr_cannot_open ? " => Error opening file: " : " => Error writing file: ") + failed;
  if (rt::unit_connected(7)) write_line(7, message);
  stop_warning_box(message, 1);
}

}  // namespace

void end_run_on_signal(int signal_number) {
  const std::string line = " => Run stopped by signal " + rt::stop_signal_name(signal_number);
  for (int unit : {7, 8})
    if (rt::unit_connected(unit)) {
      write_line(unit, "");
      write_line(unit, line);
    }
  window_message_writer(line);
  rt::stop_program(128 + signal_number);
}

void write_run_banner(int unit) {
  const std::string stars = std::string(8, ' ') + std::string(58, '*');
  write_line(unit, "");
  write_line(unit, "");
  write_line(unit, stars);
  write_line(unit, rt::ftext(66, std::string(8, ' ') + "** PROGRAM " + std::string(program_name) + " (Version " +
                                     std::string(program_version) + " - " + __DATE__ + ") **"));
  write_line(unit, stars);
  write_line(unit, "                       M U L T I -- P A T T E R N                 ");
  write_line(unit, "            Rietveld, Profile Matching & Integrated Intensity     ");
  write_line(unit, "                 Refinement of X-ray and/or Neutron Data");
  write_line(unit, "");
  write_line(unit, "");
}

void run_refinement(std::int32_t source, std::optional<std::int32_t> reader_option) {
  rt::end_on_stop_signal();
  settle_last_run(std::string(rt::trim(run_identity.file_code)));
  // Each run builds its own rigid-body groups; one .ort file per process.
  reset_rigid_body_state(true);
  // Nothing of the job before is kept.
  reset_run_state();
  cpu_time(1);
  open_run_file(source == 1 ? -1 : 1, 0, 0);
  stop_on_run_error();
  open_run_file(2, 0, 0);
  stop_on_run_error();
  // The listing and the summary are written in place, so that a run stopped
  // on an error leaves its error lines in them.
  for (int unit : {7, 8}) rt::commit_unit(unit);
  for (int unit : {7, 8}) write_run_banner(unit);

  std::string date = rt::ftext(10), time = rt::ftext(10);
  date_time_line(date, time);
  for (int unit : {7, 8}) {
    write_line(unit, date_line);
    write_line(unit, "");
  }
  window_message_writer(" ");
  window_message_writer(start_end_line(" => START Date:", date, time));
  const std::string code(rt::trim(run_identity.file_code));
  for (int unit : {7, 8}) write_line(unit, " => PCR file code: " + code);
  window_message_writer(" => Reading control file *.PCR ...");

  std::int32_t abnormal_end = 0;
  read_control_file(reader_option);
  stop_on_run_error();
  const std::string pcr_name = code + (source == 1 ? ".new" : ".pcr");
  if (su::findfmt_status != 0) send_findfmt_lines(" Error reading the PCR file:", pcr_name);
  if (run_dimensions.npatt > 1) open_run_file(1000, 0, 0);

  prepare_run();
  stop_on_run_error();
  if (su::findfmt_status > 0) send_findfmt_lines(" Error during treating the content of the PCR file:", pcr_name);
  // Every routine the control file will reach is there, or the run stops
  // here with the list of those missing.
  check_run_routines();

  switch (std::abs(run_control.cry)) {
    case 3: run_hooks.simulated_annealing(1, run_control.nre); break;
    case 2: run_hooks.monte_carlo_search(1); break;
    default: lsq_cycles(abnormal_end, run_control.nref_par);
  }
  if (abnormal_end == 0) {
    // A stop heard after the last cycle keeps the last run's outputs.
    rt::end_on_stop_signal();
    write_final_output_together(code);
  }
  if (reflection_warning_pending) window_message_writer(reflection_warning_line);

  // One heard while they were written: they are whole, and the listing
  // and the summary say that the run was stopped.
  rt::end_on_stop_signal();
  cpu_time(2);
  date_time_line(date, time);
  for (int unit : {7, 8}) {
    write_line(unit, "");
    write_line(unit, " => Run finished at: " + date_line);
  }
  window_message_writer(" ");
  window_message_writer(start_end_line(" => END   Date:", date, time));
  rt::close_unit(7);
  rt::close_unit(8);
  // Cycles that ended abnormally (a singular normal matrix) wrote none of
  // the end-of-run outputs: the run ends as one stopped on an error, the
  // previous outputs whole and the status 1.
  if (abnormal_end != 0) rt::stop_program(1);
}

}  // namespace tessaro
