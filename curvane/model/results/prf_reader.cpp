// The refinement program's profile file (format 101) in its layouts: the
// compact one ("3111" on line 2), the tab-separated +3 and -3 (told apart
// by the length of their column-header line), the IGOR text and the
// single-crystal list (" Sinthet/lamb" on line 2).
#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <type_traits>
#include <vector>

#include "curvane/model/files/data_lines.h"
#include "curvane/model/results/profile_result.h"
#include "curvane/model/results/results_reading.h"
#include "curvane/model/results/results_state.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/log_file.h"
#include "platform/runtime/ftext.h"

namespace curvane::results_detail {

namespace {

// Turns the text lines of a profile file into a Profile_Result. The entry function at the end
// picks a layout reader from the first two lines; that reader then walks the lines in file order,
// using counts read early to size the blocks that follow. Outside the single-crystal list, curve 0
// takes the observed profile, curve 1 the calculated one, curve 2 a difference row of zeros and
// curve 3 the reflection marks. Readers append to the result as they go, so it must arrive empty,
// and a false return can leave it partly filled.
constexpr int max_phases = 16, max_vectors = 64, max_regions = 100;

// The lines of the file read in order; a line asked past the end refuses
// the file at the line after the last.
class Line_Walk {
 public:
  // The start is a zero-based index, so 2 makes the file's third line the first one returned. The
  // lines are held by reference and must outlive the walk.
  explicit Line_Walk(const std::vector<std::string>& lines, int at = 0) : lines_(lines), at_(at) {}
  // The pointer leads into the caller's vector and stays good only while that vector is unchanged.
  // Null means the early end has already been reported, so callers just return false.
  const std::string* next() {
    if (at_ >= static_cast<int>(lines_.size())) {
      files_detail::early_end(static_cast<int>(lines_.size()));
      return nullptr;
    }
    return &lines_[static_cast<std::size_t>(at_++)];
  }
  bool at_end() const { return at_ >= static_cast<int>(lines_.size()); }
  // The index has already moved past the line last returned, so this equals that line's number
  // counted from 1, as the error calls expect.
  int line() const { return at_; }
  int left() const { return static_cast<int>(lines_.size()) - at_; }

