#include "programs/gofar/formula.h"

#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"

namespace gofar {

namespace {

bool count_char(char c) { return (c >= '0' && c <= '9') || c == '.'; }

// A count or multiplier text read as one number.
bool read_number(const std::string& text, float& value, std::string& error) {
  int points = 0;
  for (char c : text) points += c == '.' ? 1 : 0;
  float v = 0.0f;
  if (points > 1 || text == "." || rt::list_read(text, rt::InList(&v)) != 0) {
    error = "the count \"" + text + "\" is not a number";
    return false;
  }
  value = v;
  return true;
}

// The run of digits and points at position i; i moves past it.
std::string take_count(std::string_view f, std::size_t& i) {
  const std::size_t start = i;
  while (i < f.size() && count_char(f[i])) ++i;
  return std::string(f.substr(start, std::min<std::size_t>(i - start, 6)));
}

}  // namespace

bool parse_formula_group(std::string_view group, std::vector<std::string>& elem, std::vector<float>& coef,
                         std::string& error) {
  const std::string_view g = rt::trim(group);
  std::size_t i = 0;
  while (i < g.size()) {
    const char c1 = g[i];
    if (count_char(c1)) {
      const std::string t = take_count(g, i);
      if (elem.empty()) continue;  // a count with no symbol before it
      if (!read_number(t, coef.back(), error)) return false;
      continue;
    }
    const char c2 = i + 1 < g.size() ? g[i + 1] : ' ';
    if (c2 >= 'a' && c2 <= 'z') {
      elem.push_back(std::string{c1, c2});
      i += 2;
    } else {
      elem.push_back(std::string{c1, ' '});
      i += 1;
    }
    coef.push_back(1.0f);
  }
  return true;
}

bool parse_chemical_formula(std::string_view formula, std::vector<std::string>& elem, std::vector<float>& coef, int& m,
                            int& s, std::string& error) {
  elem.clear();
  coef.clear();
  m = 0;
  s = 0;
  const std::string_view f = rt::trim(formula);
  // Entries from where each open group starts; the group closed last, and
  // the symbol read last, are what a following number multiplies.
  std::vector<std::size_t> open;
  std::size_t last_from = 0, last_to = 0;  // [from, to) of the group a multiplier applies to
  std::size_t i = 0;
  while (i < f.size()) {
    const char c = f[i];
    if (c == ' ' || c == '\t') {
      // Blanks part the groups ("H2 O" is H2O) and are no element.
      ++i;
      continue;
    }
    if (c == '(') {
      open.push_back(elem.size());
      ++i;
      last_from = last_to = elem.size();
    } else if (c == ')') {
      if (open.empty()) {
        error = "a \")\" without its \"(\"";
        return false;
      }
      last_from = open.back();
      last_to = elem.size();
      open.pop_back();
      ++i;
    } else if (count_char(c)) {
      const std::string t = take_count(f, i);
      float v = 1.0f;
      if (!read_number(t, v, error)) return false;
      for (std::size_t k = last_from; k < last_to; ++k) coef[k] *= v;
      last_from = last_to = elem.size();  // a multiplier acts once
    } else {
      const char c2 = i + 1 < f.size() ? f[i + 1] : ' ';
      const bool two = c2 >= 'a' && c2 <= 'z';
      elem.push_back(two ? std::string{c, c2} : std::string{c, ' '});
      coef.push_back(1.0f);
      i += two ? 2 : 1;
      last_from = elem.size() - 1;
      last_to = elem.size();
    }
    if (elem.size() > max_formula_entries) {
      error = "more than " + std::to_string(max_formula_entries) + " entries";
      return false;
    }
  }
  if (!open.empty()) {
    error = "a \"(\" without its \")\"";
    return false;
  }
  m = static_cast<int>(elem.size());
  std::vector<std::string> same;
  for (const std::string& e : elem) {
    if (e == "  ") continue;
    bool seen = false;
    for (const std::string& x : same) seen = seen || x == e;
    if (!seen) {
      same.push_back(e);
      ++s;
    }
  }
  return true;
}

}  // namespace gofar
