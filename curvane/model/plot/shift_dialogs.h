// The zero shift of 2theta data, the shifts between successive curves,
// the offsets of a curve or of all curves, the X-data space, the
// wavelength and p1 of a pattern and the question "same for all files?":
// what they open with and what OK stores, moves, logs and redraws.
#pragma once

#include <array>
#include <string>

namespace curvane {

std::array<std::string, 3> zero_shift_texts();
// Empty fields read as 0.0; the three terms read in order (the first
// unreadable ends it all); for 2theta data every point of every curve
// corrected at its own angle; logged and redrawn.
void zero_shifts_closed(bool ok, const std::array<std::string, 3>& texts);

std::array<std::string, 2> shift_texts();
// OK: the shifts read (empty: 0.0), added to the totals, the curves moved
// by those above 1e-6 (their input flags set), logged, redrawn. Cancel
// clears both input flags.
void shifts_closed(bool ok, const std::array<std::string, 2>& texts);

// The offsets of pattern i, or the common ones with same_for_all, and the
// dialog's title.
std::array<std::string, 2> offset_texts(int i);
std::string offset_title(int i);
// Curve by curve: the offsets of pattern i recorded and added to its
// totals (an empty field cannot be read). For all curves (empty: 0.0): the
// drawn curves moved, their offsets and totals given the common ones.
void offsets_closed(bool ok, int i, const std::array<std::string, 2>& texts);

// OK with a space chosen (1 2theta, 2 time of flight, 3 energy): its flag
// alone and its X title.
void x_space_closed(bool ok, int choice);

// The wavelength dialog of pattern i: its label, field and title.
std::string wavelength_label(int i);
std::string wavelength_title(int i);
// The wavelength the dialog offers: pattern i's, else the first pattern's
// that has one (0 when none has).
float offered_wavelength(int i);
// wl and click_on_ok for a wavelength above 0.1 read on OK, which
// longueur_d_onde(i) then takes; anything else typed is refused in a box.
void wavelength_closed(bool ok, int i, const std::string& text);

std::string p1_title();
// coef_p1 for a p1(i) above eps read on OK (a smaller one is kept).
void p1_closed(bool ok, int i, const std::string& text);

// The question's two buttons and title for a setting's name.
std::array<std::string, 3> same_for_all_texts(std::string_view name);
void same_for_all_closed(bool ok, bool first);

}  // namespace curvane
