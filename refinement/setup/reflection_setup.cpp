// The reflection lists of each phase in each pattern: widths and cell made
// current, the source of the reflections by Cry and Irf, the range of the
// calculated pattern, the listing, the multiplicity folded into the Lorentz
// factor; and the per-pattern capacity check and flipping-ratio rescaling
// at the end of the set-up.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <string>
#include <string_view>

#include "library/symmetry/crystal_metrics.h"
#include "platform/runtime/format.h"
#include "refinement/refinable_families.h"
#include "refinement/refinement_arrays.h"
#include "refinement/reflections/reflection_lists.h"
#include "refinement/setup/setup_output.h"
#include "refinement/setup/phase_setup.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/reflection_state.h"
#include "refinement/state/tail_state.h"

namespace tessaro {

namespace {

constexpr int out = 7;
using setup_output::put;

float pp(int p, int slot, int n) { return phase_pattern_parameters.value(p, slot, n); }

// The cell of phase p in pattern n becomes the phase's current cell.
// (Slots 6 to 11 hold the reciprocal-metric coefficients; the direct cell
// is kept beside them.)
void make_cell_current(int p, int n) {
  const auto& c = phase_pattern_state.cell_parameters(p)(n);
  const rt::Vec3<float> lengths(c[0], c[1], c[2]);
  const rt::Vec3<float> angles(c[3], c[4], c[5]);
  if (!(lengths(1) > 0.0f && lengths(2) > 0.0f && lengths(3) > 0.0f)) return;
  auto& cell = phase_cells(p);
  bool same = phase_cell_set(p);
  for (int i = 1; i <= 3 && same; ++i) same = cell.lengths(i) == lengths(i) && cell.angles(i) == angles(i);
  if (same) return;
  klvr_crystal_metrics::Cell_Type fresh;
  klvr_crystal_metrics::set_crystal_cell(lengths, angles, fresh);
  if (klvr_crystal_metrics::crys_error) return;  // keep the cell the phase was read with
  cell = fresh;
  phase_cell_set(p) = true;
}

// Number of columns an integer needs.
int digits(int v) {
  int d = v < 0 ? 2 : 1;
  for (int a = std::abs(v); a >= 10; a /= 10) ++d;
  return d;
}

void list_reflection(int r, int n, int npr, int nvk) {
  if ((r - 1) % 60 == 0) {
    std::string_view head;
    if (npr != 7)
      head = nvk == 0 ? "1No.  Code    H   K   L   Mult       Hw     2theta/TOF       L-factor    d-spacing      "
                        "TOF_alpha      TOF_Beta"
                      : "(1No.  Code    H   K   L  IVK    Mult      Hw      2theta/TOF       L-factor    d-spacing  "
                        "    TOF_alpha      TOF_Beta";
    else
      head = nvk == 0 ? "1No.  Code    H   K   L   Mult      Hw    2theta/TOF       L-factor       HWL       HWG     "
                        "ETA "
                      : "1No.  Code    H   K   L  IVK    Mult     Hw     2theta/TOF       L-factor       HwL       HwG "
                        "    ETA ";
    put(out, "(a)", rt::OutList(head));
    put(out, "(a)", rt::OutList(""));
  }
  const int m = std::abs(irefs(r, n));
  const int h = ((m >> 16) & 255) - 128, k = ((m >> 8) & 255) - 128, l = (m & 255) - 128;
  const int code = (m >> 24) & 7;
  // The number keeps its four columns while it fits them; a larger one
  // gets just the columns it needs.
  const std::string number = "i" + std::to_string(std::max(4, digits(r)));
  rt::OutList items(r, code, h, k, l);
  std::string f = "(1x," + number + ",i4,3x,3i4,";
  if (nvk > 0) items.add(ihkl(r, n));
  items.add(mlt(r, n));
  if (npr != 7) {
    f += nvk > 0 ? "i6,i5,2f12.3,4f14.4)" : "i6,2f12.3,4f14.4)";
    for (int j = 1; j <= 6; ++j) items.add(refs_at(r, j, n));
  } else {
    f += nvk > 0 ? "i5,i6,2f12.3,f14.4,3f8.3)" : "i6,2f12.3,f14.4,3f8.3)";
    for (int j = 1; j <= 3; ++j) items.add(refs_at(r, j, n));
    items.add(halfl(r, n)).add(halfg(r, n)).add(gam(r, n));
  }
  put(out, f, items);
}

bool refined(int number) { return number != 0; }

// The listing of the reflections of phase p in pattern n (when asked) and
// their multiplicity folded into the Lorentz factor.
void fold_multiplicities(int p, int n, bool listing) {
  int last = 0;
  for (int f = 1; f <= p; ++f) last += reflection_phases.nrefl(f)(n);
  const int first = p == 1 ? 1 : last - reflection_phases.nrefl(p)(n) + 1;
  if (listing) {
    const int npr = phase_npr(p, n), nvk = phase_control.nvk(p);
    for (int r = first; r <= last; ++r) list_reflection(r, n, npr, nvk);
  }
  for (int r = first; r <= last; ++r) refs_at(r, 3, n) *= static_cast<float>(mlt(r, n));
}

// The phases and patterns whose lists the set-up generated from the
// symmetry (the cycles may make them again).
Per_Phase<Per_Pattern<bool>> generated{};

// The values the reflection list of a pattern depends on: the pattern's
// globals that place its peaks (the zeros, displacements, Dtt terms,
// cross-over and wavelength: slots 1 to 9; not the microabsorption and the
// background), and each phase's terms but its scale, cell and propagation
// vectors.
std::vector<float> list_inputs(int n) {
  std::vector<float> v;
  for (int slot = 1; slot <= 9; ++slot) v.push_back(pattern_parameters.value(slot, n));
  for (int p = 1; p <= std::clamp(run_control.nph, 0, limits::npht); ++p) {
    if (!generated(p)(n)) continue;
    for (int slot = 2; slot <= limits::mpar; ++slot) v.push_back(phase_pattern_parameters.value(p, slot, n));
    const auto& cell = phase_cells(p);
    for (int i = 1; i <= 3; ++i) {
      v.push_back(cell.lengths(i));
      v.push_back(cell.angles(i));
    }
    for (const auto& c : phase_pattern_state.cell_parameters(p)(n)) v.push_back(c);
    for (int j = 1; j <= std::clamp(phase_control.nvk(p), 0, limits::n_eq); ++j)
      for (int i = 1; i <= 3; ++i) v.push_back(propagation_vectors.value(i, j, p));
  }
  return v;
}

bool same_values(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}

}  // namespace

bool follow_reflection_lists(int n, int cycle) {
  static Per_Pattern<std::vector<float>> made_at{};
  if (run_control.cry != 0 || control_file_head.pattern_use_flag(n) != 1 || control_file_head.int_flag(n)) return false;
  const int uni = pattern_control.uni(n);
  if (uni < 0 || uni > 2) return false;
  const int nph = std::clamp(run_control.nph, 0, limits::npht);
  bool any = false;
  for (int p = 1; p <= nph; ++p) {
    if (phase_control.ph_contr(p)(n) == 0) continue;
    if (!generated(p)(n)) return false;  // a list read from a file stays
    any = true;
  }
  if (!any) return false;
  std::vector<float> now = list_inputs(n);
  std::vector<float>& kept = made_at(n);
  if (cycle <= 1 || same_values(now, kept)) {
    kept = std::move(now);
    return false;
  }
  kept = std::move(now);
  // The list as the set-up makes it at these values, quietly; put back
  // when it holds the reflections it held.
  const Reflection_List_Copy before(n);
  struct Quiet {
    Quiet() { generation_listed = false; }
    ~Quiet() { generation_listed = true; }
  } quiet;
  for (int p = 1; p <= nph; ++p) reflection_phases.nrefl(p)(n) = 0;
  for (int p = 1; p <= nph; ++p) {
    if (phase_control.ph_contr(p)(n) == 0) continue;
    // The phase's cell in this pattern for the generation; the current
    // cell of the cycles is kept.
    const klvr_crystal_metrics::Cell_Type cell = phase_cells(p);
    const bool cell_set = phase_cell_set(p);
    make_cell_current(p, n);
    generate_reflections(n, run_dimensions.maxreflx, p);
    phase_cells(p) = cell;
    phase_cell_set(p) = cell_set;
    fold_multiplicities(p, n, false);
  }
  if (before.same_reflections()) {
    before.put_back();
    return false;
  }
  before.keep_known();
  return true;
}

void obtain_reflections(int p, int n) {
  auto& st = phase_setup_state;
  const int npr = phase_npr(p, n);
  // Widths of the two wavelengths.
  st.width_uvw1(n) = {pp(p, 3, n), pp(p, 4, n), pp(p, 5, n)};
  st.width_uvw2(n) = control_file_head.ratio_negative(n) == 1
                         ? std::array<float, 3>{pp(p, 43, n), pp(p, 44, n), pp(p, 45, n)}
                         : st.width_uvw1(n);
  if (npr == 7) st.width_xy(n) = {pp(p, 15, n), pp(p, 16, n)};
  make_cell_current(p, n);

  const int maxreflx = run_dimensions.maxreflx;
  const int irf = phase_control.irf(p)(n);
  const bool refined_pattern = control_file_head.pattern_use_flag(n) == 1;
  generated(p)(n) = run_control.cry != 4 && (irf == 0 || irf == -1) && refined_pattern;
  if (run_control.cry == 4) {
    // A calculation reads no intensity file: the wavelength, the kind of
    // data and the orientation matrix of the phase are those of the
    // control file's single-crystal line.
    auto& rph = reflection_phases;
    rph.lambda(p)(n) = tail_state.lambda;
    rph.itypdata(p)(n) = tail_state.itypd;
    rph.ipow(p)(n) = tail_state.itypd == 2 ? 0 : tail_state.ipow;
    if (tail_state.ub_given) {
      std::array<float, 9> ub{};
      for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) ub[static_cast<std::size_t>(i + 3 * j)] = tail_state.ub[i][j];
      rph.ub(p) = ub;
      rph.ub_given(p) = true;
      generate_reflections_intensity(maxreflx, p, &ub);
    } else {
      generate_reflections_intensity(maxreflx, p);
    }
  } else if (irf == 0 || irf == -1) {
    if (refined_pattern) {
      message_with_values(" => Generating reflections for pattern: ", n, 0.0f, 1);
      message_with_values("                          Phase number: ", p, 0.0f, 1);
      generate_reflections(n, maxreflx, p);
    }
  } else if (irf == 1 || std::abs(irf) == 2 || std::abs(irf) == 3) {
    if (refined_pattern) {
      message_with_values(" => Reading reflections for pattern: ", n, 0.0f, 1);
      message_with_values("                       Phase number: ", p, 0.0f, 1);
      read_reflection_file(n, maxreflx, p);
    }
  } else if (std::abs(irf) == 4) {
    if (pattern_control.uni(n) == 10) {
      if (setup_hooks.read_laue_intensities == nullptr) routine_not_available("read_laue_intensities");
      setup_hooks.read_laue_intensities(n, p);
    } else {
      if (setup_hooks.read_intensity_file == nullptr) routine_not_available("read_intensity_file");
      setup_hooks.read_intensity_file(n, p);
    }
  } else {
    stop_warning_box(" Illegal IRF value ", 1);
    return;
  }

