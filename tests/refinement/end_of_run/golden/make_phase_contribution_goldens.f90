! Golden phase contribution file of a constant-step pattern for
! phase_contribution_test.cpp: phase 1 (two pseudo-Voigt peaks, eta 0.4,
! scale 1.5) on 41 points from 20 to 24 degrees, Zero 0.02, with the
! background 50 + 2 (i - 1); a peak reaches 8 FWHMs. Written with the layouts of the writer.
! Build and run in this folder:
!   gfortran make_phase_contribution_goldens.f90 -o /tmp/mpcg && /tmp/mpcg
program make_phase_contribution_goldens
  implicit none
  character(len=30) :: name = 'First phase of the contribution check'
  real :: pos(2) = (/21.0, 22.5/), h(2) = (/0.25, 0.2/), ri(2) = (/800.0, 500.0/)
  integer :: iy(41), i, j
  real :: x, s, d, g, l, pi
  pi = 3.14159265
  do i = 1, 41
    x = 20.0 + 0.1 * (i - 1)
    s = 0.0
    do j = 1, 2
      d = x - (pos(j) + 0.02)
      l = 2.0 / (pi * h(j)) / (1.0 + 4.0 * d * d / (h(j) * h(j)))
      g = 2.0 / h(j) * sqrt(log(2.0) / pi) * exp(-4.0 * log(2.0) * d * d / (h(j) * h(j)))
      if (abs(d) <= 8.0 * h(j)) s = s + 1.5 * ri(j) * (0.4 * l + 0.6 * g)
    end do
    iy(i) = nint(s + 50.0 + 2.0 * (i - 1))
  end do
  open(23, file='contribution_step.sub', status='replace', action='write')
  write(23, '(f10.4,f10.6,f10.4,a,i3,1x,a30)') 20.0 - 0.02, 0.1, 24.0 - 0.02, '   ! Phase No: ', 1, name
  write(23, '(10i8)') iy
  close(23)
end program
