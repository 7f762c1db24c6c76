// The instrument file: its reader into the current instrument, the
// current orientation, the writer of the same format and the listing, the
// in-place update of an instrument file's wavelength and UB, and the two
// built-in diffractometers.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

#include "library/math/math_3d.h"
#include "library/math/string_utilities.h"
#include "library/raw_data/numor_data.h"
#include "library/raw_data/numor_data_internal.h"
#include "platform/runtime/format.h"
#include "platform/runtime/number_text.h"
#include "platform/runtime/units.h"

namespace klvr_numor_data {

namespace {

namespace fs = std::filesystem;
using Mat = rt::Mat3<float>;

Mat product(const Mat& a, const Mat& b) { return klvr_math_3d::mat3_mul(a, b); }

// The geometry text alone decides the Laue case, geom_code is not consulted. rt::index gives a
// position counted from 1, so 0 means the word is absent.
bool contains_laue(const Instrument_Setup_Type& ins) { return rt::index(ins.geom.view(), "Laue") > 0; }

// Free-form items of a text: separated by blanks or commas; a quoted text
// ('...' or "...") is one item, without its quotes.
std::vector<std::string> items_of(std::string_view text) {
  // Separators in a row never yield an empty item, so "1,,2" gives two items; only an empty pair
  // of quotes gives one. The line 'a b', 2 gives the items "a b" and "2".
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == ' ' || c == ',' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    std::string item;
    if (c == '\'' || c == '"') {
      // A quote that is never closed takes the rest of the text as its item, and i then goes to
      // the end, which stops the loop.
      const std::size_t end = text.find(c, i + 1);
      item = std::string(text.substr(i + 1, (end == std::string_view::npos ? text.size() : end) - i - 1));
      i = end == std::string_view::npos ? text.size() : end + 1;
    } else {
      while (i < text.size() && text[i] != ' ' && text[i] != ',' && text[i] != '\t' && text[i] != '\r')
        item += text[i++];
    }
    out.push_back(item);
  }
  return out;
}

bool real_of(const std::string& s, float& v) { return rt::read_number_word(s, v); }

// The kind is tested first, so that a word written as a real, such as 2.0, is refused as an
// integer.
bool int_of(const std::string& s, int32_t& v) {
  return rt::number_kind(s) == rt::Number_Kind::integer && rt::io_detail::parse_integer(s, v) == 0;
}

// n reals from the items of a text.
bool reals_of(std::string_view text, int n, float* v) {
  // Items beyond the first n are ignored. On failure the leading elements of v may already hold
  // new values, so callers use v only after true.
  const auto it = items_of(text);
  if (static_cast<int>(it.size()) < n) return false;
  for (int k = 0; k < n; ++k)
    if (!real_of(it[static_cast<std::size_t>(k)], v[k])) return false;
  return true;
}

// The lines of an instrument file and the reading position: keyword lines
// are cut to 120 characters, block records are read from whole lines and
// may continue over several of them (blank lines passed over).
struct Instrument_Lines {
  std::vector<std::string> lines;
  std::size_t next = 0;    // index of the next line to read
  std::int64_t bytes = 0;  // characters of the lines not yet read
  int line_number() const { return static_cast<int>(next); }

  // The items of one record of n items; false at the end of the file.
  bool record(int n, std::vector<std::string>& out) {
    out.clear();
    // A record starts on a fresh line and draws in whole lines until it has n items. With n = 3,
    // the lines "1 2" and "3 4" give 1, 2, 3, and the 4 is dropped by the resize below. Comment
    // lines are not recognised here: inside a block their words count as items.
    while (static_cast<int>(out.size()) < n) {
      if (next >= lines.size()) return false;
      // The added 1 stands for the line end, as in read_lines_of; both counts must agree for bytes
      // to reach 0 after the last line.
      bytes -= static_cast<std::int64_t>(lines[next].size()) + 1;
      for (auto& s : items_of(lines[next++])) out.push_back(std::move(s));
    }
    out.resize(static_cast<std::size_t>(n));
    return true;
  }
};

bool read_lines_of(const std::string& name, Instrument_Lines& L) {
  int unit = -1;
  klvr_string_utilities::get_logunit(unit);
  if (unit < 0 || rt::open_old_readonly(unit, name) != 0) return false;
  std::string rec;
  while (rt::read_record(unit, rec) == 0) {
    L.bytes += static_cast<std::int64_t>(rec.size()) + 1;
    L.lines.push_back(rec);
  }
  rt::close_unit(unit);
  return true;
}

// Largest detector the reader lays out (2^26 pixels).
constexpr std::int64_t most_pixels = std::int64_t{1} << 26;

// One motor record: name, lower and upper limit, offset.
bool motor_record(Instrument_Lines& L, rt::FixedText<12>& name, float& lower, float& upper, float& offset) {
  // A motor name is a single item, so a name with a blank inside has to be quoted in the file;
  // otherwise its second word would be taken as the lower limit.
  std::vector<std::string> it;
  if (!L.record(4, it)) return false;
  name = it[0];
  return real_of(it[1], lower) && real_of(it[2], upper) && real_of(it[3], offset);
}

// Only a blank ends the keyword. For "WAVE 1.54" after becomes 4, the index of that blank; for a
// line of one word it is the length of the line, so callers must test it before taking the text
// behind it.
std::string first_word_upper(std::string_view line, std::size_t& after) {
  const std::size_t b = line.find(' ');
  after = b == std::string_view::npos ? line.size() : b;
  return klvr_string_utilities::u_case(line.substr(0, after));
}

}  // namespace

