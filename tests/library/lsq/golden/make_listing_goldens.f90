! Golden listings of the Marquardt fit (first form) and of its final
! listing, written from the layouts of the listings with the fit's steps
! in single precision: a quadratic of up to four parameters fitted to ten
! points (the fourth parameter has no effect on the model), in these runs
! and this order, on the files of the same names:
!   singular.lst   all four free: the fourth gives a singular matrix
!   converged.lst  three free, the fourth fixed; names longer than 25
!   noconv.lst     derivatives of the wrong sign: no acceptable trial
!   box.lst        box constraints of 10 % from a far start, 3 cycles
!   zero.lst       no cycles
!   corr50.lst, corr100.lst, corr1.lst: the final listing alone over a
!                  correlation matrix set by hand (threshold 50, threshold
!                  100, one free parameter), the first with LM_fit.xy.
!   lm50.lst, lm80.lst, lm100.lst: the listing of a Levenberg-Marquardt
!                  fit over a normal matrix and inverse set by hand, five
!                  parameters of which the third is fixed (thresholds 50, 80
!                  and 100; the last with a chi2 too wide for its field).
! The fixtures are those of marquardt_listing_test.cpp. Build and run here:
!   gfortran -O0 -ffp-contract=off -J /tmp make_listing_goldens.f90 -o /tmp/mlg && /tmp/mlg
module lsq_state
  implicit none
  integer, parameter :: mp = 8
  real :: curv(mp, mp) = 0.0, smat(mp, mp) = 0.0, newv(mp) = 0.0, shifts(mp) = 0.0
  character(len=25) :: fnames(mp)
  character(len=150) :: errmsg = ' '
  integer :: npar = 0, code(mp) = 0, nfree = 0, corr_thr = 50, max_cycles = 0
  real :: val(mp) = 0.0, sig(mp) = 0.0, box_pc = 0.0
  character(len=40) :: pname(mp)
  logical :: use_box = .false., conv = .false.
  integer :: kind = 1  ! 1 the quadratic, 2 its derivatives with the wrong sign
  integer, parameter :: n = 10
  real :: xo(n), yo(n), wo(n), yc(n)
