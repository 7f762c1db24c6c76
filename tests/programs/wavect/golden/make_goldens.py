#!/usr/bin/python3
"""Generate the Wavect listing goldens with gfortran.

For each case below this script writes the input file (<name>.sat) and a
Fortran program that converts its positions, runs the search over the
special vectors and the grid and writes the listing (<name>.kup) with the
record layouts of the listing, in single precision, written from the
description of the reader, the search and the listing alone. The CPU-time
block at the end of a listing is not part of a golden (the test compares
everything before it, then the block's form).

  cw_short.sat   2theta list in descending order, constant wavelength,
                 orthorhombic P, k = (1/2, 0, 0) with errors, short output,
                 a 5 x 1 x 5 grid;
  tof_long.sat   time-of-flight list in ascending order, tetragonal P, k = (0, 0, 0.137) with
                 its second harmonic, long output, 5 solutions kept, a grid
                 of 41 points along c*.

Run:  /usr/bin/python3 make_goldens.py   (needs gfortran; the tests read
the committed files only).
"""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

CASES = [
    dict(name="cw_short", title="ORTHORHOMBIC P, K = (1/2 0 0), 2THETA", lattice=1, spgr="P 2 2 2", mode=2, nsol=10,
         comm=False, cw=True, lam=1.5406, dtt1=0.0, tol=0.05, cell=[5.1, 6.3, 7.7, 90.0, 90.0, 90.0], harm=0,
         kind=1, krange=[0.0, 1.0, 0.0, 0.0, 0.0, 1.0], kdiv=[4, 1, 4],
         values=[36.0599, 32.1009, 29.8372, 28.5216, 26.1872, 20.1718, 16.5286, 14.4015, 8.6630]),
    dict(name="tof_long", title="TETRAGONAL P, K = (0 0 0.137) AND ITS HARMONIC, TOF", lattice=1, spgr="P 4 2 2",
         mode=1, nsol=5, comm=False, cw=False, lam=1.0, dtt1=6000.0, tol=20.0, cell=[4.2, 4.2, 6.1, 90.0, 90.0, 90.0],
         harm=2, kind=5, krange=[0.0, 0.0, 0.0, 0.0, 0.117, 0.157], kdiv=[1, 1, 40],
         values=[19844.63, 21203.96, 21665.72, 22540.81, 24763.52, 25090.59, 28728.08, 32188.60, 42411.58, 50415.38]),
]


def sat_text(c):
    lines = ["TITLE " + c["title"], "SPGR " + c["spgr"], "CELL " + " ".join("%g" % x for x in c["cell"])]
    lines.append({1: "LONG-OUTPUT", 2: "SHORT-OUTPUT", 3: "NO-OUTPUT"}[c["mode"]])
    lines.append("NSOL %d" % c["nsol"])
    if c["harm"]:
        lines.append("HARMONIC %d" % c["harm"])
    lines.append("K_RANGE " + " ".join("%g" % x for x in c["krange"]))
    lines.append("K_DIV " + " ".join("%d" % x for x in c["kdiv"]))
    lines.append(("CWTOL %g %g" % (c["lam"], c["tol"])) if c["cw"] else ("TOFTOL %g %g" % (c["dtt1"], c["tol"])))
    key = {1: "2THETA_LIST", 5: "TOF_LIST"}[c["kind"]]
    lines.append("%s %d" % (key, len(c["values"])))
    lines += ["%.10g" % v for v in c["values"]]
    return "\n".join(lines) + "\n"


def flist(xs):
    return ", ".join("%.6f" % x for x in xs)


def case_call(c):
    return """  call run_case("%s.kup", "%s", %d, %d, %d, %s, %s, %.6f, %.6f, %.6f, [%s], %d, %d, %d, [%s], [%s], [%s])""" % (
        c["name"], c["title"], c["lattice"], c["mode"], c["nsol"], ".true." if c["comm"] else ".false.",
        ".true." if c["cw"] else ".false.", c["lam"], c["dtt1"], c["tol"], flist(c["cell"]), c["harm"], c["kind"],
        len(c["values"]), flist(c["values"]), flist(c["krange"]), ", ".join("%d" % x for x in c["kdiv"]))


