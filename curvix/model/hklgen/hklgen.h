// crv_tools, HKL Gen: the reflection markers of a trial cell and space
// group on the main plot. The user gives the space group and the
// wavelength (or dtt1, dtt2) in dialog 157 (hklgen_config), the cell in the
// modeless dialog 156 (hklgen_cell_dialog.h); every unique reflection whose
// s = sin(theta)/lambda falls in the plot window's x range becomes a
// marker: its position in the plot's x-space, the first profile's height
// there and its label " h k l". The markers live in hklgen_x, hklgen_top
// and hklgen_label (calc_overlays.h), numhklgenrefl of them (modes.h); the
// plot draws them in calculation mode 4 and the mouse reads them while
// hklgen_shown is true.
//
// The arithmetic is plain (hklgen_limits, hklgen_markers) so that it can be
// checked without a window; hklgen_generate reads the dialog and the plot.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/array.h"
#include "platform/runtime/ftext.h"

namespace crv {

// The trial cell a, b, c (angstrom), alpha, beta, gamma (degrees).
inline std::array<float, 6> hklgen_cell{5.0f, 5.0f, 5.0f, 90.0f, 90.0f, 90.0f};
inline rt::FixedText<30> hklgen_spg_symbol{"P b m n"};
inline rt::FixedText<30> hklgen_crystal_system;
inline rt::FixedText<100> hklgen_message;

// One marker.
struct HKLGen_Tick {
  float x = 0.0f;       // position in the current x-space
  float height = 0.0f;  // the first profile's ordinate at x
  std::string label;    // " h k l", 30 characters
};

// What a generation reads of the plot: the x-space word, the window's x
// limits, the first profile's conversion values (wavelength, or dtt1 and
// dtt2) and its points.
struct HKLGen_Plot {
  std::string_view xspace;
  float xmin = 0.0f, xmax = 0.0f;
  float lambda_or_dtt1 = 0.0f, dtt2 = 0.0f;
  rt::View1<const float> x, y;
  int npts = 0;
};

// The s limits of the window. False with a message when the x-space is not
// one of "2theta", "TOF", "d-space", "q-space", "s-space" ("xspace not
// permited"), when both limits are at or below 0 or the upper one is not
// finite (a window from d = 0, or from TOF 0 with dtt2 = 0: "Bad window
// limits"), or when their product is below 0.0001 once a lower limit at or
// below 0.0001 has been raised to 0.0002 ("Error liminf*limsup < 0.0001").
bool hklgen_limits(const HKLGen_Plot& plot, float& smin, float& smax, std::string& message);

// The position of a reflection of that s in the x-space.
float hklgen_position(std::string_view xspace, float s, float lambda_or_dtt1, float dtt2);

// The cell by crystal system: the values a system fixes are set, the others
// taken from typed; an unknown system leaves cell as it is.
void hklgen_fix_cell(std::string_view crystal_system, const std::array<float, 6>& typed, std::array<float, 6>& cell);

// The markers of the cell and the group symbol over the plot's window, in
// order of increasing s. False with the message of hklgen_limits, "Wrong
// cell parameters" or the library's message of a bad group or cell; ticks
// and crystal_system are then left alone. On success crystal_system is the
// group's crystal-system name.
bool hklgen_markers(const std::array<float, 6>& cell, std::string_view symbol, const HKLGen_Plot& plot,
                    std::vector<HKLGen_Tick>& ticks, std::string& crystal_system, std::string& message);

// The label of a reflection: 30 characters, " h k l".
std::string hklgen_tick_label(int h, int k, int l);

// Dialog 157: the space group and the wavelength or dtt1, dtt2 of the
// first profile. error false on success (symbol and crystal system set);
// "Cancelled" when the user cancels.
void hklgen_config(bool& error, std::string& message);

// Rebuilds the markers from the cell of dialog 156 (which must be loaded)
// and the main plot; on failure leaves them as they were.
void hklgen_generate(bool& error, std::string& message);

// The root window's command 40154 "HKL Gen".
void hklgen_command();

}  // namespace crv
