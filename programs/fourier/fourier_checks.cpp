// Checks after the input file: completeness, the atoms file, the site
// occupancies, the reflections file, the s range and the FFT grid.
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "library/math/math_general.h"
#include "library/math/string_utilities.h"
#include "library/reflections/reflections_utilities.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/memory_guard.h"
#include "platform/runtime/units.h"
#include "programs/fourier/fourier.h"

namespace fourier {

namespace su = klvr_string_utilities;
namespace cs = klvr_crystallographic_symmetry;
namespace ru = klvr_reflections_utilities;

namespace {

// The smallest power of two >= n, at least 8; n above 2^20 stays.
// The reflections beyond are refused: no diffraction data reaches them.
constexpr float max_sin_theta_over_lambda = 5.0f;
constexpr float max_structure_factor = 1.0e9f;  // electrons (or fm): far beyond any crystal

int power_of_two(int n) {
  if (n > (1 << 20)) return n;
  int p = 8;
  while (p < n) p *= 2;
  return p;
}

void read_atoms_file() {
  state.atoms.n_atoms = 0;
  if (rt::open_old_readonly(lun_atoms, state.atoms_file) != 0) {
    fourier_error("Opening the ATM Data File: " + state.atoms_file);
    return;
  }
  state.reading_file = state.atoms_file;
  state.reading_line = 0;
  rt::Array1<float> reals(40);
  rt::Array1<int32_t> ints(40);
  for (;;) {
    std::string line;
    state.reading_line += 1;
    const int ios = rt::read_record(lun_atoms, line);
    if (ios < 0) break;
    if (ios > 0) {
      fourier_error("Reading the Atom File...");
      break;
    }
    if (line.size() > 80) line.resize(80);
    std::string rest = rt::ftext(80, std::string(rt::adjustl(line)));
    std::string word(150, ' ');
    int wlen = 0;
    su::cutst(rest, nullptr, &word, &wlen);
    const std::string label = word.substr(0, static_cast<std::size_t>(std::clamp(wlen, 0, 10)));
    int count = 0;
    su::getnum(label, reals, ints, count);
    if (label.empty() || count > 0) {
      fourier_error("Name of the atom not found");
      break;
    }
    su::getnum(rest, reals, ints, count);
    if (count < 3) {
      fourier_error("In coordinates of the atom");
      break;
    }
    add_fourier_atom(label, Vec3f(reals(1), reals(2), reals(3)), "You have exceeded the maximum number of atoms");
  }
  rt::close_unit(lun_atoms);
  if (!state.error) state.has_atoms = 1;
}

// The blank-separated words of a line, as getnum reads them (at most 40).
std::vector<std::string> line_words(std::string_view line) {
  rt::Array1<std::string> words(40, std::string(80, ' '));
  int n = 0;
  su::getword(line, words, n);
  std::vector<std::string> out;
  for (int i = 1; i <= std::min(n, 40); ++i) out.emplace_back(rt::trim(words(i)));
  return out;
}

// The number of numbers the line gives after its first word (0 when one of
// them is no number).
int numbers_after_first_word(const std::string& line) {
  std::string rest = line;
  su::cutst(rest);
  rt::Array1<float> reals(40);
  rt::Array1<int32_t> ints(40);
  int count = 0;
  su::getnum(rest, reals, ints, count);
  const int n = su::err_string ? 0 : count;
  su::init_err_string();
  return n;
}

// The first column in use that the line of numbers does not give as a
// number: one beyond the count getnum read (a word that is no number, as
// NaN, Inf, 1E999 or "?", stopped it, or the line ends before it), or a
// word without a digit ("." or "-.", which getnum reads as 0); none when
// every column in use holds a number.
std::optional<Column> unread_column(const std::vector<std::string>& words, int count) {
  const auto& col = state.columns;
  for (const Column c : {col_h, col_k, col_l, col_fo, col_fc, col_sigma, col_phase, col_a, col_b}) {
    const int k = col[c];
    if (k <= 0) continue;
    if (k > count || k > static_cast<int>(words.size())) return c;
    const std::string& w = words[static_cast<std::size_t>(k - 1)];
    if (std::none_of(w.begin(), w.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) return c;
  }
  return std::nullopt;
}

// The index columns of a line of numbers (count of them read) all hold
// whole numbers.
bool given_indices(int count, const rt::Array1<float>& reals, const rt::Array1<int32_t>& ints) {
  const auto& col = state.columns;
  for (const Column c : {col_h, col_k, col_l}) {
    const int k = col[c];
    if (k <= 0 || k > count || reals(k) != float(ints(k))) return false;
  }
  return true;
}

void read_reflections_file() {
  state.reflections.clear();
  if (!rt::file_exists(state.reflections_file) || rt::open_old_readonly(lun_reflections, state.reflections_file) != 0) {
    fourier_error("Opening the HKL - F's Data File: " + state.reflections_file);
    return;
  }
  state.reading_file = state.reflections_file;
  state.reading_line = 0;
  const auto& col = state.columns;
  rt::Array1<float> reals(40);
  rt::Array1<int32_t> ints(40);
  int counted = 0, short_lines = 0;
  for (;;) {
    std::string line;
    state.reading_line += 1;
    const int ios = rt::read_record(lun_reflections, line);
    if (ios < 0) break;
    if (ios > 0) {
      fourier_error("In the Reflections File");
      break;
    }
    if (line.size() > 80) line.resize(80);
    if (!line.empty() && (line[0] == '!' || line[0] == '#')) continue;
    counted += 1;
    if (counted > 5 && line.find("Phase") != std::string::npos) break;
    int count = 0;
    su::getnum(rt::ftext(80, line), reals, ints, count);
    // A line that begins with a number and holds a word that is no number,
    // holds five numbers or more, or gives whole numbers in its index
    // columns, is a reflection: each column in use must be a number of it
    // (NaN, 1E999 or a word had been read as 0 and the reflection used; a
    // line cut to four numbers had been passed over as a heading). Indices
    // 0 0 0 end the list however short their line. Other lines of fewer
    // than five numbers are headings.
    const bool indexed = given_indices(count, reals, ints);
    // A line whose first word is no number but whose other words are four
    // numbers or more begins like a reflection ("2x 0 0 84.6 ..."): one, with
    // an index that does not read (it had been passed over as a heading).
    const bool unread = su::err_string;
    const bool first_word_unread = count == 0 && unread && numbers_after_first_word(line) >= 4;
    const bool cut = count < 5 && !unread;
    if (indexed && cut && ints(col[col_h]) == 0 && ints(col[col_k]) == 0 && ints(col[col_l]) == 0) break;
    if ((count >= 1 && unread) || count >= 5 || indexed || first_word_unread) {
      const std::vector<std::string> words = line_words(line);
      if (const auto c = unread_column(words, count)) {
        const std::size_t k = static_cast<std::size_t>(col[*c]);
        const std::string what = k <= words.size() ? "\"" + words[k - 1] + "\"" : "nothing";
        if (indexed && k > words.size()) {
          fourier_error("The reflection (" + std::to_string(ints(col[col_h])) + "," + std::to_string(ints(col[col_k])) +
                        "," + std::to_string(ints(col[col_l])) + ") is cut short: nothing in column " +
                        std::to_string(k));
        } else if (*c == col_h || *c == col_k || *c == col_l) {
          fourier_error("A reflection has an index that is no number: " + what + " in column " + std::to_string(k));
        } else {
          const auto idx = [&](Column i) { return col[i] <= count ? std::to_string(ints(col[i])) : std::string("?"); };
          fourier_error("The reflection (" + idx(col_h) + "," + idx(col_k) + "," + idx(col_l) +
                        ") has a structure factor beyond 1e9 or no finite number: " + what + " in column " +
                        std::to_string(k));
        }
        break;
      }
    }
    if (count < 5 && !indexed) {
      short_lines += 1;
      if (short_lines > 3) {
        fourier_error("In the Reflections File...");
        break;
      }
      continue;
    }
    auto real_of = [&](Column c) { return col[c] > 0 && col[c] <= count ? reals(col[c]) : 0.0f; };
    auto int_of = [&](Column c) { return col[c] > 0 && col[c] <= count ? ints(col[c]) : 0; };
    Fourier_Reflection r;
    r.h = Vec3i(int_of(col_h), int_of(col_k), int_of(col_l));
    // An index is a whole number read as it is written (2147483648 wraps to
    // -2147483648 as an integer), and no reflection lies beyond sin(theta)/
    // lambda = 5 (d = 0.1 A): one far index would size the whole grid.
    bool whole = true;
    for (const Column c : {col_h, col_k, col_l})
      whole = whole && std::fabs(real_of(c)) < 1.0e7f && real_of(c) == float(int_of(c));
    if (!whole || !(ru::hs_i(r.h, state.cell) <= max_sin_theta_over_lambda)) {
      fourier_error("The reflection (" + std::to_string(r.h(1)) + "," + std::to_string(r.h(2)) + "," +
                    std::to_string(r.h(3)) + ") has an index beyond sin(theta)/lambda = 5");
      break;
    }
    if (r.h(1) == 0 && r.h(2) == 0 && r.h(3) == 0) break;
    r.fo = real_of(col_fo);
    r.fc = real_of(col_fc);
    r.sigma = real_of(col_sigma);
    r.phase = real_of(col_phase);
    r.a = real_of(col_a);
    r.b = real_of(col_b);
    // Structure factors beyond any crystal's (1e38) overflowed the density
    // sums: refused at their line.
    bool sized = true;
    for (const float v : {r.fo, r.fc, r.sigma, r.a, r.b}) sized = sized && std::fabs(v) <= max_structure_factor;
    if (!sized || !std::isfinite(r.phase)) {
      fourier_error("The reflection (" + std::to_string(r.h(1)) + "," + std::to_string(r.h(2)) + "," +
                    std::to_string(r.h(3)) + ") has a structure factor beyond 1e9 or no finite number");
      break;
    }
    if (col[col_fc] == 0 && !(r.a == 0.0f && r.b == 0.0f)) r.fc = std::sqrt(r.a * r.a + r.b * r.b);
    if (col[col_phase] == 0 && r.a != 0.0f) r.phase = klvr_math_general::atan2d_sp(r.b, r.a);
    if (state.msf) {
      r.phase = r.fo >= 0.0f ? 0.0f : 180.0f;
      r.fo = std::abs(r.fo);
      r.fc = r.fo;
    }
    if (static_cast<int>(state.reflections.size()) >= max_reflections) {
      fourier_note("You have more than " + std::to_string(max_reflections) + " reflections");
      break;
    }
    r.multiplicity = ru::hkl_multi(r.h, state.spg, false);
    r.s = ru::hs_i(r.h, state.cell);
    r.weight = 1.0f;
    r.phase = std::fmod(r.phase + 3600.0f, 360.0f);
    state.reflections.push_back(r);
  }
  rt::close_unit(lun_reflections);
}

}  // namespace

std::array<int, 3> fourier_grid(bool given, const std::array<int, 3>& grid, const std::array<int, 3>& index_max,
                                const Vec3f& cell_lengths, bool* modified) {
  std::array<int, 3> n{};
  bool fits = given;
  for (int i = 0; i < 3 && given; ++i) fits = fits && int64_t(grid[i]) > 2 * int64_t(index_max[i]);
  if (modified) *modified = given && !fits;
  for (int i = 0; i < 3; ++i) {
    if (fits) {
      n[i] = grid[i];
    } else {
      // In double and bounded: an edge of 1e19 A rounded beyond a long.
      n[i] = static_cast<int>(std::min(std::round(static_cast<double>(cell_lengths(i + 1)) / 0.25), double(INT32_MAX)));
      const int64_t least = 2 * int64_t(index_max[i]) + 1;
      if (n[i] < least) n[i] = int(std::min<int64_t>(least, INT32_MAX));
    }
    n[i] = power_of_two(n[i]);
  }
  return n;
}

void check_fourier_input() {
  state.error = false;
  if (!state.has_cell) {
    fourier_error("You must provide cell parameters");
    return;
  }
  if (!state.has_spg) {
    fourier_error("You must provide the symbol of the Space Group");
    return;
  }
  if (state.file_state == 2 || state.file_state == 3) {
    read_atoms_file();
    state.reading_file.clear();
    state.reading_line = 0;
    if (state.error) return;
  }
  for (int i = 1; i <= state.atoms.n_atoms; ++i) {
    auto& atom = state.atoms.atoms(i);
    atom.occupancy = cs::get_occ_site(atom.coords, state.spg);
  }
  if (!state.has_type) {
    fourier_error("You need give the type of Fourier synthesis");
    return;
  }
  if (state.mem) return;
  if (state.file_state == 0 || state.file_state == 2) {
    fourier_error("You must provide a Reflections File");
    return;
  }
  auto& col = state.columns;
  if (!state.has_form) {
    col = {1, 2, 3, 4, 5, 0, 6, 0, 0};
  } else if (col[col_h] == 0 || col[col_k] == 0 || col[col_l] == 0) {
    fourier_error("No defined HKL-index");
    return;
  }
  read_reflections_file();
  state.reading_file.clear();
  state.reading_line = 0;
  if (state.error) return;

  constexpr float huge = std::numeric_limits<float>::max();
  float dmin = huge, dmax = -huge;
  state.index_max = {0, 0, 0};
  state.index_min = {0, 0, 0};
  bool first = true;
  for (const auto& r : state.reflections) {
    for (int i = 0; i < 3; ++i) {
      state.index_max[i] = first ? r.h(i + 1) : std::max(state.index_max[i], r.h(i + 1));
      state.index_min[i] = first ? r.h(i + 1) : std::min(state.index_min[i], r.h(i + 1));
    }
    first = false;
    dmin = std::min(dmin, r.s);
    dmax = std::max(dmax, r.s);
  }
  // A limit that the input did not give is the data's.
  state.smin = state.smin_given ? std::max(state.smin, dmin) : dmin;
  state.smax = state.smax_given ? std::min(state.smax, dmax) : dmax;
  std::array<int, 3> m{};
  for (int i = 0; i < 3; ++i) m[i] = std::max(std::abs(state.index_min[i]), state.index_max[i]);
  bool modified = false;
  state.grid = fourier_grid(state.has_grid != 0, state.grid, m, state.cell.lengths, &modified);
  if (modified) fourier_note("Modifying your Grid dimensions: Grid > 2 H max");
  // A grid sized from the cell (or from the indices) is measured before
  // anything is taken, as a given one is: an edge of 65536 A asked for
  // gigabytes and ended in the FFT's own allocation failure.
  if (state.has_grid == 0 || modified) {
    const std::array<int, 3> edges = fourier_grid(false, {}, {0, 0, 0}, state.cell.lengths);
    const bool from_cell = edges == state.grid;
    std::string refusal;
    if (!rt::memory_fits(rt::bytes_for({state.grid[0], state.grid[1], state.grid[2]}, fft_bytes_per_point),
                         "the grid " + std::to_string(state.grid[0]) + " x " + std::to_string(state.grid[1]) + " x " +
                             std::to_string(state.grid[2]),
                         from_cell ? "from the CELL of " + state.input_file + ", line " + std::to_string(state.cell_line)
                                   : "from the indices of " + state.reflections_file,
                         &refusal))
      fourier_error("Allocating memory for RHO array: " + refusal);
  }
}

}  // namespace fourier
