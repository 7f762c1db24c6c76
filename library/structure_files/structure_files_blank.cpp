// Blank CIF forms: the powder-profile block and the submission form for a
// structure report, with the output procedure that the structure-file
// writers share.
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "library/structure_files/structure_files.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"

namespace klvr_structure_files {

namespace detail {

// Prepares an output file for write_line and close_output, which take the returned Output_File.
// The caller must finish with close_output, since that is where the complete text takes its final
// name. If a unit already holds the file, that unit is closed and its number reused; nothing here
// or in close_output connects it to the finished file again.
Output_File open_output(std::string_view file_name) {
  Output_File out;
  out.name = std::string(rt::trim(file_name));
  // The lookup needs the name without its trailing blanks, the same form that is used below for
  // the file on disk. A result of 0 or more is taken as a connected unit, a negative one as none.
  const int u = rt::unit_of_file(out.name);
  if (u >= 0) {
    // The unit has to let go of the file before it can be opened on the temporary one under the
    // same number.
    rt::close_unit(u);
    out.unit = u;
  } else {
    out.unit = 61;
  }
  // Written beside the file and renamed over it when complete, so that a
  // failed write never leaves half a file in its place.
  // (The units do so themselves when they write every output beside its
  // file.)
  out.temp = rt::outputs_written_beside() ? out.name : out.name + ".tmp";
  // When temp equals name the units do the replacing themselves, and close_output reads that
  // equality as the sign to neither rename nor remove anything. Otherwise "form.cif" is written as
  // "form.cif.tmp" in the same directory, so the later rename stays within one file system.
  rt::OpenOptions opt;
  // Unknown accepts a missing file as well as an existing one, so a .tmp file left by an earlier
  // run does not make the open fail.
  opt.status = rt::OpenStatus::unknown;
  opt.action = rt::OpenAction::write;
  const int st = rt::open_unit(out.unit, out.temp, opt);
  // The message gives the name the caller asked for, not the temporary one. The code below has no
  // path for a failed open; it relies on stop_program ending the run.
  if (st != 0) rt::stop_program(2, "Cannot open the file " + out.name + ": " + rt::iostat_message(st));
  rt::rewind_unit(out.unit);
  return out;
}

// Writes one record per call. A failed write ends the program here, which is why the form writers
// call this line after line without testing any status.
void write_line(const Output_File& out, std::string_view text) {
  const int st = rt::write_record(out.unit, text);
  if (st != 0) rt::stop_program(2, "Cannot write the file " + out.name + ": " + rt::iostat_message(st));
}

// Turns the temporary file into the named one. The steps must keep their order: close, check the
// close, rename. Text still buffered may fail to reach the disk as late as the close, so its
// status decides whether the old file may be replaced.
void close_output(Output_File& out) {
  const int st = rt::close_unit(out.unit);
  std::error_code ec;
  // The error_code form of rename reports failure in ec instead of throwing, and an existing file
  // of that name is replaced. If the close failed, the rename is skipped and the old file stays as
  // it was.
  if (st == 0 && out.temp != out.name) std::filesystem::rename(out.temp, out.name, ec);
  if (st != 0 || ec) {
    // Without the comparison, a failed close in the case where temp equals name would delete the
    // named file itself. The call overwrites ec, so the reason of a failed rename is gone by the
    // time the message is made.
    if (out.temp != out.name) std::filesystem::remove(out.temp, ec);
    rt::stop_program(2, "Cannot write the file " + out.name);
  }
}

// Both blank forms end with these records, written after the last data item and before
// close_output. Each begins with "#", so a CIF reader takes them as comments and they add nothing
// to the data block before them.
void write_charset_trailer(const Output_File& out) {
  write_line(out, rt::ftext(78, "# The following lines are used to test the character set of files sent by"));
  write_line(out, rt::ftext(78, "# network email or other means. They are not part of the CIF data set."));
  write_line(out, rt::ftext(78, "# abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"));
  // The double quote is joined in as a piece of its own, and the doubled backslash gives one
  // backslash in the file. Unlike the three records above, this one is not passed through ftext,
  // and it ends in a blank.
  write_line(out, std::string("# !@#$%^&*()_+{}:") + "\"" + "~<>?|\\-=[];'`,./ ");
}

}  // namespace detail

// Each line goes straight to the temporary file as it is made, whereas the submission form is
// first collected in memory. The file holds one data block with an identifier and one loop for the
// profile points.
void write_blank_profile_cif(std::string_view file_name, int32_t block_code) {
  detail::Output_File out = detail::open_output(file_name);
  detail::write_line(out, "data_profile");
  detail::write_line(out, " ");
  // Code 0 stands for no identifier and leaves the "?" placeholder to be filled in by hand.
  if (block_code != 0) {
    // The i3 field is three characters wide and right-adjusted: 7 is written as "  7" and 125 as
    // "125". Codes from 1 to 999 fit.
    detail::write_line(out, "_pd_block_id       " + rt::fmt("(i3)", block_code));
  } else {
    detail::write_line(out, "_pd_block_id      ?");
  }
  detail::write_line(out, " ");
  detail::write_line(out, "loop_");
  detail::write_line(out, "_pd_proc_point_id");
  // The remarks on these three names read downwards as one sentence, "one of these three", so the
  // lines must stay together and in this order.
  detail::write_line(out, "_pd_proc_2theta_corrected             # one of ");
  detail::write_line(out, "_pd_proc_energy_incident              # these ");
  detail::write_line(out, "_pd_proc_d_spacing                    # three");
  detail::write_line(out, "_pd_proc_intensity_net");
  detail::write_line(out, "_pd_calc_intensity_net ");
  detail::write_line(out, "_pd_proc_ls_weight      ");
  // There is one "?" for each of the seven names above. The values of a CIF loop must fill whole
  // rows, so a name added or taken out here needs the same change in this row.
  detail::write_line(out, "?     ?     ?     ?     ?     ?     ?");
  detail::write_line(out, " ");
  detail::write_charset_trailer(out);
  detail::close_output(out);
}

namespace {

// The lines of the submission form, built group by group.
class Form {
 public:
  // Each element becomes one record of the file, in the order of the calls.
  // write_blank_submission_cif reads this list directly once both blocks are built.
  std::vector<std::string> lines;

