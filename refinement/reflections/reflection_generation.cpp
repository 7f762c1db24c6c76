// Generation of the reflection list of one phase in one pattern from the
// phase's symmetry, within the window of sin theta / lambda the pattern can
// show, with the satellites of the phase's propagation vectors.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <tuple>
#include <unordered_set>
#include <vector>

#include "library/math/math_general.h"
#include "library/reflections/reflections_utilities.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/error_state.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/quotient.h"
#include "refinement/modulation_symmetry.h"
#include "refinement/refinable_families.h"
#include "refinement/refinement_arrays.h"
#include "refinement/reflections/reflection_lists.h"
#include "refinement/sinks.h"

namespace tessaro {

namespace {

namespace kr = klvr_reflections_utilities;
namespace ks = klvr_crystallographic_symmetry;
using klvr_math_general::asind_sp;
using klvr_math_general::cosd_sp;
using klvr_math_general::sind_sp;
using klvr_math_general::tand_sp;

constexpr int listing = 7;

// The work group and symbol of the last generation.
ks::Spg_Type work_group;
std::string work_symbol = rt::ftext(20);

// The generation's lines of the listing (none while the cycles list the
// reflections again).
void listed(std::string_view format, const rt::OutList& items) {
  if (generation_listed) rt::write_formatted(listing, format, items);
}

void write_laue_line(std::string_view laue, int pattern) {
  listed("(/,a,a,a,i3)",
                      rt::OutList(" => Laue symmetry ", laue, " will be used to generate HKL for pattern# ", pattern));
}

// The centrosymmetric group of the phase's Laue class in the phase's own
// axes: the unique axis of a monoclinic group, the mirrors of a trigonal
// one (-3 m 1 or -3 1 m), written so that the symbol decoder takes it.
std::string centric_suffix(const ks::Spg_Type& spg) {
  const std::string laue(rt::trim(spg.laue_class.view()));
  if (laue == "2/m") {
    const int n = std::clamp(spg.reduced_count, 1, ks::max_operators);
    for (int i = 1; i <= n; ++i) {
      const auto& r = spg.operators[static_cast<std::size_t>(i - 1)].rotation;
      if (r(1, 1) + r(2, 2) + r(3, 3) != -1 || r(1, 1) * r(2, 2) * r(3, 3) != 1) continue;
      if (r(1, 1) == 1) return " 2/m 1 1";
      if (r(3, 3) == 1) return " 1 1 2/m";
    }
    return " 1 2/m 1";
  }
  if (laue == "mmm") return " m m m";
  if (laue == "4/m") return " 4/m";
  if (laue == "4/mmm") return " 4/m m m";
  if (laue == "-3") return " -3";
  if (laue == "-3m" || laue == "-3m1") return spg.lattice_letter.view() == "R" ? " -3 m" : " -3 m 1";
  if (laue == "-31m") return " -3 1 m";
  if (laue == "6/m") return " 6/m";
  if (laue == "6/mmm") return " 6/m m m";
  if (laue == "m-3") return " m -3";
  if (laue == "m-3m") return " m -3 m";
  return " -1";
}

[[noreturn]] void overflow(int max_reflx) {
  rt::write_formatted(listing, "(i0,a)", rt::OutList(max_reflx, "  Too many reflections"));
  message_with_values(" Too many reflections", max_reflx, 0.0f, 1);
  stop_warning_box(" Too many reflections ", 1);
  std::abort();  // not reached
}

// Chooses the symmetry of the generation (the work group) and lists it.
void choose_symmetry(int pattern, int phase) {
  const int isy = phase_control.isy(phase);
  const int jbt = std::abs(phase_control.jbt(phase));
  auto& symbol = phase_state.sg_symbol(phase);
  if (isy != 0) {
    if (jbt == 1 || jbt == 5 || jbt == 10) {
      const std::string_view t = symbol.trimmed();
      static constexpr std::string_view lattice_only[] = {"P 1", "A 1", "B 1", "C 1", "I 1", "F 1", "R 1"};
      for (auto lo : lattice_only)
        if (t == lo) {
          symbol = std::string(1, t[0]) + " -1";
          break;
        }
    }
    rt::assign(work_symbol, symbol.view());
    ks::set_spacegroup(work_symbol, work_group);
    write_laue_line(work_group.laue_class.view(), pattern);
  } else if ((jbt == 10 || jbt == 15) && phase_state.mag_sym_below(phase) == 1) {
    const auto& spg = phase_space_groups(phase);
    rt::assign(work_symbol, std::string(spg.lattice_letter.view()) + centric_suffix(spg));
    ks::set_spacegroup(work_symbol, work_group);
    write_laue_line(work_group.laue_class.view(), pattern);
    listed("(a)",
                        rt::OutList(" => Only Lattice reflection conditions are considered (magnetic phase)"));
  } else {
    work_group = phase_space_groups(phase);
    write_laue_line(work_group.laue_class.view(), pattern);
  }
}

// ---------------------------------------------------------------------------
// Satellites. The satellites of a vector k are the points Q = G + k and
// Q = G - k of the whole reciprocal lattice of the work group's centring
// (G a lattice vector; the nuclear conditions of the group's screw axes and
// glides do not bind them: what the structure's symmetry extinguishes comes
// out as zero from its structure factor). Q and -Q scatter alike, so every
// point is written tau (G + k), tau = +-1. The points are gathered in orbits
// under the rotations R of the Laue class that carry k onto +k or -k (up
// to a lattice vector), and each orbit is listed once, by one member with
// the orbit's size as multiplicity. A vector equivalent to an earlier one
// adds nothing; a vector equivalent to the opposite of an earlier one is
// that vector's partner: each orbit is then listed by two members, the
// half tau = +1 under the first vector and the half tau = -1 under the
// partner.
// ---------------------------------------------------------------------------

using Vec3i = rt::Vec3<std::int32_t>;
using Mat3i = rt::Mat3<std::int32_t>;

// The rotations of the Laue class acting on indices: the reduced rotations
// and their negatives.
std::vector<Mat3i> laue_rotations(const ks::Spg_Type& g) {
  std::vector<Mat3i> out;
  const int n = std::clamp(g.reduced_count, 1, ks::max_operators);
  for (int sign : {1, -1})
    for (int i = 1; i <= n; ++i) {
      Mat3i r = g.operators[static_cast<std::size_t>(i - 1)].rotation;
      for (int a = 1; a <= 3; ++a)
        for (int b = 1; b <= 3; ++b) r(a, b) *= sign;
      if (std::find(out.begin(), out.end(), r) == out.end()) out.push_back(r);
    }
  return out;
}

// The rotations of laue under which the satellites of vector v of phase p
// scatter alike: where an operator of the phase does not keep the
// modulation of v (with the phases its images carry), only the identity
// and its negative (every structure scatters alike at Q and -Q); else, for
// a crystal + magnetic or modulated phase given by its symbol, its
// operators and their negatives, and every one for any other phase.
std::vector<Mat3i> kept_rotations(const std::vector<Mat3i>& laue, int p, int v) {
  std::vector<Mat3i> kept;
  auto keep = [&](Mat3i r) {
    for (int sign : {1, -1}) {
      if (sign < 0)
        for (int a = 1; a <= 3; ++a)
          for (int b = 1; b <= 3; ++b) r(a, b) = -r(a, b);
      if (std::find(laue.begin(), laue.end(), r) != laue.end() && std::find(kept.begin(), kept.end(), r) == kept.end())
        kept.push_back(r);
    }
  };
  Mat3i one;
  for (int a = 1; a <= 3; ++a) one(a, a) = 1;
  keep(one);  // the identity keeps every modulation
  if (!operators_keep_their_images(p, v)) return kept;
  if (phase_control.isy(p) != 0 || !operators_carry_phases(p)) return laue;
  const int n = std::clamp(phase_control.nsym(p), 0, phase_limits::operators);
  for (int s = 1; s <= n; ++s)
    if (operator_keeps(p, s, v)) keep(phase_operator_rotation(p, s));
  return kept;
}

Vec3i rounded(const double d[3]) {
  return Vec3i(static_cast<std::int32_t>(std::lround(d[0])), static_cast<std::int32_t>(std::lround(d[1])),
               static_cast<std::int32_t>(std::lround(d[2])));
}

// A point tau (G + k) of the satellites of one vector.
struct Point {
  int tau = 1;
  Vec3i g;
};

// A rotation of the group of +-k: k R = eps k + shift.
struct Element {
  Mat3i r;
  int eps = 1;
  Vec3i shift;
};

struct Vector_Orbits {
  double k[3] = {0.0, 0.0, 0.0};
  bool minus_equiv = false;  // -k = k - twice_k
  Vec3i twice_k;
  std::vector<Element> elements;

