// The x-space word and the axis titles (the X space menu follows through
// hooks.xspace_changed).
//
// The titles are kept in UTF-8, the text the window layer draws: the micro
// sign of "TOF (µsec)" and the Angstrom sign of "d-spacing (Å)" are the
// characters 181 and 197 of the single-byte code page the titles were made
// for.
#include <string>
#include <string_view>

#include "curvix/model/state/hooks.h"
#include "curvix/model/state/modes.h"
#include "curvix/model/xspace/xspace.h"
#include "platform/runtime/ftext.h"

namespace crv {

namespace {

constexpr std::string_view micro = "\u00b5";     // character 181
constexpr std::string_view angstrom = "\u00c5";  // character 197
constexpr std::string_view intensity = "Intensity (arb. units)";

void titles(std::string_view x, std::string_view y) {
  xaxistitle = rt::ftext(30, x);
  yaxistitle = rt::ftext(30, y);
}

}  // namespace

void set_xspace(std::string_view space, bool option) {
  const std::string word(rt::trim(space));
  xspace = rt::ftext(20, word);

  if (hooks.xspace_changed) hooks.xspace_changed(word);

  const std::string a(angstrom);
  if (word == "2theta") titles("2theta (deg)", intensity);
  else if (word == "TOF") titles("TOF (" + std::string(micro) + "sec)", intensity);
  else if (word == "mono") titles("sin(theta)/lambda", "Fcalc. - Fobs.");
  else if (word == "d-space") titles("d-spacing (" + a + ")", intensity);
  else if (word == "q-space") titles("Q (" + a + "-1)", intensity);
  else if (word == "s-space") titles("s (" + a + "-1)", intensity);
  else if (word == "Lambda") titles("Lambda", "F(Lambda)");
  else if (word == "Energy") titles("Energy", "F(Energy).");
  else if (word == "Frequency") titles("Frequency", "F(Frequency)");
  else if (word == "Temperature") titles("Temperature", "F(Temperature)");
  else if (word == "Time") titles("Time", "F(time)");
  else if (word == "Distance") titles("Distance(R) (Angstroms)", option ? "G(R) x 1000" : "G(R)");
}

}  // namespace crv
