#!/usr/bin/python3
"""Generate the listing goldens of the scattering set-up with gfortran.

The Fortran program below writes, with the edit descriptors of the listing,
what the set-up writes to the output listing for four fixed scenarios (the
numbers are the rows of the built-in tables the scenarios reach):

  xray_ions.txt         X-ray pattern at Cu K-alpha: Na+1, Cl-1, a second
                        Na+1 (no line) and an SPHS object on Cl;
  electron.txt          electron pattern: O and an SPHE object on Fe;
  neutron_magnetic.txt  nuclear and magnetic neutron phase: MFE3, O and two
                        MPOL atoms (Fe3b reuses MFE3, V2 makes MV2);
  supplied.txt          the supplied factors of a neutron pattern (lengths),
                        an X-ray pattern (coefficients, one kind 2) and an
                        electron pattern (a table).

Run:  /usr/bin/python3 make_goldens.py   (needs gfortran; the tests read
the committed goldens only).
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
  call xray_ions()
  call electron()
  call neutron_magnetic()
  call supplied()
contains
  subroutine coeff_line(u, sym, a, z, fp, fpp)
    integer, intent(in) :: u
    character(len=4), intent(in) :: sym
    real, intent(in) :: a(9), z, fp, fpp
    real :: f
    f = a(1) + a(3) + a(5) + a(7) + a(9)
    write(u, "(1X,a,1X,13F9.4)") sym, a, f, z, fp, fpp
  end subroutine

  subroutine xray_ions()
    integer, parameter :: u = 10
    open(u, file="xray_ions.txt", status="replace")
    write(u, "(a,/)") " => Scattering coefficients from internal table"
    write(u, "(/,a,/)") " => X-ray scattering coeff. (A1, B1, A2,...C, f(0), Z, Dfp,Dfpp)"
    call coeff_line(u, "NA+1", [3.2565, 2.6671, 3.9362, 6.1153, 1.3998, 0.2001, 1.0032, 14.039, 0.404], &
                    11.0, 0.13, 0.124)
    call coeff_line(u, "CL-1", [18.2915, 0.0066, 7.2084, 1.1717, 6.5337, 19.5424, 2.3386, 60.4486, -16.378], &
                    17.0, 0.347, 0.702)
    write(u, "(1X,a,1X,a)") "SPHS", "  Form-factor of an user-supplied object"
    write(u, "(a)") " => X-ray chemical Species form-factor associated to the object:"
    call coeff_line(u, "CL  ", [11.4604, 0.0104, 7.1964, 1.1662, 6.2556, 18.5194, 1.6455, 47.7784, -9.5574], &
                    17.0, 0.347, 0.702)
    close(u)
  end subroutine

  subroutine electron()
    integer, parameter :: u = 11
    open(u, file="electron.txt", status="replace")
    write(u, "(a,/)") " => Scattering coefficients from internal table"
    write(u, "(/,a,/)") " => X-ray scattering coeff. (A1, B1, A2,...C, f(0), Z, Dfp,Dfpp)"
    write(u, "(a)") "    These coefficients are used together with the Mott-Bethe formula " // &
                    "{ fe(s) = 0.023934 * (Z-fx(s))/s^2 } "
    write(u, "(a)") "    for calculating Electron Diffraction Scattering Factors."
    write(u, "(a,/)") "    The coefficients {a(i), b(i)} below correspond to the calculation of " // &
                      "fx(s)= Sum{a(i)exp(-b(i)*s^2)}+c  "
    call coeff_line(u, "O   ", [3.0485, 13.2771, 2.2868, 5.7011, 1.5463, 0.3239, 0.867, 32.9089, 0.2508], &
                    8.0, 0.0, 0.0)
    write(u, "(1X,a,1X,a)") "SPHE", "  Form-factor of an user-supplied object"
    write(u, "(a)") " => X-ray chemical Species form-factor associated to the object:"
    call coeff_line(u, "FE  ", [11.7695, 4.7611, 7.3573, 0.3072, 3.5222, 15.3535, 2.3045, 76.8805, 1.0369], &
                    26.0, -1.179, 3.204)
    close(u)
  end subroutine

  subroutine neutron_magnetic()
    integer, parameter :: u = 12
    real :: j0fe(7), j0v(7), j2v(7), j4v(7)
    j0fe = [0.3972, 13.2442, 0.6295, 4.9034, -0.0314, 0.3496, 0.0044]
    j0v = [0.4085, 23.8526, 0.6091, 8.2456, -0.1676, 0.0415, 0.1496]
    j2v = [3.4386, 16.53, 1.9638, 6.141, 0.2997, 2.267, 0.0009]
    j4v = [-1.1729, 14.973, 0.9092, 7.613, 0.4105, 2.039, 0.0067]
    open(u, file="neutron_magnetic.txt", status="replace")
    write(u, "(a,/)") " => Scattering coefficients from internal table"
    write(u, "(a,/)") " => Scattering lengths:"
    write(u, "(1X,a,1X,F8.4)") "FE  ", 0.945
    write(u, "(1X,a,1X,F8.4)") "O   ", 0.5803
    write(u, "(1X,a,3X,a,1X,a)") "Fe3b  ", "MPOL", "  User-supplied Refinable Magnetic Form-factor  "
    write(u, "(a,a,1X,F9.4)") " => Associated Fermi length: ", "FE  ", 0.945
    write(u, "(1X,a,3X,a,1X,a)") "V2    ", "MPOL", "  User-supplied Refinable Magnetic Form-factor  "
    write(u, "(a,a,1X,F9.4)") " => Associated Fermi length: ", "V   ", -0.0382
    write(u, "(/,a,/)") " => Magnetic form-factor coeff. (A,a,B,b,C,c,D)"
    write(u, "(1X,a,1X,7F9.4)") "MFE3", j0fe
    write(u, "(a)") " => Spin component of the magnetic moment <j0> :"
    write(u, "(1X,a,1X,11F9.4)") "MFE3", j0fe
    write(u, "(1X,a,1X,a)") "MPOL", "  Magnetic Form-factor of an user-supplied object"
    write(u, "(1X,a,1X,a,7F9.4)") "MV2 ", "<j0>: ", j0v
    write(u, "(1X,a,1X,a,7F9.4)") "MV2 ", "<j2>: ", j2v
    write(u, "(1X,a,1X,a,7F9.4)") "MV2 ", "<j4>: ", j4v
    close(u)
  end subroutine

  subroutine supplied()
    integer, parameter :: u = 13
    real :: fe3(9), ni2(9)
    fe3 = [11.0, 4.5, 7.5, 0.3, 3.1, 20.0, 1.0, 70.0, 1.4]
    ni2 = [11.4166, 3.6766, 7.4005, 0.2449, 5.3442, 8.873, 0.9773, 22.1626, 0.8614]
    open(u, file="supplied.txt", status="replace")
    ! Pattern 1: neutrons, two lengths.
    write(u, "(a)") " => Scattering lengths (real & imaginary parts) ==>"
    write(u, "(a,a,1X,2F10.6)") "    For ", "Fe  ", 0.945, 0.0
    write(u, "(a,a,1X,2F10.6)") "    For ", "Ni  ", 1.03, 0.0
    ! Pattern 2: X-rays, one species given, one from the table.
    write(u, "(a)") " => Scattering factors ==>"
    write(u, "(' -> For ',a,' Dfp=',F10.6,' Dfpp=',F10.6,/,'    Coefficients: ',9F10.6)") &
      "fe+3", 0.1, 0.2, fe3, "ni+2", 0.3, 0.4, ni2
    ! Pattern 3: electrons, a table.
    write(u, "(a)") " => Scattering factors ==>"
    write(u, "(/,a,/)") "     *(Tables for Linear Interpolation)*"
    write(u, "(' => For ',a,' Dfp=',F10.6,' Dfpp=',F10.6,/,' =>  R*=1000/d       F(R*)   ',/)") "sp1 ", 0.5, 0.25
    write(u, "(2(4X,F10.5))") 10.0, 5.0
    write(u, "(2(4X,F10.5))") 20.0, 3.0
    write(u, "(a)") " "
    close(u)
  end subroutine
end program goldens
"""


def main():
    gfortran = shutil.which("gfortran")
    if not gfortran:
        sys.exit("make_goldens.py needs gfortran")
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "goldens.f90")
        exe = os.path.join(tmp, "goldens")
        with open(src, "w") as f:
            f.write(PROGRAM)
        subprocess.run([gfortran, "-ffree-line-length-none", "-o", exe, src], check=True)
        subprocess.run([exe], cwd=HERE, check=True)


if __name__ == "__main__":
    main()
