// The numbers the data treatments and some plot commands ask for: one
// whole number (smoothing iterations, excluded regions, Fourier window),
// the excluded regions' limits, the thresholds of the automatic
// background and peak searches, a reference line and the kind of a GSAS
// bank. What each opens with and what OK stores.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace curvane {

// The case of the whole-number dialog by the first characters of `what`.
struct Integer_Case {
  std::string heading;
  int width = 200, low = 0, high = 100;
};
Integer_Case integer_case(std::string_view what);
// click_on_ok on a readable OK (empty: 0) into value; then, after OK or
// Cancel, a value above the case's maximum lowered to it.
void enter_integer_closed(std::string_view what, bool ok, const std::string& text, int& value);

// OK: click_on_ok at once; the limits of the regions read in order (empty:
// 0.0), an upper limit below the lower one raised to it; after the last,
// plot_in_excluded_regions.
void excluded_regions_closed(bool ok, const std::vector<std::array<std::string, 2>>& limits);

// OK (empty threshold: 0.05): the threshold and the iterations (outside
// 0 .. 10: 3).
void background_threshold_closed(bool ok, const std::array<std::string, 2>& texts);
// The five fields (peak, shoulder, background thresholds, iterations), the
// mode (1 .. 5) and the Bragg positions' box.
struct Peak_Answer {
  std::array<std::string, 4> texts;
  int mode = 1;
  bool positions = false;
};
void peak_thresholds_closed(bool ok, const Peak_Answer& answer);

// The reference line's label, check box caption and title for the axis
// ("Y" the horizontal line, else the vertical one).
struct Line_Texts {
  std::string label, caption, title;
};
Line_Texts line_texts(std::string_view axis);
std::string line_value_text(std::string_view axis);
bool line_switch(std::string_view axis);
// OK: the value read (empty: 0.0) and stored; inside the frame's range the
// switch takes the box and click_on_ok is set.
void line_value_closed(std::string_view axis, bool ok, const std::string& text, bool box);

// The GSAS bank's kind: OK with constant wavelength (first) or time of
// flight; data of the other kind already loaded refuse it.
void two_theta_tof_closed(bool ok, bool constant_wavelength);

}  // namespace curvane
