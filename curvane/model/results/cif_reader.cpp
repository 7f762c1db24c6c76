// The powder CIF with profile data (format 105): read line by line by the
// few data names of the powder dictionary it needs, the columns of a loop
// found by walking back from one of its names to its "loop_" line (CIF's
// reserved words in any case). The values of a loop are read as CIF has
// them, by the library's tokenizer: they fill the rows in order, however
// they stand on the lines. A file of several data blocks lists their
// identifiers under "_pd_block_diffractogram_id" and is browsed one
// pattern at a time.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "curvane/model/calc/x_conversions.h"
#include "curvane/model/files/data_lines.h"
#include "curvane/model/results/profile_result.h"
#include "curvane/model/results/results_state.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/log_file.h"
#include "curvane/model/shell/macros.h"
#include "library/structure_files/structure_files.h"
#include "platform/runtime/ftext.h"

namespace curvane::results_detail {

namespace {

namespace sd = klvr_structure_files::detail;

std::string adjusted(const std::string& line) { return std::string(rt::trim(rt::adjustl(line))); }

bool begins(std::string_view line, std::string_view with) { return line.substr(0, with.size()) == with; }

// CIF data names are compared without case (A-Z as a-z): the names below
// are written in lower case, the file's as it has them.
bool begins_name(std::string_view text, std::string_view name) { return begins(l_case(text), l_case(name)); }
bool is_name(std::string_view text, std::string_view name) { return l_case(text) == l_case(name); }

// The CIF tokens of one line of text (quotes taken off, a comment left out).
std::vector<sd::Cif_Token> line_tokens(const std::string& line) {
  int32_t at = 1;
  return sd::cif_line_tokens(rt::View1<const std::string>(&line, 1), at, 1);
}

// A CIF number: its standard uncertainty in brackets dropped; none for
// "?", "." or a text that is not a number.
std::optional<float> cif_number(std::string token) {
  const std::size_t bracket = token.find('(');
  if (bracket != std::string::npos && token.back() == ')') token.resize(bracket);
  return number(token);
}

// The null values of CIF, never in quotes: "." (no value applies) and "?"
// (the value is unknown).
bool inapplicable(const sd::Cif_Token& t) { return !t.quoted && t.text == "."; }
bool unknown(const sd::Cif_Token& t) { return !t.quoted && t.text == "?"; }

// The names of the loop that holds line `at`: from its "loop_" line, the
// following lines that begin with `prefix`, every name of each (a line
// may hold several); data_from the first line after them. A value on a
// line of names is value_among_names, its line.
struct Loop {
  std::vector<std::string> names;
  std::size_t data_from = 0;
  int value_among_names = 0;
  int column(std::string_view name) const {
    int found = -1;
    for (std::size_t k = 0; k < names.size(); ++k)
      if (begins_name(names[k], name)) found = static_cast<int>(k);
    return found;
  }
};
std::optional<Loop> loop_of(const std::vector<std::string>& lines, std::size_t at, std::string_view prefix) {
  std::size_t top = at;
  while (sd::cif_reserved_word(adjusted(lines[top])) != "loop_") {
    if (top == 0) return std::nullopt;
    --top;
  }
  Loop l;
  std::size_t k = top + 1;
  for (; k < lines.size(); ++k) {
    const std::string a = adjusted(lines[k]);
    if (!begins_name(a, prefix)) break;
    for (const sd::Cif_Token& t : line_tokens(a)) {
      if (t.quoted || t.text.empty() || t.text.front() != '_') {
        if (l.value_among_names == 0) l.value_among_names = static_cast<int>(k) + 1;
        continue;
      }
      l.names.push_back(t.text);
    }
  }
  l.data_from = k;
  return l;
}

// The values of a loop from line `from` on, in order, however they stand
// on the lines (a line may hold several rows, a row go on over several
// lines; comments and text fields as CIF has them). They end at the next
// data name, loop, block or save frame; blank lines carry no meaning,
// between rows as within them (a blank line between rows had ended the
// loop, the rows after it lost); end is the first line not read whole.
struct Loop_Values {
  std::vector<sd::Cif_Token> values;
  std::size_t end = 0;
};
Loop_Values loop_values(const std::vector<std::string>& lines, std::size_t from) {
  const rt::View1<const std::string> all(lines.data(), static_cast<int>(lines.size()));
  Loop_Values v;
  std::size_t k = from;
  for (; k < lines.size(); ++k) {
    if (lines[k].find_first_not_of(" \t\r") == std::string::npos) continue;
    if (sd::ends_loop(adjusted(lines[k]))) break;
    int32_t line = static_cast<int32_t>(k) + 1;
    const std::vector<sd::Cif_Token> on_line = sd::cif_line_tokens(all, line, static_cast<int32_t>(lines.size()));
    const auto name = std::find_if(on_line.begin(), on_line.end(),
                                   [](const sd::Cif_Token& t) { return !t.quoted && sd::ends_loop(t.text); });
    v.values.insert(v.values.end(), on_line.begin(), name);
    if (name != on_line.end()) break;
    k = static_cast<std::size_t>(line) - 1;  // on the closing line of a text field
  }
  v.end = k;
  return v;
}

// The loop's values when they make whole rows; false after the refusal,
// at the line of the first value of the last row, when they do not.
bool whole_rows(const Loop_Values& v, std::size_t n_names, std::string_view loop) {
  const std::size_t left = v.values.size() % n_names;
  if (left == 0) return true;
  return bad_line("! The last row of the " + std::string(loop) + " is incomplete (" + std::to_string(left) +
                      " of its " + std::to_string(n_names) + " values) !",
                  v.values[v.values.size() - left].line);
}

// The rows left out of a loop for a "." where a number was needed: their
// count and the first, said in the log once the file is read.
struct Left_Out {
  int rows = 0, first_line = 0;
  std::string first_name;
  void add(const sd::Cif_Token& t, const std::string& name) {
    if (rows++ == 0) {
      first_line = t.line;
      first_name = name;
    }
  }
  std::string note(std::string_view what) const {
    return " => " + std::to_string(rows) + " " + std::string(what) +
           "(s) left out: \".\" (no value) where a number is needed, the first its " + first_name + " at line " +
           std::to_string(first_line);
  }
};

// The values a row cannot go without (an abscissa, an intensity, an
// index) from the row's first value on, at the columns given (-1: no such
// column, its value left as it is): numbers, or a "." that leaves the row
// out (no_value set, the row counted). "?" is refused as a value the file
// lost, and so is a text that is no number; false then.
template <std::size_t N>
bool needed_values(const sd::Cif_Token* row, const Loop& loop, const std::array<int, N>& columns,
                   std::string_view error, std::array<float, N>& out, Left_Out& left, bool& no_value) {
  no_value = false;
  for (std::size_t c = 0; c < N; ++c) {
    if (columns[c] < 0) continue;
    const sd::Cif_Token& t = row[columns[c]];
    const std::string& name = loop.names[static_cast<std::size_t>(columns[c])];
    if (inapplicable(t)) {
      if (!no_value) left.add(t, name);
      no_value = true;
      continue;
    }
    if (unknown(t)) return bad_line(std::string(error) + ": its " + name + " is unknown (?)", t.line);
    const std::optional<float> v = cif_number(t.text);
    if (!v) return bad_line(error, t.line);
    out[c] = *v;
  }
  return true;
}

// The value of a data name: the rest of its line, or the next line.
std::optional<std::string> item_value(const std::vector<std::string>& lines, std::size_t& at) {
  const std::string a = adjusted(lines[at]);
  const std::size_t blank = a.find_first_of(" \t");
  if (blank != std::string::npos) return adjusted(a.substr(blank));
  if (at + 1 >= lines.size()) return std::nullopt;
  return adjusted(lines[++at]);
}

bool refuse_cif(std::string_view text, std::string_view caption) {
  message_box(text, caption);
  Lecture_ok = false;
  return false;
}

// The profile loop whose calculated column is named on line `at`; at is
// left on the last line of its points.
bool profile_loop(const std::vector<std::string>& lines, std::size_t& at, Profile_Result& r,
                  std::vector<std::string>& notes) {
  const std::optional<Loop> loop = loop_of(lines, at, "_pd_");
  if (!loop) return bad_line("! The profile loop has no \"loop_\" line !", static_cast<int>(at) + 1);
  if (loop->value_among_names != 0)
    return bad_line("! A value among the names of the profile loop !", loop->value_among_names);
  int x = -1;
  for (const char* name : {"_pd_proc_2theta_corrected", "_pd_meas_time_of_flight"}) x = std::max(x, loop->column(name));
  int obs = -1;
  for (const char* name : {"_pd_proc_intensity_total", "_pd_meas_intensity_total"})
    obs = std::max(obs, loop->column(name));
  const int calc = loop->column("_pd_calc_intensity_total"), d = loop->column("_pd_proc_d_spacing");
  if (x < 0 || obs < 0 || calc < 0)
    return bad_line("! The profile loop has no abscissa, observed or calculated intensity column !",
                    static_cast<int>(at) + 1);
  for (int s = 0; s < 3; ++s) r.curve[static_cast<std::size_t>(s)] = {};
  r.d_spacings.clear();
  const std::size_t n = loop->names.size();
  const Loop_Values v = loop_values(lines, loop->data_from);
  if (!whole_rows(v, n, "profile loop")) return false;
  // Columns that Curvane does not plot take any value, "." and "?" too.
  Left_Out left;
  for (std::size_t row = 0; row < v.values.size(); row += n) {
    std::array<float, 4> p{};  // x, obs, calc, d
    bool no_value = false;
    if (!needed_values(&v.values[row], *loop, std::array<int, 4>{x, obs, calc, d},
                       "Error reading X, Yobs and Ycalc data in CIF file", p, left, no_value))
      return false;
    if (no_value) continue;
    r.curve[0].x.push_back(p[0]);
    r.curve[0].y.push_back(p[1]);
    r.curve[1].y.push_back(p[2]);
    if (d >= 0) r.d_spacings.push_back(p[3]);
  }
  if (left.rows > 0) notes.push_back(left.note("point"));
  // The reading goes on after the points, never before the name that
  // started them (a loop whose names stop short of it holds no points).
  at = std::max(at, v.end == 0 ? std::size_t{0} : v.end - 1);
  r.curve[1].x = r.curve[0].x;
  r.curve[2].x = r.curve[0].x;
  r.curve[2].y.assign(r.curve[0].x.size(), 0.0f);
  return true;
}

// The reflection loop whose d-spacing column is named on line `at`.
bool reflection_loop(const std::vector<std::string>& lines, std::size_t at, Profile_Result& r,
                     std::vector<std::string>& notes) {
  const std::optional<Loop> loop = loop_of(lines, at, "_");
  if (!loop) return bad_line("! The reflection loop has no \"loop_\" line !", static_cast<int>(at) + 1);
  if (loop->value_among_names != 0)
    return bad_line("! A value among the names of the reflection loop !", loop->value_among_names);
  const int h = loop->column("_refln_index_h"), k = loop->column("_refln_index_k"), l = loop->column("_refln_index_l"),
            d = loop->column("_refln_d_spacing"), phase = loop->column("_pd_refln_phase_id"),
            f2o = loop->column("_refln_F_squared_meas"), f2c = loop->column("_refln_F_squared_calc"),
            fph = loop->column("_refln_phase_calc");
  if (h < 0 || k < 0 || l < 0 || d < 0)
    return bad_line("! The reflection loop has no indices or no d-spacing column !", static_cast<int>(at) + 1);
  if (r.space != 1 && !r.lambda1)
    return refuse_cif("Wavelength is missing in the CIF file.", "Curvane message: CIF file:");
  float sin_theta = 0.0f;
  r.curve[3] = {};
  r.refl.clear();
  const std::size_t n = loop->names.size();
  const Loop_Values v = loop_values(lines, loop->data_from);
  if (!whole_rows(v, n, "reflection loop")) return false;
  constexpr std::string_view error = "Error reading reflections in CIF file";
  Left_Out left;
  for (std::size_t row = 0; row < v.values.size(); row += n) {
    const auto cell = [&](int c) -> const sd::Cif_Token& { return v.values[row + static_cast<std::size_t>(c)]; };
    // The indices, the d-spacing and the phase place the mark: a "." there
    // leaves the reflection out.
    std::array<float, 5> place{0.0f, 0.0f, 0.0f, 0.0f, 1.0f};  // h, k, l, d, phase
    bool no_value = false;
    if (!needed_values(&v.values[row], *loop, std::array<int, 5>{h, k, l, d, phase}, error, place, left, no_value))
      return false;
    // The structure factors are shown only: one not given ("." or "?")
    // reads as without its column, 0.
    std::array<float, 3> shown{};  // F2 observed, F2 calculated, phase
    for (std::size_t c = 0; c < 3; ++c) {
      const int column = std::array<int, 3>{f2o, f2c, fph}[c];
      if (column < 0 || inapplicable(cell(column)) || unknown(cell(column))) continue;
      const std::optional<float> value = cif_number(cell(column).text);
      if (!value) return bad_line(error, cell(column).line);
      shown[c] = *value;
    }
    if (place[4] < 1.0f || place[4] > 16.0f) return bad_line(error, cell(phase).line);
    if (no_value) continue;
    reflection_t e;
    if (cell(h).text.find('.') == std::string::npos) {
      e.h = static_cast<int>(place[0]);
      e.k = static_cast<int>(place[1]);
      e.l = static_cast<int>(place[2]);
      e.hkl = hkl_text(e.h, e.k, e.l, 4);
    } else {
      e.hkl = "(";
      for (std::size_t c = 0; c < 3; ++c) e.hkl += std::string(rt::fmt("(F7.2)", place[c]));
      e.hkl += ")";
    }
    e.i_phase = static_cast<int>(place[4]);
    e.F2_obs = shown[0];
    e.F2_calc = shown[1];
    e.F_phase = shown[2];
    const float spacing = place[3];
    float position = spacing;
    if (r.space != 1) {
      if (std::abs(spacing) > eps) sin_theta = *r.lambda1 / (2.0f * spacing);
      position = bragg_get_2theta(sin_theta);
    }
    r.refl.push_back(e);
    r.curve[3].x.push_back(position);
    r.curve[3].y.push_back(0.0f);
    r.nphase = std::max(r.nphase, e.i_phase);
  }
  if (left.rows > 0) notes.push_back(left.note("reflection"));
  return true;
}

}  // namespace

int cif_patterns(const std::vector<std::string>& lines, std::size_t& start) {
  start = 0;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const std::string a = l_case(adjusted(lines[k]));
    if (a.empty() || a.find("_pd_block_diffractogram_id") == std::string::npos) continue;
    if (a.find("_pd_block_diffractogram_id ") == std::string::npos && a != "_pd_block_diffractogram_id") continue;
    int n = 0;
    std::size_t m = k + 1;
    for (; m < lines.size() && !adjusted(lines[m]).empty(); ++m) ++n;
    if (n > 1) start = m;
    return n;
  }
  return 0;
}

