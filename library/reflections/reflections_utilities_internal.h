// Shared by the sources of the reflections module: the choice of the
// reciprocal asymmetric unit of a group.
#pragma once

#include <cstdint>

#include "library/reflections/reflections_utilities.h"

namespace klvr_reflections_utilities::detail {

// The region of reciprocal space that holds one member of each set of
// equivalent reflections.
enum class Asu_Region {
  none,
  triclinic,
  monoclinic_a,
  monoclinic_b,
  monoclinic_c,
  orthorhombic,
  tetragonal_4m,
  tetragonal_4mmm,
  trigonal_3,
  trigonal_3m1,
  trigonal_31m,
  hexagonal_6m,
  hexagonal_6mmm,
  cubic_m3,
  cubic_m3m,
};

struct Asu_Choice {
  Asu_Region region = Asu_Region::none;
  // Trigonal group referred to rhombohedral axes: the region is tested in
  // the obverse hexagonal indices (h - k, k - l, h + k + l).
  bool rhombohedral = false;
};

// The region of a group with a number (1 to 230).
Asu_Region region_by_number(const Spg_Type& spg);
// The region of the group: by number, or by Laue class for a group without
// a number.
Asu_Choice asu_choice(const Spg_Type& spg);
// The test of the region for h: h, -h or (0, 0, 0).
Vec3i asu_region_test(const Vec3i& h, const Asu_Choice& choice);
// Monoclinic unique-axis letter from the first two characters of the
// setting code: the first after leading blanks, or the one after a "-".
char setting_axis_letter(const Spg_Type& spg);

}  // namespace klvr_reflections_utilities::detail
