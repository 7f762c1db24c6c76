! Golden pattern-point, intensity, calculated-pattern and plot files, written
! with the record layouts of those files.
!  - a pattern of 25 points (2theta 5 .. 11, step 0.25, total zero 0.015)
!    for the background / difference files and the intensity file;
!  - the ten-point, two-phase fixture of end_of_run_fixture.h (excluded
!    region 13.0 .. 13.6) for the calculated pattern and the plot files.
! Build and run in this folder:
!   gfortran -O0 make_pattern_file_goldens.f90 -o /tmp/mpg && /tmp/mpg
program make_pattern_file_goldens
  implicit none
  integer, parameter :: n25 = 25
  real :: tx(n25), yo(n25), yc(n25), bk(n25), va(n25)
  real :: thmin = 5.0, step = 0.25, thmax = 11.0, zero = 0.01, zero_i = 0.005, z
  character(len=512) :: dname, code
  character(len=150) :: title
  integer :: i

  dname = 'pfile_data'
  code = 'pfile'
  title = 'COMMTest of pattern files'
  z = zero + zero_i
  do i = 1, n25
    tx(i) = thmin + step * real(i - 1)
    bk(i) = 50.0 + 0.5 * real(i)
    yo(i) = 100.0 + 10.0 * real(i) + 0.25 * real(i * i)
    yc(i) = 45.0 + 9.5 * real(i) - 0.125 * real(i * i)
    va(i) = yo(i)
  end do

  ! Background, constant step.
  open(12, file='bac_ppl2_step.bac', status='replace')
  write(12, '(3f16.6,a,a)') thmin - z, step, thmax - z, '  Background of: ', dname
  write(12, '(10i8)') (nint(bk(i)), i = 1, n25)
  close(12)
  ! Background, points without a constant step.
  open(12, file='bac_ppl2_xy.bac', status='replace')
  write(12, '(a,a)') '!  Background of: ', dname
  do i = 1, n25
    write(12, '(2f14.4)') tx(i) - z, bk(i)
  end do
  close(12)
  ! Difference, constant step.
  open(12, file='bac_ppl3_step.bac', status='replace')
  write(12, '(3f16.6,a,a)') thmin - z, step, thmax - z, '  Difference of: ', code
  write(12, '(10i8)') (nint(yo(i) - bk(i) - yc(i)), i = 1, n25)
  close(12)
  ! Difference, points without a constant step.
  open(12, file='bac_ppl3_xy.bac', status='replace')
  write(12, '(a,a)') '!  Difference pattern for : ', code
  do i = 1, n25
    write(12, '(2f14.4)') tx(i) - z, yo(i) - bk(i) - yc(i)
  end do
  close(12)
  ! Zero-corrected difference plus background.
  open(12, file='bac_ppl4.bac', status='replace')
  write(12, '(a)') 'XYDATA'
  write(12, '(a,a)') 'Zero-corrected difference pattern + background of:', code
  write(12, '(a,f14.6)') 'INTER   1.0  1.0  0', step
  write(12, '(a,f12.4)') 'TEMP  ', 295.5
  write(12, '(a)') '2Theta/TOF/E(KeV)     Intensity         Sigma'
  write(12, '(a)') '---------------------------------------------'
  do i = 1, n25
    write(12, '(f17.4,2f14.2)') tx(i) - z, yo(i) - yc(i), sqrt(va(i))
  end do
  close(12)

  ! Intensity file: header and the records of the reflections kept.
  open(11, file='sav_block.sav', status='replace')
  write(11, '(a)') title(5:)
  write(11, '(2i8,f8.2)') 2, 1234, 295.5
  write(11, '(4i4,f14.3,f12.4,f12.6)') 1, 1, 1, 8, 1234.567, 10.5, 3.2563
  write(11, '(4i4,f14.3,f12.4,f12.6)') 2, 0, 0, 6, 0.001, 12.0, 2.82
  write(11, '(4i4,f14.3,f12.4,f12.6)') -2, 2, -10, 24, 12.25, 13.0, 1.2345
  write(11, '(i4)') -100
  close(11)

  call fixture_files()

