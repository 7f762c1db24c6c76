! Golden listings of the cycle results of a pattern: a NaCl-like job (one
! structural phase of two atoms with distance, angle and linear restraints,
! its profile parameters, the global parameters and agreement factors of
! one pattern) over an ordinary cycle and the final call, run twice so that
! the second run appends its records to the parameter file; then the
! global parameters of one pattern for every background kind, the
! microabsorption parameters (an ordinary cycle with the short output and
! the final call), the time-of-flight and energy constants, and two Laue
! patterns. The fixtures are those of pattern_results_test.cpp.
! Build and run in this folder:
!   gfortran -O0 -J /tmp make_pattern_goldens.f90 -o /tmp/mpag && /tmp/mpag
module pattern_fixture
  implicit none
  ! Global slots of the pattern: value, multiplier, number.
  real :: gv(300), gm(300)
  integer :: gn(300)
  ! Solution and inverse-matrix diagonal by parameter number.
  real :: vx(60), cc(60)
  real :: gd(300), gs(300)
contains
  subroutine clear_globals()
    gv = 0.0; gm = 0.0; gn = 0; vx = 0.0; cc = 0.0
  end subroutine
  subroutine refine(s, n, m, x, c)
    integer, intent(in) :: s, n
    real, intent(in) :: m, x, c
    gn(s) = n; gm(s) = m; vx(n) = x; cc(n) = c
  end subroutine
  ! The shift rule of the pattern's 300 slots (relaxation r).
  subroutine shift_globals(r)
    real, intent(in) :: r
    integer :: s
    gd = 0.0; gs = 0.0
    do s = 1, 300
      if (gn(s) == 0) cycle
      gs(s) = abs(gm(s) * sqrt(abs(cc(gn(s)))))
      gd(s) = r * gm(s) * vx(gn(s))
      gv(s) = gv(s) + gd(s)
    end do
  end subroutine
  subroutine open_files(stem, append)
    character(len=*), intent(in) :: stem
    logical, intent(in) :: append
    open(7, file=stem//'.out', status='replace', action='write')
    open(8, file=stem//'.sum', status='replace', action='write')
    if (append) then
      open(2, file=stem//'.rpa', status='old', position='append', action='write')
    else
      open(2, file=stem//'.rpa', status='replace', action='write')
    end if
  end subroutine
  subroutine close_files()
    close(7); close(8); close(2)
  end subroutine
end module pattern_fixture

module pattern_listings
  use pattern_fixture
  implicit none
contains

  ! ---------------------------------------------------------------------
  ! Global parameters of one pattern of a profile refinement (not Laue).
  ! uni: abscissa kind; nba: signed background kind; pts: refinable
  ! points; more: MORE; nprof: additional profiles; npr: profile code;
  ! cos2: cos(2theta) flag; base: the base dtt1, dtt2, dtt1t, dtt2t.
  subroutine pattern_globals(k, lo, ls, rpa, uni, nba, pts, more, nprof, npr, cos2, eff)
    integer, intent(in) :: k, rpa, uni, nba, more, nprof, npr
    logical, intent(in) :: lo, ls, pts, cos2
    real, intent(inout) :: eff(4)
    integer :: s, j, last
    character(len=29) :: b29
    b29 = ''
    call shift_globals(1.0)
    if (lo) write(7, '(/a,i3/)') ' ==> GLOBAL PARAMETERS FOR PATTERN#', k
    if (ls) write(8, '(/a,i3/)') ' ==> GLOBAL PARAMETERS FOR PATTERN#', k
    if (lo) then
      write(7, '(/a,3f10.4)') ' => Zero-point: ', gv(1), gd(1), gs(1)
      if (gn(9) /= 0) write(7, '(a,3f10.6)') ' => Refined wavelength: ', gv(9), gd(9), gs(9)
      if (gn(13) /= 0) write(7, '(a,3f10.6)') ' => Refined ratio(Lamba2/Lambda1): ', gv(13), gd(13), gs(13)
    end if
    if (more == 1 .or. more == 3) then
      if (gv(10) > 1.0) then
        gv(10) = gv(10) - gd(10)
        gm(10) = gm(10) * 0.5
        write(7, '(a)') '', ' ----> Warning! Microabsorption parameter P0 >1 !', &
          '       Program is fixing P0 to previous value (s.d. unreliable)'
      end if
      do s = 10, 12
        if (gv(s) < 0.0) then
          gv(s) = gv(s) - gd(s)
          gm(s) = gm(s) * 0.5
          write(7, '(a)') '', ' ----> Warning! Some microabsorption parameter is negative!', &
            '    Program is fixing such parameters to previous values (s.d. unreliables)'
          exit
        end if
      end do
      if (lo) then
        write(7, '(/a)') ' => Microabsorption parameters ==> '
        do s = 10, 12
          write(7, '(1x,3f12.5)') gv(s), gd(s), gs(s)
        end do
        write(7, '(a)') ''
      end if
    end if
    if (ls) then
      write(8, '(/a,2f10.4)') ' => Zero-point: ', gv(1), gs(1)
      if (gn(9) /= 0) write(8, '(a,2f10.6)') ' => Refined wavelength: ', gv(9), gs(9)
      if (gn(13) /= 0) write(8, '(a,2f10.6)') ' => Refined ratio(Lamba2/Lambda1): ', gv(13), gs(13)
      if (more == 1 .or. more == 3) then
        write(8, '(/a)') ' => Microabsorption parameters ==> '
        do s = 10, 12
          write(8, '(a,2f12.5)') b29, gv(s), gs(s)
        end do
        write(8, '(a)') ''
      end if
      if (rpa > 0) then
        write(2, '(a,2f10.5)') 'ZERO ', gv(1), gs(1)
        if (gn(9) /= 0) write(2, '(a,2f10.5)') 'LAMB ', gv(9), gs(9)
        if (more == 1 .or. more == 3) write(2, '(a,6f10.5)') 'MICR ', (gv(s), gs(s), s = 10, 12)
      end if
    end if
    ! Background. Points (linear or, for Nba <= -6, spline interpolation)
    ! are |Nba| in number.
    if (pts) then
      if (lo) then
        write(7, '(a)') ' => Background Parameters (linear interpolation)  ==>'
        do s = 14, 13 + abs(nba)
          write(7, '(5x,3e15.6)') gv(s), gd(s), gs(s)
        end do
      end if
      if (ls) then
        write(8, '(a)') ' => Background Parameters (linear interpolation)  ==>'
        do s = 14, 13 + abs(nba)
          write(8, '(a,2e15.6)') b29, gv(s), gs(s)
        end do
      end if
    end if
    if (nba == 0 .or. nba == -1 .or. nba == -3) then
      last = 19
      if (nba == -3) last = 25
      if (lo) then
        write(7, '(a)') ' => Background Polynomial Parameters ==>'
        do s = 14, last
          write(7, '(5x,3e12.5)') gv(s), gd(s), gs(s)
        end do
      end if
      if (ls) then
        write(8, '(a)') ' => Background Polynomial Parameters ==>'
        do s = 14, last
          write(8, '(a,2e12.5)') b29, gv(s), gs(s)
        end do
        write(8, '(a)') ' '
        if (rpa > 0) then
          write(2, '(a,6e12.4)') 'BACK ', gv(14:19)
          write(2, '(a,6e12.4)') 'SIGM ', gs(14:19)
          if (nba == -3) then
            write(2, '(a,6e12.4)') 'BACK ', gv(20:25)
            write(2, '(a,6e12.4)') 'SIGM ', gs(20:25)
          end if
        end if
      end if
    end if
    if (nba == -1) then
      if (lo) then
        write(7, '(/a/)') ' => Background Debye-Parameters ==>'
        write(7, '(a/)') '     Bc       DBc       SBc           d       Dd        Sd'
        do j = 1, 6
          write(7, '(3f10.4,2x,3f10.4)') gv(25 + j), gd(25 + j), gs(25 + j), gv(31 + j), gd(31 + j), gs(31 + j)
        end do
      end if
      if (ls) then
        write(8, '(/a/)') ' => Background Debye-Parameters ==>'
        write(8, '(a/)') '      Bc        SBc            d       Sd'
        do j = 1, 6
          write(8, '(2f10.4,2x,2f10.4)') gv(25 + j), gs(25 + j), gv(31 + j), gs(31 + j)
        end do
        write(8, '(a)') ' '
        if (rpa > 0) then
          write(2, '(a,6e12.4)') 'BACQ ', gv(26:31)
          write(2, '(a,6e12.4)') 'SIGM ', gs(26:31)
          write(2, '(a,6e12.4)') 'BACD ', gv(32:37)
          write(2, '(a,6e12.4)') 'SIGM ', gs(32:37)
        end if
      end if
    end if
    if (nba == -4 .or. nba == -5) then
      last = 31
      if (nba == -5) last = 37
      if (lo) then
        if (nba == -4) write(7, '(a)') ' =>  Cosine Fourier Background Parameters ==>'
        if (nba == -5) write(7, '(a)') ' =>  Chebychev Polynomials Background Parameters ==>'
        do s = 14, last
          write(7, '(5x,3e12.5)') gv(s), gd(s), gs(s)
        end do
      end if
      if (ls) then
        if (nba == -4) write(8, '(a)') ' => Cosine Fourier Background Parameters ==>'
        if (nba == -5) write(8, '(a)') ' => Chebychev Polynomials Background Parameters ==>'
        do s = 14, last
          write(8, '(a,2e12.5)') b29, gv(s), gs(s)
        end do
        write(8, '(a)') ' '
        if (rpa > 0) then
          write(2, '(a,6e12.4)') 'BACK ', gv(14:19)
          write(2, '(a,6e12.4)') 'SIGM ', gs(14:19)
          write(2, '(a,6e12.4)') 'BACK ', gv(20:25)
          write(2, '(a,6e12.4)') 'SIGM ', gs(20:25)
        end if
      end if
    end if
    if (more == 2 .or. more == 3) then
      if (lo) then
        write(7, '(a)') ' => Additional background coefficients (linear combination of user-given profiles)'
        do s = 291, 290 + nprof
          write(7, '(5x,3f15.6)') gv(s), gd(s), gs(s)
        end do
      end if
      if (ls) then
        write(8, '(a)') ' => Additional background coefficients (linear combination of user-given profiles)'
        do s = 291, 290 + nprof
          write(8, '(a,2f15.6)') b29, gv(s), gs(s)
        end do
      end if
    end if
    if (nba == 1) then
      if (gn(16) /= 0 .and. abs(gv(16)) > 0.1) then
        gv(16) = 0.0; gs(16) = 0.9999
      end if
      if (gn(17) /= 0 .and. abs(gv(17)) > 3.0) then
        gv(17) = 0.0; gs(17) = 0.9999
      end if
      if (lo) then
        write(7, '(/a)') ' => Background transforming coefficients ==>'
        do s = 14, 17
          write(7, '(10x,3f16.6)') gv(s), gd(s), gs(s)
        end do
      end if
      if (ls) then
        write(8, '(/a/)') ' => Background transforming coefficients  ==>'
        write(8, '(a/)') '         a/Sa          b/Sb          c/Sc          d/Sd '
        write(8, '(4f14.5)') gv(14:17)
        write(8, '(4f14.5)') gs(14:17)
        write(8, '(a)') ' '
        if (rpa > 0) then
          write(2, '(a,6e12.4)') 'BACT ', gv(14:17)
          write(2, '(a,6e12.4)') 'SIGM ', gs(14:17)
        end if
      end if
    end if
    ! Calibration constants.
    if (uni == 1) then
      if (lo) then
        write(7, '(/a,3f10.2)') ' => T.O.F.- dtt1 (    TOFo=dtt1*dsp    ):', gv(2), gd(2), gs(2)
        write(7, '(a,3f10.2)') ' => T.O.F.- dtt2 (TOF=TOFo+dtt2*dsp*dsp):', gv(3), gd(3), gs(3)
      end if
      if (ls) then
        write(8, '(/a,2f10.2)') ' => T.O.F.- dtt1 (    TOFo=dtt1*dsp    ):', gv(2), gs(2)
        write(8, '(a,2f10.2)') ' => T.O.F.- dtt2 (TOF=TOFo+dtt2*dsp*dsp):', gv(3), gs(3)
      end if
      eff(1) = eff(1) + gv(2)
      eff(2) = eff(2) + gv(3)
      if (npr == 10) then
        call thermal(4, ' => T.O.F.- Zero-Thermal component      :')
        call thermal(5, ' => T.O.F.- dtt1t(    TOFo=dtt1t*dsp   ):')
        call thermal(6, ' => T.O.F.- dtt2t(TOF= TOFo - dtt2t/dsp):')
        call thermal(7, ' => T.O.F.- X-cross-over (in 1/dsp)     :')
        call thermal(8, ' => T.O.F.- Width of cross-over in  dsp :')
        eff(3) = eff(3) + gv(5)
        eff(4) = eff(4) + gv(6)
      end if
    else if (uni == 2) then
      if (lo) then
        write(7, '(/a,3f12.5)') ' => Energy-StE1 (       Eo=StE1*s       ):', gv(2), gd(2), gs(2)
        write(7, '(a,3f12.5)') ' => Energy-StE2 (E(Kev)=Eo(Kev)+StE2*s^2):', gv(3), gd(3), gs(3)
      end if
      if (ls) then
        write(8, '(/a,2f12.5)') ' => Energy-StE1 (       Eo=StE1*s       ):', gv(2), gs(2)
        write(8, '(a,2f12.5)') ' => Energy-StE2 (E(Kev)=Eo(Kev)+StE2*s^2):', gv(3), gs(3)
      end if
      eff(1) = eff(1) + gv(2)
      eff(2) = eff(2) + gv(3)
    else
      if (lo) then
        if (cos2) then
          write(7, '(/a,3f8.4)') ' => Cos(2theta)-shift parameter : ', gv(2), gd(2), gs(2)
        else
          write(7, '(/a,3f8.4)') ' => Cos( theta)-shift parameter : ', gv(2), gd(2), gs(2)
        end if
        write(7, '(a,3f8.4)') ' => Sin(2theta)-shift parameter : ', gv(3), gd(3), gs(3)
      end if
      if (ls) then
        if (cos2) then
          write(8, '(a,2f8.4)') ' => Cos(2theta)-shift parameter : ', gv(2), gs(2)
        else
          write(8, '(a,2f8.4)') ' => Cos( theta)-shift parameter : ', gv(2), gs(2)
        end if
        write(8, '(a,2f8.4)') ' => Sin(2theta)-shift parameter : ', gv(3), gs(3)
      end if
    end if
  contains
    subroutine thermal(s, text)
      integer, intent(in) :: s
      character(len=*), intent(in) :: text
      if (lo) write(7, '(a,3f10.4)') text, gv(s), gd(s), gs(s)
      if (ls) write(8, '(a,2f10.4)') text, gv(s), gs(s)
    end subroutine
  end subroutine

  ! ---------------------------------------------------------------------
  ! The NaCl-like job. Parameters: 1 B(Na), 2 B(Cl), 3 scale, 4 eta, 5 U,
  ! 6 V, 7 W, 8 zero, 9 and 10 background coefficients 1 and 2.
  subroutine nacl_job()
    real :: av(2, 8), eff(4)
    real :: pv(60), pd(60), ps(60)
    real, parameter :: avx(2) = [0.05, -0.1], acc(2) = [4.0e-4, 1.44]
    integer, parameter :: pslot(5) = [1, 17, 3, 4, 5]
    real, parameter :: pvx(5) = [1.0e-4, 0.02, 1.0e-3, -1.0e-3, 5.0e-4]
    real, parameter :: pcc(5) = [1.0e-8, 2.5e-5, 1.0e-6, 4.0e-6, 1.0e-6]
    integer :: run, cyc, a, j, i
    logical :: lo, ls
    character(len=6), parameter :: lab(2) = ['Na    ', 'Cl    ']
    real :: before(2)
    character(len=256) :: line
    character(len=80) :: phase_name = 'NaCl'
    character(len=20) :: group = 'F m -3 m'
    integer :: pos
    do run = 1, 2
      call open_files('nacl', run == 2)
      av = 0.0
      av(2, 1:3) = 0.5
      av(1, 4) = 0.8; av(2, 4) = 1.1
      av(1, 5) = 0.02083; av(2, 5) = 0.02083
      pv = 0.0
      pv(1) = 0.0123; pv(17) = 0.5; pv(3) = 0.02; pv(4) = -0.03; pv(5) = 0.01
      call clear_globals()
      gv(1) = -0.012; gv(14) = 120.0; gv(15) = -3.5
      call refine(1, 8, 1.0, 0.003, 1.0e-6)
      call refine(14, 9, 1.0, 2.5, 0.36)
      call refine(15, 10, 1.0, -0.25, 0.0049)
      eff = 0.0
      do cyc = 2, 5, 3
        lo = .true.
        ls = cyc == 5
        write(7, '(a)') ' ' // repeat('+', 120), ''
        write(7, '(a,i4)') ' => CYCLE No.: ', cyc
        if (ls) then
          write(8, '(/a/)') ' ==> RESULTS OF REFINEMENT:'
          write(8, '(/a,i4/)') ' => No. of fitted parameters: ', 10
        end if
        ! Phase heading.
        write(7, '(a)') ' ' // repeat('-', 87)
        write(7, '(a,i2,a,a70)') ' => Phase ', 1, ' Name: ', phase_name
        write(7, '(a)') ' ' // repeat('-', 87)
        write(7, '(a)') ' => New parameters, shifts, and standard deviations', ''
        write(7, '(a)') ' Atom        x       dx      sx       y       dy      sy       ' // &
          'z       dz      sz       B       dB      sB' // '      occ.    docc.   socc.', ''
        if (ls) then
          write(8, '(a)') '', repeat('-', 78)
          write(8, '(a,i2,1x,a40,a20)') ' => Phase No. ', 1, phase_name, group
          write(8, '(a)') repeat('-', 78), ''
          write(8, '(a,i3,a,i6,a/)') ' =>  No. of reflections for pattern#: ', 1, ':', 12, '/2'
          write(2, '(a,i1,1x,a30)') 'PHAS', 1, phase_name
          write(2, '(a,a20)') 'SPGR ', group
          write(2, '(a,i4)') 'NATM ', 2
          write(2, '(a,4i4)') 'COND ', 0, 0, 0, 0
          write(8, '(/a/)') ' ==> ATOM PARAMETERS:'
          write(8, '(a)') '  Name      x     sx       y     sy       z      sz      B   sB   occ. socc.  Mult'
        end if
        do a = 1, 2
          ! Only B is refined; sigma(B) of Cl is 1.2, listed as 0.999999.
          before(a) = av(a, 4)
          av(a, 4) = av(a, 4) + avx(a)
          ps(1:5) = 0.0
          pd(1:5) = 0.0
          pd(4) = avx(a)
          ps(4) = sqrt(acc(a))
          if (ps(4) >= 1.0) ps(4) = 0.999999
          if (ls) then
            write(2, '(2a,5f10.5,2i3,i5)') 'ATOM ', lab(a), av(a, 1:5), 0, 0, a
            write(2, '(a,5f10.5)') 'SIGM     ', ps(1:5)
          end if
          write(7, '(3a,5(3f8.5,1x))') ' ', lab(a), '  ', (av(a, j), pd(j), ps(j), j = 1, 5)
          if (ls) write(8, "(3a,3(f8.5,'(',i4,') '),2(f6.3,'(',i3,') '),i4)") ' ', lab(a), ' ', &
            (av(a, j), int(ps(j) * 100000.0), j = 1, 3), (av(a, j), int(ps(j) * 1000.0), j = 4, 5), 4
        end do
        ! Restraints of the phase.
        do i = 7, 8
          if (i == 8 .and. .not. ls) cycle
          write(i, '(/a/)') ' => Distance  restraints:      Dobs     Dcalc  diff/sigma'
          write(i, '(5a,2f10.5,f12.5)') '    (', 'Na  ', ' - ', 'Cl  ', '):       ', 2.82, 2.8205, (2.82 - 2.8205) / 0.01
          write(i, '(5a,2f10.5,f12.5)') '    (', 'Cl  ', ' - ', 'Cl  ', '):       ', 3.99, 3.9877, &
            (3.99 - 3.9877) / 1.0e-9
          call restraint_sums(i, ' => Restraints(dist):', '         Sum{W(Dobs-Dcal)**2}/', &
            '    SM= Chi2*Sum{W(Dobs-Dcal)**2} =', '    S2=      Sum{w(yobs-ycal)**2} =', &
            '   Rms=Sqrt{Sum[Dobs-Dcal]**2/', 2, 0.0125, 0.0016)
          write(i, '(/a/)') ' => Angle restraints:       Ang_obs  Ang_calc  diff/sigma    '
          write(i, '(7a,2f10.2,f12.5)') '    (', 'Cl  ', ' - ', 'Na  ', ' - ', 'Cl  ', '):', 90.0, 89.2, &
            (90.0 - 89.2) / 0.5
          call restraint_sums(i, ' => Restraints(Angles):', '         Sum{W(Angobs-Angcal)**2}/', &
            '    SM= Chi2*Sum{W(Angobs-Angcal)**2} =', '    S2=      Sum{w(yobs-ycal)**2}     =', &
            '   Rms=Sqrt{Sum[Angobs-Angcal]**2/', 1000, 2.56, 0.8)
        end do
        ! Profile parameters of the phase in the pattern.
        pd = 0.0; ps = 0.0
        do j = 1, 5
          pd(pslot(j)) = pvx(j)
          ps(pslot(j)) = sqrt(pcc(j))
          pv(pslot(j)) = pv(pslot(j)) + pvx(j)
        end do
        call profile_listing(lo, ls, pv, pd, ps)
        ! Global parameters and agreement factors.
        call pattern_globals(1, lo, ls, 1, 0, 0, .false., 0, 0, 5, .false., eff)
        call agreement(lo, ls, cyc)
        ! Linear restraint: B(Na) + B(Cl), with the values before the shifts.
        write(7, '(//a/)') ' ==> GENERAL LINEAR RESTRAINTS:   Val-obs  Val-calc   diff/sigm'
        write(7, '(3a,2f10.5,f12.5)') '    Indentifier: ', 'Bsum    ', '      ', 2.0, 1.95, (2.0 - 1.95) / 0.05
        write(line, '(a,i2,a)') '    - Equation#', 1, ' -> '
        pos = 21
        do j = 1, 2
          write(line(pos + 1:pos + 21), '(f10.5,a,f10.5)') 1.0, '*', before(j)
          line(pos + 22:pos + 22) = '+'
          pos = pos + 22
        end do
        write(line(pos:), '(a,f10.5,a,f10.5)') ' = ', 1.95, '        Obs:', 2.0
        write(7, '(a)') trim(line)
        do i = 7, 8
          if (i == 8 .and. .not. ls) cycle
          write(i, '(/a)') ' => Sum Restraints(linear):'
          write(i, '(a,i3,a,e12.3,4x,a,f12.5)') '         Sum{W(Vobs-Vcal)**2}/', 1, ' =', 3.2 / 1.0 / 1.85, &
            ' LR/S2 =', 3.2 / 2345.6
          write(i, '(a,e12.3)') '    LR= Chi2*Sum{W(Vobs-Vcal)**2} =', 3.2
          write(i, '(a,e12.3)') '    S2=      Sum{w(yobs-ycal)**2} =', 2345.6
        end do
        write(7, '(/a,e10.3)') ' => Global user-weigthed Chi2 (Bragg contrib.): ', 1.85
        if (ls) write(8, '(/a,e10.3)') ' => Global user-weigthed Chi2 (Bragg contrib.): ', 1.85
      end do
      call close_files()
    end do
  end subroutine

  subroutine restraint_sums(u, title, mean, smt, s2t, rmst, n, m, rms)
    integer, intent(in) :: u, n
    character(len=*), intent(in) :: title, mean, smt, s2t, rmst
    real, intent(in) :: m, rms
    real :: sm
    sm = real(n) * 1.85 * m
    write(u, '(/a)') title
    write(u, '(a,i3,a,e12.3,4x,a,f12.5)') mean, n, ' =', m, ' SM/S2 =', sm / 2345.6
    write(u, '(a,e12.3)') smt, sm
    write(u, '(a,e12.3)') s2t, 2345.6
    write(u, '(a,i3,a,f10.4)') rmst, n, '}=', rms
  end subroutine

  ! Profile listing of a constant-wavelength phase without strain model,
  ! propagation vectors or phase shifts; cubic cell a = 5.64, not refined.
  subroutine profile_listing(lo, ls, v, d, s)
    logical, intent(in) :: lo, ls
    real, intent(in) :: v(60), d(60), s(60)
    real :: cell(6)
    integer :: j
    character(len=27) :: b27
    b27 = ''
    cell = [5.64, 5.64, 5.64, 90.0, 90.0, 90.0]
    if (lo) then
      write(7, '(/a,i3)') ' ==> PROFILE PARAMETERS FOR PATTERN#', 1
      write(7, '(/a,3f16.9)') ' => Overall scale factor: ', v(1), d(1), s(1)
      write(7, '(a,3f10.6)') ' => Eta(p-Voigt) or m(Pearson VII): ', v(17), d(17), s(17)
      write(7, '(a,3f10.6)') ' => Overall tem. factor: ', v(2), d(2), s(2)
      write(7, '(a)') ' => Halfwidth parameters: '
      call triplets([3, 4, 5])
      write(7, '(a)') ' => Cell parameters: '
      do j = 1, 6
        write(7, '(4x,3f11.6)') cell(j), 0.0, 0.0
      end do
      write(7, '(a)') ' => Preferred orientation: '
      call triplets([12, 13])
      write(7, '(a)') ' => Asymmetry parameters: '
      call triplets([14, 35, 36, 37])
      write(7, '(a)') ' => X and Y parameters: '
      call triplets([15, 16])
      write(7, '(a)') ' => Strain parameters: '
      call triplets([18, 19, 20])
      write(7, '(a)') ' => Size   parameters (G,L): '
      call triplets([34, 51])
    end if
    if (ls) then
      write(8, '(/a,i3)') ' ==> PROFILE PARAMETERS FOR PATTERN#', 1
      write(8, '(/a)') ' => Cell parameters      :'
      do j = 1, 6
        write(8, '(27x,2f10.5)') cell(j), 0.0
      end do
      write(8, '(a)') ' '
      write(2, '(a,6f10.5)') 'CELL ', cell
      write(2, '(a,6f10.5)') 'SIGM ', (0.0, j = 1, 6)
      write(2, '(a,i5)') 'NNVK ', 0
      write(8, '(a,2f16.9)') ' => overall scale factor : ', v(1), s(1)
      write(8, '(a,2f10.5)') ' => Eta(p-v) or m(p-vii) : ', v(17), s(17)
      write(8, '(a,2f10.5)') ' => Overall tem. factor  : ', v(2), s(2)
      call pairs(' => Halfwidth parameters : ', [3, 4, 5])
      call pairs(' => Preferred orientation: ', [12, 13])
      call pairs(' => Asymmetry parameters : ', [14, 35, 36, 37])
      call pairs(' => X and y parameters   : ', [15, 16])
      call pairs(' => Strain parameters    : ', [18, 19, 20])
      call pairs(' => Size parameters (G,L): ', [34, 51])
      write(2, '(a,2f14.9)') 'SCAL ', v(1), s(1)
      write(2, '(a,2f9.5)') 'SHAP ', v(17), s(17)
      write(2, '(a,2f9.4)') 'BOVE ', v(2), s(2)
      write(2, '(a,6f9.4)') 'HUVW ', (v(j), s(j), j = 3, 5)
      write(2, '(a,4f9.4)') 'PREF ', (v(j), s(j), j = 12, 13)
      write(2, '(a,8f9.4)') 'ASYM ', v(14), s(14), (v(j), s(j), j = 35, 37)
      write(2, '(a,4f9.4)') 'XYPA ', (v(j), s(j), j = 15, 16)
      write(2, '(a,6f9.4)') 'STRA ', (v(j), s(j), j = 18, 20)
      write(2, '(a,4f9.4)') 'SIZE ', v(34), s(34), v(51), s(51)
    end if
  contains
    subroutine triplets(slots)
      integer, intent(in) :: slots(:)
      integer :: i
      do i = 1, size(slots)
        write(7, '(5x,3f10.6)') v(slots(i)), d(slots(i)), s(slots(i))
      end do
    end subroutine
    subroutine pairs(text, slots)
      character(len=*), intent(in) :: text
      integer, intent(in) :: slots(:)
      integer :: i
      write(8, '(a,2f10.5)') text, v(slots(1)), s(slots(1))
      do i = 2, size(slots)
        write(8, '(a,2f10.5)') b27, v(slots(i)), s(slots(i))
      end do
    end subroutine
  end subroutine

  ! Agreement factors of the pattern from the sums of the cycle driver:
  ! 1000 points in the fit, 800 with Bragg contributions, 10 parameters.
  subroutine agreement(lo, ls, cyc)
    logical, intent(in) :: lo, ls
    integer, intent(in) :: cyc
    call one_set(.true., 1000, 12.5, 16.25, 15.0, 18.75, 2.6, 1.85, 0.05, 9.0e5, 2.0e5, 1.8e5, 1.0e5, &
      9.8e4, 8.0e4, 6.0e5)
    call one_set(.false., 800, 11.0, 15.0, 14.0, 17.5, 2.4, 1.9, 0.04, 8.0e5, 1.6e5, 1.5e5, 9.0e4, &
      8.9e4, 7.0e4, 5.0e5)
  contains
    subroutine one_set(a, n, rp, rwp, crp, crwp, dev, dws, inv, swy, res, syd, syo, syc, syn, swn)
      logical, intent(in) :: a
      integer, intent(in) :: n
      real, intent(in) :: rp, rwp, crp, crwp, dev, dws, inv, swy, res, syd, syo, syc, syn, swn
      real :: df, rexp, chi2, devs, dwe, nsig, crexp, cchi2
      character(len=80) :: head
      df = real(abs(n - 10))
      rexp = 100.0 * sqrt(df / swy)
      chi2 = (rwp / rexp)**2
      devs = dev / (inv + df)
      dwe = 2.0 * (real(n - 1) / df - 3.0902 / sqrt(real(n + 2)))
      nsig = (chi2 - 1.0) * sqrt(df / 2.0)
      crexp = 100.0 * sqrt(df / swn)
      cchi2 = (crwp / crexp)**2
      if (a) then
        head = ' ==> RELIABILITY FACTORS WITH ALL NON-EXCLUDED POINTS FOR PATTERN:'
      else
        head = ' ==> RELIABILITY FACTORS FOR POINTS WITH BRAGG CONTRIBUTIONS FOR PATTERN:'
      end if
      if (lo) then
        write(7, '(a)') ''
        write(7, '(a,i3)') trim(head), 1
        write(7, '(a)') ''
        write(7, '(a,2e10.3,a,e10.3,a,f8.4,a,i3)') ' => R-Factors: ', rp, rwp, ' Chi2:', chi2, ' DW-Stat.:', &
          dws, '   Patt#:', 1
        write(7, '(a,e10.3,26x,f8.4)') ' => Expected :          ', rexp, dwe
        write(7, '(a,e10.3,a,e11.4)') ' => Deviance :', dev, '     Dev*: ', devs
        write(7, '(a,e9.2,a)') ' => GoF-index:', sqrt(res / real(n)), '     Sqrt(Residual/N)'
      end if
      if (ls) then
        write(8, '(a)') ''
        write(8, '(a,i3)') trim(head), 1
        write(8, '(a)') ''
        if (a) write(8, '(a,i3,a,i3)') '  => Cycle:', cyc, ' => MaxCycle:', 5
      end if
      if (lo) write(7, '(a,i5)') ' => N-P+C: ', n - 10
      if (ls) write(8, '(a,i5)') ' => N-P+C: ', n - 10
      if (lo) then
        write(7, '(a)') ''
        write(7, '(a)') ' =>    SumYdif       SumYobs      SumYcal      SumwYobsSQ     Residual    Condition'
        write(7, '(1x,6e14.4)') syd, syo, syc, swy, res, 0.0
        write(7, '(a)') '', ''
        write(7, '(a,3e10.3,e11.4)') ' => Conventional Rietveld Rp,Rwp,Re and Chi2: ', crp, crwp, crexp, cchi2
        write(7, '(a)') ' => (Values obtained using Ynet, but true sigma(y))'
        write(7, '(a,2e14.4)') ' =>  SumYnet, Sum(w Ynet**2): ', syn, swn
        write(7, '(a)') ''
      end if
      if (ls) then
        write(8, '(a,i3)') ' =>  R-factors (not corrected for background) for Pattern:', 1
        write(8, '(a,e10.3,a,e10.3,a,f8.2,a,e10.3,a,a,a)') ' => Rp:', rp, ' Rwp:', rwp, ' Rexp:', rexp, &
          ' Chi2:', chi2, '  ', 'L.S.', ' refinement'
        write(8, '(a,i3)') ' => Conventional Rietveld R-factors for Pattern:', 1
        write(8, '(a,e10.3,a,e10.3,a,f8.2,a,e10.3)') ' => Rp:', crp, ' Rwp:', crwp, ' Rexp:', crexp, &
          ' Chi2:', cchi2
        write(8, '(a,e10.3,a,e11.4)') ' => Deviance: ', dev, '     Dev*  : ', devs
        write(8, '(a,f9.4,a,f10.4)') ' => DW-Stat.: ', dws, '     DW-exp: ', dwe
        if (a) then
          write(2, '(a,4e11.4)') 'RFAR ', rp, rwp, rexp, chi2
          write(2, '(a,4e11.4,i8)') 'RFAC ', crp, crwp, crexp, cchi2, n - 10
          write(2, '(a,4e11.4)') 'DEVA ', dev, devs, dws, dwe
          write(7, '(a,f8.3)') ' => N-sigma of the GoF: ', nsig
          write(8, '(a,f8.3)') ' => N-sigma of the GoF: ', nsig
        else
          write(2, '(a,4e11.4)') 'RFBR ', rp, rwp, rexp, chi2
          write(2, '(a,4e11.4,i8)') 'RFBC ', crp, crwp, crexp, cchi2, n - 10
          write(2, '(a,4e11.4)') 'DEVB ', dev, devs, dws, dwe
          write(7, '(a,f12.3)') ' => N-sigma of the GoF: ', nsig
          write(8, '(a,f12.3)') ' => N-sigma of the GoF: ', nsig
        end if
      end if
    end subroutine
  end subroutine

  ! ---------------------------------------------------------------------
  ! Every background kind in a final call, one after the other into the
  ! same files (refined points of linear and of spline interpolation): coefficient j (slot 13 + j) starts at 10 j - 50, with a
  ! shift of j/10 and a standard deviation of j/100 when refined.
  subroutine background_kinds()
    integer :: c, j
    real :: eff(4)
    integer, parameter :: kinds(9) = [0, -1, -3, -4, -5, 1, 7, 0, -6]
    eff = 0.0
    call open_files('backgrounds', .false.)
    do c = 1, 9
      call clear_globals()
      gv(1) = 0.0123
      do j = 1, 24
        gv(13 + j) = 10.0 * real(j) - 50.0
        call refine(13 + j, j, 1.0, real(j) / 10.0, (real(j) / 100.0)**2)
      end do
      if (kinds(c) == 1) then
        ! Transforming coefficients: c runs away (|c| > 0.1), d stays.
        gv(14:17) = [1.0, 0.5, 0.05, 2.5]
        vx(3) = 0.1
        vx(4) = 0.4
      end if
      if (c == 8) then
        ! Polynomial with five additional profiles (MORE 2).
        do j = 1, 5
          gv(290 + j) = 0.25 * real(j)
          call refine(290 + j, 30 + j, 1.0, -0.01 * real(j), 1.0e-6 * real(j))
        end do
        call pattern_globals(1, .true., .true., 1, 0, 0, .false., 2, 5, 5, .true., eff)
      else
        call pattern_globals(1, .true., .true., 1, 0, kinds(c), kinds(c) == 7 .or. kinds(c) == -6, 0, 0, 5, &
          .true., eff)
      end if
    end do
    call close_files()
  end subroutine

  ! Microabsorption with a refined wavelength and ratio: an ordinary cycle
  ! with the short output (only the repair warnings reach the listing),
  ! then the final call.
  subroutine microabsorption()
    real :: eff(4)
    eff = 0.0
    call open_files('microabsorption', .false.)
    call clear_globals()
    gv(9) = 1.5406
    gv(13) = 0.5
    ! P0 fixed above 1; Cp and Tau run below 0 in the second call.
    gv(10:12) = [1.2, 0.012, 0.006]
    call refine(9, 1, 1.0, 1.0e-4, 1.0e-10)
    call refine(13, 2, 1.0, 0.001, 1.0e-6)
    call refine(11, 4, 1.0, -0.01, 1.0e-6)
    call refine(12, 5, 1.0, -0.005, 4.0e-6)
    call pattern_globals(1, .false., .false., 1, 0, 0, .false., 1, 0, 5, .false., eff)
    call pattern_globals(1, .true., .true., 1, 0, 0, .false., 1, 0, 5, .false., eff)
    call close_files()
  end subroutine

  ! Time of flight with the thermal constants (Npr 10), then energy
  ! dispersive; the dtt1 of the first overflows its F10.2 fields.
  subroutine calibrations()
    real :: eff(4)
    integer :: s
    call open_files('calibrations', .false.)
    call clear_globals()
    gv(2) = 1.0e8
    gv(3) = -2.5
    do s = 2, 8
      if (s > 2) gv(s) = real(s) * 1.5
      call refine(s, s, 1.0, 0.01 * real(s), 1.0e-4 * real(s))
    end do
    eff = [6000.0, 1.0, 100.0, 2.0]
    call pattern_globals(1, .true., .true., 1, 1, 0, .false., 0, 0, 10, .false., eff)
    call clear_globals()
    gv(2) = 6.2543
    gv(3) = -0.0125
    call refine(2, 1, 1.0, 0.001, 1.0e-8)
    call refine(3, 2, 1.0, -1.0e-4, 1.0e-10)
    call pattern_globals(2, .true., .true., 1, 2, 0, .false., 0, 0, 5, .false., eff)
    call close_files()
  end subroutine

  ! ---------------------------------------------------------------------
  ! Laue patterns: a histogram spectrum of four points with exponential
  ! and Chebychev absorption and the detector efficiency (Job 0), then a
  ! Chebychev spectrum with the pseudo-spherical absorption.
  subroutine laue_patterns()
    integer :: s
    real, parameter :: wl(4) = [0.8, 1.2, 1.6, 2.4]
    call open_files('laue', .false.)
    call clear_globals()
    do s = 1, 44
      gv(s) = 0.01 * real(s)
      if (mod(s, 3) == 0) call refine(s, s, 1.0, 0.001 * real(s), 1.0e-6 * real(s))
    end do
    call shift_globals(1.0)
    write(7, '(/a,i3/)') ' ==> GLOBAL PARAMETERS FOR PATTERN#', 1
    write(8, '(/a,i3/)') ' ==> GLOBAL PARAMETERS FOR PATTERN#', 1
    write(7, '(a/)') ' => Global parameters of Laue pattern'
    write(8, '(a/)') ' => Global parameters of Laue pattern'
    write(7, '(a)') ' =>  Histogram coefficients for interpolating the incident spectrum '
    write(7, '(a)') '    Wavelength       Flux          Shift          Sigma '
    write(8, '(a)') ' =>  Histogram coefficients for interpolating the incident spectrum '
    do s = 1, 4
      write(7, '(4f15.5)') wl(s), gv(40 + s), gd(40 + s), gs(40 + s)
      write(8, '(3f15.5/)') wl(s), gv(40 + s), gs(40 + s)
    end do
    write(7, '(a)') ' '
    write(7, '(a)') ' => Coefficients for modelling the absorption correction'
    write(7, '(a)') ' ->  A, B, C, D coefficients (exponential) '
    write(7, '(4f12.5)') gv(13:16)
    write(7, '(a)') ' -> Absorption Chebychev coefficients for horizontal variable '
    call group(17)
    call group(23)
    write(7, '(a)') ' -> Absorption Chebychev coefficients for vertical variable '
    call group(29)
    call group(35)
    write(7, '(a)') ' '
    write(7, '(a)') ' '
    write(7, '(a)') ' -> Detector Efficiency correction coefficients '
    write(7, '(a)') '    The First coefficient is the synchrotron polarisation: rho '
    call group(1)
    call group(7)

    call clear_globals()
    do s = 13, 100
      gv(s) = -0.5 + 0.01 * real(s)
      if (mod(s, 7) == 0) call refine(s, mod(s, 50) + 1, -1.0, 0.002, 2.5e-5)
    end do
    call shift_globals(1.0)
    write(7, '(/a,i3/)') ' ==> GLOBAL PARAMETERS FOR PATTERN#', 2
    write(8, '(/a,i3/)') ' ==> GLOBAL PARAMETERS FOR PATTERN#', 2
    write(7, '(a/)') ' => Global parameters of Laue pattern'
    write(8, '(a/)') ' => Global parameters of Laue pattern'
    write(7, '(a)') ' => Chebychev coefficients for modelling the incident spectrum (up to 60 values) '
    write(8, '(a)') ' => Chebychev coefficients for modelling the incident spectrum (up to 60 values) '
    do s = 41, 100
      write(7, '(1x,3f12.5/)') gv(s), gd(s), gs(s)
      write(8, '(1x,2f12.5/)') gv(s), gs(s)
    end do
    write(7, '(a)') ' '
    write(7, '(a)') ' -> Absorption Coefficients for pseudo-spherical correction '
    call group(13)
    call close_files()
  contains
    subroutine group(first)
      integer, intent(in) :: first
      write(7, '(/a,6f12.5)') ' Values: ', gv(first:first + 5)
      write(7, '(a,6f12.5)') ' Shifts: ', gd(first:first + 5)
      write(7, '(a,6f12.5)') ' Sigmas: ', gs(first:first + 5)
    end subroutine
  end subroutine

end module pattern_listings

program make_pattern_goldens
  use pattern_listings
  implicit none
  call nacl_job()
  call background_kinds()
  call microabsorption()
  call calibrations()
  call laue_patterns()
end program make_pattern_goldens
