// A recent-files entry opened by its extension, with the loader of its kind.
#include <span>
#include <string>
#include <string_view>

#include "curvix/model/state/hooks.h"
#include "curvix/screens/files/file_openers.h"
#include "platform/runtime/ftext.h"

namespace crv {

// Hands a file name to the buffer, pattern or refinement loader according to the text from its
// last dot. An empty name, a name without a dot or an unknown extension shows an error and opens
// nothing.
void open_file_byext(const std::string& name_in) {
  const std::string name(rt::trim(name_in));
  if (name.empty()) {
    show_error("Bad name: len_trim=0");
    return;
  }
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) {
    show_error("Bad name: without extension");
    return;
  }
  // Keeps at most 10 characters, dot included; "run.1.dat" gives ".dat".
  std::string ext = name.substr(dot, 10);
  ext = std::string(rt::trim(ext));
  // The comparison is exact, so .buf and .BUF match but .Buf is reported as unknown.
  static constexpr std::string_view buffer[] = {".buf", ".BUF"};
  static constexpr std::string_view patterns[] = {".dat", ".DAT", ".xy",  ".XY",  ".xys",
                                                  ".XYS", ".bac", ".BAC", ".gss", ".GSS"};
  static constexpr std::string_view refinement[] = {".prf", ".PRF"};
  const auto in = [&ext](std::span<const std::string_view> set) {
    for (std::string_view e : set)
      if (ext == e) return true;
    return false;
  };
  if (in(buffer)) {
    open_buf_file(name);
  } else if (in(patterns)) {
    open_pattern_files(name);
  } else if (in(refinement)) {
    open_prf_file(name);
  } else {
    show_error("Unknown file extension ");
  }
}

}  // namespace crv
