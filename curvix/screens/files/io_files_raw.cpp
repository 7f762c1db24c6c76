// Raw two-axis detector files (.raa 50 detectors, .rab 70, .raao 20):
// twelve header lines (the wavelength on line 2, the efficiencies on line
// 4, the detector offsets on line 5), then a scan angle and one count a
// detector a line; one "RAW" profile a detector on its own 2theta axis,
// the counts divided by the efficiencies when the user asks for it.
#include <cfloat>
#include <fstream>
#include <string>
#include <vector>

#include "curvix/model/state/initialize.h"
#include "curvix/screens/files/file_openers.h"
#include "curvix/screens/files/io_files_dialogs.h"
#include "curvix/model/state/profile_records.h"
#include "curvix/model/xspace/xspace.h"
#include "library/message_windows/message_windows.h"
#include "platform/gui/dialogs.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/units.h"

namespace crv {

namespace {

std::string trimmed(std::string_view s) { return std::string(rt::trim(s)); }

// n finite numbers read in free form from the line; false when it holds
// fewer.
bool read_numbers(const std::string& line, std::vector<float>& v, std::size_t n) {
  v.assign(n, 0.0f);
  rt::InList items;
  items.add(std::span<float>(v));
  return rt::list_read(line, items) == 0 && rt::all_finite(items);
}

bool blank(const std::string& s) { return s.find_first_not_of(" \t") == std::string::npos; }

// The messages of the header lines that must be there (3 and 11 may be
// missing without notice).
constexpr std::string_view header_messages[13] = {
    "",
    "ERROR: Reading line #1",
    "ERROR: Reading line #2: wavelength",
    "",
    "ERROR: Reading line #4:",
    "ERROR: Reading line #5: detectors shift",
    "ERROR: Reading line #6: alpha1 divergency",
    "ERROR: Reading line #7: monitor value",
    "ERROR: Reading line #8: omega",
    "ERROR: Reading line #9: sample temperature",
    "ERROR: Reading line #10: sample owner",
    "",
    "ERROR: Reading line #12: descriptors",
};

}  // namespace

void read_raw_file(const std::string& name_in, int ndet, int32_t& count, bool& error, std::string& message) {
  error = true;
  const std::string name = trimmed(rt::ftext(250, name_in));
  if (!rt::file_exists(name)) {
    message = "ERROR 00: File not found";
    return;
  }
  std::ifstream in(name);
  if (!in) {
    message = "Error open file";
    return;
  }
  const std::string sep = rt::trim(pathsep).empty() ? std::string("/") : trimmed(pathsep);
  const std::size_t cut = name.find_last_of(sep);
  std::string directory, file = name;
  if (cut != std::string::npos && cut != 0) {
    directory = name.substr(0, cut);
    file = name.substr(cut + 1);
  }
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > 575) line.resize(575);
    lines.push_back(line);
  }
  for (int k = 1; k <= 12; ++k) {
    if (static_cast<int>(lines.size()) < k && !header_messages[k].empty()) {
      message = header_messages[k];
      return;
    }
  }
  const std::string& line2 = lines[1];
  float lambda = 0.0f;
  if (line2.find("lambda :") != std::string::npos) {
    std::vector<float> w;
    if (read_numbers(line2.substr(line2.find(':') + 1), w, 1)) lambda = w[0];
  }
  std::vector<float> eff, offset;
  if (!read_numbers(lines[3], eff, ndet)) eff.assign(ndet, 1.0f);
  for (float& e : eff)
    if (e <= 0.0f || !effcorrection) e = 1.0f;
  // Too few offsets would leave detectors without one.
  if (!read_numbers(lines[4], offset, ndet)) {
    message = std::string(header_messages[5]);
    return;
  }
  // The data lines: the angle and the ndet counts (a last number may
  // follow, of no use); a line with fewer numbers is refused.
  std::vector<std::vector<float>> points;
  for (std::size_t k = 12; k < lines.size(); ++k) {
    if (blank(lines[k])) continue;
    std::vector<float> v;
    if (!read_numbers(lines[k], v, ndet + 1)) {
      message = "ERROR: Reading line #" + std::to_string(k + 1);
      return;
    }
    points.push_back(std::move(v));
  }
  const int kept = std::min(ndet, max_profiles - count);
  if (kept < 1) {
    message = "The maximum number of profiles has been attained!";
    return;
  }
  const int np = static_cast<int>(points.size());
  for (int d = 1; d <= kept; ++d) {
    Diffraction_Pattern& p = profiles(count + d);
    Profile_Info& info = profiles_info(count + d);
    clear_diffraction_pattern(p);
    clear_profile_info(info);
    p.title = "Detector No. " + rt::fmt("(i6)", d) + " of " + file;
    p.scat_var = "2theta";
    p.wavelengths[0] = p.wavelengths[1] = lambda;
    p.npts = np;
    p.x = rt::Array1<float>(np);
    p.y = rt::Array1<float>(np);
    p.alloc_x = p.alloc_y = p.has_y = true;
    p.xmin = p.ymin = FLT_MAX;
    p.xmax = p.ymax = -FLT_MAX;
    for (int j = 1; j <= np; ++j) {
      p.x(j) = points[j - 1][0] - offset[d - 1];
      p.y(j) = points[j - 1][d] / eff[d - 1];
      p.xmin = std::min(p.xmin, p.x(j));
      p.xmax = std::max(p.xmax, p.x(j));
      p.ymin = std::min(p.ymin, p.y(j));
      p.ymax = std::max(p.ymax, p.y(j));
    }
    info.filename = file;
    info.pathname = directory;
    info.prof_type = "RAW";
  }
  count += kept;
  error = false;
  message = kept < ndet ? "The maximum number of profiles has been attained!" : "";
}

void open_raw_file(const std::string& name_in) {
  std::string name(rt::trim(name_in));
  const std::size_t nul = name.find('\0');
  const std::size_t last = name.find_last_not_of(' ');
  if (nul != std::string::npos && last != std::string::npos && nul + 1 == last) name.resize(nul);
  rawfilename = rt::ftext(250, name);
  if (name.find('\0') != std::string::npos) {
    klvr_message_windows::error_box("Trying to select more than one file!");
    return;
  }
  gui::dialog_load(efficiency_dialog);
  gui::dialog_show_modal();
  effcorrection = gui::dialog_get_radio(correct_efficiency) == 1;
  gui::dialog_unload();
  int ndet = 50;
  if (name.find(".rab") != std::string::npos) ndet = 70;
  if (name.find(".raao") != std::string::npos) ndet = 20;
  const int32_t saved = nperfiles;
  bool error = true;
  std::string message = rt::ftext(200);
  read_raw_file(name, ndet, nperfiles, error, message);
  if (error) {
    klvr_message_windows::error_box(trimmed(message));
    return;
  }
  const std::string limit = trimmed(message);
  for (int k = saved + 1; k <= nperfiles; ++k) {
    bool refused = true;
    std::string why = rt::ftext(200);
    setup_profile_xspace(profiles(k), profiles_info(k), refused, why);
    if (refused) {
      klvr_message_windows::error_box(trimmed(why));
      for (int j = saved + 1; j <= nperfiles; ++j) {
        clear_diffraction_pattern(profiles(j));
        clear_profile_info(profiles_info(j));
      }
      nperfiles = saved;
      return;
    }
  }
  if (!limit.empty()) klvr_message_windows::error_box(limit);
}

}  // namespace crv
