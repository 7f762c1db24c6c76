// Mathematical constants shared by the modules of the library, in double
// precision and, with the _sp suffix, rounded once to single precision.
#pragma once

namespace klvr_constants {

inline constexpr double pi = 3.14159265358979323846;
inline constexpr double two_pi = 2.0 * pi;
inline constexpr double four_pi = 4.0 * pi;
inline constexpr double half_pi = 0.5 * pi;
inline constexpr double to_rad = pi / 180.0;  // degrees to radians
inline constexpr double to_deg = 180.0 / pi;  // radians to degrees
inline constexpr double one_over_pi = 1.0 / pi;
inline constexpr double two_over_pi = 2.0 / pi;

inline constexpr float pi_sp = static_cast<float>(pi);
inline constexpr float two_pi_sp = static_cast<float>(two_pi);
inline constexpr float half_pi_sp = static_cast<float>(half_pi);
inline constexpr float to_rad_sp = static_cast<float>(to_rad);
inline constexpr float to_deg_sp = static_cast<float>(to_deg);

}  // namespace klvr_constants
