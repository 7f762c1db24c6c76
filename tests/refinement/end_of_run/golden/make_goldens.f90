! Golden profile files of the end-of-run fixture (two phases, ten points,
! one excluded region, one propagation vector, a "COMM" title), written
! with the row formats of the profile-file layouts.
! Build and run in this folder:  gfortran make_goldens.f90 -o /tmp/mg && /tmp/mg
program make_goldens
  implicit none
  integer, parameter :: npts = 10, nrefl = 9, nph = 2
  character(len=1), parameter :: tb = char(9)
  real :: x(npts), yo(npts), yc(npts), bk(npts)
  integer :: ph(nrefl), hh(nrefl), kk(nrefl), ll(nrefl), cd(nrefl), ivk(nrefl), irefs(nrefl)
  real :: r2(nrefl), r4(nrefl)
  real :: zero = 0.012, sycos = -0.003, sysin = 0.001
  real :: zph(2) = [0.0, 0.01], cph(2) = [0.0, 0.002], sph(2) = [0.0, 0.0]
  real :: lam1 = 1.5406, lam2 = 1.5444, exl = 13.0, exh = 13.6
  real :: vec(3) = [0.5, 0.0, 0.25]
  character(len=150) :: title = 'COMMNaCl end-of-run fixture'
  character(len=200) :: header
  character(len=20) :: spgr = 'F m -3 m'
  real :: ymax, bmin, b, a, diff, back, pos
  integer :: i, j, n, m
  character(len=60) :: prow, mrow, rrow

  do i = 1, npts
    x(i) = 10.0 + 0.5 * real(i - 1)
  end do
  yo = [120.5, 130.25, 180.0, 420.75, 980.5, 610.0, 300.25, 200.0, 150.5, 125.0]
  yc = [118.0, 133.0, 175.5, 430.0, 960.25, 620.5, 290.0, 205.75, 148.0, 127.5]
  bk = [100.0, 100.5, 101.0, 101.5, 102.0, 102.5, 103.0, 103.5, 104.0, 104.5]
  ph = [1, 2, 1, 1, 2, 1, 2, 1, 2]
  hh = [1, 1, 2, 2, 1, 3, -1, 2, 0]
  kk = [1, 0, 0, 2, 1, 1, 2, 2, 0]
  ll = [1, 0, 0, 0, 0, 1, 0, 2, -3]
  cd = [0, 0, 1, 0, 0, 0, 0, 0, 0]
  ivk = [0, 1, 0, 0, 1, 0, 0, 0, 1]
  r2 = [11.2, 11.9, 12.6, 13.3, 13.8, 14.1, 14.4, 14.7, 15.0]
  r4 = [3.2563, 3.0, 2.82, 1.994, 1.9, 1.7, 1.6, 1.628, 1.5]
  do j = 1, nrefl
    irefs(j) = ph(j) * 134217728 + cd(j) * 16777216 + (hh(j) + 128) * 65536 + (kk(j) + 128) * 256 + (ll(j) + 128)
  end do
  ymax = 0.0
  bmin = 1.0e20
  do i = 1, npts
    ymax = max(yo(i), yc(i), ymax)
    bmin = min(bk(i), bmin)
  end do
  write(header, '(a,3f10.5,3f10.4,a,a)') '  CELL: ', 5.6402, 5.6402, 5.6402, 90.0, 90.0, 90.0, '   SPGR: ', spgr

  b = 1.0
  a = ymax
  do while (a >= 1000000.0)
    b = b * 0.1
    a = a * 0.1
  end do
  if (a < 100.0) then
    n = 4
  else if (a < 1000.0) then
    n = 3
  else if (a < 10000.0) then
    n = 2
  else if (a < 100000.0) then
    n = 1
  else
    n = 0
  end if
  m = int(a / 16.0)
  write(prow, '(a,i1,a)') '(f12.4,4(a,f8.', n, '))'
  write(mrow, '(a,i1,a)') '(f12.4,4(a,f8.', n, '),a,f12.4,a,i8,a,3i3,a,2i3)'
  rrow = '(f12.4,a,8x,a,8x,a,8x,a,8x,a,i8,a,3i3,a,2i3)'

  ! Prf = 3
  open(17, file='fixture_prf3.prf', status='replace', action='write')
  call heads(6)
  write(17, '(a)') ' 2Theta'//tb//'Yobs'//tb//'Ycal'//tb//'Yobs-Ycal'//tb//'Backg'//tb//'Posr'//tb//'(hkl)'//tb//'K'
  do i = 1, npts
    call point(i)
    write(17, prow) x(i), tb, yo(i) * b, tb, yc(i) * b, tb, diff, tb, back
  end do
  do j = 1, nrefl
    pos = position(j)
    write(17, rrow) pos, tb, tb, tb, tb, tb, (1 - ph(j)) * m, tb//'(', hh(j), kk(j), ll(j), ')'//tb, ivk(j), cd(j)
  end do
  close(17)

  ! Prf = -3: merged rows, then the last point alone
  open(17, file='fixture_prfm3.prf', status='replace', action='write')
  call heads(5)
  write(17, '(a)') ' 2Theta'//tb//'Yobs'//tb//'Ycal'//tb//'Yobs-Ycal'//tb//'Backg'//tb//'Bragg'//tb//'Posr'//tb// &
                   '(hkl)'//tb//'K'
  do i = 1, npts
    call point(i)
    if (i <= nrefl) then
      pos = position(i)
      write(17, mrow) x(i), tb, yo(i) * b, tb, yc(i) * b, tb, diff, tb, back, tb, pos, tb, (1 - ph(i)) * m, &
                      tb//'(', hh(i), kk(i), ll(i), ')'//tb, ivk(i), cd(i)
    else
      write(17, prow) x(i), tb, yo(i) * b, tb, yc(i) * b, tb, diff, tb, back
    end if
  end do
  close(17)

  ! Prf = 1
  open(17, file='fixture_prf1.prf', status='replace', action='write')
  write(17, '(a)') trim(title(5:))//'  '//trim(header)
  write(17, '(a,f9.4)') '3111   1.0000', zero
  write(17, '(2f8.3,f8.5,2i8)') 14.5, 10.0, 0.5, 8, 0
  write(17, '(i3,i7,5f10.5)') nph, npts, lam1, lam2, zero, sycos, sysin
  write(17, '(16i5)') 5, 4, 0, 1
  if (ymax < 100.0) then
    n = 4
  else if (ymax < 1000.0) then
    n = 3
  else if (ymax < 10000.0) then
    n = 2
  else if (ymax < 100000.0) then
    n = 1
  else
    n = 0
  end if
  write(prow, '(a,i1,a)') '(8(f7.', n, ',1x))'
  write(17, prow) yo
  write(17, prow) yc
  write(17, '(8i10)') irefs
  write(17, '(10f8.3)') r2
  write(17, '(i8)') 1
  write(17, '(2f8.2)') exl, exh
  write(17, '(3f10.5)') vec
  write(17, '(24i3)') ivk
  close(17)

contains

  subroutine heads(w)
    integer, intent(in) :: w
    character(len=10) :: f
    write(17, '(a)') trim(title(5:))//'  '//trim(header)
    write(17, '(i3,i7,5f12.5,i5)') nph, npts, lam1, lam2, zero, sycos, sysin, 0
    write(f, '(a,i1,a)') '(17i', w, ')'
    write(17, f) 5, 4, 0, 1, 1
    write(17, '(3f10.5)') vec
    write(17, '(2f14.5)') exl, exh
  end subroutine

  subroutine point(i)
    integer, intent(in) :: i
    if (x(i) >= exl .and. x(i) <= exh) then
      diff = -a / 4.0
    else
      diff = (yo(i) - yc(i)) * b - a / 4.0
    end if
    back = bk(i) * b - b * bmin / 4.0
  end subroutine

  real function position(j)
    integer, intent(in) :: j
    real :: tt, th
    tt = r2(j) / 57.2958
    th = tt * 0.5
    position = r2(j) + (zero + zph(ph(j))) + (sycos + cph(ph(j))) * cos(th) + (sysin + sph(ph(j))) * sin(tt)
  end function

end program
