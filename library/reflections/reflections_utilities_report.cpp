// Reports of the reflections module: the conditions of the reciprocal
// asymmetric unit of a group, and a reflection list with its structure
// factors.
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "library/reflections/reflections_utilities.h"
#include "library/reflections/reflections_utilities_internal.h"
#include "platform/runtime/error_state.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"

namespace klvr_reflections_utilities {

namespace {

// Writes two text reports to a numbered output unit, 6 when the caller gives none. write_asu
// prints the conditions of a group's reciprocal asymmetric unit, which it takes from the constants
// below: by region for a group numbered 1 to 230, by Laue class otherwise. write_reflist_info
// prints a title, a table of observed and calculated structure factors and the range of the
// indices. The two reports share no state, and a Laue class that is not recognised goes to the
// module's error state instead of the unit.
constexpr std::string_view text_triclinic = "hkl: l >=0    hk0: h >=0    0k0: k >=0";
constexpr std::string_view text_mono_b = "hkl: k >=0, l >=0   hk0: h >=0";
constexpr std::string_view text_mono_c = "hkl: k >=0, l >=0   h0l: h >=0";
constexpr std::string_view text_mono_a = "hkl: h >=0, l >=0   hk0: k >=0";
constexpr std::string_view text_mmm = "hkl: h >=0, k >=0, l >=0";
constexpr std::string_view text_4m = "hkl: h >=0, l >=0 with k >=0 if h =0 and k >0 if h >0";
constexpr std::string_view text_4mmm = "hkl: h >=0, k >=0, l >=0 and h >=k";
constexpr std::string_view text_3 = "hkl: h+k>0, l>0    hk0: h>0, k>=0";
constexpr std::string_view text_31m = "hkl: h >=0, h >=k >0   and  h0l: h >=0, l >=0";
constexpr std::string_view text_3m1 = "hkl: h >=0  h >=k  and   hhl: h >=0, l >=0";
constexpr std::string_view text_6m = "hkl: h > 0, k > 0, l >=0   and  0kl: k >=0, l >=0";
constexpr std::string_view text_6mmm = "hkl: h >=0, k >=0, l >=0 with h >=k";
constexpr std::string_view text_m3 = "hkl: h > l, k > l, l >=0  and   hkk: k >=0, h >=k";
constexpr std::string_view text_m3m = "hkl: h >=0, k >=0, l >=0 with h >=k  and k >=l";

// Goes through region_by_number, so the printed conditions follow the region chosen for the
// group's number. The caller must have checked that the number lies in 1 to 230. The result is
// never empty: the two cases that break out of the switch reach the b-axis text after it.
std::string_view text_by_number(const Spg_Type& spg) {
  using detail::Asu_Region;
  switch (detail::region_by_number(spg)) {
    case Asu_Region::triclinic: return text_triclinic;
    case Asu_Region::monoclinic_a: return text_mono_a;
    case Asu_Region::monoclinic_c: return text_mono_c;
    case Asu_Region::orthorhombic: return text_mmm;
    case Asu_Region::tetragonal_4m: return text_4m;
    case Asu_Region::tetragonal_4mmm: return text_4mmm;
    case Asu_Region::trigonal_3: return text_3;
    case Asu_Region::trigonal_3m1: return text_3m1;
    case Asu_Region::trigonal_31m: return text_31m;
    case Asu_Region::hexagonal_6m: return text_6m;
    case Asu_Region::hexagonal_6mmm: return text_6mmm;
    case Asu_Region::cubic_m3: return text_m3;
    case Asu_Region::cubic_m3m: return text_m3m;
    // A setting that names no axis is taken as b, as asu_hkl takes it.
    case Asu_Region::monoclinic_b:
    case Asu_Region::none: break;
  }
  return text_mono_b;
}

// The text of a Laue class given in full (blank-padded); empty when the
// class is none of the twelve.
std::string_view text_by_laue(std::string_view laue) {
  struct Row {
    std::string_view laue, text;
  };
  // The views point at string literals, so a returned text stays valid after the call. A class
  // alone names no monoclinic axis, hence "2/m" maps to the b-axis text.
  static constexpr Row rows[] = {
      {"-1", text_triclinic}, {"2/m", text_mono_b}, {"mmm", text_mmm}, {"4/m", text_4m},
      {"4/mmm", text_4mmm},   {"-3", text_3},       {"-3m", text_3m1}, {"-31m", text_31m},
      {"6/m", text_6m},       {"6/mmm", text_6mmm}, {"m-3", text_m3},  {"m-3m", text_m3m},
  };
  // The whole class is compared, not a prefix: "-3" does not match the "-3m" row, so the order of
  // the rows does not matter.
  for (const Row& r : rows)
    if (rt::eq_padded(laue, r.laue)) return r.text;
  return {};
}

}  // namespace

void write_asu(const Spg_Type& spg, std::optional<int32_t> unit) {
  const int32_t lun = unit.value_or(6);
  std::string_view text;
  // The number takes precedence over the Laue class. A group with number 0, for example, is looked
  // up by its class.
  if (spg.number >= 1 && spg.number <= 230) {
    text = text_by_number(spg);
  } else {
    text = text_by_laue(spg.laue_class.view());
    // Leaves before anything is written, so a failed lookup produces no partial report.
    if (text.empty()) {
      rt::set_error(refl_error, refl_error_message, " SpaceGroup Laue Wrong");
      return;
    }
  }
  // set_sub counts columns from 1 while part[...] counts from 0. The brackets therefore stand in
  // columns 2 and 8 around the five columns of the class, and the conditions start at column 11:
  // class 2/m gives " [2/m  ]  hkl: k >=0, ...".
  std::string part(120, ' ');
  part[1] = '[';
  rt::set_sub(part, 3, 7, spg.laue_class.view());
  part[7] = ']';
  rt::set_sub(part, 11, 120, text);
  rt::write_formatted(lun, "(a)", rt::OutList(std::string(" => Reciprocal Asymmetric Unit ")));
  rt::write_formatted(lun, "(a)", rt::OutList("   " + part));
}

void write_reflist_info(const Reflist_Type& list, std::optional<int32_t> unit, std::optional<std::string_view> mode) {
  const int32_t lun = unit.value_or(6);
  auto line = [&](const std::string& s) { rt::write_formatted(lun, "(a)", rt::OutList(s)); };

  if (mode.has_value()) {
    const std::string_view m = *mode;
    // The length is clamped so that a mode shorter than three characters is taken whole. Two
    // spellings select the neutron title, "NUC" and "nuc"; a mixed-case "Nuc" gets the X-ray
    // title.
    const std::string_view head = m.substr(0, std::min<std::size_t>(3, m.size()));
    line("");
    line("");
    if (head == "NUC" || head == "nuc") {
      line("    LIST OF REFLECTIONS AND STRUCTURE FACTORS(NEUTRONS)");
      // The rule is as long as the title without its four-blank indent: 51 characters here, 49 for
      // X-rays.
      line("    " + std::string(51, '='));
    } else {
      line("    LIST OF REFLECTIONS AND STRUCTURE FACTORS(X-RAYS)");
      line("    " + std::string(49, '='));
    }
  } else {
    line("    LIST OF REFLECTIONS AND STRUCTURE FACTORS(X-RAYS)");
    line("    " + std::string(49, '='));
  }

  int32_t hi[3], lo[3];
  for (int i = 0; i < 3; ++i) {
    // Starting from the opposite extremes lets the first reflection replace both limits, whatever
    // the signs of its indices.
    hi[i] = std::numeric_limits<int32_t>::min();
    lo[i] = std::numeric_limits<int32_t>::max();
  }
  for (int32_t j = 1; j <= list.items.size(); ++j) {
    const Vec3i& h = list.items(j).indices;
    for (int i = 0; i < 3; ++i) {
      hi[i] = std::max(hi[i], h(i + 1));
      lo[i] = std::min(lo[i], h(i + 1));
    }
  }

  line("");
  line("   H   K   L   Mult  SinTh/Lda    |Fobs|      SFobs        |Fc|       Delta");
  line("");
  // Taking the smaller of the two counts keeps the loop inside the array when n_items exceeds its
  // size.
  const int32_t n = std::min(list.n_items, list.items.size());
  for (int32_t j = 1; j <= n; ++j) {
    const Reflist_Item_Type& it = list.items(j);
    // The last column is signed, observed minus calculated: |Fobs| 10 and |Fc| 12.5 print -2.5.
    rt::write_formatted(lun, "(3i4,i5,5f12.5)",
                        rt::OutList(it.indices(1), it.indices(2), it.indices(3), it.multiplicity, it.stl, it.f_obs,
                                    it.f_obs_sigma, it.f_calc, it.f_obs - it.f_calc));
  }
  line(" ");
  line(" ");
  rt::write_formatted(lun, "(a,i6)", rt::OutList(std::string(" => Number of Reflections: "), list.n_items));
  rt::write_formatted(lun, "(a,i4,a,i4,a,i4)",
                      rt::OutList(std::string(" => H_max: "), hi[0], std::string("    K_max: "), hi[1],
                                  std::string("    L_max: "), hi[2]));
  rt::write_formatted(lun, "(a,i4,a,i4,a,i4)",
                      rt::OutList(std::string(" => H_min: "), lo[0], std::string("    K_min: "), lo[1],
                                  std::string("    L_min: "), lo[2]));
  line(" ");
}

}  // namespace klvr_reflections_utilities
