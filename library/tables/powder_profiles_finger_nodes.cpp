// Axial-divergence asymmetry profile: the nodes of one reflection (double
// precision, once per reflection) and the profile at one point from them
// (single precision, a loop that vectorises).
//
// Geometry in folded angles: t = 2theta0 folded into [0, 90] degrees
// (180 - 2theta0 above 90), c0 = |cos 2theta0|. A sampling angle lies at
// the folded distance d >= 0 from t, towards 0, and h(d) follows from
//   cos(t - d) - c0 = 2 sin(t - d/2) sin(d/2),
//   h = sqrt((cos(t - d) - c0)(cos(t - d) + c0)) / c0,
// without the cancellation of cos^2 - c0^2 near the peak. With d = u^2 the
// weight W(h) / (h cos(t - d)) dd becomes 2u W(h) / (h cos(t - d)) du,
// finite at u = 0.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "library/math/constants.h"
#include "library/tables/powder_profiles_finger.h"

namespace klvr_powderprofiles_finger {

namespace {

constexpr double to_rad = klvr_constants::to_rad;
constexpr double to_deg = klvr_constants::to_deg;

// Below this extent (degrees) the tail shifts the profile by less than
// single precision resolves: the profile is the symmetric one.
constexpr double min_tail_deg = 1.0e-9;

// exp(x) 2^64 for x <= 0: x = n ln2 + r, |r| <= ln2/2, exp(r) by its
// Taylor polynomial of degree 7 (truncation below 1e-8 relative), 2^(n+64)
// built in the exponent field, a normal number down to the clamp at x =
// -104. The clamp works on the bit patterns (integer comparisons of
// non-negative floats order as the floats do): float comparisons may trap,
// so the compiler keeps them as branches, and a loop with branches does not
// vectorise.
constexpr std::int32_t exp_clamp_bits = std::bit_cast<std::int32_t>(104.0f);

inline float exp_sp_times_2_64(float x) {
  const std::int32_t ax = std::bit_cast<std::int32_t>(x) & 0x7fffffff;  // |x|
  const float xc = -std::bit_cast<float>(ax > exp_clamp_bits ? exp_clamp_bits : ax);
  const float shifter = 12582912.0f;  // 1.5 * 2^23: adding it rounds to an integer
  const float fn = (xc * 1.44269504f + shifter) - shifter;
  const float r = (xc - fn * 0.693145751953125f) - fn * 1.42860677e-06f;
  float p = 1.0f / 5040.0f;
  p = p * r + 1.0f / 720.0f;
  p = p * r + 1.0f / 120.0f;
  p = p * r + 1.0f / 24.0f;
  p = p * r + 1.0f / 6.0f;
  p = p * r + 0.5f;
  p = p * r + 1.0f;
  p = p * r + 1.0f;
  return p * std::bit_cast<float>((static_cast<std::int32_t>(fn) + 127 + 64) * (1 << 23));
}

constexpr float two_minus_64 = 5.42101086e-20f;

// exp(x): the product by 2^-64 rounds once into the subnormal range; 0
// below -103.9.
inline float exp_sp(float x) {
  constexpr std::int32_t zero_bits = std::bit_cast<std::int32_t>(103.9f);
  const std::int32_t ax = std::bit_cast<std::int32_t>(x) & 0x7fffffff;
  return ax > zero_bits ? 0.0f : exp_sp_times_2_64(x) * two_minus_64;
}

// The rule for a piece of the given extent in degrees: the smallest rule
// with prof_val_nodes_per_fwhm nodes per FWHM of the extent and
// prof_val_nodes_added more, at most the 1000-point rule. In 2phi = 2theta0
// -+ u^2 the integrand is smooth (no edge at 2theta0), so what a piece
// needs is set by how many widths of the peak it spans, not by its length
// in millidegrees; with that many nodes each rule has converged to single
// precision where the next one takes over, so that a change of rule makes
// no step in the profile. (A count of one node per millidegree left a peak
// narrower than 0.008 degrees with fewer than 8 nodes per FWHM, and the
// rules changed there with steps up to 1e-2 of the peak; 8 nodes per FWHM
// left steps of 2e-5. 16 per FWHM from rules of 6, 10, 20, 40 points gave
// most pieces, which span about one FWHM, 20 nodes where 13 do, and still
// stepped by 6e-7 in the Lorentzian where the six-point rule gave way.)
// Without a width, one node per millidegree.
int rule_index(double extent_deg, double gamma) {
  const auto smallest_rule_with = [](double m) {
    int i = 0;
    while (i < prof_val_rules - 1 && prof_val_points[static_cast<std::size_t>(i)] < m) ++i;
    return i;
  };
  if (gamma > 0.0) return smallest_rule_with(prof_val_nodes_per_fwhm * extent_deg / gamma + prof_val_nodes_added);
  const int m = static_cast<int>(1000.0 * extent_deg);
  return m > 800 ? prof_val_rules - 1 : smallest_rule_with(m);
}

struct Geometry {
  double t = 0, c0 = 0;  // folded 2theta0 (radians) and |cos 2theta0|

