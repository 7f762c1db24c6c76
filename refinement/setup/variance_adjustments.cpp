// The variances of a pattern after reading, by its weighting code: unit
// variances (Iwg = 2), or variances corrected from a table given against a
// scattering variable in a variance-correction file (Iwg = 3); and the
// weighting-scheme record that the weights of Iwg = 3 take their
// coefficients from.
#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/system.h"
#include "platform/runtime/units.h"
#include "refinement/refinement_arrays.h"
#include "refinement/setup/setup_stages.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"

namespace tessaro {

namespace {

constexpr int out = 7;
constexpr int table_unit = 91, check_unit = 92, check_unit_2 = 93;

void line(std::string_view text) { rt::write_record(out, text); }

void not_used(const std::string& first) {
  line("");
  line(first);
  line(" => WARNING: corrected variances are not used!");
  line("");
}

rt::OpenOptions replacing() {
  rt::OpenOptions o;
  o.status = rt::OpenStatus::replace;
  o.action = rt::OpenAction::write;
  return o;
}

void correct_from_file(int p) {
  const int npts = std::min(pattern_input.npts(p), txv.allocated() ? txv.rows() : 0);
  std::string name = std::string(rt::trim(run_identity.data_file_name(p))) + ".wgt";
  if (!rt::file_exists(name)) name = "corr_var.wgt";
  if (!rt::file_exists(name)) {
    not_used(" => WARNING: File corr_var.wgt, for correcting variances, not found!");
    return;
  }
  if (rt::open_old_readonly(table_unit, name) != 0) {
    not_used(" => WARNING: error reading file => " + name);
    return;
  }
  std::string header, second;
  int code = 0;
  float fact = 0.0f;
  if (rt::read_record(table_unit, header) != 0 || rt::read_record(table_unit, second) != 0 ||
      rt::list_read(second, rt::InList(&code, &fact)) != 0) {
    rt::close_unit(table_unit);
    not_used(" => WARNING: error reading file => " + name);
    return;
  }
  if (header.size() > 120) header.resize(120);
  line("");
  line(" => File for modifying variances => " + name);
  line(" => Variances are modified according to Var= Var(statistics) - fact * corr ");
  line("    Where corr is interpolated between the SQUARES of the given values ");
  line(" => Header: " + std::string(rt::trim(header)));
  line(rt::fmt("(a,f10.4)", "    Multiplier factor: ", fact));
  switch (code) {
    case 1: line("    Scattering variable: T.O.F. "); break;
    case 2: line("    Scattering variable: s=1/d "); break;
    case 3: line("    Scattering variable: Q= 2pi/d "); break;
    default: line("    Scattering variable: 2Theta "); break;
  }

  // The table: at most npts lines; an unreadable line ends it and counts.
  std::vector<float> v, w2;
  int taken = 0;
  std::string rec;
  while (taken < npts && rt::read_record(table_unit, rec) == 0) {
    ++taken;
    float a = 0.0f, b = 0.0f;
    if (rt::list_read(rec, rt::InList(&a, &b)) != 0) break;
    v.push_back(a);
    w2.push_back(b * b);
  }
  rt::close_unit(table_unit);
  if (taken < 6) {
    not_used(" => WARNING: too small number of points in file => " + name);
    return;
  }

  // Abscissa of each point in the file's variable.
  const int uni = pattern_control.uni(p);
  float m = 0.0f, o = 0.0f;
  if (code == 2) m = 1.0f, o = 1.0f;
  if (code == 3) m = 1.0f, o = 6.2831853f;
  const float zero = pattern_parameters.value(1, p);
  const float lambda = pattern_control.lambda1(p);
  const float dtt1 = pattern_blocks.dtt1_total(p);
  std::vector<float> corr(static_cast<std::size_t>(std::max(npts, 0)), 0.0f);
  // v_t, the last point taken, is not used: intervals j, j + 1 <= t - 1.
  const int last = taken - 1;
  int j = 1;
  for (int k = 1; k <= npts && (uni == 0 || uni == 1); ++k) {
    const float x = txv(k, p);
    const float h = uni == 0 ? x * (1.0f - m) + o * 2.0f * std::sin((x - zero) / 114.59156f) / lambda
                             : x * (1.0f - m) + o * dtt1 / x;
    if (static_cast<int>(v.size()) < last || !(h >= v[0] && h <= v[last - 1])) continue;
    while (j + 1 <= last && !(v[j - 1] <= h && h <= v[j])) ++j;
    if (j + 1 > last) {
      // The points need not come in order of the file's variable.
      j = 1;
      while (j + 1 <= last && !(v[j - 1] <= h && h <= v[j])) ++j;
      if (j + 1 > last) continue;
    }
    const float dv = v[j] - v[j - 1];
    corr[k - 1] = dv != 0.0f ? w2[j - 1] + (h - v[j - 1]) * (w2[j] - w2[j - 1]) / dv : w2[j - 1];
  }

  // Check files, and the corrected variances: the announced difference where
  // it stays positive; a point where it does not keeps its variance, since
  // every weight needs one.
  if (rt::open_unit(check_unit_2, "test_var2.xy", replacing()) != 0 ||
      rt::open_unit(check_unit, "test_var.xy", replacing()) != 0) {
    rt::close_unit(check_unit_2);
    not_used(" => WARNING: error writing the files test_var.xy and test_var2.xy");
    return;
  }
  for (int k = 1; k <= npts; ++k) {
    const float c = corr[k - 1];
    if (c > 0.0f)
      rt::write_record(check_unit_2, rt::fmt("(3f20.5)", var(k, p) - fact * c, txv(k, p),
                                             fact != 0.0f ? var(k, p) / (fact * c) : 0.0f));
  }
  int kept = 0;
  for (int k = 1; k <= npts; ++k) {
    const float before = var(k, p), c = corr[k - 1];
    const float after = before - fact * c;
    if (after > 0.0f) var(k, p) = after;
    else if (c != 0.0f && fact != 0.0f)
      ++kept;
    rt::write_record(check_unit, rt::fmt("(4f20.5)", txv(k, p), before, c, var(k, p)));
  }
  rt::close_unit(check_unit_2);
  rt::close_unit(check_unit);
  if (kept > 0)
    line(rt::fmt("(a,i8,a)", " => WARNING: ", kept, " points would get a variance <= 0: their variances are kept"));
}

}  // namespace

void load_weighting_record(int p) {
  if (!wght.allocated() || p < wght.lbound() || p > wght.ubound()) return;
  Wght_Type& w = wght(p);
  if (pattern_control.iwg(p) != 3) {
    w = Wght_Type{};
    return;
  }
  const std::array<float, 6>& c = control_file_head.weighting(p);
  w.flag = control_file_head.weighting_refine(p) ? 1 : 0;
  w.a = c[0], w.b = c[1], w.c = c[2], w.d = c[3], w.e = c[4], w.f = c[5];
}

void adjust_variances(int p) {
  const int iwg = pattern_control.iwg(p);
  if (iwg == 2) {
    const int npts = std::min(pattern_input.npts(p), var.allocated() ? var.rows() : 0);
    for (int k = 1; k <= npts; ++k) var(k, p) = 1.0f;
  } else if (iwg == 3) {
    correct_from_file(p);
  }
}

}  // namespace tessaro