contains
  subroutine model(x, y, a, d, want)
    real, intent(in) :: x, a(:)
    real, intent(out) :: y, d(:)
    logical, intent(in) :: want
    real :: v(mp), dd(4)
    integer :: i, j
    v = val
    j = 0
    do i = 1, npar
      if (code(i) /= 0) then
        j = j + 1
        v(i) = a(j)
      end if
    end do
    y = v(1) + v(2) * x + v(3) * x * x
    if (.not. want) return
    dd = [1.0, x, x * x, 0.0]
    if (kind == 2) dd = -dd
    j = 0
    do i = 1, npar
      if (code(i) /= 0) then
        j = j + 1
        d(j) = dd(i)
      end if
    end do
  end subroutine

  ! LU decomposition with implicit row scaling and partial pivoting, then
  ! the inverse column by column.
  subroutine invert(a, m, singular)
    integer, intent(in) :: m
    real, intent(inout) :: a(mp, mp)
    logical, intent(out) :: singular
    real :: w(m, m), v(m), big, t, d, parity, s, logsum, sgn, b(m)
    integer :: i, j, c, p, ex(m), k, first
    w = a(1:m, 1:m)
    singular = .false.
    parity = 1.0
    do i = 1, m
      ex(i) = i
      big = 0.0
      do c = 1, m
        big = max(big, abs(w(i, c)))
      end do
      v(i) = big
    end do
    do i = 1, m
      if (abs(v(i)) <= 1.0e-20) then
        singular = .true.
        a(1:m, 1:m) = w
        return
      end if
    end do
    v = 1.0 / v
    do j = 1, m
      p = j
      big = -huge(1.0)
      do i = j, m
        t = v(i) * abs(w(i, j))
        if (t > big) then
          big = t
          p = i
        end if
      end do
      if (p /= j) then
        do c = 1, m
          t = w(p, c); w(p, c) = w(j, c); w(j, c) = t
        end do
        parity = -parity
        v(p) = v(j)
      end if
      ex(j) = p
      d = w(j, j)
      if (abs(d) <= 1.0e-20) then
        w(j, j) = 1.0e-20
        singular = .true.
        a(1:m, 1:m) = w
        return
      end if
      do i = j + 1, m
        w(i, j) = w(i, j) / d
      end do
      if (j == m) exit
      do c = j + 1, m
        do i = j + 1, m
          w(i, c) = w(i, c) - w(i, j) * w(j, c)
        end do
      end do
    end do
    sgn = parity
    logsum = 0.0
    do i = 1, m
      if (w(i, i) < 0.0) sgn = -sgn
      logsum = logsum + log(abs(w(i, i)))
    end do
    if (abs(sgn * exp(logsum)) <= 1.0e-30) then
      singular = .true.
      a(1:m, 1:m) = w
      return
    end if
    do k = 1, m
      b = 0.0
      b(k) = 1.0
      first = 0
      do i = 1, m
        p = ex(i)
        s = b(p)
        b(p) = b(i)
        if (first /= 0) then
          t = 0.0
          do j = first, i - 1
            t = t + w(i, j) * b(j)
          end do
          s = s - t
        else if (s /= 0.0) then
          first = i
        end if
        b(i) = s
      end do
      do i = m, 1, -1
        t = 0.0
        do j = i + 1, m
          t = t + w(i, j) * b(j)
        end do
        b(i) = (b(i) - t) / w(i, i)
      end do
      a(1:m, k) = b
    end do
  end subroutine

  real function chisq(nf)
    integer, intent(in) :: nf
    integer :: i
    real :: s, d
    s = 0.0
    do i = 1, n
      d = yo(i) - yc(i)
      s = s + d * d * wo(i)
    end do
    chisq = s / real(n - nf)
  end function

  subroutine singular_text(j)
    integer, intent(in) :: j
    write (errmsg, '(a,i5,a,a)') ' => Singular matrix!!, problem with parameter no.:', j, ' -> ', fnames(j)
  end subroutine

  subroutine curfit(a, sa, lambda, chi2, ifail, ntrials)
    real, intent(inout) :: a(:), sa(:), lambda, chi2
    integer, intent(out) :: ifail, ntrials
    real :: beta(mp), d(mp), b(mp), chi1, r
    integer :: i, j, l, t, nf
    logical :: singular, accepted
    nf = nfree
    ifail = 0
    ntrials = 0
    beta = 0.0
    curv(1:nf, 1:nf) = 0.0
    do i = 1, n
      call model(xo(i), yc(i), a, d, .true.)
      r = yo(i) - yc(i)
      do j = 1, nf
        beta(j) = beta(j) + r * wo(i) * d(j)
        do l = 1, j
          curv(j, l) = curv(j, l) + d(j) * d(l) * wo(i)
        end do
      end do
    end do
    do j = 1, nf
      if (curv(j, j) < 1.0e-30) then
        call singular_text(j)
        ifail = 2
        return
      end if
    end do
    do j = 1, nf
      do l = 1, j - 1
        curv(l, j) = curv(j, l)
      end do
    end do
    chi1 = chisq(nf)
    accepted = .false.
    t = 0
    do
      t = t + 1
      do j = 1, nf
        do l = 1, nf
          if (j == l) then
            smat(j, l) = 1.0 + lambda
          else
            smat(j, l) = curv(j, l) / sqrt(curv(j, j) * curv(l, l))
          end if
        end do
      end do
      call invert(smat, nf, singular)
      if (singular) then
        ifail = 2
        return
      end if
      if (lambda < 1.0e-20) then
        chi2 = chi1
        exit
      end if
      do j = 1, nf
        b(j) = a(j)
        do l = 1, nf
          b(j) = b(j) + beta(l) * smat(j, l) / sqrt(curv(j, j) * curv(l, l))
        end do
      end do
      do i = 1, n
        call model(xo(i), yc(i), b(1:nf), d, .false.)
      end do
      chi2 = chisq(nf)
      if (t == 40 .or. lambda > 1.0e20) then
        ifail = 1
        exit
      end if
      if (chi1 - chi2 >= 0.0) then
        accepted = .true.
        exit
      end if
      lambda = 10.0 * lambda
    end do
    ntrials = t
    do j = 1, nf
      sa(j) = sqrt(abs(smat(j, j) / curv(j, j)))
    end do
    if (accepted) a(1:nf) = b(1:nf)
    lambda = lambda / 10.0
  end subroutine

  subroutine output_cyc(ic, u, chi2)
    integer, intent(in) :: ic, u
    real, intent(in) :: chi2
    integer :: i, j
    real :: ratio
    write (u, '(a)') '', ''
    write (u, '(a,i5,a,f14.6)') ' => Cycle No.:', ic, '  Chi2 =', chi2
    write (u, '(a)') '', ''
    write (u, '(a)') '    Name-Par                 No.      Old-Value          Change        New-Value' // &
      '         Sigma        Change/Sigma'
    write (u, '(a)') ''
    j = 0
    do i = 1, npar
      if (code(i) == 0) cycle
      j = j + 1
      ratio = 0.0
      if (sig(i) > 1.0e-36) ratio = shifts(i) / sig(i)
      write (u, '(a,a,i6,a,5f16.6)') ' ', fnames(j), i, ' ', val(i), shifts(i), newv(i), sig(i), ratio
    end do
  end subroutine

  subroutine info(chi2, lambda, u, points)
    real, intent(in) :: chi2, lambda
    integer, intent(in) :: u
    logical, intent(in) :: points
    real(8) :: sy, sw, sa, swy
    real :: d
    integer :: i, j, cnt
    sy = 0d0; sw = 0d0; sa = 0d0; swy = 0d0
    do i = 1, n
      d = yo(i) - yc(i)
      sy = sy + dble(yo(i))
      sw = sw + dble(d * d * wo(i))
      sa = sa + dble(abs(d))
      swy = swy + dble(wo(i)) * dble(yo(i)) * dble(yo(i))
    end do
    write (u, '(a)') ''
    write (u, '(a,f8.3,a,f8.3,a,f8.3)') '  Rfact= ', 100d0 * sa / sy, '   Rwfact= ', 100d0 * sqrt(sw / swy), &
      '   Rex= ', 100d0 * sqrt(dble(n - nfree) / swy)
    write (u, '(a)') ''
    write (u, '(a,f16.3)') '  Final value of Marquardt F-Lambda = ', lambda
    write (u, '(a)') ''
    write (u, '(a)') ' => Correlation Matrix: '
    write (u, '(a)') ''
    do i = 1, nfree
      do j = i, nfree
        smat(i, j) = smat(i, j) / sqrt(curv(i, i) * curv(j, j))
        smat(j, i) = smat(i, j)
      end do
    end do
    do i = 1, nfree
      d = sqrt(smat(i, i))
      do j = i + 1, nfree
        smat(i, j) = 100.0 * smat(i, j) / (d * sqrt(smat(j, j)))
        smat(j, i) = smat(i, j)
      end do
    end do
    cnt = 0
    do i = 1, nfree - 1
      do j = i + 1, nfree
        if (smat(i, j) > real(corr_thr)) then
          cnt = cnt + 1
          write (u, '(a,i4,a,i2,a,a,a,a)') '    Correlation:', nint(smat(i, j)), ' > ', corr_thr, &
            '% for parameters:   ', adjustr(fnames(i)), ' & ', fnames(j)
        end if
      end do
    end do
    write (u, '(a)') ''
    if (cnt > 0) then
      write (u, '(a,i3,a,i2,a)') ' => There are ', cnt, ' values of Correlation > ', corr_thr, '%'
    else
      write (u, '(a,i2,a)') ' => There is no correlations greater than ', corr_thr, '% '
    end if
    call final_list(u)
    write (u, '(a)') ''
    write (u, '(a,f12.5)') ' => Final value of Chi2: ', chi2
    if (points) then
      open (22, file='LM_fit.xy', status='replace', action='write')
      write (22, '(a)') '!        X             Y-obs          Y-calc           Sigma'
      do i = 1, n
        write (22, '(4f16.4)') xo(i), yo(i), yc(i), sqrt(1.0 / wo(i))
      end do
      close (22)
    end if
  end subroutine

  subroutine info_lm(chi2, u)
    real, intent(in) :: chi2
    integer, intent(in) :: u
    integer :: i, j, cnt
    real :: s
    write (u, '(a)') '', ' => Correlation Matrix: ', ''
    do j = 1, nfree
      do i = j, nfree
        smat(j, i) = smat(j, i) / sqrt(curv(i, i) * curv(j, j))
        smat(i, j) = smat(j, i)
      end do
    end do
    do j = 1, nfree
      s = sqrt(smat(j, j))
      do i = j, nfree
        smat(j, i) = 100.0 * smat(j, i) / (s * sqrt(smat(i, i)))
        smat(i, j) = smat(j, i)
      end do
    end do
    cnt = 0
    do i = 1, nfree - 1
      do j = i + 1, nfree
        if (smat(i, j) > real(corr_thr)) then
          cnt = cnt + 1
          write (u, '(a,i4,a,i2,a,a,a,a)') '    Correlation:', nint(smat(i, j)), ' > ', corr_thr, &
            '% for parameters:   ', adjustr(fnames(i)), ' & ', fnames(j)
        end if
      end do
    end do
    if (cnt == 0) then
      write (u, '(a)') ''
      write (u, '(a,i2,a)') ' => There is no correlations greater than ', corr_thr, '% '
    else
      write (u, '(a)') ''
      write (u, '(a,i3,a,i2,a)') ' => There are ', cnt, ' values of Correlation > ', corr_thr, '%'
    end if
    call final_list(u)
    write (u, '(a)') ''
    write (u, '(a,f10.5)') ' => Final value of Chi2: ', chi2
  end subroutine

  subroutine final_list(u)
    integer, intent(in) :: u
    integer :: i, j
    write (u, '(a)') '', ''
    write (u, '(a)') '      FINAL LIST OF REFINED PARAMETERS AND STANDARD DEVIATIONS'
    write (u, '(a)') '      --------------------------------------------------------'
    write (u, '(a)') '', ''
    write (u, '(a)') '    #   Parameter name                       No.(Model)         Final-Value   Standard Deviation'
    write (u, '(a)') ''
    j = 0
    do i = 1, npar
      if (code(i) == 0) cycle
      j = j + 1
      write (u, '(i5,a,a,i6,2f20.5)') j, '    ', pname(i), i, val(i), sig(i)
    end do
  end subroutine

  subroutine unpack(a, sa, names)
    real, intent(in) :: a(:), sa(:)
    logical, intent(in) :: names
    integer :: i, j
    j = 0
    do i = 1, npar
      if (code(i) == 0) then
        newv(i) = val(i); sig(i) = 0.0; shifts(i) = 0.0
        cycle
      end if
      j = j + 1
      newv(i) = a(j); sig(i) = sa(j); shifts(i) = a(j) - val(i)
      if (names) then
        fnames(j) = pname(i)
        val(i) = a(j)
      end if
    end do
  end subroutine

  subroutine fit(u, chi2)
    integer, intent(in) :: u
    real, intent(out) :: chi2
    real :: a(mp), sa(mp), lambda, chi2_old, rel, v
    integer :: i, j, ic, ifail, ntrials
    logical :: fixed
    character(len=25) :: t
    lambda = 0.001
    chi2_old = 1.0e30
    chi2 = 0.0
    conv = .false.
    write (u, '(a)') ''
    write (u, '(a)') ' -------------------------------------------------'
    write (u, '(a,i3,a)') ' => Marquardt Least Squares Fitting for ', max_cycles, ' cycles'
    write (u, '(a)') ' -------------------------------------------------'
    write (u, '(a)') ''
    write (u, '(a,i6)') ' => Number of observations   : ', n
    nfree = 0
    do i = 1, npar
      if (code(i) == 0) cycle
      nfree = nfree + 1
      fnames(nfree) = pname(i)
    end do
    write (u, '(a,i6)') ' => Number of free parameters: ', nfree
    write (u, '(a,f12.4,a,f12.4,a)') ' => Range of variable X      : (', xo(1), ',', xo(n), ')'
    do ic = 1, max_cycles
      j = 0
      do i = 1, npar
        if (code(i) /= 0) then
          j = j + 1
          a(j) = val(i)
        end if
      end do
      call curfit(a(1:nfree), sa(1:nfree), lambda, chi2, ifail, ntrials)
      if (ifail /= 0) then
        rel = 100.0 * abs(chi2 - chi2_old) / chi2
        if (rel <= 0.001 .and. ifail == 1) then
          conv = .true.
          write (u, '(a)') '', ' => Convergence reached! : Chi2(old)-Chi2(new) < 0.00001 * Chi2(old)', ''
        else
          write (u, '(a)') '', ' => Marquardt convergence not reached (F-lambda increased too much).'
          write (u, '(a)') '    If Chi2 is reasonably low, you may have reached the minimum'
          write (u, '(a)') '    within the precision of the machine.                       '
          write (u, '(a)') '    Otherwise, look at the output file to search for the reason '
          write (u, '(a)') '    of anomalous behaviour and try to start from new parameters'
          write (u, '(a)') '', '', ' =>  Diagonal elements of LSQ-matrix before inversion', ''
          do j = 1, nfree
            write (u, '(a,a,a,i3,a,i3,a,f16.6)') '    ', fnames(j), '  (', j, ',', j, ')', curv(j, j)
          end do
        end if
        exit
      end if
      rel = 100.0 * abs(chi2 - chi2_old) / chi2
      if (rel < 0.0001) then
        conv = .true.
        write (u, '(a)') '', ' => Convergence reached! : Chi2(old)-Chi2(new) < 0.000001 * Chi2(old)', ''
        exit
      end if
      chi2_old = chi2
      call unpack(a(1:nfree), sa(1:nfree), .false.)
      if (use_box) then
        fixed = .false.
        j = 0
        do i = 1, npar
          if (code(i) == 0) cycle
          j = j + 1
          v = val(i)
          if (abs(v) > 1.0e-7 .and. abs(a(j) - v) / abs(v) > box_pc * 0.01) then
            fixed = .true.
            a(j) = v
            t = trim(fnames(j)) // '-*'
            fnames(j) = t
            shifts(i) = 0.0
            sa(j) = 0.0
            newv(i) = v
          end if
        end do
        if (fixed) then
          write (u, '(a)') '', ' => Some parameters have been restored to their initial value '
          write (u, '(a,i2,a)') '    because of local divergence (change > ', nint(box_pc), '%)'
          write (u, '(a)') "    Look at the above list for parameters having a '*'", ''
        end if
      end if
      if (max_cycles <= 50) call output_cyc(ic, u, chi2)
      val(1:npar) = newv(1:npar)
    end do
    if (conv) then
      if (lambda <= 10.0) then
        lambda = 0.0
      else
        lambda = 5.0e-21
      end if
      call curfit(a(1:nfree), sa(1:nfree), lambda, chi2, ifail, ntrials)
      call unpack(a(1:nfree), sa(1:nfree), .true.)
    end if
    call info(chi2, lambda, u, .false.)
  end subroutine
