! Golden size and strain direction files of size_strain_test.cpp: the
! header and the records of the directions theta = 0, 30, 45, 90 and
! phi = 0, 45, 90, 270, 360 (the test picks the same records), for
!  - the isotropic size file of a cubic phase (a = 5, GauSiz 0.0004, Y 0.002,
!    Lambda1 1.5406, nothing refined),
!  - the resolution-limited size file (GauSiz = Y = 0),
!  - the strain files of the quartic model (Str = 1) of Laue classes m3m
!    (a = 5: S400 0.05, S220 0.02) and 4/mmm (a = 5, c = 7: S400 0.05,
!    S004 0.03, S220 0.02, S202 0.01), U = X = Xi = 0.
! Widths combine by the Thompson-Cox-Hastings formulas (mixing at least
! 1e-6); the size and strain rules are those of the writers.
! Build and run in this folder:
!   gfortran make_size_strain_goldens.f90 -o /tmp/mssg && /tmp/mssg
program make_size_strain_goldens
  implicit none
  real, parameter :: pi = 3.14159265, fs = 1.8203743e-4
  character(len=20) :: blank20 = ' '
  call size_file('size_isotropic.siz', 0.0004, 0.002)
  call size_file('size_resolution_limited.siz', 0.0, 0.0)
  call strain_file('strain_m3m.str', 5.0, 5.0, 14, (/0.05, 0.02, 0.0, 0.0/))
  call strain_file('strain_4mmm.str', 5.0, 7.0, 5, (/0.05, 0.03, 0.02, 0.01/))