void set_orientation_ub(float wavelength, const rt::Mat3<float>& ub, const std::optional<rt::Mat3<float>>& setting) {
  Mat m = ub;
  if (setting) {
    // The setting multiplies from the left, and write_keyword_form relies on this order when it
    // takes the setting out again.
    m = product(*setting, ub);
    current_orientation.setting = *setting;
  } else {
    current_orientation.setting = Mat::identity();
  }
  const float d = klvr_math_3d::determ_a_r(m);
  // The negated comparison also refuses a determinant that is NaN, which a plain "less than" would
  // let through. The test comes before the inversion, which needs a non-zero determinant.
  if (!(std::abs(d) >= 1.0e-5f)) {
    detail::fail("Singular UB or Setting Matrix");
    return;
  }
  current_orientation.wavelength = wavelength;
  current_orientation.ub = m;
  current_orientation.is_set = true;
  current_orientation.ub_inverse = klvr_math_3d::invert_sp(m);
}

void Read_Current_Instrm(std::string_view file_name) {
  const std::string name(rt::trim(file_name));
  // The whole file is held in memory before parsing, so that the characters still unread are known
  // when a large block is announced.
  Instrument_Lines L;
  if (!read_lines_of(name, L)) {
    detail::fail("Error opening the file: " + name, name);
    return;
  }
  // ins is the current instrument itself, not a copy: each value is stored as its line is read,
  // and stays stored if a later line fails.
  Instrument_Setup_Type& ins = current_instrument;
  ins.lambda_min = ins.lambda_max = 0.5f;
  ins.ang_limits.resize(15, 2, 0.0f);
  ins.disp_limits.resize(10, 2, 0.0f);
  ins.det_offsets = {};
  ins.setting = Mat::identity();
  bool has_ub = false, has_setting = false, has_alphas = false, has_wave = false;
  Mat ub, setting = Mat::identity();
  float wave = 0.0f;
  // Pixel counts used for the efficiencies when the file has no DIM_XY line.
  int32_t nv = 32, nh = 32;
  // Returns nothing, so "return fail(...)" reports the error and leaves the reader in one
  // statement.
  const auto fail = [&](std::string_view ending, int line) {
    detail::fail("Error in file: " + name + std::string(ending), name, line);
  };
  std::vector<std::string> it;
  while (L.next < L.lines.size()) {
    // Taken before next moves on, this is the number of the keyword line counted from 1. After a
    // block record, line_number() itself is the number of the last line consumed, which is why the
    // block failures use it instead.
    const int line = L.line_number() + 1;
    const std::string& whole = L.lines[L.next];
    L.bytes -= static_cast<std::int64_t>(whole.size()) + 1;
    ++L.next;
    const std::string text = rt::adjustl(rt::sub(whole, 1, 120));
    // The blank test must come first, as text[0] is looked at only when the line has a character.
    // Lines with an unknown keyword are passed over without an error by the chain below.
    if (rt::len_trim(text) == 0 || text[0] == '!' || text[0] == '#') continue;
    std::size_t after = 0;
    const std::string key = first_word_upper(text, after);
    const std::string value = after < text.size() ? text.substr(after + 1) : std::string();
    const std::string shifted = rt::adjustl(value);
    float v[9] = {};
    if (key == "INFO") {
      ins.info = shifted;
    } else if (key == "NAME") {
      ins.name = shifted;
    } else if (key == "GEOM") {
      // Only the first 15 characters count, code included. From "2  4C-Diff High-Chi, Eulerian
      // cradle" g is "2  4C-Diff High", which gives code 2 and the geometry "4C-Diff High". The
      // first word is never part of the geometry, even when it is no integer and geom_code keeps
      // its value.
      const std::string g(rt::sub(shifted, 1, 15));
      const auto first = items_of(g);
      int32_t code = 0;
      if (!first.empty() && int_of(first[0], code)) ins.geom_code = code;
      const std::size_t b = g.find(' ');
      ins.geom = b == std::string::npos ? std::string() : rt::adjustl(std::string_view(g).substr(b + 1));
    } else if (key == "BLFR") {
      ins.bl_frame = shifted;
    } else if (key == "DIST_UNITS") {
      ins.dist_units = shifted;
    } else if (key == "ANGL_UNITS") {
      ins.angl_units = shifted;
    } else if (key == "DET_TYPE") {
      ins.det_type = shifted;
      // Value for a type without an "ipsd" part; once that word is there, an integer must follow
      // it.
      ins.ipsd = 2;
      const std::string_view t = ins.det_type.view();
      const int p = rt::index(t, "ipsd");
      if (p > 0) {
        // p counts from 1, so p + 3 is the index just behind the four letters. In "Flat_rect ipsd
        // 2" p is 11 and the text from index 14 on yields the item 2.
        const auto after_ipsd = items_of(t.substr(static_cast<std::size_t>(p + 3)));
        int32_t k = 0;
        if (after_ipsd.empty() || !int_of(after_ipsd[0], k)) return fail(", reading the type of detector (ipsd)", line);
        ins.ipsd = k;
      }
    } else if (key == "DIST_DET") {
      if (!reals_of(value, 1, v)) return fail(", reading the distance sample-detector", line);
      ins.dist_sdetr = v[0];
    } else if (key == "WAVE") {
      if (!reals_of(value, 1, v)) return fail(", reading the wavelength", line);
      // A single wavelength closes the band to one value, so a later WAVE line overrides limits
      // read before it.
      ins.lambda_min = ins.lambda_max = wave = v[0];
      has_wave = true;
    } else if (key == "WAVE_LIMITS") {
      if (!reals_of(value, 2, v)) return fail(", reading the wavelength limits", line);
      ins.lambda_min = v[0];
      ins.lambda_max = v[1];
      wave = (ins.lambda_max - ins.lambda_min) / 2.0f;
      has_wave = true;
    } else if (key == "DIM_XY") {
      const auto x = items_of(value);
      int32_t h = 0, w = 0;
      // The product is formed in 64 bits, since two valid 32-bit counts could overflow before the
      // comparison. A detector of 8192 by 8192 is exactly at the limit and is accepted.
      if (x.size() < 4 || !real_of(x[0], v[0]) || !real_of(x[1], v[1]) || !int_of(x[2], h) || !int_of(x[3], w) ||
          h < 0 || w < 0 || std::int64_t{h} * w > most_pixels)
        return fail(", reading the dimensions of the detector", line);
      ins.horiz_size = v[0];
      ins.vert_size = v[1];
      // nh and nv give the shape of the DET_ALPHAS block, so DIM_XY has to stand before that block
      // in the file.
      ins.horiz_pxel = nh = h;
      ins.vert_pxel = nv = w;
    } else if (key == "GAPS_DET") {
      if (!reals_of(value, 2, v)) return fail(", reading the gaps between anodes and between cathodes", line);
      ins.anode_gap = v[0];
      ins.cathode_gap = v[1];
    } else if (key == "UBMAT") {
      for (int i = 1; i <= 3; ++i) {
        // Each matrix row is a record of its own and so begins on a new line.
        if (!L.record(3, it) || !real_of(it[0], ub(i, 1)) || !real_of(it[1], ub(i, 2)) || !real_of(it[2], ub(i, 3)))
          return fail(", reading the UB-matrix", L.line_number());
      }
      has_ub = true;
    } else if (key == "SETTING") {
      if (!reals_of(value, 9, v)) return fail(", reading the setting vectors", line);
      // The nine numbers are three vectors, stored as columns: the sixth (k = 5) goes to row 3,
      // column 2.
      for (int k = 0; k < 9; ++k) setting(k % 3 + 1, k / 3 + 1) = v[k];
      ins.setting = setting;
      has_setting = true;
    } else if (key == "NUM_ANG" || key == "NUM_DISP") {
      const bool ang = key == "NUM_ANG";
      const auto x = items_of(value);
      int32_t k = 0;
      if (!x.empty() && int_of(x[0], k)) {
        // The limits 15 and 10 are the row counts given to ang_limits and disp_limits above; a
        // larger count would make the motor loop run past them.
        if (k > (ang ? 15 : 10))
          return fail(ang ? ", Too many angular motors (at most 15)" : ", Too many displacement motors (at most 10)",
                      line);
        (ang ? ins.num_ang : ins.num_disp) = k;
      }
    } else if (key == "ANG_LIMITS" || key == "DISP_LIMITS") {
      const bool ang = key == "ANG_LIMITS";
      const int32_t n = ang ? ins.num_ang : ins.num_disp;
      // The count says how many records follow, so without one the block cannot be read. NUM_ANG
      // and NUM_DISP therefore belong before their limits.
      if (n == 0)
        return fail(ang ? ", Number of angular motors missing!" : ", Number of displacement motors missing!", line);
      for (int k = 1; k <= n; ++k) {
        const std::size_t i = static_cast<std::size_t>(k - 1);
        const bool ok =
            ang ? motor_record(L, ins.ang_names[i], ins.ang_limits(k, 1), ins.ang_limits(k, 2), ins.ang_offsets[i])
                : motor_record(L, ins.disp_names[i], ins.disp_limits(k, 1), ins.disp_limits(k, 2), ins.disp_offsets[i]);
        if (!ok)
          return fail(ang ? ", reading the angular limits" : ", reading the displacement limits", L.line_number());
      }
    } else if (key == "DET_OFF") {
      if (!reals_of(value, 3, v)) return fail(", reading the detector offsets", line);
      for (int k = 0; k < 3; ++k) ins.det_offsets[static_cast<std::size_t>(k)] = v[k];
    } else if (key == "DET_ALPHAS") {
      // Every value takes at least two characters of the file.
      if (2 * std::int64_t{nv} * nh > L.bytes) return fail(", reading the efficiency of 2D-detector", line);
      // The check above comes before this allocation, so a file too short for the announced
      // detector is refused without reserving memory for it: 32 by 32 pixels need at least 2048
      // characters after the keyword line.
      ins.det_alphas.resize(nv, nh, 0.0f);
      for (int j = 1; j <= nv; ++j) {
        // One record for each detector row, j counting the vertical and i the horizontal pixels. A
        // row may spread over several lines, but the next row starts on a new one.
        if (!L.record(nh, it)) return fail(", reading the efficiency of 2D-detector", L.line_number());
        for (int i = 1; i <= nh; ++i)
          if (!real_of(it[static_cast<std::size_t>(i - 1)], ins.det_alphas(j, i)))
            return fail(", reading the efficiency of 2D-detector", L.line_number());
      }
      has_alphas = true;
    }
  }
  // Done only after the last line, because the wavelength and the setting may stand behind UBMAT;
  // the writer puts SETTING there. Without any wavelength line the lower limit is used, which is
  // then the 0.5 set at the start.
  if (has_ub) {
    if (!has_wave) wave = ins.lambda_min;
    set_orientation_ub(wave, ub, has_setting ? std::optional<Mat>(setting) : std::nullopt);
  }
  // A detector without listed efficiencies gets 1 for its pixels; for a Laue geometry det_alphas
  // is left as it was.
  if (!has_alphas && !contains_laue(ins)) ins.det_alphas.resize(nv, nh, 1.0f);
  current_instrument_set = true;
}

