// A row's format with each fixed field that cannot hold its value written
// by its exponent in the same columns.
#include "platform/runtime/field_limits.h"

#include <cctype>
#include <string>
#include <variant>
#include <vector>

namespace rt {

namespace {

// The simple descriptors of a comma-separated list, each repeat spelt out:
// "1x,2i4,f8.3" gives "1x", "i4", "i4", "f8.3". False on anything else.
bool simple_descriptors(std::string_view list, std::vector<std::string>& out) {
  std::size_t start = 0;
  while (start <= list.size()) {
    const std::size_t comma = list.find(',', start);
    const std::string_view item =
        list.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    start = comma == std::string_view::npos ? list.size() + 1 : comma + 1;
    std::string t;
    for (const char ch : item)
      if (ch != ' ') t += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (t.empty()) return false;
    std::size_t k = 0;
    while (k < t.size() && std::isdigit(static_cast<unsigned char>(t[k]))) ++k;
    const std::string d = t.substr(k);
    // nX is a count of blanks, not a repeat.
    if (d == "x" || d.empty()) {
      out.push_back(t);
      continue;
    }
    const int repeat = k > 0 ? std::stoi(t.substr(0, k)) : 1;
    if (repeat < 1 || repeat > 1000) return false;
    for (int r = 0; r < repeat; ++r) out.push_back(d);
  }
  return true;
}

// The descriptors of a format with groups one level deep, "(a,2(a,f4.1))",
// each repeat of a descriptor or a group spelt out. Empty when the format
// has a deeper group, a quoted text or another kind of descriptor.
std::vector<std::string> flat_descriptors(std::string_view format) {
  std::string_view body = format;
  while (!body.empty() && body.front() == ' ') body.remove_prefix(1);
  while (!body.empty() && body.back() == ' ') body.remove_suffix(1);
  if (body.size() < 2 || body.front() != '(' || body.back() != ')') return {};
  body = body.substr(1, body.size() - 2);
  if (body.find_first_of("'\"") != std::string_view::npos) return {};
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < body.size()) {
    const std::size_t open = body.find('(', at);
    // The simple descriptors before the next group (or to the end).
    const std::size_t stop = open == std::string_view::npos ? body.size() : open;
    std::size_t head_end = stop;
    while (open != std::string_view::npos && head_end > at &&
           std::isdigit(static_cast<unsigned char>(body[head_end - 1])))
      --head_end;
    std::string_view simple = body.substr(at, head_end - at);
    while (!simple.empty() && (simple.back() == ',' || simple.back() == ' ')) simple.remove_suffix(1);
    while (!simple.empty() && (simple.front() == ',' || simple.front() == ' ')) simple.remove_prefix(1);
    if (!simple.empty() && !simple_descriptors(simple, out)) return {};
    if (open == std::string_view::npos) break;
    const std::size_t close = body.find(')', open);
    if (close == std::string_view::npos || body.substr(open + 1, close - open - 1).find('(') != std::string_view::npos)
      return {};
    const int repeat = head_end < stop ? std::stoi(std::string(body.substr(head_end, stop - head_end))) : 1;
    if (repeat < 1 || repeat > 1000) return {};
    std::vector<std::string> group;
    if (!simple_descriptors(body.substr(open + 1, close - open - 1), group)) return {};
    for (int r = 0; r < repeat; ++r) out.insert(out.end(), group.begin(), group.end());
    at = close + 1;
    if (at < body.size() && body[at] != ',') return {};
  }
  return out;
}

bool consumes_item(const std::string& d) {
  return !d.empty() && (d[0] == 'a' || d[0] == 'i' || d[0] == 'f' || d[0] == 'e' || d[0] == 'g' || d[0] == 'l');
}

}  // namespace

std::string exponent_where_wide(std::string_view format, const OutList& items) {
  const std::vector<std::string> ds = flat_descriptors(format);
  if (ds.empty()) return std::string(format);
  std::size_t data = 0;
  for (const std::string& d : ds) data += consumes_item(d) ? 1 : 0;
  if (items.items().size() > data) return std::string(format);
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