end module lsq_state

program make_listing_goldens
  use lsq_state
  implicit none
  integer :: i
  real :: chi2
  real, parameter :: noise(10) = [0.3, -0.2, 0.1, 0.4, -0.5, 0.2, -0.1, -0.3, 0.5, -0.4]

  do i = 1, n
    xo(i) = real(i)
    yo(i) = 12.0 + 1.5 * xo(i) + 0.25 * xo(i) * xo(i) + noise(i)
    wo(i) = 1.0 / yo(i)
  end do

  call params([10.0, 1.0, 0.2, 7.0], [1, 1, 1, 1])
  max_cycles = 5
  call run('singular.lst')

  call params([10.0, 1.0, 0.2, 7.0], [1, 1, 1, 0])
  pname(2) = 'Linear slope of the background line'
  pname(4) = 'Parameter without any effect on the model'
  max_cycles = 20
  call run('converged.lst')

  call params([10.0, 1.0, 0.2, 7.0], [1, 1, 1, 0])
  kind = 2
  max_cycles = 5
  call run('noconv.lst')
  kind = 1

  call params([1.0, 1.0, 1.0, 7.0], [1, 1, 1, 0])
  use_box = .true.
  box_pc = 10.0
  max_cycles = 3
  call run('box.lst')
  use_box = .false.

  call params([10.0, 1.0, 0.2, 7.0], [1, 1, 1, 0])
  max_cycles = 0
  yc = 0.0  ! the caller's calculated values, which no cycle fills
  call run('zero.lst')

  ! The final listing over a matrix set by hand: unit curvature, so that
  ! the correlations are 100 times the off-diagonal elements.
  call params([1.0, 2.0, 3.0, 4.0], [1, 1, 1, 1])
  pname(3) = 'A third parameter with a long name'
  nfree = 4
  do i = 1, 4
    fnames(i) = pname(i)
  end do
  do i = 1, n
    yc(i) = yo(i) - noise(i)
  end do
  call corr_state()
  corr_thr = 50
  open (31, file='corr50.lst', status='replace', action='write')
  call info(1.25, 0.0, 31, .true.)
  close (31)
  call corr_state()
  corr_thr = 100
  open (31, file='corr100.lst', status='replace', action='write')
  call info(1.25, 0.0, 31, .false.)
  close (31)
  corr_thr = 50
  call params([1.0, 2.0, 3.0, 4.0], [0, 1, 0, 0])
  nfree = 1
  fnames(1) = pname(2)
  curv(1, 1) = 4.0
  smat(1, 1) = 0.5
  open (31, file='corr1.lst', status='replace', action='write')
  call info(1.25, 0.0, 31, .false.)
  close (31)

  call lm_run('lm50.lst', 50, 2.5)
  call lm_run('lm80.lst', 80, 2.5)
  call lm_run('lm100.lst', 100, 123456.0)

