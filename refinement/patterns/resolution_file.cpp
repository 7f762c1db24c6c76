// The reader of the instrumental resolution file: constant-wavelength,
// time-of-flight and the two table modes; a file shared by consecutive
// patterns stays open on unit 13 between their calls.
#include "refinement/patterns/resolution_file.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "library/math/string_utilities.h"
#include "platform/runtime/field_limits.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"
#include "refinement/run_files.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/state/phase_pattern_state.h"

namespace tessaro {

namespace su = klvr_string_utilities;

namespace {

constexpr int irf_unit = 13;
constexpr int listing_unit = 7;
constexpr float unset = std::numeric_limits<float>::quiet_NaN();

// Lines read from the open resolution file.
int irf_line = 0;
std::string irf_name;
bool editor_rules = false;
// The GEOM line of the current reading gave a PSD value.
bool psd_read = false;

// An input error of the file: the message names the file and the line; the
// file is closed.
struct Irf_Failed {};

[[noreturn]] void input_error(std::string_view what) {
  resolution_file_error = true;
  resolution_file_message = " => " + std::string(what) + " in the instrumental resolution file " + irf_name +
                            " at line" + rt::fmt("(i6)", irf_line);
  throw Irf_Failed{};
}

// The next line, left-adjusted, 132 characters, its tabs blanks. False
// at the end of the file.
bool next_line(std::string& adj, std::string* raw = nullptr) {
  std::string rec;
  const int s = rt::read_record(irf_unit, rec);
  if (s == rt::iostat_end) return false;
  if (s != 0) input_error("Read error (" + rt::iostat_message(s) + ")");
  ++irf_line;
  su::blank_tabs(rec);
  std::string line = rt::ftext(132, rec);
  if (raw) *raw = line;
  adj = rt::adjustl(line);
  return true;
}

std::string_view from_column(std::string_view s, std::size_t col) {
  return col - 1 < s.size() ? s.substr(col - 1) : std::string_view(" ");
}

// n reals from the text (all of them, every one a number).
bool reals(std::string_view text, float* v, int n) {
  rt::InList items;
  for (int i = 0; i < n; ++i) {
    v[i] = unset;
    items.add(&v[i]);
  }
  if (rt::list_read(text, items) != 0) return false;
  for (int i = 0; i < n; ++i) {
    if (std::isnan(v[i])) return false;
    if (!std::isfinite(v[i])) input_error("A value that is not a finite number");
  }
  return true;
}

// No quantity of a look-up table comes near this; beyond it the widths
// formed from the table overflow single precision.
constexpr float table_bound = 1.0e10f;

// A value the listing writes in Fw.d: one it would write as stars is
// refused at its line, with the value's name and the bound (the message
// is kept short: it is one line of the reader's report, with the file).
void check_listed(float x, std::string_view name, int w, int d) {
  if (rt::fixed_field_holds(x, w, d)) return;
  input_error(std::string(name) + (x < 0.0f ? " below " : " beyond ") + rt::fixed_field_bound(x < 0.0f, w, d));
}

// A column of a look-up table: its name, whether it is a width (not
// negative) and the field the listing writes it in.
struct Table_Column {
  std::string_view name;
  bool width;
  int w, d;
};

// The columns of the time-of-flight tables, in the order of a row of the
// line-per-row table (the listing: F19.5 for d, F14.6 for the others).
constexpr Table_Column tof_d{"The d-spacing", false, 19, 5}, tof_sigma2{"The sigma^2", true, 14, 6},
    tof_gamma{"The gamma", true, 14, 6}, tof_alpha{"The alpha", true, 14, 6}, tof_beta{"The beta", true, 14, 6},
    tof_shift{"The shift", false, 14, 6};
// The columns of the 2theta (or energy) tables (F12.4, then F12.6).
constexpr Table_Column angle_x{"The 2theta/energy", false, 12, 4}, angle_hg{"The Gaussian half width", true, 12, 6},
    angle_hl{"The Lorentzian half width", true, 12, 6}, angle_sl{"The S_L", true, 12, 6},
    angle_dl{"The D_L", true, 12, 6};

// A value of a table column.
void check_table_value(float x, const Table_Column& c) {
  if (!std::isfinite(x)) input_error("A value that is not a finite number");
  if (std::fabs(x) > table_bound) input_error("A look-up table value beyond 1E+10");
  if (c.width && x < 0.0f) input_error("A negative width in the look-up table");
  check_listed(x, std::string(c.name) + " of a table row", c.w, c.d);
}

// The rows of a table in increasing order of its first column (the
// look-up interpolates between rows of increasing abscissa), the other
// columns carried with them.
void sort_rows(std::int32_t n, const std::vector<std::array<float, resolution_table_rows>*>& cols) {
  if (n < 2 || cols.empty()) return;
  std::vector<std::size_t> order(static_cast<std::size_t>(n));
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  const auto& x = *cols[0];
  std::stable_sort(order.begin(), order.end(), [&x](std::size_t a, std::size_t b) { return x[a] < x[b]; });
  for (auto* c : cols) {
    const auto copy = *c;
    for (std::size_t i = 0; i < order.size(); ++i) (*c)[i] = copy[order[i]];
  }
}

bool integer(std::string_view text, std::int32_t& n) {
  std::int32_t v = INT_MIN;
  if (rt::list_read(text, rt::InList(&v)) != 0 || v == INT_MIN) return false;
  n = v;
  return true;
}

// The first blank-delimited word of the text.
std::string first_word(std::string_view text) {
  const std::string a = rt::adjustl(text);
  const auto e = a.find(' ');
  return a.substr(0, e);
}

// The word begins with key (in capitals), whatever the case of its letters.
bool word_is(std::string_view word, std::string_view upper) {
  return word.size() >= upper.size() && su::u_case(word.substr(0, upper.size())) == upper;
}

// The keywords of each kind of file, as resolution_line_keyword gives them.
bool one_of(std::string_view key, std::initializer_list<std::string_view> keys) {
  return !key.empty() && std::find(keys.begin(), keys.end(), key) != keys.end();
}

// The keywords only a time-of-flight file has.
bool time_of_flight_only_keyword(std::string_view adj) {
  return one_of(resolution_line_keyword(adj),
                {"ZD2TOF", "D2TOF", "TOFRG", "D2TOT", "ZD2TOT", "SIGMA", "GAMMA", "ALFBE", "ALFBT",
                 "LIST_SIG_GAM_ALF_BET_SHIFT", "LIST_SIG_GAM_ALF_BET", "LISTALFBET", "LIST_SHIFT", "LISTSIGGAM"});
}

bool time_of_flight_keyword(std::string_view adj) {
  return one_of(resolution_line_keyword(adj), {"JOBT", "NPROF", "PROF", "TWOTH"}) || time_of_flight_only_keyword(adj);
}

// The keywords constant_wavelength_mode takes; any other line is its
// parameter line.
bool constant_wavelength_keyword(std::string_view adj) {
  return one_of(resolution_line_keyword(adj),
                {"JOBT", "WAVE", "THRG", "ENRG", "S2ENRG", "TWOTH", "CTHM", "RKK", "GEOM", "PROF", "ASYM"});
}

// The values of a keyword line: n finite numbers, or the line is refused.
void keyword_reals(std::string_view text, float* v, int n, std::string_view keyword) {
  if (!reals(text, v, n))
    input_error(rt::fmt("(i0)", n) + (n == 1 ? " number" : " numbers") + " expected after " + std::string(keyword));
}

void jobt_constant_wavelength(int k, std::string_view word) {
  auto& job = pattern_control.job(k + 1);
  switch (resolution_jobt_word(word)) {
    case 4: job = 3; break;
    case 3:
      if (editor_rules || job != 3) job = 1;
      break;
    case 1:
      if (editor_rules || job != 2) job = 0;
      break;
    case 2: job = 2; break;
    default: break;
  }
}

void jobt_time_of_flight(int k, std::string_view word) {
  auto& job = pattern_control.job(k + 1);
  const int kind = resolution_jobt_word(word);
  if (kind == 5 && (editor_rules || job != -3)) job = -1;
  if (kind == 6) job = -3;
}

void geom(int k, std::string_view adj) {
  auto& pc = pattern_control;
  auto& rt_ = resolution_tables;
  rt_.given_geom(k + 1) = true;
  const Resolution_Geom g = resolution_geom_line(adj);
  if (g.number == Resolution_Geom::Number::refused)
    input_error("1 number expected after GEOM " + std::string(resolution_geom_letters(g.kind)));
  const bool valued = g.number == Resolution_Geom::Number::read;
  auto& ilo = pc.ilo(k + 1);
  switch (g.kind) {
    case 1: ilo = 0; break;
    case 2: ilo = editor_rules ? 0 : -2; break;
    case 3:
      ilo = 3;
      if (valued) {
        pc.rpolarz(k + 1) = g.value;
        rt_.given_rkk(k + 1) = true;
      }
      break;
    case 4:
    case 6:
      ilo = g.kind == 4 ? 1 : 4;
      if (valued) {
        control_file_head.psd(k + 1) = g.value;
        psd_read = true;
      }
      break;
    case 5: ilo = 2; break;
    default: break;
  }
}

// The wavelengths and the Alpha2/Alpha1 ratio of a WAVE line: every
// position is a quotient by Lambda1, which is above zero, and Lambda2 is
// not below zero; the listing writes both in F8.5 and the ratio (without
// its sign, which asks for the second U, V, W) in F8.4.
void check_wave(const float* v) {
  if (!(v[0] > 0.0f)) input_error("The wavelength Lambda1 not above zero");
  if (v[1] < 0.0f) input_error("The wavelength Lambda2 below zero");
  check_listed(v[0], "The wavelength Lambda1", 8, 5);
  check_listed(v[1], "The wavelength Lambda2", 8, 5);
  check_listed(std::fabs(v[2]), "The Alpha2/Alpha1 ratio", 8, 4);
}

bool wave_line(int k, std::string_view adj) {
  if (resolution_line_keyword(adj) != "WAVE") return false;
  float v[3];
  keyword_reals(from_column(adj, 5), v, 3, "WAVE");
  check_wave(v);
  auto& pc = pattern_control;
  pc.lambda1(k + 1) = v[0];
  pc.lambda2(k + 1) = v[1];
  pc.ratio_pair(k + 1) = {1.0f, v[2]};
  resolution_tables.given_wave(k + 1) = true;
  control_file_head.wavelength_line(k + 1) = irf_line;
  return true;
}

bool s2enrg_line(int k, std::string_view adj) {
  if (resolution_line_keyword(adj) != "S2ENRG") return false;
  float v[3];
  keyword_reals(from_column(adj, 7), v, 3, "S2ENRG");
  resolution_tables.dtt1_i(k + 1) = v[0];
  resolution_tables.dtt2_i(k + 1) = v[1];
  resolution_tables.zero_i(k + 1) = v[2];
  return true;
}

void set_range(int k, const float* v) {
  auto& pc = pattern_control;
  pc.thmin(k + 1) = v[0];
  pc.step(k + 1) = v[1];
  pc.thmax(k + 1) = v[2];
  resolution_tables.given_range(k + 1) = true;
}

// True once a line of the file has given something (a keyword, a table or
// the parameter line): a file that ends without is refused.
bool file_gave = false;

void constant_wavelength_mode(int k) {
  auto& pc = pattern_control;
  auto& r = resolution_tables;
  const auto kk = static_cast<std::size_t>(k);
  std::string adj;
  while (next_line(adj)) {
    if (adj[0] == '!' || adj[0] == '#') continue;
    file_gave = true;
    float v[6];
    const std::string_view key = constant_wavelength_keyword(adj) ? resolution_line_keyword(adj) : "";
    if (key == "JOBT") {
      jobt_constant_wavelength(k, first_word(from_column(adj, 5)));
    } else if (wave_line(k, adj)) {
    } else if (key == "THRG" || key == "ENRG") {
      keyword_reals(from_column(adj, 5), v, 3, key);
      set_range(k, v);
    } else if (s2enrg_line(k, adj)) {
    } else if (key == "TWOTH") {
      keyword_reals(from_column(adj, 6), v, 1, key);
      r.twothetabank(kk + 1) = v[0];
    } else if (key == "CTHM") {
      keyword_reals(from_column(adj, 5), v, 1, key);
      pc.cthm(kk + 1) = v[0];
      r.given_cthm(kk + 1) = true;
    } else if (key == "RKK") {
      keyword_reals(from_column(adj, 4), v, 1, key);
      pc.rpolarz(kk + 1) = v[0];
      r.given_rkk(kk + 1) = true;
    } else if (key == "GEOM") {
      geom(k, adj);
    } else if (key == "PROF") {
      std::int32_t n = INT_MIN;
      float s[3] = {unset, unset, unset};
      const bool read = rt::list_read(from_column(adj, 5), rt::InList(&n, &s[0], &s[1], &s[2])) == 0;
      for (const float x : s)
        if (read && std::isinf(x)) input_error("A value that is not a finite number");
      if (!read || n == INT_MIN || std::isnan(s[0]) || std::isnan(s[1]) || std::isnan(s[2]))
        input_error("The profile code and 3 numbers expected after PROF");
      pc.npr(kk + 1) = n;
      if (n != 7) {
        for (int ph = 1; ph <= run_control.nph && ph <= limits::npht; ++ph) {
          phase_pattern_parameters.value(ph, slots::shape1, k + 1) = s[0];
          phase_pattern_parameters.value(ph, slots::x, k + 1) = s[1];
          phase_pattern_parameters.value(ph, slots::y, k + 1) = s[2];
        }
      }
    } else if (key == "ASYM") {
      keyword_reals(from_column(adj, 5), v, 2, key);
      r.tab_count(kk + 1) = 1;
      r.tab_sl[kk][0] = v[0];
      r.tab_dl[kk][0] = v[1];
      r.given_asym(kk + 1) = true;
    } else {
      // The parameter line of the first wavelength, and perhaps the second.
      if (!reals(adj, v, 6)) input_error("Six resolution parameters (U V W X Y Z) expected");
      for (int w = 0; w < 2; ++w) {
        r.u_inst(kk + 1)[w] = v[0];
        r.v_inst(kk + 1)[w] = v[1];
        r.w_inst(kk + 1)[w] = v[2];
        r.x_inst(kk + 1)[w] = v[3];
        r.y_inst(kk + 1)[w] = v[4];
        r.z_inst(kk + 1)[w] = v[5];
      }
      if (next_line(adj) && reals(adj, v, 6)) {
        r.u_inst(kk + 1)[1] = v[0];
        r.v_inst(kk + 1)[1] = v[1];
        r.w_inst(kk + 1)[1] = v[2];
        r.x_inst(kk + 1)[1] = v[3];
        r.y_inst(kk + 1)[1] = v[4];
        r.z_inst(kk + 1)[1] = v[5];
      }
      return;
    }
  }
}

void echo(std::string_view text) {
  const auto& h = control_file_head;
  if (h.pcr_echo && h.echo_unit > 0) rt::write_record(h.echo_unit, rt::trim(text));
}

// The row count of a table keyword (false when it cannot be read);
// counts beyond the table are refused.
bool table_count(int k, std::string_view text, std::int32_t& n) {
  if (!integer(text, n)) return false;
  if (n < 0 || n > resolution_table_rows)
    input_error("Table of" + rt::fmt("(i12)", n) + " rows (at most" + rt::fmt("(i4)", resolution_table_rows) + ")");
  resolution_tables.tab_count(k + 1) = n;
  return true;
}

// Line-per-row tables of five or six columns.
void line_table(int k, std::int32_t n, bool with_shift) {
  auto& r = resolution_tables;
  const auto kk = static_cast<std::size_t>(k);
  std::string adj, raw;
  for (int i = 1; i <= n; ++i) {
    if (!next_line(adj, &raw)) {
      const std::string text =
          with_shift ? " => Error reading the LOOKUP table with items: d-spacing, sigma^2, gamma, alpha, beta & Shift"
                     : " => Error reading the LOOKUP table with items: d-spacing, sigma^2, gamma, alpha & beta";
      rt::write_record(listing_unit, text);
      rt::close_unit(irf_unit);
      r.irf_file_open = false;
      const std::string where = " => File: " + irf_name + "  line:" + rt::fmt("(i8)", irf_line);
      window_message_writer(where);
      stop_detail = where;
      stop_warning_box(text, 1);
      rt::stop_program(1);
    }
    const auto& h = control_file_head;
    if (h.pcr_echo && h.echo_unit > 0)
      rt::write_record(h.echo_unit, rt::fmt("(i8)", i) + "  " + std::string(rt::trim(raw)));
    float v[6];
    if (!reals(adj, v, with_shift ? 6 : 5)) input_error("A row of the look-up table does not hold its numbers");
    static constexpr const Table_Column* columns[] = {&tof_d,     &tof_sigma2, &tof_gamma,
                                                      &tof_alpha, &tof_beta,   &tof_shift};
    for (int c = 0; c < (with_shift ? 6 : 5); ++c) check_table_value(v[c], *columns[c]);
    const auto ii = static_cast<std::size_t>(i - 1);
    r.tab_x[kk][ii] = v[0];
    r.tab_hg[kk][ii] = v[1];
    r.tab_hl[kk][ii] = v[2];
    r.tab_alpha[kk][ii] = v[3];
    r.tab_beta[kk][ii] = v[4];
    r.tab_shift[kk][ii] = with_shift ? v[5] : 0.0f;
  }
  sort_rows(n, {&r.tab_x[kk], &r.tab_hg[kk], &r.tab_hl[kk], &r.tab_alpha[kk], &r.tab_beta[kk], &r.tab_shift[kk]});
  r.given_sig_gam(kk + 1) = true;
  r.given_alf_bet(kk + 1) = true;
  if (with_shift) r.given_shift(kk + 1) = true;
}

// Free-format tables: n rows of `cols` numbers over as many lines as they
// take, column c of the table going to dst[c]. Complete rows read stay;
// false when the numbers run short.
bool free_table(std::int32_t n, const std::vector<std::array<float, resolution_table_rows>*>& dst,
                const std::vector<const Table_Column*>& columns) {
  const int cols = static_cast<int>(dst.size());
  std::vector<float> v(static_cast<std::size_t>(n) * static_cast<std::size_t>(cols), unset);
  int s = 0;
  if (n > 0) {
    rt::io_detail::UnitSource src(irf_unit);
    // Count the lines the list read takes.
    struct Counting final : rt::io_detail::RecordSource {
      rt::io_detail::UnitSource* inner;
      // Comment lines ("!" or "#" first) between the rows are passed over,
      // as everywhere else in the file.
      int next(std::string& r) override {
        for (;;) {
          const int st = inner->next(r);
          if (st != 0) return st;
          ++irf_line;
          const std::size_t c = r.find_first_not_of(" \t");
          if (c == std::string::npos || (r[c] != '!' && r[c] != '#')) return st;
        }
      }
    } counting;
    counting.inner = &src;
    s = rt::io_detail::list_input(counting, rt::InList().add(std::span<float>(v)));
  }
  bool complete = s == 0;
  for (std::int32_t i = 0; i < n; ++i) {
    bool row_ok = true;
    for (int c = 0; c < cols; ++c) {
      const float x = v[static_cast<std::size_t>(i * cols + c)];
      if (!std::isnan(x)) check_table_value(x, *columns[static_cast<std::size_t>(c)]);
      row_ok = row_ok && !std::isnan(x);
    }
    if (!row_ok) {
      complete = false;
      break;
    }
    for (int c = 0; c < cols; ++c)
      (*dst[static_cast<std::size_t>(c)])[static_cast<std::size_t>(i)] = v[static_cast<std::size_t>(i * cols + c)];
  }
  if (complete) sort_rows(n, dst);
  return complete;
}

// The coefficients of a time-of-flight keyword line, each listed in F14.5
// by the resolution listing: one it would write as stars is refused.
bool listed_reals(std::string_view text, float* v, int n, std::string_view keyword) {
  keyword_reals(text, v, n, keyword);
  for (int i = 0; i < n; ++i) check_listed(v[i], "A value of " + std::string(keyword), 14, 5);
  return true;
}

// The row count of a table keyword, refused when it is no integer (the
// table would not be read, nor its rows). The word NPOINTS stands there in
// the table file a run writes, until its rows are counted in: the table is
// then not read, as before the count is put in (false).
bool table_count_of(int k, std::string_view text, std::string_view keyword, std::int32_t& n) {
  if (table_count(k, text, n)) return true;
  if (word_is(first_word(text), "NPOINTS")) return false;
  input_error("The number of table rows (an integer) expected after " + std::string(keyword));
}

void time_of_flight_mode(int k) {
  auto& pc = pattern_control;
  auto& r = resolution_tables;
  const auto kk = static_cast<std::size_t>(k);
  const int res = pc.res(kk + 1);
  // The keywords that give coefficients only, read after the keyword and a
  // blank, each value to its place.
  const std::pair<std::string_view, std::vector<float*>> coefficient_lines[] = {
      {"D2TOT", {&r.dtt1t_i(kk + 1), &r.dtt2t_i(kk + 1), &r.xcross_i(kk + 1), &r.wcross_i(kk + 1)}},
      {"ZD2TOT",
       {&r.zerot_i(kk + 1), &r.dtt1t_i(kk + 1), &r.dtt2t_i(kk + 1), &r.xcross_i(kk + 1), &r.wcross_i(kk + 1)}},
      {"TWOTH", {&r.twothetabank(kk + 1)}},
      {"SIGMA", {&r.sig2_i(kk + 1), &r.sig1_i(kk + 1), &r.sig0_i(kk + 1)}},
      {"GAMMA", {&r.gamma2_i(kk + 1), &r.gamma1_i(kk + 1), &r.gamma0_i(kk + 1)}},
      {"ALFBE", {&r.alpha0_i(kk + 1), &r.beta0_i(kk + 1), &r.alpha1_i(kk + 1), &r.beta1_i(kk + 1)}},
      {"ALFBT", {&r.alpha0t_i(kk + 1), &r.beta0t_i(kk + 1), &r.alpha1t_i(kk + 1), &r.beta1t_i(kk + 1)}},
  };
  const auto coefficient_line = [&coefficient_lines](std::string_view key) {
    for (const auto& line : coefficient_lines)
      if (line.first == key) return &line;
    return static_cast<const std::pair<std::string_view, std::vector<float*>>*>(nullptr);
  };
  std::string adj;
  while (next_line(adj)) {
    if (rt::len_trim(adj) == 0 || adj[0] == '!' || adj[0] == '#') continue;
    const std::string_view key = resolution_line_keyword(adj);
    if (key == "END") return;
    file_gave = file_gave || time_of_flight_keyword(adj);
    float v[6];
    std::int32_t n = 0;
    if (key == "JOBT") {
      jobt_time_of_flight(k, first_word(from_column(adj, 5)));
    } else if (key == "NPROF" || key == "PROF") {
      if (!integer(from_column(adj, 6), n))
        input_error("The profile code (an integer) expected after " + std::string(key));
      pc.npr(kk + 1) = n;
    } else if (key == "ZD2TOF") {
      if (res == 5 && listed_reals(from_column(adj, 7), v, 3, key)) {
        r.zero_i(kk + 1) = v[0];
        r.dtt1_i(kk + 1) = v[1];
        r.dtt2_i(kk + 1) = v[2];
      } else if (res == 6 && listed_reals(from_column(adj, 7), v, 2, key)) {
        r.zero_i(kk + 1) = v[0];
        r.dtt1_i(kk + 1) = v[1];
        r.dtt2_i(kk + 1) = 0.0f;
      }
    } else if (key == "D2TOF") {
      if (res == 5) {
        const std::string_view rest = from_column(adj, 6);
        if (count_words_with_separator(rest) == 3) {
          listed_reals(rest, v, 3, key);
          r.dtt1_i(kk + 1) = v[0];
          r.dtt2_i(kk + 1) = v[1];
          r.zero_i(kk + 1) = v[2];
        } else {
          listed_reals(rest, v, 2, key);
          r.dtt1_i(kk + 1) = v[0];
          r.dtt2_i(kk + 1) = v[1];
        }
      } else if (res == 6 && listed_reals(from_column(adj, 6), v, 1, key)) {
        pc.npr(kk + 1) = 10;
        r.dtt1_i(kk + 1) = v[0];
      }
    } else if (key == "TOFRG") {
      keyword_reals(from_column(adj, 6), v, 3, key);
      set_range(k, v);
      r.tof_range_min(kk + 1) = v[0];
      r.tof_range_max(kk + 1) = v[2];
    } else if (const auto* line = coefficient_line(key)) {
      const int count = static_cast<int>(line->second.size());
      listed_reals(from_column(adj, key.size() + 1), v, count, key);
      for (int i = 0; i < count; ++i) *line->second[static_cast<std::size_t>(i)] = v[i];
    } else if (key == "LIST_SIG_GAM_ALF_BET_SHIFT") {
      if (table_count_of(k, from_column(adj, 27), key, n)) {
        echo(adj);
        line_table(k, n, true);
      }
    } else if (key == "LIST_SIG_GAM_ALF_BET") {
      if (table_count_of(k, from_column(adj, 21), key, n)) {
        echo(adj);
        line_table(k, n, false);
      }
    } else if (key == "LISTALFBET") {
      if (table_count_of(k, from_column(adj, 11), key, n) &&
          free_table(n, {&r.tab_x[kk], &r.tab_alpha[kk], &r.tab_beta[kk]}, {&tof_d, &tof_alpha, &tof_beta}))
        r.given_alf_bet(kk + 1) = true;
    } else if (key == "LIST_SHIFT") {
      if (table_count_of(k, from_column(adj, 11), key, n) &&
          free_table(n, {&r.tab_x[kk], &r.tab_shift[kk]}, {&tof_d, &tof_shift}))
        r.given_shift(kk + 1) = true;
    } else if (key == "LISTSIGGAM") {
      if (table_count_of(k, from_column(adj, 11), key, n) &&
          free_table(n, {&r.tab_x[kk], &r.tab_hg[kk], &r.tab_hl[kk]}, {&tof_d, &tof_sigma2, &tof_gamma}))
        r.given_sig_gam(kk + 1) = true;
    }
  }
}

void table_mode(int k, bool five_columns) {
  auto& r = resolution_tables;
  const auto kk = static_cast<std::size_t>(k);
  std::string adj;
  for (;;) {
    if (!next_line(adj)) input_error("End of file before the number of table rows");
    if (adj[0] == '!' || adj[0] == '#') continue;
    if (wave_line(k, adj)) continue;
    if (!five_columns && s2enrg_line(k, adj)) continue;
    break;
  }
  std::int32_t n = 0;
  if (!table_count(k, adj, n)) input_error("The number of table rows (an integer) expected");
  std::vector<std::array<float, resolution_table_rows>*> dst = {&r.tab_x[kk], &r.tab_hg[kk], &r.tab_hl[kk]};
  std::vector<const Table_Column*> columns = {&angle_x, &angle_hg, &angle_hl};
  if (five_columns) {
    dst.push_back(&r.tab_sl[kk]);
    dst.push_back(&r.tab_dl[kk]);
    columns.push_back(&angle_sl);
    columns.push_back(&angle_dl);
  }
  if (!free_table(n, dst, columns)) input_error("Fewer numbers than the table rows need");
}

// Copies of the values the control-file reader and writer look at.
void publish(int k) {
  const auto kk = static_cast<std::size_t>(k);
  const auto& r = resolution_tables;
  auto& h = control_file_head;
  auto& pb = pattern_blocks;
  auto& pp = phase_pattern_state;
  h.irf_lambda_set(kk + 1) = r.given_wave(kk + 1);
  h.irf_cthm_set(kk + 1) = r.given_cthm(kk + 1);
  h.irf_rpolarz_set(kk + 1) = r.given_rkk(kk + 1);
  const float none = -std::numeric_limits<float>::max();
  const auto& pc = pattern_control;
  h.irf_range(kk + 1) = {r.given_range(kk + 1) ? pc.thmin(kk + 1) : none,
                         r.given_range(kk + 1) ? pc.step(kk + 1) : none,
                         r.given_range(kk + 1) ? pc.thmax(kk + 1) : none, psd_read ? h.psd(kk + 1) : none, none};
  pb.zero_i(kk + 1) = r.zero_i(kk + 1);
  pb.dtt1_i(kk + 1) = r.dtt1_i(kk + 1);
  pb.dtt2_i(kk + 1) = r.dtt2_i(kk + 1);
  pb.twothetabank_i(kk + 1) = r.twothetabank(kk + 1);
  pb.zerot_i(kk + 1) = r.zerot_i(kk + 1);
  pb.dtt1t_i(kk + 1) = r.dtt1t_i(kk + 1);
  pb.dtt2t_i(kk + 1) = r.dtt2t_i(kk + 1);
  pb.xcross_i(kk + 1) = r.xcross_i(kk + 1);
  pb.wcross_i(kk + 1) = r.wcross_i(kk + 1);
  pp.irf_sigma(kk + 1) = {r.sig2_i(kk + 1), r.sig1_i(kk + 1), r.sig0_i(kk + 1)};
  pp.irf_gamma(kk + 1) = {r.gamma2_i(kk + 1), r.gamma1_i(kk + 1), r.gamma0_i(kk + 1)};
  pp.irf_alfbe(kk + 1) = {r.alpha0_i(kk + 1), r.beta0_i(kk + 1), r.alpha1_i(kk + 1), r.beta1_i(kk + 1)};
  pp.irf_alfbt(kk + 1) = {r.alpha0t_i(kk + 1), r.beta0t_i(kk + 1), r.alpha1t_i(kk + 1), r.beta1t_i(kk + 1)};
  pp.irf_sig_gam_list(kk + 1) = r.given_sig_gam(kk + 1);
  pp.irf_alpha_beta_list(kk + 1) = r.given_alf_bet(kk + 1);
}

void read_part(int d) {
  auto& r = resolution_tables;
  auto& pc = pattern_control;
  if (d > limits::npatt) {
    resolution_file_error = true;
    resolution_file_message =
        "The external instrumental function can be given only for " + rt::fmt("(i3)", limits::npatt) + " patterns!";
    return;
  }
  const int k = d - 1;
  const auto kk = static_cast<std::size_t>(k);
  if (!r.irf_file_open) {
    io_error = false;
    open_run_file(13, d, 1);
    if (io_error) {
      resolution_file_error = true;
      resolution_file_message = std::string(rt::trim(io_error_message));
      return;
    }
    irf_line = 0;
    irf_name = std::string(rt::trim(run_identity.resolution_file_name(kk + 1)));
    std::string adj, raw;
    if (!next_line(adj, &raw)) input_error("End of file before the title line");
    r.irf_title(kk + 1) = rt::ftext(132, raw);
  } else {
    r.irf_title(kk + 1) = rt::ftext(132, r.irf_title(std::max(1, k)));
  }
  for (auto* f : {&r.given_sig_gam, &r.given_alf_bet, &r.given_shift, &r.given_asym, &r.given_geom, &r.given_cthm,
                  &r.given_range, &r.given_rkk, &r.given_wave})
    (*f)(kk + 1) = false;

  const int res = pc.res(kk + 1);
  file_gave = false;
  if (res == 4) table_mode(k, false);
  else if (res == 8)
    table_mode(k, true);
  else if (pc.uni(kk + 1) == 1)
    time_of_flight_mode(k);
  else
    constant_wavelength_mode(k);
  if (res != 4 && res != 8 && !file_gave) input_error("No resolution keyword, table or parameter line up to the end");

  const int npatt = run_dimensions.npatt;
  if (npatt > 1 && d < npatt && d < limits::npatt &&
      run_identity.resolution_file_name(kk + 1) == run_identity.resolution_file_name(kk + 2)) {
    r.irf_file_open = true;
  } else {
    rt::close_unit(irf_unit);
    r.irf_file_open = false;
  }
  const int job = pc.job(kk + 1);
  if (job == 1 || job == -1 || job == 3 || job == -3) pc.cthm(kk + 1) = 0.0f;
  publish(k);
}

void read_with(int d, bool editor) {
  editor_rules = editor;
  psd_read = false;
  try {
    read_part(d);
  } catch (const Irf_Failed&) {
    rt::close_unit(irf_unit);
    resolution_tables.irf_file_open = false;
  }
  editor_rules = false;
}

}  // namespace

int resolution_jobt_word(std::string_view word) {
  if (word_is(word, "XRC")) return 2;
  if (word_is(word, "XR")) return 1;
  if (word_is(word, "NEUC")) return 4;
  if (word_is(word, "NEUT")) return 3;
  if (word_is(word, "TOFC")) return 6;
  if (word_is(word, "TOF")) return 5;
  return 0;
}

std::string_view resolution_geom_letters(int kind) {
  static constexpr std::string_view letters[] = {"BRAG", "DEBY", "SYNC", "PSD", "TRMB", "TRMF"};
  return kind >= 1 && kind <= 6 ? letters[kind - 1] : std::string_view();
}

int resolution_geom_word(std::string_view word) {
  for (int kind = 1; kind <= 6; ++kind)
    if (word_is(word, resolution_geom_letters(kind))) return kind;
  return 0;
}

Resolution_Geom resolution_geom_line(std::string_view line) {
  Resolution_Geom g;
  g.kind = resolution_geom_word(first_word(from_column(line, 5)));
  if (g.kind != 3 && g.kind != 4 && g.kind != 6) return g;
  const std::string_view letters = resolution_geom_letters(g.kind);
  const int i = rt::index(su::u_case(line), letters);
  if (i == 0) return g;
  const std::string_view rest = from_column(line, static_cast<std::size_t>(i) + letters.size());
  if (rt::len_trim(rest) == 0) return g;
  float v = unset;
  rt::InList items;
  items.add(&v);
  const bool read = rt::list_read(rest, items) == 0 && std::isfinite(v);
  g.number = read ? Resolution_Geom::Number::read : Resolution_Geom::Number::refused;
  if (read) g.value = v;
  return g;
}

int resolution_file_kind(const std::string& file, bool time_of_flight) {
  std::ifstream in(file, std::ios::binary);
  std::string l;
  if (!in || !std::getline(in, l)) return 0;  // the title
  std::vector<std::string> lines;
  while (std::getline(in, l)) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    su::blank_tabs(l);
    const std::string a = rt::adjustl(rt::ftext(132, l));
    if (rt::len_trim(a) != 0 && a[0] != '!' && a[0] != '#') lines.push_back(a);
  }
  if (time_of_flight) {
    bool keyword = false;
    std::int32_t profile = 0;
    for (const std::string& a : lines) {
      keyword = keyword || time_of_flight_only_keyword(a);
      const std::string_view key = resolution_line_keyword(a);
      if (key == "NPROF" || key == "PROF") integer(from_column(a, 6), profile);
    }
    return keyword ? (profile == 10 ? 6 : 5) : 0;
  }
  for (const std::string& a : lines) {
    if (constant_wavelength_keyword(a)) continue;
    float v[6];
    rt::InList items;
    for (float& x : v) {
      x = unset;
      items.add(&x);
    }
    if (rt::list_read(a, items) != 0) return 0;
    for (const float x : v)
      if (!std::isfinite(x)) return 0;
    return 1;
  }
  return 0;
}

