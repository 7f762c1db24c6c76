// The listings of the first Marquardt form, character by character against
// golden files written by tests/library/lsq/golden/make_listing_goldens.f90
// from the layouts; the second form writes the same listings on the same
// fits. The runs share the module state in the order of the goldens.
// ctest-labels: golden
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "tests/library/lsq/lsq_test_support.h"

using namespace klvr_lsq_test;  // NOLINT

namespace {

constexpr std::array<float, 10> kNoise{0.3f, -0.2f, 0.1f, 0.4f, -0.5f, 0.2f, -0.1f, -0.3f, 0.5f, -0.4f};

// Ten points of a quadratic with a little noise, weights 1/y.
struct Quadratic {
  std::vector<float> x, y, w, yc;
  Quadratic() {
    for (int i = 1; i <= 10; ++i) {
      const float xi = static_cast<float>(i);
      x.push_back(xi);
      y.push_back(12.0f + 1.5f * xi + 0.25f * xi * xi + kNoise[static_cast<std::size_t>(i - 1)]);
      w.push_back(1.0f / y.back());
    }
    yc.assign(10, 0.0f);
  }
};

// The quadratic in P1..P3; P4 has no effect. wrong_sign: the derivatives
// with the wrong sign.
Curve quadratic(bool wrong_sign) {
  return [wrong_sign](float x, const std::vector<float>& p, std::vector<float>* d) {
    if (d) {
      *d = {1.0f, x, x * x, 0.0f};
      if (wrong_sign)
        for (float& v : *d) v = -v;
    }
    return p[0] + p[1] * x + p[2] * x * x;
  };
}

struct FitRun {
  std::vector<float> start;
  std::vector<int> fixed;
  int max_cycles;
  bool wrong_sign = false;
  bool box = false;
  bool long_names = false;
};

std::unique_ptr<lsq::Lsq_Params_Type> params_for(const FitRun& r) {
  auto p = params_of(r.start, r.fixed);
  if (r.long_names) {
    p->par_name[1] = "Linear slope of the background line";
    p->par_name[3] = "Parameter without any effect on the model";
  }
  return p;
}

lsq::Lsq_Setup_Type setup_for(const FitRun& r) {
  lsq::Lsq_Setup_Type s;
  s.max_cycles = r.max_cycles;
  s.use_box = r.box;
  s.box_percent = r.box ? 10.0f : 0.0f;
  return s;
}

std::string fit_v1(const FitRun& r, const std::string& file) {
  Quadratic q;
  auto p = params_for(r);
  lsq::Lsq_Setup_Type s = setup_for(r);
  std::vector<std::string> lines(60, std::string(132, ' '));
  float chi2 = 0.0f;
  return on_unit(file, [&](int u) {
    lsq::marquardt_fit_v1(point_model(quadratic(r.wrong_sign), *p), cview(q.x), cview(q.y), view(q.w), view(q.yc), 10,
                          s, *p, u, chi2, rt::View1<std::string>(lines.data(), 60));
  });
}

std::string fit_v2(const FitRun& r, const std::string& file) {
  Quadratic q;
  auto p = params_for(r);
  lsq::Lsq_Setup_Type s = setup_for(r);
  lsq::Lsq_Points_Type pts = points_of(q.x, q.y, q.w);
  std::vector<std::string> lines(60, std::string(132, ' '));
  float chi2 = 0.0f;
  return on_unit(file, [&](int u) {
    lsq::marquardt_fit_v2(state_model(quadratic(r.wrong_sign)), pts, s, *p, u, chi2,
                          rt::View1<std::string>(lines.data(), 60));
  });
}

// The final listing alone over a correlation matrix set by hand (unit
// curvature: the correlations are 100 times the off-diagonal elements).
void correlation_state(int nf, const std::vector<std::array<float, 3>>& off) {
  lsq::ensure_lsq_matrices();
  for (int i = 1; i <= nf; ++i)
    for (int j = 1; j <= nf; ++j) {
      lsq::curvature(i, j) = i == j ? 1.0f : 0.0f;
      lsq::scaled_matrix(i, j) = i == j ? 1.0f : 0.0f;
    }
  for (const auto& e : off) {
    const int i = static_cast<int>(e[0]), j = static_cast<int>(e[1]);
    lsq::scaled_matrix(i, j) = lsq::scaled_matrix(j, i) = e[2];
  }
}

TEST(MarquardtListing, FitsAndFinalListingsMatchTheGoldens) {
  const std::vector<std::pair<std::string, FitRun>> runs{
      {"singular.lst", {{10.0f, 1.0f, 0.2f, 7.0f}, {}, 5}},
      {"converged.lst", {{10.0f, 1.0f, 0.2f, 7.0f}, {4}, 20, false, false, true}},
      {"noconv.lst", {{10.0f, 1.0f, 0.2f, 7.0f}, {4}, 5, true}},
      {"box.lst", {{1.0f, 1.0f, 1.0f, 7.0f}, {4}, 3, false, true}},
      {"zero.lst", {{10.0f, 1.0f, 0.2f, 7.0f}, {4}, 0}},
  };
  for (const auto& [name, run] : runs) EXPECT_EQ(fit_v1(run, name), golden(name)) << name;

  Quadratic q;
  for (int i = 0; i < 10; ++i)
    q.yc[static_cast<std::size_t>(i)] = q.y[static_cast<std::size_t>(i)] - kNoise[static_cast<std::size_t>(i)];
  auto p = params_of({1.0f, 2.0f, 3.0f, 4.0f});
  p->par_name[2] = "A third parameter with a long name";
  lsq::Lsq_Setup_Type s;
  s.n_free = 4;
  for (int i = 1; i <= 4; ++i) lsq::free_names(i) = p->par_name[static_cast<std::size_t>(i - 1)].view();
  const std::vector<std::array<float, 3>> off{{1, 2, 0.5f}, {1, 3, -0.95f}, {2, 3, 0.8f}, {2, 4, 0.6f}, {3, 4, 1.0f}};
  auto final_listing = [&](const std::string& file, bool points) {
    return on_unit(file, [&](int u) {
      lsq::info_lsq_output(1.25f, 0.0f, 10, cview(q.x), cview(q.y), cview(q.yc), cview(q.w), u, s, *p, points);
    });
  };
  correlation_state(4, off);
  EXPECT_EQ(final_listing("corr50.lst", true), golden("corr50.lst"));
  EXPECT_EQ(klvr_test::read_file("LM_fit.xy"), golden("LM_fit.xy"));
  correlation_state(4, off);
  s.corr_threshold = 100;
  EXPECT_EQ(final_listing("corr100.lst", false), golden("corr100.lst"));

  s.corr_threshold = 50;
  p = params_of({1.0f, 2.0f, 3.0f, 4.0f}, {1, 3, 4});
  s.n_free = 1;
  lsq::free_names(1) = p->par_name[1].view();
  lsq::curvature(1, 1) = 4.0f;
  lsq::scaled_matrix(1, 1) = 0.5f;
  EXPECT_EQ(final_listing("corr1.lst", false), golden("corr1.lst"));
}

// The listing of a Levenberg-Marquardt fit over a normal matrix and
// inverse set by hand: five parameters, the third fixed, correlations R
// scaled by the curvature's diagonal so that the listing finds R again.
TEST(LmListing, MatchesTheGoldens) {
  struct Case {
    const char* file;
    int threshold;
    float chi2;
  } cases[] = {{"lm50.lst", 50, 2.5f}, {"lm80.lst", 80, 2.5f}, {"lm100.lst", 100, 123456.0f}};
  for (const auto& c : cases) {
    auto p = params_of({1.5f, -2.25f, 3.0f, 0.125f, 40.0f}, {3});
    p->par_name[3] = "Fourth parameter with a name of forty ch";
    const float sig[5] = {0.01f, 0.2f, 0.0f, 0.003f, 1.5f};
    for (int k = 0; k < 5; ++k) p->sigma[static_cast<std::size_t>(k)] = sig[k];
    lsq::Lsq_Setup_Type s;
    s.n_free = 4;
    s.corr_threshold = c.threshold;
    const int named[4] = {0, 1, 3, 4};
    for (int k = 1; k <= 4; ++k) lsq::free_names(k) = p->par_name[static_cast<std::size_t>(named[k - 1])].view();
    const float cd[4] = {4.0f, 1.0f, 9.0f, 16.0f};
    float r[4][4] = {};
    for (int a = 0; a < 4; ++a) r[a][a] = 1.0f;
    r[0][1] = 0.5f;
    r[0][2] = -0.99f;
    r[1][2] = 0.75f;
    r[1][3] = 0.51f;
    r[2][3] = 0.3f;
    lsq::ensure_lsq_matrices();
    for (int a = 1; a <= 4; ++a)
      for (int b = 1; b <= 4; ++b) lsq::curvature(a, b) = a == b ? cd[a - 1] : 0.0f;
    for (int a = 1; a <= 4; ++a)
      for (int b = a; b <= 4; ++b) {
        lsq::scaled_matrix(a, b) = r[a - 1][b - 1] * std::sqrt(cd[a - 1] * cd[b - 1]);
        lsq::scaled_matrix(b, a) = lsq::scaled_matrix(a, b);
      }
    EXPECT_EQ(on_unit(c.file, [&](int u) { lsq::info_lsq_lm(c.chi2, u, s, *p); }), golden(c.file)) << c.file;
  }
}

// The second form runs the same arithmetic on the same fits: its listings
// are those of the first, except the opening line of the failure block.
TEST(MarquardtListing, SecondFormWritesTheSameListings) {
  const std::vector<std::pair<std::string, FitRun>> runs{
      {"converged.lst", {{10.0f, 1.0f, 0.2f, 7.0f}, {4}, 20, false, false, true}},
      {"box.lst", {{1.0f, 1.0f, 1.0f, 7.0f}, {4}, 3, false, true}},
      {"zero.lst", {{10.0f, 1.0f, 0.2f, 7.0f}, {4}, 0}},
  };
  for (const auto& [name, run] : runs) EXPECT_EQ(fit_v2(run, "v2_" + name), golden(name)) << name;
}

}  // namespace