 private:
  const std::vector<std::string>& lines_;
  int at_;
};

// The first line's length that is read: the refinement program writes its
// title, the cell and the space group of phase 1 in at most as many.
constexpr std::size_t title_length = 256;

// Cuts to the length limit first, then at the first capital "CELL" if the setting asks for it,
// wherever in the line that stands. Trimming comes last so that blanks before the cut go too.
std::string title_of(std::string line) {
  if (line.size() > title_length) line.resize(title_length);
  if (exclude_CELL_from_title) {
    const std::size_t cell = line.find("CELL");
    if (cell != std::string::npos) line.resize(cell);
  }
  return std::string(rt::trim(line));
}

// n fixed fields of `width` columns (read on their first `field`), `per`
// to a line, from the next lines.
template <class T>
bool fixed_fields(Line_Walk& in, int n, int per, int width, int field, std::vector<T>& out, std::string_view message) {
  // Column j covers j * width + 1 to j * width + field: with width 8 and field 7 the second value
  // is read from columns 9 to 15, and column 16 is ignored. With n = 0 no line is consumed, so an
  // empty block must take no line in the file either.
  out.clear();
  while (static_cast<int>(out.size()) < n) {
    const std::string* line = in.next();
    if (!line) return false;
    // The last line may be partly filled: 20 values at 8 to a line take three lines, and only the
    // first 4 fields of the third are read.
    for (int j = 0; j < per && static_cast<int>(out.size()) < n; ++j) {
      std::optional<T> v;
      if constexpr (std::is_same_v<T, float>)
        v = real_field(*line, j * width + 1, j * width + field);
      else
        v = int_field(*line, j * width + 1, j * width + field);
      if (!v) return bad_line(message, in.line());
      out.push_back(*v);
    }
  }
  return true;
}

// n free-format whole numbers from the next lines.
bool free_counts(Line_Walk& in, int n, std::vector<int>& out, std::string_view message) {
  // The output is not cleared here, so callers pass an empty vector. A list may run over several
  // lines, and blank lines add nothing.
  while (static_cast<int>(out.size()) < n) {
    const std::string* line = in.next();
    if (!line) return false;
    for (const std::string& w : words(*line)) {
      const std::optional<int> v = whole_number(w);
      if (!v || *v < 0) return bad_line(message, in.line());
      // Surplus numbers on the last line are dropped, but they must still be whole and not
      // negative, since the check comes first. The next read starts on a fresh line.
      if (static_cast<int>(out.size()) < n) out.push_back(*v);
    }
  }
  return true;
}

reflection_t reflection(int h, int k, int l) {
  reflection_t t;
  t.h = h;
  t.k = k;
  t.l = l;
  t.hkl = hkl_text(h, k, l);
  return t;
}

// NPHASE and npts with their limits: the phase tables hold 16 phases, and
// a file holds at least the lines its points need.
bool phase_and_points(int nph, int npts, int lines_needed, const Line_Walk& in, std::string_view message) {
  if (nph < 1 || npts < 1) return bad_line(message, in.line());
  // The limit bounds the count lines as well: they are split at 8 phases, so 16 fills exactly two
  // groups.
  if (nph > max_phases) return too_many("NPHASE", nph, max_phases, in.line());
  // Refuses a point count the file cannot hold before any block is read. The sum of lines taken
  // and lines left is the file's length, which is the line reported.
  if (lines_needed > in.left()) {
    files_detail::early_end(in.line() + in.left());
    return false;
  }
  return true;
}

// The counts of reflections and vectors by phase; R and K their sums.
struct Phase_Counts {
  // Both lists run in phase order and have one entry a phase. The sums are valid only after
  // check_counts has succeeded.
  std::vector<int> refl, vk;
  int R = 0, K = 0;
};
bool check_counts(Phase_Counts& c, int line) {
  for (int v : c.vk)
    if (v > max_vectors) return too_many("Propagation vectors of a phase", v, max_vectors, line);
  // The 0LL start makes the sum 64-bit, so up to 16 large int counts cannot wrap before the limit
  // is tested.
  const auto sum = [](const std::vector<int>& v) { return std::accumulate(v.begin(), v.end(), 0LL); };
  const long long R = sum(c.refl), K = sum(c.vk);
  if (R > 2000000000LL) return too_many("Reflections", 2000000000, 2000000000, line);
  c.R = static_cast<int>(R);
  // The cast cannot overflow: 16 phases with at most 64 vectors each give 1024 at most.
  c.K = static_cast<int>(K);
  return true;
}

// One label a propagation vector: "[" and the line's first 30 characters "]".
bool vector_labels(Line_Walk& in, const Phase_Counts& c, Profile_Result& r) {
  // Every phase gets a list, even an empty one, so the outer index stays the phase number less
  // one.
  r.vectors.assign(c.vk.size(), {});
  for (std::size_t p = 0; p < c.vk.size(); ++p)
    for (int v = 0; v < c.vk[p]; ++v) {
      const std::string* line = in.next();
      if (!line) return false;
      std::string label(columns(*line, 1, 30));
      // Short lines are padded with blanks, so each label is 32 characters with its brackets.
      label.resize(30, ' ');
      r.vectors[p].push_back("[" + label + "]");
    }
  return true;
}

// Curve 0 must have its final x values before this runs, because they are copied. Curves 1 and 2
// then share its positions, and the difference starts at zero for every point.
void empty_difference(Profile_Result& r) {
  r.curve[1].x = r.curve[0].x;
  r.curve[2].x = r.curve[0].x;
  r.curve[2].y.assign(r.curve[0].x.size(), 0.0f);
}

// ------------------------------------------------------------------ compact

bool compact_layout(const std::vector<std::string>& lines, Profile_Result& r) {
  Line_Walk in(lines, 2);
  const std::string* l3 = in.next();
  if (!l3) return false;
  // The upper limit comes before the lower one in the line. It must be readable but is not used
  // further: the x values are built from the lower limit, the step and the point count.
  const std::optional<float> thmax = real_field(*l3, 1, 8), thmin = real_field(*l3, 9, 16),
                             width = real_field(*l3, 17, 24);
  if (!thmax || !thmin || !width) return bad_line("Error reading: THMAX,THMIN,STEP,IVERS", in.line());
  const std::string* l4 = in.next();
  if (!l4) return false;
  const std::string_view m4 = "Error reading: Nphase, NPTS, Lambda1, ....";
  const std::optional<int> nph = int_field(*l4, 1, 3), npts = int_field(*l4, 4, 10);
  const std::optional<float> l1 = real_field(*l4, 11, 20), l2 = real_field(*l4, 21, 30),
                             g1 = real_field(*l4, 31, 40), g8 = real_field(*l4, 41, 50), g9 = real_field(*l4, 51, 60);
  if (!nph || !npts || !l1 || !l2 || !g1 || !g8 || !g9) return bad_line(m4, in.line());
  // Each profile takes its points at 8 to a line, rounded up, and the 2 stands for the line of
  // counts and the line with the number of excluded regions. For 20 points that is 2 * 3 + 2 = 8
  // lines.
  if (!phase_and_points(*nph, *npts, 2 * ((*npts + 7) / 8) + 2, in, m4)) return false;

  Phase_Counts c;
  const std::string_view mc = "Error reading reflexions and K numbers for each phase";
  // Phases 1 to 8 share one line and any further ones a second. Each line lists all its reflection
  // counts first and then its vector counts, so with 3 phases fields 1 to 3 are reflections and 4
  // to 6 vectors.
  for (int part = 0; part < (*nph > 8 ? 2 : 1); ++part) {
    const std::string* line = in.next();
    if (!line) return false;
    const int n = part == 0 ? std::min(*nph, 8) : *nph - 8;
    for (int j = 0; j < 2 * n; ++j) {
      const std::optional<int> v = int_field(*line, 5 * j + 1, 5 * j + 5);
      if (!v || *v < 0) return bad_line(mc, in.line());
      (j < n ? c.refl : c.vk).push_back(*v);
    }
  }
  if (!check_counts(c, in.line())) return false;
  // Room for the codes, 8 to a line, and the positions, 10 to a line: 20 reflections need 3 + 2 =
  // 5 lines.
  if ((c.R + 7) / 8 + (c.R + 9) / 10 > in.left()) {
    files_detail::early_end(static_cast<int>(lines.size()));
    return false;
  }

  std::vector<float> obs, calc, positions;
  std::vector<int> codes;
  // The four blocks carry no markers of their own, so they must be read in exactly this order.
  // Each one starts on the line after the previous block's last.
  if (!fixed_fields(in, *npts, 8, 8, 7, obs, "Error reading observed pattern: scale factor problem ?") ||
      !fixed_fields(in, *npts, 8, 8, 7, calc, "Error reading calculated pattern: scale factor problem ?") ||
      !fixed_fields(in, c.R, 8, 10, 10, codes, "Error reading the reflection codes") ||
      !fixed_fields(in, c.R, 10, 8, 8, positions, "Error reading the reflection positions"))
    return false;

  const std::string* lex = in.next();
  if (!lex) return false;
  const std::optional<int> nex = int_field(*lex, 1, 8);
  if (!nex || *nex < 0) return bad_line("Error reading number of excluded regions", in.line());
  if (*nex > max_regions) return too_many("Excluded regions", *nex, max_regions, in.line());
  for (int k = 0; k < *nex; ++k) {
    const std::string* line = in.next();
    if (!line) return false;
    const std::optional<float> lo = real_field(*line, 1, 8), hi = real_field(*line, 9, 16);
    if (!lo || !hi) return bad_line("Error reading excluded regions", in.line());
    r.excluded.emplace_back(*lo, *hi);
  }

  // The zeros stand when no phase has propagation vectors, as the file then has neither labels nor
  // indicators to read.
  std::vector<int> ivk(static_cast<std::size_t>(c.R), 0);
  if (c.K != 0) {
    if (!vector_labels(in, c, r) ||
        !fixed_fields(in, c.R, 24, 3, 3, ivk, "Error reading indicators of propagation vectors"))
      return false;
  }

  for (int j = 0; j < c.R; ++j) {
    // The code packs l, k and h in one byte each, raised by 128 so that negative indices fit, then
    // three bits for the wavelength and the phase above them. For example, 159481984 is phase 1,
    // wavelength 1 and (1 0 0): the low bytes are 129, 128 and 128.
    const long long code = codes[static_cast<std::size_t>(j)];
    // The indices and wavelength are taken from the absolute value, because a negative code only
    // marks a higher phase. It is worked in 64 bits, where even the lowest int has a positive
    // counterpart.
    const long long a = std::llabs(code);
    reflection_t t = reflection(static_cast<int>((a / 65536) % 256) - 128, static_cast<int>((a / 256) % 256) - 128,
                                static_cast<int>(a % 256) - 128);
    t.code = static_cast<int>(code);
    t.i_wave = static_cast<int>((a / 16777216) % 8);
    const int p = static_cast<int>(code / 134217728);
    // Phases past 8 are stored negated and counted from 1 again: a quotient of -1 gives 8 + 1 = 9,
    // and -2 gives 10. The division truncates toward zero, so the lower bits do not shift the
    // quotient.
    t.i_phase = p >= 0 ? p : 8 - p;
    t.wave = t.i_wave == 2 ? *l2 : *l1;
    t.i_vk = static_cast<int>(ivk[static_cast<std::size_t>(j)]);
    r.refl.push_back(t);
  }

  float count = 0.0f;
  for (int i = 0; i < *npts; ++i) {
    // Each x is computed from the start rather than by adding the step to the previous x, so
    // rounding does not build up along the profile. From 10 with a step of 0.05, the third point
    // is 10.1.
    r.curve[0].x.push_back(*thmin + count * *width);
    count += 1.0f;
  }
  r.curve[0].y = obs;
  r.curve[1].y = calc;
  empty_difference(r);
  r.curve[3].x = positions;
  r.curve[3].y.assign(positions.size(), 0.0f);
  r.nphase = *nph;
  r.lambda1 = *l1;
  r.lambda2 = *l2;
  r.glb = std::array<float, 3>{*g1, *g8, *g9};
  r.prf_layout = 1;
  r.correct_x = true;
  return true;
}

// ------------------------------------------------------------ tab-separated

// The phase of each reflection from the heights of its tick row: phase 1
// the highest row.
bool phases_from_ticks(const std::vector<float>& ticks, int nph, std::vector<reflection_t>& refl, int line) {
  // Collects the distinct heights in order of first appearance, treating heights within eps of
  // each other as one.
  std::vector<float> levels;
  for (float t : ticks) {
    const bool known = std::any_of(levels.begin(), levels.end(), [&](float l) { return std::abs(l - t) <= eps; });
    if (!known) levels.push_back(t);
  }
  if (static_cast<int>(levels.size()) > max_phases)
    return too_many("Tick heights", static_cast<int>(levels.size()), max_phases, line);
  // The very low filler marks a phase without a row, so that no ordinary tick height matches it.
  std::vector<float> level(static_cast<std::size_t>(nph), -1.0e32f);
  const std::size_t first = std::min(levels.size(), static_cast<std::size_t>(nph));
  for (int p = 0; p < nph; ++p) {
    // Picks the highest remaining height for each phase in turn and then overwrites it with the
    // filler, so the next pass finds the next one down. Heights of -20 and -10 give -10 to phase 1
    // and -20 to phase 2. With no ticks at all the range is empty and the loop stops.
    const auto high = std::max_element(levels.begin(), levels.begin() + static_cast<std::ptrdiff_t>(first));
    if (high == levels.begin() + static_cast<std::ptrdiff_t>(first)) break;
    level[static_cast<std::size_t>(p)] = *high;
    *high = -1.0e32f;
  }
  for (std::size_t j = 0; j < refl.size(); ++j) {
    // Phase 1 is the fallback for a tick that matches no row. The match allows 0.1, and where two
    // rows are that close the later phase wins.
    refl[j].i_phase = 1;
    for (int p = 0; p < nph; ++p)
      if (std::abs(level[static_cast<std::size_t>(p)] - ticks[j]) <= 0.1f) refl[j].i_phase = p + 1;
  }
  return true;
}

bool tab_layout(const std::vector<std::string>& lines, Profile_Result& r) {
  Line_Walk in(lines, 1);
  const std::string* l2 = in.next();
  if (!l2) return false;
  // The word count only tells whether a space code is present; the values themselves are then read
  // from fixed columns.
  const int fields = static_cast<int>(words(*l2).size());
  const std::string_view m2 = fields == 8 ? "Error reading NPHASE,NPTS,LAMDA1,LAMDA2, GLB1,GLB8,GLB9, space code"
                                          : "Error reading NPHASE,NPTS,LAMDA1,LAMDA2, GLB1,GLB8,GLB9";
  if (fields != 7 && fields != 8) return bad_line(m2, in.line());
  const std::optional<int> nph = int_field(*l2, 1, 3), npts = int_field(*l2, 4, 10);
  const std::optional<float> l1 = real_field(*l2, 11, 22), lb = real_field(*l2, 23, 34), g1 = real_field(*l2, 35, 46),
                             g8 = real_field(*l2, 47, 58), g9 = real_field(*l2, 59, 70);
  std::optional<int> space = fields == 8 ? int_field(*l2, 71, 75) : std::optional<int>(0);
  if (!nph || !npts || !l1 || !lb || !g1 || !g8 || !g9 || !space) return bad_line(m2, in.line());
  // Without a space code it is inferred from the second of the three GLB values: 10 or less means
  // 0, anything larger means 1.
  if (fields == 7) *space = *g8 <= 10.0f ? 0 : 1;
  if (*space < 0 || *space > 2) return bad_line(m2, in.line());
  if (!phase_and_points(*nph, *npts, *npts + 2, in, m2)) return false;

  const std::string_view mc = "Error reading num. of reflections & Propagation vectors";
  std::vector<int> first, second;
  const int n1 = std::min(*nph, 8);
  // Up to 8 phases, the list ends with the number of excluded regions: 3 phases need 3 + 3 + 1 = 7
  // numbers. With more phases the first group is exactly 16 counts, and the region number closes
  // the second group.
  if (!free_counts(in, *nph > 8 ? 16 : 2 * n1 + 1, first, mc)) return false;
  if (*nph > 8 && !free_counts(in, 2 * (*nph - 8) + 1, second, mc)) return false;
  Phase_Counts c;
  c.refl.assign(first.begin(), first.begin() + n1);
  c.vk.assign(first.begin() + n1, first.begin() + 2 * n1);
  int nex = *nph > 8 ? second.back() : first.back();
  if (*nph > 8) {
    // For 10 phases the second group has 5 numbers: two reflection counts, two vector counts and
    // the region number. Appending them keeps both lists in phase order.
    const int n2 = *nph - 8;
    c.refl.insert(c.refl.end(), second.begin(), second.begin() + n2);
    c.vk.insert(c.vk.end(), second.begin() + n2, second.begin() + 2 * n2);
  }
  if (!check_counts(c, in.line())) return false;
  if (nex > max_regions) return too_many("Excluded regions", nex, max_regions, in.line());
  // Here the labels come before the excluded regions, the reverse of the compact layout.
  if (c.K != 0 && !vector_labels(in, c, r)) return false;
  for (int k = 0; k < nex; ++k) {
    const std::string* line = in.next();
    if (!line) return false;
    const std::optional<float> lo = real_field(*line, 1, 14), hi = real_field(*line, 15, 28);
    if (!lo || !hi) return bad_line("Error reading excluded regions", in.line());
    r.excluded.emplace_back(*lo, *hi);
  }

  const std::string* head = in.next();
  if (!head) return false;
  // The header's trimmed length is the only sign of where the reflections stand: 46 means lines of
  // their own after the points, 52 means to the right of the points on the same lines.
  const std::size_t length = rt::trim(*head).size();
  if (length != 46 && length != 52)
    return bad_line("! A column-header line of " + std::to_string(length) + " characters: neither 46 nor 52 !",
                    in.line());
  const bool merged = length == 52;
  // When merged, a line has room for one point and one reflection, so no more reflections than
  // points can be read.
  const int R = merged ? std::min(c.R, *npts) : c.R;
  if (*npts + (merged ? 0 : R) > in.left()) {
    files_detail::early_end(static_cast<int>(lines.size()));
    return false;
  }
  std::vector<float> ticks;
  // Appends to three lists together, and only once all three fields are read, so x, observed and
  // calculated stay equally long.
  const auto point = [&](const std::string& line) {
    const std::optional<float> x = real_field(line, 1, 12), o = real_field(line, 14, 21),
                               k = real_field(line, 23, 30);
    if (!x || !o || !k) return bad_line("Error reading the profile line", in.line());
    r.curve[0].x.push_back(*x);
    r.curve[0].y.push_back(*o);
    r.curve[1].y.push_back(*k);
    return true;
  };
  // Reads one reflection at the given columns, since both layouts hold the same fields in
  // different places. The reflection, its mark and its tick height are added together, so one
  // index serves all three; phases_from_ticks relies on that. Without a wavelength column the
  // first wavelength is taken.
  const auto mark = [&](const std::string& line, int pos, int tick, int h, int vk, bool wave) {
    const std::optional<float> x = real_field(line, pos, pos + 11), t = real_field(line, tick, tick + 7);
    const std::optional<int> hh = int_field(line, h, h + 2), kk = int_field(line, h + 3, h + 5),
                             ll = int_field(line, h + 6, h + 8), v = int_field(line, vk, vk + 2);
    const std::optional<int> w = wave ? int_field(line, vk + 3, vk + 5) : std::optional<int>(1);
    if (!x || !t || !hh || !kk || !ll || !v || !w) return bad_line("Error reading the reflection line", in.line());
    reflection_t ref = reflection(*hh, *kk, *ll);
    ref.i_vk = *v;
    ref.i_wave = *w;
    ref.wave = *w == 2 ? *lb : *l1;
    r.refl.push_back(ref);
    r.curve[3].x.push_back(*x);
    r.curve[3].y.push_back(*t);
    ticks.push_back(*t);
    return true;
  };
  for (int i = 1; i <= *npts; ++i) {
    const std::string* line = in.next();
    if (!line || !point(*line)) return false;
    if (merged && i <= R && !mark(*line, 50, 63, 73, 84, false)) return false;
  }
  if (!merged)
    for (int j = 1; j <= R; ++j) {
      const std::string* line = in.next();
      if (!line || !mark(*line, 1, 50, 60, 71, true)) return false;
    }
  // The lines hold no phase number, so phases can be set only now, when every tick height is
  // known.
  if (!phases_from_ticks(ticks, *nph, r.refl, in.line())) return false;
  empty_difference(r);
  r.nphase = *nph;
  r.space = *space;
  r.glb = std::array<float, 3>{*g1, *g8, *g9};
  // With space code 0 the header's two values are wavelengths. For the other codes the result's
  // wavelengths are left alone and the last two GLB values are also stored as coefficients.
  if (*space == 0) {
    r.lambda1 = *l1;
    r.lambda2 = *lb;
  } else {
    r.p_coefficients = std::array<float, 2>{*g8, *g9};
  }
  r.prf_layout = merged ? -3 : 3;
  r.correct_x = r.correct_marks = true;
  return true;
}

// -------------------------------------------------------------------- IGOR

bool starts(std::string_view line, std::string_view with) { return line.substr(0, with.size()) == with; }

// The "BEGIN" line of a block, then its lines up to "END" (blank lines
// passed); false after the box.
bool block_lines(Line_Walk& in, std::vector<std::pair<std::string, int>>& out) {
  const std::string* begin = in.next();
  if (!begin) return false;
  if (!starts(rt::adjustl(*begin), "BEGIN")) {
    info_erroneous_format();
    return bad_line("! A block without its \"BEGIN\" line !", in.line());
  }
  out.clear();
  for (;;) {
    const std::string* line = in.next();
    if (!line) return false;
    if (starts(rt::adjustl(*line), "END")) return true;
    // The line number is kept with the text, because by the time the values are parsed the walk
    // has already moved on to "END".
    if (!rt::trim(*line).empty()) out.emplace_back(*line, in.line());
  }
}

// Takes the first n words and ignores the rest of the line. Too few words, or a word among them
// that is no number, gives false without a message; the caller reports it.
bool values(const std::string& line, int n, std::vector<float>& v) {
  v.clear();
  for (const std::string& w : words(line)) {
    if (static_cast<int>(v.size()) == n) break;
    const std::optional<float> x = number(w);
    if (!x) return false;
    v.push_back(*x);
  }
  return static_cast<int>(v.size()) == n;
}

bool igor_layout(const std::vector<std::string>& lines, Profile_Result& r) {
  static constexpr std::string_view full = "WAVES     TwoTheta,       Iobs,   Icalc,  Diff",
                                    calc_only = "WAVES     TwoTheta,       Icalc";
  Line_Walk in(lines, 1);
  r.nphase = 0;
  std::vector<std::pair<std::string, int>> block;
  std::vector<float> v;
  for (;;) {
    // This test comes before next() so that the pointer below is never null, and so that a missing
    // "X" line gets its own message.
    if (in.at_end())
      return bad_line("! The IGOR file ends without its \"X\" line !", static_cast<int>(lines.size()));
    const std::string& line = *in.next();
    if (starts(line, full) || starts(line, calc_only)) {
      const bool both = starts(line, full);
      if (!block_lines(in, block)) return false;
      // The curves are emptied first, so a second profile block replaces the earlier one instead
      // of adding to it.
      r.curve[0] = r.curve[1] = {};
      for (const auto& [text, at] : block) {
        // The fourth column must be a number but is not kept. In the two-column form the
        // calculated values also fill the observed curve, which keeps both the same length.
        if (!values(text, both ? 4 : 2, v))
          return bad_line(both ? "Error reading \"X Yobs Ycalc Ydiff\" line !" : "Error reading \"X Y\" line !", at);
        r.curve[0].x.push_back(v[0]);
        r.curve[0].y.push_back(v[1]);
        r.curve[1].y.push_back(both ? v[2] : v[1]);
      }
    } else if (starts(line, "WAVES     Phase")) {
      const std::optional<int> phase = int_field(line, 16, 16);
      if (!phase) return bad_line("Error reading \"WAVES     Phase\" line !", in.line());
      // The number of phases is the number of phase blocks met, while each reflection takes its
      // phase from the digit in column 16.
      ++r.nphase;
      if (r.nphase > max_phases) return too_many("NPHASE", r.nphase, max_phases, in.line());
      if (!block_lines(in, block)) return false;
      for (const auto& [text, at] : block) {
        if (!values(text, 2, v)) return bad_line("Error reading \"X_ref    Ydiff\" line !", at);
        reflection_t t;
        t.i_phase = *phase;
        // This layout gives only a position for each reflection, so the indices are shown as
        // unknown.
        t.hkl = "(  ?  ?  ?)";
        r.refl.push_back(t);
        r.curve[3].x.push_back(v[0]);
        r.curve[3].y.push_back(0.0f);
      }
    } else if (starts(line, "WAVES Excrg")) {
      // The digit after the keyword must be readable, but its value is not used: regions are kept
      // in file order.
      if (!int_field(line, 12, 12)) return bad_line("Error reading \"WAVES Excrg\" line !", in.line());
      if (static_cast<int>(r.excluded.size()) == max_regions)
        return too_many("Excluded regions", max_regions + 1, max_regions, in.line());
      const std::string* begin = in.next();
      if (!begin) return false;
      if (!starts(rt::adjustl(*begin), "BEGIN")) {
        info_erroneous_format();
        return bad_line("! A block without its \"BEGIN\" line !", in.line());
      }
      const std::string* low = in.next();
      if (!low) return false;
      if (!values(*low, 2, v)) return bad_line("Error reading \"ALOW Ydiff\" line !", in.line());
      const float lo = v[0];
      const std::string* high = in.next();
      if (!high) return false;
      if (!values(*high, 2, v)) return bad_line("Error reading \"AHIGH Ydiff\" line !", in.line());
      // The two limits are put in ascending order whichever way round the file has them. The
      // block's "END" line is left to the main loop, which passes over lines it does not know.
      r.excluded.emplace_back(std::min(lo, v[0]), std::max(lo, v[0]));
    } else if (starts(line, "X")) {
      break;
    }
  }
  if (r.curve[0].x.empty()) return bad_line("! The IGOR file holds no profile block !", in.line());
  empty_difference(r);
  r.prf_layout = 2;
  // A file without phase blocks still counts as one phase.
  r.nphase = std::max(r.nphase, 1);
  return true;
}

// ----------------------------------------------------------- single crystal

bool crystal_layout(const std::vector<std::string>& lines, Profile_Result& r) {
  // Cleared on entry and set only when the user backs out of the plot choice, so the caller can
  // tell that from a reading error and show no message.
  plot_kind_cancelled = false;
  if (!run_Curvane_by_command_line && results_hooks.select_plot_type) {
    if (!results_hooks.select_plot_type()) {
      plot_kind_cancelled = true;
      return false;
    }
  }
  // Plotting calculated against observed is the default when no kind is chosen, as can happen in a
  // command-line run, where the question is skipped.
  if (!F2calc_F2obs_plot && !sintheta_plot && !Flipping_ratio_plot) F2calc_F2obs_plot = true;
  const bool f2 = !sintheta_plot && !Flipping_ratio_plot;
  float number_of = 1.0f;
  for (std::size_t at = 2; at < lines.size(); ++at) {
    const std::string& line = lines[at];
    if (rt::trim(line).empty()) continue;
    // Reading stops quietly at the point limit; the rest of the list is left out and the file is
    // still accepted.
    if (static_cast<int>(r.curve[0].x.size()) == MaxPoints) break;
    const std::optional<float> stl = real_field(line, 1, 12), obs = real_field(line, 13, 24),
                               calc = real_field(line, 25, 36);
    const std::optional<int> h = int_field(line, 61, 64), k = int_field(line, 65, 68), l = int_field(line, 69, 72);
    if (!stl || !obs || !calc || !h || !k || !l) {
      if (log_file) {
        write_log_file(" => Problem to read PRF file for single crystal data");
        write_log_file(" ");
      }
      return bad_line("! Problem !", static_cast<int>(at) + 1);
    }
    reflection_t t = reflection(*h, *k, *l);
    // Columns 73 to 136 hold free text that is added to the index label.
    t.hkl += std::string(rt::trim(columns(line, 73, 136)));
    t.i_phase = 1;
    r.refl.push_back(t);
    // In this kind the curve is calculated against observed, so one curve is enough. In the others
    // both values are plotted over a running number or over the first column.
    if (f2) {
      r.curve[0].x.push_back(*obs);
      r.curve[0].y.push_back(*calc);
    } else {
      r.curve[0].x.push_back(Flipping_ratio_plot ? number_of : *stl);
      r.curve[0].y.push_back(*obs);
      r.curve[1].y.push_back(*calc);
      number_of += 1.0f;
    }
  }
  if (sort_X_values) {
    std::vector<std::size_t> order(r.curve[0].x.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Sorting an index list lets one order serve the curves and the reflections, which must stay
    // matched point by point. The stable sort keeps points with equal x in file order.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return r.curve[0].x[a] < r.curve[0].x[b]; });
    // A full copy is needed because the loop overwrites the same arrays it would otherwise read
    // from.
    const Profile_Result was = r;
    for (std::size_t i = 0; i < order.size(); ++i) {
      r.curve[0].x[i] = was.curve[0].x[order[i]];
      r.curve[0].y[i] = was.curve[0].y[order[i]];
      if (!f2) r.curve[1].y[i] = was.curve[1].y[order[i]];
      r.refl[i] = was.refl[order[i]];
    }
  }
  if (f2) {
    r.slots = 1;
  } else {
    empty_difference(r);
    r.slots = 3;
  }
  r.xtal = true;
  r.nphase = 1;
  return true;
}

}  // namespace

bool read_profile_file(const std::vector<std::string>& lines, Profile_Result& r) {
  plot_kind_cancelled = false;
  // The layouts fill curves 0 to 3, so a smaller setting is refused before anything is read.
  if (MaxCourbes < 4) {
    message_box("!! Max_Patterns has to be greater than 4 in Curvane.set !!", "Curvane warning!");
    if (log_file) {
      write_log_file(" => !! Max_Patterns has to be greater than 4 in Curvane.set !!");
      write_log_file(" ");
    }
    return false;
  }
  if (lines.empty()) {
    files_detail::refuse(std::string(rt::trim(current_file_name)) + " file contains no data !!", "");
    return false;
  }
  // Tested before the title is taken, since this layout's first line is its keyword. Its reader
  // reports its own errors, so the closing message below is not shown for it.
  if (starts(lines[0], "IGOR")) return igor_layout(lines, r);
  r.title = title_of(lines[0]);
  if (lines.size() < 2) {
    files_detail::early_end(1);
    return false;
  }
  const std::string& second = lines[1];
  const char* layout = nullptr;
  bool ok = false;
  if (starts(second, "3111")) {
    layout = " PRF file (IPL2 = 1)";
    ok = compact_layout(lines, r);
  } else if (starts(second, " Sinthet/lamb")) {
    layout = " PRF file (crystal DATA)";
    ok = crystal_layout(lines, r);
    if (plot_kind_cancelled) return false;
  } else {
    // This is the fallback for any second line without a known mark, so an unrelated file ends up
    // here and is turned away by the field checks.
    layout = " PRF file (IPL2=+/- 3) ";
    ok = tab_layout(lines, r);
  }
  // This names the file and layout and comes in addition to the message the reader gave for the
  // line itself.
  if (!ok) message_box("Error reading the " + std::string(rt::trim(current_file_name)) + layout, "Curvane warning!");
  return ok;
}

}  // namespace curvane::results_detail
