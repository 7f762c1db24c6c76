// Formatted input and output driven by a format text given at run time,
// with the edit descriptors and output rules of the language the numerical
// code of the suite is modelled on:
//   data      Iw[.m] Fw.d Ew.d[Ee] ESw.d[Ee] ENw.d[Ee] Gw.d[Ee] Dw.d Lw A[w]
//   control   nX Tn TLn TRn / : kP BN BZ SP SS S, quoted literals '...' "..."
//   groups    r(...) nested, with format reversion at the last open group.
// Output rules: w asterisks when a value does not fit; the optional leading
// zero of |x| < 1 dropped only when the field is too narrow for it; Fw.0
// ends with "."; rounding of the exact binary value to nearest; a negative
// zero keeps its sign; exponents above 99 in the 3-digit form (E+100 ->
// "+100" without the letter); G chooses F or E after rounding.
// Input rules: blanks ignored (BN) or zeros (BZ); an all-blank field reads
// 0; Fw.d without a point gives d implied decimals; exponent letters E, D,
// Q in either case or a bare sign; short records padded with blanks.
//
// Parsed formats are cached by their text.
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
using OutItem = std::variant<std::int32_t, std::int64_t, float, double, bool, std::string_view,
                             std::complex<float>, std::complex<double>>;

// An ordered list of output items; arrays are added element by element, in
// storage order, as the language's implied loops do.
class OutList {
 public:
  OutList() = default;
  template <class... Ts>
  explicit OutList(const Ts&... xs) { (add(xs), ...); }
  OutList& add(std::int32_t v) { items_.emplace_back(v); return *this; }
  OutList& add(std::int64_t v) { items_.emplace_back(v); return *this; }
  OutList& add(float v) { items_.emplace_back(v); return *this; }
  OutList& add(double v) { items_.emplace_back(v); return *this; }
  OutList& add(bool v) { items_.emplace_back(v); return *this; }
  OutList& add(std::string_view v) { items_.emplace_back(v); return *this; }
  OutList& add(const std::string& v) { items_.emplace_back(std::string_view(v)); return *this; }
  OutList& add(const char* v) { items_.emplace_back(std::string_view(v)); return *this; }
  OutList& add(std::complex<float> v) { items_.emplace_back(v); return *this; }
  OutList& add(std::complex<double> v) { items_.emplace_back(v); return *this; }
  template <class T>
  OutList& add(std::span<const T> xs) { for (const T& x : xs) add(x); return *this; }
  template <class T>
  OutList& add(std::span<T> xs) { for (const T& x : xs) add(x); return *this; }
  const std::vector<OutItem>& items() const { return items_; }

 private:
  std::vector<OutItem> items_;  // string_views refer to the caller's texts
};

// One input target. A std::string target is read with its current size as
// the declared length of the text (A without w takes that many characters).
using InRef = std::variant<std::int32_t*, std::int64_t*, float*, double*, bool*, std::string*,
                           std::complex<float>*, std::complex<double>*>;

class InList {
 public:
  InList() = default;
  template <class... Ts>
  explicit InList(Ts*... xs) { (add(xs), ...); }
  template <class T>
  InList& add(T* p) { items_.emplace_back(p); return *this; }
  template <class T>
  InList& add(std::span<T> xs) { for (T& x : xs) add(&x); return *this; }
  const std::vector<InRef>& items() const { return items_; }

 private:
  std::vector<InRef> items_;
};

// Check a format text; returns 0 or ioerr_bad_format, with a short reason.
int check_format(std::string_view fmt, std::string* reason = nullptr);

// Formatted output to records. Returns an iostat; the records are appended
// to out (one string per record, no line feeds).
int format_records(std::string_view fmt, const OutList& items, std::vector<std::string>& out);
// The same, the records joined by '\n' (for tests and internal writes).
std::string format_text(std::string_view fmt, const OutList& items);
template <class... Ts>
std::string fmt(std::string_view format, const Ts&... xs) { return format_text(format, OutList(xs...)); }

// Formatted output to a unit.
int write_formatted(int unit, std::string_view fmt, const OutList& items);

// Formatted input from an internal file of the given records (a "/" moves
// to the next record; past the last one gives iostat_end). Returns an iostat.
int read_formatted(std::span<const std::string> records, std::string_view fmt, const InList& items);
// From one text (an internal file of one record).
int read_formatted(std::string_view record, std::string_view fmt, const InList& items);
// From a unit: reads as many records as the format consumes.
int read_formatted(int unit, std::string_view fmt, const InList& items);

}  // namespace rt
