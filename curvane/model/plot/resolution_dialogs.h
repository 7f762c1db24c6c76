// The instrumental resolution asked by the peak fits and the resolution
// curves: a diffractometer among presets or own U, V, W, Z values, the
// Caglioti parameters with a 2theta range, the parameters of an
// analytical resolution function with its range, and the range alone.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace curvane {

// A preset row of the diffractometer dialog: its caption and U, V, W.
struct Diffractometer {
  std::string_view caption;
  float U, V, W;
};
inline constexpr int own_values_row = 8;
extern const std::array<Diffractometer, 8> diffractometers;

// After the dialog: my_diffracto of the current pattern the choice (0 on
// Cancel, row 8 only when the own values were confirmed), the row's U, V,
// W into vs.pv(4 .. 6), the log lines. `own_values` is asked for row 8.
void diffractometer_closed(bool ok, int row, bool own_values_confirmed);

// The empty-field rule on the parameter fields (the fourth is the one
// that, with U, V and W all "0.0", gives W "0.05") and the range fields.
void default_parameter_texts(std::vector<std::string>& parameters);
void default_range_texts(std::array<std::string, 2>& range);
// The 2theta range rule: min below -179 to 0, max above 179 to 179, then a
// range reversed or narrower than 1 becomes 0 .. 179.
void clamp_range(float& tth_min, float& tth_max);

// The U, V, W, Z texts of the own-values dialog.
std::array<std::string, 4> own_values_texts();
// OK: U, V, W, Z read in order into vs.pv(4 .. 7), then my_U .. my_Z.
void own_values_closed(bool ok, const std::array<std::string, 4>& texts);

// The initial texts of the Caglioti dialog: from the last fit when it
// refined U, V, W and Z, else the user's values and the range given.
std::array<std::string, 6> caglioti_texts(float tth_min, float tth_max);
void caglioti_closed(bool ok, const std::array<std::string, 6>& texts, float& tth_min, float& tth_max);

// The resolution function's captions for the kind (1 or -1) and its eight
// fields (my_U .. my_Z, the range).
struct Irf_Captions {
  std::string_view line_2, line_3, fourth, fifth, sixth;
};
Irf_Captions irf_captions(int kind);
std::array<std::string, 8> irf_dialog_texts(float tth_min, float tth_max);
void irf_closed(bool ok, const std::array<std::string, 8>& texts, float& tth_min, float& tth_max);
void irf_range_closed(bool ok, const std::array<std::string, 2>& texts, float& tth_min, float& tth_max);

}  // namespace curvane
