// Admission of a newly loaded data profile into the present x space: the
// first profile sets the space; later ones are accepted as they are,
// converted into d, Q or s space (after asking the screens for a missing
// wavelength or dtt1/dtt2, hooks.ask_constants), or refused with a message.
#include <string>
#include <string_view>

#include "curvix/model/state/hooks.h"
#include "curvix/model/state/modes.h"
#include "curvix/model/xspace/xspace.h"
#include "platform/runtime/ftext.h"

namespace crv {

namespace {

bool is_general(std::string_view v) {
  return v == "Lambda" || v == "Energy" || v == "Temperature" || v == "Frequency" || v == "Time" || v == "Distance";
}

// Joins the two lines with character 13 and leaves the error flag alone: the caller has already
// set it to true.
void refuse(std::string& message, std::string_view first, std::string_view second) {
  message = std::string(first) + "\r" + std::string(second);
}

std::string file_of(const Profile_Info& info) { return std::string(info.filename.trimmed()); }

// A 2theta (convert A) or TOF (convert B) profile into d space, then into
// Q or s space.
void convert_into(Diffraction_Pattern& pat, Profile_Info& info, bool tof, std::string_view space, bool& error,
                  std::string& message) {
  // The check writes error either way. A failure here is not final, since the constants can still
  // be asked for.
  tof ? check_dtt(pat, info, error, message) : check_lambda(pat, info, error, message);
  if (error) {
    // A hook that is not set counts as a cancel. Error is still true from the check, so only the
    // message has to be replaced.
    if (!(hooks.ask_constants && hooks.ask_constants(pat, info, tof))) {
      message = "Load profile cancelled";
      return;
    }
    // A confirmed answer does not prove that the constants are usable, so they are checked again;
    // a second failure ends the admission with the check's own message.
    tof ? check_dtt(pat, info, error, message) : check_lambda(pat, info, error, message);
    if (error) return;
  }
  // The check has just cleared error. It is set again so that a map that refuses the profile
  // returns as a failure, with the message the map wrote.
  error = true;
  const bool converted = tof ? tof_to_d(pat, info, message) : twotheta_to_d(pat, info, message);
  if (!converted) return;
  // The pattern is in d by now, so for d-space neither step runs. On success the message is not
  // reset and may still hold the text of the first check: error alone tells the result.
  if (space == "q-space") d_to_q(pat, info);
  if (space == "s-space") d_to_s(pat, info);
  error = false;
}

}  // namespace

// Zero is excluded because d is proportional to the wavelength: every d would be 0, and Q and s,
// which divide by d, would have no finite value.
bool lambda_usable(const Diffraction_Pattern& pat) { return pat.wavelengths[0] > 0.0f; }

// dtt1 = 0 with dtt2 = 0 gives no d at all: it counts as missing.
bool dtt_usable(const Diffraction_Pattern& pat) {
  // For a time of flight profile the first two wavelengths hold dtt1 and dtt2. dtt1 = 0 alone is
  // usable: with dtt2 = 2, t = 8 gives d = 16 / sqrt(64) = 2. A negative dtt2 passes here, and
  // tof_to_d refuses it later if some value has no real root.
  return pat.wavelengths[0] >= 0.0f && !(pat.wavelengths[0] == 0.0f && pat.wavelengths[1] == 0.0f);
}

// The message is written only on failure, so a passing check leaves the caller's text as it was.
void check_lambda(const Diffraction_Pattern& pat, const Profile_Info& info, bool& error, std::string& message) {
  error = !lambda_usable(pat);
  if (error) message = "lambda<=0 - Value incorrect for " + file_of(info) + "\rOperation cancelled.";
}

void check_dtt(const Diffraction_Pattern& pat, const Profile_Info& info, bool& error, std::string& message) {
  error = !dtt_usable(pat);
  if (error) message = "vtt1 < 0 - Value incorrect for " + file_of(info) + "\rOperation cancelled.";
}

void setup_profile_xspace(Diffraction_Pattern& pat, Profile_Info& info, bool& error, std::string& message) {
  // Starts as a refusal: a return that went through neither accept nor a successful convert_into
  // leaves error true.
  error = true;
  const std::string v(rt::trim(pat.scat_var));
  const std::string present(rt::trim(xspace));
  const bool known = v == "2theta" || v == "TOF" || v == "mono" || is_general(v);
  auto accept = [&] {
    error = false;
    message = "noerror";
  };
  const bool reciprocal = present == "d-space" || present == "q-space" || present == "s-space";
  const bool present_known =
      present == "----" || present == "2theta" || present == "TOF" || present == "mono" || reciprocal || is_general(present);
  // Tested before the file's own word, so an unknown present space is reported even when the
  // file's word is unknown too.
  if (!present_known) {
    message = "Curvane in unknown X-space ";
    return;
  }
  if (!known) {
    message = "Unknown scattering variable: " + v;
    return;
  }
  if (present == "----") {
    // Changes the shared xspace word, the titles and the menu, so later profiles are judged
    // against this one's space. Any known word may come first, mono included.
    set_xspace(v);
    accept();
    return;
  }
  // 2theta and TOF profiles never join each other directly; they can share only d, Q or s space,
  // where each is converted with its own constants.
  if (present == "2theta") {
    if (v == "2theta") accept();
    else if (v == "TOF")
      refuse(message, "Present space: 2theta, file in TOF,", "It is not possible to merge different scattering variables ");
    else if (v == "mono")
      refuse(message, "Present Space: 2theta, file type Integrated Intensity,", "conversion of xspace is not permitted");
    else refuse(message, "Present Space: 2theta, file type: General Abcisa,", "It is not possible to merge different x-spaces");
    return;
  }
  if (present == "TOF") {
    if (v == "TOF") accept();
    else if (v == "2theta")
      refuse(message, "Present space: TOF, file in 2theta,", "It is not possible to merge different scattering variables");
    else if (v == "mono")
      refuse(message, "Present space: TOF, file type Integrated Intensity,", "conversion of xspace is not permitted");
    else refuse(message, "Present Space: TOF, file type: General Abcisa,", "It is not possible to merge different x-spaces");
    return;
  }
  // Unlike the other spaces, this one refuses even a file of its own word, so a mono profile gets
  // in only while the space is still "----".
  if (present == "mono") {
    if (v == "2theta")
      refuse(message, "Present space: Integrated Intensity, file in 2theta,", "conversion of xspace is not permitted");
    else if (v == "TOF")
      refuse(message, "Present space: Integrated Intensity, file in TOF,", "conversion of xspace is not permitted");
    else if (v == "mono")
      refuse(message, "Present space: Integrated Intensity, file type Integrated Intensity,",
             "only one profile of type Integrated Intensity can be plotted at same time");
    else
      refuse(message, "Present Space: Integrated Intensity, file type: General Abcisa,",
             "It is not possible to merge different x-spaces");
    return;
  }
  if (reciprocal) {
    // With q-space present, a TOF file goes from t to d and then to Q. The words d-space, q-space
    // and s-space are not among the known file words, so no file arrives already converted.
    if (v == "2theta" || v == "TOF") {
      convert_into(pat, info, v == "TOF", present, error, message);
    } else if (v == "mono") {
      if (present == "d-space")
        refuse(message, "Present space: d-spacing, file type Integrated Intensity,",
               "only a single Integrated Intensity type is allowed at the same time");
      else if (present == "q-space")
        refuse(message, "Present Space: q-space, file type Integrated Intensity ,",
               "only one profile of type Integrated Intensity is allowed at same time");
      else
        refuse(message, "Present Space: s-space, file type Integrated Intensity,",
               "only one Integrated Intensity pattern is allowed at the same time");
    } else {
      const std::string name = present == "d-space" ? "d-spacing" : present;
      refuse(message, "Present Space: " + name + ", file type: General Abcisa,",
             "It is not possible to merge different x-spaces");
    }
    return;
  }
  // A general abscissa: only a profile of the same word joins it.
  const std::string_view merge = "It is not possible to merge different x-spaces";
  // Only general words reach this point, the other spaces having returned above. With Energy
  // present, an Energy file is accepted and a Temperature file is refused by the last branch.
  if (v == "2theta") refuse(message, "Present space: " + present + ", file in 2Theta,", merge);
  else if (v == "TOF") refuse(message, "Present space: " + present + ", file in TOF,", merge);
  else if (v == "mono") refuse(message, "Present Space: " + present + ", file type Integrated Intensity ", merge);
  else if (v == present) accept();
  else refuse(message, "Present Space: " + present + ", file type General Abcisa ", merge);
}

}  // namespace crv
