// The head of a phase block: the phase name, the COMMANDS block, the
// control lines (both layouts, the More and bond-valence lines); the phase
// loop of the writer and the installation of the phase sections.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "library/math/string_utilities.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "library/tables/scattering_tables.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/units.h"
#include "refinement/control_file/control_file.h"
#include "refinement/control_file/phase_internal.h"
#include "refinement/control_file/phase_sections.h"
#include "refinement/refinable_families.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_state.h"

namespace tessaro {

namespace su = klvr_string_utilities;
namespace cs = klvr_crystallographic_symmetry;

// A modulated phase (|Jbt| 15) carries its moments by magnetic matrices
// beside its displacement matrices: its count line has no room for basis
// functions, nor its kernels a use.
std::string symmetry_form_refusal(int jbt, int isy) {
  // The absolute value makes Jbt -15 refused as well as 15. An empty result means that the pair is
  // accepted, which is what symmetry_form_fits tests.
  if (std::abs(jbt) != 15 || isy != -2) return {};
  return "Basis functions (Isy -2) cannot give the moments of a modulated phase (Jbt 15): use magnetic operators";
}

namespace phase_io {

// Shifting left and raising the case lets the keyword tests compare from the first character,
// however the line was indented or typed.
std::string upper_adjusted(std::string_view line) { return su::u_case(rt::adjustl(std::string(line))); }

// Puts back a line that was read ahead. An echo unit in use steps back too, so that both units
// stand at the same record when the line is read again.
void step_back() {
  rt::backspace_unit(control_unit);
  const auto& h = control_file_head;
  if (h.pcr_echo && h.echo_unit > 0) rt::backspace_unit(h.echo_unit);
}

// The result is false in every case, so a reader can report the error and leave in one return
// statement.
bool refuse(std::string_view text, int line) {
  reader_error_at_line(100, text, line);
  return false;
}

std::string phase_text(std::string_view text, int p, std::string_view fmt) {
  return std::string(text) + rt::fmt(fmt, p);
}

}  // namespace phase_io

namespace {

using namespace phase_io;
bool failed() { return su::findfmt_status != 0; }
// Both conditions are needed: one pattern without the single_pattern_layout flag is still read and
// written in the layout for several patterns. Reader and writer both ask here, which keeps them on
// the same layout.
bool is_single_layout() { return run_dimensions.npatt == 1 && control_file_head.single_pattern_layout; }
int iabs(int v) { return v < 0 ? -v : v; }

// ---------------------------------------------------------------------------
// COMMANDS
// ---------------------------------------------------------------------------

// CONTENT: pairs of a chemical symbol and a count from column 8. The text is
// scanned as a given line, which neither reads nor counts a file line.
void content_command(int p, const std::string& stored) {
  auto& ps = phase_state;
  // Column 8 is the first one after the seven letters of CONTENT when the keyword starts the line.
  std::string line = rt::ftext(512, rt::sub(stored, 8, 132));
  std::string fmt(512, ' ');
  // The counter and the message are shared with the surrounding reader. If the counter moved here,
  // the later inc_linenum(counted) of read_name_and_commands would count this line a second time.
  const int saved_count = su::findfmt_line_count;
  const auto saved_message = su::findfmt_message;
  su::findfmt(0, line, "2i2i2i2i2i2i2i2i2i2i2i2i2i2i2i2i", fmt);
  su::findfmt_line_count = saved_count;
  // A CONTENT line that cannot be scanned does not stop the reading: the status is cleared, the
  // old message put back and the earlier content left as it was.
  if (su::findfmt_status != 0) {
    su::findfmt_status = 0;
    su::findfmt_message = saved_message;
    return;
  }
  std::array<std::string, phase_limits::content_species> sym;
  std::array<std::int32_t, phase_limits::content_species> cnt{};
  rt::InList items;
  for (std::size_t i = 0; i < sym.size(); ++i) {
    sym[i] = rt::ftext(2);
    items.add(&sym[i]);
    items.add(&cnt[i]);
  }
  if (rt::read_formatted(std::string_view(line), rt::trim(fmt), items) != 0) return;
  // The first zero count ends the list, so counts 2, 4, 0, 3 give n = 2 and the fourth pair is
  // dropped.
  int n = 0;
  while (n < phase_limits::content_species && cnt[static_cast<std::size_t>(n)] != 0) ++n;
  // The tables are emptied only after a successful read. They are not held per phase, so the
  // CONTENT line of a later phase replaces that of an earlier one; only content_given is kept for
  // each phase.
  ps.content_symbol = {};
  ps.content_count = {};
  ps.content_z = {};
  for (int i = 0; i < n; ++i) {
    const auto k = static_cast<std::size_t>(i);
    std::string s = rt::ftext(2);
    std::int32_t z = 0;
    klvr_scattering_tables::elem_symbol_from_label(sym[k], s, &z);
    ps.content_symbol[k] = s;
    ps.content_count[k] = cnt[k];
    ps.content_z[k] = z;
  }
  ps.n_content = n;
  ps.content_given(p) = true;
}

// One MAGDOM or MAGDOMT line of phase p into domain record rec (1 .. 3).
bool magdom_command(int p, int rec, int& n, const std::string& u, int line_no) {
  auto& md = magdom(rec);
  auto& ex = phase_state.magdom_extra[static_cast<std::size_t>(rec - 1)];
  // n is the caller's count of domains in this phase. At the first line the record is reset, so
  // nothing from an earlier read stays in it.
  if (n == 0) {
    md = Magdom_Type{};
    ex = Magdom_Extra{};
  }
  phase_control.magdom_index(p) = rec;
  // Tested before n is raised, so that d below stays inside the arrays of the record.
  if (n == phase_limits::magdom_domains)
    return refuse(phase_text(" Too many magnetic domains (at most 24). Phase: ", p, "(i3)"), line_no);
  n += 1;
  md.count = n;
  const auto d = static_cast<std::size_t>(n - 1);
  // twin belongs to the whole record: one line with TWIN marks all domains of the phase, and
  // write_magdom_line then puts the tag on each of their lines.
  if (rt::index(u, "TWIN") > 0) ex.twin = true;
  const int colon = rt::index(u, ":");
  // MAGDOMT contains MAGDOM, so km is positive for both keywords. The branch below must therefore
  // test kt, and not km, to tell them apart.
  const int kt = rt::index(u, "MAGDOMT");
  const int km = rt::index(u, "MAGDOM");
  const std::string pop_error = phase_text(" Error reading population of magnetic domains. Phase: ", p, "(i3)");
  // The colon separates the operator from the populations and codes; without it neither part can
  // be located.
  if (colon == 0) return refuse(pop_error, line_no);
  cs::Mat3i r;
  float phi = 0.0f;
  // The error state is shared with other users of the symmetry library, so it is cleared first;
  // otherwise an old error would be taken for one in this operator.
  cs::init_err_symm();
  if (kt > 0) {
    // Skips the seven letters of MAGDOMT and one separator: with the keyword in column 1 the
    // operator starts in column 9. It ends before the colon or after 30 characters, whichever
    // comes first, and is empty if the colon follows directly.
    const int from = kt + 8;
    std::string op = from <= colon - 1 ? std::string(rt::sub(u, from, std::min(colon - 1, from + 29))) : std::string();
    cs::Vec3f t;
    cs::read_xsym(op, 1, r, rt::View1<float>(t));
    for (int i = 0; i < 3; ++i) ex.dt[d][static_cast<std::size_t>(i)] = t(i + 1);
    ex.trans = true;
  } else {
    // MAGDOM is one letter shorter, so with the keyword in column 1 the operator starts in column
    // 8.
    const int from = km + 7;
    std::string op = from <= colon - 1 ? std::string(rt::sub(u, from, std::min(colon - 1, from + 29))) : std::string();
    cs::read_msymm(op, r, phi);
    ex.dt[d] = {0.0f, 0.0f, 0.0f};
  }
  if (cs::symm_error) {
    // The message is copied out before init_err_symm resets the error state, which is done so that
    // the next symmetry call does not start with this error.
    const std::string why(rt::trim(cs::symm_error_message));
    cs::init_err_symm();
    return refuse(phase_text(" Wrong operator of a magnetic domain (" + why + "). Phase: ", p, "(i3)"), line_no);
  }
  // The matrix is stored column by column: r(2,3) goes to index 1 + 3 * 2 = 7. Code that reads
  // dmat has to use the same order.
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 3; ++i) ex.dmat[d][static_cast<std::size_t>((i - 1) + 3 * (j - 1))] = r(i, j);
  // phi stays 0 for MAGDOMT, so only a MAGDOM operator with a phase can set this. The flag belongs
  // to the record and is not taken back by a later line.
  if (phi > 0.001f) md.two_components = true;
  const std::string rest(rt::sub(u, colon + 1, static_cast<int>(u.size())));
  // With two components the line gives both populations first and then both codes, not population
  // and code in pairs; write_magdom_line keeps that order.
  const rt::InList items = md.two_components ? rt::InList(&md.pop[d][0], &md.pop[d][1], &md.code[d][0], &md.code[d][1])
                                             : rt::InList(&md.pop[d][0], &md.code[d][0]);
  // A value that reads as a number but is not finite is refused in the same way as unreadable
  // text.
  if (rt::list_read(rest, items) != 0 || first_nonfinite_item(items) != 0) return refuse(pop_error, line_no);
  return true;
}

// The editor computes no agreement: the R_Bragg of a heading line
// ("...Current R_Bragg for Pattern#  1:     3.87") is written back as read.
void keep_r_bragg_as_read(int phase, std::string_view line) {
  // The key must match the heading text that write_name_and_commands produces, or the value would
  // be lost when the editor reads and writes a file.
  constexpr std::string_view key = "Current R_Bragg for Pattern#";
  const std::size_t at = line.find(key);
  if (at == std::string_view::npos) return;
  const std::string rest(line.substr(at + key.size()));
  const std::size_t colon = rest.find(':');
  // The pattern number stands between the key and this colon, the value after it. In the example
  // above, "  1" gives pattern 1 and the rest gives 3.87. A heading that does not parse is passed
  // over silently, since it is a comment line to the reader.
  if (colon == std::string::npos) return;
  int pattern = 0;
  float value = 0.0f;
  if (rt::list_read(rest.substr(0, colon), rt::InList(&pattern)) != 0) return;
  if (rt::list_read(rest.substr(colon + 1), rt::InList(&value)) != 0 || !std::isfinite(value)) return;
  // The pattern number comes from free text, so its range is checked before it is used as an
  // index.
  if (pattern >= 1 && pattern <= limits::npatt) phase_pattern_state.r_bragg(phase)(pattern) = value;
}

// Reads the phase name and the COMMANDS block of phase p.
bool read_name_and_commands(int p) {
  auto& pc = phase_control;
  auto& ps = phase_state;
  // Cleared first, so that a phase without MAGDOM lines does not keep an index from an earlier
  // read.
  pc.magdom_index(p) = 0;
  int rec = 1;
  // Finds the next free domain record. If phases 1 and 3 took records 1 and 2, the last phase with
  // an index is 3, and phase 4 gets record 3.
  for (int q = 1; q < p; ++q)
    if (pc.magdom_index(q) > 0) rec = pc.magdom_index(q) + 1;

  const std::string name_error = phase_text(" Error reading the phase name in PCR file. Phase: ", p, "(i3)");
  std::string line;
  // Raw lines are tallied here and added to the shared line counter by inc_linenum afterwards.
  // Until then the line being read has number findfmt_line_count + counted + 1.
  int counted = 0;
  for (;;) {
    if (read_raw_line(line, 164, true) != 0) return refuse(name_error, su::findfmt_line_count + counted + 1);
    counted += 1;
    // The first line without '!' in column 1 is the phase name, even if it is blank. Here a '!'
    // further right does not make a comment, unlike in the search for COMMANDS below.
    if (line[0] != '!') break;
    if (control_file_editor_mode) keep_r_bragg_as_read(p, line);
  }
  phase_texts.name(p) = line;
  su::inc_linenum(counted);

  const std::string cmd_error = phase_text(" Error reading the command lines of Phase: ", p, "(i3)");
  // Taken after the name lines were added, so base + counted is the number of the line last read
  // in the loops below.
  const int base = su::findfmt_line_count;
  counted = 0;
  int h = 0;
  int n_dom = 0;
  bool block = false;
  for (;;) {
    if (read_raw_line(line, 132, true) != 0) return refuse(cmd_error, base + counted + 1);
    const std::string u = upper_adjusted(line);
    if (u[0] == '!' || u[0] == '#') {
      counted += 1;
      continue;
    }
    if (u.compare(0, 8, "COMMANDS") == 0) {
      counted += 1;
      block = true;
    } else {
      // This line is already the first control line. It goes back unread and uncounted, because
      // read_control_lines will read and count it itself. The comment lines before it stay
      // counted.
      step_back();
    }
    break;
  }
  if (block) {
    for (;;) {
      if (read_raw_line(line, 132, true) != 0) return refuse(cmd_error, base + counted + 1);
      counted += 1;
      const std::string u = upper_adjusted(line);
      // Only the first three letters are compared, so END alone closes the block as well as END
      // COMMANDS.
      if (u.compare(0, 3, "END") == 0) break;
      h += 1;
      // Lines beyond the table are still read up to END and counted in h but not stored. The
      // refusal comes after the loop and can test h against the limit.
      if (h > phase_limits::command_lines) continue;
      phase_texts.command_lines[p - 1][static_cast<std::size_t>(h - 1)] = line;
      // The shared counter still stands at base here, so messages about this line need their own
      // number.
      const int line_no = base + counted;
      // This is not part of the else-if chain below: a line holding CONTENT is also tested for the
      // other keywords.
      if (rt::index(u, "CONTENT") > 0) content_command(p, line);
      int axis = 0;
      for (int c = 0; c < 3 && axis == 0; ++c)
        if (rt::index(u, std::string("LAYER_") + char('A' + c)) > 0) axis = c + 1;
      if (axis > 0) {
        // LAYER_A, LAYER_B and LAYER_C have seven letters, so the order is read from at + 7.
        // "LAYER_B 4" gives axis 2, at = 1, and the order 4 from column 8 on.
        const int at = rt::index(u, std::string("LAYER_") + char('A' + axis - 1));
        ps.layer_axis(p) = axis;
        std::int32_t order = 0;
        if (rt::list_read(rt::sub(u, at + 7, static_cast<int>(u.size())), rt::InList(&order)) != 0)
          return refuse(
              phase_text(" Error reading the order of the supercell in layered structure. Phase: ", p, "(i3)"),
              line_no);
        ps.layer_order(p) = order;
      } else if (rt::index(u, "MAG_MERGE") > 0) {
        ps.mag_merge(p) = true;
      } else if (rt::index(u, "EFF_MOMENT") > 0) {
        ps.eff_moment(p) = true;
      } else if (rt::index(u, "SAVE_MAG_STRF") > 0) {
        ps.save_mag_strf(p) = true;
      } else if (rt::index(u, "MAGDOM") > 0) {
        // When earlier phases have used up the domain records, the line is kept as command text
        // but not interpreted. The writer then finds no record index for the phase and copies the
        // line as it stands.
        if (rec <= phase_limits::magdom_records && !magdom_command(p, rec, n_dom, u, line_no)) return false;
      }
    }
  }
  su::inc_linenum(counted);
  if (h > phase_limits::command_lines)
    return refuse(" Too many command lines for Phase: " + rt::fmt("(i3)", p) + " # limited to: " + rt::fmt("(i3)", 20),
                  su::findfmt_line_count);
  pc.n_command_lines(p) = h;
  return true;
}

// The words of the phase name of a symmetry-mode phase.
bool mode_phase_name_words(int p, int line_no) {
  std::string name(phase_texts.name(p).view());
  // Blanked rather than removed, so that the name keeps its length and the words after it their
  // columns. The comparison is case-sensitive.
  if (const int i = rt::index(name, "VARY xyz"); i > 0) name.replace(static_cast<std::size_t>(i - 1), 8, 8, ' ');
  if (rt::index(name, "FIX xyz") == 0) {
    const int len = rt::len_trim(name);
    // FIX xyz starts in column 32 after a short name, else one blank after the text: a name of 20
    // characters gives 32, one of 40 gives 42.
    const int from = len < 31 ? 32 : len + 2;
    // from + 6 is the column of the last of the seven letters. Without this test the replacement
    // would lengthen the name beyond its field.
    if (from + 6 > static_cast<int>(name.size()))
      return refuse(phase_text(" No room for \"FIX xyz\" in the phase name (164 characters). Phase: ", p, "(i3)"),
                    line_no);
    name.replace(static_cast<std::size_t>(from - 1), 7, "FIX xyz");
  }
  phase_texts.name(p) = name;
  return true;
}

// FILE_HKL commands of a phase with |Jbt| = 3.
void file_hkl_commands(int p) {
  for (int j = 1; j <= phase_control.n_command_lines(p); ++j) {
    const std::string line(phase_texts.command_lines[p - 1][static_cast<std::size_t>(j - 1)].view());
    // The first eight letters decide, so other commands of the phase are passed over.
    if (upper_adjusted(line).compare(0, 8, "FILE_HKL") != 0) continue;
    std::int32_t i = 1;
    // The pattern number may be left out: "FILE_HKL 2 a.hkl" gives pattern 2, while "FILE_HKL
    // a.hkl" fails to read as an integer and falls back to pattern 1.
    if (rt::list_read(rt::sub(line, 9, 132), rt::InList(&i)) != 0) i = 1;
    if (i < 1 || i > limits::npatt) continue;
    const std::string t(rt::trim(line));
    // The file name is the last blank-separated word, so a name containing blanks would be cut to
    // its last part.
    const std::size_t b = t.find_last_of(' ');
    const std::string fname = b == std::string::npos ? t : t.substr(b + 1);
    phase_state.hkl_file[p - 1](i) = rt::ftext(512, fname);
  }
}

// ---------------------------------------------------------------------------
// Control lines
// ---------------------------------------------------------------------------

bool without_atoms(int p, int i, bool single) {
  const int jbt = phase_control.jbt(p);
  // True means refused here, the opposite of the tests named fit or listable. The case is |Jbt| 2
  // with Irf 0 and a pattern job above 1; the job must be known before the call.
  if (iabs(jbt) != 2 || phase_control.irf(p)(i) != 0 || pattern_control.job(i) <= 1) return false;
  const std::string first =
      single ? "  ERROR: You are trying to perform a calculation of intensities without atoms for phase " +
                   rt::fmt("(i2)", p)
             : "  ERROR: You are trying to perform a calculation of intensities without atoms for phase " +
                   rt::fmt("(i2)", p) + " and pattern #" + rt::fmt("(i2)", i);
  set_reader_message(
      100, {first, "  Introduce atoms or, if you have experimental data, just do a Profile Matching refinement!!! "});
  return true;
}

// Counts of the phase line that the tables cannot hold.
bool counts_fit(int p, int third, int line_no) {
  const auto& pc = phase_control;
  // nat(p) has to be stored before this call, because the sum includes the phase itself.
  const int atoms = atoms_before(p + 1);  // the atoms of phases 1 .. p
  if (pc.nat(p) < 0 || atoms > limits::nats)
    return refuse(phase_text(" Wrong number of atoms (all phases together at most 830). Phase: ", p, "(i3)"), line_no);
  if (pc.dis(p) < 0 || pc.dis(p) > limits::nconst || third < 0 || third > limits::nconst)
    return refuse(phase_text(" Wrong number of soft constraints (0 to 500 of each kind). Phase: ", p, "(i3)"), line_no);
  const int nvk = pc.nvk(p);
  // A negative count stands for vectors whose opposites are added as well, so only half the table
  // is available: 48 vectors may be given as they are, but -24 is the lowest negative count.
  if (nvk > limits::n_eq || nvk < -limits::n_eq / 2)
    return refuse(
        phase_text(" Wrong number of propagation vectors (at most 48, or 24 given negative). Phase: ", p, "(i3)"),
        line_no);
  if (pc.furth(p) < 0 || pc.furth(p) > 703)
    return refuse(phase_text(" Wrong number of further parameters Furth (0 to 703). Phase: ", p, "(i3)"), line_no);
  return true;
}

bool symmetry_form_fits(int p, int line_no) {
  // Keeping the rule itself in symmetry_form_refusal, which returns text and reports nothing,
  // leaves this function to add the phase and the line number.
  const std::string why = symmetry_form_refusal(phase_control.jbt(p), phase_control.isy(p));
  if (why.empty()) return true;
  return refuse(phase_text(" " + why + ". Phase: ", p, "(i3)"), line_no);
}

std::string in_pattern(std::string_view what, int p, int i) {
  return std::string(what) + phase_text(" of phase", p, "(i3)") + phase_text(" in pattern", i, "(i3)");
}

// The preferred orientation vector of phase p in pattern i as the listing
// shows it (F8.4 each).
bool orientation_vector_listable(int p, int i, int line_no) {
  const auto& pr = phase_state.pr(p)(i);
  const char* const names[3] = {"Pr1", "Pr2", "Pr3"};
  // The loop stops at the first component that does not fit, so one message is given for the
  // vector.
  for (std::size_t k = 0; k < 3; ++k)
    if (!listed_real_fits(pr[k], 8, 4, in_pattern(names[k], p, i), line_no)) return false;
  return true;
}

// The Brindley factor as the end of the run lists it (F7.4); one below
// 1E-4 is taken as 1.
bool brindley_listable(int p, int i, int line_no) {
  const float b = phase_state.brind(p)(i);
  return b < 1.0e-4f || listed_real_fits(b, 7, 4, in_pattern("The Brindley factor Brind.", p, i), line_no);
}

// The intensity threshold Rmub (a reflection counts when F2 > Rmub sF2) as
// the intensity listing shows it (F4.1).
bool threshold_listable(int p, int i, int line_no) {
  return listed_real_fits(phase_state.rmub(p)(i), 4, 1, in_pattern("The threshold Rmub", p, i), line_no);
}

// ATZ as the end of the run lists it (F16.3).
bool atz_listable(int p, int line_no) {
  return listed_real_fits(phase_state.atz(p), 16, 3, phase_text("ATZ of phase", p, "(i3)"), line_no);
}

bool domains_fit(int p, int line_no) {
  const int n = phase_control.n_domains(p);
  if (n > limits::max_domains)
    return refuse(phase_text(" Too many domains N_Domains (at most 24). Phase: ", p, "(i3)"), line_no);
  return true;
}

// The profile code of the phase in pattern i (0: the pattern's) and its
// count of special reflections, each of which takes three of the parameter
// slots of the phase in the pattern.
bool phase_pattern_codes_fit(int p, int i, int line_no) {
  const int npr = phase_state.npr(p)(i);
  if (npr < 0 || npr > 13)
    return refuse(phase_text(" Unknown profile function Npr (0 to 13):", npr, "(i0)") + phase_text(". Phase: ", p, "(i3)"),
                  line_no);
  // The range test above comes first, so npr_refusal sees only codes from 0 to 13 and judges them
  // against the units of the pattern.
  if (const std::string refusal = npr_refusal(npr, pattern_control.uni(i)); !refusal.empty())
    return refuse(refusal + phase_text(". Phase: ", p, "(i3)") + phase_text(", pattern: ", i, "(i0)"), line_no);
  if (phase_state.nsp_ref(p)(i) < 0)
    return refuse(phase_text(" A negative number of special reflections Nsp_Ref:", phase_state.nsp_ref(p)(i), "(i12)") +
                      phase_text(". Phase: ", p, "(i3)"),
                  line_no);
  // Three slots for each reflection, so the count may be at most a third of mpar; the integer
  // division rounds this down.
  if (phase_state.nsp_ref(p)(i) > limits::mpar / 3)
    return refuse(phase_text(" Too many special reflections Nsp_Ref (at most ", limits::mpar / 3, "(i0)") +
                      phase_text("). Phase: ", p, "(i3)"),
                  line_no);
  return true;
}

bool read_bond_valence_lines(int p) {
  auto& ps = phase_state;
  std::string word = rt::ftext(3);
  if (!read_fields("ff3", rt::InList(&ps.max_dst_dist(p), &ps.max_dst_angles(p), &word))) return false;
  ps.bvs_word(p) = su::u_case(word);
  // The word was raised to capitals just above, so bvs is accepted as well. With any other word
  // the ion counts and names do not follow, and the block ends here.
  if (!rt::eq_padded(ps.bvs_word(p).view(), "BVS")) return true;
  if (!read_fields("iif", rt::InList(&ps.n_cations(p), &ps.n_anions(p), &ps.tolerance(p)))) return false;
  // The counts become loop bounds for arrays of bvs_names entries below, so they are checked
  // before any name line is read.
  if (ps.n_cations(p) < 0 || ps.n_cations(p) > phase_limits::bvs_names || ps.n_anions(p) < 0 ||
      ps.n_anions(p) > phase_limits::bvs_names)
    return refuse(
        phase_text(" Wrong number of cations or anions for the bond-valence calculation (0 to 16). Phase: ", p, "(i3)"),
        su::findfmt_line_count);
  for (int kind = 0; kind < 2; ++kind) {
    auto& names = kind == 0 ? ps.cation_names(p) : ps.anion_names(p);
    const int n = kind == 0 ? ps.n_cations(p) : ps.n_anions(p);
    // No ions of the kind, no line of their names; the empty line that
    // files written before put there is passed over.
    if (n == 0) {
      std::string line;
      if (read_raw_line(line, 512, true) != 0) continue;  // the end: said by the next read
      // A blank line is used up and must be counted by hand, since it was read raw. A line with
      // text belongs to the next reader and goes back uncounted.
      if (rt::len_trim(line) == 0)
        su::inc_linenum(1);
      else
        step_back();
      continue;
    }
    // The names are read into padded strings first and copied to the phase state only after the
    // whole line was read without error.
    std::array<std::string, phase_limits::bvs_names> t;
    rt::InList items;
    for (int i = 0; i < n; ++i) {
      t[static_cast<std::size_t>(i)] = rt::ftext(4);
      items.add(&t[static_cast<std::size_t>(i)]);
    }
    // The format describes the largest case, sixteen names of four characters, while the item list
    // holds just the n names expected.
    if (!read_fields("4444444444444444", items)) return false;
    for (int i = 0; i < n; ++i) names[static_cast<std::size_t>(i)] = t[static_cast<std::size_t>(i)];
  }
  return true;
}

bool read_control_lines(int p) {
  auto& pc = phase_control;
  auto& ps = phase_state;
  const int npatt = run_dimensions.npatt;
  // This column holds Mom or Ang, depending on Jbt. It is kept aside and assigned finally once Jbt
  // has its last value below.
  std::int32_t third = 0;
  if (is_single_layout()) {
    auto& pr = ps.pr(p)(1);
    if (!read_fields("iiifffiiiiifiii", rt::InList(&pc.nat(p), &pc.dis(p), &third, &pr[0], &pr[1], &pr[2], &pc.jbt(p),
                                                   &pc.irf(p)(1), &pc.isy(p), &pc.str(p), &pc.furth(p), &ps.atz(p),
                                                   &pc.nvk(p), &ps.npr(p)(1), &pc.more(p))))
      return false;
    // These tests run directly after the read, while findfmt_line_count still names the line with
    // the values, and before the counts are used further.
    if (!counts_fit(p, third, su::findfmt_line_count) || !symmetry_form_fits(p, su::findfmt_line_count)) return false;
    if (!phase_pattern_codes_fit(p, 1, su::findfmt_line_count)) return false;
    if (!orientation_vector_listable(p, 1, su::findfmt_line_count) || !atz_listable(p, su::findfmt_line_count))
      return false;
    pc.mom(p) = third;
    // without_atoms uses the pattern's job, so the phase simply takes the same one here; the More
    // line below may replace it in the editor.
    pc.job_phase(p)(1) = pattern_control.job(1);
    if (without_atoms(p, 1, true)) return false;
    if (pc.more(p) != 0) {
      std::int32_t jtyp = 0;
      if (!read_fields("iiiiiiffffiiii",
                       rt::InList(&pc.jvi(p), &pc.jdi(p), &pc.hel(p), &pc.sol(p), &ps.mom_more(p), &pc.ter(p),
                                  &ps.brind(p)(1), &ps.rmua(p)(1), &ps.rmub(p)(1), &ps.rmuc(p)(1), &jtyp,
                                  &ps.nsp_ref(p)(1), &ps.ph_shift(p)(1), &pc.n_domains(p))))
        return false;
      if (!domains_fit(p, su::findfmt_line_count)) return false;
      // Called a second time because Nsp_Ref comes only on the More line.
      if (!phase_pattern_codes_fit(p, 1, su::findfmt_line_count)) return false;
      if (!brindley_listable(p, 1, su::findfmt_line_count) || !threshold_listable(p, 1, su::findfmt_line_count))
        return false;
      // domains_present is common to the phases: it is set by one phase with domains and not
      // cleared by those without.
      if (pc.n_domains(p) != 0) phase_state.domains_present = true;
      // The run takes the phase's kind from its pattern; the editor keeps
      // the Jtyp written.
      pc.job_phase(p)(1) = control_file_editor_mode ? jtyp : pattern_control.job(1);
    }
    pc.ph_contr(p)(1) = 1;
  } else {
    if (!read_fields("iiiiiiifii", rt::InList(&pc.nat(p), &pc.dis(p), &third, &pc.jbt(p), &pc.isy(p), &pc.str(p),
                                              &pc.furth(p), &ps.atz(p), &pc.nvk(p), &pc.more(p))))
      return false;
    if (!counts_fit(p, third, su::findfmt_line_count) || !symmetry_form_fits(p, su::findfmt_line_count) ||
        !atz_listable(p, su::findfmt_line_count))
      return false;
    pc.mom(p) = third;
    if (pc.more(p) != 0) {
      if (!read_fields("iiiiiii", rt::InList(&pc.jvi(p), &pc.jdi(p), &pc.hel(p), &pc.sol(p), &ps.mom_more(p),
                                             &pc.ter(p), &pc.n_domains(p))))
        return false;
      if (!domains_fit(p, su::findfmt_line_count)) return false;
      if (pc.n_domains(p) != 0) phase_state.domains_present = true;
    }
    std::array<std::int32_t, 82> contr{};
    rt::InList items;
    for (auto& c : contr) items.add(&c);
    // The line is scanned for 82 flags however many patterns there are, but only the first npatt
    // are checked and stored.
    if (!read_fields(std::string(82, 'i'), items)) return false;
    // A flag: any other value would leave the phase out of one test and in
    // another.
    for (int i = 1; i <= npatt; ++i)
      if (contr[static_cast<std::size_t>(i - 1)] != 0 && contr[static_cast<std::size_t>(i - 1)] != 1)
        return refuse(phase_text(" Contribution of the phase to a pattern must be 0 or 1. Phase: ", p, "(i3)") +
                          phase_text(", pattern: ", i, "(i3)"),
                      su::findfmt_line_count);
    for (int i = 1; i <= npatt; ++i) pc.ph_contr(p)(i) = contr[i - 1];
    for (int i = 1; i <= npatt; ++i) {
      // A pattern to which the phase does not contribute has no lines of its own. The writer skips
      // the same patterns, so both must go by ph_contr.
      if (pc.ph_contr(p)(i) == 0) continue;
      if (!read_fields("iiiii", rt::InList(&pc.irf(p)(i), &ps.npr(p)(i), &pc.job_phase(p)(i), &ps.nsp_ref(p)(i),
                                           &ps.ph_shift(p)(i))))
        return false;
      if (!phase_pattern_codes_fit(p, i, su::findfmt_line_count)) return false;
      if (without_atoms(p, i, false)) return false;
      // The Jtyp in the file has to be read to keep the columns in place, but a run then replaces
      // it with the job of the pattern.
      if (!control_file_editor_mode) pc.job_phase(p)(i) = pattern_control.job(i);
      auto& pr = ps.pr(p)(i);
      if (!read_fields("fffffff", rt::InList(&pr[0], &pr[1], &pr[2], &ps.brind(p)(i), &ps.rmua(p)(i), &ps.rmub(p)(i),
                                             &ps.rmuc(p)(i))))
        return false;
      if (!orientation_vector_listable(p, i, su::findfmt_line_count) ||
          !brindley_listable(p, i, su::findfmt_line_count) || !threshold_listable(p, i, su::findfmt_line_count))
        return false;
    }
  }
  // Kept for the message about the phase name, which is refused only after the control lines are
  // known.
  const int control_line = su::findfmt_line_count;

  // Consequences.
  if (iabs(pc.jbt(p)) == 6 && !mode_phase_name_words(p, control_line)) return false;
  // This must come before jbt is taken, and it changes the stored value: a file with Jbt -1 and
  // Isy -2 is written back with Jbt 1.
  if (pc.isy(p) == -2 && pc.jbt(p) == -1) pc.jbt(p) = 1;
  const int jbt = iabs(pc.jbt(p));
  // |Jbt| 1 and 5 keep the third count as Mom; for the others it moves to Ang. The writer chooses
  // its heading and value by the same rule, so the two must change together.
  if (jbt != 1 && jbt != 5) {
    pc.ang(p) = third;
    pc.mom(p) = 0;
  }
  if (jbt == 3) file_hkl_commands(p);
  const int cry = run_control.cry;
  for (int i = 1; i <= npatt; ++i) {
    // A reference, so the assignments below change the stored Irf, and the later tests in this
    // pass see the new value.
    int& irf = pc.irf(p)(i);
    // A pattern marked in int_flag is treated as integrated intensities whatever Irf was written,
    // and so goes through the first branch below.
    if (control_file_head.int_flag(i)) irf = 4;
    if (iabs(irf) == 4 || cry == 4) {
      integrated_intensities_used = 1;
      if (jbt == 1 && irf == -4) irf = 4;
    } else if (cry != 0) {
      // With cry 1 and Irf 0 the value becomes 4 here without setting integrated_intensities_used.
      // The test of Irf further down then sees the 4, so Sol is cleared and a tiny Rmua becomes 1.
      irf = 4;
    }
    auto& pr = ps.pr(p)(i);
    // A direction of zero length has no meaning, so a vector given as 0 0 0 becomes 0 0 1. The sum
    // of absolute values is tested because components of opposite sign could cancel.
    if (std::abs(pr[0]) + std::abs(pr[1]) + std::abs(pr[2]) < 0.01f) pr[2] = 1.0f;
    // Tests Sol before the next statement may clear it, so the order of the two matters when cry
    // is 4.
    if (pc.sol(p) == 1 && irf == 1) pattern_control.fou(i) = 0;
    if (iabs(irf) == 4 || cry == 4) {
      // Sol belongs to the phase, not to the pattern: once cleared here it is 0 for the patterns
      // that follow too.
      pc.sol(p) = 0;
      // A missing or zero weight would remove the intensities, so it becomes 1. With cry 4 alone,
      // when Irf is not 4 or -4, Rmua stays as given.
      if (iabs(irf) == 4 && ps.rmua(p)(i) < 1.0e-5f) ps.rmua(p)(i) = 1.0f;
    }
    // The factor multiplies, so an omitted or zero value is replaced by the neutral 1.
    if (ps.brind(p)(i) < 1.0e-15f) ps.brind(p)(i) = 1.0f;
    // A phase's Npr 0 is its pattern's shape, its Jtyp 0 its pattern's
    // kind: the editor keeps the 0s.
    if (control_file_editor_mode) continue;
    if (ps.npr(p)(i) == 0) ps.npr(p)(i) = pattern_control.npr(i);
    // The zero is replaced only without a More line; with one, the kind was already settled while
    // reading.
    if (pc.job_phase(p)(i) == 0 && pc.more(p) == 0) pc.job_phase(p)(i) = pattern_control.job(i);
  }
  // One phase with constraints is enough. The flag is cleared once, before the phase loop.
  if (pc.dis(p) != 0 || pc.mom(p) != 0 || pc.ang(p) != 0) soft_constraints_present = true;
  // From here on nvk is a plain count, and the sign survives only in nvk_negative, from which the
  // writer restores it.
  if (pc.nvk(p) < 0) {
    nvk_negative(p) = 'Y';
    pc.nvk(p) = -pc.nvk(p);
  } else {
    nvk_negative(p) = 'N';
  }
  // These lines follow the other control lines, so they must be read last, before the space group
  // is looked for.
  if (pc.more(p) != 0 && (pc.jdi(p) == 3 || pc.jdi(p) == 4)) return read_bond_valence_lines(p);
  return true;
}

// ---------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------

void rec(int unit, std::string_view s) { write_pcr_record(unit, s); }

std::string dashes() { return "!" + std::string(79, '-'); }

// Pr in F4.1 when one decimal gives the value back, else with as many
// decimals as it needs (at most 7), after a blank.
void write_pr(Pcr_Line& l, float v) {
  // Tries the shortest form first and reads it back: 0.5 is written with width 4 and one decimal,
  // while 0.125 fails with one and two decimals and gets width 6 with three.
  for (int d = 1; d <= 7; ++d) {
    const std::string t = rt::fmt("(f0." + std::to_string(d) + ")", v);
    float back = 0.0f;
    if (rt::list_read(t, rt::InList(&back)) == 0 && back == v) {
      l.f(3 + d, d, v);
      return;
    }
  }
  // Reached when even seven decimals do not give the same float back; the value is then written
  // rounded.
  l.f(10, 7, v);
}

void write_magdom_line(int unit, int k, std::string line, int& m) {
  const auto& md = magdom(k);
  const auto& ex = phase_state.magdom_extra[static_cast<std::size_t>(k - 1)];
  const int colon = rt::index(line, ":");
  // A line without a colon is copied and not counted in m, which must stay in step with the
  // domains stored by magdom_command.
  if (colon == 0) {
    rec(unit, rt::trim(line));
    return;
  }
  m += 1;
  const auto d = static_cast<std::size_t>(std::clamp(m, 1, limits::max_domains) - 1);
  // rt::index counts from 1, so this keeps the text up to and including the colon. The numbers
  // after it are replaced by the current populations and codes.
  line = line.substr(0, static_cast<std::size_t>(colon));
  // A TWIN written after the colon was cut off with the old numbers, so the tag is put back from
  // the record. Four blanks are trimmed away at the end.
  const std::string tag = ex.twin ? "TWIN" : "    ";
  Pcr_Line l;
  l.text(line);
  if (md.two_components) {
    l.f(10, 5, md.pop[d][0]).f(10, 5, md.pop[d][1]).f(8, 2, md.code[d][0]).f(8, 2, md.code[d][1]);
  } else {
    l.f(10, 5, md.pop[d][0]).f(8, 2, md.code[d][0]);
  }
  l.blanks(4).text(tag);
  rec(unit, rt::trim(l.str()));
}

void write_name_and_commands(int unit, int p) {
  rec(unit, dashes());
  for (int i = 1; i <= run_dimensions.npatt; ++i) {
    // One heading for each pattern that is in use and to which the phase contributes. The editor
    // reads the R_Bragg back from exactly these lines.
    if (control_file_head.pattern_use_flag(i) == 0 || phase_control.ph_contr(p)(i) == 0) continue;
    rec(unit, rt::fmt("(a,i3,a,i3,a,f8.2)", "!  Data for PHASE number: ", p, "  ==> Current R_Bragg for Pattern#", i,
                      ": ", phase_pattern_state.r_bragg(p)(i)));
  }
  rec(unit, dashes());
  rec(unit, rt::trim(phase_texts.name(p).view()));
  rec(unit, "!");
  const int n = phase_control.n_command_lines(p);
  // Without stored commands no COMMANDS line is written; the reader then takes the next line for
  // the control lines.
  if (n < 1) return;
  const int mk = phase_control.magdom_index(p);
  if (mk >= 1 && mk <= phase_limits::magdom_records) {
    auto& md = magdom(mk);
    if (md.count >= 1) {
      const auto last = static_cast<std::size_t>(std::min(md.count, limits::max_domains) - 1);
      // Zeroes the code of the last population of the last domain: the second one with two
      // components, otherwise the first. The stored record changes too, not just the text written.
      md.code[last][md.two_components ? 1 : 0] = 0.0f;
    }
  }
  rec(unit, "COMMANDS");
  int m = 0;
  for (int j = 1; j <= n; ++j) {
    const std::string line(phase_texts.command_lines[p - 1][static_cast<std::size_t>(j - 1)].view());
    // m runs over the MAGDOM lines in file order, the order in which the reader filled the record.
    if (mk >= 1 && mk <= phase_limits::magdom_records && rt::index(su::u_case(line), "MAGDOM") > 0) {
      write_magdom_line(unit, mk, line, m);
    } else {
      rec(unit, rt::trim(line));
    }
  }
  rec(unit, "END COMMANDS");
}

void write_control_lines(int unit, int p) {
  auto& pc = phase_control;
  auto& ps = phase_state;
  const int jbt = iabs(pc.jbt(p));
  const bool mom_kind = jbt == 1 || jbt == 5;
  const int third = mom_kind ? pc.mom(p) : pc.ang(p);
  // When the opposite vectors were added, nvk holds twice the number given. A file with Nvk -3
  // then has 6 stored; half of that with the sign restored is written as -3 again.
  const int given = phase_state.minus_k_completed(p) ? pc.nvk(p) / 2 : pc.nvk(p);
  const int nvk = nvk_negative(p) == 'Y' ? -given : given;
  if (is_single_layout()) {
    rec(unit, std::string(mom_kind ? "!Nat Dis Mom Pr1 Pr2 Pr3 Jbt" : "!Nat Dis Ang Pr1 Pr2 Pr3 Jbt") +
                  " Irf Isy Str Furth       ATZ    Nvk Npr More");
    Pcr_Line l;
    l.i(4, pc.nat(p)).i(4, pc.dis(p)).i(4, third);
    for (float v : ps.pr(p)(1)) write_pr(l, v);
    l.i(4, pc.jbt(p)).i(4, pc.irf(p)(1)).i(4, pc.isy(p)).i(4, pc.str(p)).i(4, pc.furth(p));
    l.f(15, 3, ps.atz(p)).i(4, nvk).i(4, ps.npr(p)(1)).i(4, pc.more(p));
    rec(unit, l.str());
    rec(unit, "!");
    if (pc.more(p) != 0) {
      rec(unit, "!Jvi Jdi Hel Sol Mom Ter  Brind   RMua    RMub    RMuc   Jtyp  Nsp_Ref Ph_Shift N_Domains");
      Pcr_Line m;
      m.i(4, pc.jvi(p)).i(4, pc.jdi(p)).i(4, pc.hel(p)).i(4, pc.sol(p)).i(4, ps.mom_more(p)).i(4, pc.ter(p));
      m.f(8, 4, ps.brind(p)(1)).f(8, 4, ps.rmua(p)(1)).f(8, 4, ps.rmub(p)(1)).f(8, 4, ps.rmuc(p)(1));
      m.i(5, pc.job_phase(p)(1)).i(7, ps.nsp_ref(p)(1)).i(7, ps.ph_shift(p)(1)).i(7, pc.n_domains(p));
      rec(unit, m.str());
      rec(unit, "!");
    }
  } else {
    rec(unit, mom_kind ? "!Nat Dis Mom Jbt Isy Str Furth        ATZ     Nvk More"
                       : "!Nat Dis Ang Jbt Isy Str Furth        ATZ     Nvk More");
    Pcr_Line l;
    l.i(4, pc.nat(p)).i(4, pc.dis(p)).i(4, third).i(4, pc.jbt(p)).i(4, pc.isy(p)).i(4, pc.str(p)).i(4, pc.furth(p));
    l.f(16, 4, ps.atz(p)).i(4, nvk).i(4, pc.more(p));
    rec(unit, l.str());
    if (pc.more(p) != 0) {
      rec(unit, "!Jvi Jdi Hel Sol Mom Ter  N_Domains");
      Pcr_Line m;
      m.i(4, pc.jvi(p)).i(4, pc.jdi(p)).i(4, pc.hel(p)).i(4, pc.sol(p)).i(4, ps.mom_more(p)).i(4, pc.ter(p));
      m.i(7, pc.n_domains(p));
      rec(unit, m.str());
    }
    const int npatt = run_dimensions.npatt;
    rec(unit, rt::fmt("(a,i3,a)", "!Contributions (0/1) of this phase to the", npatt, " patterns"));
    Pcr_Line c;
    for (int i = 1; i <= npatt; ++i) c.i(2, pc.ph_contr(p)(i));
    rec(unit, c.str());
    for (int i = 1; i <= npatt; ++i) {
      if (pc.ph_contr(p)(i) == 0) continue;
      // Also stored: after writing, Irf is 2 in the state for each contributing pattern of a phase
      // with |Jbt| 2.
      if (jbt == 2) pc.irf(p)(i) = 2;
      rec(unit, rt::fmt("(a,i3)", "!Irf Npr Jtyp  Nsp_Ref Ph_Shift for Pattern#", i));
      Pcr_Line a;
      a.i(4, pc.irf(p)(i)).i(4, ps.npr(p)(i)).i(5, pc.job_phase(p)(i)).i(7, ps.nsp_ref(p)(i)).i(7, ps.ph_shift(p)(i));
      rec(unit, a.str());
      rec(unit, rt::fmt("(a,i3)", "! Pr1    Pr2    Pr3   Brind.   Rmua   Rmub   Rmuc     for Pattern#", i));
      Pcr_Line b;
      for (float v : ps.pr(p)(i)) b.f(7, 3, v);
      b.f(7, 3, ps.brind(p)(i)).f(7, 3, ps.rmua(p)(i)).f(7, 3, ps.rmub(p)(i)).f(7, 3, ps.rmuc(p)(i));
      rec(unit, b.str());
    }
    rec(unit, "!");
  }
  if (pc.jdi(p) == 3 || pc.jdi(p) == 4) {
    rec(unit, "! Max_dst(dist) (angles)  Bond-Valence Calc.");
    Pcr_Line l;
    l.f(12, 4, ps.max_dst_dist(p)).f(12, 4, ps.max_dst_angles(p)).blanks(8).text(ps.bvs_word(p).view());
    rec(unit, l.str());
    // The reader goes on to the ion counts only for this word, so the lines below must be left out
    // for any other.
    if (rt::eq_padded(ps.bvs_word(p).view(), "BVS")) {
      rec(unit, "!  N_cations   N_anions     Tolerance(%) / Name or cations/ and Anions");
      Pcr_Line n;
      n.i(8, ps.n_cations(p)).blanks(4).i(8, ps.n_anions(p)).blanks(4).blanks(8).f(8, 2, ps.tolerance(p));
      rec(unit, n.str());
      for (int kind = 0; kind < 2; ++kind) {
        const auto& names = kind == 0 ? ps.cation_names(p) : ps.anion_names(p);
        // The clamp keeps the loop inside the name tables even if the count in the state is out of
        // range.
        const int cnt = std::clamp(kind == 0 ? ps.n_cations(p) : ps.n_anions(p), 0, phase_limits::bvs_names);
        if (cnt == 0) continue;  // no names, no line
        std::string t;
        for (int i = 0; i < cnt; ++i) t += std::string(names[static_cast<std::size_t>(i)].view()) + " ";
        rec(unit, t);
      }
      rec(unit, "!");
    }
  }
}

}  // namespace

