/*
 * Reads a resolution file line by line into the shared record irffit_info, which is cleared first.
 * The first line is the title and may carry the ireso number, which later decides how many values
 * a D2TOF line needs. Each further line is recognised by its keyword, or failing that by how many
 * numbers it holds. Values are parsed into copies and stored only when the whole group is
 * readable, and a found flag then tells the dialogs which groups they can use.
 */
#include "curvix/model/peak_fit/peak_fit_irf.h"

#include <fstream>
#include <string_view>
#include <vector>

#include "curvix/model/state/hooks.h"
#include "library/math/string_utilities.h"
#include "platform/runtime/array.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"

namespace crv {

namespace {

namespace su = klvr_string_utilities;

// Columns count from 1, as in the file layout; a line that ends before the column gives an empty
// string, which read_reals refuses.
std::string from_column(const std::string& line, std::size_t column) {
  return line.size() >= column ? line.substr(column - 1) : std::string();
}

// Reads the n reals of the rest of the line; true when all were read.
template <std::size_t N>
bool read_reals(const std::string& rest, std::array<float, N>& out, std::size_t n = N) {
  // Reading goes into a copy, so a failed line leaves out as it was. When n is below N, the
  // elements past n keep their earlier values.
  std::array<float, N> v = out;
  rt::InList items;
  for (std::size_t k = 0; k < n; ++k) items.add(&v[k]);
  // A blank rest is refused before the list read is tried.
  if (rest.find_first_not_of(' ') == std::string::npos) return false;
  if (rt::list_read(rest, items) != 0 || !rt::all_finite(items)) return false;
  out = v;
  return true;
}

bool read_real(const std::string& rest, float& out) {
  std::array<float, 1> v{out};
  if (!read_reals(rest, v)) return false;
  out = v[0];
  return true;
}

// The first word of the text, upper-cased, cut to four characters.
std::string word4(const std::string& text) {
  std::string t = text;
  std::string word(4, ' ');
  su::cutst(t, nullptr, &word);
  return std::string(rt::trim(su::u_case(word)));
}

// The numbers of a line through the library's scanner.
int scan_numbers(const std::string& line, std::array<float, 12>& out) {
  std::array<float, 12> reals{};
  std::array<int32_t, 12> ints{};
  int count = 0;
  su::getnum(line, rt::View1<float>(reals.data(), 12), rt::View1<int32_t>(ints.data(), 12), count);
  out = reals;
  return count;
}

}  // namespace

void Read_Fit_IRF(const std::string& name, int& status) {
  IrfFit_Info& r = irffit_info;
  // Clearing before the file is opened means that a failed reading leaves an empty record, not the
  // values of the previous file.
  r = IrfFit_Info{};
  status = 0;
  const std::string file = std::string(rt::trim(name)) + ".irf";
  // Binary mode keeps line ends as they are in the file; the carriage return of a DOS line is
  // removed by hand after each getline.
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    show_error("Error when openning the IRF File: " + file);
    status = 1;
    return;
  }
  std::string line;
  if (!std::getline(in, line)) {
    show_error("Error reading IRF File: " + file);
    status = 1;
    return;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  r.title = line.substr(0, 150);
  // Only the lower-case word is looked for. The word itself is cut off and the remainder must hold
  // exactly one number: a title ending in "ireso 6" sets 6, while a second number after it leaves
  // ireso at 0.
  if (const std::size_t at = r.title.find("ireso"); at != std::string::npos) {
    std::string rest = r.title.substr(at);
    su::cutst(rest);
    std::array<float, 12> v{};
    if (scan_numbers(rest, v) == 1) r.ireso = static_cast<int>(v[0]);
  }
  std::vector<int> ignored;
  int lineno = 1;
  while (std::getline(in, line)) {
    ++lineno;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line = line.substr(0, 150);
    if (line.empty() || line[0] == '!' || line[0] == '#') continue;
    // The keyword ends at the first blank within five columns, so "WAVE 1.54" gives WAVE. A line
    // starting with a blank gives an empty key and goes on to the number count at the end of the
    // chain.
    std::string key = line.substr(0, 5);
    if (const std::size_t b = key.find(' '); b != std::string::npos) key.resize(b);
    key = su::u_case(key);
    // Values start right after the keyword: column 5 follows a four-letter keyword, column 6 a
    // five-letter one.
    const std::string r5 = from_column(line, 5), r6 = from_column(line, 6);
    // A flag is only ever raised here. If a keyword occurs twice and the second line is
    // unreadable, the values and flag of the first remain.
    const auto flag = [&r](Irf_Found f, bool ok) {
      if (ok) r.found[f] = 1;
    };
    if (key == "JOBT") {
      static const char* const jobs[] = {"XR", "XRC", "NEUT", "NEUC", "TOF", "TOFC"};
      // The job code is the position in the table plus one, so NEUT gives 3; an unknown word
      // leaves job unchanged.
      const std::string w = word4(r5);
      for (int k = 0; k < 6; ++k)
        if (w == jobs[k]) r.job = k + 1;
      flag(irf_jobt, r.job != 0);
    } else if (key == "PROF") {
      int npr = 0;
      // The integer and the three reals go through locals, so the profile number is never stored
      // without its parameters.
      std::array<float, 3> v = r.prof;
      rt::InList items(&npr, &v[0], &v[1], &v[2]);
      if (rt::list_read(r5, items) == 0 && rt::all_finite(items)) {
        r.profile = npr;
        r.prof = v;
        r.found[irf_prof] = 1;
      }
    } else if (key == "GEOM") {
      static const char* const geoms[] = {"BRAG", "DEBY", "SYNC", "PSD", "TRMB", "TRMF"};
      const std::string w = word4(r5);
      for (int k = 0; k < 6; ++k)
        if (w == geoms[k]) r.geometry = k + 1;
      // The value follows the geometry word: in "GEOM SYNC 0.95" the word fills columns 6 to 9 and
      // the number starts at 11, while the shorter PSD lets it start at 10.
      if (w == "SYNC" || w == "TRMB") read_real(from_column(line, 11), r.geom_value);
      if (w == "PSD") read_real(from_column(line, 10), r.geom_value);
      r.found[irf_geom] = 1;
    } else if (key == "THRG") {
      // THRG and TOFRG fill the same range array; their separate flags tell which was read, and if
      // a file has both the later one supplies the values.
      flag(irf_thrg, read_reals(r5, r.range));
    } else if (key == "TOFRG") {
      flag(irf_tofrg, read_reals(r6, r.range));
    } else if (key == "WAVE") {
      flag(irf_wave, read_reals(r5, r.wave));
    } else if (key == "SIGMA") {
      flag(irf_sigma, read_reals(r6, r.sigma));
    } else if (key == "GAMMA") {
      flag(irf_gamma, read_reals(r6, r.gamma));
    } else if (key == "ASYM") {
      flag(irf_asym, read_reals(r5, r.asym));
    } else if (key == "CTHM") {
      flag(irf_cthm, read_real(r5, r.cthm));
    } else if (key == "RKK") {
      flag(irf_rkk, read_real(from_column(line, 4), r.rkk));
    } else if (key == "TWOTH") {
      flag(irf_twoth, read_real(r6, r.twoth));
    } else if (key == "D2TOT") {
      flag(irf_d2tot, read_reals(r6, r.d2tot));
    } else if (key == "ALFBE") {
      flag(irf_alfbe, read_reals(r6, r.alfbe));
    } else if (key == "ALFBT") {
      flag(irf_alfbt, read_reals(r6, r.alfbt));
    } else if (key == "D2TOF") {
      // The count depends on the title's ireso: two numbers are required for 6, otherwise one, and
      // the second element is then not touched.
      flag(irf_d2tof, read_reals(r6, r.d2tof, r.ireso == 6 ? 2 : 1));
    } else {
      std::array<float, 12> v{};
      // Lines without a known keyword are sorted by their count of numbers: 1, 3 or 6 are kept,
      // other counts are passed over without a message.
      const int n = scan_numbers(line, v);
      if (n == 1) {
        r.single = static_cast<int>(v[0]);
      } else if (n == 3) {
        if (r.nthree < max_irf_three) {
          r.three[r.nthree++] = {v[0], v[1], v[2]};
        } else {
          ignored.push_back(lineno);
        }
      } else if (n == 6) {
        if (r.nsix < 2) {
          // The storage is by position first: six[2] holds the third number of both lines side by
          // side.
          for (int k = 0; k < 6; ++k) r.six[k][r.nsix] = v[k];
          ++r.nsix;
          r.found[irf_six] = 1;
        } else {
          ignored.push_back(lineno);
        }
      }
    }
  }
  if (!ignored.empty()) {
    std::string text = "IRF File " + file + ": line " + std::to_string(ignored.front());
    if (ignored.size() > 1) text += " and " + std::to_string(ignored.size() - 1) + " more";
    text += " ignored (room for two six-number and 60 three-number lines)";
    show_error(text);
  }
}

}  // namespace crv
