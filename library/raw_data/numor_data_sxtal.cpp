// The single-crystal numors: the loader by instrument code, the readers of
// the J2, ZP4 and YN2 area-detector numors (whole file in memory) and of
// the XL9 numors (header once per record, then frame block by frame block
// from the file kept open), and the image of one frame.
#include <cstdint>
#include <string>
#include <vector>

#include "library/math/string_utilities.h"
#include "library/raw_data/numor_data.h"
#include "library/raw_data/numor_data_internal.h"
#include "platform/runtime/format.h"
#include "platform/runtime/units.h"

namespace klvr_numor_data {

namespace {

// Fills a single-crystal record from the text of a numor, which is read as blocks of kinds A, F
// and I. A reader first scans its lines into the shared tables block_counts and block_pos. Each
// block read then leaves its values in block_ints or block_reals, and the copy and store helpers
// must take them out before the next read of that kind. Errors go through the shared error state,
// so a read that stops early can leave the record partly filled. numor_frame_image works later
// from the stored counts and the current instrument alone.
constexpr int A = 2, F = 4, I = 5;

// Largest table a numor may announce (2^27 values).
constexpr std::int64_t most_values = std::int64_t{1} << 27;
// The product is formed in 64 bits, so two 32-bit counts cannot wrap around the limit. 1024 pixels
// times 131072 frames is exactly 2^27 and still fits; one frame more is refused. Zero is accepted.
bool sizes_fit(std::int64_t a, std::int64_t b) { return a >= 0 && b >= 0 && a * b <= most_values; }

std::string frame_message(int frame, int32_t numor) {
  return "Problem reading Time, Monitor, Counts, Angles parameters in the Frame: " + rt::fmt("(i0)", frame) +
         ", Numor:" + detail::numor_text(numor);
}
std::string counts_message(int frame) { return "Problem reading Counts in the Frame: " + rt::fmt("(i0)", frame); }

// instrument and header from A1, title and scan type from A2 (the blank
// scan type becomes blank_scan).
void set_texts(Numor_Sxtal_Type& num, int32_t nc1, const std::string& a1, int32_t nc2, const std::string& a2,
               const char* blank_scan) {
  // With no first A block the instrument and header keep their earlier values; the same holds
  // below for title and scan type when nc2 is 0.
  if (nc1 >= 1) {
    num.instrument = rt::sub(a1, 1, 4);
    num.header = std::string(rt::sub(a1, 5, 14)) + "   " + std::string(rt::sub(a1, 15, 32));
  }
  if (nc2 >= 1) {
    num.title = rt::trim(rt::sub(a2, 1, 60));
    const std::string_view scan = rt::trim(rt::sub(a2, 73, 80));
    // The replacement differs by caller: read_family passes "q-scan", while the XL9 header passes
    // an empty text and so keeps a blank scan type blank.
    num.scan_type = scan.empty() ? std::string_view(blank_scan) : scan;
  }
}

// A block shorter than position k is no error: the field keeps the value it had, which is why the
// readers reset the record before they copy anything into it.
template <class T>
void take(int k, T& field, int n, const rt::Array1<int32_t>& v) {
  if (k <= n) field = static_cast<T>(v(k));
}
// The same rule for reals, taken straight from the shared block_reals, so it must run before
// another F block is read.
template <class T>
void take_r(int k, T& field) {
  if (k <= n_block_reals) field = block_reals(k);
}

// The header fields of the first I block (just read).
void copy_header_ints(Numor_Sxtal_Type& num) {
  if (n_block_ints < 1) return;
  take(4, num.principal_angle, n_block_ints, block_ints);
  take(5, num.n_angles, n_block_ints, block_ints);
  take(7, num.n_frames, n_block_ints, block_ints);
  take(9, num.angle_calc_type, n_block_ints, block_ints);
  take(24, num.n_pixels, n_block_ints, block_ints);
  // Covers positions 25 to 31 of the block, in order.
  for (int k = 0; k < 7; ++k) take(25 + k, num.header_ints[static_cast<std::size_t>(k)], n_block_ints, block_ints);
}

// The header fields of the first F block (just read).
void copy_header_reals(Numor_Sxtal_Type& num) {
  if (n_block_reals < 1) return;
  for (int k = 0; k < 3; ++k) take_r(1 + k, num.hkl_min[static_cast<std::size_t>(k)]);
  // Positions 4 to 8; the matrix below takes 9 to 17. For i = 2, j = 3 the value at 8 + 3 + 3 = 14
  // goes to index 1 + 3 * 2 = 7.
  for (int k = 0; k < 5; ++k) take_r(4 + k, num.angles[static_cast<std::size_t>(k)]);
  // Row by row in the file, column by column in the record.
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) take_r(8 + 3 * (i - 1) + j, num.ub[static_cast<std::size_t>((i - 1) + 3 * (j - 1))]);
  // From here the positions have gaps (19 to 21, 28, 29, 31 to 35, 40 to 42, 44 and 45 are passed
  // over), so a new field needs its own position in the block, not the next number in sequence.
  take_r(18, num.wavelength);
  for (int k = 0; k < 3; ++k) take_r(22 + k, num.hkl_max[static_cast<std::size_t>(k)]);
  for (int k = 0; k < 3; ++k) take_r(25 + k, num.delta_hkl[static_cast<std::size_t>(k)]);
  take_r(30, num.extra_value);
  for (int k = 0; k < 3; ++k) take_r(36 + k, num.scan[static_cast<std::size_t>(k)]);
  take_r(39, num.preset);
  take_r(43, num.coupling_factor);
  for (int k = 0; k < 5; ++k) take_r(46 + k, num.sample_env[static_cast<std::size_t>(k)]);
}

// The frame values of the F block just read into column col: times and
// angles from milliseconds and thousandths of a degree.
void store_frame_values(Numor_Sxtal_Type& num, int col, int m) {
  const int rows = num.frame_values.rows();
  // The smaller of the two lengths rules: surplus values are dropped, and rows without a value
  // keep the 0 given at resize. Values 2 and 3 are stored unscaled; the others are divided by a
  // thousand, so 12500 becomes 12.5.
  for (int j = 1; j <= std::min(m, rows); ++j)
    num.frame_values(j, col) = (j == 2 || j == 3) ? block_reals(j) : block_reals(j) * 0.001f;
}

bool store_frame_counts(Numor_Sxtal_Type& num, int col) {
  // The exact match is tested before anything is written, and it also keeps the loop inside both
  // block_ints and the rows of counts.
  if (n_block_ints != num.n_pixels) return false;
  // A float holds integers exactly up to 2^24, so a count of 16777217 is stored as 16777216.
  for (int c = 1; c <= num.n_pixels; ++c) num.counts(c, col) = static_cast<float>(block_ints(c));
  return true;
}

// The three share one layout; they differ in the code looked for, the point-detector test, the
// number of reals a frame must have and the q-scan rule.
enum class Family { j2, zp4, yn2 };

void read_family(std::string_view file, Numor_Sxtal_Type& num, Family fam) {
  const char* code = fam == Family::j2 ? "J2" : fam == Family::zp4 ? "ZP4" : "YN2";
  // Without this reset, fields that a short header block does not reach would keep values from the
  // numor read before.
  num = Numor_Sxtal_Type{};
  // Callers may enter through read_numor_j2 and its siblings without load_sxtal_numor, so the
  // error flag is cleared here too.
  err_numor_data = false;
  const std::string path(rt::trim(file));
  set_block_file(path);
  const detail::File_Lines f = detail::load_lines(path, 80);
  if (f.n < 1) {
    detail::fail(" Problems trying to read the Numor for " + std::string(code) + " Instrument in file " + path, path);
    return;
  }
  const auto lines = f.view();
  // Both tables must describe these lines before the first read: the frame loop compares i + 1
  // with block_counts, and the error positions come from block_pos.
  count_numor_blocks(lines, f.n);
  set_numor_block_positions(lines, f.n);
  std::string a1(80, ' '), a2(80, ' ');
  int32_t nc1 = 0, nc2 = 0;
  // The result is not tested here; if a1 stays blank, the code test that follows rejects the
  // numor.
  detail::read_a_at(lines, 1, nc1, a1);
  // The code may stand anywhere in the first four characters: "J2" can begin at 1, 2 or 3.
  if (rt::index(rt::sub(a1, 1, 4), code) == 0) {
    detail::fail("This numor does not correspond with " + std::string(code) + " Format", path, block_pos.at(A, 1, 1));
    return;
  }
  if (!detail::read_r_at(lines, num.numor)) return;
  if (!detail::read_a_at(lines, 2, nc2, a2)) return;
  set_texts(num, nc1, a1, nc2, a2, "q-scan");
  if (!detail::read_block_at(lines, I, 1)) return;
  // Value 2 of the block must be 2 for ZP4 and YN2. J2 is exempt, and a block with fewer than two
  // values is let through.
  if (fam != Family::j2 && n_block_ints >= 2 && block_ints(2) != 2) {
    detail::fail("This numor was made using Point detector in the " + std::string(code) + " Instrument", path,
                 block_pos.at(I, 1, 1));
    return;
  }
  copy_header_ints(num);
  if (!detail::read_block_at(lines, F, 1)) return;
  copy_header_reals(num);
  // Both header blocks are copied by now; counts and frame_values stay as the reset left them.
  if (header_only) return;
  // Must precede the resizes. Negative angle counts need a test of their own, because -1 would
  // give 2 rows and pass sizes_fit.
  if (num.n_angles < 0 || !sizes_fit(num.n_pixels, num.n_frames) || !sizes_fit(num.n_angles + 3, num.n_frames)) {
    detail::fail(frame_message(1, num.numor), path, block_pos.at(I, 1, 1));
    return;
  }
  num.counts.resize(num.n_pixels, num.n_frames, 0.0f);
  num.frame_values.resize(num.n_angles + 3, num.n_frames, 0.0f);
  bool q_scan = false;
  for (int i = 1; i <= num.n_frames; ++i) {
    // A frame the file does not hold is a damaged numor.
    if (i + 1 > block_counts[F - 1]) {
      // The missing block has no position to report, so the error points one line past the last.
      detail::fail(frame_message(i, num.numor), path, f.n + 1);
      return;
    }
    if (!detail::read_block_at(lines, F, i + 1)) return;
    const int m = n_block_reals;
    // YN2 demands exactly n_angles + 3 reals, 5 for two angles. The other two refuse 1 to 3 reals
    // but accept an empty block, which leaves the frame's column at 0.
    const bool bad = fam == Family::yn2 ? (m < 1 || m != num.n_angles + 3) : (m >= 1 && m <= 3);
    if (bad) {
      detail::fail(frame_message(i, num.numor), path, block_pos.at(F, i + 1, 1));
      return;
    }
    if (m >= 4) store_frame_values(num, i, m);
    if (fam != Family::yn2 && m >= 6) q_scan = true;
    // Tested before the read and before block_pos is consulted, so that a block the file lacks is
    // neither read nor looked up.
    const bool counted = i + 1 <= block_counts[I - 1];
    if (counted && !detail::read_block_at(lines, I, i + 1)) return;
    if (!counted || !store_frame_counts(num, i)) {
      detail::fail(counts_message(i), path, counted ? block_pos.at(I, i + 1, 1) : f.n + 1);
      return;
    }
    if (!detail::counts_not_negative(1, num.n_pixels, path)) return;
  }
  // One frame with six or more reals is enough to replace the header's scan type, but only once
  // all frames have been read without error.
  if (q_scan) num.scan_type = "q-scan";
}

// Where the XL9 reader left its file: the unit and the number of lines
// read since the file's start.
struct Xl9_Position {
  int unit = 0;
  std::string file;
  std::int64_t line = 0;
};
// One position for the one file in progress. It stays right only while the unit is moved through
// read_lines_from and seek_line, or is rewound together with a reset of this object.
Xl9_Position xl9_at;

// Reads n lines of 80 characters from the unit; fewer at the end.
std::vector<std::string> read_lines_from(int unit, std::int64_t n) {
  std::vector<std::string> v;
  std::string rec;
  for (std::int64_t k = 0; k < n && rt::read_record(unit, rec) == 0; ++k) {
    // Padded or cut to 80 characters, since the header texts are taken by column.
    v.push_back(rt::ftext(80, rec));
    ++xl9_at.line;
  }
  return v;
}

// Moves the unit to the start of line `line` + 1 (lines counted from 0).
void seek_line(int unit, std::int64_t line) {
  if (line < xl9_at.line) {
    rt::rewind_unit(unit);
    xl9_at.line = 0;
  }
  std::string rec;
  while (xl9_at.line < line && rt::read_record(unit, rec) == 0) ++xl9_at.line;
}

// Refers to the strings inside the vector, so the vector must stay alive and unchanged while the
// view is used.
rt::View1<const std::string> view_of(const std::vector<std::string>& v) {
  return rt::View1<const std::string>(v.data(), static_cast<int>(v.size()));
}

// The header part of an XL9 numor into num; false (error set) on failure.
bool read_xl9_header(const std::string& name, int unit, Numor_Sxtal_Type& num) {
  init_sxtal_numor(num);
  // The caller takes a matching name as proof that the header is already in the record, and
  // therefore blanks it again when this function fails.
  num.file_name = name;
  int32_t header_lines = 0, frame_lines = 0;
  check_numor_file(name, header_lines, frame_lines);
  if (err_numor_data) return false;
  xl9_at = {unit, name, 0};
  num.header_lines = header_lines;
  num.frame_lines = frame_lines;
  const std::vector<std::string> lines = read_lines_from(unit, header_lines);
  const auto view = view_of(lines);
  set_block_file(name);
  // The tables cover the header lines only. They are rebuilt for each frame, which is why a
  // frame's blocks there are number 1 and not i + 1.
  count_numor_blocks(view, view.size());
  set_numor_block_positions(view, view.size());
  std::string a1(80, ' '), a2(80, ' ');
  int32_t nc1 = 0, nc2 = 0;
  detail::read_a_at(view, 1, nc1, a1);
  if (rt::index(rt::sub(a1, 1, 4), "XL9") == 0) {
    detail::fail("This numor does not match with XL9 Format", name, block_pos.at(A, 1, 1));
    return false;
  }
  if (!detail::read_r_at(view, num.numor)) return false;
  if (!detail::read_a_at(view, 2, nc2, a2)) return false;
  set_texts(num, nc1, a1, nc2, a2, "");
  if (!detail::read_block_at(view, I, 1)) return false;
  copy_header_ints(num);
  if (!detail::read_block_at(view, F, 1)) return false;
  copy_header_reals(num);
  return true;
}

}  // namespace

