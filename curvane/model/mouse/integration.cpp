/*
 * Integrates the curve on screen between two point indices, above a straight background through
 * two clicked heights. calcul_integration reads those heights from points 1 and 2 of the
 * supplementary curve Npat + 1, so they must be stored there before the call. It fills one
 * integration_t with the numbers, the window lines and the results-file line. The header and the
 * result lines reach the file through append_line, which reopens it for each append.
 */
#include "curvane/model/mouse/integration.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <utility>

#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/log_file.h"
#include "platform/runtime/format.h"

namespace curvane {

namespace {

// The squared deviation of point i, or zero when sigY has no such row or column, so a missing
// deviation adds nothing to the sum. Without sigma_arrays, column 1 serves whichever curve is
// asked for.
float variance(int i, int c) {
  if (sigY.rows() < i) return 0.0f;
  const int column = sigma_arrays ? c : 1;
  if (sigY.cols() < column) return 0.0f;
  const float s = sigY(i, column);
  return s * s;
}

std::string labelled(std::string_view label, std::string_view format, float v) {
  return std::string(label) + rt::fmt(format, v);
}

}  // namespace

integration_t calcul_integration(int& i1, int& i2) {
  const int c = num_file_on_screen;
  const int limits = Npat + 1;
  // The clicked points are swapped along with the indices; otherwise each height would belong to
  // the opposite limit and the background would slope the wrong way.
  if (i2 < i1) {
    std::swap(i1, i2);
    std::swap(X(1, limits), X(2, limits));
    std::swap(Y(1, limits), Y(2, limits));
  }
  integration_t r;
  r.i1 = i1;
  r.i2 = i2;
  const float x1 = X(i1, c), x2 = X(i2, c);
  const float h1 = Y(1, limits), h2 = Y(2, limits);
  // Limits at one abscissa: a flat background at the first clicked height.
  r.slope_defined = x2 != x1;
  // With x1 = 10, x2 = 20, h1 = 100 and h2 = 200, x = 15 gives 100 + 100 * 5 / 10 = 150.
  auto background = [&](float x) { return r.slope_defined ? h1 + (h2 - h1) * (x - x1) / (x2 - x1) : h1; };

  for (int i = i1 + 1; i <= i2; ++i) {
    const float d = X(i, c) - X(i - 1, c);
    // Ordinates 3 and 5, one unit apart over a background of 1, give 4 - 1 = 3. The whole interval
    // goes to P or N by its net sign, even where the data cross the background inside it. With i1
    // equal to i2 the loop does not run and the areas stay zero.
    const float a = d * ((Y(i - 1, c) + Y(i, c)) / 2.0f - (background(X(i - 1, c)) + background(X(i, c))) / 2.0f);
    r.A += a;
    (a >= 0.0f ? r.P : r.N) += a;
  }

  // The deviation of the area: each point's deviation weighted by its
  // trapezoid weight (half of each interval it closes), added in
  // quadrature; the background is the one clicked, a fixed line that adds
  // none.
  r.has_sigma = file_type.PEKRA;
  if (r.has_sigma) {
    double sum = 0.0;
    for (int i = i1; i <= i2; ++i) {
      const float left = i > i1 ? X(i, c) - X(i - 1, c) : 0.0f;
      const float right = i < i2 ? X(i + 1, c) - X(i, c) : 0.0f;
      // Abscissas 0, 1 and 3 give the weights 0.5, 1.5 and 1.
      const double w = (left + right) / 2.0;
      sum += w * w * variance(i, c);
    }
    r.sigma_A = static_cast<float>(std::sqrt(sum));
  }

  float net = 0.0f, moment = 0.0f;
  // Starting from the lowest float lets a zone of negative values find its own maximum.
  r.M = -std::numeric_limits<float>::max();
  float net_max = -std::numeric_limits<float>::max();
  for (int i = i1; i <= i2; ++i) {
    const float y = Y(i, c) - background(X(i, c));
    net += y;
    moment += y * X(i, c);
    r.M = std::max(r.M, Y(i, c));
    net_max = std::max(net_max, y);
  }
  r.centroid_defined = net != 0.0f;
  r.C = r.centroid_defined ? moment / net : 0.0f;
  // The integral breadth: the net area over the net maximum (the peak
  // above the background, as the area is).
  r.M_net = net_max;
  r.beta = r.M_net != 0.0f ? r.A / r.M_net : 0.0f;

  auto& l = r.lines;
  // This blank line puts the title at index 1, which integration_title_line relies on.
  l.emplace_back(" ");
  l.emplace_back(" INTEGRATION:");
  l.emplace_back(" ");
  l.push_back(labelled("   . low limit            = ", "(F12.4)", x1));
  l.push_back(labelled("   . up limit             = ", "(F12.4)", x2));
  // The background the integral took: the heights clicked at the limits.
  l.push_back(labelled("   . left background      = ", "(F12.4)", h1));
  l.push_back(labelled("   . right background     = ", "(F12.4)", r.slope_defined ? h2 : h1));
  if (!r.slope_defined) l.emplace_back("   . background slope     : undefined, both limits at one abscissa");
  l.push_back(labelled("   . integrated intensity = ", "(F12.2)", r.A));
  if (r.has_sigma) l.push_back(labelled("                        +/-", "(F12.2)", r.sigma_A));
  l.push_back(labelled("   . positive part        = ", "(F12.2)", r.P));
  l.push_back(labelled("   . negative part        = ", "(F12.2)", r.N));
  l.emplace_back(" ");
  if (r.centroid_defined)
    l.push_back(labelled("   . Centroid position    = ", "(F12.2)", r.C));
  else
    l.emplace_back("   . Centroid position    : undefined, the net sum is zero");
  l.emplace_back(" ");
  l.push_back(labelled("   . Max. of intensity    = ", "(F12.2)", r.M));
  l.emplace_back(" ");
  if (r.M_net != 0.0f)
    l.push_back(labelled("   . Estimated integral breath = ", "(F8.4)", r.beta));
  else
    l.emplace_back("   . Estimated integral breath = ********");
  if (log_file)
    for (const std::string& line : l) write_log_file(line);

  r.file_line = rt::fmt("(5F10.2,3F15.2)", x1, x2, r.C, h1, r.slope_defined ? h2 : h1, r.A, r.P, r.N);
  return r;
}

namespace {
// folder is joined to the file name as it stands, so it must already end with a separator.
bool append_line(const std::string& folder, std::string_view line) {
  std::ofstream out(folder + integration_file_name, std::ios::app);
  if (!out) return false;
  out << line << '\n';
  return static_cast<bool>(out);
}
}  // namespace

// Earlier results are kept, and a further start adds another header after them.
bool open_integration_file(const std::string& folder) { return append_line(folder, integration_file_header); }

bool append_integration_line(const std::string& folder, const integration_t& r) {
  return append_line(folder, r.file_line);
}

}  // namespace curvane
