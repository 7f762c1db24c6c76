// How Curvix's model reports to its screens: one record of hooks the
// screens set at start-up (install_model_hooks). A hook left empty does
// nothing, so the model runs and is tested without a window; its tests set
// recording hooks in their place.
#pragma once

#include <string_view>

#include "curvix/model/state/profile_records.h"

namespace crv {

struct Model_Hooks {
  // A message box (buttons and icon as the window layer numbers them);
  // returns the button answered, 0 while no box is shown.
  int (*box)(int buttons, int icon, int default_button, std::string_view text, std::string_view title) = nullptr;
  // A box with an error or a piece of information, as the library's
  // message windows show them.
  void (*error)(std::string_view text) = nullptr;
  void (*info)(std::string_view text) = nullptr;
  // A Yes/No question; true on Yes.
  bool (*question)(std::string_view text) = nullptr;
  // The wavelength (tof false) or dtt1, dtt2 of a profile asked for its
  // admission into the x space; false on Cancel (the values typed in are
  // stored all the same).
  bool (*ask_constants)(Diffraction_Pattern& pat, const Profile_Info& info, bool tof) = nullptr;
  // The table of every profile's wavelengths (tof false) or dtt1, dtt2;
  // true when it was confirmed and the rows stored.
  bool (*edit_constants)(bool tof) = nullptr;
  // The x space is now the space word (the X space menu shows it).
  void (*xspace_changed)(std::string_view word) = nullptr;
  // The text of a part of the main window's status bar.
  void (*status)(int part, std::string_view text) = nullptr;
  // The recent files changed (the File menu shows them).
  void (*recent_files_changed)() = nullptr;
  // The first profile drawn once, as a refinement profile, in these
  // limits (the result of a fit).
  void (*draw_first_profile)(float xmin, float xmax, float ymin, float ymax) = nullptr;
  // The profile store was emptied: the screens clear what shows it.
  void (*store_emptied)() = nullptr;
};

inline Model_Hooks hooks;

inline int show_box(int buttons, int icon, int default_button, std::string_view text, std::string_view title) {
  return hooks.box ? hooks.box(buttons, icon, default_button, text, title) : 0;
}
inline void show_error(std::string_view text) {
  if (hooks.error) hooks.error(text);
}
inline void show_info(std::string_view text) {
  if (hooks.info) hooks.info(text);
}
// False (No) while no question can be asked.
inline bool ask_question(std::string_view text) { return hooks.question && hooks.question(text); }
inline void show_status(int part, std::string_view text) {
  if (hooks.status) hooks.status(part, text);
}

}  // namespace crv
