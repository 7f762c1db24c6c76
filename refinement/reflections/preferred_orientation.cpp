// Preferred orientation and the structure-independent intensity
// corrections of a reflection, for constant wavelength, time of flight and
// energy dispersion, with their derivatives.
#include <algorithm>
#include <cmath>

#include "refinement/refinement_arrays.h"
#include "refinement/reflections/reflection_lists.h"
#include "refinement/sinks.h"
#include "refinement/state/chain_multipliers.h"

namespace tessaro {

namespace {

// The geometry decides which model codes are accepted, whether the texture is averaged over
// equivalents, and when the factor is formed.
enum class Kind { cw, tof, ed };

constexpr int max_axes = 5;

// A texture direction: reciprocal-lattice components and P.G.P (0: formed
// from the metric when used).
struct Texture_Axis {
  rt::Vec3<float> p{0.0f, 0.0f, 1.0f};
  float pgp = 0.0f;
};

// The texture axes of phase p in pattern n as the control file gives them:
// axis 1 is Pr1 Pr2 Pr3 with its squared length, axes 2 .. 5 the further
// directions of the multi-axial model.
std::array<Texture_Axis, max_axes> texture_axes(int p, int n) {
  std::array<Texture_Axis, max_axes> axes{};
  const auto& pr = phase_state.pr(p)(n);
  axes[0].p = rt::Vec3<float>(pr[0], pr[1], pr[2]);
  // If this stored length is not positive, the users of the axis form it from the metric instead.
  axes[0].pgp = phase_pattern_state.pr_q(p)(n);
  for (std::size_t i = 1; i < axes.size(); ++i) {
    const auto& a = phase_pattern_state.pref_hkl(p)(n)[i];
    axes[i].p = rt::Vec3<float>(a[0], a[1], a[2]);
    axes[i].pgp = 0.0f;
  }
  return axes;
}

// The texture factor and its partial derivatives.
struct Texture {
  float p = 1.0f;
  // While false, p stays 1 and texture_derivatives adds nothing.
  bool formed = false;
  float dg1 = 0.0f, dg2 = 0.0f;  // NORI 0, 1
  int axes = 0;
  std::array<float, max_axes> dg1_axis{}, dfrac_axis{};
};

float hgp(const rt::Vec3<float>& h, const rt::Mat3<float>& g, const rt::Vec3<float>& p) {
  float s = 0.0f;
  // Sums both orders of the product and halves them, which gives the scalar product of h and p in
  // the metric g.
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) s += g(i, j) * (h(i) * p(j) + p(i) * h(j)) / 2.0f;
  return s;
}

float squared_length(const rt::Vec3<float>& p, const rt::Mat3<float>& g) {
  float s = 0.0f;
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) s += p(i) * g(i, j) * p(j);
  return s;
}

float cos2_alpha(const rt::Vec3<float>& h, const rt::Mat3<float>& g, const rt::Vec3<float>& p, float pgp, float hh) {
  // hh must be the squared length of h in the same metric as pgp. In a cubic cell, h = 1 1 1
  // against the axis 0 0 1 gives 1/3.
  const float d = hh * pgp;
  // A zero length or a NaN gives 0, as if the direction were perpendicular to the axis, and avoids
  // the division.
  if (!(d > 0.0f)) return 0.0f;
  const float t = hgp(h, g, p);
  return t * t / d;
}

// A March coefficient of 0 has no finite factor; it is taken as 1, the
// untextured value, so that neither the factor nor its derivative is
// infinite.
float march_g1(float g1) { return g1 == 0.0f ? 1.0f : g1; }

// March term u^(-3/2) and its derivative by G1 at cos^2 alpha = c.
void march_term(float g1, float c, float& m, float& dm) {
  // Rounding can bring c slightly above 1; the absolute value keeps the second term from turning
  // negative for a positive g1.
  const float oc = std::fabs(1.0f - c);
  // g1 must not be zero, which march_g1 sees to in the callers. With g1 = 1, u is 1 for c between
  // 0 and 1 and there is no texture. With g1 = 0.5, c = 1 gives u = 0.25 and a factor of 8, while
  // c = 0 gives u = 2 and about 0.354.
  const float u = g1 * g1 * c + oc / g1;
  m = 1.0f / (u * std::sqrt(u));
  // The chain rule on u^(-3/2), with the bracket being du/dg1. At g1 = 0.5 and c = 1 it gives -48,
  // the same as -3 / g1^4.
  dm = -1.5f * m / u * (2.0f * g1 * c - oc / (g1 * g1));
}

