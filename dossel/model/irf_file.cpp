// The editor's writer and reader of instrumental resolution files.
#include "dossel/model/irf_file.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "library/math/string_utilities.h"
#include "platform/gui/fields.h"
#include "platform/runtime/files.h"
#include "platform/runtime/listio.h"
#include "refinement/patterns/resolution_file.h"

namespace dossel {

namespace {

namespace su = klvr_string_utilities;

constexpr std::size_t line_width = 150;

std::string rtrim(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\t' || s[n - 1] == '\r')) --n;
  return std::string(s.substr(0, n));
}

std::string ltrim(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  return std::string(s.substr(i));
}

std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// Fixed formats "(fW.D)" and "(iW)".
std::string f(double v, int w, int d) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%*.*f", w, d, v);
  return buf;
}
std::string i(int v, int w) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%*d", w, v);
  return buf;
}
// A value in (fW.D) with the decimals it needs past D (up to 10) for the
// refinement program, which reads single precision, to read it back as
// it is, and a blank before it where it fills its field: the digits typed
// or read are written again.
std::string kept(double v, int w, int d) {
  std::string text;
  for (int e = d; e <= 10; ++e) {
    text = f(v, w, e);
    if (static_cast<float>(std::strtod(text.c_str(), nullptr)) == static_cast<float>(v)) break;
  }
  if (static_cast<int>(text.size()) >= w && text.front() != ' ') text.insert(0, " ");
  return text;
}
template <std::size_t N>
std::string fs_of(const std::array<double, N>& v, int w, int d, std::size_t n = N) {
  std::string s;
  for (std::size_t k = 0; k < n; ++k) s += kept(v[k], w, d);
  return s;
}

// The words of a free-format record: blanks and commas separate them.
std::vector<std::string> items(std::string_view text) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : text) {
    if (c == ' ' || c == ',' || c == '\t') {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

// The text from column c (from 1) on.
std::string_view from_column(std::string_view line, std::size_t c) {
  return c - 1 < line.size() ? line.substr(c - 1) : std::string_view();
}

// The first n reals read free-format from the text ("0.8D0" is 0.8);
// false when fewer can be read or one is not finite.
template <std::size_t N>
bool read_reals(std::string_view text, std::array<double, N>& out, std::size_t n = N) {
  std::array<double, N> v{};
  rt::InList list;
  for (std::size_t k = 0; k < n; ++k) list.add(&v[k]);
  if (rt::list_read(text, list) != 0) return false;
  for (std::size_t k = 0; k < n; ++k)
    if (!std::isfinite(v[k])) return false;
  out = v;
  return true;
}
bool read_real(std::string_view text, double& out) {
  std::array<double, 1> v{};
  if (!read_reals(text, v)) return false;
  out = v[0];
  return true;
}

bool constant_wavelength(int ireso) { return ireso == -1 || (ireso >= 1 && ireso <= 3); }
bool time_of_flight(int ireso) { return ireso == 5 || ireso == 6; }

std::string in_file(std::string_view text, const std::string& file) { return std::string(text) + "\r\n(" + file + ")"; }

// The refusal of a Load for what the dialog does not edit.
std::string not_edited(const std::string& what, const std::string& where) {
  return "The resolution file holds " + what + ", which this dialog does not edit: it is left as it is\r\n(" + where +
         ")";
}

// Whether a line (after the title, no comment) is one a Save of the form
// of the kind writes back: the keywords of its page, and for a
// constant-wavelength file or a table its lines of numbers. Other kinds
// are not told apart here.
bool kept_by_the_form(int ireso, std::string_view key, std::string_view adj) {
  const auto one_of = [key](std::initializer_list<std::string_view> keys) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
  };
  const bool keyword = !adj.empty() && std::isalpha(static_cast<unsigned char>(adj[0]));
  if (constant_wavelength(ireso))
    return !keyword || one_of({"JOBT", "PROF", "WAVE", "RKK", "GEOM", "THRG", "CTHM", "ASYM"});
  if (time_of_flight(ireso))
    return keyword && one_of({"JOBT", "TWOTH", "TOFRG", "D2TOF", "SIGMA", "GAMMA", "D2TOT", "ALFBE", "ALFBT"});
  if (ireso == 4) return !keyword;
  return true;
}

}  // namespace

