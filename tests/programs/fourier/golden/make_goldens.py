#!/usr/bin/python3
"""Generate the goldens of fourier's peaks file and FFT section with gfortran.

The Fortran program below writes, with the record layouts of the listing:
- peaks.txt: the peaks file of four peaks (the count line, the header with
  its columns, one line per peak: the label right-aligned in 11 columns and
  five reals in fields of 10 with 4 decimals), one of them too large for
  its field;
- fft.txt: the FFT Information lines of a Fo map on 64 x 64 x 128 with
  5,000 reflections, the index ranges, F000 and scale, and the statistics;
- listing.txt: the whole listing of the run of fourier_golden_test's
  WholeListing case, from the record listing.in that the test writes (the
  numbers of the run and the lines of the library's reports on the cell,
  the group, the atoms and the distances); the date, time and CPU time are
  written masked (all digits 9, CPU time 0.00), as the test masks them.

Run:  /usr/bin/python3 make_goldens.py   (needs gfortran; the tests read
the committed files only; copy listing.in from the test's scratch
directory, work_fourier_golden_test/, when the record changes).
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


LISTING = r"""
program listing
  implicit none
  character(len=32) :: version
  character(len=5) :: release
  character(len=80) :: title, t
  character(len=150) :: names(6)
  character(len=20) :: kinds(7)
  integer :: flags(6), i, u, o, typ, n(3), used, imax(3), imin(3), np, nr, h(3)
  real :: f000, scale, rmax, rmin, rmean, rsig, p(5), fo, fc, ph, s
  character(len=10) :: num
  character(len=*), parameter :: labels(6) = (/ '  Input Data:  ', ' Output Data:  ', ' HKL- F Data:  ', &
                                                '   Atom Data:  ', ' Binary Data:  ', '  Peaks Data:  ' /)
  kinds = (/ 'Fourier Fo         ', 'Fourier Fc         ', 'Differ. (Fo-Fc)    ', 'Patterson (Fo)     ', &
             'Patterson (Fc)     ', 'Fourier (A,B)      ', 'Fourier (A,B)      ' /)
  open(newunit=u, file='listing.in', status='old', action='read')
  open(newunit=o, file='listing.txt', status='replace', action='write')
  read(u, '(a)') version
  read(u, '(a)') release
  read(u, '(a)') title
  read(u, *) flags
  do i = 1, 6
    read(u, '(a)') names(i)
  end do
  t = title
  if (len_trim(t) > 72) t(73:80) = '...     '
  ! Banner.
  call stars()
  write(o, '(a)') ' !****  FOURIER MAPS CALCULATION PROGRAM ' // version // '****!'
  call box('                    Release: ' // release)
  call box('')
  call date_line()
  call stars()
  write(o, '(a)') ''
  ! Files.
  call head('Files Information')
  do i = 1, 6
    if (flags(i) == 1) write(o, '(a,a)') labels(i), trim(names(i))
  end do
  write(o, '(a)') ''
  call head('Cell parameters Information')
  call copy_report()
  call head('Space Group Information')
  call copy_report()
  ! FFT.
  read(u, *) typ, n, used
  do i = 1, 3
    read(u, *) imax(i), imin(i)
  end do
  read(u, *) f000
  read(u, *) scale
  read(u, *) rmax
  read(u, *) rmin
  read(u, *) rmean
  read(u, *) rsig
  call head('FFT Information')
  write(o, '(t8,a,a15)') 'Type: ', kinds(typ)
  write(o, '(a)') ''
  write(o, '(t8,a,i4,t40,a,f6.3)') 'Grid Dimensions:    Nx = ', n(1), 'Dx = ', 1.0 / n(1)
  write(o, '(t28,a,i4,t40,a,f6.3)') 'Ny = ', n(2), 'Dy = ', 1.0 / n(2)
  write(o, '(t28,a,i4,t40,a,f6.3)') 'Nz = ', n(3), 'Dz = ', 1.0 / n(3)
  write(o, '(a)') ''
  write(o, '(t8,a,i8)') 'Reflections used: ', used
  write(o, '(a)') ''
  write(o, '(t28,a,i4,5x,a,i4,5x)') 'H max = ', imax(1), 'H min = ', imin(1)
  write(o, '(t28,a,i4,5x,a,i4,5x)') 'K max = ', imax(2), 'K min = ', imin(2)
  write(o, '(t28,a,i4,5x,a,i4,5x)') 'L max = ', imax(3), 'L min = ', imin(3)
  write(o, '(a)') ''
  write(o, '(t8,a,f10.3,t38,a,f10.3)') 'F000 = ', f000, 'Scale = ', scale
  write(o, '(a)') ''
  write(o, '(t8,a,f12.3,t38,a,f12.3)') 'Density Max: ', rmax, 'Density Min: ', rmin
  write(o, '(t8,a,f12.3,t38,a,f12.3)') 'Average Den: ', rmean, '  Sigma Den: ', rsig
  ! Atoms and peaks.
  call head('Atoms Information')
  call copy_report()
  read(u, *) np
  call head('Scan Peaks Information')
  write(o, '(t8,a,i5)') 'Number of Peaks = ', np
  write(o, '(a)') ''
  write(o, '(t8,a,t16,a,t26,a,t36,a,t45,a,t54,a)') 'Peak', 'x/a', 'y/b', 'z/c', 'Occ', 'Density'
  write(o, '(a)') ''
  do i = 1, np
    read(u, *) p
    write(num, '(i10)') i
    write(o, '(a11,5f10.4)') 'Pk_' // trim(adjustl(num)), p
  end do
  call head('Atoms List in the Unit Cell')
  call copy_report()
  write(o, '(a)') ''
  ! Reflections read.
  read(u, *) nr
  call head('Structure factors list in the reflections file')
  write(o, '(a)') ''
  write(o, '(a,a)') '  LIST OF HKL AND STRUCTURE FACTORS READ FROM ', trim(names(3))
  write(o, '(a)') '  ===================================================================== '
  write(o, '(a)') ''
  write(o, '(a)') '        H   K   L     Obs-SFactor   Calc-SFactor      Phase    2sinTheta/Lambda'
  do i = 1, nr
    read(u, *) h, fo, fc, ph, s
    write(o, '(5x,3i4,3x,2f14.5,f14.3,f16.5)') h, fo, fc, ph, 2.0 * s
  end do
  write(o, '(a)') ''
  write(o, '(a)') ''
  ! Distances.
  call head('List of Distance/Angles (Atoms - Peaks)')
  write(o, '(a)') ''
  write(o, '(a)') '   In the following list <Chem> corresponds to the number of the peak that '
  write(o, '(a)') '   is close to a given atom, or to ** when no atom is close to the found peak'
  call copy_report()
  write(o, '(a)') ''
  call copy_report()
  ! End report.
  write(o, '(a)') ''
  write(o, '(t8,a,f8.2,a)') 'Cpu Time: ', 0.0, ' secs'
  write(o, '(a)') ''
  write(o, '(t8,a)') 'Fourier Program finished OK'
  write(o, '(a)') ''
  call stars()
  call box(title(1:63))
  call date_line()
  write(o, '(a)') ' !****' // repeat(' ', 67) // '****!'
  call stars()
  close(u)
  close(o)
contains
  subroutine stars()
    write(o, '(a)') ' !' // repeat('*', 75) // '!'
  end subroutine stars
  subroutine box(field)
    character(len=*), intent(in) :: field
    character(len=63) :: f
    f = field
    write(o, '(a)') ' !****  ' // f // '  ****!'
  end subroutine box
  subroutine date_line()
    character(len=63) :: f
    f = ' '
    write(f(1:16), '(a,i2.2,a,i2.2,a,i4.4)') 'Date: ', 99, '/', 99, '/', 9999
    write(f(50:63), '(a,i2.2,a,i2.2,a,i2.2)') 'Time: ', 99, ':', 99, ':', 99
    write(o, '(a)') ' !****  ' // f // '  ****!'
  end subroutine date_line
  subroutine head(section)
    character(len=*), intent(in) :: section
    write(o, '(a)') ' !----'
    write(o, '(a)') ' !----  FOURIER  PROGRAM ' // version
    write(o, '(a)') ' !----     ' // section
    write(o, '(a)') ' !----  ' // trim(t(1:75))
    write(o, '(a)') ' !----'
    write(o, '(a)') ''
  end subroutine head
  subroutine copy_report()
    integer :: k, m, sz, ios
    character(len=400) :: line
    read(u, *) m
    do k = 1, m
      read(u, '(a)', advance='no', size=sz, iostat=ios) line
      write(o, '(a)') line(1:sz)
    end do
  end subroutine copy_report
end program listing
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
        src = os.path.join(tmp, 'listing.f90')
        with open(src, 'w') as f:
            f.write(LISTING)
        subprocess.run(['gfortran', '-o', os.path.join(tmp, 'listing'), src], check=True)
        shutil.copy(os.path.join(HERE, 'listing.in'), os.path.join(tmp, 'listing.in'))
        subprocess.run([os.path.join(tmp, 'listing')], cwd=tmp, check=True)
        shutil.copy(os.path.join(tmp, 'listing.txt'), os.path.join(HERE, 'listing.txt'))
    return 0


if __name__ == '__main__':
    sys.exit(main())
