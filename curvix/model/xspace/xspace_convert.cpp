// The conversion of all loaded profiles to another x space, with the
// tables of every profile's wavelengths or dtt1/dtt2 that it asks the
// screens for when a profile lacks a usable constant (hooks.edit_constants;
// also asked at once by the commands "Change wavelength" and "Change
// ddt1/dtt2").
#include <string>
#include <string_view>

#include "curvix/model/state/hooks.h"
#include "curvix/model/state/modes.h"
#include "curvix/model/xspace/xspace.h"
#include "platform/runtime/ftext.h"

namespace crv {

namespace {

// The table of every profile's two constants (the screens'); true when it
// was confirmed and the rows stored.
bool edit_constants(bool tof) { return hooks.edit_constants && hooks.edit_constants(tof); }

// The check before a conversion out of 2theta or time of flight.
void check_all(bool tof, bool& error, std::string& message) {
  auto usable = [tof](int i) { return tof ? dtt_usable(profiles(i)) : lambda_usable(profiles(i)); };
  error = false;
  int first = 0;
  for (int i = nperfiles; i >= 1; --i)
    if (!usable(i)) first = i;
  if (first == 0) return;
  if (!edit_constants(tof)) {
    error = true;
    message = "Conversion of xspace cancelled";
    return;
  }
  message = tof ? "Invalid values of ddt1/dtt2 found for:\r" : "Invalid value of wavelength found in:\r";
  for (int i = 1; i <= nperfiles; ++i) {
    if (usable(i)) continue;
    message += std::string(profiles_info(i).filename.trimmed()) + "\r";
    error = true;
  }
}

using Map = void (*)(Diffraction_Pattern&, Profile_Info&);

// The maps of the way from one space to another, in d, Q and s space.
Map map_to_d(std::string_view present) {
  if (present == "q-space") return q_to_d;
  if (present == "s-space") return s_to_d;
  return nullptr;
}

}  // namespace

void check_lambda_all(bool& error, std::string& message) { check_all(false, error, message); }
void check_dtt_all(bool& error, std::string& message) { check_all(true, error, message); }

void change_wavelength(bool& error) { error = !edit_constants(false); }
void change_dtt(bool& error) { error = !edit_constants(true); }

void convert_xspace(std::string_view target_in, bool& error, std::string& message) {
  error = true;
  const std::string target(rt::trim(target_in));
  const std::string present(rt::trim(xspace));
  if (target == present) {
    message = "Same xspace...";
    return;
  }
  const bool to_angle = target == "2theta", to_tof = target == "TOF";
  if ((to_angle || to_tof) && mixedscatvar) {
    message = "Profiles with diferent scat_var were loaded.\rUnable to converter xspace to scar_var of origin.";
    return;
  }
  const bool to_reciprocal = target == "d-space" || target == "q-space" || target == "s-space";
  if (!to_angle && !to_tof && !to_reciprocal) {
    message = "Unknown Xspace target";
    return;
  }
  const bool from_reciprocal = present == "d-space" || present == "q-space" || present == "s-space";
  if (present == "TOF" && to_angle) {
    message = "Fault in Curvane: Impossible to convert TOF -> 2theta";
    return;
  }
  if (present == "2theta" && to_tof) {
    message = "Fault in Curvane: Impossible to convert 2theta -> TOF";
    return;
  }
  if (present == "mono") {
    message = target == "s-space" ? "Conversion not posible" : "Conversion not possible";
    return;
  }
  if (present != "2theta" && present != "TOF" && !from_reciprocal) {
    const std::string word = to_tof ? xspace : present;
    message = (target == "q-space" ? "Curvane in unknown xspace  : " : "Curvane in unknown xspace : ") + word;
    return;
  }

  if (present == "2theta" || present == "TOF") {
    const bool tof = present == "TOF";
    tof ? check_dtt_all(error, message) : check_lambda_all(error, message);
    if (error) return;
    error = true;
    // No profile is touched unless every one of them converts.
    for (int i = 1; i <= nperfiles; ++i) {
      const bool ok = tof ? tof_to_d_possible(profiles(i), profiles_info(i), message)
                          : twotheta_to_d_possible(profiles(i), profiles_info(i), message);
      if (!ok) return;
    }
    for (int i = 1; i <= nperfiles; ++i) {
      Diffraction_Pattern& p = profiles(i);
      Profile_Info& info = profiles_info(i);
      tof ? tof_to_d(p, info, message) : twotheta_to_d(p, info, message);
      if (target == "q-space") d_to_q(p, info);
      if (target == "s-space") d_to_s(p, info);
    }
  } else {
    for (int i = 1; i <= nperfiles; ++i) {
      Diffraction_Pattern& p = profiles(i);
      Profile_Info& info = profiles_info(i);
      if (present == "q-space" && target == "s-space") {
        q_to_s(p, info);
        continue;
      }
      if (present == "s-space" && target == "q-space") {
        s_to_q(p, info);
        continue;
      }
      if (const Map m = map_to_d(present)) m(p, info);
      if (to_angle) d_to_twotheta(p, info);
      if (to_tof) d_to_tof(p, info);
      if (present == "d-space" && target == "q-space") d_to_q(p, info);
      if (present == "d-space" && target == "s-space") d_to_s(p, info);
    }
  }
  set_xspace(target);
  error = false;
}

}  // namespace crv