void read_phase_header(int& p) {
  // The commands come before the control lines in the file, and later steps rely on them: the
  // FILE_HKL lines can be interpreted only once Jbt is known.
  if (!read_name_and_commands(p)) return;
  if (!read_control_lines(p)) return;
  read_space_group_and_symmetry(p);
  // This reader returns no result, so its failure is seen in the shared status. The caller
  // likewise tests that status after each phase header.
  if (failed()) return;
  if (iabs(phase_control.jbt(p)) == 2) {
    run_control.ias = 1;
    // A value of dum that is already set is kept; only 0 is replaced.
    if (run_control.dum == 0) run_control.dum = 1;
  }
}

void write_phase_header(int unit, int p) {
  // The three parts are written in the order in which read_phase_header reads them.
  write_name_and_commands(unit, p);
  write_control_lines(unit, p);
  write_space_group_and_symmetry(unit, p);
}

void write_phases_and_tail(int unit, int iscale, int idif) {
  for (int p = 1; p <= run_control.nph; ++p) {
    write_phase_header(unit, p);
    const int jbt = iabs(phase_control.jbt(p));
    // The same rule decides in read_patterns_and_phases whether an atom list is read. The sections
    // also follow in that order, so a written file can be read back.
    const bool no_atoms = jbt == 3 || (jbt == 2 && phase_control.nat(p) == 0);
    if (!no_atoms) write_atom_lists(unit, p);
    write_phase_pattern_blocks(unit, p);
    write_soft_constraints(unit, p);
  }
  write_control_file_tail(unit, iscale, idif);
}

}  // namespace tessaro
