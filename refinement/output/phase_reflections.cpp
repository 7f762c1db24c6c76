// The reflection file of a phase in a pattern (equivalent reflections merged,
// the Bragg agreement factor RF2, the satellites of the propagation vectors)
// and the magnetic structure-factor file with the interaction vectors.
#include <cmath>
#include <complex>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "library/math/string_utilities.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/end_of_run/end_of_run.h"
#include "refinement/output/cif_reports.h"
#include "refinement/refinement_arrays.h"
#include "refinement/run_files.h"
#include "refinement/sinks.h"
#include "refinement/structure_factors/structure_factor_magnetic.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/state/phase_state.h"

namespace tessaro {

namespace {

constexpr int hkl_unit = 16;

int phase_of(int i, int n) { return unpack_reflection_word(irefs(i, n)).phase; }

// H of reflection i: its indices, plus its propagation vector for a
// satellite of a phase with vectors.
std::array<float, 3> scattering_vector(int i, int n, int p, int& v) {
  const Packed_Reflection w = unpack_reflection_word(irefs(i, n));
  std::array<float, 3> h{float(w.h), float(w.k), float(w.l)};
  // v comes back as 0 for a phase without vectors, and h is then the plain indices. Indices 1 0 0
  // with the vector 0 0 0.5 give 1 0 0.5. A number above n_eq adds nothing, which keeps the lookup
  // inside the table.
  v = phase_control.nvk(p) != 0 ? ihkl(i, n) : 0;
  if (v > 0 && v <= limits::n_eq)
    for (int c = 1; c <= 3; ++c) h[static_cast<std::size_t>(c - 1)] += propagation_vectors.value(c, v, p);
  return h;
}

// Component c of the magnetic structure factor of reflection i, as the
// magnetic kernels left it (zero for a reflection they never saw).
std::complex<float> magnetic_component(int c, int i) {
  if (!magnetic_vectors.allocated() || i > magnetic_vectors.cols()) return {};
  return std::complex<float>(magnetic_vectors(c, i));
}

// Writes one record per reflection of phase p: the magnetic structure factor m and what is left of
// it once the part along the scattering vector is taken away. The subtraction is done in
// components divided by the cell edges, and the result is multiplied back by the edges for output.
void write_mstf(int nrefl, int n, int p) {
  int unit = -1;
  klvr_string_utilities::get_logunit(unit);
  const std::string name = klvr_string_utilities::pack_string(std::string(rt::trim(run_identity.file_code)) + "_ph" +
                                                              rt::fmt("(i2)", p) + ".mstf");
  if (unit <= 0) stop_warning_box(" => No free unit for the file: " + name, 1);
  rt::OpenOptions o;
  o.status = rt::OpenStatus::replace;
  o.action = rt::OpenAction::write;
  if (rt::open_unit(unit, name, o) != 0) stop_warning_box(" => Error opening file: " + name, 1);
  const auto out = [&](const std::string& s) { rt::write_record(unit, s); };
  out("   Magnetic structure factor and Magnetic Interaction vector from Tessaro  ");
  out("   They are calculated per a volume corresponding to the conventional crystallographic cell");
  out("");
  out("                                                  Real-Magnetic Structure Factor      Imag-Magnetic Structure "
      "Factor       Real-Magnetic Interaction Vector    Imag-Magnetic Interaction Vector");
  out("   h   k   l   n      Qx       Qy       Qz        MRx         MRy         MRz         MIx         MIy         "
      "MIz "
      "          MpRx        MpRy        MpRz        MpIx        MpIy        MpIz        d-spacing");
  const auto& cell = phase_cells(p);
  for (int i = 1; i <= nrefl; ++i) {
    if (phase_of(i, n) != p) continue;
    int v = 0;
    const std::array<float, 3> h = scattering_vector(i, n, p, v);
    const float d = refs_at(i, 4, n);
    std::array<float, 3> e{};
    for (int r = 1; r <= 3; ++r) {
      float sum = 0.0f;
      // The metric tensor applied to h and scaled by the d-spacing gives e, the direction of the
      // scattering vector in the same edge-divided components as mp, so that the two can be
      // subtracted below.
      for (int j = 1; j <= 3; ++j) sum += cell.GR(r, j) * h[static_cast<std::size_t>(j - 1)] * d;
      e[static_cast<std::size_t>(r - 1)] = sum;
    }
    std::array<std::complex<float>, 3> m{}, mp{}, perp{};
    std::complex<float> s{};
    for (int j = 1; j <= 3; ++j) {
      const auto k = static_cast<std::size_t>(j - 1);
      m[k] = magnetic_component(j, i);
      mp[k] = m[k] / cell.lengths(j);
      s += h[k] * mp[k];
    }
    s *= d;
    for (int j = 1; j <= 3; ++j) {
      const auto k = static_cast<std::size_t>(j - 1);
      perp[k] = (mp[k] - e[k] * s) * cell.lengths(j);
    }
    const Packed_Reflection w = unpack_reflection_word(irefs(i, n));
    // Values must be added in the order of the format: four integers, the three components of h,
    // six reals for m, six for perp, then d. The real parts of a vector come before its imaginary
    // parts, as in the heading.
    rt::OutList l(w.h, w.k, w.l, v, h[0], h[1], h[2]);
    for (const auto& z : m) l.add(z.real());
    for (const auto& z : m) l.add(z.imag());
    for (const auto& z : perp) l.add(z.real());
    for (const auto& z : perp) l.add(z.imag());
    l.add(d);
    rt::write_formatted(unit, "(4i4,2x,3f9.4,6f12.5,2x,6f12.5,2x,f12.5)", l);
  }
  if (rt::close_unit(unit) != 0) stop_warning_box(" => Error writing file: " + name, 1);
}

struct Entry {
  int r = 0;  // the reflection whose indices are written
  float calc = 0.0f, obs = 0.0f;
  int mult = 0;
};

bool excluded_entry(int r, int n) {
  // The position is shifted by the pattern's first parameter before the comparison. Limits and
  // region edges count as outside, so x equal to thmin is excluded.
  const float x = refs_at(r, 2, n) + pattern_parameters.value(1, n);
  if (x >= pattern_control.thmax(n) || x <= pattern_control.thmin(n)) return true;
  for (int k = 1; k <= pattern_control.nex(n); ++k)
    if (x >= control_file_head.exc_low(k, n) && x <= control_file_head.exc_high(k, n)) return true;
  return false;
}

// Builds the entries in three passes: reflections of the phase are selected and grouped by
// position, each group is sorted by falling ff, and neighbours that agree are added up. Without
// the sort, equal values could stand apart in a group and would not be merged.
std::vector<Entry> merged_entries(int nrefl, int n, int p) {
  // Selection, grouped by position.
  std::vector<int> sel;
  std::vector<std::pair<std::size_t, std::size_t>> groups;
  for (int i = 1; i <= nrefl; ++i) {
    // The lower bound on ff also keeps the divisor fr + fq below above zero.
    if (phase_of(i, n) != p || ff(i, n) < 0.001f) continue;
    // The comparison is with the first member of the group, not the last, so a chain of small
    // steps cannot widen it: positions 10.0000, 10.0008 and 10.0016 give two groups.
    if (groups.empty() || std::fabs(refs_at(i, 2, n) - refs_at(sel[groups.back().first], 2, n)) > 0.001f)
      groups.emplace_back(sel.size(), sel.size());
    sel.push_back(i);
    groups.back().second = sel.size() - 1;
  }
  // Each group ordered by the calculated value, largest first.
  for (const auto& [first, last] : groups)
    for (std::size_t a = first; a < last; ++a)
      for (std::size_t b = a + 1; b <= last; ++b)
        if (ff(sel[a], n) < ff(sel[b], n)) std::swap(sel[a], sel[b]);
  // Equal calculated values at one position make one entry.
  std::vector<Entry> entries;
  int c = 1;
  float sc = 0.0f, so = 0.0f;
  for (std::size_t k = 0; k < sel.size(); ++k) {
    const int r = sel[k];
    if (k + 1 < sel.size()) {
      const int q = sel[k + 1];
      const float fr = ff(r, n), fq = ff(q, n);
      // Two values merge when they differ by less than 0.1 percent of their mean: 1000 and 1000.5
      // give about 0.05 and merge, 1000 and 1002 give about 0.2 and stay apart.
      if (refs_at(q, 2, n) - refs_at(r, 2, n) < 0.001f && 200.0f * std::fabs(fr - fq) / (fr + fq) < 0.1f) {
        sc += fr;
        so += bsfa(r, n);
        ++c;
        continue;
      }
    }
    // The last reflection of a run closes it and lends the entry its indices and multiplicity.
    // Three reflections of multiplicity 2 with a calculated value of 50 become one entry with 150
    // and 6.
    entries.push_back({r, sc + ff(r, n), so + bsfa(r, n), c * mlt(r, n)});
    c = 1;
    sc = so = 0.0f;
  }
  return entries;
}

void write_reflection_file(int nrefl, int n, int p) {
  // Cleared here so that the test after open_run_file cannot react to an error left by an earlier
  // file.
  io_error = false;
  open_run_file(10, n, p);
  if (io_error) stop_warning_box(rt::trim(io_error_message), 1);
  const auto out = [](const std::string& s) { rt::write_record(hkl_unit, s); };
  out(rt::fmt("(a,i3,1x,a)", "! Phase No: ", p, std::string(phase_texts.name(p).view().substr(0, 30))));
  const std::vector<Entry> entries = merged_entries(nrefl, n, p);
  float sum_obs = 0.0f, sum_dif = 0.0f;
  for (const Entry& e : entries) {
    // Excluded entries stay out of both sums, yet they are still listed below with a marker and
    // counted in entries.size().
    if (excluded_entry(e.r, n)) continue;
    sum_obs += e.obs;
    sum_dif += std::fabs(e.calc - e.obs);
  }
  // Observed 100 and 200 with calculated 90 and 210 give 100 * 20 / 300 = 6.67. When the observed
  // sum is practically zero the divisor becomes 1, which avoids a division by zero.
  const float rf2 = 100.0f * sum_dif / (sum_obs < 1.0e-20f ? 1.0f : sum_obs);
  out(rt::fmt("(2i8,f8.2,a,f6.2)", static_cast<int>(entries.size()), pattern_input.numor(n), pattern_input.tsamp(n),
              " RF2 = Sum{|F2obs-F2cal|}/Sum{F2obs} = ", rf2));
  const int nvk = phase_control.nvk(p);
  if (nvk != 0) {
    out(rt::fmt("(a,i3)", " Number of propagation vectors:", nvk));
    out("          Kx        Ky        Kz ");
    for (int v = 1; v <= std::min(std::abs(nvk), limits::n_eq); ++v)
      out(rt::fmt("(i3,2x,3f10.5)", v, propagation_vectors.value(1, v, p), propagation_vectors.value(2, v, p),
                  propagation_vectors.value(3, v, p)));
    out("   h   k   l   n  Mult      F2(obs)       F2(calc)      Qx     Qy      Qz     d-spacing");
  } else {
    out("   h   k   k  Mult       F2(obs)      F2(calc)     d-spacing");
  }
  for (const Entry& e : entries) {
    const Packed_Reflection w = unpack_reflection_word(irefs(e.r, n));
    const std::string marker = excluded_entry(e.r, n) ? "Excluded from RF2" : std::string(17, ' ');
    const float d = refs_at(e.r, 4, n);
    if (nvk == 0) {
      out(rt::fmt("(3i4,i5,2f14.3,f12.5,3x,a)", w.h, w.k, w.l, e.mult, e.obs, e.calc, d, marker));
    } else {
      int v = 0;
      const std::array<float, 3> h = scattering_vector(e.r, n, p, v);
      out(rt::fmt("(4i4,i5,2f14.3,2x,3f8.4,f12.5,3x,a)", w.h, w.k, w.l, v, e.mult, e.obs, e.calc, h[0], h[1], h[2], d,
                  marker));
    }
  }
  if (rt::close_unit(hkl_unit) != 0)
    stop_warning_box(" => Error writing file: " + std::string(rt::trim(current_file_name)), 1);
}

}  // namespace

void write_magnetic_structure_factors(int n, int nrefl, int p) {
  // The name of the magnetic file carries the phase but no pattern number, and the file is opened
  // to replace: writing it for a further pattern would overwrite the first one's. The reflection
  // file is written for whichever pattern is passed.
  if (phase_state.save_mag_strf(p) && n == 1) write_mstf(nrefl, n, p);
  write_reflection_file(nrefl, n, p);
}

}  // namespace tessaro