// Number of equivalents of the averaging models and their rotations
// (the second half, for centric groups, the negatives of the first).
int equivalents(int phase) {
  const auto& spg = phase_space_groups(phase);
  // An empty operator list counts as one operation, so the averages do not divide by zero. image
  // uses the same count, and the two must stay in step.
  const int nops = std::max(1, spg.reduced_count);
  return spg.centre_code == 1 ? nops : 2 * nops;
}

// Forms the i-th equivalent of h, with i from 1 to equivalents(phase). Indices past the operator
// count reuse the same rotations with the sign reversed.
rt::Vec3<float> image(const rt::Vec3<float>& h, int phase, int i) {
  const auto& spg = phase_space_groups(phase);
  const int nops = std::max(1, spg.reduced_count);
  const bool neg = i > nops;
  const int k = neg ? i - nops : i;
  rt::Vec3<float> out(0.0f, 0.0f, 0.0f);
  // With no operators listed, h stands for itself whatever i is. The test has to come before the
  // operator list is indexed.
  if (spg.reduced_count == 0) return h;
  const auto& r = spg.operators[static_cast<std::size_t>(k - 1)].rotation;
  for (int j = 1; j <= 3; ++j) {
    float s = 0.0f;
    // h multiplies the rotation from the left, as a row vector, which is how indices transform;
    // swapping l and j would apply the transposed matrix.
    for (int l = 1; l <= 3; ++l) s += h(l) * static_cast<float>(r(l, j));
    out(j) = neg ? -s : s;
  }
  return out;
}

// Averaged March term of one axis over the equivalents (and, with D > 0,
// over D azimuthal steps), with its derivative by G1.
void march_average(int phase, bool average, const rt::Vec3<float>& h, const rt::Mat3<float>& g, const Texture_Axis& ax,
                   float hh, float g1, int azimuth, float sin2, float& m, float& dm) {
  const float pgp = ax.pgp > 0.0f ? ax.pgp : squared_length(ax.p, g);
  const int n = average ? equivalents(phase) : 1;
  float sm = 0.0f, sd = 0.0f;
  for (int i = 1; i <= n; ++i) {
    const rt::Vec3<float> hr = average ? image(h, phase, i) : h;
    // hh is reused for every image, since a symmetry operation of the cell leaves the length of h
    // unchanged.
    const float c = cos2_alpha(hr, g, ax.p, pgp, hh);
    if (azimuth > 0) {
      float am = 0.0f, ad = 0.0f;
      for (int l = 1; l <= azimuth; ++l) {
        const float cl = std::cos(6.2831853f * static_cast<float>(l) / static_cast<float>(azimuth));
        // Spreads the angle over a full turn about the diffraction geometry. With four steps, cl^2
        // runs through 0, 1, 0, 1, so the second term counts half on average. sin2 matters only in
        // this branch, which only constant wavelength reaches.
        const float c2 = sin2 * c + std::fabs(1.0f - c) * std::fabs(1.0f - sin2) * cl * cl;
        float mt, dt;
        march_term(g1, c2, mt, dt);
        am += mt;
        ad += dt;
      }
      sm += am / static_cast<float>(azimuth);
      sd += ad / static_cast<float>(azimuth);
    } else {
      float mt, dt;
      march_term(g1, c, mt, dt);
      sm += mt;
      sd += dt;
    }
  }
  // Factor and derivative are divided by the same count, so dm remains the exact derivative of m.
  m = sm / static_cast<float>(n);
  dm = sd / static_cast<float>(n);
}

[[noreturn]] void stop_model(const char* text) {
  stop_warning_box(text, 1);
  // The endless loop keeps the promise not to return, on which the model checks rely because they
  // have no fallback value.
  for (;;) {
  }
}

