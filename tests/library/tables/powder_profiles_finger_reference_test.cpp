// The axial-divergence profile against the model's own oracle (Python,
// from the model's equations) and the fast form against the straightforward
// evaluation of the same quadrature.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "library/tables/powder_profiles_finger.h"
#include "platform/runtime/quotient.h"
#include "tests/library/tables/prof_val_test_util.h"
#include "tests/library/tables/scatt_oracle.h"

namespace pf = klvr_powderprofiles_finger;

namespace {

using prof_val_test::last_setup;
using prof_val_test::Out;
using prof_val_test::prof;

class ProfValReference : public ::testing::Test {
 protected:
  void SetUp() override {
    pf::init_prof_val();
    pf::prof_val_clear_cache();
  }
};

}  // namespace

// --------------------------------------- against the model's own oracle

namespace {

// The profile of the model, from its equations (oracles/scatt_axial_profile.py,
// dense quadrature over h in double), against prof_val on a table of
// reflections: the profile within 1e-3 of its maximum, its centroid within
// 0.001 degrees, the S and D derivatives within 1% of their largest size
// (central differences of the oracle). The table holds the cases the
// former quadrature got wrong: tails above 90 degrees (always six nodes),
// short tails and narrow peaks (the 1/sqrt edge at 2theta0 and the nodes
// next to it formed in single precision), 89.99 to 90.004 degrees (no S, D
// derivatives), and the S, D derivatives everywhere (their normalisation
// mixed the quadrature with the exact integral).
struct Oracle_Table {
  std::vector<float> angles;
  std::vector<std::array<float, 2>> heights;  // S, D
  std::vector<float> gammas, etas;
};

void check_against_oracle(const Oracle_Table& table) {
  struct Case {
    float eta, gamma, s, d, twoth0;
    std::vector<float> grid, dgrid;
  };
  std::vector<Case> cases;
  std::ostringstream in;
  in.precision(9);
  for (const float t0 : table.angles) {
    for (const auto& sd : table.heights) {
      for (const float gamma : table.gammas) {
        for (const float eta : table.etas) {
          Case c{eta, gamma, sd[0], sd[1], t0, {}, {}};
          prof(eta, gamma, c.s, c.d, t0, t0);
          const float tmin = last_setup().twophi_min;
          const float lo = std::min(t0, tmin) - 6.0f * gamma, hi = std::max(t0, tmin) + 6.0f * gamma;
          const int n = static_cast<int>((hi - lo) / (gamma / 4.0f)) + 1;
          for (int i = 0; i < n; ++i)
            c.grid.push_back(lo + (hi - lo) * static_cast<float>(i) / static_cast<float>(n - 1));
          for (int i = 0; i < n; i += std::max(1, n / 24)) c.dgrid.push_back(c.grid[static_cast<std::size_t>(i)]);
          for (const char mode : {'P', 'D'}) {
            in << mode << ' ' << eta << ' ' << gamma << ' ' << c.s << ' ' << c.d << ' ' << t0;
            for (const float x : mode == 'P' ? c.grid : c.dgrid) in << ' ' << x;
            in << '\n';
          }
          cases.push_back(std::move(c));
        }
      }
    }
  }
  const klvr_test::ProcessResult r =
      klvr_test::run_python("tests/library/tables/oracles/scatt_axial_profile.py", {}, in.str());
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = scatt_oracle::lines(r.out);
  ASSERT_EQ(lines.size(), 2 * cases.size());
  // the largest error of each kind, as a fraction of its tolerance
  double worst[3] = {};
  std::string worst_case[3];
  const auto note = [&](int kind, double fraction, const std::string& label) {
    if (fraction > worst[kind]) {
      worst[kind] = fraction;
      worst_case[kind] = label;
    }
  };
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const Case& c = cases[k];
    std::ostringstream label;
    label << "2theta0 " << c.twoth0 << " S " << c.s << " D " << c.d << " gamma " << c.gamma << " eta " << c.eta;
    std::istringstream pl(lines[2 * k]), dl(lines[2 * k + 1]);
    double maxp = 0, err = 0, m0 = 0, m1 = 0, o0 = 0, o1 = 0;
    for (const float x : c.grid) {
      double ref;
      pl >> ref;
      const double p = prof(c.eta, c.gamma, c.s, c.d, x, c.twoth0).p;
      maxp = std::max(maxp, ref);
      err = std::max(err, std::fabs(p - ref));
      m0 += p;
      m1 += p * x;
      o0 += ref;
      o1 += ref * x;
    }
    ASSERT_TRUE(pl) << label.str();
    EXPECT_LT(err, 1e-3 * maxp) << label.str();
    EXPECT_NEAR(m1 / m0, o1 / o0, 1e-3) << label.str();
    note(0, err / (1e-3 * maxp), label.str());
    note(1, std::fabs(m1 / m0 - o1 / o0) / 1e-3, label.str());
    double maxs = 0, maxd = 0, errs = 0, errd = 0;
    for (const float x : c.dgrid) {
      double p, ds, dd;
      dl >> p >> ds >> dd;
      const Out o = prof(c.eta, c.gamma, c.s, c.d, x, c.twoth0);
      maxs = std::max(maxs, std::fabs(ds));
      maxd = std::max(maxd, std::fabs(dd));
      errs = std::max(errs, std::fabs(o.ds - ds));
      errd = std::max(errd, std::fabs(o.dd - dd));
    }
    ASSERT_TRUE(dl) << label.str();
    EXPECT_LE(errs, 0.01 * maxs + 1e-6 * maxp) << label.str();
    EXPECT_LE(errd, 0.01 * maxd + 1e-6 * maxp) << label.str();
    note(2, std::max(errs / (0.01 * maxs + 1e-6 * maxp), errd / (0.01 * maxd + 1e-6 * maxp)), label.str());
  }
  const char* kinds[3] = {"profile", "centroid", "S, D derivatives"};
  for (int i = 0; i < 3; ++i)
    std::cout << "largest " << kinds[i] << " error " << worst[i] << " of its tolerance (" << worst_case[i] << ")\n";
}

}  // namespace

