// The blocks of the CIF structure report.
#include "refinement/output/cif_template.h"

#include <array>
#include <string>
#include <vector>

#include "platform/runtime/units.h"

namespace tessaro::cif_template {

namespace {

// Holds the fixed wording of a CIF structure report as ordered tables of items and turns them into
// text lines. The short helpers only tag a text with a kind; the layout is decided in lines_of,
// which expands a block into finished lines, and write_block sends those to an output unit one
// record at a time. The tables are compile-time constants, so nothing here changes at run time.
// Several blocks stop inside a loop, inside a text field or just after a heading, so the values
// that belong there must be written before the next block.
constexpr Item L(std::string_view t) { return {Kind::line, t}; }
// Puts the '?' placeholder in column 38. The name must have at most 36 characters, or no space is
// left before the '?' and a CIF reader sees one token instead of a name and a value.
constexpr Item Q38(std::string_view t) { return {Kind::q38, t}; }
// Same as Q38 but with the '?' in column 35, so the name may have at most 33 characters.
constexpr Item Q35(std::string_view t) { return {Kind::q35, t}; }
// Expands to three lines: the name, "; ?" and ";". CIF recognises such a multi-line value only
// when the semicolon is the first character of its line, so these lines must not be indented.
constexpr Item TF(std::string_view t) { return {Kind::text_field, t}; }
// Differs from TF only in having two spaces between the opening semicolon and the '?'.
constexpr Item WTF(std::string_view t) { return {Kind::wide_field, t}; }
// Becomes a record holding one space, not an empty record.
constexpr Item B{Kind::blank};
constexpr Item SEP{Kind::separator};

// Fills with spaces on the right up to width. A name that is already as long or longer comes back
// unchanged and is never cut, so whatever the caller appends then moves to the right.
std::string padded(std::string_view name, std::size_t width) {
  std::string s(name);
  if (s.size() < width) s.resize(width, ' ');
  return s;
}

// The array size is deduced from the list, so a line can be added or removed without adjusting a
// count. The dictionary and maintainer items carry no text here; lines_of builds those lines from
// the constants dictionary_address and maintainer.
constexpr std::array header_items{
    Item{Kind::hashes},
    Item{Kind::framed, "Tessaro-generated CIF output file  (version: May 2011)"},
    L("###      Template of CIF submission form for structure report              ###"),
    Item{Kind::hashes},
    B,
    L("# This file has been generated using Tessaro.2k taking one example of "),
    L("# structure report provided by Acta Cryst. It is given as a 'template' with "),
    L("# filled structural items. Many other items are left unfilled and it is the  "),
    L("# responsibility of the user to properly fill or suppress them. In principle "),
    L("# all question marks '?' should be replaced by the appropriate text or "),
    L("# numerical value depending on the kind of CIF item. "),
    Item{Kind::dictionary},
    B,
    L("# Please notify any error or suggestion to: "),
    Item{Kind::maintainer},
    L("# Improvements will be progressively added as needed."),
    B,
};

// Ends on the bare name _publ_section_title, while global_2 starts with a lone ';'. The title's
// text field, including its opening semicolon, therefore has to be written between the two blocks.
// The loop near the end declares three names, and its five rows give three values each; the '#'
// lines between are comments and do not count as values. Those rows define the non-standard names
// that the refinement headings further down call "defined above", so this block must come before
// them.
constexpr std::array global_1_items{
    SEP,
    L(" data_global"),
    SEP,
    B,
    L("# PROCESSING SUMMARY (IUCr Office Use Only)"),
    B,
    Q38("_journal_data_validation_number"),
    B,
    Q38("_journal_date_recd_electronic"),
    Q38("_journal_date_to_coeditor"),
    Q38("_journal_date_from_coeditor"),
    Q38("_journal_date_accepted"),
    Q38("_journal_date_printers_first"),
    Q38("_journal_date_printers_final"),
    Q38("_journal_date_proofs_out"),
    Q38("_journal_date_proofs_in"),
    Q38("_journal_coeditor_name"),
    Q38("_journal_coeditor_code"),
    TF("_journal_coeditor_notes"),
    Q38("_journal_techeditor_code"),
    TF("_journal_techeditor_notes"),
    Q38("_journal_coden_ASTM"),
    Q38("_journal_name_full"),
    Q38("_journal_year"),
    Q38("_journal_volume"),
    Q38("_journal_issue"),
    Q38("_journal_page_first"),
    Q38("_journal_page_last"),
    Q38("_journal_paper_category"),
    Q38("_journal_suppl_publ_number"),
    Q38("_journal_suppl_publ_pages"),
    B,
    SEP,
    B,
    L("# 1. SUBMISSION DETAILS"),
    B,
    L("_publ_contact_author_name            ?  # Name of author for correspondence"),
    L("_publ_contact_author_address            # Address of author for correspondence"),
    L("; ?"),
    L(";"),
    Q38("_publ_contact_author_email"),
    Q38("_publ_contact_author_fax"),
    Q38("_publ_contact_author_phone"),
    B,
    TF("_publ_contact_letter"),
    B,
    Q38("_publ_requested_journal"),
    Q38("_publ_requested_coeditor_name"),
    L("_publ_requested_category             ?   # Acta C: one of CI/CM/CO/FI/FM/FO"),
    B,
    B,
    L("# Definition of non standard CIF items (Reliability indices used in TESSARO) "),
    B,
    L("loop_ "),
    L("_publ_manuscript_incl_extra_item"),
    L("_publ_manuscript_incl_extra_info"),
    L("_publ_manuscript_incl_extra_defn"),
    L("#      Name                               Explanation                 Standard?"),
    L("#     ------                              -----------                 ---------"),
    L(" '_pd_proc_ls_prof_cR_factor'    'Prof. R-factor CORRECTED for background'   no"),
    L(" '_pd_proc_ls_prof_cwR_factor'   'wProf.R-factor CORRECTED for background'   no"),
    L(" '_pd_proc_ls_prof_cwR_expected' 'wProf.Expected CORRECTED for background'   no"),
    L(" '_pd_proc_ls_prof_chi2'         'Chi-square for all considered points'      no"),
    L(" '_pd_proc_ls_prof_echi2'        'Chi-2 for points with Bragg contribution'  no"),
    SEP,
    B,
    L("# 3. TITLE AND AUTHOR LIST"),
    B,
    L("_publ_section_title"),
};

// The first ';' closes the title field left open after global_1. In the author loop, three names
// are matched by three values: the '?' and two semicolon text fields. Adding a name there means
// adding a placeholder as well, since a CIF loop needs a whole number of rows. The closing comment
// speaks of a data_? line below it, which is not in this list and so must be written after the
// block.
constexpr std::array global_2_items{
    L(";"),
    L("_publ_section_title_footnote"),
    L(";"),
    L(";"),
    B,
    L("# The loop structure below should contain the names and addresses of all "),
    L("# authors, in the required order of publication. Repeat as necessary."),
    B,
    L("loop_"),
    L("    _publ_author_name"),
    L("    _publ_author_footnote"),
    L("    _publ_author_address"),
    L("?                                   #<--'Last name, first name' "),
    L("; ?"),
    L(";"),
    L("; ?"),
    L(";"),
    B,
    SEP,
    B,
    L("# 4. TEXT"),
    B,
    WTF("_publ_section_synopsis"),
    L("_publ_section_abstract"),
    L("; ?"),
    L(";          "),
    TF("_publ_section_comment"),
    L("_publ_section_exptl_prep      # Details of the preparation of the sample(s)"),
    L("                              # should be given here. "),
    L("; ?"),
    L(";"),
    TF("_publ_section_exptl_refinement"),
    TF("_publ_section_references"),
    TF("_publ_section_figure_captions"),
    TF("_publ_section_acknowledgements"),
    B,
    SEP,
    B,
    SEP,
    L("# If more than one structure is reported, the remaining sections should be "),
    L("# completed per structure. For each data set, replace the '?' in the"),
    L("# data_? line below by a unique identifier."),
};

// The compound source line is spelled out with L because a comment follows its placeholder, which
// Q35 cannot produce. Its spacing is set by hand to keep the '?' in column 35 like its neighbours.
constexpr std::array chemical_items{
    B,
    SEP,
    B,
    L("# 5. CHEMICAL DATA"),
    B,
    TF("_chemical_name_systematic"),
    Q35("_chemical_name_common"),
    Q35("_chemical_formula_moiety"),
    Q35("_chemical_formula_structural"),
    Q35("_chemical_formula_analytical"),
    Q35("_chemical_formula_iupac"),
    Q35("_chemical_formula_sum"),
    Q35("_chemical_formula_weight"),
    Q35("_chemical_melting_point"),
    L("_chemical_compound_source         ?       # for minerals and "),
    L("                                          # natural products"),
    B,
};

// There is no loop_ line here, so these names only continue a loop header that has already been
// started. They add twelve columns, and each data row must supply its values in this order: the a
// and b coefficients in pairs, then c, the two dispersion terms and the source. Two items share a
// source line only for compactness; each still becomes its own output line.
constexpr std::array type_head_xray_items{
    L("    _atom_type_scat_Cromer_Mann_a1 "),  L("    _atom_type_scat_Cromer_Mann_b1 "),
    L("    _atom_type_scat_Cromer_Mann_a2 "),  L("    _atom_type_scat_Cromer_Mann_b2 "),
    L("    _atom_type_scat_Cromer_Mann_a3 "),  L("    _atom_type_scat_Cromer_Mann_b3 "),
    L("    _atom_type_scat_Cromer_Mann_a4 "),  L("    _atom_type_scat_Cromer_Mann_b4 "),
    L("    _atom_type_scat_Cromer_Mann_c "),   L("    _atom_type_scat_dispersion_real "),
    L("    _atom_type_scat_dispersion_imag "), L("    _atom_type_scat_source          "),
};

// Neutron counterpart of the X-ray list, also without loop_. It adds two columns instead of
// twelve, so the rows written under it must match the header that was chosen.
constexpr std::array type_head_neutron_items{
    L("    _atom_type_scat_length_neutron      "),
    L("    _atom_type_scat_source          "),
};

// Gives only the rule with a blank line on either side; a section title is not part of it.
constexpr std::array crystal_head_items{B, SEP, B};

// One item, but three output lines, because a text field expands to its name, the placeholder and
// the closing semicolon.
constexpr std::array cell_tail_items{TF("_cell_special_details")};

// Output order runs left to right and then down, so the blank line falls between the theta limits
// and the crystal description.
constexpr std::array crystal_sx_items{
    Q38("_cell_measurement_reflns_used"), Q38("_cell_measurement_theta_min"),
    Q38("_cell_measurement_theta_max"),   B,
    Q38("_exptl_crystal_description"),    Q38("_exptl_crystal_colour"),
    Q38("_exptl_crystal_size_max"),       Q38("_exptl_crystal_size_mid"),
    Q38("_exptl_crystal_size_min"),       Q38("_exptl_crystal_size_rad"),
    Q38("_exptl_crystal_density_diffrn"), Q38("_exptl_crystal_density_meas"),
    Q38("_exptl_crystal_density_method"), Q38("_exptl_crystal_F_000"),
};

// The comments inside count the fields that follow them (three, five, three) and state units: mm,
// K/min, kPa and K. Keep both in step when adding or moving a field. The mounting entry is a text
// field written by hand, because explanatory comments stand between its name and its opening
// semicolon.
constexpr std::array specimen_pd_items{
    L("# The next three fields give the specimen dimensions in mm.  The equatorial"),
    L("# plane contains the incident and diffracted beam."),
    B,
    L("_pd_spec_size_axial               ?       # perpendicular to "),
    L("                                          # equatorial plane"),
    L("_pd_spec_size_equat               ?       # parallel to "),
    L("                                          # scattering vector"),
    L("                                          # in transmission"),
    L("_pd_spec_size_thick               ?       # parallel to "),
    L("                                          # scattering vector"),
    L("                                          # in reflection"),
    B,
    L("# The next five fields are character fields that describe the specimen."),
    B,
    L("_pd_spec_mounting                         # This field should be"),
    L("                                          # used to give details of the "),
    L("                                          # container."),
    L("; ?"),
    L(";"),
    L("_pd_spec_mount_mode               ?       # options are 'reflection'"),
    L("                                          # or 'transmission'"),
    L("_pd_spec_shape                    ?       # options are 'cylinder' "),
    L("                                          # 'flat_sheet' or 'irregular'"),
    Q35("_pd_char_particle_morphology"),
    L("_pd_char_colour                   ?       # use ICDD colour descriptions"),
    B,
    L("# The following three fields describe the preparation of the specimen."),
    L("# The cooling rate is in K/min.  The pressure at which the sample was "),
    L("# prepared is in kPa.  The temperature of preparation is in K.        "),
    B,
    Q35("_pd_prep_cool_rate"),
    Q35("_pd_prep_pressure"),
    Q35("_pd_prep_temperature"),
};

constexpr std::array absorption_items{
    B,
    L("# The next four fields are normally only needed for transmission experiments."),
    B,
    Q38("_exptl_absorpt_coefficient_mu"),
    Q38("_exptl_absorpt_correction_type"),
    Q38("_exptl_absorpt_process_details"),
    Q38("_exptl_absorpt_correction_T_min"),
    Q38("_exptl_absorpt_correction_T_max"),
    B,
};

constexpr std::array experimental_head_items{SEP, B, L("# 7. EXPERIMENTAL DATA"), B, TF("_exptl_special_details")};

// The calibration entry has the same shape as TF, but is written out with L so that a comment can
// follow the name. The value still starts at the "; ?" line, since CIF skips comments between a
// name and its value.
constexpr std::array location_pd_items{
    B,
    L("# The following item is used to identify the equipment used to record "),
    L("# the powder pattern when the diffractogram was measured at a laboratory "),
    L("# other than the authors' home institution, e.g. when neutron or synchrotron"),
    L("# radiation is used."),
    B,
    TF("_pd_instr_location"),
    L("_pd_calibration_special_details           # description of the method used"),
    L("                                          # to calibrate the instrument"),
    L("; ?"),
    L(";"),
};

// The two detector lines with trailing comments are aligned by hand, so their '?' stays in column
// 38 with the Q38 entries around them.
constexpr std::array diffrn_common_items{
    B,
    Q38("_diffrn_radiation_monochromator"),
    Q38("_diffrn_measurement_device_type"),
    Q38("_diffrn_measurement_method"),
    L("_diffrn_detector_area_resol_mean     ? # Not in version 2.0.1"),
    Q38("_diffrn_detector"),
    L("_diffrn_detector_type                ? # make or model of detector"),
};

// Ends by announcing four items that are not in the list. They have to be written straight after
// this block, or the comment would describe whatever comes next.
constexpr std::array measurement_pd_items{
    L("_pd_meas_scan_method      ?   # options are 'step', 'cont',"),
    L("                              # 'tof', 'fixed' or"),
    L("                              # 'disp' (= dispersive)"),
    WTF("_pd_meas_special_details"),
    B,
    L("#  The following four items give details of the measured (not processed)"),
    L("#  powder pattern.  Angles are in degrees."),
    B,
};

// The loop at the end has three index names and one row of three placeholders. The number of '?'
// must stay a multiple of the number of names.
constexpr std::array reflns_sx_items{
    B,
    Q38("_diffrn_reflns_number"),
    Q38("_diffrn_reflns_av_R_equivalents"),
    Q38("_diffrn_reflns_av_sigmaI/netI"),
    Q38("_diffrn_reflns_theta_min"),
    Q38("_diffrn_reflns_theta_max"),
    L("_diffrn_reflns_theta_full            ?   # Not in version 2.0.1"),
    L("_diffrn_measured_fraction_theta_max  ?   # Not in version 2.0.1"),
    L("_diffrn_measured_fraction_theta_full ?   # Not in version 2.0.1"),
    Q38("_diffrn_reflns_limit_h_min"),
    Q38("_diffrn_reflns_limit_h_max"),
    Q38("_diffrn_reflns_limit_k_min"),
    Q38("_diffrn_reflns_limit_k_max"),
    Q38("_diffrn_reflns_limit_l_min"),
    Q38("_diffrn_reflns_limit_l_max"),
    Q38("_diffrn_reflns_reduction_process"),
    B,
    Q38("_diffrn_standards_number"),
    Q38("_diffrn_standards_interval_count"),
    Q38("_diffrn_standards_interval_time"),
    Q38("_diffrn_standards_decay_%"),
    L("loop_"),
    L("    _diffrn_standard_refln_index_h"),
    L("    _diffrn_standard_refln_index_k"),
    L("    _diffrn_standard_refln_index_l"),
    L("?   ?   ?"),
};

constexpr std::array refinement_head_items{B, SEP, B, L("# 8. REFINEMENT DATA"), B, TF("_refine_special_details")};

// The last comment introduces the R-factors not corrected for background. Their values are not
// part of the block and must follow it directly, ahead of refine_pd_corr, whose heading says the
// opposite.
constexpr std::array refine_pd_head_items{
    B,
    L("# Use the next field to give any special details about the fitting of the"),
    L("# powder pattern."),
    B,
    TF("_pd_proc_ls_special_details"),
    B,
    L("# The next three items are given as text."),
    B,
    Q35("_pd_proc_ls_profile_function"),
    Q35("_pd_proc_ls_background_function"),
    TF("_pd_proc_ls_pref_orient_corr"),
    B,
    L("#  The following profile R-factors are NOT CORRECTED for background"),
    L("#  The sum is extended to all non-excluded points."),
    L("#  These are the current CIF standard"),
    B,
};

// Heading only; the corrected R-factors go right after it. "Defined above" refers to the
// cR_factor, cwR_factor and cwR_expected rows in the loop of global_1, so the names written here
// must be spelled as they are there.
constexpr std::array refine_pd_corr_items{
    B,
    L("#  The following profile R-factors are CORRECTED for background"),
    L("#  The sum is extended to all non-excluded points."),
    L("#  These items are not in the current CIF standard, but are defined above"),
    B,
};

// Heading for the chi-square values. It relies on the chi2 and echi2 rows of the loop in global_1
// in the same way.
constexpr std::array refine_pd_chi_items{
    B,
    L("#  The following items are not in the CIF standard, but are defined above"),
    B,
};

constexpr std::array refine_pd_ls_items{B, L("#  Items related to LS refinement"), B};

// Promises four items and states their unit, degrees, but contains none of them; they must be
// written next. The wording applies to angular dispersive data only.
constexpr std::array refine_pd_angle_items{
    B,
    L("# The following four items apply to angular dispersive measurements."),
    L("# 2theta minimum, maximum and increment (in degrees) are for the "),
    L("# intensities used in the refinement."),
    B,
};

// Unlike the headings before it, this block is complete in itself: the names it lists already have
// placeholders.
constexpr std::array refine_pd_tail_items{
    B,
    L("_pd_block_diffractogram_id        ?  # The id used for the block containing"),
    L("                                     # the powder pattern profile (section 11)"),
    B,
    L("# Give appropriate details in the next two text fields."),
    B,
    Q35("_pd_proc_info_excluded_regions"),
    Q35("_pd_proc_info_data_reduction"),
};

// Items with a version remark use L, because Q38 ends the line at the '?'. Their spacing is
// counted by hand: _reflns_number_gt has 17 characters and 20 spaces, which puts the '?' in column
// 38 as Q38 would.
constexpr std::array refine_sx_items{
    B,
    Q38("_reflns_number_total"),
    L("_reflns_number_gt                    ?  # Not in version 2.0.1"),
    L("_reflns_threshold_expression         ?  # Not in version 2.0.1"),
    B,
    Q38("_refine_ls_structure_factor_coef"),
    Q38("_refine_ls_matrix_type"),
    Q38("_refine_ls_R_I_factor"),
    Q38("_refine_ls_R_Fsqd_factor"),
    Q38("_refine_ls_R_factor_all"),
    L("_refine_ls_R_factor_gt               ?   # Not in version 2.0.1"),
    Q38("_refine_ls_wR_factor_all"),
    L("_refine_ls_wR_factor_ref             ?   # Not in version 2.0.1"),
    Q38("_refine_ls_goodness_of_fit_all"),
    L("_refine_ls_goodness_of_fit_ref       ?   # Not in version 2.0.1"),
    Q38("_refine_ls_restrained_S_all"),
    Q38("_refine_ls_restrained_S_obs"),
    Q38("_refine_ls_number_reflns"),
    Q38("_refine_ls_number_parameters"),
    Q38("_refine_ls_number_restraints"),
    Q38("_refine_ls_number_constraints"),
    Q38("_refine_ls_hydrogen_treatment"),
    Q38("_refine_ls_weighting_scheme"),
    Q38("_refine_ls_weighting_details"),
    L("_refine_ls_shift/su_max              ?   # Not in version 2.0.1"),
    L("_refine_ls_shift/su_mean             ?   # Not in version 2.0.1"),
    Q38("_refine_diff_density_max"),
    Q38("_refine_diff_density_min"),
    Q38("_refine_ls_extinction_method"),
    Q38("_refine_ls_extinction_coef"),
    Q38("_refine_ls_abs_structure_details"),
    Q38("_refine_ls_abs_structure_Flack"),
    Q38("_refine_ls_abs_structure_Rogers"),
};

constexpr std::array computing_head_items{B, L("# The following items are used to identify the programs used."), B};

constexpr std::array atoms_head_items{
    B, SEP, B, L("# 9. ATOMIC COORDINATES AND DISPLACEMENT PARAMETERS"), B,
};

// Opens a loop of eight columns and stops before the data. Rows must follow at once, with label,
// x, y, z, U, occupancy, displacement type and symbol in this order, because CIF matches loop
// values to names by position alone.
constexpr std::array atom_site_loop_items{
    L("loop_"),
    L("    _atom_site_label"),
    L("    _atom_site_fract_x"),
    L("    _atom_site_fract_y"),
    L("    _atom_site_fract_z"),
    L("    _atom_site_U_iso_or_equiv"),
    L("    _atom_site_occupancy"),
    L("    _atom_site_adp_type              # Not in version 2.0.1"),
    L("    _atom_site_type_symbol"),
};

// A second loop of eight columns whose rows are also written afterwards. The tensor order is 11,
// 22, 33, 12, 13, 23; values supplied in another order would still parse but land under the wrong
// names.
constexpr std::array aniso_head_items{
    B,
    L("loop_"),
    L("    _atom_site_aniso_label "),
    L("    _atom_site_aniso_U_11  "),
    L("    _atom_site_aniso_U_22  "),
    L("    _atom_site_aniso_U_33  "),
    L("    _atom_site_aniso_U_12  "),
    L("    _atom_site_aniso_U_13  "),
    L("    _atom_site_aniso_U_23  "),
    L("    _atom_site_aniso_type_symbol"),
};

// Each loop carries one placeholder row with as many '?' as it has names: 6 for bonds, 6 for
// contacts, 8 for angles, 10 for torsions and 11 for hydrogen bonds. Change both together, or the
// loop no longer has complete rows.
constexpr std::array geometry_items{
    B,
    L("# Note: if the displacement parameters were refined anisotropically"),
    L("# the U matrices should be given as for single-crystal studies."),
    B,
    SEP,
    B,
    L("# 10. DISTANCES AND ANGLES / MOLECULAR GEOMETRY "),
    B,
    Q38("_geom_special_details"),
    B,
    L("loop_"),
    L("    _geom_bond_atom_site_label_1  "),
    L("    _geom_bond_atom_site_label_2  "),
    L("    _geom_bond_site_symmetry_1    "),
    L("    _geom_bond_site_symmetry_2    "),
    L("    _geom_bond_distance           "),
    L("    _geom_bond_publ_flag          "),
    L("    ?   ?   ?   ?   ?   ?"),
    B,
    L("loop_"),
    L("    _geom_contact_atom_site_label_1 "),
    L("    _geom_contact_atom_site_label_2 "),
    L("    _geom_contact_distance          "),
    L("    _geom_contact_site_symmetry_1   "),
    L("    _geom_contact_site_symmetry_2   "),
    L("    _geom_contact_publ_flag         "),
    L("    ?   ?   ?   ?   ?   ?"),
    B,
    L("loop_"),
    L("_geom_angle_atom_site_label_1 "),
    L("_geom_angle_atom_site_label_2 "),
    L("_geom_angle_atom_site_label_3 "),
    L("_geom_angle_site_symmetry_1   "),
    L("_geom_angle_site_symmetry_2   "),
    L("_geom_angle_site_symmetry_3   "),
    L("_geom_angle                   "),
    L("_geom_angle_publ_flag         "),
    L("?   ?   ?   ?   ?   ?   ?   ?"),
    B,
    L("loop_"),
    L("_geom_torsion_atom_site_label_1 "),
    L("_geom_torsion_atom_site_label_2 "),
    L("_geom_torsion_atom_site_label_3 "),
    L("_geom_torsion_atom_site_label_4 "),
    L("_geom_torsion_site_symmetry_1   "),
    L("_geom_torsion_site_symmetry_2   "),
    L("_geom_torsion_site_symmetry_3   "),
    L("_geom_torsion_site_symmetry_4   "),
    L("_geom_torsion                   "),
    L("_geom_torsion_publ_flag         "),
    L("?   ?   ?   ?   ?   ?   ?   ?   ?   ?"),
    B,
    L("loop_"),
    L("_geom_hbond_atom_site_label_D "),
    L("_geom_hbond_atom_site_label_H "),
    L("_geom_hbond_atom_site_label_A "),
    L("_geom_hbond_site_symmetry_D   "),
    L("_geom_hbond_site_symmetry_H   "),
    L("_geom_hbond_site_symmetry_A   "),
    L("_geom_hbond_distance_DH       "),
    L("_geom_hbond_distance_HA       "),
    L("_geom_hbond_distance_DA       "),
    L("_geom_hbond_angle_DHA         "),
    L("_geom_hbond_publ_flag         "),
    L("?   ?   ?   ?   ?   ?   ?   ?   ?   ?   ?"),
    B,
    SEP,
    B,
    SEP,
    L("# Additional structures (last six sections and associated data_? identifiers) "),
    L("# may be added at this point.                                                 "),
    SEP,
};

// The final item has no text of its own; lines_of fills it in by calling character_set_line, so
// the test string is kept in one place.
constexpr std::array trailer_items{
    B,
    L("# The following lines are used to test the character set of files sent by     "),
    L("# network email or other means. They are not part of the CIF data set.        "),
    L("# abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789              "),
    Item{Kind::charset},
};

}  // namespace

// The quote and the backslash are escaped in the source, so each gives one character in the
// output. The leading '#' makes the line a CIF comment, and the trailing space belongs to the
// string.
std::string character_set_line() { return std::string("# !@#$%^&*()_+{}:\"~<>?|\\-=[];'`,./ "); }

// Expands items in table order. Most kinds give one line and the two field kinds give three, so
// the result can be longer than the block. An empty block gives an empty vector.
std::vector<std::string> lines_of(Block block) {
  std::vector<std::string> out;
  for (const Item& item : block) {
    const std::string name(item.text);
    // There is no default case, so a kind without a case here would add nothing and its item would
    // silently vanish from the report.
    switch (item.kind) {
      case Kind::line: out.push_back(name); break;
      case Kind::blank: out.emplace_back(" "); break;
      // One '#' and 77 '=' make 78 characters, the same width as the hashes and framed lines. The
      // leading '#' keeps the rule a CIF comment.
      case Kind::separator: out.push_back("#" + std::string(77, '=')); break;
      case Kind::hashes: out.emplace_back(78, '#'); break;
      // The 9-character prefix and the text are padded to 75, then "###" brings the line to 78.
      // The 54-character header text gives 63, so 12 spaces are added. A text over 66 characters
      // would push the right border out.
      case Kind::framed: out.push_back(padded("###      " + name, 75) + "###"); break;
      // Padding to 37 puts the '?' in column 38: _journal_year has 13 characters and gets 24
      // spaces.
      case Kind::q38: out.push_back(padded(name, 37) + "?"); break;
      // Padding to 34 puts the '?' in column 35: _chemical_formula_sum has 21 characters and gets
      // 13 spaces.
      case Kind::q35: out.push_back(padded(name, 34) + "?"); break;
      case Kind::text_field: out.insert(out.end(), {name, "; ?", ";"}); break;
      case Kind::wide_field: out.insert(out.end(), {name, ";  ?", ";"}); break;
      case Kind::dictionary:
        out.push_back("# See the document: cif_core.dic (URL: " + std::string(dictionary_address) + ") for details. ");
        break;
      case Kind::maintainer: out.push_back("#" + std::string(11, ' ') + std::string(maintainer)); break;
      case Kind::charset: out.push_back(character_set_line()); break;
    }
  }
  return out;
}

// The whole block is expanded before the first record is written, and the records go out in table
// order. Text that belongs between two blocks must go to the same unit between the two calls.
void write_block(int unit, Block block) {
  for (const std::string& line : lines_of(block)) rt::write_record(unit, line);
}

// Gives the file-local tables names usable outside the unnamed namespace. The tables are constants
// with static storage, so they exist for the whole run. The order of this list has no effect on
// the report, which depends only on the order in which blocks are written.
const Block header{header_items}, global_1{global_1_items}, global_2{global_2_items}, chemical{chemical_items},
    type_head_xray{type_head_xray_items}, type_head_neutron{type_head_neutron_items}, crystal_head{crystal_head_items},
    cell_tail{cell_tail_items}, crystal_sx{crystal_sx_items}, specimen_pd{specimen_pd_items},
    absorption{absorption_items}, experimental_head{experimental_head_items}, location_pd{location_pd_items},
    diffrn_common{diffrn_common_items}, measurement_pd{measurement_pd_items}, reflns_sx{reflns_sx_items},
    refinement_head{refinement_head_items}, refine_pd_head{refine_pd_head_items}, refine_pd_corr{refine_pd_corr_items},
    refine_pd_chi{refine_pd_chi_items}, refine_pd_ls{refine_pd_ls_items}, refine_pd_angle{refine_pd_angle_items},
    refine_pd_tail{refine_pd_tail_items}, refine_sx{refine_sx_items}, computing_head{computing_head_items},
    atoms_head{atoms_head_items}, atom_site_loop{atom_site_loop_items}, aniso_head{aniso_head_items},
    geometry{geometry_items}, trailer{trailer_items};

}  // namespace tessaro::cif_template
