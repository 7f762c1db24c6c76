! Writes laue_histogram.dat, the golden of the histogram of observed
! wavelengths of the single-crystal test: range 0.8 .. 3.2 over 100 bins,
! a wavelength at or below the first grid value counted in bin 1, one at or
! beyond the last in bin 100, otherwise bin j with grid(j) < x <= grid(j+1).
! Run: gfortran laue_histogram.f90 -o /tmp/laue_histogram && /tmp/laue_histogram
program laue_histogram
  implicit none
  real :: lmin = 0.8, lmax = 3.2, dl, grid(100), x
  real, dimension(13) :: lam = (/ 0.5, 0.81, 0.9, 1.05, 1.05, 1.3, 1.77, 2.0, &
                                  2.41, 2.9, 3.1, 3.19, 3.5 /)
  integer :: bins(100), b, i, j
  dl = (lmax - lmin) / 99.0
  do b = 1, 100
    grid(b) = lmin + real(b - 1) * dl
  end do
  bins = 0
  do i = 1, 13
    x = lam(i)
    if (x <= grid(1)) then
      j = 1
    else if (x >= grid(100)) then
      j = 100
    else
      do j = 1, 99
        if (grid(j) < x .and. x <= grid(j + 1)) exit
      end do
    end if
    bins(j) = bins(j) + 1
  end do
  open(1, file='laue_histogram.dat', status='replace', action='write')
  write(1, '(3F12.5, A)') lmin, dl, lmax, '  !  Histogram of observed wavelengths'
  write(1, '(10I8)') bins
  close(1)
end program laue_histogram