void read_numor_j2(std::string_view file, Numor_Sxtal_Type& num) { read_family(file, num, Family::j2); }
void read_numor_zp4(std::string_view file, Numor_Sxtal_Type& num) { read_family(file, num, Family::zp4); }
void read_numor_yn2(std::string_view file, Numor_Sxtal_Type& num) { read_family(file, num, Family::yn2); }

// Column i receives the i-th chosen frame. Order and repeats are kept: a selection of 3, 1, 3
// fills three columns, with a rewind on the way from 3 to 1.
void read_numor_xl9(std::string_view file, Numor_Sxtal_Type& num, std::optional<rt::View1<const int32_t>> frames) {
  init_err_numor_data();
  const std::string name(rt::trim(file));
  if (!rt::file_exists(name)) {
    detail::fail(" The file " + name + " does not exist.", name);
    return;
  }
  int unit = rt::unit_of_file(name);
  if (unit <= 0) {
    klvr_string_utilities::get_logunit(unit);
    if (unit < 0 || rt::open_old_readonly(unit, name) != 0) {
      detail::fail(" The file " + name + " does not exist.", name);
      return;
    }
    xl9_at = {unit, name, 0};
  } else if (xl9_at.unit != unit || xl9_at.file != name) {
    // The file is open, but xl9_at describes another unit or name, so the place in it is unknown
    // and counting has to restart from the top.
    rt::rewind_unit(unit);
    xl9_at = {unit, name, 0};
  }
  // The header is read once per record: a second call for other frames of the same file skips it,
  // while a different record gets its own even if the file is already open.
  if (name != num.file_name.trimmed()) {
    if (!read_xl9_header(name, unit, num)) {
      // A later call on this record must read the header again, from the
      // file's start.
      num.file_name = "";
      xl9_at = {};
      return;
    }
  }
  if (header_only) return;
  num.selected_frames.release();
  std::vector<int32_t> chosen;
  // Numbers outside 1 to n_frames are dropped without an error: with 10 frames, a selection of 0,
  // 4, 11 leaves 4. Only a selection with nothing left is refused.
  if (frames) {
    for (int k = 1; k <= frames->size(); ++k)
      if ((*frames)(k) >= 1 && (*frames)(k) <= num.n_frames) chosen.push_back((*frames)(k));
    if (chosen.empty()) {
      detail::fail(" Invalid frames selection.", name);
      return;
    }
  } else {
    for (int f = 1; f <= num.n_frames; ++f) chosen.push_back(f);
  }
  const int n = static_cast<int>(chosen.size());
  // The limit applies to the chosen frames, not to n_frames, so a numor too large to load whole
  // can still be read in parts.
  if (num.n_angles < 0 || !sizes_fit(num.n_pixels, n) || !sizes_fit(num.n_angles + 3, n)) {
    detail::fail(frame_message(chosen.empty() ? 1 : chosen[0], num.numor), name, 0);
    return;
  }
  num.selected_frames.resize(n);
  for (int i = 1; i <= n; ++i) num.selected_frames(i) = chosen[static_cast<std::size_t>(i - 1)];
  num.counts.resize(num.n_pixels, n, 0.0f);
  num.frame_values.resize(num.n_angles + 3, n, 0.0f);
  for (int i = 1; i <= n; ++i) {
    const int f = chosen[static_cast<std::size_t>(i - 1)];
    const std::int64_t first = num.header_lines + std::int64_t{f - 1} * num.frame_lines;
    seek_line(unit, first);
    const std::vector<std::string> lines = read_lines_from(unit, num.frame_lines);
    const auto view = view_of(lines);
    set_block_file(name);
    count_numor_blocks(view, view.size());
    set_numor_block_positions(view, view.size());
    const int line = static_cast<int>(std::min<std::int64_t>(first + 1, 2147483647));
    // The order of the tests matters: the block must exist before it is read, and be read before
    // its length means anything. The length must be exactly n_angles + 3.
    if (block_counts[F - 1] < 1 || !detail::read_block_at(view, F, 1) || n_block_reals < 1 ||
        n_block_reals != num.n_angles + 3) {
      detail::fail(frame_message(f, num.numor), name, line);
      return;
    }
    store_frame_values(num, i, n_block_reals);
    if (block_counts[I - 1] < 1 || !detail::read_block_at(view, I, 1) || !store_frame_counts(num, i)) {
      detail::fail(counts_message(f), name, line);
      return;
    }
    // The view begins at line first + 1 of the file, hence the offset passed along.
    if (!detail::counts_not_negative(1, num.n_pixels, name, static_cast<int32_t>(std::min<std::int64_t>(first, 2147483647))))
      return;
  }
}