int ireso_of_line(std::string_view line) {
  const auto at = line.find("ireso");
  if (at == std::string_view::npos) return 0;
  std::string rest(line.substr(at));
  su::cutst(rest);
  std::array<float, 10> reals{};
  std::array<int32_t, 10> ints{};
  int count = 0;
  su::getnum(rest, rt::View1<float>(reals.data(), 10), rt::View1<int32_t>(ints.data(), 10), count);
  return count == 1 ? static_cast<int>(reals[0]) : 0;
}

std::string irf_first_line(std::string_view title, int ireso) {
  const std::string t = rtrim(title);
  const auto at = t.find("ireso");
  if (at == std::string::npos) return t + " ireso " + i(ireso, 4);
  // The word beginning with "ireso", then its number: the number is
  // rewritten, so the line announces the kind the file holds.
  std::size_t p = at;
  while (p < t.size() && t[p] != ' ') ++p;
  std::size_t q = p;
  while (q < t.size() && t[q] == ' ') ++q;
  std::size_t e = q;
  while (e < t.size() && t[e] != ' ') ++e;
  const bool has_number = e > q && gui::real_of_text(std::string_view(t).substr(q, e - q)).has_value();
  if (!has_number) return t.substr(0, p) + " " + std::to_string(ireso) + (p < t.size() ? t.substr(p) : "");
  return t.substr(0, q) + std::to_string(ireso) + t.substr(e);
}

