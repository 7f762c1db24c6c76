// The resources of Curvix's Quick View PRF window as tables: its command
// identifiers and toolbar 30105.
#pragma once

#include "platform/gui/toolbars.h"

namespace crv {

namespace quickview_ids {
inline constexpr int previous = 40103, next = 40131, folder = 40127, set_main = 40126, close = 40114;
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

}  // namespace crv
