! Writes the goldens of the listing of G_k and its irreps (gk_*.lis) from
! the records the test dumps (gk_*.in: k, the elements with their
! translations before reduction, the operator texts of the reduced
! elements, and the moduli and phases of the irreps), with the layouts of
! the listing, in single precision.
! The .in files are what the test writes into its scratch directory
! (work_irreps_listing_golden_test/); copy them here when the record changes.
! Run: gfortran make_listing_goldens.f90 -o /tmp/nm_goldens &&
!      for c in gk_p21c_d gk_pnma_x gk_fm3m_w gk_p63mmc_k; do /tmp/nm_goldens $c.in $c.lis; done
program make_listing_goldens
  implicit none
  integer, parameter :: mg = 48, mi = 24
  real, parameter :: eps = 0.001
  character(len=*), parameter :: clet = 'abcdefghkmnopqrstuvw'
  character(len=*), parameter :: ftexts = '1/21/32/31/43/41/65/61/83/85/87/8'
  character(len=*), parameter :: flet = 'pqrstuvwxyz'
  character(len=*), parameter :: kname = 'kxkykz'
  real :: fr(11) = (/1./2., 1./3., 2./3., 1./4., 3./4., 1./6., 5./6., 1./8., 3./8., 5./8., 7./8./)
  real :: k(3), t(3, mg), gphase(mg), mmod(6, 6, mi, mg), mph(6, 6, mi, mg), sv(3), p, m, re, im, cs, sn
  integer :: rot(3, 3, mg), ng, ni, dims(mi), e, i, a, b, j, d, f, w, h, pos, nc, letters, c
  character(len=10) :: gsym(mg)
  character(len=30) :: xyz(mg), rtext(mg)
  character(len=40) :: intsym(mg)
  character(len=15) :: gseitz(mg)
  character(len=20) :: cells(6)
  character(len=800) :: text
  character(len=256) :: fin, fout
  character(len=14*49) :: dashes
  character(len=40) :: etext
  character(len=8) :: fm
  character(len=2) :: csym(200), s2
  real :: cphase(200)
  double precision :: ang, pi

  pi = acos(-1.0d0)
  call get_command_argument(1, fin)
  call get_command_argument(2, fout)
  open(1, file=fin, status='old')
  open(2, file=fout, status='replace')
  read(1, *) k
  read(1, *) ng, ni
  read(1, *) dims(1:ni)
  do e = 1, ng
    read(1, *) ((rot(a, b, e), b = 1, 3), a = 1, 3), t(:, e)
    read(1, '(a)') gsym(e)
    read(1, '(a)') xyz(e)
    read(1, '(a)') rtext(e)
    read(1, '(a)') intsym(e)
  end do
  do i = 1, ni
    do e = 1, ng
      read(1, *) ((mmod(a, b, i, e), mph(a, b, i, e), b = 1, dims(i)), a = 1, dims(i))
    end do
  end do
  close(1)

  write(2, '(/,a)') ' ---------------------------------------------------------- '
  write(2, '(a,i3)') ' => Number of elements of G_k: ', ng
  write(2, '(a,i3)') ' => Number of irreducible representations of G_k: ', ni
  write(2, '(a,20i2)') ' => Dimensions: ', dims(1:ni)
  write(2, '(/,a)') ' => Symmetry elements of G_k and irreps:'
  write(2, '(a)') '    Symmetry elements reduced to the standard form (positive translations < 1) '
  write(2, '(a,/)') '    The matrices of IRreps have been multiplied by the appropriate phase factor'
  nc = 0
  letters = 0
  do e = 1, ng
    sv = 0.0
    do j = 1, 3
      do while (t(j, e) < 0.0)
        t(j, e) = t(j, e) + 1.0
        sv(j) = sv(j) + 1.0
      end do
      do while (t(j, e) >= 1.0)
        t(j, e) = t(j, e) - 1.0
        sv(j) = sv(j) - 1.0
      end do
    end do
    gphase(e) = k(1) * sv(1) + k(2) * sv(2) + k(3) * sv(3)
    call seitz(xyz(e), intsym(e), rtext(e), gseitz(e))
    write(2, '(a,a10,a,a25,3a)') ' -> ', gsym(e), ':  ', xyz(e), ': ', rtext(e)//'  Int. symbol: ', trim(intsym(e))
    write(2, '(a,f8.4)') '    Phase factor for correcting input data:', gphase(e)
    do i = 1, ni
      write(2, '(a,i2,a)') '    Matrix of IRrep(', i, '):'
      d = dims(i)
      do a = 1, d
        do b = 1, d
          p = mph(a, b, i, e) + gphase(e) + 10.0
          mph(a, b, i, e) = p - floor(p)
          m = mmod(a, b, i, e)
          ang = 2.0d0 * pi * dble(mph(a, b, i, e))
          re = m * cos(ang)
          im = m * sin(ang)
          if (abs(im) > 0.001) call add_const(mph(a, b, i, e))
          call element_cell(re, im, cells(b))
        end do
        write(2, '(a,18a)') repeat(' ', 20), (' ', trim(cells(b)), ' ', b = 1, d)
      end do
    end do
  end do

  write(2, '(a)') ''
  write(2, '(a)') ''
  write(2, '(a)') '    '//repeat('=', 77)
  write(2, '(a)') '    Writing of Irreps matrices in symbolic form:  Module:Phase (fractions of 2pi)'
  write(2, '(a)') '    Numeric values of symbols a,b,c,d, ... are given at the end of the table     '
  write(2, '(a)') '    '//repeat('=', 77)
  write(2, '(a)') '   '
  write(2, '(a)') '   In this section the translations associated to Seitz symbols are simplified as'
  write(2, '(6x,11(a3,2x))') (ftexts(3 * j - 2:3 * j), j = 1, 11)
  write(2, '(6x,11(a3,2x))') (flet(j:j), j = 1, 11)
  write(2, '(a)') '   '
  write(2, '(a)') '    The rotational part of Seitz symbols contains information about the orientation as '
  write(2, '(a)') '   defined in Kovalev. The international symbols may be truncated (for format reasons) in'
  write(2, '(a)') '   the table below. The complete international symbols can be found in the previous list.'
  write(2, '(a)') ''
  dashes = repeat('--------------', ng + 1)
  write(2, '(a)') trim(dashes)
  write(2, '(a)') '  Ireps               Symmetry operators ->'
  write(2, '(a,48a14)') '    v     ', (intsym(e), e = 1, ng)
  write(2, '(a,48a14)') '    v     ', (gseitz(e), e = 1, ng)
  write(2, '(a,48(a,i2,a))') '    v     ', ('   Symm(', e, ')   ', e = 1, ng)
  write(2, '(a)') trim(dashes)
  do i = 1, ni
    write(2, '(a)') ''
    d = dims(i)
    f = 11 / d
    w = f + 1
    h = f / 2 + 1
    do a = 1, d
      text = ' '
      do e = 1, ng
        do b = 1, d
          pos = 1 + (e - 1) * (d * w + 2) + (b - 1) * w
          if (pos + w - 1 > 800) cycle
          m = mmod(a, b, i, e)
          ang = 2.0d0 * pi * dble(mph(a, b, i, e))
          re = m * cos(ang)
          im = m * sin(ang)
          if (negl(im)) then
            if (zbel(re)) then
              write(fm, '(a,i1,a)') '(i', h, ')'
              write(text(pos:pos + w - 1), fm) nint(re)
            else if (w >= 6) then
              write(text(pos:pos + w - 1), '(f6.3)') re
            else
              text(pos:pos + w - 1) = repeat('*', w)
            end if
          else
            s2 = ' ?'
            do c = 1, nc
              if (abs(cphase(c) - mph(a, b, i, e)) < 0.001) then
                s2 = csym(c)
                exit
              end if
            end do
            if (zbel(m)) then
              write(fm, '(a,i1,a)') '(a', h, ')'
              write(text(pos:pos + w - 1), fm) s2
            else if (w >= 7) then
              write(text(pos:pos + w - 1), '(f4.1,a,a)') m, ':', s2
            else
              text(pos:pos + w - 1) = repeat('*', w)
            end if
          end if
        end do
      end do
      if (a == 1) then
        write(2, '(a,i2,a,a)') ' IRrep(', i, '):', trim(text)
      else
        write(2, '(a)') '           '//text
      end if
    end do
  end do

  write(2, '(a)') ' '
  write(2, '(a)') ' '
  write(2, '(a)') ' --------------------------------------------------------------'
  write(2, '(a)') ' List of constants and phase factors defined in the above table'
  write(2, '(a)') ' --------------------------------------------------------------'
  write(2, '(a)') ' '
  write(2, '(a,3(f8.5,a))') ' The propagation vector is k=(', k(1), ',', k(2), ',', k(3), ')'
  do c = 1, nc
    p = cphase(c)
    ang = 2.0d0 * pi * dble(p)
    cs = cos(ang)
    sn = sin(ang)
    call exponent(p, etext)
    if (len_trim(etext) > 0) then
      write(2, '(a,f8.5,a,2(f8.5,a),a)') '  Phase factor: '//csym(c)//' = exp{2.pi.i.', p, '} = (', cs, ',', sn, &
        ')     Exponent(fraction 2pi) = ', trim(etext)
    else
      write(2, '(a,f8.5,a,2(f8.5,a))') '  Phase factor: '//csym(c)//' = exp{2.pi.i.', p, '} = (', cs, ',', sn, ')  '
    end if
  end do
  close(2)