std::string irf_template_lines(const Irf_Fields& x, std::vector<std::string>& out) {
  const int ireso = x.ireso;
  out.clear();
  // A ticked keyword: its comment line, then its line.
  const auto keyword = [&out](bool ticked, std::string_view comment, std::string line) {
    if (!ticked) return;
    out.emplace_back(comment);
    out.push_back(std::move(line));
  };
  out.push_back(irf_first_line(x.title, ireso));
  if ((constant_wavelength(ireso) || time_of_flight(ireso)) && x.jobt) {
    if (x.jobt_entry >= 1 && x.jobt_entry <= 6 && (x.jobt_entry >= 5) != time_of_flight(ireso))
      return "JOBT and IRESO are incompatibles!";
    out.push_back("!       JOBT");
    if (x.jobt_entry >= 1 && x.jobt_entry <= 6)
      out.push_back("JOBT " + std::string(irf_jobt_words[static_cast<std::size_t>(x.jobt_entry - 1)]));
  }
  if (constant_wavelength(ireso)) {
    if (x.prof) {
      const bool chosen = x.prof_entry >= 1 && x.prof_entry <= 13;
      const int code = chosen ? irf_profile_codes[static_cast<std::size_t>(x.prof_entry - 1)] : 0;
      const std::array<double, 3> shapes = x.prof_entry == 10 ? std::array<double, 3>{} : x.shapes;
      out.push_back("!      Profile      Shape_1     Shape_2     Shape_3");
      out.push_back("PROF " + i(code, 6) + "   " + fs_of(shapes, 12, 4));
    }
    keyword(x.wave, "!         Lambda_1    Lambda_2    Ratio", "WAVE " + fs_of(x.wavelengths, 12, 4));
    // RKK and a GEOM SYNC value both give the polarisation, the later
    // line holding: the order of the file read is kept.
    keyword(x.rkk && x.rkk_first, "!     Polarization factor", "RKK " + kept(x.rkk_value, 12, 4));
    if (x.geom) {
      out.push_back("!   Geometry Type");
      if (x.geom_entry >= 1 && x.geom_entry <= 6) {
        const std::string word(irf_geom_words[static_cast<std::size_t>(x.geom_entry - 1)]);
        const bool valued = x.geom_entry == 3 || x.geom_entry == 4 || x.geom_entry == 6;
        out.push_back("GEOM " + word + (valued && x.geom_numbered ? " " + kept(x.geom_value, 12, 4) : ""));
      }
    }
    keyword(x.thrg, "!         Th_min       Step        Th_max", "THRG " + fs_of(x.range, 12, 4));
    keyword(x.cthm, "!       Cos(TwoThetaMonochromator)^2", "CTHM " + kept(x.cthm_value, 12, 4));
    keyword(x.rkk && !x.rkk_first, "!     Polarization factor", "RKK " + kept(x.rkk_value, 12, 4));
    keyword(x.asym, "!         S_L         S_D", "ASYM " + fs_of(x.asymmetry, 12, 4));
    if (x.uvw) {
      out.push_back(ireso == -1 ? "!    U-inst      V-inst      W-inst      Eta-inst   X-inst"
                                : "!    U-inst      V-inst      W-inst      X-inst     Y-inst     Z-inst");
      const int rows = x.uvw_rows >= 2 ? 2 : 1;
      for (int r = 0; r < rows; ++r) out.push_back(fs_of(x.uvw_values[static_cast<std::size_t>(r)], 12, 5));
    }
  } else if (time_of_flight(ireso)) {
    keyword(x.twoth, "!     TwoThetaBank", "TWOTH " + kept(x.twoth_value, 14, 5));
    keyword(x.tofrg, "!         Tof_min       Step        Tof_max", "TOFRG " + fs_of(x.tof_range, 12, 4));
    const bool zero = ireso == 5 && x.d2tof_zero;
    keyword(x.d2tof,
            ireso == 5 ? (zero ? "!      Dtt1_i         Dtt2_i        Zero_i" : "!      Dtt1_i         Dtt2_i")
                       : "!      Dtt1_i",
            "D2TOF " + fs_of(x.dtt, 14, 5, ireso == 5 ? 2 : 1) + (zero ? kept(x.zero_i, 14, 5) : ""));
    keyword(x.sigma, "!      Sig2_i        Sig1_i        Sig0_i", "SIGMA " + fs_of(x.sigmas, 14, 5));
    keyword(x.gamma, "!      Gamma2_i      Gamma1_i      Gamma0_i", "GAMMA " + fs_of(x.gammas, 14, 5));
    keyword(x.d2tot, "!      Dtt1t_i       Dtt2t_i       Xcross_i      Wcross_i", "D2TOT " + fs_of(x.dtt_t, 14, 5));
    keyword(x.alfbe, "!      Alpha0_i      Beta0_i       Alfa1_i       Beta1_i", "ALFBE " + fs_of(x.alpha_beta, 14, 5));
    keyword(x.alfbt, "!      Alpha0t_i     Beta0t_i      Alfa1t_i      Beta1t_i",
            "ALFBT " + fs_of(x.alpha_beta_t, 14, 5));
  } else if (ireso == 4) {
    const int n = x.points < 0 ? 0 : (x.points > irf_max_points ? irf_max_points : x.points);
    out.push_back("!   Points");
    out.push_back(i(x.points > 0 ? n : x.points, 4));
    out.push_back("!     2-Theta     Gaussian-HW   Lorentzian-HW");
    for (int k = 0; k < n; ++k) {
      const auto& p = x.table[static_cast<std::size_t>(k)];
      out.push_back(kept(p[0], 15, 4) + kept(p[1], 15, 6) + kept(p[2], 15, 6));
    }
  }

  return {};
}

std::string write_irf_template(const std::string& name, const Irf_Fields& x) {
  std::vector<std::string> out;
  if (std::string why = irf_template_lines(x, out); !why.empty()) return why;
  const std::string file = name + ".irf";
  if (!rt::replace_file_lines(file, out)) return in_file("The IRF file cannot be created", file);
  return {};
}

namespace {

// What a line after the title carries: its keyword (as the template's
// reader takes it), or, for a line of numbers, how many it holds; empty
// for a comment or a blank line.
std::string line_key(std::string_view line) {
  const std::string adj = rtrim(ltrim(line.substr(0, std::min(line.size(), line_width))));
  if (adj.empty() || adj[0] == '!' || adj[0] == '#') return {};
  std::array<float, 10> v{};
  std::array<int32_t, 10> iv{};
  int count = 0;
  std::string key = adj.substr(0, 5);
  key = upper(key.substr(0, key.find(' ')));
  if (std::isalpha(static_cast<unsigned char>(key[0]))) {
    // The numbers after the keyword count: a D2TOF line of three values
    // is not carried by one of two.
    std::string rest =
        adj.substr(std::min(adj.size(), adj.find(' ') == std::string::npos ? adj.size() : adj.find(' ')));
    int numbers = 0;
    for (const std::string& w : items(rest))
      if (gui::real_of_text(w).has_value()) ++numbers;
    // A GEOM line's number as the refinement program finds it ("PSD55.0"
    // holds one).
    if (key == "GEOM")
      numbers = tessaro::resolution_geom_line(adj).number == tessaro::Resolution_Geom::Number::read ? 1 : 0;
    return key + " " + std::to_string(numbers);
  }
  su::getnum(adj, rt::View1<float>(v.data(), 10), rt::View1<int32_t>(iv.data(), 10), count);
  return "numbers " + std::to_string(count);
}

}  // namespace

