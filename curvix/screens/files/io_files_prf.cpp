// Opening a refinement profile file: read into the next free slot, the x
// space set from the file, the active refinement profile replaced after
// the user's Yes, the file at the head of the recent files.
#include <string>

#include "curvix/model/files/file_readers.h"
#include "curvix/model/state/initialize.h"
#include "curvix/screens/files/file_openers.h"
#include "curvix/screens/state/mode_setters.h"
#include "curvix/model/state/profile_records.h"
#include "curvix/screens/state/win_root.h"
#include "curvix/model/xspace/xspace.h"
#include "library/message_windows/message_windows.h"
#include "platform/gui/gui.h"
#include "platform/runtime/ftext.h"

namespace crv {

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
