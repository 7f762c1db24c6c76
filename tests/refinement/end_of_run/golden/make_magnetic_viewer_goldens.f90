! Golden files of the magnetic viewer writers, written with the record
! layouts: the second domain file of a magnetic phase with translated
! domains, and the qzf file and single-mode viewer file of a phase
! described by two symmetry modes (selector 1: arrows).
! Numbers the viewer reads back are written after one blank when they
! fill their field (function num).
! Build and run in this folder:
!   gfortran make_magnetic_viewer_goldens.f90 -o /tmp/mmvg && /tmp/mmvg
module fields
  implicit none
contains
  function num(w, d, v) result(s)
    integer, intent(in) :: w, d
    real, intent(in) :: v
    character(len=:), allocatable :: s
    character(len=40) :: t
    character(len=20) :: f
    write(f, '(a,i0,a,i0,a)') '(f', w, '.', d, ')'
    write(t, f) v
    if (t(1:1) /= ' ') then
      s = ' '//trim(t)
    else
      s = t(1:w)
    end if
  end function
  function three(v) result(s)
    real, intent(in) :: v(3)
    character(len=:), allocatable :: s
    s = num(9, 5, v(1))//num(9, 5, v(2))//num(9, 5, v(3))
  end function
  function setnum0(v) result(s)
    real, intent(in) :: v
    character(len=:), allocatable :: s
    character(len=14) :: t
    write(t, '(f14.5)') v
    t = adjustl(t)
    if (t(1:1) == '-') then
      s = trim(t)
    else
      s = ' '//trim(t)
    end if
  end function
  ! R a + t, the terms added in the order of the writer.
  subroutine moved(r, t, a, b)
    real, intent(in) :: r(3,3), t(3), a(3)
    real, intent(out) :: b(3)
    integer :: i
    do i = 1, 3
      b(i) = ((r(i,1)*a(1) + 1.0*t(i)) + r(i,2)*a(2)) + r(i,3)*a(3)
    end do
  end subroutine
  subroutine turned(r, a, b)
    real, intent(in) :: r(3,3), a(3)
    real, intent(out) :: b(3)
    integer :: i
    do i = 1, 3
      b(i) = r(i,1)*a(1) + r(i,2)*a(2) + r(i,3)*a(3)
    end do
  end subroutine
end module

program make_magnetic_viewer_goldens
  use fields
  implicit none
  call domain_golden()
  call mode_goldens()