void load_sxtal_numor(std::string_view file, std::string_view instrument, Numor_Sxtal_Type& num,
                      std::optional<bool> header_only_load, std::optional<rt::View1<const int32_t>> frames) {
  init_err_numor_data();
  // A blank file or instrument name returns without an error and leaves the record untouched.
  if (rt::len_trim(file) == 0 || rt::len_trim(instrument) == 0) return;
  sxtal_instrument = detail::instrument_key(instrument);
  const std::string_view path = rt::trim(file);
  if (rt::index(path, ".Z") > 0) {
    detail::fail(" Numor file is compressed. Please uncompress the numor before to use this routine", path);
    return;
  }
  const bool only = header_only_load.value_or(false);
  // The readers consult this shared flag. A false or absent argument does not lower a flag that
  // was raised elsewhere.
  if (only) header_only = true;
  if (sxtal_instrument == "J2") {
    read_numor_j2(path, num);
  } else if (sxtal_instrument == "ZP4") {
    read_numor_zp4(path, num);
  } else if (sxtal_instrument == "YN2") {
    read_numor_yn2(path, num);
  } else if (sxtal_instrument == "XL9") {
    // Only this reader takes a frame selection; the three others load every frame.
    read_numor_xl9(path, num, frames);
  } else {
    detail::fail(" Not Implemented for the SXTAL Instrument name: " + std::string(rt::trim(instrument)));
  }
  // No branch above returns, so the flag is lowered after a failed read as well.
  if (only) header_only = false;
}

