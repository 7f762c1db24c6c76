// The automatic detection commands of the Calculations menu: the peaks,
// the satellites, the background points and the peaks to fit, each after
// the dialog of its detection conditions (148 for the peaks, 149 for the
// background), on profile 1 between the x limits of the plot shown. The
// conditions confirmed with OK are kept for the next time.
#pragma once

#include <string>

#include "platform/gui/dialogs.h"

namespace crv {

namespace detect_ids {
inline constexpr int peaks_dialog = 148, background_dialog = 149;
inline constexpr int peak_threshold = 1356, shoulder_threshold = 1357, bkg_threshold = 1358, iterations = 1359;
inline constexpr int single = 1020, cu = 1021, mo = 1022, co = 1023;
}  // namespace detect_ids

namespace detail {
using gui::ControlDecl;
using gui::ControlKind;
inline constexpr ControlDecl peaks_dialog_controls[] = {
    {14801, ControlKind::label, ": peak_threshold"},
    {1356, ControlKind::real, ""},
    {14802, ControlKind::label, ": shoulder_threshold"},
    {1357, ControlKind::real, ""},
    {14803, ControlKind::label, ": bkg_threshold"},
    {1358, ControlKind::real, ""},
    {14804, ControlKind::label, ": Iterations"},
    {1359, ControlKind::spin, "", 3},
    {14805, ControlKind::group, "Peak type"},
    {1020, ControlKind::radio, "Single peaks", 1},
    {1021, ControlKind::radio, "doublets: (Cu-Ka)"},
    {1022, ControlKind::radio, "doublets: (Mo-Ka)"},
    {1023, ControlKind::radio, "doublets: (Co-Ka)"},
    {1, ControlKind::ok, "OK"},
    {2, ControlKind::cancel, "Cancel"},
};
inline constexpr ControlDecl background_dialog_controls[] = {
    {14901, ControlKind::label, ": bkg_threshold"},
    {1358, ControlKind::real, ""},
    {14902, ControlKind::label, ": Iterations"},
    {1359, ControlKind::spin, "", 3},
    {1, ControlKind::ok, "OK"},
    {2, ControlKind::cancel, "Cancel"},
};
}  // namespace detail

inline constexpr gui::DialogDecl peaks_detection_decl{148, "Peaks detection condition",
                                                      detail::peaks_dialog_controls};
inline constexpr gui::DialogDecl background_detection_decl{149, "Background detect condition",
                                                           detail::background_dialog_controls};

// Peak, satellite and background detection: failed stays set unless the
// list was replaced; message "Cancelled" after a cancelled dialog.
void autodetect_peaks(bool& failed, std::string& message);
void autodetect_satellites(bool& failed, std::string& message);
void autodetect_background(bool& failed, std::string& message);
// The peaks to fit from a peak detection, its messages in boxes.
void autodetect_fitpeaks();

// The menu commands: the routine, its message in the error box unless
// cancelled, the plot redrawn on success (the fit-peak one in any case,
// after its check mark and status text).
void autodetect_peaks_command();
void autodetect_satellites_command();
void autodetect_background_command();
void autodetect_fitpeaks_command();

}  // namespace crv