// ---------------------------------------------------------------------------
// Writer and listing
// ---------------------------------------------------------------------------

namespace {

std::string motor_line(const rt::FixedText<12>& name, float lower, float upper, float offset) {
  return std::string(6, ' ') + name.str() + rt::fmt("(2f8.2,f10.4)", lower, upper, offset);
}

// The detector type without an "ipsd" part, so that the one the writer
// appends is the only one.
std::string type_without_ipsd(const Instrument_Setup_Type& ins) {
  const std::string_view t = ins.det_type.trimmed();
  // p counts from 1, so p - 1 characters stand before the word: "Flat_rect ipsd 2" has p = 11, and
  // the ten characters kept are trimmed to "Flat_rect".
  const int p = rt::index(t, "ipsd");
  return std::string(rt::trim(p > 0 ? t.substr(0, static_cast<std::size_t>(p - 1)) : t));
}

// The order of the lines matters to Read_Current_Instrm: DIM_XY must precede DET_ALPHAS, and the
// motor counts must precede their limits.
void write_keyword_form(int unit, const Instrument_Setup_Type& ins, const Crystal_Orientation_Type& o) {
  const auto put = [unit](const std::string& s) { rt::write_record(unit, s); };
  const bool laue = contains_laue(ins);
  put("INFO " + ins.info.str());
  put("NAME " + ins.name.str());
  put("GEOM " + rt::fmt("(i3)", ins.geom_code) + "  " + ins.geom.str());
  put("BLFR " + ins.bl_frame.str());
  put("DIST_UNITS " + ins.dist_units.str());
  put("ANGL_UNITS " + ins.angl_units.str());
  put("DET_TYPE " + type_without_ipsd(ins) + " ipsd " + rt::fmt("(i3)", ins.ipsd));
  put("DIST_DET " + rt::fmt("(f8.3)", ins.dist_sdetr));
  if (laue) {
    put("LAMBDA_MIN: " + rt::fmt("(f8.3)", ins.lambda_min));
    put("LAMBDA_MAX: " + rt::fmt("(f8.3)", ins.lambda_max));
  }
  put("DIM_XY " + rt::fmt("(2f8.3,2i5)", ins.horiz_size, ins.vert_size, ins.horiz_pxel, ins.vert_pxel));
  put("GAPS_DET " + rt::fmt("(2f8.4)", ins.anode_gap, ins.cathode_gap));
  // WAVE has to come before WAVE_LIMITS, because the reader sets both limits from WAVE; in the
  // reverse order the band would shrink to one value.
  put("WAVE " + rt::fmt("(f8.5)", o.wavelength));
  // The band as the reader takes it (the LAMBDA lines are for the eye).
  if (laue) put("WAVE_LIMITS " + rt::fmt("(2f8.3)", ins.lambda_min, ins.lambda_max));
  if (!laue) {
    // The UB in use holds the setting; the file holds it apart, on the
    // SETTING line, so the matrix is written without it.
    Mat ub = o.ub;
    // As the UB in use is setting times UB, the inverse setting from the left gives back the
    // file's matrix, and reading it multiplies the setting in again. A setting too near singular
    // to invert leaves the matrix as it is.
    if (std::abs(klvr_math_3d::determ_a_r(ins.setting)) >= 1.0e-5f)
      ub = product(klvr_math_3d::invert_sp(ins.setting), o.ub);
    put("UBMAT");
    for (int i = 1; i <= 3; ++i) put(rt::fmt("(3f14.9)", ub(i, 1), ub(i, 2), ub(i, 3)));
  }
  std::string s = "SETTING ";
  // Column by column, the order in which the reader fills the setting; with the loops exchanged it
  // would come back transposed.
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 3; ++i) s += rt::fmt("(f6.1)", ins.setting(i, j));
  put(s);
  put("NUM_ANG  " + rt::fmt("(i4)", ins.num_ang));
  put("NUM_DISP " + rt::fmt("(i4)", ins.num_disp));
  // A block without motors would not read back.
  if (ins.num_ang > 0) {
    put("ANG_LIMITS");
    // The motor arrays have room for 15 angles, so the loop is bounded even if the count is
    // larger.
    for (int k = 1; k <= std::min(ins.num_ang, 15); ++k)
      put(motor_line(ins.ang_names[static_cast<std::size_t>(k - 1)], ins.ang_limits(k, 1), ins.ang_limits(k, 2),
                     ins.ang_offsets[static_cast<std::size_t>(k - 1)]));
  }
  if (ins.num_disp > 0) {
    put("DISP_LIMITS");
    for (int k = 1; k <= std::min(ins.num_disp, 10); ++k)
      put(motor_line(ins.disp_names[static_cast<std::size_t>(k - 1)], ins.disp_limits(k, 1), ins.disp_limits(k, 2),
                     ins.disp_offsets[static_cast<std::size_t>(k - 1)]));
  }
  put("DET_OFF " + rt::fmt("(3f10.4)", ins.det_offsets[0], ins.det_offsets[1], ins.det_offsets[2]));
  // Detectors with more than 512 pixels on a side are written without efficiencies, and the reader
  // then fills in 1.
  if (!laue && ins.vert_pxel < 513 && ins.horiz_pxel < 513) {
    put("DET_ALPHAS");
    for (int j = 1; j <= ins.vert_pxel; ++j) {
      std::string row;
      for (int i = 1; i <= ins.horiz_pxel; ++i) {
        // The array may be smaller than the pixel counts say. Pixels outside it are written as 1,
        // so that the block still has the full number of values the reader demands.
        const bool there = j <= ins.det_alphas.rows() && i <= ins.det_alphas.cols();
        row += rt::fmt("(f8.4)", there ? ins.det_alphas(j, i) : 1.0f);
      }
      put(row);
    }
  }
}

