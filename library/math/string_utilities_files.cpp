// Keyword lookup in lines held in memory, the lines of a file, file names.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "library/math/string_utilities.h"
#include "platform/runtime/error_state.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"

namespace klvr_string_utilities {

namespace {

void set_error(std::string_view mess) { rt::set_error(err_string, err_string_mess, mess); }

// Searches lines first..min(last, size) for the line that begins with the
// keyword. On success gives the keyword's line number and the rest of the
// line behind the keyword's word (left-adjusted, the line's declared length).
bool key_search(rt::View1<const std::string> lines, int first, int last, std::string_view keyword,
                std::optional<char> comment, int& found, std::string& rest) {
  const char c = comment.value_or(' ');
  const int m = std::min(last, lines.size());
  const std::string key = l_case(rt::adjustl(keyword));
  for (int i = std::max(first, 1); i <= m; ++i) {
    std::string line(lines(i));
    blank_tabs(line);
    line = rt::adjustl(line);
    if (rt::len_trim(line) == 0 || line[0] == '!' || line[0] == c) continue;
    // A keyword is its line's first word (or the start of it: "cel" finds
    // "cell"); the same letters further on, as in "TITLE NaCl supercell",
    // are not the keyword. A-Z are taken as a-z.
    const std::size_t p = line.find_first_not_of(' ');
    if (p == std::string::npos) continue;
    // Blanks that end the key match the blanks that pad the line.
    std::string low = rt::ftext(key.size(), std::string_view(line).substr(p));
    for (char& ch : low)
      if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    if (low != key) continue;
    found = i;
    rest = rt::ftext(line.size(), std::string_view(line).substr(p));
    cutst(rest);
    return true;
  }
  return false;
}

// Connects the file for reading: the unit it is already connected to
// (rewound), or a free unit. Returns the unit (-1 when it cannot be read)
// and whether it was connected before.
int connect_for_reading(std::string_view name, bool& connected_before) {
  connected_before = false;
  const int u = rt::unit_of_file(name);
  if (u >= 0) {
    connected_before = true;
    rt::rewind_unit(u);
    return u;
  }
  int lun = -1;
  get_logunit(lun);
  if (lun < 0) return -1;
  if (rt::open_old_readonly(lun, name) != 0) return -1;
  return lun;
}

void disconnect(int unit, bool connected_before) {
  if (connected_before) {
    rt::rewind_unit(unit);
  } else {
    rt::close_unit(unit);
  }
}

}  // namespace

void read_key_str(rt::View1<const std::string> lines, int& first, int last, std::string_view keyword,
                  std::string& string, std::optional<char> comment) {
  string.assign(string.size(), ' ');
  int i = 0;
  std::string rest;
  if (!key_search(lines, first, last, keyword, comment, i, rest)) return;
  rt::assign(string, rest);
  first = i;
}

void read_key_strval(rt::View1<const std::string> lines, int& first, int last, std::string_view keyword,
                     std::string& string, std::optional<rt::View1<float>> reals, std::optional<rt::View1<int32_t>> ints,
                     int* count, std::optional<char> comment) {
  string.assign(string.size(), ' ');
  const bool numbers = reals.has_value() && ints.has_value() && count != nullptr;
  if (numbers) {
    reals->fill(0.0f);
    ints->fill(0);
    *count = 0;
  }
  int i = 0;
  std::string rest;
  if (!key_search(lines, first, last, keyword, comment, i, rest)) return;
  rt::assign(string, rest);
  first = i;
  if (!numbers || rt::len_trim(string) == 0) return;
  // The first word becomes the string; the numbers behind it are read from
  // the whole rest of the line, whatever the length of the string.
  std::string word(rest.size(), ' ');
  int wlen = 0;
  cutst(rest, nullptr, &word, &wlen);
  rt::assign(string, std::string_view(word).substr(0, static_cast<std::size_t>(wlen)));
  getnum(rest, *reals, *ints, *count);
  if (*count <= 0) {
    reals->fill(0.0f);
    ints->fill(0);
  }
}

void read_key_value(rt::View1<const std::string> lines, int& first, int last, std::string_view keyword,
                    rt::View1<float> reals, rt::View1<int32_t> ints, int& count, std::optional<char> comment) {
  count = 0;
  reals.fill(0.0f);
  ints.fill(0);
  int i = 0;
  std::string rest;
  if (!key_search(lines, first, last, keyword, comment, i, rest)) return;
  getnum(rest, reals, ints, count);
  if (!err_string) first = i;
}

void read_key_valuestd(rt::View1<const std::string> lines, int& first, int last, std::string_view keyword,
                       rt::View1<float> values, rt::View1<float> sigmas, int& count, std::optional<char> comment) {
  count = 0;
  values.fill(0.0f);
  sigmas.fill(0.0f);
  int i = 0;
  std::string rest;
  if (!key_search(lines, first, last, keyword, comment, i, rest)) return;
  getnum_std(rest, values, sigmas, count);
  if (!err_string) first = i;
}

void number_lines(std::string_view filename, int& n, std::optional<std::string_view> stop_text) {
  n = 0;
  const std::string_view name = rt::trim(filename);
  if (!rt::file_exists(name)) return;
  bool before = false;
  const int u = connect_for_reading(name, before);
  if (u < 0) return;
  std::string stop;
  int l = 0;
  if (stop_text.has_value()) {
    stop = u_case(*stop_text);
    l = rt::len_trim(stop);
  }
  std::string rec;
  std::string buf(256, ' ');
  while (rt::read_record(u, rec) == 0) {
    rt::assign(buf, rec);
    buf = rt::adjustl(buf);
    if (stop_text.has_value()) {
      const std::string head = u_case(std::string_view(buf).substr(0, static_cast<std::size_t>(std::min(l, 256))));
      if (l <= 256 && head == std::string_view(stop).substr(0, static_cast<std::size_t>(l))) break;
    }
    n += 1;
  }
  disconnect(u, before);
}

void reading_lines(std::string_view filename, int n, rt::View1<std::string> lines, std::vector<int32_t>* cut_lines,
                   bool whole) {
  init_err_string();
  if (cut_lines != nullptr) cut_lines->clear();
  const std::string_view name = rt::trim(filename);
  if (!rt::file_exists(name)) {
    set_error("Not exist the file");
    return;
  }
  bool before = false;
  const int u = connect_for_reading(name, before);
  if (u < 0) {
    set_error("The file cannot be opened");
    return;
  }
  std::string rec;
  const int m = std::min(n, lines.size());
  int i = 1;
  for (; i <= m; ++i) {
    if (rt::read_record(u, rec) != 0) break;
    const int length = rt::len_trim(rec);
    if (whole && length > static_cast<int>(lines(i).size())) {
      lines(i).assign(rec, 0, static_cast<std::size_t>(length));
      continue;
    }
    rt::assign(lines(i), rec);
    if (cut_lines != nullptr && length > static_cast<int>(lines(i).size())) cut_lines->push_back(i);
  }
  // A file shorter than asked for: the lines it does not have are blank.
  for (; i <= m; ++i) lines(i).assign(lines(i).size(), ' ');
  disconnect(u, before);
}

void get_basename(std::string_view filename, std::string_view sep, std::string& basename) {
  const int p = rt::index(filename, rt::trim(sep), true);
  if (p == 0) {
    rt::assign(basename, filename);
  } else {
    rt::assign(basename, rt::sub(filename, p + 1, static_cast<int>(filename.size())));
  }
}

void get_dirname(std::string_view filename, std::string& dirname) {
  const int p = rt::index(filename, "\\", true);
  if (p == 0) {
    rt::assign(dirname, filename);
  } else {
    rt::assign(dirname, rt::sub(filename, 1, p - 1));
  }
}

void get_extension(std::string_view filename, std::string& extension, std::optional<bool> dotted) {
  const int p = rt::index(filename, ".", true);
  if (p == 0) {
    extension.assign(extension.size(), ' ');
    return;
  }
  const int from = dotted.value_or(true) ? p : p + 1;
  rt::assign(extension, rt::sub(filename, from, static_cast<int>(filename.size())));
}

}  // namespace klvr_string_utilities
