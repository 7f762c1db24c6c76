// Laue class and point group: symbols by number, the type of a rotation,
// the reference rotations of the cubic and hexagonal holohedries, and the
// classification of a group from the rotation types of its reduced
// operators.
#include <array>
#include <string>

#include "library/math/math_3d.h"
#include "library/math/math_general.h"
#include "library/symmetry/crystallographic_symmetry.h"

namespace klvr_crystallographic_symmetry {

namespace {

// Rows of the 36 reference rotations, row by row.
constexpr int reference_rows[36][9] = {
    {1, 0, 0, 0, 1, 0, 0, 0, 1},     // 1  x,y,z
    {-1, 0, 0, 0, -1, 0, 0, 0, 1},   // 2  -x,-y,z
    {-1, 0, 0, 0, 1, 0, 0, 0, -1},   // 3  -x,y,-z
    {1, 0, 0, 0, -1, 0, 0, 0, -1},   // 4  x,-y,-z
    {0, 0, 1, 1, 0, 0, 0, 1, 0},     // 5  z,x,y
    {0, 0, 1, -1, 0, 0, 0, -1, 0},   // 6  z,-x,-y
    {0, 0, -1, -1, 0, 0, 0, 1, 0},   // 7  -z,-x,y
    {0, 0, -1, 1, 0, 0, 0, -1, 0},   // 8  -z,x,-y
    {0, 1, 0, 0, 0, 1, 1, 0, 0},     // 9  y,z,x
    {0, -1, 0, 0, 0, 1, -1, 0, 0},   // 10 -y,z,-x
    {0, 1, 0, 0, 0, -1, -1, 0, 0},   // 11 y,-z,-x
    {0, -1, 0, 0, 0, -1, 1, 0, 0},   // 12 -y,-z,x
    {0, 1, 0, 1, 0, 0, 0, 0, -1},    // 13 y,x,-z
    {0, -1, 0, -1, 0, 0, 0, 0, -1},  // 14 -y,-x,-z
    {0, 1, 0, -1, 0, 0, 0, 0, 1},    // 15 y,-x,z
    {0, -1, 0, 1, 0, 0, 0, 0, 1},    // 16 -y,x,z
    {1, 0, 0, 0, 0, 1, 0, -1, 0},    // 17 x,z,-y
    {-1, 0, 0, 0, 0, 1, 0, 1, 0},    // 18 -x,z,y
    {-1, 0, 0, 0, 0, -1, 0, -1, 0},  // 19 -x,-z,-y
    {1, 0, 0, 0, 0, -1, 0, 1, 0},    // 20 x,-z,y
    {0, 0, 1, 0, 1, 0, -1, 0, 0},    // 21 z,y,-x
    {0, 0, 1, 0, -1, 0, 1, 0, 0},    // 22 z,-y,x
    {0, 0, -1, 0, 1, 0, 1, 0, 0},    // 23 -z,y,x
    {0, 0, -1, 0, -1, 0, -1, 0, 0},  // 24 -z,-y,-x
    {1, 0, 0, 0, 1, 0, 0, 0, 1},     // 25 x,y,z
    {0, -1, 0, 1, -1, 0, 0, 0, 1},   // 26 -y,x-y,z
    {-1, 1, 0, -1, 0, 0, 0, 0, 1},   // 27 -x+y,-x,z
    {-1, 0, 0, 0, -1, 0, 0, 0, 1},   // 28 -x,-y,z
    {0, 1, 0, -1, 1, 0, 0, 0, 1},    // 29 y,-x+y,z
    {1, -1, 0, 1, 0, 0, 0, 0, 1},    // 30 x-y,x,z
    {0, 1, 0, 1, 0, 0, 0, 0, -1},    // 31 y,x,-z
    {1, -1, 0, 0, -1, 0, 0, 0, -1},  // 32 x-y,-y,-z
    {-1, 0, 0, -1, 1, 0, 0, 0, -1},  // 33 -x,-x+y,-z
    {0, -1, 0, -1, 0, 0, 0, 0, -1},  // 34 -y,-x,-z
    {-1, 1, 0, 0, 1, 0, 0, 0, -1},   // 35 -x+y,y,-z
    {1, 0, 0, 1, -1, 0, 0, 0, -1},   // 36 x,x-y,-z
};

// Unpacks the table in order, so reference number j (1-based, as in the row comments) sits at
// index j - 1.
std::array<Mat3i, 36> make_reference_rotations() {
  std::array<Mat3i, 36> a;
  for (int k = 0; k < 36; ++k) {
    const int* r = reference_rows[k];
    a[static_cast<std::size_t>(k)] = Mat3i::rows(r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8]);
  }
  return a;
}

// With sign -1 this asks whether a is b followed by the inversion, which lets the 36 proper
// rotations serve for the improper ones too.
bool equal_rotation(const Mat3i& a, const Mat3i& b, int sign) {
  for (int i = 0; i < 9; ++i)
    if (a.m[i] != sign * b.m[i]) return false;
  return true;
}

}  // namespace