contains

  subroutine direction(t, f, a, c, u, hkl)
    integer, intent(in) :: t, f
    real, intent(in) :: a, c
    real, intent(out) :: u(3), hkl(3)
    double precision, parameter :: d2r = 3.14159265358979323846d0 / 180d0
    real :: st, ct, sp, cp, pm(3,3)
    st = real(sin(dble(t) * d2r)); ct = real(cos(dble(t) * d2r))
    sp = real(sin(dble(f) * d2r)); cp = real(cos(dble(f) * d2r))
    u = (/st * cp, st * sp, ct/)
    ! h k l = P u with P = GD M, here diag(a, a, c)
    pm = 0.0
    pm(1,1) = a; pm(2,2) = a; pm(3,3) = c
    hkl = matmul(pm, u)
  end subroutine

  subroutine tch(hg, hl, h, eta)
    real, intent(in) :: hg, hl
    real, intent(out) :: h, eta
    real :: q
    h = 0.0; eta = 0.0
    if (abs(hg) + abs(hl) < 1.0e-6) return
    h = (hg**5 + 2.69269 * hg**4 * hl + 2.42843 * hg**3 * hl**2 + 4.47163 * hg**2 * hl**3 &
         + 0.07842 * hg * hl**4 + hl**5)**0.2
    q = hl / h
    eta = max(((0.11116 * q - 0.47719) * q + 1.36603) * q, 1.0e-6)
  end subroutine

  subroutine cell_lines(lun, a, c)
    integer, intent(in) :: lun
    real, intent(in) :: a, c
    write(lun, '(a)') '  '
    write(lun, '(a)') ' => Unit cell parameters: '
    write(lun, '(6f10.4)') a, a, c, 90.0, 90.0, 90.0
  end subroutine

  subroutine size_file(name, gausiz, y)
    character(len=*), intent(in) :: name
    real, intent(in) :: gausiz, y
    integer :: n, it, ip, t(4) = (/0, 30, 45, 90/), f(5) = (/0, 45, 90, 270, 360/)
    real :: u(3), hkl(3), h, eta, b, beta, size, c
    open(29, file=name, status='replace', action='write')
    write(29, '(a)') '  FILE containing size/correlation length (Angstroms) along any direction in space'
    write(29, '(a)') '  '//repeat('-', 80)
    call cell_lines(29, 5.0, 5.0)
    write(29, '(a)') ' => Size parameters:  '
    write(29, '(2(a,f10.6))') '        Isotropic   Gaussian size parameter: ', gausiz, '   +/-', 0.0
    write(29, '(2(a,f10.6))') '        Isotropic Lorentzian size parameter: ', y, '   +/-', 0.0
    write(29, '(a)') '    Anisotropic size parameters  : '
    do n = 1, 9
      write(29, '(a,i2,a,f12.6,a,f12.6,a)') '             P(', n, ')  : ', 0.0, '   +/-', 0.0, '    '//blank20
    end do
    write(29, '(/,a)') '  Theta     Phi    Size       Sigma      h       k       l             Hc       Kc       Lc'
    write(29, '(a)') ' '//repeat('-', 92)
    c = 0.008726646 / 1.5406
    do it = 1, 4
      do ip = 1, 5
        call direction(t(it), f(ip), 5.0, 5.0, u, hkl)
        call tch(sqrt(gausiz), y, h, eta)
        b = eta / pi + (1.0 - eta) / 2.1289341
        beta = h * c / b
        size = 99999.0
        if (beta >= 1.0e-5) size = 1.0 / beta
        write(29, '(2f8.2,2f10.4,3f8.3,6x,3f9.5)') real(t(it)), real(f(ip)), size, 0.0, hkl, u
      end do
    end do
    close(29)
  end subroutine

  subroutine strain_file(name, a, cc, laue, s)
    character(len=*), intent(in) :: name
    real, intent(in) :: a, cc, s(4)
    integer, intent(in) :: laue
    integer :: n, it, ip, t(4) = (/0, 30, 45, 90/), f(5) = (/0, 45, 90, 270, 360/)
    real :: u(3), hkl(3), h, eta, b, dst2, p(15), h2, k2, l2
    p = 0.0
    p(1:4) = s
    open(29, file=name, status='replace', action='write')
    write(29, '(a)') '  FILE containing strain along any direction in space'
    write(29, '(a)') '  '//repeat('-', 51)
    call cell_lines(29, a, cc)
    write(29, '(a)') ' => Strain parameters:  '
    write(29, '(2(a,f10.6))') '        Isotropic   Gaussian strain: ', 0.0, '   +/-', 0.0
    write(29, '(2(a,f10.6))') '        Isotropic Lorentzian strain: ', 0.0, '   +/-', 0.0
    write(29, '(2(a,f10.6))') '    Anisotropic mixing parameter Xi: ', 0.0, '   +/-', 0.0
    write(29, '(a)') '    Anisotropic strain parameters  : '
    do n = 1, 15
      write(29, '(a,i2,a,f12.6,a,f12.6,a)') '             P(', n, ')  : ', p(n), '   +/-', 0.0, '    '//blank20
    end do
    write(29, '(/,a)') '  Theta     Phi    Strain      Sigma     h       k       l            Hc       Kc       Lc'
    write(29, '(a)') ' '//repeat('-', 92)
    do it = 1, 4
      do ip = 1, 5
        call direction(t(it), f(ip), a, cc, u, hkl)
        h2 = hkl(1)**2; k2 = hkl(2)**2; l2 = hkl(3)**2
        if (laue == 14) then
          dst2 = fs * (s(1) * (h2 * h2 + k2 * k2 + l2 * l2) + s(2) * (h2 * k2 + h2 * l2 + k2 * l2))
        else
          dst2 = fs * (s(1) * (h2 * h2 + k2 * k2) + s(2) * l2 * l2 + s(3) * h2 * k2 + s(4) * (h2 + k2) * l2)
        end if
        call tch(sqrt(abs(dst2)), 0.0, h, eta)
        b = eta / pi + (1.0 - eta) / 2.1289341
        write(29, '(2f8.2,2f10.4,3f8.3,6x,3f9.5)') real(t(it)), real(f(ip)), 21.816616 * h / b, 0.0, hkl, u
      end do
    end do
    close(29)
  end subroutine
end program
