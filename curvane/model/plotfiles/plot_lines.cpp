/*
 * Loads a text file whole, hands its lines out one at a time, and turns them into words and
 * numbers. Line_Source keeps a cursor that next() moves forward and give_back() moves back, so a
 * reader can look at a line and leave it for another routine. fields_of splits a line, and
 * read_reals and read_ints convert the pieces without touching the caller's values on failure.
 * read_numbers joins these steps for values spread over several lines.
 */
#include "curvane/model/plotfiles/plot_lines.h"

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "platform/runtime/format.h"
#include "platform/runtime/listio.h"

namespace curvane {

namespace {

// The reason of a failed opening, by the system's error number.
std::string open_failure(int error) {
  switch (error) {
    case EACCES: case EPERM: return "permission denied";
    case ENOENT: case ENOTDIR: return "it does not exist";
    case EISDIR: return "it is a folder";
    case 0: return "it cannot be opened";
    default: return std::generic_category().message(error);
  }
}

}  // namespace

Line_Source::Line_Source(const std::string& path, std::size_t width) : width_(width) {
  std::error_code ec;
  const std::filesystem::file_status st = std::filesystem::status(path, ec);
  // Tested before opening, since on some systems a stream opens on a folder and fails only at the
  // first read.
  if (st.type() == std::filesystem::file_type::directory) {
    why_not_open_ = "it is a folder";
    return;
  }
  if (st.type() != std::filesystem::file_type::not_found && st.type() != std::filesystem::file_type::regular &&
      !ec) {
    why_not_open_ = "it is not a plain file";
    return;
  }
  // Cleared so that an error left by an earlier call is not reported as the reason for this one.
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    why_not_open_ = open_failure(errno);
    return;
  }
  open_ = true;
  std::string l;
  while (std::getline(in, l)) {
    // The stream is binary, so a CRLF file leaves a carriage return at the end of the line.
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines_.push_back(l);
  }
}

std::optional<std::string> Line_Source::next() {
  if (at_ >= lines_.size()) return std::nullopt;
  // at_ is the index of the next line and so also the 1-based number of the current one, which is
  // lines_[at_ - 1]. The width cut applies to the returned copy; whole() still gives the full
  // line.
  number_ = static_cast<int>(++at_);
  const std::string& l = lines_[at_ - 1];
  return width_ != 0 && l.size() > width_ ? l.substr(0, width_) : l;
}

const std::string& Line_Source::whole() const {
  // Gives a valid reference to return before the first line has been taken.
  static const std::string none;
  return at_ == 0 ? none : lines_[at_ - 1];
}

void Line_Source::give_back() {
  if (at_ > 0) number_ = static_cast<int>(--at_);
}

std::string_view adjustl_trim(std::string_view s) {
  const std::size_t a = s.find_first_not_of(' ');
  if (a == std::string_view::npos) return {};
  const std::size_t b = s.find_last_not_of(' ');
  return s.substr(a, b - a + 1);
}

std::vector<std::string> fields_of(std::string_view value) {
  std::vector<std::string> f;
  std::string cur;
  for (char c : value) {
    if (c == ' ' || c == ',' || c == '\t') {
      // Runs of separators count as one, so "1,,2" gives two fields and no empty one between them.
      if (!cur.empty()) f.push_back(cur), cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) f.push_back(cur);
  return f;
}

namespace {
template <class T>
bool read_fields(const std::vector<std::string>& fields, std::span<T> values) {
  if (fields.size() < values.size()) return false;
  // Numbers are read into a copy first, so a bad or non-finite field leaves the caller's values
  // whole. Fields beyond the wanted count are ignored.
  std::vector<T> read(values.size());
  for (std::size_t k = 0; k < values.size(); ++k) {
    if (rt::list_read(fields[k], rt::InList(&read[k])) != 0) return false;
    if constexpr (std::is_floating_point_v<T>)
      if (!std::isfinite(read[k])) return false;
  }
  std::copy(read.begin(), read.end(), values.begin());
  return true;
}
}  // namespace

bool read_reals(const std::vector<std::string>& fields, std::span<float> values, bool) {
  return read_fields(fields, values);
}
bool read_ints(const std::vector<std::string>& fields, std::span<int> values, bool) {
  return read_fields(fields, values);
}

// False means the lines ran out before there were enough fields. True may also mean that a line
// did not read; that line is used up and the values are unchanged. For three values, the lines "1
// 2" and "3 4" give 1, 2 and 3, and the 4 is dropped.
bool Line_Source::read_numbers(std::span<float> values) {
  std::vector<std::string> fields;
  bool readable = true;
  while (fields.size() < values.size()) {
    const std::optional<std::string> l = next();
    if (!l) return false;
    const std::vector<std::string> f = fields_of(*l);
    // A line that does not read: the point keeps its values.
    std::vector<float> probe(f.size());
    for (std::size_t k = 0; k < f.size(); ++k)
      if (rt::list_read(f[k], rt::InList(&probe[k])) != 0 || !std::isfinite(probe[k])) readable = false;
    if (!readable) return true;
    fields.insert(fields.end(), f.begin(), f.end());
  }
  read_reals(fields, values);
  return true;
}

// Skips n words separated by blanks: with n = 2, "a b c d" gives "c d". A text with no more than n
// words gives an empty string.
std::string after_words(std::string_view text, int n) {
  std::size_t at = 0;
  for (int w = 0; w < n; ++w) {
    at = text.find_first_not_of(' ', at);
    if (at == std::string_view::npos) return {};
    at = text.find(' ', at);
    if (at == std::string_view::npos) return {};
  }
  return std::string(adjustl_trim(text.substr(at)));
}

}  // namespace curvane