  // Range of the calculated pattern.
  float lo = 0.0f, hi = 0.0f;
  calculated_range(n, lo, hi);
  float& t1 = tail_state.th1_tof1(n);
  float& t2 = tail_state.th2_tof2(n);
  if (!tail_state.range_cut(n)) {
    tail_state.th1_tof1_given(n) = t1;
    tail_state.th2_tof2_given(n) = t2;
    tail_state.range_cut(n) = true;
  }
  if (0.01f * hi > t2 - t1) {
    t1 = lo;
    t2 = hi;
  }
  if (t1 <= 0.0f || t1 < lo) t1 = lo;
  if (t2 <= 0.0f || t2 > hi) t2 = hi;
}

void finish_reflections(int p, int n) { fold_multiplicities(p, n, pattern_control.ls1(n) == 1); }

void check_pattern_reflections(int n) {
  const int nph = run_control.nph;
  int obs = 0, nref = 0;
  bool flipping = false;
  for (int p = 1; p <= nph; ++p) {
    int& irf = phase_control.irf(p)(n);
    if (std::abs(phase_control.jbt(p)) == 2) irf = 2;
    obs += reflection_phases.nobs(p)(n);
    nref += reflection_phases.nrefl(p)(n);
    if (irf == 4 && run_control.cry != 4) flipping = true;
  }
  if (run_dimensions.maxpoint - nref - obs <= pattern_input.npts(n)) {
    stop_warning_box(" Too many reflections or too many points! ", 1);
    return;
  }
  if (!flipping || phase_state.domains_present || run_dimensions.npatt >= 2 || pattern_control.uni(n) == 10) return;
  if (setup_hooks.simulate_flipping_ratios == nullptr) routine_not_available("simulate_flipping_ratios");
  Per_Phase<float> ratio{};
  setup_hooks.simulate_flipping_ratios(n, ratio);
  for (int p = 1; p <= nph; ++p) {
    if (phase_control.irf(p)(n) != 4) continue;
    const float r = ratio(p);
    if (!(std::fabs(r - 1.0f) * 100.0f > 50.0f)) continue;
    if (!(r > 0.0f)) {
      // No ratio could be formed for the phase: scaling by it would wipe
      // the model out, so the phase keeps its starting values.
      const std::string text =
          " => Warning: no flipping ratio for phase " + rt::fmt("(i2)", p) + ", its starting model is not rescaled";
      put(out, "(a)", rt::OutList(text));
      window_message_writer(text);
      continue;
    }
    const int jbt = phase_control.jbt(p);
    if (refined(phase_pattern_parameters.number(p, 1, n)) || run_control.nref_par == 0) {
      if (std::abs(jbt) == 1) continue;
      auto scale = [&](int s) {
        if (refined(phase_pattern_parameters.number(p, s, n))) phase_pattern_parameters.value(p, s, n) *= r;
      };
      for (int s = 1; s <= 5; ++s) scale(s);
      scale(12);
      for (int s = 20; s <= 34; ++s) scale(s);
      for (int s = 36; s <= 38; ++s) scale(s);
    } else {
      const float root = std::sqrt(r);
      const int o = atoms_before(p);
      for (int a = o + 1; a <= o + phase_control.nat(p); ++a) {
        const int nt = atom_texts.n_t[a - 1];
        if (nt != 1 && nt != 3) continue;
        auto moment = [&](int s) {
          if (refined(atom_parameters.number(a, s))) atom_parameters.value(a, s) *= root;
        };
        if (jbt == 1 || jbt == 10) {
          for (int s = 6; s <= 11; ++s) moment(s);
        } else if (jbt == -1 || jbt == -10) {
          moment(6);
          moment(9);
        }
      }
    }
  }
}

}  // namespace tessaro
