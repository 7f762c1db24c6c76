// Multi-bank time-of-flight files (INSTR 14 and -14): a header, then one
// bank per pattern, each a "BANK" line and one point (time of flight,
// intensity, deviation) per line; "RALF" binning divides the values by
// their bin widths.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "library/math/string_utilities.h"
#include "platform/runtime/ftext.h"
#include "refinement/patterns/layouts_support.h"
#include "refinement/patterns/pattern_layouts.h"
#include "refinement/refinement_arrays.h"
#include "refinement/sinks.h"

namespace tessaro {

using namespace layouts;

namespace {

// Kept from the call that opens the file for the banks that follow.
float fac_y = 1000.0f;
std::string instrument_name = rt::ftext(132);
// Set from the first bank of a file and kept for its later banks, whose own "BANK" lines are not
// searched for "RALF"; the next header read clears it.
bool ralf_binning = false;
// The header loop has to read the first "BANK" line to know that the header is over, so the line
// is kept here for the reader, which looks for "RALF" in it.
std::string first_bank_line = rt::ftext(132);

void read_header(int p) {
  fac_y = 1000.0f;
  rt::assign(instrument_name, "");
  ralf_binning = false;
  std::string line;
  if (const int ios = next_record(line); ios != 0) stop_input(ios);
  float t = -1.0f;
  const int i = rt::index(line, "T=");
  const int k = rt::index(line, "K", true);
  // The value lies strictly between the two marks: with "T=" at column 10 and "K" at column 17,
  // columns 12 to 16 are read. A field that is not a number leaves tsamp(p) as it was and t
  // negative, so no temperature is listed.
  if (i > 0 && k > i + 2) {
    const std::string field = rt::ftext(18, "    " + std::string(rt::sub(line, i + 2, k - 1)) + "   ");
    float value = 0.0f;
    if (list_from_text(field, rt::InList(&value)) == 0) {
      tsamp(p) = value;
      t = value;
    }
  }
  listing(" -> Format ISIS multi-bank ");
  listing_fmt("(a,a)", " -> Title: ", rt::trim(line));
  if (t > 0.0f) listing_fmt("(a,f8.2)", " -> Temperature read in Kelvin:", tsamp(p));
  for (;;) {
    if (const int ios = next_record(line); ios != 0) stop_input(ios);
    if (rt::sub(line, 1, 4) == "BANK") break;
    const auto tail = [&](int from) { return from <= 132 ? rt::sub(line, from, 132) : std::string_view(); };
    if (const int j = rt::index(line, "fac_y"); j > 0) {
      if (const int ios = list_from_text(tail(j + 5), rt::InList(&fac_y)); ios != 0) stop_input(ios);
    }
    if (const int j = rt::index(line, "Instrument:"); j > 0) rt::assign(instrument_name, rt::adjustl(tail(j + 11)));
    // The run number is the value after the instrument name, so the "Instrument:" line has to come
    // first; without a name numor(p) is left alone here.
    if (rt::index(line, "Run number :") > 0) {
      const int len = rt::len_trim(instrument_name);
      if (len > 0) {
        const int w = rt::index(line, rt::trim(instrument_name));
        if (w > 0) {
          std::int32_t run = 0;
          if (const int ios = list_from_text(tail(w + len), rt::InList(&run)); ios != 0) stop_input(ios);
          numor(p) = run;
        }
      }
    }
    if (const int j = rt::index(line, "TEMP2"); j > 0) {
      float value = 0.0f;
      if (const int ios = list_from_text(tail(j + 5), rt::InList(&value)); ios != 0) stop_input(ios);
      tsamp(p) = value;
    } else {
      read_tsamp_keyword(line, p);
    }
    listing_fmt("(a,a)", " -> COMMENT: ", rt::trim(line));
  }
  first_bank_line = line;
}

}  // namespace

void read_multibank_tof_pattern(int p) {
  namespace su = klvr_string_utilities;
  if (!continuing_file()) read_header(p);
  cnorm(p) = 1.0f;
  const_step(p) = 0;
  if (rt::index(first_bank_line, "RALF") > 0 || ralf_binning) {
    ralf_binning = true;
    listing(" => Input Data for RALF binning type are internally modified");
    listing("    Intensities and Standard deviations are trasformed as:");
    listing("          Ycorr(i)=fac_y*Yread(i)/(TOF(i+1)-TOF(i))");
    listing("          Scorr(i)=fac_y*Sread(i)/(TOF(i+1)-TOF(i))  (with fac_y=1000 by default)");
  }
  const float lo = tof_range_min(p), hi = tof_range_max(p);
  std::vector<int> lines;
  int n = 0;
  bool bank_started = false;
  float sum_v = 0.0f;
  std::string line, fmt(512, ' ');
  for (;;) {
    if (next_record(line) != 0) break;
    if (line[0] == '!' || line[0] == '#') continue;
    // Ending a bank at the next "BANK" line uses that line up, so the following call starts
    // directly on the data of its bank.
    if (rt::sub(line, 1, 4) == "BANK") {
      // A bank that follows a line of zeros still has its own "BANK" line
      // ahead of its data.
      if (n == 0 && !bank_started) {
        bank_started = true;
        continue;
      }
      break;
    }
    bank_started = true;
    su::findfmt(0, line, "fff", fmt);
    if (su::findfmt_status == -1) break;
    if (su::findfmt_status != 0) {
      window_message_writer(" Error reading a profile DATA file:");
      for (int m = 0; m < su::findfmt_message.count; ++m)
        window_message_writer(su::findfmt_message.lines[static_cast<std::size_t>(m)].view());
      stop_interrupted("");
    }
    float x = 0.0f, yr = 0.0f, s = 0.0f;
    // A line that is not three finite numbers (two of them, 1e39, NaN) is
    // refused at its line: the point would be lost without a word.
    if (list_from_text(line, rt::InList(&x, &yr, &s)) != 0) stop_intensity(line_number());
    // With a lower limit above 1, a closing line of zeros is skipped here, and the bank then ends
    // at the next "BANK" line or at the end of the file.
    if ((lo > 1.0f && x < lo) || (hi > 1.0f && x > hi)) continue;
    if (std::abs(x) < 1.0e-5f && yr < 1.0e-5f && s < 1.0e-5f) break;
    ++n;
    check_point_limit(n);
    lines.push_back(line_number());
    // Deviations are scaled by fac_y before squaring: with 1000, an intensity of 0.5 and a
    // deviation of 0.01 become y = 500, variance = 100 and weight = 5. sum_v adds the variances
    // before they are floored, so that a bank without deviations can still be recognised after the
    // loop.
    const float v = (s * fac_y) * (s * fac_y);
    const float ys = yr * fac_y;
    sum_v += v;
    const float vv = v < 1.0e-5f ? fac_y : v;
    txv(n, p) = x;
    if (ys < 1.0e-5f) {
      y(n, p) = 1.0e-5f;
      var(n, p) = fac_y;
    } else {
      y(n, p) = ys;
      var(n, p) = vv;
    }
    // With RALF binning the weight has to wait for the division by the bin widths below.
    if (!ralf_binning) iww(n, p) = std::max(1, nint(y(n, p) / var(n, p)));
  }
  order_abscissae(p, n, lines);
  int kept = n;
  if (ralf_binning) {
    // A width needs the next abscissa, so the points must be in order first, and the last point
    // has no width and is dropped. Between 10000 and 10010 the width is 10: y = 500 becomes 50 and
    // variance = 100 becomes 1.
    for (int i = 1; i <= n - 1; ++i) {
      const float d = txv(i + 1, p) - txv(i, p);
      y(i, p) = y(i, p) / d;
      var(i, p) = var(i, p) / (d * d);
      iww(i, p) = std::max(1, nint(y(i, p) / var(i, p)));
    }
    kept = n - 1;
  }
  // A bank needs two points for its mean step.
  if (kept < 2) stop_intensity();
  npts(p) = kept;
  thmin(p) = txv(1, p);
  thmax(p) = txv(kept, p);
  step(p) = (thmax(p) - thmin(p)) / static_cast<float>(kept - 1);
  listing_fmt("(a,f14.6)", "    Sum of variances: ", sum_v);
  if (sum_v < 1.0e-5f) {
    for (int i = 1; i <= kept; ++i) var(i, p) = floored_variance(y(i, p));
    cnorm(p) = 1.0f;
    listing("    Warning! Problem reading variances! => Variance assumed to be equal to Intensity ");
  } else {
    float r = 0.0f;
    // Four points with y = 100 and variance = 100 give r = 400 and a listed value of 100 * sqrt(4
    // / 400) = 10.
    for (int i = 1; i <= kept; ++i) r += y(i, p) * y(i, p) / var(i, p);
    listing_fmt("(a,f12.4)", "    Maximum R-expected: ", 100.0f * std::sqrt(static_cast<float>(kept) / r));
  }
}

}  // namespace tessaro
