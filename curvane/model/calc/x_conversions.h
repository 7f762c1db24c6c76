// The X-axis conversions: each rewrites in place the abscissae of every
// displayed pattern (1 .. Npat + sup), the bounds of the excluded regions
// and the plot window from one scattering variable to another (2theta,
// time of flight, energy, Q, d, sin theta / lambda), each curve with its
// own wavelength or coefficient. Y, sigY and the order of the points are
// never touched; an inverting conversion leaves the abscissae descending.
// A wavelength or coefficient that is missing is asked through the
// calculation hooks; when none is given the routine stops, which wl or
// coef_p1 tells the caller.
//
// Domain rules: a sin theta beyond +-1 gives 180 degrees, a 2theta within
// 0.1 of 0 gives d = 99.0, a vanishing d gives 180 degrees, a Q or d
// within eps of 0 gives 99.0 when inverted one into the other, 2theta near
// 0 gives Q = 0. A bound or window limit that an inversion would make
// unbounded takes the largest finite abscissa of the converted curves on
// its side.
#pragma once

namespace curvane {

// 2theta in degrees of sin theta (180 for |sin theta| >= 1).
float bragg_get_2theta(float sin_theta);
void bragg_get_2theta(float sin_theta, float& twotheta);

void passage_2theta_q();
void passage_q_2theta();
void passage_2theta_d();
void passage_d_2theta();
void passage_energy_q();
void passage_q_energy();
void passage_energy_d_d_energy();
void passage_d_tof();
void passage_tof_d();
void passage_d_q_q_d();
void passage_q_stl();
void passage_stl_q();
void passage_stl_d_d_stl();

}  // namespace curvane
