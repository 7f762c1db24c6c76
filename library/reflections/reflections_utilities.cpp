// Reflection records, the elementary functions on Miller indices, and the
// systematic absence, equivalence and multiplicity of reflections.
#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "library/reflections/reflections_utilities.h"
#include "library/reflections/reflections_utilities_internal.h"
#include "platform/runtime/error_state.h"

namespace klvr_reflections_utilities {

// ---------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------

void init_err_refl() { rt::clear_error(refl_error, refl_error_message); }

void init_reflist(Reflist_Type& list, std::optional<int32_t> n) {
  // Old items go and the count returns to 0 before n is examined, so a call without n leaves a
  // consistent empty list.
  list.items.release();
  list.n_items = 0;
  if (!n.has_value()) return;
  list.n_items = *n;
  if (*n <= 0) return;
  list.items.resize(*n, Reflist_Item_Type{});
}

// ---------------------------------------------------------------------------
// Elementary functions
// ---------------------------------------------------------------------------

Vec3i hr_i(const Vec3i& h, const Mat3i& r) {
  Vec3i g;
  // Index j of the image sums down column j of r, because h is a row vector. With rows (0,-1,0),
  // (1,0,0), (0,0,1), h = (1,2,3) gives (2,-1,3); summing along the rows would apply the transpose
  // and give (-2,1,3).
  for (int j = 1; j <= 3; ++j) g(j) = h(1) * r(1, j) + h(2) * r(2, j) + h(3) * r(3, j);
  return g;
}

Vec3f hr_r(const Vec3f& h, const Mat3i& r) {
  Vec3f g;
  for (int j = 1; j <= 3; ++j)
    g(j) = h(1) * static_cast<float>(r(1, j)) + h(2) * static_cast<float>(r(2, j)) + h(3) * static_cast<float>(r(3, j));
  return g;
}

float hs_r(const Vec3f& h, const Cell_Type& cell) {
  const auto& g = cell.GR;
  // The squared length 1/d² as a quadratic form. The metric is symmetric, so only its upper
  // triangle is read and the cross terms count twice. For a cubic cell of 5 angstrom, h = (2,0,0)
  // gives 4 * 0.04 = 0.16, and the half root below gives 0.2 = 1/(2 * 2.5).
  const float s2 = h(1) * h(1) * g(1, 1) + h(2) * h(2) * g(2, 2) + h(3) * h(3) * g(3, 3) +
                   2.0f * (h(1) * h(2) * g(1, 2) + h(1) * h(3) * g(1, 3) + h(2) * h(3) * g(2, 3));
  return 0.5f * std::sqrt(s2);
}

float hs_i(const Vec3i& h, const Cell_Type& cell) {
  return hs_r(Vec3f(static_cast<float>(h(1)), static_cast<float>(h(2)), static_cast<float>(h(3))), cell);
}

Vec3f unit_cart_hklr(const Vec3f& h, const Cell_Type& cell) {
  Vec3f u;
  // The reciprocal metric turns the indices into components along the direct cell axes, the form
  // that Cr_Orth_cel then takes to Cartesian axes. The two products cannot be swapped.
  for (int i = 1; i <= 3; ++i) u(i) = cell.GR(i, 1) * h(1) + cell.GR(i, 2) * h(2) + cell.GR(i, 3) * h(3);
  Vec3f v;
  for (int i = 1; i <= 3; ++i)
    v(i) = cell.Cr_Orth_cel(i, 1) * u(1) + cell.Cr_Orth_cel(i, 2) * u(2) + cell.Cr_Orth_cel(i, 3) * u(3);
  const float norm = std::sqrt(v(1) * v(1) + v(2) * v(2) + v(3) * v(3));
  // This test must stay ahead of the divisions, which would otherwise compute 0/0 and return NaN
  // components.
  if (norm <= 0.0f) return Vec3f(0.0f, 0.0f, 0.0f);  // h = 0 has no direction
  return Vec3f(v(1) / norm, v(2) / norm, v(3) / norm);
}

Vec3f unit_cart_hkli(const Vec3i& h, const Cell_Type& cell) {
  return unit_cart_hklr(Vec3f(static_cast<float>(h(1)), static_cast<float>(h(2)), static_cast<float>(h(3))), cell);
}

bool hkl_equali(const Vec3i& h1, const Vec3i& h2) { return h1 == h2; }

bool hkl_equalr(const Vec3f& h1, const Vec3f& h2) {
  for (int i = 1; i <= 3; ++i)
    if (std::fabs(h1(i) - h2(i)) > hkl_tolerance) return false;
  return true;
}

namespace {

// (phase - 360 h.t + 3600) modulo 360, in double precision.
template <class T>
float shifted_phase(const rt::Vec3<T>& h, float phase, const Symop_Type& op) {
  const double ht = static_cast<double>(op.translation(1)) * static_cast<double>(h(1)) +
                    static_cast<double>(op.translation(2)) * static_cast<double>(h(2)) +
                    static_cast<double>(op.translation(3)) * static_cast<double>(h(3));
  // fmod keeps the sign of its first argument, so 3600, ten full turns, is added to lift
  // moderately negative sums above zero without changing the angle. Phase 30 with h.t = 1.5 gives
  // 30 - 540 + 3600 = 3090, hence 210.
  return static_cast<float>(std::fmod(static_cast<double>(phase) - 360.0 * ht + 3600.0, 360.0));
}

}  // namespace

void hkl_rpi(const Vec3i& h, float phase, const Symop_Type& op, Vec3i& g, float& phase_g) {
  // The phase below is computed from the original h after g has been written, so g must not be the
  // same object as h.
  g = hr_i(h, op.rotation);
  phase_g = shifted_phase(h, phase, op);
}

void hkl_rpr(const Vec3f& h, float phase, const Symop_Type& op, Vec3f& g, float& phase_g) {
  g = hr_r(h, op.rotation);
  phase_g = shifted_phase(h, phase, op);
}

// ---------------------------------------------------------------------------
// Absence
// ---------------------------------------------------------------------------

namespace {

// These overloads let the templates below serve both index types: integers compare exactly, real
// indices within hkl_tolerance.
bool same(const Vec3i& a, const Vec3i& b) { return a == b; }
bool same(const Vec3f& a, const Vec3f& b) { return hkl_equalr(a, b); }
bool opposite(const Vec3i& a, const Vec3i& b) { return a(1) == -b(1) && a(2) == -b(2) && a(3) == -b(3); }
bool opposite(const Vec3f& a, const Vec3f& b) {
  for (int i = 1; i <= 3; ++i)
    if (std::fabs(a(i) + b(i)) > hkl_tolerance) return false;
  return true;
}
Vec3i image(const Vec3i& h, const Mat3i& r) { return hr_i(h, r); }
Vec3f image(const Vec3f& h, const Mat3i& r) { return hr_r(h, r); }
template <class T>
rt::Vec3<T> negated(const rt::Vec3<T>& a) {
  return rt::Vec3<T>(-a(1), -a(2), -a(3));
}

// One operator that maps h onto itself with a fractional h.t is enough. For a screw axis (-x,
// y+1/2, -z), (0,3,0) is unchanged with h.t = 1.5 and is absent, while (0,2,0) gives 1 and passes
// this operator. A pure centring translation has the identity rotation, so it tests every h.
template <class T>
bool absent(const rt::Vec3<T>& h, const Spg_Type& spg) {
  const float hf1 = static_cast<float>(h(1)), hf2 = static_cast<float>(h(2)), hf3 = static_cast<float>(h(3));
  const int n = std::min(spg.multiplicity, klvr_crystallographic_symmetry::max_operators);
  for (int i = 1; i <= n; ++i) {
    const auto& op = spg.operators[static_cast<std::size_t>(i - 1)];
    if (!same(image(h, op.rotation), h)) continue;
    const float x = (op.translation(1) * hf1 + op.translation(2) * hf2) + op.translation(3) * hf3;
    // Compared with the nearest integer under a tolerance, since translations such as 1/3 are not
    // exact in single precision.
    if (std::fabs(x - std::round(x)) > hkl_tolerance) return true;
  }
  return false;
}

// The rotations that act on indices: the reduced operators, and their
// negatives in a centric group wherever its centre lies. The inversion
// images are formed here instead of being read from the record, so that
// the test does not depend on where the record keeps them.
int reduced_operators(const Spg_Type& spg) {
  return std::max(0, std::min(spg.reduced_count, klvr_crystallographic_symmetry::max_operators));
}
bool centric(const Spg_Type& spg) { return spg.centre_code == 0 || spg.centre_code == 2; }

template <class T>
bool equivalent(const rt::Vec3<T>& h1, const rt::Vec3<T>& h2, const Spg_Type& spg, bool friedel) {
  const bool mates = friedel || centric(spg);
  // The reduced operators suffice here because centring copies repeat the same rotations and only
  // translations differ.
  const int n = reduced_operators(spg);
  for (int i = 1; i <= n; ++i) {
    const auto g = image(h1, spg.operators[static_cast<std::size_t>(i - 1)].rotation);
    if (same(h2, g)) return true;
    if (mates && opposite(h2, g)) return true;
  }
  return false;
}

// Distinct images of h under the reduced rotations, h first. With
// modulo_mates an image equal to the negative of a listed one is not new.
template <class T>
void distinct_images(const rt::Vec3<T>& h, const Spg_Type& spg, bool modulo_mates, std::vector<rt::Vec3<T>>& out) {
  // Callers pass a buffer that is reused between calls, so earlier images must be dropped first.
  out.clear();
  out.push_back(h);
  const int n = reduced_operators(spg);
  // Starts at 2 because h itself is already listed: operator 1 is taken to be the identity, and
  // its image is never computed.
  for (int j = 2; j <= n; ++j) {
    const auto g = image(h, spg.operators[static_cast<std::size_t>(j - 1)].rotation);
    bool known = false;
    for (const auto& e : out)
      if (same(g, e) || (modulo_mates && opposite(g, e))) {
        known = true;
        break;
      }
    if (!known) out.push_back(g);
  }
}

template <class T>
int32_t multiplicity(const rt::Vec3<T>& h, const Spg_Type& spg, bool friedel) {
  // Kept per thread to reuse its memory from call to call; no result is carried over.
  thread_local std::vector<rt::Vec3<T>> images;
  const bool mates = friedel || centric(spg);
  distinct_images(h, spg, mates, images);
  const auto m = static_cast<int32_t>(images.size());
  // Each listed image stands for a pair when mates count. With the rotations of 222, (0,0,1) has
  // images (0,0,1) and (0,0,-1): these merge into one with mates, giving 2 * 1 = 2, and stay two
  // without. Doubling without that merging would give 4.
  return mates ? 2 * m : m;
}

template <class T>
void equivalents(const rt::Vec3<T>& h, const Spg_Type& spg, bool friedel, int32_t& mult, rt::View1<rt::Vec3<T>> list) {
  thread_local std::vector<rt::Vec3<T>> images;
  const bool mates = friedel || centric(spg);
  distinct_images(h, spg, mates, images);
  const auto m = static_cast<int32_t>(images.size());
  mult = mates ? 2 * m : m;
  assert(list.size() >= mult);
  // mult keeps the full count whatever the list size; the loops below are bounded by room as well,
  // so no write passes the end of the list even where assert is compiled out.
  const int room = list.size();
  // h is no longer read from here on, so it may itself be an element of list.
  for (int i = 1; i <= room; ++i) list(i) = rt::Vec3<T>();
  for (int i = 1; i <= m && i <= room; ++i) list(i) = images[static_cast<std::size_t>(i - 1)];
  // The mate of list(i) sits at list(m + i). Two images with m = 2 fill elements 1 and 2, their
  // negatives 3 and 4.
  if (mates)
    for (int i = 1; i <= m && m + i <= room; ++i) list(m + i) = negated(images[static_cast<std::size_t>(i - 1)]);
}

}  // namespace

bool hkl_absenti(const Vec3i& h, const Spg_Type& spg) { return absent(h, spg); }
bool hkl_absentr(const Vec3f& h, const Spg_Type& spg) { return absent(h, spg); }

bool hkl_equivi(const Vec3i& h1, const Vec3i& h2, const Spg_Type& spg, std::optional<bool> friedel) {
  return equivalent(h1, h2, spg, friedel.value_or(false));
}
bool hkl_equivr(const Vec3f& h1, const Vec3f& h2, const Spg_Type& spg, std::optional<bool> friedel) {
  return equivalent(h1, h2, spg, friedel.value_or(false));
}

int32_t hkl_multi(const Vec3i& h, const Spg_Type& spg, bool friedel) { return multiplicity(h, spg, friedel); }
// Images that agree within the tolerance in each component count once, so rounding in the products
// does not inflate the result.
int32_t hkl_multr(const Vec3f& h, const Spg_Type& spg, bool friedel) { return multiplicity(h, spg, friedel); }

void hkl_equiv_listi(const Vec3i& h, const Spg_Type& spg, bool friedel, int32_t& mult, rt::View1<Vec3i> list) {
  equivalents(h, spg, friedel, mult, list);
}
void hkl_equiv_listr(const Vec3f& h, const Spg_Type& spg, bool friedel, int32_t& mult, rt::View1<Vec3f> list) {
  equivalents(h, spg, friedel, mult, list);
}

}  // namespace klvr_reflections_utilities
