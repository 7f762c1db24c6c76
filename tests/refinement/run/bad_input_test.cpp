// The console program on bad input, run as a user runs it: the tessarun
// executable in a folder holding a copy of the bundled example, one input
// spoiled per case, standard input a file (never a terminal). Every failure
// must name what is wrong, end with a non-zero status, leave the control file
// as it was and write none of the files of a finished run; a question that
// gets no answer must not make the program wait.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

namespace fs = std::filesystem;

// A hang becomes the status of timeout(1) instead of a stuck test.
constexpr const char* timeout_program = "/usr/bin/timeout";
constexpr int timeout_status = 124;

std::string example(const std::string& name) {
  return klvr_test::read_file(klvr_test::source_path("examples/nacl/" + name));
}

std::string join_lines(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

// The first n lines of a text.
std::string first_lines(const std::string& text, std::size_t n) {
  auto lines = klvr_test::split_lines(text);
  lines.resize(std::min(n, lines.size()));
  return join_lines(lines);
}

// The number (from 1) of the first line that begins with head; 0 when none.
std::size_t line_starting(const std::string& text, const std::string& head) {
  const auto lines = klvr_test::split_lines(text);
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].rfind(head, 0) == 0) return i + 1;
  return 0;
}

// The text with the first occurrence of from in line n replaced by to.
std::string edit_line(const std::string& text, std::size_t n, const std::string& from, const std::string& to) {
  auto lines = klvr_test::split_lines(text);
  auto& l = lines.at(n - 1);
  const std::size_t k = l.find(from);
  if (k != std::string::npos) l.replace(k, from.size(), to);
  return join_lines(lines);
}

std::string left_trimmed(const std::string& s) {
  const std::size_t b = s.find_first_not_of(' ');
  return b == std::string::npos ? std::string() : s.substr(b);
}

std::string right(std::size_t value, std::size_t width) {
  std::string s = std::to_string(value);
  return std::string(width > s.size() ? width - s.size() : 0, ' ') + s;
}

// The line the control-file reader ends its messages with.
// A time-of-flight or energy-dispersive job of the profile-code fixtures
// on the data file nacl.dat, with one parameter counted as refined.
std::string one_refined_on_nacl_data(const std::string& fixture) {
  std::string job = klvr_test::read_file(
      klvr_test::source_path("tests/refinement/cycles/data/whole_profile_codes/" + fixture + ".pcr"));
  job.replace(job.find(fixture + ".dat"), fixture.size() + 4, "nacl.dat");
  job.replace(job.find("       0    !Number"), 19, "       1    !Number");
  return job;
}

std::string check_line(std::size_t line) {
  return " => Please check your input file at line: " + right(line, 6) + " !";
}

// The line the data readers name the failing record with.
std::string data_line(const std::string& file, std::size_t line) {
  return " => File: " + file + "  line:" + right(line, 8);
}

// Runs the program in dir with the arguments and standard input.
klvr_test::ProcessResult run_tessarun(const fs::path& dir, const std::vector<std::string>& args,
                                      const std::string& input) {
  std::vector<std::string> a{"30", KLVR_TESSARUN};
  a.insert(a.end(), args.begin(), args.end());
  const fs::path back = fs::current_path();
  fs::current_path(dir);
  klvr_test::ProcessResult r = klvr_test::run_process(timeout_program, a, input);
  fs::current_path(back);
  return r;
}

