! Golden CIF structure reports of the fixture of cif_golden_test.cpp, a
! powder report and a single-crystal report, written line by line from the
! template blocks and the formats of the report, and the radiation lines of
! the five kinds of radiation. The number texts of the refined values
! (value(su)) are written as the report's number rule gives them.
! Build and run in this folder:
!   gfortran make_cif_report_goldens.f90 -o /tmp/mcrg && /tmp/mcrg
program make_cif_report_goldens
  implicit none
  integer :: u = 20, kind

  do kind = 0, 1
    if (kind == 0) open(u, file='report_powder.cif', status='replace', action='write')
    if (kind == 1) open(u, file='report_crystal.cif', status='replace', action='write')
    call report(kind == 1)
    close(u)
  end do
  open(u, file='radiation.txt', status='replace', action='write')
  do kind = 1, 5
    call radiation(kind)
  end do
  close(u)

contains

  subroutine w(t)
    character(len=*), intent(in) :: t
    write(u, '(a)') t
  end subroutine
  subroutine blank()
    write(u, '(a)') ' '
  end subroutine
  subroutine sep()
    write(u, '(a)') '#'//repeat('=', 77)
  end subroutine
  subroutine q38(name)
    character(len=*), intent(in) :: name
    character(len=37) :: f
    f = name
    write(u, '(a,a)') f, '?'
  end subroutine
  subroutine q35(name)
    character(len=*), intent(in) :: name
    character(len=34) :: f
    f = name
    write(u, '(a,a)') f, '?'
  end subroutine
  subroutine tf(name)
    character(len=*), intent(in) :: name
    call w(name); call w('; ?'); call w(';')
  end subroutine
  subroutine wtf(name)
    character(len=*), intent(in) :: name
    call w(name); call w(';  ?'); call w(';')
  end subroutine
  subroutine named(name, n, value)
    character(len=*), intent(in) :: name, value
    integer, intent(in) :: n
    character(len=64) :: f
    f = name
    write(u, '(a,a)') f(1:n), value
  end subroutine

  subroutine radiation(k)
    integer, intent(in) :: k
    character(len=34) :: wl
    wl = '_diffrn_radiation_wavelength'
    select case (k)
    case (1)
      call w("_diffrn_source                   'Electron Microscope' ")
      call w("_diffrn_radiation_type           'Electrons' ")
      write(u, '(a,f12.5)') wl, 1.5406
      call w('_diffrn_source_type  ?  # Put here the type of electron microscope and site')
    case (2)
      call w("_diffrn_source           'spallation source'")
      call w('_diffrn_source_target     ?  # Put here the type of target ')
      call w("_diffrn_radiation_type   'TOF Neutron Diffraction' ")
      call w('_diffrn_source_type       ?  # Put here the diffractometer and site ')
    case (3)
      call w("_diffrn_source           'nuclear reactor' ")
      call w("_diffrn_radiation_type   'Constant Wavelength Neutron Diffraction' ")
      write(u, '(a,f12.5)') wl, 1.5406
      call w('_diffrn_source_type      ?  # Put here the diffractometer and site')
    case (4)
      call w("_diffrn_source          'Synchrotron' ")
      ! An unquoted "?": a quote opened and never closed would make the file unreadable.
      call w('_diffrn_radiation_type  ?  # Put here the name of the beam-line and site')
      write(u, '(a,f12.5)') wl, 1.5406
    case (5)
      call w("_diffrn_source              ? # Put here: 'rotating-anode X-ray tube' or similar ")
      call w("_diffrn_radiation_type     'X-ray' ")
      call w('_diffrn_source_target       ? # Put here the chemical symbol of the anode')
    end select
  end subroutine

  subroutine header()
    character(len=78) :: l
    call w(repeat('#', 78))
    l = '###      Tessaro-generated CIF output file  (version: May 2011)'
    l(76:78) = '###'
    call w(l)
    call w('###      Template of CIF submission form for structure report              ###')
    call w(repeat('#', 78))
    call blank()
    call w('# This file has been generated using Tessaro.2k taking one example of ')
    call w("# structure report provided by Acta Cryst. It is given as a 'template' with ")
    call w('# filled structural items. Many other items are left unfilled and it is the  ')
    call w('# responsibility of the user to properly fill or suppress them. In principle ')
    call w("# all question marks '?' should be replaced by the appropriate text or ")
    call w('# numerical value depending on the kind of CIF item. ')
    call w('# See the document: cif_core.dic (URL: http://www.iucr.org) for details. ')
    call blank()
    call w('# Please notify any error or suggestion to: ')
    call w('#'//repeat(' ', 11)//"Tessaro developers (through the project's repository)")
    call w('# Improvements will be progressively added as needed.')
    call blank()
  end subroutine

  subroutine global()
    call sep(); call w(' data_global'); call sep(); call blank()
    call w('# PROCESSING SUMMARY (IUCr Office Use Only)'); call blank()
    call q38('_journal_data_validation_number'); call blank()
    call q38('_journal_date_recd_electronic'); call q38('_journal_date_to_coeditor')
    call q38('_journal_date_from_coeditor'); call q38('_journal_date_accepted')
    call q38('_journal_date_printers_first'); call q38('_journal_date_printers_final')
    call q38('_journal_date_proofs_out'); call q38('_journal_date_proofs_in')
    call q38('_journal_coeditor_name'); call q38('_journal_coeditor_code')
    call tf('_journal_coeditor_notes'); call q38('_journal_techeditor_code'); call tf('_journal_techeditor_notes')
    call q38('_journal_coden_ASTM'); call q38('_journal_name_full'); call q38('_journal_year')
    call q38('_journal_volume'); call q38('_journal_issue'); call q38('_journal_page_first')
    call q38('_journal_page_last'); call q38('_journal_paper_category'); call q38('_journal_suppl_publ_number')
    call q38('_journal_suppl_publ_pages')
    call blank(); call sep(); call blank(); call w('# 1. SUBMISSION DETAILS'); call blank()
    call w('_publ_contact_author_name            ?  # Name of author for correspondence')
    call w('_publ_contact_author_address            # Address of author for correspondence')
    call w('; ?'); call w(';')
    call q38('_publ_contact_author_email'); call q38('_publ_contact_author_fax'); call q38('_publ_contact_author_phone')
    call blank(); call tf('_publ_contact_letter'); call blank()
    call q38('_publ_requested_journal'); call q38('_publ_requested_coeditor_name')
    call w('_publ_requested_category             ?   # Acta C: one of CI/CM/CO/FI/FM/FO')
    call blank(); call blank()
    call w('# Definition of non standard CIF items (Reliability indices used in TESSARO) '); call blank()
    call w('loop_ '); call w('_publ_manuscript_incl_extra_item'); call w('_publ_manuscript_incl_extra_info')
    call w('_publ_manuscript_incl_extra_defn')
    call w('#      Name                               Explanation                 Standard?')
    call w('#     ------                              -----------                 ---------')
    call w(" '_pd_proc_ls_prof_cR_factor'    'Prof. R-factor CORRECTED for background'   no")
    call w(" '_pd_proc_ls_prof_cwR_factor'   'wProf.R-factor CORRECTED for background'   no")
    call w(" '_pd_proc_ls_prof_cwR_expected' 'wProf.Expected CORRECTED for background'   no")
    call w(" '_pd_proc_ls_prof_chi2'         'Chi-square for all considered points'      no")
    call w(" '_pd_proc_ls_prof_echi2'        'Chi-2 for points with Bragg contribution'  no")
    call sep(); call blank(); call w('# 3. TITLE AND AUTHOR LIST'); call blank(); call w('_publ_section_title')
    call w("; 'Golden report of two phases'")
    call w(';'); call w('_publ_section_title_footnote'); call w(';'); call w(';'); call blank()
    call w('# The loop structure below should contain the names and addresses of all ')
    call w('# authors, in the required order of publication. Repeat as necessary.')
    call blank(); call w('loop_'); call w('    _publ_author_name'); call w('    _publ_author_footnote')
    call w('    _publ_author_address')
    call w("?                                   #<--'Last name, first name' ")
    call w('; ?'); call w(';'); call w('; ?'); call w(';'); call blank(); call sep(); call blank()
    call w('# 4. TEXT'); call blank()
    call wtf('_publ_section_synopsis')
    call w('_publ_section_abstract'); call w('; ?'); call w(';          ')
    call tf('_publ_section_comment')
    call w('_publ_section_exptl_prep      # Details of the preparation of the sample(s)')
    call w('                              # should be given here. ')
    call w('; ?'); call w(';')
    call tf('_publ_section_exptl_refinement'); call tf('_publ_section_references')
    call tf('_publ_section_figure_captions'); call tf('_publ_section_acknowledgements')
    call blank(); call sep(); call blank(); call sep()
    call w('# If more than one structure is reported, the remaining sections should be ')
    call w("# completed per structure. For each data set, replace the '?' in the")
    call w('# data_? line below by a unique identifier.')
  end subroutine

  subroutine chemical()
    call blank(); call sep(); call blank(); call w('# 5. CHEMICAL DATA'); call blank()
    call tf('_chemical_name_systematic')
    call q35('_chemical_name_common'); call q35('_chemical_formula_moiety'); call q35('_chemical_formula_structural')
    call q35('_chemical_formula_analytical'); call q35('_chemical_formula_iupac'); call q35('_chemical_formula_sum')
    call q35('_chemical_formula_weight'); call q35('_chemical_melting_point')
    call w('_chemical_compound_source         ?       # for minerals and ')
    call w('                                          # natural products')
    call blank(); call w('loop_'); call w('    _atom_type_symbol               ')
  end subroutine

  subroutine xray_types()
    call w('    _atom_type_scat_Cromer_Mann_a1 '); call w('    _atom_type_scat_Cromer_Mann_b1 ')
    call w('    _atom_type_scat_Cromer_Mann_a2 '); call w('    _atom_type_scat_Cromer_Mann_b2 ')
    call w('    _atom_type_scat_Cromer_Mann_a3 '); call w('    _atom_type_scat_Cromer_Mann_b3 ')
    call w('    _atom_type_scat_Cromer_Mann_a4 '); call w('    _atom_type_scat_Cromer_Mann_b4 ')
    call w('    _atom_type_scat_Cromer_Mann_c '); call w('    _atom_type_scat_dispersion_real ')
    call w('    _atom_type_scat_dispersion_imag '); call w('    _atom_type_scat_source          ')
  end subroutine

  subroutine species(s)
    integer, intent(in) :: s
    if (s == 1) then
      write(u, '(a,6f10.5)') 'na  ', 4.7626, 3.285, 3.1736, 8.8422, 1.2674, 0.3136
      write(u, '(a,5f10.5)') '    ', 1.1128, 129.424, 0.676, 0.13, 0.124
    else
      write(u, '(a,6f10.5)') 'cl  ', 11.4604, 0.0104, 7.1964, 1.1662, 6.2556, 18.5194
      write(u, '(a,5f10.5)') '    ', 1.6455, 47.7784, -9.5574, 0.347, 0.702
    end if
    call w(' International_Tables_for_Crystallography_Vol.C(1991)_Tables_6.1.1.4_and_6.1.1.5')
  end subroutine

  subroutine crystal_sx()
    call q38('_cell_measurement_reflns_used'); call q38('_cell_measurement_theta_min')
    call q38('_cell_measurement_theta_max'); call blank()
    call q38('_exptl_crystal_description'); call q38('_exptl_crystal_colour'); call q38('_exptl_crystal_size_max')
    call q38('_exptl_crystal_size_mid'); call q38('_exptl_crystal_size_min'); call q38('_exptl_crystal_size_rad')
    call q38('_exptl_crystal_density_diffrn'); call q38('_exptl_crystal_density_meas')
    call q38('_exptl_crystal_density_method'); call q38('_exptl_crystal_F_000')
  end subroutine

  subroutine specimen_pd()
    call w('# The next three fields give the specimen dimensions in mm.  The equatorial')
    call w('# plane contains the incident and diffracted beam.'); call blank()
    call w('_pd_spec_size_axial               ?       # perpendicular to ')
    call w('                                          # equatorial plane')
    call w('_pd_spec_size_equat               ?       # parallel to ')
    call w('                                          # scattering vector')
    call w('                                          # in transmission')
    call w('_pd_spec_size_thick               ?       # parallel to ')
    call w('                                          # scattering vector')
    call w('                                          # in reflection')
    call blank(); call w('# The next five fields are character fields that describe the specimen.'); call blank()
    call w('_pd_spec_mounting                         # This field should be')
    call w('                                          # used to give details of the ')
    call w('                                          # container.')
    call w('; ?'); call w(';')
    call w("_pd_spec_mount_mode               ?       # options are 'reflection'")
    call w("                                          # or 'transmission'")
    call w("_pd_spec_shape                    ?       # options are 'cylinder' ")
    call w("                                          # 'flat_sheet' or 'irregular'")
    call q35('_pd_char_particle_morphology')
    call w('_pd_char_colour                   ?       # use ICDD colour descriptions')
    call blank(); call w('# The following three fields describe the preparation of the specimen.')
    call w('# The cooling rate is in K/min.  The pressure at which the sample was ')
    call w('# prepared is in kPa.  The temperature of preparation is in K.        ')
    call blank(); call q35('_pd_prep_cool_rate'); call q35('_pd_prep_pressure'); call q35('_pd_prep_temperature')
  end subroutine

  subroutine experimental(single)
    logical, intent(in) :: single
    call blank(); call w('# The next four fields are normally only needed for transmission experiments.'); call blank()
    call q38('_exptl_absorpt_coefficient_mu'); call q38('_exptl_absorpt_correction_type')
    call q38('_exptl_absorpt_process_details'); call q38('_exptl_absorpt_correction_T_min')
    call q38('_exptl_absorpt_correction_T_max'); call blank()
    call sep(); call blank(); call w('# 7. EXPERIMENTAL DATA'); call blank(); call tf('_exptl_special_details')
    if (.not. single) then
      call blank()
      call w('# The following item is used to identify the equipment used to record ')
      call w('# the powder pattern when the diffractogram was measured at a laboratory ')
      call w("# other than the authors' home institution, e.g. when neutron or synchrotron")
      call w('# radiation is used.')
      call blank(); call tf('_pd_instr_location')
      call w('_pd_calibration_special_details           # description of the method used')
      call w('                                          # to calibrate the instrument')
      call w('; ?'); call w(';')
    end if
    call blank(); call w('_diffrn_ambient_temperature          ?')
  end subroutine

  subroutine diffrn_common()
    call blank()
    call q38('_diffrn_radiation_monochromator'); call q38('_diffrn_measurement_device_type')
    call q38('_diffrn_measurement_method')
    call w('_diffrn_detector_area_resol_mean     ? # Not in version 2.0.1')
    call q38('_diffrn_detector')
    call w('_diffrn_detector_type                ? # make or model of detector')
  end subroutine

  subroutine measurement_pd()
    character(len=34) :: f
    character(len=12) :: t
    call w("_pd_meas_scan_method      ?   # options are 'step', 'cont',")
    call w("                              # 'tof', 'fixed' or")
    call w("                              # 'disp' (= dispersive)")
    call wtf('_pd_meas_special_details'); call blank()
    call w('#  The following four items give details of the measured (not processed)')
    call w('#  powder pattern.  Angles are in degrees.'); call blank()
    f = '_pd_meas_number_of_points'; write(t, '(i6)') 5501; write(u, '(2a)') f, trim(adjustl(t))
    f = '_pd_meas_2theta_range_min'; write(t, '(f12.5)') 10.0; write(u, '(2a)') f, trim(adjustl(t))
    f = '_pd_meas_2theta_range_max'; write(t, '(f12.5)') 120.0; write(u, '(2a)') f, trim(adjustl(t))
    f = '_pd_meas_2theta_range_inc'; write(t, '(f12.6)') 0.02; write(u, '(2a)') f, trim(adjustl(t))
  end subroutine

  subroutine reflns_sx()
    call blank()
    call q38('_diffrn_reflns_number'); call q38('_diffrn_reflns_av_R_equivalents')
    call q38('_diffrn_reflns_av_sigmaI/netI'); call q38('_diffrn_reflns_theta_min'); call q38('_diffrn_reflns_theta_max')
    call w('_diffrn_reflns_theta_full            ?   # Not in version 2.0.1')
    call w('_diffrn_measured_fraction_theta_max  ?   # Not in version 2.0.1')
    call w('_diffrn_measured_fraction_theta_full ?   # Not in version 2.0.1')
    call q38('_diffrn_reflns_limit_h_min'); call q38('_diffrn_reflns_limit_h_max'); call q38('_diffrn_reflns_limit_k_min')
    call q38('_diffrn_reflns_limit_k_max'); call q38('_diffrn_reflns_limit_l_min'); call q38('_diffrn_reflns_limit_l_max')
    call q38('_diffrn_reflns_reduction_process'); call blank()
    call q38('_diffrn_standards_number'); call q38('_diffrn_standards_interval_count')
    call q38('_diffrn_standards_interval_time'); call q38('_diffrn_standards_decay_%')
    call w('loop_'); call w('    _diffrn_standard_refln_index_h'); call w('    _diffrn_standard_refln_index_k')
    call w('    _diffrn_standard_refln_index_l'); call w('?   ?   ?')
  end subroutine

  subroutine refine_pd(p)
    integer, intent(in) :: p
    character(len=64) :: f
    call blank()
    call w('# Use the next field to give any special details about the fitting of the')
    call w('# powder pattern.'); call blank(); call tf('_pd_proc_ls_special_details'); call blank()
    call w('# The next three items are given as text.'); call blank()
    call q35('_pd_proc_ls_profile_function'); call q35('_pd_proc_ls_background_function')
    call tf('_pd_proc_ls_pref_orient_corr'); call blank()
    call w('#  The following profile R-factors are NOT CORRECTED for background')
    call w('#  The sum is extended to all non-excluded points.')
    call w('#  These are the current CIF standard'); call blank()
    f = '_pd_proc_ls_prof_R_factor'; write(u, '(a,f12.4)') f(1:35), 5.77
    f = '_pd_proc_ls_prof_wR_factor'; write(u, '(a,f12.4)') f(1:35), 8.1873
    f = '_pd_proc_ls_prof_wR_expected'; write(u, '(a,f12.4)') f(1:35), 7.9077
    call blank(); call w('#  The following profile R-factors are CORRECTED for background')
    call w('#  The sum is extended to all non-excluded points.')
    call w('#  These items are not in the current CIF standard, but are defined above'); call blank()
    f = '_pd_proc_ls_prof_cR_factor'; write(u, '(a,f12.4)') f(1:36), 15.4926
    f = '_pd_proc_ls_prof_cwR_factor'; write(u, '(a,f12.4)') f(1:36), 14.1292
    f = '_pd_proc_ls_prof_cwR_expected'; write(u, '(a,f12.4)') f(1:36), 13.6468
    call blank(); call w('#  The following items are not in the CIF standard, but are defined above'); call blank()
    f = '_pd_proc_ls_prof_chi2'; write(u, '(a,f12.4)') f(1:32), 1.0719
    f = '_pd_proc_ls_prof_echi2'; write(u, '(a,f12.4)') f(1:32), 1.1031
    call blank(); call w('#  Items related to LS refinement'); call blank()
    f = '_refine_ls_R_I_factor'; write(u, '(a,f12.4)') f(1:32), 3.25 * p
    f = '_refine_ls_number_reflns'; write(u, '(a,i12)') f(1:34), 10 * p
    f = '_refine_ls_number_parameters'; write(u, '(a,i12)') f(1:34), 9
    f = '_refine_ls_number_restraints'; write(u, '(a,i12)') f(1:34), merge(3, 0, p == 1)
    call blank(); call w('# The following four items apply to angular dispersive measurements.')
    call w('# 2theta minimum, maximum and increment (in degrees) are for the ')
    call w('# intensities used in the refinement.'); call blank()
    f = '_pd_proc_2theta_range_min'; write(u, '(a,f12.4)') f(1:35), 10.0 - 0.0125
    f = '_pd_proc_2theta_range_max'; write(u, '(a,f12.4)') f(1:35), 120.0 - 0.0125
    f = '_pd_proc_2theta_range_inc'; write(u, '(a,f12.6)') f(1:35), 0.02
    f = '_pd_proc_wavelength'; write(u, '(a,f12.6)') f(1:35), 1.5406
    call blank()
    call w('_pd_block_diffractogram_id        ?  # The id used for the block containing')
    call w('                                     # the powder pattern profile (section 11)')
    call blank(); call w('# Give appropriate details in the next two text fields.'); call blank()
    call q35('_pd_proc_info_excluded_regions'); call q35('_pd_proc_info_data_reduction')
  end subroutine

  subroutine refine_sx()
    call blank(); call q38('_reflns_number_total')
    call w('_reflns_number_gt                    ?  # Not in version 2.0.1')
    call w('_reflns_threshold_expression         ?  # Not in version 2.0.1'); call blank()
    call q38('_refine_ls_structure_factor_coef'); call q38('_refine_ls_matrix_type'); call q38('_refine_ls_R_I_factor')
    call q38('_refine_ls_R_Fsqd_factor'); call q38('_refine_ls_R_factor_all')
    call w('_refine_ls_R_factor_gt               ?   # Not in version 2.0.1')
    call q38('_refine_ls_wR_factor_all')
    call w('_refine_ls_wR_factor_ref             ?   # Not in version 2.0.1')
    call q38('_refine_ls_goodness_of_fit_all')
    call w('_refine_ls_goodness_of_fit_ref       ?   # Not in version 2.0.1')
    call q38('_refine_ls_restrained_S_all'); call q38('_refine_ls_restrained_S_obs'); call q38('_refine_ls_number_reflns')
    call q38('_refine_ls_number_parameters'); call q38('_refine_ls_number_restraints')
    call q38('_refine_ls_number_constraints'); call q38('_refine_ls_hydrogen_treatment')
    call q38('_refine_ls_weighting_scheme'); call q38('_refine_ls_weighting_details')
    call w('_refine_ls_shift/su_max              ?   # Not in version 2.0.1')
    call w('_refine_ls_shift/su_mean             ?   # Not in version 2.0.1')
    call q38('_refine_diff_density_max'); call q38('_refine_diff_density_min'); call q38('_refine_ls_extinction_method')
    call q38('_refine_ls_extinction_coef'); call q38('_refine_ls_abs_structure_details')
    call q38('_refine_ls_abs_structure_Flack'); call q38('_refine_ls_abs_structure_Rogers')
  end subroutine

  subroutine geometry()
    call blank()
    call w('# Note: if the displacement parameters were refined anisotropically')
    call w('# the U matrices should be given as for single-crystal studies.')
    call blank(); call sep(); call blank(); call w('# 10. DISTANCES AND ANGLES / MOLECULAR GEOMETRY '); call blank()
    call q38('_geom_special_details'); call blank(); call w('loop_')
    call w('    _geom_bond_atom_site_label_1  '); call w('    _geom_bond_atom_site_label_2  ')
    call w('    _geom_bond_site_symmetry_1    '); call w('    _geom_bond_site_symmetry_2    ')
    call w('    _geom_bond_distance           '); call w('    _geom_bond_publ_flag          ')
    call w('    ?   ?   ?   ?   ?   ?'); call blank(); call w('loop_')
    call w('    _geom_contact_atom_site_label_1 '); call w('    _geom_contact_atom_site_label_2 ')
    call w('    _geom_contact_distance          '); call w('    _geom_contact_site_symmetry_1   ')
    call w('    _geom_contact_site_symmetry_2   '); call w('    _geom_contact_publ_flag         ')
    call w('    ?   ?   ?   ?   ?   ?'); call blank(); call w('loop_')
    call w('_geom_angle_atom_site_label_1 '); call w('_geom_angle_atom_site_label_2 ')
    call w('_geom_angle_atom_site_label_3 '); call w('_geom_angle_site_symmetry_1   ')
    call w('_geom_angle_site_symmetry_2   '); call w('_geom_angle_site_symmetry_3   ')
    call w('_geom_angle                   '); call w('_geom_angle_publ_flag         ')
    call w('?   ?   ?   ?   ?   ?   ?   ?'); call blank(); call w('loop_')
    call w('_geom_torsion_atom_site_label_1 '); call w('_geom_torsion_atom_site_label_2 ')
    call w('_geom_torsion_atom_site_label_3 '); call w('_geom_torsion_atom_site_label_4 ')
    call w('_geom_torsion_site_symmetry_1   '); call w('_geom_torsion_site_symmetry_2   ')
    call w('_geom_torsion_site_symmetry_3   '); call w('_geom_torsion_site_symmetry_4   ')
    call w('_geom_torsion                   '); call w('_geom_torsion_publ_flag         ')
    call w('?   ?   ?   ?   ?   ?   ?   ?   ?   ?'); call blank(); call w('loop_')
    call w('_geom_hbond_atom_site_label_D '); call w('_geom_hbond_atom_site_label_H ')
    call w('_geom_hbond_atom_site_label_A '); call w('_geom_hbond_site_symmetry_D   ')
    call w('_geom_hbond_site_symmetry_H   '); call w('_geom_hbond_site_symmetry_A   ')
    call w('_geom_hbond_distance_DH       '); call w('_geom_hbond_distance_HA       ')
    call w('_geom_hbond_distance_DA       '); call w('_geom_hbond_angle_DHA         ')
    call w('_geom_hbond_publ_flag         '); call w('?   ?   ?   ?   ?   ?   ?   ?   ?   ?   ?')
    call blank(); call sep(); call blank(); call sep()
    call w('# Additional structures (last six sections and associated data_? identifiers) ')
    call w('# may be added at this point.                                                 ')
    call sep()
  end subroutine

  subroutine phase(p, single)
    integer, intent(in) :: p
    logical, intent(in) :: single
    character(len=30) :: name
    character(len=38) :: f
    call blank()
    if (p == 1) name = 'Sodium_chloride'
    if (p == 2) name = 'P63m'
    call w('data_'//name)
    call chemical()
    call xray_types()
    ! The species in the order the phase's atoms meet them.
    if (p == 1) then
      call species(1); call species(2)
    else
      call species(2); call species(1)
    end if
    call blank(); call sep(); call blank()
    if (single) then
      call w('# 6. CRYSTAL DATA')
    else
      call w('# 6. POWDER SPECIMEN AND CRYSTAL DATA')
    end if
    call blank()
    f = '_symmetry_cell_setting'
    if (p == 1) then
      call w(f//'Cubic')
      call w("_symmetry_space_group_name_H-M       'F m -3 m'")
      call w("_symmetry_space_group_name_Hall      '-F 4 2 3'")
    else
      call w(f//'Hexagonal')
      call w("_symmetry_space_group_name_H-M       'P 63/m'")
      call w("_symmetry_space_group_name_Hall      '-P 6c'")
    end if
    call blank(); call w('loop_'); call w("    _symmetry_equiv_pos_as_xyz   #<--must include 'x,y,z'")
    call w("'x,y,z'"); call w("'-x,-y,-z'")
    call blank()
    if (p == 1) then
      call named('_cell_length_a', 37, '5.6402(2)'); call named('_cell_length_b', 37, '5.64020')
      call named('_cell_length_c', 37, '5.64020'); call named('_cell_angle_alpha', 37, '90.00000')
      call named('_cell_angle_beta', 37, '90.00000'); call named('_cell_angle_gamma', 37, '90.00000')
      call named('_cell_volume', 37, '179.43(4)')
    else
      ! Laue class 6/m: b repeats a, the angles without su although gamma is refined.
      call named('_cell_length_a', 37, '4.0001(4)'); call named('_cell_length_b', 37, '4.0001(4)')
      call named('_cell_length_c', 37, '6.0003(6)'); call named('_cell_angle_alpha', 37, '90.00000')
      call named('_cell_angle_beta', 37, '90.00000'); call named('_cell_angle_gamma', 37, '120.00000')
      call named('_cell_volume', 37, '83.14(3)')
    end if
    call named('_cell_formula_units_Z', 37, '?'); call named('_cell_measurement_temperature', 37, '?')
    call tf('_cell_special_details')
    if (single) then
      call crystal_sx()
    else
      call specimen_pd()
    end if
    call experimental(single)
    call radiation(merge(5, 1, p == 1))
    call diffrn_common()
    if (single) then
      call reflns_sx()
    else
      call measurement_pd()
    end if
    call blank(); call sep(); call blank(); call w('# 8. REFINEMENT DATA'); call blank(); call tf('_refine_special_details')
    if (single) then
      call refine_sx()
    else
      call refine_pd(p)
    end if
    call blank(); call w('# The following items are used to identify the programs used.'); call blank()
    call w('_computing_data_collection           ?')
    if (single) then
      call w('_computing_cell_refinement           ?')
      call w("_computing_data_reduction            'REDUXA (KLVR-v.1)'")
    end if
    call w('_computing_structure_solution        ?')
    call w('_computing_structure_refinement      TESSARO')
    call w('_computing_molecular_graphics        ?')
    call w('_computing_publication_material      ?')
    call blank(); call sep(); call blank(); call w('# 9. ATOMIC COORDINATES AND DISPLACEMENT PARAMETERS'); call blank()
    call w('loop_'); call w('    _atom_site_label'); call w('    _atom_site_fract_x'); call w('    _atom_site_fract_y')
    call w('    _atom_site_fract_z'); call w('    _atom_site_U_iso_or_equiv'); call w('    _atom_site_occupancy')
    call w('    _atom_site_adp_type              # Not in version 2.0.1'); call w('    _atom_site_type_symbol')
    if (p == 1) then
      call w(' Na1  0.00000  0.00000  0.00000  0.0077(3)  1.00000 Uiso NA  ')
      call w(' Cl1  0.50000  0.50000  0.50000  0.00693(11)  1.00000 Uani CL  ')
      call w(' X1  0.25000  0.25000  0.25000 ?  1.00000 . CL  ')
      call blank(); call w('loop_'); call w('    _atom_site_aniso_label '); call w('    _atom_site_aniso_U_11  ')
      call w('    _atom_site_aniso_U_22  '); call w('    _atom_site_aniso_U_33  '); call w('    _atom_site_aniso_U_12  ')
      call w('    _atom_site_aniso_U_13  '); call w('    _atom_site_aniso_U_23  ')
      call w('    _atom_site_aniso_type_symbol')
      ! The label in its six characters, then a blank before each number text.
      call w(' Cl1     0.0069(3)  0.00693  0.00693  0.00000  0.00000  0.00000  CL  ')
    else
      call w(' Cl2  0.33333  0.66667  0.25000  0.01520  1.00000 Uiso CL  ')
      call w(' Na2  0.3335(7)  0.00000  0.00000  0.01140  1.00000 Uiso NA  ')
    end if
    call geometry()
  end subroutine

  subroutine report(single)
    logical, intent(in) :: single
    call header()
    call global()
    call phase(1, single)
    call phase(2, single)
    call blank()
    call w('# The following lines are used to test the character set of files sent by     ')
    call w('# network email or other means. They are not part of the CIF data set.        ')
    call w('# abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789              ')
    call w('# !@#$%^&*()_+{}:"~<>?|\-=[];''`,./ ')
  end subroutine

end program