  Vector_Orbits(const rt::Vec3<float>& kv, const std::vector<Mat3i>& laue, const ks::Spg_Type& g) {
    for (int i = 0; i < 3; ++i) k[i] = static_cast<double>(kv(i + 1));
    const double twice[3] = {2.0 * k[0], 2.0 * k[1], 2.0 * k[2]};
    minus_equiv = equals_opposite(kv, g);
    twice_k = rounded(twice);
    for (const Mat3i& r : laue) {
      double kr[3];
      for (int j = 1; j <= 3; ++j) kr[j - 1] = k[0] * r(1, j) + k[1] * r(2, j) + k[2] * r(3, j);
      // k R is k or -k up to a vector of the lattice; near a k equal to its
      // opposite but off it both may pass the looser test, and R then takes
      // k to the nearer of the two.
      int eps_of_r = 0;
      double off = 0.0;
      Vec3i shift;
      for (int eps : {1, -1}) {
        const double d[3] = {kr[0] - eps * k[0], kr[1] - eps * k[1], kr[2] - eps * k[2]};
        if (!lattice_vector(d, g)) continue;
        double e = 0.0;
        for (double c : d) e = std::max(e, std::fabs(c - std::round(c)));
        if (eps_of_r != 0 && (minus_equiv || e >= off)) continue;
        eps_of_r = eps;
        off = e;
        shift = rounded(d);
      }
      if (eps_of_r != 0) elements.push_back({r, eps_of_r, shift});
    }
  }

