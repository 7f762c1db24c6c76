// Detector calibration files of the multi-detector powder instruments: the
// angular position of every detector, the relative efficiency of every
// cell and the cells not to be used (a negative efficiency, or outside the
// zones of a TZ5 file).
#include <cmath>
#include <string>
#include <vector>

#include "library/math/string_utilities.h"
#include "library/raw_data/numor_data.h"
#include "library/raw_data/numor_data_internal.h"
#include "platform/runtime/format.h"
#include "platform/runtime/number_text.h"
#include "platform/runtime/units.h"

namespace klvr_numor_data {

namespace {

namespace su = klvr_string_utilities;

// Starting from a default value means nothing of a calibration read earlier survives, even when
// the new read fails at its first line.
void reset(Detector_Calibration_Type& cal) { cal = Detector_Calibration_Type{}; }

// Both tables are indexed (cell, detector). Efficiencies start at 1, so a cell the file gives no
// value for keeps a neutral factor; positions start at 0. The flag active decides whether a reader
// removes cells from a full table or adds them to an empty one.
void set_sizes(Detector_Calibration_Type& cal, std::string_view code, int detectors, int cells, bool active) {
  cal.instrument = code;
  cal.n_detectors = detectors;
  cal.n_cells = cells;
  cal.positions.resize(detectors, 0.0f);
  cal.efficiency.resize(cells, detectors, 1.0f);
  cal.active.resize(cells, detectors, active ? 1 : 0);
}

// This only clears flags and never sets one, so cells already inactive stay so. It has to run
// after the efficiencies are stored. An efficiency of exactly 0 leaves the cell active.
void mark_negative_inactive(Detector_Calibration_Type& cal) {
  for (int d = 1; d <= cal.n_detectors; ++d)
    for (int c = 1; c <= cal.n_cells; ++c)
      if (cal.efficiency(c, d) < 0.0f) cal.active(c, d) = 0;
}

// The numbers at the start of a line; room is one more than the most the
// format allows, so that a line of too many numbers shows as such.
struct Numbers {
  rt::Array1<float> reals;
  rt::Array1<int32_t> ints;
  int count = 0;
  explicit Numbers(int room) : reals(room, 0.0f), ints(room, 0) {}
  // One call fills both arrays and the count, so a caller can take indices from ints and values
  // from reals of the same line.
  void read(std::string_view line) { su::getnum(line, reals, ints, count); }
};

// The file's lines; false (error set) when it is missing or empty.
bool load(std::string_view file_name, std::string_view code, detail::File_Lines& f) {
  f = detail::load_lines(file_name, 512);
  if (f.n < 1) {
    detail::fail(" Problems reading Calibration File for " + std::string(code) + " Instrument", file_name);
    return false;
  }
  return true;
}

// The number of the first line after the first line holding the keyword;
// 0 when no line holds it.
int section_start(const detail::File_Lines& f, std::string_view keyword) {
  for (int l = 1; l <= f.n; ++l)
    if (rt::index(f.lines(l), keyword) > 0) return l + 1;
  return 0;
}

// The line left-adjusted and cut to 80 characters; true when it is blank or
// a comment.
bool skipped_u7(const std::string& line, std::string& out) {
  out = rt::adjustl(rt::sub(line, 1, std::min<int>(static_cast<int>(line.size()), 512)));
  // The resize also pads short lines, so out has 80 characters in every case. The caller parses
  // out, not the raw line, and numbers beyond column 80 are therefore not seen.
  out.resize(80, ' ');
  return rt::len_trim(out) == 0 || out[0] == '#';
}

void read_vk3(std::string_view file_name, Detector_Calibration_Type& cal) {
  detail::File_Lines f;
  if (!load(file_name, "VK3", f)) return;
  set_sizes(cal, "VK3", 25, 1, true);
  // With 26 places a line of 26 numbers fails the test for 25 instead of passing as a full one.
  Numbers num(26);
  if (f.n >= 2) num.read(f.lines(2));
  if (f.n < 2 || num.count != 25) {
    detail::fail(" Problems reading Positions of Detectors for VK3 Instrument", file_name, 2);
    return;
  }
  for (int d = 1; d <= 25; ++d) cal.positions(d) = num.reals(d);
  num.count = 0;
  if (f.n >= 3) num.read(f.lines(3));
  if (f.n < 3 || num.count != 25) {
    detail::fail(" Problems reading Efficiency values for Detectors of VK3 Instrument", file_name, 3);
    return;
  }
  for (int d = 1; d <= 25; ++d) cal.efficiency(1, d) = num.reals(d);
  mark_negative_inactive(cal);
}

}  // namespace

void read_calibration_vk3(std::string_view file_name, Detector_Calibration_Type& cal) {
  reset(cal);
  init_err_numor_data();
  read_vk3(file_name, cal);
}

// The three sections are found independently by keyword. All cells start inactive and the zones
// switch them on; the efficiencies can then only switch some off again.
void read_calibration_tz5(std::string_view file_name, Detector_Calibration_Type& cal) {
  reset(cal);
  init_err_numor_data();
  detail::File_Lines f;
  if (!load(file_name, "TZ5", f)) return;
  set_sizes(cal, "TZ5", 128, 128, false);
  Numbers num(7);

  const std::string angles_message = " Problems reading Angles positions for Detectors in TZ5 Instrument";
  int l = section_start(f, "angles");
  if (l == 0) {
    detail::fail(angles_message, file_name);
    return;
  }
  // Lines of one to six angles are taken until 128 are placed, for example 21 lines of six and one
  // of two. A line that would go past 128 is refused before any of its values is stored.
  for (int placed = 0; placed < 128 && l <= f.n; ++l) {
    num.read(f.lines(l));
    if (num.count < 1 || num.count > 6 || placed + num.count > 128) {
      detail::fail(angles_message, file_name, l);
      return;
    }
    for (int k = 1; k <= num.count; ++k) cal.positions(++placed) = num.reals(k);
  }

  l = section_start(f, "zones");
  if (l == 0) {
    detail::fail(" Problems reading Zones values for Detectors in TZ5 Instrument", file_name);
    return;
  }
  // Line k serves the detector pair 2k-1 and 2k, so 64 lines cover all 128 detectors.
  for (int k = 1; k <= 64 && l <= f.n; ++k, ++l) {
    num.read(f.lines(l));
    const int32_t i1 = num.ints(1), i2 = num.ints(2), i3 = num.ints(3), i4 = num.ints(4);
    // Testing only the outer ends is enough to keep the indices in the table: a pair in reverse
    // order makes its loop below run zero times.
    if (num.count != 4 || i1 < 1 || i2 > 128 || i3 < 129 || i4 > 256) {
      detail::fail(" Problems reading active zones for Detectors in TZ5 Instrument", file_name, l);
      return;
    }
    for (int c = i1; c <= i2; ++c) cal.active(c, 2 * k - 1) = 1;
    // The even detector's cells are numbered 129 to 256 in the opposite direction, so number i is
    // cell 257 - i. Limits 140 and 250 switch on cells 7 to 117.
    for (int c = 257 - i4; c <= 257 - i3; ++c) cal.active(c, 2 * k) = 1;
  }

  const std::string effic_message = " Problems reading Efficiencies values for Detectors in TZ5 Instrument";
  l = section_start(f, "efficiencies");
  if (l == 0) {
    detail::fail(effic_message, file_name);
    return;
  }
  rt::Array1<float> buffer(128, 1.0f);
  int placed = 0;
  // The line number advances with every pass, but d only when a line of two numbers closes a
  // detector. A full detector is 21 lines of six plus one of two, 126 + 2 = 128; a 22nd line of
  // six would reach 132 and is refused.
  for (int d = 1; d <= 128 && l <= f.n; ++l) {
    num.read(f.lines(l));
    if ((num.count != 6 && num.count != 2) || placed + num.count > 128) {
      detail::fail(effic_message, file_name, l);
      return;
    }
    for (int k = 1; k <= num.count; ++k) buffer(++placed) = num.reals(k);
    if (num.count == 2) {
      // Even detectors are stored reversed, in step with the zones above: cell 1 takes value 128,
      // which is number 256 of the pair.
      for (int c = 1; c <= 128; ++c) cal.efficiency(c, d) = d % 2 == 1 ? buffer(c) : buffer(129 - c);
      // Refilling with 1 keeps values of this detector from showing up in the next one if that is
      // closed after fewer than 128 values.
      buffer.fill(1.0f);
      placed = 0;
      ++d;
    }
  }
  mark_negative_inactive(cal);
}

void read_calibration_u7(std::string_view file_name, Detector_Calibration_Type& cal) {
  reset(cal);
  init_err_numor_data();
  detail::File_Lines f;
  if (!load(file_name, "U7", f)) return;
  set_sizes(cal, "U7", 9, 64, true);
  Numbers num(7);
  std::string line;

  const std::string angles_message = " Problems reading Angles positions for Detectors in U7 Instrument";
  int l = section_start(f, "angles");
  if (l == 0) {
    detail::fail(angles_message, file_name);
    return;
  }
  // Blank and comment lines advance l but not d, so detectors are numbered by the order of their
  // data lines. The first number on such a line must be there but is not used.
  for (int d = 1; d <= 9 && l <= f.n; ++l) {
    if (skipped_u7(f.lines(l), line)) continue;
    num.read(line);
    if (num.count != 2) {
      detail::fail(angles_message, file_name, l);
      return;
    }
    cal.positions(d++) = num.reals(2);
  }

  const std::string effic_message = " Problems reading Efficiencies values for Detectors in U7 Instrument";
  l = section_start(f, "effic");
  if (l == 0) {
    detail::fail(effic_message, file_name);
    return;
  }
  // This section runs to the end of the file: every later line that is neither blank nor a comment
  // must hold three numbers.
  for (; l <= f.n; ++l) {
    if (skipped_u7(f.lines(l), line)) continue;
    num.read(line);
    // The file gives the detector before the cell, while the table takes the cell first. If a pair
    // occurs twice, the later line wins.
    const int32_t d = num.ints(1), c = num.ints(2);
    if (num.count != 3 || d < 1 || d > 9 || c < 1 || c > 64) {
      detail::fail(effic_message, file_name, l);
      return;
    }
    cal.efficiency(c, d) = num.reals(3);
  }
  mark_negative_inactive(cal);
}

namespace {

// Free-form reals across lines from line l on: blanks, commas and line
// ends separate. False, with the line where it failed, when the file ends
// first or a word is no finite number.
bool free_reals(const detail::File_Lines& f, int& l, std::size_t& at, int n, float* v, int& bad_line) {
  int got = 0;
  while (got < n) {
    if (l > f.n) {
      bad_line = f.n + 1;
      return false;
    }
    // The pair l and at is the reading position and is handed back to the caller, so a following
    // call goes on in the middle of a line.
    const std::string& s = f.lines(l);
    while (at < s.size() && (s[at] == ' ' || s[at] == ',' || s[at] == '\t')) ++at;
    // Nothing but separators was left, so the scan moves to the next line; empty lines pass the
    // same way.
    if (at >= s.size()) {
      ++l;
      at = 0;
      continue;
    }
    std::size_t e = at;
    while (e < s.size() && s[e] != ' ' && s[e] != ',' && s[e] != '\t') ++e;
    float r = 0.0f;
    if (!rt::read_number_word(std::string_view(s).substr(at, e - at), r)) {
      bad_line = l;
      return false;
    }
    v[got++] = r;
    at = e;
  }
  return true;
}

}  // namespace

void read_calibration_rx6(std::string_view file_name, Detector_Calibration_Type& cal) {
  reset(cal);
  init_err_numor_data();
  // Lines of any length: the title, then the values in free form.
  detail::File_Lines f;
  int unit = -1;
  su::get_logunit(unit);
  const std::string name(rt::trim(file_name));
  if (unit < 0 || !rt::file_exists(name) || rt::open_old_readonly(unit, name) != 0) {
    detail::fail(" Problems reading Calibration File for RX6 Instrument", name);
    return;
  }
  std::vector<std::string> raw;
  std::string rec;
  while (rt::read_record(unit, rec) == 0) raw.push_back(rec);
  rt::close_unit(unit);
  if (raw.empty()) {
    detail::fail(" Problems reading Calibration File for RX6 Instrument", name, 1);
    return;
  }
  f.n = static_cast<int32_t>(raw.size());
  f.lines.resize(f.n);
  for (int l = 1; l <= f.n; ++l) f.lines(l) = std::move(raw[static_cast<std::size_t>(l - 1)]);
  set_sizes(cal, "RX6", 1600, 1, true);
  int l = 2, bad = 0;
  std::size_t at = 0;
  if (!free_reals(f, l, at, 1600, cal.positions.data(), bad)) {
    detail::fail(" Problem reading cell positions of RX6 detector", name, bad);
    return;
  }
  // The position continues from the first call, so the efficiencies may begin on the line that
  // holds the last cell position.
  if (!free_reals(f, l, at, 1600, cal.efficiency.data(), bad)) {
    detail::fail(" Problem reading efficiencies of RX6 detector", name, bad);
    return;
  }
  mark_negative_inactive(cal);
}

void read_calibration_file(std::string_view file_name, std::string_view instrument_name,
                           Detector_Calibration_Type& cal) {
  // An unknown instrument name thus ends with an empty calibration and the message. Only the VK3
  // branch depends on this reset, since the other readers repeat it themselves.
  reset(cal);
  init_err_numor_data();
  const std::string key = su::u_case(rt::trim(instrument_name));
  if (key == "VK3") {
    read_vk3(file_name, cal);
  } else if (key == "TZ5") {
    read_calibration_tz5(file_name, cal);
  } else if (key == "U7") {
    read_calibration_u7(file_name, cal);
  } else if (key == "RX6") {
    read_calibration_rx6(file_name, cal);
  } else {
    detail::fail(" Problems reading Calibration File for " + std::string(rt::trim(instrument_name)) + " Instrument");
  }
}

}  // namespace klvr_numor_data
