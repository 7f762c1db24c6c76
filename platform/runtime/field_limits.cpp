// A row's format with each fixed field that cannot hold its value written
// by its exponent in the same columns.
#include "platform/runtime/field_limits.h"

#include <algorithm>
#include <cctype>
#include <complex>
#include <string>
#include <variant>
#include <vector>

namespace rt {

namespace {

// The items of a format, each repeat of a descriptor or of a group spelt
// out and each quoted text kept whole (quotes included): "(a,2(f8.3,'('),1x)"
// gives "a", "f8.3", "'('", "f8.3", "'('", "1x". Groups nest one level; a
// deeper group, an unclosed quote or parenthesis gives false.
class Format_Scanner {
 public:
  explicit Format_Scanner(std::string_view text) : t_(text) {}

  bool items(std::vector<std::string>& out) {
    skip_blanks();
    if (!take('(')) return false;
    if (!list(out, 0)) return false;
    skip_blanks();
    return at_ == t_.size();
  }

 private:
  std::string_view t_;
  std::size_t at_ = 0;

  void skip_blanks() {
    while (at_ < t_.size() && t_[at_] == ' ') ++at_;
  }
  bool take(char c) {
    skip_blanks();
    if (at_ < t_.size() && t_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  // The items up to the ')' that closes the list (taken).
  bool list(std::vector<std::string>& out, int depth) {
    for (;;) {
      skip_blanks();
      if (at_ >= t_.size()) return false;
      const char c = t_[at_];
      if (c == ')') {
        ++at_;
        return true;
      }
      if (c == ',') {
        ++at_;
        continue;
      }
      if (c == '\'' || c == '"') {
        const std::size_t start = at_++;
        for (;;) {
          if (at_ >= t_.size()) return false;
          if (t_[at_] == c) {
            if (at_ + 1 < t_.size() && t_[at_ + 1] == c) {
              at_ += 2;
              continue;
            }
            ++at_;
            break;
          }
          ++at_;
        }
        out.emplace_back(t_.substr(start, at_ - start));
        continue;
      }
      if (c == '/' || c == ':') {
        out.emplace_back(1, c);
        ++at_;
        continue;
      }
      // A repeat count, then a group or a descriptor.
      std::size_t k = at_;
      while (k < t_.size() && std::isdigit(static_cast<unsigned char>(t_[k]))) ++k;
      const int repeat = k > at_ ? std::stoi(std::string(t_.substr(at_, std::min<std::size_t>(k - at_, 6)))) : 1;
      std::size_t after = k;
      while (after < t_.size() && t_[after] == ' ') ++after;
      if (after < t_.size() && t_[after] == '(') {
        if (depth >= 1 || repeat < 1 || repeat > 1000) return false;
        at_ = after + 1;
        std::vector<std::string> group;
        if (!list(group, depth + 1)) return false;
        for (int r = 0; r < repeat; ++r) out.insert(out.end(), group.begin(), group.end());
        continue;
      }
      std::size_t end = k;
      while (end < t_.size() && t_[end] != ',' && t_[end] != ')' && t_[end] != '(' && t_[end] != '\'' &&
             t_[end] != '"' && t_[end] != '/' && t_[end] != ':')
        ++end;
      std::string d;
      for (const char ch : t_.substr(k, end - k))
        if (ch != ' ') d += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      // nX is a count of blanks, not a repeat. A scale factor (nP) changes
      // what F writes: such a format is not taken apart.
      if (d.empty() || d[0] == 'p') return false;
      if (d == "x") {
        out.emplace_back(std::string(t_.substr(at_, k - at_)) + d);
      } else {
        if (repeat < 1 || repeat > 1000) return false;
        for (int r = 0; r < repeat; ++r) out.push_back(d);
      }
      at_ = end;
    }
  }
};

std::vector<std::string> flat_descriptors(std::string_view format) {
  std::vector<std::string> out;
  Format_Scanner scan(format);
  if (!scan.items(out)) return {};
  return out;
}

bool consumes_item(const std::string& d) {
  return !d.empty() && std::string_view("aifedglboz").find(d[0]) != std::string_view::npos;
}

}  // namespace

std::string exponent_where_wide(std::string_view format, const OutList& items) {
  const std::vector<std::string> ds = flat_descriptors(format);
  if (ds.empty()) return std::string(format);
  std::size_t data = 0;
  for (const std::string& d : ds) data += consumes_item(d) ? 1 : 0;
  if (items.items().size() > data) return std::string(format);
  // A complex value takes two fields: such rows are left as they are.
  for (const OutItem& item : items.items())
    if (std::holds_alternative<std::complex<float>>(item) || std::holds_alternative<std::complex<double>>(item))
      return std::string(format);
  std::vector<std::string> fields = ds;
  bool changed = false;
  std::size_t next = 0;
  const auto& list = items.items();
  for (std::string& d : fields) {
    if (!consumes_item(d)) continue;
    if (next >= list.size()) break;
    const OutItem& item = list[next++];
    if (d[0] != 'f') continue;
    const std::size_t dot = d.find('.');
    if (dot == std::string::npos || dot == 1) continue;
    const int w = std::stoi(d.substr(1, dot - 1)), places = std::stoi(d.substr(dot + 1));
    double v = 0.0;
    if (const float* f = std::get_if<float>(&item)) v = *f;
    else if (const double* g = std::get_if<double>(&item))
      v = *g;
    else
      continue;
    const std::string wide = fixed_or_exponent(v, w, places);
    if (wide != d) {
      d = wide;
      changed = true;
    }
  }
  if (!changed) return std::string(format);
  std::string out = "(";
  for (std::size_t k = 0; k < fields.size(); ++k) out += (k > 0 ? "," : "") + fields[k];
  return out + ")";
}

int write_fitted(int unit, std::string_view format, const OutList& items) {
  return write_formatted(unit, exponent_where_wide(format, items), items);
}

}  // namespace rt
