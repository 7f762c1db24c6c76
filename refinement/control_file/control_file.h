// The control file <code>.pcr: its reader and its writer, one source per
// section, each holding the reading and the writing of its lines.
//
// Reading: the control file is open on unit 1 (control_unit); the reader
// leaves its outcome in findfmt_status (0 success) and the message lines in
// findfmt_message. Free-format lines go through findfmt on the unit with the
// echo unit; lines read whole are counted and added to the line counter
// with inc_linenum, so that messages name file line numbers.
//
// Writing: each section writer writes its lines to the unit it is given.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/format.h"
#include "refinement/control_file/phase_sections.h"
#include "refinement/patterns/resolution_file.h"

namespace tessaro {

inline constexpr int control_unit = 1;  // the control file
inline constexpr int pcr_echo_unit = 111;
// The comment that carries the global Chi2 (value from column 42).
inline constexpr std::string_view chi2_comment_text = "! Current global Chi2 (Bragg contrib.) = ";

// The editor's path: no data-file prompt, no VARY/FIX reader, no Laue
// block, no message lines. Set by rewrite_control_file for its reading and
// writing.
inline bool control_file_editor_mode = false;
// The editor's Save: write_control_file replaces the control file whatever
// its Pcr, which is written as the user chose it (Pcr tells the run where
// to write).
inline bool control_file_saved_in_place = false;

// --- reading driver, head, wavelength/cycle/range, VARY/FIX ---

// Reads the control file open on unit 1 into the state blocks. Calls, from
// the writing side's sections below, read_laue_block(d) for Uni = 10
// patterns and read_patterns_and_phases() after the scattering entries;
// both return with findfmt_status set.
void read_control_file(std::optional<int> run_option = std::nullopt);

// The reader's 512-character free-format line and the line-reading helpers
// shared by the section readers.
inline std::string pcr_line(512, ' ');
// findfmt on unit 1 against the mask, then the fields into items. False
// (with findfmt_status and the message set) when the line fails; an end of
// file also names the line, a field that cannot be converted is a read
// error of that line, and so is a real that is not finite in its own
// precision (1E+39 read into a float).
bool read_fields(std::string_view mask, const rt::InList& items);
// The 1-based position of the first real item that is not finite in its
// precision; 0 when every one is.
int first_nonfinite_item(const rt::InList& items);
// The message of such an item: its position and the line's text, then the
// line number.
void refuse_nonfinite_item(int item, std::string_view line, int line_number);
// True when the Chi2 comment was read (initial_chi2 comes from the file).
inline bool initial_chi2_read = false;
// Aut as the writer writes it: -1 takes the Aut flag; the writing driver
// sets 0 where its rule clears it.
inline int aut_to_write = -1;

// One written line built field by field: every number is formatted with
// its edit descriptor and, when it fills its field (or overflows it), is
// written wider after one blank, so that numbers never touch.
class Pcr_Line {
 public:
  Pcr_Line& text(std::string_view s);
  Pcr_Line& i(int width, int value);
  Pcr_Line& f(int width, int decimals, float value);
  Pcr_Line& g(int width, int decimals, float value);
  Pcr_Line& blanks(int n);
  const std::string& str() const { return s_; }

