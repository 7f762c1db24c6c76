// The option record of a line, its parser and the help text.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "library/console_messages/console_messages.h"
#include "platform/runtime/number_text.h"
#include "platform/runtime/units.h"
#include "programs/fetcha/fetcha.h"
#include "programs/fetcha/fetcha_internal.h"

namespace fetcha {

namespace {

using detail::nint;
using detail::say;
using detail::trim;

namespace cm = klvr_console_messages;

void error(std::string_view text) { cm::error_box_console(text); }

// Works by explicit ASCII ranges, so the locale has no effect and bytes outside A-Z pass
// unchanged. Option words go through it before they are compared, which is why -NUM and -num are
// the same option.
std::string lower(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

// The numbers of a text, separated by blanks or commas: the reals and
// their integer parts; the count is 0 when any word is not a number.
struct Numbers {
  // Both vectors are filled by the same step, one entry per word, so index i means the same word
  // in each and count() may look at either one.
  std::vector<float> reals;
  std::vector<int32_t> ints;
  int count() const { return static_cast<int>(reals.size()); }
};

// All or nothing: a single word that is not a number empties the whole result, so callers test
// count() both for the right quantity and for valid text. An empty text also gives count 0. The
// main loop relies on this to tell a segment such as "-5" from an option such as "-num 5".
Numbers numbers_of(std::string_view text) {
  Numbers n;
  std::string word;
  auto take = [&]() {
    // Runs of separators, as in "10,  20", end an empty word; it counts as success and adds
    // nothing.
    if (word.empty()) return true;
    double v = 0.0;
    const bool whole = rt::read_number_word(word, v);
    word.clear();
    if (!whole) return false;
    n.reals.push_back(static_cast<float>(v));
    // Clamping comes before the cast because converting a double outside the int32_t range is
    // undefined. Truncation goes towards zero: "3.7" gives 3 and "-2.9" gives -2, while reals
    // keeps the fraction.
    n.ints.push_back(static_cast<int32_t>(std::trunc(std::clamp(v, -2.0e9, 2.0e9))));
    return true;
  };
  for (char c : text) {
    if (c == ' ' || c == ',' || c == '\t') {
      if (!take()) return {};
    } else {
      word += c;
    }
  }
  // The last word has no separator after it, so it must be taken here.
  if (!take()) return {};
  return n;
}

// The text without a double quote in its first and in its last non-blank
// position, left-adjusted.
std::string unquote(std::string s) {
  // Trimming between the steps lets each quote be found at the very end of the text, and the last
  // trim drops blanks that stood just inside the quotes: "\" run 1 \"" ends as run 1. A text
  // holding only one quote becomes empty, hence the repeated empty tests.
  s = trim(s);
  if (!s.empty() && s.front() == '"') s.front() = ' ';
  s = trim(s);
  if (!s.empty() && s.back() == '"') s.back() = ' ';
  return trim(s);
}

// Fills the blocks from the count of numbers: one number is a single numor, two a range, three a
// range with a step, and four to ten in even count are pairs of block ends. next_segment is the
// piece of the line after this option, or null for the last one; it is looked at only in the
// two-number form.
bool parse_num(const Numbers& v, const std::string* next_segment) {
  fetcha_options& o = options;
  const int n = v.count();
  if (n < 1) return false;
  if (n == 1) {
    o.n_blocks = 1;
    o.block_start[0] = o.block_end[0] = v.ints[0];
  } else if (n == 2 || n == 3) {
    o.n_blocks = 1;
    // The ends may be typed in either order: "1010 1000" gives the block 1000 to 1010, so start
    // never exceeds end.
    o.block_start[0] = std::min(v.ints[0], v.ints[1]);
    o.block_end[0] = std::max(v.ints[0], v.ints[1]);
    if (n == 3) {
      // A step of zero is refused here. A negative step does not arrive as a third number, since
      // its "-" starts a new segment; the branch below picks it up.
      if (v.ints[2] <= 0) {
        error("Numors numbers are not valid!");
        return false;
      }
      o.step = v.ints[2];
    } else if (next_segment != nullptr) {
      // For "-num 10 20 -5" the line is cut before "-5", so v holds only 10 and 20 and the step is
      // found in the next segment. It sets skip with a period of 5 and leaves step at 1. If the
      // next segment is another option, such as "-cod run1", its first word is no number and the
      // range stays plain.
      std::string rest = trim(*next_segment);
      const std::string word = rest.substr(0, rest.find(' '));
      const Numbers s = numbers_of(word);
      if (s.count() == 1) {
        o.skip = true;
        o.skip_period = std::abs(s.ints[0]);
      }
    }
  } else if (n <= 10 && n % 2 == 1) {
    error("The number of blocks for Numors are wrong!");
    return false;
  } else if (n <= 10) {
    // At most ten numbers reach this point, so there are at most five blocks, the size of
    // block_start and block_end. "1 5 9 7" gives the blocks 1 to 5 and 7 to 9.
    o.n_blocks = n / 2;
    for (int b = 0; b < o.n_blocks; ++b) {
      o.block_start[b] = std::min(v.ints[2 * b], v.ints[2 * b + 1]);
      o.block_end[b] = std::max(v.ints[2 * b], v.ints[2 * b + 1]);
    }
  }
  for (int b = 0; b < o.n_blocks; ++b) {
    // Numors start at 1. The test uses the truncated integers, so 0.5 becomes 0 and is refused
    // too.
    if (o.block_start[b] < 1 || o.block_end[b] < 1) {
      error("Numors numbers are not valid!");
      return false;
    }
  }
  return true;
}

bool parse_dir(const std::string& value) {
  std::string d = trim(value);
  if (!d.empty() && d.front() == '"') d = unquote(d);
  // The stored directory ends with exactly the separator the rest of the program expects, added
  // only when it is not there already.
  if (d.empty() || d.back() != separator) d += separator;
  options.directory = d;
  // The error_code overload reports a failed lookup as false instead of throwing, so an unreadable
  // path ends in the same message as an absent one.
  std::error_code ec;
  if (!std::filesystem::is_directory(d, ec)) {
    error("  The Directory " + d + "  doesn't exist!");
    return false;
  }
  // The numor module is told of the folder only after the directory has been found to exist.
  nd::set_instrument_folders(d);
  return true;
}

// Reads the UB matrix (three rows) and, when present, the wavelength.
void parse_mat(const std::string& value) {
  fetcha_options& o = options;
  o.ub_file = trim(value);
  if (o.ub_file.empty()) o.ub_file = "ubfrom.raf";
  std::error_code ec;
  if (!std::filesystem::is_regular_file(o.ub_file, ec)) {
    error("  The UB-matrix file does not exist!, Numor UB-matrix will be used ... ");
    return;
  }
  std::ifstream in(o.ub_file);
  std::string line;
  for (int row = 0; row < 3; ++row) {
    // v is fresh for each row, so a file that ends early leaves it empty and fails the same count
    // test as a row with too few numbers. Numbers beyond the third are ignored.
    Numbers v;
    if (std::getline(in, line)) v = numbers_of(trim(line));
    if (v.count() < 3) {
      error("  Error reading the UB-matrix!, Numor UB-matrix will be used ... ");
      o.ub_read = false;
      return;
    }
    for (int c = 0; c < 3; ++c) o.ub[row][c] = v.reals[c];
  }
  // Set only after all three rows are stored, since a failure part way can leave some rows of ub
  // already overwritten.
  o.ub_read = true;
  // The wavelength on the fourth line is optional; a file without it still counts as read.
  if (std::getline(in, line)) {
    const Numbers v = numbers_of(trim(line));
    if (v.count() >= 1) {
      o.ub_wavelength = v.reals[0];
      o.ub_wavelength_read = true;
    }
  }
}

// The letter selects the mode: T gives a temperature window and N a block size, while a bare -add
// sets only the add flag and leaves both at 0.
bool parse_add(const std::string& value) {
  fetcha_options& o = options;
  o.add = true;
  const std::string v = trim(value);
  if (v.empty()) return true;
  const char c = v.front();
  // Everything after the letter is the number, so "N 4" and "N4" both give 4. A letter alone
  // leaves an empty text, which fails the count test.
  const Numbers n = numbers_of(trim(v.substr(1)));
  if (c == 'T' || c == 't') {
    if (n.count() != 1) {
      error("The correct format for 'add' is: -add T dT ");
      return false;
    }
    // Zero or a negative window is raised to 0.01, so a positive add_window marks that this mode
    // was chosen.
    o.add_window = std::max(n.reals[0], 0.01f);
  } else if (c == 'N' || c == 'n') {
    if (n.count() != 1) {
      error("The correct format for 'add' is: -add N n ");
      return false;
    }
    // At least 1, so that 0 keeps meaning no block size was given.
    o.add_block = std::max(n.ints[0], 1);
  } else {
    error("The correct format for 'add' is: -add T dT  or -add N n");
    return false;
  }
  return true;
}

// One option; false when it rejects the line.
bool parse_option(const std::string& word, const std::string& value, const std::string& segment,
                  const std::string* next_segment) {
  // Parsed up front for the numeric options; for a text value it is usually empty, and those
  // branches read value instead.
  fetcha_options& o = options;
  const Numbers v = numbers_of(trim(value));
  if (word == "-inf") {
    o.info = true;
  } else if (word == "-ins") {
    const std::string key = trim(value);
    if (key.empty()) return false;
    o.instrument = key.substr(0, 4);
    const std::string k = upper(o.instrument);
    // Only these three keys, in either case, select single-crystal reading; every other name is
    // taken as a powder instrument.
    o.powder = !(k == "SQC" || k == "SQE" || k == "SQA");
  } else if (word == "-num") {
    return parse_num(v, next_segment);
  } else if (word == "-dir") {
    return parse_dir(value);
  } else if (word == "-mat") {
    parse_mat(value);
  } else if (word == "-ver") {
  } else if (word == "-add") {
    return parse_add(value);
  } else if (word == "-cal") {
    o.calibration_file = trim(value);
    std::error_code ec;
    if (o.calibration_file.empty() || !std::filesystem::is_regular_file(o.calibration_file, ec)) {
      error("  The calibration file is not found in " + o.calibration_file);
      return false;
    }
  } else if (word == "-fmt") {
    if (v.count() != 1) {
      error("Code not valid for Output Format!");
      return false;
    }
    o.format_given = true;
    o.format_code = v.ints[0];
  } else if (word == "-yc") {
    if (v.count() != 2) return false;
    o.year = v.ints[0];
    o.cycle = v.ints[1];
    // A pair out of range does not reject the line, it only leaves the flag false: "2010 7" is
    // stored with year_cycle_valid false.
    o.year_cycle_valid = o.year >= 1973 && o.cycle >= 1 && o.cycle <= 6;
  } else if (word == "-dex") {
    if (v.count() < 2) return false;
  } else if (word == "-cod") {
    // The cut to 40 characters comes before the quotes are removed, so an opening quote counts
    // towards the limit.
    std::string c = trim(value).substr(0, 40);
    c = unquote(c);
    if (c.empty()) {
      error("The Codefile is empty!");
      return false;
    }
    o.code = c;
  } else if (word == "-nor") {
    if (v.count() != 1) {
      error("A value for Monitor normalization shoulb be given!");
      return false;
    }
    o.monitor = v.reals[0];
  } else if (word == "-per") {
    if (v.count() != 1) {
      error("The instruction -per needs a value for percentage of contributing vertical cells for PXA!");
      return false;
    }
    o.percentage = v.reals[0];
  } else if (word == "-lab") {
    const std::string t = trim(value);
    if (t != "T" && t != "t") {
      error("At the moment the only option is -label T");
      return false;
    }
    o.label = true;
  } else if (word == "-det") {
    if (v.count() != 1) {
      error("Need the number of detector!");
      return false;
    }
    o.detector = v.ints[0];
  } else {
    error(" Command line: " + trim(segment));
    return false;
  }
  return true;
}

}  // namespace

std::string upper(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

// Cuts the line into segments at each unquoted "-", hands them in order to parse_option, then
// checks that the required options came. It stops at the first rejected option, so after a return
// of 1 options holds whatever had been parsed until then.
int parse_fetcha_options(std::string_view line) {
  fetcha_options& o = options;
  {
    // Starting from a default record resets every field that is not copied here. A new option that
    // must survive from one line to the next needs its own copy; instrument, numors and directory
    // do not survive, so each line gives them again.
    fetcha_options fresh;
    fresh.ub_file = o.ub_file;
    fresh.ub = o.ub;
    fresh.ub_wavelength = o.ub_wavelength;
    fresh.ub_read = o.ub_read;
    fresh.ub_wavelength_read = o.ub_wavelength_read;
    fresh.percentage = o.percentage;
    o = fresh;
  }
  // The separators: every "-" outside double quotes.
  std::vector<std::size_t> pos;
  // Quotes protect hyphens inside a value: in -dir "/data/run-2" only the first "-" starts a
  // segment.
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == '-' && !quoted) pos.push_back(i);
  }
  if (pos.empty()) {
    error("Not valid arguments on the command line");
    return 1;
  }
  std::vector<std::string> segments;
  for (std::size_t k = 0; k < pos.size(); ++k) {
    // A segment runs up to the next separator or the end of the line. Text before the first "-"
    // belongs to no segment and is ignored.
    const std::size_t end = k + 1 < pos.size() ? pos[k + 1] : line.size();
    segments.emplace_back(line.substr(pos[k], end - pos[k]));
  }
  for (std::size_t k = 0; k < segments.size(); ++k) {
    const std::string seg = trim(segments[k]);
    // Without this test the "-5" of "-num 10 20 -5", already used through next_segment, would come
    // round as an unknown option and reject the line.
    if (numbers_of(seg).count() > 0) continue;  // a negative number of the option before
    const std::size_t blank = seg.find(' ');
    // When there is no blank, npos is larger than 10 and the word is simply cut at 10 characters.
    const std::string word = lower(trim(seg.substr(0, std::min<std::size_t>(blank, 10))));
    const std::string value = blank == std::string::npos ? std::string() : seg.substr(blank + 1);
    const std::string* next = k + 1 < segments.size() ? &segments[k + 1] : nullptr;
    if (!parse_option(word, value, seg, next)) return 1;
  }
  if (o.instrument.empty()) {
    error("Instrument name was not provided!");
    return 1;
  }
  if (o.n_blocks == 0) {
    error("No numors were written!");
    return 1;
  }
  // parse_dir stores at least a separator, so an empty directory means that -dir was not given on
  // this line.
  if (o.directory.empty()) {
    error("Directory Data for Numors for Windows System have to be written!");
    return 1;
  }
  if (o.code.empty()) o.code = trim(o.instrument);
  return 0;
}

void write_fetcha_help() {
  // This text is kept by hand apart from parse_option, so a change to an option there needs the
  // matching change here.
  static const char* const lines[] = {
      "  ",
      "  FETCHA PROGRAM",
      "  ================",
      "  The program FETCHA can be used for retrieving information on the ZQH DataBase or for",
      "  creating corrected files from powder diffraction instruments (PXC, PXF, PXA,...)",
      "  ",
      "  The invocation of the program without arguments produces this information.",
      "  The minimal information for running the program is to provide as arguments the name of",
      "  the instrument and the numors.",
      "  ",
      "  List of possible arguments",
      "  (Mandatory, if '-fil myfile' is given, arguments are written in myfile):",
      "  ",
      "  -ins   instrument_name     : Instrument name (PXF, PXC,...)",
      "  -num   num1  [num2 [step]] : Numors from num1 to num2 every step numors. ",
      "                               If step < 0 the multiples of |nstep| are skipped",
      "         n1 n2 ... [n9 n10]  : Up to 5 blocks of range in Numors (2 blocks is the minimum)",
      "  ",
      "  -dir   pathdir             : The program search the data in directory 'pathdir' ",
      "  ",
      "  (Optionals):",
      "  -add                       : Adds all Numors",
      "  -add   [N n ]              : Adds blocks of n Numors between num1 and num2",
      "  -add   [T dT]              : Adds Numors with temperatures within a range of +/- dT ",
      "  -cal   filename            : File name of calibration data for the instrument (including path)",
      "  -cod   Codefiles           : Prepends the content of 'codefiles' to the name of the files ",
      "                             : If not given, the instrument name is used for naming the files",
      "  -det   n                   : Create a file with the scan measured by detector n",
      "  -fil   file_instructions   : File containing the directives for run fetcha program",
      "  -fmt   0|1|2               : 0 Convert the Numors to INSTR=0 ",
      "                             : 1 Convert the Numors to XYSigma Format (this is the default value)",
      "                             : 2 Convert the Numors to INSTR=5 Format (appropriate for PXF/PXB)",
      "  -inf                       : The program reads only the headers and produces a file called ",
      "                             : 'info_data_inst.inf', listing relevant info on the given numors",
      "  -lab   T                   : Appends the Temperature(in 0.01K) to the name of the files ",
      "  -nor   value               : Normalization value for Monitor",
      "  -dex   n_1  n_2 ...n_nexcl : Identification numbers of detectors to be excluded ",
      "  -per   value               : Percentage of vertical cells to add for integration (PXA)",
      "                             : (if not given, Value=100, then all the 128 cells contribute)",
      "                             : Example: -per 31.25 means 128*0.3125=40 central cells contribute",
      "  -yc    year cycle          : Year (4 digits) and cycle(1-4) integer numbers (needs ZQH DataBase)",
      "  -mat  file_name            : The UB matrix (SXtals) is read from file file_name instead of using",
      "                             : that of the NUMOR. If file_name is not given, 'ubfrom.raf' is assumed",
      "  ",
      "  ",
      "  Examples of use of this program:",
      "  fetcha -fil instructions.txt",
      "  fetcha -ins PXF -dir ./data -num 1000 1010 -cod run1 -add -fmt 0",
      "  fetcha -ins PXB -dir /mnt/zqhdata/193/pxb -num 5000 5020 -cod series -add N 4 -fmt 1",
      "  ",
  };
  for (const char* l : lines) say(l);
}

}  // namespace fetcha
