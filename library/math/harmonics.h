// Angular and radial functions of the multipole description of atomic
// densities: associated Legendre functions, real spherical harmonics (from
// polar angles in degrees or from a direction vector), the same with density
// normalisation, cubic harmonics K(l, j) and the K(l, j) allowed by each
// cubic point group, spherical Bessel functions by backward recurrence with
// their start-order estimators, and the radial integral of a Slater function
// times a spherical Bessel function.
//
// Harmonics, Legendre functions and the Slater integral are single
// precision; the spherical Bessel routines are double precision. Arguments
// outside a routine's domain give 0; only pikout_lj_cubic sets the error
// state.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "library/math/harmonics_tables.h"
#include "platform/runtime/array.h"

namespace klvr_harmonics {

// Error flag, set only by pikout_lj_cubic.
inline bool err_harmonics = false;
// Message of the last failure, 150 characters, blank-padded.
inline std::string err_harmonics_mess = std::string(150, ' ');

// Flag false, message all blanks.
void init_err_harmonics();

// P(l, m, x) with the factor (-1)^m; 0 when m < 0, m > l or |x| > 1.
float assoc_legendre(int32_t l, int32_t m, float x);

// Real spherical harmonic y(l, m, c) (p > 0) or y(l, m, s) (p <= 0) at the
// polar angle theta and azimuth phi, both in degrees.
float real_harmonic_angles(int32_t l, int32_t m, int32_t p, float theta, float phi);

// The same harmonic in the direction of u (normalised first unless its
// squared length is within 2e-5 of 1; 0 for a squared length <= 1e-5).
float real_harmonic_unitvec(int32_t l, int32_t m, int32_t p, const rt::Vec3<float>& u);

// real_harmonic_unitvec times its density-normalisation factor
// (0 unless 0 <= m <= l <= 10).
float density_harmonic_unitvec(int32_t l, int32_t m, int32_t p, const rt::Vec3<float>& u);

// Cubic harmonic K(l, j): j = 1 the first harmonic of a degree that has
// two, any other j the second. The angle form knows the degrees 0, 3, 4 and
// 6 to 10; the vector form also 12, 14, 16, 18 and 20. Other degrees give 0.
float cubic_harmonic_angles(int32_t l, int32_t j, float theta, float phi);
float cubic_harmonic_unitvec(int32_t l, int32_t j, const rt::Vec3<float>& u);

// The (l, j) allowed by the cubic point group "23", "m3", "432", "-43m" or
// "m3m": lj(1, i) = l, lj(2, i) = j for i = 1 to ncoef (lj is 2 x 11 at
// least). With lun present and > 0, a three-line report is written on that
// unit. An unknown group sets the error state and leaves lj and ncoef.
void pikout_lj_cubic(std::string_view point_group, rt::View2<int32_t> lj, int32_t& ncoef,
                     std::optional<int32_t> lun = std::nullopt);

// Integral over r from 0 to infinity of r^(n+2) exp(-alpha r) j_l(k r);
// 0 when n < -1, l < 0 or l > n + 1.
float slater_bessel_integral(int32_t n, int32_t l, float alpha, float k);

// j_k(x) in sj[k] and j_k'(x) in dj[k] for k = 0 to nm (nm = n unless the
// start order for 1e-200 is below n; then only the orders up to it are
// computed). sj and dj hold at least max(n, 1) + 1 elements, index 0 first;
// sj[1] is written also for n = 0.
void spherical_bessel_series(int32_t n, double x, int32_t& nm, std::span<double> sj, std::span<double> dj);

// 0.5*log10(6.28*n) - n*log10(1.36*x/n).
double bessel_envelope(int32_t n, double x);

// Order at which |j_n(x)| is about 10^(-mp).
int32_t bessel_start_order(double x, int32_t mp);

// Start order that gives mp significant digits for the orders up to n.
int32_t bessel_start_order_digits(double x, int32_t n, int32_t mp);

}  // namespace klvr_harmonics