Texture texture_factor(Kind kind, int pattern, int phase, float hh, const rt::Vec3<float>& h, const rt::Mat3<float>& g,
                       float sin2) {
  Texture t;
  const int ip = pattern - 1, ph = phase - 1;
  // Constant wavelength accepts codes 0 to 3, time of flight 0 to 2 and energy dispersion 0 and 1.
  // Anything else stops the run before a parameter is read.
  const int nori = pattern_control.nor(ip + 1);
  // Model codes.
  if (kind == Kind::ed) {
    if (nori == 2) stop_model(" P.Orient. Model not available ");
    if (nori != 0 && nori != 1) stop_model(" Illegal value of NORI  ");
  } else if (kind == Kind::tof) {
    if (nori == 3) stop_model(" Illegal value of NORI for TOF ");
    if (nori > 3 || nori < 0) stop_model(" Illegal value of NORI  ");
  } else if (nori < 0 || nori > 3) {
    stop_model(" Illegal value of NORI  ");
  }
  const float g1 = phase_pattern_parameters.value(phase, 12, pattern);
  const float g2 = phase_pattern_parameters.value(phase, 13, pattern);
  const bool refined = phase_pattern_parameters.number(phase, 12, pattern) != 0 ||
                       phase_pattern_parameters.number(phase, 13, pattern) != 0;
  // Zero coefficients still need the factor when one of them is refined, or its derivative would
  // be missing. Codes above 1 take their coefficients from other slots, so they pass without
  // regard to these two.
  const bool gate = std::fabs(g1) >= 1.0e-7f || std::fabs(g2) >= 1.0e-7f || refined || (kind != Kind::ed && nori > 1);
  if (!gate) return t;
  t.formed = true;
  const auto axes = texture_axes(phase, pattern);
  if (nori == 0) {
    // averaged over the members of the form, as the March model is (an
    // energy-dispersive pattern takes H alone, as there)
    const float eps = kind == Kind::ed ? 1.0e-7f : 1.0e-8f;
    const float pgp = axes[0].pgp > 0.0f ? axes[0].pgp : squared_length(axes[0].p, g);
    const bool average = kind != Kind::ed;
    const int n = average ? equivalents(phase) : 1;
    float se = 0.0f, sae = 0.0f;
    for (int i = 1; i <= n; ++i) {
      const float c = cos2_alpha(average ? image(h, phase, i) : h, g, axes[0].p, pgp, hh);
      // (pi/2)^2, the squared angle for a direction perpendicular to the axis. It stands in when c
      // is too small to divide by.
      float a2 = 2.4674013f;
      if (std::fabs(c) >= eps) {
        // Recovers the angle from its squared cosine through the tangent: c = 0.25 gives
        // atan(sqrt(3)), which is 60 degrees, and a2 = 1.0966.
        const float a = std::atan(std::sqrt(std::fabs((1.0f - c) / c)));
        a2 = a * a;
      }
      const float e = std::exp(g1 * a2);
      se += e;
      sae += a2 * e;
    }
    const float e = se / static_cast<float>(n), ae = sae / static_cast<float>(n);
    // g2 is the untextured share. With g2 = 0.2 and e = 1.5 the factor is 0.2 + 0.8 * 1.5 = 1.4,
    // and its derivative by g2 is 1 - 1.5 = -0.5.
    t.p = g2 + (1.0f - g2) * e;
    t.dg1 = (1.0f - g2) * ae;
    t.dg2 = 1.0f - e;
  } else if (nori == 1) {
    float m, dm;
    march_average(phase, kind != Kind::ed, h, g, axes[0], hh, march_g1(g1), 0, sin2, m, dm);
    t.p = g2 + (1.0f - g2) * m;
    t.dg1 = (1.0f - g2) * dm;
    t.dg2 = 1.0f - m;
  } else {
    // The axis count is held to 1..5 so that it stays inside the arrays whatever was read in.
    const int nax = std::clamp(phase_pattern_state.naxes(ph + 1)(ip + 1), 1, max_axes);
    // Code 3 averages over at least one azimuthal step; the 0 of code 2 selects the branch of
    // march_average without azimuth.
    const int d = nori == 3 ? std::max(1, phase_pattern_state.n_int_steps(ph + 1)(ip + 1)) : 0;
    t.axes = nax;
    std::array<float, max_axes> m{}, dm{}, f{};
    float fsum = 0.0f;
    for (int i = 1; i <= nax; ++i) {
      // Coefficients and fractions alternate from slot 85 on: three axes use 85, 87 and 89 for G1,
      // and 86 and 88 for the fractions. texture_derivatives repeats this numbering.
      const float g1i = phase_pattern_parameters.value(phase, 83 + 2 * i, pattern);
      march_average(phase, true, h, g, axes[static_cast<std::size_t>(i - 1)], hh, march_g1(g1i), d, sin2,
                    m[static_cast<std::size_t>(i - 1)], dm[static_cast<std::size_t>(i - 1)]);
      if (i < nax) {
        f[static_cast<std::size_t>(i - 1)] = phase_pattern_parameters.value(phase, 84 + 2 * i, pattern);
        fsum += f[static_cast<std::size_t>(i - 1)];
      }
    }
    // The last fraction is not a parameter but whatever remains to 1: fractions of 0.5 and 0.2
    // leave 0.3 for the third axis.
    f[static_cast<std::size_t>(nax - 1)] = 1.0f - fsum;
    float p = 0.0f;
    for (int i = 0; i < nax; ++i) {
      const auto k = static_cast<std::size_t>(i);
      p += f[k] * m[k];
      t.dg1_axis[k] = f[k] * dm[k];
      // Raising one fraction lowers the last by the same amount, hence the difference of the two
      // factors. For the last axis itself it is 0 and is not passed on.
      t.dfrac_axis[k] = m[k] - m[static_cast<std::size_t>(nax - 1)];
    }
    t.p = p;
  }
  return t;
}

