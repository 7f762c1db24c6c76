// The tail of the control file: parameter limits, Monte Carlo and
// simulated-annealing settings, single-crystal settings, linear
// restraints, and the closing plot-range and scale lines. Reading and
// writing side by side.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "library/math/string_utilities.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/units.h"
#include "refinement/control_file/control_file.h"
#include "refinement/control_file/phase_sections.h"
#include "refinement/refinement_arrays.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "refinement/state/tail_state.h"

namespace tessaro {

namespace su = klvr_string_utilities;

namespace {

bool failed() { return su::findfmt_status != 0; }
void write_rec(int unit, std::string_view s) { write_pcr_record(unit, s); }

// Highest parameter number the limit arrays take: MaxPARAM, as far as the
// arrays are allocated.
int limit_bound() {
  int b = run_dimensions.maxparam;
  for (int u : {vlim1.allocated() ? vlim1.ubound() : 0, vlim2.allocated() ? vlim2.ubound() : 0,
                ili.allocated() ? ili.ubound() : 0, numpar.allocated() ? numpar.ubound() : 0,
                nampar.allocated() ? nampar.ubound() : 0})
    b = std::min(b, u);
  return std::max(b, 0);
}
bool limit_number_ok(int k) { return k >= 1 && k <= limit_bound(); }

bool read_limits() {
  auto& rc = run_control;
  auto& t = tail_state;
  t.limit_param_number.clear();
  t.limit_step.clear();
  t.limit_step_negative.clear();
  t.limit_bound_cond.clear();
  t.limit_name.clear();
  t.limit_line.clear();
  t.limit_in_radians.clear();
  if (rc.nre != 0 && rc.nref_par > 0)
    for (int k = 1; k <= std::min(rc.nref_par, limit_bound()); ++k) {
      ili(k) = 0;
      numpar(k) = 0;
      vlim1(k) = 0.0f;
      vlim2(k) = 0.0f;
    }
  for (int m = 1; m <= rc.nre; ++m) {
    int num = 0, bc = 0;
    float low = 0, high = 0, step = 0;
    std::string name = rt::ftext(8);
    if (!read_fields("ifffi8", rt::InList(&num, &low, &high, &step, &bc, &name))) return false;
    if (!limit_number_ok(num)) {
      reader_error_at_line(
          100,
          " Parameter number" + rt::fmt("(i8)", num) + " of a limit is outside 1 .." + rt::fmt("(i6)", limit_bound()),
          su::findfmt_line_count);
      return false;
    }
    // The set-up lists the flag in I5.
    if (!listed_integer_fits(bc, 5, "The boundary condition BoundCond of parameter" + rt::fmt("(i5)", num),
                             su::findfmt_line_count))
      return false;
    // The limits and the step (its size) in F10.4.
    const std::pair<float, const char*> values[3] = {
        {low, "The low limit"}, {high, "The high limit"}, {std::abs(step), "The step"}};
    for (const auto& [v, what] : values)
      if (!listed_real_fits(v, 10, 4, what + std::string(" of parameter") + rt::fmt("(i5)", num),
                            su::findfmt_line_count))
        return false;
    // A search draws and moves its parameters between their limits: a low
    // limit above the high one leaves it no range.
    if ((std::abs(rc.cry) == 2 || std::abs(rc.cry) == 3) && low > high) {
      reader_error_at_line(100,
                           " The low limit" + rt::fmt("(f10.4)", low) + " of parameter" + rt::fmt("(i5)", num) + " (" +
                               std::string(rt::trim(name)) + ") is above its high limit" + rt::fmt("(f10.4)", high) +
                               ": the search draws its values between them",
                           su::findfmt_line_count);
      return false;
    }
    vlim1(num) = low;
    vlim2(num) = high;
    nampar(num) = rt::FixedText<20>(std::string_view(name));
    ili(num) = 1;
    // The shift step applies the limits of the parameters flagged here.
    numpar(num) = 1;
    t.limit_param_number.push_back(num);
    t.limit_step_negative.push_back(step < 0.0f ? 1.0f : 0.0f);
    t.limit_step.push_back(std::abs(step));
    t.limit_bound_cond.push_back(bc);
    t.limit_name.emplace_back(std::string_view(name));
    t.limit_line.push_back(su::findfmt_line_count);
  }
  return true;
}

int highest_limited_parameter() {
  int top = 0;
  for (int k : tail_state.limit_param_number) top = std::max(top, k);
  return top;
}

// The counts of a search on their line: at least one configuration (or
// cycle) to try, and at most ten best solutions (the places the store
// keeps).
bool search_counts_fit(std::string_view configurations) {
  const auto& t = tail_state;
  if (t.ncyclm < 1) {
    reader_error_at_line(100,
                         " " + std::string(configurations) + " =" + rt::fmt("(i12)", t.ncyclm) +
                             ": a search needs at least one configuration",
                         su::findfmt_line_count);
    return false;
  }
  if (t.nsolu < 1) {
    reader_error_at_line(100, " Nsolu =" + rt::fmt("(i6)", t.nsolu) + ": a search keeps at least one best solution",
                         su::findfmt_line_count);
    return false;
  }
  if (t.nsolu > 10) {
    reader_error_at_line(100, " Nsolu =" + rt::fmt("(i6)", t.nsolu) + " exceeds the 10 best solutions kept",
                         su::findfmt_line_count);
    return false;
  }
  // The search settings' listing says Nconfg in I7 and Num_Ref in I4.
  return listed_integer_fits(t.ncyclm, 7, configurations, su::findfmt_line_count) &&
         listed_integer_fits(run_control.num_ref, 4, "Num_Ref", su::findfmt_line_count);
}

bool read_annealing_settings() {
  auto& rc = run_control;
  auto& t = tail_state;
  if (!read_fields("fffiiii", rt::InList(&t.t_ini, &t.anneal, &t.accept, &t.num_temps, &t.num_th_cyc, &t.init_conf,
                                         &t.seed_random)))
    return false;
  // The temperatures T_ini, T_ini Anneal, T_ini Anneal^2 ... must be
  // positive and must not grow.
  if (!(t.t_ini > 0.0f)) {
    reader_error_at_line(100,
                         " T_ini = " + std::string(rt::trim(rt::adjustl(rt::fmt("(f14.3)", t.t_ini)))) +
                             ": the starting temperature of the annealing must be above 0",
                         su::findfmt_line_count);
    return false;
  }
  if (!(t.anneal > 0.0f && t.anneal <= 1.0f)) {
    reader_error_at_line(100,
                         " Anneal = " + std::string(rt::trim(rt::adjustl(rt::fmt("(f14.3)", t.anneal)))) +
                             ": the factor of each next temperature must be above 0 and at most 1",
                         su::findfmt_line_count);
    return false;
  }
  t.seed_array.fill(t.seed_random);
  t.accept_negative = t.accept < 0.0f;
  if (t.accept_negative) t.accept = -t.accept;
  if (!read_fields("iiiii", rt::InList(&t.ncyclm, &t.nsolu, &rc.num_ref, &t.nscalef, &t.nalgor))) return false;
  if (!search_counts_fit("NCyclM")) return false;
  // With NAlgor 1 or 2 every parameter moves by the step of its limit
  // line: a step of 0 would leave it where it started.
  if (t.nalgor == 1 || t.nalgor == 2)
    for (std::size_t e = 0; e < t.limit_step.size() && e < t.limit_param_number.size(); ++e) {
      if (t.limit_step[e] != 0.0f) continue;
      const std::string name = e < t.limit_name.size() ? std::string(rt::trim(t.limit_name[e].view())) : "";
      reader_error_at_line(100,
                           " The step of parameter" + rt::fmt("(i5)", t.limit_param_number[e]) + " (" + name +
                               ") is 0: with NAlgor =" + rt::fmt("(i2)", t.nalgor) +
                               " each parameter moves by the step of its limit line",
                           e < t.limit_line.size() ? t.limit_line[e] : su::findfmt_line_count);
      return false;
    }
  int rest1 = 0, rest2 = 0, rest3 = 0;
  if (!read_fields("iiiii", rt::InList(&t.iswap, &t.var_real_imag, &rest1, &rest2, &rest3))) return false;
  if (t.var_real_imag != 0 && phase_control.isy(1) == -2) {
    if (t.var_real_imag > tail_limits::real_imag_coefficients) {
      reader_error_at_line(100,
                           " Var-Real/Imag =" + rt::fmt("(i6)", t.var_real_imag) + " exceeds the" +
                               rt::fmt("(i3)", tail_limits::real_imag_coefficients) +
                               " coefficients of the real/imaginary switch",
                           su::findfmt_line_count);
      return false;
    }
    std::array<int, tail_limits::real_imag_coefficients> c{};
    rt::InList items;
    for (int& v : c) items.add(&v);
    if (!read_fields("iiiiiiiiiiii", items)) return false;
    for (int k = 0; k < std::max(t.var_real_imag, 0); ++k)
      t.real_imag_coefficients[static_cast<std::size_t>(k)] = c[static_cast<std::size_t>(k)];
  }
  const int ipr = pattern_control.ipr(1);
  if (ipr == -1 || ipr == -2) read_profile_intensity_file(1);
  return !failed();
}

bool read_single_crystal() {
  auto& t = tail_state;
  int ub_mat = 0;
  if (!read_fields("fiiffi", rt::InList(&t.lambda, &t.itypd, &t.ipow, &t.polarp, &t.polarm, &ub_mat))) return false;
  // Polarisations are fractions of the beam: a value outside [-1, 1] gives
  // flipping ratios that are no numbers.
  if (!(std::fabs(t.polarp) <= 1.0f && std::fabs(t.polarm) <= 1.0f) || !std::isfinite(t.lambda)) {
    reader_error_at_line(100, " Polarisations Polarp and Polarm must be within -1 and 1, and Lambda finite",
                         su::findfmt_line_count);
    return false;
  }
  if (ub_mat == 0) return true;
  for (auto& row : t.ub) {
    if (!read_fields("fff", rt::InList(&row[0], &row[1], &row[2]))) return false;
    if (!(std::isfinite(row[0]) && std::isfinite(row[1]) && std::isfinite(row[2]))) {
      reader_error_at_line(100, " The UB matrix holds a value that is not a finite number", su::findfmt_line_count);
      return false;
    }
  }
  t.ub_given = true;
  return true;
}

// A restraint line that cannot be taken is an error of that line: the
// restraints are never dropped silently.
bool read_restraints() {
  auto& rc = run_control;
  for (int i = 1; i <= rc.nli; ++i) {
    Linear_Restraint r{};
    std::string name = rt::ftext(8);
    if (!read_fields("8iff", rt::InList(&name, &r.ncoeff, &r.value, &r.sigma))) return false;
    if (i > limits::n_linc) {
      reader_error_at_line(100,
                           " Too many linear restraints: NLI =" + rt::fmt("(i6)", rc.nli) + ", at most" +
                               rt::fmt("(i3)", limits::n_linc),
                           su::findfmt_line_count);
      return false;
    }
    r.name = rt::FixedText<8>(std::string_view(name));
    // A restraint without coefficients would be written with an empty
    // pairs line, which the reader skips.
    if (r.ncoeff < 1 || r.ncoeff > tail_limits::restraint_coefficients) {
      reader_error_at_line(100,
                           " Linear restraint" + rt::fmt("(i3)", i) + " has" + rt::fmt("(i6)", r.ncoeff) +
                               " coefficients (1 to" + rt::fmt("(i3)", tail_limits::restraint_coefficients) + ")",
                           su::findfmt_line_count);
      return false;
    }
    std::array<float, 10> c{};
    std::array<int, 10> k{};
    rt::InList items;
    for (std::size_t j = 0; j < 10; ++j) items.add(&c[j]).add(&k[j]);
    if (!read_fields("fifififififififififi", items)) return false;
    for (int j = 0; j < r.ncoeff; ++j) {
      const int num = k[static_cast<std::size_t>(j)];
      if (num < 1 || num > run_dimensions.maxparam) {
        reader_error_at_line(100,
                             " Linear restraint" + rt::fmt("(i3)", i) + ": coefficient" + rt::fmt("(i3)", j + 1) +
                                 " has no valid parameter number",
                             su::findfmt_line_count);
        return false;
      }
      r.coeff[static_cast<std::size_t>(j)] = c[static_cast<std::size_t>(j)];
      r.param[static_cast<std::size_t>(j)] = num;
    }
    tail_state.restraints[i - 1] = r;
  }
  return true;
}

// The cell-parameter limits that the run set-up converted get back the
// values it saved; nothing is done when the set-up did not run.
void restore_cell_limits() {
  const auto& t = tail_state;
  if (!t.cell_limits_saved) return;
  for (int p = 1; p <= std::clamp(run_control.nph, 0, limits::npht); ++p)
    for (int n = 1; n <= std::clamp(run_dimensions.npatt, 0, limits::npatt); ++n) {
      if (control_file_head.pattern_use_flag(n) == 0) continue;
      for (int s = slots::cell_a; s <= slots::cell_gamma; ++s) {
        const int k = phase_pattern_parameters.number(p, s, n);
        if (!limit_number_ok(k) || ili(k) != 1) continue;
        const auto& saved = t.saved_cell_limits[p - 1](n)[static_cast<std::size_t>(s - slots::cell_a)];
        vlim1(k) = saved[0];
        vlim2(k) = saved[1];
      }
    }
}

// Every run writes each limit line whole, with the step and BoundCond that
// were read (or that a search left), and the name as the line gave it: the
// run set-up renames the parameters in nampar, which would otherwise shift
// the names and replace the user's own at each rewrite.
void write_limits(int unit) {
  const auto& rc = run_control;
  auto& t = tail_state;
  const bool search = std::abs(rc.cry) > 2;
  write_rec(unit, search ? "! Limits for selected parameters (+ steps & BoundCond for SA):"
                         : "! Limits for selected parameters :");
  const auto entries = static_cast<std::size_t>(
      std::max(0, std::min({rc.nre, static_cast<int>(t.limit_param_number.size()),
                            static_cast<int>(t.limit_step.size()), static_cast<int>(t.limit_bound_cond.size())})));
  // Entry m of the list is element m - 1 of its vectors; the loop runs over the storage.
  for (std::size_t e = 0; e < entries; ++e) {
    const int k = t.limit_param_number[e];
    const bool ok = limit_number_ok(k);
    const float unit_factor = e < t.limit_in_radians.size() && t.limit_in_radians[e] ? 57.29578f : 1.0f;
    float step = t.limit_step[e] * unit_factor;
    if (e < t.limit_step_negative.size() && t.limit_step_negative[e] > 0.01f) step = -std::max(step, 0.001f);
    const std::string_view name = e < t.limit_name.size() ? t.limit_name[e].view()
                                  : ok                    ? nampar(k).view()
                                                          : std::string_view("                    ");
    write_rec(unit, Pcr_Line()
                        .i(4, k)
                        .f(12, 4, ok ? vlim1(k) * unit_factor : 0.0f)
                        .f(12, 4, ok ? vlim2(k) * unit_factor : 0.0f)
                        .f(12, 4, step)
                        .i(4, t.limit_bound_cond[e])
                        .blanks(2)
                        .text(name)
                        .str());
  }
}

void write_search_settings(int unit) {
  const auto& rc = run_control;
  auto& t = tail_state;
  const int search = std::abs(rc.cry);
  if (search == 2) {
    write_rec(unit, "! Nconfg   Nsolu  Num_Ref  Nscalef");
    write_rec(unit, Pcr_Line().i(8, t.ncyclm).i(8, t.nsolu).i(8, rc.num_ref).i(8, t.nscalef).str());
    return;
  }
  if (search != 3) return;
  const float accept = t.accept_negative ? -t.accept : t.accept;
  Pcr_Line l;
  l.f(8, 3, t.t_ini).f(8, 3, t.anneal).f(8, 3, accept).i(9, t.num_temps).i(9, t.num_th_cyc).i(9, t.init_conf);
  if (t.seed_random == 0) {
    write_rec(unit, "! T_ini   Anneal  Accept NumTemps NumThCyc InitConf");
  } else {
    write_rec(unit, "! T_ini   Anneal  Accept NumTemps NumThCyc InitConf  Seed_Random");
    l.i(13, t.seed_random);
  }
  write_rec(unit, l.str());
  write_rec(unit, "! NCyclM   Nsolu Num_Ref Nscalef  NAlgor");
  write_rec(unit, Pcr_Line().i(8, t.ncyclm).i(8, t.nsolu).i(8, rc.num_ref).i(8, t.nscalef).i(8, t.nalgor).str());
  write_rec(unit, "! ISwap     Var-Real/Imag");
  write_rec(unit, Pcr_Line().i(8, t.iswap).i(8, t.var_real_imag).str());
  if (t.var_real_imag != 0 && phase_control.isy(1) == -2) {
    write_rec(unit, "! Coefficients for Real/Imag switch");
    Pcr_Line c;
    for (int k = 0; k < std::clamp(t.var_real_imag, 0, tail_limits::real_imag_coefficients); ++k)
      c.i(8, t.real_imag_coefficients[static_cast<std::size_t>(k)]);
    write_rec(unit, c.str());
  }
}

void write_single_crystal(int unit) {
  const auto& t = tail_state;
  if (run_control.cry != 4) return;
  write_rec(unit, "! Parameters for Single X-tal calculations");
  write_rec(unit, "! Lambda   itypd    ipow    Polarp    Polarm  UB_mat");
  write_rec(unit, Pcr_Line()
                      .f(8, 4, t.lambda)
                      .i(8, t.itypd)
                      .i(8, t.ipow)
                      .f(10, 5, t.polarp)
                      .f(10, 5, t.polarm)
                      .i(5, t.ub_given ? 1 : 0)
                      .str());
  if (!t.ub_given) return;
  write_rec(unit, "! UB_matrix");
  for (const auto& row : t.ub) write_rec(unit, Pcr_Line().f(12, 6, row[0]).f(12, 6, row[1]).f(12, 6, row[2]).str());
}

void write_restraints(int unit) {
  const int nli = std::min(run_control.nli, limits::n_linc);
  if (nli <= 0) return;
  write_rec(unit, "!  Set of " + rt::fmt("(i2)", nli) + " linear restraints:");
  write_rec(unit, "!  Identifier, number of coeff., value, sigma / List of coeff & Parameters ");
  for (int i = 1; i <= nli; ++i) {
    const Linear_Restraint& r = tail_state.restraints[i - 1];
    write_rec(unit, Pcr_Line()
                        .text(r.name.view())
                        .i(3, r.ncoeff)
                        .f(16, 6, r.value)
                        .f(16, 6, r.sigma)
                        .text("          -> Current calculated value: ")
                        .f(16, 6, r.current)
                        .str());
    // Each parameter number stands apart from its coefficient (a number
    // that fills its three columns is written after a blank).
    Pcr_Line pairs;
    const int nc = std::clamp(r.ncoeff, 0, tail_limits::restraint_coefficients);
    for (int j = 0; j < nc; ++j) {
      if (j > 0) pairs.blanks(1);
      pairs.f(8, 4, r.coeff[static_cast<std::size_t>(j)]).i(3, r.param[static_cast<std::size_t>(j)]);
    }
    write_rec(unit, pairs.str());
  }
}

bool wants_plot_range(int d) { return run_control.rpa == 2 || std::abs(pattern_control.ls2(d)) == 4; }

// The end of the file as read: the pattern and the line of the last
// plot-range line (0: none), the last line the sections read, how many
// patterns (1, 2 ...) the file gave a range line without being asked, and
// how many of those the writer gives back whatever Ls2 says (those read by
// the editor, which keeps Ls2 as the file has it).
int range_pattern_read = 0;
int range_line_read = 0;
int end_line_read = 0;
int unasked_ranges = 0;
int unasked_ranges_kept = 0;
std::vector<int> unasked_range_lines;

// What the reader takes as the last lines of the file, from the counts
// and the kind of job it read.
std::string end_of_file_text() {
  const auto& rc = run_control;
  const int search = std::abs(rc.cry);
  if (range_line_read > 0) return "the plot range of pattern" + rt::fmt("(i3)", range_pattern_read);
  if (rc.nli > 0) return "the last of the NLI =" + rt::fmt("(i3)", rc.nli) + " linear restraints";
  if (rc.cry == 4) return "the single-crystal settings";
  if (search == 2 || search == 3) return "the settings of the search";
  if (rc.nre > 0) return "the last of the Nre =" + rt::fmt("(i4)", rc.nre) + " limits";
  return "the last phase";
}

// The words of a line, split at blanks.
std::vector<std::string_view> words_of(std::string_view t) {
  std::vector<std::string_view> w;
  std::size_t i = 0;
  while (i < t.size()) {
    const std::size_t b = t.find_first_not_of(' ', i);
    if (b == std::string_view::npos) break;
    const std::size_t e = std::min(t.find(' ', b), t.size());
    w.push_back(t.substr(b, e - b));
    i = e;
  }
  return w;
}

bool integer_word(std::string_view w) {
  if (!w.empty() && (w[0] == '+' || w[0] == '-')) w.remove_prefix(1);
  return !w.empty() && w.find_first_not_of("0123456789") == std::string_view::npos;
}

bool real_word(std::string_view w) {
  float v = 0.0f;
  return w.find_first_of(",/*'\"") == std::string_view::npos && rt::list_read(w, rt::InList(&v)) == 0 &&
         std::isfinite(v);
}

// A line of two integers, as the writer gives Iscale and Idif.
bool iscale_idif_line(std::string_view t) {
  const auto w = words_of(t);
  return w.size() == 2 && integer_word(w[0]) && integer_word(w[1]);
}

// A line of the plot range's form: 2Th1/TOF1, 2Th2/TOF2 and the pattern.
bool plot_range_form(std::string_view t) {
  const auto w = words_of(t);
  return w.size() == 3 && real_word(w[0]) && real_word(w[1]) && integer_word(w[2]);
}

// A file whose patterns ask for no plot range may still give them, as the
// run gives the plotted pattern one: the lines that follow, up to the first
// that is neither a comment nor of the range's form, are the ranges of
// patterns 1, 2 ... in turn; that line is left for the end of the file.
// Returns the lines read.
int read_unasked_plot_ranges() {
  auto& t = tail_state;
  int counted = 0;
  std::string line;
  while (unasked_ranges < run_dimensions.npatt && read_raw_line(line, 512, true) == 0) {
    const std::string text(rt::trim(rt::adjustl(line)));
    if (text.empty() || text[0] == '!') {
      ++counted;
      continue;
    }
    if (!plot_range_form(text)) {
      rt::backspace_unit(control_unit);
      break;
    }
    ++counted;
    const int d = ++unasked_ranges;
    rt::list_read(std::string_view(text), rt::InList(&t.th1_tof1(d), &t.th2_tof2(d), &t.plot_pattern));
    range_pattern_read = d;
    range_line_read = su::findfmt_line_count + counted;
    unasked_range_lines.push_back(range_line_read);
  }
  return counted;
}

}  // namespace

void read_control_file_tail() {
  auto& rc = run_control;
  if (!read_limits()) return;
  // The grid forms (Cry -2 and -3) run the same searches on the same
  // settings lines.
  const int search = std::abs(rc.cry);
  if (search == 2) {
    rc.nref_par = highest_limited_parameter();
    auto& t = tail_state;
    if (!read_fields("iiii", rt::InList(&t.ncyclm, &t.nsolu, &rc.num_ref, &t.nscalef))) return;
    if (!search_counts_fit("Nconfg")) return;
  } else if (search == 3) {
    rc.nref_par = highest_limited_parameter();
    if (!read_annealing_settings()) return;
  }
  if (rc.cry == 4 && !read_single_crystal()) return;
  read_restraints();
}

void write_control_file_tail(int unit, int iscale, int idif) {
  restore_cell_limits();
  write_limits(unit);
  write_search_settings(unit);
  write_single_crystal(unit);
  write_restraints(unit);
  write_plot_range_lines(unit);
  for (int d = 1; d <= run_dimensions.npatt; ++d) {
    if (pattern_control.ppl(d) != 1) continue;
    write_rec(unit, "! Iscale    Idif   --> Pattern#" + rt::fmt("(i3)", d));
    write_rec(unit, Pcr_Line().i(8, iscale).i(8, idif).str());
  }
}

void read_plot_range_lines() {
  auto& t = tail_state;
  auto& pc = pattern_control;
  int counted = 0;
  int pattern_line = 0;
  bool at_end = false;
  bool asked = false;
  range_pattern_read = 0;
  range_line_read = 0;
  t.range_cut = {};
  unasked_ranges = 0;
  unasked_ranges_kept = 0;
  unasked_range_lines.clear();
  end_line_read = su::findfmt_line_count;
  for (int d = 1; d <= run_dimensions.npatt && !at_end; ++d) {
    if (!wants_plot_range(d)) continue;
    asked = true;
    std::string line;
    bool found = false;
    for (;;) {
      if (read_raw_line(line, 512, true) != 0) {
        at_end = true;
        break;
      }
      counted += 1;
      if (line[0] != '!') {
        found = true;
        break;
      }
    }
    if (!found) break;
    // A range line holds 2Th1/TOF1, 2Th2/TOF2 and the pattern to plot, the
    // two limits finite; anything else is refused at its line (a blank line
    // gives nothing and leaves the range as it was).
    const std::string text(rt::trim(rt::adjustl(line)));
    if (!text.empty() && !plot_range_form(text)) {
      reader_error_at_line(100,
                           " The plot range of pattern" + rt::fmt("(i3)", d) +
                               " is not 2Th1/TOF1, 2Th2/TOF2 and the pattern to plot: " + text,
                           su::findfmt_line_count + counted);
      return;
    }
    float th1 = t.th1_tof1(d), th2 = t.th2_tof2(d);
    int plot = t.plot_pattern;
    rt::list_read(std::string_view(line), rt::InList(&th1, &th2, &plot));
    t.th1_tof1(d) = th1;
    t.th2_tof2(d) = th2;
    pattern_line = su::findfmt_line_count + counted;
    range_pattern_read = d;
    range_line_read = pattern_line;
    t.plot_pattern = plot;
  }
  if (!asked) {
    counted = read_unasked_plot_ranges();
    pattern_line = range_line_read;
  }
  if (range_line_read > 0) end_line_read = range_line_read;
  su::inc_linenum(counted);
  if (t.plot_pattern < 0 || t.plot_pattern > run_dimensions.npatt) {
    reader_error_at_line(100,
                         " The pattern to plot," + rt::fmt("(i6)", t.plot_pattern) + ", is not a pattern of the file",
                         pattern_line > 0 ? pattern_line : su::findfmt_line_count);
    return;
  }
  if (t.plot_pattern == 0) t.plot_pattern = 1;
  // The plotted pattern always gets a plot range: a rewritten file carries
  // Ls2 4 and a range line for it (the editor keeps the user's Ls2).
  if (pc.ls2(t.plot_pattern) == 0 && !control_file_editor_mode) pc.ls2(t.plot_pattern) = 4;
  // A run writes the ranges of the patterns it plots; the editor writes
  // back every range the file gave.
  if (control_file_editor_mode) {
    unasked_ranges_kept = unasked_ranges;
    return;
  }
  for (int d = 1; d <= unasked_ranges; ++d)
    if (run_control.rpa != 2 && std::abs(pattern_control.ls2(d)) != 4)
      window_message_writer(" => The plot range of pattern" + rt::fmt("(i3)", d) + " at line" +
                            rt::fmt("(i6)", unasked_range_lines[static_cast<std::size_t>(d - 1)]) +
                            " is not kept: the pattern is not plotted, its Ls2 is" +
                            rt::fmt("(i3)", pattern_control.ls2(d)));
}

void refuse_lines_after_end(const Per_Pattern<std::int32_t>& ppl_as_read) {
  // The writer closes the file with an Iscale/Idif line for each pattern
  // with Ppl 1; comments and blank lines are passed over, as everywhere.
  int scale_lines = 0;
  for (int d = 1; d <= run_dimensions.npatt; ++d)
    if (ppl_as_read(d) == 1) ++scale_lines;
  const int end = end_line_read;
  int n = su::findfmt_line_count;
  std::string line;
  while (read_raw_line(line, 512, true) == 0) {
    ++n;
    const std::string t(rt::trim(rt::adjustl(line)));
    if (t.empty() || t[0] == '!') continue;
    if (scale_lines > 0 && iscale_idif_line(t)) {
      --scale_lines;
      continue;
    }
    reader_error_at_line(100,
                         " The control file ends at line" + rt::fmt("(i6)", end) + ", " + end_of_file_text() +
                             ": line" + rt::fmt("(i6)", n) + " after it would not be read",
                         n);
    return;
  }
  su::inc_linenum(n - su::findfmt_line_count);
}

void write_plot_range_lines(int unit) {
  const auto& t = tail_state;
  for (int d = 1; d <= run_dimensions.npatt; ++d) {
    if (run_control.rpa != 2 && std::abs(pattern_control.ls2(d)) != 4 && d > unasked_ranges_kept) continue;
    write_rec(unit, "!  2Th1/TOF1    2Th2/TOF2  Pattern #" + rt::fmt("(i2)", d));
    // The range the file gave, not the run's cut of it to its data.
    const bool cut = t.range_cut(d);
    const float th1 = cut ? t.th1_tof1_given(d) : t.th1_tof1(d), th2 = cut ? t.th2_tof2_given(d) : t.th2_tof2(d);
    write_rec(unit, Pcr_Line().f(12, 3, th1).f(12, 3, th2).i(8, t.plot_pattern).str());
  }
}

}  // namespace tessaro