// Meant for reading by eye: the lines carry labels instead of the reader's keywords. The UB shown
// is the one in use, with the setting included, unlike the matrix in the keyword form.
void write_listing(int unit, const Instrument_Setup_Type& ins, const Crystal_Orientation_Type& o) {
  const auto put = [unit](const std::string& s) { rt::write_record(unit, s); };
  const bool laue = contains_laue(ins);
  const std::string rule = " " + std::string(75, '-');
  const std::string units = " " + ins.dist_units.str();
  put(rule);
  put(" ---   INFORMATION ABOUT THE CURRENT INSTRUMENT AND ORIENTATION MATRIX   ---");
  put(rule);
  put(" ");
  put("        INFO: " + ins.info.str());
  put("        NAME: " + ins.name.str());
  put("        GEOM: " + ins.geom.str());
  put("    BL_FRAME: " + ins.bl_frame.str());
  put("  DIST_UNITS: " + ins.dist_units.str());
  put("  ANGL_UNITS: " + ins.angl_units.str());
  put("    DET_TYPE: " + ins.det_type.str());
  put("  DIST_SDETR: " + rt::fmt("(f8.3)", ins.dist_sdetr) + units);
  if (laue) {
    put("  LAMBDA_MIN: " + rt::fmt("(f8.3)", ins.lambda_min) + " Angstroms");
    put("  LAMBDA_MAX: " + rt::fmt("(f8.3)", ins.lambda_max) + " Angstroms");
  }
  put("  HORIZ_SIZE: " + rt::fmt("(f8.3)", ins.horiz_size) + units);
  put("   VERT_SIZE: " + rt::fmt("(f8.3)", ins.vert_size) + units);
  put("   ANODE_GAP: " + rt::fmt("(f8.3)", ins.anode_gap) + units);
  put(" CATHODE_GAP: " + rt::fmt("(f8.3)", ins.cathode_gap) + units);
  put("  HORIZ_PXEL: " + rt::fmt("(i5)", ins.horiz_pxel));
  put("   VERT_PXEL: " + rt::fmt("(i5)", ins.vert_pxel));
  put("  NUMBER_ANG: " + rt::fmt("(i5)", ins.num_ang));
  put("  Names of Angular Motors, Limits (Min-Max) and Offsets:   ");
  for (int k = 1; k <= std::min(ins.num_ang, 15); ++k)
    put(std::string(9, ' ') + ins.ang_names[static_cast<std::size_t>(k - 1)].str() +
        rt::fmt("(3f9.3)", ins.ang_limits(k, 1), ins.ang_limits(k, 2),
                ins.ang_offsets[static_cast<std::size_t>(k - 1)]));
  if (ins.num_disp > 0) {
    put("  NUMBER_DISP: " + rt::fmt("(i5)", ins.num_disp));
    put("  Names of Displacement Motors, Limits (Min-Max) and Offsets:   ");
    for (int k = 1; k <= std::min(ins.num_disp, 10); ++k)
      put(std::string(9, ' ') + ins.disp_names[static_cast<std::size_t>(k - 1)].str() +
          rt::fmt("(3f9.3)", ins.disp_limits(k, 1), ins.disp_limits(k, 2),
                  ins.disp_offsets[static_cast<std::size_t>(k - 1)]));
  }
  put("  DET_OFFSET: " + rt::fmt("(3f8.2)", ins.det_offsets[0], ins.det_offsets[1], ins.det_offsets[2]));
  // Each line shows one column of the setting, that is, one of the three vectors of the SETTING
  // line.
  for (int j = 1; j <= 3; ++j)
    put("   e" + std::to_string(j) +
        "_COMPNT: " + rt::fmt("(3f8.3)", ins.setting(1, j), ins.setting(2, j), ins.setting(3, j)));
  put(" ");
  put("       ORIENTATION MATRIX  UB                       INVERSE OF UB-MATRIX");
  put(rule);
  put(" ");
  for (int i = 1; i <= 3; ++i)
    put("  " + rt::fmt("(3f11.6)", o.ub(i, 1), o.ub(i, 2), o.ub(i, 3)) + std::string(8, ' ') +
        rt::fmt("(3f11.5)", o.ub_inverse(i, 1), o.ub_inverse(i, 2), o.ub_inverse(i, 3)));
  put(" ");
  if (!laue) put("  WAVELENGTH:" + rt::fmt("(f8.4)", o.wavelength) + " angstroms");
}

