! Golden listings of the phase block of the cycle results and of the model
! listings of a phase in a pattern, written with the layouts of the
! listings (output listing .out, summary .sum, parameter file .rpa).
! The fixtures are those of atom_and_model_results_test.cpp: every atom
! slot s of atom a is refined with its own parameter n = 64(a-1) + s, with
! the starting value, solution and inverse-matrix diagonal below.
! Build and run in this folder:
!   gfortran -O0 -J /tmp make_phase_goldens.f90 -o /tmp/mpg && /tmp/mpg
module fixture
  implicit none
  real, parameter :: r_at = 1.0, r_an = 0.5
  real :: val(2, 64), cod(2, 64)
  real :: lay(4)
  character(len=6) :: lab(2) = ['Na    ', 'Cl    ']
  character(len=88) :: dash87
  character(len=78) :: dash78
contains
  real function vx(n)
    integer, intent(in) :: n
    vx = 0.0005 * real(mod(n, 7)) - 0.001
    if (n == 1) vx = 0.0
    if (n == 64 + 27) vx = 40.0
  end function
  real function cc(n)
    integer, intent(in) :: n
    cc = 1.0e-6 * real(mod(n, 5) + 1)
    if (n == 1) cc = 2.89
    if (n == 64 + 20) cc = 1.44
  end function
  subroutine reset(nat)
    integer, intent(in) :: nat
    integer :: a, s
    do a = 1, nat
      do s = 1, 64
        val(a, s) = real(s) * 0.01 + real(a) * 0.1
        cod(a, s) = 1.0
      end do
    end do
    val(2, 4) = 123.0
    cod(2, 2) = -0.5
    dash87 = ' ' // repeat('-', 87)
    dash78 = repeat('-', 78)
  end subroutine
  ! Shift rule of slot s of atom a: new value, shift and sigma.
  subroutine shift(a, s, r, v, d, sg)
    integer, intent(in) :: a, s
    real, intent(in) :: r
    real, intent(out) :: v, d, sg
    integer :: n
    n = 64 * (a - 1) + s
    sg = abs(cod(a, s) * sqrt(abs(cc(n))))
    d = r * cod(a, s) * vx(n)
    val(a, s) = val(a, s) + d
    v = val(a, s)
  end subroutine
  real function cap(s)
    real, intent(in) :: s
    cap = s
    if (s >= 1.0) cap = 0.999999
  end function
  subroutine heading_out(u, p, name, rigid)
    integer, intent(in) :: u, p
    character(len=*), intent(in) :: name
    logical, intent(in) :: rigid
    character(len=164) :: nm
    nm = name
    write (u, '(a)') dash87
    write (u, '(a,i2,a,a70)') ' => Phase ', p, ' Name: ', nm
    write (u, '(a)') dash87
    write (u, '(a)') ' => New parameters, shifts, and standard deviations'
    write (u, '(a)') ''
    if (rigid) then
      write (u, '(a)') ' Atom        x1     dx1     sx1       y2     dy2     sy2       ' // &
        'z3     dz3     sz3       b4     db4     sb4     o5     do5     so5'
      write (u, '(a)') '          Thet7     dP7     sT7     Phi8     dP8     sP8'
    else
      write (u, '(a)') ' Atom        x       dx      sx       y       dy      sy       ' // &
        'z       dz      sz       B       dB      sB' // '      occ.    docc.   socc.'
    end if
    write (u, '(a)') ''
  end subroutine
  subroutine heading_sum(u, p, name, sg, rigid, rpa)
    integer, intent(in) :: u, p
    character(len=*), intent(in) :: name, sg
    logical, intent(in) :: rigid
    integer, intent(in) :: rpa
    character(len=164) :: nm
    character(len=20) :: sgs
    nm = name
    sgs = sg
    write (u, '(a)') ''
    write (u, '(a)') dash78
    write (u, '(a,i2,1x,a40,a20)') ' => Phase No. ', p, nm, sgs
    write (u, '(a)') dash78
    write (u, '(a)') ''
    write (u, '(a,i3,a,i6,a/)') ' =>  No. of reflections for pattern#: ', 1, ':', 0, '/2'
    if (rpa > 0) then
      continue
    end if
    if (rigid) then
      write (u, '(/a/)') '   ==> ATOM PARAMETERS (Rigid Body description) :'
      write (u, '(a)') '  Name      x1      sx1     y2    sy2      z3    sz3     b4  sb4    o5   so5   Mult'
      write (u, '(a)') '            Thet7   sT7    Phi8   sP8'
    else
      write (u, '(/a/)') ' ==> ATOM PARAMETERS:'
      write (u, '(a)') '  Name      x     sx       y     sy       z      sz      B   sB   occ. socc.  Mult'
    end if
  end subroutine
end module fixture

program make_phase_goldens
  use fixture
  implicit none
  call layered_anisotropic()
  call rigid_bodies()
  call displacement_waves()
  call form_factors()
  call model_listings()
