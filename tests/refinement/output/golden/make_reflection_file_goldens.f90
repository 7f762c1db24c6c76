! Golden phase reflection files and one magnetic structure-factor file,
! written with the layouts' formats from the fixture of
! phase_reflections_test.cpp: selection (F2calc >= 0.001), grouping by
! position, ordering by F2calc, merging of equal values, the exclusion
! marks and RF2.
! Build and run in this folder:
!   gfortran make_reflection_file_goldens.f90 -o /tmp/mrfg && /tmp/mrfg
program make_reflection_file_goldens
  implicit none
  integer, parameter :: n = 9
  integer :: ph(n) = [1, 1, 1, 1, 2, 1, 1, 1, 1]
  integer :: hh(n) = [1, 0, 1, 0, 1, 2, 1, 2, 2], kk(n) = [0, 1, 1, 1, 1, 0, 1, 1, 1], ll(n) = [0, 0, 0, 1, 1, 0, 1, 0, 1]
  integer :: mlt(n) = [2, 2, 4, 4, 8, 2, 8, 8, 16], ivk(n) = [0, 0, 1, 0, 0, 0, 1, 0, 1]
  real :: pos(n) = [12.0, 12.0004, 15.0, 15.0005, 16.0, 18.0, 20.99, 39.99, 25.0]
  real :: d(n) = [7.3, 7.3, 5.2, 5.2, 4.9, 3.6, 4.2, 2.3, 2.1]
  real :: fc(n) = [50.0, 50.02, 30.0, 33.0, 44.0, 0.0005, 20.0, 10.0, 12.0]
  real :: fo(n) = [48.0, 49.0, 31.0, 32.0, 40.0, 0.0, 25.0, 9.0, 11.5]
  real :: zero = 0.01, thmin = 10.0, thmax = 40.0, exlo = 20.0, exhi = 22.0
  real :: kv(3) = [0.5, 0.0, 0.25]

  call reflection_file('plain.hkl', 0, thmax)
  call reflection_file('all_excluded.hkl', 0, 10.0)
  call reflection_file('satellites.hkl', 1, thmax)
  call mstf_file()

