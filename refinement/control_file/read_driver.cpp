// The reading driver of the control file: defaults, title and echo
// listing, comment block, layout, re-allocation and reset, the resets by
// Cry and by the sequential mode, and the order of the sections.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <variant>

#include "library/math/string_utilities.h"
#include "library/tables/symmetry_tables.h"
#include "platform/runtime/field_limits.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/memory_guard.h"
#include "platform/runtime/units.h"
#include "refinement/control_file/control_file.h"
#include "refinement/refinement_arrays.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/symmetry_constraints.h"

namespace tessaro {

namespace su = klvr_string_utilities;

namespace {

std::string line_number_text(int line) {
  return " => Please check your input file at line: " + rt::fmt("(i6)", line) + " !";
}

// m.count is both the number of lines held and the index of the next free slot. Once the fixed
// table is full, further lines are dropped without a sign, so the most telling line has to be
// given first.
void append_message(std::string_view text) {
  auto& m = su::findfmt_message;
  if (m.count < static_cast<int>(m.lines.size())) {
    m.lines[static_cast<std::size_t>(m.count)] = text;
    m.count += 1;
  }
}

// The 1-based position of the first item for which refused(item) holds
// (refused takes a pointer to any item type); 0 when there is none.
template <class Refused>
int first_item_refused(const rt::InList& items, Refused refused) {
  // The items are variants of typed pointers, and std::visit hands refused the pointer itself. The
  // test therefore sees the value that a preceding read has stored, so it belongs after the read.
  const auto& refs = items.items();
  for (std::size_t i = 0; i < refs.size(); ++i)
    if (std::visit(refused, refs[i])) return static_cast<int>(i) + 1;
  return 0;
}

// The first integer item that is -2147483648, the one integer whose
// opposite does not exist (the codes are taken by their size and sign).
int first_integer_without_opposite(const rt::InList& items) {
  return first_item_refused(items, [](auto* x) {
    using T = std::remove_pointer_t<decltype(x)>;
    if constexpr (std::is_same_v<T, std::int32_t>) return *x == std::numeric_limits<std::int32_t>::min();
    return false;
  });
}

}  // namespace

// Replaces the whole message instead of adding to it. The status set here is what failed() looks
// at, so a non-zero value stops read_sections at its next check.
void set_reader_message(int status, std::initializer_list<std::string_view> lines) {
  su::findfmt_status = status;
  su::findfmt_message = {};
  for (std::string_view l : lines) append_message(l);
}

void reader_error_at_line(int status, std::string_view text, int line) {
  set_reader_message(status, {text, line_number_text(line)});
}

// Returns true when count entries of entry_size bytes fit in memory. Otherwise the refusal text is
// stored with status 100 and the caller has to give up before it allocates.
bool table_fits(std::int64_t count, std::size_t entry_size, std::string_view what, int line) {
  std::string refusal;
  if (rt::memory_fits(rt::bytes_for({count}, entry_size), what, {}, &refusal)) return true;
  reader_error_at_line(100, " " + refusal, line);
  return false;
}

namespace {

// The refusal of a value its listing field cannot show: the value, and the
// field's range.
void refuse_unlisted(std::string_view what, const std::string& value, const std::string& range, int line) {
  reader_error_at_line(
      100, " " + std::string(what) + " = " + value + " lies outside " + range + ", the range of its listing", line);
}

std::string trimmed(const std::string& t) { return std::string(rt::trim(rt::adjustl(t))); }

}  // namespace

// Tests v against a fixed-point field of w columns with d decimals before anything is listed. On a
// refusal the value is quoted in the wider g13.6 form, since the field itself cannot show it.
bool listed_real_fits(float v, int w, int d, std::string_view what, int line) {
  if (rt::fixed_field_holds(v, w, d)) return true;
  refuse_unlisted(what, trimmed(rt::fmt("(g13.6)", v)), rt::fixed_field_range(w, d), line);
  return false;
}

// The minus sign takes a column too: a field of four columns holds -999 to 9999, so 12000 is
// refused with status 100.
bool listed_integer_fits(int v, int w, std::string_view what, int line) {
  if (rt::integer_field_holds(v, w)) return true;
  refuse_unlisted(what, std::to_string(v), rt::integer_field_range(w), line);
  return false;
}

// On success or failure, line comes back exactly len characters long, blank when the read failed,
// so callers may index it and cut columns from it. Only the returned iostat tells a blank record
// from a failed read.
int read_raw_line(std::string& line, int len, bool echo) {
  std::string rec;
  const int ios = rt::read_record(control_unit, rec);
  su::blank_tabs(rec);  // a tab is white space, as in the lines of numbers
  line = rt::ftext(static_cast<std::size_t>(len), ios == 0 ? std::string_view(rec) : std::string_view());
  if (ios == 0 && echo && control_file_head.pcr_echo && control_file_head.echo_unit > 0)
    rt::write_record(control_file_head.echo_unit, rt::trim(line));
  return ios;
}

// findfmt turns the mask and the next data line into a format, left in fmt, and the line in
// pcr_line; the line is then read with that format into the items. The two value checks come after
// the read, so on a false return the items may already hold refused values.
bool read_fields(std::string_view mask, const rt::InList& items) {
  std::string fmt(512, ' ');
  const int echo = control_file_head.pcr_echo ? control_file_head.echo_unit : 0;
  su::findfmt(control_unit, pcr_line, mask, fmt, echo);
  // For status -1 the message left by findfmt is kept and the line number is added to it. Any
  // other non-zero status is passed on with its message untouched.
  if (su::findfmt_status == -1) {
    append_message(line_number_text(su::findfmt_line_count));
    return false;
  }
  if (su::findfmt_status != 0) return false;
  const int ios = rt::read_formatted(std::string_view(pcr_line), rt::trim(fmt), items);
  if (ios != 0) {
    // A blank line still quotes one character, and a long one is cut at 129. With the leading
    // blank and the two quotes the message line is then at most 132 characters.
    const int n = std::max(1, rt::len_trim(pcr_line));
    // Both signs of iostat land below -100: an iostat of -1 gives -101. This keeps a failed field
    // read apart from the -1 tested above and from the 100 used for refused values.
    set_reader_message(-100 - std::abs(ios),
                       {" FindFMT: data line not readable with its fields, iostat:" + rt::fmt("(i6)", ios),
                        " '" + std::string(pcr_line.substr(0, static_cast<std::size_t>(std::min(n, 129)))) + "'",
                        line_number_text(su::findfmt_line_count)});
    return false;
  }
  if (const int bad = first_nonfinite_item(items); bad != 0) {
    refuse_nonfinite_item(bad, pcr_line, su::findfmt_line_count);
    return false;
  }
  // A code of -2147483648 would overflow when its sign is removed with std::abs or a minus, so it
  // is refused here, before any caller can do that.
  if (const int bad = first_integer_without_opposite(items); bad != 0) {
    const int n = std::max(1, rt::len_trim(pcr_line));
    set_reader_message(-100 - rt::ioerr_integer_overflow,
                       {" FindFMT: item" + rt::fmt("(i3)", bad) + " of the data line is beyond the integers of a code",
                        " '" + std::string(pcr_line.substr(0, static_cast<std::size_t>(std::min(n, 129)))) + "'",
                        line_number_text(su::findfmt_line_count)});
    return false;
  }
  return true;
}

// Returns the 1-based position of the first NaN or infinity among the floating-point items, or 0
// when there is none. Integer and other items pass.
int first_nonfinite_item(const rt::InList& items) {
  return first_item_refused(items, [](auto* x) {
    using T = std::remove_pointer_t<decltype(x)>;
    if constexpr (std::is_floating_point_v<T>) return !std::isfinite(*x);
    return false;
  });
}

void refuse_nonfinite_item(int item, std::string_view line, int line_number) {
  const int n = std::max(1, rt::len_trim(line));
  set_reader_message(-100 - rt::ioerr_bad_real,
                     {" FindFMT: item" + rt::fmt("(i3)", item) + " of the data line is not a finite number",
                      " '" + std::string(line.substr(0, static_cast<std::size_t>(std::min(n, 129)))) + "'",
                      line_number_text(line_number)});
}

namespace {

// Fills the name and extension of pattern 1 from the answer. "yy.uxd" has its first dot at 3,
// which gives the name "yy" and the extension ".uxd". Without a dot the whole answer is the name
// and the extension is blank; an empty answer takes the file code as the name.
void data_file_prompt() {
  auto& id = run_identity;
  const std::string code(rt::trim(id.file_code));
  window_message_writer("==> Give the name of data file (yy for yy.dat)  ");
  window_message_writer("                           (yy.uxd, or yy.acq)  ");
  window_message_writer("                 (<cr> =" + code + "): ");
  std::string answer = rt::ftext(512);
  read_answer(answer, 0);
  answer = rt::ftext(512, rt::trim(rt::adjustl(answer)));
  if (rt::len_trim(answer) > 0) {
    id.data_file_ext(1) = rt::ftext(6);
    const int dot = rt::index(answer, ".");
    if (dot > 0) {
      // The extension keeps its dot and is six characters at most. The split is at the first dot,
      // so "a.b.dat" gives "a" and ".b.dat".
      id.data_file_ext(1) = rt::ftext(6, rt::sub(answer, dot, dot + 5));
      id.data_file_name(1) = rt::ftext(512, rt::sub(answer, 1, dot - 1));
    } else {
      id.data_file_name(1) = answer;
    }
  } else {
    id.data_file_name(1) = rt::ftext(512, code);
    id.data_file_ext(1) = rt::ftext(6);
  }
}

void close_echo() {
  auto& h = control_file_head;
  if (h.pcr_echo && h.echo_unit > 0) rt::close_unit(h.echo_unit);
}

// The section readers called below return nothing and report through this status, so it has to be
// checked after each of them before the next one reads on.
bool failed() { return su::findfmt_status != 0; }

// The body of the driver; returns at the first failure.
void read_sections() {
  auto& rc = run_control;
  auto& pc = pattern_control;
  const bool editor = control_file_editor_mode;

  // Defaults.
  rc.opt = 0;
  rc.aut = false;
  bool single = true;
  int npatt = 1;
  Per_Pattern<float> w_pat{};
  w_pat(1) = 1.0f;
  Per_Pattern<std::int32_t> use{};
  use.fill(1);
  float chi2 = 1.0e8f;
  initial_chi2_read = false;
  int nlines = 1;

  // Title.
  std::string title;
  // The title is read without echo because the title itself decides whether there is an echo.
  if (read_raw_line(title, 150, false) != 0) {
    set_reader_message(-2, {"  Error reading the *.PCR at the first line"});
    return;
  }
  bool echo = false;
  if (rt::index(su::l_case(title), "print_pcr") > 0) {
    echo = true;
    rt::OpenOptions o;
    o.status = rt::OpenStatus::replace;
    // A listing that cannot be opened only turns the echo off; the reading of the control file
    // goes on.
    if (rt::open_unit(pcr_echo_unit, "debug_PCR.lst", o) == 0) {
      rt::write_record(pcr_echo_unit, rt::trim(title));
    } else {
      echo = false;
    }
  }
  // The head is filled already here because read_raw_line consults it when it echoes the W_PAT
  // line. It is filled again after the state is reset below.
  control_file_head.pcr_echo = echo;
  control_file_head.echo_unit = echo ? pcr_echo_unit : 0;

  // Comment block.
  std::string line;
  for (;;) {
    const int ios = read_raw_line(line, 132, false);
    if (ios != 0) {
      reader_error_at_line(-2, " End of file or read error in the comment block of the *.PCR file", nlines + 1);
      return;
    }
    line = rt::adjustl(line);
    if (line[0] != '!') break;
    nlines += 1;
    if (echo) rt::write_record(pcr_echo_unit, rt::trim(line));
    if (rt::index(line, chi2_comment_text) > 0) {
      float v = chi2;
      // The value is looked for from column 42 on and read into a copy, so an unreadable one
      // leaves chi2 as it was and the flag unset. If several comments match, the last readable one
      // counts.
      if (rt::list_read(rt::sub(line, 42, 132), rt::InList(&v)) == 0) {
        chi2 = v;
        initial_chi2_read = true;
      }
    }
  }

  // Layout.
  if (line.compare(0, 5, "NPATT") == 0 || line.compare(0, 5, "npatt") == 0) {
    nlines += 1;
    if (echo) rt::write_record(pcr_echo_unit, rt::trim(line));
    int n = 0;
    if (rt::list_read(rt::sub(line, 6, 15), rt::InList(&n)) != 0) {
      reader_error_at_line(100, " Error reading the number of patterns of the NPATT line", nlines);
      return;
    }
    // The count has to be within 1 to limits::npatt before it is used, because it bounds the loops
    // that index the per-pattern tables f and w below.
    if (n < 1 || n > limits::npatt) {
      set_reader_message(100, {"          Number of patterns: " + rt::fmt("(i6)", n),
                               "  Maximum number of patterns: " + rt::fmt("(i6)", limits::npatt),
                               " Wrong number of patterns in the NPATT line", line_number_text(nlines)});
      return;
    }
    npatt = n;
    rt::InList flags;
    Per_Pattern<std::int32_t> f{};
    for (int d = 1; d <= npatt; ++d) flags.add(&f(d));
    // The flags are read from column 15 on. If that read fails, for instance because nothing
    // stands there, all patterns are taken as in use.
    if (rt::list_read(rt::sub(line, 15, 132), flags) == 0) {
      use = f;
    } else {
      use.fill(1);
    }
    std::string wline;
    if (read_raw_line(wline, 132, true) != 0) {
      reader_error_at_line(100, " End of file or read error where the W_PAT line is expected", nlines + 1);
      return;
    }
    nlines += 1;
    rt::InList wl;
    Per_Pattern<float> w{};
    for (int d = 1; d <= npatt; ++d) wl.add(&w(d));
    // Columns 1 to 5 are skipped as the label. A list that cannot be read is no error: the weights
    // fall back to 1. Only a readable list with a NaN or an infinity is refused.
    if (rt::list_read(rt::sub(wline, 6, 132), wl) == 0) {
      // A weight of NaN or Inf makes every agreement factor NaN.
      if (const int bad = first_nonfinite_item(wl); bad != 0) {
        refuse_nonfinite_item(bad, wline, nlines);
        return;
      }
      w_pat = w;
    } else {
      for (int d = 1; d <= npatt; ++d) w_pat(d) = 1.0f;
    }
    single = false;
  } else {
    // The line that ended the comment block is already the first job line, so the unit is stepped
    // back for the job reader to read it again; that is why nlines was not raised for it.
    rt::backspace_unit(control_unit);
    if (!editor && rt::len_trim(run_identity.data_file_name(1)) == 0) data_file_prompt();
  }
  // With the NPATT layout this is the line of W_PAT, and NPATT stands one line above it. Otherwise
  // it is the last line before the job lines. It is kept for the messages given later.
  const int wpat_line = nlines;

  // Arrays and state.
  if (!editor) {
    // The old arrays are released before new dimensions are read, and npatt is set after the
    // dimensions file, so that the allocation sees the count of this control file. The editor
    // skips all of this.
    deallocate_refinement_arrays();
    read_dimensions_file();
    // The per-pattern arrays are sized by the pattern count of this file.
    run_dimensions.npatt = npatt;
    allocate_refinement_arrays();
  }
  // What has been read so far sits in local variables, and is copied to the head only after these
  // two resets so that they cannot wipe it.
  init_global_state();
  reset_pattern_input_state();
  auto& h = control_file_head;
  h.title = title;
  h.pcr_echo = echo;
  h.echo_unit = echo ? pcr_echo_unit : 0;
  h.initial_chi2 = chi2;
  h.single_pattern_layout = single;
  h.w_pat = w_pat;
  h.w_pat_as_read = w_pat;
  h.pattern_use_flag = use;
  h.dum_factor.fill(0.0f);
  run_dimensions.npatt = npatt;
  // This w_pat receives the use flags as numbers, not the weights; the weights go to h.w_pat.
  for (int d = 1; d <= limits::npatt; ++d) run_dimensions.w_pat(d) = use(d);

  // Weights.
  float sum = 0.0f;
  for (int d = 0; d < npatt; ++d)
    if (use(d + 1) != 0) sum += w_pat(d + 1);
  // The sum is the divisor just below, so zero has to be refused first, as happens when no pattern
  // is in use.
  if (sum == 0.0f) {
    reader_error_at_line(100, " The weights W_PAT of the patterns in use add up to zero", wpat_line);
    return;
  }
  // Patterns out of use are divided too, though they are not in the sum. Weights 2, 1, 1 with
  // flags 1, 0, 1 give the sum 3 and the weights 0.667, 0.333, 0.333; those in use add up to 1.
  for (int d = 1; d <= npatt; ++d) h.w_pat(d) = w_pat(d) / sum;

  // The title, comment, NPATT and W_PAT lines were read without findfmt, so it is given their
  // count before the first job line; its line count is what the messages of read_fields quote.
  su::init_findfmt(nlines);

  read_job_lines();
  if (failed()) return;
  // A search works on the integrated intensities of one pattern, and the
  // rest of its file is laid out for one.
  if ((std::abs(rc.cry) == 2 || std::abs(rc.cry) == 3) && npatt > 1) {
    reader_error_at_line(100,
                         " Cry =" + rt::fmt("(i3)", rc.cry) + ": a search works on one pattern, where NPATT gives" +
                             rt::fmt("(i3)", npatt),
                         single ? nlines : wpat_line - 1);
    return;
  }
  if (rc.cry >= 1) h.int_flag(1) = true;
  // The patterns of integrated intensities, each read from its own data
  // file: every reader that shows, lists or opens a pattern's data asks this.
  for (int d = 1; d <= limits::npatt; ++d) run_identity.integrated_data(d) = d <= npatt && h.int_flag(d);
  if (std::abs(rc.cry) == 3 && !editor) allocate_annealing_arrays();
  read_weighting_lines();
  if (failed()) return;
  if (!single) {
    read_data_file_names();
    if (failed()) return;
  }

  klvr_symmetry_tables::set_spgr_info();

  if (rc.cry != 0) {
    // From here on the loops over run_dimensions.npatt see one pattern. The reduction comes after
    // the job, weighting and data file lines, which are still read with the full count of the
    // file.
    run_dimensions.npatt = 1;
    // The editor keeps the profile code the user wrote (the run has no
    // profile without a powder pattern).
    if (!editor) pc.npr.fill(0);
    // With these at zero, the checks of background points and excluded regions below pass, and no
    // resolution file is read for the pattern.
    for (auto* a : {&pc.nba, &pc.nex, &pc.res, &pc.ste}) a->fill(0);
    rc.dum = 0;
    // Pattern 1 alone stays: its normalised weight is 1.
    if (h.pattern_use_flag(1) != 0) h.w_pat(1) = 1.0f;
  }
  // This follows the clearing of dum above, so a Dum of 3 gives factors of 1 only when Cry is 0.
  if (rc.dum == 3) h.dum_factor.fill(1.0f);
  if (rc.nph == 0) rc.nph = 1;

  // The resolution code is listed as IRESOL in four columns.
  for (int d = 1; d <= run_dimensions.npatt; ++d)
    if (!listed_integer_fits(pc.res(d), 4, "The resolution code Res of pattern" + rt::fmt("(i3)", d),
                             job_line_of_pattern(d)))
      return;
  read_resolution_file_names();
  if (failed()) return;

  for (int d = 1; d <= run_dimensions.npatt; ++d) {
    // The sign is moved to nba_sign and the count made positive: -12 becomes 12 with sign -1. The
    // limit check below then works for both signs.
    if (pc.nba(d) < 0) {
      pc.nba(d) = -pc.nba(d);
      h.nba_sign(d) = -1;
    } else {
      h.nba_sign(d) = 1;
    }
    const int jline = job_line_of_pattern(d);
    // A count equal to limits::ibacp is still accepted; the first one refused is ibacp + 1. The
    // excluded regions follow the same rule with iexcl.
    if (pc.nba(d) >= limits::ibacp + 1) {
      set_reader_message(100, {"         Number of backg. points/pattern:" + rt::fmt("(i4)", pc.nba(d)),
                               " Maximum Number of backg. points/pattern:" + rt::fmt("(i4)", limits::ibacp),
                               " Too many background points ", line_number_text(jline)});
      return;
    }
    // Unlike the background count, a negative number of regions has no meaning here, and it would
    // slip through the upper limit check below.
    if (pc.nex(d) < 0) {
      reader_error_at_line(100, " A negative number of excluded regions Nex:" + rt::fmt("(i12)", pc.nex(d)), jline);
      return;
    }
    if (pc.nex(d) >= limits::iexcl + 1) {
      set_reader_message(100, {"          Number of excl. regions/pattern: " + rt::fmt("(i4)", pc.nex(d)),
                               "  Maximum number of excl. regions/pattern: " + rt::fmt("(i4)", limits::iexcl),
                               " Too many excluded regions ", line_number_text(jline)});
      return;
    }
    if (pc.res(d) != 0) {
      // The reader reports through resolution_file_error, so the flag is cleared before the call;
      // one left from an earlier file would otherwise look like a failure of this one.
      resolution_file_error = false;
      if (resolution_file_reader == nullptr) {
        reader_error_at_line(100, " No reader of resolution files is available", jline);
        return;
      }
      resolution_file_reader(d);
      if (resolution_file_error) {
        set_reader_message(100, {std::string_view(resolution_file_message)});
        return;
      }
    }
  }

  read_output_flags();
  if (failed()) return;
  // Ppl as the file gives it: a run without a powder pattern clears it.
  const Per_Pattern<std::int32_t> ppl_as_read = pc.ppl;

  // The run's settings for a job without a powder pattern; the editor
  // keeps the user's, which the run sets so again when it reads the file.
  if (std::abs(rc.cry) >= 2 && !editor) {
    // These switches are cleared only after read_output_flags has stored them, since it would
    // otherwise put the values of the file back.
    for (auto* a : {&pc.ppl, &pc.ls1, &pc.ls3, &h.ana, &pc.hkl}) a->fill(0);
    pc.ioc.fill(1);
    rc.mat = 0;
    rc.sho = 0;
    if (rc.cry == 4) {
      rc.nph = 1;
      // j refers to the stored job of pattern 1, so it is changed in place: 0 becomes 2, 1 becomes
      // 3 and 4 becomes -4. Other values stay.
      int& j = pc.job(1);
      if (j == 0) {
        j = 2;
      } else if (j == 1) {
        j = 3;
      } else if (j == 4) {
        j = -4;
      }
    }
  }
  // These settings hold for the editor too and do not depend on Cry. Of Rpa only 0 and -1 are
  // turned into -2; other values are kept.
  if (screen_state.run_mode == 1) {
    if (rc.rpa == 0 || rc.rpa == -1) rc.rpa = -2;
    h.sym = 0;
    rc.pcr = 1;
    rc.sho = 1;
    for (auto* a : {&pc.ipr, &pc.ppl, &pc.ls1, &pc.ls3, &pc.hkl, &pc.fou, &h.ana}) a->fill(0);
    pc.ioc.fill(1);
    rc.mat = 0;
  }

  // The remaining sections are read one after another from the same unit, each starting where the
  // one before stopped, so the order of these calls is the order of the file and cannot be changed
  // freely.
  read_wavelength_lines();
  if (failed()) return;
  read_cycle_range_lines();
  if (failed()) return;
  read_background_points_and_regions();
  if (failed()) return;
  read_scattering_entries();
  if (failed()) return;

  read_patterns_and_phases();
  if (failed()) return;

  // The constraints are applied only once the patterns and phases have been read without failure.
  if (!editor) symmetry_constraints();
  read_plot_range_lines();
  if (failed()) return;
  // The check gets Ppl as read because pc.ppl may have been cleared meanwhile: a file with Ppl 2
  // has 0 there in run mode 1, yet its lines are still laid out for 2. A failure here needs no
  // further check, as the status stays for the caller.
  refuse_lines_after_end(ppl_as_read);
}

}  // namespace

// The window's run reads the file as any other run does: its live plot of
// each cycle is the window's own setting (screen_state), not the file's Ls2.
void read_control_file(std::optional<int> /*run_option*/) {
  // A status left by an earlier reading would make the first failed() stop this one, so both
  // status and message are cleared first. After the call the status is 0 on success, and otherwise
  // the message holds the reason.
  su::findfmt_status = 0;
  su::findfmt_message = {};
  read_sections();
  // read_sections can return from any section, so the echo listing is closed here, after success
  // and failure alike.
  close_echo();
}

}  // namespace tessaro