  // A blank line is a record of one blank, not an empty string, as in the profile form.
  void blank() { lines.emplace_back(" "); }
  // The width counts the "#" too, so 78 gives "#" and 77 "=" signs. It must be at least 1: with 0
  // the count would wrap round to a huge unsigned number.
  void rule(int width = 78) { lines.push_back("#" + std::string(static_cast<std::size_t>(width - 1), '=')); }
  void text(std::string_view t) { lines.emplace_back(t); }
  // A rule, a blank line and the heading.
  void opening(std::string_view heading, int width = 78) {
    rule(width);
    blank();
    text(heading);
  }
  // Name, blanks, "?" in column col; a comment behind it, continued under
  // it on further lines.
  void item(std::string_view name, std::vector<std::string_view> comment = {}, int col = 38) {
    // Padding to col - 1 puts the "?" in column col: "_cell_length_a" has 14 characters, is filled
    // up to 37, and its "?" stands in column 38. A name too long for that still gets one blank, so
    // a 40-character name has its "?" in column 42.
    std::string l = pad(name, col - 1) + "?";
    add_comment(l, comment);
  }
  // Same as item, but with the placeholder in column 35 instead of 38; used for the powder items.
  void pd(std::string_view name, std::vector<std::string_view> comment = {}) { item(name, std::move(comment), 35); }
  void items(std::initializer_list<std::string_view> names, int col = 38) {
    for (std::string_view n : names) item(n, {}, col);
  }
  // A data name with a text field holding the placeholder.
  void text_item(std::string_view name, std::vector<std::string_view> comment = {}, std::string_view open = "; ?",
                 std::string_view close = ";") {
    std::string l(name);
    if (comment.empty()) {
      lines.push_back(l);
    } else {
      // The name line carries no "?" here, because the value is the text field below it. The
      // comment therefore starts at a fixed column 38 instead of a distance behind the
      // placeholder.
      add_comment_at(l, comment, 38);
    }
    // In CIF a text field is opened and closed by a ";" in the first column, so open and close are
    // written without any indent. Callers may vary what follows the semicolon, but both strings
    // have to begin with it.
    text(open);
    text(close);
  }
  // loop_, the names (indent blanks in front), the placeholder row.
  void loop(std::initializer_list<std::string_view> names, std::string_view indent, std::string_view row_indent,
            std::string_view comment_name = {}, std::string_view comment = {}) {
    text("loop_");
    int n = 0;
    for (std::string_view nm : names) {
      ++n;
      std::string l = std::string(indent) + std::string(nm);
      // The name is compared before the indent is added, and a comment_name that matches none of
      // the names drops the comment without notice. The comment is written as given, so the caller
      // supplies its "# ", unlike in item and text_item. With the four-blank indent,
      // "_atom_type_scat_length_neutron" takes 34 columns and its comment starts in column 38.
      if (!comment_name.empty() && nm == comment_name) l = pad(l, 37) + std::string(comment);
      lines.push_back(l);
    }
    std::string row(row_indent);
    // The row is counted from the names, so the two cannot drift apart: one name gives "?", three
    // give "? ? ?".
    for (int i = 0; i < n; ++i) row += i == 0 ? "?" : " ?";
    lines.push_back(row);
  }