contains

  logical function excluded(r, tmax)
    integer, intent(in) :: r
    real, intent(in) :: tmax
    real :: x
    x = pos(r) + zero
    excluded = x >= tmax .or. x <= thmin .or. (x >= exlo .and. x <= exhi)
  end function

  subroutine reflection_file(name, nvk, tmax)
    character(len=*), intent(in) :: name
    integer, intent(in) :: nvk
    real, intent(in) :: tmax
    integer :: sel(n), ns, g0(n), g1(n), ng, a, b, t, i, c, ne, r, q, w(n), wm(n), v
    real :: wc(n), wo(n), sc, so, sumo, sumd, rf2, hv(3)
    character(len=17) :: mark
    character(len=30) :: pname = 'Sodium chloride'

    ns = 0; ng = 0
    do i = 1, n
      if (ph(i) /= 1 .or. fc(i) < 0.001) cycle
      if (ng == 0) then
        ng = 1; g0(1) = ns + 1
      else if (abs(pos(i) - pos(sel(g0(ng)))) > 0.001) then
        ng = ng + 1; g0(ng) = ns + 1
      end if
      ns = ns + 1; sel(ns) = i; g1(ng) = ns
    end do
    do t = 1, ng
      do a = g0(t), g1(t) - 1
        do b = a + 1, g1(t)
          if (fc(sel(a)) < fc(sel(b))) then
            i = sel(a); sel(a) = sel(b); sel(b) = i
          end if
        end do
      end do
    end do
    ne = 0; c = 1; sc = 0.0; so = 0.0
    do t = 1, ns
      r = sel(t)
      if (t < ns) then
        q = sel(t + 1)
        if (pos(q) - pos(r) < 0.001 .and. 200.0 * abs(fc(r) - fc(q)) / (fc(r) + fc(q)) < 0.1) then
          sc = sc + fc(r); so = so + fo(r); c = c + 1
          cycle
        end if
      end if
      ne = ne + 1; w(ne) = r; wc(ne) = sc + fc(r); wo(ne) = so + fo(r); wm(ne) = c * mlt(r)
      c = 1; sc = 0.0; so = 0.0
    end do
    sumo = 0.0; sumd = 0.0
    do t = 1, ne
      if (excluded(w(t), tmax)) cycle
      sumo = sumo + wo(t); sumd = sumd + abs(wc(t) - wo(t))
    end do
    if (sumo < 1.0e-20) sumo = 1.0
    rf2 = 100.0 * sumd / sumo

    open(16, file=name, status='replace', action='write')
    write(16, '(a,i3,1x,a)') '! Phase No: ', 1, pname
    write(16, '(2i8,f8.2,a,f6.2)') ne, 1234, 295.5, ' RF2 = Sum{|F2obs-F2cal|}/Sum{F2obs} = ', rf2
    if (nvk /= 0) then
      write(16, '(a,i3)') ' Number of propagation vectors:', nvk
      write(16, '(a)') '          Kx        Ky        Kz '
      write(16, '(i3,2x,3f10.5)') 1, kv
      write(16, '(a)') '   h   k   l   n  Mult      F2(obs)       F2(calc)      Qx     Qy      Qz     d-spacing'
    else
      write(16, '(a)') '   h   k   k  Mult       F2(obs)      F2(calc)     d-spacing'
    end if
    do t = 1, ne
      r = w(t)
      mark = ' '
      if (excluded(r, tmax)) mark = 'Excluded from RF2'
      if (nvk == 0) then
        write(16, '(3i4,i5,2f14.3,f12.5,3x,a)') hh(r), kk(r), ll(r), wm(t), wo(t), wc(t), d(r), mark
      else
        v = ivk(r)
        hv = [real(hh(r)), real(kk(r)), real(ll(r))]
        if (v /= 0) hv = hv + kv
        write(16, '(4i4,i5,2f14.3,2x,3f8.4,f12.5,3x,a)') hh(r), kk(r), ll(r), v, wm(t), wo(t), wc(t), hv, d(r), mark
      end if
    end do
    close(16)
  end subroutine

  ! Tetragonal cell a = b = 4, c = 6: GR is diagonal (1/a^2, 1/b^2, 1/c^2).
  subroutine mstf_file()
    real :: cell(3) = [4.0, 4.0, 6.0], hv(3), e(3), dd
    complex :: m(3), mp(3), s, perp(3)
    integer :: i, j
    integer :: mh(3) = [1, 0, 1], mk(3) = [0, 0, 1], ml(3) = [0, 1, 1]
    complex :: mm(3, 3)
    mm(:, 1) = [(1.5, 0.5), (0.0, 0.0), (2.0, -1.0)]
    mm(:, 2) = [(0.0, 0.0), (1.0, 0.25), (3.0, 0.0)]
    mm(:, 3) = [(2.5, 0.0), (-1.0, 0.5), (0.5, 0.5)]
    open(20, file='tetragonal.mstf', status='replace', action='write')
    write(20, '(a)') '   Magnetic structure factor and Magnetic Interaction vector from Tessaro  '
    write(20, '(a/)') '   They are calculated per a volume corresponding to the conventional crystallographic cell'
    write(20, '(a)') '                                                  Real-Magnetic Structure Factor      '// &
      'Imag-Magnetic Structure Factor       Real-Magnetic Interaction Vector    Imag-Magnetic Interaction Vector'
    write(20, '(a)') '   h   k   l   n      Qx       Qy       Qz        MRx         MRy         MRz         MIx'// &
      '         MIy         MIz           MpRx        MpRy        MpRz        MpIx        MpIy        MpIz'// &
      '        d-spacing'
    do i = 1, 3
      hv = [real(mh(i)), real(mk(i)), real(ml(i))]
      dd = 1.0 / sqrt(sum((hv / cell)**2))
      e = dd * hv / cell**2
      m = mm(:, i)
      mp = m / cell
      s = (0.0, 0.0)
      do j = 1, 3
        s = s + hv(j) * mp(j)
      end do
      s = s * dd
      perp = (mp - e * s) * cell
      write(20, '(4i4,2x,3f9.4,6f12.5,2x,6f12.5,2x,f12.5)') mh(i), mk(i), ml(i), 0, hv, real(m), aimag(m), &
        real(perp), aimag(perp), dd
    end do
    close(20)
  end subroutine

end program
