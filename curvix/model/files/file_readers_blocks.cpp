// The classic fixed-block layout of the profile file (abscissae rebuilt
// from the first angle and the step, reflections by their packed codes),
// the single-crystal listing (a profile of reflections) and the G(r) file
// of the pair-distribution program with its pairs file.
#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <vector>

#include "curvix/model/files/file_readers_layouts.h"
#include "platform/runtime/ftext.h"

namespace crv::prf_detail {

namespace {

// The phase of a packed code: q = code / 2^27; q, or 8 - q when negative.
int phase_of_code(int32_t code) {
  // Division truncates toward zero: 159481982 gives 1, and -150994944 gives -1, which stands for
  // phase 8 - (-1) = 9.
  const int q = code / 134217728;
  return q >= 0 ? q : 8 - q;
}

// x limits as the minimum and maximum of x; ymax over all points, ymin.
void limits_all(Diffraction_Pattern& pat) {
  // Needs at least one point, so callers skip it for an empty pattern. The limits are searched
  // for, since the points may come in any order.
  pat.xmin = pat.xmax = pat.x(1);
  for (int i = 2; i <= pat.npts; ++i) {
    pat.xmin = std::min(pat.xmin, pat.x(i));
    pat.xmax = std::max(pat.xmax, pat.x(i));
  }
  pat.ymax = ymax_all(pat);
  limits_ymin(pat);
}

std::string at_line(std::string_view file, int line, std::string_view what) {
  return "Error reading " + std::string(file) + ", line " + std::to_string(line) + ": " + std::string(what);
}

bool blank(const std::string& s) { return rt::trim(s).empty(); }

}  // namespace

// Takes the blocks strictly in file order: limits, counts, observed and calculated values,
// reflections, excluded regions, vectors. Labels and abscissae are worked out at the end, when all
// they depend on is present. Each early return leaves error true, and the caller then empties both
// records.
void read_classic(LineCursor& in, Diffraction_Pattern& pat, Profile_Info& info, bool& error, std::string& message) {
  float thmax = 0, thmin = 0, step = 0;
  int ivers = 0;
  if (in.formatted("(f8.3,f8.3,f8.5,i8)", rt::InList(&thmax, &thmin, &step, &ivers)) != 0) {
    message = "ERROR: thmax,thmin,ste,ivers";
    return;
  }
  pat.xmax = thmax;
  pat.xmin = thmin;
  int nphases = 0, npts = 0;
  float zero = 0, cosc = 0, sinc = 0;
  if (in.formatted("(i3,i7,5f10.5)", rt::InList(&nphases, &npts, &pat.wavelengths[0], &pat.wavelengths[1], &zero,
                                                  &cosc, &sinc)) != 0) {
    message = "ERROR: nphases,npts,lambda1,lambda2,glb1,glb8,glb9";
    return;
  }
  // Must come before the counts are read, because the arrays below have room for 16 phases only.
  if (nphases > max_prf_phases) {
    message = too_many_phases(nphases, 4);
    return;
  }
  info.nphases = std::max(nphases, 0);
  if (npts < 1) {
    message = "ERROR: npts <= 0";
    return;
  }
  allocate_points(pat, npts, true);

  std::array<int, max_prf_phases> nrefl_of{}, nvk_of{};
  const int n = info.nphases;
  // Up to 8 phases share one line, reflection counts first and vector counts after. Fields are
  // dealt to the items in order, so 2 phases use the first four i5 fields. With no phases nothing
  // is read here.
  if (n <= 8) {
    rt::InList counts;
    for (int p = 0; p < n; ++p) counts.add(&nrefl_of[p]);
    for (int p = 0; p < n; ++p) counts.add(&nvk_of[p]);
    if (n > 0 && in.formatted("(8i5,8i3)", counts) != 0) {
      message = "ERROR: reading nphases <= 8";
      return;
    }
  } else {
    rt::InList first;
    for (int p = 0; p < 8; ++p) first.add(&nrefl_of[p]);
    for (int p = 0; p < 8; ++p) first.add(&nvk_of[p]);
    if (in.formatted("(8i5,8i3)", first) != 0) {
      message = "ERROR: reading nphases > 8 (Part 1)";
      return;
    }
    // The phases from the ninth on have a second line whose format depends on their number: 10
    // phases give "(2i5,2i5,i5)". The last number is read into spare and goes no further.
    const int m = n - 8;
    int spare = 0;
    rt::InList second;
    for (int p = 8; p < n; ++p) second.add(&nrefl_of[p]);
    for (int p = 8; p < n; ++p) second.add(&nvk_of[p]);
    second.add(&spare);
    const std::string format = "(" + std::to_string(m) + "i5," + std::to_string(m) + "i5,i5)";
    if (in.formatted(format, second) != 0) {
      message = "ERROR: reading nphases > 8 (Part 2)";
      return;
    }
  }
  int nrefl = 0, nvk_sum = 0;
  for (int p = 0; p < n; ++p) {
    nrefl += std::max(nrefl_of[p], 0);
    nvk_sum += std::max(nvk_of[p], 0);
    // A negative count is taken as 0. This has to happen before allocate_vectors copies the
    // counts, as they later steer read_vectors.
    nvk_of[p] = std::max(nvk_of[p], 0);
  }
  allocate_vectors(info, nvk_of.data());
  info.nrefl = nrefl;
  if (nrefl >= 1) allocate_reflections(info, nrefl);

  // The lists hold addresses of array elements, so the arrays must keep the size given by
  // allocate_points until the reads are done. The format repeats every 8 values: 20 points take 3
  // lines of observed values, then 3 of calculated ones.
  rt::InList yobs, ycalc;
  for (int i = 1; i <= npts; ++i) yobs.add(&pat.y(i));
  for (int i = 1; i <= npts; ++i) ycalc.add(&pat.ycalc(i));
  if (in.formatted("(8(f7.0,1x))", yobs) != 0) {
    message = "ERROR: reading Yobs values";
    return;
  }
  if (in.formatted("(8(f7.0,1x))", ycalc) != 0) {
    message = "ERROR: reading Ycalc values";
    return;
  }
  if (nrefl >= 1) {
    rt::InList codes, positions;
    for (int r = 1; r <= nrefl; ++r) codes.add(&info.hkl_code(r));
    for (int r = 1; r <= nrefl; ++r) positions.add(&info.refl_pos(r));
    // Remembered before the read so that a bad code can be reported with its own line: at 8 codes
    // a line, reflection 17 lies on codes_from + 2.
    const int codes_from = in.line() + 1;
    if (in.formatted("(8i10)", codes) != 0) {
      message = "ERROR: loading reflection codes";
      return;
    }
    for (int r = 1; r <= nrefl; ++r) {
      const int p = phase_of_code(info.hkl_code(r));
      // Keeps the rule that each stored phase lies in 1 .. nphases.
      if (p < 1 || p > n) {
        message = "Reflection " + std::to_string(r) + " (line " + std::to_string(codes_from + (r - 1) / 8) +
                  ") has the code of phase " + std::to_string(p) + ", which the file does not hold";
        return;
      }
      info.iphase(r) = p;
    }
    if (in.formatted("(10f8.3)", positions) != 0) {
      message = "ERROR: loading angular positions of reflections";
      return;
    }
  }
  int nexcl = 0;
  if (in.formatted("(i8)", rt::InList(&nexcl)) != 0) {
    message = "ERROR: reading number of excluded regions";
    return;
  }
  // Checked before the loop below writes to the region arrays.
  if (nexcl > max_excl_regions) {
    message = too_many_regions(nexcl, in.line());
    return;
  }
  info.nexcl = std::max(nexcl, 0);
  for (int r = 0; r < info.nexcl; ++r) {
    if (in.formatted("(2f8.2)", rt::InList(&info.excl_min[r], &info.excl_max[r])) != 0) {
      message = "ERROR: reading excluded regions";
      return;
    }
    // Each bound is shifted by the amount belonging to its own value, just as the abscissae are
    // further down; otherwise ymax_kept would compare two different scales.
    info.excl_min[r] -= prf_shift(info.excl_min[r], zero, cosc, sinc);
    info.excl_max[r] -= prf_shift(info.excl_max[r], zero, cosc, sinc);
  }
  // These blocks are read only if some phase has a vector. Otherwise ivk keeps its 0 and the
  // labels show no vector.
  if (nvk_sum != 0) {
    if (!read_vectors(in, info)) {
      message = "ERROR: reading propagation vectors";
      return;
    }
    if (nrefl >= 1) {
      rt::InList indices;
      for (int r = 1; r <= nrefl; ++r) indices.add(&info.ivk(r));
      if (in.formatted("(24i3)", indices) != 0) {
        message = "ERROR: reading indices of propagation vectors";
        return;
      }
    }
  }
  // Comes after the vectors, whose components go into the label text.
  for (int r = 1; r <= nrefl; ++r) {
    int h = 0, k = 0, l = 0;
    prf_reflection_indices(info.hkl_code(r), h, k, l);
    info.refl_label(r) = prf_reflection_label(h, k, l, info.iphase(r), info.ivk(r), info);
  }
  for (int i = 1; i <= npts; ++i) {
    // Multiplying the step by the index keeps rounding errors from adding up along the pattern.
    // With thmin 10 and step 0.02, point 101 lies at 12 before the shift.
    const float x0 = thmin + static_cast<float>(i - 1) * step;
    pat.x(i) = x0 - prf_shift(x0, zero, cosc, sinc);
  }
  pat.ymax = ymax_kept(pat, info);
  error = false;
  limits_ymin(pat);
  // A scattering angle cannot exceed 180 degrees, so a larger first abscissa is taken as time of
  // flight.
  pat.scat_var = pat.x(1) > 180.0f ? "TOF" : "2theta";
}

// Each data line becomes both a point and a reflection of phase 1 at the same abscissa. All lines
// are collected first because their number sets the size of the arrays.
void read_single_crystal(LineCursor& in, std::string_view file, Diffraction_Pattern& pat, Profile_Info& info,
                         bool& error, std::string& message) {
  // Data lines up to the last line that is not blank.
  std::vector<std::string> data;
  std::string line;
  while (in.next(line) == 0) data.push_back(line);
  while (!data.empty() && blank(data.back())) data.pop_back();
  const int n = static_cast<int>(data.size());
  allocate_points(pat, n, false);
  info.nphases = 1;
  info.nrefl = n;
  if (n >= 1) allocate_reflections(info, n);
  for (int i = 1; i <= n; ++i) {
    float sd = 0, unused = 0;
    int h = 0, k = 0, l = 0;
    rt::InList items(&pat.x(i), &pat.y(i), &pat.ycalc(i), &sd, &unused, &h, &k, &l);
    if (rt::list_read(data[static_cast<std::size_t>(i - 1)], items) != 0 || !rt::all_finite(items)) {
      message = at_line(file, i + 2, "sin(theta)/lambda, Gobs, Gcal, Sigma, DIF/Sigma, h, k, l expected");
      return;
    }
    pat.variance(i) = sd * sd;
    info.refl_pos(i) = pat.x(i);
    // The constant is the code of phase 1 with indices (0, 0, 0), so the sum matches
    // prf_reflection_code: (1, 0, -2) gives 65536 - 2 + 159416448 = 159481982.
    info.hkl_code(i) = (h * 256 + k) * 256 + l + 159416448;
    info.refl_label(i) = prf_reflection_label(h, k, l, 1, 0, info);
  }
  // A listing without data lines still succeeds, but has no first point for limits_all to start
  // from.
  if (n >= 1) {
    limits_all(pat);
    pat.scat_var = "mono";
    info.prof_type = "MONO";
  }
  error = false;
}

namespace {

// The pairs file: the distances of every phase as one row of marks.
// False with a message when a line of a readable pairs file cannot be read.
bool read_pairs(const std::string& pairs, Profile_Info& info, std::string& message) {
  std::ifstream f(pairs, std::ios::binary);
  // A pairs file that cannot be opened is no error: the curve is kept and simply has no marks.
  if (!f) return true;
  std::vector<std::string> lines;
  for (std::string s; std::getline(f, s);) {
    if (!s.empty() && s.back() == '\r') s.pop_back();
    lines.push_back(s);
  }
  LineCursor in(std::move(lines));
  std::string text;
  int nphases = 0;
  if (!in.text(text) || !in.text(text)) {
    message = at_line(pairs, in.line() + 1, "the line is missing");
    return false;
  }
  const std::size_t colon = text.find(':');
  if (rt::list_read(colon == std::string::npos ? text : text.substr(colon + 1), rt::InList(&nphases)) != 0 ||
      nphases < 0) {
    message = at_line(pairs, 2, "the number of phases cannot be read");
    return false;
  }
  if (!in.text(text)) {
    message = at_line(pairs, 3, "the line is missing");
    return false;
  }
  std::vector<int> count(static_cast<std::size_t>(nphases));
  int total = 0;
  // One count per line, all ahead of the pair blocks. A negative count is refused, as it would
  // spoil the total that sizes the arrays.
  for (int p = 0; p < nphases; ++p) {
    if (in.formatted("(i8)", rt::InList(&count[static_cast<std::size_t>(p)])) != 0 ||
        count[static_cast<std::size_t>(p)] < 0) {
      message = at_line(pairs, in.line(), "the pair count cannot be read");
      return false;
    }
    total += count[static_cast<std::size_t>(p)];
  }
  std::vector<float> position;
  std::vector<std::string> label;
  for (int p = 0; p < nphases; ++p) {
    std::string name;
    // Three lines lead each phase's block, and only the middle one is kept, for the name.
    if (!in.text(text) || !in.text(name) || !in.text(text)) {
      message = at_line(pairs, in.line() + 1, "the line is missing");
      return false;
    }
    name = rt::ftext(60, name);
    name = std::string(rt::trim(name.substr(std::min(name.find_first_not_of(' '), name.size()))));
    // Only the first word of the name goes into the labels. A blank name ends up empty, the min
    // above keeping the substr within range.
    name = name.substr(0, name.find(' '));
    for (int j = 0; j < count[static_cast<std::size_t>(p)]; ++j) {
      int number = 0, mult = 0;
      float distance = 0, unused = 0;
      std::string pair;
      rt::InList items(&number, &distance, &unused, &mult);
      if (in.next(pair) != 0 || rt::list_read(pair, items) != 0 || !rt::all_finite(items)) {
        message = at_line(pairs, in.line(), "the pair cannot be read");
        return false;
      }
      position.push_back(distance);
      label.push_back(rt::fmt("(' d=',f8.4,1x,a,' mult=',i4)", distance, std::string_view(name), mult));
    }
  }
  // The record is filled only after the whole file has been read. The phase default of 1 from
  // allocate_reflections is kept, which puts the pairs of all phases in one row.
  info.nrefl = total;
  if (total >= 1) allocate_reflections(info, total);
  for (int r = 1; r <= total; ++r) {
    info.refl_pos(r) = position[static_cast<std::size_t>(r - 1)];
    info.refl_label(r) = label[static_cast<std::size_t>(r - 1)];
  }
  return true;
}

}  // namespace

void read_pair_distribution(LineCursor& in, std::string_view file, Diffraction_Pattern& pat, Profile_Info& info,
                            bool& error, std::string& message) {
  std::string line3, line4, text;
  if (!in.text(line3) || line3.find(':') == std::string::npos) {
    message = at_line(file, 3, "no \":\" before the name of the pairs file");
    return;
  }
  std::string pairs = line3.substr(line3.find(':') + 1);
  pairs = std::string(rt::trim(pairs.substr(std::min(pairs.find_first_not_of(' '), pairs.size()))));
  if (!in.text(line4) || line4.find(':') == std::string::npos) {
    message = at_line(file, 4, "no \":\" before the number of points");
    return;
  }
  int npts = 0;
  if (rt::list_read(line4.substr(line4.find(':') + 1), rt::InList(&npts)) != 0 || npts < 0) {
    message = at_line(file, 4, "the number of points cannot be read");
    return;
  }
  allocate_points(pat, npts, false);
  if (!in.text(text) || !in.text(text)) {
    message = at_line(file, in.line() + 1, "the line is missing");
    return;
  }
  for (int i = 1; i <= npts; ++i) {
    float sd = 0;
    rt::InList items(&pat.x(i), &pat.y(i), &sd, &pat.ycalc(i));
    if (in.next(text) != 0 || rt::list_read(text, items) != 0 || !rt::all_finite(items)) {
      message = at_line(file, i + 6, "R, G(R) obs, its sigma, G(R) calc expected");
      return;
    }
    // Observed, calculated and sigma are scaled alike, so the variance grows by the square: a
    // sigma of 0.002 becomes 2 and its variance 4.
    pat.y(i) *= 1000.0f;
    pat.ycalc(i) *= 1000.0f;
    sd *= 1000.0f;
    pat.variance(i) = sd * sd;
  }
  info.nphases = 1;
  // read_pairs has already filled the message when it returns false.
  if (!read_pairs(pairs, info, message)) return;
  // No points means no limits to search, yet the read still counts as successful.
  if (npts >= 1) {
    limits_all(pat);
    pat.scat_var = "Distance";
    info.prof_type = "PRF";
  }
  error = false;
}

}  // namespace crv::prf_detail
