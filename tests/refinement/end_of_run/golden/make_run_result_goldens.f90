! Golden result files of a finished run: the sequential results file (two
! runs of one control file, and a run of 30 patterns), the time-of-flight
! resolution table (two banks), the microstructure files (a 2theta phase
! with the summary, a phase with a propagation vector) and the
! profile-point contribution file, written with the layouts' formats from
! the fixture values of run_result_files_test.cpp.
! Build and run in this folder:
!   gfortran make_run_result_goldens.f90 -o /tmp/mrr && /tmp/mrr
program make_run_result_goldens
  implicit none
  call seq_files()
  call tof_file()
  call mic_files()
  call spr_file()
contains

  subroutine seq_block(u, counter, chi2, vals, sigs)
    integer, intent(in) :: u, counter
    real, intent(in) :: chi2, vals(3), sigs(3)
    character(len=20) :: names(3) = [character(len=20) :: 'Scale_ph1_pat1', 'Zero_pat1', 'Cell_A_ph1_pat1']
    real :: v, s
    integer :: j
    write(u, '(a)') 'NEW_REFINEMENT       '//'data/run07'
    write(u, '(a,i5)') 'NUMPAR ', 3
    write(u, '(a,i5)') 'N_PATT ', 1
    write(u, '(a,i5)') 'NPHASE ', 2
    write(u, '(a,i5,2x,25(f10.4,i9))') 'PARVAL ', counter, 295.5, 12345
    write(u, '(a,e17.6)') 'GLOBAL_CHI_2 ', chi2
    write(u, '(i6,a,2e18.8)') 1, '         R_Bragg(%):', 4.56, 3.21
    write(u, '(i6,a,2e18.8)') 1, '   Unit_Cell_Volume:', 179.4321, sqrt(0.0004)
    write(u, '(i6,a,2e18.8)') 1, '    Weight_Fraction:', 100.0, 1.25
    write(u, '(i6,a,2e18.8)') 2, '         R_Bragg(%):', 7.5, 6.25
    write(u, '(i6,a,2e18.8)') 2, '   Unit_Cell_Volume:', 64.1, sqrt(0.0025)
    write(u, '(i6,a,2e18.8)') 2, '    Weight_Fraction:', 0.0, 0.0
    do j = 1, 3
      v = vals(j)
      s = sigs(j)
      if (s > 2.0 * abs(v)) then
        s = abs(v)
        v = 0.0
      end if
      write(u, '(i6,a,2e18.8)') j, names(j), v, s
    end do
  end subroutine

  subroutine seq_files()
    integer :: n
    real :: t(30)
    integer :: num(30)
    open(35, file='seq_two_runs.seq', status='replace', action='write')
    call seq_block(35, 4, 1.234567, [0.0123, 0.002, 5.6402], [0.0002, 0.005, 0.0001])
    call seq_block(35, 5, 2.5, [0.0125, -0.004, 5.6405], [0.0003, 0.001, 0.0001])
    close(35)
    do n = 1, 30
      t(n) = 10.0 * n + 0.25
      num(n) = 1000 + n
    end do
    open(35, file='seq_30_patterns.seq', status='replace', action='write')
    write(35, '(a)') 'NEW_REFINEMENT       '//'ramp'
    write(35, '(a,i5)') 'NUMPAR ', 0
    write(35, '(a,i5)') 'N_PATT ', 30
    write(35, '(a,i5)') 'NPHASE ', 1
    write(35, '(a,i5,2x,25(f10.4,i9))') 'PARVAL ', 0, (t(n), num(n), n = 1, 30)
    write(35, '(a,e17.6)') 'GLOBAL_CHI_2 ', 0.0
    write(35, '(i6,a,2e18.8)') 1, '         R_Bragg(%):', 0.0, 0.0
    write(35, '(i6,a,2e18.8)') 1, '   Unit_Cell_Volume:', 0.0, 0.0
    write(35, '(i6,a,2e18.8)') 1, '    Weight_Fraction:', 0.0, 0.0
    close(35)
  end subroutine

  subroutine tof_bank(u, b, thmin, step, thmax, zero, dtt1, dtt2, tth)
    integer, intent(in) :: u, b
    real, intent(in) :: thmin, step, thmax, zero, dtt1, dtt2, tth
    write(u, '(a,i2)') '! ----------------------------------------------------  Bank', b
    write(u, '(a)') '!  Type of profile function: back-to-back expon * pseudo-Voigt'
    write(u, '(a)') 'NPROF   9'
    write(u, '(a)') '!       Tof-min(us)       step      Tof-max(us)'
    write(u, '(a,3f14.5)') 'TOFRG', thmin, step, thmax
    write(u, '(a)') '!             Zero        Dtt1              Dtt2'
    write(u, '(a,3f14.5)') 'ZD2TOF', zero, dtt1, dtt2
    write(u, '(a)') '!     TOF-TWOTH of the bank'
    write(u, '(a,f12.3)') 'TWOTH', tth
    write(u, '(a,i2)') '!  d-spacing       Sigma^2         Gamma         Alpha          Beta        Shift'// &
          '    for pattern #', b
    write(u, '(a)') 'LIST_SIG_GAM_ALF_BET_SHIFT    NPOINTS <- Put here the number of points by editing NPOINTS below'
  end subroutine

  subroutine tof_file()
    integer, parameter :: n = 5
    real :: d(n) = [1.1, 1.2345, 1.2350, 1.0, 2.0], pos(n) = [6870.5, 7712.0, 7715.25, 6248.0, 12497.5]
    real :: hg(n) = [12.5, 14.75, 14.8, 11.0, 40.5], hl(n) = [3.25, 3.5, 3.5, 3.0, 6.125]
    real :: al(n) = [0.125, 0.11, 0.11, 0.13, 0.0625], be(n) = [0.03125, 0.029, 0.029, 0.033, 0.0175]
    real :: special_shift(n) = [0.0, 0.0, 0.0, 0.0, 1.75]
    real :: dtt1 = 6250.125, last, s
    integer :: j, cnt
    open(40, file='tof_two_banks.irf', status='replace', action='write')
    write(40, '(a)') '  Instrumental Resolution Parameters for TOF (numerical look-up table)'
    write(40, '(a)') '! To be used with function NPROF=9 in Tessaro (Res=5)'
    call tof_bank(40, 1, 5000.0, 2.5, 95000.0, -3.25, dtt1, -1.5, 144.85)
    last = 0.0
    cnt = 0
    do j = 1, n
      if (.not. (d(j) - last > 0.001)) cycle
      s = pos(j) - dtt1 * d(j) + special_shift(j)
      write(40, '(f12.5,5f14.5)') d(j), hg(j), hl(j), al(j), be(j), s
      cnt = cnt + 1
      last = d(j)
    end do
    write(40, '(a,i6,a)') 'NPOINTS', cnt, '   <- Remove this line and put NPOINTS in the item LIST_SIG_GAM_ALF_BET'
    write(40, '(a)') 'END'
    call tof_bank(40, 2, 3000.0, 1.25, 60000.0, 0.5, 3100.0, 0.25, 90.0)
    write(40, '(a,i6,a)') 'NPOINTS', 0, '   <- Remove this line and put NPOINTS in the item LIST_SIG_GAM_ALF_BET'
    write(40, '(a)') 'END'
    close(40)
  end subroutine

  subroutine tch(hg, hl, h, eta)
    real, intent(in) :: hg, hl
    real, intent(out) :: h, eta
    real :: q
    h = (hg**5 + 2.69269 * hg**4 * hl + 2.42843 * hg**3 * hl**2 + 4.47163 * hg**2 * hl**3 + &
         0.07842 * hg * hl**4 + hl**5)**0.2
    q = hl / h
    eta = ((0.11116 * q - 0.47719) * q + 1.36603) * q
    if (eta < 1.0e-6) eta = 1.0e-6
  end subroutine

  real function breadth(h, eta)
    real, intent(in) :: h, eta
    breadth = 0.5 * h / (eta / 3.1415927 + (1.0 - eta) / 2.1289341)
  end function

  subroutine mic_header(u, pattern, phase, pname, code, date)
    integer, intent(in) :: u, pattern, phase
    character(len=*), intent(in) :: pname, code, date
    character(len=512) :: code512
    character(len=164) :: name164
    character(len=70) :: date70
    name164 = pname
    code512 = code
    date70 = date
    write(u, '(a)') '!  MICRO-STRUCTURAL ANALYSIS FROM TESSARO (still under development!)'
    write(u, '(a)') '!  '//repeat('=', 66)
    write(u, '(2(a,i3),1x,a30)') '!  Pattern No:', pattern, ' Phase No: ', phase, name164
    write(u, '(a,a)') '!  Code of PCR-file: ', code512
    write(u, '(a,a)') '!  Date and Time   : ', date70
    write(u, '(a)') '!  Micro-structural analysis based in the parameters used in the input control file PCR'
    write(u, '(a,a)') '!  The values are given for each individual reflection in order to take into account', &
          ' eventual anisotropic broadening'
    write(u, '(a,a)') '!  In some cases the comment "<- Resolution limited" appears, this means that the ', &
          'reflection is not broadened'
    write(u, '(a)') '!  In such a case the items are: s, HGo, HGi, HLo, HLi, HG^2, HL, h, k, l, ivk'
    write(u, '(a)') '!  If negative values for HG^2 or HL are calculated, the resolution may be wrong'
    write(u, '(a)') '!   '
    write(u, '(a)') '!  A summary of Micro-structural model is given at the end of the file.'
    write(u, '(a)') '!  FWHM (HG, HL, ...) are given in the same unit as that of the scattering variable'
    write(u, '(a)') '!  Integral breadths (Beta) are given in reciprocal lattice units (1/angstroms) x 1000'
    write(u, '(a)') '!  Apparent sizes are given in the same units as lambda (angstroms) (Scherrer Formula)'
    write(u, '(a)') '!  Strains are given in %% (x 10000) (Strain= e = 1/2 * beta * d)'
    write(u, '(a)') '!  The strain here correspond to 1/4 of the apparent strain defined by Stokes and Wilson'
    write(u, '(a)') '!  It is the so-called Maximum (upper limit) strain, related by a constant factor to the '
    write(u, '(a)') '!  root-mean-square-strain (RMSS). In case of Gaussian distribution; e(RMS)=SQRT(2/pi) e '
    write(u, '(a)') '!'
    write(u, '(a)') '!  An apparent size equal to 99999 means no size broadening'
    write(u, '(a)') '!  The following items are output:'
    write(u, '(a)') '!     s=1/d : reciprocal distance,   HGo, HGi: observed and instrumental Gaussian FWHM    '
    write(u, '(a)') '!                                    HLo, HLi: observed and instrumental Lorentzian FWHM    '
    write(u, '(a)') '!     betaG, betaL, beta: Gaussian, Lorentzian and total Sample Integral Breadth   '
    write(u, '(a)') '!      '
    write(u, '(a)') '!     "beta" is calculated using the De Keijser formula (J.Appl.Cryst. 1982, 15, 308-31)  '
    write(u, '(a)') '!     For internal calculations we use beta_TCH  (see below)  '
    write(u, '(a)') '!      '
    write(u, '(a,a)') '!     betaVo, HpVo,  eta: Integral Breadth, FWHM and eta values of the total observed', &
          ' pseudo-Voigt profile '
    write(u, '(a)') '!      '
    write(u, '(a)') '!     The apparent sizes/strains are calculated for each reflection using the formula:  '
    write(u, '(a)') '!      '
    write(u, '(a)') '!      App-size (Angstroms) =  1/(Beta-size)'
    write(u, '(a)') '!      Max-strain (%%) =  1/2 (Beta-strain) * d(hkl) = 1/4 eta(app-strain Stokes-Wilson)'
    write(u, '(a)') '!      '
    write(u, '(a)') '!      (Beta-size) is obtained from the size parameters contributing to the FWHM:'
    write(u, '(a)') '!              FWHM^2 (G-size) = Hgz^2 = IG/cos^2(theta)'
    write(u, '(a)') '!              FWHM   (L-size) = Hlz   = ( Y + F(Sz))/cos(theta) '
    write(u, '(a)') '!     (Beta-strain) is obtained from the strain parameters contributing to the FWHM: '
    write(u, '(a)') '!              FWHM^2 (G-strain) = Hgs^2 =   = (U+[(1-z)DST]^2) tan^2(theta) '
    write(u, '(a)') '!              FWHM   (L-strain) = Hls   = (X+ z DST) tan(theta) '
    write(u, '(a)') '!      '
    write(u, '(a)') '!       In both cases (H,eta) are calculated from TCH formula and then Beta-pV is calculated'
    write(u, '(a)') '!                beta-pV= 0.5*H/( eta/pi+(1.0-eta)/sqrt(pi/Ln2))'
    write(u, '(a)') '!      '
    write(u, '(a)') '!      The standard deviations appearing in the global average apparent size and strain is'
    write(u, '(a)') '!      calculated using the different reciprocal lattice directions. '
    write(u, '(a)') '!      It is a measure of the degree of anisotropy, not of the estimated error!'
    write(u, '(a)') '!      '
    write(u, '(a,a)') '!    s=1/d     HGo       HGi       HLo       HLi       betaG     betaL      beta    betaVo', &
          '  App-size Max-strain    h     k     l     twtet    HpVo     eta     Icalc     Iobs   Beta_TCH'
  end subroutine

  ! One 2theta record with zero anisotropic broadening (DST = F(Sz) = 0).
  subroutine mic_record(u, hkl, vec, sat, twtet, d, hpvo, hgo, hgi2, hlo, hli, eta, ic, io, &
                        uu, xx, yy, gs, lam, s1, s2, e1, e2, ns, ne)
    integer, intent(in) :: u, hkl(3)
    real, intent(in) :: vec(3)
    logical, intent(in) :: sat
    real, intent(in) :: twtet, d, hpvo, hgo, hgi2, hlo, hli, eta, ic, io, uu, xx, yy, gs, lam
    real(8), intent(inout) :: s1, s2, e1, e2
    integer, intent(inout) :: ns, ne
    real :: s, hgi, hg2, hl, htch, etch, btch, bvo, th, tn, cs, hgs, hls, hgz, hlz, c, bg, bl, b
    real :: hs, es, hz, ez, bsize, bstrain, asz, mst, k
    real, parameter :: deg = 0.017453292
    s = 1.0 / d
    hgi = sqrt(hgi2)
    hg2 = hgo * hgo - hgi * hgi
    hl = hlo - hli
    call tch(sqrt(abs(hg2)), hl, htch, etch)
    btch = breadth(htch, etch)
    bvo = breadth(hpvo, eta)
    if (hg2 < 0.0 .or. hl < 0.0) then
      write(u, '(7f8.4,3i6,i6,a)') s, hgo, hgi, hlo, hli, hg2, hl, hkl, merge(1, 0, sat), ' <- Resolution limited'
      return
    end if
    th = 0.5 * twtet
    tn = tan(th * deg)
    cs = cos(th * deg)
    hgs = tn * sqrt(abs(uu))
    hls = tn * xx
    hgz = sqrt(abs(gs)) / cs
    hlz = yy / cs
    c = cs / lam
    bg = 0.018578455 * sqrt(abs(hg2)) * c
    bl = 0.027415568 * hl * c
    hs = 0.0; es = 0.0; hz = 0.0; ez = 0.0
    if (abs(hgs) + abs(hls) >= 1.0e-6) call tch(hgs, hls, hs, es)
    if (abs(hgz) + abs(hlz) >= 1.0e-6) call tch(hgz, hlz, hz, ez)
    bsize = breadth(hz, ez) * deg * c
    bstrain = breadth(hs, es) * deg * c
    bvo = bvo * deg * c
    btch = btch * deg * c
    if (bg <= 1.0e-8) then
      b = bl
    else
      k = abs(bl / (1.7724539 * bg))
      b = bg / ((-0.88622695 - 0.234 * exp(-2.176 * k)) * k + 0.5 * sqrt(3.1415927 * k * k + 4.0))
    end if
    if (bsize < 1.0e-5) then
      asz = 99999.0
    else
      asz = 1.0 / bsize
      s1 = s1 + asz
      s2 = s2 + dble(asz) * asz
      ns = ns + 1
    end if
    if (bstrain < 1.0e-5) then
      mst = 0.0
    else
      mst = 0.5 * bstrain / s * 10000.0
      e1 = e1 + mst
      e2 = e2 + dble(mst) * mst
      ne = ne + 1
    end if
    if (sat) then
      write(u, '(9f10.4,f10.2,f10.4,3f6.2,2x,3f8.4,2f10.2,f10.4)') s, hgo, hgi, hlo, hli, bg * 1000.0, &
            bl * 1000.0, b * 1000.0, bvo * 1000.0, asz, mst, real(hkl) + vec, twtet, hpvo, eta, ic, io, btch * 1000.0
    else
      write(u, '(9f10.4,f10.2,f10.4,3i6,2x,3f8.4,2f10.2,f10.4)') s, hgo, hgi, hlo, hli, bg * 1000.0, &
            bl * 1000.0, b * 1000.0, bvo * 1000.0, asz, mst, hkl, twtet, hpvo, eta, ic, io, btch * 1000.0
    end if
  end subroutine

  subroutine mic_files()
    real(8) :: s1, s2, e1, e2, mean, sd
    integer :: ns, ne
    real :: none(3) = [0.0, 0.0, 0.0], vec(3) = [0.33, 0.0, 0.5]
    character(len=*), parameter :: date = '    Date: 26/12/2026  Time: 10:30:00.000'
    open(29, file='mic_summary.mic', status='replace', action='write')
    call mic_header(29, 1, 1, 'Corundum test phase', 'abc', date)
    s1 = 0.0; s2 = 0.0; e1 = 0.0; e2 = 0.0; ns = 0; ne = 0
    call mic_record(29, [1, 0, 4], none, .false., 35.15, 2.551, 0.12, 0.09, 0.0036, 0.06, 0.02, 0.4, &
                    1234.5, 1200.25, 0.02, 0.01, 0.05, 0.004, 1.5406, s1, s2, e1, e2, ns, ne)
    call mic_record(29, [1, 1, 0], none, .false., 37.78, 2.3795, 0.11, 0.085, 0.0036, 0.0199, 0.02, 0.3, &
                    800.0, 790.5, 0.02, 0.01, 0.05, 0.004, 1.5406, s1, s2, e1, e2, ns, ne)
    call mic_record(29, [1, 1, 3], none, .false., 43.36, 2.0853, 0.1, 0.08, 0.0036, 0.02, 0.02, 0.2, &
                    2000.0, 2100.0, 0.02, 0.01, 0.05, 0.004, 1.5406, s1, s2, e1, e2, ns, ne)
    mean = s1 / ns
    sd = sqrt(abs(s2 / ns - mean * mean))
    write(29, '(/,2(a,f9.2),a)') '  Average apparent size   and standard deviation (anisotropy): ', real(mean), ' (', real(sd), ')'
    mean = e1 / ne
    sd = sqrt(abs(e2 / ne - mean * mean))
    write(29, '(2(a,f9.4),a)') '  Average maximum strain and standard deviation (anisotropy): ', real(mean), ' (', real(sd), ')'
    close(29)

    ! A phase with a propagation vector and profile code 5: no summary; no
    ! size broadening (99999) and no strain (0).
    open(29, file='mic_satellite.mic', status='replace', action='write')
    call mic_header(29, 1, 2, 'Magnetic phase with a k vector', 'abc', date)
    s1 = 0.0; s2 = 0.0; e1 = 0.0; e2 = 0.0; ns = 0; ne = 0
    call mic_record(29, [1, 0, 0], vec, .true., 20.5, 4.3312, 0.15, 0.11, 0.0036, 0.07, 0.02, 0.5, &
                    55.5, 60.25, 0.0, 0.0, 0.0, 0.0, 1.5406, s1, s2, e1, e2, ns, ne)
    call mic_record(29, [0, 1, 1], vec, .true., 25.0, 3.56, 0.15, 0.11, 0.0036, 0.0, 0.02, 0.5, &
                    10.0, 12.0, 0.0, 0.0, 0.0, 0.0, 1.5406, s1, s2, e1, e2, ns, ne)
    close(29)
  end subroutine

  ! Profile-point file of one profile-matching phase (Gaussian peaks) with
  ! eleven reflections overlapping the first point.
  subroutine spr_file()
    integer, parameter :: nr = 11, np = 20
    real :: pos(nr), h(nr), lf(nr), cr(nr), f2(nr), x(np), yo(np), vr(np), ycl(np), bk(np)
    real :: scale = 0.5, zero = 0.02, dpos, delta, om, c(nr), s, ynet
    integer :: pts(np), m, j, i, n, q, found
    do j = 1, nr
      pos(j) = 20.2 + 0.45 * (j - 1)
      h(j) = 0.8 + 0.02 * j
      lf(j) = 10.0 + j
      cr(j) = 1.0 - 0.01 * j
      f2(j) = 100.0 * j
    end do
    do i = 1, np
      x(i) = 20.0 + 0.25 * (i - 1)
      yo(i) = 150.0 + 10.0 * i
      vr(i) = 160.0 + 10.0 * i
      ycl(i) = 148.0 + 10.0 * i
      bk(i) = 100.0 + 0.5 * i
    end do
    ! Point choice: constant step, excluded region 22.0 .. 22.5, the points
    ! from the corrected positions, no point taken twice.
    m = 0
    do j = 1, nr
      dpos = pos(j) + zero
      if (dpos > x(np)) cycle
      if (dpos >= 22.0 .and. dpos <= 22.5) cycle
      i = int((dpos - 20.0) / 0.25 + 1.5)
      found = 0
      do q = m, 1, -1
        if (pts(q) == i) found = 1
        if (pts(q) <= i) exit
      end do
      if (found == 0) then
        m = m + 1
        pts(m) = i
      end if
    end do
    open(50, file='profile_points.spr', status='replace', action='write')
    write(50, '(a)') '! Npoi  Neff x-unit'
    ! Every point of the fixture packs reflections 1 .. 11.
    write(50, '(3i6)') m - 1, 11, 0
    write(50, '(a)') '!    N   (i)  NRef1  NRef2   yobs(i)   sigma2(i)     ycal(i)    backg(i)      '// &
          '2theta     2theta1     2theta2'
    write(50, '(a)') '!            jLPC_x_Omega(i)(Nref1:Nref2)   ->       Blocks of eight contributions'
    do n = 1, m - 1
      i = pts(n)
      ynet = max(0.0, yo(i) - bk(i))
      s = 0.0
      do j = 1, nr
        delta = x(i) - (pos(j) + zero)
        om = 0.93943727 * exp(-2.7725887 * (delta * delta / (h(j) * h(j)))) / h(j)
        c(j) = om * lf(j) * cr(j)
        s = s + scale * c(j) * f2(j)
      end do
      write(50, '(4i6,7f12.3)') n, i, 1, nr, s, vr(i), ynet, bk(i), x(i), pos(1), pos(nr)
      write(50, '(24x,8f12.4)') c
    end do
    close(50)
  end subroutine

end program