contains

  subroutine fixture_files()
    integer, parameter :: npts = 10, nrefl = 9
    real :: x(npts), y(npts), c(npts), b(npts)
    integer :: ph(nrefl), hh(nrefl), kk(nrefl), ll(nrefl), ivk(nrefl)
    real :: r2(nrefl), pos(nrefl)
    real :: zr = 0.012, sycos = -0.003, sysin = 0.001, exl = 13.0, exh = 13.6
    real :: ymax = 980.5, bmin = 100.0, th1 = 10.2, th2 = 14.0, tsamp = 295.5, tt, d, st
    character(len=512) :: fname, pcode
    character(len=150) :: ftitle
    integer :: i, j, k1, k2, k, m
    logical :: inside

    fname = 'eorfix_data'
    pcode = 'eorfix'
    ftitle = 'COMMNaCl end-of-run fixture'
    st = 0.5
    do i = 1, npts
      x(i) = 10.0 + 0.5 * real(i - 1)
    end do
    y = [120.5, 130.25, 180.0, 420.75, 980.5, 610.0, 300.25, 200.0, 150.5, 125.0]
    c = [118.0, 133.0, 175.5, 430.0, 960.25, 620.5, 290.0, 205.75, 148.0, 127.5]
    b = [100.0, 100.5, 101.0, 101.5, 102.0, 102.5, 103.0, 103.5, 104.0, 104.5]
    ph = [1, 2, 1, 1, 2, 1, 2, 1, 2]
    hh = [1, 1, 2, 2, 1, 3, -1, 2, 0]
    kk = [1, 0, 0, 2, 1, 1, 2, 2, 0]
    ll = [1, 0, 0, 0, 0, 1, 0, 2, -3]
    ivk = [0, 1, 0, 0, 1, 0, 0, 0, 1]
    r2 = [11.2, 11.9, 12.6, 13.3, 13.8, 14.1, 14.4, 14.7, 15.0]
    ! Each tick where the peak is: the pattern's zero and displacement
    ! terms, and phase 2's own zero (0.01) and cos theta term (0.002).
    do j = 1, nrefl
      tt = r2(j) / 57.2958
      if (ph(j) == 2) then
        pos(j) = r2(j) + (zr + 0.01) + (sycos + 0.002) * cos(0.5 * tt) + sysin * sin(tt)
      else
        pos(j) = r2(j) + zr + sycos * cos(0.5 * tt) + sysin * sin(tt)
      end if
    end do

    ! Calculated pattern, constant step (ymax below 1000: three decimals).
    open(20, file='calc_step.calc', status='replace')
    write(20, '(a)') '! Calculated Pattern for '//fname
    write(20, '(a)') '! TITLE: '//trim(ftitle)
    write(20, '(3f15.6,a,f10.3)') th1, st, th2, '   TSAMP ', tsamp
    k1 = int((th1 - 10.0) / st + 1.05)
    k2 = int((th2 - 10.0) / st + 1.05)
    do k = k1, k2, 8
      m = min(k + 7, k2)
      write(20, '(f7.3,7(1x,f7.3))') (c(i), i = k, m)
    end do
    close(20)
    ! Calculated pattern, points without a constant step: 10.2 and 14.0 fall
    ! in the intervals of points 1 and 9.
    open(20, file='calc_xy.calc', status='replace')
    write(20, '(a)') 'XYDATA'
    write(20, '(a)') '! Calculated pattern for data  file: '//fname
    write(20, '(a)') '! Calculated pattern using PCR file: '//pcode
    write(20, '(a)') '! Step size is not constant'
    write(20, '(a)') '! TITLE: '//trim(ftitle)
    write(20, '(a,f10.3)') 'TEMP  ', tsamp
    do i = 1, 9
      write(20, '(2f14.4)') x(i), c(i)
    end do
    close(20)

    ! Code 5.
    open(21, file='pl_code5.pl1', status='replace')
    do i = 1, npts
      inside = exl <= x(i) .and. x(i) <= exh
      if (inside) then
        d = 0.0
        write(21, '(f14.4,4(1x,i8))') x(i), int(y(i)), int(c(i)), 0 - int(0.25 * ymax), int(b(i)) - int(0.25 * bmin)
      else
        write(21, '(f14.4,4(1x,i8))') x(i), int(y(i)), int(c(i)), int(y(i) - c(i)) - int(0.25 * ymax), &
          int(b(i)) - int(0.25 * bmin)
      end if
    end do
    close(21)
    open(22, file='pl_code5.pl2', status='replace')
    do j = 1, nrefl
      write(22, '(f14.4,i8,a,3i3,a,i3)') pos(j), -int(0.0625 * ymax) * (ph(j) - 1), ' (', hh(j), kk(j), ll(j), ') ', ivk(j)
    end do
    close(22)

    ! Code 6.
    open(21, file='pl_code6.pl1', status='replace')
    do i = 1, npts
      inside = exl <= x(i) .and. x(i) <= exh
      d = y(i) - c(i)
      if (inside) d = 0.0
      write(21, '(5f14.4)') x(i), y(i), c(i), d - 0.25 * ymax, b(i) - 0.25 * bmin
    end do
    close(21)
    open(22, file='pl_code6.pl2', status='replace')
    do j = 1, nrefl
      write(22, '(f14.4,i8,a,3i3,a,i3)') pos(j), int(-0.0625 * ymax * real(ph(j) - 1)), ' (', hh(j), kk(j), ll(j), ') ', &
        ivk(j)
    end do
    close(22)

    ! Code 4: points 7 and 8 (13.0, 13.5) of the excluded region are set to
    ! zero; the point 12.5 (= 13.0 - step) is followed by its extra record.
    do i = 7, 8
      y(i) = 0.0
      c(i) = 0.0
    end do
    open(21, file='pl_code4.pl1', status='replace')
    do i = 1, npts
      write(21, *) x(i), y(i), c(i), y(i) - c(i)
      if (int(10.0 * (exl - st)) == int(10.0 * x(i))) then
        write(21, *) exl - st, 0.0, 0.0, 0.0
      else if (int(10.0 * exh) == int(10.0 * x(i))) then
        write(21, *) exh + st, 0.0, 0.0, 0.0
      end if
    end do
    close(21)
    open(22, file='pl_code4.pl2', status='replace')
    do j = 1, nrefl
      if (int(10.0 * exl) < int(10.0 * pos(j)) .and. int(10.0 * pos(j)) < int(10.0 * exh)) cycle
      write(22, *) pos(j), 10 - ph(j), 0.8
    end do
    close(22)
  end subroutine fixture_files

end program make_pattern_file_goldens
