// The plane through three points: the frame whose third axis is the
// plane's normal, the plane the dialog's points define with its square
// window, and the 50 x 50 sampling of the density on it.
#pragma once

#include <array>
#include <string>

#include "programs/gdensel/model/map_view.h"

namespace gdensel {

inline constexpr int plane_points_per_side = 50;

// Cartesian (X, Y, Z) to the plane frame (u, v, h) and back, by the
// plane's angles: about z by phi, then about the new y by theta.
std::array<float, 3> to_plane_frame(const Plane_Section_Type& plane, const std::array<float, 3>& c);
std::array<float, 3> from_plane_frame(const Plane_Section_Type& plane, const std::array<float, 3>& p);

// The outcome of three points: a plane, or the information to show.
struct Plane_Outcome {
  bool accepted = false;
  std::string message;  // "" when accepted
};
// The three numbers of a dialog field, or (0, 0, 0) unless it holds
// exactly three.
std::array<float, 3> plane_point_of(const std::string& field);
// The plane through the fractional points p1, p2, p3 with a window of
// radius r (angstrom): angles, window, height, normal, the rewritten point
// texts and plane mode on; refused points leave plane and view as they
// were except the angles, which the command has cleared.
Plane_Outcome set_plane(const Fourier_Map_Type& map, Map_View_Type& view, Plane_Section_Type& plane,
                        const std::array<std::array<float, 3>, 3>& points, float radius);
// A point as its dialog text: three "(f12.4)" numbers trimmed, joined by
// three blanks, at most 40 characters.
std::string plane_point_text(const std::array<float, 3>& p);

// The section of the plane (trilinear in rho, summed over the slab of
// "Adding Layers" when it is on), 50 x 50, into view.section.
void sample_plane(const Fourier_Map_Type& map, Map_View_Type& view, const Plane_Section_Type& plane);
// The heights sample_plane takes: the plane alone, or the slab from its
// lower face upwards, at most 11.
std::vector<float> plane_heights(const Map_View_Type& view, const Plane_Section_Type& plane);

}  // namespace gdensel
