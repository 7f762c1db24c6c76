#include "curvane/model/plot/dialog_fields.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/log_file.h"
#include "curvane/model/shell/macros.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"

namespace curvane {

namespace {

// The text up to its first blank or comma, after its leading blanks.
std::string first_item(std::string_view text) {
  std::size_t b = 0;
  while (b < text.size() && text[b] == ' ') ++b;
  std::size_t e = b;
  while (e < text.size() && text[e] != ' ' && text[e] != ',') ++e;
  return std::string(text.substr(b, e - b));
}

template <class T>
std::optional<T> read_first(std::string_view text) {
  const std::string item = first_item(text);
  if (item.empty()) return std::nullopt;
  T v{};
  rt::InList items(&v);
  if (rt::list_read(item, items) != 0 || !rt::all_finite(items)) return std::nullopt;
  return v;
}

}  // namespace

std::string transf_variable_text_formate(float value) {
  // The fewest decimals (at most 8) whose text reads back as the same
  // single-precision value, so that 1.5406 shows as typed and not with the
  // binary digits of its float; a value no such text holds takes the
  // decimals determ_format finds.
  char buffer[64];
  for (int d = 0; d <= 8; ++d) {
    std::snprintf(buffer, sizeof buffer, "%.*f", d, static_cast<double>(value));
    if (std::strtof(buffer, nullptr) == value) return d == 0 ? std::to_string(std::lround(value)) : buffer;
  }
  const int decimals = determ_format(value);
  if (decimals == 0) return std::to_string(std::lround(value));
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, static_cast<double>(value));
  return buffer;
}

std::optional<float> read_real_field(std::string_view text) { return read_first<float>(text); }

std::optional<int> read_integer_field(std::string_view text) { return read_first<int>(text); }

std::string or_default(std::string_view text, std::string_view fallback) {
  return rt::trim(text).empty() ? std::string(fallback) : std::string(text);
}

std::string curve_title(int k) {
  std::string title = k >= 1 && k <= data_file.size() ? std::string(rt::trim(data_file(k).title)) : std::string();
  return rt::fmt("(I3)", k) + "- " + title;
}

void log_value_line(std::string_view label, float value) {
  if (log_file) write_log_file(std::string(18, ' ') + std::string(label) + rt::fmt("(F10.4)", value));
}

void log_line(std::string_view text) {
  if (log_file) write_log_file(text);
}

void dessin() {
  if (shell_hooks.dessin) shell_hooks.dessin();
}

}  // namespace curvane