std::vector<std::string> irf_lines_dropped(const std::string& file, const std::vector<std::string>& written) {
  std::vector<std::string> dropped;
  std::ifstream in(file, std::ios::binary);
  std::string line;
  if (!in || !std::getline(in, line)) return dropped;
  std::vector<std::string> left;  // the keys of the lines written, each taken once
  for (std::size_t k = 1; k < written.size(); ++k)
    if (std::string key = line_key(written[k]); !key.empty()) left.push_back(std::move(key));
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string key = line_key(line);
    if (key.empty()) continue;
    const auto kept = std::find(left.begin(), left.end(), key);
    if (kept != left.end()) left.erase(kept);
    else
      dropped.push_back(rtrim(line));
  }
  return dropped;
}

std::string read_irf_template(const std::string& name, int ireso, Irf_Fields& fields) {
  const std::string file = name + ".irf";
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return in_file("The IRF file cannot be opened", file);
  std::ifstream in(file, std::ios::binary);
  if (!in) return in_file("The IRF file cannot be opened", file);
  std::string line;
  if (!std::getline(in, line)) return in_file("Error reading IRF File! ", file);
  if (ireso < -1 || ireso > 6)
    return "The resolution file is of IRESO " + std::to_string(ireso) +
           (ireso == 8 ? " (a table of five columns)" : "") +
           ", which this dialog does not edit: it is left as it is\r\n(" + file + ", line 1)";
  Irf_Fields x;
  x.title = rtrim(ltrim(line.substr(0, std::min(line.size(), line_width))));
  x.ireso = ireso;
  int points_read = 0;
  for (int number_of_line = 2; std::getline(in, line); ++number_of_line) {
    su::blank_tabs(line);  // a tab is white space, as the refinement program reads it
    if (line.size() > line_width) line.resize(line_width);
    const std::string adj = rtrim(ltrim(line));
    if (adj.empty() || adj[0] == '!' || adj[0] == '#') continue;
    // The keyword in any case, as the refinement program takes it.
    const std::string key(tessaro::resolution_line_keyword(adj));
    const std::string where = file + ", line " + std::to_string(number_of_line);
    // A look-up table (LIST_SIG_GAM_ALF_BET_SHIFT n and its rows, LISTALFBET,
    // ...) is nothing the dialog shows: its rows are the table's, and a
    // Save would lose it. The file is left as it is.
    if (key.starts_with("LIST")) return not_edited("a look-up table (" + key + ")", where);
    // The refinement program reads a time-of-flight bank up to END: what
    // follows is another bank, which one form cannot show beside it.
    if (key == "END" && time_of_flight(ireso)) {
      for (++number_of_line; std::getline(in, line); ++number_of_line) {
        su::blank_tabs(line);
        if (line.size() > line_width) line.resize(line_width);
        const std::string next = rtrim(ltrim(line));
        if (!next.empty() && next[0] != '!' && next[0] != '#')
          return not_edited("a second bank (after END)", file + ", line " + std::to_string(number_of_line));
      }
      break;
    }
    // A keyword the form of this kind neither shows nor writes back (NPROF,
    // ZD2TOF, S2ENRG, ...), or a line of none, would be lost by a Save.
    if (!kept_by_the_form(ireso, key, adj))
      return not_edited(key.empty() ? "the line \"" + adj + "\"" : "the keyword " + key, where);
    // A keyword line whose values do not read is refused, as the refinement
    // program refuses it: never a value passed over.
    bool values_read = true;
    const auto at = [&](std::size_t c) { return from_column(adj, c); };
    if (key == "JOBT") {
      // The word as the refinement program reads it ("XRAY" is X-ray).
      const auto w = items(at(5));
      if (!w.empty()) {
        x.jobt = true;
        if (const int e = tessaro::resolution_jobt_word(w[0])) x.jobt_entry = e;
      }
    } else if (key == "PROF") {
      std::array<double, 4> w{};  // the profile's integer and the three shapes
      values_read = read_reals(at(5), w) && w[0] == std::floor(w[0]);
      if (values_read) {
        x.prof = true;
        x.prof_entry = 0;
        for (std::size_t k = 0; k < irf_profile_codes.size(); ++k)
          if (irf_profile_codes[k] == static_cast<int>(w[0])) x.prof_entry = static_cast<int>(k) + 1;
        x.shapes = {w[1], w[2], w[3]};
      }
    } else if (key == "THRG") {
      values_read = x.thrg = read_reals(at(5), x.range);
    } else if (key == "TOFRG") {
      values_read = x.tofrg = read_reals(at(6), x.range);
      if (x.tofrg) x.tof_range = x.range;
    } else if (key == "WAVE") {
      values_read = x.wave = read_reals(at(5), x.wavelengths);
    } else if (key == "GEOM") {
      // The word and its number as the refinement program reads them
      // ("geom debye-scherrer", "GEOM  PSD   55.0").
      x.geom = true;
      x.rkk_first = x.rkk;
      const tessaro::Resolution_Geom g = tessaro::resolution_geom_line(adj);
      x.geom_entry = g.kind;
      values_read = g.number != tessaro::Resolution_Geom::Number::refused;
      x.geom_numbered = g.number == tessaro::Resolution_Geom::Number::read;
      if (x.geom_numbered) x.geom_value = g.value;
    } else if (key == "CTHM") {
      values_read = x.cthm = read_real(at(5), x.cthm_value);
    } else if (key == "RKK") {
      values_read = x.rkk = read_real(at(4), x.rkk_value);
      x.rkk_first = x.rkk && !x.geom;
    } else if (key == "ASYM") {
      values_read = x.asym = read_reals(at(5), x.asymmetry);
    } else if (key == "D2TOF") {
      // Three values (Dtt1, Dtt2, Zero) or two for IRESO 5, as the
      // refinement program counts them.
      std::array<double, 3> w{};
      x.d2tof_zero = ireso == 5 && tessaro::count_words_with_separator(at(6)) == 3 && read_reals(at(6), w);
      if (x.d2tof_zero) {
        x.d2tof = true;
        x.dtt = {w[0], w[1]};
        x.zero_i = w[2];
      } else {
        values_read = x.d2tof = read_reals(at(6), x.dtt, ireso == 5 ? 2 : 1);
      }
    } else if (key == "TWOTH") {
      values_read = x.twoth = read_real(at(6), x.twoth_value);
    } else if (key == "D2TOT") {
      values_read = x.d2tot = read_reals(at(6), x.dtt_t);
    } else if (key == "SIGMA") {
      values_read = x.sigma = read_reals(at(6), x.sigmas);
    } else if (key == "GAMMA") {
      values_read = x.gamma = read_reals(at(6), x.gammas);
    } else if (key == "ALFBE") {
      values_read = x.alfbe = read_reals(at(6), x.alpha_beta);
    } else if (key == "ALFBT") {
      values_read = x.alfbt = read_reals(at(6), x.alpha_beta_t);
    } else {
      std::array<float, 10> v{};
      std::array<int32_t, 10> iv{};
      int count = 0;
      su::getnum(adj, rt::View1<float>(v.data(), 10), rt::View1<int32_t>(iv.data(), 10), count);
      // A keyword line of no other kind gives no number of the table or
      // of the U V W rows.
      if (std::isalpha(static_cast<unsigned char>(adj[0]))) continue;
      // A constant-wavelength file's line that is no keyword is its U V W
      // row: the refinement program refuses any other there.
      if (constant_wavelength(ireso) && count != 6)
        return "Six resolution parameters (U V W X Y Z) expected\r\n(" + where + ")";
      if (count == 1) {
        if (v[0] > irf_max_points)
          return "The table holds at most " + std::to_string(irf_max_points) + " points\r\n(" + where + ")";
        x.points = static_cast<int>(v[0]);
      } else if (count == 3) {
        if (points_read == irf_max_points)
          return "The table holds at most " + std::to_string(irf_max_points) + " points\r\n(" + where + ")";
        // The numbers as a list read takes them (to the last digit).
        std::array<double, 3> row{};
        if (!read_reals(adj, row)) row = {v[0], v[1], v[2]};
        x.table[static_cast<std::size_t>(points_read++)] = row;
      } else if (count == 6) {
        if (x.uvw_rows == irf_max_uvw_rows)
          return "At most " + std::to_string(irf_max_uvw_rows) + " U-V-W rows are read\r\n(" + where + ")";
        auto& row = x.uvw_values[static_cast<std::size_t>(x.uvw_rows++)];
        if (!read_reals(adj, row))
          for (std::size_t k = 0; k < 6; ++k) row[k] = v[k];
        x.uvw = true;
        // A constant-wavelength file ends at its U V W row, and the line
        // right after it when that is a second row: the refinement program
        // reads no further.
        if (constant_wavelength(ireso)) {
          if (x.uvw_rows == 1 && std::getline(in, line)) {
            su::blank_tabs(line);
            if (line.size() > line_width) line.resize(line_width);
            count = 0;
            su::getnum(rtrim(ltrim(line)), rt::View1<float>(v.data(), 10), rt::View1<int32_t>(iv.data(), 10), count);
            const std::string next = rtrim(ltrim(line));
            if (count == 6 && !next.empty() && next[0] != '!' && next[0] != '#' &&
                !std::isalpha(static_cast<unsigned char>(next[0]))) {
              auto& second = x.uvw_values[static_cast<std::size_t>(x.uvw_rows++)];
              if (!read_reals(next, second))
                for (std::size_t k = 0; k < 6; ++k) second[k] = v[k];
            }
          }
          break;
        }
      }
    }
    if (!values_read) return "The values of the " + key + " line cannot be read\r\n(" + where + ")";
  }
  fields = x;
  return {};
}

