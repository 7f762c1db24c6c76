#!/usr/bin/python3
"""Generate the golden of Valsum's bond distributions and polyhedra with gfortran.

The case (polyhedra.qzf): a cubic P 1 cell of 10 A holding a distorted
MgO6 octahedron and a distorted SiO4 tetrahedron far apart, DMAX 2.5 so
that every oxygen has one neighbour only. The Fortran program below finds
the neighbours of every atom within 2.5 A (one operator, no translation
needed in this cell), lists the distributions by ordered pair of chemical
symbols (sorted, grouped against the first distance of a group within
0.001), and for the two cations the polyhedron of their oxygens: the
volume as the sum of the tetrahedra from the central atom to the faces
(the eight faces of the octahedron, one from each pair of opposite
vertices; the tetrahedron itself), the centre of the least-squares sphere
through the vertices (normal equations of |x|^2 = 2 x.c + k), the mean
vertex, R, sigma, D and the indices, with the record layouts of the
listing. The line of the average distance (value and standard deviation
in the library's value(sigma) form) is masked by the test on both sides.

Run:  /usr/bin/python3 make_goldens.py   (needs gfortran; the tests read
the committed files only).
"""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

MG = (0.30, 0.30, 0.30)
SI = (0.70, 0.70, 0.70)
OCTA = [(2.05, 0.02, 0.0), (-2.12, 0.0, 0.03), (0.01, 2.08, 0.0), (0.0, -2.10, -0.02), (0.03, 0.0, 2.15),
        (0.0, 0.02, -2.02)]
TETRA = [(0.93, 0.95, 0.92), (-0.95, -0.91, 0.94), (-0.92, 0.96, -0.93), (0.94, -0.93, -0.96)]


def fixture():
    lines = ["Title  a distorted octahedron and a tetrahedron", "Cell  10.0 10.0 10.0 90 90 90", "Spgr  P 1",
             f"Atom Mg1 Mg+2 {MG[0]:.4f} {MG[1]:.4f} {MG[2]:.4f} 0.5",
             f"Atom Si1 Si+4 {SI[0]:.4f} {SI[1]:.4f} {SI[2]:.4f} 0.5"]
    n = 0
    for centre, offsets in ((MG, OCTA), (SI, TETRA)):
        for o in offsets:
            n += 1
            x = [centre[k] + o[k] / 10.0 for k in range(3)]
            lines.append(f"Atom O{n} O-2 {x[0]:.4f} {x[1]:.4f} {x[2]:.4f} 0.5")
    lines += ["DMAX 2.5 0", "VDIST"]
    return "\n".join(lines) + "\n"