TEST_F(ProfValReference, AgreesWithTheModelNarrowPeaks) {
  check_against_oracle({{10, 20, 30, 45, 60, 89, 89.99f, 90, 90.004f, 91, 120, 150, 170},
                        {{0.01f, 0.01f}, {0.03f, 0.03f}, {0.07f, 0.07f}, {0.02f, 0.06f}},
                        {0.05f},
                        {0.0f, 0.5f}});
}
TEST_F(ProfValReference, AgreesWithTheModelWidePeaks) {
  check_against_oracle({{10, 20, 30, 45, 60, 89, 89.99f, 90, 90.004f, 91, 120, 150, 170},
                        {{0.01f, 0.01f}, {0.03f, 0.03f}, {0.07f, 0.07f}, {0.02f, 0.06f}},
                        {0.3f},
                        {0.0f, 0.5f}});
}

// The edges of what real data give: widths 0.02 to 1 degree, heights up to
// 0.1, 2theta0 from 5 to 175 degrees. They hold the nodes per width of the
// peak to what keeps the tolerances with margin. (Tails that reach 0 or 180
// degrees, S + D above tan 2theta0 folded, are left out: there the oracle's
// quadrature over h meets the 1/sqrt end of its weight.)
TEST_F(ProfValReference, AgreesWithTheModelAtTheEdgesOfTheRange) {
  check_against_oracle({{12, 40, 80, 100, 140, 168},
                        {{0.1f, 0.1f}, {0.1f, 0.01f}, {0.005f, 0.1f}, {0.02f, 0.02f}},
                        {0.02f, 0.1f, 1.0f},
                        {0.0f, 0.5f}});
  check_against_oracle({{5, 175}, {{0.04f, 0.04f}, {0.01f, 0.07f}}, {0.02f, 0.1f, 1.0f}, {0.0f, 0.5f}});
}

