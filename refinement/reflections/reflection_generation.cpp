// Generation of the reflection list of one phase in one pattern from the
// phase's symmetry, within the window of sin theta / lambda the pattern can
// show, with the satellites of the phase's propagation vectors.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "library/math/math_general.h"
#include "library/reflections/reflections_utilities.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/error_state.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/quotient.h"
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

void write_laue_line(std::string_view laue, int pattern) {
  rt::write_formatted(listing, "(/,a,a,a,i3)",
                      rt::OutList(" => Laue symmetry ", laue, " will be used to generate HKL for pattern# ", pattern));
}

std::string_view centric_suffix(std::string_view laue) {
  if (laue == "-1   ") return " -1";
  if (laue == "2/m  ") return " 2/m";
  if (laue == "mmm  ") return " m m m";
  if (laue == "4/m  ") return " 4/m";
  if (laue == "4/mmm") return " 4/m m m";
  if (laue == "-3   ") return " -3";
  if (laue == "-3m  ") return " -3 m";
  if (laue == "6/m  ") return " 6/m";
  if (laue == "6/mmm") return " 6/m m m";
  if (laue == "m-3  ") return " m -3";
  if (laue == "m-3m ") return " m - 3 m";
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
    rt::assign(work_symbol,
               std::string(spg.lattice_letter.view()) + std::string(centric_suffix(spg.laue_class.view())));
    ks::set_spacegroup(work_symbol, work_group);
    write_laue_line(work_group.laue_class.view(), pattern);
    rt::write_formatted(listing, "(a)",
                        rt::OutList(" => Only Lattice reflection conditions are considered (magnetic phase)"));
  } else {
    work_group = phase_space_groups(phase);
    write_laue_line(work_group.laue_class.view(), pattern);
  }
}

bool near(const rt::Vec3<float>& a, const rt::Vec3<float>& b, float tol, float sign) {
  for (int i = 1; i <= 3; ++i)
    if (!(std::fabs(a(i) + sign * b(i)) < tol)) return false;
  return true;
}

}  // namespace

