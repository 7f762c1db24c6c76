#!/usr/bin/python3
"""Generate the goldens of lumeno's listings with gfortran.

Into this folder, the cell-search listing (cell_search.txt): the three
points a*, b*, c* of a cubic cell of 4 A, all inside the box, no planes (length bound 1/d_min, d_min 1 A). Their
six vectors (three spots, three differences point i - point j) give five
directions (the longest difference opens none), one candidate triple of
volume 64 A^3 (the others are coplanar or repeat its volume), the Niggli and
conventional cell 4 4 4 90 90 90 with R 0. The Fortran program writes the
listing with the listing's edit descriptors.

Into this folder too, the console echo of an input file with a planes file
(input_echo.txt): the banner, then the list of planes after scaling by the
camera constant 0.5 and sorting (an L plane, a P plane, a C plane whose
angle is atan(4/3), a three-number line taking the running reference
angle, and a u1 of 2e8 that overflows its F13.4 field).

Into tests/library/structure_factors/golden/, the structure-factor module's listings.
  xray_table.txt      the X-ray coefficient listing of six atoms (Na, Cl,
                      Fe+3, Fe, O, H: six species, Fe twice) with the
                      Cu K-alpha1 f' f'', then the same without a
                      wavelength (the two "Missed lambda" lines, zero
                      Dfp Dfpp)
  electron_table.txt  the electron form of the same atoms, with Z
  neutron_table.txt   the Fermi lengths of the same atoms (Fe once: the
                      keys come from the chemical symbols; H negative)
  reflection_lists.txt  five items of fixed values (an origin reflection
                      whose d-spacing is the quotient 0.5/0, a modulus
                      whose square overflows F14.3, an item of zeros)
                      listed with the radiation texts "XRA", "NUCLEAR",
                      none, "ele" and "Nuc"
The coefficients, f', f'' and lengths are those of the 1992 tables as the
library holds them (typed here); the layouts are the listings' edit
descriptors.

Run:  /usr/bin/python3 make_goldens.py   (needs gfortran; the tests read
the committed files only).
"""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

PROGRAM = r"""
program goldens
  implicit none
  real :: v(3, 5)
  integer :: k, u
  v(:, 1) = [0.25, 0.0, 0.0]; v(:, 2) = [0.0, 0.25, 0.0]; v(:, 3) = [0.0, 0.0, 0.25]
  v(:, 4) = [0.25, -0.25, 0.0]; v(:, 5) = [0.25, 0.0, -0.25]
  u = 10
  open(u, file="cell_search.txt", status="replace")
  write(u, "(a,i6)") " => Number of spot + inter-spot vectors: ", 6
  write(u, "(a,i6,a)") " => There are ", 5, " non-parallel vectors"
  do k = 1, 5
    write(u, "(2i6,f10.4,a,3f10.4,a)") k, 1, sqrt(sum(v(:, k)**2)), ": [", v(:, k), "]"
  end do
  write(u, "(a,i4,a)") " => A total of ", 1, " different cells has been found"
  write(u, "(a,6f10.4)") "Niggli Cell: ", 4.0, 4.0, 4.0, 90.0, 90.0, 90.0
  write(u, "(a)") " => Printing the list of distinct cells"
  write(u, "(a,i4,a,3f8.3,3f8.2,a,f8.4,a,a)") " -> Cell #", 1, ": ", 4.0, 4.0, 4.0, 90.0, 90.0, 90.0, &
      "  RFactor: ", 0.0, "  Cell-Type: ", "Cubic, Primitive cell"
  close(u)
end program
"""


