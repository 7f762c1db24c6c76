! Writes s1_golden.txt: the background coefficient listings of every model,
! the background points with excluded regions, the cycles block and the
! point-count lines, for the fixtures of the tests beside it, made from the
! stages' edit descriptors. Build and run (Debian gfortran):
!   gfortran -o s1_golden s1_golden.f90 && ./s1_golden > s1_golden.txt
program s1_golden
  implicit none
  real :: v(300), c(300)
  integer :: s, k
  do s = 1, 300
    v(s) = real(s - 13) * 1.5 - 7.0
    c(s) = 0.0
  end do
  do s = 14, 37, 3
    c(s) = real(10 * (s - 13) + 1)
  end do

  write(*,'(a)') '[nba 0]'
  write(*,'(a)') ' => Background parameters and codes ==>'
  write(*,'(a,f9.3,a)') ' => Origin of polynomial at 2theta/TOF/E(KeV): ', 40.0, '  '
  write(*,'(6e12.5)') (v(s), s = 14, 19)
  write(*,'(6f12.2)') (c(s), s = 14, 19)

  write(*,'(a)') '[nba -3]'
  write(*,'(a)') ' => Background parameters and codes ==>'
  write(*,'(a,f9.3,a)') ' => Origin of polynomial at 2theta/TOF/E(KeV): ', 40.0, '  '
  write(*,'(6e12.5)') (v(s), s = 14, 19)
  write(*,'(6f12.2)') (c(s), s = 14, 19)
  write(*,'(6e15.6)') (v(s), s = 20, 25)
  write(*,'(6f15.2)') (c(s), s = 20, 25)

  write(*,'(a)') '[nba -4]'
  write(*,'(a)') ' => Background parameters and codes for cosine Fourier series ==>'
  do k = 14, 26, 6
    write(*,'(6e12.5)') (v(s), s = k, k + 5)
    write(*,'(6f12.2)') (c(s), s = k, k + 5)
  end do

  write(*,'(a)') '[nba -5]'
  write(*,'(a)') ' => Background parameters and codes for Chebychev polynomials ==>'
  do k = 14, 32, 6
    write(*,'(6f12.5)') (v(s), s = k, k + 5)
    write(*,'(6f12.2)') (c(s), s = k, k + 5)
  end do

  write(*,'(a)') '[nba -1]'
  write(*,'(a)') ' => Background Polynomial parameters and codes ==>'
  write(*,'(a)') ' '
  write(*,'(6e12.5)') (v(s), s = 14, 19)
  write(*,'(6f12.2)') (c(s), s = 14, 19)
  write(*,'(a)') ' => Background Bc(i) parameters and codes ==>'
  write(*,'(a)') ' '
  write(*,'(6e12.5)') (v(s), s = 26, 31)
  write(*,'(6f12.2)') (c(s), s = 26, 31)
  write(*,'(a)') ' => Background D(i) parameters and codes ==>'
  write(*,'(a)') ' '
  write(*,'(6e12.5)') (v(s), s = 32, 37)
  write(*,'(6f12.2)') (c(s), s = 32, 37)

  write(*,'(a)') '[nba 1]'
  write(*,'(a)') ' '
  write(*,'(a)') ' => Background read from file and transformed according to:'
  write(*,'(a)') '    Back(2q) = a * BackRead[ (1+c)*2q+d ] + b'
  write(*,'(a)') ' '
  write(*,'(a)') ' => Background coefficients a,b,c,d and codes ==>'
  write(*,'(a)') ' '
  write(*,'(10x,4f12.6)') (v(s), s = 14, 17)
  write(*,'(10x,4f12.6)') (c(s), s = 14, 17)

  write(*,'(a)') '[nba -2]'
  write(*,'(a,f8.2)') ' => Window for Fourier filtering :', 20.6

  write(*,'(a)') '[cycles]'
  write(*,'(/a,i4)') ' => Number of cycles: ', 15
  write(*,'(a,a,f5.2)') ' => Relaxation factors ==>', '    for coordinates: ', 0.95
  write(*,'(a,f5.2)') ' => for anisotropic temperature factors: ', 0.9
  write(*,'(a,f5.2)') ' => for halfwidth/strain/size parameters: ', 0.85
  write(*,'(a,f5.2)') ' => for lattice constants and propagation vectors: ', 0.8
  write(*,'(a,f6.1)') ' => EPS-value for convergence: ', 0.1
  write(*,'(a,i5)') ' => Number of Least-Squares parameters varied: ', 12

  write(*,'(a)') '[points]'
  write(*,'(a,i5,a)') ' => Program can handle only', 70000, ' points'
  write(*,'(5x,i5,a)') 70001, ' points were input'
end program s1_golden
