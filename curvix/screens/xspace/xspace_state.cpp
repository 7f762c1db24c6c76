// The x-space word, the X space menu and the axis titles.
//
// The titles are kept in UTF-8, the text the window layer draws: the micro
// sign of "TOF (µsec)" and the Angstrom sign of "d-spacing (Å)" are the
// characters 181 and 197 of the single-byte code page the titles were made
// for.
#include <string>
#include <string_view>

#include "curvix/model/state/modes.h"
#include "curvix/screens/state/resources.h"
#include "curvix/model/xspace/xspace.h"
#include "platform/gui/gui.h"
#include "platform/runtime/ftext.h"

namespace crv {

namespace {

namespace ids = menu_ids;

constexpr std::string_view micro = "\u00b5";     // character 181
constexpr std::string_view angstrom = "\u00c5";  // character 197
constexpr std::string_view intensity = "Intensity (arb. units)";

// The menu of a space: the item checked (0 none), and whether the three
// reciprocal spaces and the two Change commands are enabled.
struct Space_Row {
  std::string_view word;
  int checked;
  bool reciprocal, wavelength, dtt;
};

constexpr Space_Row space_rows[] = {
    {"2theta", ids::to_2theta, true, true, false}, {"TOF", ids::to_tof, true, false, true},
    {"d-space", ids::to_d, true, false, false},    {"q-space", ids::to_q, true, false, false},
    {"s-space", ids::to_s, true, false, false},
};

void titles(std::string_view x, std::string_view y) {
  xaxistitle = rt::ftext(30, x);
  yaxistitle = rt::ftext(30, y);
}

}  // namespace

void set_xspace(std::string_view space, bool option) {
  const std::string word(rt::trim(space));
  xspace = rt::ftext(20, word);

  gui::menu_set_check(ids::to_2theta, false);
  gui::menu_set_check(ids::to_tof, false);
  for (int id : {ids::to_d, ids::to_q, ids::to_s}) {
    gui::command_enable(id, false);
    gui::menu_set_check(id, false);
  }
  gui::command_enable(ids::change_wavelength, false);
  gui::command_enable(ids::change_dtt, false);

  for (const Space_Row& r : space_rows) {
    if (r.word != word) continue;
    gui::menu_set_check(r.checked, true);
    for (int id : {ids::to_d, ids::to_q, ids::to_s}) gui::command_enable(id, r.reciprocal);
    gui::command_enable(ids::change_wavelength, r.wavelength);
    gui::command_enable(ids::change_dtt, r.dtt);
  }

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
