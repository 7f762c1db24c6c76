! Golden final listings: the inverse matrix and the correlations of five
! parameters (a zero and a negative diagonal term among them), the final
! values, and the R-factor block of a pattern with a nuclear and a
! magnetic phase (listing, summary and .rpa records).
! Build and run in this folder:
!   gfortran make_listing_goldens.f90 -o /tmp/mlg && /tmp/mlg
program make_listing_goldens
  implicit none
  integer, parameter :: np = 5
  real :: rjac(np, np), vx(np) = [0.001, -0.0002, 0.0, 1.5e-5, 0.0]
  real :: valx(np) = [0.5123, -0.0123, 5.6402, 1.25, 0.0], svalx(np) = [0.0012, 0.0004, 0.00011, 0.02, 0.0]
  character(len=20) :: nam(np) = [character(len=20) :: 'Scale_ph1_pat1', 'Zero_pat1', 'Cell_A_ph1_pat1', &
                                  'Biso_Na', 'Occ_Cl']
  character(len=80) :: fmtr = '(i4,   g11.3,g14.3)'
  character(len=25) :: field
  real :: scale = 0.5, vol = 179.4, vvol = 0.0004, vscale = 1.0e-6, atz = 233.77, brind = 1.0
  real :: rb1 = 3.21, rf1 = 2.1, rb2 = 7.5, b1, e1, s, t, w1, sw1
  double precision :: q, c, sg
  integer :: i, j, n, unit

  rjac = 0.0
  rjac(1, 1) = 4.0
  rjac(2, 2) = 1.0
  rjac(3, 3) = 1.0
  rjac(4, 4) = -1.0
  rjac(5, 5) = 0.0
  call sym(1, 2, 1.9)
  call sym(1, 3, -1.9)
  call sym(1, 4, -1.0102)
  call sym(1, 5, 1.0)
  call sym(2, 3, 0.504)
  call sym(2, 4, 0.2)
  call sym(3, 4, -0.6)

  open(7, file='listing.out', status='replace', action='write')
  write(fmtr(5:7), '(i3)') np
  write(7, '(/,a,/)') ' ==> Inverse of the LSQ matrix and final list of shifts:'
  write(7, '(4x,50i11)') (j, j = 1, np)
  do i = 1, np
    write(7, fmtr) i, (rjac(i, j), j = 1, np), vx(i)
  end do
  write(7, '(/,/,a)') ' => Parameters with Correlation greater that 50% ==>'
  do i = 1, np - 1
    do j = i + 1, np
      q = dble(rjac(i, i)) * dble(rjac(j, j))
      if (q == 0.0d0) cycle
      sg = 1.0d0
      if (q < 0.0d0) sg = -1.0d0
      c = 100.0d0 * rjac(i, j) * sg / sqrt(abs(q))
      n = nint(c)
      if (n > 50) then
        field = nam(j)//'  -> '
        write(7, '(a,a,a,a,i4,a)') ' -> Correlation of parameter: ', nam(i), '      with: ', field, n, '%'
      end if
    end do
  end do
  write(7, '(/,5x,a)') repeat('-', 65)
  write(7, '(5x,a)') ' SYMBOLIC NAMES AND FINAL VALUES AND SIGMA OF REFINED PARAMETERS:'
  write(7, '(5x,a,/)') repeat('-', 65)
  do j = 1, np
    write(7, '(5x,a,i4,a,a,e18.8,a,e18.8,a)') ' ->  Parameter number ', j, ' : ', nam(j), valx(j), '( +/-', svalx(j), ' )'
  end do
  close(7)

  b1 = scale * vol * atz / brind
  e1 = vscale / (scale * scale) + vvol / (vol * vol)
  s = b1
  t = b1 * b1 * e1
  w1 = 100.0 * b1 / s
  sw1 = w1 * sqrt(abs(e1 + t / (s * s)))
  open(7, file='block.out', status='replace', action='write')
  open(8, file='block.sum', status='replace', action='write')
  open(2, file='block.rpa', status='replace', action='write')
  do unit = 7, 8
    write(unit, '(/,a)') '     '//repeat('-', 53)
    write(unit, '(a,i3)') '     BRAGG R-Factors and weight fractions for Pattern #', 1
    write(unit, '(a)') '     '//repeat('-', 53)
  end do
  do unit = 7, 8
    write(unit, "(/,' => Phase:',i3,5x,a,/,' => Bragg R-factor: ',e10.3,'   Vol:',f9.3,'(',f6.3,')  Fract(%): '," // &
          "f7.2,'(',f5.2,')',/,' => Rf-factor=',e10.3,'         ATZ:',f16.3,'   Brindley: ',f7.4)") &
          1, 'NaCl', rb1, vol, sqrt(vvol), w1, sw1, rf1, atz, brind
  end do
  write(2, "('BRAG',i1,2f9.3,4f12.3)") 1, rb1, rf1, vol, w1, atz, brind
  do unit = 7, 8
    write(unit, "(/,' => Phase:',i3,5x,a,/,' => Magnetic R-factor: ',e10.3)") 2, 'NaCl magnetic', rb2
  end do
  write(2, "('BRAG',i1,2f9.3,4f12.3)") 2, rb2, 0.0, 0.0, 0.0, 0.0, 0.0
  close(7)
  close(8)
  close(2)

contains

  subroutine sym(i, j, v)
    integer, intent(in) :: i, j
    real, intent(in) :: v
    rjac(i, j) = v
    rjac(j, i) = v
  end subroutine

end program
