// The sequential refinement over a numbered series of data files
// (<data code><number><extension>): the width of a file number, how the
// series is numbered (plain, or zero-filled to a fixed width), the count of
// the files present, the command line and the script of the run, and the
// summaries gathered from the per-file results of each phase.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace curvane {

// The edit format of a number written with its own number of digits,
// "(a,iN,a)", and N: 1 for 1 to 9 ... 8 for 10000000 to 99999999; zero,
// negative numbers and numbers from 100000000 up give "(a,i9,a)" and 9.
void forma(int n, std::string& format, int& width);

// A data-file code typed as code[.extension]: the code before the first
// full stop (the text left-adjusted), the extension from it on, cut to 10
// characters; ".dat" when none is given.
struct Seq_Code {
  std::string code, extension;
};
Seq_Code split_seq_code(std::string_view text);

// The series: code, extension, first and last numbers (the step is -1 when
// the last is smaller).
struct Seq_Series {
  std::string code, extension;
  int first = 1, last = 2;
  int step() const { return last < first ? -1 : 1; }
  int start() const { return first < last ? first : last; }
  std::vector<int> numbers() const;
};

// How the series is numbered, found from its smallest number: plain, or
// zero-filled to width digits (the widest field tried first, 8 down to
// one more than the number's own width). found false after the boxes
// "! Illegal format for names of data files! -> ..." and " Initial
// Datafile -> ...".
struct Seq_Numbering {
  bool found = false, zero_filled = false;
  int width = 0;
};
Seq_Numbering find_seq_numbering(const Seq_Series& series);
// The data file of number n in the numbering found; none (after a box)
// when n is wider than the zero-filled width.
std::optional<std::string> seq_data_file(const Seq_Series& series, const Seq_Numbering& numbering, int n,
                                         bool say = true);
// The number of data files of the series present; the box "Some
// sequential data files are lacking ... continuing!" when one is missing.
int count_seq_files(const Seq_Series& series, const Seq_Numbering& numbering);

// The four save flags: profile, reflection, microstructure, distance files.
using Seq_Flags = std::array<char, 4>;
// The command line of the run (mode " cyc ") or of the script (" seq ").
std::string seq_command_line(std::string_view program, std::string_view job_code, const Seq_Series& series,
                             const Seq_Flags& flags, std::string_view mode = "cyc");
// The script "SEQ_<code>.sh" in the folder: a POSIX shell script that
// changes to the working folder and holds the command line. Its name, or
// empty after a box when it cannot be written.
std::string write_seq_script(std::string_view folder, std::string_view job_code, std::string_view line);

// One kind of per-file result gathered into summaries.
enum class Seq_Kind { hkl, dis, mic };
// The summary of phase n of a kind: <code>_tsxseq.hkl, <code>_<n>_seq.dis,
// <code>_seq.mic for phase 1, <code>_<n>_tsxseq.hkl and <code>_<n>_seq.mic
// from phase 2 on.
std::string seq_summary_name(std::string_view data_code, Seq_Kind kind, int phase);
// The gathering of one kind over phases 1 to 9: for each phase whose result
// file of the first data file exists, its summary written anew (two header
// lines, then a block for each data file whose result file exists). The
// summaries written and the suffix of the first phase ("_<n>.<ext>").
struct Seq_Gathering {
  std::vector<std::string> summaries;
  std::string first_suffix;
};
Seq_Gathering gather_seq_results(const Seq_Series& series, const Seq_Numbering& numbering, Seq_Kind kind,
                                 std::string_view pcr_name, int nb_datafiles);

}  // namespace curvane