namespace {

// Opens the file and reads its first line; false, with the message naming
// the file, when it cannot be opened or holds no line.
bool open_at_first_line(const std::string& name, std::ifstream& in, std::string& first, std::string& message) {
  std::error_code ec;
  if (std::filesystem::is_regular_file(name, ec)) in.open(name, std::ios::binary);
  if (!in || !std::getline(in, first)) {
    message = in_file("The resolution file cannot be read", name);
    return false;
  }
  message.clear();
  return true;
}

}  // namespace

int irf_resolution_kind(const std::string& file, std::string* message) {
  const std::string name = rtrim(file);
  std::ifstream in;
  std::string line, why;
  const bool read = open_at_first_line(name, in, line, why);
  if (message) *message = why;
  return read ? ireso_of_line(line.substr(0, std::min(line.size(), line_width))) : 0;
}

int irf_pattern_kind(const std::string& file, std::optional<bool> time_of_flight, std::string& message) {
  const std::string name = rtrim(file);
  std::ifstream in;
  std::string first;
  if (!open_at_first_line(name, in, first, message)) return 0;
  if (!first.empty() && first.back() == '\r') first.pop_back();
  const int announced = ireso_of_line(first.substr(0, std::min(first.size(), line_width)));
  if (announced != 0) return announced;
  // Else the kind the refinement program's reader finds in the file.
  const bool either = !time_of_flight.has_value();
  if (either || !*time_of_flight)
    if (const int k = tessaro::resolution_file_kind(name, false)) return k;
  if (either || *time_of_flight)
    if (const int k = tessaro::resolution_file_kind(name, true)) return k;
  std::string holds = "U V W X Y Z line nor time-of-flight keyword";
  if (!either) holds = *time_of_flight ? "time-of-flight keyword" : "U V W X Y Z line";
  message = in_file("The first line of the resolution file announces no kind (\"ireso n\"), and the file holds no " +
                        holds + ": \"" + rtrim(first) + "\"",
                    name);
  return 0;
}

}  // namespace dossel
