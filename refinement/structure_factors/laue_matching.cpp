// Generated reflection lists of the single-crystal phases, the matching of
// the observed reflections of a Laue pattern to them and the histogram of
// the observed wavelengths.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "library/math/math_general.h"
#include "library/reflections/reflections_utilities.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/format.h"
#include "platform/runtime/units.h"
#include "refinement/refinement_arrays.h"
#include "refinement/sinks.h"
#include "refinement/state/phase_setup_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/reflection_state.h"
#include "refinement/structure_factors/laue_single_crystal.h"

namespace tessaro {

namespace {

namespace ru = klvr_reflections_utilities;
namespace mg = klvr_math_general;
namespace cs = klvr_crystallographic_symmetry;

constexpr int listing = 7;

// A unit that nothing holds, from 60 upward.
int unused_unit() {
  int u = 60;
  while (rt::unit_connected(u)) ++u;
  return u;
}

bool single_crystal_phase(int phase, int p) {
  return std::abs(phase_control.irf(phase)(p)) == 4 || run_control.cry == 4;
}

// The group the phase's reflections are generated in. A group built from
// the operators of the control file names no Laue class of its own when
// its list holds the inversion, so that no asymmetric unit would be chosen:
// it takes the Laue class of the count line (which the reader has checked
// against the operators), named as the asymmetric units name it.
cs::Spg_Type generation_group(int phase) {
  cs::Spg_Type g = phase_space_groups(phase);
  const int laue = phase_control.laue(phase);
  if (phase_control.isy(phase) == 0 || laue < 1 || laue > 16) return g;
  constexpr std::array<std::string_view, 16> names = {"-1",  "2/m", "mmm",  "4/m",  "4/mmm", "-3",  "-3m",  "-3",
                                                      "-3m", "-31m", "6/m", "6/mmm", "m-3",  "m-3m", "m-3", "m-3m"};
  g.laue_class = names[static_cast<std::size_t>(laue - 1)];
  return g;
}

// Unique reflections of the phase between smin and smax (sin theta /
// lambda), ascending, into its list; the capacity grows until the
// enumeration no longer fills it.
void generate_list(int phase, float smin, float smax, float vmax, int mmin) {
  auto& list = laue_reflection_list(phase);
  list.clear();
  cs::Spg_Type group = generation_group(phase);
  // Where the moments scatter at main reflections the group's absences do
  // not hold: without the translations of its operators it makes none.
  if (laue_magnetic_main(phase))
    for (auto& op : group.operators) op.translation = cs::Vec3f(0.0f, 0.0f, 0.0f);
  int capacity = std::max(ru::get_maxnumref(smax, vmax, smin, mmin), 0) + 16;
  std::vector<ru::Hkl_Entry_Type> work;
  int n = 0;
  for (;;) {
    work.assign(static_cast<std::size_t>(capacity), ru::Hkl_Entry_Type{});
    n = 0;
    ru::hkl_uni_reflect(phase_cells(phase), group, true, smin, smax, "s", n,
                        rt::View1<ru::Hkl_Entry_Type>(work.data(), capacity));
    if (n < capacity || capacity > (1 << 24)) break;
    capacity *= 2;
  }
  for (int m = 0; m < n; ++m) {
    const auto& e = work[static_cast<std::size_t>(m)];
    list.hkl.push_back(e.indices);
    list.s.push_back(e.stl);
  }
  list.measured.assign(static_cast<std::size_t>(n), 0);
  list.ivk.assign(static_cast<std::size_t>(n), 0);
  list.intensity.assign(static_cast<std::size_t>(n), 0.0f);
}

// An observation that the reading counted among the observed ones.
bool counted_observed(int j, int p, float rmub) { return icod(j, p) != 0 && fobs(j, p) >= rmub * sigm(j, p); }

// The observed sums of a phase's block (the count, the sums of F, F^2 and
// (F^2 / sigma)^2, the mean variance), formed again as the reading forms
// them, row by row in the order read: after observations were left out
// they are those of a file without them.
void recount_observed(int p, int phase, const Observed_Block& blk) {
  auto& rph = reflection_phases;
  auto& st = rph.stats(phase)(p);
  const float rmub = phase_state.rmub(phase)(p);
  int& nobs = rph.nobs(phase)(p);
  float &sumf = rph.sumf(phase)(p), &sumf2 = rph.sumf2(phase)(p), &sumf2w = rph.sumf2w(phase)(p);
  nobs = 0;
  sumf = sumf2 = sumf2w = 0.0f;
  const float sum_r = st.sum_r, sum_r2w = st.sum_r2w;
  st = Intensity_Statistics{};
  st.sum_r = sum_r;
  st.sum_r2w = sum_r2w;
  for (int j = blk.last; j >= blk.first; --j) {
    if (!counted_observed(j, p, rmub)) continue;
    const float o = fobs(j, p), sig = sigm(j, p), ow = (o / sig) * (o / sig);
    const bool k0 = ihkl(j, p) == 0;
    ++nobs;
    sumf2 += o;
    sumf2w += ow;
    st.variance += sig * sig;
    ++(k0 ? st.nobs_k0 : st.nobs_k1);
    (k0 ? st.sumf2_k0 : st.sumf2_k1) += o;
    (k0 ? st.sumf2w_k0 : st.sumf2w_k1) += ow;
  }
  for (int j = blk.last; j >= blk.first; --j) {
    if (!counted_observed(j, p, rmub)) continue;
    const float f = std::sqrt(std::max(fobs(j, p), 0.0f));
    sumf += f;
    (ihkl(j, p) == 0 ? st.sumf_k0 : st.sumf_k1) += f;
  }
  st.variance = nobs > 0 ? st.variance / static_cast<float>(nobs) : 0.0f;
  if (pattern_control.iwg(p) == 1 && st.variance > 0.0f) {
    sumf2w /= st.variance;
    if (phase_control.nvk(phase) != 0) {
      st.sumf2w_k0 /= st.variance;
      st.sumf2w_k1 /= st.variance;
    }
  }
}

}  // namespace

Observed_Block laue_observed_block(int p, int phase) {
  const int maxreflx = run_dimensions.maxreflx;
  int before = 0;
  for (int q = 1; q < phase; ++q) before += reflection_phases.nrefl_int(q)(p);
  const int n = reflection_phases.nrefl_int(phase)(p);
  Observed_Block b;
  b.first = std::max(maxreflx - before - n, 0) + 1;
  b.last = maxreflx - before;
  if (n <= 0) b.last = b.first - 1;
  return b;
}

int laue_scale_slot(int code) {
  if (code < 0 || code > 24) return 0;
  if (code <= 1) return 1;
  if (code <= 5) return code;
  if (code == 6) return 12;
  if (code <= 21) return code + 13;
  return code + 14;
}

void reset_laue_corrections(int n) {
  auto& c = laue_correction_list;
  if (n > c.size()) {
    c.lambda.resize(n, 0.0f);
    c.flux.resize(n, 1.0f);
    c.absorption.resize(n, 1.0f);
    c.efficiency.resize(n, 1.0f);
    c.extinction.resize(n, 1.0f);
    c.hkl.resize(n, rt::Vec3<std::int32_t>(0, 0, 0));
    return;
  }
  c.flux.fill(1.0f);
  c.absorption.fill(1.0f);
  c.efficiency.fill(1.0f);
  c.extinction.fill(1.0f);
  c.hkl.fill(rt::Vec3<std::int32_t>(0, 0, 0));
}

void set_up_laue_histograms() {
  const int nph = run_control.nph;
  const int npatt = run_dimensions.npatt;
  Per_Phase<bool> laue_phase{};
  float smin = 50.0f, smax = 0.0f;
  for (int f = 1; f <= nph; ++f)
    for (int p = 1; p <= npatt; ++p) {
      if (phase_control.ph_contr(f)(p) == 0 || pattern_control.uni(p) != 10) continue;
      laue_phase(f) = true;
      smax = std::max(smax, pattern_blocks.sinthl_max(p));
      smin = std::min(smin, pattern_blocks.sinthl_min(p));
    }
  float vmax = 0.0f;
  int mmin = 0;
  for (int f = 1; f <= nph; ++f) {
    vmax = std::max(vmax, phase_cells(f).volume);
    const int m = phase_space_groups(f).multiplicity;
    if (m > 0 && (mmin == 0 || m < mmin)) mmin = m;
  }
  for (int f = 1; f <= nph; ++f) {
    if (laue_phase(f)) generate_list(f, smin, smax, vmax, std::max(mmin, 1));
    else
      laue_reflection_list(f).clear();
  }
  // A phase with observations whose symmetry gives no reflection would be
  // refined on calculated intensities of 0: refused, naming it.
  for (int f = 1; f <= nph; ++f) {
    if (!laue_phase(f) || laue_reflection_list(f).count() != 0) continue;
    for (int p = 1; p <= npatt; ++p) {
      if (pattern_control.uni(p) != 10 || !single_crystal_phase(f, p) || reflection_phases.nrefl_int(f)(p) <= 0)
        continue;
      const std::string laue(rt::trim(generation_group(f).laue_class.view()));
      const std::string text =
          rt::fmt("(a,i0,a,i0,a)", " Phase ", f, " gives no reflections for the Laue data of pattern ", p,
                  ": its symmetry (") +
          (laue.empty() ? std::string("no Laue class") : "Laue class " + laue) + ") generates none between SinTheta/L " +
          rt::fmt("(f7.5)", smin) + " and " + rt::fmt("(f7.5)", smax);
      if (rt::unit_connected(listing)) rt::write_formatted(listing, "(a)", rt::OutList(" =>" + text));
      stop_warning_box(text, 1);
      return;
    }
  }
  for (int p = 1; p <= npatt; ++p)
    if (pattern_control.uni(p) == 10) write_wavelength_histogram(p);
}

void write_wavelength_histogram(int p) {
  const float lmin = pattern_blocks.lambda_min(p), lmax = pattern_blocks.lambda_max(p);
  const float delta = pattern_blocks.sinthl_step(p);
  const float dl = (lmax - lmin) / 99.0f;
  std::array<std::int32_t, 100> bins{};
  std::array<float, 100> grid{};
  for (int b = 1; b <= 100; ++b) grid[b - 1] = lmin + static_cast<float>(b - 1) * dl;

  // The correction list holds the largest observed block of any phase.
  int largest = 0;
  for (int f = 1; f <= run_control.nph; ++f)
    if (single_crystal_phase(f, p)) largest = std::max(largest, reflection_phases.nrefl_int(f)(p));
  reset_laue_corrections(largest);

  const bool multiphase = pattern_blocks.multiphase(p) && code_ph.allocated();
  for (int f = 1; f <= run_control.nph; ++f) {
    auto& list = laue_reflection_list(f);
    const int n = list.count();
    if (!single_crystal_phase(f, p) || n == 0) continue;
    // Counted per phase, so that each phase's lines give its own figures.
    int unassigned = 0, assigned = 0, left_out = 0, satellites = 0;
    const float rmub = phase_state.rmub(f)(p);
    // Without domains the cycles compute an observation from its partner in
    // the list, which holds main reflections only; the domain routine and
    // the simulation compute each observation at its own indices, a
    // satellite only where the phase gives satellites.
    const bool through_list = !phase_state.domains_present && run_control.cry != 4;
    const bool satellites_given = laue_phase_gives_satellites(f);
    // The generated reflections this pattern's observations reach, each
    // once however often it was measured.
    std::vector<char> reached(static_cast<std::size_t>(n), 0);
    const Observed_Block blk = laue_observed_block(p, f);
    const int block_phase = (multiphase && blk.last >= blk.first) ? code_ph(blk.first, p) : f;
    const rt::View1<const float> s(list.s.data(), n);
    for (int j = blk.last; j >= blk.first; --j) {
      if (block_phase != f) continue;
      if (ihkl(j, p) != 0) {
        // A satellite has no partner in the list: computed nowhere, it is
        // excluded and leaves the observed sums; with domains it is
        // computed where the phase gives satellites, else it matches
        // nothing the phase generates.
        if (icod(j, p) == 0 || (!through_list && satellites_given)) continue;
        ++(through_list ? satellites : unassigned);
        if (counted_observed(j, p, rmub)) ++left_out;
        icod(j, p) = 0;
        if (j <= kr.rows()) kr(j, p) = 0;
        continue;
      }
      const int b = mg::locate_r(rt::View1<const float>(grid.data(), 100), 100, refs_at(j, 5, p));
      if (b != 0) ++bins[b - 1];
      const float sj = refs_at(j, 4, p);
      int m_lo = mg::locate_r(s, n, sj - delta);
      if (m_lo < 2) m_lo = 1;
      const int m_hi = std::min(mg::locate_r(s, n, sj + delta), n);
      const std::int32_t w = std::abs(irefs(j, p));
      const ru::Vec3i obs(((w >> 16) & 255) - 128, ((w >> 8) & 255) - 128, (w & 255) - 128);
      int partner = 0;
      for (int m = m_lo; m <= m_hi; ++m) {
        if (ru::hkl_equivi(obs, list.hkl[m - 1], phase_space_groups(f), true)) {
          partner = m;
          break;
        }
      }
      if (partner != 0) {
        list.measured[partner - 1] = 1;
        reached[static_cast<std::size_t>(partner - 1)] = 1;
        ++assigned;
      } else {
        // No generated reflection reaches it (beyond the SinTheta/L limits,
        // or its d not that of its indices): it is excluded, as one outside
        // the wavelength range is, and leaves the observed sums.
        ++unassigned;
        if (counted_observed(j, p, rmub)) ++left_out;
        icod(j, p) = 0;
      }
      if (j <= kr.rows()) kr(j, p) = partner;
    }
    // Two observations of one generated reflection both count as assigned,
    // and the reflection once among the measured.
    const int not_measured = n - static_cast<int>(std::count(reached.begin(), reached.end(), 1));
    rt::write_formatted(6, "(a,i5)", rt::OutList(" => Unasigned    reflections: ", unassigned));
    rt::write_formatted(6, "(a,i5)", rt::OutList(" => Asigned      reflections: ", assigned));
    rt::write_formatted(6, "(a,i5)", rt::OutList(" => Non measured reflections: ", not_measured));
    rt::write_formatted(6, "(a,f8.3)",
                        rt::OutList(" => Non measured reflections% ",
                                    100.0f * static_cast<float>(not_measured) / static_cast<float>(n)));
    if (left_out > 0) recount_observed(p, f, blk);
    if ((unassigned > 0 || satellites > 0) && rt::unit_connected(listing)) {
      std::string_view first = "(/,a,i3,a,i6,a)";
      for (const auto& [count, what] :
           {std::pair<int, const char*>{unassigned, " observed reflections have no generated partner and are excluded"},
            {satellites, " observed satellites are not computed without domains and are excluded"}}) {
        if (count == 0) continue;
        rt::write_formatted(listing, first, rt::OutList(" => Phase", f, ":", count, what));
        first = "(a,i3,a,i6,a)";
      }
      rt::write_formatted(listing, "(a,i6)",
                          rt::OutList(" -> Nobserv (I>n*sigma) of the refinement: ", reflection_phases.nobs(f)(p)));
    }
  }

  const int u = unused_unit();
  rt::OpenOptions opt;
  opt.status = rt::OpenStatus::replace;
  opt.action = rt::OpenAction::write;
  if (rt::open_unit(u, "exp_wavelength_histogram.dat", opt) != 0) return;
  rt::write_formatted(u, "(3f12.5,a)", rt::OutList(lmin, dl, lmax, "  !  Histogram of observed wavelengths"));
  rt::OutList counts;
  for (int b = 0; b < 100; ++b) counts.add(bins[static_cast<std::size_t>(b)]);
  rt::write_formatted(u, "(10i8)", counts);
  rt::close_unit(u);
}

}  // namespace tessaro
