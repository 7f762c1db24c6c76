/*
 * Takes one structure code from the command line or the console to the finished result files. The
 * steps share the object returned by state(): QZF_READ fills it from the keyword file, and the
 * pair search, PDF_CALC and the writers then work from it. The order matters, because the listing
 * must be open before the input is read and the grid must exist before the calculation. A blank
 * code or an absent file leaves early through finish with status 1.
 */
#include "programs/gofar/gofar_run.h"

#include "platform/runtime/file_code.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/system.h"
#include "platform/runtime/units.h"
#include "programs/gofar/keyword_input.h"
#include "programs/gofar/pair_setup.h"
#include "programs/gofar/pdf_calc.h"
#include "programs/gofar/pdf_state.h"
#include "programs/gofar/result_files.h"

namespace gofar {

namespace {

void banner(int unit) {
  rt::write_record(unit, "");
  rt::write_record(unit, "");
  rt::write_record(unit, "                      ------ PROGRAM: GOFAR ------");
  rt::write_record(unit, "                   ---- Version 0.1 September  2013----");
  rt::write_record(unit, "    **********************************************************************");
  rt::write_record(unit, "    *           Calculation of PDF patterns from *.QZF files             *");
  rt::write_record(unit, "    **********************************************************************");
  rt::write_record(unit, "                 (Tessaro suite: gofar, the PDF program)");
  rt::write_record(unit, "");
}

// One line from the console; the end of input counts as <enter>.
std::string read_answer() {
  std::string line;
  // A failed read may leave text behind, so the line is cleared and callers see an empty answer.
  if (rt::read_record(5, line) != 0) line.clear();
  return line;
}

int finish(bool aborted) {
  if (aborted) {
    say(" => Gofar aborted! ");
  } else {
    say("  => End of Gofar ");
  }
  say("");
  rt::write_partial(6, "  => Press <enter> to finish ");
  // The answer is dropped; at end of input this returns at once, so a run without a console does
  // not hang here.
  read_answer();
  say("");
  // An aborted run (no code, or no such file) ends with status 1, so that a
  // script or a front end sees that nothing was computed.
  return aborted ? 1 : 0;
}

}  // namespace

int run_gofar() {
  const float t0 = rt::cpu_time();
  banner(6);
  std::string file_code;
  if (rt::command_argument_count() >= 1) {
    file_code = rt::file_code(rt::get_command_argument(1), rt::Dot::last);
  } else {
    rt::write_partial(6, " => Code of the file xx.qzf (give xx): ");
    file_code = read_answer();
    if (rt::trim(file_code).empty()) {
      say("");
      say(" => ");
      return finish(true);
    }
  }
  file_code = std::string(rt::trim(file_code));
  const std::string qzf_file = file_code + ".qzf";
  if (!rt::file_exists(qzf_file)) {
    say("");
    say(" =>  File: " + qzf_file + " does'nt exist!");
    return finish(true);
  }
  Gofar_State& st = state();
  // QZF_READ writes the cell, the space group and its keyword notes to this unit, so it is opened
  // first.
  rt::open_unit(st.lun, file_code + "_pdf.out", {rt::OpenStatus::replace, rt::OpenAction::write});
  banner(st.lun);
  Cell_Type cell;
  Cell_Atom_List cell_atoms;
  QZF_READ(file_code, "QZF", cell, cell_atoms);
  PDF_INI(cell);
  // A PDF_R line has already allocated the pattern during QZF_READ; this default grid serves files
  // without one.
  if (!st.pdf.YCALC.allocated()) {
    st.pdf.rmin = 0.1f;
    st.pdf.rstep = 0.01f;
    st.pdf.rmax = 20.0f;
    // Both ends count: (20.0 - 0.1) / 0.01 = 1990 steps, hence 1991 points.
    st.pdf.npts = 1991;
    allocate_pdf_pattern(st.pdf, st.pdf.npts);
    // Each R comes from its index, not from the previous point, so rounding errors do not add up
    // along the grid.
    for (int32_t i = 1; i <= st.pdf.npts; ++i) st.pdf.R(i) = st.pdf.rmin + float(i - 1) * st.pdf.rstep;
  }
  st.write_pairs = true;
  st.pairfile = file_code + "_pairs.lst";
  int32_t n_indices = 0;
  rt::Array2<float> indices;
  get_translations(cell, pair_floor(), pair_reach(), n_indices, indices);
  PDF_Pairs pair_list;
  PDF_CALC(cell, cell_atoms, n_indices, indices, pair_list);
  for (int32_t i = 1; i <= st.pdf.npts; ++i) st.pdf.Y(i) = st.pdf.YCALC(i);
  if (st.write_pairs) write_pairs_list(pair_list);
  st.pdffile = qzf_file;
  write_prf_file(file_code);
  report_cpu_time(" => CPU-time used for everything: ", rt::cpu_time() - t0);
  return finish(false);
}

}  // namespace gofar
