// The value scanners of numeric edit items: the value written into the
// text with the item's format at the start and after a spinner step, the
// typed text cut back to the longest start that can still become a
// number, and the number read when the field is finished, with its range
// check and the messages "Maximum value is ..." / "Minimum value is ..." /
// "Invalid format". Reading and writing use the run-time's formatted
// transfers, so texts match the compiled program's.
#include <cstdint>
#include <string>

#include "panelo/dialogs.h"
#include "panelo/errors.h"
#include "panelo/message_boxes.h"
#include "platform/gui/gui.h"
#include "platform/runtime/format.h"

namespace panelo {
namespace {

int beeps = 0;

void scanner_beep() {
  ++beeps;
  gui::beep();
}

std::string format_of(const dialog_t& item) { return unpadded_text(item.format); }

// The value written with the item's format, leading blanks dropped, into
// value_text.
template <class T>
void write_value(dialog_t& item, T value) {
  // The format pads to its width, so 42 written six wide comes out with four leading blanks;
  // without them the number stands at the left of the field.
  std::string s = rt::format_text(format_of(item), rt::OutList(value));
  const std::size_t first = s.find_first_not_of(' ');
  // A text of blanks alone has no first character to start from and becomes empty.
  s = first == std::string::npos ? std::string() : s.substr(first);
  item.value_text.assign(s.substr(0, 256));
  item.value_text.resize(256, ' ');
}

// The limit as the messages show it: the item's format, trailing blanks cut.
template <class T>
std::string limit_text(const dialog_t& item, T limit) {
  return unpadded_text(rt::format_text(format_of(item), rt::OutList(limit)));
}

void range_message(int window, std::string_view head, const std::string& limit) {
  message_box(std::string(head) + limit, {.caption = "Range Check Error", .style = MB_OK | MB_ICONEXCLAMATION,
                                          .owner = window});
}

// A result of 0 means the number was read. On failure v is left as it was, so the caller's
// starting value stands.
int read_integer(const dialog_t& item, long long& v) {
  std::int64_t x = 0;
  const int st = rt::read_formatted(std::string_view(item.value_text).substr(0, 30), "(I30)", rt::InList(&x));
  if (st == 0) v = x;
  return st;
}
int read_hex(const dialog_t& item, long long& v) {
  std::int32_t x = 0;  // the bits of a 32-bit word, as the program's Z read gives them
  const int st = rt::read_formatted(std::string_view(item.value_text).substr(0, 20), "(z20)", rt::InList(&x));
  // Widening keeps the sign: a word with all bits set arrives as -1 and is compared with the
  // signed limits as such.
  if (st == 0) v = x;
  return st;
}
template <class T>
int read_real(const dialog_t& item, T& v) {
  T x = 0;
  // No decimals in the format means that no decimal point is implied: 125 is read as 125, not
  // scaled.
  const int st = rt::read_formatted(std::string_view(item.value_text).substr(0, 30), "(g30.0)", rt::InList(&x));
  if (st == 0) v = x;
  return st;
}

bool is_spin(int event) { return event >= 0x200 && event <= 0x3FF; }

// Typing: cut the text back from text_length until `ok` holds.
template <class Ok>
bool cut_back(dialog_t& item, Ok ok) {
  // True means the text was left alone. After a cut the result is false even though the rest is
  // now valid, which makes dialog_procedure write the shortened text back into the field.
  if (ok()) return true;
  scanner_beep();
  // Blanks one character at a time from the end. For "12a" only position 3 is blanked, text_length
  // stays 3 and the loop stops, because "12" can be read.
  for (int pos = std::min(item.text_length, 256); pos >= 1; --pos) {
    item.value_text[pos - 1] = ' ';
    item.text_length = pos;
    if (ok()) break;
  }
  return false;
}

// The event picks the work: a spinner step changes the number, DLG_INIT writes it, DLG_CHANGED
// checks typing, and DLG_ENTERED reads it with its limits.
bool scan_integer_kind(int window, dialog_t& item, bool hex) {
  auto read = [&](long long& v) { return hex ? read_hex(item, v) : read_integer(item, v); };
  const int event = item.event;
  if (is_spin(event)) {
    long long v = 0;
    if (read(v) == 0) {
      // The step starts from the text in the field, not from the stored value, so a number just
      // typed counts. 98 plus one step of 5 with a maximum of 100 gives 103, which is set to 100
      // with a beep.
      const long long next = v + static_cast<long long>(updown_increment(event)) * item.int_step;
      if (next > item.int_max) {
        item.value = item.int_max;
        scanner_beep();
      } else if (next < item.int_min) {
        item.value = item.int_min;
        scanner_beep();
      } else {
        item.value = static_cast<int>(next);
      }
    } else {
      // A text that cannot be read leaves the stored value as it is, and the write below replaces
      // the text with that value.
      scanner_beep();
    }
    write_value(item, static_cast<std::int32_t>(item.value));
    return true;
  }
  if (event == DLG_INIT) {
    write_value(item, static_cast<std::int32_t>(item.value));
    return true;
  }
  if (event == DLG_CHANGED) {
    long long v = 0;
    // Only the read status counts while typing. Limits wait for DLG_ENTERED, since with a minimum
    // of 10 the 5 that begins 50 would otherwise be refused.
    return cut_back(item, [&] { return read(v) == 0; });
  }
  if (event == DLG_ENTERED) {
    long long v = 0;
    const int st = read(v);
    return check_integer_range(window, st, item, v);
  }
  // Other events, such as a double click, are accepted without touching the number.
  return true;
}

// value refers to the number field inside item, so the spinner branch stores straight into the
// record. On DLG_ENTERED the check functions store it themselves, and single chooses between them.
template <class T>
bool scan_real_kind(int window, dialog_t& item, T& value, T low, T high, T step, bool single) {
  const int event = item.event;
  auto check = [&](int st, T v) {
    return single ? check_real_range(window, st, item, v) : check_double_range(window, st, item, v);
  };
  if (is_spin(event)) {
    T v = 0;
    if (read_real(item, v) == 0) {
      const T next = v + static_cast<T>(updown_increment(event)) * step;
      if (next > high) {
        value = high;
        scanner_beep();
      } else if (next < low) {
        value = low;
        scanner_beep();
      } else {
        value = next;
      }
    } else {
      scanner_beep();
    }
    write_value(item, value);
    return true;
  }
  if (event == DLG_INIT) {
    write_value(item, value);
    return true;
  }
  // Typing is judged by the shape of the text and not by a read, so an unfinished "1.5e-" may
  // stand until its exponent is complete.
  if (event == DLG_CHANGED) return cut_back(item, [&] { return real_syntax_ok(item); });
  if (event == DLG_ENTERED) {
    T v = 0;
    const int st = read_real(item, v);
    return check(st, v);
  }
  return true;
}

// Returns false in every case, so a check can show the message and refuse the value in one
// statement.
bool conversion_error(int window) {
  message_box("Invalid format", {.caption = "Conversion Error", .style = MB_OK | MB_ICONEXCLAMATION,
                                 .owner = window});
  return false;
}

}  // namespace

int scanner_beep_count() { return beeps; }

// Reads the low nine bits as a signed number: 0x001 is 1, 0x1FF is 511 - 512 = -1, and 0x100 is
// -256.
int updown_increment(int event) {
  const int low = event & 0x1FF;
  return low >= 0x100 ? low - 0x200 : low;
}

// Walks over blanks, a sign, digits, a point, more digits and an exponent. Each part may be
// missing, so "", "-" and "1.5d" all pass as beginnings of a number.
bool real_syntax_ok(const dialog_t& item) {
  const std::string& t = item.value_text;
  std::size_t i = 0;
  auto digits = [&] {
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
  };
  while (i < t.size() && t[i] == ' ') ++i;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  digits();
  if (i < t.size() && t[i] == '.') ++i;
  digits();
  if (i < t.size() && (t[i] == 'd' || t[i] == 'D' || t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    digits();
  }
  // i stands at the first character that did not fit, and only blanks may follow it. "1.5x" stops
  // at the x and fails.
  return t.find_first_not_of(' ', i) == std::string::npos;
}

// A number outside the limits sets the record to the limit but still returns false. 150 with a
// maximum of 100 stores 100, while the typed text stays for the user to correct. An unreadable
// text leaves value alone.
bool check_integer_range(int window, int read_status, dialog_t& item, long long number) {
  if (read_status != 0) return conversion_error(window);
  if (number > item.int_max) {
    range_message(window, "Maximum value is ", limit_text(item, static_cast<std::int32_t>(item.int_max)));
    item.value = item.int_max;
    return false;
  }
  if (number < item.int_min) {
    range_message(window, "Minimum value is ", limit_text(item, static_cast<std::int32_t>(item.int_min)));
    item.value = item.int_min;
    return false;
  }
  item.value = static_cast<int>(number);
  return true;
}

bool check_real_range(int window, int read_status, dialog_t& item, double number) {
  if (read_status != 0) return conversion_error(window);
  // Narrowed first, so that number and limits have the same precision. As a double 0.1 lies
  // slightly below the float 0.1 and would fail a minimum of 0.1.
  const float v = static_cast<float>(number);
  if (v > item.real_max) {
    range_message(window, "Maximum value is ", limit_text(item, item.real_max));
    item.real_value = item.real_max;
    return false;
  }
  if (v < item.real_min) {
    range_message(window, "Minimum value is ", limit_text(item, item.real_min));
    item.real_value = item.real_min;
    return false;
  }
  item.real_value = v;
  return true;
}

// The same steps in double precision, with nothing narrowed before the comparison.
bool check_double_range(int window, int read_status, dialog_t& item, double number) {
  if (read_status != 0) return conversion_error(window);
  if (number > item.double_max) {
    range_message(window, "Maximum value is ", limit_text(item, item.double_max));
    item.double_value = item.double_max;
    return false;
  }
  if (number < item.double_min) {
    range_message(window, "Minimum value is ", limit_text(item, item.double_min));
    item.double_value = item.double_min;
    return false;
  }
  item.double_value = number;
  return true;
}

// number counts from one, as call_item passes it, and must lie within the span. This holds for the
// other scanners that use it too.
bool dlg_scan_integer(int window, std::span<dialog_t> items, int number) {
  return scan_integer_kind(window, items[number - 1], false);
}
bool dlg_scan_hex(int window, std::span<dialog_t> items, int number) {
  return scan_integer_kind(window, items[number - 1], true);
}
bool dlg_scan_real(int window, std::span<dialog_t> items, int number) {
  dialog_t& it = items[number - 1];
  return scan_real_kind<float>(window, it, it.real_value, it.real_min, it.real_max, it.real_step, true);
}
bool dlg_scan_double(int window, std::span<dialog_t> items, int number) {
  dialog_t& it = items[number - 1];
  return scan_real_kind<double>(window, it, it.double_value, it.double_min, it.double_max, it.double_step, false);
}
// Plain text has no format or limits to check, so every event is accepted.
bool dlg_scan_character(int, std::span<dialog_t>, int) { return true; }

}  // namespace panelo
