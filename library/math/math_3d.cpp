// Module state and coordinate conversions of klvr_math_3d.
#include <cmath>

#include "library/math/constants.h"
#include "library/math/math_3d.h"
#include "platform/runtime/error_state.h"
#include "platform/runtime/ftext.h"

namespace klvr_math_3d {

void init_err_math3d() { rt::clear_error(err_math3d, err_math3d_mess); }

void set_eps(float neweps) { eps = neweps; }

// The literal repeats the initialiser of eps in math_3d.h; the two have to stay equal for this to
// restore the starting state.
void set_eps_default() { eps = 1.0e-5f; }

namespace {

// The empty test comes first because mode[0] may not be read from an empty view, which is what the
// wrappers pass by default.
bool degrees(std::string_view mode) { return !mode.empty() && (mode[0] == 'D' || mode[0] == 'd'); }

// Angle conversions: the product is formed in double and converted to T.
template <class T>
T to_rad(T a) {
  return static_cast<T>(static_cast<double>(a) * klvr_constants::to_rad);
}
template <class T>
T to_deg(T a) {
  return static_cast<T>(static_cast<double>(a) * klvr_constants::to_deg);
}

}  // namespace

template <class T>
void get_cart_from_cylin(T rho, T phi, T zeta, rt::Vec3<T>& xo, std::string_view mode) {
  if (degrees(mode)) phi = to_rad(phi);
  xo = rt::Vec3<T>(rho * std::cos(phi), rho * std::sin(phi), zeta);
}

template <class T>
void get_cylindr_coord(const rt::Vec3<T>& xo, T& rho, T& phi, T& zeta, std::string_view mode) {
  const T x = xo(1), y = xo(2);
  zeta = xo(3);
  rho = std::sqrt(x * x + y * y);
  const T e = static_cast<T>(eps);
  // The test is on x and y separately, so a point at (0.000005, 0, 1) gets azimuth 0 but keeps its
  // small rho.
  if (std::abs(y) > e || std::abs(x) > e) {
    phi = std::atan2(y, x);
  } else {
    phi = T(0);
  }
  // atan2 gives the azimuth between -pi and pi, so (0, -1, 0) comes out as -90 degrees, not 270.
  if (degrees(mode)) phi = to_deg(phi);
}

template <class T>
void get_cart_from_spher(T r, T theta, T phi, rt::Vec3<T>& xo, std::string_view mode) {
  if (degrees(mode)) {
    theta = to_rad(theta);
    phi = to_rad(phi);
  }
  xo = rt::Vec3<T>(r * std::sin(theta) * std::cos(phi), r * std::sin(theta) * std::sin(phi), r * std::cos(theta));
}

template <class T>
void get_spheric_coord(const rt::Vec3<T>& xo, T& r, T& theta, T& phi, std::string_view mode) {
  const T x = xo(1), y = xo(2), z = xo(3);
  r = std::sqrt(x * x + y * y + z * z);
  // The zero vector has no direction and takes the else branch with both angles 0; a NaN length
  // fails this test too.
  if (r > T(0)) {
    T q = z / r;
    // Rounding can leave z / r just outside -1 to 1, where acos would return NaN.
    if (q < T(-1)) q = T(-1);
    if (q > T(1)) q = T(1);
    theta = std::acos(q);
    const T e = static_cast<T>(eps);
    // On the z axis (theta 0 or pi) the azimuth is 0; pi is compared in
    // double precision in both members.
    if (std::abs(theta) < e || std::abs(static_cast<double>(theta) - klvr_constants::pi) < static_cast<double>(eps)) {
      phi = T(0);
    } else {
      phi = std::atan2(y, x);
    }
  } else {
    theta = T(0);
    phi = T(0);
  }
  // Conversion comes last, because the axis test above compares theta in radians with 0 and pi.
  if (degrees(mode)) {
    theta = to_deg(theta);
    phi = to_deg(phi);
  }
}

// The header only declares these templates, so a further element type needs its own instantiation
// here or its callers do not link.
template void get_cart_from_cylin<float>(float, float, float, rt::Vec3<float>&, std::string_view);
template void get_cart_from_cylin<double>(double, double, double, rt::Vec3<double>&, std::string_view);
template void get_cylindr_coord<float>(const rt::Vec3<float>&, float&, float&, float&, std::string_view);
template void get_cylindr_coord<double>(const rt::Vec3<double>&, double&, double&, double&, std::string_view);
template void get_cart_from_spher<float>(float, float, float, rt::Vec3<float>&, std::string_view);
template void get_cart_from_spher<double>(double, double, double, rt::Vec3<double>&, std::string_view);
template void get_spheric_coord<float>(const rt::Vec3<float>&, float&, float&, float&, std::string_view);
template void get_spheric_coord<double>(const rt::Vec3<double>&, double&, double&, double&, std::string_view);

}  // namespace klvr_math_3d
