// crv_xspace: the one abscissa all loaded profiles share.
//
// The x-space word with the marks of the X space menu and the axis titles
// (set_xspace); the conversion of one profile between 2theta, time of
// flight, d-spacing, Q and s (every route goes through d: its points, its
// reflection positions and its excluded regions, then its limits); the
// admission of a newly loaded data profile into the present space
// (setup_profile_xspace); the conversion of all loaded profiles
// (convert_xspace) and the tables of wavelengths and dtt1/dtt2 it asks
// with. Messages break their lines with character 13.
#pragma once

#include <string>
#include <string_view>

#include "curvix/model/state/profile_records.h"

namespace crv {

// The x space word (20 characters), the check marks and enabled states of
// the X space menu, and the two axis titles. With an option (its presence
// alone matters) the pair-distribution y title carries its scale. A word
// the program does not know keeps both titles.
void set_xspace(std::string_view space, bool option = false);

// The maps of one profile. Each changes the points, the reflection
// positions and the excluded regions in place, reverses the points where
// the map reverses their order, and recomputes the profile's limits.
// twotheta_to_d and tof_to_d refuse (false, message naming the file and
// nothing changed) a profile whose d cannot be computed; they delete,
// each with its error box, excluded regions with a limit <= 0.
bool twotheta_to_d(Diffraction_Pattern& pat, Profile_Info& info, std::string& message);
bool tof_to_d(Diffraction_Pattern& pat, Profile_Info& info, std::string& message);
// Whether the conversion to d can be made, without changing anything.
bool twotheta_to_d_possible(const Diffraction_Pattern& pat, const Profile_Info& info, std::string& message);
bool tof_to_d_possible(const Diffraction_Pattern& pat, const Profile_Info& info, std::string& message);
void d_to_twotheta(Diffraction_Pattern& pat, Profile_Info& info);
void d_to_tof(Diffraction_Pattern& pat, Profile_Info& info);
void d_to_q(Diffraction_Pattern& pat, Profile_Info& info);
void q_to_d(Diffraction_Pattern& pat, Profile_Info& info);
void d_to_s(Diffraction_Pattern& pat, Profile_Info& info);
void s_to_d(Diffraction_Pattern& pat, Profile_Info& info);
void s_to_q(Diffraction_Pattern& pat, Profile_Info& info);
void q_to_s(Diffraction_Pattern& pat, Profile_Info& info);
// The d-spacing of a time of flight t, and back (no zero-point shift).
// tof_d is NaN where dtt2·d² + dtt1·d = t has no real positive-branch root.
float tof_d(float t, float dtt1, float dtt2);
float d_tof(float d, float dtt1, float dtt2);
// Reverses the order of the points in every per-point array the pattern
// holds (abscissae, ordinates, variances, calculated profile, background,
// point states, contributions).
void reverse_points(Diffraction_Pattern& pat);

// Admission of a new data profile into the present x space. error true:
// the profile must not be kept, message says why; else message is
// "noerror" when the profile was accepted as it is.
void setup_profile_xspace(Diffraction_Pattern& pat, Profile_Info& info, bool& error, std::string& message);
// A usable first wavelength (> 0); usable dtt1/dtt2 (dtt1 >= 0, and not
// both zero). On failure error is true and message says so.
void check_lambda(const Diffraction_Pattern& pat, const Profile_Info& info, bool& error, std::string& message);
void check_dtt(const Diffraction_Pattern& pat, const Profile_Info& info, bool& error, std::string& message);
bool lambda_usable(const Diffraction_Pattern& pat);
bool dtt_usable(const Diffraction_Pattern& pat);

// All loaded profiles to the target "2theta", "TOF", "d-space", "q-space"
// or "s-space"; error false only when they were converted.
void convert_xspace(std::string_view target, bool& error, std::string& message);
// The tables of all profiles, opened when some profile lacks a usable
// constant; error true when the conversion must not go ahead.
void check_lambda_all(bool& error, std::string& message);
void check_dtt_all(bool& error, std::string& message);
// The tables opened at once; error true when the user cancelled.
void change_wavelength(bool& error);
void change_dtt(bool& error);

}  // namespace crv