void numor_frame_image(int32_t frame, int32_t mode, const Numor_Sxtal_Type& num, rt::Array2<float>& image,
                       std::optional<bool> apply_efficiency) {
  init_err_numor_data();
  const int nh = current_instrument.horiz_pxel, nv = current_instrument.vert_pxel;
  // The number is a column of counts, not a frame number of the file: after an XL9 selection of 5
  // and 9, frame 2 shows frame 9.
  if (frame < 1 || frame > num.counts.cols()) {
    detail::fail(" Invalid frame number: " + rt::fmt("(i0)", frame));
    return;
  }
  if (nh < 1 || nv < 1 || std::int64_t{nh} * nv > num.counts.rows()) {
    detail::fail(" The detector of the current instrument does not fit the numor's frames");
    return;
  }
  const bool efficiency = apply_efficiency.value_or(false);
  const rt::Array2<float>& alphas = current_instrument.det_alphas;
  // The table is indexed vertical first, the image horizontal first, so rows are compared with nv
  // and columns with nh. The test comes before the image is touched.
  if (efficiency && (alphas.rows() < nv || alphas.cols() < nh)) {
    detail::fail(" The efficiency table does not cover the detector");
    return;
  }
  if (image.rows() != nh || image.cols() != nv) image.resize(nh, nv, 0.0f);
  // This local F hides the block kind F of the file's top for the rest of the function.
  const auto F = [&](std::int64_t k) { return num.counts(static_cast<int>(k), frame); };
  for (int v = 1; v <= nv; ++v)
    for (int h = 1; h <= nh; ++h) {
      switch (mode) {
        case 1:
        case 2: image(h, v) = F(frame_pixel(h, v, nh)); break;
        // Pixels run along v, starting from the last h. With nh = 4 and nv = 3, (4, 1) takes pixel
        // 1 and (1, 3) takes pixel 12.
        case 3: image(h, v) = F(std::int64_t{nh - h} * nv + v); break;
        // Pixels run along h with both directions reversed: with nh = 4 and nv = 3, (4, 3) takes
        // pixel 1 and (1, 1) takes pixel 12.
        case 4: image(h, v) = F(std::int64_t{nv - v} * nh + (nh - h) + 1); break;
        default: break;
      }
    }
  // Pixel (h, v) has the efficiency of vertical row v, column h.
  if (efficiency)
    for (int v = 1; v <= nv; ++v)
      for (int h = 1; h <= nh; ++h) image(h, v) *= alphas(v, h);
}

}  // namespace klvr_numor_data
