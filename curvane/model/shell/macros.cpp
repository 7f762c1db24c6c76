/*
 * Cuts up, reads and formats small pieces of text, and keeps zoom windows within the data. The
 * number parsers share private helpers: left_adjusted and first_word cut the text, read_free
 * converts it, and failure comes back as an empty optional. The stream readers go on from the
 * stream's current position, so repeated calls walk through a file. Some functions also work on
 * shared state: nombre_de_colonnes and gestion_des_erreurs set Lecture_ok, and test_min_max takes
 * its limits from the current data ranges.
 */
#include "curvane/model/shell/macros.h"

#include <cmath>
#include <cstdlib>

#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/log_file.h"
#include "platform/runtime/file_code.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"

namespace curvane {

namespace {

bool blank_or_end(char c) { return c == ' ' || c == '\t'; }

// Drops a final carriage return too, so lines of files with CR LF endings compare like the others.
std::string left_adjusted(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && blank_or_end(s[i])) ++i;
  std::string r(s.substr(i));
  while (!r.empty() && (blank_or_end(r.back()) || r.back() == '\r' || r.back() == '\n')) r.pop_back();
  return r;
}

// The first blank-separated word of s (empty when none).
std::string first_word(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && blank_or_end(s[i])) ++i;
  std::size_t j = i;
  while (j < s.size() && !blank_or_end(s[j])) ++j;
  return std::string(s.substr(i, j - i));
}

// Reads into a local first, so value is untouched when the text is blank, unreadable or not
// finite.
template <class T>
bool read_free(std::string_view text, T& value) {
  if (rt::trim(text).empty()) return false;
  T v{};
  rt::InList items(&v);
  if (rt::list_read(text, items) != 0 || !rt::all_finite(items)) return false;
  value = v;
  return true;
}

}  // namespace

