// Restraint terms of the normal equations: soft distances, angles and
// magnetic moments of the phases, and linear restraints between refined
// parameters. Each adds w * delta * g to vx and the Gauss-Newton products
// of every pair of the parameters it holds to rjac (upper triangle is what
// survives).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "library/math/math_general.h"
#include "platform/runtime/array.h"
#include "platform/runtime/format.h"
#include "refinement/cycles/normal_matrix.h"
#include "refinement/refinable_families.h"
#include "refinement/refinement_arrays.h"
#include "refinement/sinks.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/cycle_state.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/tail_state.h"
#include "refinement/structure_factors/structure_factor_magnetic.h"

namespace tessaro {

namespace {

using V3 = std::array<float, 3>;

// Degrees per radian: the angle restraints compare angles in degrees, so
// their derivatives are taken per degree too.
constexpr float degrees_per_radian = 57.29578f;

// Running statistics of one kind of restraint in one phase. A restraint that is skipped never
// reaches add(), so it does not dilute the means. The weight w already carries the chi2 factor,
// and so does the mean made from wdd, while rms_dev() stays in the unit of the restraint.
struct Sums {
  int count = 0;
  float wdd = 0.0f, dd = 0.0f;
  void add(float w, float delta) {
    ++count;
    wdd += w * delta * delta;
    dd += delta * delta;
  }
  float mean_wdev() const { return count > 0 ? wdd / static_cast<float>(count) : 0.0f; }
  // Deviations of 0.03 and 0.04 give dd = 0.0025 over 2, so 0.0354. With nothing counted the
  // result is 0 rather than 0/0.
  float rms_dev() const { return count > 0 ? std::sqrt(dd / static_cast<float>(count)) : 0.0f; }
};

// The gradient of one restraint's calculated value by the refined
// parameters it holds: every coordinate (or moment component) of each of
// its atoms, times its multiplier, gathered by parameter number (two
// coordinates of one number, as an atom and its own image, add up).
// Parameters numbered 0 or above n_refined take no part.
class Restraint_Gradient {
 public:
  explicit Restraint_Gradient(int n_refined) : n_refined_(n_refined) {}
  // Chain rule: a coordinate moves by its multiplier (the code) times the shift of its parameter,
  // so the derivative by the parameter is g times that code. The slots are three in a row: from 1
  // for positions, from 6 for moments.
  void add_atom(int atom, int first_slot, const V3& g) {
    for (int c = 0; c < 3; ++c)
      add(atom_parameters.number(atom, first_slot + c),
          g[static_cast<std::size_t>(c)] * atom_parameters.code(atom, first_slot + c));
  }
  void add(int number, float value) {
    if (number < 1 || number > n_refined_) return;
    for (int k = 0; k < count_; ++k)
      if (number_[static_cast<std::size_t>(k)] == number) {
        // A parameter shared by two coordinates collects both parts with their signs: derivatives
        // 0.5 and 0.2 with multipliers 1 and -1 leave 0.3.
        value_[static_cast<std::size_t>(k)] += value;
        return;
      }
    number_[static_cast<std::size_t>(count_)] = number;
    value_[static_cast<std::size_t>(count_)] = value;
    ++count_;
  }
  // w delta g into vx, and the Gauss-Newton product w g g^T of every pair
  // of its parameters, of the same atom or not, into the upper triangle.
  void accumulate(float w, float delta) const {
    for (int k = 0; k < count_; ++k) {
      const int p = number_[static_cast<std::size_t>(k)];
      const float gp = value_[static_cast<std::size_t>(k)];
      vx(p) += w * delta * gp;
      for (int l = 0; l < count_; ++l) {
        const int q = number_[static_cast<std::size_t>(l)];
        // The two loops meet each pair in both orders; the test lets through the one that lies on
        // or above the diagonal, so an off-diagonal product is added once.
        if (q >= p) rjac(p, q) += w * gp * value_[static_cast<std::size_t>(l)];
      }
    }
  }

