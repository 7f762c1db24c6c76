// Reciprocal asymmetric units: the region of each Laue class, the choice of
// the region for a space group, and the equivalent of a reflection in it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "library/math/math_3d.h"
#include "library/math/string_utilities.h"
#include "library/reflections/reflections_utilities.h"
#include "library/reflections/reflections_utilities_internal.h"
#include "platform/runtime/ftext.h"

namespace klvr_reflections_utilities {

namespace {

using detail::Asu_Choice;
using detail::Asu_Region;

// Maps a reflection to its representative in the asymmetric unit of a Laue class or space group.
// asu_choice turns the group into a region plus a rhombohedral flag, and asu_region_test checks h
// and -h against it; the class tests skip that choice and name their region directly. Every test
// returns the member found, or (0, 0, 0) when neither h nor -h lies inside, and callers read that
// triple as "not here". get_hequiv_asu therefore applies the symmetry operators in turn until one
// image passes.
Vec3i zero() { return Vec3i(0, 0, 0); }
Vec3i negated(const Vec3i& h) { return Vec3i(-h(1), -h(2), -h(3)); }

// The class text of a test: left-adjusted, lower case, cut or padded to n.
std::string class_text(std::string_view text, std::size_t n) {
  // Text longer than n is compared by its first n characters, so callers pass the length of the
  // longest class name they accept.
  return rt::ftext(n, klvr_string_utilities::l_case(rt::adjustl(std::string(text))));
}

bool all_blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// h, -h or (0, 0, 0) for a region given as a predicate on (h, k, l).
template <class In>
Vec3i pick(const Vec3i& h, In inside) {
  // h is tested before -h, so a reflection already inside comes back unchanged; the list
  // generation compares the result with its input to recognise members. For the orthorhombic
  // region (-1, -2, -3) gives (1, 2, 3), while (1, -2, 3) gives (0, 0, 0), as neither sign fits.
  if (inside(h(1), h(2), h(3))) return h;
  if (inside(-h(1), -h(2), -h(3))) return negated(h);
  return zero();
}

// A half space whose boundary plane l = 0 is split again by h, then by k, so exactly one of h and
// -h is inside for any nonzero triple: (0, -1, 0) is out and (0, 1, 0) is in.
bool in_triclinic(int h, int k, int l) { return l > 0 || (l == 0 && h > 0) || (l == 0 && h == 0 && k > 0); }
// k >= 0 is combined with half of the (h, l) plane. For (-2, 1, -3) both signs fail; it takes the
// twofold rotation about b to reach (2, 1, 3), which is inside.
bool in_mono_b(int h, int k, int l) { return k >= 0 && (l > 0 || (l == 0 && h >= 0)) && !(h == 0 && k == 0 && l == 0); }
bool in_mono_c(int h, int k, int l) { return l >= 0 && (k > 0 || (k == 0 && h >= 0)) && !(h == 0 && k == 0 && l == 0); }
bool in_mono_a(int h, int k, int l) { return h >= 0 && (l > 0 || (l == 0 && k >= 0)) && !(h == 0 && k == 0 && l == 0); }
// The origin passes here and in some other regions, but pick then returns (0, 0, 0), the same
// answer as for no member.
bool in_ortho(int h, int k, int l) { return h >= 0 && k >= 0 && l >= 0; }
// Only one of the two bounding axes belongs to the region, since the fourfold or sixfold rotation
// carries one onto the other: (3, 0, 1) is out, (0, 3, 1) is in.
bool in_4m(int h, int k, int l) { return l >= 0 && ((h > 0 && k > 0) || (h == 0 && k >= 0)); }
bool in_4mmm(int h, int k, int l) { return l >= 0 && h >= k && k >= 0; }
// Above l = 0 this is a 120 degree sector with the edge h = 0 included and the edge k = -h
// excluded: (1, -1, 1) is out, its threefold equivalent (0, 1, 1) is in. The axis (0, 0, l) fails
// h + k > 0 and needs its own term, and the plane l = 0 keeps a narrower sector.
bool in_3(int h, int k, int l) {
  return (l > 0 && h >= 0 && h + k > 0) || (l > 0 && h == 0 && k == 0) || (l == 0 && h > 0 && k >= 0);
}
// The plane l = 0 falls under the second term, where k <= h halves the sector. Code that needs one
// member per set must also require l >= 0, as get_hequiv_asu does.
bool in_3m1(int h, int k, int l) { return (l > 0 && h >= 0 && k >= 0) || (l <= 0 && h > 0 && k >= 0 && k <= h); }
// Below l = 0 the row k = 0 is left out, because (2, 0, -1) is equivalent to (2, 0, 1), which is
// already inside. With k >= 1 both signs of l are kept as separate sets, such as (2, 1, 3) and (2,
// 1, -3).
bool in_31m(int h, int k, int l) {
  return (l > 0 && k >= 0 && k <= h) || (l == 0 && h > 0 && k >= 0 && k <= h) || (l < 0 && k >= 1 && k <= h);
}
// l is the smallest index, and a tie for smallest is accepted only between k and l. Thus (1, 2, 1)
// is out and its cyclic permutation (2, 1, 1) is in, while (3, 2, 1) and (2, 3, 1) are both in, as
// no cyclic permutation links them.
bool in_m3(int h, int k, int l) { return l >= 0 && ((h >= l && k == l) || (h > l && k > l)); }
bool in_m3m(int h, int k, int l) { return h >= k && k >= l && l >= 0; }

Vec3i test_region(const Vec3i& h, Asu_Region region) {
  switch (region) {
    case Asu_Region::none: return zero();
    case Asu_Region::triclinic: return pick(h, in_triclinic);
    case Asu_Region::monoclinic_a: return pick(h, in_mono_a);
    case Asu_Region::monoclinic_b: return pick(h, in_mono_b);
    case Asu_Region::monoclinic_c: return pick(h, in_mono_c);
    case Asu_Region::orthorhombic: return pick(h, in_ortho);
    // The 4/m and 6/m classes share one set of inequalities, read on different axes; the same
    // holds for 4/mmm and 6/mmm below.
    case Asu_Region::tetragonal_4m:
    case Asu_Region::hexagonal_6m: return pick(h, in_4m);
    case Asu_Region::tetragonal_4mmm:
    case Asu_Region::hexagonal_6mmm: return pick(h, in_4mmm);
    case Asu_Region::trigonal_3: return pick(h, in_3);
    case Asu_Region::trigonal_3m1: return pick(h, in_3m1);
    case Asu_Region::trigonal_31m: return pick(h, in_31m);
    case Asu_Region::cubic_m3: return pick(h, in_m3);
    case Asu_Region::cubic_m3m: return pick(h, in_m3m);
  }
  return zero();
}

// Obverse hexagonal indices of a reflection in rhombohedral axes.
Vec3i obverse_hexagonal(const Vec3i& h) { return Vec3i(h(1) - h(2), h(2) - h(3), h(1) + h(2) + h(3)); }

bool trigonal(Asu_Region r) {
  return r == Asu_Region::trigonal_3 || r == Asu_Region::trigonal_3m1 || r == Asu_Region::trigonal_31m;
}

// The group holds the threefold rotation about [111] that permutes the
// axes cyclically (or its product with the inversion): a trigonal group in
// rhombohedral axes.
bool has_cyclic_threefold(const Spg_Type& spg) {
  // p and q are transposes and so inverses of each other; accepting both finds the threefold
  // rotation whichever sense or matrix convention the operator list uses.
  const Mat3i p = Mat3i::rows(0, 0, 1, 1, 0, 0, 0, 1, 0);
  const Mat3i q = Mat3i::rows(0, 1, 0, 0, 0, 1, 1, 0, 0);
  // The count is clamped to the operator table, so a negative or oversized reduced_count cannot
  // index outside it.
  const int n = std::max(0, std::min(spg.reduced_count, klvr_crystallographic_symmetry::max_operators));
  for (int i = 1; i <= n; ++i) {
    Mat3i r = spg.operators[static_cast<std::size_t>(i - 1)].rotation;
    if (r == p || r == q) return true;
    for (int j = 0; j < 9; ++j) r.m[j] = -r.m[j];
    if (r == p || r == q) return true;
  }
  return false;
}

Asu_Region monoclinic_region(char letter) {
  if (letter == 'c') return Asu_Region::monoclinic_c;
  if (letter == 'a') return Asu_Region::monoclinic_a;
  return Asu_Region::monoclinic_b;
}

// Unique axis of a monoclinic group without a number: the axis of its
// twofold rotation (or of the rotation of its mirror) when that is a cell
// axis; else the letter of the setting code, else b.
char twofold_axis_letter(const Spg_Type& spg) {
  const int n = std::max(0, std::min(spg.reduced_count, klvr_crystallographic_symmetry::max_operators));
  for (int i = 2; i <= n; ++i) {
    Mat3i r = spg.operators[static_cast<std::size_t>(i - 1)].rotation;
    // A negative determinant marks an improper operation, and negating the matrix leaves its
    // rotation part. The mirror diag(1, -1, 1) becomes diag(-1, 1, -1), which matches a = 2 below
    // and gives 'b'.
    const int det = klvr_math_3d::determ_a_i(r);
    if (det < 0)
      for (int j = 0; j < 9; ++j) r.m[j] = -r.m[j];
    for (int a = 1; a <= 3; ++a) {
      bool twofold = true;
      for (int p = 1; p <= 3 && twofold; ++p)
        for (int q = 1; q <= 3 && twofold; ++q) {
          // A twofold rotation along cell axis a has 1 at that diagonal place, -1 at the other two
          // and 0 elsewhere. The identity, or an inversion negated to it, has three ones and
          // matches no axis.
          const int want = p != q ? 0 : (p == a ? 1 : -1);
          twofold = r(p, q) == want;
        }
      if (twofold) return static_cast<char>('a' + (a - 1));
    }
  }
  const char letter = detail::setting_axis_letter(spg);
  return (letter == 'a' || letter == 'c') ? letter : 'b';
}

Asu_Region region_by_laue(const Spg_Type& spg) {
  const std::string_view laue = spg.laue_class.view();
  auto is = [&](std::string_view name) { return rt::eq_padded(laue, name); };
  if (is("-1")) return Asu_Region::triclinic;
  if (is("2/m")) return monoclinic_region(twofold_axis_letter(spg));
  if (is("mmm")) return Asu_Region::orthorhombic;
  if (is("4/m")) return Asu_Region::tetragonal_4m;
  if (is("4/mmm")) return Asu_Region::tetragonal_4mmm;
  if (is("-3")) return Asu_Region::trigonal_3;
  // Plain "-3m" is taken as the -3m1 setting. A name not listed here ends as none, for which
  // test_region returns (0, 0, 0) for any reflection.
  if (is("-3m")) return Asu_Region::trigonal_3m1;
  if (is("-31m")) return Asu_Region::trigonal_31m;
  if (is("6/m")) return Asu_Region::hexagonal_6m;
  if (is("6/mmm")) return Asu_Region::hexagonal_6mmm;
  if (is("m-3")) return Asu_Region::cubic_m3;
  if (is("m-3m")) return Asu_Region::cubic_m3m;
  return Asu_Region::none;
}

}  // namespace

namespace detail {

// Looks at the first two characters and skips a leading minus, so "-b" and "b" both give 'b'. A
// blank code gives a blank, which monoclinic_region turns into the b region.
char setting_axis_letter(const Spg_Type& spg) {
  const std::string two = rt::adjustl(std::string(rt::sub(spg.setting_code.view(), 1, 2)));
  return two[0] == '-' ? two[1] : two[0];
}

// Expects a number from 1 to 230, which asu_choice checks first; the open-ended first and last
// ranges would otherwise accept any integer.
Asu_Region region_by_number(const Spg_Type& spg) {
  const int n = spg.number;
  if (n <= 2) return Asu_Region::triclinic;
  if (n <= 15) return monoclinic_region(detail::setting_axis_letter(spg));
  if (n <= 74) return Asu_Region::orthorhombic;
  if (n <= 88) return Asu_Region::tetragonal_4m;
  if (n <= 142) return Asu_Region::tetragonal_4mmm;
  if (n <= 148) return Asu_Region::trigonal_3;
  if (n <= 167) {
    // Within 149 to 167 the two orientations of the -3m class alternate without a simple range, so
    // the 31m numbers are listed and the rest, including the rhombohedral groups, take 3m1.
    switch (n) {
      case 149:
      case 151:
      case 153:
      case 157:
      case 159:
      case 162:
      case 163: return Asu_Region::trigonal_31m;
      default: return Asu_Region::trigonal_3m1;
    }
  }
  if (n <= 176) return Asu_Region::hexagonal_6m;
  if (n <= 194) return Asu_Region::hexagonal_6mmm;
  if (n <= 206) return Asu_Region::cubic_m3;
  return Asu_Region::cubic_m3m;
}

Asu_Choice asu_choice(const Spg_Type& spg) {
  Asu_Choice c;
  c.region = (spg.number >= 1 && spg.number <= 230) ? region_by_number(spg) : region_by_laue(spg);
  // The trigonal test is needed as well, because cubic groups also contain the cyclic threefold
  // rotation and must keep their own indices.
  c.rhombohedral = trigonal(c.region) && has_cyclic_threefold(spg);
  return c;
}

Vec3i asu_region_test(const Vec3i& h, const Asu_Choice& choice) {
  if (!choice.rhombohedral) return test_region(h, choice.region);
  // In rhombohedral axes every index runs over negative and positive values,
  // so the hexagonal region is kept to l >= 0 (its part below l = 0 repeats
  // sets of equivalents that it holds above).
  const Vec3i hex = obverse_hexagonal(h);
  // The hexagonal triple serves only for the test; the value returned stays in the caller's
  // rhombohedral axes. (-1, 0, 0) becomes (-1, 0, -1), whose negative (1, 0, 1) is inside the
  // trigonal_3 region, so (1, 0, 0) is returned.
  const Vec3i r = test_region(hex, choice.region);
  if (r == hex && hex(3) >= 0) return h;
  if (r == negated(hex) && -hex(3) >= 0) return negated(h);
  return zero();
}

}  // namespace detail

// ---------------------------------------------------------------------------
// The class tests
// ---------------------------------------------------------------------------

Vec3i asu_hkl_triclinic(const Vec3i& h) { return test_region(h, Asu_Region::triclinic); }

Vec3i asu_hkl_monoclinic(const Vec3i& h, std::optional<std::string_view> axis) {
  char letter = 'b';
  // An absent or blank axis means b. Otherwise the first nonblank letter decides in either case,
  // and a letter other than a, b or c gives (0, 0, 0).
  if (axis.has_value()) {
    const std::string t = class_text(*axis, 1);
    if (t[0] != ' ') letter = t[0];
  }
  switch (letter) {
    case 'a': return test_region(h, Asu_Region::monoclinic_a);
    case 'b': return test_region(h, Asu_Region::monoclinic_b);
    case 'c': return test_region(h, Asu_Region::monoclinic_c);
    default: return zero();
  }
}

Vec3i asu_hkl_orthorhombic(const Vec3i& h) { return test_region(h, Asu_Region::orthorhombic); }

Vec3i asu_hkl_tetragonal(const Vec3i& h, std::string_view laue) {
  const std::string t = class_text(laue, 5);
  if (all_blank(t)) return zero();
  if (rt::eq_padded(t, "4/m")) return test_region(h, Asu_Region::tetragonal_4m);
  if (rt::eq_padded(t, "4/mmm")) return test_region(h, Asu_Region::tetragonal_4mmm);
  return zero();
}

// Only the three short names match: "-3m1" fills all four characters, differs from "-3m" and gives
// (0, 0, 0).
Vec3i asu_hkl_trigonal(const Vec3i& h, std::string_view laue) {
  const std::string t = class_text(laue, 4);
  if (all_blank(t)) return zero();
  if (rt::eq_padded(t, "-3")) return test_region(h, Asu_Region::trigonal_3);
  if (rt::eq_padded(t, "-3m")) return test_region(h, Asu_Region::trigonal_3m1);
  if (rt::eq_padded(t, "-31m")) return test_region(h, Asu_Region::trigonal_31m);
  return zero();
}

Vec3i asu_hkl_hexagonal(const Vec3i& h, std::string_view laue) {
  const std::string t = class_text(laue, 5);
  if (all_blank(t)) return zero();
  if (rt::eq_padded(t, "6/m")) return test_region(h, Asu_Region::hexagonal_6m);
  if (rt::eq_padded(t, "6/mmm")) return test_region(h, Asu_Region::hexagonal_6mmm);
  return zero();
}

Vec3i asu_hkl_cubic(const Vec3i& h, std::string_view laue) {
  const std::string t = class_text(laue, 4);
  if (all_blank(t)) return zero();
  if (rt::eq_padded(t, "m-3")) return test_region(h, Asu_Region::cubic_m3);
  if (rt::eq_padded(t, "m-3m")) return test_region(h, Asu_Region::cubic_m3m);
  return zero();
}

// ---------------------------------------------------------------------------
// The asymmetric unit of a group
// ---------------------------------------------------------------------------

Vec3i asu_hkl(const Vec3i& h, const Spg_Type& spg) { return detail::asu_region_test(h, detail::asu_choice(spg)); }

Vec3i get_hequiv_asu(const Vec3i& h, const Spg_Type& spg) {
  const Asu_Choice choice = detail::asu_choice(spg);
  // The -3m1 region also holds a part below l = 0 that repeats sets of
  // equivalents it holds above; only l >= 0 is taken, so that all the
  // equivalents of a reflection lead to one representative.
  const bool upper_only = choice.region == Asu_Region::trigonal_3m1 && !choice.rhombohedral;
  const int n = std::max(0, std::min(spg.reduced_count, klvr_crystallographic_symmetry::max_operators));
  // With no operators the loop does not run and h itself is returned.
  Vec3i result = h;
  for (int i = 1; i <= n; ++i) {
    result = hr_i(h, spg.operators[static_cast<std::size_t>(i - 1)].rotation);
    const Vec3i r = detail::asu_region_test(result, choice);
    // Neither this image nor its negative is inside, so the next operator is tried. The r returned
    // further down may be the negative of an image, so the answer can be a Friedel mate of h.
    if (r == zero()) continue;
    // In P321, for example, (2, 1, -3) passes the region test as it stands but is skipped here,
    // and a twofold rotation later yields (1, 2, 3).
    if (upper_only && r(3) < 0) continue;
    return r;
  }
  // When no image is accepted the last one formed is returned, not (0, 0, 0), so a nonzero result
  // alone does not prove that it lies in the asymmetric unit.
  return result;
}

}  // namespace klvr_reflections_utilities
