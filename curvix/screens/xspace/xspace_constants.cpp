// The constants a profile lacks for its admission into the x space: the
// wavelength (dialog 124) or dtt1, dtt2 (dialog 134).
#include <string>

#include "curvix/screens/xspace/xspace_dialogs.h"
#include "library/message_windows/message_windows.h"
#include "platform/gui/dialogs.h"

namespace crv {

namespace xi = xspace_ids;

bool ask_xspace_constants(Diffraction_Pattern& pat, const Profile_Info& info, bool tof) {
  gui::dialog_load(tof ? dtt_dialog_decl : lambda_dialog_decl);
  gui::dialog_put_string(xi::file_name, std::string(info.filename.trimmed()));
  if (tof) {
    gui::dialog_put_real(xi::dtt1, pat.wavelengths[0], "(f8.2)");
    gui::dialog_put_real(xi::dtt2, pat.wavelengths[1], "(f8.4)");
  } else {
    gui::dialog_put_real(xi::lambda, pat.wavelengths[0], "(f12.4)");
  }
  int button;
  for (;;) {
    button = gui::dialog_show_modal();
    if (tof) {
      pat.wavelengths[0] = static_cast<float>(gui::dialog_get_real(xi::dtt1));
      pat.wavelengths[1] = static_cast<float>(gui::dialog_get_real(xi::dtt2));
      break;
    }
    const double v = gui::dialog_get_real(xi::lambda);
    pat.wavelengths[0] = static_cast<float>(v);
    // The field holds 0.0000 to 50.000: OK with a value outside keeps the
    // dialog up.
    if (button != gui::dialog_ok || (v >= xi::lambda_low && v <= xi::lambda_high)) break;
    klvr_message_windows::error_box("The wavelength must lie between 0.0000 and 50.000");
  }
  gui::dialog_unload(tof ? xi::dtt_dialog : xi::lambda_dialog);
  return button != gui::dialog_cancel;
}

}  // namespace crv
