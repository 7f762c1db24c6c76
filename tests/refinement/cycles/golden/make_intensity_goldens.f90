! Golden files of the integrated-intensity agreement of one phase in listing
! mode: the listing and summary blocks, the reflection profile file, the
! bad-reflection list and the five Fourier layouts, for seven reflections
! (iPow 1, Iwg 0, Rmub 1, Scale1 1, Scale2 2) of which 2-5 form one group
! with a zero-code member (3), 6 is below the threshold; and the flipping-
! ratio listing and reflection file of three flipping ratios (Scale1 1.3,
! which a flipping ratio does not carry).
! Build and run in this folder:
!   gfortran make_intensity_goldens.f90 -o /tmp/mig && /tmp/mig
program make_intensity_goldens
  implicit none
  integer, parameter :: n = 7
  integer :: hh(n) = [1, 0, 0, 1, 1, 0, 2], kk(n) = [0, 1, 0, 1, 0, 1, 0], ll(n) = [0, 0, 1, 0, 1, 1, 0]
  integer :: cod(n) = [1, 1, 0, 2, 1, 2, 2]
  real :: ff(n) = [50.0, 100.0, 77.0, 150.0, 0.0, 20.0, 40.0]
  real :: corr(n) = [0.9, 1.0, 1.0, 1.0, 1.0, 1.0, 0.8]
  real :: fobs(n) = [60.0, -1.0, -1.0, -1.0, 800.0, 1.0, 70.0]
  real :: sigm(n) = [2.0, 1.0, 1.0, 1.0, 10.0, 2.0, 4.0]
  real :: sl(n) = [0.3, 0.08, 0.07, 0.13, 0.15, 0.25, 0.2]
  real :: asfa(n) = [7.0, 10.0, 8.8, -12.2, 0.0, 4.4, 6.3], bsfa(n) = [1.0, 0.0, 0.0, 2.0, 0.0, 0.0, -1.0]
  real :: fhas(n) = [0.1419, 0.0, 0.0, 2.98, 0.0, 0.0, 6.1234]
  character(len=60) :: extra(n)
  real :: scale(2) = [1.0, 2.0]
  real :: f2cal(n), sumc, o, delta, w, dif, largest, sd, sf, swd, swo, rf2, rf, rf2w, chi2
  real :: ratio, fc, fo, sg, sj
  real :: ps(n), po(n), pc(n), psg(n), pd(n)
  integer :: pi(n), np, i, j, first, fou, order(n), t, m
  logical :: used(n)
  character(len=40) :: name
  character(len=164) :: pname = 'Golden phase'
  character(len=*), parameter :: hyph = '     -----------------------------------------------------'

  extra = ' '
  extra(1) = 'run 1 frame 12'
  do i = 1, n
    if (cod(i) /= 0) then
      f2cal(i) = scale(cod(i)) * corr(i) * ff(i)
    else
      f2cal(i) = 0.0
    end if
  end do

  ! Agreement pass: the largest weighted difference.
  largest = 0.0
  sumc = 0.0
  do i = 1, n
    sumc = sumc + f2cal(i)
    if (fobs(i) < 0.0) cycle
    if (fobs(i) >= sigm(i) .and. cod(i) /= 0) then
      delta = fobs(i) - sumc
      w = sigm(i) * sigm(i)
      dif = delta * sqrt(1.0 / w)
      largest = max(largest, abs(dif))
    end if
    sumc = 0.0
  end do

  do fou = 1, 5
    write(name, '(a,i0,a)') 'intensity_fou_', fou, '.fou'
    open(9, file=trim(name), status='replace', action='write')
    if (fou == 1) then
      open(7, file='intensity_listing.out', status='replace', action='write')
      open(8, file='intensity_listing.sum', status='replace', action='write')
      open(17, file='intensity.prf', status='replace', action='write')
      open(77, file='intensity_bad_refl.hkl', status='replace', action='write')
    else
      open(7, status='scratch')
      open(8, status='scratch')
      open(17, status='scratch')
      open(77, status='scratch')
    end if
    write(17, '(a)') trim(' Golden intensities')
    write(17, '(a)') ' Sinthet/lamb       Gobs        Gcal      Sigma     DIF/Sigma  h   k   l   iv'// &
                     '        Additional information            '
    if (fou < 3) write(9, '(a,i3,1x,a30)') ' Phase no.: ', 1, pname
    write(7, '(a)') ' => F2cal= scale*Corr*F2'
    write(7, '(a)') '   h   k   l ivk   cod      F2obs         F2cal      F2cal(mag)'// &
                    '     Dif/sig   Extinction(y)      Sinthet/lamb  Lambda/2-Contr'
    write(77, '(a)') '  LIST OF REFLECTIONS WITH DELTA/SIGMA > 0.60*max(DELTA/SIGMA)'
    write(77, '(a)') '  ------------------------------------------------------------'
    write(77, '(a)') '  => PCR-file:'//'gold'//'.pcr'
    write(77, '(a)') '  => F2cal= scale*Corr*F2'
    write(77, '(a)') '   h   k   l ivk   cod      F2obs         F2cal       Dif/sig   '
    sumc = 0.0; first = 0; np = 0
    sd = 0.0; sf = 0.0; swd = 0.0; swo = 0.0
    do i = 1, n
      sumc = sumc + f2cal(i)
      if (fobs(i) < 0.0) then
        if (first == 0) first = i
        if (cod(i) == 0) then
          write(7, '(4i4,i6,13x,f13.4,f14.4,14x,f12.5,a,2f14.5,a)') hh(i), kk(i), ll(i), 0, cod(i), f2cal(i), 0.0, &
                corr(i), ' Excl', sl(i), 0.0, '  '//trim(extra(i))
        else
          write(7, '(4i4,i6,13x,f13.4,f14.4,14x,f12.5,a,2f14.5,a)') hh(i), kk(i), ll(i), 0, cod(i), f2cal(i), 0.0, &
                corr(i), '     ', sl(i), 0.0, '  '//trim(extra(i))
        end if
        cycle
      end if
      o = fobs(i)
      delta = o - sumc
      used(i) = o >= sigm(i) .and. cod(i) /= 0
      w = 1.0e20
      if (used(i)) then
        sd = sd + abs(delta)
        sf = sf + abs(sqrt(max(o, 0.0)) - sqrt(abs(sumc)))
        w = sigm(i) * sigm(i)
        swd = swd + 1.0 * delta * delta / w
        swo = swo + 1.0 * o * o / w
      else
        delta = 0.0
      end if
      dif = delta * sqrt(1.0 / w)
      if (used(i)) then
        np = np + 1
        ps(np) = sl(i); po(np) = o; pc(np) = sumc; psg(np) = sigm(i); pd(np) = dif; pi(np) = i
        write(7, '(4i4,i6,13x,f13.4,f14.4,14x,f12.5,a,2f14.5)') hh(i), kk(i), ll(i), 0, cod(i), f2cal(i), 0.0, &
              corr(i), '     ', sl(i), 0.0
      else
        write(7, '(4i4,i6,13x,f13.4,f14.4,14x,f12.5,a,2f14.5)') hh(i), kk(i), ll(i), 0, cod(i), f2cal(i), 0.0, &
              corr(i), ' Excl', sl(i), 0.0
      end if
      write(7, '(22x,2f13.4,14x,f14.4)') o, sumc, dif
      if (abs(dif) > 0.60 * largest) write(77, '(4i4,i6,2f13.4,f14.4)') hh(i), kk(i), ll(i), 0, cod(i), o, f2cal(i), dif
      ! Fourier entries
      if (sumc > 0.0) then
        ratio = sqrt(o / sumc)
      else
        ratio = 1.0
      end if
      if (first == 0) first = i
      do j = first, i
        if (cod(j) == 0) cycle
        sj = scale(cod(j))
        fc = sqrt(max(ff(j), 0.0))
        fo = ratio * fc
        sg = 0.001 * fo
        if (fo * sj * corr(j) /= 0.0) then
          sg = max(sg, sigm(i) / (2.0 * fo * sj * corr(j)))
        else if (sj * corr(j) /= 0.0) then
          sg = max(sg, sqrt(abs(sigm(i) / (sj * corr(j)))))
        end if
        select case (fou)
        case (1)
          write(9, '(3i5,4f10.4)') hh(j), kk(j), ll(j), fc, fhas(j) * 57.29578, fo, sg
        case (2)
          write(9, '(3i4,2f8.2)') hh(j), kk(j), ll(j), fo, sg
        case (3)
          write(9, '(3i4,3f10.4,f8.5)') hh(j), kk(j), ll(j), asfa(j), bsfa(j), fo, sl(j)
        case (4)
          write(9, '(3i4,3f12.4)') hh(j), kk(j), ll(j), fo, fc, fhas(j) * 57.29578
        case (5)
          write(9, '(3i4,5f14.6)') hh(j), kk(j), ll(j), fc, fhas(j) * 57.29578, fo, sg, sl(j)
        end select
      end do
      sumc = 0.0
      first = 0
    end do
    ! Profile file sorted by sin(theta)/lambda (distinct values here).
    do t = 1, np
      order(t) = t
    end do
    do t = 1, np
      do m = t + 1, np
        if (ps(order(m)) < ps(order(t))) then
          j = order(t); order(t) = order(m); order(m) = j
        end if
      end do
    end do
    do t = 1, np
      j = order(t); i = pi(j)
      write(17, '(f12.5,4f12.2,3i4,i5,a)') ps(j), po(j), pc(j), psg(j), pd(j), hh(i), kk(i), ll(i), 0, &
            trim('  '//trim(extra(i)))
    end do
    rf2 = 100.0 * sd / 930.0
    rf = 100.0 * sf / 45.0
    rf2w = 100.0 * sqrt(swd / swo)
    chi2 = swd / real(3)
    do m = 7, 8
      write(m, '(a)') ''
      write(m, '(a)') hyph
      write(m, '(a,i3)') '     R-Factors and Chi2 for Integrated Intensity Pattern #', 1
      write(m, '(a)') hyph
    end do
    do m = 8, 7, -1
      write(m, '(a,i3)') ' => Phase:', 1
      write(m, '(a,g10.3)') ' =>    RF2 -factor : ', rf2
      write(m, '(a,g10.3)') ' =>    RF2w-factor : ', rf2w
      write(m, '(a,g10.3)') ' =>    RF  -factor : ', rf
      write(m, '(a,g10.3)') ' =>    Chi2(Intens): ', chi2
    end do
    close(7); close(8); close(9); close(17); close(77)
  end do

  call flipping_goldens()
  call listing_variant(0, 'intensity_listing_ipow0.out')
  call listing_variant(2, 'intensity_listing_ipow2.out')

contains

  ! Three flipping ratios (R = FF calculated), Hkl 2: the listing lines and
  ! the reflection file; the middle one is below the threshold.
  subroutine flipping_goldens()
    integer :: fh(3) = [1, 0, 2], fk(3) = [0, 1, 1], fl(3) = [1, 1, 0], fc_(3) = [1, 1, 1]
    real :: fo_(3) = [1.25, 0.02, 0.8], fsg(3) = [0.05, 0.03, 0.04], fcal(3) = [1.2, 1.05, 0.83]
    real :: ggi_(3) = [1.1, 2.2, 3.3], cci_(3) = [0.1, 0.2, 0.3], fa(3) = [0.5, 0.6, 0.7], fb(3) = [0.01, 0.02, 0.03]
    real :: fs(3) = [0.11, 0.22, 0.33], fg(3) = [0.9, 0.8, 0.7]
    real :: d, ww, dd, sumd, sumw, rfl, rflw, rf2, rf2w, chi2, swo
    character(len=5) :: mk
    integer :: u, k
    open(7, file='flipping_listing.out', status='replace', action='write')
    open(10, file='flipping.hkl', status='replace', action='write')
    do u = 7, 10, 3
      write(u, '(a)') ' => Flipping Ratios (I+/I-):'
      write(u, '(a)') '   h   k   l ivk   cod  (I+/I-)obs  (I+/I-)cal    Dif/sig      Nucl(A)     Nucl(B)'// &
                      '      Mag(A)      Mag(B)   Extinction(y)     Sinthet/lamb    q2=sin^2(alpha)'
    end do
    sumd = 0.0; sumw = 0.0; swo = 0.0
    do k = 1, 3
      if (fo_(k) >= 1.0 * fsg(k)) then
        d = fo_(k) - fcal(k)
        ww = fsg(k) * fsg(k)
        sumd = sumd + abs(d)
        sumw = sumw + 1.0 * d * d / ww
        swo = swo + 1.0 * (fo_(k) - 1.0) * (fo_(k) - 1.0) / ww
        mk = '     '
      else
        mk = ' Excl'
      end if
      dd = (fo_(k) - fcal(k)) / fsg(k)
      write(7, '(4i4,i6,8f12.4,a,2f14.5)') fh(k), fk(k), fl(k), 0, fc_(k), fo_(k), fcal(k), dd, ggi_(k), cci_(k), &
            fa(k), fb(k), 1.0, mk, fs(k), fg(k)
      write(10, '(3i4,i6,8f12.4,a,2f14.5)') fh(k), fk(k), fl(k), fc_(k), fo_(k), fcal(k), dd, ggi_(k), cci_(k), &
            fa(k), fb(k), 1.0, mk, fs(k), fg(k)
    end do
    rfl = 100.0 * sumd / max(1.0, 2.05)
    rflw = 100.0 * sqrt(sumw / max(1.0, 1200.0))
    rf2 = 100.0 * sumd / 0.45
    rf2w = 100.0 * sqrt(sumw / swo)
    chi2 = sumw / real(2)
    write(7, '(a)') ''
    write(7, '(a)') '     -----------------------------------------------------'
    write(7, '(a,i3)') '     R-Factors and Chi2 for Integrated Intensity Pattern #', 1
    write(7, '(a)') '     -----------------------------------------------------'
    write(7, '(a,i3)') ' => Phase:', 1
    write(7, '(a,g11.4)') ' =>    RFlip-factor      = 100 x      Sum{ |Flipobs-Flipcalc|}   /Sum{ |Flipobs|}        = ', rfl
    write(7, '(a,g11.4)') ' =>    RFlipW-factor     = 100 x SQRT(Sum{w|Flipobs-Flipcalc|^2} /Sum{w|Flipobs|^2})     = ', &
          rflw
    write(7, '(a,g11.4)') ' =>    R(1-Flip)-factor  = 100 x      Sum{ |Flipobs-Flipcalc|}   /Sum{ |1.0-Flipobs|}    = ', rf2
    write(7, '(a,g11.4)') ' =>    R(1-Flip)W-factor = 100 x SQRT(Sum{w|Flipobs-Flipcalc|^2} /Sum{w|1.0-Flipobs|^2}) = ', &
          rf2w
    write(7, '(a,g11.4)') ' =>    Chi2(I+/I-)       =           (Sum{w|Flipobs-Flipcalc|^2})/(N-P)                  = ', &
          chi2
    close(7); close(10)
  end subroutine flipping_goldens

  ! The listing (unit 7 only) of the same reflections for iPow 0 (every
  ! reflection closes its own group) and iPow 2 (multiplicities, FF and
  ! CORR of the members, the four-line factor block); multiplicity 2 t.
  subroutine listing_variant(ipow, file)
    integer, intent(in) :: ipow
    character(len=*), intent(in) :: file
    real :: sc, dl, ww, df, s_d, s_f, s_w, s_o
    character(len=5) :: mk
    integer :: r
    open(7, file=file, status='replace', action='write')
    if (ipow == 2) then
      write(7, '(a)') ' => Ical= scale*j*LP*Corr*F2  (C.W.)'
      write(7, '(a)') '   h   k   l ivk   Mult       Iobs         Ical       Ical(mag)'// &
                      '      Dif/sig        F2cal(Nuc+Mag)        jLP     Sinthet/lamb'
    else
      write(7, '(a)') ' => F2cal= scale*Corr*F2'
      write(7, '(a)') '   h   k   l ivk   cod      F2obs         F2cal      F2cal(mag)'// &
                      '     Dif/sig   Extinction(y)      Sinthet/lamb  Lambda/2-Contr'
    end if
    sc = 0.0; s_d = 0.0; s_f = 0.0; s_w = 0.0; s_o = 0.0
    do r = 1, n
      sc = sc + f2cal(r)
      if (fobs(r) < 0.0 .and. ipow /= 0) then
        write(7, '(4i4,i6,13x,f13.4,f14.4,20x,2f14.4,f14.5,a)') hh(r), kk(r), ll(r), 0, 2 * r, f2cal(r), 0.0, &
              ff(r), corr(r), sl(r), '  '//trim(extra(r))
        cycle
      end if
      dl = fobs(r) - sc
      ww = 1.0e20
      mk = ' Excl'
      if (fobs(r) >= sigm(r) .and. cod(r) /= 0) then
        s_d = s_d + abs(dl)
        s_f = s_f + abs(sqrt(max(fobs(r), 0.0)) - sqrt(abs(sc)))
        ww = sigm(r) * sigm(r)
        s_w = s_w + 1.0 * dl * dl / ww
        s_o = s_o + 1.0 * fobs(r) * fobs(r) / ww
        mk = '     '
      else
        dl = 0.0
      end if
      df = dl * sqrt(1.0 / ww)
      if (ipow == 2) then
        write(7, '(4i4,i6,13x,f13.4,f14.4,20x,2f14.4,f14.5)') hh(r), kk(r), ll(r), 0, 2 * r, f2cal(r), 0.0, &
              ff(r), corr(r), sl(r)
        write(7, '(22x,2f13.4,14x,f14.4,a)') fobs(r), sc, df, mk
      else
        write(7, '(4i4,i6,2f13.4,2f14.4,f12.5,a,2f14.5)') hh(r), kk(r), ll(r), 0, cod(r), fobs(r), f2cal(r), 0.0, &
              df, corr(r), mk, sl(r), 0.0
      end if
      sc = 0.0
    end do
    write(7, '(a)') ''
    write(7, '(a)') hyph
    write(7, '(a,i3)') '     R-Factors and Chi2 for Integrated Intensity Pattern #', 1
    write(7, '(a)') hyph
    write(7, '(a,i3)') ' => Phase:', 1
    write(7, '(a,g10.3)') ' =>    RF2 -factor : ', 100.0 * s_d / 930.0
    write(7, '(a,g10.3)') ' =>    RF2w-factor : ', 100.0 * sqrt(s_w / s_o)
    if (ipow /= 2) write(7, '(a,g10.3)') ' =>    RF  -factor : ', 100.0 * s_f / 45.0
    write(7, '(a,g10.3)') ' =>    Chi2(Intens): ', s_w / real(3)
    close(7)
  end subroutine listing_variant

end program make_intensity_goldens