PROGRAM = r"""
module wv
  implicit none
  real, parameter :: to_rad = 0.0174532925
  integer :: n, nsol, nacc, ncand(80), cand(24, 80), nsav(80), csav(24, 80)
  real :: s(80), ts(80), scal(50000), ssav(50000), bk(3, 6000), br(6000), best_r, r, k(3)
  real :: special(3, 90)
  data special / 0.,0.,0., .5,0.,0., 0.,.5,0., 0.,0.,.5, .5,.5,0., .5,0.,.5, 0.,.5,.5, .5,.5,.5, &
    .25,0.,0., 0.,.25,0., 0.,0.,.25, .25,.25,0., .25,0.,.25, 0.,.25,.25, .25,.25,.25, &
    .5,.25,.25, .25,.5,.25, .25,.25,.5, .5,.5,.25, .25,.5,.5, .5,.25,.5, .5,0.,.25, 0.,.5,.25, .5,.25,0., &
    0.,.25,.5, .25,0.,.5, .25,.5,0., &
    1.5,0.,0., 0.,1.5,0., 0.,0.,1.5, 1.,0.,0., 0.,1.,0., 0.,0.,1., &
    .33333,0.,0., 0.,.33333,0., 0.,0.,.33333, .33333,.33333,0., .33333,0.,.33333, 0.,.33333,.33333, &
    .33333,.33333,.33333, &
    .33333,.66667,0., .66667,.33333,0., .66667,.66667,0., .66667,0.,.66667, 0.,.66667,.66667, &
    .66667,.33333,.66667, .66667,.66667,.33333, .33333,.66667,.66667, &
    .125,0.,0., 0.,.125,0., 0.,0.,.125, .125,.125,0., .125,0.,.125, 0.,.125,.125, .125,.125,.125, &
    .125,.25,0., .125,0.,.25, 0.,.125,.25, .25,.125,0., .25,0.,.125, 0.,.25,.125, .25,.25,.125, &
    .25,.125,.25, .125,.25,.25, .125,.25,.125, .125,.125,.25, &
    0.,.5,.125, .5,0.,.125, .5,.125,0., 0.,.125,.5, .125,0.,.5, .125,.5,0., .125,.5,.5, .5,.125,.5, &
    .5,.5,.125, .5,.125,.125, .125,.5,.125, .125,.125,.5, &
    .33333,.5,0., .33333,0.,.5, 0.,.33333,.5, .5,.33333,0., .5,0.,.33333, 0.,.5,.33333, .5,.33333,.5, &
    .5,.5,.33333, .33333,.5,.5, .33333,.5,.33333, .33333,.33333,.5, .5,.33333,.33333 /
contains
  real function pos(g, x1, x2, x3)
    real, intent(in) :: g(6), x1, x2, x3
    pos = sqrt(g(1)*x1*x1 + g(2)*x2*x2 + g(3)*x3*x3 + 2.0*g(4)*x1*x2 + 2.0*g(5)*x1*x3 + 2.0*g(6)*x2*x3)
  end function

  subroutine run_case(fname, title_in, lat, mode, nsol_in, comm, cw, lam, dtt1, tol, cel, harm, kind, n_in, vin, kr, kd)
    character(len=*), intent(in) :: fname, title_in
    integer, intent(in) :: lat, mode, nsol_in, harm, kind, n_in, kd(3)
    logical, intent(in) :: comm, cw
    real, intent(in) :: lam, dtt1, tol, cel(6), vin(n_in), kr(6)
    character(len=132) :: title
    real :: v(n_in), shown(n_in), er, lim, g(6), ca, cb, cg, sa, sb, sg, d, smax, ext(3), dk(3), pct, m
    integer :: par(3, 50000), bnd(3), np, i, j, l, h, kk, e, ncal
    integer :: nsolu, iprob, steps(3), ntot, ipt, iprog, p, jj, ih(3), ord
    real :: rprob, tth, tof
    logical :: ok
    integer, parameter :: u = 2
    title = title_in
    n = n_in
    nsol = nsol_in
    open(u, file=fname, status="replace")
    v = vin
    if ((kind <= 3 .and. v(1) > v(n)) .or. (kind > 3 .and. v(1) < v(n))) v = v(n:1:-1)
    do i = 1, n
      if (kind == 1) then
        s(i) = 2.0*sin(v(i)/2.0*to_rad)/lam
        shown(i) = v(i)
        ts(i) = cos(v(i)/2.0*to_rad)*tol*to_rad/lam
      else
        s(i) = dtt1/v(i)
        shown(i) = v(i)
        ts(i) = tol*dtt1/(v(i)*v(i))
      end if
    end do
    er = 0.0
    do i = 1, n
      er = er + ts(i)/s(i)
    end do
    er = 100.0*er
    lim = 2.0*er
    ! Block A
    write(u, "(a)") "", "", "   *********************************************", &
                    "   *            PROGRAM WAVECT                 *", &
                    "   *********************************************", &
                    "     Tessaro suite: propagation vectors from satellite positions", ""
    write(u, "(a,a)") " => Title: ", title
    write(u, "(a,i5)") " => NO. of observations:", n
    if (cw) write(u, "(a,f8.4)") " => Angular tolerance (degrees 2theta):", tol
    if (.not. cw) write(u, "(a,f12.4)") " => TOF tolerance (micro-seconds):", tol
    write(u, "(a)") " => Cell parameters"
    write(u, "(a,f10.4,a,f10.4,a,f10.4)") "              a=", cel(1), "    b=", cel(2), "      c=", cel(3)
    write(u, "(a,f10.4,a,f10.4,a,f10.4)") "          alpha=", cel(4), " beta=", cel(5), "  gamma=", cel(6)
    if (cw) write(u, "(a,f8.5)") "     Wavelength=", lam
    if (.not. cw) write(u, "(a,f12.3)") "     TOF = dtt1 * d,  dtt1=", dtt1
    write(u, "(/,a,i2)") " => Number of solutions to be retained: ", nsol
    write(u, "(a)") " => Input superstructure reflections:"
    if (cw) then
      write(u, "(/,a)") "     2*Theta      Dstar      Error(Dstar)"
      do i = 1, n
        write(u, "(5x,f7.3,4x,f7.4,4x,f7.4,i5)") shown(i), s(i), ts(i), i
      end do
    else
      write(u, "(/,a)") "             TOF       Dstar      Error(Dstar)"
      do i = 1, n
        write(u, "(5x,f12.3,4x,f7.4,4x,f7.4,i5)") shown(i), s(i), ts(i), i
      end do
    end if
    write(u, "(/,a)") " => The R_factor used below is defined as:"
    write(u, "(a,a)") "    R_factor= Sum[abs{Sobs-Scal(closest)}/Sobs]", "    S=2sin(Theta)/Lambda=1/d"
    write(u, "(a,i3,a)") "    (where the sum is extended to", n, " terms)"
    write(u, "(a,f10.4)") " => The expected maximum R-factor for a solution is: ", er
    write(u, "(/,a,i2,a,i2)") " => Lattice = ", lat, " => Harmonic index = ", harm
    write(u, "(a)") " => Primitive lattice"
    if (.not. comm) then
      write(u, "(/,a)") " => Propagation vector to be searched between:"
      write(u, "(a,2f8.4,a)") "     (Kxmin, Kxmax) =  (", kr(1), kr(2), ")"
      write(u, "(a,2f8.4,a)") "     (Kymin, Kymax) =  (", kr(3), kr(4), ")"
      write(u, "(a,2f8.4,a,/)") "     (Kzmin, Kzmax) =  (", kr(5), kr(6), ")"
    end if
    write(u, "(/,a,/)") " => Writing partial results ..."
    ! Block B: metric, bounds (a S_max plus the largest |k| component tested), parents
    ca = cos(cel(4)*to_rad); cb = cos(cel(5)*to_rad); cg = cos(cel(6)*to_rad)
    sa = sin(cel(4)*to_rad); sb = sin(cel(5)*to_rad); sg = sin(cel(6)*to_rad)
    d = 1.0 - ca*ca - cb*cb - cg*cg + 2.0*ca*cb*cg
    g = [sa*sa/(cel(1)*cel(1)*d), sb*sb/(cel(2)*cel(2)*d), sg*sg/(cel(3)*cel(3)*d), &
         (ca*cb - cg)/(cel(1)*cel(2)*d), (ca*cg - cb)/(cel(1)*cel(3)*d), (cb*cg - ca)/(cel(2)*cel(3)*d)]
    smax = s(n)
    ext = 0.0
    do e = 1, 90
      if (lat == 1 .and. any(special(:, e) > 0.51)) cycle
      do j = 1, 3
        ext(j) = max(ext(j), abs(special(j, e)))
      end do
    end do
    if (.not. comm) then
      do j = 1, 3
        ext(j) = max(ext(j), abs(kr(2*j - 1)), abs(kr(2*j)))
      end do
    end if
    if (harm /= 0) ext = ext*real(abs(harm))
    do j = 1, 3
      bnd(j) = int(cel(j)*smax + ext(j))
    end do
    write(u, "(/,a,3i3)") " => Calculated H,K,L(MAX) =", bnd
    np = 0
    do h = -bnd(1), bnd(1)
      do kk = -bnd(2), bnd(2)
        do l = -bnd(3), bnd(3)
          np = np + 1
          par(:, np) = [h, kk, l]
        end do
      end do
    end do
    write(u, "(a,i8)") " => Total number of generated parent reflections: ", np
    bk = 0.0; br = 30.0; best_r = 30.0; ncand = 0; cand = 0; csav = 0
    nsolu = 0; nacc = 0; iprob = 0; rprob = 0.0; nsav = 0
    do j = 1, 3
      steps(j) = kd(j)
      if (kr(2*j) - kr(2*j - 1) < 1.0e-6) steps(j) = 0
    end do
    ntot = (steps(1) + 1)*(steps(2) + 1)*(steps(3) + 1)
    do e = 1, 90
      if (lat == 1 .and. any(special(:, e) > 0.51)) cycle
      k = special(:, e)
      do j = 1, np
        scal(j) = pos(g, real(par(1, j)) - 1.0*k(1), real(par(2, j)) - 1.0*k(2), real(par(3, j)) - 1.0*k(3))
      end do
      call index_all(np, ok)
      if (.not. ok) cycle
      call rfac(r)
      nsolu = nsolu + 1
      if (r <= lim) then
        write(u, "(a,i8,a,3f7.4,a,f8.4)") "     Solution: ", nsolu, "   k =(", k, ")    R-Factor: ", r
        nacc = nacc + 1
        if (r <= best_r) then
          iprob = e; rprob = r
        end if
        if (best_r <= r) then
          call at_position()
        else
          call make_best(np)
        end if
      end if
    end do
    if (nsolu > 0) then
      write(u, "(a)") " => Special k-vector solutions found! "
      write(u, "(a)") "    Try these solutions before others with better R-factors!"
    end if
    write(u, "(/,a,i12)") " =>  Total number of points in the grid :", ntot
    write(u, "(/,5x,a,i5,a,i9,a,2f8.4,a)") "I from", 0, " to", steps(1), "  for (Kxmin, Kxmax) = (", kr(1), kr(2), ")"
    write(u, "(5x,a,i5,a,i9,a,2f8.4,a)") "J from", 0, " to", steps(2), "  for (Kymin, Kymax) = (", kr(3), kr(4), ")"
    write(u, "(5x,a,i5,a,i9,a,2f8.4,a,/)") "K from", 0, " to", steps(3), "  for (Kzmin, Kzmax) = (", kr(5), kr(6), ")"
    ncal = np
    if (harm /= 0) ncal = 2*np
    m = real(harm)
    dk = [kr(2) - kr(1), kr(4) - kr(3), kr(6) - kr(5)]
    ipt = 0; iprog = 0
    do i = 0, steps(1)
      do j = 0, steps(2)
        do l = 0, steps(3)
          ipt = ipt + 1
          k = [real(i)*dk(1)/real(kd(1)) + kr(1), real(j)*dk(2)/real(kd(2)) + kr(3), real(l)*dk(3)/real(kd(3)) + kr(5)]
          do jj = 1, np
            scal(jj) = pos(g, real(par(1, jj)) - 1.0*k(1), real(par(2, jj)) - 1.0*k(2), real(par(3, jj)) - 1.0*k(3))
            if (harm /= 0) scal(np + jj) = pos(g, real(par(1, jj)) - m*k(1), real(par(2, jj)) - m*k(2), &
                                               real(par(3, jj)) - m*k(3))
          end do
          call index_all(ncal, ok)
          if (.not. ok) cycle
          call rfac(r)
          iprog = iprog + 1
          nsolu = nsolu + 1
          pct = real(ipt)*100.0/real(ntot)
          if (mode == 1) then
            if (r <= lim) then
              write(u, "(a,i8,a,3f7.4,a,f8.4)") "  Solution: ", nsolu, "   k =(", k, ")    R-Factor: ", r
              call grid_insert(ncal)
            end if
          else if (mode == 2) then
            if (iprog == 100) then
              iprog = 0
              if (r <= lim) call grid_insert(ncal)
            else if (r <= lim) then
              if (iprog == 99) write(u, "(a,i8,a,3f7.4,a,f8.4)") "  Solution: ", nsolu, "   k =(", k, ")    R-Factor: ", r
              call grid_insert(ncal)
            end if
          else
            if (r <= lim) call grid_insert(ncal)
          end if
        end do
      end do
    end do
    ! Block C
    if (nacc == 0 .or. nsav(1) == 0) then
      write(u, "(a,f12.4)") " => No solution found within the given tolerance: Error <", tol
      close(u)
      return
    end if
    write(u, "(/,a,i2,a,i2,a)") " => List of the best ", nsol, " solutions for ", n, " satellites"
    write(u, "(/,a)") "       Kx          Ky          Kz         R-factor "
    do p = 1, nsol
      if (br(p) > 29.0) exit
      write(u, "(3f12.6,f14.6)") bk(:, p), br(p)
    end do
    if (iprob > 0) then
      write(u, "(/,a,3f8.4,a)") " => A probable solution is the special kvector ks =(", special(:, iprob), ")"
      write(u, "(a,f12.4,/)") " => The corresponding R-factor is: ", rprob
    end if
    write(u, "(/,a,/)") " => List of satellites (hkl)+(Kx,Ky,Kz) for the best solution:"
    write(u, "(4x,a,f7.4,4x,a,f7.4,4x,a,f7.4,/)") "       Kx=", bk(1, 1), "Ky=", bk(2, 1), "Kz=", bk(3, 1)
    if (cw) then
      write(u, "(a)") "     H  K  L   n     D*(cal)     D*(obs)    2Th(cal)    2Th(obs)  2Th(obs-cal) "
      write(u, "(a)") "     " // repeat("-", 73) // " "
    else
      write(u, "(a)") "     H  K  L   n      D*(cal)     D*(obs)     TOF(cal)      TOF(obs)  TOF(obs-cal) "
      write(u, "(a)") "     " // repeat("-", 77) // " "
    end if
    do i = 1, n
      jj = csav(nsav(i), i)
      if (jj <= np) then
        ih = par(:, jj); ord = 1
      else
        ih = par(:, jj - np); ord = harm
      end if
      if (cw) then
        tth = asin(lam*ssav(jj)/2.0)*114.59156
        write(u, "(3x,3i3,i4,5(4x,f8.4))") ih, ord, ssav(jj), s(i), tth, shown(i), shown(i) - tth
      else
        tof = dtt1/ssav(jj)
        write(u, "(3x,3i3,i4,2(4x,f8.4),3(2x,f12.3))") ih, ord, ssav(jj), s(i), tof, shown(i), shown(i) - tof
      end if
    end do
    write(u, "(/,a,f8.4,a)") " =>  Best R-factor:", best_r, " %  for propagation vector: "
    write(u, "(a,3f8.4,a)") "                                   k  = (", bk(:, 1), ") "
    if (harm /= 0) write(u, "(a,i2,a,3f8.4,a)") "     and its harmonic of order ", harm, ", kn = (", &
                                                 real(harm)*bk(:, 1), ") "
    close(u)
  end subroutine
    subroutine index_all(nc, ok)
      integer, intent(in) :: nc
      logical, intent(out) :: ok
      integer :: ii, jc
      ok = .false.
      do ii = 1, n
        ncand(ii) = 0
        if (nc < 1) return
        do jc = 1, nc
          if (abs(scal(jc) - s(ii)) <= ts(ii)) then
            ncand(ii) = ncand(ii) + 1
            cand(ncand(ii), ii) = jc
            if (ncand(ii) == 24) exit
          end if
        end do
        if (ncand(ii) == 0) return
      end do
      ok = .true.
    end subroutine
    subroutine rfac(rr)
      real, intent(out) :: rr
      integer :: ii, c
      real :: b
      rr = 0.0
      do ii = 1, n
        b = 1.0e30
        do c = 1, ncand(ii)
          b = min(b, abs(s(ii) - scal(cand(c, ii)))/s(ii))
        end do
        rr = rr + b
      end do
      rr = 100.0*rr
    end subroutine
    subroutine at_position()
      integer :: p, q
      do p = 2, nsol
        if (r < br(p)) then
          do q = nsol, p + 1, -1
            bk(:, q) = bk(:, q - 1); br(q) = br(q - 1)
          end do
          bk(:, p) = k; br(p) = r
          return
        end if
      end do
    end subroutine
    subroutine make_best(nc)
      integer, intent(in) :: nc
      integer :: q
      best_r = r
      do q = nsol, 2, -1
        bk(:, q) = bk(:, q - 1); br(q) = br(q - 1)
      end do
      bk(:, 1) = k; br(1) = r
      nsav = ncand; csav = cand; ssav(1:nc) = scal(1:nc)
    end subroutine
    subroutine grid_insert(nc)
      integer, intent(in) :: nc
      nacc = nacc + 1
      if (best_r < r) then
        call at_position()
      else
        call make_best(nc)
      end if
    end subroutine
end module

program goldens
  use wv
  implicit none
CALLS
end program
"""


def main():
    if not shutil.which("gfortran"):
        sys.exit("gfortran is needed")
    for c in CASES:
        assert c["lattice"] == 1 and c["kind"] in (1, 5)
        with open(os.path.join(HERE, c["name"] + ".sat"), "w") as f:
            f.write(sat_text(c))
    src = PROGRAM.replace("CALLS", "\n".join(case_call(c) for c in CASES))
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "goldens.f90")
        with open(path, "w") as f:
            f.write(src)
        exe = os.path.join(tmp, "goldens")
        subprocess.run(["gfortran", "-O0", "-ffp-contract=off", "-ffree-line-length-none", "-J", tmp, "-o", exe, path],
                       check=True)
        subprocess.run([exe], check=True, cwd=HERE)


if __name__ == "__main__":
    main()
