// The reading side of the plot files: the file's lines one by one with
// their number (each cut to the reader's width, Latin-1 bytes as read),
// the fields of a value and their free-format numbers.
#pragma once

#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace curvane {

class Line_Source {
 public:
  // width 0: the lines whole. Only a plain file is opened (a folder is
  // refused, and a pipe, which would wait for a writer).
  Line_Source(const std::string& path, std::size_t width);
  bool is_open() const { return open_; }
  // Why the file was not opened ("permission denied", "it is a folder",
  // "it does not exist", ...); empty when it was.
  const std::string& why_not_open() const { return why_not_open_; }
  // The next line, cut to the width; none at the end of the file.
  std::optional<std::string> next();
  // The line read last, whole (for a text value longer than the width).
  const std::string& whole() const;
  // The line read last is given back: the next call returns it again.
  void give_back();
  // The number of the line read last (1-based).
  int number() const { return number_; }
  // Free-format numbers from the next lines, the values continuing on the
  // following line when one holds too few. A line whose numbers cannot be
  // read leaves them as they were. False at the end of the file.
  bool read_numbers(std::span<float> values);

 private:
  std::vector<std::string> lines_;
  std::size_t width_ = 0;
  std::size_t at_ = 0;
  int number_ = 0;
  bool open_ = false;
  std::string why_not_open_;
};

// The text without its leading and trailing blanks.
std::string_view adjustl_trim(std::string_view s);
// The fields of a value, separated by blanks or commas.
std::vector<std::string> fields_of(std::string_view value);
// The first values.size() fields read as numbers; false when there are
// fewer or one does not read.
bool read_reals(const std::vector<std::string>& fields, std::span<float> values, bool = false);
bool read_ints(const std::vector<std::string>& fields, std::span<int> values, bool = false);
// The text after the first n blank-separated words, left-adjusted.
std::string after_words(std::string_view text, int n);

}  // namespace curvane