  // Folded distance of the angle of height h; t where that angle would lie
  // beyond 0 degrees.
  double distance(double h) const {
    const double ch = c0 * std::sqrt(1.0 + h * h);
    if (ch >= 1.0) return t;
    const double phi = std::acos(ch);
    const double dc = c0 * h * h / (std::sqrt(1.0 + h * h) + 1.0);  // cos phi - c0
    return 2.0 * std::asin(dc / (2.0 * std::sin((phi + t) / 2.0)));
  }
};

struct Piece {
  double u0, u1;
  int rule;
  bool inner;  // W = 2 min(S, D) (or 1 for a zero height); else W = S + D - h
};

}  // namespace

float prof_val_exp(float x) { return exp_sp(x); }

void prof_val_nodes(float gamma, float asym1, float asym2, float twoth0, bool use_hps, Prof_Val_Nodes& nodes) {
  Prof_Val_Setup& st = nodes.setup;
  st = Prof_Val_Setup{};
  st.key_twoth0 = twoth0;
  st.key_asym1 = asym1;
  st.key_asym2 = asym2;
  st.key_gamma = gamma;
  st.key_hps = use_hps;
  st.twophi_min = twoth0;
  st.twophi_infl = twoth0;
  nodes.n = 0;

  double s_in = asym1, d_in = asym2;
  if (use_hps) {
    s_in = (static_cast<double>(asym1) - asym2) / 2.0;
    d_in = (static_cast<double>(asym1) + asym2) / 2.0;
  }
  st.s = static_cast<float>(s_in);
  st.d = static_cast<float>(d_in);
  // Heights count by their size; the derivatives take the sign back.
  const double s = std::fabs(s_in), d = std::fabs(d_in);
  const double sign_s = s_in < 0.0 ? -1.0 : 1.0, sign_d = d_in < 0.0 ? -1.0 : 1.0;
  const double a = s + d, b = std::fabs(d - s), mn = std::min(s, d);
  if (!(a > 0.0)) return;

  const double t0 = static_cast<double>(twoth0) * to_rad;
  Geometry g;
  g.c0 = std::fabs(std::cos(t0));
  g.t = t0 <= klvr_constants::half_pi ? t0 : klvr_constants::pi - t0;
  if (!(g.c0 > 0.0) || !(g.t > 0.0)) return;
  const double dir = t0 <= klvr_constants::half_pi ? -1.0 : 1.0;  // the tail's side on the 2theta scale

  // The tail ends at h = S + D, or at 0 (180) degrees where h reaches tan t.
  const double h_max = std::sqrt(1.0 - g.c0 * g.c0) / g.c0;
  const bool clipped = a >= h_max;
  const double h_end = clipped ? h_max : a;
  const double d_end = clipped ? g.t : g.distance(h_end);
  if (d_end * to_deg < min_tail_deg) return;
  const bool zero_height = mn == 0.0;
  const double h_infl = zero_height ? h_end : std::min(b, h_end);
  const double d_infl = h_infl >= h_end ? d_end : g.distance(h_infl);
  st.twophi_min = static_cast<float>(twoth0 + dir * d_end * to_deg);
  st.twophi_infl = static_cast<float>(twoth0 + dir * d_infl * to_deg);

  Piece pieces[2];
  int n_pieces = 0;
  if (d_infl > 0.0) {
    pieces[n_pieces++] = {0.0, std::sqrt(d_infl), rule_index(d_infl * to_deg, gamma), true};
    st.n_points_inner = prof_val_points[static_cast<std::size_t>(pieces[0].rule)];
  }
  if (d_end > d_infl) {
    const int rule = rule_index((d_end - d_infl) * to_deg, gamma);
    pieces[n_pieces++] = {std::sqrt(d_infl), std::sqrt(d_end), rule, false};
    st.n_points_outer = prof_val_points[static_cast<std::size_t>(rule)];
  }

  // W and its S and D derivatives on each piece. For a zero height W is
  // the limit W / (2 min(S, D)): 1 out to the end of the tail. Its
  // derivative with respect to the zero height vanishes (the ramp of width
  // 2 min(S, D) about h = max(S, D) is odd about that point), and that with
  // respect to the other is the move of the end (below).
  const double w_inner = zero_height ? 1.0 : 2.0 * mn;
  const double dw_inner_s = zero_height ? 0.0 : (s < d ? 2.0 : 0.0);
  const double dw_inner_d = zero_height ? 0.0 : (d < s ? 2.0 : 0.0);

  // Nodes in double: offset, weight omega, derivative weights q_s, q_d
  // (room of this thread's, made once: every entry used is written first).
  thread_local std::vector<double> work(4 * static_cast<std::size_t>(prof_val_max_nodes));
  double* off = work.data();
  double* om = off + prof_val_max_nodes;
  double* qs = om + prof_val_max_nodes;
  double* qd = qs + prof_val_max_nodes;
  int n = 0;
  for (int p = 0; p < n_pieces; ++p) {
    const Piece& pc = pieces[p];
    const int np = prof_val_points[static_cast<std::size_t>(pc.rule)];
    const int first = prof_val_offsets[static_cast<std::size_t>(pc.rule)];
    const double mid = (pc.u0 + pc.u1) / 2.0, half = (pc.u1 - pc.u0) / 2.0;
    for (int j = 0; j < np / 2; ++j) {
      const double xj = prof_val_abscissas[static_cast<std::size_t>(first + j)];
      const double wj = prof_val_weights[static_cast<std::size_t>(first + j)] * half;
      for (const double u : {mid - half * xj, mid + half * xj}) {
        const double dist = u * u;
        const double cphi = std::cos(g.t - dist);
        const double above = 2.0 * std::sin(g.t - dist / 2.0) * std::sin(dist / 2.0);  // cos phi - c0
        const double root = std::sqrt(above * (cphi + g.c0));                          // h c0
        const double h = root / g.c0;
        const double geom = wj * 2.0 * u * g.c0 / (root * cphi);  // rule weight * 2u / (h cos phi)
        double w, dws, dwd;
        if (pc.inner) {
          w = w_inner;
          dws = dw_inner_s;
          dwd = dw_inner_d;
        } else {
          w = std::max(0.0, a - h);
          dws = 1.0;
          dwd = 1.0;
        }
        off[n] = dir * dist * to_deg;
        om[n] = geom * w;
        qs[n] = geom * dws;
        qd[n] = geom * dwd;
        ++n;
      }
    }
  }
  // A zero height: the end of the tail moves with the other height, h_end =
  // a; the weight there, per unit of h, is 1 / ((1 + h^2) sin phi_end). It
  // enters as a node of zero weight at the end.
  double end_weight = 0.0;
  if (zero_height && !clipped) {
    end_weight = 1.0 / ((1.0 + a * a) * std::sin(g.t - d_end));
    off[n] = dir * d_end * to_deg;
    om[n] = 0.0;
    qs[n] = s > 0.0 ? end_weight : 0.0;
    qd[n] = d > 0.0 ? end_weight : 0.0;
    ++n;
  }

  double sum_w = 0.0, sum_s = 0.0, sum_d = 0.0;
  for (int j = 0; j < n; ++j) {
    sum_w += om[j];
    sum_s += qs[j];
    sum_d += qd[j];
  }
  st.weight_integral = sum_w;
  if (!(sum_w > 0.0)) return;

  // P = sum om pV / sum om; dP/dS = (sum qs pV - P sum qs) / sum om.
  const double inv = 1.0 / sum_w;
  for (int j = 0; j < n; ++j) {
    const double wn = om[j] * inv;
    const double ps = sign_s * (qs[j] - wn * sum_s) * inv;
    const double pd = sign_d * (qd[j] - wn * sum_d) * inv;
    const std::size_t k = static_cast<std::size_t>(j);
    nodes.offset[k] = static_cast<float>(off[j]);
    nodes.offset_low[k] = static_cast<float>(off[j] - static_cast<double>(nodes.offset[k]));
    nodes.weight[k] = static_cast<float>(wn);
    nodes.weight_asym1[k] = static_cast<float>(use_hps ? (ps + pd) / 2.0 : ps);
    nodes.weight_asym2[k] = static_cast<float>(use_hps ? (pd - ps) / 2.0 : pd);
  }
  st.n_nodes = n;
  const int padded = (n + prof_val_block - 1) / prof_val_block * prof_val_block;
  for (int j = n; j < padded; ++j) {
    const std::size_t k = static_cast<std::size_t>(j);
    nodes.offset[k] = 0.0f;
    nodes.offset_low[k] = 0.0f;
    nodes.weight[k] = 0.0f;
    nodes.weight_asym1[k] = 0.0f;
    nodes.weight_asym2[k] = 0.0f;
  }
  nodes.n = padded;
}

namespace {

// The six sums of prof_val_eval over the nodes (value, position, width,
// mixing, asymmetry 1 and 2).
struct Node_Sums {
  float p = 0, t = 0, g = 0, e = 0, a1 = 0, a2 = 0;
};

// The per-point loop, inlined into each build below. With x the distance
// of the point from a node, b = (2 sqrt(ln 2) x / gamma)^2 and q = 1 / (4x^2 +
// gamma^2), the Gaussian is kg e^-b (0 beyond 6 gamma, where b > b_cut),
// the Lorentzian kl q, and their derivatives
//   position  kt x e^-b (times kg),   klt x q^2,
//   width     (2b - 1) e^-b / gamma (times kg),   (2/pi)(4x^2 - gamma^2) q^2
//             = (2/pi)(q - 2 gamma^2 q^2),
// so the loop sums per node only w e^-b, w q, w q^2, their products by x
// and b, and the asymmetry weights times pV; the constants and the mixing
// enter once, after the loop. The sum of w q is carried as that of the
// mixing derivative w (kl q - kg e^-b): where the Lorentzian and the
// Gaussian are alike, the difference of their sums would keep only the
// rounding of each. e^-b is carried times 2^64 (the constant
// takes the factor back), so that it stays a normal number out to the cut.
// One accumulator per lane of a block, so that the sums need no reordering
// to vectorise, and every build adds the same products in the same order:
// the builds differ in the width of their registers only, not in their
// results.
// What the sums take from eta and gamma alone.
struct Node_Constants {
  float eta = 0, gamma = 0, inv_g = 0, kb = 0, kg = 0, gg = 0, kl = 0, e1 = 0, pv_g = 0, pv_l = 0;
  std::int32_t cut_bits = 0;
};

inline Node_Constants node_constants(float eta, float gamma) {
  Node_Constants c;
  c.eta = eta;
  c.gamma = gamma;
  c.inv_g = 1.0f / gamma;
  c.kb = 1.6651093f * c.inv_g;
  c.kg = 0.93943727f * c.inv_g * two_minus_64;
  c.gg = gamma * gamma;
  c.kl = 0.63661975f * gamma;
  c.e1 = 1.0f - eta;
  c.pv_g = c.e1 * c.kg;
  c.pv_l = eta * c.kl;
  // b at the cut-off, x = 6 gamma; above it the Gaussian is 0
  c.cut_bits = std::bit_cast<std::int32_t>(1.6651093f * 6.0f * (1.6651093f * 6.0f));
  return c;
}

constexpr int nb = prof_val_block;

// The lanes' accumulators of the eight sums: w e^-b, the mixing
// derivative, w q^2, their products by x, w e^-b b and the asymmetry
// weights times pV.
enum Node_Sum { sum_g, sum_e, sum_q, sum_gx, sum_qx, sum_gb, sum_1, sum_2, n_node_sums };
struct Node_Lanes {
  float s[n_node_sums][nb];
};

// The terms node j adds to the eight sums at a point at the distance x
// from it (w, w1, w2 its weights).
[[gnu::always_inline]] inline void node_terms(const Node_Constants& c, float x, float w, float w1, float w2, float* t) {
  const float kx = c.kb * x;
  const float b = kx * kx;
  const std::int32_t keep = std::bit_cast<std::int32_t>(b) > c.cut_bits ? 0 : -1;
  const float ge = std::bit_cast<float>(std::bit_cast<std::int32_t>(exp_sp_times_2_64(-b)) & keep);
  const float y = x + x;
  const float q = 1.0f / (y * y + c.gg);
  const float wg = w * ge;
  const float wq = w * q;
  const float wqq = wq * q;
  const float pv = c.pv_g * ge + c.pv_l * q;
  t[sum_g] = wg;
  t[sum_e] = c.kl * wq - c.kg * wg;
  t[sum_q] = wqq;
  t[sum_gx] = wg * x;
  t[sum_qx] = wqq * x;
  t[sum_gb] = wg * b;
  t[sum_1] = w1 * pv;
  t[sum_2] = w2 * pv;
}

[[gnu::always_inline]] inline void sum_node_lanes(const Prof_Val_Node_View& nodes, const Node_Constants& c, float dx,
                                                  Node_Lanes& lanes) {
  float acc[n_node_sums][nb] = {};
  for (int j0 = 0; j0 < nodes.n; j0 += nb) {
    for (int k = 0; k < nb; ++k) {
      const int j = j0 + k;
      float t[n_node_sums];
      node_terms(c, (dx - nodes.offset[j]) - nodes.offset_low[j], nodes.weight[j], nodes.weight_asym1[j],
                 nodes.weight_asym2[j], t);
      for (int i = 0; i < n_node_sums; ++i) acc[i][k] += t[i];
    }
  }
  for (int i = 0; i < n_node_sums; ++i)
    for (int k = 0; k < nb; ++k) lanes.s[i][k] = acc[i][k];
}

// A lane sum: from 0, the lanes in order.
[[gnu::always_inline]] inline float lane_sum(const float* a) {
  float s = 0;
  for (int k = 0; k < nb; ++k) s += a[k];
  return s;
}

// The six sums from the eight sums of the lanes.
[[gnu::always_inline]] inline Node_Sums finish_node_sums(const Node_Constants& c, float sg, float se, float sq,
                                                         float sgx, float sqx, float sgb, float s1, float s2) {
  const float eta = c.eta, gamma = c.gamma, inv_g = c.inv_g, kg = c.kg, gg = c.gg, kl = c.kl, e1 = c.e1;
  const float g = kg * sg, l = se + g, sl = l / kl;
  Node_Sums s;
  s.p = e1 * g + eta * l;
  s.t = e1 * (5.545178f * inv_g * inv_g * kg * sgx) + eta * (5.092958f * gamma * sqx);
  s.g = e1 * (kg * inv_g * (2.0f * sgb - sg)) + eta * (0.63661975f * (sl - 2.0f * gg * sq));
  s.e = se;
  s.a1 = s1;
  s.a2 = s2;
  return s;
}

[[gnu::always_inline]] inline Node_Sums sum_nodes(const Prof_Val_Node_View& nodes, float eta, float gamma, float dx) {
  const Node_Constants c = node_constants(eta, gamma);
  Node_Lanes a;
  sum_node_lanes(nodes, c, dx, a);
  return finish_node_sums(c, lane_sum(a.s[sum_g]), lane_sum(a.s[sum_e]), lane_sum(a.s[sum_q]), lane_sum(a.s[sum_gx]),
                          lane_sum(a.s[sum_qx]), lane_sum(a.s[sum_gb]), lane_sum(a.s[sum_1]), lane_sum(a.s[sum_2]));
}

// Eight lanes of floats (two registers of four in the plain build), read
// and written through memcpy (always inlined: no vector crosses a call).
typedef float Lanes __attribute__((vector_size(4 * nb)));

// The terms of node j at eight points of distances dx (lanes), added to
// the accumulators acc (first: set to 0 plus the terms, as the first block
// of the node loop adds them to accumulators of 0).
template <bool first>
[[gnu::always_inline]] inline void add_node_terms(const Prof_Val_Node_View& nodes, const Node_Constants& c, int j,
                                                  const float* dx, float (*acc)[nb]) {
  const float o = nodes.offset[j], o_low = nodes.offset_low[j], w = nodes.weight[j], w1 = nodes.weight_asym1[j],
              w2 = nodes.weight_asym2[j];
  for (int q = 0; q < nb; ++q) {
    float t[n_node_sums];
    node_terms(c, (dx[q] - o) - o_low, w, w1, w2, t);
    for (int i = 0; i < n_node_sums; ++i) acc[i][q] = (first ? 0.0f : acc[i][q]) + t[i];
  }
}

// The same at m points of one reflection, eight points at a time in
// lanes: the constants formed once, and for each node in turn its terms at
// the eight points, added to the accumulator of its lane of the node loop
// above (node j to lane j mod 8) at each point; then each point's sum from
// 0 over those lanes in order, and the six sums from them. Every point gets
// the products and sums of sum_nodes, in the same order. The padding nodes
// past the first block are passed over: their terms are zeros, and adding
// a zero leaves a lane's sum as it is (a sum from 0 is never -0).
[[gnu::always_inline]] inline void sum_nodes_points(const Prof_Val_Node_View& nodes, float eta, float gamma,
                                                    float twoth0, const float* twoth, int m,
                                                    const Prof_Val_Points& out) {
  const Node_Constants c = node_constants(eta, gamma);
  const float inv_g = c.inv_g, kg = c.kg, gg = c.gg, kl = c.kl, e1 = c.e1;
  // the factors of finish_node_sums that depend on the reflection alone
  const float ct = 5.545178f * inv_g * inv_g * kg, cq = 5.092958f * gamma, cg = kg * inv_g, c2 = 2.0f * gg;
  const int n_used = nodes.setup->n_nodes;
  for (int p0 = 0; p0 < m; p0 += nb) {
    const int np = std::min(nb, m - p0);
    alignas(32) float dx[nb];
    if (np == nb) {
      for (int q = 0; q < nb; ++q) dx[q] = twoth[p0 + q] - twoth0;
    } else {
      for (int q = 0; q < nb; ++q) dx[q] = twoth[p0 + std::min(q, np - 1)] - twoth0;  // the last point past m
    }
    // acc[lane of the node loop][sum][point]
    alignas(32) float acc[nb][n_node_sums][nb];
    for (int j = 0; j < nb; ++j) add_node_terms<true>(nodes, c, j, dx, acc[j]);
    for (int j = nb; j < n_used; ++j) add_node_terms<false>(nodes, c, j, dx, acc[j % nb]);
    alignas(32) float s[n_node_sums][nb];
    for (int i = 0; i < n_node_sums; ++i) {
      for (int q = 0; q < nb; ++q) s[i][q] = 0.0f;
      for (int k = 0; k < nb; ++k)
        for (int q = 0; q < nb; ++q) s[i][q] += acc[k][i][q];
    }
    // finish_node_sums, lane by lane
    Lanes sg, se, sq, sgx, sqx, sgb;
    std::memcpy(&sg, s[sum_g], sizeof sg);
    std::memcpy(&se, s[sum_e], sizeof se);
    std::memcpy(&sq, s[sum_q], sizeof sq);
    std::memcpy(&sgx, s[sum_gx], sizeof sgx);
    std::memcpy(&sqx, s[sum_qx], sizeof sqx);
    std::memcpy(&sgb, s[sum_gb], sizeof sgb);
    const Lanes g = kg * sg, l = se + g, sl = l / kl;
    const Lanes r[3] = {e1 * g + eta * l, e1 * (ct * sgx) + eta * (cq * sqx),
                        e1 * (cg * (2.0f * sgb - sg)) + eta * (0.63661975f * (sl - c2 * sq))};
    alignas(32) float rv[3][nb];
    std::memcpy(rv, r, sizeof rv);
    const float* from[6] = {rv[0], rv[1], rv[2], s[sum_e], s[sum_1], s[sum_2]};
    float* to[6] = {out.profval, out.dprdt, out.dprdg, out.dprde, out.dprds, out.dprdd};
    for (int i = 0; i < 6; ++i) std::copy(from[i], from[i] + np, to[i] + p0);
  }
}

Node_Sums sum_nodes_plain(const Prof_Val_Node_View& nodes, float eta, float gamma, float dx) {
  return sum_nodes(nodes, eta, gamma, dx);
}

void sum_nodes_points_plain(const Prof_Val_Node_View& nodes, float eta, float gamma, float twoth0, const float* twoth,
                            int m, const Prof_Val_Points& out) {
  sum_nodes_points(nodes, eta, gamma, twoth0, twoth, m, out);
}

#if defined(__x86_64__)
#define KLVR_PROF_VAL_AVX2 1
// Eight lanes. AVX2 alone brings no fused multiply-add (and the project
// builds with -ffp-contract=off), so every operation rounds as in the plain
// build.
[[gnu::target("avx2")]] Node_Sums sum_nodes_avx2(const Prof_Val_Node_View& nodes, float eta, float gamma, float dx) {
  return sum_nodes(nodes, eta, gamma, dx);
}

[[gnu::target("avx2")]] void sum_nodes_points_avx2(const Prof_Val_Node_View& nodes, float eta, float gamma,
                                                   float twoth0, const float* twoth, int m,
                                                   const Prof_Val_Points& out) {
  sum_nodes_points(nodes, eta, gamma, twoth0, twoth, m, out);
}
#else
#define KLVR_PROF_VAL_AVX2 0
#endif

using Sum_Nodes_Fn = Node_Sums (*)(const Prof_Val_Node_View&, float, float, float);
using Sum_Nodes_Points_Fn = void (*)(const Prof_Val_Node_View&, float, float, float, const float*, int,
                                     const Prof_Val_Points&);

Sum_Nodes_Points_Fn points_build_fn(Prof_Val_Build build) {
#if KLVR_PROF_VAL_AVX2
  if (build == Prof_Val_Build::avx2) return sum_nodes_points_avx2;
#endif
  (void)build;
  return sum_nodes_points_plain;
}

Sum_Nodes_Fn build_fn(Prof_Val_Build build) {
#if KLVR_PROF_VAL_AVX2
  if (build == Prof_Val_Build::avx2) return sum_nodes_avx2;
#endif
  (void)build;
  return sum_nodes_plain;
}

// The build of this processor, chosen once.
const Sum_Nodes_Fn sum_nodes_best =
    build_fn(prof_val_build_available(Prof_Val_Build::avx2) ? Prof_Val_Build::avx2 : Prof_Val_Build::plain);

const Sum_Nodes_Points_Fn sum_nodes_points_best =
    points_build_fn(prof_val_build_available(Prof_Val_Build::avx2) ? Prof_Val_Build::avx2 : Prof_Val_Build::plain);

void eval_points_with(Sum_Nodes_Points_Fn fn, const Prof_Val_Node_View& nodes, float eta, float gamma,
                      const float* twoth, int m, const Prof_Val_Points& out) {
  const float twoth0 = nodes.setup->key_twoth0;
  if (nodes.n == 0) {
    for (int j = 0; j < m; ++j) {
      psvoigtian(twoth[j], twoth0, eta, gamma, out.dprdt[j], out.dprdg[j], out.dprde[j], out.profval[j]);
      out.dprds[j] = 0.0f;
      out.dprdd[j] = 0.0f;
    }
    return;
  }
  fn(nodes, eta, gamma, twoth0, twoth, m, out);
}

void eval_with(Sum_Nodes_Fn fn, const Prof_Val_Node_View& nodes, float eta, float gamma, float twoth, float& dprdt,
               float& dprdg, float& dprde, float& dprds, float& dprdd, float& profval) {
  const float twoth0 = nodes.setup->key_twoth0;
  if (nodes.n == 0) {
    psvoigtian(twoth, twoth0, eta, gamma, dprdt, dprdg, dprde, profval);
    dprds = 0.0f;
    dprdd = 0.0f;
    return;
  }
  const Node_Sums s = fn(nodes, eta, gamma, twoth - twoth0);
  profval = s.p;
  dprdt = s.t;
  dprdg = s.g;
  dprde = s.e;
  dprds = s.a1;
  dprdd = s.a2;
}

}  // namespace

bool prof_val_build_available(Prof_Val_Build build) {
  if (build == Prof_Val_Build::plain) return true;
#if KLVR_PROF_VAL_AVX2
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

Prof_Val_Node_View prof_val_view(const Prof_Val_Nodes& nodes) {
  return {&nodes.setup,         nodes.n,
          nodes.offset.data(),  nodes.offset_low.data(),
          nodes.weight.data(),  nodes.weight_asym1.data(),
          nodes.weight_asym2.data()};
}

bool prof_val_same_inputs(const Prof_Val_Setup& setup, float gamma, float asym1, float asym2, float twoth0,
                          bool use_hps) {
  return setup.key_hps == use_hps && setup.key_twoth0 == twoth0 && setup.key_asym1 == asym1 &&
         setup.key_asym2 == asym2 && setup.key_gamma == gamma;
}

void prof_val_eval(const Prof_Val_Nodes& nodes, float eta, float gamma, float twoth, float& dprdt, float& dprdg,
                   float& dprde, float& dprds, float& dprdd, float& profval) {
  eval_with(sum_nodes_best, prof_val_view(nodes), eta, gamma, twoth, dprdt, dprdg, dprde, dprds, dprdd, profval);
}

void prof_val_eval_view(const Prof_Val_Node_View& nodes, float eta, float gamma, float twoth, float& dprdt,
                        float& dprdg, float& dprde, float& dprds, float& dprdd, float& profval) {
  eval_with(sum_nodes_best, nodes, eta, gamma, twoth, dprdt, dprdg, dprde, dprds, dprdd, profval);
}

void prof_val_eval_points(const Prof_Val_Node_View& nodes, float eta, float gamma, const float* twoth, int m,
                          const Prof_Val_Points& out) {
  eval_points_with(sum_nodes_points_best, nodes, eta, gamma, twoth, m, out);
}

void prof_val_eval_points_build(Prof_Val_Build build, const Prof_Val_Nodes& nodes, float eta, float gamma,
                                const float* twoth, int m, const Prof_Val_Points& out) {
  eval_points_with(points_build_fn(build), prof_val_view(nodes), eta, gamma, twoth, m, out);
}

void prof_val_eval_build(Prof_Val_Build build, const Prof_Val_Nodes& nodes, float eta, float gamma, float twoth,
                         float& dprdt, float& dprdg, float& dprde, float& dprds, float& dprdd, float& profval) {
  eval_with(build_fn(build), prof_val_view(nodes), eta, gamma, twoth, dprdt, dprdg, dprde, dprds, dprdd, profval);
}

}  // namespace klvr_powderprofiles_finger