contains
  ! Five parameters, the third fixed; unit correlations R scaled by the
  ! curvature's diagonal, so that the listing finds R again.
  subroutine lm_run(file, thr, chi2v)
    character(len=*), intent(in) :: file
    integer, intent(in) :: thr
    real, intent(in) :: chi2v
    real :: c(4), r(4, 4)
    integer :: a, b
    call params([1.5, -2.25, 3.0, 0.125, 40.0], [1, 1, 0, 1, 1])
    pname(4) = 'Fourth parameter with a name of forty ch'
    sig(1:5) = [0.01, 0.2, 0.0, 0.003, 1.5]
    nfree = 4
    fnames(1) = pname(1); fnames(2) = pname(2); fnames(3) = pname(4); fnames(4) = pname(5)
    c = [4.0, 1.0, 9.0, 16.0]
    r = 0.0
    do a = 1, 4
      r(a, a) = 1.0
    end do
    r(1, 2) = 0.5; r(1, 3) = -0.99; r(2, 3) = 0.75; r(2, 4) = 0.51; r(3, 4) = 0.3
    curv(1:4, 1:4) = 0.0
    do a = 1, 4
      curv(a, a) = c(a)
      do b = a, 4
        smat(a, b) = r(a, b) * sqrt(c(a) * c(b))
        smat(b, a) = smat(a, b)
      end do
    end do
    corr_thr = thr
    open (31, file=file, status='replace', action='write')
    call info_lm(chi2v, 31)
    close (31)
    corr_thr = 50
  end subroutine

  subroutine params(v, c)
    real, intent(in) :: v(:)
    integer, intent(in) :: c(:)
    integer :: k
    npar = size(v)
    val = 0.0
    sig = 0.0
    code = 0
    val(1:npar) = v
    code(1:npar) = c
    do k = 1, npar
      write (pname(k), '(a,i0)') 'P', k
    end do
  end subroutine

  subroutine run(file)
    character(len=*), intent(in) :: file
    open (31, file=file, status='replace', action='write')
    call fit(31, chi2)
    close (31)
  end subroutine

  subroutine corr_state()
    curv(1:4, 1:4) = 0.0
    smat(1:4, 1:4) = 0.0
    do i = 1, 4
      curv(i, i) = 1.0
      smat(i, i) = 1.0
    end do
    smat(1, 2) = 0.5
    smat(1, 3) = -0.95
    smat(2, 3) = 0.8
    smat(2, 4) = 0.6
    smat(3, 4) = 1.0
    smat(2, 1) = smat(1, 2); smat(3, 1) = smat(1, 3); smat(3, 2) = smat(2, 3)
    smat(4, 2) = smat(2, 4); smat(4, 3) = smat(3, 4)
  end subroutine
end program make_listing_goldens
