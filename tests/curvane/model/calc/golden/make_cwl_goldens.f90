! Writes the goldens of the constant-wavelength fit's listings from the
! record the test dumps (fit_a.in: the data title, short name and file
! name; the starting block and model; the plot's title and data folder;
! the fitted block, model and per-peak widths, mixings, width derivatives,
! calculated heights and T.C.H. widths; the smallest and largest ordinate;
! the first points), with the layouts of the listing, in single precision:
! <stem>_OUT.head, <stem>_PF.new, <stem>_PKR.head (head and the dumped
! points), <stem>_PF.REF, <stem>_PF.IRF, <stem>_PF.RST; a peak whose mixing
! lies outside 0 .. 1 is listed without the T.C.H. split.
! The record changes with the fit: the test writes it here when run with
! KLVR_UPDATE_GOLDENS=1.
! Run: gfortran make_cwl_goldens.f90 -o /tmp/cwl_goldens &&
!      for c in fit_a fit_a_lorentz; do /tmp/cwl_goldens $c.in $c; done
program make_cwl_goldens
  implicit none
  integer, parameter :: mp = 100, mb = 100, mpts = 100
  character(len=256) :: fin, stem, title, short, fname, legend, folder
  real :: ain0, afin0, a1, a2, r(20), pv(1500), spv(1500), bac(mb), ymin, ymax
  integer :: code(1500), npk, nba, ncyc, i, j, k, m, npts, npvar
  real :: ain, afin, rla1, rla2, chi2, percent, fw(mp), et(mp), du(mp), dv(mp), dw(mp), dz(mp), dx(mp)
  real :: imax(mp), hg(mp), hl(mp), x(mpts), y(mpts), yc(mpts), sh, se, bg, bl, beta, d, p_off, d_off, b
  integer :: nba1, npeakx, icyc, inter, itype, jobtyp, icont, iw, corrmax, constr, irf, instrm, n
  real, parameter :: pi = 3.14159265
  character(len=37) :: labels(9)
  character(len=30) :: texts(2:9)
  character(len=10), parameter :: stars = '    ******'

  texts = [character(len=30) :: ' <= Asymmetry parameter(S_L) &', ' <= Asymmetry parameter(D_L) &', &
           ' <= Parameter  U             &', ' <= Parameter  V             &', ' <= Parameter  W             &', &
           ' <= Parameter  Z             &', ' <= Parameter Eta0           &', ' <= Parameter  X             &']
  labels(1) = ' <= Kalph2/Kalph1 ratio      &  Flag '
  do k = 2, 9
    labels(k) = texts(k) // '    "  '
  end do

  call get_command_argument(1, fin)
  call get_command_argument(2, stem)
  open(1, file=fin, status='old')
  read(1, '(a)') title
  read(1, '(a)') short
  read(1, '(a)') fname
  read(1, *) ain0, afin0, r(1), r(2), r(3), a1, a2
  npk = nint(r(1))
  nba = nint(r(2))
  ncyc = nint(r(3))
  call read_model(npk, nba)

  ! The head of the listing, from the starting model.
  open(2, file=trim(stem)//'_OUT.head', status='replace')
  write(2, '(a)') ' ', ' '
  write(2, '(a)') '            ------------------------------------ ', '                  --- PROGRAM: PEKRA ---', &
                  '                 (version 3.0 October 1998) ', '            ------------------------------------ '
  write(2, '(a)') ''
  write(2, '(a,a)') ' => TITLE: ', trim(title)
  write(2, '(a)') ''
  write(2, '(a)') ' => 2Theta range, peaks and cycles read '
  write(2, '(a,1x,f12.6)') ' => 2Theta(init)    :', ain0
  write(2, '(a,1x,f12.6)') ' => 2Theta(fin )    :', afin0
  write(2, '(a,1x,i5)') ' => Number of peaks :', npk
  write(2, '(a,1x,i5)') ' => Number of background points :', nba
  write(2, '(a,1x,i5)') ' => Number of cycles:', ncyc
  write(2, '(a,2f14.6)') ' => Wave (A)               :', a1, a2
  write(2, '(a)') ''
  write(2, '(a)') ' => Global parameters                 Flag'
  write(2, '(a,f14.6,i3)') ' => Kalph2/Kalph1 ratio    :', pv(1), code(1)
  write(2, '(a,f14.6,i3)') ' => Asymmetry parameter S_L:', pv(2), code(2)
  write(2, '(a,f14.6,i3)') ' => Asymmetry parameter D_L:', pv(3), code(3)
  write(2, '(a)') '', '      Profile Parameters for Pseudo-Voigt', '        pV(x) = ETA* L(x) + (1-ETA)* G(x)', &
                  '    FWHM = SQRT((U tanT + V) tanT + W) + Z/cosT', '    ETA  = Eta0 + X * 2T ', ''
  write(2, '(a,f14.6,i3)') ' => Parameter  U           :', pv(4), code(4)
  write(2, '(a,f14.6,i3)') ' => Parameter  V           :', pv(5), code(5)
  write(2, '(a,f14.6,i3)') ' => Parameter  W           :', pv(6), code(6)
  write(2, '(a,f14.6,i3)') ' => Parameter  Z           :', pv(7), code(7)
  write(2, '(a,f14.6,i3)') ' => Parameter Eta0         :', pv(8), code(8)
  write(2, '(a,f14.6,i3)') ' => Parameter  X           :', pv(9), code(9)
  write(2, '(a)') '', ' => Background parameters', '      Scatt. Variable     Background  Flag'
  do i = 1, nba
    write(2, '(2f18.4,i4)') bac(i), pv(9 + i), code(9 + i)
  end do
  write(2, '(a)') '', '      Position      Intensity      D-Gamma         D-Eta          Flags', ''
  do j = 1, npk
    k = nba + 10 + 4 * (j - 1)
    write(2, '(f14.6,f14.2,2f14.6,5x,4i3)') pv(k), pv(k + 1), pv(k + 2), pv(k + 3), code(k:k + 3)
  end do
  npvar = count(code(1:4 * npk + nba + 9) /= 0)
  write(2, '(a)') ''
  write(2, '(a,i4)') ' => Total number of refined parameters: ', npvar
  close(2)

  ! The fitted block and model.
  read(1, '(a)') legend
  read(1, '(a)') folder
  read(1, *) ain, afin, r(1:12), rla1, rla2, r(13), chi2, r(14)
  nba1 = nint(r(1))
  npeakx = nint(r(2))
  icyc = nint(r(3))
  inter = nint(r(4))
  itype = nint(r(5))
  jobtyp = nint(r(6))
  icont = nint(r(7))
  iw = nint(r(8))
  corrmax = nint(r(9))
  constr = nint(r(10))
  percent = r(11)
  irf = nint(r(12))
  instrm = nint(r(13))
  n = nint(r(14))
  call read_model(npeakx, nba1)
  do j = 1, npeakx
    read(1, *) fw(j), et(j), du(j), dv(j), dw(j), dz(j), dx(j), imax(j), hg(j), hl(j)
  end do
  read(1, *) ymin, ymax
  npts = 0
  do i = 1, mpts
    read(1, *, end=10) x(i), y(i), yc(i)
    npts = i
  end do
10 close(1)

  ! The fit-input file with the refined values.
  open(2, file=trim(stem)//'_PF.new', status='replace')
  write(2, '(a,a)') ' => TITLE: ', trim(short)
  write(2, '(a)') '! Ang_init   Ang_fin  Nbac Npeak  Ncyc  Inte  Inst  Jobt  Cont Weight Corr Constr  Percent   IRF'
  write(2, '(2f10.4,9i6,1x,i6,3x,i6,i6)') ain, afin, nba1, npeakx, icyc, inter, itype, jobtyp, icont, iw, corrmax, &
      constr, nint(percent), irf
  write(2, '(2f12.6,a)') rla1, rla2, '  <=  Lambda1 & Lambda2'
  write(2, '(a)') '!  Global Profile Parameters:'
  do k = 1, 9
    write(2, '(f16.6,4x,i2,5x,a)') pv(k), code(k), labels(k)
  end do
  write(2, '(a)') '!  Background Parameters:', '!    2Theta/TOF/Energy   Background    Flag'
  do i = 1, nba1
    write(2, '(2f14.4,i6)') bac(i), pv(9 + i), code(9 + i)
  end do
  write(2, '(a)') '!  Reflection Parameters:', '!       2Theta     Intensity    Shift-FWHM     Shift-Eta    Flags '
  do j = 1, npeakx
    k = nba1 + 10 + 4 * (j - 1)
    write(2, '(f14.6,f14.2,2f14.6,4i3)') pv(k), pv(k + 1), pv(k + 2), pv(k + 3), code(k:k + 3)
  end do
  write(2, '(a,g14.6)') '!  Chi2 = ', chi2
  close(2)

  ! The fit-result file: its head and the dumped points.
  d_off = ymin - 0.2 * (ymax - ymin)
  p_off = ymin - 0.1 * (ymax - ymin)
  open(2, file=trim(stem)//'_PKR.head', status='replace')
  write(2, '(a,a)') ' => TITLE: ', trim(legend)
  write(2, '(a,a,a)') ' => Data file name: ', trim(folder), trim(short)
  write(2, '(a,i4)') ' => Instrm        : ', instrm
  write(2, '(a,2f9.5)') ' => Lambda(1&2)   : ', rla1, rla2
  write(2, '(a,i9)') ' => Numb.of.points: ', n
  write(2, '(a,i9)') ' => Numb.of.peaks : ', npeakx
  write(2, '(a)') '    2Theta     Yobs     Ycalc  Yobs-Ycal    Backg    Bragg     Posr  Intensity   FWHM    Eta'
  m = min(n, npeakx)
  do i = 1, npts
    b = pv(10) + (pv(11) - pv(10)) * (x(i) - bac(1)) / (bac(2) - bac(1))
    if (i <= m) then
      k = nba1 + 10 + 4 * (i - 1)
      write(2, '(f10.4,4f10.2,f10.4,f10.2,1x,f10.2,2f8.4)') x(i), y(i), yc(i), d_off + y(i) - yc(i), b, &
          pv(k), p_off, pv(k + 1), fw(i), et(i)
    else
      write(2, '(f10.4,4f10.2)') x(i), y(i), yc(i), d_off + y(i) - yc(i), b
    end if
  end do
  close(2)

  ! The per-peak records: refined parameters, resolution table, positions.
  open(2, file=trim(stem)//'_PF.REF', status='replace')
  open(3, file=trim(stem)//'_PF.IRF', status='replace')
  open(4, file=trim(stem)//'_PF.RST', status='replace')
  write(2, '(/,a,a)') ' => TITLE: ', trim(fname)
  write(2, '(a,a)') '!   Position      Sigma     Intensity       Sigma       FWHM        Sigma       Eta         Sigma', &
                    '       HG**2          HG        HL       Beta_G       Beta_L       Beta        Imax'
  write(3, '(a)') '! Resolution function (IRESO=8) : 2theta(deg.)  HG(deg.)   HL(deg.)     S_L    D_L'
  write(3, '(5x,i3,a)') npeakx, '      ! <<== include number of points in the following list'
  write(4, '(a)') '! Curvane profile fitting results:'
  write(4, '(a,a)') '!   data file: ', trim(short)
  write(4, '(a,f8.5)') '!    wave (A): ', a1
  write(4, '(a)') '!', '!   2theta(deg.)     sig_2theta    d(A)        Intensity  sig_int'
  write(4, '(a)') '!' // repeat('-', 80)
  do j = 1, npeakx
    k = nba1 + 10 + 4 * (j - 1)
    sh = sqrt((spv(4) * du(j))**2 + (spv(5) * dv(j))**2 + (spv(6) * dw(j))**2 + (spv(7) * dz(j))**2 + spv(k + 2)**2)
    se = sqrt((spv(9) * dx(j))**2 + spv(8)**2 + spv(k + 3)**2)
    bg = 0.5 * hg(j) * sqrt(pi / log(2.0))
    bl = 0.5 * pi * hl(j)
    beta = 0.5 * pi * fw(j) / (et(j) + (1.0 - et(j)) * sqrt(pi * log(2.0)))
    if (fw(j) < 1.0e-6 .or. et(j) > 1.0 .or. et(j) < 0.0) then
      ! Past a pseudo-Voigt: no T.C.H. split, the breadth I / Imax.
      write(2, '(2f12.6,1x,2f12.2,1x,4f12.6,4a,f12.6,1x,f12.1)') pv(k), spv(k), pv(k + 1), spv(k + 1), fw(j), sh, &
          et(j), se, stars, stars, stars, stars, pv(k + 1) / imax(j), imax(j)
      write(3, '(1x,f12.6,1x,2a,2f12.6)') pv(k), stars, stars, pv(2), pv(3)
    else
      write(2, '(2f12.6,1x,2f12.2,1x,10f12.6,f12.2)') pv(k), spv(k), pv(k + 1), spv(k + 1), fw(j), sh, et(j), se, &
          hg(j)**2, hg(j), hl(j), bg, bl, beta, imax(j)
      write(3, '(1x,f12.6,1x,4f12.6)') pv(k), hg(j), hl(j), pv(2), pv(3)
    end if
    d = a1 / (2.0 * sin(pv(k) * pi / 360.0))
    write(4, '(2f12.6,f12.5,2f12.2)') pv(k), spv(k), d, pv(k + 1), spv(k + 1)
  end do
  close(2)
  close(3)
  close(4)

contains

  ! The nine global lines, the background points and the peaks.
  subroutine read_model(np, nb)
    integer, intent(in) :: np, nb
    real :: c(12)
    integer :: kk, jj
    do kk = 1, 9
      read(1, *) pv(kk), spv(kk), c(1)
      code(kk) = nint(c(1))
    end do
    do kk = 1, nb
      read(1, *) bac(kk), pv(9 + kk), spv(9 + kk), c(1)
      code(9 + kk) = nint(c(1))
    end do
    do jj = 1, np
      kk = nb + 10 + 4 * (jj - 1)
      read(1, *) c
      pv(kk:kk + 3) = c(1:12:3)
      spv(kk:kk + 3) = c(2:12:3)
      code(kk:kk + 3) = nint(c(3:12:3))
    end do
  end subroutine read_model

end program make_cwl_goldens
