#!/usr/bin/python3
"""Golden .int, .rej and listing tail of a small reduction, from gfortran.

The fixture (written by the test, layout 4, group P 21/c, WARN 0.18):
  1  ( 1 0 0) 100 10  10.00     2  (-1 0 0) 140 10  10.05
  3  ( 0 1 0)  50  5  12.00     4  ( 0 0 2)  30  3  14.00
  5  ( 2 0 0)  80  8  20.00     6  ( 1 1 0)  40  4  21.00
  7  ( 1-1 0)  60  4  21.10     (angles 2 = 2-theta / 2, angles 3 and 4 = 0)
merges by hand into (1 0 0) 120 +- 20 (spread 20 above the mean sigma 10),
(0 0 2) 30 +- 3, (2 0 0) 80 +- 8 and (1 1 0) 50 +- 10, dubious (|50-40|/50
= 0.2 > 0.18); (0 1 0) is absent (0k0, k odd). R-internal = 100 * 60 / 340,
R-weighted = 100 sqrt(500 / 17400), average sigma 41 / 4.

This script writes a Fortran program that prints those values with the
formats of the files, compiles it with gfortran and keeps its output as
golden.int, golden.rej and golden_tail.out beside it.

Run:  /usr/bin/python3 make_golden.py   (needs gfortran; the test reads the
files only).
"""
import os
import shutil
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

PROGRAM = r"""
program golden
  implicit none
  character(len=132) :: title
  character(len=22) :: blank22, dub
  integer :: u
  title = 'TITLE golden'
  blank22 = ' '
  dub = ' <- Dubious reflection'
  open(newunit=u, file='golden.int', status='replace')
  write(u,'(a)') title
  write(u,'(a)') '(3i4,2F14.4,i5,4f8.2)'
  write(u,'(f9.5,a)') 0.0, '   0   0'
  write(u,'(3i4,2f14.4,i5,4f8.2,a)') 1,0,0, 120.0, 20.0, 1, 10.0, 5.0, 0.0, 0.0, blank22
  write(u,'(3i4,2f14.4,i5,4f8.2,a)') 0,0,2, 30.0, 3.0, 1, 14.0, 7.0, 0.0, 0.0, blank22
  write(u,'(3i4,2f14.4,i5,4f8.2,a)') 2,0,0, 80.0, 8.0, 1, 20.0, 10.0, 0.0, 0.0, blank22
  write(u,'(3i4,2f14.4,i5,4f8.2,a)') 1,1,0, 50.0, 10.0, 1, 21.0, 10.5, 0.0, 0.0, dub
  close(u)
  open(newunit=u, file='golden.rej', status='replace')
  write(u,'(3i4,2f12.3,4f8.2,i12)') 0,1,0, 50.0, 5.0, 12.0, 6.0, 0.0, 0.0, 3
  close(u)
  open(newunit=u, file='golden_tail.out', status='replace')
  write(u,'(a)') '    DETAILED TREATMENT OF REFLECTIONS USING INDICES AS IN DATA COLLECTION'
  write(u,'(a)') '    ' // repeat('=', 69)
  write(u,'(a)') ''
  write(u,'(a)') '      No   h   k   l  NEqv   Ini   Fin     <Inten>       Sigma       Numor    2Theta'
  write(u,'(i8,3i4,a,2f12.3,i12,f10.4)') 1, 1,0,0, repeat(' ',18), 100.0, 10.0, 1, 10.0
  write(u,'(i8,3i4,a,2f12.3,i12,f10.4)') 2, -1,0,0, repeat(' ',18), 140.0, 10.0, 2, 10.05
  write(u,'(a,3i4,i4,2i7,2f12.3,a,/)') '   =>   ', 1,0,0, 2, 1, 2, 120.0, 20.0, blank22
  write(u,'(i8,3i4,a,2f12.3,i12,f10.4)') 4, 0,0,2, repeat(' ',18), 30.0, 3.0, 4, 14.0
  write(u,'(a,3i4,i4,2i7,2f12.3,a,/)') '   =>   ', 0,0,2, 1, 4, 4, 30.0, 3.0, blank22
  write(u,'(i8,3i4,a,2f12.3,i12,f10.4)') 5, 2,0,0, repeat(' ',18), 80.0, 8.0, 5, 20.0
  write(u,'(a,3i4,i4,2i7,2f12.3,a,/)') '   =>   ', 2,0,0, 1, 5, 5, 80.0, 8.0, blank22
  write(u,'(i8,3i4,a,2f12.3,i12,f10.4)') 6, 1,1,0, repeat(' ',18), 40.0, 4.0, 6, 21.0
  write(u,'(i8,3i4,a,2f12.3,i12,f10.4)') 7, 1,-1,0, repeat(' ',18), 60.0, 4.0, 7, 21.1
  write(u,'(a,3i4,i4,2i7,2f12.3,a,/)') '   =>   ', 1,1,0, 2, 6, 7, 50.0, 10.0, dub
  write(u,'(a)') ''
  write(u,'(a,i6)') ' => Number of reflections read               : ', 7
  write(u,'(a,i6)') ' => Number of valid independent   reflections: ', 4
  write(u,'(a,i6)') ' => Number of obs. with equival.  reflections: ', 4
  write(u,'(a,i6)') ' => Number of rejected (absences) reflections: ', 1
  write(u,'(a,f6.2)') ' => R-internal for equivalent reflections (%): ', 100.0 * 60.0 / 340.0
  write(u,'(a,f6.2)') ' => R-weighted for equivalent reflections (%): ', 100.0 * sqrt(500.0 / 17400.0)
  write(u,'(a,f6.2)') ' => Average sigma for equivalent reflections : ', 41.0 / 4.0
  close(u)
end program golden
"""


def main():
    gfortran = shutil.which("gfortran")
    if gfortran is None:
        raise SystemExit("gfortran is needed to make the golden files")
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "golden.f90")
        with open(src, "w") as f:
            f.write(PROGRAM)
        subprocess.run([gfortran, "-o", os.path.join(tmp, "golden"), src], check=True)
        subprocess.run([os.path.join(tmp, "golden")], cwd=tmp, check=True)
        for name in ("golden.int", "golden.rej", "golden_tail.out"):
            shutil.copy(os.path.join(tmp, name), os.path.join(HERE, name))


if __name__ == "__main__":
    main()
