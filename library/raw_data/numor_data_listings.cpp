// The listings of numors held in memory: powder and single-crystal
// headers, short and full, and the keyed numors by sections.
#include <cmath>
#include <cstdint>
#include <string>

#include "library/raw_data/numor_data.h"
#include "platform/runtime/format.h"
#include "platform/runtime/units.h"

namespace klvr_numor_data {

namespace {

// A text of a record as listed: the characters 0 of an unset text shown
// as blanks, trimmed or at full width.
std::string shown(std::string_view t, bool trimmed = true) {
  std::string s(t);
  // Blanking comes before trimming, so a text made up of unset characters ends up empty;
  // list_keyed_numor relies on this to skip entries without a name.
  for (char& c : s)
    if (c == '\0') c = ' ';
  return trimmed ? std::string(rt::trim(s)) : s;
}

// Ties a unit number to a call, so the helpers below write one record with put(text) and need not
// know where it goes.
struct Out {
  int unit;
  void operator()(const std::string& s) const { rt::write_record(unit, s); }
};

const std::string rule76 = " " + std::string(75, '-');
const std::string rule39 = " " + std::string(38, '-');

std::string f14(float x) { return rt::fmt("(f14.3)", x); }

// The integer nearest to x (halves away from zero) in w columns.
std::string nint_text(double x, int w) {
  // The limit 2.0e9 lies below the int32_t maximum of 2147483647, so the cast after rounding
  // cannot overflow, and NaN and infinities are kept away from lround. With w = 8, 1234.6 gives
  // 1235 behind four blanks, while 3.0e9 gives eight asterisks, so the columns stay aligned either
  // way.
  if (!std::isfinite(x) || std::abs(x) > 2.0e9) return std::string(static_cast<std::size_t>(w), '*');
  return rt::fmt("(i" + std::to_string(w) + ")", static_cast<int32_t>(std::lround(x)));
}

template <class Numor>
void title_lines(const Out& put, const Numor& num, const char* what) {
  put(rule76);
  put(std::string(what) + rt::fmt("(i6)", num.numor) + " of instrument " + shown(num.instrument.view()));
  put(rule76);
  put(" ");
}

template <class Numor>
void text_lines(const Out& put, const Numor& num, bool trimmed) {
  put("         HEADER: " + shown(num.header.view(), trimmed));
  put("          TITLE: " + shown(num.title.view(), trimmed));
  put("      INTRUMENT: " + shown(num.instrument.view(), trimmed));
  put("      SCAN_TYPE: " + shown(num.scan_type.view(), trimmed));
}

// Fixes the order of the first three sample_env entries: set point, regulation, sample. A reader
// has to store them in that order. Entries 3 and 4, voltmeter and magnetic field, are written by
// the listings themselves, as the short powder listing leaves out the voltmeter.
template <class Numor>
void temperature_lines(const Out& put, const Numor& num) {
  put("    Temp-SETPNT: " + f14(num.sample_env[0]) + " Kelvin");
  put("    Temp-REGUL.: " + f14(num.sample_env[1]) + " Kelvin");
  put("    Temp-SAMPLE: " + f14(num.sample_env[2]) + " Kelvin");
}

template <class Numor>
void size_lines(const Out& put, const Numor& num) {
  put("  Calc. angl. type: " + rt::fmt("(i6)", num.angle_calc_type));
  put("  Principal  angle: " + rt::fmt("(i6)", num.principal_angle));
  put("  Number of frames: " + rt::fmt("(i6)", num.n_frames));
  put("  Number of angles: " + rt::fmt("(i6)", num.n_angles));
  put("  Number of pixels: " + rt::fmt("(i6)", num.n_pixels));
}

// Position k labels angles[k], so the order phi, chi, omega, gamma, psi has to match the record's
// array.
const char* const angle_labels[5] = {
    "      ANGLE_PHI: ", "      ANGLE_CHI: ", "    ANGLE_OMEGA: ", "    ANGLE_GAMMA: ", "      ANGLE_PSI: "};
const char* const scan_labels[3] = {"     SCAN_START: ", "     SCAN_STEP : ", "     SCAN_WIDTH: "};

// " r.l.u." for a phi scan, else the angle unit of the current instrument.
std::string scan_unit(const Numor_Sxtal_Type& num) {
  // The comparison includes the padding: three letters and five blanks, eight characters in all,
  // so a trimmed "phi" would fall through to the angle unit. That unit belongs to the instrument
  // current at listing time, not to the record.
  return num.scan_type.view() == std::string_view("phi     ") ? " r.l.u." : " " + current_instrument.angl_units.str();
}

void matrix_lines(const Out& put, const Numor_Sxtal_Type& num) {
  put(" ");
  put("       ORIENTATION MATRIX  UB");
  put(rule39);
  put(" ");
  // ub is a flat array of nine read with a stride of 3: the first printed row is elements 0, 3, 6
  // and the second 1, 4, 7. The matrix is thus held column by column, and printing neighbours side
  // by side would show its transpose.
  for (int i = 0; i < 3; ++i)
    put("  " + rt::fmt("(3f12.7)", num.ub[static_cast<std::size_t>(i)], num.ub[static_cast<std::size_t>(i + 3)],
                       num.ub[static_cast<std::size_t>(i + 6)]));
  put(" ");
}

std::string hkl(const std::array<float, 3>& v) { return rt::fmt("(3f8.3)", v[0], v[1], v[2]); }

}  // namespace

void list_powder_numor(const Numor_Powder_Type& num, int lun) {
  const Out put{lun};
  title_lines(put, num, " ---  Header Information about the NUMOR: ");
  text_lines(put, num, true);
  put(scan_labels[0] + f14(num.scan[0]));
  put(scan_labels[1] + f14(num.scan[1]));
  put("      MONITOR: " + f14(num.monitor));
  put("    TIME(seg): " + f14(num.count_time));
  temperature_lines(put, num);
  put(" Magnetic Field: " + f14(num.sample_env[4]));
  put(" ");
}

// Adds the five angles, the third scan value, the voltmeter and the sizes to what the short
// listing gives, keeps the texts at full width, and ends with the profile frame by frame.
void list_powder_numor_full(const Numor_Powder_Type& num, int lun) {
  const Out put{lun};
  title_lines(put, num, " ---  Information about the NUMOR: ");
  text_lines(put, num, false);
  for (int k = 0; k < 5; ++k) put(angle_labels[k] + f14(num.angles[static_cast<std::size_t>(k)]));
  for (int k = 0; k < 3; ++k) put(scan_labels[k] + f14(num.scan[static_cast<std::size_t>(k)]));
  put("      MONITOR: " + f14(num.monitor));
  put("    TIME(min): " + f14(num.count_time));
  temperature_lines(put, num);
  put("      VOLTMETER: " + f14(num.sample_env[3]));
  put(" Magnetic Field: " + f14(num.sample_env[4]));
  put(" ");
  size_lines(put, num);
  put(" ");
  put("  Profile with all counts in detector: ");
  // The values the table holds (a record's sizes may promise more).
  const int frames = std::min(num.n_frames, num.counts.cols());
  const int pixels = std::min(num.n_pixels, num.counts.rows());
  for (int k = 1; k <= frames; ++k) {
    std::string line;
    // Ten values of eight columns make a line, and the last pixel also flushes: 25 pixels give
    // lines of 10, 10 and 5, and the next frame starts on a new line. With no pixels nothing is
    // written.
    for (int i = 1; i <= pixels; ++i) {
      const float c = num.counts(i, k);
      // The value shown is the natural logarithm cut to its integer part: a count of 1000 appears
      // as 6, since ln 1000 is about 6.9. Zero has no logarithm and becomes eight asterisks, which
      // keeps the column width.
      line += c > 0.0f ? rt::fmt("(i8)", static_cast<int32_t>(std::trunc(std::log(c)))) : std::string(8, '*');
      if (i % 10 == 0 || i == pixels) {
        put(line);
        line.clear();
      }
    }
  }
}

void list_sxtal_numor(const Numor_Sxtal_Type& num, int lun) {
  const Out put{lun};
  title_lines(put, num, " ---  Information about the NUMOR: ");
  text_lines(put, num, true);
  put("      HKL(Min.): " + hkl(num.hkl_min));
  put("      HKL(Max.): " + hkl(num.hkl_max));
  const std::string unit = scan_unit(num);
  for (int k = 0; k < 3; ++k) put(scan_labels[k] + f14(num.scan[static_cast<std::size_t>(k)]) + unit);
  temperature_lines(put, num);
  put("      VOLTMETER: " + f14(num.sample_env[3]));
  put(" Magnetic Field: " + f14(num.sample_env[4]));
  matrix_lines(put, num);
}

void list_sxtal_numor_full(const Numor_Sxtal_Type& num, int lun) {
  const Out put{lun};
  title_lines(put, num, " ---  Information about the NUMOR: ");
  text_lines(put, num, false);
  put("  COUPLING_FACT: " + rt::fmt("(f8.3)", num.coupling_factor));
  put("      HKL(Min.): " + hkl(num.hkl_min));
  put("      HKL(Max.): " + hkl(num.hkl_max));
  put("      DELTA-hkl: " + hkl(num.delta_hkl));
  const std::string angle_unit = " " + current_instrument.angl_units.str();
  for (int k = 0; k < 5; ++k) put(angle_labels[k] + f14(num.angles[static_cast<std::size_t>(k)]) + angle_unit);
  const std::string unit = scan_unit(num);
  for (int k = 0; k < 3; ++k) put(scan_labels[k] + f14(num.scan[static_cast<std::size_t>(k)]) + unit);
  put("         PRESET: " + f14(num.preset));
  temperature_lines(put, num);
  put("      VOLTMETER: " + f14(num.sample_env[3]));
  put(" Magnetic Field: " + f14(num.sample_env[4]));
  matrix_lines(put, num);
  size_lines(put, num);
  put(" ");
  put("  Profile with all counts in detector: ");
  const rt::Array2<float>& fv = num.frame_values;
  // Yields zero outside the table, so a record whose frame_values is empty or smaller than its
  // sizes promise can still be listed without an access out of range.
  const auto value = [&](int r, int k) { return r <= fv.rows() && k <= fv.cols() ? fv(r, k) : 0.0f; };
  const int pixels = std::min(num.n_pixels, num.counts.rows());
  // Runs over the announced n_frames, not over the columns held as the powder profile does: a
  // frame without counts still gets its line, with a sum of 0.
  for (int k = 1; k <= num.n_frames; ++k) {
    float sum = 0.0f;
    if (k <= num.counts.cols())
      for (int i = 1; i <= pixels; ++i) sum += num.counts(i, k);
    // Row 3 is moved behind rows 1, 2, 4 and 5 and rounded to a whole number, then comes the
    // frame's summed counts. A line is 4 x 12 + 2 x 8 = 64 columns wide.
    put(rt::fmt("(4f12.2)", value(1, k), value(2, k), value(4, k), value(5, k)) + nint_text(value(3, k), 8) +
        nint_text(sum, 8));
  }
}

// The heading and the sample section are common to all instruments; what follows depends on the
// instrument code, and a code other than the two tested below ends the listing after the sample
// section.
void list_keyed_numor(const Numor_Keyed_Type& num, int lun) {
  const Out put{lun};
  put("#### Numor Information ####");
  put("Numor: " + rt::fmt("(i6.6)", num.numor));
  put(rt::ftext(49, "Instrument: " + shown(num.instrument.view())) + "Date: " + shown(num.header2.view()));
  put("Experimental Name: " + shown(num.header1.view()));
  put(" ");
  put("#---- Sample Information ----#");
  const Numor_Key_List& sample = num.keys[0];
  // The announced n may exceed what the arrays hold, so the smallest of the three bounds the loop;
  // an empty array simply gives a section without entries.
  for (int j = 1; j <= std::min({sample.n, sample.names.size(), sample.texts.size()}); ++j)
    put(shown(sample.names(j).view()) + ": " + shown(sample.texts(j).view()));
  put(" ");
  // The list number counts from one, so list 2 reads keys[1]. Entries with a blank name are
  // skipped, yet the heading and the closing blank line are written even when nothing is listed
  // between them.
  const auto reals = [&](const char* heading, int list, const char* format) {
    const Numor_Key_List& l = num.keys[static_cast<std::size_t>(list - 1)];
    put(heading);
    for (int j = 1; j <= std::min({l.n, l.names.size(), l.reals.size()}); ++j)
      if (!shown(l.names(j).view()).empty()) put(shown(l.names(j).view()) + ": " + rt::fmt(format, l.reals(j)));
    put(" ");
  };
  const Numor_Key_List& counts = num.keys[8];
  // A missing name gives an empty text, so the count lines below are still written, starting with
  // the colon.
  const auto count_name = [&](int j) {
    return j <= counts.names.size() ? shown(counts.names(j).view()) : std::string();
  };
  const std::string_view code = num.instrument.view();
  if (code == std::string_view("RX6 ")) {
    reals("#---- Diffractometer Optics and Reactor Parameters ----#", 2, "(g15.8)");
    reals("#---- Monochromator Motor Parameters ----#", 3, "(g15.8)");
    reals("#---- Diffractometer Motor Parameters ----#", 4, "(g15.8)");
    reals("#---- Detector and DAS Parameters ----#", 5, "(g15.8)");
    reals("#---- Data Acquisition Parameters ----#", 7, "(g15.8)");
    reals("#---- Sample Status ----#", 8, "(g15.8)");
    put("#---- Counts Information ----#");
    // Writes how many values the ninth list announces, not the values themselves, labelled with
    // that list's first name.
    put(count_name(1) + ": " + rt::fmt("(i8)", counts.n));
    put(" ");
  } else if (code == std::string_view("QM7 ")) {
    const Numor_Key_List& flags = num.keys[5];
    put("#---- Data Acquisition Flags ----#");
    for (int j = 1; j <= std::min({flags.n, flags.names.size(), flags.ints.size()}); ++j)
      if (!shown(flags.names(j).view()).empty())
        put(shown(flags.names(j).view()) + ": " + rt::fmt("(i6)", flags.ints(j)));
    put(" ");
    reals("#---- Data Acquisition Parameters ----#", 7, "(g15.4)");
    put("#---- Counts Information ----#");
    const auto count = [&](int j) { return j <= counts.ints.size() ? static_cast<float>(counts.ints(j)) : 0.0f; };
    // The second and third values are rescaled for display: a stored 120000 in second place shows
    // as 2, a stored 45000 in third place as 45. A place the list lacks counts as 0, so three
    // lines appear in any case.
    const float shown_values[3] = {count(1), count(2) / 60000.0f, count(3) * 0.001f};
    for (int j = 1; j <= 3; ++j) put(count_name(j) + ": " + rt::fmt("(g15.4)", shown_values[j - 1]));
    put(" ");
  }
}

}  // namespace klvr_numor_data
