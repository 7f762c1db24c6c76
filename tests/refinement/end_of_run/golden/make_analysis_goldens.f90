! Golden files of the analysis of the refinement and of the profile table
! and printer plot of the listing.
!
! Analysis: one 2theta pattern of 16 points on a constant step, one
! excluded region, eight reflections of two phases (one of code 0, one in
! the excluded region) and a third phase of integrated intensities, nine
! refined parameters (two shared within one kind, one shared between a
! global and an atom slot, two in no slot of the pattern). The expected-residual fields depend on random
! counts: they are written as 0 here and masked by the test.
! Table: 250 points in 2theta, 300 in energy, 130 in time of flight.
! Plot: 35 points with intensity scale 0 (taken as 50) and difference
! scale 20.
! Build and run in this folder:
!   gfortran make_analysis_goldens.f90 -o /tmp/mag && /tmp/mag
program make_analysis_goldens
  implicit none
  call analysis()
  call table(250, 0, 'table_2theta.out')
  call table(300, 2, 'table_energy.out')
  call table(130, 1, 'table_tof.out')
  call plot()

contains

  subroutine analysis()
    integer, parameter :: npts = 16, nrefl = 8, nph = 2, maxreflx = 80, npar = 9
    real :: yo(npts), ycal(npts), x(npts)
    integer :: kr(npts)
    integer :: ph(nrefl), cd(nrefl)
    real :: r2(nrefl), h(nrefl), pos(nrefl)
    real :: zero = 0.01, sycos = 0.002, thmin = 10.0, step = 0.5, wdt = 2.0, lam = 1.5406
    real :: exl = 14.0, exh = 14.6
    real :: inten(3) = [700.0, 300.0, 500.0], rb(3) = [3.5, 6.0, 9.9], rfac(3) = [2.5, 4.0, 7.7]
    real :: c2i(3) = [12.0, 5.0, 1.0], vol(2) = [179.4, 64.0]
    integer :: nsym(2) = [48, 4]
    real :: rp = 8.5, crp = 12.25, chi2 = 2.5, scor = 1.75, sf = 1.5
    integer :: sc = 2
    real :: w(2), tot, bav, rfav, region(4), fsum, fav, fst, lv(3) = [1.0, 0.5, 0.25]
    real :: enr(3), enk(3, 2), s(3), t(3), sharp(2), spos(2), rat(3, 2), dof(3, 2), c2(3, 2), ss(3)
    real :: p, q, dq, dd, delta, sv(5, 2), ecl, pes, opt
    integer :: i, j, k, r, lo, hi, ip, first, last, cnt, ind, nref(2), ngl, npr, nin, kk, m, ncor
    integer :: nprofp(2), nintdp(2), occ(npar), dist(npar), kind(npar), nw
    logical :: skip
    integer, parameter :: u = 8

    do i = 1, npts
      x(i) = thmin + step * real(i - 1)
      yo(i) = 100.0 + 25.0 * real(mod(7 * i, 11))
      ycal(i) = 98.5 + 25.0 * real(mod(5 * i, 9))
    end do
    kr = [0, 1 + 2 * maxreflx, 1 + 4 * maxreflx, 3 + 4 * maxreflx, 4 + 6 * maxreflx, 5 + 6 * maxreflx, &
          5 + 6 * maxreflx, maxreflx, 7 + 7 * maxreflx, 7 + 7 * maxreflx, 8 + 8 * maxreflx, 8 + 8 * maxreflx, &
          8 + 8 * maxreflx, 8 + 8 * maxreflx, 0, 0]
    ph = [1, 2, 1, 1, 2, 1, 1, 2]
    cd = [1, 1, 1, 0, 1, 1, 1, 1]
    r2 = [10.90, 11.00, 11.10, 11.60, 12.40, 12.55, 14.30, 16.00]
    h = [0.30, 0.26, 0.25, 0.30, 0.28, 0.32, 0.35, 0.40]
    do j = 1, nrefl
      pos(j) = r2(j) + zero + sycos * cos(0.5 * (r2(j) / 57.2958))
    end do

    tot = inten(1) + inten(2)
    w = inten(1:2) / tot
    bav = sum(w * rb(1:2))
    rfav = sum(w * rfac(1:2))
    lo = int((exl - thmin) / step + 1.5)
    hi = int((exh - thmin) / step + 1.5)
    region = 0.0
    do i = 1, npts
      if (kr(i) == 0 .or. kr(i) == maxreflx) cycle
      if (lo <= i .and. i <= hi) cycle
      k = (i - 1) / (npts / 4) + 1
      region(k) = region(k) + (yo(i) - ycal(i))
    end do

    ! Parameter numbers: kind 1 global, 2 profile, 3 orientation, 4 atom;
    ! the occurrences in the order of the classes.
    kind = 0
    occ = 0
    dist = 0
    call slot(1, 1, kind, occ, dist)   ! global slot 1
    call slot(2, 1, kind, occ, dist)   ! global slot 2
    call slot(3, 2, kind, occ, dist)   ! phase 1 scale
    call slot(4, 2, kind, occ, dist)   ! phase 1 slot 6
    call slot(5, 3, kind, occ, dist)   ! phase 1 slot 12
    call slot(5, 3, kind, occ, dist)   ! phase 1 slot 13
    call slot(6, 4, kind, occ, dist)   ! atom 1 x
    call slot(6, 4, kind, occ, dist)   ! atom 1 y
    call slot(8, 2, kind, occ, dist)   ! phase 2 scale
    call slot(2, 4, kind, occ, dist)   ! atom 3 occupancy
    ngl = count(kind == 1)
    npr = count(kind == 2)
    nin = count(kind >= 3)
    nprofp = [2, 1]
    nintdp = [2, 0]

    fsum = 0.0
    cnt = 0
    first = 0
    last = 0
    ind = 0
    enr = 0.0
    enk = 0.0
    nref = 0
    sharp = 1000.0
    spos = 0.0
    do j = 1, nrefl
      k = ph(j)
      skip = pos(j) >= exl - wdt * h(j) .and. pos(j) <= exh + wdt * h(j)
      if (skip .or. cd(j) /= 1) cycle
      fsum = fsum + h(j)
      cnt = cnt + 1
      if (first == 0) first = j
      last = j
      ip = int((pos(j) - thmin) / step + 1.5)
      lo = max(mod(kr(ip), maxreflx), 1)
      hi = mod(kr(ip) / maxreflx, maxreflx)
      if (h(j) < sharp(k)) then
        sharp(k) = h(j)
        spos(k) = r2(j)
      end if
      s = 0.0
      t = 0.0
      do r = lo, hi
        if (cd(r) /= 1) cycle
        do m = 1, 3
          if (pos(r) >= pos(j) - lv(m) * h(j) .and. pos(r) <= pos(j) + lv(m) * h(j)) then
            s(m) = s(m) + w(ph(r))
            if (ph(r) == k) t(m) = t(m) + w(k)
          end if
        end do
      end do
      do m = 1, 3
        enr(m) = enr(m) + w(k) / max(s(m), 1.0)
        enk(m, k) = enk(m, k) + w(k) / max(t(m), 1.0)
      end do
      nref(k) = nref(k) + 1
      ind = ind + 1
    end do
    fav = fsum / real(cnt)
    fst = fav / step
    call range_of(r2(first), lam, sv(:, 1))
    call range_of(r2(last), lam, sv(:, 2))
    pes = enr(1) / real(max(nin, 1))
    ecl = enr(2) / real(max(nin, 1))
    opt = enr(3) / real(max(nin, 1))
    kk = int(real(ngl - sc + npr) + sf)
    do m = 1, 3
      ss(m) = abs(real(kk) / (enr(m) - real(nin)) + 1.0)
    end do

    open(u, file='analysis.sum', status='replace', action='write')
    open(2, file='analysis.rpa', status='replace', action='write')
    write(u, '(/,/,a)') '       ----------------------------------------------------'
    write(u, '(a,i2,a)') '       -    ANALYSIS OF THE REFINEMENT FOR PATTERN # ', 1, '   -'
    write(u, '(a,/,/)') '       ----------------------------------------------------'
    write(u, '(a,/)') ' => GLOBAL INDICATORS:'
    write(u, '(a)') '    The first and last reflections appears at:'
    write(u, '(a,2f14.3)') '    2theta(degrees)/T.O.F(microsecs)/Energy(KeV) => ', sv(1, 1), sv(1, 2)
    write(u, '(a,2f10.4)') '    s (angstroms-1) => ', sv(2, 1), sv(2, 2)
    write(u, '(a,2f10.4)') '    D (angstroms  ) => ', sv(3, 1), sv(3, 2)
    write(u, '(a,2f10.4)') '    sin(theta/lamb) => ', sv(4, 1), sv(4, 2)
    write(u, '(a,2f10.4,/)') '    Q (angstroms-1) => ', sv(5, 1), sv(5, 2)
    write(u, '(a,f8.4,a,f8.4)') '    The average FWHM is: ', fav, '  Fwhm(av)/step = ', fst
    write(u, '(/,a,4f11.2,a)') ' => Sum(Yiobs-Yical): ', region, ' <- Four regions'
    write(u, '(a,f11.2,/)') '            Total ->  ', sum(region)
    write(u, '(a,f8.2,a,f8.2)') '  Expected Rp (background uncorrected): ', 0.0, ' Observed-> ', rp
    write(u, '(a,f8.2,a,f8.2)') '  Expected cRp(background   corrected): ', 0.0, ' Observed-> ', crp
    write(u, '(a,f8.2)') '  -> Ratio Rp/Exp=cRp/cExp: ', 0.0
    write(u, '(a,f8.2)') '  Weighted Average Bragg R-factor: ', bav
    write(u, '(a,f8.2)') '  Weighted Average      RF-factor: ', rfav
    write(u, '(a,f8.2,/)') '  Reduced Chi-square : ', chi2
    write(u, '(a,i6)') ' => Total number of "independent" reflections: ', ind
    write(u, '(a)') '    Effective number (account for resolution) of reflections: '
    write(u, '(a,f6.1)') '                      at level p=1.00  :', enr(1)
    write(u, '(a,f6.1)') '                      at level p=0.50  :', enr(2)
    write(u, '(a,f6.1,/)') '                      at level p=0.25  :', enr(3)
    write(u, '(a)') '    A reflection contributes as x/(x+nearest), where "x"  '
    write(u, '(a)') '    is the fraction of the total area of the current phase and '
    write(u, '(a,/)') '   "nearest" is the number of adjacent reflections verifying the formula:'
    write(u, '(a,/)') '    Postn-p*FWHM <= Postn(adjacent) <= Postn+p*FWHM '
    write(u, '(a,/)') '   "nearest" is weighted by the corresponding "x(s)" '
    write(u, '(a,i6)') ' =>             Number of global  refined parameters: ', ngl
    write(u, '(a,i6)') '                Number of profile refined parameters: ', npr
    write(u, '(a,i6)') '    Number of intensity-affecting refined parameters: ', nin
    write(u, '(a)') '      (Preferred orientation belongs to this class)   '
    write(u, '(/,a)') ' => (Effective Number of reflections)/(Number of intensity parameters)= refni'
    write(u, '(a,f6.1)') '      Ratio ( Optimistic view,p=0.25): ', opt
    write(u, '(a,f6.1)') '      Ratio (Pessimistic view,p=1.00): ', pes
    write(u, '(a,f6.1)') '      Ratio (   Eclectic view,p=0.50): ', ecl
    write(2, '(a,2f8.3)') 'EXRP ', 0.0, 0.0
    write(2, '(a,i5,3f8.2)') 'REFL ', ind, enr
    write(2, '(a,3i5)') 'REFP ', ngl, npr, nin
    write(2, '(a,3f8.2)') 'SOLV ', pes, ecl, opt
    write(u, '(/,a,/)') ' => PHASE DEPENDENT INDICATORS:'
    write(u, '(a,/)') ' => Positions and FWHM of the sharpest reflection'
    write(u, '(a,/)') '     Phase  2Theta/TOF  FWHM     Q       DQ      Delta   Dd/d(%)'
    do k = 1, nph
      p = spos(k)
      q = 12.566371 * sin(0.5 * p / 57.29578) / lam
      dq = 0.1096622 * sharp(k) * cos(0.5 * p / 57.29578) / lam
      dd = 100.0 * dq / q
      delta = 19.739208 * real(nsym(k)) / (vol(k) * q * q)
      write(u, '(i8,2x,f9.2,2f9.4,2f9.5,f7.3)') k, p, sharp(k), q, dq, delta, dd
    end do
    write(u, '(/,a)') '   Q ,DQ(FWHM in Q-space) and Delta are given in 1/angstroms'
    write(u, '(a,/)') ' Delta is the expected step between consecutive reflections at Q'
    write(u, '(a)') ' Phase    %Cont  Nintdp  Nprofp   Nref      Enref(Effective)'
    write(u, '(a)') '                                         R:p=1  R:p=1/2  R:p=1/4'
    do k = 1, nph
      do m = 1, 3
        rat(m, k) = enk(m, k) / real(max(nintdp(k), 1))
        dof(m, k) = max(1.0, enk(m, k) - real(nintdp(k)))
        c2(m, k) = c2i(k) / dof(m, k)
      end do
      write(u, '(1x,i5,f8.2,3i8,3f8.2)') k, 100.0 * w(k), nintdp(k), nprofp(k), nref(k), enk(:, k)
      write(u, '(38x,3f8.2)') rat(:, k)
    end do
    write(u, '(a)') '  Where:'
    write(u, '(a)') '  %Cont: percentage of the total integrated intensity (100x)'
    write(u, '(a)') ' Nintdp: Number of intensity-affecting refined parameters'
    write(u, '(a)') ' Nprofp: Number of profile refined parameters'
    write(u, '(a)') '   Nref: Number "independent" contributing reflections'
    write(u, '(a)') '  Enref: Effective Number of reflections for each p-value'
    write(u, '(a,/)') 'R:p=1/n: Ratio Enref(Effective)/Nintdp'
    write(u, '(/,a,/)') ' => ANALYSIS OF STANDARD DEVIATIONS'
    do k = 1, nph
      write(u, '(a,i2,a,3f8.2)') '    Phase: ', k, ' Degrees of freedom for p=1, 1/2, 1/4: ', dof(:, k)
      write(u, '(13x,a,3f8.2)') " Chi2 based on integrated intensities: ", c2(:, k)
    end do
    write(u, '(13x,a,3f8.2)') " Calculated with Scott'S FORMULA     : ", ss
    write(u, '(/,a)') ' => Standard deviations concern the PRECISION of parameters and'
    write(u, '(a)') '    represent ACCURACY only if there is no systematic errors'
    write(u, '(a)') '    A better estimate of the accuracy of structural parameters'
    write(u, '(a)') '    is obtained multiplying sigmas by the parameter SCOR'
    write(u, '(a,f8.4,a)') ' -> SCOR = ', scor, " { Berar'S FORMULA}"
    write(u, '(a,f8.4,a)') ' -> SCOR = ', sqrt(fst), " {Pawley'S FORMULA}"
    write(2, '(a,f10.4)') 'SCOR ', scor
    write(u, '(a)') " -> Application of modified Scott'S FORMULA"
    do k = 1, nph
      write(u, '(a,3f8.4)') '    SCOR(p=1,1/2,1/4) = ', sqrt(c2(:, k) / chi2)
      write(2, '(a,i1,2x,3f8.2)') 'SCOR', k, sqrt(c2(:, k) / chi2)
    end do
    write(u, '(a,3f8.4)') '    SCOR(expected Si) = ', sqrt(ss / chi2)
    write(u, '(a)') "   Warning! Do not take into account Scott'S SCOR"
    write(u, '(a)') '            These indicators are under test....'
    write(u, '(/,a,/)') ' => ANALYSIS OF CORRELATED PARAMETERS '
    ncor = 0
    do i = 1, npar
      if (occ(i) <= 1) cycle
      ncor = ncor + 1
      write(u, '(a,i4,a,i4,a)') '  -> The parameter: ', i, ' appears', occ(i), ' times'
    end do
    write(u, '(a,i4,/)') '  -> The number of correlated parameters is :', ncor
    nw = 0
    do i = 1, npar
      if (dist(i) == 0) cycle
      nw = nw + 4
      write(u, '(a,i4,a)') ' => WARNING!!!  Parameter: ', i, ' -> correlation of distinct kind'
    end do
    ! Verdict: chi2 2.5 and average Bragg R below 5 give the best grade, but
    ! the distinct kind, the preferred orientation of a neutron pattern and
    ! the eclectic ratio below 4 bring the warnings to 6.
    write(u, '(a)') ' => WARNING!:'
    write(u, '(a)') '  Are you really dealing with a preferred orientation problem?'
    nw = nw + 1
    if (ecl < 4.0) then
      write(u, '(a)') ' => WARNING!:'
      write(u, '(a)') '  Eclectic-view-ratio is TOO LOW (<4), if there is no constraint'
      write(u, '(a)') '  your intensity-affecting parameters could be rather inaccurate !'
      nw = nw + 1
    end if
    if (nw >= 4) write(u, '(a)') ' => Please, check carefully what are you doing!'
    close(u)
    close(2)

  end subroutine

  ! One slot carrying number n in a slot of kind kd: the first decides the
  ! number's own kind, a later one of another kind is a distinct kind.
  subroutine slot(n, kd, kind, occ, dist)
    integer, intent(in) :: n, kd
    integer, intent(inout) :: kind(:), occ(:), dist(:)
    occ(n) = occ(n) + 1
    if (kind(n) == 0) then
      kind(n) = kd
    else if (kind(n) /= kd) then
      dist(n) = dist(n) + 1
    end if
  end subroutine

  subroutine range_of(pp, lam, v)
    real, intent(in) :: pp, lam
    real, intent(out) :: v(5)
    v(1) = pp
    v(2) = 2.0 * sin(0.5 * pp / 57.29578) / lam
    v(3) = 1.0 / v(2)
    v(4) = 0.5 / v(3)
    v(5) = 12.566371 * v(4)
  end subroutine

  ! Points of the table and plot patterns.
  subroutine points(i, uni, x, yo, ycal, v)
    integer, intent(in) :: i, uni
    real, intent(out) :: x, yo, ycal, v
    if (uni == 0) then
      x = 5.0 + 0.025 * real(i - 1)
    else if (uni == 1) then
      x = 2000.0 + 4.5 * real(i - 1)
    else
      x = 8.0 + 0.125 * real(i - 1)
    end if
    yo = 40.0 + 17.25 * real(mod(13 * i, 37))
    ycal = 38.5 + 17.0 * real(mod(11 * i, 31))
    v = yo + 0.5 * real(mod(i, 5))
  end subroutine

  subroutine table(npts, uni, name)
    integer, intent(in) :: npts, uni
    character(len=*), intent(in) :: name
    character(len=6) :: word(0:2) = ['2THETA', 'T.O.F.', 'Energy']
    character(len=16) :: group(0:2) = ['(1x,f7.3,3f8.0) ', '(1x,f7.0,3f8.0) ', '(1x,f7.0,3f8.0) ']
    character(len=200) :: header, line
    character(len=32) :: g
    integer :: nb, b, l, k, c, rem, n, q
    real :: x, yo, ycal, v
    header = '1 ' // repeat(word(uni) // '   YOBS    YCALC VARIANCE ', 4)
    open(7, file=name, status='replace', action='write')
    nb = npts / 240
    do b = 0, nb - 1
      write(7, '(a)') header(1:130)
      do l = 1, 60
        line = ''
        c = 0
        do k = 0, 3
          call points(240 * b + l + 60 * k, uni, x, yo, ycal, v)
          write(g, group(uni)) x, yo, ycal, v
          line(c + 1:c + 32) = g
          c = c + 32
        end do
        write(7, '(a)') line(1:c)
      end do
      write(7, '(a)') ''
    end do
    rem = npts - 240 * nb
    if (rem > 0) then
      write(7, '(a)') ''
      write(7, '(a)') header(1:130)
      q = rem / 60
      do l = 1, 60
        n = q
        if (l <= rem - 60 * q) n = q + 1
        line = ''
        c = 0
        do k = 0, n - 1
          call points(240 * nb + l + 60 * k, uni, x, yo, ycal, v)
          write(g, group(uni)) x, yo, ycal, v
          line(c + 1:c + 32) = g
          c = c + 32
        end do
        write(7, '(a)') line(1:c)
      end do
    end if
    close(7)
  end subroutine

  subroutine plot()
    integer, parameter :: npts = 35
    integer :: a1 = 0, a2 = 20, i, k, o, c, d
    character(len=150) :: title = 'Printer plot of the listing'
    character(len=120) :: line
    real :: x, yo, ycal, v
    if (a1 == 0) a1 = 50
    open(7, file='printer_plot.out', status='replace', action='write')
    write(7, '(a,30x,a)') '1', title
    write(7, '(a)') ''
    write(7, '(1x,12i10)') (10 * k * a1, k = 1, 12)
    write(7, '(1x,12i10)') (10 * k * a2, k = -5, 6)
    do i = 1, npts
      call points(i, 0, x, yo, ycal, v)
      x = 20.0 + 0.05 * real(i - 1)
      if (i == 4) yo = 6100.0          ! beyond 118 a1: "+" at 120
      if (i == 5) yo = -75.0           ! below the ruler
      if (i == 6) ycal = yo            ! zero difference: "*" at 61
      if (i == 7) ycal = yo - 3000.0   ! difference beyond the line
      line = ' '
      line(1:1) = '.'
      line(61:61) = '.'
      line(120:120) = '.'
      o = min(max(int(yo) / a1 + 2, 2), 120)
      line(o - 1:o - 1) = '0'
      line(o:o) = '+'
      if (o <= 119) line(o + 1:o + 1) = '0'
      c = min(max(int(ycal) / a1 + 2, 2), 120)
      line(c:c) = '-'
      d = min(max(int(yo - ycal) / a2 + 61, 2), 120)
      line(d:d) = '*'
      if (mod(i - 1, 10) == 0) then
        write(7, '(1x,a,f6.2,a)') line(1:113), x, line(120:120)
      else
        write(7, '(1x,a)') line
      end if
    end do
    close(7)
  end subroutine

end program