std::string_view resolution_line_keyword(std::string_view line) {
  // Longer keywords first where one begins another.
  static constexpr std::string_view keywords[] = {"LIST_SIG_GAM_ALF_BET_SHIFT",
                                                  "LIST_SIG_GAM_ALF_BET",
                                                  "LISTALFBET",
                                                  "LIST_SHIFT",
                                                  "LISTSIGGAM",
                                                  "ZD2TOF",
                                                  "ZD2TOT",
                                                  "D2TOF",
                                                  "D2TOT",
                                                  "TOFRG",
                                                  "S2ENRG",
                                                  "NPROF",
                                                  "TWOTH",
                                                  "SIGMA",
                                                  "GAMMA",
                                                  "ALFBE",
                                                  "ALFBT",
                                                  "JOBT",
                                                  "WAVE",
                                                  "THRG",
                                                  "ENRG",
                                                  "CTHM",
                                                  "GEOM",
                                                  "PROF",
                                                  "ASYM",
                                                  "RKK",
                                                  "END"};
  const std::size_t first = line.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const std::string_view text = line.substr(first);
  for (std::string_view key : keywords)
    if (word_is(text, key)) return key;
  return {};
}

void read_resolution_file(int d) { read_with(d, false); }
void read_resolution_file_editor(int d) { read_with(d, true); }

}  // namespace tessaro