std::set<std::string> files_in(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

std::string lines_of(const std::set<std::string>& names) {
  std::string s;
  for (const auto& n : names) s += " " + n;
  return s;
}

struct Case {
  std::string name;
  std::optional<std::string> pcr;  // nacl.pcr, absent when empty
  std::optional<std::string> dat;  // nacl.dat, absent when empty
  std::vector<std::string> args;
  std::string input;                // standard input
  std::vector<std::string> screen;  // lines the screen must show
  std::string err;                  // text standard error must hold
  std::set<std::string> listings;   // files the failed run may leave besides its inputs
};

// The listing and summary are opened before the control file is read and
// keep what was written up to the failure; nothing else of a run may appear.
const std::set<std::string> listing_and_summary = {"nacl.out", "nacl.sum"};

void check_failure(const Case& c) {
  SCOPED_TRACE(c.name);
  const fs::path dir = fs::current_path() / ("bad_" + c.name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::set<std::string> inputs;
  if (c.pcr) {
    klvr_test::write_file(dir / "nacl.pcr", *c.pcr);
    inputs.insert("nacl.pcr");
  }
  if (c.dat) {
    klvr_test::write_file(dir / "nacl.dat", *c.dat);
    inputs.insert("nacl.dat");
  }

  const klvr_test::ProcessResult r = run_tessarun(dir, c.args, c.input);
  ASSERT_NE(r.status, timeout_status) << "the program did not end:\n" << r.out;
  EXPECT_NE(r.status, 0) << r.out;
  EXPECT_GT(r.status, 0) << "ended by a signal or not started: " << r.err;

  const auto screen = klvr_test::split_lines(r.out);
  for (const std::string& want : c.screen)
    EXPECT_NE(std::find(screen.begin(), screen.end(), want), screen.end()) << "missing line \"" << want << "\" in:\n"
                                                                           << r.out;
  if (!c.err.empty()) {
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
  }

  if (c.pcr) {
    EXPECT_EQ(klvr_test::read_file(dir / "nacl.pcr"), *c.pcr) << "the control file was changed";
  }
  if (c.dat) {
    EXPECT_EQ(klvr_test::read_file(dir / "nacl.dat"), *c.dat);
  }
  std::set<std::string> allowed = inputs;
  allowed.insert(c.listings.begin(), c.listings.end());
  std::set<std::string> extra;
  for (const auto& f : files_in(dir))
    if (!allowed.count(f)) extra.insert(f);
  EXPECT_TRUE(extra.empty()) << "files left by the failed run:" << lines_of(extra);
}

TEST(RunBadInput, EachFailureIsNamedAndEndsWithAFailureStatus) {
  const std::string pcr = example("nacl.pcr"), dat = example("nacl.dat");

  // The control file cut after the first atom line of phase 1.
  const std::size_t first_atom = line_starting(pcr, "Na1 ");
  ASSERT_GT(first_atom, 0u);
  // The space-group line.
  const std::size_t group = line_starting(pcr, "F m -3 m");
  ASSERT_GT(group, 0u);
  // The data-file name line.
  const std::size_t data_name = line_starting(pcr, "nacl.dat");
  ASSERT_GT(data_name, 0u);
  const std::size_t data_lines = klvr_test::split_lines(dat).size();
  ASSERT_GT(data_lines, 300u);
  const std::size_t pcr_lines = klvr_test::split_lines(pcr).size();

  const std::vector<Case> cases = {
      {"no_control_file", std::nullopt, dat, {"nacl"}, "", {" => Error opening file: nacl.pcr Unit: 1"}, "", {}},
      {"no_data_file",
       pcr,
       std::nullopt,
       {"nacl"},
       "",
       {" =>  Error reading the PCR file:", " =>  The data file: nacl.dat does not exist! -> Pattern#  1",
        check_line(data_name), " =>  Program interrupted"},
       "",
       listing_and_summary},
      {"control_file_ends_in_a_phase",
       first_lines(pcr, first_atom),
       dat,
       {"nacl"},
       "",
       {" =>  Error reading the PCR file:", " => Non FATAL End of file !,  logical unit:    1",
        check_line(first_atom + 1), " =>  Program interrupted"},
       "",
       listing_and_summary},
      // A limit line placed after the plot range, the last line the file
      // holds with Nre 0: before, it was passed over and lost at the rewrite.
      {"line_after_the_end",
       pcr + "   9      5.5000      5.8000      0.0000   0  Cell_a\n",
       dat,
       {"nacl"},
       "",
       {" =>  Error reading the PCR file:",
        " =>  The control file ends at line" + right(pcr_lines, 6) + ", the plot range of pattern  1: line" +
            right(pcr_lines + 1, 6) + " after it would not be read",
        check_line(pcr_lines + 1), " =>  Program interrupted"},
       "",
       listing_and_summary},
      {"unknown_space_group",
       edit_line(pcr, group, "F m -3 m", "Q q -9 q"),
       dat,
       {"nacl"},
       "",
       {" =>  Error reading the PCR file:", " =>  Wrong space group symbol 'Q q -9 q' of phase  1", check_line(group),
        " =>  Program interrupted"},
       "",
       listing_and_summary},
      // Line 4 holds counts: one of them is not a number.
      {"count_not_a_number",
       pcr,
       edit_line(dat, 4, " 9", " 9x"),
       {"nacl"},
       "",
       {data_line("nacl.dat", 4), " =>  Error on Intensity file, check your instr parameter!"},
       "",
       listing_and_summary},
      // Fewer counts than the range of the second line asks for.
      {"counts_missing",
       pcr,
       first_lines(dat, 300),
       {"nacl"},
       "",
       {data_line("nacl.dat", 300), " =>  The file ends at line 300, before its last point !"},
       "",
       listing_and_summary},
      // Started without arguments, the program asks for the job; the end of
      // the input is no answer.
      {"no_job_given",
       pcr,
       dat,
       {},
       "",
       {"  ==> Give the code of the files (xx for xx.pcr):  =>   No input file has been provided!"},
       "",
       {}},
      // The sequential dialogue gets the codes from blank input but no file
      // numbers.
      {"sequential_without_answers",
       pcr,
       dat,
       {"seq"},
       "\n\n",
       {},
       "End of input: the number of a data file is missing",
       {}},
  };
  for (const Case& c : cases) check_failure(c);
}

// Values that no model holds, in the data file and the control file: a
// count that is infinite in float or beyond the data limit, a control-file
// real beyond the float range, a plot range that is no number (it was
// taken, and the whole run made before the rewrite refused it), a cell that is no cell, a wavelength not
// above zero, and codewords whose
// parameter number passes the int range (an atom code and a profile code).
TEST(RunBadInput, ValuesThatAreNoNumbersOfTheModel) {
  const std::string pcr = example("nacl.pcr"), dat = example("nacl.dat");
  const std::size_t scale = line_starting(pcr, "  1.0000       0.50000");
  const std::size_t cell = line_starting(pcr, "   5.640000   5.640000");
  const std::size_t na_codes = line_starting(pcr, "Na1 ") + 1;
  const std::size_t uvw_codes = line_starting(pcr, "   0.020000  -0.010000") + 1;
  const std::size_t wavelength = line_starting(pcr, " 1.540560 1.544390");
  const std::size_t job = line_starting(pcr, "   0   5   0   1"), range = line_starting(pcr, "    20.0000   0.020000");
  ASSERT_GT(wavelength, 0u);
  ASSERT_GT(job, 0u);
  ASSERT_GT(range, 0u);
  // A calculated pattern (Job 2) whose points have a step of zero.
  const std::string calculated_zero_step =
      edit_line(edit_line(pcr, job, "   0   5", "   2   5"), range, "0.020000", "0.000000");
  ASSERT_GT(scale, 0u);
  ASSERT_GT(cell, 0u);
  ASSERT_GT(na_codes, 1u);
  ASSERT_GT(uvw_codes, 1u);
  // A time-of-flight pattern (back-to-back exponentials, calculated) whose
  // peaks have no decay: beta0 = beta1 = 0.
  std::string tof = klvr_test::read_file(
      klvr_test::source_path("tests/refinement/cycles/data/whole_profile_codes/caf2_n_tof.pcr"));
  tof.replace(tof.find("caf2_n_tof.dat"), 14, "nacl.dat");
  const std::size_t tof_constants = line_starting(tof, "    0.000000    0.000000    0.000000    0.030000");
  ASSERT_GT(tof_constants, 0u);
  const std::string tof_no_decay = edit_line(tof, tof_constants, "0.030000    0.200000    0.005000",
                                             "0.000000    0.200000    0.000000");
  // The same calculated pattern with a background that overflows the reals
  // (1e38 times 27 at the last point): no Chi2 tests a calculation.
  const std::string tof_background_overflow =
      edit_line(edit_line(tof, line_starting(tof, "   10000.000    8.00"), "   10000.000", "    5000.000"),
                line_starting(tof, "     150.000     -40.000"), "      10.000", "        1e38");
  const std::string bad_count = " =>  Error on Intensity file, check your instr parameter!";
  const std::string bad_code = " =>                         Error in a code:    3.00000010E+10";
  // Lines 3 on hold ten counts each; the first one of line 5 is replaced.
  const auto count = [&](const std::string& v) {
    auto lines = klvr_test::split_lines(dat);
    lines.at(4).replace(0, 8, std::string(8 - v.size(), ' ') + v);
    return join_lines(lines);
  };
  // The plot range, the last line of the file, of a pattern with Ls2 4.
  const std::size_t plot_range = klvr_test::split_lines(pcr).size();
  ASSERT_EQ(klvr_test::split_lines(pcr).back(), "       0.000       0.000       1");
  const auto range_case = [&](const std::string& name, const std::string& range) {
    return Case{name,
                edit_line(pcr, plot_range, "       0.000       0.000       1", "  " + range),
                dat,
                {"nacl"},
                "",
                {" =>  The plot range of pattern  1 is not 2Th1/TOF1, 2Th2/TOF2 and the pattern to plot: " + range,
                 check_line(plot_range), " =>  Program interrupted"},
                "",
                listing_and_summary};
  };
  const std::vector<Case> cases = {
      range_case("plot_range_nan", "nan nan 1"),
      range_case("plot_range_beyond_float", "10.0 1e39 1"),
      {"count_inf", pcr, count("Inf"), {"nacl"}, "", {data_line("nacl.dat", 5), bad_count}, "", listing_and_summary},
      {"count_minus_inf",
       pcr,
       count("-Inf"),
       {"nacl"},
       "",
       {data_line("nacl.dat", 5), bad_count},
       "",
       listing_and_summary},
      {"count_beyond_float",
       pcr,
       count("1E+39"),
       {"nacl"},
       "",
       {data_line("nacl.dat", 5), bad_count},
       "",
       listing_and_summary},
      {"count_beyond_limit",
       pcr,
       count("1e38"),
       {"nacl"},
       "",
       {data_line("nacl.dat", 5), bad_count},
       "",
       listing_and_summary},
      {"scale_beyond_float",
       edit_line(pcr, scale, "1.0000 ", "1E+39  "),
       dat,
       {"nacl"},
       "",
       {" =>  FindFMT: item  1 of the data line is not a finite number", check_line(scale), " =>  Program interrupted"},
       "",
       listing_and_summary},
      {"zero_cell",
       edit_line(pcr, cell, "5.640000   5.640000   5.640000", "0.000000   0.000000   0.000000"),
       dat,
       {"nacl"},
       "",
       {" =>  The cell parameters of phase  1 are not those of a cell:    0.00000    0.00000    0.00000   90.000   "
        "90.000   90.000",
        check_line(cell), " =>  Program interrupted"},
       "",
       listing_and_summary},
      {"zero_wavelength",
       edit_line(pcr, wavelength, " 1.540560", " 0.000000"),
       dat,
       {"nacl"},
       "",
       {" =>  The wavelength Lambda1 of pattern  1 is not above zero:   0.00000", check_line(wavelength),
        " =>  Program interrupted"},
       "",
       listing_and_summary},
      {"negative_wavelength",
       edit_line(pcr, wavelength, " 1.540560", "-1.540560"),
       dat,
       {"nacl"},
       "",
       {" =>  The wavelength Lambda1 of pattern  1 is not above zero:  -1.54056", check_line(wavelength),
        " =>  Program interrupted"},
       "",
       listing_and_summary},
      {"calculated_pattern_zero_step",
       calculated_zero_step,
       dat,
       {"nacl"},
       "",
       {" =>  The step of the calculated pattern  1 is zero: its points cannot be placed", check_line(range),
        " =>  Program interrupted"},
       "",
       listing_and_summary},
      {"tof_peak_without_decay",
       tof_no_decay,
       dat,
       {"nacl"},
       "",
       {" =>  The rise or decay constant of reflection   9   3   1 of phase  1 is not above zero: check alph0, beta0, "
        "alph1, beta1 and the resolution file (see *.OUT)"},
       "",
       listing_and_summary},
      {"calculated_background_overflow",
       tof_background_overflow,
       dat,
       {"nacl"},
       "",
       {" =>  The calculated pattern  1 is not a finite number at point    2132 (  12524.0000): check the model's "
        "values"},
       "",
       listing_and_summary},
      {"atom_code_beyond_int",
       edit_line(pcr, na_codes, "    31.00", "  3.0E+10"),
       dat,
       {"nacl"},
       "",
       {bad_code, " =>  Program interrupted"},
       "",
       listing_and_summary},
      {"profile_code_beyond_int",
       edit_line(pcr, uvw_codes, "     61.000", "  3.0E+10"),
       dat,
       {"nacl"},
       "",
       {bad_code, " =>  Program interrupted"},
       "",
       listing_and_summary},
  };
  for (const Case& c : cases) check_failure(c);
}

// Codes and values beyond what the model gives them: a flag of 0 or 1
// written 2 or -1 (the phase was left out of the pattern, and the control
// file rewritten), profile codes the program does not know (a division by
// zero in the reflection lists), a count of special reflections that sized
// a table of 16 GB, and a cell whose reflections no memory holds (the
// generation walked its index box for ever).
TEST(RunBadInput, CodesAndSizesBeyondTheModel) {
  const std::string pcr = example("nacl.pcr"), dat = example("nacl.dat");
  const std::size_t contributions = line_starting(pcr, "!Contributions (0/1)") + 1;
  const std::size_t codes = line_starting(pcr, "!Irf Npr Jtyp") + 1;
  const std::size_t cell = line_starting(pcr, "   5.640000   5.640000");
  ASSERT_GT(contributions, 1u);
  ASSERT_GT(codes, 1u);
  ASSERT_GT(cell, 0u);
  const std::string contribution = " =>  Contribution of the phase to a pattern must be 0 or 1. Phase:   1, pattern:   1";
  std::vector<Case> cases;
  for (const char* flag : {" 2", "-1"})
    cases.push_back({std::string("contribution") + flag, edit_line(pcr, contributions, " 1", flag), dat, {"nacl"}, "",
                     {contribution, check_line(contributions), " =>  Program interrupted"}, "", listing_and_summary});
  for (const char* npr : {"  14", "-100", "  99"})
    cases.push_back({std::string("npr") + left_trimmed(npr), edit_line(pcr, codes, "   5", npr), dat, {"nacl"}, "",
                     {" =>  Unknown profile function Npr (0 to 13):" + left_trimmed(npr) + ". Phase:   1", check_line(codes),
                      " =>  Program interrupted"},
                     "", listing_and_summary});
  // A time-of-flight shape on a constant-wavelength pattern, on the
  // pattern's job line or the phase's (the calculation diverged at once).
  const std::size_t job = line_starting(pcr, "   0   5   0   1   0   0");
  ASSERT_GT(job, 0u);
  const std::string cw_shape = " =>  The time-of-flight profile function Npr 13 cannot shape a constant-wavelength pattern";
  cases.push_back({"cw_phase_npr13", edit_line(pcr, codes, "   5", "  13"), dat, {"nacl"}, "",
                   {cw_shape + ". Phase:   1, pattern: 1", check_line(codes), " =>  Program interrupted"}, "",
                   listing_and_summary});
  cases.push_back({"cw_pattern_npr13", edit_line(pcr, job, "   0   5", "   0  13"), dat, {"nacl"}, "",
                   {cw_shape + ". Pattern: 1", check_line(job), " =>  Program interrupted"}, "", listing_and_summary});
  // A code after the bank angle of a time-of-flight or energy-dispersive
  // pattern: the angle is never refined (the run had counted it among the
  // refined parameters and refined nothing).
  const std::pair<std::string, std::string> banks[] = {{"caf2_n_tof", "145.000"}, {"caf2_x_ed", "10.000"}};
  for (const auto& [fixture, angle] : banks) {
    const std::string job = one_refined_on_nacl_data(fixture);
    const std::size_t zero = line_starting(job, "!    Zero    Code") + 1;
    ASSERT_GT(zero, 1u);
    cases.push_back({"bank_angle_code_" + fixture,
                     edit_line(job, zero, angle + "    0.00   0", angle + "   11.00   0"),
                     dat,
                     {"nacl"},
                     "",
                     {" =>  The bank angle 2ThetaBank of pattern  1 is never refined: its code must be 0, not 11.0000",
                      check_line(zero), " =>  Program interrupted"},
                     "", listing_and_summary});
  }
  cases.push_back({"nsp_ref", edit_line(pcr, codes, "    0      0      0", "    0 999999999  0"), dat, {"nacl"}, "",
                   {" =>  Too many special reflections Nsp_Ref (at most 266). Phase:   1", check_line(codes),
                    " =>  Program interrupted"},
                   "", listing_and_summary});
  for (const Case& c : cases) check_failure(c);

  // The refusal names the cell (the memory it would need depends on the
  // machine).
  const fs::path dir = fs::current_path() / "bad_huge_cell";
  fs::remove_all(dir);
  fs::create_directories(dir);
  klvr_test::write_file(dir / "nacl.pcr",
                        edit_line(pcr, cell, "5.640000   5.640000   5.640000", "10000.0000 10000.0000 10000.0000"));
  klvr_test::write_file(dir / "nacl.dat", dat);
  const klvr_test::ProcessResult r = run_tessarun(dir, {"nacl"}, "");
  ASSERT_NE(r.status, timeout_status) << "the program did not end:\n" << r.out;
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find(") of the cell 10000.00 10000.00 10000.00 90.00 90.00 90.00 needs "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" MB available Phase:  1"), std::string::npos) << r.out;

  // A code of microabsorption (Cp) on a time-of-flight or energy-dispersive
  // pattern, whose intensities take none: refused, naming the parameter,
  // the pattern and the line (the code was counted among the refined
  // parameters and refined nothing, and the run ended as if it had).
  for (const auto& [fixture, angle, kind] : {std::tuple<std::string, std::string, std::string>{"caf2_n_tof", "145.000", " time-of-flight"},
                                             {"caf2_x_ed", "10.000", "n energy-dispersive"}}) {
    SCOPED_TRACE(fixture);
    const std::string job = one_refined_on_nacl_data(fixture);
    const std::size_t zero = line_starting(job, "!    Zero    Code") + 1;
    ASSERT_GT(zero, 1u);
    const fs::path micro = fs::current_path() / ("bad_microabsorption_" + fixture);
    fs::remove_all(micro);
    fs::create_directories(micro);
    klvr_test::write_file(micro / "nacl.pcr",
                          edit_line(job, zero, angle + "    0.00   0",
                                    angle + "    0.00   1\n  0.1000    0.00  0.2000   11.00  0.3000    0.00"));
    klvr_test::write_file(micro / "nacl.dat", dat);
    const klvr_test::ProcessResult m = run_tessarun(micro, {"nacl"}, "");
    ASSERT_NE(m.status, timeout_status) << "the program did not end:\n" << m.out;
    EXPECT_EQ(m.status, 1) << m.out;
    EXPECT_NE(m.out.find(" => Microabsorption is not applied to a" + kind +
                         " pattern: the code of Cp of pattern  1 must be 0, not 11.0000 (control file, line " +
                         std::to_string(zero + 1) + ")"),
              std::string::npos)
        << m.out;
  }
}

// A second wavelength far below the first takes the limit of sin(theta)/lambda
// beyond any list: the refusal names the wavelength with its file and line,
// from the control file or from the resolution file that gave it (it named
// only the cell).
TEST(RunBadInput, ATinyWavelengthIsNamedWithItsFileAndLine) {
  const std::string pcr = example("nacl.pcr");
  const std::size_t wavelength = line_starting(pcr, " 1.540560 1.544390");
  const std::size_t job = line_starting(pcr, "   0   5   0   1   0   0   0   0   0");
  const std::size_t data_name = line_starting(pcr, "nacl.dat");
  ASSERT_GT(wavelength, 0u);
  ASSERT_GT(job, 0u);
  ASSERT_GT(data_name, 0u);
  // Res 1 and the resolution file's name after the data file's.
  auto with_irf = klvr_test::split_lines(edit_line(pcr, job, "   0   5   0   1   0   0   0   0   0", "   0   5   0   1   0   0   0   0   1"));
  with_irf.insert(with_irf.begin() + static_cast<std::ptrdiff_t>(data_name), "nacl.irf");
  const struct {
    std::string name, pcr, irf, named;
  } cases[] = {
      {"control_file", edit_line(pcr, wavelength, " 1.544390", " 0.0000001"), "",
       " => The wavelength Lambda2 = 1.000E-07 of pattern  1 (file nacl.pcr, line " + std::to_string(wavelength) +
           ") takes sin(theta)/lambda up to 8.809E+06, the first wavelength to 5.718E-01: Reflections ("},
      {"resolution_file", join_lines(with_irf), "test instrument\n! wavelengths\nWAVE 1.5406 0.0000001 0.5\n",
       " => The wavelength Lambda2 = 1.000E-07 of pattern  1 (file nacl.irf, line 3) takes sin(theta)/lambda up to "
       "8.809E+06, the first wavelength to 5.718E-01: Reflections ("},
      // A tiny first wavelength is named as the second is (it had been
      // refused as the cell's memory need alone). The peak-width margin is
      // halved below 0.5 A: 2theta 120 + 1.75 deg, sin(60.875 deg) = 0.87346.
      {"control_file_lambda1", edit_line(pcr, wavelength, " 1.540560", " 0.0000001"), "",
       " => The wavelength Lambda1 = 1.000E-07 of pattern  1 (file nacl.pcr, line " + std::to_string(wavelength) +
           ") takes sin(theta)/lambda up to 8.735E+06: Reflections ("},
      {"control_file_lambda1_0.001", edit_line(pcr, wavelength, " 1.540560", " 0.001000"), "",
       " => The wavelength Lambda1 = 1.000E-03 of pattern  1 (file nacl.pcr, line " + std::to_string(wavelength) +
           ") takes sin(theta)/lambda up to 8.735E+02: Reflections ("},
      {"resolution_file_lambda1", join_lines(with_irf), "test instrument\n! wavelengths\nWAVE 0.0000001 1.5444 0.5\n",
       " => The wavelength Lambda1 = 1.000E-07 of pattern  1 (file nacl.irf, line 3) takes sin(theta)/lambda up to "
       "8.735E+06: Reflections ("},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = fs::current_path() / ("tiny_lambda_" + c.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    klvr_test::write_file(dir / "nacl.pcr", c.pcr);
    klvr_test::write_file(dir / "nacl.dat", example("nacl.dat"));
    if (!c.irf.empty()) klvr_test::write_file(dir / "nacl.irf", c.irf);
    const klvr_test::ProcessResult r = run_tessarun(dir, {"nacl"}, "");
    ASSERT_NE(r.status, timeout_status) << "the program did not end:\n" << r.out;
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find(c.named), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(") of the cell 5.64 5.64 5.64 90.00 90.00 90.00 needs "), std::string::npos) << r.out;
    EXPECT_EQ(klvr_test::read_file(dir / "nacl.pcr"), c.pcr);
    EXPECT_FALSE(fs::exists(dir / "nacl.prf"));
  }
}

// A position outside the cell keeps the site symmetry of its image in the
// cell and is refined with its warning; one beyond 100 cells (2e7, where
// the reals are 2 cells apart: the run refined Biso to -1.42 at status 0
// and rewrote the control file with it) is refused at its line, the
// control file left as it was.
TEST(RunBadInput, APositionFarOutsideTheCellIsRefinedWithItsWarning) {
  const std::string pcr = example("nacl.pcr");
  const std::size_t na = line_starting(pcr, "Na1 ");
  ASSERT_GT(na, 0u);
  for (const char* far : {"99.0000", "2.0e7  "}) {
    SCOPED_TRACE(far);
    const fs::path dir = fs::current_path() / "far_position";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string x(far);
    const std::string spoiled = edit_line(pcr, na, "0.00000  0.00000  0.00000", x + "  " + x + "  " + x);
    klvr_test::write_file(dir / "nacl.pcr", spoiled);
    klvr_test::write_file(dir / "nacl.dat", example("nacl.dat"));
    const klvr_test::ProcessResult r = run_tessarun(dir, {"nacl"}, "");
    ASSERT_NE(r.status, timeout_status) << "the program did not end:\n" << r.out;
    if (x[0] == '9') {
      EXPECT_EQ(r.status, 0) << r.out << r.err;
      EXPECT_NE(r.out.find("Fractional coordidate of atom Na1    exceeds 1.2!"), std::string::npos) << r.out;
      continue;
    }
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    const auto screen = klvr_test::split_lines(r.out);
    for (const std::string& want :
         {std::string(" =>  The fractional coordinates of atom Na1 lie beyond 100 cells from the origin: single "
                      "precision cannot place the atom"),
          check_line(na)})
      EXPECT_NE(std::find(screen.begin(), screen.end(), want), screen.end()) << want << "\n" << r.out;
    EXPECT_EQ(klvr_test::read_file(dir / "nacl.pcr"), spoiled);
    for (const char* f : {"nacl.prf", "nacl.new", "nacl.sym"}) EXPECT_FALSE(fs::exists(dir / f)) << f;
  }
}

// Polarisations are fractions (at most 1 in size): 9.99e37 wrote Infinity
// into the calculated flipping ratios.
TEST(RunBadInput, PolarisationsBeyondOneAreRefusedAtTheirLine) {
  const std::string pcr = klvr_test::read_file(klvr_test::source_path("examples/flipping/feal_sim.pcr"));
  const std::size_t line = line_starting(pcr, "  0.8400       2       0   0.95000");
  ASSERT_GT(line, 0u);
  for (const char* polar : {"9.99e37", "   1.50", "  -1.01"}) {
    SCOPED_TRACE(polar);
    const fs::path dir = fs::current_path() / "bad_polarisation";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string spoiled = edit_line(pcr, line, "0.95000", polar);
    klvr_test::write_file(dir / "feal_sim.pcr", spoiled);
    klvr_test::write_file(dir / "feal.int",
                          klvr_test::read_file(klvr_test::source_path("examples/flipping/feal.int")));
    const klvr_test::ProcessResult r = run_tessarun(dir, {"feal_sim"}, "");
    ASSERT_NE(r.status, timeout_status) << "the program did not end:\n" << r.out;
    EXPECT_GT(r.status, 0) << r.out;
    const auto screen = klvr_test::split_lines(r.out);
    for (const std::string& want :
         {std::string(" =>  Polarisations Polarp and Polarm must be within -1 and 1, and Lambda finite"), check_line(line)})
      EXPECT_NE(std::find(screen.begin(), screen.end(), want), screen.end()) << want << "\n" << r.out;
    EXPECT_EQ(klvr_test::read_file(dir / "feal_sim.pcr"), spoiled);
    EXPECT_FALSE(fs::exists(dir / "feal_sim.int"));
  }
}

// A data file that is a pipe (nobody writing it) held the run for ever at
// its opening or its first read: it is refused at once, the file named, and
// the control file left as it was.
TEST(RunBadInput, ADataFileThatIsAPipeIsRefusedAtOnce) {
  const struct {
    std::string job, pcr, pipe, screen;
  } cases[] = {
      {"nacl", example("nacl.pcr"), "nacl.dat",
       " ==> Error opening file CODEFIL.DAT(UXD,ACQ,CSV,UDF,JCP,XRDML) with CODEFIL=nacl Unit: 4"},
      {"nacl_cry1",
       klvr_test::read_file(klvr_test::source_path("tests/refinement/setup/data/full_listing/nacl_cry1.pcr")),
       "nacl_cry1.int",
       " => Error opening a (hkl)-file: nacl_cry1.int,nacl_cry1.int,hkl1.hkl,nacl_cry11.int Unit:15"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.job);
    const fs::path dir = fs::current_path() / ("pipe_" + c.job);
    fs::remove_all(dir);
    fs::create_directories(dir);
    klvr_test::write_file(dir / (c.job + ".pcr"), c.pcr);
    ASSERT_EQ(::mkfifo((dir / c.pipe).c_str(), 0600), 0);
    const klvr_test::ProcessResult r = run_tessarun(dir, {c.job}, "");
    ASSERT_NE(r.status, timeout_status) << "the program did not end:\n" << r.out;
    EXPECT_EQ(r.status, 1) << r.out;
    const auto screen = klvr_test::split_lines(r.out);
    EXPECT_NE(std::find(screen.begin(), screen.end(), c.screen), screen.end()) << r.out;
    EXPECT_EQ(klvr_test::read_file(dir / (c.job + ".pcr")), c.pcr);
    EXPECT_TRUE(fs::is_fifo(dir / c.pipe));
    for (const char* ext : {".prf", ".int"})
      if (c.pipe != c.job + ext) EXPECT_FALSE(fs::exists(dir / (c.job + ext))) << ext;
  }
}

// The same program on the intact example ends normally, so the checks above
// see failures and not a program that always fails; an end prompt that gets
// no answer does not hold it either.
// The example's counts times f, in its own layout.
std::string scaled_pattern(double f) {
  auto lines = klvr_test::split_lines(example("nacl.dat"));
  for (std::size_t i = 2; i < lines.size(); ++i) {
    std::istringstream in(lines[i]);
    std::string out;
    for (double v; in >> v;) {
      const std::string t = std::to_string(static_cast<long>(std::lround(v * f)));
      out += std::string(t.size() < 8 ? 8 - t.size() : 0, ' ') + t;
    }
    lines[i] = out;
  }
  return join_lines(lines);
}

// A series with a pattern that cannot be read: that pattern is named and
// skipped as a missing one is, the runs after it go on from where the run
// before it left the job (as if the file were not there), and the log keeps
// every run.
TEST(RunBadInput, AnUnreadablePatternInASeriesIsSkipped) {
  std::vector<fs::path> dirs;
  for (const bool with_bad : {true, false}) {
    const fs::path dir = fs::current_path() / (with_bad ? "series_bad" : "series_missing");
    fs::remove_all(dir);
    fs::create_directories(dir);
    klvr_test::write_file(dir / "nacl.pcr", example("nacl.pcr"));
    klvr_test::write_file(dir / "pat1.dat", scaled_pattern(1.0));
    klvr_test::write_file(dir / "pat2.dat", scaled_pattern(1.1));
    if (with_bad) klvr_test::write_file(dir / "pat3.dat", "this is not a pattern\nnot numbers either\n");
    klvr_test::write_file(dir / "pat4.dat", scaled_pattern(0.9));
    const klvr_test::ProcessResult r =
        run_tessarun(dir, {"seq", "nacl", "pat.dat", "1", "4", "y", "y", "n", "n", "n", "n"}, "");
    ASSERT_NE(r.status, timeout_status) << "the program did not end:\n" << r.out;
    // pat3.dat was not processed: status 1, after pat4.dat ran.
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    for (const char* f : {"pat1.prf", "pat2.prf", "pat4.prf"}) EXPECT_TRUE(fs::exists(dir / f)) << f;
    EXPECT_FALSE(fs::exists(dir / "pat3.prf"));
    const auto screen = klvr_test::split_lines(r.out);
    const auto log = klvr_test::split_lines(klvr_test::read_file(dir / "nacl.log"));
    const std::string skipped = " => pat3.dat could not be processed (see the lines above): skipped";
    EXPECT_EQ(std::count(screen.begin(), screen.end(), skipped), with_bad ? 1 : 0) << r.out;
    EXPECT_EQ(std::count(log.begin(), log.end(), skipped), with_bad ? 1 : 0);
    if (with_bad) {
      // The reason above that line on the screen, as in the log: the file
      // and its line, then what is wrong there.
      const auto on_screen = std::find(screen.begin(), screen.end(), skipped);
      const auto in_log = std::find(log.begin(), log.end(), skipped);
      ASSERT_GE(on_screen - screen.begin(), 2);
      ASSERT_GE(in_log - log.begin(), 2);
      EXPECT_EQ(*(in_log - 2), data_line("pat3.dat", 2)) << r.out;
      EXPECT_EQ(std::vector<std::string>(on_screen - 2, on_screen), std::vector<std::string>(in_log - 2, in_log))
          << r.out;
    }
    EXPECT_EQ(std::count(log.begin(), log.end(), std::string(80, '-')), with_bad ? 4 : 3);
    EXPECT_NE(std::find(screen.begin(), screen.end(), " => Number of processed files:     3"), screen.end()) << r.out;
    dirs.push_back(dir);
  }
  EXPECT_EQ(klvr_test::read_file(dirs[0] / "pat4.prf"), klvr_test::read_file(dirs[1] / "pat4.prf"));
  EXPECT_EQ(klvr_test::read_file(dirs[0] / "nacl.pcr"), klvr_test::read_file(dirs[1] / "nacl.pcr"));
}

// A series with a temperature file: a run whose temperature cannot be read
// (no line for its file, or a TSAMP without a number) is refused and named
// on the screen and in the log, as is a file missing from the series; the
// runs whose temperature is read go on.
TEST(RunBadInput, SeriesNamesMissingFilesAndTemperaturesNotRead) {
  const fs::path dir = fs::current_path() / "series_temperatures";
  fs::remove_all(dir);
  fs::create_directories(dir);
  klvr_test::write_file(dir / "nacl.pcr", example("nacl.pcr"));
  klvr_test::write_file(dir / "pat1.dat", scaled_pattern(1.0));
  klvr_test::write_file(dir / "pat2.dat", scaled_pattern(1.1));
  klvr_test::write_file(dir / "pat4.dat", scaled_pattern(0.9));
  klvr_test::write_file(dir / "temps.txt", "pat1.dat TSAMP 10.5\npat2.dat TSAMP abc\n");
  const klvr_test::ProcessResult r =
      run_tessarun(dir, {"seq", "nacl", "pat.dat", "1", "4", "y", "n", "n", "n", "n", "n", "-temp", "temps.txt"}, "");
  ASSERT_NE(r.status, timeout_status) << "the program did not end:\n" << r.out;
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_TRUE(fs::exists(dir / "pat1.prf"));
  for (const char* f : {"pat2.prf", "pat3.prf", "pat4.prf"}) EXPECT_FALSE(fs::exists(dir / f)) << f;
  const auto screen = klvr_test::split_lines(r.out);
  const auto log = klvr_test::split_lines(klvr_test::read_file(dir / "nacl.log"));
  const std::vector<std::string> named = {
      " => The temperature of pat2.dat cannot be read from temps.txt: no line naming it holds TSAMP and a number: "
      "skipped",
      " => pat3.dat does not exist: skipped",
      " => The temperature of pat4.dat cannot be read from temps.txt: no line naming it holds TSAMP and a number: "
      "skipped",
      " => Files that could not be processed:    3: pat2.dat pat3.dat pat4.dat"};
  for (const std::string& line : named) {
    EXPECT_NE(std::find(screen.begin(), screen.end(), line), screen.end()) << line << "\n" << r.out;
    EXPECT_NE(std::find(log.begin(), log.end(), line), log.end()) << line;
  }
  EXPECT_NE(std::find(screen.begin(), screen.end(), " => Number of processed files:     1"), screen.end()) << r.out;
}

// Weighting scheme 3 with a WGHT line of which one value is no number: the
// line is refused, and the user's values stay in the file as written.
TEST(RunBadInput, AWeightingLineWithAWordIsRefusedAtItsLine) {
  const std::string pcr = example("nacl.pcr"), dat = example("nacl.dat");
  const std::size_t job = line_starting(pcr, "   0   5   0   1");
  ASSERT_GT(job, 0u);
  const std::string scheme3 = edit_line(pcr, job, "   0   0   0   0   0   0   0   0  !", "   3   0   0   0   0   0   0   0  !");
  ASSERT_NE(scheme3, pcr);
  for (const char* word : {"1e", "--", "-+1", ".", "inf"}) {
    auto lines = klvr_test::split_lines(scheme3);
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(job),
                 std::string("WGHT 0.5000 0.1000 ") + word + " 0.0000 0.0000 0.3333 refine");
    check_failure(Case{std::string("wght_") + word, join_lines(lines), dat, {"nacl"}, "", {check_line(job + 1)}, "",
                       listing_and_summary});
  }
}

