// Names of the 64 slots of an atom: a prefix chosen by the slot and by the
// way the atom's phase describes its moments or rigid bodies, then the
// label and the phase.
#include <string>
#include <string_view>

#include "refinement/names/name_composition.h"
#include "refinement/names/parameter_names.h"

namespace tessaro {

namespace {

using namespace name_detail;

// Slots 6 .. 11: the first column whose condition holds for the phase; an
// empty entry is not tried, so the next column decides.
struct Moment_Row {
  std::string_view basis, helix, cartesian, spherical, conical, other;
};
constexpr Moment_Row moment_rows[6] = {
    {"C1_", "Mr_", "Rx_", "", "", "Rmom_"},
    {"C2_", "Mi_", "Ry_", "RPhi_", "RPhi_", "ThRGB_"},
    {"C3_", "HChi_", "Rz_", "RThet_", "Mphas_", "PhRGB_"},
    {"C4_", "HPhi_", "Ix_", "Imon_", "PhCon_", "Dm_In_"},
    {"C5_", "HThet_", "Iy_", "IPhi_", "ThCon_", "TheIn_"},
    {"C6_", "", "Iz_", "IThet_", "", "PhiIn_"},
};

std::string_view moment_prefix(int slot, int isy, int hel, int jbt) {
  const Moment_Row& r = moment_rows[slot - 6];
  if (isy == -2 && !r.basis.empty()) return r.basis;
  if (hel == 2 && !r.helix.empty()) return r.helix;
  if ((jbt == 1 || jbt == 10) && !r.cartesian.empty()) return r.cartesian;
  if ((jbt == -1 || jbt == -10) && !r.spherical.empty()) return r.spherical;
  if (jbt == 5 && !r.conical.empty()) return r.conical;
  return r.other;
}

// Slots 12 .. 15.
std::string_view upper_prefix(int slot, int isy, int jbt) {
  const int a = jbt < 0 ? -jbt : jbt;
  switch (slot) {
    case 12: return (a == 1 || a == 10) ? "Mphas_" : "X_RGB_";
    case 13: return isy == -2 ? "C7_" : a == 4 ? "Y_RGB_" : "bet11_";
    case 14: return isy == -2 ? "C8_" : a == 4 ? "Z_RGB_" : "bet22_";
    default: return isy == -2 ? "C9_" : a == 4 ? "ChRGB_" : "bet33_";
  }
}

std::string_view prefix_of(int slot, int phase) {
  static constexpr std::string_view fixed[19] = {"", "X_", "Y_", "Z_", "Biso_", "Occ_", "",       "",       "",      "",
                                                 "", "",   "",   "",   "",      "",     "bet12_", "bet13_", "bet23_"};
  if (slot <= 5 || slot >= 16) return fixed[slot];
  const int isy = phase_control.isy(phase);
  const int hel = phase_control.hel(phase);
  const int jbt = phase_control.jbt(phase);
  if (slot <= 11) return moment_prefix(slot, isy, hel, jbt);
  return upper_prefix(slot, isy, jbt);
}

}  // namespace

void atom_parameter_name(int atom, int slot, int phase, std::string& name) {
  blank(name);
  if (slot < 1 || slot > limits::nat_p || atom < 1 || atom > limits::nats || !phase_in_range(phase)) return;
  const std::string_view label = atom_texts.label[atom - 1].trimmed();
  std::string s;
  if (slot <= 18) s = std::string(prefix_of(slot, phase)) + std::string(label);
  else
    s = "FF" + num(slot - 18) + "_" + std::string(label);
  put_name(name, s + "_ph" + num(phase));
}

}  // namespace tessaro