  Point canonical(Point p) const {
    if (minus_equiv && p.tau < 0) p = {1, Vec3i(-p.g(1) - twice_k(1), -p.g(2) - twice_k(2), -p.g(3) - twice_k(3))};
    return p;
  }

  Point image(const Element& e, const Point& p) const {
    const Vec3i gr = kr::hr_i(p.g, e.r);
    if (e.eps > 0) return canonical({p.tau, Vec3i(gr(1) + e.shift(1), gr(2) + e.shift(2), gr(3) + e.shift(3))});
    return canonical({-p.tau, Vec3i(-gr(1) - e.shift(1), -gr(2) - e.shift(2), -gr(3) - e.shift(3))});
  }
};

std::uint64_t point_key(const Point& p) {
  auto field = [](std::int32_t v) { return static_cast<std::uint64_t>(v + (1 << 20)) & 0x1FFFFFu; };
  return (p.tau > 0 ? std::uint64_t(1) << 63 : 0u) | field(p.g(1)) << 42 | field(p.g(2)) << 21 | field(p.g(3));
}

// The member of an orbit that lists it: the origin when the orbit holds it,
// else a member G + k whose G lies in the asymmetric unit of the work
// group, else one whose -G does, else the largest G.
Vec3i representative(const std::vector<Point>& orbit, const ks::Spg_Type& g) {
  Vec3i best;
  int best_rank = -1;
  for (const Point& p : orbit) {
    if (p.tau < 0) continue;
    if (p.g(1) == 0 && p.g(2) == 0 && p.g(3) == 0) return p.g;
    const Vec3i a = kr::asu_hkl(p.g, g);
    const int rank = a == p.g ? 2 : (a(1) == -p.g(1) && a(2) == -p.g(2) && a(3) == -p.g(3) && a != Vec3i()) ? 1 : 0;
    const auto key = std::make_tuple(rank, p.g(1), p.g(2), p.g(3));
    if (best_rank < 0 || key > std::make_tuple(best_rank, best(1), best(2), best(3))) {
      best = p.g;
      best_rank = rank;
    }
  }
  return best;
}

bool layer_skips(const Vec3i& g, int lcode, int lorder) {
  if (lcode == 0 || lorder < 1) return false;
  const int h = g(1), k = g(2), l = g(3);
  if (lcode == 1 && k == 0 && l == 0 && h % lorder != 0) return true;
  if (lcode == 2 && h == 0 && l == 0 && k % lorder != 0) return true;
  if (lcode == 3 && h == 0 && k == 0 && l % lorder != 0) return true;
  return false;
}

// A generation refused for its limits, where the limit of sin(theta)/lambda
// is the wavelengths' (not DLIM's): the refusal names the wavelength that
// takes it so far, with its pattern, file and line. A second wavelength far
// below the first took it from smax1 to smax: when the first alone gives a
// list that fits, the second is named, else the first (a tiny Lambda1 alone
// sets smax1 as far).
std::string wavelength_cause(int d, const klvr_crystal_metrics::Cell_Type& cell, float smin, float smax1, float smax,
                             std::vector<kr::Hkl_Entry_Type>& list) {
  bool second = false;
  if (smax > smax1) {
    const std::string refusal(rt::trim(kr::refl_error_message));
    rt::clear_error(kr::refl_error, kr::refl_error_message);
    int g = 0;
    kr::hkl_gen(cell, work_group, true, smin, smax1, g,
                rt::View1<kr::Hkl_Entry_Type>(list.data(), static_cast<int>(list.size())));
    second = !kr::refl_error;
    rt::set_error(kr::refl_error, kr::refl_error_message, refusal);
  }
  const auto& h = control_file_head;
  const bool from_irf = pattern_control.res(d) != 0 && h.irf_lambda_set(d);
  const std::string file = from_irf ? std::string(rt::trim(run_identity.resolution_file_name(d)))
                                    : std::string(rt::trim(run_identity.file_code)) + ".pcr";
  const auto g_text = [](float v) { return std::string(rt::trim(rt::adjustl(rt::fmt("(es10.3)", v)))); };
  const std::string where = " of pattern" + rt::fmt("(i3)", d) + " (file " + file + ", line " +
                            std::to_string(h.wavelength_line(d)) + ") takes sin(theta)/lambda up to ";
  if (second)
    return "The wavelength Lambda2 = " + g_text(pattern_control.lambda2(d)) + where + g_text(smax) +
           ", the first wavelength to " + g_text(smax1) + ":";
  return "The wavelength Lambda1 = " + g_text(pattern_control.lambda1(d)) + where + g_text(smax1) + ":";
}

}  // namespace

void generate_reflections(int pattern, int max_reflx, int phase) {
  const int n = pattern, ip = n - 1, p = phase, ph = p - 1;
  auto& rph = reflection_phases;
  const auto& pc = pattern_control;
  const int cap = std::min(max_reflx, irefs.rows());

  // Offsets.
  int r0 = 0;
  const int atom_offset = atoms_before(p);
  for (int f = 0; f < ph; ++f) {
    r0 += rph.nrefl(f + 1)(ip + 1);
  }
  int r = r0;

  const int nvk = phase_control.nvk(ph + 1);
  const bool pmk = phase_control.pm_k(ph + 1) == 'Y';
  const bool minus_only = pmk && phase_state.eff_moment(ph + 1);
  const float weight = minus_only ? static_cast<float>(nvk) : 1.0f;

  // Pattern quantities.
  const int npts = pattern_input.npts(ip + 1);
  float step = pc.step(ip + 1);
  if (npts > 1 && txv.allocated()) step = (txv(npts, n) - txv(1, n)) / static_cast<float>(npts - 1);
  const float zero = pattern_parameters.value(1, n) + pattern_blocks.zero_i(ip + 1);
  const auto& cell = phase_cells(ph + 1);
  const float dlim = phase_parameters.dlim(ph + 1)(ip + 1);
  const bool dlim_set = dlim > 0.001f;
  const float lam1 = pc.lambda1(ip + 1), lam2 = pc.lambda2(ip + 1);
  const float thmin = pc.thmin(ip + 1), thmax = pc.thmax(ip + 1);
  const int uni = pc.uni(ip + 1);
  const int nex = pc.nex(ip + 1);
  // The pattern's effective constants: its own plus the resolution file's.
  const float dtt1 = pattern_blocks.dtt1_total(ip + 1);

  float smin = 0.0f, smax = 0.0f, dmax = 0.0f, dmin = 0.0f, xlo = 0.0f, xhi = 0.0f, rho = 0.0f;
  // The upper limit of the first wavelength alone (2Theta patterns).
  float smax_lambda1 = 0.0f;
  switch (uni) {
    case 0: {
      const float thmn = thmin / 2.0f, thmx = thmax / 2.0f;
      xlo = thmin;
      const float u = phase_pattern_parameters.value(p, 3, n), v = phase_pattern_parameters.value(p, 4, n),
                  w = phase_pattern_parameters.value(p, 5, n), gs = phase_pattern_parameters.value(p, 34, n);
      // The width at Bragg angle th (degrees).
      auto width = [&](float th) {
        const float t = tand_sp(th), c = cosd_sp(th);
        const float h2 = u * t * t + v * t + w + gs / (c * c);
        float h = h2 < 1.0e-20f ? 1.0e-10f : std::sqrt(h2);
        if (phase_npr(p, n) == 7) {
          const float hl = phase_pattern_parameters.value(p, 15, n) * t + phase_pattern_parameters.value(p, 16, n) / c;
          if (reflection_hooks.tch_fwhm_eta == nullptr) routine_not_available("tch_fwhm_eta");
          float eta = 0.0f, htot = 0.0f;
          reflection_hooks.tch_fwhm_eta(h, hl, htot, eta);
          h = htot;
        }
        return h;
      };
      const float h = width(thmx);
      float m = h * pc.wdt(ip + 1) * (nvk > 0 ? 6.0f : 2.0f);
      if (lam1 < 0.5f) m *= 0.5f;
      if (lam1 > 2.5f) m *= 3.0f;
      if (std::abs(phase_control.jbt(ph + 1)) == 2) m = 0.0f;
      // The reflections whose profile can reach into the range from beyond
      // either end (twice the window below, the window above, where the
      // margin of positions may be none, with the zero and the
      // displacements) are generated too; the window of each decides.
      const float moved = std::fabs(pattern_parameters.value(1, n)) + std::fabs(pattern_parameters.value(2, n)) +
                          std::fabs(pattern_parameters.value(3, n)) +
                          std::fabs(phase_pattern_parameters.value(p, 95, n)) +
                          std::fabs(phase_pattern_parameters.value(p, 96, n)) +
                          std::fabs(phase_pattern_parameters.value(p, 97, n));
      float reach = 2.0f * width(thmn) * pc.wdt(ip + 1) + moved;
      float reach_top = h * pc.wdt(ip + 1) + moved;
      if (!std::isfinite(reach)) reach = 0.0f;
      if (!std::isfinite(reach_top)) reach_top = 0.0f;
      const float low = std::max(thmn - reach / 2.0f, 0.0f);
      smin = std::max(sind_sp(low) / lam1, 0.001f);
      const float ang = std::min(thmx * 0.017453292f + (std::max(m, reach_top) / 2.0f) * 0.017453292f, 1.56206965f);
      smax = std::sin(ang) / lam1;
      xhi = std::min(thmax + m, 179.0f);
      smax_lambda1 = smax;
      if (lam2 > lam1) smin = smin * lam1 / lam2;
      if (lam2 > 0.0f && lam2 < lam1) smax = smax * lam1 / lam2;
      if (dlim_set) smax = std::min(smax, 0.5f / dlim);
      rho = 0.877298176f * cell.volume * step / (lam1 * lam1 * lam1);
      dmax = 0.5f / smin;
      dmin = 0.5f / smax;
      break;
    }
    case 1: {
      float tlo = thmin;
      if (nex > 0 && thmin >= control_file_head.exc_low(1, n) && thmin < control_file_head.exc_high(1, n))
        tlo = control_file_head.exc_high(1, n);
      // A Dtt1 of zero puts every d-spacing at infinity: no reflection is
      // made, and the run stops with the message for no reflections.
      dmax = rt::quotient(thmax, pc.npr(ip + 1) == 10 ? pattern_blocks.dtt1t_total(ip + 1) : dtt1);
      const float d0 = rt::quotient(tlo, dtt1);
      const float mm = d0 < 0.5f ? 0.05f : d0 < 0.6f ? 0.08f : d0 < 0.7f ? 0.1f : 0.15f;
      dmin = std::max(0.1f, d0 - mm);
      if (dlim_set) dmin = std::max(dmin, dlim);
      smin = 0.0f;
      smax = 0.5f / dmin;
      xlo = dtt1 * dmin;
      xhi = thmax;
      rho = rt::quotient(12.5663706f * cell.volume * step, dtt1);
      break;
    }
    case 2: {
      xhi = thmax;
      if (nex > 0 && thmax >= control_file_head.exc_low(nex, n) && thmax <= control_file_head.exc_high(nex, n))
        xhi = control_file_head.exc_low(nex, n);
      // The reflections whose profile can reach into the range from beyond
      // either end (twice the window at that end, with the zero and the
      // quadratic term) are generated too; the window of each decides.
      auto reach = [&](float e) {
        const float u = phase_pattern_parameters.value(p, 3, n), v = phase_pattern_parameters.value(p, 4, n),
                    w = phase_pattern_parameters.value(p, 5, n), gs = phase_pattern_parameters.value(p, 34, n);
        float h = std::sqrt(std::max(w + gs + (u * e + v) * e, 0.0f));
        if (phase_npr(p, n) == 7)
          h += std::max(phase_pattern_parameters.value(p, 16, n) + phase_pattern_parameters.value(p, 15, n) * e, 0.0f);
        const float quadratic = dtt1 != 0.0f ? pattern_blocks.dtt2_total(ip + 1) * e * e / (dtt1 * dtt1) : 0.0f;
        const float r = 2.0f * h * pc.wdt(ip + 1) + std::fabs(zero) + std::fabs(quadratic);
        return std::isfinite(r) ? r : 0.0f;
      };
      // (A window of many widths reaches far at high energies, where the
      // reflections crowd: the margin is kept within a fifth of the end.)
      const float e_lo = thmin - std::min(reach(thmin), 0.2f * thmin),
                  e_hi = xhi + std::min(reach(xhi), 0.2f * xhi);
      dmax = e_lo > 0.0f ? dtt1 / e_lo : 1.0e6f;
      dmin = dtt1 / e_hi;
      smin = 0.5f / dmax;
      smax = dlim_set ? std::min(0.5f / dmin, 0.5f / dlim) : 0.5f / dmin;
      dmin = 0.5f / smax;
      xlo = thmin;
      rho = rt::quotient(12.5663706f * cell.volume * step, dtt1);
      break;
    }
    case 3:
      smin = thmin / 12.5663706f;
      smax = thmax / 12.5663706f;
      xlo = thmin;
      xhi = thmax;
      break;
    case 4:
      smin = thmin / 2.0f;
      smax = thmax / 2.0f;
      xlo = thmin;
      xhi = thmax;
      break;
    default: break;
  }

  choose_symmetry(n, p);

  std::vector<kr::Hkl_Entry_Type> list(static_cast<std::size_t>(std::max(cap, 1)));
  int g = 0;
  rt::clear_error(kr::refl_error, kr::refl_error_message);
  kr::hkl_gen(cell, work_group, true, smin, smax, g, rt::View1<kr::Hkl_Entry_Type>(list.data(), std::max(cap, 1)));
  // Limits the generation refuses (a cell whose reflections would not fit
  // the memory) stop the run with the generation's words.
  if (kr::refl_error) {
    std::string text = std::string(rt::trim(kr::refl_error_message)) + rt::fmt("(a,i3)", " Phase:", p);
    if (uni == 0 && smax >= smax_lambda1) text = wavelength_cause(ip + 1, cell, smin, smax_lambda1, smax, list) + text;
    rt::write_formatted(listing, "(a)", rt::OutList(" => " + text));
    stop_warning_box(text, 1);
  }
  const float inv_dmax = dmax > 0.0f ? 1.0f / dmax : 0.0f;
  const float inv_dmin = dmin > 0.0f ? 1.0f / dmin : 0.0f;
  listed(
      "(a,f8.4,a,f8.4,a)",
      rt::OutList(" => Reflections generated between S(1/d)min:", inv_dmax, " A-1 and S(1/d)max:", inv_dmin, " A-1"));
  listed(
      "(a,f8.4,a,f8.4,a)",
      rt::OutList(" =>                                    dmax:", dmax, " A   and      dmin:", dmin, " A"));
  listed("(a,i6)", rt::OutList(" => The number of reflections generated is: ", g));
  listed("(a,f14.4)", rt::OutList(" => The max. scatt. variable (gen.ref.) is: ", xhi));

  const int irf = phase_control.irf(ph + 1)(ip + 1);
  if (phase_control.isy(ph + 1) != 0) {
    if (irf == 0) {
      listed("(a)",
                          rt::OutList(" => A new file with relevant HKLs for the present model will be written"));
      listed("(a)", rt::OutList("    because isym/=0"));
    } else if (irf < 0) {
      listed("(a)", rt::OutList(" => (hkl) progenitors generated from space group symbol"));
      listed("(a)", rt::OutList("     a file with hkl-satellites relevant to the present model"));
      listed("(a)", rt::OutList("     will be written"));
    }
  }
  if (dlim_set) {
    listed("(a,f14.6,a)",
                        rt::OutList(" => Generation of reflections limited by user to d > dmin: ", dlim, " Angstroms"));
    if (uni == 0) {
      xhi = std::min(xhi, 2.0f * asind_sp(lam1 / (2.0f * dlim)));
      listed("(a,f14.6,a)",
                          rt::OutList("                                         2Theta(max) = ", xhi, " degrees "));
    } else if (uni == 1) {
      xlo = std::max(xlo, dtt1 * dlim);
      listed(
          "(a,f14.6,a)",
          rt::OutList("                                         T.O.F.(min) = ", xlo, " micro-seconds "));
    } else if (uni == 2) {
      xhi = std::min(xhi, dtt1 / dlim);
      listed("(a,f14.6,a)",
                          rt::OutList("                                         Energy(max) = ", xhi, " KeV "));
    }
  }

  std::vector<rt::Vec3<float>> stored;
  New_Reflection_Context ctx;
  ctx.x_lo = xlo;
  ctx.x_hi = xhi;
  if (uni >= 0 && uni <= 2) calculated_range(n, ctx.range_lo, ctx.range_hi);
  ctx.zero = zero;
  ctx.density = rho;
  ctx.weight = weight;
  ctx.max_reflx = cap;
  ctx.atom_offset = atom_offset;
  ctx.stored = &stored;

  auto kvec = [&](int j) {
    return rt::Vec3<float>(propagation_vectors.value(1, j, p), propagation_vectors.value(2, j, p),
                           propagation_vectors.value(3, j, p));
  };
  const int lcode = phase_state.layer_axis(ph + 1);
  const int lorder = phase_state.layer_order(ph + 1);
  auto store = [&](const Vec3i& hkl, int j, int mult, bool origin) {
    rt::Vec3<float> v(static_cast<float>(hkl(1)), static_cast<float>(hkl(2)), static_cast<float>(hkl(3)));
    if (j > 0) {
      const auto kv = kvec(j);
      for (int c = 1; c <= 3; ++c) v(c) += kv(c);
    }
    New_Reflection_Input in;
    in.pattern = n;
    in.phase = p;
    in.v = v;
    in.s = kr::hs_r(v, cell);
    in.kvec = j;
    in.h = hkl(1);
    in.k = hkl(2);
    in.l = hkl(3);
    in.multiplicity = mult;
    in.origin_satellite = origin;
    if (!origin && r > cap - 2) overflow(max_reflx);
    store_new_reflection(in, ctx, r);
  };
  auto in_range = [](const Vec3i& h) {
    for (int c = 1; c <= 3; ++c)
      if (h(c) < -128 || h(c) > 127) return false;
    return true;
  };

  // Main reflections: those of the work group, under its conditions.
  if (irf != -1)
    for (int i = 1; i <= g; ++i) {
      const auto& item = list[static_cast<std::size_t>(i - 1)];
      if (!in_range(item.indices) || layer_skips(item.indices, lcode, lorder)) continue;
      store(item.indices, 0, item.multiplicity, false);
    }

  // Satellites, vector by vector.
  const std::vector<Mat3i> laue = nvk > 0 ? laue_rotations(work_group) : std::vector<Mat3i>{};
  auto equivalent = [&](int i, int j, double sign) {
    const auto a = kvec(i), b = kvec(j);
    const double d[3] = {a(1) - sign * b(1), a(2) - sign * b(2), a(3) - sign * b(3)};
    return lattice_vector(d, work_group);
  };
  // The satellites of a phase whose vectors carry its moments alone (the
  // main reflections, when listed, hold the crystal part without them).
  const int jbt = std::abs(phase_control.jbt(p));
  const bool moments_only = jbt == 1 || jbt == 5 || jbt == 10;
  for (int j = 1; j <= nvk; ++j) {
    const auto kv = kvec(j);
    const double kd[3] = {kv(1), kv(2), kv(3)};
    // A vector of the lattice (0 0 0, or 0 0 1 of a primitive lattice) gives
    // the main reflections again, under the group's conditions: as the
    // magnetic reflections of its moments, which the main reflections of a
    // phase with vectors leave out, and else only when no main reflection
    // is listed.
    const bool lattice = lattice_vector(kd, work_group);
    if (lattice && irf != -1 && !moments_only) continue;
    bool repeated = false;
    for (int i = 1; i < j && !repeated; ++i) repeated = equivalent(i, j, 1.0) || equivalent(i, j, -1.0);
    if (repeated) continue;
    const Vector_Orbits vo(kv, kept_rotations(laue, p, j), work_group);
    int partner = 0;
    Vec3i partner_shift;  // k(partner) = -k + partner_shift
    if (!vo.minus_equiv)
      for (int i = j + 1; i <= nvk && partner == 0; ++i)
        if (equivalent(i, j, -1.0)) {
          partner = i;
          const auto kp = kvec(i);
          const double d[3] = {kp(1) + kd[0], kp(2) + kd[1], kp(3) + kd[2]};
          partner_shift = rounded(d);
        }

    std::unordered_set<std::uint64_t> covered;
    std::vector<Point> orbit;
    // Lists the orbit of the point G + k unless an earlier point listed it.
    auto list_orbit = [&](const Vec3i& g0, bool origin) {
      const Point p0 = vo.canonical({1, g0});
      if (covered.count(point_key(p0))) return;
      orbit.clear();
      for (const Element& e : vo.elements) {
        const Point q = vo.image(e, p0);
        if (covered.insert(point_key(q)).second) orbit.push_back(q);
      }
      const Vec3i rep = representative(orbit, work_group);
      if (!origin && layer_skips(rep, lcode, lorder)) return;
      const int size = static_cast<int>(orbit.size());
      if (partner == 0) {
        store(rep, j, size, origin);
        return;
      }
      store(rep, j, size / 2, origin);
      const Vec3i mate = origin ? Vec3i() : Vec3i(-rep(1) - partner_shift(1), -rep(2) - partner_shift(2),
                                                  -rep(3) - partner_shift(3));
      store(mate, partner, size / 2, origin);
    };

    // The satellites of the origin first, stored whatever their position.
    if (!lattice) list_orbit(Vec3i(), true);
    // Every G with G + k inside the window.
    const float smx = smax;
    int lo[3], hi[3];
    for (int c = 0; c < 3; ++c) {
      const double reach = 2.0 * static_cast<double>(cell.lengths(c + 1)) * smx + 1.0;
      lo[c] = static_cast<int>(std::floor(-kd[c] - reach));
      hi[c] = static_cast<int>(std::ceil(-kd[c] + reach));
    }
    for (int a = lo[0]; a <= hi[0]; ++a)
      for (int b = lo[1]; b <= hi[1]; ++b)
        for (int c = lo[2]; c <= hi[2]; ++c) {
          const Vec3i g0(a, b, c);
          if (!in_range(g0)) continue;
          const double gd[3] = {double(a), double(b), double(c)};
          if (!lattice_vector(gd, work_group)) continue;
          const rt::Vec3<float> v(static_cast<float>(a) + kv(1), static_cast<float>(b) + kv(2),
                                  static_cast<float>(c) + kv(3));
          if (std::fabs(v(1)) + std::fabs(v(2)) + std::fabs(v(3)) < 1.0e-5f) continue;
          const float sv = kr::hs_r(v, cell);
          if (sv > smax || sv < smin) continue;
          if (lattice) {
            const Vec3i q(a + static_cast<int>(std::lround(kd[0])), b + static_cast<int>(std::lround(kd[1])),
                          c + static_cast<int>(std::lround(kd[2])));
            if (kr::hkl_absenti(q, work_group)) continue;
          }
          list_orbit(g0, false);
        }
  }

  rph.nrefl(ph + 1)(ip + 1) = r - r0;
  if (dlim_set)
    listed("(a,i8)",
                        rt::OutList(" => The effective number of generated reflections is: ", r - r0));
  sort_reflections(n, max_reflx, p);
}

}  // namespace tessaro
