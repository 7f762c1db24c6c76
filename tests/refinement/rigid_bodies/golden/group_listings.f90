! Writes group_listings.out and group_listings.sum, the goldens of the
! group set-up's listing (banner, a standard group, a satellite with one
! reference atom, a TLS group with its tensors and the diagonalisation of
! T and L, last cycle) for a cubic cell of 10 Angstrom with all group
! angles zero, so that a position is the origin plus a tenth of the
! internal Cartesian vector.
! Run: gfortran group_listings.f90 -o /tmp/group_listings && /tmp/group_listings
program group_listings
  implicit none
  real :: r(5) = (/1.0, 1.5, 1.2, 0.0, 1.3/), th(5) = (/0.5, 1.0, 0.7, 0.0, 0.9/)
  real :: ph(5) = (/0.25, 2.0, 0.4, 0.0, 1.1/), b(5) = (/1.0, 1.1, 0.9, 0.0, 0.8/)
  real :: o(3, 5), x(3, 5), chi(5) = (/0.0, 0.0, 0.3, 0.0, 0.0/)
  real :: t(6) = (/0.01, 0.02, 0.015, 0.0, 0.0, 0.0/), l(6) = (/0.0004, 0.0009, 0.0001, 0.0, 0.0, 0.0/)
  real :: s(9) = (/0.001, -0.003, 0.002, 0.0005, 0.0005, 0.0005, 0.0005, 0.0005, 0.0005/)
  real :: k2 = 3282.8064, k1 = 57.29578, d1
  integer :: i, j
  character(len=250) :: f
  o(:, 1:2) = spread((/0.1, 0.2, 0.3/), 2, 2)
  o(:, 4:5) = spread((/0.5, 0.5, 0.5/), 2, 2)
  do i = 1, 5
    if (i == 3) cycle
    x(:, i) = o(:, i) + 0.1 * r(i) * (/sin(th(i)) * cos(ph(i)), sin(th(i)) * sin(ph(i)), cos(th(i))/)
  end do
  o(:, 3) = x(:, 2)
  x(:, 3) = o(:, 3) + 0.1 * r(3) * (/sin(th(3)) * cos(ph(3) + chi(3)), sin(th(3)) * sin(ph(3) + chi(3)), cos(th(3))/)
  open(unit=7, file="group_listings.out", status="replace", action="write")
  open(unit=8, file="group_listings.sum", status="replace", action="write")
  write(7, "(a)") ""
  write(7, "(a)") "        Rigid-body-constraints / TLS option  Version 2.0 (January 2005)"
  write(7, "(a)") ""
  write(7, "(a)") "    "//repeat("=", 72)
  write(7, "(a)") ""
  write(7, "(a)") ""
  write(7, "(a,i2)") " ==========> Phase ", 1
  ! Standard group.
  write(7, "(a)") ""
  write(7, "(a,a2,a,i2)") " ==> Standard option : rigid-body group ", "C ", " Nr ", 1
  write(7, "(1x,a2,a,3f6.3,a,f6.3,a,f6.3,a,f6.3)") "C ", " :", o(:, 1), "    Theta :", 0.0, "  Phi :", 0.0, &
      "  Chi :", 0.0
  write(7, "(a)") " Nr   X     Y     Z     Biso      D     Alpha     Rz"
  do i = 1, 2
    write(7, "(1x,i2,3f6.3,4f8.3)") i, x(:, i), b(i), r(i), th(i), ph(i)
  end do
  ! Satellite on C2, one reference atom.
  write(7, "(a,a2,a,i2,a,a,a,a,a,i2)") " ==> Satellite group ", "S ", " Nr ", 2, "  -> reference atoms : (", &
      "C2    ", ",", "C2    ", ") of group Nr ", 1
  write(7, "(1x,a2,a,3f6.3,a,f6.3,a,f6.3,a,f6.3)") "S ", " :", o(:, 3), "    Theta :", 0.0, "  Phi :", 0.0, &
      "  Chi :", chi(3)
  d1 = sqrt(sum((10.0 * (x(:, 2) - x(:, 3)))**2))
  write(7, "(1x,i2,3f6.3,f8.3,2(a,i2),2(a,f6.3))") 1, x(:, 3), b(3), " D(", 1, "-", 2, ") :", d1, &
      "                      RZ:", ph(3)
  ! TLS group.
  write(7, "(a)") ""
  write(7, "(a,a2,a,i2)") " ==> Standard option : rigid-body group ", "T ", " Nr ", 3
  write(7, "(1x,a2,a,3f6.3,a,f6.3,a,f6.3,a,f6.3)") "T ", " :", o(:, 4), "    Theta :", 0.0, "  Phi :", 0.0, &
      "  Chi :", 0.0
  write(7, "(2A,3F6.3)") " ==> TLS option: coord. ", "of centre of mass:", o(:, 4)
  f = "('    |',3(f6.4,' '),'|    |', 3(f6.2,' '),'|    |',3(f6.4,' '),'|',/, ' T= |       ',2(f6.4,' '),'| L= " &
      // "|       ',2(f6.2,' '),'| S= |', 3(f6.4,' '),'|'/ '    |              ',(f6.4,' '),'|    |              ',(f6." &
      // "2,' '),'|    |', 3(f6.4,' '),'|')"
  write(7, f) t(1), t(4), t(5), l(1) * k2, l(4) * k2, l(5) * k2, s(1) * k1, s(4) * k1, s(5) * k1, &
      t(2), t(6), l(2) * k2, l(6) * k2, s(7) * k1, s(2) * k1, s(6) * k1, t(3), l(3) * k2, s(8) * k1, s(9) * k1, &
      s(3) * k1
  write(7, "(A,I2,3A)") " => Diagonalization of T-tensor(100xAngstroms**2) of RBG no.", 3, "(", "T ", ")"
  write(7, "(A)") "    Eigen Value ---->    Eigen vector(Orth. syst.)"
  write(8, "(A)") ""
  write(8, "(A)") " => TL-tensors of RBG defined for the refined phase(s) below:"
  write(8, "(A)") ""
  write(8, "(A,I2,3A)") " => Diagonalization of T-tensor(100xAngstroms**2) of RBG no.", 3, "(", "T ", ")"
  write(8, "(A)") "    Eigen Value ---->    Eigen vector(Orth. syst.)"
  do i = 1, 3
    write(7, "(3X,F10.4,'   ----',3(1X,F10.5))") 100.0 * t(i), (merge(1.0, 0.0, i == j), j = 1, 3)
    write(8, "(3X,F10.4,'   ----',3(1X,F10.5))") 100.0 * t(i), (merge(1.0, 0.0, i == j), j = 1, 3)
  end do
  write(7, "(A,I2,3A)") " => Diagonalization of L-tensor(degrees**2) of RBG no.", 3, "(", "T ", ")"
  write(7, "(A)") "    Eigen Value ---->    Eigen vector(Orth. syst.)"
  write(8, "(A,I2,3A)") " => Diagonalization of L-tensor(degrees**2) of RBG no.", 3, "(", "T ", ")"
  write(8, "(A)") "    Eigen Value ---->    Eigen vector(Orth. syst.)"
  do i = 1, 3
    write(7, "(3X,F10.4,'   ----',3(1X,F10.5))") k2 * l(i), (merge(1.0, 0.0, i == j), j = 1, 3)
    write(8, "(3X,F10.4,'   ----',3(1X,F10.5))") k2 * l(i), (merge(1.0, 0.0, i == j), j = 1, 3)
  end do
  write(8, "(A)") " "
  write(7, "(a)") " Nr   X     Y     Z     Biso      D     Alpha     Rz"
  do i = 4, 5
    write(7, "(1x,i2,3f6.3,4f8.3)") i - 3, x(:, i), b(i), r(i), th(i), ph(i)
  end do
  close(7)
  close(8)
end program group_listings
