! Writes chain_listings.out, the golden of the three listings of a
! Z-matrix chain of three atoms in the first cycle (Z-matrix, Cartesian,
! fractional), in a cubic cell of 10 Angstrom with the chain's angles
! zero, so that its orientation matrix is the unit matrix.
! Run: gfortran chain_listings.f90 -o /tmp/chain_listings && /tmp/chain_listings
program chain_listings
  implicit none
  character(len=6) :: nam(3) = (/"Z1    ", "Z2    ", "Z3    "/)
  real :: c(3, 3), z(3, 3), f(3, 3), x0(3) = (/0.2, 0.3, 0.4/), b(3) = (/1.0, 1.1, 1.2/), s(3)
  integer :: cn(3, 3), i, k
  real :: th = 109.5, zr = 0.0
  z = 0.0
  z(1, 2) = 1.5
  z(1, 3) = 1.4
  z(2, 3) = th
  cn = 0
  cn(1, 2) = 1
  cn(1, 3) = 1
  cn(2, 3) = 2
  c = 0.0
  c(1, 2) = 1.5
  c(1, 3) = 1.4 * cos(th * 3.14159265 / 180.0)
  c(2, 3) = 1.4 * sin(th * 3.14159265 / 180.0)
  do i = 1, 3
    f(:, i) = x0 + 0.1 * c(:, i)
  end do
  open(unit=7, file="chain_listings.out", status="replace", action="write")
  call one("Z-MATRIX", "Atom    Type    distance  Bond-Angle Torsion-Ang  N1  N2  N3      Biso        Occ ", z, .false.)
  cn(1, 3) = 1
  call one("CARTESIAN COORDINATES", "Atom    Type        XC          YC          ZC    N1  N2  N3      Biso        Occ ", &
           c, .true.)
  call one("FRACTIONAL COORDINATES", "Atom    Type        X           Y           Z     N1  N2  N3      Biso        Occ ", &
           f, .true.)
  close(7)
contains
  subroutine one(kind, head, v, centre)
    character(len=*), intent(in) :: kind, head
    real, intent(in) :: v(3, 3)
    logical, intent(in) :: centre
    write(7, "(/,/,A,A)") " =>  MOLECULE of name :  ", "RGB_Z"
    write(7, "(A)") "            Type of Molecular description: "//kind
    write(7, "(A,I3)") "                          Number of atoms: ", 3
    write(7, "(A,3F11.5)") "         Fractional coordinates of centre: ", x0
    write(7, "(A,3F11.5,A,3F9.5,A)") "   Orientation POLAR angles (PHI,THE,CHI): ", 0.0, 0.0, 0.0, " (radians:", &
        0.0, 0.0, 0.0, ")"
    write(7, "(T29,A)") head
    s = 0.0
    do k = 1, 3
      write(7, "(T29,A,2X,A,3F12.5,3I4,2F12.5)") nam(k), "C   ", v(:, k), cn(:, k), b(k), 1.0
      s = s + v(:, k)
    end do
    if (centre) write(7, "(/,/,A,3F10.5)") "  => Geometrical centre of molecule ( RGB_Z ):", s / 3.0
    write(7, "(/,A)") "  => Euler Matrix of molecule ( RGB_Z ):"
    ! Rz(phi) Ry(theta) Rz(chi) of zero angles, signed zeros included.
    write(7, "(T29,3F10.5)") cos(zr) * cos(zr) * cos(zr) - sin(zr) * sin(zr), &
        -cos(zr) * cos(zr) * sin(zr) - sin(zr) * cos(zr), cos(zr) * sin(zr)
    write(7, "(T29,3F10.5)") sin(zr) * cos(zr) * cos(zr) + cos(zr) * sin(zr), &
        -sin(zr) * cos(zr) * sin(zr) + cos(zr) * cos(zr), sin(zr) * sin(zr)
    write(7, "(T29,3F10.5)") -cos(zr) * sin(zr), sin(zr) * sin(zr), cos(zr)
  end subroutine one
end program chain_listings
