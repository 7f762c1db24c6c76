! Writes the goldens golden/<fixture>.out and golden/<fixture>.sum: what the
! reading of a control file and the preliminary stage of a run write to the
! listing and the summary for the control files beside this script (nacl,
! its X-ray ionic, neutron-calculation, integrated-intensity and
! background variants, and two phases with the reflections listed). Every
! line is written here from the edit descriptors of the listing; the values
! are the fixtures' inputs and what follows from them in single precision
! (cell metrics, reflection windows, multiplicities, content, density), the
! table entries of the species (form-factor coefficients, anomalous terms
! at Cu K-alpha, scattering lengths, atomic masses) written as constants.
!
! Reflection rows of the two-phase listing are written as "~" and the row
! number as the listing writes it: the test compares those rows by that
! prefix (their values come from the peak-shape code, tested elsewhere),
! and every other line to the character.
!
! Build and run from this folder (Debian gfortran):
!   gfortran -J /tmp -o /tmp/make_goldens make_goldens.f90 && /tmp/make_goldens
module listing
  implicit none
  integer, parameter :: uo = 17, us = 18
  real, parameter :: pi = 3.14159265
  character(len=62), parameter :: dashes62 = repeat('-', 62)
contains
  subroutine open_pair(name)
    character(len=*), intent(in) :: name
    open(uo, file='golden/'//trim(name)//'.out', status='replace', action='write')
    open(us, file='golden/'//trim(name)//'.sum', status='replace', action='write')
  end subroutine
  subroutine close_pair()
    close(uo)
    close(us)
  end subroutine
  subroutine both(text)
    character(len=*), intent(in) :: text
    write(uo,'(a)') text
    write(us,'(a)') text
  end subroutine
  ! Degrees, exact at multiples of 90.
  real function cosd_(x)
    real, intent(in) :: x
    if (abs(modulo(x, 360.0) - 90.0) < 1.0e-6 .or. abs(modulo(x, 360.0) - 270.0) < 1.0e-6) then
      cosd_ = 0.0
    else
      cosd_ = cos(x * pi / 180.0)
    end if
  end function
  real function sind_(x)
    real, intent(in) :: x
    if (abs(modulo(x, 360.0)) < 1.0e-6 .or. abs(modulo(x, 360.0) - 180.0) < 1.0e-6) then
      sind_ = 0.0
    else if (abs(modulo(x, 360.0) - 90.0) < 1.0e-6) then
      sind_ = 1.0
    else
      sind_ = sin(x * pi / 180.0)
    end if
  end function
end module listing

module blocks
  use listing
  implicit none
contains
  include 'golden_job.inc'
  include 'golden_phases.inc'
  include 'golden_symmetry.inc'
  ! Heading of the conditions of pattern 1 with its job-kind line (blank
  ! job text: no line).
  subroutine conditions_head(job_text)
    character(len=*), intent(in) :: job_text
    write(uo,'(a)') ''
    write(us,'(a)') ''
    write(uo,'(a,i3)') ' ==> CONDITIONS OF THIS RUN FOR PATTERN No.:', 1
    write(us,'(a,i3)') ' ==> CONDITIONS OF THIS RUN FOR PATTERN No.:', 1
    write(uo,'(a)') ''
    write(us,'(a)') ''
    if (len_trim(job_text) > 0) call both(job_text)
  end subroutine

  ! Background kind, profile function 5 and its description.
  subroutine background_and_profile(bkg_text)
    character(len=*), intent(in) :: bkg_text
    write(uo,'(a)') bkg_text
    write(uo,'(a,i4,a)') ' => The ', 5, 'th default profile function was selected'
    write(us,'(a,i4,a)') ' => The ', 5, 'th default profile function was selected'
    write(uo,'(a)') ' => Pseudo-Voigt function (ETA variable)'
    write(uo,'(a)') '                 X-parameter correspond to: ETA=ETA0+X*2theta'
    write(uo,'(a)') '                       pV(x)= ETA*L(x)+(1-ETA)*G(x)'
  end subroutine

  ! Second pattern loop of a free-format pattern plotted at each cycle.
  subroutine data_format_lines()
    write(uo,'(/,a,i3)') ' => Data supplied in free format for pattern:', 1
    write(us,'(/,a,i3)') ' => Data supplied in free format for pattern:', 1
    write(uo,'(a)') ' => Plot pattern at each cycle'
    call radiation_lines()
    write(uo,'(a,f8.2)') ' => Base of peaks: 2.0*HW*', 8.0
    write(us,'(a,f8.2)') ' => Base of peaks: 2.0*HW*', 8.0
  end subroutine

  subroutine cycles(ncy, profile_run)
    integer, intent(in) :: ncy
    logical, intent(in) :: profile_run
    write(uo,'(/,a,i4)') ' => Number of cycles: ', ncy
    write(uo,'(a,a,f5.2)') ' => Relaxation factors ==>', '    for coordinates: ', 1.0
    write(uo,'(a,f5.2)') ' => for anisotropic temperature factors: ', 1.0
    if (profile_run) then
      write(uo,'(a,f5.2)') ' => for halfwidth/strain/size parameters: ', 1.0
      write(uo,'(a,f5.2)') ' => for lattice constants and propagation vectors: ', 1.0
    end if
    write(uo,'(a,f6.1)') ' => EPS-value for convergence: ', 0.1
  end subroutine

  ! Background points (n > 0) with their heights fixed in the excluded
  ! region 0-20, then the region.
  subroutine points_and_regions(n, pos, h, code)
    integer, intent(in) :: n
    real, intent(in) :: pos(:), h(:), code(:)
    integer :: i
    if (n > 0) then
      ! The listing writes whole texts without their trailing blanks.
      write(uo,'(a)') ' => Background ==>'
      write(uo,'(a)') '    Position   Intensity'
      do i = 1, n
        write(uo,'(3f12.2)') pos(i), h(i), code(i)
      end do
      write(uo,'(a)') ' '
      do i = 1, n
        if (pos(i) >= 0.0 .and. pos(i) <= 20.0) &
          write(uo,'(a,f12.2,a,f12.2)') ' => Background height fixed to', h(i), ' at point (in excluded region): ', pos(i)
      end do
    end if
    write(uo,'(/,a,i3)') ' => Excluded regions for Pattern#', 1
    write(uo,'(a)') '    From     to'
    write(uo,'(2f12.4)') 0.0, 20.0
  end subroutine

  subroutine varied(n)
    integer, intent(in) :: n
    write(uo,'(a,i5)') ' => Number of Least-Squares parameters varied: ', n
  end subroutine

  subroutine pattern_heading()
    write(uo,'(a)') ' '
    write(uo,'(a)') ' =>--------------------------->'
    write(uo,'(a,i3)') ' =>------->  PATTERN number:', 1
    write(uo,'(a)') ' =>--------------------------->'
    write(uo,'(a)') ' => Global parameters and codes ==>'
    write(uo,'(a,2f10.4)') ' => Zero-point: ', 0.0, 0.0
  end subroutine

  ! Six values and codes of a polynomial-like model.
  subroutine six(v, c, vf, cf)
    real, intent(in) :: v(6), c(6)
    character(len=*), intent(in) :: vf, cf
    write(uo, vf) v
    write(uo, cf) c
  end subroutine

  subroutine displacement_and_data(read_data)
    logical, intent(in) :: read_data
    write(uo,'(a,2f8.2)') ' => Displacement peak-shift parameter and code: ', 0.0, 0.0
    write(uo,'(a,2f8.2)') ' => Transparency peak-shift parameter and code: ', 0.0, 0.0
    if (read_data) then
      write(uo,'(a)') ''
      write(uo,'(a)') ' => Reading Intensity data  =>>'
      write(uo,'(a)') ''
      call range_lines()
    end if
  end subroutine

  subroutine phase_heading(p, name)
    integer, intent(in) :: p
    character(len=*), intent(in) :: name
    character(len=70) :: name70
    name70 = name
    write(uo,'(a)') ' '//repeat('-', 80)
    write(uo,'(a,i2)') ' => Phase  No.', p; call golden_phases('phase', '', p, .false.)
    write(uo,'(6x,a)') trim(name70)
    write(uo,'(a)') ' '//repeat('-', 80)
  end subroutine

  subroutine phase_in_pattern(with_po)
    logical, intent(in) :: with_po
    write(uo,'(a,i3)') ' =>-------> Pattern#', 1
    write(us,'(a,i3)') ' =>-------> Pattern#', 1; call golden_phases('kind', '', 0, .not. with_po)
    if (with_po) write(uo,'(a,3f8.4)') ' => Preferred orientation vector: ', 0.0, 0.0, 1.0
  end subroutine

  subroutine phase_counts(p, nat)
    integer, intent(in) :: p, nat
    write(uo,'(/,a,i2)') ' =>-------> Data for PHASE:', p
    write(uo,'(a,i4)') ' => Number of atoms: ', nat
    write(uo,'(a,i4)') ' => Number of distance  constraints: ', 0
    write(uo,'(a,i4)') ' => Number of angle     constraints: ', 0; call golden_symmetry(p)
  end subroutine

  ! Atoms, content and density of a phase. mult: the multiplicities of the
  ! sites, m_gen the general multiplicity; mass: the atomic masses of the
  ! elements; symb: their symbols.
  subroutine atoms_and_content(n, label, typ, xyz, b, occ, bcode, mult, m_gen, symb, mass, volume, p)
    integer, intent(in) :: n, m_gen, p
    character(len=6), intent(in) :: label(n)
    character(len=4), intent(in) :: typ(n)
    real, intent(in) :: xyz(3, n), b(n), occ(n), bcode(n), mass(n), volume
    integer, intent(in) :: mult(n)
    character(len=2), intent(in) :: symb(n)
    real :: r(n), s, mean, sum_mass, atz, dens
    integer :: i
    write(uo,'(/,a)') ' => Initial parameters ==>'
    write(uo,'(a)') ' Atom    Ntyp                  X         Y         Z         B         occ.         in  fin  Spc  Mult'
    write(uo,'(a)') '                             B11       B22       B33       B12       B13       B23'
    do i = 1, n
      r(i) = occ(i) / (real(mult(i)) / real(m_gen))
      write(uo,'(1x,a,1x,a,12x,5f10.5,7x,4i5)') label(i), typ(i), xyz(:, i), b(i), occ(i), 0, 0, 0, mult(i)
      write(uo,'(17x,a,5f10.5)') 'Codes: ', 0.0, 0.0, 0.0, bcode(i), 0.0
    end do
    s = r(1)
    if (n >= 2) then
      if (abs(xyz(1,1) - xyz(1,2)) + abs(xyz(2,1) - xyz(2,2)) + abs(xyz(3,1) - xyz(3,2)) < 0.001) s = r(1) + r(2)
    end if
    mean = sum(r) / real(n)
    write(uo,'(/,a)') ' => IT IS ASSUMED THAT THE FIRST GIVEN SITE IS FULLY OCCUPIED '
    write(uo,'(a)') '    OR THE FIRST AND SECOND ATOMS ARE IN THE SAME SITE WITH TOTAL FULL OCCUPATION'
    write(uo,'(a)') '  (If this is not the case, change the order of atoms to obtain correct values for the content' &
                    //' of the unit cell)'
    if (mean < 0.9999999) then
      write(uo,'(a)') '    The phase contains sites partially occupied'
    else if (mean >= 1.0) then
      write(uo,'(a,f8.4)') '    The given occupation factors have been obtained mutiplying m/M by ', s
    end if
    sum_mass = 0.0
    do i = 1, n
      r(i) = r(i) / s
      sum_mass = sum_mass + 1.0 * mass(i) * real(mult(i)) * r(i)
      write(uo,'(a,a,a,a,a,f10.4)') '      -> Atom: ', typ(i), ',  Chemical element: ', symb(i), '  Atomic Mass: ', mass(i)
    end do
    atz = s * s * sum_mass
    write(uo,'(a,f10.2)') ' => The suggested value of ATZ is', atz
    write(uo,'(a)') '    This value will be used for quantitative analysis and ouput to the PCR/NEW file'
    write(uo,'(a)') ' => The chemical content of the unit cell is: '
    call write_entries(n, mult, r, typ)
    write(uo,'(a)') ' => The normalized site occupation numbers in % are: '
    call write_occupations(n, r, label)
    dens = sum_mass * 1.66058 / volume
    write(uo,'(a,f8.3,a)') ' => The density (volumic mass) of the compound is: ', dens, ' g/cm3'
    write(us,'(a,i2,a,f8.3,a)') ' => The density (volumic mass) of phase', p, ' is: ', dens, ' g/cm3'
  end subroutine

  ! "     " then entries "m*r type + " (three blanks after the last).
  subroutine write_entries(n, mult, r, typ)
    integer, intent(in) :: n, mult(n)
    real, intent(in) :: r(n)
    character(len=4), intent(in) :: typ(n)
    character(len=20) :: e(n)
    character(len=3) :: sep
    integer :: i
    do i = 1, n
      sep = ' + '
      if (i == n) sep = '   '
      write(e(i),'(f8.4,1x,a,a)') real(mult(i)) * r(i), typ(i), sep
    end do
    write(uo,'(5x,10a16)') (e(i)(1:16), i = 1, n)
  end subroutine

  subroutine write_occupations(n, r, label)
    integer, intent(in) :: n
    real, intent(in) :: r(n)
    character(len=6), intent(in) :: label(n)
    character(len=23) :: e(n)
    character(len=3) :: sep
    integer :: i
    do i = 1, n
      sep = ' : '
      if (i == n) sep = '   '
      write(e(i),'(5x,f8.4,1x,a,a)') 100.0 * r(i), label(i), sep
    end do
    write(uo,'(10a23)') (e(i), i = 1, n)
  end subroutine

  ! Starting profile parameters of a phase (U, V, W, eta, scale; the cell).
  subroutine profile_block(header, scale, eta, u, v, w, cell, laue)
    character(len=*), intent(in) :: header, laue
    real, intent(in) :: scale, eta, u, v, w, cell(6)
    write(uo,'(/,a,i3)') header, 1
    write(uo,'(/,a,e14.6)') ' => Overall scale factor: ', scale
    write(uo,'(a,f8.4)') ' => ETA (p-Voigt) OR M (Pearson VII): ', eta
    write(uo,'(a,f12.5)') ' => Overall temperature factor: ', 0.0
    write(uo,'(a,3f12.5)') ' => Halfwidth U,V,W: ', u, v, w
    write(uo,'(a,2f12.4)') ' => X and Y parameters: ', 0.0, 0.0
    write(uo,'(a,6f9.4)') ' => Direct cell parameters: ', cell
    write(uo,'(a,2f8.4)') ' => Preferred orientation parameters: ', 0.0, 0.0
    write(uo,'(a,4f12.5)') ' => Asymmetry parameters     : ', 0.0, 0.0, 0.0, 0.0
    write(uo,'(a,3f12.5)') ' => Strain parameters        : ', 0.0, 0.0, 0.0
    write(uo,'(a,2f12.5)') ' => Size   parameters        : ', 0.0, 0.0; call golden_phases('codes', '', 0, header(13:17) == 'SCALE')
    write(uo,'(/,a,a)') ' => Cell constraints according to Laue symmetry: ', trim(laue)
  end subroutine

  ! The cell report of a phase: metrics, frames and the Busing-Levy matrices.
  subroutine cell_report(cell, volume)
    real, intent(in) :: cell(6)
    real, intent(out) :: volume
    real :: ca, cb, cg, sa, sb, sg, rl(3), ra(3), rca, rcb, rcg, gd(3,3), gr(3,3), co(3,3), oc(3,3), bl(3,3), bi(3,3)
    integer :: i
    ca = cosd_(cell(4)); cb = cosd_(cell(5)); cg = cosd_(cell(6))
    sa = sind_(cell(4)); sb = sind_(cell(5)); sg = sind_(cell(6))
    volume = cell(1) * cell(2) * cell(3) * sqrt(1.0 - ca*ca - cb*cb - cg*cg + 2.0*ca*cb*cg)
    rl(1) = cell(2) * cell(3) * sa / volume
    rl(2) = cell(1) * cell(3) * sb / volume
    rl(3) = cell(1) * cell(2) * sg / volume
    rca = (cb*cg - ca) / (sb*sg); rcb = (cg*ca - cb) / (sg*sa); rcg = (ca*cb - cg) / (sa*sb)
    ra(1) = acos(rca) * 180.0 / pi; ra(2) = acos(rcb) * 180.0 / pi; ra(3) = acos(rcg) * 180.0 / pi
    gd = reshape([cell(1)**2, cell(1)*cell(2)*cg, cell(1)*cell(3)*cb, &
                  cell(1)*cell(2)*cg, cell(2)**2, cell(2)*cell(3)*ca, &
                  cell(1)*cell(3)*cb, cell(2)*cell(3)*ca, cell(3)**2], [3, 3])
    gr = reshape([rl(1)**2, rl(1)*rl(2)*rcg, rl(1)*rl(3)*rcb, &
                  rl(1)*rl(2)*rcg, rl(2)**2, rl(2)*rl(3)*rca, &
                  rl(1)*rl(3)*rcb, rl(2)*rl(3)*rca, rl(3)**2], [3, 3])
    ! x along a, y in the ab plane.
    co = 0.0
    co(1,1) = cell(1); co(1,2) = cell(2)*cg; co(1,3) = cell(3)*cb
    co(2,2) = cell(2)*sg; co(2,3) = -cell(3)*sb*rca
    co(3,3) = cell(3)*sb*sqrt(1.0 - rca*rca)
    oc = 0.0
    oc(1,1) = 1.0/co(1,1); oc(2,2) = 1.0/co(2,2); oc(3,3) = 1.0/co(3,3)
    oc(1,2) = -co(1,2)*oc(2,2)/co(1,1)
    oc(2,3) = -co(2,3)*oc(3,3)/co(2,2)
    oc(1,3) = -(co(1,2)*oc(2,3) + co(1,3)*oc(3,3))/co(1,1)
    ! Busing-Levy: x along a*, then its inverse (upper triangular).
    bl = 0.0
    bl(1,1) = rl(1); bl(1,2) = rl(2)*cosd_(ra(3)); bl(1,3) = rl(3)*cosd_(ra(2))
    bl(2,2) = rl(2)*sind_(ra(3)); bl(2,3) = -rl(3)*sind_(ra(2))*ca
    bl(3,3) = 1.0/cell(3)
    bi = 0.0
    bi(1,1) = 1.0/bl(1,1); bi(2,2) = 1.0/bl(2,2); bi(3,3) = 1.0/bl(3,3)
    bi(1,2) = -bl(1,2)*bi(2,2)/bl(1,1)
    bi(2,3) = -bl(2,3)*bi(3,3)/bl(2,2)
    bi(1,3) = -(bl(1,2)*bi(2,3) + bl(1,3)*bi(3,3))/bl(1,1)
    write(uo,'(/,a)') '        Metric information:'
    write(uo,'(a,/)') '        -------------------'
    write(uo,'(a,/)') ' => Direct cell parameters:'
    write(uo,'(3(a,f13.4))') '         a =', cell(1), '      b =', cell(2), '      c =', cell(3)
    write(uo,'(3(a,f13.3))') '     alpha =', cell(4), '   beta =', cell(5), '  gamma =', cell(6)
    write(uo,'(a,f13.4)') '                        Direct Cell Volume =', volume
    write(uo,'(/,a,/)') ' => Reciprocal cell parameters:'
    write(uo,'(3(a,f13.6))') '         a*=', rl(1), '      b*=', rl(2), '      c*=', rl(3)
    write(uo,'(3(a,f13.3))') '     alpha*=', ra(1), '   beta*=', ra(2), '  gamma*=', ra(3)
    write(uo,'(a,f13.8)') '                    Reciprocal Cell Volume =', 1.0 / volume
    write(uo,'(/,a,/)') ' => Direct and Reciprocal Metric Tensors:'
    write(uo,'(a)') '                   GD                                       GR'
    do i = 1, 3
      write(uo,'(3f12.4,6x,3f12.6)') gd(i,:), gr(i,:)
    end do
    write(uo,'(/,a,/)') ' =>  Cartesian frame: x // a; y is in the ab-plane; z is x ^ y   '
    write(uo,'(a)') '     Crystal_to_Orthonormal_Matrix              Orthonormal_to_Crystal Matrix'
    write(uo,'(a)') '              Cr_Orth_cel                               Orth_Cr_cel  '
    do i = 1, 3
      write(uo,'(3f12.4,6x,3f12.6)') co(i,:), oc(i,:)
    end do
    write(uo,'(/,a)') '     Busing-Levy B-matrix: Hc=B.H            Inverse of the Busing-Levy B-matrix'
    write(uo,'(a)') '                BL_M                                      BL_Minv  '
    do i = 1, 3
      write(uo,'(3f12.6,6x,3f12.4)') bl(i,:), bi(i,:)
    end do
  end subroutine

  ! The lowest Bragg angle (degrees) of the generation: half of thmin less
  ! twice the window of 8 widths there.
  real function low_angle(thmin, u, v, w)
    real, intent(in) :: thmin, u, v, w
    real :: t, h2
    t = tan(0.5*thmin*pi/180.0)
    h2 = u*t*t + v*t + w
    if (h2 < 1.0e-20) h2 = 1.0e-20
    low_angle = max(0.5*thmin - sqrt(h2) * 8.0, 0.0)
  end function

  ! The window of the generation for 2theta data with both wavelengths:
  ! the listing lines, and s_min, s_max, x_lo, x_hi for the counts.
  subroutine generation_window(laue, thmin, thmax, u, v, w, l1, l2, g, smin, smax, xlo, xhi)
    character(len=5), intent(in) :: laue
    real, intent(in) :: thmin, thmax, u, v, w, l1, l2
    integer, intent(in) :: g
    real, intent(out) :: smin, smax, xlo, xhi
    real :: t, c, h2, h, m, dmax, dmin
    write(uo,'(/,a,a,a,i3)') ' => Laue symmetry ', laue, ' will be used to generate HKL for pattern# ', 1
    smin = max(sin(low_angle(thmin, u, v, w)*pi/180.0)/l1, 0.001)
    xlo = thmin
    t = tan(0.5*thmax*pi/180.0); c = cos(0.5*thmax*pi/180.0)
    h2 = u*t*t + v*t + w
    if (h2 < 1.0e-20) h2 = 1.0e-10
    h = sqrt(h2)
    m = h * 8.0 * 2.0
    smax = sin(min(0.5*thmax*pi/180.0 + 0.5*m*pi/180.0, 1.56206965))/l1
    xhi = min(thmax + m, 179.0)
    if (l2 > l1) smin = smin * l1 / l2
    dmax = 0.5/smin
    dmin = 0.5/smax
    write(uo,'(a,f8.4,a,f8.4,a)') ' => Reflections generated between S(1/d)min:', 1.0/dmax, ' A-1 and S(1/d)max:', 1.0/dmin, ' A-1'
    write(uo,'(a,f8.4,a,f8.4,a)') ' =>                                    dmax:', dmax, ' A   and      dmin:', dmin, ' A'
    write(uo,'(a,i6)') ' => The number of reflections generated is: ', g
    write(uo,'(a,f14.4)') ' => The max. scatt. variable (gen.ref.) is: ', xhi
  end subroutine

  ! X-ray coefficient lines of the species.
  subroutine xray_species(n, symb, coef, z, dfp, dfpp)
    integer, intent(in) :: n
    character(len=4), intent(in) :: symb(n)
    real, intent(in) :: coef(9, n), z(n), dfp(n), dfpp(n)
    integer :: i
    real :: f0
    write(uo,'(a,/)') ' => Scattering coefficients from internal table'
    write(uo,'(/,a,/)') ' => X-ray scattering coeff. (A1, B1, A2,...C, f(0), Z, Dfp,Dfpp)'
    do i = 1, n
      f0 = coef(1,i) + coef(3,i) + coef(5,i) + coef(7,i) + coef(9,i)
      write(uo,'(1x,a,1x,13f9.4)') symb(i), coef(:, i), f0, z(i), dfp(i), dfpp(i)
    end do
  end subroutine

  subroutine names_head()
    write(uo,'(/,5x,a)') dashes62
    write(uo,'(5x,a)') ' SYMBOLIC NAMES AND INITIAL VALUES OF PARAMETERS TO BE VARIED:'
    write(uo,'(5x,a,/)') dashes62
  end subroutine

  subroutine name_line(k, name, value)
    integer, intent(in) :: k
    character(len=*), intent(in) :: name
    real, intent(in) :: value
    character(len=20) :: n20
    n20 = name
    n20 = adjustr(n20)
    write(uo,'(5x,a,i4,a,a,e18.8)') ' ->  Parameter number ', k, '   -> Symbolic Name: ', n20, value
  end subroutine

  subroutine end_of_stage(calculation)
    logical, intent(in) :: calculation
    write(uo,'(a)') '  '
    if (calculation) return
    write(uo,'(a)') ' '
    write(uo,'(a)') ' => No optimization for routine tasks'
  end subroutine
end module blocks

module nacl_model
  use blocks
  implicit none
  character(len=6), parameter :: labels(2) = ['Na1   ', 'Cl1   ']
  real, parameter :: nacl_xyz(3, 2) = reshape([0.0, 0.0, 0.0, 0.5, 0.5, 0.5], [3, 2])
  real, parameter :: nacl_cell(6) = [5.64, 5.64, 5.64, 90.0, 90.0, 90.0]
  ! Form-factor coefficients a1 b1 a2 b2 a3 b3 a4 b4 c.
  real, parameter :: ff_na(9) = [4.7626, 3.2850, 3.1736, 8.8422, 1.2674, 0.3136, 1.1128, 129.424, 0.6760]
  real, parameter :: ff_cl(9) = [11.4604, 0.0104, 7.1964, 1.1662, 6.2556, 18.5194, 1.6455, 47.7784, -9.5574]
  real, parameter :: ff_na1(9) = [3.2565, 2.6671, 3.9362, 6.1153, 1.3998, 0.2001, 1.0032, 14.039, 0.4040]
  real, parameter :: ff_cl1(9) = [18.2915, 0.0066, 7.2084, 1.1717, 6.5337, 19.5424, 2.3386, 60.4486, -16.378]
  real, parameter :: mass(2) = [22.9898, 35.453]
  ! General multiplicity of F m -3 m and the orbits of 4a and 4b.
  integer, parameter :: m_gen = 192, mult(2) = [4, 4]
contains
  ! Unique reflections of F m -3 m (h >= k >= l >= 0, all even or all odd)
  ! with smin <= s <= smax, and the rows of both wavelengths in the window.
  subroutine nacl_counts(a, l1, l2, smin, smax, xlo, xhi, g, rows)
    real, intent(in) :: a, l1, l2, smin, smax, xlo, xhi
    integer, intent(out) :: g, rows
    integer :: h, k, l
    real :: s
    g = 0; rows = 0
    do h = 0, 20
      do k = 0, h
        do l = 0, k
          if (h + k + l == 0) cycle
          if (mod(h + k, 2) /= 0 .or. mod(k + l, 2) /= 0) cycle
          s = 0.5 * sqrt(real(h*h + k*k + l*l)) / a
          if (s < smin .or. s > smax) cycle
          g = g + 1
          rows = rows + in_window(s, l1, xlo, xhi) + in_window(s, l2, xlo, xhi)
        end do
      end do
    end do
  end subroutine

  ! A component in the window of positions, or below it with its profile
  ! (8 widths of U 0.02, V -0.01, W 0.005) reaching the range's low end xlo.
  integer function in_window(s, lam, xlo, xhi)
    real, intent(in) :: s, lam, xlo, xhi
    real :: s2, x, t
    in_window = 0
    s2 = (s * lam)**2
    if (s2 < 1.0e-10 .or. s2 >= 1.0) return
    t = sqrt(s2 / (1.0 - s2))
    x = 2.0 * atan(t) * 180.0 / pi
    if (x > xhi) return
    if (x < xlo .and. x + 8.0 * sqrt(max(0.02*t*t - 0.01*t + 0.005, 0.0)) < xlo) return
    in_window = 1
  end function


  ! One NaCl run. variant: the fixture code.
  subroutine nacl_run(variant)
    character(len=*), intent(in) :: variant
    character(len=80) :: bkg_text
    character(len=4) :: typ(2)
    real :: pos(6), hgt(6), code(6), volume, smin, smax, xlo, xhi, thmin, thmax, ff(9, 2)
    integer :: npoints, nvar
    logical :: job3
    job3 = variant == 'nacl_job3'
    call open_pair(variant); call golden_phases('open', variant, 0, .false.)
    call job_head('nacl.dat', variant)
    typ = ['NA  ', 'CL  ']
    if (variant == 'nacl_ions') typ = ['NA+1', 'CL-1']
    if (job3) then
      call conditions_head('')
    else
      call conditions_head(' => Global Refinement of X-ray powder diffraction data')
    end if
    select case (variant)
    case ('bkg_m1'); bkg_text = ' => Background refined by Debye-like and Polynomial functions'
    case ('bkg_m2'); bkg_text = ' => Background adjusted by Fourier filtering '
    case ('bkg_m3'); bkg_text = ' => Background adjusted by 12-terms polynomial function '
    case ('bkg_m4'); bkg_text = ' => Background adjusted by 12/18-terms cosine Fourier series '
    case ('bkg_m5'); bkg_text = ' => Background adjusted by 24-terms Chebychev polynomials '
    case ('bkg_1'); bkg_text = ' => Background read from file'
    case ('bkg_3')
      write(bkg_text,'(a,i4,a)') ' => Background linearly interpolated between the ', 3, ' points given'
    case ('bkg_m6')
      write(bkg_text,'(a,i4,a)') ' => Background interpolated by cubic splines between the ', 6, ' points given'
    case default; bkg_text = ' => Background refined by polynomial function'
    end select
    call pattern_options(variant)
    call background_and_profile(trim(bkg_text))
    call io_options(.true., variant)
    call data_format_lines()
    if (job3) then
      call cycles(1, .true.)
    else
      call cycles(15, .true.)
    end if
    npoints = 0
    if (variant == 'bkg_3') then
      npoints = 3
      pos(1:3) = [10.0, 70.0, 110.0]; hgt(1:3) = [100.0, 110.0, 90.0]; code(1:3) = [0.0, 21.0, 0.0]
    else if (variant == 'bkg_m6') then
      npoints = 6
      pos = [15.0, 18.0, 40.0, 65.0, 90.0, 115.0]; hgt = [100.0, 104.0, 98.0, 102.0, 97.0, 101.0]
      code = [0.0, 0.0, 21.0, 0.0, 0.0, 0.0]
    end if
    call points_and_regions(npoints, pos, hgt, code)
    nvar = 9
    if (variant == 'bkg_m2') nvar = 8
    call varied(nvar)
    call pattern_heading()
    select case (variant)
    case ('bkg_m1')
      write(uo,'(a)') ' => Background Polynomial parameters and codes ==>'
      write(uo,'(a)') ' '
      call six([100.0, 2.5, -1.25, 0.5, 0.0, 0.0], [21.0, 0.0, 0.0, 0.0, 0.0, 0.0], '(6e12.5)', '(6f12.2)')
      write(uo,'(a)') ' => Background Bc(i) parameters and codes ==>'
      write(uo,'(a)') ' '
      call six([30.0, 12.0, 0.0, 0.0, 0.0, 0.0], [0.0, 0.0, 0.0, 0.0, 0.0, 0.0], '(6e12.5)', '(6f12.2)')
      write(uo,'(a)') ' => Background D(i) parameters and codes ==>'
      write(uo,'(a)') ' '
      ! Distances below 1e-5 are read as 1.
      call six([2.8, 4.1, 1.0, 1.0, 1.0, 1.0], [0.0, 0.0, 0.0, 0.0, 0.0, 0.0], '(6e12.5)', '(6f12.2)')
    case ('bkg_m2')
      write(uo,'(a,f8.2)') ' => Window for Fourier filtering :', 20.6
      write(us,'(a,f8.2)') ' => Window for Fourier filtering :', 20.6
    case ('bkg_m3')
      write(uo,'(a)') ' => Background parameters and codes ==>'
      write(uo,'(a,f9.3,a)') ' => Origin of polynomial at 2theta/TOF/E(KeV): ', 50.0, '  '
      ! The control file holds three decimals: -0.0625 and 0.03125 read as -0.062 and 0.031.
      call six([100.0, 2.5, -1.25, 0.5, 0.125, -0.062], [21.0, 0.0, 0.0, 0.0, 0.0, 0.0], '(6e12.5)', '(6f12.2)')
      call six([0.031, 0.0, 0.0, 0.0, 0.0, 0.0], [0.0, 0.0, 0.0, 0.0, 0.0, 0.0], '(6e15.6)', '(6f15.2)')
    case ('bkg_m4')
      write(uo,'(a)') ' => Background parameters and codes for cosine Fourier series ==>'
      call six([100.0, 5.0, -2.5, 1.25, 0.0, 0.0], [21.0, 0.0, 0.0, 0.0, 0.0, 0.0], '(6e12.5)', '(6f12.2)')
      call six([0.5, 0.0, 0.0, 0.0, 0.0, 0.0], [0.0, 0.0, 0.0, 0.0, 0.0, 0.0], '(6e12.5)', '(6f12.2)')
      call six([0.0, 0.0, 0.0, 0.0, 0.0, 0.25], [0.0, 0.0, 0.0, 0.0, 0.0, 0.0], '(6e12.5)', '(6f12.2)')
    case ('bkg_m5')
      write(uo,'(a)') ' => Background parameters and codes for Chebychev polynomials ==>'
      call six([100.0, 8.0, -4.0, 2.0, -1.0, 0.5], [21.0, 0.0, 0.0, 0.0, 0.0, 0.0], '(6f12.5)', '(6f12.2)')
      call six([0.25, 0.0, 0.0, 0.0, 0.0, 0.0], [0.0, 0.0, 0.0, 0.0, 0.0, 0.0], '(6f12.5)', '(6f12.2)')
      call six([0.0, 0.0, 0.0, 0.0, 0.0, 0.0], [0.0, 0.0, 0.0, 0.0, 0.0, 0.0], '(6f12.5)', '(6f12.2)')
      call six([0.0, 0.0, 0.0, 0.0, 0.0, 0.125], [0.0, 0.0, 0.0, 0.0, 0.0, 0.0], '(6f12.5)', '(6f12.2)')
    case ('bkg_1')
      write(uo,'(a)') ' '
      write(uo,'(a)') ' => Background read from file and transformed according to:'
      write(uo,'(a)') '    Back(2q) = a * BackRead[ (1+c)*2q+d ] + b'
      write(uo,'(a)') ' '
      write(uo,'(a)') ' => Background coefficients a,b,c,d and codes ==>'
      write(uo,'(a)') ' '
      write(uo,'(10x,4f12.6)') 1.0, 5.0, 0.0, 0.01
      write(uo,'(10x,4f12.6)') 21.0, 0.0, 0.0, 0.0
    case ('bkg_3', 'bkg_m6')
    case default
      write(uo,'(a)') ' => Background parameters and codes ==>'
      write(uo,'(a,f9.3,a)') ' => Origin of polynomial at 2theta/TOF/E(KeV): ', 50.0, '  '
      call six([100.0, 0.0, 0.0, 0.0, 0.0, 0.0], [21.0, 0.0, 0.0, 0.0, 0.0, 0.0], '(6e12.5)', '(6f12.2)')
    end select
    call displacement_and_data(.not. job3)
    if (variant == 'bkg_more') then
      write(uo,'(a)') ' '
      write(uo,'(a,i2)') ' => Additional background profiles read : ', 2
      write(uo,'(a)') '    Coefficients of the linear combination and codes :'
      write(uo,'(10f10.4)') 1.5, 0.25
      write(uo,'(10f10.4,/)') 0.0, 0.0
      write(uo,'(a,i2,a,a)') '    Background profile #', 1, ' read from file: ', 'bkg_more_1.bac'
      write(uo,'(a,i2,a,a)') '    Background profile #', 2, ' read from file: ', 'bkg_more_2.bac'
      write(uo,'(a)') ' '
    end if
    call phase_heading(1, 'NaCl')
    call phase_in_pattern(.true.)
    call phase_counts(1, 2)
    call cell_volume_only(nacl_cell, volume)
    call atoms_and_content(2, labels, typ, nacl_xyz, [0.6, 0.8], [0.02083, 0.02083], [31.0, 41.0], mult, m_gen, &
                           ['NA', 'CL'], mass, volume, 1)
    call profile_block(' =>-------> PROFILE PARAMETERS FOR PATTERN:', 1.0, 0.5, 0.02, -0.01, 0.005, nacl_cell, 'm-3m ')
    call cell_report(nacl_cell, volume)
    thmin = 20.0; thmax = 120.0
    if (job3) then
      thmin = 10.0; thmax = 150.0
    end if
    call generation_window('m-3m ', thmin, thmax, 0.02, -0.01, 0.005, 1.54056, 1.54439, &
                           count_in(5.64, thmin, thmax), smin, smax, xlo, xhi)
    if (job3) then
      write(uo,'(a,/)') ' => Scattering coefficients from internal table'
      write(uo,'(a,/)') ' => Scattering lengths:'
      ! Coherent scattering lengths (10^-12 cm).
      write(uo,'(1x,a,1x,f8.4)') 'NA  ', 0.3630
      write(uo,'(1x,a,1x,f8.4)') 'CL  ', 0.9577
    else
      if (variant == 'nacl_ions') then
        ff(:, 1) = ff_na1; ff(:, 2) = ff_cl1
      else
        ff(:, 1) = ff_na; ff(:, 2) = ff_cl
      end if
      ! f' and f'' at Cu K-alpha.
      call xray_species(2, typ, ff, [11.0, 17.0], [0.130, 0.347], [0.124, 0.702])
    end if
    if (variant == 'two_phases') call second_phase(smin, smax, xlo, xhi)
    call names_head()
    call name_line(1, 'Scale_ph1_pat1', 1.0)
    select case (variant)
    case ('bkg_m2')
      ! No coefficient carries number 2: the highest number, the cell, fills the hole.
      call name_line(2, 'Cell_A_ph1_pat1', 5.64)
    case ('bkg_1'); call name_line(2, 'Bck_0_pat1', 1.0)
    case ('bkg_3'); call name_line(2, 'Bck_1_pat1', 110.0)
    case ('bkg_m6'); call name_line(2, 'Bck_2_pat1', 98.0)
    case default; call name_line(2, 'Bck_0_pat1', 100.0)
    end select
    nvar = 2
    call name_line(nvar + 1, 'Biso_Na1_ph1', 0.6)
    call name_line(nvar + 2, 'Biso_Cl1_ph1', 0.8)
    call name_line(nvar + 3, 'EtaPV_ph1_pat1', 0.5)
    call name_line(nvar + 4, 'U-Cagl_ph1_pat1', 0.02)
    call name_line(nvar + 5, 'V-Cagl_ph1_pat1', -0.01)
    call name_line(nvar + 6, 'W-Cagl_ph1_pat1', 0.005)
    if (variant /= 'bkg_m2') call name_line(nvar + 7, 'Cell_A_ph1_pat1', 5.64)
    call end_of_stage(job3)
    call close_pair()
  end subroutine

  ! The reflection rows of NaCl, then the large triclinic phase with its
  ! rows numbered on from those of NaCl.
  subroutine second_phase(smin, smax, xlo, xhi)
    real, intent(in) :: smin, smax, xlo, xhi
    real, parameter :: cell(6) = [12.1, 13.3, 14.2, 81.0, 86.0, 95.0]
    real, parameter :: ff_c(9) = [2.3100, 20.8439, 1.0200, 10.2075, 1.5886, 0.5687, 0.8650, 51.6512, 0.2156]
    real :: volume, s2min, s2max, x2lo, x2hi
    integer :: g, rows1, rows2, r
    call nacl_counts(5.64, 1.54056, 1.54439, smin, smax, xlo, xhi, g, rows1)
    do r = 1, rows1
      call reflection_row(r)
    end do
    call phase_heading(2, 'Large triclinic cell')
    call phase_in_pattern(.true.)
    call phase_counts(2, 1)
    call cell_volume_only(cell, volume)
    call atoms_and_content(1, ['C1    '], ['C   '], reshape([0.1234, 0.2345, 0.3456], [3, 1]), [1.0], [1.0], [0.0], &
                           [2], 2, ['C '], [12.011], volume, 2)
    call profile_block(' =>-------> PROFILE PARAMETERS FOR PATTERN:', 0.001, 0.5, 0.02, -0.01, 0.005, cell, '-1   ')
    call cell_report(cell, volume)
    call triclinic_counts(cell, smin, smax, xlo, xhi, g, rows2)
    call generation_window('-1   ', 20.0, 120.0, 0.02, -0.01, 0.005, 1.54056, 1.54439, g, s2min, s2max, x2lo, x2hi)
    call xray_species(1, ['C   '], reshape(ff_c, [9, 1]), [6.0], [0.017], [0.009])
    do r = rows1 + 1, rows1 + rows2
      call reflection_row(r)
    end do
  end subroutine

  ! A reflection row by its number, with the heading before every 60th; the
  ! number keeps its four columns while it fits them.
  subroutine reflection_row(r)
    integer, intent(in) :: r
    if (mod(r - 1, 60) == 0) then
      write(uo,'(a)') '1No.  Code    H   K   L   Mult       Hw     2theta/TOF       L-factor    d-spacing      '// &
                      'TOF_alpha      TOF_Beta'
      write(uo,'(a)') ''
    end if
    if (r < 10000) then
      write(uo,'(a,1x,i4)') '~', r
    else
      write(uo,'(a,1x,i5)') '~', r
    end if
  end subroutine

  ! Unique reflections (h and -h one) of a triclinic cell with
  ! smin <= s <= smax, and their rows of both wavelengths in the window.
  subroutine triclinic_counts(cell, smin, smax, xlo, xhi, g, rows)
    real, intent(in) :: cell(6), smin, smax, xlo, xhi
    integer, intent(out) :: g, rows
    real :: ca, cb, cg, v, rl(3), rc(3), gr(3,3), s, hv(3)
    integer :: h, k, l, lim(3)
    ca = cosd_(cell(4)); cb = cosd_(cell(5)); cg = cosd_(cell(6))
    v = cell(1) * cell(2) * cell(3) * sqrt(1.0 - ca*ca - cb*cb - cg*cg + 2.0*ca*cb*cg)
    rl(1) = cell(2) * cell(3) * sind_(cell(4)) / v
    rl(2) = cell(1) * cell(3) * sind_(cell(5)) / v
    rl(3) = cell(1) * cell(2) * sind_(cell(6)) / v
    rc(1) = (cb*cg - ca) / (sind_(cell(5))*sind_(cell(6)))
    rc(2) = (cg*ca - cb) / (sind_(cell(6))*sind_(cell(4)))
    rc(3) = (ca*cb - cg) / (sind_(cell(4))*sind_(cell(5)))
    gr = reshape([rl(1)**2, rl(1)*rl(2)*rc(3), rl(1)*rl(3)*rc(2), &
                  rl(1)*rl(2)*rc(3), rl(2)**2, rl(2)*rl(3)*rc(1), &
                  rl(1)*rl(3)*rc(2), rl(2)*rl(3)*rc(1), rl(3)**2], [3, 3])
    lim = int(2.0 * smax * cell(1:3)) + 2
    g = 0; rows = 0
    do h = 0, lim(1)
      do k = -lim(2), lim(2)
        do l = -lim(3), lim(3)
          if (h == 0 .and. (k < 0 .or. (k == 0 .and. l <= 0))) cycle
          hv = real([h, k, l])
          s = 0.5 * sqrt(dot_product(hv, matmul(gr, hv)))
          if (s < smin .or. s > smax) cycle
          g = g + 1
          rows = rows + in_window(s, 1.54056, xlo, xhi) + in_window(s, 1.54439, xlo, xhi)
        end do
      end do
    end do
  end subroutine

  ! NaCl from single-crystal intensities (Cry = 1): the pattern writes its
  ! heading and job kind only, the reflections come from the intensity
  ! file, and the names lose their phase and pattern part.
  subroutine integrated_run()
    character(len=4) :: typ(2)
    real :: volume, ff(9, 2)
    typ = ['NA  ', 'CL  ']
    call open_pair('nacl_cry1'); call golden_phases('open', 'nacl_cry1', 0, .false.)
    call job_head('nacl_cry1.int', 'nacl_cry1')
    call conditions_head(' => Refinement/Calculation of X-ray integrated intensity data (Laue or Monochromatic)')
    call io_options(.false., 'nacl_cry1')
    call cycles(10, .false.)
    call varied(3)
    call phase_heading(1, 'NaCl')
    call phase_in_pattern(.false.)
    call phase_counts(1, 2)
    call cell_volume_only(nacl_cell, volume)
    call atoms_and_content(2, labels, typ, nacl_xyz, [0.6, 0.8], [0.02083, 0.02083], [21.0, 31.0], mult, m_gen, &
                           ['NA', 'CL'], mass, volume, 1)
    call profile_block(' =>-------> SCALE FACTORS, EXTINCTION AND CELL PARAMETERS FOR PATTERN:', 1.0, 0.0, 0.0, 0.0, &
                       0.0, nacl_cell, 'm-3m ')
    call cell_report(nacl_cell, volume)
    ! The intensity file: five reflections, F2 and sigma.
    write(uo,'(a)') ' => Header of the Integrated Intensity file:'
    write(uo,'(a,a)') ' -> Title: ', 'NaCl single-crystal intensities'
    write(uo,'(a,a)') ' -> Format of data: ', '(3i4,2f10.2,i4)'
    write(uo,'(a,f8.4)') ' -> Wavelength (Angstr.): ', 0.7107
    write(uo,'(a,a)') ' -> Type of data: ', ' F2 and Sig(F2) have been input'
    write(uo,'(a,f4.1,a)') ' -> Reflections included only when F2>', 0.0, '* sF2'
    write(uo,'(a,i6,a,i10)') ' -> Nobserv (I>n*sigma): ', 5, ' -> Total Number of reflections: ', 5
    write(uo,'(a,f12.1,a,f12.1,a,f12.1)') ' -> SumF:', sqrt(100.0) + sqrt(800.0) + sqrt(500.0) + sqrt(40.0) + sqrt(300.0), &
        ' SumF2:', 1740.0, ' SumF2w:', (100.0/2.0)**2 + (800.0/9.0)**2 + (500.0/7.0)**2 + (40.0/1.5)**2 + (300.0/5.0)**2
    write(uo,'(/,a)') ' => Weighting Scheme:'
    write(uo,'(a,/)') ' => Conventional weight: w(H)=1.0/Variance(GobsH)'
    ff(:, 1) = ff_na; ff(:, 2) = ff_cl
    ! f' and f'' at Mo K-alpha: the column of the phase's wavelength (0.7107).
    call xray_species(2, typ, ff, [11.0, 17.0], [0.031, 0.132], [0.025, 0.159])
    call names_head()
    call name_line(1, 'Scale1', 1.0)
    call name_line(2, 'Biso_Na1', 0.6)
    call name_line(3, 'Biso_Cl1', 0.8)
    call end_of_stage(.false.)
    call close_pair()
  end subroutine

  ! Unique reflections of NaCl between the generation limits of a range.
  integer function count_in(a, thmin, thmax)
    real, intent(in) :: a, thmin, thmax
    real :: smin, smax, t, h, m
    integer :: h_, k, l
    real :: s
    smin = max(sin(low_angle(thmin, 0.02, -0.01, 0.005)*pi/180.0)/1.54056, 0.001) * 1.54056 / 1.54439
    t = tan(0.5*thmax*pi/180.0)
    h = sqrt(0.02*t*t - 0.01*t + 0.005)
    m = h * 16.0
    smax = sin(min(0.5*thmax*pi/180.0 + 0.5*m*pi/180.0, 1.56206965))/1.54056
    count_in = 0
    do h_ = 0, 20
      do k = 0, h_
        do l = 0, k
          if (h_ + k + l == 0) cycle
          if (mod(h_ + k, 2) /= 0 .or. mod(k + l, 2) /= 0) cycle
          s = 0.5 * sqrt(real(h_*h_ + k*k + l*l)) / a
          if (s >= smin .and. s <= smax) count_in = count_in + 1
        end do
      end do
    end do
  end function

  subroutine cell_volume_only(cell, volume)
    real, intent(in) :: cell(6)
    real, intent(out) :: volume
    real :: ca, cb, cg
    ca = cosd_(cell(4)); cb = cosd_(cell(5)); cg = cosd_(cell(6))
    volume = cell(1) * cell(2) * cell(3) * sqrt(1.0 - ca*ca - cb*cb - cg*cg + 2.0*ca*cb*cg)
  end subroutine
end module nacl_model

program make_goldens
  use nacl_model
  implicit none
  character(len=12), parameter :: runs(13) = [character(len=12) :: 'nacl', 'nacl_ions', 'nacl_job3', &
      'bkg_m1', 'bkg_m2', 'bkg_m3', 'bkg_m4', 'bkg_m5', 'bkg_1', 'bkg_3', 'bkg_m6', 'bkg_more', 'two_phases']
  integer :: i
  call execute_command_line('mkdir -p golden')
  do i = 1, size(runs)
    call nacl_run(trim(runs(i)))
  end do
  call integrated_run()
end program make_goldens
