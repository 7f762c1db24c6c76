/*
 * Turns text files into numbers: two readers fill the shared pattern in state().pdf, and a third
 * hands a free table back to its caller. Each loads the whole file through file_lines and then
 * parses it with the runtime's list reader. The two pattern readers clear ok on entry and set it
 * only as their last step, so every early return reports failure. They call summarise after
 * storing the points, because it works on the pattern's own Y values.
 */
#include "programs/gofar/observed_data.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"
#include "programs/gofar/strings.h"

namespace gofar {

namespace {

// The lines of a file, each cut to width characters; false when it cannot
// be opened (the message names it).
bool file_lines(std::string_view name, std::size_t width, std::vector<std::string>& lines) {
  lines.clear();
  std::ifstream in{std::string(name)};
  if (!in) {
    say("");
    say("   Warning: the file '" + std::string(name) + "' cannot be opened !!!");
    say("");
    return false;
  }
  std::string line;
  while (std::getline(in, line)) {
    // A Windows line end leaves a carriage return after getline; it goes before the cut, so it
    // does not count towards width. Lines are cut but not padded, so callers must test for an
    // empty line before looking at its first character.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > width) line.resize(width);
    lines.push_back(line);
  }
  return true;
}

// n numbers of one line in free format.
bool read_numbers(const std::string& line, float* v, int n) {
  rt::InList in;
  for (int i = 0; i < n; ++i) in.add(&v[i]);
  return rt::list_read(line, in) == 0;
}

// Needs n of at least 1, because Y(1) seeds both extremes. ysum adds absolute values, so negative
// stretches of G(r) do not cancel positive ones: -1, 2 and -3 give 6.
void summarise(PDF_Pattern& p, int32_t n) {
  p.ymin = p.Y(1);
  p.ymax = p.Y(1);
  p.ysum = 0.0f;
  for (int32_t i = 1; i <= n; ++i) {
    p.ymin = std::min(p.ymin, p.Y(i));
    p.ymax = std::max(p.ymax, p.Y(i));
    p.ysum += std::fabs(p.Y(i));
  }
}

void warn(const std::string& text) {
  say("");
  say("   " + text);
  say("");
}

}  // namespace

void read_pdfget_file(std::string_view filename, float r_low, float r_high, bool& ok) {
  ok = false;
  std::vector<std::string> lines;
  if (!file_lines(filename, 132, lines)) return;
  const int32_t nl = static_cast<int32_t>(lines.size());
  int32_t m = 0;
  while (m < nl && lines[static_cast<std::size_t>(m)].compare(0, 16, "##### start data") != 0) ++m;
  if (m == nl) return;
  ++m;  // the marker's line number
  const int32_t n = nl - m - 4;
  std::vector<float> r, g, sig;
  for (int32_t l = m; l < nl && static_cast<int32_t>(r.size()) < n; ++l) {
    const std::string& line = lines[static_cast<std::size_t>(l)];
    if (!line.empty() && line[0] == '#') continue;
    float v[4];
    if (!read_numbers(line, v, 4)) break;
    r.push_back(v[0]);
    g.push_back(v[1]);
    sig.push_back(v[3]);
  }
  const int32_t np = static_cast<int32_t>(r.size());
  // Both bounds count from 1 and start at the full range, so a limit that no point meets leaves
  // its end uncut. With r = 0.1, 0.2, 0.3 and r_low = 0.25, i1 ends at 2.
  int32_t i1 = 1, i2 = np;
  for (int32_t j = 1; j <= np; ++j)
    if (r[static_cast<std::size_t>(j - 1)] <= r_low) i1 = j;
  for (int32_t j = 1; j <= np; ++j)
    if (r[static_cast<std::size_t>(j - 1)] >= r_high) i2 = j;
  const int32_t nk = i2 - i1 + 1;
  // Must stay ahead of the allocation, so that a file without usable points leaves the pattern
  // already held as it was.
  if (np == 0 || nk < 1) return;
  PDF_Pattern& p = state().pdf;
  allocate_pdf_pattern(p, nk);
  for (int32_t j = 1; j <= nk; ++j) {
    const std::size_t o = static_cast<std::size_t>(i1 + j - 2);
    p.R(j) = r[o];
    p.Y(j) = g[o];
    p.SIGMA(j) = sig[o];
  }
  summarise(p, nk);
  p.rmin = p.R(1);
  p.rmax = p.R(nk);
  // A single point has no step.
  p.rstep = nk > 1 ? (p.rmax - p.rmin) / float(nk - 1) : 0.0f;
  ok = true;
}

void read_pdf_file(std::string_view filename, bool& ok) {
  ok = false;
  std::vector<std::string> lines;
  if (!file_lines(filename, 132, lines)) return;
  const int32_t nl = static_cast<int32_t>(lines.size());
  PDF_Pattern& p = state().pdf;
  // Sized for one point per line, the most the file can give. The shared pattern is altered from
  // here on, even if a later check returns with ok false.
  allocate_pdf_pattern(p, nl);
  int32_t first = 0;  // lines before the first data line
  while (first < nl && !lines[static_cast<std::size_t>(first)].empty() &&
         (lines[static_cast<std::size_t>(first)][0] == '!' || lines[static_cast<std::size_t>(first)][0] == '#'))
    ++first;
  if (first == nl) return;
  float v[3] = {0.0f, 0.0f, 0.0f};
  // This one line decides the layout of the whole file: if three numbers can be read, a sigma
  // column is expected throughout.
  const bool three = read_numbers(lines[static_cast<std::size_t>(first)], v, 3);
  p.R(1) = v[0];
  p.Y(1) = v[1];
  p.SIGMA(1) = v[2];
  if (nl - (first + 1) < 30) return;
  int32_t n = 0;
  if (three) {
    n = 1;
    for (int32_t l = first + 1; l < nl; ++l) {
      if (!read_numbers(lines[static_cast<std::size_t>(l)], v, 3)) break;
      ++n;
      p.R(n) = v[0];
      p.Y(n) = v[1];
      p.SIGMA(n) = v[2];
    }
  } else {
    // Two columns are read from the first line on, comments included.
    for (int32_t l = 0; l < nl; ++l) {
      if (!read_numbers(lines[static_cast<std::size_t>(l)], v, 2)) break;
      ++n;
      p.R(n) = v[0];
      p.Y(n) = v[1];
    }
    if (n > 0) {
      summarise(p, n);
      // The base lies 1 % of the range below the minimum, so the root's argument stays positive at
      // the lowest point when the values differ. Values from -2 to 3 give a base of -2.05 and
      // sigmas from about 0.22 to 2.25.
      const float base = p.ymin - 0.01f * (p.ymax - p.ymin);
      for (int32_t i = 1; i <= n; ++i) p.SIGMA(i) = std::sqrt(p.Y(i) - base);
    }
  }
  p.npts = n;
  if (n == 0) {
    // Two columns are read from line 1 on: a header there stops the read.
    warn("Warning: no point could be read from the file '" + std::string(filename) + "' (line 1: " + lines[0] + ")");
    return;
  }
  summarise(p, n);
  ok = true;
}

void READ_ASCII(std::string_view file_name, rt::Array2<float>& ALL_DATA, std::optional<std::string_view> delimiter,
                std::optional<std::string_view> comment_mark, std::array<float, 2>& table_shape) {
  ALL_DATA.release();
  table_shape = {0.0f, 0.0f};
  const char delim = delimiter && !delimiter->empty() ? delimiter->front() : ' ';
  std::string markers = "_;!#";
  if (comment_mark && !comment_mark->empty()) markers += comment_mark->front();
  const std::string name(rt::trim(file_name));
  std::vector<std::string> lines;
  if (!file_lines(name, 100, lines)) return;

  int32_t L = 0, Nb = 0, Nc = 0, Nh = 0, Nt = 0;
  // A blank line belongs to the header (Nh) while all lines so far are blank or comments, that is
  // while L == Nb + Nc; later blanks go to Nt. Two comments, a blank, five data lines and a final
  // blank give Nr = 9 - 2 - 1 - 1 = 5.
  for (const std::string& raw : lines) {
    std::string buf = raw;
    strip_blanks(buf);
    ++L;
    const bool blank = rt::len_trim(buf) == 0;
    if (blank) ++Nb;
    const char first = buf.empty() ? ' ' : buf[0];
    if (markers.find(first) != std::string::npos) ++Nc;
    if (blank) {
      if (L == Nb + Nc) ++Nh;
      if (L > Nb + Nc) ++Nt;
    }
    if (L > 10000) warn("Warning: the file seems to have over " + rt::fmt("(i5)", 10000) + " lines !!!");
  }
  const int32_t Nr = L - Nc - Nt - Nh;
  if (L != Nb + Nc + Nr) warn("Warning: mismatch with the number of lines !!!");

  // The delimiter's first position in a text, from 1 (0 when absent), in a
  // text blank-padded to 100 characters.
  auto position = [delim](const std::string& text) {
    std::string padded = text;
    padded.resize(std::max<std::size_t>(padded.size(), 100), ' ');
    const std::size_t p = padded.find(delim);
    return p == std::string::npos ? 0 : static_cast<int>(p) + 1;
  };
  const std::size_t skip = static_cast<std::size_t>(std::max(Nc + Nh, 0));
  std::string charin = skip < lines.size() ? lines[skip] : std::string();
  squeeze_blanks(charin);
  int32_t count = 0;
  // Counts the delimiters that still have text behind them, cutting the text after each. "1.0 2.5
  // 3" gives p = 4, t = 9, then p = 4, t = 5, then p = 2, t = 1: two delimiters, three columns.
  for (;;) {
    const int p = position(charin), t = rt::len_trim(charin);
    if (!(0 < p && p < t)) break;
    ++count;
    charin = charin.substr(static_cast<std::size_t>(p));
  }
  const int32_t ncol = count + 1;
  table_shape = {float(std::max(Nr, 0)), float(ncol)};
  ALL_DATA.resize(std::max(Nr, 0), ncol, 0.0f);

  int32_t row = 1;
  for (; row <= Nr; ++row) {
    const std::size_t l = skip + static_cast<std::size_t>(row - 1);
    if (l >= lines.size()) break;
    charin = lines[l];
    squeeze_blanks(charin);
    for (int32_t col = 1; col <= ncol; ++col) {
      // A field that is no number reads as 0.
      float v = 0.0f;
      if (rt::list_read(charin, rt::InList(&v)) != 0) v = 0.0f;
      ALL_DATA(row, col) = v;
      // Drops the field just read together with its delimiter, so that the next list_read starts
      // at the following field.
      const int p = position(charin), t = rt::len_trim(charin);
      if (0 < p && p < t) charin = charin.substr(static_cast<std::size_t>(p));
    }
  }
  if (row > Nr) say("   => Finished reading the file '" + name + "'");
  else
    warn("Warning: didn''t read everytning!!!");
}

}  // namespace gofar