 private:
  // Fills up to width but does not cut. A text already that long gets one blank more, so whatever
  // is appended next stays a separate word.
  static std::string pad(std::string_view s, int width) {
    std::string r(s);
    if (static_cast<int>(r.size()) < width) r.resize(static_cast<std::size_t>(width), ' ');
    else
      r.push_back(' ');
    return r;
  }
  void add_comment(std::string l, const std::vector<std::string_view>& comment) {
    if (comment.empty()) {
      lines.push_back(l);
      return;
    }
    // Leaves three blanks between the "?" and the "#": a placeholder in column 38 puts the comment
    // in column 42, one in column 35 puts it in column 39.
    add_comment_at(l, comment, static_cast<int>(l.size()) + 4);
  }
  // The comment list must hold at least one entry, since comment[0] is read without a test;
  // add_comment and text_item both check that first. The line is taken by value, so the caller's
  // string is left unchanged.
  void add_comment_at(std::string l, const std::vector<std::string_view>& comment, int col) {
    l = pad(l, col - 1) + "# " + std::string(comment[0]);
    lines.push_back(l);
    // Further comment lines hold nothing but blanks up to col - 1 and the "#", which lines them up
    // under the first one as long as the name line was shorter than col.
    for (std::size_t i = 1; i < comment.size(); ++i)
      lines.push_back(std::string(static_cast<std::size_t>(col - 1), ' ') + "# " + std::string(comment[i]));
  }
};

constexpr std::string_view not_in_201 = "Not in version 2.0.1";

// Builds the part that is written once per submission: journal, author and text items. It has to
// come before the data line and structure_block, because its closing remarks tell the user how to
// complete the line that follows.
void global_block(Form& f) {
  f.text(std::string(78, '#'));
  f.text("###    CIF submission form for molecular structure report (Acta Cryst. C)  ###");
  f.text(std::string(78, '#'));
  f.blank();
  f.rule();
  // Opens the first data block. cif_locate_blocks leaves a block of this name out, so it does not
  // count as a structure when phases are listed.
  f.text("data_global");
  f.rule();
  f.blank();
  f.text("# PROCESSING SUMMARY (IUCr Office Use Only)");
  f.blank();
  f.item("_journal_data_validation_number");
  f.blank();
  f.items({"_journal_date_recd_electronic", "_journal_date_to_coeditor", "_journal_date_from_coeditor",
           "_journal_date_accepted", "_journal_date_printers_first", "_journal_date_printers_final",
           "_journal_date_proofs_out", "_journal_date_proofs_in", "_journal_coeditor_name", "_journal_coeditor_code"});
  f.text_item("_journal_coeditor_notes");
  f.item("_journal_techeditor_code");
  f.text_item("_journal_techeditor_notes");
  f.items({"_journal_coden_ASTM", "_journal_name_full", "_journal_year", "_journal_volume", "_journal_issue",
           "_journal_page_first", "_journal_page_last", "_journal_paper_category", "_journal_suppl_publ_number",
           "_journal_suppl_publ_pages"});
  f.blank();
  f.opening("# 1. SUBMISSION DETAILS");
  f.blank();
  f.item("_publ_contact_author_name", {"Name of author for correspondence"});
  f.text_item("_publ_contact_author_address", {"Address of author for correspondence"});
  f.items({"_publ_contact_author_email", "_publ_contact_author_fax", "_publ_contact_author_phone"});
  f.blank();
  f.text_item("_publ_contact_letter");
  f.blank();
  f.items({"_publ_requested_journal", "_publ_requested_coeditor_name"});
  f.item("_publ_requested_category", {"one of FI FM FO CI CM CO"});
  f.opening("# 3. TITLE AND AUTHOR LIST", 79);
  f.blank();
  f.text_item("_publ_section_title");
  // The field is opened with a bare ";", so this one is left empty instead of holding a "?".
  f.text_item("_publ_section_title_footnote", {}, ";", ";");
  f.blank();
  f.text("# The loop structure below should contain the names and addresses of all");
  f.text("# authors, in the required order of publication. Repeat as necessary.");
  f.blank();
  // Written out by hand because loop() puts its placeholders on a single row, while the footnote
  // and the address are text fields that need lines of their own. The three values below follow
  // the order of the three names: one "?", then two text fields.
  f.text("loop_");
  f.text("    _publ_author_name");
  f.text("    _publ_author_footnote");
  f.text("    _publ_author_address");
  f.text("?                                   # Author name: family name, given names");
  f.text("; ?");
  f.text(";");
  f.text("; ?");
  f.text(";");
  f.blank();
  f.opening("# 4. TEXT");
  f.blank();
  f.text_item("_publ_section_synopsis", {}, ";  ?");
  // The blanks behind the closing ";" do not matter to a reader, since the semicolon in the first
  // column is what ends the field.
  f.text_item("_publ_section_abstract", {}, "; ?", ";          ");
  f.text_item("_publ_section_comment");
  f.text_item("_publ_section_exptl_prep", {"Details of the preparation of the", "sample(s) should be given here."});
  f.text_item("_publ_section_exptl_refinement");
  f.text_item("_publ_section_references");
  f.text_item("_publ_section_figure_captions");
  f.text_item("_publ_section_acknowledgements");
  f.blank();
  f.rule();
  f.blank();
  f.rule();
  f.text("# If more than one structure is reported, the remaining sections should be");
  f.text("# completed per structure. For each data set, replace the '?' in the");
  f.text("# data_? line below by a unique identifier.");
  f.blank();
}

// Adds sections 5 to 10, the part repeated for each structure. Items shared by all studies are
// mixed with those for one kind, so the tests on the kind recur all the way down to keep the order
// of the form. The data line for these items must already be in the form.
void structure_block(Form& f, int kind) {
  // Any kind other than 0 or 1 leaves both flags false. The form then has the shared items alone,
  // and section 6 has no heading line.
  const bool single = kind == 0, powder = kind == 1;
  f.blank();
  f.opening("# 5. CHEMICAL DATA");
  f.blank();
  f.text_item("_chemical_name_systematic");
  for (std::string_view n : {"_chemical_name_common", "_chemical_formula_moiety", "_chemical_formula_structural",
                             "_chemical_formula_analytical", "_chemical_formula_iupac", "_chemical_formula_sum",
                             "_chemical_formula_weight", "_chemical_melting_point"})
    f.item(n, {}, 35);
  f.item("_chemical_compound_source", {"for minerals and", "natural products"}, 35);
  f.blank();
  // The remark is attached to the last name of the loop, and its "# " is spelled out because
  // loop() does not add one.
  f.loop({"_atom_type_symbol", "_atom_type_description", "_atom_type_scat_dispersion_real",
          "_atom_type_scat_dispersion_imag", "_atom_type_scat_source", "_atom_type_scat_length_neutron"},
         "    ", "    ", "_atom_type_scat_length_neutron", "# include if applicable");
  f.blank();
  f.rule();
  f.blank();
  if (single) f.text("# 6. CRYSTAL DATA");
  if (powder) f.text("# 6. POWDER SPECIMEN AND CRYSTAL DATA");
  f.blank();
  f.items({"_symmetry_cell_setting", "_symmetry_space_group_name_H-M", "_symmetry_space_group_name_Hall"});
  f.blank();
  // With one name and a row indent of one blank, the placeholder row comes out as " ?".
  f.loop({"_symmetry_equiv_pos_as_xyz"}, "    ", " ", "_symmetry_equiv_pos_as_xyz", "# Always include the identity");
  f.blank();
  f.items({"_cell_length_a", "_cell_length_b", "_cell_length_c", "_cell_angle_alpha", "_cell_angle_beta",
           "_cell_angle_gamma", "_cell_volume", "_cell_formula_units_Z", "_cell_measurement_temperature"});
  f.text_item("_cell_special_details");
  if (single) {
    f.items({"_cell_measurement_reflns_used", "_cell_measurement_theta_min", "_cell_measurement_theta_max"});
    f.blank();
    f.items({"_exptl_crystal_description", "_exptl_crystal_colour", "_exptl_crystal_size_max",
             "_exptl_crystal_size_mid", "_exptl_crystal_size_min", "_exptl_crystal_size_rad",
             "_exptl_crystal_density_diffrn", "_exptl_crystal_density_meas", "_exptl_crystal_density_method",
             "_exptl_crystal_F_000"});
  }
  if (powder) {
    f.text("# The next three fields give the specimen dimensions in mm.  The equatorial");
    f.text("# plane contains the incident and diffracted beam.");
    f.blank();
    f.pd("_pd_spec_size_axial", {"perpendicular to", "equatorial plane"});
    f.pd("_pd_spec_size_equat", {"parallel to", "scattering vector", "in transmission"});
    f.pd("_pd_spec_size_thick", {"parallel to", "scattering vector", "in reflection"});
    f.blank();
    f.text("# The next five fields are character fields that describe the specimen.");
    f.blank();
    f.text_item("_pd_spec_mounting", {"This field should be", "used to give details of the", "container."});
    f.pd("_pd_spec_mount_mode", {"options are 'reflection'", "or 'transmission'"});
    f.pd("_pd_spec_shape", {"options are 'cylinder'", "'flat_sheet' or 'irregular'"});
    f.pd("_pd_char_particle_morphology");
    f.pd("_pd_char_colour", {"use ICDD colour descriptions"});
    f.blank();
    f.text("# The following three fields describe the preparation of the specimen.");
    f.text("# The cooling rate is in K/min.  The pressure at which the sample was");
    f.text("# prepared is in kPa.  The temperature of preparation is in K.");
    f.blank();
    f.pd("_pd_prep_cool_rate");
    f.pd("_pd_prep_pressure");
    f.pd("_pd_prep_temperature");
  }
  f.blank();
  f.text("# The next fields are normally only needed for transmission experiments.");
  f.blank();
  // The absorption items stand outside the tests on the kind, so a powder form and a form of any
  // other kind get them too.
  f.items({"_exptl_absorpt_coefficient_mu", "_exptl_absorpt_correction_type", "_exptl_absorpt_process_details",
           "_exptl_absorpt_correction_T_min", "_exptl_absorpt_correction_T_max"});
  f.blank();
  f.opening("# 7. EXPERIMENTAL DATA");
  f.blank();
  f.text_item("_exptl_special_details");
  f.blank();
  if (powder) {
    f.text("# The following item is used to identify the equipment used to record");
    f.text("# the powder pattern when the diffractogram was measured at a laboratory");
    f.text("# other than the authors' home institution, e.g. when neutron or synchrotron");
    f.text("# radiation is used.");
    f.blank();
    f.text_item("_pd_instr_location");
    f.text_item("_pd_calibration_special_details", {"description of the method used", "to calibrate the instrument"});
    f.blank();
  }
  f.items({"_diffrn_ambient_temperature", "_diffrn_radiation_type", "_diffrn_radiation_wavelength",
           "_diffrn_radiation_source", "_diffrn_source", "_diffrn_source_target", "_diffrn_source_type"});
  f.blank();
  f.items({"_diffrn_radiation_monochromator", "_diffrn_measurement_device_type", "_diffrn_measurement_method"});
  f.item("_diffrn_detector_area_resol_mean", {not_in_201});
  f.item("_diffrn_detector");
  f.item("_diffrn_detector_type", {"make or model of detector"});
  if (single) {
    f.blank();
    f.items({"_diffrn_reflns_number", "_diffrn_reflns_av_R_equivalents", "_diffrn_reflns_av_sigmaI/netI",
             "_diffrn_reflns_theta_min", "_diffrn_reflns_theta_max"});
    f.item("_diffrn_reflns_theta_full", {not_in_201});
    f.item("_diffrn_measured_fraction_theta_max", {not_in_201});
    f.item("_diffrn_measured_fraction_theta_full", {not_in_201});
    f.items({"_diffrn_reflns_limit_h_min", "_diffrn_reflns_limit_h_max", "_diffrn_reflns_limit_k_min",
             "_diffrn_reflns_limit_k_max", "_diffrn_reflns_limit_l_min", "_diffrn_reflns_limit_l_max",
             "_diffrn_reflns_reduction_process"});
    f.blank();
    f.items({"_diffrn_standards_number", "_diffrn_standards_interval_count", "_diffrn_standards_interval_time",
             "_diffrn_standards_decay_%"});
    // Written by hand for the wider spacing of its row. Three names need three placeholders, so
    // the count has to be kept in step here without the help of loop().
    f.text("loop_");
    f.text("    _diffrn_standard_refln_index_h");
    f.text("    _diffrn_standard_refln_index_k");
    f.text("    _diffrn_standard_refln_index_l");
    f.text("?   ?   ?");
  }
  if (powder) {
    f.item("_pd_meas_scan_method", {"options are 'step', 'cont',", "'tof', 'fixed' or", "'disp' (= dispersive)"});
    f.text_item("_pd_meas_special_details", {}, ";  ?");
    f.blank();
    f.text("#  The following four items give details of the measured (not processed)");
    f.text("#  powder pattern.  Angles are in degrees.");
    f.blank();
    f.pd("_pd_meas_number_of_points");
    f.pd("_pd_meas_2theta_range_min");
    f.pd("_pd_meas_2theta_range_max");
    f.pd("_pd_meas_2theta_range_inc");
    f.blank();
    f.text("# The following three items are used for time-of-flight measurements only.");
    f.blank();
    f.pd("_pd_instr_dist_src/spec");
    f.pd("_pd_instr_dist_spec/detc");
    f.pd("_pd_meas_2theta_fixed");
  }
  f.blank();
  f.opening("# 8. REFINEMENT DATA");
  f.blank();
  f.text_item("_refine_special_details");
  f.blank();
  if (single) {
    f.item("_reflns_number_total");
    f.item("_reflns_number_gt", {not_in_201});
    f.item("_reflns_threshold_expression", {not_in_201});
    f.blank();
  }
  if (powder) {
    f.text("# Use the next field to give any special details about the fitting of the");
    f.text("# powder pattern.");
    f.blank();
    f.text_item("_pd_proc_ls_special_details");
    f.blank();
    f.text("# The next three items are given as text.");
    f.blank();
    f.pd("_pd_proc_ls_profile_function");
    f.pd("_pd_proc_ls_background_function");
    f.text_item("_pd_proc_ls_pref_orient_corr");
    f.blank();
    f.pd("_pd_proc_ls_prof_R_factor");
    f.pd("_pd_proc_ls_prof_wR_factor");
    f.pd("_pd_proc_ls_prof_wR_expected");
    f.blank();
    f.text("# The following four items apply to angular dispersive measurements.");
    f.text("# 2theta minimum, maximum and increment (in degrees) are for the");
    f.text("# intensities used in the refinement.");
    f.blank();
    f.pd("_pd_proc_2theta_range_min");
    f.pd("_pd_proc_2theta_range_max");
    f.pd("_pd_proc_2theta_range_inc");
    f.pd("_pd_proc_wavelength");
    f.blank();
    // The answer expected here is the identifier that the profile form holds under _pd_block_id;
    // it ties the refinement to the block with the measured and calculated points.
    f.pd("_pd_block_diffractogram_id", {"The id of the block holding", "the powder profile (section 11)"});
    f.blank();
    f.text("# Give appropriate details in the next two text fields.");
    f.blank();
    f.pd("_pd_proc_info_excluded_regions");
    f.pd("_pd_proc_info_data_reduction");
    f.blank();
  }
  f.items({"_refine_ls_structure_factor_coef", "_refine_ls_matrix_type", "_refine_ls_R_I_factor",
           "_refine_ls_R_Fsqd_factor", "_refine_ls_R_factor_all"});
  f.item("_refine_ls_R_factor_gt", {not_in_201});
  f.item("_refine_ls_wR_factor_all");
  f.item("_refine_ls_wR_factor_ref", {not_in_201});
  f.item("_refine_ls_goodness_of_fit_all");
  f.item("_refine_ls_goodness_of_fit_ref", {not_in_201});
  f.items({"_refine_ls_restrained_S_all", "_refine_ls_restrained_S_obs", "_refine_ls_number_reflns",
           "_refine_ls_number_parameters", "_refine_ls_number_restraints", "_refine_ls_number_constraints",
           "_refine_ls_hydrogen_treatment", "_refine_ls_weighting_scheme", "_refine_ls_weighting_details"});
  f.item("_refine_ls_shift/su_max", {not_in_201});
  f.item("_refine_ls_shift/su_mean", {not_in_201});
  f.items({"_refine_diff_density_max", "_refine_diff_density_min", "_refine_ls_extinction_method",
           "_refine_ls_extinction_coef", "_refine_ls_abs_structure_details", "_refine_ls_abs_structure_Flack",
           "_refine_ls_abs_structure_Rogers"});
  f.blank();
  f.text("# The following items are used to identify the programs used.");
  f.blank();
  f.items({"_computing_data_collection", "_computing_cell_refinement", "_computing_data_reduction",
           "_computing_structure_solution", "_computing_structure_refinement", "_computing_molecular_graphics",
           "_computing_publication_material"});
  f.blank();
  f.opening("# 9. ATOMIC COORDINATES AND DISPLACEMENT PARAMETERS");
  f.blank();
  // Thirteen names give a row of thirteen placeholders. The remark repeats the text of not_in_201
  // with "# " in front, because loop() writes it unchanged.
  f.loop({"_atom_site_label", "_atom_site_fract_x", "_atom_site_fract_y", "_atom_site_fract_z",
          "_atom_site_U_iso_or_equiv", "_atom_site_adp_type", "_atom_site_calc_flag", "_atom_site_calc_attached_atom",
          "_atom_site_refinement_flags", "_atom_site_occupancy", "_atom_site_disorder_assembly",
          "_atom_site_disorder_group", "_atom_site_type_symbol"},
         "    ", "    ", "_atom_site_adp_type", "# Not in version 2.0.1");
  f.blank();
  f.loop({"_atom_site_aniso_label", "_atom_site_aniso_U_11", "_atom_site_aniso_U_22", "_atom_site_aniso_U_33",
          "_atom_site_aniso_U_12", "_atom_site_aniso_U_13", "_atom_site_aniso_U_23", "_atom_site_aniso_type_symbol"},
         "    ", "    ");
  f.blank();
  f.text("# Note: if the displacement parameters were refined anisotropically");
  f.text("# the U matrices should be given as for single-crystal studies.");
  f.blank();
  f.opening("# 10. MOLECULAR GEOMETRY");
  f.blank();
  f.item("_geom_special_details");
  f.blank();
  f.loop({"_geom_bond_atom_site_label_1", "_geom_bond_atom_site_label_2", "_geom_bond_site_symmetry_1",
          "_geom_bond_site_symmetry_2", "_geom_bond_distance", "_geom_bond_publ_flag"},
         "    ", "    ");
  f.blank();
  f.loop({"_geom_contact_atom_site_label_1", "_geom_contact_atom_site_label_2", "_geom_contact_distance",
          "_geom_contact_site_symmetry_1", "_geom_contact_site_symmetry_2", "_geom_contact_publ_flag"},
         "    ", "    ");
  f.blank();
  // From this loop on, the names and placeholder rows start in the first column, with no indent.
  f.loop({"_geom_angle_atom_site_label_1", "_geom_angle_atom_site_label_2", "_geom_angle_atom_site_label_3",
          "_geom_angle_site_symmetry_1", "_geom_angle_site_symmetry_2", "_geom_angle_site_symmetry_3", "_geom_angle",
          "_geom_angle_publ_flag"},
         "", "");
  f.blank();
  f.loop({"_geom_torsion_atom_site_label_1", "_geom_torsion_atom_site_label_2", "_geom_torsion_atom_site_label_3",
          "_geom_torsion_atom_site_label_4", "_geom_torsion_site_symmetry_1", "_geom_torsion_site_symmetry_2",
          "_geom_torsion_site_symmetry_3", "_geom_torsion_site_symmetry_4", "_geom_torsion", "_geom_torsion_publ_flag"},
         "", "");
  f.blank();
  f.loop({"_geom_hbond_atom_site_label_D", "_geom_hbond_atom_site_label_H", "_geom_hbond_atom_site_label_A",
          "_geom_hbond_site_symmetry_D", "_geom_hbond_site_symmetry_H", "_geom_hbond_site_symmetry_A",
          "_geom_hbond_distance_DH", "_geom_hbond_distance_HA", "_geom_hbond_distance_DA", "_geom_hbond_angle_DHA",
          "_geom_hbond_publ_flag"},
         "", "");
  f.blank();
  f.rule();
  f.blank();
  f.rule();
  // The six sections meant are 5 to 10, all those structure_block writes, so a section added or
  // removed there changes this wording. The text is 77 characters long and just fits the 78 given
  // to ftext.
  f.text(rt::ftext(78, "# Additional structures (last six sections and associated data_? identifiers)"));
  f.text(rt::ftext(78, "# may be added at this point."));
  f.rule();
  f.blank();
}

}  // namespace

// The whole form is built in memory before open_output is called, so nothing on disk is touched
// until the text is complete. The order of the calls is the order of the file: global block, data
// line, structure block, character-set lines.
void write_blank_submission_cif(std::string_view file_name, int32_t study_kind, std::string_view block_name) {
  Form f;
  global_block(f);
  // The name goes directly behind "data_", so "quartz" gives "data_quartz". A CIF block name ends
  // at the first blank, so the caller should pass a name without blanks inside.
  const std::string_view name = rt::trim(block_name);
  // A name of blanks only is no name.
  f.text(rt::len_trim(name) == 0 ? std::string("data_?") : "data_" + std::string(name));
  f.blank();
  structure_block(f, study_kind);
  detail::Output_File out = detail::open_output(file_name);
  for (const std::string& l : f.lines) detail::write_line(out, l);
  detail::write_charset_trailer(out);
  // Until this call the text stands under the temporary name, unless the units do the replacing
  // themselves.
  detail::close_output(out);
}

}  // namespace klvr_structure_files