// The derivative of a quantity, times its multiplier, into the row of its
// parameter: slot s of the phase in the pattern, or global slot s of the
// pattern.
void add_derivative(int number, float multiplier, float value) {
  // A number of 0 means that the parameter is not refined; numbers beyond the array are ignored
  // too.
  if (number <= 0 || number > deriv.size()) return;
  // Adds to the row because several quantities can share one parameter number.
  deriv(number) += multiplier * value;
}
void add_slot_derivative(int phase, int s, int pattern, float value) {
  add_derivative(phase_pattern_parameters.number(phase, s, pattern), slot_multiplier(phase, s, pattern), value);
}
void add_global_derivative(int s, int pattern, float value) {
  add_derivative(pattern_parameters.number(s, pattern), global_multiplier(s, pattern), value);
}

// Multiplies the derivatives already gathered by the correction, as the product rule needs. It
// must run before the correction's own derivatives are added, or those would be scaled as well.
void scale_derivatives(float factor) {
  const int n = std::min(run_control.nref_par, static_cast<int>(deriv.size()));
  for (int i = 1; i <= n; ++i) deriv(i) *= factor;
}

// Adds the derivatives of the texture factor: v_over_p is v / P, formed
// from the other factors so that P = 0 needs no division.
void texture_derivatives(const Texture& t, int pattern, int phase, float v_over_p) {
  if (!t.formed) return;
  const int nori = pattern_control.nor(pattern);
  if (nori <= 1) {
    add_slot_derivative(phase, 12, pattern, t.dg1 * v_over_p);
    add_slot_derivative(phase, 13, pattern, t.dg2 * v_over_p);
    return;
  }
  for (int i = 1; i <= t.axes; ++i) {
    const auto k = static_cast<std::size_t>(i - 1);
    add_slot_derivative(phase, 83 + 2 * i, pattern, t.dg1_axis[k] * v_over_p);
    if (i < t.axes)
      add_slot_derivative(phase, 84 + 2 * i, pattern, t.dfrac_axis[k] * v_over_p);
  }
}

}  // namespace

