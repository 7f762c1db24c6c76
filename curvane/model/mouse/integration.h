// The integration of a zone between two limits of the curve on screen:
// the area between the data and the straight background through the two
// clicked heights (trapezoids), its positive and negative parts, its
// standard deviation for data that carry deviations, the centroid, the
// highest ordinate and the integral breadth; the lines of the results
// window (also logged) and of the integration results file.
#pragma once

#include <string>
#include <vector>

namespace curvane {

struct integration_t {
  int i1 = 0, i2 = 0;
  float A = 0.0f, P = 0.0f, N = 0.0f, sigma_A = 0.0f;
  bool has_sigma = false;
  float C = 0.0f;
  bool centroid_defined = true;  // a net sum of zero leaves it undefined
  bool slope_defined = true;     // limits at one abscissa
  float M = 0.0f, beta = 0.0f;  // the greatest count; the net area over M_net
  float M_net = 0.0f;            // the greatest count above the background
  std::vector<std::string> lines;  // the window's, from its first blank line
  std::string file_line;
};

// The header of the integration results file.
inline constexpr char integration_file_header[] =
    "        Xlow       Xhigh    centroid     left BG  right BG   Integr. int.      pos. part      neg. part ";
inline constexpr char integration_file_name[] = "cvq_integration.int";
// The index of the window line drawn in red (" INTEGRATION:").
inline constexpr int integration_title_line = 1;

// The zone between points i1 and i2 (either order; they come back
// ascending, with the two clicked points of the supplementary curve kept
// with their limits) of curve num_file_on_screen. The lines are logged
// when the log is on.
integration_t calcul_integration(int& i1, int& i2);

// The results file opened for appending with its header, when the
// integration mode starts; false when it cannot be written.
bool open_integration_file(const std::string& folder);
// The results line appended to the results file; false when the file
// cannot be opened (the window and the log are written all the same).
bool append_integration_line(const std::string& folder, const integration_t& r);

}  // namespace curvane
