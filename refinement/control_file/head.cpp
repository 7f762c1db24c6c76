// The head of the control file: Job lines of both layouts, WGHT lines,
// data-file, resolution-file and .spr name lines, output flags; and their
// writing, with the title, the Chi2 comment and the NPATT/W_PAT lines.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "library/math/string_utilities.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/units.h"
#include "refinement/control_file/control_file.h"
#include "refinement/state/global_state.h"

namespace tessaro {

namespace su = klvr_string_utilities;

namespace {

// Moves the head of the control file between its text and the shared state, in a single-pattern
// and a multi-pattern layout. The job lines have to be read first, because their codes decide
// which later lines are expected: Iwg = 3 brings WGHT lines, a non-zero Res a resolution-file
// name. The readers return nothing; a failure shows in findfmt_status, and the loops over patterns
// stop at it. The writer puts the values out in the order in which the readers list them, so the
// two must change together. The array below keeps the line number of each pattern's job line for
// error messages.
Per_Pattern<int> job_lines{};

bool failed() { return su::findfmt_status != 0; }

// Works from the stored Job and Ilo, so it has to run after the pattern's job line is read. Either
// code is enough: Job 0 with Ilo -2 sets the flag, Job 0 with Ilo 0 clears it.
void set_job_ilo_flag(int d) {
  const int job = pattern_control.job(d);
  const int ilo = pattern_control.ilo(d);
  control_file_head.job_ilo_flag(d) = job == 1 || job == 3 || ilo == 3 || ilo == -2;
}

}  // namespace

// An empty result means that the pair is accepted. The text has no closing full stop because
// check_job_codes appends ". Pattern: " and the number.
std::string npr_refusal(int npr, int uni) {
  const bool tof_shape = npr == 9 || npr == 10 || npr == 13;
  if (uni == 0 && tof_shape)
    return " The time-of-flight profile function Npr " + rt::fmt("(i0)", npr) +
           " cannot shape a constant-wavelength pattern";
  return {};
}

namespace {

// The codes of a pattern's job line that size or select what follows.
bool check_job_codes(int d) {
  const int nsc = pattern_control.nsc(d);
  // The sign is ignored here: -16 and 16 pass, -17 and 17 are refused.
  if (std::abs(nsc) > 16) {
    set_reader_message(100, {"   Number of additional scattering factors: " + rt::fmt("(i6)", nsc),
                             "  Maximum number (absolute value) per pattern: " + rt::fmt("(i6)", 16),
                             " Too many additional scattering factors ",
                             " => Please check your input file at line: " + rt::fmt("(i6)", job_lines(d)) + " !"});
    return false;
  }
  if (pattern_control.npr(d) < 0 || pattern_control.npr(d) > 13) {
    reader_error_at_line(100, " Unknown profile function Npr (0 to 13):" + rt::fmt("(i0)", pattern_control.npr(d)),
                         job_lines(d));
    return false;
  }
  if (const std::string refusal = npr_refusal(pattern_control.npr(d), pattern_control.uni(d)); !refusal.empty()) {
    reader_error_at_line(100, refusal + ". Pattern: " + rt::fmt("(i0)", d), job_lines(d));
    return false;
  }
  return true;
}

// Lines whose first character (after left-adjustment) is "!" are skipped;
// the first other line is returned. Counts every line read.
int read_name_line(std::string& line, int len) {
  for (;;) {
    // A failed read returns before the line is counted, which is why the callers report
    // findfmt_line_count + 1 as the place of the error.
    const int ios = read_raw_line(line, len, true);
    if (ios != 0) return ios;
    su::inc_linenum(1);
    line = rt::adjustl(line);
    // Only "!" is skipped. A blank line ends the loop as well and is handed back as the name.
    if (line[0] != '!') return 0;
  }
}

std::string at_line(int line) { return " => Please check your input file at line: " + rt::fmt("(i6)", line) + " !"; }

// The phase count of the Nph line against the phases the program holds.
bool check_phase_count(int line) {
  const int nph = run_control.nph;
  // Both ends are accepted: Nph may be 0 and may equal limits::npht.
  if (nph >= 0 && nph <= limits::npht) return true;
  set_reader_message(100, {"          Number of phases: " + rt::fmt("(i12)", nph),
                           "  Maximum number of phases: " + rt::fmt("(i6)", limits::npht),
                           " Wrong number of phases Nph", at_line(line)});
  return false;
}

// Reads ahead through raw records and counts the consumed ones in a local counter, which is added
// to the shared line count on leaving. In the single-pattern layout the scan goes on after a WGHT
// line, so a later one replaces the weights of an earlier one. With no WGHT line the stored
// weights stay as they were.
void read_weighting_of(int d) {
  auto& h = control_file_head;
  std::string line;
  int counted = 0;
  for (;;) {
    std::string rec;
    const int ios = rt::read_record(control_unit, rec);
    if (ios == rt::iostat_end) break;  // the next section reports the end of the file
    if (ios != 0) {
      // The lines consumed so far enter the count first, so that the count plus 1 is the line that
      // failed.
      su::inc_linenum(counted);
      // Taking the absolute value keeps the code below -100 whatever the sign of ios: both 5 and
      // -5 give -105.
      set_reader_message(-100 - std::abs(ios), {" Read error where WGHT lines may stand" + rt::fmt("(i6)", ios),
                                                at_line(su::findfmt_line_count + 1)});
      return;
    }
    line = rt::ftext(132, rec);
    if (line[0] == '!') {
      counted += 1;
      continue;
    }
    // The line is not left-adjusted, so the keyword has to start in the first column, in one of
    // these three spellings. Anything else ends the scan.
    const std::string head = line.substr(0, 4);
    if (head == "WGHT" || head == "Wght" || head == "wght") {
      counted += 1;
      std::array<float, 6> w{};
      std::string word = rt::ftext(6);
      rt::InList values;
      for (float& x : w) values.add(&x);
      rt::InList items = values;
      items.add(&word);
      const std::string fields(rt::sub(line, 5, 132));
      // Six numbers, then the word; a line without the word keeps its
      // numbers fixed. A value that is no finite number is refused at its
      // line, as every number of the control file is: the user's weights
      // are never replaced by others.
      const bool with_word = rt::list_read(fields, items) == 0;
      if ((!with_word && rt::list_read(fields, values) != 0) || !rt::all_finite(values)) {
        // The local counter already includes the WGHT line itself, so this message uses the line
        // count without adding 1.
        su::inc_linenum(counted);
        reader_error_at_line(100, " Error reading the WGHT line: six numbers and refine or fixed are expected",
                             su::findfmt_line_count);
        return;
      }
      h.weighting(d) = w;
      // A missing word gives false, and so does a word that does not match "refine".
      h.weighting_refine(d) = with_word && rt::eq_padded(word, "refine");
      // In the multi-pattern layout each pattern takes its own line, as
      // the writer writes them one after the other.
      if (!h.single_pattern_layout) break;
      continue;
    }
    // This line belongs to the next section. It is put back and left out of the count, so the next
    // reader meets it and counts it itself.
    rt::backspace_unit(control_unit);
    break;
  }
  su::inc_linenum(counted);
}

void write_rec(int unit, std::string_view s) { write_pcr_record(unit, s); }

std::string cut(std::string_view s) { return std::string(rt::trim(s)); }

}  // namespace

// ---------------------------------------------------------------------------
// Written lines
// ---------------------------------------------------------------------------

Pcr_Line& Pcr_Line::text(std::string_view s) {
  s_ += s;
  return *this;
}

// A negative count adds nothing; without the clamp the conversion to an unsigned size would ask
// for a huge string.
Pcr_Line& Pcr_Line::blanks(int n) {
  s_.append(static_cast<std::size_t>(std::max(0, n)), ' ');
  return *this;
}

// Keeps at least one blank before the number, so that neighbouring values stay apart when the line
// is read back. With width 4, 12 gives "  12", while 1234 fills the field and 12345 overflows it;
// both are then written in their natural width after one blank, and the line grows.
Pcr_Line& Pcr_Line::i(int width, int value) {
  std::string t = rt::fmt("(i" + std::to_string(width) + ")", value);
  if (t.empty() || t[0] != ' ') t = " " + rt::fmt("(i0)", value);
  s_ += t;
  return *this;
}

namespace {
// Widens the field one column at a time until the number fits with a blank in front, keeping the
// decimals. 1234.5 with width 6 and 3 decimals overflows at 6 and 7, has no blank at 8 and is
// taken at 9 as " 1234.500".
std::string widened(char kind, int width, int decimals, float value) {
  std::string t;
  for (int w = width; w <= width + 48; ++w) {
    t = rt::fmt(std::string("(") + kind + std::to_string(w) + "." + std::to_string(decimals) + ")", value);
    if (!t.empty() && t[0] == ' ' && t.find('*') == std::string::npos) return t;
  }
  // Reached when no width up to 48 columns beyond the requested one passed; the last attempt is
  // returned behind a blank.
  return " " + t;
}
}  // namespace

Pcr_Line& Pcr_Line::f(int width, int decimals, float value) {
  s_ += widened('f', width, decimals, value);
  return *this;
}

Pcr_Line& Pcr_Line::g(int width, int decimals, float value) {
  s_ += widened('g', width, decimals, value);
  return *this;
}

// Two columns hold -9 to 99. A value such as -10 turns into asterisks there and is written in its
// natural width instead, giving " -10".
std::string vek_field(int vek) {
  const std::string t = rt::fmt("(i2)", vek);
  return " " + (t.find('*') == std::string::npos ? t : rt::fmt("(i0)", vek));
}

// Only records for the control file being written are checked; other units go straight out. A
// pcr_output_unit of 0 switches the check off, even for unit 0.
void write_pcr_record(int unit, std::string_view record) {
  if (unit == pcr_output_unit && pcr_output_unit != 0) check_written_record(record);
  rt::write_record(unit, record);
}

// Gives 0 for a pattern whose job line has not been read, since read_job_lines clears the numbers
// first.
int job_line_of_pattern(int d) { return job_lines(d); }

// ---------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------

void read_job_lines() {
  auto& rc = run_control;
  auto& pc = pattern_control;
  auto& h = control_file_head;
  job_lines.fill(0);
  // Opt and Aut go through locals because the file can only switch them on: a 1 sets the option,
  // and any other value leaves an earlier setting untouched.
  std::int32_t opt = 0, aut = 0;
  if (h.single_pattern_layout) {
    if (!read_fields("iiiiiiiiiiiiiiiiiii",
                     rt::InList(&pc.job(1), &pc.npr(1), &rc.nph, &pc.nba(1), &pc.nex(1), &pc.nsc(1), &pc.nor(1),
                                &rc.dum, &pc.iwg(1), &pc.ilo(1), &rc.ias, &pc.res(1), &pc.ste(1), &rc.nre, &rc.cry,
                                &pc.uni(1), &pc.cor(1), &opt, &aut)))
      return;
    // Stored before the checks, whose messages name this line.
    job_lines(1) = su::findfmt_line_count;
    if (!check_phase_count(job_lines(1))) return;
    if (opt == 1) rc.opt = 1;
    if (aut == 1) rc.aut = true;
    if (pc.uni(1) == 10 && rc.cry == 0) rc.cry = 1;
    set_job_ilo_flag(1);
    check_job_codes(1);
    return;
  }
  if (!read_fields("iiiiiii", rt::InList(&rc.nph, &rc.dum, &rc.ias, &rc.nre, &rc.cry, &opt, &aut))) return;
  // Nph stands on the general line in this layout, before any job line, so the current line count
  // is passed.
  if (!check_phase_count(su::findfmt_line_count)) return;
  if (opt == 1) rc.opt = 1;
  if (aut == 1) rc.aut = true;
  for (int d = 1; d <= run_dimensions.npatt; ++d) {
    std::int32_t int_value = 0;
    if (!read_fields("iiiiiiiiiiiiii",
                     rt::InList(&pc.job(d), &pc.npr(d), &pc.nba(d), &pc.nex(d), &pc.nsc(d), &pc.nor(d), &pc.iwg(d),
                                &pc.ilo(d), &pc.res(d), &pc.ste(d), &pc.uni(d), &pc.cor(d), &pc.anm(d), &int_value)))
      return;
    job_lines(d) = su::findfmt_line_count;
    // Only zero or non-zero is kept, so an Int of 5 is written back as 1.
    h.int_flag(d) = int_value != 0;
    set_job_ilo_flag(d);
    if (!check_job_codes(d)) return;
  }
}

void read_weighting_lines() {
  const auto& pc = pattern_control;
  if (control_file_head.single_pattern_layout) {
    if (pc.iwg(1) == 3) read_weighting_of(1);
    return;
  }
  for (int d = 1; d <= run_dimensions.npatt; ++d) {
    // A pattern with another Iwg has no WGHT line; looking for one would take the line of a later
    // pattern.
    if (pc.iwg(d) != 3) continue;
    read_weighting_of(d);
    if (failed()) return;
  }
}

// Takes one name line per pattern, splits it into name and extension and stops at the first file
// that does not exist.
void read_data_file_names() {
  auto& id = run_identity;
  for (int d = 1; d <= run_dimensions.npatt; ++d) {
    std::string line;
    if (read_name_line(line, 132) != 0) {
      reader_error_at_line(
          100, " End of file or read error where the data-file name of pattern" + rt::fmt("(i3)", d) + " is expected",
          su::findfmt_line_count + 1);
      return;
    }
    // A series gives pattern 1 its file; every other pattern keeps the
    // file its line names.
    if (screen_state.run_mode == 1 && d == 1) continue;
    id.data_file_ext(d) = rt::ftext(6);
    // The first dot divides the line. For "sample.xy" it is at position 7: columns 1 to 6 become
    // the name, and up to six characters from the dot on, here ".xy", the extension.
    const int dot = rt::index(line, ".");
    if (dot > 0) {
      id.data_file_ext(d) = rt::ftext(6, rt::sub(line, dot, dot + 5));
      id.data_file_name(d) = rt::ftext(512, rt::sub(line, 1, dot - 1));
    } else {
      id.data_file_name(d) = rt::ftext(512, rt::trim(line));
      id.data_file_ext(d) = rt::ftext(6, ".dat");
      // Without an extension .dat is preferred, and .int is assumed when there is no .dat file. If
      // neither exists, the message below names the .int file.
      if (!rt::file_exists(cut(id.data_file_name(d)) + ".dat")) id.data_file_ext(d) = rt::ftext(6, ".int");
    }
    const std::string full = cut(id.data_file_name(d)) + cut(id.data_file_ext(d));
    if (!rt::file_exists(full)) {
      set_reader_message(100, {" The data file: " + full + " does not exist! -> Pattern#" + rt::fmt("(i3)", d),
                               at_line(su::findfmt_line_count)});
      return;
    }
  }
}

void read_resolution_file_names() {
  auto& id = run_identity;
  for (int d = 1; d <= run_dimensions.npatt; ++d) {
    // A pattern with Res = 0 has no name line, and write_head_lines writes none for it.
    if (pattern_control.res(d) == 0) continue;
    std::string line;
    if (read_name_line(line, 512) != 0) {
      set_reader_message(100, {" Error reading the name of resolution file of pattern " + rt::fmt("(i3)", d),
                               at_line(su::findfmt_line_count + 1)});
      return;
    }
    id.resolution_file_name(d) = line;
    if (!rt::file_exists(rt::trim(line))) {
      set_reader_message(100, {" The IRF file: " + cut(line) + " does not exist! -> Pattern#" + rt::fmt("(i3)", d),
                               at_line(su::findfmt_line_count)});
      return;
    }
  }
}

namespace {

// Ipr = -2 takes the name from a line of its own, and Ipr = -1 takes the file code without reading
// anything. Other values leave the stored name alone.
void read_spr_name(int d) {
  auto& h = control_file_head;
  const int ipr = pattern_control.ipr(d);
  if (ipr == -2) {
    std::string line;
    if (read_name_line(line, 512) != 0) {
      set_reader_message(100, {" Error reading the name of *.spr file of pattern " + rt::fmt("(i3)", d),
                               at_line(su::findfmt_line_count + 1)});
      return;
    }
    h.spr_file_name(d) = line;
  } else if (ipr == -1) {
    h.spr_file_name(d) = h.single_pattern_layout ? rt::adjustl(run_identity.file_code) : run_identity.file_code;
  }
}

// The weights as the W_PAT line writes them (thousandths). Reading
// normalises them again over the patterns in use, so the written weights of
// those patterns are made to add up to exactly 1: the rounding remainder
// goes to the largest of them. Written weights then read back unchanged.
Per_Pattern<float> written_weights(int npatt) {
  const auto& h = control_file_head;
  Per_Pattern<float> out{};
  long sum = 0;
  int largest = 0;
  Per_Pattern<long> k{};
  for (int d = 1; d <= npatt; ++d) {
    k(d) = std::lround(static_cast<double>(h.w_pat(d)) * 1000.0);
    // An excluded pattern still gets its rounded weight written, but it neither counts in the sum
    // nor receives the remainder.
    if (h.pattern_use_flag(d) == 0) continue;
    sum += k(d);
    // The strict comparison keeps the first of equal weights. Three weights of 1/3 round to 333
    // each and sum to 999, so pattern 1 takes the missing 1 and the line reads 0.334, 0.333,
    // 0.333.
    if (largest == 0 || k(d) > k(largest)) largest = d;
  }
  // Only a remainder that rounding explains is moved; weights that do not
  // add up to 1 (pattern 1 alone kept by Cry) are written as they are.
  const long rest = 1000 - sum;
  // Rounding moves each weight by at most half a thousandth, so a remainder above npatt has
  // another cause: a single used weight of 0.5 leaves 500 and stays 0.500. The last condition
  // keeps the adjusted weight positive.
  if (largest != 0 && rest != 0 && std::labs(rest) <= npatt && k(largest) + rest > 0) k(largest) += rest;
  for (int d = 1; d <= npatt; ++d) out(d) = static_cast<float>(static_cast<double>(k(d)) / 1000.0);
  return out;
}

}  // namespace

void read_output_flags() {
  auto& rc = run_control;
  auto& pc = pattern_control;
  auto& h = control_file_head;
  if (h.single_pattern_layout) {
    if (!read_fields("iiiiiiiiiiiiiiiii", rt::InList(&pc.ipr(1), &pc.ppl(1), &pc.ioc(1), &rc.mat, &rc.pcr, &pc.ls1(1),
                                                     &pc.ls2(1), &pc.ls3(1), &rc.nli, &pc.prf(1), &h.ins(1), &rc.rpa,
                                                     &h.sym, &pc.hkl(1), &pc.fou(1), &rc.sho, &h.ana(1))))
      return;
    // A pattern with a resolution file does not keep Ioc at 0; the raised value is also what gets
    // written back.
    if (pc.res(1) != 0 && pc.ioc(1) == 0) pc.ioc(1) = 1;
    read_spr_name(1);
    return;
  }
  if (!read_fields("iiiiii", rt::InList(&rc.mat, &rc.pcr, &rc.nli, &rc.rpa, &h.sym, &rc.sho))) return;
  for (int d = 1; d <= run_dimensions.npatt; ++d) {
    if (!read_fields("iiiiiiiiiii", rt::InList(&pc.ipr(d), &pc.ppl(d), &pc.ioc(d), &pc.ls1(d), &pc.ls2(d), &pc.ls3(d),
                                               &pc.prf(d), &h.ins(d), &pc.hkl(d), &pc.fou(d), &h.ana(d))))
      return;
    if (pc.res(d) != 0 && pc.ioc(d) == 0) pc.ioc(d) = 1;
    // The .spr name line directly follows the flags of its pattern, so it has to be consumed
    // before the flags of the next pattern are read.
    read_spr_name(d);
    if (failed()) return;
  }
}

// ---------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------

std::string written_data_file_name(int d) {
  const auto& id = run_identity;
  const std::string name = cut(id.data_file_name(d));
  std::string ext = cut(id.data_file_ext(d));
  // A name read without extension (single-pattern layout) is written
  // with the one the reader would give it, so that it reads back alike.
  if (ext.empty()) ext = rt::file_exists(name + ".dat") || !rt::file_exists(name + ".int") ? ".dat" : ".int";
  return name + ext;
}

// Writes from the shared state, changing only local copies of Opt, Aut and Rpa. Each list of
// values below must keep the order of the matching read_fields call, since the columns carry no
// names that a reader could check.
void write_head_lines(int unit) {
  const auto& rc = run_control;
  const auto& pc = pattern_control;
  const auto& h = control_file_head;
  const auto& id = run_identity;
  const int npatt = run_dimensions.npatt;
  const bool editor = control_file_editor_mode;

  write_rec(unit, rt::trim(h.title));
  if (h.global_chi2 > 0.0f) write_rec(unit, Pcr_Line().text(chi2_comment_text).g(14, 4, h.global_chi2).str());

  const int opt = rc.opt == 1 ? 1 : 0;
  // A non-negative aut_to_write takes precedence over the flag of the run; a negative one means
  // that the run's own flag is written.
  const int aut = aut_to_write >= 0 ? aut_to_write : (rc.aut ? 1 : 0);
  // Rpa = -3 goes into the file as -2, in both layouts, while rc.rpa itself stays unchanged.
  const int rpa = rc.rpa == -3 ? -2 : rc.rpa;

  // Produces the form that read_weighting_of expects: the keyword in the first column, six
  // numbers, then the word that sets weighting_refine.
  auto wght_line = [&](int d) {
    Pcr_Line l;
    l.text("WGHT ");
    for (float w : h.weighting(d)) l.f(9, 4, w);
    l.text(h.weighting_refine(d) ? "  refine" : "  fixed");
    write_rec(unit, l.str());
  };

  if (h.single_pattern_layout) {
    // In this layout the data-file name appears only in this comment line; no separate name line
    // is written.
    write_rec(unit, "! Files => DAT-file: " + cut(id.data_file_name(1)) + cut(id.data_file_ext(1)) +
                        ",  PCR-file: " + cut(id.file_code));
    write_rec(unit, "!Job Npr Nph Nba Nex Nsc Nor Dum Iwg Ilo Ias Res Ste Nre Cry Uni Cor Opt Aut");
    Pcr_Line l;
    for (int v : {pc.job(1), pc.npr(1), rc.nph, signed_nba(1), pc.nex(1), pc.nsc(1), pc.nor(1), rc.dum, pc.iwg(1),
                  pc.ilo(1), rc.ias, pc.res(1), pc.ste(1), rc.nre, rc.cry, pc.uni(1), pc.cor(1), opt, aut})
      l.i(4, v);
    write_rec(unit, l.str());
    // Editor mode leaves the WGHT line out even when Iwg is 3, as it does in the other layout.
    if (pc.iwg(1) == 3 && !editor) wght_line(1);
    write_rec(unit, "!");
  } else {
    Pcr_Line n;
    n.text("NPATT  ").i(5, npatt).blanks(6);
    for (int d = 1; d <= npatt; ++d) n.i(2, h.pattern_use_flag(d));
    write_rec(unit, std::string(rt::trim(n.str())) + " <- Flags for patterns (1:refined, 0: excluded)");
    Pcr_Line w;
    w.text("W_PAT  ");
    // The weights are adjusted as a set before the first is written, because the remainder can go
    // to any pattern in use.
    const Per_Pattern<float> weights = written_weights(npatt);
    for (int d = 1; d <= npatt; ++d) w.f(6, 3, weights(d));
    write_rec(unit, w.str());
    write_rec(unit, "!Nph Dum Ias Nre Cry Opt Aut");
    Pcr_Line g;
    for (int v : {rc.nph, rc.dum, rc.ias, rc.nre, rc.cry, opt, aut}) g.i(4, v);
    write_rec(unit, g.str());
    write_rec(unit, "!Job Npr Nba Nex Nsc Nor Iwg Ilo Res Ste Uni Cor Anm Int");
    for (int d = 1; d <= npatt; ++d) {
      Pcr_Line l;
      for (int v : {pc.job(d), pc.npr(d), signed_nba(d), pc.nex(d), pc.nsc(d), pc.nor(d), pc.iwg(d), pc.ilo(d),
                    pc.res(d), pc.ste(d), pc.uni(d), pc.cor(d), pc.anm(d), h.int_flag(d) ? 1 : 0})
        l.i(4, v);
      l.text("  !-> Patt#:").i(2, d);
      write_rec(unit, l.str());
    }
    write_rec(unit, "!");
    if (!editor)
      for (int d = 1; d <= npatt; ++d)
        if (pc.iwg(d) == 3) wght_line(d);
    write_rec(unit, "!File names of data(patterns) files");
    for (int d = 1; d <= npatt; ++d) write_rec(unit, written_data_file_name(d));
    write_rec(unit, "!");
  }

  for (int d = 1; d <= npatt; ++d) {
    if (pc.res(d) == 0) continue;
    write_rec(unit, Pcr_Line().text("!  Resolution file for Pattern# ").i(3, d).str());
    write_rec(unit, rt::trim(id.resolution_file_name(d)));
  }

  if (h.single_pattern_layout) {
    write_rec(unit, "!Ipr Ppl Ioc Mat Pcr Ls1 Ls2 Ls3 NLI Prf Ins Rpa Sym Hkl Fou Sho Ana");
    Pcr_Line l;
    for (int v : {pc.ipr(1), pc.ppl(1), pc.ioc(1), rc.mat, rc.pcr, pc.ls1(1), pc.ls2(1), pc.ls3(1), rc.nli, pc.prf(1),
                  h.ins(1), rpa, h.sym, pc.hkl(1), pc.fou(1), rc.sho, h.ana(1)})
      l.i(4, v);
    write_rec(unit, l.str());
    // Only Ipr = -2 is followed by a name line. For -1 the reader derives the name from the file
    // code, so a line here would be taken for the next section.
    if (pc.ipr(1) == -2) {
      write_rec(unit, "!  File name (or filecode) of the *.spr file containing profile points information");
      write_rec(unit, rt::trim(h.spr_file_name(1)));
    }
  } else {
    write_rec(unit, "!Mat Pcr NLI Rpa Sym Sho");
    Pcr_Line g;
    for (int v : {rc.mat, rc.pcr, rc.nli, rpa, h.sym, rc.sho}) g.i(4, v);
    write_rec(unit, g.str());
    write_rec(unit, "!Ipr Ppl Ioc Ls1 Ls2 Ls3 Prf Ins Hkl Fou Ana");
    for (int d = 1; d <= npatt; ++d) {
      Pcr_Line l;
      for (int v : {pc.ipr(d), pc.ppl(d), pc.ioc(d), pc.ls1(d), pc.ls2(d), pc.ls3(d), pc.prf(d), h.ins(d), pc.hkl(d),
                    pc.fou(d), h.ana(d)})
        l.i(4, v);
      l.text("  !-> Patt#:").i(2, d);
      write_rec(unit, l.str());
      // Written inside the loop, directly after the flags of the pattern, where read_output_flags
      // looks for it.
      if (pc.ipr(d) == -2) {
        write_rec(unit, "!  File name of the *.spr file containing profile points information");
        write_rec(unit, rt::trim(h.spr_file_name(d)));
      }
    }
  }
  write_rec(unit, "!");
}

}  // namespace tessaro
