// The values of a new reflection: its packed word, position, Lorentz
// factor, instrumental and broadening terms, widths and, for
// profile-matching phases, its starting intensity.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "library/math/math_general.h"
#include "library/tables/tof_profiles.h"
#include "platform/runtime/format.h"
#include "refinement/patterns/resolution_file.h"
#include "refinement/refinement_arrays.h"
#include "refinement/reflections/reflection_lists.h"
#include "refinement/sinks.h"

namespace tessaro {

// Packs three indices, the component and the phase into one signed word. The low three bytes hold
// l, k and h, each raised by 128; the component starts at bit 24 and the phase, reduced to 1..8,
// at bit 27. The sign tells phases 1..8 from 9..16. For h k l = 1 0 -2, component 1, phase 9, the
// sum is 126 + 32768 + 8454144 + 16777216 + 134217728, so the word is -159481982. On false, word
// is left as it was.
bool pack_reflection(std::int32_t h, std::int32_t k, std::int32_t l, std::int32_t component, std::int32_t phase,
                     std::int32_t& word) {
  // Each index has eight bits; one outside -128..127 would carry into the neighbouring field and
  // unpack as a different reflection.
  if (h < -128 || h > 127 || k < -128 || k > 127 || l < -128 || l > 127) return false;
  if (component < 1 || component > 2 || phase < 1 || phase > 16) return false;
  const std::int32_t pp = phase <= 8 ? phase : phase - 8;
  // The largest phase field is 8 << 27 = 2^30, so the sum stays below 2^31 and its negation fits
  // as well. Since the component is at least 1, the sum is not zero and its sign can carry the
  // phase half.
  const std::int32_t a = (l + 128) + 256 * (k + 128) + 65536 * (h + 128) + (1 << 24) * component + (1 << 27) * pp;
  word = phase <= 8 ? a : -a;
  return true;
}

// Reverses pack_reflection: it takes the magnitude, splits it by shifts and masks, and adds 8 to
// the phase field when the word was negative. The field positions and the offset of 128 must agree
// in both functions.
Unpacked_Reflection unpack_reflection(std::int32_t word) {
  Unpacked_Reflection u;
  // The negation goes through 64 bits because the most negative 32-bit value has no positive
  // counterpart in 32 bits.
  const std::uint32_t a =
      word < 0 ? static_cast<std::uint32_t>(-static_cast<std::int64_t>(word)) : static_cast<std::uint32_t>(word);
  u.l = static_cast<std::int32_t>(a & 255u) - 128;
  u.k = static_cast<std::int32_t>((a >> 8) & 255u) - 128;
  u.h = static_cast<std::int32_t>((a >> 16) & 255u) - 128;
  u.component = static_cast<std::int32_t>((a >> 24) & 7u);
  const auto pp = static_cast<std::int32_t>(a >> 27);
  u.phase = word < 0 ? pp + 8 : pp;
  return u;
}

namespace {

// 8 ln 2, the ratio of a Gaussian's squared full width at half maximum to its variance. It turns
// sigma^2 into a squared width and back.
constexpr float eight_ln2 = 5.5451775f;

[[noreturn]] void stop_with(const char* text) {
  stop_warning_box(text, 1);
  std::abort();  // not reached: the stop box ends the run
}

[[noreturn]] void too_many_reflections(int max_reflx) {
  message_with_values(" Too many reflections", max_reflx, 0.0f, 1);
  stop_with(" Too many reflections ");
}

float pp_value(int phase, int slot, int pattern) { return phase_pattern_parameters.value(phase, slot, pattern); }

// Refinable terms can add up to a negative squared width; that gives a width of 0 instead of a NaN
// that would spread into the profile.
float safe_sqrt(float x) { return x < 0.0f ? 0.0f : std::sqrt(x); }

// Rounds to the nearest integer, halves away from zero, so that float components can be tested as
// whole indices.
int nint(float x) { return static_cast<int>(std::lround(x)); }

// A negative Lorentzian width is fixed at 1e-10, as the cycles fix it, for
// every reflection the list holds whatever the range (one the cycles never
// reach keeps these values).
float lorentz_width_fixed(float hl) { return hl < 0.0f ? 1.0e-10f : hl; }

}  // namespace

// Works out one row per wavelength component and appends it to the pattern's list. r is the count
// of rows on entry and grows by the number of components kept, from none to two. The first
// ctx.n_last entries of ctx.last describe those rows for the caller.
void store_new_reflection(const New_Reflection_Input& in, New_Reflection_Context& ctx, int& r) {
  const int n = in.pattern, ip = n - 1, p = in.phase, ph = p - 1;
  const int uni = pattern_control.uni(ip + 1);
  const float lam1 = pattern_control.lambda1(ip + 1), lam2 = pattern_control.lambda2(ip + 1);
  const int ncomp = second_wavelength_used(ip + 1) ? 2 : 1;
  const int nvk = phase_control.nvk(ph + 1);
  const float vx = in.v(1), vy = in.v(2), vz = in.v(3);
  const float s2 = in.s * in.s;
  const float dd = 4.0f * s2;
  // in.s is sin(theta)/lambda and must not be zero. With s = 0.25, d is 2 and dd, which is 1/d^2,
  // is 0.25.
  const float d = 1.0f / (2.0f * in.s);
  const int npr = phase_npr(p, n);
  const int pattern_npr = pattern_control.npr(ip + 1);
  const auto& cell = phase_cells(ph + 1);
  auto& hooks = reflection_hooks;
  // Reset before the loop, so a call that keeps no component reports zero entries and not those of
  // the previous call.
  ctx.n_last = 0;

  for (int c = 1; c <= ncomp; ++c) {
    const float lam = c == 1 ? lam1 : lam2;
    float x = 0.0f, delta = 0.0f, q = 0.0f, rho_c = 0.0f, shift = 0.0f;
    float sinth = 0.0f, costh = 0.0f, tan2 = 0.0f, tant = 0.0f, energy = 0.0f, ne = 1.0f;
    switch (uni) {
      case 0: {
        const float sin2 = s2 * lam * lam;
        // A sine of 1 or more cannot diffract at this wavelength, and the lower limit keeps tan2
        // above zero for later divisions. Written as a negated test, it rejects a NaN too. It
        // skips one component, so the other wavelength may still give a row.
        if (!(sin2 >= 1.0e-10f && sin2 < 1.0f)) continue;
        sinth = std::sqrt(sin2);
        costh = std::sqrt(1.0f - sin2);
        tan2 = sin2 / (1.0f - sin2);
        tant = std::sqrt(tan2);
        const float tt = 2.0f * std::atan(tant);
        const float s2t = std::sin(tt), c2t = std::cos(tt);
        // The row is named r + 1 because r advances only once the reflection is stored. The shift
        // starts at 0 and is read straight after the call, so the call must stay ahead of the
        // position.
        need_routine(hooks.size_broadening, "size_broadening")(n, r + 1, c, vx, vy, vz, p, tant, shift, dd);
        // Two theta in degrees. With s = 0.5 and a wavelength of 1.5, sin2 is 0.5625 and tan2 is
        // 1.2857, which gives 97.18 before the shift.
        x = tt * 57.29577951f + shift;
        const float sycos = pattern_parameters.value(2, n), sysin = pattern_parameters.value(3, n);
        delta = reflection_patterns.displacement_model(ip + 1) != 0 ? sysin * s2t + sycos * c2t
                                                                    : sysin * s2t + sycos * costh;
        q = sin2;
        rho_c = ctx.density * sin2 * costh;
        break;
      }
      case 1: {
        need_routine(hooks.size_broadening, "size_broadening")(n, r + 1, c, vx, vy, vz, p, d, shift, dd);
        // The pattern's effective constants: its own plus the resolution file's.
        const float dtt1 = pattern_blocks.dtt1_total(ip + 1), dtt2 = pattern_blocks.dtt2_total(ip + 1);
        if (pattern_npr == 10) {
          const auto& pb = pattern_blocks;
          const float xc = pattern_parameters.value(7, n) + pb.xcross_i(ip + 1);
          const float wc = pattern_parameters.value(8, n) + pb.wcross_i(ip + 1);
          // ne is the weight, between 0 and 1, of the first of two position laws. Where 1/d equals
          // xc the argument is 0 and both laws count half; with a positive wc, shorter d spacings
          // move towards the first law.
          ne = 0.5f * klvr_tof_profiles::erfcc((xc - 1.0f / d) * wc);
          const float zero = pattern_parameters.value(1, n) + pb.zero_i(ip + 1);
          const float ztherm = pattern_parameters.value(4, n) + pb.zerot_i(ip + 1);
          const float dtt1t = pb.dtt1t_total(ip + 1), dtt2t = pb.dtt2t_total(ip + 1);
          x = (zero + dtt1 * d) * ne + (ztherm + dtt1t * d - dtt2t / d) * (1.0f - ne);
          delta = shift;
          // The blended position already contains its zero terms, and the sum in full would add
          // ctx.zero a second time. The change stays in the context after the call.
          ctx.zero = 0.0f;
        } else {
          x = dtt1 * d;
          delta = dtt2 * d * d + shift;
        }
        q = d;
        rho_c = ctx.density / (d * d * d * d);
        break;
      }
      case 2: {
        // This geometry hands the hook 1/d where the time-of-flight case hands it d.
        need_routine(hooks.size_broadening, "size_broadening")(n, r + 1, c, vx, vy, vz, p, 1.0f / d, shift, dd);
        const float dtt1 = pattern_blocks.dtt1_total(ip + 1), dtt2 = pattern_blocks.dtt2_total(ip + 1);
        energy = dtt1 / d;
        x = energy;
        delta = dtt2 / (d * d) + shift;
        q = d;
        rho_c = ctx.density / (d * d);
        break;
      }
      case 3:
        x = 6.28318531f / d;
        q = d;
        break;
      case 4:
        x = 1.0f / d;
        q = d;
        break;
      default: q = d; break;
    }
    // The full position serves the window test, the lookup in the observed profile and the entry
    // in ctx.last. The list itself stores x without the zero and delta.
    const float full = ctx.zero + delta + x;
    // A component outside the window is kept when its profile reaches into
    // the range (it is dropped once its widths are known if it does not).
    const bool outside = (full > ctx.x_hi || full < ctx.x_lo) && (nvk <= 0 || ctx.from_file);
    // Without a usable range there is nothing for a profile to reach into, so an outside component
    // is dropped before a row is taken.
    if (outside && !(ctx.range_hi > ctx.range_lo)) continue;

    // Storage.
    int hk[4];
    std::int32_t word = 0;
    if (in.origin_satellite) {
      // The satellite of the origin has indices 0 0 0, which lie within the packed range, and is
      // told apart by its propagation vector number in hk[3].
      pack_reflection(0, 0, 0, c, p, word);
      hk[0] = hk[1] = hk[2] = 0;
    } else {
      if (!pack_reflection(in.h, in.k, in.l, c, p, word)) continue;  // outside the packed range
      hk[0] = in.h;
      hk[1] = in.k;
      hk[2] = in.l;
    }
    hk[3] = in.kvec;
    // Tested before the first write to row r + 1, since the rows are written without a further
    // check.
    if (r + 1 > ctx.max_reflx) too_many_reflections(ctx.max_reflx);
    // These conditions exclude those of an outside reflection, so a vector appended here does not
    // have to be taken back when a row is dropped later. A reflection kept for two components
    // appends its vector twice.
    if (nvk > 0 && ctx.stored && !ctx.from_file) {
      if (static_cast<int>(ctx.stored->size()) >= ctx.max_reflx) too_many_reflections(ctx.max_reflx);
      ctx.stored->push_back(in.v);
    }
    const int rr = r + 1;
    mlt(rr, n) = in.multiplicity;
    // The row now counts as used; the reach test below takes it back if the profile misses the
    // range.
    r = rr;
    irefs(rr, n) = word;
    ihkl(rr, n) = in.kvec;
    spec_ref(rr, n) = 0;
    icod(rr, n) = 0;
    const int nspecial = special_reflection_count(p, n);
    for (int e = 1; e <= nspecial; ++e) {
      const auto& s = phase_model_state.special_reflection(e, p, n);
      // The sum of absolute differences is zero only when h, k, l and the propagation vector
      // number all agree. The loop does not stop at a match, so with duplicate entries the last
      // one sets the slot.
      const int diff =
          std::abs(s[0] - hk[0]) + std::abs(s[1] - hk[1]) + std::abs(s[2] - hk[2]) + std::abs(s[3] - hk[3]);
      if (diff == 0) {
        spec_ref(rr, n) = 1;
        icod(rr, n) = special_reflection_slot(p, n, e);
      }
    }
    // A special reflection's own Gaussian (squared) and Lorentzian widths
    // and position shift, as the cycle adds them.
    float own_g2 = 0.0f, own_l = 0.0f, own_shift = 0.0f;
    // icod holds the first of three consecutive parameter slots: squared Gaussian width,
    // Lorentzian width, position shift. The slots may be read only when spec_ref is set, because
    // icod is 0 otherwise.
    if (spec_ref(rr, n) != 0) {
      own_g2 = pp_value(p, icod(rr, n), n);
      own_l = pp_value(p, icod(rr, n) + 1, n);
      own_shift = pp_value(p, icod(rr, n) + 2, n);
    }

    float lf = 0.0f;
    lorentz_absorption_factor(p, n, q, sinth, costh, x, lf, c);
    std::vector<Lorentz_Basis>& bases = lorentz_bases(n);
    // The vector only grows, so entries of earlier rows survive; row rr is element rr - 1.
    if (bases.size() < static_cast<std::size_t>(rr)) bases.resize(static_cast<std::size_t>(rr));
    bases[static_cast<std::size_t>(rr - 1)] = Lorentz_Basis{lf};

    // Cleared before the instrumental values are looked up, so that a reused row does not carry
    // over the terms of an earlier reflection.
    ggi(rr, n) = cci(rr, n) = alfi(rr, n) = beti(rr, n) = 0.0f;
    follow_instrumental_values(n, c, rr, uni == 2 ? energy : x, tan2, tant, costh, d);
    float g = 0.0f, ls = 0.0f;
    need_routine(hooks.strain_broadening_laue, "strain_broadening_laue")(n, rr, vx, vy, vz, p, g, dd);
    need_routine(hooks.strain_broadening_model, "strain_broadening_model")(n, rr, c, vx, vy, vz, p, ls, dd);

    // Layer term.
    const int lcode = phase_state.layer_axis(ph + 1);
    const int lorder = phase_state.layer_order(ph + 1);
    float blayer = 0.0f;
    const float ra = cell.rlengths(1), rb = cell.rlengths(2), rc = cell.rlengths(3);
    // Each layer code names an axis, and the term is formed only if an index off that axis is
    // non-zero. With code 3, reflection 0 0 4 keeps blayer = 0 while 1 0 4 gets 4 rc^2 d.
    if (lcode == 1 && (nint(vy) != 0 || nint(vz) != 0)) blayer = vx * ra * ra * d;
    if (lcode == 2 && (nint(vx) != 0 || nint(vz) != 0)) blayer = vy * rb * rb * d;
    if (lcode == 3 && (nint(vx) != 0 || nint(vy) != 0)) blayer = vz * rc * rc * d;

    // Widths.
    const float u = pp_value(p, 3, n), v = pp_value(p, 4, n), w = pp_value(p, 5, n);
    const float xx = pp_value(p, 15, n), yy = pp_value(p, 16, n);
    const float gausiz = pp_value(p, 34, n), xi = pp_value(p, 33, n);
    // g is a squared width that xi shares out: (1 - xi)^2 g goes to the Gaussian part and xi
    // sqrt(g) to the Lorentzian. With g = 0.04 and xi = 0.25 the two linear widths are 0.15 and
    // 0.05, which add up to sqrt(g) = 0.2.
    const float sqg = safe_sqrt(g);
    auto tch = [&](float hg, float hl, float& h, float& eta) {
      need_routine(hooks.tch_fwhm_eta, "tch_fwhm_eta")(hg, hl, h, eta);
    };
    // The widths of the cycle's time-of-flight reflection: the phase's terms
    // with the resolution file's analytical ones, GauSiz (Z1) and LStr, and
    // the resolution table's sigma^2 and gamma; the first cycle's windows are
    // set from them.
    const auto& rt_ = resolution_tables;
    auto tof_sigma_gamma = [&](float bprime, float& sig2, float& gamma) {
      const float sg2 = pp_value(p, 3, n) + rt_.sig2_i(ip + 1), sg1 = pp_value(p, 4, n) + rt_.sig1_i(ip + 1),
                  sg0 = pp_value(p, 5, n) + rt_.sig0_i(ip + 1);
      const float gm2 = pp_value(p, 46, n) + rt_.gamma2_i(ip + 1), gm1 = pp_value(p, 47, n) + rt_.gamma1_i(ip + 1),
                  gm0 = pp_value(p, 48, n) + rt_.gamma0_i(ip + 1);
      // sigma^2 is a polynomial in d^2, nested to save powers. The layer width is divided by 8 ln
      // 2 because the sum holds variances. With d = 2 and only sg0 = 1, sg1 = 2 and sg2 = 3, it is
      // 1 + (2 + 3 * 4) * 4 = 57.
      sig2 = own_g2 + bprime * bprime / eight_ln2 + sg0 + ggi(rr, n) +
             (sg1 + (sg2 + gausiz) * d * d + (1.0f - xi) * (1.0f - xi) * g) * d * d;
      gamma = own_l + (gm2 + ls) * d * d + gm0 + (xi * sqg + gm1 + pp_value(p, 49, n)) * d + cci(rr, n);
    };
    auto other_width_q = [&]() {
      // The width in Q is 2 pi times the width in 1/d, matching the positions 2 pi / d and 1/d.
      // The absolute value keeps it from going negative.
      if (uni == 3) return std::fabs(6.28318531f * (ls + gausiz + w + (g + v + u / d) / d));
      return std::fabs(ls + gausiz + (u / d + g + v) / d + w);
    };
    // The layer term of a constant-wavelength width (squared).
    auto layer_width2 = [&]() { return (blayer * 114.59156f * lam) * (blayer * 114.59156f * lam) / (costh * costh); };
    // Zeroed because several branches fill only some of these three; what a branch leaves alone
    // must not come from an earlier use of the row.
    halfg(rr, n) = halfl(rr, n) = gam(rr, n) = 0.0f;
    if (npr == 7) {
      if (uni == 0) {
        // The layer width is in degrees two theta and divides by costh, which is non-zero only for
        // constant wavelength; the other geometries must not use it.
        const float bp = layer_width2();
        const float hg2 = own_g2 + ggi(rr, n) + bp + v * tant + w + ((1.0f - xi) * (1.0f - xi) * g + u) * tan2 +
                          gausiz / (costh * costh);
        // In this geometry halfg holds a width. In the time-of-flight branches it holds the
        // variance sigma^2, so readers must take account of the geometry.
        halfg(rr, n) = safe_sqrt(hg2);
        const float hl = lorentz_width_fixed(own_l + (ls + yy) / costh + cci(rr, n) + (xi * sqg + xx) * tant);
        halfl(rr, n) = hl;
        float h, eta;
        tch(halfg(rr, n), hl, h, eta);
        gam(rr, n) = eta;
        refs_at(rr, 1, n) = h;
      } else if (uni == 1) {
        float sig2, gamma;
        tof_sigma_gamma(blayer * pattern_parameters.value(2, n) * d, sig2, gamma);
        gamma = lorentz_width_fixed(gamma);
        halfg(rr, n) = sig2;
        halfl(rr, n) = gamma;
        float h, eta;
        // The combining routine takes full widths, hence the factor 8 ln 2: a variance of 4
        // becomes a width of about 4.71.
        tch(safe_sqrt(eight_ln2 * sig2), gamma, h, eta);
        gam(rr, n) = eta;
        refs_at(rr, 1, n) = h;
        refs_at(rr, 5, n) = 0.0f;
        refs_at(rr, 6, n) = 0.0f;
      } else if (uni == 2) {
        const float hg2 = own_g2 + w + gausiz + (((1.0f - xi) * (1.0f - xi) * g + u) * energy + v) * energy;
        halfg(rr, n) = safe_sqrt(ggi(rr, n) + hg2);
        const float hl = lorentz_width_fixed(own_l + ls + yy + cci(rr, n) + energy * (xi * sqg + xx));
        halfl(rr, n) = hl;
        float h, eta;
        tch(halfg(rr, n), hl, h, eta);
        gam(rr, n) = eta;
        refs_at(rr, 1, n) = h;
      } else {
        // Q and 1/d: the width of the other profile codes.
        refs_at(rr, 1, n) = other_width_q();
      }
    } else {
      if (uni == 0) {
        // With the resolution file's Gaussian width, the layer term and a special
        // reflection's own width, as the cycle's width takes them.
        float h2 =
            own_g2 + ggi(rr, n) + layer_width2() + v * tant + w + gausiz / (costh * costh) + (g + u) * tan2;
        // Code 11 has two widths. The first goes to row 1 and the second, with its own ur, vr and
        // wr, to halfl. Up to 90 degrees the first takes the asl term; beyond 90 the second takes
        // the asr term.
        if (npr == 11) {
          const float asl = pp_value(p, 41, n), asr = pp_value(p, 42, n);
          const float ur = pp_value(p, 46, n), vr = pp_value(p, 47, n), wr = pp_value(p, 48, n);
          if (full <= 90.0f) h2 += asl / tan2;
          float right = gausiz / (costh * costh) + vr * tant + wr + (ur + g) * tan2;
          if (full > 90.0f) right += asr / tan2;
          halfl(rr, n) = safe_sqrt(right);
        }
        refs_at(rr, 1, n) = safe_sqrt(h2);
      } else if (uni == 1) {
        float sig2, gamma;
        // The layer term is passed as zero here, unlike in the code 7 branch.
        tof_sigma_gamma(0.0f, sig2, gamma);
        gamma = lorentz_width_fixed(gamma);
        halfg(rr, n) = sig2;
        halfl(rr, n) = gamma;
        float h, eta;
        tch(safe_sqrt(eight_ln2 * sig2), gamma, h, eta);
        gam(rr, n) = eta;
        refs_at(rr, 1, n) = h;
        const float a0 = pp_value(p, 14, n) + rt_.alpha0_i(ip + 1), b0 = pp_value(p, 35, n) + rt_.beta0_i(ip + 1),
                    a1 = pp_value(p, 36, n) + rt_.alpha1_i(ip + 1), b1 = pp_value(p, 37, n) + rt_.beta1_i(ip + 1);
        const float a0t = pp_value(p, 60, n) + rt_.alpha0t_i(ip + 1), b0t = pp_value(p, 61, n) + rt_.beta0t_i(ip + 1),
                    a1t = pp_value(p, 62, n) + rt_.alpha1t_i(ip + 1), b1t = pp_value(p, 63, n) + rt_.beta1t_i(ip + 1);
        // The pattern's code, not the phase's, chooses the meaning of rows 5 and 6. Codes 10 and
        // 13 store reciprocals of the d-dependent terms, code 9 the terms themselves. Code 10
        // blends with the same ne as its position, so the two change over together.
        if (pattern_npr == 10) {
          refs_at(rr, 5, n) = 1.0f / ((a1 * d + a0) * ne + (a0t - a1t / d) * (1.0f - ne));
          refs_at(rr, 6, n) = 1.0f / ((b1 * d + b0) * ne + (b0t - b1t / d) * (1.0f - ne));
        } else if (pattern_npr == 9) {
          refs_at(rr, 5, n) = a0 + alfi(rr, n) + a1 / d;
          refs_at(rr, 6, n) = b1 / (d * d * d * d) + b0 + beti(rr, n);
        } else if (pattern_npr == 13) {
          refs_at(rr, 5, n) = 1.0f / (a1 * pattern_parameters.value(9, n) * d + a0) + alfi(rr, n);
          refs_at(rr, 6, n) = beti(rr, n) + 1.0f / b0;
        }
      } else if (uni == 2) {
        // With the resolution file's Gaussian width and a special reflection's
        // own width, as the cycle's width takes them; the size term (Ls)
        // belongs to the Lorentzian width of code 7 alone.
        refs_at(rr, 1, n) = safe_sqrt(own_g2 + ggi(rr, n) + gausiz + w + ((g + u) * energy + v) * energy);
      } else {
        refs_at(rr, 1, n) = other_width_q();
      }
    }

    // Common rows.
    float nprime = 1.0f;
    // Reflections along the layer axis whose index is a multiple of the order are weighted by that
    // order. With axis 3 and order 2, 0 0 4 gets 2, while 0 0 3 and 1 0 4 keep 1. Requiring an
    // order of at least 1 also keeps the remainder from dividing by zero.
    if (lcode >= 1 && lcode <= 3 && lorder >= 1) {
      const int comps[3] = {nint(vx), nint(vy), nint(vz)};
      const int axis = lcode - 1;
      bool off_zero = true;
      for (int i = 0; i < 3; ++i)
        if (i != axis && comps[i] != 0) off_zero = false;
      if (off_zero && comps[axis] % lorder == 0) nprime = static_cast<float>(lorder);
    }
    refs_at(rr, 2, n) = x + own_shift;
    refs_at(rr, 3, n) = lf * ctx.weight * nprime;
    // The multiplier of row 3 without the Lorentz factor, kept beside lf so that the two can be
    // told apart.
    bases[static_cast<std::size_t>(rr - 1)].list_weight = ctx.weight * nprime;
    // Row 4 is sin^2(theta) for constant wavelength and d for the other geometries.
    // preferred_orientation_tof reads it as d, so it must be set before that call.
    refs_at(rr, 4, n) = q;
    if (outside) {
      float reach_lo = 0.0f, reach_hi = 0.0f;
      // The reach is asked for by row number, so the test has to wait until the widths and
      // position are in the row.
      reflection_reach(rr, n, reach_lo, reach_hi);
      // (A reach that is not a number reaches nowhere.)
      if (!(reach_hi >= ctx.range_lo && reach_lo <= ctx.range_hi)) {
        // Gives the row back; the next reflection stored overwrites it.
        r = rr - 1;
        continue;
      }
    }
    ctx.last[static_cast<std::size_t>(ctx.n_last)] = {rr, c, lf, rho_c, full};
    ++ctx.n_last;
    if (ctx.from_file) continue;

    // Starting intensity of profile-matching phases.
    if (std::abs(phase_control.jbt(ph + 1)) == 2) {
      if (phase_control.nat(ph + 1) == 0) {
        // The correction routines are called for the value they leave in corr. Their product with
        // one is discarded, and the final 0 keeps the derivatives untouched.
        float one = 1.0f;
        if (uni == 0) preferred_orientation_cw(n, c, rr, p, dd, s2, in.v, cell.GR, sinth, one, 0);
        else if (uni == 1)
          preferred_orientation_tof(n, rr, p, dd, s2, in.v, cell.GR, one, 0);
        else if (uni == 2)
          preferred_orientation_ed(n, rr, p, dd, s2, in.v, cell.GR, one, 0);
        else
          corr(rr, n) = 1.0f;
        const int npts = std::max(1, pattern_input.npts(ip + 1));
        int i = 1;
        if (pattern_input.const_step(ip + 1) != 0 && pattern_control.step(ip + 1) != 0.0f) {
          // The extra 1.5 rounds to the nearest point and makes the index start at 1. With a start
          // of 10, a step of 0.05 and full = 10.12, fi is 3.9 and the point is 3, at 10.10. The
          // limits are applied while still a float, so a distant position cannot overflow the
          // integer.
          const float fi = (full - pattern_control.thmin(ip + 1)) / pattern_control.step(ip + 1) + 1.5f;
          i = fi < 1.0f ? 1 : (fi > static_cast<float>(npts) ? npts : static_cast<int>(fi));
        } else if (txv.allocated()) {
          i = klvr_math_general::locate_r(rt::View1<const float>(&txv(1, n), npts), npts, full);
        }
        i = std::clamp(i, 1, npts);
        const float yo = y.allocated() ? y(i, n) : 0.0f;
        const float bo = bk.allocated() ? bk(i, n) : 0.0f;
        // Net height times width estimates the peak area, with a floor of 0.001 so that the
        // starting value is not zero. A height of 500 over 100 with width 0.2 and rho_c below 1
        // gives 80.
        const float top = std::max(std::fabs(yo - bo) * refs_at(rr, 1, n) / std::max(1.0f, rho_c), 0.001f);
        // Dividing by the factors that multiply the intensity inverts the calculated area: with lf
        // = 10, scale 0.5, corr 1 and multiplicity 8, an area of 80 gives 80 / 40 = 2.
        const float den = lf * pp_value(p, 1, n) * corr(rr, n) * static_cast<float>(mlt(rr, n));
        // A zero scale or factor leaves the numerator as the intensity.
        ff(rr, n) = den != 0.0f ? top / den : top;
      } else {
        float fv = 0.0f;
        // A phase with atoms starts from its calculated structure factor, so the observed profile
        // is not consulted.
        need_routine(hooks.structure_factor_nuclear, "structure_factor_nuclear")(
            n, rr, p, phase_control.nsym(ph + 1), phase_control.cen(ph + 1), phase_control.nat(ph + 1), ctx.atom_offset,
            in.v, s2, fv);
        ff(rr, n) = fv;
      }
    }
  }
}

}  // namespace tessaro
