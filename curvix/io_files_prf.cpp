// Opening a refinement profile file: read into the next free slot, the x
// space set from the file, the active refinement profile replaced after
// the user's Yes, the file at the head of the recent files.
#include <string>

#include "curvix/file_readers.h"
#include "curvix/initialize.h"
#include "curvix/io_files.h"
#include "curvix/modes.h"
#include "curvix/profile_records.h"
#include "curvix/win_root.h"
#include "curvix/xspace.h"
#include "library/message_windows/message_windows.h"
#include "platform/gui/gui.h"
#include "platform/runtime/ftext.h"

namespace crv {

void add_recent_file(std::string_view name) {
  const std::string entry = rt::ftext(200, rt::trim(name));
  const std::string_view key = rt::trim(entry);
  int k = 0;
  for (int i = 1; i <= n_recent_files; ++i)
    if (rt::trim(recentfiles(i)) == key) k = i;
  if (k == 1) return;
  if (k >= 2) {
    recentfiles(k) = recentfiles(1);
  } else {
    for (int i = n_recent_files; i >= 2; --i) recentfiles(i) = recentfiles(i - 1);
  }
  recentfiles(1) = entry;
}

bool ask_overwrite_prf_profile() {
  const std::string text = std::string("The main window contain a PRF profile:") + "\r\r" +
                           std::string(rt::trim(profiles_info(profileprfactive).filename)) + "\r\r" +
                           "Do you want overwrite this profile?";
  gui::message_box(3, 3, 2, text, "Warning");
  return gui::last_answer() == 1;
}

void open_prf_file(const std::string& name_in) {
  std::string name(rt::trim(name_in));
  if (name.size() > 250) name.resize(250);
  const std::size_t nul = name.find('\0');
  const std::size_t last = name.find_last_not_of(' ');
  if (nul != std::string::npos && last != std::string::npos && nul + 1 == last) name.resize(nul);
  if (name.find('\0') != std::string::npos) {
    klvr_message_windows::error_box("Trying to select more than one file!");
    return;
  }
  // The new file is read into the next slot, also when it is to replace
  // the active refinement profile.
  if (nperfiles >= max_profiles) {
    klvr_message_windows::error_box("The maximum number of profiles has been attained!");
    return;
  }
  ++nperfiles;
  bool error = true;
  std::string message = rt::ftext(200);
  read_prf_file(name, profiles(nperfiles), profiles_info(nperfiles), error, message);
  if (error) {
    klvr_message_windows::error_box(rt::trim(message));
    --nperfiles;
    return;
  }
  if (prf_unmatched_ticks > 0) {
    gui::status_put(1, std::to_string(prf_unmatched_ticks) +
                           " reflections with a tick ordinate of no phase: given the nearest phase");
  }
  set_xspace(rt::trim(profiles(nperfiles).scat_var), true);
  if (profileprfloaded) {
    if (profileprfactive == 0) internal_fault("Fault /crv_io_files/Open_Prf_File/37");
    if (ask_overwrite_prf_profile()) {
      copy_diffraction_pattern(profiles(nperfiles), profiles(profileprfactive));
      copy_profile_info(profiles_info(nperfiles), profiles_info(profileprfactive));
    }
    --nperfiles;
  }
  add_recent_file(name);
  update_recent_files_menu();
  profileprfloaded = true;
}

}  // namespace crv