void generate_reflections(int pattern, int max_reflx, int phase) {
  const int n = pattern, ip = n - 1, p = phase, ph = p - 1;
  auto& rph = reflection_phases;
  const auto& pc = pattern_control;
  const int cap = std::min(max_reflx, irefs.rows());

  // Offsets.
  int r0 = 0, special_offset = 0;
  const int atom_offset = atoms_before(p);
  for (int f = 0; f < ph; ++f) {
    r0 += rph.nrefl(f + 1)(ip + 1);
    special_offset += special_reflection_count(f + 1, n);
  }
  int r = r0;

  const int nvk = phase_control.nvk(ph + 1);
  const bool pmk = phase_control.pm_k(ph + 1) == 'Y';
  const bool minus_only = pmk && phase_state.eff_moment(ph + 1);
  const float tol = minus_only ? 1.0e-5f : 1.0e-4f;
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
  switch (uni) {
    case 0: {
      const float thmn = thmin / 2.0f, thmx = thmax / 2.0f;
      smin = std::max(sind_sp(thmn) / lam1, 0.001f);
      xlo = thmin;
      const float t = tand_sp(thmx), c = cosd_sp(thmx);
      const float u = phase_pattern_parameters.value(p, 3, n), v = phase_pattern_parameters.value(p, 4, n),
                  w = phase_pattern_parameters.value(p, 5, n), gs = phase_pattern_parameters.value(p, 34, n);
      const float h2 = u * t * t + v * t + w + gs / (c * c);
      float h = h2 < 1.0e-20f ? 1.0e-10f : std::sqrt(h2);
      if (phase_npr(p, n) == 7) {
        const float hl = phase_pattern_parameters.value(p, 15, n) * t + phase_pattern_parameters.value(p, 16, n) / c;
        if (reflection_hooks.tch_fwhm_eta == nullptr) routine_not_available("tch_fwhm_eta");
        float eta = 0.0f, htot = 0.0f;
        reflection_hooks.tch_fwhm_eta(h, hl, htot, eta);
        h = htot;
      }
      float m = h * pc.wdt(ip + 1) * (nvk > 0 ? 6.0f : 2.0f);
      if (lam1 < 0.5f) m *= 0.5f;
      if (lam1 > 2.5f) m *= 3.0f;
      if (std::abs(phase_control.jbt(ph + 1)) == 2) m = 0.0f;
      const float ang = std::min(thmx * 0.017453292f + (m / 2.0f) * 0.017453292f, 1.56206965f);
      smax = std::sin(ang) / lam1;
      xhi = std::min(thmax + m, 179.0f);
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
      dmax = dtt1 / thmin;
      dmin = dtt1 / xhi;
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
    const std::string text = std::string(rt::trim(kr::refl_error_message)) + rt::fmt("(a,i3)", " Phase:", p);
    rt::write_formatted(listing, "(a)", rt::OutList(" => " + text));
    stop_warning_box(text, 1);
  }
  const float inv_dmax = dmax > 0.0f ? 1.0f / dmax : 0.0f;
  const float inv_dmin = dmin > 0.0f ? 1.0f / dmin : 0.0f;
  rt::write_formatted(
      listing, "(a,f8.4,a,f8.4,a)",
      rt::OutList(" => Reflections generated between S(1/d)min:", inv_dmax, " A-1 and S(1/d)max:", inv_dmin, " A-1"));
  rt::write_formatted(
      listing, "(a,f8.4,a,f8.4,a)",
      rt::OutList(" =>                                    dmax:", dmax, " A   and      dmin:", dmin, " A"));
  rt::write_formatted(listing, "(a,i6)", rt::OutList(" => The number of reflections generated is: ", g));
  rt::write_formatted(listing, "(a,f14.4)", rt::OutList(" => The max. scatt. variable (gen.ref.) is: ", xhi));

  const int irf = phase_control.irf(ph + 1)(ip + 1);
  if (phase_control.isy(ph + 1) != 0) {
    if (irf == 0) {
      rt::write_formatted(listing, "(a)",
                          rt::OutList(" => A new file with relevant HKLs for the present model will be written"));
      rt::write_formatted(listing, "(a)", rt::OutList("    because isym/=0"));
    } else if (irf < 0) {
      rt::write_formatted(listing, "(a)", rt::OutList(" => (hkl) progenitors generated from space group symbol"));
      rt::write_formatted(listing, "(a)", rt::OutList("     a file with hkl-satellites relevant to the present model"));
      rt::write_formatted(listing, "(a)", rt::OutList("     will be written"));
    }
  }
  if (dlim_set) {
    rt::write_formatted(listing, "(a,f14.6,a)",
                        rt::OutList(" => Generation of reflections limited by user to d > dmin: ", dlim, " Angstroms"));
    if (uni == 0) {
      xhi = std::min(xhi, 2.0f * asind_sp(lam1 / (2.0f * dlim)));
      rt::write_formatted(listing, "(a,f14.6,a)",
                          rt::OutList("                                         2Theta(max) = ", xhi, " degrees "));
    } else if (uni == 1) {
      xlo = std::max(xlo, dtt1 * dlim);
      rt::write_formatted(
          listing, "(a,f14.6,a)",
          rt::OutList("                                         T.O.F.(min) = ", xlo, " micro-seconds "));
    } else if (uni == 2) {
      xhi = std::min(xhi, dtt1 / dlim);
      rt::write_formatted(listing, "(a,f14.6,a)",
                          rt::OutList("                                         Energy(max) = ", xhi, " KeV "));
    }
  }

  std::vector<rt::Vec3<float>> stored;
  New_Reflection_Context ctx;
  ctx.x_lo = xlo;
  ctx.x_hi = xhi;
  ctx.zero = zero;
  ctx.density = rho;
  ctx.weight = weight;
  ctx.max_reflx = cap;
  ctx.atom_offset = atom_offset;
  ctx.special_offset = special_offset;
  ctx.stored = &stored;

  auto kvec = [&](int j) {
    return rt::Vec3<float>(propagation_vectors.value(1, j, p), propagation_vectors.value(2, j, p),
                           propagation_vectors.value(3, j, p));
  };
  const int lcode = phase_state.layer_axis(ph + 1);
  const int lorder = phase_state.layer_order(ph + 1);
  bool origin_done = false;
  for (int i = 1; i <= g; ++i) {
    const auto& item = list[static_cast<std::size_t>(i - 1)];
    const int h = item.indices(1), k = item.indices(2), l = item.indices(3);
    if (h < -128 || h > 127 || k < -128 || k > 127 || l < -128 || l > 127) continue;
    if (lcode != 0 && lorder >= 1) {
      if (lcode == 1 && k == 0 && l == 0 && h % lorder != 0) continue;
      if (lcode == 2 && h == 0 && l == 0 && k % lorder != 0) continue;
      if (lcode == 3 && h == 0 && k == 0 && l % lorder != 0) continue;
    }
    if (nvk > 0 && !origin_done) {
      origin_done = true;
      for (int j = 1; j <= nvk; ++j) {
        const auto kv = kvec(j);
        if (std::fabs(kv(1)) + std::fabs(kv(2)) + std::fabs(kv(3)) < 1.0e-5f) continue;
        New_Reflection_Input in;
        in.pattern = n;
        in.phase = p;
        in.v = kv;
        in.s = kr::hs_r(kv, cell);
        in.kvec = j;
        in.origin_satellite = true;
        store_new_reflection(in, ctx, r);
      }
    }
    const int passes = nvk > 0 ? 2 : 1;
    for (int pass = 1; pass <= passes; ++pass) {
      const float sg = pass == 1 ? 1.0f : -1.0f;
      const int jfirst = (pass == 1 && irf != -1) ? 0 : 1;
      for (int j = jfirst; j <= nvk; ++j) {
        rt::Vec3<float> v(sg * static_cast<float>(h), sg * static_cast<float>(k), sg * static_cast<float>(l));
        if (j > 0) {
          const auto kv = kvec(j);
          for (int c = 1; c <= 3; ++c) v(c) += kv(c);
        }
        if (nvk > 0 && !stored.empty()) {
          bool dup = false;
          for (auto it = stored.rbegin(); it != stored.rend(); ++it) {
            if ((!minus_only && near(v, *it, tol, -1.0f)) || near(v, *it, tol, 1.0f)) {
              dup = true;
              break;
            }
          }
          if (dup) continue;
        }
        const float s = kr::hs_r(v, cell);
        if (s > smax || s < smin) continue;
        if (r > cap - 2) overflow(max_reflx);
        New_Reflection_Input in;
        in.pattern = n;
        in.phase = p;
        in.v = v;
        in.s = s;
        in.kvec = j;
        in.h = static_cast<int>(sg) * h;
        in.k = static_cast<int>(sg) * k;
        in.l = static_cast<int>(sg) * l;
        in.multiplicity = item.multiplicity;
        store_new_reflection(in, ctx, r);
      }
    }
  }

  rph.nrefl(ph + 1)(ip + 1) = r - r0;
  if (dlim_set)
    rt::write_formatted(listing, "(a,i8)",
                        rt::OutList(" => The effective number of generated reflections is: ", r - r0));
  sort_reflections(n, max_reflx, p);
}

}  // namespace tessaro
