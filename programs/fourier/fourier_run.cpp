// Run state, command line and file names, banner, end report and the main
// sequence of the run.
#include <algorithm>
#include <cstdio>

#include "library/geometry/export.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/system.h"
#include "platform/runtime/units.h"
#include "programs/fourier/fourier.h"

namespace fourier {

namespace {

// Carries one Fourier run from the command line to the exit status, with every step working on the
// shared state. run_fourier resets that state, settles the file names, opens the files, reads and
// checks the input, makes or reads the density, and then writes peaks, listing and map as the
// input asks. A step that fails sets state.error and the later calculation steps are skipped, but
// the exports, the end report and the closing of files still follow. The small helpers here build
// the framed lines of the banner and the end report.
std::string left_adjusted(const std::string& s) { return std::string(rt::trim(rt::adjustl(s))); }

// Position of the first "." of the last path component, or npos.
std::size_t name_dot(const std::string& name) {
  const std::size_t slash = name.find_last_of("/\\");
  // Starting after the last separator of either kind keeps a dot in a folder name out:
  // "runs.v2/test" gives npos, while "a/test.v1.inp" gives the dot right after "test".
  const std::size_t from = slash == std::string::npos ? 0 : slash + 1;
  return name.find('.', from);
}

std::string stars_line() { return " !" + std::string(75, '*') + "!"; }

// The frame takes 8 + 63 + 7 = 78 characters, the width of stars_line (2 + 75 + 1).
std::string box_line(const std::string& field) { return " !****  " + rt::ftext(63, field) + "  ****!"; }

std::string date_time_line() {
  const rt::DateTime t = rt::date_and_time();
  std::string field(63, ' ');
  const std::string date = "Date: " + rt::fmt("(i2.2,a,i2.2,a,i4.4)", t.day, "/", t.month, "/", t.year);
  const std::string time = "Time: " + rt::fmt("(i2.2,a,i2.2,a,i2.2)", t.hour, ":", t.minute, ":", t.second);
  field.replace(0, date.size(), date);
  // The time text is 14 characters long, so from position 49 it ends exactly at 63 and the field
  // keeps its length.
  field.replace(49, time.size(), time);
  return box_line(field);
}

void answer(const char* prompt, std::string& value) {
  rt::write_partial(6, prompt);
  std::string line;
  // A failed read, such as the end of the input, counts as an empty answer, which
  // read_fourier_arguments turns into an error.
  if (rt::read_record(5, line) != 0) line.clear();
  value = left_adjusted(line.substr(0, std::min<std::size_t>(line.size(), 150)));
}

}  // namespace

void fourier_error(const std::string& text, int unit) {
  state.error = true;
  rt::write_record(unit, " => Message Error: " + text);
  // The place in the input is added only for messages to the listing, and only while a file is
  // being read.
  if (!state.reading_file.empty() && state.reading_line > 0 && unit == lun_listing) {
    rt::write_record(unit, " => File: " + state.reading_file + ", line " + std::to_string(state.reading_line));
  }
}

void fourier_note(const std::string& text, int unit) { rt::write_record(unit, " => " + text); }

void init_fourier_state() {
  // The whole state is replaced, so anything set in it earlier is lost; this has to come before
  // the names and the start time are stored.
  state = Fourier_State{};
  klvr_atom_lists::alloc_atom_site_list(max_atoms, state.atoms);
  state.atoms.n_atoms = 0;
}

// The code is the input name up to the first dot of its file part, folder included, and the other
// names are built on it. "run/test.v1.inp" gives the code "run/test" and the peaks file
// "run/test.pks"; plain "test" is read as "test.inp".
void set_fourier_names(const std::string& input, const std::string& listing) {
  state.input_file = input;
  const std::size_t dot = name_dot(input);
  if (dot != std::string::npos) {
    state.code = input.substr(0, dot);
  } else {
    state.code = input;
    state.input_file = input + ".inp";
  }
  if (listing.empty()) {
    state.listing_file = state.code + ".fout";
  } else {
    state.listing_file = name_dot(listing) == std::string::npos ? listing + ".fout" : listing;
  }
  state.peaks_file = state.code + ".pks";
  state.binary_file = state.code + ".bin";
  state.reflections_file = state.code + ".fou";
}

void read_fourier_arguments() {
  state.error = false;
  const int narg = rt::command_argument_count();
  std::string input, listing;
  if (narg == 0) {
    write_fourier_banner(6);
    answer(" Input Data File (.inp): ", input);
    if (input.empty()) {
      // state.code is still empty here, so run_fourier skips its exports.
      state.error = true;
      return;
    }
    answer(" Output Data File (.out): ", listing);
    if (listing.empty()) {
      state.error = true;
      return;
    }
  } else if (narg <= 2) {
    input = left_adjusted(rt::get_command_argument(1));
    if (narg == 2) listing = left_adjusted(rt::get_command_argument(2));
    if (input.empty()) {
      fourier_error("Wrong arguments in command line", 6);
      return;
    }
  } else {
    fourier_error("Wrong arguments in command line", 6);
    return;
  }
  set_fourier_names(input, listing);
}

void open_fourier_files() {
  state.error = false;
  if (!rt::file_exists(state.input_file)) {
    fourier_error("Input Control File does not exist", 6);
    fourier_note("File: " + state.input_file, 6);
    return;
  }
  // The input is tested and opened before the listing, so a wrong input name does not replace an
  // older listing.
  if (rt::open_old_readonly(lun_input, state.input_file) != 0) {
    fourier_error("Opening the Input Control File: " + state.input_file, 6);
    return;
  }
  if (rt::open_unit(lun_listing, state.listing_file, {rt::OpenStatus::replace, rt::OpenAction::write}) != 0) {
    fourier_error("Opening the Output File", 6);
    return;
  }
  // The listing holds the lines of a failure: written in place.
  rt::commit_unit(lun_listing);
  write_fourier_banner(lun_listing);
}

void close_fourier_files() {
  for (int unit : {lun_input, lun_reflections, lun_atoms, lun_peaks, lun_binary, lun_listing}) {
    // The test lets this run after a failure at any stage, when only some of the units were
    // opened.
    if (rt::unit_connected(unit)) rt::close_unit(unit);
  }
}

void write_fourier_banner(int unit) {
  rt::write_record(unit, stars_line());
  // state.version must hold at least 32 characters: the first 32 complete this line to 41 + 32 + 5
  // = 78, and the next five are the release. With a shorter text the substr(32, 5) below throws.
  rt::write_record(unit, " !****  FOURIER MAPS CALCULATION PROGRAM " + state.version.substr(0, 32) + "****!");
  rt::write_record(unit, box_line("                    Release: " + state.version.substr(32, 5)));
  rt::write_record(unit, box_line(""));
  rt::write_record(unit, date_time_line());
  rt::write_record(unit, stars_line());
  rt::write_record(unit, "");
}

void write_fourier_end(int unit) {
  // state.error must already hold the final outcome, since it decides both on this banner and on
  // the closing message.
  if (state.error) write_fourier_banner(unit);
  rt::write_record(unit, "");
  rt::write_record(unit, "       Cpu Time: " + rt::fmt("(f8.2)", state.cpu_end - state.cpu_start) + " secs");
  rt::write_record(unit, "");
  rt::write_record(unit,
                   state.error ? "       Fourier Program finished in Error" : "       Fourier Program finished OK");
  rt::write_record(unit, "");
  rt::write_record(unit, stars_line());
  rt::write_record(unit, box_line(state.title.substr(0, std::min<std::size_t>(63, state.title.size()))));
  rt::write_record(unit, date_time_line());
  rt::write_record(unit, " !****" + std::string(67, ' ') + "****!");
  rt::write_record(unit, stars_line());
}

int run_fourier() {
  rt::set_outputs_written_beside(true);
  init_fourier_state();
  read_fourier_arguments();
  state.cpu_start = rt::cpu_time();
  // The outcome is carried in failed because open_fourier_files and search_fourier_peaks start by
  // clearing state.error. Each step is entered only while failed is false, and the final value is
  // put back into state.error for the end report and the exit status.
  bool failed = state.error;
  if (!failed) {
    open_fourier_files();
    failed = state.error;
  }
  const bool listing_open = !failed || rt::unit_connected(lun_listing);
  if (!failed) {
    read_fourier_input();
    failed = state.error;
  }
  if (!failed) {
    check_fourier_input();
    failed = state.error;
  }
  if (!failed) {
    if (state.mem) {
      read_mem_density();
    } else {
      calc_fourier_fft();
    }
    failed = state.error;
  }
  if (!failed && state.has_scan) {
    search_fourier_peaks();
    failed = state.error;
  }
  if (!failed) {
    write_fourier_listing(lun_listing);
    failed = state.error;
  }
  if (!failed && state.has_binary) {
    write_density_map_file();
    failed = state.error;
  }
  state.error = failed;
  // The exports, whatever happened; nothing to export without a code.
  if (!state.code.empty()) {
    // A map that was not made exports as an empty grid.
    const std::size_t points =
        static_cast<std::size_t>(std::max(state.n[0], 0)) * std::max(state.n[1], 0) * std::max(state.n[2], 0);
    // The grid sizes must agree with the values held. If a run stops with n = 10, 10, 10 and an
    // empty rho, 0 differs from 1000 and the sizes are zeroed, so the export is not told of points
    // that do not exist.
    if (state.rho.size() != points) state.n = {0, 0, 0};
    klvr_export::export_vts_grid(state.rho, state.n[0], state.n[1], state.n[2], state.cell, state.limits[0],
                                 state.limits[1], state.limits[2], state.limits[3], state.limits[4], state.limits[5],
                                 state.code);
    klvr_export::export_pdb_structure(state.cell, state.spg, state.atoms, state.code);
  }
  // Released only now, because the grid export above still reads rho.
  state.rho.clear();
  state.peaks.clear();
  state.cpu_end = rt::cpu_time();
  // Without a listing the end report goes to the screen.
  write_fourier_end(listing_open && rt::unit_connected(lun_listing) ? lun_listing : 6);
  // Has to follow the end report, which may go to the listing.
  close_fourier_files();
  return state.error ? 1 : 0;
}

}  // namespace fourier
