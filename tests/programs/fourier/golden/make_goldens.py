#!/usr/bin/python3
"""Generate the goldens of fourier's peaks file and FFT section with gfortran.

The Fortran program below writes, with the record layouts of the listing:
- peaks.txt: the peaks file of four peaks (the count line, the header with
  its columns, one line per peak: the label right-aligned in 11 columns and
  five reals in fields of 10 with 4 decimals), one of them too large for
  its field;
- fft.txt: the FFT Information lines of a Fo map on 64 x 64 x 128 with
  5,000 reflections, the index ranges, F000 and scale, and the statistics.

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
  real :: p(5, 4)
  integer :: k, u
  character(len=10) :: num
  p(:, 1) = (/ 0.1, 0.2, 0.3, 1.0, 85.4321 /)
  p(:, 2) = (/ 0.0, 0.3, 0.25, 0.5, -4.89912 /)
  p(:, 3) = (/ 0.3036, 0.1169, 0.4011, 1.0, -123456.0 /)
  p(:, 4) = (/ 0.25, 0.5, 0.125, 0.5, 12.3456 /)
  open(newunit=u, file='peaks.txt', status='replace', action='write')
  write(u, '(t8,a,i5)') 'Number of Peaks = ', 4
  write(u, '(a)') ''
  write(u, '(t8,a,t16,a,t26,a,t36,a,t45,a,t54,a)') 'Peak', 'x/a', 'y/b', 'z/c', 'Occ', 'Density'
  write(u, '(a)') ''
  do k = 1, 4
    write(num, '(i10)') k
    write(u, '(a11,5f10.4)') 'Pk_' // trim(adjustl(num)), p(:, k)
  end do
  close(u)
  open(newunit=u, file='fft.txt', status='replace', action='write')
  write(u, '(t8,a,a)') 'Type: ', 'Fourier Fo     '
  write(u, '(a)') ''
  write(u, '(t8,a,i4,t40,a,f6.3)') 'Grid Dimensions:    Nx = ', 64, 'Dx = ', 1.0 / 64
  write(u, '(t28,a,i4,t40,a,f6.3)') 'Ny = ', 64, 'Dy = ', 1.0 / 64
  write(u, '(t28,a,i4,t40,a,f6.3)') 'Nz = ', 128, 'Dz = ', 1.0 / 128
  write(u, '(a)') ''
  write(u, '(t8,a,i8)') 'Reflections used: ', 5000
  write(u, '(a)') ''
  write(u, '(t28,a,i4,5x,a,i4,5x)') 'H max = ', 15, 'H min = ', 0
  write(u, '(t28,a,i4,5x,a,i4,5x)') 'K max = ', 15, 'K min = ', 0
  write(u, '(t28,a,i4,5x,a,i4,5x)') 'L max = ', 30, 'L min = ', -30
  write(u, '(a)') ''
  write(u, '(t8,a,f10.3,t38,a,f10.3)') 'F000 = ', 1234.5, 'Scale = ', 0.25
  write(u, '(a)') ''
  write(u, '(t8,a,f12.3,t38,a,f12.3)') 'Density Max: ', 987.654, 'Density Min: ', -321.5
  write(u, '(t8,a,f12.3,t38,a,f12.3)') 'Average Den: ', 0.125, '  Sigma Den: ', 45.0625
  close(u)
end program goldens
"""


def main():
    if not shutil.which('gfortran'):
        print('gfortran not found')
        return 1
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, 'goldens.f90')
        with open(src, 'w') as f:
            f.write(PROGRAM)
        subprocess.run(['gfortran', '-o', os.path.join(tmp, 'goldens'), src], check=True)
        subprocess.run([os.path.join(tmp, 'goldens')], cwd=tmp, check=True)
        for name in ('peaks.txt', 'fft.txt'):
            shutil.copy(os.path.join(tmp, name), os.path.join(HERE, name))
    return 0


if __name__ == '__main__':
    sys.exit(main())
