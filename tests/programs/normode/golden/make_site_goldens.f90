! Writes the goldens of a normode run of one site: the listing from the
! data about atoms to its end (site_*.nrbx) and the whole block file
! (site_*.tsx), with the layouts of the listing and of the block file, in
! single precision, from the record the test dumps (site_*.in): k, the
! flags of the run, the atoms with their texts, the elements of G_k with
! their texts, vector matrices, images and returning vectors, the
! characters of the irreps, and for each irrep written its functions as
! the BASR and BASI values, its real constants and its Sk(j) texts.
! The characters of the site, the decomposition, the exchange multiplets,
! the counts and the warnings on them are worked out here.
! The .in files are what the test writes into its scratch directory
! (work_normode_listing_golden_test/); copy them here when the record
! changes.
! Run: gfortran -ffree-line-length-none make_site_goldens.f90 -o /tmp/nm_site &&
!      for c in site_p21c_axial site_p63mmc_polar; do /tmp/nm_site $c.in $c.nrbx $c.tsx; done
program make_site_goldens
  implicit none
  integer, parameter :: mg = 48, ma = 48, mi = 24, mb = 36
  double precision, parameter :: twopi = 6.283185307179586d0
  character(len=*), parameter :: symbols = 'uvwpqrabcdefglmnstUVWPQRABCDEFGLMNST'
  character(len=*), parameter :: cletters = 'rpqst'
  real :: k(3), xyz(3, ma), ret(3, mg, ma), ka(mg, ma), chr(mi, mg), chim(mi, mg)
  real :: cv(mg), cre(mg), cim(mg), bre(3, ma, mb), bim(3, ma, mb), consts(50), v(3 * mb)
  integer :: keq, polar, ng, ni, nat, site, basir, nsites, dims(mi), vm(3, 3, mg), img(mg, ma)
  integer :: cnt(mi), pcnt(mi), mcnt(mi), nb, nc, e, g, j, i, f, l, n, m, gp, nfur, kk, idum
  character(len=8) :: lab(ma)
  character(len=60) :: optext(ma), symop(ma), vtext(mg)
  character(len=10) :: gsym(mg)
  character(len=30) :: gxyz(mg), rtext(mg)
  character(len=20) :: spgr
  character(len=256) :: fin, flis, fblk, sk(ma), bas, line
  character(len=512) :: dtext
  character(len=1) :: sgn(ma)
  character(len=9) :: cname(50)
  character(len=90) :: sentence
  double complex :: tot(mg), s, chii
  logical :: cplx, any

  call get_command_argument(1, fin)
  call get_command_argument(2, flis)
  call get_command_argument(3, fblk)
  open(1, file=fin, status='old')
  read(1, *) k
  read(1, *) keq, polar, ng, ni, nat, site, basir, nsites
  read(1, '(a)') spgr
  do j = 1, nat
    read(1, '(a)') lab(j)
    read(1, *) xyz(:, j)
    read(1, '(a)') optext(j)
    read(1, '(a)') symop(j)
  end do
  do g = 1, ng
    read(1, '(a)') gsym(g)
    read(1, '(a)') gxyz(g)
    read(1, '(a)') rtext(g)
    read(1, '(a)') vtext(g)
    read(1, *) ((vm(i, j, g), j = 1, 3), i = 1, 3)
    do j = 1, nat
      read(1, *) img(g, j), ret(:, g, j)
    end do
  end do
  do i = 1, ni
    read(1, *) dims(i), (chr(i, g), chim(i, g), g = 1, ng)
  end do

  open(2, file=flis, status='replace')
  open(4, file=fblk, status='replace')
  write(4, '(a)') '   -------------------------------'
  write(4, '(a)') '   Output of NorMODE for Tessaro'
  write(4, '(a)') '   -------------------------------'
  write(4, '(a)') '   The group of lines starting with the symbol of space groups and '
  write(4, '(a)') '   finishing with the last keyword BASI, may be pasted into the PCR file'
  write(4, '(a)') '  '

  ! The data about atoms, at the end of the reader.
  write(2, '(a)') ''
  write(2, '(a)') ''
  write(2, '(a)') '      DATA ABOUT ATOMS '
  write(2, '(a)') '      ================ '
  write(2, '(a)') ''
  write(2, '(/,a,i5)') ' => No. of sites:', nsites
  if (basir == 0) write(2, '(/,a)') ' => Warning no BASIR keyword given ... default calculation for polar vectors'
  if (polar == 1) then
    write(2, '(/,a)') ' => Calculation for polar vectors'
  else
    write(2, '(/,a)') ' => Calculation for axial vectors'
  end if
  write(2, '(/,a)') ' => List of atoms within a primitive unit cell: '
  write(2, '(a,i2)') '                 X       Y       Z           for site: ', site
  do j = 1, nat
    write(2, '(a,a8,a,3f8.4,2a)') ' -> ', lab(j), ': ', xyz(:, j), '  : ', trim(optext(j))
  end do

  ! Site analysis.
  write(2, '(/,/,a,i2,/)') '     CALCULATIONS FOR SITE :', site
  write(2, '(80a)') ('=', i = 1, 80)
  write(2, '(a,/,a)') '       Sym.Op.     Atoms Numbers, phases and returning Vectors', &
                      '      Vector Rep.    Character(V)    Character(Perm)(r,i)  ChM '
  write(2, '(80a)') ('=', i = 1, 80)
  sgn = '+'
  do g = 1, ng
    cv(g) = real(vm(1, 1, g) + vm(2, 2, g) + vm(3, 3, g))
    cre(g) = 0.0
    cim(g) = 0.0
    write(2, '(a,a10,4a)') ' ', gsym(g), ': ', gxyz(g), ' : ', rtext(g)
    do j = 1, nat
      ka(g, j) = k(1) * ret(1, g, j) + k(2) * ret(2, g, j) + k(3) * ret(3, g, j)
      if (keq == 0) then
        if (img(g, j) == j) then
          cre(g) = cre(g) + real(cos(twopi * dble(ka(g, j))))
          cim(g) = cim(g) - real(sin(twopi * dble(ka(g, j))))
        end if
      else
        m = nint(cos(twopi * dble(ka(g, j))))
        if (m > 0) sgn(j) = '+'
        if (m < 0) sgn(j) = '-'
        if (img(g, j) == j) cre(g) = cre(g) + real(m)
      end if
    end do
    nfur = int(nat / 4.0001)
    do i = 0, nfur
      f = 4 * i + 1
      l = min(nat, f + 3)
      if (i == 0) then
        write(2, '(a,i11,3i16)') '       Atoms:', (img(g, j), j = f, l)
      else
        write(2, '(a,i13,3i16)') '           ', (img(g, j), j = f, l)
      end if
      if (keq == 1) then
        write(2, '(a,a1,3(a,a1))') '       Phase:          ', sgn(f), ('               ', sgn(j), j = f + 1, l)
      else
        write(2, '(a,4(f13.4,a))') '       Phase:', (ka(g, j), '   ', j = f, l)
      end if
      write(2, '(a,4(a,3f4.1))') '      Vector:', ('    ', ret(:, g, j), j = f, l)
    end do
    write(2, '(a,a)') '      Vector Representation: ', trim(vtext(g))
    if (keq == 1) then
      write(2, '(a,3(a,f4.1))') '     ', ' Ch(V): ', cv(g), '  Chr(P): ', cre(g), '  Chr(T): ', cv(g) * cre(g)
    else
      write(2, '(a,5(a,f6.3))') '     ', ' Ch(V): ', cv(g), ' Chr(P): ', cre(g), ' Chi(P): ', cim(g), &
                                ' Chr(T): ', cv(g) * cre(g), ' Chi(T): ', cv(g) * cim(g)
    end if
    write(2, '(80a)') ('-', i = 1, 80)
  end do

  ! Decomposition.
  do g = 1, ng
    tot(g) = dcmplx(dble(cv(g)) * dble(cre(g)), dble(cv(g)) * dble(cim(g)))
  end do
  do i = 1, ni
    s = (0.0d0, 0.0d0)
    chii = (0.0d0, 0.0d0)
    do g = 1, ng
      s = s + tot(g) * conjg(dcmplx(dble(chr(i, g)), dble(chim(i, g))))
      chii = chii + dcmplx(dble(cre(g)), dble(cim(g))) * conjg(dcmplx(dble(chr(i, g)), dble(chim(i, g))))
    end do
    cnt(i) = nint(dble(s) / ng)
    pcnt(i) = nint(dble(chii) / ng)
  end do
  if (polar == 1) then
    write(2, '(/,a,/)') ' => Decomposition of the Mechanic representation:'
  else
    write(2, '(/,a,/)') ' => Decomposition of the Magnetic representation:'
  end if
  write(2, '(a)') ' -> Characters of GAMMA and IRreps:'
  write(2, '(a,48(a,i2,a))') '  GAMMA   ', ('    G(', g, ')', g = 1, ng)
  write(2, '(a,48(a,2f4.1))') '          ', (' ', real(dble(tot(g))), real(aimag(tot(g))), g = 1, ng)
  do i = 1, ni
    write(2, '(/,a,i2,a,48(a,i2,a))') 'Irep_k(', i, ')', ('    G(', g, ')', g = 1, ng)
    write(2, '(a,48(a,2f4.1))') '          ', (' ', chr(i, g), chim(i, g), g = 1, ng)
  end do
  call decomposition(cnt, ni, dtext)
  if (polar == 1) then
    write(2, '(/,a)') ' -> GAMMA(Mechanic):'//trim(dtext)
  else
    write(2, '(/,a)') ' -> GAMMA(Magnetic):'//trim(dtext)
  end if
  write(2, '(a)') '  '
  write(2, '(80a)') ('-', i = 1, 80)
  write(2, '(/,a)') ' => Decomposition of the Permutational Representation:'
  call decomposition(pcnt, ni, dtext)
  write(2, '(/,a)') ' -> GAMMA(Permutation):'//trim(dtext)
  if (polar == 0) then
    write(2, '(/,a)') ' => Exchange multiplets: '
    any = .false.
    do gp = 1, ni
      if (pcnt(gp) == 0) cycle
      do i = 1, ni
        s = (0.0d0, 0.0d0)
        do g = 1, ng
          s = s + dble(cv(g)) * dcmplx(dble(chr(gp, g)), dble(chim(gp, g))) &
                  * conjg(dcmplx(dble(chr(i, g)), dble(chim(i, g))))
        end do
        mcnt(i) = nint(dble(s) / ng)
      end do
      call decomposition(mcnt, ni, dtext)
      if (len_trim(dtext) == 0) cycle
      write(2, '(/,a,i2,a)') '    Representation Irep_k(', gp, ') x Axial:'//trim(dtext)
      any = .true.
    end do
    if (.not. any) write(2, '(a)') '    No mixing of representations allowed for isotropic exchange   '
  end if
  write(2, '(a)') '  '
  write(2, '(80a)') ('-', i = 1, 80)

  ! The explanatory block.
  call explanatory()

  ! Basis functions.
  write(2, '(/,80a)') ('-', i = 1, 80)
  write(2, '(/,a)') ' => Atomic components of the BASIS FUNCTIONS using PROJECTION OPERATORS: '
  write(2, '(a,i2)') '                    Calculation for SITE number: ', site
  write(2, '(a,/)') '                (Only non-null functions are written) '
  do i = 1, 50
    write(cname(i), '(a,a1,i1,a)') '    ', cletters((i - 1) / 10 + 1:(i - 1) / 10 + 1), mod(i - 1, 10), ' = '
  end do
  do e = 1, ni
    if (cnt(e) == 0) cycle
    read(1, *) idum, nb
    do j = 1, nat
      read(1, '(a)') line
      read(line(5:), *) v(1:3 * nb)
      do n = 1, nb
        bre(:, j, n) = v(3 * n - 2:3 * n)
      end do
      read(1, '(a)') line
      read(line(5:), *) v(1:3 * nb)
      do n = 1, nb
        bim(:, j, n) = v(3 * n - 2:3 * n)
      end do
    end do
    read(1, *) nc
    if (nc > 0) read(1, *) consts(1:nc)
    do j = 1, nat
      read(1, '(a)') sk(j)
    end do

    write(sentence, '(3(a,i2),a)') ' => Basis functions of Representation IRrep(', e, ') of dimension ', dims(e), &
                                   ' contained', cnt(e), ' times in GAMMA'
    write(2, '(/,a,87a)') '   ', ('+', i = 1, 87)
    write(2, '(a)') trim(sentence)
    write(2, '(a,87a,/)') '   ', ('+', i = 1, 87)
    if (e == 1) then
      write(4, '(a,i2)') '                 X       Y       Z           for site: ', site
      do j = 1, nat
        write(4, '(a,a8,a,3f8.4,2a)') ' -> ', lab(j), ': ', xyz(:, j), '  : ', trim(optext(j))
      end do
    end if
    write(4, '(/,a)') trim(sentence)
    write(4, '(2(a,i2))') '    Representation number    : ', e, ' for Site: ', site
    write(4, '(a,i2)') '    Number of basis functions: ', nb
    if (nb > cnt(e) * dims(e)) then
      write(2, '(/,a)') ' => Warning! more basis functions than allowed! Look for linear dependencies ...'
      write(4, '(a)') ' => Warning! more basis functions than allowed! Look for linear dependencies ...'
    else if (nb < cnt(e) * dims(e)) then
      write(2, '(/,a)') ' => Warning! less basis functions than expected ... continue ...'
      write(4, '(a)') ' => Warning! less basis functions than allowed! '
    end if
    nfur = (nat + 3) / 4
    do i = 0, nfur - 1
      f = 4 * i + 1
      l = min(nat, f + 3)
      write(2, '(a,4a)') '              SYMM  ', (trim(symop(j))//'   ', j = f, l)
      write(2, '(a,4(a,a8,a))') '              Atoms:    ', ('  ', lab(j), '        ', j = f, l)
      do n = 1, nb
        if (integers(bre(:, 1:nat, n), 3 * nat)) then
          write(2, '(3(a,i2),a,4(a,3i5,a))') ' BsV(', n, ',', f, ':', l, '):Re ', ('(', nint(bre(:, j, n)), ') ', j = f, l)
        else
          write(2, '(3(a,i2),a,4(a,3f5.2,a))') ' BsV(', n, ',', f, ':', l, '):Re ', ('(', bre(:, j, n), ') ', j = f, l)
        end if
        cplx = sum(abs(bim(:, 1:nat, n))) > 0.002
        if (.not. cplx) cycle
        if (integers(bim(:, 1:nat, n), 3 * nat)) then
          write(2, '(a,4(a,3i5,a))') '               Im ', ('(', nint(bim(:, j, n)), ') ', j = f, l)
        else
          write(2, '(a,4(a,3f5.2,a))') '               Im ', ('(', bim(:, j, n), ') ', j = f, l)
        end if
      end do
      write(2, '(a)') ' '
    end do
    write(2, '(/,a)') ' ----- The Fourier coefficients are LINEAR COMBINATIONS of Basis Functions: ' // &
                      'coefficients u,v,w,p,q ....(may be complex!)'
    write(2, '(a)') '       '
    write(2, '(a)') '       The general expressions of the Fourier coefficients Sk(j) of the atoms non-related '
    write(2, '(a)') '       by lattice translations are the following:'
    write(4, '(/,a)') ' ----- Block-of-lines for PCR start just below this line'
    write(4, '(a)') spgr(1:1)//' -1                           <--Space group symbol for hkl generation'
    write(4, '(a)') '! Nsym   Cen  Laue Ireps N_Bas '
    write(4, '(5i6)') nat, 1, 1, -1, nb
    write(4, '(a)') '! Real(0)-Imaginary(1) indicator for Ci'
    write(4, '(9i3)') (0, n = 1, nb)
    do j = 1, nat
      write(4, '(a,a)') 'SYMM ', symop(j)
      write(2, '(/,a,a,a,a,3f8.4)') '       SYMM ', symop(j), '   Atom: ', lab(j), xyz(:, j)
      call bas_line('BASR ', bre, j, nb, bas)
      write(4, '(a)') trim(bas)
      call bas_line('BASI ', bim, j, nb, bas)
      write(4, '(a)') trim(bas)
      write(2, '(a)') '       '//trim(sk(j))
    end do
    if (nc > 0) then
      write(2, '(/,/,a)') '        Values of real constants r0,r1,...'
      write(2, '(10x,10(a,f10.6))') (cname(kk), consts(kk), kk = 1, nc)
      write(2, '(/,7x,a)') ' To simplify the expressions of the Fourier vector coefficients Sk(j), check ' // &
                           'combinations of values by pairs '
      write(2, '(7x,a)') ' Usually these real constants are related to k-vector, they can constitute real ' // &
                         'and/or imaginary parts of exp{+/-2.pi.i.K.T },'
      write(2, '(7x,a)') ' being T the translation associated to a symmetry operator'
      write(2, '(7x,a)') ' In many simple cases r0=cos(2.pi.k.t) and r1=sin(2.pi.k.t), etc ...'
      write(2, '(7x,a)') ' Look for common factors and conjugation operations to further simplify the expressions '
    end if
    write(4, '(a)') ' ----- End-of-block of lines for PCR '
  end do
  write(2, '(80a)') ('-', i = 1, 80)
  close(1)
  close(2)
  close(4)

contains

  logical function integers(x, n)
    integer, intent(in) :: n
    real, intent(in) :: x(n)
    integers = all(abs(x - nint(x)) <= 0.002)
  end function integers

  subroutine decomposition(counts, nirr, text)
    integer, intent(in) :: counts(*), nirr
    character(len=*), intent(out) :: text
    integer :: ii, pos
    text = ' '
    do ii = 1, nirr
      if (counts(ii) == 0) cycle
      pos = len_trim(text) + 1
      write(text(pos:), '(2(a,i2),a)') ' +', counts(ii), ' Irep_k(', ii, ')'
    end do
    text(2:2) = ' '
  end subroutine decomposition

  subroutine bas_line(key, b, jat, nfun, text)
    character(len=*), intent(in) :: key
    real, intent(in) :: b(3, ma, mb)
    integer, intent(in) :: jat, nfun
    character(len=*), intent(out) :: text
    integer :: nn, ptr
    text = key
    ptr = 6
    do nn = 1, nfun
      if (integers(b(:, jat, nn), 3)) then
        write(text(ptr:ptr + 8), '(3i3)') nint(b(:, jat, nn))
        ptr = ptr + 10
      else
        write(text(ptr:ptr + 23), '(3f8.4)') b(:, jat, nn)
        ptr = ptr + 25
      end if
    end do
  end subroutine bas_line

  subroutine explanatory()
    character(len=6) :: what
    integer :: jj
    if (polar == 0) then
      what = 'm(L,j)'
    else
      what = 'd(L,j)'
    end if
    write(2, '(/,a)') ' '//repeat('-', 124)
    if (polar == 0) then
      write(2, '(a)') repeat(' ', 21)//'General information relating the calculated basis functions with the magnetic structure'
    else
      write(2, '(a)') repeat(' ', 21)// &
                      'General information relating the calculated basis functions with the displacement vectors'
    end if
    write(2, '(a,/)') ' '//repeat('-', 124)
    write(2, '(a)') '       The fundamental hypothesis of the representational analysis is that the vectorial ' // &
                    'Fourier coefficients are '
    write(2, '(a)') '       LINEAR COMBINATIONS of Basis Functions, in a simplified form: Sk(j) = Sum{n}{C(n).BsV(n,j)}'
    write(2, '(a,48a)') '       The index ''j'' labels the sublatices (j=1,2,...na) of the current site: ', &
                        (trim(lab(jj))//' ', jj = 1, nat)
    write(2, '(a)') '       The simplified notation for C(n) used below, is: u,v,w,p,q,r,a,b,c,d,e,f,g,l,m,n,s,t,U,V,W,...'
    write(2, '(a)') '       The Fourier coefficients are written as: Sk(j) = (Skx, Sky, Skz) for each atom j'
    write(2, '(a)') '       The atomic components of the basis functions BsV(n,j) are given as 3-D row matrices'
    write(2, '(a)') '       BsV(n,j) represents the basis vector ''n'' attached to the atom ''j'' '
    write(2, '(a)') '       BsV(n,1:na) represents the basis vectors of all the na atoms in a row'
    if (polar == 0) then
      write(2, '(a)') '       The magnetic moments should be calculated from the Fourier coefficients using the general formula: '
    else
      write(2, '(a)') '       The displacement vectors should be calculated from the Fourier coefficients using the ' // &
                      'general formula: '
    end if
    write(2, '(a)') '       '
    write(2, '(a)') '                                 '//what//' = Sum{k}{ Sk(j) exp[-2pi.i.k.R(L)] }'
    write(2, '(a)') '       '
    write(2, '(a)') '       or for a single pair (k,-k)'
    write(2, '(a)') '       '
    write(2, '(a)') '                                 '//what//' = Sk(j) exp{-2pi.i.k.R(L)} +  Sk*(j) exp{2pi.i.k.R(L)}'
    write(2, '(a)') '       '
    write(2, '(a)') '       Where R(L) is the LATTICE translation giving the vector position of the cell labelled ''L'':' // &
                    '  R(L) = L1 a + L2 b + L3 c '
    write(2, '(a)') repeat(' ', 12)
    write(2, '(a)') '       If the lattice is CENTRED, the centring translations are part of the lattice translations R(L)'
    write(2, '(a)') '       The components of '//what//', Sk(j) and BsV(n,j) are given with respect to a frame with ' // &
                    'unit vectors along a,b,c'
    write(2, '(a)') '       '
    if (keq == 1) then
      write(2, '(a,3(f8.5,a))') '       In the present case k = (', k(1), ',', k(2), ',', k(3), &
                                ') is equivalent to -k and all Sk(j) should be real'
      if (k(1)**2 + k(2)**2 + k(3)**2 < 0.001) then
        write(2, '(a)') '       The magnetic moments are equal to the Fourier coefficients Sk(j):  m(L,j) = Sk(j) for all L  '
      else
        write(2, '(a,3(i1,a))') '       Up to a sign, the magnetic moments are identified to the Fourier coefficients ' // &
                                'Sk(j):  m(L,j) = Sk(j)(-1)^{', nint(2.0 * k(1)), ' L1 + ', nint(2.0 * k(2)), &
                                ' L2 + ', nint(2.0 * k(3)), ' L3 }'
      end if
    else
      write(2, '(a,3(f8.5,a))') '       We consider only the propagation vector pair (k,-k) with k = (', k(1), ',', &
                                k(2), ',', k(3), ')'
    end if
  end subroutine explanatory

end program make_site_goldens