// Numbers 1 to 24 are the cubic rotations, 25 to 36 the hexagonal ones. Some matrices stand in
// both parts: -x,-y,z is 2 and also 28, so the range given to searchop decides which number comes
// back.
const std::array<Mat3i, 36> reference_rotations = make_reference_rotations();

// A number outside 1 to 16 sets the error state and leaves text as it was.
void get_laue_str(int32_t number, std::string& text) {
  init_err_symm();
  if (number < 1 || number > 16) {
    rt::set_error(symm_error, symm_error_message, " Laue Number Incorrect");
    return;
  }
  rt::assign(text, laue_class_symbols[static_cast<std::size_t>(number - 1)]);
}

void get_pointgroup_str(int32_t number, std::string& text) {
  init_err_symm();
  if (number < 1 || number > 39) {
    rt::set_error(symm_error, symm_error_message, " Point Group Number Incorrect");
    return;
  }
  rt::assign(text, point_group_symbols[static_cast<std::size_t>(number - 1)]);
}

// The trace of a rotation does not depend on the axes, so one table serves cubic and hexagonal
// operators. The matrix of -y,x-y,z has determinant 1 and trace 0 - 1 + 1 = 0, hence type 3. An
// improper operator is the negative of a proper one, so its trace has the opposite sign: a mirror
// has trace 1 and type -2. Other combinations give 0.
int32_t axes_rotation(const Mat3i& r) {
  const int32_t det = klvr_math_3d::determ_a_i(r);
  const int32_t tr = klvr_math_general::trace_i(r.view());
  if (det == 1) {
    switch (tr) {
      case 3: return 1;
      case 2: return 6;
      case 1: return 4;
      case 0: return 3;
      case -1: return 2;
      default: return 0;
    }
  }
  if (det == -1) {
    switch (tr) {
      case 1: return -2;
      case 0: return -3;
      case -1: return -4;
      case -2: return -6;
      case -3: return -1;
      default: return 0;
    }
  }
  return 0;
}

// Returns in s the signed reference number of r within a .. b, negative when r is the inverted
// reference. With an empty range (b < a) a nonzero s is kept as it came in; a failed search gives
// s = 0 and the error state.
void searchop(const Mat3i& r, int32_t a, int32_t b, int32_t& s) {
  init_err_symm();
  if (b < a) {
    if (s != 0) return;
  } else {
    for (int j = a; j <= b; ++j) {
      if (j < 1 || j > 36) continue;
      if (equal_rotation(r, reference_rotations[static_cast<std::size_t>(j - 1)], 1)) {
        s = j;
        return;
      }
    }
    // The references all have determinant 1, so an improper r can match only in this second pass.
    // The mirror x,y,-z is minus -x,-y,z and gives -2 in the range 1 to 24.
    for (int j = a; j <= b; ++j) {
      if (j < 1 || j > 36) continue;
      if (equal_rotation(r, reference_rotations[static_cast<std::size_t>(j - 1)], -1)) {
        s = -j;
        return;
      }
    }
  }
  s = 0;
  std::string msg = " Try to re-write your S.O. using a rotational part";
  if (a == 1 && b == 24) msg += " identical to a S.O. of the space group P m -3 m";
  else if (a == 25 && b == 36)
    msg += " identical to a S.O. of the space group P 6/m m m";
  else
    msg += " identical to a S.O. of the space group P m -3 m or P 6/m m m";
  rt::set_error(symm_error, symm_error_message, msg);
}