// The heights scanned across every change of rule (the sample height S,
// the detector height a fixed fraction of it, so that the inner piece, the
// outer one or the only one changes its rule): the profile one float of S
// either side of the change, each from nodes formed afresh, differs by no
// more than its rounding (5e-7 of the peak), and past the change it is
// the model's (oracles/scatt_axial_profile.py), for the Gaussian and the
// Lorentzian (the profile is linear in the mixing between them). Narrow
// peaks (0.003 degrees) once took one node per millidegree, three per
// FWHM, and stepped by up to 1e-2 of the peak; wider ones stepped by 2e-5
// where the six-point rule gave way, and 8 nodes per FWHM leave steps of
// 2e-6 to 7e-6 at the other rules. The Lorentzian, whose tails reach
// furthest, stepped by 6e-7 where 16 nodes per FWHM left the six-point
// rule for the ten-point one on a piece of 0.375 FWHM.
TEST_F(ProfValReference, NoStepWhereTheRuleChanges) {
  struct Change {
    float eta, twoth0, gamma, s, d_ratio;
    int from, to;
    std::vector<float> grid;
    std::vector<double> past;
    double step = 0, top = 0;
  };
  const auto rules = [](float gamma, float s, float ratio, float t0) {
    pf::prof_val_clear_cache();
    prof(0.5f, gamma, s, s * ratio, t0, t0);
    return std::array<int, 2>{last_setup().n_points_inner, last_setup().n_points_outer};
  };
  const auto profile_at = [](const Change& c, float s) {
    pf::prof_val_clear_cache();
    std::vector<double> out;
    for (const float x : c.grid) out.push_back(prof(c.eta, c.gamma, s, s * c.d_ratio, x, c.twoth0).p);
    return out;
  };
  std::vector<Change> changes;
  for (const float t0 : {20.0f, 150.0f}) {
    for (const float gamma : {0.003f, 0.05f, 0.2f}) {
      for (const float ratio : {1.0f, 0.3f, 0.0f}) {
        const float s_step = gamma < 0.01f ? 5e-6f : 2e-5f;
        float before = 0.0005f;
        std::array<int, 2> r_before = rules(gamma, before, ratio, t0);
        for (int k = 1; k < 4000; ++k) {
          const float s = 0.0005f + s_step * static_cast<float>(k);
          const std::array<int, 2> r = rules(gamma, s, ratio, t0);
          if (r == r_before) {
            before = s;
            continue;
          }
          float lo = before, hi = s;  // old rule at lo, new at hi, down to neighbouring floats
          while (std::nextafter(lo, hi) != hi) {
            const float mid = lo + (hi - lo) / 2.0f;
            (rules(gamma, mid, ratio, t0) == r_before ? lo : hi) = mid;
          }
          const bool inner = r[0] != r_before[0];
          rules(gamma, hi, ratio, t0);
          const float tmin = last_setup().twophi_min;
          const float a = std::min(t0, tmin) - 3.0f * gamma, b = std::max(t0, tmin) + 3.0f * gamma;
          for (const float eta : {0.0f, 1.0f}) {
            Change c{eta, t0, gamma, hi, ratio, inner ? r_before[0] : r_before[1], inner ? r[0] : r[1], {}, {}};
            for (int i = 0; i <= 60; ++i) c.grid.push_back(a + (b - a) * static_cast<float>(i) / 60.0f);
            const std::vector<double> p_lo = profile_at(c, lo);
            c.past = profile_at(c, hi);
            for (std::size_t i = 0; i < c.grid.size(); ++i) {
              c.top = std::max(c.top, c.past[i]);
              c.step = std::max(c.step, std::fabs(c.past[i] - p_lo[i]));
            }
            changes.push_back(std::move(c));
          }
          r_before = r;
          before = s;
        }
      }
    }
  }
  ASSERT_GT(changes.size(), 50u);
  std::ostringstream in;
  in.precision(17);  // the floats themselves: a narrow peak moves by 1e-5 of itself in the ninth digit
  for (const Change& c : changes) {
    // a zero height as the model's vanishing one
    const double d = c.d_ratio > 0.0f ? double(c.s * c.d_ratio) : 1e-7 * c.s;
    in << "P " << c.eta << ' ' << c.gamma << ' ' << c.s << ' ' << d << ' ' << c.twoth0;
    for (const float x : c.grid) in << ' ' << x;
    in << '\n';
  }
  const klvr_test::ProcessResult r =
      klvr_test::run_python("tests/library/tables/oracles/scatt_axial_profile.py", {}, in.str());
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = scatt_oracle::lines(r.out);
  ASSERT_EQ(lines.size(), changes.size());
  double worst_step = 0, worst_ref = 0;
  for (std::size_t k = 0; k < changes.size(); ++k) {
    const Change& c = changes[k];
    std::ostringstream label;
    label << "eta " << c.eta << " 2theta0 " << c.twoth0 << " gamma " << c.gamma << " S " << c.s << " D "
          << c.s * c.d_ratio << " rule " << c.from << " to " << c.to;
    EXPECT_LE(c.step, 5e-7 * c.top) << label.str();
    std::istringstream ls(lines[k]);
    double err = 0;
    for (std::size_t i = 0; i < c.grid.size(); ++i) {
      double ref;
      ls >> ref;
      err = std::max(err, std::fabs(c.past[i] - ref));
    }
    ASSERT_TRUE(ls) << label.str();
    EXPECT_LE(err, 2e-6 * c.top) << label.str();
    worst_step = std::max(worst_step, c.step / c.top);
    worst_ref = std::max(worst_ref, err / c.top);
  }
  std::cout << changes.size() << " changes of rule: largest step " << worst_step
            << ", largest difference from the model " << worst_ref << " of the peak\n";
}