SF_PROGRAM = r"""
program goldens
  implicit none
  character(len=2) :: chem(6) = ["Na", "Cl", "Fe", "Fe", "O ", "H "]
  real :: co(9, 6), fp(6), fpp(6), bn(5)
  integer :: z(6), k, u
  character(len=4) :: keys(5) = ["NA  ", "CL  ", "FE  ", "O   ", "H   "]
  integer :: hkl(3, 5), mult(5)
  real :: stl(5), fc(5), ph(5), fr(5), fi(5)
  co(:, 1) = [4.7626, 3.285, 3.1736, 8.8422, 1.2674, 0.3136, 1.1128, 129.424, 0.676]
  co(:, 2) = [11.4604, 0.0104, 7.1964, 1.1662, 6.2556, 18.5194, 1.6455, 47.7784, -9.5574]
  co(:, 3) = [11.1764, 4.6147, 7.3863, 0.3005, 3.3948, 11.6729, 0.0724, 38.5566, 0.9707]
  co(:, 4) = [11.7695, 4.7611, 7.3573, 0.3072, 3.5222, 15.3535, 2.3045, 76.8805, 1.0369]
  co(:, 5) = [3.0485, 13.2771, 2.2868, 5.7011, 1.5463, 0.3239, 0.867, 32.9089, 0.2508]
  co(:, 6) = [0.493002, 10.5109, 0.322912, 26.1257, 0.140191, 3.14236, 0.04081, 57.7997, 0.003038]
  z = [11, 17, 26, 26, 8, 1]
  fp = [0.13, 0.347, -1.179, -1.179, 0.047, 0.0]
  fpp = [0.124, 0.702, 3.204, 3.204, 0.032, 0.0]
  bn = [0.363, 0.9577, 0.945, 0.5803, -0.3739]
  hkl(:, 1) = [1, 1, 1]; hkl(:, 2) = [2, 0, 0]; hkl(:, 3) = [-1, 2, -3]; hkl(:, 4) = [0, 0, 0]
  hkl(:, 5) = [10, -11, 12]
  mult = [8, 6, 48, 1, 24]
  stl = [0.15357, 0.1773, 0.33211, 0.0, 1.23456]
  fc = [45.6789, 12.3456, 3.21, 123456.7, 0.0]
  ph = [0.0, 180.0, 237.456, 359.99, 0.0]
  fr = [45.6789, -12.3456, -1.7, 123456.7, 0.0]
  fi = [0.0, 0.0, -2.72, -0.01, 0.0]
  u = 10

  open(u, file="xray_table.txt", status="replace")
  call xray_head()
  call xray_species(.true.)
  call xray_head()
  write(u, "(a)") "  Missed lambda, anomalous dipersion corrections not applied   "
  write(u, "(a)") "  The default wavelength is that of Cu-Kalpha1 spectral line  "
  call xray_species(.false.)
  close(u)

  open(u, file="electron_table.txt", status="replace")
  write(u, "(/,a,/,a,/)") "  INFORMATION FROM TABULATED X-RAY SCATTERING FACTORS (For Electron Diffraction)", &
      "  " // repeat("=", 78)
  write(u, "(/,a,/)") "   ATOMIC SCATTERING FACTOR COEFFICIENTS: {A(i),B(i),I=1,4},C  and Atomic Number "
  write(u, "(a,i3,/)") "   Number of chemically different species: ", 6
  write(u, "(a)") "   Atom     a1       b1       a2       b2       a3       b3       a4       b4        c       Z"
  do k = 1, 6
    write(u, "(5x,a2,9f9.5,i7)") chem(k), co(:, k), z(k)
  end do
  write(u, "(/,/)")
  close(u)

  open(u, file="neutron_table.txt", status="replace")
  write(u, "(/,a,/,a,/)") "  INFORMATION FROM TABULATED NEUTRON SCATTERING FACTORS", "  " // repeat("=", 51)
  write(u, "(a)") "  FERMI LENGTHS "
  write(u, "(a,i3,/)") "   Number of chemically different species: ", 5
  write(u, "(a)") "   Atom     Fermi Length [10^(-12) cm]"
  do k = 1, 5
    write(u, "(5x,a4,f15.6)") keys(k), bn(k)
  end do
  write(u, "(/,/)")
  close(u)

  open(u, file="reflection_lists.txt", status="replace")
  call list("    LIST OF REFLECTIONS AND STRUCTURE FACTORS(X-RAYS)", .true.)
  call list("    LIST OF REFLECTIONS AND STRUCTURE FACTORS(NEUTRONS)", .true.)
  call list("    LIST OF REFLECTIONS AND STRUCTURE FACTORS(X-RAYS)", .false.)
  call list("    LIST OF REFLECTIONS AND STRUCTURE FACTORS(ELECTRONS)", .true.)
  call list("    LIST OF REFLECTIONS AND STRUCTURE FACTORS(X-RAYS)", .true.)
  close(u)
contains
  subroutine xray_head()
    write(u, "(/,a,/,a,/)") "  INFORMATION FROM TABULATED X-RAY SCATTERING FACTORS", "  " // repeat("=", 51)
  end subroutine
  subroutine xray_species(anomalous)
    logical, intent(in) :: anomalous
    integer :: i
    write(u, "(/,a,/)") "   ATOMIC SCATTERING FACTOR COEFFICIENTS: {A(i),B(i),I=1,4},C  Dfp  Dfpp "
    write(u, "(a,i3,/)") "   Number of chemically different species: ", 6
    write(u, "(a)") "   Atom     a1       b1       a2       b2       a3       b3       a4       b4        c      Dfp" // &
        "     Dfpp"
    do i = 1, 6
      if (anomalous) then
        write(u, "(5x,a2,11f9.5)") chem(i), co(:, i), fp(i), fpp(i)
      else
        write(u, "(5x,a2,11f9.5)") chem(i), co(:, i), 0.0, 0.0
      end if
    end do
    write(u, "(/,/)")
  end subroutine
  subroutine list(title, present)
    character(len=*), intent(in) :: title
    logical, intent(in) :: present
    integer :: i
    if (present) write(u, "(/)")
    write(u, "(a)") title
    write(u, "(4x,a)") repeat("=", len(title) - 4)
    write(u, "(/,a,/)") "   H   K   L   Mult    SinTh/Lda       dspc          |Fc|         Phase          F-Real" // &
        "        F-Imag       |Fc|^2      Num"
    do i = 1, 5
      write(u, "(3i4,i5,6f14.5,f14.3,i8)") hkl(:, i), mult(i), stl(i), 0.5/stl(i), fc(i), ph(i), fr(i), fi(i), &
          fc(i)*fc(i), i
    end do
  end subroutine
end program
"""

