// Small texts the export writers share: a trimmed copy, a line of dashes,
// the log line written when the log is on.
#pragma once

#include <string>
#include <string_view>

#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/log_file.h"
#include "platform/runtime/ftext.h"

namespace curvane::exports_text {

inline std::string tr(std::string_view s) { return std::string(rt::trim(s)); }
inline std::string dashes(int n) { return std::string(static_cast<std::size_t>(n), '-'); }
inline void log_if(std::string_view line) {
  if (log_file) write_log_file(line);
}
inline constexpr char caption[] = "Curvane message:";

}  // namespace curvane::exports_text
