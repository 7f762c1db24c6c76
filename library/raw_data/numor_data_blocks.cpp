// The block layer of the numor files: counting and locating the blocks of a
// numor held as lines, and the seven block readers. A block begins with a
// line of ten equal capitals and runs to the line before the next header
// line or to the last line. Except for V, the line after the header holds
// up to ten counts in fields of 8 columns; text lines and data lines follow.
#include <algorithm>
#include <string>

#include "library/raw_data/numor_data.h"
#include "library/raw_data/numor_data_internal.h"
#include "platform/runtime/format.h"

namespace klvr_numor_data {

namespace {

constexpr char block_letters[7] = {'R', 'A', 'S', 'F', 'I', 'J', 'V'};

std::string current_file;

// Where the values of the last I or J block begin, and how many a line.
int32_t ints_first_line = 0;
int ints_per_line = 10;

// The block readers' start: the flag cleared (the message kept), line first
// checked against the type's header. False (error set) when it is not one.
bool start_block(rt::View1<const std::string> lines, int32_t first, int type) {
  err_numor_data = false;
  if (first < 1 || first > lines.size() || block_type(lines(first)) != type) {
    detail::fail(" A bad Block Type has been found", current_file, first >= 1 && first <= lines.size() ? first : 0);
    return false;
  }
  return true;
}

// The count line (line first + 1) as ten fields of 8 columns; all 0 when
// the numor ends at the header. False (error set) on a field that is no
// integer.
bool count_line(rt::View1<const std::string> lines, int32_t first, int32_t (&c)[10]) {
  std::fill(std::begin(c), std::end(c), 0);
  if (first + 1 > lines.size()) return true;
  if (!detail::int_fields(lines(first + 1), 8, 10, c)) {
    detail::fail(" A count of the block is not a number", current_file, first + 1);
    return false;
  }
  return true;
}

// Text lines first+2 .. first+1+nt into block_text. With check, a line
// beyond last stops the copy with the message; otherwise lines beyond the
// numor are not taken. False when the check failed.
bool text_lines(rt::View1<const std::string> lines, int32_t first, int32_t last, int32_t nt, bool check,
                std::string_view message) {
  if (nt < 1) return true;
  // More text lines than the numor holds: the block is cut short (nothing
  // is taken for lines that are not there).
  if (nt > lines.size() - first - 1) {
    n_block_text = nt;
    detail::fail(check ? message : " The block holds fewer values than its count line announces", current_file,
                 lines.size() + 1);
    return false;
  }
  block_text.resize(nt, std::string(80, ' '));
  n_block_text = nt;
  for (int i = 1; i <= nt; ++i) {
    const int l = first + 1 + i;
    if (check && l > last) {
      detail::fail(message, current_file, l);
      return false;
    }
    if (l > lines.size()) break;
    rt::assign(block_text(i), lines(l));
  }
  return true;
}

// The nv values of an F, I or J block in fields of width w, k a line, from
// line first+nt+2 to last. Values beyond place nv are not stored; the last
// line gives only the remainder. False (error set) on a bad field.
template <class T, class Read>
bool data_lines(rt::View1<const std::string> lines, int32_t first, int32_t last, int32_t nt, int32_t nv, int k,
                rt::Array1<T>& values, int32_t& count, Read read) {
  count = nv;
  if (nv < 1) return true;
  const int full = (nv + k - 1) / k;
  const int end = std::min(last, lines.size());
  if (end - (first + std::max(nt, 0) + 1) < full) {
    // Cut short: the values there are stored, the places not read stay 0
    // (the table is sized by the lines the block holds, not by a count
    // that may be any number).
    const int lines_there = std::max(end - (first + std::max(nt, 0) + 1), 0);
    values.resize(static_cast<int>(std::min<std::int64_t>(nv, std::int64_t{k} * lines_there + k)), T(0));
    count = values.size();
  } else {
    values.resize(nv, T(0));
  }
  const int remainder = nv - k * (full - 1);
  int next = 1;
  T v[10];
  for (int l = first + std::max(nt, 0) + 2; l <= end; ++l) {
    if (!read(lines(l), v)) {
      detail::fail(" A value of the block is not a finite number", current_file, l);
      return false;
    }
    const int take = l == last ? remainder : k;
    for (int j = 0; j < take && next <= values.size(); ++j) values(next++) = v[j];
  }
  // A block cut short: the values read stay, the places not read are 0.
  if (end - (first + std::max(nt, 0) + 1) < full) {
    detail::fail(" The block holds fewer values than its count line announces", current_file, end + 1);
    return false;
  }
  return true;
}

}  // namespace

void set_block_file(std::string_view name) { current_file = std::string(rt::trim(name)); }

namespace detail {
const std::string& block_file() { return current_file; }

int32_t block_int_line(int32_t j) { return ints_first_line + (std::max(j, 1) - 1) / ints_per_line; }

bool counts_not_negative(int32_t from, int32_t to, std::string_view file, int32_t line_offset) {
  for (int32_t j = std::max(from, 1); j <= std::min(to, n_block_ints); ++j) {
    if (block_ints(j) >= 0) continue;
    fail(" A count of the numor is negative: " + rt::fmt("(i0)", block_ints(j)), file, line_offset + block_int_line(j));
    return false;
  }
  return true;
}

bool read_block_at(rt::View1<const std::string> lines, int t, int i) {
  const int first = block_pos.at(t, i, 1);
  const int last = block_pos.at(t, i, 2);
  switch (t) {
    case 4: read_f_block(lines, first, last); break;
    case 5: read_i_block(lines, first, last); break;
    case 6: read_j_block(lines, first, last); break;
    default: break;
  }
  return !err_numor_data;
}

bool read_r_at(rt::View1<const std::string> lines, int32_t& numor) {
  int32_t third = 0;
  read_r_block(lines, block_pos.at(1, 1, 1), block_pos.at(1, 1, 2), numor, third);
  return !err_numor_data;
}

bool read_a_at(rt::View1<const std::string> lines, int i, int32_t& nc, std::string& text) {
  read_a_block(lines, block_pos.at(2, i, 1), block_pos.at(2, i, 2), nc, text);
  return !err_numor_data;
}
}  // namespace detail

int block_type(std::string_view line) {
  if (line.size() < 10) return 0;
  const char c = line[0];
  for (int i = 1; i < 10; ++i)
    if (line[static_cast<std::size_t>(i)] != c) return 0;
  for (int t = 0; t < 7; ++t)
    if (block_letters[t] == c) return t + 1;
  return 0;
}

void read_r_block(rt::View1<const std::string> lines, int32_t first, int32_t last, int32_t& numor, int32_t& third) {
  numor = third = 0;
  n_block_text = 0;
  block_text.release();
  if (!start_block(lines, first, 1)) return;
  int32_t c[10];
  if (!count_line(lines, first, c)) return;
  numor = c[0];
  third = c[2];
  text_lines(lines, first, last, c[1], true, "  Impossible to read a line for this block!");
}

void read_a_block(rt::View1<const std::string> lines, int32_t first, int32_t last, int32_t& nc, std::string& text) {
  nc = 0;
  n_block_text = 0;
  text.assign(text.size(), ' ');
  block_text.release();
  if (!start_block(lines, first, 2)) return;
  int32_t c[10];
  if (!count_line(lines, first, c)) return;
  nc = c[0];
  const int32_t nt = c[1];
  text_lines(lines, first, last, nt, true, " Impossible to read a line for this block!");
  if (nc < 1) return;
  const bool failed = err_numor_data;
  std::string acc;
  const int nlines = (nc + 79) / 80;
  for (int i = 1; i <= nlines; ++i) {
    const int l = first + std::max(nt, 0) + 1 + i;
    acc.resize(static_cast<std::size_t>(rt::len_trim(acc)));
    if (l > lines.size()) {
      if (!failed) detail::fail(" Impossible to read a line for this block!", current_file, l);
      break;
    }
    acc += lines(l);
    acc += '\n';
  }
  rt::assign(text, acc);
}

void read_s_block(rt::View1<const std::string> lines, int32_t first, int32_t last, int32_t& s1, int32_t& s2,
                  int32_t& s3, int32_t& s4, int32_t& s6) {
  s1 = s2 = s3 = s4 = s6 = 0;
  n_block_text = 0;
  block_text.release();
  if (!start_block(lines, first, 3)) return;
  int32_t c[10];
  if (!count_line(lines, first, c)) return;
  s1 = c[0];
  s2 = c[1];
  s3 = c[2];
  s4 = c[3];
  s6 = c[5];
  text_lines(lines, first, last, c[4], true, " Impossible to read a line for this block!");
}

void read_f_block(rt::View1<const std::string> lines, int32_t first, int32_t last) {
  n_block_text = n_block_reals = 0;
  block_text.release();
  block_reals.release();
  if (!start_block(lines, first, 4)) return;
  int32_t c[10];
  if (!count_line(lines, first, c)) return;
  if (!text_lines(lines, first, last, c[1], false, {})) return;
  data_lines(lines, first, last, c[1], c[0], 5, block_reals, n_block_reals,
             [](std::string_view l, float* v) { return detail::real_fields(l, 5, v); });
}

void read_i_block(rt::View1<const std::string> lines, int32_t first, int32_t last) {
  n_block_text = n_block_ints = 0;
  block_text.release();
  block_ints.release();
  if (!start_block(lines, first, 5)) return;
  int32_t c[10];
  if (!count_line(lines, first, c)) return;
  if (!text_lines(lines, first, last, c[1], false, {})) return;
  ints_first_line = first + std::max(c[1], 0) + 2;
  ints_per_line = 10;
  data_lines(lines, first, last, c[1], c[0], 10, block_ints, n_block_ints,
             [](std::string_view l, int32_t* v) { return detail::int_fields(l, 8, 10, v); });
}

void read_j_block(rt::View1<const std::string> lines, int32_t first, int32_t last) {
  n_block_text = n_block_ints = 0;
  block_text.release();
  block_ints.release();
  if (!start_block(lines, first, 6)) return;
  int32_t c[10];
  if (!count_line(lines, first, c)) return;
  if (!text_lines(lines, first, last, c[1], false, {})) return;
  ints_first_line = first + std::max(c[1], 0) + 2;
  ints_per_line = 8;
  data_lines(lines, first, last, c[1], c[0], 8, block_ints, n_block_ints,
             [](std::string_view l, int32_t* v) { return detail::int_fields(l, 10, 8, v); });
}

void read_v_block(rt::View1<const std::string> lines, int32_t first, int32_t last) {
  n_block_text = 0;
  block_text.release();
  if (!start_block(lines, first, 7)) return;
  const int end = std::min(last, lines.size());
  n_block_text = std::max(end - first, 0);
  if (n_block_text < 1) return;
  block_text.resize(n_block_text, std::string(80, ' '));
  for (int i = 1; i <= n_block_text; ++i) rt::assign(block_text(i), lines(first + i));
}

void count_numor_blocks(rt::View1<const std::string> lines, int32_t n) {
  block_counts.fill(0);
  for (int l = 1; l <= std::min(n, lines.size()); ++l) {
    const int t = block_type(lines(l));
    if (t > 0) block_counts[static_cast<std::size_t>(t - 1)] += 1;
  }
}

void set_numor_block_positions(rt::View1<const std::string> lines, int32_t n) {
  block_pos = Block_Positions{};
  const int m = *std::max_element(block_counts.begin(), block_counts.end());
  if (m < 1) return;
  block_pos.m = m;
  block_pos.d.resize(7 * m * 2, 0);
  n = std::min(n, lines.size());
  for (int t = 1; t <= 7; ++t) {
    const int c = block_counts[static_cast<std::size_t>(t - 1)];
    if (c < 1 || n < 1) continue;
    int i = 1;
    for (int h = 1; h <= n; ++h) {
      const int type = block_type(lines(h));
      if (block_pos(t, i, 1) != 0) {
        if (type > 0) {
          block_pos(t, i, 2) = h - 1;
          if (i == c) break;
          ++i;
        }
        if (type == t) block_pos(t, i, 1) = h;
      } else if (type == t) {
        block_pos(t, i, 1) = h;
      }
    }
    for (int k = 1; k <= c; ++k)
      if (block_pos(t, k, 1) != 0 && block_pos(t, k, 2) == 0) {
        block_pos(t, k, 2) = n;
        break;
      }
  }
}

}  // namespace klvr_numor_data
