// What every mouse mode of the plot shares, without a window: the
// transforms between data values and portions of the main window, the
// cursor read-out texts of the status bar and of the locked cursor, the
// rubber-band zoom and the full view, the locked cursor's snap to the
// nearest data point and the reload watch of a rewritten refinement
// profile. The handlers (curvane/screens/mouse/) hand in portions and show
// what these routines leave in the state.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace curvane {

// Data value to portion: "X" not clipped, "Y" clipped into the frame
// (haut ... bas). Any other axis leaves portion unchanged.
void get_coord_pixel(std::string_view axis, float value, float& portion);
// Portion to data value ("X" or "Y"; any other axis leaves value).
void get_position_curseur(std::string_view axis, float portion, float& value);

// The two read-out texts of the cursor at portions (px, py): bare "X = "
// and "Y = " on or outside the frame; the Y text is empty (left as it
// was) under the Y.Q**2 scale.
struct readout_t {
  std::string x, y;
  bool y_kept = false;
};
readout_t cursor_readout(float px, float py);
// The locked cursor's form of the same texts (numbers without their
// leading blanks, the Y number trimmed).
readout_t locked_readout(float px, float py);
// The read-out stored into the cursor's parts of the status bar (2 and 3,
// or 5 and 6); the screens then rebuild the bar.
void affichage_coordonnees(float px, float py);
// The locked cursor's read-out stored into the same parts; the texts to
// draw into the plot come back.
readout_t affichage_coordonnees_point(float px, float py);

// The zoom of a rubber band given by its portions (any two opposite
// corners): the window set, made square in the F2calc/F2obs plot, kept
// inside the data; zoom on, all graduations automatic. The return window
// of the zoom commands is not changed.
void band_zoom(float left, float right, float top, float bottom);
// The full view: the data limits shown, zoom off, all graduations
// automatic.
void init_grad();

// The locked cursor: the last point of the curve on screen whose marker
// lies within 0.25 Critere_x of px (0 when none; npts tells the same). When
// sup_file is on the point becomes the supplementary curve's highlighted
// point with its style and X-space values.
int locked_cursor_pick(float px);
// The X-space values of a highlighted point copied to curve h (the
// wavelength, or the time-of-flight and energy coefficients).
void copy_x_space_values(int h);
// Whether the locked cursor applies: exactly one curve plotted and the
// option on.
bool locked_cursor_active();

// The reload watch: true (and the time stored) when the file time read
// differs from the one of the profile on screen.
bool profile_rewritten(const std::array<int, 8>& time_read);
// The last-write time of a file as the window layer gives file times
// (year, month, day, UTC difference in minutes, hour, minute, second,
// millisecond); false when it cannot be read (a file being rewritten).
bool profile_write_time(const std::string& name, std::array<int, 8>& time);
// The watch set to the profile just read: its time now.
void note_profile_read(const std::string& name);

}  // namespace curvane
