// Wyckoff orbits: the positions of one orbit as x,y,z texts, generated from
// a representative under the operators of a group, and the listing of the
// Wyckoff positions of a group record.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "library/math/math_general.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/format.h"
#include "platform/runtime/units.h"

namespace klvr_crystallographic_symmetry {

namespace {

// (v + 10) minus its integer part: components above -10 land in [0, 1).
float cell_reduced(float v) {
  // Adding 10 first turns -0.25 into 9.75 - 9 = 0.75, and absorbs a rounding error such as -1e-8,
  // which then gives 0 instead of a value at 1.
  const float w = v + 10.0f;
  return w - std::floor(w);
}

bool stored(rt::View1<rt::FixedText<40>> orbit, int32_t n, const std::string& text) {
  for (int32_t i = 1; i <= n; ++i)
    if (orbit(i).view() == std::string_view(text)) return true;
  return false;
}

}  // namespace

// Entry 1 is the representative; images under operators 2 to m follow, each kept only if neither
// its text nor that of a centring-shifted copy is stored yet. Entries past n stay empty, and n is
// 0 for a blank representative.
void wyckoff_orbit(const Spg_Type& spg, std::string_view representative, int32_t& n,
                   rt::View1<rt::FixedText<40>> orbit) {
  for (int i = 1; i <= orbit.size(); ++i) orbit(i) = std::string_view();
  n = 0;
  if (rt::len_trim(representative) == 0 || orbit.size() < 1) return;
  n = 1;
  // This entry keeps the caller's spelling, while images are written by get_symsymbr, so an image
  // falling on the representative is recognised only if both spell it alike.
  orbit(1) = rt::adjustl(representative);

  // The representative read as an operator: its coefficients of x, y, z
  // and its constants. A special position has a singular matrix, which the
  // reader reports; the report is withdrawn again, flag and text.
  Mat3i rp;
  Vec3f tp;
  read_xsym(representative, 1, rp, tp.view());
  init_err_symm();

  // The operators without centring copies must come first in the list: multiplicity 8 with 2
  // centring vectors gives m = 4. A count of 0 is taken as 1 to keep the division valid.
  const int32_t nlat = spg.centring_count >= 1 ? spg.centring_count : 1;
  const int32_t m = std::min(spg.multiplicity / nlat, max_operators);
  std::string text(operator_text_length, ' ');
  std::string shifted(operator_text_length, ' ');
  for (int32_t j = 2; j <= m; ++j) {
    const Symop_Type& op = spg.operators[static_cast<std::size_t>(j - 1)];
    Vec3f t;
    Mat3f r;
    // The image of rp x + tp is (R rp) x + (R tp + t). For x,1/4,z under -x,-y,z+1/2 the constants
    // 0, -1/4, 1/2 reduce to 0, 3/4, 1/2, giving -x,3/4,z+1/2.
    for (int i = 1; i <= 3; ++i) {
      float s = 0.0f;
      for (int k = 1; k <= 3; ++k) s += static_cast<float>(op.rotation(i, k)) * tp(k);
      t(i) = cell_reduced(s + op.translation(i));
      for (int k = 1; k <= 3; ++k) {
        float c = 0.0f;
        for (int l = 1; l <= 3; ++l) c += static_cast<float>(op.rotation(i, l)) * static_cast<float>(rp(l, k));
        r(i, k) = c;
      }
    }
    get_symsymbr(r, t, text);
    if (stored(orbit, n, text)) continue;
    bool known = false;
    // An image that is a stored one plus a centring vector adds nothing: with (1/2,1/2,1/2), the
    // image 1/2,1/2,1/2 shifts to 0,0,0 and is dropped if that is stored.
    for (int32_t l = 2; l <= nlat && l <= max_centring && !known; ++l) {
      const Vec3f& c = spg.centring_vectors[static_cast<std::size_t>(l - 1)];
      Vec3f t2;
      for (int i = 1; i <= 3; ++i) t2(i) = cell_reduced(t(i) + c(i));
      get_symsymbr(r, t2, shifted);
      known = stored(orbit, n, shifted);
    }
    if (known) continue;
    if (n >= orbit.size()) break;
    n += 1;
    orbit(n) = rt::adjustl(text);
  }
}

void write_wyckoff(const Wyckoff_Info_Type& wyckoff, std::string_view name, std::optional<int32_t> unit,
                   std::optional<bool> sort) {
  const int32_t n = std::min(wyckoff.orbit_count, max_wyckoff_orbits);
  if (n <= 0) return;
  const int lun = unit.value_or(6);

  std::array<int32_t, max_wyckoff_orbits> idx{};
  for (int32_t i = 0; i < n; ++i) idx[static_cast<std::size_t>(i)] = i + 1;
  if (sort.has_value() && *sort) {
    std::array<int32_t, max_wyckoff_orbits> keys{};
    for (int32_t i = 0; i < n; ++i)
      keys[static_cast<std::size_t>(i)] = wyckoff.orbits[static_cast<std::size_t>(i)].position_count;
    klvr_math_general::sort_i(rt::View1<const int32_t>(keys.data(), n), n, rt::View1<int32_t>(idx.data(), n));
  }

  rt::write_record(lun, "");
  rt::write_record(lun, std::string(" => Special Wyckoff Positions for ") + std::string(rt::trim(name)));
  rt::write_record(lun, " ");
  rt::write_record(lun, "    Multp     Site        Representative Coordinates (centring translations excluded)");
  for (int32_t k = 1; k <= n; ++k) {
    // Places run backwards, 3, 2, 1 for n = 3. The letter follows the place, not the orbit's index
    // in the record, so sorting can change an orbit's letter.
    const int32_t place = n - k + 1;
    const Wyckoff_Orbit_Type& o =
        wyckoff.orbits[static_cast<std::size_t>(idx[static_cast<std::size_t>(place - 1)] - 1)];
    const std::string_view letter = wyckoff_letters.substr(static_cast<std::size_t>(place - 1), 1);
    const int32_t count = std::clamp(o.position_count, 0, max_orbit_positions);
    // Four positions give (4 + 2) / 3 = 2 rows; the second prints entries 4 to 6, so entries past
    // the count appear as they stand.
    const int32_t rows = (count + 2) / 3;
    for (int32_t r = 1; r <= rows; ++r) {
      const std::size_t first = static_cast<std::size_t>(3 * (r - 1));
      const std::string_view a = o.positions[first].view();
      const std::string_view b = o.positions[first + 1].view();
      const std::string_view c = o.positions[first + 2].view();
      if (r == 1)
        rt::write_formatted(lun, "(4x,i3,7x,a1,11x,t30,a,t50,a,t70,a)", rt::OutList(o.multiplicity, letter, a, b, c));
      else
        rt::write_formatted(lun, "(t30,a,t50,a,t70,a)", rt::OutList(a, b, c));
    }
    rt::write_record(lun, " ");
  }
}

}  // namespace klvr_crystallographic_symmetry