contains

  logical function negl(x)
    real, intent(in) :: x
    negl = .not. (abs(x) > eps)
  end function

  logical function zbel(x)
    real, intent(in) :: x
    zbel = .not. (abs(real(nint(x)) - x) > eps)
  end function

  subroutine pack(s)
    character(len=*), intent(inout) :: s
    character(len=len(s)) :: r
    integer :: l, n
    r = ' '
    n = 0
    do l = 1, len_trim(s)
      if (s(l:l) /= ' ') then
        n = n + 1
        r(n:n) = s(l:l)
      end if
    end do
    s = r
  end subroutine

  subroutine add_const(ph)
    real, intent(in) :: ph
    integer :: l
    do l = 1, nc
      if (abs(cphase(l) - ph) < 0.001) return
    end do
    nc = nc + 1
    cphase(nc) = ph
    letters = letters + 1
    csym(nc) = ' ?'
    if (letters <= 20) csym(nc) = ' '//clet(letters:letters)
    if (abs(ph - 0.25) < 0.001) csym(nc) = ' i'
    if (abs(ph - 0.75) < 0.001) csym(nc) = '-i'
    do l = 1, nc - 1
      if (abs(abs(cphase(l) - ph) - 0.5) <= 0.001) then
        if (csym(l)(1:1) /= '-') then
          csym(nc) = '-'//csym(l)(2:2)
        else
          csym(nc) = ' '//csym(l)(2:2)
        end if
        exit
      end if
    end do
  end subroutine

  subroutine element_cell(re, im, cell)
    real, intent(in) :: re, im
    character(len=20), intent(out) :: cell
    integer :: n
    if (negl(im)) then
      if (zbel(re)) then
        write(cell, '(a,i4)') '    ', nint(re)
      else
        write(cell, '(f8.4)') re
      end if
      call pack(cell)
      if (re >= 0.0) cell = ' '//cell
    else if (im > 0.0) then
      if (zbel(re) .and. zbel(im)) then
        cell = ' '
        if (.not. negl(re)) write(cell, '(i4,a)') nint(re), '+'
        n = len_trim(cell)
        if (nint(im) == 1) then
          cell(n + 1:) = ' i'
        else
          write(cell(n + 1:), '(i4,a)') nint(im), 'i'
        end if
      else
        write(cell, '(f8.4,a,f8.4,a)') re, '+', im, 'i'
      end if
      call pack(cell)
      if (re >= 0.0 .or. negl(re)) cell = ' '//cell
    else
      if (zbel(re) .and. zbel(im)) then
        cell = ' '
        if (.not. negl(re)) write(cell, '(i4)') nint(re)
        n = len_trim(cell)
        if (nint(im) == -1) then
          cell(n + 1:) = '-i'
        else
          write(cell(n + 1:), '(i4,a)') nint(im), 'i'
        end if
      else
        write(cell, '(f8.4,a,f8.4,a)') re, ' ', im, 'i'
      end if
      call pack(cell)
      if (re > 0.0) cell = ' '//cell
    end if
  end subroutine

  subroutine seitz(xyz, intsym, rtext, gseitz)
    character(len=*), intent(in) :: xyz, intsym, rtext
    character(len=15), intent(out) :: gseitz
    character(len=3) :: r3
    character(len=30) :: parts(3), r
    character(len=6) :: comps
    character(len=40) :: plain
    character(len=2) :: comp
    character(len=4) :: four
    integer :: c1, c2, l, q, n, ic
    if (intsym(1:1) == '-') then
      r3 = intsym(1:3)
    else
      r3 = ' '//intsym(1:2)
    end if
    c1 = index(xyz, ',')
    c2 = index(xyz, ',', back=.true.)
    parts(1) = xyz(1:c1 - 1)
    parts(2) = xyz(c1 + 1:c2 - 1)
    parts(3) = xyz(c2 + 1:len_trim(xyz))
    do l = 1, 3
      comp = ' 0'
      q = index(parts(l), '/')
      n = len_trim(parts(l))
      if (q >= 3 .and. q + 1 <= n) then
        four = parts(l)(q - 2:q + 1)
        do ic = 1, 11
          if (four(2:4) == ftexts(3 * ic - 2:3 * ic)) then
            comp(1:1) = four(1:1)
            if (comp(1:1) == '+') comp(1:1) = ' '
            comp(2:2) = flet(ic:ic)
            exit
          end if
        end do
      end if
      comps(2 * l - 1:2 * l) = comp
    end do
    plain = '{'//r3//'|'//comps//'}'
    call pack(plain)
    r = rtext(1:index(rtext, '->') - 1)
    r = adjustl(r)
    n = 0
    do l = 1, len(r)
      if (r(l:l) == '(') r(l:l) = '_'
      if (r(l:l) == ')') r(l:l) = ' '
      if (r(l:l) == ',' .and. n < 2) then
        r(l:l) = ' '
        n = n + 1
      end if
    end do
    call pack(r)
    gseitz = '{'//trim(r)//plain(index(plain, '|'):len_trim(plain))
  end subroutine

  character(len=6) function fraction2(x)
    real, intent(in) :: x
    integer :: i, j, kk
    character(len=2) :: di, dj
    fraction2 = '***/**'
    if (zbel(x)) then
      kk = nint(x)
      if (x > 0.0) then
        if (x >= 10.0) then
          write(fraction2, '(a,i2)') '+', kk
        else
          write(fraction2, '(a,i1)') '+', kk
        end if
      else
        if (kk <= -10) then
          write(fraction2, '(i3)') kk
        else
          write(fraction2, '(i2)') kk
        end if
      end if
      return
    end if
    do i = 1, 24
      do j = 2, 24
        if (negl(real(i) / real(j) - abs(x))) then
          write(di, '(i0)') i
          write(dj, '(i0)') j
          if (x > 0.0) then
            fraction2 = '+'//trim(di)//'/'//trim(dj)
          else
            fraction2 = '-'//trim(di)//'/'//trim(dj)
          end if
          return
        end if
      end do
    end do
  end function

  subroutine exponent(ph, etext)
    real, intent(in) :: ph
    character(len=40), intent(out) :: etext
    character(len=6) :: fx
    integer :: jj, nn
    etext = ' '
    fx = fraction2(ph)
    if (fx /= '***/**') etext = adjustl(fx)
    do jj = 1, 3
      if (len_trim(etext) > 0) exit
      if (abs(k(jj)) <= 0.001) cycle
      fx = fraction2(ph / k(jj))
      if (fx /= '***/**') etext = trim(adjustl(fx))//'.'//kname(2 * jj - 1:2 * jj)
    end do
    do jj = 1, 3
      if (len_trim(etext) > 0) exit
      if (abs(k(jj)) <= 0.001) cycle
      do nn = 1, 11
        fx = fraction2((ph - fr(nn)) / k(jj))
        if (fx /= '***/**') then
          etext = trim(adjustl(fx))//'.'//kname(2 * jj - 1:2 * jj)//'+'//ftexts(3 * nn - 2:3 * nn)
          exit
        end if
      end do
    end do
    if (etext(1:1) == '+') etext(1:1) = ' '
    etext = adjustl(etext)
  end subroutine

end program make_listing_goldens
