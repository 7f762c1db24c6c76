// Names of the global slots of a pattern.
#include <string>
#include <string_view>

#include "refinement/names/name_composition.h"
#include "refinement/names/parameter_names.h"

namespace tessaro {

namespace {

using namespace name_detail;

// Builds a pattern-global name as base plus "_pat" suffix. pattern_parameter_name blanks the
// field, then takes the base from one of two layouts, chosen by the pattern's uni and by
// name_build.laue_names.
std::string laue_base(int slot) {
  if (slot <= 12) return "Laue_DEff_" + num(slot);
  if (slot <= 40) return "Laue_Abs_" + num(slot - 13);
  return "Laue_flux_" + num(slot - 41);
}

std::string ordinary_base(int slot, bool two_theta) {
  static constexpr std::string_view bases[14] = {"",        "Zero",    "SyCos",    "SySin",     "Ztherm",
                                                 "Dtt1t",   "Dtt2t",   "Xcross",   "Wcross",    "Lambda",
                                                 "P0_mabs", "Cp_mabs", "Tau_mabs", "Lambda_rat"};
  // This test and the next keep the lookup in bases within 1 .. 13; slot 16 becomes Bck_2.
  if (slot < 1) return "GLB_unknown";
  if (slot >= 14) return "Bck_" + num(slot - 14);
  if (!two_theta) {
    if (slot == 2) return "Dtt1";
    if (slot == 3) return "Dtt2";
    if (slot == 9) return "TOF_2Theta";
  }
  return std::string(bases[slot]);
}

}  // namespace

void pattern_parameter_name(int slot, int pattern, std::string& name) {
  blank(name);
  // The field is already blank here, so a rejected pattern or slot yields an all-blank name.
  if (!pattern_in_range(pattern) || slot > limits::ngl) return;
  const int uni = pattern_control.uni(pattern);
  std::string base;
  if (uni == 10 && name_build.laue_names) {
    // Unlike ordinary_base, this layout has no placeholder for slots below 1.
    if (slot < 1) return;
    base = laue_base(slot);
  } else {
    base = ordinary_base(slot, uni == 0);
  }
  put_name(name, base + "_pat" + num(pattern));
}

}  // namespace tessaro
