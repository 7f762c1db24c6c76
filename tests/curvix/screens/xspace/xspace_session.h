// The main window of the drawing tests with what the x-space tests add:
// profiles built in the test with their constants, variances and
// background, a recorder of the boxes that come up, and the oracle of the
// maps (tests/curvix/screens/xspace/oracles/xspace_maps.py).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "curvix/model/xspace/xspace.h"
#include "tests/curvix/screens/plot/plot_session.h"
#include "tests/support/oracle.h"

namespace curvix_xspace_test {

using curvix_plot_test::add_profile;
using curvix_plot_test::Profile_Spec;

// A profile of abscissae x and ordinates y (variance y, background y/10),
// with the two constants of its scattering variable.
inline int add_pattern(const std::string& scat_var, std::vector<float> x, std::vector<float> y, float c1, float c2,
                       const std::string& filename = "test.dat") {
  Profile_Spec s;
  s.scat_var = scat_var;
  s.filename = filename;
  s.x = std::move(x);
  s.y = std::move(y);
  s.variance = s.y;
  const int k = add_profile(s);
  crv::Diffraction_Pattern& p = crv::profiles(k);
  p.wavelengths = {c1, c2, 0.0f};
  p.bgr = rt::Array1<float>(p.npts);
  for (int i = 1; i <= p.npts; ++i) p.bgr(i) = p.y(i) / 10.0f;
  p.alloc_bgr = p.has_bgr = true;
  return k;
}

// Values from a to b in n steps.
inline std::vector<float> range(float a, float b, int n) {
  std::vector<float> v;
  for (int i = 0; i < n; ++i) v.push_back(a + (b - a) * static_cast<float>(i) / static_cast<float>(n - 1));
  return v;
}

// The texts of the next n message boxes, each closed with OK.
struct Boxes {
  std::vector<std::string> texts;
  void expect(int n) {
    for (int i = 0; i < n; ++i)
      klvr_gui_test::on_next_modal([this](klvr_gui_test::Modal& m) {
        texts.push_back(m.text());
        m.press("OK");
      });
  }
};

// One line "map p1 p2 value" a request.
struct Oracle_Request {
  std::string map;
  float p1, p2, v;
};

inline std::vector<double> oracle(const std::vector<Oracle_Request>& requests) {
  std::string in;
  char b[160];
  for (const Oracle_Request& r : requests) {
    std::snprintf(b, sizeof b, "%s %.9g %.9g %.9g\n", r.map.c_str(), r.p1, r.p2, r.v);
    in += b;
  }
  const klvr_test::ProcessResult res = klvr_test::run_python("tests/curvix/screens/xspace/oracles/xspace_maps.py", {}, in);
  EXPECT_EQ(res.status, 0) << res.err;
  std::vector<double> out;
  std::istringstream s(res.out);
  for (std::string w; s >> w;) out.push_back(std::stod(w));
  EXPECT_EQ(out.size(), requests.size());
  return out;
}

class XspaceSession : public curvix_plot_test::PlotSession {};

}  // namespace curvix_xspace_test