contains

  ! Slots 1 to 8 of each atom with R_at; the listing lines of positions,
  ! B and occupation; rigid bodies also Thet and Phi.
  subroutine atoms(uo, us, ur, lo, ls, rigid, deg)
    integer, intent(in) :: uo, us, ur
    logical, intent(in) :: lo, ls, rigid
    integer, intent(in) :: deg(2)
    real :: v(8), d(8), s(8), af
    integer :: a, j
    character(len=8) :: fbo, fbs
    do a = 1, 2
      do j = 1, 8
        call shift(a, j, r_at, v(j), d(j), s(j))
        s(j) = cap(s(j))
      end do
      if (ls .and. ur > 0) then
        write (ur, '(2a,5f10.5,2i3,i5)') 'ATOM ', lab(a), v(1:5), 0, 0, a
        write (ur, '(a,5f10.5)') 'SIGM     ', s(1:5)
      end if
      af = 1.0
      if (deg(a) /= 0) af = 57.29578
      ! A B the fixed fields cannot hold is written by its exponent in
      ! their columns (B = 123 as 1.2E+02 in F8.5, 1.2E+2 in F6.3).
      fbo = 'f8.5'
      fbs = 'f6.3'
      if (abs(v(4)) >= 99.999995) fbo = 'es8.1'
      if (abs(v(4)) >= 99.9995) fbs = 'es6.1e1'
      if (lo) then
        write (uo, '(3a,3(3f8.5,1x),' // trim(fbo) // ',2f8.5,1x,3f8.5,1x)') ' ', lab(a), '  ', &
          (v(j) * lay(min(j, 4)), d(j) * lay(min(j, 4)), &
          s(j) * lay(min(j, 4)), j = 1, 3), (v(j) * lay(4), d(j) * lay(4), s(j) * lay(4), j = 4, 5)
        if (rigid) then
          if (deg(a) /= 0) then
            write (uo, '(a,2(3f8.3,1x))') '         ', (v(j) * af, d(j) * af, s(j) * af, j = 7, 8)
          else
            write (uo, '(a,2(3f8.5,1x))') '         ', (v(j), d(j), s(j), j = 7, 8)
          end if
        end if
      end if
      if (ls) then
        write (us, "(3a,3(f8.5,'(',i4,') '),"  // trim(fbs) // ",'(',i3,') ',f6.3,'(',i3,') ',i4)") &
          ' ', lab(a), ' ', &
          (v(j) * lay(j), int(s(j) * 100000.0 * lay(j)), j = 1, 3), (v(j), int(s(j) * 1000.0), j = 4, 5), 4 * a
        if (rigid) then
          if (deg(a) /= 0) then
            write (us, "(a,2(f8.3,'(',i4,') '))") '        ', (v(j) * af, int(s(j) * 57295.78), j = 7, 8)
          else
            write (us, "(a,2(f8.5,'(',i4,') '))") '        ', (v(j), int(s(j) * 100000.0), j = 7, 8)
          end if
        end if
      end if
    end do
  end subroutine

  subroutine betas(uo, us, lo, ls, keep)
    integer, intent(in) :: uo, us
    logical, intent(in) :: lo, ls
    real, intent(out), optional :: keep(2, 3, 13:18)
    real :: v(13:18), d(13:18), s(13:18)
    integer :: a, j
    if (lo) then
      write (uo, '(a)') ''
      write (uo, '(2a)') ' Atom         B11      DB11      SB11       B22      DB22', &
        '      SB22       B33      DB33      SB33'
      write (uo, '(2a)') '              B12      DB12      ', &
        'SB12       B13      DB13      SB13       B23      DB23      SB23'
    end if
    if (ls) then
      write (us, '(/a/)') ' =>   Anisotropic Betas*1E04'
      write (us, '(a)') ' Name        B11     B22     B33     B12     B13     B23  '
      write (us, '(a/)') '            sB11    sB22    sB33    sB12    sB13    sB23  '
    end if
    do a = 1, 2
      do j = 13, 18
        call shift(a, j, r_an, v(j), d(j), s(j))
      end do
      if (present(keep)) then
        keep(a, 1, :) = v
        keep(a, 2, :) = d
        keep(a, 3, :) = s
      end if
      if (lo) then
        write (uo, '(2a,9f10.6)') ' ', lab(a), (v(j), d(j), s(j), j = 13, 15)
        write (uo, '(a,9f10.6)') '       ', (v(j), d(j), s(j), j = 16, 18)
      end if
      if (ls) then
        write (us, '(3a,6f8.1)') ' ', lab(a), ' ', v * 10000.0
        write (us, '(a,6f8.1)') '        ', s * 10000.0
      end if
    end do
  end subroutine

  ! Phase 1, two atoms, layered along c (c = 20), anisotropic: an ordinary
  ! cycle listed (Sho = 0), then the final call.
  subroutine layered_anisotropic()
    integer, parameter :: uo = 11, us = 12, ur = 13
    integer :: deg(2) = 0
    character(len=164) :: phase_name
    character(len=20) :: group
    call reset(2)
    lay = [1.0, 1.0, 20.0, 1.0]
    open (uo, file='layered.out', status='replace')
    open (us, file='layered.sum', status='replace')
    open (ur, file='layered.rpa', status='replace')
    ! ordinary cycle
    call heading_out(uo, 1, 'Layered', .false.)
    call atoms(uo, us, 0, .true., .false., .false., deg)
    call betas(uo, us, .true., .false.)
    ! final call
    call heading_out(uo, 1, 'Layered', .false.)
    phase_name = 'Layered'
    group = 'P 4/m m m'
    write (ur, '(a,i1,1x,a30)') 'PHAS', 1, phase_name
    write (ur, '(a,a20)') 'SPGR ', group
    write (ur, '(a,i4)') 'NATM ', 2
    write (ur, '(a,4i4)') 'COND ', 0, 1, 0, 0
    call heading_sum(us, 1, 'Layered', 'P 4/m m m', .false., 1)
    call atoms(uo, us, ur, .true., .true., .false., deg)
    call betas(uo, us, .true., .true.)
    close (uo)
    close (us)
    close (ur)
  end subroutine

  ! Phase 1 of rigid bodies along b (b = 10): atom 1 with angles in
  ! radians (DEG 0, spherical), atom 2 in degrees with cylindrical internal
  ! coordinates (DEG 1, KIND 2).
  subroutine rigid_bodies()
    integer, parameter :: uo = 11, us = 12
    integer :: deg(2) = [0, 1], a, j
    real :: v(9:15), d(9:15), s(9:15), f10, f11, f15
    call reset(2)
    lay = [1.0, 10.0, 1.0, 1.0]
    open (uo, file='rigid.out', status='replace')
    open (us, file='rigid.sum', status='replace')
    call heading_out(uo, 1, 'Rigid', .true.)
    call heading_sum(us, 1, 'Rigid', 'P -1', .true., 0)
    call atoms(uo, us, 0, .true., .true., .true., deg)
    write (uo, '(a)') ''
    write (uo, '(2a)') ' Atom        r9       dr9       sr9', &
      '     the10      dt10      st10     phi11      dP11      sP11'
    write (uo, '(2a)') '           Xo12      dX12      sX12      Yo13      dY13      sY13', &
      '      Zo14      dZ14      sZ14'
    write (uo, '(a)') '          Chi15      dC15      sC15'
    write (uo, '(a)') ''
    write (us, '(/a/)') ' =>  Rigid Body parameters (internal coordinates, Xo,Yo,Zo and CHI_RGB):'
    write (us, '(a)') ' Name     r9     the10     phi11      Xo12      Yo13      Zo14     Chi15'
    write (us, '(a/)') '         sr9      sr10      sp11      sX12      sY13      sZ14      sC15'
    do a = 1, 2
      do j = 9, 15
        call shift(a, j, r_an, v(j), d(j), s(j))
      end do
      if (deg(a) == 0) then
        write (uo, '(2a,9f10.6)') ' ', lab(a), (v(j), d(j), s(j), j = 9, 11)
        write (uo, '(a,9f10.6)') '       ', (v(j) * lay(j - 11), d(j) * lay(j - 11), s(j) * lay(j - 11), j = 12, 14)
        write (uo, '(a,3f10.6)') '       ', v(15), d(15), s(15)
        write (us, '(2a,6(1x,f9.5))') ' ', lab(a), (v(j) * merge(lay(max(j - 11, 1)), 1.0, j >= 12), j = 9, 14)
        write (us, '(a,8(1x,f9.5))') '       ', v(15), (s(j) * merge(lay(max(j - 11, 1)), 1.0, j >= 12 .and. j <= 14), &
          j = 9, 15)
      else
        ! cylindrical: the10 is the angle, phi11 is not
        f10 = 57.29578
        f11 = 1.0
        f15 = 57.29578
        write (uo, '(2a,3f10.6,6f10.3)') ' ', lab(a), v(9), d(9), s(9), v(10) * f10, d(10) * f10, s(10) * f10, &
          v(11) * f11, d(11) * f11, s(11) * f11
        write (uo, '(a,9f10.6)') '       ', (v(j) * lay(j - 11), d(j) * lay(j - 11), s(j) * lay(j - 11), j = 12, 14)
        write (uo, '(a,3f10.3)') '       ', v(15) * f15, d(15) * f15, s(15) * f15
        write (us, '(2a,2(1x,f9.5),4(1x,f9.3))') ' ', lab(a), v(9), s(9), v(10) * f10, s(10) * f10, &
          v(11) * f11, s(11) * f11
        write (us, '(a,6(1x,f9.5),2(1x,f9.3))') '       ', (v(j) * lay(j - 11), s(j) * lay(j - 11), j = 12, 14), &
          v(15) * f15, s(15) * f15
      end if
    end do
    close (uo)
    close (us)
  end subroutine

  ! A modulated phase: atom 1 with two displacement waves, atom 2 with one.
  subroutine displacement_waves()
    integer, parameter :: uo = 11, us = 12
    integer :: deg(2) = 0, nw(2) = [2, 1], a, j, w, w0
    real :: v(64), d(64), s(64)
    call reset(2)
    lay = 1.0
    open (uo, file='waves.out', status='replace')
    open (us, file='waves.sum', status='replace')
    call heading_out(uo, 1, 'Modulated', .false.)
    call heading_sum(us, 1, 'Modulated', 'P m m m', .false., 0)
    call atoms(uo, us, 0, .true., .true., .false., deg)
    write (uo, '(//a/)') ' => Atomic Displacement parameters, shifts, and standard deviations'
    write (uo, '(a)') ' Atom      Dx     dDx    sDx     Dy     dDy    sDy     Dz     dDz    sDz         ' // &
      'DPhas  dDPhas sDPhas'
    write (us, '(/a/)') ' ==> Atomic Displacement parameters:'
    write (us, '(a/)') '  Name     Dx    sDx    Dy    sDy    Dz    sDz    sD     DPhas   sDPhas'
    do a = 1, 2
      do w = 1, nw(a)
        w0 = 7 * w + 12
        do j = w0, w0 + 6
          call shift(a, j, r_at, v(j), d(j), s(j))
          s(j) = cap(s(j))
        end do
        if (w == 1) then
          write (uo, '(a,3(3f8.5,1x))') ' ' // lab(a) // '  ', (v(j), d(j), s(j), j = w0, w0 + 2)
        else
          write (uo, '(a,3(3f8.5,1x))') '         ', (v(j), d(j), s(j), j = w0, w0 + 2)
        end if
        write (uo, '(a,4(3f8.5,1x),a)') ' ' // '    ' // '  ', (v(j), d(j), s(j), j = w0 + 3, w0 + 6), &
          '  <-- imaginary component+phase'
        write (us, "(a,3(f8.5,'(',i4,') '))") ' ' // lab(a) // '  ', (v(j), int(s(j) * 100000.0), j = w0, w0 + 2)
        if (w == 1) then
          write (us, "(a,4(f8.5,'(',i4,') '),a)") ' ' // '      ' // '  ', (v(j), int(s(j) * 100000.0), &
            j = w0 + 3, w0 + 6), ' <-- imaginary components'
        else
          write (us, "(a,4(f8.5,'(',i4,') '),a)") '    ', (v(j), int(s(j) * 100000.0), j = w0 + 3, w0 + 6), &
            ' <-- imaginary components'
        end if
      end do
    end do
    close (uo)
    close (us)
  end subroutine

  ! Anisotropic atoms with form-factor parameters (content level 4):
  ! atom 1 multipolar with betas (N_t 5), atom 2 dipolar (N_t 4). The shift
  ! of slot 27 of atom 2 runs away. First an ordinary call without
  ! listings (only the warning reaches the listing), then the final call.
  subroutine form_factors()
    integer, parameter :: uo = 11, us = 12
    integer :: deg(2) = 0, a, j, nt(2) = [5, 4]
    real :: v(64), d(64), s(64), keep(2, 3, 13:18), mm, ms
    character(len=4) :: kind(2) = ['MULT', 'DIPO']
    logical :: lo, ls
    integer :: ic
    call reset(2)
    lay = 1.0
    open (uo, file='form_factors.out', status='replace')
    open (us, file='form_factors.sum', status='replace')
    do ic = 1, 2
      lo = ic == 2
      ls = ic == 2
      if (lo) call heading_out(uo, 1, 'Multipoles', .false.)
      if (ls) call heading_sum(us, 1, 'Multipoles', 'P 1', .false., 0)
      call atoms(uo, us, 0, lo, ls, .false., deg)
      call betas(uo, us, lo, ls, keep)
      if (lo) then
        write (uo, '(a)') ''
        write (uo, '(a)') ' ' // '=>' // 'Form-Factor Parameters and ADPs:'
        write (uo, '(a)') ''
        write (uo, '(a)') ''
        write (uo, '(a)') ' ' // 'Atom      f1,3..     df1,3..     sf1,3..      f2,4..     df2,4..     sf2,4..'
        write (uo, '(a)') ''
        write (uo, '(a)') ' ' // 'Atom      beta11    dbeta11    sbeta11   .... beta23    dbeta23      sbeta23'
        write (uo, '(a)') ''
      end if
      if (ls) then
        write (us, '(a)') ''
        write (us, '(a)') ' ' // '=>' // 'Form-Factor Parameters and ADPs:'
        write (us, '(a)') ''
        write (us, '(a)') 'Atom        f1        f2        f3        f4        f5        f6        f7'
        write (us, '(a)') '           sf1       sf2       sf3       sf4       sf5       sf6       sf7'
        write (us, '(a)') '            f8        f9       f10       f11       f12       f13       f14'
        write (us, '(a)') '           sf8       sf9      sf10      sf11      sf12      sf13      sf14'
        write (us, '(a)') '         bet11     bet22     bet33     bet12     bet13     bet23          '
        write (us, '(a)') '        sbet11    sbet22    sbet33    sbet12    sbet13    sbet23          '
      end if
      do a = 1, 2
        v(13:18) = keep(a, 1, :)
        d(13:18) = keep(a, 2, :)
        s(13:18) = keep(a, 3, :)
        do j = 19, 50
          if (abs(r_an * cod(a, j) * vx(64 * (a - 1) + j)) > 10.0) then
            v(j) = val(a, j)
            d(j) = 0.0
            s(j) = 0.0
            write (uo, '(a)') ''
            write (uo, '(a)') ' ----> Warning! Some form-factor parameter is undergoing a crazy variation!'
            write (uo, '(a)') '       Program is fixing such parameter to its previous value (s.d. unreliable)'
          else
            call shift(a, j, r_an, v(j), d(j), s(j))
          end if
        end do
        if (lo) write (uo, '(2a,6f12.6/(7x,6f12.6))') ' ', lab(a), (v(j), d(j), s(j), j = 13, 32)
        if (ls) write (us, '(2a,7(1x,f9.5)/(7x,7(1x,f9.5)))') ' ', lab(a), v(19:25), s(19:25), v(26:32), s(26:32)
        if (kind(a) == 'MULT') then
          mm = v(19) + v(21)
          ! From the covariance (no cross term in this fixture).
          ms = sqrt(s(19)**2 + s(21)**2)
          if (lo) write (uo, '((5x,6f12.6))') (v(j), d(j), s(j), j = 33, 50)
          if (ls) then
            write (us, '((5x,7(1x,f9.5)))') v(33:39), s(33:39), v(40:46), s(40:46)
            write (us, '((5x,4(1x,f9.5)))') v(47:50), s(47:50)
          end if
        else
          mm = v(19)
          ms = s(19)
        end if
        if (nt(a) == 5) then
          if (lo) write (uo, '(2a,6f12.6/(7x,6f12.6))') ' ', lab(a), (v(j), d(j), s(j), j = 13, 18)
          if (ls) then
            write (us, '(2a,6(1x,f9.5))') ' ', lab(a), v(13:18)
            write (us, '(a,6(1x,f9.5))') '     ', s(13:18)
          end if
        end if
        if (lo) write (uo, '(a,f10.4,a,f10.4,a/)') '        Magnetic Moment: ', mm, ' (+/- ', ms, ') Bohr magnetons'
        if (ls) write (us, '(a,f10.4,a,f10.4,a/)') '        Magnetic Moment: ', mm, ' (+/- ', ms, ') Bohr magnetons'
      end do
    end do
    close (uo)
    close (us)
  end subroutine

  ! ---- Model listings of one phase in one pattern ----

  real function pv(s)
    integer, intent(in) :: s
    pv = real(s) * 0.125 - 3.0
    if (s == 52) pv = 123456.0
  end function
  real function pd(s)
    integer, intent(in) :: s
    pd = real(s) * 0.001
  end function
  real function ps(s)
    integer, intent(in) :: s
    ps = real(s) * 0.0001
  end function

  subroutine triplets(u, first, cnt, f)
    integer, intent(in) :: u, first, cnt
    character(len=*), intent(in) :: f
    integer :: j
    character(len=40) :: fm
    write (fm, '(a,i0,a,a,a)') '(a,', cnt, '(', f, ',1x))'
    write (u, fm) ' ', (pv(j), pd(j), ps(j), j = first, first + cnt - 1)
  end subroutine
  subroutine values(u, first, cnt, sig, f, tag)
    integer, intent(in) :: u, first, cnt
    logical, intent(in) :: sig
    character(len=*), intent(in) :: f, tag
    integer :: j
    character(len=40) :: fm
    if (len(tag) > 0) then
      write (fm, '(a,i0,a,a)') '(a,', cnt, f, ')'
      if (sig) then
        write (u, fm) tag, (ps(j), j = first, first + cnt - 1)
      else
        write (u, fm) tag, (pv(j), j = first, first + cnt - 1)
      end if
    else
      write (fm, '(a,i0,a,a)') '(', cnt, f, ')'
      if (sig) then
        write (u, fm) (ps(j), j = first, first + cnt - 1)
      else
        write (u, fm) (pv(j), j = first, first + cnt - 1)
      end if
    end if
  end subroutine
  subroutine condition(u, n, what, slot)
    integer, intent(in) :: u, n(5), slot
    character(len=*), intent(in) :: what
    if (u == 11) then
      write (u, '(a,i3,a,i3,a,i3,a,i3,a,i3,a,3f12.5)') '   ', n(1), 'H + ', n(2), 'K + ', n(3), 'L = ', n(4), &
        'n +/- ', n(5), what, pv(slot), pd(slot), ps(slot)
    else
      write (u, '(a,i3,a,i3,a,i3,a,i3,a,i3,a,2f12.5)') '   ', n(1), 'H + ', n(2), 'K + ', n(3), 'L = ', n(4), &
        'n +/- ', n(5), what, pv(slot), ps(slot)
    end if
  end subroutine

  subroutine shift_class(uo, code)
    integer, intent(in) :: uo, code
    character(len=*), parameter :: d4five = ' =>        D4_400                   D4_040                   ' // &
      'D4_004                   D4_220                     D4_202 '
    select case (code)
    case (1)
      write (uo, '(a)') ' =>        D2_200              D2_020              D2_002              D2_011' // &
        '              D2_101              D2_110'
      call triplets(uo, 64, 6, '3f7.3')
      write (uo, '(a)') d4five
      call triplets(uo, 70, 5, '3f8.4')
      write (uo, '(a)') ' =>        D4_022                   D4_211                   D4_121                   ' // &
        'D4_112                     D4_310'
      call triplets(uo, 75, 5, '3f8.4')
      write (uo, '(a)') ' =>        D4_301                   D4_130                   D4_103                   ' // &
        'D4_013                     D4_031'
      call triplets(uo, 80, 5, '3f8.4')
    case (2)
      write (uo, '(a)') ' =>        D2_200              D2_020              D2_002              D2_101'
      call triplets(uo, 64, 4, '3f8.4')
      write (uo, '(a)') d4five
      call triplets(uo, 70, 5, '3f8.4')
      write (uo, '(a)') ' =>        D4_022                   D4_121                   D4_301                   D4_103'
      call triplets(uo, 75, 4, '3f8.4')
    case (-2)
      write (uo, '(a)') ' =>        D2_200              D2_020              D2_002              D2_110'
      call triplets(uo, 64, 4, '3f8.4')
      write (uo, '(a)') d4five
      call triplets(uo, 70, 5, '3f8.4')
      write (uo, '(a)') ' =>        D4_022                   D4_112                   D4_310                   D4_130'
      call triplets(uo, 75, 4, '3f8.4')
    case (3)
      write (uo, '(a)') ' =>        D2_200              D2_020              D2_002'
      call triplets(uo, 64, 3, '3f8.4')
      write (uo, '(a)') d4five
      call triplets(uo, 70, 5, '3f8.4')
      write (uo, '(a)') ' =>        D4_022                 '
      call triplets(uo, 75, 1, '3f8.4')
    case (4, 5)
      write (uo, '(a)') ' =>        D2_200              D2_002'
      call triplets(uo, 64, 2, '3f8.4')
      write (uo, '(a)') ' =>        D4_400                   D4_004                   D4_220                     D4_202 '
      call triplets(uo, 70, 4, '3f8.4')
    case (6, 7)
      write (uo, '(a)') ' =>        D2_200              D2_002'
      call triplets(uo, 64, 2, '3f8.4')
      write (uo, '(a)') ' =>        D4_400                   D4_004                   D4_112                    D4_211 '
      call triplets(uo, 70, 4, '3f8.4')
    case (8:12)
      write (uo, '(a)') ' =>        D2_200              D2_002'
      call triplets(uo, 64, 2, '3f8.4')
      write (uo, '(a)') ' =>        D4_400                   D4_004                   D4_112'
      call triplets(uo, 70, 3, '3f8.4')
    case (13, 14)
      write (uo, '(a)') ' =>        D2_200'
      call triplets(uo, 64, 1, '3f8.4')
      write (uo, '(a)') ' =>        D4_400                   D4_220'
      call triplets(uo, 70, 2, '3f8.4')
    end select
  end subroutine

  ! One header of the S_hkl model: both units and the parameter file.
  subroutine strain_header(uo, us, ur, h_out, h_sum, first, cnt)
    integer, intent(in) :: uo, us, ur, first, cnt
    character(len=*), intent(in) :: h_out, h_sum
    write (uo, '(a)') h_out
    call triplets(uo, first, cnt, '3f8.4')
    write (us, '(a)') h_sum
    call values(us, first, cnt, .false., 'f10.5', '')
    call values(us, first, cnt, .true., 'f10.5', '')
  end subroutine

  subroutine strain_class(uo, us, ur, code)
    integer, intent(in) :: uo, us, ur, code
    character(len=*), parameter :: o5 = ' =>         S_400                    S_040                    S_004' // &
      '                    S_220                      S_202 '
    character(len=*), parameter :: s5 = ' =>  S_400     S_040     S_004     S_220     S_202 '
    integer :: first(3), cnt(3), nh, i
    write (uo, '(/a/)') ' => Generalized S_HKL strain parameters:'
    write (us, '(/a/)') ' => Generalized S_HKL strain parameters ==>'
    nh = 0
    select case (code)
    case (1)
      call strain_header(uo, us, ur, o5, s5, 18, 5)
      call strain_header(uo, us, ur, ' =>         S_022                    S_211                    S_121' // &
        '                    S_112                      S_310', ' =>  S_022     S_211     S_121     S_112     S_310', 23, 5)
      call strain_header(uo, us, ur, ' =>         S_301                    S_130                    S_103' // &
        '                    S_013                      S_031', ' =>  S_301     S_130     S_103     S_013     S_031', 28, 5)
      nh = 3
      first = [18, 23, 28]
      cnt = [5, 5, 5]
    case (2)
      call strain_header(uo, us, ur, o5, s5, 18, 5)
      call strain_header(uo, us, ur, ' =>         S_022                    S_121                    S_301' // &
        '                    S_103', ' =>  S_022     S_121     S_301     S_103', 23, 4)
      nh = 2
      first(1:2) = [18, 23]
      cnt(1:2) = [5, 4]
    case (-2)
      call strain_header(uo, us, ur, o5, s5, 18, 5)
      call strain_header(uo, us, ur, ' =>         S_022                    S_112                    S_310' // &
        '                    S_130', ' =>  S_022     S_112     S_310     S_130', 23, 4)
      nh = 2
      first(1:2) = [18, 23]
      cnt(1:2) = [5, 4]
    case (3)
      call strain_header(uo, us, ur, ' =>         S_400                    S_040                    S_004' // &
        '                    S_220                      ' // 'S_202                   S_022', &
        ' =>  S_400     S_040     S_004     S_220     S_202     S_022', 18, 6)
      nh = 1
      first(1) = 18
      cnt(1) = 6
    case (4, 5)
      call strain_header(uo, us, ur, ' =>         S_400                    S_004                    S_220' // &
        '                    S_202', ' =>  S_400     S_004     S_220     S_202', 18, 4)
      nh = 1
      first(1) = 18
      cnt(1) = 4
    case (6, 7)
      call strain_header(uo, us, ur, ' =>         S_400                    S_004                    S_112' // &
        '                    S_211', ' =>  S_400     S_004     S_112     S_211', 18, 4)
      nh = 1
      first(1) = 18
      cnt(1) = 4
    case (8:12)
      call strain_header(uo, us, ur, ' =>         S_400                    S_004                    S_112', &
        ' =>  S_400     S_004     S_112', 18, 3)
      nh = 1
      first(1) = 18
      cnt(1) = 3
    case (13, 14)
      call strain_header(uo, us, ur, ' =>         S_400                    S_220', ' =>  S_400     S_220', 18, 2)
      nh = 1
      first(1) = 18
      cnt(1) = 2
    end select
    do i = 1, nh
      call values(ur, first(i), cnt(i), .false., 'f10.5', 'GSTR ')
      call values(ur, first(i), cnt(i), .true., 'f10.5', 'SIGM ')
    end do
  end subroutine

  subroutine ten_strain(uo, us, ur, t_out, t_sum, tagged)
    integer, intent(in) :: uo, us, ur
    character(len=*), intent(in) :: t_out, t_sum
    logical, intent(in) :: tagged
    integer :: j
    write (uo, '(//a//)') t_out
    write (uo, '(a,5(3f8.2,1x))') ' ', (pv(j), pd(j), ps(j), j = 18, 22)
    write (uo, '(a)') ''
    write (uo, '(a)') ''
    write (uo, '(a)') ''
    write (uo, '(a,5(3f8.2,1x))') ' ', (pv(j), pd(j), ps(j), j = 23, 27)
    write (us, '(/a/)') t_sum
    call values(us, 18, 5, .false., 'f10.5', '')
    call values(us, 18, 5, .true., 'f10.5', '')
    call values(us, 23, 5, .false., 'f10.5', '')
    call values(us, 23, 5, .true., 'f10.5', '')
    write (us, '(a)') ' '
    if (tagged) then
      call values(ur, 18, 5, .false., 'f10.5', 'GSTR ')
      call values(ur, 18, 5, .true., 'f10.5', 'SIGM ')
      call values(ur, 23, 5, .false., 'f10.5', 'GSTR ')
      call values(ur, 23, 5, .true., 'f10.5', 'SIGM ')
    end if
  end subroutine

  subroutine model_listings()
    integer, parameter :: uo = 11, us = 12, ur = 13
    integer :: codes(15) = [1, 2, -2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14]
    integer :: i, j, k, c, n(5)
    character(len=60) :: mark
    open (uo, file='models.out', status='replace')
    open (us, file='models.sum', status='replace')
    open (ur, file='models.rpa', status='replace')
    ! Free shifts.
    call marker('shift model 1')
    write (uo, '(//a/)') ' => Additional Shift Parameters'
    write (uo, '(a)') '    Shift1   delta   Sigma   Shift2   delta   Sigma   Shift3   delta   Sigma '
    call triplets(uo, 38, 3, '3f8.4')
    call blank3(uo)
    write (us, '(/a/)') ' => Additional Shift Parameters'
    write (us, '(a)') repeat(' ', 22) // ' Shift1    Shift2    Shift3'
    write (us, '(a,3f10.5)') repeat(' ', 22), (pv(j), j = 38, 40)
    write (us, '(a,3f10.5)') repeat(' ', 22), (ps(j), j = 38, 40)
    ! Laue-class shift models.
    do i = 1, 15
      c = codes(i)
      if (c == -2) then
        write (mark, '(a)') 'shift model -102'
      else
        write (mark, '(a,i0)') 'shift model ', 100 + c
      end if
      call marker(trim(mark))
      write (uo, '(//a/)') ' => Additional Shift Parameters'
      call shift_class(uo, c)
      call blank3(uo)
      write (us, '(/a/)') ' => Additional Shift Parameters'
    end do
    ! Two shift conditions.
    call marker('shift model -2')
    write (uo, '(//a/)') ' => Additional Shift Parameters'
    write (us, '(/a/)') ' => Additional Shift Parameters'
    do k = 1, 2
      n = [k, 0, 1, 2, -k]
      call condition(uo, n, '   Shift-param:', 63 + k)
    end do
    call blank3(uo)
    do k = 1, 2
      n = [k, 0, 1, 2, -k]
      call condition(us, n, '   Shift-param:', 63 + k)
    end do
    ! Additional strain, no mixing (Npr 5).
    call marker('additional strain')
    write (uo, '(//a//)') ' => Additional strain parameters:'
    write (uo, '(a,5(3f8.2,1x))') ' ', (pv(j), pd(j), ps(j), j = 21, 25)
    call blank3(uo)
    write (us, '(/a/)') ' => Additional strain parameters ==>'
    call values(us, 21, 5, .false., 'f10.5', '')
    call values(us, 21, 5, .true., 'f10.5', '')
    ! Size conditions.
    call marker('size model -3')
    write (uo, '(/a)') ' => Size-broadening parameters + hkl-conditions:'
    do k = 1, 3
      n = [0, 0, 1, k, 0]
      call condition(uo, n, '   Size-param:', 50 + k)
    end do
    write (us, '(/a)') ' => Size-broadening parameters + hkl-conditions:'
    do k = 1, 3
      n = [0, 0, 1, k, 0]
      call condition(us, n, '   Size-param:', 50 + k)
    end do
    ! Quadratic form: the heading in the order of the form's monomials.
    call marker('size model 30')
    call size_form(' => Quadratic form coefficients (size): h2  k2  l2  2kl  2hl  2hk')
    call marker('size model 17')
    call size_form(' => Spherical Harmonics coeff.(size):')
    ! S_hkl strain by Laue class, with the mixing parameter (Npr 7).
    do i = 1, 15
      c = codes(i)
      write (mark, '(a,i0)') 'strain model ', c
      call marker(trim(mark))
      call strain_class(uo, us, ur, c)
      write (uo, '(/a)') ' =>   Lorentzian-Anisotropic-Strain Mixing Parameter'
      write (uo, '(a,3f8.4)') '     ', pv(33), pd(33), ps(33)
      write (us, '(/a)') ' =>   Lorentzian-Anisotropic-Strain Mixing Parameter'
      write (us, '(a,2f8.4)') '     ', pv(33), ps(33)
    end do
    ! Str 3, Strain-Model 0: ten strain parameters and the generalized size.
    call marker('str 3')
    call ten_strain(uo, us, ur, ' => Generalized strain parameters:', ' => Generalized strain parameters ==>', .true.)
    write (uo, '(//a//)') ' => Generalized size parameters ==>'
    write (uo, '(a,9f12.4)') '  ', (pv(j), pd(j), ps(j), j = 51, 53)
    write (uo, '(a,9f12.4)') '  ', (pv(j), pd(j), ps(j), j = 54, 56)
    write (us, '(/a/)') ' => Generalized size parameters ==>'
    call values(us, 51, 6, .false., 'f10.4', '')
    call values(us, 51, 6, .true., 'f10.4', '')
    write (us, '(a)') ' '
    call values(ur, 51, 6, .false., 'f10.4', '')
    call values(ur, 51, 6, .true., 'f10.4', '')
    ! Str 4: spherical harmonics strain, nothing in the parameter file.
    call marker('str 4')
    call ten_strain(uo, us, ur, ' => Spherical harmonics strain parameters:', &
      ' => Spherical harmonics strain parameters ==>', .false.)
    close (uo)
    close (us)
    close (ur)
  end subroutine

  subroutine size_form(title)
    character(len=*), intent(in) :: title
    integer, parameter :: uo = 11, us = 12
    integer :: f, j
    write (uo, '(/a/)') title
    do f = 51, 57, 3
      write (uo, '(3(1x,3f14.6))') (pv(j), pd(j), ps(j), j = f, f + 2)
    end do
    write (us, '(/a/)') title
    do f = 51, 57, 3
      write (us, '(3(1x,2f11.5))') (pv(j), ps(j), j = f, f + 2)
    end do
  end subroutine

  subroutine marker(text)
    character(len=*), intent(in) :: text
    write (11, '(2a)') '#case ', text
    write (12, '(2a)') '#case ', text
    write (13, '(2a)') '#case ', text
  end subroutine

  subroutine blank3(u)
    integer, intent(in) :: u
    write (u, '(a)') ''
    write (u, '(a)') ''
    write (u, '(a)') ''
  end subroutine
end program make_phase_goldens
