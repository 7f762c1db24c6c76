// The result file of the program's own peak fit (format 100): seven
// header lines, then one line a point, the first npeaks of them with a
// fitted peak each.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "curvane/model/files/data_lines.h"
#include "curvane/model/results/profile_result.h"
#include "curvane/model/shell/curvane_params.h"
#include "platform/runtime/ftext.h"

namespace curvane::results_detail {

namespace {

// The count after the first ":" of a header line (the whole line without
// one, when `colon_needed` is false).
std::optional<int> count_after_colon(const std::string& line, bool colon_needed) {
  const std::size_t colon = line.find(':');
  if (colon == std::string::npos && colon_needed) return std::nullopt;
  const std::vector<std::string> w = words(colon == std::string::npos ? line : line.substr(colon + 1));
  if (w.empty()) return std::nullopt;
  return whole_number(w.front());
}
}  // namespace

bool read_fit_result(const std::vector<std::string>& lines, Profile_Result& r) {
  static constexpr const char* header_errors[] = {
      "Error reading line 1",        "Error reading line 2: filename",        "Error reading line 3: format",
      "Error reading line 4: wavelength", "Error reading line 5: number of points", "Error reading line 6: number of peaks",
      "Error reading line 7"};
  for (int l = 0; l < 7; ++l)
    if (static_cast<int>(lines.size()) <= l) return bad_line(header_errors[l], l + 1);
  if (lines[4].find(':') == std::string::npos) {
    files_detail::refuse("! Erroneous format !", "", true);
    return false;
  }
  const std::optional<int> npts = count_after_colon(lines[4], true), npeaks = count_after_colon(lines[5], false);
  if (!npts || *npts < 0) return bad_line(header_errors[4], 5);
  if (!npeaks || *npeaks < 0) return bad_line(header_errors[5], 6);
  if (*npts > MaxPoints) return refuse_points(*npts);
  if (*npeaks > MaxPoints) return refuse_points(*npeaks);
  if (*npts > static_cast<int>(lines.size()) - 7) {
    files_detail::early_end(static_cast<int>(lines.size()));
    return false;
  }
  // The title is the pattern's: the line's "=> TITLE:" marker is no part
  // of it, and an empty one (a fit of the plot writes none) gives the data
  // file's name of line 2.
  const auto bare = [](std::string_view s) { return std::string(rt::trim(rt::adjustl(s))); };
  std::string title = bare(lines[0]);
  for (const std::string_view marker : {"=>", "TITLE:"})
    if (title.compare(0, marker.size(), marker) == 0) title = bare(title.substr(marker.size()));
  if (title.empty()) {
    const std::size_t colon = lines[1].find(':');
    if (colon != std::string::npos) title = bare(lines[1].substr(colon + 1));
  }
  if (title.size() > 256) title.resize(256);
  r.title = title;

  r.slots = 5;
  r.peaks.assign(static_cast<std::size_t>(*npeaks), {});
  for (int i = 1; i <= *npts; ++i) {
    const std::string& line = lines[static_cast<std::size_t>(6 + i)];
    const bool peak = i <= *npeaks;
    std::optional<float> f[10];
    static constexpr int from[] = {1, 11, 21, 31, 41, 51, 61, 72, 82, 90}, to[] = {10, 20, 30, 40, 50, 60, 70, 81, 89, 97},
                         decimals[] = {4, 2, 2, 2, 2, 4, 2, 2, 4, 4};
    const int fields = peak ? 10 : 5;
    for (int k = 0; k < fields; ++k) {
      f[k] = real_field(line, from[k], to[k], decimals[k]);
      if (!f[k]) return bad_line(peak ? "! Error reading a peak line !" : "! Error reading a point line !", 7 + i);
    }
    for (int s = 0; s < 4; ++s) {
      r.curve[static_cast<std::size_t>(s)].x.push_back(*f[0]);
      r.curve[static_cast<std::size_t>(s)].y.push_back(*f[s + 1]);
    }
    if (peak) {
      r.curve[4].x.push_back(*f[5]);
      r.curve[4].y.push_back(*f[6]);
      r.peaks[static_cast<std::size_t>(i - 1)] = {*f[7], *f[8], *f[9]};
    }
  }
  return true;
}

}  // namespace curvane::results_detail
