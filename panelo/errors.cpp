// Panelo's status rules, error boxes, the self-diagnosis file, the memory
// check and the text conversions (see errors.h).
#include "panelo/errors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "platform/gui/gui.h"
#include "platform/runtime/stop.h"

namespace panelo {

// Both settings are active at the start: bit 0x4000 sends PANELOERROR1 to the file, and the
// nonzero value makes PANELOERROR and PANELOERROR2, which do not test that bit, show boxes.
std::uint32_t SelfDiagnose = 0x4001;
int WaitingForPaint = 0;

namespace {

// Holds the code until set_last_error replaces it; reading it does not clear it.
int system_error = 0;
std::FILE* self_diagnose_handle = nullptr;
// Remembers a failed opening, so that later errors neither try again nor repeat the box.
bool self_diagnose_failed = false;

constexpr std::size_t shown_length = 108;

// Cutting happens before a code is appended, so a long message cannot push its code out of the
// box.
std::string cut(std::optional<std::string_view> text) {
  if (!text) return "NULL";
  return std::string(text->substr(0, std::min(text->size(), shown_length)));
}

std::string hex8(std::uint32_t code) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08X", code);
  return buf;
}


// A box over whatever runs: the hour-glass is set aside meanwhile.
void show_box(const std::string& text, const std::string& title, int buttons) {
  const int saved = save_waiter();
  gui::message_box(buttons, 0, 1, text, title);
  restore_waiter(saved);
}

}  // namespace

int last_error() { return system_error; }
void set_last_error(int code) { system_error = code; }

// Clears the waiter as well as returning it. Each caller keeps the result in a local and hands it
// to restore_waiter, so nested boxes put back the right value.
int save_waiter() {
  const int w = WaitingForPaint;
  WaitingForPaint = 0;
  return w;
}

void restore_waiter(int saved, int /*window*/) { WaitingForPaint = saved; }

void InitStat(int* stat) {
  if (stat) *stat = 0;
}
void init_stat(int* stat) { InitStat(stat); }

// For "Bad window" and code 5 the result is "Bad window#00000005".
std::string error_text(std::optional<std::string_view> text, std::uint32_t code) {
  return cut(text) + "#" + hex8(code);
}

std::string error_text(std::optional<std::string_view> text) { return cut(text); }

// The text is not cut here, and a missing one reads "(null)" rather than "NULL". The code is
// right-aligned in 8 places: 5 gives five blanks and "0x5", while 0 gets no prefix.
std::string self_diagnose_line(std::optional<std::string_view> text, std::uint32_t code) {
  const std::string t = text ? std::string(*text) : std::string("(null)");
  char buf[32];
  std::snprintf(buf, sizeof buf, "%#8x", code);
  return "Error diagnosed by Panelo: " + t + "# " + buf;
}

namespace {
// The box of MessageBuf over a text already cut (a cut message keeps its
// code behind it).
void error_box(const std::string& text) {
  gui::message_box(3, 0, 1, text + " ... Continue?", "Error diagnosed by Panelo");
  // Any answer other than 2 lets the program continue.
  if (gui::last_answer() == 2) {
    // No: the main window goes, and with it every window; then the end.
    gui::finish();
    rt::stop_program(4);
  }
}

// Expects a text already cut, and sets the waiter aside while the box is up. MessageBuf calls
// error_box directly and leaves the waiter alone.
void show_error(const std::string& text) {
  const int saved = save_waiter();
  error_box(text);
  restore_waiter(saved);
}
}  // namespace

void MessageBuf(std::string_view text) { error_box(cut(text)); }

void PANELOERROR(std::optional<std::string_view> text) {
  if (SelfDiagnose != 0) show_error(error_text(text, static_cast<std::uint32_t>(last_error())));
}

void PANELOERROR1(std::optional<std::string_view> text, int code) {
  if (SelfDiagnose & self_diagnose_file) {
    if (std::FILE* f = EnsureSelfDiagnoseHandle()) {
      const std::string line = self_diagnose_line(text, static_cast<std::uint32_t>(code)) + "\n";
      std::fwrite(line.data(), 1, line.size(), f);
      // Flushed after each line, so that what was reported is not lost in the buffer if the
      // program ends abruptly.
      std::fflush(f);
    }
    // While the file bit is set no error box follows, whether or not the line could be written.
    return;
  }
  if (SelfDiagnose != 0) show_error(error_text(text, static_cast<std::uint32_t>(code)));
}

void PANELOERROR2(std::optional<std::string_view> text) {
  if (SelfDiagnose != 0) show_error(error_text(text));
}

// Trailing blanks go first, since they would otherwise count towards the 108 characters and
// separate the message from its code.
void c_paneloerror(std::string_view text) { PANELOERROR(unpadded_text(text)); }
void c_paneloerror1(std::string_view text, int code) { PANELOERROR1(unpadded_text(text), code); }
void c_paneloerror2(std::string_view text) { PANELOERROR2(unpadded_text(text)); }

// The stored code is never 0, because 0 in stat stands for success.
void PaneloStat(int* stat, std::optional<std::string_view> text) {
  if (stat) {
    *stat = last_error() != 0 ? last_error() : code_no_system_error;
    return;
  }
  PANELOERROR(text);
}

void PaneloStat1(int* stat, std::optional<std::string_view> text, int code) {
  if (stat) {
    *stat = code;
    return;
  }
  PANELOERROR1(text, code);
}

void PaneloStat2(int* stat, std::optional<std::string_view> text, int code) {
  if (stat) {
    *stat = code;
    return;
  }
  PANELOERROR2(text);
}

