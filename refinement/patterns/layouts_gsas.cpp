// GSAS files (INSTR 12): heading lines, a "BANK" line with the binning and
// the data type, then fixed-column records; one bank per pattern.
#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <vector>

#include "platform/runtime/ftext.h"
#include "refinement/patterns/layouts_support.h"
#include "refinement/patterns/pattern_layouts.h"
#include "refinement/refinement_arrays.h"
#include "refinement/state/global_state.h"

namespace tessaro {

using namespace layouts;

namespace {

constexpr const char* bank_not_found = " => Error in the input GSAS-file: BANK not found!";
constexpr const char* bank_unreadable = " => Error in the input GSAS-file: BANK line not readable";
constexpr const char* bank_step = " => Error in the input GSAS-file: the step of a CONST bank (COEFFS 2) is not positive";

// Kept from one bank to the next.
std::string bintyp = rt::ftext(8);
std::array<float, 4> coeffs{};
std::string dattyp = rt::ftext(8, "STD");

// Only blanks separate words, and a run of them counts as one separator; a tab stays inside its
// word. Leading and trailing blanks give no empty words.
std::vector<std::string> split_words(std::string_view text) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    if (i >= text.size()) break;
    std::size_t j = i;
    while (j < text.size() && text[j] != ' ') ++j;
    words.emplace_back(text.substr(i, j - i));
    i = j;
  }
  return words;
}

// Reads `per_record` groups of `fields` values per record (fmt) for points
// 1..n, the values of point i into targets(i); the line of each point goes
// into lines. A record that is missing or cannot be read stops the run.
template <class Targets>
void read_records(int n, int per_record, std::string_view fmt, Targets targets, std::vector<int>& lines) {
  std::string line;
  lines.assign(static_cast<std::size_t>(n), 0);
  for (int first = 1; first <= n; first += per_record) {
    if (next_record(line, 80) != 0) stop_intensity();
    rt::InList items;
    // The last record may hold fewer points: 12 points at 5 per record take 5, 5 and 2. targets
    // adds the addresses of point i in the order of the format fields, and the values arrive when
    // the record is decoded.
    for (int i = first; i <= std::min(n, first + per_record - 1); ++i) {
      targets(items, i);
      lines[static_cast<std::size_t>(i - 1)] = line_number();
    }
    if (formatted_from_text(line, fmt, items) != 0) stop_intensity();
  }
}

// Keeps the points whose abscissa lies in the resolution file's TOF range.
void range_cut(int p) {
  const float lo = tof_range_min(p), hi = tof_range_max(p);
  // Without a range above 1 at both ends the pattern stays whole.
  if (!(lo > 1.0f && hi > 1.0f)) return;
  int k = 0;
  for (int i = 1; i <= npts(p); ++i) {
    if (txv(i, p) < lo) continue;
    // Stopping at the first point above the range relies on ascending abscissae, so the callers
    // order or compute txv first. Kept points move down in place; k never passes i, so no point is
    // overwritten before it is read.
    if (txv(i, p) > hi) break;
    ++k;
    txv(k, p) = txv(i, p);
    y(k, p) = y(i, p);
    var(k, p) = var(i, p);
  }
  if (k < 1) stop_intensity();
  npts(p) = k;
  // The limits follow the points that were kept, while the step stays as the caller set it.
  thmin(p) = txv(1, p);
  thmax(p) = txv(k, p);
}

}  // namespace