// ----------------------------------- against the straightforward evaluation

namespace {

struct Ref {
  double p = 0, dt = 0, dg = 0, de = 0, d1 = 0, d2 = 0;
  // The sizes of the terms of each result, sum |w_j t_j| (for the value the
  // value itself): a sum of terms of both signs, such as an asymmetry
  // derivative where the tail is short against the width, single precision
  // resolves to some 1e-7 of that size, not of its own.
  double size[6] = {};
};

struct Pv {
  double p, dt, dg, de;
};

Pv pv_double(double x, double eta, double gamma) {
  const double kb = 2.0 * std::sqrt(std::log(2.0)), kg = 2.0 * std::sqrt(std::log(2.0) / M_PI);
  double g = 0, gt = 0, gg = 0;
  if (std::fabs(x) <= 6.0 * gamma) {
    const double b = (kb * x / gamma) * (kb * x / gamma);
    g = std::exp(-b) * kg / gamma;
    gg = (2.0 * b - 1.0) * g / gamma;
    gt = 8.0 * std::log(2.0) * x * g / (gamma * gamma);
  }
  const double q = 4.0 * x * x + gamma * gamma;
  const double l = 2.0 / M_PI * gamma / q;
  const double lt = 16.0 / M_PI * gamma * x / (q * q);
  const double lg = 2.0 / M_PI * (4.0 * x * x - gamma * gamma) / (q * q);
  return {(1 - eta) * g + eta * l, (1 - eta) * gt + eta * lt, (1 - eta) * gg + eta * lg, l - g};
}

// The profile at one point with everything formed anew: the tail's angles
// by acos, the nodes of the rules in 2phi = 2theta0 -+ u^2, the cosine of
// each sampling angle, h = sqrt(cos^2 / cos^2 2theta0 - 1), the weight and
// its derivatives, all in double precision.
Ref reference(float eta_f, float gamma_f, float a1, float a2, float twoth_f, float twoth0_f, bool hps) {
  const double eta = eta_f, gamma = gamma_f, twoth = twoth_f, twoth0 = twoth0_f;
  double s = a1, d = a2;
  if (hps) {
    s = (static_cast<double>(a1) - a2) / 2.0;
    d = (static_cast<double>(a1) + a2) / 2.0;
  }
  const double sgs = s < 0 ? -1.0 : 1.0, sgd = d < 0 ? -1.0 : 1.0;
  s = std::fabs(s);
  d = std::fabs(d);
  const double a = s + d, b = std::fabs(d - s), mn = std::min(s, d);
  const Pv sym = pv_double(twoth - twoth0, eta, gamma);
  const Ref plain{
      sym.p, sym.dt, sym.dg, sym.de, 0, 0, {sym.p, std::fabs(sym.dt), std::fabs(sym.dg), std::fabs(sym.de), 0, 0}};
  if (a == 0) return plain;
  const double r = M_PI / 180.0, t0 = twoth0 * r, c0 = std::cos(t0);
  const auto angle = [&](double h) {
    const double v = c0 * std::sqrt(1.0 + h * h);
    return v >= 1.0 ? 0.0 : (v <= -1.0 ? M_PI : std::acos(v));
  };
  const bool clipped = std::fabs(c0) * std::sqrt(1.0 + a * a) >= 1.0;
  const double tmin = angle(a);
  const double dir = tmin < t0 ? -1.0 : 1.0;
  const double d_end = std::fabs(tmin - t0);
  if (d_end / r < 1e-9) return plain;
  const bool zero = mn == 0.0;
  const double d_infl = zero ? d_end : std::fabs(angle(b) - t0);
  // prof_val_nodes_per_fwhm nodes per FWHM and prof_val_nodes_added more
  const auto rule = [r, gamma](double extent) {
    int i = 0;
    const double m = pf::prof_val_nodes_per_fwhm * extent / r / gamma + pf::prof_val_nodes_added;
    while (i + 1 < pf::prof_val_rules && pf::prof_val_points[static_cast<std::size_t>(i)] < m) ++i;
    return i;
  };
  struct Node {
    double delta, w, ws, wd;
  };
  std::vector<Node> nodes;
  const double pieces[2][2] = {{0.0, d_infl}, {d_infl, d_end}};
  for (const auto& pc : pieces) {
    if (!(pc[1] > pc[0])) continue;
    const int i = rule(pc[1] - pc[0]);
    const double u0 = std::sqrt(pc[0]), u1 = std::sqrt(pc[1]);
    const double mid = (u0 + u1) / 2, half = (u1 - u0) / 2;
    for (int j = 0; j < pf::prof_val_points[static_cast<std::size_t>(i)] / 2; ++j) {
      const std::size_t e = static_cast<std::size_t>(pf::prof_val_offsets[static_cast<std::size_t>(i)] + j);
      for (const double u : {mid - half * pf::prof_val_abscissas[e], mid + half * pf::prof_val_abscissas[e]}) {
        const double delta = t0 + dir * u * u;
        const double c = std::cos(delta);
        const double h = std::sqrt(c * c / (c0 * c0) - 1.0);
        const double geom = rt::quotient(pf::prof_val_weights[e] * half * 2.0 * u, h * std::fabs(c));
        const double w = zero ? 1.0 : std::max(0.0, std::min({2 * s, 2 * d, a - h}));
        const double ws = zero ? 0.0 : (h < b ? (s < d ? 2.0 : 0.0) : 1.0);
        const double wd = zero ? 0.0 : (h < b ? (d < s ? 2.0 : 0.0) : 1.0);
        nodes.push_back({delta, geom * w, geom * ws, geom * wd});
      }
    }
  }
  if (zero && !clipped) {
    const double e = 1.0 / ((1.0 + a * a) * std::fabs(std::sin(tmin)));
    nodes.push_back({tmin, 0.0, s > 0 ? e : 0.0, d > 0 ? e : 0.0});
  }
  double sw = 0, ss = 0, sd = 0;
  Ref out;
  double ps = 0, pd = 0;
  for (const Node& n : nodes) {
    const Pv v = pv_double(twoth - n.delta / r, eta, gamma);
    sw += n.w;
    ss += n.ws;
    sd += n.wd;
    out.p += n.w * v.p;
    out.dt += n.w * v.dt;
    out.dg += n.w * v.dg;
    out.de += n.w * v.de;
    ps += n.ws * v.p;
    pd += n.wd * v.p;
  }
  out.p /= sw;
  out.dt /= sw;
  out.dg /= sw;
  out.de /= sw;
  ps = sgs * (ps - out.p * ss) / sw;
  pd = sgd * (pd - out.p * sd) / sw;
  out.d1 = hps ? (ps + pd) / 2 : ps;
  out.d2 = hps ? (pd - ps) / 2 : pd;
  for (const Node& n : nodes) {
    const Pv v = pv_double(twoth - n.delta / r, eta, gamma);
    // the derivative weights, and the size of what they are formed from
    const double ws = (n.ws - n.w / sw * ss) / sw, wd = (n.wd - n.w / sw * sd) / sw;
    const double raw = 1e-8 * (n.ws + n.wd) / sw;
    out.size[0] += n.w / sw * v.p;
    out.size[1] += n.w / sw * std::fabs(v.dt);
    out.size[2] += n.w / sw * std::fabs(v.dg);
    out.size[3] += n.w / sw * std::fabs(v.de);
    out.size[4] += ((hps ? std::fabs(ws + wd) / 2 : std::fabs(ws)) + raw) * v.p;
    out.size[5] += ((hps ? std::fabs(wd - ws) / 2 : std::fabs(wd)) + raw) * v.p;
  }
  return out;
}

}  // namespace