// Writes the lines, each padded to 120 characters, to <file>.tmp and
// renames it over the file; false (nothing replaced) when a write fails.
bool replace_with_lines(const std::string& file, const std::vector<std::string>& lines, int* failed_line) {
  // The temporary file lies beside the target, so the rename stays within one directory and the
  // old file remains in place until the new one is complete.
  const std::string temp = file + ".tmp";
  std::error_code ec;
  {
    // The inner block closes the stream before the rename. Binary mode keeps the line ends as a
    // plain newline on every platform.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    for (std::size_t k = 0; k < lines.size() && out; ++k) {
      out << rt::ftext(120, lines[k]) << '\n';
      if (!out && failed_line) *failed_line = static_cast<int>(k + 1);
    }
    // Output is buffered, so a failure may show only here. failed_line then keeps the caller's
    // value, which is why update_instrument_ub starts it at 0 and leaves out the line number in
    // that case.
    out.flush();
    if (!out) {
      out.close();
      fs::remove(temp, ec);
      return false;
    }
  }
  fs::rename(temp, file, ec);
  if (ec) {
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace

void write_instrument_setup(int unit, std::optional<bool> keyword_form) {
  // The presence of the argument decides, not its value: passing false also selects the keyword
  // form.
  if (keyword_form) {
    write_keyword_form(unit, current_instrument, current_orientation);
  } else {
    write_listing(unit, current_instrument, current_orientation);
  }
}

void update_instrument_ub(std::string_view file_name, const rt::Mat3<float>& ub, float wavelength) {
  const std::string name(rt::trim(file_name));
  if (!current_instrument_set) {
    detail::fail(" Current Instrument not set! (call subroutine: Read_Current_Instrm) ");
    return;
  }
  const detail::File_Lines f = detail::load_lines(name, 120);
  if (f.n < 1) {
    detail::fail("Error opening the file: " + name + " => ZERO lines found!", name);
    return;
  }
  std::vector<std::string> lines;
  for (int k = 1; k <= f.n; ++k) lines.push_back(f.lines(k));
  int wave_line = 0, ub_line = 0;
  for (int k = 1; k <= f.n && (wave_line == 0 || ub_line == 0); ++k) {
    const std::string t = rt::adjustl(lines[static_cast<std::size_t>(k - 1)]);
    if (rt::len_trim(t) == 0 || t[0] == '!' || t[0] == '#') continue;
    std::size_t after = 0;
    const std::string key = first_word_upper(t, after);
    // The whole keyword is compared, so a WAVE_LIMITS line is not mistaken for WAVE.
    if (key == "WAVE") wave_line = k;
    if (key == "UBMAT") ub_line = k;
  }
  const std::string refused = "Error updating the file: " + name;
  if (wave_line == 0 || ub_line == 0 || ub_line + 3 > f.n) {
    detail::fail(refused + (wave_line == 0 ? " => no WAVE line"
                            : ub_line == 0 ? " => no UBMAT line"
                                           : " => UBMAT without its three matrix lines"),
                 name, wave_line == 0 ? 0 : ub_line);
    return;
  }
  // The backup must be made here, while lines still holds the text as loaded; if it fails, neither
  // the file nor the orientation is changed.
  if (!replace_with_lines(name + ".bak", lines, nullptr)) {
    detail::fail("Error opening the backup file: " + name + ".bak", name + ".bak");
    return;
  }
  std::string& w = lines[static_cast<std::size_t>(wave_line - 1)];
  // Keeps the indentation, the keyword and one blank, and replaces the rest, so "  WAVE 1.54" with
  // 0.71 becomes "  WAVE " followed by "   0.71000". Anything else behind the keyword is lost.
  const std::size_t lead = w.find_first_not_of(' ');
  const std::size_t blank = w.find(' ', lead);
  w = w.substr(0, blank == std::string::npos ? w.size() : blank + 1) + rt::fmt("(f10.5)", wavelength);
  // ub_line counts from 1, so index ub_line - 1 is the UBMAT line itself and the rows go to the
  // three lines directly below it, replaced as a whole.
  for (int i = 1; i <= 3; ++i)
    lines[static_cast<std::size_t>(ub_line - 1 + i)] = rt::fmt("(3f12.7)", ub(i, 1), ub(i, 2), ub(i, 3));
  // The file gets the UB as passed, without the setting, while the orientation in use takes it
  // multiplied by the instrument's setting, just as if the file were read again.
  set_orientation_ub(wavelength, ub, current_instrument.setting);
  int failed = 0;
  if (!replace_with_lines(name, lines, &failed))
    detail::fail(failed > 0 ? refused + " at line:" + rt::fmt("(i4)", failed) : refused, name, failed);
}

void load_default_diffractometer(std::optional<bool> laue, std::optional<std::array<float, 2>> wave_limits) {
  Instrument_Setup_Type& ins = current_instrument;
  ins.det_offsets = {};
  ins.disp_offsets = {};
  ins.disp_limits.resize(10, 2, 0.0f);
  ins.ang_limits.resize(15, 2, 0.0f);
  for (auto& n : ins.ang_names) n = "";
  for (auto& n : ins.disp_names) n = "";
  ins.setting = Mat::identity();
  float wave = 0.0f;
  // Here too the presence of the argument selects the Laue instrument, whatever its value.
  // wave_limits has an effect in this branch only.
  if (laue) {
    ins.info = "Default Laue diffractrometer";
    ins.name = "LaueDiff";
    ins.geom = "Laue";
    const std::array<float, 2> band = wave_limits.value_or(std::array<float, 2>{0.7f, 5.5f});
    ins.lambda_min = band[0];
    ins.lambda_max = band[1];
    ins.geom_code = 3;
    wave = 2.0f;
    ins.horiz_pxel = 2560;
    ins.vert_pxel = 1980;
    ins.horiz_size = 256.0f;
    ins.vert_size = 198.0f;
    ins.anode_gap = ins.cathode_gap = 0.0f;
    ins.ang_names[0] = "Gamma";
    ins.ang_limits(1, 1) = 2.0f;
    ins.ang_limits(1, 2) = 175.0f;
  } else {
    ins.info = "Default 4-cercles diffractrometer";
    ins.name = "4C-Diff";
    ins.geom = "4C-Diff High-Chi, Eulerian cradle";
    ins.geom_code = 2;
    wave = 0.71f;
    ins.horiz_pxel = ins.vert_pxel = 32;
    ins.horiz_size = ins.vert_size = 64.0f;
    ins.anode_gap = ins.cathode_gap = 2.0f;
    ins.ang_names[0] = "2Theta";
    ins.ang_limits(1, 1) = 2.0f;
    ins.ang_limits(1, 2) = 130.0f;
  }
  ins.dist_sdetr = 488.0f;
  ins.bl_frame = "z-up";
  ins.dist_units = "mm";
  ins.angl_units = "deg";
  ins.det_type = "Flat_rect";
  ins.ipsd = 2;
  ins.num_ang = 4;
  ins.num_disp = 0;
  const char* names[3] = {"Omega", "Chi", "Phi"};
  const float limits[3][2] = {{1.0f, 49.0f}, {77.0f, 202.0f}, {-180.0f, 180.0f}};
  // The first motor was set in the branch above; the other three are common to both instruments.
  // Names are indexed from 0 and limits from 1, so k = 3 puts "Chi" in ang_names[2] and 77 to 202
  // in row 3.
  for (int k = 2; k <= 4; ++k) {
    ins.ang_names[static_cast<std::size_t>(k - 1)] = names[k - 2];
    ins.ang_limits(k, 1) = limits[k - 2][0];
    ins.ang_limits(k, 2) = limits[k - 2][1];
  }
  // Has to follow the branches, which set the pixel counts; rows are vertical and columns
  // horizontal, as in the reader.
  ins.det_alphas.resize(ins.vert_pxel, ins.horiz_pxel, 1.0f);
  // No setting is passed, so the orientation gets the identity, in agreement with ins.setting
  // above.
  set_orientation_ub(wave, Mat::rows(-0.0989455f, 0.0045075f, -0.1588914f, 0.0671905f, -0.1487497f, -0.0460609f,
                                     -0.1005396f, -0.0642365f, 0.0607861f));
  current_instrument_set = true;
}

}  // namespace klvr_numor_data