contains

  subroutine domain_golden()
    real :: r(3,3), t(3), x(3), xd(3), re(3), im(3), mr(3), mi(3)
    character(len=164) :: title = 'Fe test phase'
    character(len=20) :: spg = 'P 2'
    r = 0.0
    r(1,1) = -1.0; r(2,2) = 1.0; r(3,3) = -1.0
    t = (/0.5, 0.0, 0.0/)
    open(30, file='domain_ph1_dom2.qvx', status='replace', action='write')
    write(30, '(a,i2)') '!   FILE for Vistel: Magnetic Domain #', 2
    write(30, '(a)') '!Title: '//title
    write(30, '(a)') 'SPACEG '//spg
    write(30, '(a,3f12.6,3f9.4,a)') 'CELL ', 5.0, 6.0, 7.0, 90.0, 90.0, 90.0, '  '//' magnetic cell'
    write(30, '(a)') 'BOX   -0.15  1.15   -0.15  1.15    -0.15  1.15 '
    write(30, '(a)') ' '
    write(30, '(a)') '{'
    write(30, '(a)') 'LATTICE P'
    write(30, '(a,3f10.5)') 'K  ', 0.5, 0.0, 0.0
    write(30, '(a)') 'SYMM -x,y,-z'
    write(30, '(a)') 'MSYM -u,v,-w,0.0'
    ! Atom 1: crystal components, a colour.
    x = (/0.1, 0.2, 0.3/)
    mr = (/1.5, -2.25, 0.5/); mi = (/0.0, 0.25, 0.0/)
    call moved(r, t, x, xd); call turned(r, mr, re); call turned(r, mi, im)
    write(30, '(a)') 'MATOM Fe1     FE    '//three(xd)//'  SCALE 1.0 GROUP '
    write(30, '(a)') 'SKP         '//'  1'//'  1'//three(re)//'  '//three(im)//'  '//num(9, 5, 0.125)// &
      '  '//' COLOR  1.00 0.00 0.00 1.00'
    ! Atom 2: an envelope, no display text; a component that fills its field.
    x = (/0.6, 0.7, 0.8/)
    mr = (/12.5, 3.0, 0.75/); mi = 0.0
    call moved(r, t, x, xd); call turned(r, mr, re); call turned(r, mi, im)
    write(30, '(a)') 'MATOM Fe2     FE    '//three(xd)//'  SCALE 1.0 GROUP ENVELOP 1 0 0 1'
    write(30, '(a)') 'SKP         '//'  1'//'  2'//three(re)//'  '//three(im)//'  '//num(9, 5, 0.0)//'  '
    write(30, '(a)') '}'
    close(30)
  end subroutine

  subroutine mode_goldens()
    character(len=256) :: rec
    character(len=80) :: w1 = '# COLOR DARKGREEN BOND Ti1 O1 1.5 2.5'
    character(len=80) :: line
    real :: a1 = 0.1, a2 = -0.05, ti(3), o(3), wti(3), wo(3), scale
    ti = (/0.0, 0.0, 0.0/)
    o = (/0.5, 0.5, 0.0/)
    ! qzf file: the distorted structure.
    open(31, file='abc_1.qzf', status='replace', action='write')
    write(31, '(a)') '!'
    write(31, '(a)') 'Title  QZF-file generated from Tessaro for phase: TiO test'
    write(31, '(a)') 'CELL '//setnum0(4.0)//' '//setnum0(4.0)//' '//setnum0(4.2)//' '//setnum0(90.0)//' '// &
      setnum0(90.0)//' '//setnum0(90.0)
    write(31, '(a)') '!'
    write(31, '(a)') 'SpGR  P 1 2 1'
    write(31, '(a)') '!'
    write(31, '(a)') '!  Atom-strings in the order: Label, Species, x, y, z, Biso, Occ [,2*Spin, charge]'
    rec = 'Atom Ti1    Ti'
    rec(19:) = setnum0(ti(1)); rec(33:) = setnum0(ti(2)); rec(47:) = setnum0(ti(3) + a1*1.0*1.0)
    rec(61:) = setnum0(0.5); rec(75:) = setnum0(1.0)
    write(31, '(a)') trim(rec)
    rec = 'Atom O1     O'
    rec(19:) = setnum0(o(1) + a2*1.0*0.5); rec(33:) = setnum0(o(2)); rec(47:) = setnum0(o(3) + a1*1.0*(-1.0))
    rec(61:) = setnum0(0.8); rec(75:) = setnum0(0.5)
    write(31, '(a)') trim(rec)
    write(31, '(a)') '!'
    write(31, '(a)') '!   Valsum instructions '
    write(31, '(a)') 'DISTANCE '
    write(31, '(a)') 'RESTRAINTS '
    write(31, '(a,2f8.4)') 'DMAX ', 3.0, 2.5
    write(31, '(a,f8.4)') 'TOL  ', 20.0
    close(31)
    ! Viewer file of mode 1: reference positions, displacements as arrows.
    open(32, file='abc_1_mode_1.qvx', status='replace', action='write')
    write(32, '(a,i3,a,f10.5)') '!Title: Structure corresponding to the single mode #', 1, ' with amplitude A1 :', a1
    line = 'SPACEG P 1 2 1'
    write(32, '(a)') line
    write(line, '(a,3f11.5,3f11.4)') 'CELL ', 4.0, 4.0, 4.2, 90.0, 90.0, 90.0
    write(32, '(a)') line
    write(32, '(a)') 'box -0.29 1.29  -0.31 1.31 -0.25 1.25'
    rec = 'Atom Ti1    Ti'
    rec(17:) = setnum0(ti(1)); rec(29:) = setnum0(ti(2)); rec(41:) = setnum0(ti(3))
    write(32, '(a)') trim(rec)//'  '//' COLOR  0.00 0.39 0.00 1.00'
    rec = 'Atom O1     O'
    rec(17:) = setnum0(o(1)); rec(29:) = setnum0(o(2)); rec(41:) = setnum0(o(3))
    write(32, '(a)') trim(rec)//'  '
    write(32, '(a)') w1(19:80)
    wti = (/0.0, 0.0, (a1*1.0*1.0)*10.0*4.2/)
    wo = (/0.0, 0.0, (a1*1.0*(-1.0))*10.0*4.2/)
    scale = 1.2/max(abs(wti(3)), abs(wo(3)))
    write(32, '(a)') 'arrow_disp'
    write(32, '(a)') '{'
    write(32, '(a)') 'LATTICE P'
    write(32, '(a)') 'K   0.0   0.0   0.0'
    line = 'SYMM x,y,z'
    write(32, '(a)') line
    line = 'MSYM u,v,w, 0.0'
    write(32, '(a)') line
    line = 'SYMM -x+1/2,y,-z'
    write(32, '(a)') line
    line = 'MSYM -u,v,-w, 0.0'
    write(32, '(a)') line
    write(32, '(a,3f10.5,a,f8.4)') 'MATOM Ti1    Ti  ', ti, '   Scale ', scale
    write(32, '(a,3f10.5,a)') 'SKP    1   1  ', wti, '  0.00000  0.00000  0.00000    0.00000'
    write(32, '(a,3f10.5,a,f8.4)') 'MATOM O1     O   ', o, '   Scale ', scale
    write(32, '(a,3f10.5,a)') 'SKP    1   1  ', wo, '  0.00000  0.00000  0.00000    0.00000'
    write(32, '(a)') '}'
    close(32)
  end subroutine
end program
