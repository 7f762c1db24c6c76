// Formatted input and output driven by a format text given at run time,
// with the edit descriptors and output rules of the language the numerical
// code of the suite is modelled on:
//   data      Iw[.m] Zw[.m] Fw.d Ew.d[Ee] ESw.d[Ee] ENw.d[Ee] Gw.d[Ee] Dw.d
//             Lw A[w], and the narrowest forms I0 Z0 F0.d G0 G0.d
//   control   nX Tn TLn TRn r/ : kP BN BZ SP SS S, quoted literals '...'
//             "..." (a doubled quote stands for one), $ (or \)
//   groups    r(...) nested, with format reversion to the last group of the
//             outer level (with its repeat count), or to the start.
// Letters in either case; blanks outside literals are ignored; text after
// the closing parenthesis is ignored. H editing is not supported.
//
// Output rules: w asterisks when a value does not fit; the optional leading
// zero of |x| < 1 dropped only when the field is too narrow for it (always
// by F0.d with d > 0); Fw.0 ends with "."; rounding to nearest (ties to
// even) of the exact binary value, a float from its own value; a negative
// value that rounds to zero, and -0, keep the sign; exponents above 99 in
// the 3-digit form (E+100 -> "+100"), with Ee "E" and e digits; G chooses
// the F form F(w-n).(d-s) and n blanks (n = 4, or e+2) or the E form by
// the value's bounds; kP scales F and E/D (and the E form of G); G0 writes
// 9 (float) or 17 (double) significant digits. Infinity is "Infinity" or
// "Inf" as the width allows, NaN "NaN".
// Input rules: blanks ignored (BN, the default) or zeros (BZ); an all-blank
// field reads 0; Fw.d without a point gives d implied decimals; kP divides
// a value without exponent by 10**k; exponent letters E, D, Q in either
// case or a bare sign; Inf, Infinity, NaN. A field ends at the end of its
// record (short records are not padded into it). Aw with w >= len takes the
// rightmost len characters, a shorter field is left-justified. L takes an
// optional "." then T or F. Literals cannot be read (ioerr_bad_format).
//
// Statuses: an item that does not suit its descriptor (I or F for a text,
// I for a real, F for an integer, ...) gives ioerr_format_item_mismatch
// (G suits every item); a format without data descriptors for the items,
// ioerr_no_format_item; a bad field ioerr_bad_integer, ioerr_bad_real or
// ioerr_bad_logical; an integer out of range ioerr_integer_overflow; a
// record needed past the last one iostat_end; a scale factor outside the
// range E and D allow, or Gw.0 on output, ioerr_bad_format.
//
// Parsed formats are cached by their text (up to some thousands of texts,
// then the cache starts again).
#pragma once

#include <complex>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace rt {

// One output item. Texts are written as given (their size is their length).
using OutItem = std::variant<std::int32_t, std::int64_t, float, double, bool, std::string_view, std::complex<float>,
                             std::complex<double>>;

// An ordered list of output items; arrays are added element by element, in
// storage order, as the language's implied loops do.
class OutList {
 public:
  OutList() = default;
  template <class... Ts>
  explicit OutList(const Ts&... xs) {
    (add(xs), ...);
  }
  OutList& add(std::int32_t v) {
    items_.emplace_back(v);
    return *this;
  }
  OutList& add(std::int64_t v) {
    items_.emplace_back(v);
    return *this;
  }
  OutList& add(float v) {
    items_.emplace_back(v);
    return *this;
  }
  OutList& add(double v) {
    items_.emplace_back(v);
    return *this;
  }
  OutList& add(bool v) {
    items_.emplace_back(v);
    return *this;
  }
  OutList& add(std::string_view v) {
    items_.emplace_back(v);
    return *this;
  }
  OutList& add(const std::string& v) {
    items_.emplace_back(std::string_view(v));
    return *this;
  }
  OutList& add(const char* v) {
    items_.emplace_back(std::string_view(v));
    return *this;
  }
  OutList& add(std::complex<float> v) {
    items_.emplace_back(v);
    return *this;
  }
  OutList& add(std::complex<double> v) {
    items_.emplace_back(v);
    return *this;
  }
  template <class T>
  OutList& add(std::span<const T> xs) {
    for (const T& x : xs) add(x);
    return *this;
  }
  template <class T>
  OutList& add(std::span<T> xs) {
    for (const T& x : xs) add(x);
    return *this;
  }
  const std::vector<OutItem>& items() const { return items_; }

 private:
  std::vector<OutItem> items_;  // string_views refer to the caller's texts
};

