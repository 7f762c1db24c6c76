// The part of one reflection's quantities that every abscissa and every
// constant-wavelength path does alike: the packed word read, DERIV
// cleared, the real indices (a satellite moved by its propagation vector),
// the reciprocal quadratic form of the phase and 1/d^2, the terms of a
// special reflection; the angles of a constant-wavelength reflection; the
// layer term of a phase with stacking faults; the Lorentz-absorption factor
// at the cycle's cell; the cell and propagation rows of the general
// routines. What the kinds do after it is their own:
// the relation of d to the position, the widths and the asymmetry.
#pragma once

#include <cmath>
#include <cstdint>

#include "platform/runtime/array.h"
#include "refinement/cycles/derivative_row.h"
#include "refinement/cycles/microstructure.h"
#include "refinement/refinement_arrays.h"
#include "refinement/reflections/reflection_lists.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/reflection_state.h"

namespace tessaro {

// The order 1/d^2 adds its cross terms in: the general routines Q12, Q13,
// Q23; the fast and pseudo-Voigt paths Q23, Q13, Q12. Each keeps its own,
// and with it the bits of every position and width it gives.
enum class Cross_Terms { q12_first, q23_first };

struct Start_Rules {
  Cross_Terms order = Cross_Terms::q12_first;
  // The fast path places every reflection at its integer indices.
  bool satellites = true;
};

struct Reflection_Start {
  // All set by start_reflection when it returns true (and read only then).
  int phase;
  int w;   // wavelength component (1 or 2)
  int kv;  // propagation vector of a satellite, 0 for a main reflection
  int npr;
  int slot;  // the reflection's slot of the rings (tann, hss, DERSTO)
  int n_refined;
  cycle_rows::Row row;
  rt::Vec3<std::int32_t> hkl;
  rt::Vec3<float> x;  // real indices
  rt::Mat3<float> mq;
  float s2;  // 1/d^2
  float ss;  // (sin theta / lambda)^2 = s2 / 4
  // A special reflection's own Gaussian, Lorentzian and position terms
  // (code: its first slot); all 0 for another.
  bool special;
  int code;
  float dg, dlw, dpos;
};

// Reflection i of pattern p as far as it is the same for every kind; false
// (DERIV cleared, nothing else written) when its phase is not one of the
// run's or does not contribute to the pattern.
inline bool start_reflection(int i, int p, const Start_Rules& rules, Reflection_Start& r) {
  deriv.fill(0.0f);
  const Unpacked_Reflection u = unpack_reflection(irefs(i, p));
  const int phase = u.phase;
  if (phase < 1 || phase > limits::npht || phase_control.ph_contr(phase)(p) == 0) return false;
  r.phase = phase;
  r.w = u.component;
  r.hkl = {u.h, u.k, u.l};
  r.n_refined = run_control.nref_par;
  r.row = {phase, p, r.n_refined};
  r.npr = phase_npr(phase, p);
  r.slot = ring_slot(i);

  r.special = (spec_ref(i, p) & 1) != 0;
  r.code = r.special ? icod(i, p) : 0;
  r.dg = r.special ? r.row.value(r.code) : 0.0f;
  r.dlw = r.special ? r.row.value(r.code + 1) : 0.0f;
  r.dpos = r.special ? r.row.value(r.code + 2) : 0.0f;

  r.kv = rules.satellites ? ihkl(i, p) : 0;
  rt::Vec3<float>& x = r.x;
  x = {static_cast<float>(u.h), static_cast<float>(u.k), static_cast<float>(u.l)};
  if (r.kv >= 1 && r.kv <= limits::n_eq)
    for (int c = 1; c <= 3; ++c) x(c) += propagation_vectors.value(c, r.kv, phase);
  r.mq = reciprocal_quadratic_form(phase, p);
  const rt::Mat3<float>& mq = r.mq;
  const float diagonal = mq(1, 1) * x(1) * x(1) + mq(2, 2) * x(2) * x(2) + mq(3, 3) * x(3) * x(3);
  if (rules.order == Cross_Terms::q12_first)
    r.s2 = diagonal + mq(1, 2) * x(1) * x(2) + mq(1, 3) * x(1) * x(3) + mq(2, 3) * x(2) * x(3);
  else
    r.s2 = diagonal + mq(2, 3) * x(2) * x(3) + mq(1, 3) * x(1) * x(3) + mq(1, 2) * x(1) * x(2);
  r.ss = r.s2 / 4.0f;
  return true;
}

// The angles of a constant-wavelength reflection with sin^2 theta = sin2
// (at most 1); tan theta and tan 2theta are kept in the reflection's slot
// of tann and tann2.
struct Cw_Angles {
  float cos2, tan2, t, costh, theta, tt, sin2t, cos2t;  // t = tan theta, tt = 2theta
};
inline Cw_Angles cw_angles(float sin2, int slot) {
  Cw_Angles a{};
  a.cos2 = 1.0f - sin2;
  a.tan2 = sin2 / a.cos2;
  a.t = std::sqrt(a.tan2);
  a.costh = std::sqrt(a.cos2);
  a.theta = std::atan(a.t);
  a.tt = 2.0f * a.theta;
  a.sin2t = std::sin(a.tt);
  a.cos2t = std::cos(a.tt);
  tann(slot) = a.t;
  tann2(slot) = std::tan(a.tt);
  return a;
}

// The layer term of the reflection's width (the index along the stacking
// axis of the phase times its reciprocal length squared, over 1/d), 0 for a
// reflection of the axis itself or a phase without a stacking axis.
inline float layer_fraction(int phase, const rt::Vec3<float>& x, float s2) {
  const int axis = phase_state.layer_axis(phase);
  if (axis < 1 || axis > 3) return 0.0f;
  const int o1 = axis == 1 ? 2 : 1, o2 = axis == 3 ? 2 : 3;
  if (std::lround(x(o1)) == 0 && std::lround(x(o2)) == 0) return 0.0f;
  const float rl = phase_cells(phase).rlengths(axis);
  return x(axis) * rl * rl / std::sqrt(s2);
}

// REFS(k, 3) of reflection k of pattern p at the abscissa values of this
// cycle: q (sin^2 theta with sinth and costh at constant wavelength, d in
// time of flight and energy) and the peak position. Where either moved
// since REFS(k, 3) was formed, the Lorentz-absorption factor is formed
// anew there and REFS(k, 3) becomes the reflection's weight times it, so
// that the intensity follows the cell and the wavelength of the cycle; a
// reflection the first cycle meets takes its values (its factor is the
// set-up's, made at the same parameters). A reflection whose set-up factor
// is zero (below the plate's angle at the start) takes its weight from the
// list builder's and the multiplicity; nothing moves for one the lists did
// not make.
void follow_lorentz_factor(int k, int p, const Reflection_Start& r, float q, float sinth, float costh,
                           float position);

// The rows of the metric coefficients (slots 6 to 11) of a quantity whose
// derivative by 1/d^2 is f, and of the refined components of the
// reflection's propagation vector (none for a main reflection).
void cell_rows(const Reflection_Start& r, float f);
void propagation_rows(const Reflection_Start& r, float f);

}  // namespace tessaro
