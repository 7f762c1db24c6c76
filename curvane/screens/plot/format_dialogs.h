// The format dialogs asked before a file is opened (pattern, raw
// multi-detector and result formats: a radio button per format of the
// settings' tables, kept for the whole run) and the kind of a
// variable-time-step file.
#pragma once

#include "curvane/model/plot/format_dialogs.h"

namespace curvane {

void dialog_box_format(Filter_Pair& filter);
void dialog_box_format_raw_data(Filter_Pair& filter);
void select_rietveld_format(Filter_Pair& filter);
void instrm11_data_type(bool& normalised);

}  // namespace curvane
