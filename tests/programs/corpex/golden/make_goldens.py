#!/usr/bin/python3
"""Generate the golden of Corpex's rigid-body blocks with gfortran.

The case (water.qzf): a water molecule in Cartesian coordinates, placed by
XYZ_FRAME P1 = (0.5, 0, 0), P2 = (0, 0.5, 0), P3 = (0, 0, 0) in a cubic cell
of 10 A. The Fortran program below builds the frame from the three points
(z along P1 - P3, x in the plane of P2, y = z x x), its angles
(theta = acos E33, phi = atan2(E23, E13), chi = atan2(E32, -E31)), the
fractional coordinates E xc / a + P3, the spherical coordinates r, theta,
phi and the Z-matrix over the input's connectivity, and writes the three
blocks with the record layouts of the block file (water_blocks.txt: the
file from the first block title to its end).

Run:  /usr/bin/python3 make_goldens.py   (needs gfortran; the tests read
the committed files only).
"""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

QZF = """TITLE water in a cubic cell
CELL 10 10 10 90 90 90
SPACEG P 1
MOLE 3 water C
O1 O 0.0 0.0 0.0 0 0 0 1.0 1.0
H1 H 0.96 0.0 0.0 1 0 0 1.5 1.0
H2 H -0.24 0.93 0.0 1 2 0 1.5 1.0
XYZ_FRAME 0.5 0 0  0 0.5 0  0 0 0
"""

PROGRAM = r"""
program goldens
  implicit none
  real, parameter :: a = 10.0, rad = 57.29577951
  real :: xc(3, 3), fr(3, 3), sph(3, 3), zm(3, 3), e(3, 3), p1(3), p2(3), p3(3), z(3), w(3), x(3), y(3)
  real :: b(3), occ(3), th, ph, ch, r, v1(3), v2(3)
  character(len=4) :: lab(3), sym(3)
  integer :: conn(3, 3), j, u
  xc(:, 1) = [0.0, 0.0, 0.0]; xc(:, 2) = [0.96, 0.0, 0.0]; xc(:, 3) = [-0.24, 0.93, 0.0]
  conn(:, 1) = [0, 0, 0]; conn(:, 2) = [1, 0, 0]; conn(:, 3) = [1, 2, 0]
  b = [1.0, 1.5, 1.5]; occ = 1.0
  lab = ["O1  ", "H1  ", "H2  "]; sym = ["O   ", "H   ", "H   "]
  p1 = [0.5, 0.0, 0.0]; p2 = [0.0, 0.5, 0.0]; p3 = [0.0, 0.0, 0.0]
  z = a*(p1 - p3); z = z/norm2(z)
  w = a*(p2 - p3); w = w/norm2(w)
  y = cross(z, w); y = y/norm2(y)
  x = cross(y, z)
  e(:, 1) = x; e(:, 2) = y; e(:, 3) = z
  th = acos(e(3, 3))*rad; ph = atan2(e(2, 3), e(1, 3))*rad; ch = atan2(e(3, 2), -e(3, 1))*rad
  do j = 1, 3
    fr(:, j) = matmul(e, xc(:, j))/a + p3
    r = norm2(xc(:, j))
    if (r > 0.0) then
      sph(:, j) = [r, acos(xc(3, j)/r)*rad, atan2(xc(2, j), xc(1, j))*rad]
    else
      sph(:, j) = 0.0
    end if
    zm(:, j) = 0.0
    if (conn(1, j) > 0) zm(1, j) = norm2(xc(:, j) - xc(:, conn(1, j)))
    if (conn(2, j) > 0) then
      v1 = xc(:, j) - xc(:, conn(1, j)); v2 = xc(:, conn(2, j)) - xc(:, conn(1, j))
      zm(2, j) = acos(dot_product(v1, v2)/(norm2(v1)*norm2(v2)))*rad
    end if
  end do
  u = 10
  open(u, file="water_blocks.txt", status="replace")
  call block(" => Spherical internal coordinates r,the,phi", sph, 1.0, 0)
  call block(" => Cartesian internal coordinates xc,yc,zc", xc, 1.0, 1)
  call block(" => Z-matrix type: distance - bond angle - torsion angle", zm, 4.0, 3)
  close(u)
contains
  function cross(p, q)
    real, intent(in) :: p(3), q(3)
    real :: cross(3)
    cross = [p(2)*q(3) - p(3)*q(2), p(3)*q(1) - p(1)*q(3), p(1)*q(2) - p(2)*q(1)]
  end function
  subroutine block(title, c, p6, kind)
    character(len=*), intent(in) :: title
    real, intent(in) :: c(3, 3), p6
    integer, intent(in) :: kind
    integer :: k
    write(u, "(/,a,/)") title
    write(u, "(a)") "!Atom Typ       x        y        z         B      Occ       P6     THETA     PHI  Spc"
    if (kind == 3) then
      write(u, "(a)") "!   dist   Bond-ang  Torsion-ang  X0       Y0       Z0      CHI    Connectiv DEG  KIND"
    else
      write(u, "(a)") "!  r/xc/rho the/yc/phi phi/zc/z   X0       Y0       Z0      CHI    P16:SAT   DEG  KIND"
    end if
    write(u, "(a4,1x,a4,2x,6f9.5,2f9.3,i3)") lab(1), sym(1), fr(:, 1), b(1), occ(1), p6, th, ph, 0
    write(u, "(11x,8f9.2)") (0.0, k = 1, 8)
    write(u, "(2x,f9.5,2f9.3,3f9.5,2f9.3,2i6)") c(:, 1), p3, ch, 0.0, 1, kind
    write(u, "(2x,7f9.2)") (0.0, k = 1, 7)
    do k = 2, 3
      if (kind == 3) then
        write(u, "(a4,1x,a4,2x,5f9.5,8x,3i4,7x,i3)") lab(k), sym(k), fr(:, k), b(k), occ(k), conn(:, k), 0
      else
        write(u, "(a4,1x,a4,2x,5f9.5,20x,a7,i3)") lab(k), sym(k), fr(:, k), b(k), occ(k), " 0 0 0 ", 0
      end if
      write(u, "(11x,5f9.2)") 0.0, 0.0, 0.0, 0.0, 0.0
      write(u, "(2x,f9.5,2f9.3)") c(:, k)
      write(u, "(2x,3f9.2)") 0.0, 0.0, 0.0
    end do
  end subroutine
end program
"""


def main():
    if not shutil.which("gfortran"):
        sys.exit("gfortran is needed")
    with open(os.path.join(HERE, "water.qzf"), "w") as f:
        f.write(QZF)
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "goldens.f90")
        with open(path, "w") as f:
            f.write(PROGRAM)
        exe = os.path.join(tmp, "goldens")
        subprocess.run(["gfortran", "-O0", "-ffp-contract=off", "-ffree-line-length-none", "-J", tmp, "-o", exe,
                        path], check=True)
        subprocess.run([exe], check=True, cwd=HERE)


if __name__ == "__main__":
    main()
