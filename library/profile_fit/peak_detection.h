// The automatic detection's locators, shared by the programs that search a
// profile for its peaks: on a cubic-spline grid of the profile with its
// smoothed first and second derivatives, the background points (the
// quietest point of each of a number of equal intervals) and the peaks
// (maxima and shoulders). The detection conditions and the working
// storage live here from one search to the next. Arrays are 1-based.
#pragma once

#include <span>

#include "platform/runtime/array.h"

namespace klvr_profile_fit {

// Detection conditions (set by the detection dialogs).
inline float peak_threshold = 0.02f;
inline float shoulder_threshold = 2.0f;
inline float bkg_threshold = 0.05f;

// The working storage from one search to the next: the background points
// (bx, by: nbg of them) and the candidates (px, py, pb), whose size is the
// room the locator has.
inline rt::Array1<float> auto_bx, auto_by, auto_px, auto_py, auto_pb;
inline int auto_nbg = 0;

// The peak and shoulder locator on the grid gx, gy with the smoothed first
// (d) and second (e) derivatives at 1..n: fills auto_px and auto_py with
// count candidates sorted by position, reading auto_bx(1..nbg). Stops at
// the room of auto_px and returns true when it did; with n < 8 (a range of
// fewer than five points) it finds nothing and reads nothing.
bool new_recherche_de_pics(rt::View1<const float> gx, rt::View1<const float> gy, rt::View1<const float> d,
                           rt::View1<const float> e, int n, int& count, int nbg);

// The lowest points of nb equal intervals of x(1..m) whose three slopes
// d1(2c - 2 .. 2c) on the grid vary by less than bkg_threshold times the
// largest slope change: into auto_bx, auto_by; count in nb, out nbg.
void recherche_du_bruit_de_fond(rt::View1<const float> x, rt::View1<const float> y, int m,
                                rt::View1<const float> d1, int n, int& count);

// Sorts the first n elements ascending by x with pairwise exchanges,
// carrying y (and z when given) along; nothing for n < 2.
void sort_points(std::span<float> x, std::span<float> y, int n, std::span<float> z = {});

}  // namespace klvr_profile_fit
