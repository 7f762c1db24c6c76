// The pattern-file loader of the command line and the File menu: the file
// read into the next free slot of the profile store.
#include <algorithm>
#include <cctype>
#include <string>

#include "curvix/initialize.h"
#include "curvix/io_files.h"
#include "curvix/profile_records.h"
#include "curvix/xspace.h"
#include "library/message_windows/message_windows.h"
#include "library/patterns/pattern_files.h"
#include "platform/runtime/ftext.h"

namespace crv {

namespace pf = klvr_pattern_files;

void open_pattern_files(const std::string& name) {
  if (nperfiles >= max_profiles) {
    klvr_message_windows::error_box("The maximum number of profiles has been attained!");
    return;
  }
  const int n = nperfiles + 1;
  Diffraction_Pattern& p = profiles(n);
  clear_diffraction_pattern(p);
  clear_profile_info(profiles_info(n));
  // Until the format dialog comes, ".xy" in any letter case reads as XY
  // data with sigmas.
  std::string lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  const bool xy = lower.find(".xy") != std::string::npos;
  pf::init_err_pattern_files();
  if (xy) {
    pf::read_pattern_file(name, p, "XYSIGMA");
  } else {
    pf::read_pattern_file(name, p);
  }
  if (!pf::err_pattern_files && p.npts < 1) {
    pf::err_pattern_files = true;
    rt::assign(pf::err_pattern_files_mess, " No points in the file " + name);
  }
  if (pf::err_pattern_files) {
    std::string text(rt::trim(pf::err_pattern_files_mess));
    if (!rt::trim(pf::err_pattern_files_where).empty()) text += "\r\n" + std::string(rt::trim(pf::err_pattern_files_where));
    clear_diffraction_pattern(p);
    klvr_message_windows::error_box(text);
    return;
  }
  Profile_Info& info = profiles_info(n);
  const std::size_t cut = name.find_last_of(rt::trim(pathsep));
  if (cut == std::string::npos || cut == 0) {
    info.filename = name;
  } else {
    info.filename = name.substr(cut + 1);
    info.pathname = name.substr(0, cut);
  }
  info.prof_type = "DATA";
  info.format_name = xy ? "XYSIGMA" : "FREE";
  resize_pattern_arrays(p);
  // Into the x space of the plot: accepted, converted or refused.
  bool error = false;
  std::string message;
  setup_profile_xspace(p, info, error, message);
  if (error) {
    klvr_message_windows::error_box(message);
    clear_diffraction_pattern(p);
    clear_profile_info(info);
    return;
  }
  nperfiles = n;
}

}  // namespace crv