std::string l_case(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

std::string u_case(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

std::string replace_car(std::string_view s, std::string_view old, std::string_view new_text) {
  std::string r;
  // An empty old would match at every position without moving i, and the loop would never end.
  if (old.empty()) return std::string(s);
  std::size_t i = 0;
  while (i < s.size()) {
    if (s.substr(i, old.size()) == old) {
      // The scan goes on after the replaced piece, so an old inside new_text is not replaced
      // again.
      r += new_text;
      i += old.size();
    } else {
      r += s[i++];
    }
  }
  return r;
}

int nombre_de_colonnes(std::string_view line_in) {
  int n = 1;
  const std::string line = left_adjusted(line_in);
  if (line.empty()) {
    Lecture_ok = false;
    return n;
  }
  // Counting starts at the closing quote, which stands for the whole label: for "a b" 1 2 with the
  // label quoted, n starts at 1 and the two numbers make it 3.
  const std::size_t quote = line.rfind('"');
  const std::size_t start = quote == std::string::npos ? 0 : quote;
  for (std::size_t j = start; j < line.size(); ++j)
    if (!blank_or_end(line[j]) && j != 0 && blank_or_end(line[j - 1])) ++n;
  if (file_type.UXD || PAN_file.XRDML) {
    Lecture_ok = true;
    return n;
  }
  // Only a whole word counts as -NaN. Apostrophes become blanks, so a value between them is still
  // recognised, while "1,-NaN" stays one word and passes.
  const std::string copy = replace_car(replace_car(line_in, ",", "_"), "'", " ");
  std::size_t pos = 0;
  for (int k = 1; k <= n; ++k) {
    while (pos < copy.size() && blank_or_end(copy[pos])) ++pos;
    std::size_t end = pos;
    while (end < copy.size() && !blank_or_end(copy[end])) ++end;
    if (copy.substr(pos, end - pos) == "-NaN") {
      message_box(" ==> Error reading: string " + rt::fmt("(I2)", k) + " is -NaN !!", "Curvane WARNING:");
      Lecture_ok = false;
      return n;
    }
    Lecture_ok = true;
    pos = end;
  }
  return n;
}

std::optional<std::string> get_texte(std::istream& in) {
  std::string raw;
  while (std::getline(in, raw)) {
    std::string line = left_adjusted(raw);
    // A blank line is returned as an empty string; only an empty optional means the end of the
    // stream.
    if (line.empty() || line[0] != '!') return line;
  }
  return std::nullopt;
}

Search_Result recherche(std::istream& in, std::string_view keyword) {
  Search_Result r;
  const std::string key(rt::trim(l_case(left_adjusted(keyword))));
  std::string raw;
  while (std::getline(in, raw)) {
    std::string line = l_case(left_adjusted(raw));
    if (line.find(key) == std::string::npos) continue;
    // A comment line holding the keyword also ends the search: found stays false but line is
    // filled, and the stream stands after it, so a further call can go on. At the end of the
    // stream line is empty.
    r.found = !(line[0] == '!' || line[0] == '#');
    r.line = std::move(line);
    return r;
  }
  return r;
}

Name_Directory get_name_directory(std::string_view path_in) {
  const std::string_view path = rt::trim(path_in);
  const std::string_view name = rt::file_name_part(path);
  // The folder is what precedes the name, so dir + name gives the trimmed path back.
  return {std::string(name), std::string(path.substr(0, path.size() - name.size()))};
}

std::string test_extension(std::string_view name, std::string_view ext) {
  std::string r(rt::trim(name));
  // The extension is added as given and must bring its own dot: "data/run" with ".dat" becomes
  // "data/run.dat", while "run.1" stays.
  if (rt::file_name_dot(r, rt::Dot::last) == 0) r += rt::trim(ext);
  return r;
}

void test_min_max(float& x1, float& x2, float& y1, float& y2) {
  auto keep = [](float& a, float& b, float lo, float hi) {
    // Both ends must lie beyond the same limit; a window that overlaps the data in part is kept as
    // it is.
    if ((a < lo && b < lo) || (a > hi && b > hi)) {
      a = lo;
      b = hi;
    }
    // Tested after the replacement, so a data range of no width is widened as well. 20 and 20
    // become 19 and 21; -20 and -20 become -21 and -19.
    if (std::fabs(b - a) < 1.0e-4f) {
      if (a > -1.0e-4f && a < 1.0e-4f && b > -1.0e-4f && b < 1.0e-4f) {
        a -= 1.0f;
        b += 1.0f;
      } else {
        // 5 % of each value away from the other: the window keeps its
        // order for negative values too.
        a -= 0.05f * std::fabs(a);
        b += 0.05f * std::fabs(b);
      }
    }
  };
  keep(x1, x2, Xmini, Xmaxi);
  keep(y1, y2, Ymini, Ymaxi);
}

std::optional<int> decode_rgb_color(std::string_view text) {
  // Red lies between "(" and the first comma, green between the two commas, blue between the last
  // comma and ")". Equal comma positions mean that there is only one comma.
  const std::size_t p = text.find('('), c1 = text.find(','), c2 = text.rfind(','), q = text.find(')');
  if (p == std::string_view::npos || c1 == std::string_view::npos || q == std::string_view::npos || c1 == c2 ||
      !(p < c1 && c2 < q))
    return std::nullopt;
  int r = 0, g = 0, b = 0;
  if (!read_free(text.substr(p + 1, c1 - p - 1), r) || !read_free(text.substr(c1 + 1, c2 - c1 - 1), g) ||
      !read_free(text.substr(c2 + 1, q - c2 - 1), b))
    return std::nullopt;
  // A component outside 0..255 is no colour (and would overflow the sum).
  for (int c : {r, g, b})
    if (c < 0 || c > 255) return std::nullopt;
  // RGB(255,128,0) gives 255 + 32768 + 0 = 33023.
  return r + 256 * g + 65536 * b;
}

std::string get_rgb_color(int colour) {
  // Undoes the sum from the highest part down: 33023 gives b = 0, g = 128 and r = 255.
  const int b = colour / 65536;
  const int g = (colour - 65536 * b) / 256;
  const int r = colour - 65536 * b - 256 * g;
  return "RGB(" + rt::fmt("(I3,A,I3,A,I3)", r, ",", g, ",", b) + ")";
}

int determ_format(float x, int p) {
  if (!std::isfinite(x)) return 0;
  const float ax = std::fabs(x);
  const float f = ax - std::trunc(ax);
  // The fraction becomes an integer of p decimals whose final zeros are then dropped: 0.25 at p =
  // 8 gives 25000000, six zeros, so 2 decimals.
  const long k = std::lround(f * std::pow(10.0f, static_cast<float>(p)));
  if (k == 0) return 0;
  const std::string digits = std::to_string(k);
  // A fraction that rounds up to one has p + 1 digits: 0.9999 at p = 3 gives 1000, and the answer
  // is 3.
  if (static_cast<int>(digits.size()) > p) return p;  // the field would be full of asterisks
  int zeros = 0;
  for (auto it = digits.rbegin(); it != digits.rend() && *it == '0'; ++it) ++zeros;
  return p - zeros;
}

std::optional<Value_Esd> get_value_esd(std::string_view text_in) {
  const std::string text = left_adjusted(text_in);
  Value_Esd r;
  const std::size_t i = text.find('(');
  if (i == std::string::npos) {
    if (!read_free(first_word(text), r.value)) return std::nullopt;
    return r;
  }
  std::size_t j = text.find(')');
  // A missing ")" is tolerated: the deviation then runs to the end of the text.
  if (j == std::string::npos || j < i) j = text.size();
  const std::string v = first_word(std::string_view(text).substr(0, i));
  const std::string e = first_word(std::string_view(text).substr(i + 1, j - i - 1));
  if (!read_free(v, r.value)) return std::nullopt;
  if (e.empty()) return r;
  const std::size_t dot = v.find('.');
  // The deviation counts in units of the value's last decimal: 12.50(13) has m = 2 and gives 0.13,
  // while 150(3) has m = 0 and gives 3.
  const int m = dot == std::string::npos ? 0 : static_cast<int>(v.size() - dot - 1);
  float digits = 0.0f;
  // An unreadable deviation rejects the whole text, even though the value was read.
  if (!read_free(e, digits)) return std::nullopt;
  r.esd = digits * std::pow(10.0f, static_cast<float>(-m));
  return r;
}

void gestion_des_erreurs(std::string_view file, std::optional<std::string_view> message) {
  // ier is shared, so it must still hold the status of the read being reported when this is
  // called.
  if (ier <= 0) {
    Lecture_ok = true;
    return;
  }
  Lecture_ok = false;
  const std::string name(rt::trim(file));
  if (message) {
    message_box(rt::trim(*message), "Curvane message: ERROR in file " + name);
  } else {
    message_box("! Problem !", "Curvane message:" + name);
  }
  if (log_file) {
    if (message)
      write_log_file(" => ERROR in file  : " + name + " : " + std::string(rt::trim(*message)));
    else
      write_log_file(" => ! Problem !");
    write_log_file(" ");
  }
}

}  // namespace curvane
