// Numbered input/output units.
//
// One process-wide table of connections, as the numerical code of the suite
// expects of its run-time: unit 0 is standard error, 5 standard input and 6
// standard output, connected at start; any other non-negative number can be
// connected to a named file with open_unit. Sequential formatted access reads
// and writes records (lines): a read strips the line feed and one trailing
// carriage return. Unformatted access writes length-framed records; stream
// access reads and writes bytes at a position.
//
// Once a program asks for it (set_outputs_written_beside), outputs opened
// with status replace or unknown, or at position append (any unit that may
// write), are written to a temporary beside the file,
// "<file>.XXXXXX.tmp" in the same directory (the old content copied first
// unless the status is replace, the old file's permissions kept), and
// renamed over the file when the unit is closed, opened again (a re-open
// that keeps the connection keeps the temporary too), flushed or committed,
// and at the normal end of the program (a file that did not
// exist is created empty at the opening, and removed again, still empty,
// when its output is dropped): until then the file holds its old
// content whole, and a program killed while writing leaves the old file and
// its temporary. Where the directory takes no new file, or the file is a
// device or a pipe, the file is written in place. A file that could not be
// written whole (a failed write or flush) is not renamed: its temporary is
// removed and close_unit reports ioerr_system. Every temporary stands in a
// table that a signal handler can read (units_commit.h).
//
// Status numbers ("iostat"): 0 success, iostat_end (-1) end of file,
// iostat_eor (-2) end of record during a non-advancing read, a positive
// number below 1000 for an error (see the constants below).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

inline constexpr int iostat_end = -1;
inline constexpr int iostat_eor = -2;

// Error numbers. Kept below 1000 so that callers can fold them into codes
// of their own (the free-format reader reports -100 - n).
enum IoError : int {
  ioerr_none = 0,
  ioerr_unit_not_connected = 1,     // transfer on a unit that is not open
  ioerr_file_not_found = 2,         // status "old" on a missing file
  ioerr_file_exists = 3,            // status "new" on an existing file
  ioerr_cannot_open = 4,            // the system refused (rights, directory...)
  ioerr_already_connected = 5,      // the file is open on another unit
  ioerr_bad_unit = 6,               // negative unit number
  ioerr_read_not_allowed = 7,       // action "write"
  ioerr_write_not_allowed = 8,      // action "read"
  ioerr_bad_access = 9,             // formatted transfer on an unformatted unit or the reverse
  ioerr_bad_format = 10,            // the format text cannot be parsed
  ioerr_bad_integer = 11,           // an integer field holds a bad character
  ioerr_bad_real = 12,              // a real field holds a bad character
  ioerr_bad_logical = 13,           // a logical field holds a bad value
  ioerr_bad_list_item = 14,         // a list-directed item cannot be read
  ioerr_format_item_mismatch = 15,  // data item and edit descriptor disagree (e.g. I for a real)
  ioerr_record_too_short = 16,      // unformatted read past the end of its record
  ioerr_integer_overflow = 17,      // an integer field outside the kind's range
  ioerr_system = 18,                // a read or write the system failed
  ioerr_bad_option = 19,            // unknown status/action/access text
  ioerr_no_format_item = 20,        // items remain but the format has no data descriptor
  ioerr_bad_position = 21,          // stream position below 1
  ioerr_bad_record = 22,            // unformatted record framing damaged or too long
  ioerr_record_too_long = 23,       // formatted record beyond max_record_length
};

// The longest formatted record read_record takes (16 MiB): far beyond the
// lines of any format of the suite (the widest hold some thousands of
// characters, free-format data written on one line some hundred thousand),
// and a bound for a stream that never ends a line.
inline constexpr std::size_t max_record_length = std::size_t(1) << 24;

// Short message for an iostat value (for listings and tests).
std::string iostat_message(int iostat);

enum class OpenStatus { old_, new_, replace, scratch, unknown };
enum class OpenAction { read, write, readwrite };
enum class OpenAccess { sequential, stream };
enum class OpenForm { formatted, unformatted };
enum class OpenPosition { asis, rewind, append };

struct OpenOptions {
  OpenStatus status = OpenStatus::unknown;
  OpenAction action = OpenAction::readwrite;
  OpenAccess access = OpenAccess::sequential;
  OpenForm form = OpenForm::formatted;
  OpenPosition position = OpenPosition::asis;
};

// Connect unit to the named file (name ignored for scratch; trailing blanks of the name are not part of it; an
// empty name, a directory or a name holding a NUL gives ioerr_cannot_open, and so does a file opened to be read
// (action read, or old readwrite not appending) that is no regular file: a pipe or a device is never waited on).
// A unit that is already connected is closed first; when it is connected to the same file with the same action,
// form and access and the status is old or unknown, the connection is kept
// as it is. A file may be connected to one unit only
// (ioerr_already_connected). Returns an iostat.
//
// Sequential access: the first write after opening, rewinding, backspacing
// or reading makes the record written the last one of the file (the rest is
// cut off), as the language requires. Position append starts after the last
// record; a last line without a line feed is ended before the next record.
//
// Units 0, 5 and 6 may be opened on a file like any other: the standard
// stream is then set aside, and closing the unit connects it to its
// standard stream again. Closing a unit that is on its standard stream only
// flushes it; these three units are always connected.
int open_unit(int unit, std::string_view file, const OpenOptions& opt = {});
// Convenience: an existing file, read-only, at its start.
int open_old_readonly(int unit, std::string_view file);
// Close; a scratch file is deleted, and so is any file when del is true
// (with its temporary: see above).
// A record begun by write_partial is ended first. Closing a unit that is not
// connected does nothing and returns 0.
int close_unit(int unit, bool del = false);
// Close a unit whose content must not replace its file: a unit that writes
// beside its file removes its temporary (held or not) and the file keeps
// its old content; a unit that writes in place is closed as it stands.
int discard_unit(int unit);
int rewind_unit(int unit);
// Step back one record of a sequential formatted unit.
int backspace_unit(int unit);
// Make every record written so far reach the file (a unit writing beside
// its file commits it, as commit_unit: readers of the file see the records).
int flush_unit(int unit);
// Rewind, backspace and flush on a unit that is not connected give
// ioerr_unit_not_connected.

