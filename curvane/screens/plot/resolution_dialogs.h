// The instrumental-resolution dialogs of the peak fits and the resolution
// curves, each built at its first call and kept for the whole run (the
// resolution function's again when asked for the other kind).
#pragma once

namespace curvane {

void dialog_box_diffractometer();
void dialog_box_u_v_w();
void dialog_box_caglioti_params(float& tth_min, float& tth_max);
void dialog_box_irf_hg_hl(float& tth_min, float& tth_max, int kind);
void dialog_box_irf_ireso_4(float& tth_min, float& tth_max);

}  // namespace curvane
