! Writes plain_and_satellite_listings.out and orientation_lines.ort, the
! goldens of the set-up's listing of plain atoms (position and Biso, Uij
! turned into betas, betas given as such) and of a satellite with two
! reference atoms (the angle line, and the zero-distance line of an atom
! at the first reference atom), and of the record pairs of the
! orientation file for a TLS group and a plain atom. Cubic cell of 10
! Angstrom; the standard group has zero angles.
! Run: gfortran plain_and_satellite_listings.f90 -o /tmp/psl && /tmp/psl
program plain_and_satellite_listings
  implicit none
  real, parameter :: a = 10.0, tpp = 19.739208, hp = 1.5707964
  real :: r(6) = (/0.0, 1.5, 1.4, 1.1, 1.3, 0.0/), th(6) = (/0.0, hp, hp, 1.0, 2.0, 0.0/)
  real :: ph(6) = (/0.0, 0.0, 1.9, 0.5, -0.7, 0.0/), b(6) = (/1.0, 1.1, 1.2, 0.7, 0.8, 0.6/)
  real :: x(3, 6), o(3) = (/0.2, 0.3, 0.4/), u(6) = (/0.01, 0.02, 0.03, 0.001, 0.002, 0.003/)
  real :: bo(6) = (/0.004, 0.005, 0.006, 0.0004, -0.0005, 0.0006/), chi = 0.2
  real :: d(3), v(3), rot(3, 3), gth, gph, d1, d2, d3, ang, t(6), xt(3, 2)
  integer :: i
  character(len=6) :: lab(6) = (/"C1    ", "C2    ", "C3    ", "S1    ", "S2    ", "S3    "/)
  ! The standard group C: a position is the origin plus a tenth of the
  ! internal Cartesian vector.
  do i = 1, 3
    x(:, i) = o + (r(i) / a) * (/sin(th(i)) * cos(ph(i)), sin(th(i)) * sin(ph(i)), cos(th(i))/)
  end do
  ! The satellite S on C3, its axis from C2 to C3.
  d = a * (x(:, 3) - x(:, 2))
  gth = acos(d(3) / sqrt(sum(d**2)))
  gph = atan2(d(2), d(1))
  rot(:, 1) = (/cos(gth) * cos(gph), cos(gth) * sin(gph), -sin(gth)/)
  rot(:, 2) = (/-sin(gph), cos(gph), 0.0/)
  rot(:, 3) = (/sin(gth) * cos(gph), sin(gth) * sin(gph), cos(gth)/)
  do i = 4, 6
    v = r(i) * (/sin(th(i)) * cos(ph(i) + chi), sin(th(i)) * sin(ph(i) + chi), cos(th(i))/)
    x(:, i) = x(:, 3) + matmul(rot, v) / a
  end do
  open(unit=7, file="plain_and_satellite_listings.out", status="replace", action="write")
  write(7, "(a)") ""
  write(7, "(a)") "        Rigid-body-constraints / TLS option  Version 2.0 (January 2005)"
  write(7, "(a)") ""
  write(7, "(a)") "    "//repeat("=", 72)
  write(7, "(a)") ""
  write(7, "(a)") ""
  write(7, "(a,i2)") " ==========> Phase ", 1
  ! Plain atoms: Uij, none, betas.
  write(7, "(1x,a,3f6.3,a,f6.3)") "O     ", 0.15, 0.25, 0.35, "  Biso:", 0.6
  write(7, "(3a)") "==> Converting ", "Uij", " factors into Betaij factors"
  write(7, "(a,6f10.5)") " Betaij: ", tpp * u / a**2
  write(7, "(1x,a,3f6.3,a,f6.3)") "N     ", 0.55, 0.65, 0.75, "  Biso:", 0.9
  write(7, "(1x,a,3f6.3,a,f6.3)") "OB    ", 0.45, 0.05, 0.95, "  Biso:", 1.4
  write(7, "(a,6f10.5)") " Betaij: ", bo
  write(7, "(a)") ""
  write(7, "(a,a2,a,i2)") " ==> Standard option : rigid-body group ", "C ", " Nr ", 1
  write(7, "(1x,a2,a,3f6.3,a,f6.3,a,f6.3,a,f6.3)") "C ", " :", o, "    Theta :", 0.0, "  Phi :", 0.0, "  Chi :", 0.0
  write(7, "(a)") " Nr   X     Y     Z     Biso      D     Alpha     Rz"
  do i = 1, 3
    write(7, "(1x,i2,3f6.3,4f8.3)") i, x(:, i), b(i), r(i), th(i), ph(i)
  end do
  write(7, "(a,a2,a,i2,a,a,a,a,a,i2)") " ==> Satellite group ", "S ", " Nr ", 2, "  -> reference atoms : (", &
      lab(3), ",", lab(2), ") of group Nr ", 1
  write(7, "(1x,a2,a,3f6.3,a,f6.3,a,f6.3,a,f6.3)") "S ", " :", x(:, 3), "    Theta :", gth, "  Phi :", gph, &
      "  Chi :", chi
  d2 = sqrt(sum((a * (x(:, 2) - x(:, 3)))**2))
  do i = 4, 6
    d1 = sqrt(sum((a * (x(:, 3) - x(:, i)))**2))
    d3 = sqrt(sum((a * (x(:, 2) - x(:, i)))**2))
    if (d1 < 1.0e-6) then
      write(7, "(a)") " **** The distance ("//lab(i)//")-("//lab(3)//") is zero ****"
      write(7, "(1x,i2,3f6.3,f8.3,2(a,i2),2(a,f6.3))") i - 3, x(:, i), b(i), " D(", i - 3, "-", 3, ") :", d1, &
          "                      RZ:", 0.0
      cycle
    end if
    ang = acos(max(-1.0, min(1.0, (d1**2 + d2**2 - d3**2) / (2.0 * d2 * d1)))) * 57.29578
    write(7, "(' ',i2,3f6.3,f8.3,' D(',i2,'-',i2,') :',f6.3,' (',i2,'-',i2,'-',i2,') :',f8.3,' RZ:',f6.3)") &
        i - 3, x(:, i), b(i), i - 3, 3, d1, i - 3, 3, 2, ang, ph(i)
  end do
  close(7)
  ! Orientation file: TLS atoms T1 (at the origin) and T2, then a plain O.
  ! With L and S zero the U of every TLS atom is T; in the cubic cell the
  ! betas are 2 pi^2 T / a^2.
  t = (/0.05, 0.04, 0.03, 0.005, -0.004, 0.003/)
  xt(:, 1) = (/0.5, 0.5, 0.5/)
  xt(:, 2) = xt(:, 1) + (1.2 / a) * (/sin(0.8) * cos(0.3), sin(0.8) * sin(0.3), cos(0.8)/)
  open(unit=8, file="orientation_lines.ort", status="replace", action="write")
  do i = 1, 2
    write(8, "(A,A2,I2,3F8.5,/,A,A2,I2,1X,6F8.5)") "ATOM      ", "C ", i, xt(:, i), "BETA      ", "C ", i, &
        tpp * t / a**2
  end do
  write(8, "(A,A2,I2,3F8.5,/,A,A2,I2,1X,6F8.5)") "ATOM      ", "O ", 3, 0.1, 0.2, 0.3, "BETA      ", "O ", 3, bo
  close(8)
end program plain_and_satellite_listings
