// The resources of Curvix's Quick View PRF window as tables: its command
// identifiers, toolbar 30105 and dialog 120, the progress of a folder's
// scan.
#pragma once

#include "platform/gui/dialogs.h"
#include "platform/gui/toolbars.h"

namespace crv {

namespace quickview_ids {
inline constexpr int previous = 40103, next = 40131, folder = 40127, set_main = 40126, close = 40114;
inline constexpr int scan_dialog = 120, scan_bar = 1221;
}  // namespace quickview_ids

// Toolbar 30105; the tips of 40126 and 40114 are the string table's.
inline constexpr gui::ToolButton quickview_toolbar[] = {
    {40103, "Previous PRF file"},
    {40131, "Next PRF file"},
    {0, ""},
    {40127, "Select the directory to view"},
    {40126, "Set PRF file to Main Window"},
    {0, ""},
    {40114, "Close QuickView PRF window"},
};

// Dialog 120: a progress bar over the files of the folder (its range set
// to 1 .. n when shown).
inline constexpr gui::ControlDecl quickview_scan_controls[] = {
    {quickview_ids::scan_bar, gui::ControlKind::progress, "", 1, {}, 1, 1},
};
inline constexpr gui::DialogDecl quickview_scan_decl{quickview_ids::scan_dialog, "Analizing directory for PRF files",
                                                     quickview_scan_controls};

}  // namespace crv
