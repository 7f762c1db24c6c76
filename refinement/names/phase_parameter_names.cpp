// Names of the 800 slots of a phase in a pattern. Most slots change their
// meaning with the phase's treatment in the pattern (Irf, profile
// function), with the pattern's abscissa (time of flight or not) and with
// the shift model; slots 98 on carry the labels of further parameters and
// then the three parameters of each special reflection.
#include <algorithm>
#include <string>

#include "refinement/names/name_composition.h"
#include "refinement/names/parameter_names.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/phase_model_state.h"
#include "refinement/state/phase_state.h"

namespace tessaro {

namespace {

using namespace name_detail;

// Gathers the settings that decide what a slot means, so that the base-name helpers work from the
// slot and this record alone. phase_parameter_name fills it after dealing with slots below 1 and
// from 98 on, picks one helper by slot range and irf, and appends the phase and pattern suffix to
// the base it returns. An empty base means the slot has no name under these settings, and the
// field stays blank.
struct Codes {
  int irf, npr, uni, mods;
  bool domains;
  bool tof() const { return uni == 1; }
  bool two_theta() const { return uni == 0; }
};

// Scale factor k of the integrated-intensity layout, or the domain
// fraction k - 1 that takes its place.
std::string scale(int k, const Codes& c) {
  // With domains, k = 2 gives Dom_x1, which the parser's scale_slot(k + 1) leads back to the same
  // slot.
  return c.domains ? (k == 1 ? "Scale" : "Dom_x" + num(k - 1)) : "Scale" + num(k);
}

// Scale numbers run on around the slots used otherwise: 20 .. 32 hold scales 7 .. 19, 33 and 34
// hold 20 and 21, and 36 .. 38 hold 22 .. 24. Keep this in step with scale_slot in the parser.
// Slots 6 .. 11 must not come here.
std::string integrated_base(int slot, const Codes& c) {
  if (slot <= 5) return scale(slot, c);
  if (slot == 12) return scale(6, c);
  if (slot >= 13 && slot <= 19) return "Ext" + num(slot - 12);
  if (slot >= 20 && slot <= 32) return scale(slot - 13, c);
  if (slot == 33) return scale(20, c);
  if (slot == 34) return scale(21, c);
  if (slot == 35) return c.tof() ? "Beta0" : "x-Lamb1_2";
  if (slot >= 36 && slot <= 38) return scale(slot - 14, c);
  if (slot == 39) return "Chir_frac";
  return {};  // 40
}

std::string profile_base(int slot, const Codes& c) {
  static const char* const cagl[3] = {"U-Cagl", "V-Cagl", "W-Cagl"};
  static const char* const left[3] = {"U-left", "V-left", "W-left"};
  static const char* const sig[3] = {"Sig-2", "Sig-1", "Sig-0"};
  switch (slot) {
    case 1: return "Scale";
    case 2: return "Bover";
    case 3:
    case 4:
    case 5:
      if (c.tof()) return sig[slot - 3];
      if (c.two_theta()) return c.npr == 11 ? left[slot - 3] : cagl[slot - 3];
      // An abscissa that is neither time of flight nor two-theta has no name for these slots; 15
      // and 16 follow the same rule.
      return {};
    case 12: return "Or1";
    case 13: return "Or2";
    case 14: return c.tof() ? "Alpha0" : "Asym1";
    case 15:
      if (c.tof()) return "XTOF";
      return c.two_theta() ? (c.npr == 11 ? "X-left" : "X-tan") : "";
    case 16:
      if (c.tof()) return "YTOF";
      return c.two_theta() ? (c.npr == 11 ? "Y-left" : "Y-cos") : "";
    case 17:
      // The shape parameter of every other profile (the left one of the
      // split pseudo-Voigt) keeps the name of its column in the file: a
      // refined parameter must have a name the constraints can use.
      if (c.tof()) return "ExtTOF";
      if (c.two_theta() && (c.npr == 5 || c.npr == 12)) return "EtaPV";
      if (c.two_theta() && c.npr == 6) return "MPears";
      return "Shape1";
    case 33: return "LorStr";
    case 34: return c.tof() ? "Z1" : "G-Size";
    case 35: return c.tof() ? "Beta0" : "Asym2";
    case 36: return c.tof() ? "Alpha1" : "Asym3";
    case 37: return c.tof() ? "Beta1" : "Asym4";
    case 38:
    case 39:
    case 40: return "Shift" + num(slot - 37);
    // Holds only because the caller sends slots 6 .. 11 and those above 40 to common_base.
    default: return "Strain" + num(slot - 17);  // 18 .. 32
  }
}

// Expects slots 6 .. 11 or 41 .. 97. The tests give upper bounds only and rely on their ascending
// order, so slots 12 .. 40 would index lam2 below its start.
std::string common_base(int slot, const Codes& c) {
  static const char* const cell[6] = {"Cell_A", "Cell_B", "Cell_C", "Cell_D", "Cell_E", "Cell_F"};
  static const char* const lam2[3] = {"U-Lam2", "V-Lam2", "W-Lam2"};
  static const char* const gam[3] = {"Gam-2", "Gam-1", "Gam-0"};
  static const char* const rght[3] = {"U-Rght", "V-Rght", "W-Rght"};
  static const char* const t_terms[4] = {"Alph0t", "Beta0t", "Alph1t", "Beta1t"};
  static const char* const ph[3] = {"phZero", "phSyCos", "phSySin"};
  const bool sl = c.npr == 7 || c.npr == 12;
  if (slot >= 6 && slot <= 11) return cell[slot - 6];
  if (slot == 41) return c.tof() ? "TOF_Abs1" : sl ? "SL_asym" : "Shp1";
  if (slot == 42) return c.tof() ? "TOF_Abs2" : sl ? "DL_asym" : "Shp2";
  if (slot <= 45) return lam2[slot - 43];
  if (slot <= 48) return c.tof() ? gam[slot - 46] : rght[slot - 46];
  if (slot == 49) return c.tof() ? "LStr" : "EtaRght0";
  if (slot == 50) return c.tof() ? "LSiz" : "X-Rght";
  if (slot == 51) return c.tof() ? "Z0" : "L-Size";
  if (slot <= 59) return "Size" + num(slot - 50);
  if (slot <= 63) return t_terms[slot - 60];
  if (slot <= 84) {
    // With mods = -100, slot 70 is D4_Shf1; with mods = 0 it is Shf7.
    if (std::abs(c.mods) >= 100) return slot <= 69 ? "D2_Shf" + num(slot - 63) : "D4_Shf" + num(slot - 69);
    return "Shf" + num(slot - 63);
  }
  if (slot <= 94) {
    // Odd and even slots form pairs sharing a number: 87 and 88 both give 2, hence PO_MDol_2 and
    // PO_Frac_2.
    const int i = (slot - 83) / 2;  // 85, 86 -> 1 ... 93, 94 -> 5
    return (slot % 2 == 1 ? "PO_MDol_" : "PO_Frac_") + num(i);
  }
  return ph[slot - 95];  // 95 .. 97
}

}  // namespace

void phase_parameter_name(int phase, int slot, int pattern, std::string& name) {
  blank(name);
  if (!phase_in_range(phase) || !pattern_in_range(pattern) || slot > limits::mpar) return;
  const std::string suffix = "_ph" + num(phase) + "_pat" + num(pattern);
  if (slot < 1) {
    put_name(name, "PAR_unknown" + suffix);
    return;
  }
  if (slot >= 98) {
    // The clamp counts a negative furth as 0 and keeps last_labelled from passing limits::mpar.
    const int furth = std::clamp(phase_control.furth(phase), 0, limits::mpar - 97);
    const int last_labelled = 97 + furth;
    if (furth > 0 && slot <= last_labelled) {
      const std::string label(atom_state.amplitude_name_at(phase, slot - 97).trimmed());
      // The label comes first, so a long one can push part or all of the suffix out of the field.
      put_name(name, label + suffix, true);
      return;
    }
    // Special reflections start right after the labels, three slots each. With furth = 2, slot 104
    // gives k = 5 and g = 2, so DHLo_ref2.
    const int k = slot - last_labelled;
    if (phase_state.nsp_ref(phase)(pattern) > 0 && k > 0) {
      const int g = (k - 1) / 3 + 1;
      const char* base = k % 3 == 1 ? "DHG2_ref" : k % 3 == 2 ? "DHLo_ref" : "Shft_ref";
      put_name(name, base + num(g) + suffix);
    }
    return;
  }
  Codes c{};
  c.irf = phase_control.irf(phase)(pattern);
  c.npr = phase_state.npr(phase)(pattern);
  // A phase profile of 0 defers to the pattern's, and must do so before the helpers compare npr
  // with particular profiles.
  if (c.npr == 0) c.npr = pattern_control.npr(pattern);
  c.uni = pattern_control.uni(pattern);
  c.mods = phase_model_state.mods(phase);
  c.domains = phase_control.n_domains(phase) != 0;
  std::string base;
  // Tested ahead of the slot <= 40 branch because the cell slots keep their names whatever irf is.
  if (slot >= 6 && slot <= 11) base = common_base(slot, c);
  else if (slot <= 40)
    base = c.irf == 4 ? integrated_base(slot, c) : profile_base(slot, c);
  else
    base = common_base(slot, c);
  // Without this return an unnamed slot, such as 40 when irf is 4, would get a name made of the
  // suffix alone.
  if (base.empty()) return;
  put_name(name, base + suffix);
}

}  // namespace tessaro
