// The Input Data dialog (116): the title and the eight tabbed pages of the
// Fourier input data, shown from the model's page records and put back
// into the model by OK.
#pragma once

#include "programs/gdensel/model/gdensel_state.h"

namespace gdensel_window {

// page: a page dialog number to open on, -1 the existing data on the first
// page, 0 new data. Sets cancel_flag on Cancel; with a page given,
// modified_flag tells whether OK ended it.
void input_data_dialog(gdensel::Front_End_State& state, gdensel::Fourier_Map_Type& map, int page);

}  // namespace gdensel_window
