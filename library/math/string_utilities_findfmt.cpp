// The free-format line reader: fetches a data line, checks its fields
// against a field mask and builds the format text that reads them.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "library/math/string_utilities.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/number_text.h"
#include "platform/runtime/units.h"

namespace klvr_string_utilities {

namespace {

// Status texts, rows -2 to 12 (48 characters at most).
constexpr std::array<std::string_view, 15> status_text = {
    "FindFMT: data line unreadable by formatted read:",  // -2 (and below)
    "FindFMT: End of file !",                            // -1
    "FindFMT: no error",                                 //  0
    "FindFMT: empty format descriptor (0 field) !",      //  1
    "FindFMT: data string, read error !",                //  2
    "FindFMT: integer field found real !",               //  3
    "FindFMT: begged dot, sign or 'e' character !",      //  4
    "FindFMT: invalid character in an integer field !",  //  5
    "FindFMT: invalid field in format descriptor !",     //  6
    "FindFMT: invalid character in a numeric field !",   //  7
    "FindFMT: 0 character in current field !",           //  8
    "FindFMT: format string length exceeded !",          //  9
    "FindFMT: separator missing !",                      // 10
    "FindFMT: incomplete E or D format !",               // 11
    "FindFMT: incomplete number !",                      // 12
};

constexpr int code_integer = -1;
constexpr int code_real = -2;

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_sign(char c) { return c == '+' || c == '-'; }
bool is_exp(char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

void reset_message() {
  findfmt_message.count = 0;
  for (auto& l : findfmt_message.lines) l = std::string_view{};
}

// Appends a line behind those in use; with five in use the last is replaced.
void append_message_line(std::string_view text) {
  if (findfmt_message.count < 5) findfmt_message.count += 1;
  findfmt_message.lines[static_cast<std::size_t>(findfmt_message.count - 1)] = text;
}

void append_check_line() {
  append_message_line(" => Please check your input file at line: " + rt::fmt("(i6)", findfmt_line_count) + " !");
}

// The whole message of an analysis or read failure.
void report(std::string_view line, int pos) {
  findfmt_err(line, pos);
  append_check_line();
}

// Advances the mask position and returns the code of the character there;
// 0 past the mask length, and 0 with status 6 for an invalid character.
void sgetftmfield(int& code, std::string_view mask, int& mpos, int mlen) {
  mpos += 1;
  code = 0;
  if (mpos > mlen) return;
  const char c = upper(mask[static_cast<std::size_t>(mpos - 1)]);
  if (c == 'I') {
    code = code_integer;
  } else if (c == 'F') {
    code = code_real;
  } else if (c >= '1' && c <= '9') {
    code = 48 + (c - '0');
  } else if (c >= 'A' && c <= 'E') {
    code = 48 + 10 + (c - 'A');
  } else {
    findfmt_status = 6;
  }
}

// Scans one numeric field after position pos. On return pos is the last
// column consumed and width the columns the field covers (0: empty field).
void treatnumerfield(int code, std::string& line, int n, int& pos, int& width) {
  findfmt_status = 0;
  const bool real = code == code_real;
  const int p = pos;
  int cur = p;
  bool sign = false;
  bool dot = false;
  auto at = [&](int col) -> char& { return line[static_cast<std::size_t>(col - 1)]; };
  // Digits of the mantissa and of the exponent: a field without a digit in
  // its mantissa (".", "-.", ".e5") is no number, nor one whose exponent
  // letter has no digit after it ("1e", "1e+"); the formatted read would
  // take them as 0.
  bool mantissa_digit = false;
  bool exponent = false;
  bool exponent_digit = false;
  auto done = [&] {
    pos = cur;
    width = cur - p;
  };
  // The field ends here: a real must hold its digits, and the word of the
  // field must be a number of the suite's grammar ("1e5e3", "1e5.3" are
  // none).
  auto complete = [&] {
    if (real && !mantissa_digit) findfmt_status = 12;
    else if (exponent && !exponent_digit)
      findfmt_status = 11;
    done();
    if (findfmt_status != 0) return;
    std::string word;
    for (int col = p + 1; col <= cur; ++col)
      if (at(col) != ' ') word.push_back(at(col));
    const rt::Number_Kind kind = rt::number_kind(word);
    if (kind == rt::Number_Kind::none || (!real && kind != rt::Number_Kind::integer)) findfmt_status = 4;
  };

  // Leading part: blanks and signs.
  char c = ' ';
  for (;;) {
    if (cur >= n) {
      if (sign) findfmt_status = 12;  // a sign alone at the end of the line
      return done();
    }
    cur += 1;
    c = at(cur);
    if (c == '\t') {
      if (cur - p == 1 && cur >= 2) {
        at(cur) = ' ';
        continue;  // taken as a blank (no sign can precede the first character)
      }
      if (sign) {
        findfmt_status = 12;
        return done();
      }
      cur -= 1;  // put back: the field ends before the tab
      return done();
    }
    if (c == ' ') {
      if (sign) {
        findfmt_status = 12;
        return done();
      }
      continue;
    }
    if (is_sign(c)) {
      // One sign: "--1" and "-+1" are no numbers (the formatted read
      // would take them as 0).
      if (sign) {
        findfmt_status = 4;
        return done();
      }
      sign = true;
      continue;
    }
    break;
  }

  // First character of the body.
  if (p >= 2 && cur - p == 1) {
    findfmt_status = 10;
    return done();
  }
  if (c == '.') {
    if (!real) {
      findfmt_status = 3;
      return done();
    }
    dot = true;
  } else if (is_exp(c)) {
    findfmt_status = real ? 11 : 5;
    return done();
  } else if (!is_digit(c)) {
    findfmt_status = 7;
    return done();
  } else {
    mantissa_digit = true;
  }

  // Body.
  char prev = c;
  for (;;) {
    if (cur >= n) return complete();
    cur += 1;
    c = at(cur);
    if (c == ' ' || c == '\t') {
      if (is_sign(prev)) {
        findfmt_status = 12;
        return done();
      }
      cur -= 1;
      return complete();
    }
    if (is_sign(c)) {
      if (is_sign(prev)) {
        findfmt_status = 4;
        return done();
      }
      // A sign after the digits of a number starts the next one: fields
      // written in fixed widths touch ("   0-100" is 0 and -100).
      if (!(real && is_exp(prev))) {
        cur -= 1;
        return complete();
      }
    } else if (c == '.') {
      if (dot) {
        findfmt_status = 4;
        return done();
      }
      if (!real) {
        findfmt_status = 3;
        return done();
      }
      dot = true;
    } else if (is_exp(c)) {
      if (!real) {
        findfmt_status = 5;
        return done();
      }
      if (is_sign(prev)) {
        findfmt_status = 11;
        return done();
      }
      if (upper(prev) == upper(c)) {
        findfmt_status = 4;
        return done();
      }
      exponent = true;
    } else if (!is_digit(c)) {
      findfmt_status = 7;
      return done();
    } else if (exponent) {
      exponent_digit = true;
    } else {
      mantissa_digit = true;
    }
    prev = c;
  }
}

// Scans one text field after position pos. On success code becomes 48 plus
// the number of characters taken and skip the columns skipped in front.
void treatmcharfield(int& code, std::string_view line, int n, int& pos, int& skip) {
  findfmt_status = 0;
  skip = 0;
  const int m = code - 48;
  const int p = pos;
  if (p >= n) return;
  int cur = p;
  auto at = [&](int col) { return line[static_cast<std::size_t>(col - 1)]; };
  if (p >= 2) {
    cur += 1;
    skip += 1;
    if (at(cur) != ' ' && at(cur) != '\t') {
      findfmt_status = 10;
      pos = cur;
      return;
    }
  }
  while (cur < n && at(cur + 1) == ' ') {
    cur += 1;
    skip += 1;
  }
  int k = 0;
  while (k < m && cur < n && at(cur + 1) != ' ' && at(cur + 1) != '\t') {
    cur += 1;
    k += 1;
  }
  pos = cur;
  if (k == 0) {
    findfmt_status = 8;
    return;
  }
  code = 48 + k;
}

// Appends one descriptor and a "," to the format text.
void buildfmt(int code, int ws, int& fpos, std::string& fmt) {
  std::string d;
  if (code == code_integer) {
    d = "i" + std::to_string(ws);
  } else if (code == code_real) {
    d = "f" + std::to_string(ws) + ".0";
  } else {
    const int k = code - 48;
    d = ws == 0 ? "a" : "tr" + std::to_string(ws) + ",a";
    d += std::to_string(k);
  }
  d += ",";
  for (const char c : d) {
    if (fpos + 1 > static_cast<int>(fmt.size())) {
      findfmt_status = 9;
      return;
    }
    fpos += 1;
    fmt[static_cast<std::size_t>(fpos - 1)] = c;
  }
}

// Fetches the next data line of the unit. False when the call ends here
// (end of file or read error, status and message set).
bool fetch_line(int lun, std::string& line, std::optional<int> echo_unit) {
  std::string rec;
  for (;;) {
    const int ios = rt::read_record(lun, rec);
    if (ios == rt::iostat_end) {
      findfmt_status = -1;
      append_message_line(" => Non FATAL End of file !,  logical unit: " + rt::fmt("(i4)", lun));
      return false;
    }
    if (ios != 0) {
      findfmt_status = -100 - (ios > 0 ? ios : -ios);
      report(line, 0);
      return false;
    }
    rt::assign(line, rec);
    if (echo_unit.has_value() && *echo_unit > 0) rt::write_record(*echo_unit, rt::trim(line));
    if (rt::len_trim(line) == 0 || line[0] == '!' || line[0] == '#') {
      findfmt_line_count += 1;
      continue;
    }
    return true;
  }
}

}  // namespace

void init_findfmt(std::optional<int> start_line) {
  findfmt_line_count = start_line.value_or(0);
  reset_message();
}

void inc_linenum(int n) { findfmt_line_count += n; }

void findfmt_err(std::string_view line, int pos) {
  const int st = findfmt_status;
  if (st == 0 || st == -1) return;
  reset_message();

  std::string l1;
  if (st >= 1 && st <= 12) {
    l1 = " " + std::string(rt::trim(status_text[static_cast<std::size_t>(st + 2)]));
  } else if (st < -1) {
    l1 = " " + std::string(rt::trim(status_text[0])) + rt::fmt("(i4)", -100 - st);
  } else {
    l1 = " FMT decode error number:" + rt::fmt("(i2)", st);
  }
  append_message_line(l1);

  int n = rt::len_trim(line);
  if (n == 0) n = 1;
  const bool quoted = n <= 129;
  const std::string_view shown = line.substr(0, std::min<std::size_t>(static_cast<std::size_t>(n), line.size()));
  // A data line shorter than one character (an empty text) shows as a blank.
  const std::string shown_text = shown.empty() ? std::string(" ") : std::string(shown);
  append_message_line(quoted ? " '" + shown_text + "'" : " " + shown_text);

  if (pos >= 1) {
    std::string marker;
    if (quoted) {
      marker = pos == 1 ? std::string("   ^----") : " " + std::string(static_cast<std::size_t>(pos), '-') + "^";
    } else {
      marker = " " + std::string(static_cast<std::size_t>(pos - 1), '-') + "^";
    }
    append_message_line(marker);
  }
}

void findfmt(int lun, std::string& line, std::string_view mask, std::string& fmt, std::optional<int> echo_unit) {
  rt::assign(fmt, "()");
  int fpos = 1;
  findfmt_status = 0;
  const int mlen = rt::len_trim(mask);
  findfmt_line_count += 1;

  if (mlen == 0) {
    findfmt_status = 1;
    report(line, 0);
    return;
  }
  const std::string umask = u_case(mask);

  if (lun > 0 && !fetch_line(lun, line, echo_unit)) return;
  // A tab is white space, as a blank: a run of them separates two fields
  // (each tab had begun a field, an empty one read as 0).
  blank_tabs(line);
  const int n = rt::len_trim(line);

  int mpos = 0;
  int pos = 0;
  int code = 0;
  bool exhausted = false;
  for (;;) {
    sgetftmfield(code, umask, mpos, mlen);
    if (findfmt_status != 0) {
      report(line, pos);
      return;
    }
    if (code == 0) break;
    if (code == code_integer || code == code_real) {
      int w = 0;
      treatnumerfield(code, line, n, pos, w);
      if (findfmt_status != 0) {
        report(line, pos);
        return;
      }
      if (w == 0) {
        findfmt_status = 8;
        report(line, pos);
        return;
      }
      buildfmt(code, w, fpos, fmt);
    } else {
      int s = 0;
      treatmcharfield(code, line, n, pos, s);
      if (findfmt_status != 0) {
        report(line, pos);
        return;
      }
      buildfmt(code, s, fpos, fmt);
    }
    if (findfmt_status != 0) {
      report(line, pos);
      return;
    }
    if (pos >= n) {
      exhausted = true;
      break;
    }
  }

  if (exhausted) {
    // Fields beyond the data: width or skip count 1, the caller's read
    // gives zeros and blanks.
    for (;;) {
      sgetftmfield(code, umask, mpos, mlen);
      if (findfmt_status != 0) {
        report(line, pos);
        return;
      }
      if (code == 0) break;
      buildfmt(code, 1, fpos, fmt);
      if (findfmt_status != 0) {
        report(line, pos);
        return;
      }
    }
  }

  fmt[static_cast<std::size_t>(fpos - 1)] = ')';
  findfmt_status = 0;
}

}  // namespace klvr_string_utilities
