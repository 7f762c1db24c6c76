// The powder CIF with profile data (format 105): read line by line by the
// few data names of the powder dictionary it needs, the columns of a loop
// found by walking back from one of its names to its "loop_" line. A file
// of several data blocks lists their identifiers under
// "_pd_block_diffractogram_id" and is browsed one pattern at a time.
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
#include "platform/runtime/ftext.h"

namespace curvane::results_detail {

namespace {

std::string adjusted(const std::string& line) { return std::string(rt::trim(rt::adjustl(line))); }

bool begins(std::string_view line, std::string_view with) { return line.substr(0, with.size()) == with; }

// The blank-separated tokens of a line, quotes removed.
std::vector<std::string> tokens(const std::string& line) {
  std::vector<std::string> t;
  std::string cur;
  for (char c : line) {
    if (c == ' ' || c == '\t') {
      if (!cur.empty()) t.push_back(cur);
      cur.clear();
    } else if (c != '\'' && c != '"') {
      cur += c;
    }
  }
  if (!cur.empty()) t.push_back(cur);
  return t;
}

// A CIF number: its standard uncertainty in brackets dropped; none for
// "?", "." or a text that is not a number.
std::optional<float> cif_number(std::string token) {
  const std::size_t bracket = token.find('(');
  if (bracket != std::string::npos && token.back() == ')') token.resize(bracket);
  return number(token);
}

// The names of the loop that holds line `at`: from its "loop_" line, the
// following lines that begin with `prefix`; data_from the first line
// after them.
struct Loop {
  std::vector<std::string> names;
  std::size_t data_from = 0;
  int column(std::string_view name) const {
    int found = -1;
    for (std::size_t k = 0; k < names.size(); ++k)
      if (begins(names[k], name)) found = static_cast<int>(k);
    return found;
  }
};
std::optional<Loop> loop_of(const std::vector<std::string>& lines, std::size_t at, std::string_view prefix) {
  std::size_t top = at;
  while (!begins(adjusted(lines[top]), "loop_")) {
    if (top == 0) return std::nullopt;
    --top;
  }
  Loop l;
  std::size_t k = top + 1;
  for (; k < lines.size(); ++k) {
    const std::string a = adjusted(lines[k]);
    if (!begins(a, prefix)) break;
    l.names.push_back(tokens(a).front());
  }
  l.data_from = k;
  return l;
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
bool profile_loop(const std::vector<std::string>& lines, std::size_t& at, Profile_Result& r) {
  const std::optional<Loop> loop = loop_of(lines, at, "_pd_");
  if (!loop) return bad_line("! The profile loop has no \"loop_\" line !", static_cast<int>(at) + 1);
  int x = -1;
  for (const char* name : {"_pd_proc_2theta_corrected", "_pd_meas_time_of_flight"})
    x = std::max(x, loop->column(name));
  int obs = -1;
  for (const char* name : {"_pd_proc_intensity_total", "_pd_meas_intensity_total"})
    obs = std::max(obs, loop->column(name));
  const int calc = loop->column("_pd_calc_intensity_total"), d = loop->column("_pd_proc_d_spacing");
  if (x < 0 || obs < 0 || calc < 0)
    return bad_line("! The profile loop has no abscissa, observed or calculated intensity column !",
                    static_cast<int>(at) + 1);
  for (int s = 0; s < 3; ++s) r.curve[static_cast<std::size_t>(s)] = {};
  r.d_spacings.clear();
  std::size_t k = loop->data_from;
  for (; k < lines.size(); ++k) {
    const std::string a = adjusted(lines[k]);
    if (a.empty()) {
      if (r.curve[0].x.empty()) continue;
      break;
    }
    if (begins(a, "_pd_proc_number_of_points") || begins(a, "_pd_meas_number_of_points") || begins(a, "_") ||
        begins(a, "loop_") || begins(a, "data_") || begins(a, "#"))
      break;
    const std::vector<std::string> t = tokens(a);
    if (std::find(t.begin(), t.end(), ".") != t.end()) continue;
    if (static_cast<int>(t.size()) < static_cast<int>(loop->names.size()))
      return bad_line("Error reading X, Yobs and Ycalc data in CIF file", static_cast<int>(k) + 1);
    const std::optional<float> vx = cif_number(t[static_cast<std::size_t>(x)]),
                               vo = cif_number(t[static_cast<std::size_t>(obs)]),
                               vc = cif_number(t[static_cast<std::size_t>(calc)]);
    std::optional<float> vd = 0.0f;
    if (d >= 0) vd = cif_number(t[static_cast<std::size_t>(d)]);
    if (!vx || !vo || !vc || !vd)
      return bad_line("Error reading X, Yobs and Ycalc data in CIF file", static_cast<int>(k) + 1);
    r.curve[0].x.push_back(*vx);
    r.curve[0].y.push_back(*vo);
    r.curve[1].y.push_back(*vc);
    if (d >= 0) r.d_spacings.push_back(*vd);
  }
  // The reading goes on after the points, never before the name that
  // started them (a loop whose names stop short of it holds no points).
  at = std::max(at, k == 0 ? std::size_t{0} : k - 1);
  r.curve[1].x = r.curve[0].x;
  r.curve[2].x = r.curve[0].x;
  r.curve[2].y.assign(r.curve[0].x.size(), 0.0f);
  return true;
}

// The reflection loop whose d-spacing column is named on line `at`.
bool reflection_loop(const std::vector<std::string>& lines, std::size_t at, Profile_Result& r) {
  const std::optional<Loop> loop = loop_of(lines, at, "_");
  if (!loop) return bad_line("! The reflection loop has no \"loop_\" line !", static_cast<int>(at) + 1);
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
  for (std::size_t n = loop->data_from; n < lines.size(); ++n) {
    const std::string a = adjusted(lines[n]);
    if (a.empty() || begins(a, "_reflns_number_total") || begins(a, "_") || begins(a, "loop_") ||
        begins(a, "data_") || begins(a, "#"))
      break;
    const std::vector<std::string> t = tokens(a);
    if (std::find(t.begin(), t.end(), ".") != t.end()) continue;
    const int line = static_cast<int>(n) + 1;
    if (t.size() < loop->names.size()) return bad_line("Error reading reflections in CIF file", line);
    const auto value = [&t](int c) { return c < 0 ? std::optional<float>(0.0f) : cif_number(t[static_cast<std::size_t>(c)]); };
    const std::optional<float> vh = value(h), vk = value(k), vl = value(l), vd = value(d), vf2o = value(f2o),
                               vf2c = value(f2c), vfph = value(fph);
    std::optional<float> vp = phase < 0 ? std::optional<float>(1.0f) : value(phase);
    if (!vh || !vk || !vl || !vd || !vf2o || !vf2c || !vfph || !vp || *vp < 1.0f || *vp > 16.0f)
      return bad_line("Error reading reflections in CIF file", line);
    reflection_t e;
    if (t[static_cast<std::size_t>(h)].find('.') == std::string::npos) {
      e.h = static_cast<int>(*vh);
      e.k = static_cast<int>(*vk);
      e.l = static_cast<int>(*vl);
      e.hkl = hkl_text(e.h, e.k, e.l, 4);
    } else {
      e.hkl = "(";
      for (float v : {*vh, *vk, *vl}) e.hkl += std::string(rt::fmt("(F7.2)", v));
      e.hkl += ")";
    }
    e.i_phase = static_cast<int>(*vp);
    e.F2_obs = *vf2o;
    e.F2_calc = *vf2c;
    e.F_phase = *vfph;
    float position = *vd;
    if (r.space != 1) {
      if (std::abs(*vd) > eps) sin_theta = *r.lambda1 / (2.0f * *vd);
      position = bragg_get_2theta(sin_theta);
    }
    r.refl.push_back(e);
    r.curve[3].x.push_back(position);
    r.curve[3].y.push_back(0.0f);
    r.nphase = std::max(r.nphase, e.i_phase);
  }
  return true;
}

}  // namespace

int cif_patterns(const std::vector<std::string>& lines, std::size_t& start) {
  start = 0;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const std::string a = adjusted(lines[k]);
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
  r.nphase = 1;
  r.slots = 4;
  for (std::size_t at = start; at < lines.size(); ++at) {
    const std::string a = adjusted(lines[at]);
    if (a.empty()) continue;
    const std::vector<std::string> t = tokens(a);
    if (t.empty()) continue;  // a line of quotes only
    const std::string word = t.front();
    // The next data block once the pattern asked is read: a pattern
    // without a reflection loop ends there.
    if (profiles >= index && word.rfind("data_", 0) == 0) break;
    if (word == "_pd_block_id") {
      const std::optional<std::string> v = item_value(lines, at);
      if (!v) return bad_line("Error reading CIF file: _pd_block_id", static_cast<int>(at) + 2);
      r.title = *v;
      block = true;
    } else if (word == "_diffrn_radiation_wavelength") {
      const std::optional<std::string> v = item_value(lines, at);
      const std::optional<float> w = v ? cif_number(tokens(*v).empty() ? "" : tokens(*v).front()) : std::nullopt;
      if (!w) return bad_line("Error reading CIF file: _diffrn_radiation_walength", static_cast<int>(at) + 1);
      r.lambda1 = *w;
    } else if (word == "_pd_proc_2theta_corrected") {
      r.space = 0;
    } else if (word == "_pd_meas_time_of_flight" || word == "_pd_proc_d_spacing") {
      r.space = 1;
    } else if (word == "_pd_calc_intensity_total") {
      ++profiles;
      if (!profile_loop(lines, at, r)) return false;
    } else if (word == "_refln_d_spacing") {
      // The loop that ends a pattern: the one of the pattern asked.
      if (profiles >= index) {
        if (!reflection_loop(lines, at, r)) return false;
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
