! Golden reflection files of a simulated pattern (Icalc = Scale L F^2 CORR,
! no share-out): every .hkl layout (Hkl 1, 2, -2, 3, 4, 5; with and without
! a propagation vector for 4 and 5) and every .fou layout, written with the
! layouts' formats. Reflection 3 has code 0 and is left out of the records.
! Build and run in this folder:
!   gfortran make_reflection_goldens.f90 -o /tmp/mrg && /tmp/mrg
program make_reflection_goldens
  implicit none
  integer, parameter :: n = 3
  integer :: hh(n) = [1, 2, 2], kk(n) = [1, 0, 2], ll(n) = [1, 0, 0], cd(n) = [1, 1, 0]
  integer :: mult(n) = [8, 6, 12], icod(n) = [0, 1, 0], ivk(n) = [0, 1, 0]
  real :: pos(n) = [27.37, 31.71, 45.45], d(n) = [3.2563, 2.8201, 1.9941]
  real :: f2(n) = [5.408, 26.42, 40.0], fw(n) = [0.12, 0.13, 0.15]
  real :: a(n) = [2.3255, -5.14, 0.004], b(n) = [0.0, 0.25, 0.0], phi(n) = [0.0, 3.14159, 0.0]
  real :: scale = 2.0, lfac = 1.5, corr = 1.0, lam = 1.5406
  real :: cell(6) = [5.6402, 5.6402, 5.6402, 90.0, 90.0, 90.0]
  real :: vec(3) = [0.5, 0.0, 0.25]
  integer :: codes(7) = [1, 2, -2, 3, 4, 5, -3], fous(9) = [1, -1, 2, -2, 3, 4, 6, -6, 7]
  integer :: c, j, nvk, hkl, fou
  real :: ic, fabs, sf2, q, stl, fc, fo, sigf, fcp, fop, sp
  character(len=40) :: name
  character(len=164) :: phase = 'NaCl'

  do nvk = 0, 1
    do c = 1, 7
      hkl = codes(c)
      if (nvk == 1 .and. hkl /= 4 .and. hkl /= 5) cycle
      write(name, '(a,i0,a,i0,a)') 'hkl_', hkl, '_k', nvk, '.hkl'
      open(10, file=trim(name), status='replace', action='write')
      if (hkl == -2) then
        write(10, '(a)') '>  h   k   l          Fwhm         F2 '
      else
        write(10, '(a,i3,1x,a15,1x,i6,a,i8,f8.2,a)') '>Phase no.: ', 1, phase(1:15), 3, ' reflections, N&T: ', 1234, &
              295.5, '    (The # of eff. reflections may be lower)'
        write(10, '(a,6f12.5)') '!  SPGR: '//'F m -3 m'//';  CELL: ', cell
      end if
      select case (hkl)
      case (1)
        write(10, '(a)') '   h   k   l Mult    Intensity    S.Factor      2T         D(A)    Q(A-1 )'
      case (2)
        write(10, '(a)') '   h   k   l    Mult  sinT/lamb    2T       Fwhm         F2      sf2'
      case (3, -3)
        write(10, '(a)') '   h   k   l    Mult    Freal       Fimag        2T            Intensity  Code'
      case (4)
        if (nvk == 0) then
          write(10, '(a)') '(3i4,2f12.4,i4,3f8.4)'
          write(10, '(f8.4,a)') lam, '   0   0'
        else
          write(10, '(a)') '(4i4,2f12.4,i4,3f8.0)'
          write(10, '(f8.4,a)') lam, '   0   0'
          write(10, '(i4)') 1
          write(10, '(i3,3f10.5)') 1, vec
        end if
      case (5)
        if (nvk == 0) then
          write(10, '(a,f15.4)') '   h   k   l  Mult     S.Factor        2T             D(A)        Q(A-1)         F^2'// &
                '    ATZ:', 233.77
        else
          write(10, '(a)') '   h   k   l ivk Mult     S.Factor        2T             D(A)        Q(A-1)         F^2'
          write(10, '(a,i3)') ' Number of propagation vectors:', 1
          write(10, '(i3,2x,3f10.5)') 1, vec
        end if
      end select
      do j = 1, n
        if (cd(j) /= 1) cycle
        ic = scale * lfac * f2(j) * corr
        fabs = sqrt(abs(f2(j)))
        sf2 = 0.0 / (lfac * scale * corr)
        q = 6.2831855 / d(j)
        stl = 0.5 / d(j)
        select case (hkl)
        case (1)
          write(10, '(3i4,i5,f13.2,f12.4,f12.4,2f10.6)') hh(j), kk(j), ll(j), mult(j), ic, fabs, pos(j), d(j), q
        case (2)
          write(10, '(3i4,i8,f10.5,f10.4,f10.5,f10.3,f10.4)') hh(j), kk(j), ll(j), mult(j), stl, pos(j), fw(j), f2(j), sf2
        case (-2)
          write(10, '(3i4,f15.6,f15.4)') hh(j), kk(j), ll(j), fw(j), f2(j)
        case (3, -3)
          write(10, '(3i4,i8,3f12.4,f16.4,i5)') hh(j), kk(j), ll(j), mult(j), a(j), b(j), pos(j), ic, icod(j)
        case (4)
          if (nvk == 0) then
            write(10, '(3i4,2f14.4,a)') hh(j), kk(j), ll(j), f2(j), sf2, '   1'
          else
            write(10, '(4i4,2f14.4,a)') hh(j), kk(j), ll(j), ivk(j), f2(j), sf2, '   1'
          end if
        case (5)
          if (nvk == 0) then
            write(10, '(3i4,i5,f14.5,f14.4,2f14.6,f14.5)') hh(j), kk(j), ll(j), mult(j), fabs, pos(j), d(j), q, f2(j)
          else
            write(10, '(4i4,i5,f14.5,f14.4,2f14.5,f14.5)') hh(j), kk(j), ll(j), ivk(j), mult(j), fabs, pos(j), d(j), q, &
                  f2(j)
          end if
        end select
      end do
      close(10)
    end do
  end do

  do c = 1, 9
    fou = fous(c)
    write(name, '(a,i0,a)') 'fou_', fou, '.fou'
    open(9, file=trim(name), status='replace', action='write')
    if (fou /= 7) write(9, '(a,i3,1x,a30)') ' Phase no.: ', 1, phase(1:30)
    do j = 1, n
      if (cd(j) /= 1) cycle
      ic = scale * lfac * f2(j) * corr
      fc = sqrt(abs(ic / (lfac * scale)))
      fo = fc
      sigf = sqrt(abs(fc * fc + 0.0 / (lfac * scale))) - fc
      fcp = sqrt(a(j) * a(j) + b(j) * b(j))
      fop = fcp / 1.0
      sp = sqrt(0.0) * 0.5 / (1.0 * 1.0) * fcp
      if (sp < 0.01 .and. fop < 0.01) sp = 1.0
      stl = 0.5 / d(j)
      select case (fou)
      case (1)
        write(9, '(3i5,4f10.4)') hh(j), kk(j), ll(j), fc, phi(j), fo, sigf
      case (-1)
        write(9, '(3i5,4f10.4)') hh(j), kk(j), ll(j), fcp, phi(j), fop, sp
      case (2, 7)
        write(9, '(3i4,2f8.2)') hh(j), kk(j), ll(j), fo, sigf
      case (-2)
        write(9, '(3i4,2f8.2)') hh(j), kk(j), ll(j), fop, sp
      case (3)
        write(9, '(3i4,3f12.4,f8.5)') hh(j), kk(j), ll(j), a(j), b(j), fop, stl
      case (4)
        write(9, '(3i4,3f12.4)') hh(j), kk(j), ll(j), fop, fcp, phi(j) * 57.29578
      case (6)
        write(9, '(3i4,3f12.4)') hh(j), kk(j), ll(j), fop * cos(phi(j)), fop * sin(phi(j)), sp
      case (-6)
        write(9, '(3i4,3f12.4)') hh(j), kk(j), ll(j), a(j), b(j), sp
      end select
    end do
    close(9)
  end do
end program
