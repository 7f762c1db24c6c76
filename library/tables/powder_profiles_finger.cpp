// Axial-divergence asymmetry profile: symmetric shapes, the normalisation
// integrals, the quadrature tables and prof_val with its per-thread cache of
// node records (the nodes themselves: powder_profiles_finger_nodes.cpp).
#include "library/tables/powder_profiles_finger.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "library/math/constants.h"
#include "library/tables/generated/prof_val_rows.h"

namespace klvr_powderprofiles_finger {

void gaussian(float twoth, float twoth0, float gamma, float& dg_dtwoth0, float& dg_dgamma, float& g) {
  const float x = twoth - twoth0;
  // gamma must be positive. At six widths exp(-b) is about 5e-44, below the normal range of a
  // float, so the cut to zero makes no visible step.
  if (std::fabs(x) / gamma > 6.0f) {
    dg_dtwoth0 = 0.0f;
    dg_dgamma = 0.0f;
    g = 0.0f;
    return;
  }
  // At x = gamma / 2, t is 0.8326 and b is 0.6931, so exp(-b) is one half: gamma is the full width
  // at half maximum.
  const float t = 1.6651093f * x / gamma;
  const float b = t * t;
  g = std::exp(-b) * 0.93943727f / gamma;
  dg_dgamma = (2.0f * b - 1.0f) * g / gamma;
  // The derivative is taken to the peak position, not to x, so it is positive for x > 0: moving
  // the peak towards the point raises the value.
  dg_dtwoth0 = 5.545178f * x * g / (gamma * gamma);
}

void lorentzian(float twoth, float twoth0, float gamma, float& dl_dtwoth0, float& dl_dgamma, float& l) {
  const float x = twoth - twoth0;
  const float q = 4.0f * x * x + gamma * gamma;
  l = 0.63661975f * gamma / q;
  dl_dtwoth0 = 5.092958f * gamma * x / (q * q);
  // Zero at |x| = gamma / 2: widening the peak lowers the value inside that distance and raises it
  // outside.
  dl_dgamma = 0.63661975f * (4.0f * x * x - gamma * gamma) / (q * q);
}

void psvoigtian(float twoth, float twoth0, float eta, float gamma, float& dpv_dtwoth0, float& dpv_dgamma,
                float& dpv_deta, float& pv) {
  float dgt, dgg, g, dlt, dlg, l;
  gaussian(twoth, twoth0, gamma, dgt, dgg, g);
  lorentzian(twoth, twoth0, gamma, dlt, dlg, l);
  pv = (1.0f - eta) * g + eta * l;
  dpv_dtwoth0 = (1.0f - eta) * dgt + eta * dlt;
  dpv_dgamma = (1.0f - eta) * dgg + eta * dlg;
  dpv_deta = l - g;
}

float dfunc_int(float twopsi, float twoth0) {
  // When the angles coincide, r1 tends to pi/2 and r2 to -pi/2, so (r1 - r2) / 2 is pi/2;
  // returning it directly avoids quotients dominated by rounding.
  if (std::fabs(twopsi - twoth0) < 1.0e-5f) return klvr_constants::half_pi_sp;
  const float s = std::sin(twopsi);
  const float s0 = std::sin(twoth0);
  // The bounds here and in r2 stop rounding from carrying the argument past 1 or -1, where asin
  // gives NaN.
  const float r1 = std::asin(std::min(1.0f, (s - s0 * s0) / std::fabs((s - 1.0f) * s0)));
  const float r2 = std::asin(std::max(-1.0f, -(s0 * s0 + s) / std::fabs((s + 1.0f) * s0)));
  return (r1 - r2) / 2.0f;
}

float extra_int(float twopsi) {
  const float s = std::sin(twopsi);
  // An antiderivative of 1 / (2 cos 2psi); it grows without bound as 2psi nears 90 degrees.
  return 0.25f * (std::log(std::fabs(1.0f + s)) - std::log(std::fabs(s - 1.0f)));
}

void init_prof_val() {
  static_assert(generated::prof_val_abscissas.size() == prof_val_table_size);
  static_assert(generated::prof_val_weights.size() == prof_val_table_size);
  prof_val_abscissas = generated::prof_val_abscissas;
  prof_val_weights = generated::prof_val_weights;
  prof_val_tables_ready = true;
}

namespace {

// The node records of the recent reflections of one thread, replaced in
// turn; the search starts at the record of the last call, since along one
// point the overlapping reflections come in the same order as along the
// previous one.
struct Node_Cache {
  // Records are allocated on first use: each holds five arrays of 2008 floats, about 40 KB, so a
  // full cache takes some 2.6 MB per thread.
  std::array<std::unique_ptr<Prof_Val_Nodes>, prof_val_cache_size> entries;
  int used = 0;   // records filled
  int next = 0;   // the record to replace next
  int last = -1;  // the record of the last call
};

Node_Cache& node_cache() {
  thread_local Node_Cache cache;
  return cache;
}

// The width is part of the key because the quadrature rules depend on it. eta is not, since it
// enters only the evaluation. A NaN input never matches, so its nodes are formed anew.
bool same_key(const Prof_Val_Setup& st, float gamma, float asym1, float asym2, float twoth0, bool use_hps) {
  return st.key_hps == use_hps && std::fabs(twoth0 - st.key_twoth0) <= 1.0e-6f &&
         std::fabs(asym1 - st.key_asym1) <= 1.0e-6f && std::fabs(asym2 - st.key_asym2) <= 1.0e-6f &&
         std::fabs(gamma - st.key_gamma) <= 1.0e-6f;
}

const Prof_Val_Nodes& cached_nodes(float gamma, float asym1, float asym2, float twoth0, bool use_hps) {
  Node_Cache& c = node_cache();
  const int start = c.last < 0 ? 0 : c.last;
  for (int k = 0; k < c.used; ++k) {
    // With 3 records used and the last call at 2, the order is 2, 0, 1. An empty cache skips the
    // loop, so there is no modulo by zero.
    const int i = (start + k) % c.used;
    if (same_key(c.entries[static_cast<std::size_t>(i)]->setup, gamma, asym1, asym2, twoth0, use_hps)) {
      c.last = i;
      return *c.entries[static_cast<std::size_t>(i)];
    }
  }
  // On a miss the slots are refilled in turn, whether or not they were hit recently, so a returned
  // reference holds its reflection only until its slot comes round again.
  const int i = c.next;
  auto& slot = c.entries[static_cast<std::size_t>(i)];
  if (!slot) slot = std::make_unique<Prof_Val_Nodes>();
  prof_val_nodes(gamma, asym1, asym2, twoth0, use_hps, *slot);
  c.next = (i + 1) % prof_val_cache_size;
  c.used = std::max(c.used, i + 1);
  c.last = i;
  return *slot;
}

}  // namespace

void prof_val(float eta, float gamma, float asym1, float asym2, float twoth, float twoth0, float& dprdt, float& dprdg,
              float& dprde, float& dprds, float& dprdd, float& profval, bool use_asym, bool use_hps) {
  if (!use_asym) {
    psvoigtian(twoth, twoth0, eta, gamma, dprdt, dprdg, dprde, profval);
    dprds = 0.0f;
    dprdd = 0.0f;
    return;
  }
  prof_val_eval(cached_nodes(gamma, asym1, asym2, twoth0, use_hps), eta, gamma, twoth, dprdt, dprdg, dprde, dprds,
                dprdd, profval);
}

const Prof_Val_Nodes& prof_val_last_nodes() {
  static const Prof_Val_Nodes empty{};
  const Node_Cache& c = node_cache();
  // The reference points into the cache, and a later asymmetric call on this thread may overwrite
  // the record; copy it to keep it.
  return c.last < 0 ? empty : *c.entries[static_cast<std::size_t>(c.last)];
}

void prof_val_clear_cache() {
  Node_Cache& c = node_cache();
  // The records stay allocated; with used at 0 none is searched, and later misses refill them from
  // slot 0.
  c.used = 0;
  c.next = 0;
  c.last = -1;
}

}  // namespace klvr_powderprofiles_finger
