// The powder numor readers (RX6, VK3, QM7, TZ5, U7) and the loader that
// picks one by instrument code. Each reader loads the numor's lines, checks
// its block structure, reads the blocks that carry the header values and
// the counts, and copies the values into the record after each block.
#include <cstdint>
#include <string>

#include "library/math/math_general.h"
#include "library/math/string_utilities.h"
#include "library/raw_data/numor_data.h"
#include "library/raw_data/numor_data_internal.h"
#include "platform/runtime/format.h"

namespace klvr_numor_data {

namespace {

constexpr int R = 1, A = 2, F = 4, I = 5, J = 6;

// Largest table of counts a numor may announce (2^27 values): a header
// beyond it is refused before memory is taken for it.
constexpr std::int64_t most_values = std::int64_t{1} << 27;

// The arguments are widened to 64 bits before the product is formed, so two int32_t sizes cannot
// wrap and slip under the limit. Zero passes, 1600 x 1 fits, and 20000 x 10000 = 200000000 is
// refused because it exceeds 134217728.
bool sizes_fit(std::int64_t a, std::int64_t b) { return a >= 0 && b >= 0 && a * b <= most_values; }

// The numor's lines while one reader runs.
struct Numor_Lines {
  detail::File_Lines f;
  std::string path;
  rt::View1<const std::string> view() const { return f.view(); }
};

// The skeleton's first steps: record to its default value, flag cleared,
// lines read and blocks counted. False (error set) when the file is
// missing or empty.
bool start_numor(std::string_view file, Numor_Powder_Type& num, std::string_view unreadable, Numor_Lines& L) {
  // The record is reset before the file is looked at, so a failed read leaves default values and
  // not those of an earlier numor.
  num = Numor_Powder_Type{};
  err_numor_data = false;
  L.path = std::string(rt::trim(file));
  set_block_file(L.path);
  L.f = detail::load_lines(L.path, 80);
  if (L.f.n < 1) {
    detail::fail(std::string(unreadable) + L.path, L.path);
    return false;
  }
  // Leaves the totals in block_counts, which counts_are and the frame loops consult; the caller
  // fills in the block positions afterwards.
  count_numor_blocks(L.view(), L.f.n);
  return true;
}

bool counts_are(const std::array<int32_t, 7>& row) {
  // All seven totals must agree, so one block too many of a type refuses the numor just as a
  // missing one does.
  return klvr_math_general::equal_vector_i(rt::View1<const int32_t>(block_counts.data(), 7),
                                           rt::View1<const int32_t>(row.data(), 7), 7);
}

bool read_block(const Numor_Lines& L, int t, int i) { return detail::read_block_at(L.view(), t, i); }
bool read_r(const Numor_Lines& L, int32_t& numor) { return detail::read_r_at(L.view(), numor); }
bool read_a(const Numor_Lines& L, int i, int32_t& nc, std::string& text) {
  return detail::read_a_at(L.view(), i, nc, text);
}

// Value k of the last F or I/J block, when the block holds it.
template <class T>
void take_real(int k, T& field) {
  // Looks at the last block read, so it has to follow the matching read_block directly. A short
  // block leaves the field as it was and sets no error: with 47 values, places 46 and 47 fill
  // sample_env[0] and [1], and the remaining entries keep their earlier values.
  if (k <= n_block_reals) field = block_reals(k);
}
template <class T>
void take_int(int k, T& field) {
  if (k <= n_block_ints) field = block_ints(k);
}

// instrument and header from the first A block's text.
void set_instrument_header(Numor_Powder_Type& num, const std::string& text, bool upper) {
  const std::string_view t(text);
  num.instrument = upper ? klvr_string_utilities::u_case(rt::sub(t, 1, 4)) : std::string(rt::sub(t, 1, 4));
  // Positions count from one and include both ends: ten characters, three blanks and eighteen
  // characters make a header of 31.
  num.header = std::string(rt::sub(t, 5, 14)) + "   " + std::string(rt::sub(t, 15, 32));
}

bool contains(std::string_view s, std::string_view what) { return rt::index(s, what) > 0; }

// The RX6 title from the second A block: the part between "Title :" and
// "Local", then, behind the sample name and "--", again.
void set_rx6_title(Numor_Powder_Type& num, std::string_view text) {
  std::string title;
  const int p = rt::index(text, "Title :");
  const int q = rt::index(text, "Local");
  // The offset 7 is the length of "Title :", and q - 2 drops the character just before "Local". In
  // "Title :NaCl Local" p is 1 and q is 13, so characters 8 to 11 give "NaCl".
  if (p >= 1) title = std::string(rt::trim(rt::sub(text, p + 7, q - 2)));
  const int s = rt::index(text, "SAMPLE             :");
  const int e = rt::index(text, "Experimentalist");
  // The mark is 20 characters long, so the sample name starts at s + 20. A sample "Fe" and a title
  // "scan" give "Fe--scan"; without a title part the result is "Fe--". With neither mark found,
  // the record's title is left alone.
  if (s >= 1) title = std::string(rt::trim(rt::sub(text, s + 20, e - 2))) + "--" + title;
  if (p >= 1 || s >= 1) num.title = title;
}

void read_rx6(const std::string& path, Numor_Powder_Type& num) {
  Numor_Lines L;
  if (!start_numor(path, num, " Problems trying to read the numor for RX6 Instrument in file ", L)) return;
  if (!counts_are({1, 2, 1, 6, 0, 1, 0})) {
    detail::fail("This numor does not correspond with RX6 Format", L.path);
    return;
  }
  set_numor_block_positions(L.view(), L.f.n);
  init_powder_numor(num);
  // These fixed values follow init_powder_numor so that it cannot overwrite them. With 1600 cells
  // and a step of 0.1, the last cell lies 159.9 beyond scan[0], which is read further down from F
  // block 6.
  num.scan_type = "2theta";
  num.n_frames = 1;
  num.n_pixels = 1600;
  num.scan[1] = 0.1f;
  if (!read_r(L, num.numor)) return;
  std::string text(1024, ' ');
  int32_t nc = 0;
  if (!read_a(L, 1, nc, text)) return;
  if (nc >= 1) set_instrument_header(num, text, false);
  if (!read_a(L, 2, nc, text)) return;
  if (nc >= 1) set_rx6_title(num, text);
  if (!read_block(L, F, 1)) return;
  take_real(4, num.wavelength);
  if (!read_block(L, F, 5)) return;
  take_real(51, num.monitor);
  take_real(52, num.count_time);
  if (!read_block(L, F, 6)) return;
  take_real(2, num.sample_env[0]);
  take_real(3, num.sample_env[1]);
  take_real(4, num.sample_env[2]);
  take_real(5, num.scan[0]);
  // The header values come from the R, A and F blocks, so a header-only load can stop before the J
  // block is read.
  if (header_only) return;
  if (!read_block(L, J, 1)) return;
  // Returns without setting an error here and before the table is sized, so a caller has to look
  // at the size of counts, not just at the error flag, to know whether counts were loaded.
  if (n_block_ints != num.n_pixels) return;  // counts left out, as the instrument's own files may be cut
  if (!detail::counts_not_negative(1, num.n_pixels, L.path)) return;
  num.counts.resize(num.n_pixels, 1, 0.0f);
  for (int i = 1; i <= num.n_pixels; ++i) num.counts(i, 1) = static_cast<float>(block_ints(i));
}

}  // namespace

// Public entry to the reader above; load_powder_numor calls read_rx6 directly.
void read_numor_rx6(std::string_view file, Numor_Powder_Type& num) { read_rx6(std::string(rt::trim(file)), num); }

void read_numor_vk3(std::string_view file, Numor_Powder_Type& num) {
  Numor_Lines L;
  if (!start_numor(file, num, " Problems trying to read the Numor for VK3 Instrument in file ", L)) return;
  const std::string refused = "This numor does not correspond with VK3 Format";
  // This row equals the one-F row that read_numor_qm7 accepts, so the block structure alone cannot
  // tell the two instruments apart; the name test after the first A block does that.
  if (!counts_are({1, 2, 1, 1, 2, 0, 0})) {
    detail::fail(refused, L.path);
    return;
  }
  set_numor_block_positions(L.view(), L.f.n);
  if (!read_r(L, num.numor)) return;
  std::string text(80, ' ');
  int32_t nc = 0;
  if (!read_a(L, 1, nc, text)) return;
  if (nc >= 1) set_instrument_header(num, text, false);
  if (!contains(klvr_string_utilities::u_case(num.instrument), "VK3")) {
    detail::fail(refused, L.path, block_pos.at(A, 1, 1));
    return;
  }
  if (!read_a(L, 2, nc, text)) return;
  if (nc >= 1) num.title = rt::trim(text);
  if (!read_block(L, I, 1)) return;
  take_int(4, num.principal_angle);
  take_int(5, num.n_angles);
  take_int(7, num.n_frames);
  take_int(24, num.n_pixels);
  if (!read_block(L, F, 1)) return;
  // The scan type is set only when the block holds values, so an empty F block leaves it at its
  // default.
  if (n_block_reals >= 1) {
    num.scan_type = "2theta";
    take_real(18, num.wavelength);
    for (int k = 0; k < 5; ++k) take_real(46 + k, num.sample_env[static_cast<std::size_t>(k)]);
  }
  if (header_only) return;
  const std::string bad_counts = "Counts problems in Numor format for VK3 Instrument";
  // Number of integers one frame takes up: monitor, time, the angles and the counts. The sum is
  // formed in 64 bits because both sizes come from the file and have not been checked yet.
  const std::int64_t frame_length = std::int64_t{num.n_pixels} + num.n_angles + 2;
  // One angle at least is required because row 3 of frame_values receives the first angle and the
  // table has n_angles + 2 rows. The bound on frame_length times n_frames also keeps the int
  // offsets in the frame loop from overflowing.
  if (num.n_angles < 1 || !sizes_fit(num.n_pixels, num.n_frames) || !sizes_fit(frame_length, num.n_frames)) {
    detail::fail(bad_counts, L.path, block_pos.at(I, 1, 1));
    return;
  }
  num.counts.resize(num.n_pixels, num.n_frames, 0.0f);
  num.frame_values.resize(num.n_angles + 2, num.n_frames, 0.0f);
  if (!read_block(L, I, 2)) return;
  // An empty block ends the read without an error set here, leaving both tables sized and filled
  // with zeros.
  if (n_block_ints < 1) return;
  // The length must match exactly, since the loop below finds each frame by its offset alone and
  // one value too few or too many would mean the layout is not the announced one.
  if (n_block_ints != frame_length * num.n_frames) {
    detail::fail(bad_counts, L.path, block_pos.at(I, 2, 1));
    return;
  }
  // Each frame: monitor, time (ms), the angles (thousandths of a degree),
  // then the counts.
  float time = 0.0f, monitor = 0.0f;
  for (int k = 1; k <= num.n_frames; ++k) {
    // With 1 angle and 400 pixels a frame takes 403 integers, so frame 2 has base 403: its monitor
    // is integer 404, its time 405, its angle 406 and its counts 407 to 806.
    const int base = static_cast<int>(frame_length) * (k - 1);
    if (!detail::counts_not_negative(base + num.n_angles + 3, base + static_cast<int>(frame_length), L.path)) return;
    const auto v = [&](int j) { return static_cast<float>(block_ints(base + j)); };
    num.frame_values(1, k) = 0.001f * v(2);
    num.frame_values(2, k) = v(1);
    // Of the angles only the first is kept; with more than one angle, the rows from 4 on stay
    // zero.
    num.frame_values(3, k) = 0.001f * v(3);
    for (int i = 1; i <= num.n_pixels; ++i) num.counts(i, k) = v(num.n_angles + 2 + i);
    time += 0.001f * v(2);
    monitor += v(1);
  }
  // The time is the total over the frames, but the monitor is their mean; the test for zero frames
  // avoids a division by zero.
  num.count_time = time;
  num.monitor = num.n_frames > 0 ? monitor / static_cast<float>(num.n_frames) : 0.0f;
}

void read_numor_qm7(std::string_view file, Numor_Powder_Type& num) {
  Numor_Lines L;
  if (!start_numor(file, num, " Problems trying to read the Numor for QM7 Instrument in file ", L)) return;
  const bool one_f = counts_are({1, 2, 1, 1, 2, 0, 0});
  if (!one_f && !counts_are({1, 2, 1, 2, 2, 0, 0})) {
    detail::fail("This numor does not correspond with QM7 Format", L.path);
    return;
  }
  set_numor_block_positions(L.view(), L.f.n);
  init_powder_numor(num);
  num.scan_type = "2theta";
  num.n_frames = 1;
  if (!read_r(L, num.numor)) return;
  // The step depends on the numor, so this has to come after read_r: 102576 takes 0.2, while
  // 102577 itself takes 0.1.
  num.scan[1] = num.numor < 102577 ? 0.2f : 0.1f;
  std::string text(80, ' ');
  int32_t nc = 0;
  if (!read_a(L, 1, nc, text)) return;
  if (nc >= 1) set_instrument_header(num, text, false);
  if (!read_a(L, 2, nc, text)) return;
  if (nc >= 1) num.title = rt::trim(text);
  if (!read_block(L, I, 1)) return;
  if (one_f) {
    take_int(8, num.header_ints[0]);
  } else {
    take_int(4, num.principal_angle);
    take_int(5, num.n_angles);
    take_int(9, num.angle_calc_type);
    take_int(24, num.n_pixels);
    for (int k = 0; k < 7; ++k) take_int(25 + k, num.header_ints[static_cast<std::size_t>(k)]);
  }
  if (!read_block(L, F, 1)) return;
  take_real(18, num.wavelength);
  for (int k = 0; k < (one_f ? 3 : 5); ++k) take_real(46 + k, num.sample_env[static_cast<std::size_t>(k)]);
  if (!one_f) take_real(7, num.scan[0]);
  if (one_f) {
    num.counts.release();
    // This block is read even for a header-only load, because monitor, time and scan start are its
    // first three values. The number of pixels also follows from its length: 1603 integers mean
    // 1600 pixels.
    if (!read_block(L, I, 2)) return;
    if (n_block_ints < 1) return;
    num.n_pixels = n_block_ints - 3;
    num.monitor = static_cast<float>(block_ints(1));
    num.count_time = 0.001f * static_cast<float>(block_ints(2));
    num.scan[0] = 0.001f * static_cast<float>(block_ints(3));
    if (header_only || num.n_pixels < 1) return;
    if (!detail::counts_not_negative(4, 3 + num.n_pixels, L.path)) return;
    num.counts.resize(num.n_pixels, 1, 0.0f);
    for (int i = 1; i <= num.n_pixels; ++i) num.counts(i, 1) = static_cast<float>(block_ints(3 + i));
    return;
  }
  const std::string numor6 = detail::numor_text(num.numor);
  if (num.n_angles < 0 || !sizes_fit(num.n_pixels, num.n_frames)) {
    detail::fail("Problem reading Counts in in Numor:" + numor6, L.path, block_pos.at(I, 1, 1));
    return;
  }
  // Both tables are sized before the header_only test, so in this layout a header-only load leaves
  // a counts table full of zeros, not an empty one.
  num.counts.resize(num.n_pixels, num.n_frames, 0.0f);
  num.frame_values.resize(num.n_angles + 4, num.n_frames, 0.0f);
  num.monitor = num.count_time = 0.0f;
  if (!read_block(L, F, 2)) return;
  if (n_block_reals < 1) {
    detail::fail("Problem reading Time, Monitor, Counts, Angles parameters in Numor:" + numor6, L.path,
                 block_pos.at(F, 2, 1));
    return;
  }
  // Values beyond the table's rows are ignored, and a block that is shorter leaves the remaining
  // rows at zero.
  const int m = std::min(n_block_reals, num.n_angles + 4);
  // Places 2 and 3 are taken as they stand and the others divided by 1000: a first value of 60000
  // becomes a count_time of 60, while a second value of 60000 stays the monitor.
  for (int j = 1; j <= m; ++j) num.frame_values(j, 1) = (j == 2 || j == 3) ? block_reals(j) : 0.001f * block_reals(j);
  num.count_time = num.frame_values(1, num.n_frames);
  num.monitor = num.frame_values(2, num.n_frames);
  if (header_only) return;
  if (!read_block(L, I, 2)) return;
  if (n_block_ints != num.n_pixels) {
    detail::fail("Problem reading Counts in in Numor:" + numor6, L.path, block_pos.at(I, 2, 1));
    return;
  }
  if (!detail::counts_not_negative(1, num.n_pixels, L.path)) return;
  for (int i = 1; i <= num.n_pixels; ++i) num.counts(i, 1) = static_cast<float>(block_ints(i));
}

namespace {

// The TZ5 and U7 start: the first A block must name the instrument.
bool start_multi(std::string_view file, Numor_Powder_Type& num, std::string_view code, std::string_view refused,
                 Numor_Lines& L) {
  // No fixed row of block totals is tested here, unlike in the other readers; the readers that
  // start this way check for each block of counts as they reach it.
  const std::string unreadable = " Problems trying to read the Numor for " + std::string(code) + " Instrument in file ";
  if (!start_numor(file, num, unreadable, L)) return false;
  set_numor_block_positions(L.view(), L.f.n);
  std::string text(80, ' ');
  int32_t nc = 0;
  read_a(L, 1, nc, text);
  // The code may stand in either case but must lie within the first four characters. The text is
  // local to this function, so the readers read the same A block again for the header.
  if (!contains(klvr_string_utilities::u_case(rt::sub(text, 1, 4)), code)) {
    detail::fail(refused, L.path, block_pos.at(A, 1, 1));
    return false;
  }
  return true;
}

}  // namespace

void read_numor_tz5(std::string_view file, Numor_Powder_Type& num) {
  Numor_Lines L;
  if (!start_multi(file, num, "TZ5", "This numor does not correspond to TZ5 Format", L)) return;
  if (!read_r(L, num.numor)) return;
  std::string text(80, ' ');
  int32_t nc = 0;
  if (!read_a(L, 1, nc, text)) return;
  if (nc >= 1) set_instrument_header(num, text, false);
  if (!read_a(L, 2, nc, text)) return;
  if (nc >= 1) {
    // One 80-character text carries both: the title in places 1 to 60 and the scan type in 73 to
    // 80.
    num.title = rt::trim(rt::sub(text, 1, 60));
    num.scan_type = rt::trim(rt::sub(text, 73, 80));
  }
  if (!read_block(L, I, 1)) return;
  take_int(4, num.principal_angle);
  take_int(5, num.n_angles);
  take_int(7, num.n_frames);
  take_int(9, num.angle_calc_type);
  take_int(24, num.n_pixels);
  for (int k = 0; k < 7; ++k) take_int(25 + k, num.header_ints[static_cast<std::size_t>(k)]);
  if (!read_block(L, F, 1)) return;
  take_real(18, num.wavelength);
  for (int k = 0; k < 3; ++k) take_real(36 + k, num.scan[static_cast<std::size_t>(k)]);
  for (int k = 0; k < 5; ++k) take_real(46 + k, num.sample_env[static_cast<std::size_t>(k)]);
  const std::string numor6 = detail::numor_text(num.numor);
  // The sizes come from the file, so they are tested before memory is taken; n_angles + 3 is the
  // number of rows of frame_values.
  if (num.n_angles < 0 || !sizes_fit(num.n_pixels, num.n_frames) || !sizes_fit(num.n_angles + 3, num.n_frames)) {
    detail::fail("Problem reading Time, Monitor, Counts, Angles parameters in Frame: 1 Numor:" + numor6, L.path,
                 block_pos.at(I, 1, 1));
    return;
  }
  num.counts.resize(num.n_pixels, num.n_frames, 0.0f);
  num.frame_values.resize(num.n_angles + 3, num.n_frames, 0.0f);
  num.count_time = 0.0f;
  num.monitor = 0.0f;
  // A numor without frames ends here without an error, which also keeps the mean monitor at the
  // end from dividing by zero.
  if (num.n_frames < 1) return;
  for (int i = 1; i <= num.n_frames; ++i) {
    const std::string frame = rt::fmt("(i0)", i);
    const bool present = i + 1 <= block_counts[F - 1];
    if (present && !read_block(L, F, i + 1)) return;
    // The test for presence has to come first: when the block is absent nothing was read, and
    // n_block_reals still describes an earlier block. An absent block is reported one line past
    // the end of the file, as it has no position of its own.
    if (!present || n_block_reals < 1 || n_block_reals != num.n_angles + 3) {
      detail::fail("Problem reading Time, Monitor, Counts, Angles parameters in Frame: " + frame + " Numor:" + numor6,
                   L.path, present ? block_pos.at(F, i + 1, 1) : L.f.n + 1);
      return;
    }
    for (int j = 1; j <= n_block_reals; ++j)
      num.frame_values(j, i) = (j == 2 || j == 3) ? block_reals(j) : block_reals(j) * 0.001f;
    num.count_time += num.frame_values(1, i);
    num.monitor += num.frame_values(2, i);
    // A header-only load stops inside the first frame, so count_time and monitor then hold that
    // frame's values and not the total and the mean.
    if (header_only) return;
    const bool counted = i + 1 <= block_counts[I - 1];
    if (counted && !read_block(L, I, i + 1)) return;
    // A failure in a later frame returns with the earlier frames' counts in place and the monitor
    // still a sum, so the record is complete only if no error was set.
    if (!counted || n_block_ints != num.n_pixels) {
      detail::fail("Problem reading Counts in Frame: " + frame, L.path,
                   counted ? block_pos.at(I, i + 1, 1) : L.f.n + 1);
      return;
    }
    if (!detail::counts_not_negative(1, num.n_pixels, L.path)) return;
    for (int c = 1; c <= num.n_pixels; ++c) num.counts(c, i) = static_cast<float>(block_ints(c));
  }
  // The times stay summed over the frames, while the monitor becomes their mean.
  num.monitor /= static_cast<float>(num.n_frames);
}

void read_numor_u7(std::string_view file, Numor_Powder_Type& num) {
  Numor_Lines L;
  if (!start_multi(file, num, "U7", "This numor does not correspond with U7 Format", L)) return;
  num.n_frames = 9;
  num.n_pixels = 64;
  // The nine detectors take the place of frames, with 64 cells each. The sizes are constants and
  // not read from the file, so no sizes_fit test is needed.
  num.counts.resize(64, 9, 0.0f);
  // Column 1: time, monitor, the first cell's angle and nine further angles.
  num.frame_values.resize(12, 9, 0.0f);
  if (!read_r(L, num.numor)) return;
  std::string text(80, ' ');
  int32_t nc = 0;
  if (!read_a(L, 1, nc, text)) return;
  // This is the one reader that stores the instrument name in upper case.
  if (nc >= 1) set_instrument_header(num, text, true);
  if (!read_a(L, 2, nc, text)) return;
  if (nc >= 1) {
    const int p = rt::index(text, "Title");
    const int q = rt::index(text, "Subtitle");
    if (p >= 1) {
      // The part behind "Title" starts with the colon or blanks. "Title:ice Subtitle" gives ":ice
      // ", whose colon is at place 1; since substr counts from zero, the same number skips the
      // colon and leaves "ice". Without a colon the title stays unset.
      const std::string part = rt::adjustl(rt::sub(text, p + 5, q - 1));
      const int colon = rt::index(part, ":");
      if (colon >= 1) num.title = rt::trim(std::string_view(part).substr(static_cast<std::size_t>(colon)));
    }
    // Spelt with a capital T, unlike the "2theta" of RX6, VK3 and QM7, so code that compares scan
    // types has to allow for both.
    num.scan_type = "2Theta";
  }
  if (!read_block(L, F, 1)) return;
  take_real(1, num.monitor);
  take_real(2, num.count_time);
  take_real(5, num.wavelength);
  take_real(12, num.scan[0]);
  // Entry r is the place in F block 1 that fills row r: the time is in place 2 and the monitor in
  // place 1, so they change order on the way. Columns 2 to 9 of frame_values stay zero.
  const int column[12] = {2, 1, 11, 31, 32, 33, 34, 35, 36, 37, 38, 39};
  for (int r = 1; r <= 12; ++r) take_real(column[r - 1], num.frame_values(r, 1));
  if (!read_block(L, F, 2)) return;
  // The block lists the temperatures in the reverse of the record's order: its first value is the
  // sample's, which belongs in sample_env[2], and its third is the set point.
  take_real(1, num.sample_env[2]);
  take_real(2, num.sample_env[1]);
  take_real(3, num.sample_env[0]);
  if (header_only) return;
  for (int b = 1; b <= 9; ++b) {
    const bool present = b <= block_counts[I - 1];
    if (present && !read_block(L, I, b)) return;
    // As presence is tested first, a missing block is not judged by the count left over from the
    // block before. The message names the detector, and the columns of the detectors already read
    // stay filled.
    if (!present || n_block_ints != 64) {
      detail::fail("Problem reading Counts for Detector " + rt::fmt("(i0)", b) + " for U7 Instrument", L.path,
                   present ? block_pos.at(I, b, 1) : L.f.n + 1);
      return;
    }
    if (!detail::counts_not_negative(1, 64, L.path)) return;
    for (int c = 1; c <= 64; ++c) num.counts(c, b) = static_cast<float>(block_ints(c));
  }
}

// Splits the path, picks the reader by instrument key and passes on whatever error the reader
// sets. The record and the error state are reset first, so a blank file or instrument name returns
// a default record without an error.
void load_powder_numor(std::string_view file, std::string_view instrument, Numor_Powder_Type& num,
                       std::optional<bool> header_only_load) {
  num = Numor_Powder_Type{};
  init_err_numor_data();
  if (rt::len_trim(file) == 0 || rt::len_trim(instrument) == 0) return;
  const std::string key = detail::instrument_key(instrument);
  const std::string_view path = rt::trim(file);
  // Numor paths are Windows paths; a "/" separates as well.
  const std::size_t cut = path.find_last_of("\\/");
  // The folder keeps its separator, so it can be joined to the name again without adding one:
  // "C:\data\012345" splits into "C:\data\" and "012345". A path without a separator has an empty
  // folder.
  const std::string folder(cut == std::string_view::npos ? std::string_view{} : path.substr(0, cut + 1));
  const std::string name = rt::ftext(80, cut == std::string_view::npos ? path : path.substr(cut + 1));
  // Only the file name is searched, so a folder with ".Z" in its name does not cause a refusal.
  if (rt::index(name, ".Z") > 0) {
    detail::fail(" Numor file is compressed. Please uncompress the numor before to use this routine", path);
    return;
  }
  const bool only = header_only_load.value_or(false);
  // The readers take no option of their own but look at the shared header_only flag. When the
  // option is absent or false the flag is left as the caller set it, so a flag already true still
  // limits the load.
  if (only) header_only = true;
  const std::string full = folder + std::string(rt::trim(name));
  if (key == "VK3") {
    read_numor_vk3(full, num);
  } else if (key == "QM7") {
    read_numor_qm7(full, num);
  } else if (key == "TZ5") {
    read_numor_tz5(full, num);
  } else if (key == "U7") {
    read_numor_u7(full, num);
  } else if (key == "RX6") {
    read_rx6(full, num);
  } else {
    // Reached when the key matches no reader; the record then keeps its default values.
    detail::fail(" Not Implemented for the Powder Instrument name: " + std::string(rt::trim(instrument)));
  }
  // Clears the flag again for later loads. A return added between the setting and this line would
  // leave it true and make the next load stop at the header.
  if (only) header_only = false;
}

}  // namespace klvr_numor_data
