/*
 * Writes the results of a run as text: the pair list, the observed curve beside the calculated
 * one, and the calculated curve alone. The writers share one output unit, which open_output opens,
 * put fills record by record and the writer closes before it returns, so two of these files cannot
 * be open together. The numbers come from the run's state and, for the pair list, from the record
 * passed in.
 */
#include "programs/gofar/result_files.h"

#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"

namespace gofar {

namespace {

constexpr int out_unit = 20;

void open_output(std::string_view name) {
  // An existing file of that name is replaced. On failure refuse_input also discards the listing
  // and debug file and does not return.
  if (rt::open_unit(out_unit, name, {rt::OpenStatus::replace, rt::OpenAction::write}) != 0)
    refuse_input({"Error: the file " + std::string(name) + " cannot be written"});
}

void put(std::string_view line) { rt::write_record(out_unit, line); }

}  // namespace

// The label starts in column 3 and the first number field in column 11, which leaves eight columns
// for the label.
std::string pair_kind_line(std::string_view label, float bi, float bj, float amp) {
  const std::string l(rt::trim(label));
  return rt::fmt("(t3,a,t11,2f12.6,1x,f12.6)", std::string_view(l), bi, bj, amp);
}

std::string pair_distance_line(int32_t j, float dist, float fwhm, int32_t mult) {
  return rt::fmt("(i6,2f12.6,1x,i5)", j, dist, fwhm, mult);
}

std::string profile_line(float r, float y, float sigma, float ycalc) {
  return rt::fmt("(2x,f10.5,3f12.6)", r, y, sigma, ycalc);
}

void write_pairs_list(const PDF_Pairs& pair_list) {
  const Gofar_State& st = state();
  // The listing is closed here, so a caller that wants to write more to it has to open it again.
  if (rt::unit_connected(st.lun)) rt::close_unit(st.lun);
  open_output(rt::trim(st.pairfile));
  put("# List of generated pairs for given compound of formula: " + std::string(rt::trim(st.formula)));
  put("# Number of different kind of pairs: " + rt::fmt("(i5)", pair_list.nkind));
  put("# Number of pairs for each kind: ");
  for (int32_t k = 1; k <= pair_list.nkind; ++k)
    put(rt::fmt("(i8,6x,a)", pair_list.PAIRS(k).nd, std::string_view(rt::trim(st.LABEL[std::size_t(k - 1)]))));
  for (int32_t k = 1; k <= pair_list.nkind; ++k) {
    const PDF_Pair_Kind& pk = pair_list.PAIRS(k);
    put("# Label      bi          bj           amp");
    put(pair_kind_line(st.LABEL[std::size_t(k - 1)], st.B(k, 1), st.B(k, 2), st.AMP(k)));
    put("#   Num   Rij         fwhm        mult");
    // nd sets the number of rows, so DIST, FWHM and MULT must each hold at least nd entries.
    for (int32_t j = 1; j <= pk.nd; ++j) put(pair_distance_line(j, pk.DIST(j), pk.FWHM(j), pk.MULT(j)));
  }
  rt::close_unit(out_unit);
}

void write_prf_file(std::string_view code) {
  const Gofar_State& st = state();
  std::string name(rt::trim(code));
  // The test is case-sensitive and looks anywhere in the name: "run" becomes "run.prf",
  // "run.prf.old" stays as it is, and "run.PRF" becomes "run.PRF.prf".
  if (name.find(".prf") == std::string::npos) name += ".prf";
  open_output(name);
  const PDF_Pattern& p = st.pdf;
  put("Title: Observed-Calculated PDF(r) for " + std::string(rt::trim(st.pdffile)));
  put("# R           Gobs(R)       Sigma(Gobs)    Gcalc(R)");
  put("Pairs file: " + std::string(rt::trim(st.pairfile)));
  put("NPOINTS: " + rt::fmt("(i6)", p.npts));
  put("Legend_X    Distance(Angstroms)");
  put("Legend_Y      G(R)");
  // R, Y, SIGMA and YCALC are read up to npts, so they must have been allocated for the current
  // count.
  for (int32_t i = 1; i <= p.npts; ++i) put(profile_line(p.R(i), p.Y(i), p.SIGMA(i), p.YCALC(i)));
  rt::close_unit(out_unit);
}

void PDF_WRITE() {
  const Gofar_State& st = state();
  open_output(rt::trim(st.pdffile));
  const PDF_Pattern& p = st.pdf;
  put("Title: Calculated PDF(r) for '" + std::string(rt::trim(st.formula)) + "'");
  put("# R           Gcalc(R)");
  put("NPOINTS: " + rt::fmt("(i6)", p.npts));
  put("Legend_X    Distance(Angstroms)");
  put("Legend_Y      G(R)");
  for (int32_t i = 1; i <= p.npts; ++i) put(rt::fmt("(2x,f10.5,f12.6)", p.R(i), p.YCALC(i)));
  rt::close_unit(out_unit);
}

}  // namespace gofar
