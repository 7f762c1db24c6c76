! Writes the goldens of the single-crystal end-of-run listing test:
! laue_listing.out (agreement pass block, then the listing and the factor
! block), laue_listing.sum, laue_bad_refl.hkl, laue_correction_file.inf and
! laue_listing.fou (layout 1), from the same fixed values as the test, in
! single precision.
! Run: gfortran laue_listing.f90 -o /tmp/laue_listing && /tmp/laue_listing
program laue_listing
  implicit none
  integer, parameter :: n = 6
  ! Rows in visiting order.
  integer :: h(n) = (/1, 0, 1, 1, 2, 3/), k(n) = (/0, 1, 1, 1, 1, 1/), l(n) = (/0, 1, 0, 1, 0, 0/)
  integer :: cod(n) = (/1, 1, 0, 1, 1, 1/)
  real :: fobs(n) = (/100.0, -1.0, -1.0, 220.0, 40.0, 25.0/)
  real :: sigm(n) = (/5.0, 1.0, 1.0, 8.0, 3.0, 3.0/)
  real :: ff(n) = (/1900.0, 1200.0, 800.0, 2500.0, 700.0, 350.0/)
  real :: corr(n) = (/1.05, 0.98, 1.1, 0.91, 1.2, 1.02/)
  real :: lam(n) = (/1.2, 1.3, 1.4, 1.5, 2.2, 2.8/)
  real :: stl(n), ical(n), ratio(n), sc(n), dlt(n)
  logical :: used(n)
  integer :: first(n)
  real, parameter :: scale = 0.05, sumf = 36.0, sumf2 = 385.0
  real :: c, o, w, wd, wo, ssq, sdl, big, rf2, rf2w, rf, chi2, share, fc, fo, sg
  real :: clam(4) = (/2.2, 1.2, 2.8, 1.5/), t
  integer :: i, j, e, m, top, ord(4)
  character(len=5) :: marker
  character(len=164) :: name = 'Test crystal'
  character(len=*), parameter :: dash = '     -----------------------------------------------------'

  do i = 1, n
    stl(i) = sqrt(real(h(i)**2 + k(i)**2 + l(i)**2)) / 10.0
    ical(i) = 0.0
    if (cod(i) /= 0) ical(i) = scale * ff(i) * corr(i)
  end do
  ! Groups: sums, weights of scheme 2, ratios.
  c = 0.0; wd = 0.0; wo = 0.0; ssq = 0.0; sdl = 0.0; big = 0.0; top = 0
  do i = 1, n
    c = c + ical(i)
    if (fobs(i) < 0.0) then
      if (top == 0) top = i
      cycle
    end if
    first(i) = top
    if (first(i) == 0) first(i) = i
    o = fobs(i)
    sc(i) = c
    used(i) = o >= sigm(i) .and. cod(i) /= 0
    dlt(i) = 0.0
    ratio(i) = 0.0
    if (used(i)) then
      dlt(i) = o - c
      ssq = ssq + abs(sqrt(o) - sqrt(abs(c)))
      sdl = sdl + abs(dlt(i))
      w = sigm(i)**2 + 0.01 * ((o + 2.0 * c) / 3.0)**2
      wd = wd + dlt(i)**2 / w
      wo = wo + o**2 / w
      ratio(i) = dlt(i) * sqrt(1.0 / w)
    end if
    big = max(big, abs(ratio(i)))
    c = 0.0; top = 0
  end do
  rf2w = 100.0 * sqrt(wd / wo)
  chi2 = wd / 3.0
  rf = 100.0 * ssq / sumf
  rf2 = 100.0 * sdl / sumf2

  open(7, file='laue_listing.out', status='replace', action='write')
  open(8, file='laue_listing.sum', status='replace', action='write')
  open(77, file='laue_bad_refl.hkl', status='replace', action='write')
  open(9, file='laue_listing.fou', status='replace', action='write')
  ! Agreement pass.
  call block(7)
  ! Listing.
  write(9, '(A,I3,1X,A30)') ' Phase no.: ', 1, name
  write(7, '(A)') ' => Ical= scale*Corr*F2=scale*Lp*Flux*Abs*Eff*Ext*F2'
  write(7, '(A)') '   h   k   l ivk   cod      Iobs         Ical       Ical(mag)'// &
                  '     Dif/sig  Flux.Ext.Abs.Eff    Sinthet/lamb     Lambda '
  write(77, '(A)') '  LIST OF REFLECTIONS WITH DELTA/SIGMA > 0.60*max(DELTA/SIGMA)'
  write(77, '(A)') '  ------------------------------------------------------------'
  write(77, '(A)') '  => PCR-file:laue.pcr'
  write(77, '(A)') '  => Ical= scale*Corr*F2=scale*Lp*Flux*Abs*Eff*Ext*F2'
  write(77, '(A)') '   h   k   l ivk   cod       Iobs          Ical       Dif/sig   '
  do i = 1, n
    marker = '     '
    if (cod(i) == 0) marker = ' Excl'
    if (fobs(i) < 0.0) then
      write(7, '(4I4,I6,13X,F13.4,F14.4,14X,F12.5,A,2F14.5)') h(i), k(i), l(i), 0, cod(i), ical(i), 0.0, &
          corr(i), marker, stl(i), lam(i)
      cycle
    end if
    marker = ' Excl'
    if (used(i)) marker = '     '
    write(7, '(4I4,I6,2F13.4,2F14.4,F12.5,A,2F14.5)') h(i), k(i), l(i), 0, cod(i), fobs(i), ical(i), 0.0, &
        ratio(i), corr(i), marker, stl(i), lam(i)
    if (abs(ratio(i)) > 0.60 * big) write(77, '(4I4,I6,2F13.4,F14.4)') h(i), k(i), l(i), 0, cod(i), &
        fobs(i), ical(i), ratio(i)
    share = 1.0
    if (sc(i) > 0.0) share = sqrt(fobs(i) / sc(i))
    do j = first(i), i
      if (cod(j) == 0) cycle
      fc = sqrt(ff(j))
      fo = share * fc
      sg = 0.001 * fo
      if (fo * scale * corr(j) /= 0.0) then
        sg = max(sg, sigm(i) / (2.0 * fo * scale * corr(j)))
      else if (scale * corr(j) /= 0.0) then
        sg = max(sg, sqrt(abs(sigm(i) / (scale * corr(j)))))
      end if
      write(9, '(3I5,4F10.4)') h(j), k(j), l(j), fc, 0.0, fo, sg
    end do
  end do
  do j = 7, 8
    write(j, '(A)') ''
    write(j, '(A)') dash
    write(j, '(A,I3)') '     R-Factors and Chi2 for Integrated Intensity Pattern #', 1
    write(j, '(A)') dash
  end do
  call block(8)
  call block(7)
  ! Correction file, ordered by wavelength.
  ord = (/1, 2, 3, 4/)
  do i = 1, 3
    do j = i + 1, 4
      if (clam(ord(j)) < clam(ord(i))) then
        m = ord(i); ord(i) = ord(j); ord(j) = m
      end if
    end do
  end do
  open(10, file='laue_correction_file.inf', status='replace', action='write')
  write(10, '(A)') '   h   k   l      Lambda        Flux   Absorption   Efficiency   Extinction'
  do i = 1, 4
    e = ord(i)
    t = real(e)
    write(10, '(3I4,5F12.5)') e, 0, 1, clam(e), 0.9 + 0.01 * t, 1.0, 1.1 - 0.02 * t, 0.97
  end do
  close(7); close(8); close(9); close(10); close(77)
contains
  subroutine block(u)
    integer, intent(in) :: u
    write(u, '(A,I3)') ' => Phase:', 1
    write(u, '(A,G10.3)') ' =>    RF2 -factor : ', rf2
    write(u, '(A,G10.3)') ' =>    RF2w-factor : ', rf2w
    write(u, '(A,G10.3)') ' =>    RF  -factor : ', rf
    write(u, '(A,G10.3)') ' =>    Chi2(Intens): ', chi2
  end subroutine block
end program laue_listing