// Counts the rotation types of the reduced operators, then picks the symbols from these counts and
// the number of operators. Both strings are blanked first, and a combination that no branch
// recognises leaves blanks without setting the error state.
void get_laue_pg(const Spg_Type& spg, std::string& laue_class, std::string& point_group) {
  laue_class.assign(laue_class.size(), ' ');
  point_group.assign(point_group.size(), ' ');
  init_err_symm();
  const int n = spg.reduced_count;
  if (n <= 0) {
    rt::set_error(symm_error, symm_error_message, " No symmetry operators are given");
    return;
  }
  const int last = std::min(n, max_operators);

  // Counts by rotation type: index type + 6 (types -6 .. 6).
  std::array<int, 13> count{};
  // The offset of 6 makes negative types valid indices: type -6 is counted in slot 0, type 6 in
  // slot 12.
  auto N = [&count](int t) { return count[static_cast<std::size_t>(t + 6)]; };
  for (int k = 1; k <= last; ++k) {
    const int t = axes_rotation(spg.operators[static_cast<std::size_t>(k - 1)].rotation);
    if (t == 0 || t == 5 || t == -5) {
      rt::set_error(symm_error, symm_error_message, " Rotation Not Determined");
      return;
    }
    ++count[static_cast<std::size_t>(t + 6)];
  }
  const int total = last;
  // The reduced list leaves out the inversion, so centric and acentric groups can have equal
  // totals: 12 operators with eight threefold ones are m-3 or 23. This flag separates them.
  const bool centric = spg.centre_code != 1;

  // Signed reference number of the first operator of rotation type t in
  // the range a .. b; found is false when no operator has that type.
  auto first_of = [&](int t, int a, int b, bool& found) {
    // Only the first operator of type t is looked up, so the answer follows the order of the
    // operator list. A miss in searchop also leaves its error state set.
    found = false;
    int s = 0;
    for (int k = 1; k <= last; ++k) {
      const Mat3i& r = spg.operators[static_cast<std::size_t>(k - 1)].rotation;
      if (axes_rotation(r) == t) {
        found = true;
        searchop(r, a, b, s);
        return s;
      }
    }
    return s;
  };
  auto set = [&](std::string_view pg, std::string_view lc) {
    rt::assign(point_group, pg);
    rt::assign(laue_class, lc);
  };
  bool found = false;

  // The order of the branches matters. Cubic groups also hold fourfold or twofold operators,
  // hexagonal ones also hold two threefold ones, and 32 has three twofold axes like 222, so the
  // more specific counts are tested first. Both signs are added because the operator kept from an
  // inversion pair may be either of the two.
  if (N(3) + N(-3) == 8) {
    if (total == 12) {
      if (centric) set("m-3", "m-3");
      else
        set("23", "m-3");
    } else if (total == 24) {
      if (centric) {
        set("m-3m", "m-3m");
      } else {
        rt::assign(laue_class, "m-3m");
        // Of the 24 operators of 432, six are fourfold rotations; in -43m those six are of type
        // -4.
        if (N(4) == 6) rt::assign(point_group, "432");
        if (N(-4) == 6) rt::assign(point_group, "-43m");
      }
    }
  } else if (N(6) + N(-6) == 2) {
    if (total == 6) {
      if (centric) {
        set("6/m", "6/m");
      } else {
        rt::assign(laue_class, "6/m");
        if (N(6) == 2) rt::assign(point_group, "6");
        if (N(-6) == 2) rt::assign(point_group, "-6");
      }
    } else if (total == 12) {
      if (centric) {
        set("6/mmm", "6/mmm");
      } else {
        rt::assign(laue_class, "6/mmm");
        if (N(-6) == 2) {
          // The position of the twofold axes tells the two settings apart: 31 is y,x,-z, whose
          // axis lies along a + b.
          const int s = first_of(2, 25, 36, found);
          rt::assign(point_group, s == 31 ? "-62m" : "-6m2");
        }
        if (N(6) == 2) {
          // 622 has the twofold rotation about c and six axes normal to it, 7 in all; 6mm has six
          // mirrors instead.
          if (N(2) == 7) rt::assign(point_group, "622");
          if (N(-2) == 6) rt::assign(point_group, "6mm");
        }
      }
    }
  } else if (N(3) + N(-3) == 2) {
    if (total == 3) {
      if (centric) set("-3", "-3");
      else
        set("3", "-3");
    } else if (total == 6 && !spg.hexagonal) {
      // On rhombohedral axes there is no choice between 321 and 312 orientations, so counts alone
      // are enough.
      if (centric) {
        set("-3m", "-3m");
      } else {
        rt::assign(laue_class, "-3m");
        if (N(2) == 3) rt::assign(point_group, "32");
        if (N(-2) == 3) rt::assign(point_group, "3m");
      }
    } else if (total == 6) {
      if (centric) {
        // Number -34 is the mirror y,x,z, which belongs to the orientation -31m; another mirror
        // means -3m.
        const int s = first_of(-2, 25, 36, found);
        if (found) {
          if (s == -34) set("-31m", "-31m");
          else
            set("-3m", "-3m");
        }
      } else {
        if (N(2) == 3) {
          const int s = first_of(2, 25, 36, found);
          if (found) {
            // Twofold axis 34 is -y,-x,-z, along a - b, and marks the 312 orientation.
            if (s == 34) set("312", "-31m");
            else
              set("32", "-3m");
          }
        }
        if (N(-2) == 3) {
          const int s = first_of(-2, 25, 36, found);
          if (found) {
            if (s == -34) set("31m", "-31m");
            else
              set("3m", "-3m");
          }
        }
      }
    }
  } else if (N(4) + N(-4) == 2) {
    if (total == 4) {
      if (centric) {
        set("4/m", "4/m");
      } else {
        rt::assign(laue_class, "4/m");
        if (N(4) == 2) rt::assign(point_group, "4");
        if (N(-4) == 2) rt::assign(point_group, "-4");
      }
    } else if (total == 8) {
      if (centric) {
        set("4/mmm", "4/mmm");
      } else {
        rt::assign(laue_class, "4/mmm");
        if (N(-4) == 2) {
          // Number -4 is the mirror -x,y,z, normal to a.
          const int s = first_of(-2, 1, 24, found);
          rt::assign(point_group, s == -4 ? "-4m2" : "-42m");
        }
        if (N(4) == 2) {
          // 422 holds one twofold rotation about c and four across it, 5 in all; 4mm holds four
          // mirrors.
          if (N(2) == 5) rt::assign(point_group, "422");
          if (N(-2) == 4) rt::assign(point_group, "4mm");
        }
      }
    }
  } else if (N(2) + N(-2) == 3) {
    if (centric) {
      set("mmm", "mmm");
    } else {
      rt::assign(laue_class, "mmm");
      if (N(2) == 3) rt::assign(point_group, "222");
      if (N(-2) == 2) {
        // The single twofold axis gives the place of the 2 in the symbol: 4 (x,-y,-z) lies along a
        // and gives 2mm, 3 (-x,y,-z) along b gives m2m, otherwise mm2.
        const int s = first_of(2, 1, 24, found);
        rt::assign(point_group, s == 4 ? "2mm" : s == 3 ? "m2m" : "mm2");
      }
    }
  } else if (N(2) + N(-2) == 1) {
    if (centric) {
      set("2/m", "2/m");
    } else {
      rt::assign(laue_class, "2/m");
      if (N(2) == 1) rt::assign(point_group, "2");
      if (N(-2) == 1) rt::assign(point_group, "m");
    }
  } else if (total == 1) {
    if (centric) set("-1", "-1");
    else
      set("1", "-1");
  }
}

}  // namespace klvr_crystallographic_symmetry