ECHO_PROGRAM = r"""
program echo
  implicit none
  real :: p(4, 5)
  integer :: k, u
  p(:, 1) = [0.8, 0.5, 60.0, 20.0]
  p(:, 2) = [1.0, 1.5, 75.0, 10.0]
  p(:, 3) = [1.5, 1.25, atan(2.0 / 1.5) * 57.29578, 5.0]
  p(:, 4) = [61.728, 1.0, 90.0, 15.0]
  p(:, 5) = [2.0e8, 3.0, 80.0, 25.0]
  u = 10
  open(u, file="input_echo.txt", status="replace")
  write(u, "(a)") ""
  write(u, "(a)") "-------------------------------------------------"
  write(u, "(a)") "-----  Output screen of the program Lumeno  -----"
  write(u, "(a)") "-------------------------------------------------"
  write(u, "(a)") ""
  write(u, "(a)") " => List of processed Electron Diffraction reciprocal experimental planes"
  write(u, "(a)") "   u1-Module    u2-Module (u1^u2)Angle    Ref.Angle    Cent.Type"
  do k = 1, 5
    write(u, "(4f13.4,10x,a)") p(:, k), "P"
  end do
  close(u)
end program
"""


def run(program, where):
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "goldens.f90")
        with open(path, "w") as f:
            f.write(program)
        exe = os.path.join(tmp, "goldens")
        subprocess.run(["gfortran", "-O0", "-ffp-contract=off", "-ffree-line-length-none", "-J", tmp, "-o", exe,
                        path], check=True)
        subprocess.run([exe], check=True, cwd=where)


def main():
    if not shutil.which("gfortran"):
        sys.exit("gfortran is needed")
    run(PROGRAM, HERE)
    run(ECHO_PROGRAM, HERE)
    run(SF_PROGRAM, os.path.join(HERE, "..", "..", "..", "library", "structure_factors", "golden"))


if __name__ == "__main__":
    main()
