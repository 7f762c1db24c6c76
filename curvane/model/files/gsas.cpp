// The GSAS raw-data reader (format 11): banks of standard, ESD, ALT and
// free X Y (sigma) data, each bank into its own pattern slot with its
// sigmas in its own column (when the sigma arrays have one per pattern).
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "curvane/model/files/data_lines.h"
#include "curvane/model/files/file_hooks.h"
#include "curvane/model/files/lecture_fichier.h"
#include "curvane/model/files/pattern_readers.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/log_file.h"
#include "curvane/model/shell/macros.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"

namespace curvane {

namespace {

using namespace files_detail;

// Sigmas under this threshold are replaced by 1.0 in read_bank, and so are the counts of STD and
// free-point banks.
constexpr float low = 1.0e-5f;

// The items of the BANK line read last since the program started: an item
// a line does not hold keeps its value.
struct Bank_Items {
  int bank = 0, nchan = 0, nrec = 0;
  std::string bintyp;
  float bcoef1 = 0.0f, bcoef2 = 0.0f, bcoef3 = 0.0f, bcoef4 = 0.0f;
  std::string type;
};
// Shared state between read_bank_line, which fills it, and read_bank, which takes the point count,
// binning, coefficients and type from it; the first must therefore run before the second for each
// bank.
Bank_Items items;

// Shows the text, logs the second wording only while the log is on, and clears Lecture_ok; the
// caller still has to return by itself.
void gsas_refusal(std::string_view text, std::string_view log_line) {
  message_box(text, "Curvane message: GSAS data " + std::string(rt::trim(current_file_name)));
  if (log_file) {
    write_log_file(log_line);
    write_log_file(" ");
  }
  Lecture_ok = false;
}

void bank_not_found(int line) {
  gsas_refusal("=> Error in the input GSAS-file: BANK not found! (line " + std::to_string(line) + ")",
               "=> Problem: Error in the input GSAS-file: BANK not found!");
}

// The words of columns 5 to 128 of a BANK line into the items; false
// (reported) when a number does not read.
bool read_bank_line(const std::string& rec, int line) {
  // Cutting from column 5 drops the word BANK, so the indices below count from the bank number.
  // With "BANK 1 2000 200 CONST 1000 2 0 0 ESD", words[1] is "2000", words[3] is "CONST" and
  // words[8] is "ESD".
  const std::string cols(rt::sub(rt::ftext(128, rec), 5, 128));
  std::vector<std::string> words;
  std::size_t pos = 0;
  while ((pos = cols.find_first_not_of(' ', pos)) != std::string::npos) {
    const std::size_t end = cols.find(' ', pos);
    words.push_back(cols.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
    // After the last word pos becomes npos, and the next search from there finds nothing, which
    // ends the loop.
    pos = end;
  }
  // Unlike the other items the type does not carry over from the bank before: a line with fewer
  // than nine words is STD data.
  items.type = "STD";
  const auto integer = [&](std::size_t k, int& v) {
    return k >= words.size() || rt::list_read(words[k], rt::InList(&v)) == 0;
  };
  // Reads into a local first, so a word that fails or is not finite leaves the kept value
  // untouched. A missing word counts as success.
  const auto real = [&](std::size_t k, float& v) {
    if (k >= words.size()) return true;
    float r = 0.0f;
    if (rt::list_read(words[k], rt::InList(&r)) != 0 || !std::isfinite(r)) return false;
    v = r;
    return true;
  };
  // Holds the 1-based place of the first word that does not read, 0 when all do. Place 4 is the
  // binning, plain text that cannot fail, so the coefficients report as 5 to 8.
  int bad = 0;
  if (!integer(0, items.bank)) bad = 1;
  else if (!integer(1, items.nchan)) bad = 2;
  else if (!integer(2, items.nrec)) bad = 3;
  if (bad == 0 && words.size() > 3) items.bintyp = words[3].substr(0, 80);
  if (bad == 0) {
    float* reals[] = {&items.bcoef1, &items.bcoef2, &items.bcoef3, &items.bcoef4};
    for (int k = 0; k < 4 && bad == 0; ++k)
      if (!real(static_cast<std::size_t>(4 + k), *reals[k])) bad = 5 + k;
  }
  if (bad != 0) {
    line_error("! Item " + std::to_string(bad) + " of the BANK line does not read !", line);
    return false;
  }
  if (words.size() > 8) items.type = words[8].substr(0, 5);
  return true;
}

// Records of fixed fields, per_record points of width characters each.
template <class Add>
bool fixed_records(Data_Lines& lines, int n, int per_record, int width, std::string_view fmt, Add add) {
  std::string rec;
  for (int first = 1; first <= n; first += per_record) {
    // The last record may be partly filled: with n = 23 and ten points a record, the third starts
    // at 21 and must hold 3 points, that is 24 characters at width 8.
    const int points = std::min(n, first + per_record - 1) - first + 1;
    const int ios = lines.next(rec);
    if (ios < 0) {
      early_end(lines.line() + 1);
      return false;
    }
    // The length is tested before the fields are read, so that a truncated line is refused instead
    // of giving short or empty fields as numbers.
    if (ios > 0 || static_cast<int>(rt::len_trim(rec)) < points * width) {
      line_error("! A data line of the bank is cut short or does not read !", lines.line() + (ios > 0 ? 1 : 0));
      return false;
    }
    rt::InList list;
    // The callback must add its targets in the field order of fmt. They point straight into the
    // pattern arrays, so a bank refused midway leaves its earlier records written there.
    for (int i = first; i < first + points; ++i) add(i, list);
    if (!read_fields(rec, fmt, list)) {
      line_error("! A data line of the bank does not read !", lines.line());
      return false;
    }
  }
  return true;
}

// Takes the values as one stream, so a point may run over a line end. The arrays are written only
// once all n points have been read; with two values a point, sigma is the square root of the
// absolute count.
bool free_points(Data_Lines& lines, int n, int per_point, int p, int sc) {
  std::vector<float> v(static_cast<std::size_t>(n * per_point));
  int ios = 0;
  if (!read_reals_across(lines, v.data(), n * per_point, ios)) {
    if (ios < 0)
      early_end(lines.line() + 1);
    else
      line_error("! A data line of the bank does not read !", lines.line());
    return false;
  }
  for (int i = 1; i <= n; ++i) {
    const float* q = &v[static_cast<std::size_t>((i - 1) * per_point)];
    X(i, p) = q[0];
    Y(i, p) = q[1];
    sigY(i, sc) = per_point == 3 ? q[2] : std::sqrt(std::abs(q[1]));
  }
  return true;
}

// One bank into pattern p; false after the report.
bool read_bank(Data_Lines& lines, int p, bool first_bank, float& divisor) {
  // The count comes from the BANK line and bounds every index below, so it is checked against
  // MaxPoints before anything is stored.
  const int n = items.nchan;
  if (n > MaxPoints) {
    increase_maxpoints(n);
    return false;
  }
  if (n < 1) {
    line_error("! The BANK line gives no point !", lines.line());
    return false;
  }
  const std::string& type = items.type;
  const bool alt = type == "ALT";
  // The record allows CONST to be written CONS.
  const bool const_bins = items.bintyp == "CONST" || items.bintyp == "CONS";
  // Free X Y (E) banks give their own abscissae: any binning reads.
  const bool own_x = type == "FXY" || type == "FXYE";
  // Type and binning are settled before the data-kind dialog opens or a data line is read.
  if (type == "STD") {
    if (!const_bins) {
      gsas_refusal(" => Only BINTYP=CONST is allowed for standard data",
                   " => Problem: Only BINTYP=CONST is allowed for standard data");
      return false;
    }
  } else if (own_x) {
  } else if (type == "ESD") {
    if (!const_bins) {
      gsas_refusal("=> Only BINTYP=CONST is allowed for ESD data",
                   "=> Problem: only BINTYP=CONST is allowed for ESD data");
      return false;
    }
  } else if (alt) {
    if (!const_bins && items.bintyp != "RALF") {
      gsas_refusal(" => Only BINTYP=RALF or CONST is allowed for ALT data",
                   " => Problem: only BINTYP=RALF or CONST is allowed for ALT data");
      return false;
    }
  } else {
    const std::string text = " !! " + std::string(rt::trim(type)) + " keyword not recognized by Curvane !!";
    gsas_refusal(text, text);
    return false;
  }
  // Each bank's sigmas in its own column when there is one.
  const int sc = sigma_arrays && sigY.cols() >= p ? p : 1;
  // Asked on the first bank only. The divisor is the caller's variable, so the answer also serves
  // the later banks of the file.
  if (!alt && first_bank) {
    if (file_hooks.gsas_data_kind) file_hooks.gsas_data_kind();
    // The hook reports a refusal by clearing Lecture_ok.
    if (!Lecture_ok) return false;
    // Zero means not yet decided; the kind then follows data_tof, -1 for time of flight and 1
    // otherwise. With 1, a start of 1000 becomes 10.0.
    if (gsas_type == 0) gsas_type = data_tof ? -1 : 1;
    divisor = gsas_type == 1 ? 100.0f : 1.0f;
  }
  // sigY first holds the detector numbers read before each count and is turned into sigmas in the
  // loop below.
  if (type == "STD") {
    if (!fixed_records(lines, n, 10, 8, "(10(F2.0,F6.0))",
                       [&](int i, rt::InList& l) { l.add(&sigY(i, sc)).add(&Y(i, p)); }))
      return false;
    THmin = items.bcoef1 / divisor;
    step = items.bcoef2 / divisor;
    for (int i = 1; i <= n; ++i) {
      if (Y(i, p) < low) Y(i, p) = 1.0f;
      if (sigY(i, sc) < low) sigY(i, sc) = 1.0f;
      X(i, p) = THmin + static_cast<float>(i - 1) * step;
      // Both values were raised from near zero just above, which keeps the divisor positive. A
      // count of 400 from 4 detectors gives sqrt(400 / 4) = 10.
      sigY(i, sc) = std::sqrt(std::abs(Y(i, p) / sigY(i, sc)));
    }
    THmax = THmin + static_cast<float>(n - 1) * step;
  } else if (type == "ESD") {
    if (!fixed_records(lines, n, 5, 16, "(10F8.0)", [&](int i, rt::InList& l) { l.add(&Y(i, p)).add(&sigY(i, sc)); }))
      return false;
    THmin = items.bcoef1 / divisor;
    step = items.bcoef2 / divisor;
    for (int i = 1; i <= n; ++i) {
      // ESD sigmas are used as read; only those at or below the threshold change, and the counts
      // are left alone.
      if (sigY(i, sc) <= low) sigY(i, sc) = 1.0f;
      X(i, p) = THmin + static_cast<float>(i - 1) * step;
    }
    THmax = THmin + static_cast<float>(n - 1) * step;
  } else if (alt) {
    if (!fixed_records(lines, n, 4, 20, "(4(F8.0,F7.4,F5.4))",
                       [&](int i, rt::InList& l) { l.add(&X(i, p)).add(&Y(i, p)).add(&sigY(i, sc)); }))
      return false;
    for (int i = 1; i <= n; ++i) {
      if (sigY(i, sc) <= low) sigY(i, sc) = 1.0f;
      X(i, p) = X(i, p) / 32.0f;
    }
    if (items.bintyp == "RALF") {
      // With a single point, j below would be 0, before the first abscissa.
      if (n < 2) {
        refuse("! A RALF bank of one point has no bin width (line " + std::to_string(lines.line()) + ") !", "");
        return false;
      }
      for (int i = 1; i <= n; ++i) {
        // The last point has no right-hand neighbour and takes the width of the bin before it: for
        // n = 5, point 5 uses X(5) - X(4).
        const int j = std::min(i, n - 1);
        const float w = X(j + 1, p) - X(j, p);
        // Written as a negation so that a NaN width is refused too.
        if (!(w > 0.0f)) {
          refuse("! The bins of a RALF bank do not increase (line " + std::to_string(lines.line()) + ") !", "");
          return false;
        }
        // Count and sigma get the same factor, which keeps their ratio. A value of 2 over a width
        // of 4 becomes 500.
        Y(i, p) = 1000.0f * Y(i, p) / w;
        sigY(i, sc) = 1000.0f * sigY(i, sc) / w;
      }
      THmin = items.bcoef1 / 32.0f;
      step = items.bcoef2 / 32.0f;
    } else {
      THmin = items.bcoef1;
      step = items.bcoef2;
    }
    // Taken from the last abscissa read, since RALF bins need not be equal.
    THmax = X(n, p);
  } else {
    if (!free_points(lines, n, type == "FXYE" ? 3 : 2, p, sc)) return false;
    // The abscissae in the units of the start and the step: constant-
    // wavelength files write centidegrees.
    for (int i = 1; i <= n; ++i) X(i, p) /= divisor;
    if (const_bins) {
      THmin = items.bcoef1 / divisor;
      step = items.bcoef2 / divisor;
      THmax = THmin + static_cast<float>(n - 1) * step;
    } else {
      // Another binning (SLOG, ...): the range and the mean step of the
      // abscissae read.
      THmin = X(1, p);
      THmax = X(n, p);
      // A single point has no spacing; the test avoids a division by zero.
      step = n > 1 ? (THmax - THmin) / static_cast<float>(n - 1) : 0.0f;
    }
    for (int i = 1; i <= n; ++i) {
      if (Y(i, p) < low) Y(i, p) = 1.0f;
      if (sigY(i, sc) < low) sigY(i, sc) = 1.0f;
    }
    // Replaces the file title that read_gsas set before the call, so that order matters.
    // Fixed-field banks keep the file title.
    if (items.bank >= 1 && items.bank <= 99) data_file(p).title = "BANK_" + std::to_string(items.bank);
  }
  raw_sigma(p) = true;
  // A start above 180 cannot be an angle in 2theta, so the data are marked as time of flight.
  if (THmin > 180.0f) {
    data_tof = true;
    data_2theta = data_energy = false;
  }
  nombre_de_points(p) = n;
  return true;
}

}  // namespace

void read_gsas() {
  Data_Lines lines(data_unit, lines_passed);
  const std::string name = std::string(rt::trim(current_file_name));
  const std::string file_title = get_name_directory(name).name;
  float divisor = 100.0f;
  std::string rec;
  for (int k = 0;;) {
    // Everything before the first BANK line is heading, however long (a
    // title, a "Monitor:" line, '#' comments); between banks up to seven
    // other lines, blank and '#' lines not counted.
    bool found = false;
    // j moves only on lines that count. After a bank, six of them leave j at 7 and the search goes
    // on; a seventh ends it.
    for (int j = 1; k == 0 || j <= 7;) {
      const int ios = lines.next(rec);
      if (ios < 0) {
        if (k == 0) bank_not_found(lines.line() + 1);
        // The end of the file after at least one bank is the normal way out, with Lecture_ok left
        // true by the last bank.
        return;
      }
      if (ios > 0) return line_error("Error reading the GSAS file", lines.line() + 1);
      if (rec.compare(0, 4, "BANK") == 0) {
        found = true;
        break;
      }
      const std::size_t first = rec.find_first_not_of(" \t");
      if (first != std::string::npos && rec[first] != '#') ++j;
    }
    if (!found) return bank_not_found(lines.line());
    ++k;
    // The first bank uses the slot already current on entry; each later one opens the next.
    if (k > 1) ++Npat;
    if (Npat > MaxCourbes || Npat > data_file.size()) return too_many_patterns(lines.line());
    const int p = Npat;
    if (!read_bank_line(rec, lines.line())) return;
    data_file(p).name = name;
    data_file(p).format = Num_file_format;
    data_file(p).title = file_title;
    if (!read_bank(lines, p, k == 1, divisor)) return;
    Lecture_ok = true;
  }
}

}  // namespace curvane