PROGRAM = r"""
program goldens
  implicit none
  integer, parameter :: na = 12
  real, parameter :: a = 10.0, dmax = 2.5
  character(len=20) :: lab(na)
  character(len=2) :: sym(na), spc(3)
  real :: x(3, na), q(na), d(na, na), v(3, 12), c(3), bc(3), cc(3), dv(12), s(4, 4), rhs(4)
  real :: r, sig, dcen, vol, vi, e, lst(100)
  integer :: nb(na), nbr(na, na), i, j, k, n, m, ia, ib, ns, sp(na), u, nl, idx(100), t, faces(3, 8)
  open(newunit=u, file='polyhedra.qzf', status='old')
  read(u, *); read(u, *); read(u, *)
  do i = 1, na
    read(u, *) lab(i), lab(i), sym(i), x(:, i)
  end do
  close(u)
  do i = 1, na
    q(i) = merge(-1.0, 1.0, lab(i)(1:1) == 'O')
    sym(i) = merge('O ', sym(i)(1:2), lab(i)(1:1) == 'O')
  end do
  ! species in atom-list order, upper case
  ns = 0
  do i = 1, na
    do k = 1, ns
      if (spc(k) == upper(sym(i))) exit
    end do
    if (k > ns) then
      ns = ns + 1; spc(ns) = upper(sym(i))
    end if
    sp(i) = k
  end do
  nb = 0
  do i = 1, na
    do j = 1, na
      if (i == j) cycle
      d(i, j) = a*norm2(x(:, j) - x(:, i))
      if (d(i, j) <= dmax) then
        nb(i) = nb(i) + 1; nbr(nb(i), i) = j
      end if
    end do
  end do
  open(newunit=u, file='polyhedra_sections.txt', status='replace')
  write(u, '(a)') ''
  write(u, '(a)') '  ---------------------------------------------'
  write(u, '(a,f6.3,a)') '  {--- BONDS DISTRIBUTIONS (UP TO ', dmax, ' ) ---}'
  write(u, '(a)') '  ---------------------------------------------'
  do ia = 1, ns
    do ib = 1, ns
      nl = 0
      do i = 1, na
        if (sp(i) /= ia) cycle
        do k = 1, nb(i)
          if (sp(nbr(k, i)) == ib) then
            nl = nl + 1; lst(nl) = d(i, nbr(k, i))
          end if
        end do
      end do
      if (nl == 0) cycle
      call sort(lst, nl)
      write(u, '(a)') ''
      write(u, '(a,i4)') ' Bond type: '//spc(ia)//' - '//spc(ib)//'      Num: ', nl
      write(u, '(a)') '  Num. Bonds         Distance'
      k = 1
      do while (k <= nl)
        m = k + 1
        do while (m <= nl)
          if (lst(m) - lst(k) > 0.001) exit
          m = m + 1
        end do
        write(u, '(3x,i3,12x,f12.4)') m - k, lst(k)
        k = m
      end do
    end do
  end do
  write(u, '(a)') ''
  write(u, '(a)') '  -----------------------------------------------'
  write(u, '(a)') '  ---- Distortion for Coordination Polyhedra ----'
  write(u, '(a)') '  -----------------------------------------------'
  write(u, '(a)') ' '
  do i = 1, na
    if (nb(i) < 3) cycle
    cc = a*x(:, i)
    write(u, '(a,5x,3f10.4,5x,3f10.4)') ' Central Atom (Fract. & Cartesian Coord.): '//trim(lab(i)), x(:, i), cc
    write(u, '(a,i3)') ' Atoms around for which distances are calculated: ', nb(i)
    write(u, '(a)') ' Label         Fract. Coord.          Symm. Operator             Traslation' // &
      '                     Ext. Coord.               Cartesian Coord.           Distance'
    n = 0
    do k = 1, nb(i)
      j = nbr(k, i)
      if (q(j) == q(i)) cycle
      n = n + 1; v(:, n) = a*x(:, j)
      write(u, '(3x,a20,t10,3f8.4,t38,a,t57,3f9.4,t90,3f8.4,t119,3f8.4,t148,f10.4)') &
        lab(j), x(:, j), 'x,y,z', 0.0, 0.0, 0.0, x(:, j), v(:, n), d(i, j)
    end do
    write(u, '(a,i3)') ' Coordination number: ', n
    vol = 0.0
    if (n == 4) then
      vol = abs(det3(v(:, 2) - v(:, 1), v(:, 3) - v(:, 1), v(:, 4) - v(:, 1)))/6.0
    else if (n == 6) then
      ! vertices 1,2 along x, 3,4 along y, 5,6 along z
      t = 0
      do ia = 1, 2
        do ib = 3, 4
          do m = 5, 6
            t = t + 1; faces(:, t) = [ia, ib, m]
          end do
        end do
      end do
      do t = 1, 8
        vol = vol + abs(det3(v(:, faces(1, t)) - cc, v(:, faces(2, t)) - cc, v(:, faces(3, t)) - cc))/6.0
      end do
    end if
    write(u, '(a,f8.3)') ' Polyhedron volume: ', vol
    ! least-squares sphere: normal equations of [2x 2y 2z 1] (c, k) = |x|^2
    s = 0.0; rhs = 0.0
    do k = 1, n
      s = s + outer([2*v(:, k), 1.0], [2*v(:, k), 1.0])
      rhs = rhs + [2*v(:, k), 1.0]*sum(v(:, k)**2)
    end do
    call solve4(s, rhs)
    c = rhs(1:3)
    bc = sum(v(:, 1:n), dim=2)/n
    do k = 1, n
      dv(k) = norm2(v(:, k) - c)
    end do
    r = sum(dv(1:n))/n
    sig = sqrt(sum((dv(1:n) - r)**2)/(n - 1))
    dcen = norm2(c - cc)
    vi = merge(0.5132002, 1.3333334, n == 4)*r**3
    e = (r - dcen)/r
    write(u, '(a,3f10.4)') ' Centroid   coordinates: ', c/a
    write(u, '(a,3f10.4)') ' Baricenter coordinates: ', bc/a
    write(u, '(a)') ' Average distance from Centroid: (masked)'
    write(u, '(a,f10.3)') ' Distance of the central atom to Centroid: ', dcen
    write(u, '(a,f10.3)') ' Linear eccentricity: ', dcen/r
    write(u, '(a,f10.3)') ' Linear  asphericity: ', sig/r
    write(u, '(a,f10.3)') ' Linear   sphericity: ', 1.0 - sig/r
    write(u, '(a,f10.3)') ' Volume of  coordination Polyhedron: ', vol
    write(u, '(a,f10.3)') ' Volume of the idealized Polyhedron: ', vi
    write(u, '(a,f10.3)') ' Volume   discrepancy factor (v%)  : ', 100.0*(vi - vol)/vi
    write(u, '(a,f10.3)') ' Volume eccentricity: ', 1.0 - e**3
    write(u, '(a,f10.3)') ' Volume  asphericity: ', 3.0*sig/r
    write(u, '(a,f10.3)') ' Volume   sphericity: ', 1.0 - 3.0*sig/r
    write(u, '(a)') ' '
  end do
  close(u)
contains
  function upper(s) result(o)
    character(len=*), intent(in) :: s
    character(len=len(s)) :: o
    integer :: k
    o = s
    do k = 1, len(s)
      if (s(k:k) >= 'a' .and. s(k:k) <= 'z') o(k:k) = achar(iachar(s(k:k)) - 32)
    end do
  end function
  real function det3(p, q2, w)
    real, intent(in) :: p(3), q2(3), w(3)
    det3 = p(1)*(q2(2)*w(3) - q2(3)*w(2)) - p(2)*(q2(1)*w(3) - q2(3)*w(1)) + p(3)*(q2(1)*w(2) - q2(2)*w(1))
  end function
  function outer(p, w) result(o)
    real, intent(in) :: p(4), w(4)
    real :: o(4, 4)
    integer :: k
    do k = 1, 4
      o(:, k) = p*w(k)
    end do
  end function
  subroutine solve4(m, b)
    real, intent(inout) :: m(4, 4), b(4)
    integer :: k, l, p
    real :: f, row(4), tb
    do k = 1, 4
      p = maxloc(abs(m(k:4, k)), 1) + k - 1
      row = m(k, :); m(k, :) = m(p, :); m(p, :) = row
      tb = b(k); b(k) = b(p); b(p) = tb
      do l = k + 1, 4
        f = m(l, k)/m(k, k)
        m(l, :) = m(l, :) - f*m(k, :); b(l) = b(l) - f*b(k)
      end do
    end do
    do k = 4, 1, -1
      b(k) = (b(k) - sum(m(k, k + 1:4)*b(k + 1:4)))/m(k, k)
    end do
  end subroutine
  subroutine sort(w, n)
    real, intent(inout) :: w(:)
    integer, intent(in) :: n
    integer :: k, l
    real :: t
    do k = 2, n
      t = w(k); l = k - 1
      do while (l >= 1)
        if (w(l) <= t) exit
        w(l + 1) = w(l); l = l - 1
      end do
      w(l + 1) = t
    end do
  end subroutine
end program
"""


def main():
    gfortran = shutil.which("gfortran")
    if not gfortran:
        sys.exit("gfortran is needed")
    with open(os.path.join(HERE, "polyhedra.qzf"), "w") as f:
        f.write(fixture())
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "goldens.f90")
        with open(src, "w") as f:
            f.write(PROGRAM)
        subprocess.run([gfortran, "-O0", "-ffree-line-length-none", "-o", os.path.join(tmp, "goldens"), src],
                       check=True)
        shutil.copy(os.path.join(HERE, "polyhedra.qzf"), tmp)
        subprocess.run([os.path.join(tmp, "goldens")], cwd=tmp, check=True)
        shutil.copy(os.path.join(tmp, "polyhedra_sections.txt"), HERE)


if __name__ == "__main__":
    main()
