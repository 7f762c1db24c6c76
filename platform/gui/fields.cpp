// What the fields and cells of dialogs show and read, without a toolkit:
// the texts of reals by the programs' formats, and the columns a grid takes
// from its template.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/gui/dialogs.h"
#include "platform/gui/fields.h"
#include "platform/runtime/format.h"

namespace gui {

namespace {

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// The decimals of a format "(f10.5)", "(g12.5)" ...: the number after the
// first point, 5 when there is none.
int format_decimals(std::string_view format) {
  const auto dot = format.find('.');
  if (dot == std::string_view::npos) return 5;
  int d = 0;
  bool any = false;
  for (std::size_t i = dot + 1; i < format.size() && std::isdigit(static_cast<unsigned char>(format[i])); ++i) {
    d = d * 10 + (format[i] - '0');
    any = true;
    if (d > 30) break;
  }
  return any ? d : 5;
}

// The shortest text that reads back the same double.
std::string shortest(double value) {
  char buf[40];
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, value);
    if (std::strtod(buf, nullptr) == value) break;
  }
  return buf;
}

}  // namespace

std::string real_text(double value, std::string_view format) {
  if (!std::isfinite(value) || rt::check_format(format) != 0) return shortest(value);
  std::string text = rt::format_text(format, rt::OutList(value));
  // A field filled with asterisks would lose the value at the next read:
  // wider, with the format's decimals (beyond 15 digits before the point,
  // in the E form).
  if (text.find('*') != std::string::npos) {
    const std::string d = std::to_string(format_decimals(format));
    const std::string wider = std::abs(value) < 1e15 ? "(f40." + d + ")" : "(1pe40." + d + ")";
    text = rt::format_text(wider, rt::OutList(value));
    if (text.find('*') != std::string::npos) return shortest(value);
  }
  return std::string(trimmed(text));
}

std::optional<double> real_of_text(std::string_view text) {
  const std::string_view t = trimmed(text);
  if (t.empty()) return std::nullopt;
  // Inner blanks would be dropped by the formatted read ("1 5" as 15).
  for (char c : t)
    if (std::isspace(static_cast<unsigned char>(c))) return std::nullopt;
  // The sign, digits and point, an exponent: anything else is no number
  // (the formatted read would also take "Inf" and "NaN").
  bool digit = false;
  for (char c : t) {
    if (std::isdigit(static_cast<unsigned char>(c))) digit = true;
    else if (!std::strchr("+-.eEdDqQ", c))
      return std::nullopt;
  }
  if (!digit) return std::nullopt;
  double v = 0.0;
  const std::string fmt = "(f" + std::to_string(t.size()) + ".0)";
  if (rt::read_formatted(t, fmt, rt::InList(&v)) != 0) return std::nullopt;
  return v;
}

std::vector<GridColumn> grid_columns(const ControlDecl& grid) {
  if (!grid.columns.empty() || !grid.columns_from) return {grid.columns.begin(), grid.columns.end()};
  std::vector<GridColumn> columns;
  std::string_view label;  // the header a label gives the control after it
  for (const ControlDecl& c : grid.columns_from->controls) {
    std::optional<ColumnKind> kind;
    switch (c.kind) {
      case ControlKind::edit: kind = ColumnKind::text; break;
      case ControlKind::real: kind = ColumnKind::real; break;
      case ControlKind::spin: kind = ColumnKind::integer; break;
      case ControlKind::check: kind = ColumnKind::check; break;
      case ControlKind::combo: kind = ColumnKind::combo; break;
      case ControlKind::label: label = c.text; continue;
      default: break;
    }
    if (!kind) continue;
    columns.push_back(GridColumn{*kind, c.text.empty() ? label : c.text, 0, c.items});
    label = {};
  }
  return columns;
}

std::optional<float> single_real(double value) {
  if (!std::isfinite(static_cast<float>(value))) return std::nullopt;
  return static_cast<float>(value);
}

std::optional<float> typed_real(std::string_view text) {
  const std::optional<double> v = real_of_text(text);
  return v ? single_real(*v) : std::nullopt;
}

std::string real_field_refusal(std::string_view label, std::optional<double> value, std::string_view text,
                               Real_Range range) {
  const std::string name(trimmed(label));
  const std::string shown(trimmed(text));
  if (!value) return name + ": a number is expected";
  if (!single_real(*value)) return name + ": " + shown + " is beyond the largest real, 3.4E+38";
  if (*value < range.low || *value > range.high) {
    char limits[64];
    std::snprintf(limits, sizeof limits, "%g to %g", range.low, range.high);
    return name + ": " + shown + " is outside the range " + limits;
  }
  return {};
}

}  // namespace gui