// Finds the BANK line, takes point count, binning, coefficients and data type from it, then reads
// the records in the layout these select. STD, ESD and ALT each fill y, var and txv in their own
// way.
void read_gsas_pattern(int p) {
  std::string line;
  bool found = false;
  if (!continuing_file()) {
    listing("");
    listing(" => Heading of GSAS file:");
    // Instruments write headings of any length: all of it up to the first
    // BANK line is heading.
    for (;;) {
      if (next_record(line, 80) != 0) stop_with(bank_not_found);
      listing_fmt("(a,a)", "    ", line);
      if (rt::sub(line, 1, 4) == "BANK") {
        found = true;
        break;
      }
    }
  } else {
    // In a file already being read the next bank must start on the very next record; no heading is
    // searched through here.
    found = next_record(line, 80) == 0 && rt::sub(line, 1, 4) == "BANK";
  }
  if (!found) stop_with(bank_not_found);
  const int bank_line = line_number();

  // After "BANK", the line "1 2000 200 CONST 500 5 0 0 ESD" gives nine words: bank, points,
  // records, binning, four coefficients and the type. The type is taken only as the ninth word, so
  // it needs all four coefficients before it.
  const std::vector<std::string> words = split_words(rt::sub(line, 5, 80));
  const int count = static_cast<int>(words.size());
  listing_fmt("(a,i2)", " => Number of items read in BANK line: ", count);
  if (count < 4) stop_with(bank_unreadable);
  std::int32_t ibank = 0, nchan = 0, nrec = 0;
  if (list_from_text(words[0], rt::InList(&ibank)) != 0 || list_from_text(words[1], rt::InList(&nchan)) != 0 ||
      list_from_text(words[2], rt::InList(&nrec)) != 0)
    stop_with(bank_unreadable);
  rt::assign(bintyp, words[3]);
  for (int k = 4; k < std::min(count, 8); ++k)
    if (list_from_text(words[static_cast<std::size_t>(k)], rt::InList(&coeffs[static_cast<std::size_t>(k - 4)])) != 0)
      stop_with(bank_unreadable);
  // The type goes back to STD for each bank, whereas coefficients the BANK line leaves out keep
  // the values of the bank before.
  rt::assign(dattyp, "STD");
  if (count >= 9) rt::assign(dattyp, words[8]);
  listing_fmt("(a,3i5)", " -> IBANK,NCHAN,NREC: ", ibank, nchan, nrec);
  listing_fmt("(a,a)", " -> BINTYP          : ", bintyp);
  listing_fmt("(a,4f14.3)", " -> COEFFS          : ", coeffs[0], coeffs[1], coeffs[2], coeffs[3]);
  listing_fmt("(a,a)", " -> DATTYP          : ", dattyp);
  check_point_limit(nchan);
  if (nchan < 1) stop_with(bank_unreadable);
  const int n = nchan;
  npts(p) = n;
  const bool tof = pattern_control.job(p) < 0;
  // Outside time of flight the coefficients are in hundredths: 500 and 5 become a start of 5.0 and
  // a step of 0.05, and 2000 points then end at 104.95.
  const float s = tof ? 1.0f : 100.0f;
  const std::string_view type = rt::trim(dattyp), binning = rt::trim(bintyp);
  std::vector<int> lines;

  if (type == "STD") {
    if (binning != "CONST") stop_with(" => Only BINTYP=CONST is allowed for standard data");
    // Every point stands at THMIN + (i - 1) STEP: a step of 0 or less puts
    // them on one abscissa or in decreasing order.
    if (!(coeffs[1] > 0.0f)) stop_with(bank_step, bank_line);
    const_step(p) = 1;
    thmin(p) = coeffs[0] / s;
    step(p) = coeffs[1] / s;
    thmax(p) = thmin(p) + static_cast<float>(n - 1) * step(p);
    if (!tof) {
      read_records(
          n, 10, "(10(i2,f6.0))", [p](rt::InList& it, int i) { it.add(&iww(i, p)).add(&y(i, p)); }, lines);
    } else {
      read_records(
          n, 10, "(10f8.0)", [p](rt::InList& it, int i) { it.add(&y(i, p)); }, lines);
      // These records carry no detector numbers, so the whole column up to the point limit is set
      // to 1, not just the n points read.
      for (int i = 1; i <= maxpoint(); ++i) iww(i, p) = 1;
    }
    for (int i = 1; i <= n; ++i) {
      if (y(i, p) <= 1.0e-5f) y(i, p) = 1.0f;
      if (iww(i, p) == 0) iww(i, p) = 1;
      // The two replacements above must come first, as they keep the divisor and the variance from
      // being zero. 400 counts from 4 detectors give 100.
      var(i, p) = y(i, p) / static_cast<float>(iww(i, p));
      txv(i, p) = thmin(p) + static_cast<float>(i - 1) * step(p);
    }
    cnorm(p) = 1.0f;
    // Standard data leave here without range_cut, so the TOF range of the resolution file does not
    // shorten them.
    return;
  }

  if (type == "ESD") {
    if (binning != "CONST") stop_with(" => Only BINTYP=CONST is allowed for ESD data");
    // Every point stands at THMIN + (i - 1) STEP: a step of 0 or less puts
    // them on one abscissa or in decreasing order.
    if (!(coeffs[1] > 0.0f)) stop_with(bank_step, bank_line);
    const_step(p) = 1;
    thmin(p) = coeffs[0] / s;
    step(p) = coeffs[1] / s;
    thmax(p) = thmin(p) + static_cast<float>(n - 1) * step(p);
    read_records(
        n, 5, "(10f8.0)", [p](rt::InList& it, int i) { it.add(&y(i, p)).add(&var(i, p)); }, lines);
    float sum = 0.0f;
    for (int i = 1; i <= n; ++i) {
      var(i, p) = floored_variance(var(i, p) * var(i, p));
      txv(i, p) = thmin(p) + static_cast<float>(i - 1) * step(p);
      sum += var(i, p) / std::max(y(i, p), 0.001f);
    }
    // The mean is taken over all n points read, before range_cut removes any.
    cnorm(p) = sum / static_cast<float>(n);
    range_cut(p);
    return;
  }

  if (type != "ALT") stop_with(" => Only DATTYP=STD, ESD or ALT is allowed");
  const auto triplets = [p](rt::InList& it, int i) { it.add(&txv(i, p)).add(&y(i, p)).add(&var(i, p)); };
  if (binning == "RALF") {
    const_step(p) = 0;
    listing(" => Input Data for format RALF are internally modified");
    listing(" => The format of the triplets TOF,Y,Sigma is read as");
    listing("                FMT = 4(F8.0,F7.4,F5.4)");
    listing("    The input TOF is divided by 32 and then ");
    listing("    Intensities and Standard deviations are trasformed as:");
    listing("          Ycorr(i)=1000*Yread(i)/(TOF(i+1)-TOF(i))");
    listing("          Scorr(i)=1000*Sread(i)/(TOF(i+1)-TOF(i))");
    // The last point has no bin width: a bank needs two.
    if (n < 2) stop_with(bank_unreadable);
    read_records(n, 4, "(4(f8.0,f7.4,f5.4))", triplets, lines);
    for (int i = 1; i <= n; ++i) txv(i, p) = txv(i, p) * 0.03125f;
    // The bin widths below are differences between neighbours, so the points must be in order
    // before the loop.
    order_abscissae(p, n, lines);
    float sum = 0.0f;
    for (int i = 1; i <= n - 1; ++i) {
      const float d = txv(i + 1, p) - txv(i, p);
      // Times of 3200 and 3264 become 100 and 102, so d is 2: an intensity of 4 turns into 2000,
      // and a deviation of 0.1 into 50, giving a variance of 2500.
      y(i, p) = 1000.0f * y(i, p) / d;
      const float sd = 1000.0f * var(i, p) / d;
      var(i, p) = floored_variance(sd * sd);
      sum += var(i, p) / std::max(y(i, p), 0.001f);
    }
    cnorm(p) = sum / static_cast<float>(n);
    // The last point only closes the bin before it. It was not converted in the loop, so it is
    // dropped from the pattern.
    npts(p) = n - 1;
    thmin(p) = coeffs[0] * 0.03125f;
    step(p) = coeffs[1] * 0.03125f;
    thmax(p) = txv(n - 1, p);
    range_cut(p);
    return;
  }
  // With CONST the triplets and the division by 32 are those of RALF, but intensities stay as
  // read, deviations are just squared, and the last point is kept because no bin width is needed.
  if (binning != "CONST") stop_with(" => Only BINTYP=RALF or CONST is allowed for ALT data");
  const_step(p) = 1;
  read_records(n, 4, "(4(f8.0,f7.4,f5.4))", triplets, lines);
  for (int i = 1; i <= n; ++i) txv(i, p) = txv(i, p) * 0.03125f;
  order_abscissae(p, n, lines);
  float sum = 0.0f;
  for (int i = 1; i <= n; ++i) {
    var(i, p) = floored_variance(var(i, p) * var(i, p));
    sum += var(i, p) / std::max(y(i, p), 0.001f);
  }
  cnorm(p) = sum / static_cast<float>(n);
  thmin(p) = coeffs[0];
  step(p) = coeffs[1];
  thmax(p) = txv(n, p);
  range_cut(p);
}

}  // namespace tessaro