// Inquiries.
bool unit_connected(int unit);
// The numbers of the units connected to a file (the standard streams of
// units 0, 5 and 6 not counted), in increasing order.
std::vector<int> units_on_files();
// True when the name (trailing blanks ignored) is an existing file that is
// not a directory.
bool file_exists(std::string_view file);
// Unit on which the named file is connected (the same file on the device,
// or, for a name that no longer exists, the same absolute path after
// resolving links and "." and ".."), or -1 when it is not connected.
int unit_of_file(std::string_view file);
// Name of the file connected to unit, as given to open_unit ("" when none,
// a standard stream or a scratch file).
std::string unit_file_name(int unit);

// Sequential formatted records.
// Read the next record; iostat_end at end of file. The line feed and one
// carriage return in front of it are removed; a last line without a line
// feed is a record too; an empty file gives iostat_end at once. A read
// interrupted by a signal goes on (the record is never cut short), unless
// the signal asked for a stop (stop.h): the input then ends there. A record
// longer than max_record_length gives ioerr_record_too_long.
int read_record(int unit, std::string& record);
// Write one record followed by a line feed.
int write_record(int unit, std::string_view record);
// Write text without ending the record (prompts). The next write_record or
// write_partial continues the same line; a read on standard input after a
// prompt first flushes standard output.
int write_partial(int unit, std::string_view text);

// Unformatted sequential records: each record is framed by its length in
// bytes, a 4-byte little-endian integer, before and after the data (records
// of at most 2^31 - 1 bytes). read_unformatted reads one record and takes
// its first `bytes` bytes; a shorter record gives ioerr_record_too_short
// (its bytes are taken, the unit is behind the record). On a unit of stream
// access both move bytes at the current position without framing.
int write_unformatted(int unit, const void* data, std::size_t bytes);
int read_unformatted(int unit, void* data, std::size_t bytes);
// Stream access: bytes at a position, pos counted from 1 as the language's
// POS= (absent: the current position). A read past the end of the file
// gives iostat_end.
int write_stream(int unit, const void* data, std::size_t bytes, std::optional<std::int64_t> pos = std::nullopt);
int read_stream(int unit, void* data, std::size_t bytes, std::optional<std::int64_t> pos = std::nullopt);

// Remove every connection except the preconnected units (for tests):
// every unit is closed (committing what it wrote) and 0, 5 and 6 are on
// their standard streams again.
void close_all_units();

// Rename the temporary of a unit over its file at once; the unit stays
// connected and writes the file in place from then on (a listing that has
// to hold the message of a stop). Nothing to do for a unit that writes in
// place. commit_all_units does so for every unit, then renames the held
// temporaries (see hold_closed_outputs).
int commit_unit(int unit);
int commit_all_units();
// True while the unit writes a temporary beside its file.
bool unit_written_beside(int unit);
// Outputs opened from now on are written beside their file (true) or in
// place (false, the default). Units already connected keep their way. A
// program that starts other programs reading its outputs commits them first.
void set_outputs_written_beside(bool on);

// True once set_outputs_written_beside(true) was called (and not undone).
bool outputs_written_beside();

// Outputs renamed together. While closed outputs are held (on), a unit
// that writes beside its file and is closed, opened again or flushed keeps
// its temporary, complete, instead of renaming it: the file keeps its old
// content until commit_held_outputs renames the whole set. A held file
// opened again is read from its temporary, or written beside it again from
// that content (the new temporary takes its place in the set). An output
// of the set that cannot be opened (any status but scratch, any action but
// read), written or closed spoils the set: commit_held_outputs then renames
// nothing, removes every held temporary, names the first such file in
// failed and returns ioerr_cannot_open (the opening failed) or
// ioerr_system. Otherwise it renames the temporaries in the order of their
// closing, last_file's after all others, behind a journal (see
// units_commit.h) so that a program killed while it renames leaves a set
// that the next run completes; a rename that fails is reported the same
// way. Holding ends with hold_closed_outputs(false); the held temporaries
// then wait for commit_held_outputs, commit_all_units (which renames them
// in the order of their closing) or the end of the program, and a stop
// after set_stop_keeps_old_files(true) removes them.
void hold_closed_outputs(bool on);
bool closed_outputs_held();
int commit_held_outputs(std::string_view last_file, std::string* failed = nullptr);
// Remove the held temporaries: the files keep their old content.
void drop_held_outputs();

// What a stop does with the temporaries: committed (the default) or, once
// set true, removed, so that a program stopped on an error leaves every old
// file as it was. A program that sets it commits its outputs on its normal
// end (commit_all_units or close_all_units) before its last stop; the end
// of main commits in any case.
void set_stop_keeps_old_files(bool keep);

// End any record begun by write_partial and flush every unit (called by
// stop_program and at process exit); temporaries are committed, or removed
// after set_stop_keeps_old_files(true).
void flush_all_units_for_stop();

}  // namespace rt
