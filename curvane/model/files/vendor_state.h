// What the diffractometer-software readers keep beside the shared
// parameters: the XRDML reader's two line buffers, the date of the
// measurement, the answer to the UXD counts question (asked once a run),
// the phi axis title and the handle of the normalisation's summary window.
#pragma once

#include <cstddef>
#include <string>

#include "curvane/model/shell/curvane_params.h"

namespace curvane {

// The XRDML line buffers, allocated while the reader runs (their width is
// the longest line it takes).
inline constexpr std::size_t xrdml_line_width = 256000;
inline std::string XRDML_line, XRDML_intensities_line;
inline bool XRDML_buffers = false;
void create_xrdml_buffers();
void release_xrdml_buffers();

// The date of the measurement ("_DATEMEASURED" of a UXD file):
// experiment_date (curvane_params.h).

// uxd_type: the counts question has been answered; data_CPS: the answer
// is counts per second (false: counts). Both last the whole run.
inline bool uxd_type = false, data_CPS = false;

// The X title of a phi scan.
inline const std::string legend_phi = "Phi (deg.)";

// The summary window of the last constant-time normalisation, 0 when none.
inline int CTN_window = 0;

}  // namespace curvane