bool read_cif_pattern(const std::vector<std::string>& lines, std::size_t start, int index, Profile_Result& r) {
  bool block = false;
  int profiles = 0;
  std::vector<std::string> notes;
  r.nphase = 1;
  r.slots = 4;
  for (std::size_t at = start; at < lines.size(); ++at) {
    const std::string a = adjusted(lines[at]);
    if (a.empty()) continue;
    const std::vector<sd::Cif_Token> t = line_tokens(a);
    if (t.empty()) continue;  // a comment
    const std::string word = t.front().text;
    // The next data block (or the global block) once the pattern asked is
    // read: a pattern without a reflection loop ends there.
    const std::string_view reserved = t.front().quoted ? std::string_view() : sd::cif_reserved_word(word);
    if (profiles >= index && (reserved == "data_" || reserved == "global_")) break;
    if (is_name(word, "_pd_block_id")) {
      const std::optional<std::string> v = item_value(lines, at);
      if (!v) return bad_line("Error reading CIF file: _pd_block_id", static_cast<int>(at) + 2);
      r.title = *v;
      block = true;
    } else if (is_name(word, "_diffrn_radiation_wavelength")) {
      const std::optional<std::string> v = item_value(lines, at);
      const std::vector<sd::Cif_Token> value = v ? line_tokens(*v) : std::vector<sd::Cif_Token>{};
      const std::optional<float> w = value.empty() ? std::nullopt : cif_number(value.front().text);
      if (!w) return bad_line("Error reading CIF file: _diffrn_radiation_walength", static_cast<int>(at) + 1);
      r.lambda1 = *w;
    } else if (!word.empty() && word.front() == '_') {
      // A line of data names, each in its order (a loop's names may share
      // a line).
      bool profile = false, reflections = false;
      for (const sd::Cif_Token& n : t) {
        if (n.quoted) continue;
        if (is_name(n.text, "_pd_proc_2theta_corrected")) r.space = 0;
        if (is_name(n.text, "_pd_meas_time_of_flight") || is_name(n.text, "_pd_proc_d_spacing")) r.space = 1;
        profile = profile || is_name(n.text, "_pd_calc_intensity_total");
        reflections = reflections || is_name(n.text, "_refln_d_spacing");
      }
      if (profile) {
        ++profiles;
        if (!profile_loop(lines, at, r, notes)) return false;
      } else if (reflections && profiles >= index) {
        // The loop that ends a pattern: the one of the pattern asked.
        if (!reflection_loop(lines, at, r, notes)) return false;
        break;
      }
    }
  }
  if (!block)
    return refuse_cif("'_pd_block_id' not detected: No profile data included in the CIF file !!",
                      "Curvane message: CIF file");
  if (profiles < index || r.curve[0].x.empty())
    return bad_line("! No profile with calculated intensities (_pd_calc_intensity_total) in the CIF file !",
                    static_cast<int>(lines.size()));
  r.marks_aside = r.space == 1;
  r.slots = r.curve[3].x.empty() || r.marks_aside ? 3 : 4;
  r.x_space = 1;
  if (log_file)
    for (const std::string& note : notes) write_log_file(note + " of " + current_file_name);
  return true;
}

}  // namespace curvane::results_detail

namespace curvane {

namespace {

// The abscissae of patterns 1 to 3 exchanged with those set aside in tmp_X.
void exchange_cif_abscissae() {
  const int n = std::min(nombre_de_points(1), tmp_X.size());
  for (int i = 1; i <= n; ++i) {
    const float kept = tmp_X(i);
    tmp_X(i) = X(i, 1);
    for (int p = 1; p <= 3; ++p) X(i, p) = kept;
  }
}

}  // namespace

void passage_tof_d_cif() {
  exchange_cif_abscissae();
  nombre_de_points(4) = tmp_npts;
  Npat = 4;
  data_file(4).title = "Bragg_position";
}

void passage_d_tof_cif() {
  exchange_cif_abscissae();
  nombre_de_points(4) = 0;
  Npat = 3;
}

}  // namespace curvane