// Multiplies value by the thermal, texture, wavelength-ratio and microabsorption factors and
// records their product in corr. With switch_deriv non-zero and parameters refined, it then
// rescales the gathered derivatives and adds those of its own factors.
void preferred_orientation_cw(int pattern, int component, int n, int phase, float hh, float ss,
                              const rt::Vec3<float>& h, const rt::Mat3<float>& g, float sinth, float& value,
                              int switch_deriv) {
  const Texture t = texture_factor(Kind::cw, pattern, phase, hh, h, g, sinth * sinth);
  const float bov = phase_pattern_parameters.value(phase, 2, pattern);
  // ss is (sin(theta)/lambda)^2. The factor 2 is there because the intensity goes with the square
  // of the amplitude.
  const float b = std::exp(-2.0f * bov * ss);
  const float wc = component == 2 ? pattern_control.ratio_pair(pattern)[1] : 1.0f;
  const int job = pattern_control.job(pattern);
  const int ilo = pattern_control.ilo(pattern);
  const int mabs = pattern_blocks.more(pattern);
  const bool micro =
      (mabs == 1 || mabs == 3) && (ilo == 0 || ilo == 3 || ilo == -1 || ilo == -2) && (job == 0 || job == 2);
  float s = 1.0f, bm = 0.0f;
  const float p0 = pattern_parameters.value(10, pattern);
  const float cp = pattern_parameters.value(11, pattern);
  const float tau = pattern_parameters.value(12, pattern);
  if (micro) {
    // sinth must be above zero. With tau = 0.1 and sinth = 0.25, bm is 0.2; p0 = 0.02 and cp = 0.1
    // then give s = 1 - 0.02 - 0.016 = 0.964.
    bm = tau / std::sqrt(sinth);
    s = 1.0f - p0 - cp * bm * (1.0f - bm);
  }
  const float corr_value = b * t.p * wc * s;
  corr(n, pattern) = corr_value;
  // The incoming value is kept so that each derivative can be built as a product without its own
  // factor, with no division by a factor that may be zero.
  const float v_in = value;
  value = v_in * corr_value;
  // corr and value are already complete here, so a caller that wants no derivatives still gets
  // both.
  if (switch_deriv == 0 || run_control.nref_par <= 0) return;
  scale_derivatives(corr_value);
  const float v = value;
  add_slot_derivative(phase, 2, pattern, -2.0f * ss * v);
  texture_derivatives(t, pattern, phase, v_in * b * wc * s);
  // The ratio multiplies only the second component, so the first contributes nothing to its
  // derivative.
  if (component == 2) add_global_derivative(13, pattern, v_in * b * t.p * s);
  if (micro) {
    const float v_over_s = v_in * b * t.p * wc;
    add_global_derivative(10, pattern, -v_over_s);
    add_global_derivative(11, pattern, -bm * (1.0f - bm) * v_over_s);
    add_global_derivative(12, pattern, -cp * (1.0f - 2.0f * bm) * v_over_s / std::sqrt(sinth));
  }
}