 private:
  int n_refined_;
  int count_ = 0;
  // Room for nine distinct parameters, the most that three atoms of three coordinates can bring
  // (the angle restraint). add() does not check this limit, so a restraint over more atoms needs
  // larger arrays.
  std::array<int, 9> number_{};
  std::array<float, 9> value_{};
};

// Cell lengths and cosines of the cell angles. The lengths are kept out of dot() and apply(),
// which expect components already multiplied by them: with a = 4, b = 5 and right angles, the
// fractions (0.5, 0.2, 0) become (2, 1, 0), whose dot product with itself is 5.
struct Metric {
  float a, b, c, ca, cb, cg;
  float dot(const V3& x, const V3& y) const {
    return x[0] * y[0] + x[1] * y[1] + x[2] * y[2] + cg * (x[0] * y[1] + x[1] * y[0]) +
           cb * (x[0] * y[2] + x[2] * y[0]) + ca * (x[1] * y[2] + x[2] * y[1]);
  }
  // G x: the metric (unit diagonal, cosines off it) applied to x.
  V3 apply(const V3& x) const {
    return {x[0] + x[1] * cg + x[2] * cb, x[1] + x[0] * cg + x[2] * ca, x[2] + x[1] * ca + x[0] * cb};
  }
  // Used in both directions of the calculation: it turns fractional differences into lengths along
  // the axes, and it turns a gradient by those lengths into one by the fractions, since the chain
  // rule brings in the same factors.
  V3 scaled(const V3& x) const { return {a * x[0], b * x[1], c * x[2]}; }
};

// Three successive parameter slots of an atom, numbered as in Restraint_Gradient::add_atom, so
// that values and gradients refer to the same slots.
V3 coordinates(int atom, int first_slot) {
  return {atom_parameters.value(atom, first_slot), atom_parameters.value(atom, first_slot + 1),
          atom_parameters.value(atom, first_slot + 2)};
}

// sign(s) R(|s|) x + t
V3 image(int op, const V3& x, const float* t) {
  const rt::Mat3<float> r = magnetic_rotation<float>(op);
  V3 y{};
  for (int i = 1; i <= 3; ++i)
    y[static_cast<std::size_t>(i - 1)] = r(i, 1) * x[0] + r(i, 2) * x[1] + r(i, 3) * x[2] + t[i - 1];
  return y;
}

// factor * (sign(s) R(|s|))^T g
V3 back_rotated(int op, const V3& g, float factor) {
  const rt::Mat3<float> r = magnetic_rotation<float>(op);
  V3 y{};
  // The indices of r are swapped against image(): that is the transpose, which carries a gradient
  // by the image's coordinates back to those of the atom itself. The translation is constant and
  // drops out.
  for (int j = 1; j <= 3; ++j)
    y[static_cast<std::size_t>(j - 1)] = factor * (r(1, j) * g[0] + r(2, j) * g[1] + r(3, j) * g[2]);
  return y;
}

std::string warning(const char* kind, int k) {
  return std::string(" => Warning ") + kind + " constraint: " + rt::fmt("(i3)", k) + " not applied!";
}

}  // namespace

// Must run with the atom parameters of the current cycle, as calculated values and derivatives are
// both taken from them. The weight is chi2 / sigma^2, so the pull of a restraint keeps pace with
// the misfit: chi2 = 2 and sigma = 0.02 give 5000.
void soft_restraints(float chi2) {
  const int nph = run_control.nph;
  if (nph < 1) return;
  const int n_refined = run_control.nref_par;
  for (int phi = 1; phi <= nph; ++phi) {
    const auto ip = static_cast<std::size_t>(phi - 1);
    // Needed for the moments alone, which walk the phase's own atoms; the atom numbers in distance
    // and angle restraints index the atom arrays directly.
    const int offset = atoms_before(phi);
    const auto& cellp = phase_cells(ip + 1);
    const Metric m{cellp.lengths(1),
                   cellp.lengths(2),
                   cellp.lengths(3),
                   klvr_math_general::cosd_sp(cellp.angles(1)),
                   klvr_math_general::cosd_sp(cellp.angles(2)),
                   klvr_math_general::cosd_sp(cellp.angles(3))};
    // Distances.
    Sums sd;
    const int ndis = phase_control.dis(ip + 1);
    auto& dcalc = cycle_state.dis_calculated[ip];
    // Reset first, so that a restraint skipped below shows 0 and not the value of an earlier
    // cycle.
    if (ndis > 0) dcalc.assign(static_cast<std::size_t>(ndis), 0.0f);
    for (int k = 1; k <= ndis && k <= static_cast<int>(phase_state.dis[ip].size()); ++k) {
      const auto& r = phase_state.dis[ip][static_cast<std::size_t>(k - 1)];
      const int ia = r.atoms[0], ib = r.atoms[1];
      // Atom number 0 stands for no atom. The restraint is reported, left out of the statistics
      // and adds nothing to the equations.
      if (ia == 0 || ib == 0) {
        window_message_writer(warning("distance", k));
        continue;
      }
      const V3 xa = coordinates(ia, 1);
      const V3 bp = image(r.op, coordinates(ib, 1), r.trans.data());
      const V3 dr = m.scaled({xa[0] - bp[0], xa[1] - bp[1], xa[2] - bp[2]});
      const float d = std::sqrt(m.dot(dr, dr));
      dcalc[static_cast<std::size_t>(k - 1)] = d;
      // d is the root of dr.G dr, so its derivative by dr is G dr / d; scaled() then makes it one
      // by fractions. For dr = (2, 1, 0) in a right-angled cell with a = 4, b = 5: gs = (8, 5, 0),
      // d = 2.236 and ga = (3.578, 2.236, 0).
      const V3 gs = m.scaled(m.apply(dr));
      const V3 ga{gs[0] / d, gs[1] / d, gs[2] / d};
      // The image of B enters the difference with a minus sign, hence the factor -1.
      const V3 gb = back_rotated(r.op, ga, -1.0f);
      const float delta = r.value - d;
      const float w = chi2 / (r.sigma * r.sigma);
      sd.add(w, delta);
      Restraint_Gradient g(n_refined);
      g.add_atom(ia, 1, ga);
      g.add_atom(ib, 1, gb);
      g.accumulate(w, delta);
    }
    // Stored even when nothing was counted, which puts zeros in place of the previous figures.
    cycle_state.dis_count(ip + 1) = sd.count;
    cycle_state.dis_mean_wdev(ip + 1) = sd.mean_wdev();
    cycle_state.dis_rms_dev(ip + 1) = sd.rms_dev();

    // Angles, vertex at the image of B.
    Sums sa;
    const int nang = phase_control.ang(ip + 1);
    auto& acalc = cycle_state.ang_calculated[ip];
    if (nang > 0) acalc.assign(static_cast<std::size_t>(nang), 0.0f);
    for (int k = 1; k <= nang && k <= static_cast<int>(phase_state.ang[ip].size()); ++k) {
      const auto& r = phase_state.ang[ip][static_cast<std::size_t>(k - 1)];
      const int ia = r.atoms[0], ib = r.atoms[1], ic = r.atoms[2];
      if (ia == 0 || ib == 0 || ic == 0) {
        window_message_writer(warning("angle", k));
        continue;
      }
      const V3 xa = coordinates(ia, 1);
      const V3 bp = image(r.ops[0], coordinates(ib, 1), r.trans.data());
      // The six translations are those of B's image followed by those of C's.
      const V3 cp = image(r.ops[1], coordinates(ic, 1), r.trans.data() + 3);
      const V3 v = m.scaled({xa[0] - bp[0], xa[1] - bp[1], xa[2] - bp[2]});
      const V3 u = m.scaled({cp[0] - bp[0], cp[1] - bp[1], cp[2] - bp[2]});
      const float v2 = m.dot(v, v), u2 = m.dot(u, u);
      const float vl = std::sqrt(v2), ul = std::sqrt(u2);
      const float cosang = m.dot(v, u) / (vl * ul);
      const float theta = klvr_math_general::acosd_sp(cosang);
      acalc[static_cast<std::size_t>(k - 1)] = theta;
      // d(theta)/d(cos) = -1/sin(theta), per degree: -57.3 at 90 degrees, -66.2 at 60. The
      // absolute value keeps the root real when rounding carries the cosine slightly past 1.
      const float dtheta = -degrees_per_radian / std::sqrt(std::fabs(1.0f - cosang * cosang));
      const V3 gu = m.apply(u), gv = m.apply(v);
      V3 dv{}, du{};
      for (std::size_t t = 0; t < 3; ++t) {
        // The derivative of v.u / (|v||u|) by v: the first term comes from the product, the second
        // from the length of v. The next line is the same with u and v exchanged.
        dv[t] = dtheta * (gu[t] / (vl * ul) - cosang * gv[t] / v2);
        du[t] = dtheta * (gv[t] / (vl * ul) - cosang * gu[t] / u2);
      }
      const V3 ga = m.scaled(dv);
      const V3 gc = back_rotated(r.ops[1], m.scaled(du), 1.0f);
      // Moving the vertex changes both v and u, each by the opposite amount, so B takes minus the
      // sum of the two gradients.
      const V3 sum = m.scaled({dv[0] + du[0], dv[1] + du[1], dv[2] + du[2]});
      const V3 gb = back_rotated(r.ops[0], sum, -1.0f);
      const float delta = r.value - theta;
      const float w = chi2 / (r.sigma * r.sigma);
      sa.add(w, delta);
      Restraint_Gradient g(n_refined);
      g.add_atom(ia, 1, ga);
      g.add_atom(ib, 1, gb);
      g.add_atom(ic, 1, gc);
      g.accumulate(w, delta);
    }
    cycle_state.ang_count(ip + 1) = sa.count;
    cycle_state.ang_mean_wdev(ip + 1) = sa.mean_wdev();
    cycle_state.ang_rms_dev(ip + 1) = sa.rms_dev();

    // Moments of the atoms whose label starts with a constraint's code.
    Sums sm;
    const int nmom = phase_control.mom(ip + 1);
    if (nmom != 0) {
      const int jbt = phase_control.jbt(ip + 1);
      for (int i = offset + 1; i <= offset + phase_control.nat(ip + 1); ++i) {
        const int nt = atom_texts.n_t[static_cast<std::size_t>(i - 1)];
        if (nt == 0 || nt == 2) continue;
        const std::string_view label = atom_texts.label[static_cast<std::size_t>(i - 1)].view();
        // The search does not stop at a match: an atom counts once for each restraint whose name
        // fits its label, and one restraint can hold many atoms.
        for (int j = 1; j <= nmom && j <= static_cast<int>(phase_state.mom[ip].size()); ++j) {
          const auto& r = phase_state.mom[ip][static_cast<std::size_t>(j - 1)];
          if (r.name.view() != label.substr(0, 2)) continue;
          const float w = chi2 / (r.sigma * r.sigma);
          if (jbt == 1 || jbt == 10 || jbt == 15) {
            // Slots 6 to 8 are used as components along the cell axes already in moment units, so
            // the metric is applied without scaled().
            const V3 mv = coordinates(i, 6);
            const float len = std::sqrt(m.dot(mv, mv));
            const float delta = r.value - len;
            const V3 gm = m.apply(mv);
            sm.add(w, delta);
            Restraint_Gradient g(n_refined);
            g.add_atom(i, 6, {gm[0] / len, gm[1] / len, gm[2] / len});
            g.accumulate(w, delta);
          } else {
            // For the other values of jbt slot 6 alone is compared with the restraint, leaving one
            // parameter and one diagonal term.
            const float delta = r.value - atom_parameters.value(i, 6);
            const int p = atom_parameters.number(i, 6);
            const float mult = atom_parameters.code(i, 6);
            sm.add(w, delta);
            if (p >= 1 && p <= n_refined) {
              vx(p) += w * mult * delta;
              rjac(p, p) += mult * mult * w;
            }
          }
        }
      }
    }
    cycle_state.mom_count(ip + 1) = sm.count;
    cycle_state.mom_mean_wdev(ip + 1) = sm.mean_wdev();
    cycle_state.mom_rms_dev(ip + 1) = sm.rms_dev();
  }
}

// Restrains a sum of coefficient times parameter to a value. For P1 - P2 = 0 with P1 = 1.2, P2 =
// 1.0, sigma = 0.1 and chi2 = 1: delta = -0.2, w = 100, vx gets -20 and +20, rjac gets 100 on the
// diagonal and -100 at (1, 2), and the stored sum is 4.
void linear_restraints(float chi2) {
  const int nli = run_control.nli;
  if (nli < 1) {
    cycle_state.linear_restraint_chi2 = 0.0f;
    return;
  }
  const int n_refined = run_control.nref_par;
  float s = 0.0f;
  // A parameter number outside valx counts as 0, so its term drops out of the calculated value.
  auto value_of = [](int q) { return (valx.allocated() && q >= valx.lbound() && q <= valx.ubound()) ? valx(q) : 0.0f; };
  for (int i = 1; i <= nli && i <= limits::n_linc; ++i) {
    auto& r = tail_state.restraints[static_cast<std::size_t>(i - 1)];
    const int nt = std::min(r.ncoeff, tail_limits::restraint_coefficients);
    float calc = 0.0f;
    for (int j = 0; j < nt; ++j)
      calc += r.coeff[static_cast<std::size_t>(j)] * value_of(r.param[static_cast<std::size_t>(j)]);
    r.current = calc;
    const float delta = r.value - calc;
    const float w = chi2 / (r.sigma * r.sigma);
    s += w * delta * delta;
    for (int j = 0; j < nt; ++j) {
      const int qj = r.param[static_cast<std::size_t>(j)];
      // Such a term has already entered calc, but takes no derivative: it acts as a constant.
      if (qj < 1 || qj > n_refined) continue;
      const float aj = r.coeff[static_cast<std::size_t>(j)];
      vx(qj) += w * delta * aj;
      for (int l = 0; l < nt; ++l) {
        const int ql = r.param[static_cast<std::size_t>(l)];
        if (ql < 1 || ql > n_refined || ql < qj) continue;
        rjac(qj, ql) += r.coeff[static_cast<std::size_t>(l)] * aj * w;
      }
    }
  }
  cycle_state.linear_restraint_chi2 = s;
}

}  // namespace tessaro