// The fast form (nodes once per reflection, single-precision loop) against
// the straightforward evaluation, within 1e-6 of the largest size of each
// result's terms over the profile (see Ref).
TEST_F(ProfValReference, FastFormEqualsStraightforwardEvaluation) {
  const float angles[] = {5, 20, 45, 80, 89.5f, 100, 135, 160, 175};
  const float heights[][2] = {{0.1f, 0.1f},   {0.05f, 0.05f}, {0.01f, 0.03f},
                              {0.08f, 0.02f}, {0.001f, 0.1f}, {0.0f, 0.06f}};
  double worst = 0;
  std::string worst_case;
  for (const float t0 : angles) {
    for (const auto& sd : heights) {
      for (const float gamma : {0.02f, 0.2f, 1.0f}) {
        for (const float eta : {0.0f, 0.5f}) {
          for (const bool hps : {false, true}) {
            const float a1 = hps ? sd[0] + sd[1] : sd[0], a2 = hps ? sd[1] - sd[0] : sd[1];
            prof(eta, gamma, a1, a2, t0, t0, true, hps);
            const float tmin = last_setup().twophi_min;
            const float lo = std::min(t0, tmin) - 3.0f * gamma, hi = std::max(t0, tmin) + 3.0f * gamma;
            std::vector<Out> fast;
            std::vector<Ref> ref;
            double m[6] = {}, e[6] = {};
            for (int i = 0; i <= 60; ++i) {
              const float x = lo + (hi - lo) * static_cast<float>(i) / 60.0f;
              const Out o = prof(eta, gamma, a1, a2, x, t0, true, hps);
              const Ref q = reference(eta, gamma, a1, a2, x, t0, hps);
              const double of[6] = {o.p, o.dt, o.dg, o.de, o.ds, o.dd};
              const double rf[6] = {q.p, q.dt, q.dg, q.de, q.d1, q.d2};
              for (int k = 0; k < 6; ++k) {
                m[k] = std::max(m[k], q.size[k]);
                e[k] = std::max(e[k], std::fabs(of[k] - rf[k]));
              }
            }
            for (int k = 0; k < 6; ++k) {
              const double rel = e[k] / std::max(m[k], 1e-30);
              std::ostringstream label;
              label << "2theta0 " << t0 << " S " << sd[0] << " D " << sd[1] << " gamma " << gamma << " eta " << eta
                    << " hps " << hps << " result " << k;
              if (rel > worst) {
                worst = rel;
                worst_case = label.str();
              }
              EXPECT_LT(e[k], 1e-6 * m[k] + 1e-30) << label.str();
            }
          }
        }
      }
    }
  }
  std::cout << "largest relative difference " << worst << " (" << worst_case << ")\n";
}