// Unlike PaneloStat, this stores the fixed code even when a system error is known; the last error
// appears only in the box.
void panelo_error(int* stat, std::string_view text) {
  if (stat) {
    *stat = code_no_system_error;
    return;
  }
  c_paneloerror(text);
}

void panelo_error1(int* stat, std::string_view text, int code) {
  if (stat) {
    *stat = code;
    return;
  }
  c_paneloerror1(text, code);
}

void panelo_error2(int* stat, std::string_view text) {
  if (stat) {
    *stat = code_no_system_error;
    return;
  }
  c_paneloerror2(text);
}

std::FILE* EnsureSelfDiagnoseHandle() {
  // Opening is tried once; after a failure this returns null until close_self_diagnose_file resets
  // the flag.
  if (self_diagnose_handle || self_diagnose_failed) return self_diagnose_handle;
  const int fd = ::open("pn_self.tmp", O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd >= 0) self_diagnose_handle = ::fdopen(fd, "r+");
  if (!self_diagnose_handle) {
    // fdopen takes over the descriptor only when it succeeds, so after a failure it must be closed
    // here.
    if (fd >= 0) ::close(fd);
    self_diagnose_failed = true;
    show_box("Panelo Self-diagnose Error", "Can't open error file pn_self.tmp", 0);
  }
  return self_diagnose_handle;
}

void close_self_diagnose_file() {
  if (self_diagnose_handle) std::fclose(self_diagnose_handle);
  self_diagnose_handle = nullptr;
  self_diagnose_failed = false;
}

bool MemoryStat(bool allocated, int* stat) {
  if (allocated) return false;
  // A status argument alone is not enough: without the bit the program ends even though the caller
  // could take a code.
  if (stat && (SelfDiagnose & self_diagnose_memory_stat)) {
    *stat = code_no_memory;
    return true;
  }
  MemoryAbort();
}

// Does not look at SelfDiagnose, so the box appears even with error display off.
void MemoryAbort() {
  gui::message_box(0, 1, 1, "Insufficient Memory; Application terminating", "Panelo window error");
  gui::finish();
  rt::stop_program(4);
}

// ---------------------------------------------------------------- texts

int trimmed_length(std::string_view text) {
  // Only blanks are trimmed; a tab or NUL at the end counts as text. An empty or all-blank field
  // gives 0.
  std::size_t n = text.size();
  while (n > 0 && text[n - 1] == ' ') --n;
  return static_cast<int>(n);
}

std::string unpadded_text(std::string_view text) {
  return std::string(text.substr(0, static_cast<std::size_t>(trimmed_length(text))));
}

terminated_text to_terminated_text(std::string_view text) {
  terminated_text t;
  t.length = trimmed_length(text);
  t.text.assign(text.substr(0, static_cast<std::size_t>(t.length)));
  t.owned = -1;
  return t;
}

void finish_output_text(const terminated_text& record, std::string& field) {
  // Bounded by the field, the text and the recorded length, so neither string is overrun. Without
  // a NUL, find returns npos and the minimum below leaves n in force.
  const std::size_t n = std::min({field.size(), record.text.size(), static_cast<std::size_t>(record.length)});
  // The copy ends at its terminator.
  const std::size_t end = std::min(n, record.text.find('\0'));
  field.replace(0, end, record.text, 0, end);
  std::fill(field.begin() + static_cast<std::ptrdiff_t>(end), field.end(), ' ');
}

// The field's size does not change: "AB  " becomes "AB", NUL, blank and returns 0, while "ABCD"
// becomes "ABC", NUL and returns 'D', which the caller needs to restore the field.
char terminate_in_place(std::string& field) {
  if (field.empty()) return 0;
  const int n = trimmed_length(field);
  if (static_cast<std::size_t>(n) < field.size()) {
    field[static_cast<std::size_t>(n)] = '\0';
    return 0;
  }
  const char last = field.back();
  field.back() = '\0';
  return last;
}

// A field without a NUL is left untouched.
void to_padded_text(std::string& field) {
  const std::size_t z = field.find('\0');
  if (z != std::string::npos) std::fill(field.begin() + static_cast<std::ptrdiff_t>(z), field.end(), ' ');
}

// A null source counts as an empty text and blanks the whole field; a source longer than the field
// is cut.
void copy_to_padded_text(const char* source, std::string& field) {
  const std::size_t n = source ? std::min(std::strlen(source), field.size()) : 0;
  field.replace(0, n, source ? source : "", n);
  std::fill(field.begin() + static_cast<std::ptrdiff_t>(n), field.end(), ' ');
}

// Unlike strncpy, the result is always terminated when n is positive: n = 4 with "ABCDE" gives
// "ABC" and a NUL.
void lf_strncpy(char* dst, const char* src, int n) {
  if (n <= 0) return;
  int i = 0;
  for (; i < n - 1 && src[i] != '\0'; ++i) dst[i] = src[i];
  for (; i < n; ++i) dst[i] = '\0';
}

int lf_memcmp(const void* a, const void* b, int n) {
  // memcmp promises only the sign of its result, so it is reduced to -1, 0 or 1 below. A length of
  // 0 or less compares equal.
  const int r = n > 0 ? std::memcmp(a, b, static_cast<std::size_t>(n)) : 0;
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

void SwapLong(std::int32_t& a, std::int32_t& b) { std::swap(a, b); }

void IOSTAT_MSG(int code, std::string& field) {
  // The temporary string lives until the end of the statement, so the pointer stays valid during
  // the copy; a short field cuts the message.
  copy_to_padded_text(("I/O Error. IOSTAT = " + std::to_string(code)).c_str(), field);
}

}  // namespace panelo
