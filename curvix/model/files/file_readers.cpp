// The profile-file reader: the records reset, the file name split, lines 1
// and 2, the layout chosen by line 2; the helpers the layouts share.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "curvix/model/files/file_readers.h"
#include "curvix/model/files/file_readers_layouts.h"
#include "curvix/model/state/initialize.h"
#include "library/math/math_general.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"

namespace crv {

namespace prf_detail {

// Supplies one line to each request and moves on. At the end it returns iostat_end and leaves the
// caller's string untouched; the formatted and free reads below draw their lines through the
// cursor too.
int LineCursor::next(std::string& record) {
  if (pos_ >= lines_.size()) return rt::iostat_end;
  record = lines_[pos_++];
  return 0;
}

bool LineCursor::text(std::string& text) {
  if (next(text) != 0) return false;
  // Longer lines are cut, not refused. Callers that need the whole line use next instead.
  if (text.size() > 200) text.resize(200);
  return true;
}

int LineCursor::formatted(std::string_view fmt, const rt::InList& items) {
  const int status = rt::io_detail::format_input(*this, fmt, items, rt::io_detail::InputKind::records);
  // A number that parses but is infinite or not a number is turned into an error here, so the
  // layouts need to test only the status.
  if (status == 0 && !rt::all_finite(items)) return rt::ioerr_bad_real;
  return status;
}

int LineCursor::free(const rt::InList& items) {
  const int status = rt::io_detail::list_input(*this, items);
  if (status == 0 && !rt::all_finite(items)) return rt::ioerr_bad_real;
  return status;
}

void limits_ymin(Diffraction_Pattern& pat) {
  // The flag makes the first value the starting minimum. Starting from 0 alone would report 0 for
  // a pattern whose values are all positive; with no points the result does stay 0.
  float lo = 0.0f;
  bool first = true;
  for (int i = 1; i <= pat.npts; ++i) {
    for (float v : {pat.y(i), pat.ycalc(i)}) {
      if (first || v < lo) lo = v;
      first = false;
    }
  }
  pat.ymin = lo;
}

// The maximum over the points outside the excluded regions, both bounds counting as excluded. The
// region bounds and pat.x must already carry the same shift, so the layouts call this after
// correcting both. Starting at 0 means the result is not negative, even when each point is
// excluded.
float ymax_kept(const Diffraction_Pattern& pat, const Profile_Info& info) {
  float hi = 0.0f;
  for (int i = 1; i <= pat.npts; ++i) {
    const float x = pat.x(i);
    bool excluded = false;
    for (int r = 0; r < info.nexcl && !excluded; ++r) excluded = info.excl_min[r] <= x && x <= info.excl_max[r];
    if (!excluded) hi = std::max({hi, pat.y(i), pat.ycalc(i)});
  }
  return hi;
}

float ymax_all(const Diffraction_Pattern& pat) {
  float hi = 0.0f;
  for (int i = 1; i <= pat.npts; ++i) {
    // Point 1 seeds the maximum, so unlike ymax_kept an entirely negative pattern gives a negative
    // result.
    hi = i == 1 ? std::max(pat.y(i), pat.ycalc(i)) : std::max({hi, pat.y(i), pat.ycalc(i)});
  }
  return hi;
}

// Sets the length of the arrays and their flags together. A pattern gets either a background or a
// variance, never both from one call.
void allocate_points(Diffraction_Pattern& pat, int n, bool background) {
  pat.npts = n;
  pat.x.resize(n, 0.0f);
  pat.y.resize(n, 0.0f);
  pat.ycalc.resize(n, 0.0f);
  pat.alloc_x = pat.alloc_y = pat.alloc_ycalc = true;
  pat.has_y = pat.has_ycalc = true;
  if (background) {
    pat.bgr.resize(n, 0.0f);
    pat.alloc_bgr = pat.has_bgr = true;
  } else {
    pat.variance.resize(n, 0.0f);
    pat.alloc_variance = pat.has_variance = true;
  }
}

void allocate_reflections(Profile_Info& info, int n) {
  // The defaults matter: phase 1 and vector index 0 (no vector) stay in place for layouts that do
  // not read them.
  info.hkl_code.resize(n, 0);
  info.ivk.resize(n, 0);
  info.iphase.resize(n, 1);
  info.refl_pos.resize(n, 0.0f);
  info.refl_label.resize(n, rt::FixedText<60>());
}

// Takes one count per phase and makes a rectangular table wide enough for the largest. Counts 2,
// 0, 1 give a table of 2 by 3 in which nvk tells how many entries of each phase are real. With no
// vectors at all, vk stays unallocated, which prf_reflection_label tests for.
void allocate_vectors(Profile_Info& info, const int* counts) {
  const int np = std::max(info.nphases, 0);
  info.nvk.resize(np, 0);
  int largest = 0;
  for (int p = 1; p <= np; ++p) {
    info.nvk(p) = counts[p - 1];
    largest = std::max(largest, counts[p - 1]);
  }
  if (largest > 0 && np > 0) info.vk.resize(largest, np, rt::Vec3<float>());
}

// One line per vector, phase after phase. The counts must have been set by allocate_vectors, since
// they alone decide how many lines are taken.
bool read_vectors(LineCursor& in, Profile_Info& info) {
  for (int p = 1; p <= info.nphases; ++p) {
    for (int v = 1; v <= info.nvk(p); ++v) {
      rt::Vec3<float>& k = info.vk(v, p);
      if (in.formatted("(3f10.5)", rt::InList(&k.v[0], &k.v[1], &k.v[2])) != 0) return false;
    }
  }
  return true;
}

// The 16 is written out in the text, so it has to be changed together with max_prf_phases.
std::string too_many_phases(int n, int line) {
  return "The file declares " + std::to_string(n) + " phases (line " + std::to_string(line) +
         "): at most 16 can be read";
}

// The 100 here does not follow max_excl_regions by itself either.
std::string too_many_regions(int n, int line) {
  return "The file declares " + std::to_string(n) + " excluded regions (line " + std::to_string(line) +
         "): at most 100 can be read";
}

}  // namespace prf_detail

// With zero 0.1, cosc 0.2, sinc 0 and x = 120 the shift is 0.1 + 0.2 cos 60 = 0.2, so the
// corrected abscissa is 119.8.
float prf_shift(float x, float zero, float cosc, float sinc, bool tof) {
  if (tof) return zero;
  const float half = x / 2.0f;
  return zero + cosc * klvr_math_general::cosd_sp(half) + sinc * klvr_math_general::sind_sp(half);
}

// Each index needs the range -128 .. 127 to fit its 8 bits; beyond that it spills into the
// neighbouring field. Phase 1 with (1, 0, -2) gives 134217728 + 16777216 + 129 * 65536 + 128 * 256
// + 126 = 159481982.
int32_t prf_reflection_code(int phase, int h, int k, int l) {
  const int q = phase <= 8 ? phase : 8 - phase;
  const int64_t code = int64_t{q} * 134217728 + 16777216 + int64_t{h + 128} * 65536 + int64_t{k + 128} * 256 + (l + 128);
  return static_cast<int32_t>(code);
}

void prf_reflection_indices(int32_t code, int& h, int& k, int& l) {
  // Widened before the sign change, because the lowest 32-bit value has no positive counterpart.
  // Code 159481982 gives the bytes 129, 128 and 126, hence (1, 0, -2).
  const int64_t a = code < 0 ? -int64_t{code} : int64_t{code};
  l = static_cast<int>(a % 256) - 128;
  k = static_cast<int>((a / 256) % 256) - 128;
  h = static_cast<int>((a / 65536) % 256) - 128;
}

std::string prf_reflection_label(int h, int k, int l, int phase, int ivk, const Profile_Info& info) {
  std::string label = rt::fmt("(' (',3i3,') ph:',i2)", h, k, l, phase);
  // The phase is checked before it is used as an index into nvk. An index of 0, or one beyond the
  // phase's vectors, yields the plain label, so vectors must be read before labels are made.
  const bool held = ivk >= 1 && phase >= 1 && phase <= info.nphases && info.nvk.allocated() &&
                    ivk <= info.nvk(phase) && info.vk.allocated();
  if (held) {
    const rt::Vec3<float>& v = info.vk(ivk, phase);
    label += rt::fmt("(', nvk[',3f7.4,']')", v(1), v(2), v(3));
  }
  return label;
}

namespace {

// The file's lines, without line ends; false when it cannot be read.
bool file_lines(std::string_view filename, std::vector<std::string>& lines) {
  // Binary mode leaves carriage returns in the text, and the loop removes them the same way on
  // each platform.
  std::ifstream f{std::string(filename), std::ios::binary};
  if (!f) return false;
  std::string line;
  while (std::getline(f, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  // Reaching the end of the file is the normal way out of the loop; only a real input failure sets
  // bad.
  return !f.bad();
}

}  // namespace

void read_prf_file(std::string_view filename, Diffraction_Pattern& pat, Profile_Info& info, bool& error,
                   std::string& message) {
  pat = Diffraction_Pattern{};
  info = Profile_Info{};
  clear_diffraction_pattern(pat);
  clear_profile_info(info);
  error = true;
  // Reset here because only the column layouts set it, and only when they succeed.
  prf_unmatched_ticks = 0;
  std::string reason;
  const std::string name(rt::trim(filename));
  std::error_code ec;
  if (!std::filesystem::is_regular_file(name, ec)) {
    message = "ERROR 00: File not found";
    return;
  }
  std::vector<std::string> lines;
  if (!file_lines(name, lines)) {
    message = "Error open file";
    return;
  }
  const char sep = rt::trim(pathsep).empty() ? '/' : pathsep[0];
  const std::size_t cut = name.rfind(sep);
  // A separator at position 0 does not split the name: "/a.prf" stays whole as the file name, with
  // an empty path.
  if (cut != std::string::npos && cut >= 1) {
    info.pathname = name.substr(0, cut);
    info.filename = name.substr(cut + 1);
  } else {
    info.filename = name;
  }
  // A default that the single-crystal layout replaces when it holds reflections.
  info.prof_type = "PRF";
  prf_detail::LineCursor in(std::move(lines));
  std::string line1, line2;
  if (!in.text(line1)) {
    message = "ERROR: Reading line 1";
    return;
  }
  if (line1.compare(0, 4, "IGOR") == 0) {
    message = "ERROR: file type IGOR";
    return;
  }
  pat.title = rt::trim(line1);
  if (!in.text(line2)) {
    message = "ERROR: Reading line 2";
    return;
  }
  // A line shorter than four characters yields what it has and so falls through to the column
  // layouts.
  const std::string head = line2.substr(0, 4);
  if (head == "3111") {
    prf_detail::read_classic(in, pat, info, error, reason);
  } else if (head == " Sin") {
    prf_detail::read_single_crystal(in, name, pat, info, error, reason);
  } else if (head == "# R ") {
    prf_detail::read_pair_distribution(in, name, pat, info, error, reason);
  } else {
    prf_detail::read_columns(in, line2, pat, info, error, reason);
  }
  if (!error) return;
  // Nothing half-read stays for a caller that looks after a failure.
  pat = Diffraction_Pattern{};
  info = Profile_Info{};
  message = reason.substr(0, 200);
}

}  // namespace crv