TEST(RunBadInput, TheIntactExampleEndsWithStatusZero) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"nacl"}, {"nacl", "lprompt"}}) {
    SCOPED_TRACE(args.back());
    const fs::path dir = fs::current_path() / "intact";
    fs::remove_all(dir);
    fs::create_directories(dir);
    klvr_test::write_file(dir / "nacl.pcr", example("nacl.pcr"));
    klvr_test::write_file(dir / "nacl.dat", example("nacl.dat"));
    const klvr_test::ProcessResult r = run_tessarun(dir, args, "");
    ASSERT_NE(r.status, timeout_status) << "the program did not end:\n" << r.out;
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    const auto screen = klvr_test::split_lines(r.out);
    ASSERT_FALSE(screen.empty());
    // After the end prompt the line follows the question on the same line.
    const std::string end = " =>  END";
    EXPECT_TRUE(screen.back().size() >= end.size() &&
                screen.back().compare(screen.back().size() - end.size(), end.size(), end) == 0)
        << screen.back();
    for (const char* f : {"nacl.out", "nacl.sum", "nacl.prf"}) EXPECT_TRUE(fs::exists(dir / f)) << f;
    EXPECT_NE(klvr_test::read_file(dir / "nacl.pcr"), example("nacl.pcr")) << "the refined values were not written";
  }
}

}  // namespace
