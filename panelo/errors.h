// Panelo's status and error reporting and its text conversions.
//
// Every operation takes an optional status argument `int* stat`, last. It
// is cleared on entry; a failure stores a code in it (the system's error
// number, 0x10000 when there is none, 8 for an exhausted allocation). With
// no status argument the failure is shown in a Yes/No box titled "Error
// diagnosed by Panelo" while error display is on; No destroys the main
// window and ends the program with exit code 4.
//
// Texts of the program are blank-padded fields (a std::string whose size
// is the declared length); the conversions here turn them into terminated
// texts and back.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "panelo/records.h"

namespace panelo {

inline constexpr int code_no_system_error = 0x10000;
inline constexpr int code_no_memory = 8;

// Error display: 0 shows nothing, any other value shows boxes; bit 0x4000
// sends the errors that carry a code to "pn_self.tmp" instead; bit 0x8000
// lets an exhausted allocation store 8 in stat instead of ending the
// program. 0x4001 until start-up.
inline constexpr std::uint32_t self_diagnose_file = 0x4000;
inline constexpr std::uint32_t self_diagnose_memory_stat = 0x8000;
extern std::uint32_t SelfDiagnose;

// The system's last error code as the layer saw it: the base operations
// store errno (or their own code) here when a system call fails.
int last_error();
void set_last_error(int code);

// The window whose command is running (its cursor is the hour-glass).
extern int WaitingForPaint;
int save_waiter();
void restore_waiter(int saved, int window = 0);

// ---------------------------------------------------------------- base layer

void InitStat(int* stat);
// With stat: the last error code (0x10000 when it is 0). Without:
// PANELOERROR(text).
void PaneloStat(int* stat, std::optional<std::string_view> text);
// With stat: code. Without: PANELOERROR1(text, code).
void PaneloStat1(int* stat, std::optional<std::string_view> text, int code);
// With stat: code. Without: PANELOERROR2(text).
void PaneloStat2(int* stat, std::optional<std::string_view> text, int code);

// The texts shown: the message cut to 108 characters ("NULL" when absent),
// then "#" and the code in eight upper-case hexadecimal digits.
std::string error_text(std::optional<std::string_view> text, std::uint32_t code);
std::string error_text(std::optional<std::string_view> text);
// The self-diagnosis line: "Error diagnosed by Panelo: %s# %#8x".
std::string self_diagnose_line(std::optional<std::string_view> text, std::uint32_t code);

void PANELOERROR(std::optional<std::string_view> text);
void PANELOERROR1(std::optional<std::string_view> text, int code);
void PANELOERROR2(std::optional<std::string_view> text);
// The same for padded program texts.
void c_paneloerror(std::string_view text);
void c_paneloerror1(std::string_view text, int code);
void c_paneloerror2(std::string_view text);

// The error box: text cut to 108 characters + " ... Continue?", Yes goes on,
// No destroys the main window and ends the program with exit code 4.
void MessageBuf(std::string_view text);

// Opens "pn_self.tmp" in the working directory once (created when missing,
// not truncated, written from its beginning); a failure is shown once.
std::FILE* EnsureSelfDiagnoseHandle();
// Closes it (tests; the file otherwise stays open for the program's life).
void close_self_diagnose_file();

// Exhausted allocation: with stat and bit 0x8000 stores 8 and returns true
// (the operation gives up); otherwise MemoryAbort.
bool MemoryStat(bool allocated, int* stat);
// "Insufficient Memory; Application terminating", the main window
// destroyed, exit code 4.
[[noreturn]] void MemoryAbort();

// ---------------------------------------------------------------- interface module

void init_stat(int* stat);
void panelo_error(int* stat, std::string_view text);
void panelo_error1(int* stat, std::string_view text, int code);
void panelo_error2(int* stat, std::string_view text);

inline bool present_and_true(const bool* flag) { return flag && *flag; }
inline bool present_and_false(const bool* flag) { return flag && !*flag; }
inline bool present_and_nonzero(const int* value) { return value && *value != 0; }
inline bool present_and_zero(const int* value) { return value && *value == 0; }
// Take an argument the program does not use and do nothing.
inline int no_integer_warning(const int&) { return 0; }
inline int no_logical_warning(const bool&) { return 0; }
inline int no_character_warning(std::string_view) { return 0; }
inline int no_dialog_warning(const dialog_t*) { return 0; }
inline int no_rect_warning(const Rect&) { return 0; }
inline int no_point_warning(const Point&) { return 0; }

// ---------------------------------------------------------------- texts

// A program text made terminated: an owned copy without trailing blanks
// (owned -1), or a buffer terminated in place (owned = its padded length).
struct terminated_text {
  std::string text;  // the characters, without the terminator
  int length = 0;    // characters without the trailing blanks
  int owned = -1;
};
terminated_text to_terminated_text(std::string_view text);
// Copies an owned text into the field (at most `length` characters, padded).
void finish_output_text(const terminated_text& record, std::string& field);

// Terminates a padded field in place: a NUL replaces the first trailing
// blank; a field without one loses its last character to the NUL, and
// that character is returned (0 otherwise).
char terminate_in_place(std::string& field);
// Pads from the first NUL (or the end) to the field's length with blanks.
void to_padded_text(std::string& field);
// Copies a terminated text into the field and pads the rest.
void copy_to_padded_text(const char* source, std::string& field);
int trimmed_length(std::string_view text);
// The text without its trailing blanks.
std::string unpadded_text(std::string_view text);

// Copies at most n - 1 characters of src into dst and fills the rest of
// the n bytes with zeros.
void lf_strncpy(char* dst, const char* src, int n);
int lf_memcmp(const void* a, const void* b, int n);  // -1, 0 or 1
void SwapLong(std::int32_t& a, std::int32_t& b);
// "I/O Error. IOSTAT = %d" into a padded field.
void IOSTAT_MSG(int code, std::string& field);

}  // namespace panelo
