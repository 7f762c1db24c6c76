// The numor records and lists, the module's error state, the check of a
// numor file's header and frame lines, and the helpers the readers share.
#include "library/raw_data/numor_data.h"

#include <cmath>
#include <limits>
#include <new>

#include "library/math/string_utilities.h"
#include "library/raw_data/numor_data_internal.h"
#include "platform/runtime/format.h"
#include "platform/runtime/memory_guard.h"
#include "platform/runtime/number_text.h"
#include "platform/runtime/units.h"

namespace klvr_numor_data {

void init_err_numor_data() {
  rt::clear_error(err_numor_data, err_numor_data_mess);
  err_numor_data_where.clear();
}

namespace {

// The initialisers' common part: texts blank, the sizes given (0 when
// absent), the tables the sizes allow, zero filled.
template <class Numor>
void init_numor(Numor& num, std::optional<int32_t> n_angles, std::optional<int32_t> n_pixels,
                std::optional<int32_t> n_frames) {
  // The fresh record drops the old tables but brings back texts of zero characters, so the blanks
  // must be assigned after it.
  num = Numor{};
  num.header = "";
  num.instrument = "";
  num.title = "";
  num.scan_type = "";
  // The sizes are stored even when a table is not allocated for want of the other size, so a
  // nonzero n_frames does not show that counts or frame_values exist.
  num.n_frames = n_frames.value_or(0);
  num.n_pixels = n_pixels.value_or(0);
  num.n_angles = n_angles.value_or(0);
  if (n_frames && n_angles && *n_frames > 0 && *n_angles > 0) num.frame_values.resize(*n_angles, *n_frames, 0.0f);
  if (n_frames && n_pixels && *n_frames > 0 && *n_pixels > 0) num.counts.resize(*n_pixels, *n_frames, 0.0f);
}

}  // namespace

void init_powder_numor(Numor_Powder_Type& num, std::optional<int32_t> n_angles, std::optional<int32_t> n_pixels,
                       std::optional<int32_t> n_frames) {
  init_numor(num, n_angles, n_pixels, n_frames);
}

void init_sxtal_numor(Numor_Sxtal_Type& num, std::optional<int32_t> n_angles, std::optional<int32_t> n_pixels,
                      std::optional<int32_t> n_frames) {
  init_numor(num, n_angles, n_pixels, n_frames);
  // Only the single-crystal record has this text, so the shared template cannot blank it.
  num.file_name = "";
}

namespace {

template <class Numor, class Init>
void alloc_numors(int32_t n, std::optional<int32_t> n_pixels, std::optional<int32_t> n_angles,
                  std::optional<int32_t> n_frames, rt::Array1<Numor>& list, Init init) {
  // The old records go before the size test, so a refused request leaves the list empty rather
  // than unchanged.
  list.release();  // every record's tables go with it
  // The size is tested before the list is taken: a numor range of two
  // billion asks for more than any machine has.
  const auto tables = [](std::optional<int32_t> a, std::optional<int32_t> b) {
    return a && b ? rt::bytes_for({*a, *b}, sizeof(float)) : std::uint64_t(0);
  };
  // One record costs its own size plus its two float tables; 1000 pixels by 50 frames, for
  // example, add 200000 bytes of counts. A table with a size missing adds nothing.
  const std::uint64_t one = sizeof(Numor) + tables(n_angles, n_frames) + tables(n_pixels, n_frames);
  const std::uint64_t bytes = rt::bytes_for({n}, one);
  std::string refusal;
  if (!rt::memory_fits(bytes, "The list of " + std::to_string(n) + " numors", {}, &refusal)) {
    detail::fail(refusal);
    return;
  }
  // An allocation can still fail after the test has passed. The half-built list is then released,
  // and the failure goes to the error state instead of to the caller as an exception.
  try {
    list.resize(std::max(n, 0));
    // The initialisers take angles before pixels, the reverse of this function's own order. Both
    // have the same type, so a swap would compile and give tables of the wrong shape.
    for (int i = 1; i <= n; ++i) init(list(i), n_angles, n_pixels, n_frames);
  } catch (const std::bad_alloc&) {
    list.release();
    detail::fail(rt::memory_refusal("The list of " + std::to_string(n) + " numors", {}, bytes, rt::available_memory()));
  }
}

}  // namespace

void alloc_powder_numors(int32_t n, std::optional<int32_t> n_pixels, std::optional<int32_t> n_angles,
                         std::optional<int32_t> n_frames, rt::Array1<Numor_Powder_Type>& list) {
  alloc_numors(n, n_pixels, n_angles, n_frames, list, init_powder_numor);
}

void alloc_sxtal_numors(int32_t n, std::optional<int32_t> n_pixels, std::optional<int32_t> n_angles,
                        std::optional<int32_t> n_frames, rt::Array1<Numor_Sxtal_Type>& list) {
  alloc_numors(n, n_pixels, n_angles, n_frames, list, init_sxtal_numor);
}

// With 30 lines, a marker, 12 lines and a second marker, header_lines is 30 and frame_lines 13.
// Without a second marker the first frame runs to the end of the file.
void check_numor_file(std::string_view file_name, int32_t& header_lines, int32_t& frame_lines) {
  init_err_numor_data();
  frame_lines = 1;
  header_lines = 0;
  const std::string name(rt::trim(file_name));
  if (!rt::file_exists(name)) {
    detail::fail(" The file " + name + " does not exist.", name);
    return;
  }
  // A file that is already open is read again from its start on its own unit; otherwise a free
  // unit is taken.
  int unit = rt::unit_of_file(name);
  if (unit > 0) {
    rt::rewind_unit(unit);
  } else {
    klvr_string_utilities::get_logunit(unit);
    if (unit < 0 || rt::open_old_readonly(unit, name) != 0) {
      detail::fail(" The file " + name + " does not exist.", name);
      return;
    }
  }
  // The ten capitals must start in the first column; a shorter record never matches.
  const auto marker = [](const std::string& rec) { return rec.compare(0, 10, "SSSSSSSSSS") == 0; };
  std::string rec;
  int line = 0;
  bool found = false;
  while (rt::read_record(unit, rec) == 0) {
    ++line;
    if (marker(rec)) {
      found = true;
      break;
    }
    ++header_lines;
  }
  if (header_lines == 0) {
    detail::fail(" " + name + " has no header.", name, line > 0 ? 1 : 0);
    return;
  }
  if (found) {
    while (rt::read_record(unit, rec) == 0) {
      if (marker(rec)) break;
      ++frame_lines;
    }
  }
  // The count starts at 1 for the marker, so 1 here means that no marker was found or that nothing
  // stands between it and the next marker or the end of the file.
  if (frame_lines == 1) {
    detail::fail(" " + name + " has no frame.", name, header_lines + 1);
    return;
  }
  // On success the unit is left at the first line, ready for a reader.
  rt::rewind_unit(unit);
}

namespace detail {

// Sets the message and the place together. The old place is cleared first, so a failure without a
// file, such as a memory refusal, does not keep the name from an earlier one.
void fail(std::string_view message, std::string_view file, int line) {
  rt::set_error(err_numor_data, err_numor_data_mess, message);
  err_numor_data_where.clear();
  const std::string_view name = rt::trim(file);
  if (name.empty()) return;
  err_numor_data_where = " File: " + std::string(name);
  if (line > 0) err_numor_data_where += "  line: " + rt::fmt("(i0)", line);
}

File_Lines load_lines(std::string_view file, int width) {
  File_Lines f;
  int n = 0;
  klvr_string_utilities::number_lines(file, n);
  if (n < 1) return f;
  f.lines.resize(n, std::string(static_cast<std::size_t>(width), ' '));
  klvr_string_utilities::reading_lines(file, n, f.lines);
  // The flag is tested right after the read it belongs to. On an error the lines are released and
  // f.n is not set, so a partly read file is not handed on.
  if (klvr_string_utilities::err_string) {
    f.lines.release();
    return f;
  }
  f.n = n;
  return f;
}

// Leading zeros fill six digits: 1234 becomes "001234".
std::string numor_text(int32_t numor) { return rt::fmt("(i6.6)", numor); }

// Leading blanks go before the cut, so they do not use up the width, and trailing ones after it: "
// j2 abc" with width 3 is cut to "J2 " and returned as "J2".
std::string instrument_key(std::string_view name, int width) {
  std::string key = klvr_string_utilities::u_case(rt::adjustl(name));
  if (static_cast<int>(key.size()) > width) key.resize(static_cast<std::size_t>(width));
  return std::string(rt::trim(key));
}

namespace {

// The field without its blanks.
std::string packed(std::string_view line, int from, int w) {
  std::string s;
  // Blanks inside a number go too, so "1 234" is read as 1234. A field beyond the end of a short
  // line comes out empty, which both field readers below take as 0.
  for (int k = from; k < from + w && k < static_cast<int>(line.size()); ++k)
    if (line[static_cast<std::size_t>(k)] != ' ') s += line[static_cast<std::size_t>(k)];
  return s;
}

}  // namespace

// Reads count fields of w characters into v, which must have room for them. A bad field gives 0
// and a false result, but the later ones are still read: with w = 4, "  12 abc   7" gives 12, 0, 7
// and false.
bool int_fields(std::string_view line, int w, int count, int32_t* v) {
  bool ok = true;
  for (int i = 0; i < count; ++i) {
    const std::string s = packed(line, i * w, w);
    v[i] = 0;
    if (s.empty()) continue;
    int32_t k = 0;
    if (rt::number_kind(s) != rt::Number_Kind::integer || rt::io_detail::parse_integer(s, k) != 0) {
      ok = false;
      continue;
    }
    v[i] = k;
  }
  return ok;
}

bool real_fields(std::string_view line, int count, float* v) {
  bool ok = true;
  for (int i = 0; i < count; ++i) {
    const std::string s = packed(line, i * 16, 16);
    v[i] = 0.0f;
    if (s.empty()) continue;
    // The field's number by the suite's grammar ("4.5-3" is none), its value
    // as the fixed field reads it: without a point, units of 1e-8.
    double r = 0.0;
    if (!rt::is_number_word(s) || rt::io_detail::parse_real(s, r, true) != 0 || !std::isfinite(r)) {
      ok = false;
      continue;
    }
    if (s.find('.') == std::string::npos) r *= 1.0e-8;
    // The range is tested in double precision after the scaling and before the conversion, because
    // converting a double beyond the float range is undefined.
    if (!(std::abs(r) <= std::numeric_limits<float>::max())) {
      ok = false;
      continue;
    }
    v[i] = static_cast<float>(r);
  }
  return ok;
}

}  // namespace detail
}  // namespace klvr_numor_data
