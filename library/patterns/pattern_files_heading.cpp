// Title or range line: the one rule of the free-format readers' heading.
#include <cmath>
#include <string_view>
#include <vector>

#include "library/patterns/pattern_files_heading.h"
#include "platform/runtime/listio.h"

namespace klvr_pattern_files {

namespace {

struct Word {
  std::string_view text;
  std::size_t end = 0;  // index just past it in the line
};

// The values of a line as a free-format list writes them, up to a slash
// (which ends the list): words separated by blanks, tabs, or one comma or
// semicolon; a second comma or semicolon stands for a null value, an empty
// word.
std::vector<Word> list_words(std::string_view line) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  const auto comma = [](char c) { return c == ',' || c == ';'; };
  std::vector<Word> words;
  bool after_value = false;  // a comma after a value (and blanks) is its separator
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && blank(line[i])) ++i;
    if (i >= line.size() || line[i] == '/') break;
    if (comma(line[i])) {
      if (!after_value) words.push_back({std::string_view(), i});
      after_value = false;
      ++i;
      continue;
    }
    const std::size_t start = i;
    while (i < line.size() && !blank(line[i]) && !comma(line[i]) && line[i] != '/') ++i;
    words.push_back({line.substr(start, i - start), i});
    after_value = true;
  }
  return words;
}

// The word read whole as one real of the free-format list; a repeat
// ("3*5") is list syntax, not a number written.
bool number_word(std::string_view word, float& value) {
  if (word.find('*') != std::string_view::npos) return false;
  return rt::list_read(word, rt::InList(&value)) == 0;
}

}  // namespace

Heading_Line classify_heading_line(std::string_view line) {
  Heading_Line h;
  const std::vector<Word> words = list_words(line);
  if (words.size() < 3) return h;
  float v[3] = {0.0f, 0.0f, 0.0f};
  for (int k = 0; k < 3; ++k)
    if (!number_word(words[static_cast<std::size_t>(k)].text, v[k])) return h;
  h.start = v[0];
  h.step = v[1];
  h.end = v[2];
  h.rest = words[2].end;
  const bool finite = std::isfinite(h.start) && std::isfinite(h.step) && std::isfinite(h.end);
  h.kind = finite ? Heading_Line_Kind::range : Heading_Line_Kind::not_finite;
  return h;
}

}  // namespace klvr_pattern_files
