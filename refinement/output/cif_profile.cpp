// The CIF powder-pattern blocks: per pattern the instrument and specimen
// template, the radiation, the profile agreement factors, the measured and
// processed range, the loop of observed, calculated and background
// intensities and the loop of the pattern's reflections.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "library/math/string_utilities.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/cycles/agreement.h"
#include "refinement/end_of_run/end_of_run.h"
#include "refinement/end_of_run/output_fields.h"
#include "refinement/output/cif_reports.h"
#include "refinement/output/cif_template.h"
#include "refinement/output/cif_units.h"
#include "refinement/refinement_arrays.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/state/reflection_state.h"

namespace tessaro {

namespace {

namespace of = output_fields;

// The field grows to the text's own length when the text is longer than n, so a long data name
// pushes what follows to the right and loses nothing.
std::string padded(std::string_view s, std::size_t n) { return rt::ftext(std::max(n, s.size()), s); }

// An item of the instrument template: the data name, the column of its "?"
// (0: none), the column of its comment and the comment's lines.
struct Template_Item {
  std::string_view name;
  int query = 0;
  // Must be 1 or more whenever lines is not empty: item_lines pads to comment - 1 as an unsigned
  // width, and 0 would turn that into a huge number.
  int comment = 0;
  std::vector<std::string_view> lines{};
};

// Columns count from 1, so the text before a "?" or a comment is padded to one less than its
// column. With query 32, the 27 characters of _diffrn_ambient_temperature are padded to 31 and the
// "?" stands in column 32. _diffrn_measurement_device_type has 31 characters, 32 with its blank,
// so its "?" moves on to column 33.
std::vector<std::string> item_lines(const Template_Item& t) {
  std::string first(t.name);
  // A name that reaches the column of its "?" keeps one blank before it:
  // written against the name, the "?" would become part of the data name.
  if (t.query > 0) first = padded(first + " ", static_cast<std::size_t>(t.query - 1)) + "?";
  std::vector<std::string> out;
  if (t.lines.empty()) return {first};
  for (std::size_t k = 0; k < t.lines.size(); ++k) {
    // The first comment line shares its record with the data name; the later ones are padded from
    // an empty head, which sets their "#" under the first one.
    const std::string head = k == 0 ? first : std::string();
    out.push_back(padded(head, static_cast<std::size_t>(t.comment - 1)) + std::string(t.lines[k]));
  }
  return out;
}

// The instrument and specimen template, each line padded to 92 characters.
std::vector<std::string> instrument_template() {
  std::vector<std::string> v;
  const auto line = [&](std::string_view s) { v.emplace_back(s); };
  const auto blank = [&] { v.emplace_back(); };
  // A semicolon opens a CIF text field only as the first character of a record, and a second such
  // record closes it. Without the closing record the lines after it would be read as part of the
  // value.
  const auto field = [&](std::string_view first = "; ?") {
    v.emplace_back(first);
    v.emplace_back(";");
  };
  const auto item = [&](const Template_Item& t) {
    for (std::string& s : item_lines(t)) v.push_back(std::move(s));
  };
  line("#" + std::string(78, '='));
  line("# 9. INSTRUMENT CHARACTERIZATION");
  blank();
  line("_exptl_special_details");
  field();
  blank();
  line("# if regions of the data are excluded, the reason(s) are supplied here:");
  line("_pd_proc_info_excluded_regions");
  field();
  blank();
  line("# The following item is used to identify the equipment used to record");
  line("# the powder pattern when the diffractogram was measured at a laboratory");
  line("# other than the authors' home institution, e.g. when neutron or synchrotron");
  line("# radiation is used.");
  blank();
  line("_pd_instr_location");
  field();
  // With query 0 the item writes its name without a value, so the field() call after it has to
  // supply one. The comment records in between are allowed, as CIF skips comments between a name
  // and its value.
  item({"_pd_calibration_special_details",
        0,
        43,
        {"# description of the method used", "# to calibrate the instrument"}});
  field();
  blank();
  for (std::string_view n : {"_diffrn_ambient_temperature", "_diffrn_source", "_diffrn_source_target",
                             "_diffrn_source_type", "_diffrn_measurement_device_type", "_diffrn_detector"})
    item({n, 32});
  item({"_diffrn_detector_type", 32, 35, {"# make or model of detector"}});
  blank();
  item({"_pd_meas_scan_method",
        32,
        35,
        {"# options are 'step', 'cont',", "# 'tof', 'fixed' or", "# 'disp' (= dispersive)"}});
  line("_pd_meas_special_details");
  field(";  ?");
  blank();
  line("# The following two items identify the program(s) used (if appropriate).");
  item({"_computing_data_collection", 35});
  item({"_computing_data_reduction", 35});
  blank();
  line("# Describe any processing performed on the data, prior to refinement.");
  line("# For example: a manual Lp correction or a precomputed absorption correction");
  item({"_pd_proc_info_data_reduction", 35});
  blank();
  line("# The following item is used for angular dispersive measurements only.");
  blank();
  item({"_diffrn_radiation_monochromator", 35});
  blank();
  line("# The following items are used to define the size of the instrument.");
  line("# Not all distances are appropriate for all instrument types.");
  blank();
  for (std::string_view n : {"_pd_instr_dist_src/mono", "_pd_instr_dist_mono/spec", "_pd_instr_dist_src/spec",
                             "_pd_instr_dist_spec/anal", "_pd_instr_dist_anal/detc", "_pd_instr_dist_spec/detc"})
    item({n, 35});
  blank();
  line("# 10. Specimen size and mounting information");
  blank();
  line("# The next three fields give the specimen dimensions in mm.  The equatorial");
  line("# plane contains the incident and diffracted beam.");
  blank();
  item({"_pd_spec_size_axial", 35, 43, {"# perpendicular to", "# equatorial plane"}});
  blank();
  item({"_pd_spec_size_equat", 35, 43, {"# parallel to", "# scattering vector", "# in transmission"}});
  blank();
  item({"_pd_spec_size_thick", 35, 43, {"# parallel to", "# scattering vector", "# in reflection"}});
  blank();
  item({"_pd_spec_mounting", 0, 43, {"# This field should be", "# used to give details of the", "# container."}});
  field();
  blank();
  item({"_pd_spec_mount_mode", 35, 43, {"# options are 'reflection'", "# or 'transmission'"}});
  blank();
  item({"_pd_spec_shape", 35, 43, {"# options are 'cylinder'", "# 'flat_sheet' or 'irregular'"}});
  blank();
  // Padding comes last, so the helpers above need not know the record width; an empty line becomes
  // 92 blanks.
  for (std::string& s : v) s = padded(s, 92);
  return v;
}

bool excluded(float x, int n) {
  for (int k = 1; k <= pattern_control.nex(n); ++k)
    if (x >= control_file_head.exc_low(k, n) && x <= control_file_head.exc_high(k, n)) return true;
  return false;
}

// A value in its field, or after one blank when it fills or overflows it,
// so that the columns of a loop never run together.
std::string fw(int w, int d, float v) { return of::f_wide(w, d, v, true); }
std::string iw(int w, int v) { return of::i_wide(w, v, true); }

// The deviation is the square root of the variance, so a variance of 400 gives 20; fabs keeps a
// negative variance from giving a NaN. The trimmed text has no fixed width, and the blank added at
// its end keeps the next column apart.
std::string observed_text(float yobs, float variance) {
  std::string t = rt::ftext(30);
  klvr_string_utilities::setnum_std(yobs, std::sqrt(std::fabs(variance)), t);
  return std::string(rt::trim(t)) + " ";
}

// Builds the rows of the point loop, five values each, in the order of the five names that
// write_cif_profile puts under loop_. The rows are returned and not written here, so that the
// caller can see whether there are any before it opens the loop.
std::vector<std::string> point_lines(int n) {
  std::vector<std::string> lines;
  const int uni = pattern_control.uni(n);
  const float zero = pattern_parameters.value(1, n);
  const float dtt1 = pattern_blocks.dtt1_total(n);
  for (int i = 1; i <= pattern_input.npts(n); ++i) {
    const float x = txv(i, n);
    // The regions are compared with the abscissa as stored, before the zero is subtracted. The
    // point id is the index in the pattern, not a running count of rows: with points 5 to 9
    // excluded, the ids go from 4 to 10.
    if (pattern_control.nex(n) > 0 && excluded(x, n)) continue;
    std::string line = of::i_wide(6, i, false);
    std::string abscissa;
    // The quantity chosen here must match the column name that write_cif_profile chooses from the
    // same uni. A code other than 0, 1 or 2 gives an unknown value, which keeps the row at five.
    switch (uni) {
      case 0: abscissa = fw(8, 4, x - zero); break;
      // Solves x = zero + zero_i + dtt1 * d for d: x 10010, zero 10, zero_i 0 and dtt1 5000 give
      // 2.0000. A dtt1 of 0 is replaced by 1 to avoid a division by zero.
      case 1: abscissa = fw(8, 4, (x - zero - pattern_blocks.zero_i(n)) / (dtt1 != 0.0f ? dtt1 : 1.0f)); break;
      case 2: abscissa = " " + of::f_wide(15, 4, (x - zero) * 1000.0f, true); break;
      default: abscissa = "       ?"; break;
    }
    if (uni == 2) {
      line += abscissa + " ";
    } else {
      // The id takes nine columns and the abscissa eight, with blanks up to column 20. The energy
      // field above is wider, at least 16 columns with its leading blank, and so gets just a
      // separating blank.
      line = rt::ftext(9, line) + abscissa;
      line = padded(line, 20);
    }
    line += observed_text(y(i, n), var(i, n)) + fw(18, 4, yc(i, n)) + fw(18, 4, bk(i, n));
    lines.push_back(padded(line, 132));
  }
  return lines;
}

// The reflections of all phases of a pattern lie in one list, so its length is the sum of the
// phases' counts, and the packed word of an entry tells its phase and its h, k and l. As in
// point_lines, the rows go back to the caller, which writes the loop only when there are some.
std::vector<std::string> reflection_lines(int n) {
  std::vector<std::string> lines;
  int total = 0;
  for (int p = 1; p <= limits::npht; ++p) total += reflection_phases.nrefl(p)(n);
  const float zero = pattern_parameters.value(1, n);
  const float low = pattern_control.thmin(n) - zero, high = pattern_control.thmax(n) - zero;
  for (int j = 1; j <= total; ++j) {
    const Packed_Reflection w = unpack_reflection_word(irefs(j, n));
    const int p = w.phase;
    const float x = refs_at(j, 2, n);
    if (excluded(x, n) || x < low || x > high) continue;
    std::string line;
    // v is the number of the propagation vector within phase p, 0 for none. The test of p against
    // 1 and npht stands before nvk(p), so that a word with another phase number takes the integer
    // branch without that lookup.
    const int v = ihkl(j, n);
    if (p >= 1 && p <= limits::npht && phase_control.nvk(p) != 0 && v != 0) {
      // Indices of a satellite are fractional: h 1 with a vector component of 0.5 is written as
      // 1.50. They therefore take seven columns with two decimals, where integer indices take
      // four.
      line = fw(7, 2, float(w.h) + propagation_vectors.value(1, v, p)) +
             fw(7, 2, float(w.k) + propagation_vectors.value(2, v, p)) +
             fw(7, 2, float(w.l) + propagation_vectors.value(3, v, p));
    } else {
      line = iw(4, w.h) + iw(4, w.k) + iw(4, w.l);
    }
    // The values follow the order of the names in write_cif_profile. The phase angle is turned
    // from radians into degrees, so 1.5708 becomes 90.00, and the status is "o", observed, in all
    // rows.
    line += iw(3, mlt(j, n)) + iw(3, p) + "  o  " + fw(14, 4, fobs(j, n)) + fw(14, 4, ff(j, n)) +
            fw(8, 2, fhasen(j, n) * 57.29578f) + fw(10, 5, refs_at(j, 4, n));
    lines.push_back(line);
  }
  return lines;
}

// The files written by this writer in the current end of run, and the last
// pattern written: the driver calls the patterns in increasing order, so a
// pattern number not above the last one starts a new run's set.
std::set<std::string> written_names;
// Starting at 0, it lets a first call for pattern 1 pass without clearing. With calls for patterns
// 1, 2, 3 and 1, the fourth clears the names, and its file counts as not yet written.
int last_pattern = 0;

}  // namespace

// Writes one block from top to bottom: the file is opened, the block named, the template,
// radiation, agreement factors and range written, then the two loops from the rows of point_lines
// and reflection_lines, and the file closed. What it remembers between calls is in written_names
// and last_pattern, so the patterns of a run have to come in increasing order.
void write_cif_profile(std::string_view file, int n) {
  if (n <= last_pattern) written_names.clear();
  last_pattern = n;
  // The trimmed name is used for the set, the opening and the closing alike, so trailing blanks do
  // not make one file look like two.
  const std::string name(rt::trim(file));
  // Looked up before the name is inserted below; after the insertion the first block of a file
  // would already count as a repeated one.
  const bool again = written_names.count(name) != 0;
  // The unit is asked for before the file is opened here, as this call's own opening must not make
  // the block count as appended.
  const bool appending = again || rt::unit_of_file(name) > 0;
  const int unit = cif_units::open_for_block(name, again);
  written_names.insert(name);
  const auto out = [&](std::string_view s) { rt::write_record(unit, s); };

  out(" ");
  out("#" + std::string(46, '='));
  out(rt::fmt("(a,i3)", "# Powder diffraction pattern number ", n));
  out("#" + std::string(46, '='));
  out(" ");
  const std::string data_name = n != 0 ? std::string(rt::trim(run_identity.data_file_name(n))) : std::string();
  // A block appended to a file holds the pattern number in its name: the
  // patterns that share a file share their data-file name, and two blocks of
  // one name make the file unreadable.
  const std::string suffix = appending ? "_" + std::to_string(n) : std::string();
  // Two patterns sharing lab6.dat in one new file give data_lab6.dat for pattern 1 and
  // data_lab6.dat_2 for pattern 2.
  if (!data_name.empty()) {
    out("data_" + cif_block_code(data_name, "profile") + suffix);
    out(" ");
    // A name with an apostrophe goes between double quotes, so that the apostrophe cannot be taken
    // for the end of the value.
    const char quote = data_name.find('\'') == std::string::npos ? '\'' : '"';
    out("_pd_block_id    " + std::string(1, quote) + data_name + std::string(1, quote));
  } else {
    out("data_profile" + suffix);
    out(" ");
    out("_pd_block_id      ?");
  }
  for (const std::string& s : instrument_template()) out(s);
  out(std::string(5, ' '));
  // A job code outside these cases writes no probe line at all.
  switch (pattern_control.job(n)) {
    case 0:
    case 2: out("_diffrn_radiation_probe                x-rays "); break;
    case 1:
    case 3: out("_diffrn_radiation_probe                neutrons "); break;
    case 4:
    case -4: out("_diffrn_radiation_probe                electrons "); break;
    default: break;
  }
  const int uni = pattern_control.uni(n);
  if (uni == 0) out("_diffrn_radiation_wavelength        " + rt::fmt("(f10.4)", pattern_control.lambda1(n)));
  out(std::string(5, ' '));
  out("#  The following profile R-factors are NOT CORRECTED for background");
  out("#  The sum is extended to all non-excluded points.");
  out("#  These are the current CIF standard");
  out(" ");
  const auto& a = pattern_agreement(n);
  // w is the width of the name, and the number takes the 12 columns after it. powder_refinement in
  // cif_structure.cpp writes these same items with the same widths, so the two reports agree only
  // while both are changed together.
  const auto real = [&](std::string_view item, std::size_t w, float v) {
    out(padded(item, w) + rt::fmt("(f12.4)", v));
  };
  real("_pd_proc_ls_prof_R_factor", 35, a.all.rp);
  real("_pd_proc_ls_prof_wR_factor", 35, a.all.rwp);
  real("_pd_proc_ls_prof_wR_expected", 35, a.all.rexp);
  out(" ");
  out("#  The following profile R-factors are CORRECTED for background");
  out("#  The sum is extended to all non-excluded points.");
  out("#  These items are not in the current CIF standard, but are defined above");
  out(" ");
  real("_pd_proc_ls_prof_cR_factor", 36, a.all.crp);
  real("_pd_proc_ls_prof_cwR_factor", 36, a.all.crwp);
  real("_pd_proc_ls_prof_cwR_expected", 36, conventional_rexp(n));
  out(" ");
  out("#  The following items are not in the CIF standard, but are defined above");
  out(" ");
  real("_pd_proc_ls_prof_chi2", 32, a.all.chi2);
  // This value comes from the bragg sums, while the chi2 before it comes from the sums over all
  // points.
  real("_pd_proc_ls_prof_echi2", 32, a.bragg.chi2);
  out("  ");
  out("_pd_proc_ls_background_function   ");
  out(";   Tessaro Background function number  ");
  out(padded(";", 79));
  out(std::string(79, ' '));
  out(padded("_exptl_absorpt_process_details", 79));
  out(";   Tessaro Absorption/surface roughness correction    ");
  out(padded(" No correction is applied ?.", 79));
  out(padded(";", 79));
  out(std::string(79, ' '));
  out(padded("_pd_proc_ls_profile_function", 79));
  out(padded(";", 79));
  out(padded(";", 79));
  out(padded("_pd_proc_ls_peak_cutoff 0.00500", 79));
  out("_pd_calc_method  \"   Rietveld Refinement\" ");
  out(std::string(79, ' '));
  out("#---- raw/calc data loop -----   ");
  if (uni == 0) {
    const float zero = pattern_parameters.value(1, n);
    const auto range = [&](std::string_view item, float v) { out(padded(item, 26) + rt::fmt("(f14.6)", v)); };
    range("_pd_meas_2theta_range_min ", pattern_control.thmin(n));
    range("_pd_meas_2theta_range_max ", pattern_control.thmax(n));
    range("_pd_meas_2theta_range_inc ", pattern_control.step(n));
    // The processed limits are the measured ones less the zero: a zero of 0.05 turns 10.00 into
    // 9.95. The step stays as it is, since a constant shift does not change it.
    range("_pd_proc_2theta_range_min ", pattern_control.thmin(n) - zero);
    range("_pd_proc_2theta_range_max ", pattern_control.thmax(n) - zero);
    range("_pd_proc_2theta_range_inc ", pattern_control.step(n));
  }
  // A loop without values is not CIF: a pattern without points or without
  // reflections has a comment in place of that loop.
  out(" ");
  const std::vector<std::string> points = point_lines(n);
  if (points.empty()) {
    out("# No points outside the excluded regions.");
  } else {
    out("loop_");
    out("_pd_proc_point_id");
    out(uni == 1 ? "_pd_proc_d_spacing " : uni == 2 ? "_pd_proc_energy_incident  " : "_pd_proc_2theta_corrected   ");
    out("_pd_proc_intensity_total");
    out("_pd_calc_intensity_total");
    out("_pd_proc_intensity_bkg_calc");
    out(" ");
    for (const std::string& l : points) out(l);
  }
  // Counts the rows of the loop, so excluded points are not in it and it can be less than npts. It
  // is written with 0 as well when there is no loop.
  out("_pd_proc_number_of_points" + rt::fmt("(i7)", static_cast<int>(points.size())));
  out(" ");
  const std::vector<std::string> reflections = reflection_lines(n);
  if (reflections.empty()) {
    out("# No reflections in the range of the pattern.");
  } else {
    out(padded("loop_", 31));
    // These ten names label the values of a row by position alone; a name added, removed or moved
    // here needs the same change in reflection_lines.
    for (std::string_view item : {"_refln_index_h", "_refln_index_k", "_refln_index_l", "_refln_mult",
                                  "_pd_refln_phase_id", "_refln_observed_status", "_refln_F_squared_meas",
                                  "_refln_F_squared_calc", "_refln_phase_calc", "_refln_d_spacing"})
      out(padded("      " + std::string(item), 31));
    for (const std::string& l : reflections) out(l);
  }
  out(" ");
  // All four records are meant as CIF comments, which a reader skips, so they add no data to the
  // block.
  out(padded("# The following lines are used to test the character set of files sent by", 78));
  out(padded("# network email or other means. They are not part of the CIF data set.", 78));
  out(padded("# abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 78));
  out(cif_template::character_set_line());
  cif_units::close(unit, name);
}

}  // namespace tessaro