// The time-of-flight counterpart: thermal, texture, absorption and extinction factors, the last
// two depending on the wavelength of the individual reflection. Row 4 of the reflection must
// already hold d.
void preferred_orientation_tof(int pattern, int n, int phase, float hh, float ss, const rt::Vec3<float>& h,
                               const rt::Mat3<float>& g, float& value, int switch_deriv) {
  const Texture t = texture_factor(Kind::tof, pattern, phase, hh, h, g, 0.0f);
  const float bov = phase_pattern_parameters.value(phase, 2, pattern);
  const float b = std::exp(-2.0f * bov * ss);
  const float tt = pattern_parameters.value(9, pattern);
  const float d = refs_at(n, 4, pattern);
  // Bragg's law with parameter 9 acting as 2 sin(theta). The extinction below accordingly uses
  // tt^2 / 4 as sin^2(theta).
  const float lambda = d * tt;
  const float c41 = phase_pattern_parameters.value(phase, 41, pattern);
  const float c42 = phase_pattern_parameters.value(phase, 42, pattern);
  const auto& k = cylinder_coefficients;
  float a = 1.0f, da41 = 0.0f, da42 = 0.0f;  // derivatives of A
  const float x = c41 * lambda;
  switch (pattern_control.iabscor(pattern)) {
    case 1: {
      const float yv = c41 * lambda + c42;
      float dady;
      // Near zero the closed form loses its digits in 1 - e and divides by a vanishing yv, so its
      // series is used instead. At yv = 0.5 the closed form gives 0.632 with a slope of -0.528.
      if (yv <= 0.001f) {
        a = 1.0f - yv * (1.0f - 2.0f * yv / 3.0f);
        dady = -1.0f + 4.0f * yv / 3.0f;
      } else {
        const float e = std::exp(-2.0f * yv);
        a = (1.0f - e) / (2.0f * yv);
        dady = (e - a) / yv;
      }
      // yv is c41 * lambda + c42, so the slope takes the factor lambda for slot 41 and 1 for slot
      // 42. The other absorption cases do not use c42 and leave da42 at 0.
      da41 = dady * lambda;
      da42 = dady;
      break;
    }
    case 2:
      a = std::exp(-(k[0] + k[1] * x) * x);
      da41 = -a * (k[0] + 2.0f * k[1] * x) * lambda;
      break;
    case 3:
      a = std::exp(-x);
      da41 = -a * lambda;
      break;
    case 4:
      // A polynomial in the exponent below x = 3 and a power law from there on. At x = 3 the base
      // is 1 and A equals k[6], so that coefficient sets where the second piece starts.
      if (x < 3.0f) {
        a = std::exp(-x * (k[2] + k[3] * x + k[4] * x * x + k[5] * x * x * x));
        da41 = -a * (k[2] + 2.0f * k[3] * x + 3.0f * k[4] * x * x + 4.0f * k[5] * x * x * x) * lambda;
      } else {
        const float base = 1.0f + k[7] * (x - 3.0f);
        const float pw = std::pow(base, k[8]);
        a = k[9] + (k[6] - k[9]) / pw;
        da41 = -(k[6] - k[9]) * k[8] * k[7] / (pw * base) * lambda;
      }
      break;
    default: break;
  }
  // Extinction.
  const float c17 = phase_pattern_parameters.value(phase, 17, pattern);
  float e = 1.0f, de17 = 0.0f;
  // With c17 at zero or below, e stays exactly 1 and its derivative 0.
  if (c17 > 0.0f) {
    const float vol = phase_cells(phase).volume;
    const float q = ff(n, pattern) * (lambda / vol) * (lambda / vol);
    const float xe = c17 * q;
    const float eb = 1.0f / std::sqrt(1.0f + xe);
    const float deb = -0.5f * eb / (1.0f + xe);
    float el, del;
    // The power series serves small xe; the other form divides by xe and suits large values. At xe
    // = 0.5 the series gives about 0.7995. Each branch forms del from its own expression, so a
    // change to one must be made in both lines.
    if (xe < 1.0f) {
      el = 1.0f - xe / 2.0f + xe * xe / 4.0f - 5.0f * xe * xe * xe / 48.0f;
      del = -0.5f + xe / 2.0f - 15.0f * xe * xe / 48.0f;
    } else {
      const float r = std::sqrt(2.0f / (3.14159265f * xe));
      const float ser = 1.0f - 1.0f / (8.0f * xe) - 3.0f / (128.0f * xe * xe) - 15.0f / (1024.0f * xe * xe * xe);
      const float dser =
          1.0f / (8.0f * xe * xe) + 6.0f / (128.0f * xe * xe * xe) + 45.0f / (1024.0f * xe * xe * xe * xe);
      el = r * ser;
      del = r * dser - 0.5f * r / xe * ser;
    }
    const float s2 = tt * tt / 4.0f;
    e = el * (1.0f - s2) + eb * s2;
    // del and deb are slopes by xe; since xe = c17 * q, the factor q turns them into the slope by
    // c17.
    de17 = (del * (1.0f - s2) + deb * s2) * q;
  }
  const float corr_value = b * t.p * a * e;
  corr(n, pattern) = corr_value;
  const float v_in = value;
  value = v_in * corr_value;
  if (switch_deriv == 0 || run_control.nref_par <= 0) return;
  // The extinction is driven by the structure factor too: the structural
  // derivatives of F^2 e(F^2) take e + F^2 de/dF^2 = e + c17 de/dc17.
  scale_derivatives(b * t.p * a * (e + c17 * de17));
  add_slot_derivative(phase, 2, pattern, -2.0f * ss * value);
  texture_derivatives(t, pattern, phase, v_in * b * a * e);
  // The product without the absorption factor, since da41 and da42 are derivatives of A itself and
  // not of its logarithm.
  const float v_over_a = v_in * b * t.p * e;
  add_slot_derivative(phase, 41, pattern, da41 * v_over_a);
  add_slot_derivative(phase, 42, pattern, da42 * v_over_a);
  add_slot_derivative(phase, 17, pattern, de17 * v_in * b * t.p * a);
}

// The energy-dispersive counterpart applies just the thermal and texture factors, so only their
// parameters receive derivatives. Value, corr and the order of the derivative steps follow the
// other two routines.
void preferred_orientation_ed(int pattern, int n, int phase, float hh, float ss, const rt::Vec3<float>& h,
                              const rt::Mat3<float>& g, float& value, int switch_deriv) {
  const Texture t = texture_factor(Kind::ed, pattern, phase, hh, h, g, 0.0f);
  const float bov = phase_pattern_parameters.value(phase, 2, pattern);
  const float b = std::exp(-2.0f * bov * ss);
  const float corr_value = b * t.p;
  corr(n, pattern) = corr_value;
  const float v_in = value;
  value = v_in * corr_value;
  if (switch_deriv == 0 || run_control.nref_par <= 0) return;
  scale_derivatives(corr_value);
  add_slot_derivative(phase, 2, pattern, -2.0f * ss * value);
  texture_derivatives(t, pattern, phase, v_in * b);
}

}  // namespace tessaro