// One input target. A std::string target is read with its current size as
// the declared length of the text (A without w takes that many characters).
using InRef = std::variant<std::int32_t*, std::int64_t*, float*, double*, bool*, std::string*, std::complex<float>*,
                           std::complex<double>*>;

class InList {
 public:
  InList() = default;
  template <class... Ts>
  explicit InList(Ts*... xs) {
    (add(xs), ...);
  }
  template <class T>
  InList& add(T* p) {
    items_.emplace_back(p);
    return *this;
  }
  template <class T>
  InList& add(std::span<T> xs) {
    for (T& x : xs) add(&x);
    return *this;
  }
  const std::vector<InRef>& items() const { return items_; }

 private:
  std::vector<InRef> items_;
};

// Check a format text; returns 0 or ioerr_bad_format, with a short reason.
int check_format(std::string_view fmt, std::string* reason = nullptr);

// Formatted output to records. Returns an iostat; the records are appended
// to out (one string per record, no line feeds). After a failure out holds
// the records completed before it.
int format_records(std::string_view fmt, const OutList& items, std::vector<std::string>& out);
// The same, the records joined by '\n' (for tests and internal writes).
std::string format_text(std::string_view fmt, const OutList& items);
template <class... Ts>
std::string fmt(std::string_view format, const Ts&... xs) {
  return format_text(format, OutList(xs...));
}

// Formatted output to a unit, one record per rt::write_record. A format that
// holds a "$" (or a backslash) descriptor leaves its last record open
// (rt::write_partial): the form used for prompts. The record versions above
// ignore "$".
int write_formatted(int unit, std::string_view fmt, const OutList& items);

// Formatted input from an internal file of the given records (a "/" moves
// to the next record; a field needed past the last one gives iostat_end).
// Returns an iostat; the items read before a failure keep their values.
int read_formatted(std::span<const std::string> records, std::string_view fmt, const InList& items);
// From one text (an internal file of one record). As the reference
// compiler reads a text variable, an A field ends at the text's last
// non-blank character: "(a8)" on "  xy    " into a text of 4 gives "  xy".
int read_formatted(std::string_view record, std::string_view fmt, const InList& items);
// From a unit: reads as many records as the format consumes (a "/" after
// the last item passes over one more record).
int read_formatted(int unit, std::string_view fmt, const InList& items);

// Pieces shared by the formatted and the list-directed transfers.
namespace io_detail {

// A source of input records: next() gives the following record or
// iostat_end (or an error number).
class RecordSource {
 public:
  virtual ~RecordSource() = default;
  virtual int next(std::string& record) = 0;
};
class SpanSource final : public RecordSource {
 public:
  explicit SpanSource(std::span<const std::string> r) : recs_(r) {}
  int next(std::string& record) override;

 private:
  std::span<const std::string> recs_;
  std::size_t i_ = 0;
};
class UnitSource final : public RecordSource {
 public:
  explicit UnitSource(int unit) : unit_(unit) {}
  int next(std::string& record) override;

 private:
  int unit_;
};

// Reads a real written in any of the forms of numeric input (no blanks
// inside): sign, digits with an optional point, an optional exponent with
// E, D, Q or a bare sign; also Inf, Infinity and NaN. A text without any
// digit is an error when strict, 0 otherwise. Returns 0 or ioerr_bad_real.
template <class T>
int parse_real(std::string_view text, T& value, bool strict);
// Reads an optionally signed decimal integer; returns 0, ioerr_bad_integer
// or ioerr_integer_overflow.
template <class T>
int parse_integer(std::string_view text, T& value);

// The engines behind the public transfers. format_output appends the
// records made to out and tells whether the format asked to leave the last
// one open ("$"). format_input reads from src. From a unit, the records
// that "/" stepped to after the last item are passed over as well. From a
// single text, an A field ends at the last non-blank character of the text
// (as the reference compiler reads a scalar internal file).
enum class InputKind { records, scalar, unit };
int format_output(std::string_view fmt, const OutList& items, std::vector<std::string>& out, bool* leave_open);
int format_input(RecordSource& src, std::string_view fmt, const InList& items, InputKind kind);

// The cache of parsed formats (for tests): distinct texts held, and texts
// parsed since the start of the process.
std::size_t format_cache_size();
long format_parse_count();

// The list-directed form of a real (without its leading separator). A part
// of a complex takes one digit more in the E form.
template <class T>
void list_real(T v, std::string& out, bool complex_part = false);

}  // namespace io_detail

}  // namespace rt