 private:
  std::string s_;
};
// Writes one record (trailing blanks kept as built).
void write_pcr_record(int unit, std::string_view record);
// Vek of an atom line as the writers and listings give it: 1X,I2, widened
// after the blank for a value that needs more (-10 .. -48).
std::string vek_field(int vek);
// The PSD value of the range line of pattern d.
float& psd_value(int d);

// Sets findfmt_status to status and the message block to the given lines
// (at most five).
void set_reader_message(int status, std::initializer_list<std::string_view> lines);
// A message of status 100 naming a line: the text and " => Please check your
// input file at line: " with the line number.
void reader_error_at_line(int status, std::string_view text, int line);
// A table of count entries of the given size, sized from a count of the
// control file, fits the memory (rt::memory_fits); otherwise the reader
// error of status 100 at the line, naming what and the memory it needs.
bool table_fits(std::int64_t count, std::size_t entry_size, std::string_view what, int line);
// Whether a value read at the line fits the Fw.d field (Iw for an integer)
// in which the run's listing echoes it; otherwise the reader error of status
// 100 at the line, naming the value (what) and the range the field holds.
bool listed_real_fits(float v, int w, int d, std::string_view what, int line);
// The refusal of profile code npr on a pattern of kind uni, or "" where the
// pattern takes it: the time-of-flight shapes (9, 10, 13) shape no
// constant-wavelength pattern.
std::string npr_refusal(int npr, int uni);
bool listed_integer_fits(int v, int w, std::string_view what, int line);

// Raw line read on unit 1: the record (blank-padded or cut to len) and its
// status; echoed when echo is true and the echo listing is on.
int read_raw_line(std::string& line, int len, bool echo = true);

// Line number of the Job line of pattern d (for messages about its counts).
int job_line_of_pattern(int d);

// Defined with the Laue block, the pattern-phase loop and the writing
// driver (declared again below with their sections).
void read_laue_block(int d);
void read_patterns_and_phases();
void write_control_file(int iscale, int idif);

// Head sections (reading); each returns with findfmt_status set.
void read_job_lines();
void read_weighting_lines();
void read_data_file_names();
void read_resolution_file_names();
void read_output_flags();
// Wavelength lines of every pattern (the Laue block of Uni = 10 patterns
// through read_laue_block), cycle and range lines, background points,
// excluded regions, the "backgd" commands, the scattering-factor entries.
void read_wavelength_lines();
void read_cycle_range_lines();
void read_background_points_and_regions();
void read_scattering_entries();
// The line of the number of refined parameters (head of the pattern
// blocks), with its resets.
void read_refined_count();
// The optional VARY and FIX lines after the wavelength line of pattern d.
void read_vary_fix_lines(int d);

// Label scanners.
bool lacks_nonzero_digit(std::string_view text);
bool label_index_is_one(std::string_view label);

// Writing of the head and the pattern lines, in the order of the file:
// title and Chi2 comment, files comment or NPATT/W_PAT lines, Job lines,
// WGHT lines, data-file names, resolution-file names, output flags and
// .spr names (sections 1 to 6).
void write_head_lines(int unit);
// The data-file name of pattern d as the multi-pattern layout writes it.
std::string written_data_file_name(int d);
// The wavelength line of pattern d with its VARY/FIX lines (not Uni = 10).
void write_wavelength_line(int unit, int d);
// Cycle line and ranges, "!".
void write_cycle_range_lines(int unit);
// Background points and excluded regions of every pattern (Cry = 0).
void write_background_points_and_regions(int unit);
// Additional scattering-factor entries.
void write_scattering_entries(int unit);
// "!" and the number of refined parameters.
void write_refined_count(int unit);

// Read-then-write without a run: reads <code>.pcr, then writes it back
// through write_control_file (Pcr = 1 rewrites it, any other Pcr writes
// <code>.new). With editor true the editor's path is taken (no VARY/FIX
// reader, no Laue block); otherwise the run's reader without the prompt (a
// blank data-file name becomes the code). global_chi2 := initial_chi2 when
// the Chi2 comment was read, so that the comment survives. Returns
// findfmt_status (0 success).
int rewrite_control_file(std::string_view code, bool editor = false);

// --- writing driver, instrument and background lines, Laue block, .spr, pattern-phase loop ---

// Writes the control file from the state: Pcr = 1 rewrites the control file
// (through <name>.tmp renamed over it), any other Pcr writes <code>.new
// (the control file is rewritten whatever Pcr when
// control_file_saved_in_place is set).
// Iscale and Idif are handed to the closing lines. On an open or a write
// failure findfmt_status is 100 with one message line, and with two (the
// line number and the record) when a value to write is not a finite number
// (a file that could not be read back); the file is then left as it was.
void write_control_file(int iscale, int idif);
// The end-of-run rule: when the final Chi2 exceeds 1.2 times the Chi2 read
// from the file (and the run is neither a calculation, a sequential run nor
// a single-crystal or search run), the values go to <code>.new (Pcr := 2)
// with three warning lines; otherwise the writer runs with Pcr unchanged.
bool chi2_rule_applies();
void write_control_file_at_end(int iscale, int idif);

// The unit and file the writer writes to while it runs (0 when idle).
inline int pcr_output_unit = 0;
// Called for every record written to pcr_output_unit: notes the first
// record that holds a number that is not finite ("NaN", "Inf", "Infinity",
// signed or touching a digit), so that the writer refuses the file. The
// title line is text and is not looked at.
void check_written_record(std::string_view record);
// True when the last write_control_file left the old file as it was (an
// open, write or rename failure, or a value that is not a finite number);
// its lines are the message of findfmt_status 100.
bool control_file_not_written();

// VARY and FIX keyword tests of pattern d (exact, case-sensitive search):
// VARY frees a code below 0.001 in magnitude (1.0); FIX sets it to 0.
void vary_test(int d, std::string_view word, float& code);
void fix_test(int d, std::string_view word, float& code);
// The count written right after word in text (free format); false when the
// word is absent or no integer follows it.
bool keyword_count(std::string_view text, std::string_view word, int& n);

// Pattern block of pattern d (Cry = 0, Int false): the zero or
// time-of-flight / energy lines, cross-over and microabsorption lines,
// then the additional background profiles, Fourier window and background
// model lines. Each reader returns with findfmt_status set.
void read_pattern_instrument_lines(int d);
void write_pattern_instrument_lines(int unit, int d);
void read_pattern_background_lines(int d);
void write_pattern_background_lines(int unit, int d);

// Laue and monochromatic single-crystal block of a Uni = 10 pattern.
void read_laue_block(int d);
void write_laue_block(int unit, int d);

// Reads the profile-intensity file (.spr) of pattern d into profile_points,
// npoi, neff, sum_yobs and mean_sigma2 (Num_Ref 0 takes Neff).
void read_profile_intensity_file(int d);

// The readers and the writer of the phase blocks and the tail, as the
// loop calls them (tests put recorders in their place; a reader left null
// is skipped).
struct Phase_Section_Readers {
  void (*phase_header)(int& p) = read_phase_header;
  void (*atoms)(int& p) = read_atom_list;
  void (*phase_pattern)(int& p) = read_phase_pattern_blocks;
  void (*soft_constraints)(int& p) = read_soft_constraints;
  void (*tail)() = read_control_file_tail;
};
inline Phase_Section_Readers phase_section_readers{};
// Writes the phases, their soft constraints and the tail (sections after
// the pattern blocks).
using Phase_Section_Writer = void (*)(int unit, int iscale, int idif);
inline Phase_Section_Writer phase_section_writer = write_phases_and_tail;

// The second half of the file: the number of refined parameters, the
// pattern blocks, then the phases and the tail. Returns with
// findfmt_status set.
void read_patterns_and_phases();

}  // namespace tessaro
