! Golden listings of the magnetic results of a final cycle, one fixture per
! form: Cartesian (with imaginary part, a chiral domain set and moment
! restraints), spherical (imaginary part, restraints with N >= 100),
! multi-helical, basis functions (eleven indicators) and user-defined.
! Each writes magnetic_<form>.out, .sum and .rpa.
! Build and run in this folder:
!   gfortran make_magnetic_goldens.f90 -o /tmp/mmg && /tmp/mmg
program make_magnetic_goldens
  implicit none
  call cartesian()
  call spherical()
  call helical()
  call basis()
  call user_defined()
contains

  subroutine open_files(form)
    character(len=*), intent(in) :: form
    open(7, file=form//'.out', status='replace', action='write')
    open(8, file=form//'.sum', status='replace', action='write')
    open(2, file=form//'.rpa', status='replace', action='write')
  end subroutine

  subroutine close_files()
    close(7)
    close(8)
    close(2)
  end subroutine

  ! Value after the shift, shift and standard deviation of one quantity.
  subroutine shift(v, m, vx, c, d, s)
    real, intent(inout) :: v
    real, intent(in) :: m, vx, c
    real, intent(out) :: d, s
    s = sqrt(abs(c)) * abs(m)
    d = 1.0 * vx * m
    v = v + d
  end subroutine

  real function cosd90()
    cosd90 = real(cos(90.0d0 * 0.017453292519943295d0))
  end function

  subroutine restraints(n, v, rms, chi2, s2)
    integer, intent(in) :: n
    real, intent(in) :: v, rms, chi2, s2
    real :: sm
    integer :: u
    sm = real(n) * chi2 * v
    do u = 7, 8
      write(u, '(/a/a,i2,a,g12.3,4x,a,f12.5/a,g12.3/a,g12.3)') ' => Restraints(mag):', &
        '         Sum{W(Mobs-Mcal)**2}/', n, ' =', v, ' SM/S2 =', sm / s2, &
        '    SM=Chi2*Sum{W(Mobs-Mcal)**2} =', sm, '    S2=     Sum{w(yobs-ycal)**2} =', s2
      write(u, '(a,i2,a,f10.4)') '   Rms=Sqrt{Sum[Mobs-Mcal]**2/', n, '}=', rms
    end do
  end subroutine

  subroutine cartesian()
    real :: v(15), d(15), s(15), pop(2, 2), dp(2, 2), sp(2, 2)
    real :: rm, srm, ri, sri, var, g(3), c67, ca
    character(len=6) :: label = 'Fe1   '
    integer :: i
    call open_files('magnetic_cartesian')
    v = 0.0; d = 0.0; s = 0.0
    ! Domains: domain 1 refined (number 5), domain 2 with multiplier -1.
    pop = reshape([0.4, 0.1, 0.3, 0.0], [2, 2])
    dp = 0.0; sp = 0.0
    call shift(pop(1, 1), 1.0, 0.02, 1.0e-4, dp(1, 1), sp(1, 1))
    call shift(pop(1, 2), -1.0, 0.01, 4.0e-4, dp(1, 2), sp(1, 2))
    pop(2, 2) = 1.0 - (pop(1, 1) + pop(1, 2)) - pop(2, 1)
    ! The closed entry's sigma from the covariance (no cross term here).
    sp(2, 2) = sqrt(sp(1, 1)**2 + sp(1, 2)**2)
    write(7, '(//a/)') ' ==>  MAGNETIC DOMAIN POPULATIONS (value, shift, sigma): '
    do i = 1, 2
      write(7, '(a,i2,a,3f12.5)') '      Domain #', i, ' Pop:', pop(1, i), dp(1, i), sp(1, i)
      write(7, '(a,i2,a,3f12.5)') ' Chir-Domain #', i, ' Pop:', pop(2, i), dp(2, i), sp(2, i)
    end do
    write(7, '(a)') ' '
    write(8, '(//a/)') ' ==>  MAGNETIC DOMAIN POPULATIONS (value, sigma): '
    do i = 1, 2
      write(8, '(a,i2,a,2f12.5)') '      Domain #', i, ' Pop:', pop(1, i), sp(1, i)
      write(8, '(a,i2,a,2f12.5)') ' Chir-Domain #', i, ' Pop:', pop(2, i), sp(2, i)
    end do
    write(8, '(a)') ' '
    ! Headings.
    write(7, '(a)') '', '', ' => Magnetic moment parameters, shifts, and standard deviations', '', &
      ' Atom        Mx     dMx    sMx     My     dMy    sMy     Mz     dMz    sMz      M         sM   MPhas dMPhas sMPhas'
    write(8, '(a)') '', ' ==> MAGNETIC MOMENT PARAMETERS:', '', &
      '  Name     Mx   sMx    My    sMy    Mz    sMz       M    sM     MPhas   sMPhas', ''
    ! The atom.
    v(6:12) = [1.5, -0.75, 2.25, 0.1, 0.2, 0.3, 0.125]
    call shift(v(6), 1.0, 0.01, 1.0e-4, d(6), s(6))
    call shift(v(7), 0.5, 0.02, 4.0e-4, d(7), s(7))
    call shift(v(9), 1.0, 0.001, 1.0e-6, d(9), s(9))
    call shift(v(12), 1.0, 1.0, 2.5e-5, d(12), s(12))
    v(12) = v(12) - aint(v(12))
    ca = cosd90()
    rm = sqrt(v(6)**2 + v(7)**2 + v(8)**2)
    g = [v(6) + v(7) * ca + v(8) * ca, v(6) * ca + v(7) + v(8) * ca, v(6) * ca + v(7) * ca + v(8)]
    c67 = 1.0 * 0.5 * 1.0e-5
    var = g(1) * (1.0e-4) * g(1) + g(1) * c67 * g(2) + g(2) * c67 * g(1) + g(2) * (0.5 * 0.5 * 4.0e-4) * g(2)
    srm = sqrt(var) / rm
    ri = sqrt(v(9)**2 + v(10)**2 + v(11)**2)
    sri = sqrt(g(1) * 0.0 + (v(9) + v(10) * ca + v(11) * ca)**2 * 1.0e-6) / ri
    write(8, '(1x,a,1x,3(f7.3,"(",i3,")",1x),2x,f7.4,"(",i4,")",3x,f7.4,"(",i4,")")') label, &
      (v(i), int(1000.0 * s(i)), i = 6, 8), rm, int(10000.0 * srm), v(12), int(10000.0 * s(12))
    write(2, '(2a,5f10.5)') 'MOMR ', label, v(6), v(7), v(8), rm, v(12)
    write(2, '(a,5f10.5)') 'SIGM     ', s(6), s(7), s(8), srm, s(12)
    write(7, '(1x,a,2x,3(3f7.3,1x),f8.4,1x,f8.4,1x,3f7.4)') label, (v(i), d(i), s(i), i = 6, 8), rm, srm, &
      v(12), d(12), s(12)
    write(8, '(6x,3(f7.3,"(",i3,")",1x),2x,f7.4,"(",i4,")",a)') (v(i), int(1000.0 * s(i)), i = 9, 11), ri, &
      int(10000.0 * sri), '-> Imag. components'
    write(2, '(2a,4f10.5)') 'MOMI ', label, v(9), v(10), v(11), ri
    write(2, '(a,4f10.5)') 'SIGM     ', s(9), s(10), s(11), sri
    write(7, '(9x,3(3f7.3,1x),f8.4,1x,f8.4,1x,3f7.4,a)') (v(i), d(i), s(i), i = 9, 11), ri, sri, &
      v(12), d(12), s(12), '-> Imaginary components'
    call restraints(3, 0.0123, 0.05, 2.5, 1234.5)
    call close_files()
  end subroutine

  subroutine spherical()
    real :: v(15), d(15), s(15), cm(3), sm(3), ci(3), si(3), cg, sg
    character(len=6) :: label = 'Mn1   '
    integer :: i
    call open_files('magnetic_spherical')
    v = 0.0; d = 0.0; s = 0.0
    write(7, '(a)') '', '', ' => Magnetic moment parameters, shifts, and standard deviations', '', &
      ' Atom         Mom     dMo     sMo      Ph      dPh     sPh     Tet      dTe     sTe   MPhas dMPhas sMPhas '
    write(8, '(a)') '', ' ==> MAGNETIC MOMENT PARAMETERS:', '', &
      '  Name        Mom     sMo     Phi     sPhi     Tet     sTet     MPhas   sMPhas', &
      '          Mx      sMx      My      sMy      Mz      sMz', ''
    v(6:12) = [3.0, 30.0, 60.0, 1.0, 120.0, 90.0, 0.0]
    call shift(v(6), 1.0, 0.05, 1.0e-4, d(6), s(6))
    call shift(v(7), 1.0, 1.0, 0.25, d(7), s(7))
    call shift(v(10), 1.0, 250.0, 1.0, d(10), s(10))
    v(10) = mod(v(10), 360.0)
    call shift(v(12), 1.0, 0.3, 1.0e-4, d(12), s(12))
    cg = real(cos(120.0d0 * 0.017453292519943295d0))
    sg = sqrt(1.0 - cg * cg)
    call components(v(6), v(7), v(8), 1.0e-4, 0.25, cg, sg, cm, sm)
    call components(v(9), v(10), v(11), 0.0, 1.0, cg, sg, ci, si)
    write(7, '(1x,a,2x,3(3f8.3,1x),3f7.4)') label, (v(i), d(i), s(i), i = 6, 8), v(12), d(12), s(12)
    write(8, '(1x,a,1x,3(f8.3,"(",f6.3,")",1x),2x,f7.4,"(",i4,")")') label, (v(i), s(i), i = 6, 8), v(12), &
      int(10000.0 * s(12))
    write(2, '(2a,4f10.5)') 'SPHR ', label, v(6), v(7), v(8), v(12)
    write(2, '(a,4f10.5)') 'SIGM     ', s(6), s(7), s(8), s(12)
    write(8, '(1x,a4,1x,3(f8.3,"(",f6.3,")",1x))') '    ', (cm(i), sm(i), i = 1, 3)
    write(7, '(9x,3(3f8.3,1x),a)') (v(i), d(i), s(i), i = 9, 11), '-> Imaginary components'
    write(8, '(8x,3(f8.3,"(",f6.3,")",1x),a)') (v(i), s(i), i = 9, 11), '-> Imag. components'
    write(2, '(2a,3f10.5)') 'SPHI ', label, v(9), v(10), v(11)
    write(2, '(a,3f10.5)') 'SIGM     ', s(9), s(10), s(11)
    write(8, '(6x,3(f8.3,"(",f6.3,")",1x),a)') (ci(i), si(i), i = 1, 3), '-> Imag. components'
    write(8, '(a)') ''
    call restraints(120, 1.5e-3, 0.2, 1.1, 500.0)
    call close_files()
  end subroutine

  ! Components along the unit vectors of a hexagonal cell (a = b, gamma of
  ! cosine cg and sine sg, x along a) and their standard deviations, with
  ! the length and the azimuth refined (variances c1, c2).
  subroutine components(rm, phi, theta, c1, c2, cg, sg, comp, sig)
    real, parameter :: dg = 0.017453292
    real, intent(in) :: rm, phi, theta, c1, c2, cg, sg
    real, intent(out) :: comp(3), sig(3)
    real :: u(3), up(3), st, ct, sp, cp, j1, j2
    integer :: k
    st = sin(theta * dg); ct = cos(theta * dg); sp = sin(phi * dg); cp = cos(phi * dg)
    u = [rm * st * cp, rm * st * sp, rm * ct]
    up = [dg * rm * (-st * sp), dg * rm * st * cp, 0.0]
    comp = [u(1) - u(2) * cg / sg, u(2) / sg, u(3)]
    do k = 1, 3
      j1 = comp(k) / rm
      select case (k)
      case (1); j2 = up(1) - up(2) * cg / sg
      case (2); j2 = up(2) / sg
      case default; j2 = 0.0
      end select
      sig(k) = sqrt(abs(j1 * c1 * j1 + j2 * c2 * j2))
    end do
  end subroutine

  subroutine helical()
    real :: v(15), d(15), s(15)
    character(len=6) :: label = 'Ho1   '
    integer :: i
    call open_files('magnetic_helical')
    v = 0.0; d = 0.0; s = 0.0
    write(7, '(a)') '', '', ' => Magnetic moment parameters, shifts, and standard deviations', &
      '  Atom     Mr       dMr       sMr        Mi       dMi       sMi       Chi      dChi      sChi', &
      '          Phi      dPhi      sPhi      Theta     dThet    sTheta      Phas    dPhas     sPhas'
    write(8, '(a)') '', '', ' => Magnetic moment parameters and standard deviations', &
      '   Atom       Mr        Mi       Chi       Phi     Theta      Phas', &
      '             sMr       sMi      sChi      sPhi    sTheta     sPhas'
    v(6:12) = [5.0, 0.00005, 350.0, 45.0, 90.0, 0.0, 0.9]
    call shift(v(6), 1.0, 0.1, 1.0e-4, d(6), s(6))
    v(7) = 0.0001
    call shift(v(8), 1.0, 20.0, 4.0, d(8), s(8))
    v(8) = mod(v(8), 360.0)
    call shift(v(10), -1.0, 1.0, 1.0, d(10), s(10))
    call shift(v(12), 1.0, 0.2, 1.0e-4, d(12), s(12))
    write(7, '(1x,a,9f10.6)') label, (v(i), d(i), s(i), i = 6, 8)
    write(7, '(9x,9f10.6)') v(9), d(9), s(9), v(10), d(10), s(10), v(12), d(12), s(12)
    write(8, '(1x,a,6(1x,f9.4))') label, v(6), v(7), v(8), v(9), v(10), v(12)
    write(8, '(9x,6(1x,f9.4))') s(6), s(7), s(8), s(9), s(10), s(12)
    call close_files()
  end subroutine

  subroutine basis()
    real :: v(15), d(15), s(15)
    integer :: ind(11) = [0, 1, 0, 1, 0, 0, 1, 1, 0, 1, 0], k, i
    character(len=6) :: label = 'Er1   '
    call open_files('magnetic_basis')
    v = 0.0; d = 0.0; s = 0.0
    write(7, '(a)') '', ' =>   Coefficients of basis vectors, shifts, and standard deviations:', &
      ' Atom        C1       dC1       sC1       C2       dC2       sC2        C3       dC3       sC3', &
      '             C4       dC4       sC4       C5       dC5       sC5        C6       dC6       sC6', &
      '             C7       dC7       sC7       C8       dC8       sC8        C9       dC9       sC9', &
      '          MPhas     dMPhas   sMPhas', ''
    write(8, '(a)') '', '', ' ==>  COEFFICIENTS OF BASIS VECTORS: ', '', &
      '  =>  Real(0)-Imaginary(1) indicators of basis functions coefficients'
    write(8, '(6x,9(a,i1,a,i1,a))') ('  C', k, ':', ind(k), '  ', k = 1, 11)
    write(8, '(a)') ' '
    v(6:15) = [1.0, 0.5, -0.5, 0.25, 0.0, 0.0, 0.3, 0.7, -0.1, 0.2]
    call shift(v(6), 1.0, 0.01, 2.56e-8, d(6), s(6))
    call shift(v(12), 1.0, 0.8, 1.0e-4, d(12), s(12))
    v(12) = v(12) - aint(v(12))
    call shift(v(13), 1.0, 0.05, 1.0e-4, d(13), s(13))
    write(7, '(3x,a,9f10.6)') label, (v(i), d(i), s(i), i = 6, 8)
    write(7, '(9x,9f10.6)') (v(i), d(i), s(i), i = 9, 11)
    write(7, '(9x,9f10.6)') (v(i), d(i), s(i), i = 13, 15)
    write(7, '(9x,3f10.6)') v(12), d(12), s(12)
    write(8, '(3x,a,3(1x,"C",i1,"=",f9.4,"(",i4,")"))') label, (k, v(5 + k), nint(10000.0 * s(5 + k)), k = 1, 3)
    write(8, '(9x,3(1x,"C",i1,"=",f9.4,"(",i4,")"))') (k, v(5 + k), nint(10000.0 * s(5 + k)), k = 4, 6)
    write(8, '(9x,3(1x,"C",i1,"=",f9.4,"(",i4,")"))') (k, v(6 + k), nint(10000.0 * s(6 + k)), k = 7, 9)
    write(8, '(10x,"Phase/2pi=",f9.4,"(",i4,")")') v(12), nint(10000.0 * s(12))
    call close_files()
  end subroutine

  subroutine user_defined()
    real :: v(15), d(15), s(15)
    character(len=6) :: label = 'Tb1   '
    integer :: i
    call open_files('magnetic_user')
    v = 0.0; d = 0.0; s = 0.0
    write(7, '(a)') '', ' =>   User-defined Magnetic Parameters :', &
      ' Atom          P6       dP6       sp6        P7       dP7       sp7        P8       dP8       sp8', &
      '               P9       dP9       sp9       P10      dP10      sP10       P11      dP11      sP11', &
      '              P12      dP12      sP12       P13      dP13      sP13       P14      dP14      sP14', &
      '              P15      dP15      sP15', ''
    write(8, '(a)') '', ' ==>  User-defined Magnetic Parameters', '', &
      ' Name       P6       P7        P8        P9       P10       P11', &
      '           sP6      sP7       sP8       sP9      sP10      sP11', &
      '           P12      P13       P14       P15                    ', &
      '          sP12     sP13      sP14      sP15     ', ''
    v(6:15) = [4.0, 30.0, 0.25, 10.0, 20.0, 0.0, 0.3, 1.0, 2.0, 3.0]
    call shift(v(6), 1.0, 0.1, 1.0e-4, d(6), s(6))
    call shift(v(7), 1.0, 340.0, 1.0, d(7), s(7))
    v(7) = mod(v(7), 360.0)
    call shift(v(12), 1.0, 1.0, 1.0e-4, d(12), s(12))
    v(12) = mod(v(12), 360.0)
    call shift(v(15), 1.0, -400.0, 1.0, d(15), s(15))
    v(15) = mod(v(15), 360.0)
    write(7, '(1x,a,9f10.6)') label, (v(i), d(i), s(i), i = 6, 8)
    write(7, '(9x,9f10.6)') (v(i), d(i), s(i), i = 9, 11)
    write(7, '(9x,9f10.6)') (v(i), d(i), s(i), i = 12, 14)
    write(7, '(9x,3f10.6)') v(15), d(15), s(15)
    write(8, '(1x,a,6(1x,f9.4))') label, (v(i), i = 6, 11)
    write(8, '(9x,6(1x,f9.4))') (s(i), i = 6, 11)
    write(8, '(9x,4(1x,f9.4))') (v(i), i = 12, 15)
    write(8, '(9x,4(1x,f9.4))') (s(i), i = 12, 15)
    call close_files()
  end subroutine

end program
