// Filter texts of the file dialogs: "Description|*.a; *.b|Other|*.c|"
// becomes "Description (*.a *.b);;Other (*.c)".
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/gui.h"

namespace gui {

namespace {
std::string_view trim_blanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}
}  // namespace

// The views in fields point into filter, so nothing is copied until out is built; a filter of only
// bars and blanks gives an empty result.
std::string convert_filter(std::string_view filter) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  // start may equal the size, where substr is still valid and gives an empty field; the last field
  // has no bar after it and ends the loop.
  while (start <= filter.size()) {
    const std::size_t bar = filter.find('|', start);
    if (bar == std::string_view::npos) {
      fields.push_back(filter.substr(start));
      break;
    }
    fields.push_back(filter.substr(start, bar - start));
    start = bar + 1;
  }
  // A text ending with "|" leaves an empty last field.
  while (!fields.empty() && trim_blanks(fields.back()).empty()) fields.pop_back();
  std::string out;
  for (std::size_t i = 0; i < fields.size(); i += 2) {
    const std::string_view desc = trim_blanks(fields[i]);
    std::string patterns;
    // A description left without a partner matches everything: "Text" becomes "Text (*)".
    const std::string_view pats = i + 1 < fields.size() ? fields[i + 1] : std::string_view("*");
    std::size_t p = 0;
    while (p <= pats.size()) {
      std::size_t semi = pats.find(';', p);
      // Taking the end as the last separator puts p past the size, which ends the loop.
      if (semi == std::string_view::npos) semi = pats.size();
      const std::string_view one = trim_blanks(pats.substr(p, semi - p));
      // Empty pieces are dropped, so "*.a;;*.b" gives "*.a *.b".
      if (!one.empty()) {
        if (!patterns.empty()) patterns += ' ';
        patterns += one;
      }
      p = semi + 1;
    }
    // Reached by a blank pattern field between others: "A||B|*.b" gives "A (*);;B (*.b)".
    if (patterns.empty()) patterns.push_back('*');
    if (!out.empty()) out += ";;";
    out += desc.empty() ? std::string("Files") : std::string(desc);
    out += " (";
    out += patterns;
    out += ')';
  }
  return out;
}

}  // namespace gui
